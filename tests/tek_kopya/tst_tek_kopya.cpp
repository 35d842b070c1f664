// The single-instance guard inside one process: the server name, the bytes a later start
// writes, what the listening instance makes of any input, and how windows come forward.
#include "baska_kullanici.h"
#include "baslat.h"
#include "platform/platform.h"
#include "soket_artigi.h"
#include "tek_kopya.h"
#include "yardim.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// A fresh program name per use: servers of earlier cases may still be around.
QString yeni_program()
{
    static int sayac = 0;
    return QStringLiteral("Deneme%1").arg(++sayac);
}

// Sets or removes an environment variable for one scope.
class Ortam {
public:
    Ortam(const char* ad, const std::optional<QString>& deger) : ad_(ad)
    {
        if (qEnvironmentVariableIsSet(ad))
            eski_ = qEnvironmentVariable(ad);
        if (deger)
            qputenv(ad, deger->toUtf8());
        else
            qunsetenv(ad);
    }
    ~Ortam()
    {
        if (eski_)
            qputenv(ad_, eski_->toUtf8());
        else
            qunsetenv(ad_);
    }
    Ortam(const Ortam&) = delete;
    Ortam& operator=(const Ortam&) = delete;

private:
    const char* ad_;
    std::optional<QString> eski_;
};

// Listens on a thread of its own, so a blocking `ilet` on the test thread can be read
// while it writes, and returns everything the one connection sent.
class Alici {
public:
    explicit Alici(const QString& ad)
    {
        std::promise<bool> dinliyor;
        auto hazir = dinliyor.get_future();
        is_.reset(QThread::create([this, ad, &dinliyor] {
            QLocalServer sunucu;
            if (!sunucu.listen(ad)) {
                dinliyor.set_value(false);
                sonuc_.set_value({});
                return;
            }
            dinliyor.set_value(true);
            QByteArray bayt;
            if (sunucu.waitForNewConnection(10000)) {
                QLocalSocket* s = sunucu.nextPendingConnection();
                while (s->waitForReadyRead(10000))
                    bayt += s->readAll();
                bayt += s->readAll();
            }
            sonuc_.set_value(bayt);
        }));
        is_->start();
        dinliyor_ = hazir.get();
    }
    ~Alici() { is_->wait(); }
    Alici(const Alici&) = delete;
    Alici& operator=(const Alici&) = delete;

    bool dinliyor() const { return dinliyor_; }
    QByteArray al()
    {
        auto f = sonuc_.get_future();
        return f.wait_for(std::chrono::seconds(15)) == std::future_status::ready ? f.get() : QByteArray("<zaman asimi>");
    }

private:
    std::unique_ptr<QThread> is_;
    std::promise<QByteArray> sonuc_;
    bool dinliyor_ = false;
};

// Connects to the guard of `program` and sends `bayt` in one go, then disconnects once
// it is written; the event loop does the writing.
QLocalSocket* gonder(const QString& program, const QByteArray& bayt, QObject* sahip)
{
    auto* s = new QLocalSocket(sahip);
    s->connectToServer(tek_kopya::_ad(program));
    if (!s->waitForConnected(2000))
        return nullptr;
    if (!bayt.isEmpty())
        s->write(bayt);
    s->disconnectFromServer();
    return s;
}

QJsonArray dizi(std::initializer_list<const char*> ogeler)
{
    QJsonArray a;
    for (const char* o : ogeler)
        a.append(QString::fromUtf8(o));
    return a;
}

// Connections that fill up the queue of a server that accepts none (no event loop runs,
// and the queue holds none beyond its backlog of 0): a further connection stays pending.
std::vector<std::unique_ptr<QLocalSocket>> kuyrugu_doldur(QLocalServer& sunucu)
{
    std::vector<std::unique_ptr<QLocalSocket>> dolduran;
    for (int i = 0; i < 20; ++i) {
        auto s = std::make_unique<QLocalSocket>();
        s->connectToServer(sunucu.serverName());
        const bool baglandi = s->waitForConnected(50);
        dolduran.push_back(std::move(s));
        if (!baglandi)
            break;
    }
    return dolduran;
}

int soket_sayisi(QLocalServer* sunucu)
{
    return static_cast<int>(sunucu->findChildren<QLocalSocket*>().size());
}

} // namespace

class TekKopyaTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void dinlemeden_pencere_bagla_bir_sey_yapmaz();

    void ad_data();
    void ad();

    void ileti_baytlari_data();
    void ileti_baytlari();
    void uzun_ileti_okuyan_alicida_butun();

    void dinleyen_yokken_ilet_false_doner();
    void baglanti_bekleme_siniri_data();
    void baglanti_bekleme_siniri();
    void yazma_bekleme_siniri();

    void ayni_kullanici_data();
    void ayni_kullanici();
    void baska_kullanicinin_dinleyicisine_iletilmez();
    void kilit_ikinci_kez_alinmaz();
    void kilit_klasoru_yoksa_beklemeden_alinmaz();
    void kilit_birakilinca_hemen_alinir_data();
    void kilit_birakilinca_hemen_alinir();
    void kilitsiz_dinleme_yalniz_artigi_alir_data();
    void kilitsiz_dinleme_yalniz_artigi_alir();

    void alici_girdileri_data();
    void alici_girdileri();
    void parca_parca_gelen_ileti();
    void buyuk_ileti();
    void ayni_anda_cok_baglanti();
    void hatali_geri_cagirma_kaydedilir();

    void ikinci_baslatma_pencereyi_one_getirir();
    void pencere_baglanmadan_gorunenler_one_gelir();
    void modal_pencere_en_sona_kalir();
    void gizli_pencere_gosterilir();
    void silinmis_pencere_cokertmez();

