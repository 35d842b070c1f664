// The scheme handler's path rule: whatever a page asks for, the file that would be served
// lies inside web/, never climbs out through ".." and never is web/ itself; by the rules
// of POSIX and of Windows alike.
#include "denetim.h"
#include "pencere/isleyici.h"

#include <QDir>
#include <QSet>
#include <QUrl>

namespace {

// Program folders as they come: plain, at the root, with blanks and non-ASCII letters.
const QStringList WEB_KLASORLERI = {
    QStringLiteral("/k/web"),
    QStringLiteral("/web"),
    QStringLiteral("/ev/Ahmet Yılmaz/Program Dosyaları/RevivozOdi/web"),
};

// The same rule by other means: backslashes are separators, a rooted request stands for
// itself, and Qt's own lexical clean-up does the rest.
std::optional<QString> baska_yoldan(const QString& web, const QString& istek)
{
    QString yol = istek;
    yol.replace(u'\\', u'/');
    QString aday = QDir::cleanPath(yol.startsWith(u'/') ? yol : web + u'/' + yol);
    // Above the root there is nothing: "/.." is "/", as for the system itself.
    while (aday.startsWith(QStringLiteral("/..")) && (aday.size() == 3 || aday[3] == u'/'))
        aday = aday.size() == 3 ? QStringLiteral("/") : aday.mid(3);
    if (!aday.startsWith(web + u'/'))
        return std::nullopt;
    return aday;
}

void yol_kurali(const QString& web, const QString& istek)
{
    const std::optional<QString> yol = pencere::web_icindeki_yol(web, istek, pencere::YolBicimi::Posix);
    const std::optional<QString> beklenen = baska_yoldan(web, istek);
    GEREK(yol == beklenen, web << istek << yol.value_or(QStringLiteral("<none>"))
                               << beklenen.value_or(QStringLiteral("<none>")));
    if (!yol)
        return;
    GEREK(yol->startsWith(web + u'/') && yol->size() > web.size() + 1, web << istek << *yol);
    const QString ic = yol->mid(web.size() + 1);
    for (const QStringView parca : QStringView(ic).split(u'/'))
        GEREK(!parca.isEmpty() && parca != u"." && parca != u".." && !parca.contains(u'\\'), istek << *yol);

    static const QSet<QByteArray> TURLER = {"text/html",       "text/javascript", "application/wasm",
                                            "application/json", "text/css",        "image/png",
                                            "image/svg+xml",    "text/plain",      "application/octet-stream"};
    GEREK(TURLER.contains(pencere::mime_turu(*yol)), *yol << pencere::mime_turu(*yol));
}

// Program folders on Windows, each the POSIX folder /k/web under another root: a drive,
// a share, a device path; as Qt writes them and with backslashes.
struct WindowsKlasoru {
    QString web;
    QString kok; // what "/" of the POSIX twin becomes
};
const QList<WindowsKlasoru> WINDOWS_KLASORLERI = {
    {QStringLiteral("C:\\k\\web"), QStringLiteral("C:\\")},
    {QStringLiteral("//server/share/k/web"), QStringLiteral("\\\\server\\share\\")},
    {QStringLiteral("\\\\?\\C:\\k\\web"), QStringLiteral("\\\\?\\C:\\")},
    {QStringLiteral("//?/UNC/server/share/k/web"), QStringLiteral("\\\\?\\UNC\\server\\share\\")},
};

bool ayrac_mi(QChar c)
{
    return c == u'/' || c == u'\\';
}

// The Windows rule: what it serves lies inside web; and a request that names no drive,
// share or device of its own resolves as on POSIX, under web's root instead of "/".
void windows_kurali(const WindowsKlasoru& k, const QString& istek)
{
    const std::optional<QString> yol = pencere::web_icindeki_yol(k.web, istek, pencere::YolBicimi::Windows);
    const QString web = k.kok + QStringLiteral("k\\web");
    if (yol) {
        GEREK(yol->startsWith(web + u'\\') && yol->size() > web.size() + 1, k.web << istek << *yol);
        const QString ic = yol->mid(web.size() + 1);
        for (const QStringView parca : QStringView(ic).split(u'\\'))
            GEREK(!parca.isEmpty() && parca != u"." && parca != u".." && !parca.contains(u'/'), k.web << istek << *yol);
    }
    const bool kendi_koku = istek.size() >= 2 && (istek[1] == u':' || (ayrac_mi(istek[0]) && ayrac_mi(istek[1])));
    if (kendi_koku)
        return;
    std::optional<QString> beklenen = pencere::web_icindeki_yol(QStringLiteral("/k/web"), istek, pencere::YolBicimi::Posix);
    if (beklenen)
        beklenen = k.kok + beklenen->mid(1).replace(u'/', u'\\');
    GEREK(yol == beklenen, k.web << istek << yol.value_or(QStringLiteral("<none>"))
                                 << beklenen.value_or(QStringLiteral("<none>")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boyut)
{
    const QByteArray girdi = fuzz::bayt(veri, boyut);

    // As a decoded request path.
    const QString istek = QString::fromUtf8(girdi);
    for (const QString& web : WEB_KLASORLERI)
        yol_kurali(web, istek);
    for (const WindowsKlasoru& k : WINDOWS_KLASORLERI)
        windows_kurali(k, istek);

    // As the address a page asks for: the request path never keeps a leading slash and
    // is never empty, and the rule above holds for it as well.
    const QUrl adres(QStringLiteral("app://vmcam/") + istek);
    const QString yol = pencere::istek_yolu(adres);
    GEREK(!yol.isEmpty() && !yol.startsWith(u'/'), adres << yol);
    yol_kurali(WEB_KLASORLERI.front(), yol);
    windows_kurali(WINDOWS_KLASORLERI.front(), yol);
    return 0;
}
