#include "engine/DownloaderTool.h"

#include "platform/AppFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace DownloaderTool {

namespace {
const QString OldName = QStringLiteral("youtube-dl");
const QString NewName = QStringLiteral("yt-dlp");

// Every file a downloader is looked for at, in the order of preference.
// Empty PATH entries would mean the current folder; a downloader is not
// picked up from wherever the program happens to be started.
QStringList candidates(const QString &appFolder, const QString &pathList)
{
    QStringList files;
    if (!appFolder.isEmpty())
        files << QDir(appFolder).filePath(OldName) << QDir(appFolder).filePath(NewName);
    const QStringList folders = pathList.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &name : {NewName, OldName})
        for (const QString &folder : folders)
            files << QDir(folder).filePath(name);
    return files;
}
} // namespace

QStringList processNames() { return {OldName, NewName}; }

QString resolve(const QString &appFolder, const QString &pathList)
{
    for (const QString &file : candidates(appFolder, pathList)) {
        const QFileInfo fi(file);
        if (fi.isFile() && fi.isExecutable())
            return fi.absoluteFilePath();
    }
    return QString();
}

int whyMissing(const QString &appFolder, const QString &pathList)
{
    for (const QString &file : candidates(appFolder, pathList))
        if (QFileInfo(file).isFile())
            return EACCES; // there, but resolve() passed it over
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
