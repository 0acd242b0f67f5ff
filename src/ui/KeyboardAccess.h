#pragma once
// Keyboard and screen-reader access to a window whose furniture is drawn from
// labels and pictures. The clickable labels become actions: they take the
// focus from the keyboard only (a click gives them none, so the mouse look is
// the same as without this), Enter or Space does what a click does, a focus
// mark outlines them while the keyboard has put the focus there, and
// assistive technology sees them as push buttons, links or tabs named by
// their captions. The main window's Tab order is one ordered table of control
// names (KeyboardAccess.cpp, kFocusOrder), walked over what is shown at the
// moment: the header, the current view (download panels newest first, or the
// settings page top to bottom), the side panel, then the window buttons.
// The keys every window's actions share (Enter, Space, Escape, the focus
// mark) are ActionKeys'; this class makes the actions and moves the main
// window's focus.
//
// Keys of the main window: Tab / Shift+Tab, Enter and Space on an action,
// Ctrl+Tab switches between Downloads and Settings, F6 / Shift+F6 moves
// between the header, the content area and the side panel, Page Up / Page
// Down scroll the current view, Escape closes the saved notice; windows given
// to closeOnEscape close on Escape. A control focused from the keyboard is
// scrolled into view.
//
// To make one more control reachable:
//  - a control of the main window: one row in kFocusOrder, with its
//    objectName ("#" for the panel index of per-panel controls), its place in
//    the order, its area and its kind;
//  - a control of another window: KeyboardAccess::addAction(widget, kind).
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

class Form1;
class QWidget;

class KeyboardAccess : public QObject
{
    Q_OBJECT
public:
    // What a control is for a screen reader, and how the keyboard uses it.
    enum class Kind {
        Button,  // a clickable label read as a push button
        Link,    // a clickable label that opens a page, file or mail: a link
        Tab,     // a view tab
        Control, // a windowed control (check box, option, list, text box):
                 // its own keys; named where it has no caption of its own
        Status,  // a label that changes often (clock, counter): read on
                 // demand, never announced on its own
        Group,   // a download panel: its texts read as one group
        Window,  // a window read as a frame with its name
    };
    // Where a focus stop of the main window is, for F6.
    enum class Area { Header, Downloads, Settings, Side, WindowButtons, None };

    explicit KeyboardAccess(Form1 &form);
    ~KeyboardAccess() override;

    // Makes w an action (or names a control) of a window where Qt moves the
    // focus: Tab focus, Enter and Space as a click, the focus mark and an
    // accessible role. name and description override the caption and the
    // tool-tip as what is read.
    static void addAction(QWidget *w, Kind kind, const QString &name = QString(),
                          const QString &description = QString());
    // A list whose rows open on a click: Enter opens the current row.
    static void setOpensRows(QWidget *list);
    static bool isAction(const QWidget *w);
    static Kind kindOf(const QWidget *w);
    // What a left click on w does: press and release at its middle.
    static void activate(QWidget *w);
    // Escape in window (or on any of its controls) runs close.
    static void closeOnEscape(QWidget *window, std::function<void()> close);
    // The control whose focus mark is shown, if any.
    static QWidget *markedControl();

    // The main window's focus stops in Tab order as shown now (visible and
    // enabled), and the area of each.
    QList<QWidget *> focusChain() const;
    Area areaOf(const QWidget *w) const;
    // Registers the per-panel controls of panel index (Form1::PanelCreated).
    void attachPanel(int index);
    // A widget beside the settings page that moves with it, below its foot:
    // Page Down reaches its bottom, and its controls are scrolled into view
    // with the page.
    void addPagePart(QWidget *part);

    // The panel's end texts, each announced once.
    static bool isEnding(const QString &title);
    // The object that carries announcements to assistive technology (read as
    // a notification with the last message as its name).
    QObject *announcement() const;

public slots:
    // Says text once to assistive technology, as a notification.
    void Announce(const QString &text);
    // Panel index was cancelled: the keyboard leaves it for the next panel
    // (or the address bar).
    void PanelCancelled(int index);

signals:
    // A download panel's end was announced to assistive technology.
    void Announced(int panel, const QString &text);
    // The downloads list is to scroll by this many pixels (positive: towards
    // its top), as the thumb and the wheel scroll it.
    void ScrollDownloads(double pixels);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // addAction without a focus policy: in the main window this class moves
    // the focus itself.
    static void describe(QWidget *w, Kind kind, const QString &name, const QString &description = QString());
    void registerRows(int panel);
    void moveFocus(bool forward);
    void moveArea(bool forward);
    void switchView();
    void bringIntoView(QWidget *w);
    bool pageKey(bool up);
    void titleChanged(int panel);
    // The download panel (index above 0) w is on, or -1.
    int panelOf(const QWidget *w) const;
    // The focused control of a panel is disabled or hidden: the panel keeps
    // the keyboard (Form1::focusMover).
    bool keepFocusOnPanel();
    void focusAfterPanel(int panel);

    // The part of w's page that holds it: the page or a part added to it.
    QWidget *pagePartOf(const QWidget *w) const;

    Form1 &f;
    QList<QPointer<QWidget>> m_pageParts;
    QSet<int> m_announced;
    QSet<int> m_started;
    // A panel's control that left the keyboard to its panel while it could
    // not take it (disabled or hidden), and has it back when it can.
    QPointer<QWidget> m_heldFor;
    QObject *m_announcement = nullptr;
    // The address bar was disabled (a download starting) while it had the
    // keyboard: the window holds it until the bar is usable again.
    bool m_barHeldByWindow = false;
};
