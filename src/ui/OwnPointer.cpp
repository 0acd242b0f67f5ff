/*
 * Re-emits from a container's full pointer stream only what belongs to its bare surface; each
 * press sets one flag that held moves, releases and double-clicks then consult.
 */
#include "ui/OwnPointer.h"

#include "ui/controls/PointerEvents.h"

#include <QWidget>

OwnPointer *OwnPointer::of(QWidget *container)
{
    // Direct children only, so a nested container's filter is not returned for this one.
    if (auto *existing = container->findChild<OwnPointer *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new OwnPointer(container);
}

OwnPointer::OwnPointer(QWidget *container) : QObject(container), m_container(container)
{
    ctl::PointerEvents *all = ctl::events(container);
    connect(all, &ctl::PointerEvents::MouseDown, this, [this](Qt::MouseButton button, QPointF pos) {
        m_pressedHere = onSurface(pos);
        if (m_pressedHere)
            emit MouseDown(button, pos);
    });
    connect(all, &ctl::PointerEvents::MouseMove, this, [this](Qt::MouseButtons buttons, QPointF pos) {
        // While a button is held the position is ignored, so a drag begun on the surface continues
        // over children.
        const bool own = buttons == Qt::NoButton ? onSurface(pos) : m_pressedHere;
        if (own)
            emit MouseMove(buttons, pos);
    });
    connect(all, &ctl::PointerEvents::MouseUp, this, [this](Qt::MouseButton button, QPointF pos) {
        // The flag stays set after the release because a following double-click still reads it.
        if (m_pressedHere)
            emit MouseUp(button, pos);
    });
    // A double-click follows a press at the same place, which tells where it
    // happened.
    connect(all, &ctl::PointerEvents::DblClick, this, [this] {
        if (m_pressedHere)
            emit DblClick();
    });
}

// childAt skips hidden children, so the place under one counts as surface.
bool OwnPointer::onSurface(QPointF pos) const { return m_container->childAt(pos.toPoint()) == nullptr; }
