// The host-to-page calls as the page's script engine receives them: each road of the real
// window that makes a call, with the script text caught from the engine's debugger and
// compared byte for byte. The page defines none of the functions, so a call that lost
// its test for the function would throw there; the text shows it either way.
#include "betik_yakalayici.h"
#include "pencere_yardim.h"

#include "arayuz/dil.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <algorithm>

using pencere::AnaPencere;
using pencere::Sayfa;
using yardim::Yanitlayici;

namespace {

const QByteArray SAYFA = "<!doctype html><html><head><meta charset=\"utf-8\"><title>\xe2\x80\xa2 Deneme</title></head>"
                         "<body>deneme</body></html>";

// A download started the way the page starts a project save.
const char* INDIR = R"JS(
(function (ad) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob(['{}'], {type: 'application/octet-stream'}));
  a.download = ad;
  document.body.appendChild(a);
  a.click();
  a.remove();
  return 1;
})('Deneme~PKab12_0.json')
)JS";

quint16 PORT = 0;

// The function a host-to-page call names: "window.__vmcamX&&..." gives "__vmcamX".
QString islev(const QString& betik)
{
    return betik.section(u'&', 0, 0).section(u'.', 1);
}

} // namespace

class PencereCagri : public QObject {
    Q_OBJECT

    QTemporaryDir kok;
    std::unique_ptr<AnaPencere> w;
    std::unique_ptr<Yanitlayici> yanit;
    std::unique_ptr<yardim::BetikYakalayici> yakalayici;
    qsizetype once = 0;

    Sayfa* s() const { return yardim::sayfa(*w, 0); }

    // The distinct scripts that call a function which `beklenen` names, compiled in the
    // first tab's page since the road began, in the order of their first run.
    QStringList yakalanan(const QStringList& beklenen)
    {
        QStringList islevler;
        for (const QString& b : beklenen)
            islevler << islev(b);
        QStringList sonuc;
        for (const QString& b : yakalayici->betikler().mid(once)) {
            const bool cagirir = std::any_of(islevler.cbegin(), islevler.cend(),
                                             [&](const QString& i) { return b.contains(i + u'('); });
            if (cagirir && !sonuc.contains(b))
                sonuc << b;
        }
        return sonuc;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(PORT, "no free port for the engine's remote debugging");
        QVERIFY(kok.isValid());
        QVERIFY(yardim::dosya_yaz(kok.filePath(QStringLiteral("web/RevivozOdi.html")), SAYFA));
        baslat::klasor_ayarla(kok.path());
        QApplication::setQuitOnLastWindowClosed(false);
        // The toast names the saved file's path as JSON writes it; the test builds that text by hand.
        QVERIFY2(QRegularExpression(QStringLiteral("^[ -~]*$")).match(kok.path()).hasMatch(), qPrintable(kok.path()));
        QVERIFY(!kok.path().contains(u'"') && !kok.path().contains(u'\\'));
    }

    void init()
    {
        QSettings().clear();
        w = std::make_unique<AnaPencere>();
        QVERIFY(yardim::guncellemeyi_durdur(w.get()));
        w->show();
        QVERIFY(yardim::bekle([&] { return w->sekmeler->tabText(0) == QString::fromUtf8("• Deneme"); }, 30000));
        yanit = std::make_unique<Yanitlayici>();
        yakalayici = std::make_unique<yardim::BetikYakalayici>();
        QVERIFY(yakalayici->baglan(PORT, s()->url()));
        once = yakalayici->betikler().size();
    }

    void cleanup()
    {
        if (yanit)
            QVERIFY2(yanit->beklenmeyen.isEmpty(), "a dialog nobody expected");
        yakalayici.reset();
        yanit.reset();
        w.reset();
    }

