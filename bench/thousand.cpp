// A thousand downloads: N downloads (default 1000) run one after another
// through the real controller (ENTER in the address bar of the window from
// StartUp::Main()), each with a short scripted output from the fake
// downloader. The waits between runs go through a clock that jumps ahead, so
// they cost no real time.
//
// Reports: resident memory before and after, memory per finished download,
// the time to create a panel early and late in the session (the first panels
// against the last ones), the time of one window resize with all panels
// present (median of several), and whether the scroll thumb still brings the
// last panel into view.
// Goals: the last panels no slower than 1.5 x the first ones; a resize under
// 16 ms; memory growth under 30 KB per finished download.
//
//   bench-thousand [downloads] [resizes] [factory | N]
// "factory" makes the panels through the panel factory alone, without
// running the downloader (quick enough to run under a profiler). A number N
// from 2 to 8 queues the addresses instead and runs them with "Downloads at
// once" at N, each free slot taking the next after the usual rest; then each
// address must have run exactly once, and a panel's creation is timed from
// the moment its widget is made (no ENTER starts it).
// Runs on the off-screen platform unless QT_QPA_PLATFORM says otherwise.
#include "Drive.h"
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "platform/Wait.h"
#include "support/FakeDownloader.h"
#include "support/ProcStatus.h"
#include "support/TestEnv.h"
#include "ui/DownloadPanel.h"
#include "ui/Form1.h"
#include "ui/ScrollThumb.h"
#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QChildEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

// Every reading is far past the previous one: a wait ends at its second look.
class JumpingClock : public platform::Clock
{
public:
    qint64 seconds() override { return now += 100; }
    qint64 now = 1000;
};

// Bytes the heap has handed out and not taken back, in KB.
double heapInUseKB() { return mallinfo2().uordblks / 1024.0; }

// The processor time of this thread: on a loaded machine the steadier figure.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void result(const char *name, double value, const char *unit)
{
    std::printf("RESULT\t%s\t%.3f\t%s\n", name, value, unit);
}
void result(const char *name, double value, const char *unit, double reference, const char *goal)
{
    std::printf("RESULT\t%s\t%.3f\t%s\t%.3f\t%s\n", name, value, unit, reference, goal);
}
// A goal on the value itself, with no reference measured.
void result(const char *name, double value, const char *unit, const char *goal)
{
    std::printf("RESULT\t%s\t%.3f\t%s\t\t%s\n", name, value, unit, goal);
}

// The last panel lies wholly inside the visible part of the content area.
bool lastPanelVisible(Form1 &f)
{
    ctl::Picture *content = f.Picture1[ContentArea];
    ctl::Picture *panel = f.Picture2[f.Picture2.ubound()];
    if (!content || !panel || !panel->isVisible())
        return false;
    const QRect inContent(panel->mapTo(content, QPoint(0, 0)), panel->size());
    if (qEnvironmentVariableIsSet("THOUSAND_TRACE"))
        std::fprintf(
            stderr, "last panel at %d,%d %dx%d in a content area of %dx%d; list at %d (%g), height %d (%g)\n",
            inContent.x(), inContent.y(), inContent.width(), inContent.height(), content->width(),
            content->height(), f.Picture1[DownloadsListArea]->y(), ctl::top(f.Picture1[DownloadsListArea]),
            f.Picture1[DownloadsListArea]->height(), ctl::height(f.Picture1[DownloadsListArea]));
    return content->rect().contains(inContent);
}

// Starts the clock when a panel's widget is added to the list (the first
// step of making a panel that a queued start shows from outside).
class PanelBirth : public QObject
{
public:
    PanelBirth(QElapsedTimer &clock, bool &waiting) : m_clock(clock), m_waiting(waiting) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType()
            && !m_waiting) {
            m_waiting = true;
            m_clock.start();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer &m_clock;
    bool &m_waiting;
};

