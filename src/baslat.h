// Start-up, the error log and the process-wide error hook.
#pragma once

#include <QString>
#include <QStringView>

#include <exception>
#include <type_traits>
#include <utility>

namespace baslat {

// Program folder: where the program file, web/ and ikon.ico lie. Fixed by surec_hazirla.
QString KLASOR();
void klasor_ayarla(const QString& klasor);

enum class Seviye { DEBUG, INFO, WARNING, ERROR, CRITICAL };

// Opens the error log for appending and makes it the only destination of the logger.
bool gunluk_ac(const QString& yol);
void gunluk_kapat();
// One record; records below WARNING are dropped. `hata` is a failure text that
// follows the message on its own lines.
void gunluk_yaz(Seviye seviye, const QString& mesaj, const QString& hata = {});

// The failure text of an exception: optional trace lines, then "<type>: <message>".
QString hata_metni(std::exception_ptr hata, QStringView nerede = {});

// The process-wide error hook: log record, error stream, error dialog.
void _hata_kancasi(std::exception_ptr hata, QStringView nerede = {});

// Every handler that Qt calls runs through this guard, so no exception ever reaches
// Qt: the failure goes to the hook and the handler returns its type's default value.
template <class F>
auto koru(const char* nerede, F&& f) noexcept -> std::invoke_result_t<F&>
{
    using Sonuc = std::invoke_result_t<F&>;
    try {
        return f();
    } catch (...) {
        try {
            _hata_kancasi(std::current_exception(), QString::fromUtf8(nerede));
        } catch (...) {
        }
        if constexpr (!std::is_void_v<Sonuc>)
            return Sonuc{};
    }
}

// Process set-up before main: program folder and error log. False when the error log
// cannot be opened; the process must then end with code 1 and show nothing.
bool surec_hazirla();

// The start-up sequence; returns the process exit code.
int main(int argc, char** argv);

} // namespace baslat
