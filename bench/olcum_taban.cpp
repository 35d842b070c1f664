// The baseline: the same Qt WebEngine with none of the program's code. A bare
// QApplication with QWebEngineViews that open the same pages from disk by file://, and
// a download written straight where it is asked to go. It takes the same tasks as the
// measured program and reports the same figures.
#include "konsol_sayfasi.h"
#include "olcum.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <functional>
#include <memory>

namespace {

// Matches the delay of the hook in the measured program, so both memory readings come equally long
// after the last page load.
constexpr int DURULMA_MS = 1500;

QString web_klasoru()
{
    // Needs the QApplication to exist already, since the folder is found from the executable's own
    // path.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/web");
}

using Sayfa = olcum::KonsolSayfasi;

// The connection handle is known only after connect() returns, so the lambda shares a pointer that
// is filled in afterwards. It disconnects before calling `sonra` because `sonra` may load another
// page in the same `sayfa`, as `kaydet` does; that second loadFinished would otherwise start the
// task again.
void yuklenince(QWebEnginePage* sayfa, std::function<void(bool)> sonra)
{
    auto baglanti = std::make_shared<QMetaObject::Connection>();
    *baglanti = QObject::connect(sayfa, &QWebEnginePage::loadFinished, sayfa, [baglanti, sonra](bool tamam) {
        QObject::disconnect(*baglanti);
        sonra(tamam);
    });
}

// Both the tabs and the pages hang off `sekmeler`. `profil` may be swapped only before the first
// `sekme` call, because each page is bound to its profile when it is built.
struct Taban {
    QWebEngineProfile* profil = QWebEngineProfile::defaultProfile();
    QTabWidget sekmeler;

    // Callers attach their handlers after this returns, which is in time because the load reports
    // back through the event loop.
    Sayfa* sekme(const QUrl& adres)
    {
        auto* gorunum = new QWebEngineView(&sekmeler);
        auto* sayfa = new Sayfa(profil, gorunum);
        gorunum->setPage(sayfa);
        sekmeler.setCurrentIndex(sekmeler.addTab(gorunum, QStringLiteral("Yeni proje")));
        gorunum->load(adres);
        return sayfa;
    }

    // Opens tabs strictly one after another, each from the loadFinished of the one before. With
    // "sekme:3" main has already opened one tab and passes 2, so two `sekme_ms` figures appear and
    // memory is then read with three tabs open. A missing or non-numeric count becomes -1 and goes
    // straight to the memory reading.
    void sekme_ac(int kalan)
    {
        if (kalan <= 0) {
            QTimer::singleShot(DURULMA_MS, &sekmeler, [] {
                olcum::bellegi_bildir();
                QCoreApplication::exit(0);
            });
            return;
        }
        // Taken before the view and page are built, so the figure covers their construction as
        // well as the load.
        const qint64 bas = olcum::simdi_ns();
        yuklenince(sekme(baslangic()), [this, kalan, bas](bool) {
            olcum::bildir("sekme_ms", (olcum::simdi_ns() - bas) / 1e6);
            sekme_ac(kalan - 1);
        });
    }

    static QUrl baslangic() { return QUrl::fromLocalFile(web_klasoru() + QStringLiteral("/RevivozOdi.html")); }

