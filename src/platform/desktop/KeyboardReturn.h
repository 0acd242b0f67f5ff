#pragma once
// Gives the keyboard back to a window once a window or box over it has
// closed. The request can reach the window manager before it has seen the
// other window go, and a window manager that then falls back to no window
// (openbox does, for a borderless main window) undoes it: the request is
// made again until the window is active, for a short while.
class QWidget;

namespace platform {

// Makes focus's window active, with focus focused once it is (focus may be
// the window itself). Nothing happens to a window that is hidden or
// minimised.
void giveKeyboardBack(QWidget *focus);

} // namespace platform
