/*
 * Works out which pixels of a top-level widget differ from the key colour and, on xcb, sets that
 * region as the window's mask. An event filter on the window and its direct children marks the
 * shape stale, and the next paint that the filter sees queues one recompute. That pass renders the
 * window into an image, scans it for opaque runs and compares the result with the last shape. On a
 * platform that keeps the key without window shapes, the region is computed and announced but no
 * mask is set.
 */
#include "platform/desktop/WindowColorKey.h"

#include <QChildEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QVector>

#include <utility>
#include <vector>

namespace platform {

QRegion opaqueRegion(const QImage &source, QRgb key)
{
    // Both accepted formats store one QRgb per pixel, which the cast on each scan line relies on;
    // anything else is converted first.
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    const QRgb want = key & 0x00ffffffu;
    const int w = image.width();
    const int h = image.height();

    // Rows with the same opaque spans are merged into one band, which keeps
    // the rectangle count (and the X server's work) small.
    QVector<QRect> rects;
    std::vector<std::pair<int, int>> spans, bandSpans;
    int bandTop = 0;
    // Spans are half-open, as is the band: rows bandTop up to but not including bottom. With the
    // key only at x = 2 in a 5 by 3 image, the spans (0,2) and (3,5) hold for all rows and give
    // two rectangles, each 2 wide and 3 high.
    auto closeBand = [&](int bottom) {
        for (const auto &[x0, x1] : bandSpans)
            rects.append(QRect(x0, bandTop, x1 - x0, bottom - bandTop));
    };
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        spans.clear();
        int x = 0;
        while (x < w) {
            while (x < w && (line[x] & 0x00ffffffu) == want)
                ++x;
            if (x == w)
                break;
            const int start = x;
            while (x < w && (line[x] & 0x00ffffffu) != want)
                ++x;
            spans.emplace_back(start, x);
        }
        if (y == 0 || spans != bandSpans) {
            if (y > 0)
                closeBand(y);
            bandSpans.swap(spans);
            bandTop = y;
        }
    }
    // The last band has no differing row after it to close it.
    if (h > 0)
        closeBand(h);

    // setRects() takes rectangles sorted by top, then left, not overlapping, and equally high
    // where they share a top; the scan from top to bottom and left to right yields them so.
    QRegion region;
    if (!rects.isEmpty())
        region.setRects(rects.constData(), static_cast<int>(rects.size()));
    return region;
}

bool windowShapesSupported(const QString &platformName) { return platformName == QLatin1String("xcb"); }

bool colorKeyKept(const QString &platformName)
{
    return windowShapesSupported(platformName) || platformName == QLatin1String("offscreen");
}

WindowColorKey *WindowColorKey::apply(QWidget *window, const QColor &key)
{
    if (!window || !window->isWindow() || !colorKeyKept(QGuiApplication::platformName()))
        return nullptr;
    // The old key goes first, since of() finds a key by its type among the window's children and
    // expects one. Its event filter ends with it.
    delete of(window);
    auto *k = new WindowColorKey(window, key);
    // Painted already: paint again so that the shape follows at once.
    if (window->isVisible())
        window->update();
    return k;
}

WindowColorKey *WindowColorKey::of(const QWidget *window)
{
    return window ? window->findChild<WindowColorKey *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Children present now are watched here, later ones through ChildAdded. m_dirty starts out true,
// so the first paint computes a shape without any other change.
WindowColorKey::WindowColorKey(QWidget *window, const QColor &key)
    : QObject(window), m_window(window), m_key(key),
      m_shapesWindow(windowShapesSupported(QGuiApplication::platformName()))
{
    watch(window);
    for (QObject *child : window->children())
        watch(child);
}

void WindowColorKey::watch(QObject *o)
{
    if (o && o->isWidgetType())
        o->installEventFilter(this);
}

void WindowColorKey::markDirty() { m_dirty = true; }

void WindowColorKey::scheduleAfterPaint()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Queued: the whole window is painted in one pass, and this runs after
    // the pass has ended.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so that a change during recompute() can queue another pass.
            // m_dirty is tested again because recompute() is public and may have run since this
            // call was queued.
            m_scheduled = false;
            if (m_dirty)
                recompute();
        },
        Qt::QueuedConnection);
}

// Only notes changes and returns false, so the watched widgets still handle their events. A
// child's move counts because it shifts pixels inside the window. A paint with m_dirty unset
// queues nothing.
bool WindowColorKey::eventFilter(QObject *watched, QEvent *event)
{
    const bool isWindow = watched == m_window;
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
        // The window's own move changes no pixel of it.
        if (!(isWindow && event->type() == QEvent::Move))
            markDirty();
        break;
    case QEvent::WindowStateChange: markDirty(); break;
    case QEvent::ChildAdded:
        if (isWindow) {
            watch(static_cast<QChildEvent *>(event)->child());
            markDirty();
        }
        break;
    case QEvent::ChildRemoved:
        if (isWindow)
            markDirty();
        break;
    case QEvent::Paint:
        if (m_dirty)
            scheduleAfterPaint();
        break;
    default: break;
    }
    return false;
}

void WindowColorKey::recompute()
{
    QWidget *w = m_window;
    // Leaves m_dirty set, so a later paint tries again once the window has a size.
    if (!w || w->size().isEmpty())
        return;
    // Cleared before render(), whose own paint events pass through the filter and would otherwise
    // queue a further pass.
    m_dirty = false;
    ++m_count;
    QImage image(w->size(), QImage::Format_RGB32);
    // The window as painted, also where the current shape cuts it away.
    w->render(&image, QPoint(), QRegion(),
              QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    const QRegion shape = opaqueRegion(image, m_key.rgb());
    if (shape.isEmpty()) // nothing but the key: an empty mask would show it all
        return;
    // The second test puts the mask back when it was changed elsewhere while the computed shape
    // stayed the same. m_shape is stored before the signal, so a receiver that calls shape() gets
    // the new region.
    if (shape != m_shape || (m_shapesWindow && w->mask() != shape)) {
        m_shape = shape;
        if (m_shapesWindow)
            w->setMask(shape);
        emit ShapeChanged();
    }
}

} // namespace platform
