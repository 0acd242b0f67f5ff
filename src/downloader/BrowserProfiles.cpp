/*
 * Finds the browser profile folders on this machine that hold a cookie store. find walks a fixed
 * table of places, builds each folder from the home or the configuration folder, and keeps it only
 * if holdsCookies sees a cookie file in one of its subfolders. The result follows the table's
 * order, and one browser can appear several times, once for each way it is packaged.
 */
#include "downloader/BrowserProfiles.h"

#include <QDir>
#include <QFileInfo>

namespace BrowserProfiles {

namespace {

// Decides which cookie file names holdsCookies looks for.
enum class Family { Firefox, Chromium };

enum class Base { Home, Config };

struct Place
{
    // Unique to each row, whereas browser repeats: "firefox-snap" and "firefox-flatpak" both have
    // the browser "firefox".
    const char *id;
    const char *browser;
    const char *caption;
    Family family;
    Base base;
    const char *folder; // below the base
};

// Where each browser keeps its profiles. Chrome has no Snap package.
const Place kPlaces[] = {
    {"firefox", "firefox", "Firefox", Family::Firefox, Base::Home, ".mozilla/firefox"},
    {"firefox-flatpak", "firefox", "Firefox (Flatpak)", Family::Firefox, Base::Home,
     ".var/app/org.mozilla.firefox/.mozilla/firefox"},
    {"firefox-snap", "firefox", "Firefox (Snap)", Family::Firefox, Base::Home,
     "snap/firefox/common/.mozilla/firefox"},
    {"chromium", "chromium", "Chromium", Family::Chromium, Base::Config, "chromium"},
    {"chromium-flatpak", "chromium", "Chromium (Flatpak)", Family::Chromium, Base::Home,
     ".var/app/org.chromium.Chromium/config/chromium"},
    {"chromium-snap", "chromium", "Chromium (Snap)", Family::Chromium, Base::Home,
     "snap/chromium/common/chromium"},
    {"chrome", "chrome", "Chrome", Family::Chromium, Base::Config, "google-chrome"},
    {"chrome-flatpak", "chrome", "Chrome (Flatpak)", Family::Chromium, Base::Home,
     ".var/app/com.google.Chrome/config/google-chrome"},
    {"brave", "brave", "Brave", Family::Chromium, Base::Config, "BraveSoftware/Brave-Browser"},
    {"brave-flatpak", "brave", "Brave (Flatpak)", Family::Chromium, Base::Home,
     ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser"},
    {"brave-snap", "brave", "Brave (Snap)", Family::Chromium, Base::Home,
     "snap/brave/current/.config/BraveSoftware/Brave-Browser"},
};

// Looks exactly one level down, at the profiles inside the folder. A folder that does not exist
// lists no entries and so gives false. Only the presence of the file is tested; it is not opened.
bool holdsCookies(const QString &folder, Family family)
{
    const QStringList profiles = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &profile : profiles) {
        const QString at = folder + QLatin1Char('/') + profile;
        if (family == Family::Firefox) {
            // Chromium browsers may keep the file in the profile itself or in its "Network"
            // subfolder, so the other branch accepts either.
            if (QFileInfo(at + QStringLiteral("/cookies.sqlite")).isFile())
                return true;
        } else if (QFileInfo(at + QStringLiteral("/Cookies")).isFile()
                   || QFileInfo(at + QStringLiteral("/Network/Cookies")).isFile()) {
            return true;
        }
    }
    return false;
}

} // namespace

QList<BrowserProfile> find(const QString &home, const QString &configHome)
{
    QList<BrowserProfile> found;
    // Without a home folder the paths would start at the file system's root, such as
    // "/.mozilla/firefox".
    if (home.isEmpty())
        return found;
    // With home "/home/u" and no configuration folder, the "chromium" row becomes
    // "/home/u/.config/chromium".
    const QString config = configHome.isEmpty() ? home + QStringLiteral("/.config") : configHome;
    for (const Place &p : kPlaces) {
        const QString base = p.base == Base::Home ? home : config;
        const QString folder = QDir::cleanPath(base + QLatin1Char('/') + QLatin1String(p.folder));
        // The downloader reads "::" as the start of a container name.
        if (folder.contains(QStringLiteral("::")) || !holdsCookies(folder, p.family))
            continue;
        found.append({QLatin1String(p.id), QLatin1String(p.browser), QLatin1String(p.caption), folder});
    }
    return found;
}

} // namespace BrowserProfiles
