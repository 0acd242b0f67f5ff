#include "engine/PanelDisplay.h"

#include "common/NumberText.h"
#include "platform/Desktop.h"
#include "ui/Form1.h"
#include "ui/ResizeRules.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/PointerEvents.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kPrefixLength = 20; // "Saving to Location: "
}

PanelDisplay::PanelDisplay(Form1 &form) : QObject(&form), f(form)
{
    connect(f.panelSlideTimer(), &ctl::Timer::Tick, this, &PanelDisplay::SlideUp);
}

void PanelDisplay::attach(int index)
{
    // A panel made while a cancelled one still fades stands lower than the
    // cancelled one's place: the slide has work again.
    f.panelSlideTimer()->setEnabled(true);
    if (ctl::Label *percent = f.Label3[index])
        connect(percent, &ctl::Label::Change, this, [this, index] { CompletionTest(index); });
    if (ctl::Label *location = f.Label5[index]) {
        auto *events = ctl::events(location);
        connect(events, &ctl::PointerEvents::MouseMove, this, [this, index] { Hover(index); });
        connect(events, &ctl::PointerEvents::MouseUp, this, [this, index] { Open(index); });
        location->setCursor(f.pointingHand());
    }
}

QString PanelDisplay::savedPath(const QString &caption) { return caption.mid(kPrefixLength).trimmed(); }

void PanelDisplay::CompletionTest(int index)
{
    ctl::Label *percent = f.Label3[index];
    ctl::Label *title = f.Label1[index];
    if (!percent || !title)
        return;
    if (numtext::leadingNumber(percent->caption()) == 100)
        title->setCaption(QStringLiteral("Download Completed: ") + f.VideoTitle);
}

void PanelDisplay::Hover(int index)
{
    ctl::Label *location = f.Label5[index];
    if (!location)
        return;
    location->setUnderline(true);
    location->setToolTip(QLatin1Char(' ') + ctl::Label::shownPart(savedPath(location->caption()))
                         + QLatin1Char(' '));
}

void PanelDisplay::Open(int index)
{
    if (ctl::Label *location = f.Label5[index])
        platform::desktop().openFile(savedPath(location->caption()));
}

void PanelDisplay::SlideOver(int index)
{
    if (index >= FirstPanel)
        m_cancelled.insert(index);
    f.panelSlideTimer()->setEnabled(true);
}

void PanelDisplay::SlideUp()
{
    // CancelPanelIndex is the most recent cancel, however it was set.
    if (f.CancelPanelIndex > 0)
        m_cancelled.insert(f.CancelPanelIndex);
    bool moved = false;
    // In index order: a panel after two cancelled ones closes both gaps.
    for (int s : m_cancelled)
        moved = slideAfter(s) || moved;
    // Panels from below the view may have slid into it.
    if (moved)
        f.resizeRules()->placePanelsThatMoved();
    else
        // Every gap is closed: nothing moves until the next cancel or new
        // panel starts the timer again.
        f.panelSlideTimer()->setEnabled(false);
}

bool PanelDisplay::slideAfter(int s)
{
    ctl::Picture *cancelled = f.Picture2[s];
    ctl::Picture *next = f.Picture2[s + 1];
    if (!cancelled || !next)
        return false;
    // A tick moves the later panels up one pixel at a time, once per panel
    // in the array, while the next panel is still below the cancelled one:
    // at most the number of panels, and never past the cancelled one's top.
    // They are moved by all of it at once, so that a tick costs one move per
    // panel however long the list is.
    const double gap = ctl::top(next) - ctl::top(cancelled);
    if (!(gap > 0))
        return false;
    const double pixels = std::min<double>(f.Picture2.count(), gap);
    for (int k = s; k <= f.Picture2.ubound(); ++k) {
        ctl::Picture *panel = f.Picture2[k + 1];
        if (!panel)
            continue;
        ctl::setTop(panel, ctl::top(panel) - pixels);
        f.Shape1->setTop(ctl::top(panel));
        panel->raise();
    }
    return true;
}
