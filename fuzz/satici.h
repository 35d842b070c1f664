// The vendor's domain and root as the update-check targets compare hosts with them, and
// what the Download button may open.
#pragma once

#include "guncelleme/guncelleme.h"

#include <QString>
#include <QUrl>

namespace fuzz {

inline const QString ALAN = QString::fromLatin1(guncelleme::SATICI_ALANI.data(),
                                                static_cast<qsizetype>(guncelleme::SATICI_ALANI.size()));
inline const QString KOK = QString::fromLatin1(guncelleme::SATICI_KOKU.data(),
                                               static_cast<qsizetype>(guncelleme::SATICI_KOKU.size()));

// The host is the vendor's domain or one below it, trailing points and letter case aside.
inline bool alanda(QString konak)
{
    while (konak.endsWith(u'.'))
        konak.chop(1);
    konak = konak.toLower();
    return konak == ALAN || konak.endsWith(u'.' + ALAN);
}

// What the Download button may hand the browser: a valid https address on the vendor's
// domain, with a host and no user information, not even an empty one.
inline bool acilabilir(const QUrl& url)
{
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty() && alanda(url.host())
        && url.userName().isEmpty() && !url.authority(QUrl::FullyEncoded).contains(u'@');
}

} // namespace fuzz
