#pragma once
// The quality and cookie choices and the downloader options each one means.
// "Best" and no cookies add nothing: the command stays the plain one.
#include "downloader/BrowserProfiles.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ChoiceOptions {

enum class Quality { Best, AtMost1080, AtMost720, AudioOnly };

// Every quality, in the order offered (the default first).
QList<Quality> qualities();
QString caption(Quality q);    // "Best", "At most 1080p", ...
QString storedText(Quality q); // "best", "1080", "720", "audio"
// A text that names no quality reads as Best.
Quality qualityFromText(const QString &text);

// The format options of a quality, each option and value its own argument.
QStringList qualityOptions(Quality q);

// The cookie option for reading one browser's cookies: the downloader's
// browser name and the profile folder as one argument, so a folder with
// blanks, quotes or colons stays one value.
QStringList cookieOptions(const BrowserProfile &profile);

inline const QString kNoCookies = QStringLiteral("none");

} // namespace ChoiceOptions
