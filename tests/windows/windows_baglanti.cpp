// Linked for Windows by scripts/windows_denetle.sh (MinGW, without Qt) together with the
// program's resources: proves that every Windows call of the platform layer resolves
// against the system libraries and that the resources link into a GUI program.
#include "platform/platform.h"
#include "yapilandirma.h"

int main()
{
    platform::uygulama_kimligi_ayarla(REVIVOZODI_SIRKET ".RevivozOdi");
    platform::on_plana_izin_ver();
    platform::on_plana_getir(0);
    const bool ayni = platform::ayni_kullanici(-1);
    std::string hata;
    const bool tasindi = platform::yerine_koy("yok.kayit.tmp", "yok", &hata);
    return !platform::program_dosyasi().empty() && !tasindi && !hata.empty() && !ayni
               ? (platform::hata_akisi_var() ? 0 : 2)
               : 1;
}
