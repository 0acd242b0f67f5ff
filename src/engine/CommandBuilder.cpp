/*
 * Turns the settings into the downloader's argument list, cleaning the free-text fields on the
 * way. The options are gathered once, then used both for the display string and for the arguments,
 * which add the configuration file or output template and the address around them.
 */
#include "engine/CommandBuilder.h"

#include "common/NumberText.h"
#include "common/SpeedLimit.h"

#include <cmath>

namespace CommandBuilder {

QString retryCount(const QString &text)
{
    const double n = std::round(numtext::leadingNumber(text));
    // 2.5 gives "3" and -4 gives "0"; format 'f' keeps large counts out of exponent notation.
    return n > 0 ? QString::number(n, 'f', 0) : QStringLiteral("0");
}

QString subtitleLangs(const QString &text)
{
    QStringList langs;
    for (const QString &lang : text.split(QLatin1Char(',')))
        if (const QString l = lang.trimmed(); !l.isEmpty())
            langs << l;
    return langs.join(QLatin1Char(','));
}

Command build(const Settings &s, const QString &address)
{
    QStringList options;
    if (s.geoBypass)
        options << QStringLiteral("--geo-bypass");
    // The downloader refuses the option without a code.
    if (const QString code = s.countryCode.trimmed(); s.geoBypassCountry && !code.isEmpty())
        options << QStringLiteral("--geo-bypass-country") << code;
    if (s.noPlaylist)
        options << QStringLiteral("--no-playlist");
    if (s.yesPlaylist)
        options << QStringLiteral("--yes-playlist");
    // Any other value, such as -1, adds no --retries at all.
    if (s.retryOption == 0)
        options << QStringLiteral("--retries") << QStringLiteral("0");
    else if (s.retryOption == 1)
        options << QStringLiteral("--retries") << retryCount(s.retryText);
    else if (s.retryOption == 2)
        options << QStringLiteral("--retries") << QStringLiteral("infinite");
    options << s.choiceOptions;
    // The subtitle files are named by the same template as the video, so
    // they land beside it.
    if (const QString langs = subtitleLangs(s.extras.subtitleLangs); !langs.isEmpty()) {
        options << QStringLiteral("--write-subs") << QStringLiteral("--sub-langs") << langs;
        // Embedding counts only when at least one language is left after cleaning.
        if (s.extras.embedSubtitles)
            options << QStringLiteral("--embed-subs");
    }
    if (const QString limit = speedlimit::normalized(s.extras.rateLimit); !limit.isEmpty())
        options << QStringLiteral("--limit-rate") << limit;

    // Joined without quoting, so an option containing blanks cannot be split out again; arguments
    // keeps each one whole.
    Command c;
    for (const QString &o : options)
        c.optionString += o + QLatin1Char(' ');
    // The file and the -o template exclude each other; an empty path counts as no file.
    const bool withFile = s.configFileExists && !s.configFile.isEmpty();
    if (withFile)
        c.arguments << QStringLiteral("--config-location") << s.configFile;
    c.arguments << options;
    if (!withFile && !s.outputTemplate.isEmpty())
        c.arguments << QStringLiteral("-o") << s.outputTemplate;
    // "--" keeps an address that begins with "-" from being read as an option.
    c.arguments << QStringLiteral("--") << address;
    // Download::plan inserts its own -o before the last two arguments, so "--" and the address
    // must stay at the end.
    return c;
}

} // namespace CommandBuilder
