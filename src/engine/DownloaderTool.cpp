#include "engine/DownloaderTool.h"

#include "platform/AppFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace DownloaderTool {

namespace {
const QString OldName = QStringLiteral("youtube-dl");
const QString NewName = QStringLiteral("yt-dlp");

QString executableIn(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return QString();
    const QFileInfo fi(QDir(folder).filePath(name));
    return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
}

QString onPath(const QStringList &folders, const QString &name)
{
    for (const QString &folder : folders)
        if (const QString found = executableIn(folder, name); !found.isEmpty())
            return found;
    return QString();
}
} // namespace

QStringList processNames() { return {OldName, NewName}; }

QString resolve(const QString &appFolder, const QString &pathList)
{
    // Empty PATH entries would mean the current folder; a downloader is not
    // picked up from wherever the program happens to be started.
    const QStringList folders = pathList.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QString found = executableIn(appFolder, OldName);
    if (found.isEmpty())
        found = executableIn(appFolder, NewName);
    if (found.isEmpty())
        found = onPath(folders, NewName);
    if (found.isEmpty())
        found = onPath(folders, OldName);
    return found;
}

int whyMissing(const QString &appFolder, const QString &pathList)
{
    QStringList folders{appFolder};
    folders += pathList.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        for (const QString &name : {OldName, NewName})
            if (QFileInfo(QDir(folder).filePath(name)).isFile())
                return EACCES; // there, but resolve() passed it over
    }
    return ENOENT;
}

int whyMissing()
{
    return whyMissing(platform::applicationFolder(), qEnvironmentVariable("PATH"));
}

QString resolve()
{
    return resolve(platform::applicationFolder(), qEnvironmentVariable("PATH"));
}

} // namespace DownloaderTool
