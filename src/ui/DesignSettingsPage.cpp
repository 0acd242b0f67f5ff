// The settings page: option rows, check boxes, the country chooser frame and
// the queue list in front; captions, buttons, separators and cards behind.
#include "ui/DesignModel.h"
#include "ui/Form1.h"
#include "ui/controls/Geometry.h"
#include <QCoreApplication>

namespace design {

namespace {

// Only builds the box: the caller must store it in f.Check1 under the same index, or the object
// name and the array slot disagree. The caption colour is fixed, while the back colour should
// match what lies behind the box.
ctl::CheckBox *checkBox(QWidget *parent, int index, const QRectF &r, const QString &caption, const QColor &back)
{
    auto *c = new ctl::CheckBox(parent, member("Check1", index), caption);
    ctl::setColors(c, back, kCheckText);
    place(c, r);
    return c;
}

// The base name is a parameter because two groups, Option1 and Option2, are built here. Each group
// needs a parent of its own: Qt radio buttons exclude one another among siblings, so on a shared
// panel a choice in one group would clear the other.
ctl::OptionButton *option(QWidget *parent, const char *base, int index, const QRectF &r, const QString &caption)
{
    auto *o = new ctl::OptionButton(parent, member(base, index), caption);
    ctl::setColors(o, kGrey, kText);
    place(o, r);
    return o;
}

// Check boxes and option buttons sit on small borderless panels; windowed
// controls are listed front to back.
void buildWindowedControls(Form1 &f)
{
    ctl::Picture *page = f.Picture5;

    // Built right to left, but reads as "Do not Retry", "Retry", the count, "times", then the
    // endless choice. Text2 is made before Option2(1), which ends at 96 + 49 = 145, so the count
    // box starting at 144 stays in front.
    f.Picture13 = picture(page, QStringLiteral("Picture13"), {16, 424, 329, 17}, kGrey);
    f.Option2.set(2, option(f.Picture13, "Option2", 2, {216, 0, 97, 17},
                            QCoreApplication::translate("Form1", "Retry Infinetely")));
    f.Text2 = new ctl::TextBox(f.Picture13, QStringLiteral("Text2"), QStringLiteral("5"));
    ctl::setColors(f.Text2, kGrey, kHot);
    f.Text2->setAlignment(Qt::AlignCenter);
    place(f.Text2, {144, 1, 25, 15});
    f.Option2.set(
        1, option(f.Picture13, "Option2", 1, {96, 0, 49, 17}, QCoreApplication::translate("Form1", "Retry")));
    f.Option2.set(0, option(f.Picture13, "Option2", 0, {0, 0, 97, 17},
                            QCoreApplication::translate("Form1", "Do not Retry ")));
    // Has to follow the three set calls above, since it reads the option back from the array.
    f.Option2[NoRetryOption]->setChecked(true);
    f.Label30 = label(f.Picture13, QStringLiteral("Label30"), {173, 0, 33, 17},
                      QCoreApplication::translate("Form1", "times"));

    // Option1(1) spans 88 to 241 and runs under Option1(2), which starts at 232. The latter is
    // made first so that its indicator is not covered.
    f.Picture12 = picture(page, QStringLiteral("Picture12"), {200, 488, 361, 17}, kGrey);
    f.Option1.set(2, option(f.Picture12, "Option1", 2, {232, 0, 121, 17},
                            QCoreApplication::translate("Form1", "Log All Downloads")));
    f.Option1.set(1, option(f.Picture12, "Option1", 1, {88, 0, 153, 17},
                            QCoreApplication::translate("Form1", "Log This Session Only")));
    f.Option1.set(
        0, option(f.Picture12, "Option1", 0, {0, 0, 81, 17}, QCoreApplication::translate("Form1", "No Logging")));
    // Session logging is the choice until something else changes it; like the retry default, it
    // needs the array filled first.
    f.Option1[SessionLogOption]->setChecked(true);

    // Panel and box indices do not always match: Picture9(4) holds Check1(5), and Picture9(2)
    // holds both Check1(2) and Check1(4).
    f.Picture9.set(4, picture(page, member("Picture9", 4), {16, 368, 193, 17}, kPanel));
    // The box is wider than its panel, which clips it at 193. captionRoom allows for this by
    // taking the smaller of 233 and 193 before it subtracts the indicator.
    f.Check1.set(5, checkBox(f.Picture9[4], 5, {0, 0, 233, 17},
                             QCoreApplication::translate("Form1", "Use Video Download Queueing"), kGrey));

    f.List4 = new ctl::ListBox(page, QStringLiteral("List4"));
    ctl::setColors(f.List4, kPanel, kText);
    place(f.List4, {16, 304, 577, 58});

    // The country chooser inside its clipping frame, with the button cover.
    f.Picture10 = picture(page, QStringLiteral("Picture10"), {176, 154, 361, 25}, kGrey);
    // Made before the combo box so that it stays in front wherever the two meet. At these design
    // sizes they do not: the combo box ends at 241 and the cover starts at 272.
    f.Picture11 = picture(f.Picture10, QStringLiteral("Picture11"), {272, 0, 41, 25}, kDim);
    f.Combo1 = new ctl::ComboBox(f.Picture10, QStringLiteral("Combo1"),
                                 QCoreApplication::translate("Form1", "ISO Country Codes"));
    ctl::setColors(f.Combo1, kGrey, kBright);
    place(f.Combo1, {0, 0, 241, 22});

    f.Picture9.set(3, picture(page, member("Picture9", 3), {16, 248, 193, 17}, kGrey));
    f.Check1.set(3, checkBox(f.Picture9[3], 3, {0, 0, 169, 17},
                             QCoreApplication::translate("Form1", "Monitor Clipboard"), kGrey));

    // Playlist row: two bare boxes with their captions as labels.
    f.Picture9.set(2, picture(page, member("Picture9", 2), {16, 200, 193, 17}, kGrey));
    // The boxes must come before the labels: Label16(0) spans 16 to 137 and so runs beneath both
    // this box at 88 and the caption at 104.
    f.Check1.set(4, checkBox(f.Picture9[2], 4, {88, 0, 17, 17}, QString(), kPanel));
    f.Check1.set(2, checkBox(f.Picture9[2], 2, {0, 0, 17, 17}, QString(), kPanel));
    const LabelStyle bold{.family = kArial, .points = 8.25, .bold = true};
    // These captions have no border, so fitCaptions does not shrink them; a long translation keeps
    // its font size.
    f.Label16.set(1, label(f.Picture9[2], member("Label16", 1), {104, 0, 73, 17},
                           QCoreApplication::translate("Form1", "Yes-Playlist"), bold));
    f.Label16.set(0, label(f.Picture9[2], member("Label16", 0), {16, 0, 121, 17},
                           QCoreApplication::translate("Form1", "No-Playlist"), bold));

    // Beside them: whether ENTER first lists a playlist's items to choose.
    f.ChoosePlaylistBox = new ctl::CheckBox(
        page, QStringLiteral("ChoosePlaylistBox"),
        QCoreApplication::translate("Form1", "Choose the items of a playlist"));
    ctl::setColors(f.ChoosePlaylistBox, kGrey, kCheckText);
    place(f.ChoosePlaylistBox, {232, 200, 193, 17});

    f.Picture9.set(1, picture(page, member("Picture9", 1), {16, 152, 129, 17}, kPanel));
    f.Check1.set(1, checkBox(f.Picture9[1], 1, {0, 0, 129, 17},
                             QCoreApplication::translate("Form1", "Geo-Bypass-Country"), kGrey));

    f.Picture9.set(0, picture(page, member("Picture9", 0), {16, 112, 193, 17}, kGrey));
    f.Check1.set(
        0, checkBox(f.Picture9[0], 0, {0, 0, 105, 17}, QCoreApplication::translate("Form1", "Geo-Bypass"), kGrey));
}

// Shares the Label13 array with button13. An index may be used once across both helpers, or two
// controls would carry the same object name and compete for one slot; 0 to 17 are all taken.
ctl::Label *caption13(Form1 &f, int index, const QRectF &r, const QString &text, const LabelStyle &style = {})
{
    ctl::Label *l = label(f.Picture5, member("Label13", index), r, text, style);
    f.Label13.set(index, l);
    return l;
}

// Being bordered, of fixed size and unwrapped, these labels are among those fitCaptions shrinks
// when a translated caption is too wide.
void button13(Form1 &f, int index, const QRectF &r, const QString &text)
{
    f.Label13.set(index, button(f.Picture5, member("Label13", index), r, text, kArea));
}

// An opaque, empty label that serves as a background. It must be made after everything meant to
// show on it, because each new label goes behind its earlier siblings; made sooner, it would cover
// them.
void card(Form1 &f, int index, const QRectF &r)
{
    f.Label22.set(index,
                  label(f.Picture5, member("Label22", index), r, QString(), {.opaque = true, .back = kPanel}));
}

// Uses y1 for both ends, so the line is always horizontal. The last argument is the right end, not
// a width: 16, 576, 560 draws from (16, 576) to (560, 576).
ctl::Drawing *separator(Form1 &f, const QString &name, double x1, double y1, double x2)
{
    return f.Picture5->addLine(name, x1, y1, x2, y1, kGrey);
}

// Labels, lines and images, front to back.
void buildCaptions(Form1 &f)
{
    // Stacking follows the order of the calls below, so a new caption has to go above the call
    // that makes its card.
    ctl::Picture *page = f.Picture5;
    const LabelStyle fitted{.autoSize = true};
    const LabelStyle italic{.family = kArial, .points = 8.25, .italic = true};

    f.Label34 = label(page, QStringLiteral("Label34"), {448, 504, 89, 17},
                      QCoreApplication::translate("Form1", "(Open the Log)"),
                      {.fore = kDim, .centred = true, .family = kArial, .points = 8.25, .italic = true});
    // Has to precede Label32, the opaque strip behind the whole country row, which spans 16 to 417
    // and would otherwise hide these letters.
    f.Label23 = label(page, QStringLiteral("Label23"), {144, 154, 25, 17}, QStringLiteral("AA"),
                      {.fore = kBright, .centred = true, .family = kArial, .points = 8.25, .bold = true});
    // Lies between two layers: behind the row's controls, yet in front of card 2, which is made
    // near the end and covers the same area.
    f.Label32 = label(page, QStringLiteral("Label32"), {16, 152, 401, 17}, QString(),
                      {.opaque = true, .back = kGrey});
    // Each separator runs in the gap next to a card, so resizing a card means checking its lines.
    // Here card 8 ends at 528 + 41 = 569 and the line follows at 576.
    f.Line8.set(5, separator(f, member("Line8", 5), 16, 576, 560));
    f.Label31 = label(page, QStringLiteral("Label31"), {16, 528, 225, 17},
                      QCoreApplication::translate("Form1", "Video Sharing Websites"));
    button13(f, 17, {16, 544, 169, 17}, QCoreApplication::translate("Form1", "Display Compatible Sites List"));
    card(f, 8, {8, 528, 561, 41});
    f.Line8.set(4, separator(f, member("Line8", 4), 8, 520, 552));
    button13(f, 2, {728, 400, 81, 17}, QCoreApplication::translate("Form1", "Save Settings"));
    f.Line8.set(3, separator(f, member("Line8", 3), 48, 460, 592));
    f.Label29 = label(page, QStringLiteral("Label29"), {16, 408, 225, 17},
                      QCoreApplication::translate("Form1", "On a Download Error"));
    // Also backs the retry row on Picture13, at 424 to 441, which buildWindowedControls has
    // already made.
    card(f, 7, {8, 408, 561, 49});
    f.Label28 = label(page, QStringLiteral("Label28"), {16, 472, 225, 17},
                      QCoreApplication::translate("Form1", "Choose when to log your downloads"));
    button13(f, 16, {16, 488, 169, 17}, QCoreApplication::translate("Form1", "Display Download History"));
    // Wraps inside a fixed rectangle to the right of the queue list, which ends at 16 + 577 = 593.
    // Wrapped labels are skipped by fitCaptions, so a longer translation takes more lines instead
    // of a smaller font.
    f.Label26 = label(page, QStringLiteral("Label26"), {608, 304, 318, 62},
                      QCoreApplication::translate("Form1",
                                                  "Use Video Download Queueing: If you try to download a "
                                                  "video while a download is currently in progress. The "
                                                  "video address will be listed and queued here until the "
                                                  "application is free again to download videos."),
                      {.wordWrap = true});
    button13(f, 15, {344, 368, 121, 17}, QCoreApplication::translate("Form1", "Save Queue"));
    f.Line8.set(2, separator(f, member("Line8", 2), 8, 400, 552));
    button13(f, 14, {472, 368, 121, 17}, QCoreApplication::translate("Form1", "Clear Queue"));
    caption13(f, 13, {16, 288, 118, 14}, QCoreApplication::translate("Form1", " Video Download Queue"), fitted);
    // Reaches from 288 to 386, enough for the heading, the list that ends at 362 and the button
    // row from 368 to 385.
    card(f, 5, {8, 288, 561, 98});
    f.Line8.set(1, separator(f, member("Line8", 1), 16, 280, 560));
    caption13(f, 12, {200, 584, 177, 17}, QStringLiteral("<%ConfigurationFilePath%>"));
    caption13(f, 11, {16, 584, 177, 17},
              QCoreApplication::translate("Form1", "Default configuration file location:"));
    f.Line8.set(0, separator(f, member("Line8", 0), 16, 228, 560));
    caption13(f, 10, {16, 232, 441, 14},
              QCoreApplication::translate("Form1", " Montitor the Clipboard for URL's && automatically paste them "
                                                   "into the Download Address Bar"),
              fitted);
    // Only the place is set here; the image gets no picture in this function.
    f.Image1 = new ctl::Image(page, QStringLiteral("Image1"));
    place(f.Image1, {368, 32, 30, 32});
    f.Line7 = separator(f, QStringLiteral("Line7"), 8, 176, 552);
    f.Line6 = separator(f, QStringLiteral("Line6"), 16, 88, 568);
    caption13(f, 9, {16, 184, 391, 14},
              QCoreApplication::translate("Form1", " Download only the video. Or Download the video and all the "
                                                   "videos in the Playlist"),
              fitted);
    caption13(f, 7, {16, 136, 534, 14},
              QCoreApplication::translate("Form1",
                                          "geo-bypass  (Force bypass geographic restriction with explicitly "
                                          "provided two-letter ISO 3166-2 country code)"),
              fitted);
    // Indices do not follow the order on screen: Label13(8) stands at 96, above Label13(7) at 136.
    caption13(f, 8, {16, 96, 419, 14},
              QCoreApplication::translate("Form1", "geo-bypass  (Bypass geographic restriction via faking "
                                                   "X-Forwarded-For HTTP header)"),
              fitted);
    // Leaves 24 units before Label13(5) starts at 192. Both labels are transparent, so a
    // translation wider than that runs into the text beside it.
    caption13(f, 6, {168, 24, 49, 17}, QCoreApplication::translate("Form1", "Use:"), italic);
    caption13(f, 5, {192, 24, 257, 17}, QString(), italic);
    button13(f, 4, {280, 40, 81, 17}, QCoreApplication::translate("Form1", "Location"));
    button13(f, 3, {16, 64, 121, 17}, QCoreApplication::translate("Form1", "Delete Setting"));
    caption13(f, 1, {16, 40, 257, 17}, QString(), {.border = true});
    caption13(f, 0, {16, 24, 161, 17}, QCoreApplication::translate("Form1", "Default Video Save Location"));

    // Cards behind each group: 0 save location, 1 geographic bypass, 2 bypass
    // country, 3 playlist, 4 clipboard, 6 logging.
    card(f, 0, {8, 16, 561, 65});
    card(f, 1, {8, 93, 561, 40});
    card(f, 2, {8, 136, 561, 36});
    card(f, 3, {8, 180, 561, 45});
    card(f, 4, {8, 232, 561, 45});
    card(f, 6, {8, 464, 561, 49});
}

} // namespace

// Needs Picture5, which buildContent makes, so it must run after that. The two calls must keep
// their order: the second makes opaque cards that would cover the panels, lists and boxes of the
// first if those came later.
void buildSettingsPage(Form1 &f)
{
    buildWindowedControls(f);
    buildCaptions(f);
}

} // namespace design
