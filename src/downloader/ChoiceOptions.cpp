#include "downloader/ChoiceOptions.h"

#include <iterator>

#include <QCoreApplication>

namespace ChoiceOptions {

namespace {

struct QualityRow
{
    Quality quality;
    const char *caption;
    const char *stored;
};

const QualityRow kQualities[] = {
    {Quality::Best, QT_TRANSLATE_NOOP("ChoiceOptions", "Best"), "best"},
    {Quality::AtMost1080, QT_TRANSLATE_NOOP("ChoiceOptions", "At most 1080p"), "1080"},
    {Quality::AtMost720, QT_TRANSLATE_NOOP("ChoiceOptions", "At most 720p"), "720"},
    {Quality::AudioOnly, QT_TRANSLATE_NOOP("ChoiceOptions", "Audio only"), "audio"},
};

const QualityRow &row(Quality q)
{
    for (const QualityRow &r : kQualities)
        if (r.quality == q)
            return r;
    return kQualities[0];
}

} // namespace

QList<Quality> qualities()
{
    QList<Quality> all;
    for (const QualityRow &r : kQualities)
        all.append(r.quality);
    return all;
}

QString caption(Quality q) { return QCoreApplication::translate("ChoiceOptions", row(q).caption); }

QString storedText(Quality q) { return QLatin1String(row(q).stored); }

Quality qualityFromText(const QString &text)
{
    for (const QualityRow &r : kQualities)
        if (text == QLatin1String(r.stored))
            return r.quality;
    return Quality::Best;
}

QStringList qualityOptions(Quality q)
{
    switch (q) {
    case Quality::Best: return {};
    // A sort order rather than a filter: the largest picture up to the
    // limit (measured on its shorter side, so upright videos count right),
    // and still a download when a site offers only larger ones. The
    // downloader's own choice of streams and merging stays as it is.
    case Quality::AtMost1080: return {QStringLiteral("-S"), QStringLiteral("res:1080")};
    case Quality::AtMost720: return {QStringLiteral("-S"), QStringLiteral("res:720")};
    // The best stream that has sound and no picture, saved as the site
    // sends it: no ffmpeg is needed and the file name the panel shows is
    // the file's. Extracting the sound from a video (-x) would need ffmpeg
    // and rename the file after the download.
    case Quality::AudioOnly: return {QStringLiteral("-f"), QStringLiteral("ba")};
    }
    return {};
}

QStringList cookieOptions(const BrowserProfile &profile)
{
    return {QStringLiteral("--cookies-from-browser"), profile.browser + QLatin1Char(':') + profile.folder};
}

} // namespace ChoiceOptions
