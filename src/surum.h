// Version identity: display name, installed version and product code.
#pragma once

#include "yapilandirma.h"

namespace surum {

inline constexpr char AD[] = "RevivozOdi";
inline constexpr char SURUM[] = REVIVOZODI_SURUM;
inline constexpr char URUN[] = "revivozodi";

} // namespace surum
