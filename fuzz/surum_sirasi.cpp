// Version keys and their order: every value gives a key of one to four numbers, and
// "newer than" is a strict total order on those keys, whatever the texts look like.
#include "denetim.h"
#include "guncelleme/guncelleme.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using guncelleme::Json;

// A JSON value of any kind from one piece of the input: its first byte picks the kind.
Json deger(const QByteArray& parca)
{
    const quint8 tur = parca.isEmpty() ? 0 : static_cast<quint8>(parca[0]);
    const QByteArray govde = parca.mid(1);
    const std::string yazi(govde.constData(), static_cast<std::size_t>(govde.size()));
    switch (tur % 6) {
    case 1: {
        std::uint64_t u = 0;
        std::memcpy(&u, govde.constData(), std::min<std::size_t>(sizeof u, yazi.size()));
        return u;
    }
    case 2: {
        std::int64_t i = 0;
        std::memcpy(&i, govde.constData(), std::min<std::size_t>(sizeof i, yazi.size()));
        return i;
    }
    case 3: {
        double d = 0;
        std::memcpy(&d, govde.constData(), std::min<std::size_t>(sizeof d, yazi.size()));
        return d;
    }
    case 4:
        return Json::parse(yazi, nullptr, false);
    case 5:
        return !yazi.empty() && yazi[0] & 1;
    default:
        return yazi;
    }
}

// The key by other means: the runs of ASCII digits of the value's text, the first four,
// leading zeros gone; (0) when there is none.
std::vector<std::string> elle_anahtar(const Json& s)
{
    const std::string yazi = guncelleme::metin(s);
    std::vector<std::string> anahtar;
    std::string run;
    for (std::size_t i = 0; i <= yazi.size() && anahtar.size() < 4; ++i) {
        if (i < yazi.size() && yazi[i] >= '0' && yazi[i] <= '9') {
            run += yazi[i];
        } else if (!run.empty()) {
            const std::size_t ilk = run.find_first_not_of('0');
            anahtar.push_back(ilk == std::string::npos ? "0" : run.substr(ilk));
            run.clear();
        }
    }
    if (anahtar.empty())
        anahtar.emplace_back("0");
    return anahtar;
}

// Numbers of any length: the longer digit string is the larger, then the digits decide.
int karsilastir(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i].size() != b[i].size())
            return a[i].size() < b[i].size() ? -1 : 1;
        if (const int c = a[i].compare(b[i]); c != 0)
            return c < 0 ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QString goster(const Json& j)
{
    return QString::fromStdString(j.dump(-1, ' ', true, Json::error_handler_t::replace));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boyut)
{
    QList<QByteArray> parcalar = fuzz::parcala(fuzz::bayt(veri, boyut));
    while (parcalar.size() < 3)
        parcalar += QByteArray();
    const Json a = deger(parcalar[0]);
    const Json b = deger(parcalar[1]);
    const Json c = deger(parcalar[2]);

    for (const Json* s : {&a, &b, &c}) {
        const guncelleme::Anahtar k = guncelleme::surum_anahtari(*s);
        const std::vector<std::string> beklenen = elle_anahtar(*s);
        GEREK(k.size() == beklenen.size() && k.size() >= 1 && k.size() <= 4, goster(*s) << k.size());
        for (std::size_t i = 0; i < k.size(); ++i)
            GEREK(k[i].basamaklar == beklenen[i], goster(*s) << QString::fromStdString(k[i].basamaklar));
    }

    // yeni_mi(x, y): y is newer than x. The order must agree with the keys and be total.
    const Json* v[3] = {&a, &b, &c};
    std::vector<std::string> elle[3];
    bool yeni[3][3];
    for (int i = 0; i < 3; ++i) {
        elle[i] = elle_anahtar(*v[i]);
        for (int j = 0; j < 3; ++j)
            yeni[i][j] = guncelleme::yeni_mi(*v[i], *v[j]);
    }
    for (int x = 0; x < 3; ++x) {
        GEREK(!yeni[x][x], goster(*v[x]));
        for (int y = 0; y < 3; ++y) {
            GEREK(yeni[x][y] == (karsilastir(elle[x], elle[y]) < 0), goster(*v[x]) << goster(*v[y]));
            // Exactly one of: x older, y older, both equal.
            const bool esit = !yeni[x][y] && !yeni[y][x];
            GEREK(int(yeni[x][y]) + int(yeni[y][x]) + int(esit) == 1, goster(*v[x]) << goster(*v[y]));
            for (int z = 0; z < 3; ++z) {
                if (yeni[x][y] && yeni[y][z])
                    GEREK(yeni[x][z], goster(*v[x]) << goster(*v[y]) << goster(*v[z]));
                if (esit && !yeni[y][z] && !yeni[z][y])
                    GEREK(!yeni[x][z] && !yeni[z][x], goster(*v[x]) << goster(*v[y]) << goster(*v[z]));
            }
        }
    }
    return 0;
}
