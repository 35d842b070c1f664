// The window's plain rules: normal geometry, profile folder, the tab list's bytes, the
// shared ASCII JSON writer, the host-to-page script texts and the edge letters.
#include "ortak/json_ascii.h"
#include "pencere/ana_pencere.h"
#include "pencere/cagri.h"

#include <QDir>
#include <QTest>

using Liste = QList<std::pair<QString, QString>>;
// Table-driven checks of the window's pure helpers, where input goes in and a value comes out,
// with no window opened. Qt Test runs the slot ending in _data first to fill a table, then runs
// its partner once per row, and QFETCH reads the columns back by name and type. The rows share no
// state except the process environment, which the profile folder test changes and puts back. The
// tab list and script texts rest on the same JSON escaping that has its own table, so a change
// there shows up in several tests. The alias keeps the comma of std::pair out of the macro's
// single argument.
Q_DECLARE_METATYPE(Liste)

class PencereSaf : public QObject {
    Q_OBJECT
private slots:
    // The expected rectangle is the work area less 30 pixels on each side, capped at 1500 x 920
    // and centred. For 1920 x 1040 that gives x = (1920 - 1500) / 2 = 210 and y = (1040 - 920) / 2
    // = 60. On 1366 x 728 the cap is not reached, so the size is 1306 x 668 at (30, 30).
    void normal_geometri_data()
    {
        QTest::addColumn<QRect>("alan");
        QTest::addColumn<QRect>("pencere");
        QTest::newRow("full hd") << QRect(0, 0, 1920, 1040) << QRect(210, 60, 1500, 920);
        QTest::newRow("small laptop") << QRect(0, 0, 1366, 728) << QRect(30, 30, 1306, 668);
        // The spare 421 pixels halve to 210, so the leftover pixel falls on the right.
        QTest::newRow("odd width rounds down") << QRect(0, 0, 1921, 1040) << QRect(210, 60, 1500, 920);
        QTest::newRow("odd height rounds down") << QRect(0, 0, 1920, 1041) << QRect(210, 60, 1500, 920);
        // The area's own origin has to be added to the centring offset: (1872 - 1500) / 2 = 186,
        // counted from 48. Without it the window would slide towards the taskbar.
        QTest::newRow("taskbar on the left") << QRect(48, 0, 1872, 1080) << QRect(48 + 186, 80, 1500, 920);
        QTest::newRow("taskbar on top") << QRect(0, 40, 1920, 1040) << QRect(210, 100, 1500, 920);
        // Negative origins are ordinary on a multi-screen desktop: -1920 + 210 = -1710.
        QTest::newRow("screen left of the primary") << QRect(-1920, 0, 1920, 1040) << QRect(-1710, 60, 1500, 920);
        // 1560 - 60 = 1500 and 980 - 60 = 920, the point where the margin rule and the size cap
        // give the same answer.
        QTest::newRow("exactly the limits") << QRect(0, 0, 1560, 980) << QRect(30, 30, 1500, 920);
    }
    void normal_geometri()
    {
        QFETCH(QRect, alan);
        QFETCH(QRect, pencere);
        // The local QRect has the same name as the namespace. This still compiles because lookup
        // of a name before :: ignores variables.
        QCOMPARE(pencere::normal_geometri(alan), pencere);
    }

    void profil_klasoru_data()
    {
        QTest::addColumn<QByteArray>("appdata"); // "-": unset
        QTest::addColumn<QString>("taban");      // empty: the home folder
        QTest::newRow("set") << QByteArray("/veri/roaming") << "/veri/roaming";
        // A variable that is set but empty must fall back to the home folder too; otherwise the
        // path would start at the root.
        QTest::newRow("empty") << QByteArray("") << "";
        QTest::newRow("unset") << QByteArray("-") << "";
    }
    void profil_klasoru()
    {
        QFETCH(QByteArray, appdata);
        QFETCH(QString, taban);
        const QByteArray eski = qgetenv("APPDATA");
        // qgetenv gives an empty array both for an unset and for an empty variable, so the flag is
        // needed to restore the right one of the two.
        const bool vardi = qEnvironmentVariableIsSet("APPDATA");
        if (appdata == "-")
            qunsetenv("APPDATA");
        else
            qputenv("APPDATA", appdata);
        // The result is kept in a variable so that the environment can be restored before any
        // comparison. A failing QCOMPARE returns from the function at once and would skip the
        // restore, leaving the changed APPDATA to later rows.
        const QString sonuc = pencere::profil_klasoru();
        if (vardi)
            qputenv("APPDATA", eski);
        else
            qunsetenv("APPDATA");
        const QString beklenen = (taban.isEmpty() ? QDir::homePath() : taban) + QStringLiteral("/Velmora/RevivozOdi/web");
        QCOMPARE(sonuc, QDir::toNativeSeparators(beklenen));
    }

