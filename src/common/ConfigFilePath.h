#pragma once
// The downloader configuration file the settings page names. The page shows
// a placeholder instead of a path when there is none; the controller passes
// the file to the downloader and the configuration file handling writes it.
#include <QLatin1String>
#include <QString>

namespace configfile {

inline constexpr const char *kNoPath = "<%ConfigurationFilePath%>";

// The path a caption names: empty for the placeholder.
inline QString fromCaption(const QString &caption)
{
    return caption == QLatin1String(kNoPath) ? QString() : caption;
}

} // namespace configfile
