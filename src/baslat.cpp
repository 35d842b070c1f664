#include "baslat.h"

#include "arayuz/dil.h"
#include "destek.h"
#include "pencere/ana_pencere.h"
#include "pencere/isleyici.h"
#include "platform/platform.h"
#include "surum.h"
#include "tek_kopya.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <mutex>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define REVIVOZODI_CXXABI 1
#endif

namespace baslat {

namespace {

QString& klasor_degeri()
{
    static QString klasor;
    return klasor;
}

struct Gunluk {
    std::mutex kilit;
    std::unique_ptr<QFile> dosya;
};

Gunluk& gunluk()
{
    static Gunluk g;
    return g;
}

const char* seviye_adi(Seviye s)
{
    switch (s) {
    case Seviye::DEBUG: return "DEBUG";
    case Seviye::INFO: return "INFO";
    case Seviye::WARNING: return "WARNING";
    case Seviye::ERROR: return "ERROR";
    case Seviye::CRITICAL: return "CRITICAL";
    }
    return "ERROR";
}

QString tur_adi(const std::type_info& tur)
{
#ifdef REVIVOZODI_CXXABI
    int durum = 0;
    std::unique_ptr<char, void (*)(void*)> ad(abi::__cxa_demangle(tur.name(), nullptr, nullptr, &durum), std::free);
    if (durum == 0 && ad)
        return QString::fromUtf8(ad.get());
#endif
    return QString::fromUtf8(tur.name());
}

} // namespace

QString KLASOR()
{
    return klasor_degeri();
}

void klasor_ayarla(const QString& klasor)
{
    klasor_degeri() = klasor;
}

bool gunluk_ac(const QString& yol)
{
    auto dosya = std::make_unique<QFile>(yol);
    if (!dosya->open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    std::lock_guard kilit(gunluk().kilit);
    gunluk().dosya = std::move(dosya);
    return true;
}

void gunluk_kapat()
{
    std::lock_guard kilit(gunluk().kilit);
    gunluk().dosya.reset();
}

void gunluk_yaz(Seviye seviye, const QString& mesaj, const QString& hata)
{
    if (seviye < Seviye::WARNING)
        return;
    QString kayit = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz"));
    kayit += u' ';
    kayit += QLatin1String(seviye_adi(seviye));
    kayit += u' ';
    kayit += mesaj;
    if (!hata.isEmpty()) {
        kayit += u'\n';
        kayit += hata.endsWith(u'\n') ? hata.chopped(1) : hata;
    }
    kayit += u'\n';
    // Every line break in the file is CR LF, whatever the message brought along.
    kayit.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    kayit.replace(u'\r', u'\n');
    kayit.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    const QByteArray bayt = kayit.toUtf8();

    std::lock_guard kilit(gunluk().kilit);
    if (!gunluk().dosya)
        return;
    gunluk().dosya->write(bayt);
    gunluk().dosya->flush();
}

QString hata_metni(std::exception_ptr hata, QStringView nerede)
{
    QString tur;
    QString mesaj;
    try {
        if (hata)
            std::rethrow_exception(hata);
        tur = QStringLiteral("Hata");
    } catch (const std::exception& e) {
        tur = tur_adi(typeid(e));
        mesaj = QString::fromUtf8(e.what());
    } catch (...) {
#ifdef REVIVOZODI_CXXABI
        const std::type_info* t = abi::__cxa_current_exception_type();
        tur = t ? tur_adi(*t) : QStringLiteral("bilinmeyen");
#else
        tur = QStringLiteral("bilinmeyen");
#endif
    }
    QString metin;
    if (!nerede.isEmpty())
        metin += QStringLiteral("Konum: ") + nerede.toString() + u'\n';
    // The last line must stay the kind and message: reports and dialogs read it, and
    // the log and the report treat a lone CR as a line break too.
    mesaj.replace(QLatin1String("\r\n"), QLatin1String(" "));
    mesaj.replace(u'\r', u' ');
    mesaj.replace(u'\n', u' ');
    metin += mesaj.isEmpty() ? tur : tur + QStringLiteral(": ") + mesaj;
    metin += u'\n';
    return metin;
}

void _hata_kancasi(std::exception_ptr hata, QStringView nerede)
{
    const QString metin = hata_metni(hata, nerede);
    gunluk_yaz(Seviye::ERROR, metin);
    if (platform::hata_akisi_var()) {
        const QByteArray bayt = metin.toUtf8();
        std::fwrite(bayt.constData(), 1, static_cast<size_t>(bayt.size()), stderr);
        std::fflush(stderr);
    }
    try {
        // Before the application object exists no dialog can be built: the record and
        // the error stream are all there is.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            destek::hata_penceresi(QApplication::activeWindow(), metin);
    } catch (...) {
    }
}

bool surec_hazirla()
{
    klasor_ayarla(QFileInfo(QString::fromStdString(platform::program_dosyasi())).absolutePath());
    return gunluk_ac(destek::HATA_KAYDI());
}

int main(int argc, char** argv)
{
    std::set_terminate([] {
        try {
            _hata_kancasi(std::current_exception(), u"terminate");
        } catch (...) {
        }
        std::abort();
    });

    std::unique_ptr<QApplication> uygulama;
    std::unique_ptr<pencere::AnaPencere> w;
    try {
        pencere::sema_kaydet();
        uygulama = std::make_unique<QApplication>(argc, argv);
        QCoreApplication::setApplicationName(QString::fromLatin1(surum::AD));
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
        arayuz::dil::uygula(arayuz::dil::secili_dil());

        {
            // Check and listen as one step among this user's starts, or two starts at the
            // same moment both become the first instance.
            const tek_kopya::Kilit kilit(QString::fromLatin1(surum::AD));
            if (tek_kopya::ilet(QString::fromLatin1(surum::AD)))
                return 0;
            // Without the lock, the name may already be another start's that is the first
            // instance by now; it must not lose it to this one.
            tek_kopya::dinle(QString::fromLatin1(surum::AD), {}, nullptr, kilit.alindi());
        }

        const QString ikon = QDir(KLASOR()).filePath(QStringLiteral("ikon.ico"));
        if (QFileInfo(ikon).isFile())
            QApplication::setWindowIcon(QIcon(ikon));

        w = std::make_unique<pencere::AnaPencere>();
        tek_kopya::pencere_bagla(w.get());
        w->showMaximized();
        return QApplication::exec();
    } catch (...) {
        _hata_kancasi(std::current_exception(), u"baslat::main");
        return 1;
    }
}

} // namespace baslat
