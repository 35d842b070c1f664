// Moving and resizing the frameless main window by the system: on a display of the test's
// own with a real window manager, the pointer presses the page's title bar or one of its
// edges, the page sends its window command, and the window manager moves or resizes the
// window until the button is released.
#include "pencere_yardim.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using yardim::IzlenenPencere;

namespace {

// Starts a helper program that ends with this process, however this process ends. Its
// output goes to `gunluk`; `acik` is a descriptor it inherits.
pid_t yardimci_baslat(const std::vector<std::string>& arg, const std::string& gunluk, int acik = -1)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int f = open(gunluk.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (f >= 0) {
        dup2(f, 1);
        dup2(f, 2);
    }
    if (acik >= 0)
        fcntl(acik, F_SETFD, 0);
    std::vector<char*> argv;
    for (const std::string& a : arg)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    dprintf(2, "cannot run %s: %s\n", argv[0], strerror(errno));
    _exit(127);
}

// What a command printed, run through the shell.
std::string cikti(const std::string& komut)
{
    std::string metin;
    if (FILE* p = popen(komut.c_str(), "r")) {
        char parca[4096];
        while (size_t n = fread(parca, 1, sizeof parca, p))
            metin.append(parca, n);
        pclose(p);
    }
    return metin;
}

bool xdotool(const QStringList& arg)
{
    return QProcess::execute(QStringLiteral("xdotool"), arg) == 0;
}

// Where the window manager has put the window, in screen coordinates.
QRect x_geometrisi(WId pencere)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                        QString::number(pencere)});
    if (!p.waitForFinished(10000))
        return {};
    QHash<QString, int> d;
    for (const QByteArray& satir : p.readAllStandardOutput().split('\n')) {
        const qsizetype esit = satir.indexOf('=');
        if (esit > 0)
            d.insert(QString::fromLatin1(satir.left(esit)), satir.mid(esit + 1).toInt());
    }
    return QRect(d.value(QStringLiteral("X")), d.value(QStringLiteral("Y")), d.value(QStringLiteral("WIDTH")),
                 d.value(QStringLiteral("HEIGHT")));
}

QString nokta(const QPoint& p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

QString dikdortgen(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class PencereSistem : public QObject {
    Q_OBJECT

    std::unique_ptr<IzlenenPencere> w;
    QRect ilk;

    bool x_yerinde(const QRect& r, int ms = 10000)
    {
        return yardim::bekle([&] { return x_geometrisi(w->winId()) == r; }, ms);
    }

private slots:
    void initTestCase()
    {
        yardim::uygulama_hazirla();
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        w = std::make_unique<IzlenenPencere>();
        QVERIFY(yardim::guncellemeyi_durdur(w.get()));
        ilk = pencere::normal_geometri(QGuiApplication::primaryScreen()->availableGeometry());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(!w->isMaximized());
        QVERIFY(yardim::hazirla(w->sayfa()));
    }

    void cleanupTestCase() { w.reset(); }

    // Where the page's zones lie is the stand-in page's: a title bar 34 pixels high, edge
    // zones 4 pixels wide, corner zones 10 by 10. The pressed point is the window's size
    // times `oran` plus `ek`, from the window's top-left corner.
    void surukle_data()
    {
        QTest::addColumn<QPointF>("oran");
        QTest::addColumn<QPoint>("ek");
        QTest::addColumn<QString>("istek");
        QTest::addColumn<QPoint>("kayma");
        QTest::addColumn<QRect>("beklenen");
        QTest::newRow("title bar moves") << QPointF(0, 0) << QPoint(300, 20) << "tasi" << QPoint(-100, 50)
                                         << ilk.translated(-100, 50);
        QTest::newRow("right edge") << QPointF(1, 0.5) << QPoint(-2, 0)
                                    << IzlenenPencere::boyut_istegi(Qt::RightEdge) << QPoint(100, 7)
                                    << ilk.adjusted(0, 0, 100, 0);
        QTest::newRow("top edge") << QPointF(0.5, 0) << QPoint(0, 2) << IzlenenPencere::boyut_istegi(Qt::TopEdge)
                                  << QPoint(-9, -30) << ilk.adjusted(0, -30, 0, 0);
        QTest::newRow("bottom-left corner")
            << QPointF(0, 1) << QPoint(4, -4) << IzlenenPencere::boyut_istegi(Qt::LeftEdge | Qt::BottomEdge)
            << QPoint(-60, 40) << ilk.adjusted(-60, 0, 0, 40);
    }
    void surukle()
    {
        QFETCH(QPointF, oran);
        QFETCH(QPoint, ek);
        QFETCH(QString, istek);
        QFETCH(QPoint, kayma);
        QFETCH(QRect, beklenen);

        // Each row starts from the normal window in its first place, laid out by the page.
        w->setGeometry(ilk);
        QVERIFY2(x_yerinde(ilk), qPrintable(dikdortgen(x_geometrisi(w->winId()))));
        QTRY_COMPARE(w->geometry(), ilk);
        const QString boyut = QStringLiteral("%1x%2").arg(ilk.width()).arg(ilk.height());
        QVERIFY(yardim::bekle(
            [&] { return yardim::js(w->sayfa(), QStringLiteral("innerWidth + 'x' + innerHeight")).toString() == boyut; }));
        w->istekler.clear();

        const QPoint basilan = ilk.topLeft() + QPoint(qRound(oran.x() * ilk.width()), qRound(oran.y() * ilk.height())) + ek;
        const QPoint hedef = basilan + kayma;
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(basilan.x()), QString::number(basilan.y())}));
        QTest::qWait(50);
        QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        auto birak = qScopeGuard([] { xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}); });
        QTRY_COMPARE_WITH_TIMEOUT(w->istekler, QStringList{istek}, 15000);

        // The window manager takes the pointer over in its own time; until it has, the
        // pointer's moves pass it by. So the pointer goes on moving to the end point until
        // the window follows it there.
        const bool izledi = yardim::bekle(
            [&] {
                xdotool({QStringLiteral("mousemove"), QString::number(hedef.x() + 1), QString::number(hedef.y() + 1)});
                xdotool({QStringLiteral("mousemove"), QString::number(hedef.x()), QString::number(hedef.y())});
                return x_yerinde(beklenen, 100);
            },
            15000);
        QVERIFY2(izledi, qPrintable(QStringLiteral("pressed at %1, pointer at %2: the window is at %3, expected %4")
                                        .arg(nokta(basilan), nokta(hedef), dikdortgen(x_geometrisi(w->winId())),
                                             dikdortgen(beklenen))));
        birak.dismiss();
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));

        // The release ends it: the pointer goes on, the window stays.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(hedef.x() + 40), QString::number(hedef.y() + 30)}));
        QTest::qWait(300);
        QCOMPARE(dikdortgen(x_geometrisi(w->winId())), dikdortgen(beklenen));
        QTRY_COMPARE(w->geometry(), beklenen);
        QVERIFY(!w->isMaximized());
        QCOMPARE(w->istekler, QStringList{istek});
    }
};

