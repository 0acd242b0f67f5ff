#include "platform/Prompt.h"

#include "platform/KeyboardReturn.h"

#include <QMessageBox>
#include <QPointer>

namespace platform {

namespace {
// A closed box leaves the keyboard with its owner's window: some window
// managers focus nothing once a box over a borderless window goes.
void giveBack(QWidget *owner)
{
    if (owner)
        giveKeyboardBack(owner->window());
}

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
    const bool yes = box.exec() == QMessageBox::Yes;
    giveBack(owner);
    return yes;
}

void Prompt::tell(QWidget *owner, const QString &title, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    QObject::connect(box, &QMessageBox::finished, box, [owner = QPointer<QWidget>(owner)] { giveBack(owner); });
    box->show();
}

void Prompt::tellAndWait(QWidget *owner, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
    box.exec();
    giveBack(owner);
}

Prompt &prompt()
{
    static Prompt real;
    return current() ? *current() : real;
}

void setPrompt(Prompt *p) { current() = p; }

} // namespace platform
