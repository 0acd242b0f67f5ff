#include "engine/StopAll.h"

#include "engine/DownloaderTool.h"
#include "engine/PanelFade.h"
#include "platform/ProcessTable.h"
#include "platform/Wait.h"
#include "ui/Form1.h"
#include "ui/controls/PointerEvents.h"

#include <QFileInfo>
#include <unistd.h>

namespace {
// Long enough for any fade to hide its panel (at most 4.4 s).
constexpr int kDismissSpacing = 8;
} // namespace

StopAll::StopAll(Form1 &form, PanelFade &fade) : QObject(&form), f(form), m_fade(fade)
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

QStringList StopAll::downloaderNames()
{
    const QString inUse = DownloaderTool::resolve();
    if (inUse.isEmpty())
        return DownloaderTool::processNames();
    return {QFileInfo(inUse).fileName()};
}

int StopAll::KillAllDownloads()
{
    using namespace platform::ProcessTable;
    const int ended = terminate(downloaderTree(scan(), downloaderNames(), ::getuid(), m_scope));
    emit DownloadersEnded();
    return ended;
}

int StopAll::firstVisiblePanel() const
{
    for (const auto &[i, panel] : f.Picture2)
        if (i >= FirstPanel && panel && !panel->isHidden())
            return i;
    return 0;
}

void StopAll::DismissAll()
{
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
        return;
    }
    const int i = firstVisiblePanel();
    if (i == 0) {
        m_dismissing = false;
        emit DismissAllFinished();
        return;
    }
    m_fade.Cancel(i);
    // The spacing is waited beside everything else, not in a loop of its
    // own: the click arrives inside a running download, whose stopped run
    // could otherwise end, and the next queued address start, only once
    // every panel had been dismissed.
    platform::afterSeconds(kDismissSpacing, this, [this] { DismissNext(); });
}
