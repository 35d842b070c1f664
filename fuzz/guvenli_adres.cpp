// The download-link rule: a link that passes must lead to the vendor's domain, as a web
// browser and as Qt read it, whatever the text holds.
#include "denetim.h"
#include "satici.h"
#include "guncelleme/guncelleme.h"
#include "guncelleme_qt.h"

#include <QUrl>

#include <cctype>
#include <string>

namespace {

using fuzz::alanda;

// Only "%" with two hex digits is an escape; any other "%" stays, as in a browser.
QString yuzde_coz(const QByteArray& b)
{
    QByteArray cikti;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] == '%' && i + 2 < b.size() && isxdigit(static_cast<unsigned char>(b[i + 1]))
            && isxdigit(static_cast<unsigned char>(b[i + 2]))) {
            cikti += static_cast<char>(QByteArray::fromHex(b.mid(i + 1, 2)).at(0));
            i += 2;
        } else {
            cikti += b[i];
        }
    }
    return QString::fromUtf8(cikti);
}

// The host as a web browser finds it in a special-scheme URL: blanks and controls off
// the front, tabs and line breaks dropped anywhere, any run of "/" and "\" after the
// scheme, an authority that ends at "/", "\", "?" or "#", user information up to its
// last "@", and the port off the end. None when the browser would refuse the host.
std::optional<QString> tarayicinin_konagi(QString s)
{
    qsizetype bas = 0;
    while (bas < s.size() && s[bas].unicode() <= 0x20)
        ++bas;
    s = s.mid(bas);
    s.remove(u'\t').remove(u'\r').remove(u'\n');
    const qsizetype iki_nokta = s.indexOf(u':');
    if (iki_nokta <= 0 || s.left(iki_nokta).toLower() != u"https")
        return std::nullopt;
    QStringView kalan = QStringView(s).mid(iki_nokta + 1);
    while (!kalan.isEmpty() && (kalan.front() == u'/' || kalan.front() == u'\\'))
        kalan = kalan.mid(1);
    qsizetype son = kalan.size();
    for (const QChar c : {u'/', u'\\', u'?', u'#'})
        if (const qsizetype i = kalan.indexOf(c); i >= 0)
            son = std::min(son, i);
    QStringView yetki = kalan.left(son);
    if (const qsizetype at = yetki.lastIndexOf(u'@'); at >= 0)
        yetki = yetki.mid(at + 1);
    QString konak = yetki.toString();
    if (!konak.startsWith(u'[')) {
        if (const qsizetype p = konak.lastIndexOf(u':'); p >= 0)
            konak.truncate(p);
    }
    konak = yuzde_coz(konak.toUtf8());
    // Code points that make a browser refuse the host rather than go elsewhere.
    static const QString YASAK = QStringLiteral(" #%/:<>?@[\\]^|");
    for (const QChar c : konak)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || YASAK.contains(c))
            return std::nullopt;
    if (konak.isEmpty())
        return std::nullopt;
    return konak;
}

void kural(const std::string& adres)
{
    if (!guncelleme::guvenli_adres(adres))
        return;
    const QString metin = QString::fromStdString(adres);

    if (const std::optional<QString> konak = tarayicinin_konagi(metin))
        GEREK(alanda(*konak), metin << *konak);

    // Qt, reading tolerantly the text that the rule judged, may find it malformed (a port
    // that is no number counts for nothing in the rule); when it does read a host, it
    // reads the same one.
    const QUrl url(QString::fromStdString(guncelleme::yalin_adres(adres)), QUrl::TolerantMode);
    if (url.isValid() && !url.host().isEmpty())
        GEREK(url.scheme() == u"https" && alanda(url.host()), metin << url.host() << url.userName());

    // Whatever Qt makes of it, the Download button opens the vendor's site.
    const QUrl acilan = guncelleme_qt::detail::indirme_adresi(adres);
    GEREK(fuzz::acilabilir(acilan), metin << acilan.toString(QUrl::FullyEncoded));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boyut)
{
    const std::string girdi(reinterpret_cast<const char*>(veri), boyut);
    kural(girdi);
    // The same text on the vendor's domain, where a slip would matter.
    kural("https://" + girdi + "." + std::string(guncelleme::SATICI_ALANI));
    kural("https://" + std::string(guncelleme::SATICI_ALANI) + girdi);
    return 0;
}
