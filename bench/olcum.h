// What the measured program and the baselines share: one clock, one way to report a
// figure, and the memory of a whole process tree. Nothing here belongs to the program.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace olcum {

// CLOCK_MONOTONIC, the clock the harness reads before it starts a process.
inline qint64 simdi_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One figure on standard output, read by the harness: "OLCUM <name> <value>".
inline void bildir(const char* ad, double deger)
{
    std::printf("OLCUM %s %.6f\n", ad, deger);
    std::fflush(stdout);
}

struct Bellek {
    qint64 rss_kib = 0;
    qint64 pss_kib = 0;
    int surec = 0;
};

// Resident and proportional memory of this process and all its descendants (the web
// engine's helper processes: zygote, GPU/utility and one renderer per page).
inline Bellek agac_bellegi()
{
    QHash<pid_t, QList<pid_t>> cocuklar;
    const QStringList girdiler = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& ad : girdiler) {
        bool sayi = false;
        const pid_t pid = ad.toInt(&sayi);
        if (!sayi)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray satir = stat.readAll();
        // The command name may hold blanks and parentheses; the fields start after the last ')'.
        const QList<QByteArray> alanlar = satir.mid(satir.lastIndexOf(')') + 2).split(' ');
        if (alanlar.size() > 1)
            cocuklar[alanlar[1].toInt()].append(pid);
    }
    Bellek b;
    QList<pid_t> sira{getpid()};
    while (!sira.isEmpty()) {
        const pid_t pid = sira.takeFirst();
        sira += cocuklar.value(pid);
        QFile ozet(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!ozet.open(QIODevice::ReadOnly))
            continue;
        ++b.surec;
        for (const QByteArray& satir : ozet.readAll().split('\n')) {
            const QList<QByteArray> p = satir.simplified().split(' ');
            if (p.size() >= 2 && p[0] == "Rss:")
                b.rss_kib += p[1].toLongLong();
            else if (p.size() >= 2 && p[0] == "Pss:")
                b.pss_kib += p[1].toLongLong();
        }
    }
    return b;
}

inline void bellegi_bildir()
{
    const Bellek b = agac_bellegi();
    bildir("rss_mib", b.rss_kib / 1024.0);
    bildir("pss_mib", b.pss_kib / 1024.0);
    bildir("surec", b.surec);
}

// The task the harness gives: "acilis", "sekme:N", "kaydet:MIB:N:FOLDER", "bekle".
inline QStringList gorev()
{
    return QString::fromLocal8Bit(qgetenv("OLCUM_GOREV")).split(u':');
}

} // namespace olcum
