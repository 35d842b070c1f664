// Saving what the page downloads, end to end in the real web engine with the stand-in
// page: projects through the temporary file, exports straight, and the ways a save fails.
#include "indirme_sunucusu.h"
#include "istek_izi.h"
#include "pencere_yardim.h"

#include "pencere/ana_pencere.h"
#include "pencere/kayit.h"
#include "pencere/sayfa.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <algorithm>
#include <functional>

using pencere::Sayfa;
using yardim::Yanitlayici;

namespace {

// The bytes the stand-in page writes for its current project.
QByteArray proje_metni(Sayfa* s)
{
    return yardim::js(s, QStringLiteral("JSON.stringify(__vmcamTest.proje(), null, 2)")).toString().toUtf8();
}

QStringList gecici_dosyalar(const QString& klasor)
{
    return QDir(klasor).entryList({QStringLiteral("*.kayit.tmp")}, QDir::Files | QDir::Hidden);
}

const QString KAYDEDILDI = QStringLiteral("Kaydedildi: ");

} // namespace

class KaydetTesti : public QObject {
    Q_OBJECT
public:
    static void initMain() { yardim::sema_hazirla(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void projeKaydi();
    void disaAktarimlar_data();
    void disaAktarimlar();
    void bilinenYol_data();
    void bilinenYol();
    void yerineKonamayanHedef_data();
    void yerineKonamayanHedef();
    void tamamlanmayanIndirme_data();
    void tamamlanmayanIndirme();
    void sekmeKapanirkenIndirme();
    void ustUsteKayitlar_data();
    void ustUsteKayitlar();
    void baskaSayfaninKaydi_data();
    void baskaSayfaninKaydi();
    void kapanisBaskaSayfaninKaydi();
    void dosyaHatasi_data();
    void dosyaHatasi();
    void pencereGiderkenKayit();
    void istekleriBirakir();
    void kapanisCevaptanSonrakiKaydi_data();
    void kapanisCevaptanSonrakiKaydi();
    void sonrakiKayitOlmazsa_data();
    void sonrakiKayitOlmazsa();
    void vazgecilenKapanis_data();
    void vazgecilenKapanis();
    void kapanisBeklerkenDuzenleme_data();
    void kapanisBeklerkenDuzenleme();
    void soruAcikkenBitenKayit_data();
    void soruAcikkenBitenKayit();
    void soruAcikkenGidenSekme();
    void soruAcikkenErtelenenKapanis();
    void vazgecilenKapanisSurmez();
    void bekledigiSekmeGidenKapanis();
    void bekledigiSayfadanVazgecilenKapanis();
    void oncekiKayitKaydedildiDemez_data();
    void oncekiKayitKaydedildiDemez();
    void kapanistanOncekiKayit_data();
    void kapanistanOncekiKayit();
    void kapananSekmeninEskimisKaydi();
    void yenidenDenenenIndirme_data();
    void yenidenDenenenIndirme();
    void kullanicininBagi_data();
    void kullanicininBagi();

private:
    yardim::Duzen d;
    QTemporaryDir kok;
    QList<std::shared_ptr<IstekIzi>> istekler;

    QString dizin(const QString& ad) { return yardim::islev_klasoru(kok.path(), ad); }
    // Starts a download from a test server in the page and waits for its first bytes: the
    // download is under way and held there until the server lets the rest go.
    bool sunucudan_baslat(Sayfa* s, IndirmeSunucusu& sunucu, const QString& ad)
    {
        const qsizetype n = istekler.size();
        s->download(QUrl(sunucu.adres()), ad);
        return yardim::bekle([&] { return istekler.size() == n + 1 && istekler.last()->receivedBytes() > 0; }, 30000);
    }
    void ust_uste_baslat(Sayfa* ilk, const QString& ilk_ad, IndirmeSunucusu& ilk_sunucu, Sayfa* ikinci,
                         const QString& ikinci_ad, IndirmeSunucusu& ikinci_sunucu, bool kapat);
    // Names the project of tab i and gives it a known path in `klasor`, so that its save
    // asks nothing; returns that path.
    QString bilinen_proje(int i, const QString& ad, const QString& klasor)
    {
        if (!yardim::adlandir(d.s(i), ad))
            return {};
        const QString yol = klasor + u'/' + ad + QStringLiteral(".json");
        d.w->_proje_yolu.insert(yardim::proje_id(d.s(i)), yol);
        return yol;
    }
    // The name of a project download of tab i's page.
    QString proje_adi(int i) { return QStringLiteral("Proje~PK%1_0.json").arg(yardim::proje_id(d.s(i))); }
    // A close just answered Save has asked tab i's page for its save: that save starts from
    // `sunucu` and is held there.
    bool kapanis_kaydini_tut(int i, IndirmeSunucusu& sunucu)
    {
        Sayfa* s = d.s(i);
        return yardim::bekle([&] { return yardim::cagrilar(s, QStringLiteral("Kaydet")).size() == 1; })
            && sunucudan_baslat(s, sunucu, proje_adi(i));
    }
    // The page's next download, whatever starts it, does not leave the page: the page saves
    // the way it always does, and `tutulan_indirme` then gives the name it asked for, which
    // a held download from a test server can carry to the window.
    void sonraki_indirmeyi_tut(Sayfa* s)
    {
        yardim::js(s, QStringLiteral("window.__tutulan = null; (function () {"
                                     " const asil = HTMLAnchorElement.prototype.click;"
                                     " HTMLAnchorElement.prototype.click = function () {"
                                     " HTMLAnchorElement.prototype.click = asil; window.__tutulan = this.download; }; })()"));
    }
    QString tutulan_indirme(Sayfa* s)
    {
        QString ad;
        yardim::bekle([&] { return !(ad = yardim::js(s, QStringLiteral("window.__tutulan")).toString()).isEmpty(); }, 30000);
        return ad;
    }
    // An answer given only after a held save has ended while the question is up: the
    // server lets the rest go, the engine finishes the download, and whatever that sets off
    // has had its turn. `gorunen` then notes what the user sees, before `dugme` is clicked.
    Yanitlayici::Yanit kayit_bitince(IndirmeSunucusu& sunucu, std::shared_ptr<IstekIzi> iz, const QString& dugme,
                                     std::function<void()> gorunen)
    {
        return [&sunucu, iz, dugme, gorunen](QWidget* w) {
            sunucu.tamamla();
            yardim::bekle([&] { return iz->isFinished(); }, 30000);
            QTest::qWait(500);
            gorunen();
            if (w)
                Yanitlayici::dugme(dugme)(w);
        };
    }
};

namespace {

// A project of about 300 KB whose first field tells which save wrote it.
QByteArray buyuk_proje(char harf)
{
    return "{\"kayit\": \"" + QByteArray(1, harf).toUpper() + "\", \"dolgu\": \"" + QByteArray(300000, harf) + "\"}";
}

} // namespace

// Two project saves from the test's servers, the second asked for while the first is under
// way. With `kapat`, the first page's tab is closed with Save in between: the close waits
// for a save that page asks for after the answer, which the download already running is not.
void KaydetTesti::ust_uste_baslat(Sayfa* ilk, const QString& ilk_ad, IndirmeSunucusu& ilk_sunucu, Sayfa* ikinci,
                                  const QString& ikinci_ad, IndirmeSunucusu& ikinci_sunucu, bool kapat)
{
    QVERIFY(sunucudan_baslat(ilk, ilk_sunucu, ilk_ad));
    if (kapat) {
        yardim::js(ilk, QStringLiteral("window.__vmcamKaydet = function () {}; __vmcamTest.ad('Ilk')"));
        QTRY_VERIFY_WITH_TIMEOUT(ilk->kirli(), 30000);
        d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
        d.w->sekme_kapat(d.g(d.w->sayfalar().indexOf(ilk)));
        QVERIFY(ilk->kapat_bekliyor);
    }
    QVERIFY(sunucudan_baslat(ikinci, ikinci_sunucu, ikinci_ad));
}

void KaydetTesti::initTestCase()
{
    yardim::uygulama_hazirla();
    QVERIFY(kok.isValid());
}

void KaydetTesti::init()
{
    QVERIFY(d.kur());
    istekler.clear();
    connect(d.w->profil, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* r) { istekler.append(IstekIzi::izle(r, this)); });
}

void KaydetTesti::cleanup()
{
    if (d.yanit)
        QVERIFY2(d.yanit->beklenmeyen.isEmpty(), qPrintable(d.yanit->beklenmeyen_ozeti()));
    d.birak();
}

// Save, Save again, Save As: the main road of a project.
void KaydetTesti::projeKaydi()
{
    Sayfa* s = d.s(0);
    const QString klasor = dizin(QStringLiteral("kayit"));
    QSettings().setValue(QStringLiteral("klasor/kaydet"), klasor);
    const QString hedef = klasor + QStringLiteral("/Parca.json");
    QVERIFY(yardim::dosya_yaz(hedef, "ESKI"));
    yardim::js(s, QStringLiteral("__vmcamTest.ad('Parca')"));
    const QString id = yardim::proje_id(s);
    QVERIFY(!id.isEmpty());

    // First save: the dialog proposes the name without the marker in the remembered folder.
    d.yanit->ekle(Yanitlayici::dosya(hedef));
    yardim::js(s, QStringLiteral("__vmcamTest.kaydet(false)"));
    QTRY_COMPARE(yardim::toastlar(s), QStringList{KAYDEDILDI + hedef});
    QCOMPARE(d.yanit->gorulen.size(), 1);
    const yardim::Gorulen diyalog = d.yanit->gorulen[0];
    QCOMPARE(diyalog.tur, QStringLiteral("dosya"));
    QCOMPARE(diyalog.baslik, QStringLiteral("Kaydet"));
    QCOMPARE(diyalog.filtreler, (QStringList{QString::fromUtf8("JSON dosyası (*.json)"),
                                             QString::fromUtf8("Bütün dosyalar (*.*)")}));
    QCOMPARE(diyalog.secili, QStringList{hedef});
    QCOMPARE(diyalog.ust, d.w.get());
    QCOMPARE(istekler.size(), 1);
    QCOMPARE(istekler[0]->downloadDirectory(), klasor);
    QCOMPARE(istekler[0]->downloadFileName(), QStringLiteral("Parca.json.kayit.tmp"));
    QCOMPARE(yardim::oku(hedef), proje_metni(s));
    QVERIFY(gecici_dosyalar(klasor).isEmpty());
    QCOMPARE(d.w->_proje_yolu.value(id), hedef);
    QCOMPARE(s->pid, std::optional(id));
    QCOMPARE(QSettings().value(QStringLiteral("klasor/kaydet")).toString(), klasor);
    QTRY_COMPARE(yardim::cagrilar(s, QStringLiteral("Kaydedildi")).size(), 1);
    QTRY_VERIFY(!s->kirli());

    // A plain Save of the known project asks nothing and touches no setting.
    QSettings().setValue(QStringLiteral("klasor/kaydet"), QStringLiteral("/baska/yer"));
    yardim::js(s, QStringLiteral("__vmcamTest.duzenle('ikinci kayit')"));
    QTRY_VERIFY(s->kirli());
    yardim::js(s, QStringLiteral("__vmcamTest.kaydet(false)"));
    QTRY_COMPARE(yardim::toastlar(s).size(), 2);
    QCOMPARE(yardim::toastlar(s)[1], KAYDEDILDI + hedef);
    QCOMPARE(d.yanit->gorulen.size(), 1);
    QCOMPARE(istekler.size(), 2);
    QCOMPARE(istekler[1]->downloadFileName(), QStringLiteral("Parca.json.kayit.tmp"));
    QVERIFY(yardim::oku(hedef).contains("ikinci kayit"));
    QCOMPARE(yardim::oku(hedef), proje_metni(s));
    QVERIFY(gecici_dosyalar(klasor).isEmpty());
    QCOMPARE(QSettings().value(QStringLiteral("klasor/kaydet")).toString(), QStringLiteral("/baska/yer"));
    const QByteArray ikinci = yardim::oku(hedef);

    // Save As starts at the known path; the choice becomes the known path.
    const QString diger = dizin(QStringLiteral("diger")) + QStringLiteral("/Yeni.json");
    d.yanit->ekle(Yanitlayici::dosya(diger));
    yardim::js(s, QStringLiteral("__vmcamTest.kaydet(true)"));
    QTRY_COMPARE(yardim::toastlar(s).size(), 3);
    QCOMPARE(yardim::toastlar(s)[2], KAYDEDILDI + diger);
    QCOMPARE(d.yanit->gorulen.size(), 2);
    QCOMPARE(d.yanit->gorulen[1].baslik, QString::fromUtf8("Farklı kaydet"));
    QCOMPARE(d.yanit->gorulen[1].secili, QStringList{hedef});
    QCOMPARE(d.w->_proje_yolu.value(id), diger);
    QCOMPARE(QSettings().value(QStringLiteral("klasor/kaydet")).toString(), dizin(QStringLiteral("diger")));
    QCOMPARE(istekler[2]->downloadFileName(), QStringLiteral("Yeni.json.kayit.tmp"));
    QCOMPARE(yardim::oku(diger), proje_metni(s));
    QCOMPARE(yardim::oku(hedef), ikinci);
}

void KaydetTesti::disaAktarimlar_data()
{
    QTest::addColumn<QString>("dil");
    QTest::addColumn<QString>("betik");      // starts the download in the page
    QTest::addColumn<QString>("ad");         // the name the dialog proposes
    QTest::addColumn<QString>("anahtar");    // the settings key of its folder
    QTest::addColumn<QStringList>("filtreler");
    QTest::addColumn<QString>("icerik");     // what the file must hold, as a page expression; empty: JSON

    const QStringList nc_tr{QString::fromUtf8("NC dosyası (*.nc)"), QString::fromUtf8("Bütün dosyalar (*.*)")};
    QTest::newRow("nc export") << "tr" << "__vmcamTest.ad('PARCA'); __vmcamTest.nc()" << "PARCA.nc"
                               << "klasor/nc" << nc_tr << "Proje.gkod(__vmcamTest.proje())";
    QTest::newRow("package export") << "en" << "__vmcamTest.ad('Kapak'); __vmcamTest.paket()" << "Kapak.paket.json"
                                    << "klasor/nc"
                                    << QStringList{QStringLiteral("JSON file (*.json)"), QStringLiteral("All files (*.*)")}
                                    << "";
    QTest::newRow("capital extension") << "tr" << "__indir('PROGRAM.NC', 'G0 X0')" << "PROGRAM.NC" << "klasor/nc"
                                       << nc_tr << "'G0 X0'";
    QTest::newRow("17-character id") << "tr" << "__indir('P~PKabcdefghijklmnopq_0.json', 'duz')"
                                     << "P~PKabcdefghijklmnopq_0.json" << "klasor/kaydet"
                                     << QStringList{QString::fromUtf8("JSON dosyası (*.json)"),
                                                    QString::fromUtf8("Bütün dosyalar (*.*)")}
                                     << "'duz'";
    QTest::newRow("other file") << "en" << "__indir('notlar.txt', 'not')" << "notlar.txt" << "klasor/kaydet"
                                << QStringList{QStringLiteral("TXT file (*.txt)"), QStringLiteral("All files (*.*)")}
                                << "'not'";
}

void KaydetTesti::disaAktarimlar()
{
    QFETCH(QString, dil);
    QFETCH(QString, betik);
    QFETCH(QString, ad);
    QFETCH(QString, anahtar);
    QFETCH(QStringList, filtreler);
    QFETCH(QString, icerik);

    Sayfa* s = d.s(0);
    QSettings().setValue(QStringLiteral("arayuz/dil"), dil);
    const QString baslangic = dizin(QStringLiteral("baslangic"));
    QSettings().setValue(anahtar, baslangic);
    const QString cikti = dizin(QStringLiteral("cikti"));
    const QString hedef = cikti + u'/' + ad;
    QVERIFY(yardim::dosya_yaz(hedef, "ESKI"));

    d.yanit->ekle(Yanitlayici::dosya(hedef));
    yardim::js(s, betik);
    QTRY_COMPARE(istekler.size(), 1);
    QTRY_VERIFY(istekler[0] && istekler[0]->isFinished());
    QCOMPARE(istekler[0]->state(), QWebEngineDownloadRequest::DownloadCompleted);

    QCOMPARE(d.yanit->gorulen.size(), 1);
    QCOMPARE(d.yanit->gorulen[0].baslik, dil == u"en" ? QStringLiteral("Save") : QStringLiteral("Kaydet"));
    QCOMPARE(d.yanit->gorulen[0].filtreler, filtreler);
    QCOMPARE(d.yanit->gorulen[0].secili, QStringList{baslangic + u'/' + ad});
    QCOMPARE(istekler[0]->downloadFileName(), ad);
    // Written straight over the chosen file, with nothing beside it.
    const QByteArray yazilan = yardim::oku(hedef);
    if (icerik.isEmpty())
        QVERIFY2(QJsonDocument::fromJson(yazilan).isObject(), yazilan.left(200).constData());
    else
        QCOMPARE(yazilan, yardim::js(s, icerik).toString().toUtf8());
    QCOMPARE(QDir(cikti).entryList(QDir::Files | QDir::Hidden), QStringList{ad});
    QCOMPARE(QSettings().value(anahtar).toString(), cikti);
    const QString diger = anahtar == u"klasor/nc" ? QStringLiteral("klasor/kaydet") : QStringLiteral("klasor/nc");
    QVERIFY(!QSettings().contains(diger));
    QVERIFY(d.w->_proje_yolu.isEmpty());
    QVERIFY(!s->pid);
    // No toast and no page call follow a plain download.
    QVERIFY(yardim::toastlar(s).isEmpty());
    QVERIFY(yardim::cagrilar(s, QStringLiteral("Kaydedildi")).isEmpty());
}

void KaydetTesti::bilinenYol_data()
{
    QTest::addColumn<QString>("hazirlik");  // how the path became known
    QTest::addColumn<QString>("onerilen");
    QTest::addColumn<bool>("soru");         // a dialog opens

    QTest::newRow("id in capitals finds it") << "kayit 7f3a" << "P~PK7F3A_0.json" << false;
    QTest::newRow("opened with capitals") << "acildi AbC" << "P~PKAbC_0.json" << true;
    QTest::newRow("folder gone") << "gitti ab" << "P~PKab_0.json" << true;
}

void KaydetTesti::bilinenYol()
{
    QFETCH(QString, hazirlik);
    QFETCH(QString, onerilen);
    QFETCH(bool, soru);

    Sayfa* s = d.s(0);
    const QStringList h = hazirlik.split(u' ');
    const QString klasor = dizin(QStringLiteral("p"));
    QString bilinen = klasor + QStringLiteral("/P.json");
    if (h[0] == u"kayit") {
        d.w->_proje_yolu.insert(h[1], bilinen);
    } else if (h[0] == u"acildi") {
        s->son_acilan = bilinen;
        d.w->komut(QStringLiteral("acildi:") + h[1], s);
    } else {
        bilinen = kok.filePath(QStringLiteral("gitti/P.json"));
        d.w->_proje_yolu.insert(h[1], bilinen);
    }
    const auto onceki = d.w->_proje_yolu;
    const QString id = pencere::indirme_adi(onerilen).id.value();

    if (soru)
        d.yanit->ekle(Yanitlayici::reddet());
    yardim::js(s, QStringLiteral("__indir('%1', 'yeni')").arg(onerilen));
    QTRY_COMPARE(istekler.size(), 1);
    QTRY_VERIFY(istekler[0]->isFinished());
    QCOMPARE(s->pid, std::optional(id));

    if (!soru) {
        QCOMPARE(istekler[0]->state(), QWebEngineDownloadRequest::DownloadCompleted);
        QTRY_COMPARE(yardim::toastlar(s), QStringList{KAYDEDILDI + bilinen});
        QCOMPARE(yardim::oku(bilinen), QByteArray("yeni"));
        return;
    }
    // Cancelled: nothing known, set or written changes; only the page's id was taken.
    QCOMPARE(d.yanit->gorulen.size(), 1);
    QCOMPARE(d.yanit->gorulen[0].tur, QStringLiteral("dosya"));
    QCOMPARE(d.yanit->gorulen[0].baslik, QStringLiteral("Kaydet"));
    if (h[0] == u"gitti")
        QVERIFY2(d.yanit->gorulen[0].secili.value(0).endsWith(QStringLiteral("/P.json")),
                 qPrintable(d.yanit->gorulen[0].secili.join(u',')));
    QCOMPARE(istekler[0]->state(), QWebEngineDownloadRequest::DownloadCancelled);
    QCOMPARE(d.w->_proje_yolu, onceki);
    QVERIFY(!QSettings().contains(QStringLiteral("klasor/kaydet")));
    QVERIFY(QDir(klasor).isEmpty());
    QVERIFY(yardim::toastlar(s).isEmpty());
}

// The rename over the target is refused: the earlier file stays, the project waits in the
// temporary file, the user is told both paths, and the tab that waited stays open.
void KaydetTesti::yerineKonamayanHedef_data()
{
    QTest::addColumn<bool>("klasor");
    QTest::newRow("read-only file") << false;
    QTest::newRow("folder in the way") << true;
}

void KaydetTesti::yerineKonamayanHedef()
{
    QFETCH(bool, klasor);
    QVERIFY(d.sekmeler(2));
    Sayfa* s = d.s(0);
    yardim::js(s, QStringLiteral("__vmcamTest.ad('RO')"));
    QTRY_VERIFY(s->kirli());
    const QString yer = dizin(QStringLiteral("hedef"));
    const QString hedef = yer + QStringLiteral("/RO.json");
    const QString gecici = hedef + QStringLiteral(".kayit.tmp");
    if (klasor) {
        QVERIFY(QDir(yer).mkdir(QStringLiteral("RO.json")));
        QVERIFY(yardim::dosya_yaz(hedef + QStringLiteral("/icinde.txt"), "ESKI"));
    } else {
        QVERIFY(yardim::dosya_yaz(hedef, "ESKI"));
        QVERIFY(QFile::setPermissions(hedef, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    d.w->_proje_yolu.insert(yardim::proje_id(s), hedef);

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    d.yanit->ekle(Yanitlayici::varsayilan());
    d.w->sekme_kapat(d.g(0));
    QTRY_COMPARE(d.yanit->gorulen.size(), 2);
    QTRY_VERIFY(d.yanit->bos());

    const yardim::Gorulen uyari = d.yanit->gorulen[1];
    QCOMPARE(uyari.tur, QStringLiteral("uyari"));
    QCOMPARE(uyari.baslik, QStringLiteral("RevivozOdi"));
    QCOMPARE(uyari.ust, d.w.get());
    QCOMPARE(uyari.metin, pencere::kayit_uyarisi(hedef, gecici, arayuz::dil::yaz));
    QCOMPARE(yardim::oku(gecici), proje_metni(s));
    if (klasor)
        QCOMPARE(yardim::oku(hedef + QStringLiteral("/icinde.txt")), QByteArray("ESKI"));
    else
        QCOMPARE(yardim::oku(hedef), QByteArray("ESKI"));

    QCOMPARE(d.w->sekmeler->count(), 2);
    QCOMPARE(d.s(0), s);
    QVERIFY(!s->kapat_bekliyor);
    QVERIFY(!s->kaydedildi_kapat);
    QVERIFY(s->kirli());
    QVERIFY(yardim::toastlar(s).isEmpty());
    QVERIFY(yardim::cagrilar(s, QStringLiteral("Kaydedildi")).isEmpty());
    QFile::setPermissions(hedef, QFile::ReadOwner | QFile::WriteOwner);
}

// The download ends without its bytes while the program close waits for it: the user is
// told, the close is called off and the earlier file is untouched.
void KaydetTesti::tamamlanmayanIndirme_data()
{
    QTest::addColumn<bool>("kesik");
    QTest::newRow("cancelled") << false;
    QTest::newRow("connection dropped") << true;
}

void KaydetTesti::tamamlanmayanIndirme()
{
    QFETCH(bool, kesik);
    Sayfa* s = d.s(0);
    yardim::js(s, QStringLiteral("__vmcamTest.ad('Yarim')"));
    QTRY_VERIFY(s->kirli());
    const QString id = yardim::proje_id(s);
    const QString hedef = dizin(QStringLiteral("hedef")) + QStringLiteral("/Yarim.json");
    QVERIFY(yardim::dosya_yaz(hedef, "ESKI"));
    d.w->_proje_yolu.insert(id, hedef);
    const QString ad = QStringLiteral("Yarim~PK%1_0.json").arg(id);

    std::unique_ptr<IndirmeSunucusu> sunucu;
    if (kesik) {
        // The save comes from the test's server instead of the page's own data.
        sunucu = std::make_unique<IndirmeSunucusu>(QByteArray(300000, 'x'), ad, 1000);
        yardim::js(s, QStringLiteral("window.__vmcamKaydet = function (f) { __vmcamGunluk.push({ad: 'Kaydet', args: [f]}); }"));
    } else {
        connect(d.w->profil, &QWebEngineProfile::downloadRequested, this,
                [](QWebEngineDownloadRequest* r) { r->cancel(); });
    }

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    QVERIFY(!d.w->close());
    QVERIFY(d.w->_kapanis);
    QVERIFY(s->kapat_bekliyor);
    if (kesik) {
        QTRY_COMPARE(yardim::cagrilar(s, QStringLiteral("Kaydet")).size(), 1);
        s->download(QUrl(sunucu->adres()), ad);
        QTRY_VERIFY(!istekler.isEmpty() && istekler.last() && istekler.last()->receivedBytes() > 0);
        sunucu->kes();
    }

    QTRY_COMPARE(yardim::toastlar(s), QStringList{QStringLiteral("Kaydedilemedi: ") + hedef});
    QVERIFY(d.w->isVisible());
    QVERIFY(!d.w->_kapanis);
    QVERIFY(!s->kapat_bekliyor);
    QCOMPARE(yardim::oku(hedef), QByteArray("ESKI"));
    QVERIFY(yardim::cagrilar(s, QStringLiteral("Kaydedildi")).isEmpty());
    // The end is reported once, whatever the engine reports after it.
    QTest::qWait(300);
    QCOMPARE(yardim::toastlar(s).size(), 1);
    // Nothing of the save is left beside the earlier file.
    QCOMPARE(QDir(dizin(QStringLiteral("hedef"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Yarim.json")});
}

// A tab is closed while its project download still runs: the save completes without the
// page, and its toast goes to the tab that is current then.
void KaydetTesti::sekmeKapanirkenIndirme()
{
    QVERIFY(d.sekmeler(2));
    QPointer<Sayfa> s = d.s(1);
    const QString hedef = dizin(QStringLiteral("hedef")) + QStringLiteral("/Uzun.json");
    QVERIFY(yardim::dosya_yaz(hedef, "ESKI"));
    d.w->_proje_yolu.insert(QStringLiteral("uzun1"), hedef);
    QByteArray govde = "{\"notlar\": \"";
    govde += QByteArray(400000, 'n') + "\"}";
    IndirmeSunucusu sunucu(govde, QStringLiteral("Uzun~PKuzun1_0.json"), 1000);

    s->download(QUrl(sunucu.adres()), QStringLiteral("Uzun~PKuzun1_0.json"));
    QTRY_VERIFY(!istekler.isEmpty() && istekler.last() && istekler.last()->receivedBytes() > 0);
    QCOMPARE(s->pid, std::optional(QStringLiteral("uzun1")));

    d.w->sekme_kapat(d.g(1));
    QCOMPARE(d.w->sekmeler->count(), 1);
    QTRY_VERIFY(!s);

    sunucu.tamamla();
    QTRY_VERIFY(istekler.last() && istekler.last()->isFinished());
    QCOMPARE(istekler.last()->state(), QWebEngineDownloadRequest::DownloadCompleted);
    QTRY_COMPARE(yardim::toastlar(d.s(0)), QStringList{KAYDEDILDI + hedef});
    QCOMPARE(yardim::oku(hedef), govde);
    QVERIFY(gecici_dosyalar(dizin(QStringLiteral("hedef"))).isEmpty());
    QVERIFY(yardim::cagrilar(d.s(0), QStringLiteral("Kaydedildi")).isEmpty());
}

void KaydetTesti::ustUsteKayitlar_data()
{
    QTest::addColumn<bool>("once_eski");  // the earlier save ends first
    QTest::addColumn<bool>("eski_kesik"); // the earlier save's connection drops
    QTest::addColumn<bool>("kapanis");    // the tab waits for the later save to close
    QTest::addColumn<bool>("kullanici");  // the user's own files stand under the names of temporary and partial files

    QTest::newRow("later ends first") << false << false << false << false;
    QTest::newRow("earlier ends first") << true << false << false << false;
    QTest::newRow("earlier fails after the later") << false << true << false << false;
    QTest::newRow("later ends first, tab waits") << false << false << true << false;
    QTest::newRow("earlier ends first, tab waits") << true << false << true << false;
    QTest::newRow("earlier fails first, tab waits") << true << true << true << false;
    QTest::newRow("later ends first, user's files") << false << false << false << true;
    QTest::newRow("earlier fails after the later, user's files") << false << true << false << true;
}

// Two saves of one project overlap: what stays is the save asked for last, and only that
// one speaks, to the user, to the page and to a close that waits. Each writes its own
// temporary file, and neither leaves one behind.
void KaydetTesti::ustUsteKayitlar()
{
    QFETCH(bool, once_eski);
    QFETCH(bool, eski_kesik);
    QFETCH(bool, kapanis);
    QFETCH(bool, kullanici);
    QVERIFY(d.sekmeler(2));
    QPointer<Sayfa> s = d.s(1);
    const QString klasor = dizin(QStringLiteral("hedef"));
    const QString hedef = klasor + QStringLiteral("/Ust.json");
    QVERIFY(yardim::dosya_yaz(hedef, "ESKI"));
    const QStringList kullanicinin = kullanici ? QStringList{"Ust.json.2.kayit.tmp", "Ust.json.kayit.tmp.download",
                                                             "Ust.json.2.kayit.tmp.download"}
                                               : QStringList();
    for (const QString& k : kullanicinin)
        QVERIFY(yardim::dosya_yaz(klasor + u'/' + k, k.toUtf8()));
    d.w->_proje_yolu.insert(QStringLiteral("ust1"), hedef);
    const QString ad = QStringLiteral("Ust~PKust1_0.json");
    const QByteArray eski_govde = buyuk_proje('a');
    const QByteArray yeni_govde = buyuk_proje('b');
    IndirmeSunucusu eski(eski_govde, ad, 1000);
    IndirmeSunucusu yeni(yeni_govde, ad, 1000);

    // With the tab closed, the page's own save is the test's second download.
    ust_uste_baslat(s, ad, eski, s, ad, yeni, kapanis);
    if (QTest::currentTestFailed())
        return;
    // A temporary name is one under whose partial file nobody's file stands, and a further
    // one one that nobody's file stands under either.
    const QString eski_gecici = kullanici ? QStringLiteral("Ust.json.3.kayit.tmp") : QStringLiteral("Ust.json.kayit.tmp");
    QCOMPARE(istekler[0]->downloadFileName(), eski_gecici);
    QCOMPARE(istekler[1]->downloadFileName(),
             kullanici ? QStringLiteral("Ust.json.4.kayit.tmp") : QStringLiteral("Ust.json.2.kayit.tmp"));

    const std::shared_ptr<IstekIzi> eski_istek = istekler[0];
    const std::shared_ptr<IstekIzi> yeni_istek = istekler[1];
    const quint32 eski_id = eski_istek->id();
    const auto eski_bitir = [&] {
        if (eski_kesik) {
            // The engine tries once more, as a new request for the same download, which
            // must go on into the same temporary file.
            eski.kes();
            QTRY_VERIFY_WITH_TIMEOUT(istekler.last() != eski_istek && istekler.last()->id() == eski_id
                                         && istekler.last()->state() == QWebEngineDownloadRequest::DownloadCancelled,
                                     30000);
            QCOMPARE(istekler.last()->downloadFileName(), eski_gecici);
        } else {
            eski.tamamla();
            QTRY_VERIFY_WITH_TIMEOUT(eski_istek && eski_istek->isFinished(), 30000);
        }
    };
    const auto yeni_bitir = [&] {
        yeni.tamamla();
        QTRY_VERIFY_WITH_TIMEOUT(yeni_istek && yeni_istek->isFinished(), 30000);
        QCOMPARE(yeni_istek->state(), QWebEngineDownloadRequest::DownloadCompleted);
    };

    if (once_eski) {
        eski_bitir();
        if (QTest::currentTestFailed())
            return;
        // The later save is still coming: the earlier one is on the disk for now, if it
        // came whole, but says nothing and lets the tab wait on.
        QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(hedef), eski_kesik ? QByteArray("ESKI") : eski_govde, 30000);
        QTest::qWait(300);
        QVERIFY(yardim::toastlar(s).isEmpty());
        QVERIFY(yardim::cagrilar(s, QStringLiteral("Kaydedildi")).isEmpty());
        QCOMPARE(d.w->sekmeler->count(), 2);
        QCOMPARE(s->kapat_bekliyor, kapanis);
        yeni_bitir();
    } else {
        yeni_bitir();
        QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(hedef), yeni_govde, 30000);
        eski_bitir();
    }
    if (QTest::currentTestFailed())
        return;

    if (kapanis) {
        QTRY_VERIFY_WITH_TIMEOUT(s.isNull(), 30000);
        QCOMPARE(d.w->sekmeler->count(), 1);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(s), QStringList{KAYDEDILDI + hedef}, 30000);
        QTest::qWait(300);
        QCOMPARE(yardim::toastlar(s), QStringList{KAYDEDILDI + hedef});
        QCOMPARE(yardim::cagrilar(s, QStringLiteral("Kaydedildi")).size(), 1);
    }
    QCOMPARE(yardim::oku(hedef), yeni_govde);
    QStringList kalan = QDir(klasor).entryList(QDir::Files | QDir::Hidden);
    for (const QString& k : kullanicinin) {
        QCOMPARE(yardim::oku(klasor + u'/' + k), k.toUtf8());
        kalan.removeOne(k);
    }
    QCOMPARE(kalan, QStringList{QStringLiteral("Ust.json")});
    QVERIFY(!d.w->_kapanis);
}

void KaydetTesti::baskaSayfaninKaydi_data()
{
    QTest::addColumn<bool>("once_eski");  // the earlier save ends first
    QTest::addColumn<bool>("bekler");     // the earlier save's tab waits for it to close

    QTest::newRow("later ends first") << false << false;
    QTest::newRow("earlier ends first") << true << false;
    QTest::newRow("later ends first, tab waits") << false << true;
    QTest::newRow("earlier ends first, tab waits") << true << true;
}

// Two tabs hold different projects whose known path is one file. What stays is the save
// asked for last, and each tab hears the truth about its own project: saved while it
// stood in the file, not saved when the other tab's later save had already replaced it.
// A close of the first tab answered meanwhile waits for a save asked for after its answer,
// which neither of these is.
void KaydetTesti::baskaSayfaninKaydi()
{
    QFETCH(bool, once_eski);
    QFETCH(bool, bekler);
    QVERIFY(d.sekmeler(3));
    QPointer<Sayfa> a = d.s(1);
    QPointer<Sayfa> b = d.s(2);
    const QString klasor = dizin(QStringLiteral("ortak"));
    const QString hedef = klasor + QStringLiteral("/Ortak.json");
    QVERIFY(yardim::dosya_yaz(hedef, "ESKI"));
    d.w->_proje_yolu.insert(QStringLiteral("aaa1"), hedef);
    d.w->_proje_yolu.insert(QStringLiteral("bbb2"), hedef);
    const QString a_ad = QStringLiteral("Ortak~PKaaa1_0.json");
    const QString b_ad = QStringLiteral("Ortak~PKbbb2_0.json");
    const QByteArray a_govde = buyuk_proje('a');
    const QByteArray b_govde = buyuk_proje('b');
    IndirmeSunucusu a_sunucu(a_govde, a_ad, 1000);
    IndirmeSunucusu b_sunucu(b_govde, b_ad, 1000);

    ust_uste_baslat(a, a_ad, a_sunucu, b, b_ad, b_sunucu, bekler);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(istekler[1]->downloadFileName(), QStringLiteral("Ortak.json.2.kayit.tmp"));

    const QString kaydedildi = KAYDEDILDI + hedef;
    const QString kaydedilemedi = QStringLiteral("Kaydedilemedi: ") + hedef;
    const auto bitir = [&](IndirmeSunucusu& sunucu, const std::shared_ptr<IstekIzi>& istek, QPointer<Sayfa> sayfa,
                           const QString& toast) {
        sunucu.tamamla();
        QTRY_VERIFY_WITH_TIMEOUT(istek->isFinished(), 30000);
        QCOMPARE(istek->state(), QWebEngineDownloadRequest::DownloadCompleted);
        if (sayfa)
            QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(sayfa), QStringList{toast}, 30000);
    };
    if (once_eski) {
        // A's project stands in the file until B's replaces it: both were saved.
        bitir(a_sunucu, istekler[0], a, kaydedildi);
        QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(hedef), a_govde, 30000);
        bitir(b_sunucu, istekler[1], b, kaydedildi);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(a);
        // A's page, named while its save ran, has a change that save does not hold.
        QCOMPARE(yardim::cagrilar(a, QStringLiteral("Kaydedildi")).size(), bekler ? 0 : 1);
    } else {
        bitir(b_sunucu, istekler[1], b, kaydedildi);
        QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(hedef), b_govde, 30000);
        // A's project never reached the file, and its tab is told so.
        bitir(a_sunucu, istekler[0], a, kaydedilemedi);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(yardim::cagrilar(a, QStringLiteral("Kaydedildi")).isEmpty());
    }
    // Each tab has been told once, A's tab stays, and the file holds B's project whole.
    QTest::qWait(300);
    QVERIFY(a);
    QCOMPARE(d.w->sekmeler->count(), 3);
    QCOMPARE(a->kapat_bekliyor, bekler);
    QVERIFY(!a->kaydedildi_kapat);
    QCOMPARE(yardim::toastlar(a).size(), 1);
    QCOMPARE(yardim::toastlar(b), QStringList{kaydedildi});
    QCOMPARE(yardim::cagrilar(b, QStringLiteral("Kaydedildi")).size(), 1);
    QCOMPARE(yardim::oku(hedef), b_govde);
    QCOMPARE(QDir(klasor).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Ortak.json")});
    QVERIFY(!d.w->_kapanis);
}

// A program close waits for tab A's save after tab X was answered with Discard; another
// tab's later save to the same file overtakes A's. The close is called off and says so, so
// that a later save of A closes nothing, and the next close asks about X again.
void KaydetTesti::kapanisBaskaSayfaninKaydi()
{
    QVERIFY(d.sekmeler(3));
    QPointer<Sayfa> x = d.s(0);
    QPointer<Sayfa> a = d.s(1);
    QPointer<Sayfa> b = d.s(2);
    const QString klasor = dizin(QStringLiteral("ortak"));
    const QString hedef = klasor + QStringLiteral("/Ortak.json");
    QVERIFY(yardim::dosya_yaz(hedef, "ESKI"));
    const QString a_id = yardim::proje_id(a);
    d.w->_proje_yolu.insert(a_id, hedef);
    d.w->_proje_yolu.insert(QStringLiteral("bbb2"), hedef);
    const QString a_ad = QStringLiteral("Ortak~PK%1_0.json").arg(a_id);
    const QString b_ad = QStringLiteral("Ortak~PKbbb2_0.json");
    const QByteArray a_govde = buyuk_proje('a');
    const QByteArray b_govde = buyuk_proje('b');
    IndirmeSunucusu a_sunucu(a_govde, a_ad, 1000);
    IndirmeSunucusu b_sunucu(b_govde, b_ad, 1000);

    yardim::js(x, QStringLiteral("__vmcamTest.ad('X')"));
    // A's save for the close comes from the test's server instead of the page's own data.
    yardim::js(a, QStringLiteral("window.__vmcamKaydet = function (f) { __vmcamGunluk.push({ad: 'Kaydet', args: [f]}); };"
                                 "__vmcamTest.ad('A')"));
    QTRY_VERIFY_WITH_TIMEOUT(x->kirli() && a->kirli(), 30000);

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydetme")));
    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    QVERIFY(!d.w->close());
    QCOMPARE(d.yanit->gorulen.size(), 2);
    QVERIFY(x->atla);
    QVERIFY(d.w->_kapanis);
    QVERIFY(a->kapat_bekliyor);
    QTRY_COMPARE(yardim::cagrilar(a, QStringLiteral("Kaydet")).size(), 1);

    QVERIFY(sunucudan_baslat(a, a_sunucu, a_ad));
    QVERIFY(sunucudan_baslat(b, b_sunucu, b_ad));
    b_sunucu.tamamla();
    QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(b), QStringList{KAYDEDILDI + hedef}, 30000);
    a_sunucu.tamamla();
    QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(a), QStringList{QStringLiteral("Kaydedilemedi: ") + hedef}, 30000);

    // The close is called off whole.
    QVERIFY(d.w->isVisible());
    QVERIFY(!d.w->_kapanis);
    QVERIFY(!a->kapat_bekliyor);
    QVERIFY(!x->atla);
    QCOMPARE(yardim::oku(hedef), b_govde);

    // A's next ordinary save is only a save: the window stays.
    yardim::js(a, QStringLiteral("delete window.__vmcamKaydet; __vmcamTest.kaydet(false)"));
    QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(a).size(), 2, 30000);
    QCOMPARE(yardim::toastlar(a)[1], KAYDEDILDI + hedef);
    QTest::qWait(300);
    QVERIFY(d.w->isVisible());
    QCOMPARE(d.w->sekmeler->count(), 3);

