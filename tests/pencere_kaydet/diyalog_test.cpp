// A modal dialog up that asks for a page while its tab is being closed. Under the page's
// open dialog, the tab command or the end of an awaited save removes the tab inside the
// dialog's own event loop, and the dialog's answer comes afterwards. Under the question
// about closing it, the end of its save waits for the answer, which then decides. The save
// dialog and the warning box of a save are left out: they run inside the engine's own
// task, and no page is heard from until they return. Real engine, stand-in page, real
// clicks; the test run also builds this test with AddressSanitizer.
#include "pencere_yardim.h"

#include "pencere/ana_pencere.h"
#include "pencere/kayit.h"
#include "pencere/sayfa.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

using pencere::Sayfa;
using yardim::Yanitlayici;

namespace {

// A file input over the whole page; a click on it opens the open dialog and, 1.5 s
// later, runs `sonra` in the page while the dialog is still up.
bool tam_sayfa_girdisi(Sayfa* s, const QString& sonra)
{
    return yardim::js(s, QStringLiteral(R"JS(
(function () {
  const g = document.createElement('input');
  g.type = 'file';
  g.style.cssText = 'position:fixed;left:0;top:0;width:100vw;height:100vh;margin:0;opacity:0;z-index:2147483647';
  g.addEventListener('click', function () { setTimeout(function () { %1; }, 1500); });
  document.body.appendChild(g);
  return true;
})()
)JS")
                                .arg(sonra))
        .toBool();
}

// Runs `sonra` in the page 1.5 s from now.
void sonra(Sayfa* s, const QString& betik)
{
    yardim::js(s, QStringLiteral("setTimeout(function () { %1; }, 1500); 0").arg(betik));
}

const QString KAPAT = QStringLiteral("console.info('VMCAM:sekme:kapat:0')");
const QString KAYDET = QStringLiteral("__vmcamTest.kaydet(false)");

// A real click in the middle of the tab's view, as the user makes it.
void tikla(QWebEngineView* g)
{
    QWidget* hedef = g->focusProxy();
    QVERIFY(hedef);
    QTest::mouseClick(hedef, Qt::LeftButton, {}, hedef->rect().center());
}

} // namespace

