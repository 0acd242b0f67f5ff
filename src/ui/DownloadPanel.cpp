#include "ui/DownloadPanel.h"

#include "ui/Form1.h"
#include "ui/Palette.h"
#include "ui/ResizeRules.h"
#include "ui/controls/Geometry.h"

#include <algorithm>
#include <cmath>

namespace DownloadPanel {

namespace {

const QColor kBarBack(83, 83, 83);
const QColor kBarFill(254, 189, 56);

QString member(const char *array, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

// A label copied from its template member: colours, border, alignment and
// font; then the panel's own settings.
ctl::Label *copyLabel(const ctl::Label *tpl, QWidget *panel, const QString &name, const QString &caption,
                      double points, bool italic = false)
{
    auto *l = new ctl::Label(panel, name);
    l->hide();
    l->setOpaque(tpl ? tpl->isOpaque() : false);
    l->setForeColor(palette::kText);
    if (tpl) {
        l->setBackColor(tpl->backColor());
        l->setAlignment(tpl->alignment());
        l->setBorder(tpl->hasBorder());
    }
    l->setFontSpec(QStringLiteral("Arial"), points, false, italic);
    l->setCaption(caption);
    return l;
}

} // namespace

QString indexCaption(int index)
{
    return QStringLiteral("Index: ") + QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

int Create(Form1 &f)
{
    const int i = f.Picture2.ubound() + 1;
    f.PanelIndex = i;
    ctl::Picture *tpl = f.Picture2[TemplatePanel];
    const double tplTop = ctl::top(tpl);
    const double tplHeight = ctl::height(tpl);

    // The new panel goes below the lowest one shown (the template, above the
    // view, when no other is). Counting the shown panels is not enough: while
    // panels slide up after a cancel they do not stand where the count says.
    int visible = 0;
    double lowest = tplTop;
    for (const auto &[k, panel] : f.Picture2)
        if (panel && !panel->isHidden()) {
            ++visible;
            lowest = std::max(lowest, ctl::top(panel));
        }
    f.VisiblePanelCount = visible;

    auto *panel = new ctl::Picture(f.Picture1[DownloadsListArea], member("Picture2", i));
    panel->hide();
    panel->setBackColor(palette::kPanel);
    f.Picture2.set(i, panel);
    auto *bar = new ctl::ProgressBar(panel, member("PBar", i));
    bar->hide();
    f.PBar.set(i, bar);

    ctl::setGeometry(panel, 10, lowest + tplHeight * 1.02, ctl::width(f.Picture1[DownloadsListArea]) - 100,
                     tplHeight);
    panel->show();
    panel->raise();

    ctl::setGeometry(bar, 60, 73, std::round(ctl::width(panel) - 200), 10);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->show();
    bar->setBackColor(kBarBack);
    bar->setBarColor(kBarFill);

    const double w = ctl::width(panel);
    const double iw = ctl::innerWidth(panel);
    const double ih = ctl::innerHeight(panel);

    auto *title = copyLabel(f.Label1[TemplatePanel], panel, member("Label1", i),
                            QStringLiteral("Target Video Title: "), 16);
    title->setWordWrap(true);
    ctl::setGeometry(title, 10, 5, iw - 20, 25);
    f.Label1.set(i, title);

    auto *caption = copyLabel(f.Label2[TemplatePanel], panel, member("Label2", i),
                              QStringLiteral("Download Progress:"), 10);
    ctl::setGeometry(caption, 10, 40, 200, ctl::height(f.Label2[TemplatePanel]));
    f.Label2.set(i, caption);

    auto *percent = copyLabel(f.Label3[TemplatePanel], panel, member("Label3", i), QStringLiteral("00%"), 10);
    ctl::setGeometry(percent, 10, 70, 50, ctl::height(f.Label3[TemplatePanel]));
    f.Label3.set(i, percent);

    auto *eta = copyLabel(f.Label4[TemplatePanel], panel, member("Label4", i),
                          QStringLiteral("Expected Video Download Completion: 00:00"), 10);
    ctl::setGeometry(eta, 10, 100, w - 200, ctl::height(f.Label4[TemplatePanel]));
    f.Label4.set(i, eta);

    auto *location = copyLabel(f.Label5[TemplatePanel], panel, member("Label5", i),
                               QStringLiteral("Saving to Location: Resolving..."), 10);
    ctl::setLeft(location, 10);
    ctl::setTop(location, 130);
    location->setAutoSize(true);
    f.Label5.set(i, location);

    auto *cancel = copyLabel(f.Label6[TemplatePanel], panel, member("Label6", i), QStringLiteral("Cancel"), 10);
    // The template's width is read before the width becomes 80.
    ctl::setGeometry(cancel, w - ctl::width(f.Label6[TemplatePanel]), 35, 80, 20);
    cancel->setAlignment(Qt::AlignCenter);
    cancel->setBorder(true);
    cancel->setOpaque(true);
    cancel->setBackColor(palette::kPanel);
    f.Label6.set(i, cancel);

    auto *index = copyLabel(f.Label15[TemplatePanel], panel, member("Label15", i), indexCaption(i), 8, true);
    index->setAutoSize(true);
    ctl::setLeft(index, iw);
    ctl::setTop(index, ih - ctl::height(index) - 5);
    f.Label15.set(i, index);

    for (QWidget *l :
         {static_cast<QWidget *>(title), static_cast<QWidget *>(caption), static_cast<QWidget *>(percent),
          static_cast<QWidget *>(eta), static_cast<QWidget *>(location), static_cast<QWidget *>(cancel),
          static_cast<QWidget *>(index)})
        l->show();

    f.resizeRules()->connectPanel(i);
    emit f.PanelCreated(i);

    ctl::setHeight(f.Picture1[DownloadsListArea], ctl::height(f.Picture2[FirstPanel]) * i * 1.03);
    return i;
}

} // namespace DownloadPanel
