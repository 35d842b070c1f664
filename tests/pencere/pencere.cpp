// The real main window on the real engine: its set-up, the tab addresses, tab texts and
// the tab list that the pages receive, cycling and removal, and the window state.
#include "pencere_yardim.h"

#include "arayuz/dil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

using pencere::AnaPencere;
using pencere::Sayfa;
using yardim::IzlenenPencere;

// Drives the main window and checks it from two sides: the state its widgets hold, and the calls
// its pages received. The fixture page pushes each host-to-page call into window.__kayit, so a
// test usually waits for loading, empties that record, acts, and reads the record back as JSON.
// init builds a window for each test, or hands the same one on to the next row for the functions
// named in PAYLASILAN. main has to set up the screen and the scheme before the application object
// exists, because the expected geometry and the page addresses depend on them. The metatype lets
// address items serve as a column in the test tables.
Q_DECLARE_METATYPE(pencere::SorguOgeleri)

namespace {

// The page records every host-to-page call it receives, with its arguments as values.
const QByteArray SAYFA = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Deneme</title><script>\n"
                         "window.__kayit = [];\n"
                         "window.__vmcamSekmeler = function (liste, etkin) { __kayit.push(['sekmeler', liste, etkin]); };\n"
                         "window.__vmcamEtkin = function () { __kayit.push(['etkin']); };\n"
                         "window.__vmcamPencere = function (d) { __kayit.push(['pencere', d]); };\n"
                         "</script></head><body>deneme</body></html>";

// The same page before it has a title of its own.
const QByteArray BASLIKSIZ_SAYFA = QByteArray(SAYFA).replace("<title>Deneme</title>", "");

// The screen the test runs on (see main): the window's normal geometry follows from it.
const QRect EKRAN(100, 20, 1921, 1040);

// Expected window titles are built as the tab text plus this, so it has to match to the letter
// what the window appends, the number included.
const QString SON_EK = QString::fromUtf8(" — RevivozOdi 1.0.4");

// Builds the tab list as the page sees it after parsing. Comparing JSON values instead of script
// text means that key order and escapes make no difference here.
QJsonArray liste_json(const QList<std::pair<QString, QString>>& sekmeler)
{
    QJsonArray liste;
    for (const auto& [ad, ipucu] : sekmeler)
        liste.append(QJsonObject{{QStringLiteral("ad"), ad}, {QStringLiteral("ipucu"), ipucu}});
    return liste;
}

// Has the shape that the fixture's function pushes: one tab "Deneme" with the same tooltip and
// index 0 gives ["sekmeler", [{"ad": "Deneme", "ipucu": "Deneme"}], 0].
QJsonArray sekmeler_cagrisi(const QList<std::pair<QString, QString>>& sekmeler, int etkin)
{
    return QJsonArray{QStringLiteral("sekmeler"), liste_json(sekmeler), etkin};
}

// The page receives the state as an object, so the expected entry is ["pencere", {"buyuk": true}]
// or the same with false.
QJsonArray pencere_cagrisi(bool buyuk)
{
    return QJsonArray{QStringLiteral("pencere"), QJsonObject{{QStringLiteral("buyuk"), buyuk}}};
}

} // namespace

// The slots share one window member and one load counter. A slot that replaces the window itself
// must also stop the new window's update checker and call izle on its first page, as init does.
class PencereMotor : public QObject {
    Q_OBJECT

    QTemporaryDir kok;
    // Declared after the temporary folder and so destroyed before it: a window kept for shared
    // rows goes while the folder that its pages come from still exists.
    std::unique_ptr<AnaPencere> w;
    // Finished loads of each watched page. The keys are bare pointers, so init empties the table
    // together with the window they belong to.
    QHash<QWebEnginePage*, int> yuklenme;
    // Name of the test function whose rows share the present window, empty when the window serves
    // one test only. init sets it; cleanup reads it to decide whether the window stays.
    QByteArray paylasan;
    // These names are compared with QTest::currentTestFunction(), so they must equal the slot
    // names. A function listed here has to cope with whatever tabs, titles and window state its
    // previous row left.
    const QList<QByteArray> PAYLASILAN = {"baslik", "baslik_motordan", "kaydir", "sistem_istekleri"};

    void izle(Sayfa* s)
    {
        // The entry is reset to 0 before connecting, so a new page that happens to get the address
        // of a deleted one does not inherit its count.
        yuklenme.insert(s, 0);
        // The signal's success flag is ignored, so a failed load raises the count too. The title
        // check in hazir is what shows that the fixture really arrived.
        connect(s, &QWebEnginePage::loadFinished, this, [this, s] { ++yuklenme[s]; });
    }

    Sayfa* sekme_ac(const QString& eylem = {}, const pencere::SorguOgeleri& ek = {}, bool ilk = false,
                    const std::optional<QString>& son_acilan = std::nullopt)
    {
        // Watching starts as soon as the tab is returned, before the test lets the event loop run
        // again, so a load that finishes later is counted.
        Sayfa* s = w->yeni_sekme(eylem, ek, ilk, son_acilan);
        izle(s);
        return s;
    }

    bool yuklu(Sayfa* s)
    {
        // True at once for a page that has loaded before, because the count never goes down.
        // Waiting for a reload therefore needs a signal spy set up just before it.
        return yardim::bekle([&] { return yuklenme.value(s) > 0; }, 20000);
    }

    // Loaded, and its title has reached the tab.
    bool hazir(Sayfa* s)
    {
        return yardim::bekle(
            [&] {
                // Looked up again at each step, since the tab's index can change. A page without a
                // tab gives -1, which is tested before tabText is asked, and the wait then ends in
                // a timeout. So does a page whose title is not "Deneme".
                const int i = int(w->sayfalar().indexOf(s));
                return yuklenme.value(s) > 0 && i >= 0 && w->sekmeler->tabText(i) == u"Deneme";
            },
            20000);
    }

    bool hepsi_hazir()
    {
        // Waits for the pages one after another, each with its own 20 seconds, and gives up at the
        // first that does not get ready.
        for (Sayfa* s : w->sayfalar()) {
            if (!hazir(s))
                return false;
        }
        return true;
    }

    QJsonArray kayit(QWebEnginePage* s)
    {
        // The page turns its record into text and the test parses it, so nested lists and objects
        // compare as values. Tests such as baslik read it directly after acting, which relies on
        // the page having run the window's earlier scripts first. A result that is no JSON array
        // reads as an empty record.
        return QJsonDocument::fromJson(yardim::js(s, QStringLiteral("JSON.stringify(window.__kayit)")).toString().toUtf8())
            .array();
    }

    // The page's functions look __kayit up at every call, so they go on pushing into the new
    // array. The final 0 gives the script a plain result.
    void kayit_sil(QWebEnginePage* s) { yardim::js(s, QStringLiteral("window.__kayit = []; 0")); }

    // Keeps repeats, unlike durumlar, so it suits tests that want the latest state or no report at
    // all.
    QJsonArray pencere_kayitlari(QWebEnginePage* s)
    {
        QJsonArray sonuc;
        for (const QJsonValue& c : kayit(s)) {
            if (c.toArray().first() == QJsonValue(QStringLiteral("pencere")))
                sonuc.append(c);
        }
        return sonuc;
    }

