#pragma once
// An interval timer with an Enabled switch. Enabling a timer that already runs
// keeps its schedule; changing the interval of a running timer restarts it.
#include <QObject>
#include <QTimer>

namespace ctl {

class Timer : public QObject
{
    Q_OBJECT
public:
    Timer(QObject *parent, const QString &name, int intervalMs, bool enabled = true,
          Qt::TimerType type = Qt::CoarseTimer);

    bool isEnabled() const { return m_timer.isActive(); }
    void setEnabled(bool on);
    int interval() const { return m_timer.interval(); }
    void setInterval(int ms);
    Qt::TimerType timerType() const { return m_timer.timerType(); }
    // Takes effect at the next start.
    void setTimerType(Qt::TimerType type) { m_timer.setTimerType(type); }
    // Milliseconds until the next Tick; -1 when disabled.
    int remainingTime() const { return m_timer.remainingTime(); }

signals:
    void Tick();

private:
    QTimer m_timer;
};

} // namespace ctl
