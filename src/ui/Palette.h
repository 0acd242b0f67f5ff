#pragma once
// The main window's palette, shared by its design and by every behaviour that
// changes a look.
#include <QColor>

namespace palette {

inline const QColor kKey(128, 128, 255);    // window background, key colour, grip lines
inline const QColor kArea(19, 28, 33);      // dark area background
inline const QColor kPanel(42, 47, 50);     // panels, cards, title bar
inline const QColor kGrey(64, 64, 64);      // window buttons, combo box, option rows
inline const QColor kText(192, 192, 192);   // normal text
inline const QColor kBright(224, 224, 224); // address bar, combo box, index, code
inline const QColor kDim(128, 128, 128);    // queue counter, clock, "(Open the Log)"
inline const QColor kUnderline(100, 100, 100);
inline const QColor kHot(255, 255, 255); // hot text
inline const QColor kInUse(2, 47, 50);   // the country chooser while in use

} // namespace palette
