#pragma once
// fontconfig's answers to the questions Qt's font database asks at start-up,
// worked out ahead on the font-reading thread while the application object
// connects to the display.
//
// Qt lists every installed font once, and for each font engine it makes it
// runs fontconfig's substitution rules and match on a pattern of its own to
// learn the face's hinting and antialiasing (about 0.3 ms each, seven engines
// before the window first shows). The same questions asked earlier on the
// reading thread give the same answers: this program's definitions of
// FcFontList, FcConfigSubstitute and FcFontMatch come before fontconfig's for
// every library in the process, hand out a prepared answer when the question
// is the very one prepared (same configuration, equal pattern and bindings,
// same object list) and pass every other question to fontconfig.
#include <fontconfig/fontconfig.h>

#include <functional>
#include <string>
#include <vector>

namespace platform::fontmemo {

// A face as Qt's font database asks fontconfig about it when it makes the
// face's engine: the family asked for, the font file and face index it
// resolved to, and the size in pixels.
struct EngineFace
{
    std::string family;
    std::string file;
    int index = 0;
    double pixelSize = 0;
};

// On the reading thread, after FcInit: lists the installed fonts as Qt's
// font database lists them, lets chooseFaces pick the faces to prepare from
// that list, hands the list out for Qt's one listing, then prepares each
// face's answers, first face first (each is handed out as soon as it is
// ready).
void prepare(const std::function<std::vector<EngineFace>(const FcFontSet &)> &chooseFaces);

// How many prepared answers were handed out, against the substitution
// questions asked since the answers were ready.
struct Handed
{
    int listings = 0;
    int substitutionsAsked = 0;
    int substitutions = 0;
    int matches = 0;
};
Handed handed();

// Copies of the questions prepared so far, first first (the caller destroys
// them).
std::vector<FcPattern *> preparedQuestions();

// fontconfig's own functions, past this program's definitions.
FcFontSet *listFonts(FcConfig *config, FcPattern *p, FcObjectSet *os);
FcBool substitute(FcConfig *config, FcPattern *p, FcMatchKind kind);
FcPattern *match(FcConfig *config, FcPattern *p, FcResult *result);

} // namespace platform::fontmemo
