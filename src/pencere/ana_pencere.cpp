/*
 * Builds the frameless main window, in which each tab is a web view showing its own page and all
 * pages share one on-disk profile. The constructor prepares the profile and its scheme handler
 * first, then the tab widget, and only then opens the first tab and starts the update checker.
 * Pages are children of the window rather than of their views, so the destructor has to take
 * things down in a set order. Signal handlers run inside baslat::koru.
 */
#include "pencere/ana_pencere.h"

#include "arayuz/dil.h"
#include "baslat.h"
#include "guncelleme_qt.h"
#include "pencere/isleyici.h"
#include "pencere/sayfa.h"
#include "surum.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <stdexcept>

namespace pencere {

namespace {

// Integer division rounded towards minus infinity.
int taban_bol(int a, int b)
{
    // C++ division truncates towards zero, so a negative inexact quotient needs one less: -3 / 2
    // gives q = -1 with remainder -1, and the result is -2. b must not be zero.
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace

QRect normal_geometri(const QRect& alan)
{
    // At least 60 pixels of the area stay free each way, split evenly by the centring: a 1366x728
    // area at the origin gives 1306x668 at (30, 30).
    const int w = std::min(1500, alan.width() - 60);
    const int h = std::min(920, alan.height() - 60);
    return {alan.x() + taban_bol(alan.width() - w, 2), alan.y() + taban_bol(alan.height() - h, 2), w, h};
}

QString profil_klasoru()
{
    QString taban = qEnvironmentVariable("APPDATA");
    // An unset variable and an empty one both fall back to the home folder.
    if (taban.isEmpty())
        taban = QDir::homePath();
    return QDir::toNativeSeparators(QDir(taban).filePath(QStringLiteral("Velmora/RevivozOdi/web")));
}

AnaPencere::AnaPencere()
    : QMainWindow(nullptr)
{
    setWindowTitle(QString::fromLatin1(surum::AD) + u' ' + QString::fromLatin1(surum::SURUM));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    if (QScreen* ekran = QGuiApplication::primaryScreen()) {
        const QRect alan = ekran->availableGeometry();
        resize(std::min(1500, alan.width() - 60), std::min(920, alan.height() - 60));
        // Centres by the size the window really has after resize, which a minimum size may have
        // kept larger than requested.
        move(alan.x() + taban_bol(alan.width() - width(), 2), alan.y() + taban_bol(alan.height() - height(), 2));
    }

    const QString klasor = profil_klasoru();
    // mkpath also succeeds when the folder already exists. A throw here leaves the constructor
    // unfinished, so ~AnaPencere does not run.
    if (!QDir().mkpath(klasor))
        throw std::runtime_error("cannot create the profile folder " + klasor.toStdString());
    profil = new QWebEngineProfile(QStringLiteral("RevivozOdi"), this);
    profil->setPersistentStoragePath(klasor);
    profil->setCachePath(QDir(klasor).filePath(QStringLiteral("onbellek")));

    _proje_yolu.clear();
    _aktar.clear();
    _kapanis = false;

    isleyici = new Isleyici(this);
    // Must precede the first yeni_sekme call, whose load may already need the handler.
    profil->installUrlSchemeHandler(SEMA, isleyici);

    connect(profil, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest* d) {
        baslat::koru("AnaPencere::_indir", [&] { _indir(d); });
    });

    sekmeler = new QTabWidget(this);
    sekmeler->setDocumentMode(true);
    sekmeler->tabBar()->hide();
    connect(sekmeler, &QTabWidget::currentChanged, this,
            [this](int i) { baslat::koru("AnaPencere::_sekme_degisti", [&] { _sekme_degisti(i); }); });
    setCentralWidget(sekmeler);

    const std::pair<const char*, int> kisayollar[] = {
        {"Ctrl+Tab", +1}, {"Ctrl+Shift+Tab", -1}, {"Ctrl+PgDown", +1}, {"Ctrl+PgUp", -1}};
    for (const auto& [tus, yon] : kisayollar) {
        auto* kisayol = new QShortcut(QKeySequence(QString::fromLatin1(tus)), this);
        // The shortcuts work whichever window of the application has the focus.
        kisayol->setContext(Qt::ApplicationShortcut);
        connect(kisayol, &QShortcut::activated, this,
                [this, yon = yon] { baslat::koru("AnaPencere::_sekme_kaydir", [&] { _sekme_kaydir(yon); }); });
    }

    yeni_sekme({}, {}, true);

    guncelleme_qt::baslat(this, arayuz::dil::yaz);
}

AnaPencere::~AnaPencere()
{
    // Pages must go before the profile they were made on, and views before their pages.
    const QList<Sayfa*> tum_sayfalar = findChildren<Sayfa*>(Qt::FindDirectChildrenOnly);
    if (sekmeler) {
        // Deleting the tabs can change the current index, and _sekme_degisti must not run on a
        // window that is being torn down.
        sekmeler->disconnect(this);
        delete sekmeler;
        sekmeler = nullptr;
    }
    // The list was collected while the views still existed. The profile, a child of the window, is
    // deleted later by the base class destructor.
    qDeleteAll(tum_sayfalar);
}

Sayfa* AnaPencere::sayfa() const
{
    auto* gorunum = qobject_cast<QWebEngineView*>(sekmeler->currentWidget());
    return gorunum ? qobject_cast<Sayfa*>(gorunum->page()) : nullptr;
}

QList<Sayfa*> AnaPencere::sayfalar() const
{
    QList<Sayfa*> liste;
    for (int i = 0; i < sekmeler->count(); ++i) {
        if (Sayfa* s = _sekmedeki_sayfa(i))
            liste.append(s);
    }
    return liste;
}

// Gives null for an index out of range or a tab that holds no Sayfa, which is why sayfalar can
// skip such tabs.
Sayfa* AnaPencere::_sekmedeki_sayfa(int i) const
{
    auto* gorunum = qobject_cast<QWebEngineView*>(sekmeler->widget(i));
    return gorunum ? qobject_cast<Sayfa*>(gorunum->page()) : nullptr;
}

// The first tab loads the bare address and ignores eylem and ek; a later one with eylem "x" and no
// extras loads it with ?sekme=1&eylem=x. The returned page belongs to the window.
Sayfa* AnaPencere::yeni_sekme(const QString& eylem, const SorguOgeleri& ek, bool ilk,
                              const std::optional<QString>& son_acilan)
{
    auto* gorunum = new QWebEngineView(sekmeler);
    auto* sayfa = new Sayfa(profil, this);
    sayfa->settings()->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
    sayfa->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    gorunum->setPage(sayfa);
    sayfa->son_acilan = son_acilan;

    // Runs after each load, reloads included, whether or not it succeeded. The page is also the
    // context object, so the connection ends with it.
    connect(sayfa, &QWebEnginePage::loadFinished, sayfa, [this, sayfa](bool) {
        baslat::koru("AnaPencere::loadFinished", [&] {
            _sekmeleri_bildir(sayfa);
            _pencere_bildir(sayfa);
        });
    });
    // The view is the context object because the page outlives it during destruction; a late title
    // change then cannot reach a deleted view.
    connect(sayfa, &QWebEnginePage::titleChanged, gorunum, [this, gorunum](const QString& t) {
        baslat::koru("AnaPencere::_baslik_degisti", [&] { _baslik_degisti(gorunum, t); });
    });

    QUrl adres(QString::fromLatin1(ADRES));
    if (!ilk) {
        // QUrlQuery takes "%XX" in what it is given as already encoded: a file named
        // "x%20y.step" would reach the page as "x y.step". A literal percent sign stays one.
        const auto ham = [](QString metin) { return metin.replace(u'%', QStringLiteral("%25")); };
        QUrlQuery sorgu;
        sorgu.addQueryItem(QStringLiteral("sekme"), QStringLiteral("1"));
        if (!eylem.isEmpty())
            sorgu.addQueryItem(QStringLiteral("eylem"), ham(eylem));
        for (const auto& [anahtar, deger] : ek)
            sorgu.addQueryItem(ham(anahtar), ham(deger));
        adres.setQuery(sorgu);
    }

    // The view must have its page by now: adding a tab to an empty widget emits currentChanged at
    // once. Later tabs are not selected by addTab, hence the explicit setCurrentIndex.
    const int i = sekmeler->addTab(gorunum, QStringLiteral("Yeni proje"));
    sekmeler->setCurrentIndex(i);
    gorunum->load(adres);
    _sekmeleri_bildir();
    return sayfa;
}

} // namespace pencere
