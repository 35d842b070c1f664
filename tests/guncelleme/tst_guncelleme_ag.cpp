// Fetching the version document over real HTTPS from a stand-in server on 127.0.0.1
// (test authority made at start), the blocking check and the background worker.
#include "guncelleme/guncelleme.h"
#include "test_sunucusu.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using guncelleme::Json;
using guncelleme::Sonuc;

namespace {

// Collects the outcomes that workers report, from whichever thread they come.
class Toplayici {
public:
    // The callback keeps a bare pointer to this collector, so the collector has to outlive the
    // workers that may still call it. It notifies with the lock held: a thread in bekle cannot
    // return, and let the condition variable go, before notify_all has finished.
    guncelleme::Geri geri()
    {
        return [this](std::optional<Sonuc> b) {
            std::lock_guard kilit(_kilit);
            _sonuclar.emplace_back(std::move(b), std::this_thread::get_id());
            _kosul.notify_all();
        };
    }

    // True as soon as at least `sayi` outcomes are in, false when `sure` runs out first. The
    // predicate is tested before waiting, so a report that came earlier is not missed, and a
    // spurious wake-up does not end the wait.
    bool bekle(std::size_t sayi, std::chrono::milliseconds sure = std::chrono::seconds(20))
    {
        std::unique_lock kilit(_kilit);
        return _kosul.wait_for(kilit, sure, [&] { return _sonuclar.size() >= sayi; });
    }

    // A copy made under the lock, so the caller can read it while another worker is still adding.
    std::vector<std::pair<std::optional<Sonuc>, std::thread::id>> sonuclar()
    {
        std::lock_guard kilit(_kilit);
        return _sonuclar;
    }

private:
    std::mutex _kilit;
    std::condition_variable _kosul;
    // In order of arrival, which iki_denetim_ust_uste relies on. A failed check adds an entry too,
    // with an empty optional. Guarded by _kilit.
    std::vector<std::pair<std::optional<Sonuc>, std::thread::id>> _sonuclar;
};

// A port on 127.0.0.1 where nothing listens.
int bos_port()
{
    // With no port given the system picks a free one. The server object closes it on return, so a
    // later connection finds no listener.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

} // namespace

// One server serves the whole run, and the tests share process-wide state of guncelleme: the
// trusted certificates, the product code and the last record. A test that changes the certificates
// puts them back itself; the product code is reset in cleanup().
class GuncellemeAg : public QObject {
    Q_OBJECT

    TestSunucusu sunucu;

    std::string adres(const QString& yol) const
    {
        if (yol.startsWith(u"yanlis_ad:"))
            return sunucu.adres("/surum.json", sunucu.yanlis_ad_portu);
        if (yol.startsWith(u"guvenilmeyen:"))
            return sunucu.adres("/surum.json", sunucu.guvenilmeyen_portu);
        if (yol == u"sessiz:")
            return sunucu.adres("/surum.json", sunucu.sessiz_portu);
        // Put together by hand because TestSunucusu::adres writes "https" whatever the port.
        if (yol == u"http:")
            return "http://127.0.0.1:" + std::to_string(sunucu.http_portu) + "/surum.json";
        if (yol == u"kapali:")
            return "https://127.0.0.1:" + std::to_string(bos_port()) + "/surum.json";
        return sunucu.adres(yol.toUtf8().constData());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(sunucu.baslat(), qPrintable(sunucu.hata));
        // Has to come before the first fetch: the server's certificate is signed by an authority
        // made for this run, which the system store does not know.
        guncelleme::GUVENILEN_SERTIFIKALAR = sunucu.yetkili;
    }

    void cleanup()
    {
        // QtTest runs this after a failed test as well, so a product code set before an early
        // return does not leak into the next test.
        guncelleme::URUN = "";
    }

    void oku_data()
    {
        QTest::addColumn<QString>("yol");
        QTest::addColumn<QString>("beklenen"); // the entry's surum, "[]" for an array, "" for none

        QTest::newRow("200 with a valid document") << "/surum.json" << "2.0.0";
        // 203 and 204 are success codes in HTTP, yet they give no document here, just as 404 does.
        QTest::newRow("203") << "/203" << "";
        QTest::newRow("204") << "/204" << "";
        QTest::newRow("404") << "/404" << "";
        QTest::newRow("redirect ending in 200") << "/yonlendir" << "2.0.0";
        QTest::newRow("two redirects, one relative") << "/yonlendir_zincir" << "2.0.0";
        // A redirect may not leave HTTPS, although the redirects above are followed.
        QTest::newRow("redirect to http") << "/http_yonlendir" << "";
        // Together with the next row this fixes the size limit as inclusive: 65,536 bytes are
        // still read, 70,000 give nothing.
        QTest::newRow("70,000-byte body") << "/buyuk" << "";
        QTest::newRow("65,536-byte body") << "/tam_sinir" << "2.0.0";
        QTest::newRow("byte-order mark") << "/bom" << "";
        QTest::newRow("invalid UTF-8") << "/gecersiz_utf8" << "";
        // Any well-formed JSON is handed back; whether it has the shape of a version document is
        // not decided by oku.
        QTest::newRow("JSON array") << "/dizi" << "[]";
        QTest::newRow("not JSON") << "/bozuk" << "";
        QTest::newRow("untrusted certificate") << "guvenilmeyen:" << "";
        QTest::newRow("host-name mismatch") << "yanlis_ad:" << "";
        QTest::newRow("plain http address") << "http:" << "";
        QTest::newRow("nothing listening") << "kapali:" << "";
    }

