/*
 * Keeps one log per panel and opens it in a window. Follow() links a starting download to its
 * panel's log and notes the address, by which ShowLogFor() later finds the panel. Log and window
 * are made when first needed and then reused.
 */
#include "downloads/RunLogs.h"

#include "engine/Download.h"
#include "ui/DownloadPanel.h"
#include "ui/Form1.h"
#include "ui/RunLogWindow.h"
#include "ui/controls/PointerEvents.h"

RunLogs::RunLogs(Form1 &form) : QObject(&form), f(form) {}

void RunLogs::Follow(Download *download)
{
    std::shared_ptr<RunLog> &log = m_logs[download->panel()];
    if (!log)
        log = std::make_shared<RunLog>();
    else
        // A paused download continued: its runs follow one another.
        log->note(QStringLiteral("--- continued ---"));
    // The download gets a plain pointer; the shared pointer in m_logs keeps the log alive.
    download->setLog(log.get());
    // An address downloaded again replaces its earlier panel, so the latest one is found.
    m_panelOf.insert(download->address(), download->panel());
}

void RunLogs::ShowLogFor(const QString &address)
{
    if (m_panelOf.contains(address))
        ShowLog(m_panelOf.value(address));
}

void RunLogs::attach(int panel)
{
    DownloadPanelView *view = DownloadPanel::at(f, panel);
    if (!view)
        return;
    ctl::Label *action = view->showLog();
    connect(ctl::events(action), &ctl::PointerEvents::MouseUp, this,
            [this, panel, action](Qt::MouseButton button, QPointF pos) {
                // The left button must be released inside the label, so dragging away calls the
                // click off.
                if (button == Qt::LeftButton && action->rect().contains(pos.toPoint()))
                    ShowLog(panel);
            });
}

// Gives null for a panel that has no log yet, and creates none.
const RunLog *RunLogs::logOf(int panel) const
{
    const std::shared_ptr<RunLog> log = m_logs.value(panel);
    return log.get();
}

void RunLogs::ShowLog(int panel)
{
    // m_windows holds QPointers, so a destroyed window reads as null and a new one is made.
    if (RunLogWindow *open = m_windows.value(panel)) {
        open->raise();
        open->activateWindow();
        return;
    }
    // A panel without a run gets an empty log, which a later Follow() goes on to use.
    std::shared_ptr<RunLog> &log = m_logs[panel];
    if (!log)
        log = std::make_shared<RunLog>();
    QString title = f.Label1[panel] ? f.Label1[panel]->caption() : QString();
    auto *window = new RunLogWindow(log, title, &f);
    m_windows.insert(panel, window);
    window->show();
}
