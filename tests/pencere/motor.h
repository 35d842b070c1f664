// Shared by the tests that run the real web engine: the application set up the way the
// program sets it up, a program folder of the test's own, and waiting on the engine.
#pragma once

#include "baslat.h"
#include "guncelleme_qt.h"
#include "pencere/ana_pencere.h"
#include "pencere/isleyici.h"
#include "pencere/sayfa.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>
#include <utility>

namespace motor {

// Runs a script in the page's main world and waits for its result; an invalid QVariant
// with `zaman_asimi` set when the engine never answers.
inline QVariant calistir(QWebEnginePage* sayfa, const QString& betik, bool* zaman_asimi = nullptr, int ms = 20000)
{
    auto durum = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    sayfa->runJavaScript(betik, [durum](const QVariant& v) {
        durum->second = v;
        durum->first = true;
    });
    const bool geldi = QTest::qWaitFor([&] { return durum->first; }, ms);
    if (zaman_asimi)
        *zaman_asimi = !geldi;
    return durum->second;
}

inline bool dosya_yaz(const QString& yol, const QByteArray& icerik)
{
    if (!QDir().mkpath(QFileInfo(yol).absolutePath()))
        return false;
    QFile f(yol);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(icerik) == icerik.size();
}

// The window starts the update checker; a test must never reach the vendor's site, so
// the checker goes before the event loop can run it. False when the window had none.
inline bool guncellemeyi_durdur(pencere::AnaPencere* pencere)
{
    guncelleme_qt::Denetleyici* d = pencere->_guncelleme_denetleyici.data();
    if (!d || d->parent() != pencere)
        return false;
    delete d;
    return true;
}

// Answers every modal dialog that opens (the error dialog of the hook) by rejecting it,
// and keeps the texts of its labels and its detailed text.
class DiyalogKapatici : public QObject {
public:
    DiyalogKapatici()
    {
        zamanlayici.setInterval(20);
        QObject::connect(&zamanlayici, &QTimer::timeout, this, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            QStringList metin;
            for (const QLabel* etiket : d->findChildren<QLabel*>())
                metin << etiket->text();
            metin << d->property("detailedText").toString();
            metinler << metin.join(u'\n');
            d->reject();
        });
        zamanlayici.start();
    }
    QStringList metinler;

private:
    QTimer zamanlayici;
};

} // namespace motor

// main of an engine test: the scheme is registered before the application object, which
// carries the program's names so that the settings store is the program's (under the
// test's temporary home).
#define REVIVOZODI_MOTOR_TESTI(Sinif)                                                                                  \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        pencere::sema_kaydet();                                                                                        \
        QApplication uygulama(argc, argv);                                                                             \
        QCoreApplication::setApplicationName(QStringLiteral("RevivozOdi"));                                           \
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));                                             \
        Sinif test;                                                                                                    \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
