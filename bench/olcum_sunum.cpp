// Serving through app://: the program's own scheme handler on a profile, a view that
// opens the serving page, and the handler's own time for each file it answers.
#include "olcum.h"

#include "baslat.h"
#include "pencere/isleyici.h"

#include <QApplication>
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

class Sayfa : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    std::function<void(const QString&)> konsol;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& mesaj, int, const QString&) override
    {
        if (konsol)
            konsol(mesaj);
    }
};

} // namespace

int main(int argc, char** argv)
{
    pencere::sema_kaydet();
    QApplication uygulama(argc, argv);
    baslat::klasor_ayarla(QCoreApplication::applicationDirPath());

    auto* profil = new QWebEngineProfile(&uygulama);
    auto* isleyici = new OlcumIsleyici(&uygulama);
    profil->installUrlSchemeHandler(pencere::SEMA, isleyici);

    QWebEngineView gorunum;
    auto* sayfa = new Sayfa(profil, &gorunum);
    gorunum.setPage(sayfa);
    gorunum.showMaximized();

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
