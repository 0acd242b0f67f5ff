/*
 * Paints a container in layers: back colour, then its drawings, then the border. A Drawing is a
 * QObject child of its Picture, so the child list serves as the paint list and also deletes it
 * with the container. Changing a drawing asks the parent widget for a repaint.
 */
#include "ui/controls/Picture.h"

#include "ui/controls/Geometry.h"

#include <QPainter>

namespace ctl {

Drawing::Drawing(Picture *owner, Kind kind, const QString &name) : QObject(owner), m_kind(kind)
{
    setObjectName(name);
}

void Drawing::setLine(double x1, double y1, double x2, double y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    changed();
}

void Drawing::setColor(const QColor &c)
{
    m_color = c;
    changed();
}

void Drawing::setLineWidth(int w)
{
    m_width = w;
    changed();
}

void Drawing::setVisible(bool v)
{
    m_visible = v;
    changed();
}

void Drawing::changed()
{
    if (auto *w = qobject_cast<QWidget *>(parent()))
        w->update();
}

Picture::Picture(QWidget *parent, const QString &name) : QWidget(parent)
{
    setObjectName(name);
    // Qt then skips clearing the background, so paintEvent() has to cover the whole widget itself;
    // its first fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Picture::setBackColor(const QColor &c)
{
    m_back = c;
    update();
}

void Picture::setBorder(bool on)
{
    m_border = on;
    setBorderWidth(this, on ? 1 : 0);
    update();
}

Drawing *Picture::addLine(const QString &name, double x1, double y1, double x2, double y2, const QColor &c,
                          int width)
{
    auto *d = new Drawing(this, Drawing::Kind::Line, name);
    d->setLine(x1, y1, x2, y2);
    d->setColor(c);
    d->setLineWidth(width);
    return d;
}

Drawing *Picture::addRectangle(const QString &name, double l, double t, double w, double h, const QColor &c)
{
    auto *d = new Drawing(this, Drawing::Kind::Rectangle, name);
    d->setRect(l, t, w, h);
    d->setColor(c);
    return d;
}

void Picture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_back);
    const int off = m_border ? 1 : 0;
    // Drawings use inner coordinates: with a border, (0,0) lands on pixel (1,1). Later children
    // paint over earlier ones.
    p.translate(off, off);
    for (QObject *o : children()) {
        auto *d = qobject_cast<Drawing *>(o);
        if (!d || !d->isVisible())
            continue;
        QPen pen(d->color());
        pen.setWidth(d->lineWidth());
        // Ends the line at its end points; a square cap would lengthen it by half the pen width at
        // both ends.
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (d->kind() == Drawing::Kind::Line)
            p.drawLine(QLineF(d->x1(), d->y1(), d->x2(), d->y2()));
        else
            p.drawRect(QRectF(d->left(), d->top(), d->width() - 1, d->height() - 1));
    }
    // The border follows the outer edge, so the shift is undone first.
    p.resetTransform();
    if (m_border) {
        p.setPen(QColor(100, 100, 100));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace ctl
