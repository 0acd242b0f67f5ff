#pragma once
// A container: back colour, optional flat one-pixel border, lines and
// rectangle outlines drawn on its surface, and a resize notification raised at
// once whenever its size is set.
#include "ui/controls/Geometry.h"

#include <QColor>
#include <QLineF>
#include <QWidget>

namespace ctl {

class Picture;

// A line or rectangle outline drawn on a container; found by objectName.
class Drawing : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Line, Rectangle };
    Drawing(Picture *owner, Kind kind, const QString &name);

    Kind kind() const { return m_kind; }
    // Line: (x1,y1)-(x2,y2). Rectangle: left, top, width, height.
    double x1() const { return m_x1; }
    double y1() const { return m_y1; }
    double x2() const { return m_x2; }
    double y2() const { return m_y2; }
    void setLine(double x1, double y1, double x2, double y2);
    double left() const { return m_x1; }
    double top() const { return m_y1; }
    double width() const { return m_x2; }
    double height() const { return m_y2; }
    void setRect(double l, double t, double w, double h) { setLine(l, t, w, h); }
    void setTop(double t) { setLine(m_x1, t, m_x2, m_y2); }
    void setLeft(double l) { setLine(l, m_y1, m_x2, m_y2); }

    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    int lineWidth() const { return m_width; }
    void setLineWidth(int w);
    bool isVisible() const { return m_visible; }
    void setVisible(bool v);

private:
    void changed();
    Kind m_kind;
    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    QColor m_color = Qt::black;
    int m_width = 1;
    bool m_visible = true;
};

class Picture : public QWidget, public Placement
{
    Q_OBJECT
public:
    explicit Picture(QWidget *parent, const QString &name);

    QColor backColor() const { return m_back; }
    void setBackColor(const QColor &c);
    bool hasBorder() const { return m_border; }
    void setBorder(bool on);

    Drawing *addLine(const QString &name, double x1, double y1, double x2, double y2, const QColor &c,
                     int width = 1);
    Drawing *addRectangle(const QString &name, double l, double t, double w, double h, const QColor &c);

    // Called by the geometry layer when the size was set.
    void raiseResize() { emit Resize(); }

signals:
    void Resize();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_back;
    bool m_border = false;
};

} // namespace ctl
