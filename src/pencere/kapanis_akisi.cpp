#include "pencere/kapanis_akisi.h"

#include <QScopeGuard>

namespace pencere {

namespace {

void bekleme_bitti(KapanisBayraklari& b)
{
    b.kapat_bekliyor = false;
    b.sekme_kapanisi = false;
    b.program_kapanisi = false;
}

} // namespace

bool KapanisAkisi::kirli(quint64 sayfa) const
{
    const KapanisBayraklari* b = bayraklar(sayfa);
    return b && isaretli(sayfa) && !b->kaydedildi_kapat;
}

bool KapanisAkisi::sirayla(Is is)
{
    if (_suren > 0 || !_sira.empty()) {
        _sira.push_back(std::move(is));
        return false;
    }
    return calistir(is);
}

bool KapanisAkisi::calistir(const Is& is)
{
    ++_suren;
    // An event that fails is over all the same: those behind it must not wait for ever.
    const auto son = qScopeGuard([this] {
        --_suren;
        if (_suren == 0 && !_sira.empty() && !_bosaltiliyor)
            sonra();
    });
    switch (is.tur) {
    case Is::Tur::sekme_kapat:
        sekme_kapat(is.sayfa);
        return false;
    case Is::Tur::program_kapat:
        return tara();
    case Is::Tur::program_devam:
        // An answer given meanwhile may have called the close off, and it stays off.
        return _kapanis && tara();
    case Is::Tur::kayit_olmadi:
        durdur(is.sayfa);
        return false;
    case Is::Tur::diyalog_kapandi:
        if (_kayitlar.bitti(is.no, KayitDefteri::Sonuc::olmadi, bayraklar(is.sayfa) != nullptr).kapanis)
            durdur(is.sayfa);
        return false;
    case Is::Tur::kayit_bitti:
        bitti(is.no, is.sayfa, is.tamamlandi, is.yol, is.gecici);
        return false;
    }
    return false;
}

void KapanisAkisi::bosalt()
{
    _bosaltiliyor = true;
    const auto son = qScopeGuard([this] {
        _bosaltiliyor = false;
        // Events are left only after one failed; the rest go on in a later turn.
        if (!_sira.empty())
            sonra();
    });
    while (!_sira.empty()) {
        const Is is = std::move(_sira.front());
        _sira.pop_front();
        // A close that had to wait closes the window itself once the flow lets it.
        if (calistir(is))
            pencereyi_kapat();
    }
}

void KapanisAkisi::sekmeyi_kapat(quint64 sayfa)
{
    sirayla({Is::Tur::sekme_kapat, sayfa});
}

bool KapanisAkisi::kapanabilir()
{
    return sirayla({Is::Tur::program_kapat});
}

void KapanisAkisi::kapanisi_durdur(quint64 sayfa)
{
    sirayla({Is::Tur::kayit_olmadi, sayfa});
}

void KapanisAkisi::diyalog_kapandi(quint64 no, quint64 sayfa)
{
    sirayla({Is::Tur::diyalog_kapandi, sayfa, no});
}

void KapanisAkisi::kayit_bitti(quint64 no, quint64 sayfa, bool tamamlandi, const QString& yol,
                               const QString& gecici)
{
    sirayla({Is::Tur::kayit_bitti, sayfa, no, tamamlandi, yol, gecici});
}

void KapanisAkisi::kaydettir(quint64 sayfa, bool sekme)
{
    // The close waits for a save the page asks for from now on: one it asked for before,
    // still running, is not the one.
    KapanisBayraklari* b = bayraklar(sayfa);
    b->kapat_bekliyor = true;
    (sekme ? b->sekme_kapanisi : b->program_kapanisi) = true;
    _kayitlar.cevaplandi(sayfa);
    kaydet_iste(sayfa);
}

bool KapanisAkisi::program_bekliyor() const
{
    for (int i = 0; i < sekme_sayisi(); ++i) {
        if (const KapanisBayraklari* b = bayraklar(sekmedeki(i)); b && b->program_kapanisi)
            return true;
    }
    return false;
}

void KapanisAkisi::bekleneni_birakti(bool bekletiyordu)
{
    if (bekletiyordu && _kapanis && !program_bekliyor())
        kapanisi_birak(false);
}

void KapanisAkisi::cevap_degisti(KapanisBayraklari& b)
{
    const bool bekletiyordu = b.program_kapanisi;
    bekleme_bitti(b);
    bekleneni_birakti(bekletiyordu);
}

void KapanisAkisi::sekmeyi_kaldir(quint64 sayfa)
{
    const KapanisBayraklari* b = bayraklar(sayfa);
    const bool bekletiyordu = b && b->program_kapanisi;
    sekmeyi_sil(sayfa);
    bekleneni_birakti(bekletiyordu);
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
            b->program_kapanisi = false;
            if (hepsi)
                b->sekme_kapanisi = false;
            b->kapat_bekliyor = b->sekme_kapanisi;
        }
    }
}

