#pragma once
// Lines of a data file read with a bound on their length: a file may hold a
// line of many megabytes (damaged, or written by something else), which no
// list or message should ever hold. The file is read a piece at a time and
// such a line is passed over without being kept.
#include <QByteArray>
#include <QList>

class QIODevice;

namespace boundedlines {

// The lines of the device from where it stands to its end, without their
// line ends (CR LF, a lone CR and a lone LF each end a line; the text after
// the last line end is a line of its own when it is not empty). A line of
// more than maxBytes bytes is left out and counted in *skipped. pieceBytes:
// how much is read at a time.
QList<QByteArray> read(QIODevice &device, qsizetype maxBytes, int *skipped = nullptr,
                       qsizetype pieceBytes = 64 * 1024);

// The same for bytes already in memory.
QList<QByteArray> read(const QByteArray &contents, qsizetype maxBytes, int *skipped = nullptr);

} // namespace boundedlines
