// The judging half of the update check: version keys and order, the download-link rule,
// building the record from a document, and strict decoding. No network.
#include "guncelleme/guncelleme.h"
#include "surum.h"

#include <QTest>
#include <QUrl>

using guncelleme::Json;

namespace {

// toStdString encodes as UTF-8, so Turkish letters reach the tested functions as the multi-byte
// text they would have in a downloaded document.
std::string s(const QString& q)
{
    return q.toStdString();
}

// A key written as its groups joined by points, e.g. "1.0.4".
QString yazili(const guncelleme::Anahtar& a)
{
    // A group keeps its digits as text, so this joins them without converting to a number; the
    // 25-digit groups in the tables would not fit in 64 bits.
    QStringList gruplar;
    for (const auto& g : a)
        gruplar << QString::fromStdString(g.basamaklar);
    return gruplar.join(u'.');
}

// Documents in the tables are written with ' for " to keep them readable.
Json belge(QByteArray metin)
{
    // Every ' is swapped, so a document or expected record passed through here cannot hold an
    // apostrophe of its own. The parameter is taken by value because replace works in place.
    // Invalid JSON makes parse throw, so malformed input is given to coz() directly instead.
    return Json::parse(metin.replace('\'', '"').toStdString());
}

// The size is passed along with the pointer, so the constant's own length decides where the text
// ends and no closing NUL is looked for.
const QString KOK = QString::fromLatin1(guncelleme::SATICI_KOKU.data(), qsizetype(guncelleme::SATICI_KOKU.size()));
const QString ALAN = QString::fromLatin1(guncelleme::SATICI_ALANI.data(), qsizetype(guncelleme::SATICI_ALANI.size()));

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not a
// test: it fills the table for the slot of the same name, which then runs once for each row. A row
// must stream its values in the order and with the exact types of the addColumn calls, or the run
// aborts.
class GuncellemeKurallar : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each row, failed ones included. The
    // two overrides are shared by the whole process, so what kimlik_ve_ustune_yazma sets would
    // otherwise carry over into later tests that rely on the built-in identity.
    void cleanup()
    {
        guncelleme::URUN = "";
        guncelleme::SURUM = "";
    }

    void surum_anahtari_data()
    {
        // The column holds JSON text, not the bare version: '1.5' in quotes is a text, 1.5 without
        // them a number, and both have to give the same kind of key.
        QTest::addColumn<QByteArray>("deger");
        QTest::addColumn<QString>("anahtar");
        QTest::newRow("three groups") << QByteArray("'1.0.4'") << "1.0.4";
        QTest::newRow("leading v") << QByteArray("'V2.10'") << "2.10";
        // Runs of digits form the groups and whatever stands between them only separates:
        // "1.2-beta3" gives 1, 2 and 3. A pre-release mark therefore does not lower a version;
        // 1.2-beta3 ranks above 1.2.
        QTest::newRow("dash and letters separate") << QByteArray("'1.2-beta3'") << "1.2.3";
        // The key holds at most four groups; the rest is cut off, not folded into the fourth.
        QTest::newRow("five groups keep four") << QByteArray("'1.2.3.4.5'") << "1.2.3.4";
        // Zeros in front are dropped from each group, so 007.08 and 7.8 share one key.
        QTest::newRow("leading zeros") << QByteArray("'007.08'") << "7.8";
        QTest::newRow("25-digit run") << QByteArray("'1234567890123456789012345.01'")
                                      << "1234567890123456789012345.1";
        // Without any digit the key is a single group 0, not an empty key. An empty key would come
        // out of yazili() as empty text and fail the row.
        QTest::newRow("empty text") << QByteArray("''") << "0";
        QTest::newRow("no digits") << QByteArray("'beta'") << "0";
        QTest::newRow("number 0") << QByteArray("0") << "0";
        QTest::newRow("integer") << QByteArray("12") << "12";
        // A real is keyed through its written form, here 1 and 5. A trailing zero is lost during
        // parsing, before the key is made: an unquoted 1.10 is the number 1.1.
        QTest::newRow("real") << QByteArray("1.5") << "1.5";
        QTest::newRow("null") << QByteArray("null") << "0";
    }

    void surum_anahtari()
    {
        QFETCH(QByteArray, deger);
        QFETCH(QString, anahtar);
        QCOMPARE(yazili(guncelleme::surum_anahtari(belge(deger))), anahtar);
    }

