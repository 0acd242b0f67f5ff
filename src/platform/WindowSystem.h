#pragma once
// Which window system the program starts on. The main window places itself,
// checks that it is on the screen and is represented by a proxy window while
// minimised; a native Wayland session allows none of that (and reports no
// minimised state), so there the program runs on X11 through XWayland unless
// the user has chosen a platform. Decided before the application object exists.
#include <QByteArray>
#include <QList>

namespace platform {

// What the decision looks at.
struct SessionFacts
{
    bool platformChosen = false; // QT_QPA_PLATFORM set, or a -platform argument
    QByteArray waylandDisplay;   // WAYLAND_DISPLAY
    QByteArray sessionType;      // XDG_SESSION_TYPE
};

// The facts of this process: its environment and its arguments.
SessionFacts sessionFacts(int argc, char **argv);

// The platform plugins to ask for, in order of preference, or empty to leave
// the choice to Qt. On a native Wayland session: X11 first, Wayland when no
// X server can be reached.
QByteArray windowSystemFor(const SessionFacts &facts);

// The arguments to create the application with: the program's own, followed
// by "-platform <choice>" when a choice was made. Must outlive the
// application object, which keeps referring to them.
class ApplicationArguments
{
public:
    ApplicationArguments(int argc, char **argv);
    ApplicationArguments(int argc, char **argv, const QByteArray &platform);
    ApplicationArguments(const ApplicationArguments &) = delete;
    ApplicationArguments &operator=(const ApplicationArguments &) = delete;

    int &argc() { return m_argc; }
    char **argv() { return m_pointers.data(); }

private:
    QList<QByteArray> m_storage;
    QList<char *> m_pointers;
    int m_argc = 0;
};

} // namespace platform