private:
    QTemporaryDir gecici_;
    QList<QPointer<QWidget>> pencereler_;
    QList<QPointer<QLocalServer>> sunucular_;

    QWidget* pencere()
    {
        auto* w = new QWidget;
        w->resize(320, 200);
        pencereler_ += w;
        return w;
    }
    QLocalServer* dinle(const QString& program, tek_kopya::GeriCagir g = {}, QWidget* p = nullptr, bool devral = true)
    {
        QLocalServer* s = tek_kopya::dinle(program, std::move(g), p, devral);
        sunucular_ += s;
        return s;
    }
};

void TekKopyaTest::initTestCase()
{
    QVERIFY(gecici_.isValid());
}

void TekKopyaTest::cleanup()
{
    for (const auto& w : std::as_const(pencereler_))
        delete w.data();
    pencereler_.clear();
    for (const auto& s : std::as_const(sunucular_))
        delete s.data();
    sunucular_.clear();
}

// ---------------------------------------------------------------- server name

void TekKopyaTest::ad_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<std::optional<QString>>("username");
    QTest::addColumn<std::optional<QString>>("user");
    QTest::addColumn<QString>("beklenen");

    const auto yok = std::optional<QString>();
    const auto v = [](const char* s) { return std::optional<QString>(QString::fromUtf8(s)); };
    const QString p = QStringLiteral("RevivozOdi");

    QTest::newRow("USERNAME first") << p << v("ayse") << v("bora") << "Velmora_RevivozOdi_ayse_tek_kopya";
    QTest::newRow("empty USERNAME counts as missing") << p << v("") << v("bora") << "Velmora_RevivozOdi_bora_tek_kopya";
    QTest::newRow("USER alone") << p << yok << v("bora") << "Velmora_RevivozOdi_bora_tek_kopya";
    QTest::newRow("both empty") << p << v("") << v("") << "Velmora_RevivozOdi_kullanici_tek_kopya";
    QTest::newRow("empty and unset") << p << v("") << yok << "Velmora_RevivozOdi_kullanici_tek_kopya";
    QTest::newRow("neither set") << p << yok << yok << "Velmora_RevivozOdi_kullanici_tek_kopya";
    QTest::newRow("blank between names") << p << v("Ayşe Yılmaz") << yok << "Velmora_RevivozOdi_AyşeYılmaz_tek_kopya";
    QTest::newRow("dots and at sign") << p << v("a.b@firma.com") << yok << "Velmora_RevivozOdi_abfirmacom_tek_kopya";
    QTest::newRow("Turkish letters keep case") << p << v("ĞğŞşİıÇçÖöÜü") << yok
                                               << "Velmora_RevivozOdi_ĞğŞşİıÇçÖöÜü_tek_kopya";
    QTest::newRow("underscore and hyphen stay") << p << v("a_b-c") << yok << "Velmora_RevivozOdi_a_b-c_tek_kopya";
    QTest::newRow("domain backslash") << p << v("ALAN\\mehmet") << yok << "Velmora_RevivozOdi_ALANmehmet_tek_kopya";
    QTest::newRow("punctuation and controls") << p << v("a!b#c$d%e(f)g/h:i;j\tk\nl") << yok
                                              << "Velmora_RevivozOdi_abcdefghijkl_tek_kopya";
    // Arabic-Indic three, Devanagari four, superscript two, Roman numeral twelve.
    QTest::newRow("numbers of other kinds") << p << v("\u0663\u096a\u00b2\u216b") << yok
                                            << "Velmora_RevivozOdi_\u0663\u096a\u00b2\u216b_tek_kopya";
    QTest::newRow("other scripts") << p << v("王伟Иван") << yok << "Velmora_RevivozOdi_王伟Иван_tek_kopya";
    // Mathematical bold A (a letter beyond U+FFFF) stays; an emoji does not.
    QTest::newRow("beyond the basic plane") << p << v("x\U0001D400y\U0001F600z") << yok
                                            << "Velmora_RevivozOdi_x\U0001D400yz_tek_kopya";
    QTest::newRow("combining mark dropped") << p << v("s\u0327a") << yok << "Velmora_RevivozOdi_sa_tek_kopya";
    QTest::newRow("program name filtered too") << QStringLiteral("Rev ivoz.Odi") << v("ali") << yok
                                               << "Velmora_RevivozOdi_ali_tek_kopya";
}

void TekKopyaTest::ad()
{
    QFETCH(QString, program);
    QFETCH(std::optional<QString>, username);
    QFETCH(std::optional<QString>, user);
    QFETCH(QString, beklenen);
    const Ortam a("USERNAME", username);
    const Ortam b("USER", user);
    QCOMPARE(tek_kopya::_ad(program), beklenen);
}

// ---------------------------------------------------------------- hand-over bytes

