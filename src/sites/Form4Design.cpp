// The compatible sites window's design: its controls at their places, with
// their colours, fonts and captions.
#include "sites/Form4.h"

#include "ui/DesignModel.h"

#include <QFont>

namespace {
// Load() colours the list again from a constant of the same value in Form4.cpp, so a change here
// alone would not last.
const QColor kList(2, 47, 50);
}

// Must run before the constructor connects anything, since the connections need these controls to
// exist.
void Form4::buildDesign()
{
    using namespace design;
    setObjectName(QStringLiteral("Form4"));
    QFont font(kArial);
    font.setPointSizeF(8.25);
    setFont(font);
    resize(863, 333);
    // paintEvent() fills the whole window itself.
    setAutoFillBackground(false);

    Picture1 = picture(this, QStringLiteral("Picture1"), {0, 0, 863, 25}, kPanel);
    // A child of the title bar, so its place counts from the bar's corner and it stays above the
    // content with it.
    Label1 = label(Picture1, QStringLiteral("Label1"), {816, 5, 25, 17}, QStringLiteral("X"),
                   {.fore = kBright,
                    .centred = true,
                    .family = QStringLiteral("MS Sans Serif"),
                    .points = 8.25,
                    .bold = true});
    Label3 = button(this, QStringLiteral("Label3"), {8, 40, 129, 19}, tr("Search"), kGrey, kBright);
    Label3->setFontSpec(kArial, 8.25);

    Text1 = new ctl::TextBox(this, QStringLiteral("Text1"));
    ctl::setColors(Text1, kGrey, kText);
    Text1->setFont(font);
    place(Text1, {144, 40, 705, 19});

    List1 = new sites::SitesList(this, QStringLiteral("List1"));
    ctl::setColors(List1, kList, kText);
    List1->setFont(font);
    // The right edges line up at 849: 8 + 841 here, 144 + 705 for the search box and 664 + 185 for
    // the counter.
    place(List1, {8, 64, 841, 240});

    // The zeros stand only until ReadURLsListDAT() sets the real count.
    Label2 = label(this, QStringLiteral("Label2"), {8, 310, 177, 17},
                   tr("Compatible Sites: %1").arg(QStringLiteral("000")), {.family = kArial, .points = 8.25});
    Label4 = label(this, QStringLiteral("Label4"), {664, 310, 185, 25},
                   tr("Searching: %1 of %2").arg(QStringLiteral("000"), QStringLiteral("000")),
                   {.family = kArial, .points = 8.25});
    Label4->setAlignment(Qt::AlignRight | Qt::AlignTop);

    // Stacking: the title bar over everything else.
    Picture1->raise();
}
