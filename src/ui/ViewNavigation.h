#pragma once
// The two views of the content area and the settings page's movement: the
// "Downloads" and "Settings" tabs with their underlines, dragging the page up
// and down, the right button that puts it back, the accelerating glide back
// to the top after a double-click, and the "Save Settings" button kept at the
// middle of the visible part of the page. The mouse wheel scrolls the page
// between its top and its foot.
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

namespace ctl {
class Timer;
}

class Form1;
class QWidget;

class ViewNavigation : public QObject
{
    Q_OBJECT
public:
    explicit ViewNavigation(Form1 &form);

    // Glide direction: true moves the page up (its top decreases) until its
    // top is at most 1, false moves it down until its top is at least 1.
    bool PageSnapUp = false;
    // Tick counter of the glide; each tick moves the page PageSnapStep / 10 px.
    qint16 PageSnapStep = 0;
    // Pointer y (page coordinates) at the last press on the page.
    qint32 PageDragOriginY = 0;

    void ShowDownloadsView(); // "Downloads" tab
    void ShowSettingsView();  // "Settings" tab
    void StartGlide();        // a double-click on the page, an area or the cover
    void GlideStep();         // one tick of Timer11
    // One tick of Timer10. The timer runs only while the button may be out
    // of place: from a move, resize or show of the page, a resize of the
    // content area or of the button, until the tick that places it.
    void PlaceSaveButton();

    // A part shown below the page that moves with it (the downloader
    // section): the page's foot is the lowest part's foot, and the wheel
    // turned over it scrolls the page too.
    void addPagePart(QWidget *part);
    // Moves the page by pixels (positive: towards its top), no further than
    // its top at the view's top or its foot at the view's foot; a page
    // dragged beyond either only comes back towards them.
    void ScrollPage(double pixels);

    // Top of "Save Settings" in page coordinates: the middle of the visible
    // part of a content area of inner height h, kept inside [button height,
    // h - button height].
    static double saveButtonTop(double h, double pageTop, double buttonHeight);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether this event of watched can move the "Save Settings" button.
    bool movesTheSaveButton(QObject *watched, QEvent::Type type) const;
    void onPageDown(Qt::MouseButton button, QPointF pos);
    void onPageMove(Qt::MouseButtons buttons, QPointF pos);
    void onTabMove(int index);
    bool onPage(const QWidget *w) const;
    // The blank cover over the part of the downloads list in view, in front
    // of its panels, while it is shown.
    void coverTheView();

    Form1 &f;
    QList<QPointer<QWidget>> m_pageParts;
    QPointer<ctl::Timer> m_placementTimer;
    QObject *m_page = nullptr;
};
