#include "ui/Form1.h"

#include "platform/desktop/ExternalComponent.h"
#include "ui/ResizeRules.h"

#include <QEvent>

Form1::Form1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    // Borderless: the window draws its own title bar, buttons and grips; the
    // proxy window gives it its taskbar presence.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    buildDesign();
    m_rules = new ResizeRules(*this);
}

Form1::~Form1()
{
    // The behaviours go before the controls they act on: a control being
    // taken down may still raise a change, and no handler may see a window
    // that is half gone.
    const QObjectList kids = children();
    for (QObject *o : kids)
        if (!o->isWidgetType())
            delete o;
    m_rules = nullptr;
}

platform::ExternalComponent *Form1::externalComponent()
{
    // A component that could not be created is tried again at the next use.
    if (!m_component)
        m_component = platform::createComponent();
    return m_component.get();
}

QCursor Form1::pointingHand() const
{
    if (ImageList1.size() >= 2)
        return QCursor(ImageList1[1], 8, 1);
    return QCursor(Qt::PointingHandCursor);
}

void Form1::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (!m_rules)
        return;
    m_rules->windowRules();
    emit Resized();
}

bool Form1::focusNextPrevChild(bool next)
{
    if (focusMover && focusMover(next))
        return true;
    return QWidget::focusNextPrevChild(next);
}

void Form1::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && m_rules) {
        m_rules->windowRules();
        emit Resized();
    }
}
