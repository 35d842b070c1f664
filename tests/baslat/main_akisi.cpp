// The start-up sequence itself, run in this process: baslat::main creates the application
// object, so the checks run from inside its event loop (a start-up function of the
// application object schedules them). One run per way of starting, chosen by argv[1]:
//   dongu        the event loop's result is main's result; window, names, language
//   ikon         ikon.ico in the program folder becomes every window's icon
//   ikon_klasor  a folder named ikon.ico is no icon, and start-up goes on
//   hata         a failure while creating the window: hook, dialog, result 1
#include "pencere_yardim.h"

#include "arayuz/dil.h"
#include "destek.h"
#include "pencere/ana_pencere.h"

#include <QImage>
#include <QLocale>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QByteArray kip;
QString klasor;
// The detailed texts of the dialogs that were answered; outlives the application object.
QStringList diyaloglar;

pencere::AnaPencere* ana_pencere()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<pencere::AnaPencere*>(w))
            return p;
    }
    return nullptr;
}

} // namespace

class Inceleme : public QObject {
    Q_OBJECT
private slots:
    void isimler()
    {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("RevivozOdi"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Velmora"));
        QVERIFY(qobject_cast<QApplication*>(QCoreApplication::instance()));
    }

    // The stored language was applied before any window existed; the system's own
    // locale is set to the other language, so only the applied one can show.
    void dil()
    {
        if (kip == "dongu") {
            QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        } else {
            QCOMPARE(QLocale().name(), QStringLiteral("tr_TR"));
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("İptal"));
        }
    }

    void pencere()
    {
        pencere::AnaPencere* w = ana_pencere();
        QVERIFY(w);
        QTRY_VERIFY(w->isVisible());
        QVERIFY(w->isMaximized());
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w->sekmeler->count(), 1);
        QCOMPARE(w->sekmeler->tabText(0), QStringLiteral("Yeni proje"));
    }

    void ikon()
    {
        pencere::AnaPencere* w = ana_pencere();
        QVERIFY(w);
        if (kip == "ikon") {
            QVERIFY(!QApplication::windowIcon().isNull());
            QCOMPARE(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
            QCOMPARE(w->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        } else {
            QVERIFY(QApplication::windowIcon().isNull());
        }
    }
};

// Runs inside QApplication's constructor: everything here waits for the event loop.
static void uygulama_kuruldu()
{
    auto* yanit = new yardim::Yanitlayici([](QWidget* d) {
        diyaloglar << d->property("detailedText").toString();
        yardim::Yanitlayici::reddet()(d);
    });
    yanit->setParent(QCoreApplication::instance());
    if (kip == "hata")
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (auto* w = ana_pencere())
            yardim::guncellemeyi_durdur(w);
        char ad[] = "baslat_main";
        char* argv[] = {ad, nullptr};
        Inceleme inceleme;
        const int sonuc = QTest::qExec(&inceleme, 1, argv);
        // A value the program never returns by itself shows that main handed on the
        // event loop's result.
        QCoreApplication::exit(sonuc == 0 ? 42 : 43);
    });
}
Q_COREAPP_STARTUP_FUNCTION(uygulama_kuruldu)

int main(int argc, char** argv)
{
    kip = argc > 1 ? QByteArray(argv[1]) : QByteArray("dongu");
    QTemporaryDir gecici;
    if (!gecici.isValid())
        return 2;

    if (!baslat::surec_hazirla()) {
        std::fprintf(stderr, "the error log could not be opened\n");
        return 2;
    }
    // The program folder is this test's folder; give it a web/ and, for some runs, an icon.
    klasor = gecici.path();
    baslat::klasor_ayarla(klasor);
    yardim::dosya_yaz(QDir(klasor).filePath(QStringLiteral("web/RevivozOdi.html")), "<title>x</title>");
    if (kip == "ikon") {
        QImage resim(32, 32, QImage::Format_ARGB32);
        resim.fill(Qt::red);
        if (!resim.save(QDir(klasor).filePath(QStringLiteral("ikon.ico")), "ICO"))
            return 2;
    } else if (kip == "ikon_klasor") {
        QDir(klasor).mkpath(QStringLiteral("ikon.ico"));
    }
    if (kip == "dongu") {
        // The settings store the program will read, written before it starts.
        QSettings ayarlar(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                          QStringLiteral("RevivozOdi"));
        ayarlar.setValue(QLatin1String(arayuz::dil::PREFERENCE), QStringLiteral("en"));
        qputenv("LC_ALL", "tr_TR.UTF-8");
    } else {
        qputenv("LC_ALL", "en_US.UTF-8");
    }
    if (kip == "hata") {
        // The profile folder cannot be made under a file: creating the window fails.
        const QString dosya = QDir(klasor).filePath(QStringLiteral("appdata"));
        yardim::dosya_yaz(dosya, "x");
        qputenv("APPDATA", dosya.toUtf8());
    }

    const qint64 once = QFileInfo(destek::HATA_KAYDI()).size();
    const int sonuc = baslat::main(argc, argv);

    if (kip == "hata") {
        QFile kayit(destek::HATA_KAYDI());
        if (!kayit.open(QIODevice::ReadOnly) || !kayit.seek(once))
            return 3;
        const QByteArray yeni = kayit.readAll();
        std::fprintf(stderr, "result %d, log:\n%s\n", sonuc, yeni.constData());
        const bool kayitli = yeni.contains(" ERROR Konum: baslat::main\r\nstd::runtime_error: ") && yeni.endsWith("\r\n\r\n");
        // The dialog was shown (and answered) before main returned 1.
        const bool gosterildi = diyaloglar.size() == 1 && diyaloglar.first().contains(QStringLiteral("std::runtime_error: "));
        return sonuc == 1 && kayitli && gosterildi ? 0 : 1;
    }
    std::fprintf(stderr, "result %d\n", sonuc);
    return sonuc == 42 && diyaloglar.isEmpty() ? 0 : 1;
}

#include "main_akisi.moc"
