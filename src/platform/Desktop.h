#pragma once
// Hands files and web addresses to the desktop's default programs, never
// through a shell. Replaceable so that tests record the hand-offs instead.
#include <QString>

namespace platform {

class Desktop
{
public:
    virtual ~Desktop() = default;
    virtual bool openFile(const QString &path);
    virtual bool openAddress(const QString &address);
};

Desktop &desktop();
// Tests install a recording Desktop; nullptr restores the real one.
void setDesktop(Desktop *d);

} // namespace platform
