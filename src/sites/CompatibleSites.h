#pragma once
// "Display Compatible Sites List" on the settings page: loads the compatible
// sites window when it is not loaded and shows it, owned by the main window.
#include <QObject>
#include <QPointer>

class Form1;
class Form4;

class CompatibleSites : public QObject
{
    Q_OBJECT
public:
    explicit CompatibleSites(Form1 &form);

    // Loads the window (reading the sites file) unless it is loaded, then
    // shows it and brings it forward.
    void Open();
    // The loaded window, or nullptr.
    Form4 *window() const;

private:
    Form1 &f;
    QPointer<Form4> m_form;
};
