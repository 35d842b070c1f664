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

QChar ayrac(YolBicimi bicim)
{
    return bicim == YolBicimi::Windows ? u'\\' : u'/';
}

bool ayrac_mi(QChar c)
{
    return c == u'/' || c == u'\\';
}

enum class KokTuru {
    Yok,        // relative
    Surucu,     // "C:x": relative to the current folder of that drive
    SurucuKoku, // "C:\"
    Kokten,     // "\" or "/": the root of the current drive or share
    Paylasim,   // "\\server\share\"
    Aygit,      // "\\?\C:\", "\\?\UNC\server\share\", "\\.\name\"
};

// The root of a path, written with the style's separator, and how many characters of
// the path it takes.
struct Kok {
    KokTuru tur = KokTuru::Yok;
    QString metin;
    qsizetype uzunluk = 0;

    // ".." never climbs above a root that ends in a separator.
    bool durdurur() const { return tur != KokTuru::Yok && tur != KokTuru::Surucu; }
};

Kok kok_bul(QStringView yol, YolBicimi bicim)
{
    const auto ayrac_var = [&](qsizetype i) { return i < yol.size() && ayrac_mi(yol[i]); };
    if (bicim == YolBicimi::Posix)
        return ayrac_var(0) ? Kok{KokTuru::Kokten, QStringLiteral("/"), 1} : Kok{};

    // A share or a device path keeps its first segments whole: the server and the share,
    // the drive or volume after "\\?\", or "UNC" with its server and share.
    const auto parcalarla = [&](KokTuru tur, QString metin, qsizetype i, int adet) {
        for (int k = 0; k < adet && i < yol.size(); ++k) {
            qsizetype son = i;
            while (son < yol.size() && !ayrac_mi(yol[son]))
                ++son;
            if (k == 0 && tur == KokTuru::Aygit && ayrac_var(son)
                && yol.mid(i, son - i).compare(u"UNC", Qt::CaseInsensitive) == 0)
                adet = 3;
            metin += yol.mid(i, son - i);
            metin += u'\\';
            i = ayrac_var(son) ? son + 1 : son;
        }
        return Kok{tur, metin, i};
    };
    if (ayrac_var(0) && ayrac_var(1)) {
        if (yol.size() >= 3 && (yol[2] == u'?' || yol[2] == u'.') && ayrac_var(3))
            return parcalarla(KokTuru::Aygit, QStringLiteral("\\\\") + yol[2] + u'\\', 4, 1);
        return parcalarla(KokTuru::Paylasim, QStringLiteral("\\\\"), 2, 2);
    }
    if (yol.size() >= 2 && yol[1] == u':' && yol[0].isLetter() && yol[0].unicode() < 0x80) {
        if (ayrac_var(2))
            return Kok{KokTuru::SurucuKoku, yol.first(2).toString() + u'\\', 3};
        return Kok{KokTuru::Surucu, yol.first(2).toString(), 2};
    }
    if (ayrac_var(0))
        return Kok{KokTuru::Kokten, QStringLiteral("\\"), 1};
    return {};
}

// Lexical normalisation: the root stays whole, runs of separators collapse, "." drops
// out, ".." removes the segment before it (and stops at the root). Links are not looked at.
QString normallestir(const QString& yol, YolBicimi bicim)
{
    const Kok kok = kok_bul(yol, bicim);
    const QStringView govde = QStringView(yol).mid(kok.uzunluk);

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
                else if (!kok.durdurur())
                    parcalar.append(parca);
                continue;
            }
            parcalar.append(parca);
        }
    }
    QString sonuc = kok.metin;
    for (qsizetype i = 0; i < parcalar.size(); ++i) {
        if (i)
            sonuc += ayrac(bicim);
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

std::optional<QString> web_icindeki_yol(const QString& web, const QString& istek, YolBicimi bicim)
{
    const QChar AYRAC = ayrac(bicim);
    const QString kok = normallestir(web, bicim);
    const Kok web_koku = kok_bul(kok, bicim);
    const Kok istek_koku = kok_bul(istek, bicim);
    const QString kalan = istek.mid(istek_koku.uzunluk);
    QString aday;
    switch (istek_koku.tur) {
    case KokTuru::Yok:
        aday = kok + AYRAC + istek;
        break;
    case KokTuru::Surucu:
        // The current folder of web's own drive is taken to be web; of any other drive, its root.
        if (web_koku.tur == KokTuru::SurucuKoku
            && web_koku.metin.first(2).compare(istek_koku.metin, Qt::CaseInsensitive) == 0)
            aday = kok + AYRAC + kalan;
        else
            aday = istek_koku.metin + AYRAC + kalan;
        break;
    case KokTuru::Kokten: {
        // Only web's root goes in front: its drive, share or device.
        const bool onlu = web_koku.tur == KokTuru::SurucuKoku || web_koku.tur == KokTuru::Paylasim
            || web_koku.tur == KokTuru::Aygit;
        aday = (onlu ? web_koku.metin.chopped(1) : QString()) + istek;
        break;
    }
    case KokTuru::SurucuKoku:
    case KokTuru::Paylasim:
    case KokTuru::Aygit:
        aday = istek;
        break;
    }
    aday = normallestir(aday, bicim);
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
