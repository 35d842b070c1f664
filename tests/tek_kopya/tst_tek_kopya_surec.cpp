// The single-instance guard with the real program: later starts of the same user hand
// over and end with 0 before they have any window; starts at the same moment leave one
// instance, and so does a start that comes while the first one stalls; other users,
// killed instances and their leftovers do not stand in the way of a first start, a start
// without the start lock does not take a busy listener's name, and another user's
// listener learns nothing.
#include "baska_kullanici.h"
#include "soket_artigi.h"
#include "yardim.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Server names written out by hand, not computed by the code under test.
const QString AYSE = QStringLiteral("Velmora_RevivozOdi_ayse_tek_kopya");
const QString BORA = QStringLiteral("Velmora_RevivozOdi_bora_tek_kopya");
const QString CEM = QStringLiteral("Velmora_RevivozOdi_cem_tek_kopya");
const QString DENIZ = QStringLiteral("Velmora_RevivozOdi_deniz_tek_kopya");
const QString ECE = QStringLiteral("Velmora_RevivozOdi_ece_tek_kopya");
const QString GUL = QStringLiteral("Velmora_RevivozOdi_gul_tek_kopya");
const QString HALE = QStringLiteral("Velmora_RevivozOdi_hale_tek_kopya");
const QString ILKER = QStringLiteral("Velmora_RevivozOdi_ilker_tek_kopya");
const QString JALE = QStringLiteral("Velmora_RevivozOdi_jale_tek_kopya");
const QString KAAN = QStringLiteral("Velmora_RevivozOdi_kaan_tek_kopya");
const QString LALE = QStringLiteral("Velmora_RevivozOdi_lale_tek_kopya");
const QString MERT = QStringLiteral("Velmora_RevivozOdi_mert_tek_kopya");
const QString NAZLI = QStringLiteral("Velmora_RevivozOdi_nazli_tek_kopya");

// Time a later start may take: Qt's start-up, then at most 600 ms to connect and
// 1000 ms to write.
constexpr qint64 SINIR_MS = 600 + 1000 + 2500;

// How long a start waits for a start lock whose holder lives.
constexpr qint64 KILIT_SINIRI_MS = 20000;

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

// Where the program keeps the start lock of a server name: in the user's data folder.
QString kilit_yolu(const QString& ad)
{
    QString veri = qEnvironmentVariable("XDG_DATA_HOME");
    if (veri.isEmpty())
        veri = QDir::homePath() + QStringLiteral("/.local/share");
    return veri + QStringLiteral("/Velmora/RevivozOdi/") + ad + QStringLiteral(".kilit");
}

// Tells when some process opens a file: a start looking at who holds its lock.
class AcilisIzleyici {
public:
    ~AcilisIzleyici()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool izle(const QString& yol)
    {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        return fd_ >= 0 && inotify_add_watch(fd_, QFile::encodeName(yol).constData(), IN_OPEN) >= 0;
    }
    bool acildi(int ms)
    {
        return yardim::bekle([this] {
            alignas(inotify_event) char olaylar[4096];
            return ::read(fd_, olaylar, sizeof olaylar) > 0;
        }, ms);
    }

private:
    int fd_ = -1;
};

