#pragma once
// What assistive technology reads for the controls the keyboard reaches: the
// clickable labels as push buttons, links or tabs, the changing status texts,
// a download panel as one group, and the announcement of a download's end.
#include "ui/KeyboardAccess.h"

#include <QString>

class QAccessibleInterface;
class QObject;
class QWidget;

namespace AccessibleActions {

// Properties a control carries: its kind (KeyboardAccess::Kind), and a name
// or description read instead of its caption and tool-tip.
extern const char kKindProperty[];
extern const char kNameProperty[];
extern const char kDescriptionProperty[];

// A label's or button's caption, trimmed.
QString captionOf(const QWidget *w);
// Makes Qt ask this code for the interfaces of the controls above.
void installFactory();
// True for an interface made by that factory (one made before a control
// became an action reads it as plain text and is replaced).
bool isOwnInterface(QAccessibleInterface *iface);
// True for an interface made for a control's kind (an action, a status, a
// group): a panel's label read as text before it became one is replaced.
bool isKindInterface(QAccessibleInterface *iface);
// An object outside the widget tree that carries announcements.
QObject *makeAnnouncement(QObject *parent);
// Announces text once, politely, through that object.
void announce(QObject *announcement, const QString &text);

} // namespace AccessibleActions
