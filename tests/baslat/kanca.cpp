// A failure thrown inside a handler that the event loop calls reaches the error hook: it
// is logged, written to the error stream, shown in the error dialog, and the program
// keeps running.
#include "pencere_yardim.h"

#include "destek.h"

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace {

// Points the process's error stream at a file for as long as it lives.
class HataAkisi {
public:
    explicit HataAkisi(const QString& yol)
    {
        std::fflush(stderr);
        eski = ::dup(STDERR_FILENO);
        FILE* f = std::fopen(yol.toLocal8Bit().constData(), "w");
        if (f) {
            ::dup2(::fileno(f), STDERR_FILENO);
            std::fclose(f);
        }
    }
    ~HataAkisi()
    {
        std::fflush(stderr);
        ::dup2(eski, STDERR_FILENO);
        ::close(eski);
    }

private:
    int eski = -1;
};

QString oku(const QString& yol, qint64 nereden = 0)
{
    return QString::fromUtf8(yardim::oku(yol, nereden));
}

} // namespace

class BaslatKanca : public QObject {
    Q_OBJECT

    QString kayit;

private slots:
    void initTestCase()
    {
        kayit = destek::HATA_KAYDI();
        QVERIFY2(kayit.startsWith(QDir::homePath()), "the log lies in the test's own home");
        QVERIFY(baslat::gunluk_ac(kayit));
    }

    void isleyicideki_hata()
    {
        const qint64 once = QFileInfo(kayit).size();
        const QString akis = QDir::temp().filePath(QStringLiteral("stderr.txt"));
        yardim::Yanitlayici kapatici(yardim::Yanitlayici::reddet());
        bool sonraki_calisti = false;
        {
            HataAkisi yonlendir(akis);
            QObject baglam;
            QTimer::singleShot(0, &baglam, [] {
                baslat::koru("Deneme::zamanlayici", [] { throw std::runtime_error("dönüş yok"); });
            });
            QTimer::singleShot(10, &baglam, [&] { sonraki_calisti = true; });
            QTRY_VERIFY(sonraki_calisti);
            QTRY_COMPARE(kapatici.gorulen.size(), 1);
        }
        const QString metin = QString::fromUtf8("Konum: Deneme::zamanlayici\nstd::runtime_error: dönüş yok\n");

        // The record: level ERROR, the failure text, and the empty line after it.
        const QString yeni = oku(kayit, once);
        QVERIFY2(yeni.endsWith(QString(metin).replace(u'\n', QStringLiteral("\r\n")) + QStringLiteral("\r\n")),
                 qPrintable(yeni));
        QVERIFY2(yeni.contains(QStringLiteral(" ERROR Konum: Deneme::zamanlayici\r\n")), qPrintable(yeni));

        // The error stream gets the failure text unchanged.
        QVERIFY2(oku(akis).contains(metin), qPrintable(oku(akis)));

        // The dialog shows the kind and message.
        QVERIFY2(kapatici.gorulen.first().yazilar.contains(QString::fromUtf8("std::runtime_error: dönüş yok")),
                 qPrintable(kapatici.gorulen.first().yazilar));

        // The event loop goes on.
        bool yine = false;
        QTimer::singleShot(0, this, [&] { yine = true; });
        QTRY_VERIFY(yine);
    }

    // A second failure while the first error dialog is still open gets its own record
    // and its own dialog, over the first one.
    void acik_diyalogun_ustune()
    {
        const qint64 once = QFileInfo(kayit).size();
        QList<QDialog*> gorulen;
        int ikinci_acikken_birinci_gorunur = -1;
        QTimer bekci;
        bekci.setInterval(20);
        connect(&bekci, &QTimer::timeout, this, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            if (gorulen.isEmpty()) {
                gorulen << d;
                QTimer::singleShot(0, this, [] { baslat::koru("Deneme::ikinci", [] { throw std::logic_error("ikinci"); }); });
            } else if (d != gorulen.first()) {
                gorulen << d;
                ikinci_acikken_birinci_gorunur = gorulen.first()->isVisible() ? 1 : 0;
                d->reject();
            } else if (gorulen.size() == 2) {
                d->reject();
                bekci.stop();
            }
        });
        bekci.start();
        QTimer::singleShot(0, this, [] { baslat::koru("Deneme::birinci", [] { throw std::runtime_error("birinci"); }); });
        QTRY_VERIFY(!bekci.isActive());
        QCOMPARE(gorulen.size(), 2);
        QCOMPARE(ikinci_acikken_birinci_gorunur, 1);

        const QString yeni = oku(kayit, once);
        QCOMPARE(yeni.count(QStringLiteral(" ERROR ")), 2);
        QVERIFY(yeni.indexOf(QStringLiteral("std::runtime_error: birinci")) < yeni.indexOf(QStringLiteral("std::logic_error: ikinci")));
    }
};

REVIVOZODI_MOTOR_TESTI(BaslatKanca)
#include "kanca.moc"
