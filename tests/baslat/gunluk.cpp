// The error log's records, the failure text, and the guard that every Qt handler runs
// through.
#include "baslat.h"
#include "yardim.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// The type sits in the unnamed namespace, so its name is expected to read "(anonymous
// namespace)::OzelHata" in the failure text. Its message holds one letter as two UTF-8 bytes; the
// escape \xb6 ends at "z", which is no hexadecimal digit.
struct OzelHata : std::exception {
    const char* what() const noexcept override { return "\xc3\xb6zel durum"; }
};

} // namespace

// Qt Test calls init and cleanup around each test function and each data row, so every check
// starts with a newly opened log of its own and reads it back from disk.
class BaslatGunluk : public QObject {
    Q_OBJECT

    QTemporaryDir kok;
    // Path of the log for the running test or row, set afresh by init.
    QString kayit;

private slots:
    void initTestCase()
    {
        QVERIFY(kok.isValid());
    }

    void init()
    {
        // Row tags hold spaces, commas and colons, so a row's file is named by a number instead. A
        // test without rows has no tag and uses its function name.
        kayit = kok.filePath(QStringLiteral("%1.log").arg(QString::fromLatin1(QTest::currentDataTag()).isEmpty()
                                                               ? QString::fromLatin1(QTest::currentTestFunction())
                                                               : QString::number(qHash(QTest::currentDataTag()))));
        // Opening a log appends to what is there, so a leftover file of the same name would break
        // the checks that compare the content from its first byte.
        QFile::remove(kayit);
        QVERIFY(baslat::gunluk_ac(kayit));
    }

    void cleanup()
    {
        baslat::gunluk_kapat();
    }

