// What a download's name says, and the texts of saving and of the close question,
// without a window.
#include "pencere/kayit.h"
#include "pencere_yardim.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using yardim::yaz_ile;

class KayitKurallari : public QObject {
    Q_OBJECT
private slots:
    void indirmeAdi_data();
    void indirmeAdi();
    void filtreVeBaslik_data();
    void filtreVeBaslik();
    void yolParcalari_data();
    void yolParcalari();
    void uyariMetni();
    void geciciAdi_data();
    void geciciAdi();
    void kayitDefteri_data();
    void kayitDefteri();
    void kayitDefteriDiskte_data();
    void kayitDefteriDiskte();
    void soruMetni_data();
    void soruMetni();
};

void KayitKurallari::indirmeAdi_data()
{
    QTest::addColumn<QString>("onerilen");
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QString>("uz");
    QTest::addColumn<bool>("nc");
    QTest::addColumn<QString>("id");  // empty: no marker
    QTest::addColumn<bool>("farkli");

    QTest::newRow("save") << "Parca~PK7f3a_0.json" << "Parca.json" << ".json" << false << "7f3a" << false;
    QTest::newRow("save as, capitals") << "Parca~pk7F3A_1.JSON" << "Parca.JSON" << ".json" << false << "7f3a" << true;
    QTest::newRow("16-character id") << "P~PKabcdefghijklmnop_0.json" << "P.json" << ".json" << false
                                     << "abcdefghijklmnop" << false;
    QTest::newRow("17-character id") << "P~PKabcdefghijklmnopq_0.json" << "P~PKabcdefghijklmnopq_0.json" << ".json"
                                     << false << "" << false;
    QTest::newRow("marker then more text") << "P~PK7f3a_0.json.bak" << "P~PK7f3a_0.json.bak" << ".bak" << false << ""
                                           << false;
    QTest::newRow("marker then line break") << "P~PK7f3a_0.json\n" << "P~PK7f3a_0.json\n" << ".json\n" << false << ""
                                            << false;
    QTest::newRow("digit 2") << "P~PK7f3a_2.json" << "P~PK7f3a_2.json" << ".json" << false << "" << false;
    QTest::newRow("empty id") << "P~PK_0.json" << "P~PK_0.json" << ".json" << false << "" << false;
    QTest::newRow("id with dash") << "P~PK7f-3a_0.json" << "P~PK7f-3a_0.json" << ".json" << false << "" << false;
    QTest::newRow("two markers") << "A~PKx_0.json~PKy_1.json" << "A~PKx_0.json.json" << ".json" << false << "y"
                                 << true;
    QTest::newRow("marker alone") << "~PKab_0.json" << ".json" << ".json" << false << "ab" << false;
    QTest::newRow("no name") << "" << "dosya" << "" << false << "" << false;
    QTest::newRow("nc capitals") << "PROGRAM.NC" << "PROGRAM.NC" << ".nc" << true << "" << false;
    QTest::newRow("h") << "kafa.H" << "kafa.H" << ".h" << true << "" << false;
    QTest::newRow("mpf") << "a.b.mpf" << "a.b.mpf" << ".mpf" << true << "" << false;
    QTest::newRow("tap") << "x.Tap" << "x.Tap" << ".tap" << true << "" << false;
    QTest::newRow("ngc") << "x.ngc" << "x.ngc" << ".ngc" << true << "" << false;
    QTest::newRow("package") << "Parca.paket.json" << "Parca.paket.json" << ".json" << true << "" << false;
    QTest::newRow("package capitals") << "Parca.PAKET.JSON" << "Parca.PAKET.JSON" << ".json" << true << "" << false;
    QTest::newRow("package marker") << "Parca.paket~PKab_0.json" << "Parca.paket.json" << ".json" << false << "ab"
                                    << false;
    QTest::newRow("text") << "notlar.txt" << "notlar.txt" << ".txt" << false << "" << false;
    QTest::newRow("leading dot") << ".gizli" << ".gizli" << "" << false << "" << false;
    QTest::newRow("leading dots") << "..a" << "..a" << "" << false << "" << false;
    QTest::newRow("leading dot and extension") << ".gizli.nc" << ".gizli.nc" << ".nc" << true << "" << false;
    QTest::newRow("trailing dot") << "a." << "a." << "." << false << "" << false;
    QTest::newRow("folder part") << "kls.d/dosya" << "kls.d/dosya" << "" << false << "" << false;
}

