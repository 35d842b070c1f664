// The Windows program file's ingredients as the build uses them: the icon group, the
// manifest and the configured resource script.
#include "surum.h"
#include "yapilandirma.h"

#include <algorithm>

#include <QtEndian>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The build passes this folder in as a string literal. The tests append names that begin with a
// slash, so the path itself needs none at its end.
const QString WINDOWS_KLASORU = QStringLiteral(TEST_WINDOWS_KLASORU);

QByteArray oku(const QString& yol)
{
    QFile f(yol);
    // qFatal ends the whole test program, so callers never have to tell a failed read from
    // content: an empty array can only come from reading, not from a failed open.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(yol));
    return f.readAll();
}

// These three read the little-endian numbers of the icon format at any byte offset, aligned or
// not. They go through the raw pointer without a bounds check, so the caller must first make sure
// that the bytes from i onward exist.
quint16 u16(const QByteArray& b, qsizetype i) { return qFromLittleEndian<quint16>(b.constData() + i); }
quint32 u32(const QByteArray& b, qsizetype i) { return qFromLittleEndian<quint32>(b.constData() + i); }
qint32 i32(const QByteArray& b, qsizetype i) { return qFromLittleEndian<qint32>(b.constData() + i); }

// One directory record after decoding: sizes are in pixels with the stored 0 already turned into
// 256, and konum is counted from the start of the icon file, not from the end of the directory.
struct IkonGirdisi {
    int kenar;
    int yukseklik;
    int renk_sayisi;
    int duzlem;
    int bit;
    quint32 uzunluk;
    quint32 konum;
};

// ICONDIR and its ICONDIRENTRY records, as the resource compiler reads them.
QList<IkonGirdisi> ikon_dizini(const QByteArray& ico)
{
    QList<IkonGirdisi> girdiler;
    // The size test stands first because u16 checks no bounds. The first word is reserved as 0 and
    // the second is 1 for icons (2 would be a cursor). A malformed header gives an empty list,
    // which the callers' checks then report.
    if (ico.size() < 6 || u16(ico, 0) != 0 || u16(ico, 2) != 1)
        return girdiler;
    const int sayi = u16(ico, 4);
    // The header takes 6 bytes and each record 16, so seven images need at least 118 bytes. Only
    // the directory is covered here; whether konum and uzunluk stay inside the file is checked by
    // ikon_dizini_yedi_boyut.
    if (ico.size() < 6 + 16 * sayi)
        return girdiler;
    for (int i = 0; i < sayi; ++i) {
        const qsizetype p = 6 + 16 * i;
        // The cast matters because char may be signed: a stored 128 would otherwise read as -128.
        // One byte cannot hold 256, so the format writes that size as 0.
        const auto kenar = static_cast<quint8>(ico[p]);
        const auto yukseklik = static_cast<quint8>(ico[p + 1]);
        // Byte p + 3 is reserved and therefore skipped.
        girdiler.append({kenar == 0 ? 256 : kenar, yukseklik == 0 ? 256 : yukseklik,
                         static_cast<quint8>(ico[p + 2]), u16(ico, p + 4), u16(ico, p + 6),
                         u32(ico, p + 8), u32(ico, p + 12)});
    }
    return girdiler;
}

QList<QImage> ikon_resimleri(const QString& yol)
{
    QImageReader okuyucu(yol, "ico");
    QList<QImage> resimler;
    for (int i = 0; i < okuyucu.imageCount(); ++i) {
        okuyucu.jumpToImage(i);
        // Everything is brought to one pixel format because QImage's comparison treats images of
        // different formats as unequal, and the alpha checks need a known layout. The list keeps
        // the order of the file.
        resimler.append(okuyucu.read().convertToFormat(QImage::Format_ARGB32));
    }
    return resimler;
}

// Qualified element path from the root, e.g. "v1:assembly/v3:trustInfo/...".
struct ManifestOgesi {
    QString yol;
    QHash<QString, QString> nitelikler;
    QString metin;
};

