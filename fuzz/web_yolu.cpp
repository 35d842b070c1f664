// The scheme handler's path rule: whatever a page asks for, the file that would be served
// lies inside web/, never climbs out through ".." and never is web/ itself.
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
    const std::optional<QString> yol = pencere::web_icindeki_yol(web, istek);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boyut)
{
    const QByteArray girdi = fuzz::bayt(veri, boyut);

    // As a decoded request path.
    const QString istek = QString::fromUtf8(girdi);
    for (const QString& web : WEB_KLASORLERI)
        yol_kurali(web, istek);

    // As the address a page asks for: the request path never keeps a leading slash and
    // is never empty, and the rule above holds for it as well.
    const QUrl adres(QStringLiteral("app://vmcam/") + istek);
    const QString yol = pencere::istek_yolu(adres);
    GEREK(!yol.isEmpty() && !yol.startsWith(u'/'), adres << yol);
    yol_kurali(WEB_KLASORLERI.front(), yol);
    return 0;
}
