#include "ui/ResizeRules.h"

#include "common/SampleAddress.h"
#include "ui/Form1.h"
#include "ui/controls/Geometry.h"
#include "ui/Palette.h"

#include <QEvent>
#include <vector>

namespace {


// Fixed heights of the settings page's separators, top to bottom.
struct SeparatorRow
{
    ctl::Drawing *Form1::*single;
    int index; // into Line8 when single is null
    double y;
};
const SeparatorRow kSeparators[] = {
    {&Form1::Line6, -1, 88},  {&Form1::Line7, -1, 176}, {nullptr, 0, 228}, {nullptr, 1, 280},
    {nullptr, 2, 390},        {nullptr, 3, 460},        {nullptr, 4, 520}, {nullptr, 5, 576},
};

void setChooserBack(ctl::ComboBox *combo)
{
    if (combo)
        ctl::setColors(combo, palette::kGrey, ctl::foreColorOf(combo));
}

} // namespace

ResizeRules::ResizeRules(Form1 &form) : QObject(&form), f(form)
{
    for (const auto &[index, area] : f.Picture1) {
        const int i = index;
        connect(area, &ctl::Picture::Resize, this, [this, i] { areaRules(i); });
    }
    if (f.Picture4)
        connect(f.Picture4, &ctl::Picture::Resize, this, &ResizeRules::titleBarRules);
    if (f.Picture5)
        connect(f.Picture5, &ctl::Picture::Resize, this, &ResizeRules::pageRules);
    for (const auto &[index, panel] : f.Picture2)
        connectPanel(index);
    // Scrolling moves the list within the content area.
    if (ctl::Picture *list = f.Picture1[3])
        list->installEventFilter(this);
}

bool ResizeRules::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move && watched == f.Picture1[3])
        placeInView();
    return false;
}

void ResizeRules::connectPanel(int index)
{
    ctl::Picture *panel = f.Picture2[index];
    if (!panel)
        return;
    m_panelIndex.insert(panel, index);
    if (connect(panel, &ctl::Picture::Resize, this, &ResizeRules::panelResized, Qt::UniqueConnection))
        m_unplaced.push_back(index);
}

void ResizeRules::panelResized()
{
    const auto it = m_panelIndex.constFind(sender());
    if (it != m_panelIndex.constEnd())
        titleGeometry(it.value());
}

void ResizeRules::windowRules()
{
    const double W = f.width();
    const double H = f.height();
    ctl::Picture *header = f.Picture1[0];
    ctl::Picture *content = f.Picture1[1];
    ctl::Picture *side = f.Picture1[2];

    if (header) // header follows the width
        ctl::setWidth(header, W - 5);
    if (side) { // side panel keeps to the right edge, full height
        ctl::setLeft(side, W - ctl::width(side) - 5);
        ctl::setHeight(side, H - ctl::top(side) - 5);
    }
    if (content && side) // content ends where the side panel starts
        ctl::setWidth(content, ctl::left(side));
    if (content) // content fills the height
        ctl::setHeight(content, H - ctl::top(content) - 5);
    if (f.Text1) // address bar to the right edge
        ctl::setWidth(f.Text1, W - 10 - ctl::left(f.Text1));
    if (f.Line4) // header underline to the right edge
        f.Line4->setLine(f.Line4->x1(), f.Line4->y1(), W - 10, f.Line4->y2());
    if (f.Label14 && header) // clock at the header's right end
        ctl::setLeft(f.Label14, ctl::width(header) - ctl::width(f.Label14) - 20);
    if (f.Picture5 && content) // settings page covers the content area
        ctl::setGeometry(f.Picture5, 0, -1, ctl::width(content), ctl::height(content) * 1.5);
    if (ctl::Picture *grip = f.Picture6) { // width grip centred on the right edge
        if (header)
            ctl::setLeft(grip, ctl::left(header) + ctl::width(header));
        ctl::setHeight(grip, H / 4);
        ctl::setTop(grip, H / 2 - ctl::height(grip) / 2);
    }
    if (ctl::Picture *grip = f.Picture7) { // height grip centred on the bottom edge
        ctl::setLeft(grip, W / 2 - ctl::width(grip) / 2);
        ctl::setTop(grip, H - 5);
    }
    const double offsets[] = {0, -5, 5};
    if (f.Picture6) { // width grip's three ridges
        const double y = ctl::innerHeight(f.Picture6) / 2;
        const double x2 = ctl::innerWidth(f.Picture6);
        for (int k = 0; k < 3; ++k)
            if (ctl::Drawing *line = f.Line1[k]) {
                line->setColor(palette::kKey);
                line->setLineWidth(1);
                line->setLine(0, y + offsets[k], x2, y + offsets[k]);
            }
    }
    if (f.Picture7) { // height grip's three ridges
        const double x = ctl::innerWidth(f.Picture7) / 2;
        const double y2 = ctl::innerHeight(f.Picture7);
        for (int k = 0; k < 3; ++k)
            if (ctl::Drawing *line = f.Line5[k]) {
                line->setColor(palette::kKey);
                line->setLine(x + offsets[k], 0, x + offsets[k], y2);
            }
    }
    if (ctl::Label *counter = f.Label25) { // queue counter clear of the title and the clock
        if (ctl::Label *title = f.Label8[0];
            title && ctl::left(title) + ctl::width(title)
                         > ctl::left(counter) + ctl::width(counter))
            ctl::setLeft(counter, W / 2 - ctl::width(counter) / 2);
        if (f.Label14
            && ctl::left(counter) + ctl::width(counter) + 10 >= ctl::left(f.Label14))
            ctl::setLeft(counter, ctl::left(f.Label14) - ctl::width(counter) - 10);
    }
    if (f.Text1 && f.Text1->text() == sample::kSecondSampleAddress) { // the sample address stays selected
        f.Text1->setFocus();
        f.Text1->selectAll2();
    }
    setChooserBack(f.Combo1);
    if (!f.isVisible())
        f.show();
    if (f.Timer9) // then check that the window is on a screen
        f.Timer9->setEnabled(true);
}

