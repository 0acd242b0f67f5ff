/*
 * Prepares heap and fonts before QApplication is built, then claims the instance: a value from the
 * claim ends the process with that code, before StartUp::Main() and the event loop.
 */
#include "app/StartUp.h"
#include "platform/HeapTuning.h"
#include "platform/SingleInstance.h"
#include "platform/WindowSystem.h"
#include "platform/desktop/Fonts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    platform::tuneHeap();
    platform::startReadingFontConfiguration();
    // QApplication keeps referring to these arguments, so args is declared first and outlives it.
    platform::ApplicationArguments args(argc, argv);
    QApplication app(args.argc(), args.argv());
    if (const std::optional<int> ended = StartUp::ClaimInstance(platform::SingleInstance::runtimeFolder()))
        return *ended;
    StartUp::Main();
    return app.exec();
}
