#include "app/StartUp.h"
#include "platform/WindowSystem.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    platform::ApplicationArguments args(argc, argv);
    QApplication app(args.argc(), args.argv());
    StartUp::Main();
    return app.exec();
}
