// The request path, the web-folder rule and the content type, without the engine.
#include "pencere/isleyici.h"

#include <QTest>

using pencere::istek_yolu;
using pencere::mime_turu;
using pencere::web_icindeki_yol;

class IsleyiciYol : public QObject {
    Q_OBJECT
private slots:
    void istek_yolu_data()
    {
        QTest::addColumn<QString>("adres");
        QTest::addColumn<QString>("yol");
        QTest::newRow("slash only") << "app://vmcam/" << "RevivozOdi.html";
        QTest::newRow("no path") << "app://vmcam" << "RevivozOdi.html";
        QTest::newRow("plain") << "app://vmcam/lib/x.js" << "lib/x.js";
        QTest::newRow("leading slashes") << "app://vmcam///lib/x.js" << "lib/x.js";
        QTest::newRow("other host, query, fragment") << "app://any-host/lib/x.js?v=2#a" << "lib/x.js";
        QTest::newRow("blank") << "app://vmcam/a%20b.txt" << "a b.txt";
        QTest::newRow("encoded slash counts as leading") << "app://vmcam/%2Flib%2Fx.js" << "lib/x.js";
        QTest::newRow("encoded backslash") << "app://vmcam/lib/..%5C..%5Cx.txt" << "lib/..\\..\\x.txt";
        QTest::newRow("utf-8") << "app://vmcam/%C5%9Faft.txt" << QString::fromUtf8("şaft.txt");
        QTest::newRow("percent sign") << "app://vmcam/100%25.txt" << "100%.txt";
        QTest::newRow("only slashes encoded") << "app://vmcam/%2F%2F" << "RevivozOdi.html";
        QTest::newRow("leading backslash stays") << "app://vmcam/%5Cx.txt" << "\\x.txt";
    }
    void istek_yolu()
    {
        QFETCH(QString, adres);
        QFETCH(QString, yol);
        QCOMPARE(::istek_yolu(QUrl(adres)), yol);
    }

    void web_icindeki_yol_data()
    {
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("istek");
        QTest::addColumn<QString>("aday"); // empty: outside
        const QString w = QStringLiteral("/k/web");
        QTest::newRow("start page") << w << "RevivozOdi.html" << "/k/web/RevivozOdi.html";
        QTest::newRow("sub folder") << w << "lib/x.js" << "/k/web/lib/x.js";
        QTest::newRow("up and back in") << w << "lib/../RevivozOdi.html" << "/k/web/RevivozOdi.html";
        QTest::newRow("dots and doubled separators") << w << "./lib//./x.js" << "/k/web/lib/x.js";
        QTest::newRow("backslash separates") << w << "lib\\x.js" << "/k/web/lib/x.js";
        QTest::newRow("mixed separators") << w << "lib/\\/x.js" << "/k/web/lib/x.js";
        QTest::newRow("out and back into web") << w << "..\\web\\x.js" << "/k/web/x.js";
        QTest::newRow("folder inside") << w << "lib" << "/k/web/lib";
        QTest::newRow("parent") << w << "../x.txt" << "";
        QTest::newRow("climbs out later") << w << "lib/../../x.txt" << "";
        QTest::newRow("climbs out by backslashes") << w << "lib\\..\\..\\x.txt" << "";
        QTest::newRow("sibling sharing the prefix") << w << "../webx/a.js" << "";
        QTest::newRow("sibling by backslashes") << w << "..\\webx\\a.js" << "";
        QTest::newRow("rooted by backslash") << w << "\\etc\\passwd" << "";
        QTest::newRow("rooted by slash") << w << "/etc/passwd" << "";
        QTest::newRow("rooted into web itself") << w << "/k/web/x.js" << "/k/web/x.js";
        QTest::newRow("web itself") << w << "." << "";
        QTest::newRow("web itself through a folder") << w << "lib/.." << "";
        QTest::newRow("far above the root") << w << "../../../../../x" << "";
        QTest::newRow("web given unnormalised") << "/k/./web//" << "lib/x.js" << "/k/web/lib/x.js";
        QTest::newRow("web given with dots") << "/k/a/../web" << "../web/x.js" << "/k/web/x.js";
        QTest::newRow("dot file") << w << ".json" << "/k/web/.json";
        QTest::newRow("three dots is a name") << w << ".../x" << "/k/web/.../x";
    }
    void web_icindeki_yol()
    {
        QFETCH(QString, web);
        QFETCH(QString, istek);
        QFETCH(QString, aday);
        const std::optional<QString> sonuc = ::web_icindeki_yol(web, istek);
        if (aday.isEmpty()) {
            QVERIFY2(!sonuc, qPrintable(sonuc.value_or(QString())));
        } else {
            QVERIFY(sonuc);
            QCOMPARE(*sonuc, aday);
        }
    }

    void mime_turu_data()
    {
        QTest::addColumn<QString>("yol");
        QTest::addColumn<QByteArray>("tur");
        QTest::newRow("html") << "/k/web/RevivozOdi.html" << QByteArray("text/html");
        QTest::newRow("js") << "/k/web/lib/x.js" << QByteArray("text/javascript");
        QTest::newRow("wasm") << "/k/web/lib/step.wasm" << QByteArray("application/wasm");
        QTest::newRow("json") << "/k/web/a.json" << QByteArray("application/json");
        QTest::newRow("css") << "/k/web/a.css" << QByteArray("text/css");
        QTest::newRow("png") << "/k/web/a.png" << QByteArray("image/png");
        QTest::newRow("svg") << "/k/web/a.svg" << QByteArray("image/svg+xml");
        QTest::newRow("txt") << "/k/web/a.txt" << QByteArray("text/plain");
        QTest::newRow("upper case") << "/k/web/LIB/X.JS" << QByteArray("text/javascript");
        QTest::newRow("mixed case") << "/k/web/a.Html" << QByteArray("text/html");
        QTest::newRow("last extension counts") << "/k/web/a.json.txt" << QByteArray("text/plain");
        QTest::newRow("mjs") << "/k/web/a.mjs" << QByteArray("application/octet-stream");
        QTest::newRow("ico") << "/k/web/a.ico" << QByteArray("application/octet-stream");
        QTest::newRow("jpg") << "/k/web/a.jpg" << QByteArray("application/octet-stream");
        QTest::newRow("woff2") << "/k/web/a.woff2" << QByteArray("application/octet-stream");
        QTest::newRow("no extension") << "/k/web/README" << QByteArray("application/octet-stream");
        QTest::newRow("dot file has none") << "/k/web/.json" << QByteArray("application/octet-stream");
        QTest::newRow("two leading dots") << "/k/web/..json" << QByteArray("application/octet-stream");
        QTest::newRow("dot file with extension") << "/k/web/.a.json" << QByteArray("application/json");
        QTest::newRow("trailing dot") << "/k/web/a." << QByteArray("application/octet-stream");
        QTest::newRow("dot only in a folder") << "/k/web/lib.js/README" << QByteArray("application/octet-stream");
        QTest::newRow("backslash folder") << "C:\\k\\web.js\\a.css" << QByteArray("text/css");
    }
    void mime_turu()
    {
        QFETCH(QString, yol);
        QFETCH(QByteArray, tur);
        QCOMPARE(::mime_turu(yol), tur);
    }
};

QTEST_GUILESS_MAIN(IsleyiciYol)
#include "yol.moc"