    // The next close asks about X again.
    d.yanit->ekle(Yanitlayici::dugme(QString::fromUtf8("Vazgeç")));
    QVERIFY(!d.w->close());
    QCOMPARE(d.yanit->gorulen.size(), 3);
    QCOMPARE(d.yanit->gorulen[2].metin, pencere::soru_metni(x->title(), arayuz::dil::yaz));
    QVERIFY(d.w->isVisible());
}

void KaydetTesti::dosyaHatasi_data()
{
    QTest::addColumn<bool>("dolu");   // the disk is full, else the folder turns read-only
    QTest::addColumn<bool>("proje");  // a project save, else an export written straight
    QTest::addColumn<QStringList>("kullanici");  // the user's own files in the folder

    QTest::newRow("disk full") << true << true << QStringList();
    QTest::newRow("access denied") << false << true << QStringList();
    QTest::newRow("disk full, export") << true << false << QStringList();
    // Named as the engine names its partial files: they are the user's all the same.
    QTest::newRow("disk full, user's files") << true << true
                                             << QStringList{"Disk.json.kayit.tmp.download", "Disk.json.download"};
    QTest::newRow("disk full, export, user's files") << true << false
                                                     << QStringList{"Disk.nc.download", "Disk.nc (1).download"};
}

// A save that fails for the file system, on a small disk of its own: the earlier file
// stays, and nothing of the engine's partial file is left beside it.
void KaydetTesti::dosyaHatasi()
{
    QFETCH(bool, dolu);
    QFETCH(bool, proje);
    QFETCH(QStringList, kullanici);
    Sayfa* s = d.s(0);
    const QString klasor = dizin(QStringLiteral("disk"));
    if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", klasor}) != 0)
        QSKIP("no small disk of its own: mounting a tmpfs needs root");
    const auto ayir = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {"-l", klasor}); });
    const QString ad = proje ? QStringLiteral("Disk.json") : QStringLiteral("Disk.nc");
    const QString hedef = klasor + u'/' + ad;
    QVERIFY(yardim::dosya_yaz(hedef, "ESKI"));
    for (const QString& k : kullanici)
        QVERIFY(yardim::dosya_yaz(klasor + u'/' + k, k.toUtf8()));
    yardim::js(s, QStringLiteral("__vmcamTest.ad('Disk'); __vmcamTest.boyut(300000)"));
    QSettings().setValue(proje ? QStringLiteral("klasor/kaydet") : QStringLiteral("klasor/nc"), klasor);

    // The folder turns read-only once the dialog has chosen the target in it.
    d.yanit->ekle([&](QWidget* w) {
        if (!dolu)
            QCOMPARE(QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", klasor}), 0);
        Yanitlayici::dosya(hedef)(w);
    });
    yardim::js(s, proje ? QStringLiteral("__vmcamTest.kaydet(false)")
                        : QStringLiteral("__indir('Disk.nc', 'G0 X0\\n'.repeat(30000))"));
    QTRY_VERIFY_WITH_TIMEOUT(d.yanit->bos(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!istekler.isEmpty() && istekler.last(), 30000);
    const std::shared_ptr<IstekIzi> r = istekler.last();
    if (proje) {
        QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(s), QStringList{QStringLiteral("Kaydedilemedi: ") + hedef}, 30000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(r->kesildi(), 30000);
        QVERIFY(yardim::toastlar(s).isEmpty());
    }
    QCOMPARE(r->interruptReason(), dolu ? QWebEngineDownloadRequest::FileNoSpace
                                        : QWebEngineDownloadRequest::FileAccessDenied);
    QCOMPARE(yardim::oku(hedef), QByteArray("ESKI"));
    for (const QString& k : kullanici)
        QCOMPARE(yardim::oku(klasor + u'/' + k), k.toUtf8());
    if (kullanici.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(QDir(klasor).entryList(QDir::Files | QDir::Hidden), QStringList{ad}, 30000);
    } else {
        // Where the partial file's own name was taken, the engine wrote under another that it
        // does not tell: that one cannot be told from anybody else's and stays.
        QTest::qWait(500);
        QStringList baska = QDir(klasor).entryList(QDir::Files | QDir::Hidden);
        for (const QString& k : kullanici + QStringList{ad})
            QVERIFY2(baska.removeOne(k), qPrintable(k));
        QVERIFY2(baska.size() <= 1, qPrintable(baska.join(u'|')));
        for (const QString& b : baska)
            QVERIFY2(b.endsWith(QStringLiteral(").download")), qPrintable(b));
    }
    QVERIFY(yardim::cagrilar(s, QStringLiteral("Kaydedildi")).isEmpty());
}

// The window goes while a project save is still running, as when the program ends: the
// save's end, which the window's teardown brings about, finds no tab and touches nothing.
void KaydetTesti::pencereGiderkenKayit()
{
    const QString hedef = dizin(QStringLiteral("hedef")) + QStringLiteral("/Son.json");
    QVERIFY(yardim::dosya_yaz(hedef, "ESKI"));
    d.w->_proje_yolu.insert(QStringLiteral("son1"), hedef);
    IndirmeSunucusu sunucu(QByteArray(300000, 's'), QStringLiteral("Son~PKson1_0.json"), 1000);
    d.s(0)->download(QUrl(sunucu.adres()), QStringLiteral("Son~PKson1_0.json"));
    QTRY_VERIFY_WITH_TIMEOUT(!istekler.isEmpty() && istekler.last() && istekler.last()->receivedBytes() > 0, 30000);

    d.birak();
    sunucu.tamamla();
    QTest::qWait(500);
    QCOMPARE(yardim::oku(hedef), QByteArray("ESKI"));
}

// Every save, export and cancelled save lets its download request go once it has ended:
// the profile keeps each request it made until it goes itself.
void KaydetTesti::istekleriBirakir()
{
    Sayfa* s = d.s(0);
    const auto canli = [&] { return d.w->profil->findChildren<QWebEngineDownloadRequest*>().size(); };
    const qsizetype bas = canli();
    const QString klasor = dizin(QStringLiteral("cok"));
    yardim::js(s, QStringLiteral("__vmcamTest.ad('Cok')"));
    d.yanit->ekle(Yanitlayici::dosya(klasor + QStringLiteral("/Cok.json")));
    yardim::js(s, QStringLiteral("__vmcamTest.kaydet(false)"));
    QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(s).size(), 1, 30000);

    const int tur = 20;
    for (int i = 0; i < tur; ++i) {
        // The engine drops a page's downloads that come faster than about ten at a time.
        QTest::qWait(1000);
        yardim::js(s, QStringLiteral("__vmcamTest.duzenle('tur %1'); __vmcamTest.kaydet(false)").arg(i));
        QTRY_VERIFY_WITH_TIMEOUT(yardim::toastlar(s).size() == i + 2, 30000);
        d.yanit->ekle(Yanitlayici::dosya(klasor + QStringLiteral("/Cok.nc")));
        yardim::js(s, QStringLiteral("__indir('Cok.nc', 'G0 X%1')").arg(i));
        QTRY_VERIFY_WITH_TIMEOUT(istekler.size() == 3 * i + 3 && istekler.last()->isFinished(), 30000);
        d.yanit->ekle(Yanitlayici::reddet());
        yardim::js(s, QStringLiteral("__vmcamTest.kaydet(true)"));
        QTRY_VERIFY_WITH_TIMEOUT(istekler.size() == 3 * i + 4 && istekler.last()->isFinished(), 30000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(istekler.size(), 1 + 3 * tur, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(istekler.cbegin(), istekler.cend(), [](const auto& r) { return r->isFinished(); }),
                             30000);
    QTRY_COMPARE_WITH_TIMEOUT(canli(), bas, 30000);
    QCOMPARE(yardim::oku(klasor + QStringLiteral("/Cok.nc")), QByteArray("G0 X%1").replace("%1", QByteArray::number(tur - 1)));
    QVERIFY(yardim::oku(klasor + QStringLiteral("/Cok.json")).contains(QStringLiteral("tur %1").arg(tur - 1).toUtf8()));
}

void KaydetTesti::kapanisCevaptanSonrakiKaydi_data()
{
    QTest::addColumn<bool>("program");  // the program is closed, else the tab
    QTest::newRow("tab close") << false;
    QTest::newRow("program close") << true;
}

// A save asked for before the close was answered, here a slow one to another file, neither
// ends the close nor calls it off: only the save the page makes for the close does.
void KaydetTesti::kapanisCevaptanSonrakiKaydi()
{
    QFETCH(bool, program);
    QVERIFY(d.sekmeler(2));
    QPointer<Sayfa> s = d.s(1);
    const QString klasor = dizin(QStringLiteral("iki"));
    const QString bir = klasor + QStringLiteral("/Bir.json");
    const QString iki = klasor + QStringLiteral("/Iki.json");
    QVERIFY(yardim::dosya_yaz(bir, "ESKI"));
    const QString id = yardim::proje_id(s);
    d.w->_proje_yolu.insert(id, bir);
    const QString ad = QStringLiteral("Proje~PK%1_0.json").arg(id);
    const QByteArray bir_govde = buyuk_proje('a');
    const QByteArray iki_govde = buyuk_proje('b');
    IndirmeSunucusu bire(bir_govde, ad, 1000);
    IndirmeSunucusu ikiye(iki_govde, ad, 1000);

    QVERIFY(sunucudan_baslat(s, bire, ad));
    // Save As to another file meanwhile, which becomes the project's file.
    d.yanit->ekle(Yanitlayici::dosya(iki));
    yardim::js(s, QStringLiteral("__vmcamTest.kaydet(true)"));
    QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(s), QStringList{KAYDEDILDI + iki}, 30000);
    const QByteArray farkli = yardim::oku(iki);
    QCOMPARE(d.w->_proje_yolu.value(id), iki);

    // New changes, and the close is answered with Save; the page's save for it is slow too.
    yardim::js(s, QStringLiteral("window.__vmcamKaydet = function (f) { __vmcamGunluk.push({ad: 'Kaydet', args: [f]}); };"
                                 "__vmcamTest.duzenle('son')"));
    QTRY_VERIFY(s->kirli());
    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    if (program)
        QVERIFY(!d.w->close());
    else
        d.w->sekme_kapat(d.g(1));
    QVERIFY(s && s->kapat_bekliyor);
    QTRY_COMPARE(yardim::cagrilar(s, QStringLiteral("Kaydet")).size(), 1);
    QVERIFY(sunucudan_baslat(s, ikiye, ad));

    // The earlier save completes and tells the page, but the close waits on.
    bire.tamamla();
    QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(bir), bir_govde, 30000);
    // The close must not have taken the page meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(s ? yardim::toastlar(s) : QStringList(), (QStringList{KAYDEDILDI + iki, KAYDEDILDI + bir}),
                              30000);
    QTest::qWait(500);
    QVERIFY(s);
    QVERIFY(d.w->isVisible());
    QCOMPARE(d.w->sekmeler->count(), 2);
    QVERIFY(s->kapat_bekliyor);
    QCOMPARE(d.w->_kapanis, program);
    QCOMPARE(yardim::oku(iki), farkli);

    // The save made for the close completes: the close goes on.
    ikiye.tamamla();
    QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(iki), iki_govde, 30000);
    if (program)
        QTRY_VERIFY_WITH_TIMEOUT(!d.w->isVisible(), 30000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(s.isNull(), 30000);
}

