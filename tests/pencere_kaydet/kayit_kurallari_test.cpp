// What a download's name says, and the texts of saving and of the close question,
// without a window.
#include "pencere/kayit.h"
#include "pencere_yardim.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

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
    void kayitSiralari_data();
    void kayitSiralari();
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
    // Steps, each "operation arguments = expected": `yeni [PAGE] = NO` (a save asked for,
    // by a page given as a number, none by default), `basla NO TARGET = TEMPORARY NAME`,
    // `durum NO = son|ara|eskimis`, `duzen PAGE` (the page shows a change), `cevap PAGE`
    // (a close of the page answered with Save), `bitti NO OUTCOME [gitti] =
    // kimse|sayfasi|pencere [guncel] [kapanis]` (the save's end, its page gone with `gitti`:
    // who is told, whether it carries the page's latest state, and whether it decides the
    // page's waiting close), `bos = 0|1`.
    QTest::addColumn<QStringList>("adimlar");

    QTest::newRow("one save") << QStringList{"yeni = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "durum 1 = son",
                                             "bitti 1 yazildi = pencere", "bos = 1", "yeni = 2",
                                             "basla 2 /a/P.json = P.json.kayit.tmp"};
    QTest::newRow("later ends first")
        << QStringList{"yeni = 1", "yeni = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "durum 1 = ara", "durum 2 = son",
                       "bitti 2 yazildi = pencere", "durum 1 = eskimis", "bos = 0", "bitti 1 eskidi = pencere",
                       "bos = 1"};
    QTest::newRow("earlier ends first")
        << QStringList{"yeni = 1", "yeni = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "durum 1 = ara", "bitti 1 yazildi = pencere",
                       "durum 2 = son"};
    QTest::newRow("later fails") << QStringList{"yeni = 1", "yeni = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                                                "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 2 olmadi = pencere",
                                                "durum 1 = son"};
    QTest::newRow("earlier overtaken, a third running")
        << QStringList{"yeni = 1", "yeni = 2", "yeni = 3", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "basla 3 /a/P.json = P.json.3.kayit.tmp",
                       "bitti 2 yazildi = pencere", "durum 1 = eskimis", "durum 3 = son"};
    QTest::newRow("asked after a later one wrote")
        << QStringList{"yeni = 1", "yeni = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 2 yazildi = pencere", "yeni = 3",
                       "basla 3 /a/P.json = P.json.2.kayit.tmp", "durum 3 = son", "durum 1 = eskimis"};
    QTest::newRow("target chosen after a later save wrote")
        << QStringList{"yeni = 1", "yeni = 2", "basla 2 /a/P.json = P.json.kayit.tmp", "bitti 2 yazildi = pencere",
                       "bos = 0", "basla 1 /a/P.json = P.json.kayit.tmp", "durum 1 = eskimis"};
    QTest::newRow("first free name")
        << QStringList{"yeni = 1", "yeni = 2", "yeni = 3", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "basla 3 /a/P.json = P.json.3.kayit.tmp",
                       "bitti 1 olmadi = pencere", "yeni = 4", "basla 4 /a/P.json = P.json.kayit.tmp"};
    QTest::newRow("other targets") << QStringList{"yeni = 1", "yeni = 2", "yeni = 3",
                                                  "basla 1 /a/P.json = P.json.kayit.tmp",
                                                  "basla 2 /b/P.json = P.json.kayit.tmp",
                                                  "basla 3 /a/Q.json = Q.json.kayit.tmp", "durum 1 = son",
                                                  "bitti 2 yazildi = pencere", "durum 1 = son"};
    QTest::newRow("another target's temporary name")
        << QStringList{"yeni = 1", "yeni = 2", "yeni = 3", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "basla 3 /a/P.json.2 = P.json.2.2.kayit.tmp",
                       "durum 2 = son"};
    QTest::newRow("one file, two spellings")
        << QStringList{"yeni = 1", "yeni = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a//b/../P.json = P.json.2.kayit.tmp", "durum 1 = ara"};
#ifdef _WIN32
    QTest::newRow("letter case") << QStringList{"yeni = 1", "yeni = 2", "basla 1 C:/a/P.json = P.json.kayit.tmp",
                                                "basla 2 C:/A/p.JSON = p.JSON.2.kayit.tmp", "durum 1 = ara"};
