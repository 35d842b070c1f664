/*
 * Builds JSON text from the inside out: json_dize turns one string into an escaped literal, and
 * json_dizi and json_nesne join values that are already serialized, so nesting means passing one
 * function's result into another. Only strings given to json_dize, object keys among them, are
 * escaped; array items and object values are copied unchecked, so raw text passed there would
 * break the output.
 */
#include "ortak/json_ascii.h"

#include <QString>

namespace ortak {

QByteArray json_dize(QStringView metin)
{
    static constexpr char onaltilik[] = "0123456789abcdef";
    QByteArray cikti;
    // Exact when nothing needs escaping: one byte per code unit plus the two quotes. Escapes make
    // the buffer grow.
    cikti.reserve(metin.size() + 2);
    cikti += '"';
    // QStringView holds UTF-16, so a character beyond U+FFFF arrives as its two
    // surrogates and each is escaped on its own, as JSON wants.
    for (const QChar c : metin) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"': cikti += "\\\""; break;
        case u'\\': cikti += "\\\\"; break;
        case u'\b': cikti += "\\b"; break;
        case u'\f': cikti += "\\f"; break;
        case u'\n': cikti += "\\n"; break;
        case u'\r': cikti += "\\r"; break;
        case u'\t': cikti += "\\t"; break;
        default:
            if (u >= 0x20 && u <= 0x7e) {
                cikti += static_cast<char>(u);
            } else {
                cikti += "\\u";
                cikti += onaltilik[(u >> 12) & 0xf];
                cikti += onaltilik[(u >> 8) & 0xf];
                cikti += onaltilik[(u >> 4) & 0xf];
                cikti += onaltilik[u & 0xf];
            }
        }
    }
    cikti += '"';
    return cikti;
}

QByteArray json_dizi(const QList<QByteArray>& ogeler)
{
    QByteArray cikti = "[";
    for (qsizetype i = 0; i < ogeler.size(); ++i) {
        if (i)
            cikti += ", ";
        cikti += ogeler[i];
    }
    cikti += ']';
    return cikti;
}

QByteArray json_nesne(const QList<std::pair<QString, QByteArray>>& uyeler)
{
    QByteArray cikti = "{";
    for (qsizetype i = 0; i < uyeler.size(); ++i) {
        if (i)
            cikti += ", ";
        cikti += json_dize(uyeler[i].first);
        cikti += ": ";
        cikti += uyeler[i].second;
    }
    cikti += '}';
    return cikti;
}

} // namespace ortak