void KaydetTesti::sonrakiKayitOlmazsa_data()
{
    QTest::addColumn<bool>("bekler");  // a tab close answered with Save between the two saves
    QTest::addColumn<bool>("dolu");    // the later save fills the disk, else the engine gives it up
    QTest::newRow("later save given up") << false << false;
    QTest::newRow("later save given up, tab close waits on it") << true << false;
    QTest::newRow("later save fills the disk") << false << true;
}

// The page's later save of one file fails while an earlier one still runs. The earlier one
// may still write the file, but tells the page nothing: the page's last edit is not in it.
void KaydetTesti::sonrakiKayitOlmazsa()
{
    QFETCH(bool, bekler);
    QFETCH(bool, dolu);
    QVERIFY(d.sekmeler(2));
    QPointer<Sayfa> s = d.s(1);
    yardim::js(s, QStringLiteral("window.__vmcamKaydet = function () {}; __vmcamTest.ad('Proje')"));
    QTRY_VERIFY(s->kirli());
    const QString klasor = dizin(QStringLiteral("proje"));
    std::optional<QScopeGuard<std::function<void()>>> ayir;
    if (dolu) {
        // A disk of its own with room for the earlier save only.
        if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=1m", "tmpfs", klasor}) != 0)
            QSKIP("no small disk of its own: mounting a tmpfs needs root");
        ayir.emplace([klasor] { QProcess::execute(QStringLiteral("umount"), {"-l", klasor}); });
    }
    const QString hedef = klasor + QStringLiteral("/Proje.json");
    QVERIFY(yardim::dosya_yaz(hedef, "ESKI"));
    const QString id = yardim::proje_id(s);
    d.w->_proje_yolu.insert(id, hedef);
    const QString ad = QStringLiteral("Proje~PK%1_0.json").arg(id);
    const QByteArray eski_govde = buyuk_proje('a');
    IndirmeSunucusu eski(eski_govde, ad, 1000);
    IndirmeSunucusu yeni(dolu ? QByteArray(4 << 20, 'b') : buyuk_proje('b'), ad, 1000);

    QVERIFY(sunucudan_baslat(s, eski, ad));
    if (bekler) {
        d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
        d.w->sekme_kapat(d.g(1));
        QVERIFY(s && s->kapat_bekliyor);
    }
    QVERIFY(sunucudan_baslat(s, yeni, ad));
    // The later save fails.
    if (dolu)
        yeni.tamamla();
    else
        yeni.kes();
    const QString kaydedilemedi = QStringLiteral("Kaydedilemedi: ") + hedef;
    QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(s), QStringList{kaydedilemedi}, 30000);
    QVERIFY(!s->kapat_bekliyor);

    eski.tamamla();
    QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(hedef), eski_govde, 30000);
    QTest::qWait(500);
    QVERIFY(s);
    QCOMPARE(yardim::toastlar(s), QStringList{kaydedilemedi});
    QVERIFY(yardim::cagrilar(s, QStringLiteral("Kaydedildi")).isEmpty());
    QVERIFY(!s->kapat_bekliyor);
    QVERIFY(s->kirli());
    QCOMPARE(d.w->sekmeler->count(), 2);

    // So a close still asks about the page.
    d.yanit->ekle(Yanitlayici::dugme(QString::fromUtf8("Vazgeç")));
    d.w->sekme_kapat(d.g(1));
    QCOMPARE(d.yanit->gorulen.size(), bekler ? 2 : 1);
    QVERIFY(s);
}

