#pragma once
// Keeps the history viewer Form3 of the main window: loads it (hidden) when it
// is first needed, again after "X" unloaded it, and shows it on "Display
// Download History".
#include <QObject>
#include <QPointer>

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

private:
    Form1 &f;
    QPointer<Form3> m_form;
};
