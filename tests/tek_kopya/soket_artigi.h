// A local server's leftover as an instance killed outright leaves it, a listener too busy
// to take a connection, and a way to tell whether the file under a name is still the same one.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The socket address of the file at `yol`; false when the path is too long for one.
inline bool adres_yap(const QString& yol, sockaddr_un& adres)
{
    const QByteArray y = QFile::encodeName(yol);
    adres = {};
    if (static_cast<std::size_t>(y.size()) >= sizeof adres.sun_path)
        return false;
    adres.sun_family = AF_UNIX;
    std::memcpy(adres.sun_path, y.constData(), static_cast<std::size_t>(y.size()));
    return true;
}

// Leaves a socket file at `yol` that nobody listens on.
inline bool artik_birak(const QString& yol)
{
    sockaddr_un adres;
    if (!adres_yap(yol, adres))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool tamam = ::bind(fd, reinterpret_cast<const sockaddr*>(&adres), sizeof adres) == 0;
    ::close(fd);
    return tamam;
}

// A listener at `yol` that takes no connection, as a first instance too busy to: its
// queue is filled by connections of its own, so a further one is neither taken nor
// refused. Without an event loop of its own, nothing ever empties the queue.
class DoluDinleyici {
public:
    DoluDinleyici() = default;
    DoluDinleyici(const DoluDinleyici&) = delete;
    DoluDinleyici& operator=(const DoluDinleyici&) = delete;
    ~DoluDinleyici()
    {
        for (const int fd : fdler_)
            ::close(fd);
    }

    // True once the queue is full.
    bool dinle(const QString& yol)
    {
        sockaddr_un adres;
        if (!adres_yap(yol, adres))
            return false;
        const auto ac = [this](int tur) {
            const int fd = ::socket(AF_UNIX, tur, 0);
            if (fd >= 0)
                fdler_.push_back(fd);
            return fd;
        };
        const int sunucu = ac(SOCK_STREAM);
        if (sunucu < 0 || ::bind(sunucu, reinterpret_cast<const sockaddr*>(&adres), sizeof adres) != 0
            || ::listen(sunucu, 0) != 0)
            return false;
        for (int i = 0; i < 32; ++i) {
            const int fd = ac(SOCK_STREAM | SOCK_NONBLOCK);
            if (fd < 0)
                return false;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&adres), sizeof adres) != 0)
                return errno == EAGAIN;
        }
        return false;
    }

private:
    std::vector<int> fdler_;
};

// The file system's number of the file at `yol`, 0 when there is none.
inline ino_t dugum(const QString& yol)
{
    struct stat bilgi{};
    return ::lstat(QFile::encodeName(yol).constData(), &bilgi) == 0 ? bilgi.st_ino : 0;
}