// One resize and the repaint it brings (a function of its own so that a
// profiler can be limited to it).
[[gnu::noinline]] void resizeOnce(Form1 &f, QSize size)
{
    f.resize(size);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnv env;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const int downloads = argc > 1 ? std::max(20, atoi(argv[1])) : 1000;
    const int resizes = argc > 2 ? std::max(1, atoi(argv[2])) : 9;
    const bool factoryOnly = argc > 3 && qstrcmp(argv[3], "factory") == 0;
    const int atOnce = argc > 3 && !factoryOnly ? std::clamp(atoi(argv[3]), 1, 8) : 1;
    const bool queued = atOnce > 1;

    JumpingClock clock;
    platform::setClock(&clock);
    const QString dest = env.videos() + QStringLiteral("/clip-%NAME%.mp4");
    fakedl::install(env.appFolder(),
                    {QStringLiteral("out [generic] clip: Downloading webpage\\n"),
                     QStringLiteral("out [download] Destination: ") + dest + QStringLiteral("\\n"),
                     QStringLiteral("out \\r[download]  50.0% of 1.00MiB at 1.00MiB/s ETA 00:01"),
                     QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n"), QStringLiteral("exit 0")});

    std::unique_ptr<Form1> f(StartUp::Main());
    if (!QTest::qWaitForWindowExposed(f.get()))
        return 1;
    auto *controller = f->findChild<DownloadController *>();
    auto *thumb = f->findChild<ScrollThumb *>();
    if (!controller || !thumb || !f->Picture1[DownloadsListArea])
        return 1;
    QTest::qWait(200);
    if (queued && !bench::setDownloadsAtOnce(*f, atOnce))
        return 1;

    // A panel is complete when the list has grown to hold it: that resize
    // is the last step of making a panel, and this handler runs after the
    // window's own handlers of it.
    QElapsedTimer sinceEnter;
    std::vector<double> createMs;
    bool waitingForPanel = false;
    QObject::connect(f->Picture1[DownloadsListArea], &ctl::Picture::Resize, f.get(), [&] {
        if (waitingForPanel) {
            createMs.push_back(sinceEnter.nsecsElapsed() / 1e6);
            waitingForPanel = false;
        }
    });

    const double rssBefore = double(procstatus::kib("VmRSS"));
    const double heapBefore = heapInUseKB();
    int finished = 0;
    QObject::connect(controller, &DownloadController::RunFinished, f.get(),
                     [&](int, RunEnding e) { finished += e.succeeded() ? 1 : 0; });
    // The most downloads seen running together.
    int mostAtOnce = 0;
    QObject::connect(controller, &DownloadController::DownloaderStarted, f.get(), [&] {
        mostAtOnce = std::max(mostAtOnce, static_cast<int>(controller->manager().running().size()));
    });
    QStringList addresses;
    for (int i = 0; i < downloads; ++i)
        addresses << QStringLiteral("https://video.example/watch?v=%1").arg(i + 1);
    PanelBirth birth(sinceEnter, waitingForPanel);
    QElapsedTimer total;
    if (queued) {
        f->Check1[QueueingBox]->setValue(1);
        f->List4->addItems(addresses);
        f->Picture1[DownloadsListArea]->installEventFilter(&birth);
        total.start();
        controller->StartQueued();
        bench::waitIdle(*controller);
    } else {
        total.start();
    }
    for (int i = 0; i < downloads && !queued; ++i) {
        f->Text1->setText(addresses[i]);
        waitingForPanel = true;
        sinceEnter.start();
        if (factoryOnly) {
            DownloadPanel::Create(*f);
            ++finished;
        } else {
            controller->EnterKey(13);
            bench::waitIdle(*controller);
        }
    }
    const double runSeconds = total.nsecsElapsed() / 1e9;
    QCoreApplication::processEvents();
    const double rssAfter = double(procstatus::kib("VmRSS"));
    const double heapAfter = heapInUseKB();

    if (finished != downloads || static_cast<int>(createMs.size()) != downloads) {
        std::fprintf(stderr, "only %d of %d downloads finished, %zu panels timed\n", finished, downloads,
                     createMs.size());
        return 1;
    }
    // Each address ran exactly once (the fake downloader notes every start).
    QStringList ran;
    if (!factoryOnly)
        for (const fakedl::Record &r : fakedl::records(env.appFolder()))
            ran << r.args.last();
    ran.sort();
    QStringList expected = addresses;
    expected.sort();
    const bool eachOnce = factoryOnly || ran == expected;
    if (mostAtOnce > atOnce)
        std::fprintf(stderr, "%d downloads ran together, more than %d\n", mostAtOnce, atOnce);
    if (!eachOnce)
        std::fprintf(stderr, "%lld starts for %d addresses, %lld of them distinct\n", (long long)ran.size(),
                     downloads, (long long)QSet<QString>(ran.begin(), ran.end()).size());

    // Window resizes with every panel present, alternating between two widths.
    std::vector<double> resizeMs, resizeCpuMs;
    const QSize size = f->size();
    for (int k = 0; k < resizes; ++k) {
        const QSize next(size.width() + (k % 2 == 0 ? 40 : 0), size.height());
        QElapsedTimer t;
        const double cpu = threadCpuMs();
        t.start();
        resizeOnce(*f, next);
        resizeMs.push_back(t.nsecsElapsed() / 1e6);
        resizeCpuMs.push_back(threadCpuMs() - cpu);
    }

    thumb->ScrollBy(-1e9);
    QCoreApplication::processEvents();
    const bool reachesLast = lastPanelVisible(*f);
    // THOUSAND_GRAB=file.png keeps a picture of the window at the list's end.
    if (const QString grab = qEnvironmentVariable("THOUSAND_GRAB"); !grab.isEmpty())
        f->grab().save(grab);

    const int window = std::min(10, downloads / 2);
    const std::vector<double> first(createMs.begin(), createMs.begin() + window);
    const std::vector<double> last(createMs.end() - window, createMs.end());
    const double firstMs = median(first), lastMs = median(last);
    const double perPanelKB = (rssAfter - rssBefore) / downloads;

    std::printf("%d downloads through the controller in %.1f s (%d finished), at most %d running together\n",
                downloads, runSeconds, finished, mostAtOnce);
    std::printf("resident memory: %.0f KB before, %.0f KB after: %.1f KB per finished download (goal < 30)\n",
                rssBefore, rssAfter, perPanelKB);
    std::printf("heap in use: %.0f KB before, %.0f KB after: %.1f KB per finished download\n", heapBefore,
                heapAfter, (heapAfter - heapBefore) / downloads);
    std::printf("panel creation: first %.2f ms, last %.2f ms; median of the first %d %.2f ms, of the last %d "
                "%.2f ms: ratio %.2f (goal <= 1.5)\n",
                createMs.front(), createMs.back(), window, firstMs, window, lastMs, lastMs / firstMs);
    std::printf("window resize with %d panels: median %.2f ms, worst %.2f ms of %d (goal < 16 ms); "
                "processor time median %.2f ms\n",
                downloads, median(resizeMs), *std::max_element(resizeMs.begin(), resizeMs.end()), resizes,
                median(resizeCpuMs));
    std::printf("scroll thumb at its end shows the last panel: %s\n", reachesLast ? "yes" : "NO");

    // The queued round's rows name it.
    const auto row = [&](const char *figure) {
        static QByteArray text;
        text = queued ? QByteArray::number(atOnce) + " at once, " + QByteArray::number(downloads)
                            + " queued addresses: " + figure
                      : QByteArray(figure);
        return text.constData();
    };
    result(row("resident memory before"), rssBefore, "KB");
    result(row("resident memory after"), rssAfter, "KB");
    result(row("memory per finished download"), perPanelKB, "KB", "< 30");
    result(row("heap in use per finished download"), (heapAfter - heapBefore) / downloads, "KB");
    result(row(queued ? "panel creation from the panel's widget on, last panels against the first (medians of 10)"
                      : "panel creation, last panels against the first (medians of 10)"),
           lastMs, "ms", firstMs, "<= 1.5x reference");
    if (queued) {
        result(row("each address run exactly once (1 = yes)"), eachOnce ? 1 : 0, "", ">= 1");
        result(row("most downloads running together"), mostAtOnce, "",
               (">= " + QByteArray::number(atOnce)).constData());
    }
    result(row("window resize with all panels (median)"), median(resizeMs), "ms", "< 16");
    result(row("window resize with all panels, processor time (median)"), median(resizeCpuMs), "ms", "< 16");
    result(row("scroll thumb reaches the last panel (1 = yes)"), reachesLast ? 1 : 0, "", ">= 1");

    f.reset();
    platform::setClock(nullptr);
    return reachesLast && eachOnce && mostAtOnce <= atOnce ? 0 : 2;
}
