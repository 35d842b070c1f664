// The report folder: hiding the home folder, the report text byte for byte, the log
// tail, the summary, the screenshot and the folder of each report.
#include "baslat.h"
#include "destek.h"
#include "surum.h"
#include "yardim.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A fixed time makes the folder name predictable: 7 March 2025, 14:05:09 gives
// "rapor_20250307_140509".
const QDateTime ZAMAN(QDate(2025, 3, 7), QTime(14, 5, 9));

// The failure section of a report: what lies between its two headings.
QString hata_bolumu(const QByteArray& rapor)
{
    // Both headings have to be present in the report for the positions to make sense.
    const QString s = QString::fromUtf8(rapor);
    const QString bas = QStringLiteral("== Hata ==\r\n");
    const qsizetype i = s.indexOf(bas) + bas.size();
    // The search text includes the section's closing line break and the blank line after it, so
    // neither ends up in the result. For an empty section both positions are equal and the result
    // is empty.
    const qsizetype j = s.indexOf(QStringLiteral("\r\n\r\n== Son kay\u0131tlar =="));
    return s.mid(i, j - i);
}

} // namespace

// These tests share two things outside the class: the HOME variable and the log file at
// HATA_KAYDI(). cleanup() puts both back after each row, and reports go to temporary folders
// except where the default folder is the subject.
class DestekRapor : public QObject {
    Q_OBJECT

    QString ev;

    void ev_ayarla(const QByteArray& deger) { qputenv("HOME", deger); }

private slots:
    void initTestCase()
    {
        // The fixed paths are taken from the home folder of the run, before any test
        // changes HOME.
        ev = QDir::homePath();
        QVERIFY(destek::KLASOR().startsWith(QDir::toNativeSeparators(ev)));
        QVERIFY(destek::HATA_KAYDI().startsWith(QDir::toNativeSeparators(ev)));
        // Shorter home folders are not hidden, and the expected texts below count on "~".
        QVERIFY(ev.size() > 3);
    }

    void cleanup()
    {
        // Environment values are bytes, so the path is converted back to the encoding used for
        // file names.
        ev_ayarla(QFile::encodeName(ev));
        // The log has to be closed before it is deleted, because Windows refuses to remove an open
        // file. kayit_yok() depends on the file being gone.
        baslat::gunluk_kapat();
        QFile::remove(destek::HATA_KAYDI());
    }

    void gizle_data()
    {
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QString>("beklenen");

        QTest::newRow("every occurrence") << QByteArrayLiteral("/home/ali") << u"a /home/ali/x.json b /home/ali"_s
                                          << u"a ~/x.json b ~"_s;
        // HOME is given with back-slashes only, yet the same path written with forward slashes has
        // to be recognised as well. Each match keeps the separators that follow it.
        QTest::newRow("back-slash path and its forward-slash form")
            << QByteArrayLiteral("C:\\Users\\ali") << u"C:\\Users\\ali\\p.nc ve C:/Users/ali/q.nc"_s
            << u"~\\p.nc ve ~/q.nc"_s;
        // The replacement works on plain text and does not look for the end of a path component.
        // "/home/ali" is cut from "/home/alice/p" and "~ce/p" remains.
        QTest::newRow("a longer name that begins with home") << QByteArrayLiteral("/home/ali")
                                                             << u"/home/alice/p"_s << u"~ce/p"_s;
        QTest::newRow("other letter case stays") << QByteArrayLiteral("C:\\Users\\Ali")
                                                 << u"c:\\users\\ali\\p C:\\USERS\\ALI"_s
                                                 << u"c:\\users\\ali\\p C:\\USERS\\ALI"_s;
        // This row and the next two fix the limit between three and four characters. Without it, a
        // home of "C:\" would turn "C:\dosya" into "~dosya".
        QTest::newRow("three characters: nothing hidden") << QByteArrayLiteral("C:\\") << u"C:\\dosya C:/x"_s
                                                          << u"C:\\dosya C:/x"_s;
        QTest::newRow("two characters: nothing hidden") << QByteArrayLiteral("/h") << u"/h/a"_s << u"/h/a"_s;
        QTest::newRow("four characters: hidden") << QByteArrayLiteral("/hom") << u"/hom/a"_s << u"~/a"_s;
        // The two bytes C3 BC are "ü" in UTF-8. The variable has to be decoded before it is
        // compared with the text.
        QTest::newRow("non-ASCII home") << QByteArrayLiteral("/home/\xc3\xbcmit") << u"/home/ümit/ş"_s
                                        << u"~/ş"_s;
    }

