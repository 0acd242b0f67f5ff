/*
 * Keeps a control's exact fractional rectangle beside the whole-pixel one the widget has, so
 * repeated layout steps do not add up rounding errors. The setters for single values read the
 * stored rectangle, replace their part and pass through setGeometry(), which checks, stores,
 * applies and then notifies.
 */
#include "ui/controls/Geometry.h"

#include "ui/controls/Picture.h"

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace ctl {

namespace {
constexpr const char *kGeom = "ctlGeometry";
constexpr const char *kBorder = "ctlBorder";

// A window with a parent gets no offset, because its position is not relative to that parent's
// inside.
int parentOffset(const QWidget *w)
{
    const QWidget *p = w->parentWidget();
    return (p && !w->isWindow()) ? borderOf(p) : 0;
}

int roundPx(double v) { return static_cast<int>(std::lround(v)); }
} // namespace

namespace {
// Placement is a second base beside the widget class, so only a dynamic_cast can reach it from a
// QWidget; the result is null for widgets without it.
const Placement *placementOf(const QWidget *w) { return dynamic_cast<const Placement *>(w); }
Placement *placementOf(QWidget *w) { return dynamic_cast<Placement *>(w); }
} // namespace

int borderOf(const QWidget *w)
{
    if (!w)
        return 0;
    if (const Placement *p = placementOf(w))
        return p->m_borderWidth;
    return w->property(kBorder).toInt();
}

QRectF geometry(const QWidget *w)
{
    if (!w)
        return {};
    if (const Placement *p = placementOf(w); p && p->m_placed)
        return p->m_fractional;
    if (const QVariant v = w->property(kGeom); v.isValid())
        return v.toRectF();
    // Nothing stored yet: the widget's pixels are used with the border offset taken off, the
    // reverse of setGeometry(). A child at pixel 11 in a bordered container reports 10.
    const int off = parentOffset(w);
    const QRect g = w->geometry();
    return QRectF(g.x() - off, g.y() - off, g.width(), g.height());
}

double left(const QWidget *w) { return geometry(w).left(); }
double top(const QWidget *w) { return geometry(w).top(); }
double width(const QWidget *w) { return geometry(w).width(); }
double height(const QWidget *w) { return geometry(w).height(); }
double innerWidth(const QWidget *w) { return width(w) - 2 * borderOf(w); }
double innerHeight(const QWidget *w) { return height(w) - 2 * borderOf(w); }

bool setGeometry(QWidget *w, double l, double t, double wd, double ht)
{
    // NaN passes the tests for negative sizes, since comparing it gives false, so finiteness is
    // tested separately.
    if (!w || wd < 0 || ht < 0 || !std::isfinite(l) || !std::isfinite(t) || !std::isfinite(wd)
        || !std::isfinite(ht))
        return false;
    // Must be read before the new rectangle is stored, or the size comparison below would find no
    // change.
    const QRectF old = geometry(w);
    const QRectF now(l, t, wd, ht);
    if (Placement *p = placementOf(w)) {
        p->m_fractional = now;
        p->m_placed = true;
    } else {
        w->setProperty(kGeom, now);
    }
    const int off = parentOffset(w);
    // Position and size are rounded separately: left 10.5 and width 20.5 become 11 and 21.
    w->setGeometry(roundPx(l) + off, roundPx(t) + off, roundPx(wd), roundPx(ht));
    // Raised last, so handlers already see the new geometry; a move alone raises nothing.
    if (old.size() != now.size())
        if (auto *pic = qobject_cast<Picture *>(w))
            pic->raiseResize();
    return true;
}

bool setLeft(QWidget *w, double v)
{
    if (!w)
        return false;
    const QRectF g = geometry(w);
    return setGeometry(w, v, g.top(), g.width(), g.height());
}
bool setTop(QWidget *w, double v)
{
    if (!w)
        return false;
    const QRectF g = geometry(w);
    return setGeometry(w, g.left(), v, g.width(), g.height());
}
bool setWidth(QWidget *w, double v)
{
    if (!w)
        return false;
    const QRectF g = geometry(w);
    return setGeometry(w, g.left(), g.top(), v, g.height());
}
bool setHeight(QWidget *w, double v)
{
    if (!w)
        return false;
    const QRectF g = geometry(w);
    return setGeometry(w, g.left(), g.top(), g.width(), v);
}
bool setSize(QWidget *w, double wd, double ht)
{
    if (!w)
        return false;
    const QRectF g = geometry(w);
    return setGeometry(w, g.left(), g.top(), wd, ht);
}

void setBorderWidth(QWidget *w, int px)
{
    if (Placement *p = placementOf(w))
        p->m_borderWidth = px;
    else
        w->setProperty(kBorder, px);
    // The new border is stored by now, so reapply() picks it up: a child stored at left 10 goes
    // from pixel 10 to 11 while its logical position stays 10.
    for (QObject *o : w->children())
        if (auto *c = qobject_cast<QWidget *>(o); c && !c->isWindow())
            reapply(c);
}

// Stores nothing and raises no Resize; w must not be null.
void reapply(QWidget *w)
{
    const QRectF g = geometry(w);
    const int off = parentOffset(w);
    w->setGeometry(roundPx(g.left()) + off, roundPx(g.top()) + off, roundPx(g.width()), roundPx(g.height()));
}

} // namespace ctl
