#pragma once
// The window's typefaces are Windows names; on Linux they resolve to the
// metric-compatible Liberation fonts, and "MS Sans Serif" to a sans face.
#include <span>
#include <vector>

namespace platform {

// A face a window is drawn in.
struct FontFace
{
    const char *family;
    double points;
    bool bold = false;
    bool italic = false;
};

// Reads the system's font configuration (fontconfig's files and caches, a
// few milliseconds) and finds the face the generic sans family lands on, on
// a thread of its own, while the application object connects to the
// display; called before the application object is made. The same thread
// then lists the installed fonts and works out fontconfig's answers for the
// application font and the given faces (first used first) at the usual
// resolution, ahead of the font database's questions (see FontMatchMemo).
void startReadingFontConfiguration(std::span<const FontFace> faces = {});

// Waits until that reading, if one was started, has ended.
void finishReadingFontConfiguration();

// Where the last reading ran, once it has ended: the processor the thread
// that started it was on, and the processors the reading thread could run on
// (all its maker could, but that one, where the maker may run elsewhere).
struct FontReadingPlace
{
    int makersProcessor = -1;
    std::vector<int> allowed;
};
FontReadingPlace fontReadingPlace();

// Makes each Windows family name, and an application font in one of Qt's
// generic families ("Sans Serif"), answer to an installed face, after
// waiting for that reading to end if one was started.
void installFontSubstitutions();

} // namespace platform
