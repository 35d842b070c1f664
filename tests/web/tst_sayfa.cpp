// The stand-in page in the real web engine, served from web/ by the program's own scheme
// handler: the commands it writes, the host calls it answers, its downloads and the jobs
// its address asks for. The test's page records the commands instead of carrying them out.
#include "pencere_yardim.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineView>

#include <memory>

namespace {

// Titles are compared as a whole: an optional KIRLI, the project name, then this ending. An edited
// "Parça 7" must read "• Parça 7 — RevivozOdi", and the same without the first two characters once
// it is saved.
const QString BASLIK_EKI = QStringLiteral(" \u2014 RevivozOdi");
const QString KIRLI = QStringLiteral("\u2022 ");

// A page that turns its two outlets to the host into data. Console messages with the command
// prefix end up in a list, and the file chooser gets a prepared answer, so no dialog opens to
// block the test.
class KayitSayfasi : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

    // Commands without their prefix, in order of arrival. Both ac() and gelenler() empty the list,
    // so a comparison covers what was written since the last of these calls.
    QStringList komutlar;
    QStringList secilecek;   // the open dialog's answer
    // Counts how often the page asked for a file. The page object is new for every data row, so
    // the count starts at 0 and dosya_secimi can wait for exactly 1.
    int secim = 0;

protected:
    // The base class is not called, so messages without the prefix are dropped here, and warnings
    // or script errors on the console do not fail a test.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& mesaj, int, const QString&) override
    {
        // The prefix is six characters long, hence mid(6): "VMCAM:sekme:arti" is stored as
        // "sekme:arti".
        if (mesaj.startsWith(QStringLiteral("VMCAM:")))
            komutlar << mesaj.mid(6);
    }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override
    {
        // Counted before the answer is returned, so a test can tell that the chooser was reached
        // even when the answer is empty.
        ++secim;
        return secilecek;
    }
};

// Serves web/ through the program's handler; hand-over keys answer from a table, once
// each, as the window's hand-over map does.
class AktaranIsleyici : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Content by hand-over key. A test fills it before loading the page, and an empty table
    // afterwards proves that the content was fetched.
    QHash<QString, QByteArray> aktarilacak;
    pencere::Isleyici web;

    // Splits requests by path: whatever lies under the hand-over prefix is answered from the
    // table, and the rest goes to the program's handler unchanged, so the page's own files load as
    // they do in the program.
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QString yol = job->requestUrl().path();
        static const QString AKTAR = QStringLiteral("/__aktar/");
        if (!yol.startsWith(AKTAR)) {
            web.requestStarted(job);
            return;
        }
        // What follows the prefix is the key: "/__aktar/0123" gives "0123". The query is not part
        // of path(), so it cannot end up in the key.
        const QString anahtar = yol.mid(AKTAR.size());
        // A key that was never entered and one that has already been used look the same here. The
        // page gets a failed request for both, which is what the "key already used" row of aktarma
        // builds on.
        if (!aktarilacak.contains(anahtar)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The engine reads from the device after this method has returned, so the buffer cannot
        // live on the stack. As a child of the job it lasts as long as the request and is deleted
        // with it.
        auto* tampon = new QBuffer(job);
        // take() removes the entry while handing out its bytes, which makes a key good for one
        // request: a second one with the same key runs into the failure above.
        tampon->setData(aktarilacak.take(anahtar));
        tampon->open(QIODevice::ReadOnly);
        job->reply("application/octet-stream", tampon);
    }
};

// One finished download: the name the page suggested, not the one it was stored under, and the
// bytes. Both stay empty when the download did not arrive or did not complete, so a comparison of
// the name also catches that.
struct Indirme {
    QString ad;
    QByteArray icerik;
};

} // namespace

