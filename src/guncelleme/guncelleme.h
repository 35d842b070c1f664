// The update check without any user interface: fetches the vendor's version document,
// judges this product's entry and says whether a newer version exists. Qt-free, so any
// front end can use it; every network operation blocks and belongs on a worker thread.
#pragma once

#include "yapilandirma.h"

#include <nlohmann/json.hpp>

#include <compare>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace guncelleme {

using Json = nlohmann::json;

// A module setting that is set at start and read by checks on any thread. It lives in
// storage that is never destroyed, so a worker still running while the process ends
// never reads a destroyed value.
class Ayar {
public:
    explicit Ayar(std::string ilk);
    Ayar(const Ayar&) = delete;
    Ayar& operator=(const Ayar&) = delete;

    std::string operator()() const;
    Ayar& operator=(std::string yeni);

private:
    mutable std::mutex _kilit;
    std::string _deger;
};

// Default address of the version document.
extern Ayar& ADRES;
// Product-code and installed-version overrides; empty: the version identity's values.
extern Ayar& URUN;
extern Ayar& SURUM;
// A PEM file of the only authorities to trust; empty: the system's trusted store.
// Tests point it at an authority of their own.
extern Ayar& GUVENILEN_SERTIFIKALAR;

inline constexpr double ZAMAN_ASIMI = 6.0;
inline constexpr std::size_t EN_BUYUK_BELGE = 65536;
inline constexpr std::size_t NOT_UZUNLUGU = 600;
// The version document is three levels deep. Deeper nesting is refused as not a version
// document: judging writes values out recursively, and a worker's stack is 1 MiB on Windows.
inline constexpr std::size_t EN_DERIN_IC_ICE = 64;

// Download links must be on this host or one of its subdomains.
inline constexpr std::string_view SATICI_ALANI = REVIVOZODI_SATICI_ALANI;
// The fallback download page: scheme and domain, no path.
inline constexpr std::string_view SATICI_KOKU = "https://" REVIVOZODI_SATICI_ALANI;

// The update result record. Built once and never changed, so it may be copied freely.
struct Sonuc {
    std::string mevcut;
    std::string son;
    bool yeni = false;
    std::string indir;
    std::string notlar;
    std::string destek;

    bool operator==(const Sonuc&) const = default;
};

// One group of a version key: a non-negative integer of any length, kept as its
// decimal digits without leading zeros so that it compares by full value.
struct Sayi {
    std::string basamaklar;

    explicit Sayi(std::string_view rakamlar = "0");
    std::strong_ordering operator<=>(const Sayi& o) const;
    bool operator==(const Sayi& o) const = default;
};
using Anahtar = std::vector<Sayi>;

std::string urun_kodu();
std::string kurulu_surum();

// A value is empty when it is null, false, the number 0, "", [] or {}.
bool bos_mu(const Json& deger);
// The text of a value: a string unchanged, the empty text for an empty value, else the
// JSON form (numbers keep their digits).
std::string metin(const Json& deger);

Anahtar surum_anahtari(const Json& s);
bool yeni_mi(const Json& mevcut, const Json& uzak);
bool guvenli_adres(const Json& adres);
// A link's text as the download-link rule reads it: without the blanks and control
// characters in front, and without any tab or line break.
std::string yalin_adres(std::string adres);

std::optional<Sonuc> bilgi(const Json& veri, const std::optional<std::string>& mevcut = std::nullopt,
                           std::string_view dil = "tr", std::string_view urun = {});
// The older interface: the record only when it offers a newer version.
std::optional<Sonuc> cozumle(const Json& veri, const std::optional<std::string>& mevcut = std::nullopt,
                             std::string_view dil = "tr", std::string_view urun = {});

// Strict UTF-8 without byte-order mark, then JSON; none for anything else.
std::optional<Json> coz(std::string_view baytlar);
std::optional<Json> oku(const std::string& adres = ADRES(), double zaman_asimi = ZAMAN_ASIMI);

std::optional<Sonuc> denetle(const std::optional<std::string>& mevcut = std::nullopt, std::string_view dil = "tr",
                             std::string_view urun = {}, const std::string& adres = ADRES());
// The last record that denetle produced, or null.
std::shared_ptr<const Sonuc> son();

using Geri = std::function<void(std::optional<Sonuc>)>;

// Runs one check on a detached thread of its own and reports to `geri` from that thread.
void is_(std::optional<std::string> mevcut, std::string dil, Geri geri, std::string adres, std::string urun,
         bool hepsi) noexcept;
std::thread::id arka_planda(std::optional<std::string> mevcut, std::string dil, Geri geri,
                            std::string adres = ADRES(), std::string urun = {}, bool hepsi = false);

} // namespace guncelleme
