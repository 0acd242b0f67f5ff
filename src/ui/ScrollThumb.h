#pragma once
// The scroll thumb Label7 of the downloads list: a small slider at the right
// edge of the content area. Its travel, from top 2 to its bottom limit, spans
// the whole part of the list that does not fit into the content area, so
// every download panel can be brought into view; the mouse wheel over the
// downloads view scrolls the list and moves the thumb with it. A new
// download's panel is scrolled into view, and the list closes up when
// panels go.
#include <QObject>
#include <QPointF>

class Form1;
namespace ctl {
class Picture;
}

class ScrollThumb : public QObject
{
    Q_OBJECT
public:
    explicit ScrollThumb(Form1 &form);

    // Pointer y over the thumb at the last press, in window units (1/15 px).
    qint16 ThumbDragOriginY = 0;

    void ThumbDown(QPointF pos);
    void ThumbMove(Qt::MouseButtons buttons, QPointF pos);
    // Scrolls the list by the given pixels (positive: towards its top).
    void ScrollBy(double pixels);
    // Panels have gone or slid up: where the view shows empty list below
    // the last shown panel, the list comes down until that panel's foot is
    // at the view's foot (or the list at its top).
    void CloseUp();
    // Scrolls the list as little as needed for panel index to show whole
    // (a download starts in it).
    void ShowPanel(int index);

    // How far the list can be scrolled up: how far it reaches below the
    // content area (0 when it fits), but never so far that its last shown
    // panel leaves the view through the top.
    double overflow() const;
    // The thumb's lowest top.
    double bottomLimit() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const ctl::Picture *lastShownPanel() const;
    void listFollowsThumb();
    void thumbFollowsList();

    Form1 &f;
    // Set when a limit ends the drag; the next press starts a new one.
    bool m_released = false;
};
