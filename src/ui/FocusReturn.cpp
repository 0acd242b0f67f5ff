#include "ui/FocusReturn.h"

#include "platform/desktop/KeyboardReturn.h"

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
    // The opener may have gone out of sight meanwhile (the other view
    // chosen): then the window takes the keyboard as it had it.
    if (w)
        platform::giveKeyboardBack(w->isVisible() ? w : w->window());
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
