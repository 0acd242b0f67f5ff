/*
 * Decides from the environment and the arguments whether to ask Qt for X11 first, and builds the
 * argument list that carries the choice. The facts are gathered separately from the decision, so
 * windowSystemFor depends on nothing but its input.
 */
#include "platform/WindowSystem.h"

namespace platform {

SessionFacts sessionFacts(int argc, char **argv)
{
    SessionFacts facts;
    facts.platformChosen = !qgetenv("QT_QPA_PLATFORM").isEmpty();
    for (int i = 1; i < argc && argv[i]; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-platform" || arg == "--platform")
            facts.platformChosen = true;
    }
    facts.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    facts.sessionType = qgetenv("XDG_SESSION_TYPE");
    return facts;
}

QByteArray windowSystemFor(const SessionFacts &facts)
{
    if (facts.platformChosen || facts.waylandDisplay.isEmpty() || facts.sessionType.toLower() != "wayland")
        return QByteArray();
    return QByteArrayLiteral("xcb;wayland");
}

ApplicationArguments::ApplicationArguments(int argc, char **argv)
    : ApplicationArguments(argc, argv, windowSystemFor(sessionFacts(argc, argv)))
{
}

ApplicationArguments::ApplicationArguments(int argc, char **argv, const QByteArray &platform)
{
    for (int i = 0; i < argc && argv[i]; ++i)
        m_storage << QByteArray(argv[i]);
    if (!platform.isEmpty())
        m_storage << QByteArrayLiteral("-platform") << platform;
    // Pointers are taken only once the storage is complete. data() gives each entry its own
    // writable buffer, which lives as long as this object. One program argument plus a choice
    // makes argc 3 and four pointers.
    for (QByteArray &arg : m_storage)
        m_pointers << arg.data();
    m_argc = static_cast<int>(m_storage.size());
    m_pointers << nullptr; // argv[argc] is a null pointer, as the system gives it
}

} // namespace platform
