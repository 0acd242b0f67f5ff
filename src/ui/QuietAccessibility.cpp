#include "ui/QuietAccessibility.h"

#include <QAccessible>
#include <QObject>

namespace {

struct Held
{
    QList<QPointer<QObject>> objects; // one entry per hold of an object
    QAccessible::UpdateHandler previous = nullptr;
    bool installed = false;
};

Held &held()
{
    static Held h;
    return h;
}

void filter(QAccessibleEvent *event);

// Hands the event on to whoever had it before: another handler, or Qt's own
// bridge to the platform, which is reached by taking this filter out for the
// one call.
void pass(QAccessibleEvent *event)
{
    Held &h = held();
    if (h.previous) {
        h.previous(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(filter);
}

void filter(QAccessibleEvent *event)
{
    QObject *object = event->object();
    if (!object) {
        if (QAccessibleInterface *iface = event->accessibleInterface())
            object = iface->object();
    }
    if (QuietAccessibility::isHeld(object))
        return;
    pass(event);
}

} // namespace

QuietAccessibility::QuietAccessibility(const QList<QObject *> &objects)
{
    Held &h = held();
    for (QObject *o : objects)
        if (o) {
            m_objects << o;
            h.objects << o;
        }
    if (!h.installed && !h.objects.isEmpty()) {
        h.previous = QAccessible::installUpdateHandler(filter);
        h.installed = true;
    }
}

QuietAccessibility::~QuietAccessibility()
{
    Held &h = held();
    for (const QPointer<QObject> &o : m_objects)
        h.objects.removeOne(o);
    h.objects.removeAll(QPointer<QObject>());
    if (h.installed && h.objects.isEmpty()) {
        QAccessible::installUpdateHandler(h.previous);
        h.previous = nullptr;
        h.installed = false;
    }
}

bool QuietAccessibility::isHeld(const QObject *object)
{
    const Held &h = held();
    if (h.objects.isEmpty())
        return false;
    for (const QObject *o = object; o; o = o->parent())
        for (const QPointer<QObject> &held : h.objects)
            if (held == o)
                return true;
    return false;
}
