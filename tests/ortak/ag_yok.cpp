// Linked into every test that can build a main window: the window starts the periodic
// update check, and a test must never reach out to the vendor's site. A refused
// loopback port ends such a check at once, as an offline machine would.
#include "guncelleme/guncelleme.h"

#include <QCoreApplication>

namespace {

void ag_yok()
{
    guncelleme::ADRES = "https://127.0.0.1:1/surum.json";
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(ag_yok)