    void json_dize_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QString() << QByteArray("\"\"");
        QTest::newRow("plain ascii") << "Yeni proje" << QByteArray("\"Yeni proje\"");
        QTest::newRow("quote and backslash") << "a\"b\\c" << QByteArray("\"a\\\"b\\\\c\"");
        QTest::newRow("slash stays") << "C:/x/y" << QByteArray("\"C:/x/y\"");
        QTest::newRow("windows path") << "C:\\Belgeler\\parca.json" << QByteArray("\"C:\\\\Belgeler\\\\parca.json\"");
        QTest::newRow("five short escapes") << "\b\f\n\r\t" << QByteArray("\"\\b\\f\\n\\r\\t\"");
        // QStringLiteral takes its length from the literal, so the leading U+0000 survives; a
        // plain char pointer would end there and test an empty string.
        QTest::newRow("other control characters") << QStringLiteral("\u0000\u0001\u001f") << QByteArray("\"\\u0000\\u0001\\u001f\"");
        QTest::newRow("printable edges") << " ~" << QByteArray("\" ~\"");
        // DEL is ASCII, yet it is expected escaped: the characters written as they are end at the
        // tilde, apart from the quote and the backslash.
        QTest::newRow("DEL") << QStringLiteral("\u007f") << QByteArray("\"\\u007f\"");
        QTest::newRow("s cedilla") << QString::fromUtf8("şaft") << QByteArray("\"\\u015faft\"");
        QTest::newRow("bullet and dash") << QString::fromUtf8("• a — b") << QByteArray("\"\\u2022 a \\u2014 b\"");
        QTest::newRow("lower-case hex") << QStringLiteral("\u00ff\uabcd") << QByteArray("\"\\u00ff\\uabcd\"");
        // One code point becomes two UTF-16 units, each escaped alone. 0x1F600 - 0x10000 = 0xF600;
        // its upper bits 0x3D give d83d and its low ten bits 0x200 give de00.
        QTest::newRow("beyond U+FFFF as surrogates") << QString::fromUtf8("\U0001F600") << QByteArray("\"\\ud83d\\ude00\"");
    }
    void json_dize()
    {
        QFETCH(QString, metin);
        QFETCH(QByteArray, json);
        QCOMPARE(ortak::json_dize(metin), json);
    }

    // The comparison is byte for byte, so the blank after each colon and after each comma between
    // items is part of the expected format, as is the order ad, then ipucu.
    void sekme_listesi_data()
    {
        QTest::addColumn<Liste>("sekmeler");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no tab") << Liste{} << QByteArray("[]");
        QTest::newRow("one fresh tab") << Liste{{"Yeni proje", ""}} << QByteArray("[{\"ad\": \"Yeni proje\", \"ipucu\": \"\"}]");
        QTest::newRow("two tabs, unsaved mark and path")
            << Liste{{"Yeni proje", ""},
                     {QString::fromUtf8("• Şaft"), QString::fromUtf8("C:\\İş\\şaft.json\nUnsaved changes")}}
            << QByteArray("[{\"ad\": \"Yeni proje\", \"ipucu\": \"\"}, "
                          "{\"ad\": \"\\u2022 \\u015eaft\", \"ipucu\": \"C:\\\\\\u0130\\u015f\\\\\\u015faft.json\\nUnsaved changes\"}]");
        QTest::newRow("emoji and DEL") << Liste{{QString::fromUtf8("a\U0001F600\x7f"), "/b/c"}}
                                       << QByteArray("[{\"ad\": \"a\\ud83d\\ude00\\u007f\", \"ipucu\": \"/b/c\"}]");
    }
    void sekme_listesi()
    {
        QFETCH(Liste, sekmeler);
        QFETCH(QByteArray, json);
        QCOMPARE(pencere::sekme_listesi_json(sekmeler), json);
    }

    // Titles as the engine reports them (see the window's engine test for where each
    // comes from), read back into the page's own.
    void sayfa_basligi_data()
    {
        QTest::addColumn<QString>("bildirilen");
        QTest::addColumn<QByteArray>("adres");
        QTest::addColumn<QString>("baslik");
        const QByteArray ilk = "app://vmcam/RevivozOdi.html";
        const QByteArray bos = "app://vmcam/RevivozOdi.html?sekme=1";
        const QByteArray aktarma = "app://vmcam/RevivozOdi.html?sekme=1&eylem=ac&t=0123456789abcdef01234567&ad=";
        QTest::newRow("no title, first tab") << "app://vmcam/RevivozOdi.html" << ilk << "";
        QTest::newRow("no title, empty tab") << "app://vmcam/RevivozOdi.html?sekme=1" << bos << "";
        // The reported text is a partly decoded form of the address: %C3%A7 shows as ç and %20 as
        // a blank, while %25, %26, %3D and %23 stay encoded. A plain comparison with the encoded
        // address would miss the match and pass the address off as a title.
        QTest::newRow("no title, hand-over")
            << QString::fromUtf8("app://vmcam/RevivozOdi.html?sekme=1&eylem=ac&t=0123456789abcdef01234567"
                                 "&ad=parça 1 %2520 +%26%3D%23.json")
            << aktarma + "par%C3%A7a%201%20%2520%20+%26%3D%23.json" << "";
        // Here the reported address is wrapped in U+202A and U+202C, which must not stop it from
        // being recognised as the address.
        QTest::newRow("no title, right-to-left name")
            << QString::fromUtf8("\u202aapp://vmcam/RevivozOdi.html?sekme=1&eylem=ac&t=0123456789abcdef01234567"
                                 "&ad=שלום.json\u202c")
            << aktarma + "%D7%A9%D7%9C%D7%95%D7%9D.json" << "";
        // The no-break space, zero-width space and direction override stay percent-coded in the
        // reported text, so decoding everything on one side only would break the match.
        QTest::newRow("no title, invisible characters")
            << "app://vmcam/RevivozOdi.html?sekme=1&eylem=ac&t=0123456789abcdef01234567&ad=a%C2%A0b%E2%80%8Bc%E2%80%AEd.json"
            << aktarma + "a%C2%A0b%E2%80%8Bc%E2%80%AEd.json" << "";
        QTest::newRow("nothing") << "" << bos << "";
        // The match is against the whole current address. This text is only its beginning, so it
        // counts as a real title and is kept.
        QTest::newRow("another page's address")
            << "app://vmcam/RevivozOdi.html?sekme=1" << QByteArray("app://vmcam/RevivozOdi.html?sekme=1&eylem=yeni")
            << "app://vmcam/RevivozOdi.html?sekme=1";
        // The same marks around anything other than the address belong to the title and must stay.
        QTest::newRow("direction marks around a name")
            << QString::fromUtf8("\u202aParça\u202c") << bos << QString::fromUtf8("\u202aParça\u202c");
        QTest::newRow("name") << QString::fromUtf8("Parça") << bos << QString::fromUtf8("Parça");
        QTest::newRow("name and suffix") << QString::fromUtf8("Parça — RevivozOdi") << bos
                                         << QString::fromUtf8("Parça — RevivozOdi");
        QTest::newRow("mark whose blank was trimmed") << QString::fromUtf8("•") << bos << QString::fromUtf8("• ");
        QTest::newRow("suffix whose blank was trimmed") << QString::fromUtf8("— RevivozOdi") << bos
                                                        << QString::fromUtf8(" — RevivozOdi");
        // An empty name between "• " and " — RevivozOdi" leaves two blanks in a row, which are
        // reported as one; the expected title has both again.
        QTest::newRow("mark and suffix, blanks collapsed and trimmed")
            << QString::fromUtf8("• — RevivozOdi") << bos << QString::fromUtf8("•  — RevivozOdi");
        QTest::newRow("mark and name") << QString::fromUtf8("• Parça") << bos << QString::fromUtf8("• Parça");
        QTest::newRow("bullet joined to a name") << QString::fromUtf8("•Parça") << bos << QString::fromUtf8("•Parça");
        // The lost blank is put back only when the entire text is the suffix; a title that merely
        // starts like it is returned unchanged.
        QTest::newRow("name that begins with the dash")
            << QString::fromUtf8("— RevivozOdiX") << bos << QString::fromUtf8("— RevivozOdiX");
        QTest::newRow("suffix, then more") << QString::fromUtf8("— RevivozOdi — RevivozOdi") << bos
                                           << QString::fromUtf8("— RevivozOdi — RevivozOdi");
    }
    void sayfa_basligi()
    {
        QFETCH(QString, bildirilen);
        QFETCH(QByteArray, adres);
        QFETCH(QString, baslik);
        const QUrl url = QUrl::fromEncoded(adres, QUrl::StrictMode);
        // Strict parsing rejects a badly encoded address, so a typing slip in a row fails here and
        // not as a puzzling title mismatch.
        QVERIFY(url.isValid());
        QCOMPARE(pencere::sayfa_basligi(bildirilen, url), baslik);
    }

    // The scripts are built while the table is filled, and the test itself only compares text. The
    // && guard in every script makes the call do nothing when the page has not defined that
    // function.
    void cagri_metinleri_data()
    {
        QTest::addColumn<QString>("betik");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("tab list")
            << pencere::cagri::sekmeler(pencere::sekme_listesi_json({{"Yeni proje", ""}}), 0)
            << "window.__vmcamSekmeler&&window.__vmcamSekmeler([{\"ad\": \"Yeni proje\", \"ipucu\": \"\"}],0)";
        // The index goes into the script as a bare number, so -1 reaches the page unchanged as the
        // value for no current tab.
        QTest::newRow("tab list without a current tab")
            << pencere::cagri::sekmeler("[]", -1) << "window.__vmcamSekmeler&&window.__vmcamSekmeler([],-1)";
        QTest::newRow("active") << pencere::cagri::etkin() << "window.__vmcamEtkin&&window.__vmcamEtkin()";
        QTest::newRow("maximised") << pencere::cagri::pencere(true)
                                   << "window.__vmcamPencere&&window.__vmcamPencere({buyuk:true})";
        QTest::newRow("normal") << pencere::cagri::pencere(false)
                                << "window.__vmcamPencere&&window.__vmcamPencere({buyuk:false})";
        QTest::newRow("save") << pencere::cagri::kaydet() << "window.__vmcamKaydet&&window.__vmcamKaydet(false)";
        QTest::newRow("open here") << pencere::cagri::ac_burada() << "window.__vmcamAcBurada&&window.__vmcamAcBurada()";
        QTest::newRow("saved") << pencere::cagri::kaydedildi()
                               << "window.__vmcamKaydedildi&&window.__vmcamKaydedildi()";
        // The message is put in as a JSON string literal, so quotes and backslashes in a path
        // cannot end the script's string early. Unlike the other scripts, this one ends with a
        // semicolon, and the comparison is exact.
        QTest::newRow("toast")
            << pencere::cagri::toast(QString::fromUtf8("Kaydedildi: C:\\İş\\şaft \"1\".json"))
            << "window.__vmcamToast&&window.__vmcamToast(\"Kaydedildi: C:\\\\\\u0130\\u015f\\\\\\u015faft \\\"1\\\".json\");";
        QTest::newRow("empty toast") << pencere::cagri::toast(u"") << "window.__vmcamToast&&window.__vmcamToast(\"\");";
    }
    void cagri_metinleri()
    {
        QFETCH(QString, betik);
        QFETCH(QString, beklenen);
        QCOMPARE(betik, beklenen);
    }

    // Edges are stored as int on both sides because QFETCH needs the column's exact type.
    void boyut_kenarlari_data()
    {
        QTest::addColumn<QString>("harfler");
        QTest::addColumn<int>("kenarlar");
        QTest::newRow("none") << "" << 0;
        QTest::newRow("left") << "l" << int(Qt::LeftEdge);
        QTest::newRow("top-left corner") << "tl" << int(Qt::TopEdge | Qt::LeftEdge);
        // Letters must be combined with OR, not added: LeftEdge is 2, and 2 + 2 = 4 would be
        // RightEdge.
        QTest::newRow("repeated letter") << "ll" << int(Qt::LeftEdge);
        // Opposite edges do not cancel each other; the function reports what the letters say.
        QTest::newRow("left and right together") << "lr" << int(Qt::LeftEdge | Qt::RightEdge);
        QTest::newRow("all four") << "brtl" << int(Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge);
        QTest::newRow("capitals are not letters of it") << "LRTB" << 0;
        // Unknown characters are passed over without ending the scan, so the b after "x-" still
        // counts.
        QTest::newRow("other characters skipped") << "x-b 1" << int(Qt::BottomEdge);
    }
    void boyut_kenarlari()
    {
        QFETCH(QString, harfler);
        QFETCH(int, kenarlar);
        QCOMPARE(int(pencere::boyut_kenarlari(harfler)), kenarlar);
    }

    void kenar()
    {
        const QHash<QChar, Qt::Edge> beklenen = {
            {u'l', Qt::LeftEdge}, {u'r', Qt::RightEdge}, {u't', Qt::TopEdge}, {u'b', Qt::BottomEdge}};
        // Hash equality ignores order but needs the same keys and values, so a letter added to the
        // table, dropped or remapped fails here.
        QCOMPARE(pencere::AnaPencere::KENAR, beklenen);
    }
};

// The guiless main creates a QCoreApplication only, so the tests run without a display. The moc
// include after it is needed because the Q_OBJECT class lives in a source file, not a header.
QTEST_GUILESS_MAIN(PencereSaf)
#include "saf.moc"
