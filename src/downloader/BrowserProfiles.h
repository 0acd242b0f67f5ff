#pragma once
// The web browsers whose cookies the downloader can read, found by their
// profile folders in one home folder: the usual place and the Flatpak and
// Snap sandboxes.
#include <QList>
#include <QString>

struct BrowserProfile
{
    QString id;      // stored in the settings: "firefox", "chromium-snap", ...
    QString browser; // the downloader's browser name: firefox, chromium, chrome, brave
    QString caption; // shown: "Firefox", "Chromium (Snap)", ...
    QString folder;  // the browser's profile folder, holding its profiles

    bool operator==(const BrowserProfile &) const = default;
};

namespace BrowserProfiles {

// The places whose folder holds at least one profile with a cookie database
// (Firefox: <profile>/cookies.sqlite; the Chromium family: <profile>/Cookies
// or <profile>/Network/Cookies), in a fixed order: Firefox, Chromium,
// Chrome, Brave; each its own installation, then Flatpak, then Snap.
// configHome is where the browsers of the usual installation keep their
// folders (XDG_CONFIG_HOME; empty: home/.config). A folder whose path the
// downloader's option cannot carry (one holding "::") is left out.
QList<BrowserProfile> find(const QString &home, const QString &configHome = QString());

} // namespace BrowserProfiles
