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
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineView>

#include <functional>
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

// Calls `son` once, when the engine has finished `d` or given it up. The engine does not
// count an interrupted download as finished: it would wait to be resumed, which nothing
// here ever asks for, so it is given up then. The profile keeps every request until it goes
// itself, so each one is let go once it has ended.
void bitince(AnaPencere& pencere, QWebEngineDownloadRequest* d, const char* yer, std::function<void()> son)
{
    auto bitti = std::make_shared<bool>(false);
    const auto bak = [d, yer, son, bitti] {
        baslat::koru(yer, [&] {
            const bool kesildi = d->state() == QWebEngineDownloadRequest::DownloadInterrupted;
            if (*bitti || (!d->isFinished() && !kesildi))
                return;
            *bitti = true;
            const auto birak = qScopeGuard([d] { d->deleteLater(); });
            if (kesildi)
                d->cancel();
            son();
        });
    };
    // The tab widget is the context: a window that goes deletes it first, before the pages
    // and the profile whose teardown ends the downloads still running.
    QObject::connect(d, &QWebEngineDownloadRequest::isFinishedChanged, pencere.sekmeler, bak);
    QObject::connect(d, &QWebEngineDownloadRequest::stateChanged, pencere.sekmeler, bak);
}

// A project save has failed when its download did, and the user and a waiting close must
// hear of it.
void kayit_bitince(AnaPencere& pencere, QWebEngineDownloadRequest* d, const QString& yol, const QPointer<Sayfa>& sayfa)
{
    bitince(pencere, d, "AnaPencere::_kayit_bitti", [&pencere, d, yol, sayfa] { pencere._kayit_bitti(d, yol, sayfa.data()); });
}

// Nothing is said about a plain download, but a failed one must not leave the engine's
// partial file beside the chosen one. A partial file of that name that was there before is
// somebody else's: the engine then writes under a name it does not tell.
void duz_bitince(AnaPencere& pencere, QWebEngineDownloadRequest* d)
{
    const QString kismi = yazilan_dosya(d) + KISMI_EK;
    const bool bizim = !yol_var(kismi);
    bitince(pencere, d, "AnaPencere::_indir", [d, kismi, bizim] {
        if (d->state() != QWebEngineDownloadRequest::DownloadCompleted && bizim && yazilan_dosya(d) + KISMI_EK == kismi)
            QFile::remove(kismi);
    });
}

} // namespace

void AnaPencere::_indir(QWebEngineDownloadRequest* d)
{
    // The save dialog runs its own event loop, in which the tab may be closed.
    QPointer<Sayfa> sayfa = qobject_cast<Sayfa*>(d->page());

    // After a dropped connection the engine tries again and asks anew for the same download:
    // the same save goes on, into its own temporary file, without a second question.
    if (const auto it = _kayit_no.constFind(d->id()); it != _kayit_no.cend()) {
        const QString yol = _kayitlar.hedef(*it);
        d->setDownloadDirectory(klasor_kismi(yol));
        d->setDownloadFileName(_kayitlar.gecici(*it));
        kayit_bitince(*this, d, yol, sayfa);
        d->accept();
        return;
    }

    const IndirmeAdi n = indirme_adi(d->suggestedFileName());
    if (n.id && sayfa)
        sayfa->pid = *n.id;
    // Saves count in the order the page asked for them, not in the order their dialogs close.
    const quint64 no = n.id ? _kayitlar.yeni() : 0;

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
            _kayit_olmadi(sayfa);
            return;
        }
        QSettings().setValue(anahtar, klasor_kismi(yol));
    }

    const QString klasor = klasor_kismi(yol);
    d->setDownloadDirectory(klasor);
    if (!n.id) {
        d->setDownloadFileName(dosya_adi(yol));
        duz_bitince(*this, d);
        d->accept();
        return;
    }

    // Known before the download runs, so the next Save goes here even if this one fails.
    _proje_yolu.insert(*n.id, yol);
    const QString gecici = _kayitlar.basla(no, yol, sayfa ? sayfa->kimlik : 0);
    _kayit_no.insert(d->id(), no);
    // Only the save's own first name is cleared: a further name is one that nothing stands
    // under.
    if (gecici == gecici_ad(yol))
        QFile::remove(QDir(klasor).filePath(gecici));
    d->setDownloadFileName(gecici);
    kayit_bitince(*this, d, yol, sayfa);
    d->accept();
}

void AnaPencere::_kayit_bitti(QWebEngineDownloadRequest* d, const QString& yol, Sayfa* sayfa_)
{
    QPointer<Sayfa> sayfa = sayfa_;
    const QString gecici = yazilan_dosya(d);
    // 0 for a request the register never numbered: it counts as the last of its target.
    const quint64 no = _kayit_no.take(d->id());
    const KayitDefteri::Durum durum = _kayitlar.durum(no);
    // A save that a later save of the same page to the same target overtakes says nothing
    // and leaves a waiting close alone: the later one tells the page.
    const bool sessiz = _kayitlar.sessiz(no);
    // The partial file is cleared only where it is known to be the engine's for this save.
    const bool kismi_bizim = _kayitlar.kismi_bizim(no) && d->downloadFileName() == _kayitlar.gecici(no);
    const auto biter = qScopeGuard([this, no] { _kayitlar.bitti(no); });
    const auto olmadi = [&] {
        _bildir(sayfa, yaz(QStringLiteral("Kaydedilemedi: "), QStringLiteral("Could not save: ")) + yol);
        _kayit_olmadi(sayfa);
    };

    if (d->state() != QWebEngineDownloadRequest::DownloadCompleted) {
        // An interrupted download keeps its partial file for a resume that never comes.
        if (kismi_bizim)
            QFile::remove(gecici + KISMI_EK);
        if (!sessiz)
            olmadi();
        return;
    }

    // What a later save has written stays: this save's project has not reached the file.
    if (durum == KayitDefteri::Durum::eskimis) {
        QFile::remove(gecici);
        if (!sessiz)
            olmadi();
        return;
    }
    // Only bytes that are on the disk may be called saved: a failed flush counts as a
    // refused replace, and the earlier file stays whole until the rename.
    if (!platform::yerine_koy(gecici.toUtf8().toStdString(), yol.toUtf8().toStdString())) {
        // The page's later save, still running, will meet the same refusal and tell of it.
        if (durum == KayitDefteri::Durum::ara && sessiz) {
            QFile::remove(gecici);
            return;
        }
        QMessageBox::warning(this, QString::fromLatin1(surum::AD), kayit_uyarisi(yol, gecici, yaz));
        _kayit_olmadi(sayfa);
        return;
    }
    _kayitlar.yazildi(no);
    if (sessiz)
        return;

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
