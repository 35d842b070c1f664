#include "tek_kopya.h"

#include "baslat.h"
#include "ortak/json_ascii.h"
#include "platform/platform.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>

namespace tek_kopya {

namespace {

constexpr int YAZMA_MS = 1000;
// A free name is told at once; this only bounds a listener too busy to take a connection.
constexpr int YOKLAMA_MS = 600;
// Between two tries for the start lock.
constexpr int KILIT_ARALIK_MS = 50;

struct Durum {
    QPointer<QWidget> pencere;
};

struct Dinleyici {
    QPointer<QLocalServer> sunucu;
    std::shared_ptr<Durum> durum;
};

std::optional<Dinleyici>& _dinleyici()
{
    static std::optional<Dinleyici> d;
    return d;
}

QString kullanici_adi()
{
    for (const char* ad : {"USERNAME", "USER"}) {
        const QString deger = qEnvironmentVariable(ad);
        if (!deger.isEmpty())
            return deger;
    }
    return QStringLiteral("kullanici");
}

bool ad_karakteri(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return c == U'_' || c == U'-';
    }
}

// The callback sees the value only when it carries something, whatever its JSON type.
bool dolu(const QJsonValue& deger)
{
    switch (deger.type()) {
    case QJsonValue::Array: return !deger.toArray().isEmpty();
    case QJsonValue::Object: return !deger.toObject().isEmpty();
    case QJsonValue::String: return !deger.toString().isEmpty();
    case QJsonValue::Double: return deger.toDouble() != 0.0;
    case QJsonValue::Bool: return deger.toBool();
    case QJsonValue::Null:
    case QJsonValue::Undefined: return false;
    }
    return false;
}

void _bitti(QLocalSocket* soket, QByteArray& tampon, const Durum& durum, const GeriCagir& geri_cagir)
{
    // Released whatever happens below, so a failure never leaves the connection behind.
    struct Birak {
        QLocalSocket* s;
        ~Birak() { s->deleteLater(); }
    } birak{soket};

    tampon += soket->readAll();
    const QJsonValue dosyalar = detail::coz(tampon);
    tampon.clear();
    one_getir(durum.pencere);
    if (geri_cagir && dolu(dosyalar)) {
        try {
            geri_cagir(dosyalar);
        } catch (...) {
            baslat::gunluk_yaz(baslat::Seviye::ERROR, QStringLiteral("tek_kopya: dosya iletilemedi"),
                               baslat::hata_metni(std::current_exception()));
        }
    }
}

void _baglanti(QLocalServer* sunucu, const std::shared_ptr<Durum>& durum, const GeriCagir& geri_cagir)
{
    QLocalSocket* soket = sunucu->nextPendingConnection();
    if (!soket)
        return;
    // Each connection has a buffer of its own, so overlapping hand-overs never mix.
    auto tampon = std::make_shared<QByteArray>();
    QObject::connect(soket, &QLocalSocket::readyRead, soket, [soket, tampon] {
        baslat::koru("tek_kopya::_oku", [&] { *tampon += soket->readAll(); });
    });
    QObject::connect(soket, &QLocalSocket::disconnected, soket, [soket, tampon, durum, geri_cagir] {
        baslat::koru("tek_kopya::_bitti", [&] { _bitti(soket, *tampon, *durum, geri_cagir); });
    });
}

// Whether a listener holds the name, of any user: one that answers, or one too busy to
// take the connection yet. A name that refuses connections, or is not there, has none:
// on Unix a user-only server's socket is put under its name only once it listens, so a
// socket file that refuses is a leftover of an instance that is gone. A first instance
// of this user takes the look for a hand-over and comes forward, as it does for any
// later start.
bool dinleyen_var(const QString& ad)
{
    QLocalSocket soket;
    soket.connectToServer(ad);
    soket.waitForConnected(YOKLAMA_MS);
    const bool yok = soket.state() == QLocalSocket::UnconnectedState
        && (soket.error() == QLocalSocket::ServerNotFoundError || soket.error() == QLocalSocket::ConnectionRefusedError);
    soket.abort();
    return !yok;
}

} // namespace

QString _ad(const QString& program)
{
    const QString metin = program + u'_' + kullanici_adi();
    QList<char32_t> kalan;
    for (const char32_t c : metin.toUcs4())
        if (ad_karakteri(c))
            kalan += c;
    return QStringLiteral("Velmora_") + QString::fromUcs4(kalan.constData(), kalan.size())
        + QStringLiteral("_tek_kopya");
}

bool ilet(const QString& program, const QStringList& dosyalar, int bekle_ms)
{
    QLocalSocket soket;
    soket.connectToServer(_ad(program));
    if (!soket.waitForConnected(bekle_ms))
        return false;
    // The temporary folder (and on Windows the pipe namespace) is shared by every user:
    // another user's program may sit on this name, and must not learn even the paths.
    if (!platform::ayni_kullanici(soket.socketDescriptor())) {
        soket.abort();
        return false;
    }
    platform::on_plana_izin_ver();

    soket.write(detail::ileti(dosyalar));
    soket.flush();
    // One wait returns after the first chunk; a long list needs several within the bound.
    const QDeadlineTimer son(YAZMA_MS);
    while (soket.bytesToWrite() > 0 && !son.hasExpired()) {
        if (!soket.waitForBytesWritten(static_cast<int>(son.remainingTime())))
            break;
    }
    soket.disconnectFromServer();
    // The bytes may not all have gone out; the running instance is there all the same,
    // and it brings its window forward for any connection.
    return true;
}