class DiyalogTesti : public QObject {
    Q_OBJECT
public:
    static void initMain() { yardim::sema_hazirla(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void acmaDiyalogu_data();
    void acmaDiyalogu();
    void soruKutusu_data();
    void soruKutusu();

private:
    yardim::Duzen d;
    QTemporaryDir kok;

    // What the answer of one dialog saw before it answered.
    struct Gecen {
        bool goruldu = false;
        bool gorunum_gitti = false;
        bool sayfa_kaldi = false;
    };
    // Queues an answer that waits, inside the dialog's loop, until the tab's view has been
    // deleted, and only then answers with `y`.
    void gidince_yanitla(Gecen& gecen, QPointer<QWebEngineView> g, QPointer<Sayfa> s, Yanitlayici::Yanit y)
    {
        d.yanit->ekle([&gecen, g, s, y](QWidget* w) {
            gecen.goruldu = true;
            QPointer<QWidget> diyalog = w;
            gecen.gorunum_gitti = yardim::bekle([&] { return !g; }, 60000);
            gecen.sayfa_kaldi = !s.isNull();
            if (diyalog)
                y(diyalog);
        });
    }
    // Names the project of tab 0, gives it a known path and makes it wait for its save:
    // the page takes the host's save request without saving.
    QString bekleyen_kayit(Sayfa* s)
    {
        yardim::js(s, QStringLiteral("__vmcamTest.ad('Bekleyen')"));
        if (!yardim::bekle([&] { return s->kirli(); }))
            return {};
        const QString hedef = yardim::islev_klasoru(kok.path()) + QStringLiteral("/Bekleyen.json");
        d.w->_proje_yolu.insert(yardim::proje_id(s), hedef);
        yardim::js(s, QStringLiteral("window.__vmcamKaydet = function () {}"));
        d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
        d.w->sekme_kapat(d.g(0));
        return s->kapat_bekliyor ? hedef : QString();
    }
    // The window goes on after the tab has gone: one fresh tab that loads and takes commands.
    void devam_ediyor()
    {
        QCOMPARE(d.w->sekmeler->count(), 1);
        QVERIFY(yardim::hazirla(d.s(0)));
        yardim::js(d.s(0), QStringLiteral("console.info('VMCAM:sekme:arti')"));
        QTRY_COMPARE(d.w->sekmeler->count(), 2);
    }
};

void DiyalogTesti::initTestCase()
{
    yardim::uygulama_hazirla();
    QVERIFY(kok.isValid());
    QVERIFY(yardim::dosya_yaz(kok.filePath(QStringLiteral("secilecek/parca.step")), "x"));
}

void DiyalogTesti::init()
{
    QVERIFY(d.kur());
    QVERIFY(yardim::guncellemeyi_durdur(d.w.get()));
}

void DiyalogTesti::cleanup()
{
    if (d.yanit)
        QVERIFY2(d.yanit->beklenmeyen.isEmpty(), qPrintable(d.yanit->beklenmeyen_ozeti()));
    d.birak();
}

void DiyalogTesti::acmaDiyalogu_data()
{
    QTest::addColumn<bool>("kayitla");  // removed by the end of its awaited save, else by the tab command
    QTest::addColumn<bool>("sec");      // a file is picked, else Escape

    QTest::newRow("tab command, Escape") << false << false;
    QTest::newRow("tab command, file picked") << false << true;
    QTest::newRow("awaited save, Escape") << true << false;
    QTest::newRow("awaited save, file picked") << true << true;
}

// The open dialog of a tab whose tab goes while the dialog is up: the page stays until the
// dialog has returned and is deleted then, the answer is dropped, and the program goes on.
void DiyalogTesti::acmaDiyalogu()
{
    QFETCH(bool, kayitla);
    QFETCH(bool, sec);
    QPointer<Sayfa> s = d.s(0);
    QPointer<QWebEngineView> g = d.g(0);
    QString hedef;
    if (kayitla) {
        hedef = bekleyen_kayit(s);
        QVERIFY(!hedef.isEmpty());
    }
    QVERIFY(tam_sayfa_girdisi(s, kayitla ? KAYDET : KAPAT));

    Gecen gecen;
    gidince_yanitla(gecen, g, s,
                    sec ? Yanitlayici::dosya(kok.filePath(QStringLiteral("secilecek/parca.step")))
                        : Yanitlayici::tus(Qt::Key_Escape));
    tikla(g);
    QTRY_VERIFY_WITH_TIMEOUT(gecen.goruldu, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(d.yanit->bos(), 90000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 30000);

    QVERIFY(gecen.gorunum_gitti);
    QCOMPARE(d.yanit->gorulen.last().baslik, QString::fromUtf8("Aç"));
    // Not freed under its own dialog; gone once the dialog has returned.
    QVERIFY(gecen.sayfa_kaldi);
    QTRY_VERIFY(s.isNull());
    // The answer is dropped: no folder remembered from it.
    QVERIFY(!QSettings().contains(QStringLiteral("klasor/ac")));
    if (kayitla)
        QVERIFY(yardim::oku(hedef).contains("Bekleyen"));
    devam_ediyor();
}

void DiyalogTesti::soruKutusu_data()
{
    QTest::addColumn<bool>("program");  // the program's close asks, else the tab's close
    QTest::addColumn<QString>("dugme");

    QTest::newRow("tab close, Save") << false << "Kaydet";
    QTest::newRow("tab close, Discard") << false << "Kaydetme";
    QTest::newRow("program close, Save") << true << "Kaydet";
    QTest::newRow("program close, Discard") << true << "Kaydetme";
}

// A tab that waits for its save is asked about again, and the save completes while the
// question is up: the tab and its page stay under the question, and the answer decides
// what becomes of them once the save's end has been taken in.
void DiyalogTesti::soruKutusu()
{
    QFETCH(bool, program);
    QFETCH(QString, dugme);
    QPointer<Sayfa> s = d.s(0);
    QPointer<QWebEngineView> g = d.g(0);
    const QString hedef = bekleyen_kayit(s);
    QVERIFY(!hedef.isEmpty());

    // The answer waits until the engine has written the whole save, and a little more for
    // whatever that would set off.
    bool goruldu = false;
    bool sekme_kaldi = false;
    d.yanit->ekle([&, g](QWidget* w) {
        goruldu = true;
        QPointer<QWidget> soru = w;
        const QString gecici = pencere::gecici_ad(hedef);
        yardim::bekle([&] { return yardim::oku(QFileInfo(hedef).dir().filePath(gecici)).contains("Bekleyen"); }, 60000);
        QTest::qWait(500);
        sekme_kaldi = g && s && d.w->sekmeler->indexOf(g) >= 0;
        if (soru)
            Yanitlayici::dugme(dugme)(soru);
    });
    sonra(s, KAYDET);
    const bool kaydet = dugme == u"Kaydet";
    if (program)
        QVERIFY(d.w->close() != kaydet);
    else
        d.w->sekme_kapat(g);
    QTRY_VERIFY_WITH_TIMEOUT(d.yanit->bos(), 90000);

    QVERIFY(goruldu);
    QCOMPARE(d.yanit->gorulen.last().tur, QStringLiteral("soru"));
    QVERIFY2(sekme_kaldi, "the tab went under the question about it");
    QTRY_VERIFY_WITH_TIMEOUT(yardim::oku(hedef).contains("Bekleyen"), 30000);
    // Save: the close waits for a save asked for after this answer, which the page never
    // makes. Discard: the tab goes, and on the program's close so does the program.
    if (kaydet) {
        QTest::qWait(500);
        QVERIFY(s && g);
        QVERIFY(s->kapat_bekliyor);
        QCOMPARE(d.w->_kapanis, program);
        QVERIFY(d.w->isVisible());
        return;
    }
    if (!program)
        QTRY_VERIFY(s.isNull());
    QCOMPARE(d.w->isVisible(), !program);
    d.w->show();
    devam_ediyor();
}

QTEST_MAIN(DiyalogTesti)
#include "diyalog_test.moc"