    void oku()
    {
        QFETCH(QString, yol);
        QFETCH(QString, beklenen);
        const std::optional<Json> j = guncelleme::oku(adres(yol));
        if (beklenen.isEmpty()) {
            // When a document arrives against expectation, the failure message shows its content.
            QVERIFY2(!j.has_value(), j ? j->dump().c_str() : "");
        } else if (beklenen == u"[]") {
            QVERIFY(j.has_value());
            QVERIFY(j->is_array());
        } else {
            QVERIFY(j.has_value());
            QCOMPARE(QString::fromStdString((*j)["revivozodi"]["surum"].get<std::string>()), beklenen);
        }
    }

    // Without the test authority the system store decides, and it does not know it.
    void sistem_deposu_test_yetkilisini_tanimaz()
    {
        guncelleme::GUVENILEN_SERTIFIKALAR = "";
        // The result is kept and checked only after the authority is back in place: a failing
        // QVERIFY returns from the function at once and would leave the later tests without it.
        const bool okundu = guncelleme::oku(adres("/surum.json")).has_value();
        guncelleme::GUVENILEN_SERTIFIKALAR = sunucu.yetkili;
        QVERIFY(!okundu);
        // The same address works again with the authority set, so the refusal above came from
        // trust and not from an unreachable server.
        QVERIFY(guncelleme::oku(adres("/surum.json")).has_value());
    }

    // Each row bounds the elapsed time on both sides. The lower bound shows that the fetch really
    // waited, the upper one that it gave up or finished in time, with room for a slow machine. In
    // the steady-body row the time-out is 0.7 s but at least 1.5 s must pass and the document must
    // still be read, so the time-out limits a wait for data and not the whole exchange.
    void zaman_asimi_data()
    {
        QTest::addColumn<QString>("yol");
        QTest::addColumn<double>("zaman_asimi");
        QTest::addColumn<bool>("okunur");
        QTest::addColumn<int>("en_cok_ms");
        QTest::addColumn<int>("en_az_ms");

        // The upper bound of 2.5 s lies below the 4 s stall, so a fetch that sat out the stall
        // would fail here.
        QTest::newRow("stall before the answer") << "/bekle/4" << 0.5 << false << 2500 << 400;
        QTest::newRow("stall in the middle of the body") << "/yarim/4" << 0.5 << false << 2500 << 400;
        // Each gap is shorter than the time-out, the whole exchange longer.
        QTest::newRow("slow but steady body") << "/damla/40/0.25" << 0.7 << true << 10000 << 1500;
        QTest::newRow("answer within the time-out") << "/bekle/0.3" << 1.5 << true << 3000 << 250;
        // The connection itself succeeds and then no byte comes, so this shows that the time-out
        // covers the handshake as well.
        QTest::newRow("TLS handshake that never gets an answer") << "sessiz:" << 1.0 << false << 3500 << 900;
    }

    void zaman_asimi()
    {
        QFETCH(QString, yol);
        QFETCH(double, zaman_asimi);
        QFETCH(bool, okunur);
        QFETCH(int, en_cok_ms);
        QFETCH(int, en_az_ms);
        QElapsedTimer saat;
        saat.start();
        const bool okundu = guncelleme::oku(adres(yol), zaman_asimi).has_value();
        const qint64 gecen = saat.elapsed();
        QCOMPARE(okundu, okunur);
        QVERIFY2(gecen <= en_cok_ms, qPrintable(QString::number(gecen)));
        QVERIFY2(gecen >= en_az_ms, qPrintable(QString::number(gecen)));
    }

