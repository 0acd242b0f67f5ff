#include "ui/WindowChrome.h"

#include "common/SampleAddress.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/Palette.h"
#include "ui/Units.h"
#include "ui/WindowMeasures.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/PointerEvents.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <initializer_list>

namespace {

// Smallest size of the window (window units): 870 x 520 px, the least at
// which the header's title and version, the download panels' lines, the
// settings page beside "Save Settings" and three rows of each source list
// still stand clear of each other. The grips keep it. (The on-screen check
// may still shorten the window on a screen too small for it.)
constexpr double kMinWidth = 13050;
constexpr double kMinHeight = 7800;
// What a grip adds to its own position to get the window's size, and where
// the window rules put it from the window's edge (window units, pixels).
constexpr double kGripFromEdge = 5;
constexpr double kWidthBeyondGrip = 60;
constexpr double kHeightBeyondGrip = 90;
// On-screen check: the gap kept below the window, and the one left when the
// window is shortened to fit (window units).
constexpr double kTopWhenPulledBack = 5;
constexpr double kBottomGap = 600;
constexpr double kShortenedGap = 800;

bool isNormal(const QWidget &w)
{
    return !(w.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

} // namespace

WindowChrome::WindowChrome(Form1 &form) : QObject(&form), f(form)
{
    // The pointer over a control belongs to that control alone: a move over
    // a window button must not also reach the title bar (which resets the
    // buttons), nor a move over the title bar the header around it.
    for (QWidget *w : std::initializer_list<QWidget *>{f.Picture4, f.Picture6, f.Picture7, f.Image3})
        if (w)
            w->setAttribute(Qt::WA_NoMousePropagation);
    for (const auto &[i, button] : f.Label12)
        button->setAttribute(Qt::WA_NoMousePropagation);

    if (ctl::Picture *bar = f.Picture4) {
        ctl::PointerEvents *ev = ctl::events(bar);
        connect(ev, &ctl::PointerEvents::MouseMove, this,
                [this](Qt::MouseButtons b, QPointF) { TitleBarMove(b); });
        connect(ev, &ctl::PointerEvents::Click, this, [this] {
            if (f.Text1)
                f.Text1->setFocus();
        });
        connect(ev, &ctl::PointerEvents::DblClick, this, &WindowChrome::ToggleMaximised);
        connect(ev, &ctl::PointerEvents::MouseUp, this, [this] {
            m_titleDrag = TitleDrag::None;
            armCheck();
        });
        // Installed after the notifier, so it runs first: the handlers above
        // then find the pointer's desktop position of the same event.
        bar->installEventFilter(this);
    }
    for (const auto &[index, button] : f.Label12) {
        const int i = index;
        ctl::PointerEvents *ev = ctl::events(button);
        connect(ev, &ctl::PointerEvents::MouseMove, this, [this, i] { ButtonHover(i); });
        connect(ev, &ctl::PointerEvents::MouseUp, this, [this, i] { ButtonAction(i); });
    }
    if (ctl::Picture *grip = f.Picture6) {
        ctl::PointerEvents *ev = ctl::events(grip);
        connect(ev, &ctl::PointerEvents::MouseDown, this, [this] { m_widthGripReleased = false; });
        connect(ev, &ctl::PointerEvents::MouseMove, this, [this, grip](Qt::MouseButtons b, QPointF p) {
            if ((b & Qt::LeftButton) && !m_widthGripReleased)
                WidthGripDrag(p.x() - ctl::borderOf(grip));
        });
    }
    if (ctl::Picture *grip = f.Picture7) {
        ctl::PointerEvents *ev = ctl::events(grip);
        connect(ev, &ctl::PointerEvents::MouseDown, this, [this] { m_heightGripReleased = false; });
        connect(ev, &ctl::PointerEvents::MouseMove, this, [this, grip](Qt::MouseButtons b, QPointF p) {
            if ((b & Qt::LeftButton) && !m_heightGripReleased)
                HeightGripDrag(p.y() - ctl::borderOf(grip));
        });
        connect(ev, &ctl::PointerEvents::MouseUp, this, &WindowChrome::armCheck);
    }
    if (f.onScreenTimer())
        connect(f.onScreenTimer(), &ctl::Timer::Tick, this, &WindowChrome::OnScreenCheck);
    if (f.Image3)
        connect(ctl::events(f.Image3), &ctl::PointerEvents::MouseMove, this, &WindowChrome::ShowProxyBeside);
    connect(&f, &Form1::Resized, this, &WindowChrome::afterResize);
    f.installEventFilter(this);
}

WindowChrome::~WindowChrome() = default;

bool WindowChrome::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
        // A moved window is checked two seconds after it came to rest.
        if (watched == &f && isNormal(f) && f.isVisible())
            armCheck();
        break;
    case QEvent::MouseButtonPress:
        if (watched == f.Picture4)
            titlePressed(static_cast<QMouseEvent *>(event)->globalPosition());
        break;
    case QEvent::MouseMove:
        if (watched == f.Picture4)
            m_pointer = static_cast<QMouseEvent *>(event)->globalPosition();
        break;
    default: break;
    }
    return false;
}

