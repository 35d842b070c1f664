// Script texts of the host-to-page calls. Each tests for the page function first, so a
// page that does not define it ignores the call.
#pragma once

#include <QString>
#include <QStringView>

namespace pencere::cagri {

QString sekmeler(const QByteArray& liste_json, int etkin);
QString etkin();
QString kaydet();
QString ac_burada();
QString toast(QStringView metin);
QString kaydedildi();
QString pencere(bool buyuk);

} // namespace pencere::cagri
