// Asking before unsaved work is closed.
#include "pencere/ana_pencere.h"

#include "baslat.h"
#include "pencere/sayfa.h"

#include <QCloseEvent>
#include <QWebEngineView>

namespace pencere {

QString AnaPencere::_sor(Sayfa*)
{
    return QStringLiteral("vazgec");
}

void AnaPencere::sekme_kapat(QWebEngineView* gorunum)
{
    if (gorunum)
        _sekmeyi_sil(gorunum);
}

void AnaPencere::_kayit_olmadi(Sayfa*) {}

void AnaPencere::closeEvent(QCloseEvent* e)
{
    baslat::koru("AnaPencere::closeEvent", [&] { QMainWindow::closeEvent(e); });
}

} // namespace pencere