void ResizeRules::areaRules(int index)
{
    ctl::Picture *header = f.Picture1[0];
    ctl::Picture *content = f.Picture1[1];
    ctl::Picture *side = f.Picture1[2];
    ctl::Picture *list = f.Picture1[3];
    ctl::Picture *support = f.Picture1[4];
    ctl::Label *adult = f.Label11[2];

    if (f.Picture4 && header) // title bar as wide as the header
        ctl::setWidth(f.Picture4, ctl::width(header));
    if (f.Label7 && content) // scroll thumb at the content's right edge
        ctl::setLeft(f.Label7, ctl::width(content) - ctl::width(f.Label7) - 4);
    if (list && content) // downloads list fills the content width
        ctl::setWidth(list, ctl::width(content) - 20);
    // Panels placed for the list's width; a nested resize may add panels, so
    // take the indexes first.
    if (list) {
        if (ctl::width(list) != m_placedListWidth) {
            m_placedListWidth = ctl::width(list);
            m_unplaced.clear();
            m_outOfView.clear();
            m_lastView = QPointF(qQNaN(), qQNaN());
            std::vector<int> panels;
            for (const auto &[i, panel] : f.Picture2)
                panels.push_back(i);
            for (int i : panels)
                placeOrDefer(i);
        } else {
            // Placing depends only on the list's width: the panels already
            // placed for this width stay where they are, new ones are placed
            // at once.
            std::vector<int> panels;
            panels.swap(m_unplaced);
            for (int i : panels) {
                m_outOfView.erase(i);
                placePanel(i);
            }
        }
    }
    if (support && side) // support box at the side panel's foot
        ctl::setTop(support, ctl::height(side) - ctl::height(support));
    if (adult && side) // middle heading half-way down the side panel
        ctl::setTop(adult, ctl::innerHeight(side) / 2 - 3 * ctl::height(adult));
    if (f.List2 && adult) // second list under that heading
        ctl::setTop(f.List2, ctl::top(adult) + ctl::height(adult) + 10);
    if (f.List2 && f.ListView1[1])
        ctl::setTop(f.ListView1[1], ctl::top(f.List2));
    if (f.List2 && support) // second list down to the support box
        ctl::setHeight(f.List2, ctl::top(support) - ctl::top(f.List2) - 10);
    if (f.List2 && f.ListView1[1])
        ctl::setHeight(f.ListView1[1], ctl::height(f.List2));
    if (f.List1 && adult) // first list down to the middle heading
        ctl::setHeight(f.List1, ctl::top(adult) - ctl::top(f.List1) - 10);
    if (f.List1 && f.ListView1[0])
        ctl::setHeight(f.ListView1[0], ctl::height(f.List1));
    if (index == 3 && list) { // donation label and blank cover follow the downloads list
        if (f.Label27)
            ctl::setLeft(f.Label27, ctl::width(list) / 2 - ctl::width(f.Label27) / 2);
        if (f.Picture14 && content)
            ctl::setGeometry(f.Picture14, 0, 0, ctl::width(content), ctl::innerHeight(content));
    }
    // A taller content area shows more of the list.
    placeInView();
}

bool ResizeRules::nearView(int i) const
{
    ctl::Picture *panel = f.Picture2[i];
    ctl::Picture *list = f.Picture1[3];
    ctl::Picture *content = f.Picture1[1];
    if (!panel || !list || !content)
        return true;
    // The view in the list's coordinates, widened by its own height on both
    // sides so that the panels next to it are ready before they show. The
    // widgets' own pixel places are exact enough for this and cheap to read
    // for a thousand panels.
    const int view = content->height();
    const int from = -list->y() - view;
    const int to = -list->y() + 2 * view;
    return panel->y() + panel->height() >= from && panel->y() <= to;
}

