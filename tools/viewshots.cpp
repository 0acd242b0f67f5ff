// Pictures of every view in one language and window size, to look at how
// the captions fit: the downloads view with a finished download, the
// settings page scrolled through from top to foot, the compatible sites and
// history windows, and the message boxes (the start-up offer of a saved
// queue, and the warnings the program gives).
//
//   zok-view-shots OUTPUT_FOLDER LANG WIDTHxHEIGHT
//
// for example `zok-view-shots shots de_DE.UTF-8 870x520`. It runs in a
// private temporary home with the fake downloader, on any Qt platform
// (offscreen too): the pictures are the widgets' own pixels.
#include "app/SettingsStore.h"
#include "app/StartUp.h"
#include "history/Form3.h"
#include "history/HistoryLog.h"
#include "history/HistoryViewer.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Prompt.h"
#include "sites/CompatibleSites.h"
#include "sites/Form4.h"
#include "support/FakeDownloader.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/ViewNavigation.h"
#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

QString g_out;
int g_failures = 0;

void save(QWidget *w, const QString &name)
{
    const QString path = g_out + QLatin1Char('/') + name;
    const bool ok = w && w->grab().save(path, "PNG");
    g_failures += !ok;
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
}

// Every message box that comes up is pictured and answered "No" (closed).
void watchMessageBoxes(QObject *context)
{
    auto *watch = new QTimer(context);
    auto *seen = new int(0);
    QObject::connect(watch, &QTimer::timeout, context, [seen] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            save(box, QStringLiteral("message-%1.png").arg(++*seen));
            box->reject();
        }
    });
    watch->start(300);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: zok-view-shots OUTPUT_FOLDER LANG WIDTHxHEIGHT\n");
        return 2;
    }
    TestEnv env;
    for (const char *overriding : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        qunsetenv(overriding);
    qputenv("LANG", argv[2]);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(g_out);
    const QStringList size = QString::fromLocal8Bit(argv[3]).split(QLatin1Char('x'));
    const int width = size.value(0).toInt(), height = size.value(1).toInt();

    // The shipped lists (side panel, compatible sites), and a saved queue
    // for the start-up offer.
    const QDir data(QStringLiteral(ZOK_DATA_DIR));
    for (const QString &name : data.entryList({QStringLiteral("*.dat")}, QDir::Files))
        QFile::copy(data.filePath(name), env.appFolder() + QLatin1Char('/') + name);
    QFile queue(env.appFolder() + QStringLiteral("/DownloadList.dat"));
    if (queue.open(QIODevice::WriteOnly))
        queue.write("https://video.example/watch?v=2\r\n");
    queue.close();
    QDir::setCurrent(env.home());

    watchMessageBoxes(&app);
    std::unique_ptr<Form1> f(StartUp::Main());
    f->resize(width, height);
    QTest::qWait(3500); // the start-up offer of the saved queue comes and goes

    const QString dest = env.videos() + QStringLiteral("/Mountain Lake Timelapse.mp4");
    fakedl::install(env.appFolder(),
                    {
                        QStringLiteral("out [download] Destination: ") + dest + QStringLiteral("\\n"),
                        QStringLiteral("out \\r[download]  50.0% of 1.00MiB at 1.00MiB/s ETA 00:01"),
                        QStringLiteral("drained"),
                        QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n"),
                        QStringLiteral("exit 0"),
                    });
    f->Text1->setText(QStringLiteral("https://video.example/watch?v=1"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QTest::qWait(3000);
    save(f.get(), QStringLiteral("downloads.png"));

    auto *views = f->findChild<ViewNavigation *>();
    views->ShowSettingsView();
    QTest::qWait(1500);
    for (int i = 0; i < 8; ++i) {
        save(f.get(), QStringLiteral("settings-%1.png").arg(i));
        const double top = ctl::top(f->Picture5);
        views->ScrollPage(-height / 2.0);
        QTest::qWait(300);
        if (ctl::top(f->Picture5) == top)
            break;
    }
    views->ShowDownloadsView();
    QTest::qWait(1000);

    auto *sites = f->findChild<CompatibleSites *>();
    sites->Open();
    QTest::qWait(1500);
    save(sites->window(), QStringLiteral("compatible-sites.png"));
    sites->window()->close();

    auto *history = f->findChild<HistoryViewer *>();
    history->Show();
    QTest::qWait(1000);
    save(history->form(), QStringLiteral("history.png"));
    history->form()->hide();

    // The warnings, with their real texts.
    platform::prompt().tell(f.get(), QCoreApplication::translate("HistoryLog", HistoryLog::kWarningTitle),
                            HistoryLog::unwrittenText(env.appFolder() + QStringLiteral("/DownloadHistory.dat"),
                                                      QStringLiteral("No space left on device")));
    QTest::qWait(1000);
    platform::prompt().tell(f.get(), QCoreApplication::translate("Desktop", platform::Desktop::kFailedTitle),
                            platform::Desktop::failedText(dest, QStringLiteral("xdg-open")));
    QTest::qWait(1000);
    return g_failures ? 1 : 0;
}