void KapanisAkisi::sekme_kapat(quint64 sayfa)
{
    if (!bayraklar(sayfa))
        return;
    if (!kirli(sayfa)) {
        sekmeyi_kaldir(sayfa);
        return;
    }
    one_getir(sayfa);
    const Cevap cevap = sor(sayfa);
    // The flow removes no tab while its question is up; only a tab gone some other way
    // leaves nothing to answer for.
    KapanisBayraklari* b = bayraklar(sayfa);
    if (!b)
        return;
    switch (cevap) {
    case Cevap::kaydet:
        kaydettir(sayfa, true);
        break;
    case Cevap::atla:
        sekmeyi_kaldir(sayfa);
        break;
    case Cevap::vazgec:
        // The tab stays, also when a close answered before waits for a save that ends later.
        cevap_degisti(*b);
        break;
    }
}

bool KapanisAkisi::tara()
{
    // Each question is about what the tabs hold when it is asked: the first tab, in the
    // order the tabs have now, whose page is dirty and not answered Discard.
    for (;;) {
        quint64 sayfa = 0;
        for (int i = 0; i < sekme_sayisi() && sayfa == 0; ++i) {
            const quint64 s = sekmedeki(i);
            const KapanisBayraklari* b = bayraklar(s);
            if (b && !b->atla && kirli(s))
                sayfa = s;
        }
        if (sayfa == 0)
            return true;
        one_getir(sayfa);
        const Cevap cevap = sor(sayfa);
        KapanisBayraklari* b = bayraklar(sayfa);
        if (cevap == Cevap::vazgec) {
            // Nothing closes later by itself: no page's save is waited for any more.
            kapanisi_birak(true);
            return false;
        }
        if (cevap == Cevap::atla) {
            // Discard stands instead of a Save given before: that save holds up no close.
            if (b) {
                bekleme_bitti(*b);
                b->atla = true;
            }
            continue;
        }
        // A page that went while the question was open has nothing left to save.
        if (!b)
            return false;
        _kapanis = true;
        kaydettir(sayfa, false);
        return false;
    }
}

void KapanisAkisi::durdur(quint64 sayfa)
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

void KapanisAkisi::bitti(quint64 no, quint64 sayfa, bool tamamlandi, const QString& yol, const QString& gecici)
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

    KapanisBayraklari* b = karar.kapanis ? bayraklar(sayfa) : nullptr;
    if (!b || !b->kapat_bekliyor)
        return;
    if (!kaydedildi) {
        durdur(sayfa);
        return;
    }
    bekleme_bitti(*b);
    b->kaydedildi_kapat = true;
    // The program close goes on once this event is over.
    if (_kapanis)
        sirayla({Is::Tur::program_devam});
    else
        sekmeyi_sil(sayfa);
}

} // namespace pencere
