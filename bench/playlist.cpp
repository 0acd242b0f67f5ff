// Listing a playlist of 5,000 items: an RSS feed served from 127.0.0.1, listed
// by Debian's yt-dlp through the application's playlist window (Shift+ENTER)
// and by `yt-dlp --flat-playlist -j` alone on the same feed, rounds taken in
// turn. Measured: the whole listing against the downloader alone; how long
// after the downloader printed an item the window had it (a small wrapper
// notes when each line was printed, on the same monotonic clock); the
// longest a 10 ms timer of the window was held up; and the heap the window
// holds per item (a 5,000-item window against a 10-item one).
// Goals: <= 1.2x the downloader alone; every item within 300 ms; no stall
// over 30 ms; under 4 KB an item.
//
//   bench-playlist [rounds]
#include "app/StartUp.h"
#include "playlist/PlaylistChooser.h"
#include "playlist/PlaylistItems.h"
#include "playlist/PlaylistWindow.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FolderServer.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

// The length of the full feed. A listing that yields fewer items counts as failed, so a truncated
// run cannot pass for a fast one.
constexpr int kItems = 5000;

// Sorts its own copy, so the caller's rounds keep their order. An even count gives the upper of
// the two middle values: {10, 20} gives 20. The list must not be empty, which main ensures by
// running at least one round.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// An absolute reading rather than an elapsed time, because main subtracts from it the times noted
// by another process.
qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

size_t heapInUse()
{
    malloc_trim(0);
    // Counts the bytes in allocated chunks, not the memory held from the system, so pages the
    // allocator keeps for reuse do not add to an item's cost.
    return mallinfo2().uordblks;
}

// Items are numbered from 1, each with its own title, guid and enclosure address. The e1.mp4,
// e2.mp4... files are never created: a flat listing needs only the feed itself.
QByteArray feedOf(const FolderServer &server, int count)
{
    QByteArray feed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>Show</title>"
        "<link>"
        + server.url(QString()).toUtf8() + "</link><description>d</description>\n";
    for (int i = 1; i <= count; ++i)
        feed += "<item><title>Episode number " + QByteArray::number(i)
                + " of the long running show</title>"
                  "<enclosure url=\""
                + server.url(QStringLiteral("e%1.mp4").arg(i)).toUtf8()
                + "\" type=\"video/mp4\" length=\"1\"/><guid>" + QByteArray::number(i) + "</guid></item>\n";
    feed += "</channel></rss>\n";
    return feed;
}

bool writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    // Replaces the whole mode: the owner may read, write and run the file, and nobody else gets
    // any access.
    return !executable || file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The downloader alone, its output read as it comes, to the end.
double aloneMs(const QString &downloader, const QString &address)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    QByteArray out;
    QObject::connect(&p, &QProcess::readyReadStandardOutput, [&] { out += p.readAllStandardOutput(); });
    p.start(downloader, {"--flat-playlist", "-j", "--", address});
    // The feed's server answers from this event loop.
    if (!await::until([&] { return p.state() == QProcess::NotRunning; }, 120000))
        return -1;
    // Takes what was still buffered when the process ended, so that the last lines are in the
    // count below.
    out += p.readAllStandardOutput();
    // With -j the downloader prints one line of JSON for each item, so newlines count items. A
    // downloader that could not start also ends up as NotRunning, but with no lines, and gives -1
    // like a short listing.
    return out.count('\n') >= kItems ? t.nsecsElapsed() / 1e6 : -1;
}

struct Listed
{
    // Stays at -1 when the listing has not ended within the two minutes listInWindow waits.
    double ms = -1;
    double stallMs = 0;
    std::vector<qint64> shownNs; // when each item reached the window
    PlaylistWindow *window = nullptr;
};

