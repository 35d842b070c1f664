#include "pencere/isleyici.h"

#include "baslat.h"
#include "pencere/ana_pencere.h"
#include "pencere/kayit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <stdexcept>

namespace pencere {

namespace {

#ifdef _WIN32
constexpr QChar AYRAC = u'\\';
#else
constexpr QChar AYRAC = u'/';
#endif

bool ayrac_mi(QChar c)
{
    return c == u'/' || c == u'\\';
}

// The drive prefix ("C:") of a Windows path; nothing elsewhere, where "C:" is a name.
QString surucu(const QString& yol)
{
#ifdef _WIN32
    if (yol.size() >= 2 && yol[1] == u':' && yol[0].isLetter() && yol[0].unicode() < 0x80)
        return yol.left(2);
#else
    Q_UNUSED(yol);
#endif
    return {};
}

// Lexical normalisation: runs of separators collapse, "." drops out, ".." removes the
// segment before it (and stops at the root). Links are not looked at.
QString normallestir(const QString& yol)
{
    const QString on = surucu(yol);
    const QStringView govde = QStringView(yol).mid(on.size());
    const bool kokten = !govde.isEmpty() && ayrac_mi(govde.front());

    QList<QStringView> parcalar;
    qsizetype bas = 0;
    for (qsizetype i = 0; i <= govde.size(); ++i) {
        if (i == govde.size() || ayrac_mi(govde[i])) {
            const QStringView parca = govde.mid(bas, i - bas);
            bas = i + 1;
            if (parca.isEmpty() || parca == u".")
                continue;
            if (parca == u"..") {
                if (!parcalar.isEmpty() && parcalar.back() != u"..")
                    parcalar.pop_back();
                else if (!kokten)
                    parcalar.append(parca);
                continue;
            }
            parcalar.append(parca);
        }
    }
    QString sonuc = on;
    if (kokten)
        sonuc += AYRAC;
    for (qsizetype i = 0; i < parcalar.size(); ++i) {
        if (i)
            sonuc += AYRAC;
        sonuc += parcalar[i];
    }
    return sonuc;
}

QByteArray dosyayi_oku(const QString& yol)
{
    QFile dosya(yol);
    if (!dosya.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + yol.toStdString() + ": " + dosya.errorString().toStdString());
    QByteArray bayt = dosya.readAll();
    if (dosya.error() != QFileDevice::NoError)
        throw std::runtime_error("cannot read " + yol.toStdString() + ": " + dosya.errorString().toStdString());
    return bayt;
}

void yanitla(QWebEngineUrlRequestJob* job, const QByteArray& tur, const QByteArray& icerik)
{
    auto* tampon = new QBuffer(job);
    tampon->setData(icerik);
    tampon->open(QIODevice::ReadOnly);
    job->reply(tur, tampon);
}

} // namespace

QString WEB()
{
    return QDir(baslat::KLASOR()).filePath(QStringLiteral("web"));
}

void sema_kaydet()
{
    QWebEngineUrlScheme sema(SEMA);
    sema.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::Flags bayraklar = QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme
        | QWebEngineUrlScheme::LocalAccessAllowed | QWebEngineUrlScheme::CorsEnabled;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    bayraklar |= QWebEngineUrlScheme::FetchApiAllowed;
#endif
    sema.setFlags(bayraklar);
    QWebEngineUrlScheme::registerScheme(sema);
}

QString istek_yolu(const QUrl& adres)
{
    QString yol = adres.path(QUrl::FullyDecoded);
    qsizetype i = 0;
    while (i < yol.size() && yol[i] == u'/')
        ++i;
    yol.remove(0, i);
    return yol.isEmpty() ? QStringLiteral("RevivozOdi.html") : yol;
}

std::optional<QString> web_icindeki_yol(const QString& web, const QString& istek)
{
    const QString kok = normallestir(web);
    QString aday;
    const QString istek_surucu = surucu(istek);
    if (!istek_surucu.isEmpty()) {
        const QString kalan = istek.mid(2);
        const bool kokten = !kalan.isEmpty() && ayrac_mi(kalan.front());
        if (!kokten && istek_surucu.compare(surucu(kok), Qt::CaseInsensitive) == 0)
            aday = kok + AYRAC + kalan;
        else
            aday = istek_surucu + AYRAC + kalan;
    } else if (!istek.isEmpty() && ayrac_mi(istek.front())) {
        aday = surucu(kok) + istek;
    } else {
        aday = kok + AYRAC + istek;
    }
    aday = normallestir(aday);
    const QString on_ek = kok.endsWith(AYRAC) ? kok : kok + AYRAC;
    if (!aday.startsWith(on_ek) || aday.size() == on_ek.size())
        return std::nullopt;
    return aday;
}

QByteArray mime_turu(const QString& yol)
{
    const QString uz = uzanti(yol);
    static const QHash<QString, QByteArray> MIME = {
        {QStringLiteral(".html"), "text/html"},
        {QStringLiteral(".js"), "text/javascript"},
        {QStringLiteral(".wasm"), "application/wasm"},
        {QStringLiteral(".json"), "application/json"},
        {QStringLiteral(".css"), "text/css"},
        {QStringLiteral(".png"), "image/png"},
        {QStringLiteral(".svg"), "image/svg+xml"},
        {QStringLiteral(".txt"), "text/plain"},
    };
    return MIME.value(uz, "application/octet-stream");
}

void Isleyici::requestStarted(QWebEngineUrlRequestJob* job)
{
    const bool yanitlandi = baslat::koru("Isleyici::requestStarted", [&] {
        const QString istek = istek_yolu(job->requestUrl());

        static const QString AKTAR = QStringLiteral("__aktar/");
        if (istek.startsWith(AKTAR)) {
            auto* pencere = qobject_cast<AnaPencere*>(parent());
            const std::optional<QString> yol = pencere ? pencere->aktarilan(istek.mid(AKTAR.size())) : std::nullopt;
            if (!yol || !QFileInfo(*yol).isFile()) {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return true;
            }
            yanitla(job, "application/octet-stream", dosyayi_oku(*yol));
            return true;
        }

        const std::optional<QString> yol = web_icindeki_yol(WEB(), istek);
        if (!yol || !QFileInfo(*yol).isFile()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return true;
        }
        yanitla(job, mime_turu(*yol), dosyayi_oku(*yol));
        return true;
    });
    // A file that exists but cannot be read has gone to the error hook; the page must
    // not wait for an answer that never comes.
    if (!yanitlandi)
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
}

} // namespace pencere