    QJsonValue son_liste(QWebEnginePage* s)
    {
        const QJsonArray k = kayit(s);
        // Searched from the end because loads and title changes may each have sent a list, and
        // only the newest has to match the present tabs.
        for (qsizetype i = k.size() - 1; i >= 0; --i) {
            if (k[i].toArray().first() == QJsonValue(QStringLiteral("sekmeler")))
                return k[i];
        }
        // A null value equals no expected call, so a QTRY_COMPARE on this result keeps polling
        // until a list arrives.
        return {};
    }

    // The states that a page was told, each run of repeats counted once: a platform may
    // report one change by more than one change event.
    QJsonArray durumlar(QWebEnginePage* s)
    {
        // Only neighbours are merged: false, false, true becomes false, true, while true, false,
        // true stays as three entries. A state that showed for a moment in between therefore
        // remains visible to the test.
        QJsonArray sonuc;
        for (const QJsonValue& c : kayit(s)) {
            if (c.toArray().first() == QJsonValue(QStringLiteral("pencere")) && (sonuc.isEmpty() || sonuc.last() != c))
                sonuc.append(c);
        }
        return sonuc;
    }

    // The moves and resizes the window asked the system for.
    QStringList& istekler() { return static_cast<IzlenenPencere&>(*w).istekler; }

    QList<std::pair<QString, QString>> simdiki_liste() const
    {
        // Read from the tab widget itself, for tests that check that the pages were told what the
        // tabs show and not some fixed text.
        QList<std::pair<QString, QString>> liste;
        for (int i = 0; i < w->sekmeler->count(); ++i)
            liste.append({w->sekmeler->tabText(i), w->sekmeler->tabToolTip(i)});
        return liste;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(kok.isValid());
        // Has to come before the first window, whose page is served from this folder's web
        // subfolder.
        baslat::klasor_ayarla(kok.path());
        QVERIFY(yardim::dosya_yaz(kok.filePath(QStringLiteral("web/RevivozOdi.html")), SAYFA));
        // A second program folder with the same page minus its title. yeni_sekmenin_basligi
        // switches to it for the tab it opens and then back.
        QVERIFY(yardim::dosya_yaz(kok.filePath(QStringLiteral("basliksiz/web/RevivozOdi.html")), BASLIKSIZ_SAYFA));
        // Confirms that the screen description written in main took effect. Without it, geometri
        // would fail with numbers that say nothing about the cause.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), EKRAN);
    }

    // Every test gets a fresh window, except that the rows of a table which only add
    // to the window share one: each new tab costs a renderer process.
    void init()
    {
        // Rows for Turkish store no language and count on this. Only the English rows write the
        // preference, so a leftover value would change the texts of later rows.
        QSettings().remove(QLatin1String(arayuz::dil::PREFERENCE));
        const QByteArray islev = QTest::currentTestFunction();
        // The next row of a sharing function keeps the window. Only the project ids and known
        // paths that a baslik row may have set are undone; tabs and load counts stay, so pages
        // already loaded need no second wait.
        if (w && islev == paylasan) {
            for (Sayfa* s : w->sayfalar())
                s->pid.reset();
            w->_proje_yolu.clear();
            return;
        }
        // The old window is destroyed before the new one is built, so that its profile has let go
        // of the storage folder both would use. The counts are cleared after that, when no signal
        // from an old page can add to them any more.
        w.reset();
        yuklenme.clear();
        // This kind of window notes the moves and resizes it asks the system for, which istekler()
        // reads.
        w = std::make_unique<IzlenenPencere>();
        // This and the watching below belong before the first turn of the event loop: the update
        // checker must not get to run, and the first page's load must not finish uncounted.
        QVERIFY(yardim::guncellemeyi_durdur(w.get()));
        izle(w->sayfa());
        // Set last, so a window whose set-up failed above is not marked as one to share.
        paylasan = PAYLASILAN.contains(islev) ? islev : QByteArray();
    }

    void cleanup()
    {
        // A shared window stays for the next row. When another function follows, init sees a
        // different name and replaces it.
        if (paylasan.isEmpty())
            w.reset();
        QSettings().remove(QLatin1String(arayuz::dil::PREFERENCE));
    }

    void kurulum()
    {
        // Nothing in this test waits for the page, so the tab still has its placeholder name and
        // an empty tooltip. Once the page loads, its own title would take their place.
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w->centralWidget(), w->sekmeler);
        QVERIFY(w->sekmeler->tabBar()->isHidden());
        QVERIFY(w->sekmeler->documentMode());

        QCOMPARE(w->sekmeler->count(), 1);
        QCOMPARE(w->sekmeler->currentIndex(), 0);
        QCOMPARE(w->sekmeler->tabText(0), QStringLiteral("Yeni proje"));
        QCOMPARE(w->sekmeler->tabToolTip(0), QString());
        QCOMPARE(w->windowTitle(), QStringLiteral("Yeni proje") + SON_EK);

        Sayfa* s = w->sayfa();
        QVERIFY(s);
        QCOMPARE(w->sayfalar(), QList<Sayfa*>{s});
        QCOMPARE(s->parent(), w.get());
        QCOMPARE(s->profile(), w->profil);
        // The window's first tab has the bare address. Tabs opened later carry sekme=1 in the
        // query, as the rows of adresler show.
        QCOMPARE(s->requestedUrl().toString(QUrl::FullyEncoded), QStringLiteral("app://vmcam/RevivozOdi.html"));
        QVERIFY(s->settings()->testAttribute(QWebEngineSettings::LocalStorageEnabled));
        QVERIFY(s->settings()->testAttribute(QWebEngineSettings::JavascriptCanAccessClipboard));
        QVERIFY(!s->son_acilan);

        QVERIFY(w->_proje_yolu.isEmpty());
        QVERIFY(w->_aktar.isEmpty());
        QVERIFY(!w->_kapanis);

