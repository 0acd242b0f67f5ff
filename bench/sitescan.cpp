// The compatible sites window with the shipped url_list.dat: how long opening
// it takes (file read, list filled, window shown and painted; goal under
// 100 ms), how long a whole-name search that finds nothing takes to walk
// every entry with a repaint at each (goal at most 5 s), and how soon the
// selection settles after the last key when "youtube" is typed into the
// search box at a normal pace, one key every 150 ms (goal within 1 s).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench-sitescan [rounds]
// or under a real display: xvfb-run -a build/bench/bench-sitescan
#include "app/StartUp.h"
#include "sites/CompatibleSites.h"
#include "sites/Form4.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// CPU time of this process: on a machine shared with builds the wall time
// says more about the other work than about ours.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const QString kTyped = QStringLiteral("youtube");
constexpr int kKeyPaceMs = 150;

// Types kTyped into the empty search box, one key every kKeyPaceMs, and
// returns the time from the last key to the last scan step shown, in ms;
// the steps are followed until none has come for two seconds.
double typingSettles(Form4 *form)
{
    form->Text1->setText(QString());
    form->activateWindow();
    form->Text1->setFocus();
    QElapsedTimer clock;
    clock.start();
    qint64 lastStep = -1;
    qint64 lastKey = -1;
    int typed = 0;
    const auto steps = QObject::connect(form, &Form4::SearchStep, form, [&] { lastStep = clock.nsecsElapsed(); });
    QTimer keys;
    keys.setInterval(kKeyPaceMs);
    keys.setTimerType(Qt::PreciseTimer);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (typed < kTyped.size()) {
            QTest::keyClick(form->Text1, kTyped.at(typed).toLatin1());
            ++typed;
            lastKey = clock.nsecsElapsed();
        }
        if (typed == kTyped.size())
            keys.stop();
    });
    keys.start();
    // The scans run inside these waits; the loop sees the clock only between
    // them.
    while (clock.elapsed() < 120000) {
        QTest::qWait(20);
        if (typed == kTyped.size() && clock.nsecsElapsed() - std::max(lastStep, lastKey) > 2000000000)
            break;
    }
    QObject::disconnect(steps);
    return (lastStep - lastKey) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnv env;
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const QString shipped = QStringLiteral(ZOK_DATA_DIR "/url_list.dat");
    const QString target = env.appFolder() + QStringLiteral("/url_list.dat");
    QFile::remove(target);
    if (!QFile::copy(shipped, target)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(shipped));
        return 1;
    }

    std::unique_ptr<Form1> f(StartUp::Main());
    if (!QTest::qWaitForWindowExposed(f.get())) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 1;
    }
    auto *opener = f->findChild<CompatibleSites *>();

    std::vector<double> loads, opens, scans, loadCpu, scanCpu, settles;
    int entries = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        double cpu = cpuMs();
        opener->Open();
        loads.push_back(t.nsecsElapsed() / 1e6);
        loadCpu.push_back(cpuMs() - cpu);
        QPointer<Form4> form = opener->window();
        if (!QTest::qWaitForWindowExposed(form.data())) {
            std::fprintf(stderr, "the sites window was not shown\n");
            return 1;
        }
        form->repaint();
        opens.push_back(t.nsecsElapsed() / 1e6);
        entries = form->List1->count();

        form->Text1->setText(QStringLiteral("no such site here"));
        t.restart();
        cpu = cpuMs();
        form->WholeNameSearch();
        scans.push_back(t.nsecsElapsed() / 1e6);
        scanCpu.push_back(cpuMs() - cpu);
        if (form->List1->currentRow() != entries - 1) {
            std::fprintf(stderr, "the search did not reach the last entry\n");
            return 1;
        }

        settles.push_back(typingSettles(form.data()));
        const QListWidgetItem *selected = form->List1->currentItem();
        const QList<QListWidgetItem *> named = form->List1->findItems(kTyped, Qt::MatchStartsWith);
        if (!selected || named.isEmpty() || selected != named.first() || form->Text1->text() != kTyped) {
            std::fprintf(stderr, "typing did not end on the first entry that begins with %s\n",
                         qPrintable(kTyped));
            return 1;
        }
        form->Unload();
        QTest::qWait(50);
    }
    std::printf("platform %s, %d entries, %d rounds\n", qPrintable(QGuiApplication::platformName()), entries,
                rounds);
    std::printf("read, fill and show: median %.1f ms, max %.1f ms; CPU median %.1f ms\n", median(loads),
                *std::max_element(loads.begin(), loads.end()), median(loadCpu));
    std::printf("open window until painted: median %.1f ms, max %.1f ms (goal < 100 ms)\n", median(opens),
                *std::max_element(opens.begin(), opens.end()));
    std::printf("full scan: median %.0f ms, max %.0f ms (goal <= 5000 ms); CPU median %.0f ms\n", median(scans),
                *std::max_element(scans.begin(), scans.end()), median(scanCpu));
    std::printf("typing \"%s\", a key every %d ms: settled %.0f ms after the last key (median), max %.0f ms "
                "(goal <= 1000 ms)\n",
                qPrintable(kTyped), kKeyPaceMs, median(settles),
                *std::max_element(settles.begin(), settles.end()));
    std::printf("RESULT\tsites window: open until painted, %d entries (median of %d)\t%.1f\tms\t\t< 100\n",
                entries, rounds, median(opens));
    std::printf("RESULT\tsites window: whole-name search over every entry (median of %d)\t%.0f\tms\t\t<= 5000\n",
                rounds, median(scans));
    std::printf("RESULT\tsites window: selection settled after typing \"%s\", a key every %d ms, %d entries "
                "(median of %d)\t%.0f\tms\t\t<= 1000\n",
                qPrintable(kTyped), kKeyPaceMs, entries, rounds, median(settles));
    return 0;
}
