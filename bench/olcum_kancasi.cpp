// Linked into the real program (src/main.cpp) to measure it from the inside: it waits
// for the main window's first tab and then does the task the harness names in
// OLCUM_GOREV. Without that variable it does nothing.
#include "olcum.h"

#include "baslat.h"
#include "pencere/ana_pencere.h"
#include "pencere/sayfa.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace {

using pencere::AnaPencere;

// The engine's helper processes settle for a moment after the last page has loaded.
constexpr int DURULMA_MS = 1500;

AnaPencere* pencere_bul()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<AnaPencere*>(w))
            return p;
    return nullptr;
}

// Runs `sonra` once, at the next loadFinished of `sayfa`.
void yuklenince(QWebEnginePage* sayfa, std::function<void(bool)> sonra)
{
    auto baglanti = std::make_shared<QMetaObject::Connection>();
    *baglanti = QObject::connect(sayfa, &QWebEnginePage::loadFinished, sayfa, [baglanti, sonra](bool tamam) {
        QObject::disconnect(*baglanti);
        baslat::koru("olcum::yuklenince", [&] { sonra(tamam); });
    });
}

void bitir()
{
    QCoreApplication::exit(0);
}

void sekme_ac(AnaPencere* w, int kalan)
{
    if (kalan <= 0) {
        QTimer::singleShot(DURULMA_MS, w, [] {
            baslat::koru("olcum::bellek", [] {
                olcum::bellegi_bildir();
                bitir();
            });
        });
        return;
    }
    const qint64 bas = olcum::simdi_ns();
    pencere::Sayfa* sayfa = w->yeni_sekme();
    yuklenince(sayfa, [w, kalan, bas](bool) {
        olcum::bildir("sekme_ms", (olcum::simdi_ns() - bas) / 1e6);
        sekme_ac(w, kalan - 1);
    });
}

void kaydet(AnaPencere* w, pencere::Sayfa* sayfa, const QStringList& g)
{
    // A project whose path is known: every save goes through the temporary file and the
    // replace, with no dialog, the way a plain Save of an opened project does.
    const QString klasor = g.value(3);
    w->_proje_yolu.insert(QStringLiteral("olcum1"), klasor + QStringLiteral("/proje.json"));
    QObject::connect(sayfa, &QWebEnginePage::titleChanged, sayfa, [](const QString& baslik) {
        baslat::koru("olcum::kaydet", [&] {
            if (!baslik.startsWith(QStringLiteral("OLCUM:")))
                return;
            const QJsonArray sureler = QJsonDocument::fromJson(baslik.mid(6).toUtf8()).array();
            for (const QJsonValue& s : sureler)
                olcum::bildir(s.toDouble() >= 0 ? "kaydet_ms" : "kaydet_hata", s.toDouble());
            bitir();
        });
    });
    QUrl adres(QStringLiteral("app://vmcam/olcum/kaydet.html"));
    QUrlQuery sorgu;
    sorgu.addQueryItem(QStringLiteral("mib"), g.value(1));
    sorgu.addQueryItem(QStringLiteral("n"), g.value(2));
    sorgu.addQueryItem(QStringLiteral("ad"), QStringLiteral("proje~PKolcum1_0.json"));
    adres.setQuery(sorgu);
    sayfa->load(adres);
}

void bekle()
{
    olcum::bildir("hazir", 1);
    // The harness closes our standard input when the process should end.
    auto* girdi = new QSocketNotifier(0, QSocketNotifier::Read, qApp);
    QObject::connect(girdi, &QSocketNotifier::activated, qApp, [girdi] {
        girdi->setEnabled(false);
        bitir();
    });
}

void basla()
{
    AnaPencere* w = pencere_bul();
    if (!w) {
        QTimer::singleShot(0, qApp, [] { baslat::koru("olcum::basla", basla); });
        return;
    }
    pencere::Sayfa* ilk = w->sayfalar().value(0);
    const QStringList g = olcum::gorev();
    yuklenince(ilk, [w, ilk, g](bool tamam) {
        olcum::bildir("yuklendi_ns", static_cast<double>(olcum::simdi_ns()));
        olcum::bildir("yuklendi", tamam);
        if (g.value(0) == u"sekme")
            sekme_ac(w, g.value(1).toInt() - 1);
        else if (g.value(0) == u"kaydet")
            kaydet(w, ilk, g);
        else if (g.value(0) == u"bekle")
            bekle();
        else
            bitir();
    });
}

void kur()
{
    if (qEnvironmentVariableIsEmpty("OLCUM_GOREV"))
        return;
    // Milestones of the start-up, to see where its time goes.
    olcum::bildir("uygulama_ns", static_cast<double>(olcum::simdi_ns()));
    QTimer::singleShot(0, qApp, [] {
        olcum::bildir("dongu_ns", static_cast<double>(olcum::simdi_ns()));
        baslat::koru("olcum::basla", basla);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(kur)