    // The expected value is true only when the offered version is strictly higher, so equal keys
    // mean no update.
    void yeni_mi_data()
    {
        QTest::addColumn<QString>("mevcut");
        QTest::addColumn<QString>("uzak");
        QTest::addColumn<bool>("yeni");
        QTest::newRow("equal") << "1.0.4" << "1.0.4" << false;
        // Compared as plain text "10" would sort before "9" and this update would be missed.
        QTest::newRow("groups compare as numbers") << "1.0.9" << "1.0.10" << true;
        QTest::newRow("groups compare as numbers, reverse") << "1.0.10" << "1.0.9" << false;
        // When one key is the beginning of the other, the longer one is higher. Missing groups are
        // not filled with zeros, so 1 and 1.0 are different versions.
        QTest::newRow("1 < 1.0") << "1" << "1.0" << true;
        QTest::newRow("1.0 not < 1") << "1.0" << "1" << false;
        QTest::newRow("1.0.4 < 1.0.4.0") << "1.0.4" << "1.0.4.0" << true;
        QTest::newRow("0.29 < 0.30") << "0.29" << "0.30" << true;
        QTest::newRow("0.30 < 1.0") << "0.30" << "1.0" << true;
        QTest::newRow("1.0 < 1.0.1") << "1.0" << "1.0.1" << true;
        QTest::newRow("fifth group ignored") << "1.2.3.4.5" << "1.2.3.4.9" << false;
        QTest::newRow("fifth group ignored, reverse") << "1.2.3.4.9" << "1.2.3.4.5" << false;
        QTest::newRow("leading zeros equal") << "1.007" << "1.7" << false;
        // The second group is 25 nines against a 1 with 25 zeros. The longer run is the larger
        // number, though its first digit is smaller.
        QTest::newRow("25 digits against 26") << "1.9999999999999999999999999" << "1.10000000000000000000000000" << true;
        // The two differ by one in the 25th digit. A double keeps about 16 digits and would see
        // them as equal.
        QTest::newRow("25 digits, last digit decides") << "1234567890123456789012345" << "1234567890123456789012346"
                                                         << true;
        // The first number is the largest that fits in 64 unsigned bits; the second is one more
        // and would wrap to 0 in such a type.
        QTest::newRow("past 64 bits") << "18446744073709551615" << "18446744073709551616" << true;
        QTest::newRow("past 64 bits, reverse") << "18446744073709551616" << "18446744073709551615" << false;
        // Empty text has the key 0. That is the beginning of 0.0.1 and so lower than it, while an
        // offered 0 is equal and brings no update.
        QTest::newRow("empty installed") << "" << "0.0.1" << true;
        QTest::newRow("empty installed, zero offered") << "" << "0" << false;
        // "yeni" has no digits and so the key 0, which is below 1.0; a meaningless offer never
        // looks like an update here.
        QTest::newRow("digit-less offered") << "1.0" << "yeni" << false;
        QTest::newRow("digit-less installed") << "eski" << "0.1" << true;
    }

    void yeni_mi()
    {
        QFETCH(QString, mevcut);
        QFETCH(QString, uzak);
        QFETCH(bool, yeni);
        QCOMPARE(guncelleme::yeni_mi(s(mevcut), s(uzak)), yeni);
    }

