/*
 * Picks the folder by precedence: the one given to setApplicationFolder, then ZOK_APP_FOLDER, then
 * the executable's own folder.
 */
#include "platform/AppFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString applicationFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    const QString env = qEnvironmentVariable("ZOK_APP_FOLDER");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QCoreApplication::applicationDirPath();
}

void setApplicationFolder(const QString &folder)
{
    // An empty folder lifts the override, so the environment variable counts again.
    overrideFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

} // namespace platform