// Flattens the XML into one record per element, in document order, each with its full path. hata
// must not be null; it is written only when parsing fails, and the elements read up to that point
// are still returned, so callers check hata first.
QList<ManifestOgesi> manifest_ogeleri(const QByteArray& xml, QString* hata)
{
    // Paths are built from namespace URIs rather than the prefixes the manifest happens to use, so
    // renaming a prefix there changes nothing here. An element of an unlisted namespace keeps the
    // full URI in its path and so matches none of the short paths.
    static const QHash<QString, QString> kisa = {
        {QStringLiteral("urn:schemas-microsoft-com:asm.v1"), QStringLiteral("v1")},
        {QStringLiteral("urn:schemas-microsoft-com:asm.v3"), QStringLiteral("v3")},
        {QStringLiteral("urn:schemas-microsoft-com:compatibility.v1"), QStringLiteral("uyum")},
        {QStringLiteral("http://schemas.microsoft.com/SMI/2016/WindowsSettings"), QStringLiteral("ayar2016")},
    };
    QList<ManifestOgesi> ogeler;
    QStringList yigin;
    // Positions in ogeler of the elements still open, pushed and popped together with yigin.
    // Indexes are kept instead of pointers because appending to ogeler can move its records.
    QList<qsizetype> acik;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString ad = kisa.value(r.namespaceUri().toString(), r.namespaceUri().toString())
                               + u':' + r.name().toString();
            yigin.append(ad);
            // The element's own name is already on the stack, so the path includes it. Attributes
            // are stored under their local names, without a namespace.
            ManifestOgesi oge{yigin.join(u'/'), {}, {}};
            for (const auto& n : r.attributes())
                oge.nitelikler.insert(n.name().toString(), n.value().toString());
            acik.append(ogeler.size());
            ogeler.append(oge);
        } else if (r.isCharacters() && !acik.isEmpty()) {
            // Text belongs to the innermost open element, which need not be the last one appended:
            // after a child closes, its parent is current again. The reader may deliver text in
            // several pieces, so they are added up, each trimmed of the indentation around it.
            ogeler[acik.last()].metin += r.text().trimmed();
        } else if (r.isEndElement()) {
            yigin.removeLast();
            acik.removeLast();
        }
    }
    // An error also makes atEnd() true, so a broken document leaves the loop and is noticed only
    // here.
    if (r.hasError())
        *hata = r.errorString();
    return ogeler;
}

// Matches the whole path exactly and returns every element that has it, so the callers' size
// checks catch both a missing and a repeated element.
QList<ManifestOgesi> yoldakiler(const QList<ManifestOgesi>& ogeler, const QString& yol)
{
    QList<ManifestOgesi> sonuc;
    for (const auto& o : ogeler)
        if (o.yol == yol)
            sonuc.append(o);
    return sonuc;
}

QString rc_metni() { return QString::fromUtf8(oku(QStringLiteral(TEST_RC_DOSYASI))); }

