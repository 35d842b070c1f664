// One running instance per user: a later start hands over and brings the first window forward.
#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QWidget;

namespace tek_kopya {

using GeriCagir = std::function<void(const QJsonValue& dosyalar)>;

QString _ad(const QString& program);
bool ilet(const QString& program, const QStringList& dosyalar = {}, int bekle_ms = 600);
QLocalServer* dinle(const QString& program, GeriCagir geri_cagir = {}, QWidget* pencere = nullptr);
void one_getir(QWidget* pencere = nullptr);
void pencere_bagla(QWidget* pencere);

} // namespace tek_kopya
