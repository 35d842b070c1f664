// Command parsing, the hand-over name and key, and the picked-file test, without a window.
#include "pencere/kayit.h"
#include "yardim.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using pencere::KomutTuru;

// Lets the enum serve as a column type of the test table, whose cells pass through Qt's metatype
// system in addColumn, newRow and QFETCH.
Q_DECLARE_METATYPE(KomutTuru)

class KomutKurallari : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: komutCoz_data fills the table, then komutCoz runs once per
    // row. Renaming one without the other leaves QFETCH with no data to read.
    void komutCoz_data();
    void komutCoz();
    void yuzdeCoz_data();
    void yuzdeCoz();
    void sonBilesen_data();
    void sonBilesen();
    void secilenUygun();
    void aktarmaAnahtari();
};

// Each row holds an input and the three fields expected from it. A rejected input expects yok with
// an empty rest and -1. An index of -1 also goes with accepted commands that carry no usable
// number, so it does not by itself mean rejection.
void KomutKurallari::komutCoz_data()
{
    QTest::addColumn<QString>("ad");
    QTest::addColumn<KomutTuru>("tur");
    QTest::addColumn<QString>("kalan");
    QTest::addColumn<int>("sira");

    QTest::newRow("dil:tr") << "dil:tr" << KomutTuru::dil << "tr" << -1;
    QTest::newRow("dil:en") << "dil:en" << KomutTuru::dil << "en" << -1;
    QTest::newRow("dil:TR") << "dil:TR" << KomutTuru::yok << "" << -1;
    QTest::newRow("dil:de") << "dil:de" << KomutTuru::yok << "" << -1;
    QTest::newRow("dil:tr blank") << "dil:tr " << KomutTuru::yok << "" << -1;
    QTest::newRow("guncelleme") << "guncelleme" << KomutTuru::guncelleme << "" << -1;
    QTest::newRow("Guncelleme") << "Guncelleme" << KomutTuru::yok << "" << -1;
    QTest::newRow("destek") << "destek" << KomutTuru::destek << "" << -1;
    QTest::newRow("destek blank") << "destek " << KomutTuru::yok << "" << -1;
    QTest::newRow("blank destek") << " destek" << KomutTuru::yok << "" << -1;
    QTest::newRow("acildi id") << "acildi:7f3A" << KomutTuru::acildi << "7f3A" << -1;
    // The id may be empty, while an index, as in "sec empty" below, needs at least one digit.
    QTest::newRow("acildi empty") << "acildi:" << KomutTuru::acildi << "" << -1;
    // The first matching row wins: the rest is the id, whatever it looks like.
    QTest::newRow("acildi before tabs") << "acildi:sekme:arti" << KomutTuru::acildi << "sekme:arti" << -1;
    QTest::newRow("Acildi") << "Acildi:x" << KomutTuru::yok << "" << -1;
    // The rest keeps the digits as text and sira holds their value, so "007" gives "007" and 7.
    QTest::newRow("sec 0") << "sekme:sec:0" << KomutTuru::sekme_sec << "0" << 0;
    QTest::newRow("sec leading zeros") << "sekme:sec:007" << KomutTuru::sekme_sec << "007" << 7;
    QTest::newRow("sec empty") << "sekme:sec:" << KomutTuru::yok << "" << -1;
    QTest::newRow("sec 2a") << "sekme:sec:2a" << KomutTuru::yok << "" << -1;
    // Signs are refused although a plain integer conversion would take them; a parsed -1 could not
    // be told from the value for no index.
    QTest::newRow("sec minus") << "sekme:sec:-1" << KomutTuru::yok << "" << -1;
    QTest::newRow("sec plus") << "sekme:sec:+1" << KomutTuru::yok << "" << -1;
    QTest::newRow("sec blank") << "sekme:sec:1 " << KomutTuru::yok << "" << -1;
    // U+0661 is a decimal digit in Unicode, so this row fails if the parser tests for digits in
    // general instead of 0 to 9.
    QTest::newRow("sec arabic digit") << QString::fromUtf8("sekme:sec:\u0661") << KomutTuru::yok << "" << -1;
    // Digits that overflow int still give sekme_sec, with index -1. The type alone therefore
    // doesn't prove that there is a usable index.
    QTest::newRow("sec too large") << "sekme:sec:99999999999999999999" << KomutTuru::sekme_sec
                                   << "99999999999999999999" << -1;
    // The boundary pair: 2147483647 is the largest 32-bit int and is kept, one more turns into -1.
    QTest::newRow("sec int max") << "sekme:sec:2147483647" << KomutTuru::sekme_sec << "2147483647" << 2147483647;
    QTest::newRow("sec int max plus one") << "sekme:sec:2147483648" << KomutTuru::sekme_sec << "2147483648" << -1;
    // The value decides, not the number of digits: this text is longer than the overflowing one
    // above and still yields 3.
    QTest::newRow("sec zeros before large")
        << "sekme:sec:00000000000000000000003" << KomutTuru::sekme_sec << "00000000000000000000003" << 3;
    QTest::newRow("kapat 1") << "sekme:kapat:1" << KomutTuru::sekme_kapat << "1" << 1;
    QTest::newRow("kapat empty") << "sekme:kapat:" << KomutTuru::yok << "" << -1;
    QTest::newRow("kapat x") << "sekme:kapat:x" << KomutTuru::yok << "" << -1;
    // Whatever follows this prefix is handed on unjudged, whether empty, with further colons or
    // with a trailing blank.
    QTest::newRow("pencere empty") << "pencere:" << KomutTuru::pencere << "" << -1;
    QTest::newRow("pencere boyut") << "pencere:boyut:tl" << KomutTuru::pencere << "boyut:tl" << -1;
    QTest::newRow("pencere kept as sent") << "pencere:Kapat " << KomutTuru::pencere << "Kapat " << -1;
    QTest::newRow("pencere no colon") << "pencere" << KomutTuru::yok << "" << -1;
    QTest::newRow("arti") << "sekme:arti" << KomutTuru::sekme_arti << "" << -1;
    QTest::newRow("arti blank") << "sekme:arti " << KomutTuru::yok << "" << -1;
    QTest::newRow("yeni") << "sekme:yeni" << KomutTuru::sekme_yeni << "" << -1;
    QTest::newRow("Yeni") << "sekme:Yeni" << KomutTuru::yok << "" << -1;
    QTest::newRow("ornek") << "sekme:ornek" << KomutTuru::sekme_ornek << "" << -1;
    QTest::newRow("ornek suffix") << "sekme:ornekx" << KomutTuru::yok << "" << -1;
    // The rest stays percent-encoded here; decoding is a separate step, covered by yuzdeCoz.
    QTest::newRow("ac") << "sekme:ac:Par%C3%A7a.json" << KomutTuru::sekme_ac << "Par%C3%A7a.json" << -1;
    QTest::newRow("ac empty") << "sekme:ac:" << KomutTuru::sekme_ac << "" << -1;
    QTest::newRow("ac capital") << "sekme:Ac:x" << KomutTuru::yok << "" << -1;
    QTest::newRow("empty") << "" << KomutTuru::yok << "" << -1;
    // The parser expects the name with this prefix already removed and doesn't strip it itself.
    QTest::newRow("prefix kept") << "VMCAM:sekme:arti" << KomutTuru::yok << "" << -1;
}

