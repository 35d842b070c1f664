// Error reports, the error and support dialog, and support mail links.
#pragma once

#include "yapilandirma.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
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

// Built-in support address, a setting of the build.
inline constexpr char DESTEK_EPOSTA[] = REVIVOZODI_DESTEK_EPOSTA;

// Report root and error log, both fixed from the home folder when either is first used.
QString KLASOR();
QString HATA_KAYDI();

// Interface language -> file name of the user manual.
const QHash<QString, QString>& KITAP();

// The text with the user's home-folder path (and its forward-slash form) shown as "~".
QString _gizle(const QString& metin);
QString _surum();

// Throws when the report folder or the text file cannot be written.
Rapor rapor_olustur(const QString& metin, QWidget* pencere = nullptr, const QString& klasor = {});
// The same, at a given instant: it names the folder and fills the time line.
Rapor rapor_olustur(const QString& metin, QWidget* pencere, const QString& klasor, const QDateTime& zaman);

// The pieces of a report, each on its own so they can be checked alone.
QString sistem_satiri();
QString calisma_satiri();
QString kayit_kuyrugu(const QString& yol, int satir_sayisi = 120);
QString ozet_cikar(const QString& metin);
QByteArray rapor_metni(const QDateTime& zaman, const QString& metin, const QString& kuyruk);

std::optional<Rapor> hata_penceresi(QWidget* parent, const QString& metin, const QString& destek = {},
                                    bool elle = false);

// Subject and body encoding of the mail links: UTF-8, every byte other than ASCII
// letters, digits and "_.-~/" as %XX.
QString yuzde_kodla(const QString& metin);

QString eposta_adresi(const QString& destek = {});
QString eposta_baglantisi(const Rapor& rapor, const QString& destek = {});
QString talep_baglantisi(const QString& konu, const QString& aciklama, const QString& eposta,
                         const std::optional<Rapor>& rapor = std::nullopt, const QString& adres = {});

// Full path of the user manual, searched in `tabanlar` or in the program's own folders.
std::optional<QString> kitapcik_yolu(const QString& dl, const std::optional<QStringList>& tabanlar = std::nullopt);

} // namespace destek