void KayitKurallari::indirmeAdi()
{
    QFETCH(QString, onerilen);
    QFETCH(QString, ad);
    QFETCH(QString, uz);
    QFETCH(bool, nc);
    QFETCH(QString, id);
    QFETCH(bool, farkli);

    const pencere::IndirmeAdi n = pencere::indirme_adi(onerilen);
    QCOMPARE(n.ad, ad);
    QCOMPARE(n.uz, uz);
    QCOMPARE(n.nc, nc);
    QCOMPARE(n.id.value_or(QString()), id);
    QCOMPARE(n.id.has_value(), !id.isEmpty());
    QCOMPARE(n.farkli, farkli);
}

void KayitKurallari::filtreVeBaslik_data()
{
    QTest::addColumn<QString>("dil");
    QTest::addColumn<QString>("uz");
    QTest::addColumn<bool>("farkli");
    QTest::addColumn<QString>("filtre");
    QTest::addColumn<QString>("baslik");

    QTest::newRow("nc tr") << "tr" << ".nc" << false << QString::fromUtf8("NC dosyası (*.nc);;Bütün dosyalar (*.*)")
                           << "Kaydet";
    QTest::newRow("nc en") << "en" << ".nc" << false << "NC file (*.nc);;All files (*.*)" << "Save";
    QTest::newRow("json tr save as") << "tr" << ".json" << true
                                     << QString::fromUtf8("JSON dosyası (*.json);;Bütün dosyalar (*.*)")
                                     << QString::fromUtf8("Farklı kaydet");
    QTest::newRow("json en save as") << "en" << ".json" << true << "JSON file (*.json);;All files (*.*)" << "Save as";
    QTest::newRow("none tr") << "tr" << "" << false << QString::fromUtf8("Bütün dosyalar (*.*)") << "Kaydet";
    QTest::newRow("none en") << "en" << "" << false << "All files (*.*)" << "Save";
    QTest::newRow("dot only") << "en" << "." << false << " file (*.);;All files (*.*)" << "Save";
}

void KayitKurallari::filtreVeBaslik()
{
    QFETCH(QString, dil);
    QFETCH(QString, uz);
    QFETCH(bool, farkli);
    QFETCH(QString, filtre);
    QFETCH(QString, baslik);
    QCOMPARE(pencere::kayit_filtresi(uz, yaz_ile(dil)), filtre);
    QCOMPARE(pencere::kayit_basligi(farkli, yaz_ile(dil)), baslik);
}

void KayitKurallari::yolParcalari_data()
{
    QTest::addColumn<QString>("yol");
    QTest::addColumn<QString>("klasor");
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QString>("gecici");

    QTest::newRow("usual") << "/ev/is/Parca.json" << "/ev/is" << "Parca.json" << "Parca.json.kayit.tmp";
    QTest::newRow("root") << "/Parca.json" << "/" << "Parca.json" << "Parca.json.kayit.tmp";
    QTest::newRow("bare") << "Parca.json" << "" << "Parca.json" << "Parca.json.kayit.tmp";
    QTest::newRow("doubled separator") << "/ev//Parca.json" << "/ev" << "Parca.json" << "Parca.json.kayit.tmp";
    QTest::newRow("no extension") << "/ev/Parca" << "/ev" << "Parca" << "Parca.kayit.tmp";
#ifdef _WIN32
    QTest::newRow("drive root") << "C:/Parca.json" << "C:/" << "Parca.json" << "Parca.json.kayit.tmp";
    QTest::newRow("backslashes") << "C:\\Is\\Parca.json" << "C:\\Is" << "Parca.json" << "Parca.json.kayit.tmp";
#else
    // A backslash is part of a file name here.
    QTest::newRow("backslash in name") << "/ev/a\\b.json" << "/ev" << "a\\b.json" << "a\\b.json.kayit.tmp";
#endif
}

