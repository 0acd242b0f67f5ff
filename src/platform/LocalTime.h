#pragma once
// The local date and time as the header clock shows it. Replaceable so that
// tests can show a fixed moment.
#include <QDateTime>

namespace platform {

class LocalTime
{
public:
    virtual ~LocalTime() = default;
    virtual QDateTime now();
};

LocalTime &localTime();
void setLocalTime(LocalTime *t);

} // namespace platform
