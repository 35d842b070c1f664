// Page commands: the command table and the percent-decoding of the file name that
// "sekme:ac:" carries.
#include "denetim.h"
#include "pencere/kayit.h"

#include <QUrl>

#include <climits>

namespace {

bool rakamlar(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

void komut_tablosu(const QString& ad)
{
    using pencere::KomutTuru;
    const pencere::Komut k = pencere::komut_coz(ad);
    switch (k.tur) {
    case KomutTuru::sekme_sec:
    case KomutTuru::sekme_kapat: {
        const QString on = k.tur == KomutTuru::sekme_sec ? QStringLiteral("sekme:sec:") : QStringLiteral("sekme:kapat:");
        GEREK(ad == on + k.kalan && rakamlar(k.kalan), ad << k.kalan);
        // The index is the digits' value, or -1 when no int holds it.
        bool tamam = false;
        const qulonglong deger = QStringView(k.kalan).toULongLong(&tamam);
        const bool sigar = tamam && deger <= static_cast<qulonglong>(INT_MAX);
        GEREK(k.sira == (sigar ? static_cast<int>(deger) : -1), ad << k.sira);
        break;
    }
    case KomutTuru::sekme_ac:
        GEREK(ad == QStringLiteral("sekme:ac:") + k.kalan, ad << k.kalan);
        break;
    case KomutTuru::yok:
        GEREK(!ad.startsWith(QStringLiteral("acildi:")) && !ad.startsWith(QStringLiteral("pencere:"))
                  && !ad.startsWith(QStringLiteral("sekme:ac:")),
              ad);
        break;
    default:
        GEREK(k.sira == -1, ad << k.sira);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boyut)
{
    const QByteArray girdi = fuzz::bayt(veri, boyut);
    const QString metin = QString::fromUtf8(girdi);

    komut_tablosu(metin);
    komut_tablosu(fuzz::utf16(girdi));

    // Text without an escape comes back unchanged, whatever else it holds.
    const QString cozulen = pencere::yuzde_coz(metin);
    if (!metin.contains(u'%'))
        GEREK(cozulen == metin, metin << cozulen);
    // Decoding never lengthens the text, and well-formed UTF-16 stays well-formed.
    GEREK(cozulen.size() <= metin.size(), metin << cozulen);
    GEREK(cozulen.isValidUtf16(), metin << cozulen);

    // Any name the page encodes, every byte escaped or only the unsafe ones, decodes back
    // to itself; "+" is never a blank.
    GEREK(pencere::yuzde_coz(QString::fromLatin1(QUrl::toPercentEncoding(metin))) == metin, metin);
    GEREK(pencere::yuzde_coz(QString::fromLatin1(QUrl::toPercentEncoding(metin, "+/ ()~"))) == metin, metin);
    return 0;
}
