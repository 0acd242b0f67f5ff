#pragma once
// Tests that need a real window manager run again in a child on a private X
// display with openbox. openbox takes a moment to start; a window mapped in
// that moment may never be managed, so the child waits for it before it maps
// anything or starts a program.
#include "support/Await.h"

#include <QGuiApplication>
#include <QStringList>

#if __has_include(<xcb/xcb.h>)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace windowManager {

// Whether an EWMH window manager runs and has finished starting: the root
// names its check window, that window, still alive, names itself, and the
// root carries the list of managed windows (openbox writes it once it has
// taken on the windows it found; it names its check window well before, and
// a window mapped in between can be left unmanaged).
inline bool running()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t *c = x11->connection();
    auto atom = [c](const char *name) {
        auto *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    auto checkWindowOf = [c, check](xcb_window_t w) {
        auto *reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t named = XCB_WINDOW_NONE;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
            named = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
        std::free(reply);
        return named;
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t wm = checkWindowOf(root);
    if (wm == XCB_WINDOW_NONE || checkWindowOf(wm) != wm)
        return false;
    auto *list = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 0), nullptr);
    const bool listed = list && list->type == XCB_ATOM_WINDOW;
    std::free(list);
    return listed;
}

// Waits until the window manager runs; false if it never did.
[[nodiscard]] inline bool await(int timeoutMs)
{
    return await::until([] { return running(); }, timeoutMs);
}

} // namespace windowManager
#endif

namespace windowManager {

// xvfb-run's arguments that run `command` (a program and its arguments) on a
// private display beside openbox, which ends with it; the command's exit
// code is xvfb-run's.
inline QStringList xvfbWithOpenbox(const QString &openbox, const QStringList &command)
{
    return QStringList{QStringLiteral("-a"),
                       QStringLiteral("-s"),
                       QStringLiteral("-screen 0 1280x800x24"),
                       QStringLiteral("sh"),
                       QStringLiteral("-c"),
                       QStringLiteral("\"$0\" --sm-disable & wm=$!; \"$@\"; rc=$?; kill $wm; wait $wm; exit $rc"),
                       openbox}
           + command;
}

} // namespace windowManager
