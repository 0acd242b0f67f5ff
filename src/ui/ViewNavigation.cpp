#include "ui/ViewNavigation.h"

#include "ui/Form1.h"
#include "ui/OwnPointer.h"
#include "ui/Palette.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/PointerEvents.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The page's resting top: the window rules and the right button put it here.
constexpr double kRestingTop = -1;
// The glide stops once the top reaches this line from either side.
constexpr double kGlideLine = 1;
// One wheel notch (120 eighths of a degree) moves the page by the desktop's
// lines per notch of this height, as it moves the downloads list.
constexpr double kWheelLine = 20;

} // namespace

ViewNavigation::ViewNavigation(Form1 &form) : QObject(&form), f(form)
{
    if (ctl::Label *tab = f.Label9[DownloadsTab])
        connect(ctl::events(tab), &ctl::PointerEvents::Click, this, &ViewNavigation::ShowDownloadsView);
    if (ctl::Label *tab = f.Label9[SettingsTab])
        connect(ctl::events(tab), &ctl::PointerEvents::Click, this, &ViewNavigation::ShowSettingsView);
    for (const auto &[i, tab] : f.Label9)
        connect(ctl::events(tab), &ctl::PointerEvents::MouseMove, this, [this, index = i] { onTabMove(index); });

    OwnPointer *page = OwnPointer::of(f.Picture5);
    connect(page, &OwnPointer::MouseDown, this, &ViewNavigation::onPageDown);
    connect(page, &OwnPointer::MouseMove, this, &ViewNavigation::onPageMove);
    connect(page, &OwnPointer::DblClick, this, &ViewNavigation::StartGlide);
    for (const auto &[i, area] : f.Picture1)
        connect(OwnPointer::of(area), &OwnPointer::DblClick, this, &ViewNavigation::StartGlide);
    connect(OwnPointer::of(f.Picture14), &OwnPointer::DblClick, this, &ViewNavigation::StartGlide);

    // Wheel turns are taken wherever they land on the page, before the
    // control under the pointer: a turn sent to a label straight away is
    // never passed up to the page.
    qApp->installEventFilter(this);

    // The cover keeps hiding the panels while the list scrolls or grows and
    // while new panels are made in front of it.
    if (ctl::Picture *list = f.Picture1[DownloadsListArea])
        connect(list, &ctl::Picture::Resize, this, &ViewNavigation::coverTheView);
    connect(&f, &Form1::PanelCreated, this, &ViewNavigation::coverTheView);

    connect(f.glideTimer(), &ctl::Timer::Tick, this, &ViewNavigation::GlideStep);
    connect(f.saveButtonTimer(), &ctl::Timer::Tick, this, &ViewNavigation::PlaceSaveButton);
    // What the button's place depends on (seen through the filter above).
    m_placementTimer = f.saveButtonTimer();
    m_page = f.Picture5;
}

bool ViewNavigation::movesTheSaveButton(QObject *watched, QEvent::Type type) const
{
    // Kept apart from the window: its parts go one by one when it closes.
    if (watched == m_page)
        // A hidden page's moves are told when it shows.
        return type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show;
    return type == QEvent::Resize
           && (watched == f.Picture1[ContentArea] || watched == f.Label13[SaveSettingsButton]);
}

void ViewNavigation::ShowDownloadsView()
{
    f.Line3->setVisible(false);
    f.Line2->setVisible(true);
    f.Picture5->hide();
    f.Label27->show();
    f.Picture14->hide();
}

void ViewNavigation::ShowSettingsView()
{
    f.Line3->setVisible(true);
    f.Line2->setVisible(false);
    ctl::setTop(f.Picture5, 0);
    ctl::setLeft(f.Picture5, 0);
    f.Picture5->show();
    // The cover hides the chooser's own drop-down button until it is used.
    ctl::setLeft(f.Picture11, ctl::left(f.Combo1) + ctl::width(f.Combo1) - 20);
    f.Label27->hide();
    // The cover blanks the download panels wherever the page, dragged down,
    // leaves the content area open.
    ctl::Picture *content = f.Picture1[ContentArea];
    ctl::setGeometry(f.Picture14, 0, 0, ctl::width(content), ctl::height(content));
    f.Picture14->show();
    coverTheView();
}

void ViewNavigation::coverTheView()
{
    ctl::Picture *cover = f.Picture14;
    ctl::Picture *list = f.Picture1[DownloadsListArea];
    if (!cover || !list || cover->isHidden())
        return;
    // A scrolled list would carry a cover at its own top out of the view.
    if (ctl::top(cover) != -ctl::top(list))
        ctl::setTop(cover, -ctl::top(list));
    cover->raise();
}

void ViewNavigation::onTabMove(int index)
{
    if (index == DownloadsTab || index == SettingsTab) {
        f.Label9[index]->setCursor(f.pointingHand());
    } else if (index == CloseAllButton) {
        ctl::Label *closeAll = f.Label9[CloseAllButton];
        closeAll->setForeColor(palette::kHot);
        closeAll->setBold(true);
        // The label is transparent; the back colour only matters if it is
        // ever made opaque.
        closeAll->setBackColor(palette::kPanel);
    }
}

