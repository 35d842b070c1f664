// The web page of one tab.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWebEnginePage>

#include <optional>

namespace pencere {

class AnaPencere;

class Sayfa : public QWebEnginePage {
    Q_OBJECT
public:
    Sayfa(QWebEngineProfile* profil, AnaPencere* pencere);

    AnaPencere* pencere;
    std::optional<QString> pid;
    std::optional<QString> son_acilan;
    std::optional<QString> son_secilen;
    bool kapat_bekliyor = false;
    bool kaydedildi_kapat = false;
    bool atla = false;

    bool kirli() const;

    // Keeps the page while a modal dialog opened for it is up: the engine comes back to the
    // page when the dialog returns, so a removal of its tab meanwhile deletes it only then.
    class Tutucu {
    public:
        explicit Tutucu(Sayfa* sayfa);
        Tutucu(const Tutucu&) = delete;
        Tutucu& operator=(const Tutucu&) = delete;
        ~Tutucu();

    private:
        QPointer<Sayfa> sayfa;
    };
    // True once the page's tab has gone while the page was kept: it takes no more part.
    bool gidiyor() const { return _silinecek; }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel seviye, const QString& mesaj, int satir,
                                  const QString& kaynak) override;
    QStringList chooseFiles(FileSelectionMode kip, const QStringList& eski, const QStringList& turler) override;

protected:
    bool event(QEvent* e) override;

private:
    int _tutan = 0;
    bool _silinecek = false;
};

} // namespace pencere
