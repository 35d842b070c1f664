// A separate process for what a test cannot watch from inside itself: what a worker
// writes to the error stream, and how the process ends while a worker still waits.
//
//   guncelleme_yardimci firlat <address> <authority file>
//     a worker whose callback throws, then a second, normal check; prints "ikinci:<son>"
//   guncelleme_yardimci cikis <address> <authority file>
//     starts a check and returns from main while that check still waits
#include "guncelleme/guncelleme.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <stdexcept>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const std::string kip = argv[1];
    const std::string adres = argv[2];
    guncelleme::GUVENILEN_SERTIFIKALAR = argv[3];

    if (kip == "firlat") {
        std::promise<void> ilk_bitti;
        guncelleme::arka_planda(std::nullopt, "tr", [&](std::optional<guncelleme::Sonuc>) {
            ilk_bitti.set_value();
            throw std::runtime_error("geri cagri patladi");
        }, adres, {}, true);
        ilk_bitti.get_future().wait();

        std::promise<std::optional<guncelleme::Sonuc>> ikinci;
        guncelleme::arka_planda(std::nullopt, "tr", [&](std::optional<guncelleme::Sonuc> b) {
            ikinci.set_value(std::move(b));
        }, adres, {}, true);
        const auto b = ikinci.get_future().get();
        std::printf("ikinci:%s\n", b ? b->son.c_str() : "yok");
        std::fflush(stdout);
        // The first worker wrote its report right after the throw, well before a whole
        // second exchange with the server could end.
        return 0;
    }
    if (kip == "cikis") {
        guncelleme::arka_planda(std::nullopt, "tr", [](std::optional<guncelleme::Sonuc>) {
            std::puts("geri cagri calisti");
        }, adres, {}, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return 0;
    }
    return 2;
}