// Qt Test calls init() and cleanup() around every data row, so each row has its own handler,
// profile, view and page. A test loads the page with ac(), drives it by script through js(), and
// then compares what came out: commands from gelenler(), files from indirme(), and the page's
// state from proje() and baslik(). What the page stores lives in the profile, so it survives a
// second ac() within a row but not the step to the next row.
class SayfaTesti : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    // The profile uses this handler without owning it, so the handler has to outlive the profile.
    // That is why cleanup() resets it last.
    std::unique_ptr<AktaranIsleyici> isleyici;
    QWebEngineProfile* profil = nullptr;
    QWebEngineView* gorunum = nullptr;
    KayitSayfasi* sayfa = nullptr;
    // Requests in the order the page started them. They are not owned here, and the guarded
    // pointers turn null when a request is deleted, which indirme() checks before it uses one.
    QList<QPointer<QWebEngineDownloadRequest>> indirmeler;
    // Goes on counting across all rows and is not reset in init(): the temporary folder is shared
    // by the whole run, and repeated numbers would let a test read an older download.
    int indirme_no = 0;

    QVariant js(const QString& betik) { return yardim::js(sayfa, betik); }

    // Evaluates an expression and brings the result over as JSON text, which keeps nested objects
    // and arrays comparable as Qt JSON values.
    QJsonValue js_json(const QString& ifade)
    {
        // The expression is wrapped in an array because a JSON document in Qt has an array or an
        // object at the top. A result of 5 travels as "[5]" and is taken out again with at(0).
        const QString metin = js(QStringLiteral("JSON.stringify([%1])").arg(ifade)).toString();
        // If the script yields no text, the array is empty and at(0) gives an undefined value,
        // which toObject() and toArray() turn into empty ones.
        return QJsonDocument::fromJson(metin.toUtf8()).array().at(0);
    }

    QJsonObject proje() { return js_json(QStringLiteral("__vmcamTest.proje()")).toObject(); }

    // Loads the page in the test's tab; `sorgu` is the address's query without "?".
    bool ac(const QUrlQuery& sorgu = {})
    {
        QUrl adres(QString::fromLatin1(pencere::ADRES));
        if (!sorgu.isEmpty())
            adres.setQuery(sorgu);
        // Set up before load(), so the signal cannot slip by before anyone listens.
        QSignalSpy bitti(sayfa, &QWebEnginePage::loadFinished);
        // Cleared before the load and not after it: commands that the page writes while it starts,
        // such as the "acildi:" of a handed-over project, must still be there for the next
        // gelenler().
        sayfa->komutlar.clear();
        sayfa->load(adres);
        // The signal's argument tells whether the load succeeded. It is read only after wait() has
        // returned true, since first() on an empty spy is not allowed.
        return bitti.wait(20000) && bitti.first().first().toBool();
    }

    // Every command the page has written so far, once the marker written after them has
    // come through (messages arrive in order).
    QStringList gelenler()
    {
        // The marker takes the same way as a real command, prefix included. It also makes an empty
        // result meaningful: once the marker is in, nothing written earlier can still be under
        // way.
        js(QStringLiteral("console.info('VMCAM:--son--')"));
        if (!yardim::bekle([&] { return sayfa->komutlar.contains(QStringLiteral("--son--")); }, 20000))
            qWarning("the page's commands did not come through");
        // The copy loses the marker and the page's list is emptied, so two calls in a row never
        // return the same command twice.
        QStringList k = sayfa->komutlar;
        k.removeAll(QStringLiteral("--son--"));
        sayfa->komutlar.clear();
        return k;
    }

    // The next download, written to the test's folder and read back.
    Indirme indirme()
    {
        // Takes downloads in the order they were requested. A test that starts two must call this
        // twice and will get the first one first, as indirme_adi does with the project and the NC
        // file.
        if (!yardim::bekle([&] { return !indirmeler.isEmpty(); }, 20000))
            return {};
        QPointer<QWebEngineDownloadRequest> d = indirmeler.takeFirst();
        // The wait also ends when the request is deleted, hence the second look at the pointer. A
        // finished request may have been cancelled or broken off, so the state is checked too
        // before the file is read.
        if (!yardim::bekle([&] { return !d || d->isFinished(); }, 20000) || !d
            || d->state() != QWebEngineDownloadRequest::DownloadCompleted)
            return {};
        // The path uses the numbered name that init() gave the download. The suggested name stays
        // separate, so names that a file system would refuse can still be checked.
        QFile f(QDir(d->downloadDirectory()).filePath(d->downloadFileName()));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return {d->suggestedFileName(), f.readAll()};
    }

    // A real click in the middle of an element, as the user makes it.
    void tikla(const QString& secici)
    {
        // The centre of the element's box in page coordinates: a box at x 100 that is 40 wide
        // gives 120. The point is used as a widget position as it is, so the element must lie in
        // the visible part of the page, not scrolled out of view.
        const QJsonArray r = js_json(QStringLiteral("(function(){var r=document.querySelector(%1)"
                                                    ".getBoundingClientRect();return [r.x+r.width/2,r.y+r.height/2];})()")
                                         .arg(yardim::js_dize(secici)))
                                 .toArray();
        // The web view does not handle mouse events itself. The widget that shows the page and
        // takes its input is the view's focus proxy, so the click has to go there.
        QWidget* hedef = gorunum->focusProxy();
        QVERIFY(hedef);
        QTest::mouseClick(hedef, Qt::LeftButton, {}, QPoint(int(r.at(0).toDouble()), int(r.at(1).toDouble())));
    }

    QString baslik() { return js(QStringLiteral("document.title")).toString(); }

