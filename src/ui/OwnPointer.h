#pragma once
// The pointer events of a container's own surface. A label or panel that does
// not use a mouse event passes it up to its container, so a container also
// hears presses, moves and double-clicks that happened on its children. The
// window's handlers mean the container itself: a press on its uncovered
// surface, the moves while a button pressed there is held (the press grabs
// the pointer, wherever it goes), and plain moves over its uncovered surface.
#include <QObject>
#include <QPointF>

class QWidget;

namespace ctl {
class PointerEvents;
}

class OwnPointer : public QObject
{
    Q_OBJECT
public:
    // The filter of container, created the first time it is asked for.
    static OwnPointer *of(QWidget *container);

signals:
    void MouseDown(Qt::MouseButton button, QPointF pos);
    void MouseMove(Qt::MouseButtons buttons, QPointF pos);
    void MouseUp(Qt::MouseButton button, QPointF pos);
    void DblClick();

private:
    explicit OwnPointer(QWidget *container);
    bool onSurface(QPointF pos) const;

    QWidget *m_container;
    // The last press landed on the uncovered surface.
    bool m_pressedHere = false;
};
