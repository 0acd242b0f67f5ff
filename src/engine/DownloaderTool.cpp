#include "engine/DownloaderTool.h"

#include "platform/AppFolder.h"
#include "platform/DataFolder.h"
#include "platform/DownloaderCopies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace DownloaderTool {

namespace {
const QString OldName = QStringLiteral("youtube-dl");
const QString NewName = QStringLiteral("yt-dlp");

struct Candidate
{
    QString file;
    Origin origin;
};

// Every file a downloader is looked for at, in the order of preference, with
// where it counts as coming from: the list it was found through decides, so
// an installed program in /usr/bin finds /usr/bin/yt-dlp through PATH, as the
// system's. Empty PATH entries would mean the current folder; a downloader is
// not picked up from wherever the program happens to be started.
QList<Candidate> candidates(const QString &appFolder, const QString &pathList, Layout layout, const QString &home)
{
    QList<Candidate> files;
    const auto add = [&files](const QDir &folder, const QString &first, const QString &second, Origin origin) {
        files.append({folder.filePath(first), origin});
        files.append({folder.filePath(second), origin});
    };
    const bool installed = layout == Layout::Installed;
    // Where a user's own install (pip --user, a download) puts it.
    if (installed && !home.isEmpty())
        add(QDir(home + QStringLiteral("/.local/bin")), NewName, OldName, Origin::OwnCopy);
    if (!installed && !appFolder.isEmpty())
        add(QDir(appFolder), OldName, NewName, Origin::ProgramFolder);
    const QStringList folders = pathList.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &name : {NewName, OldName})
        for (const QString &folder : folders)
            files.append({QDir(folder).filePath(name), Origin::System});
    if (installed && !appFolder.isEmpty())
        add(QDir(appFolder), NewName, OldName, Origin::ProgramFolder);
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
    if (!ownCopy.isEmpty()) {
        const QFileInfo fi(ownCopy);
        if (fi.isFile() && fi.isExecutable())
            return {fi.absoluteFilePath(), Origin::OwnCopy};
    }
    for (const Candidate &c : candidates(appFolder, pathList, layout, home)) {
        const QFileInfo fi(c.file);
        if (fi.isFile() && fi.isExecutable())
            return {fi.absoluteFilePath(), c.origin};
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
    case Origin::OwnCopy: return QCoreApplication::translate("DownloaderTool", "your own copy");
    case Origin::System: return QCoreApplication::translate("DownloaderTool", "system");
    case Origin::ProgramFolder: return QCoreApplication::translate("DownloaderTool", "program folder");
    case Origin::None: break;
    }
    return QString();
}

int whyMissing(const QString &appFolder, const QString &pathList, Layout layout, const QString &home)
{
    for (const Candidate &c : candidates(appFolder, pathList, layout, home))
        if (QFileInfo(c.file).isFile())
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
