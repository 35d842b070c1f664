// What every fuzz target shares: a check that stops the run with the input's story,
// and the ways a target turns raw bytes into the texts it needs.
#pragma once

#include <QByteArray>
#include <QDebug>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken property is a crash to libFuzzer, which then keeps the input that caused it.
#define GEREK(kosul, ...)                                                                                    \
    do {                                                                                                     \
        if (!(kosul)) {                                                                                      \
            qWarning().noquote() << "property broken:" << #kosul;                                            \
            qWarning() << __VA_ARGS__;                                                                       \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

namespace fuzz {

inline QByteArray bayt(const std::uint8_t* veri, std::size_t boyut)
{
    return QByteArray(reinterpret_cast<const char*>(veri), static_cast<qsizetype>(boyut));
}

// Raw UTF-16 code units, lone surrogates included: what a page title or a Windows file
// name can hold.
inline QString utf16(const QByteArray& b)
{
    return QString(reinterpret_cast<const QChar*>(b.constData()), b.size() / 2);
}

// Several inputs from one: the bytes split at every NUL.
inline QList<QByteArray> parcala(const QByteArray& b)
{
    return b.split('\0');
}

inline bool yazdirilabilir_ascii(const QByteArray& b)
{
    for (const char c : b)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

} // namespace fuzz
