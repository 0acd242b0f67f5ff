#include "FuzzSupport.h"

#include "support/TestEnv.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

TestEnv &world()
{
    static TestEnv env;
    return env;
}

void application()
{
    world();
    static int argc = 1;
    static char name[] = "zok-fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Kept to the end of the process: Qt's own globals may be gone by
        // the time static objects are destroyed.
        static QApplication *app = new QApplication(argc, argv);
        app->setAttribute(Qt::AA_Use96Dpi, true);
    }
}

void fail(const char *file, int line, const char *condition)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz
