/*
 * Puts questions and warnings on screen as message boxes, and keeps the one pointer that decides
 * which object does so. prompt() looks at that pointer on each call, so setPrompt() takes effect
 * from the next call on.
 */
#include "platform/Prompt.h"

#include <QMessageBox>

namespace platform {

namespace {
Prompt *&current()
{
    static Prompt *p = nullptr;
    return p;
}
} // namespace

bool Prompt::askYesNo(QWidget *owner, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, owner);
    // Texts carry addresses, paths and titles: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void Prompt::tell(QWidget *owner, const QString &title, const QString &text)
{
    // On the heap because show() returns at once, which would end a local box immediately;
    // WA_DeleteOnClose frees it when the user closes it.
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void Prompt::tellAndWait(QWidget *owner, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
    box.exec();
}

Prompt &prompt()
{
    static Prompt real;
    return current() ? *current() : real;
}

void setPrompt(Prompt *p) { current() = p; }

} // namespace platform
