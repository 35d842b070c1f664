// The interface language: what is stored, the text chooser, and what applying a language
// does to Qt's locale and to Qt's own translation of its standard dialogs.
#include "arayuz/dil.h"
#include "yardim.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTranslator>

#include <cstdio>

namespace {

// Dynamic property of the application object in which arayuz::dil::uygula keeps the translator it
// installed. The tests look the translator up by this name, so the text has to match the one
// uygula uses.
const char* const CEVIRMEN = "_velmora_qt_translator";

// Null when the property is unset, because an invalid QVariant converts to a null pointer; that is
// the expected state once English is applied. It goes through qApp, so it needs a living
// application object.
QTranslator* cevirmen()
{
    return qApp->property(CEVIRMEN).value<QTranslator*>();
}

// A text of Qt's own that "qtbase_tr" translates.
QString iptal()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

// An absent key comes back as an invalid QVariant, which lets kaydet tell "nothing was stored"
// from a stored text.
QVariant saklanan()
{
    return QSettings().value(QLatin1String(arayuz::dil::PREFERENCE));
}

} // namespace

// The stored preference is cleared before each test, but the default locale and the installed
// translator belong to the process and carry over. A test that compares one of those therefore
// sets its starting state itself.
class Dil : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QSettings().remove(QLatin1String(arayuz::dil::PREFERENCE));
    }

    // Just the exact text "en" selects English; the other rows fall back to "tr". The byte array
    // and the one-element list matter because QVariant would convert both to the text "en", so the
    // stored type has to be judged before any conversion.
    void secili_dil_data()
    {
        QTest::addColumn<QVariant>("deger"); // invalid: absent
        QTest::addColumn<QString>("dil");
        QTest::newRow("absent") << QVariant() << "tr";
        QTest::newRow("tr") << QVariant(QStringLiteral("tr")) << "tr";
        QTest::newRow("en") << QVariant(QStringLiteral("en")) << "en";
        QTest::newRow("capitals") << QVariant(QStringLiteral("EN")) << "tr";
        QTest::newRow("leading blank") << QVariant(QStringLiteral(" en")) << "tr";
        QTest::newRow("trailing blank") << QVariant(QStringLiteral("en ")) << "tr";
        QTest::newRow("other language") << QVariant(QStringLiteral("de")) << "tr";
        QTest::newRow("number") << QVariant(1) << "tr";
        QTest::newRow("bytes, not a text") << QVariant(QByteArray("en")) << "tr";
        QTest::newRow("list, not a text") << QVariant(QStringList{QStringLiteral("en")}) << "tr";
    }
    void secili_dil()
    {
        QFETCH(QVariant, deger);
        QFETCH(QString, dil);
        // For the "absent" row nothing is written, so the key stays missing as init() left it.
        if (deger.isValid())
            QSettings().setValue(QLatin1String(arayuz::dil::PREFERENCE), deger);
        QCOMPARE(arayuz::dil::secili_dil(), dil);
        const QString beklenen = dil == u"en" ? QStringLiteral("Open") : QString::fromUtf8("Aç");
        QCOMPARE(arayuz::dil::yaz(QString::fromUtf8("Aç"), QStringLiteral("Open")), beklenen);
    }

    // Read afresh on every call: a language stored by anyone shows in the next text.
    void yaz_her_seferinde_okur()
    {
        // The chosen text is returned as it is: an empty English text gives an empty result and no
        // fallback to the Turkish one, and blanks and line ends survive.
        QCOMPARE(arayuz::dil::yaz(QStringLiteral("a"), QString()), QStringLiteral("a"));
        QSettings().setValue(QLatin1String(arayuz::dil::PREFERENCE), QStringLiteral("en"));
        QCOMPARE(arayuz::dil::yaz(QStringLiteral("a"), QString()), QString());
        QCOMPARE(arayuz::dil::yaz(QString(), QStringLiteral(" b\n")), QStringLiteral(" b\n"));
    }

    // "de_DE" in the last column means that no language was applied, since the test sets that
    // locale just before the call. Saving "tr" over an absent key changes nothing because absent
    // already reads as "tr".
    void kaydet_data()
    {
        QTest::addColumn<QString>("once");  // empty: absent
        QTest::addColumn<QString>("yeni");
        QTest::addColumn<QString>("sonra"); // empty: absent
        QTest::addColumn<QString>("yerel"); // the default locale afterwards
        QTest::newRow("tr while absent: nothing") << "" << "tr" << "" << "de_DE";
        QTest::newRow("en while absent") << "" << "en" << "en" << "en_US";
        QTest::newRow("en again: nothing") << "en" << "en" << "en" << "de_DE";
        QTest::newRow("back to tr") << "en" << "tr" << "tr" << "tr_TR";
        QTest::newRow("tr stored, en") << "tr" << "en" << "en" << "en_US";
        QTest::newRow("another language: nothing") << "" << "de" << "" << "de_DE";
        QTest::newRow("capitals: nothing") << "en" << "TR" << "en" << "de_DE";
        QTest::newRow("empty: nothing") << "en" << "" << "en" << "de_DE";
    }
    void kaydet()
    {
        QFETCH(QString, once);
        QFETCH(QString, yeni);
        QFETCH(QString, sonra);
        QFETCH(QString, yerel);
        if (!once.isEmpty())
            QSettings().setValue(QLatin1String(arayuz::dil::PREFERENCE), once);
        // A locale neither language sets, so only an applied language changes it.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));

        arayuz::dil::kaydet(yeni);
        QCOMPARE(saklanan(), sonra.isEmpty() ? QVariant() : QVariant(sonra));
        QCOMPARE(QLocale().name(), yerel);
    }

    void uygula_tr_iki_kez()
    {
        arayuz::dil::uygula(QStringLiteral("tr"));
        // A QPointer turns null by itself if the second call deletes this translator, so the later
        // check touches no freed memory.
        QPointer<QTranslator> ilk = cevirmen();
        QVERIFY(ilk);
        QCOMPARE(ilk->parent(), qApp);
        QCOMPARE(QLocale().name(), QStringLiteral("tr_TR"));
        QCOMPARE(iptal(), QString::fromUtf8("İptal"));

        arayuz::dil::uygula(QStringLiteral("tr"));
        QTranslator* ikinci = cevirmen();
        QVERIFY(ikinci);
        QVERIFY(ikinci != ilk);
        QVERIFY2(ilk, "a removed translator is not deleted");
        QCOMPARE(iptal(), QString::fromUtf8("İptal"));
        // Only the remembered one is installed: without it, Qt's texts are English.
        QCoreApplication::removeTranslator(ikinci);
        QCOMPARE(iptal(), QStringLiteral("Cancel"));
        // Puts back what the property still remembers, so the tests that follow start with the two
        // in agreement.
        QCoreApplication::installTranslator(ikinci);
    }

    void uygula_en()
    {
        // Turkish first, so that applying English has a translator to remove and a property to
        // clear.
        arayuz::dil::uygula(QStringLiteral("tr"));
        QCOMPARE(iptal(), QString::fromUtf8("İptal"));
        arayuz::dil::uygula(QStringLiteral("en"));
        QCOMPARE(cevirmen(), nullptr);
        QCOMPARE(iptal(), QStringLiteral("Cancel"));
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
    }

    void uygula_gecersiz_data()
    {
        QTest::addColumn<QString>("dil");
        for (const char* d : {"", "de", "TR", "En", " tr"})
            QTest::newRow(d) << QString::fromLatin1(d);
    }
    void uygula_gecersiz()
    {
        QFETCH(QString, dil);
        arayuz::dil::uygula(QStringLiteral("tr"));
        QTranslator* onceki = cevirmen();
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        arayuz::dil::uygula(dil);
        QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));
        // The same pointer shows that nothing was reapplied: a second "tr" would have made a new
        // translator, as uygula_tr_iki_kez shows.
        QCOMPARE(cevirmen(), onceki);
        QCOMPARE(iptal(), QString::fromUtf8("İptal"));
    }
};

// Written out because uygula has to be tried before an application object exists, which the QTest
// main macros leave no room for.
int main(int argc, char** argv)
{
    // Before the application object exists only the default locale changes.
    arayuz::dil::uygula(QStringLiteral("en"));
    // Read at once, since the next uygula replaces the default locale.
    const QString yerel_en = QLocale().name();
    arayuz::dil::uygula(QStringLiteral("tr"));
    const QString yerel_tr = QLocale().name();

    QCoreApplication uygulama(argc, argv);
    yardim::adlari_ver();
    // Also checks that neither early call left a translator behind: the property is empty and Qt's
    // text is still English. On a mismatch no test runs.
    if (yerel_en != u"en_US" || yerel_tr != u"tr_TR" || cevirmen() || iptal() != u"Cancel") {
        std::fprintf(stderr, "before the application object: %s, %s, translator %p\n", qPrintable(yerel_en),
                     qPrintable(yerel_tr), static_cast<void*>(cevirmen()));
        return 1;
    }
    Dil test;
    return QTest::qExec(&test, argc, argv);
}

#include "dil.moc"
