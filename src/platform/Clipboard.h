#pragma once
// The system clipboard in plain-text form. Replaceable so that tests never
// touch the real clipboard.
#include <QString>

namespace platform {

class Clipboard
{
public:
    virtual ~Clipboard() = default;
    virtual bool hasText();
    virtual QString text();
    virtual void clear();
};

Clipboard &clipboard();
void setClipboard(Clipboard *c);

} // namespace platform