void ViewNavigation::onPageDown(Qt::MouseButton button, QPointF pos)
{
    PageDragOriginY = static_cast<qint32>(std::lround(pos.y()));
    if (button == Qt::RightButton)
        ctl::setTop(f.Picture5, kRestingTop);
}

void ViewNavigation::onPageMove(Qt::MouseButtons buttons, QPointF pos)
{
    // The page moves with the pointer, so the grabbed point stays under it.
    // There is deliberately no limit: the double-click glide brings it back.
    if (buttons == Qt::LeftButton)
        ctl::setTop(f.Picture5, ctl::top(f.Picture5) + pos.y() - PageDragOriginY);
    else if (buttons == Qt::RightButton)
        ctl::setTop(f.Picture5, kRestingTop);
}

void ViewNavigation::StartGlide()
{
    PageSnapStep = 0;
    const double top = ctl::top(f.Picture5);
    if (top > kGlideLine)
        PageSnapUp = true;
    else if (top < kGlideLine)
        PageSnapUp = false;
    f.glideTimer()->setEnabled(true);
}

void ViewNavigation::GlideStep()
{
    const double top = ctl::top(f.Picture5);
    const double step = PageSnapStep / 10.0;
    const bool moving = PageSnapUp ? top > kGlideLine : top < kGlideLine;
    if (moving) {
        ctl::setTop(f.Picture5, PageSnapUp ? top - step : top + step);
    } else {
        f.glideTimer()->setEnabled(false);
        PageSnapStep = 0;
    }
    // Counted on every tick, the stopping one included. A glide ends long
    // before the counter could overflow; it is held at its maximum regardless.
    if (PageSnapStep < std::numeric_limits<qint16>::max())
        ++PageSnapStep;
}

double ViewNavigation::saveButtonTop(double h, double pageTop, double buttonHeight)
{
    double top = h / 2 - pageTop;
    if (top <= 0)
        top = buttonHeight;
    if (top >= h)
        top = h - buttonHeight;
    return top;
}

void ViewNavigation::PlaceSaveButton()
{
    ctl::Label *button = f.Label13[SaveSettingsButton];
    ctl::setTop(button, saveButtonTop(ctl::innerHeight(f.Picture1[ContentArea]), ctl::top(f.Picture5),
                                      ctl::height(button)));
    f.saveButtonTimer()->setEnabled(false);
}

void ViewNavigation::addPagePart(QWidget *part)
{
    if (!part)
        return;
    m_pageParts << part;
}

void ViewNavigation::ScrollPage(double pixels)
{
    ctl::Picture *page = f.Picture5;
    ctl::Picture *content = f.Picture1[ContentArea];
    if (!page || !content)
        return;
    double extent = ctl::height(page);
    for (const QPointer<QWidget> &part : m_pageParts)
        if (part && !part->isHidden())
            extent = std::max(extent, double(part->geometry().bottom() + 1 - page->y()));
    const double lowest = std::min(0.0, ctl::innerHeight(content) - extent);
    const double top = ctl::top(page);
    const double to = pixels < 0 ? std::max(top + pixels, std::min(lowest, top))
                                 : std::min(top + pixels, std::max(0.0, top));
    if (to != top)
        ctl::setTop(page, to);
}

bool ViewNavigation::onPage(const QWidget *w) const
{
    if (w == f.Picture5 || f.Picture5->isAncestorOf(w))
        return true;
    for (const QPointer<QWidget> &part : m_pageParts)
        if (part && (w == part || part->isAncestorOf(w)))
            return true;
    return false;
}

bool ViewNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (m_placementTimer && movesTheSaveButton(watched, event->type()))
        m_placementTimer->setEnabled(true);
    if (event->type() == QEvent::Move && watched == f.Picture1[DownloadsListArea]) {
        coverTheView();
        return false;
    }
    if (event->type() != QEvent::Wheel || !f.Picture5 || !f.Picture5->isVisible())
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || !onPage(target))
        return false;
    auto *e = static_cast<QWheelEvent *>(event);
    const double pixels = !e->pixelDelta().isNull()
                              ? e->pixelDelta().y()
                              : e->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * kWheelLine;
    // Lists and choosers on the page scroll or choose with the wheel
    // themselves. A list that cannot move that way hands the turn to the
    // page here: it keeps its pointer events to itself, so an unused turn
    // would never come up to the page.
    for (QWidget *w = target; w && w != f.Picture5 && !m_pageParts.contains(w); w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            if (qAbs(e->angleDelta().x()) > qAbs(e->angleDelta().y()) || pixels == 0)
                return false;
            const QScrollBar *bar = area->verticalScrollBar();
            if (pixels < 0 ? bar->value() < bar->maximum() : bar->value() > bar->minimum())
                return false;
            break;
        }
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSlider *>(w)
            || qobject_cast<QAbstractSpinBox *>(w))
            return false;
    }
    ScrollPage(pixels);
    e->accept();
    return true;
}