    void kaydet(Sayfa* sayfa, const QStringList& g)
    {
        const QString klasor = g.value(3);
        QObject::connect(profil, &QWebEngineProfile::downloadRequested, &sekmeler,
                         [klasor](QWebEngineDownloadRequest* d) {
                             d->setDownloadDirectory(klasor);
                             d->setDownloadFileName(QStringLiteral("proje.json"));
                             QObject::connect(d, &QWebEngineDownloadRequest::isFinishedChanged, d, [d] {
                                 if (!d->isFinished() || !d->page())
                                     return;
                                 const bool tamam = d->state() == QWebEngineDownloadRequest::DownloadCompleted;
                                 d->page()->runJavaScript(
                                     QStringLiteral("window.__vmcamToast&&window.__vmcamToast(\"%1\")")
                                         .arg(tamam ? QStringLiteral("Kaydedildi: proje.json")
                                                    : QStringLiteral("Kaydedilemedi: proje.json")));
                             });
                             // Comes last: folder and file name can be set only before the
                             // download is accepted, and one left unaccepted is cancelled.
                             d->accept();
                         });
        QObject::connect(sayfa, &QWebEnginePage::titleChanged, sayfa, [](const QString& baslik) {
            if (!baslik.startsWith(QStringLiteral("OLCUM:")))
                return;
            // The six characters of "OLCUM:" are cut off and the rest is a JSON array.
            // "OLCUM:[12.5,-1]" gives `kaydet_ms` 12.5 and `kaydet_hata` -1; text that is no array
            // gives no figures, yet the run still ends.
            const QJsonArray sureler = QJsonDocument::fromJson(baslik.mid(6).toUtf8()).array();
            for (const QJsonValue& s : sureler)
                olcum::bildir(s.toDouble() >= 0 ? "kaydet_ms" : "kaydet_hata", s.toDouble());
            QCoreApplication::exit(0);
        });
        QUrl adres = QUrl::fromLocalFile(web_klasoru() + QStringLiteral("/olcum/kaydet.html"));
        QUrlQuery sorgu;
        sorgu.addQueryItem(QStringLiteral("mib"), g.value(1));
        sorgu.addQueryItem(QStringLiteral("n"), g.value(2));
        sorgu.addQueryItem(QStringLiteral("ad"), QStringLiteral("proje.json"));
        adres.setQuery(sorgu);
        sayfa->load(adres);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication uygulama(argc, argv);
    olcum::bildir("uygulama_ns", static_cast<double>(olcum::simdi_ns()));
    // Fires on the first turn of the event loop, so this milestone also includes setting up the
    // window and the first tab.
    QTimer::singleShot(0, &uygulama, [] { olcum::bildir("dongu_ns", static_cast<double>(olcum::simdi_ns())); });
    const QStringList g = olcum::gorev();
    Taban taban;
    // Serving is measured on a profile of its own, as the serving driver of the program does.
    if (g.value(0) == u"sunum")
        taban.profil = new QWebEngineProfile(&uygulama);
    taban.sekmeler.showMaximized();

    const qint64 bas = olcum::simdi_ns();
    Sayfa* ilk = taban.sekme(g.value(0) == u"sunum"
                                 ? QUrl::fromLocalFile(web_klasoru() + QStringLiteral("/olcum/sunum.html"))
                                 : Taban::baslangic());
    if (g.value(0) == u"sunum") {
        ilk->konsol = [bas](const QString& mesaj) {
            if (!mesaj.startsWith(QStringLiteral("OLCUM:")))
                return;
            // Reported before the JSON is parsed, so parsing doesn't count towards the time.
            olcum::bildir("sunum_ms", (olcum::simdi_ns() - bas) / 1e6);
            const QJsonObject o = QJsonDocument::fromJson(mesaj.mid(6).toUtf8()).object();
            for (auto it = o.begin(); it != o.end(); ++it)
                olcum::bildir(qPrintable(QStringLiteral("sayfa_") + it.key()), it.value().toDouble());
            QCoreApplication::exit(0);
        };
        // Leaves before `yuklenince` is attached; its last branch would end the process at
        // loadFinished, perhaps before the page has sent its figures.
        return QApplication::exec();
    }
    yuklenince(ilk, [&taban, ilk, g](bool tamam) {
        olcum::bildir("yuklendi_ns", static_cast<double>(olcum::simdi_ns()));
        olcum::bildir("yuklendi", tamam);
        if (g.value(0) == u"sekme")
            taban.sekme_ac(g.value(1).toInt() - 1);
        else if (g.value(0) == u"kaydet")
            taban.kaydet(ilk, g);
        else
            QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
