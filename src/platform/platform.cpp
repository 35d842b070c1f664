#include "platform/platform.h"

#include <cerrno>
#include <cstring>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shobjidl.h>
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#endif

namespace platform {

#ifdef _WIN32

namespace {

std::wstring genis(const std::string& s)
{
    if (s.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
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

std::string son_hata()
{
    const DWORD kod = GetLastError();
    wchar_t* metin = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, kod, 0, reinterpret_cast<wchar_t*>(&metin), 0, nullptr);
    std::string s = metin ? dar(metin) : std::string("Windows error ") + std::to_string(kod);
    if (metin)
        LocalFree(metin);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

} // namespace

void uygulama_kimligi_ayarla(const char* kimlik)
{
    if (kimlik && *kimlik)
        SetCurrentProcessExplicitAppUserModelID(genis(kimlik).c_str());
}

std::string program_dosyasi()
{
    std::wstring yol(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, yol.data(), static_cast<DWORD>(yol.size()));
        if (n == 0)
            return {};
        if (n < yol.size()) {
            yol.resize(n);
            return dar(yol);
        }
        yol.resize(yol.size() * 2);
    }
}

bool hata_akisi_var()
{
    // A GUI process can inherit a stale handle value from a console parent; the C runtime
    // then leaves stderr unconnected, and so must we, or the text goes nowhere.
    const HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
    if (h == nullptr || h == INVALID_HANDLE_VALUE)
        return false;
    return GetFileType(h) != FILE_TYPE_UNKNOWN;
}

void on_plana_izin_ver()
{
    AllowSetForegroundWindow(ASFW_ANY);
}

void on_plana_getir(std::uintptr_t pencere)
{
    if (pencere)
        SetForegroundWindow(reinterpret_cast<HWND>(pencere));
}

namespace {

// The TOKEN_USER of a process's token, empty when it cannot be read.
std::vector<unsigned char> token_kullanicisi(HANDLE surec)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(surec, TOKEN_QUERY, &token))
        return {};
    DWORD boy = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &boy);
    std::vector<unsigned char> bilgi(boy);
    if (boy == 0 || !GetTokenInformation(token, TokenUser, bilgi.data(), boy, &boy))
        bilgi.clear();
    CloseHandle(token);
    return bilgi;
}

} // namespace

bool ayni_kullanici(std::intptr_t tutamac)
{
    ULONG pid = 0;
    if (!GetNamedPipeServerProcessId(reinterpret_cast<HANDLE>(tutamac), &pid))
        return false;
    const HANDLE karsi = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!karsi)
        return false;
    const std::vector<unsigned char> onun = token_kullanicisi(karsi);
    CloseHandle(karsi);
    const std::vector<unsigned char> bizim = token_kullanicisi(GetCurrentProcess());
    if (onun.empty() || bizim.empty())
        return false;
    return EqualSid(reinterpret_cast<const TOKEN_USER*>(onun.data())->User.Sid,
                    reinterpret_cast<const TOKEN_USER*>(bizim.data())->User.Sid)
        != FALSE;
}

bool yerine_koy(const std::string& gecici, const std::string& hedef, std::string* hata)
{
    const std::wstring g = genis(gecici);
    const HANDLE h = CreateFileW(g.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (hata)
            *hata = son_hata();
        return false;
    }
    const BOOL yazildi = FlushFileBuffers(h);
    if (!yazildi && hata)
        *hata = son_hata();
    CloseHandle(h);
    if (!yazildi)
        return false;
    // NTFS refuses to rename over a read-only file, but that refusal belongs to the file
    // system and not every one makes it (Wine's does not): the user's mark must hold
    // wherever the project lies.
    const std::wstring y = genis(hedef);
    const DWORD nitelik = GetFileAttributesW(y.c_str());
    if (nitelik != INVALID_FILE_ATTRIBUTES && (nitelik & FILE_ATTRIBUTE_READONLY)
        && !(nitelik & FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        if (hata)
            *hata = son_hata();
        return false;
    }
    if (!MoveFileExW(g.c_str(), y.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (hata)
            *hata = son_hata();
        return false;
    }
    return true;
}

#else

void uygulama_kimligi_ayarla(const char*) {}

std::string program_dosyasi()
{
    char yol[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", yol, sizeof yol - 1);
    if (n <= 0)
        return {};
    return std::string(yol, static_cast<size_t>(n));
}

bool hata_akisi_var()
{
    return fcntl(STDERR_FILENO, F_GETFD) != -1;
}

void on_plana_izin_ver() {}

void on_plana_getir(std::uintptr_t) {}

bool ayni_kullanici(std::intptr_t tutamac)
{
    // The credentials the listening end had when it began to listen, as the kernel keeps them.
    ucred kimlik{};
    socklen_t boy = sizeof kimlik;
    if (::getsockopt(static_cast<int>(tutamac), SOL_SOCKET, SO_PEERCRED, &kimlik, &boy) != 0 || boy != sizeof kimlik)
        return false;
    return kimlik.uid == ::geteuid();
}

namespace {

bool basarisiz(std::string* hata, const char* adim)
{
    if (hata)
        *hata = std::string(adim) + ": " + std::strerror(errno);
    return false;
}

} // namespace

bool yerine_koy(const std::string& gecici, const std::string& hedef, std::string* hata)
{
    const int fd = ::open(gecici.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return basarisiz(hata, "open");
    if (::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return basarisiz(hata, "fsync");
    }
    ::close(fd);

    // rename(2) would replace a file without any write bit; a target the user marked
    // read-only must stay untouched, as Windows keeps it (root included).
    struct stat durum {};
    if (::stat(hedef.c_str(), &durum) == 0 && S_ISREG(durum.st_mode) && (durum.st_mode & 0222) == 0) {
        errno = EACCES;
        return basarisiz(hata, "rename");
    }
    if (::rename(gecici.c_str(), hedef.c_str()) != 0)
        return basarisiz(hata, "rename");

    // The new directory entry must reach the disk too, or a crash can bring back the old file.
    const auto ayrac = hedef.find_last_of('/');
    const std::string klasor = ayrac == std::string::npos ? "." : (ayrac == 0 ? "/" : hedef.substr(0, ayrac));
    const int dfd = ::open(klasor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

#endif

} // namespace platform
