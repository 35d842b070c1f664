// Answers the modal message box that the code under test opens, and catches what it
// hands to the desktop's URL opener.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <optional>
#include <utility>

// A copy of the box's contents, taken while it is still open, so a test can compare them after the
// box has closed. The parent is held through a QPointer and reads as null once that widget is
// deleted.
struct KutuGorunumu {
    QMessageBox::Icon ikon = QMessageBox::NoIcon;
    QString baslik;
    QString metin;
    QString bilgi;
    QString ayrinti;
    QList<std::pair<QString, QMessageBox::ButtonRole>> dugmeler;
    QPointer<QWidget> ust;

    // Compares the exact text and returns the first match. An empty result means that no button
    // has this text, so a test can also check for a button's absence.
    std::optional<QMessageBox::ButtonRole> rol(const QString& yazi) const
    {
        for (const auto& [y, r] : dugmeler)
            if (y == yazi)
                return r;
        return std::nullopt;
    }
};

// Waits for the next modal message box, notes how it looks and then answers it.
class KutuCevapci : public QObject {
public:
    using Eylem = std::function<void(QMessageBox*)>;

    explicit KutuCevapci(Eylem eylem)
        : eylem_(std::move(eylem))
    {
        // A modal box blocks its caller but runs an event loop of its own, in which this timer
        // still fires. The object therefore has to exist before the call that opens the box.
        zamanlayici_.setInterval(20);
        connect(&zamanlayici_, &QTimer::timeout, this, [this] { yokla(); });
        zamanlayici_.start();
    }

    std::optional<KutuGorunumu> gorunum;

    static Eylem dugme(const QString& yazi)
    {
        return [yazi](QMessageBox* kutu) {
            for (QAbstractButton* b : kutu->buttons())
                if (b->text() == yazi) {
                    b->click();
                    return;
                }
            // With no matching button the box is rejected, so the blocked caller returns and the
            // test can fail instead of hanging.
            kutu->reject();
        };
    }
    static Eylem escape()
    {
        return [](QMessageBox* kutu) { QTest::keyClick(kutu, Qt::Key_Escape); };
    }
    // The title bar's close button.
    static Eylem carpi()
    {
        return [](QMessageBox* kutu) { kutu->close(); };
    }

private:
    void yokla()
    {
        auto* kutu = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!kutu || !kutu->isVisible())
            return;
        // Stopped before answering, so one object answers one box only.
        zamanlayici_.stop();
        KutuGorunumu g;
        g.ikon = kutu->icon();
        g.baslik = kutu->windowTitle();
        g.metin = kutu->text();
        g.bilgi = kutu->informativeText();
        g.ayrinti = kutu->detailedText();
        for (QAbstractButton* b : kutu->buttons())
            g.dugmeler.append({b->text(), kutu->buttonRole(b)});
        g.ust = kutu->parentWidget();
        // Stored first, since the box may not outlive its answer.
        gorunum = g;
        eylem_(kutu);
    }

    Eylem eylem_;
    QTimer zamanlayici_;
};

class UrlYakalayici : public QObject {
    Q_OBJECT
public:
    UrlYakalayici()
    {
        // The handler is called by slot name through the meta-object, which is why the class needs
        // Q_OBJECT and ac() must be a slot.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "ac");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "ac");
    }
    ~UrlYakalayici() override
    {
        // Handlers are registered for the whole process, so they are removed before their receiver
        // goes away.
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

    QList<QUrl> acilanlar;

public slots:
    void ac(const QUrl& url) { acilanlar.append(url); }
};
