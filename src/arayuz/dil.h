// Interface language: Turkish (default) or English, stored per user.
#pragma once

#include <QString>

#include <functional>

namespace arayuz::dil {

inline constexpr char PREFERENCE[] = "arayuz/dil";

// The text chooser handed to components that must not depend on this module by name.
using Yaz = std::function<QString(const QString& tr, const QString& en)>;

QString secili_dil();
QString yaz(const QString& tr, const QString& en);
void uygula(const QString& dil);
void kaydet(const QString& dil);

} // namespace arayuz::dil
