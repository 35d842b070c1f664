// Saving what the page downloads.
#include "pencere/ana_pencere.h"

#include <QWebEngineDownloadRequest>

namespace pencere {

void AnaPencere::_indir(QWebEngineDownloadRequest* d)
{
    d->cancel();
}

void AnaPencere::_kayit_bitti(QWebEngineDownloadRequest*, const QString&, Sayfa*) {}

} // namespace pencere
