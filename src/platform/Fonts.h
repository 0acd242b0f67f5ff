#pragma once
// The window's typefaces are Windows names; on Linux they resolve to the
// metric-compatible Liberation fonts, and "MS Sans Serif" to a sans face.
namespace platform {

void installFontSubstitutions();

} // namespace platform
