// The rules behind page commands and saves, kept apart from the window so that each can
// be checked on its own: command parsing, the file-name hand-over, the project marker in
// download names, save-dialog texts and path pieces.
#pragma once

#include "arayuz/dil.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

namespace pencere {

// CNC program extensions, lower case.
inline constexpr std::array<const char*, 5> NC_UZANTI = {".nc", ".h", ".mpf", ".tap", ".ngc"};
inline constexpr char PAKET_EKI[] = ".paket.json";

// The page's title marks: a project with unsaved changes begins its title with the mark,
// and the product's name follows the project's.
extern const QString KIRLI_ISARET;
extern const QString SAYFA_EKI;

// What the engine adds to the name of a file while it writes it.
extern const QString KISMI_EK;

// Whether anything stands under the path, a dangling link included.
bool yol_var(const QString& yol);

// Project marker at the end of a download's suggested name: id, Save-As digit, extension.
extern const QRegularExpression PROJE_ISARET;

enum class KomutTuru {
    yok,
    dil,
    guncelleme,
    destek,
    acildi,
    sekme_sec,
    sekme_kapat,
    pencere,
    sekme_arti,
    sekme_yeni,
    sekme_ornek,
    sekme_ac,
};

struct Komut {
    KomutTuru tur = KomutTuru::yok;
    // What follows the command's prefix (the language for `dil`).
    QString kalan{};
    // Tab index of `sekme_sec` and `sekme_kapat`; -1 when it cannot name a tab.
    int sira = -1;
};

// The first row of the command table that `ad` matches; exact and case-sensitive.
Komut komut_coz(const QString& ad);

// "%XX" runs become UTF-8 bytes (invalid ones U+FFFD); a "%" without two hex digits
// and "+" stay as they are.
QString yuzde_coz(QStringView metin);

// 12 bytes of the operating system's secure random source as 24 lower-case hex digits.
QString aktarma_anahtari();

// The last component after any drive prefix, split at both "/" and "\".
QString son_bilesen(QStringView yol);

// Whether a picked file may be handed over under the name the page sent: the name must
// match exactly and the path must name an existing regular file.
bool secilen_uygun(const QString& yol, const QString& ad);

bool json_mu(const QString& yol);

// Folder part and file name of a path, by the platform's own separators.
QString klasor_kismi(const QString& yol);
QString dosya_adi(const QString& yol);

// Extension of the last component, lower case, with its dot; leading dots begin none.
QString uzanti(QStringView ad);

// What a download's suggested name says.
struct IndirmeAdi {
    QString ad;  // name to propose, marker replaced by its extension
    QString uz;  // extension of the suggested name as it came
    bool nc = false;
    std::optional<QString> id;  // project id in lower case, when the marker is there
    bool farkli = false;        // Save As
};

IndirmeAdi indirme_adi(const QString& onerilen);

QString kayit_filtresi(const QString& uz, const arayuz::dil::Yaz& yaz);
QString kayit_basligi(bool farkli, const arayuz::dil::Yaz& yaz);

// Name of the temporary file that a project save writes beside its target; `n` from 2 on
// gives the names of further saves of that target in flight at once.
QString gecici_ad(const QString& yol, int n = 1);

// The project saves, numbered in the order they were asked for, and the one decision of
// what a save's end does. What stays on the disk is the save of a target asked for last
// that has written: an earlier save that ends later must not replace it. Of the saves one
// page asks for to one target, only the last one asked for so far shows how it ended; the
// earlier ones keep quiet, whatever became of them. Only the last save a page has asked
// for at all, whatever its target and whatever became of its dialog, may tell the page
// that its project is saved, and then only when the page has shown no new change since it
// asked and no close of the page has been answered with Save since: the page cannot tell
// which save the call is about, and takes it for its latest state, which after that answer
// is the state of a save the window may not have heard of yet. A close answered with Save
// waits for a save the page asks for after that answer, and only the page's last save
// decides it. No two saves in flight write the same temporary file, and none writes over a
// file, or the engine's partial file of one, that was there before.
class KayitDefteri {
public:
    enum class Durum {
        son,      // no later save of its target is running or has replaced it
        ara,      // a later save of its target is still running
        eskimis,  // a later save of its target has already replaced it
    };
    // How a save ended.
    enum class Sonuc {
        yazildi,     // it replaced its target
        olmadi,      // its dialog was cancelled, or its download did not complete
        eskidi,      // it completed after a later save of its target had replaced that
        reddedildi,  // the target could not be replaced
    };
    // Who is told how a save ended.
    enum class Kime {
        kimse,
        sayfasi,  // its page
        pencere,  // the window, for a save without a page or whose page has gone
    };
    struct Karar {
        Kime kime = Kime::kimse;
        // The save carries the page's latest state: when it has written, the page is told
        // that its project is saved.
        bool guncel = false;
        // The save decides a close of its page that waits for it: the close goes on when
        // the save has written the page's latest state, and is called off otherwise.
        bool kapanis = false;
    };

    // The number of a save just asked for by the page `sayfa` (0: none).
    quint64 yeni(quint64 sayfa = 0);
    // The save `no` writes to `hedef`; returns the name of its temporary file in the
    // target's folder: `gecici_ad(hedef)`, unless another save in flight writes that file
    // or the engine's partial file of it is there already. A further name is one that
    // neither names a file in the folder yet nor has the engine's partial file of it there.
    QString basla(quint64 no, const QString& hedef);
    Durum durum(quint64 no) const;
    // The page `sayfa` has shown a new change: no save it has asked for so far holds it.
    void duzenlendi(quint64 sayfa);
    // A close of the page `sayfa` has been answered with Save: it waits for a save asked
    // for from now on.
    void cevaplandi(quint64 sayfa);
    // The save `no` has ended; `sayfa_var` tells whether its page is still there.
    Karar bitti(quint64 no, Sonuc sonuc, bool sayfa_var);
    // The target and the temporary file's name of a save in flight; empty for any other.
    QString hedef(quint64 no) const { return suren.value(no).yol; }
    QString gecici(quint64 no) const { return suren.value(no).ad; }
    bool bos() const { return suren.isEmpty(); }

private:
    struct Kayit {
        quint64 sayfa = 0;
        QString yol;     // the target, empty until it is chosen
        QString ad;      // the temporary file's name
        QString hedef;   // the target's path as a key
        QString gecici;  // the temporary file's path as a key
    };
    // What a page has asked for, kept for the run.
    struct SayfaIzi {
        quint64 son = 0;       // its last save
        bool degisti = false;  // it has shown a change since it asked for that save
        std::optional<quint64> cevap;  // the last save asked for when its close was answered
    };
    QMap<quint64, Kayit> suren;
    // Per target, the number of the last save that replaced it. Kept for the run: a save
    // asked for earlier may choose its target only after a later one has written there.
    QHash<QString, quint64> yazilan;
    // Per target and page, the number of the last save asked for, kept for the run.
    QHash<std::pair<QString, quint64>, quint64> sayfanin_son;
    QHash<quint64, SayfaIzi> sayfalar;
    quint64 sayac = 0;
};

QString kayit_uyarisi(const QString& yol, const QString& gecici, const arayuz::dil::Yaz& yaz);

// The project's name as the unsaved-changes question shows it.
QString proje_adi(const QString& baslik, const arayuz::dil::Yaz& yaz);
QString soru_metni(const QString& baslik, const arayuz::dil::Yaz& yaz);

} // namespace pencere
