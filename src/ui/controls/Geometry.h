#pragma once
// Fractional control geometry. Positions are kept exactly as computed
// (390.5, 3.38) and rounded only when applied to the widget. Children of a
// bordered container are placed inside its one-pixel border, so the logical
// origin is the container's inner area.
#include <QRectF>

class QWidget;

namespace ctl {

// Where a control of this library keeps its fractional geometry and border.
// Other widgets keep them in dynamic properties, whose look-up by name walks
// every property of the widget's classes: too slow for the loops over every
// download panel, and each property costs memory.
class Placement
{
    friend QRectF geometry(const QWidget *w);
    friend bool setGeometry(QWidget *w, double l, double t, double wd, double ht);
    friend int borderOf(const QWidget *w);
    friend void setBorderWidth(QWidget *w, int px);

    QRectF m_fractional;
    bool m_placed = false;
    int m_borderWidth = 0;
};

QRectF geometry(const QWidget *w);
double left(const QWidget *w);
double top(const QWidget *w);
double width(const QWidget *w);
double height(const QWidget *w);
// Inner size: outer size less a flat border when the control has one.
double innerWidth(const QWidget *w);
double innerHeight(const QWidget *w);

// Each setter returns false and changes nothing when the value cannot be
// applied (a negative size, or no control), so a layout step can be skipped.
bool setGeometry(QWidget *w, double l, double t, double wd, double ht);
bool setLeft(QWidget *w, double v);
bool setTop(QWidget *w, double v);
bool setWidth(QWidget *w, double v);
bool setHeight(QWidget *w, double v);
bool setSize(QWidget *w, double wd, double ht);

// Border width (0 or 1) that a control's own flat border takes from its inside.
int borderOf(const QWidget *w);
// Records a control's border and moves its children inside it.
void setBorderWidth(QWidget *w, int px);
// Re-applies the stored geometry, e.g. after a border or parent change.
void reapply(QWidget *w);

} // namespace ctl
