#include "platform/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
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

} // namespace

void installFontSubstitutions()
{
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
