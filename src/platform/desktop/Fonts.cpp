#include "platform/desktop/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <fontconfig/fontconfig.h>
#include <future>

namespace platform {

namespace {

struct Substitution
{
    const char *family;
    const char *substitutes[2];
};

constexpr Substitution kSubstitutions[] = {
    {"Arial", {"Liberation Sans", "DejaVu Sans"}},
    {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
};

// Futures of std::async wait for their thread when they go, so an early exit
// leaves no thread running.
std::future<void> &configurationReading()
{
    static std::future<void> reading;
    return reading;
}

} // namespace

void startReadingFontConfiguration()
{
    finishReadingFontConfiguration();
    // The font database's first question loads the same configuration; read
    // here, it is ready by the time the first window measures its text.
    configurationReading() = std::async(std::launch::async, [] { FcInit(); });
}

void finishReadingFontConfiguration()
{
    if (configurationReading().valid())
        configurationReading().wait();
}

void installFontSubstitutions()
{
    finishReadingFontConfiguration();
    const QStringList installed = QFontDatabase::families();
    for (const Substitution &s : kSubstitutions) {
        const QString family = QLatin1String(s.family);
        if (installed.contains(family, Qt::CaseInsensitive))
            continue;
        // In the order given: the font database answers with the first that
        // is installed.
        QStringList substitutes;
        for (const char *name : s.substitutes)
            substitutes << QLatin1String(name);
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, substitutes);
    }
}

} // namespace platform