#else
    QTest::newRow("letter case") << QStringList{"yeni = 1", "yeni = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                                                "basla 2 /a/p.json = p.json.kayit.tmp", "durum 1 = son"};
#endif
    QTest::newRow("unknown save") << QStringList{"durum 9 = son", "bitti 9 yazildi = pencere", "bos = 1"};
    // Of one page's saves to one target, only the last one asked for shows how it ended,
    // and only the last one it asked for at all carries its latest state.
    QTest::newRow("same page, later running")
        << QStringList{"yeni 7 = 1", "yeni 7 = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "durum 1 = ara", "bitti 1 yazildi = kimse",
                       "bitti 2 yazildi = sayfasi guncel"};
    QTest::newRow("same page, later wrote")
        << QStringList{"yeni 7 = 1", "yeni 7 = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 2 yazildi = sayfasi guncel",
                       "durum 1 = eskimis", "bitti 1 eskidi = kimse"};
    QTest::newRow("same page, later failed")
        << QStringList{"yeni 7 = 1", "yeni 7 = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 2 olmadi = sayfasi guncel", "durum 1 = son",
                       "bitti 1 yazildi = kimse"};
    QTest::newRow("same page, target chosen late")
        << QStringList{"yeni 7 = 1", "yeni 7 = 2", "basla 2 /a/P.json = P.json.kayit.tmp",
                       "basla 1 /a/P.json = P.json.2.kayit.tmp", "bitti 1 yazildi = kimse",
                       "bitti 2 yazildi = sayfasi guncel"};
    QTest::newRow("another page, later running")
        << QStringList{"yeni 7 = 1", "yeni 8 = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 1 yazildi = sayfasi guncel", "durum 2 = son"};
    QTest::newRow("another page, later wrote")
        << QStringList{"yeni 7 = 1", "yeni 8 = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 2 yazildi = sayfasi guncel",
                       "durum 1 = eskimis", "bitti 1 eskidi = sayfasi guncel"};
    QTest::newRow("same page, another target")
        << QStringList{"yeni 7 = 1", "yeni 7 = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/Q.json = Q.json.kayit.tmp", "bitti 2 yazildi = sayfasi guncel",
                       "bitti 1 yazildi = sayfasi"};
    QTest::newRow("same page, another target failed")
        << QStringList{"yeni 7 = 1", "yeni 7 = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/Q.json = Q.json.kayit.tmp", "bitti 2 olmadi = sayfasi guncel",
                       "bitti 1 yazildi = sayfasi"};
    QTest::newRow("same page, later dialog still open")
        << QStringList{"yeni 7 = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "yeni 7 = 2", "bitti 1 yazildi = sayfasi",
                       "bitti 2 olmadi = sayfasi guncel"};
    QTest::newRow("same page behind another page's")
        << QStringList{"yeni 7 = 1", "yeni 8 = 2", "yeni 7 = 3", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "basla 3 /a/P.json = P.json.3.kayit.tmp",
                       "bitti 2 yazildi = sayfasi guncel", "bitti 1 eskidi = kimse", "bitti 3 yazildi = sayfasi guncel"};
    QTest::newRow("no page speaks for itself")
        << QStringList{"yeni = 1", "yeni = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 1 yazildi = pencere",
                       "bitti 2 yazildi = pencere"};
    // A page that has gone: the window tells what reached the disk or what waits in a
    // temporary file, but not that another page's save overtook it.
    QTest::newRow("page gone")
        << QStringList{"yeni 7 = 1", "yeni 7 = 2", "yeni 7 = 3", "yeni 7 = 4", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/Q.json = Q.json.kayit.tmp", "basla 3 /a/R.json = R.json.kayit.tmp",
                       "basla 4 /a/S.json = S.json.kayit.tmp", "bitti 1 yazildi gitti = pencere",
                       "bitti 2 olmadi gitti = pencere", "bitti 3 reddedildi gitti = pencere",
                       "bitti 4 eskidi gitti = kimse"};
    // A change the page shows after asking is in none of the saves asked for before it.
    QTest::newRow("change after asking")
        << QStringList{"yeni 7 = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "duzen 7", "bitti 1 yazildi = sayfasi",
                       "yeni 7 = 2", "basla 2 /a/P.json = P.json.kayit.tmp", "bitti 2 yazildi = sayfasi guncel"};
    QTest::newRow("another page's change")
        << QStringList{"yeni 7 = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "duzen 8",
                       "bitti 1 yazildi = sayfasi guncel"};
    // A close waits for a save asked for after its answer, and the page's last save decides it.
    QTest::newRow("close answered between two saves")
        << QStringList{"yeni 7 = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "cevap 7", "yeni 7 = 2",
                       "basla 2 /a/Q.json = Q.json.kayit.tmp", "bitti 1 olmadi = sayfasi",
                       "bitti 2 yazildi = sayfasi guncel kapanis"};
    QTest::newRow("close answered again")
        << QStringList{"cevap 7", "yeni 7 = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "cevap 7", "yeni 7 = 2",
                       "basla 2 /a/Q.json = Q.json.kayit.tmp", "bitti 1 yazildi = sayfasi",
                       "bitti 2 olmadi = sayfasi guncel kapanis"};
    QTest::newRow("two saves after the answer")
        << QStringList{"cevap 7", "yeni 7 = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "yeni 7 = 2",
                       "basla 2 /a/Q.json = Q.json.kayit.tmp", "bitti 1 olmadi = sayfasi",
                       "bitti 2 yazildi = sayfasi guncel kapanis"};
    QTest::newRow("change after the close's save")
        << QStringList{"cevap 7", "yeni 7 = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "duzen 7",
                       "bitti 1 yazildi = sayfasi kapanis"};
    QTest::newRow("another page's close")
        << QStringList{"cevap 7", "yeni 8 = 1", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "bitti 1 yazildi = sayfasi guncel"};
    // A save asked for before a close was answered Save carries the page's state from before
    // the close's save, which the page has begun by then: it tells the page nothing, also
    // when the close is later called off, and whichever save it ended with.
    QTest::newRow("save asked before the answer")
        << QStringList{"yeni 7 = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "cevap 7", "bitti 1 yazildi = sayfasi"};
    QTest::newRow("the close's save after it")
        << QStringList{"yeni 7 = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "cevap 7", "bitti 1 yazildi = sayfasi",
                       "yeni 7 = 2", "basla 2 /a/P.json = P.json.kayit.tmp", "bitti 2 yazildi = sayfasi guncel kapanis"};
    QTest::newRow("another page's answer")
        << QStringList{"yeni 7 = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "cevap 8", "bitti 1 yazildi = sayfasi guncel"};
    QTest::newRow("dialog cancelled")
        << QStringList{"yeni 7 = 1", "cevap 7", "yeni 7 = 2", "bitti 1 olmadi = sayfasi",
                       "bitti 2 olmadi = sayfasi guncel kapanis", "bos = 1"};
}

namespace {

QString durum_adi(pencere::KayitDefteri::Durum d)
{
    switch (d) {
    case pencere::KayitDefteri::Durum::son: return QStringLiteral("son");
    case pencere::KayitDefteri::Durum::ara: return QStringLiteral("ara");
    case pencere::KayitDefteri::Durum::eskimis: return QStringLiteral("eskimis");
    }
    return {};
}

const QStringList SONUCLAR{"yazildi", "olmadi", "eskidi", "reddedildi"};
const QStringList KIMLER{"kimse", "sayfasi", "pencere"};

} // namespace

// Runs the steps of a save register table; targets that are not absolute lie in `klasor`.
static void adimlari_calistir(const QStringList& adimlar, const QString& klasor = {})
{
    pencere::KayitDefteri defter;
    for (const QString& adim : adimlar) {
        const QString islem = adim.section(u" = "_qs, 0, 0);
        const QString beklenen = adim.section(u" = "_qs, 1);
        const QStringList p = islem.split(u' ');
        const quint64 no = p.value(1).toULongLong();
        QString sonuc;
        if (p[0] == u"yeni") {
            sonuc = QString::number(defter.yeni(no));
        } else if (p[0] == u"basla") {
            const QString hedef = p.value(2).startsWith(u'/') ? p.value(2) : klasor + u'/' + p.value(2);
            sonuc = defter.basla(no, hedef);
            QCOMPARE(defter.hedef(no), hedef);
            QCOMPARE(defter.gecici(no), sonuc);
        } else if (p[0] == u"durum") {
            sonuc = durum_adi(defter.durum(no));
        } else if (p[0] == u"cevap") {
            defter.cevaplandi(no);
        } else if (p[0] == u"duzen") {
            defter.duzenlendi(no);
        } else if (p[0] == u"bitti") {
            QVERIFY2(SONUCLAR.contains(p.value(2)), qPrintable(adim));
            const auto karar = defter.bitti(no, static_cast<pencere::KayitDefteri::Sonuc>(SONUCLAR.indexOf(p.value(2))),
                                            p.value(3) != u"gitti");
            sonuc = KIMLER.value(static_cast<int>(karar.kime)) + (karar.guncel ? u" guncel"_qs : QString())
                + (karar.kapanis ? u" kapanis"_qs : QString());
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
    // leads nowhere), then the steps as above.
    QTest::addColumn<QStringList>("dosyalar");
    QTest::addColumn<QStringList>("adimlar");

    QTest::newRow("nothing there") << QStringList()
                                   << QStringList{"yeni = 1", "yeni = 2", "basla 1 P.json = P.json.kayit.tmp",
                                                  "basla 2 P.json = P.json.2.kayit.tmp"};
    QTest::newRow("the first name is the save's own")
        << QStringList{"P.json.kayit.tmp"} << QStringList{"yeni = 1", "basla 1 P.json = P.json.kayit.tmp"};
    // The engine would write through it, or under a name it does not tell.
    QTest::newRow("the first name's partial file there")
        << QStringList{"P.json.kayit.tmp", "P.json.kayit.tmp.download"}
        << QStringList{"yeni = 1", "basla 1 P.json = P.json.2.kayit.tmp"};
    QTest::newRow("a link under the first name's partial file")
        << QStringList{"P.json.kayit.tmp.download ->"} << QStringList{"yeni = 1", "basla 1 P.json = P.json.2.kayit.tmp"};
    QTest::newRow("a further name nobody's file stands under")
        << QStringList{"P.json.2.kayit.tmp", "P.json.3.kayit.tmp.download", "P.json.4.kayit.tmp ->"}
        << QStringList{"yeni = 1", "yeni = 2", "basla 1 P.json = P.json.kayit.tmp",
                       "basla 2 P.json = P.json.5.kayit.tmp"};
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

namespace {

using pencere::KapanisAkisi;
using pencere::KapanisBayraklari;
using Defter = pencere::KayitDefteri;
using Cevap = KapanisAkisi::Cevap;

const QString HEDEFLER[] = {QStringLiteral("/m/T0.json"), QStringLiteral("/m/T1.json")};
constexpr int SAYFA_SAYISI = 3;

// How far an ordering goes: the user's own events (changes, saves, closes) in all, and of
// each kind, where the saves also count those the window asks the pages for; what the
// window hears of the pages' saves, their ends, the pages taking in the window's calls and
// the work the window put off come on top, and at most `soruda` of them while one question
// is up.
struct Sinir {
    int olay;
    int kayit;
    int degisiklik;
    int kapanis;
    int soruda;
};

// One thing that happens: a page changes its project, the user saves it, the window hears
// of a save a page has begun, a save ends, a tab or the program is closed, the pages take
// in what the window told them, or the work the window put off runs.
struct Olay {
    enum class Tur { degisir, ister, gorur, biter, sekme, program, alir, yeniden };
    enum class Son { yazar, reddedilir, kesilir, iptal };
    Tur tur;
    int sayfa = 0;  // 1 to SAYFA_SAYISI
    int hedef = 0;  // of a save the window hears of: T0, T1, or -1 for a dialog that will be cancelled
    int kayit = 0;  // of a save that ends: its index
    Son son = Son::yazar;
};

// One step while a question is up: something that comes without the user, or the answer.
struct Adim {
    std::optional<Cevap> cevap;
    Olay olay{Olay::Tur::yeniden};
};

// The window as the close flow sees it, with three pages whose projects count their
// changes as versions, two files and the user's answers given in advance, with whatever
// comes while each question is up. The flow and its register are the program's own; the
// model is the pages, the tabs, the disk, and what the user must be able to rely on,
// checked as each event runs.
class Model : public KapanisAkisi {
public:
    // A call of the window's that a page has not taken in yet: to save, or that the save
    // `kayit` has saved its project, told while the page had begun a save of the user's
    // that the window had not heard of (`kendi_bekliyordu`).
    struct Cagri {
        bool kaydet = false;
        int kayit = -1;
        bool kendi_bekliyordu = false;
    };
    struct Sayfa : KapanisBayraklari {
        quint64 kimlik = 0;
        bool isaret = false;   // the title shows the unsaved mark
        QList<Cagri> cagrilar;  // in the order the window made them
        int surum = 0;         // one more for each change
        // The page's own guard: its version when it began its last save, or -1. It takes a
        // call that it is saved only while it is still at that version.
        int koruma = -1;
        int gosterilen = 0;    // the version of the last change that put the mark on the title
        int kaydedilen = 0;    // the latest version that a save of it has written
        // Its version when the user last answered Discard about it, and the program close
        // that answer belongs to: a Discard ends with the close it was given in.
        int atlanan = 0;
        int atlanan_donem = -1;
        int son_kayit = -1;      // the last save of it that the window heard of
        int dosya = -1;          // the file the window knows for its project
        bool kapanacak = false;  // a tab close answered Save that the user has not taken back
    };
    struct Kayit {
        int sayfa = 0;
        int hedef = 0;
        int surum = 0;
        quint64 no = 0;
        bool bitti = false;
        bool yazdi = false;
        Olay::Son son = Olay::Son::yazar;
    };

    // A save a page has begun that the window has not heard of yet: its version, and
    // whether the user began it (else the window asked for it).
    struct Istek {
        int sayfa = 0;
        int surum = 0;
        bool kendi = false;
    };

    QList<Sayfa> sayfalar;
    QList<quint64> sekmeler;
    QList<Istek> istekler;
    QList<Kayit> kayitlar;
    int dosya[2] = {-1, -1};  // the save whose project each file holds
    // The user has asked to close the program and not taken it back since: no Cancel in
    // its questions, no Cancel or Discard on the tab of the page it was told to save.
    bool program_istegi = false;
    int program_sayfasi = 0;  // the page the user told the program close to save
    int donem = 0;            // how many program closes the user has taken back
    bool ertelenen = false;   // the window runs the flow's waiting events once the event is over
    bool kapandi = false;
    int degisiklik = 0;
    int baslayan = 0;  // saves the pages began
    int kapanis = 0;

    // Ran out of steps for a question: the trial is void, and these may come next.
    bool eksik = false;
    QList<Adim> secenekler;
    QString hata;

    explicit Model(int kirli)
    {
        for (int i = 1; i <= SAYFA_SAYISI; ++i) {
            yeni_sayfa();
            if (kirli & (1 << (i - 1)))
                degistir(i);
        }
    }

    // What may happen next, with `kalan` more events of the user's own.
    QList<Olay> olaylar(const Sinir& sinir, int kalan) const
    {
        if (ertelenen)
            return {{Olay::Tur::yeniden}};
        // The bound on saves holds for those the window asks for too: an ordering goes no
        // further once a page has begun one more.
        if (baslayan > sinir.kayit)
            return {};
        // What a page begins reaches the window before the user can do anything more, but
        // after whatever the engine and the window have in hand.
        const bool kullanici = kalan > 0 && istekler.isEmpty() && !kaydet_cagrisi();
        QList<Olay> l;
        for (int p = 1; p <= SAYFA_SAYISI && kullanici; ++p) {
            if (!sekmede(p))
                continue;
            if (degisiklik < sinir.degisiklik)
                l.append({Olay::Tur::degisir, p});
            if (baslayan < sinir.kayit)
                l.append({Olay::Tur::ister, p});
            if (kapanis < sinir.kapanis)
                l.append({Olay::Tur::sekme, p});
        }
        l.append(bitebilenler());
        l.append(duyulabilenler());
        if (kapanis < sinir.kapanis && kullanici)
            l.append({Olay::Tur::program});
        // Any other event has the pages take in the window's calls first; on its own only
        // where nothing else is left.
        if (l.isEmpty() && cagri_var())
            l.append({Olay::Tur::alir});
        return l;
    }

    // Runs one event; each question takes its steps in turn from `adimlar`.
    void calistir(const Olay& o, const QList<Adim>& adimlar_, int soruda_)
    {
        olay = o;
        adimlar = adimlar_;
        atilan = 0;
        soruda_sinir = soruda_;
        isle(o);
        for (int h = 0; h < 2; ++h) {
            int son_yazan = -1;
            for (int i = 0; i < kayitlar.size(); ++i)
                son_yazan = kayitlar[i].yazdi && kayitlar[i].hedef == h ? i : son_yazan;
            if (dosya[h] != son_yazan)
                ihlal(QStringLiteral("T%1 holds save %2, not save %3, the last asked for that wrote it")
                          .arg(h).arg(dosya[h] + 1).arg(son_yazan + 1));
        }
    }

    static QString anlat(const Olay& o)
    {
        static const char* const sonlar[] = {"written", "refused", "dropped", "its dialog cancelled"};
        switch (o.tur) {
        case Olay::Tur::degisir: return QStringLiteral("page %1 changes").arg(o.sayfa);
        case Olay::Tur::ister: return QStringLiteral("page %1 saved by the user").arg(o.sayfa);
        case Olay::Tur::gorur:
            return o.hedef < 0 ? QStringLiteral("the window hears of page %1's save, its dialog open").arg(o.sayfa)
                               : QStringLiteral("the window hears of page %1's save to T%2").arg(o.sayfa).arg(o.hedef);
        case Olay::Tur::alir: return QStringLiteral("the pages take in the window's calls");
        case Olay::Tur::biter: return QStringLiteral("save %1 ends: %2").arg(o.kayit + 1).arg(QLatin1String(sonlar[int(o.son)]));
        case Olay::Tur::sekme: return QStringLiteral("tab %1 closed").arg(o.sayfa);
        case Olay::Tur::program: return QStringLiteral("program closed");
        case Olay::Tur::yeniden: return QStringLiteral("the put-off work runs");
        }
        return {};
    }

    static QString anlat(const QList<Adim>& adimlar)
    {
        static const char* const adlar[] = {"Kaydet", "Kaydetme", "Vazgeç"};
        if (adimlar.isEmpty())
            return {};
        QStringList l;
        for (const Adim& a : adimlar)
            l << (a.cevap ? QStringLiteral("answered ") + QString::fromUtf8(adlar[int(*a.cevap)]) : anlat(a.olay));
        return QStringLiteral(" (") + l.join(QStringLiteral("; ")) + u')';
    }

protected:
    int sekme_sayisi() const override { return int(sekmeler.size()); }
    quint64 sekmedeki(int i) const override { return sekmeler.value(i, 0); }
    KapanisBayraklari* bayraklar(quint64 p) override { return sekmeler.contains(p) ? &sayfalar[p - 1] : nullptr; }
    const KapanisBayraklari* bayraklar(quint64 p) const override
    {
        return sekmeler.contains(p) ? &sayfalar[p - 1] : nullptr;
    }
    bool isaretli(quint64 p) const override { return sayfalar[p - 1].isaret; }
    void one_getir(quint64) override { biten = -1; }
    Cevap sor(quint64 p) override
    {
        biten = -1;
        if (soruda)
            ihlal(QStringLiteral("a question about page %1 opened while another was up").arg(p));
        const bool onceki = std::exchange(soruda, true);
        // The first question of a tab close is that tab's; every other one is the program's.
        const bool sekme = std::exchange(sekme_sorusu, false);
        if (sekme && p != quint64(olay.sayfa))
            ihlal(QStringLiteral("closing tab %1 asked about page %2").arg(olay.sayfa).arg(p));
        int gelen = 0;
        for (;;) {
            if (atilan == adimlar.size()) {
                if (!eksik) {
                    eksik = true;
                    secenekler = {{Cevap::kaydet}, {Cevap::atla}, {Cevap::vazgec}};
                    if (gelen < soruda_sinir) {
                        for (const Olay& o : bitebilenler() + duyulabilenler())
                            secenekler.append({std::nullopt, o});
                        if (ertelenen)
                            secenekler.append({std::nullopt, {Olay::Tur::yeniden}});
                    }
                }
                soruda = onceki;
                return Cevap::vazgec;
            }
            const Adim a = adimlar[atilan++];
            if (a.cevap) {
                if (sekme)
                    sekme_cevabi = a.cevap;
                cevaplandi(sayfalar[p - 1], *a.cevap, sekme);
                soruda = onceki;
                return *a.cevap;
            }
            ++gelen;
            isle(a.olay);
        }
    }
    void sekmeyi_sil(quint64 p) override
    {
        const Sayfa& s = sayfalar[p - 1];
        // The user closed it, and answered Discard if asked; or the save its close waits
        // for has ended.
        const bool sorulan = olay.tur == Olay::Tur::sekme && quint64(olay.sayfa) == p
            && sekme_cevabi.value_or(Cevap::atla) == Cevap::atla;
        const bool kaydiyla = biten >= 0 && kayitlar[biten].sayfa == int(p) && s.kapanacak;
        if (soruda)
            ihlal(QStringLiteral("tab %1 closed while a question was up").arg(p));
        else if (!sorulan && !kaydiyla)
            ihlal(QStringLiteral("tab %1 closed by itself").arg(p));
        degisiklikler_yerinde(s, QStringLiteral("its tab was closed"));
        if (sekmeler.size() == 1)
            sekmeler.append(yeni_sayfa());
        sekmeler.removeOne(p);
        // The page goes before the window hears of anything more from it.
        istekler.removeIf([p](const Istek& r) { return r.sayfa == int(p); });
    }
    void kaydet_iste(quint64 p) override
    {
        biten = -1;
        sayfalar[p - 1].cagrilar.append(Cagri{true});
    }
    void kaydedildi_de(quint64 p) override
    {
        Sayfa& s = sayfalar[p - 1];
        const int son = s.son_kayit;
        if (son < 0 || !kayitlar[son].yazdi || dosya[kayitlar[son].hedef] != son)
            ihlal(QStringLiteral("page %1 told it is saved while its last save %2 is not in its file").arg(p).arg(son + 1));
        const bool kendi = std::any_of(istekler.cbegin(), istekler.cend(),
                                       [p](const Istek& r) { return r.sayfa == int(p) && r.kendi; });
        s.cagrilar.append(Cagri{false, biten, kendi});
    }
    void sonucu_bildir(quint64 p, Defter::Sonuc sonuc, const QString&, const QString& gecici) override
    {
        biten = kayit_sirasi(gecici);
        const Kayit& k = kayitlar[biten];
        if ((sonuc == Defter::Sonuc::yazildi) != k.yazdi)
            ihlal(QStringLiteral("save %1 shown as %2").arg(biten + 1).arg(k.yazdi ? "not saved" : "saved"));
        if (p != 0 ? p != quint64(k.sayfa) : bayraklar(quint64(k.sayfa)) != nullptr)
            ihlal(QStringLiteral("save %1 of page %2 shown to another page").arg(biten + 1).arg(k.sayfa));
    }
    void sonra() override { ertelenen = true; }
    void pencereyi_kapat() override { bitir(); }
    bool yerine_koy(const QString& gecici, const QString&) override
    {
        biten = kayit_sirasi(gecici);
        Kayit& k = kayitlar[biten];
        if (k.son != Olay::Son::yazar)
            return false;
        k.yazdi = true;
        dosya[k.hedef] = biten;
        Sayfa& s = sayfalar[k.sayfa - 1];
        s.kaydedilen = std::max(s.kaydedilen, k.surum);
        return true;
    }
    void sil(const QString& gecici) override { biten = kayit_sirasi(gecici); }

private:
    Olay olay{Olay::Tur::degisir};  // the user's event in hand
    QList<Adim> adimlar;
    qsizetype atilan = 0;
    int soruda_sinir = 0;
    bool soruda = false;
    bool sekme_sorusu = false;
    std::optional<Cevap> sekme_cevabi;  // the answer of the tab close in hand
    int biten = -1;  // the save whose end the flow is taking in

    Sayfa& sayfa(int p) { return sayfalar[p - 1]; }
    bool sekmede(int p) const { return sekmeler.contains(quint64(p)); }

    quint64 yeni_sayfa()
    {
        Sayfa s;
        s.kimlik = quint64(sayfalar.size() + 1);
        sayfalar.append(s);
        sekmeler.append(s.kimlik);
        return s.kimlik;
    }

    static QString gecici_yol(int i) { return QStringLiteral("/m/g%1").arg(i); }
    static int kayit_sirasi(const QString& gecici) { return gecici.mid(4).toInt(); }

    // The page of the tab `p` has been asked to save and has not taken that in yet.
    bool kaydedecek(int p) const
    {
        const QList<Cagri>& l = sayfalar[p - 1].cagrilar;
        return sekmede(p) && std::any_of(l.cbegin(), l.cend(), [](const Cagri& c) { return c.kaydet; });
    }
    bool kaydet_cagrisi() const
    {
        return std::any_of(sekmeler.cbegin(), sekmeler.cend(), [this](quint64 p) { return kaydedecek(int(p)); });
    }
    bool cagri_var() const
    {
        for (quint64 p : sekmeler) {
            if (!sayfalar[p - 1].cagrilar.isEmpty())
                return true;
        }
        return false;
    }

    // The saves the pages have begun, or begin as they take in the window's calls, that the
    // window may hear of now, each page's in the order it began them, in every way the
    // window may take each: a save the window asked for is a plain Save, which goes to the
    // page's file when it has one and asks where to otherwise.
    QList<Olay> duyulabilenler() const
    {
        QList<Olay> l;
        for (int p = 1; p <= SAYFA_SAYISI; ++p) {
            const Sayfa& s = sayfalar[p - 1];
            const auto ilk = std::find_if(istekler.cbegin(), istekler.cend(), [p](const Istek& r) { return r.sayfa == p; });
            if (ilk == istekler.cend() && !kaydedecek(p))
                continue;
            const bool kendi = ilk != istekler.cend() && ilk->kendi;
            if (!kendi && s.dosya >= 0) {
                l.append({Olay::Tur::gorur, p, s.dosya});
                continue;
            }
            for (int h : {0, 1, -1})
                l.append({Olay::Tur::gorur, p, h});
        }
        return l;
    }

    // The page begins a save of its project as it is now.
    void kaydi_baslat(Sayfa& s, bool kendi)
    {
        ++baslayan;
        s.koruma = s.surum;
        istekler.append({int(s.kimlik), s.surum, kendi});
    }

    // The page takes in one call of the window's.
    void al(Sayfa& s, const Cagri& c)
    {
        if (c.kaydet) {
            kaydi_baslat(s, false);
            return;
        }
        // A change since the page began its last save is in none it has begun.
        if (s.koruma >= 0 && s.surum != s.koruma)
            return;
        // What the user sees: a mark that goes means every change is in the file. The one
        // case nothing the window sees tells apart is a save the user began again before
        // the window had heard of it.
        if (!c.kendi_bekliyordu && kayitlar[c.kayit].surum != s.surum)
            ihlal(QStringLiteral("page %1's mark went with save %2, which lacks its change %3")
                      .arg(s.kimlik).arg(c.kayit + 1).arg(s.surum));
        s.isaret = false;
        baslik_goruldu(s.kimlik, false);
    }

    // The saves that may end now, in every way each may end.
    QList<Olay> bitebilenler() const
    {
        QList<Olay> l;
        for (int i = 0; i < kayitlar.size(); ++i) {
            if (kayitlar[i].bitti)
                continue;
            if (kayitlar[i].hedef < 0) {
                l.append({Olay::Tur::biter, 0, 0, i, Olay::Son::iptal});
                continue;
            }
            for (Olay::Son son : {Olay::Son::yazar, Olay::Son::reddedilir, Olay::Son::kesilir})
                l.append({Olay::Tur::biter, 0, 0, i, son});
        }
        return l;
    }

    void isle(const Olay& o)
    {
        biten = -1;
        // The pages take in what the host told them, in the order it told them; the work
        // the window put off runs before any page can.
        if (o.tur != Olay::Tur::yeniden) {
            for (Sayfa& s : sayfalar) {
                const QList<Cagri> cagrilar = std::exchange(s.cagrilar, {});
                if (sekmede(int(s.kimlik))) {
                    for (const Cagri& c : cagrilar)
                        al(s, c);
                }
            }
        }
        switch (o.tur) {
        case Olay::Tur::degisir:
            ++degisiklik;
            degistir(o.sayfa);
            break;
        case Olay::Tur::ister:
            kaydi_baslat(sayfa(o.sayfa), true);
            break;
        case Olay::Tur::gorur: {
            const auto r = std::find_if(istekler.cbegin(), istekler.cend(),
                                        [&o](const Istek& i) { return i.sayfa == o.sayfa; });
            Sayfa& s = sayfa(o.sayfa);
            Kayit k{o.sayfa, o.hedef, r->surum, _kayitlar.yeni(s.kimlik)};
            istekler.erase(r);
            if (k.hedef >= 0) {
                _kayitlar.basla(k.no, HEDEFLER[k.hedef]);
                s.dosya = k.hedef;
            }
            s.son_kayit = int(kayitlar.size());
            kayitlar.append(k);
            break;
        }
        case Olay::Tur::alir:
            break;
        case Olay::Tur::biter: {
            Kayit& k = kayitlar[o.kayit];
            k.bitti = true;
            k.son = o.son;
            if (o.son == Olay::Son::iptal)
                diyalog_kapandi(k.no, quint64(k.sayfa));
            else
                kayit_bitti(k.no, quint64(k.sayfa), o.son != Olay::Son::kesilir, HEDEFLER[k.hedef], gecici_yol(o.kayit));
            break;
        }
        case Olay::Tur::sekme:
            ++kapanis;
            sekme_sorusu = true;
            sekme_cevabi.reset();
            sekmeyi_kapat(quint64(o.sayfa));
            sekme_sorusu = false;
            // Cancel keeps the tab.
            if (sekme_cevabi == Cevap::vazgec && !sekmede(o.sayfa))
                ihlal(QStringLiteral("tab %1 went although the user answered Vazgeç").arg(o.sayfa));
            break;
        case Olay::Tur::program:
            ++kapanis;
            program_istegi = true;
            if (kapanabilir())
                bitir();
            break;
        case Olay::Tur::yeniden:
            ertelenen = false;
            bosalt();
            break;
        }
    }

    // What the user's answer means to the user: which close it takes back, and which
    // changes it lets go.
    void cevaplandi(Sayfa& s, Cevap c, bool sekme)
    {
        const bool bekledigi = program_istegi && quint64(program_sayfasi) == s.kimlik;
        switch (c) {
        case Cevap::kaydet:
            if (sekme)
                s.kapanacak = true;
            else
                program_sayfasi = int(s.kimlik);
            break;
        case Cevap::atla:
            if (sekme && bekledigi)
                geri_al();
            if (!sekme) {
                s.kapanacak = false;
                if (bekledigi)
                    program_sayfasi = 0;
            }
            s.atlanan = s.surum;
            s.atlanan_donem = donem;
            break;
        case Cevap::vazgec:
            s.kapanacak = false;
            if (!sekme) {
                for (Sayfa& diger : sayfalar)
                    diger.kapanacak = false;
            }
            if (!sekme || bekledigi)
                geri_al();
            break;
        }
    }

    void geri_al()
    {
        program_istegi = false;
        program_sayfasi = 0;
        ++donem;
    }

    // A change: the title shows the mark, unless it showed it already, which gives the host
    // no sign of the change. Only a change that put the mark on counts as shown.
    void degistir(int p)
    {
        Sayfa& s = sayfa(p);
        ++s.surum;
        if (s.isaret)
            return;
        s.isaret = true;
        s.gosterilen = s.surum;
        baslik_goruldu(s.kimlik, true);
    }

    // Every change that a page showed is in a file, or the user answered Discard about it
    // after that change, in a close not taken back since.
    void degisiklikler_yerinde(const Sayfa& s, const QString& ne)
    {
        const int birakilan = s.atlanan_donem == donem ? s.atlanan : 0;
        if (s.gosterilen > std::max(s.kaydedilen, birakilan))
            ihlal(QStringLiteral("%1, and page %2's change %3 is in no file nor answered Discard")
                      .arg(ne).arg(s.kimlik).arg(s.gosterilen));
    }

    void bitir()
    {
        if (soruda)
            ihlal(QStringLiteral("the program ended while a question was up"));
        else if (!program_istegi)
            ihlal(QStringLiteral("the program ended with no close asked for that the user has not taken back"));
        for (quint64 p : std::as_const(sekmeler))
            degisiklikler_yerinde(sayfalar[p - 1], QStringLiteral("the program ended"));
        kapandi = true;
    }

    void ihlal(const QString& neden)
    {
        if (hata.isEmpty())
            hata = neden;
    }
};

// Runs every ordering within the bounds from one start, depth first, each event on a copy
// of the model, and stops at the first rule broken.
struct Dolasim {
    explicit Dolasim(Sinir sinir)
        : sinir(sinir)
    {
    }

    Sinir sinir;
    qsizetype sayi = 0;
    QString hata;

    // The orderings that begin with the `ilk`-th event that may come first.
    void dolas(const Model& m, qsizetype ilk) { dolas(m, sinir.olay, ilk); }

private:
    QList<std::pair<Olay, QList<Adim>>> yol;

    // Every event that may come next, and for one that asks, every run of steps in its
    // questions: what comes while each is up, and each answer.
    void dolas(const Model& m, int kalan, qsizetype yalniz = -1)
    {
        const QList<Olay> olaylar = m.olaylar(sinir, kalan);
        for (qsizetype i = 0; i < olaylar.size(); ++i) {
            if (yalniz >= 0 && i != yalniz)
                continue;
            const Olay& o = olaylar[i];
            const bool kullanici = o.tur == Olay::Tur::degisir || o.tur == Olay::Tur::ister || o.tur == Olay::Tur::sekme
                || o.tur == Olay::Tur::program;
            QList<QList<Adim>> denenecek{{}};
            while (!denenecek.isEmpty()) {
                const QList<Adim> adimlar = denenecek.takeLast();
                Model sonraki = m;
                sonraki.calistir(o, adimlar, sinir.soruda);
                if (sonraki.eksik) {
                    for (const Adim& a : std::as_const(sonraki.secenekler))
                        denenecek.append(adimlar + QList{a});
                    continue;
                }
                ++sayi;
                yol.append({o, adimlar});
                if (!sonraki.hata.isEmpty()) {
                    QStringList l;
                    for (const auto& [olay, a] : std::as_const(yol))
                        l << Model::anlat(olay) + Model::anlat(a);
                    hata = sonraki.hata + QStringLiteral(" in: ") + l.join(QStringLiteral(", "));
                    return;
                }
                if (!sonraki.kapandi)
                    dolas(sonraki, kullanici ? kalan - 1 : kalan);
                if (!hata.isEmpty())
                    return;
                yol.removeLast();
            }
        }
    }
};

} // namespace

void KayitKurallari::kayitSiralari_data()
{
    // The user's own events in all, saves begun, changes, closes, events while a question is up.
    QTest::addColumn<int>("olay");
    QTest::addColumn<int>("kayit");
    QTest::addColumn<int>("degisiklik");
    QTest::addColumn<int>("kapanis");
    QTest::addColumn<int>("soruda");
    QTest::newRow("three closes") << 3 << 2 << 1 << 3 << 2;
    QTest::newRow("four events, one close") << 4 << 2 << 1 << 1 << 2;
}

// Three pages in tabs, each clean or with unsaved changes to begin with, then every
// ordering of a few events: a page changes, also while its title shows the mark already,
// which gives the window no sign; the user saves a page; the window hears of the save a
// page has begun, to one of two files or through a dialog that is cancelled, before the
// user can do anything more but maybe after other events; a save ends written, refused or
// dropped; a tab or the program is closed and each question answered Save, Discard or
// Cancel, while saves may end, the window may hear of saves and the work it put off may run
// before the answer. A page acts at once on what the window tells it, in order, when the
// next event comes: it begins a save when asked to, and takes a call that it is saved only
// while it is at the version of the last save it began. What the user sees must hold in
// each: a tab removed or the program ended loses no change that a page showed unless the
// user chose Discard after it, in a close not taken back; a page is told it is saved only
// while its file holds its last save that the window heard of; a page's mark goes only
// with every change of the page in its file; after Cancel no tab closes by itself; each
// file holds the last save asked for that wrote it; no question opens over another; the
// program ends only while a close the user asked for stands.
void KayitKurallari::kayitSiralari()
{
    QFETCH(int, olay);
    QFETCH(int, kayit);
    QFETCH(int, degisiklik);
    QFETCH(int, kapanis);
    QFETCH(int, soruda);
    constexpr int BASLANGIC = 1 << SAYFA_SAYISI;
    const Sinir sinir{olay, kayit, degisiklik, kapanis, soruda};
    // One piece of work for each start and first event, taken in turn by as many threads as
    // the machine has: the models and the flows share nothing.
    struct Parca {
        int kirli;
        qsizetype ilk;
        Dolasim dolasim;
    };
    std::vector<Parca> parcalar;
    for (int kirli = 0; kirli < BASLANGIC; ++kirli) {
        const qsizetype ilkler = Model(kirli).olaylar(sinir, sinir.olay).size();
        for (qsizetype ilk = 0; ilk < ilkler; ++ilk)
            parcalar.push_back({kirli, ilk, Dolasim(sinir)});
    }
    std::atomic<std::size_t> sonraki{0};
    std::vector<std::thread> isler;
    for (unsigned n = 0; n < std::max(1u, std::thread::hardware_concurrency()); ++n) {
        isler.emplace_back([&] {
            for (std::size_t i; (i = sonraki++) < parcalar.size();)
                parcalar[i].dolasim.dolas(Model(parcalar[i].kirli), parcalar[i].ilk);
        });
    }
    for (std::thread& t : isler)
        t.join();
    qsizetype sayi = 0;
    for (const Parca& p : parcalar) {
        QStringList durum;
        for (int s = 1; s <= SAYFA_SAYISI; ++s)
            durum << QStringLiteral("page %1 %2").arg(s).arg(QLatin1String(p.kirli & (1 << (s - 1)) ? "dirty" : "clean"));
        QVERIFY2(p.dolasim.hata.isEmpty(),
                 qPrintable(durum.join(QStringLiteral(", ")) + QStringLiteral(" at first: ") + p.dolasim.hata));
        sayi += p.dolasim.sayi;
    }
    qInfo("%lld orderings", static_cast<long long>(sayi));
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