void TekKopyaTest::ileti_baytlari_data()
{
    QTest::addColumn<QStringList>("dosyalar");
    QTest::addColumn<QByteArray>("beklenen");

    // Bare names are made absolute against this folder (set in the test body).
    const QByteArray k = QDir(gecici_.path()).filePath(QStringLiteral("calisma")).toUtf8();

    QTest::newRow("no files") << QStringList() << QByteArray("{\"dosyalar\": []}\n");
    QTest::newRow("only an empty entry") << QStringList{QString()} << QByteArray("{\"dosyalar\": []}\n");
    QTest::newRow("empty entry skipped, order kept")
        << QStringList{QStringLiteral("/b/2.nc"), QString(), QStringLiteral("/a/1.nc")}
        << QByteArray("{\"dosyalar\": [\"/b/2.nc\", \"/a/1.nc\"]}\n");
    QTest::newRow("bare name") << QStringList{QStringLiteral("parca.nc")}
                               << QByteArray("{\"dosyalar\": [\"" + k + "/parca.nc\"]}\n");
    QTest::newRow("relative with steps") << QStringList{QStringLiteral("./alt/../x/./y.json")}
                                         << QByteArray("{\"dosyalar\": [\"" + k + "/x/y.json\"]}\n");
    QTest::newRow("absolute path normalised") << QStringList{QStringLiteral("/is//parca/../proje/./a.json")}
                                              << QByteArray("{\"dosyalar\": [\"/is/proje/a.json\"]}\n");
    QTest::newRow("non-ASCII path") << QStringList{QString::fromUtf8("/atölye/çizim ğş.nc")}
                                    << QByteArray("{\"dosyalar\": [\"/at\\u00f6lye/\\u00e7izim \\u011f\\u015f.nc\"]}\n");
    QTest::newRow("beyond the basic plane") << QStringList{QString::fromUtf8("/a/\U0001F600.nc")}
                                            << QByteArray("{\"dosyalar\": [\"/a/\\ud83d\\ude00.nc\"]}\n");
    QTest::newRow("backslash doubled") << QStringList{QStringLiteral("/a\\b.nc")}
                                       << QByteArray("{\"dosyalar\": [\"/a\\\\b.nc\"]}\n");
    QTest::newRow("quote and tab") << QStringList{QStringLiteral("/a\"b\tc.nc")}
                                   << QByteArray("{\"dosyalar\": [\"/a\\\"b\\tc.nc\"]}\n");
}

void TekKopyaTest::ileti_baytlari()
{
    QFETCH(QStringList, dosyalar);
    QFETCH(QByteArray, beklenen);

    const QString calisma = QDir(gecici_.path()).filePath(QStringLiteral("calisma"));
    QVERIFY(QDir().mkpath(calisma));
    const QString eski = QDir::currentPath();
    QVERIFY(QDir::setCurrent(calisma));
    const auto geri = qScopeGuard([&] { QDir::setCurrent(eski); });

    const QString program = yeni_program();
    Alici alici(tek_kopya::_ad(program));
    QVERIFY(alici.dinliyor());
    QVERIFY(tek_kopya::ilet(program, dosyalar));
    const QByteArray alinan = alici.al();
    QCOMPARE(alinan, beklenen);
    if (dosyalar.join(QString()).isEmpty())
        QCOMPARE(alinan.size(), 17);
}

// One wait for written bytes returns after the first chunk; a list longer than the
// socket buffer must still arrive whole at a receiver that reads.
void TekKopyaTest::uzun_ileti_okuyan_alicida_butun()
{
    QStringList dosyalar;
    QByteArray beklenen = "{\"dosyalar\": [";
    for (int i = 0; i < 60000; ++i) {
        const QString yol = QStringLiteral("/proje/klasor/dosya_%1.nc").arg(i);
        dosyalar += yol;
        if (i)
            beklenen += ", ";
        beklenen += '"' + yol.toUtf8() + '"';
    }
    beklenen += "]}\n";
    QVERIFY(beklenen.size() > 1'000'000);

    const QString program = yeni_program();
    Alici alici(tek_kopya::_ad(program));
    QVERIFY(alici.dinliyor());
    QVERIFY(tek_kopya::ilet(program, dosyalar));
    const QByteArray alinan = alici.al();
    QCOMPARE(alinan.size(), beklenen.size());
    QVERIFY(alinan == beklenen);
}

// ---------------------------------------------------------------- time bounds

void TekKopyaTest::dinleyen_yokken_ilet_false_doner()
{
    const QString program = yeni_program();
    QElapsedTimer t;
    t.start();
    QVERIFY(!tek_kopya::ilet(program));
    QVERIFY2(t.elapsed() < 700, qPrintable(QString::number(t.elapsed())));
}

void TekKopyaTest::baglanti_bekleme_siniri_data()
{
    QTest::addColumn<int>("bekle_ms");
    QTest::newRow("default") << -1;
    QTest::newRow("150 ms") << 150;
}

// A server whose queue of pending connections is full accepts none: the later start
// gives up after its wait and reports that no instance answered.
void TekKopyaTest::baglanti_bekleme_siniri()
{
    QFETCH(int, bekle_ms);
    const QString program = yeni_program();
    QLocalServer sunucu;
    sunucu.setListenBacklogSize(0);
    QVERIFY(sunucu.listen(tek_kopya::_ad(program)));

    const auto dolduran = kuyrugu_doldur(sunucu);
    QVERIFY2(dolduran.back()->state() != QLocalSocket::ConnectedState, "the queue never filled up");

    const int beklenen = bekle_ms < 0 ? 600 : bekle_ms;
    QElapsedTimer t;
    t.start();
    const bool sonuc = bekle_ms < 0 ? tek_kopya::ilet(program) : tek_kopya::ilet(program, {}, bekle_ms);
    const qint64 gecen = t.elapsed();
    QVERIFY(!sonuc);
    QVERIFY2(gecen >= beklenen - 30 && gecen < beklenen + 700, qPrintable(QString::number(gecen)));
}

