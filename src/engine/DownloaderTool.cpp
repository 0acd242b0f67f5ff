/*
 * Picks the downloader program to run by building an ordered list of possible paths and taking the
 * first that is an executable file. The copy reported by DownloaderCopies is tried before that
 * list. The overloads with parameters work on the values passed in, while those without fill in
 * this process's PATH, folders and layout. whyMissing() walks the same list again to explain an
 * empty result, so it is meant to be called after a search has failed.
 */
#include "engine/DownloaderTool.h"

#include "platform/AppFolder.h"
#include "platform/DataFolder.h"
#include "platform/DownloaderCopies.h"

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
QStringList candidates(const QString &appFolder, const QString &pathList, Layout layout, const QString &home)
{
    QStringList files;
    const bool installed = layout == Layout::Installed;
    if (installed && !home.isEmpty()) {
        // Where a user's own install (pip --user, a download) puts it.
        const QDir own(home + QStringLiteral("/.local/bin"));
        files << own.filePath(NewName) << own.filePath(OldName);
    }
    if (!installed && !appFolder.isEmpty())
        files << QDir(appFolder).filePath(OldName) << QDir(appFolder).filePath(NewName);
    const QStringList folders = pathList.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The name is the outer loop, so the newer name in any folder beats the older one in an
    // earlier folder: with PATH "/a:/b", /b/yt-dlp comes before /a/youtube-dl.
    for (const QString &name : {NewName, OldName})
        for (const QString &folder : folders)
            files << QDir(folder).filePath(name);
    if (installed && !appFolder.isEmpty())
        files << QDir(appFolder).filePath(NewName) << QDir(appFolder).filePath(OldName);
    return files;
}

Layout currentLayout() { return platform::isInstalledCopy() ? Layout::Installed : Layout::Portable; }
} // namespace

QStringList processNames() { return {OldName, NewName}; }

QString resolve(const QString &appFolder, const QString &pathList, Layout layout, const QString &home)
{
    // The empty first argument skips the own-copy step, leaving just the candidate list.
    return locate(QString(), appFolder, pathList, layout, home).path;
}

Found locate(const QString &ownCopy, const QString &appFolder, const QString &pathList, Layout layout,
             const QString &home)
{
    // A copy that has vanished or lost its execute permission is no error; the search goes on with
    // the candidates.
    if (!ownCopy.isEmpty()) {
        const QFileInfo fi(ownCopy);
        if (fi.isFile() && fi.isExecutable())
            return {fi.absoluteFilePath(), Origin::OwnCopy};
    }
    // Built with filePath() like the candidates, so the texts compare: "/opt/app" gives
    // "/opt/app/x", then "/opt/app/".
    const QString appPrefix = appFolder.isEmpty() ? QString()
                                                  : QDir(appFolder).filePath(QStringLiteral("x")).chopped(1);
    const QString ownPrefix =
        home.isEmpty() ? QString()
                       : QDir(home + QStringLiteral("/.local/bin")).filePath(QStringLiteral("x")).chopped(1);
    for (const QString &file : candidates(appFolder, pathList, layout, home)) {
        const QFileInfo fi(file);
        if (!fi.isFile() || !fi.isExecutable())
            continue;
        // The candidate's own place decides, not the folder it resolves to.
        Origin origin = Origin::System;
        // No further slash may follow the prefix, so /opt/app/bin/yt-dlp does not count as lying
        // in /opt/app. A PATH entry naming one of these folders gets that folder's origin, not
        // System.
        if (layout == Layout::Installed && !ownPrefix.isEmpty() && file.startsWith(ownPrefix)
            && !file.mid(ownPrefix.size()).contains(QLatin1Char('/')))
            origin = Origin::OwnCopy;
        else if (!appPrefix.isEmpty() && file.startsWith(appPrefix)
                 && !file.mid(appPrefix.size()).contains(QLatin1Char('/')))
            origin = Origin::ProgramFolder;
        return {fi.absoluteFilePath(), origin};
    }
    return {};
}

Found locate()
{
    return locate(platform::DownloaderCopies::currentProgram(), platform::applicationFolder(),
                  qEnvironmentVariable("PATH"), currentLayout(), QDir::homePath());
}

QString originText(Origin origin)
{
    switch (origin) {
    case Origin::OwnCopy: return QStringLiteral("your own copy");
    case Origin::System: return QStringLiteral("system");
    case Origin::ProgramFolder: return QStringLiteral("program folder");
    case Origin::None: break;
    }
    return QString();
}

int whyMissing(const QString &appFolder, const QString &pathList, Layout layout, const QString &home)
{
    // One file that is present settles the answer, even if later candidates do not exist.
    for (const QString &file : candidates(appFolder, pathList, layout, home))
        if (QFileInfo(file).isFile())
            return EACCES; // there, but resolve() passed it over
    return ENOENT;
}

int whyMissing()
{
    // These must stay the same inputs as in locate(), or the reason would describe a different
    // search.
    return whyMissing(platform::applicationFolder(), qEnvironmentVariable("PATH"), currentLayout(),
                      QDir::homePath());
}

QString resolve() { return locate().path; }

} // namespace DownloaderTool
