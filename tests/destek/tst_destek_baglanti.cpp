// Support mail links, their encoding, and the search for the user manual.
#include "baslat.h"
#include "destek.h"
#include "surum.h"
#include "yardim.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Expected links are written out by hand; "%40V%40" stands for the encoded version.
QString surumlu(QString s)
{
    // The marker is "@V@" after percent-encoding, and the version replaces it as it is. That works
    // as long as the version holds only characters which the encoder leaves alone, such as digits
    // and dots.
    return s.replace(u"%40V%40"_s, QString::fromUtf8(surum::SURUM));
}

// The encoded mail body up to and including the label of the report folder. A row appends the
// shortened folder and then GOVDE_SONU.
const QString GOVDE_BASI = u"Merhaba%2C%0A%0ARevivozOdi%27de%20bir%20hata%20oldu.%20Hata%20raporu%20ve%20ekran%20"
                           u"g%C3%B6r%C3%BCnt%C3%BCs%C3%BC%20ektedir.%0A%0ANe%20yap%C4%B1yordum%20%28k%C4%B1saca%29"
                           u"%3A%0A%0A%0ARapor%20klas%C3%B6r%C3%BC%3A%20"_s;
// Ends without a line break: the error mail rows add "%0A" themselves, while the support request
// is expected to end right here.
const QString GOVDE_SONU = u"%0A%28hata_raporu.txt%20ve%20ekran.png%20dosyalar%C4%B1n%C4%B1%20bu%20e-postaya%20"
                           u"ekleyin%29"_s;

// Apart from the address, a link holds only printable ASCII and no blank.
bool duz_ascii(const QString& link)
{
    // The address in front of the question mark is not checked. A link without a query counts as a
    // failure, because subject and body would be absent.
    const qsizetype i = link.indexOf(u'?');
    if (i < 0)
        return false;
    // Starts at the question mark itself. An unencoded "ü" (0xFC) or a bare line break (0x0A) is
    // rejected, while "%C3%BC" and "%0A" pass.
    for (const QChar c : QStringView(link).mid(i))
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    return true;
}

} // namespace

// Each link function has a table of inputs with the complete expected link. The home folder is
// shortened to "~" in the links, so the tests set HOME to a fixed value first and the results do
// not depend on the machine.
class DestekBaglanti : public QObject {
    Q_OBJECT

    QByteArray ev;

private slots:
    void initTestCase() { ev = qgetenv("HOME"); }
    // Runs after each row, including a failed one, so a HOME value set for one row does not reach
    // the next.
    void cleanup() { qputenv("HOME", ev); }