    // The verdict rests on the scheme, the host and the user name. Path, query, fragment and port
    // may hold anything in these rows as long as the address can be split.
    void guvenli_adres_data()
    {
        QTest::addColumn<QString>("adres");
        QTest::addColumn<bool>("guvenli");
        // %1 is the vendor's domain.
        QTest::newRow("root") << "https://%1" << true;
        QTest::newRow("path, query, fragment") << "https://%1/indir?x=1#y" << true;
        QTest::newRow("http") << "http://%1/indir" << false;
        QTest::newRow("other scheme") << "ftp://%1/" << false;
        QTest::newRow("subdomain") << "https://www.%1/indir" << true;
        QTest::newRow("deeper subdomain") << "https://a.b.%1" << true;
        QTest::newRow("look-alike suffix") << "https://kotu%1/" << false;
        QTest::newRow("domain as a prefix") << "https://%1.kotu.example/" << false;
        // Points at the end of the host are left out before the comparison, however many there
        // are, as in the next row.
        QTest::newRow("trailing point") << "https://%1./" << true;
        QTest::newRow("trailing points on subdomain") << "https://www.%1.../" << true;
        QTest::newRow("capitals") << "HTTPS://WWW.%1/INDIR" << true;
        // A non-empty user name is refused even when the real host is the vendor's domain.
        QTest::newRow("user name") << "https://kullanici@%1/" << false;
        QTest::newRow("user name and password") << "https://kullanici:parola@%1/" << false;
        QTest::newRow("other host as user name") << "https://kotu.example@%1/" << false;
        QTest::newRow("domain as user name") << "https://%1@kotu.example/" << false;
        // Only the user name is looked at, and here it is empty, so the password makes no
        // difference. ipv6_gecerliligi builds its addresses on this.
        QTest::newRow("a password only") << "https://:parola@%1/" << true;
        QTest::newRow("port") << "https://%1:8443/indir" << true;
        // The port is not read by the rule, so text in its place does not change the verdict; the
        // host is still the part before the colon.
        QTest::newRow("port that is not a number") << "https://%1:abc/" << true;
        QTest::newRow("unmatched [") << "https://[%1/" << false;
        QTest::newRow("unmatched ]") << "https://%1]/" << false;
        // Square brackets promise an IPv6 address. A name between them makes the whole address
        // invalid, even if it is the right name.
        QTest::newRow("bracketed domain is no IPv6") << "https://[%1]/" << false;
        QTest::newRow("valid IPv6 is not the domain") << "https://[::1]/" << false;
        QTest::newRow("invalid IPv6") << "https://[::g]/" << false;
        QTest::newRow("leading blanks and controls") << QString(QChar(0x01)) + " \t https://%1" << true;
        QTest::newRow("line feed and tab inside") << "https://www.\n%1\t/" << true;
        // Without "//" there is no host to compare; the domain here is only a path.
        QTest::newRow("no authority") << "https:%1" << false;
        QTest::newRow("no scheme") << "//%1/" << false;
        QTest::newRow("empty") << "" << false;
        // The C++ text holds a single backslash. It does not end the host part the way a slash
        // would, so the text before "@" is a user name and the host is kotu.example.
        QTest::newRow("backslash before @") << "https://%1\\@kotu.example/" << false;
        // The "#" ends the host part, so the "@" after it belongs to the fragment and no user name
        // is seen.
        QTest::newRow("@ inside the fragment") << "https://%1#@kotu.example" << true;
        QTest::newRow("@ inside the path") << "https://%1/@kotu.example" << true;
    }

    void guvenli_adres()
    {
        QFETCH(QString, adres);
        QFETCH(bool, guvenli);
        // arg() is called only when there is a %1 to fill, because Qt prints a warning when the
        // marker is missing.
        const QString tam = adres.contains(u"%1") ? adres.arg(ALAN) : adres;
        QCOMPARE(guncelleme::guvenli_adres(s(tam)), guvenli);
    }

    // The text the rule judges, which the Download button opens as well.
    void yalin_adres_data()
    {
        // Bytes rather than QString, so that NUL and other control bytes reach the function
        // exactly as written.
        QTest::addColumn<QByteArray>("adres");
        QTest::addColumn<QByteArray>("yalin");
        QTest::newRow("nothing to leave out") << QByteArray("https://a/b c") << QByteArray("https://a/b c");
        // Codes up to and including the blank are left out in front. 0x7F is above the blank, so
        // removal stops there and the blank after it stays.
        QTest::newRow("blanks and controls in front") << QByteArray("\x01\x1f \x7f https://a")
                                                      << QByteArray("\x7f https://a");
        // The length 11 counts the two NULs and the nine characters of the link. Without it
        // QByteArray would stop at the first NUL and the row would test an empty text.
        QTest::newRow("NUL in front") << QByteArray("\0\0https://a", 11) << QByteArray("https://a");
        // Tab, carriage return and line feed are taken out at any position, unlike the other
        // controls, which are dropped only in front.
        QTest::newRow("tabs and line breaks anywhere") << QByteArray("\thttps:/\t/a\r\n/b\n")
                                                       << QByteArray("https://a/b");
        QTest::newRow("other controls inside stay") << QByteArray("https://a/\x01 \x0b\x0c")
                                                    << QByteArray("https://a/\x01 \x0b\x0c");
        // C5 9F is "ş" in UTF-8. Where char is signed these bytes are negative and would pass a
        // plain "not above blank" test, so they must be compared as unsigned values.
        QTest::newRow("letter beyond ASCII in front stays") << QByteArray(" \xc5\x9f://a") << QByteArray("\xc5\x9f://a");
        QTest::newRow("only blanks") << QByteArray(" \t\r\n ") << QByteArray();
    }

    void yalin_adres()
    {
        QFETCH(QByteArray, adres);
        QFETCH(QByteArray, yalin);
        QCOMPARE(QByteArray::fromStdString(guncelleme::yalin_adres(adres.toStdString())), yalin);
    }

