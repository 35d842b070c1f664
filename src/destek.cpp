#include "destek.h"

#include <QDir>
#include <QMessageBox>

namespace destek {

QString KLASOR()
{
    static const QString yol = QDir(QDir::homePath()).filePath(QStringLiteral("RevivozOdi_hata_raporlari"));
    return yol;
}

QString HATA_KAYDI()
{
    static const QString yol = QDir(QDir::homePath()).filePath(QStringLiteral(".revivozodi_hata.log"));
    return yol;
}

std::optional<Rapor> hata_penceresi(QWidget* parent, const QString& metin, const QString&, bool)
{
    QMessageBox::critical(parent, QStringLiteral("RevivozOdi"), metin);
    return std::nullopt;
}

} // namespace destek
