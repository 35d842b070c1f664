// Another local user for the single-instance tests: a folder that every user may write,
// as the shared temporary folder is, and a Unix socket listener run as the user `nobody`
// that reports how many bytes each connection sent. Running as another user needs root.
#pragma once

#include "yardim.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace baska_kullanici {

inline const QString PYTHON = QStringLiteral("/usr/bin/python3");

// Why another user cannot be played here; empty when it can.
inline QString neden_olmaz()
{
    if (::geteuid() != 0)
        return QStringLiteral("needs root to run a listener as the user nobody");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("setpriv (util-linux) is missing");
    if (!QFileInfo(PYTHON).isExecutable())
        return PYTHON + QStringLiteral(" is missing (scripts/kur.sh installs python3)");
    return {};
}

// A world-writable folder with the sticky bit, like /tmp: each user may remove only the
// files that user owns. Made under /tmp, since the test's own temporary folder is closed
// to other users.
class OrtakKlasor {
public:
    OrtakKlasor() : klasor_(QStringLiteral("/tmp/revivozodi-ortak-XXXXXX"))
    {
        hazir_ = klasor_.isValid() && ::chmod(QFile::encodeName(klasor_.path()).constData(), 01777) == 0;
    }
    bool hazir() const { return hazir_; }
    QString yol() const { return klasor_.path(); }
    QString yol(const QString& ad) const { return klasor_.path() + u'/' + ad; }

private:
    QTemporaryDir klasor_;
    bool hazir_ = false;
};

// A listener as `nobody` on a Unix socket that everyone may connect to, the way another
// user's program could sit on this user's server name.
class Dinleyici {
public:
    ~Dinleyici()
    {
        if (surec_.state() != QProcess::NotRunning) {
            surec_.kill();
            surec_.waitForFinished(10000);
        }
    }

    // Listens at `yol`; true once it does.
    bool baslat(const QString& yol)
    {
        static const char* const betik = R"(
import os, socket, sys
yol = sys.argv[1]
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(yol)
os.chmod(yol, 0o777)
s.listen(16)
print("hazir", flush=True)
while True:
    b, _ = s.accept()
    n = 0
    while True:
        parca = b.recv(65536)
        if not parca:
            break
        n += len(parca)
    b.close()
    print("baglanti", n, flush=True)
)";
        surec_.setProgram(QStringLiteral("setpriv"));
        surec_.setArguments({QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                             QStringLiteral("--clear-groups"), PYTHON, QStringLiteral("-c"),
                             QString::fromUtf8(betik), yol});
        surec_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        surec_.start();
        yardim::bekle([this] { return satir().has_value() || surec_.state() == QProcess::NotRunning; }, 20000);
        return satir() == QByteArray("hazir") && (satirlar_.removeFirst(), true);
    }

    // The number of bytes the next connection sent before it ended; -1 when none ended
    // within `ms`.
    int baglanti(int ms = 30000)
    {
        if (!yardim::bekle([this] { return satir().has_value(); }, ms))
            return -1;
        const QByteArray s = satirlar_.takeFirst();
        bool sayi = false;
        const int n = s.startsWith("baglanti ") ? s.mid(9).toInt(&sayi) : -1;
        return sayi ? n : -1;
    }

    QProcess::ProcessState durum() const { return surec_.state(); }

private:
    QProcess surec_;
    QByteArray tampon_;
    QList<QByteArray> satirlar_;

    // The first whole line not yet taken, if one came.
    std::optional<QByteArray> satir()
    {
        tampon_ += surec_.readAllStandardOutput();
        for (qsizetype i; (i = tampon_.indexOf('\n')) >= 0;) {
            satirlar_ += tampon_.left(i);
            tampon_.remove(0, i + 1);
        }
        if (satirlar_.isEmpty())
            return std::nullopt;
        return satirlar_.first();
    }
};

} // namespace baska_kullanici
