/*
 * Switches the caret between blinking and steady through the application's cursor flash time,
 * where 0 means steady. A single-shot timer measures the idle time, and its timeout calls rest.
 * Input, focus and activation events seen by the filter call wake, which restores the saved time
 * if needed and restarts the timer.
 */
#include "ui/CaretBlink.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

CaretBlink::CaretBlink(QObject *parent, int blinkForMs)
    : QObject(parent), m_flashTime(QGuiApplication::styleHints()->cursorFlashTime())
{
    // On a desktop without blinking, neither filter nor timer starts, so the flash time is never
    // touched.
    if (m_flashTime <= 0)
        return;
    m_rest.setSingleShot(true);
    m_rest.setInterval(blinkForMs);
    connect(&m_rest, &QTimer::timeout, this, &CaretBlink::rest);
    qApp->installEventFilter(this);
    m_rest.start();
}

CaretBlink::~CaretBlink()
{
    // The next owner of the application finds the desktop's blinking.
    if (m_flashTime > 0)
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
}

bool CaretBlink::blinking() const { return QGuiApplication::styleHints()->cursorFlashTime() > 0; }

bool CaretBlink::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::InputMethod: wake(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void CaretBlink::rest()
{
    // Line edits follow the change at once: the caret is drawn and stays.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void CaretBlink::wake()
{
    if (!blinking())
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
    m_rest.start();
}