    // The blocking check waits 6 s for a server that never answers, not less and not more.
    void denetle_alti_saniye_bekler()
    {
        QElapsedTimer saat;
        saat.start();
        // No time-out is passed, so the check runs with its built-in one.
        const bool sonuc = guncelleme::denetle("1.0.4", "tr", {}, adres("sessiz:")).has_value();
        const qint64 gecen = saat.elapsed();
        QVERIFY(!sonuc);
        // Ties the bounds below to the constant: whoever changes ZAMAN_ASIMI has to move the 5.8 s
        // and 9 s limits with it.
        QCOMPARE(guncelleme::ZAMAN_ASIMI, 6.0);
        QVERIFY2(gecen >= 5800 && gecen <= 9000, qPrintable(QString::number(gecen)));
    }

    // A name server that never answers: the lookup waits 25 s, the fetch only its own
    // time-out. The helper runs in a private network and mount namespace of its own,
    // where it is the name server; that needs the right to make namespaces (root).
    void ad_sunucusu_yanitsizken_zaman_asimi_tutar()
    {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            QSKIP("unshare (util-linux) is missing: no private name server can be set up here");
        QProcess p;
        p.start(unshare, {QStringLiteral("--mount"), QStringLiteral("--net"), QStringLiteral(TEST_YARDIMCI),
                          QStringLiteral("ad_bekle"), QStringLiteral("1.0")});
        QVERIFY(p.waitForFinished(60000));
        const QString cikti = QString::fromUtf8(p.readAllStandardOutput());
        const QString hata = QString::fromUtf8(p.readAllStandardError());
        // The helper prints "hazir" first once its surroundings are set up. Without that line the
        // machine lacks the means and the test is skipped; after it, whatever goes wrong counts as
        // a failure.
        if (!cikti.startsWith(u"hazir\n"))
            QSKIP(qPrintable(QStringLiteral("no private network namespace with a silent name server could be made "
                                            "here (needs root or CAP_SYS_ADMIN): ") + hata.trimmed()));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // The multiline option lets ^ and $ match at the result line that follows "hazir". A line
        // such as "ms:1010 sorgu:1 sonuc:yok" gives 1010, 1 and "yok".
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^ms:(\\d+) sorgu:(\\d+) sonuc:(\\w+)$"), QRegularExpression::MultilineOption)
                .match(cikti);
        QVERIFY2(m.hasMatch(), qPrintable(cikti + hata));
        // The lookup reached the silent name server, so the fetch really waited on it.
        QVERIFY2(m.captured(2).toInt() >= 1, qPrintable(cikti));
        QCOMPARE(m.captured(3), QStringLiteral("yok"));
        const int ms = m.captured(1).toInt();
        // The helper was given a time-out of 1.0 s, so about a second is expected; 3.5 s is still
        // far below the 25 s of the lookup.
        QVERIFY2(ms >= 900 && ms <= 3500, qPrintable(cikti));
    }

    void urun_ustune_yazmasi_istegi_ve_girisi_belirler()
    {
        // The server answers /baska/surum.json only to the User-Agent "Velmora-baska".
        QVERIFY(!guncelleme::oku(adres("/baska/surum.json")));
        // From here on the product code shapes both the request, so that the server now answers,
        // and the entry that denetle reads when its product argument is empty.
        guncelleme::URUN = "baska";
        QVERIFY(guncelleme::oku(adres("/baska/surum.json")));
        const auto b = guncelleme::denetle("1.0", "tr", {}, adres("/baska/surum.json"));
        QVERIFY(b);
        QCOMPARE(b->son, std::string("5.1"));
        // Asking about another product still sends this program's own code.
        QVERIFY(!guncelleme::denetle("1.0", "tr", "revivozodi", adres("/surum.json")));
    }

    void denetle_son_kaydi_tutar()
    {
        // The language argument decides which link and notes are taken from the document, hence
        // the "/en/" address and the English note below.
        const auto b = guncelleme::denetle("1.0.4", "en", {}, adres("/surum.json"));
        QVERIFY(b);
        QCOMPARE(b->son, std::string("2.0.0"));
        QVERIFY(b->yeni);
        QCOMPARE(b->indir, std::string("https://www.velmora.example/en/download"));
        QCOMPARE(b->notlar, std::string("Faster tool paths."));
        QCOMPARE(b->destek, std::string("destek@velmora.example"));
        QVERIFY(guncelleme::son());
        // The record that son() keeps equals the one returned to the caller, field for field as
        // its comparison defines it.
        QCOMPARE(*guncelleme::son(), *b);

        // A failed check leaves the last record as it was.
        QVERIFY(!guncelleme::denetle("1.0.4", "en", {}, adres("/404")));
        QVERIFY(guncelleme::son());
        QCOMPARE(*guncelleme::son(), *b);
    }

