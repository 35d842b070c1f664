// The single-instance guard with the real program: later starts of the same user hand
// over and end with 0 before they have any window; other users and killed instances
// do not stand in the way of a first start.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <memory>

namespace {

// Server names written out by hand, not computed by the code under test.
const QString AYSE = QStringLiteral("Velmora_RevivozOdi_ayse_tek_kopya");
const QString BORA = QStringLiteral("Velmora_RevivozOdi_bora_tek_kopya");
const QString CEM = QStringLiteral("Velmora_RevivozOdi_cem_tek_kopya");
const QString DENIZ = QStringLiteral("Velmora_RevivozOdi_deniz_tek_kopya");

// Time a later start may take: Qt's start-up, then at most 600 ms to connect and
// 1000 ms to write.
constexpr qint64 SINIR_MS = 600 + 1000 + 2500;

bool dinliyor(const QString& ad)
{
    QLocalSocket s;
    s.connectToServer(ad);
    const bool var = s.waitForConnected(300);
    s.abort();
    return var;
}

// Watches the root window of an X display for windows that are mapped (shown).
class XIzleyici {
public:
    ~XIzleyici()
    {
        if (baglanti_)
            xcb_disconnect(baglanti_);
    }

    bool baglan(const QByteArray& ekran)
    {
        baglanti_ = xcb_connect(ekran.constData(), nullptr);
        if (xcb_connection_has_error(baglanti_))
            return false;
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(baglanti_)).data;
        const uint32_t maske = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Checked, so the selection is in force before any program starts.
        xcb_generic_error_t* hata = xcb_request_check(
            baglanti_, xcb_change_window_attributes_checked(baglanti_, s->root, XCB_CW_EVENT_MASK, &maske));
        if (hata) {
            free(hata);
            return false;
        }
        return true;
    }

    void oku()
    {
        // A round trip first, so every event the server has sent so far is in.
        free(xcb_get_input_focus_reply(baglanti_, xcb_get_input_focus(baglanti_), nullptr));
        while (xcb_generic_event_t* o = xcb_poll_for_event(baglanti_)) {
            switch (o->response_type & 0x7f) {
            case XCB_MAP_NOTIFY: ++gorunen; break;
            default: break;
            }
            free(o);
        }
    }

    int gorunen = 0;

private:
    xcb_connection_t* baglanti_ = nullptr;
};

} // namespace

class TekKopyaSurecTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void ikinci_baslatma_devreder_ve_cikar();
    void ikinci_baslatma_bos_liste_yazar();
    void ikinci_baslatma_pencere_acmaz_baska_kullanici_acar();
    void oldurulen_ornegin_adi_engel_olmaz();

private:
    std::vector<std::unique_ptr<QProcess>> surecler_;

    QProcess* calistir(const QString& kullanici, const QByteArray& ekran = {});
    static QByteArray cikti(QProcess* p) { return p->readAll().right(3000); }
};

void TekKopyaSurecTest::initTestCase()
{
    QVERIFY2(QFileInfo(QStringLiteral(TEST_PROGRAM)).isExecutable(), TEST_PROGRAM);
}

void TekKopyaSurecTest::cleanup()
{
    // Stopped by their own handles, last started first.
    for (auto it = surecler_.rbegin(); it != surecler_.rend(); ++it) {
        QProcess* p = it->get();
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(10000)) {
            p->kill();
            p->waitForFinished(10000);
        }
    }
    surecler_.clear();
}

// `ekran` empty: the offscreen platform, as every test runs; else that X display.
QProcess* TekKopyaSurecTest::calistir(const QString& kullanici, const QByteArray& ekran)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
    ortam.insert(QStringLiteral("USERNAME"), kullanici);
    ortam.remove(QStringLiteral("USER"));
    if (!ekran.isEmpty()) {
        ortam.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        ortam.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(ekran));
    }
    p->setProcessEnvironment(ortam);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->setProgram(QStringLiteral(TEST_PROGRAM));
    p->start();
    QProcess* ham = p.get();
    surecler_.push_back(std::move(p));
    return ham;
}

