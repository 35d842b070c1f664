// The tab page: console messages turned into commands (and nothing else let through),
// the open dialog with its remembered folder, and the unsaved-changes test.
#include "pencere_yardim.h"

#include "arayuz/dil.h"

#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWebEngineView>

using pencere::AnaPencere;
using pencere::Sayfa;

namespace {

const QByteArray SAYFA = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Deneme</title><script>\n"
                         "window.__kayit = [];\n"
                         "window.__vmcamSekmeler = function (liste, etkin) { __kayit.push(['sekmeler', liste, etkin]); };\n"
                         "</script></head><body>deneme</body></html>";

// Qt's default console handling writes page messages to the "js" logging category.
QStringList js_gunlugu;
QtMessageHandler onceki_isleyici = nullptr;

void gunluk_isleyici(QtMsgType tur, const QMessageLogContext& baglam, const QString& mesaj)
{
    if (baglam.category && qstrcmp(baglam.category, "js") == 0)
        js_gunlugu << mesaj;
    else if (onceki_isleyici)
        onceki_isleyici(tur, baglam, mesaj);
}

} // namespace

class PencereSayfa : public QObject {
    Q_OBJECT

    QTemporaryDir kok;
    std::unique_ptr<AnaPencere> w;

    QString yol(const QString& ad) const { return kok.filePath(ad); }

    bool yuklu(QWebEnginePage* s)
    {
        return yardim::bekle([&] { return yardim::js(s, QStringLiteral("!!window.__kayit")).toBool(); }, 20000);
    }

    QStringList eylemler() const
    {
        QStringList sonuc;
        for (Sayfa* s : w->sayfalar())
            sonuc << s->requestedUrl().toString(QUrl::FullyEncoded).section(u'?', 1);
        return sonuc;
    }

    // Answers the open dialog that chooseFiles shows: picks `secilecek` (nothing picked
    // means cancel) and keeps what the dialog was opened with.
    QStringList sec(Sayfa* s, QWebEnginePage::FileSelectionMode kip, const QStringList& secilecek,
                    yardim::Gorulen* gorulen)
    {
        yardim::Yanitlayici yanit;
        yanit.ekle(yardim::Yanitlayici::dosya(secilecek));
        const QStringList sonuc = s->chooseFiles(kip, {}, {});
        *gorulen = yanit.gorulen.value(0);
        return sonuc;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(kok.isValid());
        baslat::klasor_ayarla(kok.path());
        QVERIFY(yardim::dosya_yaz(yol(QStringLiteral("web/RevivozOdi.html")), SAYFA));
        for (const char* ad : {"parcalar/mil.step", "parcalar/proje.JSON", "parcalar/b.json", "diger/c.stl"})
            QVERIFY(yardim::dosya_yaz(yol(QString::fromLatin1(ad)), "x"));
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
        w = std::make_unique<AnaPencere>();
        QVERIFY(yardim::guncellemeyi_durdur(w.get()));
        QVERIFY(yuklu(w->sayfa()));
    }

    void cleanupTestCase()
    {
        w.reset();
    }

    void init()
    {
        QSettings ayarlar;
        ayarlar.remove(QStringLiteral("klasor/ac"));
        ayarlar.remove(QLatin1String(arayuz::dil::PREFERENCE));
        while (w->sekmeler->count() > 1)
            w->_sekmeyi_sil(qobject_cast<QWebEngineView*>(w->sekmeler->widget(1)));
    }

    void kirli_data()
    {
        QTest::addColumn<QString>("baslik");
        QTest::addColumn<bool>("kaydedildi_kapat");
        QTest::addColumn<bool>("kirli");
        // The engine strips blanks at both ends of a title: the mark of a project without a
        // name arrives without its blank, and still marks unsaved work.
        QTest::newRow("marked") << QString::fromUtf8("• Parça — RevivozOdi") << false << true;
        QTest::newRow("marked, saved on its way to closing") << QString::fromUtf8("• Parça") << true << false;
        QTest::newRow("bullet without the blank") << QString::fromUtf8("•Parça") << false << false;
        QTest::newRow("mark alone") << QString::fromUtf8("• ") << false << true;
        QTest::newRow("mark alone, saved on its way to closing") << QString::fromUtf8("• ") << true << false;
        QTest::newRow("mark and suffix") << QString::fromUtf8("•  — RevivozOdi") << false << true;
        QTest::newRow("bullet at the end") << QString::fromUtf8("Parça •") << false << false;
        QTest::newRow("plain") << QString::fromUtf8("Parça") << false << false;
    }
    void kirli()
    {
        QFETCH(QString, baslik);
        QFETCH(bool, kaydedildi_kapat);
        QFETCH(bool, kirli);
        Sayfa* s = w->sayfa();
        s->kaydedildi_kapat = kaydedildi_kapat;
        yardim::js(s, QStringLiteral("document.title = %1; 0").arg(yardim::js_dize(baslik)));
        QTRY_COMPARE(s->title(), baslik.simplified());
        QCOMPARE(s->kirli(), kirli);
        s->kaydedildi_kapat = false;
    }