private slots:
    void initTestCase()
    {
        // One folder serves the whole run, for the downloads and for the files that dosya_secimi
        // offers. It is removed when the test object goes.
        QVERIFY(gecici.isValid());
        yardim::kaynak_klasoru_ayarla();
    }

    // Builds the chain from the bottom up: handler, profile, view, page. The handler has to be
    // installed and the download signal connected before a test loads anything.
    void init()
    {
        isleyici = std::make_unique<AktaranIsleyici>();
        profil = new QWebEngineProfile(this);   // off the record: storage starts empty
        profil->installUrlSchemeHandler(pencere::SEMA, isleyici.get());
        const QString klasor = gecici.path();
        // Folder and file name have to be set before accept(), because they can no longer be
        // changed once the download runs. A request that nobody accepts is not carried out, so
        // without this slot indirme() would wait in vain.
        connect(profil, &QWebEngineProfile::downloadRequested, this, [this, klasor](QWebEngineDownloadRequest* d) {
            d->setDownloadDirectory(klasor);
            d->setDownloadFileName(QStringLiteral("indirme%1").arg(++indirme_no));
            d->accept();
            indirmeler << d;
        });
        gorunum = new QWebEngineView();
        // Created with the profile, so it shares its storage and scheme handler, and with the view
        // as parent, so deleting the view deletes the page.
        sayfa = new KayitSayfasi(profil, gorunum);
        gorunum->setPage(sayfa);
        gorunum->resize(1400, 900);
        gorunum->show();
        // tikla() sends mouse events to this window, so it has to be on the screen before the test
        // goes on.
        QVERIFY(QTest::qWaitForWindowExposed(gorunum));
    }

    // The reverse of init(). A profile must not be deleted while a page still uses it, and the
    // handler must not go while the profile can still send it requests.
    void cleanup()
    {
        delete gorunum;   // takes its page with it, before the profile
        gorunum = nullptr;
        sayfa = nullptr;
        delete profil;
        profil = nullptr;
        indirmeler.clear();
        isleyici.reset();
    }

    // Guards the names that the host and the other tests call by text. A renamed function or
    // element would otherwise show up as a failure far from its cause.
    void host_cagrilarinin_hepsi_tanimli()
    {
        QVERIFY(ac());
        // The script collects whatever is absent and joins it into one string, so a single failure
        // lists all the gaps. An empty string means that everything was found.
        const QString eksik = js(QStringLiteral(R"((function(){
            var e = [];
            ['Sekmeler','Etkin','Kaydet','AcBurada','Toast','Kaydedildi','Pencere'].forEach(function(a){
              if (typeof window['__vmcam' + a] !== 'function') e.push('__vmcam' + a); });
            ['duzenle','ad','proje','kaydet','nc','paket','yeni','ornek','boyut','kirli'].forEach(function(a){
              if (typeof __vmcamTest[a] !== 'function') e.push('__vmcamTest.' + a); });
            ['kaydet','farkli','nc','paket','yeni','ac','ornek','dil','guncelleme','destek','sekmeler',
             'baslik','toastlar','kucult','buyut','kapat','arti'].forEach(function(a){
              if (!document.getElementById(a)) e.push('#' + a); });
            if (document.getElementById('ac').type !== 'file') e.push('#ac is no file input');
            if (!Array.isArray(__vmcamGunluk) || __vmcamGunluk.length) e.push('__vmcamGunluk');
            return e.join(' ');
        })())"))
                                  .toString();
        QCOMPARE(eksik, QString());
        QCOMPARE(baslik(), QStringLiteral("Yeni proje") + BASLIK_EKI);
        // The files under lib/ came through the scheme too.
        QCOMPARE(js(QStringLiteral("getComputedStyle(document.getElementById('cubuk')).display")).toString(),
                 QStringLiteral("flex"));
        // The id goes into download names and into the "acildi:" command, so its form is fixed
        // here: exactly eight lower-case hexadecimal digits.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}$")).match(proje().value("id").toString()).hasMatch());
        // A plain load must not send the host anything. The later comparisons of whole command
        // lists rely on that.
        QCOMPARE(gelenler(), QStringList());
    }

    void kaydet_data()
    {
        QTest::addColumn<QString>("tetik");
        // The digit expected after the id in the download name: 0 for a save and 1 for Save As.
        QTest::addColumn<QString>("hane");
        QTest::newRow("Save button") << "document.getElementById('kaydet').click()" << "0";
        QTest::newRow("Save As button") << "document.getElementById('farkli').click()" << "1";
        QTest::newRow("host asks before closing") << "__vmcamKaydet(false)" << "0";
        QTest::newRow("test hook, Save As") << "__vmcamTest.kaydet(true)" << "1";
    }

    // Follows one save from the edit to the host's answer. The rows differ in what triggers it;
    // the file and the titles must come out the same, apart from the digit in the name.
    void kaydet()
    {
        QFETCH(QString, tetik);
        QFETCH(QString, hane);
        QVERIFY(ac());
        js(QStringLiteral("__vmcamTest.ad('Parça 7'); __vmcamTest.duzenle('kenar pahı 0,5')"));
        QCOMPARE(baslik(), KIRLI + QStringLiteral("Parça 7") + BASLIK_EKI);
        const QString id = proje().value("id").toString();

        js(tetik);
        const Indirme d = indirme();
        // The page passes the project's identity and the kind of save to the host inside the
        // suggested name. With id 0a1b2c3d, a Save As gives "Parça 7~PK0a1b2c3d_1.json".
        QCOMPARE(d.ad, QStringLiteral("Parça 7~PK%1_%2.json").arg(id, hane));
        const QJsonObject kayitli = QJsonDocument::fromJson(d.icerik).object();
        QCOMPARE(kayitli.value("id").toString(), id);
        QCOMPARE(kayitli.value("ad").toString(), QStringLiteral("Parça 7"));
        QVERIFY(kayitli.value("notlar").toString().endsWith(QStringLiteral("kenar pahı 0,5")));
        QCOMPARE(baslik(), KIRLI + QStringLiteral("Parça 7") + BASLIK_EKI);   // not saved until the host says so

        // The host's confirmation, not the download, is what removes the unsaved mark.
        js(QStringLiteral("__vmcamKaydedildi()"));
        QCOMPARE(baslik(), QStringLiteral("Parça 7") + BASLIK_EKI);
        QCOMPARE(js(QStringLiteral("__vmcamTest.kirli()")).toBool(), false);
    }

    // A confirmation covers the state that was written, not the one on the screen. If it cleared
    // the mark regardless, the 'b' typed during the save could be lost without a warning.
    void kayit_surerken_duzenleme_kirli_kalir()
    {
        QVERIFY(ac());
        // All three calls run in one script, so the second edit surely comes after the save has
        // begun and before the confirmation.
        js(QStringLiteral("__vmcamTest.duzenle('a'); __vmcamTest.kaydet(false); __vmcamTest.duzenle('b')"));
        // Takes the first download out of the queue as well. Without this the next indirme() would
        // return the old file, which has no "b".
        QVERIFY(!indirme().ad.isEmpty());
        js(QStringLiteral("__vmcamKaydedildi()"));
        QCOMPARE(baslik(), KIRLI + QStringLiteral("Yeni proje") + BASLIK_EKI);

        js(QStringLiteral("__vmcamTest.kaydet(false)"));
        QVERIFY(indirme().icerik.contains("ab"));
        js(QStringLiteral("__vmcamKaydedildi()"));
        QCOMPARE(baslik(), QStringLiteral("Yeni proje") + BASLIK_EKI);
    }

    // Three forms of one name: as typed, as used for the file, and as seen in the title.
    void indirme_adi_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("dosya");
        QTest::addColumn<QString>("gorunen");   // the name in the title
        QTest::newRow("plain") << "Flanş 2" << "Flanş 2" << "Flanş 2";
        QTest::newRow("characters no file system takes")
            << "a/b\\c:d*e?f\"g<h>i|j" << "a_b_c_d_e_f_g_h_i_j" << "a/b\\c:d*e?f\"g<h>i|j";
        // With nothing usable left, the file and the title each fall back to a word of their own.
        QTest::newRow("blanks only") << "   " << "proje" << "Adsız";
        QTest::newRow("empty") << "" << "proje" << "Adsız";
        // The file name is only trimmed and keeps both inner blanks. The title shows one, because
        // document.title strips and collapses white space when it is read.
        QTest::newRow("blanks around and inside") << "  Ara  parça " << "Ara  parça" << "Ara parça";
        QTest::newRow("trailing points") << "Mil.." << "Mil" << "Mil..";
        // Windows reserves CON as a device name, whatever the extension, so the file name gets an
        // underscore.
        QTest::newRow("reserved device name") << "CON" << "CON_" << "CON";
        // The typed text is kept, so the full download name contains "~PK" twice. The page's own
        // marker is the last one.
        QTest::newRow("looks like a marker") << "x~PKab_0" << "x~PKab_0" << "x~PKab_0";
    }

    void indirme_adi()
    {
        QFETCH(QString, ad);
        QFETCH(QString, dosya);
        QFETCH(QString, gorunen);
        QVERIFY(ac());
        js(QStringLiteral("__vmcamTest.ad(%1)").arg(yardim::js_dize(ad)));
        const QString id = proje().value("id").toString();
        // Two downloads from one script. The two indirme() calls below depend on this order: the
        // project first, then the NC file, which carries no marker.
        js(QStringLiteral("__vmcamTest.kaydet(false); __vmcamTest.nc()"));
        QCOMPARE(indirme().ad, QStringLiteral("%1~PK%2_0.json").arg(dosya, id));
        QCOMPARE(indirme().ad, dosya + QStringLiteral(".nc"));
        QCOMPARE(proje().value("ad").toString(), ad);   // the project keeps the name as typed
        // Whatever the name, the unsaved mark stays "• " followed by a name.
        QCOMPARE(baslik(), KIRLI + gorunen + BASLIK_EKI);
    }

    // Checks both exports of the sample against the project itself, and the package against the NC
    // file, so the three cannot drift apart.
    void disa_aktarma()
    {
        QVERIFY(ac(QUrlQuery(QStringLiteral("sekme=1&eylem=ornek"))));
        const QJsonObject p = proje();
        QCOMPARE(p.value("ad").toString(), QStringLiteral("Örnek flanş"));

        js(QStringLiteral("document.getElementById('nc').click()"));
        const Indirme nc = indirme();
        QCOMPARE(nc.ad, QStringLiteral("Örnek flanş.nc"));
        // value() gives an empty string for an index that does not exist, so a program that is too
        // short fails the comparisons instead of ending the test run.
        const QStringList satirlar = QString::fromUtf8(nc.icerik).split(u'\n');
        QCOMPARE(satirlar.value(0), QStringLiteral("%"));
        // The project name goes into the program's comment with its Turkish letters replaced:
        // "Örnek flanş" becomes "Ornek flans". The loop further down holds every line to printable
        // ASCII.
        QCOMPARE(satirlar.value(1), QStringLiteral("O1000 (Ornek flans)"));
        // One tool change per operation, and the program ends.
        QCOMPARE(satirlar.filter(QRegularExpression(QStringLiteral("^T\\d+ M06$"))).size(),
                 p.value("islemler").toArray().size());
        QVERIFY(satirlar.contains(QStringLiteral("M30")));
        for (const QString& s : satirlar)
            QVERIFY2(QRegularExpression(QStringLiteral("^[ -~]*$")).match(s).hasMatch(), qPrintable(s));

        js(QStringLiteral("document.getElementById('paket').click()"));
        const Indirme paket = indirme();
        QCOMPARE(paket.ad, QStringLiteral("Örnek flanş.paket.json"));
        const QJsonObject icerik = QJsonDocument::fromJson(paket.icerik).object();
        QCOMPARE(icerik.value("proje").toObject().value("id"), p.value("id"));
        // Compared as UTF-8 bytes with the separate export, so the program inside the package must
        // match it exactly, line ends included.
        QCOMPARE(icerik.value("nc").toObject().value("icerik").toString().toUtf8(), nc.icerik);

        // Exports are no saves: the sample stays as clean as it was loaded.
        QCOMPARE(baslik(), QStringLiteral("Örnek flanş") + BASLIK_EKI);
        QCOMPARE(gelenler(), QStringList());
    }

    void komutlar_data()
    {
        QTest::addColumn<QString>("betik");
        QTest::addColumn<QStringList>("beklenen");
        // A template for a mouse press: %1 is the selector and %2 the button, 0 for left and 2 for
        // right. The event bubbles, so a press on the title text also reaches the drag area around
        // it.
        const QString bas = QStringLiteral("document.querySelector(%1).dispatchEvent(new MouseEvent('mousedown',"
                                           "{bubbles:true,cancelable:true,button:%2}))");
        const QString tik = QStringLiteral("document.querySelector(%1).click()");
        QTest::newRow("drag area") << bas.arg("'#baslik'").arg(0) << QStringList{"pencere:tasi"};
        QTest::newRow("drag area, title text") << bas.arg("'#baslik-metin'").arg(0) << QStringList{"pencere:tasi"};
        QTest::newRow("drag area, right button") << bas.arg("'#baslik'").arg(2) << QStringList{};
        // The same letters serve as the edge's data-k attribute and as the end of the command, so
        // "tl" must give "pencere:boyut:tl".
        for (const char* k : {"l", "r", "t", "b", "tl", "tr", "bl", "br"})
            QTest::addRow("edge %s", k) << bas.arg(QStringLiteral("'.kenar[data-k=%1]'").arg(QLatin1String(k))).arg(0)
                                        << QStringList{QStringLiteral("pencere:boyut:") + QLatin1String(k)};
        QTest::newRow("minimise") << tik.arg("'#kucult'") << QStringList{"pencere:kucult"};
        QTest::newRow("maximise") << tik.arg("'#buyut'") << QStringList{"pencere:buyut"};
        QTest::newRow("close") << tik.arg("'#kapat'") << QStringList{"pencere:kapat"};
        QTest::newRow("window button is no drag area") << bas.arg("'#kapat'").arg(0) << QStringList{};
        // nth-child counts from 1 and the commands from 0, so the third tab is number 2.
        QTest::newRow("select tab") << tik.arg("'.sekme:nth-child(3) .ad'") << QStringList{"sekme:sec:2"};
        // The list must hold this one command: closing a tab must not select it as well.
        QTest::newRow("close tab") << tik.arg("'.sekme:nth-child(1) .sekme-kapat'") << QStringList{"sekme:kapat:0"};
        QTest::newRow("tab plus") << tik.arg("'#arti'") << QStringList{"sekme:arti"};
        QTest::newRow("update check") << tik.arg("'#guncelleme'") << QStringList{"guncelleme"};
        QTest::newRow("support") << tik.arg("'#destek'") << QStringList{"destek"};
        // The page starts in Turkish, so the first click asks for "en" and the second goes back to
        // "tr".
        QTest::newRow("language twice") << tik.arg("'#dil'") + u';' + tik.arg("'#dil'")
                                        << QStringList{"dil:en", "dil:tr"};
    }

    // The whole list is compared, so an extra command fails a row just like a wrong one, and the
    // rows with an empty list prove that the page stayed silent.
    void komutlar()
    {
        QFETCH(QString, betik);
        QFETCH(QStringList, beklenen);
        QVERIFY(ac());
        js(QStringLiteral("__vmcamSekmeler([{\"ad\": \"A\", \"ipucu\": \"a\"}, {\"ad\": \"B\", \"ipucu\": \"b\"}, "
                          "{\"ad\": \"C\", \"ipucu\": \"c\"}],1)"));
        js(betik);
        QCOMPARE(gelenler(), beklenen);
    }

    // Switches the language, loads the page again in the same profile, and switches back.
    void dil_etiketleri()
    {
        QVERIFY(ac());
        js(QStringLiteral("document.getElementById('dil').click()"));
        QCOMPARE(js(QStringLiteral("document.getElementById('kaydet').textContent")).toString(), QStringLiteral("Save"));
        QCOMPARE(js(QStringLiteral("document.documentElement.lang")).toString(), QStringLiteral("en"));
        // The choice outlives the page: a new tab starts in English.
        QVERIFY(ac(QUrlQuery(QStringLiteral("sekme=1&eylem=yeni"))));
        QCOMPARE(js(QStringLiteral("document.getElementById('farkli').textContent")).toString(),
                 QStringLiteral("Save as"));
        QCOMPARE(baslik(), QStringLiteral("New project") + BASLIK_EKI);
        js(QStringLiteral("document.getElementById('dil').click()"));
        QCOMPARE(js(QStringLiteral("document.getElementById('farkli').textContent")).toString(),
                 QStringLiteral("Farklı kaydet"));
        // The "dil:en" of the first click is not in the list, because the second ac() cleared it.
        QCOMPARE(gelenler(), (QStringList{"dil:tr"}));
    }

    void sekme_seridi()
    {
        QVERIFY(ac());
        // Byte for byte what the host sends: ASCII JSON with \u escapes.
        js(QStringLiteral(R"(__vmcamSekmeler([{"ad": "Par\u00e7a", "ipucu": "/ev/Par\u00e7a.json"}, )"
                          R"({"ad": "\u2022 Mil", "ipucu": "Mil\nKaydedilmemi\u015f de\u011fi\u015fiklikler var"}],1))"));
        // Reads each tab as name, tooltip and active flag. The map function is borrowed from Array
        // because a node list has none.
        const QJsonArray sekmeler = js_json(QStringLiteral(
            "Array.prototype.map.call(document.querySelectorAll('#sekmeler .sekme'), function(s){"
            "return [s.querySelector('.ad').textContent, s.title, s.classList.contains('etkin')];})"))
                                       .toArray();
        QCOMPARE(sekmeler, (QJsonArray{QJsonArray{"Parça", "/ev/Parça.json", false},
                                       QJsonArray{"\u2022 Mil", "Mil\nKaydedilmemiş değişiklikler var", true}}));
        js(QStringLiteral(R"(__vmcamSekmeler([{"ad": "Yeni proje", "ipucu": ""}],0))"));
        // The new list replaces the old one: of the two earlier tabs neither remains, and the
        // active mark moves to index 0.
        QCOMPARE(js(QStringLiteral("document.querySelectorAll('#sekmeler .sekme.etkin').length")).toInt(), 1);
        QCOMPARE(js(QStringLiteral("document.querySelectorAll('#sekmeler .sekme').length")).toInt(), 1);

        const QJsonArray gunluk = js_json(QStringLiteral("__vmcamGunluk")).toArray();
        // The page's log holds one entry per host call, with the function's short name and its
        // arguments. Loading adds none, so the two calls above make two entries and the last one
        // has index 1.
        QCOMPARE(gunluk.size(), 2);
        QCOMPARE(gunluk.at(1).toObject(),
                 (QJsonObject{{"ad", "Sekmeler"}, {"args", QJsonArray{QJsonArray{QJsonObject{{"ad", "Yeni proje"}, {"ipucu", ""}}}, 0}}}));
    }

    // The host tells the page whether the window is maximised. The state must work in both
    // directions, so the test goes there and back.
    void pencere_durumu()
    {
        QVERIFY(ac());
        const QString kenar = QStringLiteral("getComputedStyle(document.querySelector('.kenar')).display");
        const QString dugme = QStringLiteral("document.getElementById('buyut').title");
        QCOMPARE(js(kenar).toString(), QStringLiteral("block"));
        js(QStringLiteral("__vmcamPencere({buyuk:true})"));
        QCOMPARE(js(kenar).toString(), QStringLiteral("none"));   // a maximised window does not resize
        QCOMPARE(js(dugme).toString(), QStringLiteral("Önceki boyut"));
        js(QStringLiteral("__vmcamPencere({buyuk:false})"));
        QCOMPARE(js(kenar).toString(), QStringLiteral("block"));
        QCOMPARE(js(dugme).toString(), QStringLiteral("Ekranı kapla"));
        QCOMPARE(js_json(QStringLiteral("__vmcamGunluk")).toArray(),
                 (QJsonArray{QJsonObject{{"ad", "Pencere"}, {"args", QJsonArray{QJsonObject{{"buyuk", true}}}}},
                             QJsonObject{{"ad", "Pencere"}, {"args", QJsonArray{QJsonObject{{"buyuk", false}}}}}}));
    }

    void toast_ve_etkin()
    {
        QVERIFY(ac());
        const QString metin = QStringLiteral("Kaydedildi: C:\\İş\\Parça.json");
        js(QStringLiteral("window.__vmcamToast&&window.__vmcamToast(\"Kaydedildi: C:\\\\\\u0130\\u015f\\\\Par\\u00e7a.json\");"));
        QCOMPARE(js(QStringLiteral("document.querySelector('#toastlar .toast').textContent")).toString(), metin);
        // The toast goes away by itself.
        QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.querySelectorAll('#toastlar .toast').length")).toInt(), 0,
                                  10000);

        // Focus goes to the notes first and to a button last. __vmcamEtkin() must then return it
        // to the notes and not leave it on the button.
        js(QStringLiteral("document.getElementById('notlar').focus(); document.getElementById('kaydet').focus()"));
        js(QStringLiteral("__vmcamEtkin()"));
        QCOMPARE(js(QStringLiteral("document.activeElement.id")).toString(), QStringLiteral("notlar"));
        QCOMPARE(js_json(QStringLiteral("__vmcamGunluk.map(function(g){return g.ad;})")).toArray(),
                 (QJsonArray{"Toast", "Etkin"}));
    }

    // An empty list of commands means that the action happens in this tab; otherwise the page has
    // to ask the host for a new one. Only an untouched empty project is replaced: a new name, a
    // loaded sample or saved work is enough to keep the tab.
    void yeni_ve_ornek_data()
    {
        QTest::addColumn<QString>("hazirlik");
        QTest::addColumn<QString>("dugme");
        QTest::addColumn<QStringList>("beklenen");
        QTest::newRow("empty tab, New") << "" << "yeni" << QStringList{};
        QTest::newRow("empty tab, Sample") << "" << "ornek" << QStringList{};
        QTest::newRow("unsaved edit, New") << "__vmcamTest.duzenle('x')" << "yeni" << QStringList{"sekme:yeni"};
        QTest::newRow("unsaved edit, Sample") << "__vmcamTest.duzenle('x')" << "ornek" << QStringList{"sekme:ornek"};
        QTest::newRow("renamed only, Sample") << "__vmcamTest.ad('Mil')" << "ornek" << QStringList{"sekme:ornek"};
        QTest::newRow("sample loaded, New") << "__vmcamTest.ornek()" << "yeni" << QStringList{"sekme:yeni"};
        QTest::newRow("saved work, Sample") << "__vmcamTest.duzenle('x'); __vmcamTest.kaydet(false); __vmcamKaydedildi()"
                                            << "ornek" << QStringList{"sekme:ornek"};
    }

    void yeni_ve_ornek()
    {
        QFETCH(QString, hazirlik);
        QFETCH(QString, dugme);
        QFETCH(QStringList, beklenen);
        QVERIFY(ac());
        js(hazirlik);
        const QJsonObject once = proje();
        // Called for its side effect: it drops what the preparation wrote, so the next call
        // returns the click's commands alone.
        gelenler();
        js(QStringLiteral("document.getElementById('%1').click()").arg(dugme));
        QCOMPARE(gelenler(), beklenen);
        const QJsonObject sonra = proje();
        if (!beklenen.isEmpty()) {
            QCOMPARE(sonra, once);   // the work stays where it is
            return;
        }
        // The id shows that this is another project and not the old one emptied.
        QVERIFY(sonra.value("id") != once.value("id"));
        // New must leave no operations and Sample must bring some; one comparison covers both
        // buttons.
        QCOMPARE(sonra.value("islemler").toArray().isEmpty(), dugme == QStringLiteral("yeni"));
        QCOMPARE(baslik(), sonra.value("ad").toString() + BASLIK_EKI);
    }

    // A load without a query stands for the first tab and restores the last project from the
    // profile's storage; one with "sekme=1" stands for a later tab.
    void ilk_sekme_son_projeyi_getirir()
    {
        QVERIFY(ac());
        js(QStringLiteral("__vmcamTest.ad('Mil'); __vmcamTest.duzenle('punta deliği')"));
        const QJsonObject p = proje();

        QVERIFY(ac());
        // The whole object is compared, so the id and the notes have to survive as well as the
        // name.
        QCOMPARE(proje(), p);
        QCOMPARE(baslik(), KIRLI + QStringLiteral("Mil") + BASLIK_EKI);   // still not in a file

        // A later tab starts empty and, being empty, leaves the remembered project alone.
        QVERIFY(ac(QUrlQuery(QStringLiteral("sekme=1"))));
        QVERIFY(proje().value("id") != p.value("id"));
        QCOMPARE(baslik(), QStringLiteral("Yeni proje") + BASLIK_EKI);
        QVERIFY(ac());
        // Had the empty later tab stored its own project, this load would bring that one back.
        QCOMPARE(proje(), p);
        QCOMPARE(gelenler(), QStringList());   // nothing was opened from a file
    }

    void aktarma_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QByteArray>("icerik");
        QTest::addColumn<QString>("proje_adi");
        QTest::addColumn<QStringList>("beklenen");
        QTest::addColumn<bool>("kirli");
        QTest::addColumn<QString>("toast");

        // The id is in capitals here on purpose: the command and the loaded project are expected
        // to have "ab12".
        const QByteArray proje = R"({"bicim": "revivozodi-proje", "id": "AB12", "ad": "Gövde",
            "islemler": [{"tur": "delik", "takim": 5, "derinlik": 12, "devir": 3000, "ilerleme": 100}]})";
        QTest::newRow("project, odd name") << "a+b ş&c=d%20.json" << proje << "Gövde" << QStringList{"acildi:ab12"}
                                           << false << "";
        QTest::newRow("project with capital extension") << "P.JSON" << proje << "Gövde"
                                                        << QStringList{"acildi:ab12"} << false << "";
        // A model is no project file, so no "acildi:" is sent and the new project counts as
        // unsaved. Its name is the file name without the extension.
        QTest::newRow("model, name with + & =") << "parça +1 &c=d.step" << QByteArray(1234, 'x') << "parça +1 &c=d"
                                               << QStringList{} << true << "";
        // The package is put together around the project above. It opens as unsaved work because
        // the package itself is not the file a later save belongs to.
        QTest::newRow("package") << "Gövde.paket.json"
                                 << QByteArray(R"({"bicim": "revivozodi-paket", "proje": )") + proje + "}" << "Gövde"
                                 << QStringList{} << true << "Paketteki proje açıldı; proje olarak kaydedin: Gövde.paket.json";
        QTest::newRow("broken project") << "bozuk.json" << QByteArray("{\"ad\": ") << "Yeni proje" << QStringList{}
                                        << false << "Proje dosyası okunamadı: bozuk.json";
        QTest::newRow("JSON that is no project") << "liste.json" << QByteArray("[1, 2]") << "Yeni proje"
                                                 << QStringList{} << false << "Proje dosyası okunamadı: liste.json";
        // Empty content is the sign for aktarma() to enter no key, so the page's request for it
        // fails.
        QTest::newRow("key already used") << "x.json" << QByteArray() << "Yeni proje" << QStringList{} << false
                                          << "Dosya alınamadı: x.json";
    }

    void aktarma()
    {
        QFETCH(QString, ad);
        QFETCH(QByteArray, icerik);
        QFETCH(QString, proje_adi);
        QFETCH(QStringList, beklenen);
        QFETCH(bool, kirli);
        QFETCH(QString, toast);

        const QString anahtar = QStringLiteral("0123456789abcdef01234567");
        if (!icerik.isEmpty())
            isleyici->aktarilacak.insert(anahtar, icerik);
        // The query as the window builds it.
        QUrlQuery sorgu;
        sorgu.addQueryItem(QStringLiteral("sekme"), QStringLiteral("1"));
        sorgu.addQueryItem(QStringLiteral("eylem"), QStringLiteral("ac"));
        sorgu.addQueryItem(QStringLiteral("t"), anahtar);
        // The reply to the hand-over request carries bytes and a general type but no file name, so
        // the name has to travel in the address.
        sorgu.addQueryItem(QStringLiteral("ad"), ad);
        QVERIFY(ac(sorgu));

        // The content is fetched by a request of its own that may end after the load has finished,
        // hence the polling.
        QTRY_COMPARE_WITH_TIMEOUT(proje().value("ad").toString(), proje_adi, 10000);
        if (!toast.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.querySelector('#toastlar .toast') && "
                                                        "document.querySelector('#toastlar .toast').textContent"))
                                          .toString(),
                                      toast, 10000);
        QCOMPARE(gelenler(), beklenen);
        QCOMPARE(baslik(), (kirli ? KIRLI : QString()) + proje_adi + BASLIK_EKI);
        QVERIFY(isleyici->aktarilacak.isEmpty());   // fetched, and only once
        const QJsonObject p = proje();
        if (ad.endsWith(QStringLiteral(".step"))) {
            // The project keeps the model's name and size, here 1234 bytes, and nothing else in
            // that object.
            QCOMPARE(p.value("model").toObject(), (QJsonObject{{"ad", ad}, {"boyut", icerik.size()}}));
        } else if (proje_adi == QStringLiteral("Gövde")) {
            QCOMPARE(p.value("id").toString(), QStringLiteral("ab12"));
            QCOMPARE(p.value("islemler").toArray().size(), 1);
        }
    }

    void dosya_secimi_data()
    {
        QTest::addColumn<QString>("hazirlik");
        QTest::addColumn<QString>("dosya");
        QTest::addColumn<QStringList>("secimde");     // commands right after the pick
        QTest::addColumn<bool>("burada_acilir");       // __vmcamAcBurada opens it in this tab
        // The file name is percent-encoded as UTF-8: "ö" becomes %C3%B6, the blank %20 and the
        // plus sign %2B.
        const QString ac_komutu = QStringLiteral("sekme:ac:G%C3%B6vde%20%2B%201.json");
        QTest::newRow("empty tab opens in place") << "" << "Gövde + 1.json" << QStringList{"acildi:ab12"} << true;
        QTest::newRow("empty tab imports a model") << "" << "kapak.stl" << QStringList{} << true;
        QTest::newRow("unsaved work asks for a tab") << "__vmcamTest.duzenle('x')" << "Gövde + 1.json"
                                                     << QStringList{ac_komutu} << false;
        // A clean sample still gets a tab of its own, but since nothing would be lost it may be
        // replaced when the host falls back to this tab.
        QTest::newRow("clean sample asks for a tab") << "__vmcamTest.ornek()" << "Gövde + 1.json"
                                                     << QStringList{ac_komutu} << true;
    }

    // Picks a file by a real click and follows both ways: the page opens it in place, or it asks
    // the host for a tab and later gets the call to open it here after all.
    void dosya_secimi()
    {
        QFETCH(QString, hazirlik);
        QFETCH(QString, dosya);
        QFETCH(QStringList, secimde);
        QFETCH(bool, burada_acilir);

        const QString yol = gecici.filePath(dosya);
        QVERIFY(yardim::dosya_yaz(yol, dosya.endsWith(QStringLiteral(".json"))
                                           ? QByteArray(R"({"id": "ab12", "ad": "Gövde", "notlar": "n"})")
                                           : QByteArray(300, 's')));
        QVERIFY(ac());
        js(hazirlik);
        const QJsonObject once = proje();
        gelenler();
        // Set before the click, because the chooser is answered at once from this list.
        sayfa->secilecek = {yol};
        tikla(QStringLiteral("#ac"));
        QTRY_COMPARE_WITH_TIMEOUT(sayfa->secim, 1, 10000);

        // For an empty list value(0) is an empty string, so a model import, which writes no
        // command, counts as opened in place.
        const bool yerinde = !secimde.value(0).startsWith(QStringLiteral("sekme:ac:"));
        const QString beklenen_ad = dosya.endsWith(QStringLiteral(".json")) ? QStringLiteral("Gövde")
                                                                           : QStringLiteral("kapak");
        if (yerinde)
            QTRY_COMPARE_WITH_TIMEOUT(proje().value("ad").toString(), beklenen_ad, 10000);
        QCOMPARE(gelenler(), secimde);
        if (yerinde)
            return;
        // Asking for a tab must leave the present project untouched until the host has answered.
        QCOMPARE(proje(), once);

        // The host could not hand the file over: open it here, unless that loses work.
        js(QStringLiteral("__vmcamAcBurada()"));
        if (burada_acilir) {
            QTRY_COMPARE_WITH_TIMEOUT(proje().value("ad").toString(), beklenen_ad, 10000);
            QCOMPARE(gelenler(), QStringList{"acildi:ab12"});
        } else {
            // With unsaved work the page refuses and shows a message that ends with the file's
            // name; the project stays and no command is sent.
            QTRY_VERIFY_WITH_TIMEOUT(js(QStringLiteral("document.getElementById('toastlar').textContent"))
                                         .toString()
                                         .endsWith(dosya),
                                     10000);
            QCOMPARE(proje(), once);
            QCOMPARE(gelenler(), QStringList());
        }
        // A second call without a new pick has nothing to open.
        const QJsonObject simdi = proje();
        // The remembered pick is used up by the first call, whether it was opened or refused.
        js(QStringLiteral("__vmcamAcBurada()"));
        QCOMPARE(proje(), simdi);
    }

    void buyuk_proje()
    {
        QVERIFY(ac());
        const int boyut = js(QStringLiteral("__vmcamTest.boyut(3000000)")).toInt();
        // The hook fills the project to at least the size asked for and returns the real one; up
        // to 99 bytes more are accepted.
        QVERIFY2(boyut >= 3000000 && boyut < 3000100, qPrintable(QString::number(boyut)));
        js(QStringLiteral("__vmcamTest.kaydet(false)"));
        // The download must have exactly the size the page reported, so a project of about 3 MB is
        // not cut short on its way out.
        QCOMPARE(indirme().icerik.size(), boyut);
        QCOMPARE(baslik(), KIRLI + QStringLiteral("Yeni proje") + BASLIK_EKI);
    }
};

REVIVOZODI_MOTOR_TESTI(SayfaTesti)

#include "tst_sayfa.moc"
