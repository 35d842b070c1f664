/*
 * Stores the interface language in QSettings and makes the process follow it. secili_dil reads the
 * setting on each call and yaz chooses through it, so a text asked for after kaydet is already in
 * the new language. kaydet stores first and then has uygula switch the default locale and Qt's own
 * translator.
 */
#include "arayuz/dil.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <QVariant>

namespace arayuz::dil {

namespace {

// The translator lives with the application object, so a second application object
// (tests) never sees a translator that belonged to the first.
constexpr char CEVIRMEN[] = "_velmora_qt_translator";

} // namespace

QString secili_dil()
{
    const QVariant deger = QSettings().value(QLatin1String(PREFERENCE));
    // A missing value, another type or a spelling such as "EN" counts as Turkish.
    if (deger.typeId() == QMetaType::QString && deger.toString() == QLatin1String("en"))
        return QStringLiteral("en");
    return QStringLiteral("tr");
}

QString yaz(const QString& tr, const QString& en)
{
    return secili_dil() == QLatin1String("en") ? en : tr;
}

void uygula(const QString& dil)
{
    const bool en = dil == QLatin1String("en");
    if (!en && dil != QLatin1String("tr"))
        return;
    QLocale::setDefault(QLocale(en ? QStringLiteral("en_US") : QStringLiteral("tr_TR")));

    QCoreApplication* uyg = QCoreApplication::instance();
    if (!uyg)
        return;
    if (auto* eski = uyg->property(CEVIRMEN).value<QTranslator*>())
        QCoreApplication::removeTranslator(eski);
    // Cleared before the early return and the load, so neither leaves a removed translator
    // recorded.
    uyg->setProperty(CEVIRMEN, QVariant::fromValue<QTranslator*>(nullptr));
    if (en)
        return;

    auto* cevirmen = new QTranslator(uyg);
    if (cevirmen->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(cevirmen);
        uyg->setProperty(CEVIRMEN, QVariant::fromValue<QTranslator*>(cevirmen));
    }
}

void kaydet(const QString& dil)
{
    if (dil != QLatin1String("tr") && dil != QLatin1String("en"))
        return;
    // Choosing "tr" while nothing is stored also ends here and writes nothing.
    if (dil == secili_dil())
        return;
    QSettings().setValue(QLatin1String(PREFERENCE), dil);
    uygula(dil);
}

} // namespace arayuz::dil
