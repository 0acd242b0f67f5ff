// A large saved queue and the settings page: the queue file with N
// addresses (10,000 and 100,000) is taken into the queue the way the start-up
// offer does it, then the "Settings" tab is clicked. Measured: from the click
// until the window has painted the page (its first show), and the longest
// the event loop was held up during the second after it (work the list left
// for later must not freeze the window either). A new window each round, on
// the off-screen platform unless QT_QPA_PLATFORM says otherwise.
// Goal: both within 16 ms (one frame).
//
//   bench-queueshow [rounds] [entries...]
#include "app/StartUp.h"
#include "downloads/DownloadQueue.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool writeQueue(int entries)
{
    QStringList addresses;
    addresses.reserve(entries);
    for (int i = 0; i < entries; ++i)
        addresses << QStringLiteral("https://www.example.com/watch?v=video%1&list=saved-queue-entry").arg(i);
    QDir().mkpath(QFileInfo(DownloadQueue::filePath()).absolutePath());
    QSaveFile file(DownloadQueue::filePath());
    const QByteArray contents = DownloadQueue::fileContents(addresses);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit();
}

struct Round
{
    double firstShowMs = -1;
    double longestStallMs = -1;
};

bool measure(int entries, Round &round)
{
    std::unique_ptr<Form1> f(StartUp::Main());
    if (!QTest::qWaitForWindowExposed(f.get()))
        return false;
    auto *queue = f->findChild<DownloadQueue *>();
    if (!queue)
        return false;
    queue->LoadSavedDownloadList();
    if (f->List4->count() != entries)
        return false;
    QCoreApplication::processEvents();

    QElapsedTimer t;
    t.start();
    QTest::mouseClick(f->Label9[SettingsTab], Qt::LeftButton, {}, QPoint(5, 5));
    f->repaint();
    round.firstShowMs = t.nsecsElapsed() / 1e6;
    if (!f->Picture5->isVisible() || !f->List4->isVisible())
        return false;

    double longest = 0;
    QElapsedTimer second;
    second.start();
    while (second.elapsed() < 1000) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, turn.nsecsElapsed() / 1e6);
    }
    round.longestStallMs = longest;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnv env;
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(QByteArray(argv[i]).toInt());
    if (sizes.empty())
        sizes = {10000, 100000};

    for (int entries : sizes) {
        if (!writeQueue(entries)) {
            std::fprintf(stderr, "cannot write the queue file\n");
            return 1;
        }
        std::vector<double> shows, stalls;
        for (int r = 0; r < rounds; ++r) {
            Round round;
            if (!measure(entries, round)) {
                std::fprintf(stderr, "round %d with %d entries did not show the queue\n", r + 1, entries);
                return 1;
            }
            std::printf("%d entries, round %d: first show %.1f ms, longest stall after it %.1f ms\n", entries,
                        r + 1, round.firstShowMs, round.longestStallMs);
            shows.push_back(round.firstShowMs);
            stalls.push_back(round.longestStallMs);
        }
        std::printf("RESULT\tsettings page first show, %d queued addresses (median of %d)\t%.1f\tms\t\t<= 16\n",
                    entries, rounds, median(shows));
        std::printf(
            "RESULT\tlongest stall in the second after it, %d queued addresses (median of %d)\t%.1f\tms\t\t"
            "<= 16\n",
            entries, rounds, median(stalls));
    }
    return 0;
}
