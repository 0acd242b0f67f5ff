#pragma once
// Yes/No questions put to the user (the queue's questions) and warnings the
// user only has to read (a file that could not be written). Replaceable so
// that tests answer and read them instead of a person.
#include <QString>

class QWidget;

namespace platform {

class Prompt
{
public:
    virtual ~Prompt() = default;
    // Asks text with the warning icon and the buttons Yes and No, owned by
    // owner; true when the answer is Yes. Closing the box counts as No.
    virtual bool askYesNo(QWidget *owner, const QString &title, const QString &text);
    // Shows text with the warning icon and an OK button, owned by owner, and
    // returns at once: a timer that finds a failure goes on ticking while
    // the user reads.
    virtual void tell(QWidget *owner, const QString &title, const QString &text);
    // The same warning, returning only once the user has closed it: the last
    // word before the program ends, which would take a box that returned at
    // once with it.
    virtual void tellAndWait(QWidget *owner, const QString &title, const QString &text);
};

Prompt &prompt();
// Tests install an answering Prompt; nullptr restores the real one.
void setPrompt(Prompt *p);

} // namespace platform