// ---- title bar -------------------------------------------------------------

void WindowChrome::titlePressed(const QPointF &global)
{
    m_titleDrag = TitleDrag::Pressed;
    m_pointer = global;
    m_grabOffset = global - QPointF(f.pos());
}

void WindowChrome::TitleBarMove(Qt::MouseButtons buttons)
{
    if (buttons == Qt::LeftButton) {
        moveWithPointer();
        focusSecondSample();
    }
    resetButtons();
    armCheck();
}

void WindowChrome::moveWithPointer()
{
    if (m_titleDrag == TitleDrag::Pressed) {
        // The window system's own move loop takes the pointer from here on;
        // where it has none, the window follows the pointer's movements.
        QWindow *window = f.windowHandle();
        m_titleDrag = window && window->startSystemMove() ? TitleDrag::System : TitleDrag::Follow;
    }
    if (m_titleDrag == TitleDrag::Follow) {
        const QPointF at = m_pointer - m_grabOffset;
        winmeasure::setPosition(&f, units::toWindowUnits(at.x()), units::toWindowUnits(at.y()));
    }
}

void WindowChrome::focusSecondSample()
{
    if (f.Text1 && f.Text1->text() == sample::kSecondSampleAddress) {
        f.Text1->setFocus();
        f.Text1->selectAll2();
    }
}

void WindowChrome::ToggleMaximised()
{
    if (isNormal(f)) {
        m_checkOffWhileMaximised = true;
        maximise();
        setGrips(false);
        if (f.onScreenTimer())
            f.onScreenTimer()->setEnabled(false);
        rightAlignCounter();
    } else if (f.isMaximized()) {
        f.setWindowState(Qt::WindowNoState);
        setGrips(true);
        armCheck();
    }
}

void WindowChrome::maximise() { f.setWindowState(Qt::WindowMaximized); }

void WindowChrome::rightAlignCounter()
{
    ctl::Label *title = f.Label8[AppTitleLabel];
    if (f.Label25 && title)
        ctl::setLeft(f.Label25, ctl::left(title) + ctl::width(title) - ctl::width(f.Label25));
}

void WindowChrome::setGrips(bool visible)
{
    for (ctl::Picture *grip : {f.Picture6, f.Picture7})
        if (grip)
            grip->setVisible(visible);
}

// ---- window buttons ----------------------------------------------------------

void WindowChrome::resetButtons()
{
    for (const auto &[i, button] : f.Label12) {
        button->setBackColor(palette::kGrey);
        button->setForeColor(palette::kText);
        button->setBold(false);
    }
}

void WindowChrome::ButtonHover(int i)
{
    resetButtons();
    ctl::Label *button = f.Label12[i];
    if (!button)
        return;
    button->setBackColor(palette::kPanel);
    button->setBold(true);
    if (i == CloseButton)
        button->setForeColor(palette::kHot);
}

void WindowChrome::ButtonAction(int i)
{
    switch (i) {
    case CloseButton: CloseProgram(); break;
    case MaximizeButton:
        if (!f.isMaximized()) {
            m_checkOffWhileMaximised = false;
            maximise();
            setGrips(false);
            rightAlignCounter();
        }
        break;
    case NormalButton:
        if (!isNormal(f)) {
            f.setWindowState(Qt::WindowNoState);
            setGrips(true);
        }
        break;
    case MinimizeButton: Minimise(); break;
    default: break;
    }
}

void WindowChrome::CloseProgram()
{
    // Nothing is asked or saved, and a running downloader is left alone. A
    // download may be running in a nested loop: quitting ends every loop, and
    // the windows go at once rather than when that run has unwound.
    f.Closing = true;
    if (m_proxy && m_proxy->restoreWatchTimer())
        m_proxy->restoreWatchTimer()->setEnabled(false);
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        w->hide();
    QCoreApplication::quit();
}

