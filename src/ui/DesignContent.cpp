// The content area: the downloads list with the download-panel template, the
// donation label, the hover frame, the blank cover, the scroll thumb, and the
// (empty) settings page that DesignSettingsPage.cpp fills.
#include "ui/DesignModel.h"
#include "ui/Form1.h"
#include <QCoreApplication>

namespace design {

namespace {

// The template every download panel is copied from.
void buildPanelTemplate(Form1 &f)
{
    ctl::Picture *p = picture(f.Picture1[3], member("Picture2", 0), {24, 16, 777, 169}, kPanel);
    f.Picture2.set(0, p);

    auto *bar = new ctl::ProgressBar(p, member("PBar", 0));
    place(bar, {128, 88, 449, 17});
    f.PBar.set(0, bar);

    f.Label4.set(0, label(p, member("Label4", 0), {16, 112, 577, 17}, QStringLiteral("<%ETA%>")));
    f.Label15.set(0, label(p, member("Label15", 0), {712, 120, 57, 17}, QStringLiteral("<%Index%>"),
                           {.fore = kBright, .centred = true}));
    f.Label6.set(0, label(p, member("Label6", 0), {600, 24, 97, 17}, QStringLiteral("<%CancelButton%>"),
                          {.opaque = true, .back = kPanel}));
    f.Label5.set(0, label(p, member("Label5", 0), {16, 136, 98, 11}, QStringLiteral("<%SaveLocation%>"),
                          {.autoSize = true}));
    f.Label3.set(0, label(p, member("Label3", 0), {16, 88, 89, 17}, QStringLiteral("<%Percentage%>")));
    f.Label1.set(0, label(p, member("Label1", 0), {16, 16, 449, 25}, QStringLiteral("<%DefaultVideoTitle%>")));
    f.Label2.set(0, label(p, member("Label2", 0), {16, 56, 129, 17}, QStringLiteral("<%Download%>")));
}

} // namespace

void buildContent(Form1 &f)
{
    ctl::Picture *c = f.Picture1[1];

    // Front to back: settings page, downloads list, scroll thumb.
    f.Picture5 = picture(c, QStringLiteral("Picture5"), {32, -40, 865, 649}, kArea);
    f.Picture5->hide();
    ctl::Picture *list = picture(c, member("Picture1", 3), {0, 0, 873, 385}, kArea);
    f.Picture1.set(3, list);
    f.Label7 = label(c, QStringLiteral("Label7"), {876, 0, 9, 17}, QString(),
                     {.opaque = true, .back = kPanel, .border = true});

    f.Picture14 = picture(list, QStringLiteral("Picture14"), {24, 200, 25, 105}, kArea);
    f.Picture14->hide();
    buildPanelTemplate(f);
    f.Label27 = label(list, QStringLiteral("Label27"), {-4, 216, 273, 40},
                      QCoreApplication::translate("Form1", "PayPalMe Donate"),
                      {.fore = kBright,
                       .opaque = true,
                       .back = kArea,
                       .centred = true,
                       .autoSize = true,
                       .family = kArial,
                       .points = 26.25});
    f.Shape1 = list->addRectangle(QStringLiteral("Shape1"), 840, 8, 25, 17, kGrey);
}

} // namespace design
