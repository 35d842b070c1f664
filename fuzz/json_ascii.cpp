// The one ASCII JSON writer: whatever it is given, it writes plain printable ASCII that a
// JSON reader turns back into exactly what it was given.
#include "denetim.h"
#include "ortak/json_ascii.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace {

// Builds a value from the input, written by the writer and, side by side, as Qt's own
// JSON value: a small program whose first byte of each step says what comes next.
struct Okuyucu {
    const QByteArray& girdi;
    qsizetype konum = 0;

    bool bitti() const { return konum >= girdi.size(); }
    quint8 bayt() { return bitti() ? 0 : static_cast<quint8>(girdi[konum++]); }

    QString metin()
    {
        const qsizetype uzunluk = std::min<qsizetype>(bayt() % 24, girdi.size() - konum);
        const QByteArray parca = girdi.mid(konum, uzunluk);
        konum += uzunluk;
        // Raw UTF-16 reaches every code unit; lone surrogates are left to the check in
        // the entry point, since no reader gives them back.
        const QString ham = fuzz::utf16(parca);
        return ham.isValidUtf16() ? ham : QString::fromUtf8(parca);
    }

    std::pair<QByteArray, QJsonValue> deger(int derinlik)
    {
        const quint8 tur = bayt();
        if (derinlik > 8 || tur % 3 == 0) {
            const QString m = metin();
            return {ortak::json_dize(m), QJsonValue(m)};
        }
        const int adet = bayt() % 5;
        if (tur % 3 == 1) {
            QList<QByteArray> ogeler;
            QJsonArray dizi;
            for (int i = 0; i < adet && !bitti(); ++i) {
                auto [yazi, d] = deger(derinlik + 1);
                ogeler += yazi;
                dizi.append(d);
            }
            return {ortak::json_dizi(ogeler), dizi};
        }
        QList<std::pair<QString, QByteArray>> uyeler;
        QJsonObject nesne;
        for (int i = 0; i < adet && !bitti(); ++i) {
            const QString anahtar = metin();
            // A reader keeps one value per key; the writer is never given a key twice.
            if (nesne.contains(anahtar))
                continue;
            auto [yazi, d] = deger(derinlik + 1);
            uyeler.append({anahtar, yazi});
            nesne.insert(anahtar, d);
        }
        return {ortak::json_nesne(uyeler), nesne};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boyut)
{
    const QByteArray girdi = fuzz::bayt(veri, boyut);

    Okuyucu okuyucu{girdi};
    const auto [yazi, beklenen] = okuyucu.deger(0);
    GEREK(fuzz::yazdirilabilir_ascii(yazi), yazi);
    QJsonParseError hata{};
    const QJsonDocument belge = QJsonDocument::fromJson("[" + yazi + "]", &hata);
    GEREK(hata.error == QJsonParseError::NoError, yazi << hata.errorString());
    GEREK(belge.array().size() == 1 && belge.array().at(0) == beklenen, yazi << beklenen);

    // Any UTF-16 at all, lone surrogates included, still gives one ASCII string literal.
    const QByteArray ham = ortak::json_dize(fuzz::utf16(girdi));
    GEREK(fuzz::yazdirilabilir_ascii(ham) && ham.startsWith('"') && ham.endsWith('"') && ham.size() >= 2, ham);
    return 0;
}
