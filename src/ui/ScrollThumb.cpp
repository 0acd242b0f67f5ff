#include "ui/ScrollThumb.h"

#include "ui/Form1.h"
#include "ui/Units.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/PointerEvents.h"

#include <QApplication>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

const QColor kThumbHot(128, 128, 128);
constexpr double kTopLimit = 2;
// One wheel notch (120 eighths of a degree) moves the list by this many
// lines of this height.
constexpr double kWheelLine = 20;
// The space above the first panel, kept above the last one at the end of the
// travel.
constexpr double kListMargin = 16;

} // namespace

ScrollThumb::ScrollThumb(Form1 &form) : QObject(&form), f(form)
{
    if (f.Label7) {
        // Its own pointer movements only: the content area's hover reset
        // would take back the thumb's hover look at once.
        f.Label7->setAttribute(Qt::WA_NoMousePropagation);
        ctl::PointerEvents *ev = ctl::events(f.Label7);
        connect(ev, &ctl::PointerEvents::MouseDown, this, [this](Qt::MouseButton, QPointF p) { ThumbDown(p); });
        connect(ev, &ctl::PointerEvents::MouseMove, this, &ScrollThumb::ThumbMove);
    }
    // The list grows with every download and the content area with the
    // window: the thumb keeps showing where the list stands.
    for (int i : {ContentArea, DownloadsListArea})
        if (ctl::Picture *area = f.Picture1[i])
            connect(area, &ctl::Picture::Resize, this, &ScrollThumb::thumbFollowsList);
    // Wheel turns are taken wherever they land in the content area, also on
    // controls that keep their mouse events to themselves.
    qApp->installEventFilter(this);
}

double ScrollThumb::overflow() const
{
    ctl::Picture *content = f.Picture1[ContentArea];
    ctl::Picture *list = f.Picture1[DownloadsListArea];
    if (!content || !list)
        return 0;
    const double whole = std::max(0.0, ctl::height(list) - ctl::innerHeight(content));
    // The list grows by a little more than the panels stack (1.03 against
    // 1.02 panel heights per panel), so after some hundred downloads its end
    // is empty space taller than the view. The travel then ends with the
    // last shown panel at the top of the view, never past it.
    const ctl::Picture *last = lastShownPanel();
    if (!last)
        return whole;
    return std::min(whole, std::max(0.0, ctl::top(last) - kListMargin));
}

const ctl::Picture *ScrollThumb::lastShownPanel() const
{
    // Panels stand in the list in the order of their indexes (a cancelled
    // one is hidden and the later ones slide up over it), so the lowest
    // shown panel is the shown one with the highest index: only hidden
    // panels at the end are passed over.
    for (auto it = f.Picture2.end(); it != f.Picture2.begin();) {
        --it;
        if (it->first >= FirstPanel && it->second && !it->second->isHidden())
            return it->second;
    }
    return nullptr;
}

double ScrollThumb::bottomLimit() const
{
    ctl::Picture *content = f.Picture1[ContentArea];
    if (!content || !f.Label7)
        return kTopLimit;
    return ctl::innerHeight(content) - ctl::height(f.Label7) - 2;
}

void ScrollThumb::ThumbDown(QPointF pos)
{
    m_released = false;
    ThumbDragOriginY = static_cast<qint16>(std::lround(units::toWindowUnits(pos.y())));
}

void ScrollThumb::ThumbMove(Qt::MouseButtons buttons, QPointF pos)
{
    ctl::Label *thumb = f.Label7;
    ctl::Picture *content = f.Picture1[ContentArea];
    ctl::Picture *list = f.Picture1[DownloadsListArea];
    if (!thumb)
        return;
    thumb->setBackColor(kThumbHot);
    if (!(buttons & Qt::LeftButton) || m_released || !content || !list)
        return;

    // Each limit is enforced on the event after it was crossed, and ends
    // the drag.
    const double top = ctl::top(thumb);
    if (top < kTopLimit) {
        m_released = true;
        ctl::setTop(thumb, kTopLimit);
        ctl::setTop(list, 0);
        return;
    }
    if (top > ctl::height(content) - ctl::height(thumb) - 2) {
        m_released = true;
        ctl::setTop(thumb, bottomLimit());
        return;
    }
    const double moved = units::toWindowUnits(pos.y()) - ThumbDragOriginY;
    ctl::setTop(thumb, top + units::toPixels(moved));
    listFollowsThumb();
}

void ScrollThumb::listFollowsThumb()
{
    ctl::Picture *list = f.Picture1[DownloadsListArea];
    const double travel = bottomLimit() - kTopLimit;
    if (!list || !f.Label7)
        return;
    const double share = travel > 0 ? std::clamp((ctl::top(f.Label7) - kTopLimit) / travel, 0.0, 1.0) : 0.0;
    ctl::setTop(list, -share * overflow());
}

void ScrollThumb::thumbFollowsList()
{
    ctl::Picture *list = f.Picture1[DownloadsListArea];
    if (!list || !f.Label7)
        return;
    const double over = overflow();
    const double listTop = std::clamp(ctl::top(list), -over, 0.0);
    if (listTop != ctl::top(list))
        ctl::setTop(list, listTop);
    const double share = over > 0 ? -listTop / over : 0.0;
    ctl::setTop(f.Label7, kTopLimit + share * std::max(0.0, bottomLimit() - kTopLimit));
}

void ScrollThumb::ShowPanel(int index)
{
    ctl::Picture *content = f.Picture1[ContentArea];
    ctl::Picture *list = f.Picture1[DownloadsListArea];
    const ctl::Picture *panel = index >= FirstPanel ? f.Picture2[index] : nullptr;
    if (!content || !list || !panel || panel->isHidden())
        return;
    const double view = ctl::innerHeight(content);
    const double top = ctl::top(list) + ctl::top(panel);
    const double bottom = top + ctl::height(panel);
    double moved = 0;
    if (bottom + kListMargin > view)
        moved = view - kListMargin - bottom;
    if (top + moved < kListMargin)
        moved = kListMargin - top; // a panel taller than the view shows its top
    if (moved != 0)
        ctl::setTop(list, std::clamp(ctl::top(list) + moved, -overflow(), 0.0));
    thumbFollowsList();
}

void ScrollThumb::CloseUp()
{
    ctl::Picture *content = f.Picture1[ContentArea];
    ctl::Picture *list = f.Picture1[DownloadsListArea];
    if (!content || !list)
        return;
    const ctl::Picture *last = lastShownPanel();
    const double end = last ? ctl::top(last) + ctl::height(last) + kListMargin : 0;
    const double lowest = std::min(0.0, ctl::innerHeight(content) - end);
    if (ctl::top(list) < lowest)
        ctl::setTop(list, lowest);
    thumbFollowsList();
}

void ScrollThumb::ScrollBy(double pixels)
{
    ctl::Picture *list = f.Picture1[DownloadsListArea];
    if (!list)
        return;
    ctl::setTop(list, std::clamp(ctl::top(list) + pixels, -overflow(), 0.0));
    thumbFollowsList();
}

bool ScrollThumb::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    ctl::Picture *content = f.Picture1[ContentArea];
    if (!target || !content || (target != content && !content->isAncestorOf(target)))
        return false;
    // The settings page, when shown, keeps its own scrolling.
    if (f.Picture5 && f.Picture5->isVisible())
        return false;
    auto *e = static_cast<QWheelEvent *>(event);
    const double pixels = !e->pixelDelta().isNull()
                              ? e->pixelDelta().y()
                              : e->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * kWheelLine;
    ScrollBy(pixels);
    e->accept();
    return true;
}