    // A page writes a command; the host carries it out and the page receives the new tab
    // list, whatever console level the command was written at.
    void konsol_komutu()
    {
        Sayfa* s = w->sayfa();
        yardim::js(s, QStringLiteral("document.title = 'Deneme'; 0"));
        QTRY_COMPARE(w->sekmeler->tabText(0), QStringLiteral("Deneme"));
        yardim::js(s, QStringLiteral("window.__kayit = []; console.info('VMCAM:sekme:arti'); 0"));
        QTRY_COMPARE(w->sekmeler->count(), 2);
        const QJsonArray liste{QJsonObject{{"ad", "Deneme"}, {"ipucu", "Deneme"}},
                               QJsonObject{{"ad", "Yeni proje"}, {"ipucu", ""}}};
        const QJsonValue beklenen = QJsonArray{QStringLiteral("sekmeler"), liste, 1};
        QTRY_VERIFY(
            QJsonDocument::fromJson(yardim::js(s, QStringLiteral("JSON.stringify(window.__kayit)")).toString().toUtf8())
                .array()
                .contains(beklenen));

        // Two commands of one turn run in their order; the level does not matter.
        yardim::js(s, QStringLiteral("console.warn('VMCAM:sekme:yeni'); console.error('VMCAM:sekme:ornek'); "
                                          "console.log('VMCAM:sekme:arti'); 0"));
        QTRY_COMPARE(w->sekmeler->count(), 5);
        QCOMPARE(eylemler(), (QStringList{"", "sekme=1", "sekme=1&eylem=yeni", "sekme=1&eylem=ornek", "sekme=1"}));
    }

    void komut_olmayan_mesajlar()
    {
        Sayfa* s = w->sayfa();
        yardim::js(s, QStringLiteral("console.info('vmcam:sekme:arti'); console.info(' VMCAM:sekme:arti'); "
                                          "console.info('VMCAMsekme:arti'); console.error('sekme:arti'); 0"));
        // A command written after them is carried out, so they were received and dropped.
        yardim::js(s, QStringLiteral("console.info('VMCAM:sekme:yeni'); 0"));
        QTRY_COMPARE(w->sekmeler->count(), 2);
        QTest::qWait(100);
        QCOMPARE(eylemler(), (QStringList{"", "sekme=1&eylem=yeni"}));
    }

    // No message of a tab reaches Qt's own console logging, commands or not. A plain
    // page on the same profile shows that the logging would have seen them.
    void qt_gunlugune_gitmez()
    {
        js_gunlugu.clear();
        onceki_isleyici = qInstallMessageHandler(gunluk_isleyici);
        yardim::js(w->sayfa(), QStringLiteral("console.error('sekme hatasi'); console.warn('sekme uyarisi'); "
                                                   "console.error('VMCAM:bilinmeyen'); 0"));
        QWebEnginePage duz(w->profil);
        QSignalSpy bitti(&duz, &QWebEnginePage::loadFinished);
        duz.setHtml(QStringLiteral("<script>console.error('duz sayfa');</script>"));
        QVERIFY(bitti.wait(20000));
        const bool duz_geldi = yardim::bekle([] { return js_gunlugu.contains(QStringLiteral("duz sayfa")); }, 10000);
        qInstallMessageHandler(onceki_isleyici);
        QVERIFY2(duz_geldi, qPrintable(js_gunlugu.join(u'|')));
        QCOMPARE(js_gunlugu, QStringList{QStringLiteral("duz sayfa")});
    }

    // The command runs later, in the event loop; a page that is gone by then takes its
    // command with it.
    void giden_sayfanin_komutu()
    {
        auto* kalan = new Sayfa(w->profil, w.get());
        kalan->javaScriptConsoleMessage(QWebEnginePage::InfoMessageLevel, QStringLiteral("VMCAM:sekme:arti"), 1, {});
        QCOMPARE(w->sekmeler->count(), 1);
        QTRY_COMPARE(w->sekmeler->count(), 2);
        delete kalan;

        auto* giden = new Sayfa(w->profil, w.get());
        giden->javaScriptConsoleMessage(QWebEnginePage::InfoMessageLevel, QStringLiteral("VMCAM:sekme:arti"), 1, {});
        delete giden;
        QTest::qWait(200);
        QCOMPARE(w->sekmeler->count(), 2);
    }

