// The web page of one tab.
#pragma once

#include "pencere/kapanis_akisi.h"

#include <QStringList>
#include <QWebEnginePage>

#include <optional>

namespace pencere {

class AnaPencere;

class Sayfa : public QWebEnginePage, public KapanisBayraklari {
    Q_OBJECT
public:
    Sayfa(QWebEngineProfile* profil, AnaPencere* pencere);

    AnaPencere* pencere;
    // Unique among this run's pages, also after a page has gone: a save in flight names
    // its page by it, and a later page may be given the same address.
    const quint64 kimlik;
    std::optional<QString> pid;
    std::optional<QString> son_acilan;
    std::optional<QString> son_secilen;

    // The title shows the unsaved mark.
    bool isaretli() const;
    bool kirli() const;

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel seviye, const QString& mesaj, int satir,
                                  const QString& kaynak) override;
    QStringList chooseFiles(FileSelectionMode kip, const QStringList& eski, const QStringList& turler) override;

protected:
    bool event(QEvent* e) override;

private:
    // The open dialog is up: the engine comes back to this page when it returns, so a
    // removal of the tab meanwhile deletes the page only then.
    bool _diyalogda = false;
    // The tab went while the open dialog was up: the page goes when the dialog returns.
    bool _silinecek = false;
};

} // namespace pencere
