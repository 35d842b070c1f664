// Fetching the version document: one HTTPS GET through libcurl, then strict decoding.
#include "guncelleme/guncelleme.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace guncelleme {

namespace {

using Saat = std::chrono::steady_clock;

// libcurl is set up once and never cleaned up: a detached worker may still be inside it
// while the process ends, and its global state must outlive that worker.
void curl_hazirla()
{
    static std::once_flag bayrak;
    std::call_once(bayrak, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Aktarim {
    std::string govde;
    // The body went past the cap; what came before it is kept and the rest is not read.
    bool kesildi = false;
    Saat::time_point son_veri = Saat::now();
};

size_t govde_geldi(char* veri, size_t boy, size_t adet, void* kullanici)
{
    auto* a = static_cast<Aktarim*>(kullanici);
    const size_t n = boy * adet;
    a->son_veri = Saat::now();
    const size_t yer = EN_BUYUK_BELGE - a->govde.size();
    if (n > yer) {
        a->govde.append(veri, yer);
        a->kesildi = true;
        return 0; // any short count makes libcurl stop reading and close the response
    }
    a->govde.append(veri, n);
    return n;
}

size_t baslik_geldi(char*, size_t boy, size_t adet, void* kullanici)
{
    static_cast<Aktarim*>(kullanici)->son_veri = Saat::now();
    return boy * adet;
}

// Called once a connection stands, before the request goes out: the wait for the
// response is a new wait and gets the whole time-out.
int baglandi(void* kullanici, char*, char*, int, int)
{
    static_cast<Aktarim*>(kullanici)->son_veri = Saat::now();
    return CURL_PREREQFUNC_OK;
}

struct KolayBirak {
    void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
struct CokluBirak {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ListeBirak {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

bool utf8_mu(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t ek;
        char32_t kod;
        char32_t en_kucuk;
        if ((c & 0xE0) == 0xC0) {
            ek = 1, kod = c & 0x1Fu, en_kucuk = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            ek = 2, kod = c & 0x0Fu, en_kucuk = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            ek = 3, kod = c & 0x07u, en_kucuk = 0x10000;
        } else {
            return false;
        }
        if (s.size() - i <= ek)
            return false;
        for (std::size_t k = 1; k <= ek; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            kod = (kod << 6) | (d & 0x3Fu);
        }
        if (kod < en_kucuk || kod > 0x10FFFF || (kod >= 0xD800 && kod <= 0xDFFF))
            return false;
        i += ek + 1;
    }
    return true;
}

bool tamsayi_yazisi(const std::string& s)
{
    const std::size_t bas = (!s.empty() && s[0] == '-') ? 1 : 0;
    return s.size() > bas && std::all_of(s.begin() + static_cast<std::ptrdiff_t>(bas), s.end(),
                                         [](char c) { return c >= '0' && c <= '9'; });
}

// The standard tree builder, except that an integer too long for a machine integer is
// kept as its digits: as a float it would lose them, and a version key is read from them.
class AgacKurucu : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    using json_sax_dom_parser::json_sax_dom_parser;

    bool number_float(Json::number_float_t deger, const std::string& yazi)
    {
        if (tamsayi_yazisi(yazi)) {
            std::string basamaklar = yazi;
            return json_sax_dom_parser::string(basamaklar);
        }
        return json_sax_dom_parser::number_float(deger, yazi);
    }

    // Returning false ends the reading: a document nested too deep is no version document.
    bool start_object(std::size_t n) { return ++_derinlik <= EN_DERIN_IC_ICE && json_sax_dom_parser::start_object(n); }
    bool start_array(std::size_t n) { return ++_derinlik <= EN_DERIN_IC_ICE && json_sax_dom_parser::start_array(n); }
    bool end_object()
    {
        --_derinlik;
        return json_sax_dom_parser::end_object();
    }
    bool end_array()
    {
        --_derinlik;
        return json_sax_dom_parser::end_array();
    }

private:
    std::size_t _derinlik = 0;
};

} // namespace

std::optional<Json> coz(std::string_view baytlar)
{
    // The JSON reader would skip a byte-order mark; the document must not have one.
    if (baytlar.starts_with("\xEF\xBB\xBF") || !utf8_mu(baytlar))
        return std::nullopt;
    Json sonuc;
    AgacKurucu kurucu(sonuc, false);
    if (!Json::sax_parse(baytlar.begin(), baytlar.end(), &kurucu) || kurucu.is_errored())
        return std::nullopt;
    return sonuc;
}

std::optional<Json> oku(const std::string& adres, double zaman_asimi)
{
    curl_hazirla();
    const std::unique_ptr<CURL, KolayBirak> e(curl_easy_init());
    const std::unique_ptr<CURLM, CokluBirak> m(curl_multi_init());
    if (!e || !m)
        return std::nullopt;

    const std::string kod = urun_kodu();
    const std::string tarayici = "Velmora-" + (kod.empty() ? std::string("program") : kod);
    const std::unique_ptr<curl_slist, ListeBirak> basliklar(curl_slist_append(nullptr, "Cache-Control: no-cache"));
    if (!basliklar)
        return std::nullopt;
    // libcurl reads 0 as "its own default"; a wait must never be unbounded.
    const double ms = std::isnan(zaman_asimi) ? 1.0 : std::clamp(std::ceil(zaman_asimi * 1000), 1.0, 86'400'000.0);
    const auto bekleme = std::chrono::milliseconds(static_cast<long long>(ms));
    const std::string sertifikalar = GUVENILEN_SERTIFIKALAR();

    Aktarim a;
    CURL* k = e.get();
    curl_easy_setopt(k, CURLOPT_URL, adres.c_str());
    curl_easy_setopt(k, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(k, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(k, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect to plain http would let anyone on the way answer for the vendor.
    curl_easy_setopt(k, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(k, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(k, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(k, CURLOPT_USERAGENT, tarayici.c_str());
    curl_easy_setopt(k, CURLOPT_HTTPHEADER, basliklar.get());
    curl_easy_setopt(k, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(k, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!sertifikalar.empty()) {
        curl_easy_setopt(k, CURLOPT_CAINFO, sertifikalar.c_str());
        curl_easy_setopt(k, CURLOPT_CAPATH, nullptr);
    } else {
#ifdef _WIN32
        curl_easy_setopt(k, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
    }
    curl_easy_setopt(k, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(bekleme.count()));
#if LIBCURL_VERSION_NUM >= 0x075700
    // A name lookup that never gets an answer outlives the connect limit in its own
    // thread, and without this the clean-up waits for that thread, up to the system
    // resolver's own time-out. The thread is left to end by itself instead.
    curl_easy_setopt(k, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(k, CURLOPT_WRITEFUNCTION, govde_geldi);
    curl_easy_setopt(k, CURLOPT_WRITEDATA, &a);
    curl_easy_setopt(k, CURLOPT_HEADERFUNCTION, baslik_geldi);
    curl_easy_setopt(k, CURLOPT_HEADERDATA, &a);
    curl_easy_setopt(k, CURLOPT_PREREQFUNCTION, baglandi);
    curl_easy_setopt(k, CURLOPT_PREREQDATA, &a);

    if (curl_multi_add_handle(m.get(), k) != CURLM_OK)
        return std::nullopt;
    // Driven by hand so that every wait for data has its own deadline, while the whole
    // exchange has none; libcurl's own low-speed limit only works in whole seconds.
    bool zaman_doldu = false;
    for (;;) {
        int calisan = 0;
        if (curl_multi_perform(m.get(), &calisan) != CURLM_OK)
            break;
        if (calisan == 0)
            break;
        const auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(a.son_veri + bekleme - Saat::now());
        if (kalan.count() <= 0) {
            zaman_doldu = true;
            break;
        }
        if (curl_multi_poll(m.get(), nullptr, 0, static_cast<int>(std::min<long long>(kalan.count(), 1000)), nullptr) !=
            CURLM_OK)
            break;
    }

    CURLcode sonuc = CURLE_RECV_ERROR;
    int kalan_ileti = 0;
    while (CURLMsg* ileti = curl_multi_info_read(m.get(), &kalan_ileti)) {
        if (ileti->msg == CURLMSG_DONE && ileti->easy_handle == k)
            sonuc = ileti->data.result;
    }
    long durum = 0;
    curl_easy_getinfo(k, CURLINFO_RESPONSE_CODE, &durum);
    curl_multi_remove_handle(m.get(), k);

    if (zaman_doldu)
        return std::nullopt;
    const bool tamam = sonuc == CURLE_OK || (sonuc == CURLE_WRITE_ERROR && a.kesildi);
    if (!tamam || durum != 200)
        return std::nullopt;
    return coz(a.govde);
}

} // namespace guncelleme
