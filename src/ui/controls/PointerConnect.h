#pragma once
// Connects a handler to a control's pointer notifications; a missing control
// (nullptr) is skipped, so behaviours can wire optional controls in one line.
#include "ui/controls/PointerEvents.h"

#include <QWidget>

namespace ctl {

template <typename Handler>
void onMouseMove(QWidget *w, QObject *context, Handler h)
{
    if (w)
        QObject::connect(events(w), &PointerEvents::MouseMove, context, h);
}

template <typename Handler>
void onMouseUp(QWidget *w, QObject *context, Handler h)
{
    if (w)
        QObject::connect(events(w), &PointerEvents::MouseUp, context, h);
}

} // namespace ctl
