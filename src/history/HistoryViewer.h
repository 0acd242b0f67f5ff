#pragma once
// Keeps the history viewer Form3 of the main window: loads it (hidden) when it
// is first needed, again after "X" unloaded it, and shows it on "Display
// Download History".
#include <QObject>
#include <QPointer>
#include <functional>

class Form1;
class Form3;

class HistoryViewer : public QObject
{
    Q_OBJECT
public:
    explicit HistoryViewer(Form1 &form);

    // The loaded viewer, loading a new hidden one when there is none.
    Form3 *Load();
    // The loaded viewer, or nullptr when it is not loaded.
    Form3 *form() const;
    // Loads the viewer if needed and shows it above the main window.
    void Show();
    // A row of this session's history, in the viewer (loaded if needed).
    void AddRow(const QString &title, const QString &address, const QString &when);
    // Where the log of this session's download of an address is kept: a
    // row's context menu offers "Show Log" when has says there is one.
    void setLogs(std::function<bool(const QString &)> has, std::function<void(const QString &)> show)
    {
        m_hasLog = std::move(has);
        m_showLog = std::move(show);
    }
    // The context menu of the row at pos of the list (tests call it).
    void RowMenu(const QPoint &pos);

private:
    Form1 &f;
    QPointer<Form3> m_form;
    std::function<bool(const QString &)> m_hasLog;
    std::function<void(const QString &)> m_showLog;
};