    void gizle()
    {
        QFETCH(QByteArray, home);
        QFETCH(QString, metin);
        QFETCH(QString, beklenen);
        ev_ayarla(home);
        QCOMPARE(destek::_gizle(metin), beklenen);
    }

    void rapor_dosyasi_birebir()
    {
        QByteArray gunluk = yardim::oku(QStringLiteral(TEST_KAYNAK_KLASORU "/veri/hata.log"));
        // An empty template would make the comparison below meaningless, so the test stops here.
        QVERIFY(!gunluk.isEmpty());
        // The template has a marker in place of the home folder, so the same file serves on any
        // machine.
        gunluk.replace("@EV@", QFile::encodeName(ev));
        QVERIFY(yardim::dosya_yaz(destek::HATA_KAYDI(), gunluk));
        // The logger holds the file open for appending while the report reads it.
        QVERIFY(baslat::gunluk_ac(destek::HATA_KAYDI()));

        // The text mixes CR LF with single line feeds and has blank lines at both ends, so the
        // report has to unify the line ends and trim the text.
        const QString metin = u"  \nKonum: Deneme::yukle\r\n  File \""_s + ev
            + u"/projeler/parça.json\", line 12\nstd::runtime_error: dosya okunamadı: "_s + ev
            + u"/projeler/parça.json\n\n  "_s;
        const QTemporaryDir kok;
        const destek::Rapor r = destek::rapor_olustur(metin, nullptr, kok.path(), ZAMAN);

        QByteArray beklenen = yardim::oku(QStringLiteral(TEST_KAYNAK_KLASORU "/veri/hata_raporu.txt"));
        QVERIFY(!beklenen.isEmpty());
        // These four values depend on the build or the machine and are filled in, while the rest
        // of the expected report is fixed.
        beklenen.replace("@SURUM@", surum::SURUM);
        beklenen.replace("@SISTEM@", destek::sistem_satiri().toUtf8());
        beklenen.replace("@QT@", QT_VERSION_STR);
        beklenen.replace("@PAKETLI@", REVIVOZODI_PAKETLI ? "True" : "False");
        // Compares bytes and not decoded text, so a different line end or encoding fails too.
        QCOMPARE(yardim::oku(r.metin_yolu), beklenen);

        // The record keeps full paths; only texts meant for people hide the home folder.
        const QString klasor = QDir::toNativeSeparators(kok.filePath(u"rapor_20250307_140509"_s));
        QCOMPARE(r.klasor, klasor);
        QCOMPARE(r.metin_yolu, QDir::toNativeSeparators(klasor + u"/hata_raporu.txt"_s));
        QVERIFY(!r.resim_yolu);
        QCOMPARE(r.ozet, u"std::runtime_error: dosya okunamadı: ~/projeler/parça.json"_s);
        QVERIFY(!QFile::exists(klasor + u"/ekran.png"_s));
    }

    void sistem_satiri_bicimi()
    {
        // Name, release, full version in parentheses, architecture.
        static const QRegularExpression bicim(QStringLiteral(R"(^\S+ \S+ \(.+\) \S+$)"));
        const QString s = destek::sistem_satiri();
        QVERIFY2(bicim.match(s).hasMatch(), qPrintable(s));
        // The architecture comes last, after the version in parentheses.
        QVERIFY(s.endsWith(u' ' + QSysInfo::currentCpuArchitecture()));
    }

    void kenar_durumlari_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QString>("ozet");
        QTest::addColumn<QString>("bolum");

