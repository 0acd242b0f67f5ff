#include "common/BoundedLines.h"

#include <QBuffer>

namespace boundedlines {

QList<QByteArray> read(QIODevice &device, qsizetype maxBytes, int *skipped, qsizetype pieceBytes)
{
    QList<QByteArray> lines;
    QByteArray line;
    bool tooLong = false; // the line so far is over the bound: not kept
    bool afterCr = false; // an LF right after this CR ends no second line
    bool pending = false; // a line has begun (text after the last end)
    int over = 0;
    auto end = [&] {
        if (tooLong)
            ++over;
        else
            lines.append(line);
        line.clear();
        tooLong = false;
        pending = false;
    };
    QByteArray piece(qMax<qsizetype>(pieceBytes, 1), Qt::Uninitialized);
    for (;;) {
        const qint64 got = device.read(piece.data(), piece.size());
        if (got <= 0)
            break;
        qsizetype from = 0;
        for (qsizetype i = 0; i < got; ++i) {
            const char c = piece.at(i);
            if (c != '\n' && c != '\r')
                continue;
            const bool lfOfCrLf = c == '\n' && afterCr && i == from;
            afterCr = c == '\r';
            if (lfOfCrLf) {
                from = i + 1;
                continue;
            }
            if (!tooLong) {
                line.append(piece.constData() + from, i - from);
                tooLong = line.size() > maxBytes;
            }
            end();
            from = i + 1;
        }
        if (from < got) {
            afterCr = false;
            pending = true;
            // Kept only while it fits: the rest of a long line is passed over.
            if (!tooLong) {
                line.append(piece.constData() + from, got - from);
                if (line.size() > maxBytes) {
                    tooLong = true;
                    line.clear();
                }
            }
        }
    }
    if (pending)
        end();
    if (skipped)
        *skipped = over;
    return lines;
}

QList<QByteArray> read(const QByteArray &contents, qsizetype maxBytes, int *skipped)
{
    QByteArray copy = contents; // shares the data
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, maxBytes, skipped);
}

} // namespace boundedlines
