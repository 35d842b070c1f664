/*
 * Puts together script source as text and runs nothing itself: callers such as
 * AnaPencere::kaydet_iste pass the result to a page's runJavaScript.
 */
#include "pencere/cagri.h"

#include "ortak/json_ascii.h"

namespace pencere::cagri {

QString sekmeler(const QByteArray& liste_json, int etkin)
{
    // The list goes in unquoted as a script literal, so it must be complete JSON in plain ASCII.
    return QStringLiteral("window.__vmcamSekmeler&&window.__vmcamSekmeler(") + QString::fromLatin1(liste_json)
        + u',' + QString::number(etkin) + u')';
}

QString etkin()
{
    return QStringLiteral("window.__vmcamEtkin&&window.__vmcamEtkin()");
}

QString kaydet()
{
    return QStringLiteral("window.__vmcamKaydet&&window.__vmcamKaydet(false)");
}

QString ac_burada()
{
    return QStringLiteral("window.__vmcamAcBurada&&window.__vmcamAcBurada()");
}

QString toast(QStringView metin)
{
    // json_dize supplies the quotes and escapes, so a backslash in a path cannot break the call.
    return QStringLiteral("window.__vmcamToast&&window.__vmcamToast(") + QString::fromLatin1(ortak::json_dize(metin))
        + QStringLiteral(");");
}

QString kaydedildi()
{
    return QStringLiteral("window.__vmcamKaydedildi&&window.__vmcamKaydedildi()");
}

QString pencere(bool buyuk)
{
    return QStringLiteral("window.__vmcamPencere&&window.__vmcamPencere({buyuk:")
        + (buyuk ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("})");
}

} // namespace pencere::cagri
