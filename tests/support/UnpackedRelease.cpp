#include "support/UnpackedRelease.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

QString unpackedRelease(const QString &archive)
{
    const QFileInfo info(archive);
    if (!info.isFile())
        return {};
    // One folder per release file; a changed file gets a folder of its own.
    const QString folder = QStringLiteral(ZOK_TEST_CACHE "/unpacked/%1-%2-%3")
                               .arg(info.fileName())
                               .arg(info.size())
                               .arg(info.lastModified().toSecsSinceEpoch());
    const QString launcher = folder + QStringLiteral("/yt-dlp");
    if (QFileInfo(launcher).isExecutable())
        return launcher;

    // Unpacked beside the final place and renamed into it, so that test
    // programs running at the same time never see half a copy.
    if (!QDir().mkpath(QStringLiteral(ZOK_TEST_CACHE "/unpacked")))
        return {};
    QTemporaryDir scratch(QStringLiteral(ZOK_TEST_CACHE "/unpacked/unpacking-XXXXXX"));
    if (!scratch.isValid())
        return {};
    // The interpreter that "python3" (what the archive's first line asks
    // for) is here, by its own path: where "python3" is a version manager's
    // shim, the shim's own start costs more than the interpreter's, at every
    // run of the launcher.
    QProcess unzip;
    unzip.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2]); "
                                "print(sys.executable)"),
                 archive, scratch.path()});
    if (!unzip.waitForFinished(60000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0
        || !QFileInfo::exists(scratch.filePath(QStringLiteral("__main__.py"))))
        return {};
    const QString python = QString::fromLocal8Bit(unzip.readAllStandardOutput()).trimmed();
    if (!QFileInfo(python).isExecutable() || python.contains(QLatin1Char('\'')))
        return {};
    // Compiled here once, by the interpreter that runs it: the runs
    // themselves may be told not to write compiled modules
    // (PYTHONDONTWRITEBYTECODE).
    QProcess compile;
    compile.start(python,
                  {QStringLiteral("-m"), QStringLiteral("compileall"), QStringLiteral("-q"), scratch.path()});
    if (!compile.waitForFinished(120000) || compile.exitStatus() != QProcess::NormalExit
        || compile.exitCode() != 0)
        return {};
    QFile script(scratch.filePath(QStringLiteral("yt-dlp")));
    if (!script.open(QIODevice::WriteOnly))
        return {};
    // exec: the downloader is the process the program started, as with the
    // archive.
    script.write("#!/bin/sh\nexec '" + QFile::encodeName(python) + "' '" + QFile::encodeName(folder)
                 + "/__main__.py' \"$@\"\n");
    script.close();
    if (!script.setPermissions(script.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        return {};
    if (QDir().rename(scratch.path(), folder))
        scratch.setAutoRemove(false);
    return QFileInfo(launcher).isExecutable() ? launcher : QString();
}
