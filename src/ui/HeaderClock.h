#pragma once
// The clock in the header: Timer2 writes the current time and date into
// Label14 on every tick. After its first tick it ticks once a second, just
// after the second turns: ticks between two turns would show the same text.
#include <QObject>

class Form1;
class QDateTime;
class QLocale;

class HeaderClock : public QObject
{
    Q_OBJECT
public:
    explicit HeaderClock(Form1 &form);

    // "02:05:09 PM  Friday, Jan 5 2024": the time on the 12-hour clock with
    // two-digit hours and the locale's morning or afternoon designator, two
    // blanks, then the full weekday, abbreviated month, day and year, named
    // in the given locale.
    static QString text(const QDateTime &when, const QLocale &locale);

    // One tick: the clock label shows the current local time, and the next
    // tick is set for just after the next whole second.
    void Tick();
    // Milliseconds from now until just past the next whole second.
    static int msUntilNextSecond(const QDateTime &now);
    static constexpr int kPastTheSecondMs = 2;
    // Shows the given moment. A text wider than the label widens it to the
    // left, so the right edge stays where the window rules put it and the
    // year is never cut off (long weekday and month names).
    void Show(const QDateTime &when, const QLocale &locale);

private:
    Form1 &f;
};
