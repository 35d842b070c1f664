// The update check in the real main window: the checker its constructor starts, and the
// manual check end to end, from the page's button through the command channel and the
// worker to the box the user sees. Checks go to the stand-in server on 127.0.0.1.
#include "guncelleme_qt.h"
#include "pencere_yardim.h"
#include "surum.h"
#include "test_sunucusu.h"

#include "arayuz/dil.h"

#include <QElapsedTimer>
#include <QTimer>

using guncelleme_qt::detail::Kopru;
using yardim::Yanitlayici;

class GuncellemeUctan : public QObject {
    Q_OBJECT

    TestSunucusu sunucu;
    yardim::Duzen d;
    int kopru_baslangic = 0;

    // The page's own button, as the user presses it.
    void dugmeye_bas()
    {
        yardim::js(d.s(0), QStringLiteral("document.getElementById('guncelleme').click(); true"));
    }

    QList<QMessageBox*> bildirimler() const
    {
        QList<QMessageBox*> liste;
        for (QMessageBox* k : d.w->findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly)) {
            if (!k->isModal())
                liste << k;
        }
        return liste;
    }

public:
    static void initMain() { yardim::sema_hazirla(); }

private slots:
    void initTestCase()
    {
        yardim::uygulama_hazirla();
        QVERIFY2(sunucu.baslat(), qPrintable(sunucu.hata));
        guncelleme::GUVENILEN_SERTIFIKALAR = sunucu.yetkili;
        kopru_baslangic = Kopru::canli();
    }

    void init()
    {
        arayuz::dil::kaydet(QStringLiteral("tr"));
        QVERIFY(d.kur());
    }

    void cleanup()
    {
        d.birak();
        QTRY_COMPARE_WITH_TIMEOUT(Kopru::canli(), kopru_baslangic, 15000);
    }

    void pencere_denetleyiciyi_kurar()
    {
        guncelleme_qt::Denetleyici* ilk = d.w->_guncelleme_denetleyici;
        QVERIFY(ilk);
        QCOMPARE(ilk->parent(), d.w.get());
        QCOMPARE(ilk->ust, d.w.get());
        QVERIFY(ilk->_zaman->isActive());
        QCOMPARE(ilk->_zaman->interval(), 21600000);
        QVERIFY(!ilk->_kopru); // the first check waits 15 s

        // A second start makes a second, independent checker.
        guncelleme_qt::Denetleyici* ikinci = guncelleme_qt::baslat(d.w.get(), arayuz::dil::yaz, 20000, 1);
        QCOMPARE(d.w->_guncelleme_denetleyici, ikinci);
        QVERIFY(ikinci != ilk);
        QCOMPARE(ilk->parent(), d.w.get());
        QCOMPARE(ikinci->parent(), d.w.get());
        QVERIFY(ilk->_zaman->isActive());
        QCOMPARE(ikinci->_zaman->interval(), 3600000);
    }

    // The delays as the window's own constructor sets them, read from the checker's timers
    // right after construction instead of waited for: the first check 15 s after the
    // window was made, then every 6 hours counted from the same moment.
    void pencere_ilk_denetimi_15_saniye_sonra_baslatir()
    {
        d.birak();
        guncelleme::ADRES = sunucu.adres("/guncel.json");
        QElapsedTimer saat;
        saat.start();
        d.w = std::make_unique<pencere::AnaPencere>();
        guncelleme_qt::Denetleyici* denetleyici = d.w->_guncelleme_denetleyici;
        QVERIFY(denetleyici);
        QTimer* ilk = denetleyici->_ilk;
        QTimer* zaman = denetleyici->_zaman;
        const int ilk_kalan = ilk->remainingTime();
        const int zaman_kalan = zaman->remainingTime();
        const qint64 gecen = saat.elapsed();

        QCOMPARE(guncelleme_qt::GECIKME_MS, 15000);
        QCOMPARE(ilk->parent(), denetleyici);
        QVERIFY(ilk->isActive());
        QVERIFY(ilk->isSingleShot());
        QCOMPARE(ilk->interval(), 15000);
        // Started within the constructor, not later: what is left is 15 s less the time
        // since the constructor began, give or take the 5 % a coarse timer may move.
        QVERIFY2(ilk_kalan <= 15750 && ilk_kalan >= 14250 - gecen,
                 qPrintable(QStringLiteral("%1 ms left, %2 ms since construction began").arg(ilk_kalan).arg(gecen)));
        QCOMPARE(zaman->parent(), denetleyici);
        QVERIFY(zaman->isActive());
        QVERIFY(!zaman->isSingleShot());
        QCOMPARE(zaman->interval(), 6 * 3600 * 1000);
        QVERIFY2(zaman_kalan <= 21600000 / 20 * 21 && zaman_kalan >= 21600000 / 20 * 19 - gecen,
                 qPrintable(QStringLiteral("%1 ms left, %2 ms since construction began").arg(zaman_kalan).arg(gecen)));
        QVERIFY(!denetleyici->_kopru);

        // That timer is what starts the first check, once; the repeating one goes on.
        ilk->setInterval(0);
        QTRY_VERIFY_WITH_TIMEOUT(denetleyici->_kopru, 15000);
        QVERIFY(!ilk->isActive());
        QVERIFY(zaman->isActive());
        QCOMPARE(zaman->interval(), 21600000);
        const guncelleme_qt::detail::Kopru* kopru = denetleyici->_kopru.get();
        QTest::qWait(200);
        QCOMPARE(denetleyici->_kopru.get(), kopru);

        d.w->show();
        d.yanit = std::make_unique<Yanitlayici>();
        QVERIFY(yardim::hazirla(d.s(0)));
    }

    void elle_denetim_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("yol");
        QTest::addColumn<QString>("metin"); // the information box's text; "" for the notice

        QTest::newRow("could not check, Turkish")
            << "tr" << "/404" << "Sürüm bilgisi alınamadı (internet bağlantısını denetleyin).";
        QTest::newRow("could not check, English")
            << "en" << "/404" << "Could not check for updates (check the internet connection).";
        QTest::newRow("latest, Turkish") << "tr" << "/guncel.json" << "En son sürümü kullanıyorsunuz (1.0.4).";
        QTest::newRow("latest, English") << "en" << "/guncel.json" << "You are using the latest version (1.0.4).";
        QTest::newRow("newer, Turkish") << "tr" << "/surum.json" << "";
        QTest::newRow("newer, English") << "en" << "/surum.json" << "";
    }

    void elle_denetim()
    {
        QFETCH(QString, dil);
        QFETCH(QString, yol);
        QFETCH(QString, metin);
        QVERIFY(yardim::guncellemeyi_durdur(d.w.get()));
        arayuz::dil::kaydet(dil);
        guncelleme::ADRES = sunucu.adres(yol.toUtf8().constData());
        if (!metin.isEmpty())
            d.yanit->ekle(Yanitlayici::reddet());

        dugmeye_bas();
        QTRY_VERIFY_WITH_TIMEOUT(d.w->_guncelleme_elle_kopru, 15000);
        if (!metin.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(d.yanit->bos(), 15000);
            QCOMPARE(d.yanit->gorulen.size(), 1);
            const yardim::Gorulen& g = d.yanit->gorulen.front();
            QCOMPARE(g.tur, QStringLiteral("bilgi"));
            QCOMPARE(g.baslik, QString::fromUtf8(surum::AD));
            QCOMPARE(g.metin, metin);
            QCOMPARE(g.dugmeler.size(), 1);
            QCOMPARE(g.ust, d.w.get());
            QVERIFY(!d.w->_guncelleme_elle);
            QVERIFY(bildirimler().isEmpty());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(d.w->_guncelleme_elle, 15000);
            QMessageBox* k = d.w->_guncelleme_elle;
            QVERIFY(k->isVisible());
            QVERIFY(!k->isModal());
            QCOMPARE(k->parentWidget(), d.w.get());
            QCOMPARE(k->windowTitle(), dil == u"en" ? QStringLiteral("Update available") : QStringLiteral("Yeni sürüm var"));
            QCOMPARE(k->informativeText().section(u'\n', 0, 0),
                     dil == u"en" ? QStringLiteral("Faster tool paths.") : QStringLiteral("Daha hızlı yol planlama."));
            // No information box before or after the notice: one would have opened inside
            // the handler that handed over the notice.
            QVERIFY(d.yanit->gorulen.isEmpty());
            QVERIFY(d.yanit->beklenmeyen.isEmpty());
        }
    }

    void iki_elle_denetim_iki_bildirim()
    {
        QVERIFY(yardim::guncellemeyi_durdur(d.w.get()));
        guncelleme::ADRES = sunucu.adres("/surum.json");
        dugmeye_bas();
        QTRY_VERIFY_WITH_TIMEOUT(d.w->_guncelleme_elle, 15000);
        QPointer<QMessageBox> ilk = d.w->_guncelleme_elle;
        const Kopru* ilk_kopru = d.w->_guncelleme_elle_kopru.get();

        // The second press does not look at the open notice.
        dugmeye_bas();
        QTRY_VERIFY_WITH_TIMEOUT(d.w->_guncelleme_elle != ilk, 15000);
        QVERIFY(d.w->_guncelleme_elle_kopru.get() != ilk_kopru);
        QVERIFY(ilk && ilk->isVisible());
        QVERIFY(d.w->_guncelleme_elle->isVisible());
        QCOMPARE(bildirimler().size(), 2);
    }

    void acik_periyodik_bildirim_elle_bildirimi_durdurmaz()
    {
        guncelleme::ADRES = sunucu.adres("/surum.json");
        QVERIFY(yardim::guncellemeyi_durdur(d.w.get()));
        guncelleme_qt::Denetleyici* periyodik = guncelleme_qt::baslat(d.w.get(), arayuz::dil::yaz, 0, 6);
        QTRY_VERIFY_WITH_TIMEOUT(periyodik->_acik, 15000);
        dugmeye_bas();
        QTRY_VERIFY_WITH_TIMEOUT(d.w->_guncelleme_elle, 15000);
        QVERIFY(d.w->_guncelleme_elle != periyodik->_acik);
        QVERIFY(periyodik->_acik->isVisible());
        QCOMPARE(bildirimler().size(), 2);
    }

    void pencere_elle_denetim_beklerken_kapanir()
    {
        QVERIFY(yardim::guncellemeyi_durdur(d.w.get()));
        guncelleme::ADRES = sunucu.adres("/bekle/1");
        dugmeye_bas();
        QTRY_VERIFY_WITH_TIMEOUT(d.w->_guncelleme_elle_kopru, 15000);
        QCOMPARE(d.w->_guncelleme_elle_kopru.use_count(), 2L);
        d.birak();
        // The worker finishes into a bridge that outlived the window, then lets it go;
        // nothing opens.
        QTRY_COMPARE_WITH_TIMEOUT(Kopru::canli(), kopru_baslangic, 15000);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<QMessageBox*>(w) && w->isVisible()));
    }
};

QTEST_MAIN(GuncellemeUctan)
#include "tst_guncelleme_uctan.moc"
