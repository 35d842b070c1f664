// The one writer of the JSON that the host hands to the page and to a later start:
// ", " between items, ": " after keys, keys in the order given, and every character
// outside printable ASCII escaped, so the bytes are plain ASCII.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>

#include <utility>

namespace ortak {

// A JSON string literal, quotes included.
QByteArray json_dize(QStringView metin);

// An array of already written JSON values.
QByteArray json_dizi(const QList<QByteArray>& ogeler);

// An object of (key, already written JSON value) pairs, in this order.
QByteArray json_nesne(const QList<std::pair<QString, QByteArray>>& uyeler);

} // namespace ortak
