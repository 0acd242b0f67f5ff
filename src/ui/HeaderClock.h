#pragma once
// The clock in the header: Timer2 writes the current time and date into
// Label14 on every tick.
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

    // One tick: the clock label shows the current local time.
    void Tick();

private:
    Form1 &f;
};
