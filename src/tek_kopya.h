// One running instance per user: a later start hands over and brings the first window forward.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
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
QLocalServer* dinle(const QString& program, GeriCagir geri_cagir = {}, QWidget* pencere = nullptr);

// Brings `pencere`, then the other visible top-level windows, then the active modal
// dialog to the front, so the dialog ends in the foreground.
void one_getir(QWidget* pencere = nullptr);

// The window that later starts bring forward. Does nothing when not listening.
void pencere_bagla(QWidget* pencere);

namespace detail {

// The bytes a later start writes: {"dosyalar": [...]} in ASCII JSON and a line feed,
// the non-empty entries made absolute against the current folder.
QByteArray ileti(const QStringList& dosyalar);

// The "dosyalar" value of a received message; the empty list for anything unreadable.
QJsonValue coz(const QByteArray& bayt);

} // namespace detail

} // namespace tek_kopya
