#pragma once
// The keys every window's actions answer to, through one application-wide
// event filter: Enter and Space do what a click does (Enter also opens the
// current row of a list whose rows open on a click), a focus mark outlines
// an action or named control while the keyboard has put the focus there, and
// Escape closes the windows (and shown panels) registered for it. Used by
// KeyboardAccess, which makes the actions and moves the main window's focus.
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

class ActionKeys : public QObject
{
public:
    // The filter, installed on first use.
    static ActionKeys &instance();

    // A list property: Enter opens its current row as a click would.
    static constexpr const char *kOpensRowsProperty = "zokOpensRows";

    // A left click on w at the point, as the mouse gives it; the focus mark
    // stays as it is meanwhile.
    void clickAt(QWidget *w, QPoint at);
    // A click at w's middle, if w is enabled.
    void activate(QWidget *w);

    // Escape in window (or on any of its controls) runs close, until the
    // window goes or forgetEscape.
    void closeOnEscape(QWidget *window, std::function<void()> close);
    void forgetEscape(QWidget *window);

    // The control whose focus mark is shown, if any.
    QWidget *marked() const { return m_marked; }
    // Whether the focus moves because of a navigation key (Tab, F6,
    // Ctrl+Tab), not because the window moved it on (a control that had it
    // was disabled); KeyboardAccess sets it when it moves the focus itself.
    bool navigating() const { return m_navigating; }
    void setNavigating(bool on) { m_navigating = on; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    bool keyPress(QObject *watched, QKeyEvent *e);
    void setMarked(QWidget *w);

    QPointer<QWidget> m_marked;
    bool m_activating = false;
    bool m_navigating = false;
    QHash<QWidget *, std::function<void()>> m_escapes;
};