// The test's own display and window manager, whatever display the test was started on:
// the window manager must support the move and resize request that Qt sends for a
// system move or resize (_NET_WM_MOVERESIZE).
int main(int argc, char** argv)
{
    const std::string gecici = QDir::tempPath().toStdString();
    int boru[2];
    if (pipe2(boru, O_CLOEXEC) != 0)
        return 2;
    const pid_t xvfb = yardimci_baslat({"Xvfb", "-displayfd", std::to_string(boru[1]), "-screen", "0", "1920x1080x24",
                                        "-nolisten", "tcp"},
                                       gecici + "/xvfb.log", boru[1]);
    close(boru[1]);
    std::string ekran;
    char c;
    while (read(boru[0], &c, 1) == 1 && c != '\n')
        ekran += c;
    close(boru[0]);
    if (xvfb < 0 || ekran.empty()) {
        std::fprintf(stderr, "Xvfb did not start: %s\n",
                     yardim::oku(QString::fromStdString(gecici + "/xvfb.log")).constData());
        return 2;
    }
    ekran = ":" + ekran;
    setenv("DISPLAY", ekran.c_str(), 1);
    unsetenv("XAUTHORITY");
    unsetenv("WAYLAND_DISPLAY");

    const pid_t wm = yardimci_baslat({"openbox", "--sm-disable", "--config-file", TEST_KAYNAK_KLASORU "/openbox.xml"},
                                     gecici + "/openbox.log");
    bool hazir = false;
    for (int i = 0; i < 200 && !hazir; ++i) {
        hazir = cikti("xprop -root _NET_SUPPORTED 2>/dev/null").find("_NET_WM_MOVERESIZE") != std::string::npos;
        if (!hazir)
            usleep(50000);
    }
    const auto bitir = [&] {
        for (const pid_t p : {wm, xvfb}) {
            if (p > 0) {
                kill(p, SIGTERM);
                waitpid(p, nullptr, 0);
            }
        }
    };
    if (!hazir) {
        std::fprintf(stderr, "no window manager with _NET_WM_MOVERESIZE on %s: %s\n", ekran.c_str(),
                     yardim::oku(QString::fromStdString(gecici + "/openbox.log")).constData());
        bitir();
        return 2;
    }

    qputenv("QT_QPA_PLATFORM", "xcb");
    int sonuc = 0;
    {
        yardim::sema_hazirla();
        QApplication uygulama(argc, argv);
        PencereSistem test;
        sonuc = QTest::qExec(&test, argc, argv);
    }
    bitir();
    return sonuc;
}

#include "sistem.moc"
