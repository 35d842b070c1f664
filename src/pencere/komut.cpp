// Commands from the page, and the hand-over map that the scheme handler reads.
#include "pencere/ana_pencere.h"

#include "arayuz/dil.h"
#include "destek.h"
#include "guncelleme_qt.h"
#include "pencere/cagri.h"
#include "pencere/kayit.h"
#include "pencere/sayfa.h"

#include <QTabWidget>
#include <QWebEngineView>

#include <utility>

namespace pencere {

namespace {

// Ties the file last picked in this page's open dialog to the project id the page reports, so that
// AnaPencere::_baslik can show the path as the tab's tooltip. chooseFiles sets son_acilan only for
// a single .json file; after any other pick the id is stored without a path.
void acildi(AnaPencere& pencere, Sayfa& sayfa, const QString& id)
{
    sayfa.pid = id;
    if (sayfa.son_acilan)
        pencere._proje_yolu.insert(id, *sayfa.son_acilan);
    // Used up here: a second report without a new pick must not tie the old path to another id.
    sayfa.son_acilan.reset();
}

void sekme_ac(AnaPencere& pencere, Sayfa& sayfa, const QString& kodlu_ad)
{
    const QString ad = yuzde_coz(kodlu_ad);
    // A pick serves one hand-over only, whatever becomes of it.
    const std::optional<QString> yol = std::exchange(sayfa.son_secilen, std::nullopt);
    if (!yol || !secilen_uygun(*yol, ad)) {
        sayfa.runJavaScript(cagri::ac_burada());
        return;
    }
    // The new tab is given a key, not the path; the path waits in _aktar and is put there before
    // the tab is made, so the key can already be looked up when its page asks.
    const QString anahtar = aktarma_anahtari();
    pencere._aktar.insert(anahtar, *yol);
    pencere.yeni_sekme(QStringLiteral("ac"), {{QStringLiteral("t"), anahtar}, {QStringLiteral("ad"), ad}}, false,
                       json_mu(*yol) ? yol : std::nullopt);
}

} // namespace

void AnaPencere::komut(const QString& ad, Sayfa* sayfa)
{
    // The current page stands in for a missing one, and it may be null too, so the cases that need
    // a page test it again.
    if (!sayfa)
        sayfa = this->sayfa();
    const Komut k = komut_coz(ad);
    switch (k.tur) {
    case KomutTuru::dil:
        arayuz::dil::kaydet(k.kalan);
        break;
    case KomutTuru::guncelleme:
        guncelleme_qt::elle_denetle(this, arayuz::dil::yaz);
        break;
    case KomutTuru::destek:
        destek::hata_penceresi(this, QString(), QString(), true);
        break;
    case KomutTuru::acildi:
        if (sayfa)
            acildi(*this, *sayfa, k.kalan);
        break;
    case KomutTuru::sekme_sec:
        if (k.sira >= 0 && k.sira < sekmeler->count())
            sekmeler->setCurrentIndex(k.sira);
        break;
    case KomutTuru::sekme_kapat:
        // A negative index, one past the last tab and a widget that is no web view all reach
        // sekme_kapat as null.
        sekme_kapat(k.sira >= 0 ? qobject_cast<QWebEngineView*>(sekmeler->widget(k.sira)) : nullptr);
        break;
    case KomutTuru::pencere:
        _pencere_komutu(k.kalan);
        break;
    case KomutTuru::sekme_arti:
        yeni_sekme();
        break;
    case KomutTuru::sekme_yeni:
        yeni_sekme(QStringLiteral("yeni"));
        break;
    case KomutTuru::sekme_ornek:
        yeni_sekme(QStringLiteral("ornek"));
        break;
    case KomutTuru::sekme_ac:
        if (sayfa)
            sekme_ac(*this, *sayfa, k.kalan);
        break;
    case KomutTuru::yok:
        break;
    }
}

// Hands out a path once: the entry is erased with the read, so a second request with the same key
// gets nullopt, as an unknown key does.
std::optional<QString> AnaPencere::aktarilan(const QString& anahtar)
{
    const auto it = _aktar.constFind(anahtar);
    if (it == _aktar.cend())
        return std::nullopt;
    // Copied before the erase, which invalidates the iterator.
    QString yol = *it;
    _aktar.erase(it);
    return yol;
}

void AnaPencere::_bildir(Sayfa* sayfa, const QString& metin)
{
    if (!sayfa)
        sayfa = this->sayfa();
    if (sayfa)
        sayfa->runJavaScript(cagri::toast(metin));
}

} // namespace pencere
