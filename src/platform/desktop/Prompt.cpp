#include "platform/desktop/Prompt.h"

#include "platform/desktop/KeyboardReturn.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>

namespace platform {

namespace {
// A closed box leaves the keyboard with its owner's window: some window
// managers focus nothing once a box over a borderless window goes.
void giveBack(QWidget *owner)
{
    if (owner)
        giveKeyboardBack(owner->window());
}

// Window managers draw the title in bold beside the box's icon and three
// buttons, where Qt leaves room only for the plain text and 50 pixels: a long
// title over a short text was cut short. A spacer keeps the box wide enough.
constexpr int kTitleFurniture = 110;

QMessageBox &fitTitle(QMessageBox &box)
{
    QFont bold = box.font();
    bold.setBold(true);
    const int wanted = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleFurniture;
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return box;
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
    fitTitle(box);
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
    fitTitle(*box);
    QObject::connect(box, &QMessageBox::finished, box, [owner = QPointer<QWidget>(owner)] { giveBack(owner); });
    box->show();
}

void Prompt::tellAndWait(QWidget *owner, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
    fitTitle(box);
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
