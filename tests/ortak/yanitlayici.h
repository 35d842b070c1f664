// Answers the modal dialogs that the code under test opens: the program still calls the
// real dialogs, and a timer finds the active one, notes how it looks and answers it.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <deque>
#include <functional>
#include <optional>
#include <utility>

namespace yardim {

// What a test saw of one modal dialog, taken before it was answered.
struct Gorulen {
    QString tur;  // "soru", "uyari", "bilgi", "kritik", "dosya" or the class name
    QMessageBox::Icon ikon = QMessageBox::NoIcon;
    QString baslik;
    QString metin;
    QString bilgi;    // the informative text
    QString ayrinti;  // the detailed text
    QString yazilar;  // the text of every label, then the detailed text, one a line
    QStringList dugmeler;
    QList<QMessageBox::ButtonRole> roller;  // of the buttons, in the same order
    QString varsayilan;
    // A file dialog's filters, the files it proposed, its folder and its mode.
    QStringList filtreler;
    QStringList secili;
    QString klasor;
    QFileDialog::FileMode kip = QFileDialog::AnyFile;
    QWidget* ust = nullptr;

    // The role of the button with this text, none when there is no such button.
    std::optional<QMessageBox::ButtonRole> rol(const QString& yazi) const
    {
        const qsizetype i = dugmeler.indexOf(yazi);
        return i < 0 ? std::nullopt : std::optional(roller.value(i));
    }
};

// Answers modal dialogs from a timer, in order: each dialog gets the next queued answer.
// A dialog for which none is queued is recorded as unexpected and rejected, so a test
// never hangs on it; or, when the answerer was made with one answer for all, gets that
// answer. The confirmation of an overwrite in a file dialog is always answered Yes.
class Yanitlayici : public QObject {
public:
    using Yanit = std::function<void(QWidget*)>;

    Yanitlayici()
    {
        zaman.setInterval(20);
        QObject::connect(&zaman, &QTimer::timeout, this, [this] { bak(); });
        zaman.start();
    }
    explicit Yanitlayici(Yanit her_biri)
        : Yanitlayici()
    {
        this->her_biri = std::move(her_biri);
    }

    void ekle(Yanit y) { sira.push_back(std::move(y)); }
    bool bos() const { return sira.empty(); }

    QList<Gorulen> gorulen;
    QList<Gorulen> beklenmeyen;

    // The unexpected dialogs, one a line, for a failure message.
    QString beklenmeyen_ozeti() const
    {
        QStringList satirlar;
        for (const Gorulen& g : beklenmeyen)
            satirlar << g.tur + u' ' + g.baslik + u' ' + g.metin;
        return satirlar.join(u'\n');
    }

    // Clicks the message box button with this text.
    static Yanit dugme(const QString& metin)
    {
        return [metin](QWidget* w) {
            auto* kutu = qobject_cast<QMessageBox*>(w);
            if (!kutu)
                return;
            for (QAbstractButton* b : kutu->buttons()) {
                if (b->text() == metin) {
                    b->click();
                    return;
                }
            }
            qWarning("no button %s", qPrintable(metin));
            kutu->reject();
        };
    }
    // Clicks the message box's standard button of this kind.
    static Yanit dugme(QMessageBox::StandardButton tur)
    {
        return [tur](QWidget* w) {
            auto* kutu = qobject_cast<QMessageBox*>(w);
            if (!kutu)
                return;
            if (QAbstractButton* b = kutu->button(tur)) {
                b->click();
                return;
            }
            qWarning("no standard button %d", int(tur));
            kutu->reject();
        };
    }
    static Yanit tus(Qt::Key k)
    {
        return [k](QWidget* w) { QTest::keyClick(w, k); };
    }
    // The title bar's close button.
    static Yanit kapat()
    {
        return [](QWidget* w) { w->close(); };
    }
    static Yanit varsayilan()
    {
        return [](QWidget* w) {
            if (auto* kutu = qobject_cast<QMessageBox*>(w); kutu && kutu->defaultButton())
                kutu->defaultButton()->click();
        };
    }
    static Yanit reddet()
    {
        return [](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        };
    }
    // Picks these files in a file dialog, typed into its name field as a user would:
    // the folder of the first one, then the names. Nothing to pick cancels.
    static Yanit dosya(const QStringList& yollar)
    {
        return [yollar](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            if (!d)
                return;
            auto* alan = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (yollar.isEmpty() || !alan) {
                static_cast<QDialog*>(d)->reject();
                return;
            }
            // The folder view fills in later; the name field decides what the dialog returns.
            d->setDirectory(QFileInfo(yollar.first()).absolutePath());
            QStringList adlar;
            for (const QString& y : yollar)
                adlar << u'"' + QFileInfo(y).fileName() + u'"';
            alan->setText(yollar.size() == 1 ? QFileInfo(yollar.first()).fileName() : adlar.join(u' '));
            static_cast<QDialog*>(d)->accept();
        };
    }
    static Yanit dosya(const QString& yol) { return dosya(QStringList{yol}); }

private:
    QTimer zaman;
    std::deque<Yanit> sira;
    std::optional<Yanit> her_biri;
    QList<QPointer<QWidget>> islenen;

