/*
 * Reads a window's widget tree, drawings and timers into a flat list of property items, compares
 * two such lists, and puts a window back as it was at an earlier moment. State walks the tree
 * depth first and appends its items in a fixed order, because differences() pairs two lists purely
 * by position. Saved is a separate, smaller record: restore() writes it back, and a State read
 * afterwards shows what it does not cover, such as changed text or colours. cameBack() turns the
 * resulting lines into a yes or no.
 */
#include "support/WidgetState.h"

#include "ui/controls/Geometry.h"
#include "ui/controls/Label.h"
#include "ui/controls/Picture.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Widgets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QTimer>

namespace widgetstate {

namespace {

QVariant pointer(const QWidget *w)
{
    // Only a pointer the widget was given; otherwise it shows its parent's.
    if (!w->testAttribute(Qt::WA_SetCursor))
        return QStringLiteral("inherited");
    const QCursor c = w->cursor();
    // A bitmap pointer is told apart by its pixmap's cache key, not its pixels, so the same
    // picture loaded twice counts as a change. Other shapes put 0 there.
    return QStringLiteral("%1 at %2,%3 pixmap %4")
        .arg(c.shape())
        .arg(c.hotSpot().x())
        .arg(c.hotSpot().y())
        .arg(c.shape() == Qt::BitmapCursor ? c.pixmap().cacheKey() : 0);
}

// Whether o belongs to window itself rather than to another window it owns.
bool ownedBy(const QObject *o, const QWidget *window)
{
    // The nearest widget above o decides. findChildren() also reaches into pop-ups owned by the
    // window, and their timers are turned away here; an object with no widget above it belongs to
    // no window.
    for (const QObject *p = o->parent(); p; p = p->parent())
        if (auto *w = qobject_cast<const QWidget *>(p))
            return w->window() == window;
    return false;
}

// Built from the tree as it is when a difference is printed, not when the state was read. The
// window pointer is only compared, never followed.
QString path(const QObject *o, const QWidget *window)
{
    QStringList parts;
    for (; o; o = o->parent()) {
        QString name = o->objectName();
        if (name.isEmpty() && o->parent()) {
            // An unnamed object is numbered among its unnamed siblings of exactly the same class:
            // the second unnamed QLabel under a parent becomes "QLabel#1", whatever other classes
            // stand between.
            int index = 0;
            for (const QObject *sibling : o->parent()->children()) {
                if (sibling == o)
                    break;
                if (sibling->metaObject() == o->metaObject() && sibling->objectName().isEmpty())
                    ++index;
            }
            name = QLatin1String(o->metaObject()->className()) + QLatin1Char('#') + QString::number(index);
        }
        parts.prepend(name);
        if (o == window)
            break;
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace

State::State(const QWidget *window) : m_window(window)
{
    widget(window, 0);
    // The focus is the application's, so it can be null or lie in another window.
    add(window, "focus", QVariant::fromValue(static_cast<QObject *>(QApplication::focusWidget())));
    add(window, "window state", int(window->windowState()));
    add(window, "active", window->isActiveWindow());
    for (const ctl::Timer *timer : window->findChildren<ctl::Timer *>())
        if (ownedBy(timer, window)) {
            add(timer, "enabled", timer->isEnabled());
            add(timer, "interval", timer->interval());
        }
    for (const QTimer *timer : window->findChildren<QTimer *>())
        if (ownedBy(timer, window)) {
            add(timer, "active", timer->isActive());
            add(timer, "interval", timer->interval());
        }
}

// The property name is kept as a bare pointer, so it has to outlive the state; the callers here
// pass string literals.
void State::add(const QObject *o, const char *property, QVariant value)
{
    m_items.append(Item{o, property, std::move(value)});
}

void State::widget(const QWidget *w, int z)
{
    // The array borrows the class name without copying it, which works because the name lives in
    // the class's meta-object and not in the widget.
    add(w, "class",
        QByteArray::fromRawData(w->metaObject()->className(), qsizetype(qstrlen(w->metaObject()->className()))));
    add(w, "z", z);
    // isHidden() is the widget's own flag. isVisible() would also change for each child whenever a
    // parent is hidden.
    add(w, "hidden", w->isHidden());
    add(w, "enabled", w->isEnabled());
    add(w, "geometry", w->geometry());
    add(w, "placed", ctl::geometry(w));
    add(w, "font", w->font());
    add(w, "palette", w->palette());
    add(w, "autofill", w->autoFillBackground());
    add(w, "stylesheet", w->styleSheet());
    add(w, "hint", w->toolTip());
    add(w, "pointer", pointer(w));
    // The casts are independent, not a chain of else: a widget that matches several types adds the
    // items of each.
    if (auto *label = qobject_cast<const ctl::Label *>(w)) {
        add(w, "caption", label->caption());
        add(w, "fore", label->foreColor());
        add(w, "back", label->backColor());
        add(w, "opaque", label->isOpaque());
        add(w, "border", label->hasBorder());
        add(w, "autosize", label->autoSize());
    }
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        add(w, "text", label->text());
        add(w, "pixmap", label->pixmap().cacheKey());
    }
    if (auto *picture = qobject_cast<const ctl::Picture *>(w)) {
        add(w, "back", picture->backColor());
        add(w, "border", picture->hasBorder());
    }
    if (auto *bar = qobject_cast<const ctl::ProgressBar *>(w)) {
        add(w, "range", QPoint(bar->minimum(), bar->maximum()));
        add(w, "value", bar->value());
        add(w, "bar", bar->barColor());
        add(w, "back", bar->backColor());
    }
    if (auto *edit = qobject_cast<const QLineEdit *>(w)) {
        add(w, "text", edit->text());
        // Without a selection this is (-1, 0).
        add(w, "selection", QPoint(edit->selectionStart(), edit->selectionLength()));
        add(w, "cursor", edit->cursorPosition());
        add(w, "read-only", edit->isReadOnly());
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        add(w, "checked", button->isChecked());
    if (auto *combo = qobject_cast<const QComboBox *>(w)) {
        add(w, "choice", combo->currentIndex());
        add(w, "choices", combo->count());
    }
    if (auto *view = qobject_cast<const QAbstractItemView *>(w)) {
        add(w, "current", QPoint(view->currentIndex().row(), view->currentIndex().column()));
        add(w, "rows", view->model() ? view->model()->rowCount() : -1);
    }
    if (auto *slider = qobject_cast<const QAbstractSlider *>(w)) {
        add(w, "value", slider->value());
        add(w, "range", QPoint(slider->minimum(), slider->maximum()));
    }

    // Qt keeps sibling widgets in stacking order in children(), so z counts them from the bottom.
    // With a drawing, A and B as children, A gets 0 and B gets 1; after A is raised, B gets 0 and
    // A gets 1. Drawings and non-widgets take no number.
    int childZ = 0;
    for (const QObject *child : w->children()) {
        if (auto *d = qobject_cast<const ctl::Drawing *>(child)) {
            // The rectangle is not normalised, so the line's direction counts too: from (10, 20)
            // to (4, 20) the width is -6.
            add(d, "line", QRectF(QPointF(d->x1(), d->y1()), QPointF(d->x2(), d->y2())));
            add(d, "color", d->color());
            add(d, "width", d->lineWidth());
            add(d, "visible", d->isVisible());
            continue;
        }
        // Windows of their own (pop-ups, the history viewer) are not part
        // of this window's look.
        if (auto *cw = qobject_cast<const QWidget *>(child); cw && !cw->isWindow())
            widget(cw, childZ++);
    }
}

QString State::line(const Item &item)
{
    QString value;
    // The temporary QDebug has written everything into value by the end of this statement. The
    // text includes the type, as in "QVariant(int, 1)".
    QDebug(&value).nospace().noquote() << item.value;
    return QLatin1Char('|') + QLatin1String(item.property) + QLatin1Char('=') + value;
}

QStringList State::differences(const State &now, const QList<const QObject *> &timeDriven) const
{
    QStringList out;
    const qsizetype n = std::max(m_items.size(), now.m_items.size());
    // Items match by object identity, so both states must come from the same window. An item added
    // or removed in the middle shifts all that follow, and those are then reported too, mostly as
    // pairs of "-" and "+" lines.
    for (qsizetype i = 0; i < n; ++i) {
        const Item *a = i < m_items.size() ? &m_items.at(i) : nullptr;
        const Item *b = i < now.m_items.size() ? &now.m_items.at(i) : nullptr;
        // Being time-driven excuses only a different value; an item whose object or property does
        // not line up is still reported.
        if (a && b && a->object == b->object && qstrcmp(a->property, b->property) == 0
            && (a->value == b->value || timeDriven.contains(a->object.data())))
            continue;
        if (a)
            out << QLatin1Char('-') + (a->object ? path(a->object, m_window) : QStringLiteral("(gone)"))
                       + line(*a);
        if (b)
            out << QLatin1Char('+') + (b->object ? path(b->object, now.m_window) : QStringLiteral("(gone)"))
                       + line(*b);
    }
    return out;
}

Saved::Saved(QWidget *window) : m_focus(QApplication::focusWidget())
{
    // Parents before their children, so that showing and hiding goes down
    // the tree as it was built.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // The pointer read here may be an inherited one; the flag before it tells restore()
        // whether to set it. The last three values stay as they are for widgets that are not line
        // edits.
        Widget saved{w,
                     w->isHidden(),
                     ctl::geometry(w),
                     w->toolTip(),
                     w->testAttribute(Qt::WA_SetCursor),
                     w->cursor(),
                     -1,
                     0,
                     0};
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            saved.selectionStart = edit->selectionStart();
            saved.selectionLength = edit->selectionLength();
            saved.cursorPosition = edit->cursorPosition();
        }
        m_widgets << saved;
    }
    for (ctl::Drawing *d : window->findChildren<ctl::Drawing *>())
        m_drawings << Drawing{d, d->x1(), d->y1(), d->x2(), d->y2(), d->isVisible()};
}

void Saved::restore() const
{
    // Visibility comes first for the whole window, so that the positions set in the next loop have
    // the last word over anything moved by showing or hiding. Widgets destroyed since are skipped.
    for (const Widget &saved : m_widgets) {
        QWidget *w = saved.widget;
        if (w && w->isHidden() != saved.hidden)
            w->setHidden(saved.hidden);
    }
    for (const Widget &saved : m_widgets) {
        QWidget *w = saved.widget;
        if (!w)
            continue;
        const QRectF &g = saved.placed;
        if (ctl::geometry(w) != g)
            ctl::setGeometry(w, g.x(), g.y(), g.width(), g.height());
        if (w->toolTip() != saved.hint)
            w->setToolTip(saved.hint);
        // Setting an inherited pointer would make it the widget's own, and State would no longer
        // read "inherited".
        if (saved.ownPointer)
            w->setCursor(saved.pointer);
        else if (w->testAttribute(Qt::WA_SetCursor))
            w->unsetCursor();
        // The text itself is not put back, so these offsets fit only while the text is the same.
        // setCursorPosition() drops a selection, so it is used only where there was none.
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (saved.selectionStart >= 0)
                edit->setSelection(saved.selectionStart, saved.selectionLength);
            else {
                edit->deselect();
                edit->setCursorPosition(saved.cursorPosition);
            }
        }
    }
    for (const Drawing &saved : m_drawings) {
        ctl::Drawing *d = saved.drawing;
        if (!d)
            continue;
        if (d->x1() != saved.x1 || d->y1() != saved.y1 || d->x2() != saved.x2 || d->y2() != saved.y2)
            d->setLine(saved.x1, saved.y1, saved.x2, saved.y2);
        if (d->isVisible() != saved.visible)
            d->setVisible(saved.visible);
    }
    // Last, because hiding the focused widget passes the focus on. If nothing had the focus at the
    // start, or that widget is gone, the present focus stays.
    if (m_focus)
        m_focus->setFocus();
}

bool cameBack(const QStringList &differences)
{
    if (differences.isEmpty())
        return true;
    // A changed value takes two lines, so the 20 shown cover about ten changes.
    qWarning("the shared window did not come back to its fresh state; a new one:\n%s",
             qPrintable(differences.mid(0, 20).join(QLatin1Char('\n'))));
    return false;
}

} // namespace widgetstate
