/*
 * Decides which folder each data file is read from or written to, from three candidates: the
 * application folder, the user's data folder and the installed data folder. The choice is worked
 * out afresh on each call, with only the installed folder's override kept between calls. Lookups
 * return the first folder's regular file of that name and otherwise a path where it would be, so a
 * returned path is no proof that the file exists.
 */
#include "platform/DataFolder.h"

#include "platform/AppFolder.h"
#include "platform/ApplicationName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#ifndef ZOK_DATA_FROM_BIN
// Relative to the program's folder: from /usr/bin it leads to /usr/share/zok-video-download. The
// build may define another value.
#define ZOK_DATA_FROM_BIN "../share/zok-video-download"
#endif

namespace platform {

namespace {

QString &installedOverride()
{
    static QString folder;
    return folder;
}

// Writable in fact, not only by its permission bits: access() also reports a
// read-only file system.
bool canWrite(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // Creating a file in a folder takes search permission (X_OK) as well as write permission.
    return QFileInfo(folder).isDir() && ::access(path.constData(), W_OK | X_OK) == 0;
}

QString userDataFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + u'/' + QLatin1String(kApplicationName));
}

QString join(const QString &folder, const QString &fileName) { return folder + QLatin1Char('/') + fileName; }

} // namespace

bool isInstalledCopy()
{
    // Looks beside applicationFolder() and ignores setInstalledDataFolder(), so overriding the
    // installed folder doesn't turn a portable copy into an installed one.
    return QFileInfo(applicationFolder() + QLatin1Char('/') + QLatin1String(ZOK_DATA_FROM_BIN)).isDir();
}

QString writableDataFolder()
{
    const QString app = applicationFolder();
    // An installed program's folder is the system's (/usr/bin), whoever runs it.
    if (!isInstalledCopy() && canWrite(app))
        return app;
    const QString user = userDataFolder();
    QDir().mkpath(user);
    return user;
}

QString installedDataFolder()
{
    if (!installedOverride().isEmpty())
        return installedOverride();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QLatin1String(ZOK_DATA_FROM_BIN));
}

void setInstalledDataFolder(const QString &folder)
{
    // An empty folder removes the override and brings back the path derived from the program's
    // location.
    installedOverride() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QStringList shippedDataFolders()
{
    QStringList folders;
    // The writable folder is often the application folder too, in a portable copy, and is then
    // listed once. It goes in first, so the list is never empty and shippedDataFile() can rely on
    // first().
    for (const QString &f : {writableDataFolder(), applicationFolder(), installedDataFolder()})
        if (!folders.contains(f))
            folders << f;
    return folders;
}

QString writableDataFile(const QString &fileName) { return join(writableDataFolder(), fileName); }

QString shippedDataFile(const QString &fileName)
{
    const QStringList folders = shippedDataFolders();
    for (const QString &folder : folders) {
        const QString path = join(folder, fileName);
        if (QFileInfo(path).isFile())
            return path;
    }
    return join(folders.first(), fileName);
}

QString installedDataFile(const QString &fileName)
{
    const QString installed = installedDataFolder();
    // The writable folder is not searched by itself here; it counts only where it is the
    // application folder.
    for (const QString &folder : {applicationFolder(), installed}) {
        const QString path = join(folder, fileName);
        if (QFileInfo(path).isFile())
            return path;
    }
    return join(installed, fileName);
}

} // namespace platform
