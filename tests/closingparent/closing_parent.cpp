// The program as a user closes it during a download, for the tests: starts
// the main window, enters an address (with others queued), and presses the
// window's "Close" once the downloader has touched a file. Then it exits.
//
// Usage: closing-parent STARTED-FILE ADDRESS [QUEUED-ADDRESS...]
// The environment (HOME, the application folder with the fake downloader)
// comes from the calling test. With CLOSING_PARENT_WAIT set it does not
// press "Close" but waits to be ended from outside (a signal, the display
// going); CLOSING_PARENT_PLATFORM names the window system (offscreen
// otherwise).
#include "app/StartUp.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: closing-parent STARTED-FILE ADDRESS [QUEUED-ADDRESS...]\n");
        return 2;
    }
    const QByteArray platformName = qgetenv("CLOSING_PARENT_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platformName.isEmpty() ? QByteArray("offscreen") : platformName);
    const bool waitToBeEnded = qEnvironmentVariableIsSet("CLOSING_PARENT_WAIT");
    QApplication app(argc, argv);
    FakeClipboard clipboard;
    RecordingDesktop desktop;
    platform::setClipboard(&clipboard);
    platform::setDesktop(&desktop);

    const QString started = QString::fromLocal8Bit(argv[1]);
    std::unique_ptr<Form1> f(StartUp::Main());
    for (int i = 3; i < argc; ++i)
        f->List4->addItem(QString::fromLocal8Bit(argv[i]));

    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, f.get(), [&] {
        if (f->DownloadInProgress && QFile::exists(started)) {
            watch.stop();
            if (!waitToBeEnded)
                QTest::mouseClick(f->Label12[0], Qt::LeftButton, {}, QPoint(2, 2));
        }
    });
    watch.start();
    const QString address = QString::fromLocal8Bit(argv[2]);
    QTimer::singleShot(0, f.get(), [&] {
        f->Text1->setText(address);
        QTest::keyClick(f->Text1, Qt::Key_Return);
    });
    const int status = QApplication::exec();
    f.reset();
    platform::setClipboard(nullptr);
    platform::setDesktop(nullptr);
    return status;
}
