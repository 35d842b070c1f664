// A tab removed while a modal dialog that its page opened is up: the tab command or the
// end of an awaited save removes it inside the dialog's own event loop, and the dialog's
// answer comes afterwards. Real engine, stand-in page, real clicks; the test run also
// builds this test with AddressSanitizer.
#include "pencere_yardim.h"

#include "pencere/ana_pencere.h"
#include "pencere/sayfa.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

using pencere::Sayfa;
using yardim::Yanitlayici;

namespace {

QString proje_id(Sayfa* s)
{
    return yardim::js(s, QStringLiteral("__vmcamTest.proje().id")).toString();
}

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

private:
    yardim::Duzen d;
    QTemporaryDir kok;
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
        // The tab waits for its save: the page takes the host's request, and saves only
        // when the click's timer runs.
        yardim::js(s, QStringLiteral("__vmcamTest.ad('Bekleyen')"));
        QVERIFY(yardim::bekle([&] { return s->kirli(); }));
        hedef = kok.filePath(QStringLiteral("%1/Bekleyen.json").arg(QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(QDir().mkpath(QFileInfo(hedef).path()));
        d.w->_proje_yolu.insert(proje_id(s), hedef);
        yardim::js(s, QStringLiteral("window.__vmcamKaydet = function () {}"));
        d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
        d.w->sekme_kapat(g);
        QVERIFY(s->kapat_bekliyor);
    }
    QVERIFY(tam_sayfa_girdisi(s, kayitla ? QStringLiteral("__vmcamTest.kaydet(false)")
                                         : QStringLiteral("console.info('VMCAM:sekme:kapat:0')")));

    bool goruldu = false;
    bool gorunum_gitti = false;
    bool sayfa_kaldi = false;
    d.yanit->ekle([&](QWidget* w) {
        goruldu = true;
        QPointer<QWidget> diyalog = w;
        // The tab goes and its deferred deletes run here, inside the dialog's loop.
        gorunum_gitti = yardim::bekle([&] { return !g; }, 60000);
        sayfa_kaldi = !s.isNull();
        if (!diyalog)
            return;
        if (sec)
            Yanitlayici::dosya(kok.filePath(QStringLiteral("secilecek/parca.step")))(diyalog);
        else
            Yanitlayici::tus(Qt::Key_Escape)(diyalog);
    });
    tikla(g);
    QTRY_VERIFY_WITH_TIMEOUT(goruldu, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(d.yanit->bos(), 90000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 30000);

    QVERIFY(gorunum_gitti);
    QCOMPARE(d.yanit->gorulen.last().baslik, QString::fromUtf8("Aç"));
    // Not freed under its own dialog; gone once the dialog has returned.
    QVERIFY(sayfa_kaldi);
    QTRY_VERIFY(s.isNull());
    // The answer is dropped: no folder remembered from it.
    QVERIFY(!QSettings().contains(QStringLiteral("klasor/ac")));
    if (kayitla)
        QVERIFY(yardim::oku(hedef).contains("Bekleyen"));

    // The program goes on: the fresh tab works and takes commands.
    QCOMPARE(d.w->sekmeler->count(), 1);
    QVERIFY(d.w->isVisible());
    QVERIFY(yardim::hazirla(d.s(0)));
    yardim::js(d.s(0), QStringLiteral("console.info('VMCAM:sekme:arti')"));
    QTRY_COMPARE(d.w->sekmeler->count(), 2);
}

QTEST_MAIN(DiyalogTesti)
#include "diyalog_test.moc"
