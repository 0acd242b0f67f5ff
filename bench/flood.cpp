// Flood: the fake downloader writes N MiB (default 20) of progress lines as
// fast as the pipe takes them. The run goes through the real runner and the
// output interpreter, and the changes are applied to real labels and a
// progress bar on a shown window, as the download panel does.
//
// Prints the processing rate and the worst lateness of a 10 ms timer during
// the run (how long the event loop was kept from it). Goal: >= 20 MB/s and a
// worst lateness <= 30 ms. The rate over wall time also depends on how fast
// the fake can write and on other load; the rate per CPU second of the
// application is the steadier figure. FLOOD_TRACE=1 lists every tick more
// than 15 ms late.
//
//   bench-flood [MiB] [runs]
#include "engine/DOSOutputs.h"
#include "engine/OutputInterpreter.h"
#include "support/ProcStatus.h"
#include "support/RunToEnd.h"
#include "ui/controls/Label.h"
#include "ui/controls/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// The window and the widgets a download shows. The layout makes the widgets children of window,
// which deletes them, so the plain pointers need no cleanup.
struct Panel
{
    QWidget window;
    ctl::Label *title, *percent, *completion, *location;
    ctl::ProgressBar *bar;

    Panel()
    {
        auto *layout = new QVBoxLayout(&window);
        title = new ctl::Label(&window, "Label1(1)", "Target Video Title: ");
        percent = new ctl::Label(&window, "Label3(1)", "00%");
        completion = new ctl::Label(&window, "Label4(1)", "Expected Video Download Completion: 00:00");
        location = new ctl::Label(&window, "Label5(1)", "Saving to Location: Resolving...");
        location->setAutoSize(true);
        bar = new ctl::ProgressBar(&window, "PBar(1)");
        for (QWidget *w : std::initializer_list<QWidget *>{title, percent, bar, completion, location})
            layout->addWidget(w);
        window.resize(800, 200);
        window.show();
    }

    // c is a set of bits saying what the last feed() or finish() changed. Only those widgets are
    // touched, with values read from the interpreter's current panel, so the cost of an update
    // follows what really changed.
    void apply(const OutputInterpreter &interp, OutputInterpreter::Changes c)
    {
        using I = OutputInterpreter;
        const I::Panel &p = interp.panel();
        if (c & I::Title)
            title->setCaption(p.title);
        if (c & I::Location)
            location->setCaption(p.location);
        if (c & I::Percent)
            percent->setCaption(p.percent);
        if (c & I::PercentColor)
            percent->setForeColor(p.percentColor);
        if (c & I::Progress)
            bar->setValue(p.progress);
        if (c & I::BarColor)
            bar->setBarColor(p.barColor);
        if (c & I::Completion)
            completion->setCaption(p.completion);
    }
};

// Starts the peak (VmHWM) afresh; false where the system does not allow it.
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

struct Result
{
    double seconds = 0;
    qint64 bytes = 0;
    // Deliveries from the runner, the empty one that closes the run included.
    qint64 chunks = 0;
    // Deliveries that changed anything on the panel; one counts once, however many widgets it
    // touched.
    qint64 widgetUpdates = 0;
    double worstLatenessMs = 0;
    int ticks = 0;
    double cpuSeconds = 0;
    long long rssBeforeKiB = 0;
    long long rssPeakKiB = 0;
    QByteArray output; // everything the run wrote, when asked for
};

