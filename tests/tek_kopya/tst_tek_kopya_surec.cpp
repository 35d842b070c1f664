// The single-instance guard with the real program: later starts of the same user hand
// over and end with 0 before they have any window; other users and killed instances
// do not stand in the way of a first start, and another user's listener learns nothing.
#include "baska_kullanici.h"
#include "yardim.h"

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

#include <sys/socket.h>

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

// The process listening under `ad`, as the system reports the other end of a connection
// to it; 0 when nobody answers.
qint64 dinleyen(const QString& ad)
{
    QLocalSocket s;
    s.connectToServer(ad);
    if (!s.waitForConnected(300))
        return 0;
    ucred kimlik{};
    socklen_t boy = sizeof kimlik;
    const int sonuc = getsockopt(static_cast<int>(s.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &kimlik, &boy);
    s.abort();
    return sonuc == 0 ? kimlik.pid : 0;
}

// Starts an X server of its own; its display name, or empty when it did not come up.
QByteArray ekran_ac(QProcess& x)
{
    x.setProgram(QStringLiteral("Xvfb"));
    x.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    x.setProcessChannelMode(QProcess::SeparateChannels);
    x.start();
    if (!x.waitForStarted())
        return {};
    QByteArray numara;
    if (!yardim::bekle([&] { return (numara += x.readAllStandardOutput()).contains('\n'); }, 20000))
        return {};
    return ':' + numara.trimmed();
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

    void baska_kullanicinin_dinleyicisine_yazilmaz();

private:
    std::vector<std::unique_ptr<QProcess>> surecler_;

    using Ortam = QList<QPair<QString, QString>>;
    QProcess* calistir(const QString& kullanici, const QByteArray& ekran = {}, const Ortam& ek = {});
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
// `ek`: further environment variables.
QProcess* TekKopyaSurecTest::calistir(const QString& kullanici, const QByteArray& ekran, const Ortam& ek)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
    ortam.insert(QStringLiteral("USERNAME"), kullanici);
    ortam.remove(QStringLiteral("USER"));
    if (!ekran.isEmpty()) {
        ortam.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        ortam.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(ekran));
    }
    for (const auto& [ad, deger] : ek)
        ortam.insert(ad, deger);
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
    const auto durdur = qScopeGuard([&] {
        cleanup();
        x.terminate();
        x.waitForFinished(10000);
    });
    const QByteArray ekran = ekran_ac(x);
    QVERIFY2(!ekran.isEmpty(), "Xvfb did not start (scripts/kur.sh installs it)");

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

// Another user's program listens under this user's server name in the shared temporary
// folder. The start connects, finds the other end is not its user, writes nothing, and
// goes on as the first instance: its window opens and it listens under its name (root
// may remove the other user's socket; anyone else would run without the guard).
void TekKopyaSurecTest::baska_kullanicinin_dinleyicisine_yazilmaz()
{
    if (const QString neden = baska_kullanici::neden_olmaz(); !neden.isEmpty())
        QSKIP(qPrintable(neden));
    baska_kullanici::OrtakKlasor ortak;
    QVERIFY(ortak.hazir());
    const QString ad = ortak.yol(QStringLiteral("Velmora_RevivozOdi_kerem_tek_kopya"));
    baska_kullanici::Dinleyici yabanci;
    QVERIFY2(yabanci.baslat(ad), "the listener of user nobody did not start");

    QProcess x;
    const auto durdur = qScopeGuard([&] {
        cleanup();
        x.terminate();
        x.waitForFinished(10000);
    });
    const QByteArray ekran = ekran_ac(x);
    QVERIFY2(!ekran.isEmpty(), "Xvfb did not start (scripts/kur.sh installs it)");
    XIzleyici izleyici;
    QVERIFY(izleyici.baglan(ekran));

    QProcess* p = calistir(QStringLiteral("kerem"), ekran, {{QStringLiteral("TMPDIR"), ortak.yol()}});
    QCOMPARE(yabanci.baglanti(), 0);
    QTRY_VERIFY_WITH_TIMEOUT((izleyici.oku(), izleyici.gorunen > 0), 60000);
    QCOMPARE(p->state(), QProcess::Running);
    QTRY_COMPARE_WITH_TIMEOUT(dinleyen(ad), p->processId(), 20000);
}

QTEST_GUILESS_MAIN(TekKopyaSurecTest)
#include "tst_tek_kopya_surec.moc"
