#pragma once
// The downloader configuration file the settings page names. The page shows
// a placeholder instead of a path when there is none; the controller passes
// the file to the downloader (or, while there is none, the output template
// it would hold) and the configuration file handling writes it.
#include <QLatin1String>
#include <QString>

namespace configfile {

inline constexpr const char *kNoPath = "<%ConfigurationFilePath%>";

// The path a caption names: empty for the placeholder.
inline QString fromCaption(const QString &caption)
{
    return caption == QLatin1String(kNoPath) ? QString() : caption;
}

// The output template for a save folder (DefPath, as seen from the home
// folder): the template's text after its option ("-o "), with the folder in
// place of its placeholder and the folder's "%" doubled, so that the
// downloader does not read it as one of its fields.
inline QString outputPathFor(const QString &outputTemplate, const QString &defPath)
{
    QString folder = defPath;
    folder.replace(QLatin1Char('%'), QLatin1String("%%"));
    QString path = outputTemplate.mid(outputTemplate.indexOf(QLatin1Char(' ')) + 1);
    path.replace(QLatin1String("<$DefPath$>"), folder);
    return path;
}

} // namespace configfile
