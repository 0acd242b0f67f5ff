#pragma once
// The window system's taskbar: which top-level windows have an entry there.
// Replaceable so that tests can see what the program asks for.
class QWindow;

namespace platform {

class Taskbar
{
public:
    virtual ~Taskbar() = default;
    // Leaves the window out of the taskbar (the skip-taskbar state) without
    // changing its type or any other behaviour. The window system forgets the
    // state while a window is hidden, so this is asked again at every show;
    // it is best called just before the window is mapped. Does nothing where
    // the window system offers no such state.
    virtual void leaveOut(QWindow *window);
};

Taskbar &taskbar();
void setTaskbar(Taskbar *t);

} // namespace platform