void KayitKurallari::yolParcalari()
{
    QFETCH(QString, yol);
    QFETCH(QString, klasor);
    QFETCH(QString, ad);
    QFETCH(QString, gecici);
    QCOMPARE(pencere::klasor_kismi(yol), klasor);
    QCOMPARE(pencere::dosya_adi(yol), ad);
    QCOMPARE(pencere::gecici_ad(yol), gecici);
}

void KayitKurallari::uyariMetni()
{
    const QString yol = QStringLiteral("/ev/is/Parca.json");
    const QString gecici = QStringLiteral("/ev/is/Parca.json.kayit.tmp");
    QCOMPARE(pencere::kayit_uyarisi(yol, gecici, yaz_ile(QStringLiteral("tr"))),
             QString::fromUtf8("Dosyaya yazılamadı (başka programda açık ya da salt okunur olabilir):\n"
                               "/ev/is/Parca.json\n\nProje şu dosyada duruyor:\n/ev/is/Parca.json.kayit.tmp"));
    QCOMPARE(pencere::kayit_uyarisi(yol, gecici, yaz_ile(QStringLiteral("en"))),
             QString::fromUtf8("Could not write the file (it may be open in another program or read-only):\n"
                               "/ev/is/Parca.json\n\nThe project remains in:\n/ev/is/Parca.json.kayit.tmp"));
    // Paths that look like placeholders are shown as they are.
    QCOMPARE(pencere::kayit_uyarisi(QStringLiteral("/a/%2.json"), QStringLiteral("/a/%1.tmp"), yaz_ile(QStringLiteral("en"))),
             QString::fromUtf8("Could not write the file (it may be open in another program or read-only):\n"
                               "/a/%2.json\n\nThe project remains in:\n/a/%1.tmp"));
}

void KayitKurallari::geciciAdi_data()
{
    QTest::addColumn<QString>("yol");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("gecici");
    QTest::newRow("first") << "/ev/Parca.json" << 1 << "Parca.json.kayit.tmp";
    QTest::newRow("second") << "/ev/Parca.json" << 2 << "Parca.json.2.kayit.tmp";
    QTest::newRow("tenth") << "/ev/Parca.json" << 10 << "Parca.json.10.kayit.tmp";
    QTest::newRow("no extension") << "/ev/Parca" << 3 << "Parca.3.kayit.tmp";
}

void KayitKurallari::geciciAdi()
{
    QFETCH(QString, yol);
    QFETCH(int, n);
    QFETCH(QString, gecici);
    QCOMPARE(pencere::gecici_ad(yol, n), gecici);
}

