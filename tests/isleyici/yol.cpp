// The request path, the web-folder rule and the content type, without the engine.
#include "pencere/isleyici.h"

#include <QTest>

using pencere::istek_yolu;
using pencere::mime_turu;
using pencere::web_icindeki_yol;
using pencere::YolBicimi;

// The path rules are a column of the table below, and QtTest stores and fetches column values by
// their meta type. The declaration has to stand at global scope, ahead of that use.
Q_DECLARE_METATYPE(YolBicimi)

class IsleyiciYol : public QObject {
    Q_OBJECT
private slots:
    // Expected order: host, query and fragment fall away, the path is decoded, leading slashes are
    // removed, and an empty rest becomes the start page. The result is only a relative text;
    // whether it stays inside web is left to web_icindeki_yol.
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
        // Decoded first, this is "//lib/x.js" and gives "lib/x.js". Removing slashes before
        // decoding would leave "/lib/x.js", which the web-folder rule takes as a rooted path.
        QTest::newRow("encoded slash counts as leading") << "app://vmcam/%2Flib%2Fx.js" << "lib/x.js";
        // Backslashes and ".." pass through untouched, so the rule tested below sees the climb as
        // it was asked for.
        QTest::newRow("encoded backslash") << "app://vmcam/lib/..%5C..%5Cx.txt" << "lib/..\\..\\x.txt";
        QTest::newRow("utf-8") << "app://vmcam/%C5%9Faft.txt" << QString::fromUtf8("şaft.txt");
        QTest::newRow("percent sign") << "app://vmcam/100%25.txt" << "100%.txt";
        // Decodes to "///"; nothing is left after the slashes, which counts as no path.
        QTest::newRow("only slashes encoded") << "app://vmcam/%2F%2F" << "RevivozOdi.html";
        QTest::newRow("leading backslash stays") << "app://vmcam/%5Cx.txt" << "\\x.txt";
    }
    void istek_yolu()
    {
        QFETCH(QString, adres);
        QFETCH(QString, yol);
        // The leading :: is needed because this slot has the same name as the function under test
        // and hides it inside the class.
        QCOMPARE(::istek_yolu(QUrl(adres)), yol);
    }

    // The rule works on text alone: none of these paths has to exist, and the rules to apply are a
    // parameter, so the Windows rows run on every system. Each row joins a request to the web
    // folder, resolves "." and "..", and expects either the resulting path or, with an empty last
    // column, a refusal.
    void web_icindeki_yol_data()
    {
        QTest::addColumn<YolBicimi>("bicim");
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("istek");
        QTest::addColumn<QString>("aday"); // empty: outside
        const auto satir = [](const char* ad, YolBicimi bicim, const QString& web, const QString& istek,
                              const QString& aday) { QTest::newRow(ad) << bicim << web << istek << aday; };

        const YolBicimi P = YolBicimi::Posix;
        const QString w = QStringLiteral("/k/web");
        satir("start page", P, w, "RevivozOdi.html", "/k/web/RevivozOdi.html");
        satir("sub folder", P, w, "lib/x.js", "/k/web/lib/x.js");
        satir("up and back in", P, w, "lib/../RevivozOdi.html", "/k/web/RevivozOdi.html");
        satir("dots and doubled separators", P, w, "./lib//./x.js", "/k/web/lib/x.js");
        satir("backslash separates", P, w, "lib\\x.js", "/k/web/lib/x.js");
        satir("mixed separators", P, w, "lib/\\/x.js", "/k/web/lib/x.js");
        // Leaving on the way is allowed, since only the end counts: /k/web, up to /k, back into
        // /k/web, then x.js.
        satir("out and back into web", P, w, "..\\web\\x.js", "/k/web/x.js");
        // A folder passes here; that it cannot be served is found out later, when the file is
        // looked for.
        satir("folder inside", P, w, "lib", "/k/web/lib");
        satir("parent", P, w, "../x.txt", "");
        satir("climbs out later", P, w, "lib/../../x.txt", "");
        satir("climbs out by backslashes", P, w, "lib\\..\\..\\x.txt", "");
        // Resolves to /k/webx/a.js, which begins with the characters "/k/web" but is not below
        // that folder.
        satir("sibling sharing the prefix", P, w, "../webx/a.js", "");
        satir("sibling by backslashes", P, w, "..\\webx\\a.js", "");
        // A rooted request replaces the web folder instead of being appended to it, here giving
        // /etc/passwd.
        satir("rooted by backslash", P, w, "\\etc\\passwd", "");
        satir("rooted by slash", P, w, "/etc/passwd", "");
        satir("rooted into web itself", P, w, "/k/web/x.js", "/k/web/x.js");
        // The folder itself does not count as inside; something has to follow it.
        satir("web itself", P, w, ".", "");
        satir("web itself through a folder", P, w, "lib/..", "");
        satir("far above the root", P, w, "../../../../../x", "");
        satir("web given unnormalised", P, "/k/./web//", "lib/x.js", "/k/web/lib/x.js");
        // Both sides are resolved before they are compared: web becomes /k/web, and the request
        // goes up to /k and back into it.
        satir("web given with dots", P, "/k/a/../web", "../web/x.js", "/k/web/x.js");
        satir("dot file", P, w, ".json", "/k/web/.json");
        satir("three dots is a name", P, w, ".../x", "/k/web/.../x");
        satir("a drive letter is a name", P, w, "C:x.js", "/k/web/C:x.js");
        // Posix knows no drives, so "C:" is an ordinary folder name below web and the backslashes
        // merely separate.
        satir("a drive is a name", P, w, "C:\\k\\web\\x.js", "/k/web/C:/k/web/x.js");
        satir("two backslashes are one root", P, w, "\\\\k\\web\\x.js", "/k/web/x.js");

        // The same rule as Windows resolves paths, on every system.
        const YolBicimi W = YolBicimi::Windows;
        const QString c = QStringLiteral("C:\\k\\web");
        satir("windows: start page", W, c, "RevivozOdi.html", "C:\\k\\web\\RevivozOdi.html");
        satir("windows: sub folder", W, c, "lib/x.js", "C:\\k\\web\\lib\\x.js");
        satir("windows: backslashes", W, c, "lib\\x.js", "C:\\k\\web\\lib\\x.js");
        satir("windows: up and back in", W, c, "lib/../RevivozOdi.html", "C:\\k\\web\\RevivozOdi.html");
        satir("windows: web as Qt writes it", W, "C:/k/web", "lib//x.js", "C:\\k\\web\\lib\\x.js");
        satir("windows: web at a drive's root", W, "C:/web", "x.js", "C:\\web\\x.js");
        satir("windows: parent", W, c, "..\\x.txt", "");
        satir("windows: climbs out later", W, c, "lib/..\\..\\x.txt", "");
        satir("windows: sibling sharing the prefix", W, c, "..\\webx\\a.js", "");
        satir("windows: web itself", W, c, ".", "");
        satir("windows: far above the drive's root", W, c, "..\\..\\..\\..\\x", "");
        // Gives C:\k\WEB\x.js. Folder names are compared with their case, so a path that Windows
        // might well open is refused rather than guessed at.
        satir("windows: web in another case", W, c, "..\\WEB\\x.js", "");
        satir("windows: rooted", W, c, "\\Windows\\win.ini", "");
        satir("windows: rooted into web itself", W, c, "\\k\\web\\x.js", "C:\\k\\web\\x.js");
        satir("windows: absolute into web itself", W, c, "C:\\k\\web\\x.js", "C:\\k\\web\\x.js");
        // An absolute request keeps its own spelling of the drive, and "c:" differs from "C:" in
        // the comparison.
        satir("windows: absolute, drive in another case", W, c, "c:\\k\\web\\x.js", "");
        satir("windows: absolute on another drive", W, c, "D:\\k\\web\\x.js", "");
        satir("windows: drive-relative on web's drive", W, c, "C:lib\\x.js", "C:\\k\\web\\lib\\x.js");
        // Here the letter only has to name web's drive, whatever its case; the path then continues
        // from web and takes over web's spelling.
        satir("windows: drive-relative, letter in another case", W, c, "c:x.js", "C:\\k\\web\\x.js");
        satir("windows: drive-relative climbs out", W, c, "C:..\\x.js", "");
        satir("windows: drive-relative on another drive", W, c, "D:x.js", "");
        // Only an ASCII letter before the colon makes a drive. Otherwise the colon is part of a
        // name, as in the next row.
        satir("windows: a digit is no drive", W, c, "1:x.js", "C:\\k\\web\\1:x.js");
        satir("windows: a non-ASCII letter is no drive", W, c, QString::fromUtf8("ş:x.js"),
              QString::fromUtf8("C:\\k\\web\\ş:x.js"));

        // A program folder on a network share: the share's root is the root.
        const QString u = QStringLiteral("\\\\server\\share\\RevivozOdi\\web");
        satir("share: start page", W, u, "RevivozOdi.html", "\\\\server\\share\\RevivozOdi\\web\\RevivozOdi.html");
        satir("share: web as Qt writes it", W, "//server/share/RevivozOdi/web", "lib/x.js",
              "\\\\server\\share\\RevivozOdi\\web\\lib\\x.js");
        satir("share: up and back in", W, u, "..\\web\\x.js", "\\\\server\\share\\RevivozOdi\\web\\x.js");
        satir("share: parent", W, u, "../x.js", "");
        // The first ".." reaches \\server\share and the second stays there, so the result is
        // \\server\share\share\web\x.js, outside web. Were the share name removable, the path
        // would end up inside.
        satir("share: .. stops at the share's root", W, "\\\\server\\share\\web", "..\\..\\share\\web\\x.js", "");
        satir("share: far above the share's root", W, u, "..\\..\\..\\..\\..\\share2\\x.js", "");
        // Rooted means from the share's root: server and share are kept, and only the part after
        // them is replaced.
        satir("share: rooted into web itself", W, u, "\\RevivozOdi\\web\\x.js",
              "\\\\server\\share\\RevivozOdi\\web\\x.js");
        satir("share: rooted", W, u, "\\x.js", "");
        satir("share: the share itself into web", W, u, "\\\\server\\share\\RevivozOdi\\web\\x.js",
              "\\\\server\\share\\RevivozOdi\\web\\x.js");
        satir("share: another server", W, u, "\\\\evil\\share\\RevivozOdi\\web\\x.js", "");
        satir("share: server in another case", W, u, "\\\\SERVER\\share\\RevivozOdi\\web\\x.js", "");
        satir("share: drive-relative", W, u, "C:x.js", "");
        satir("share: web at the share's root", W, "\\\\server\\share", "x.js", "\\\\server\\share\\x.js");
        // Web is itself the root here, so a ".." that cannot go higher still ends inside web.
        satir("share: .. at the share's root stays there", W, "\\\\server\\share", "..\\x.js", "\\\\server\\share\\x.js");
        satir("share: web itself at the share's root", W, "\\\\server\\share", ".", "");

        // Device paths: "\\?\" takes the drive or the share after it as its root.
        const QString d = QStringLiteral("\\\\?\\C:\\k\\web");
        satir("device: start page", W, d, "RevivozOdi.html", "\\\\?\\C:\\k\\web\\RevivozOdi.html");
        satir("device: web as Qt writes it", W, "//?/C:/k/web", "lib/x.js", "\\\\?\\C:\\k\\web\\lib\\x.js");
        satir("device: up and back in", W, d, "lib\\..\\..\\web\\x.js", "\\\\?\\C:\\k\\web\\x.js");
        // As with the share, the drive cannot be removed: the second ".." has no effect and the
        // result is \\?\C:\C:\web\x.js.
        satir("device: .. stops at the drive", W, "\\\\?\\C:\\web", "..\\..\\C:\\web\\x.js", "");
        satir("device: parent", W, d, "..\\x.js", "");
        satir("device: rooted into web itself", W, d, "\\k\\web\\x.js", "\\\\?\\C:\\k\\web\\x.js");
        satir("device: plain drive path is another path", W, d, "C:\\k\\web\\x.js", "");
        satir("device: drive-relative", W, d, "C:x.js", "");
        satir("device: \\\\.\\ as well", W, "\\\\.\\C:\\k\\web", "..\\..\\..\\k\\web\\x.js", "\\\\.\\C:\\k\\web\\x.js");
        satir("device: share", W, "\\\\?\\UNC\\server\\share\\web", "lib/x.js",
              "\\\\?\\UNC\\server\\share\\web\\lib\\x.js");
        // The root is \\?\UNC\server\share, so the path becomes
        // \\?\UNC\server\share\share\web\x.js.
        satir("device: .. stops at the share", W, "\\\\?\\UNC\\server\\share\\web", "..\\..\\share\\web\\x.js", "");
    }
    void web_icindeki_yol()
    {
        QFETCH(YolBicimi, bicim);
        QFETCH(QString, web);
        QFETCH(QString, istek);
        QFETCH(QString, aday);
        const std::optional<QString> sonuc = ::web_icindeki_yol(web, istek, bicim);
        if (aday.isEmpty()) {
            // value_or keeps the message valid when there is no value, which is the expected case
            // here; on a failure it shows the path that was let through.
            QVERIFY2(!sonuc, qPrintable(sonuc.value_or(QString())));
        } else {
            // Must come before the comparison, as reading an empty optional is undefined.
            QVERIFY(sonuc);
            QCOMPARE(*sonuc, aday);
        }
    }

    // The handler resolves by the rules of the system it runs on.
    void yerli_bicim()
    {
#ifdef _WIN32
        QCOMPARE(pencere::YERLI_BICIM, YolBicimi::Windows);
#else
        QCOMPARE(pencere::YERLI_BICIM, YolBicimi::Posix);
#endif
        // Calls once without the third argument to pin its default. The request is one the two
        // sets of rules read differently: "C:" is part of a name for Posix and a drive for
        // Windows.
        QCOMPARE(::web_icindeki_yol(QStringLiteral("/k/web"), QStringLiteral("C:x.js")),
                 ::web_icindeki_yol(QStringLiteral("/k/web"), QStringLiteral("C:x.js"), pencere::YERLI_BICIM));
    }

    // The type follows from the text after the last dot of the file name, in any case; an
    // extension that is not known, or none, gives application/octet-stream. No file is opened.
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
        // All leading dots belong to the name, not just the first, so "json" is no extension here.
        // In the next row the dot after "a" does start one.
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

// The functions under test only handle text and addresses, so the test runs without a display.
QTEST_GUILESS_MAIN(IsleyiciYol)
#include "yol.moc"
