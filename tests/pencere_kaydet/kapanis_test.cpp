// Asking before unsaved work is closed: the question, closing one tab and closing the
// program, with the page's real saves in the web engine.
#include "pencere_yardim.h"

#include "arayuz/dil.h"
#include "pencere/ana_pencere.h"
#include "pencere/kayit.h"
#include "pencere/sayfa.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using pencere::Sayfa;
using yardim::Yanitlayici;
using yardim::adlandir;
using yardim::kaydi_beklet;
using yardim::soru;

class KapanisTesti : public QObject {
    Q_OBJECT
public:
    static void initMain() { yardim::sema_hazirla(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void soruKutusu_data();
    void soruKutusu();
    void temizSekme();
    void sekmeKapatCevaplari_data();
    void sekmeKapatCevaplari();
    void adsizKirliSekme_data();
    void adsizKirliSekme();
    void sekmeKaydedipKapanir();
    void programKapanisi();
    void kapanisDiyalogIptal();
    void bekleyenKayitBasarisiz();
    void soruAcikkenKomut_data();
    void soruAcikkenKomut();

private:
    yardim::Duzen d;
    QTemporaryDir kok;

    QString dizin() { return yardim::islev_klasoru(kok.path()); }
    // Names the project of tab i and gives it a known path, so its save asks nothing.
    QString hazirla(int i, const QString& ad)
    {
        Sayfa* s = d.s(i);
        if (!adlandir(s, ad))
            return {};
        const QString yol = dizin() + u'/' + ad + QStringLiteral(".json");
        d.w->_proje_yolu.insert(yardim::proje_id(s), yol);
        return yol;
    }
    QList<bool> atla() const
    {
        QList<bool> l;
        for (Sayfa* s : d.w->sayfalar())
            l.append(s->atla);
        return l;
    }
};

void KapanisTesti::initTestCase()
{
    yardim::uygulama_hazirla();
    QVERIFY(kok.isValid());
}

void KapanisTesti::init()
{
    QVERIFY(d.kur());
}

void KapanisTesti::cleanup()
{
    if (d.yanit)
        QVERIFY2(d.yanit->beklenmeyen.isEmpty(), qPrintable(d.yanit->beklenmeyen_ozeti()));
    d.birak();
}

void KapanisTesti::soruKutusu_data()
{
    QTest::addColumn<QString>("dil");
    QTest::addColumn<QString>("eylem");  // a button's text, "Escape" or "close"
    QTest::addColumn<QString>("cevap");

    QTest::newRow("Kaydet") << "tr" << "Kaydet" << "kaydet";
    QTest::newRow("Kaydetme") << "tr" << "Kaydetme" << "atla";
    QTest::newRow("Vazgec") << "tr" << QString::fromUtf8("Vazgeç") << "vazgec";
    QTest::newRow("Save") << "en" << "Save" << "kaydet";
    QTest::newRow("Discard") << "en" << "Discard" << "atla";
    QTest::newRow("Cancel") << "en" << "Cancel" << "vazgec";
    QTest::newRow("Escape") << "tr" << "Escape" << "vazgec";
    QTest::newRow("box closed") << "en" << "close" << "vazgec";
}

void KapanisTesti::soruKutusu()
{
    QFETCH(QString, dil);
    QFETCH(QString, eylem);
    QFETCH(QString, cevap);
    QSettings().setValue(QStringLiteral("arayuz/dil"), dil);
    Sayfa* s = d.s(0);
    QVERIFY(adlandir(s, QStringLiteral("Parca")));

    d.yanit->ekle(eylem == u"Escape"  ? Yanitlayici::tus(Qt::Key_Escape)
                  : eylem == u"close" ? Yanitlayici::kapat()
                                      : Yanitlayici::dugme(eylem));
    QCOMPARE(d.w->_sor(s), cevap);

    QCOMPARE(d.yanit->gorulen.size(), 1);
    const yardim::Gorulen kutu = d.yanit->gorulen[0];
    const bool en = dil == u"en";
    QCOMPARE(kutu.tur, QStringLiteral("soru"));
    QCOMPARE(kutu.baslik, QStringLiteral("RevivozOdi"));
    QCOMPARE(kutu.ust, d.w.get());
    QCOMPARE(kutu.metin, en ? QString::fromUtf8("Project “Parca” has unsaved changes.\nSave changes?")
                            : QString::fromUtf8("“Parca” projesinde kaydedilmemiş değişiklikler var.\nKaydedilsin mi?"));
    const QString kaydet = en ? QStringLiteral("Save") : QStringLiteral("Kaydet");
    const QString atla = en ? QStringLiteral("Discard") : QStringLiteral("Kaydetme");
    const QString vazgec = en ? QStringLiteral("Cancel") : QString::fromUtf8("Vazgeç");
    QCOMPARE(kutu.dugmeler.size(), 3);
    QCOMPARE(kutu.roller.value(kutu.dugmeler.indexOf(kaydet)), QMessageBox::AcceptRole);
    QCOMPARE(kutu.roller.value(kutu.dugmeler.indexOf(atla)), QMessageBox::DestructiveRole);
    QCOMPARE(kutu.roller.value(kutu.dugmeler.indexOf(vazgec)), QMessageBox::RejectRole);
    QCOMPARE(kutu.varsayilan, kaydet);
}

void KapanisTesti::temizSekme()
{
    QVERIFY(d.sekmeler(2));
    QPointer<Sayfa> ikinci = d.s(1);
    d.w->sekme_kapat(d.g(1));
    QCOMPARE(d.w->sekmeler->count(), 1);
    QTRY_VERIFY(!ikinci);

    // The last tab leaves a fresh one behind.
    QPointer<Sayfa> son = d.s(0);
    d.w->sekme_kapat(d.g(0));
    QCOMPARE(d.w->sekmeler->count(), 1);
    QVERIFY(d.s(0) != son);
    QTRY_VERIFY(!son);
    QTRY_COMPARE(d.g(0)->url().query(), QStringLiteral("sekme=1"));
    QVERIFY(d.yanit->gorulen.isEmpty());
    QVERIFY(d.w->isVisible());

    // No view, no tab: nothing happens.
    d.w->sekme_kapat(nullptr);
    QCOMPARE(d.w->sekmeler->count(), 1);
}

void KapanisTesti::sekmeKapatCevaplari_data()
{
    QTest::addColumn<QString>("dugme");
    QTest::addColumn<bool>("kalir");
    QTest::addColumn<bool>("bekler");
    QTest::newRow("Discard") << "Kaydetme" << false << false;
    QTest::newRow("Cancel") << QString::fromUtf8("Vazgeç") << true << false;
    QTest::newRow("Save") << "Kaydet" << true << true;
}

void KapanisTesti::sekmeKapatCevaplari()
{
    QFETCH(QString, dugme);
    QFETCH(bool, kalir);
    QFETCH(bool, bekler);
    QVERIFY(d.sekmeler(3));
    d.w->sekmeler->setCurrentIndex(2);
    QPointer<Sayfa> s = d.s(1);
    QVERIFY(adlandir(s, QStringLiteral("Orta")));
    kaydi_beklet(s);

    d.yanit->ekle(Yanitlayici::dugme(dugme));
    d.w->sekme_kapat(d.g(1));

    QCOMPARE(d.yanit->gorulen.size(), 1);
    QCOMPARE(d.yanit->gorulen[0].metin, soru(QStringLiteral("Orta")));
    QCOMPARE(d.w->sekmeler->count(), kalir ? 3 : 2);
    if (!kalir) {
        QTRY_VERIFY(!s);
        return;
    }
    QCOMPARE(d.s(1), s.data());
    // The tab asked about was made the current one.
    QCOMPARE(d.w->sekmeler->currentIndex(), 1);
    QCOMPARE(s->kapat_bekliyor, bekler);
    QVERIFY(!s->kaydedildi_kapat);
    QVERIFY(!s->atla);
    QVERIFY(!d.w->_kapanis);
    QTRY_COMPARE(yardim::cagrilar(s, QStringLiteral("Kaydet")).size(), bekler ? 1 : 0);
    if (bekler)
        QCOMPARE(yardim::cagrilar(s, QStringLiteral("Kaydet"))[0].toList().value(1), QVariant(false));
}

// A project without a name: the engine trims the blank after the mark (and the one before
// the suffix), yet the tab holds unsaved work and closing it asks about "Proje".
void KapanisTesti::adsizKirliSekme_data()
{
    QTest::addColumn<QString>("baslik");
    QTest::addColumn<QString>("bildirilen");
    QTest::newRow("mark alone") << QString::fromUtf8("\u2022 ") << QString::fromUtf8("\u2022");
    QTest::newRow("mark and suffix") << QString::fromUtf8("\u2022  \u2014 RevivozOdi")
                                     << QString::fromUtf8("\u2022 \u2014 RevivozOdi");
}

void KapanisTesti::adsizKirliSekme()
{
    QFETCH(QString, baslik);
    QFETCH(QString, bildirilen);
    Sayfa* s = d.s(0);
    yardim::js(s, QStringLiteral("document.title = ") + yardim::js_dize(baslik));
    QTRY_COMPARE(s->title(), bildirilen);
    QVERIFY(s->kirli());

    d.yanit->ekle(Yanitlayici::dugme(QString::fromUtf8("Vazge\u00e7")));
    d.w->sekme_kapat(d.g(0));
    QCOMPARE(d.yanit->gorulen.size(), 1);
    QCOMPARE(d.yanit->gorulen[0].metin,
             QString::fromUtf8("\u201cProje\u201d projesinde kaydedilmemi\u015f de\u011fi\u015fiklikler var.\nKaydedilsin mi?"));
    QCOMPARE(d.s(0), s);
}

// Save on a tab close: the tab waits for the page's save; closed again meanwhile it is
// asked about again, and Save again keeps it waiting; when the save completes, the tab goes.
void KapanisTesti::sekmeKaydedipKapanir()
{
    QVERIFY(d.sekmeler(2));
    QPointer<Sayfa> s = d.s(1);
    const QString yol = hazirla(1, QStringLiteral("Bekleyen"));
    QVERIFY(!yol.isEmpty());
    kaydi_beklet(s);

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    d.w->sekme_kapat(d.g(1));
    QVERIFY(s->kapat_bekliyor);
    QCOMPARE(d.w->sekmeler->count(), 2);

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    d.w->sekme_kapat(d.g(1));
    QCOMPARE(d.yanit->gorulen.size(), 2);
    QCOMPARE(d.w->sekmeler->count(), 2);
    QVERIFY(s->kapat_bekliyor);

    // Now the page saves.
    yardim::js(s, QStringLiteral("__vmcamTest.kaydet(false)"));
    QTRY_COMPARE(d.w->sekmeler->count(), 1);
    QTRY_VERIFY(!s);
    QVERIFY(yardim::oku(yol).contains("Bekleyen"));
    QVERIFY(d.w->isVisible());
}

// Three unsaved tabs and a program close: Discard, Save (the close waits for the save and
// then goes on), Cancel. The next close asks about every unsaved tab again, the one saved
// on the way out included once it has changed again.
void KapanisTesti::programKapanisi()
{
    QVERIFY(d.sekmeler(3));
    const QString a = hazirla(0, QStringLiteral("A"));
    const QString b = hazirla(1, QStringLiteral("B"));
    const QString c = hazirla(2, QStringLiteral("C"));
    QVERIFY(!a.isEmpty() && !b.isEmpty() && !c.isEmpty());
    Sayfa* sb = d.s(1);

    QList<int> sorulan_sekme;
    d.yanit->ekle([&](QWidget* w) {
        sorulan_sekme.append(d.w->sekmeler->currentIndex());
        Yanitlayici::dugme(QStringLiteral("Kaydetme"))(w);
    });
    d.yanit->ekle([&](QWidget* w) {
        sorulan_sekme.append(d.w->sekmeler->currentIndex());
        Yanitlayici::dugme(QStringLiteral("Kaydet"))(w);
    });
    d.yanit->ekle([&](QWidget* w) {
        sorulan_sekme.append(d.w->sekmeler->currentIndex());
        Yanitlayici::dugme(QString::fromUtf8("Vazgeç"))(w);
    });

    QVERIFY(!d.w->close());
    // Waiting for B's save.
    QCOMPARE(d.yanit->gorulen.size(), 2);
    QVERIFY(d.w->_kapanis);
    QVERIFY(d.s(0)->atla);

    QTRY_COMPARE(d.yanit->gorulen.size(), 3);
    QTRY_VERIFY(d.yanit->bos());
    QCOMPARE(d.yanit->gorulen[0].metin, soru(QStringLiteral("A")));
    QCOMPARE(d.yanit->gorulen[1].metin, soru(QStringLiteral("B")));
    QCOMPARE(d.yanit->gorulen[2].metin, soru(QStringLiteral("C")));
    QCOMPARE(sorulan_sekme, (QList<int>{0, 1, 2}));
    QVERIFY(yardim::oku(b).contains("\"B\""));
    QVERIFY(!QFile::exists(a));
    QVERIFY(!QFile::exists(c));

    // Called off: everything as before the close, B's save on the way out forgotten.
    QTRY_VERIFY(!d.w->_kapanis);
    QVERIFY(d.w->isVisible());
    QCOMPARE(atla(), (QList<bool>{false, false, false}));
    QVERIFY(!sb->kaydedildi_kapat);
    QVERIFY(!sb->kapat_bekliyor);
    QTRY_VERIFY(!sb->kirli());

    yardim::js(sb, QStringLiteral("__vmcamTest.duzenle('sonra')"));
    QTRY_VERIFY(sb->kirli());
    for (int i = 0; i < 3; ++i)
        d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydetme")));
    d.w->close();
    QTRY_VERIFY(!d.w->isVisible());
    QCOMPARE(d.yanit->gorulen.size(), 6);
    QCOMPARE(d.yanit->gorulen[3].metin, soru(QStringLiteral("A")));
    QCOMPARE(d.yanit->gorulen[4].metin, soru(QStringLiteral("B")));
    QCOMPARE(d.yanit->gorulen[5].metin, soru(QStringLiteral("C")));
    QVERIFY(!yardim::oku(b).contains("sonra"));
}

// The save dialog of an awaited save is cancelled: the program stays open and the next
// close asks again about the tab answered with Discard.
void KapanisTesti::kapanisDiyalogIptal()
{
    QVERIFY(d.sekmeler(2));
    QVERIFY(!hazirla(0, QStringLiteral("Atlanan")).isEmpty());
    Sayfa* s = d.s(1);
    QVERIFY(adlandir(s, QStringLiteral("Yeni")));
    const QString klasor = dizin();
    QSettings().setValue(QStringLiteral("klasor/kaydet"), klasor);

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydetme")));
    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    d.yanit->ekle(Yanitlayici::reddet());
    QVERIFY(!d.w->close());
    QTRY_VERIFY(d.yanit->bos());
    QCOMPARE(d.yanit->gorulen.size(), 3);
    QCOMPARE(d.yanit->gorulen[2].tur, QStringLiteral("dosya"));

    QTRY_VERIFY(!d.w->_kapanis);
    QVERIFY(d.w->isVisible());
    QVERIFY(!s->kapat_bekliyor);
    QCOMPARE(atla(), (QList<bool>{false, false}));
    QVERIFY(QDir(klasor).isEmpty());
    QVERIFY(yardim::toastlar(s).isEmpty());

    d.yanit->ekle(Yanitlayici::tus(Qt::Key_Escape));
    QVERIFY(!d.w->close());
    QCOMPARE(d.yanit->gorulen.size(), 4);
    QCOMPARE(d.yanit->gorulen[3].metin, soru(QStringLiteral("Atlanan")));
    QVERIFY(d.w->isVisible());
}

// A tab saved on the way out, then the next awaited save fails: the close is called off
// and the first tab's later edits count as unsaved again.
void KapanisTesti::bekleyenKayitBasarisiz()
{
    QVERIFY(d.sekmeler(2));
    const QString a = hazirla(0, QStringLiteral("Ilk"));
    const QString b = hazirla(1, QStringLiteral("Kilitli"));
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    QVERIFY(yardim::dosya_yaz(b, "ESKI"));
    QVERIFY(QFile::setPermissions(b, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    Sayfa* sa = d.s(0);
    Sayfa* sb = d.s(1);

    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    d.yanit->ekle(Yanitlayici::dugme(QStringLiteral("Kaydet")));
    d.yanit->ekle(Yanitlayici::varsayilan());
    QVERIFY(!d.w->close());
    QTRY_COMPARE(d.yanit->gorulen.size(), 3);
    QTRY_VERIFY(d.yanit->bos());
    QCOMPARE(d.yanit->gorulen[2].tur, QStringLiteral("uyari"));

    QTRY_VERIFY(!d.w->_kapanis);
    QVERIFY(d.w->isVisible());
    QVERIFY(yardim::oku(a).contains("\"Ilk\""));
    QCOMPARE(yardim::oku(b), QByteArray("ESKI"));
    QVERIFY(!sb->kapat_bekliyor);
    QVERIFY(!sa->kaydedildi_kapat);

    yardim::js(sa, QStringLiteral("__vmcamTest.duzenle('sonra')"));
    QTRY_VERIFY(sa->kirli());
    QFile::setPermissions(b, QFile::ReadOwner | QFile::WriteOwner);
}

void KapanisTesti::soruAcikkenKomut_data()
{
    QTest::addColumn<QString>("komut");
    QTest::addColumn<QStringList>("sonra");  // the projects asked about once the first answer has taken effect
    QTest::newRow("tab close") << "sekme:kapat:1" << QStringList{"B"};
    QTest::newRow("window close") << "pencere:kapat" << QStringList{"A", "B"};
}

// While the question of A's tab close is up, a page asks for another close. It opens no
// second question: it comes in turn once the answer, Cancel, has taken effect.
void KapanisTesti::soruAcikkenKomut()
{
    QFETCH(QString, komut);
    QFETCH(QStringList, sonra);
    QVERIFY(d.sekmeler(2));
    QVERIFY(adlandir(d.s(0), QStringLiteral("A")));
    QVERIFY(adlandir(d.s(1), QStringLiteral("B")));
    Sayfa* b = d.s(1);

    qsizetype acik_soru = 0;
    d.yanit->ekle([&](QWidget* w) {
        QPointer<QWidget> soru = w;
        yardim::js(b, QStringLiteral("console.info('VMCAM:%1')").arg(komut));
        QTest::qWait(500);
        acik_soru = d.yanit->gorulen.size();
        if (soru)
            Yanitlayici::dugme(QString::fromUtf8("Vazgeç"))(soru);
    });
    // Discard for all but the last, Cancel for that one: each close stays in the end.
    for (qsizetype i = 0; i < sonra.size(); ++i)
        d.yanit->ekle(Yanitlayici::dugme(i + 1 < sonra.size() ? QStringLiteral("Kaydetme") : QString::fromUtf8("Vazgeç")));
    d.w->sekme_kapat(d.g(0));
    QVERIFY2(acik_soru == 1, "a second question opened over the open one");

    QTRY_VERIFY(d.yanit->bos());
    QTest::qWait(300);
    QCOMPARE(d.yanit->gorulen.size(), 1 + sonra.size());
    for (qsizetype i = 0; i < sonra.size(); ++i)
        QCOMPARE(d.yanit->gorulen[1 + i].metin, soru(sonra[i]));
    QCOMPARE(d.w->sekmeler->count(), 2);
    QVERIFY(d.w->isVisible());
}

QTEST_MAIN(KapanisTesti)
#include "kapanis_test.moc"
