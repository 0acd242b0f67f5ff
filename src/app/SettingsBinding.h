#pragma once
// The settings page's controls bound to the typed settings: a change on the
// page, made by the user or by the program, goes into the settings at once,
// and a value loaded from the store goes onto its control (whose own change
// handling then runs, as for any other change).
#include "common/UserSettings.h"

#include <QObject>

class DownloadChoiceTexts;
class DownloadExtras;
class Form1;

class SettingsBinding : public QObject
{
    Q_OBJECT
public:
    // Takes the page's values into the settings. choices: the download
    // choosers, extras: the subtitles, speed limit and notice (their
    // settings stay at the defaults when null).
    SettingsBinding(Form1 &form, UserSettings &settings, DownloadChoiceTexts *choices = nullptr,
                    DownloadExtras *extras = nullptr);

    // The values the page shows now.
    SettingsValues PageValues() const;

    // The download choosers have changed.
    void ChoicesChanged();

private:
    void show(SettingId id);
    void take(SettingId id);

    Form1 &f;
    UserSettings &m_settings;
    DownloadChoiceTexts *m_choices;
    DownloadExtras *m_extras;
};
