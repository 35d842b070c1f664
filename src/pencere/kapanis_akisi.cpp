#include "pencere/kapanis_akisi.h"

namespace pencere {

namespace {

void bekleme_bitti(KapanisBayraklari& b)
{
    b.kapat_bekliyor = false;
    b.sekme_kapanisi = false;
}

} // namespace

bool KapanisAkisi::kirli(quint64 sayfa) const
{
    const KapanisBayraklari* b = bayraklar(sayfa);
    return b && isaretli(sayfa) && !b->kaydedildi_kapat;
}

void KapanisAkisi::kaydettir(quint64 sayfa, bool sekme)
{
    // The close waits for a save the page asks for from now on: one it asked for before,
    // still running, is not the one.
    KapanisBayraklari* b = bayraklar(sayfa);
    b->kapat_bekliyor = true;
    b->sekme_kapanisi = b->sekme_kapanisi || sekme;
    _kayitlar.cevaplandi(sayfa);
    kaydet_iste(sayfa);
}

void KapanisAkisi::kapanisi_birak(bool hepsi)
{
    // A page saved on the way out has to count its later changes as unsaved again, and the
    // page the close waited for must not have its tab closed by its save.
    _kapanis = false;
    for (int i = 0; i < sekme_sayisi(); ++i) {
        if (KapanisBayraklari* b = bayraklar(sekmedeki(i))) {
            b->atla = false;
            b->kaydedildi_kapat = false;
            if (hepsi || !b->sekme_kapanisi)
                bekleme_bitti(*b);
        }
    }
}

void KapanisAkisi::sekmeyi_kapat(quint64 sayfa)
{
    if (!bayraklar(sayfa))
        return;
    if (!kirli(sayfa)) {
        sekmeyi_sil(sayfa);
        return;
    }
    one_getir(sayfa);
    const Cevap cevap = sor(sayfa);
    // The question runs its own event loop, in which the tab may already have gone.
    KapanisBayraklari* b = bayraklar(sayfa);
    if (!b)
        return;
    switch (cevap) {
    case Cevap::kaydet:
        kaydettir(sayfa, true);
        return;
    case Cevap::atla:
        sekmeyi_sil(sayfa);
        return;
    case Cevap::vazgec:
        // The tab stays, also when a close answered before waits for a save that ends later.
        bekleme_bitti(*b);
        break;
    }
    // A program close that waited for this page's save has nothing left to wait for.
    if (!_kapanis)
        return;
    for (int i = 0; i < sekme_sayisi(); ++i) {
        if (const KapanisBayraklari* diger = bayraklar(sekmedeki(i)); diger && diger->kapat_bekliyor)
            return;
    }
    kapanisi_birak(false);
}

bool KapanisAkisi::kapanabilir()
{
    const int n = sekme_sayisi();
    for (int i = 0; i < n; ++i) {
        const quint64 sayfa = sekmedeki(i);
        const KapanisBayraklari* b = bayraklar(sayfa);
        if (!b || b->atla || !kirli(sayfa))
            continue;
        one_getir(sayfa);
        const Cevap cevap = sor(sayfa);
        KapanisBayraklari* simdi = bayraklar(sayfa);
        if (cevap == Cevap::atla) {
            if (simdi)
                simdi->atla = true;
            continue;
        }
        if (cevap == Cevap::vazgec) {
            // Nothing closes later by itself: no page's save is waited for any more.
            kapanisi_birak(true);
            return false;
        }
        // A page that went while the question was open has nothing left to save.
        if (!simdi)
            return false;
        _kapanis = true;
        kaydettir(sayfa, false);
        return false;
    }
    return true;
}

void KapanisAkisi::kapanisi_durdur(quint64 sayfa)
{
    KapanisBayraklari* b = bayraklar(sayfa);
    if (!b || !b->kapat_bekliyor)
        return;
    bekleme_bitti(*b);
    if (_kapanis)
        kapanisi_birak(false);
}

void KapanisAkisi::baslik_goruldu(quint64 sayfa, bool isaretli_)
{
    KapanisBayraklari* b = bayraklar(sayfa);
    if (!b)
        return;
    // A change shown after the page was saved for a close, or answered Discard, is one
    // nobody has been asked about; and no save the page asked for before holds it.
    if (isaretli_ && !b->isaret_goruldu) {
        b->kaydedildi_kapat = false;
        b->atla = false;
        _kayitlar.duzenlendi(sayfa);
    }
    b->isaret_goruldu = isaretli_;
}

void KapanisAkisi::diyalog_kapandi(quint64 no, quint64 sayfa)
{
    if (_kayitlar.bitti(no, KayitDefteri::Sonuc::olmadi, bayraklar(sayfa) != nullptr).kapanis)
        kapanisi_durdur(sayfa);
}

void KapanisAkisi::kayit_bitti(quint64 no, quint64 sayfa, bool tamamlandi, const QString& yol,
                               const QString& gecici)
{
    using Sonuc = KayitDefteri::Sonuc;
    Sonuc sonuc = Sonuc::yazildi;
    if (!tamamlandi) {
        sonuc = Sonuc::olmadi;
    } else if (_kayitlar.durum(no) == KayitDefteri::Durum::eskimis) {
        // What a later save has written stays: this save's project has not reached the file.
        sil(gecici);
        sonuc = Sonuc::eskidi;
    } else if (!yerine_koy(gecici, yol)) {
        sonuc = Sonuc::reddedildi;
    }
    const KayitDefteri::Karar karar = _kayitlar.bitti(no, sonuc, bayraklar(sayfa) != nullptr);

    if (karar.kime == KayitDefteri::Kime::kimse) {
        // Nobody is told where this project waits, and a later save of the page speaks for it.
        if (sonuc == Sonuc::reddedildi)
            sil(gecici);
        return;
    }
    const quint64 dinleyen = karar.kime == KayitDefteri::Kime::sayfasi ? sayfa : 0;
    const bool kaydedildi = sonuc == Sonuc::yazildi && karar.guncel;
    sonucu_bildir(dinleyen, sonuc, yol, gecici);
    if (dinleyen != 0 && kaydedildi)
        kaydedildi_de(dinleyen);

    // The warning box runs its own event loop, in which the tab may have gone.
    KapanisBayraklari* b = karar.kapanis ? bayraklar(sayfa) : nullptr;
    if (!b || !b->kapat_bekliyor)
        return;
    if (!kaydedildi) {
        kapanisi_durdur(sayfa);
        return;
    }
    bekleme_bitti(*b);
    b->kaydedildi_kapat = true;
    if (_kapanis)
        sonra_kapat();
    else
        sekmeyi_sil(sayfa);
}

} // namespace pencere