void KomutKurallari::komutCoz()
{
    QFETCH(QString, ad);
    QFETCH(KomutTuru, tur);
    QFETCH(QString, kalan);
    QFETCH(int, sira);
    const pencere::Komut k = pencere::komut_coz(ad);
    QCOMPARE(k.tur, tur);
    QCOMPARE(k.kalan, kalan);
    QCOMPARE(k.sira, sira);
}

void KomutKurallari::yuzdeCoz_data()
{
    QTest::addColumn<QString>("kodlu");
    QTest::addColumn<QString>("beklenen");

    QTest::newRow("plain") << "Parca.json" << "Parca.json";
    QTest::newRow("blank") << "Parca%201.json" << "Parca 1.json";
    // C3 A7 is one character in UTF-8, so the escaped bytes must be joined before decoding; taken
    // one at a time they would give two wrong characters.
    QTest::newRow("two-byte upper") << "Par%C3%A7a" << QString::fromUtf8("Parça");
    QTest::newRow("two-byte lower") << "Par%c3%a7a" << QString::fromUtf8("Parça");
    QTest::newRow("three bytes") << "%E2%82%AC" << QString::fromUtf8("€");
    QTest::newRow("four bytes") << "%F0%9F%98%80" << QString::fromUtf8("😀");
    // Unlike in form encoding, a plus does not stand for a blank.
    QTest::newRow("plus stays") << "a+b" << "a+b";
    QTest::newRow("lone percent at end") << "100%" << "100%";
    QTest::newRow("percent one digit") << "%4" << "%4";
    QTest::newRow("percent non-hex") << "%zz.stl" << "%zz.stl";
    QTest::newRow("percent half hex") << "%4g" << "%4g";
    // The first percent is followed by "%4", not two hex digits, so it stays as text and the scan
    // goes on at the next character, where %41 becomes A.
    QTest::newRow("percent before escape") << "%%41" << "%A";
    // %25 becomes a percent sign, and the result is not scanned again; a second pass would turn
    // %41 into A.
    QTest::newRow("no second decoding") << "%2541" << "%41";
    QTest::newRow("invalid byte") << "a%FFb" << QString::fromUtf8("a\uFFFDb");
    QTest::newRow("cut sequence") << "a%C3" << QString::fromUtf8("a\uFFFD");
    // An unfinished sequence costs one replacement character and must not swallow the plain x
    // after it.
    QTest::newRow("cut before plain") << "%C3x" << QString::fromUtf8("\uFFFDx");
    QTest::newRow("escape then lone percent") << "%C3%A7%" << QString::fromUtf8("ç%");
    QTest::newRow("non-ASCII kept") << QString::fromUtf8("ş%20ı") << QString::fromUtf8("ş ı");
    QTest::newRow("empty") << "" << "";
}

