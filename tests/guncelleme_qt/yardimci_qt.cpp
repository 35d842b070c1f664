// A program in miniature for the test of the exit: a window with its update checker,
// whose first check is still waiting for the server when the event loop ends.
//   guncelleme_qt_yardimci <address> <authority file>
#include "guncelleme_qt.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication uygulama(argc, argv);
    if (argc != 3)
        return 2;
    guncelleme::ADRES = argv[1];
    guncelleme::GUVENILEN_SERTIFIKALAR = argv[2];

    QWidget pencere;
    auto* d = new guncelleme_qt::Denetleyici(&pencere, [](const QString& tr, const QString&) { return tr; }, 0, 6);
    QTimer::singleShot(300, &uygulama, [&] {
        // Holder and worker both own the bridge: the check is under way.
        if (d->_kopru && d->_kopru.use_count() == 2)
            std::puts("denetim basladi");
        std::fflush(stdout);
        uygulama.quit();
    });
    return uygulama.exec();
}