// VALUE "Key", "text" lines of the StringFileInfo block, "" unescaped.
QHash<QString, QString> rc_degerleri(const QString& rc)
{
    // The value part accepts either a character that is no quote or a doubled quote, so "a ""b""
    // c" is taken whole and becomes a "b" c below. The Translation line does not match, since its
    // value is numeric and unquoted. A key that occurs twice keeps its later value.
    static const QRegularExpression satir(QString::fromLatin1(R"x(^\s*VALUE\s+"(\w+)",\s*"((?:[^"]|"")*)"\s*$)x"),
                                          QRegularExpression::MultilineOption);
    QHash<QString, QString> degerler;
    for (auto it = satir.globalMatch(rc); it.hasNext();) {
        const auto m = it.next();
        degerler.insert(m.captured(1), m.captured(2).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
    }
    return degerler;
}

// Gives the first capture group of the first match, or an empty string when nothing matches, so a
// missing line fails the caller's comparison. The pattern must contain a group; ^ and $ stand for
// line ends.
QString rc_yakala(const QString& rc, const QString& desen)
{
    return QRegularExpression(desen, QRegularExpression::MultilineOption).match(rc).captured(1);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the one named without it. The tests share no state: each reads the files again, so they can
// run alone or in any order.
class ProgramDosyasi : public QObject {
    Q_OBJECT

private slots:
    void ikon_dizini_yedi_boyut()
    {
        const QByteArray ico = oku(WINDOWS_KLASORU + QStringLiteral("/ikon.ico"));
        const auto girdiler = ikon_dizini(ico);
        QCOMPARE(girdiler.size(), 7);

        QList<int> kenarlar;
        QList<QPair<quint32, quint32>> bolgeler;
        for (const auto& g : girdiler) {
            kenarlar.append(g.kenar);
            QCOMPARE(g.yukseklik, g.kenar);
            QCOMPARE(g.bit, 32);
            QCOMPARE(g.duzlem, 1);
            QCOMPARE(g.renk_sayisi, 0);
            // Image data may begin only behind the directory, at byte 118 or later. The 7 relies
            // on the count checked at the top of this test.
            QVERIFY(g.konum >= 6 + 16 * 7);
            // Widened before adding: in 32 bits, a huge offset plus a length could wrap round to a
            // small number and pass.
            QVERIFY(qint64(g.konum) + g.uzunluk <= ico.size());
            bolgeler.append({g.konum, g.konum + g.uzunluk});
        }
        // The directory may list the sizes in any order; sorting makes the comparison also prove
        // that none is missing or repeated.
        std::sort(kenarlar.begin(), kenarlar.end());
        QCOMPARE(kenarlar, (QList<int>{16, 24, 32, 48, 64, 128, 256}));

        // The images must not share bytes: an overlap means a corrupt directory.
        std::sort(bolgeler.begin(), bolgeler.end());
        // With the ranges sorted by start, comparing neighbours is enough to find any overlap. A
        // range may begin exactly where the previous one ends.
        for (qsizetype i = 1; i < bolgeler.size(); ++i)
            QVERIFY(bolgeler[i - 1].second <= bolgeler[i].first);
    }

    void ikon_resmi_32_bit_data()
    {
        QTest::addColumn<int>("kenar");
        for (int k : {16, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%dx%d", k, k) << k;
    }

    // The directory's bit count is only a hint; the image data itself must hold 32-bit pixels.
    void ikon_resmi_32_bit()
    {
        QFETCH(int, kenar);
        const QByteArray ico = oku(WINDOWS_KLASORU + QStringLiteral("/ikon.ico"));
        const auto girdiler = ikon_dizini(ico);
        const auto g = std::find_if(girdiler.cbegin(), girdiler.cend(),
                                    [kenar](const IkonGirdisi& x) { return x.kenar == kenar; });
        QVERIFY(g != girdiler.cend());
        const QByteArray veri = ico.mid(g->konum, g->uzunluk);
        // An icon image is either a whole PNG file or a bitmap without its file header, told apart
        // by the PNG signature. The 33 bytes are the signature (8) and the IHDR chunk: length 4,
        // type 4, data 13, checksum 4. PNG numbers are big-endian, unlike those of the icon
        // directory.
        if (veri.startsWith("\x89PNG\r\n\x1a\n")) {
            QVERIFY(veri.size() >= 33);
            QCOMPARE(veri.mid(12, 4), QByteArray("IHDR"));
            QCOMPARE(qFromBigEndian<quint32>(veri.constData() + 16), quint32(kenar));
            QCOMPARE(qFromBigEndian<quint32>(veri.constData() + 20), quint32(kenar));
            QCOMPARE(int(quint8(veri[24])), 8); // bits per channel
            QCOMPARE(int(quint8(veri[25])), 6); // RGBA
        } else {
            QVERIFY(veri.size() >= 40);
            QCOMPARE(u32(veri, 0), quint32(40)); // BITMAPINFOHEADER
            QCOMPARE(i32(veri, 4), kenar);
            QCOMPARE(i32(veri, 8), 2 * kenar); // colour bitmap and AND mask
            QCOMPARE(u16(veri, 12), quint16(1));
            QCOMPARE(u16(veri, 14), quint16(32));
            QCOMPARE(u32(veri, 16), quint32(0)); // BI_RGB
            // The mask has one bit per pixel, each row padded to 4 bytes: 24 pixels take 4 bytes,
            // 48 take 8. At 16x16 the whole image is 40 + 1024 + 64 = 1128 bytes.
            const int maske_satiri = (kenar + 31) / 32 * 4;
            QCOMPARE(veri.size(), 40 + 4 * kenar * kenar + maske_satiri * kenar);
        }

        // Drawn on a rounded square: transparent corners, an opaque middle.
        const auto resimler = ikon_resimleri(WINDOWS_KLASORU + QStringLiteral("/ikon.ico"));
        const auto r = std::find_if(resimler.cbegin(), resimler.cend(),
                                    [kenar](const QImage& x) { return x.width() == kenar; });
        QVERIFY(r != resimler.cend());
        QCOMPARE(r->height(), kenar);
        QVERIFY(r->hasAlphaChannel());
        // An image stored without transparency comes out of the conversion fully opaque and fails
        // here.
        QCOMPARE(qAlpha(r->pixel(0, 0)), 0);
        QCOMPARE(qAlpha(r->pixel(kenar - 1, kenar - 1)), 0);
        QCOMPARE(qAlpha(r->pixel(kenar / 2, kenar / 2)), 255);
    }

    // The committed icon must be what its generator draws, or a change to one of them was
    // not carried over to the other.
    void ikon_ureticisiyle_ayni()
    {
        const QString python = QStringLiteral(TEST_PYTHON);
        QVERIFY2(!python.isEmpty(), "python3 was not found when the build was configured");
        QTemporaryDir klasor;
        QVERIFY(klasor.isValid());
        const QString cikti = klasor.filePath(QStringLiteral("ikon.ico"));
        QProcess p;
        p.start(python, {WINDOWS_KLASORU + QStringLiteral("/ikon_uret.py"), QStringLiteral("--cikti"), cikti});
        // False when Python could not be started as well as after two minutes without an end. The
        // exit code means something only after a normal exit, hence both conditions below.
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());

        const auto uretilen = ikon_resimleri(cikti);
        const auto kayitli = ikon_resimleri(WINDOWS_KLASORU + QStringLiteral("/ikon.ico"));
        // Decoded pixels are compared, not file bytes, so a different compression of the same
        // drawing still passes. The fixed count comes first because two unreadable icons would
        // give two equal, empty lists.
        QCOMPARE(uretilen.size(), 7);
        QCOMPARE(kayitli.size(), uretilen.size());
        for (qsizetype i = 0; i < kayitli.size(); ++i)
            QVERIFY2(kayitli[i] == uretilen[i], qPrintable(QStringLiteral("image %1 differs").arg(i)));
    }

    void manifest()
    {
        QString hata;
        const auto ogeler = manifest_ogeleri(oku(WINDOWS_KLASORU + QStringLiteral("/RevivozOdi.manifest")), &hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));

        const auto kok = yoldakiler(ogeler, QStringLiteral("v1:assembly"));
        // The count is checked before kok[0] is used, as a failed QCOMPARE leaves the test; the
        // other lists below follow the same order.
        QCOMPARE(kok.size(), 1);
        QCOMPARE(kok[0].nitelikler.value(QStringLiteral("manifestVersion")), QStringLiteral("1.0"));

        const auto yetki = yoldakiler(ogeler, QStringLiteral(
            "v1:assembly/v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel"));
        QCOMPARE(yetki.size(), 1);
        // The program runs with the rights of whoever starts it, without asking for elevation.
        QCOMPARE(yetki[0].nitelikler.value(QStringLiteral("level")), QStringLiteral("asInvoker"));
        QCOMPARE(yetki[0].nitelikler.value(QStringLiteral("uiAccess")), QStringLiteral("false"));

        const auto uzun_yol = yoldakiler(ogeler, QStringLiteral(
            "v1:assembly/v3:application/v3:windowsSettings/ayar2016:longPathAware"));
        // Lets the program use paths beyond MAX_PATH where the system's own setting allows them
        // too.
        QCOMPARE(uzun_yol.size(), 1);
        QCOMPARE(uzun_yol[0].metin, QStringLiteral("true"));

        // Vista to 10 and nothing else (which systems, the data rows of manifest_sistemleri).
        QCOMPARE(yoldakiler(ogeler, QStringLiteral("v1:assembly/uyum:compatibility/uyum:application/uyum:supportedOS")).size(), 5);

        // This dependency makes Windows load the themed common controls; without it a program gets
        // the older set.
        const auto denetimler = yoldakiler(ogeler, QStringLiteral(
            "v1:assembly/v1:dependency/v1:dependentAssembly/v1:assemblyIdentity"));
        QCOMPARE(denetimler.size(), 1);
        const auto& kimlik = denetimler[0].nitelikler;
        QCOMPARE(kimlik.value(QStringLiteral("type")), QStringLiteral("win32"));
        QCOMPARE(kimlik.value(QStringLiteral("name")), QStringLiteral("Microsoft.Windows.Common-Controls"));
        QCOMPARE(kimlik.value(QStringLiteral("version")), QStringLiteral("6.0.0.0"));
        QCOMPARE(kimlik.value(QStringLiteral("publicKeyToken")), QStringLiteral("6595b64144ccf1df"));
    }

    void manifest_sistemleri_data()
    {
        // The ids must be written in lower case here: manifest_sistemleri lowers only those read
        // from the manifest.
        QTest::addColumn<QString>("kimlik");
        QTest::newRow("Windows Vista") << QStringLiteral("{e2011457-1546-43c5-a5fe-008deee3d3f0}");
        QTest::newRow("Windows 7") << QStringLiteral("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}");
        QTest::newRow("Windows 8") << QStringLiteral("{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}");
        QTest::newRow("Windows 8.1") << QStringLiteral("{1f676c76-80e1-4239-95bb-83d0f6d0da78}");
        QTest::newRow("Windows 10") << QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}");
    }

    void manifest_sistemleri()
    {
        QFETCH(QString, kimlik);
        QString hata;
        const auto ogeler = manifest_ogeleri(oku(WINDOWS_KLASORU + QStringLiteral("/RevivozOdi.manifest")), &hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        const auto sistemler = yoldakiler(ogeler, QStringLiteral("v1:assembly/uyum:compatibility/uyum:application/uyum:supportedOS"));
        // Each row asks only whether its id is present. Together with the count of five in the
        // manifest test, five different ids found means no other system is listed and none is
        // listed twice.
        QSet<QString> kimlikler;
        for (const auto& s : sistemler)
            kimlikler.insert(s.nitelikler.value(QStringLiteral("Id")).toLower());
        QVERIFY2(kimlikler.contains(kimlik), qPrintable(kimlik));
    }

    void surum_kaynagi_data()
    {
        QTest::addColumn<QString>("alan");
        QTest::addColumn<QString>("deger");
        // Windows versions have four parts, so a version such as 1.2.3 is expected as 1.2.3.0.
        const QString surum4 = QString::fromLatin1(surum::SURUM) + QStringLiteral(".0");
        QTest::newRow("ProductName") << QStringLiteral("ProductName") << QStringLiteral("RevivozOdi");
        QTest::newRow("InternalName") << QStringLiteral("InternalName") << QStringLiteral("RevivozOdi");
        QTest::newRow("OriginalFilename") << QStringLiteral("OriginalFilename") << QStringLiteral("RevivozOdi.exe");
        QTest::newRow("FileDescription") << QStringLiteral("FileDescription") << QStringLiteral("RevivozOdi - CNC freze CAM");
        QTest::newRow("FileVersion") << QStringLiteral("FileVersion") << surum4;
        QTest::newRow("ProductVersion") << QStringLiteral("ProductVersion") << surum4;
        QTest::newRow("CompanyName") << QStringLiteral("CompanyName") << QString::fromUtf8(REVIVOZODI_SIRKET);
    }

    void surum_kaynagi()
    {
        QFETCH(QString, alan);
        QFETCH(QString, deger);
        const auto degerler = rc_degerleri(rc_metni());
        QVERIFY2(degerler.contains(alan), qPrintable(alan));
        QCOMPARE(degerler.value(alan), deger);
    }

    void surum_kaynagi_ikili_surum()
    {
        const QString rc = rc_metni();
        // Only the seven fields, and the four-part version also in its binary form.
        QCOMPARE(rc_degerleri(rc).size(), 7);
        // Exactly two dots means three parts, which the added ",0" completes to four: 1.2.3
        // becomes 1,2,3,0. The patterns below allow no spaces between the numbers, so the script
        // has to write them the same way.
        QVERIFY(QString::fromLatin1(surum::SURUM).count(u'.') == 2);
        const QString ikili = QString::fromLatin1(surum::SURUM).replace(u'.', u',') + QStringLiteral(",0");
        QCOMPARE(rc_yakala(rc, QString::fromLatin1(R"x(^\s*FILEVERSION\s+([\d,]+)\s*$)x")), ikili);
        QCOMPARE(rc_yakala(rc, QString::fromLatin1(R"x(^\s*PRODUCTVERSION\s+([\d,]+)\s*$)x")), ikili);
        QCOMPARE(rc_yakala(rc, QString::fromLatin1(R"x(^\s*FILETYPE\s+(\w+)\s*$)x")), QStringLiteral("VFT_APP"));

        // Windows looks the strings up under the language and code page that Translation names.
        const QString blok = rc_yakala(rc, QString::fromLatin1(R"x(^\s*BLOCK\s+"([0-9a-fA-F]{8})"\s*$)x"));
        QCOMPARE(blok.size(), 8);
        // The language must be in hexadecimal and the code page in decimal. Any other form gives
        // an empty string, which splits into one part and fails the count below.
        const QString ceviri = rc_yakala(rc, QString::fromLatin1(R"x(^\s*VALUE\s+"Translation",\s*(0x[0-9a-fA-F]+,\s*\d+)\s*$)x"));
        const QStringList parca = ceviri.split(u',');
        QCOMPARE(parca.size(), 2);
        bool tamam1 = false, tamam2 = false;
        const uint dil = parca[0].trimmed().toUInt(&tamam1, 16);
        const uint kod_sayfasi = parca[1].trimmed().toUInt(&tamam2);
        QVERIFY(tamam1 && tamam2);
        // The block name is both numbers as four hexadecimal digits each: 0x041f with 1200 must
        // give 041f04b0.
        QCOMPARE(blok.toLower(), QStringLiteral("%1%2").arg(dil, 4, 16, QChar(u'0')).arg(kod_sayfasi, 4, 16, QChar(u'0')));
    }

    void kaynak_dosyalari()
    {
        const QString rc = rc_metni();
        // Qt's window class takes its icon from the group named IDI_ICON1.
        const QString ikon = rc_yakala(rc, QString::fromLatin1(R"x(^\s*IDI_ICON1\s+ICON\s+"([^"]+)"\s*$)x"));
        // 24 is the number behind RT_MANIFEST, so the script may use either. Id 1 is the one
        // Windows reads for a program's own manifest.
        const QString manifest = rc_yakala(rc, QString::fromLatin1(R"x(^\s*1\s+(?:24|RT_MANIFEST)\s+"([^"]+)"\s*$)x"));
        QVERIFY2(!ikon.isEmpty(), "no icon group IDI_ICON1");
        QVERIFY2(!manifest.isEmpty(), "no manifest 1");
        // Canonical paths are compared because the script may spell the same file differently, for
        // example through ".." or a symbolic link.
        QCOMPARE(QFileInfo(ikon).canonicalFilePath(), QFileInfo(WINDOWS_KLASORU + QStringLiteral("/ikon.ico")).canonicalFilePath());
        QCOMPARE(QFileInfo(manifest).canonicalFilePath(),
                 QFileInfo(WINDOWS_KLASORU + QStringLiteral("/RevivozOdi.manifest")).canonicalFilePath());
    }
};

// Needs no display: the images are decoded in memory and no window is opened.
QTEST_GUILESS_MAIN(ProgramDosyasi)
#include "tst_program_dosyasi.moc"
