/*
 * Turns a failure text into a report folder, a dialog and a mail draft. hata_penceresi has
 * rapor_olustur write the text, the log's tail and a picture of the window into a new folder, then
 * shows the outcome; the returned Rapor supplies the summary and folder for eposta_baglantisi.
 * Folder and text failures travel as exceptions up to hata_penceresi, which then shows the error
 * without a report. talep_baglantisi builds a mail for a request, with or without a Rapor, and
 * kitapcik_yolu separately looks for the manual.
 */
#include "destek.h"

#include "arayuz/dil.h"
#include "baslat.h"
#include "platform/platform.h"
#include "surum.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>
#include <QUrl>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <stdexcept>

namespace destek {

namespace {

// The mail links carry only a subject and a body, so the user is asked to attach the files by
// hand.
const QString EK_SATIRI = QStringLiteral("(hata_raporu.txt ve ekran.png dosyalarını bu e-postaya ekleyin)");

// Summaries and details are cut by characters, not UTF-16 units, so a cut never
// leaves half a surrogate pair behind.
QString ilk_karakterler(const QString& s, qsizetype n)
{
    qsizetype i = 0;
    // With n = 2, "a", an emoji and "b" move i from 0 to 1 and then to 3, so the pair stays whole.
    // A lone surrogate counts as one character.
    for (qsizetype sayi = 0; i < s.size() && sayi < n; ++sayi)
        i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
    return s.left(i);
}

QString son_karakterler(const QString& s, qsizetype n)
{
    qsizetype i = s.size();
    // The same walk from the end: for "a", an emoji and "b" with n = 2, i goes from 4 to 3 to 1,
    // which keeps the emoji and "b".
    for (qsizetype sayi = 0; i > 0 && sayi < n; ++sayi)
        i -= (s[i - 1].isLowSurrogate() && i >= 2 && s[i - 2].isHighSurrogate()) ? 2 : 1;
    return s.mid(i);
}

QString satir_sonlarini_birle(QString s)
{
    // CR LF must go first; if lone CRs were replaced before it, each CR LF would become two line
    // breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

bool bos_mu(const QString& s)
{
    return s.trimmed().isEmpty();
}

QString yerel_yol(const QString& yol)
{
    return QDir::toNativeSeparators(yol);
}

// A folder of its own for every report: a second report in the same second must not
// replace the first, which usually names the cause.
QString rapor_klasoru_ac(const QString& kok, const QString& ad)
{
    if (!QDir().mkpath(kok))
        throw std::runtime_error("Rapor kökü oluşturulamadı: " + yerel_yol(kok).toStdString());
    const QDir dizin(kok);
    for (int n = 1; n <= 10000; ++n) {
        const QString aday = n == 1 ? ad : ad + u'_' + QString::number(n);
        // mkdir fails on a name that exists, so creating the folder is itself the test and two
        // reports cannot claim the same one. A taken "rapor_x" is followed by "rapor_x_2", then
        // "rapor_x_3".
        if (dizin.mkdir(aday))
            return yerel_yol(dizin.filePath(aday));
        // The name is still free, so mkdir failed for another reason, such as missing rights, and
        // further numbers would not help.
        if (!QFileInfo::exists(dizin.filePath(aday)))
            break;
    }
    throw std::runtime_error("Rapor klasörü oluşturulamadı: " + yerel_yol(dizin.filePath(ad)).toStdString());
}

void dosyaya_yaz(const QString& yol, const QByteArray& veri)
{
    QFile dosya(yol);
    if (!dosya.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Rapor yazılamadı: " + dosya.errorString().toStdString());
    // A failed write returns -1 and a partial one a smaller count, so both differ from the size.
    // The flush hands Qt's buffer to the system here, where a full disk can still be reported.
    if (dosya.write(veri) != veri.size() || !dosya.flush())
        throw std::runtime_error("Rapor yazılamadı: " + dosya.errorString().toStdString());
    dosya.close();
    // Closing can fail even after a good flush, so the error state is read once more.
    if (dosya.error() != QFileDevice::NoError)
        throw std::runtime_error("Rapor yazılamadı: " + dosya.errorString().toStdString());
}

// The picture is optional: an empty grab, a failed save or an exception gives no path, and the
// report goes on without it. grab renders the widget itself, so other windows lying over it do not
// appear.
std::optional<QString> ekran_kaydet(QWidget* pencere, const QString& yol)
{
    try {
        const QPixmap resim = pencere->grab();
        if (!resim.isNull() && resim.save(yol, "PNG"))
            return yol;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

namespace {

// Both paths come from one reading of the home folder, taken when either is first asked
// for (start-up asks for the log before main), and never move afterwards.
struct SabitYollar {
    QString klasor;
    QString hata_kaydi;
};

const SabitYollar& sabit_yollar()
{
    static const SabitYollar yollar = [] {
        const QDir ev(QDir::homePath());
        return SabitYollar{yerel_yol(ev.filePath(QStringLiteral("RevivozOdi_hata_raporlari"))),
                           yerel_yol(ev.filePath(QStringLiteral(".revivozodi_hata.log")))};
    }();
    return yollar;
}

} // namespace

QString KLASOR()
{
    return sabit_yollar().klasor;
}

QString HATA_KAYDI()
{
    return sabit_yollar().hata_kaydi;
}

const QHash<QString, QString>& KITAP()
{
    static const QHash<QString, QString> kitap{
        {QStringLiteral("tr"), QStringLiteral("RevivozOdi_Kullanim_Kitapcigi.pdf")},
    };
    return kitap;
}

QString _gizle(const QString& metin)
{
    const QString ev = QDir::toNativeSeparators(QDir::homePath());
    // A home as short as "/" or "C:\" would match inside almost any path: with "/" as home,
    // "/var/log" would become "~var~log".
    if (ev.size() <= 3)
        return metin;
    QString sonuc = metin;
    sonuc.replace(ev, QStringLiteral("~"), Qt::CaseSensitive);
    sonuc.replace(QString(ev).replace(u'\\', u'/'), QStringLiteral("~"), Qt::CaseSensitive);
    return sonuc;
}

QString _surum()
{
    const QString s = QString::fromUtf8(surum::SURUM);
    return s.isEmpty() ? QStringLiteral("?") : s;
}

// Name, release, full version and architecture: the kernel type names the system
// ("winnt" shown as "Windows"), the product version is the release ("10", "11"), the
// kernel version the full number ("10.0.19045") and the CPU architecture the machine.
QString sistem_satiri()
{
    QString ad = QSysInfo::kernelType();
    if (ad == QLatin1String("winnt"))
        ad = QStringLiteral("Windows");
    else if (!ad.isEmpty())
        ad[0] = ad[0].toUpper();
    return ad + u' ' + QSysInfo::productVersion() + QStringLiteral(" (") + QSysInfo::kernelVersion()
        + QStringLiteral(") ") + QSysInfo::currentCpuArchitecture();
}

QString calisma_satiri()
{
    // The Qt the program was built against, not the one loaded at run time.
    return QStringLiteral("Qt " QT_VERSION_STR "  \u00b7  paketli: ")
        + (REVIVOZODI_PAKETLI ? QStringLiteral("True") : QStringLiteral("False"))
        + QStringLiteral("  \u00b7  dil: tr");
}

QString kayit_kuyrugu(const QString& yol, int satir_sayisi)
{
    // Read from the end, so a log that has grown for years costs no more than its tail.
    // The logger keeps its own handle open for appending: a shared read is enough.
    QFile dosya(yol);
    // A log that does not exist yet or cannot be opened gives an empty tail, not an error.
    if (satir_sayisi <= 0 || !dosya.open(QIODevice::ReadOnly))
        return {};
    constexpr qint64 PARCA = 64 * 1024;
    // A line break is at most two bytes, so this many CR/LF bytes hold more whole lines
    // than are kept: the first line read, perhaps cut in the middle of a character, is
    // never among them.
    const qsizetype gerekli = 2 * (qsizetype(satir_sayisi) + 2);
    // The size is taken once, so records appended during the reading are left out. A file of
    // 150,000 bytes is read from 84,464, then from 18,928, then from 0, unless enough line breaks
    // turn up sooner.
    qint64 bas = dosya.size();
    QByteArray veri;
    qsizetype kirilma = 0;
    while (bas > 0 && kirilma < gerekli) {
        const qint64 n = std::min(PARCA, bas);
        bas -= n;
        if (!dosya.seek(bas))
            return {};
        const QByteArray parca = dosya.read(n);
        // A short read, for instance when the file shrank meanwhile, would leave a gap between
        // blocks, so no tail is returned.
        if (parca.size() != n)
            return {};
        // CR LF counts twice here, which the doubled limit allows for: for 100 lines it is 204
        // bytes, at least 102 line breaks.
        kirilma += parca.count('\n') + parca.count('\r');
        // Blocks arrive last first, so each goes in front. Decoding waits until the loop is over,
        // because a block may begin in the middle of a UTF-8 character.
        veri.prepend(parca);
    }

    QStringList satirlar = satir_sonlarini_birle(QString::fromUtf8(veri)).split(u'\n');
    // "a\nb\n" splits into a, b and an empty rest: the rest is the last line's break.
    const bool son_kirilma = satirlar.size() > 1 && satirlar.back().isEmpty();
    // back() is valid even for an empty log, since split returns one empty entry for empty text.
    if (satirlar.back().isEmpty())
        satirlar.removeLast();
    if (satirlar.size() > satir_sayisi)
        satirlar = satirlar.mid(satirlar.size() - satir_sayisi);
    QString kuyruk = satirlar.join(u'\n');
    // join puts breaks only between lines, so the final one is restored if the log had it.
    if (son_kirilma)
        kuyruk += u'\n';
    return kuyruk;
}

QString ozet_cikar(const QString& metin)
{
    const QStringList satirlar = satir_sonlarini_birle(metin.trimmed()).split(u'\n');
    // Searched from the end because baslat::hata_metni puts the type and message on the last line:
    // "Konum: x" followed by "std::runtime_error: y" gives "std::runtime_error: y". Blank text
    // gives "hata".
    for (auto it = satirlar.crbegin(); it != satirlar.crend(); ++it) {
        if (!bos_mu(*it))
            return _gizle(ilk_karakterler(*it, 160));
    }
    return QStringLiteral("hata");
}

QByteArray rapor_metni(const QDateTime& zaman, const QString& metin, const QString& kuyruk)
{
    const QStringList satirlar{
        QStringLiteral("RevivozOdi ") + _surum() + QStringLiteral(" \u2014 hata raporu"),
        QStringLiteral("Zaman: ") + zaman.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        QStringLiteral("Sistem: ") + sistem_satiri(),
        calisma_satiri(),
        QString(),
        QStringLiteral("== Hata =="),
        _gizle(metin.trimmed()),
        QString(),
        QStringLiteral("== Son kay\u0131tlar =="),
        _gizle(kuyruk.trimmed()),
    };
    // The failure text and the tail bring their own line breaks. All are reduced to LF first, or
    // an existing CR LF would come out as CR CR LF in the next step.
    QString tum = satir_sonlarini_birle(satirlar.join(u'\n') + u'\n');
    tum.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return tum.toUtf8();
}

Rapor rapor_olustur(const QString& metin, QWidget* pencere, const QString& klasor)
{
    return rapor_olustur(metin, pencere, klasor, QDateTime::currentDateTime());
}

// Throws when the folder or the text file cannot be written. The log's tail and the picture are
// extras whose failure leaves the report valid.
Rapor rapor_olustur(const QString& metin, QWidget* pencere, const QString& klasor, const QDateTime& zaman)
{
    // An empty folder argument selects the standard report folder in the user's home.
    const QString kok = klasor.isEmpty() ? KLASOR() : klasor;
    Rapor rapor;
    rapor.klasor
        = rapor_klasoru_ac(kok, QStringLiteral("rapor_") + zaman.toString(QStringLiteral("yyyyMMdd_HHmmss")));

    QString kuyruk;
    try {
        kuyruk = kayit_kuyrugu(HATA_KAYDI());
    } catch (...) {
    }

    rapor.metin_yolu = yerel_yol(QDir(rapor.klasor).filePath(QStringLiteral("hata_raporu.txt")));
    // Written before the picture is taken, so the text is already on disk whatever happens while
    // the window is drawn.
    dosyaya_yaz(rapor.metin_yolu, rapor_metni(zaman, metin, kuyruk));

    if (pencere)
        rapor.resim_yolu = ekran_kaydet(pencere, yerel_yol(QDir(rapor.klasor).filePath(QStringLiteral("ekran.png"))));
    rapor.ozet = ozet_cikar(metin);
    return rapor;
}

std::optional<Rapor> hata_penceresi(QWidget* parent, const QString& metin, const QString& destek, bool elle)
{
    using arayuz::dil::yaz;

    // The picture shows the whole top-level window, even when the parent is a widget deep inside
    // it; without a parent there is none.
    QWidget* pencere = parent ? parent->window() : nullptr;
    std::optional<Rapor> rapor;
    // A report that cannot be written must not hide the error itself: the dialog still appears,
    // without the folder's path and the two buttons that need it.
    try {
        rapor = rapor_olustur(metin, pencere);
    } catch (...) {
    }

    // On the heap and watched: the nested event loop of exec may delete the parent,
    // and with it the box.
    QPointer<QMessageBox> kutu = new QMessageBox(parent);
    // elle changes only the icon, title and main text; the report and the buttons are the same.
    if (elle) {
        kutu->setIcon(QMessageBox::Information);
        kutu->setWindowTitle(yaz(QStringLiteral("RevivozOdi \u2014 destek"), QStringLiteral("RevivozOdi \u2014 support")));
        kutu->setText(yaz(QStringLiteral("Destek için rapor hazırlandı."), QStringLiteral("The support report is ready.")));
    } else {
        kutu->setIcon(QMessageBox::Critical);
        kutu->setWindowTitle(yaz(QStringLiteral("RevivozOdi \u2014 hata"), QStringLiteral("RevivozOdi \u2014 error")));
        kutu->setText(yaz(QStringLiteral("Beklenmeyen bir hata oldu. Çalışmanızı kaydetmeniz önerilir."),
                          QStringLiteral("An unexpected error occurred. Save your work if possible.")));
    }
    if (rapor) {
        kutu->setInformativeText(
            yaz(QStringLiteral("Hata raporu ve ekran görüntüsü hazırlandı. Destek'e gönder bir e-posta taslağı açar. "
                               "Rapor dosyalarını ekleyip gönderin."),
                QStringLiteral("The error report and screenshot are ready. Send to support opens an email draft. "
                               "Attach the report files before sending."))
            + QStringLiteral("\n\n") + yaz(QStringLiteral("Rapor: "), QStringLiteral("Report: ")) + _gizle(rapor->klasor));
    }
    // The end of the text is kept, since the type and message stand there.
    kutu->setDetailedText(son_karakterler(metin, 1500));

    // Both stay null when there is no report.
    QPushButton* gonder = nullptr;
    QPushButton* klasoru_ac = nullptr;
    if (rapor) {
        gonder = kutu->addButton(yaz(QStringLiteral("Destek'e gönder"), QStringLiteral("Send to support")),
                                 QMessageBox::AcceptRole);
        klasoru_ac = kutu->addButton(yaz(QStringLiteral("Klasörü aç"), QStringLiteral("Open folder")),
                                     QMessageBox::ActionRole);
    }
    // It is the only button with the reject role, so Escape and closing the box count as this one.
    kutu->addButton(yaz(QStringLiteral("Kapat"), QStringLiteral("Close")), QMessageBox::RejectRole);

    kutu->exec();
    // The box was deleted while exec ran, so there is no click to read; the report is on disk and
    // is still returned.
    if (!kutu)
        return rapor;
    const QAbstractButton* tiklanan = kutu->clickedButton();
    // Without the first test, a box closed with no clicked button would match a button that was
    // never added, null being equal to null.
    const bool gonderilecek = tiklanan && tiklanan == gonder;
    const bool acilacak = tiklanan && tiklanan == klasoru_ac;
    // The buttons belong to the box, so the click is compared before this line. Without a parent
    // nothing else would delete the box.
    delete kutu;

    if (rapor && gonderilecek) {
        // The folder opens as well, also when no mail program took the link.
        QDesktopServices::openUrl(QUrl(eposta_baglantisi(*rapor, destek)));
        QDesktopServices::openUrl(QUrl::fromLocalFile(rapor->klasor));
    } else if (rapor && acilacak) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(rapor->klasor));
    }
    return rapor;
}

QString yuzde_kodla(const QString& metin)
{
    // Characters that would end or split a field of the link are escaped: "a&b c" becomes
    // "a%26b%20c" and a line break "%0A". Only "/" is additionally left as it is, which keeps
    // paths readable.
    return QString::fromLatin1(QUrl::toPercentEncoding(metin, QByteArrayLiteral("/")));
}

QString eposta_adresi(const QString& destek)
{
    // Here destek is the parameter, not the namespace; empty selects the built-in support address.
    return destek.isEmpty() ? QString::fromUtf8(DESTEK_EPOSTA) : destek;
}

QString eposta_baglantisi(const Rapor& rapor, const QString& destek)
{
    // The summary may hold 160 characters; the subject takes the first 80.
    const QString konu
        = QStringLiteral("RevivozOdi ") + _surum() + QStringLiteral(" hata raporu: ") + ilk_karakterler(rapor.ozet, 80);
    const QStringList govde{
        QStringLiteral("Merhaba,"),
        QString(),
        QStringLiteral("RevivozOdi'de bir hata oldu. Hata raporu ve ekran görüntüsü ektedir."),
        QString(),
        QStringLiteral("Ne yapıyordum (kısaca):"),
        QString(),
        QString(),
        QStringLiteral("Rapor klasörü: ") + _gizle(rapor.klasor),
        EK_SATIRI,
    };
    return QStringLiteral("mailto:") + eposta_adresi(destek) + QStringLiteral("?subject=") + yuzde_kodla(konu)
        + QStringLiteral("&body=") + yuzde_kodla(govde.join(u'\n') + u'\n');
}

QString talep_baglantisi(const QString& konu, const QString& aciklama, const QString& eposta,
                         const std::optional<Rapor>& rapor, const QString& adres)
{
    // The local name hides the namespace surum for the rest of the function.
    const QString surum = _surum();
    QStringList govde{
        QStringLiteral("Konu: ") + konu,
        QStringLiteral("Dönüş e-postası: ") + (eposta.isEmpty() ? QStringLiteral("-") : eposta),
        QStringLiteral("Program: RevivozOdi ") + surum,
        QString(),
        aciklama.trimmed(),
        QString(),
    };
    // Without a report there are no files, so neither the folder nor the request to attach them is
    // added.
    if (rapor) {
        govde.append(QStringLiteral("Rapor klasörü: ") + _gizle(rapor->klasor));
        govde.append(EK_SATIRI);
    }
    const QString baslik = QStringLiteral("RevivozOdi ") + surum + QStringLiteral(" \u2014 ") + konu;
    return QStringLiteral("mailto:") + eposta_adresi(adres) + QStringLiteral("?subject=") + yuzde_kodla(baslik)
        + QStringLiteral("&body=") + yuzde_kodla(govde.join(u'\n'));
}

std::optional<QString> kitapcik_yolu(const QString& dl, const std::optional<QStringList>& tabanlar)
{
    // A language without an entry, "en" included, gets the Turkish manual.
    const QString ad = KITAP().value(dl, KITAP().value(QStringLiteral("tr")));
    QStringList klasorler;
    // A given list replaces the standard places entirely, so an empty list finds nothing.
    if (tabanlar) {
        klasorler = *tabanlar;
    } else {
        klasorler.append(QFileInfo(QString::fromStdString(platform::program_dosyasi())).absolutePath());
        const QString program = baslat::KLASOR();
        // The folder is empty until baslat::klasor_ayarla has run, and an empty base would make
        // the search relative to the current directory.
        if (!program.isEmpty()) {
            klasorler.append(program);
            klasorler.append(QDir::cleanPath(program + QStringLiteral("/..")));
        }
    }
    for (const QString& klasor : std::as_const(klasorler)) {
        // Both spellings are tried because they are different folders on a case-sensitive file
        // system. The first file found wins, so the order of the folders is their priority.
        for (const QString& alt : {QStringLiteral("Kitapcik"), QStringLiteral("kitapcik")}) {
            const QString aday = QDir(QDir(klasor).filePath(alt)).filePath(ad);
            if (QFileInfo(aday).isFile())
                return yerel_yol(aday);
        }
    }
    return std::nullopt;
}

} // namespace destek
