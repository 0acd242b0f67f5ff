#pragma once
// What each member of the main window's control arrays is for. The arrays
// keep the design's names (Label13, Check1, ...) so that code, tests and the
// design model agree; these second names say what a member does where code
// uses it, as in f.Check1[ClipboardMonitorBox].

// Picture1: the window's areas.
enum Picture1Role : int {
    HeaderArea = 0,
    ContentArea = 1,       // the downloads or the settings page
    SideArea = 2,          // the video-source lists
    DownloadsListArea = 3, // holds the download panels, scrolled in ContentArea
    SupportArea = 4,       // the support box at the foot of SideArea
};

// Download panels (Picture2, PBar, Label1 ... Label6, Label15): member 0 is
// the template the panels copy, above the view; the panels count from 1.
enum PanelMember : int {
    TemplatePanel = 0,
    FirstPanel = 1,
};

// Label8: the logo and the title in the header.
enum Label8Role : int {
    AppTitleLabel = 0, // beside the large letters
    // Three small words, each over the large letter of its place.
    FirstWordLabel = 1,
    SecondWordLabel = 2,
    ThirdWordLabel = 3,
    // The product prefix, one large letter each.
    FirstLetterLabel = 4,
    SecondLetterLabel = 5,
    ThirdLetterLabel = 6,
    VersionLabel = 7,
};

// Label9: the header's links.
enum Label9Role : int {
    DownloadsTab = 0,
    SettingsTab = 1,
    CloseAllButton = 2, // "Close All Downloads"
};

// Label12: the window buttons in the title bar.
enum Label12Role : int {
    CloseButton = 0,
    MaximizeButton = 1,
    NormalButton = 2,
    MinimizeButton = 3,
};

// Line1 and Line5: the three ridges on each grip.
enum GripRidge : int {
    MiddleRidge = 0, // the others lie 5 px either side
};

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
    ConfigFileTitle = 11, // "Default configuration file location:"
    ConfigFileLabel = 12, // the downloader's configuration file
    QueueCaption = 13,
    ClearQueueButton = 14,
    SaveQueueButton = 15,
    HistoryButton = 16, // "Display Download History"
    SitesButton = 17,   // "Display Compatible Sites List"
};

// Label22: the cards behind the settings page's sections, which light up
// under the pointer.
enum Label22Role : int {
    SaveLocationCard = 0,
    GeoBypassCard = 1,
    GeoCountryCard = 2, // uncovers the country chooser's drop-down button
    PlaylistCard = 3,
    ClipboardCard = 4,
    QueueCard = 5, // shows the queue explanation
    LoggingCard = 6,
    RetryCard = 7,
    SitesCard = 8,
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
    RetryOption = 1, // retry the number of times in Text2
    RetryForeverOption = 2,
};

// Label10 and Label11: the side panel's headings and support links.
enum Label10Role : int {
    PayPalLink = 1, // the array's only member
};
enum Label11Role : int {
    SourcesHeading = 0, // over GeneralSourcesList
    ContactCaption = 1, // "Contact & Support"
    AdultHeading = 2,   // over AlternativeSourcesList, half-way down
    SupportTitle = 3,   // "Donations & Support"
    MailLink = 4,
};

// ListView1: the side panel's two video-source lists.
enum ListView1Role : int {
    GeneralSourcesList = 0,
    AlternativeSourcesList = 1,
};