// Connected but never read: the later start stops waiting after a second and still
// reports the hand-over, since an instance is there.
void TekKopyaTest::yazma_bekleme_siniri()
{
    const QString program = yeni_program();
    QLocalServer sunucu;
    QVERIFY(sunucu.listen(tek_kopya::_ad(program)));

    const QStringList dosyalar(50000, QStringLiteral("/cok/uzun/bir/klasor/adi/ve/dosya_adi.nc"));
    QElapsedTimer t;
    t.start();
    QVERIFY(tek_kopya::ilet(program, dosyalar));
    const qint64 gecen = t.elapsed();
    QVERIFY2(gecen >= 970 && gecen < 2500, qPrintable(QString::number(gecen)));
}

// ---------------------------------------------------------------- other users, start lock

void TekKopyaTest::ayni_kullanici_data()
{
    QTest::addColumn<QString>("uc");
    QTest::newRow("starting end of a connection") << QStringLiteral("istemci");
    QTest::newRow("accepted end of a connection") << QStringLiteral("sunucu");
    QTest::newRow("not a handle") << QStringLiteral("yok");
    QTest::newRow("a file, not a socket") << QStringLiteral("dosya");
}

// Both ends of a connection within this process are of this user; what is no connected
// socket is not.
void TekKopyaTest::ayni_kullanici()
{
    QFETCH(QString, uc);
    QLocalServer sunucu;
    QVERIFY(sunucu.listen(tek_kopya::_ad(yeni_program())));
    QLocalSocket istemci;
    istemci.connectToServer(sunucu.serverName());
    QVERIFY(istemci.waitForConnected(2000));
    QVERIFY(sunucu.waitForNewConnection(2000));
    QLocalSocket* kabul = sunucu.nextPendingConnection();
    QVERIFY(kabul);

    const QString dosya = QDir(gecici_.path()).filePath(QStringLiteral("soket_degil"));
    QVERIFY(yardim::dosya_yaz(dosya, "x"));
    const int fd = ::open(QFile::encodeName(dosya).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const auto kapat = qScopeGuard([fd] { ::close(fd); });

    if (uc == QLatin1String("istemci"))
        QVERIFY(platform::ayni_kullanici(istemci.socketDescriptor()));
    else if (uc == QLatin1String("sunucu"))
        QVERIFY(platform::ayni_kullanici(kabul->socketDescriptor()));
    else if (uc == QLatin1String("yok"))
        QVERIFY(!platform::ayni_kullanici(-1));
    else
        QVERIFY(!platform::ayni_kullanici(fd));
}

// Another user listens under this user's server name in a shared temporary folder: the
// hand-over sends it nothing and reports no instance. The start then listens itself
// (as root it may take the name over) and same-user hand-overs reach it.
void TekKopyaTest::baska_kullanicinin_dinleyicisine_iletilmez()
{
    if (const QString neden = baska_kullanici::neden_olmaz(); !neden.isEmpty())
        QSKIP(qPrintable(neden));
    baska_kullanici::OrtakKlasor ortak;
    QVERIFY(ortak.hazir());
    const Ortam tmp("TMPDIR", ortak.yol());
    const QString program = yeni_program();
    baska_kullanici::Dinleyici yabanci;
    QVERIFY(yabanci.baslat(ortak.yol(tek_kopya::_ad(program))));

    QVERIFY(!tek_kopya::ilet(program, {QStringLiteral("/gizli/proje.json")}));
    QCOMPARE(yabanci.baglanti(), 0);

    QLocalServer* sunucu = dinle(program);
    QVERIFY(sunucu);
    QVERIFY(tek_kopya::ilet(program));
    QTRY_COMPARE(soket_sayisi(sunucu), 0);
    QCOMPARE(yabanci.durum(), QProcess::Running);
}

// One holder at a time, also within one process; a start that cannot have the lock
// gives up after its wait, and the lock is free again once its holder is gone.
void TekKopyaTest::kilit_ikinci_kez_alinmaz()
{
    const QString program = yeni_program();
    auto ilk = std::make_unique<tek_kopya::Kilit>(program);
    QVERIFY(ilk->alindi());
    QElapsedTimer t;
    t.start();
    {
        const tek_kopya::Kilit ikinci(program, 300);
        QVERIFY(!ikinci.alindi());
    }
    QVERIFY2(t.elapsed() >= 290, qPrintable(QString::number(t.elapsed())));
    QVERIFY(tek_kopya::Kilit(yeni_program(), 0).alindi());
    ilk.reset();
    QVERIFY(tek_kopya::Kilit(program, 0).alindi());
}

// The data folder cannot be made (a file stands in its place): no lock, at once.
void TekKopyaTest::kilit_klasoru_yoksa_beklemeden_alinmaz()
{
    const QString dosya = QDir(gecici_.path()).filePath(QStringLiteral("veri_yerine_dosya"));
    QVERIFY(yardim::dosya_yaz(dosya, "x"));
    const Ortam veri("XDG_DATA_HOME", dosya + QStringLiteral("/veri"));
    QElapsedTimer t;
    t.start();
    QVERIFY(!tek_kopya::Kilit(yeni_program(), 5000).alindi());
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
}

// A holder that lets go after a stall of some seconds, as a first start on a busy
// machine does: the waiting start has the lock a moment later, not after the rest of a
// long pause between tries; also when it waits without end.
void TekKopyaTest::kilit_birakilinca_hemen_alinir_data()
{
    QTest::addColumn<int>("bekle_ms");
    QTest::newRow("bounded wait") << 10000;
    QTest::newRow("wait without end") << -1;
}

void TekKopyaTest::kilit_birakilinca_hemen_alinir()
{
    QFETCH(int, bekle_ms);
    const QString program = yeni_program();
    auto ilk = std::make_unique<tek_kopya::Kilit>(program);
    QVERIFY(ilk->alindi());
    QElapsedTimer t;
    std::atomic<qint64> birakildi{-1};
    std::unique_ptr<QThread> tutan(QThread::create([&] {
        QThread::msleep(3500);
        ilk.reset();
        birakildi = t.elapsed();
    }));
    t.start();
    tutan->start();
    const tek_kopya::Kilit ikinci(program, bekle_ms);
    const qint64 alindi = t.elapsed();
    tutan->wait();
    QVERIFY(ikinci.alindi());
    QVERIFY2(birakildi >= 3500, qPrintable(QString::number(birakildi)));
    QVERIFY2(alindi - birakildi < 500,
             qPrintable(QStringLiteral("let go at %1 ms, taken at %2 ms").arg(birakildi).arg(alindi)));
}

// What `dinle` does with a name that is already there. A start holding the start lock
// clears a leftover away and listens. Without the lock it listens under a free name, and
// in place of a leftover, which refuses connections (a user-only server's socket is put
// under the name only once it listens); a first instance that answers, or whose queue is
// too full to answer yet, keeps its name and its hand-overs.
void TekKopyaTest::kilitsiz_dinleme_yalniz_artigi_alir_data()
{
    QTest::addColumn<QString>("onceki");
    QTest::addColumn<bool>("devral");
    QTest::addColumn<bool>("dinler");

    QTest::newRow("free name, no lock") << QStringLiteral("yok") << false << true;
    QTest::newRow("leftover, no lock") << QStringLiteral("artik") << false << true;
    QTest::newRow("listener, no lock") << QStringLiteral("dinleyen") << false << false;
    QTest::newRow("listener with a full queue, no lock") << QStringLiteral("dolu") << false << false;
    QTest::newRow("leftover, lock held") << QStringLiteral("artik") << true << true;
}

void TekKopyaTest::kilitsiz_dinleme_yalniz_artigi_alir()
{
    QFETCH(QString, onceki);
    QFETCH(bool, devral);
    QFETCH(bool, dinler);

    const QString program = yeni_program();
    const QString ad = tek_kopya::_ad(program);
    const QString yol = QDir(QDir::tempPath()).filePath(ad);
    QLocalServer ilk;
    ilk.setSocketOptions(QLocalServer::UserAccessOption);
    std::vector<std::unique_ptr<QLocalSocket>> dolduran;
    if (onceki == QLatin1String("artik")) {
        QVERIFY(artik_birak(yol));
    } else if (onceki == QLatin1String("dinleyen")) {
        QVERIFY(ilk.listen(ad));
    } else if (onceki == QLatin1String("dolu")) {
        ilk.setListenBacklogSize(0);
        QVERIFY(ilk.listen(ad));
        dolduran = kuyrugu_doldur(ilk);
        QVERIFY2(dolduran.back()->state() == QLocalSocket::ConnectingState, "the queue never filled up");
    }
    const ino_t eski = dugum(yol);
    QCOMPARE(eski != 0, onceki != QLatin1String("yok"));

    QLocalServer* sunucu = dinle(program, {}, nullptr, devral);
    QCOMPARE(sunucu != nullptr, dinler);
    if (dinler) {
        QVERIFY(dugum(yol) != 0);
        QSignalSpy gelen(sunucu, &QLocalServer::newConnection);
        QVERIFY(tek_kopya::ilet(program));
        QVERIFY(gelen.count() > 0 || gelen.wait(5000));
        return;
    }
    // The same file, and whoever answered before still answers: this process is not listening.
    QCOMPARE(dugum(yol), eski);
    QCOMPARE(tek_kopya::ilet(program), onceki == QLatin1String("dinleyen"));
}

// ---------------------------------------------------------------- receiver

void TekKopyaTest::alici_girdileri_data()
{
    QTest::addColumn<QByteArray>("bayt");
    QTest::addColumn<bool>("cagrilir");
    QTest::addColumn<QJsonValue>("deger");

    const QJsonValue yok;
    QTest::newRow("nothing sent") << QByteArray() << false << yok;
    QTest::newRow("empty list") << QByteArray("{\"dosyalar\": []}\n") << false << yok;
    QTest::newRow("list") << QByteArray("{\"dosyalar\": [\"/a/1.nc\", \"/b/2.nc\"]}\n") << true
                          << QJsonValue(dizi({"/a/1.nc", "/b/2.nc"}));
    QTest::newRow("escapes") << QByteArray("{\"dosyalar\": [\"/at\\u00f6lye/\\u011f\\\\x\"]}\n") << true
                             << QJsonValue(dizi({"/atölye/ğ\\x"}));
    QTest::newRow("raw UTF-8") << QByteArray("{\"dosyalar\": [\"/çizim/ğ.nc\"]}") << true
                               << QJsonValue(dizi({"/çizim/ğ.nc"}));
    QTest::newRow("white space around") << QByteArray(" \r\n\t{\"dosyalar\":[\"/a\"]} \n\n") << true
                                        << QJsonValue(dizi({"/a"}));
    QTest::newRow("only a line feed") << QByteArray("\n") << false << yok;
    QTest::newRow("array") << QByteArray("[\"/a/1.nc\"]\n") << false << yok;
    QTest::newRow("scalar") << QByteArray("\"/a/1.nc\"\n") << false << yok;
    QTest::newRow("object without key") << QByteArray("{\"dosya\": [\"/a/1.nc\"]}\n") << false << yok;
    QTest::newRow("truncated JSON") << QByteArray("{\"dosyalar\": [\"/a/1.nc\"") << false << yok;
    QTest::newRow("two messages on one connection")
        << QByteArray("{\"dosyalar\": [\"/a\"]}\n{\"dosyalar\": [\"/b\"]}\n") << false << yok;
    QTest::newRow("trailing garbage") << QByteArray("{\"dosyalar\": [\"/a\"]} x") << false << yok;
    QTest::newRow("NUL after the object") << QByteArray("{\"dosyalar\": [\"/a\"]}\0", 21) << false << yok;
    QTest::newRow("NUL, then more") << QByteArray("{\"dosyalar\": [\"/a\"]}\0{}", 23) << false << yok;
    QTest::newRow("NUL inside a text") << QByteArray("{\"dosyalar\": [\"/a\0b\"]}", 22) << false << yok;
    QTest::newRow("raw control character") << QByteArray("{\"dosyalar\": [\"/a\tb\"]}") << false << yok;
    QTest::newRow("unknown escape") << QByteArray("{\"dosyalar\": [\"/a\\qb\"]}") << false << yok;
    QTest::newRow("number without integer part") << QByteArray("{\"dosyalar\": [.5]}") << false << yok;
    QTest::newRow("trailing comma") << QByteArray("{\"dosyalar\": [\"/a\",]}") << false << yok;
    QTest::newRow("deep nesting") << "{\"dosyalar\": " + QByteArray(5000, '[') + QByteArray(5000, ']') + "}"
                                  << false << yok;
    // Each would give a non-empty list if the bytes were decoded leniently.
    QTest::newRow("invalid byte") << QByteArray("{\"dosyalar\": [\"/a\xff\"]}\n") << false << yok;
    QTest::newRow("cut multi-byte sequence") << QByteArray("{\"dosyalar\": [\"/a\xc4\"]}\n") << false << yok;
    QTest::newRow("overlong slash") << QByteArray("{\"dosyalar\": [\"\xc0\xaf\"]}\n") << false << yok;
    QTest::newRow("encoded surrogate") << QByteArray("{\"dosyalar\": [\"\xed\xa0\x80\"]}\n") << false << yok;
    QTest::newRow("Latin-1 text") << QByteArray("{\"dosyalar\": [\"/at\xf6lye\"]}\n") << false << yok;
    QTest::newRow("truncated sequence at the end") << QByteArray("{\"dosyalar\": []}\xe2\x82") << false << yok;
    // The value goes to the callback as parsed, whatever its type, when it holds something.
    QTest::newRow("text value") << QByteArray("{\"dosyalar\": \"/a/1.nc\"}") << true << QJsonValue("/a/1.nc");
    QTest::newRow("object value") << QByteArray("{\"dosyalar\": {\"a\": 1}}") << true
                                  << QJsonValue(QJsonObject{{"a", 1}});
    QTest::newRow("number value") << QByteArray("{\"dosyalar\": 3}") << true << QJsonValue(3);
    QTest::newRow("empty text value") << QByteArray("{\"dosyalar\": \"\"}") << false << yok;
    QTest::newRow("zero") << QByteArray("{\"dosyalar\": 0}") << false << yok;
    QTest::newRow("null") << QByteArray("{\"dosyalar\": null}") << false << yok;
    QTest::newRow("false") << QByteArray("{\"dosyalar\": false}") << false << yok;
}

// Whatever arrives, the window comes forward; the callback sees only a value that
// holds something, once, after the window came forward.
void TekKopyaTest::alici_girdileri()
{
    QFETCH(QByteArray, bayt);
    QFETCH(bool, cagrilir);
    QFETCH(QJsonValue, deger);

    QWidget* w = pencere();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->showMinimized();
    QVERIFY(w->isMinimized());

    QList<QJsonValue> cagrilar;
    bool once_geldi = true;
    const QString program = yeni_program();
    QLocalServer* sunucu = dinle(program, [&](const QJsonValue& d) {
        once_geldi = once_geldi && !w->isMinimized();
        cagrilar += d;
    });
    QVERIFY(sunucu);
    tek_kopya::pencere_bagla(w);

    QVERIFY(gonder(program, bayt, this));
    QTRY_VERIFY(!w->isMinimized());
    if (cagrilir) {
        QCOMPARE(cagrilar.size(), 1);
        QCOMPARE(cagrilar.first(), deger);
        QVERIFY(once_geldi);
    } else {
        QCOMPARE(cagrilar.size(), 0);
    }
    QTRY_COMPARE(soket_sayisi(sunucu), 0);
}

// Chunks are gathered and parsed once, after the disconnect: a cut through a
// multi-byte character or through the JSON is not seen as an error.
void TekKopyaTest::parca_parca_gelen_ileti()
{
    QList<QJsonValue> cagrilar;
    const QString program = yeni_program();
    QLocalServer* sunucu = dinle(program, [&](const QJsonValue& d) { cagrilar += d; });
    QVERIFY(sunucu);

    const QByteArray ileti = QByteArray("{\"dosyalar\": [\"/çizim/ğğ.nc\", \"/b\"]}\n");
    const QList<QByteArray> parcalar{ileti.left(5), ileti.mid(5, 11), ileti.mid(16, 1), ileti.mid(17)};
    QCOMPARE(parcalar.join(), ileti);

    QLocalSocket istemci;
    istemci.connectToServer(sunucu->serverName());
    QVERIFY(istemci.waitForConnected(2000));
    QTRY_COMPARE(soket_sayisi(sunucu), 1);
    auto* karsi = sunucu->findChild<QLocalSocket*>();
    QSignalSpy okundu(karsi, &QLocalSocket::readyRead);
    for (const QByteArray& p : parcalar) {
        const int once = static_cast<int>(okundu.count());
        istemci.write(p);
        istemci.flush();
        QVERIFY(okundu.wait(2000) || okundu.count() > once);
        QCOMPARE(cagrilar.size(), 0);
    }
    QVERIFY(okundu.count() >= parcalar.size());
    istemci.disconnectFromServer();
    QTRY_COMPARE(cagrilar.size(), 1);
    QCOMPARE(cagrilar.first(), QJsonValue(dizi({"/çizim/ğğ.nc", "/b"})));
    QTRY_COMPARE(soket_sayisi(sunucu), 0);
}

// No size limit: an 8 MiB message made of two-byte characters comes through whole,
// although the socket delivers it in many pieces that cut characters apart.
void TekKopyaTest::buyuk_ileti()
{
    const QString yol = QStringLiteral("/") + QString(4 * 1024 * 1024, QChar(0x011f));
    const QByteArray ileti = "{\"dosyalar\": [\"" + yol.toUtf8() + "\"]}\n";
    QVERIFY(ileti.size() > 8 * 1024 * 1024);

    QWidget* w = pencere();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->showMinimized();

    QList<QJsonValue> cagrilar;
    const QString program = yeni_program();
    QLocalServer* sunucu = dinle(program, [&](const QJsonValue& d) { cagrilar += d; }, w);
    QVERIFY(sunucu);
    QVERIFY(gonder(program, ileti, this));
    QTRY_COMPARE_WITH_TIMEOUT(cagrilar.size(), 1, 30000);
    QVERIFY(!w->isMinimized());
    const QJsonArray a = cagrilar.first().toArray();
    QCOMPARE(a.size(), 1);
    QVERIFY(a.first().toString() == yol);
    QTRY_COMPARE(soket_sayisi(sunucu), 0);
}

// Fifty hand-overs written in interleaved pieces: none mixes with another, each brings
// the window forward (the callback minimises it again for the next one), and every
// connection is released. Every fifth sends garbage and gets no callback.
void TekKopyaTest::ayni_anda_cok_baglanti()
{
    constexpr int N = 50;
    QWidget* w = pencere();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->showMinimized();

    QStringList alinan;
    int one_gelmis = 0;
    const QString program = yeni_program();
    QLocalServer* sunucu = dinle(program, [&](const QJsonValue& d) {
        if (!w->isMinimized())
            ++one_gelmis;
        alinan += d.toArray().first().toString();
        w->showMinimized();
    }, w);
    QVERIFY(sunucu);

    std::vector<std::unique_ptr<QLocalSocket>> istemciler;
    QList<QByteArray> iletiler;
    QStringList beklenen;
    for (int i = 0; i < N; ++i) {
        auto s = std::make_unique<QLocalSocket>();
        s->connectToServer(sunucu->serverName());
        istemciler.push_back(std::move(s));
        const QString yol = QStringLiteral("/d/%1.nc").arg(i);
        if (i % 5 == 4) {
            iletiler += QByteArray("{\"dosyalar\": [\"\xff") + QByteArray::number(i) + "\"]}\n";
        } else {
            iletiler += "{\"dosyalar\": [\"" + yol.toUtf8() + "\"]}\n";
            beklenen += yol;
        }
    }
    for (auto& s : istemciler)
        QTRY_COMPARE(s->state(), QLocalSocket::ConnectedState);
    for (int yari = 0; yari < 2; ++yari) {
        for (int i = 0; i < N; ++i) {
            const QByteArray& m = iletiler[i];
            istemciler[static_cast<size_t>(i)]->write(yari == 0 ? m.left(m.size() / 2) : m.mid(m.size() / 2));
            istemciler[static_cast<size_t>(i)]->flush();
        }
        QCoreApplication::processEvents();
    }
    for (auto& s : istemciler)
        s->disconnectFromServer();

    QTRY_COMPARE_WITH_TIMEOUT(alinan.size(), beklenen.size(), 20000);
    alinan.sort();
    beklenen.sort();
    QCOMPARE(alinan, beklenen);
    QCOMPARE(one_gelmis, beklenen.size());
    QTRY_COMPARE(soket_sayisi(sunucu), 0);
    // The garbage connections also brought the window forward.
    QTRY_VERIFY(!w->isMinimized());
}

void TekKopyaTest::hatali_geri_cagirma_kaydedilir()
{
    const QString kayit = QDir(gecici_.path()).filePath(QStringLiteral("hata.log"));
    QFile::remove(kayit);
    QVERIFY(baslat::gunluk_ac(kayit));
    const auto kapat = qScopeGuard([] { baslat::gunluk_kapat(); });

    int cagri = 0;
    const QString program = yeni_program();
    QLocalServer* sunucu = dinle(program, [&](const QJsonValue&) {
        ++cagri;
        throw std::runtime_error("disk dolu");
    });
    QVERIFY(sunucu);
    QVERIFY(gonder(program, "{\"dosyalar\": [\"/a\"]}\n", this));
    QTRY_COMPARE(cagri, 1);
    QTRY_COMPARE(soket_sayisi(sunucu), 0);

    const QString metin = QString::fromUtf8(yardim::oku(kayit));
    static const QRegularExpression bicim(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} ERROR tek_kopya: dosya iletilemedi\r\n"
        "(.*\r\n)*std::runtime_error: disk dolu\r\n$"));
    QVERIFY2(bicim.match(metin).hasMatch(), qPrintable(metin));

    // The server goes on serving after the failure.
    QVERIFY(gonder(program, "{\"dosyalar\": [\"/b\"]}\n", this));
    QTRY_COMPARE(cagri, 2);
}