    // Values that are not text are refused, including an array whose only element is a good link:
    // the rule does not look inside.
    void guvenli_adres_metin_olmayan()
    {
        QVERIFY(!guncelleme::guvenli_adres(Json()));
        QVERIFY(!guncelleme::guvenli_adres(Json(42)));
        QVERIFY(!guncelleme::guvenli_adres(Json::array({s(KOK)})));
    }

    // The fallback link passes the rule and is a valid URL even to Qt's strict mode.
    void kok_gecerli_adrestir()
    {
        QVERIFY(guncelleme::guvenli_adres(s(KOK)));
        QVERIFY(QUrl(KOK, QUrl::StrictMode).isValid());
    }

    void ipv6_gecerliligi_data()
    {
        QTest::addColumn<QString>("konak");
        QTest::addColumn<bool>("gecerli");
        QTest::newRow("loopback") << "::1" << true;
        QTest::newRow("full") << "2001:db8:0:0:0:0:0:1" << true;
        // The embedded IPv4 address takes the place of the last two groups.
        QTest::newRow("embedded IPv4") << "::ffff:192.0.2.1" << true;
        QTest::newRow("zone") << "fe80::1%eth0" << true;
        QTest::newRow("two ::") << "1::2::3" << false;
        QTest::newRow("five hex digits") << "12345::1" << false;
        QTest::newRow("nine groups") << "1:2:3:4:5:6:7:8:9" << false;
        // Eight groups are needed unless "::" stands in for the missing ones.
        QTest::newRow("seven groups without ::") << "1:2:3:4:5:6:7" << false;
        QTest::newRow("not hex") << "::g" << false;
        QTest::newRow("IPv4 with leading zero") << "::ffff:192.0.2.01" << false;
        QTest::newRow("empty zone") << "fe80::1%" << false;
        QTest::newRow("a name") << "velmora" << false;
    }

    // Brackets in the password still have to hold a valid IPv6 address for the address
    // to split at all; only then does the host after "@" count.
    void ipv6_gecerliligi()
    {
        QFETCH(QString, konak);
        QFETCH(bool, gecerli);
        // The user name is left empty so that it cannot cause a refusal, and the host after "@" is
        // the vendor's domain; only the bracket's content can decide. Both values go into one
        // arg() call because chained calls would scan the inserted text again, and a zone starting
        // with a digit would be taken for a marker.
        const QString adres = QStringLiteral("https://:[%1]@%2/").arg(konak, ALAN);
        QCOMPARE(guncelleme::guvenli_adres(s(adres)), gecerli);
    }

