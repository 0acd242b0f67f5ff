#include "downloads/StopAll.h"

#include "engine/StartedDownloaders.h"
#include "platform/Wait.h"
#include "ui/Form1.h"
#include "ui/PanelFade.h"
#include "ui/controls/PointerEvents.h"

namespace {
// Long enough for any fade to hide its panel (at most 4.4 s).
constexpr int kDismissSpacing = 8;
} // namespace

StopAll::StopAll(Form1 &form, PanelFade &fade, StartedDownloaders &started)
    : QObject(&form), f(form), m_fade(fade), m_started(started)
{
    if (ctl::Label *closeAll = f.Label9[CloseAllButton]) {
        auto *events = ctl::events(closeAll);
        connect(events, &ctl::PointerEvents::MouseUp, this, [this](Qt::MouseButton, QPointF pos) {
            if (ctl::Label *label = f.Label9[CloseAllButton]; label && label->rect().contains(pos.toPoint()))
                KillAllDownloads();
        });
        // The click comes after the release, primary button only.
        connect(events, &ctl::PointerEvents::Click, this, &StopAll::DismissAll);
    }
}

int StopAll::KillAllDownloads()
{
    // A downloader the user runs elsewhere (a terminal) is none of ours.
    const int ended = m_started.EndAll();
    emit DownloadersEnded();
    return ended;
}

QSet<int> StopAll::visiblePanels() const
{
    QSet<int> visible;
    for (const auto &[i, panel] : f.Picture2)
        if (i >= FirstPanel && panel && !panel->isHidden())
            visible.insert(i);
    return visible;
}

int StopAll::firstToDismiss() const
{
    const QSet<int> visible = visiblePanels();
    int first = 0;
    for (int i : m_toDismiss)
        if (visible.contains(i) && (first == 0 || i < first))
            first = i;
    return first;
}

void StopAll::DismissAll()
{
    // Only what the user saw when clicking: the next queued download, or one
    // started just after the click, keeps its panel.
    m_toDismiss.unite(visiblePanels());
    // A second click while panels are being dismissed would only restart
    // the fade of the panel going now.
    if (m_dismissing)
        return;
    m_dismissing = true;
    DismissNext();
}

void StopAll::DismissNext()
{
    if (f.Closing) {
        m_dismissing = false;
        m_toDismiss.clear();
        return;
    }
    const int i = firstToDismiss();
    if (i == 0) {
        m_dismissing = false;
        m_toDismiss.clear();
        emit DismissAllFinished();
        return;
    }
    m_toDismiss.remove(i);
    m_fade.Cancel(i);
    // The spacing is waited beside everything else, not in a loop of its
    // own: the click arrives inside a running download, whose stopped run
    // could otherwise end, and the next queued address start, only once
    // every panel had been dismissed.
    platform::afterSeconds(kDismissSpacing, this, [this] { DismissNext(); });
}
