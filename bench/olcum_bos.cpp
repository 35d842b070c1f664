// A Qt program that does nothing: the floor under a second start of the program.
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication uygulama(argc, argv);
    return 0;
}
