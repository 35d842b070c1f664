#include "pencere/sayfa.h"

#include "arayuz/dil.h"
#include "baslat.h"
#include "pencere/ana_pencere.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

namespace pencere {

namespace {

// Pages are made on the GUI thread only.
quint64 sayfa_sayaci = 0;

} // namespace

using arayuz::dil::yaz;

Sayfa::Sayfa(QWebEngineProfile* profil, AnaPencere* pencere_)
    : QWebEnginePage(profil, pencere_)
    , pencere(pencere_)
    , kimlik(++sayfa_sayaci)
{
}

bool Sayfa::isaretli() const
{
    return sayfa_basligi(title(), url()).startsWith(KIRLI_ISARET);
}

bool Sayfa::kirli() const
{
    return isaretli() && !kaydedildi_kapat;
}

bool Sayfa::event(QEvent* e)
{
    return baslat::koru("Sayfa::event", [&] {
        // A removed tab deletes its page later; when that comes inside the event loop of
        // the page's open dialog, the delete waits for the dialog.
        if (e->type() == QEvent::DeferredDelete && _diyalogda) {
            _silinecek = true;
            return true;
        }
        return QWebEnginePage::event(e);
    });
}

void Sayfa::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& mesaj, int, const QString&)
{
    baslat::koru("Sayfa::javaScriptConsoleMessage", [&] {
        static const QString ONEK = QStringLiteral("VMCAM:");
        if (!mesaj.startsWith(ONEK))
            return;
        const QString komut = mesaj.mid(ONEK.size());
        // The page is the context: a command whose tab has gone is dropped with it.
        QTimer::singleShot(0, this, [this, komut] {
            // A page kept only for its open dialog has no tab to act for.
            if (_silinecek)
                return;
            baslat::koru("AnaPencere::komut", [&] { pencere->komut(komut, this); });
        });
    });
}

QStringList Sayfa::chooseFiles(FileSelectionMode kip, const QStringList&, const QStringList&)
{
    return baslat::koru("Sayfa::chooseFiles", [&] {
        QSettings ayarlar;
        QString klasor = ayarlar.value(QStringLiteral("klasor/ac")).toString();
        if (klasor.isEmpty())
            klasor = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString filtre
            = yaz(QStringLiteral("Desteklenen dosyalar (*.step *.stp *.igs *.iges *.stl *.json);;Bütün dosyalar (*.*)"),
                  QStringLiteral("Supported files (*.step *.stp *.igs *.iges *.stl *.json);;All files (*.*)"));
        const QString baslik = yaz(QStringLiteral("Aç"), QStringLiteral("Open"));

        // The dialog runs its own event loop, in which the tab may be removed.
        QPointer<Sayfa> ben = this;
        _diyalogda = true;
        const auto birak = qScopeGuard([ben] {
            if (!ben)
                return;
            ben->_diyalogda = false;
            if (ben->_silinecek)
                ben->deleteLater();
        });
        QStringList yollar;
        if (kip == FileSelectOpenMultiple) {
            yollar = QFileDialog::getOpenFileNames(pencere, baslik, klasor, filtre);
        } else {
            const QString yol = QFileDialog::getOpenFileName(pencere, baslik, klasor, filtre);
            if (!yol.isEmpty())
                yollar.append(yol);
        }
        // The answer of a removed tab is dropped: the engine takes the empty list as a
        // cancelled choice, and nothing is remembered from it.
        if (!ben || _silinecek)
            return QStringList();
        // QFileInfo keeps a root's separator ("C:/", "/"); cutting at the last separator
        // would leave "C:" for a file in a drive's root, which names drive C's current
        // folder instead.
        if (!yollar.isEmpty())
            ayarlar.setValue(QStringLiteral("klasor/ac"), QFileInfo(yollar.front()).path());
        const std::optional<QString> tek = yollar.size() == 1 ? std::optional(yollar.front()) : std::nullopt;
        son_secilen = tek;
        son_acilan = tek && tek->endsWith(QStringLiteral(".json"), Qt::CaseInsensitive) ? tek : std::nullopt;
        return yollar;
    });
}

} // namespace pencere
