// The single-instance hand-over: a running instance reads whatever arrives on its
// socket, and what a later start writes reads back as the paths it was given.
#include "denetim.h"
#include "tek_kopya.h"

#include <QJsonArray>
#include <QJsonValue>

#include <nlohmann/json.hpp>

namespace {

bool gecerli_utf8(const QByteArray& b)
{
    return QString::fromUtf8(b).toUtf8() == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boyut)
{
    const QByteArray girdi = fuzz::bayt(veri, boyut);

    // Arbitrary bytes on the socket: something comes out only for a UTF-8 JSON object.
    const QJsonValue deger = tek_kopya::detail::coz(girdi);
    if (!(deger.isArray() && deger.toArray().isEmpty())) {
        GEREK(gecerli_utf8(girdi) && nlohmann::json::accept(girdi.cbegin(), girdi.cend()), girdi);
        const nlohmann::json belge = nlohmann::json::parse(girdi.cbegin(), girdi.cend());
        GEREK(belge.is_object() && belge.contains("dosyalar"), girdi);
    }

    // Absolute, already clean paths made from the input travel unchanged, in order.
    QStringList yollar;
    QJsonArray beklenen;
    for (const QByteArray& parca : fuzz::parcala(girdi)) {
        QStringList adimlar;
        for (const QString& adim : QString::fromUtf8(parca).split(u'/', Qt::SkipEmptyParts))
            if (adim != u"." && adim != u"..")
                adimlar += adim;
        const QString yol = u'/' + adimlar.join(u'/');
        yollar += yol;
        beklenen.append(yol);
    }
    const QByteArray ileti = tek_kopya::detail::ileti(yollar);
    GEREK(ileti.endsWith('\n') && fuzz::yazdirilabilir_ascii(ileti.chopped(1)), ileti);
    GEREK(tek_kopya::detail::coz(ileti) == QJsonValue(beklenen), ileti << beklenen);
    return 0;
}