void TekKopyaSurecTest::ikinci_baslatma_devreder_ve_cikar()
{
    QProcess* ilk = calistir(QStringLiteral("ayse"));
    QVERIFY(ilk->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(dinliyor(AYSE), 60000);

    QProcess* ikinci = calistir(QStringLiteral("ayse"));
    QElapsedTimer t;
    t.start();
    QVERIFY2(ikinci->waitForFinished(20000), cikti(ikinci).constData());
    const qint64 gecen = t.elapsed();
    QCOMPARE(ikinci->exitStatus(), QProcess::NormalExit);
    QCOMPARE(ikinci->exitCode(), 0);
    QVERIFY2(gecen < SINIR_MS, qPrintable(QString::number(gecen)));

    // The later start did not listen: had it done so, it would have taken the name
    // away from the first instance on its way out.
    QCOMPARE(ilk->state(), QProcess::Running);
    QVERIFY(dinliyor(AYSE));
}

// Against a stand-in listener: what a later start of the program writes, exactly.
void TekKopyaSurecTest::ikinci_baslatma_bos_liste_yazar()
{
    QLocalServer sunucu;
    QVERIFY(sunucu.listen(CEM));
    QByteArray alinan;
    bool bitti = false;
    connect(&sunucu, &QLocalServer::newConnection, this, [&] {
        QLocalSocket* s = sunucu.nextPendingConnection();
        connect(s, &QLocalSocket::readyRead, s, [&alinan, s] { alinan += s->readAll(); });
        connect(s, &QLocalSocket::disconnected, s, [&alinan, &bitti, s] {
            alinan += s->readAll();
            bitti = true;
        });
    });

    // Files on the command line are not handed over.
    QProcess* ikinci = calistir(QStringLiteral("cem"));
    ikinci->setArguments({QStringLiteral("/tmp/parca.nc")});
    QSignalSpy bitis(ikinci, &QProcess::finished);
    QVERIFY(bitis.wait(20000));
    QCOMPARE(ikinci->exitStatus(), QProcess::NormalExit);
    QCOMPARE(ikinci->exitCode(), 0);
    QTRY_VERIFY(bitti);
    QCOMPARE(alinan, QByteArray("{\"dosyalar\": []}\n"));
}

// On an X display of its own, a later start maps no window; a start
// of another user on the same display runs its own instance and does show its window,
// which also proves that the watch sees windows.
void TekKopyaSurecTest::ikinci_baslatma_pencere_acmaz_baska_kullanici_acar()
{
    QProcess x;
    x.setProgram(QStringLiteral("Xvfb"));
    x.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    x.setProcessChannelMode(QProcess::SeparateChannels);
    x.start();
    QVERIFY2(x.waitForStarted(), "Xvfb is missing (scripts/kur.sh installs it)");
    const auto durdur = qScopeGuard([&] {
        cleanup();
        x.terminate();
        x.waitForFinished(10000);
    });
    QByteArray numara;
    QTRY_VERIFY_WITH_TIMEOUT((numara += x.readAllStandardOutput()).contains('\n'), 20000);
    const QByteArray ekran = ':' + numara.trimmed();

    XIzleyici izleyici;
    QVERIFY(izleyici.baglan(ekran));

    QProcess* ilk = calistir(QStringLiteral("ayse"));
    QTRY_VERIFY_WITH_TIMEOUT(dinliyor(AYSE), 60000);

    QProcess* ikinci = calistir(QStringLiteral("ayse"), ekran);
    QVERIFY2(ikinci->waitForFinished(20000), cikti(ikinci).constData());
    QCOMPARE(ikinci->exitStatus(), QProcess::NormalExit);
    QCOMPARE(ikinci->exitCode(), 0);
    // The X connection that comes with the application object makes a few hidden helper
    // windows of its own; the program's windows are the ones that get mapped.
    izleyici.oku();
    QCOMPARE(izleyici.gorunen, 0);

    QProcess* baska = calistir(QStringLiteral("bora"), ekran);
    QTRY_VERIFY_WITH_TIMEOUT((izleyici.oku(), izleyici.gorunen > 0), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(dinliyor(BORA), 20000);
    QCOMPARE(baska->state(), QProcess::Running);
    QCOMPARE(ilk->state(), QProcess::Running);
    QVERIFY(dinliyor(AYSE));
}

// An instance killed outright leaves its socket behind; the next first start clears it
// away and listens, and a start after that hands over to it.
void TekKopyaSurecTest::oldurulen_ornegin_adi_engel_olmaz()
{
    QProcess* olen = calistir(QStringLiteral("deniz"));
    QTRY_VERIFY_WITH_TIMEOUT(dinliyor(DENIZ), 60000);
    olen->kill();
    QVERIFY(olen->waitForFinished(10000));
    QVERIFY2(QFileInfo::exists(QDir(QDir::tempPath()).filePath(DENIZ)), "no stale name was left behind");
    QVERIFY(!dinliyor(DENIZ));

    QProcess* yeni = calistir(QStringLiteral("deniz"));
    QTRY_VERIFY_WITH_TIMEOUT(dinliyor(DENIZ), 60000);
    QCOMPARE(yeni->state(), QProcess::Running);

    QProcess* sonraki = calistir(QStringLiteral("deniz"));
    QVERIFY2(sonraki->waitForFinished(20000), cikti(sonraki).constData());
    QCOMPARE(sonraki->exitCode(), 0);
    QCOMPARE(yeni->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TekKopyaSurecTest)
#include "tst_tek_kopya_surec.moc"
