#pragma once
// What "Save Settings" achieved: saved, or the reason why not. The settings
// store reports it and the saved notice shows it.
#include <QString>

struct SaveOutcome
{
    bool saved = true;
    QString reason;
};
