#include "ui/AccessibleActions.h"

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

QAccessible::Role roleFor(Kind kind)
{
    switch (kind) {
    case Kind::Link: return QAccessible::Link;
    case Kind::Tab: return QAccessible::PageTab;
    case Kind::Group: return QAccessible::Grouping;
    case Kind::Status: return QAccessible::StaticText;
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
        return s;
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
        if (t == QAccessible::Name)
            return groupText(widget());
        return QAccessibleWidget::text(t);
    }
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
    const QVariant kind = object->property(kKindProperty);
    if (!kind.isValid())
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    switch (static_cast<Kind>(kind.toInt())) {
    case Kind::Button:
    case Kind::Link:
    case Kind::Tab: return new ActionInterface(w, static_cast<Kind>(kind.toInt()));
    case Kind::Status: return new StatusInterface(w);
    case Kind::Group: return new GroupInterface(w);
    case Kind::Control: break;
    }
    return nullptr;
}

} // namespace

void installFactory() { QAccessible::installFactory(interfaceFactory); }

bool isOwnInterface(QAccessibleInterface *iface)
{
    return dynamic_cast<ActionInterface *>(iface) || dynamic_cast<StatusInterface *>(iface)
           || dynamic_cast<GroupInterface *>(iface) || dynamic_cast<AnnouncementInterface *>(iface);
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
