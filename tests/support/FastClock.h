#pragma once
// A clock that moves one second each time it is read: the program's rests
// between runs pass at once where they are not what a test checks.
#include "platform/Wait.h"

class FastClock : public platform::Clock
{
public:
    qint64 seconds() override { return ++now; }
    qint64 now = 1000;
};