// CPU time of all threads of this process. The fake downloader is a process of its own and is not
// in it, which makes the rate per CPU second independent of how fast the fake writes.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Runs the program once on a fresh panel, runner and interpreter, and measures it. The slots
// capture locals by reference, so everything must be finished before this returns. With keepOutput
// the collected bytes count towards the memory and CPU figures.
Result floodOnce(const QString &program, bool keepOutput = false)
{
    Panel panel;
    // Lets the window's first events pass before the measurement starts.
    QCoreApplication::processEvents();

    DOSOutputs dos;
    dos.setProgram(program);
    OutputInterpreter interp;
    Result r;
    QObject::connect(&dos, &DOSOutputs::ReceiveOutputs, &dos, [&](const QByteArray &chunk) {
        ++r.chunks;
        r.bytes += chunk.size();
        if (keepOutput)
            r.output += chunk;
        // An empty chunk stands for the end of the run; only then is the ending passed to the
        // interpreter, which may still change the panel.
        const OutputInterpreter::Changes c = chunk.isEmpty() ? interp.finish(dos.ending()) : interp.feed(chunk);
        if (c) {
            ++r.widgetUpdates;
            panel.apply(interp, c);
        }
    });

    QElapsedTimer clock;
    qint64 lastTick = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        // Measured from the previous tick, not from a fixed grid, so one stall is not counted
        // again in later ticks. Ticks at 20 and 37 ms give 17 - 10 = 7 ms late; an early tick is
        // negative and never becomes the worst.
        const double late = (now - lastTick) / 1e6 - 10.0;
        if (qEnvironmentVariableIsSet("FLOOD_TRACE") && late > 15)
            std::fprintf(stderr, "late %.1f ms at %.3f s\n", late, now / 1e9);
        r.worstLatenessMs = std::max(r.worstLatenessMs, late);
        lastTick = now;
        ++r.ticks;
        // Sampled as well, so there is a peak even where the kernel's own cannot be reset; a spike
        // between two ticks is missed here.
        r.rssPeakKiB = std::max(r.rssPeakKiB, procstatus::kib("VmRSS"));
    });

    r.rssBeforeKiB = procstatus::kib("VmRSS");
    // Starting the peak at the first reading means peak minus before is never negative.
    r.rssPeakKiB = r.rssBeforeKiB;
    const bool peakReset = resetPeak();
    const double cpuBefore = processCpuSeconds();
    // The clock starts before the timer, and lastTick is 0, so the first tick is measured from
    // here.
    clock.start();
    timer.start();
    // The chunk slot and the timer's slot do their work during this call.
    runToEnd(dos);
    r.seconds = clock.nsecsElapsed() / 1e9;
    r.cpuSeconds = processCpuSeconds() - cpuBefore;
    timer.stop();
    // Without the reset VmHWM would cover the process's whole life, earlier runs included, so it
    // is used only after one.
    if (peakReset)
        r.rssPeakKiB = std::max(r.rssPeakKiB, procstatus::kib("VmHWM"));
    // Only warns: the figures are still returned and the exit code stays as it is.
    if (!dos.ending().succeeded() || interp.panel().percent != QLatin1String("100%"))
        std::fprintf(stderr, "flood run did not end as expected\n");
    return r;
}

// The interpreter alone, on the same bytes in reads of 256.
double interpreterOnly(const QByteArray &output)
{
    OutputInterpreter interp;
    QElapsedTimer clock;
    clock.start();
    unsigned changes = 0;
    // The last read may be shorter: 600 bytes go in as 256, 256 and 88.
    for (qsizetype at = 0; at < output.size(); at += 256)
        changes |= interp.feed(QByteArrayView(output).sliced(at, std::min<qsizetype>(256, output.size() - at)));
    const double s = clock.nsecsElapsed() / 1e9;
    if (!changes)
        std::fprintf(stderr, "interpreter saw nothing\n");
    return s;
}

// Links the fake downloader into dir under the name the runner is given and puts its script beside
// it, as yt-dlp.script. Returns an empty string when the script cannot be opened for writing. dir
// must outlive the runs, since its destructor removes both.
QString placeFake(const QTemporaryDir &dir, const QByteArray &script)
{
    const QString program = QDir(dir.path()).filePath("yt-dlp");
    QFile::link(QStringLiteral(ZOK_FAKE_DOWNLOADER), program);
    QFile file(program + ".script");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(script);
    // The file is closed, and so written out, as the function returns, before a run can read it.
    return program;
}

// Prints one tab-separated line: name, value, unit and, with a goal, an empty column before it.
// That column is where bench/idle.cpp puts its reference's figure, so the goals line up.
void result(const char *name, double value, const char *unit, const char *goal = nullptr)
{
    if (goal)
        std::printf("RESULT\t%s\t%.1f\t%s\t\t%s\n", name, value, unit, goal);
    else
        std::printf("RESULT\t%s\t%.1f\t%s\n", name, value, unit);
}

