// Helpers for tests that drive a real main window in the web engine: page scripts with
// results, a log of the host-to-page calls, and answers to the modal dialogs.
#pragma once

#include "baslat.h"
#include "ortak/json_ascii.h"
#include "pencere/ana_pencere.h"
#include "pencere/isleyici.h"
#include "pencere/sayfa.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEngineView>

#include <QElapsedTimer>

#include <deque>
#include <functional>
#include <memory>

namespace yardim {

// Before the application object: the app scheme must be known by then.
inline void sema_hazirla()
{
    pencere::sema_kaydet();
}

// After the application object: the names that select the settings store, and the
// program folder whose web/ the window serves.
inline void uygulama_hazirla()
{
    QCoreApplication::setApplicationName(QStringLiteral("RevivozOdi"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    baslat::klasor_ayarla(QFileInfo(QStringLiteral(TEST_WEB_KLASORU)).absolutePath());
    // A window closed by a test must not end a wait that happens to be running.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Waits for a condition in short steps: QTest::qWaitFor lets events run for the whole
// remaining time in one go, and the web engine never stops sending them.
template <class F>
bool bekle(F kosul, int ms = 15000)
{
    QElapsedTimer gecen;
    gecen.start();
    while (!kosul()) {
        if (gecen.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Runs a script in the page's main world and waits for its result.
inline QVariant js(QWebEnginePage* sayfa, const QString& betik, int ms = 15000)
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
    if (!bekle([&] { return durum->bitti; }, ms))
        qWarning("no result from the page for: %s", qPrintable(betik));
    return durum->sonuc;
}

// Replaces the page's host-called functions by recorders (window.__t holds one array per
// call) and adds window.__indir(name, text), a download the way the page makes one, and
// window.__kaydetIsi, the page's reaction to the host's save request.
inline const char* KAYDEDICI = R"JS(
(function () {
  window.__t = [];
  const kayit = (ad) => function (...a) { window.__t.push([ad, ...a]); };
  for (const ad of ['Sekmeler', 'Etkin', 'AcBurada', 'Toast', 'Pencere'])
    window['__vmcam' + ad] = kayit(ad);
  window.__vmcamKaydedildi = function () {
    window.__t.push(['Kaydedildi']);
    document.title = document.title.replace(/^\u2022 /, '');
  };
  window.__vmcamKaydet = function (farkli) {
    window.__t.push(['Kaydet', farkli]);
    if (window.__kaydetIsi) window.__kaydetIsi(farkli);
  };
  window.__indir = function (ad, metin) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([metin], {type: 'application/octet-stream'}));
    a.download = ad;
    document.body.appendChild(a);
    a.click();
    a.remove();
  };
  return true;
})()
)JS";

// Waits until the page shows the web application, then installs the recorders. A script
// sent while the first document is still being replaced may wait long for its answer, so
// the wait looks at the page's own state.
inline bool hazirla(QWebEnginePage* sayfa)
{
    const bool yuklendi = bekle([&] { return sayfa->url().scheme() == u"app" && !sayfa->isLoading(); }, 30000);
    return yuklendi && js(sayfa, QString::fromUtf8(KAYDEDICI)).toBool();
}

// The calls the page received so far, each as [name, args...].
inline QVariantList cagrilar(QWebEnginePage* sayfa)
{
    return js(sayfa, QStringLiteral("window.__t")).toList();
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

// Sets the page title and waits until the host sees it.
inline bool baslik_ver(QWebEnginePage* sayfa, const QString& baslik)
{
    js(sayfa, QStringLiteral("document.title = ") + QString::fromLatin1(ortak::json_dize(baslik)));
    return bekle([&] { return sayfa->title() == baslik; });
}

inline QWebEngineView* gorunum(pencere::AnaPencere& w, int i)
{
    return qobject_cast<QWebEngineView*>(w.sekmeler->widget(i));
}

inline pencere::Sayfa* sayfa(pencere::AnaPencere& w, int i)
{
    auto* g = gorunum(w, i);
    return g ? qobject_cast<pencere::Sayfa*>(g->page()) : nullptr;
}

// What a test saw of one modal dialog.
struct Gorulen {
    QString tur;  // "soru", "uyari", "bilgi", "dosya" or the class name
    QString baslik;
    QString metin;
    QStringList dugmeler;
    QString varsayilan;
    QStringList filtreler;
    QStringList secili;
    QWidget* ust = nullptr;
};

// Answers modal dialogs from a timer, one queued answer per dialog, in order. A dialog
// for which no answer is queued is recorded as unexpected and rejected, so a test never
// hangs on it. The confirmation of an overwrite in a file dialog is always answered Yes.
class Yanitlayici : public QObject {
public:
    using Yanit = std::function<void(QWidget*)>;

    Yanitlayici()
    {
        zaman.setInterval(20);
        QObject::connect(&zaman, &QTimer::timeout, this, [this] { bak(); });
        zaman.start();
    }

    void ekle(Yanit y) { sira.push_back(std::move(y)); }
    bool bos() const { return sira.empty(); }

    QList<Gorulen> gorulen;
    QList<Gorulen> beklenmeyen;

    // Clicks the message box button with this text.
    static Yanit dugme(const QString& metin)
    {
        return [metin](QWidget* w) {
            auto* kutu = qobject_cast<QMessageBox*>(w);
            if (!kutu)
                return;
            for (QAbstractButton* b : kutu->buttons()) {
                if (b->text() == metin) {
                    b->click();
                    return;
                }
            }
            qWarning("no button %s", qPrintable(metin));
            kutu->reject();
        };
    }
    static Yanit tus(Qt::Key k)
    {
        return [k](QWidget* w) { QTest::keyClick(w, k); };
    }
    static Yanit kapat()
    {
        return [](QWidget* w) { w->close(); };
    }
    static Yanit reddet()
    {
        return [](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        };
    }
    // Chooses this path in a save dialog.
    static Yanit dosya(const QString& yol)
    {
        return [yol](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            if (!d)
                return;
            d->selectFile(yol);
            static_cast<QDialog*>(d)->accept();
        };
    }

private:
    QTimer zaman;
    std::deque<Yanit> sira;
    QList<QPointer<QWidget>> islenen;

    static Gorulen tarif(QWidget* w)
    {
        Gorulen g;
        g.baslik = w->windowTitle();
        g.ust = w->parentWidget();
        g.tur = QString::fromLatin1(w->metaObject()->className());
        if (auto* kutu = qobject_cast<QMessageBox*>(w)) {
            switch (kutu->icon()) {
            case QMessageBox::Question: g.tur = QStringLiteral("soru"); break;
            case QMessageBox::Warning: g.tur = QStringLiteral("uyari"); break;
            case QMessageBox::Information: g.tur = QStringLiteral("bilgi"); break;
            case QMessageBox::Critical: g.tur = QStringLiteral("kritik"); break;
            default: break;
            }
            g.metin = kutu->text();
            for (QAbstractButton* b : kutu->buttons())
                g.dugmeler.append(b->text());
            if (kutu->defaultButton())
                g.varsayilan = kutu->defaultButton()->text();
        } else if (auto* d = qobject_cast<QFileDialog*>(w)) {
            g.tur = QStringLiteral("dosya");
            g.filtreler = d->nameFilters();
            g.secili = d->selectedFiles();
        }
        return g;
    }

    void bak()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        for (const auto& p : islenen) {
            if (p == w)
                return;
        }
        islenen.append(w);
        // The overwrite question of a save dialog belongs to that dialog's answer.
        if (auto* kutu = qobject_cast<QMessageBox*>(w); kutu && qobject_cast<QFileDialog*>(w->parentWidget())) {
            QTimer::singleShot(0, kutu, [kutu] { kutu->button(QMessageBox::Yes)->click(); });
            return;
        }
        const Gorulen g = tarif(w);
        if (sira.empty()) {
            beklenmeyen.append(g);
            QPointer<QWidget> p = w;
            QTimer::singleShot(0, this, [p] {
                if (auto* d = qobject_cast<QDialog*>(p.data()))
                    d->reject();
                else if (p)
                    p->close();
            });
            return;
        }
        gorulen.append(g);
        Yanit y = std::move(sira.front());
        sira.pop_front();
        // Answered from the event loop, not from inside this timer's slot.
        QPointer<QWidget> p = w;
        QTimer::singleShot(0, this, [p, y = std::move(y)] {
            if (p)
                y(p);
        });
    }
};

} // namespace yardim