void KayitKurallari::kayitDefteri_data()
{
    // Steps, each "operation arguments = expected": `basla NO TARGET [PAGE] = TEMPORARY
    // NAME`, `durum NO = son|ara|eskimis`, `sessiz NO = 0|1`, `yazildi NO`, `bitti NO`,
    // `bos = 0|1`. Saves are numbered as the window numbers them, in the order they were
    // asked for; a page is a number, none by default.
    QTest::addColumn<QStringList>("adimlar");

    QTest::newRow("one save") << QStringList{"basla 1 /a/P.json = P.json.kayit.tmp", "durum 1 = son", "yazildi 1",
                                             "durum 1 = son", "bitti 1", "bos = 1",
                                             "basla 2 /a/P.json = P.json.kayit.tmp"};
    QTest::newRow("later ends first")
        << QStringList{"basla 1 /a/P.json = P.json.kayit.tmp", "basla 2 /a/P.json = P.json.2.kayit.tmp",
                       "durum 1 = ara", "durum 2 = son", "yazildi 2", "bitti 2", "durum 1 = eskimis", "bos = 0",
                       "bitti 1", "bos = 1"};
    QTest::newRow("earlier ends first")
        << QStringList{"basla 1 /a/P.json = P.json.kayit.tmp", "basla 2 /a/P.json = P.json.2.kayit.tmp",
                       "durum 1 = ara", "yazildi 1", "bitti 1", "durum 2 = son"};
    QTest::newRow("later fails") << QStringList{"basla 1 /a/P.json = P.json.kayit.tmp",
                                                "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 2", "durum 1 = son"};
    QTest::newRow("earlier overtaken, a third running")
        << QStringList{"basla 1 /a/P.json = P.json.kayit.tmp", "basla 2 /a/P.json = P.json.2.kayit.tmp",
                       "basla 3 /a/P.json = P.json.3.kayit.tmp", "yazildi 2", "bitti 2", "durum 1 = eskimis",
                       "durum 3 = son"};
    QTest::newRow("asked after a later one wrote")
        << QStringList{"basla 2 /a/P.json = P.json.kayit.tmp", "basla 3 /a/P.json = P.json.2.kayit.tmp",
                       "yazildi 3", "bitti 3", "basla 4 /a/P.json = P.json.2.kayit.tmp", "durum 4 = son",
                       "durum 2 = eskimis"};
    QTest::newRow("target chosen after a later save wrote")
        << QStringList{"basla 3 /a/P.json = P.json.kayit.tmp", "yazildi 3", "bitti 3", "bos = 1",
                       "basla 2 /a/P.json = P.json.kayit.tmp", "durum 2 = eskimis"};
    QTest::newRow("first free name")
        << QStringList{"basla 1 /a/P.json = P.json.kayit.tmp", "basla 2 /a/P.json = P.json.2.kayit.tmp",
                       "basla 3 /a/P.json = P.json.3.kayit.tmp", "bitti 1", "basla 4 /a/P.json = P.json.kayit.tmp"};
    QTest::newRow("other targets") << QStringList{"basla 1 /a/P.json = P.json.kayit.tmp",
                                                  "basla 2 /b/P.json = P.json.kayit.tmp",
                                                  "basla 3 /a/Q.json = Q.json.kayit.tmp", "durum 1 = son",
                                                  "yazildi 2", "durum 1 = son"};
    QTest::newRow("another target's temporary name")
        << QStringList{"basla 1 /a/P.json = P.json.kayit.tmp", "basla 2 /a/P.json = P.json.2.kayit.tmp",
                       "basla 3 /a/P.json.2 = P.json.2.2.kayit.tmp", "durum 2 = son"};
    QTest::newRow("one file, two spellings")
        << QStringList{"basla 1 /a/P.json = P.json.kayit.tmp", "basla 2 /a//b/../P.json = P.json.2.kayit.tmp",
                       "durum 1 = ara"};
#ifdef _WIN32
    QTest::newRow("letter case") << QStringList{"basla 1 C:/a/P.json = P.json.kayit.tmp",
                                                "basla 2 C:/A/p.JSON = p.JSON.2.kayit.tmp", "durum 1 = ara"};
#else
    QTest::newRow("letter case") << QStringList{"basla 1 /a/P.json = P.json.kayit.tmp",
                                                "basla 2 /a/p.json = p.json.kayit.tmp", "durum 1 = son"};
#endif
    QTest::newRow("unknown save") << QStringList{"durum 9 = son", "sessiz 9 = 0", "yazildi 9", "bitti 9", "bos = 1"};
    // Only a later save of the same page to the same target speaks for an earlier one.
    QTest::newRow("same page, later running")
        << QStringList{"basla 1 /a/P.json 7 = P.json.kayit.tmp", "basla 2 /a/P.json 7 = P.json.2.kayit.tmp",
                       "sessiz 1 = 1", "sessiz 2 = 0", "durum 1 = ara"};
    QTest::newRow("same page, later wrote")
        << QStringList{"basla 1 /a/P.json 7 = P.json.kayit.tmp", "basla 2 /a/P.json 7 = P.json.2.kayit.tmp",
                       "yazildi 2", "bitti 2", "sessiz 1 = 1", "durum 1 = eskimis"};
    QTest::newRow("same page, later failed")
        << QStringList{"basla 1 /a/P.json 7 = P.json.kayit.tmp", "basla 2 /a/P.json 7 = P.json.2.kayit.tmp",
                       "bitti 2", "sessiz 1 = 0", "durum 1 = son"};
    QTest::newRow("another page, later running")
        << QStringList{"basla 1 /a/P.json 7 = P.json.kayit.tmp", "basla 2 /a/P.json 8 = P.json.2.kayit.tmp",
                       "sessiz 1 = 0", "durum 1 = ara"};
    QTest::newRow("another page, later wrote")
        << QStringList{"basla 1 /a/P.json 7 = P.json.kayit.tmp", "basla 2 /a/P.json 8 = P.json.2.kayit.tmp",
                       "yazildi 2", "bitti 2", "sessiz 1 = 0", "durum 1 = eskimis"};
    QTest::newRow("same page, another target")
        << QStringList{"basla 1 /a/P.json 7 = P.json.kayit.tmp", "basla 2 /a/Q.json 7 = Q.json.kayit.tmp",
                       "yazildi 2", "sessiz 1 = 0", "durum 1 = son"};
    QTest::newRow("same page behind another page's")
        << QStringList{"basla 1 /a/P.json 7 = P.json.kayit.tmp", "basla 2 /a/P.json 8 = P.json.2.kayit.tmp",
                       "basla 3 /a/P.json 7 = P.json.3.kayit.tmp", "yazildi 2", "bitti 2", "sessiz 1 = 1",
                       "sessiz 3 = 0"};
    QTest::newRow("no page speaks for itself")
        << QStringList{"basla 1 /a/P.json = P.json.kayit.tmp", "basla 2 /a/P.json = P.json.2.kayit.tmp",
                       "sessiz 1 = 0", "durum 1 = ara"};
}

