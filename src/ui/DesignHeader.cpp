// The header: title bar with the window buttons, logo, view tabs, address
// bar, target-site line, queue counter and clock.
#include "common/SampleAddress.h"
#include "ui/DesignModel.h"
#include "ui/Form1.h"
#include "ui/controls/Geometry.h"
#include <QCoreApplication>

namespace design {

namespace {

// Fills Picture4, which the caller must have made. Rows run left to right while the index picks
// the slot in Label12, so the first row lands in Label12(3). Neighbours may share a unit: "Normal"
// ends at 920 + 49 = 969 and "Maximize" starts at 968, so the one made first covers the seam.
void buildTitleBar(Form1 &f)
{
    ctl::Picture *bar = f.Picture4;
    struct WindowButton
    {
        int index;
        const char *caption;
        double left, width;
    };
    // The macro only marks the captions for the translation tools. The lookup happens in the loop,
    // and its context must stay "Form1" in both places or the translation is not found.
    const WindowButton buttons[] = {
        {3, QT_TRANSLATE_NOOP("Form1", "Minimize"), 856, 57},
        {2, QT_TRANSLATE_NOOP("Form1", "Normal"), 920, 49},
        {1, QT_TRANSLATE_NOOP("Form1", "Maximize"), 968, 65},
        {0, QT_TRANSLATE_NOOP("Form1", "Close"), 1032, 41},
    };
    for (const WindowButton &b : buttons)
        f.Label12.set(b.index, button(bar, member("Label12", b.index), {b.left, 8, b.width, 17},
                                      QCoreApplication::translate("Form1", b.caption), kGrey));
}

} // namespace

// Expects Picture1(0) to exist already. Where rectangles overlap, the order of the calls decides
// what is seen, so moving a line can hide a control.
void buildHeader(Form1 &f)
{
    ctl::Picture *h = f.Picture1[0];

    f.Picture4 = picture(h, QStringLiteral("Picture4"), {0, 0, 1081, 33}, kPanel);
    buildTitleBar(f);

    // This face is also listed in kFacesBeforeShow; if its size changes here, change it there too,
    // or the box is slower to make at start-up.
    QFont big(kArial);
    big.setPointSizeF(12);
    f.Text1 = new ctl::TextBox(h, QStringLiteral("Text1"), sample::kSampleAddress, big);
    ctl::setColors(f.Text1, kArea, kBright);
    place(f.Text1, {408, 184, 665, 18});

    // Made before Label8(0), whose design rectangle reaches x = 224 + 603 = 827 and so runs under
    // this label's left edge at 812.
    f.Label8.set(7, label(h, member("Label8", 7), {812, 163, 39, 16}, QStringLiteral("v 1.1.6"),
                          {.autoSize = true, .family = kArial, .points = 9.75, .italic = true}));
    f.Label25 = label(h, QStringLiteral("Label25"), {491, 40, 219, 14},
                      QCoreApplication::translate("Form1", "  Videos in download Queue 00  "),
                      {.fore = kDim, .centred = true, .autoSize = true, .family = kCourier, .points = 8.25});
    f.Label24 = label(h, QStringLiteral("Label24"), {412, 166, 345, 17}, QStringLiteral("127.0.0.1  localhost"),
                      {.family = kArial, .points = 8.25, .bold = true});
    f.Label9.set(2, label(h, member("Label9", 2), {272, 186, 129, 17},
                          QCoreApplication::translate("Form1", "Close All Downloads"),
                          {.centred = true, .family = kArial, .points = 8.25, .italic = true}));
    f.Label14 = label(h, QStringLiteral("Label14"), {776, 40, 225, 17}, QStringLiteral("<%TimeDate%>"),
                      {.fore = kDim, .family = kCourier, .points = 8.25});

    // The product prefix, one large letter per label.
    const LabelStyle letter{.autoSize = true, .family = kArial, .points = 48};
    f.Label8.set(6, label(h, member("Label8", 6), {125, 104, 43, 72}, QStringLiteral("K"), letter));
    f.Label8.set(5, label(h, member("Label8", 5), {80, 104, 43, 72}, QStringLiteral("O"), letter));
    f.Label8.set(4, label(h, member("Label8", 4), {32, 104, 46, 72}, QStringLiteral("Z"), letter));

    // Serves as the address box's underline: the box ends at 184 + 18 = 202, and the line lies
    // just below at 203.
    f.Line4 = h->addLine(QStringLiteral("Line4"), 408, 203, 1072, 203, kUnderline);
    // Marks the Settings tab, as Line2 marks Downloads. It starts hidden because buildContent
    // hides the settings page, so the downloads list is what shows first.
    f.Line3 = h->addLine(QStringLiteral("Line3"), 168, 204, 240, 204, kBright, 3);
    f.Line3->setVisible(false);

    const LabelStyle tab{.centred = true, .family = kArial, .points = 12};
    f.Label9.set(1, label(h, member("Label9", 1), {152, 184, 105, 25},
                          QCoreApplication::translate("Form1", "Settings"), tab));
    f.Label9.set(0, label(h, member("Label9", 0), {32, 184, 89, 25},
                          QCoreApplication::translate("Form1", "Downloads"), tab));

    const LabelStyle word{.autoSize = true, .family = kArial, .points = 12};
    f.Label8.set(3, label(h, member("Label8", 3), {128, 88, 84, 18}, QStringLiteral("Engineering"), word));
    f.Label8.set(2, label(h, member("Label8", 2), {80, 64, 62, 18}, QStringLiteral("Software"), word));
    f.Label8.set(1, label(h, member("Label8", 1), {32, 40, 53, 18}, QStringLiteral("Brellow"), word));

    f.Line2 = h->addLine(QStringLiteral("Line2"), 24, 204, 128, 204, kBright, 3);

    f.Label8.set(0,
                 label(h, member("Label8", 0), {224, 104, 603, 72}, QStringLiteral("Video Download App"), letter));
}

} // namespace design
