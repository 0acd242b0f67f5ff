#include "ui/KeyboardAccess.h"

#include "common/PanelTexts.h"

#include "ui/AccessibleActions.h"
#include "ui/ActionKeys.h"
#include "ui/FocusOrder.h"
#include "ui/Form1.h"
#include "ui/controls/FirstShow.h"
#include "ui/controls/Geometry.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cstring>

namespace {

using Kind = KeyboardAccess::Kind;
using Area = KeyboardAccess::Area;
using AccessibleActions::captionOf;
using AccessibleActions::kDescriptionProperty;
using AccessibleActions::kKindProperty;
using AccessibleActions::kNameProperty;

// The panel texts that end a download, announced once.
const char *const kEndings[] = {paneltexts::kCompleted, paneltexts::kFailed};
// The title a download starts with, announced once.
const char *const kStarting = paneltexts::kDownloading;
// The titles of a paused or resumed panel, announced while the keyboard is on
// that panel.
const char *const kStates[] = {paneltexts::kPaused, paneltexts::kResuming, paneltexts::kWaiting};

// A panel title's beginning as the panel shows it, without its blank.
QString panelTitle(const char *source) { return paneltexts::shown(source).trimmed(); }

// The window's name for assistive technology (its title stays empty: the
// proxy window carries the title the taskbar shows).
const char kWindowName[] = "ZOK Video Download App";

// F6 visits these in turn; the window buttons belong to the header.
constexpr Area kF6Areas[] = {Area::Header, Area::Downloads, Area::Side};

QString expand(const char *pattern, int panel)
{
    QString name = QString::fromLatin1(pattern);
    name.replace(QLatin1Char('#'), QString::number(panel));
    return name;
}

bool perPanel(const FocusRow &row) { return std::strchr(row.control, '#') != nullptr; }

} // namespace

// ------------------------------------------------------------ KeyboardAccess

KeyboardAccess::KeyboardAccess(Form1 &form) : QObject(&form), f(form)
{
    ActionKeys::instance();
    m_announcement = AccessibleActions::makeAnnouncement(&f);
    describe(&f, Kind::Window, QString::fromLatin1(kWindowName));
    registerRows(-1);
    // The panel template is never read: the interfaces Qt made for it while
    // the window was built give way to ones that say so.
    if (ctl::Picture *panelTemplate = f.Picture2[TemplatePanel]) {
        describe(panelTemplate, Kind::Group, QString());
        for (QWidget *w : panelTemplate->findChildren<QWidget *>())
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
                iface && !AccessibleActions::isOwnInterface(iface))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
    f.focusMover = [this](bool) { return keepFocusOnPanel(); };
    for (const auto &[i, panel] : f.Picture2)
        if (i > 0)
            attachPanel(i);
    qApp->installEventFilter(this);
    closeOnEscape(f.Picture8, [this] {
        if (f.Label19)
            activate(f.Label19);
    });
}

KeyboardAccess::~KeyboardAccess()
{
    f.focusMover = nullptr;
    ActionKeys::instance().forgetEscape(f.Picture8);
}

void KeyboardAccess::addAction(QWidget *w, Kind kind, const QString &name, const QString &description)
{
    describe(w, kind, name, description);
    // From the keyboard only: a click leaves the focus where it was, so the
    // mouse sees the window as before.
    if (!isAction(w))
        return;
    // A label with a focus policy makes a text document of its own when it
    // is polished, with a font engine for its face: an action of a window
    // made hidden gets its Tab focus when that window shows.
    if (QWidget *window = w->window(); window != w && !window->isVisible())
        ctl::onNextShow(window, w, [w] { w->setFocusPolicy(Qt::TabFocus); });
    else
        w->setFocusPolicy(Qt::TabFocus);
}

void KeyboardAccess::describe(QWidget *w, Kind kind, const QString &name, const QString &description)
{
    if (!w)
        return;
    ActionKeys::instance();
    const bool known = w->property(kKindProperty).isValid();
    w->setProperty(kKindProperty, static_cast<int>(kind));
    switch (kind) {
    case Kind::Button:
    case Kind::Link:
    case Kind::Tab:
        if (!name.isEmpty())
            w->setProperty(kNameProperty, name);
        if (!description.isEmpty())
            w->setProperty(kDescriptionProperty, description);
        break;
    case Kind::Control:
        if (!name.isEmpty()) {
            w->setAccessibleName(name);
            // An editable chooser's text field is read on its own too.
            if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
                combo->lineEdit()->setAccessibleName(name);
        }
        if (!description.isEmpty())
            w->setAccessibleDescription(description);
        break;
    case Kind::Status:
    case Kind::Window: w->setAccessibleName(name); break;
    case Kind::Group:
        if (!name.isEmpty())
            w->setProperty(kNameProperty, name);
        break;
    }
    // An interface made before the control became an action (a label makes
    // one as soon as its caption is set) would keep reading it as plain text.
    if (!known && kind != Kind::Control) {
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
            iface && !AccessibleActions::isKindInterface(iface)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        }
    }
}

