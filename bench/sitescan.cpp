// The compatible sites window with the shipped url_list.dat: how long opening
// it takes (file read, list filled, window shown and painted; goal under
// 100 ms) and how long a whole-name search that finds nothing takes to walk
// every entry with a repaint at each (goal at most 5 s).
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

    std::vector<double> loads, opens, scans, loadCpu, scanCpu;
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
        form->Unload();
        QTest::qWait(50);
    }
    std::printf("platform %s, %d entries, %d rounds\n", qPrintable(QGuiApplication::platformName()),
                entries, rounds);
    std::printf("read, fill and show: median %.1f ms, max %.1f ms; CPU median %.1f ms\n",
                median(loads), *std::max_element(loads.begin(), loads.end()), median(loadCpu));
    std::printf("open window until painted: median %.1f ms, max %.1f ms (goal < 100 ms)\n", median(opens),
                *std::max_element(opens.begin(), opens.end()));
    std::printf("full scan: median %.0f ms, max %.0f ms (goal <= 5000 ms); CPU median %.0f ms\n",
                median(scans), *std::max_element(scans.begin(), scans.end()), median(scanCpu));
    std::printf("RESULT\tsites window: open until painted, %d entries (median of %d)\t%.1f\tms\t\t< 100\n", entries,
                rounds, median(opens));
    std::printf("RESULT\tsites window: whole-name search over every entry (median of %d)\t%.0f\tms\t\t<= 5000\n",
                rounds, median(scans));
    return 0;
}
