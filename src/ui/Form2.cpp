#include "ui/Form2.h"

#include "ui/Palette.h"
#include "ui/ShippedPicture.h"
#include "ui/WindowMeasures.h"
#include "ui/controls/Timer.h"

#include <QEvent>
#include <QIcon>

Form2::Form2(QWidget *mainWindow) : QWidget(nullptr), m_main(mainWindow)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("ZOK Video Download App"));
    setWindowIcon(QIcon(design::shippedPicture(QStringLiteral("zok.png"))));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, palette::kArea);
    setPalette(pal);
    setAutoFillBackground(true);

    // Load: one pixel just beyond the bottom-right corner of the desktop,
    // so that a restored proxy is never seen.
    const QRectF desktop = winmeasure::desktopArea(mainWindow);
    winmeasure::setWidth(this, 10);
    winmeasure::setHeight(this, 10);
    winmeasure::setLeft(this, desktop.left() + desktop.width());
    winmeasure::setTop(this, desktop.top() + desktop.height());
    setWindowState(Qt::WindowMinimized);

    // Started when the proxy shows: a hidden proxy cannot be restored, and
    // a watch left running would wake the program four times a second.
    Timer1 = new ctl::Timer(this, QStringLiteral("Timer1"), 250, false);
    connect(Timer1, &ctl::Timer::Tick, this, &Form2::RestoreWatch);
}

bool Form2::event(QEvent *event)
{
    // Minimising sends a spontaneous hide, but the proxy is still shown then:
    // its visibility, not the event, decides.
    if (Timer1 && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        Timer1->setEnabled(isVisible());
    return QWidget::event(event);
}

void Form2::RestoreWatch()
{
    if (isMinimized())
        return;
    hide();
    // The QPointer turns null if the main window is destroyed first.
    if (m_main)
        m_main->show();
}
