#include "sites/CountryChooser.h"

#include "sites/CountryList.h"
#include "ui/Form1.h"
#include "ui/Palette.h"
#include "ui/controls/Geometry.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QSignalBlocker>

CountryChooser::CountryChooser(Form1 &form) : QObject(&form), f(form)
{
    connect(f.Combo1, &ctl::ComboBox::Change, this, &CountryChooser::onChange);
    connect(f.Combo1, &ctl::ComboBox::Click, this, &CountryChooser::onClick);
    connect(f.Combo1, &ctl::ComboBox::DblClick, this, &CountryChooser::onDblClick);
    connect(f.Combo1, &ctl::ComboBox::GotFocus, this, &CountryChooser::onGotFocus);
    // The code is the last two characters of what the user typed: inline
    // completion would turn "CH" into "CHad TD" and send Chad's code.
    f.Combo1->setCompleter(nullptr);
    // A wheel turn over the closed chooser would step through the countries
    // while the user scrolls the page past it.
    f.Combo1->installEventFilter(this);
}

bool CountryChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == f.Combo1 && event->type() == QEvent::Wheel && !f.Combo1->view()->isVisible()) {
        // Not accepted, so the surface under the chooser still gets the turn.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QString CountryChooser::codeOf(const QString &text) { return text.right(2); }

void CountryChooser::FillCountryList()
{
    // Adding the first items would select one and replace the text.
    const QString text = f.Combo1->text();
    const QSignalBlocker block(f.Combo1);
    f.Combo1->addItems(sites::countryEntries());
    f.Combo1->setCurrentIndex(-1);
    f.Combo1->setText(text);
}

void CountryChooser::onChange()
{
    f.Label23->setCaption(codeOf(f.Combo1->text()));
    ctl::setLeft(f.Picture11, ctl::left(f.Combo1) + ctl::width(f.Combo1) + 10);
}

void CountryChooser::onClick()
{
    f.Label23->setCaption(codeOf(f.Combo1->text()));
    ctl::setLeft(f.Picture11, ctl::left(f.Combo1) + ctl::width(f.Combo1) + 10);
    setInUseLook();
}

void CountryChooser::onDblClick()
{
    f.Label23->setCaption(codeOf(f.Combo1->text()));
    setInUseLook();
}

void CountryChooser::onGotFocus()
{
    ctl::setLeft(f.Picture11, ctl::left(f.Combo1) + ctl::width(f.Combo1));
    setInUseLook();
}

void CountryChooser::setInUseLook() { ctl::setColors(f.Combo1, palette::kInUse, palette::kBright); }