    void bilgi_data()
    {
        QTest::addColumn<QByteArray>("veri");
        // Tells "no installed version given" from "given as empty text"; the mevcut column alone
        // could not express the difference.
        QTest::addColumn<bool>("mevcut_var");
        QTest::addColumn<QString>("mevcut");
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("urun");
        QTest::addColumn<QByteArray>("beklenen"); // the record, or null

        // "%A" in a document or a link stands for the vendor's domain.
        auto kayit = [](const std::string& mevcut, const std::string& son, bool yeni, const std::string& indir = {},
                        const std::string& notlar = {}, const std::string& destek = {}) {
            // A link left out stands for the vendor's root, the fallback expected whenever the
            // document has no acceptable link. dump() escapes control characters, so a real tab or
            // line feed in an expected link survives the later parse.
            const Json j = {{"mevcut", mevcut}, {"son", son},       {"yeni", yeni},
                            {"indir", indir.empty() ? std::string(guncelleme::SATICI_KOKU) : indir},
                            {"notlar", notlar},   {"destek", destek}};
            return QByteArray::fromStdString(j.dump());
        };

        QTest::newRow("same version") << QByteArray("{'revivozodi': {'surum': '1.0.4'}}") << true << "1.0.4"
                                      << "tr" << "" << kayit("1.0.4", "1.0.4", false);
        QTest::newRow("1.0.9 to 1.0.10") << QByteArray("{'revivozodi': {'surum': '1.0.10'}}") << true << "1.0.9"
                                         << "tr" << "" << kayit("1.0.9", "1.0.10", true);
        QTest::newRow("1.0.4 to 1.0.4.0") << QByteArray("{'revivozodi': {'surum': '1.0.4.0'}}") << true
                                          << "1.0.4" << "tr" << "" << kayit("1.0.4", "1.0.4.0", true);
        // Empty text counts as a given version: it is kept in the record and not replaced by the
        // built-in one, as happens in the next row.
        QTest::newRow("installed given as empty text") << QByteArray("{'revivozodi': {'surum': '0.0.1'}}") << true
                                                       << "" << "tr" << "" << kayit("", "0.0.1", true);
        // The last value is computed instead of written as true or false, so the row stays right
        // when the application's own version changes.
        QTest::newRow("installed from the identity") << QByteArray("{'revivozodi': {'surum': '1.0.4'}}") << false
                                                     << "" << "tr" << ""
                                                     << kayit(surum::SURUM, "1.0.4", guncelleme::yeni_mi(surum::SURUM, "1.0.4"));
        // The text '0' is a version and gives a record, though not a newer one. The number 0,
        // empty text and false in the rows below count as no version and give no record at all.
        QTest::newRow("surum text 0") << QByteArray("{'revivozodi': {'surum': '0'}}") << true << "1.0.4" << "tr"
                                      << "" << kayit("1.0.4", "0", false);
        QTest::newRow("surum number 0") << QByteArray("{'revivozodi': {'surum': 0}}") << true << "1.0.4" << "tr"
                                        << "" << QByteArray("null");
        QTest::newRow("surum empty text") << QByteArray("{'revivozodi': {'surum': ''}}") << true << "1.0.4" << "tr"
                                          << "" << QByteArray("null");
        QTest::newRow("surum false") << QByteArray("{'revivozodi': {'surum': false}}") << true << "1.0.4" << "tr"
                                     << "" << QByteArray("null");
        QTest::newRow("surum missing") << QByteArray("{'revivozodi': {'indir': 'https://x'}}") << true << "1.0.4"
                                       << "tr" << "" << QByteArray("null");
        QTest::newRow("surum a number") << QByteArray("{'revivozodi': {'surum': 2}}") << true << "1.0.4" << "tr"
                                        << "" << kayit("1.0.4", "2", true);
        QTest::newRow("document an array") << QByteArray("[{'revivozodi': {'surum': '2'}}]") << true << "1.0.4"
                                           << "tr" << "" << QByteArray("null");
        QTest::newRow("document a text") << QByteArray("'2.0'") << true << "1.0.4" << "tr" << ""
                                         << QByteArray("null");
        QTest::newRow("no entry") << QByteArray("{'baska': {'surum': '2'}}") << true << "1.0.4" << "tr" << ""
                                  << QByteArray("null");
        QTest::newRow("entry not an object") << QByteArray("{'revivozodi': '2.0'}") << true << "1.0.4" << "tr"
                                             << "" << QByteArray("null");
        QTest::newRow("codes match case included") << QByteArray("{'RevivozOdi': {'surum': '2'}}") << true
                                                   << "1.0.4" << "tr" << "" << QByteArray("null");
        QTest::newRow("other product asked for")
            << QByteArray("{'revivozodi': {'surum': '2'}, 'baska': {'surum': '7'}}") << true << "1.0.4" << "tr"
            << "baska" << kayit("1.0.4", "7", true);
        QTest::newRow("Turkish link")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir_tr': 'https://%A/tr', 'indir_en': 'https://%A/en', 'indir': 'https://%A/x'}}")
            << true << "1.0.4" << "tr" << "" << kayit("1.0.4", "2", true, "https://%A/tr");
        QTest::newRow("English link")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir_tr': 'https://%A/tr', 'indir_en': 'https://%A/en'}}")
            << true << "1.0.4" << "en" << "" << kayit("1.0.4", "2", true, "https://%A/en");
        // The order is the link of the language, then the general link, then the root. The Turkish
        // link is skipped for English even though it is present.
        QTest::newRow("English with indir_tr and indir")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir_tr': 'https://%A/tr', 'indir': 'https://%A/x'}}")
            << true << "1.0.4" << "en" << "" << kayit("1.0.4", "2", true, "https://%A/x");
        QTest::newRow("English with indir_tr only")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir_tr': 'https://%A/tr'}}") << true
            << "1.0.4" << "en" << "" << kayit("1.0.4", "2", true);
        // The code is compared with case, so "EN" is not "en" and gets the Turkish link.
        QTest::newRow("language code EN is Turkish")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir_tr': 'https://%A/tr', 'indir_en': 'https://%A/en'}}")
            << true << "1.0.4" << "EN" << "" << kayit("1.0.4", "2", true, "https://%A/tr");
        QTest::newRow("empty own link falls back")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir_tr': '', 'indir': 'https://%A/x'}}")
            << true << "1.0.4" << "tr" << "" << kayit("1.0.4", "2", true, "https://%A/x");
        // A refused link costs only the link: the record is still made and the update still
        // reported, pointing to the root.
        QTest::newRow("http link gives the root")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir': 'http://%A/x'}}") << true << "1.0.4"
            << "tr" << "" << kayit("1.0.4", "2", true);
        QTest::newRow("look-alike link gives the root")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir': 'https://kotu%A'}}") << true
            << "1.0.4" << "tr" << "" << kayit("1.0.4", "2", true);
        QTest::newRow("user name in link gives the root")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir': 'https://a@%A'}}") << true << "1.0.4"
            << "tr" << "" << kayit("1.0.4", "2", true);
        // The rule alone decides: a link is kept as published, however Qt or a browser
        // would read it.
        QTest::newRow("link with a leading blank stays")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir': ' https://www.%A/indir'}}") << true << "1.0.4"
            << "tr" << "" << kayit("1.0.4", "2", true, " https://www.%A/indir");
        // The doubled backslash leaves \t for the JSON parser, because a raw tab inside a JSON
        // text is invalid. The expected link holds a real tab, which kayit escapes.
        QTest::newRow("link with a leading tab stays")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir': '\\thttps://www.%A/indir'}}") << true << "1.0.4"
            << "tr" << "" << kayit("1.0.4", "2", true, "\thttps://www.%A/indir");
        QTest::newRow("line feed and tab in the link's host stay")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir': 'https://www.\\n%A\\t/'}}") << true << "1.0.4"
            << "tr" << "" << kayit("1.0.4", "2", true, "https://www.\n%A\t/");
        // 70000 is above 65535, the highest port there is, but the port plays no part in the rule.
        QTest::newRow("port 70000 stays")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir': 'https://www.%A:70000/indir'}}") << true << "1.0.4"
            << "tr" << "" << kayit("1.0.4", "2", true, "https://www.%A:70000/indir");
        QTest::newRow("blank and Turkish letters in path and query stay")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir': 'https://www.%A/indir/s\u00fcr\u00fcm 9.9/Kurulum.exe?dil=t\u00fcrk\u00e7e'}}")
            << true << "1.0.4" << "tr" << ""
            << kayit("1.0.4", "2", true, "https://www.%A/indir/s\u00fcr\u00fcm 9.9/Kurulum.exe?dil=t\u00fcrk\u00e7e");
        QTest::newRow("brackets, bar and a second # stay")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir': 'https://www.%A/a[1]|b#c#d'}}") << true << "1.0.4"
            << "tr" << "" << kayit("1.0.4", "2", true, "https://www.%A/a[1]|b#c#d");
        QTest::newRow("host labels with _, xn-- and letters beyond ASCII stay")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir': 'https://a_b.xn--vlmora-bva.\u015fube.%A/'}}")
            << true << "1.0.4" << "tr" << ""
            << kayit("1.0.4", "2", true, "https://a_b.xn--vlmora-bva.\u015fube.%A/");
        QTest::newRow("port 8443 stays")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir': 'https://www.%A:8443/indir'}}") << true << "1.0.4"
            << "tr" << "" << kayit("1.0.4", "2", true, "https://www.%A:8443/indir");
        QTest::newRow("query and fragment stay")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir': 'https://indir.%A/k?s=2&d=tr#a'}}") << true << "1.0.4"
            << "tr" << "" << kayit("1.0.4", "2", true, "https://indir.%A/k?s=2&d=tr#a");
        QTest::newRow("link not a text gives the root")
            << QByteArray("{'revivozodi': {'surum': '2', 'indir': 5}}") << true << "1.0.4" << "tr" << ""
            << kayit("1.0.4", "2", true);
        QTest::newRow("notes in the language")
            << QByteArray("{'revivozodi': {'surum': '2', 'notlar_tr': 'TR', 'notlar_en': 'EN', 'notlar': 'G'}}")
            << true << "1.0.4" << "en" << "" << kayit("1.0.4", "2", true, {}, "EN");
        QTest::newRow("general notes when the own are empty")
            << QByteArray("{'revivozodi': {'surum': '2', 'notlar_tr': 'TR', 'notlar_en': '', 'notlar': 'G'}}")
            << true << "1.0.4" << "en" << "" << kayit("1.0.4", "2", true, {}, "G");
        QTest::newRow("the other language's notes never")
            << QByteArray("{'revivozodi': {'surum': '2', 'notlar_tr': 'TR'}}") << true << "1.0.4" << "en" << ""
            << kayit("1.0.4", "2", true, {}, "");
        // The contact is read from the top level of the document, beside the product entries, not
        // from inside one.
        QTest::newRow("support contact")
            << QByteArray("{'revivozodi': {'surum': '2'}, 'destek': 'destek@x.example'}") << true << "1.0.4"
            << "tr" << "" << kayit("1.0.4", "2", true, {}, "", "destek@x.example");
        QTest::newRow("support contact empty")
            << QByteArray("{'revivozodi': {'surum': '2'}, 'destek': 0}") << true << "1.0.4" << "tr" << ""
            << kayit("1.0.4", "2", true, {}, "", "");
        QTest::newRow("other keys ignored")
            << QByteArray("{'revivozodi': {'surum': '2', 'renk': 'mavi'}, 'x': [1]}") << true << "1.0.4" << "tr"
            << "" << kayit("1.0.4", "2", true);
    }

