// The app:// scheme: serves the files of web/ and one-shot file hand-overs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <optional>

namespace pencere {

inline constexpr char SEMA[] = "app";
inline constexpr char ADRES[] = "app://vmcam/RevivozOdi.html";

// The folder whose files are served: web/ beside the program.
QString WEB();

void sema_kaydet();

// Request path of a URL: the fully decoded path without its leading slashes;
// "RevivozOdi.html" when nothing is left.
QString istek_yolu(const QUrl& adres);

// Whose rules resolve and normalise a path: Windows knows drives, shares and device
// paths; POSIX knows one root. The handler uses the system's own.
enum class YolBicimi { Windows, Posix };
#ifdef _WIN32
inline constexpr YolBicimi YERLI_BICIM = YolBicimi::Windows;
#else
inline constexpr YolBicimi YERLI_BICIM = YolBicimi::Posix;
#endif

// The file that a request path names inside `web`, resolved and normalised lexically
// ("/" and "\" both separate); none when it lies outside. Touches no disk.
std::optional<QString> web_icindeki_yol(const QString& web, const QString& istek, YolBicimi bicim = YERLI_BICIM);

// Content type by the lower-cased extension of the file name.
QByteArray mime_turu(const QString& yol);

class Isleyici : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

} // namespace pencere
