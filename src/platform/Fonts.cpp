#include "platform/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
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
        QStringList substitutes;
        for (const char *name : s.substitutes)
            substitutes << QLatin1String(name);
        QFont::insertSubstitutions(family, substitutes);
        if (installed.contains(family, Qt::CaseInsensitive))
            continue;
        // A family that is not installed sends every new size and style through
        // fontconfig's full fallback sort (about a millisecond each, a dozen at
        // start-up) before the substitutes are even looked at. Naming the
        // substitute the family answers to gives the same face directly.
        for (const QString &substitute : std::as_const(substitutes)) {
            if (installed.contains(substitute, Qt::CaseInsensitive)) {
                QPlatformFontDatabase::registerAliasToFontFamily(substitute, family);
                break;
            }
        }
    }
}

} // namespace platform
