#pragma once
// Pointer notifications of a control: move, press, release (with the button),
// click and double-click. Attached on demand to any widget through events().
#include <QObject>
#include <QPointF>

class QWidget;

namespace ctl {

class PointerEvents : public QObject
{
    Q_OBJECT
public:
    explicit PointerEvents(QWidget *target);
    QWidget *target() const { return m_target; }

signals:
    void MouseMove(Qt::MouseButtons buttons, QPointF pos);
    void MouseDown(Qt::MouseButton button, QPointF pos);
    void MouseUp(Qt::MouseButton button, QPointF pos);
    void Click();
    void DblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_target;
    bool m_pressedInside = false;
};

// The notifier of w, created the first time it is asked for.
PointerEvents *events(QWidget *w);

} // namespace ctl
