#pragma once
// Hands files and web addresses to the desktop's default programs through
// xdg-open, never through a shell. Replaceable so that tests record the
// hand-offs instead.
//
// A hand-off that fails is told to the user, with what could not be opened
// and why: xdg-open missing (the xdg-utils package), or xdg-open finding no
// program for it or failing. xdg-open runs in the background; its answer is
// awaited without holding up the window.
#include <QString>

namespace platform {

class Desktop
{
public:
    virtual ~Desktop() = default;
    // False when the hand-off could not even start (the user has been told);
    // a later failure of xdg-open is told when it ends.
    virtual bool openFile(const QString &path);
    virtual bool openAddress(const QString &address);

    // The title of the message that tells of a failed hand-off.
    static constexpr const char *kFailedTitle = QT_TRANSLATE_NOOP("Desktop", "Cannot Open");
    // "\"<what>\" could not be opened: <why>."
    static QString failedText(const QString &what, const QString &why);
    // The hand-offs whose xdg-open has not ended yet.
    static int running();
};

Desktop &desktop();
// Tests install a recording Desktop; nullptr restores the real one.
void setDesktop(Desktop *d);

} // namespace platform
