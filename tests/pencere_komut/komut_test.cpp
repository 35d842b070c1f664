// The command table of the main window, driven in the real web engine.
#include "pencere_yardim.h"

#include "arayuz/dil.h"
#include "pencere/ana_pencere.h"
#include "pencere/kayit.h"
#include "pencere/sayfa.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using pencere::Sayfa;
using yardim::Yanitlayici;

// Sends command texts to the main window's komut and checks what follows: tabs, window state,
// settings, dialogs and the calls that reach the pages. A sending page carries the state between
// steps: son_secilen holds a picked file until sekme:ac uses it up, and son_acilan holds a project
// path until acildi reports the id to record it under. Files on their way to a new tab wait in the
// window's _aktar under a key. The fixture d is set up before and released after every test
// function and data row, while the folder kok lives for the whole run.
class KomutTesti : public QObject {
    Q_OBJECT
public:
    // Qt Test calls initMain before it creates the application object, which is earlier than
    // initTestCase can run.
    static void initMain() { yardim::sema_hazirla(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void etkisizler_data();
    void etkisizler();
    void dil();
    void sekmeSec_data();
    void sekmeSec();
    void sekmeKapat();
    void yeniSekmeler_data();
    void yeniSekmeler();
    void pencereKomutlari();
    void acildi_data();
    void acildi();
    void dosyaAktarimi_data();
    void dosyaAktarimi();
    void birSecimeIkiAktarim();
    void konsoldanKomut();
    void bildirVeSayfasizKomut();
    void destek();
    void guncelleme();

private:
    yardim::Duzen d;
    // Shared by all tests, so each file made in it needs a name of its own; dosyaAktarimi, whose
    // rows repeat names, makes a folder per row instead.
    QTemporaryDir kok;
};

void KomutTesti::initTestCase()
{
    yardim::uygulama_hazirla();
    QVERIFY(kok.isValid());
}

void KomutTesti::init()
{
    QVERIFY(d.kur());
}

void KomutTesti::cleanup()
{
    // A dialog that ended up in beklenmeyen fails whichever test opened it, so the tests
    // themselves check only the dialogs they queue an answer for.
    if (d.yanit)
        QVERIFY2(d.yanit->beklenmeyen.isEmpty(), qPrintable(d.yanit->beklenmeyen_ozeti()));
    d.birak();
}

void KomutTesti::etkisizler_data()
{
    QTest::addColumn<QString>("ad");
    // Near misses of real commands: wrong case, stray blanks, missing or non-numeric arguments,
    // and indexes past the three open tabs (0 to 2). The twenty nines exceed even an unsigned
    // 64-bit number, so they must not wrap round to a valid index. The VMCAM: prefix belongs to
    // the console line and is no part of the text komut takes.
    const char* const satirlar[] = {
        "dil:TR", "Dil:en", "dil:en ", " dil:en", "dil:", "Guncelleme", "guncelleme ", "destek ", "Destek",
        "sekme:arti ", "Sekme:arti", "sekme:yeni ", "sekme:ornek!", "sekme:sec:", "sekme:sec:2a", "sekme:sec:-1",
        "sekme:sec: 1", "sekme:sec:5", "sekme:sec:99999999999999999999", "sekme:kapat:", "sekme:kapat:9",
        "sekme:kapat:x", "sekme:kapat:99999999999999999999", "sekme:Ac:x", "pencere:", "pencere:Kapat",
        "pencere:tasi ", "pencere", "VMCAM:sekme:arti", "", "acildi", "sekme:ac",
    };
    for (const char* ad : satirlar)
        QTest::newRow(*ad ? ad : "empty") << QString::fromUtf8(ad);
    QTest::newRow("arabic digit") << QString::fromUtf8("sekme:sec:\u0661");
}

void KomutTesti::etkisizler()
{
    QFETCH(QString, ad);
    QVERIFY(d.sekmeler(3));
    // The middle tab has a neighbour on both sides, so a wrong step either way would show.
    d.w->sekmeler->setCurrentIndex(1);
    // Opening the tabs may already have logged calls, so only growth from here on counts.
    const int cagri_sayisi = yardim::cagrilar(d.s(1)).size();
    const Qt::WindowStates durum = d.w->windowState();
    // A sekme:ac that is carried out clears this value, so finding it unchanged below shows that
    // no near miss of that command was taken.
    d.s(1)->son_secilen = QStringLiteral("/yok/Parca.json");

    d.w->komut(ad, d.s(1));

    QCOMPARE(d.w->sekmeler->count(), 3);
    QCOMPARE(d.w->sekmeler->currentIndex(), 1);
    QCOMPARE(d.w->windowState(), durum);
    QVERIFY(d.w->isVisible());
    QVERIFY(!QSettings().contains(QStringLiteral("arayuz/dil")));
    QVERIFY(!d.s(1)->pid);
    QVERIFY(d.w->_proje_yolu.isEmpty());
    QVERIFY(d.w->_aktar.isEmpty());
    QCOMPARE(d.s(1)->son_secilen, QStringLiteral("/yok/Parca.json"));
    QVERIFY(!d.w->_guncelleme_elle_kopru);
    // Scripts run in order, so anything the command sent would be in the log by now.
    QCOMPARE(yardim::cagrilar(d.s(1)).size(), cagri_sayisi);
}

void KomutTesti::dil()
{
    d.w->komut(QStringLiteral("dil:en"));
    QCOMPARE(QSettings().value(QStringLiteral("arayuz/dil")).toString(), QStringLiteral("en"));
    // yaz returns its second text under en, which shows that the switch reaches the running
    // program and not only the stored setting.
    QCOMPARE(arayuz::dil::yaz(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
    d.w->komut(QStringLiteral("dil:tr"), d.s(0));
    QCOMPARE(QSettings().value(QStringLiteral("arayuz/dil")).toString(), QStringLiteral("tr"));
}

void KomutTesti::sekmeSec_data()
{
    QTest::addColumn<QString>("ad");
    QTest::addColumn<int>("beklenen");
    QTest::newRow("first") << "sekme:sec:0" << 0;
    QTest::newRow("last") << "sekme:sec:2" << 2;
    // Read as a decimal number: 02 is tab 2.
    QTest::newRow("leading zero") << "sekme:sec:02" << 2;
    // The value decides and not the length, so a long run of zeros is still tab 0.
    QTest::newRow("many leading zeros") << "sekme:sec:0000000000000000000000" << 0;
    // Three tabs end at index 2, so 3 leaves the starting tab 1 current.
    QTest::newRow("out of range") << "sekme:sec:3" << 1;
    QTest::newRow("current") << "sekme:sec:1" << 1;
}

void KomutTesti::sekmeSec()
{
    QFETCH(QString, ad);
    QFETCH(int, beklenen);
    QVERIFY(d.sekmeler(3));
    d.w->sekmeler->setCurrentIndex(1);
    QList<int> sayilar;
    for (int i = 0; i < 3; ++i)
        sayilar.append(yardim::cagrilar(d.s(i)).size());

    d.w->komut(ad, d.s(1));

    QCOMPARE(d.w->sekmeler->currentIndex(), beklenen);
    if (beklenen == 1) {
        // No change, so no page hears about one.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(yardim::cagrilar(d.s(i)).size(), sayilar[i]);
    } else {
        // The call reaches the page some time after the tab has changed, hence the wait; filtering
        // by name keeps other calls out of the count.
        QTRY_COMPARE(yardim::cagrilar(d.s(beklenen), QStringLiteral("Etkin")).size(), 1);
    }
}

void KomutTesti::sekmeKapat()
{
    QVERIFY(d.sekmeler(2));
    // A QPointer turns null when its object is deleted, which is how the end of the closed page is
    // seen below.
    QPointer<Sayfa> ikinci = d.s(1);
    QPointer<Sayfa> ilk = d.s(0);
    QVERIFY(yardim::baslik_ver(ikinci, QString::fromUtf8("• B — RevivozOdi")));

    // An unsaved tab is asked about first; Cancel keeps it.
    d.yanit->ekle(Yanitlayici::dugme(QString::fromUtf8("Vazgeç")));
    // The sender is tab 0 while the command names tab 1: the number picks the tab to close, not
    // the page that sent it.
    d.w->komut(QStringLiteral("sekme:kapat:1"), ilk);
    QTRY_VERIFY(d.yanit->bos());
    QCOMPARE(d.yanit->gorulen.size(), 1);
    QCOMPARE(d.yanit->gorulen[0].tur, QStringLiteral("soru"));
    QCOMPARE(d.w->sekmeler->count(), 2);

    // A clean one goes without a question.
    QVERIFY(yardim::baslik_ver(ikinci, QString::fromUtf8("B — RevivozOdi")));
    d.w->komut(QStringLiteral("sekme:kapat:1"), ilk);
    QCOMPARE(d.w->sekmeler->count(), 1);
    QCOMPARE(d.s(0), ilk.data());
    // The tab leaves the bar within the command, but the page object may outlive it for a moment.
    QTRY_VERIFY(!ikinci);
    // gorulen keeps the earlier question, so a size still at 1 means that the second close asked
    // nothing.
    QCOMPARE(d.yanit->gorulen.size(), 1);
}

void KomutTesti::yeniSekmeler_data()
{
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QString>("sorgu");
    QTest::newRow("arti") << "sekme:arti" << "sekme=1";
    QTest::newRow("yeni") << "sekme:yeni" << "sekme=1&eylem=yeni";
    QTest::newRow("ornek") << "sekme:ornek" << "sekme=1&eylem=ornek";
}

void KomutTesti::yeniSekmeler()
{
    QFETCH(QString, ad);
    QFETCH(QString, sorgu);
    d.w->komut(ad, d.s(0));
    QCOMPARE(d.w->sekmeler->count(), 2);
    QCOMPARE(d.w->sekmeler->currentIndex(), 1);
    // The address is not there as soon as the tab is, so its query can be read only after this
    // wait.
    QTRY_VERIFY(!d.g(1)->url().isEmpty());
    QCOMPARE(d.g(1)->url().query(), sorgu);
    // No file stands behind such a tab, so a later acildi from it has no path to record.
    QVERIFY(!d.s(1)->son_acilan);
}

void KomutTesti::pencereKomutlari()
{
    // The command toggles, so the expected state depends on how the window started.
    const bool buyuk = d.w->isMaximized();
    d.w->komut(QStringLiteral("pencere:buyut"), d.s(0));
    QTRY_COMPARE(d.w->isMaximized(), !buyuk);
    d.w->komut(QStringLiteral("pencere:kucult"), d.s(0));
    QTRY_VERIFY(d.w->isMinimized());
    // Closing comes last because it hides the window that the other commands need.
    d.w->komut(QStringLiteral("pencere:kapat"), d.s(0));
    QTRY_VERIFY(!d.w->isVisible());
}

void KomutTesti::acildi_data()
{
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QString>("son_acilan");  // empty: none
    QTest::addColumn<QString>("pid");
    QTest::addColumn<bool>("kaydedilir");

    QTest::newRow("id") << "acildi:7f3a" << "/is/Parca.json" << "7f3a" << true;
    QTest::newRow("capitals kept") << "acildi:AbC" << "/is/Parca.json" << "AbC" << true;
    // An empty id is still an id: pid then holds an empty text, which differs from being unset,
    // and the path is recorded under the empty key.
    QTest::newRow("empty id") << "acildi:" << "/is/Parca.json" << "" << true;
    // Everything after the first colon is kept as it came, with no further split and no percent
    // decoding.
    QTest::newRow("odd id kept") << "acildi:a b:%20" << "/is/Parca.json" << "a b:%20" << true;
    // The id is taken even with no path waiting, but nothing is recorded.
    QTest::newRow("nothing pending") << "acildi:q" << "" << "q" << false;
}

void KomutTesti::acildi()
{
    QFETCH(QString, ad);
    QFETCH(QString, son_acilan);
    QFETCH(QString, pid);
    QFETCH(bool, kaydedilir);
    QVERIFY(d.sekmeler(2));
    // The sending page counts, not the current one.
    d.w->sekmeler->setCurrentIndex(1);
    if (!son_acilan.isEmpty())
        d.s(0)->son_acilan = son_acilan;

    d.w->komut(ad, d.s(0));

    QCOMPARE(d.s(0)->pid, std::optional(pid));
    QVERIFY(!d.s(0)->son_acilan);
    QVERIFY(!d.s(1)->pid);
    if (kaydedilir) {
        QCOMPARE(d.w->_proje_yolu.size(), 1);
        // The fallback text makes a missing key fail the comparison instead of passing for an
        // empty path.
        QCOMPARE(d.w->_proje_yolu.value(pid, QStringLiteral("<none>")), son_acilan);
    } else {
        QVERIFY(d.w->_proje_yolu.isEmpty());
    }
}

void KomutTesti::dosyaAktarimi_data()
{
    QTest::addColumn<QString>("dosya");     // created under the test folder; empty: nothing picked
    QTest::addColumn<bool>("klasor");       // the pick is a folder
    QTest::addColumn<QString>("gonderilen");  // what the page sends after "sekme:ac:"
    QTest::addColumn<QString>("ad");        // the decoded name; empty: falls back to the page
    QTest::addColumn<bool>("proje");        // the new tab opens a project

    QTest::newRow("encoded json") << QString::fromUtf8("Parça 1.json") << false << "Par%C3%A7a%201.json"
                                  << QString::fromUtf8("Parça 1.json") << true;
    // The ending decides whether the file is a project, in any case, while the name itself must
    // match the pick exactly, as the "case differs" row shows.
    QTest::newRow("json capitals") << "Kapak.JSON" << false << "Kapak.JSON" << "Kapak.JSON" << true;
    QTest::newRow("model") << "Model.STEP" << false << "Model.STEP" << "Model.STEP" << false;
    QTest::newRow("plus and percent stay") << "a+b%.stl" << false << "a+b%.stl" << "a+b%.stl" << false;
    // Decoded exactly once: a%2525b%2Bc.stl gives a%25b+c.stl, and a second pass would turn it
    // into a%b+c.stl.
    QTest::newRow("escape in the name stays") << "a%25b+c.stl" << false << "a%2525b%2Bc.stl" << "a%25b+c.stl"
                                              << false;
    QTest::newRow("invalid UTF-8 decoded") << QString::fromUtf8("a\uFFFDb.stl") << false << "a%FFb.stl"
                                           << QString::fromUtf8("a\uFFFDb.stl") << false;
    QTest::newRow("case differs") << "Parca.json" << false << "parca.json" << "" << false;
    QTest::newRow("name differs") << "Parca.json" << false << "Parca2.json" << "" << false;
    QTest::newRow("folder") << "Klasor.json" << true << "Klasor.json" << "" << false;
    QTest::newRow("deleted") << "Gitti.json" << false << "Gitti.json" << "" << false;
    QTest::newRow("nothing picked") << "" << false << "Parca.json" << "" << false;
}

void KomutTesti::dosyaAktarimi()
{
    QFETCH(QString, dosya);
    QFETCH(bool, klasor);
    QFETCH(QString, gonderilen);
    QFETCH(QString, ad);
    QFETCH(bool, proje);

    QTemporaryDir yer;
    QVERIFY(yer.isValid());
    const QString yol = dosya.isEmpty() ? QString() : yer.filePath(dosya);
    if (klasor) {
        QVERIFY(QDir(yer.path()).mkdir(dosya));
    } else if (!yol.isEmpty()) {
        QVERIFY(yardim::dosya_yaz(yol, R"({"ad": "Aktarilan", "id": "aktar1"})"));
        if (QTest::currentDataTag() == QByteArray("deleted"))
            QVERIFY(QFile::remove(yol));
    }
    Sayfa* gonderen = d.s(0);
    if (!yol.isEmpty())
        gonderen->son_secilen = yol;
    // An older path still waiting on the sender; the transfer must leave it alone, since only the
    // new tab's project is concerned.
    gonderen->son_acilan = QStringLiteral("/onceki/Proje.json");

    d.w->komut(QStringLiteral("sekme:ac:") + gonderilen, gonderen);

    // The pick is used up whether the transfer succeeds or is refused.
    QVERIFY(!gonderen->son_secilen);
    QCOMPARE(gonderen->son_acilan, QStringLiteral("/onceki/Proje.json"));
    // Refused: no tab opens and no file is held, and the sending page gets a single AcBurada call
    // instead.
    if (ad.isEmpty()) {
        QCOMPARE(d.w->sekmeler->count(), 1);
        QVERIFY(d.w->_aktar.isEmpty());
        QTRY_COMPARE(yardim::cagrilar(gonderen, QStringLiteral("AcBurada")).size(), 1);
        return;
    }

    QCOMPARE(d.w->sekmeler->count(), 2);
    QCOMPARE(d.w->sekmeler->currentIndex(), 1);
    // Only a project leaves a path waiting for its id; a model has none to report.
    QCOMPARE(d.s(1)->son_acilan, proje ? std::optional(yol) : std::nullopt);
    QCOMPARE(yardim::cagrilar(gonderen, QStringLiteral("AcBurada")).size(), 0);
    // Held under a fresh key until the new page asks for it.
    QCOMPARE(d.w->_aktar.size(), 1);
    const QString anahtar = d.w->_aktar.constBegin().key();
    QCOMPARE(d.w->_aktar.value(anahtar), yol);

    QTRY_VERIFY(!d.g(1)->url().isEmpty());
    const QUrlQuery sorgu(d.g(1)->url());
    const auto ogeler = sorgu.queryItems(QUrl::FullyDecoded);
    QCOMPARE(ogeler.size(), 4);
    QCOMPARE(ogeler[0], (std::pair<QString, QString>(QStringLiteral("sekme"), QStringLiteral("1"))));
    QCOMPARE(ogeler[1], (std::pair<QString, QString>(QStringLiteral("eylem"), QStringLiteral("ac"))));
    QCOMPARE(ogeler[2].first, QStringLiteral("t"));
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{24}$")).match(ogeler[2].second).hasMatch(),
             qPrintable(ogeler[2].second));
    QCOMPARE(ogeler[2].second, anahtar);
    QCOMPARE(ogeler[3].first, QStringLiteral("ad"));
    QCOMPARE(ogeler[3].second, ad);

    // The new page takes the file through the scheme, once; a project reports its id,
    // which records the file as that project's path.
    QTRY_VERIFY(d.w->_aktar.isEmpty());
    // The page's own request has removed the entry, so asking again with the same key yields
    // nothing.
    QCOMPARE(d.w->aktarilan(anahtar), std::nullopt);
    QCOMPARE(d.w->aktarilan(QStringLiteral("000000000000000000000000")), std::nullopt);
    if (proje) {
        QTRY_COMPARE(d.w->_proje_yolu.value(QStringLiteral("aktar1")), yol);
        QCOMPARE(d.s(1)->pid, std::optional(QStringLiteral("aktar1")));
        QVERIFY(!d.s(1)->son_acilan);
    } else {
        QTRY_COMPARE(yardim::js(d.s(1), QStringLiteral("(__vmcamTest.proje().model || {}).ad")).toString(), ad);
        QVERIFY(d.w->_proje_yolu.isEmpty());
    }
}

void KomutTesti::birSecimeIkiAktarim()
{
    const QString yol = kok.filePath(QStringLiteral("Iki.stl"));
    QVERIFY(yardim::dosya_yaz(yol, {}));
    Sayfa* gonderen = d.s(0);
    gonderen->son_secilen = yol;

    d.w->komut(QStringLiteral("sekme:ac:Iki.stl"), gonderen);
    d.w->komut(QStringLiteral("sekme:ac:Iki.stl"), gonderen);

    // The first command opens the tab and clears the pick; the second finds no pick and goes back
    // to the sender as AcBurada.
    QCOMPARE(d.w->sekmeler->count(), 2);
    QCOMPARE(d.w->_aktar.size(), 1);
    QTRY_COMPARE(yardim::cagrilar(gonderen, QStringLiteral("AcBurada")).size(), 1);
}

// The whole road: the page writes the command to its console and the host carries it out.
void KomutTesti::konsoldanKomut()
{
    const QString yol = kok.filePath(QString::fromUtf8("Konsol ş.json"));
    QVERIFY(yardim::dosya_yaz(yol, "{}"));
    d.s(0)->son_secilen = yol;

    // Encoded by the page as a real one would do it; this command goes out through console.info
    // and the later one through console.warn, and both are carried out.
    yardim::js(d.s(0), QStringLiteral("console.info('VMCAM:sekme:ac:' + encodeURIComponent('Konsol ş.json'))"));
    QTRY_COMPARE(d.w->sekmeler->count(), 2);
    QTRY_VERIFY(!d.g(1)->url().isEmpty());
    QCOMPARE(QUrlQuery(d.g(1)->url()).queryItemValue(QStringLiteral("ad"), QUrl::FullyDecoded),
             QString::fromUtf8("Konsol ş.json"));
    QCOMPARE(d.s(1)->son_acilan, std::optional(yol));

    QVERIFY(yardim::hazirla(d.s(1)));
    yardim::js(d.s(1), QStringLiteral("console.warn('VMCAM:acildi:k1')"));
    QTRY_COMPARE(d.w->_proje_yolu.value(QStringLiteral("k1")), yol);
    QCOMPARE(d.s(1)->pid, std::optional(QStringLiteral("k1")));
}

// Toasts reach the named page, else the current tab's page, with the text unchanged;
// a command without a page acts on the current tab's page.
void KomutTesti::bildirVeSayfasizKomut()
{
    QVERIFY(d.sekmeler(2));
    QCOMPARE(d.w->sekmeler->currentIndex(), 1);
    // Backslashes, quotes, a line break, a tab, a character beyond U+FFFF and a closing script tag
    // would each break or change a text pasted unescaped into a script.
    const QString metin = QString::fromUtf8("Kaydedildi: C:\\İş\\\"a\"\n\tş 😀 </script>");
    d.w->_bildir(nullptr, metin);
    d.w->_bildir(d.s(0), QStringLiteral("ilk"));
    QTRY_COMPARE(yardim::toastlar(d.s(1)), QStringList{metin});
    QTRY_COMPARE(yardim::toastlar(d.s(0)), QStringList{QStringLiteral("ilk")});

    d.s(1)->son_acilan = QStringLiteral("/is/Y.json");
    // With no page named, the id goes to tab 1, the current one, and takes that page's waiting
    // path with it.
    d.w->komut(QStringLiteral("acildi:simdiki"));
    QCOMPARE(d.s(1)->pid, std::optional(QStringLiteral("simdiki")));
    QVERIFY(!d.s(0)->pid);
    QCOMPARE(d.w->_proje_yolu.value(QStringLiteral("simdiki")), QStringLiteral("/is/Y.json"));
}

void KomutTesti::destek()
{
    // Queued before the command, because a modal dialog holds komut until it is answered.
    d.yanit->ekle(Yanitlayici::reddet());
    d.w->komut(QStringLiteral("destek"), d.s(0));
    // The dialog is modal, so it came and went inside the command.
    QCOMPARE(d.yanit->gorulen.size(), 1);
    QCOMPARE(d.yanit->gorulen[0].ust, d.w.get());
}

void KomutTesti::guncelleme()
{
    d.yanit->ekle(Yanitlayici::reddet());
    d.w->komut(QStringLiteral("guncelleme"), d.s(0));
    // Set within the command itself, before the check has had time to end.
    QVERIFY(d.w->_guncelleme_elle_kopru);
    // Nothing listens at the check's address, so the check ends in the could-not-check box.
    QTRY_VERIFY_WITH_TIMEOUT(d.yanit->bos(), 20000);
    QCOMPARE(d.yanit->gorulen.size(), 1);
    QCOMPARE(d.yanit->gorulen[0].ust, d.w.get());
    QCOMPARE(d.yanit->gorulen[0].tur, QStringLiteral("bilgi"));
}

// The moc file is included below because a class with Q_OBJECT defined in a .cpp file needs its
// generated code in the same translation unit.
QTEST_MAIN(KomutTesti)
#include "komut_test.moc"