    void bilgi()
    {
        QFETCH(QByteArray, veri);
        QFETCH(bool, mevcut_var);
        QFETCH(QString, mevcut);
        QFETCH(QString, dil);
        QFETCH(QString, urun);
        QFETCH(QByteArray, beklenen);

        // The domain is filled in on both sides before parsing. QFETCH made local copies, so the
        // table's own data stays unchanged.
        const QByteArray alan = ALAN.toUtf8();
        veri.replace("%A", alan);
        beklenen.replace("%A", alan);
        const std::optional<std::string> m = mevcut_var ? std::optional(s(mevcut)) : std::nullopt;
        const auto b = guncelleme::bilgi(belge(veri), m, s(dil), s(urun));
        const Json e = belge(beklenen);
        // An expected null means no record. The return is needed because the fields read below do
        // not exist on a null value.
        if (e.is_null()) {
            QVERIFY(!b.has_value());
            return;
        }
        // QVERIFY leaves the function when it fails, so b is never dereferenced while empty.
        QVERIFY(b.has_value());
        QCOMPARE(b->mevcut, e["mevcut"].get<std::string>());
        QCOMPARE(b->son, e["son"].get<std::string>());
        QCOMPARE(b->yeni, e["yeni"].get<bool>());
        QCOMPARE(b->indir, e["indir"].get<std::string>());
        QCOMPARE(b->notlar, e["notlar"].get<std::string>());
        QCOMPARE(b->destek, e["destek"].get<std::string>());
    }

