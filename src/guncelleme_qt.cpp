#include "guncelleme_qt.h"

#include "baslat.h"
#include "pencere/ana_pencere.h"
#include "surum.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <limits>
#include <stdexcept>

namespace guncelleme_qt {

namespace detail {

namespace {

std::atomic<int> kopru_sayisi{0};

} // namespace

// Whoever lets go of a bridge last deletes it: on the GUI thread at once, from the
// worker through the GUI thread's event loop, after any result it already queued.
struct KopruSilici {
    void operator()(Kopru* k) const
    {
        if (k->thread() == QThread::currentThread())
            delete k;
        else
            k->deleteLater();
    }
};

Kopru::Sayac::Sayac()
{
    ++kopru_sayisi;
}

Kopru::Sayac::~Sayac()
{
    --kopru_sayisi;
}

int Kopru::canli()
{
    return kopru_sayisi.load();
}

Kopru::Kopru(Geri geri)
    : QObject(nullptr)
    , _geri(std::move(geri))
{
    // Automatic connection: queued when the worker emits, since the bridge belongs to
    // the GUI thread.
    connect(this, &Kopru::geldi, this, [this](const Gelen& b) { baslat::koru("Kopru::_al", [&] { _al(b); }); });
}

std::shared_ptr<Kopru> Kopru::yap(Geri geri)
{
    return std::shared_ptr<Kopru>(new Kopru(std::move(geri)), KopruSilici{});
}

void Kopru::gonder(const Gelen& b)
{
    std::lock_guard kilit(_kilit);
    emit geldi(b);
}

void Kopru::_al(const Gelen& b)
{
    {
        std::lock_guard kilit(_kilit);
    }
    // The handler may run a modal box whose event loop lets the last owner go and
    // delete this bridge; the copy keeps the handler alive, and nothing here touches
    // the bridge after it.
    const Geri geri = _geri;
    if (geri)
        geri(b);
}

QMessageBox* elle_sonuc(QWidget* ust, const arayuz::dil::Yaz& yaz, const Gelen& b)
{
    if (!b) {
        QMessageBox::information(ust, _ad(),
                                 yaz(QStringLiteral("Sürüm bilgisi alınamadı (internet bağlantısını denetleyin)."),
                                     QStringLiteral("Could not check for updates (check the internet connection).")));
        return nullptr;
    }
    if (b->yeni)
        return bildirim(ust, yaz, *b);
    QMessageBox::information(ust, _ad(),
                             yaz(QStringLiteral("En son sürümü kullanıyorsunuz (%1)."),
                                 QStringLiteral("You are using the latest version (%1)."))
                                 .arg(QString::fromStdString(b->mevcut)));
    return nullptr;
}

int aralik_ms(double aralik_saat)
{
    const double ms = aralik_saat * 3600 * 1000;
    if (!(ms >= 0 && ms <= std::numeric_limits<int>::max()))
        throw std::out_of_range("update check interval out of range: " + std::to_string(aralik_saat) + " hours");
    return static_cast<int>(ms);
}

QUrl indirme_adresi(const std::string& indir)
{
    // Qt reads the text that the rule judged: left to itself it keeps what the rule looks
    // past, and finds no URL, one without a host, or a user name the rule never saw. What
    // Qt makes is what the browser gets, so it is judged too, and may carry no user
    // information, not even an empty one. Qt encodes blanks and letters beyond ASCII on
    // the way, so such a link opens as published; where the two readings part, the
    // vendor's site is still better than nothing.
    const std::string yalin = guncelleme::yalin_adres(indir);
    const QUrl url(QString::fromStdString(yalin), QUrl::TolerantMode);
    if (guncelleme::guvenli_adres(yalin) && url.isValid() && !url.authority(QUrl::FullyEncoded).contains(u'@')
        && guncelleme::guvenli_adres(url.toString(QUrl::FullyEncoded).toStdString()))
        return url;
    return QUrl(QString::fromLatin1(guncelleme::SATICI_KOKU.data(), static_cast<qsizetype>(guncelleme::SATICI_KOKU.size())),
                QUrl::StrictMode);
}

} // namespace detail

QString _dil(const arayuz::dil::Yaz& yaz)
{
    return yaz(QStringLiteral("tr"), QStringLiteral("en")) == u"en" ? QStringLiteral("en") : QStringLiteral("tr");
}

std::shared_ptr<detail::Kopru> _calistir(const arayuz::dil::Yaz& yaz, Geri geri)
{
    std::shared_ptr<detail::Kopru> kopru = detail::Kopru::yap(std::move(geri));
    // The worker holds the bridge too, so the bridge outlives every emit of its worker
    // however early its holder lets go.
    guncelleme::arka_planda(
        std::nullopt, _dil(yaz).toStdString(), [kopru](std::optional<guncelleme::Sonuc> b) { kopru->gonder(b); },
        guncelleme::ADRES(), {}, true);
    return kopru;
}

QString _ad()
{
    const QString ad = QString::fromUtf8(surum::AD);
    return ad.isEmpty() ? QStringLiteral("Velmora") : ad;
}

QMessageBox* bildirim(QWidget* ust, const arayuz::dil::Yaz& yaz, const guncelleme::Sonuc& b)
{
    auto* kutu = new QMessageBox(ust);
    kutu->setIcon(QMessageBox::Information);
    kutu->setWindowTitle(yaz(QStringLiteral("Yeni sürüm var"), QStringLiteral("Update available")));
    kutu->setText(yaz(QStringLiteral("%1 %2 yayımlandı (kurulu: %3)."),
                      QStringLiteral("%1 %2 is available (installed: %3)."))
                      .arg(_ad(), QString::fromStdString(b.son), QString::fromStdString(b.mevcut)));
    const QString kurulum =
        yaz(QStringLiteral("Yeni kurulum programı eski sürümü kendiliğinden kaldırır ve yenisini onun yerine kurar; "
                           "ayarlarınız korunur."),
            QStringLiteral("The new installer removes the old version by itself and installs the new one in its "
                           "place; your settings are kept."));
    const QString notlar = QString::fromStdString(b.notlar);
    kutu->setInformativeText(notlar.isEmpty() ? kurulum : notlar + QStringLiteral("\n\n") + kurulum);
    // The document's texts are shown as they are: rich text would turn notes into
    // live links to any site, past the download-link rule. Qt 6.4 applies the box's
    // text format to the main text only, so the informative label gets it directly.
    kutu->setTextFormat(Qt::PlainText);
    if (auto* bilgi = kutu->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        bilgi->setTextFormat(Qt::PlainText);
    QPushButton* indir = kutu->addButton(yaz(QStringLiteral("İndir"), QStringLiteral("Download")), QMessageBox::AcceptRole);
    kutu->addButton(yaz(QStringLiteral("Sonra hatırlat"), QStringLiteral("Remind me later")), QMessageBox::RejectRole);
    kutu->setDefaultButton(indir);
    kutu->setModal(false);
    QObject::connect(kutu, &QMessageBox::buttonClicked, kutu, [indir, adres = b.indir](QAbstractButton* tiklanan) {
        baslat::koru("bildirim::buttonClicked", [&] {
            if (tiklanan == indir)
                QDesktopServices::openUrl(detail::indirme_adresi(adres));
        });
    });
    kutu->show();
    return kutu;
}

Denetleyici::Denetleyici(QWidget* ust_, arayuz::dil::Yaz yaz_, int gecikme_ms, double aralik_saat)
    : QObject(ust_)
    , ust(ust_)
    , yaz(std::move(yaz_))
{
    const auto zamanla = [this](int ms, bool bir_kez) {
        auto* t = new QTimer(this);
        t->setSingleShot(bir_kez);
        connect(t, &QTimer::timeout, this, [this] { baslat::koru("Denetleyici::denetle", [&] { denetle(); }); });
        t->start(ms);
        return t;
    };
    _ilk = zamanla(gecikme_ms, true);
    _zaman = zamanla(detail::aralik_ms(aralik_saat), false);
}

void Denetleyici::denetle()
{
    // The checker may be gone when the result arrives; its bridge is not.
    _kopru = _calistir(yaz, [denetleyici = QPointer<Denetleyici>(this)](const Gelen& b) {
        if (denetleyici)
            denetleyici->_sonuc(b);
    });
}

void Denetleyici::_sonuc(const Gelen& b)
{
    if (!b || !b->yeni)
        return;
    if (_acik && _acik->isVisible())
        return;
    _acik = bildirim(ust, yaz, *b);
}

Denetleyici* baslat(pencere::AnaPencere* ust, arayuz::dil::Yaz yaz, int gecikme_ms, double aralik_saat)
{
    auto* d = new Denetleyici(ust, std::move(yaz), gecikme_ms, aralik_saat);
    ust->_guncelleme_denetleyici = d;
    return d;
}

void elle_denetle(pencere::AnaPencere* ust, arayuz::dil::Yaz yaz)
{
    QPointer<pencere::AnaPencere> pencere(ust);
    ust->_guncelleme_elle_kopru = _calistir(yaz, [pencere, yaz](const Gelen& b) {
        if (!pencere)
            return;
        if (QMessageBox* kutu = detail::elle_sonuc(pencere, yaz, b))
            pencere->_guncelleme_elle = kutu;
    });
}

} // namespace guncelleme_qt