// Runs the steps of a save register table; targets that are not absolute lie in `klasor`.
static void adimlari_calistir(const QStringList& adimlar, const QString& klasor = {})
{
    pencere::KayitDefteri defter;
    QCOMPARE(defter.yeni(), quint64(1));
    QCOMPARE(defter.yeni(), quint64(2));
    const auto durum_adi = [](pencere::KayitDefteri::Durum d) {
        switch (d) {
        case pencere::KayitDefteri::Durum::son: return QStringLiteral("son");
        case pencere::KayitDefteri::Durum::ara: return QStringLiteral("ara");
        case pencere::KayitDefteri::Durum::eskimis: return QStringLiteral("eskimis");
        }
        return QString();
    };
    for (const QString& adim : adimlar) {
        const QString islem = adim.section(u" = "_qs, 0, 0);
        const QString beklenen = adim.section(u" = "_qs, 1);
        const QStringList p = islem.split(u' ');
        const quint64 no = p.value(1).toULongLong();
        QString sonuc;
        if (p[0] == u"basla") {
            const QString hedef = p.value(2).startsWith(u'/') ? p.value(2) : klasor + u'/' + p.value(2);
            sonuc = defter.basla(no, hedef, p.value(3).toULongLong());
            QCOMPARE(defter.hedef(no), hedef);
            QCOMPARE(defter.gecici(no), sonuc);
        } else if (p[0] == u"durum") {
            sonuc = durum_adi(defter.durum(no));
        } else if (p[0] == u"kismi") {
            sonuc = defter.kismi_bizim(no) ? QStringLiteral("1") : QStringLiteral("0");
        } else if (p[0] == u"sessiz") {
            sonuc = defter.sessiz(no) ? QStringLiteral("1") : QStringLiteral("0");
        } else if (p[0] == u"yazildi") {
            defter.yazildi(no);
        } else if (p[0] == u"bitti") {
            defter.bitti(no);
            QVERIFY(defter.hedef(no).isEmpty());
        } else if (p[0] == u"bos") {
            sonuc = defter.bos() ? QStringLiteral("1") : QStringLiteral("0");
        } else {
            QFAIL(qPrintable(adim));
        }
        QVERIFY2(sonuc == beklenen, qPrintable(adim + QStringLiteral(" gave ") + sonuc));
    }
}