    void kayit_bicimi_data()
    {
        QTest::addColumn<int>("seviye");
        QTest::addColumn<QString>("mesaj");
        QTest::addColumn<QString>("hata");
        QTest::addColumn<QByteArray>("sonrasi"); // the bytes after the time stamp
        QTest::newRow("warning, UTF-8") << int(baslat::Seviye::WARNING) << QString::fromUtf8("uyarı ş") << QString()
                                        << QByteArray(" WARNING uyar\xc4\xb1 \xc5\x9f\r\n");
        QTest::newRow("error") << int(baslat::Seviye::ERROR) << "bir hata" << QString() << QByteArray(" ERROR bir hata\r\n");
        QTest::newRow("critical") << int(baslat::Seviye::CRITICAL) << "son" << QString() << QByteArray(" CRITICAL son\r\n");
        // Each line feed becomes CR LF and only the first line carries stamp and level:
        // "bir\niki\nuc" gives one record of three lines.
        QTest::newRow("several lines without prefix")
            << int(baslat::Seviye::ERROR) << "bir\niki\nuc" << QString() << QByteArray(" ERROR bir\r\niki\r\nuc\r\n");
        QTest::newRow("CR LF in the message stays one break")
            << int(baslat::Seviye::WARNING) << "bir\r\niki" << QString() << QByteArray(" WARNING bir\r\niki\r\n");
        // The message's own last break is kept and the record's break follows it, hence the two CR
        // LF at the end. The koru test splits the log at this empty line.
        QTest::newRow("message ending in a break leaves an empty line")
            << int(baslat::Seviye::ERROR) << "Konum: x\nstd::runtime_error: y\n" << QString()
            << QByteArray(" ERROR Konum: x\r\nstd::runtime_error: y\r\n\r\n");
        // Unlike a message, a failure text that ends in a break gets no second one. This row and
        // the next both end in a single CR LF.
        QTest::newRow("with a failure text") << int(baslat::Seviye::WARNING) << "dinlenemedi" << "Konum: a\nstd::runtime_error: b\n"
                                             << QByteArray(" WARNING dinlenemedi\r\nKonum: a\r\nstd::runtime_error: b\r\n");
        QTest::newRow("failure text without its last break")
            << int(baslat::Seviye::WARNING) << "m" << "std::logic_error: c" << QByteArray(" WARNING m\r\nstd::logic_error: c\r\n");
    }
    void kayit_bicimi()
    {
        QFETCH(int, seviye);
        QFETCH(QString, mesaj);
        QFETCH(QString, hata);
        QFETCH(QByteArray, sonrasi);
        // The clock is read before and after the write, so the stamp can be checked against a
        // range rather than a guessed moment.
        const QDateTime once = QDateTime::currentDateTime();
        baslat::gunluk_yaz(static_cast<baslat::Seviye>(seviye), mesaj, hata);
        const QDateTime sonra = QDateTime::currentDateTime();

        // Flushed at once: another reader sees the record while the log stays open.
        const QByteArray bayt = yardim::oku(kayit);
        // The stamp is 23 characters long: 10 for the date, a space, 8 for the time, a comma and 3
        // for the milliseconds. The rest of the record therefore starts at byte 23.
        static const QRegularExpression DAMGA(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2},\\d{3}"));
        const QRegularExpressionMatch m = DAMGA.match(QString::fromLatin1(bayt.left(23)));
        QVERIFY2(m.hasMatch(), bayt.constData());
        QCOMPARE(bayt.mid(23), sonrasi);
        const QDateTime damga = QDateTime::fromString(m.captured(), QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz"));
        QVERIFY(damga.isValid());
        // msecsTo is negative when its argument is earlier: a stamp 5 ms after "once" gives -5.
        // Both bounds may be equal to the stamp.
        QVERIFY2(damga.msecsTo(once) <= 0 && damga.msecsTo(sonra) >= 0, qPrintable(m.captured()));
    }

    void esik()
    {
        baslat::gunluk_yaz(baslat::Seviye::DEBUG, QStringLiteral("ayiklama"));
        baslat::gunluk_yaz(baslat::Seviye::INFO, QStringLiteral("bilgi"));
        // Qt's own diagnostics are not the program's records.
        qWarning("qt uyarisi");
        qCritical("qt hatasi");
        QCOMPARE(yardim::oku(kayit), QByteArray());
        // A record that does arrive shows that the log was open all along, so the empty file above
        // comes from the threshold.
        baslat::gunluk_yaz(baslat::Seviye::WARNING, QStringLiteral("uyari"));
        QVERIFY(yardim::oku(kayit).endsWith(" WARNING uyari\r\n"));
    }

    // Appended to what is there, without a byte-order mark, one record after the other.
    void ekleme()
    {
        // The log that init opened is closed first, so that the earlier line can be put into the
        // file from outside.
        baslat::gunluk_kapat();
        QVERIFY(yardim::dosya_yaz(kayit, "onceki satir\r\n"));
        QVERIFY(baslat::gunluk_ac(kayit));
        baslat::gunluk_yaz(baslat::Seviye::ERROR, QString::fromUtf8("ş"));
        baslat::gunluk_yaz(baslat::Seviye::WARNING, QStringLiteral("ikinci"));
        baslat::gunluk_kapat();
        QVERIFY(baslat::gunluk_ac(kayit));
        baslat::gunluk_yaz(baslat::Seviye::CRITICAL, QStringLiteral("ucuncu"));

        // Four lines ending in CR LF split at the line feed into five pieces: each line keeps its
        // CR, and the last piece is empty.
        const QList<QByteArray> satirlar = yardim::oku(kayit).split('\n');
        QCOMPARE(satirlar.size(), 5);
        QCOMPARE(satirlar[0], QByteArray("onceki satir\r"));
        QVERIFY(satirlar[1].endsWith(" ERROR \xc5\x9f\r"));
        QVERIFY(satirlar[2].endsWith(" WARNING ikinci\r"));
        QVERIFY(satirlar[3].endsWith(" CRITICAL ucuncu\r"));
        QCOMPARE(satirlar[4], QByteArray());
    }

    void acilamaz_data()
    {
        QTest::addColumn<QString>("yol");
        QTest::newRow("a folder of that name") << "klasor.log";
        QTest::newRow("in a missing folder") << "yok/hata.log";
    }
    void acilamaz()
    {
        QFETCH(QString, yol);
        // Runs for both rows; mkpath also succeeds when the folder exists. The folder "yok" is
        // never created, which is what the second row needs.
        QVERIFY(QDir(kok.path()).mkpath(QStringLiteral("klasor.log")));
        QVERIFY(!baslat::gunluk_ac(kok.filePath(yol)));
        QVERIFY(QFileInfo(kok.filePath(QStringLiteral("klasor.log"))).isDir());
    }

    void hata_metni_data()
    {
        // Selects which exception hata_metni throws; the numbers match the cases of its switch.
        QTest::addColumn<int>("tur");
        QTest::addColumn<QString>("nerede");
        QTest::addColumn<QString>("metin");
        QTest::newRow("runtime error") << 0 << "" << "std::runtime_error: boom\n";
        QTest::newRow("with where it happened") << 0 << "Isleyici::requestStarted"
                                                << "Konum: Isleyici::requestStarted\nstd::runtime_error: boom\n";
        QTest::newRow("empty message: the kind alone") << 1 << "" << "std::logic_error\n";
        QTest::newRow("own type, UTF-8 message") << 2 << "" << QString::fromUtf8("(anonymous namespace)::OzelHata: özel durum\n");
        QTest::newRow("not a std::exception") << 3 << "" << "int\n";
        // LF and CR LF each turn into one space, so "bir\niki\r\nuc" becomes "bir iki uc" and the
        // text stays on one line.
        QTest::newRow("line breaks do not end the last line") << 4 << "" << "std::runtime_error: bir iki uc\n";
    }
    void hata_metni()
    {
        QFETCH(int, tur);
        QFETCH(QString, nerede);
        QFETCH(QString, metin);
        std::exception_ptr hata;
        try {
            switch (tur) {
            case 0: throw std::runtime_error("boom");
            case 1: throw std::logic_error("");
            case 2: throw OzelHata();
            case 3: throw 42;
            default: throw std::runtime_error("bir\niki\r\nuc");
            }
        } catch (...) {
            // The exception_ptr keeps the exception alive past the catch block, so the text is
            // made outside any handler.
            hata = std::current_exception();
        }
        QCOMPARE(baslat::hata_metni(hata, nerede), metin);
    }

    // The guard hands the failure to the hook, which logs it, and returns the empty value.
    void koru()
    {
        QCOMPARE(baslat::koru("Deneme::sayi", [] { return 7; }), 7);
        // A throwing callable yields the default of its return type, 0 here and an empty list
        // below, and the exception does not reach the caller.
        QCOMPARE(baslat::koru("Deneme::sayi", []() -> int { throw std::runtime_error("sayi yok"); }), 0);
        QCOMPARE(baslat::koru("Deneme::liste", []() -> QStringList { throw std::out_of_range("liste"); }), QStringList());
        bool calisti = false;
        baslat::koru("Deneme::bos", [&] { calisti = true; });
        QVERIFY(calisti);
        baslat::koru("Deneme::bos", []() { throw 5; });

        const QString metin = QString::fromUtf8(yardim::oku(kayit));
        // Each failure text ends in a break, so its record closes with an empty line that
        // separates it from the next. SkipEmptyParts drops the piece after the last record.
        const QStringList kayitlar = metin.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts);
        // Five guarded calls, three of which throw: the two that succeed leave no record.
        QCOMPARE(kayitlar.size(), 3);
        QVERIFY2(kayitlar[0].contains(QStringLiteral(" ERROR Konum: Deneme::sayi\r\nstd::runtime_error: sayi yok")),
                 qPrintable(kayitlar[0]));
        QVERIFY2(kayitlar[1].contains(QStringLiteral(" ERROR Konum: Deneme::liste\r\nstd::out_of_range: liste")),
                 qPrintable(kayitlar[1]));
        QVERIFY2(kayitlar[2].contains(QStringLiteral(" ERROR Konum: Deneme::bos\r\nint")), qPrintable(kayitlar[2]));
    }
};

QTEST_GUILESS_MAIN(BaslatGunluk)
#include "gunluk.moc"
