#pragma once
// The four rule sets that re-lay the main window: window rules (the window's
// size changed), area rules (an area changed size), title-bar rules and
// settings-page rules, plus the title geometry of the download panels.
//
// Each rule reads the sizes as they are when it runs. Setting a container's
// size raises its Resize at once, so the rule sets nest exactly as the
// window's events do; the last pass over a container therefore sees its final
// size. Every step stands alone: a refused size (negative) or a missing
// control skips that step and the next one runs.
#include <QObject>

class Form1;

class ResizeRules : public QObject
{
    Q_OBJECT
public:
    // Connects the areas, title bar, settings page and existing panels.
    explicit ResizeRules(Form1 &form);

    void windowRules();
    void areaRules(int index);
    void titleBarRules();
    void pageRules();
    // Every title label Label1(k): left 10, width = inner width of its own
    // panel Picture2(k) - 20.
    void titleGeometry();

    // A download panel Picture2(index) made at run time: its resizes re-lay
    // the title labels. Connecting twice is harmless.
    void connectPanel(int index);

private:
    void placePanel(int index);

    Form1 &f;
};
