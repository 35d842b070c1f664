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
    // `durum NO = son|ara|eskimis`, `cevap PAGE` (a close of the page answered with Save),
    // `bitti NO OUTCOME [gitti] = kimse|sayfasi|pencere 0|1` (the save's end, its page gone
    // with `gitti`: who is told, and whether it ends the page's waiting close), `bos = 0|1`.
    QTest::addColumn<QStringList>("adimlar");

    QTest::newRow("one save") << QStringList{"yeni = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "durum 1 = son",
                                             "bitti 1 yazildi = pencere 0", "bos = 1", "yeni = 2",
                                             "basla 2 /a/P.json = P.json.kayit.tmp"};
    QTest::newRow("later ends first")
        << QStringList{"yeni = 1", "yeni = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "durum 1 = ara", "durum 2 = son",
                       "bitti 2 yazildi = pencere 0", "durum 1 = eskimis", "bos = 0", "bitti 1 eskidi = pencere 0",
                       "bos = 1"};
    QTest::newRow("earlier ends first")
        << QStringList{"yeni = 1", "yeni = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "durum 1 = ara", "bitti 1 yazildi = pencere 0",
                       "durum 2 = son"};
    QTest::newRow("later fails") << QStringList{"yeni = 1", "yeni = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                                                "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 2 olmadi = pencere 0",
                                                "durum 1 = son"};
    QTest::newRow("earlier overtaken, a third running")
        << QStringList{"yeni = 1", "yeni = 2", "yeni = 3", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "basla 3 /a/P.json = P.json.3.kayit.tmp",
                       "bitti 2 yazildi = pencere 0", "durum 1 = eskimis", "durum 3 = son"};
    QTest::newRow("asked after a later one wrote")
        << QStringList{"yeni = 1", "yeni = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 2 yazildi = pencere 0", "yeni = 3",
                       "basla 3 /a/P.json = P.json.2.kayit.tmp", "durum 3 = son", "durum 1 = eskimis"};
    QTest::newRow("target chosen after a later save wrote")
        << QStringList{"yeni = 1", "yeni = 2", "basla 2 /a/P.json = P.json.kayit.tmp", "bitti 2 yazildi = pencere 0",
                       "bos = 0", "basla 1 /a/P.json = P.json.kayit.tmp", "durum 1 = eskimis"};
    QTest::newRow("first free name")
        << QStringList{"yeni = 1", "yeni = 2", "yeni = 3", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "basla 3 /a/P.json = P.json.3.kayit.tmp",
                       "bitti 1 olmadi = pencere 0", "yeni = 4", "basla 4 /a/P.json = P.json.kayit.tmp"};
    QTest::newRow("other targets") << QStringList{"yeni = 1", "yeni = 2", "yeni = 3",
                                                  "basla 1 /a/P.json = P.json.kayit.tmp",
                                                  "basla 2 /b/P.json = P.json.kayit.tmp",
                                                  "basla 3 /a/Q.json = Q.json.kayit.tmp", "durum 1 = son",
                                                  "bitti 2 yazildi = pencere 0", "durum 1 = son"};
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
    QTest::newRow("unknown save") << QStringList{"durum 9 = son", "bitti 9 yazildi = pencere 0", "bos = 1"};
    // Of one page's saves to one target, only the last one asked for speaks.
    QTest::newRow("same page, later running")
        << QStringList{"yeni 7 = 1", "yeni 7 = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "durum 1 = ara", "bitti 1 yazildi = kimse 0",
                       "bitti 2 yazildi = sayfasi 0"};
    QTest::newRow("same page, later wrote")
        << QStringList{"yeni 7 = 1", "yeni 7 = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 2 yazildi = sayfasi 0", "durum 1 = eskimis",
                       "bitti 1 eskidi = kimse 0"};
    QTest::newRow("same page, later failed")
        << QStringList{"yeni 7 = 1", "yeni 7 = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 2 olmadi = sayfasi 0", "durum 1 = son",
                       "bitti 1 yazildi = kimse 0"};
    QTest::newRow("same page, target chosen late")
        << QStringList{"yeni 7 = 1", "yeni 7 = 2", "basla 2 /a/P.json = P.json.kayit.tmp",
                       "basla 1 /a/P.json = P.json.2.kayit.tmp", "bitti 1 yazildi = kimse 0",
                       "bitti 2 yazildi = sayfasi 0"};
    QTest::newRow("another page, later running")
        << QStringList{"yeni 7 = 1", "yeni 8 = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 1 yazildi = sayfasi 0", "durum 2 = son"};
    QTest::newRow("another page, later wrote")
        << QStringList{"yeni 7 = 1", "yeni 8 = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 2 yazildi = sayfasi 0", "durum 1 = eskimis",
                       "bitti 1 eskidi = sayfasi 0"};
    QTest::newRow("same page, another target")
        << QStringList{"yeni 7 = 1", "yeni 7 = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/Q.json = Q.json.kayit.tmp", "bitti 2 yazildi = sayfasi 0",
                       "bitti 1 yazildi = sayfasi 0"};
    QTest::newRow("same page behind another page's")
        << QStringList{"yeni 7 = 1", "yeni 8 = 2", "yeni 7 = 3", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "basla 3 /a/P.json = P.json.3.kayit.tmp",
                       "bitti 2 yazildi = sayfasi 0", "bitti 1 eskidi = kimse 0", "bitti 3 yazildi = sayfasi 0"};
    QTest::newRow("no page speaks for itself")
        << QStringList{"yeni = 1", "yeni = 2", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/P.json = P.json.2.kayit.tmp", "bitti 1 yazildi = pencere 0",
                       "bitti 2 yazildi = pencere 0"};
    // A page that has gone: the window tells what reached the disk or what waits in a
    // temporary file, but not that another page's save overtook it.
    QTest::newRow("page gone")
        << QStringList{"yeni 7 = 1", "yeni 7 = 2", "yeni 7 = 3", "yeni 7 = 4", "basla 1 /a/P.json = P.json.kayit.tmp",
                       "basla 2 /a/Q.json = Q.json.kayit.tmp", "basla 3 /a/R.json = R.json.kayit.tmp",
                       "basla 4 /a/S.json = S.json.kayit.tmp", "bitti 1 yazildi gitti = pencere 0",
                       "bitti 2 olmadi gitti = pencere 0", "bitti 3 reddedildi gitti = pencere 0",
                       "bitti 4 eskidi gitti = kimse 0"};
    // A close waits for a save asked for after its answer.
    QTest::newRow("close answered between two saves")
        << QStringList{"yeni 7 = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "cevap 7", "yeni 7 = 2",
                       "basla 2 /a/Q.json = Q.json.kayit.tmp", "bitti 1 olmadi = sayfasi 0",
                       "bitti 2 yazildi = sayfasi 1"};
    QTest::newRow("close answered again")
        << QStringList{"cevap 7", "yeni 7 = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "cevap 7", "yeni 7 = 2",
                       "basla 2 /a/Q.json = Q.json.kayit.tmp", "bitti 1 yazildi = sayfasi 0",
                       "bitti 2 olmadi = sayfasi 1"};
    QTest::newRow("another page's close")
        << QStringList{"cevap 7", "yeni 8 = 1", "basla 1 /a/P.json = P.json.kayit.tmp", "bitti 1 yazildi = sayfasi 0"};
    QTest::newRow("dialog cancelled") << QStringList{"yeni 7 = 1", "cevap 7", "yeni 7 = 2", "bitti 1 olmadi = sayfasi 0",
                                                     "bitti 2 olmadi = sayfasi 1", "bos = 1"};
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
        } else if (p[0] == u"bitti") {
            QVERIFY2(SONUCLAR.contains(p.value(2)), qPrintable(adim));
            const auto karar = defter.bitti(no, static_cast<pencere::KayitDefteri::Sonuc>(SONUCLAR.indexOf(p.value(2))),
                                            p.value(3) != u"gitti");
            sonuc = KIMLER.value(static_cast<int>(karar.kime)) + (karar.kapanis ? u" 1"_qs : u" 0"_qs);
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

// One ordering of a few saves, the decisions the register makes on it, and the rules every
// ordering must keep.
struct Siralama {
    enum class Son { yazar, reddedilir, kesilir };  // what the engine and the disk do with a save
    enum class Kapanis { yok, sekme, program, gitti };  // Save answered for a tab or the program; a clean tab closed
    struct Kayit {
        int sayfa;  // 1 or 2
        int hedef;  // 0 or 1
        Son son;
    };
    struct Olay {
        char tur;  // 's': save i asked for, 'b': save i ends, 'k': the close
        int i;
    };

    QList<Kayit> kayitlar;
    QList<Olay> olaylar;
    Kapanis kapanis = Kapanis::yok;
    int kapanan = 0;  // the close's page

    QString anlat() const
    {
        static const char* const sonlar[] = {"writes", "refused", "dropped"};
        static const char* const kapanislar[] = {"", "tab close", "program close", "clean tab closed"};
        QStringList parcalar;
        for (const Olay& o : olaylar) {
            if (o.tur == 'k') {
                parcalar << QStringLiteral("%1 of page %2").arg(QLatin1String(kapanislar[int(kapanis)])).arg(kapanan);
                continue;
            }
            const Kayit& k = kayitlar[o.i];
            parcalar << (o.tur == 's' ? QStringLiteral("save %1 of page %2 to T%3").arg(o.i + 1).arg(k.sayfa).arg(k.hedef)
                                      : QStringLiteral("save %1 ends (%2)").arg(o.i + 1).arg(QLatin1String(sonlar[int(k.son)])));
        }
        return parcalar.join(QStringLiteral(", "));
    }

    // Runs the ordering as the window does and returns the first rule it breaks.
    QString denetle() const
    {
        using D = pencere::KayitDefteri;
        static const QString hedefler[] = {QStringLiteral("/a/T0.json"), QStringLiteral("/a/T1.json")};
        D defter;
        const int n = int(kayitlar.size());
        QList<quint64> no(n, 0);
        QList<int> sorulan(n, -1);  // the event at which the save was asked for
        QList<bool> yazdi(n, false);
        bool gitti[3] = {false, false, false};
        bool bekliyor[3] = {false, false, false};
        int cevap_ani = -1;  // the event at which the close was answered
        int dosya[2] = {-1, -1};  // the save whose content each target holds

        for (int an = 0; an < olaylar.size(); ++an) {
            const Olay o = olaylar[an];
            if (o.tur == 'k') {
                if (kapanis == Kapanis::gitti) {
                    gitti[kapanan] = true;
                } else {
                    bekliyor[kapanan] = true;
                    cevap_ani = an;
                    defter.cevaplandi(kapanan);
                }
                continue;
            }
            const Kayit& k = kayitlar[o.i];
            if (o.tur == 's') {
                // A page that has gone asks for nothing.
                if (gitti[k.sayfa])
                    continue;
                no[o.i] = defter.yeni(k.sayfa);
                sorulan[o.i] = an;
                defter.basla(no[o.i], hedefler[k.hedef]);
                continue;
            }
            if (sorulan[o.i] < 0)
                continue;

            // What the window makes of the save's end.
            D::Sonuc sonuc = D::Sonuc::yazildi;
            if (k.son == Son::kesilir)
                sonuc = D::Sonuc::olmadi;
            else if (defter.durum(no[o.i]) == D::Durum::eskimis)
                sonuc = D::Sonuc::eskidi;
            else if (k.son == Son::reddedilir)
                sonuc = D::Sonuc::reddedildi;
            const D::Karar karar = defter.bitti(no[o.i], sonuc, !gitti[k.sayfa]);

            // The file holds the content of the last-asked save that wrote.
            bool sonra_yazan = false;
            for (int j = o.i + 1; j < n; ++j)
                sonra_yazan = sonra_yazan || (yazdi[j] && kayitlar[j].hedef == k.hedef);
            if (k.son != Son::kesilir && sonra_yazan != (sonuc == D::Sonuc::eskidi))
                return QStringLiteral("save %1 %2").arg(o.i + 1).arg(
                    QLatin1String(sonra_yazan ? "wrote over a later save's file" : "was kept out of a file no later save wrote"));
            if (sonuc == D::Sonuc::yazildi) {
                yazdi[o.i] = true;
                dosya[k.hedef] = o.i;
            }

            // Only the last save a page has asked for to a target speaks, whatever became
            // of it, and never to another page: a page that has gone has the window tell
            // what reached the disk or failed, not that it was overtaken.
            bool son_sorulan = true;
            for (int j = o.i + 1; j < n; ++j) {
                if (sorulan[j] >= 0 && kayitlar[j].sayfa == k.sayfa && kayitlar[j].hedef == k.hedef)
                    son_sorulan = false;
            }
            D::Kime beklenen = D::Kime::kimse;
            if (son_sorulan && !gitti[k.sayfa])
                beklenen = D::Kime::sayfasi;
            else if (son_sorulan && sonuc != D::Sonuc::eskidi)
                beklenen = D::Kime::pencere;
            if (karar.kime != beklenen)
                return QStringLiteral("save %1 tells %2, not %3")
                    .arg(o.i + 1)
                    .arg(KIMLER.value(int(karar.kime)), KIMLER.value(int(beklenen)));

            // A waiting close is ended, and only ended, by a save of its page asked for after
            // its answer that speaks: it goes on when that save has written.
            const bool kapanisin = bekliyor[k.sayfa] && sorulan[o.i] > cevap_ani && beklenen == D::Kime::sayfasi;
            if (bekliyor[k.sayfa] && karar.kapanis != kapanisin)
                return QStringLiteral("save %1 %2 the waiting close").arg(o.i + 1).arg(karar.kapanis ? "ends" : "leaves");
            if (!kapanisin)
                continue;
            bekliyor[k.sayfa] = false;
            if (sonuc != D::Sonuc::yazildi)
                continue;
            if (kapanis == Kapanis::program)
                break;  // the program ends
            gitti[k.sayfa] = true;
        }
        for (int h = 0; h < 2; ++h) {
            int son_yazan = -1;
            for (int j = 0; j < n; ++j)
                son_yazan = yazdi[j] && kayitlar[j].hedef == h ? j : son_yazan;
            if (dosya[h] != son_yazan)
                return QStringLiteral("T%1 holds save %2, not save %3").arg(h).arg(dosya[h] + 1).arg(son_yazan + 1);
        }
        return {};
    }
};

// Every order of asking for and ending `n` saves: each is asked for in turn and ends later.
void siralar(int n, QList<Siralama::Olay>& sira, int sorulan, QList<bool>& biten, QList<QList<Siralama::Olay>>& hepsi)
{
    if (sira.size() == 2 * n) {
        hepsi.append(sira);
        return;
    }
    if (sorulan < n) {
        sira.append({'s', sorulan});
        siralar(n, sira, sorulan + 1, biten, hepsi);
        sira.removeLast();
    }
    for (int i = 0; i < sorulan; ++i) {
        if (biten[i])
            continue;
        biten[i] = true;
        sira.append({'b', i});
        siralar(n, sira, sorulan, biten, hepsi);
        sira.removeLast();
        biten[i] = false;
    }
}

} // namespace