    void ac_diyalogu_tek_dosya()
    {
        Sayfa* s = w->sayfa();
        yardim::Gorulen g;
        const QString secilen = yol(QStringLiteral("parcalar/proje.JSON"));
        const QStringList sonuc = sec(s, QWebEnginePage::FileSelectOpen, {secilen}, &g);
        QCOMPARE(sonuc, QStringList{secilen});
        QCOMPARE(g.klasor, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QCOMPARE(g.baslik, QString::fromUtf8("Aç"));
        QCOMPARE(g.filtreler, (QStringList{QStringLiteral("Desteklenen dosyalar (*.step *.stp *.igs *.iges *.stl *.json)"),
                                           QString::fromUtf8("Bütün dosyalar (*.*)")}));
        QCOMPARE(g.kip, QFileDialog::ExistingFile);
        QCOMPARE(s->son_secilen, std::optional(secilen));
        QCOMPARE(s->son_acilan, std::optional(secilen));
        QCOMPARE(QSettings().value(QStringLiteral("klasor/ac")).toString(), yol(QStringLiteral("parcalar")));

        // The remembered folder is where the next dialog starts; a STEP file is picked
        // but is no project.
        const QString step = yol(QStringLiteral("parcalar/mil.step"));
        QCOMPARE(sec(s, QWebEnginePage::FileSelectOpen, {step}, &g), QStringList{step});
        QCOMPARE(g.klasor, yol(QStringLiteral("parcalar")));
        QCOMPARE(s->son_secilen, std::optional(step));
        QCOMPARE(s->son_acilan, std::nullopt);
    }

    void ac_diyalogu_ingilizce()
    {
        QSettings().setValue(QLatin1String(arayuz::dil::PREFERENCE), QStringLiteral("en"));
        yardim::Gorulen g;
        sec(w->sayfa(), QWebEnginePage::FileSelectOpen, {}, &g);
        QCOMPARE(g.baslik, QStringLiteral("Open"));
        QCOMPARE(g.filtreler, (QStringList{QStringLiteral("Supported files (*.step *.stp *.igs *.iges *.stl *.json)"),
                                           QStringLiteral("All files (*.*)")}));
    }

    // Cancelling forgets an earlier pick and keeps the remembered folder.
    void ac_diyalogu_vazgec()
    {
        Sayfa* s = w->sayfa();
        QSettings().setValue(QStringLiteral("klasor/ac"), yol(QStringLiteral("diger")));
        s->son_secilen = QStringLiteral("/eski/secim.json");
        s->son_acilan = QStringLiteral("/eski/secim.json");
        yardim::Gorulen g;
        QCOMPARE(sec(s, QWebEnginePage::FileSelectOpen, {}, &g), QStringList());
        QCOMPARE(g.klasor, yol(QStringLiteral("diger")));
        QCOMPARE(s->son_secilen, std::nullopt);
        QCOMPARE(s->son_acilan, std::nullopt);
        QCOMPARE(QSettings().value(QStringLiteral("klasor/ac")).toString(), yol(QStringLiteral("diger")));
    }

    void ac_diyalogu_coklu()
    {
        Sayfa* s = w->sayfa();
        yardim::Gorulen g;
        const QStringList iki = {yol(QStringLiteral("parcalar/b.json")), yol(QStringLiteral("parcalar/mil.step"))};
        const QStringList sonuc = sec(s, QWebEnginePage::FileSelectOpenMultiple, iki, &g);
        QCOMPARE(g.kip, QFileDialog::ExistingFiles);
        QCOMPARE(sonuc, iki);
        QCOMPARE(s->son_secilen, std::nullopt);
        QCOMPARE(s->son_acilan, std::nullopt);
        QCOMPARE(QSettings().value(QStringLiteral("klasor/ac")).toString(), yol(QStringLiteral("parcalar")));

        // One file in the multiple dialog is a single pick.
        const QString tek = yol(QStringLiteral("diger/c.stl"));
        QCOMPARE(sec(s, QWebEnginePage::FileSelectOpenMultiple, {tek}, &g), QStringList{tek});
        QCOMPARE(s->son_secilen, std::optional(tek));
        QCOMPARE(s->son_acilan, std::nullopt);
        QCOMPARE(QSettings().value(QStringLiteral("klasor/ac")).toString(), yol(QStringLiteral("diger")));
    }
};

REVIVOZODI_MOTOR_TESTI(PencereSayfa)
#include "sayfa.moc"
