// Helpers for tests that run the program's own classes in the web engine: the application
// set up the way the program sets it up, page scripts with results, the host-to-page
// calls a page received, the update checker out of the way, and one main window per test
// with an answerer for its dialogs.
#pragma once

#include "yanitlayici.h"
#include "yardim.h"

#include "arayuz/dil.h"
#include "baslat.h"
#include "guncelleme_qt.h"
#include "pencere/ana_pencere.h"
#include "pencere/isleyici.h"
#include "pencere/sayfa.h"

#include <QApplication>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace yardim {

// Before the application object: the app scheme must be known by then.
inline void sema_hazirla()
{
    pencere::sema_kaydet();
}

// The program folder whose web/ is served: the source tree's, with the stand-in page.
inline void kaynak_klasoru_ayarla()
{
    baslat::klasor_ayarla(QFileInfo(QStringLiteral(TEST_WEB_KLASORU)).absolutePath());
}

// After the application object: the program's names, the source tree's web/, and no
// quitting when a test closes the last window, which would end a wait that happens to
// be running.
inline void uygulama_hazirla()
{
    adlari_ver();
    kaynak_klasoru_ayarla();
    QApplication::setQuitOnLastWindowClosed(false);
}

// A fixed interface language, whatever the settings say.
inline arayuz::dil::Yaz yaz_ile(const QString& dil)
{
    return [dil](const QString& tr, const QString& en) { return dil == u"en" ? en : tr; };
}

// Runs a script in the page's main world and waits for its result; an invalid QVariant,
// a warning and `zaman_asimi` set when the engine never answers.
inline QVariant js(QWebEnginePage* sayfa, const QString& betik, bool* zaman_asimi = nullptr, int ms = 20000)
{
    struct Durum {
        bool bitti = false;
        QVariant sonuc;
    };
    auto durum = std::make_shared<Durum>();
    sayfa->runJavaScript(betik, [durum](const QVariant& v) {
        durum->sonuc = v;
        durum->bitti = true;
    });
    const bool geldi = bekle([&] { return durum->bitti; }, ms);
    if (!geldi)
        qWarning("no result from the page for: %s", qPrintable(betik));
    if (zaman_asimi)
        *zaman_asimi = !geldi;
    return durum->sonuc;
}

// The window starts the update checker; a test that must not see its notices deletes it
// before the event loop can run it. False when the window had none.
inline bool guncellemeyi_durdur(pencere::AnaPencere* pencere)
{
    guncelleme_qt::Denetleyici* d = pencere->_guncelleme_denetleyici.data();
    if (!d || d->parent() != pencere)
        return false;
    delete d;
    return true;
}

// window.__indir(name, text): a download started the way the page starts its own.
inline const char* INDIRICI = R"JS(
(function () {
  window.__indir = function (ad, metin) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([metin], {type: 'application/octet-stream'}));
    a.download = ad;
    document.body.appendChild(a);
    a.click();
    a.remove();
  };
  return typeof window.__vmcamTest === 'object' && Array.isArray(window.__vmcamGunluk);
})()
)JS";

// Waits until the page shows the web application with its test hooks. A script sent
// while the first document is still being replaced may wait long for its answer, so the
// wait looks at the page's own state first.
inline bool hazirla(QWebEnginePage* sayfa)
{
    if (!bekle([&] { return sayfa->url().scheme() == u"app" && !sayfa->isLoading(); }, 30000))
        return false;
    return bekle([&] { return js(sayfa, QString::fromUtf8(INDIRICI)).toBool(); }, 15000);
}

// The host-to-page calls the page received so far, each as [name, args...], from the
// page's own log.
inline QVariantList cagrilar(QWebEnginePage* sayfa)
{
    return js(sayfa, QStringLiteral("window.__vmcamGunluk.map(c => [c.ad].concat(c.args))")).toList();
}

inline QVariantList cagrilar(QWebEnginePage* sayfa, const QString& ad)
{
    QVariantList secilen;
    for (const QVariant& c : cagrilar(sayfa)) {
        if (c.toList().value(0).toString() == ad)
            secilen.append(c);
    }
    return secilen;
}

// The texts of the toasts the page was given.
inline QStringList toastlar(QWebEnginePage* sayfa)
{
    QStringList metinler;
    for (const QVariant& c : cagrilar(sayfa, QStringLiteral("Toast")))
        metinler.append(c.toList().value(1).toString());
    return metinler;
}

// The id of the stand-in page's current project.
inline QString proje_id(QWebEnginePage* sayfa)
{
    return js(sayfa, QStringLiteral("__vmcamTest.proje().id")).toString();
}

