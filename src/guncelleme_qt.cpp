#include "guncelleme_qt.h"

namespace guncelleme_qt {

Denetleyici* baslat(pencere::AnaPencere*, arayuz::dil::Yaz, int, double)
{
    return nullptr;
}

void elle_denetle(pencere::AnaPencere*, arayuz::dil::Yaz) {}

} // namespace guncelleme_qt
