#include "engine/CommandBuilder.h"

#include "common/NumberText.h"

#include <cmath>

namespace CommandBuilder {

QString retryCount(const QString &text)
{
    const double n = std::round(numtext::leadingNumber(text));
    return n > 0 ? QString::number(n, 'f', 0) : QStringLiteral("0");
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
    if (s.retryOption == 0)
        options << QStringLiteral("--retries") << QStringLiteral("0");
    else if (s.retryOption == 1)
        options << QStringLiteral("--retries") << retryCount(s.retryText);
    else if (s.retryOption == 2)
        options << QStringLiteral("--retries") << QStringLiteral("infinite");
    options << s.choiceOptions;

    Command c;
    for (const QString &o : options)
        c.optionString += o + QLatin1Char(' ');
    const bool withFile = s.configFileExists && !s.configFile.isEmpty();
    if (withFile)
        c.arguments << QStringLiteral("--config-location") << s.configFile;
    c.arguments << options;
    if (!withFile && !s.outputTemplate.isEmpty())
        c.arguments << QStringLiteral("-o") << s.outputTemplate;
    // "--" keeps an address that begins with "-" from being read as an option.
    c.arguments << QStringLiteral("--") << address;
    return c;
}

} // namespace CommandBuilder