void KaydetTesti::vazgecilenKapanis_data()
{
    QTest::addColumn<bool>("program");  // the second close is the program's, else the tab's
    QTest::newRow("tab close cancelled") << false;
    QTest::newRow("program close cancelled") << true;
}

// A tab close answered with Save waits for a slow save; meanwhile the user edits on, closes
// again and answers Cancel. The later answer is the user's last word on closing: the save
// still writes and says so, but the tab stays and nothing waits to close it any more.
void KaydetTesti::vazgecilenKapanis()
{
    QFETCH(bool, program);
    QVERIFY(d.sekmeler(2));
    QPointer<Sayfa> s = d.s(1);
    QVERIFY(yardim::adlandir(s, QStringLiteral("Bekleyen")));
    yardim::kaydi_beklet(s);
    const QString hedef = dizin(QStringLiteral("hedef")) + QStringLiteral("/Bekleyen.json");
    const QString id = yardim::proje_id(s);
    d.w->_proje_yolu.insert(id, hedef);
    const QString ad = QStringLiteral("Proje~PK%1_0.json").arg(id);
    const QByteArray govde = buyuk_proje('k');
    IndirmeSunucusu sunucu(govde, ad, 1000);

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    d.w->sekme_kapat(d.g(1));
    QVERIFY(s && s->kapat_bekliyor);
    QTRY_COMPARE(yardim::cagrilar(s, QStringLiteral("Kaydet")).size(), 1);
    // The page's save for the close, slow.
    QVERIFY(sunucudan_baslat(s, sunucu, ad));

    yardim::js(s, QStringLiteral("__vmcamTest.duzenle('sonra')"));
    QVERIFY(s->kirli());
    d.yanit->ekle(Yanitlayici::dugme(QString::fromUtf8("Vazgeç")));
    if (program)
        QVERIFY(!d.w->close());
    else
        d.w->sekme_kapat(d.g(1));
    QCOMPARE(d.yanit->gorulen.size(), 2);
    QCOMPARE(d.yanit->gorulen[1].metin, yardim::soru(QStringLiteral("Bekleyen")));
    QVERIFY(s);
    QCOMPARE(d.w->sekmeler->count(), 2);

    sunucu.tamamla();
    QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(hedef), govde, 30000);
    QTest::qWait(500);
    QVERIFY2(s, "the tab went with the save of a close that the user called off");
    QCOMPARE(d.w->sekmeler->count(), 2);
    QCOMPARE(d.s(1), s.data());
    QVERIFY(!s->kapat_bekliyor);
    QVERIFY(d.w->isVisible());
    QVERIFY(!d.w->_kapanis);
    QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(s), QStringList{KAYDEDILDI + hedef}, 30000);
}

