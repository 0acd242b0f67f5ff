// Floods at once: with "Downloads at once" at 4, four addresses are entered
// in the window from StartUp::Main(), and each run's fake downloader writes
// N MiB (default 20) of progress lines as fast as the pipe takes them. All
// four go through the real runners, output interpreters and panels of the
// window at the same time.
//
// Prints the worst lateness of a 10 ms timer of the window's thread from the
// first ENTER until the last run has ended (how long the event loop was kept
// from it; goal <= 30 ms), and the rate of the four together. The rests after
// the runs go through a clock that jumps ahead. FLOOD_TRACE=1 lists every tick
// more than 15 ms late.
//
//   bench-floods [MiB] [runs] [at once]
#include "Drive.h"
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "platform/Wait.h"
#include "support/FakeDownloader.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Every reading is far past the previous one: a rest ends at its second look.
class JumpingClock : public platform::Clock
{
public:
    qint64 seconds() override { return now += 100; }
    int pollMs() override { return 1; }
    qint64 now = 1000;
};

struct Round
{
    double seconds = 0;
    double worstLatenessMs = 0;
    int ticks = 0;
    int succeeded = 0;
    int mostTogether = 0;
};

Round floodsOnce(Form1 &f, DownloadController &controller, int atOnce, int round)
{
    Round r;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double late = (now - lastTick) / 1e6 - 10.0;
        if (qEnvironmentVariableIsSet("FLOOD_TRACE") && late > 15)
            std::fprintf(stderr, "late %.1f ms at %.3f s\n", late, now / 1e9);
        r.worstLatenessMs = std::max(r.worstLatenessMs, late);
        lastTick = now;
        ++r.ticks;
    });
    int ended = 0;
    const QMetaObject::Connection finished = QObject::connect(&controller, &DownloadController::RunFinished, &f,
                                                              [&](int, const RunEnding &e) {
                                                                  r.succeeded += e.succeeded() ? 1 : 0;
                                                                  if (++ended == atOnce) {
                                                                      r.seconds = clock.nsecsElapsed() / 1e9;
                                                                      timer.stop();
                                                                  }
                                                              });
    const QMetaObject::Connection started = QObject::connect(
        &controller, &DownloadController::DownloaderStarted, &f, [&] {
            r.mostTogether = std::max(r.mostTogether, static_cast<int>(controller.manager().running().size()));
        });
    clock.start();
    timer.start();
    // One address after another, each ENTER an event of its own, as typed.
    for (int i = 1; i <= atOnce; ++i) {
        QTimer::singleShot(0, &f, [&f, round, i] {
            f.Text1->setText(QStringLiteral("https://flood.example/r%1-%2").arg(round).arg(i));
            QTest::keyClick(f.Text1, Qt::Key_Return);
        });
        QTest::qWait(0);
    }
    bench::waitIdle(controller);
    QObject::disconnect(finished);
    QObject::disconnect(started);
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnv env;
    QApplication app(argc, argv);
    const double mib = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 20.0;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int atOnce = argc > 3 ? std::clamp(std::atoi(argv[3]), 2, 8) : 4;

    JumpingClock jumping;
    platform::setClock(&jumping);
    fakedl::install(env.appFolder(), {QStringLiteral("out [download] Destination: ") + env.videos()
                                          + QStringLiteral("/%NAME%.mp4\\n"),
                                      QStringLiteral("flood ") + QString::number(mib), QStringLiteral("exit 0")});
    std::unique_ptr<Form1> f(StartUp::Main());
    if (!QTest::qWaitForWindowExposed(f.get()))
        return 1;
    auto *controller = f->findChild<DownloadController *>();
    if (!controller || !bench::setDownloadsAtOnce(*f, atOnce))
        return 1;
    QTest::qWait(200);

    std::printf("%d floods of %.1f MiB at once through the window, %d runs\n", atOnce, mib, runs);
    std::vector<double> lateness, rates;
    bool allOk = true;
    for (int i = 0; i < runs; ++i) {
        const Round r = floodsOnce(*f, *controller, atOnce, i + 1);
        const double mb = atOnce * mib * 1048576 / 1e6;
        std::printf("run %d: %d of %d succeeded, at most %d together; %.1f MB in %.3f s = %.1f MB/s; 10 ms timer: "
                    "%d ticks, worst lateness %.1f ms\n",
                    i + 1, r.succeeded, atOnce, r.mostTogether, mb, r.seconds, mb / r.seconds, r.ticks,
                    r.worstLatenessMs);
        allOk = allOk && r.succeeded == atOnce && r.mostTogether == atOnce;
        lateness.push_back(r.worstLatenessMs);
        rates.push_back(mb / r.seconds);
    }
    std::printf(
        "RESULT\t%d floods at once through the window: worst 10 ms timer lateness (median of %d)\t%.1f\tms\t\t"
        "<= 30\n",
        atOnce, runs, median(lateness));
    std::printf("RESULT\t%d floods at once through the window: rate of all together (median of %d)\t%.1f\tMB/s\n",
                atOnce, runs, median(rates));
    f.reset();
    platform::setClock(nullptr);
    if (!allOk)
        std::fprintf(stderr, "not every run succeeded side by side\n");
    return allOk ? 0 : 1;
}