// ---------------------------------------------------------------- bringing forward

// What a second start of the program does to the first: the registered window, minimised
// while another window had the focus, comes back and is the active window.
void TekKopyaTest::ikinci_baslatma_pencereyi_one_getirir()
{
    QWidget* w = pencere();
    w->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QString program = yeni_program();
    QVERIFY(dinle(program));
    tek_kopya::pencere_bagla(w);

    {
        // Another window takes the focus and goes away, as another program would.
        QWidget baska;
        baska.resize(100, 100);
        baska.show();
        QVERIFY(QTest::qWaitForWindowExposed(&baska));
        baska.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &baska);
        w->showMinimized();
    }
    QTRY_VERIFY(QApplication::activeWindow() != w);
    QVERIFY(w->isMinimized());

    QVERIFY(tek_kopya::ilet(program));
    QTRY_VERIFY(!w->isMinimized());
    QVERIFY(w->isMaximized());
    QTRY_COMPARE(QApplication::activeWindow(), w);

    // Not minimised, only behind another program: activated all the same.
    {
        QWidget baska;
        baska.resize(100, 100);
        baska.show();
        QVERIFY(QTest::qWaitForWindowExposed(&baska));
        baska.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &baska);
    }
    QTRY_VERIFY(QApplication::activeWindow() == nullptr);
    QVERIFY(tek_kopya::ilet(program));
    QTRY_COMPARE(QApplication::activeWindow(), w);
}

