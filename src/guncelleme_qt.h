// Qt front end of the update check: periodic checker, new-version notice, manual check.
#pragma once

#include "arayuz/dil.h"

namespace pencere {
class AnaPencere;
}

namespace guncelleme_qt {

inline constexpr int GECIKME_MS = 15000;
inline constexpr double ARALIK_SAAT = 6;

class Denetleyici;

Denetleyici* baslat(pencere::AnaPencere* ust, arayuz::dil::Yaz yaz, int gecikme_ms = GECIKME_MS,
                    double aralik_saat = ARALIK_SAAT);
void elle_denetle(pencere::AnaPencere* ust, arayuz::dil::Yaz yaz);

} // namespace guncelleme_qt
