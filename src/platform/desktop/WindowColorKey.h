#pragma once
// A colour key for a top-level window: its pixels of exactly one colour are
// see-through and let clicks through to what lies behind, everything else
// stays opaque. On X11 this is a window shape (the X Shape extension, through
// QWidget::setMask) computed from the window's own pixels; it is recomputed
// after the window has painted following a change that can move key-colour
// pixels (a resize, a state change, a child area moved, shown or hidden).
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

namespace platform {

// The region of every pixel of `image` whose colour is not exactly `key`
// (alpha ignored), as banded rectangles.
QRegion opaqueRegion(const QImage &image, QRgb key);

// Whether windows of the named Qt platform can be shaped: X11 (also through
// XWayland). Elsewhere the window stays opaque.
bool windowShapesSupported(const QString &platformName);
// Whether the key is kept for windows of the named platform: where windows
// can be shaped, and on the off-screen platform the tests run on, which
// computes the shape without a screen to cut it out of.
bool colorKeyKept(const QString &platformName);

class WindowColorKey : public QObject
{
    Q_OBJECT
public:
    // Applies the key to `window` (a top-level widget) and keeps it applied
    // for the window's life. Returns nullptr, changing nothing, where the
    // platform has no window shapes or there is no window. The key object is
    // a child of the window; a second call replaces the first key.
    static WindowColorKey *apply(QWidget *window, const QColor &key);
    // The key applied to `window`, if any.
    static WindowColorKey *of(const QWidget *window);

    QColor key() const { return m_key; }
    // Renders the window and sets its shape now.
    void recompute();
    // The shape last computed: every pixel not of the key colour.
    QRegion shape() const { return m_shape; }
    // Number of recomputations so far.
    int recomputations() const { return m_count; }

signals:
    void ShapeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowColorKey(QWidget *window, const QColor &key);
    void watch(QObject *o);
    void markDirty();
    void scheduleAfterPaint();

    QPointer<QWidget> m_window;
    QColor m_key;
    QRegion m_shape;
    bool m_shapesWindow = false;
    bool m_dirty = true;
    bool m_scheduled = false;
    int m_count = 0;
};

} // namespace platform
