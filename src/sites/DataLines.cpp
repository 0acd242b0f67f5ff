/*
 * Reads a text file into lines: readDataLines loads the bytes, dataLines decodes them as UTF-8 and
 * splitLines cuts the text.
 */
#include "sites/DataLines.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace sites {

// Accepts CR, LF and CRLF, even mixed. Empty lines are kept, but a break at the end adds none:
// "a\r\nb\n\nc\n" gives "a", "b", "" and "c".
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QStringList readDataLines(const QString &path, bool *readable)
{
    if (readable)
        *readable = false;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Tells an empty file from a failed read, as both can return an empty list.
    if (readable)
        *readable = file.error() == QFileDevice::NoError;
    return dataLines(bytes);
}

QStringList dataLines(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    return splitLines(utf8(bytes));
}

// Strips spaces only; tabs and other white space stay.
QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace sites
