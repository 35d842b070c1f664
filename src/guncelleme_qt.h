// Qt front end of the update check: the hand-over of a background check's result to the
// GUI thread, the periodic checker, the new-version notice and the manual check.
#pragma once

#include "arayuz/dil.h"
#include "guncelleme/guncelleme.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QMessageBox;
class QTimer;
class QUrl;
class QWidget;

namespace pencere {
class AnaPencere;
}

namespace guncelleme_qt {

inline constexpr int GECIKME_MS = 15000;
inline constexpr double ARALIK_SAAT = 6;

// What one check hands over: the update result record, or none when the check failed.
using Gelen = std::optional<guncelleme::Sonuc>;
using Geri = std::function<void(const Gelen&)>;

namespace detail {

// Carries the outcome of one background check from its worker to the GUI thread. It
// lives on the GUI thread without a Qt parent and is shared by its holder and its
// worker, so it outlives both the holder (a window may close mid-check) and the
// worker's last emit. The last owner deletes it on the GUI thread.
class Kopru : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<Kopru> yap(Geri geri);

    // Called by the worker: hands `b` over to `_al` on the GUI thread.
    void gonder(const Gelen& b);
    void _al(const Gelen& b);

    // Bridges not yet deleted; lets tests see that none is dropped early or leaked.
    static int canli();

Q_SIGNALS:
    void geldi(const guncelleme_qt::Gelen& b);

private:
    explicit Kopru(Geri geri);

    struct Sayac {
        Sayac();
        ~Sayac();
        Sayac(const Sayac&) = delete;
        Sayac& operator=(const Sayac&) = delete;
    };

    Geri _geri;
    // Taken around the emit and on arrival. Qt's own event queue already orders the
    // two threads, but race detectors cannot see inside the uninstrumented Qt library;
    // this makes the order visible to them and costs one uncontended lock.
    std::recursive_mutex _kilit;
    Sayac _sayac;
};

// The result handler of the manual check: an information box, or the notice that it
// returns.
QMessageBox* elle_sonuc(QWidget* ust, const arayuz::dil::Yaz& yaz, const Gelen& b);

// The repeating timer's interval in milliseconds, truncated.
int aralik_ms(double aralik_saat);

// What the Download button opens for a record's link: the link as the download-link rule
// reads it, as Qt reads that tolerantly, when the URL Qt makes of it passes the rule too
// and carries no user information at all; the vendor's https root otherwise.
QUrl indirme_adresi(const std::string& indir);

} // namespace detail

QString _dil(const arayuz::dil::Yaz& yaz);
std::shared_ptr<detail::Kopru> _calistir(const arayuz::dil::Yaz& yaz, Geri geri);
QString _ad();
QMessageBox* bildirim(QWidget* ust, const arayuz::dil::Yaz& yaz, const guncelleme::Sonuc& b);

// Looks for a newer version once after `gecikme_ms` and then every `aralik_saat` hours
// from its creation, and shows the new-version notice when one exists.
class Denetleyici : public QObject {
    Q_OBJECT
public:
    Denetleyici(QWidget* ust, arayuz::dil::Yaz yaz, int gecikme_ms = GECIKME_MS, double aralik_saat = ARALIK_SAAT);

    QWidget* ust;
    arayuz::dil::Yaz yaz;
    QPointer<QMessageBox> _acik;
    std::shared_ptr<detail::Kopru> _kopru;
    QTimer* _zaman = nullptr;
    // The single-shot timer of the first check, a child like `_zaman`, so that its delay
    // can be read back.
    QTimer* _ilk = nullptr;

    void denetle();
    void _sonuc(const Gelen& b);
};

Denetleyici* baslat(pencere::AnaPencere* ust, arayuz::dil::Yaz yaz, int gecikme_ms = GECIKME_MS,
                    double aralik_saat = ARALIK_SAAT);
void elle_denetle(pencere::AnaPencere* ust, arayuz::dil::Yaz yaz);

} // namespace guncelleme_qt
