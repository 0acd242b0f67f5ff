#include "platform/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <future>
#include <qpa/qplatformfontdatabase.h>
#include <string>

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

// Qt's generic families, which name no face; the first is the one Qt's
// desktop-neutral theme gives the application font.
constexpr char kGenericSans[] = "Sans Serif";
constexpr const char *kGenericFamilies[] = {kGenericSans, "Serif", "Monospace"};

// The family of the face fontconfig picks for a family name: the face a
// window asking for that name is drawn in.
std::string pickedFamily(const char *family)
{
    std::string picked;
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return picked;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8 *name = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
            picked = reinterpret_cast<const char *>(name);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return picked;
}

// A future of std::async waits for its thread when it goes, so an early exit
// leaves no thread running. It gives fontconfig's pick for kGenericSans.
std::future<std::string> &configurationReading()
{
    static std::future<std::string> reading;
    return reading;
}

} // namespace

void startReadingFontConfiguration()
{
    // The first to ask reads the configuration, and later callers use it.
    configurationReading() = std::async(std::launch::async, [] {
        FcInit();
        return pickedFamily(kGenericSans);
    });
}

void installFontSubstitutions()
{
    std::string genericSans;
    if (configurationReading().valid())
        genericSans = configurationReading().get();
    const QStringList installed = QFontDatabase::families();

    // The application font (message boxes, menus, and the empty line a text
    // box measures while it is made) may be one of Qt's generic families,
    // as Qt's desktop-neutral theme gives it ("Sans Serif"). Such a family
    // has no face of its own: Qt sorts every installed font through
    // fontconfig for a replacement list and makes a font engine for the
    // generic name and another for the face it lands on (about a
    // millisecond at start-up). Answering to fontconfig's pick at once
    // gives the same face.
    const QString appFamily = QGuiApplication::font().family();
    const bool generic = std::any_of(
        std::begin(kGenericFamilies), std::end(kGenericFamilies),
        [&](const char *name) { return appFamily.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; });
    if (generic) {
        const std::string picked = appFamily == QLatin1String(kGenericSans) && !genericSans.empty()
                                       ? genericSans
                                       : pickedFamily(appFamily.toUtf8().constData());
        const QString face = QString::fromStdString(picked);
        if (!face.isEmpty() && face.compare(appFamily, Qt::CaseInsensitive) != 0
            && installed.contains(face, Qt::CaseInsensitive))
            QPlatformFontDatabase::registerAliasToFontFamily(face, appFamily);
    }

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