    // With `hepsi` false an outcome that is not newer is reported as empty, the same as a failed
    // check; the callback is still expected in each row. The program claims version 1.0.4, so
    // "/guncel.json" with 1.0.4 counts as current and "/surum.json" with 2.0.0 as newer.
    void arka_planda_data()
    {
        QTest::addColumn<QString>("yol");
        QTest::addColumn<bool>("hepsi");
        QTest::addColumn<QString>("beklenen"); // the reported son, "" for none

        QTest::newRow("no connection, every outcome") << "kapali:" << true << "";
        QTest::newRow("no connection, newer only") << "kapali:" << false << "";
        QTest::newRow("current, every outcome") << "/guncel.json" << true << "1.0.4";
        QTest::newRow("current, newer only") << "/guncel.json" << false << "";
        QTest::newRow("newer, every outcome") << "/surum.json" << true << "2.0.0";
        QTest::newRow("newer, newer only") << "/surum.json" << false << "2.0.0";
    }

    void arka_planda()
    {
        QFETCH(QString, yol);
        QFETCH(bool, hepsi);
        QFETCH(QString, beklenen);
        Toplayici t;
        // The call returns the worker's id without waiting for its result, which is why the
        // outcome is awaited through the collector.
        const std::thread::id is = guncelleme::arka_planda("1.0.4", "tr", t.geri(), adres(yol), {}, hepsi);
        QVERIFY(t.bekle(1));
        const auto sonuclar = t.sonuclar();
        QCOMPARE(sonuclar.size(), size_t(1));
        const auto& [b, kimlik] = sonuclar.front();
        // Reported from the worker's own thread, not the caller's.
        QVERIFY(kimlik == is);
        QVERIFY(kimlik != std::this_thread::get_id());
        QCOMPARE(b ? QString::fromStdString(b->son) : QString(), beklenen);
    }

    void iki_denetim_ust_uste()
    {
        Toplayici t;
        // The first waits a second before its answer, so the second ends first.
        const auto ilk = guncelleme::arka_planda("1.0.4", "tr", t.geri(), adres("/bekle/1"), {}, true);
        // Started while the first is still waiting. If checks were queued one behind the other,
        // the first would report first and the order below would be reversed.
        const auto ikinci = guncelleme::arka_planda("1.0.4", "tr", t.geri(), adres("/surum.json"), {}, true);
        QVERIFY(ilk != ikinci);
        QVERIFY(t.bekle(2));
        const auto sonuclar = t.sonuclar();
        // Entries stand in order of arrival, so the later started check is at index 0. The two
        // addresses deliver different versions, 2.0.0 and 3.0.0, so the records cannot be mistaken
        // for each other.
        QVERIFY(sonuclar[0].second == ikinci);
        QCOMPARE(sonuclar[0].first->son, std::string("2.0.0"));
        QVERIFY(sonuclar[1].second == ilk);
        QCOMPARE(sonuclar[1].first->son, std::string("3.0.0"));
        // The check that ended last with a record wins.
        QCOMPARE(guncelleme::son()->son, std::string("3.0.0"));
    }

    // Runs in a helper process because an exception that escapes a thread function ends the whole
    // program, which would take this test program with it.
    void firlatan_geri_cagri_yalniz_isciyi_bitirir()
    {
        QProcess p;
        // The authority goes along as an argument: the helper is a process of its own and does not
        // share the certificates set in initTestCase.
        p.start(QStringLiteral(TEST_YARDIMCI),
                {QStringLiteral("firlat"), QString::fromStdString(adres("/surum.json")),
                 QString::fromStdString(sunucu.yetkili)});
        QVERIFY(p.waitForFinished(30000));
        const QString hata = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // The output comes from a second check, so the helper was still able to fetch after the
        // first callback threw. The exception itself has to show up on standard error with its
        // type and text.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("ikinci:2.0.0\n"));
        QVERIFY2(hata.contains(u"std::runtime_error: geri cagri patladi"), qPrintable(hata));
    }

    void program_bekleyen_denetimi_beklemeden_biter()
    {
        QElapsedTimer saat;
        saat.start();
        QProcess p;
        // The server holds this answer back for 20 s, so an exit that waited for the worker could
        // not stay below the 5 s checked next.
        p.start(QStringLiteral(TEST_YARDIMCI),
                {QStringLiteral("cikis"), QString::fromStdString(adres("/bekle/20")),
                 QString::fromStdString(sunucu.yetkili)});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(saat.elapsed() < 5000, qPrintable(QString::number(saat.elapsed())));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
        // Sanitizer builds report here when the ending process trips over the worker.
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    }
};

// The guiless main makes a QCoreApplication, enough for QProcess and QTcpServer, so the tests need
// no display.
QTEST_GUILESS_MAIN(GuncellemeAg)
#include "tst_guncelleme_ag.moc"
