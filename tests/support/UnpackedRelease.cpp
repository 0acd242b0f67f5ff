#include "support/UnpackedRelease.h"

#include "engine/DownloaderTool.h"
#include "support/FakeDownloader.h"
#include "support/TestCache.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QString unpackedRelease(const QString &archive)
{
    const QFileInfo info(archive);
    if (!info.isFile())
        return {};
    // One folder per release file; a changed file gets a folder of its own.
    const QString name = QStringLiteral("%1-%2-%3")
                             .arg(info.fileName())
                             .arg(info.size())
                             .arg(info.lastModified().toSecsSinceEpoch());
    const QString launcherName = QStringLiteral("yt-dlp");
    const QString folder = cachedFolder(QStringLiteral("unpacked"), name, [&](const QString &at, QString *) {
        const QDir scratch(at);
        // The interpreter that "python3" (what the archive's first line asks
        // for) is here, by its own path: where "python3" is a version
        // manager's shim, the shim's own start costs more than the
        // interpreter's, at every run of the launcher.
        QProcess unzip;
        unzip.start(QStringLiteral("python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2]); "
                                    "print(sys.executable)"),
                     archive, at});
        if (!unzip.waitForFinished(60000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0
            || !QFileInfo::exists(scratch.filePath(QStringLiteral("__main__.py"))))
            return false;
        const QString python = QString::fromLocal8Bit(unzip.readAllStandardOutput()).trimmed();
        if (!QFileInfo(python).isExecutable() || python.contains(QLatin1Char('\'')))
            return false;
        QFile script(scratch.filePath(launcherName));
        if (!script.open(QIODevice::WriteOnly))
            return false;
        // exec: the downloader is the process the program started, as with
        // the archive. The script names the folder's final place. Each run
        // keeps the modules it compiled in this folder, even where runs are
        // told not to (PYTHONDONTWRITEBYTECODE): the first run compiles the
        // hundred or so it imports, every later one starts from them, and
        // the thousand it never imports are never compiled.
        script.write("#!/bin/sh\nunset PYTHONDONTWRITEBYTECODE\nexec '" + QFile::encodeName(python) + "' '"
                     + QFile::encodeName(cachePath(QStringLiteral("unpacked"), name)) + "/__main__.py' \"$@\"\n");
        script.close();
        return script.setPermissions(script.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    });
    const QString launcher = folder + QLatin1Char('/') + launcherName;
    return !folder.isEmpty() && QFileInfo(launcher).isExecutable() ? launcher : QString();
}

QString useRealDownloader(const QString &release)
{
    const QString app = testEnv().appFolder();
    fakedl::uninstall(app);
    QFile::remove(app + QStringLiteral("/yt-dlp"));
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return QStringLiteral("ffmpeg is not installed: the media cannot be made here");
    if (release.isEmpty()) {
        if (QStandardPaths::findExecutable(QStringLiteral("yt-dlp")).isEmpty())
            return QStringLiteral("yt-dlp is not installed: the downloader cannot run here");
        return QString();
    }
    if (!QFileInfo(release).isFile() || QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        return QStringLiteral("the current release (or python3) is not here: it cannot run");
    const QString copy = app + QStringLiteral("/yt-dlp");
    const QString used = unpackedRelease(release);
    if (used.isEmpty() || !QFile::copy(used, copy)
        || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return QStringLiteral("!the release could not be put in the application folder");
    return DownloaderTool::resolve() == copy ? QString() : QStringLiteral("!the release copy is not the one used");
}
