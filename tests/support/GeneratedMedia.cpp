/*
 * Runs ffmpeg with the given arguments and returns the folder holding what it wrote. A hash of the
 * ffmpeg binary and the arguments names the folder, and cachedFolder() calls the ffmpeg step only
 * when that folder is not there yet.
 */
#include "support/GeneratedMedia.h"

#include "support/TestCache.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QString generatedMedia(const QStringList &arguments, QString *error)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        if (error)
            *error = QStringLiteral("ffmpeg is not installed");
        return {};
    }
    // Another ffmpeg (or the same one updated) makes its media afresh.
    const QFileInfo program(QFileInfo(ffmpeg).canonicalFilePath());
    QCryptographicHash key(QCryptographicHash::Sha256);
    key.addData(program.filePath().toUtf8());
    key.addData(QByteArray::number(program.size()) + ' '
                + QByteArray::number(program.lastModified().toMSecsSinceEpoch()));
    // The newline before each argument keeps the boundaries in the key, so "ab" and "a", "b" hash
    // differently.
    for (const QString &argument : arguments)
        key.addData(QByteArray("\n") + argument.toUtf8());
    return cachedFolder(
        QStringLiteral("media"), QString::fromLatin1(key.result().toHex().left(24)),
        [&](const QString &scratch, QString *why) {
            QProcess make;
            // Relative output names in the arguments land in the scratch folder, which
            // cachedFolder() then keeps.
            make.setWorkingDirectory(scratch);
            make.start(ffmpeg, QStringList{QStringLiteral("-v"), QStringLiteral("error")} + arguments);
            if (make.waitForFinished(120000) && make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0)
                return true;
            *why = QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(make.readAllStandardError());
            return false;
        },
        error);
}