    void bilgi_notlar_600_karakter()
    {
        // Characters, not bytes: "ş" takes two bytes.
        for (const std::string harf : {"a", "\xC5\x9F"}) {
            std::string uzun;
            // 601 is one character over the limit, the smallest length that has to be cut.
            for (int i = 0; i < 601; ++i)
                uzun += harf;
            Json veri = {{"revivozodi", {{"surum", "2"}, {"notlar", uzun}}}};
            const auto b = guncelleme::bilgi(veri, "1");
            QVERIFY(b);
            // For "ş" this is 1200 of 1202 bytes. A cut at 600 bytes would leave only 300 letters.
            QCOMPARE(b->notlar.size(), 600 * harf.size());
            QCOMPARE(b->notlar, uzun.substr(0, 600 * harf.size()));

            // Exactly 600 characters must come back whole, which fixes the limit itself as
            // allowed.
            veri["revivozodi"]["notlar"] = uzun.substr(0, 600 * harf.size());
            QCOMPARE(guncelleme::bilgi(veri, "1")->notlar, uzun.substr(0, 600 * harf.size()));
        }
    }

    // Unlike bilgi(), which also reports an equal version with yeni false, cozumle() gives a
    // record only when the offered version is higher.
    void cozumle()
    {
        const Json yeni = {{"revivozodi", {{"surum", "2.0"}}}};
        const Json ayni = {{"revivozodi", {{"surum", "1.0"}}}};
        QVERIFY(guncelleme::cozumle(yeni, "1.0"));
        QCOMPARE(guncelleme::cozumle(yeni, "1.0")->son, std::string("2.0"));
        QVERIFY(!guncelleme::cozumle(ayni, "1.0"));
        QVERIFY(!guncelleme::cozumle(Json::array(), "1.0"));
    }

