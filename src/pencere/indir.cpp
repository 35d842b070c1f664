// Saving what the page downloads: projects through a temporary file that replaces the
// target, everything else straight under the chosen name.
#include "pencere/ana_pencere.h"

#include "arayuz/dil.h"
#include "baslat.h"
#include "pencere/cagri.h"
#include "pencere/kayit.h"
#include "pencere/sayfa.h"
#include "platform/platform.h"
#include "surum.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineView>

#include <memory>

namespace pencere {

using arayuz::dil::yaz;

void AnaPencere::_indir(QWebEngineDownloadRequest* d)
{
    // The save dialog runs its own event loop, in which the tab may be closed.
    QPointer<Sayfa> sayfa = qobject_cast<Sayfa*>(d->page());
    const IndirmeAdi n = indirme_adi(d->suggestedFileName());
    if (n.id && sayfa)
        sayfa->pid = *n.id;

    std::optional<QString> eski;
    if (n.id) {
        if (const auto it = _proje_yolu.constFind(*n.id); it != _proje_yolu.cend())
            eski = *it;
    }

    QString yol;
    if (eski && !n.farkli && QFileInfo(klasor_kismi(*eski)).isDir()) {
        yol = *eski;
    } else {
        const QString anahtar = n.nc ? QStringLiteral("klasor/nc") : QStringLiteral("klasor/kaydet");
        QString klasor = QSettings().value(anahtar).toString();
        if (klasor.isEmpty())
            klasor = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString onerilen = eski ? *eski : QDir(klasor).filePath(n.ad);
        yol = QFileDialog::getSaveFileName(this, kayit_basligi(n.farkli, yaz), onerilen, kayit_filtresi(n.uz, yaz));
        if (yol.isEmpty()) {
            d->cancel();
            _kayit_olmadi(sayfa);
            return;
        }
        QSettings().setValue(anahtar, klasor_kismi(yol));
    }

    const QString klasor = klasor_kismi(yol);
    d->setDownloadDirectory(klasor);
    if (!n.id) {
        d->setDownloadFileName(dosya_adi(yol));
        d->accept();
        return;
    }

    // Known before the download runs, so the next Save goes here even if this one fails.
    _proje_yolu.insert(*n.id, yol);
    const QString gecici = gecici_ad(yol);
    QFile::remove(QDir(klasor).filePath(gecici));
    d->setDownloadFileName(gecici);
    // The engine does not count an interrupted download as finished: it would wait to be
    // resumed, which nothing here ever asks for. The save has failed then, and the user and
    // a waiting close must hear of it, so an interruption ends the save as well, once.
    auto bitti = std::make_shared<bool>(false);
    const auto bak = [this, d, yol, sayfa, bitti] {
        baslat::koru("AnaPencere::_kayit_bitti", [&] {
            const bool kesildi = d->state() == QWebEngineDownloadRequest::DownloadInterrupted;
            if (*bitti || (!d->isFinished() && !kesildi))
                return;
            *bitti = true;
            if (kesildi)
                d->cancel();
            _kayit_bitti(d, yol, sayfa.data());
        });
    };
    connect(d, &QWebEngineDownloadRequest::isFinishedChanged, this, bak);
    connect(d, &QWebEngineDownloadRequest::stateChanged, this, bak);
    d->accept();
}

void AnaPencere::_kayit_bitti(QWebEngineDownloadRequest* d, const QString& yol, Sayfa* sayfa_)
{
    QPointer<Sayfa> sayfa = sayfa_;
    const QString gecici = QDir(d->downloadDirectory()).filePath(d->downloadFileName());

    if (d->state() != QWebEngineDownloadRequest::DownloadCompleted) {
        _bildir(sayfa, yaz(QStringLiteral("Kaydedilemedi: "), QStringLiteral("Could not save: ")) + yol);
        _kayit_olmadi(sayfa);
        return;
    }

    // Only bytes that are on the disk may be called saved: a failed flush counts as a
    // refused replace, and the earlier file stays whole until the rename.
    if (!platform::yerine_koy(gecici.toUtf8().toStdString(), yol.toUtf8().toStdString())) {
        QMessageBox::warning(this, QString::fromLatin1(surum::AD), kayit_uyarisi(yol, gecici, yaz));
        _kayit_olmadi(sayfa);
        return;
    }

    _bildir(sayfa, yaz(QStringLiteral("Kaydedildi: "), QStringLiteral("Saved: ")) + yol);
    if (!sayfa)
        return;
    sayfa->runJavaScript(cagri::kaydedildi());
    if (!sayfa->kapat_bekliyor)
        return;

    sayfa->kapat_bekliyor = false;
    sayfa->kaydedildi_kapat = true;
    if (_kapanis) {
        QTimer::singleShot(0, this, [this] { baslat::koru("AnaPencere::close", [&] { close(); }); });
        return;
    }
    for (int i = 0; i < sekmeler->count(); ++i) {
        auto* gorunum = qobject_cast<QWebEngineView*>(sekmeler->widget(i));
        if (gorunum && gorunum->page() == sayfa) {
            _sekmeyi_sil(gorunum);
            return;
        }
    }
}

} // namespace pencere
