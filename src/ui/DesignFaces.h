#pragma once
// The faces the main window measures its address box and its self-sizing
// labels in before it first shows, first used first: the font-reading thread
// prepares fontconfig's answers for them while the application object
// connects to the display. A face left out here is only slower to make.
#include "platform/Fonts.h"

namespace design {

inline constexpr platform::FontFace kFacesBeforeShow[] = {
    {"Arial", 12},                // the address box
    {"Arial", 9.75, false, true}, // the header's self-sizing labels
    {"Courier New", 8.25},
    {"Arial", 48},
    {"Arial", 8.25},  // the window's own font
    {"Arial", 26.25}, // the content area's heading
};

} // namespace design
