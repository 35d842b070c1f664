// The platform layer's Windows branch, run for real: MinGW builds this program together
// with src/platform/platform.cpp and the test run starts it under Wine
// (tests/windows/wine_calistir.sh). Qt-free like the layer itself. Every check prints one
// line; any failed check makes the exit code 1.
//
// What Wine (Debian 12's Wine 8) does not emulate, and so is not shown here:
// - FlushFileBuffers and MOVEFILE_WRITE_THROUGH: Wine flushes with fsync and ignores the
//   write-through flag, so the checks see the calls succeed and the data arrive, not what
//   reaches the disk before a power cut;
// - the foreground lock: Wine lets any process take the foreground, so the permission
//   that AllowSetForegroundWindow grants cannot be observed; SetForegroundWindow on this
//   program's own windows is checked;
// - GetCurrentProcessExplicitAppUserModelID is a stub, so the id that the shell receives
//   is read from Wine's trace of the Set call instead (the "kimlikler" copy below);
// - a program path of MAX_PATH characters or more: Wine cannot start a program from one,
//   so the longest startable path (MAX_PATH - 1) is the one tried;
// - another Windows user: every process here runs as the one Wine user.
//
// A copy of this program started with "--cocuk" answers one question through its exit
// code (CEVAP_EVET / CEVAP_HAYIR), so a crash is never read as an answer.
#include "platform/platform.h"
#include "yapilandirma.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr DWORD CEVAP_EVET = 10;
constexpr DWORD CEVAP_HAYIR = 20;
constexpr const wchar_t* PROGRAM_ADI = L"tst_platform_windows.exe";

int hata_sayisi = 0;

