// The error and support dialog: how it looks in both languages, what each button
// opens, and the box without a report.
#include "arayuz/dil.h"
#include "destek.h"
#include "url_yakalayici.h"
#include "yanitlayici.h"
#include "yardim.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using yardim::Yanitlayici;

namespace {

// What the box hands to the desktop: the mail draft and the report folder.
const QStringList ACILAN_SEMALAR{u"mailto"_s, u"file"_s};

// The fixed first part of the informative text. gorunum() expects the line with the report folder
// behind it, and pencere_yok() compares only this beginning.
const QString BILGI_TR = u"Hata raporu ve ekran görüntüsü hazırlandı. Destek'e gönder bir e-posta taslağı açar. "
                         u"Rapor dosyalarını ekleyip gönderin."_s;
const QString BILGI_EN = u"The error report and screenshot are ready. Send to support opens an email draft. "
                         u"Attach the report files before sending."_s;

} // namespace

// Test data columns keep their values in a QVariant, for which the icon type is declared here. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QMessageBox::Icon)

class DestekPencere : public QObject {
    Q_OBJECT

    std::unique_ptr<Yanitlayici> yanit;

    // Writes the language preference straight to the settings, so a test has to call it before it
    // opens the box.
    void dil(const QString& d) { QSettings().setValue(QLatin1String(arayuz::dil::PREFERENCE), d); }

private slots:
    void initTestCase()
    {
        yardim::adlari_ver();
        // A home folder of three characters or fewer is not shortened, so the "~/" in the expected
        // texts needs a longer one.
        QVERIFY(QDir::homePath().size() > 3);
    }

    // A new answerer for each row starts with an empty list of boxes seen. That is why the tests
    // can demand exactly one entry.
    void init() { yanit = std::make_unique<Yanitlayici>(); }

    void cleanup()
    {
        QVERIFY2(yanit->beklenmeyen.isEmpty(), qPrintable(yanit->beklenmeyen_ozeti()));
        yanit.reset();
        // eylemler() and the tests after it look for Turkish button texts, so the language set by
        // an English row must not remain.
        dil(u"tr"_s);
        // rapor_yazilamaz() leaves a plain file at this path, which removeRecursively() would not
        // delete. When the path is a folder, this call fails without effect and the next line does
        // the work.
        QFile::remove(destek::KLASOR());
        QDir(destek::KLASOR()).removeRecursively();
    }

    void gorunum_data()
    {
        QTest::addColumn<bool>("elle");
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QMessageBox::Icon>("ikon");
        QTest::addColumn<QString>("baslik");
        QTest::addColumn<QString>("yazi");
        QTest::addColumn<QString>("bilgi");
        QTest::addColumn<QStringList>("dugmeler");

        // The text contains the real home folder, so one row can check that the details show it in
        // full while the summary shortens it.
        const QString hata = u"Konum: Deneme\nstd::runtime_error: okunamadı: "_s + QDir::homePath() + u"/a.nc\n"_s;
        // The order matters: gorunum() checks the roles by position and answers the box with the
        // last button.
        const QStringList tr{u"Destek'e gönder"_s, u"Klasörü aç"_s, u"Kapat"_s};
        const QStringList en{u"Send to support"_s, u"Open folder"_s, u"Close"_s};
        // The expected text stops after the report label, because the folder's name is known only
        // once the report has been made.
        QTest::newRow("failure, Turkish")
            << false << u"tr"_s << hata << QMessageBox::Critical << u"RevivozOdi — hata"_s
            << u"Beklenmeyen bir hata oldu. Çalışmanızı kaydetmeniz önerilir."_s << (BILGI_TR + u"\n\nRapor: "_s)
            << tr;
        QTest::newRow("failure, English")
            << false << u"en"_s << hata << QMessageBox::Critical << u"RevivozOdi — error"_s
            << u"An unexpected error occurred. Save your work if possible."_s << (BILGI_EN + u"\n\nReport: "_s) << en;
        QTest::newRow("support, Turkish") << true << u"tr"_s << QString() << QMessageBox::Information
                                          << u"RevivozOdi — destek"_s << u"Destek için rapor hazırlandı."_s
                                          << (BILGI_TR + u"\n\nRapor: "_s) << tr;
        QTest::newRow("support, English") << true << u"en"_s << QString() << QMessageBox::Information
                                          << u"RevivozOdi — support"_s << u"The support report is ready."_s
                                          << (BILGI_EN + u"\n\nReport: "_s) << en;
    }

