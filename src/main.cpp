#include "app/StartUp.h"
#include "platform/WindowSystem.h"

#include <QApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // Large blocks (window renders for the see-through shape, backing images)
    // come from their own mappings and go back to the system when freed.
    // Without a fixed threshold glibc raises it after the first such block is
    // freed, and later renders then stay in the heap for good (2.5 MB at
    // start-up).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    platform::ApplicationArguments args(argc, argv);
    QApplication app(args.argc(), args.argv());
    StartUp::Main();
    return app.exec();
}