        const QString ev_ = QDir::homePath();
        // A missing text, an empty one and one made of blanks are treated alike: the summary falls
        // back to "hata" and the failure section stays empty.
        QTest::newRow("none") << QString() << u"hata"_s << QString();
        QTest::newRow("empty") << u""_s << u"hata"_s << QString();
        QTest::newRow("blank lines only") << u" \n\t\r\n  \r "_s << u"hata"_s << QString();
        // Blank lines at the end are removed before the last line is taken as the summary. Its
        // indentation is kept in both places.
        QTest::newRow("leading blanks of the last line stay")
            << u"iz\n   RuntimeError: kötü\n\n  "_s << u"   RuntimeError: kötü"_s
            << u"iz\r\n   RuntimeError: kötü"_s;

        // "E: " and "/" take four characters, so the count brings the text to exactly 200. With a
        // home of 9 characters there are 187 times "a". The cut to 160 leaves 147 of them, and
        // replacing the home by "~" then shortens the summary to 152 characters.
        const qsizetype a_sayisi = 200 - 4 - ev_.size();
        const QString uzun = u"E: "_s + ev_ + u"/"_s + QString(a_sayisi, u'a');
        QTest::newRow("200 characters, home inside the first 160")
            << uzun << (u"E: ~/"_s + QString(160 - 4 - ev_.size(), u'a')) << (u"E: ~/"_s + QString(a_sayisi, u'a'));

        // The cut comes first: a home path cut by the limit stays visible in what remains.
        const QString kesik = QString(150, u'x') + ev_ + u"/p"_s;
        // 150 times "x" leave room for ten characters of the home path, too few to be recognised.
        // The row presumes a longer home, so that the cut falls inside it. The failure section is
        // not cut and shows "~/p".
        QTest::newRow("home path cut by the limit") << kesik << (QString(150, u'x') + ev_.left(10))
                                                   << (QString(150, u'x') + u"~/p"_s);

