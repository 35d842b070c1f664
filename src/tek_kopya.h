// One running instance per user: a later start hands over and brings the first window forward.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

namespace tek_kopya {

using GeriCagir = std::function<void(const QJsonValue& dosyalar)>;

// The local server name for this program and the current user.
QString _ad(const QString& program);

// True when a running instance of this user answered within `bekle_ms` and was handed
// the paths; this process should then end. A listener of another user under the name
// counts as none and is sent nothing. Empty entries in `dosyalar` are skipped.
bool ilet(const QString& program, const QStringList& dosyalar = {}, int bekle_ms = 600);

// Makes this process the listening first instance; null when listening failed.
// `geri_cagir` receives the handed-over "dosyalar" value after the window came forward.
// `adi_devral`: a name already there, left by a crashed instance, is removed and taken
// over. A start that holds the start lock does that without looking; without the lock
// the name may belong to a first instance that has only just begun to listen, so only a
// name that nobody answers under is taken, and one that answers or is still connecting
// counts as a failed listen and is left as it is.
QLocalServer* dinle(const QString& program, GeriCagir geri_cagir = {}, QWidget* pencere = nullptr,
                    bool adi_devral = true);

// Brings `pencere`, then the other visible top-level windows, then the active modal
// dialog to the front, so the dialog ends in the foreground.
void one_getir(QWidget* pencere = nullptr);

// The window that later starts bring forward. Does nothing when not listening.
void pencere_bagla(QWidget* pencere);

// How long a start waits for the start lock while its holder lives. The holder's own
// waits come to at most 600 + 1000 ms, and a machine busy at log-in can stretch its file
// and socket calls to several seconds; a holder still at it after twenty seconds is hung,
// and the user, who sees no window all that time, is kept waiting no longer.
inline constexpr int KILIT_BEKLEME_MS = 20000;

// The start lock of this user: held from before `ilet` until `dinle` has listened or
// failed. Without it, starts at the same moment all find no instance and all listen,
// the later listener taking the name from the earlier. With it, a later start waits,
// then finds the first instance listening and hands over; and the stale name that
// `dinle` removes cannot be a first instance that has just begun to listen. It lies in
// the user's own data folder, out of other users' reach. A start waits for a living
// holder up to `bekle_ms`; the lock of a holder whose process is gone is stale and taken
// over at once. When it cannot be had (the folder is unusable, or the holder hangs), the
// start goes on without it rather than not at all.
class Kilit {
public:
    explicit Kilit(const QString& program, int bekle_ms = KILIT_BEKLEME_MS);
    ~Kilit();
    Kilit(const Kilit&) = delete;
    Kilit& operator=(const Kilit&) = delete;

    bool alindi() const { return kilit_ != nullptr; }

private:
    std::unique_ptr<QLockFile> kilit_;
};

namespace detail {

// The bytes a later start writes: {"dosyalar": [...]} in ASCII JSON and a line feed,
// the non-empty entries made absolute against the current folder.
QByteArray ileti(const QStringList& dosyalar);

// The "dosyalar" value of a received message; the empty list for anything unreadable.
QJsonValue coz(const QByteArray& bayt);

} // namespace detail

} // namespace tek_kopya