// Sets the page title and waits until the host sees it.
inline bool baslik_ver(QWebEnginePage* sayfa, const QString& baslik)
{
    js(sayfa, QStringLiteral("document.title = ") + js_dize(baslik));
    return bekle([&] { return sayfa->title() == baslik; });
}

// Gives the tab's project a name, which is an edit: the page marks it unsaved.
inline bool adlandir(pencere::Sayfa* s, const QString& ad)
{
    js(s, QStringLiteral("__vmcamTest.ad('%1')").arg(ad));
    return bekle([&] { return s->kirli(); });
}

// The page takes the host's save request but does not save yet.
inline void kaydi_beklet(pencere::Sayfa* s)
{
    js(s, QStringLiteral("window.__vmcamKaydet = function (f) { __vmcamGunluk.push({ad: 'Kaydet', args: [f]}); }"));
}

// The unsaved-changes question about the project named `ad`.
inline QString soru(const QString& ad)
{
    return pencere::soru_metni(QString::fromUtf8("\u2022 ") + ad, arayuz::dil::yaz);
}

// The main window, noting each move and resize that it asks the system for ("tasi", or
// "boyut:" and the edges by their Qt names). A request with a native handle still goes
// to the system; one without a handle goes no further, so a missing check for the
// handle fails a test instead of crashing it.
class IzlenenPencere : public pencere::AnaPencere {
public:
    QStringList istekler;

    static QString boyut_istegi(Qt::Edges kenarlar)
    {
        QStringList adlar;
        for (const auto& [kenar, ad] : {std::pair{Qt::TopEdge, "Top"}, std::pair{Qt::LeftEdge, "Left"},
                                        std::pair{Qt::RightEdge, "Right"}, std::pair{Qt::BottomEdge, "Bottom"}}) {
            if (kenarlar & kenar)
                adlar << QString::fromLatin1(ad);
        }
        return QStringLiteral("boyut:") + adlar.join(u'|');
    }

protected:
    void _sistemle_tasi(QWindow* tutamac) override
    {
        istekler << QStringLiteral("tasi");
        if (tutamac)
            AnaPencere::_sistemle_tasi(tutamac);
    }
    void _sistemle_boyutla(QWindow* tutamac, Qt::Edges kenarlar) override
    {
        istekler << boyut_istegi(kenarlar);
        if (tutamac)
            AnaPencere::_sistemle_boyutla(tutamac, kenarlar);
    }
};

inline QWebEngineView* gorunum(pencere::AnaPencere& w, int i)
{
    return qobject_cast<QWebEngineView*>(w.sekmeler->widget(i));
}

inline pencere::Sayfa* sayfa(pencere::AnaPencere& w, int i)
{
    auto* g = gorunum(w, i);
    return g ? qobject_cast<pencere::Sayfa*>(g->page()) : nullptr;
}

// One main window per test function, with the answerer for its dialogs. The first tab
// brings back the last project from the profile's storage, which outlives a window, so
// that storage is emptied when a window goes.
struct Duzen {
    std::unique_ptr<pencere::AnaPencere> w;
    std::unique_ptr<Yanitlayici> yanit;

    bool kur()
    {
        QSettings().clear();
        w = std::make_unique<pencere::AnaPencere>();
        w->show();
        yanit = std::make_unique<Yanitlayici>();
        return hazirla(s(0)) && !s(0)->kirli();
    }

    void birak()
    {
        if (w) {
            // A tab opened at the end of a test may still be loading its file, and the page
            // stores its project when that is done: after the clear, that project would come
            // back dirty in the next test's first tab. So each page finishes loading and
            // then can store nothing more.
            for (pencere::Sayfa* p : w->sayfalar()) {
                bekle([&] { return !p->isLoading(); }, 10000);
                js(p, QStringLiteral("Storage.prototype.setItem = function () {}; localStorage.clear()"));
            }
        }
        yanit.reset();
        w.reset();
    }

    pencere::Sayfa* s(int i) const { return sayfa(*w, i); }
    QWebEngineView* g(int i) const { return gorunum(*w, i); }

    // Opens tabs until there are n, each ready.
    bool sekmeler(int n)
    {
        while (w->sekmeler->count() < n)
            w->yeni_sekme();
        for (int i = 0; i < n; ++i) {
            if (!hazirla(s(i)))
                return false;
        }
        return true;
    }
};

} // namespace yardim

// main of an engine test: the scheme is registered before the application object, which
// carries the program's names so that the settings store is the program's (under the
// test's temporary home).
#define REVIVOZODI_MOTOR_TESTI(Sinif)                                                                                  \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        yardim::sema_hazirla();                                                                                        \
        QApplication uygulama(argc, argv);                                                                             \
        yardim::adlari_ver();                                                                                          \
        Sinif test;                                                                                                    \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
