// Serving through app://: the program's own scheme handler on a profile, a view that
// opens the serving page, and the handler's own time for each file it answers.
#include "konsol_sayfasi.h"
#include "olcum.h"

#include "baslat.h"
#include "pencere/isleyici.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineView>

namespace {

class OlcumIsleyici : public pencere::Isleyici {
public:
    using pencere::Isleyici::Isleyici;
    double sure_ms = 0;
    qint64 bayt = 0;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QString istek = pencere::istek_yolu(job->requestUrl());
        const qint64 bas = olcum::simdi_ns();
        pencere::Isleyici::requestStarted(job);
        const double ms = (olcum::simdi_ns() - bas) / 1e6;
        // The two large files are what the handler's rate is about.
        if (istek.endsWith(QStringLiteral(".wasm")) || istek.endsWith(QStringLiteral("betik.js"))) {
            sure_ms += ms;
            bayt += QFileInfo(pencere::WEB() + u'/' + istek).size();
        }
    }
};

// The engine's own floor for a custom scheme: a handler with every file already in
// memory, which only hands a buffer over. No code of the program.
class HazirIsleyici : public QWebEngineUrlSchemeHandler {
public:
    QHash<QString, QByteArray> dosyalar;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QString yol = job->requestUrl().path();
        if (!dosyalar.contains(yol)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* tampon = new QBuffer(job);
        tampon->setData(dosyalar.value(yol));
        tampon->open(QIODevice::ReadOnly);
        job->reply(yol.endsWith(QStringLiteral(".wasm")) ? "application/wasm"
                   : yol.endsWith(QStringLiteral(".js")) ? "text/javascript"
                                                         : "text/html",
                   tampon);
    }
};

using Sayfa = olcum::KonsolSayfasi;

} // namespace

int main(int argc, char** argv)
{
    pencere::sema_kaydet();
    QApplication uygulama(argc, argv);
    baslat::klasor_ayarla(QCoreApplication::applicationDirPath());

    auto* profil = new QWebEngineProfile(&uygulama);
    auto* isleyici = new OlcumIsleyici(&uygulama);
    auto* hazir = new HazirIsleyici;
    hazir->setParent(&uygulama);
    if (olcum::gorev().value(1) == u"hazir") {
        for (const char* ad : {"/olcum/sunum.html", "/olcum/modul.wasm", "/olcum/betik.js"}) {
            QFile dosya(pencere::WEB() + QLatin1String(ad));
            if (!dosya.open(QIODevice::ReadOnly))
                return 1;
            hazir->dosyalar.insert(QLatin1String(ad), dosya.readAll());
        }
        profil->installUrlSchemeHandler(pencere::SEMA, hazir);
    } else {
        profil->installUrlSchemeHandler(pencere::SEMA, isleyici);
    }

    QWebEngineView gorunum;
    auto* sayfa = new Sayfa(profil, &gorunum);
    gorunum.setPage(sayfa);
    gorunum.showMaximized();

    // The floor under the handler's rate: reading the same two files into memory alone.
    {
        double ms = 0;
        qint64 bayt = 0;
        for (const char* ad : {"/olcum/modul.wasm", "/olcum/betik.js"}) {
            QFile dosya(pencere::WEB() + QLatin1String(ad));
            if (!dosya.open(QIODevice::ReadOnly))
                return 1;
            const qint64 b = olcum::simdi_ns();
            bayt += dosya.readAll().size();
            ms += (olcum::simdi_ns() - b) / 1e6;
        }
        olcum::bildir("okuma_ms_mib", ms / (bayt / 1048576.0));
    }

    const qint64 bas = olcum::simdi_ns();
    sayfa->konsol = [bas, isleyici](const QString& mesaj) {
        if (!mesaj.startsWith(QStringLiteral("OLCUM:")))
            return;
        olcum::bildir("sunum_ms", (olcum::simdi_ns() - bas) / 1e6);
        const QJsonObject o = QJsonDocument::fromJson(mesaj.mid(6).toUtf8()).object();
        for (auto it = o.begin(); it != o.end(); ++it)
            olcum::bildir(qPrintable(QStringLiteral("sayfa_") + it.key()), it.value().toDouble());
        olcum::bildir("isleyici_ms_mib", isleyici->bayt ? isleyici->sure_ms / (isleyici->bayt / 1048576.0) : -1);
        QCoreApplication::exit(0);
    };
    gorunum.load(QUrl(QStringLiteral("app://vmcam/olcum/sunum.html")));
    return QApplication::exec();
}
