#pragma once
// The four rule sets that re-lay the main window: window rules (the window's
// size changed), area rules (an area changed size), title-bar rules and
// settings-page rules.
#include <QObject>

class Form1;

class ResizeRules : public QObject
{
    Q_OBJECT
public:
    explicit ResizeRules(Form1 &form);

    void windowRules();
    void areaRules(int index);
    void titleBarRules();
    void pageRules();

private:
    Form1 &f;
};
