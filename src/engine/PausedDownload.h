#pragma once
// What it takes to continue a download that was paused: the same address,
// the same downloader arguments, run in the same working folder, with the
// output template that was in force when it started; and what its panel
// showed.
#include <QMetaType>
#include <QString>
#include <QStringList>

struct PausedDownload
{
    QString address;        // as downloaded (trimmed)
    QStringList arguments;  // the downloader's arguments at the start
    QString workingFolder;  // the downloader's working folder at the start
    QString outputTemplate; // the configuration file's "-o" at the start; empty: none
    QString title;          // the video's title, when known
    QString destination;    // the file being written (absolute), when known
    QString percent;        // the panel's percentage caption
    int progress = 0;       // the panel's bar
    bool logged = false;    // already recorded in the history
    int panel = 0;          // its panel in this session (0: none yet)

    bool operator==(const PausedDownload &) const = default;
};

Q_DECLARE_METATYPE(PausedDownload)