void KaydetTesti::kapanisBeklerkenDuzenleme_data()
{
    QTest::addColumn<bool>("atlandi");  // A answered with Discard while a save of its own runs, else with Save
    QTest::newRow("A saved on the way out") << false;
    QTest::newRow("A discarded, its earlier save ends") << true;
}

// A program close waits for B's slow save after A has been dealt with, and A's page, told
// that it is saved, is edited again. Neither A's save on the way out nor a Discard given
// before that edit covers it: when B's save completes, the close asks about A again.
void KaydetTesti::kapanisBeklerkenDuzenleme()
{
    QFETCH(bool, atlandi);
    QVERIFY(d.sekmeler(2));
    QPointer<Sayfa> a = d.s(0);
    QPointer<Sayfa> b = d.s(1);
    const QString klasor = dizin(QStringLiteral("iki"));
    const QString a_yol = klasor + QStringLiteral("/A.json");
    const QString b_yol = klasor + QStringLiteral("/B.json");
    QVERIFY(yardim::adlandir(a, QStringLiteral("A")));
    QVERIFY(yardim::adlandir(b, QStringLiteral("B")));
    const QString a_id = yardim::proje_id(a);
    const QString b_id = yardim::proje_id(b);
    d.w->_proje_yolu.insert(a_id, a_yol);
    d.w->_proje_yolu.insert(b_id, b_yol);
    // B's save for the close comes from the test's server; A saves its own data.
    yardim::kaydi_beklet(b);
    const QString a_ad = QStringLiteral("Proje~PK%1_0.json").arg(a_id);
    const QString b_ad = QStringLiteral("Proje~PK%1_0.json").arg(b_id);
    const QByteArray a_govde = buyuk_proje('a');
    const QByteArray b_govde = buyuk_proje('b');
    IndirmeSunucusu a_sunucu(a_govde, a_ad, 1000);
    IndirmeSunucusu b_sunucu(b_govde, b_ad, 1000);
    const auto isaretli = [](Sayfa* s) { return s->title().startsWith(pencere::KIRLI_ISARET); };

    if (atlandi)
        QVERIFY(sunucudan_baslat(a, a_sunucu, a_ad));
    d.yanit->ekle(Yanitlayici::dugme(atlandi ? QStringLiteral("Kaydetme") : QStringLiteral("Kaydet")));
    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    QVERIFY(!d.w->close());
    QTRY_COMPARE_WITH_TIMEOUT(d.yanit->gorulen.size(), 2, 30000);
    QCOMPARE(d.yanit->gorulen[0].metin, yardim::soru(QStringLiteral("A")));
    QCOMPARE(d.yanit->gorulen[1].metin, yardim::soru(QStringLiteral("B")));
    QTRY_COMPARE(yardim::cagrilar(b, QStringLiteral("Kaydet")).size(), 1);
    QVERIFY(sunucudan_baslat(b, b_sunucu, b_ad));
    QVERIFY(d.w->_kapanis);

    // A's save reaches its file and its page, which counts itself saved.
    if (atlandi)
        a_sunucu.tamamla();
    QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(a), QStringList{KAYDEDILDI + a_yol}, 30000);
    if (atlandi)
        QCOMPARE(yardim::oku(a_yol), a_govde);
    else
        QVERIFY(yardim::oku(a_yol).contains("\"A\""));
    QTRY_VERIFY_WITH_TIMEOUT(!isaretli(a), 30000);

    // The user edits A again while the close still waits for B.
    yardim::js(a, QStringLiteral("__vmcamTest.duzenle('sonra')"));
    QTRY_VERIFY(isaretli(a));
    QTRY_VERIFY2(a->kirli(), "A's edit after its save on the way out does not count as unsaved");
    QVERIFY(d.w->_kapanis);

    d.yanit->ekle(Yanitlayici::dugme(QString::fromUtf8("Vazgeç")));
    b_sunucu.tamamla();
    QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(b_yol), b_govde, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!d.w->isVisible() || d.yanit->gorulen.size() == 3, 30000);
    QVERIFY2(d.w->isVisible(), "the program closed over A's later edit without asking");
    QCOMPARE(d.yanit->gorulen.size(), 3);
    QCOMPARE(d.yanit->gorulen[2].metin, yardim::soru(QStringLiteral("A")));
    QTRY_VERIFY(d.yanit->bos());
    QTRY_VERIFY(!d.w->_kapanis);
    QVERIFY(d.w->isVisible());
    QVERIFY(a && b);
    QCOMPARE(d.w->sekmeler->count(), 2);
    QVERIFY(a->kirli());
    QVERIFY(!yardim::oku(a_yol).contains("sonra"));
}

