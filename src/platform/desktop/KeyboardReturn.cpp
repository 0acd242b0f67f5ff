#include "platform/desktop/KeyboardReturn.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

namespace platform {

namespace {
// How often, and for how long after a window or box closed, the window asks
// for the keyboard again when the window system gave it to no window.
constexpr int kRetryMs = 50;
constexpr int kTicks = 40;

bool usable(const QWidget *window) { return window && window->isVisible() && !window->isMinimized(); }

void settle(const QPointer<QWidget> &focus)
{
    if (focus && focus != focus->window() && focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
}
} // namespace

void giveKeyboardBack(QWidget *focus)
{
    if (!focus || !usable(focus->window()))
        return;
    QPointer<QWidget> target(focus);
    focus->window()->activateWindow();
    settle(target);
    // The window manager may take the keys away once more when it sees the
    // other window go (after Qt has already made this one active again):
    // watch for a moment, and ask again whenever no window has them.
    auto *watch = new QTimer(focus->window());
    watch->setInterval(kRetryMs);
    auto ticks = std::make_shared<int>(0);
    auto asked = std::make_shared<bool>(false);
    QObject::connect(watch, &QTimer::timeout, watch, [watch, target, ticks, asked] {
        QWidget *window = target ? target->window() : nullptr;
        if (!usable(window) || ++*ticks > kTicks) {
            watch->deleteLater();
            return;
        }
        const QWindow *now = QGuiApplication::focusWindow();
        if (!now) {
            window->activateWindow();
            *asked = true;
        } else if (now != window->windowHandle()) {
            watch->deleteLater(); // another window of the program has the keys
        } else if (*asked) {
            *asked = false;
            settle(target);
        }
    });
    watch->start();
}

} // namespace platform
