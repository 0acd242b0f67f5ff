#pragma once
// The settings page's own rules: the check-box pairs that exclude each other,
// the clipboard box that starts and stops the monitor, and the retry count
// box that only holds numbers.
#include <QObject>

class Form1;

class SettingsControls : public QObject
{
    Q_OBJECT
public:
    explicit SettingsControls(Form1 &form);

    void CheckClick(int index);
    void RetryBoxChange();

private:
    Form1 &f;
    bool m_resettingRetryBox = false;
};
