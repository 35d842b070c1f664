// The background worker: one check on a thread of its own, reported to a callback.
#include "guncelleme/guncelleme.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <typeinfo>

#ifdef REVIVOZODI_OPENSSL
#include <openssl/crypto.h>
#endif

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define GUNCELLEME_CXXABI 1
#endif

namespace guncelleme {

namespace {

std::string tur_adi(const char* ham)
{
#ifdef GUNCELLEME_CXXABI
    int durum = 0;
    char* ad = abi::__cxa_demangle(ham, nullptr, nullptr, &durum);
    if (durum == 0 && ad) {
        std::string sonuc(ad);
        std::free(ad);
        return sonuc;
    }
    std::free(ad);
#endif
    return ham;
}

// A failure that escapes a worker ends only that worker. It goes to the error stream,
// never to the error log or a dialog; writing to a stream that a GUI process lacks
// fails quietly.
void hatayi_yaz(std::exception_ptr hata) noexcept
{
    try {
        std::string tur = "unknown";
        std::string mesaj;
        try {
            std::rethrow_exception(hata);
        } catch (const std::exception& e) {
            tur = tur_adi(typeid(e).name());
            mesaj = e.what();
        } catch (...) {
#ifdef GUNCELLEME_CXXABI
            if (const std::type_info* t = abi::__cxa_current_exception_type())
                tur = tur_adi(t->name());
#endif
        }
        const std::string metin = "Exception in update worker thread:\n" + tur + ": " + mesaj + "\n";
        std::fwrite(metin.data(), 1, metin.size(), stderr);
        std::fflush(stderr);
    } catch (...) {
    }
}

// A worker may still be inside a TLS read when the process ends, and nothing waits for
// it. OpenSSL frees its global state at exit unless its first initialisation says
// otherwise, so it is initialised here, before any worker lets libcurl do it.
void surec_sonuna_hazirla()
{
#ifdef REVIVOZODI_OPENSSL
    static std::once_flag bayrak;
    std::call_once(bayrak, [] { OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr); });
#endif
}

} // namespace

void is_(std::optional<std::string> mevcut, std::string dil, Geri geri, std::string adres, std::string urun,
         bool hepsi) noexcept
{
    try {
        std::optional<Sonuc> b = denetle(mevcut, dil, urun, adres);
        if (!hepsi && !(b && b->yeni))
            b.reset();
        geri(std::move(b));
    } catch (...) {
        hatayi_yaz(std::current_exception());
    }
}

std::thread::id arka_planda(std::optional<std::string> mevcut, std::string dil, Geri geri, std::string adres,
                            std::string urun, bool hepsi)
{
    surec_sonuna_hazirla();
    // Nothing joins the thread: the program never waits for a check, not even at exit.
    std::thread is(is_, std::move(mevcut), std::move(dil), std::move(geri), std::move(adres), std::move(urun), hepsi);
    const std::thread::id kimlik = is.get_id();
    is.detach();
    return kimlik;
}

} // namespace guncelleme