    void gorunum()
    {
        QFETCH(bool, elle);
        QFETCH(QString, dil);
        QFETCH(QString, metin);
        QFETCH(QMessageBox::Icon, ikon);
        QFETCH(QString, baslik);
        QFETCH(QString, yazi);
        QFETCH(QString, bilgi);
        QFETCH(QStringList, dugmeler);
        // The fetched variable hides the method of the same name, hence the explicit this.
        this->dil(dil);

        QWidget ana;
        ana.resize(320, 200);
        // A child, not the window itself, is passed as the parent. The test can then tell the two
        // apart: the box must belong to the child, while the screenshot must have the size of the
        // whole window.
        auto* ic = new QWidget(&ana);
        UrlYakalayici urller(ACILAN_SEMALAR);
        // The answer is queued first, since the call below opens the box and does not return until
        // it is closed.
        yanit->ekle(Yanitlayici::dugme(dugmeler.last()));
        const std::optional<destek::Rapor> r = destek::hata_penceresi(ic, metin, QString(), elle);

        QVERIFY(r);
        QCOMPARE(yanit->gorulen.size(), 1);
        const yardim::Gorulen& g = yanit->gorulen[0];
        QCOMPARE(g.ikon, ikon);
        QCOMPARE(g.baslik, baslik);
        QCOMPARE(g.metin, yazi);
        QCOMPARE(g.bilgi, bilgi + destek::_gizle(r->klasor));
        QVERIFY(g.bilgi.endsWith(u"~/RevivozOdi_hata_raporlari/"_s + QFileInfo(r->klasor).fileName()));
        // The details keep the full path.
        QCOMPARE(g.ayrinti, metin);
        // Close has the reject role, which lets Escape and the title bar button end the box in the
        // same way.
        QCOMPARE(g.rol(dugmeler[0]), QMessageBox::AcceptRole);
        QCOMPARE(g.rol(dugmeler[1]), QMessageBox::ActionRole);
        QCOMPARE(g.rol(dugmeler[2]), QMessageBox::RejectRole);
        // An empty detailed text leaves the box without a details button.
        QCOMPARE(g.dugmeler.size(), metin.isEmpty() ? 3 : 4);
        QCOMPARE(g.ust, ic);
        // Closing the box must open neither the mail draft nor the folder.
        QVERIFY(urller.acilanlar.isEmpty());

        // The screenshot is of the window that holds the parent.
        QVERIFY(r->resim_yolu);
        // The picture is measured in device pixels: at a ratio of 2, a window of 320 by 200 gives
        // 640 by 400.
        QCOMPARE(QImage(*r->resim_yolu).size(), ana.size() * ana.devicePixelRatio());
        // Splitting at the line feed leaves the carriage return on each line, so the language
        // check below expects it at the end.
        const QList<QByteArray> satirlar = yardim::oku(r->metin_yolu).split('\n');
        // Guards the access to the fourth line.
        QVERIFY(satirlar.size() > 4);
        // Whatever the interface language.
        QVERIFY(satirlar[3].endsWith("  \xc2\xb7  dil: tr\r"));
        // The summary is the last line that is not blank, with the home folder shortened. Without
        // a text it is the word "hata".
        QCOMPARE(r->ozet, metin.isEmpty() ? u"hata"_s : u"std::runtime_error: okunamadı: ~/a.nc"_s);
    }

    void eylemler_data()
    {
        QTest::addColumn<QString>("dugme");
        QTest::addColumn<bool>("elle");
        QTest::addColumn<QString>("destek");
        QTest::addColumn<bool>("eposta");
        QTest::addColumn<bool>("klasor");

        // The last two columns say which addresses must be opened. When both are, the mail draft
        // comes first.
        QTest::newRow("send: mail, then folder") << u"Destek'e gönder"_s << false << QString() << true << true;
        QTest::newRow("send to a given address") << u"Destek'e gönder"_s << false << u"yardim@ornek.example"_s
                                                 << true << true;
        QTest::newRow("support request, send") << u"Destek'e gönder"_s << true << QString() << true << true;
        QTest::newRow("open folder") << u"Klasörü aç"_s << false << QString() << false << true;
        QTest::newRow("close") << u"Kapat"_s << false << QString() << false << false;
        QTest::newRow("escape") << u"escape"_s << false << QString() << false << false;
        QTest::newRow("close button") << u"carpi"_s << true << QString() << false << false;
    }

