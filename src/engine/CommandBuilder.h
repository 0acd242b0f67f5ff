#pragma once
// The downloader's options for one run, built from the settings page as it
// stands when the run starts.
#include <QString>
#include <QStringList>

namespace CommandBuilder {

// Subtitles and the speed limit: none at the defaults.
struct Extras
{
    QString subtitleLangs;       // as the downloader takes them: "en", "de,en", "en.*"; empty: none
    bool embedSubtitles = false; // into the video (the downloader needs ffmpeg for it)
    QString rateLimit;           // "300K", "1.5M"; empty (or not a speed): none

    bool operator==(const Extras &) const = default;
};

// The settings controls' values the options depend on.
struct Settings
{
    bool geoBypass = false;        // Check1(0)
    bool geoBypassCountry = false; // Check1(1)
    QString countryCode;           // caption of Label23
    bool noPlaylist = false;       // Check1(2)
    bool yesPlaylist = false;      // Check1(4)
    int retryOption = 0;           // the selected Option2 member: 0, 1, 2; -1 none
    QString retryText;             // Text2
    QString configFile;            // Label13(12)
    bool configFileExists = false; // whether configFile names an existing file
    // The output template for the folder the settings page shows, given
    // while there is no configuration file (the downloader would save into
    // its working folder); empty: none.
    QString outputTemplate;
    // The download choices' options (quality, browser cookies), each its own
    // argument, after the page's; none at the defaults.
    QStringList choiceOptions;
    Extras extras;

    bool operator==(const Settings &) const = default;
};

struct Command
{
    // The options, each followed by one blank (the OptionString).
    QString optionString;
    // Everything after the program: --config-location FILE (when the file
    // exists), the options, -o TEMPLATE (when it does not), "--", the address.
    QStringList arguments;
};

Command build(const Settings &settings, const QString &address);

// The subtitle languages as passed: without blanks around each one and
// without empty ones ("de, en" as "de,en").
QString subtitleLangs(const QString &text);

// The retry count as passed: the number at the front of the text, rounded to
// a whole number, never below 0.
QString retryCount(const QString &text);

} // namespace CommandBuilder
