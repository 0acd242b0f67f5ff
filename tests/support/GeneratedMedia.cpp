#include "support/GeneratedMedia.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

QString generatedMedia(const QStringList &arguments, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return fail(QStringLiteral("ffmpeg is not installed"));
    // Another ffmpeg (or the same one updated) makes its media afresh.
    const QFileInfo program(QFileInfo(ffmpeg).canonicalFilePath());
    QCryptographicHash key(QCryptographicHash::Sha256);
    key.addData(program.filePath().toUtf8());
    key.addData(QByteArray::number(program.size()) + ' '
                + QByteArray::number(program.lastModified().toMSecsSinceEpoch()));
    for (const QString &argument : arguments)
        key.addData(QByteArray("\n") + argument.toUtf8());
    const QString folder = QStringLiteral(ZOK_TEST_CACHE "/media/")
                           + QString::fromLatin1(key.result().toHex().left(24));
    if (QFileInfo(folder).isDir())
        return folder;

    // Made beside the final place and renamed into it, so that test programs
    // running at the same time never see half of it.
    if (!QDir().mkpath(QStringLiteral(ZOK_TEST_CACHE "/media")))
        return fail(QStringLiteral("the test cache cannot be written"));
    QTemporaryDir scratch(QStringLiteral(ZOK_TEST_CACHE "/media/making-XXXXXX"));
    if (!scratch.isValid())
        return fail(QStringLiteral("the test cache cannot be written"));
    QProcess make;
    make.setWorkingDirectory(scratch.path());
    make.start(ffmpeg, QStringList{QStringLiteral("-v"), QStringLiteral("error")} + arguments);
    if (!make.waitForFinished(120000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0)
        return fail(QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(make.readAllStandardError()));
    if (QDir().rename(scratch.path(), folder))
        scratch.setAutoRemove(false);
    // Another program may have made the same at the same time: either is it.
    return QFileInfo(folder).isDir() ? folder : fail(QStringLiteral("the media could not be kept"));
}