    void eylemler()
    {
        QFETCH(QString, dugme);
        QFETCH(bool, elle);
        QFETCH(QString, destek);
        QFETCH(bool, eposta);
        QFETCH(bool, klasor);

        UrlYakalayici urller(ACILAN_SEMALAR);
        // "escape" and "carpi" are markers for closing the box without a button. Other values are
        // taken as a button's text.
        yanit->ekle(dugme == u"escape"_s  ? Yanitlayici::tus(Qt::Key_Escape)
                    : dugme == u"carpi"_s ? Yanitlayici::kapat()
                                          : Yanitlayici::dugme(dugme));
        const auto r = destek::hata_penceresi(nullptr, elle ? QString() : u"std::logic_error: x\n"_s, destek, elle);
        QCOMPARE(yanit->gorulen.size(), 1);
        QVERIFY(r);

        // The whole list is compared, so an extra address, a missing one or the wrong order fails
        // the row.
        QList<QUrl> beklenen;
        if (eposta)
            beklenen.append(QUrl(destek::eposta_baglantisi(*r, destek)));
        if (klasor)
            beklenen.append(QUrl::fromLocalFile(r->klasor));
        QCOMPARE(urller.acilanlar, beklenen);
        if (eposta) {
            // QUrl may change how a link is written. Reading it back fully encoded shows that the
            // desktop gets the same text that eposta_baglantisi() returned.
            const QString link = urller.acilanlar.front().toString(QUrl::FullyEncoded);
            QCOMPARE(link, destek::eposta_baglantisi(*r, destek));
            QVERIFY(link.startsWith(u"mailto:"_s + destek::eposta_adresi(destek) + u"?subject="_s));
            // A support request has no error text, so its subject ends in "hata". Otherwise the
            // subject takes the line "std::logic_error: x" without its line break.
            QVERIFY(link.contains(elle ? u"%20hata%20raporu%3A%20hata&body="_s
                                       : u"%20hata%20raporu%3A%20std%3A%3Alogic_error%3A%20x&body="_s));
        }
    }

    void rapor_yazilamaz_data()
    {
        QTest::addColumn<QString>("cevap");
        QTest::newRow("Kapat") << u"Kapat"_s;
        QTest::newRow("escape") << u"escape"_s;
    }

    void rapor_yazilamaz()
    {
        QFETCH(QString, cevap);
        QDir(destek::KLASOR()).removeRecursively();
        // A plain file where the report folder should be makes it impossible to create a report.
        // An existing folder has to be removed first, or the file could not be written.
        QVERIFY(yardim::dosya_yaz(destek::KLASOR(), {}));

        QWidget ana;
        UrlYakalayici urller(ACILAN_SEMALAR);
        yanit->ekle(cevap == u"escape"_s ? Yanitlayici::tus(Qt::Key_Escape) : Yanitlayici::dugme(cevap));
        const auto r = destek::hata_penceresi(&ana, u"std::runtime_error: x\n"_s);

        // The failure to write comes back as an empty result, yet the user still sees the error in
        // a box.
        QVERIFY(!r);
        QCOMPARE(yanit->gorulen.size(), 1);
        const yardim::Gorulen& g = yanit->gorulen[0];
        QCOMPARE(g.ikon, QMessageBox::Critical);
        QCOMPARE(g.metin, u"Beklenmeyen bir hata oldu. Çalışmanızı kaydetmeniz önerilir."_s);
        QCOMPARE(g.bilgi, QString());
        QCOMPARE(g.ayrinti, u"std::runtime_error: x\n"_s);
        QCOMPARE(g.rol(u"Kapat"_s), QMessageBox::RejectRole);
        // Without a report there is nothing to send or to open, so both buttons must be absent.
        QVERIFY(!g.rol(u"Destek'e gönder"_s));
        QVERIFY(!g.rol(u"Klasörü aç"_s));
        // Kapat and the details button only.
        QCOMPARE(g.dugmeler.size(), 2);
        QVERIFY(urller.acilanlar.isEmpty());
        // The obstacle must still be a file: the attempt may not replace it with a folder.
        QVERIFY(QFileInfo(destek::KLASOR()).isFile());
    }

    // The text has 500 + 1 + 1499 = 2000 characters but 2001 UTF-16 units. Keeping the last 1500
    // characters leaves the emoji and 1499 times "b", which is 1501 units. A cut by units would
    // start in the middle of the surrogate pair.
    void ayrinti_son_1500_karakter()
    {
        // 2000 characters; the cut falls just before a character outside the BMP.
        const QString metin = QString(500, u'a') + u"\U0001F600"_s + QString(1499, u'b');
        yanit->ekle(Yanitlayici::dugme(u"Kapat"_s));
        QVERIFY(destek::hata_penceresi(nullptr, metin));
        QCOMPARE(yanit->gorulen.size(), 1);
        QCOMPARE(yanit->gorulen[0].ayrinti, u"\U0001F600"_s + QString(1499, u'b'));
    }

    void pencere_yok()
    {
        yanit->ekle(Yanitlayici::dugme(u"Kapat"_s));
        const auto r = destek::hata_penceresi(nullptr, u"std::runtime_error: x\n"_s);
        QVERIFY(r);
        // With no parent there is no window to capture, so the path stays empty and no picture
        // file may be left in the folder.
        QVERIFY(!r->resim_yolu);
        QVERIFY(!QFile::exists(r->klasor + u"/ekran.png"_s));
        QCOMPARE(yanit->gorulen.size(), 1);
        QVERIFY(!yanit->gorulen[0].ust);
        // The text still names the screenshot.
        QVERIFY(yanit->gorulen[0].bilgi.startsWith(BILGI_TR));
    }
};

QTEST_MAIN(DestekPencere)
#include "tst_destek_pencere.moc"
