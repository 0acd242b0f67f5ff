#include "platform/Fonts.h"
#include "platform/FontMatchMemo.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <future>
#include <qpa/qplatformfontdatabase.h>
#include <sched.h>
#include <string>
#include <strings.h>
#include <vector>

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
// desktop-neutral theme gives the application font, at 9 points.
constexpr char kGenericSans[] = "Sans Serif";
constexpr const char *kGenericFamilies[] = {kGenericSans, "Serif", "Monospace"};
constexpr double kNeutralThemePoints = 9;

// The logical resolution X servers report unless a desktop sets its own.
constexpr double kUsualDpi = 96;

// The installed family a Windows family name answers to: itself when
// installed, else its first installed substitute; none when neither is.
template <typename Installed>
const char *answeringFamily(const Substitution &s, Installed installed)
{
    if (installed(s.family))
        return s.family;
    const auto found = std::find_if(std::begin(s.substitutes), std::end(s.substitutes), installed);
    return found != std::end(s.substitutes) ? *found : nullptr;
}

// The family of the face fontconfig picks for a family name: the face a
// window asking for that name is drawn in.
std::string pickedFamily(const char *family)
{
    std::string picked;
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return picked;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    fontmemo::substitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern *match = fontmemo::match(nullptr, pattern, &result)) {
        FcChar8 *name = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
            picked = reinterpret_cast<const char *>(name);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return picked;
}

// The faces Qt's font database makes engines of for the given faces, from
// fontconfig's list of installed fonts: each family as the font database
// answers it once installFontSubstitutions has run, its font file in the
// asked style, the size in pixels as the font database rounds it.
std::vector<fontmemo::EngineFace> engineFaces(const FcFontSet &set, const std::vector<FontFace> &faces,
                                              const std::string &genericSans)
{
    const auto familyOf = [](FcPattern *p) {
        FcChar8 *name = nullptr;
        return FcPatternGetString(p, FC_FAMILY, 0, &name) == FcResultMatch && name
                   ? reinterpret_cast<const char *>(name)
                   : "";
    };
    const auto installed = [&](const char *family) {
        return std::any_of(set.fonts, set.fonts + set.nfont,
                           [&](FcPattern *p) { return strcasecmp(familyOf(p), family) == 0; });
    };
    std::vector<fontmemo::EngineFace> engines;
    for (const FontFace &face : faces) {
        std::string family;
        if (strcasecmp(face.family, kGenericSans) == 0) {
            family = genericSans;
        } else {
            const auto windows = std::find_if(
                std::begin(kSubstitutions), std::end(kSubstitutions),
                [&](const Substitution &s) { return strcasecmp(s.family, face.family) == 0; });
            if (windows != std::end(kSubstitutions)) {
                if (const char *answer = answeringFamily(*windows, installed))
                    family = answer;
            } else if (installed(face.family)) {
                family = face.family;
            }
        }
        if (family.empty())
            continue;
        const int weight = face.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
        const int slant = face.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
        const double pixels = std::round(std::floor(face.points * kUsualDpi / 72 * 100 + 0.5) / 100);
        for (int i = 0; i < set.nfont; ++i) {
            FcPattern *p = set.fonts[i];
            int fontWeight = -1, fontSlant = -1, width = FC_WIDTH_NORMAL, index = 0;
            FcBool scalable = FcFalse;
            FcChar8 *file = nullptr;
            FcPatternGetInteger(p, FC_WIDTH, 0, &width);
            FcPatternGetInteger(p, FC_INDEX, 0, &index);
            if (strcasecmp(familyOf(p), family.c_str()) != 0
                || FcPatternGetInteger(p, FC_WEIGHT, 0, &fontWeight) != FcResultMatch || fontWeight != weight
                || FcPatternGetInteger(p, FC_SLANT, 0, &fontSlant) != FcResultMatch || fontSlant != slant
                || FcPatternGetBool(p, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable
                || width != FC_WIDTH_NORMAL || FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            engines.push_back({face.family, reinterpret_cast<const char *>(file), index, pixels});
        }
    }
    return engines;
}

// Futures of std::async wait for their thread when they go, so an early exit
// leaves no thread running.
std::future<void> &configurationReading()
{
    static std::future<void> reading;
    return reading;
}

// The processor the reading thread's maker was on, and the processors the
// thread may run on.
struct ReadingPlace
{
    int makersProcessor = -1;
    cpu_set_t allowed;
};
ReadingPlace &readingPlace()
{
    static ReadingPlace place;
    return place;
}

// Keeps the calling thread off the given processor, when it may run on
// another.
void keepOff(int processor)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (processor < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(processor, &allowed))
        return;
    CPU_CLR(processor, &allowed);
    if (CPU_COUNT(&allowed) > 0)
        sched_setaffinity(0, sizeof allowed, &allowed);
}

// fontconfig's pick for kGenericSans, known early in the reading.
std::future<std::string> &genericSansPick()
{
    static std::future<std::string> pick;
    return pick;
}

} // namespace

void startReadingFontConfiguration(std::span<const FontFace> faces)
{
    // The application font first: the first text box measures its empty
    // line in it while it is made.
    std::vector<FontFace> asked{{kGenericSans, kNeutralThemePoints}};
    asked.insert(asked.end(), faces.begin(), faces.end());
    // A new thread may start on its maker's processor and share it with
    // the application object's start until the scheduler moves one of them
    // (3 ms later in some starts): it keeps off that processor instead.
    finishReadingFontConfiguration();
    const int makersProcessor = sched_getcpu();
    readingPlace().makersProcessor = makersProcessor;
    CPU_ZERO(&readingPlace().allowed);
    std::promise<std::string> pick;
    genericSansPick() = pick.get_future();
    configurationReading() = std::async(
        std::launch::async, [asked = std::move(asked), pick = std::move(pick), makersProcessor]() mutable {
            keepOff(makersProcessor);
            sched_getaffinity(0, sizeof(cpu_set_t), &readingPlace().allowed);
            FcInit();
            const std::string sans = pickedFamily(kGenericSans);
            pick.set_value(sans);
            fontmemo::prepare([&](const FcFontSet &set) { return engineFaces(set, asked, sans); });
        });
}

void finishReadingFontConfiguration()
{
    if (configurationReading().valid())
        configurationReading().wait();
}

FontReadingPlace fontReadingPlace()
{
    finishReadingFontConfiguration();
    FontReadingPlace place{readingPlace().makersProcessor, {}};
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &readingPlace().allowed))
            place.allowed.push_back(cpu);
    return place;
}

void installFontSubstitutions()
{
    std::string genericSans;
    if (genericSansPick().valid())
        genericSans = genericSansPick().get();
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
        const char *answer = answeringFamily(
            s, [&](const char *name) { return installed.contains(QLatin1String(name), Qt::CaseInsensitive); });
        if (answer == s.family)
            continue;
        // The family answers to its first installed substitute in the font
        // database itself. A substitution list would do the same, but every
        // new size and style would then sort all fonts through fontconfig
        // first (about half a millisecond each, a dozen at start-up).
        if (answer) {
            QPlatformFontDatabase::registerAliasToFontFamily(QLatin1String(answer), family);
        } else {
            QStringList substitutes;
            for (const char *name : s.substitutes)
                substitutes << QLatin1String(name);
            QFont::insertSubstitutions(family, substitutes);
        }
    }
}

} // namespace platform