    void cagrilar_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("yol");
        QTest::addColumn<QStringList>("beklenen");
        const QString kayit = kok.path() + QStringLiteral("/kay\\u0131t/\\u015eaft.json");
        QTest::newRow("tab list, Turkish")
            << "tr" << "baslik"
            << QStringList{"window.__vmcamSekmeler&&window.__vmcamSekmeler([{\"ad\": \"\\u2022 \\u015eaft\", \"ipucu\": "
                           "\"\\u015eaft\\nKaydedilmemi\\u015f de\\u011fi\\u015fiklikler var\"}],0)"};
        QTest::newRow("tab list, English")
            << "en" << "baslik"
            << QStringList{"window.__vmcamSekmeler&&window.__vmcamSekmeler([{\"ad\": \"\\u2022 \\u015eaft\", \"ipucu\": "
                           "\"\\u015eaft\\nUnsaved changes\"}],0)"};
        QTest::newRow("tab made current") << "tr" << "etkin" << QStringList{"window.__vmcamEtkin&&window.__vmcamEtkin()"};
        QTest::newRow("window maximised")
            << "tr" << "buyut" << QStringList{"window.__vmcamPencere&&window.__vmcamPencere({buyuk:true})"};
        QTest::newRow("save before the tab closes")
            << "tr" << "kapat" << QStringList{"window.__vmcamKaydet&&window.__vmcamKaydet(false)"};
        QTest::newRow("open here") << "tr" << "ac" << QStringList{"window.__vmcamAcBurada&&window.__vmcamAcBurada()"};
        QTest::newRow("saved, Turkish") << "tr" << "kaydet"
                                        << QStringList{"window.__vmcamToast&&window.__vmcamToast(\"Kaydedildi: " + kayit
                                                           + "\");",
                                                       "window.__vmcamKaydedildi&&window.__vmcamKaydedildi()"};
        QTest::newRow("saved, English") << "en" << "kaydet"
                                        << QStringList{"window.__vmcamToast&&window.__vmcamToast(\"Saved: " + kayit + "\");",
                                                       "window.__vmcamKaydedildi&&window.__vmcamKaydedildi()"};
    }
    void cagrilar()
    {
        QFETCH(QString, dil);
        QFETCH(QString, yol);
        QFETCH(QStringList, beklenen);
        QSettings().setValue(QLatin1String(arayuz::dil::PREFERENCE), dil);

        if (yol == u"baslik") {
            yardim::js(s(), QString::fromUtf8("document.title = '• Şaft — RevivozOdi'; 0"));
        } else if (yol == u"etkin") {
            w->komut(QStringLiteral("sekme:arti"), s());
            QCOMPARE(w->sekmeler->currentIndex(), 1);
            w->komut(QStringLiteral("sekme:sec:0"), yardim::sayfa(*w, 1));
            QCOMPARE(w->sekmeler->currentIndex(), 0);
        } else if (yol == u"buyut") {
            QVERIFY(!w->isMaximized());
            w->_pencere_komutu(QStringLiteral("buyut"));
        } else if (yol == u"kapat") {
            yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
            w->sekme_kapat(yardim::gorunum(*w, 0));
            QVERIFY(yanit->bos());
        } else if (yol == u"ac") {
            w->komut(QStringLiteral("sekme:ac:x.json"), s());
        } else if (yol == u"kaydet") {
            const QString hedef = kok.filePath(QString::fromUtf8("kayıt/Şaft.json"));
            QVERIFY(QDir().mkpath(QFileInfo(hedef).path()));
            w->_proje_yolu.insert(QStringLiteral("ab12"), hedef);
            QCOMPARE(yardim::js(s(), QString::fromLatin1(INDIR)).toInt(), 1);
            QVERIFY(yardim::bekle([&] { return QFileInfo(hedef).isFile(); }, 20000));
        }

        // The calls come later, from the engine or a timer; what came is compared either way.
        yardim::bekle([&] { return yakalanan(beklenen).size() >= beklenen.size(); }, 20000);
        QCOMPARE(yakalanan(beklenen), beklenen);
    }
};

int main(int argc, char** argv)
{
    yardim::sema_hazirla();
    QApplication uygulama(argc, argv);
    yardim::adlari_ver();
    // Before the first page: the engine starts its debugging server when it starts.
    PORT = yardim::uzaktan_hata_ayiklama_ac();
    PencereCagri test;
    return QTest::qExec(&test, argc, argv);
}

#include "cagri.moc"
