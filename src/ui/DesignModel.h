#pragma once
// Private helpers of the main window's design: the palette, and small
// builders that create a named control at its design rectangle. Containers
// are filled front to back: every builder puts the new control behind the
// siblings made before it, so the first control made stays in front.
#include "ui/Palette.h"
#include "ui/controls/Label.h"
#include "ui/controls/Picture.h"

#include <QColor>
#include <QRectF>
#include <QString>

class Form1;

namespace design {

using namespace palette;
inline const QColor kHolder(128, 255, 128); // the hidden holder, never seen
inline const QColor kLink(0, 120, 215);     // "PayPalMe"
// Check-box captions take the platform's window-background colour, which is
// white on the system this look comes from; white stays readable on #404040.
inline const QColor kCheckText(255, 255, 255);

inline const QString kArial = QStringLiteral("Arial");
inline const QString kCourier = QStringLiteral("Courier New");

// "Label13" + 2 -> "Label13(2)": the object name of an array member.
QString member(const char *base, int index);

struct LabelStyle
{
    QColor fore = kText;
    bool opaque = false;
    QColor back = kPanel;
    bool border = false;
    bool centred = false;
    bool autoSize = false;
    QString family = {}; // empty: the container's font
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool wordWrap = false;
};

// A container at its design rectangle, behind the siblings made before it.
ctl::Picture *picture(QWidget *parent, const QString &name, const QRectF &r, const QColor &back,
                      bool border = false);
// A label at its design rectangle; sized to its text after font and caption
// are set when the style asks for it.
ctl::Label *label(QWidget *parent, const QString &name, const QRectF &r, const QString &caption,
                  const LabelStyle &style = {});
// A label that acts as a button: opaque, bordered, centred.
ctl::Label *button(QWidget *parent, const QString &name, const QRectF &r, const QString &caption,
                   const QColor &back, const QColor &fore = kText);
// Any other widget: design rectangle, then behind the siblings made before it.
void place(QWidget *w, const QRectF &r);

// The parts of the window, each in its own file.
void buildHeader(Form1 &f);
void buildContent(Form1 &f);
void buildSettingsPage(Form1 &f);
void buildSidePanel(Form1 &f);
void buildPictures(Form1 &f);

} // namespace design
