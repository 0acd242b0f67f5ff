#pragma once
// The downloader's output of one download in a plain window of its own:
// read-only, the newest at the end, "Copy" puts it all on the clipboard.
// It follows the download while it runs.
#include "engine/RunLog.h"

#include <QWidget>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class QTimer;

class RunLogWindow : public QWidget
{
    Q_OBJECT
public:
    // log: the kept output; title: the download's.
    RunLogWindow(std::shared_ptr<const RunLog> log, const QString &title, QWidget *parent = nullptr);

    QString shownText() const;

private:
    void refresh();

    std::shared_ptr<const RunLog> m_log;
    quint64 m_shown = ~quint64(0);
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_copy = nullptr;
    QTimer *m_follow = nullptr;
};