// Up to three saves of two pages to two files, ending written, refused or dropped in every
// order, with a close of either page answered Save, or a clean tab closed, at any point.
void KayitKurallari::kayitSiralari()
{
    using S = Siralama;
    qsizetype sayi = 0;
    for (int n = 1; n <= 3; ++n) {
        QList<QList<S::Olay>> hepsi;
        QList<S::Olay> sira;
        QList<bool> biten(n, false);
        siralar(n, sira, 0, biten, hepsi);
        // Pages and files may swap names: the first save is page 1's, to T0.
        int secenek = 3;
        for (int i = 1; i < n; ++i)
            secenek *= 12;
        for (int s = 0; s < secenek; ++s) {
            S ornek;
            ornek.kayitlar.append({1, 0, S::Son(s % 3)});
            for (int i = 1, kalan = s / 3; i < n; ++i, kalan /= 12)
                ornek.kayitlar.append({kalan % 2 + 1, kalan / 2 % 2, S::Son(kalan / 4 % 3)});
            for (const QList<S::Olay>& olaylar : hepsi) {
                for (int kapanis = 0; kapanis < 4; ++kapanis) {
                    for (int sayfa = 1; sayfa <= (kapanis == 0 ? 1 : 2); ++sayfa) {
                        for (int yer = 0; yer <= (kapanis == 0 ? 0 : int(olaylar.size())); ++yer) {
                            ornek.olaylar = olaylar;
                            ornek.kapanis = S::Kapanis(kapanis);
                            ornek.kapanan = sayfa;
                            if (kapanis != 0)
                                ornek.olaylar.insert(yer, {'k', 0});
                            const QString hata = ornek.denetle();
                            QVERIFY2(hata.isEmpty(), qPrintable(hata + QStringLiteral(" in: ") + ornek.anlat()));
                            ++sayi;
                        }
                    }
                }
            }
        }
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