        // 159 letters and the emoji are 160 characters but 161 UTF-16 units. The summary must keep
        // the emoji whole and drop the four letters after it.
        const QString emoji = QString(159, u'a') + u"\U0001F600bbbb"_s;
        QTest::newRow("160 characters, not UTF-16 units") << emoji << (QString(159, u'a') + u"\U0001F600"_s)
                                                          << emoji;
    }

    void kenar_durumlari()
    {
        QFETCH(QString, metin);
        QFETCH(QString, ozet);
        QFETCH(QString, bolum);
        const QTemporaryDir kok;
        const destek::Rapor r = destek::rapor_olustur(metin, nullptr, kok.path());
        QCOMPARE(r.ozet, ozet);
        QCOMPARE(hata_bolumu(yardim::oku(r.metin_yolu)), bolum);
    }

    void kayit_yok()
    {
        // Relies on cleanup() having deleted the log of the test before.
        QVERIFY(!QFile::exists(destek::HATA_KAYDI()));
        const QTemporaryDir kok;
        const QByteArray rapor = yardim::oku(destek::rapor_olustur(u"x"_s, nullptr, kok.path()).metin_yolu);
        // A missing log is no error: the heading is still written, with nothing below it.
        QVERIFY2(rapor.endsWith("== Son kay\xc4\xb1tlar ==\r\n\r\n"), rapor.right(60).constData());
    }

    void kayit_kuyrugu_data()
    {
        QTest::addColumn<QByteArray>("icerik");
        QTest::addColumn<int>("sayi");
        QTest::addColumn<QString>("beklenen");

        QTest::newRow("empty file") << QByteArray("") << 120 << QString();
        // CR LF counts as one line end, and a lone CR or LF as one each. The result uses only line
        // feeds.
        QTest::newRow("every kind of line end") << QByteArray("a\r\nb\nc\rd\r\n") << 120 << u"a\nb\nc\nd\n"_s;
        // The function does not add a line break that the file lacks.
        QTest::newRow("no final line break") << QByteArray("a\nb") << 120 << u"a\nb"_s;
        QTest::newRow("only the last lines") << QByteArray("1\n2\n3\n4\n5\n") << 3 << u"3\n4\n5\n"_s;
        // The byte 0xFF cannot occur in UTF-8 and becomes the replacement character. The literal
        // is split because "b" would otherwise be read as part of the hex escape.
        QTest::newRow("invalid UTF-8") << QByteArray("a\xff" "b\n") << 120 << u"a\uFFFDb\n"_s;
        // The file has four lines, two of them empty. The last three are therefore both empty
        // lines and "b".
        QTest::newRow("empty lines count") << QByteArray("a\r\n\r\n\r\nb\r\n") << 3 << u"\n\nb\n"_s;

        // Longer than one read block, with long lines of two-byte characters, so blocks
        // split characters and CR LF pairs.
        QByteArray buyuk;
        QString buyuk_beklenen;
        for (int i = 1; i <= 300; ++i) {
            // Each line takes about 1400 bytes, which makes some 420 kB in total. The changing
            // length shifts the line ends against the block borders, so these fall at different
            // places within a line.
            const QString satir = QString::number(i) + u' ' + QString(700 + i % 7, u'ş');
            buyuk += satir.toUtf8() + "\r\n";
            if (i > 180)
                buyuk_beklenen += satir + u'\n';
        }
        QTest::newRow("several blocks") << buyuk << 120 << buyuk_beklenen;

        QByteArray tam;
        QString tam_beklenen;
        for (int i = 1; i <= 120; ++i) {
            // Odd lines end in CR and even ones in LF, so the two never meet as a pair. The 120
            // lines match the limit exactly and the first must not be lost.
            tam += "satir " + QByteArray::number(i) + (i % 2 ? "\r" : "\n");
            tam_beklenen += u"satir "_s + QString::number(i) + u'\n';
        }
        QTest::newRow("exactly 120 lines") << tam << 120 << tam_beklenen;
    }

    void kayit_kuyrugu()
    {
        QFETCH(QByteArray, icerik);
        QFETCH(int, sayi);
        QFETCH(QString, beklenen);
        const QTemporaryDir d;
        const QString yol = d.filePath(u"kayit.log"_s);
        QVERIFY(yardim::dosya_yaz(yol, icerik));
        QCOMPARE(destek::kayit_kuyrugu(yol, sayi), beklenen);
    }

    void kayit_kuyrugu_dosya_yok()
    {
        const QTemporaryDir d;
        QCOMPARE(destek::kayit_kuyrugu(d.filePath(u"yok.log"_s)), QString());
        // A folder in place of the file also gives an empty text and no error.
        QCOMPARE(destek::kayit_kuyrugu(d.path()), QString());
    }

    void acik_kayit_okunur()
    {
        // The log stays open while it is read below, as it would be when a running program reports
        // a failure. cleanup() closes it.
        QVERIFY(baslat::gunluk_ac(destek::HATA_KAYDI()));
        baslat::gunluk_yaz(baslat::Seviye::WARNING, u"ilk"_s);
        // As the error hook writes a failure: its text ends with a line break of its own.
        baslat::gunluk_yaz(baslat::Seviye::ERROR, u"Konum: X\nstd::runtime_error: son\n"_s);
        const QString kuyruk = destek::kayit_kuyrugu(destek::HATA_KAYDI());
        QVERIFY2(kuyruk.endsWith(u" ERROR Konum: X\nstd::runtime_error: son\n\n"_s), qPrintable(kuyruk));
        // One line break ends the warning and two belong to the error text. The fourth is added by
        // the logger and leaves an empty line at the end.
        QCOMPARE(kuyruk.count(u'\n'), 4);
    }

    void ekran_goruntusu()
    {
        QWidget w;
        w.resize(180, 90);
        w.setAutoFillBackground(true);
        QPalette p = w.palette();
        // A known colour lets the pixel check below tell a real capture from an empty picture.
        p.setColor(QPalette::Window, Qt::red);
        w.setPalette(p);

        const QTemporaryDir kok;
        const destek::Rapor r = destek::rapor_olustur(u"x"_s, &w, kok.path());
        QVERIFY(r.resim_yolu);
        QCOMPARE(*r.resim_yolu, QDir::toNativeSeparators(r.klasor + u"/ekran.png"_s));
        const QImage resim(*r.resim_yolu, "PNG");
        // The image size is in device pixels, hence the factor.
        QCOMPARE(resim.size(), w.size() * w.devicePixelRatio());
        QCOMPARE(resim.pixelColor(5, 5), QColor(Qt::red));
        QVERIFY(QFile::exists(r.metin_yolu));
    }

    void ayni_saniyede_ayri_klasorler()
    {
        QWidget w;
        w.resize(40, 30);
        const QTemporaryDir kok;
        const destek::Rapor ilk = destek::rapor_olustur(u"ilk hata"_s, &w, kok.path(), ZAMAN);
        // Same time as the first report but without a widget. A picture in this folder could only
        // have come from the first one.
        const destek::Rapor ikinci = destek::rapor_olustur(u"ikinci hata"_s, nullptr, kok.path(), ZAMAN);
        // Occupies the name with suffix 3 by a plain file, so a name in use must be skipped even
        // when it is no folder. The third report then gets suffix 4.
        QVERIFY(yardim::dosya_yaz(kok.filePath(u"rapor_20250307_140509_3"_s), "bir dosya"));
        const destek::Rapor ucuncu = destek::rapor_olustur(u"üçüncü hata"_s, nullptr, kok.path(), ZAMAN);

        QCOMPARE(ilk.klasor, QDir::toNativeSeparators(kok.filePath(u"rapor_20250307_140509"_s)));
        // The folder without a suffix counts as the first, so numbering starts at 2.
        QCOMPARE(ikinci.klasor, ilk.klasor + u"_2"_s);
        QCOMPARE(ucuncu.klasor, ilk.klasor + u"_4"_s);
        // The first report, usually the cause, is kept whole.
        QCOMPARE(hata_bolumu(yardim::oku(ilk.metin_yolu)), u"ilk hata"_s);
        QVERIFY(ilk.resim_yolu && QFile::exists(*ilk.resim_yolu));
        QCOMPARE(hata_bolumu(yardim::oku(ikinci.metin_yolu)), u"ikinci hata"_s);
        QVERIFY(!ikinci.resim_yolu);
        QVERIFY(!QFile::exists(ikinci.klasor + u"/ekran.png"_s));
        QCOMPARE(hata_bolumu(yardim::oku(ucuncu.metin_yolu)), u"üçüncü hata"_s);
    }

    void klasor_olusturulamaz()
    {
        const QTemporaryDir d;
        const QString kok = d.filePath(u"dosya"_s);
        // No folder can be created below a plain file, either directly or several levels down.
        // Both cases must throw; hata_penceresi() turns such a failure into a box without a
        // report.
        QVERIFY(yardim::dosya_yaz(kok, "engel"));
        QVERIFY_THROWS_EXCEPTION(std::exception, destek::rapor_olustur(u"x"_s, nullptr, kok));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 destek::rapor_olustur(u"x"_s, nullptr, kok + u"/alt/kok"_s));
        // The file in the way must keep its content.
        QCOMPARE(yardim::oku(kok), QByteArray("engel"));
    }

    void bos_kok_varsayilani_secer()
    {
        const destek::Rapor r = destek::rapor_olustur(u"x"_s, nullptr, QString());
        // absolutePath() returns forward slashes, so the default folder is converted before the
        // comparison.
        QCOMPARE(QFileInfo(r.klasor).absolutePath(), QDir::fromNativeSeparators(destek::KLASOR()));
        QVERIFY(QFileInfo(r.klasor).fileName().startsWith(u"rapor_"_s));
        QVERIFY(QFile::exists(r.metin_yolu));
    }
};

// The screenshot tests create widgets, which need the full QApplication that this macro sets up.
QTEST_MAIN(DestekRapor)
#include "tst_destek_rapor.moc"
