/*
 * Turns a vendor's version document into an answer to whether a newer version exists, and checks
 * that the download link stays on the vendor's host. A check enters through denetle, which fetches
 * and parses with oku and hands the JSON to bilgi. That picks the product's entry, compares
 * version keys, replaces a refused link and fills a Sonuc. Settings and the last record are shared
 * between threads: each Ayar has its own mutex, and the record sits behind an atomic shared
 * pointer. Both live in storage that is never freed, since a detached worker can outlast the
 * normal end of the program.
 */
#include "guncelleme/guncelleme.h"

#include "surum.h"

#include <algorithm>
#include <atomic>

namespace guncelleme {

Ayar::Ayar(std::string ilk)
    : _deger(std::move(ilk))
{
}

std::string Ayar::operator()() const
{
    // The returned copy is built before the guard unlocks, so a reader gets either the old text or
    // the new one, never a mix.
    std::lock_guard kilit(_kilit);
    return _deger;
}

Ayar& Ayar::operator=(std::string yeni)
{
    std::lock_guard kilit(_kilit);
    _deger = std::move(yeni);
    return *this;
}

// Never destroyed on purpose: a detached worker may read them while the process ends.
Ayar& ADRES = *new Ayar(REVIVOZODI_SURUM_ADRESI);
Ayar& URUN = *new Ayar({});
Ayar& SURUM = *new Ayar({});
Ayar& GUVENILEN_SERTIFIKALAR = *new Ayar({});

namespace {

// The slot that denetle writes and son reads. It is created on first use and deliberately never
// deleted, so a worker that finishes during exit still has somewhere to store its record.
std::atomic<std::shared_ptr<const Sonuc>>& son_deposu()
{
    static auto* depo = new std::atomic<std::shared_ptr<const Sonuc>>();
    return *depo;
}

// Compares byte values directly, so the result depends on no locale and negative char values are
// fine, which std::isdigit does not accept.
bool rakam_mi(char c)
{
    return c >= '0' && c <= '9';
}

char kucuk_harf(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool harf_mi(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The first `sinir` characters (code points) of a UTF-8 text.
std::string ilk_karakterler(const std::string& s, std::size_t sinir)
{
    std::size_t sayi = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only the others are counted. The cut
        // falls just before the first character too many and never splits one: for "çok" and a
        // limit of 1, the ç takes two bytes and the cut is at i = 2.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (sayi == sinir)
                return s.substr(0, i);
            ++sayi;
        }
    }
    return s;
}

// The value under `ad`, or null when the object has no such key.
const Json& uye(const Json& nesne, const char* ad)
{
    // Static because a reference to it is returned. In the other case the reference points into
    // `nesne`, which must outlive its use.
    static const Json yok;
    const auto it = nesne.find(ad);
    return it == nesne.end() ? yok : *it;
}

// A key that is present but empty, such as "", also falls through to the second one. The result
// may still be empty, so callers have to allow for that.
const Json& ilk_dolu(const Json& nesne, const char* birinci, const char* ikinci)
{
    const Json& a = uye(nesne, birinci);
    return bos_mu(a) ? uye(nesne, ikinci) : a;
}

bool hex_grubu(std::string_view g)
{
    return !g.empty() && g.size() <= 4 && std::all_of(g.begin(), g.end(), [](char c) {
        return rakam_mi(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

bool ipv4_mu(std::string_view s)
{
    int parca = 0;
    while (true) {
        const std::size_t nokta = s.find('.');
        const std::string_view p = s.substr(0, nokta);
        if (p.empty() || p.size() > 3 || !std::all_of(p.begin(), p.end(), rakam_mi))
            return false;
        if (p.size() > 1 && p[0] == '0')
            return false;
        // The checks above leave one to three digits, so stoi can neither throw nor overflow here.
        if (std::stoi(std::string(p)) > 255)
            return false;
        ++parca;
        if (nokta == std::string_view::npos)
            break;
        s.remove_prefix(nokta + 1);
    }
    return parca == 4;
}

// Counts the 16-bit groups of a ':'-separated list; -1 when one is malformed. The last
// group may be a dotted IPv4 address, which counts as two.
int grup_sayisi(std::string_view s, bool ipv4_olabilir)
{
    // Zero groups is a valid count because "::" may have nothing on either side. An address
    // without "::" still fails on this, as it needs exactly 8.
    if (s.empty())
        return 0;
    int sayi = 0;
    while (true) {
        const std::size_t iki_nokta = s.find(':');
        const std::string_view g = s.substr(0, iki_nokta);
        if (iki_nokta == std::string_view::npos) {
            if (ipv4_olabilir && g.find('.') != std::string_view::npos)
                return ipv4_mu(g) ? sayi + 2 : -1;
            return hex_grubu(g) ? sayi + 1 : -1;
        }
        if (!hex_grubu(g))
            return -1;
        ++sayi;
        s.remove_prefix(iki_nokta + 1);
    }
}

bool ipv6_mu(std::string_view s)
{
    if (const std::size_t yuzde = s.find('%'); yuzde != std::string_view::npos) {
        const std::string_view bolge = s.substr(yuzde + 1);
        if (bolge.empty() || bolge.find('%') != std::string_view::npos)
            return false;
        s = s.substr(0, yuzde);
    }
    const std::size_t kisa = s.find("::");
    if (kisa == std::string_view::npos) {
        return grup_sayisi(s, true) == 8;
    }
    // Searching from one character further on also catches ":::", where the second match overlaps
    // the first.
    if (s.find("::", kisa + 1) != std::string_view::npos)
        return false;
    const std::string_view bas = s.substr(0, kisa);
    const std::string_view kuyruk = s.substr(kisa + 2);
    const int a = grup_sayisi(bas, kuyruk.empty());
    const int b = grup_sayisi(kuyruk, true);
    return a >= 0 && b >= 0 && a + b <= 7;
}

// RFC 3986 authority characters: unreserved, percent escapes, sub-delimiters, ":", "@"
// and the brackets of an IPv6 literal; bytes beyond ASCII for international names.
bool yetki_karakteri(char c)
{
    static constexpr std::string_view IZINLI = "-._~%!$&'()*+,;=:@[]";
    return static_cast<unsigned char>(c) >= 0x80 || harf_mi(c) || rakam_mi(c) || IZINLI.find(c) != std::string_view::npos;
}

// The host of an address by the generic URL syntax, once the scheme is known to be
// https and the user name empty; none when the address is not https, names a user or
// cannot be split.
std::optional<std::string> https_konagi(const std::string& s)
{
    std::string sema;
    std::string_view kalan = s;
    // When no valid scheme is found, nothing is cut off and `sema` stays empty. Text that starts
    // with "//" then still gets through the next test, but is refused at the comparison with
    // "https".
    if (const std::size_t i = kalan.find(':'); i != std::string_view::npos && i > 0 && harf_mi(kalan[0])) {
        const std::string_view aday = kalan.substr(0, i);
        const bool gecerli = std::all_of(aday.begin(), aday.end(), [](char c) {
            return harf_mi(c) || rakam_mi(c) || c == '+' || c == '-' || c == '.';
        });
        if (gecerli) {
            std::transform(aday.begin(), aday.end(), std::back_inserter(sema), kucuk_harf);
            kalan.remove_prefix(i + 1);
        }
    }
    if (!kalan.starts_with("//"))
        return std::nullopt;
    kalan.remove_prefix(2);
    const std::string_view yetki = kalan.substr(0, kalan.find_first_of("/?#"));
    // Only what an authority may hold splits as one. A browser ends the host at a
    // backslash as well, so "a.example\\.vendor" would lead it to a.example.
    if (!std::all_of(yetki.begin(), yetki.end(), yetki_karakteri))
        return std::nullopt;

    const bool acik = yetki.find('[') != std::string_view::npos;
    const bool kapali = yetki.find(']') != std::string_view::npos;
    if (acik != kapali)
        return std::nullopt;
    if (acik) {
        const std::string_view ic = yetki.substr(yetki.find('[') + 1);
        if (!ipv6_mu(ic.substr(0, ic.find(']'))))
            return std::nullopt;
    }

    std::string_view konak_bilgisi = yetki;
    if (const std::size_t at = yetki.rfind('@'); at != std::string_view::npos) {
        const std::string_view kullanici = yetki.substr(0, at);
        if (!kullanici.substr(0, kullanici.find(':')).empty())
            return std::nullopt;
        konak_bilgisi = yetki.substr(at + 1);
    }
    if (sema != "https")
        return std::nullopt;

    std::string_view konak;
    if (const std::size_t ac = konak_bilgisi.find('['); ac != std::string_view::npos) {
        konak = konak_bilgisi.substr(ac + 1);
        konak = konak.substr(0, konak.find(']'));
    } else {
        // Drops the port, which plays no part in the decision.
        konak = konak_bilgisi.substr(0, konak_bilgisi.find(':'));
    }
    std::string sonuc;
    std::transform(konak.begin(), konak.end(), std::back_inserter(sonuc), kucuk_harf);
    // A trailing dot only marks a fully qualified name, so "a.example." has to compare equal to
    // "a.example".
    while (!sonuc.empty() && sonuc.back() == '.')
        sonuc.pop_back();
    return sonuc;
}

} // namespace

// Expects digits only. "007" becomes "7", while "000" and the empty text become "0"; the
// comparison relies on this form.
Sayi::Sayi(std::string_view rakamlar)
{
    const std::size_t ilk = rakamlar.find_first_not_of('0');
    basamaklar = ilk == std::string_view::npos ? "0" : std::string(rakamlar.substr(ilk));
}

// Without leading zeros, the longer number is the larger one, and for equal lengths text order is
// numeric order. So "10" beats "9" by length, and no group can overflow an integer type. Writing
// leading zeros into `basamaklar` directly would break this.
std::strong_ordering Sayi::operator<=>(const Sayi& o) const
{
    if (const auto uzunluk = basamaklar.size() <=> o.basamaklar.size(); uzunluk != 0)
        return uzunluk;
    return basamaklar.compare(o.basamaklar) <=> 0;
}

std::string urun_kodu()
{
    std::string kod = URUN();
    return kod.empty() ? std::string(surum::URUN) : kod;
}

std::string kurulu_surum()
{
    std::string s = SURUM();
    return s.empty() ? std::string(surum::SURUM) : s;
}

bool bos_mu(const Json& deger)
{
    switch (deger.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return true;
    case Json::value_t::boolean:
        return !deger.get<bool>();
    case Json::value_t::number_integer:
        return deger.get<Json::number_integer_t>() == 0;
    case Json::value_t::number_unsigned:
        return deger.get<Json::number_unsigned_t>() == 0;
    case Json::value_t::number_float:
        return deger.get<Json::number_float_t>() == 0;
    case Json::value_t::string:
        return deger.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
    case Json::value_t::binary:
        return deger.empty();
    }
    return true;
}

std::string metin(const Json& deger)
{
    if (bos_mu(deger))
        return {};
    if (deger.is_string())
        return deger.get<std::string>();
    // The replace handler substitutes invalid UTF-8 inside nested strings, where the default
    // handler would throw.
    return deger.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Takes up to four runs of digits and treats everything else as a separator: "v2.10.3-beta4" gives
// 2, 10, 3, 4, and a fifth run is ignored. Text without digits gives the single group 0, so the
// key is never empty.
Anahtar surum_anahtari(const Json& s)
{
    const std::string yazi = metin(s);
    Anahtar anahtar;
    std::size_t i = 0;
    while (anahtar.size() < 4 && i < yazi.size()) {
        if (!rakam_mi(yazi[i])) {
            ++i;
            continue;
        }
        const std::size_t bas = i;
        while (i < yazi.size() && rakam_mi(yazi[i]))
            ++i;
        anahtar.emplace_back(std::string_view(yazi).substr(bas, i - bas));
    }
    if (anahtar.empty())
        anahtar.emplace_back("0");
    return anahtar;
}

bool yeni_mi(const Json& mevcut, const Json& uzak)
{
    // Keys compare group by group, so 2.10 is above 2.9. When one key is the beginning of the
    // other, the longer one is greater: 2.1.0 counts as newer than 2.1.
    return surum_anahtari(uzak) > surum_anahtari(mevcut);
}

bool guvenli_adres(const Json& adres)
{
    const std::optional<std::string> konak = https_konagi(yalin_adres(metin(adres)));
    if (!konak)
        return false;
    // The character before the suffix must be a dot. For the domain v.example, "dl.v.example"
    // passes but "xv.example" does not. The host arrives in lower case, so SATICI_ALANI has to be
    // lower case too.
    const std::string_view k = *konak;
    return k == SATICI_ALANI ||
           (k.size() > SATICI_ALANI.size() && k.ends_with(SATICI_ALANI) &&
            k[k.size() - SATICI_ALANI.size() - 1] == '.');
}

std::string yalin_adres(std::string adres)
{
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and be
    // stripped as blanks.
    const auto bosluk =
        std::find_if(adres.begin(), adres.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20; });
    adres.erase(adres.begin(), bosluk);
    std::erase_if(adres, [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
    return adres;
}

std::optional<Sonuc> bilgi(const Json& veri, const std::optional<std::string>& mevcut, std::string_view dil,
                           std::string_view urun)
{
    if (!veri.is_object())
        return std::nullopt;
    const std::string kod = urun.empty() ? urun_kodu() : std::string(urun);
    // Only an absent `mevcut` falls back to the installed version. An empty string is used as it
    // is and compares as version 0.
    const std::string kurulu = mevcut ? *mevcut : kurulu_surum();

    const auto giris = veri.find(kod);
    if (giris == veri.end() || !giris->is_object())
        return std::nullopt;
    const Json& surum = uye(*giris, "surum");
    if (bos_mu(surum))
        return std::nullopt;

    const bool ingilizce = dil == "en";
    // Any language other than "en" reads the Turkish keys first, then the key without a language
    // suffix.
    const Json& indir = ilk_dolu(*giris, ingilizce ? "indir_en" : "indir_tr", "indir");
    std::string sayfa = bos_mu(indir) ? std::string(SATICI_KOKU) : metin(indir);
    // A refused link does not discard the record; the user is still told about the version and
    // gets the vendor's root page. An accepted link is stored as received, while yalin_adres gives
    // the form that was judged.
    if (!guvenli_adres(sayfa))
        sayfa = SATICI_KOKU;

    Sonuc b;
    b.mevcut = kurulu;
    b.son = metin(surum);
    b.yeni = yeni_mi(kurulu, surum);
    b.indir = std::move(sayfa);
    b.notlar = ilk_karakterler(metin(ilk_dolu(*giris, ingilizce ? "notlar_en" : "notlar_tr", "notlar")), NOT_UZUNLUGU);
    // Read from the top level of the document, not from the product's entry.
    b.destek = metin(uye(veri, "destek"));
    return b;
}

std::optional<Sonuc> cozumle(const Json& veri, const std::optional<std::string>& mevcut, std::string_view dil,
                             std::string_view urun)
{
    std::optional<Sonuc> b = bilgi(veri, mevcut, dil, urun);
    if (b && !b->yeni)
        b.reset();
    return b;
}

std::optional<Sonuc> denetle(const std::optional<std::string>& mevcut, std::string_view dil, std::string_view urun,
                             const std::string& adres)
{
    const std::optional<Json> veri = oku(adres);
    if (!veri)
        return std::nullopt;
    std::optional<Sonuc> b = bilgi(*veri, mevcut, dil, urun);
    // Stored even when the version is not newer. A check that yields no record leaves the previous
    // one in place.
    if (b)
        son_deposu().store(std::make_shared<const Sonuc>(*b));
    return b;
}

std::shared_ptr<const Sonuc> son()
{
    // The caller shares ownership of an immutable snapshot, so a later check swaps the pointer
    // without touching a record still in use.
    return son_deposu().load();
}

} // namespace guncelleme
