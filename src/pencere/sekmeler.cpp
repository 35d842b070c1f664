// Tab titles, the tab list sent to the pages, tab cycling and tab removal.
#include "pencere/ana_pencere.h"

#include "arayuz/dil.h"
#include "ortak/json_ascii.h"
#include "pencere/cagri.h"
#include "pencere/kayit.h"
#include "pencere/sayfa.h"
#include "surum.h"

#include <QTabWidget>
#include <QWebEngineView>

namespace pencere {

using arayuz::dil::yaz;

namespace {

QString pencere_basligi(const QString& sekme)
{
    return sekme + QStringLiteral(" \u2014 ") + QString::fromLatin1(surum::AD) + u' ' + QString::fromLatin1(surum::SURUM);
}

} // namespace

QByteArray sekme_listesi_json(const QList<std::pair<QString, QString>>& sekmeler)
{
    QList<QByteArray> ogeler;
    ogeler.reserve(sekmeler.size());
    for (const auto& [ad, ipucu] : sekmeler)
        ogeler.append(ortak::json_nesne({{QStringLiteral("ad"), ortak::json_dize(ad)},
                                         {QStringLiteral("ipucu"), ortak::json_dize(ipucu)}}));
    return ortak::json_dizi(ogeler);
}

QString sayfa_basligi(const QString& bildirilen, const QUrl& adres)
{
    // The engine shows the address with the escapes of plain characters decoded and those
    // of blanks, invisible and direction characters kept, and puts it between direction
    // marks when it holds right-to-left letters; read back, it is the page's own address.
    QStringView gosterilen = bildirilen;
    if (gosterilen.size() >= 2 && gosterilen.startsWith(u'\u202a') && gosterilen.endsWith(u'\u202c'))
        gosterilen = gosterilen.sliced(1, gosterilen.size() - 2);
    if (QUrl(gosterilen.toString()) == adres)
        return {};
    // The page's titles are the mark, a name and the suffix; only where the name is empty
    // do the trimmed blanks matter.
    const QString isaret = KIRLI_ISARET.trimmed();
    const QString ek = SAYFA_EKI.trimmed();
    if (bildirilen == isaret)
        return KIRLI_ISARET;
    if (bildirilen == ek)
        return SAYFA_EKI;
    if (bildirilen == isaret + u' ' + ek)
        return KIRLI_ISARET + SAYFA_EKI;
    return bildirilen;
}

void AnaPencere::_sekme_kaydir(int yon)
{
    const int n = sekmeler->count();
    if (n <= 1)
        return;
    sekmeler->setCurrentIndex(((sekmeler->currentIndex() + yon) % n + n) % n);
}

void AnaPencere::_sekme_degisti(int i)
{
    auto* gorunum = qobject_cast<QWebEngineView*>(sekmeler->widget(i));
    if (!gorunum)
        return;
    gorunum->page()->runJavaScript(cagri::etkin());
    setWindowTitle(pencere_basligi(sekmeler->tabText(i)));
    _sekmeleri_bildir();
}

void AnaPencere::_baslik_degisti(QWebEngineView* gorunum, const QString& bildirilen)
{
    const int i = sekmeler->indexOf(gorunum);
    if (i < 0)
        return;
    const QString t = sayfa_basligi(bildirilen, gorunum->page()->url());
    if (auto* s = qobject_cast<Sayfa*>(gorunum->page()))
        baslik_goruldu(s->kimlik, t.startsWith(KIRLI_ISARET));
    // Every load starts without a title: a new tab keeps its placeholder until its page
    // names it. Only a reported title gives a tab its tooltip.
    if (t.isEmpty() && sekmeler->tabToolTip(i).isEmpty())
        return;
    _baslik(gorunum, t);
}

void AnaPencere::_baslik(QWebEngineView* gorunum, const QString& t)
{
    const int i = sekmeler->indexOf(gorunum);
    if (i < 0)
        return;
    QString ad = t;
    ad.remove(SAYFA_EKI);
    if (ad.isEmpty())
        ad = yaz(QStringLiteral("Proje"), QStringLiteral("Project"));
    sekmeler->setTabText(i, ad);

    QString yol;
    if (auto* s = qobject_cast<Sayfa*>(gorunum->page()); s && s->pid)
        yol = _proje_yolu.value(*s->pid);
    const bool kirli = ad.startsWith(KIRLI_ISARET);
    QString ipucu = !yol.isEmpty() ? yol : (kirli ? ad.mid(KIRLI_ISARET.size()) : ad);
    if (kirli)
        ipucu += yaz(QStringLiteral("\nKaydedilmemiş değişiklikler var"), QStringLiteral("\nUnsaved changes"));
    sekmeler->setTabToolTip(i, ipucu);

    if (i == sekmeler->currentIndex())
        setWindowTitle(pencere_basligi(ad));
    _sekmeleri_bildir();
}

void AnaPencere::_sekmeleri_bildir(Sayfa* yalniz)
{
    QList<std::pair<QString, QString>> liste;
    for (int i = 0; i < sekmeler->count(); ++i)
        liste.append({sekmeler->tabText(i), sekmeler->tabToolTip(i)});
    _calistir(cagri::sekmeler(sekme_listesi_json(liste), sekmeler->currentIndex()), yalniz);
}

void AnaPencere::_calistir(const QString& betik, Sayfa* yalniz)
{
    if (yalniz) {
        yalniz->runJavaScript(betik);
        return;
    }
    for (Sayfa* s : sayfalar())
        s->runJavaScript(betik);
}

void AnaPencere::_sekmeyi_sil(QWebEngineView* gorunum)
{
    if (sekmeler->count() == 1)
        yeni_sekme();
    sekmeler->removeTab(sekmeler->indexOf(gorunum));
    QWebEnginePage* sayfa = gorunum->page();
    gorunum->setPage(nullptr);
    sayfa->deleteLater();
    gorunum->deleteLater();
    _sekmeleri_bildir();
}

} // namespace pencere
