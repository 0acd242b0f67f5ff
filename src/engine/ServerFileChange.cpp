/*
 * Finds the exact file size in the downloader's output and deletes what a download left on disk.
 * The two functions are independent and keep no state between calls.
 */
#include "engine/ServerFileChange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace serverfile {

QString reportedTotal(const QByteArray &output)
{
    static const QByteArray kProgress = "[download]";
    static const QByteArray kOf = "% of ";
    QString found;
    qsizetype from = 0;
    // A carriage return ends a line too, since progress lines are rewritten in place and many can
    // lie between two line feeds.
    while (from < output.size()) {
        qsizetype end = from;
        while (end < output.size() && output[end] != '\r' && output[end] != '\n')
            ++end;
        const QByteArray line = output.mid(from, end - from);
        from = end + 1;
        if (!line.startsWith(kProgress))
            continue;
        const qsizetype of = line.indexOf(kOf);
        if (of < 0)
            continue;
        const QByteArray rest = line.mid(of + kOf.size()).trimmed();
        if (rest.isEmpty() || rest.startsWith('~'))
            continue;
        const qsizetype blank = rest.indexOf(' ');
        const QByteArray size = blank < 0 ? rest : rest.left(blank);
        // A size is a number and a unit: "29.23MiB", "512.00B".
        if (!size.isEmpty() && (size[0] >= '0' && size[0] <= '9') && size.endsWith('B'))
            found = QString::fromLatin1(size);
    }
    return found;
}

void removePartials(const QString &destination)
{
    if (destination.isEmpty())
        return;
    const QFileInfo file(destination);
    // Compared as plain names: titles hold "[", "*" and "?", which a name
    // filter would read as patterns.
    const QString name = file.fileName();
    const QString part = name + QStringLiteral(".part");
    const QString state = name + QStringLiteral(".ytdl");
    QDir dir = file.dir();
    // The list is complete before the first removal. These are the names
    // PausedDownloadsFile::partialExists looks for, so a change to one belongs in the other.
    for (const QString &e : dir.entryList(QDir::Files | QDir::Hidden))
        if (e == name || e == state || e.startsWith(part))
            QFile::remove(dir.filePath(e));
}

} // namespace serverfile
