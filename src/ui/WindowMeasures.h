#pragma once
// Window-level measures: the windows' outer positions and sizes and the
// screen's size, in units of 1/15 pixel. This is the one place where they are
// converted to and from the pixels of the window system; positions are
// rounded to whole pixels when applied.
//
// Positions are desktop coordinates. The screen area is the usable part of
// the window's own screen (without the panels and taskbars the desktop
// keeps there), so a window kept inside it stays reachable.
//
// A maximised, full-screen or minimised window cannot be moved or sized:
// the setters leave it alone and return false, as they do for a negative size.
#include <QRectF>

class QWidget;

namespace winmeasure {

double left(const QWidget *w);
double top(const QWidget *w);
double width(const QWidget *w);
double height(const QWidget *w);

bool setLeft(QWidget *w, double units);
bool setTop(QWidget *w, double units);
bool setWidth(QWidget *w, double units);
bool setHeight(QWidget *w, double units);
bool setPosition(QWidget *w, double leftUnits, double topUnits);

// The usable area of the screen the window is on.
QRectF screenArea(const QWidget *w);
// The whole desktop, every screen together.
QRectF desktopArea(const QWidget *w);

} // namespace winmeasure
