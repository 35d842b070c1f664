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
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QWebEngineView>

namespace pencere {

using arayuz::dil::yaz;

QString AnaPencere::_sor(Sayfa* sayfa)
{
    const QString metin = soru_metni(sayfa_basligi(sayfa->title(), sayfa->url()), yaz);
    QMessageBox kutu(QMessageBox::Question, QString::fromLatin1(surum::AD), metin, QMessageBox::NoButton, this);
    QPushButton* kaydet = kutu.addButton(yaz(QStringLiteral("Kaydet"), QStringLiteral("Save")), QMessageBox::AcceptRole);
    QPushButton* atla
        = kutu.addButton(yaz(QStringLiteral("Kaydetme"), QStringLiteral("Discard")), QMessageBox::DestructiveRole);
    kutu.addButton(yaz(QStringLiteral("Vazgeç"), QStringLiteral("Cancel")), QMessageBox::RejectRole);
    kutu.setDefaultButton(kaydet);
    // exec runs a nested event loop in which the page may go, so sayfa is not touched after it.
    kutu.exec();
    if (kutu.clickedButton() == kaydet)
        return QStringLiteral("kaydet");
    if (kutu.clickedButton() == atla)
        return QStringLiteral("atla");
    // Escape and the box's close button end here too, so nothing is discarded without an explicit
    // choice.
    return QStringLiteral("vazgec");
}

void AnaPencere::sekme_kapat(QWebEngineView* gorunum)
{
    if (!gorunum)
        return;
    // The close flow works by page number, which only a Sayfa has; any other view is removed
    // without a question.
    if (auto* sayfa = qobject_cast<Sayfa*>(gorunum->page()))
        sekmeyi_kapat(sayfa->kimlik);
    else
        _sekmeyi_sil(gorunum);
}

void AnaPencere::_kayit_olmadi(Sayfa* sayfa)
{
    if (sayfa)
        kapanisi_durdur(sayfa->kimlik);
}

void AnaPencere::closeEvent(QCloseEvent* e)
{
    // The window closes only when the scan lets it: a failure half way must leave it open
    // rather than drop the tabs that were not asked about.
    e->ignore();
    baslat::koru("AnaPencere::closeEvent", [&] {
        // kapanabilir also returns false when the scan was merely queued behind a running event.
        // bosalt runs it later and calls pencereyi_kapat, which comes back here with _kapatiliyor
        // set. The base handler then accepts the event ignored above.
        if (_kapatiliyor || kapanabilir())
            QMainWindow::closeEvent(e);
    });
}

void AnaPencere::pencereyi_kapat()
{
    _kapatiliyor = true;
    // close() delivers closeEvent before it returns, so the flag is needed only during that call;
    // once it is cleared, a later close scans the tabs again.
    const auto son = qScopeGuard([this] { _kapatiliyor = false; });
    close();
}

int AnaPencere::_sekme_sirasi(quint64 kimlik) const
{
    // The first tab that shows the page, by the page object itself.
    for (int i = 0; i < sekmeler->count(); ++i) {
        const Sayfa* s = _sekmedeki_sayfa(i);
        if (s && s->kimlik == kimlik)
            return i;
    }
    return -1;
}

Sayfa* AnaPencere::_sayfa_bul(quint64 kimlik) const
{
    const int i = _sekme_sirasi(kimlik);
    return i < 0 ? nullptr : _sekmedeki_sayfa(i);
}

QWebEngineView* AnaPencere::_gorunum_bul(quint64 kimlik) const
{
    // An unknown number gives index -1, for which widget() returns null.
    return qobject_cast<QWebEngineView*>(sekmeler->widget(_sekme_sirasi(kimlik)));
}

int AnaPencere::sekme_sayisi() const
{
    return sekmeler->count();
}

quint64 AnaPencere::sekmedeki(int i) const
{
    const Sayfa* s = _sekmedeki_sayfa(i);
    return s ? s->kimlik : 0;
}

KapanisBayraklari* AnaPencere::bayraklar(quint64 sayfa)
{
    // The flags live in the page object, so the pointer lasts no longer than the page: look it up
    // again after sor.
    return _sayfa_bul(sayfa);
}

const KapanisBayraklari* AnaPencere::bayraklar(quint64 sayfa) const
{
    return _sayfa_bul(sayfa);
}

bool AnaPencere::isaretli(quint64 sayfa) const
{
    const Sayfa* s = _sayfa_bul(sayfa);
    return s && s->isaretli();
}

void AnaPencere::one_getir(quint64 sayfa)
{
    if (QWebEngineView* gorunum = _gorunum_bul(sayfa))
        sekmeler->setCurrentWidget(gorunum);
}

KapanisAkisi::Cevap AnaPencere::sor(quint64 sayfa)
{
    Sayfa* s = _sayfa_bul(sayfa);
    if (!s)
        return Cevap::vazgec;
    const QString cevap = _sor(s);
    if (cevap == u"kaydet")
        return Cevap::kaydet;
    if (cevap == u"atla")
        return Cevap::atla;
    return Cevap::vazgec;
}

void AnaPencere::sekmeyi_sil(quint64 sayfa)
{
    if (QWebEngineView* gorunum = _gorunum_bul(sayfa))
        _sekmeyi_sil(gorunum);
}

void AnaPencere::kaydet_iste(quint64 sayfa)
{
    // This only starts the save; its outcome arrives later, through the download that ends in
    // kayit_bitti.
    if (Sayfa* s = _sayfa_bul(sayfa))
        s->runJavaScript(cagri::kaydet());
}

void AnaPencere::sonra()
{
    // The zero timer lets the running event unwind before bosalt takes up the queue, and it does
    // not fire once the window is gone.
    QTimer::singleShot(0, this, [this] { baslat::koru("AnaPencere::bosalt", [&] { bosalt(); }); });
}

} // namespace pencere
