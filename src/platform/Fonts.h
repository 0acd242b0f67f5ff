#pragma once
// The window's typefaces are Windows names; on Linux they resolve to the
// metric-compatible Liberation fonts, and "MS Sans Serif" to a sans face.
namespace platform {

// Reads the system's font configuration (fontconfig's files and caches, a
// few milliseconds) and finds the face the generic sans family lands on, on
// a thread of its own, while the application object connects to the
// display; called before the application object is made.
void startReadingFontConfiguration();

// Makes each Windows family name, and an application font in one of Qt's
// generic families ("Sans Serif"), answer to an installed face, after
// waiting for that reading to end if one was started.
void installFontSubstitutions();

} // namespace platform
