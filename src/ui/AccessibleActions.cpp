#include "ui/AccessibleActions.h"

#include "ui/controls/Widgets.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include <algorithm>

namespace AccessibleActions {

const char kKindProperty[] = "zokKeyboardKind";
const char kNameProperty[] = "zokAccessibleName";
const char kDescriptionProperty[] = "zokAccessibleDescription";

QString captionOf(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text().trimmed();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text().trimmed();
    return QString();
}

namespace {

using Kind = KeyboardAccess::Kind;

// The download panel w is part of (Picture2(n)), if any.
const QWidget *panelOf(const QWidget *w)
{
    for (const QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        if (p->objectName().startsWith(QLatin1String("Picture2(")))
            return p;
    return nullptr;
}

bool isTemplatePanel(const QWidget *panel) { return panel && panel->objectName() == QLatin1String("Picture2(0)"); }

// The state of a control as far as the eye sees it: the panel template
// (above the view, full of placeholders) is never showing, and a control
// scrolled out of its area (a panel under the header) is off screen.
QAccessible::State seenState(const QWidget *w, QAccessible::State s)
{
    if (isTemplatePanel(panelOf(w))) {
        s.invisible = true;
        s.offscreen = true;
    } else if (w->isVisible() && w->visibleRegion().isEmpty()) {
        s.offscreen = true;
    }
    return s;
}

QAccessible::Role roleFor(Kind kind)
{
    switch (kind) {
    case Kind::Link: return QAccessible::Link;
    case Kind::Tab: return QAccessible::PageTab;
    case Kind::Group: return QAccessible::Grouping;
    case Kind::Status: return QAccessible::StaticText;
    case Kind::Window: return QAccessible::Window;
    default: return QAccessible::Button;
    }
}

// A clickable label as a push button, link or tab: its caption as name, its
// tool-tip as description, "press" as its action.
class ActionInterface : public QAccessibleWidget
{
public:
    ActionInterface(QWidget *w, Kind kind) : QAccessibleWidget(w, roleFor(kind)) {}

    QString text(QAccessible::Text t) const override
    {
        const QWidget *w = widget();
        if (t == QAccessible::Name) {
            const QString name = w->property(kNameProperty).toString();
            return name.isEmpty() ? captionOf(w) : name;
        }
        if (t == QAccessible::Description) {
            const QString description = w->property(kDescriptionProperty).toString();
            return description.isEmpty() ? w->toolTip().trimmed() : description;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.focused = widget()->hasFocus();
        return seenState(widget(), s);
    }
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            KeyboardAccess::activate(widget());
        else
            QAccessibleWidget::doAction(action);
    }
};

// A label that changes often (the clock, the counter): its text is read when
// asked; its fixed accessible name keeps the label from announcing each
// change (a label with a name of its own sends no name change).
class StatusInterface : public QAccessibleWidget
{
public:
    explicit StatusInterface(QWidget *w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return captionOf(widget());
        if (t == QAccessible::Description)
            return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

// A download panel: the texts on it (title, state, percentage, completion)
// read as one group, top to bottom; its actions stay separate.
class GroupInterface : public QAccessibleWidget
{
public:
    explicit GroupInterface(QWidget *w) : QAccessibleWidget(w, QAccessible::Grouping) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            // A group of options is named by its question.
            const QString name = widget()->property(kNameProperty).toString();
            return name.isEmpty() ? groupText(widget()) : name;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override { return seenState(widget(), QAccessibleWidget::state()); }
    static QString groupText(const QWidget *panel)
    {
        QList<const QLabel *> labels;
        for (const QObject *o : panel->children())
            if (auto *label = qobject_cast<const QLabel *>(o); label && label->isVisibleTo(panel)
                                                               && !KeyboardAccess::isAction(label)
                                                               && !label->text().trimmed().isEmpty())
                labels << label;
        std::stable_sort(labels.begin(), labels.end(), [](const QLabel *a, const QLabel *b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        QStringList parts;
        for (const QLabel *label : labels)
            parts << label->text().trimmed();
        return parts.join(QStringLiteral(", "));
    }
};

// A window, read as a frame with its name (the main window's title stays
// empty for the window system).
class WindowInterface : public QAccessibleWidget
{
public:
    explicit WindowInterface(QWidget *w) : QAccessibleWidget(w, QAccessible::Window) {}
};

// A download panel's bar: a progress bar with its value, so that a screen
// reader's own progress reports follow it.
class ProgressInterface : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ProgressInterface(ctl::ProgressBar *w) : QAccessibleWidget(w, QAccessible::ProgressBar) {}
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName().isEmpty()
                       ? QCoreApplication::translate("AccessibleActions", "Download progress")
                       : widget()->accessibleName();
        if (t == QAccessible::Value)
            return QString::number(bar()->value()) + QLatin1Char('%');
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override { return seenState(widget(), QAccessibleWidget::state()); }
    QVariant currentValue() const override { return bar()->value(); }
    void setCurrentValue(const QVariant &) override {} // shown, not set
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    ctl::ProgressBar *bar() const { return static_cast<ctl::ProgressBar *>(widget()); }
};

// A text on a download panel, read as it is shown, and not at all while its
// panel is out of sight.
class PanelTextInterface : public QAccessibleWidget
{
public:
    explicit PanelTextInterface(QWidget *w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return captionOf(widget());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override { return seenState(widget(), QAccessibleWidget::state()); }
};

// What is announced: an object outside the widget tree (it adds nothing to
// the window's look or stacking) read as a notification. Shown once per
// message: screen readers speak a notification that appears, and let the
// user go on with what they were doing.
class Announcement : public QObject
{
public:
    using QObject::QObject;
    QString text;
};

class AnnouncementInterface : public QAccessibleObject
{
public:
    explicit AnnouncementInterface(Announcement *a) : QAccessibleObject(a) {}
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<Announcement *>(object())->text : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

QAccessibleInterface *interfaceFactory(const QString &, QObject *object)
{
    if (auto *a = dynamic_cast<Announcement *>(object))
        return new AnnouncementInterface(a);
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    const QVariant kind = object->property(kKindProperty);
    if (!kind.isValid()) {
        if (auto *bar = qobject_cast<ctl::ProgressBar *>(w))
            return new ProgressInterface(bar);
        if (qobject_cast<QLabel *>(w) && panelOf(w))
            return new PanelTextInterface(w);
        return nullptr;
    }
    switch (static_cast<Kind>(kind.toInt())) {
    case Kind::Button:
    case Kind::Link:
    case Kind::Tab: return new ActionInterface(w, static_cast<Kind>(kind.toInt()));
    case Kind::Status: return new StatusInterface(w);
    case Kind::Group: return new GroupInterface(w);
    case Kind::Window: return new WindowInterface(w);
    case Kind::Control: break;
    }
    return nullptr;
}

} // namespace

void installFactory() { QAccessible::installFactory(interfaceFactory); }

bool isOwnInterface(QAccessibleInterface *iface)
{
    return dynamic_cast<ActionInterface *>(iface) || dynamic_cast<StatusInterface *>(iface)
           || dynamic_cast<GroupInterface *>(iface) || dynamic_cast<AnnouncementInterface *>(iface)
           || dynamic_cast<ProgressInterface *>(iface) || dynamic_cast<PanelTextInterface *>(iface)
           || dynamic_cast<WindowInterface *>(iface);
}

bool isKindInterface(QAccessibleInterface *iface)
{
    return dynamic_cast<ActionInterface *>(iface) || dynamic_cast<StatusInterface *>(iface)
           || dynamic_cast<GroupInterface *>(iface) || dynamic_cast<WindowInterface *>(iface);
}

QObject *makeAnnouncement(QObject *parent) { return new Announcement(parent); }

void announce(QObject *announcement, const QString &text)
{
    auto *a = dynamic_cast<Announcement *>(announcement);
    if (!a)
        return;
    a->text = text;
    QAccessibleEvent shown(a, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace AccessibleActions
