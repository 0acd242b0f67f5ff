/*
 * Creates the panel of a download and keeps it in step with the download's output. Create picks
 * the index and the position, builds a DownloadPanelView from the template's look, and files its
 * parts in Form1's control arrays under that one index. Only then does it connect the resize rules
 * and emit PanelCreated, because handlers receive nothing but the index and find the controls
 * through the arrays. Afterwards Show updates the parts whose change flags are set.
 */
#include "ui/DownloadPanel.h"

#include "common/PanelTexts.h"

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
const QColor kLogAction(120, 170, 230);

// A label copied from its template member: colours, border, alignment and
// font; then the panel's own settings.
ctl::Label *copyLabel(const ctl::Label *tpl, QWidget *panel, const QString &name, const QString &caption,
                      double points, bool italic = false)
{
    // Only opacity, back colour, alignment and border come from tpl; text colour, font and caption
    // are set here. Without a template the label is not opaque. It stays hidden until the
    // constructor has placed it.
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

// The result becomes the control's object name, which the focus table matches with "#" for the
// index: "Label6(3)" belongs to the row "Label6(#)".
QString member(const char *array, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

QString indexCaption(int index)
{
    // The width of 2 is a minimum: 7 becomes "07", while 100 stays "100".
    return QCoreApplication::translate("DownloadPanel", "Index: %1").arg(index, 2, 10, QLatin1Char('0'));
}

int Create(Form1 &f)
{
    const int i = f.Picture2.ubound() + 1;
    // Set before the panel is built and announced, so PanelCreated handlers already read the new
    // index here.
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
    // Counted before the new panel joins the array, so it is not included.
    f.VisiblePanelCount = visible;

    // One step is the template's height plus 2 percent: with a height of 100 and the lowest panel
    // at 204, the new one goes to 306.
    auto *panel = new DownloadPanelView(f, i, lowest + tplHeight * 1.02);
    f.Picture2.set(i, panel);
    f.PBar.set(i, panel->bar());
    f.Label1.set(i, panel->title());
    f.Label2.set(i, panel->caption());
    f.Label3.set(i, panel->percent());
    f.Label4.set(i, panel->completion());
    f.Label5.set(i, panel->location());
    f.Label6.set(i, panel->cancelButton());
    f.Label15.set(i, panel->indexLabel());

    f.resizeRules()->connectPanel(i);
    emit f.PanelCreated(i);

    // Grows with the index, not with the number of panels shown. For panels 100 high, index 3
    // gives 309, slightly more than three steps of 102.
    ctl::setHeight(f.Picture1[DownloadsListArea], ctl::height(f.Picture2[FirstPanel]) * i * 1.03);
    return i;
}

// qobject_cast gives null both for a null member and for a picture of another class, so callers
// must test the result before using it.
DownloadPanelView *at(const Form1 &f, int index) { return qobject_cast<DownloadPanelView *>(f.Picture2[index]); }

} // namespace DownloadPanel

DownloadPanelView::DownloadPanelView(const Form1 &f, int index, double top)
    : ctl::Picture(f.Picture1[DownloadsListArea], DownloadPanel::member("Picture2", index)), m_index(index)
{
    using namespace DownloadPanel;
    const int i = index;
    const double tplHeight = ctl::height(f.Picture2[TemplatePanel]);
    hide();
    setBackColor(palette::kPanel);
    m_bar = new ctl::ProgressBar(this, member("PBar", i));
    m_bar->hide();

    // The panel gets its final size before its children are placed, since their positions and
    // widths are worked out from it.
    ctl::setGeometry(this, 10, top, ctl::width(f.Picture1[DownloadsListArea]) - 100, tplHeight);
    show();
    raise();

    // Starts at 60, where the percentage label (left 10, width 50) ends. A panel 600 wide gets a
    // bar of 400.
    ctl::setGeometry(m_bar, 60, 73, std::round(ctl::width(this) - 200), 10);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->show();
    m_bar->setBackColor(kBarBack);
    // Only the starting colour: Show replaces it when BarColor is flagged.
    m_bar->setBarColor(kBarFill);

    const double w = ctl::width(this);
    const double iw = ctl::innerWidth(this);
    const double ih = ctl::innerHeight(this);

    m_title = copyLabel(f.Label1[TemplatePanel], this, member("Label1", i),
                        QCoreApplication::translate("DownloadPanel", "Target Video Title: "), 16);
    m_title->setWordWrap(true);
    ctl::setGeometry(m_title, 10, 5, iw - 20, 25);

    m_caption = copyLabel(f.Label2[TemplatePanel], this, member("Label2", i),
                          QCoreApplication::translate("DownloadPanel", "Download Progress:"), 10);
    ctl::setGeometry(m_caption, 10, 40, 200, ctl::height(f.Label2[TemplatePanel]));

    m_percent = copyLabel(f.Label3[TemplatePanel], this, member("Label3", i), QStringLiteral("00%"), 10);
    ctl::setGeometry(m_percent, 10, 70, 50, ctl::height(f.Label3[TemplatePanel]));

    m_completion = copyLabel(f.Label4[TemplatePanel], this, member("Label4", i),
                             paneltexts::shown(paneltexts::kCompletion) + QStringLiteral("00:00"), 10);
    ctl::setGeometry(m_completion, 10, 100, w - 200, ctl::height(f.Label4[TemplatePanel]));

    m_location = copyLabel(f.Label5[TemplatePanel], this, member("Label5", i),
                           paneltexts::shown(paneltexts::kLocation)
                               + QCoreApplication::translate("DownloadPanel", "Resolving..."),
                           10);
    ctl::setLeft(m_location, 10);
    ctl::setTop(m_location, 130);
    // Only the position was set above; the size follows the text, whose length is not known until
    // the location is resolved.
    m_location->setAutoSize(true);

    m_cancel = copyLabel(f.Label6[TemplatePanel], this, member("Label6", i),
                         QCoreApplication::translate("DownloadPanel", "Cancel"), 10);
    // The template's width is read before the width becomes 80.
    ctl::setGeometry(m_cancel, w - ctl::width(f.Label6[TemplatePanel]), 35, 80, 20);
    // These settings replace what copyLabel took from the template, so they must come after it.
    m_cancel->setAlignment(Qt::AlignCenter);
    m_cancel->setBorder(true);
    m_cancel->setOpaque(true);
    m_cancel->setBackColor(palette::kPanel);

    m_indexLabel = copyLabel(f.Label15[TemplatePanel], this, member("Label15", i), indexCaption(i), 8, true);
    m_indexLabel->setAutoSize(true);
    ctl::setLeft(m_indexLabel, iw);
    ctl::setTop(m_indexLabel, ih - ctl::height(m_indexLabel) - 5);

    // The downloader's output of this download, for reading what went wrong.
    m_showLog = copyLabel(f.Label15[TemplatePanel], this, member("ShowLog", i), tr("Show Log"), 8);
    m_showLog->setAutoSize(true);
    m_showLog->setForeColor(kLogAction);
    ctl::setLeft(m_showLog, iw - 160);
    ctl::setTop(m_showLog, ctl::top(m_indexLabel));
    m_showLog->show();

    // The panel is already visible, and Qt does not show children added to a visible parent by
    // itself; copyLabel also hid each of these.
    for (QWidget *l :
         {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_caption), static_cast<QWidget *>(m_percent),
          static_cast<QWidget *>(m_completion), static_cast<QWidget *>(m_location),
          static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_indexLabel)})
        l->show();
}

// Each flag guards its own part, so one call can update several and a part without its flag keeps
// what it shows, whatever p holds for it.
void DownloadPanelView::Show(const OutputInterpreter::Panel &p, OutputInterpreter::Changes changes)
{
    using I = OutputInterpreter;
    if (changes & I::Location)
        m_location->setCaption(p.location);
    if (changes & I::Completion)
        m_completion->setCaption(p.completion);
    // A title that comes with Finished is held back for the last step; the two conditions exclude
    // each other, so the title is written at most once a call.
    if ((changes & I::Title) && !(changes & I::Finished))
        m_title->setCaption(p.title);
    if (changes & I::PercentColor)
        m_percent->setForeColor(p.percentColor);
    if (changes & I::Percent)
        m_percent->setCaption(p.percent);
    // On the scale of 0 to 100 that the constructor gave the bar.
    if (changes & I::Progress)
        m_bar->setValue(p.progress);
    if (changes & I::BarColor)
        m_bar->setBarColor(p.barColor);
    // The failure reason is written last, so that nothing overwrites it.
    if ((changes & I::Title) && (changes & I::Finished))
        m_title->setCaption(p.title);
}
