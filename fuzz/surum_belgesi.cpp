// The version document: any bytes the vendor's site may send, up to the 65,536 that are
// read, deep nesting included, give a record or none, and a record keeps its promises.
#include "denetim.h"
#include "satici.h"
#include "guncelleme/guncelleme.h"
#include "guncelleme_qt.h"

#include <QUrl>

#include <pthread.h>

#include <string>

namespace {

using guncelleme::Json;

std::size_t karakter_sayisi(const std::string& s)
{
    std::size_t n = 0;
    for (const char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

void kayit_sozu(const Json& belge, const std::optional<std::string>& mevcut, std::string_view dil)
{
    const std::optional<guncelleme::Sonuc> b = guncelleme::bilgi(belge, mevcut, dil);
    const std::optional<guncelleme::Sonuc> c = guncelleme::cozumle(belge, mevcut, dil);
    GEREK(c.has_value() == (b && b->yeni), dil.data());
    if (!b)
        return;
    GEREK(belge.is_object(), dil.data());
    GEREK(guncelleme::guvenli_adres(b->indir), QString::fromStdString(b->indir));
    // The Download button opens the link as the rule read it, or the vendor's root.
    const QUrl acilan = guncelleme_qt::detail::indirme_adresi(b->indir);
    GEREK(fuzz::acilabilir(acilan), QString::fromStdString(b->indir) << acilan.toString(QUrl::FullyEncoded));
    GEREK(karakter_sayisi(b->notlar) <= guncelleme::NOT_UZUNLUGU, b->notlar.size());
    GEREK(b->mevcut == mevcut.value_or(guncelleme::kurulu_surum()), QString::fromStdString(b->mevcut));
    GEREK(!b->son.empty(), dil.data());
    GEREK(b->yeni == guncelleme::yeni_mi(b->mevcut, b->son), QString::fromStdString(b->son));
}

void* denetle(void* arg)
{
    const auto* baytlar = static_cast<const std::string_view*>(arg);
    const std::optional<Json> belge = guncelleme::coz(*baytlar);
    if (!belge)
        return nullptr;
    for (const char* dil : {"tr", "en"}) {
        kayit_sozu(*belge, std::nullopt, dil);
        kayit_sozu(*belge, std::string("1.0.4"), dil);
        kayit_sozu(*belge, std::string(), dil);
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boyut)
{
    std::string_view baytlar(reinterpret_cast<const char*>(veri), std::min(boyut, guncelleme::EN_BUYUK_BELGE));
    // The check reads and judges on a worker thread of its own; on Windows such a thread
    // has 1 MiB of stack, so the document must be judged within that.
    pthread_attr_t ozellik;
    pthread_attr_init(&ozellik);
    pthread_attr_setstacksize(&ozellik, std::size_t(1) << 20);
    pthread_t is;
    GEREK(pthread_create(&is, &ozellik, denetle, &baytlar) == 0, "no thread");
    pthread_join(is, nullptr);
    pthread_attr_destroy(&ozellik);
    return 0;
}
