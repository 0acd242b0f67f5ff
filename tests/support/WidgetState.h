#pragma once
// Everything a window shows and holds in its widgets: visibility, geometry
// (the fractional one too), colours, fonts, captions, hints, pointers,
// focus, stacking, selections, the drawings on pictures and the timers. Two
// equal states mean two windows alike, so a test can reuse one window
// across table rows and prove, before each row, that it is back where a
// fresh window starts.
#include <QCursor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QVariant>

class QObject;
class QWidget;
namespace ctl {
class Drawing;
}

namespace widgetstate {

class State
{
public:
    // Read at once; the text for a difference is made only when asked for.
    explicit State(const QWidget *window);

    // One line per item that differs, "-path|property=value" for this
    // (fresh) state and "+..." for now; empty when the two are equal.
    // Items of the objects in timeDriven (a clock, a timer that fires once
    // after the start) are left out: they change with time in any window.
    QStringList differences(const State &now, const QList<const QObject *> &timeDriven = {}) const;

private:
    struct Item
    {
        QPointer<const QObject> object;
        const char *property;
        QVariant value;
    };
    void widget(const QWidget *w, int z);
    void add(const QObject *o, const char *property, QVariant value);
    static QString line(const Item &item);

    const QWidget *m_window;
    QList<Item> m_items;
};

// What pointer movements and a test's own steps leave behind besides the
// looks: shown and hidden widgets, positions, hints, pointers, the focus,
// text selections and the drawings on pictures. Taken from a fresh window,
// put back on the same window later.
class Saved
{
public:
    explicit Saved(QWidget *window);
    void restore() const;

private:
    struct Widget
    {
        QPointer<QWidget> widget;
        bool hidden;
        QRectF placed;
        QString hint;
        bool ownPointer;
        QCursor pointer;
        int selectionStart, selectionLength, cursorPosition;
    };
    struct Drawing
    {
        QPointer<ctl::Drawing> drawing;
        double x1, y1, x2, y2;
        bool visible;
    };
    QList<Widget> m_widgets;
    QList<Drawing> m_drawings;
    QPointer<QWidget> m_focus;
};

// True when a shared window shows no differences from its fresh state;
// otherwise the first of them go to the test's output, so that a row that
// needed a new window is seen, and the caller makes one.
bool cameBack(const QStringList &differences);

} // namespace widgetstate
