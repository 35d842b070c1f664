#include "tek_kopya.h"

namespace tek_kopya {

bool ilet(const QString&, const QStringList&, int)
{
    return false;
}

QLocalServer* dinle(const QString&, GeriCagir, QWidget*)
{
    return nullptr;
}

void pencere_bagla(QWidget*) {}

} // namespace tek_kopya
