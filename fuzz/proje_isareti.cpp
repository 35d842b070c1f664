// Download names: the project marker "~PK<id>_<0|1>.json" at the very end of the
// suggested name, and the extension that picks the save folder and the filter.
#include "denetim.h"
#include "pencere/kayit.h"

namespace {

// The marker by hand, from the end of the name: the extension as written, the digit,
// then 1 to 16 id characters after "~PK". Letters compare by case folding, as a
// case-insensitive match does.
struct Isaret {
    qsizetype bas;
    QString id;
    bool farkli;
    QString uz;
};

bool esit_katlanmis(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool id_karakteri(QChar c)
{
    const QChar k = c.toCaseFolded();
    return (k >= u'a' && k <= u'z') || (k >= u'0' && k <= u'9');
}

std::optional<Isaret> elle_bul(const QString& ad)
{
    const qsizetype n = ad.size();
    if (n < 5 + 2 + 1 + 3 || !esit_katlanmis(QStringView(ad).right(5), u".json"))
        return std::nullopt;
    const QChar rakam = ad[n - 6];
    if (ad[n - 7] != u'_' || (rakam != u'0' && rakam != u'1'))
        return std::nullopt;
    const qsizetype id_sonu = n - 7;
    // The regular expression takes the leftmost "~PK" whose id reaches the "_".
    std::optional<Isaret> bulunan;
    for (qsizetype uzunluk = 1; uzunluk <= 16 && id_sonu - uzunluk - 3 >= 0; ++uzunluk) {
        const qsizetype id_basi = id_sonu - uzunluk;
        if (!id_karakteri(ad[id_basi]))
            break;
        const qsizetype bas = id_basi - 3;
        if (ad[bas] == u'~' && esit_katlanmis(QStringView(ad).mid(bas + 1, 2), u"pk"))
            bulunan = Isaret{bas, ad.mid(id_basi, uzunluk).toLower(), rakam == u'1', ad.right(5)};
    }
    return bulunan;
}

void ad_kurali(const QString& onerilen)
{
    const pencere::IndirmeAdi n = pencere::indirme_adi(onerilen);
    const QString ad = onerilen.isEmpty() ? QStringLiteral("dosya") : onerilen;
    const std::optional<Isaret> isaret = elle_bul(ad);

    GEREK(n.id.has_value() == isaret.has_value(), onerilen << n.id.value_or(QStringLiteral("<none>")));
    if (isaret) {
        GEREK(*n.id == isaret->id && n.farkli == isaret->farkli, onerilen << *n.id << n.farkli);
        GEREK(n.ad == ad.left(isaret->bas) + isaret->uz, onerilen << n.ad);
        GEREK(n.id->size() >= 1 && n.id->size() <= 16, onerilen << *n.id);
    } else {
        GEREK(n.ad == ad && !n.farkli, onerilen << n.ad << n.farkli);
    }

    // The extension: from the last dot of the last component on, lower case; leading
    // dots begin none.
    QStringView son = QStringView(ad);
    const qsizetype ayrac = std::max(son.lastIndexOf(u'/'), son.lastIndexOf(u'\\'));
    son = son.mid(ayrac + 1);
    qsizetype bas = 0;
    while (bas < son.size() && son[bas] == u'.')
        ++bas;
    const qsizetype nokta = son.lastIndexOf(u'.');
    const QString uz = nokta >= bas && nokta >= 0 ? son.mid(nokta).toString().toLower() : QString();
    GEREK(n.uz == uz, onerilen << n.uz << uz);
    if (isaret)
        GEREK(n.uz.toCaseFolded() == u".json", onerilen << n.uz);

    bool nc = ad.toLower().endsWith(QStringLiteral(".paket.json"));
    for (const char* u : pencere::NC_UZANTI)
        nc = nc || uz == QLatin1String(u);
    GEREK(n.nc == nc, onerilen << n.nc);

    // The temporary file sits beside the target under the target's whole name.
    const QString gecici = pencere::gecici_ad(n.ad);
    GEREK(gecici.endsWith(QStringLiteral(".kayit.tmp")), n.ad << gecici);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boyut)
{
    const QByteArray girdi = fuzz::bayt(veri, boyut);
    ad_kurali(QString::fromUtf8(girdi));
    ad_kurali(fuzz::utf16(girdi));
    return 0;
}
