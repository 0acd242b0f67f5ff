#pragma once
// The shipped data files are UTF-8 text whose lines may end in CR, LF or
// CR LF (they may have been edited on any system).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sites {

// The lines of a text: CR LF, a lone CR and a lone LF each end a line; the
// text after the last line end is a line of its own when it is not empty.
QStringList splitLines(const QString &text);

// The lines of a data file's bytes, decoded as UTF-8 (a leading byte-order
// mark is dropped).
QStringList dataLines(const QByteArray &bytes);

// The lines of a UTF-8 file (a leading byte-order mark is dropped). A path
// that is missing or is not a regular file gives no lines, so a folder or a
// pipe in its place can neither fail loudly nor stall the window; readable
// tells whether the file could be read.
QStringList readDataLines(const QString &path, bool *readable = nullptr);

// The text without leading and trailing blanks (space characters only, as
// the data formats define them).
QString trimBlanks(const QString &text);

} // namespace sites
