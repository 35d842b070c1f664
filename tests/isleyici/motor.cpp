// The app:// scheme through the real engine: a page of the test's own web folder asks
// for files with XMLHttpRequest, which reads the scheme with any Qt, with the fetch API,
// which reads it only where Qt lets the scheme allow it (6.6 on), and by navigation,
// which shows how a request failed.
#include "pencere_yardim.h"

#include "destek.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWebEngineLoadingInfo>

namespace {

// Written as the start page and also used as the expected body of its two rows. The rows turn it
// into text with fromLatin1 while the page decodes it as UTF-8, so it has to stay pure ASCII for
// the two to agree.
const QByteArray SAYFA = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Deneme</title></head>"
                         "<body>deneme sayfasi</body></html>";

// One synchronous request from the page: [status, content type, body] or ["hata"].
const char* ISTEK = R"((function(adres) {
    var x = new XMLHttpRequest();
    try { x.open('GET', adres, false); x.send(); }
    catch (e) { return JSON.stringify(['hata']); }
    return JSON.stringify([x.status, x.getResponseHeader('Content-Type'), x.responseText]);
})(%1))";

// The same request through the page's fetch API, which answers later: its result, in the
// same form or as ["hata", the error], lands in window.__getirilen.
const char* GETIR = R"((function(adres) {
    window.__getirilen = null;
    fetch(adres).then(function(y) {
        return y.text().then(function(t) {
            window.__getirilen = JSON.stringify([y.status, y.headers.get('Content-Type'), t]);
        });
    }).catch(function(e) { window.__getirilen = JSON.stringify(['hata', String(e)]); });
})(%1))";

} // namespace

class IsleyiciMotor : public QObject {
    Q_OBJECT

    QTemporaryDir kok;
    std::unique_ptr<pencere::AnaPencere> w;

    // Relative to the program folder, not to its web folder: "web/x" names something the scheme
    // may serve, "x.txt" a file outside it.
    QString yol(const QString& ad) const { return kok.filePath(ad); }

    // The request is synchronous, so the script's own return value is the answer and one call is
    // enough. Gives [status, content type, body], or ["hata"] when the request threw.
    QJsonArray iste(const QString& adres)
    {
        bool zaman_asimi = false;
        // One arg() call only: the address may hold sequences such as %20 or %5C, and a second
        // arg() in the chain would take their digits for place markers.
        const QString betik = QString::fromLatin1(ISTEK).arg(yardim::js_dize(adres));
        const QVariant sonuc = yardim::js(w->sayfa(), betik, &zaman_asimi);
        // A timeout gets a value of its own, so that it cannot pass for the ["hata"] which the
        // not-found rows expect.
        if (zaman_asimi)
            return QJsonArray{QStringLiteral("zaman asimi")};
        return QJsonDocument::fromJson(sonuc.toString().toUtf8()).array();
    }

    // fetch answers after the script has returned, so the result is left in a page variable and
    // polled from here. The script sets that variable to null before it asks; a result of the
    // previous request can therefore not be read as this one's.
    QJsonArray getir(const QString& adres)
    {
        yardim::js(w->sayfa(), QString::fromLatin1(GETIR).arg(yardim::js_dize(adres)));
        QString sonuc;
        yardim::bekle([&] {
            // null reads as an empty string, which keeps the loop going; a finished request leaves
            // JSON text, which is not empty even for an empty body.
            sonuc = yardim::js(w->sayfa(), QStringLiteral("window.__getirilen")).toString();
            return !sonuc.isEmpty();
        }, 20000);
        if (sonuc.isEmpty())
            return QJsonArray{QStringLiteral("zaman asimi")};
        return QJsonDocument::fromJson(sonuc.toUtf8()).array();
    }

