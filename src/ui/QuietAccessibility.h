#pragma once
// Holds back what assistive technology hears of some controls while they
// change many times in a row (a search walking a list row by row): a screen
// reader would queue every step and speak the next key stroke minutes late.
// Whoever holds them announces the outcome once, when the run is over.
#include <QList>
#include <QPointer>

class QObject;

class QuietAccessibility
{
public:
    // The objects, and everything inside them, send nothing while the hold
    // lives; holds nest.
    explicit QuietAccessibility(const QList<QObject *> &objects);
    ~QuietAccessibility();
    QuietAccessibility(const QuietAccessibility &) = delete;
    QuietAccessibility &operator=(const QuietAccessibility &) = delete;

    // Whether an event about object would be held back now.
    static bool isHeld(const QObject *object);

private:
    QList<QPointer<QObject>> m_objects;
};
