// The real program started as a process, each run in a home folder of its own.
#include "yardim.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class BaslatProgram : public QObject {
    Q_OBJECT

    QTemporaryDir kok;

    struct Ev {
        QString home;
        QString appdata;
        QProcessEnvironment ortam;
    };

    Ev ev_hazirla(const QString& ad)
    {
        Ev ev;
        const QString taban = kok.filePath(ad);
        ev.home = taban + QStringLiteral("/home");
        ev.appdata = taban + QStringLiteral("/appdata");
        ev.ortam = QProcessEnvironment::systemEnvironment();
        ev.ortam.insert(QStringLiteral("HOME"), ev.home);
        ev.ortam.insert(QStringLiteral("APPDATA"), ev.appdata);
        ev.ortam.insert(QStringLiteral("TMPDIR"), taban + QStringLiteral("/tmp"));
        ev.ortam.insert(QStringLiteral("XDG_CONFIG_HOME"), taban + QStringLiteral("/config"));
        ev.ortam.insert(QStringLiteral("XDG_DATA_HOME"), taban + QStringLiteral("/data"));
        ev.ortam.insert(QStringLiteral("XDG_CACHE_HOME"), taban + QStringLiteral("/cache"));
        for (const QString& k : {ev.home, ev.appdata, taban + QStringLiteral("/tmp"), taban + QStringLiteral("/config"),
                                 taban + QStringLiteral("/data"), taban + QStringLiteral("/cache")})
            QDir().mkpath(k);
        return ev;
    }

    QString profil(const Ev& ev) const { return ev.appdata + QStringLiteral("/Velmora/RevivozOdi/web"); }

private slots:
    void initTestCase()
    {
        QVERIFY(kok.isValid());
        QVERIFY2(QFileInfo(QStringLiteral(TEST_PROGRAM)).isExecutable(), TEST_PROGRAM);
    }

    // With a folder where the error log belongs, the program ends at once with 1,
    // before any window: it never gets to create the window's profile folder.
    void gunluk_yerinde_klasor()
    {
        const Ev ev = ev_hazirla(QStringLiteral("klasor"));
        const QString gunluk = ev.home + QStringLiteral("/.revivozodi_hata.log");
        QVERIFY(QDir().mkpath(gunluk));

        QProcess p;
        p.setProcessEnvironment(ev.ortam);
        p.start(QStringLiteral(TEST_PROGRAM), {});
        QVERIFY(p.waitForStarted());
        QVERIFY2(p.waitForFinished(10000), "the program must end by itself");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(!QFileInfo::exists(profil(ev)));
        QVERIFY(QFileInfo(gunluk).isDir());
        QCOMPARE(QDir(gunluk).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // A normal start opens the log for appending, keeps what was in it and writes
    // nothing while all goes well; the window sets up its profile.
    void olagan_baslangic()
    {
        const Ev ev = ev_hazirla(QStringLiteral("olagan"));
        const QString gunluk = ev.home + QStringLiteral("/.revivozodi_hata.log");
        QVERIFY(yardim::dosya_yaz(gunluk, "2025-01-01 00:00:00,000 WARNING onceki\r\n"));
        QProcess p;
        p.setProcessEnvironment(ev.ortam);
        p.start(QStringLiteral(TEST_PROGRAM), {QStringLiteral("/yok/bir/dosya.json")});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(profil(ev)).isDir(), 30000);
        QVERIFY(p.state() == QProcess::Running);
        QTest::qWait(500);
        p.kill();
        p.waitForFinished(10000);

        QCOMPARE(yardim::oku(gunluk), QByteArray("2025-01-01 00:00:00,000 WARNING onceki\r\n"));
    }
};

QTEST_GUILESS_MAIN(BaslatProgram)
#include "program.moc"