    void kimlik_ve_ustune_yazma()
    {
        // These two checks come before the assignments below, while no override is set, and so see
        // the built-in identity.
        QCOMPARE(guncelleme::urun_kodu(), std::string(surum::URUN));
        QCOMPARE(guncelleme::kurulu_surum(), std::string(surum::SURUM));
        guncelleme::URUN = "baska";
        guncelleme::SURUM = "9.9";
        QCOMPARE(guncelleme::urun_kodu(), std::string("baska"));
        QCOMPARE(guncelleme::kurulu_surum(), std::string("9.9"));
        // The overrides decide which entry and which installed version count.
        const Json veri = {{"revivozodi", {{"surum", "50"}}}, {"baska", {{"surum", "10.0"}}}};
        // Product and installed version are both left to their defaults. With the overrides the
        // entry "baska" is chosen, so son is 10.0 and not 50, and 10 against 9 in the first group
        // makes it newer.
        const auto b = guncelleme::bilgi(veri);
        QVERIFY(b);
        QCOMPARE(b->son, std::string("10.0"));
        QCOMPARE(b->mevcut, std::string("9.9"));
        QVERIFY(b->yeni);
    }

    void coz_data()
    {
        QTest::addColumn<QByteArray>("baytlar");
        QTest::addColumn<QByteArray>("beklenen"); // "!" for none

        // The three characters take two, three and four bytes in UTF-8, so each multi-byte length
        // is covered by valid input.
        const QByteArray nesne = "{\"revivozodi\": {\"surum\": \"2.0\", \"notlar\": \"ş€😀\"}}";
        QTest::newRow("object") << nesne << nesne;
        // Decoding does not judge the document's shape; an array passes here and is turned down
        // later by bilgi().
        QTest::newRow("array is returned too") << QByteArray("[1, 2]") << QByteArray("[1, 2]");
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + nesne << QByteArray("!");
        QTest::newRow("byte FF") << QByteArray("{\"a\": \"\xFF\"}") << QByteArray("!");
        // C0 AF spells "/" in two bytes although it fits in one; strict UTF-8 allows only the
        // shortest form.
        QTest::newRow("overlong slash") << QByteArray("{\"a\": \"\xC0\xAF\"}") << QByteArray("!");
        // ED A0 80 would be U+D800, half of a UTF-16 pair and not a character by itself.
        QTest::newRow("encoded surrogate") << QByteArray("{\"a\": \"\xED\xA0\x80\"}") << QByteArray("!");
        // F4 90 80 80 would be U+110000, one past the last code point.
        QTest::newRow("beyond U+10FFFF") << QByteArray("{\"a\": \"\xF4\x90\x80\x80\"}") << QByteArray("!");
        // E2 82 begins a three-byte character, but the closing quote stands where the third byte
        // should be. In the next row the input simply ends there, so the length must be checked
        // before the next byte is read.
        QTest::newRow("cut sequence") << QByteArray("{\"a\": \"\xE2\x82\"}") << QByteArray("!");
        QTest::newRow("cut sequence at the end") << QByteArray("\"\xE2\x82") << QByteArray("!");
        QTest::newRow("not JSON") << QByteArray("{\"revivozodi\": ") << QByteArray("!");
        QTest::newRow("trailing text") << QByteArray("{} x") << QByteArray("!");
        QTest::newRow("empty") << QByteArray("") << QByteArray("!");
    }

    void coz()
    {
        QFETCH(QByteArray, baytlar);
        QFETCH(QByteArray, beklenen);
        // The view carries its own length, so the bytes are taken as they are and no closing NUL
        // is counted on.
        const auto j = guncelleme::coz(std::string_view(baytlar.constData(), size_t(baytlar.size())));
        if (beklenen == "!") {
            QVERIFY(!j.has_value());
            return;
        }
        QVERIFY(j.has_value());
        // Compared as JSON values, so spacing and the order of keys do not matter; the decoded
        // value is printed if they differ.
        QVERIFY2(*j == belge(beklenen), j->dump().c_str());
    }

    void coz_uzun_tamsayi_basamaklarini_tutar()
    {
        // The 25-digit integer is beyond 64 bits, and a parser that fell back to a double would
        // keep only its first 16 or so digits. The two other members show that ordinary numbers
        // keep their number types.
        const auto j = guncelleme::coz("{\"revivozodi\": {\"surum\": 1234567890123456789012345}, \"k\": 1.5, \"n\": -7}");
        QVERIFY(j);
        const Json& surum = (*j)["revivozodi"]["surum"];
        QCOMPARE(guncelleme::metin(surum), std::string("1234567890123456789012345"));
        QCOMPARE(yazili(guncelleme::surum_anahtari(surum)), QStringLiteral("1234567890123456789012345"));
        QVERIFY((*j)["k"].is_number_float());
        QVERIFY((*j)["n"].is_number_integer());
    }
};

// No application object is created, since nothing here needs an event loop. The .moc include after
// it is required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_APPLESS_MAIN(GuncellemeKurallar)
#include "tst_guncelleme_kurallar.moc"
