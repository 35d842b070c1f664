#include "pencere/kayit.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

namespace pencere {

const QRegularExpression PROJE_ISARET(QStringLiteral("~PK([a-z0-9]{1,16})_([01])(\\.json)$"),
                                      QRegularExpression::CaseInsensitiveOption);

namespace {

bool ascii_rakam(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int onaltilik(QChar c)
{
    if (ascii_rakam(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Digits only, at least one; the index, or -1 when it is too large for any tab.
std::optional<int> sira_coz(QStringView metin)
{
    if (metin.isEmpty())
        return std::nullopt;
    long long deger = 0;
    for (const QChar c : metin) {
        if (!ascii_rakam(c))
            return std::nullopt;
        if (deger <= INT_MAX)
            deger = deger * 10 + (c.unicode() - u'0');
    }
    return deger > INT_MAX ? -1 : static_cast<int>(deger);
}

bool ayrac_mi(QChar c)
{
#ifdef _WIN32
    return c == u'/' || c == u'\\';
#else
    return c == u'/';
#endif
}

qsizetype surucu_uzunlugu(QStringView yol)
{
#ifdef _WIN32
    if (yol.size() >= 2 && yol[1] == u':' && yol[0].unicode() < 0x80 && yol[0].isLetter())
        return 2;
#else
    Q_UNUSED(yol);
#endif
    return 0;
}

qsizetype son_ayrac(QStringView yol)
{
    for (qsizetype i = yol.size() - 1; i >= 0; --i) {
        if (ayrac_mi(yol[i]))
            return i;
    }
    return -1;
}

const QString PAKET = QString::fromLatin1(PAKET_EKI);
const QString GECICI_EK = QStringLiteral(".kayit.tmp");

} // namespace

const QString KIRLI_ISARET = QStringLiteral("\u2022 ");
const QString SAYFA_EKI = QStringLiteral(" \u2014 RevivozOdi");
const QString KISMI_EK = QStringLiteral(".download");

bool yol_var(const QString& yol)
{
    const QFileInfo bilgi(yol);
    return bilgi.exists() || bilgi.isSymLink();
}

Komut komut_coz(const QString& ad)
{
    static const QString ACILDI = QStringLiteral("acildi:");
    static const QString SEC = QStringLiteral("sekme:sec:");
    static const QString KAPAT = QStringLiteral("sekme:kapat:");
    static const QString PENCERE = QStringLiteral("pencere:");
    static const QString AC = QStringLiteral("sekme:ac:");

    if (ad == u"dil:tr" || ad == u"dil:en")
        return {KomutTuru::dil, ad.right(2)};
    if (ad == u"guncelleme")
        return {KomutTuru::guncelleme};
    if (ad == u"destek")
        return {KomutTuru::destek};
    if (ad.startsWith(ACILDI))
        return {KomutTuru::acildi, ad.mid(ACILDI.size())};
    if (ad.startsWith(SEC)) {
        if (const auto sira = sira_coz(QStringView(ad).mid(SEC.size())))
            return {KomutTuru::sekme_sec, ad.mid(SEC.size()), *sira};
    }
    if (ad.startsWith(KAPAT)) {
        if (const auto sira = sira_coz(QStringView(ad).mid(KAPAT.size())))
            return {KomutTuru::sekme_kapat, ad.mid(KAPAT.size()), *sira};
    }
    if (ad.startsWith(PENCERE))
        return {KomutTuru::pencere, ad.mid(PENCERE.size())};
    if (ad == u"sekme:arti")
        return {KomutTuru::sekme_arti};
    if (ad == u"sekme:yeni")
        return {KomutTuru::sekme_yeni};
    if (ad == u"sekme:ornek")
        return {KomutTuru::sekme_ornek};
    if (ad.startsWith(AC))
        return {KomutTuru::sekme_ac, ad.mid(AC.size())};
    return {};
}

QString yuzde_coz(QStringView metin)
{
    QString sonuc;
    sonuc.reserve(metin.size());
    qsizetype i = 0;
    while (i < metin.size()) {
        // A whole run is decoded at once, so a character split over several escapes
        // comes out whole.
        QByteArray baytlar;
        while (i + 2 < metin.size() && metin[i] == u'%' && onaltilik(metin[i + 1]) >= 0
               && onaltilik(metin[i + 2]) >= 0) {
            baytlar.append(static_cast<char>(onaltilik(metin[i + 1]) * 16 + onaltilik(metin[i + 2])));
            i += 3;
        }
        if (!baytlar.isEmpty()) {
            sonuc += QString::fromUtf8(baytlar);
            continue;
        }
        sonuc += metin[i];
        ++i;
    }
    return sonuc;
}

QString aktarma_anahtari()
{
    std::array<quint32, 3> sozcukler{};
    QRandomGenerator::system()->fillRange(sozcukler.data(), sozcukler.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(sozcukler.data()), sizeof(sozcukler)).toHex());
}

QString son_bilesen(QStringView yol)
{
    if (yol.size() >= 2 && yol[1] == u':' && yol[0].unicode() < 0x80 && yol[0].isLetter())
        yol = yol.mid(2);
    for (qsizetype i = yol.size() - 1; i >= 0; --i) {
        if (yol[i] == u'/' || yol[i] == u'\\')
            return yol.mid(i + 1).toString();
    }
    return yol.toString();
}

bool secilen_uygun(const QString& yol, const QString& ad)
{
    return !yol.isEmpty() && son_bilesen(yol) == ad && QFileInfo(yol).isFile();
}

bool json_mu(const QString& yol)
{
    return yol.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
}

QString klasor_kismi(const QString& yol)
{
    const qsizetype surucu = surucu_uzunlugu(yol);
    const QStringView govde = QStringView(yol).mid(surucu);
    const qsizetype ayrac = son_ayrac(govde);
    if (ayrac < 0)
        return yol.left(surucu);
    // Separators that end the folder part go, unless they are all there is (the root).
    qsizetype son = ayrac;
    while (son > 0 && ayrac_mi(govde[son - 1]))
        --son;
    if (son == 0)
        son = ayrac + 1;
    return yol.left(surucu) + govde.left(son).toString();
}

QString dosya_adi(const QString& yol)
{
    const QStringView govde = QStringView(yol).mid(surucu_uzunlugu(yol));
    return govde.mid(son_ayrac(govde) + 1).toString();
}

QString uzanti(QStringView ad)
{
    for (qsizetype i = ad.size() - 1; i >= 0; --i) {
        if (ad[i] == u'/' || ad[i] == u'\\') {
            ad = ad.mid(i + 1);
            break;
        }
    }
    qsizetype bas = 0;
    while (bas < ad.size() && ad[bas] == u'.')
        ++bas;
    const qsizetype nokta = ad.lastIndexOf(u'.');
    if (nokta < bas)
        return {};
    return ad.mid(nokta).toString().toLower();
}

IndirmeAdi indirme_adi(const QString& onerilen)
{
    IndirmeAdi sonuc;
    sonuc.ad = onerilen.isEmpty() ? QStringLiteral("dosya") : onerilen;
    sonuc.uz = uzanti(sonuc.ad);
    sonuc.nc = sonuc.ad.toLower().endsWith(PAKET);
    for (const char* nc : NC_UZANTI)
        sonuc.nc = sonuc.nc || sonuc.uz == QLatin1String(nc);

    const QRegularExpressionMatch eslesme = PROJE_ISARET.match(sonuc.ad);
    // "$" would also stop before a final line break; the marker must end the name.
    if (eslesme.hasMatch() && eslesme.capturedEnd(0) == sonuc.ad.size()) {
        sonuc.id = eslesme.captured(1).toLower();
        sonuc.farkli = eslesme.captured(2) == u"1";
        sonuc.ad = sonuc.ad.left(eslesme.capturedStart(0)) + eslesme.captured(3);
    }
    return sonuc;
}

QString kayit_filtresi(const QString& uz, const arayuz::dil::Yaz& yaz)
{
    const QString hepsi = yaz(QStringLiteral("Bütün dosyalar (*.*)"), QStringLiteral("All files (*.*)"));
    if (uz.isEmpty())
        return hepsi;
    return uz.mid(1).toUpper() + u' ' + yaz(QStringLiteral("dosyası"), QStringLiteral("file")) + QStringLiteral(" (*")
        + uz + QStringLiteral(");;") + hepsi;
}

QString kayit_basligi(bool farkli, const arayuz::dil::Yaz& yaz)
{
    return farkli ? yaz(QStringLiteral("Farklı kaydet"), QStringLiteral("Save as"))
                  : yaz(QStringLiteral("Kaydet"), QStringLiteral("Save"));
}

QString gecici_ad(const QString& yol, int n)
{
    return dosya_adi(yol) + (n > 1 ? u'.' + QString::number(n) : QString()) + GECICI_EK;
}

namespace {

// Two spellings of one file give one key.
QString yol_anahtari(const QString& yol)
{
    const QString temiz = QDir::cleanPath(yol);
#ifdef _WIN32
    return temiz.toCaseFolded();
#else
    return temiz;
#endif
}

} // namespace

quint64 KayitDefteri::yeni(quint64 sayfa)
{
    Kayit kayit;
    kayit.sayfa = sayfa;
    suren.insert(++sayac, kayit);
    if (sayfa != 0) {
        SayfaIzi& iz = sayfalar[sayfa];
        iz.son = sayac;
        iz.degisti = false;
    }
    return sayac;
}

QString KayitDefteri::basla(quint64 no, const QString& hedef)
{
    const QString klasor = klasor_kismi(hedef);
    const auto kullaniliyor = [&](const QString& anahtar) {
        for (const Kayit& k : std::as_const(suren)) {
            if (k.gecici == anahtar)
                return true;
        }
        return false;
    };
    Kayit& kayit = suren[no];
    for (int n = 1;; ++n) {
        const QString ad = gecici_ad(hedef, n);
        const QString yol = klasor + u'/' + ad;
        const QString anahtar = yol_anahtari(yol);
        if (kullaniliyor(anahtar))
            continue;
        // The engine writes through whatever stands under the partial file's name, so a
        // name is taken only where that is free. The first name is the save's own, and a
        // file left under it is cleared away before the save; the names after it are only
        // taken where nobody's file stands.
        if (yol_var(yol + KISMI_EK) || (n > 1 && yol_var(yol)))
            continue;
        kayit.yol = hedef;
        kayit.ad = ad;
        kayit.hedef = yol_anahtari(hedef);
        kayit.gecici = anahtar;
        quint64& son = sayfanin_son[{kayit.hedef, kayit.sayfa}];
        son = std::max(son, no);
        return ad;
    }
}

KayitDefteri::Durum KayitDefteri::durum(quint64 no) const
{
    const auto it = suren.constFind(no);
    if (it == suren.cend() || it->hedef.isEmpty())
        return Durum::son;
    if (yazilan.value(it->hedef, 0) > no)
        return Durum::eskimis;
    for (auto sonraki = std::next(it); sonraki != suren.cend(); ++sonraki) {
        if (sonraki->hedef == it->hedef)
            return Durum::ara;
    }
    return Durum::son;
}

void KayitDefteri::duzenlendi(quint64 sayfa)
{
    sayfalar[sayfa].degisti = true;
}

void KayitDefteri::cevaplandi(quint64 sayfa)
{
    sayfalar[sayfa].cevap = sayac;
}

KayitDefteri::Karar KayitDefteri::bitti(quint64 no, Sonuc sonuc, bool sayfa_var)
{
    const Kayit k = suren.take(no);
    if (sonuc == Sonuc::yazildi && !k.hedef.isEmpty()) {
        quint64& son = yazilan[k.hedef];
        son = std::max(son, no);
    }
    // Each save without a page speaks for itself, and so does one that never had a target.
    if (k.sayfa != 0 && !k.hedef.isEmpty() && sayfanin_son.value({k.hedef, k.sayfa}, 0) > no)
        return {};
    if (k.sayfa == 0)
        return {Kime::pencere};
    // What became of a page that has gone is nobody else's business, but for a save that
    // did reach the disk or that left the project in its temporary file.
    if (!sayfa_var)
        return {sonuc == Sonuc::eskidi ? Kime::kimse : Kime::pencere};
    const SayfaIzi iz = sayfalar.value(k.sayfa);
    const bool son = iz.son == no;
    // A close answered with Save has the page begin a save of its latest state at once,
    // and the page takes the call for whichever save it began last; the window hears of
    // that save only later. So a save asked for before the answer never speaks for the page.
    const bool cevaptan_sonra = !iz.cevap || no > *iz.cevap;
    return {Kime::sayfasi, son && !iz.degisti && cevaptan_sonra, son && iz.cevap && cevaptan_sonra};
}

QString kayit_uyarisi(const QString& yol, const QString& gecici, const arayuz::dil::Yaz& yaz)
{
    return yaz(QStringLiteral("Dosyaya yazılamadı (başka programda açık ya da salt okunur olabilir):\n%1\n\n"
                              "Proje şu dosyada duruyor:\n%2"),
               QStringLiteral("Could not write the file (it may be open in another program or read-only):\n%1\n\n"
                              "The project remains in:\n%2"))
        .arg(yol, gecici);
}

QString proje_adi(const QString& baslik, const arayuz::dil::Yaz& yaz)
{
    QString ad = baslik;
    ad.remove(SAYFA_EKI);
    if (ad.startsWith(KIRLI_ISARET))
        ad.remove(0, KIRLI_ISARET.size());
    return ad.isEmpty() ? yaz(QStringLiteral("Proje"), QStringLiteral("Project")) : ad;
}

QString soru_metni(const QString& baslik, const arayuz::dil::Yaz& yaz)
{
    return yaz(QStringLiteral("\u201c%1\u201d projesinde kaydedilmemiş değişiklikler var.\nKaydedilsin mi?"),
               QStringLiteral("Project \u201c%1\u201d has unsaved changes.\nSave changes?"))
        .arg(proje_adi(baslik, yaz));
}

} // namespace pencere
