#pragma once
// The system clipboard in plain-text form. Replaceable so that tests never
// touch the real clipboard.
#include <QMetaObject>
#include <QString>
#include <functional>

class QObject;

namespace platform {

class Clipboard
{
public:
    virtual ~Clipboard() = default;
    virtual bool hasText();
    virtual QString text();
    virtual void clear();
    virtual void setText(const QString &text);
    // Calls changed from context's event loop after each change of the
    // clipboard's content that the window system reports (not every one
    // does: some tell only of this program's own changes).
    virtual QMetaObject::Connection notifyChanges(QObject *context, std::function<void()> changed);
};

Clipboard &clipboard();
void setClipboard(Clipboard *c);

} // namespace platform
