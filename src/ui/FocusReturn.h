#pragma once
// A secondary window that closes gives the keyboard back to the main window,
// on the control that opened it. Left to itself a window manager may focus
// nothing (openbox does, for a borderless main window): Tab then does
// nothing and Alt+Tab does not bring the window back.
#include <QObject>
#include <QPointer>

class QWidget;

class FocusReturn : public QObject
{
public:
    // When window hides after it has been shown, opener's window is made
    // active again with opener focused (or the window's own focus, where the
    // opener is hidden meanwhile). The watch lives as long as window does.
    static void watch(QWidget *window, QWidget *opener);
    // Makes w's window active again with w focused (the window's own focus
    // where w is hidden), if the window is shown.
    static void giveBack(QWidget *w);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusReturn(QWidget *window, QWidget *opener);
    QPointer<QWidget> m_opener;
    bool m_shown = false;
};
