#pragma once
// The window's typefaces are Windows names; on Linux they answer to the
// metric-compatible Liberation fonts, and "MS Sans Serif" to a sans face.

namespace platform {

// Reads the system's font configuration (fontconfig's files and caches, a
// few milliseconds) on a thread of its own while the application object
// connects to the display; called before the application object is made.
void startReadingFontConfiguration();

// Waits until that reading, if one was started, has ended.
void finishReadingFontConfiguration();

// Makes each Windows family name that is not installed answer to its first
// installed metric-compatible substitute, after waiting for that reading to
// end if one was started.
void installFontSubstitutions();

} // namespace platform
