// Takes the README's pictures from the running program: the main window
// during a real download (yt-dlp fetching from a local server, so no network
// is needed) with a desktop behind it that shows through the see-through
// areas, the finished download, the settings page and the history window.
//
//   zok-screenshots OUTPUT_FOLDER [HOME SITE ADDRESS]
//
// on an X display (scripts/screenshots.sh runs it under xvfb-run with a window
// manager). Alone it works in a private temporary home and serves from
// 127.0.0.1 on a free port. With HOME, SITE and ADDRESS the pictures show
// what a user sees: HOME is taken as the home folder (videos go to its
// Videos folder) and the video comes from http://SITE/ on port 80 of
// ADDRESS. The script makes these real inside private namespaces (a scratch
// /home, a hosts file that maps SITE to ADDRESS, a network of its own), so
// nothing of the machine's is touched.
#include "app/SettingsStore.h"
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "history/Form3.h"
#include "history/HistoryViewer.h"
#include "platform/WindowColorKey.h"
#include "support/MediaServer.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/ViewNavigation.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// A stand-in for the desktop: broad stripes and a caption, easy to make out
// through the window's slits.
class Backdrop : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (int i = 0; i * 80 < width() + height(); ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(i % 2 ? QColor(46, 125, 140) : QColor(38, 105, 118));
            const int x = i * 80;
            p.drawPolygon(
                QPolygon({{x, 0}, {x + 80, 0}, {x + 80 - height(), height()}, {x - height(), height()}}));
        }
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSize(20);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(235, 235, 235));
        p.drawText(rect().adjusted(0, 0, -24, -12), Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("your desktop"));
    }
};

bool save(const QString &folder, const QString &name, const QRect &area)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Full colour: the faint watermark is only a few steps off its ground.
    const QImage shot = screen->grabWindow(0).toImage().copy(area).convertToFormat(QImage::Format_RGB888);
    const QString path = folder + QLatin1Char('/') + name;
    const bool ok = shot.save(path, "PNG", 0); // 0: smallest file
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: zok-screenshots OUTPUT_FOLDER [HOME SITE ADDRESS]\n");
        return 2;
    }
    TestEnv env; // a private home, settings and application folder
    QString home = env.home();
    if (argc == 5) {
        home = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
        if (!QDir(home).mkpath(QStringLiteral("Videos"))) {
            std::fprintf(stderr, "cannot make %s/Videos\n", argv[2]);
            return 2;
        }
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
        qputenv("XDG_VIDEOS_DIR", (home + QStringLiteral("/Videos")).toLocal8Bit());
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "needs an X display (run it under xvfb-run)\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);

    Backdrop backdrop;
    backdrop.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // A desktop window: a window manager keeps it below the others.
    backdrop.setAttribute(Qt::WA_X11NetWmWindowTypeDesktop);
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();
    if (!QTest::qWaitForWindowExposed(&backdrop)) {
        std::fprintf(stderr, "the backdrop was never shown\n");
        return 1;
    }
    // The pointer rests on the desktop, not on a list row that would show it.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomLeft());

    // About 16 seconds of download at 1.5 MB/s.
    MediaServer server(MediaServer::generate(24 * 1024 * 1024), 1536 * 1024);
    if (argc == 5) {
        server.setHostName(QString::fromLocal8Bit(argv[3]));
        if (!server.start(QHostAddress(QString::fromLocal8Bit(argv[4])), 80)) {
            std::fprintf(stderr, "cannot serve on %s port 80\n", argv[4]);
            return 1;
        }
    } else if (!server.start()) {
        return 1;
    }

    // The shipped lists, so that the side panel shows its websites.
    const QDir data(QStringLiteral(ZOK_DATA_DIR));
    for (const QString &name : data.entryList({QStringLiteral("*.dat")}, QDir::Files))
        QFile::copy(data.filePath(name), env.appFolder() + QLatin1Char('/') + name);

    // Nothing lands where this runs.
    QDir::setCurrent(home);
    std::unique_ptr<Form1> f(StartUp::Main());
    f->move(40, 40);
    // Settings saved once, as a user does first: downloads go to the videos
    // folder.
    f->Label13[SaveLocationLabel]->setCaption(f->Label13[DefaultFolderLabel]->caption());
    f->findChild<SettingsStore *>()->SaveSettings();
    if (!QTest::qWaitForWindowExposed(f.get())) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    for (int i = 0; i < 100 && !platform::WindowColorKey::of(f.get()); ++i)
        QTest::qWait(50);
    // A window manager may still stack the program below the backdrop, which
    // had the focus first.
    backdrop.lower();
    f->raise();
    f->activateWindow();
    QTest::qWait(300);
    const QRect area = f->frameGeometry().adjusted(-24, -24, 24, 24);
    auto *controller = f->findChild<DownloadController *>();
    auto *views = f->findChild<ViewNavigation *>();
    int failures = 0;

    // Steps run from the event loop, also while the download's own loop runs.
    auto after = [&](int ms, std::function<void()> step) { QTimer::singleShot(ms, f.get(), step); };
    after(500, [&] {
        f->Text1->setText(server.url(QStringLiteral("Mountain-Lake-Timelapse-4K.mp4")));
        QTest::keyClick(f->Text1, Qt::Key_Return); // returns when the download has ended
    });
    after(7000, [&] { failures += !save(out, QStringLiteral("main-window-downloading.png"), area); });
    after(8000, [&] { views->ShowSettingsView(); });
    after(10000, [&] { failures += !save(out, QStringLiteral("settings-page.png"), area); });
    // The foot of the page: the downloader, the choices and the extras.
    after(10300, [&] { views->ScrollPage(-2000); });
    after(11300, [&] { failures += !save(out, QStringLiteral("settings-page-foot.png"), area); });
    after(11500, [&] { views->ShowDownloadsView(); });
    QObject::connect(controller, &DownloadController::Idle, f.get(), [&] {
        QTimer::singleShot(1500, f.get(), [&] {
            failures += !save(out, QStringLiteral("main-window-completed.png"), area);
            // The history window with the download just recorded.
            auto *history = f->findChild<HistoryViewer *>();
            history->Show();
            QTimer::singleShot(1500, f.get(), [&, history] {
                const QWidget *viewer = history->form();
                failures += !viewer
                            || !save(out, QStringLiteral("history-window.png"),
                                     viewer->frameGeometry().adjusted(-24, -24, 24, 24));
                QCoreApplication::exit(failures ? 1 : 0);
            });
        });
    });
    QTimer::singleShot(120000, f.get(), [] {
        std::fprintf(stderr, "the download did not end in time\n");
        QCoreApplication::exit(1);
    });
    return app.exec();
}
