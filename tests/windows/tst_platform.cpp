// The platform layer's behaviour where the tests run: the durable replace that saves
// rely on, the program's own path and the error-stream probe.
#include "platform/platform.h"
#include "yardim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands at the target path before the call: nothing, a writable file, a file with its write
// permission removed, or a folder with one file in it.
enum class Hedef { Yok, Dosya, SaltOkunur, DoluKlasor };

// Gives the inode number behind a path, or 0 when stat fails. A rename within one file system
// keeps the inode while a copy gets a new one, so equal numbers before and after prove a move.
ino_t dugum(const QString& yol)
{
    struct stat d {};
    return ::stat(QFile::encodeName(yol).constData(), &d) == 0 ? d.st_ino : 0;
}

} // namespace

// QTest stores table cells by meta-type, so addColumn and QFETCH need the enum declared. The macro
// specialises a Qt template and therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Hedef)

class Platform : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds this table by its _data suffix and runs yerine_koy once per row. The values
    // streamed into a row must follow the order and types of the columns.
    void yerine_koy_data()
    {
        QTest::addColumn<Hedef>("hedef");
        QTest::addColumn<bool>("gecici_var");
        QTest::addColumn<bool>("goreli");
        QTest::addColumn<bool>("hata_iste");
        QTest::addColumn<bool>("beklenen");

        QTest::newRow("replaces an existing file") << Hedef::Dosya << true << false << true << true;
        QTest::newRow("creates a missing target") << Hedef::Yok << true << false << true << true;
        QTest::newRow("paths relative to the current folder") << Hedef::Dosya << true << true << true << true;
        QTest::newRow("read-only target is refused") << Hedef::SaltOkunur << true << false << true << false;
        // With hata_iste false the call gets a null error pointer, so a refusal must also work
        // when there is nowhere to put the text.
        QTest::newRow("read-only target, no error text asked") << Hedef::SaltOkunur << true << false << false << false;
        QTest::newRow("non-empty folder as target") << Hedef::DoluKlasor << true << false << true << false;
        QTest::newRow("temporary file missing") << Hedef::Dosya << false << false << true << false;
        QTest::newRow("temporary file and target missing") << Hedef::Yok << false << false << false << false;
    }

    // Each row builds its own temporary folder, makes the call once, then checks the result
    // together with what is left on disk at both paths.
    void yerine_koy()
    {
        QFETCH(Hedef, hedef);
        QFETCH(bool, gecici_var);
        QFETCH(bool, goreli);
        QFETCH(bool, hata_iste);
        QFETCH(bool, beklenen);

        QTemporaryDir klasor;
        QVERIFY(klasor.isValid());
        const QString hedef_yolu = klasor.filePath(QStringLiteral("proje.json"));
        const QString gecici_yolu = klasor.filePath(QStringLiteral("proje.json.kayit.tmp"));
        const QByteArray eski = "{\"eski\": true}";
        // Over 64 KiB against the 14 bytes of the old content, so a cut-off or mixed result cannot
        // compare equal to either.
        const QByteArray yeni = "{\"yeni\": true, \"uzun\": \"" + QByteArray(64 * 1024, 'x') + "\"}";

        switch (hedef) {
        case Hedef::Yok:
            break;
        case Hedef::Dosya:
            QVERIFY(yardim::dosya_yaz(hedef_yolu, eski));
            break;
        case Hedef::SaltOkunur:
            QVERIFY(yardim::dosya_yaz(hedef_yolu, eski));
            // On POSIX a rename needs write access to the folder, not to the file it replaces, so
            // these rows expect a refusal that a bare rename would not give.
            QVERIFY(QFile::setPermissions(hedef_yolu, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            break;
        case Hedef::DoluKlasor:
            QVERIFY(QDir(klasor.path()).mkdir(QStringLiteral("proje.json")));
            QVERIFY(yardim::dosya_yaz(hedef_yolu + QStringLiteral("/icindeki"), eski));
            break;
        }
        if (gecici_var)
            QVERIFY(yardim::dosya_yaz(gecici_yolu, yeni));
        // Must be read before the call, because a successful replace leaves nothing at the
        // temporary path.
        const ino_t gecici_dugumu = gecici_var ? dugum(gecici_yolu) : 0;

        const QString onceki_klasor = QDir::currentPath();
        if (goreli)
            QVERIFY(QDir::setCurrent(klasor.path()));
        const std::string g = goreli ? "proje.json.kayit.tmp" : gecici_yolu.toStdString();
        const std::string h = goreli ? "proje.json" : hedef_yolu.toStdString();
        std::string hata;
        const bool sonuc = platform::yerine_koy(g, h, hata_iste ? &hata : nullptr);
        // The current folder belongs to the whole process. It is put back before the checks
        // because a failing QCOMPARE or QVERIFY returns at once and would leave later tests in a
        // deleted folder.
        QDir::setCurrent(onceki_klasor);

        QCOMPARE(sonuc, beklenen);
        if (beklenen) {
            QCOMPARE(yardim::oku(hedef_yolu), yeni);
            QVERIFY(!QFileInfo::exists(gecici_yolu));
            // Moved, not copied: the very file that was written and flushed is the target
            // now, so no reader ever sees a half-written project.
            QCOMPARE(dugum(hedef_yolu), gecici_dugumu);
            QVERIFY(hata.empty());
            return;
        }

        if (hata_iste)
            QVERIFY(!hata.empty());
        else
            QVERIFY(hata.empty());
        // Nothing was lost: the target is as it was and the new content is still there.
        switch (hedef) {
        case Hedef::Yok:
            QVERIFY(!QFileInfo::exists(hedef_yolu));
            break;
        case Hedef::Dosya:
        case Hedef::SaltOkunur:
            QCOMPARE(yardim::oku(hedef_yolu), eski);
            break;
        case Hedef::DoluKlasor:
            QVERIFY(QFileInfo(hedef_yolu).isDir());
            QCOMPARE(yardim::oku(hedef_yolu + QStringLiteral("/icindeki")), eski);
            break;
        }
        // A failed replace must leave the temporary file in place, since it holds the only copy of
        // the new content.
        if (gecici_var)
            QCOMPARE(yardim::oku(gecici_yolu), yeni);
        else
            QVERIFY(!QFileInfo::exists(gecici_yolu));
    }

    void program_dosyasi()
    {
        const QString yol = QString::fromStdString(platform::program_dosyasi());
        // Checked first because QFileInfo resolves a relative path against the current folder, so
        // the canonical comparison below could pass without an absolute path.
        QVERIFY(QFileInfo(yol).isAbsolute());
        // calistir.sh starts the test by its full path; the layer must find that same file.
        QCOMPARE(QFileInfo(yol).canonicalFilePath(),
                 QFileInfo(QCoreApplication::arguments().constFirst()).canonicalFilePath());
    }

    // Probes the error stream in three states: as inherited, closed, and pointed at /dev/null. The
    // results are only collected until fd 2 is restored.
    void hata_akisi()
    {
        // Restore fd 2 before any check, so a failure can still be reported.
        const int yedek = ::dup(STDERR_FILENO);
        QVERIFY(yedek >= 0);
        const bool acikken = platform::hata_akisi_var();

        ::close(STDERR_FILENO);
        const bool kapaliyken = platform::hata_akisi_var();

        // open() takes the lowest free descriptor, so with 0 and 1 in use it returns 2, and the
        // dup2 below then changes nothing and still returns 2.
        const int bos = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const bool yonlendirilmis = bos >= 0 && ::dup2(bos, STDERR_FILENO) == STDERR_FILENO
                                    && platform::hata_akisi_var();
        if (bos > STDERR_FILENO) // open() may have taken the freed fd 2 itself
            ::close(bos);

        // dup2 closes whatever fd 2 holds by now and puts the saved stream back in one step.
        QVERIFY(::dup2(yedek, STDERR_FILENO) == STDERR_FILENO);
        ::close(yedek);

        QVERIFY(acikken);
        QVERIFY(!kapaliyken);
        QVERIFY(yonlendirilmis);
    }
};

// Creates a QCoreApplication without needing a display; program_dosyasi reads its arguments.
QTEST_GUILESS_MAIN(Platform)
#include "tst_platform.moc"
