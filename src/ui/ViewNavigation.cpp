#include "ui/ViewNavigation.h"

#include "ui/Form1.h"
#include "ui/OwnPointer.h"
#include "ui/Palette.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/PointerEvents.h"

#include <QCursor>
#include <QEvent>
#include <cmath>
#include <limits>

namespace {

// The page's resting top: the window rules and the right button put it here.
constexpr double kRestingTop = -1;
// The glide stops once the top reaches this line from either side.
constexpr double kGlideLine = 1;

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

    connect(f.glideTimer(), &ctl::Timer::Tick, this, &ViewNavigation::GlideStep);
    connect(f.saveButtonTimer(), &ctl::Timer::Tick, this, &ViewNavigation::PlaceSaveButton);
    // What the button's place depends on.
    m_placementTimer = f.saveButtonTimer();
    m_page = f.Picture5;
    for (QWidget *w : {static_cast<QWidget *>(f.Picture5), static_cast<QWidget *>(f.Picture1[ContentArea]),
                       static_cast<QWidget *>(f.Label13[SaveSettingsButton])})
        if (w)
            w->installEventFilter(this);
}

bool ViewNavigation::eventFilter(QObject *watched, QEvent *event)
{
    // Kept apart from the window: its parts go one by one when it closes.
    const QEvent::Type type = event->type();
    const bool moves = type == QEvent::Resize
                       || (watched == m_page && (type == QEvent::Move || type == QEvent::Show));
    // A hidden page's moves are told when it shows.
    if (moves && m_placementTimer)
        m_placementTimer->setEnabled(true);
    return QObject::eventFilter(watched, event);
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
