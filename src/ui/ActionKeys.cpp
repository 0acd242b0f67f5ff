/*
 * Sees events before their receivers do, and turns keys into clicks or into closing a window. Key
 * presses go to keyPress, which sends actions and list rows a made-up left click through clickAt,
 * or runs the function registered for Escape. Focus events choose the marked widget, and its paint
 * events add the outline. Two flags tie these together: m_navigating is set at the Tab press and
 * read at the focus change that follows, and m_activating keeps a made-up press from being taken
 * for the mouse.
 */
#include "ui/ActionKeys.h"

#include "ui/AccessibleActions.h"
#include "ui/KeyboardAccess.h"
#include "ui/Palette.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {

using AccessibleActions::kKindProperty;

// The widget drawn on for w's focus mark: a list's rows cover the list, an
// editable chooser's text field covers the chooser.
QWidget *markSurface(QWidget *w)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
        return area->viewport();
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
        return combo->lineEdit();
    return w;
}

} // namespace

ActionKeys &ActionKeys::instance()
{
    // Runs once, so the application object must exist by the first call; it owns the filter from
    // then on.
    static ActionKeys *keys = [] {
        auto *k = new ActionKeys(qApp);
        qApp->installEventFilter(k);
        AccessibleActions::installFactory();
        return k;
    }();
    return *keys;
}

void ActionKeys::closeOnEscape(QWidget *window, std::function<void()> close)
{
    m_escapes.insert(window, std::move(close));
    // The keys are bare pointers that keyPress follows, so an entry must go when its window does.
    connect(window, &QObject::destroyed, this, [this, window] { m_escapes.remove(window); });
}

void ActionKeys::forgetEscape(QWidget *window) { m_escapes.remove(window); }

void ActionKeys::setMarked(QWidget *w)
{
    if (m_marked == w)
        return;
    // The old surface is repainted too, or its outline would stay on screen.
    if (m_marked)
        markSurface(m_marked)->update();
    m_marked = w;
    if (m_marked)
        markSurface(m_marked)->update();
}

bool ActionKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: return keyPress(watched, static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn: {
        auto *w = qobject_cast<QWidget *>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (w && w->property(kKindProperty).isValid()) {
            // The focus reason alone is not enough: Qt also gives a Tab reason when it moves the
            // focus off a control being disabled.
            const bool fromKeys = m_navigating
                                  && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                                      || reason == Qt::ShortcutFocusReason);
            setMarked(fromKeys ? w : nullptr);
        }
        break;
    }
    case QEvent::FocusOut:
        if (watched == m_marked)
            setMarked(nullptr);
        break;
    case QEvent::MouseButtonPress:
        // The mouse in use: no mark until the keyboard moves the focus.
        if (!m_activating) {
            m_navigating = false;
            setMarked(nullptr);
        }
        break;
    case QEvent::Paint:
        if (m_marked && watched == markSurface(m_marked)) {
            auto *surface = static_cast<QWidget *>(watched);
            // The control paints itself first; the mark goes on top.
            static_cast<QObject *>(surface)->event(event);
            QPainter p(surface);
            p.setPen(QPen(palette::kBright, 1));
            p.setBrush(Qt::NoBrush);
            // A 1 px outline reaches one pixel past its rectangle: on a surface 100 wide, the
            // width 99 puts the right edge on column 99, the last one.
            p.drawRect(surface->rect().adjusted(0, 0, -1, -1));
            return true;
        }
        break;
    default: break;
    }
    return false;
}

bool ActionKeys::keyPress(QObject *watched, QKeyEvent *e)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return false;
    const int key = e->key();
    m_navigating = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    // Enter on the number pad carries the keypad modifier and still counts as plain; Shift+Enter
    // does not.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // A key press that its widget ignores is offered to the parents in turn, so only the focused
    // widget may act on it.
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        && w == QApplication::focusWidget()) {
        if (KeyboardAccess::isAction(w)) {
            activate(w);
            return true;
        }
        // Enter on a row of a list that opens its rows on a click.
        auto *view = qobject_cast<QAbstractItemView *>(w);
        if (key != Qt::Key_Space && view && view->property(kOpensRowsProperty).toBool()) {
            // Without a current row the rectangle is invalid, and Enter goes on to the list.
            const QRect row = view->visualRect(view->currentIndex());
            if (row.isValid()) {
                clickAt(view->viewport(), row.center());
                return true;
            }
        }
    }
    if (plain && key == Qt::Key_Escape) {
        // The window itself first, else a panel of it that is shown.
        QWidget *window = w->window();
        // A copy, so that a function which calls forgetEscape does not destroy itself while it
        // runs.
        std::function<void()> close = m_escapes.value(window);
        if (!close || !window->isVisible()) {
            close = nullptr;
            for (auto it = m_escapes.cbegin(); it != m_escapes.cend(); ++it)
                if (!it.key()->isWindow() && it.key()->window() == window && it.key()->isVisible())
                    close = it.value();
        }
        if (close) {
            // Looked up now because window may be gone after close(); if it is still showing then,
            // the owner is not activated.
            const QPointer<QWidget> owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
            const QPointer<QWidget> closed(window); // closing may delete it
            close();
            // The keyboard goes back to the window that opened it.
            if (owner && owner != closed && owner->isVisible() && (!closed || !closed->isVisible()))
                owner->activateWindow();
            return true;
        }
    }
    return false;
}

void ActionKeys::clickAt(QWidget *w, QPoint at)
{
    // The press may delete w, and then no release is sent.
    const QPointer<QWidget> alive(w);
    m_activating = true;
    const QPointF local(at);
    const QPointF global = w->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    if (alive) {
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
    m_activating = false;
}

void ActionKeys::activate(QWidget *w)
{
    if (w && w->isEnabled())
        clickAt(w, w->rect().center());
}
