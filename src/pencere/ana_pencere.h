// The main window: frameless, with one web view per tab on one persistent profile.
#pragma once

#include "pencere/kapanis_akisi.h"
#include "pencere/kayit.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

class QMessageBox;
class QTabWidget;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWebEngineView;
class QWindow;

namespace guncelleme_qt {
class Denetleyici;
namespace detail {
class Kopru;
}
} // namespace guncelleme_qt

namespace pencere {

class Isleyici;
class Sayfa;

using SorguOgeleri = QList<std::pair<QString, QString>>;

// Normal geometry on the given available area of the primary screen.
QRect normal_geometri(const QRect& alan);

// Profile folder under APPDATA, or under the home folder when APPDATA is unset or empty.
QString profil_klasoru();

// The tab list as the page receives it: [{"ad": ..., "ipucu": ...}, ...].
QByteArray sekme_listesi_json(const QList<std::pair<QString, QString>>& sekmeler);

// The page's title from what the engine reports: the engine reports a page without a
// title as its address, and trims the blanks at both ends of a title, which the unsaved
// mark ends with and the product suffix begins with. Empty when the page has no title.
QString sayfa_basligi(const QString& bildirilen, const QUrl& adres);

// The edges that the letters after "boyut:" name; characters that are not edge letters
// are skipped.
Qt::Edges boyut_kenarlari(QStringView harfler);

class AnaPencere : public QMainWindow, public KapanisAkisi {
    Q_OBJECT
public:
    AnaPencere();
    ~AnaPencere() override;

    QWebEngineProfile* profil = nullptr;
    Isleyici* isleyici = nullptr;
    QTabWidget* sekmeler = nullptr;
    QHash<QString, QString> _proje_yolu;
    QHash<QString, QString> _aktar;

    // Kept here by the update check.
    QPointer<guncelleme_qt::Denetleyici> _guncelleme_denetleyici;
    std::shared_ptr<guncelleme_qt::detail::Kopru> _guncelleme_elle_kopru;
    QPointer<QMessageBox> _guncelleme_elle;

    Sayfa* sayfa() const;
    QList<Sayfa*> sayfalar() const;
    Sayfa* yeni_sekme(const QString& eylem = {}, const SorguOgeleri& ek = {}, bool ilk = false,
                      const std::optional<QString>& son_acilan = std::nullopt);

    // Tabs.
    void _sekme_kaydir(int yon);
    void _sekme_degisti(int i);
    // The title-changed handler of a tab, with the title as the engine reports it.
    void _baslik_degisti(QWebEngineView* gorunum, const QString& bildirilen);
    void _baslik(QWebEngineView* gorunum, const QString& t);
    void _sekmeleri_bildir(Sayfa* yalniz = nullptr);
    // Runs a host-to-page call in `yalniz`, or in every page in tab order.
    void _calistir(const QString& betik, Sayfa* yalniz = nullptr);
    void _sekmeyi_sil(QWebEngineView* gorunum);

    // Page commands.
    void komut(const QString& ad, Sayfa* sayfa = nullptr);
    std::optional<QString> aktarilan(const QString& anahtar);
    void _bildir(Sayfa* sayfa, const QString& metin);

    // Frameless-window controls.
    static const QHash<QChar, Qt::Edge> KENAR;
    void _pencere_komutu(const QString& k);
    void _pencere_bildir(Sayfa* sayfa = nullptr);

    // Download saving.
    void _indir(QWebEngineDownloadRequest* d);
    void _kayit_bitti(QWebEngineDownloadRequest* d, const QString& yol, Sayfa* sayfa);
    // A download in flight, which the engine may ask for again under its id after a
    // dropped connection.
    struct Indirme {
        quint64 no = 0;  // the project save's number in `_kayitlar`; 0 for a plain download
        QString yol;     // the target
        QString klasor;  // where the engine writes, and under which name
        QString ad;
        // The engine's partial file of `ad` was not there when the download was accepted.
        bool kismi_bizim = false;
        QPointer<Sayfa> sayfa;
        QList<QPointer<QWebEngineDownloadRequest>> istekler;
    };
    // Attaches the handler that ends a download, project save or not.
    void _indirme_izle(QWebEngineDownloadRequest* d);
    QHash<quint32, Indirme> _indirmeler;

    // Save before close.
    QString _sor(Sayfa* sayfa);
    void sekme_kapat(QWebEngineView* gorunum);
    void _kayit_olmadi(Sayfa* sayfa);

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    // The window has no frame to drag, so it hands a move or resize to the system, which
    // follows the pointer until the button is released. The only place the window asks
    // the system for one, so a test can see what was asked.
    virtual void _sistemle_tasi(QWindow* tutamac);
    virtual void _sistemle_boyutla(QWindow* tutamac, Qt::Edges kenarlar);

    // The save-before-close flow on this window's tabs, pages and dialogs.
    int sekme_sayisi() const override;
    quint64 sekmedeki(int i) const override;
    KapanisBayraklari* bayraklar(quint64 sayfa) override;
    const KapanisBayraklari* bayraklar(quint64 sayfa) const override;
    bool isaretli(quint64 sayfa) const override;
    void one_getir(quint64 sayfa) override;
    Cevap sor(quint64 sayfa) override;
    void sekmeyi_sil(quint64 sayfa) override;
    void kaydet_iste(quint64 sayfa) override;
    void kaydedildi_de(quint64 sayfa) override;
    void sonucu_bildir(quint64 sayfa, KayitDefteri::Sonuc sonuc, const QString& yol, const QString& gecici) override;
    void sonra() override;
    void pencereyi_kapat() override;
    bool yerine_koy(const QString& gecici, const QString& hedef) override;
    void sil(const QString& yol) override;

private:
    // The close flow has asked what it had to: the window closes without a second scan.
    bool _kapatiliyor = false;

    // The page of the tab at index i, or none.
    Sayfa* _sekmedeki_sayfa(int i) const;
    // The index of the first tab that shows the page with this number, -1 for none; that
    // page and its view.
    int _sekme_sirasi(quint64 kimlik) const;
    Sayfa* _sayfa_bul(quint64 kimlik) const;
    QWebEngineView* _gorunum_bul(quint64 kimlik) const;
};

} // namespace pencere
