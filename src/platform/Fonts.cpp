#include "platform/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <dlfcn.h>
#include <future>
#include <qpa/qplatformfontdatabase.h>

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

// A future of std::async waits for its thread when it goes, so an early exit
// leaves no thread running.
std::future<int> &configurationReading()
{
    static std::future<int> reading;
    return reading;
}

} // namespace

void startReadingFontConfiguration()
{
    // Qt's GUI library has loaded fontconfig; the first to ask reads the
    // configuration, and later callers use it.
    using Init = int (*)();
    if (auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
        configurationReading() = std::async(std::launch::async, init);
}

void installFontSubstitutions()
{
    if (configurationReading().valid())
        configurationReading().wait();
    const QStringList installed = QFontDatabase::families();
    for (const Substitution &s : kSubstitutions) {
        const QString family = QLatin1String(s.family);
        if (installed.contains(family, Qt::CaseInsensitive))
            continue;
        QStringList substitutes;
        for (const char *name : s.substitutes)
            substitutes << QLatin1String(name);
        // The family answers to its first installed substitute in the font
        // database itself. A substitution list would do the same, but every
        // new size and style would then sort all fonts through fontconfig
        // first (about half a millisecond each, a dozen at start-up).
        const auto found = std::find_if(substitutes.cbegin(), substitutes.cend(), [&](const QString &name) {
            return installed.contains(name, Qt::CaseInsensitive);
        });
        if (found != substitutes.cend())
            QPlatformFontDatabase::registerAliasToFontFamily(*found, family);
        else
            QFont::insertSubstitutions(family, substitutes);
    }
}

} // namespace platform