QLocalServer* dinle(const QString& program, GeriCagir geri_cagir, QWidget* pencere, bool adi_devral)
{
    const QString ad = _ad(program);
    // Listening would not refuse a name that is taken: on Unix a user-only server is
    // renamed into place over it, on Windows it joins the pipe's servers. Either way a
    // live first instance would no longer get every hand-over. Start-up comes here
    // holding the start lock right after `ilet` found nobody of this user answering, so
    // the name is not a first instance that just began to listen; without the lock, it
    // is looked at once more.
    if (!adi_devral && dinleyen_var(ad))
        return nullptr;
    // A crashed instance can leave its name behind; it goes before this one listens.
    QLocalServer::removeServer(ad);

    auto sunucu = std::make_unique<QLocalServer>(QCoreApplication::instance());
    sunucu->setSocketOptions(QLocalServer::UserAccessOption);
    if (!sunucu->listen(ad))
        return nullptr;

    auto durum = std::make_shared<Durum>();
    durum->pencere = pencere;
    QLocalServer* s = sunucu.release();
    QObject::connect(s, &QLocalServer::newConnection, s, [s, durum, geri_cagir] {
        baslat::koru("tek_kopya::_baglanti", [&] { _baglanti(s, durum, geri_cagir); });
    });
    _dinleyici() = Dinleyici{s, durum};
    return s;
}

void one_getir(QWidget* pencere)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;

    QList<QWidget*> adaylar;
    if (pencere)
        adaylar += pencere;
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != modal && !adaylar.contains(w))
            adaylar += w;
    // The dialog must end in the foreground, even when it is the window that was named.
    if (modal) {
        adaylar.removeAll(modal);
        adaylar += modal;
    }

    if (pencere && !pencere->isVisible())
        pencere->show();

    for (QWidget* w : std::as_const(adaylar)) {
        if (w->windowState() & Qt::WindowMinimized)
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        w->raise();
        w->activateWindow();
    }
    if (!adaylar.isEmpty())
        platform::on_plana_getir(static_cast<std::uintptr_t>(adaylar.last()->winId()));
}

void pencere_bagla(QWidget* pencere)
{
    if (_dinleyici())
        _dinleyici()->durum->pencere = pencere;
}

Kilit::Kilit(const QString& program, int bekle_ms)
{
    const QString klasor = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (klasor.isEmpty() || !QDir().mkpath(klasor))
        return;
    auto kilit = std::make_unique<QLockFile>(QDir(klasor).filePath(_ad(program) + QStringLiteral(".kilit")));
    // QLockFile's own wait doubles its pauses up to seconds, so a holder done just after
    // a pause began would keep this start idle for the rest of it: short tries instead.
    // Each try takes over the lock of a holder whose process is gone, so it is only a
    // living holder that is waited for. (A lock file naming no process, cut short by a
    // crash, goes stale by its age, after QLockFile's thirty seconds.)
    const QDeadlineTimer son(bekle_ms);
    for (;;) {
        if (kilit->tryLock(0)) {
            kilit_ = std::move(kilit);
            return;
        }
        if (kilit->error() != QLockFile::LockFailedError || son.hasExpired())
            return;
        // A wait without end has no time left to tell (-1), only the pause between tries.
        const qint64 kalan = son.isForever() ? KILIT_ARALIK_MS : son.remainingTime();
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(KILIT_ARALIK_MS, kalan)));
    }
}

Kilit::~Kilit() = default;

namespace detail {

QByteArray ileti(const QStringList& dosyalar)
{
    QList<QByteArray> yollar;
    for (const QString& d : dosyalar) {
        if (d.isEmpty())
            continue;
        const QString mutlak = QDir::cleanPath(QDir::current().absoluteFilePath(d));
        yollar += ortak::json_dize(QDir::toNativeSeparators(mutlak));
    }
    return ortak::json_nesne({{QStringLiteral("dosyalar"), ortak::json_dizi(yollar)}}) + '\n';
}

QJsonValue coz(const QByteArray& bayt)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString metin = utf8.decode(bayt);
    if (utf8.hasError())
        return QJsonArray();
    const QByteArray json = metin.isEmpty() ? QByteArrayLiteral("{}") : metin.toUtf8();
    // Qt's reader lets raw control characters, unknown escapes and numbers like ".5"
    // through, so the strict reader decides what counts as JSON; Qt's reader then
    // builds the value, refusing what follows a NUL and runaway nesting.
    if (!nlohmann::json::accept(json.cbegin(), json.cend()))
        return QJsonArray();
    QJsonParseError hata{};
    const QJsonDocument belge = QJsonDocument::fromJson(json, &hata);
    if (hata.error != QJsonParseError::NoError || !belge.isObject())
        return QJsonArray();
    const QJsonValue deger = belge.object().value(QLatin1String("dosyalar"));
    return deger.isUndefined() ? QJsonValue(QJsonArray()) : deger;
}

} // namespace detail

} // namespace tek_kopya