// Checks that a very long line without a break does not pile up in memory. It makes one run,
// without keeping the output, which would itself grow with the line.
int endless(double mib)
{
    QTemporaryDir dir;
    // The doubled backslashes leave the escapes in the script for the fake to read. The closing
    // 100% line gives the panel the percentage floodOnce() looks for at the end.
    const QString program = placeFake(
        dir, "out [download] Destination: /v/\nstream " + QByteArray::number(mib)
                 + " Xy\\xc3\nout .mp4\\n\nout \\r[download] 100% of 1.00MiB in 00:01\\n\n"
                   "exit 0\n");
    if (program.isEmpty())
        return 1;
    std::printf("endless line of %.0f MiB through DOSOutputs + OutputInterpreter + widgets\n", mib);
    const Result r = floodOnce(program);
    const long long growth = r.rssPeakKiB - r.rssBeforeKiB;
    std::printf("%.1f MB in %.3f s = %.1f MB/s; resident memory %lld KiB before, peak %lld KiB, growth %lld KiB; "
                "10 ms timer: %d ticks, worst lateness %.1f ms\n",
                r.bytes / 1e6, r.seconds, r.bytes / 1e6 / r.seconds, r.rssBeforeKiB, r.rssPeakKiB, growth, r.ticks,
                r.worstLatenessMs);
    char name[128];
    std::snprintf(name, sizeof name, "peak memory growth, %.0f MiB line without a break", mib);
    // 65536 KiB is 64 MiB, a sixteenth of the default line of 1024 MiB.
    result(name, double(growth), "KB", "< 65536"); // flat: far below the output's size
    std::snprintf(name, sizeof name, "worst 10 ms timer lateness, %.0f MiB line without a break", mib);
    result(name, r.worstLatenessMs, "ms", "<= 30");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before QApplication, which picks its platform when constructed; a value already
    // set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A second mode: "endless" as the first argument, then optionally the MiB of the single line,
    // 1024 by default.
    if (argc > 1 && QByteArray(argv[1]) == "endless")
        return endless(argc > 2 ? std::atof(argv[2]) : 1024.0);
    const double mib = argc > 1 ? std::atof(argv[1]) : 20.0;
    // At least one run, also for text that atoi() reads as 0, so the medians below never see an
    // empty vector.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    QTemporaryDir dir;
    const QString program = placeFake(dir, QByteArray("flood ") + QByteArray::number(mib) + "\nexit 0\n");
    if (program.isEmpty())
        return 1;

    std::printf("flood of %.1f MiB through DOSOutputs + OutputInterpreter + widgets, %d runs\n", mib, runs);
    std::vector<double> rates, cpuRates, lateness;
    QByteArray output;
    for (int i = 0; i < runs; ++i) {
        // Only the first run keeps its output, for interpreterOnly() below; the others are spared
        // the copying and the memory.
        Result r = floodOnce(program, i == 0);
        if (i == 0)
            output = std::move(r.output);
        // MB here is 1000000 bytes while the argument is in MiB, so 20 MiB counts as about 20.97
        // MB.
        const double mbps = r.bytes / 1e6 / r.seconds;
        rates.push_back(mbps);
        cpuRates.push_back(r.bytes / 1e6 / r.cpuSeconds);
        lateness.push_back(r.worstLatenessMs);
        std::printf("run %d: %.1f MB in %.3f s = %.1f MB/s (%.1f MiB/s); %lld reads, %lld panel updates; "
                    "application CPU %.3f s (%.1f MB per CPU second); 10 ms timer: %d ticks, "
                    "worst lateness %.1f ms\n",
                    i + 1, r.bytes / 1e6, r.seconds, mbps, r.bytes / 1048576.0 / r.seconds,
                    static_cast<long long>(r.chunks), static_cast<long long>(r.widgetUpdates), r.cpuSeconds,
                    r.bytes / 1e6 / r.cpuSeconds, r.ticks, r.worstLatenessMs);
    }

    // Where the time goes: the same output through the interpreter alone.
    const double s = interpreterOnly(output);
    std::printf("interpreter alone: %.1f MB in %.3f s = %.1f MB/s\n", output.size() / 1e6, s,
                output.size() / 1e6 / s);

    // Takes a copy, so the lists stay in run order. Index size / 2 is the middle of three runs and
    // the higher of two.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // Each median is taken on its own, so the three figures may come from different runs.
    result("flood rate (median of runs)", median(rates), "MB/s", ">= 20");
    result("flood rate per application CPU second (median of runs)", median(cpuRates), "MB/s");
    result("flood worst 10 ms timer lateness (median of runs)", median(lateness), "ms", "<= 30");
    result("interpreter alone", output.size() / 1e6 / s, "MB/s");
    return 0;
}