void KaydetTesti::soruAcikkenBitenKayit_data()
{
    QTest::addColumn<bool>("program");  // the close answered with Save is the program's, else the tab's
    QTest::newRow("tab close waits") << false;
    QTest::newRow("program close waits") << true;
}

// A close answered with Save waits for the page's slow save. The user edits on and closes
// the tab again; the save ends while that question is up. Nothing of the earlier close acts
// before the answer, and the answer Cancel keeps the tab and the program.
void KaydetTesti::soruAcikkenBitenKayit()
{
    QFETCH(bool, program);
    QVERIFY(d.sekmeler(2));
    QPointer<Sayfa> s = d.s(1);
    QPointer<QWebEngineView> g = d.g(1);
    const QString hedef = bilinen_proje(1, QStringLiteral("Bekleyen"), dizin(QStringLiteral("hedef")));
    QVERIFY(!hedef.isEmpty());
    yardim::kaydi_beklet(s);
    const QByteArray govde = buyuk_proje('k');
    IndirmeSunucusu sunucu(govde, proje_adi(1), 1000);

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    if (program)
        QVERIFY(!d.w->close());
    else
        d.w->sekme_kapat(g);
    QVERIFY(s->kapat_bekliyor);
    QVERIFY(kapanis_kaydini_tut(1, sunucu));
    const std::shared_ptr<IstekIzi> iz = istekler.last();
    yardim::js(s, QStringLiteral("__vmcamTest.duzenle('sonra')"));

    bool pencere_acik = false;
    bool sekme_var = false;
    d.yanit->ekle(kayit_bitince(sunucu, iz, QString::fromUtf8("Vazgeç"), [&] {
        pencere_acik = d.w->isVisible();
        sekme_var = g && d.w->sekmeler->indexOf(g) >= 0;
    }));
    d.w->sekme_kapat(g);
    QCOMPARE(d.yanit->gorulen.size(), 2);
    QCOMPARE(d.yanit->gorulen[1].metin, yardim::soru(QStringLiteral("Bekleyen")));
    QVERIFY2(pencere_acik, "the program ended while the question was open");
    QVERIFY2(sekme_var, "the tab went while the question was open");

    // Once the answer has taken effect the save completes, and the tab and the program stay.
    QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(hedef), govde, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(s ? yardim::toastlar(s) : QStringList(), QStringList{KAYDEDILDI + hedef}, 30000);
    QTest::qWait(500);
    QVERIFY(s && g);
    QCOMPARE(d.w->sekmeler->count(), 2);
    QVERIFY(d.w->isVisible());
    QVERIFY(!s->kapat_bekliyor);
    QVERIFY(!d.w->_kapanis);
}

// A tab close answered with Save waits for A's slow save; a program close asks about A, and
// A's save ends while that question is up. Discard for A goes on to B, which is asked
// about although A's tab went from before it.
void KaydetTesti::soruAcikkenGidenSekme()
{
    QVERIFY(d.sekmeler(2));
    QPointer<Sayfa> a = d.s(0);
    QPointer<Sayfa> b = d.s(1);
    const QString klasor = dizin(QStringLiteral("iki"));
    const QString a_yol = bilinen_proje(0, QStringLiteral("A"), klasor);
    QVERIFY(!a_yol.isEmpty());
    QVERIFY(!bilinen_proje(1, QStringLiteral("B"), klasor).isEmpty());
    yardim::kaydi_beklet(a);
    const QByteArray govde = buyuk_proje('a');
    IndirmeSunucusu sunucu(govde, proje_adi(0), 1000);

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    d.w->sekme_kapat(d.g(0));
    QVERIFY(kapanis_kaydini_tut(0, sunucu));

    d.yanit->ekle(kayit_bitince(sunucu, istekler.last(), QStringLiteral("Kaydetme"), [] {}));
    d.yanit->ekle(Yanitlayici::dugme(QString::fromUtf8("Vazgeç")));
    const bool kapandi = d.w->close();
    QVERIFY2(d.yanit->gorulen.size() == 3, "the program close passed over B without asking");
    QVERIFY(!kapandi);
    QCOMPARE(d.yanit->gorulen[1].metin, yardim::soru(QStringLiteral("A")));
    QCOMPARE(d.yanit->gorulen[2].metin, yardim::soru(QStringLiteral("B")));
    QVERIFY(d.w->isVisible());

    // A's save still lands; Cancel keeps both tabs, and B's edit waits for the user.
    QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(a_yol), govde, 30000);
    QTest::qWait(500);
    QVERIFY(a && b);
    QCOMPARE(d.w->sekmeler->count(), 2);
    QVERIFY(b->kirli());
    QVERIFY(d.w->isVisible());
    QVERIFY(!d.w->_kapanis);
}

// A program close waits for A's slow save; the user closes tab B, and A's save ends while
// B's question is up. The close that A's save puts off opens no second question over the
// first: it asks about B once the first answer has taken effect.
void KaydetTesti::soruAcikkenErtelenenKapanis()
{
    QVERIFY(d.sekmeler(2));
    QPointer<Sayfa> a = d.s(0);
    QPointer<Sayfa> b = d.s(1);
    const QString klasor = dizin(QStringLiteral("iki"));
    const QString a_yol = bilinen_proje(0, QStringLiteral("A"), klasor);
    QVERIFY(!a_yol.isEmpty());
    yardim::kaydi_beklet(a);
    const QByteArray govde = buyuk_proje('a');
    IndirmeSunucusu sunucu(govde, proje_adi(0), 1000);

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    QVERIFY(!d.w->close());
    QVERIFY(kapanis_kaydini_tut(0, sunucu));
    QVERIFY(yardim::adlandir(b, QStringLiteral("B")));

    qsizetype sorular = 0;
    bool pencere_acik = false;
    d.yanit->ekle(kayit_bitince(sunucu, istekler.last(), QString::fromUtf8("Vazgeç"), [&] {
        sorular = d.yanit->gorulen.size();
        pencere_acik = d.w->isVisible();
    }));
    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydetme")));
    d.w->sekme_kapat(d.g(1));
    QVERIFY2(sorular == 2, "a second question opened over the open one");
    QVERIFY2(pencere_acik, "the program ended while the question was open");
    QCOMPARE(d.yanit->gorulen[1].metin, yardim::soru(QStringLiteral("B")));

    // Then the program close goes on: A is saved, B is asked about, and Discard ends it.
    QTRY_COMPARE_WITH_TIMEOUT(d.yanit->gorulen.size(), 3, 30000);
    QCOMPARE(d.yanit->gorulen[2].metin, yardim::soru(QStringLiteral("B")));
    QTRY_VERIFY_WITH_TIMEOUT(!d.w->isVisible(), 30000);
    QCOMPARE(yardim::oku(a_yol), govde);
}

