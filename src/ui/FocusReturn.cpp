#include "ui/FocusReturn.h"

#include <QEvent>
#include <QWidget>

FocusReturn::FocusReturn(QWidget *window, QWidget *opener) : QObject(window), m_opener(opener) {}

void FocusReturn::watch(QWidget *window, QWidget *opener)
{
    if (!window || !opener)
        return;
    window->installEventFilter(new FocusReturn(window, opener));
}

void FocusReturn::giveBack(QWidget *w)
{
    if (!w)
        return;
    QWidget *window = w->window();
    if (!window->isVisible() || window->isMinimized())
        return;
    window->activateWindow();
    if (w != window && w->isVisible() && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

bool FocusReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Show) {
            m_shown = true;
        } else if (event->type() == QEvent::Hide && m_shown) {
            m_shown = false;
            giveBack(m_opener);
        }
    }
    return QObject::eventFilter(watched, event);
}