void TekKopyaTest::pencere_baglanmadan_gorunenler_one_gelir()
{
    QWidget* a = pencere();
    QWidget* b = pencere();
    QWidget* gizli = pencere();
    for (QWidget* w : {a, b}) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->showMinimized();
    }
    const QString program = yeni_program();
    QVERIFY(dinle(program));
    QVERIFY(tek_kopya::ilet(program));
    QTRY_VERIFY(!a->isMinimized() && !b->isMinimized());
    QVERIFY(!gizli->isVisible());
    QTRY_VERIFY(QApplication::activeWindow() == a || QApplication::activeWindow() == b);
}

// A question box open over the minimised main window: the main window comes back first
// and the box ends in front.
void TekKopyaTest::modal_pencere_en_sona_kalir()
{
    QWidget* w = pencere();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QString program = yeni_program();
    QVERIFY(dinle(program));
    tek_kopya::pencere_bagla(w);

    auto* soru = new QDialog(w);
    soru->setWindowModality(Qt::ApplicationModal);
    soru->resize(200, 100);
    soru->show();
    QVERIFY(QTest::qWaitForWindowExposed(soru));
    QCOMPARE(QApplication::activeModalWidget(), soru);
    w->showMinimized();
    soru->showMinimized();

    QVERIFY(tek_kopya::ilet(program));
    QTRY_VERIFY(!w->isMinimized());
    QTRY_VERIFY(!soru->isMinimized());
    QTRY_COMPARE(QApplication::activeWindow(), soru);
    soru->hide();
}

