// The main window's design: every area and control at its design place, with
// its colours, font, caption and stacking. The parts live in Design*.cpp.
#include "ui/DesignModel.h"

#include "platform/Translations.h"

#include "ui/Form1.h"
#include "ui/ShippedPicture.h"
#include "ui/TransparentColor.h"
#include "ui/controls/Geometry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

namespace design {

QString member(const char *base, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

void place(QWidget *w, const QRectF &r)
{
    ctl::setGeometry(w, r.left(), r.top(), r.width(), r.height());
    w->lower();
}

ctl::Picture *picture(QWidget *parent, const QString &name, const QRectF &r, const QColor &back, bool border)
{
    auto *p = new ctl::Picture(parent, name);
    p->setBackColor(back);
    p->setBorder(border);
    place(p, r);
    return p;
}

ctl::Label *label(QWidget *parent, const QString &name, const QRectF &r, const QString &caption,
                  const LabelStyle &s)
{
    auto *l = new ctl::Label(parent, name);
    place(l, r);
    if (!s.family.isEmpty())
        l->setFontSpec(s.family, s.points, s.bold, s.italic);
    // Colours once, and a border only where there is one: each palette set
    // costs as much as making a small widget, for every label of the window.
    l->setColors(s.fore, s.back, s.opaque);
    if (s.border)
        l->setBorder(true);
    if (s.centred)
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setWordWrap(s.wordWrap);
    l->setCaption(caption);
    if (s.autoSize)
        l->setAutoSize(true);
    return l;
}

ctl::Label *button(QWidget *parent, const QString &name, const QRectF &r, const QString &caption,
                   const QColor &back, const QColor &fore)
{
    return label(parent, name, r, caption,
                 {.fore = fore, .opaque = true, .back = back, .border = true, .centred = true});
}

namespace {

void buildGrips(Form1 &f)
{
    // Three short lines across each grip; the window rules keep them centred.
    f.Picture6->setCursor(Qt::SizeHorCursor);
    const double midY = ctl::innerHeight(f.Picture6) / 2;
    const double gw = ctl::innerWidth(f.Picture6);
    const double dy[] = {0, -5, 5};
    for (int i = 0; i < 3; ++i)
        f.Line1.set(i, f.Picture6->addLine(member("Line1", i), 0, midY + dy[i], gw, midY + dy[i], kKey, 2));

    f.Picture7->setCursor(Qt::SizeVerCursor);
    const double midX = ctl::innerWidth(f.Picture7) / 2;
    const double gh = ctl::innerHeight(f.Picture7);
    for (int i = 0; i < 3; ++i)
        f.Line5.set(i, f.Picture7->addLine(member("Line5", i), midX + dy[i], 0, midX + dy[i], gh, kKey, 2));
}

void buildNotice(Form1 &f)
{
    ctl::Picture *n = f.Picture8;
    f.Image3 = new ctl::Image(n, QStringLiteral("Image3"));
    place(f.Image3, {16, 24, 32, 32});
    f.Image3->setPicture(shippedPicture(QStringLiteral("zok.png")));
    f.Label19 = button(n, QStringLiteral("Label19"), {184, 56, 89, 17},
                       QCoreApplication::translate("Form1", "Close"), kPanel);
    f.Label18 = label(n, QStringLiteral("Label18"), {56, 32, 169, 17},
                      QCoreApplication::translate("Form1", "Your settings have been saved."));
    // The body; the top strip shows the notice's own grey.
    f.Label17 = label(n, QStringLiteral("Label17"), {0, 16, 289, 65}, QString(), {.opaque = true, .back = kPanel});
}

void buildHolder(Form1 &f)
{
    ctl::Picture *h = f.Picture3;
    f.List3 = new ctl::ListBox(h, QStringLiteral("List3"));
    place(f.List3, {8, 8, 225, 97});
    f.Label20 = label(h, QStringLiteral("Label20"), {8, 112, 113, 17}, QStringLiteral("127.0.0.1"));
    f.Label21 = label(h, QStringLiteral("Label21"), {8, 136, 113, 17}, QStringLiteral("Domain"));
    f.Label33 = label(h, QStringLiteral("Label33"), {8, 160, 113, 17}, QStringLiteral("Label33"));
    f.Image2 = new ctl::Image(h, QStringLiteral("Image2"));
    place(f.Image2, {8, 184, 32, 32});

    // The colour key: the window's back colour and the grip lines show
    // through. Saved with its own enabled state off, which does not gate it.
    auto *key = new TransparentColor(h, QStringLiteral("TransparentColor1"));
    key->move(8, 224);
    key->ReadProperties({{QStringLiteral("MaskColor"), TransparentColor::toStored(kKey)},
                         {QStringLiteral("BackColor"), TransparentColor::toStored(kKey)},
                         {QStringLiteral("Enable"), false}});

    // Timers: interval and whether they run from the window's creation.
    struct TimerDesign
    {
        ctl::Timer *Form1::*member;
        const char *name;
        int ms;
        bool enabled;
    };
    const TimerDesign timers[] = {
        {&Form1::Timer1, "Timer1", 100, false}, // panel fade, armed by a cancel
        {&Form1::Timer2, "Timer2", 750, true},  // clock
        {&Form1::Timer3, "Timer3", 100, true},  // panel slide-up
        // No handler: nothing listens to it, but the design model has it, running.
        {&Form1::Timer4, "Timer4", 1000, true},
        {&Form1::Timer5, "Timer5", 1750, false}, // clipboard monitor, armed by its box
        {&Form1::Timer6, "Timer6", 500, true},   // queue counter
        {&Form1::Timer7, "Timer7", 2000, true},  // start-up queue prompt
        {&Form1::Timer8, "Timer8", 4000, false}, // history record
        {&Form1::Timer9, "Timer9", 2000, false}, // on-screen check, armed by the window rules
        {&Form1::Timer10, "Timer10", 50, true},  // "Save Settings" placement
    };
    for (const TimerDesign &t : timers)
        f.*t.member = new ctl::Timer(h, QLatin1String(t.name), t.ms, t.enabled);
    // The settings-page glide steps every millisecond.
    f.Timer11 = new ctl::Timer(h, QStringLiteral("Timer11"), 1, false, Qt::PreciseTimer);
}

// The width a control has for its caption: its own, no more than its
// container shows, less a check box's or option button's indicator.
double captionRoom(const QWidget *w)
{
    double room = w->contentsRect().width();
    if (const QWidget *holder = w->parentWidget())
        room = std::min(room, double(holder->width() - w->x()));
    if (qobject_cast<const QAbstractButton *>(w)) {
        const QStyle *style = w->style();
        room -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w)
                + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    }
    return room;
}

void fitFont(QWidget *w, const QString &shown)
{
    constexpr double kSmallest = 6;
    QFont font = w->font();
    const double room = captionRoom(w);
    while (QFontMetricsF(font).horizontalAdvance(shown) > room && font.pointSizeF() - 0.25 >= kSmallest)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    if (font != w->font())
        w->setFont(font);
}

// A translated caption may be wider than its button, check box or option
// button: its font shrinks until the whole caption fits (down to 6 points).
// The English captions fit, and keep their design fonts: the pass runs
// only under a translation.
void fitCaptions(Form1 &f)
{
    if (platform::installedTranslation().isEmpty())
        return;
    for (ctl::Label *l : f.findChildren<ctl::Label *>())
        if (l->hasBorder() && !l->autoSize() && !l->wordWrap())
            fitFont(l, ctl::Label::displayText(l->caption()));
    for (QAbstractButton *b : f.findChildren<QAbstractButton *>())
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))
            fitFont(b, b->text());
}

} // namespace
} // namespace design

