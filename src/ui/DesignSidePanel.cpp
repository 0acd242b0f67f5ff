// The side panel: the two video-source lists (each a list view that copies
// the size of a hidden list box), their headings, and the support panel.
#include "ui/DesignModel.h"
#include "ui/Form1.h"
#include <QCoreApplication>

namespace design {

namespace {

ctl::ListView *listView(QWidget *parent, int index, const QRectF &r)
{
    auto *v = new ctl::ListView(parent, member("ListView1", index));
    v->setColumnCount(2);
    // Every row is one line of the list's font: the view measures one row
    // for all instead of each row as it is laid out.
    v->setUniformRowHeights(true);
    v->setHeaderLabels({QStringLiteral("FriendlyName"), QStringLiteral("websiteURL")});
    ctl::setColors(v, kPanel, kText);
    place(v, r);
    return v;
}

ctl::ListBox *hiddenList(QWidget *parent, const QString &name, const QRectF &r)
{
    auto *l = new ctl::ListBox(parent, name);
    ctl::setColors(l, kArea, kText);
    // Placed although it is about to be hidden, because its rectangle is still read: List1 holds
    // 177 by 86, while the view at the same corner starts at 137 by 65.
    place(l, r);
    l->hide();
    return l;
}

void buildSupportPanel(Form1 &f)
{
    ctl::Picture *s = f.Picture1[4];
    f.Label11.set(4, label(s, member("Label11", 4), {8, 72, 169, 17},
                           QCoreApplication::translate("Form1", "email software development")));
    f.Label10.set(1, label(s, member("Label10", 1), {8, 32, 65, 17}, QStringLiteral("PayPalMe"),
                           {.fore = kLink, .family = kArial, .points = 9.75}));
    f.Label11.set(3, label(s, member("Label11", 3), {8, 8, 169, 17},
                           QCoreApplication::translate("Form1", "Donations && Support"),
                           {.family = kArial, .points = 12}));
    f.Label11.set(1, label(s, member("Label11", 1), {8, 56, 169, 17},
                           QCoreApplication::translate("Form1", "Contact && Support")));
}

} // namespace

void buildSidePanel(Form1 &f)
{
    ctl::Picture *side = f.Picture1[2];
    f.ListView1.set(1, listView(side, 1, {8, 144, 137, 89}));
    f.ListView1.set(0, listView(side, 0, {8, 32, 137, 65}));
    f.List2 = hiddenList(side, QStringLiteral("List2"), {8, 144, 177, 86});
    f.List1 = hiddenList(side, QStringLiteral("List1"), {8, 32, 177, 86});
    f.Picture1.set(4, picture(side, member("Picture1", 4), {0, 336, 209, 105}, kArea, true));
    buildSupportPanel(f);

    const LabelStyle heading{.autoSize = true, .family = kArial, .points = 12};
    f.Label11.set(2, label(side, member("Label11", 2), {8, 120, 93, 18},
                           QCoreApplication::translate("Form1", "Adult Content"), heading));
    f.Label11.set(0, label(side, member("Label11", 0), {8, 8, 104, 18},
                           QCoreApplication::translate("Form1", "Video Sources"), heading));
}

} // namespace design
