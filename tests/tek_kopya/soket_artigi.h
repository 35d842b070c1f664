// A local server's leftover as an instance killed outright leaves it, and a way to tell
// whether the file under a name is still the same one.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Leaves a socket file at `yol` that nobody listens on.
inline bool artik_birak(const QString& yol)
{
    const QByteArray y = QFile::encodeName(yol);
    sockaddr_un adres{};
    if (static_cast<std::size_t>(y.size()) >= sizeof adres.sun_path)
        return false;
    adres.sun_family = AF_UNIX;
    std::memcpy(adres.sun_path, y.constData(), static_cast<std::size_t>(y.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool tamam = ::bind(fd, reinterpret_cast<const sockaddr*>(&adres), sizeof adres) == 0;
    ::close(fd);
    return tamam;
}

// The file system's number of the file at `yol`, 0 when there is none.
inline ino_t dugum(const QString& yol)
{
    struct stat bilgi{};
    return ::lstat(QFile::encodeName(yol).constData(), &bilgi) == 0 ? bilgi.st_ino : 0;
}
