#pragma once
// What it takes to continue a download that was paused: the same address,
// the user's choices that applied at its start (the command is built again
// from them), the same working and save folders; what its panel showed, and
// the size the downloader reported for the file.
#include "engine/CommandBuilder.h"

#include <QMetaType>
#include <QString>
#include <optional>

struct PausedDownload
{
    QString address; // as downloaded (trimmed)
    // The settings page's options at the start (the configuration file and
    // the choice options are those of the moment it continues) and the
    // download choices as the settings store keeps them. None for a download
    // kept by an earlier version of the program, which stored a command
    // line instead: it continues with the page's choices as they stand.
    std::optional<CommandBuilder::Settings> choices;
    QString quality;        // the quality choice's stored text
    QString cookies;        // the cookie choice's stored text
    QString workingFolder;  // the downloader's working folder at the start
    QString outputTemplate; // the configuration file's "-o" at the start; empty: none
    QString title;          // the video's title, when known
    QString destination;    // the file being written (absolute), when known
    QString percent;        // the panel's percentage caption
    int progress = 0;       // the panel's bar
    bool logged = false;    // already recorded in the history
    // The file's size as the downloader last reported it ("29.23MiB"); empty
    // when it gave only estimates. Another size at the continuation means
    // the file changed on the server.
    QString reportedTotal;
    int panel = 0; // its panel in this session (0: none yet)
    // Not kept: the output template to give on the command line when the
    // configuration file now sends downloads elsewhere (empty: none).
    QString saveTemplate;

    bool operator==(const PausedDownload &) const = default;
};

Q_DECLARE_METATYPE(PausedDownload)
