#pragma once
// What each member of the settings page's control arrays is for. The arrays
// keep the design's names (Label13, Check1, ...) so that code, tests and the
// design model agree; these second names say what a member does where code
// uses it, as in f.Check1[ClipboardMonitorBox].

// Label13: captions and buttons of the settings page.
enum Label13Role : int {
    SaveLocationTitle = 0,   // "Default Video Save Location"
    SaveLocationLabel = 1,   // the save folder (stored)
    SaveSettingsButton = 2,  // "Save Settings"
    DeleteSettingButton = 3, // "Delete Setting"
    LocationButton = 4,      // "Location": choose the save folder
    DefaultFolderLabel = 5,  // the suggested folder, clicked to use it
    UseCaption = 6,          // "Use:"
    GeoCountryCaption = 7,
    GeoBypassCaption = 8,
    PlaylistCaption = 9,
    ClipboardCaption = 10,
    ConfigFileTitle = 11,    // "Default configuration file location:"
    ConfigFileLabel = 12,    // the downloader's configuration file
    QueueCaption = 13,
    ClearQueueButton = 14,
    SaveQueueButton = 15,
    HistoryButton = 16,      // "Display Download History"
    SitesButton = 17,        // "Display Compatible Sites List"
};

// Check1: the settings page's check boxes.
enum Check1Role : int {
    GeoBypassBox = 0,
    GeoCountryBox = 1,
    NoPlaylistBox = 2,
    ClipboardMonitorBox = 3,
    YesPlaylistBox = 4,
    QueueingBox = 5, // "Use Video Download Queueing"
};

// Option1: when downloads are logged.
enum Option1Role : int {
    NoLoggingOption = 0,
    SessionLogOption = 1, // "Log This Session Only"
    AllLogOption = 2,     // "Log All Downloads"
};

// Option2: what a download error does.
enum Option2Role : int {
    NoRetryOption = 0,
    RetryOption = 1,        // retry the number of times in Text2
    RetryForeverOption = 2,
};
