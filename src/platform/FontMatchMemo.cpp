#include "platform/FontMatchMemo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <iterator>
#include <mutex>
#include <utility>

namespace platform::fontmemo {

namespace {

// The objects Qt's font database lists the installed fonts with.
constexpr const char *kListedObjects[] = {FC_FAMILY,   FC_STYLE,      FC_WEIGHT, FC_SLANT,      FC_SPACING,
                                          FC_FILE,     FC_INDEX,      FC_LANG,   FC_CHARSET,    FC_FOUNDRY,
                                          FC_SCALABLE, FC_PIXEL_SIZE, FC_WIDTH,  FC_FAMILYLANG, FC_CAPABILITY};

template <typename Function>
Function fontconfigOwn(const char *name)
{
    // The next definition after this program's own: fontconfig's.
    auto *f = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    if (!f)
        std::abort();
    return f;
}

struct PreparedFace
{
    FcPattern *question;    // as Qt builds it
    FcPattern *substituted; // after the configuration's rules
    FcPattern *defaulted;   // after the defaults too: what Qt matches
    FcPattern *answer;
    FcResult result;
};

struct Memo
{
    std::mutex lock;
    FcConfig *config = nullptr; // held, so that no later configuration gets its address
    FcPattern *listingQuestion = nullptr;
    FcFontSet *listing = nullptr; // handed out once
    bool listingAsked = false;    // before it was ready: nobody will take it
    std::vector<PreparedFace> faces;
    Handed handed;
};

// Never destroyed: a question may come while the program exits.
Memo &memo()
{
    static auto *m = new Memo;
    return *m;
}

bool isCurrent(FcConfig *asked, FcConfig *prepared)
{
    return prepared && (asked ? asked : FcConfigGetCurrent()) == prepared;
}

// Calls visit(iterator) for each object of p. fontconfig's iterator stays
// on the last object once it has passed it, so the loop ends on what the
// step returns.
template <typename Visit>
bool eachObject(const FcPattern *p, Visit visit)
{
    FcPatternIter it;
    FcPatternIterStart(p, &it);
    if (!FcPatternIterIsValid(p, &it))
        return true;
    do {
        if (!visit(it))
            return false;
    } while (FcPatternIterNext(p, &it));
    return true;
}

// Each value of an object with its binding, until visit returns false.
template <typename Visit>
bool eachValue(const FcPattern *p, FcPatternIter &it, Visit visit)
{
    const int count = FcPatternIterValueCount(p, &it);
    for (int id = 0; id < count; ++id) {
        FcValue v;
        FcValueBinding b;
        if (FcPatternIterGetValue(p, &it, id, &v, &b) != FcResultMatch || !visit(id, v, b))
            return false;
    }
    return true;
}

// Equal objects with equal value lists, value for value and binding for
// binding (fontconfig's own equality leaves the bindings out, and the match
// weighs a strong value above a weak one).
bool sameValues(const FcPattern *a, const FcPattern *b)
{
    if (FcPatternObjectCount(a) != FcPatternObjectCount(b))
        return false;
    return eachObject(a, [&](FcPatternIter &ia) {
        FcPatternIter ib;
        if (!FcPatternFindIter(b, &ib, FcPatternIterGetObject(a, &ia))
            || FcPatternIterValueCount(a, &ia) != FcPatternIterValueCount(b, &ib))
            return false;
        return eachValue(a, ia, [&](int id, const FcValue &va, FcValueBinding ba) {
            FcValue vb;
            FcValueBinding bb;
            return FcPatternIterGetValue(b, &ib, id, &vb, &bb) == FcResultMatch && ba == bb
                   && FcValueEqual(va, vb);
        });
    });
}

// After substitution every binding is strong or weak ("same" takes the
// binding of the value it joins), and only those two can be added back.
bool onlyStrongOrWeak(const FcPattern *p)
{
    return eachObject(p, [p](FcPatternIter &it) {
        return eachValue(p, it, [](int, const FcValue &, FcValueBinding b) { return b != FcValueBindingSame; });
    });
}

// Makes p hold what from holds, in place, as the substitution would leave it.
void replaceContents(FcPattern *p, const FcPattern *from)
{
    std::vector<const char *> objects;
    eachObject(p, [&](FcPatternIter &it) {
        objects.push_back(FcPatternIterGetObject(p, &it));
        return true;
    });
    for (const char *object : objects)
        FcPatternDel(p, object);
    eachObject(from, [&](FcPatternIter &it) {
        const char *object = FcPatternIterGetObject(from, &it);
        return eachValue(from, it, [&](int, const FcValue &v, FcValueBinding b) {
            if (b == FcValueBindingWeak)
                FcPatternAddWeak(p, object, v, FcTrue);
            else
                FcPatternAdd(p, object, v, FcTrue);
            return true;
        });
    });
}

// The set keeps its objects in an order of its own.
bool listsQtsObjects(const FcObjectSet *os)
{
    if (!os || os->nobject != static_cast<int>(std::size(kListedObjects)))
        return false;
    return std::all_of(std::begin(kListedObjects), std::end(kListedObjects), [os](const char *object) {
        return std::any_of(os->objects, os->objects + os->nobject,
                           [object](const char *listed) { return std::strcmp(listed, object) == 0; });
    });
}

FcFontSet *handListing(FcConfig *config, FcPattern *p, FcObjectSet *os)
{
    Memo &m = memo();
    std::lock_guard<std::mutex> hold(m.lock);
    if (!p || !listsQtsObjects(os))
        return nullptr;
    if (!m.config && FcPatternObjectCount(p) == 0)
        m.listingAsked = true;
    if (!m.listing || !isCurrent(config, m.config) || !sameValues(p, m.listingQuestion))
        return nullptr;
    ++m.handed.listings;
    return std::exchange(m.listing, nullptr);
}

// The pattern whose substitution this thread was last handed, and its face.
struct Substituted
{
    const FcPattern *pattern = nullptr;
    std::size_t face = 0;
};
thread_local Substituted lastSubstituted;

bool handSubstitution(FcConfig *config, FcPattern *p, FcMatchKind kind)
{
    if (kind != FcMatchPattern || !p)
        return false;
    Memo &m = memo();
    std::lock_guard<std::mutex> hold(m.lock);
    if (m.faces.empty() || !isCurrent(config, m.config))
        return false;
    ++m.handed.substitutionsAsked;
    for (std::size_t i = 0; i < m.faces.size(); ++i) {
        if (sameValues(p, m.faces[i].question)) {
            replaceContents(p, m.faces[i].substituted);
            ++m.handed.substitutions;
            lastSubstituted = {p, i};
            return true;
        }
    }
    return false;
}

FcPattern *handMatch(FcConfig *config, FcPattern *p, FcResult *result)
{
    if (!p)
        return nullptr;
    Memo &m = memo();
    std::lock_guard<std::mutex> hold(m.lock);
    // Only the pattern whose substitution was just handed out, with the
    // defaults added and nothing else changed (its bindings are the
    // substitution's own then: fontconfig's equality, cheaper than a
    // comparison binding for binding, is enough).
    const Substituted last = std::exchange(lastSubstituted, Substituted{});
    if (p != last.pattern || !isCurrent(config, m.config))
        return nullptr;
    const PreparedFace &face = m.faces[last.face];
    if (!FcPatternEqual(p, face.defaulted))
        return nullptr;
    // The caller owns what a match returns.
    FcPattern *answer = FcPatternDuplicate(face.answer);
    if (answer) {
        if (result)
            *result = face.result;
        ++m.handed.matches;
    }
    return answer;
}

// The pattern Qt's font database builds for a face's engine.
FcPattern *engineQuestion(const EngineFace &face)
{
    FcPattern *p = FcPatternCreate();
    if (!p)
        return nullptr;
    FcValue value;
    value.type = FcTypeString;
    value.u.s = reinterpret_cast<const FcChar8 *>(face.family.c_str());
    FcPatternAdd(p, FC_FAMILY, value, FcTrue);
    if (!face.file.empty()) {
        value.u.s = reinterpret_cast<const FcChar8 *>(face.file.c_str());
        FcPatternAdd(p, FC_FILE, value, FcTrue);
        value.type = FcTypeInteger;
        value.u.i = face.index;
        FcPatternAdd(p, FC_INDEX, value, FcTrue);
    }
    if (face.pixelSize > 0.1)
        FcPatternAddDouble(p, FC_PIXEL_SIZE, face.pixelSize);
    return p;
}

} // namespace

FcFontSet *listFonts(FcConfig *config, FcPattern *p, FcObjectSet *os)
{
    static const auto own = fontconfigOwn<FcFontSet *(*)(FcConfig *, FcPattern *, FcObjectSet *)>("FcFontList");
    return own(config, p, os);
}

FcBool substitute(FcConfig *config, FcPattern *p, FcMatchKind kind)
{
    static const auto own = fontconfigOwn<FcBool (*)(FcConfig *, FcPattern *, FcMatchKind)>("FcConfigSubstitute");
    return own(config, p, kind);
}

FcPattern *match(FcConfig *config, FcPattern *p, FcResult *result)
{
    static const auto own = fontconfigOwn<FcPattern *(*)(FcConfig *, FcPattern *, FcResult *)>("FcFontMatch");
    return own(config, p, result);
}

void prepare(const std::function<std::vector<EngineFace>(const FcFontSet &)> &chooseFaces)
{
    FcConfig *config = FcConfigReference(nullptr);
    if (!config)
        return;
    FcObjectSet *os = FcObjectSetCreate();
    for (const char *object : kListedObjects)
        FcObjectSetAdd(os, object);
    FcPattern *question = FcPatternCreate();
    FcFontSet *listing = listFonts(config, question, os);
    FcObjectSetDestroy(os);
    const std::vector<EngineFace> faces = listing ? chooseFaces(*listing) : std::vector<EngineFace>();
    Memo &m = memo();
    {
        std::lock_guard<std::mutex> hold(m.lock);
        if (m.config) {
            // Prepared once per process.
            FcPatternDestroy(question);
            if (listing)
                FcFontSetDestroy(listing);
            FcConfigDestroy(config);
            return;
        }
        m.config = config;
        m.listingQuestion = question;
        if (m.listingAsked && listing)
            FcFontSetDestroy(listing);
        else
            m.listing = listing;
    }
    for (const EngineFace &face : faces) {
        FcPattern *asked = engineQuestion(face);
        FcPattern *work = asked ? FcPatternDuplicate(asked) : nullptr;
        if (!work) {
            if (asked)
                FcPatternDestroy(asked);
            continue;
        }
        substitute(config, work, FcMatchPattern);
        FcPattern *substituted = FcPatternDuplicate(work);
        FcDefaultSubstitute(work);
        FcResult result = FcResultNoMatch;
        FcPattern *answer = match(config, work, &result);
        if (!substituted || !answer || !onlyStrongOrWeak(substituted)) {
            for (FcPattern *p : {asked, work, substituted, answer})
                if (p)
                    FcPatternDestroy(p);
            continue;
        }
        std::lock_guard<std::mutex> hold(m.lock);
        m.faces.push_back({asked, substituted, work, answer, result});
    }
}

std::vector<FcPattern *> preparedQuestions()
{
    Memo &m = memo();
    std::lock_guard<std::mutex> hold(m.lock);
    std::vector<FcPattern *> questions;
    for (const PreparedFace &face : m.faces)
        questions.push_back(FcPatternDuplicate(face.question));
    return questions;
}

Handed handed()
{
    Memo &m = memo();
    std::lock_guard<std::mutex> hold(m.lock);
    return m.handed;
}

} // namespace platform::fontmemo

// This program's definitions of three fontconfig functions: every library in
// the process (Qt's font database among them) calls these first.
extern "C" {

FcFontSet *FcFontList(FcConfig *config, FcPattern *p, FcObjectSet *os)
{
    if (FcFontSet *set = platform::fontmemo::handListing(config, p, os))
        return set;
    return platform::fontmemo::listFonts(config, p, os);
}

FcBool FcConfigSubstitute(FcConfig *config, FcPattern *p, FcMatchKind kind)
{
    if (platform::fontmemo::handSubstitution(config, p, kind))
        return FcTrue;
    return platform::fontmemo::substitute(config, p, kind);
}

FcPattern *FcFontMatch(FcConfig *config, FcPattern *p, FcResult *result)
{
    if (FcPattern *answer = platform::fontmemo::handMatch(config, p, result))
        return answer;
    return platform::fontmemo::match(config, p, result);
}

} // extern "C"
