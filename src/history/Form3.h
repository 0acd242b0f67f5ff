#pragma once
// The history viewer: a small borderless window, owned by the main window so
// that it stays above it, listing the downloads of this session (title,
// address, date and time). Closing it with "X" unloads it and its rows; the
// next use loads a fresh, empty one.
#include "ui/controls/Picture.h"

class QTreeView;
class QTreeWidgetItem;

namespace ctl {
class Label;
class ListView;
class Timer;
} // namespace ctl

class Form3 : public ctl::Picture
{
    Q_OBJECT
public:
    // Creates the window (not shown) and runs its load steps.
    explicit Form3(QWidget *owner);

    ctl::Picture *Picture1 = nullptr; // title strip, drags the window
    ctl::Picture *Picture2 = nullptr; // invisible holder of Timer1
    ctl::Picture *Picture3 = nullptr; // separator strip under the header row
    ctl::Picture *Picture4 = nullptr; // covers the header until it is restyled
    ctl::Label *Label1 = nullptr;     // "X"
    ctl::ListView *ListView1 = nullptr;
    ctl::Drawing *Line1 = nullptr;  // on Picture3
    ctl::Drawing *Shape1 = nullptr; // frame around the list area
    ctl::Timer *Timer1 = nullptr;   // one-shot header restyle

    // A row: text the title, sub-item 1 the address, sub-item 2 the date-time.
    void AddRow(const QString &title, const QString &address, const QString &when);
    // "X": hides the window and lets it go with its rows.
    void Unload();
    bool isUnloaded() const { return m_unloaded; }
    // Opens the address of a clicked row in the web browser.
    void OpenRow(QTreeWidgetItem *item);

    // Toggles the header's push-button style: sections that press like buttons
    // and are drawn raised, or flat ones. A list view starts with buttons.
    static void LV_FlatHeaders(QWidget *parent, QTreeView *list);
    // Whether the header currently has the push-button style.
    static bool hasHeaderButtons(const QTreeView *list);

    // The http or https address with a host that is handed to the browser,
    // with the characters a strict reading refuses encoded; empty when the
    // address may not be handed on.
    static QString webAddress(const QString &address);

signals:
    void Unloaded();

private:
    void Load();
    void RestyleHeader();
    void onStripMove(Qt::MouseButtons buttons, QPointF pos);

    bool m_unloaded = false;
    bool m_systemMove = true; // until the window system refuses
    QPointF m_pressPos;
};
