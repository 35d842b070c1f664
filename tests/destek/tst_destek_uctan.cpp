// End to end in the real main window: a failure in a handler goes through the hook to a
// log record, a report with a screenshot and the error dialog, and the program goes on;
// the page's support button opens the support dialog.
#include "destek.h"
#include "pencere_yardim.h"
#include "url_yakalayici.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <QSettings>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using yardim::Yanitlayici;

namespace {

// What the box hands to the desktop: the mail draft and the report folder.
const QStringList ACILAN_SEMALAR{u"mailto"_s, u"file"_s};

QStringList rapor_klasorleri()
{
    return QDir(destek::KLASOR()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Distinct colours on a coarse grid: a real picture of the window has many, a blank one
// a single colour.
int renk_sayisi(const QImage& resim)
{
    QSet<QRgb> renkler;
    for (int y = 0; y < resim.height(); y += 7)
        for (int x = 0; x < resim.width(); x += 7)
            renkler.insert(resim.pixel(x, y));
    return int(renkler.size());
}

} // namespace

class DestekUctan : public QObject {
    Q_OBJECT

    std::unique_ptr<pencere::AnaPencere> w;
    std::unique_ptr<Yanitlayici> yanit;

private slots:
    void initTestCase()
    {
        yardim::kaynak_klasoru_ayarla();
        QVERIFY(baslat::gunluk_ac(destek::HATA_KAYDI()));
        QSettings().clear();
    }

    void init()
    {
        QDir(destek::KLASOR()).removeRecursively();
        w = std::make_unique<pencere::AnaPencere>();
        // The update checker goes before it can run: a test sees only the dialogs it causes.
        QVERIFY(yardim::guncellemeyi_durdur(w.get()));
        yanit = std::make_unique<Yanitlayici>();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_VERIFY_WITH_TIMEOUT(w->sayfa(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            yardim::js(w->sayfa(), u"document.readyState == 'complete' && !!document.getElementById('destek')"_s).toBool(),
            30000);
        // Drawn, not only loaded: a report's screenshot is told from a blank one by colour.
        QTRY_VERIFY_WITH_TIMEOUT(renk_sayisi(w->grab().toImage()) > 8, 20000);
    }

    void cleanup()
    {
        if (yanit)
            QVERIFY2(yanit->beklenmeyen.isEmpty(), qPrintable(yanit->beklenmeyen_ozeti()));
        yanit.reset();
        w.reset();
    }

    void handler_hatasi()
    {
        UrlYakalayici urller(ACILAN_SEMALAR);
        yanit->ekle(Yanitlayici::dugme(u"Kapat"_s));
        QTimer::singleShot(0, w.get(), [] {
            baslat::koru("Deneme::zamanlayici", [] { throw std::runtime_error("deneme hatası"); });
        });
        QTRY_VERIFY_WITH_TIMEOUT(!yanit->gorulen.isEmpty(), 20000);
        QTRY_VERIFY(!QApplication::activeModalWidget());

        QCOMPARE(yanit->gorulen.size(), 1);
        const yardim::Gorulen& g = yanit->gorulen[0];
        QCOMPARE(g.ust, w.get());
        QCOMPARE(g.ikon, QMessageBox::Critical);
        QCOMPARE(g.rol(u"Destek'e gönder"_s), QMessageBox::AcceptRole);
        QCOMPARE(g.rol(u"Klasörü aç"_s), QMessageBox::ActionRole);
        QCOMPARE(g.rol(u"Kapat"_s), QMessageBox::RejectRole);
        QCOMPARE(g.ayrinti, u"Konum: Deneme::zamanlayici\nstd::runtime_error: deneme hatası\n"_s);
        QVERIFY(urller.acilanlar.isEmpty());

        const QByteArray kayit = "ERROR Konum: Deneme::zamanlayici\r\nstd::runtime_error: deneme hatas\xc4\xb1\r\n\r\n";
        QVERIFY(yardim::oku(destek::HATA_KAYDI()).endsWith(kayit));

        const QStringList klasorler = rapor_klasorleri();
        QCOMPARE(klasorler.size(), 1);
        const QDir rapor(QDir(destek::KLASOR()).filePath(klasorler.front()));
        const QByteArray metin = yardim::oku(rapor.filePath(u"hata_raporu.txt"_s));
        QVERIFY(metin.contains("== Hata ==\r\nKonum: Deneme::zamanlayici\r\nstd::runtime_error: deneme hatas\xc4\xb1\r\n\r\n"));
        // The record is in the log before the report copies its tail.
        QVERIFY(metin.endsWith(kayit.chopped(4) + "\r\n"));

        const QImage ekran(rapor.filePath(u"ekran.png"_s));
        QCOMPARE(ekran.size(), w->size() * w->devicePixelRatio());
        QVERIFY2(renk_sayisi(ekran) > 8, "the screenshot shows no content");

        // The program goes on: the window stays, events run, the page still answers.
        QVERIFY(w->isVisible());
        bool sonraki = false;
        QTimer::singleShot(0, w.get(), [&] { sonraki = true; });
        QTRY_VERIFY(sonraki);
        QCOMPARE(yardim::js(w->sayfa(), u"1 + 1"_s).toInt(), 2);
    }

    void destek_dugmesi()
    {
        UrlYakalayici urller(ACILAN_SEMALAR);
        yanit->ekle(Yanitlayici::dugme(u"Kapat"_s));
        yardim::js(w->sayfa(), u"document.getElementById('destek').click(); true"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!yanit->gorulen.isEmpty(), 20000);
        QTRY_VERIFY(!QApplication::activeModalWidget());

        QCOMPARE(yanit->gorulen.size(), 1);
        const yardim::Gorulen& g = yanit->gorulen[0];
        QCOMPARE(g.ust, w.get());
        QCOMPARE(g.ikon, QMessageBox::Information);
        QCOMPARE(g.baslik, u"RevivozOdi — destek"_s);
        QCOMPARE(g.metin, u"Destek için rapor hazırlandı."_s);
        QCOMPARE(g.ayrinti, QString());
        // Send, open folder and close: no details button.
        QCOMPARE(g.dugmeler.size(), 3);
        QVERIFY(urller.acilanlar.isEmpty());

        const QStringList klasorler = rapor_klasorleri();
        QCOMPARE(klasorler.size(), 1);
        const QDir rapor(QDir(destek::KLASOR()).filePath(klasorler.front()));
        QVERIFY(yardim::oku(rapor.filePath(u"hata_raporu.txt"_s)).contains("== Hata ==\r\n\r\n\r\n== Son kay"));
        const QImage ekran(rapor.filePath(u"ekran.png"_s));
        QCOMPARE(ekran.size(), w->size() * w->devicePixelRatio());
        QVERIFY2(renk_sayisi(ekran) > 8, "the screenshot shows no content");
    }
};

REVIVOZODI_MOTOR_TESTI(DestekUctan)

#include "tst_destek_uctan.moc"
