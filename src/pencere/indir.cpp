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

#include <memory>
#include <optional>

namespace pencere {

using arayuz::dil::yaz;

namespace {

// What the engine adds to the name of a file while it writes it.
const QString KISMI_EK = QStringLiteral(".download");

// The file the engine writes, as the request reports it.
QString yazilan_dosya(const QWebEngineDownloadRequest* d)
{
    return QDir(d->downloadDirectory()).filePath(d->downloadFileName());
}

// Ends the project save of `d` once, when the engine has finished it or given it up. The
// engine does not count an interrupted download as finished: it would wait to be resumed,
// which nothing here ever asks for. The save has failed then, and the user and a waiting
// close must hear of it.
void bitince(AnaPencere& pencere, QWebEngineDownloadRequest* d, const QString& yol, const QPointer<Sayfa>& sayfa)
{
    auto bitti = std::make_shared<bool>(false);
    const auto bak = [&pencere, d, yol, sayfa, bitti] {
        baslat::koru("AnaPencere::_kayit_bitti", [&] {
            const bool kesildi = d->state() == QWebEngineDownloadRequest::DownloadInterrupted;
            if (*bitti || (!d->isFinished() && !kesildi))
                return;
            *bitti = true;
            if (kesildi)
                d->cancel();
            pencere._kayit_bitti(d, yol, sayfa.data());
        });
    };
    // The tab widget is the context: a window that goes deletes it first, before the pages
    // and the profile whose teardown ends the downloads still running.
    QObject::connect(d, &QWebEngineDownloadRequest::isFinishedChanged, pencere.sekmeler, bak);
    QObject::connect(d, &QWebEngineDownloadRequest::stateChanged, pencere.sekmeler, bak);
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
        bitince(*this, d, yol, sayfa);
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
            _kayit_olmadi(sayfa);
            return;
        }
        QSettings().setValue(anahtar, klasor_kismi(yol));
    }

    const QString klasor = klasor_kismi(yol);
    d->setDownloadDirectory(klasor);
    if (!n.id) {
        d->setDownloadFileName(dosya_adi(yol));
        // Nothing is said about a plain download, but a failed one must not leave the
        // engine's partial file beside the chosen one.
        connect(d, &QWebEngineDownloadRequest::stateChanged, this, [d](QWebEngineDownloadRequest::DownloadState durum) {
            baslat::koru("AnaPencere::_indir", [&] {
                if (durum == QWebEngineDownloadRequest::DownloadInterrupted)
                    QFile::remove(yazilan_dosya(d) + KISMI_EK);
            });
        });
        d->accept();
        return;
    }

    // Known before the download runs, so the next Save goes here even if this one fails.
    _proje_yolu.insert(*n.id, yol);
    const QString gecici = _kayitlar.basla(no, yol);
    _kayit_no.insert(d->id(), no);
    // A leftover partial file of the engine would make it write this one under another
    // name, which a failed save could then not clear away.
    QFile::remove(QDir(klasor).filePath(gecici));
    QFile::remove(QDir(klasor).filePath(gecici) + KISMI_EK);
    d->setDownloadFileName(gecici);
    bitince(*this, d, yol, sayfa);
    d->accept();
}

void AnaPencere::_kayit_bitti(QWebEngineDownloadRequest* d, const QString& yol, Sayfa* sayfa_)
{
    QPointer<Sayfa> sayfa = sayfa_;
    const QString gecici = yazilan_dosya(d);
    // A save that a later save of its target overtakes neither speaks nor touches a
    // waiting close: the later one does.
    const std::optional<quint64> no
        = _kayit_no.contains(d->id()) ? std::optional(_kayit_no.take(d->id())) : std::nullopt;
    const KayitDefteri::Durum durum = no ? _kayitlar.durum(*no) : KayitDefteri::Durum::son;
    const auto biter = qScopeGuard([&] {
        if (no)
            _kayitlar.bitti(*no);
    });

    if (d->state() != QWebEngineDownloadRequest::DownloadCompleted) {
        // An interrupted download keeps its partial file for a resume that never comes.
        QFile::remove(gecici + KISMI_EK);
        if (durum != KayitDefteri::Durum::son)
            return;
        _bildir(sayfa, yaz(QStringLiteral("Kaydedilemedi: "), QStringLiteral("Could not save: ")) + yol);
        _kayit_olmadi(sayfa);
        return;
    }

    // What a later save has written stays.
    if (durum == KayitDefteri::Durum::eskimis) {
        QFile::remove(gecici);
        return;
    }
    // Only bytes that are on the disk may be called saved: a failed flush counts as a
    // refused replace, and the earlier file stays whole until the rename.
    if (!platform::yerine_koy(gecici.toUtf8().toStdString(), yol.toUtf8().toStdString())) {
        // The later save still running will meet the same refusal and tell of it.
        if (durum == KayitDefteri::Durum::ara) {
            QFile::remove(gecici);
            return;
        }
        QMessageBox::warning(this, QString::fromLatin1(surum::AD), kayit_uyarisi(yol, gecici, yaz));
        _kayit_olmadi(sayfa);
        return;
    }
    if (no)
        _kayitlar.yazildi(*no);
    if (durum == KayitDefteri::Durum::ara)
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