    static Gorulen tarif(QWidget* w)
    {
        Gorulen g;
        g.baslik = w->windowTitle();
        g.ust = w->parentWidget();
        g.tur = QString::fromLatin1(w->metaObject()->className());
        QStringList yazilar;
        for (const QLabel* etiket : w->findChildren<QLabel*>())
            yazilar << etiket->text();
        yazilar << w->property("detailedText").toString();
        g.yazilar = yazilar.join(u'\n');
        if (auto* kutu = qobject_cast<QMessageBox*>(w)) {
            g.ikon = kutu->icon();
            switch (kutu->icon()) {
            case QMessageBox::Question: g.tur = QStringLiteral("soru"); break;
            case QMessageBox::Warning: g.tur = QStringLiteral("uyari"); break;
            case QMessageBox::Information: g.tur = QStringLiteral("bilgi"); break;
            case QMessageBox::Critical: g.tur = QStringLiteral("kritik"); break;
            default: break;
            }
            g.metin = kutu->text();
            g.bilgi = kutu->informativeText();
            g.ayrinti = kutu->detailedText();
            for (QAbstractButton* b : kutu->buttons()) {
                g.dugmeler.append(b->text());
                g.roller.append(kutu->buttonRole(b));
            }
            if (kutu->defaultButton())
                g.varsayilan = kutu->defaultButton()->text();
        } else if (auto* d = qobject_cast<QFileDialog*>(w)) {
            g.tur = QStringLiteral("dosya");
            g.filtreler = d->nameFilters();
            g.secili = d->selectedFiles();
            g.klasor = d->directory().absolutePath();
            g.kip = d->fileMode();
        }
        return g;
    }

    void bak()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        for (const auto& p : islenen) {
            if (p == w)
                return;
        }
        islenen.append(w);
        // The overwrite question of a save dialog belongs to that dialog's answer.
        if (auto* kutu = qobject_cast<QMessageBox*>(w); kutu && qobject_cast<QFileDialog*>(w->parentWidget())) {
            QTimer::singleShot(0, kutu, [kutu] { kutu->button(QMessageBox::Yes)->click(); });
            return;
        }
        const Gorulen g = tarif(w);
        Yanit y;
        if (!sira.empty()) {
            y = std::move(sira.front());
            sira.pop_front();
            gorulen.append(g);
        } else if (her_biri) {
            y = *her_biri;
            gorulen.append(g);
        } else {
            y = reddet();
            beklenmeyen.append(g);
        }
        // Answered from the event loop, not from inside this timer's slot.
        QPointer<QWidget> p = w;
        QTimer::singleShot(0, this, [p, y = std::move(y)] {
            if (p)
                y(p);
        });
    }
};

} // namespace yardim