// The helper mode of this test program: holds the lock file at `yol` the way a start
// holds it during its check, until it is killed.
int kilidi_tut(int argc, char** argv)
{
    QCoreApplication uygulama(argc, argv);
    const QString yol = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(QFileInfo(yol).absolutePath());
    QLockFile kilit(yol);
    if (!kilit.tryLock(10000))
        return 2;
    std::puts("tutuyor");
    std::fflush(stdout);
    for (;;)
        ::pause();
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
    void oldurulen_ornegin_adi_engel_olmaz_data();
    void oldurulen_ornegin_adi_engel_olmaz();

    void ayni_anda_baslatmalar_tek_ornek_birakir_data();
    void ayni_anda_baslatmalar_tek_ornek_birakir();
    void kilidi_tutan_baslatma_beklenir();
    void yavaslayan_ilk_baslatma_beklenir();
    void birakilmayan_kilit_sinirli_beklenir_data();
    void birakilmayan_kilit_sinirli_beklenir();
    void olen_baslatmanin_kilidi_engel_olmaz();
    void kilit_klasoru_yoksa_kilitsiz_calisir();
    void kilitsiz_baslatma_mesgul_dinleyicinin_adini_almaz();

    void baska_kullanicinin_dinleyicisine_yazilmaz();

private:
    std::vector<std::unique_ptr<QProcess>> surecler_;

    using Ortam = QList<QPair<QString, QString>>;
    QProcess* calistir(const QString& kullanici, const QByteArray& ekran = {}, const Ortam& ek = {});
    static int calisan(const std::vector<QProcess*>& surecler);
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

int TekKopyaSurecTest::calisan(const std::vector<QProcess*>& surecler)
{
    return static_cast<int>(
        std::count_if(surecler.begin(), surecler.end(), [](QProcess* p) { return p->state() != QProcess::NotRunning; }));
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
// away and listens, and the starts after that hand over to it. That start may have no
// start lock (its folder's place is taken by a plain file, as after a run with another
// user's rights): nothing answers under the leftover, so it is no first instance that
// has just begun to listen.
void TekKopyaSurecTest::oldurulen_ornegin_adi_engel_olmaz_data()
{
    QTest::addColumn<QString>("kullanici");
    QTest::addColumn<QString>("ad");
    QTest::addColumn<bool>("kilitsiz");
    QTest::newRow("with the start lock") << QStringLiteral("deniz") << DENIZ << false;
    QTest::newRow("no folder for the start lock") << QStringLiteral("mert") << MERT << true;
}

void TekKopyaSurecTest::oldurulen_ornegin_adi_engel_olmaz()
{
    QFETCH(QString, kullanici);
    QFETCH(QString, ad);
    QFETCH(bool, kilitsiz);
    Ortam ortam;
    if (kilitsiz) {
        const QString veri = yardim::islev_klasoru(QDir::tempPath(), QStringLiteral("veri"));
        QVERIFY(yardim::dosya_yaz(veri + QStringLiteral("/Velmora"), "x"));
        ortam.append({QStringLiteral("XDG_DATA_HOME"), veri});
    }

    QProcess* olen = calistir(kullanici, {}, ortam);
    QTRY_VERIFY_WITH_TIMEOUT(dinliyor(ad), 60000);
    olen->kill();
    QVERIFY(olen->waitForFinished(10000));
    QVERIFY2(QFileInfo::exists(QDir(QDir::tempPath()).filePath(ad)), "no stale name was left behind");
    QVERIFY(!dinliyor(ad));

    QProcess* yeni = calistir(kullanici, {}, ortam);
    QVERIFY2(yardim::bekle([&] { return dinleyen(ad) == yeni->processId(); }, 60000),
             qPrintable(QStringLiteral("the start did not take the leftover's place: ") + QString::fromUtf8(cikti(yeni))));
    QCOMPARE(yeni->state(), QProcess::Running);

    for (int i = 0; i < 2; ++i) {
        QProcess* sonraki = calistir(kullanici, {}, ortam);
        QVERIFY2(sonraki->waitForFinished(20000), cikti(sonraki).constData());
        QCOMPARE(sonraki->exitStatus(), QProcess::NormalExit);
        QCOMPARE(sonraki->exitCode(), 0);
        QCOMPARE(yeni->state(), QProcess::Running);
        QCOMPARE(dinleyen(ad), yeni->processId());
    }
}

// Several starts at the same moment, as when two project files are opened together:
// exactly one instance stays, the others hand over to it and end with 0, and the name
// belongs to the one that stays, so a later start reaches it too. Each round kills the
// instance, so the next round also clears a stale name.
void TekKopyaSurecTest::ayni_anda_baslatmalar_tek_ornek_birakir_data()
{
    QTest::addColumn<int>("adet");
    QTest::addColumn<int>("tur");
    QTest::newRow("two at once") << 2 << 20;
    QTest::newRow("three at once") << 3 << 15;
}

void TekKopyaSurecTest::ayni_anda_baslatmalar_tek_ornek_birakir()
{
    QFETCH(int, adet);
    QFETCH(int, tur);
    for (int t = 1; t <= tur; ++t) {
        const QString nerede = QStringLiteral("round %1: ").arg(t);
        std::vector<QProcess*> kopyalar;
        for (int i = 0; i < adet; ++i)
            kopyalar.push_back(calistir(QStringLiteral("ece")));
        // The starts that lose hand over and end within seconds; a second instance never ends.
        QVERIFY2(yardim::bekle([&] { return calisan(kopyalar) <= 1; }, 20000),
                 qPrintable(nerede + QString::number(calisan(kopyalar)) + QStringLiteral(" instances run")));
        QVERIFY2(calisan(kopyalar) == 1, qPrintable(nerede + QStringLiteral("no instance runs")));
        QProcess* kalan = *std::find_if(kopyalar.begin(), kopyalar.end(),
                                        [](QProcess* p) { return p->state() != QProcess::NotRunning; });
        for (QProcess* p : kopyalar) {
            if (p == kalan)
                continue;
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                     qPrintable(nerede + QString::fromUtf8(cikti(p))));
        }
        QVERIFY2(yardim::bekle([&] { return dinleyen(ECE) == kalan->processId(); }, 20000),
                 qPrintable(nerede + QStringLiteral("the name is not the running instance's")));

        QProcess* sonraki = calistir(QStringLiteral("ece"));
        QVERIFY2(sonraki->waitForFinished(20000), qPrintable(nerede + QString::fromUtf8(cikti(sonraki))));
        QCOMPARE(sonraki->exitStatus(), QProcess::NormalExit);
        QCOMPARE(sonraki->exitCode(), 0);
        QCOMPARE(kalan->state(), QProcess::Running);
        QCOMPARE(dinleyen(ECE), kalan->processId());

        kalan->kill();
        QVERIFY(kalan->waitForFinished(10000));
    }
}

// The first start is still between its check and its listen, holding the lock (played
// here by this test): a later start waits for it instead of listening as well, then
// finds the first instance listening and hands over to it.
void TekKopyaSurecTest::kilidi_tutan_baslatma_beklenir()
{
    const QString yol = kilit_yolu(GUL);
    QVERIFY(QDir().mkpath(QFileInfo(yol).absolutePath()));
    QLockFile kilit(yol);
    QVERIFY(kilit.tryLock(0));
    AcilisIzleyici izleyici;
    QVERIFY(izleyici.izle(yol));

    QProcess* ikinci = calistir(QStringLiteral("gul"));
    QVERIFY2(izleyici.acildi(30000), "the start never looked at the lock");
    QVERIFY(!dinliyor(GUL));

    QLocalServer ilk;
    QVERIFY(ilk.listen(GUL));
    QByteArray alinan;
    connect(&ilk, &QLocalServer::newConnection, this, [&] {
        QLocalSocket* s = ilk.nextPendingConnection();
        connect(s, &QLocalSocket::readyRead, s, [&alinan, s] { alinan += s->readAll(); });
    });
    kilit.unlock();

    QVERIFY2(yardim::bekle([&] { return ikinci->state() == QProcess::NotRunning; }, 20000),
             "the later start listens itself instead of handing over");
    QCOMPARE(ikinci->exitStatus(), QProcess::NormalExit);
    QCOMPARE(ikinci->exitCode(), 0);
    QTRY_COMPARE(alinan, QByteArray("{\"dosyalar\": []}\n"));
}

// A first start stalls for seconds while it puts its socket in place (a library
// preloaded here makes that take 3.5 s; a machine busy at log-in does the same). The
// later start, which comes meanwhile, waits as long as the first one lives and then
// hands over to it: one instance stays, it owns the name, and a start after that
// reaches it as well.
void TekKopyaSurecTest::yavaslayan_ilk_baslatma_beklenir()
{
    const QString yol = kilit_yolu(KAAN);
    QProcess* ilk = calistir(QStringLiteral("kaan"), {},
                             {{QStringLiteral("LD_PRELOAD"), QStringLiteral(TEK_KOPYA_YAVASLATICI)}});
    QVERIFY2(yardim::bekle([&] { return QFileInfo::exists(yol); }, 60000), "the first start never took the lock");
    QElapsedTimer t;
    t.start();
    AcilisIzleyici izleyici;
    QVERIFY2(izleyici.izle(yol), "the first start let the lock go at once: it was not slowed");

    QProcess* ikinci = calistir(QStringLiteral("kaan"));
    QVERIFY2(izleyici.acildi(30000), "the later start never looked at the lock");
    QVERIFY2(!dinliyor(KAAN), "the first start listened before the later one came");

    QVERIFY2(ikinci->waitForFinished(20000),
             qPrintable(QStringLiteral("the later start runs as a second instance: ") + QString::fromUtf8(cikti(ikinci))));
    QCOMPARE(ikinci->exitStatus(), QProcess::NormalExit);
    QCOMPARE(ikinci->exitCode(), 0);
    QVERIFY2(t.elapsed() >= 3000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(ilk->state(), QProcess::Running);
    QCOMPARE(dinleyen(KAAN), ilk->processId());

    QProcess* sonraki = calistir(QStringLiteral("kaan"));
    QVERIFY2(sonraki->waitForFinished(20000), cikti(sonraki).constData());
    QCOMPARE(sonraki->exitStatus(), QProcess::NormalExit);
    QCOMPARE(sonraki->exitCode(), 0);
    QCOMPARE(ilk->state(), QProcess::Running);
    QCOMPARE(dinleyen(KAAN), ilk->processId());
}

// A lock that its living holder never lets go (a start hung between its check and its
// listen) is waited on for the whole bound, twenty seconds; the start then goes on
// without it and leaves it alone. It listens under a free name, and in place of a
// leftover that nobody answers under.
void TekKopyaSurecTest::birakilmayan_kilit_sinirli_beklenir_data()
{
    QTest::addColumn<QString>("kullanici");
    QTest::addColumn<QString>("ad");
    QTest::addColumn<bool>("artik");
    QTest::newRow("free name") << QStringLiteral("hale") << HALE << false;
    QTest::newRow("leftover name") << QStringLiteral("lale") << LALE << true;
}

void TekKopyaSurecTest::birakilmayan_kilit_sinirli_beklenir()
{
    QFETCH(QString, kullanici);
    QFETCH(QString, ad);
    QFETCH(bool, artik);
    const QString yol = kilit_yolu(ad);
    QVERIFY(QDir().mkpath(QFileInfo(yol).absolutePath()));
    QLockFile kilit(yol);
    QVERIFY(kilit.tryLock(0));
    const QString soket = QDir(QDir::tempPath()).filePath(ad);
    if (artik)
        QVERIFY(artik_birak(soket));
    // The profile folder is made right after the guard: the sign that the start is past it.
    const QString appdata = yardim::islev_klasoru(QDir::tempPath());
    const QString profil = appdata + QStringLiteral("/Velmora/RevivozOdi/web");
    AcilisIzleyici izleyici;
    QVERIFY(izleyici.izle(yol));

    QProcess* ilk = calistir(kullanici, {}, {{QStringLiteral("APPDATA"), appdata}});
    QVERIFY2(izleyici.acildi(30000), "the start never looked at the lock");
    QElapsedTimer t;
    t.start();
    QVERIFY2(yardim::bekle([&] { return QFileInfo::exists(profil); }, KILIT_SINIRI_MS + 60000),
             cikti(ilk).constData());
    QVERIFY2(t.elapsed() >= KILIT_SINIRI_MS - 500, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(ilk->state(), QProcess::Running);
    // A leftover cannot answer: it is this start's socket that stands under the name now.
    QTRY_COMPARE_WITH_TIMEOUT(dinleyen(ad), ilk->processId(), 20000);
    QVERIFY(kilit.isLocked());
    QVERIFY(QFileInfo::exists(yol));
}

// A start killed while it held the lock leaves the lock file behind with its dead
// process id; the next first start sees that, takes the lock over instead of waiting
// it out, and lets it go once it listens.
void TekKopyaSurecTest::olen_baslatmanin_kilidi_engel_olmaz()
{
    const QString yol = kilit_yolu(ILKER);
    QProcess tutan;
    tutan.setProgram(QCoreApplication::applicationFilePath());
    tutan.setArguments({QStringLiteral("--kilidi-tut"), yol});
    tutan.start();
    QByteArray yazdigi;
    QTRY_VERIFY_WITH_TIMEOUT((yazdigi += tutan.readAllStandardOutput()).contains("tutuyor"), 20000);
    tutan.kill();
    QVERIFY(tutan.waitForFinished(10000));
    QVERIFY2(QFileInfo::exists(yol), "the killed holder left no lock behind");

    QProcess* ilk = calistir(QStringLiteral("ilker"));
    QTRY_VERIFY_WITH_TIMEOUT(dinliyor(ILKER), 60000);
    QTRY_VERIFY(!QFileInfo::exists(yol));
    QCOMPARE(ilk->state(), QProcess::Running);

    QProcess* sonraki = calistir(QStringLiteral("ilker"));
    QVERIFY2(sonraki->waitForFinished(20000), cikti(sonraki).constData());
    QCOMPARE(sonraki->exitCode(), 0);
    QCOMPARE(dinleyen(ILKER), ilk->processId());
}

// No folder for the lock (the data folder's place is taken by a file): the program still
// starts and guards as before.
void TekKopyaSurecTest::kilit_klasoru_yoksa_kilitsiz_calisir()
{
    const QString dosya = QDir::temp().filePath(QStringLiteral("veri_yerine_dosya"));
    QVERIFY(yardim::dosya_yaz(dosya, "x"));
    const Ortam ortam{{QStringLiteral("XDG_DATA_HOME"), dosya + QStringLiteral("/veri")}};

    QProcess* ilk = calistir(QStringLiteral("jale"), {}, ortam);
    QTRY_VERIFY_WITH_TIMEOUT(dinliyor(JALE), 60000);
    QCOMPARE(ilk->state(), QProcess::Running);
    QProcess* sonraki = calistir(QStringLiteral("jale"), {}, ortam);
    QVERIFY2(sonraki->waitForFinished(20000), cikti(sonraki).constData());
    QCOMPARE(sonraki->exitCode(), 0);
    QCOMPARE(dinleyen(JALE), ilk->processId());
}

// A start without the start lock (no folder for it) finds the name held by a listener
// that takes no connection yet: a first instance busy at log-in, or one that has only just
// begun to listen while this start looked. It cannot tell which, so the name and its
// hand-overs stay that listener's; this start runs on without the guard.
void TekKopyaSurecTest::kilitsiz_baslatma_mesgul_dinleyicinin_adini_almaz()
{
    const QString soket = QDir(QDir::tempPath()).filePath(NAZLI);
    DoluDinleyici mesgul;
    QVERIFY2(mesgul.dinle(soket), "the listener's queue never filled up");
    const ino_t once = dugum(soket);
    QVERIFY(once != 0);
    QVERIFY(!dinliyor(NAZLI));

    const QString veri = yardim::islev_klasoru(QDir::tempPath(), QStringLiteral("veri"));
    QVERIFY(yardim::dosya_yaz(veri + QStringLiteral("/Velmora"), "x"));
    // The profile folder is made right after the guard: the sign that the start is past it.
    const QString appdata = yardim::islev_klasoru(QDir::tempPath(), QStringLiteral("appdata"));
    const QString profil = appdata + QStringLiteral("/Velmora/RevivozOdi/web");
    QProcess* p = calistir(QStringLiteral("nazli"), {},
                           {{QStringLiteral("XDG_DATA_HOME"), veri}, {QStringLiteral("APPDATA"), appdata}});
    QVERIFY2(yardim::bekle([&] { return QFileInfo::exists(profil); }, 60000), cikti(p).constData());
    QCOMPARE(p->state(), QProcess::Running);
    QVERIFY2(dugum(soket) == once, "the start took the busy listener's name");
    QVERIFY(!dinliyor(NAZLI));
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

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--kilidi-tut") == 0)
        return kilidi_tut(argc, argv);
    QCoreApplication uygulama(argc, argv);
    TekKopyaSurecTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tek_kopya_surec.moc"