    void yuzde_kodla_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("blank") << u" "_s << u"%20"_s;
        QTest::newRow("line break") << u"\n"_s << u"%0A"_s;
        QTest::newRow("u umlaut") << u"ü"_s << u"%C3%BC"_s;
        // In a QString this character is a surrogate pair. It has to be encoded as one UTF-8
        // sequence of four bytes, not as two halves.
        QTest::newRow("outside the BMP") << u"\U0001F600"_s << u"%F0%9F%98%80"_s;
        // Tilde and slash stay readable, so "~/a b" becomes "~/a%20b" in the links below.
        QTest::newRow("kept as they are") << u"aZ09_.-~/"_s << u"aZ09_.-~/"_s;
        QTest::newRow("colon and back-slash") << u":\\"_s << u"%3A%5C"_s;
        QTest::newRow("plus is not a blank") << u"+"_s << u"%2B"_s;
        // Left bare, "&" would start a new field of the mail link and "#" would end the query,
        // cutting off the text behind it.
        QTest::newRow("query delimiters") << u"&?=#%"_s << u"%26%3F%3D%23%25"_s;
    }

    void yuzde_kodla()
    {
        QFETCH(QString, metin);
        QFETCH(QString, beklenen);
        QCOMPARE(destek::yuzde_kodla(metin), beklenen);
    }

    void eposta_adresi()
    {
        QCOMPARE(destek::eposta_adresi(), QString::fromUtf8(destek::DESTEK_EPOSTA));
        // An empty string has the same effect as leaving the argument out.
        QCOMPARE(destek::eposta_adresi(u""_s), QString::fromUtf8(destek::DESTEK_EPOSTA));
        QCOMPARE(destek::eposta_adresi(u"x@y.example"_s), u"x@y.example"_s);
        // The .example domain is reserved, so the built-in address cannot belong to a real
        // mailbox.
        QVERIFY(QString::fromUtf8(destek::DESTEK_EPOSTA).endsWith(u".example"_s));
    }

    void eposta_baglantisi_data()
    {
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("klasor");
        QTest::addColumn<QString>("ozet");
        QTest::addColumn<QString>("destek");
        QTest::addColumn<QString>("beklenen");

        const QString adres = QString::fromUtf8(destek::DESTEK_EPOSTA);
        const QString konu = u"RevivozOdi%20%40V%40%20hata%20raporu%3A%20"_s;
        // The folder lies under HOME and is expected as "~/RevivozOdi_hata_raporlari/...". In the
        // summary each colon becomes "%3A", and the tilde that is already there stays.
        QTest::newRow("built-in address")
            << QByteArrayLiteral("/home/ali") << u"/home/ali/RevivozOdi_hata_raporlari/rapor_20250307_140509"_s
            << u"std::runtime_error: kötü ~/a b"_s << QString()
            << (u"mailto:"_s + adres + u"?subject="_s + konu + u"std%3A%3Aruntime_error%3A%20k%C3%B6t%C3%BC%20~/a%20b"_s
                + u"&body="_s + GOVDE_BASI + u"~/RevivozOdi_hata_raporlari/rapor_20250307_140509"_s + GOVDE_SONU
                + u"%0A"_s);
        // With a back-slash home the remainder keeps its separators, so "\" shows up as "%5C"
        // after the tilde. The "@" of the given address stays bare, because it stands in the
        // address part and not in the query.
        QTest::newRow("given address, back-slash folder")
            << QByteArrayLiteral("C:\\Users\\ali") << u"C:\\Users\\ali\\RevivozOdi_hata_raporlari\\rapor_20250307_140509"_s
            << u"hata"_s << u"yardim@ornek.example"_s
            << (u"mailto:yardim@ornek.example?subject="_s + konu + u"hata&body="_s + GOVDE_BASI
                + u"~%5CRevivozOdi_hata_raporlari%5Crapor_20250307_140509"_s + GOVDE_SONU + u"%0A"_s);
        // The summary has 83 characters: 80 times "x" and then "YOK", which must not appear in the
        // subject. The folder "/r" is not under HOME and is therefore expected unchanged.
        QTest::newRow("subject carries 80 characters of the summary")
            << QByteArrayLiteral("/home/ali") << u"/r"_s << (QString(80, u'x') + u"YOK"_s) << QString()
            << (u"mailto:"_s + adres + u"?subject="_s + konu + QString(80, u'x') + u"&body="_s + GOVDE_BASI
                + u"/r"_s + GOVDE_SONU + u"%0A"_s);
    }

    void eposta_baglantisi()
    {
        QFETCH(QByteArray, home);
        QFETCH(QString, klasor);
        QFETCH(QString, ozet);
        QFETCH(QString, destek);
        QFETCH(QString, beklenen);
        // Must come before the link is built, as HOME decides which part of the folder is
        // shortened.
        qputenv("HOME", home);
        // Built by hand, in the order folder, text file, screenshot, summary. No file has to exist
        // for this test.
        const destek::Rapor r{klasor, klasor + u"/hata_raporu.txt"_s, std::nullopt, ozet};
        const QString link = destek::eposta_baglantisi(r, destek);
        QCOMPARE(link, surumlu(beklenen));
        QVERIFY(duz_ascii(link));
    }

    void talep_baglantisi_data()
    {
        QTest::addColumn<QString>("aciklama");
        QTest::addColumn<QString>("eposta");
        QTest::addColumn<bool>("rapor");
        QTest::addColumn<QString>("adres");
        QTest::addColumn<QString>("beklenen");

        const QString konu = u"?subject=RevivozOdi%20%40V%40%20%E2%80%94%20Kesim%20hatas%C4%B1&body="_s;
        // Blanks at both ends of the description are dropped, but those around the inner line
        // break stay: "%20%0A%20". The reply address is part of the body, so its "@" is encoded as
        // "%40", unlike the one in the recipient.
        QTest::newRow("with report and reply address")
            << u"  Parça yanlış \n kesildi.  "_s << u"usta@atolye.example"_s << true << QString()
            << (u"mailto:"_s + QString::fromUtf8(destek::DESTEK_EPOSTA) + konu
                + u"Konu%3A%20Kesim%20hatas%C4%B1%0AD%C3%B6n%C3%BC%C5%9F%20e-postas%C4%B1%3A%20usta%40atolye.example"
                  u"%0AProgram%3A%20RevivozOdi%20%40V%40%0A%0APar%C3%A7a%20yanl%C4%B1%C5%9F%20%0A%20kesildi.%0A%0A"
                  u"Rapor%20klas%C3%B6r%C3%BC%3A%20~/RevivozOdi_hata_raporlari/rapor_x"_s
                + GOVDE_SONU);
        // A missing reply address is shown as "-", and the line with the report folder is left
        // out. With an empty description, three line breaks follow the program line.
        QTest::newRow("no report, no reply address, no final line break")
            << QString() << QString() << false << u"yardim@ornek.example"_s
            << (u"mailto:yardim@ornek.example"_s + konu
                + u"Konu%3A%20Kesim%20hatas%C4%B1%0AD%C3%B6n%C3%BC%C5%9F%20e-postas%C4%B1%3A%20-%0AProgram%3A%20"
                  u"RevivozOdi%20%40V%40%0A%0A%0A"_s);
    }

    void talep_baglantisi()
    {
        QFETCH(QString, aciklama);
        QFETCH(QString, eposta);
        QFETCH(bool, rapor);
        QFETCH(QString, adres);
        QFETCH(QString, beklenen);
        qputenv("HOME", "/home/ali");
        // Stays empty for the row without a report, which is how the function is told to leave the
        // folder line out.
        std::optional<destek::Rapor> r;
        if (rapor)
            r = destek::Rapor{u"/home/ali/RevivozOdi_hata_raporlari/rapor_x"_s, {}, std::nullopt, u"hata"_s};
        const QString link = destek::talep_baglantisi(u"Kesim hatası"_s, aciklama, eposta, r, adres);
        QCOMPARE(link, surumlu(beklenen));
        QVERIFY(duz_ascii(link));
    }

    void kitapcik_yolu_data()
    {
        QTest::addColumn<QStringList>("tabanlar");
        QTest::addColumn<QString>("dl");
        QTest::addColumn<QString>("beklenen");

        const QString ad = u"/RevivozOdi_Kullanim_Kitapcigi.pdf"_s;
        // The folder names refer to the tree that kitapcik_yolu() builds for each row: a has the
        // capitalised sub-folder, b the lower-case one, c a directory named like the PDF, d an
        // empty sub-folder, and e both spellings.
        QTest::newRow("capitalised sub-folder") << QStringList{u"a"_s} << u"tr"_s << (u"a/Kitapcik"_s + ad);
        QTest::newRow("lower-case sub-folder") << QStringList{u"b"_s} << u"tr"_s << (u"b/kitapcik"_s + ad);
        QTest::newRow("capitalised before lower-case") << QStringList{u"e"_s} << u"tr"_s << (u"e/Kitapcik"_s + ad);
        // d has no manual and is passed over. b then wins over a because it is listed earlier,
        // although a has the capitalised spelling.
        QTest::newRow("folders in their order") << QStringList{u"d"_s, u"b"_s, u"a"_s} << u"tr"_s
                                                << (u"b/kitapcik"_s + ad);
        QTest::newRow("English gets the Turkish manual") << QStringList{u"a"_s} << u"en"_s << (u"a/Kitapcik"_s + ad);
        // An empty expected value stands for "nothing found".
        QTest::newRow("a folder of that name is no manual") << QStringList{u"c"_s, u"d"_s} << u"tr"_s << QString();
        QTest::newRow("no folders") << QStringList{} << u"tr"_s << QString();
    }

    void kitapcik_yolu()
    {
        QFETCH(QStringList, tabanlar);
        QFETCH(QString, dl);
        QFETCH(QString, beklenen);

        const QTemporaryDir d;
        const QString ad = u"/RevivozOdi_Kullanim_Kitapcigi.pdf"_s;
        QVERIFY(yardim::dosya_yaz(d.filePath(u"a/Kitapcik"_s + ad), "%PDF"));
        QVERIFY(yardim::dosya_yaz(d.filePath(u"b/kitapcik"_s + ad), "%PDF"));
        // Creates a directory with the manual's file name, so a search that only asks whether the
        // path exists would wrongly accept it.
        QVERIFY(QDir().mkpath(d.filePath(u"c/Kitapcik"_s + ad)));
        QVERIFY(QDir().mkpath(d.filePath(u"d/Kitapcik"_s)));
        QVERIFY(yardim::dosya_yaz(d.filePath(u"e/Kitapcik"_s + ad), "%PDF"));
        QVERIFY(yardim::dosya_yaz(d.filePath(u"e/kitapcik"_s + ad), "%PDF"));

        QStringList tam;
        // The rows hold relative names because the temporary folder does not exist yet when the
        // table is filled.
        for (const QString& t : tabanlar)
            tam.append(d.filePath(t));
        const std::optional<QString> yol = destek::kitapcik_yolu(dl, tam);
        // No result and an empty expected value both become an empty string here. A path that is
        // found must use the platform's own separators.
        QCOMPARE(yol.value_or(QString()), beklenen.isEmpty() ? QString() : QDir::toNativeSeparators(d.filePath(beklenen)));
    }

    void kitapcik_program_klasorlerinde()
    {
        const QTemporaryDir d;
        const QString ad = u"/RevivozOdi_Kullanim_Kitapcigi.pdf"_s;
        baslat::klasor_ayarla(d.filePath(u"program/bin"_s));
        // No manual has been written yet, so a hit here would mean that the search reaches beyond
        // the temporary folder.
        QVERIFY(!destek::kitapcik_yolu(u"tr"_s));

        // The program folder is program/bin, so this manual lies beside it, under its parent.
        QVERIFY(yardim::dosya_yaz(d.filePath(u"program/kitapcik"_s + ad), "%PDF"));
        QCOMPARE(destek::kitapcik_yolu(u"tr"_s).value_or(QString()),
                 QDir::toNativeSeparators(d.filePath(u"program/kitapcik"_s + ad)));
        // The program folder comes before its parent.
        QVERIFY(yardim::dosya_yaz(d.filePath(u"program/bin/Kitapcik"_s + ad), "%PDF"));
        QCOMPARE(destek::kitapcik_yolu(u"en"_s).value_or(QString()),
                 QDir::toNativeSeparators(d.filePath(u"program/bin/Kitapcik"_s + ad)));
        // The temporary folder is deleted on return, so its path must not stay set.
        baslat::klasor_ayarla(QString());
    }
};

// Creates only a QCoreApplication, so the tests of this class cannot use widgets.
QTEST_GUILESS_MAIN(DestekBaglanti)
#include "tst_destek_baglanti.moc"