void WindowChrome::Minimise()
{
    Form2 &proxy = loadProxy();
    // The window comes back where it stands. One the program never placed
    // itself (the window manager placed it, the user moved it) would be
    // placed anew by the window manager when shown again.
    if (QWindow *window = f.windowHandle())
        window->setPosition(window->position());
    f.hide();
    proxy.show();
    proxy.setWindowState(Qt::WindowMinimized);
}

void WindowChrome::BringForward()
{
    // As a restore from the taskbar: the proxy steps aside for the window.
    if (m_proxy && m_proxy->isVisible())
        m_proxy->hide();
    f.setWindowState(f.windowState() & ~Qt::WindowMinimized);
    f.show();
    f.raise();
    f.activateWindow();
}

// ---- proxy window ------------------------------------------------------------

Form2 &WindowChrome::loadProxy()
{
    if (!m_proxy)
        m_proxy = std::make_unique<Form2>(&f);
    return *m_proxy;
}

void WindowChrome::ShowProxyBeside()
{
    Form2 &proxy = loadProxy();
    // A minimised proxy cannot be placed; it just gains its taskbar button.
    winmeasure::setLeft(&proxy, winmeasure::left(&f));
    winmeasure::setTop(&proxy, winmeasure::top(&f) - winmeasure::height(&proxy));
    proxy.show();
}

// ---- grips ---------------------------------------------------------------------

void WindowChrome::WidthGripDrag(double x)
{
    ctl::Picture *grip = f.Picture6;
    if (!grip)
        return;
    if (winmeasure::width(&f) < kMinWidth) {
        m_widthGripReleased = true;
        winmeasure::setWidth(&f, kMinWidth);
    }
    // The window follows the grip, never below its smallest width: there
    // the grip stays at the window's edge.
    double left = ctl::left(grip) + x;
    double width = units::toWindowUnits(left) + kWidthBeyondGrip;
    if (width < kMinWidth) {
        width = kMinWidth;
        left = units::toPixels(kMinWidth) - kGripFromEdge;
    }
    ctl::setLeft(grip, left);
    winmeasure::setWidth(&f, width);
}

void WindowChrome::HeightGripDrag(double y)
{
    ctl::Picture *grip = f.Picture7;
    if (!grip)
        return;
    if (winmeasure::height(&f) < kMinHeight) {
        m_heightGripReleased = true;
        winmeasure::setHeight(&f, kMinHeight);
    }
    double top = ctl::top(grip) + y;
    double height = units::toWindowUnits(top) + kHeightBeyondGrip;
    if (height < kMinHeight) {
        height = kMinHeight;
        top = units::toPixels(kMinHeight) - kGripFromEdge;
    }
    ctl::setTop(grip, top);
    winmeasure::setHeight(&f, height);
}

// ---- on-screen check -----------------------------------------------------------

void WindowChrome::armCheck()
{
    // Each arming starts the two seconds afresh, so the check comes after
    // the last move or resize, not in the middle of a drag.
    if (!f.onScreenTimer() || (m_checkOffWhileMaximised && f.isMaximized()))
        return;
    f.onScreenTimer()->setEnabled(false);
    f.onScreenTimer()->setEnabled(true);
}

void WindowChrome::afterResize()
{
    if (f.isMaximized() || f.isFullScreen()) {
        setGrips(false);
        if (m_checkOffWhileMaximised && f.onScreenTimer())
            f.onScreenTimer()->setEnabled(false);
        return;
    }
    m_checkOffWhileMaximised = false;
    if (isNormal(f)) {
        setGrips(true);
        armCheck();
    }
}

void WindowChrome::OnScreenCheck()
{
    // Relative to the usable area of the window's screen; a maximised window
    // refuses the moves and sizes, so only a normal window is pulled back.
    const QRectF screen = winmeasure::screenArea(&f);
    if (!screen.isEmpty()) {
        if (winmeasure::top(&f) - screen.top() < 1)
            winmeasure::setTop(&f, screen.top() + kTopWhenPulledBack);
        if (winmeasure::top(&f) - screen.top() + winmeasure::height(&f) + kBottomGap > screen.height()) {
            winmeasure::setTop(&f, screen.top() + kTopWhenPulledBack);
            winmeasure::setHeight(&f, screen.height() - kShortenedGap);
        }
    }
    if (f.onScreenTimer())
        f.onScreenTimer()->setEnabled(false);
}
