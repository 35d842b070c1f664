// Window commands from the page's own title bar, and the window state sent back to it.
#include "pencere/ana_pencere.h"

#include "baslat.h"
#include "pencere/cagri.h"
#include "pencere/sayfa.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace pencere {

const QHash<QChar, Qt::Edge> AnaPencere::KENAR = {
    {u'l', Qt::LeftEdge},
    {u'r', Qt::RightEdge},
    {u't', Qt::TopEdge},
    {u'b', Qt::BottomEdge},
};

// Joins the edges named by the letters: "rb" gives right and bottom, a corner. Unknown letters are
// skipped, so a text without a known one gives no edges, and the caller then starts no resize.
Qt::Edges boyut_kenarlari(QStringView harfler)
{
    Qt::Edges kenarlar;
    for (const QChar c : harfler) {
        if (const auto it = AnaPencere::KENAR.constFind(c); it != AnaPencere::KENAR.cend())
            kenarlar |= *it;
    }
    return kenarlar;
}

void AnaPencere::_pencere_komutu(const QString& k)
{
    // Null until the window has a native handle, hence the tests before moving and resizing.
    QWindow* tutamac = windowHandle();
    static const QString BOYUT = QStringLiteral("boyut:");
    if (k == u"tasi") {
        if (tutamac)
            _sistemle_tasi(tutamac);
    } else if (k.startsWith(BOYUT)) {
        const Qt::Edges kenarlar = boyut_kenarlari(QStringView(k).mid(BOYUT.size()));
        if (tutamac && kenarlar && !isMaximized())
            _sistemle_boyutla(tutamac, kenarlar);
    } else if (k == u"kucult") {
        showMinimized();
    } else if (k == u"buyut") {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    } else if (k == u"kapat") {
        close();
    }
}

// Whether the system took it up is of no use here: the page has no answer to give.
void AnaPencere::_sistemle_tasi(QWindow* tutamac)
{
    tutamac->startSystemMove();
}

void AnaPencere::_sistemle_boyutla(QWindow* tutamac, Qt::Edges kenarlar)
{
    tutamac->startSystemResize(kenarlar);
}

// Without a page the state goes to every page that sayfalar() gives, through _calistir.
void AnaPencere::_pencere_bildir(Sayfa* sayfa)
{
    _calistir(cagri::pencere(isMaximized()), sayfa);
}

// Maximizing from outside the page, by the system for instance, passes through here as well, so
// the pages hear of it whichever way it came.
void AnaPencere::changeEvent(QEvent* e)
{
    baslat::koru("AnaPencere::changeEvent", [&] {
        QMainWindow::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange) {
            // Put off to the next turn of the event loop, so isMaximized() is read after this
            // event has been handled. With the window as context, the call is dropped if the
            // window goes first. The lambda runs after the outer koru has returned and so needs
            // its own.
            QTimer::singleShot(0, this, [this] { baslat::koru("AnaPencere::_pencere_bildir", [&] { _pencere_bildir(); }); });
        }
    });
}

} // namespace pencere
