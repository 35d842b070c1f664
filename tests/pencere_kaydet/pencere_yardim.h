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
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QTcpServer>
#include <QTcpSocket>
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
    QList<QMessageBox::ButtonRole> roller;  // of the buttons, in the same order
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
    static Yanit varsayilan()
    {
        return [](QWidget* w) {
            if (auto* kutu = qobject_cast<QMessageBox*>(w); kutu && kutu->defaultButton())
                kutu->defaultButton()->click();
        };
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
            // selectFile keeps the name typed so far when the folder changes; the name
            // field decides what the dialog returns.
            if (auto* alan = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                alan->setText(yol);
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
            for (QAbstractButton* b : kutu->buttons()) {
                g.dugmeler.append(b->text());
                g.roller.append(kutu->buttonRole(b));
            }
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
            for (pencere::Sayfa* p : w->sayfalar())
                js(p, QStringLiteral("localStorage.clear()"));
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

// One download served from 127.0.0.1: the headers and the first part of the body at once,
// the rest when the test releases it, or the connection dropped. Every connection gets the
// same answer, so a retry of the engine finds the same server.
class Sunucu : public QObject {
public:
    Sunucu(QByteArray govde, QString ad, qsizetype ilk)
        : govde(std::move(govde))
        , ad(std::move(ad))
        , ilk(ilk)
    {
        QObject::connect(&sunucu, &QTcpServer::newConnection, this, [this] { yeni(); });
        sunucu.listen(QHostAddress::LocalHost);
    }

    QString adres() const { return QStringLiteral("http://127.0.0.1:%1/indir").arg(sunucu.serverPort()); }
    int baglanti = 0;

    void tamamla()
    {
        serbest = true;
        for (const auto& b : baglantilar) {
            if (b && b->property("ilk").toBool()) {
                b->write(govde.mid(ilk));
                b->disconnectFromHost();
            }
        }
    }
    void kes()
    {
        kesik = true;
        for (const auto& b : baglantilar) {
            if (b)
                b->abort();
        }
    }

private:
    QTcpServer sunucu;
    QByteArray govde;
    QString ad;
    qsizetype ilk;
    bool serbest = false;
    bool kesik = false;
    QList<QPointer<QTcpSocket>> baglantilar;

    void yeni()
    {
        while (QTcpSocket* b = sunucu.nextPendingConnection()) {
            ++baglanti;
            baglantilar.append(b);
            b->setParent(this);
            QObject::connect(b, &QTcpSocket::readyRead, this, [this, b] {
                b->setProperty("istek", b->property("istek").toByteArray() + b->readAll());
                if (!b->property("istek").toByteArray().contains("\r\n\r\n") || b->property("ilk").toBool())
                    return;
                b->setProperty("ilk", true);
                if (kesik) {
                    b->abort();
                    return;
                }
                b->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                         + QByteArray::number(govde.size()) + "\r\nContent-Disposition: attachment; filename=\""
                         + ad.toUtf8() + "\"\r\nConnection: close\r\n\r\n");
                b->write(serbest ? govde : govde.left(ilk));
                if (serbest)
                    b->disconnectFromHost();
            });
        }
    }
};

} // namespace yardim
