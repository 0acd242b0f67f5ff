#pragma once
// A download speed limit as the downloader takes it: bytes a second, a
// number with an optional multiple ("300K", "1.5M", "2048").
#include <QString>

namespace speedlimit {

// The limit without the blanks around it; empty when the text is none (an
// empty text, another decimal sign, a unit after the multiple, nought).
QString normalized(const QString &text);

// The message for a text that is not empty and not a limit.
QString problem(const QString &text);

} // namespace speedlimit
