#pragma once
// The furniture that makes the borderless main window behave like a framed
// one: the title bar moves it and toggles maximised and normal state, the
// four window buttons close, maximise, restore and minimise it, the two grips
// resize it, the on-screen check (Timer9) pulls it back onto the screen after
// moves and resizes, and the proxy window Form2 gives it a taskbar button
// while it is minimised.
//
// Window measures are in 1/15-pixel units (WindowMeasures.h); positions
// inside the window are pixels.
#include <QObject>
#include <QPointF>
#include <memory>

class Form1;
class Form2;

class WindowChrome : public QObject
{
    Q_OBJECT
public:
    explicit WindowChrome(Form1 &form);
    ~WindowChrome() override;

    // The proxy window, once loaded (first "Minimize" or icon hover).
    Form2 *proxy() const { return m_proxy.get(); }

    // Title bar Picture4.
    void TitleBarMove(Qt::MouseButtons buttons);
    void ToggleMaximised();
    // Window buttons Label12(i): 0 Close, 1 Maximize, 2 Normal, 3 Minimize.
    void ButtonHover(int i);
    void ButtonAction(int i);
    // Grips, while the left button is down; x and y in the grip's inner pixels.
    void WidthGripDrag(double x);
    void HeightGripDrag(double y);
    // Timer9.
    void OnScreenCheck();
    // The icon Image3 on the saved notice.
    void ShowProxyBeside();
    // Shows the window in front of the others with the keyboard focus,
    // restoring it when it is minimised (another start of the program asked).
    void BringForward();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Form2 &loadProxy();
    void Minimise();
    void CloseProgram();
    void maximise();
    void rightAlignCounter();
    void setGrips(bool visible);
    void resetButtons();
    void armCheck();
    void afterResize();
    void titlePressed(const QPointF &global);
    void moveWithPointer();
    void focusSecondSample();

    Form1 &f;
    std::unique_ptr<Form2> m_proxy;

    // Title-bar drag: the window system's own move loop when the platform
    // offers one, else the window follows the pointer here.
    enum class TitleDrag { None, Pressed, System, Follow };
    TitleDrag m_titleDrag = TitleDrag::None;
    QPointF m_grabOffset; // pointer minus window position at the press
    QPointF m_pointer;    // last pointer position on the title bar, desktop pixels

    // A grip's drag ends when the minimum size is enforced, until the next press.
    bool m_widthGripReleased = false;
    bool m_heightGripReleased = false;

    // The double-click maximise switches the on-screen check off until the
    // window is restored: neither the release that ends the double-click nor
    // a window system that reports the maximised size later switches it on.
    bool m_checkOffWhileMaximised = false;
};