void KomutKurallari::yuzdeCoz()
{
    QFETCH(QString, kodlu);
    QFETCH(QString, beklenen);
    QCOMPARE(pencere::yuzde_coz(kodlu), beklenen);
}

void KomutKurallari::sonBilesen_data()
{
    QTest::addColumn<QString>("yol");
    QTest::addColumn<QString>("beklenen");

    QTest::newRow("slashes") << "/ev/is/Parca.json" << "Parca.json";
    QTest::newRow("backslashes") << "C:\\Is\\Parca.json" << "Parca.json";
    QTest::newRow("mixed") << "C:/Is\\alt/Parca.json" << "Parca.json";
    QTest::newRow("drive only") << "C:Parca.json" << "Parca.json";
    QTest::newRow("bare") << "Parca.json" << "Parca.json";
    QTest::newRow("trailing separator") << "/ev/is/" << "";
    // The part after the last slash looks like a drive letter with a colon, yet stays whole. Only
    // a drive at the start of the path, as in "drive only", is cut off.
    QTest::newRow("colon inside") << "/ev/a:b.json" << "a:b.json";
}

void KomutKurallari::sonBilesen()
{
    QFETCH(QString, yol);
    QFETCH(QString, beklenen);
    QCOMPARE(pencere::son_bilesen(yol), beklenen);
}

void KomutKurallari::secilenUygun()
{
    QTemporaryDir kok;
    QVERIFY(kok.isValid());
    const QString dosya = kok.filePath(QStringLiteral("Parça 1.json"));
    // An empty file is enough, as the content plays no part in the accepted case below.
    QVERIFY(yardim::dosya_yaz(dosya, {}));
    QVERIFY(QDir(kok.path()).mkdir(QStringLiteral("Klasor.json")));

    QVERIFY(pencere::secilen_uygun(dosya, QStringLiteral("Parça 1.json")));
    // The name must match exactly, including case, even where the file system itself ignores case.
    QVERIFY(!pencere::secilen_uygun(dosya, QStringLiteral("parça 1.json")));
    QVERIFY(!pencere::secilen_uygun(dosya, QStringLiteral("Parça 1.json ")));
    // Here and in the next check path and name agree, so the refusal must come from the disk:
    // first nothing exists there, then it is a folder.
    QVERIFY(!pencere::secilen_uygun(kok.filePath(QStringLiteral("Yok.json")), QStringLiteral("Yok.json")));
    QVERIFY(!pencere::secilen_uygun(kok.filePath(QStringLiteral("Klasor.json")), QStringLiteral("Klasor.json")));
    // Two empty strings are equal, but that must not count as a match.
    QVERIFY(!pencere::secilen_uygun(QString(), QString()));
}

void KomutKurallari::aktarmaAnahtari()
{
    static const QRegularExpression BICIM(QStringLiteral("^[0-9a-f]{24}$"));
    QSet<QString> anahtarlar;
    for (int i = 0; i < 200; ++i) {
        const QString a = pencere::aktarma_anahtari();
        QVERIFY2(BICIM.match(a).hasMatch(), qPrintable(a));
        anahtarlar.insert(a);
    }
    // The set drops duplicates, so its size reaches 200 only if no key came twice.
    QCOMPARE(anahtarlar.size(), 200);
}

// Starts a QCoreApplication without a GUI, so the tests run without a display but must not create
// widgets.
QTEST_GUILESS_MAIN(KomutKurallari)
#include "komut_kurallari_test.moc"
