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
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QWebEngineDownloadRequest>

#include <memory>
#include <optional>

namespace pencere {

using arayuz::dil::yaz;

namespace {

// The file the engine writes, as the request reports it.
QString yazilan_dosya(const QWebEngineDownloadRequest* d)
{
    return QDir(d->downloadDirectory()).filePath(d->downloadFileName());
}

// A download that did not complete keeps the engine's partial file for a resume that never
// comes; it goes where it is known to be the engine's own.
void kismi_dosyayi_sil(const QWebEngineDownloadRequest* d, const AnaPencere::Indirme& indirme)
{
    if (d->state() != QWebEngineDownloadRequest::DownloadCompleted && indirme.kismi_bizim
        && d->downloadFileName() == indirme.ad)
        QFile::remove(yazilan_dosya(d) + KISMI_EK);
}

} // namespace

void AnaPencere::_indir(QWebEngineDownloadRequest* d)
{
    // After a dropped connection the engine asks anew for the same download, with the same
    // id, on a request that may name a page that has gone since: everything comes from the
    // download's own record, and it goes on where it was going without a second question.
    if (const auto it = _indirmeler.find(d->id()); it != _indirmeler.end()) {
        // The engine tells the earlier request nothing more. It goes when the download has
        // ended: deleting it sooner would end the download it shares its id with.
        for (const QPointer<QWebEngineDownloadRequest>& eski : std::as_const(it->istekler)) {
            if (eski)
                QObject::disconnect(eski, nullptr, sekmeler, nullptr);
        }
        it->istekler.append(d);
        d->setDownloadDirectory(it->klasor);
        d->setDownloadFileName(it->ad);
        _indirme_izle(d);
        d->accept();
        return;
    }

    // The save dialog runs its own event loop, in which the tab may be closed.
    QPointer<Sayfa> sayfa = qobject_cast<Sayfa*>(d->page());
    const quint64 kimlik = sayfa ? sayfa->kimlik : 0;
    const IndirmeAdi n = indirme_adi(d->suggestedFileName());
    if (n.id && sayfa)
        sayfa->pid = *n.id;
    // Saves count in the order the page asked for them, not in the order their dialogs close.
    const quint64 no = n.id ? _kayitlar.yeni(kimlik) : 0;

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
            d->deleteLater();
            if (n.id)
                diyalog_kapandi(no, kimlik);
            else
                _kayit_olmadi(sayfa);
            return;
        }
        QSettings().setValue(anahtar, klasor_kismi(yol));
    }

    Indirme indirme{no, yol, klasor_kismi(yol), dosya_adi(yol), false, sayfa, {d}};
    if (n.id) {
        // Known before the download runs, so the next Save goes here even if this one fails.
        _proje_yolu.insert(*n.id, yol);
        indirme.ad = _kayitlar.basla(no, yol);
        // Only the save's own first name is cleared: a further name is one that nothing
        // stands under.
        if (indirme.ad == gecici_ad(yol))
            QFile::remove(QDir(indirme.klasor).filePath(indirme.ad));
        // The register gives only names whose partial file's name is free.
        indirme.kismi_bizim = true;
    } else {
        // A partial file of that name that was there before is somebody else's: the engine
        // then writes under a name it does not tell.
        indirme.kismi_bizim = !yol_var(QDir(indirme.klasor).filePath(indirme.ad) + KISMI_EK);
    }
    d->setDownloadDirectory(indirme.klasor);
    d->setDownloadFileName(indirme.ad);
    _indirmeler.insert(d->id(), indirme);
    _indirme_izle(d);
    d->accept();
}

void AnaPencere::_indirme_izle(QWebEngineDownloadRequest* d)
{
    // Runs once, when the engine has finished the download or given it up. The engine does
    // not count an interrupted download as finished: it would wait to be resumed, which
    // nothing here ever asks for, so it is given up then.
    auto bitti = std::make_shared<bool>(false);
    const auto bak = [this, d, bitti] {
        baslat::koru("AnaPencere::_indir", [&] {
            const bool kesildi = d->state() == QWebEngineDownloadRequest::DownloadInterrupted;
            if (*bitti || (!d->isFinished() && !kesildi))
                return;
            *bitti = true;
            if (kesildi)
                d->cancel();
            const Indirme indirme = _indirmeler.value(d->id());
            // The profile keeps every request until it goes itself, so each one made for
            // the download is let go now that it has ended.
            const auto birak = qScopeGuard([&] {
                _indirmeler.remove(d->id());
                d->deleteLater();
                for (const QPointer<QWebEngineDownloadRequest>& r : indirme.istekler) {
                    if (r && r != d)
                        r->deleteLater();
                }
            });
            if (indirme.no != 0)
                _kayit_bitti(d, indirme.yol, indirme.sayfa.data());
            else
                kismi_dosyayi_sil(d, indirme);
        });
    };
    // The tab widget is the context: a window that goes deletes it first, before the pages
    // and the profile whose teardown ends the downloads still running.
    connect(d, &QWebEngineDownloadRequest::isFinishedChanged, sekmeler, bak);
    connect(d, &QWebEngineDownloadRequest::stateChanged, sekmeler, bak);
}

void AnaPencere::_kayit_bitti(QWebEngineDownloadRequest* d, const QString& yol, Sayfa* sayfa)
{
    const Indirme indirme = _indirmeler.value(d->id());
    const bool tamamlandi = d->state() == QWebEngineDownloadRequest::DownloadCompleted;
    if (!tamamlandi)
        kismi_dosyayi_sil(d, indirme);
    // 0 for a request the register never numbered.
    kayit_bitti(indirme.no, sayfa ? sayfa->kimlik : 0, tamamlandi, yol, yazilan_dosya(d));
}

void AnaPencere::sonucu_bildir(quint64 sayfa, KayitDefteri::Sonuc sonuc, const QString& yol, const QString& gecici)
{
    // A page that is not told itself hears nothing: the window tells the current tab.
    Sayfa* dinleyen = _sayfa_bul(sayfa);
    switch (sonuc) {
    case KayitDefteri::Sonuc::olmadi:
    case KayitDefteri::Sonuc::eskidi:
        _bildir(dinleyen, yaz(QStringLiteral("Kaydedilemedi: "), QStringLiteral("Could not save: ")) + yol);
        break;
    case KayitDefteri::Sonuc::reddedildi:
        QMessageBox::warning(this, QString::fromLatin1(surum::AD), kayit_uyarisi(yol, gecici, yaz));
        break;
    case KayitDefteri::Sonuc::yazildi:
        _bildir(dinleyen, yaz(QStringLiteral("Kaydedildi: "), QStringLiteral("Saved: ")) + yol);
        break;
    }
}

void AnaPencere::kaydedildi_de(quint64 sayfa)
{
    if (Sayfa* s = _sayfa_bul(sayfa))
        s->runJavaScript(cagri::kaydedildi());
}

bool AnaPencere::yerine_koy(const QString& gecici, const QString& hedef)
{
    // Only bytes that are on the disk may be called saved: a failed flush counts as a
    // refused replace, and the earlier file stays whole until the rename.
    return platform::yerine_koy(gecici.toUtf8().toStdString(), hedef.toUtf8().toStdString());
}

void AnaPencere::sil(const QString& yol)
{
    QFile::remove(yol);
}

} // namespace pencere
