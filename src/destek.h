// Error reports, the error and support dialog, and support mail links.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace destek {

// Report record.
struct Rapor {
    QString klasor;
    QString metin_yolu;
    std::optional<QString> resim_yolu;
    QString ozet;
};

// Report root and error log, fixed from the home folder on first use.
QString KLASOR();
QString HATA_KAYDI();

QString _gizle(const QString& metin);
QString _surum();

// Throws when the report folder or the text file cannot be written.
Rapor rapor_olustur(const QString& metin, QWidget* pencere = nullptr, const QString& klasor = {});

std::optional<Rapor> hata_penceresi(QWidget* parent, const QString& metin, const QString& destek = {},
                                    bool elle = false);

} // namespace destek
