/*
 * Keeps a window out of the taskbar by giving it the skip-taskbar state on X11; on other
 * platforms, or when built without xcb, leaveOut() changes nothing. The route depends on whether
 * the window is visible: a hidden one gets the state written into its own property, a visible one
 * has the change requested by an event to the root window. Both need the two atoms first and end
 * by flushing the connection.
 */
#include "platform/desktop/Taskbar.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef ZOK_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#endif

namespace platform {

namespace {

Taskbar *&current()
{
    static Taskbar *t = nullptr;
    return t;
}

#ifdef ZOK_HAVE_XCB
// The 0 for only-if-exists makes the server create a name it does not know yet, so XCB_ATOM_NONE
// comes back only when the request itself fails.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t a = XCB_ATOM_NONE;
    if (reply)
        a = reply->atom;
    std::free(reply);
    return a;
}

// EWMH: a window that is not mapped carries its wanted states in its own
// _NET_WM_STATE property (Qt adds its own states to what it finds there when
// it maps the window); a mapped one asks the window manager through the root.
void skipTaskbarOnX11(QWindow *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *c = x11->connection();
    // winId() creates the native window if there is none yet, so a window that was never shown can
    // already carry the property.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;

    if (!window->isVisible()) {
        std::vector<xcb_atom_t> atoms;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
        // A window without the property yields another type and format; the list then stays empty
        // and the new state becomes its only entry.
        if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            // The length is in bytes and an atom takes four: 12 bytes are 3 atoms.
            atoms.assign(values, values + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
        }
        std::free(reply);
        for (xcb_atom_t a : atoms)
            if (a == skip) {
                xcb_flush(c);
                return;
            }
        // The property is replaced as a whole, so the states read above are written back together
        // with the new one.
        atoms.push_back(skip);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
    } else {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
        if (!tree)
            return;
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = state;
        event.data.data32[0] = 1; // add
        event.data.data32[1] = skip;
        event.data.data32[3] = 1; // asked by a normal application
        xcb_send_event(c, 0, tree->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        std::free(tree);
    }
    // xcb buffers requests; without the flush the change could wait until something else is sent.
    xcb_flush(c);
}
#endif

} // namespace

void Taskbar::leaveOut(QWindow *window)
{
    if (!window)
        return;
#ifdef ZOK_HAVE_XCB
    // A build with xcb can still run on another platform plugin, where the window id is no X11
    // window.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        skipTaskbarOnX11(window);
#endif
}

Taskbar &taskbar()
{
    static Taskbar real;
    return current() ? *current() : real;
}

void setTaskbar(Taskbar *t) { current() = t; }

} // namespace platform
