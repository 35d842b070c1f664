// Asking before unsaved work is closed, for one tab or for the whole program.
#include "pencere/ana_pencere.h"

#include "arayuz/dil.h"
#include "baslat.h"
#include "pencere/cagri.h"
#include "pencere/kayit.h"
#include "pencere/sayfa.h"
#include "surum.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QWebEngineView>

namespace pencere {

using arayuz::dil::yaz;

namespace {

// A program close that is called off leaves every page as it was before the close began:
// a page saved on the way out has to count its later edits as unsaved again.
void kapanisi_birak(AnaPencere& pencere)
{
    pencere._kapanis = false;
    for (Sayfa* s : pencere.sayfalar()) {
        s->atla = false;
        s->kaydedildi_kapat = false;
    }
}

// The page is asked to save for a close that waits for that save: a save it asked for
// before, still running, is not the one.
void kaydettir(AnaPencere& pencere, Sayfa* sayfa)
{
    sayfa->kapat_bekliyor = true;
    pencere._kayitlar.cevaplandi(sayfa->kimlik);
    sayfa->runJavaScript(cagri::kaydet());
}

} // namespace

QString AnaPencere::_sor(Sayfa* sayfa)
{
    const QString metin = soru_metni(sayfa_basligi(sayfa->title(), sayfa->url()), yaz);
    QMessageBox kutu(QMessageBox::Question, QString::fromLatin1(surum::AD), metin, QMessageBox::NoButton, this);
    QPushButton* kaydet = kutu.addButton(yaz(QStringLiteral("Kaydet"), QStringLiteral("Save")), QMessageBox::AcceptRole);
    QPushButton* atla
        = kutu.addButton(yaz(QStringLiteral("Kaydetme"), QStringLiteral("Discard")), QMessageBox::DestructiveRole);
    kutu.addButton(yaz(QStringLiteral("Vazgeç"), QStringLiteral("Cancel")), QMessageBox::RejectRole);
    kutu.setDefaultButton(kaydet);
    kutu.exec();
    if (kutu.clickedButton() == kaydet)
        return QStringLiteral("kaydet");
    if (kutu.clickedButton() == atla)
        return QStringLiteral("atla");
    return QStringLiteral("vazgec");
}

void AnaPencere::sekme_kapat(QWebEngineView* gorunum_)
{
    if (!gorunum_)
        return;
    QPointer<QWebEngineView> gorunum = gorunum_;
    QPointer<Sayfa> sayfa = qobject_cast<Sayfa*>(gorunum->page());
    if (!sayfa || !sayfa->kirli()) {
        _sekmeyi_sil(gorunum);
        return;
    }
    sekmeler->setCurrentWidget(gorunum);
    const QString cevap = _sor(sayfa);
    // The question runs its own event loop, in which the tab may already have gone.
    if (!gorunum || !sayfa || gorunum->page() != sayfa)
        return;
    if (cevap == u"kaydet")
        kaydettir(*this, sayfa);
    else if (cevap == u"atla")
        _sekmeyi_sil(gorunum);
}

void AnaPencere::_kayit_olmadi(Sayfa* sayfa)
{
    if (!sayfa || !sayfa->kapat_bekliyor)
        return;
    sayfa->kapat_bekliyor = false;
    if (_kapanis)
        kapanisi_birak(*this);
}

void AnaPencere::closeEvent(QCloseEvent* e)
{
    // The window closes only when the scan below lets it: a failure half way must leave
    // it open rather than drop the tabs that were not asked about.
    e->ignore();
    baslat::koru("AnaPencere::closeEvent", [&] {
        const int n = sekmeler->count();
        for (int i = 0; i < n; ++i) {
            auto* gorunum = qobject_cast<QWebEngineView*>(sekmeler->widget(i));
            QPointer<Sayfa> sayfa = gorunum ? qobject_cast<Sayfa*>(gorunum->page()) : nullptr;
            if (!sayfa || sayfa->atla || !sayfa->kirli())
                continue;
            sekmeler->setCurrentIndex(i);
            const QString cevap = _sor(sayfa);
            if (cevap == u"atla") {
                if (sayfa)
                    sayfa->atla = true;
                continue;
            }
            if (cevap == u"vazgec") {
                kapanisi_birak(*this);
                return;
            }
            // A page that went while the question was open has nothing left to save.
            if (!sayfa)
                return;
            _kapanis = true;
            kaydettir(*this, sayfa);
            return;
        }
        QMainWindow::closeEvent(e);
    });
}

} // namespace pencere
