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
#include <QHash>
#include <QObject>
#include <QPointF>
#include <set>
#include <vector>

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
    // The same for one panel's title label.
    void titleGeometry(int index);

    // A download panel Picture2(index) made at run time: its resizes re-lay
    // the title labels. Connecting twice is harmless.
    void connectPanel(int index);

    // Places the panels whose placing was put off while they were out of
    // view and that are now in (or near) the downloads view. Called when the
    // view changed (the list scrolled, the content area grew).
    void placeInView();
    // The same after panels moved within the list (the slide-up).
    void placePanelsThatMoved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placePanel(int index);
    // Places the panel now when it can be seen, else when it comes into view.
    void placeOrDefer(int index);
    bool nearView(int index) const;
    void panelResized();

    Form1 &f;
    // A title depends only on its own panel's width, so a panel's resize
    // re-lays its own title: the panel is found by its widget.
    QHash<const QObject *, int> m_panelIndex;
    // The list width every panel was last placed for, and the panels made
    // since then: a list that only grew in height places just those, so a
    // new panel costs the same with a thousand panels as with one.
    double m_placedListWidth = -1;
    std::vector<int> m_unplaced;
    // Shown panels out of view that are not yet placed for the list's
    // width: a window resize re-lays only what can be seen, so its cost does
    // not grow with the number of downloads.
    std::set<int> m_outOfView;
    // List top and view height at the last look for panels coming into view.
    QPointF m_lastView{qQNaN(), qQNaN()};
};