// Tabs A and B wait for their slow saves to close, and a program close asks about C. Both
// saves end while that question is up, and each has the program close go on once the
// answer, Save, has taken effect. The first asks about C again, whose save has not come,
// and the user answers Cancel: the close is called off, and the second goes no further.
void KaydetTesti::vazgecilenKapanisSurmez()
{
    QVERIFY(d.sekmeler(3));
    const QString klasor = dizin(QStringLiteral("uc"));
    QVERIFY(!bilinen_proje(0, QStringLiteral("C"), klasor).isEmpty());
    QVERIFY(!bilinen_proje(1, QStringLiteral("A"), klasor).isEmpty());
    QVERIFY(!bilinen_proje(2, QStringLiteral("B"), klasor).isEmpty());
    for (int i = 0; i < 3; ++i)
        yardim::kaydi_beklet(d.s(i));
    IndirmeSunucusu a_sunucu(buyuk_proje('a'), proje_adi(1), 1000);
    IndirmeSunucusu b_sunucu(buyuk_proje('b'), proje_adi(2), 1000);
    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    d.w->sekme_kapat(d.g(1));
    QVERIFY(kapanis_kaydini_tut(1, a_sunucu));
    const std::shared_ptr<IstekIzi> a_iz = istekler.last();
    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    d.w->sekme_kapat(d.g(2));
    QVERIFY(kapanis_kaydini_tut(2, b_sunucu));
    const std::shared_ptr<IstekIzi> b_iz = istekler.last();

    d.yanit->ekle([&](QWidget* w) {
        QPointer<QWidget> soru = w;
        a_sunucu.tamamla();
        b_sunucu.tamamla();
        yardim::bekle([&] { return a_iz->isFinished() && b_iz->isFinished(); }, 30000);
        QTest::qWait(500);
        if (soru)
            Yanitlayici::dugme(QStringLiteral("Kaydet"))(soru);
    });
    d.yanit->ekle(Yanitlayici::dugme(QString::fromUtf8("Vazgeç")));
    // Never needed: one more question would end the program with it.
    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydetme")));
    QVERIFY(!d.w->close());
    QCOMPARE(d.yanit->gorulen.size(), 3);
    QCOMPARE(d.yanit->gorulen[2].metin, yardim::soru(QStringLiteral("C")));
    QTRY_VERIFY_WITH_TIMEOUT(d.yanit->gorulen.size() >= 4, 30000);
    QCOMPARE(d.yanit->gorulen[3].metin, yardim::soru(QStringLiteral("C")));

    QTest::qWait(1000);
    QVERIFY2(d.yanit->gorulen.size() == 4, "the program close went on after the user answered Vazgeç");
    QVERIFY(d.w->isVisible());
    QCOMPARE(d.w->sekmeler->count(), 3);
    QVERIFY(!d.w->_kapanis);
}

// A program close waits for B's slow save after Discard for A; the user closes B's tab with
// Discard. The close has nothing left to wait for and is called off with its Discards: a
// later tab close's save removes that tab only, and A's changes are asked about again.
void KaydetTesti::bekledigiSekmeGidenKapanis()
{
    QVERIFY(d.sekmeler(3));
    QPointer<Sayfa> a = d.s(0);
    QPointer<Sayfa> b = d.s(1);
    QPointer<Sayfa> c = d.s(2);
    const QString klasor = dizin(QStringLiteral("uc"));
    QVERIFY(!bilinen_proje(0, QStringLiteral("A"), klasor).isEmpty());
    QVERIFY(!bilinen_proje(1, QStringLiteral("B"), klasor).isEmpty());
    const QString c_yol = bilinen_proje(2, QStringLiteral("C"), klasor);
    QVERIFY(!c_yol.isEmpty());
    yardim::kaydi_beklet(b);
    IndirmeSunucusu sunucu(buyuk_proje('b'), proje_adi(1), 1000);

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydetme")));
    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    QVERIFY(!d.w->close());
    QVERIFY(kapanis_kaydini_tut(1, sunucu));

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydetme")));
    d.w->sekme_kapat(d.g(1));
    QTRY_VERIFY(!b);
    QCOMPARE(d.w->sekmeler->count(), 2);

    // Much later: C is closed with Save, and its save removes its tab.
    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    d.w->sekme_kapat(d.g(1));
    QTRY_VERIFY_WITH_TIMEOUT(!c || !d.w->isVisible(), 30000);
    QVERIFY(yardim::oku(c_yol).contains("\"C\""));
    QTest::qWait(500);
    QVERIFY2(d.w->isVisible(), "the program ended with a tab close's save");
    QCOMPARE(d.w->sekmeler->count(), 1);
    QVERIFY(a && a->kirli());
    QVERIFY(!a->atla);
    QVERIFY(!d.w->_kapanis);

    d.yanit->ekle(Yanitlayici::dugme(QString::fromUtf8("Vazgeç")));
    QVERIFY(!d.w->close());
    QCOMPARE(d.yanit->gorulen.size(), 5);
    QCOMPARE(d.yanit->gorulen[4].metin, yardim::soru(QStringLiteral("A")));
}

// A program close waits for A's slow save. A second program close is answered Discard for
// A and Save for B; the user then closes B's tab and answers Cancel. That close waits for
// nothing any more: when B's and then A's saves end, the program stays.
void KaydetTesti::bekledigiSayfadanVazgecilenKapanis()
{
    QVERIFY(d.sekmeler(2));
    QPointer<Sayfa> a = d.s(0);
    QPointer<Sayfa> b = d.s(1);
    const QString klasor = dizin(QStringLiteral("iki"));
    const QString a_yol = bilinen_proje(0, QStringLiteral("A"), klasor);
    const QString b_yol = bilinen_proje(1, QStringLiteral("B"), klasor);
    QVERIFY(!a_yol.isEmpty() && !b_yol.isEmpty());
    yardim::kaydi_beklet(a);
    yardim::kaydi_beklet(b);
    const QByteArray a_govde = buyuk_proje('a');
    const QByteArray b_govde = buyuk_proje('b');
    IndirmeSunucusu a_sunucu(a_govde, proje_adi(0), 1000);
    IndirmeSunucusu b_sunucu(b_govde, proje_adi(1), 1000);

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    QVERIFY(!d.w->close());
    QVERIFY(kapanis_kaydini_tut(0, a_sunucu));

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydetme")));
    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    QVERIFY(!d.w->close());
    QCOMPARE(d.yanit->gorulen.size(), 3);
    QCOMPARE(d.yanit->gorulen[2].metin, yardim::soru(QStringLiteral("B")));
    QVERIFY(kapanis_kaydini_tut(1, b_sunucu));

    d.yanit->ekle(Yanitlayici::dugme(QString::fromUtf8("Vazgeç")));
    d.w->sekme_kapat(d.g(1));
    QCOMPARE(d.yanit->gorulen.size(), 4);
    QVERIFY(d.w->isVisible());

    // B's save ends and tells B it is saved; then A's save ends.
    b_sunucu.tamamla();
    QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(b), QStringList{KAYDEDILDI + b_yol}, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!b->kirli(), 30000);
    a_sunucu.tamamla();
    QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(a_yol), a_govde, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(a), QStringList{KAYDEDILDI + a_yol}, 30000);
    QTest::qWait(500);
    QVERIFY2(d.w->isVisible(), "the program ended by itself after Cancel");
    QVERIFY(a && b);
    QCOMPARE(d.w->sekmeler->count(), 2);
    QVERIFY(!d.w->_kapanis);
}

void KaydetTesti::oncekiKayitKaydedildiDemez_data()
{
    QTest::addColumn<bool>("temiz");      // the page is clean when it asks for the save
    QTest::addColumn<QString>("farkli");  // then a Save As: "kesik" its download drops, "iptal" its dialog is cancelled
    QTest::newRow("later Save As dropped") << false << "kesik";
    QTest::newRow("later Save As cancelled") << false << "iptal";
    QTest::newRow("clean page edited meanwhile") << true << "";
}

// A slow save of the project to its file ends after the page has gone past it: edited
// since, and maybe a Save As that came to nothing. The save still writes and says so, but
// what it wrote is not the page's project any more, so the page is not told it is saved
// and closing the tab still asks.
void KaydetTesti::oncekiKayitKaydedildiDemez()
{
    QFETCH(bool, temiz);
    QFETCH(QString, farkli);
    QVERIFY(d.sekmeler(2));
    QPointer<Sayfa> s = d.s(1);
    const QString klasor = dizin(QStringLiteral("iki"));
    const QString bir = klasor + QStringLiteral("/Bir.json");
    const QString iki = klasor + QStringLiteral("/Iki.json");
    QVERIFY(yardim::dosya_yaz(bir, "ESKI"));
    if (!temiz)
        QVERIFY(yardim::adlandir(s, QStringLiteral("Proje")));
    QCOMPARE(s->kirli(), !temiz);
    const QString id = yardim::proje_id(s);
    d.w->_proje_yolu.insert(id, bir);
    const QString ad = QStringLiteral("Proje~PK%1_0.json").arg(id);
    const QString farkli_ad = QStringLiteral("Proje~PK%1_1.json").arg(id);
    const QByteArray bir_govde = buyuk_proje('a');
    IndirmeSunucusu bire(bir_govde, ad, 1000);
    IndirmeSunucusu ikiye(buyuk_proje('b'), farkli_ad, 1000);

    QVERIFY(sunucudan_baslat(s, bire, ad));
    yardim::js(s, QStringLiteral("__vmcamTest.duzenle('sonra')"));
    QTRY_VERIFY(s->kirli());
    QStringList beklenen;
    if (farkli == u"kesik") {
        d.yanit->ekle(Yanitlayici::dosya(iki));
        QVERIFY(sunucudan_baslat(s, ikiye, farkli_ad));
        ikiye.kes();
        beklenen << QStringLiteral("Kaydedilemedi: ") + iki;
        QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(s), beklenen, 30000);
    } else if (farkli == u"iptal") {
        d.yanit->ekle(Yanitlayici::reddet());
        yardim::js(s, QStringLiteral("__vmcamTest.kaydet(true)"));
        QTRY_VERIFY_WITH_TIMEOUT(istekler.size() == 2 && istekler[1]->isFinished(), 30000);
        QCOMPARE(istekler[1]->state(), QWebEngineDownloadRequest::DownloadCancelled);
    }
    QTRY_VERIFY(d.yanit->bos());
    QCOMPARE(d.yanit->gorulen.size(), farkli.isEmpty() ? 0 : 1);
    if (!farkli.isEmpty())
        QCOMPARE(d.yanit->gorulen[0].tur, QStringLiteral("dosya"));

    bire.tamamla();
    QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(bir), bir_govde, 30000);
    beklenen << KAYDEDILDI + bir;
    QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(s), beklenen, 30000);
    QTest::qWait(500);
    QVERIFY2(yardim::cagrilar(s, QStringLiteral("Kaydedildi")).isEmpty(),
             "the page was told it is saved by a save that misses its later edit");
    QVERIFY(s->kirli());
    QVERIFY(yardim::js(s, QStringLiteral("__vmcamTest.kirli()")).toBool());

    d.yanit->ekle(Yanitlayici::dugme(QString::fromUtf8("Vazgeç")));
    d.w->sekme_kapat(d.g(1));
    QCOMPARE(d.yanit->gorulen.size(), farkli.isEmpty() ? 1 : 2);
    QCOMPARE(d.yanit->gorulen.last().metin, pencere::soru_metni(s->title(), arayuz::dil::yaz));
    QVERIFY(s);
    QCOMPARE(d.s(1), s.data());
    QCOMPARE(d.w->sekmeler->count(), 2);
}

void KaydetTesti::kapanistanOncekiKayit_data()
{
    QTest::addColumn<bool>("program");     // the program is closed, else the tab
    QTest::addColumn<bool>("reddedilir");  // the close's own save is refused, else its download drops
    QTest::newRow("tab close, its save refused") << false << true;
    QTest::newRow("tab close, its save dropped") << false << false;
    QTest::newRow("program close, its save refused") << true << true;
    QTest::newRow("program close, its save dropped") << true << false;
}

