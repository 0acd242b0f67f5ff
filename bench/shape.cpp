// Shape recomputation: how long one recomputation of the main window's
// see-through shape takes (render the window, find the key-colour pixels,
// build the region, set it), at the start-up size and at full HD.
// Goal: under 5 ms at 1000 x 666 and under 15 ms at 1920 x 1080.
//
//   build/bench/bench-shape [rounds]
// Runs on the off-screen platform unless QT_QPA_PLATFORM says otherwise.
#include "app/StartUp.h"
#include "platform/desktop/WindowColorKey.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Figures
{
    double median, p90, best;
};

Figures measure(const std::function<void()> &step, int rounds)
{
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.front()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnv env;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 100;

    std::unique_ptr<Form1> f(StartUp::Main());
    if (!QTest::qWaitForWindowExposed(f.get()))
        return 1;
    for (int i = 0; i < 100 && !platform::WindowColorKey::of(f.get()); ++i)
        QTest::qWait(50);
    if (!platform::WindowColorKey::of(f.get())) {
        std::fprintf(stderr, "no colour key on this platform\n");
        return 1;
    }

    std::printf("platform %s, %d rounds\n", qPrintable(QGuiApplication::platformName()), rounds);
    for (QSize size : {QSize(1000, 666), QSize(1920, 1080)}) {
        f->resize(size);
        QTest::qWait(200);
        const Figures full = measure(
            [&] {
                // A new key each round, so that every round sets the shape.
                f->clearMask();
                platform::WindowColorKey::apply(f.get(), QColor(128, 128, 255))->recompute();
            },
            rounds);
        QImage image(f->size(), QImage::Format_RGB32);
        f->render(&image, QPoint(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
        const Figures scan = measure([&] { (void)platform::opaqueRegion(image, qRgb(128, 128, 255)); }, rounds);
        std::printf("%4dx%-4d  recompute: median %.2f ms, p90 %.2f ms, best %.2f ms;"
                    "  pixel scan alone: median %.2f ms; rectangles %d\n",
                    size.width(), size.height(), full.median, full.p90, full.best, scan.median,
                    int(platform::WindowColorKey::of(f.get())->shape().rectCount()));
        std::printf("RESULT\twindow shape recomputation at %dx%d (median of %d)\t%.2f\tms\t\t< %d\n", size.width(),
                    size.height(), rounds, full.median, size.width() > 1000 ? 15 : 5);
    }
    return 0;
}
