/*
 * Reads and sets a window's outer position and size by converting between units and the widget's
 * whole pixels. Setters ask movable() first and return false when they applied nothing. As pixels
 * are whole, a value can read back changed: 100 units become 7 pixels, which read back as 105.
 */
#include "ui/WindowMeasures.h"

#include "ui/Units.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace winmeasure {

namespace {

int px(double units) { return static_cast<int>(std::lround(units::toPixels(units))); }

QRectF inUnits(const QRect &r)
{
    return QRectF(units::toWindowUnits(r.x()), units::toWindowUnits(r.y()), units::toWindowUnits(r.width()),
                  units::toWindowUnits(r.height()));
}

// Child widgets are refused too: their x() and y() count from the parent, not from the desktop.
bool movable(const QWidget *w)
{
    return w && w->isWindow()
           && !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// The frame around the client area (none for the frameless main window).
QSize frameExtra(const QWidget *w) { return w->frameGeometry().size() - w->size(); }

QScreen *screenOf(const QWidget *w)
{
    // A null widget falls back to the primary screen, which is itself null when no screen exists,
    // so callers test the result.
    QScreen *s = w ? w->screen() : nullptr;
    return s ? s : QGuiApplication::primaryScreen();
}

} // namespace

double left(const QWidget *w) { return w ? units::toWindowUnits(w->x()) : 0; }
double top(const QWidget *w) { return w ? units::toWindowUnits(w->y()) : 0; }
double width(const QWidget *w) { return w ? units::toWindowUnits(w->frameGeometry().width()) : 0; }
double height(const QWidget *w) { return w ? units::toWindowUnits(w->frameGeometry().height()) : 0; }

bool setLeft(QWidget *w, double units)
{
    if (!movable(w))
        return false;
    w->move(px(units), w->y());
    return true;
}

bool setTop(QWidget *w, double units)
{
    if (!movable(w))
        return false;
    w->move(w->x(), px(units));
    return true;
}

bool setPosition(QWidget *w, double leftUnits, double topUnits)
{
    if (!movable(w))
        return false;
    w->move(px(leftUnits), px(topUnits));
    return true;
}

bool setWidth(QWidget *w, double units)
{
    if (!movable(w) || units < 0)
        return false;
    // resize() takes the client size, so the frame comes off first: 3000 units are 200 pixels, and
    // a frame 16 pixels wide leaves 184. The lower bound keeps a frame wider than the request from
    // giving a negative size.
    w->resize(std::max(0, px(units) - frameExtra(w).width()), w->height());
    return true;
}

bool setHeight(QWidget *w, double units)
{
    if (!movable(w) || units < 0)
        return false;
    w->resize(w->width(), std::max(0, px(units) - frameExtra(w).height()));
    return true;
}

QRectF screenArea(const QWidget *w)
{
    QScreen *s = screenOf(w);
    return s ? inUnits(s->availableGeometry()) : QRectF();
}

QRectF desktopArea(const QWidget *w)
{
    QScreen *s = screenOf(w);
    return s ? inUnits(s->virtualGeometry()) : QRectF();
}

} // namespace winmeasure
