#pragma once
// Line breaks in one-line texts (an address, a history field). Every break a
// text can carry counts: LF, CR, CR LF, vertical tab, form feed, NEL and the
// Unicode line and paragraph separators.
#include <QString>

namespace linebreaks {

// Whether the character is one of those breaks (a CR LF is two of them).
bool isBreak(QChar c);

// The text up to its first break, trimmed.
QString firstLine(const QString &text);

// The text with every break (CR LF as one) turned into one blank.
QString oneLine(const QString &text);

// A one-line text with nothing a terminal would act on: breaks and tabs
// become blanks, terminal escape sequences (colours, titles) go whole, and
// every other control character goes.
QString printable(const QString &text);

} // namespace linebreaks
