#pragma once
// The log of each download's runs, kept by its panel for this session, and
// "Show Log" on the panel, which opens it in a window of its own.
#include "engine/RunLog.h"
#include "ui/RunLogWindow.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <memory>

class Download;
class Form1;

class RunLogs : public QObject
{
    Q_OBJECT
public:
    explicit RunLogs(Form1 &form);

    // A run starts in its panel: its output is added to that panel's log.
    void Follow(Download *download);
    // Connects "Show Log" of a newly created panel.
    void attach(int panel);
    // Opens the log of that panel (brought forward when it is open).
    void ShowLog(int panel);

    const RunLog *logOf(int panel) const;
    // The same by address: the latest download of it this session.
    bool hasLogFor(const QString &address) const { return m_panelOf.contains(address); }
    void ShowLogFor(const QString &address);
    RunLogWindow *windowOf(int panel) const { return m_windows.value(panel); }

private:
    Form1 &f;
    QHash<int, std::shared_ptr<RunLog>> m_logs;
    QHash<int, QPointer<RunLogWindow>> m_windows;
    QHash<QString, int> m_panelOf; // by address
};
