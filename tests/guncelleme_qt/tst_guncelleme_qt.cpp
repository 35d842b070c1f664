// The Qt front end of the update check with a plain widget as the window: the hand-over
// bridge, the periodic checker, the new-version notice and the manual check's outcomes.
// Checks go to the stand-in server on 127.0.0.1.
#include "guncelleme_qt.h"
#include "pencere_yardim.h"
#include "surum.h"
#include "test_sunucusu.h"
#include "url_yakalayici.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <memory>

using guncelleme_qt::Gelen;
using guncelleme_qt::detail::Kopru;
using yardim::yaz_ile;

namespace {

const QString KURULUM_TR = QStringLiteral(
    "Yeni kurulum programı eski sürümü kendiliğinden kaldırır ve yenisini onun yerine kurar; ayarlarınız korunur.");
const QString KURULUM_EN = QStringLiteral(
    "The new installer removes the old version by itself and installs the new one in its place; your settings are kept.");

QList<QMessageBox*> kutular(QWidget* ust)
{
    return ust->findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly);
}

int gorunen_kutular(QWidget* ust)
{
    int n = 0;
    for (QMessageBox* k : kutular(ust))
        n += k->isVisible() ? 1 : 0;
    return n;
}

QAbstractButton* dugme(QMessageBox* k, QMessageBox::ButtonRole rol)
{
    for (QAbstractButton* d : k->buttons())
        if (k->buttonRole(d) == rol)
            return d;
    return nullptr;
}

guncelleme::Sonuc kayit(bool yeni, const std::string& notlar = {}, const std::string& indir = "https://www.velmora.example/indir")
{
    return {"1.0.4", yeni ? "2.0.0" : "1.0.4", yeni, indir, notlar, {}};
}

} // namespace

class GuncellemeQt : public QObject {
    Q_OBJECT

    TestSunucusu sunucu;
    int kopru_baslangic = 0;

    void adres(const char* yol) { guncelleme::ADRES = sunucu.adres(yol); }

    // Waits until the checker's latest worker is done and its result has been handled.
    static bool sonuc_islendi(guncelleme_qt::Denetleyici* d)
    {
        if (!QTest::qWaitFor([&] { return d->_kopru && d->_kopru.use_count() == 1; }, 15000))
            return false;
        // The worker emitted before letting go of the bridge; the queued result is due now.
        QCoreApplication::processEvents();
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(sunucu.baslat(), qPrintable(sunucu.hata));
        guncelleme::GUVENILEN_SERTIFIKALAR = sunucu.yetkili;
        kopru_baslangic = Kopru::canli();
    }

    void cleanup()
    {
        // No bridge may outlive its worker and its holder.
        QTRY_COMPARE_WITH_TIMEOUT(Kopru::canli(), kopru_baslangic, 15000);
    }

    void aralik_ms_data()
    {
        QTest::addColumn<double>("saat");
        QTest::addColumn<int>("ms");
        QTest::newRow("6 hours") << 6.0 << 21600000;
        QTest::newRow("half an hour") << 0.5 << 1800000;
        QTest::newRow("a tenth, truncated") << 0.1 << 360000;
        QTest::newRow("one second") << 1.0 / 3600 << 1000;
        QTest::newRow("fraction of a millisecond dropped") << 0.00001 << 36;
        QTest::newRow("zero") << 0.0 << 0;
    }

    void aralik_ms()
    {
        QFETCH(double, saat);
        QFETCH(int, ms);
        QCOMPARE(guncelleme_qt::detail::aralik_ms(saat), ms);
    }