void Form1::buildDesign()
{
    using namespace design;
    QFont base(kArial);
    base.setPointSizeF(8.25);
    setFont(base);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kKey);
    setPalette(pal);
    setAutoFillBackground(true);
    setWindowIcon(QIcon(design::shippedPicture(QStringLiteral("zok.png"))));
    resize(1419, 920);

    // Direct children, front to back.
    Picture8 = picture(this, QStringLiteral("Picture8"), {272, 728, 289, 81}, kGrey, true);
    Picture3 = picture(this, QStringLiteral("Picture3"), {1136, 24, 241, 753}, kHolder);
    Picture3->hide();
    Picture7 = picture(this, QStringLiteral("Picture7"), {256, 648, 537, 57}, kGrey, true);
    Picture6 = picture(this, QStringLiteral("Picture6"), {1088, 136, 33, 345}, kGrey, true);
    Picture1.set(2, picture(this, member("Picture1", 2), {888, 208, 193, 441}, kArea, true));
    Picture1.set(1, picture(this, member("Picture1", 1), {0, 208, 889, 441}, kArea, true));
    Picture1.set(0, picture(this, member("Picture1", 0), {0, 0, 1081, 209}, kArea, true));

    buildPictures(*this);
    buildHeader(*this);
    buildContent(*this);
    buildSettingsPage(*this);
    buildSidePanel(*this);
    buildGrips(*this);
    buildNotice(*this);
    buildHolder(*this);
    fitCaptions(*this);
}
