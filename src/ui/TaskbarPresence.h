#pragma once
// The main window has no taskbar entry of its own: the proxy window Form2 is
// its entry while it is minimised. The window system is asked to leave the
// main window out of the taskbar each time it is shown, because it forgets
// that state while the window is hidden (as it is while minimised). Each show
// also asks for the keyboard, which such a window is not given by itself.
#include <QObject>

class Form1;

class TaskbarPresence : public QObject
{
    Q_OBJECT
public:
    explicit TaskbarPresence(Form1 &form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Form1 &f;
};