    void aralik_ms_sinir_disi()
    {
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, guncelleme_qt::detail::aralik_ms(1000));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, guncelleme_qt::detail::aralik_ms(-1));
    }

    void kopru_sonucu_gui_is_parcaciginda_verir_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("yol");
        QTest::addColumn<QString>("indir"); // "" when the check fails
        QTest::newRow("Turkish") << "tr" << "/surum.json" << "https://www.velmora.example/tr/indir";
        QTest::newRow("English") << "en" << "/surum.json" << "https://www.velmora.example/en/download";
        QTest::newRow("failed check") << "tr" << "/404" << "";
    }

    void kopru_sonucu_gui_is_parcaciginda_verir()
    {
        QFETCH(QString, dil);
        QFETCH(QString, yol);
        QFETCH(QString, indir);
        adres(yol.toUtf8().constData());
        QList<Gelen> gelenler;
        QList<QThread*> is_parcaciklari;
        auto kopru = guncelleme_qt::_calistir(yaz_ile(dil), [&](const Gelen& b) {
            gelenler << b;
            is_parcaciklari << QThread::currentThread();
        });
        QVERIFY(kopru);
        QTRY_COMPARE_WITH_TIMEOUT(gelenler.size(), 1, 15000);
        QCOMPARE(is_parcaciklari.front(), qApp->thread());
        QCOMPARE(gelenler.front().has_value(), !indir.isEmpty());
        if (gelenler.front())
            QCOMPARE(QString::fromStdString(gelenler.front()->indir), indir);
    }

    void iki_denetim_ust_uste_gelince_sirayla_islenir()
    {
        QStringList sira;
        adres("/bekle/1");
        auto yavas = guncelleme_qt::_calistir(yaz_ile("tr"), [&](const Gelen& b) { sira << QString::fromStdString(b->son); });
        adres("/surum.json");
        auto hizli = guncelleme_qt::_calistir(yaz_ile("tr"), [&](const Gelen& b) { sira << QString::fromStdString(b->son); });
        QTRY_COMPARE_WITH_TIMEOUT(sira.size(), 2, 15000);
        QCOMPARE(sira, QStringList({"2.0.0", "3.0.0"}));
    }

    // The holder lets go at once; the worker still owns the bridge and its result
    // still arrives, after which the bridge goes away.
    void birakilan_kopru_isci_bitene_dek_yasar()
    {
        adres("/bekle/0.5");
        int gelen = 0;
        guncelleme_qt::_calistir(yaz_ile("tr"), [&](const Gelen& b) { gelen += b ? 1 : 100; });
        QCOMPARE(Kopru::canli(), kopru_baslangic + 1);
        QTRY_COMPARE_WITH_TIMEOUT(gelen, 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(Kopru::canli(), kopru_baslangic, 5000);
    }

    // The last owner may let go inside the bridge's own handler, as a new manual check
    // does from the modal box of the previous one.
    void kopru_kendi_isleyicisinde_silinebilir()
    {
        adres("/surum.json");
        std::shared_ptr<Kopru> tutulan;
        int gelen = 0;
        tutulan = guncelleme_qt::_calistir(yaz_ile("tr"), [&](const Gelen& b) {
            tutulan.reset();
            QCOMPARE(Kopru::canli(), kopru_baslangic);
            gelen += b ? 1 : 100;
        });
        // Not processing events: the worker emits, then lets go of its share.
        QElapsedTimer saat;
        saat.start();
        while (tutulan.use_count() != 1 && saat.elapsed() < 15000)
            QThread::msleep(5);
        QCOMPARE(tutulan.use_count(), 1L);
        QTRY_COMPARE_WITH_TIMEOUT(gelen, 1, 5000);
        QVERIFY(!tutulan);
    }

    void pencere_denetim_beklerken_kapanir()
    {
        adres("/bekle/1");
        auto* pencere = new QWidget;
        auto* d = new guncelleme_qt::Denetleyici(pencere, yaz_ile("tr"), 0, 6);
        QTRY_VERIFY(d->_kopru);
        QCOMPARE(d->_kopru.use_count(), 2L);
        delete pencere;
        // The worker ends, emits into a bridge that nobody wants any more and lets go.
        QTRY_COMPARE_WITH_TIMEOUT(Kopru::canli(), kopru_baslangic, 15000);
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    void ilk_denetim_gecikmeden_sonra_yinelenen_yaratilinca_baslar()
    {
        adres("/guncel.json");
        QWidget pencere;
        QElapsedTimer saat;
        saat.start();
        guncelleme_qt::Denetleyici d(&pencere, yaz_ile("tr"), 300, 0.5);
        QCOMPARE(d.parent(), &pencere);
        QCOMPARE(d.ust, &pencere);
        QVERIFY(d._zaman->isActive());
        QVERIFY(!d._zaman->isSingleShot());
        QCOMPARE(d._zaman->interval(), 1800000);
        QCOMPARE(d._zaman->parent(), &d);
        QCOMPARE(d._ilk->parent(), &d);
        QVERIFY(d._ilk->isActive());
        QVERIFY(d._ilk->isSingleShot());
        QCOMPARE(d._ilk->interval(), 300);
        QVERIFY(!d._kopru);
        QTRY_VERIFY(d._kopru);
        QVERIFY2(saat.elapsed() >= 290, qPrintable(QString::number(saat.elapsed())));
        QVERIFY(!d._ilk->isActive());
        QVERIFY(d._zaman->isActive());
        QVERIFY(sonuc_islendi(&d));
    }

    void denetleyici_yalniz_yeni_surumde_bildirir_data()
    {
        QTest::addColumn<QString>("yol");
        QTest::addColumn<int>("bildirim");
        QTest::newRow("newer") << "/surum.json" << 1;
        QTest::newRow("current") << "/guncel.json" << 0;
        QTest::newRow("offline") << "/404" << 0;
    }

    void denetleyici_yalniz_yeni_surumde_bildirir()
    {
        QFETCH(QString, yol);
        QFETCH(int, bildirim);
        adres(yol.toUtf8().constData());
        QWidget pencere;
        guncelleme_qt::Denetleyici d(&pencere, yaz_ile("tr"), 0, 6);
        QTRY_VERIFY(d._kopru);
        QVERIFY(sonuc_islendi(&d));
        QCOMPARE(gorunen_kutular(&pencere), bildirim);
        QCOMPARE(kutular(&pencere).size(), bildirim);
        QCOMPARE(!d._acik.isNull(), bildirim == 1);
        if (d._acik) {
            QCOMPARE(d._acik->parentWidget(), &pencere);
            QVERIFY(!d._acik->isModal());
        }
    }

    void acik_bildirim_ikilenmez_kapaninca_yenisi_gelir()
    {
        adres("/surum.json");
        QWidget pencere;
        // A tick about every 300 ms.
        guncelleme_qt::Denetleyici d(&pencere, yaz_ile("tr"), 0, 0.3 / 3600);
        QTRY_VERIFY_WITH_TIMEOUT(d._acik, 15000);
        QPointer<QMessageBox> ilk = d._acik;
        QVERIFY(ilk->isVisible());

        // Two further ticks find the newer version while the notice is open.
        for (int i = 0; i < 2; ++i) {
            Kopru* onceki = d._kopru.get();
            QTRY_VERIFY_WITH_TIMEOUT(d._kopru.get() != onceki, 5000);
            QVERIFY(sonuc_islendi(&d));
        }
        QCOMPARE(d._acik, ilk);
        QCOMPARE(kutular(&pencere).size(), 1);

        // "Remind me later" hides the notice; the next tick shows a new one.
        dugme(ilk, QMessageBox::RejectRole)->click();
        QVERIFY(ilk);
        QVERIFY(!ilk->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(d._acik != ilk, 5000);
        QVERIFY(d._acik->isVisible());
        QCOMPARE(kutular(&pencere).size(), 2);
        QVERIFY(ilk); // the closed notice stays a hidden child
        delete d._zaman;
        d._zaman = nullptr;
        QVERIFY(sonuc_islendi(&d));
    }

    void elle_bildirim_denetleyiciyi_durdurmaz()
    {
        adres("/surum.json");
        QWidget pencere;
        QMessageBox* elle = guncelleme_qt::bildirim(&pencere, yaz_ile("tr"), kayit(true));
        QVERIFY(elle->isVisible());
        guncelleme_qt::Denetleyici d(&pencere, yaz_ile("tr"), 0, 6);
        QTRY_VERIFY_WITH_TIMEOUT(d._acik, 15000);
        QVERIFY(d._acik != elle);
        QCOMPARE(gorunen_kutular(&pencere), 2);
    }

    void bildirim_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("notlar");
        QTest::addColumn<QString>("baslik");
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QString>("bilgi");
        QTest::addColumn<QStringList>("dugmeler");

        const QString ad = QString::fromUtf8(surum::AD);
        QTest::newRow("Turkish with notes")
            << "tr" << "Daha hızlı." << "Yeni sürüm var" << ad + " 2.0.0 yayımlandı (kurulu: 1.0.4)."
            << "Daha hızlı.\n\n" + KURULUM_TR << QStringList({"İndir", "Sonra hatırlat"});
        QTest::newRow("Turkish without notes")
            << "tr" << "" << "Yeni sürüm var" << ad + " 2.0.0 yayımlandı (kurulu: 1.0.4)." << KURULUM_TR
            << QStringList({"İndir", "Sonra hatırlat"});
        QTest::newRow("English with notes")
            << "en" << "Faster." << "Update available" << ad + " 2.0.0 is available (installed: 1.0.4)."
            << "Faster.\n\n" + KURULUM_EN << QStringList({"Download", "Remind me later"});
        QTest::newRow("English without notes")
            << "en" << "" << "Update available" << ad + " 2.0.0 is available (installed: 1.0.4)." << KURULUM_EN
            << QStringList({"Download", "Remind me later"});
    }

    void bildirim()
    {
        QFETCH(QString, dil);
        QFETCH(QString, notlar);
        QFETCH(QString, baslik);
        QFETCH(QString, metin);
        QFETCH(QString, bilgi);
        QFETCH(QStringList, dugmeler);

        QWidget pencere;
        QMessageBox* k = guncelleme_qt::bildirim(&pencere, yaz_ile(dil), kayit(true, notlar.toStdString()));
        QCOMPARE(k->parentWidget(), &pencere);
        QVERIFY(k->isVisible());
        QVERIFY(!k->isModal());
        QCOMPARE(k->windowModality(), Qt::NonModal);
        QCOMPARE(k->icon(), QMessageBox::Information);
        QCOMPARE(k->windowTitle(), baslik);
        QCOMPARE(k->text(), metin);
        QCOMPARE(k->informativeText(), bilgi);

        const QList<QAbstractButton*> liste = k->buttons();
        QCOMPARE(liste.size(), 2);
        QAbstractButton* indir = dugme(k, QMessageBox::AcceptRole);
        QAbstractButton* sonra = dugme(k, QMessageBox::RejectRole);
        QVERIFY(indir && sonra);
        QCOMPARE(QStringList({indir->text(), sonra->text()}), dugmeler);
        QCOMPARE(liste, QList<QAbstractButton*>({indir, sonra}));
        QCOMPARE(k->defaultButton(), indir);
        QCOMPARE(k->standardButtons(), QMessageBox::StandardButtons());
    }

    // Notes come from the document; markup in them must not become live links.
    void bildirim_metni_duz_yazidir()
    {
        QWidget pencere;
        const std::string notlar = "<a href=\"https://kotu.example\">tikla</a> <b>kalin</b>";
        QMessageBox* k = guncelleme_qt::bildirim(&pencere, yaz_ile("tr"), kayit(true, notlar));
        const auto etiketler = k->findChildren<QLabel*>();
        int metinli = 0;
        for (QLabel* e : etiketler) {
            if (e->text().contains(u"kotu.example") || e->text().contains(u"yayımlandı")) {
                ++metinli;
                QCOMPARE(e->textFormat(), Qt::PlainText);
            }
        }
        QCOMPARE(metinli, 2);
    }

    void indir_baglantiyi_acar_escape_acmaz_data()
    {
        QTest::addColumn<QString>("indir");
        QTest::addColumn<QString>("nasil"); // indir, escape, kapat, sonra
        QTest::addColumn<bool>("acildi");
        QTest::newRow("Download") << "https://www.velmora.example/indir" << "indir" << true;
        QTest::newRow("Download with the vendor's root")
            << QString::fromLatin1(guncelleme::SATICI_KOKU.data(), qsizetype(guncelleme::SATICI_KOKU.size()))
            << "indir" << true;
        QTest::newRow("Remind me later") << "https://www.velmora.example/indir" << "sonra" << false;
        QTest::newRow("Escape") << "https://www.velmora.example/indir" << "escape" << false;
        QTest::newRow("title bar close") << "https://www.velmora.example/indir" << "kapat" << false;
    }

    void indir_baglantiyi_acar_escape_acmaz()
    {
        QFETCH(QString, indir);
        QFETCH(QString, nasil);
        QFETCH(bool, acildi);
        // Stands in for the default browser.
        UrlYakalayici tarayici({QStringLiteral("https"), QStringLiteral("http")});

        QWidget pencere;
        QMessageBox* k = guncelleme_qt::bildirim(&pencere, yaz_ile("tr"), kayit(true, {}, indir.toStdString()));
        QVERIFY(QTest::qWaitForWindowExposed(k));
        if (nasil == u"indir") {
            k->defaultButton()->click();
        } else if (nasil == u"sonra") {
            dugme(k, QMessageBox::RejectRole)->click();
        } else if (nasil == u"escape") {
            k->activateWindow();
            QTest::keyClick(k, Qt::Key_Escape);
        } else {
            k->close();
        }
        QTRY_VERIFY(!k->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(tarayici.acilanlar.isEmpty(), !acildi);
        if (acildi) {
            QCOMPARE(tarayici.acilanlar.size(), 1);
            QCOMPARE(tarayici.acilanlar.front(), QUrl(indir));
        }
        // Closed notices are hidden, not destroyed.
        QCOMPARE(kutular(&pencere).size(), 1);
    }

    // A document's link, through the check and the notice, to what its Download button
    // hands the browser. The record keeps every link that passes the rule, as published;
    // the button opens it as the rule reads it (without the blanks and controls in front,
    // and without tabs and line breaks), as Qt reads that tolerantly (Qt encodes blanks,
    // letters beyond ASCII, "|" and a second "#"). It opens the vendor's root when the
    // rule has already put the root in the record, and when the URL that Qt makes is none
    // the rule would pass: Qt cannot make one, or it has no host, or it carries user
    // information. Never nothing.
    void indir_dugmesi_gecerli_baglanti_acar_data()
    {
        // {alan}: the vendor's domain.
        QTest::addColumn<QString>("indir");
        QTest::addColumn<bool>("kalir");     // false: the rule puts the root in the record
        QTest::addColumn<QString>("acilan"); // what the browser gets, fully encoded

        QTest::newRow("reviewer's example: blank and Turkish letters in the path")
            << "https://www.{alan}/indir/sürüm 9.9/Kurulum.exe?dil=tr" << true
            << "https://www.{alan}/indir/s%C3%BCr%C3%BCm%209.9/Kurulum.exe?dil=tr";
        QTest::newRow("blank in the path") << "https://www.{alan}/yeni surum" << true
                                           << "https://www.{alan}/yeni%20surum";
        QTest::newRow("Turkish letters in path and query")
            << "https://www.{alan}/sürüm/İndir?dil=türkçe&ad=ığş" << true
            << "https://www.{alan}/s%C3%BCr%C3%BCm/%C4%B0ndir?dil=t%C3%BCrk%C3%A7e&ad=%C4%B1%C4%9F%C5%9F";
        QTest::newRow("brackets in the path") << "https://www.{alan}/indir/[2.0]/kur.exe" << true
                                              << "https://www.{alan}/indir/[2.0]/kur.exe";
        QTest::newRow("bar in the path") << "https://www.{alan}/indir|2.0" << true
                                         << "https://www.{alan}/indir%7C2.0";
        QTest::newRow("second # in the fragment") << "https://www.{alan}/indir#kurulum#2" << true
                                                  << "https://www.{alan}/indir#kurulum%232";
        QTest::newRow("percent without digits") << "https://www.{alan}/%zz" << true
                                                << "https://www.{alan}/%25zz";
        QTest::newRow("underscore in a host label") << "https://a_b.{alan}/indir" << true
                                                    << "https://a_b.{alan}/indir";
        QTest::newRow("encoded international label") << "https://xn--vlmora-bva.{alan}/indir" << true
                                                     << "https://xn--vlmora-bva.{alan}/indir";
        QTest::newRow("host label beyond ASCII") << "https://şube.{alan}/indir" << true
                                                 << "https://xn--ube-rza.{alan}/indir";
        QTest::newRow("port 8443") << "https://www.{alan}:8443/indir" << true << "https://www.{alan}:8443/indir";
        QTest::newRow("query and fragment") << "https://www.{alan}/indir?surum=2.0.0&dil=tr#kurulum" << true
                                            << "https://www.{alan}/indir?surum=2.0.0&dil=tr#kurulum";
        QTest::newRow("deeper subdomain") << "https://indir.cdn.{alan}/RevivozOdi-2.0.0.exe" << true
                                          << "https://indir.cdn.{alan}/RevivozOdi-2.0.0.exe";
        QTest::newRow("escaped path") << "https://www.{alan}/s%C3%BCr%C3%BCm" << true
                                      << "https://www.{alan}/s%C3%BCr%C3%BCm";
        QTest::newRow("one trailing point") << "https://www.{alan}./indir" << true << "https://www.{alan}./indir";
        QTest::newRow("the root itself") << "https://{alan}" << true << "https://{alan}";

        // What the rule looks past, the button leaves out too, so it opens what was judged.
        QTest::newRow("leading blank") << " https://www.{alan}/indir/Kurulum.exe?dil=tr" << true
                                       << "https://www.{alan}/indir/Kurulum.exe?dil=tr";
        QTest::newRow("control character before the scheme") << "\x01https://www.{alan}/indir/Kurulum.exe?dil=tr"
                                                             << true << "https://www.{alan}/indir/Kurulum.exe?dil=tr";
        QTest::newRow("leading tab") << "\thttps://www.{alan}/indir" << true << "https://www.{alan}/indir";
        QTest::newRow("line feed and tab in the host") << "https://www.\n{alan}\t/" << true << "https://www.{alan}/";
        QTest::newRow("tab between the slashes") << "https:/\t/www.{alan}/indir/Kurulum.exe?dil=tr" << true
                                                 << "https://www.{alan}/indir/Kurulum.exe?dil=tr";
        QTest::newRow("tab before the slashes") << "https:\t//{alan}" << true << "https://{alan}";

        // The rule holds, but Qt makes no URL of the link: the root opens.
        QTest::newRow("port 70000") << "https://www.{alan}:70000/indir" << true << "https://{alan}";
        QTest::newRow("port 99999") << "https://{alan}:99999/" << true << "https://{alan}";
        QTest::newRow("port that is not a number") << "https://www.{alan}:abc/indir" << true << "https://{alan}";
        QTest::newRow("two trailing points") << "https://www.{alan}../indir" << true << "https://{alan}";
        QTest::newRow("escaped slash in the host") << "https://kotu.example%2F.{alan}/" << true << "https://{alan}";
        QTest::newRow("sub-delimiter in the host") << "https://a!b.{alan}/indir" << true << "https://{alan}";

        // The rule holds, since it looks at no password and the user name it sees is
        // empty, but the browser would get user information: the root opens.
        QTest::newRow("tab as the user name") << "https://\t@{alan}/indir" << true << "https://{alan}";
        QTest::newRow("line break as the user name, with a password") << "https://\r\n:pw@x.{alan}/" << true
                                                                      << "https://{alan}";
        QTest::newRow("empty user name") << "https://@www.{alan}/indir" << true << "https://{alan}";
        QTest::newRow("a password only") << "https://:pw@www.{alan}/indir" << true << "https://{alan}";

        // The rule's own refusals: the record already holds the root.
        QTest::newRow("http") << "http://www.{alan}/indir" << false << "https://{alan}";
        QTest::newRow("another host") << "https://kotu.example/indir" << false << "https://{alan}";
        QTest::newRow("user name") << "https://kullanici@www.{alan}/indir" << false << "https://{alan}";
    }

    void indir_dugmesi_gecerli_baglanti_acar()
    {
        QFETCH(QString, indir);
        QFETCH(bool, kalir);
        QFETCH(QString, acilan);
        const QString alan = QString::fromLatin1(guncelleme::SATICI_ALANI.data(), qsizetype(guncelleme::SATICI_ALANI.size()));
        const QString kok = QString::fromLatin1(guncelleme::SATICI_KOKU.data(), qsizetype(guncelleme::SATICI_KOKU.size()));
        indir.replace(QStringLiteral("{alan}"), alan);
        acilan.replace(QStringLiteral("{alan}"), alan);
        guncelleme::ADRES = sunucu.adres("/belge?indir=") + QUrl::toPercentEncoding(indir).toStdString();
        UrlYakalayici tarayici({QStringLiteral("https"), QStringLiteral("http")});

        QWidget pencere;
        guncelleme_qt::Denetleyici d(&pencere, yaz_ile("tr"), 0, 6);
        QTRY_VERIFY_WITH_TIMEOUT(d._acik, 15000);
        QVERIFY(sonuc_islendi(&d));
        // The record keeps the link as published, or the root where the rule refuses it.
        QCOMPARE(QString::fromStdString(guncelleme::son()->indir), kalir ? indir : kok);
        QVERIFY(QTest::qWaitForWindowExposed(d._acik));
        d._acik->defaultButton()->click();
        QCoreApplication::processEvents();
        QCOMPARE(tarayici.acilanlar.size(), 1);
        const QUrl url = tarayici.acilanlar.front();
        QVERIFY(url.isValid());
        QCOMPARE(url.toString(QUrl::FullyEncoded), acilan);
        QVERIFY(url.userInfo().isEmpty());
        if (acilan == kok)
            QCOMPARE(url, QUrl(kok, QUrl::StrictMode));
    }

    // A record made elsewhere than in the check may hold any link; the button still opens
    // it only as the rule reads it, and only when Qt's URL of that passes the rule. The
    // vendor's root otherwise.
    void bildirim_baska_kayittaki_baglantiyi_kurala_gore_acar_data()
    {
        QTest::addColumn<QString>("indir");  // {alan}: the vendor's domain
        QTest::addColumn<QString>("acilan"); // empty: the vendor's root
        QTest::newRow("leading blank") << " https://www.{alan}/indir" << "https://www.{alan}/indir";
        QTest::newRow("line feed in the host") << "https://www.\n{alan}/" << "https://www.{alan}/";
        QTest::newRow("port 70000") << "https://www.{alan}:70000/indir" << "";
        QTest::newRow("percent in the host") << "https://a%25.{alan}/" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("http") << "http://www.{alan}/indir" << "";
        QTest::newRow("another host") << "https://kotu.example/indir" << "";
        QTest::newRow("user name") << "https://kullanici@www.{alan}/indir" << "";
        QTest::newRow("no host") << "https:/www.{alan}/indir" << "";
    }

    void bildirim_baska_kayittaki_baglantiyi_kurala_gore_acar()
    {
        QFETCH(QString, indir);
        QFETCH(QString, acilan);
        const QString alan = QString::fromLatin1(guncelleme::SATICI_ALANI.data(), qsizetype(guncelleme::SATICI_ALANI.size()));
        indir.replace(QStringLiteral("{alan}"), alan);
        acilan.replace(QStringLiteral("{alan}"), alan);
        if (acilan.isEmpty())
            acilan = QString::fromLatin1(guncelleme::SATICI_KOKU.data(), qsizetype(guncelleme::SATICI_KOKU.size()));
        UrlYakalayici tarayici({QStringLiteral("https"), QStringLiteral("http")});
        QWidget pencere;
        QMessageBox* k = guncelleme_qt::bildirim(&pencere, yaz_ile("tr"), kayit(true, {}, indir.toStdString()));
        QVERIFY(QTest::qWaitForWindowExposed(k));
        k->defaultButton()->click();
        QCoreApplication::processEvents();
        QCOMPARE(tarayici.acilanlar.size(), 1);
        QVERIFY(tarayici.acilanlar.front().isValid());
        QCOMPARE(tarayici.acilanlar.front().toString(QUrl::FullyEncoded), acilan);
    }

    void elle_sonuc_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<int>("durum"); // 0 failed, 1 current, 2 newer
        QTest::addColumn<QString>("metin");

        QTest::newRow("failed, Turkish") << "tr" << 0 << "Sürüm bilgisi alınamadı (internet bağlantısını denetleyin).";
        QTest::newRow("failed, English") << "en" << 0 << "Could not check for updates (check the internet connection).";
        QTest::newRow("current, Turkish") << "tr" << 1 << "En son sürümü kullanıyorsunuz (1.0.4).";
        QTest::newRow("current, English") << "en" << 1 << "You are using the latest version (1.0.4).";
        QTest::newRow("newer") << "tr" << 2 << "";
    }

    void elle_sonuc()
    {
        QFETCH(QString, dil);
        QFETCH(int, durum);
        QFETCH(QString, metin);
        QWidget pencere;
        // Every modal box is answered with its OK button.
        yardim::Yanitlayici yanit(yardim::Yanitlayici::dugme(QMessageBox::Ok));
        const Gelen b = durum == 0 ? Gelen() : Gelen(kayit(durum == 2));
        QMessageBox* bildirim = guncelleme_qt::detail::elle_sonuc(&pencere, yaz_ile(dil), b);
        if (durum == 2) {
            QVERIFY(bildirim);
            QVERIFY(bildirim->isVisible());
            QCOMPARE(yanit.gorulen.size(), 0);
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
            return;
        }
        QVERIFY(!bildirim);
        QCOMPARE(yanit.gorulen.size(), 1);
        const yardim::Gorulen& modal = yanit.gorulen[0];
        QCOMPARE(modal.baslik, guncelleme_qt::_ad());
        QCOMPARE(modal.baslik, QString::fromUtf8(surum::AD));
        QCOMPARE(modal.metin, metin);
        QCOMPARE(modal.ikon, QMessageBox::Information);
        QCOMPARE(modal.dugmeler.size(), 1);
        QCOMPARE(modal.ust, &pencere);
    }

    // A separate process: the program ends while a periodic check waits for the
    // server, and must neither wait for it nor trip over it.
    void program_bekleyen_denetimle_biter()
    {
        QElapsedTimer saat;
        saat.start();
        QProcess p;
        p.start(QStringLiteral(TEST_YARDIMCI), {QString::fromStdString(sunucu.adres("/bekle/20")),
                                                 QString::fromStdString(sunucu.yetkili)});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(saat.elapsed() < 8000, qPrintable(QString::number(saat.elapsed())));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), QByteArray("denetim basladi\n"));
        const QString hata = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(!hata.contains(u"Sanitizer"), qPrintable(hata));
    }
};

QTEST_MAIN(GuncellemeQt)
#include "tst_guncelleme_qt.moc"
