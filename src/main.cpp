#include "baslat.h"
#include "platform/platform.h"
#include "yapilandirma.h"

int main(int argc, char** argv)
{
    // The shell groups windows by this id; it must be set before anything else.
    platform::uygulama_kimligi_ayarla(REVIVOZODI_SIRKET ".RevivozOdi");
    if (!baslat::surec_hazirla())
        return 1;
    return baslat::main(argc, argv);
}
