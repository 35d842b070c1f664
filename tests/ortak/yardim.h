// The plain helpers every test folder needs: waiting while the event loop runs, fixture
// files, the program's names, and a script literal for any text. Qt Core only, so that
// the tests of the Qt-free parts can use them too.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QTest>

namespace yardim {

// Waits for a condition in short steps. QTest::qWaitFor hands the whole remaining time to
// one processEvents call, which the web engine, never short of events, keeps busy until
// the time is up: a condition met a moment later still costs the full timeout.
template <class F>
bool bekle(F kosul, int ms = 15000)
{
    QElapsedTimer gecen;
    gecen.start();
    while (!kosul()) {
        if (gecen.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Writes a fixture file, making its folder first.
inline bool dosya_yaz(const QString& yol, const QByteArray& icerik)
{
    if (!QDir().mkpath(QFileInfo(yol).absolutePath()))
        return false;
    QFile f(yol);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(icerik) == icerik.size();
}

// A fresh folder of the running test function and data row, under `kok`, with `alt`
// below it when given.
inline QString islev_klasoru(const QString& kok, const QString& alt = {})
{
    QString yol = kok + u'/' + QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        yol += u'_' + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
    if (!alt.isEmpty())
        yol += u'/' + alt;
    QDir().mkpath(yol);
    return yol;
}

// A file's bytes from `nereden` on. A file that cannot be read gives a marker that no
// expected content equals, so a missing file never passes for an empty one.
inline QByteArray oku(const QString& yol, qint64 nereden = 0)
{
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(nereden))
        return QByteArrayLiteral("<unreadable>");
    return f.readAll();
}

// The names the program gives its application object: they choose the settings store,
// which lies under the test's temporary home.
inline void adlari_ver()
{
    QCoreApplication::setApplicationName(QStringLiteral("RevivozOdi"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
}

// A script string literal for any text, quotes, line breaks and all.
inline QString js_dize(const QString& metin)
{
    const QByteArray dizi = QJsonDocument(QJsonArray{metin}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(dizi.mid(1, dizi.size() - 2));
}

} // namespace yardim
