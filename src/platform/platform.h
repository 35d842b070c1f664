// The program's only contact with operating-system calls that Qt does not wrap.
// Qt-free on purpose: the Windows branch is compiled by the MinGW cross check.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Explicit application user model id: the shell groups the program's windows under it.
// Must run before any window exists. No-op outside Windows.
void uygulama_kimligi_ayarla(const char* kimlik);

// Absolute path of the running program file (UTF-8).
std::string program_dosyasi();

// True when the process has a standard error stream of its own (a GUI start on
// Windows has none unless one was attached or redirected).
bool hata_akisi_var();

// AllowSetForegroundWindow(ASFW_ANY): lets the running instance take the foreground
// when a later start hands over to it. Failures are ignored.
void on_plana_izin_ver();

// SetForegroundWindow on a native window handle. Failures are ignored. Elsewhere the
// window system's activation request (QWidget::activateWindow) is the nearest thing,
// so this does nothing.
void on_plana_getir(std::uintptr_t pencere);

// True when the process at the other end of the connected local socket (a Unix socket
// file descriptor; on Windows the client end of a named pipe) runs as this process's user.
bool ayni_kullanici(std::intptr_t tutamac);

// Makes the finished temporary file durable and moves it over the target in one
// atomic step that replaces an existing target. Returns false and fills `hata` when
// the flush or the replace fails; the temporary file then stays where it is.
bool yerine_koy(const std::string& gecici, const std::string& hedef, std::string* hata = nullptr);

} // namespace platform
