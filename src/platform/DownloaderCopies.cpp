/*
 * Keeps a small key=value state file that names the current and previous downloader copies, each a
 * subfolder of the downloader folder. read and write convert between that file and State, and
 * currentProgram follows the current name to an executable. Names pass isCopyName before they
 * become part of a path.
 */
#include "platform/DownloaderCopies.h"

#include "platform/DataFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform::DownloaderCopies {

namespace {
const QString kStateFile = QStringLiteral("in-use.txt");
constexpr qint64 kMaxStateSize = 4096;
} // namespace

QString folder() { return writableDataFolder() + QStringLiteral("/downloader"); }

bool isCopyName(const QString &name)
{
    // Up to 64 lowercase hexadecimal digits. As "/" and "." are excluded, a name cannot lead out
    // of the folder.
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
              || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

State read(const QString &folder)
{
    State s;
    QFile file(folder + QLatin1Char('/') + kStateFile);
    if (!file.open(QIODevice::ReadOnly))
        return s;
    // Whatever lies beyond the first 4096 bytes is ignored.
    const QByteArray text = file.read(kMaxStateSize);
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromLatin1(line.mid(eq + 1));
        // An empty value is accepted and clears the field, while a malformed one is skipped and
        // leaves the field as it was.
        if (!value.isEmpty() && !isCopyName(value))
            continue;
        if (key == "current") {
            s.current = value;
        } else if (key == "previous") {
            s.previous = value;
            // Keeps "previous=" with nothing after it distinct from no such line at all; write
            // makes the same distinction.
            s.hasPrevious = true;
        }
    }
    return s;
}

bool write(const QString &folder, const State &state, QString *error)
{
    QSaveFile file(folder + QLatin1Char('/') + kStateFile);
    QByteArray text = "current=" + state.current.toLatin1() + '\n';
    if (state.hasPrevious)
        text += "previous=" + state.previous.toLatin1() + '\n';
    // QSaveFile replaces the old file only in commit(), so a failure before that leaves the former
    // state intact.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QString programOf(const QString &folder, const QString &name)
{
    if (!isCopyName(name))
        return QString();
    return folder + QLatin1Char('/') + name + QLatin1Char('/') + kProgramName;
}

QString currentProgram(const QString &folder)
{
    const QString program = programOf(folder, read(folder).current);
    const QFileInfo fi(program);
    // A recorded copy whose program is missing or not executable gives an empty string, just as
    // when none is recorded.
    return !program.isEmpty() && fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
}

QString currentProgram() { return currentProgram(folder()); }

} // namespace platform::DownloaderCopies
