// A separate process for what a test cannot watch from inside itself: what a worker
// writes to the error stream, and how the process ends while a worker still waits.
//
//   guncelleme_yardimci firlat <address> <authority file>
//     a worker whose callback throws, then a second, normal check; prints "ikinci:<son>"
//   guncelleme_yardimci cikis <address> <authority file>
//     starts a check and returns from main while that check still waits
//   unshare --mount --net guncelleme_yardimci ad_bekle <time-out in seconds>
//     in a private network and mount namespace, answers every name lookup with silence
//     and fetches the built-in address; prints "hazir", then
//     "ms:<time oku took> sorgu:<lookups the name server got> sonuc:<yok|var>".
//     Exits 77 with the reason on the error stream when the namespace cannot be set up.
#include "guncelleme/guncelleme.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void kurulamadi(const std::string& ne)
{
    std::fprintf(stderr, "kurulamadi: %s: %s\n", ne.c_str(), std::strerror(errno));
    std::exit(77);
}

std::string ad_alani(const std::string& surec, const char* tur)
{
    std::error_code hata;
    const auto hedef = std::filesystem::read_symlink("/proc/" + surec + "/ns/" + tur, hata);
    return hata ? std::string() : hedef.string();
}

// Sets up the silent name server and returns its socket. Everything here changes the
// machine for whoever shares the namespaces, so it refuses to run in its parent's.
int sessiz_ad_sunucusu()
{
    const std::string ust = std::to_string(getppid());
    for (const char* tur : {"net", "mnt"}) {
        const std::string kendi = ad_alani("self", tur);
        if (kendi.empty() || kendi == ad_alani(ust, tur)) {
            errno = EPERM;
            kurulamadi(std::string("not in a namespace of its own: ") + tur + " (run under unshare --mount --net)");
        }
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        kurulamadi("making the mounts private");

    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        kurulamadi("socket");
    // A new network namespace has its loopback down.
    ifreq ag{};
    std::strncpy(ag.ifr_name, "lo", IFNAMSIZ - 1);
    if (ioctl(s, SIOCGIFFLAGS, &ag) != 0)
        kurulamadi("reading the loopback's flags");
    ag.ifr_flags = static_cast<short>(ag.ifr_flags | IFF_UP);
    if (ioctl(s, SIOCSIFFLAGS, &ag) != 0)
        kurulamadi("bringing the loopback up");
    sockaddr_in adres{};
    adres.sin_family = AF_INET;
    adres.sin_port = htons(53);
    adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<const sockaddr*>(&adres), sizeof adres) != 0)
        kurulamadi("binding 127.0.0.1:53");

    // glibc reads /etc/resolv.conf; one try that waits far longer than any time-out.
    const char* gecici = std::getenv("TMPDIR");
    const std::filesystem::path yol =
        std::filesystem::path(gecici && *gecici ? gecici : "/tmp") / ("resolv." + std::to_string(getpid()));
    std::ofstream(yol) << "nameserver 127.0.0.1\noptions timeout:25 attempts:1\n";
    if (mount(yol.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
        kurulamadi("mounting a resolv.conf over /etc/resolv.conf");
    std::filesystem::remove(yol);
    return s;
}

int ad_bekle(double zaman_asimi)
{
    const int sunucu = sessiz_ad_sunucusu();
    std::puts("hazir");
    std::fflush(stdout);

    const auto bas = std::chrono::steady_clock::now();
    const bool okundu = guncelleme::oku(guncelleme::ADRES(), zaman_asimi).has_value();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - bas);

    int sorgu = 0;
    char paket[512];
    while (recv(sunucu, paket, sizeof paket, MSG_DONTWAIT) >= 0)
        ++sorgu;
    std::printf("ms:%lld sorgu:%d sonuc:%s\n", static_cast<long long>(ms.count()), sorgu, okundu ? "var" : "yok");
    std::fflush(stdout);
    // The lookup that never gets an answer may still wait in its own thread.
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "ad_bekle")
        return ad_bekle(std::stod(argv[2]));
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