// Shift+ENTER on address in f, until the listing has ended.
Listed listInWindow(Form1 &f, const QString &address)
{
    Listed out;
    auto *chooser = f.findChild<PlaylistChooser *>();
    // The spy and the hook below are connected before the key is pressed, so a window opened or a
    // listing ended during the key press itself is still noticed.
    QSignalSpy ended(chooser, &PlaylistChooser::ListingEnded);
    QMetaObject::Connection hook = QObject::connect(
        chooser, &PlaylistChooser::WindowOpened, &f, [&out](PlaylistWindow *w) {
            out.window = w;
            QObject::connect(w->items(), &QAbstractItemModel::rowsInserted, w,
                             [&out](const QModelIndex &, int a, int b) {
                                 // One reading serves the whole batch: rows 0 to 49 inserted
                                 // together add 50 equal times. The list thus grows by one entry a
                                 // row, and main can pair entry i with printed line i.
                                 const qint64 now = monotonicNs();
                                 for (int i = a; i <= b; ++i)
                                     out.shownNs.push_back(now);
                             });
        });
    QElapsedTimer sinceTick;
    bool ticked = false;
    QTimer beat;
    // Qt's default coarse timer may drift by a few per cent, which would be read as a stall.
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        // The first tick only starts the clock. After that, ticks 25 ms apart count as a 15 ms
        // stall, and a tick that comes early gives a negative value, which the maximum drops.
        if (ticked)
            out.stallMs = std::max(out.stallMs, sinceTick.nsecsElapsed() / 1e6 - 10);
        ticked = true;
        sinceTick.start();
    });
    f.Text1->setText(address);
    beat.start(10);
    QElapsedTimer t;
    t.start();
    QTest::keyClick(f.Text1, Qt::Key_Return, Qt::ShiftModifier);
    if (await::until([&] { return ended.count() > 0; }, 120000))
        out.ms = t.nsecsElapsed() / 1e6;
    beat.stop();
    // The memory rounds list twice in the same form. Without this, the second window would also
    // call the first call's hook, whose captured result belongs to a call that has returned.
    QObject::disconnect(hook);
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnv env;
    QApplication app(argc, argv);
    // Text that is not a number reads as 0 and becomes 1 round, so the medians always have a
    // value.
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 3;
    const QString downloader = QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (downloader.isEmpty() || python.isEmpty()) {
        std::fprintf(stderr, "yt-dlp and python3 are needed\n");
        return 1;
    }
    QTemporaryDir site;
    FolderServer server(site.path());
    // The conditions run left to right: the feeds contain the server's addresses and are built
    // only once it has started.
    if (!site.isValid() || !server.start()
        || !writeFile(site.filePath(QStringLiteral("feed.rss")), feedOf(server, kItems))
        || !writeFile(site.filePath(QStringLiteral("short.rss")), feedOf(server, 10))) {
        std::fprintf(stderr, "cannot serve the feeds\n");
        return 1;
    }
    const QString address = server.url(QStringLiteral("feed.rss"));
    fakedl::uninstall(env.appFolder());

    std::vector<double> alone, listed, stalls, worstDelays;
    for (int r = 0; r < rounds; ++r) {
        const double a = aloneMs(downloader, address);
        std::unique_ptr<Form1> f(StartUp::Main());
        const Listed l = listInWindow(*f, address);
        // A failed round ends the benchmark, so no -1 gets into the medians.
        if (a < 0 || l.ms < 0 || !l.window || l.window->items()->rowCount() != kItems) {
            std::fprintf(stderr,
                         "round %d: the feed was not listed whole (alone %.0f ms, window %.0f ms, %d rows)\n",
                         r + 1, a, l.ms, l.window ? l.window->items()->rowCount() : -1);
            return 1;
        }
        std::printf("round %d: yt-dlp alone %.0f ms, through the window %.0f ms, longest stall %.1f ms\n", r + 1,
                    a, l.ms, l.stallMs);
        alone.push_back(a);
        listed.push_back(l.ms);
        stalls.push_back(l.stallMs);
    }

    // Each item's delay, through a wrapper in the application folder that
    // notes when the downloader printed each line.
    const QString times = env.root() + QStringLiteral("/printed.txt");
    const QString wrapper = env.appFolder() + QStringLiteral("/yt-dlp");
    // The path travels in the environment, which child processes inherit, because the wrapper
    // hands its arguments to the real downloader unchanged.
    qputenv("PL_BENCH_TIMES", QFile::encodeName(times));
    // Each line is passed on and flushed before its time is noted, so the delay leaves out the
    // wrapper's own write. Opening the log with 'w' drops the previous round's times, and closing
    // it before the exit makes the file complete once the wrapper has ended.
    const QByteArray script = "#!" + QFile::encodeName(python)
                              + "\n"
                                "import os, subprocess, sys, time\n"
                                "log = open(os.environ['PL_BENCH_TIMES'], 'w')\n"
                                "p = subprocess.Popen(['"
                              + QFile::encodeName(downloader)
                              + "'] + sys.argv[1:], "
                                "stdout=subprocess.PIPE)\n"
                                "out = sys.stdout.buffer\n"
                                "for line in p.stdout:\n"
                                "    out.write(line); out.flush()\n"
                                "    log.write('%d\\n' % time.monotonic_ns())\n"
                                "log.close()\n"
                                "sys.exit(p.wait())\n";
    if (!writeFile(wrapper, script, true)) {
        std::fprintf(stderr, "cannot write the wrapper\n");
        return 1;
    }
    double worstDelay = 0;
    for (int r = 0; r < rounds; ++r) {
        std::unique_ptr<Form1> f(StartUp::Main());
        const Listed l = listInWindow(*f, address);
        QFile printed(times);
        if (l.ms < 0 || !printed.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "the wrapped listing did not end\n");
            return 1;
        }
        const QList<QByteArray> lines = printed.readAll().split('\n');
        if (lines.size() < kItems || l.shownNs.size() != size_t(kItems)) {
            std::fprintf(stderr, "the wrapped listing did not list every item\n");
            return 1;
        }
        double worst = 0;
        // An item printed at 5,200,000,000 ns and shown at 5,250,000,000 ns is 50 ms late. One
        // shown just before its time was noted gives a negative value, and worst stays at 0 or
        // above.
        for (int i = 0; i < kItems; ++i)
            worst = std::max(worst, (l.shownNs[size_t(i)] - lines[i].toLongLong()) / 1e6);
        std::printf("wrapped round %d: the latest item shown %.1f ms after it was printed\n", r + 1, worst);
        worstDelays.push_back(worst);
        // The worst over all rounds is reported here, not a median, since the goal holds for every
        // item.
        worstDelay = std::max(worstDelay, worst);
    }
    // The memory rounds below run without the wrapper.
    QFile::remove(wrapper);

    // The heap each listed item holds: two windows kept open.
    std::unique_ptr<Form1> f(StartUp::Main());
    const Listed small = listInWindow(*f, server.url(QStringLiteral("short.rss")));
    // Objects given to deleteLater are still allocated until their event is handled. Handling
    // those events before each reading keeps them out of the difference.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const size_t before = heapInUse();
    const Listed big = listInWindow(*f, address);
    await::events(200);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const size_t after = heapInUse();
    if (!small.window || !big.window || big.window->items()->rowCount() != kItems) {
        std::fprintf(stderr, "the memory rounds did not list the feeds\n");
        return 1;
    }
    // A growth of 10,219,520 bytes over the 4,990 items by which the feeds differ is 2.00 KB an
    // item.
    const double perItem = (double(after) - double(before)) / (kItems - 10) / 1024.0;

    // The fields are separated by tabs: name, value, unit, reference, goal. The results below have
    // no reference and leave that field empty.
    std::printf("RESULT\tplaylist of %d items listed through the window (median of %d; reference: "
                "yt-dlp --flat-playlist -j alone)\t%.0f\tms\t%.0f\t<= 1.2x reference\n",
                kItems, rounds, median(listed), median(alone));
    std::printf("RESULT\tplaylist of %d items: latest item shown after it was printed (worst of %d)\t%.1f\tms\t\t"
                "<= 300\n",
                kItems, rounds, worstDelay);
    std::printf("RESULT\tplaylist of %d items: longest stall of a 10 ms timer (median of %d)\t%.1f\tms\t\t<= 30\n",
                kItems, rounds, median(stalls));
    std::printf("RESULT\tplaylist window heap per listed item\t%.2f\tKB\t\t< 4\n", perItem);
    // The goals are printed, not enforced: 0 means that everything was measured, even if a goal
    // was missed.
    return 0;
}