std::wstring genis(const std::string& s)
{
    if (s.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string dar(const std::wstring& w)
{
    if (w.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

void denetle(bool kosul, const std::string& ne, const std::string& ayrinti = {})
{
    std::printf("%s %s%s%s\n", kosul ? "ok  " : "HATA", ne.c_str(), ayrinti.empty() ? "" : ": ", ayrinti.c_str());
    if (!kosul)
        ++hata_sayisi;
}

bool wine_altinda()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

bool var(const std::wstring& yol)
{
    return GetFileAttributesW(yol.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool dosya_yaz(const std::wstring& yol, const std::string& icerik)
{
    const HANDLE h = CreateFileW(yol.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD yazilan = 0;
    const BOOL tamam = WriteFile(h, icerik.data(), static_cast<DWORD>(icerik.size()), &yazilan, nullptr);
    CloseHandle(h);
    return tamam && yazilan == icerik.size();
}

std::optional<std::string> dosya_oku(const std::wstring& yol)
{
    const HANDLE h = CreateFileW(yol.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string icerik;
    char parca[16384];
    DWORD okunan = 0;
    while (ReadFile(h, parca, sizeof parca, &okunan, nullptr) && okunan > 0)
        icerik.append(parca, okunan);
    CloseHandle(h);
    return icerik;
}

// The file's identity on its volume: equal before and after a move, new for a copy.
std::optional<ULONGLONG> dosya_kimligi(const std::wstring& yol)
{
    const HANDLE h = CreateFileW(yol.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION bilgi {};
    const BOOL tamam = GetFileInformationByHandle(h, &bilgi);
    CloseHandle(h);
    if (!tamam)
        return std::nullopt;
    return (static_cast<ULONGLONG>(bilgi.nFileIndexHigh) << 32) | bilgi.nFileIndexLow;
}

// Removes a folder tree that this program made; read-only marks are cleared first.
void agaci_sil(const std::wstring& klasor)
{
    WIN32_FIND_DATAW bulunan {};
    const HANDLE arama = FindFirstFileW((klasor + L"\\*").c_str(), &bulunan);
    if (arama != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring ad = bulunan.cFileName;
            if (ad == L"." || ad == L"..")
                continue;
            const std::wstring yol = klasor + L"\\" + ad;
            SetFileAttributesW(yol.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (bulunan.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                agaci_sil(yol);
            else
                DeleteFileW(yol.c_str());
        } while (FindNextFileW(arama, &bulunan));
        FindClose(arama);
    }
    RemoveDirectoryW(klasor.c_str());
}

std::wstring kendi_yolum()
{
    std::wstring yol(32768, L'\0');
    yol.resize(GetModuleFileNameW(nullptr, yol.data(), static_cast<DWORD>(yol.size())));
    return yol;
}

// A copy of this program (or of `program`) started with "--cocuk" and `argumanlar`.
// Started detached: without a console, as the desktop starts a GUI program.
struct Cocuk {
    std::wstring program;
    std::vector<std::wstring> argumanlar;
    bool std_tutamaclar = false; // STARTF_USESTDHANDLES with the three below
    HANDLE girdi = nullptr;
    HANDLE cikti = nullptr;
    HANDLE hata = nullptr;
};

std::optional<PROCESS_INFORMATION> cocuk_baslat(const Cocuk& c)
{
    const std::wstring program = c.program.empty() ? kendi_yolum() : c.program;
    std::wstring komut = L"\"" + program + L"\" --cocuk";
    for (const auto& a : c.argumanlar)
        komut += L" \"" + a + L"\"";

    STARTUPINFOW si {};
    si.cb = sizeof si;
    if (c.std_tutamaclar) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = c.girdi;
        si.hStdOutput = c.cikti;
        si.hStdError = c.hata;
    }
    PROCESS_INFORMATION pi {};
    if (!CreateProcessW(program.c_str(), komut.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr,
                        &si, &pi))
        return std::nullopt;
    CloseHandle(pi.hThread);
    return pi;
}

// The copy's exit code, or nothing when it did not end within a minute (it is then ended).
std::optional<DWORD> cocuk_bekle(const PROCESS_INFORMATION& pi)
{
    std::optional<DWORD> sonuc;
    if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) {
        DWORD kod = 0;
        if (GetExitCodeProcess(pi.hProcess, &kod))
            sonuc = kod;
    } else {
        TerminateProcess(pi.hProcess, 99);
        WaitForSingleObject(pi.hProcess, 10000);
    }
    CloseHandle(pi.hProcess);
    return sonuc;
}

std::optional<DWORD> cocuk_calistir(const Cocuk& c)
{
    const auto pi = cocuk_baslat(c);
    return pi ? cocuk_bekle(*pi) : std::nullopt;
}

std::string kod_metni(const std::optional<DWORD>& kod)
{
    return kod ? "exit code " + std::to_string(*kod) : std::string("not started or did not end");
}

HANDLE miras_dosyasi(const std::wstring& yol)
{
    SECURITY_ATTRIBUTES sa { sizeof sa, nullptr, TRUE };
    return CreateFileW(yol.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// ---- the copy's answers ---------------------------------------------------------------

// The ids that the "kimlikler" copy sets, in UTF-8 for the layer and, written apart, in
// UTF-16 for what Windows must receive.
struct Kimlik {
    const char* utf8;
    const wchar_t* utf16;
};
const Kimlik KIMLIKLER[] = {
    { REVIVOZODI_SIRKET ".RevivozOdi", L"" REVIVOZODI_SIRKET ".RevivozOdi" },
    { "Velmora.\xc3\x87" "al\xc4\xb1\xc5\x9f" "ma", L"Velmora.\u00c7al\u0131\u015fma" },
};

// How Wine's trace (debugstr_w) writes a wide text.
std::string wine_metni(const std::wstring& w)
{
    std::string s = "L\"";
    for (const wchar_t c : w) {
        char kacis[8];
        if (c == L'"' || c == L'\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c >= L' ' && c <= L'~') {
            s += static_cast<char>(c);
        } else {
            std::snprintf(kacis, sizeof kacis, "\\%04x", static_cast<unsigned>(c));
            s += kacis;
        }
    }
    return s + "\"";
}

HANDLE boru_ac(const std::wstring& ad)
{
    return CreateNamedPipeW(ad.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                            PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096, 4096, 0, nullptr);
}

// Serves one connection on the pipe `ad` and reads until the client closes, as a running
// instance of the program does.
int boru_sunucusu(const std::wstring& ad)
{
    const HANDLE boru = boru_ac(ad);
    if (boru == INVALID_HANDLE_VALUE)
        return 3;
    const bool bagli = ConnectNamedPipe(boru, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
    char parca[256];
    DWORD okunan = 0;
    while (bagli && ReadFile(boru, parca, sizeof parca, &okunan, nullptr) && okunan > 0) {
    }
    CloseHandle(boru);
    return bagli ? CEVAP_EVET : CEVAP_HAYIR;
}

int cocuk_olarak(int argc, wchar_t** argv)
{
    const std::wstring soru = argc > 2 ? argv[2] : L"";
    if (soru == L"hata_akisi")
        return platform::hata_akisi_var() ? CEVAP_EVET : CEVAP_HAYIR;
    if (soru == L"program_dosyasi" && argc > 3)
        return platform::program_dosyasi() == dar(argv[3]) ? CEVAP_EVET : CEVAP_HAYIR;
    if (soru == L"kimlikler") {
        // Prints the trace lines that Wine must show for the calls below (WINEDEBUG
        // fixme+shcore), for wine_calistir.sh to compare; an empty or missing id makes
        // no call, so it has no line.
        for (const auto& k : KIMLIKLER)
            std::printf("SetCurrentProcessExplicitAppUserModelID %s: stub\n", wine_metni(k.utf16).c_str());
        for (const auto& k : KIMLIKLER)
            platform::uygulama_kimligi_ayarla(k.utf8);
        platform::uygulama_kimligi_ayarla("");
        platform::uygulama_kimligi_ayarla(nullptr);
        return 0;
    }
    if (soru == L"boru_sunucusu" && argc > 3)
        return boru_sunucusu(argv[3]);
    return 2;
}

// ---- durable replace ------------------------------------------------------------------

enum class Hedef { Yok, Dosya, SaltOkunur, Acik, DoluKlasor };

struct YerineKoyDurumu {
    const char* ad;
    Hedef hedef;
    bool gecici_var;
    bool hata_iste;
    const wchar_t* dosya_adi;
    bool goreli;
    bool beklenen;
};

void yerine_koy_durumu(const std::wstring& klasor, const YerineKoyDurumu& d)
{
    const std::string ad = std::string("yerine_koy, ") + d.ad;
    CreateDirectoryW(klasor.c_str(), nullptr);
    const std::wstring hedef = klasor + L"\\" + d.dosya_adi;
    const std::wstring gecici = hedef + L".kayit.tmp";
    const std::string eski = "{\"eski\": true}";
    const std::string yeni = "{\"yeni\": true, \"uzun\": \"" + std::string(64 * 1024, 'x') + "\"}";

    bool hazir = true;
    HANDLE acik = INVALID_HANDLE_VALUE;
    switch (d.hedef) {
    case Hedef::Yok:
        break;
    case Hedef::Dosya:
        hazir = dosya_yaz(hedef, eski);
        break;
    case Hedef::SaltOkunur:
        hazir = dosya_yaz(hedef, eski) && SetFileAttributesW(hedef.c_str(), FILE_ATTRIBUTE_READONLY)
                && (GetFileAttributesW(hedef.c_str()) & FILE_ATTRIBUTE_READONLY);
        break;
    case Hedef::Acik:
        // As a viewer or spreadsheet program holds a file: reading and writing shared,
        // deleting (and so renaming over it) not.
        hazir = dosya_yaz(hedef, eski);
        acik = CreateFileW(hedef.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        hazir = hazir && acik != INVALID_HANDLE_VALUE;
        break;
    case Hedef::DoluKlasor:
        hazir = CreateDirectoryW(hedef.c_str(), nullptr) && dosya_yaz(hedef + L"\\icindeki", eski);
        break;
    }
    if (d.gecici_var)
        hazir = hazir && dosya_yaz(gecici, yeni);
    const auto gecici_kimligi = d.gecici_var ? dosya_kimligi(gecici) : std::nullopt;
    if (!hazir || (d.gecici_var && !gecici_kimligi)) {
        denetle(false, ad, "could not set the case up");
        if (acik != INVALID_HANDLE_VALUE)
            CloseHandle(acik);
        return;
    }

    wchar_t onceki_klasor[MAX_PATH + 1] {};
    if (d.goreli) {
        GetCurrentDirectoryW(MAX_PATH + 1, onceki_klasor);
        SetCurrentDirectoryW(klasor.c_str());
    }
    const std::string g = dar(d.goreli ? std::wstring(d.dosya_adi) + L".kayit.tmp" : gecici);
    const std::string h = dar(d.goreli ? std::wstring(d.dosya_adi) : hedef);
    std::string hata;
    const bool sonuc = platform::yerine_koy(g, h, d.hata_iste ? &hata : nullptr);
    if (d.goreli)
        SetCurrentDirectoryW(onceki_klasor);
    if (acik != INVALID_HANDLE_VALUE)
        CloseHandle(acik);

    denetle(sonuc == d.beklenen, ad, sonuc ? "replaced" : "refused: " + hata);
    if (d.beklenen) {
        denetle(dosya_oku(hedef) == yeni, ad + ": the target holds the new content");
        denetle(!var(gecici), ad + ": the temporary file is gone");
        // Moved, not copied: the very file that was written and flushed is the target
        // now, so no reader ever sees a half-written project.
        denetle(dosya_kimligi(hedef) == gecici_kimligi, ad + ": the target is the temporary file itself");
        denetle(hata.empty(), ad + ": no error text");
        return;
    }

    if (d.hata_iste) {
        denetle(!hata.empty(), ad + ": the error text is filled");
        denetle(!hata.empty() && hata.back() != '\n' && hata.back() != '\r',
                ad + ": the error text has no line break at its end");
    } else {
        denetle(hata.empty(), ad + ": no error text where none was asked for");
    }
    // Nothing was lost: the target is as it was and the new content is still there.
    switch (d.hedef) {
    case Hedef::Yok:
        denetle(!var(hedef), ad + ": no target appeared");
        break;
    case Hedef::Dosya:
    case Hedef::SaltOkunur:
    case Hedef::Acik:
        denetle(dosya_oku(hedef) == eski, ad + ": the target is unchanged");
        break;
    case Hedef::DoluKlasor:
        denetle(dosya_oku(hedef + L"\\icindeki") == eski, ad + ": the folder is unchanged");
        break;
    }
    if (d.hedef == Hedef::SaltOkunur)
        denetle((GetFileAttributesW(hedef.c_str()) & FILE_ATTRIBUTE_READONLY) != 0, ad + ": the target is still read-only");
    if (d.gecici_var)
        denetle(dosya_oku(gecici) == yeni, ad + ": the temporary file is kept with the new content");
    else
        denetle(!var(gecici), ad + ": no temporary file appeared");
}

void yerine_koy(const std::wstring& kok)
{
    const YerineKoyDurumu durumlar[] = {
        { "replaces an existing target", Hedef::Dosya, true, true, L"proje.json", false, true },
        { "creates a missing target", Hedef::Yok, true, true, L"proje.json", false, true },
        { "non-ASCII names", Hedef::Dosya, true, true, L"Par\u00e7a \u011f\u00fc\u015f\u0130\u0131 \u00f6\u00e7.json", false, true },
        { "paths relative to the current folder", Hedef::Dosya, true, true, L"proje.json", true, true },
        { "read-only target is refused", Hedef::SaltOkunur, true, true, L"proje.json", false, false },
        { "read-only target, no error text asked", Hedef::SaltOkunur, true, false, L"proje.json", false, false },
        { "target open in another program", Hedef::Acik, true, true, L"proje.json", false, false },
        { "non-empty folder as target", Hedef::DoluKlasor, true, true, L"proje.json", false, false },
        { "temporary file missing", Hedef::Dosya, false, true, L"proje.json", false, false },
        { "temporary file and target missing", Hedef::Yok, false, false, L"proje.json", false, false },
    };
    int no = 0;
    for (const auto& d : durumlar)
        yerine_koy_durumu(kok + L"\\yerine_koy_" + std::to_wstring(++no), d);
}

// ---- error stream ---------------------------------------------------------------------

void hata_akisi(const std::wstring& kok)
{
    denetle(platform::hata_akisi_var(), "hata_akisi_var, the test's own error stream");

    // In this process: the standard error handle replaced in turn.
    const HANDLE onceki = GetStdHandle(STD_ERROR_HANDLE);
    const HANDLE dosya = CreateFileW((kok + L"\\hata_akisi.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE bos = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   0, nullptr);
    HANDLE boru_oku = nullptr, boru_yaz = nullptr;
    CreatePipe(&boru_oku, &boru_yaz, nullptr, 0);
    // A value that was a handle once: what a GUI program inherits from a console parent
    // whose handle is not passed on.
    HANDLE kapali = CreateFileW((kok + L"\\kapali.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(kapali);

    struct Satir {
        const char* ad;
        HANDLE tutamac;
        bool beklenen;
    };
    const Satir satirlar[] = {
        { "null handle", nullptr, false },
        { "INVALID_HANDLE_VALUE", INVALID_HANDLE_VALUE, false },
        { "a closed handle's value", kapali, false },
        { "a file", dosya, true },
        { "the NUL device", bos, true },
        { "a pipe", boru_yaz, true },
    };
    denetle(dosya != INVALID_HANDLE_VALUE && bos != INVALID_HANDLE_VALUE && boru_yaz,
            "hata_akisi_var, a file, the NUL device and a pipe to stand in as error stream");
    for (const auto& s : satirlar) {
        SetStdHandle(STD_ERROR_HANDLE, s.tutamac);
        const bool sonuc = platform::hata_akisi_var();
        SetStdHandle(STD_ERROR_HANDLE, onceki);
        denetle(sonuc == s.beklenen, std::string("hata_akisi_var, this process's stream set to ") + s.ad,
                sonuc ? "true" : "false");
    }
    CloseHandle(dosya);
    CloseHandle(bos);

    // The real route: a process started with or without an error stream.
    const HANDLE miras = miras_dosyasi(kok + L"\\cocuk_hata_akisi.txt");
    SECURITY_ATTRIBUTES sa { sizeof sa, nullptr, TRUE };
    HANDLE cboru_oku = nullptr, cboru_yaz = nullptr;
    CreatePipe(&cboru_oku, &cboru_yaz, &sa, 0);
    const Satir cocuklar[] = {
        { "null error handle (a GUI start)", nullptr, false },
        { "INVALID_HANDLE_VALUE as error handle", INVALID_HANDLE_VALUE, false },
        { "a file as error stream", miras, true },
        { "a pipe as error stream", cboru_yaz, true },
    };
    for (const auto& s : cocuklar) {
        Cocuk c;
        c.argumanlar = { L"hata_akisi" };
        c.std_tutamaclar = true;
        c.hata = s.tutamac;
        const auto kod = cocuk_calistir(c);
        denetle(kod == (s.beklenen ? CEVAP_EVET : CEVAP_HAYIR),
                std::string("hata_akisi_var, a process started with ") + s.ad, kod_metni(kod));
    }
    CloseHandle(miras);
    CloseHandle(cboru_yaz);
    CloseHandle(cboru_oku);
    CloseHandle(boru_yaz);
    CloseHandle(boru_oku);
}

// ---- application user model id --------------------------------------------------------

void uygulama_kimligi()
{
    const Kimlik& kimlik = KIMLIKLER[0];
    platform::uygulama_kimligi_ayarla(kimlik.utf8);
    PWSTR okunan = nullptr;
    const HRESULT sonuc = GetCurrentProcessExplicitAppUserModelID(&okunan);
    if (sonuc == E_NOTIMPL && wine_altinda()) {
        std::printf("--   uygulama_kimligi_ayarla, read back: a stub in this Wine; "
                    "wine_calistir.sh reads the id from Wine's trace\n");
        return;
    }
    denetle(SUCCEEDED(sonuc) && okunan && std::wstring(okunan) == kimlik.utf16, "uygulama_kimligi_ayarla, read back",
            okunan ? dar(okunan) : "HRESULT " + std::to_string(sonuc));
    CoTaskMemFree(okunan);
}

// ---- program file ---------------------------------------------------------------------

void program_dosyasi(const std::wstring& kok)
{
    const std::string yol = platform::program_dosyasi();
    const std::string ad = "\\" + dar(PROGRAM_ADI);
    denetle(yol.size() > ad.size() && yol.compare(yol.size() - ad.size(), ad.size(), ad) == 0,
            "program_dosyasi ends in the program's own name", yol);
    denetle(yol.size() > 3 && yol[1] == ':' && yol[2] == '\\', "program_dosyasi is absolute", yol);
    const DWORD nitelik = GetFileAttributesW(genis(yol).c_str());
    denetle(nitelik != INVALID_FILE_ATTRIBUTES && !(nitelik & FILE_ATTRIBUTE_DIRECTORY),
            "program_dosyasi names an existing file", yol);

    // A copy whose path holds Turkish letters and is as long as a program path can be
    // (MAX_PATH - 1 characters, the whole first buffer but its end): it must come back
    // whole, in UTF-8.
    const std::wstring ad_kopya = L"\\\u00e7al\u0131\u015fma \u011f\u00fc\u015f\u0130.exe";
    std::wstring klasor = kok + L"\\klas\u00f6r_\u011f\u00fc\u015f\u0130_";
    if (klasor.size() + ad_kopya.size() < MAX_PATH - 1)
        klasor += std::wstring(MAX_PATH - 1 - klasor.size() - ad_kopya.size(), L'x');
    const std::wstring kopya = klasor + ad_kopya;
    const bool kopyalandi = CreateDirectoryW((L"\\\\?\\" + klasor).c_str(), nullptr)
                            && CopyFileW(kendi_yolum().c_str(), (L"\\\\?\\" + kopya).c_str(), FALSE);
    Cocuk c;
    c.program = kopya;
    c.argumanlar = { L"program_dosyasi", kopya };
    const auto kod = kopyalandi ? cocuk_calistir(c) : std::nullopt;
    denetle(kopya.size() == MAX_PATH - 1 && kod == CEVAP_EVET,
            "program_dosyasi, a copy under a path of " + std::to_string(kopya.size()) + " characters",
            kopyalandi ? kod_metni(kod) : std::string("could not copy"));
}

// ---- same user on a named pipe ---------------------------------------------------------

void ayni_kullanici(const std::wstring& kok)
{
    const auto sor = [](HANDLE h) { return platform::ayni_kullanici(reinterpret_cast<std::intptr_t>(h)); };
    const std::wstring onek = L"\\\\.\\pipe\\RevivozOdi_deneme_" + std::to_wstring(GetCurrentProcessId());

    // Served by this very process.
    const std::wstring ad = onek + L"_kendi";
    const HANDLE sunucu = boru_ac(ad);
    const HANDLE istemci = CreateFileW(ad.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    denetle(sunucu != INVALID_HANDLE_VALUE && istemci != INVALID_HANDLE_VALUE, "a named pipe and a connected client");
    denetle(sor(istemci), "ayni_kullanici, a pipe served by this process");
    CloseHandle(istemci);
    CloseHandle(sunucu);

    // Served by another process of the same user: the route of a later start.
    const std::wstring baska = onek + L"_baska";
    Cocuk c;
    c.argumanlar = { L"boru_sunucusu", baska };
    const auto pi = cocuk_baslat(c);
    HANDLE baglanti = INVALID_HANDLE_VALUE;
    for (int i = 0; pi && i < 600 && baglanti == INVALID_HANDLE_VALUE; ++i) {
        baglanti = CreateFileW(baska.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (baglanti == INVALID_HANDLE_VALUE)
            Sleep(50);
    }
    const bool cevap = baglanti != INVALID_HANDLE_VALUE && sor(baglanti);
    if (baglanti != INVALID_HANDLE_VALUE)
        CloseHandle(baglanti);
    const auto kod = pi ? cocuk_bekle(*pi) : std::nullopt;
    denetle(cevap && kod == CEVAP_EVET, "ayni_kullanici, a pipe served by another process of this user",
            baglanti == INVALID_HANDLE_VALUE ? std::string("could not connect") : kod_metni(kod));

    // Not a connected pipe at all.
    const HANDLE dosya = CreateFileW((kok + L"\\boru_degil.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    denetle(dosya != INVALID_HANDLE_VALUE && !sor(dosya), "ayni_kullanici, a file handle");
    CloseHandle(dosya);
    denetle(!sor(INVALID_HANDLE_VALUE), "ayni_kullanici, INVALID_HANDLE_VALUE");
    denetle(!sor(nullptr), "ayni_kullanici, a null handle");
}

// ---- foreground -----------------------------------------------------------------------

void on_plan()
{
    WNDCLASSW sinif {};
    sinif.lpfnWndProc = DefWindowProcW;
    sinif.hInstance = GetModuleHandleW(nullptr);
    sinif.lpszClassName = L"RevivozOdiDeneme";
    RegisterClassW(&sinif);
    const auto pencere = [&] {
        const HWND h = CreateWindowExW(0, sinif.lpszClassName, L"RevivozOdi", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200,
                                       nullptr, nullptr, sinif.hInstance, nullptr);
        if (h)
            ShowWindow(h, SW_SHOWNORMAL);
        return h;
    };
    const HWND a = pencere();
    const HWND b = pencere();
    denetle(a && b, "two windows for the foreground calls");
    if (!a || !b)
        return;

    platform::on_plana_izin_ver();
    denetle(true, "on_plana_izin_ver returns");

    SetForegroundWindow(a);
    const bool once_a = GetForegroundWindow() == a;
    platform::on_plana_getir(reinterpret_cast<std::uintptr_t>(b));
    denetle(once_a && GetForegroundWindow() == b, "on_plana_getir brings a real window to the foreground");

    platform::on_plana_getir(0);
    denetle(GetForegroundWindow() == b, "on_plana_getir with no window changes nothing");

    DestroyWindow(a);
    platform::on_plana_getir(reinterpret_cast<std::uintptr_t>(a));
    denetle(GetForegroundWindow() == b, "on_plana_getir with a destroyed window's handle changes nothing");
    DestroyWindow(b);
}

} // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc > 1 && std::wstring(argv[1]) == L"--cocuk")
        return cocuk_olarak(argc, argv);

    wchar_t gecici[MAX_PATH + 1] {};
    GetTempPathW(MAX_PATH + 1, gecici);
    const std::wstring kok = std::wstring(gecici) + L"revivozodi_platform_" + std::to_wstring(GetCurrentProcessId());
    if (!CreateDirectoryW(kok.c_str(), nullptr)) {
        std::printf("HATA cannot make the work folder\n");
        return 1;
    }

    yerine_koy(kok);
    hata_akisi(kok);
    uygulama_kimligi();
    program_dosyasi(kok);
    ayni_kullanici(kok);
    on_plan();

    agaci_sil(kok);
    std::printf("%s: %d check(s) failed\n", hata_sayisi ? "HATA" : "ok", hata_sayisi);
    return hata_sayisi ? 1 : 0;
}
