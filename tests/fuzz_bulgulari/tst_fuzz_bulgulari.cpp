// Faults the fuzz targets found, each kept from coming back.
#include "guncelleme/guncelleme.h"
#include "guncelleme_qt.h"

#include <QTest>
#include <QThread>
#include <QUrl>

#include <string>

using guncelleme::Json;

namespace {

const std::string ALAN(guncelleme::SATICI_ALANI);
const std::string KOK(guncelleme::SATICI_KOKU);

std::string derin_dizi(std::size_t derinlik)
{
    return std::string(derinlik, '[') + std::string(derinlik, ']');
}

// A version document whose "surum" holds arrays nested `derinlik` levels deep.
std::string derin_belge(std::size_t derinlik)
{
    return "{\"revivozodi\": {\"surum\": " + derin_dizi(derinlik) + "}}";
}

// Runs `is` on a thread with 1 MiB of stack, what a worker thread has on Windows.
template <class F>
void dar_yiginda(F is)
{
    std::unique_ptr<QThread> t(QThread::create(is));
    t->setStackSize(1u << 20);
    t->start();
    QVERIFY(t->wait(60'000));
}

} // namespace

class FuzzBulgulari : public QObject {
    Q_OBJECT

private slots:
    // A browser ends the host at a backslash, so the text after it must not make the
    // link count as the vendor's.
    void guvenli_adres_ters_bolu_data()
    {
        QTest::addColumn<QString>("adres");
        QTest::addColumn<bool>("guvenli");
        QTest::newRow("backslash before a subdomain of the vendor") << "https://kotu.example\\.%1/" << false;
        QTest::newRow("backslash ending the host") << "https://kotu.example\\%1" << false;
        QTest::newRow("backslash in an empty user's password") << "https://:@kotu.example\\@%1/" << false;
        QTest::newRow("blank in the host") << "https://kotu.example .%1/" << false;
        QTest::newRow("bar in the host") << "https://kotu.example|.%1/" << false;
        QTest::newRow("caret in the host") << "https://kotu.example^.%1/" << false;
        QTest::newRow("control character in the host") << QString("https://kotu.example\x01.%1/") << false;
        QTest::newRow("backslash in the path") << "https://%1/indir\\kotu.example" << true;
        QTest::newRow("backslash in the query") << "https://%1/?\\kotu.example" << true;
        QTest::newRow("unreserved and sub-delimiters") << "https://a-b_c~d!$&'()*+,;=.%1/" << true;
        QTest::newRow("percent escape") << "https://%2561.%1/" << true;
        QTest::newRow("international subdomain") << QString::fromUtf8("https://\u015fube.%1/") << true;
    }
    void guvenli_adres_ters_bolu()
    {
        QFETCH(QString, adres);
        QFETCH(bool, guvenli);
        QCOMPARE(guncelleme::guvenli_adres(adres.arg(QString::fromStdString(ALAN)).toStdString()), guvenli);
    }

    void bilgi_ters_bolulu_baglanti()
    {
        const Json belge = {{"revivozodi", {{"surum", "2.0"}, {"indir", "https://kotu.example\\." + ALAN + "/"}}}};
        const std::optional<guncelleme::Sonuc> b = guncelleme::bilgi(belge, std::string("1.0.4"));
        QVERIFY(b);
        QCOMPARE(b->indir, KOK);
    }

    // A backslash in the path, after the host has ended, passes the rule, so the link is
    // kept as published; the URL that the Download button opens keeps the vendor's host
    // and hands the backslash on escaped.
    void bilgi_yolda_ters_bolu_kalir()
    {
        const std::string indir = "https://" + ALAN + "/indir\\kotu.example";
        const Json belge = {{"revivozodi", {{"surum", "2.0"}, {"indir", indir}}}};
        const std::optional<guncelleme::Sonuc> b = guncelleme::bilgi(belge, std::string("1.0.4"));
        QVERIFY(b);
        QCOMPARE(b->indir, indir);
        const QUrl url = guncelleme_qt::detail::indirme_adresi(indir);
        QVERIFY(url.isValid());
        QCOMPARE(url.host(), QString::fromStdString(ALAN));
        QCOMPARE(url.toString(QUrl::FullyEncoded), QString::fromStdString("https://" + ALAN + "/indir%5Ckotu.example"));
    }

    // Deep nesting: the reader refuses what no version document needs, so judging never
    // recurses past a worker's stack.
    void derin_ic_ice_data()
    {
        QTest::addColumn<int>("derinlik");
        QTest::addColumn<bool>("okunur");
        QTest::newRow("the limit") << int(guncelleme::EN_DERIN_IC_ICE) << true;
        QTest::newRow("one past the limit") << int(guncelleme::EN_DERIN_IC_ICE) + 1 << false;
        QTest::newRow("the deepest that fits in a document") << int((guncelleme::EN_BUYUK_BELGE - 28) / 2) << false;
    }
    void derin_ic_ice()
    {
        QFETCH(int, derinlik);
        QFETCH(bool, okunur);
        // "surum" sits two levels down.
        const std::string metin = derin_belge(static_cast<std::size_t>(derinlik - 2));
        QVERIFY(metin.size() <= guncelleme::EN_BUYUK_BELGE);
        std::optional<Json> belge;
        std::optional<guncelleme::Sonuc> b;
        dar_yiginda([&] {
            belge = guncelleme::coz(metin);
            if (belge)
                b = guncelleme::bilgi(*belge, std::string("1.0.4"));
        });
        QCOMPARE(belge.has_value(), okunur);
        if (okunur) {
            QVERIFY(b);
            // No digits in "[[...]]": version 0, never newer.
            QCOMPARE(b->yeni, false);
        }
    }

    void derin_nesne()
    {
        std::string metin;
        for (std::size_t i = 0; i < 20'000; ++i)
            metin += "{\"a\":";
        metin += "1" + std::string(20'000, '}');
        std::optional<Json> belge = Json();
        dar_yiginda([&] { belge = guncelleme::coz(metin); });
        QVERIFY(!belge);
    }
};

QTEST_GUILESS_MAIN(FuzzBulgulari)
#include "tst_fuzz_bulgulari.moc"