void KeyboardAccess::setOpensRows(QWidget *list)
{
    if (list)
        list->setProperty(ActionKeys::kOpensRowsProperty, true);
}

bool KeyboardAccess::isAction(const QWidget *w)
{
    if (!w)
        return false;
    const QVariant kind = w->property(kKindProperty);
    if (!kind.isValid())
        return false;
    const auto k = static_cast<Kind>(kind.toInt());
    return k == Kind::Button || k == Kind::Link || k == Kind::Tab;
}

KeyboardAccess::Kind KeyboardAccess::kindOf(const QWidget *w)
{
    return static_cast<Kind>(w->property(kKindProperty).toInt());
}

void KeyboardAccess::activate(QWidget *w) { ActionKeys::instance().activate(w); }

void KeyboardAccess::closeOnEscape(QWidget *window, std::function<void()> close)
{
    if (window)
        ActionKeys::instance().closeOnEscape(window, std::move(close));
}

QWidget *KeyboardAccess::markedControl() { return ActionKeys::instance().marked(); }

QObject *KeyboardAccess::announcement() const { return m_announcement; }

void KeyboardAccess::Announce(const QString &text) { AccessibleActions::announce(m_announcement, text); }

int KeyboardAccess::panelOf(const QWidget *w) const
{
    for (const auto &[i, panel] : f.Picture2)
        if (i > 0 && panel && (panel == w || panel->isAncestorOf(w)))
            return i;
    return -1;
}

bool KeyboardAccess::keepFocusOnPanel()
{
    QWidget *focus = QApplication::focusWidget();
    const int panel = focus ? panelOf(focus) : -1;
    if (panel < 0)
        return false;
    ctl::Picture *group = f.Picture2[panel];
    if (group && group->isVisible() && focus != group) {
        // Pause while it waits for the downloader, Resume while the run
        // starts again: the panel keeps the keyboard, and the control has it
        // back as soon as it can take it.
        m_heldFor = focus;
        group->setFocus(Qt::OtherFocusReason);
        return true;
    }
    focusAfterPanel(panel);
    return true;
}

void KeyboardAccess::focusAfterPanel(int panel)
{
    m_heldFor = nullptr;
    // The next panel down (the panels run newest first), else the address bar.
    for (QWidget *w : focusChain())
        if (areaOf(w) == Area::Downloads && panelOf(w) >= 0 && panelOf(w) < panel) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    if (f.Text1 && f.Text1->isEnabled() && f.Text1->isVisible()) {
        f.Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The bar is disabled while a download starts: the window holds the
    // keyboard until the bar can have it.
    m_barHeldByWindow = true;
    f.setFocus(Qt::OtherFocusReason);
}

void KeyboardAccess::PanelCancelled(int index)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && panelOf(focus) == index)
        focusAfterPanel(index);
}

bool KeyboardAccess::isEnding(const QString &title)
{
    return std::any_of(std::begin(kEndings), std::end(kEndings),
                       [&title](const char *e) { return title.startsWith(panelTitle(e)); });
}