    // Navigates the current tab and gives how its load ended: "ok" or the engine's error.
    QString gez(const QUrl& adres)
    {
        pencere::Sayfa* s = w->sayfa();
        QList<QWebEngineLoadingInfo> bilgiler;
        // loadFinished carries only a success flag; the error text comes with loadingChanged. Both
        // are listened to before load() so that no early signal is lost.
        const auto baglanti = connect(s, &QWebEnginePage::loadingChanged, this,
                                      [&bilgiler](const QWebEngineLoadingInfo& b) { bilgiler << b; });
        QSignalSpy bitti(s, &QWebEnginePage::loadFinished);
        s->load(adres);
        // The outcome of the wait is not looked at: after a timeout the collected states tell it.
        // None at all gives "no load", a start without an end gives "unfinished".
        bitti.wait(20000);
        // The lambda holds a reference to the local list, and the page outlives this call. Left
        // connected, the next load would write to a list that is gone.
        disconnect(baglanti);
        if (bilgiler.isEmpty())
            return QStringLiteral("no load");
        const QWebEngineLoadingInfo& son = bilgiler.last();
        if (son.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            return QStringLiteral("ok");
        if (son.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            return son.errorString();
        // Reached when the last state is a start or a stop, for instance after the 20 s ran out.
        return QStringLiteral("unfinished");
    }

    // A failed QCOMPARE returns from this helper only: the test is marked as failed, but the
    // caller runs on.
    void baslangica_don()
    {
        QCOMPARE(gez(QUrl(QStringLiteral("app://vmcam/"))), QStringLiteral("ok"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(kok.isValid());
        // okunamayan_dosya later reads this same log to see what the error hook wrote.
        QVERIFY(baslat::gunluk_ac(destek::HATA_KAYDI()));
        // Set before the window is made, because the window loads its start page from this folder.
        baslat::klasor_ayarla(kok.path());
        // The short, differing contents show which file was served. "x.txt" and "webx/a.js" lie
        // outside web and exist on purpose: without them a refused request could just as well mean
        // a missing file.
        const QList<std::pair<QString, QByteArray>> dosyalar = {
            {"web/RevivozOdi.html", SAYFA},
            {"web/lib/x.js", "var x = 1;"},
            {"web/lib/BUYUK.JS", "var y = 2;"},
            {"web/a b.txt", "bosluklu"},
            {"web/bos.css", ""},
            {"web/r.wasm", "wasm"},
            {"web/r.json", "{}"},
            {"web/r.png", "png"},
            {"web/r.svg", "<svg/>"},
            {"web/r.txt", "metin"},
            {"web/r.mjs", "mjs"},
            {"web/r.ico", "ico"},
            {"web/r.jpg", "jpg"},
            {"web/r.woff2", "woff2"},
            {"web/README", "beni oku"},
            {"web/.json", "nokta"},
            {"web/d.js/icerik.txt", "klasor"},
            {"web/__aktar/k9", "web icinde"},
            {"webx/a.js", "komsu"},
            {"x.txt", "disarida"},
            {"disari/proje.html", "<b>aktarilan</b>"},
        };
        for (const auto& [ad, icerik] : dosyalar)
            QVERIFY2(yardim::dosya_yaz(yol(ad), icerik), qPrintable(ad));

        w = std::make_unique<pencere::AnaPencere>();
        // The window's constructor starts an update checker whose first check comes after 15 s,
        // which could fall in the middle of these tests.
        QVERIFY(yardim::guncellemeyi_durdur(w.get()));
        // The spy must be there before the event loop brings the first load to its end, as the
        // signal is not repeated for a late listener.
        QSignalSpy yuklendi(w->sayfa(), &QWebEnginePage::loadFinished);
        QVERIFY(yuklendi.wait(20000));
        QCOMPARE(yuklendi.first().first().toBool(), true);
    }

    void cleanupTestCase()
    {
        // Destroys the window while the test is still running, before the temporary folder goes
        // with the test object.
        w.reset();
    }

    // fetch_ile_data takes over these rows, so each has to hold for both ways of asking.
    void web_klasoru_data()
    {
        QTest::addColumn<QString>("adres");
        QTest::addColumn<QString>("tur"); // empty: not found
        QTest::addColumn<QString>("govde");
        QTest::newRow("start page by slash") << "app://vmcam/" << "text/html" << QString::fromLatin1(SAYFA);
        QTest::newRow("start page by name") << "app://vmcam/RevivozOdi.html" << "text/html" << QString::fromLatin1(SAYFA);
        QTest::newRow("js") << "app://vmcam/lib/x.js" << "text/javascript" << "var x = 1;";
        QTest::newRow("leading slashes") << "app://vmcam//lib/x.js" << "text/javascript" << "var x = 1;";
        QTest::newRow("other host, query, fragment") << "app://any-host/lib/x.js?v=2#a" << "text/javascript"
                                                     << "var x = 1;";
        QTest::newRow("blank as %20") << "app://vmcam/a%20b.txt" << "text/plain" << "bosluklu";
        QTest::newRow("up and back in") << "app://vmcam/lib/../lib/x.js" << "text/javascript" << "var x = 1;";
        QTest::newRow("encoded backslash separates") << "app://vmcam/lib%5Cx.js" << "text/javascript" << "var x = 1;";
        // The file on disk is spelled the same way, so this row tests the lookup of the type and
        // not that of the name.
        QTest::newRow("upper-case extension") << "app://vmcam/lib/BUYUK.JS" << "text/javascript" << "var y = 2;";
        QTest::newRow("wasm") << "app://vmcam/r.wasm" << "application/wasm" << "wasm";
        QTest::newRow("json") << "app://vmcam/r.json" << "application/json" << "{}";
        QTest::newRow("png") << "app://vmcam/r.png" << "image/png" << "png";
        QTest::newRow("svg") << "app://vmcam/r.svg" << "image/svg+xml" << "<svg/>";
        QTest::newRow("txt") << "app://vmcam/r.txt" << "text/plain" << "metin";
        // Zero bytes are still a success with status 200, not a missing file.
        QTest::newRow("empty file") << "app://vmcam/bos.css" << "text/css" << "";
        QTest::newRow("mjs") << "app://vmcam/r.mjs" << "application/octet-stream" << "mjs";
        QTest::newRow("ico") << "app://vmcam/r.ico" << "application/octet-stream" << "ico";
        QTest::newRow("jpg") << "app://vmcam/r.jpg" << "application/octet-stream" << "jpg";
        QTest::newRow("woff2") << "app://vmcam/r.woff2" << "application/octet-stream" << "woff2";
        QTest::newRow("no extension") << "app://vmcam/README" << "application/octet-stream" << "beni oku";
        QTest::newRow("dot file") << "app://vmcam/.json" << "application/octet-stream" << "nokta";
        QTest::newRow("missing file") << "app://vmcam/yok.js" << "" << "";
        QTest::newRow("folder") << "app://vmcam/lib" << "" << "";
        QTest::newRow("folder with a slash") << "app://vmcam/lib/" << "" << "";
        QTest::newRow("folder named like a file") << "app://vmcam/d.js" << "" << "";
        QTest::newRow("parent by encoded dots") << "app://vmcam/%2e%2e/x.txt" << "" << "";
        // One folder in, two up: this leads to x.txt beside web, which exists, so the failure
        // comes from the web-folder rule.
        QTest::newRow("parent by encoded backslashes") << "app://vmcam/lib%5C..%5C..%5Cx.txt" << "" << "";
        QTest::newRow("dots then encoded backslash") << "app://vmcam/..%5Cx.txt" << "" << "";
        // This file exists too, and its path begins with the same characters as the web folder's.
        // A comparison that did not stop at a separator would let it through.
        QTest::newRow("sibling folder") << "app://vmcam/..%5Cwebx%5Ca.js" << "" << "";
        QTest::newRow("rooted by encoded backslash") << "app://vmcam/%5Cetc%5Chostname" << "" << "";
        // The file exists in web, but the prefix sends the request to the hand-over table, which
        // holds no key "k9".
        QTest::newRow("web file under the hand-over prefix") << "app://vmcam/__aktar/k9" << "" << "";
    }
    void web_klasoru()
    {
        QFETCH(QString, adres);
        QFETCH(QString, tur);
        QFETCH(QString, govde);
        const QJsonArray sonuc = iste(adres);
        if (tur.isEmpty()) {
            QCOMPARE(sonuc, QJsonArray{QStringLiteral("hata")});
        } else {
            QCOMPARE(sonuc, (QJsonArray{200, tur, govde}));
        }
    }

    // Every address reads the same through the fetch API as through XMLHttpRequest: a web
    // application may load its files either way.
    void fetch_ile_data()
    {
#if QT_VERSION < QT_VERSION_CHECK(6, 6, 0)
        QSKIP("built with Qt " QT_VERSION_STR ", which cannot let a scheme allow the page's fetch API "
              "(QWebEngineUrlScheme::FetchApiAllowed came with Qt 6.6): fetch() of app:// fails here");
#endif
        web_klasoru_data();
    }
    void fetch_ile()
    {
        QFETCH(QString, adres);
        QFETCH(QString, tur);
        QFETCH(QString, govde);
        const QJsonArray sonuc = getir(adres);
        if (tur.isEmpty()) {
            // Only the first element is compared, as the second is the engine's own error text.
            QCOMPARE(sonuc.at(0), QJsonValue(QStringLiteral("hata")));
        } else {
            QCOMPARE(sonuc, (QJsonArray{200, tur, govde}));
        }
    }

    // Not found is a failure of its own kind, distinct from a failed request.
    void bulunamadi_hatasi()
    {
        // Both request scripts report every failure as "hata"; only navigation tells this error
        // from the ERR_FAILED of okunamayan_dosya.
        QCOMPARE(gez(QUrl(QStringLiteral("app://vmcam/yok.html"))), QStringLiteral("net::ERR_FILE_NOT_FOUND"));
        baslangica_don();
    }

    void aktarilan_bir_kez()
    {
        // The table maps a key to a file path. These paths lie outside web: being entered here is
        // what makes a file readable, not where it lies.
        w->_aktar.insert(QStringLiteral("a1b2"), yol("disari/proje.html"));
        w->_aktar.insert(QStringLiteral("klasor"), yol("disari"));
        w->_aktar.insert(QStringLiteral("silinmis"), yol("disari/yok.json"));

        // The type is application/octet-stream although the file ends in .html, so the extension
        // plays no part for handed-over files.
        QCOMPARE(iste(QStringLiteral("app://vmcam/__aktar/a1b2")),
                 (QJsonArray{200, "application/octet-stream", "<b>aktarilan</b>"}));
        QVERIFY(!w->_aktar.contains(QStringLiteral("a1b2")));
        QCOMPARE(iste(QStringLiteral("app://vmcam/__aktar/a1b2")), QJsonArray{QStringLiteral("hata")});

        // A key that names no regular file is used up all the same.
        QCOMPARE(iste(QStringLiteral("app://vmcam/__aktar/klasor")), QJsonArray{QStringLiteral("hata")});
        QCOMPARE(iste(QStringLiteral("app://vmcam/__aktar/silinmis")), QJsonArray{QStringLiteral("hata")});
        QVERIFY(w->_aktar.isEmpty());

        QCOMPARE(iste(QStringLiteral("app://vmcam/__aktar/")), QJsonArray{QStringLiteral("hata")});
        QCOMPARE(iste(QStringLiteral("app://vmcam/__aktar/hic")), QJsonArray{QStringLiteral("hata")});
    }

    // The key is everything after the prefix, encoded slashes and dots included.
    void aktarilan_anahtari_tamami()
    {
        // Read as a path, this key would shrink to "b" and miss the entry. The slashes are encoded
        // in the address so that the whole key stays one path segment.
        w->_aktar.insert(QStringLiteral("a/../b"), yol("x.txt"));
        QCOMPARE(iste(QStringLiteral("app://vmcam/__aktar/a%2F..%2Fb")),
                 (QJsonArray{200, "application/octet-stream", "disarida"}));
        QVERIFY(w->_aktar.isEmpty());
    }

    // A file that exists but cannot be read goes to the error hook, and the request
    // fails at once instead of leaving the page waiting. As root every permission
    // check passes, so the file is a link to one that fails on read.
    void okunamayan_dosya()
    {
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), yol("web/bozuk.txt")));
        {
            // Checks the fixture itself: opening has to succeed and reading has to fail, otherwise
            // the request below would take another branch. The braces close the file before the
            // engine asks for it.
            QFile dene(yol("web/bozuk.txt"));
            QVERIFY(dene.open(QIODevice::ReadOnly));
            dene.readAll();
            QVERIFY2(dene.error() != QFileDevice::NoError, "the fixture must fail on read");
        }
        // The log may already hold entries; starting from this size, only what this request adds
        // is examined.
        const qint64 onceki = QFileInfo(destek::HATA_KAYDI()).size();

        // Has to exist before the load, since the box appears while gez is still waiting and must
        // be closed from within that wait.
        yardim::Yanitlayici kapatici(yardim::Yanitlayici::reddet());
        QCOMPARE(gez(QUrl(QStringLiteral("app://vmcam/bozuk.txt"))), QStringLiteral("net::ERR_FAILED"));
        QCOMPARE(kapatici.gorulen.size(), 1);

        const QString yeni = QString::fromUtf8(yardim::oku(destek::HATA_KAYDI(), onceki));
        QVERIFY2(yeni.contains(QStringLiteral(" ERROR ")), qPrintable(yeni));
        QVERIFY2(yeni.contains(QStringLiteral("std::runtime_error: ")), qPrintable(yeni));
        QVERIFY2(yeni.contains(QStringLiteral("bozuk.txt")), qPrintable(yeni));

        // The window goes on serving.
        baslangica_don();
        QCOMPARE(iste(QStringLiteral("app://vmcam/lib/x.js")), (QJsonArray{200, "text/javascript", "var x = 1;"}));
        QFile::remove(yol("web/bozuk.txt"));
    }

    void web_klasoru_yok()
    {
        QTemporaryDir bos;
        baslat::klasor_ayarla(bos.path());
        const QString sonuc = gez(QUrl(QStringLiteral("app://vmcam/")));
        // Put back before the comparison: a failing QCOMPARE leaves the function, and the
        // remaining requests would then look in the empty folder. The running window follows both
        // changes, so the folder is read anew for requests.
        baslat::klasor_ayarla(kok.path());
        QCOMPARE(sonuc, QStringLiteral("net::ERR_FILE_NOT_FOUND"));
        baslangica_don();
    }
};

REVIVOZODI_MOTOR_TESTI(IsleyiciMotor)
#include "motor.moc"
