// Saving before closing, as decisions apart from the widgets: the flags of each page, the
// program close in progress, and what the end of a project save does to them. The window
// supplies its tabs, the question, the page calls and the disk; anything else that drives
// the same flow, such as a model of pages and tabs, may do so as well.
#pragma once

#include "pencere/kayit.h"

#include <QString>

#include <deque>

namespace pencere {

// A page's part in the flow. Pages are named by their number, unique in the run, since a
// question or a warning box runs an event loop in which a page may go.
struct KapanisBayraklari {
    // A close waits for this page's save: its own tab close, the program close, or both.
    bool kapat_bekliyor = false;
    // Its own tab close is one of them.
    bool sekme_kapanisi = false;
    // The program close is one of them.
    bool program_kapanisi = false;
    // The page was saved for a close: it counts as clean, whatever its title shows, until
    // its title gains the unsaved mark again.
    bool kaydedildi_kapat = false;
    // The current program close was answered Discard for this page.
    bool atla = false;
    // The page's title showed the unsaved mark when it last changed.
    bool isaret_goruldu = false;
};

// The flow handles one of its events at a time. A question, or the warning box of a save,
// runs an event loop, and what comes meanwhile (a save that ends, a cancelled save dialog,
// the close put off after a save, a tab or window close) waits until the answer has taken
// effect and then runs in the order it came, so that nothing acts on a tab or the program
// behind the user's back while the user is being asked about them.
class KapanisAkisi {
public:
    enum class Cevap { kaydet, atla, vazgec };

    virtual ~KapanisAkisi() = default;

    // A program close is in progress.
    bool _kapanis = false;
    KayitDefteri _kayitlar;

    // The page has unsaved changes that a close must ask about.
    bool kirli(quint64 sayfa) const;
    // Closes the tab of the page, asking first when it is dirty.
    void sekmeyi_kapat(quint64 sayfa);
    // The window is asked to close: goes through the tabs, and true when it may close now.
    // False while another event of the flow is in hand; the close then comes in turn.
    bool kapanabilir();
    // The page's save did not happen: a close that waits for it is called off.
    void kapanisi_durdur(quint64 sayfa);
    // The title of the page has changed.
    void baslik_goruldu(quint64 sayfa, bool isaretli);
    // The save dialog of the project save `no` was cancelled.
    void diyalog_kapandi(quint64 no, quint64 sayfa);
    // The project save `no` of the page (0: none) to `yol` has ended, its download completed
    // or not; the engine wrote `gecici`.
    void kayit_bitti(quint64 no, quint64 sayfa, bool tamamlandi, const QString& yol, const QString& gecici);

protected:
    // The tabs: how many, and the page of each (0 for none).
    virtual int sekme_sayisi() const = 0;
    virtual quint64 sekmedeki(int i) const = 0;
    // The flags of a page that a tab shows; none for a page that has gone.
    virtual KapanisBayraklari* bayraklar(quint64 sayfa) = 0;
    virtual const KapanisBayraklari* bayraklar(quint64 sayfa) const = 0;
    // The page's title shows the unsaved mark.
    virtual bool isaretli(quint64 sayfa) const = 0;
    virtual void one_getir(quint64 sayfa) = 0;
    // May run an event loop.
    virtual Cevap sor(quint64 sayfa) = 0;
    // Removes the first tab that shows the page, when one does.
    virtual void sekmeyi_sil(quint64 sayfa) = 0;
    // The page is asked to save its project.
    virtual void kaydet_iste(quint64 sayfa) = 0;
    // The page is told that its project is saved.
    virtual void kaydedildi_de(quint64 sayfa) = 0;
    // Shows how a save ended: to the page, or with 0 to whoever the window tells. May run
    // an event loop.
    virtual void sonucu_bildir(quint64 sayfa, KayitDefteri::Sonuc sonuc, const QString& yol,
                               const QString& gecici) = 0;
    // `bosalt` is to run once the current event is over.
    virtual void sonra() = 0;
    // The window closes now; the flow has asked what it had to.
    virtual void pencereyi_kapat() = 0;
    // The disk: one durable replace of `hedef` by `gecici`, and a removal.
    virtual bool yerine_koy(const QString& gecici, const QString& hedef) = 0;
    virtual void sil(const QString& yol) = 0;

    // Runs the events that came while another was in hand, in the order they came.
    void bosalt();

private:
    // One event of the flow, kept as it came while another was in hand.
    struct Is {
        // `program_devam`: the program close goes on after a save it waited for, unless it
        // has been called off meanwhile.
        enum class Tur { sekme_kapat, program_kapat, program_devam, kayit_olmadi, diyalog_kapandi, kayit_bitti };
        Tur tur;
        quint64 sayfa = 0;
        quint64 no = 0;
        bool tamamlandi = false;
        QString yol{};
        QString gecici{};
    };
    std::deque<Is> _sira;
    // Events in hand: more than one only while a question or a warning box runs its loop.
    int _suren = 0;
    bool _bosaltiliyor = false;

    // Handles the event now, or queues it behind the one in hand and those before it. True
    // when it is a program close that lets the window close now.
    bool sirayla(Is is);
    bool calistir(const Is& is);

    // The flow's own steps.
    void sekme_kapat(quint64 sayfa);
    bool tara();
    void durdur(quint64 sayfa);
    void bitti(quint64 no, quint64 sayfa, bool tamamlandi, const QString& yol, const QString& gecici);

    void kaydettir(quint64 sayfa, bool sekme);
    // The user's later answer about the page stands instead of the earlier ones: the page
    // waits for no save any more. A program close left waiting for nothing is called off.
    void cevap_degisti(KapanisBayraklari& b);
    // Removes the page's tab; a program close that waited for that page only is called off.
    void sekmeyi_kaldir(quint64 sayfa);
    // A page the program close waited for (`bekletiyordu`) waits no more, or has gone: the
    // close is called off unless it waits for another page.
    void bekleneni_birakti(bool bekletiyordu);
    // A program close is called off: every page as before it began, none waiting for it;
    // `hepsi` also ends the waits of tab closes.
    void kapanisi_birak(bool hepsi);
    // Whether the program close waits for a save of any page.
    bool program_bekliyor() const;
};

} // namespace pencere
