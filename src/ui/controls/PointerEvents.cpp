/*
 * Turns a widget's mouse events into signals through an event filter, which returns false so that
 * the widget still handles them itself. The notifier is a child of its target and is deleted with
 * it.
 */
#include "ui/controls/PointerEvents.h"

#include <QMouseEvent>
#include <QWidget>

namespace ctl {

PointerEvents::PointerEvents(QWidget *target) : QObject(target), m_target(target)
{
    // Without tracking, moves arrive only while a button is held, and hovering would go unnoticed.
    target->setMouseTracking(true);
    // A control's pointer events are its own: the container under it does
    // not see them as well.
    target->setAttribute(Qt::WA_NoMousePropagation);
    target->installEventFilter(this);
}

bool PointerEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        emit MouseMove(e->buttons(), e->position());
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        m_pressedInside = true;
        emit MouseDown(e->button(), e->position());
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        const bool inside = m_target->rect().contains(e->position().toPoint());
        // The second press of a double-click arrives as MouseButtonDblClick and leaves the flag
        // false, so its release gives MouseUp but no second Click.
        const bool click = m_pressedInside && inside && e->button() == Qt::LeftButton;
        m_pressedInside = false;
        // Release comes before the click, as users of both rely on.
        emit MouseUp(e->button(), e->position());
        if (click)
            emit Click();
        break;
    }
    case QEvent::MouseButtonDblClick: emit DblClick(); break;
    default: break;
    }
    return false;
}

PointerEvents *events(QWidget *w)
{
    // Reusing the notifier keeps one filter per widget; w must not be null.
    if (auto *existing = w->findChild<PointerEvents *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new PointerEvents(w);
}

} // namespace ctl