void KayitKurallari::kayitDefteri()
{
    QFETCH(QStringList, adimlar);
    adimlari_calistir(adimlar);
}

void KayitKurallari::kayitDefteriDiskte_data()
{
    // Files in the target's folder before the steps (a name ending in "->" is a link that
    // leads nowhere), then the steps as above; `kismi NO = 0|1` tells whether the partial
    // file of the save's temporary file was free when the save began.
    QTest::addColumn<QStringList>("dosyalar");
    QTest::addColumn<QStringList>("adimlar");

    QTest::newRow("nothing there") << QStringList()
                                   << QStringList{"basla 1 P.json = P.json.kayit.tmp", "kismi 1 = 1",
                                                  "basla 2 P.json = P.json.2.kayit.tmp", "kismi 2 = 1"};
    QTest::newRow("the first name is the save's own")
        << QStringList{"P.json.kayit.tmp", "P.json.kayit.tmp.download"}
        << QStringList{"basla 1 P.json = P.json.kayit.tmp", "kismi 1 = 0"};
    QTest::newRow("a further name nobody's file stands under")
        << QStringList{"P.json.2.kayit.tmp", "P.json.3.kayit.tmp.download", "P.json.4.kayit.tmp ->"}
        << QStringList{"basla 1 P.json = P.json.kayit.tmp", "basla 2 P.json = P.json.5.kayit.tmp", "kismi 2 = 1"};
}

void KayitKurallari::kayitDefteriDiskte()
{
    QFETCH(QStringList, dosyalar);
    QFETCH(QStringList, adimlar);
    QTemporaryDir kok;
    QVERIFY(kok.isValid());
    for (QString ad : dosyalar) {
        if (ad.endsWith(QStringLiteral(" ->"))) {
            ad.chop(3);
            QVERIFY(QFile::link(kok.filePath(QStringLiteral("yok")), kok.filePath(ad)));
        } else {
            QFile f(kok.filePath(ad));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    const QStringList once = QDir(kok.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    adimlari_calistir(adimlar, kok.path());
    // Choosing names touches nothing.
    QCOMPARE(QDir(kok.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), once);
}

void KayitKurallari::soruMetni_data()
{
    QTest::addColumn<QString>("dil");
    QTest::addColumn<QString>("baslik");
    QTest::addColumn<QString>("metin");

    QTest::newRow("name tr") << "tr" << QString::fromUtf8("• Parca — RevivozOdi")
                             << QString::fromUtf8("“Parca” projesinde kaydedilmemiş değişiklikler var.\nKaydedilsin mi?");
    QTest::newRow("name en") << "en" << QString::fromUtf8("• Parca — RevivozOdi")
                             << QString::fromUtf8("Project “Parca” has unsaved changes.\nSave changes?");
    QTest::newRow("mark alone tr") << "tr" << QString::fromUtf8("• ")
                                   << QString::fromUtf8("“Proje” projesinde kaydedilmemiş değişiklikler var.\nKaydedilsin mi?");
    QTest::newRow("mark alone en") << "en" << QString::fromUtf8("• ")
                                   << QString::fromUtf8("Project “Project” has unsaved changes.\nSave changes?");
    QTest::newRow("suffix twice") << "en" << QString::fromUtf8("• A — RevivozOdi — RevivozOdi")
                                  << QString::fromUtf8("Project “A” has unsaved changes.\nSave changes?");
    QTest::newRow("one mark removed") << "en" << QString::fromUtf8("• • A")
                                      << QString::fromUtf8("Project “• A” has unsaved changes.\nSave changes?");
    QTest::newRow("placeholder in name") << "en" << QString::fromUtf8("• %1 — RevivozOdi")
                                         << QString::fromUtf8("Project “%1” has unsaved changes.\nSave changes?");
}

void KayitKurallari::soruMetni()
{
    QFETCH(QString, dil);
    QFETCH(QString, baslik);
    QFETCH(QString, metin);
    QCOMPARE(pencere::soru_metni(baslik, yaz_ile(dil)), metin);
}

QTEST_GUILESS_MAIN(KayitKurallari)
#include "kayit_kurallari_test.moc"
