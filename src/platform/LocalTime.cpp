/*
 * Reads the system clock unless a replacement is installed, which stays the caller's and must
 * outlive its use.
 */
#include "platform/LocalTime.h"

namespace platform {

namespace {
LocalTime *&current()
{
    static LocalTime *t = nullptr;
    return t;
}
} // namespace

QDateTime LocalTime::now() { return QDateTime::currentDateTime(); }

LocalTime &localTime()
{
    static LocalTime real;
    return current() ? *current() : real;
}

void setLocalTime(LocalTime *t) { current() = t; }

} // namespace platform