namespace {

// The first widget of each name under root, in the order findChildren() finds
// them.
void indexNames(const QObject &root, QHash<QString, QWidget *> &index)
{
    for (QObject *o : root.children()) {
        if (o->isWidgetType() && !o->objectName().isEmpty() && !index.contains(o->objectName()))
            index.insert(o->objectName(), static_cast<QWidget *>(o));
        indexNames(*o, index);
    }
}

QWidget *firstNamed(const QObject &scope, const QString &name)
{
    const QList<QWidget *> found = scope.findChildren<QWidget *>(name);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

void KeyboardAccess::registerRows(int panel)
{
    // The window's rows name about a hundred of its several hundred widgets:
    // one walk over the window finds them all.
    QHash<QString, QWidget *> windowIndex;
    auto inWindow = [&](const QString &name) {
        if (windowIndex.isEmpty())
            indexNames(f, windowIndex);
        return windowIndex.value(name);
    };
    for (const FocusRow &row : kFocusOrder) {
        if (perPanel(row) != (panel >= 0))
            continue;
        const QString name = expand(row.control, panel);
        // A panel's controls are looked for in that panel only: searching the
        // whole window for each new panel grows with the number of panels.
        QWidget *scope = panel >= 0 ? static_cast<QWidget *>(f.Picture2[panel]) : &f;
        if (!scope)
            continue;
        QWidget *control = scope->objectName() == name ? scope
                           : panel >= 0                ? firstNamed(*scope, name)
                                                       : inWindow(name);
        if (!control)
            continue;
        QString accessibleName = row.name ? QCoreApplication::translate("FocusOrder", row.name) : QString();
        if (row.nameFrom) {
            const QString from = QString::fromLatin1(row.nameFrom);
            if (QWidget *source = panel >= 0 ? firstNamed(f, from) : inWindow(from)) {
                accessibleName = captionOf(source);
                // Named by what the caption says now (a heading the sources
                // file sets), not by its design text.
                if (auto *caption = qobject_cast<ctl::Label *>(source))
                    connect(caption, &ctl::Label::Change, control,
                            [control, caption, kind = row.kind] { describe(control, kind, captionOf(caption)); });
            }
        }
        // The main window's actions keep no focus policy: Tab and F6 are
        // moved by this class, which gives them the focus directly, and a
        // label with a focus policy makes a text document of its own (tens of
        // kilobytes each, for every panel too: measured by bench/startup and
        // bench/thousand).
        describe(control, row.kind, accessibleName,
                 row.description ? QCoreApplication::translate("FocusOrder", row.description) : QString());
        if (row.opensRows)
            setOpensRows(control);
    }
}

void KeyboardAccess::attachPanel(int index)
{
    if (index <= 0)
        return;
    registerRows(index);
    if (ctl::Label *title = f.Label1[index])
        connect(title, &ctl::Label::Change, this, [this, index] { titleChanged(index); });
}

void KeyboardAccess::titleChanged(int panel)
{
    ctl::Label *title = f.Label1[panel];
    ctl::Picture *group = f.Picture2[panel];
    if (!title || !group)
        return;
    const QString caption = title->caption();
    if (caption.startsWith(panelTitle(kStarting)) && !m_started.contains(panel)) {
        m_started.insert(panel);
        Announce(ctl::Label::shownPart(caption));
        return;
    }
    // A pause or a resume asked for from this panel: its new state.
    const bool onPanel = QApplication::focusWidget() && group->isAncestorOf(QApplication::focusWidget());
    if ((onPanel || QApplication::focusWidget() == group)
        && std::any_of(std::begin(kStates), std::end(kStates),
                       [&caption](const char *s) { return caption.startsWith(panelTitle(s)); })) {
        QAccessibleEvent changed(group, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
        Announce(ctl::Label::shownPart(caption));
        return;
    }
    if (m_announced.contains(panel) || !isEnding(caption))
        return;
    m_announced.insert(panel);
    const QString text = ctl::Label::shownPart(caption);
    // The panel group reads the new title from now on.
    QAccessibleEvent changed(group, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    // Once, as a notification: no alert that interrupts, nothing that takes
    // the focus.
    AccessibleActions::announce(m_announcement, text);
    emit Announced(panel, text);
}

QList<QWidget *> KeyboardAccess::focusChain() const
{
    const bool settingsShown = f.Picture5 && f.Picture5->isVisible();
    QList<int> panels;
    for (const auto &[i, panel] : f.Picture2)
        if (i > 0)
            panels << i;
    std::sort(panels.begin(), panels.end(), std::greater<int>());

    auto usable = [](QWidget *w) {
        if (!w || !w->isVisible() || !w->isEnabled() || (w->focusPolicy() == Qt::NoFocus && !isAction(w)))
            return false;
        // Of a group of options only the chosen one is a stop; the arrows
        // move within the group.
        if (auto *option = qobject_cast<QRadioButton *>(w); option && !option->isChecked()) {
            for (QObject *o : w->parent()->children())
                if (auto *other = qobject_cast<QRadioButton *>(o); other && other->isChecked())
                    return false;
        }
        return true;
    };
    QList<QWidget *> chain;
    auto add = [&](const QString &name) {
        const QList<QWidget *> found = f.findChildren<QWidget *>(name);
        if (!found.isEmpty() && usable(found.first()))
            chain << found.first();
    };
    const FocusRow *rows = kFocusOrder.data();
    const FocusRow *end = rows + kFocusOrder.size();
    while (rows != end) {
        if (rows->area == Area::None) {
            ++rows;
            continue;
        }
        if (perPanel(*rows)) {
            // A run of per-panel rows: every row of one panel, then the next.
            const FocusRow *runEnd = rows;
            while (runEnd != end && perPanel(*runEnd))
                ++runEnd;
            if (!settingsShown)
                for (int panel : panels)
                    for (const FocusRow *r = rows; r != runEnd; ++r)
                        if (r->area != Area::None)
                            add(expand(r->control, panel));
            rows = runEnd;
            continue;
        }
        // The downloads view's controls are covered while the page is shown.
        if (!(rows->area == Area::Downloads && settingsShown))
            add(QString::fromLatin1(rows->control));
        ++rows;
    }
    return chain;
}

KeyboardAccess::Area KeyboardAccess::areaOf(const QWidget *w) const
{
    for (const FocusRow &row : kFocusOrder) {
        QString pattern = QString::fromLatin1(row.control);
        if (perPanel(row)) {
            const QString name = w->objectName();
            const qsizetype hash = pattern.indexOf(QLatin1Char('#'));
            if (name.startsWith(pattern.left(hash)) && name.endsWith(pattern.mid(hash + 1)))
                return row.area;
        } else if (w->objectName() == pattern) {
            return row.area;
        }
    }
    return Area::None;
}

bool KeyboardAccess::eventFilter(QObject *watched, QEvent *event)
{
    // Starting a download disables the address bar. Qt would hand its focus
    // to the next control, where a quick second Enter acts on that control
    // (opens a list row, presses a button); the window keeps the keyboard
    // meanwhile and gives it back to the bar once the bar is usable again.
    if (watched == f.Text1 && f.Text1) {
        if (event->type() == QEvent::FocusOut && !f.Text1->isEnabled()) {
            m_barHeldByWindow = true;
        } else if (event->type() == QEvent::EnabledChange && m_barHeldByWindow) {
            QWidget *focus = QApplication::focusWidget();
            if (!f.Text1->isEnabled()) {
                if (focus && focus != &f && f.isAncestorOf(focus))
                    f.setFocus(Qt::OtherFocusReason);
            } else {
                m_barHeldByWindow = false;
                if (!focus || focus == &f)
                    f.Text1->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    if (m_heldFor && watched == m_heldFor
        && (event->type() == QEvent::EnabledChange || event->type() == QEvent::Show)) {
        QWidget *held = m_heldFor;
        QWidget *focus = QApplication::focusWidget();
        const int panel = panelOf(held);
        if (held->isEnabled() && held->isVisible()) {
            m_heldFor = nullptr;
            if (panel > 0 && (focus == f.Picture2[panel] || focus == &f || !focus))
                held->setFocus(Qt::OtherFocusReason);
        }
    }
    if (event->type() == QEvent::FocusIn) {
        if (auto *w = qobject_cast<QWidget *>(watched); w && w->window() == &f) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (ActionKeys::instance().navigating()
                && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                    || reason == Qt::ShortcutFocusReason))
                bringIntoView(w);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != &f)
        return false;
    auto *e = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (mods & Qt::ControlModifier)
            switchView();
        else
            moveFocus(e->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        return true;
    case Qt::Key_F6: moveArea(!(mods & Qt::ShiftModifier)); return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Lists and the chooser page through their own rows.
        if (mods != Qt::NoModifier || qobject_cast<QAbstractItemView *>(QApplication::focusWidget())
            || qobject_cast<QComboBox *>(QApplication::focusWidget()))
            return false;
        return pageKey(e->key() == Qt::Key_PageUp);
    default: return false;
    }
}

void KeyboardAccess::moveFocus(bool forward)
{
    const QList<QWidget *> chain = focusChain();
    if (chain.isEmpty())
        return;
    QWidget *focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < chain.size(); ++i)
        if (focus && (chain[i] == focus || chain[i]->isAncestorOf(focus)))
            at = i;
    qsizetype next;
    // The focus on a container (the settings page takes it under the
    // pointer): Tab goes to its first control, Shift+Tab to the one before.
    qsizetype inside = -1;
    for (qsizetype i = 0; i < chain.size() && at < 0 && inside < 0; ++i)
        if (focus && focus->isAncestorOf(chain[i]))
            inside = i;
    if (at < 0 && inside >= 0)
        next = forward ? inside : (inside + chain.size() - 1) % chain.size();
    else if (at < 0)
        next = forward ? 0 : chain.size() - 1;
    else
        next = (at + (forward ? 1 : chain.size() - 1)) % chain.size();
    ActionKeys::instance().setNavigating(true);
    chain[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void KeyboardAccess::moveArea(bool forward)
{
    const QList<QWidget *> chain = focusChain();
    if (chain.isEmpty())
        return;
    auto f6Area = [this](const QWidget *w) {
        const Area a = areaOf(w);
        if (a == Area::WindowButtons)
            return Area::Header;
        if (a == Area::Settings)
            return Area::Downloads; // the content area, whichever view
        return a;
    };
    QWidget *focus = QApplication::focusWidget();
    Area current = Area::Header;
    bool found = false;
    for (QWidget *w : chain)
        if (focus && (w == focus || w->isAncestorOf(focus))) {
            current = f6Area(w);
            found = true;
        }
    const qsizetype n = static_cast<qsizetype>(std::size(kF6Areas));
    qsizetype at = std::find(std::begin(kF6Areas), std::end(kF6Areas), current) - std::begin(kF6Areas);
    if (!found)
        at = forward ? n - 1 : 0;
    for (qsizetype step = 1; step <= n; ++step) {
        const Area wanted = kF6Areas[(at + (forward ? step : n * 2 - step)) % n];
        for (QWidget *w : chain)
            if (f6Area(w) == wanted) {
                ActionKeys::instance().setNavigating(true);
                w->setFocus(Qt::ShortcutFocusReason);
                return;
            }
    }
}

void KeyboardAccess::switchView()
{
    const bool settingsShown = f.Picture5 && f.Picture5->isVisible();
    ctl::Label *tab = f.Label9[settingsShown ? 0 : 1];
    if (!tab)
        return;
    activate(tab);
    ActionKeys::instance().setNavigating(true);
    tab->setFocus(Qt::ShortcutFocusReason);
}

namespace {
// Room kept between a control brought into view and the edge of the view.
constexpr double kViewMargin = 8;
// Page Up and Page Down move by the visible height less this much, so that a
// line of the last view stays in sight.
constexpr double kPageOverlap = 40;

// How far a view must move (positive: down) so that the rectangle top..bottom
// of the visible height is in sight, 0 when it is.
double shiftToShow(double top, double bottom, double visible)
{
    double shift = 0;
    if (bottom + kViewMargin > visible)
        shift = visible - bottom - kViewMargin;
    if (top + shift < kViewMargin)
        shift = kViewMargin - top;
    return shift;
}
} // namespace

void KeyboardAccess::bringIntoView(QWidget *w)
{
    // The settings page is taller than the content area and the downloads
    // list grows beyond it: a control focused from the keyboard is brought
    // into the visible part.
    ctl::Picture *content = f.Picture1[1];
    if (!content || !content->isAncestorOf(w))
        return;
    const QRect inContent(w->mapTo(content, QPoint(0, 0)), w->size());
    const double shift = shiftToShow(inContent.top(), inContent.bottom(), ctl::innerHeight(content));
    if (shift == 0)
        return;
    if (pagePartOf(w))
        ctl::setTop(f.Picture5, ctl::top(f.Picture5) + shift);
    else if (f.Picture1[3] && f.Picture1[3]->isAncestorOf(w))
        emit ScrollDownloads(shift);
}

void KeyboardAccess::addPagePart(QWidget *part)
{
    if (part)
        m_pageParts << part;
}

QWidget *KeyboardAccess::pagePartOf(const QWidget *w) const
{
    if (f.Picture5 && f.Picture5->isAncestorOf(w))
        return f.Picture5;
    for (const QPointer<QWidget> &part : m_pageParts)
        if (part && part->isAncestorOf(w))
            return part;
    return nullptr;
}

bool KeyboardAccess::pageKey(bool up)
{
    ctl::Picture *content = f.Picture1[1];
    if (!content)
        return false;
    const double visible = ctl::innerHeight(content);
    const double step = std::max(visible - kPageOverlap, kPageOverlap) * (up ? 1 : -1);
    if (f.Picture5 && f.Picture5->isVisible()) {
        // From the page's top at rest to its bottom (or that of the lowest
        // part that follows it) at the view's bottom.
        double extent = ctl::height(f.Picture5);
        for (const QPointer<QWidget> &part : m_pageParts)
            if (part && part->isVisible())
                extent = std::max(extent, double(part->geometry().bottom() + 1 - f.Picture5->y()));
        const double lowest = std::min(0.0, visible - extent);
        const double top = std::clamp(ctl::top(f.Picture5) + step, lowest, 0.0);
        ctl::setTop(f.Picture5, top);
    } else {
        emit ScrollDownloads(step);
    }
    return true;
}
