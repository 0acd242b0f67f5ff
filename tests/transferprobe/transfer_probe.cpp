// transfer-probe URL TARGET: fetches URL into TARGET and prints
//   mapped-before <0|1>   (Qt's network library mapped before the transfer)
//   outcome <n>           (platform::FileTransfer::Outcome)
//   error <text>
// Exits 0 when the transfer was done, 1 otherwise, 2 on wrong arguments.
#include "platform/FileTransfer.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <cstdio>

namespace {
bool networkMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Network");
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: transfer-probe URL TARGET\n", stderr);
        return 2;
    }
    std::printf("mapped-before %d\n", networkMapped() ? 1 : 0);
    platform::FileTransfer transfer;
    transfer.setTimeLimit(20000);
    int result = -1;
    QObject::connect(&transfer, &platform::FileTransfer::Finished, &app,
                     [&](platform::FileTransfer::Outcome outcome) {
                         result = static_cast<int>(outcome);
                         app.quit();
                     });
    transfer.start(QUrl(args.at(1)), args.at(2));
    app.exec();
    std::printf("outcome %d\nerror %s\n", result, qPrintable(transfer.errorText()));
    return result == static_cast<int>(platform::FileTransfer::Outcome::Done) ? 0 : 1;
}
