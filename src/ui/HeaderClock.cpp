#include "ui/HeaderClock.h"

#include "platform/LocalTime.h"
#include "ui/Form1.h"
#include "ui/controls/Geometry.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>

#include <cmath>

namespace {

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

HeaderClock::HeaderClock(Form1 &form) : QObject(&form), f(form)
{
    // Exact to the millisecond: a coarse timer may come up to 5 % early,
    // before the second it is meant to show. Its first tick keeps the
    // window's 750 ms.
    f.clockTimer()->setTimerType(Qt::PreciseTimer);
    if (f.clockTimer()->isEnabled()) {
        f.clockTimer()->setEnabled(false);
        f.clockTimer()->setEnabled(true);
    }
    connect(f.clockTimer(), &ctl::Timer::Tick, this, &HeaderClock::Tick);
}

QString HeaderClock::text(const QDateTime &when, const QLocale &locale)
{
    // Built from the locale's names rather than a format pattern: Qt's "AP"
    // would upper-case the designator, which is not the locale's own text.
    const QTime t = when.time();
    const QDate d = when.date();
    // Hours 0 and 12 both leave remainder 0 and are written as 12; hour 13 becomes 1.
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const QString designator = t.hour() < 12 ? locale.amText() : locale.pmText();
    const QString time = twoDigits(hour12) + QLatin1Char(':') + twoDigits(t.minute()) + QLatin1Char(':')
                         + twoDigits(t.second()) + QLatin1Char(' ') + designator;
    const QString date = locale.dayName(d.dayOfWeek(), QLocale::LongFormat) + QStringLiteral(", ")
                         + locale.monthName(d.month(), QLocale::ShortFormat) + QLatin1Char(' ')
                         + QString::number(d.day()) + QLatin1Char(' ')
                         + QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    return time + QStringLiteral("  ") + date;
}

int HeaderClock::msUntilNextSecond(const QDateTime &now)
{
    // Just past the change, never before it.
    return 1000 - now.time().msec() + kPastTheSecondMs;
}

// QLocale() is the user's locale unless the program chose another.
void HeaderClock::Tick()
{
    const QDateTime now = platform::localTime().now();
    Show(now, QLocale());
    // The next tick comes when the text changes: every tick has something
    // to show, and the seconds turn when they do.
    f.clockTimer()->setInterval(msUntilNextSecond(now));
}

void HeaderClock::Show(const QDateTime &when, const QLocale &locale)
{
    ctl::Label *clock = f.Label14;
    if (!clock)
        return;
    clock->setCaption(text(when, locale));
    // Measured after setCaption, because it reads the label's new text. Rounding up and adding
    // both borders leaves room for the last character.
    const double needed = std::ceil(QFontMetricsF(clock->font()).horizontalAdvance(clock->text()))
                          + ctl::borderOf(clock) * 2;
    const double width = ctl::width(clock);
    if (needed <= width)
        return;
    // Taken before the width changes. With left 100, width 200 and 230 needed, the right edge is
    // 300 and the label moves to 70.
    const double right = ctl::left(clock) + width;
    if (ctl::setWidth(clock, needed))
        ctl::setLeft(clock, right - needed);
}
