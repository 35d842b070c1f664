// End to end in the real main window: a failure in a handler goes through the hook to a
// log record, a report with a screenshot and the error dialog, and the program goes on;
// the page's support button opens the support dialog.
#include "baslat.h"
#include "destek.h"
#include "kutu_cevapci.h"
#include "pencere/ana_pencere.h"
#include "pencere/isleyici.h"
#include "pencere/sayfa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QSettings>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QByteArray oku(const QString& yol)
{
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QVariant betik(QWebEnginePage* sayfa, const QString& kod)
{
    auto sonuc = std::make_shared<std::optional<QVariant>>();
    sayfa->runJavaScript(kod, [sonuc](const QVariant& v) { *sonuc = v; });
    if (!QTest::qWaitFor([&] { return sonuc->has_value(); }, 20000))
        return {};
    return sonuc->value_or(QVariant());
}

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

private slots:
    void initTestCase()
    {
        QVERIFY(baslat::gunluk_ac(destek::HATA_KAYDI()));
        QSettings().clear();
    }

    void init()
    {
        QDir(destek::KLASOR()).removeRecursively();
        w = std::make_unique<pencere::AnaPencere>();
        // No test reaches the vendor's site: the update checker goes before it can run.
        const QObjectList cocuklar = w->children();
        for (QObject* c : cocuklar)
            if (QByteArray(c->metaObject()->className()).contains("Denetleyici"))
                delete c;
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_VERIFY_WITH_TIMEOUT(w->sayfa(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            betik(w->sayfa(), u"document.readyState == 'complete' && !!document.getElementById('destek')"_s).toBool(),
            30000);
    }

    void cleanup() { w.reset(); }

    void handler_hatasi()
    {
        UrlYakalayici urller;
        KutuCevapci cevapci(KutuCevapci::dugme(u"Kapat"_s));
        QTimer::singleShot(0, w.get(), [] {
            baslat::koru("Deneme::zamanlayici", [] { throw std::runtime_error("deneme hatası"); });
        });
        QTRY_VERIFY_WITH_TIMEOUT(cevapci.gorunum, 20000);
        QTRY_VERIFY(!QApplication::activeModalWidget());

        const KutuGorunumu& g = *cevapci.gorunum;
        QCOMPARE(g.ust.data(), w.get());
        QCOMPARE(g.ikon, QMessageBox::Critical);
        QCOMPARE(g.rol(u"Destek'e gönder"_s), QMessageBox::AcceptRole);
        QCOMPARE(g.rol(u"Klasörü aç"_s), QMessageBox::ActionRole);
        QCOMPARE(g.rol(u"Kapat"_s), QMessageBox::RejectRole);
        QCOMPARE(g.ayrinti, u"Konum: Deneme::zamanlayici\nstd::runtime_error: deneme hatası\n"_s);
        QVERIFY(urller.acilanlar.isEmpty());

        const QByteArray kayit = "ERROR Konum: Deneme::zamanlayici\r\nstd::runtime_error: deneme hatas\xc4\xb1\r\n\r\n";
        QVERIFY(oku(destek::HATA_KAYDI()).endsWith(kayit));

        const QStringList klasorler = rapor_klasorleri();
        QCOMPARE(klasorler.size(), 1);
        const QDir rapor(QDir(destek::KLASOR()).filePath(klasorler.front()));
        const QByteArray metin = oku(rapor.filePath(u"hata_raporu.txt"_s));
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
        QCOMPARE(betik(w->sayfa(), u"1 + 1"_s).toInt(), 2);
    }

    void destek_dugmesi()
    {
        UrlYakalayici urller;
        KutuCevapci cevapci(KutuCevapci::dugme(u"Kapat"_s));
        betik(w->sayfa(), u"document.getElementById('destek').click(); true"_s);
        QTRY_VERIFY_WITH_TIMEOUT(cevapci.gorunum, 20000);
        QTRY_VERIFY(!QApplication::activeModalWidget());

        const KutuGorunumu& g = *cevapci.gorunum;
        QCOMPARE(g.ust.data(), w.get());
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
        QVERIFY(oku(rapor.filePath(u"hata_raporu.txt"_s)).contains("== Hata ==\r\n\r\n\r\n== Son kay"));
        const QImage ekran(rapor.filePath(u"ekran.png"_s));
        QCOMPARE(ekran.size(), w->size() * w->devicePixelRatio());
        QVERIFY2(renk_sayisi(ekran) > 8, "the screenshot shows no content");
    }
};

int main(int argc, char** argv)
{
    // As the program starts: the scheme before the application object, the program's
    // names for the settings store, and the stand-in page from the source tree.
    pencere::sema_kaydet();
    QApplication uygulama(argc, argv);
    QCoreApplication::setApplicationName(u"RevivozOdi"_s);
    QCoreApplication::setOrganizationName(u"Velmora"_s);
    baslat::klasor_ayarla(QFileInfo(QStringLiteral(TEST_WEB_KLASORU)).absolutePath());
    DestekUctan test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_destek_uctan.moc"