void ResizeRules::placeOrDefer(int i)
{
    ctl::Picture *panel = f.Picture2[i];
    // A hidden panel costs little to place and is never seen anyway.
    if (panel && !panel->isHidden() && !nearView(i)) {
        m_outOfView.insert(i);
        return;
    }
    m_outOfView.erase(i);
    placePanel(i);
}

void ResizeRules::placeInView()
{
    if (m_outOfView.empty())
        return;
    ctl::Picture *list = f.Picture1[3];
    ctl::Picture *content = f.Picture1[1];
    // The same view as at the last look shows no other panels (panels that
    // move on their own ask with force).
    const QPointF view(list ? ctl::top(list) : 0, content ? ctl::innerHeight(content) : 0);
    if (view == m_lastView)
        return;
    m_lastView = view;
    std::vector<int> due;
    for (int i : m_outOfView)
        if (nearView(i))
            due.push_back(i);
    for (int i : due) {
        m_outOfView.erase(i);
        placePanel(i);
    }
}

void ResizeRules::placePanelsThatMoved()
{
    m_lastView = QPointF(qQNaN(), qQNaN());
    placeInView();
}

void ResizeRules::placePanel(int i)
{
    ctl::Picture *panel = f.Picture2[i];
    ctl::Picture *list = f.Picture1[3];
    if (!panel || !list)
        return;
    ctl::setWidth(panel, ctl::width(list) - 100);
    const double pw = ctl::width(panel);
    if (ctl::ProgressBar *bar = f.PBar[i]) {
        // The bar lives in the panel's own coordinates; it is redrawn at its
        // new place.
        if (ctl::setGeometry(bar, 60, 73, pw - 200, 10))
            bar->update();
    }
    if (ctl::Label *cancel = f.Label6[i]) {
        cancel->raise();
        ctl::setLeft(cancel, pw - ctl::width(cancel) - 50);
    }
    if (ctl::Label *index = f.Label15[i])
        ctl::setLeft(index, pw - ctl::width(index) - 10);
}

void ResizeRules::titleBarRules()
{
    ctl::Picture *bar = f.Picture4;
    ctl::Label *close = f.Label12[0];
    ctl::Label *maximize = f.Label12[1];
    ctl::Label *normal = f.Label12[2];
    ctl::Label *minimize = f.Label12[3];
    // Right-aligned, 20 px from the right edge, 3 px apart.
    if (bar && close)
        ctl::setLeft(close, ctl::width(bar) - ctl::width(close) - 20);
    if (close && maximize)
        ctl::setLeft(maximize, ctl::left(close) - ctl::width(maximize) - 3);
    if (maximize && normal)
        ctl::setLeft(normal, ctl::left(maximize) - ctl::width(normal) - 3);
    if (normal && minimize)
        ctl::setLeft(minimize, ctl::left(normal) - ctl::width(minimize) - 3);
}

void ResizeRules::pageRules()
{
    ctl::Picture *page = f.Picture5;
    if (!page)
        return;
    const double u = ctl::innerWidth(page) / 10;

    setChooserBack(f.Combo1);
    if (ctl::Label *save = f.Label13[SaveSettingsButton]) // "Save Settings" near the page's right edge
        ctl::setLeft(save, ctl::width(page) - 50 - ctl::width(save));
    for (const SeparatorRow &row : kSeparators) { // separators span three quarters of the page
        ctl::Drawing *line = row.single ? f.*row.single : f.Line8[row.index];
        if (line)
            line->setLine(20, row.y, 7.5 * u, row.y);
    }
    for (const auto &[i, card] : f.Label22) // cards as wide as the separators
        ctl::setWidth(card, 7.42 * u);
    if (f.Combo1) { // the chooser's frame hides its border
        ctl::setTop(f.Combo1, -4);
        ctl::setLeft(f.Combo1, -4);
    }
    if (f.Picture10 && f.Combo1) { // clip frame trims the chooser's edges
        ctl::setHeight(f.Picture10, ctl::height(f.Combo1) - 10);
        ctl::setWidth(f.Picture10, ctl::width(f.Combo1) - 8);
    }
}

void ResizeRules::titleGeometry()
{
    for (const auto &[k, title] : f.Label1)
        titleGeometry(k);
}

void ResizeRules::titleGeometry(int index)
{
    ctl::Label *title = f.Label1[index];
    ctl::Picture *panel = f.Picture2[index];
    if (!title || !panel)
        return;
    ctl::setLeft(title, 10);
    ctl::setWidth(title, ctl::innerWidth(panel) - 20);
}