// The user saves A, and the save is slow; A is edited on while it runs, its title showing
// the mark already. A close of A is answered Save while that first save ends. The first
// save still replaces the file and says so, but the edit is not in it, and the page, which
// has begun the close's save by then, would take a call that it is saved as meant for that
// save: it is not told. So when the close's own save fails, A keeps its mark and the next
// close asks.
void KaydetTesti::kapanistanOncekiKayit()
{
    QFETCH(bool, program);
    QFETCH(bool, reddedilir);
    QPointer<Sayfa> s = d.s(0);
    const QString hedef = bilinen_proje(0, QStringLiteral("A"), dizin(QStringLiteral("once")));
    QVERIFY(!hedef.isEmpty());
    const auto yazilabilir = qScopeGuard([&] { QFile::setPermissions(hedef, QFile::ReadOwner | QFile::WriteOwner); });
    // What the page names its project's downloads.
    const QString ad = QStringLiteral("A~PK%1_0.json").arg(yardim::proje_id(s));
    const QByteArray ilk_govde = buyuk_proje('a');
    IndirmeSunucusu ilk(ilk_govde, ad, 1000);
    IndirmeSunucusu kapanis(buyuk_proje('b'), ad, 1000);

    // The user's Save, slow; then an edit that gives no sign, and the close's save will be
    // slow too.
    sonraki_indirmeyi_tut(s);
    yardim::js(s, QStringLiteral("__vmcamTest.kaydet(false)"));
    QCOMPARE(tutulan_indirme(s), ad);
    QVERIFY(sunucudan_baslat(s, ilk, ad));
    yardim::js(s, QStringLiteral("__vmcamTest.duzenle('sonra')"));
    sonraki_indirmeyi_tut(s);

    d.yanit->ekle(kayit_bitince(ilk, istekler.last(), QStringLiteral("Kaydet"), [] {}));
    if (reddedilir)
        d.yanit->ekle(Yanitlayici::varsayilan());
    if (program)
        QVERIFY(!d.w->close());
    else
        d.w->sekme_kapat(d.g(0));
    QCOMPARE(d.yanit->gorulen.size(), 1);
    QCOMPARE(d.yanit->gorulen[0].metin, yardim::soru(QStringLiteral("A")));

    // The first save lands and says so. Then the page's save for the close reaches the window.
    QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(hedef), ilk_govde, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(s), QStringList{KAYDEDILDI + hedef}, 30000);
    QCOMPARE(tutulan_indirme(s), ad);
    QVERIFY(sunucudan_baslat(s, kapanis, ad));
    QVERIFY(s->kapat_bekliyor);

    // It fails: the file is marked read-only, or the download drops.
    if (reddedilir) {
        QVERIFY(QFile::setPermissions(hedef, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        kapanis.tamamla();
        QTRY_COMPARE_WITH_TIMEOUT(d.yanit->gorulen.size(), 2, 30000);
        QCOMPARE(d.yanit->gorulen[1].tur, QStringLiteral("uyari"));
    } else {
        kapanis.kes();
        QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(s),
                                  (QStringList{KAYDEDILDI + hedef, QStringLiteral("Kaydedilemedi: ") + hedef}), 30000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!s->kapat_bekliyor, 30000);
    QTest::qWait(500);
    QVERIFY(s);
    QVERIFY(d.w->isVisible());
    QCOMPARE(yardim::oku(hedef), ilk_govde);
    QVERIFY2(yardim::cagrilar(s, QStringLiteral("Kaydedildi")).isEmpty(),
             "the page was told it is saved by a save it asked for before the close was answered Save");
    QVERIFY2(yardim::js(s, QStringLiteral("__vmcamTest.kirli()")).toBool(), "the page let its unsaved mark go");
    QVERIFY(s->kirli());
    QVERIFY(!d.w->_kapanis);

    // So the next close asks about A.
    d.yanit->ekle(Yanitlayici::dugme(QString::fromUtf8("Vazgeç")));
    d.w->sekme_kapat(d.g(0));
    QCOMPARE(d.yanit->gorulen.size(), reddedilir ? 3 : 2);
    QCOMPARE(d.yanit->gorulen.last().metin, yardim::soru(QStringLiteral("A")));
    QCOMPARE(d.s(0), s.data());
}

// Tab A's save is overtaken by tab B's save to the same file after A has been closed: the
// save of a page that has gone tells no other tab that it failed.
void KaydetTesti::kapananSekmeninEskimisKaydi()
{
    QVERIFY(d.sekmeler(3));
    QPointer<Sayfa> a = d.s(1);
    QPointer<Sayfa> b = d.s(2);
    const QString klasor = dizin(QStringLiteral("ortak"));
    const QString hedef = klasor + QStringLiteral("/Ortak.json");
    QVERIFY(yardim::dosya_yaz(hedef, "ESKI"));
    d.w->_proje_yolu.insert(QStringLiteral("aaa1"), hedef);
    d.w->_proje_yolu.insert(yardim::proje_id(b), hedef);
    const QString a_ad = QStringLiteral("Ortak~PKaaa1_0.json");
    IndirmeSunucusu a_sunucu(buyuk_proje('a'), a_ad, 1000);

    QVERIFY(sunucudan_baslat(a, a_sunucu, a_ad));
    d.w->sekme_kapat(d.g(1));
    QTRY_VERIFY(a.isNull());
    QCOMPARE(d.w->sekmeler->count(), 2);
    d.w->sekmeler->setCurrentIndex(1);
    QCOMPARE(d.w->sayfa(), b.data());

    yardim::js(b, QStringLiteral("__vmcamTest.ad('B')"));
    yardim::js(b, QStringLiteral("__vmcamTest.kaydet(false)"));
    QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(b), QStringList{KAYDEDILDI + hedef}, 30000);
    const QByteArray b_govde = proje_metni(b);
    QCOMPARE(yardim::oku(hedef), b_govde);

    a_sunucu.tamamla();
    QTRY_VERIFY_WITH_TIMEOUT(istekler[0]->isFinished(), 30000);
    QCOMPARE(istekler[0]->state(), QWebEngineDownloadRequest::DownloadCompleted);
    QTest::qWait(500);
    QCOMPARE(yardim::toastlar(b), QStringList{KAYDEDILDI + hedef});
    QVERIFY(yardim::toastlar(d.s(0)).isEmpty());
    QCOMPARE(yardim::oku(hedef), b_govde);
    QCOMPARE(QDir(klasor).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Ortak.json")});
}

void KaydetTesti::yenidenDenenenIndirme_data()
{
    QTest::addColumn<bool>("proje");   // a project save, else an export
    QTest::addColumn<bool>("kapat");   // the tab is closed before the connection drops
    QTest::newRow("project save") << true << false;
    QTest::newRow("project save, tab gone") << true << true;
    QTest::newRow("export") << false << false;
    QTest::newRow("export, tab gone") << false << true;
}

// The first connection of a download drops and the engine asks for the same download again.
// It goes on where it was going, without a second question, also when its tab has gone
// meanwhile, and every request made for it is let go at the end.
void KaydetTesti::yenidenDenenenIndirme()
{
    QFETCH(bool, proje);
    QFETCH(bool, kapat);
    QVERIFY(d.sekmeler(2));
    QPointer<Sayfa> s = d.s(1);
    const auto canli = [&] { return d.w->profil->findChildren<QWebEngineDownloadRequest*>().size(); };
    const qsizetype bas = canli();
    const QString klasor = dizin(QStringLiteral("yeniden"));
    const QString ad = proje ? QStringLiteral("Tekrar~PKtekrar1_0.json") : QStringLiteral("Tekrar.nc");
    const QString hedef = klasor + (proje ? QStringLiteral("/Tekrar.json") : QStringLiteral("/Tekrar.nc"));
    if (proje)
        d.w->_proje_yolu.insert(QStringLiteral("tekrar1"), hedef);
    else
        d.yanit->ekle(Yanitlayici::dosya(hedef));
    const QByteArray govde = buyuk_proje('t');
    IndirmeSunucusu sunucu(govde, ad, 1000);

    QVERIFY(sunucudan_baslat(s, sunucu, ad));
    if (kapat) {
        d.w->sekme_kapat(d.g(1));
        QTRY_VERIFY(s.isNull());
    }
    sunucu.kes(false);
    QTRY_VERIFY_WITH_TIMEOUT(istekler.size() == 2, 30000);
    QCOMPARE(istekler[1]->id(), istekler[0]->id());
    QCOMPARE(istekler[1]->downloadDirectory(), klasor);
    QCOMPARE(istekler[1]->downloadFileName(), istekler[0]->downloadFileName());
    QCOMPARE(istekler[1]->state(), QWebEngineDownloadRequest::DownloadInProgress);

    sunucu.tamamla();
    QTRY_VERIFY_WITH_TIMEOUT(istekler[1]->isFinished(), 30000);
    QCOMPARE(istekler[1]->state(), QWebEngineDownloadRequest::DownloadCompleted);
    QTRY_COMPARE_WITH_TIMEOUT(yardim::oku(hedef), govde, 30000);
    QCOMPARE(d.yanit->gorulen.size(), proje ? 0 : 1);
    if (proje) {
        // A page that has gone is told nothing; the tab that is current then shows the toast.
        Sayfa* duyan = kapat ? d.s(0) : s.data();
        QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(duyan), QStringList{KAYDEDILDI + hedef}, 30000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(QDir(klasor).entryList(QDir::Files | QDir::Hidden), QStringList{pencere::dosya_adi(hedef)}, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(canli(), bas, 30000);
}

void KaydetTesti::kullanicininBagi_data()
{
    QTest::addColumn<bool>("klasor_var");  // the link's destination folder exists
    QTest::newRow("destination folder missing") << false;
    QTest::newRow("destination folder there") << true;
}

// A link of the user's stands under the name of the first temporary file's partial file:
// the save goes to another temporary name and never writes through the link nor removes it.
void KaydetTesti::kullanicininBagi()
{
    QFETCH(bool, klasor_var);
    Sayfa* s = d.s(0);
    const QString klasor = dizin(QStringLiteral("bag"));
    const QString hedef = klasor + QStringLiteral("/Bag.json");
    const QString uzak = dizin(QStringLiteral("uzak"));
    if (!klasor_var)
        QVERIFY(QDir(uzak).removeRecursively());
    const QString bag = hedef + QStringLiteral(".kayit.tmp.download");
    const QString hedefi = uzak + QStringLiteral("/kopya");
    QVERIFY(QFile::link(hedefi, bag));
    yardim::js(s, QStringLiteral("__vmcamTest.ad('Bag')"));
    d.w->_proje_yolu.insert(yardim::proje_id(s), hedef);

    for (int i = 1; i <= 2; ++i) {
        yardim::js(s, QStringLiteral("__vmcamTest.duzenle('kayit %1'); __vmcamTest.kaydet(false)").arg(i));
        QTRY_COMPARE_WITH_TIMEOUT(yardim::toastlar(s).size(), i, 30000);
        QCOMPARE(yardim::toastlar(s).last(), KAYDEDILDI + hedef);
        QCOMPARE(yardim::oku(hedef), proje_metni(s));
        QCOMPARE(istekler.last()->downloadFileName(), QStringLiteral("Bag.json.2.kayit.tmp"));
    }
    QCOMPARE(QFileInfo(bag).symLinkTarget(), hedefi);
    QVERIFY(!QFileInfo::exists(hedefi));
    QCOMPARE(QDir(uzak).exists(), klasor_var);
    if (klasor_var)
        QVERIFY(QDir(uzak).isEmpty());
    QCOMPARE(QDir(klasor).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{QStringLiteral("Bag.json"), QStringLiteral("Bag.json.kayit.tmp.download")}));
}

QTEST_MAIN(KaydetTesti)
#include "kaydet_test.moc"
