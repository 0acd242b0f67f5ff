#pragma once
// The two views of the content area and the settings page's movement: the
// "Downloads" and "Settings" tabs with their underlines, dragging the page up
// and down, the right button that puts it back, the accelerating glide back
// to the top after a double-click, and the "Save Settings" button kept at the
// middle of the visible part of the page.
#include <QObject>
#include <QPointF>
#include <QPointer>

namespace ctl {
class Timer;
}

class Form1;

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

    // Top of "Save Settings" in page coordinates: the middle of the visible
    // part of a content area of inner height h, kept inside [button height,
    // h - button height].
    static double saveButtonTop(double h, double pageTop, double buttonHeight);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPageDown(Qt::MouseButton button, QPointF pos);
    void onPageMove(Qt::MouseButtons buttons, QPointF pos);
    void onTabMove(int index);

    Form1 &f;
    QPointer<ctl::Timer> m_placementTimer;
    QObject *m_page = nullptr;
};