void TekKopyaTest::gizli_pencere_gosterilir()
{
    QWidget* w = pencere();
    const QString program = yeni_program();
    QVERIFY(dinle(program, {}, w));
    QVERIFY(!w->isVisible());
    QVERIFY(tek_kopya::ilet(program));
    QTRY_VERIFY(w->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), w);
}

// The main window goes before the server does when the program ends.
void TekKopyaTest::silinmis_pencere_cokertmez()
{
    QWidget* w = pencere();
    QWidget* kalan = pencere();
    kalan->show();
    QVERIFY(QTest::qWaitForWindowExposed(kalan));
    kalan->showMinimized();
    const QString program = yeni_program();
    QVERIFY(dinle(program));
    tek_kopya::pencere_bagla(w);
    delete w;
    QVERIFY(tek_kopya::ilet(program));
    QTRY_VERIFY(!kalan->isMinimized());
}

// Runs first, before any case of this process has listened: a window registered
// then is forgotten, so a later hand-over leaves it alone.
void TekKopyaTest::dinlemeden_pencere_bagla_bir_sey_yapmaz()
{
    QWidget* yabanci = pencere();
    QWidget* w = pencere();
    tek_kopya::pencere_bagla(yabanci);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->showMinimized();

    const QString program = yeni_program();
    QVERIFY(dinle(program));
    QVERIFY(tek_kopya::ilet(program));
    QTRY_VERIFY(!w->isMinimized());
    QVERIFY(!yabanci->isVisible());
}

QTEST_MAIN(TekKopyaTest)
#include "tst_tek_kopya.moc"