        // Application-wide, in this order, so Ctrl+Tab works while any window of the
        // program has the focus.
        QList<QKeySequence> tuslar;
        // Only direct children, so shortcuts that belong to inner widgets are left out. The list
        // follows the order in which the shortcuts were added to the window, and the comparison
        // below fixes that order too.
        for (QShortcut* k : w->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
            tuslar << k->key();
            QCOMPARE(k->context(), Qt::ApplicationShortcut);
        }
        const QList<QKeySequence> beklenen = {QKeySequence(QStringLiteral("Ctrl+Tab")),
                                             QKeySequence(QStringLiteral("Ctrl+Shift+Tab")),
                                             QKeySequence(QStringLiteral("Ctrl+PgDown")),
                                             QKeySequence(QStringLiteral("Ctrl+PgUp"))};
        QCOMPARE(tuslar, beklenen);
    }

    void profil()
    {
        // The folder follows the APPDATA variable, which profil_klasoru_kurulamaz uses to make its
        // creation fail.
        const QString klasor = QDir(qEnvironmentVariable("APPDATA")).filePath(QStringLiteral("Velmora/RevivozOdi/web"));
        QCOMPARE(w->profil->parent(), w.get());
        QCOMPARE(w->profil->storageName(), QStringLiteral("RevivozOdi"));
        QVERIFY(!w->profil->isOffTheRecord());
        // Both sides are cleaned first, so a trailing slash or a doubled separator does not count
        // as a difference.
        QCOMPARE(QDir::cleanPath(w->profil->persistentStoragePath()), QDir::cleanPath(klasor));
        QCOMPARE(QDir::cleanPath(w->profil->cachePath()), QDir::cleanPath(klasor + QStringLiteral("/onbellek")));
        QVERIFY(QFileInfo(klasor).isDir());
        QCOMPARE(w->isleyici->parent(), w.get());
        // The handler must be installed on this very profile, or the app: addresses of its pages
        // would lead nowhere.
        QCOMPARE(w->profil->urlSchemeHandler("app"), w->isleyici);
    }

    // The page's own storage outlives the window: the next start finds it again.
    void yerel_depo_kalici()
    {
        QVERIFY(hazir(w->sayfa()));
        // The closing 1 shows that the script ran to its end; an exception in setItem would leave
        // no such result. The value holds a letter outside ASCII, so its encoding is checked on
        // the way as well.
        QCOMPARE(yardim::js(w->sayfa(), QStringLiteral("localStorage.setItem('proje', 'şaft'); 1")).toInt(), 1);
        // Reset on its own line on purpose: an assignment from make_unique builds the new window
        // first and destroys the old one afterwards, so both would hold the same storage for a
        // while.
        w.reset();
        w = std::make_unique<IzlenenPencere>();
        QVERIFY(yardim::guncellemeyi_durdur(w.get()));
        // init does not run between the two windows, so the new page has to be watched here.
        // Without this, its load would never be counted and hazir would time out.
        izle(w->sayfa());
        QVERIFY(hazir(w->sayfa()));
        QCOMPARE(yardim::js(w->sayfa(), QStringLiteral("localStorage.getItem('proje')")).toString(),
                 QString::fromUtf8("şaft"));
    }

    void profil_klasoru_kurulamaz()
    {
        // The test needs no window of its own, and the one from init was built with the working
        // folder.
        w.reset();
        // A regular file takes the place of the APPDATA folder. No folder can be made below a
        // file, so the window's constructor has to throw.
        const QString dosya = kok.filePath(QStringLiteral("appdata-bir-dosya"));
        QVERIFY(yardim::dosya_yaz(dosya, "x"));
        const QByteArray eski = qgetenv("APPDATA");
        qputenv("APPDATA", dosya.toUtf8());
        bool atti = false;
        try {
            AnaPencere p;
        } catch (const std::exception&) {
            atti = true;
        }
        // Restored before the check, because a failing QVERIFY returns at once and would leave the
        // wrong folder to every later test.
        qputenv("APPDATA", eski);
        QVERIFY(atti);
    }

    void geometri()
    {
        // 1921 wide: (1921 - 1500) // 2 = 210 from the screen's left edge at 100.
        const QRect normal(310, 80, 1500, 920);
        // The height works the same way: (1040 - 920) / 2 = 60 below the screen's top edge at 20
        // gives 80. The odd screen width makes the rounding matter: half of 421 is taken as 210.
        QCOMPARE(w->geometry(), normal);
        w->showMaximized();
        QTRY_VERIFY(w->isMaximized());
        QTRY_COMPARE(w->geometry(), EKRAN);
        // The same command maximises and restores. Here it has to bring back exactly the geometry
        // from before, not a newly computed one of another size.
        w->_pencere_komutu(QStringLiteral("buyut"));
        QTRY_VERIFY(!w->isMaximized());
        QTRY_COMPARE(w->geometry(), normal);
    }

    void adresler_data()
    {
        QTest::addColumn<QString>("eylem");
        QTest::addColumn<pencere::SorguOgeleri>("ek");
        QTest::addColumn<bool>("ilk");
        QTest::addColumn<QString>("adres");
        const pencere::SorguOgeleri ac = {{"t", "0123456789abcdef01234567"}, {"ad", QString::fromUtf8("parça 1.json")}};
        // With an empty action the query has no eylem item at all, instead of one without a value.
        QTest::newRow("empty tab") << "" << pencere::SorguOgeleri{} << false
                                   << "app://vmcam/RevivozOdi.html?sekme=1";
        QTest::newRow("new project") << "yeni" << pencere::SorguOgeleri{} << false
                                     << "app://vmcam/RevivozOdi.html?sekme=1&eylem=yeni";
        QTest::newRow("sample") << "ornek" << pencere::SorguOgeleri{} << false
                                << "app://vmcam/RevivozOdi.html?sekme=1&eylem=ornek";
        // The order is fixed: sekme, then eylem, then the extra items as given. A letter outside
        // ASCII is written as its UTF-8 bytes, so "ç" becomes %C3%A7, and a blank becomes %20 and
        // not a plus sign.
        QTest::newRow("open") << "ac" << ac << false
                              << "app://vmcam/RevivozOdi.html?sekme=1&eylem=ac&t=0123456789abcdef01234567&ad=par%C3%A7a%201.json";
        // The action and items of the row above are passed again, but the flag for the first tab
        // wins and the query disappears.
        QTest::newRow("first tab ignores the rest") << "ac" << ac << true << "app://vmcam/RevivozOdi.html";
        QTest::newRow("items without an action") << "" << pencere::SorguOgeleri{{"a", "b"}} << false
                                                  << "app://vmcam/RevivozOdi.html?sekme=1&a=b";
        // Each of these characters would end the value or the whole query if it were left bare:
        // "&" starts a new item and "#" the fragment.
        QTest::newRow("delimiters in a value")
            << "ac" << pencere::SorguOgeleri{{"t", "k"}, {"ad", "a b&c=d#e.json"}} << false
            << "app://vmcam/RevivozOdi.html?sekme=1&eylem=ac&t=k&ad=a%20b%26c%3Dd%23e.json";
        // A percent sign in a file name is itself encoded: the three characters %20 become %2520,
        // so the page decodes them back to %20 and not to a blank.
        QTest::newRow("percent signs stay as written")
            << "ac" << pencere::SorguOgeleri{{"t", "k"}, {"ad", "x%20y 100%.step"}} << false
            << "app://vmcam/RevivozOdi.html?sekme=1&eylem=ac&t=k&ad=x%2520y%20100%25.step";
        // Without a lone "%" beside them, QUrlQuery would take the escapes as its own.
        QTest::newRow("escapes alone stay as written")
            << "ac" << pencere::SorguOgeleri{{"t", "k"}, {"ad", "x%20y.step"}} << false
            << "app://vmcam/RevivozOdi.html?sekme=1&eylem=ac&t=k&ad=x%2520y.step";
    }
    void adresler()
    {
        QFETCH(QString, eylem);
        QFETCH(pencere::SorguOgeleri, ek);
        QFETCH(bool, ilk);
        QFETCH(QString, adres);
        // Only the rows that open a file hand over a path. The page has to keep it as given, and
        // to hold none for the other rows.
        const std::optional<QString> son_acilan = eylem == u"ac" ? std::optional(QStringLiteral("/p/x.json")) : std::nullopt;
        Sayfa* s = sekme_ac(eylem, ek, ilk, son_acilan);
        QCOMPARE(s->requestedUrl().toString(QUrl::FullyEncoded), adres);
        QCOMPARE(s->son_acilan, son_acilan);
        // Exactly two, the window's own first tab and this one, because the rows of this table do
        // not share a window.
        QCOMPARE(w->sekmeler->count(), 2);
        QCOMPARE(w->sekmeler->currentIndex(), 1);
        QCOMPARE(w->sayfa(), s);
        QCOMPARE(w->sayfalar().last(), s);
        QCOMPARE(w->sekmeler->tabText(1), QStringLiteral("Yeni proje"));
        QCOMPARE(w->sekmeler->tabToolTip(1), QString());
        QCOMPARE(w->windowTitle(), QStringLiteral("Yeni proje") + SON_EK);
    }

    // The pair sent when a load finishes, and again after a reload.
    void yuklenince_bildirim()
    {
        Sayfa* s = w->sayfa();
        QVERIFY(hazir(s));
        QJsonArray k = kayit(s);
        // The load-finished pair: the list, then the window state.
        qsizetype i = 0;
        // Lists may have arrived earlier, for instance when the title did, so the test looks for
        // the first window state and checks that a list stands right before it, instead of
        // comparing the whole record.
        while (i < k.size() && k[i] != pencere_cagrisi(false))
            ++i;
        QVERIFY2(i > 0 && i < k.size(), qPrintable(QJsonDocument(k).toJson()));
        QCOMPARE(k[i - 1].toArray().first(), QJsonValue(QStringLiteral("sekmeler")));

        // yuklu would return at once here, since the page has already loaded. The spy sees only
        // loads that finish from now on.
        QSignalSpy yeniden(s, &QWebEnginePage::loadFinished);
        s->triggerAction(QWebEnginePage::Reload);
        QVERIFY(yeniden.wait(20000));
        // The reload runs the page's script again, which starts an empty record. What it holds
        // afterwards was therefore sent to the new document, and can be compared as a whole.
        QTRY_COMPARE(kayit(s), (QJsonArray{sekmeler_cagrisi({{"Deneme", "Deneme"}}, 0), pencere_cagrisi(false)}));
    }

    // A later tab: the list goes to every page twice, with the new tab current.
    void yeni_sekme_bildirimi()
    {
        Sayfa* ilk = w->sayfa();
        // The first page must have defined its functions before the tab is opened, or the calls
        // would leave nothing in its record.
        QVERIFY(hazir(ilk));
        kayit_sil(ilk);
        Sayfa* ikinci = sekme_ac();
        const QJsonArray k = kayit(ilk);
        // The new tab already counts as current, index 1, and still has its placeholder with an
        // empty tooltip.
        const QJsonArray beklenen = sekmeler_cagrisi({{"Deneme", "Deneme"}, {"Yeni proje", ""}}, 1);
        // At least two and not exactly two, because the new page may go on to report something of
        // its own before the record is read.
        QVERIFY2(k.size() >= 2, qPrintable(QJsonDocument(k).toJson()));
        QCOMPARE(k[0], beklenen);
        QCOMPARE(k[1], beklenen);
        QVERIFY(hazir(ikinci));
        QTRY_COMPARE(son_liste(ikinci), QJsonValue(sekmeler_cagrisi({{"Deneme", "Deneme"}, {"Deneme", "Deneme"}}, 1)));
    }

    void baslik_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("baslik");
        QTest::addColumn<QString>("pid"); // "-": none
        QTest::addColumn<QString>("bilinen"); // "id=path" or empty
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("ipucu");
        const QString kirli = QString::fromUtf8("• Parça — RevivozOdi");
        QTest::newRow("unsaved, no path, Turkish")
            << "tr" << kirli << "-" << "" << QString::fromUtf8("• Parça")
            << QString::fromUtf8("Parça\nKaydedilmemiş değişiklikler var");
        QTest::newRow("unsaved, no path, English")
            << "en" << kirli << "-" << "" << QString::fromUtf8("• Parça") << QString::fromUtf8("Parça\nUnsaved changes");
        // When the project's path is known, it takes the place of the name in the tooltip; the
        // line about unsaved changes still follows.
        QTest::newRow("unsaved, known path")
            << "en" << kirli << "p1" << QString::fromUtf8("p1=C:\\İş\\parça.json") << QString::fromUtf8("• Parça")
            << QString::fromUtf8("C:\\İş\\parça.json\nUnsaved changes");
        QTest::newRow("saved, known path") << "tr" << QString::fromUtf8("Parça — RevivozOdi") << "p1"
                                           << "p1=/is/parca.json" << QString::fromUtf8("Parça") << "/is/parca.json";
        QTest::newRow("saved, no path") << "tr" << "Parça" << "-" << "" << "Parça" << "Parça";
        // Project ids are compared letter by letter: the path stored for "abc" does not serve a
        // page with the id "AbC", whose tooltip falls back to the name.
        QTest::newRow("id known only in another case")
            << "tr" << "Parça" << "AbC" << "abc=/p.json" << "Parça" << "Parça";
        // Stores an empty path under the id, which has to give the name as tooltip and not an
        // empty one.
        QTest::newRow("empty path counts as none") << "tr" << "Parça" << "p1" << "p1=" << "Parça" << "Parça";
        QTest::newRow("empty, Turkish") << "tr" << "" << "-" << "" << "Proje" << "Proje";
        QTest::newRow("empty, English") << "en" << "" << "-" << "" << "Project" << "Project";
        QTest::newRow("suffix alone") << "tr" << QString::fromUtf8(" — RevivozOdi") << "-" << "" << "Proje" << "Proje";
        QTest::newRow("every suffix goes") << "tr" << QString::fromUtf8("A — RevivozOdi — RevivozOdi") << "-" << ""
                                           << "A" << "A";
        // The mark stays in the tab text, so the text is not empty and "Proje" does not step in.
        // The tooltip drops the mark, which leaves nothing before its line break.
        QTest::newRow("mark alone") << "tr" << QString::fromUtf8("• ") << "-" << "" << QString::fromUtf8("• ")
                                    << QString::fromUtf8("\nKaydedilmemiş değişiklikler var");
        // The mark is the bullet together with its blank. Without the blank it is part of the
        // name, and the project counts as saved.
        QTest::newRow("bullet without the blank") << "tr" << QString::fromUtf8("•Parça") << "-" << ""
                                                  << QString::fromUtf8("•Parça") << QString::fromUtf8("•Parça");
        // The tooltip drops only the first mark, so a name that itself begins with a bullet keeps
        // it.
        QTest::newRow("one mark removed") << "en" << QString::fromUtf8("• • X") << "-" << ""
                                          << QString::fromUtf8("• • X") << QString::fromUtf8("• X\nUnsaved changes");
        // The emoji takes two UTF-16 units and the last character is a control character; both
        // have to survive the way into the page's script.
        QTest::newRow("beyond U+FFFF") << "tr" << QString::fromUtf8("Şaft \U0001F600\x7f") << "-" << ""
                                       << QString::fromUtf8("Şaft \U0001F600\x7f") << QString::fromUtf8("Şaft \U0001F600\x7f");
    }
    void baslik()
    {
        QFETCH(QString, dil);
        QFETCH(QString, baslik);
        QFETCH(QString, pid);
        QFETCH(QString, bilinen);
        QFETCH(QString, ad);
        QFETCH(QString, ipucu);
        Sayfa* s = w->sayfa();
        // hazir would not do here: the rows share a window, and the previous row has left the tab
        // with a text other than "Deneme".
        QVERIFY(yuklu(s));
        if (dil == u"en")
            QSettings().setValue(QLatin1String(arayuz::dil::PREFERENCE), dil);
        if (pid != u"-")
            s->pid = pid;
        // Split at the first equals sign only: the id is what stands before it, and the rest is
        // the path, which may hold further ones.
        if (!bilinen.isEmpty())
            w->_proje_yolu.insert(bilinen.section(u'=', 0, 0), bilinen.section(u'=', 1));
        kayit_sil(s);

        // Called directly, so that titles with blanks at their ends arrive as written. The engine
        // would trim them, which baslik_motordan covers.
        w->_baslik(yardim::gorunum(*w, 0), baslik);
        QCOMPARE(w->sekmeler->tabText(0), ad);
        QCOMPARE(w->sekmeler->tabToolTip(0), ipucu);
        QCOMPARE(w->windowTitle(), ad + SON_EK);
        // What the page receives decodes to the same texts, whatever they hold.
        QCOMPARE(kayit(s), QJsonArray{sekmeler_cagrisi({{ad, ipucu}}, 0)});
    }

    // The same titles set by a real page: the engine reports a page without a title as
    // its address and trims the blanks at both ends of a title, which the mark and the
    // suffix end or begin with.
    void baslik_motordan_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("baslik");
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("ipucu");
        const QString kirli_tr = QString::fromUtf8("\nKaydedilmemiş değişiklikler var");
        const QString kirli_en = QStringLiteral("\nUnsaved changes");
        QTest::newRow("cleared, Turkish") << "tr" << "" << "Proje" << "Proje";
        QTest::newRow("cleared, English") << "en" << "" << "Project" << "Project";
        // The engine trims this to the suffix without its leading blank, which must still be taken
        // for a suffix and not for a name.
        QTest::newRow("suffix alone, Turkish") << "tr" << QString::fromUtf8(" — RevivozOdi") << "Proje" << "Proje";
        QTest::newRow("suffix alone, English") << "en" << QString::fromUtf8(" — RevivozOdi") << "Project" << "Project";
        QTest::newRow("every suffix goes") << "en" << QString::fromUtf8("A — RevivozOdi — RevivozOdi") << "A" << "A";
        // Only the bare bullet comes through the engine, yet the tab has to show the mark with its
        // blank, as if the title had arrived whole.
        QTest::newRow("mark alone, Turkish") << "tr" << QString::fromUtf8("• ") << QString::fromUtf8("• ") << kirli_tr;
        QTest::newRow("mark alone, English") << "en" << QString::fromUtf8("• ") << QString::fromUtf8("• ") << kirli_en;
        QTest::newRow("mark and suffix without a name")
            << "tr" << QString::fromUtf8("•  — RevivozOdi") << QString::fromUtf8("• ") << kirli_tr;
        QTest::newRow("plain name") << "tr" << QString::fromUtf8("Parça") << QString::fromUtf8("Parça")
                                    << QString::fromUtf8("Parça");
        QTest::newRow("name and suffix, Turkish") << "tr" << QString::fromUtf8("Parça — RevivozOdi")
                                                  << QString::fromUtf8("Parça") << QString::fromUtf8("Parça");
        QTest::newRow("name and suffix, English") << "en" << QString::fromUtf8("Parça — RevivozOdi")
                                                  << QString::fromUtf8("Parça") << QString::fromUtf8("Parça");
        QTest::newRow("mark, name and suffix, Turkish")
            << "tr" << QString::fromUtf8("• Parça — RevivozOdi") << QString::fromUtf8("• Parça")
            << QString::fromUtf8("Parça") + kirli_tr;
        QTest::newRow("mark, name and suffix, English")
            << "en" << QString::fromUtf8("• Parça — RevivozOdi") << QString::fromUtf8("• Parça")
            << QString::fromUtf8("Parça") + kirli_en;
        // Starts like a trimmed suffix but goes on after it, so it has to stay whole. A check for
        // the beginning alone would cut it to "X".
        QTest::newRow("a name that begins with the suffix's dash")
            << "tr" << QString::fromUtf8("— RevivozOdiX") << QString::fromUtf8("— RevivozOdiX")
            << QString::fromUtf8("— RevivozOdiX");
    }
    void baslik_motordan()
    {
        QFETCH(QString, dil);
        QFETCH(QString, baslik);
        QFETCH(QString, ad);
        QFETCH(QString, ipucu);
        Sayfa* s = w->sayfa();
        QVERIFY(yuklu(s));
        // Each row starts from a titled page, so that its own title is a change.
        yardim::js(s, QStringLiteral("document.title = 'Deneme'; 0"));
        QVERIFY(hazir(s));
        if (dil == u"en")
            QSettings().setValue(QLatin1String(arayuz::dil::PREFERENCE), dil);
        kayit_sil(s);
        QStringList pencere_basliklari;
        // Keeps every title the window shows, not just the final one, for the check at the end.
        // The handler writes to a local list, so the guard below disconnects it however the
        // function is left.
        connect(w.get(), &QWidget::windowTitleChanged, this, [&](const QString& t) { pencere_basliklari << t; });
        auto baglanti = qScopeGuard([&] { disconnect(w.get(), &QWidget::windowTitleChanged, this, nullptr); });

        // The title is passed as an escaped literal, so quotes or line breaks in a row cannot
        // break the script.
        yardim::js(s, QStringLiteral("document.title = ") + yardim::js_dize(baslik) + QStringLiteral("; 0"));
        QTRY_COMPARE_WITH_TIMEOUT(w->sekmeler->tabText(0), ad, 20000);
        QCOMPARE(w->sekmeler->tabToolTip(0), ipucu);
        QCOMPARE(w->windowTitle(), ad + SON_EK);
        QTRY_COMPARE_WITH_TIMEOUT(son_liste(s), QJsonValue(sekmeler_cagrisi({{ad, ipucu}}, 0)), 20000);
        // Exactly one change: the window must go straight to the final title, without showing the
        // page's address or an untrimmed title on the way.
        QCOMPARE(pencere_basliklari, QStringList{ad + SON_EK});
    }

    // A new tab keeps its placeholder until its page names it, whatever its address
    // holds; a load starts without a title again.
    void yeni_sekmenin_basligi_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("eylem");
        QTest::addColumn<pencere::SorguOgeleri>("ek");
        // What the tab shows once its page has been reloaded and has no title: the name for an
        // untitled project in the row's language, and not the placeholder of a new tab.
        QTest::addColumn<QString>("bos");
        const QString t = QStringLiteral("0123456789abcdef01234567");
        QTest::newRow("empty tab, Turkish") << "tr" << "" << pencere::SorguOgeleri{} << "Proje";
        QTest::newRow("empty tab, English") << "en" << "" << pencere::SorguOgeleri{} << "Project";
        QTest::newRow("sample") << "tr" << "ornek" << pencere::SorguOgeleri{} << "Proje";
        QTest::newRow("hand-over, Turkish")
            << "tr" << "ac" << pencere::SorguOgeleri{{"t", t}, {"ad", QString::fromUtf8("parça 1 %20 +&=#.json")}}
            << "Proje";
        QTest::newRow("hand-over, English")
            << "en" << "ac" << pencere::SorguOgeleri{{"t", t}, {"ad", QString::fromUtf8("Gövde + 1.step")}}
            << "Project";
        // The engine writes an address with right-to-left letters between direction marks.
        QTest::newRow("hand-over, right-to-left name")
            << "tr" << "ac" << pencere::SorguOgeleri{{"t", t}, {"ad", QString::fromUtf8("שלום.json")}} << "Proje";
        // ... and leaves blanks, invisible and direction characters percent-encoded.
        QTest::newRow("hand-over, invisible characters")
            << "en" << "ac"
            << pencere::SorguOgeleri{{"t", t}, {"ad", QString::fromUtf8("a\u00a0b\u200bc\u202ed.json")}} << "Project";
    }
    void yeni_sekmenin_basligi()
    {
        QFETCH(QString, dil);
        QFETCH(QString, eylem);
        QFETCH(pencere::SorguOgeleri, ek);
        QFETCH(QString, bos);
        // The first tab has to finish loading while the folder still serves the titled page, since
        // the expected lists below name it "Deneme".
        QVERIFY(hazir(w->sayfa()));
        if (dil == u"en")
            QSettings().setValue(QLatin1String(arayuz::dil::PREFERENCE), dil);
        QStringList pencere_basliklari;
        connect(w.get(), &QWidget::windowTitleChanged, this, [&](const QString& t) { pencere_basliklari << t; });
        baslat::klasor_ayarla(kok.filePath(QStringLiteral("basliksiz")));
        // Restores the titled page for later tests and ends the recording, also when a check below
        // fails and returns early.
        auto geri = qScopeGuard([&] {
            baslat::klasor_ayarla(kok.path());
            disconnect(w.get(), &QWidget::windowTitleChanged, this, nullptr);
        });

        Sayfa* s = sekme_ac(eylem, ek);
        // Made before the event loop turns again, so the first title that the engine reports for
        // the new page is caught.
        QSignalSpy basliklar(s, &QWebEnginePage::titleChanged);
        QVERIFY(yuklu(s));
        // What the engine reported for the page without a title: its address.
        QTRY_VERIFY_WITH_TIMEOUT(!basliklar.isEmpty(), 20000);
        // Makes sure that the case under test really arises. Had the engine reported no address,
        // the checks that the tab keeps its placeholder would pass without proving anything.
        QVERIFY2(basliklar.first().first().toString().contains(QStringLiteral("app://vmcam/RevivozOdi.html?sekme=1")),
                 qPrintable(basliklar.first().first().toString()));
        const auto deneme = std::pair<QString, QString>{"Deneme", "Deneme"};
        QTRY_COMPARE_WITH_TIMEOUT(son_liste(s), QJsonValue(sekmeler_cagrisi({deneme, {"Yeni proje", ""}}, 1)), 20000);
        QCOMPARE(son_liste(w->sayfalar().first()), QJsonValue(sekmeler_cagrisi({deneme, {"Yeni proje", ""}}, 1)));
        QCOMPARE(w->sekmeler->tabText(1), QStringLiteral("Yeni proje"));
        QCOMPARE(w->sekmeler->tabToolTip(1), QString());
        QCOMPARE(w->windowTitle(), QStringLiteral("Yeni proje") + SON_EK);

        // Once the page names itself, the placeholder gives way. This also gives the tab a real
        // title that the reload below has to take away again.
        yardim::js(s, QString::fromUtf8("document.title = 'Gövde — RevivozOdi'; 0"));
        QTRY_COMPARE_WITH_TIMEOUT(w->sekmeler->tabText(1), QString::fromUtf8("Gövde"), 20000);
        QCOMPARE(w->windowTitle(), QString::fromUtf8("Gövde") + SON_EK);

        // The reloaded document has no title yet, and this one never gets one.
        QSignalSpy yeniden(s, &QWebEnginePage::loadFinished);
        // Uses the same page without a title, but now the tab has had a name. It must not keep the
        // old name nor go back to "Yeni proje"; it shows the text for an untitled project.
        s->triggerAction(QWebEnginePage::Reload);
        QVERIFY(yeniden.wait(20000));
        QTRY_COMPARE_WITH_TIMEOUT(son_liste(s), QJsonValue(sekmeler_cagrisi({deneme, {bos, bos}}, 1)), 20000);
        QCOMPARE(w->sekmeler->tabText(1), bos);
        QCOMPARE(w->sekmeler->tabToolTip(1), bos);
        QCOMPARE(w->windowTitle(), bos + SON_EK);
        for (const QString& t : pencere_basliklari)
            QVERIFY2(!t.contains(QStringLiteral("app:")), qPrintable(t));
    }

    // A page that changes its own title in a tab that is not current: its text and
    // tooltip change, the list goes to every page, the window title stays.
    void baska_sekmenin_basligi()
    {
        Sayfa* ilk = w->sayfa();
        Sayfa* ikinci = sekme_ac();
        QVERIFY(hepsi_hazir());
        const QString pencere_basligi = w->windowTitle();
        // Confirms that the second tab is current and has its own title, so that a change of the
        // window title below could only come from the wrong tab.
        QCOMPARE(pencere_basligi, QStringLiteral("Deneme") + SON_EK);
        kayit_sil(ilk);
        kayit_sil(ikinci);

        yardim::js(ilk, QString::fromUtf8("document.title = '• Şaft \U0001F600 — RevivozOdi'; 0"));
        const QString ad = QString::fromUtf8("• Şaft \U0001F600");
        QTRY_COMPARE(w->sekmeler->tabText(0), ad);
        const QString ipucu = QString::fromUtf8("Şaft \U0001F600\nKaydedilmemiş değişiklikler var");
        QCOMPARE(w->sekmeler->tabToolTip(0), ipucu);
        QCOMPARE(w->windowTitle(), pencere_basligi);
        // The list changes at index 0 while the current index stays 1. Each page must get it
        // exactly once, with nothing else beside it.
        const QJsonArray beklenen{sekmeler_cagrisi({{ad, ipucu}, {"Deneme", "Deneme"}}, 1)};
        QTRY_COMPARE(kayit(ilk), beklenen);
        QTRY_COMPARE(kayit(ikinci), beklenen);
    }

    void baslik_sekmesi_olmayan_gorunum()
    {
        // A view that was never added to the tab widget has no index there. Its title has to be
        // dropped, not given to the current tab or to the window.
        QWebEngineView yabanci;
        w->_baslik(&yabanci, QStringLiteral("Başka"));
        QCOMPARE(w->sekmeler->tabText(0), QStringLiteral("Yeni proje"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Yeni proje") + SON_EK);
    }

    void sekme_degisti_gecersiz()
    {
        const QString once = w->windowTitle();
        // A tab widget reports -1 when it has no current tab, and 7 lies beyond the single tab
        // here. Both must be ignored without touching the window title.
        w->_sekme_degisti(-1);
        w->_sekme_degisti(7);
        QCOMPARE(w->windowTitle(), once);
    }

    void kaydir_data()
    {
        // The number of tabs the row needs. Rows are sorted by it, because the test can add tabs
        // to the shared window but does not remove them.
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("bas");
        QTest::addColumn<QString>("tus");
        QTest::addColumn<int>("son");
        // The rows share one window and only ever add tabs.
        QTest::newRow("one tab, next") << 1 << 0 << "Ctrl+Tab" << 0;
        QTest::newRow("one tab, previous") << 1 << 0 << "Ctrl+Shift+Tab" << 0;
        // One step back from index 0 leads to the last tab, here 1. In the same way a step forward
        // from index 2 of three tabs leads to 0.
        QTest::newRow("two tabs, PgUp wraps") << 2 << 0 << "Ctrl+PgUp" << 1;
        QTest::newRow("first, previous wraps") << 3 << 0 << "Ctrl+Shift+Tab" << 2;
        QTest::newRow("last, next wraps") << 3 << 2 << "Ctrl+Tab" << 0;
        QTest::newRow("middle, PgDown") << 3 << 1 << "Ctrl+PgDown" << 2;
        QTest::newRow("middle, PgUp") << 3 << 1 << "Ctrl+PgUp" << 0;
    }
    void kaydir()
    {
        QFETCH(int, n);
        QFETCH(int, bas);
        QFETCH(QString, tus);
        QFETCH(int, son);
        while (w->sekmeler->count() < n)
            sekme_ac();
        QVERIFY(hepsi_hazir());
        // Chosen before the records are emptied, so the calls that this change itself causes do
        // not mix with those of the shortcut.
        w->sekmeler->setCurrentIndex(bas);
        const QList<Sayfa*> sayfalar = w->sayfalar();
        for (Sayfa* s : sayfalar)
            kayit_sil(s);

        QShortcut* kisayol = nullptr;
        for (QShortcut* k : w->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
            if (k->key() == QKeySequence(tus))
                kisayol = k;
        }
        QVERIFY(kisayol);
        // The signal is emitted directly, so the test depends neither on keyboard focus nor on key
        // delivery. The key itself is checked by the search above.
        emit kisayol->activated();

        QCOMPARE(w->sekmeler->currentIndex(), son);
        // With a single tab the step ends where it began. No page may be told anything, since the
        // current tab did not change.
        if (son == bas) {
            for (Sayfa* s : sayfalar)
                QCOMPARE(kayit(s), QJsonArray());
            return;
        }
        QCOMPARE(w->windowTitle(), w->sekmeler->tabText(son) + SON_EK);
        const QJsonArray liste = sekmeler_cagrisi(simdiki_liste(), son);
        for (qsizetype i = 0; i < sayfalar.size(); ++i) {
            // The page that becomes current first hears that it is, then gets the list; the others
            // get only the list. From index 2 of three, Ctrl+Tab gives page 0 both calls and pages
            // 1 and 2 one each.
            const QJsonArray beklenen = i == son ? QJsonArray{QJsonArray{QStringLiteral("etkin")}, liste} : QJsonArray{liste};
            QCOMPARE(kayit(sayfalar[i]), beklenen);
        }
    }

    void son_sekmeyi_sil()
    {
        // Guarded pointers, which turn null by themselves when the objects are deleted, so the
        // test can tell when that happens.
        QPointer<QWebEngineView> eski_gorunum = yardim::gorunum(*w, 0);
        QPointer<QWebEnginePage> eski_sayfa = w->sayfa();
        w->_sekmeyi_sil(eski_gorunum);

        // The window is never left without a tab: a fresh one has taken the removed one's place
        // before the call returns. Its address below has sekme=1, unlike that of the window's very
        // first tab.
        QCOMPARE(w->sekmeler->count(), 1);
        QCOMPARE(w->sekmeler->currentIndex(), 0);
        QVERIFY(yardim::gorunum(*w, 0) != eski_gorunum);
        QCOMPARE(w->sekmeler->tabText(0), QStringLiteral("Yeni proje"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Yeni proje") + SON_EK);
        QCOMPARE(w->sayfa()->requestedUrl().toString(QUrl::FullyEncoded),
                 QStringLiteral("app://vmcam/RevivozOdi.html?sekme=1"));
        QCOMPARE(w->sayfalar(), QList<Sayfa*>{w->sayfa()});
        // Deleted later by the event loop, never inside the call.
        QVERIFY(eski_gorunum);
        QVERIFY(eski_sayfa);
        // The view has to have let go of its page by now, although both still exist until the
        // event loop deletes them.
        QVERIFY(!eski_gorunum->page() || eski_gorunum->page() != eski_sayfa);
        QTRY_VERIFY(!eski_gorunum && !eski_sayfa);
    }

    void sil_data()
    {
        QTest::addColumn<int>("etkin");
        QTest::addColumn<int>("silinen");
        // Counted before the removal, to name the page and not its place: with tab 2 current and
        // tab 0 removed, the same page stays current though its index drops to 1.
        QTest::addColumn<int>("yeni_etkin"); // index of the new current tab before the removal
        QTest::newRow("current middle: the right one") << 1 << 1 << 2;
        QTest::newRow("current last: the new last") << 2 << 2 << 1;
        QTest::newRow("left of the current") << 2 << 0 << 2;
        QTest::newRow("right of the current") << 0 << 2 << 0;
    }
    void sil()
    {
        QFETCH(int, etkin);
        QFETCH(int, silinen);
        QFETCH(int, yeni_etkin);
        sekme_ac();
        sekme_ac();
        QVERIFY(hepsi_hazir());
        const QList<Sayfa*> once = w->sayfalar();
        w->sekmeler->setCurrentIndex(etkin);
        for (Sayfa* s : once)
            kayit_sil(s);

        w->_sekmeyi_sil(yardim::gorunum(*w, silinen));
        // The expected order is the old one without the removed page; the other tabs must not
        // change places.
        QList<Sayfa*> kalan = once;
        kalan.removeAt(silinen);
        QCOMPARE(w->sayfalar(), kalan);
        QCOMPARE(w->sayfa(), once[yeni_etkin]);
        QCOMPARE(w->windowTitle(), QStringLiteral("Deneme") + SON_EK);

        // Uses the index after the removal, which is what the pages have to receive.
        const QJsonArray liste = sekmeler_cagrisi({{"Deneme", "Deneme"}, {"Deneme", "Deneme"}}, w->sekmeler->currentIndex());
        for (Sayfa* s : kalan) {
            const QJsonArray k = kayit(s);
            QVERIFY2(!k.isEmpty(), "every remaining page gets the new list");
            // Only the last list has to be right, because the removal may send more than one on
            // the way.
            QCOMPARE(k.last(), liste);
            // The current tab is reported again whenever its index changed, also when a
            // tab to its left went.
            QCOMPARE(k.contains(QJsonArray{QStringLiteral("etkin")}), s == once[yeni_etkin] && silinen <= etkin);
        }
    }

    // Every change of the window state reaches every page once, in a later turn.
    void pencere_durumu()
    {
        Sayfa* ilk = w->sayfa();
        Sayfa* ikinci = sekme_ac();
        QVERIFY(hepsi_hazir());
        w->showMaximized();
        QTRY_VERIFY(w->isMaximized());
        // The report about this first change has to arrive before the records are emptied, or it
        // would turn up late among the calls checked below.
        QTRY_COMPARE(pencere_kayitlari(ikinci).last(), QJsonValue(pencere_cagrisi(true)));
        kayit_sil(ilk);
        kayit_sil(ikinci);

        w->_pencere_komutu(QStringLiteral("buyut"));
        QVERIFY(!w->isMaximized());
        QTRY_COMPARE(durumlar(ilk), QJsonArray{pencere_cagrisi(false)});
        QTRY_COMPARE(durumlar(ikinci), QJsonArray{pencere_cagrisi(false)});
        w->_pencere_komutu(QStringLiteral("buyut"));
        QVERIFY(w->isMaximized());
        // The records were not emptied after the first command, so each page now shows both states
        // in order.
        const QJsonArray beklenen{pencere_cagrisi(false), pencere_cagrisi(true)};
        QTRY_COMPARE(durumlar(ilk), beklenen);
        QTRY_COMPARE(durumlar(ikinci), beklenen);

        // Two changes in one turn: by the time the pages hear of either, the second one
        // holds, so no page shows the state in between, not even for a moment.
        kayit_sil(ilk);
        kayit_sil(ikinci);
        // The first command restores the window and the second maximises it again, with no turn of
        // the event loop between them.
        w->_pencere_komutu(QStringLiteral("buyut"));
        w->_pencere_komutu(QStringLiteral("buyut"));
        QVERIFY(w->isMaximized());
        QTRY_COMPARE(durumlar(ilk), QJsonArray{pencere_cagrisi(true)});
        QTRY_COMPARE(durumlar(ikinci), QJsonArray{pencere_cagrisi(true)});
        // QTRY_COMPARE passes at the first match. The pause gives a late report of the state in
        // between the time to show up, and the checks are then repeated.
        QTest::qWait(300);
        QCOMPARE(durumlar(ilk), QJsonArray{pencere_cagrisi(true)});
        QCOMPARE(durumlar(ikinci), QJsonArray{pencere_cagrisi(true)});
    }

    // Unknown commands, and resizes while maximised, change nothing; a move only starts
    // a system move, which does not change the state either.
    void bilinmeyen_pencere_komutlari()
    {
        w->showMaximized();
        QTRY_VERIFY(w->isMaximized());
        QVERIFY(hazir(w->sayfa()));
        kayit_sil(w->sayfa());
        // Near misses in case, blanks, spelling and prefix, followed by three proper commands: two
        // resizes, which a maximised window refuses, and a move.
        for (const char* k : {"", "Tasi", "tasi ", "Kucult", "kucult ", "buyut ", "BUYUT", "kapat ", "Kapat", "boyut",
                              "boyutlr", "Boyut:lr", "boyut:", "boyut:LR", "boyut:lr", "boyut:tl", "tasi"}) {
            w->_pencere_komutu(QString::fromLatin1(k));
            // Lets the event loop run, so that a change of state or a close that was only queued
            // would show in the check below.
            QTest::qWait(20);
            QVERIFY2(w->isVisible() && w->isMaximized() && !w->isMinimized(), k);
        }
        QCOMPARE(pencere_kayitlari(w->sayfa()), QJsonArray());
    }

    // What the window asks the system for: a move whatever the state, a resize by the
    // named edges only while the window is not maximised. The rows share one window.
    void sistem_istekleri_data()
    {
        QTest::addColumn<bool>("buyuk");
        QTest::addColumn<QString>("k");
        QTest::addColumn<QStringList>("beklenen");
        // Builds the expected text with the same helper that the recording window provides, so the
        // table need not know how a request is written down.
        const auto boyut = [](Qt::Edges e) { return QStringList{IzlenenPencere::boyut_istegi(e)}; };
        QTest::newRow("maximised, move") << true << "tasi" << QStringList{"tasi"};
        QTest::newRow("maximised, left and right") << true << "boyut:lr" << QStringList{};
        QTest::newRow("maximised, top-left") << true << "boyut:tl" << QStringList{};
        QTest::newRow("maximised, bottom") << true << "boyut:b" << QStringList{};
        QTest::newRow("move") << false << "tasi" << QStringList{"tasi"};
        QTest::newRow("top-left") << false << "boyut:tl" << boyut(Qt::TopEdge | Qt::LeftEdge);
        // Edges are combined as flags, so neither a repeated letter nor the order of the letters
        // matters.
        QTest::newRow("left twice") << false << "boyut:ll" << boyut(Qt::LeftEdge);
        QTest::newRow("left and right") << false << "boyut:lr" << boyut(Qt::LeftEdge | Qt::RightEdge);
        QTest::newRow("all four") << false << "boyut:rbtl"
                                  << boyut(Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
        // Characters that name no edge are passed over and do not spoil the rest: only "b" counts
        // here. When no edge remains, as in the next rows, no resize is asked for.
        QTest::newRow("others skipped") << false << "boyut:x-b?" << boyut(Qt::BottomEdge);
        QTest::newRow("no letters") << false << "boyut:" << QStringList{};
        QTest::newRow("capitals") << false << "boyut:LR" << QStringList{};
        QTest::newRow("no colon") << false << "boyutlr" << QStringList{};
        QTest::newRow("capital move") << false << "Tasi" << QStringList{};
        QTest::newRow("move and blank") << false << "tasi " << QStringList{};
    }
    void sistem_istekleri()
    {
        QFETCH(bool, buyuk);
        QFETCH(QString, k);
        QFETCH(QStringList, beklenen);
        // Each row sets the state it needs, because the window comes from the previous row in
        // whatever state that one used.
        if (buyuk)
            w->showMaximized();
        else
            w->showNormal();
        // The request goes to the system through the native window, which exists only once the
        // window has been shown. Without it a command would do nothing, as yerel_tutamac_yokken
        // checks.
        QTRY_VERIFY(w->windowHandle());
        QCOMPARE(w->isMaximized(), buyuk);
        // The rows share the window and therefore its list, so the requests of earlier rows have
        // to go first.
        istekler().clear();
        w->_pencere_komutu(k);
        QCOMPARE(istekler(), beklenen);
        QCOMPARE(w->isMaximized(), buyuk);
    }

    void kucult()
    {
        w->showNormal();
        QTRY_VERIFY(w->windowHandle());
        w->_pencere_komutu(QStringLiteral("kucult"));
        QTRY_VERIFY(w->isMinimized());
    }

    void kapat()
    {
        w->showMaximized();
        QVERIFY(hazir(w->sayfa()));
        w->_pencere_komutu(QStringLiteral("kapat"));
        // Checked without waiting: the window has to be hidden by the time the command returns.
        QVERIFY(!w->isVisible());
    }

    // Before the window has a native handle, a move or resize does nothing, while the
    // state commands still act.
    void yerel_tutamac_yokken()
    {
        // init builds the window but does not show it, so it has no native handle yet. The test
        // must not show it before the first checks.
        QVERIFY(!w->windowHandle());
        w->_pencere_komutu(QStringLiteral("tasi"));
        w->_pencere_komutu(QStringLiteral("boyut:lr"));
        QVERIFY(!w->windowHandle());
        QCOMPARE(istekler(), QStringList());
        QVERIFY(!w->isVisible());
        // Maximising also shows the window, so this command works as the very first one.
        w->_pencere_komutu(QStringLiteral("buyut"));
        QVERIFY(w->isMaximized());
        QVERIFY(w->isVisible());
    }
};

int main(int argc, char** argv)
{
    // A screen of known size and place, so that the window's normal geometry is known.
    const QString ayar = QDir(QDir::tempPath()).filePath(QStringLiteral("ekran.json"));
    // The place and size come from EKRAN, so the screen and the geometry the tests expect cannot
    // drift apart. Equal DPI values and a pixel ratio of 1 keep scaling out of the numbers.
    const QByteArray ekran = QStringLiteral("{\"screens\": [{\"name\": \"Deneme\", \"x\": %1, \"y\": %2, \"width\": %3, "
                                            "\"height\": %4, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                                 .arg(EKRAN.x())
                                 .arg(EKRAN.y())
                                 .arg(EKRAN.width())
                                 .arg(EKRAN.height())
                                 .toUtf8();
    // Without the screen description the geometry checks could not hold, so the program ends with
    // an error code before any test runs.
    if (!yardim::dosya_yaz(ayar, ekran))
        return 2;
    // Set before the application object is made, because that is when Qt chooses its platform
    // plugin and reads the options after the colon.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + ayar.toUtf8());
    // Custom URL schemes have to be registered before the application object and the web engine
    // start; later it would be too late for the app: pages.
    yardim::sema_hazirla();
    QApplication uygulama(argc, argv);
    yardim::adlari_ver();
    // Created after the application object and so destroyed before it, together with any window
    // that a shared table left open.
    PencereMotor test;
    return QTest::qExec(&test, argc, argv);
}

#include "pencere.moc"
