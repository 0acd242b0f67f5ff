/*
 * Wraps a QTimer, passing its timeouts on as Tick and adding an on/off switch.
 */
#include "ui/controls/Timer.h"

namespace ctl {

Timer::Timer(QObject *parent, const QString &name, int intervalMs, bool enabled, Qt::TimerType type)
    : QObject(parent)
{
    setObjectName(name);
    m_timer.setInterval(intervalMs);
    m_timer.setTimerType(type);
    connect(&m_timer, &QTimer::timeout, this, &Timer::Tick);
    if (enabled)
        m_timer.start();
}

void Timer::setEnabled(bool on)
{
    // Calling start() on a running QTimer begins its interval anew, so enabling it again must not
    // disturb the current wait.
    if (on == m_timer.isActive())
        return;
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

void Timer::setInterval(int ms) { m_timer.setInterval(ms); }

} // namespace ctl
