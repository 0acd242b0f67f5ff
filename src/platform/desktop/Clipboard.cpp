#include "platform/desktop/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

namespace {
Clipboard *&current()
{
    static Clipboard *c = nullptr;
    return c;
}
} // namespace

bool Clipboard::hasText()
{
    const QMimeData *m = QGuiApplication::clipboard()->mimeData();
    return m && m->hasText();
}

QString Clipboard::text() { return QGuiApplication::clipboard()->text(); }

void Clipboard::clear() { QGuiApplication::clipboard()->clear(); }

void Clipboard::setText(const QString &text) { QGuiApplication::clipboard()->setText(text); }

QMetaObject::Connection Clipboard::notifyChanges(QObject *context, std::function<void()> changed)
{
    // Queued: the clipboard is read from the event loop, not from inside
    // the window system's report of the change.
    return QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, context, std::move(changed),
                            Qt::QueuedConnection);
}

Clipboard &clipboard()
{
    static Clipboard real;
    return current() ? *current() : real;
}

void setClipboard(Clipboard *c) { current() = c; }

} // namespace platform
