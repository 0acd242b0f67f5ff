#pragma once
// Every stored setting of the program as a typed value, and the one table
// that names each setting's key, its default and how it is read from and
// written as the settings file's text (UserSettings.cpp). The settings store
// loads the file into these values and saves the file from them; the
// settings page's controls are bound to them. Nothing here knows widgets,
// so the engine may read the values too.
#include <QObject>
#include <QString>
#include <optional>
#include <span>

// The settings, one typed member each, as the settings page shows them.
struct SettingsValues
{
    QString saveLocation; // the save-location label's caption, as shown
    bool clipboardMonitor = false;
    bool noPlaylist = false;
    bool yesPlaylist = false;
    bool geoBypass = false;
    bool geoBypassCountry = false;
    QString countryCode; // the code label's caption
    QString countryText; // the country chooser's text
    bool queueing = false;
    std::optional<int> logging;               // the selected logging option; none selected: no value
    std::optional<int> retryMode;             // the selected retry option; none selected: no value
    QString retryCount = QStringLiteral("5"); // the retry box's text, as typed
    QString quality = QStringLiteral("best");
    QString cookiesBrowser = QStringLiteral("none");
    QString subtitleLangs; // as typed: "en", "de,en", "en.*"; empty: no subtitles
    bool embedSubtitles = false;
    QString rateLimit;           // as typed: "300K", "1.5M"; empty: no limit
    bool notify = true;          // a desktop notice when a download ends while the window is not active
    bool choosePlaylist = false; // ENTER lists a playlist's items to choose from
    int downloadsAtOnce = 1;     // downloads run side by side, 1 to 8

    bool operator==(const SettingsValues &other) const = default;
};

// Which setting a table row holds; the page binds its controls by it.
enum class SettingId {
    SaveLocation,
    ClipboardMonitor,
    NoPlaylist,
    YesPlaylist,
    GeoBypass,
    GeoBypassCountry,
    CountryCode,
    CountryText,
    Queueing,
    Logging,
    RetryMode,
    RetryCount,
    Quality,
    CookiesBrowser,
    SubtitleLangs,
    EmbedSubtitles,
    RateLimit,
    Notify,
    ChoosePlaylist,
    DownloadsAtOnce,
};

// How a typed value is read from a stored text and written as one. A read
// that returns false leaves the value as it was (the text is not one the
// value can take); a write without a text stores nothing for that value.
namespace settingtext {

// A stored whole number: the text must read completely as a number; a
// fraction goes to the nearest whole number, a half to the even one.
bool wholeNumber(const QString &text, int &out);
// The number a text starts with, in its shortest decimal form.
QString leadingNumberText(const QString &text);

template <class>
struct MemberOf;
template <class Values, class Type>
struct MemberOf<Type Values::*>
{
    using Class = Values;
};
template <auto member>
using ValuesOf = typename MemberOf<decltype(member)>::Class;

// A text stored as it stands.
template <auto member>
bool readText(ValuesOf<member> &v, const QString &text)
{
    v.*member = text;
    return true;
}
template <auto member>
std::optional<QString> writeText(const ValuesOf<member> &v)
{
    return v.*member;
}
// Stored without the blanks around it.
template <auto member>
std::optional<QString> writeTrimmed(const ValuesOf<member> &v)
{
    return (v.*member).trimmed();
}

// A check box: "0" clear, "1" ticked.
template <auto member>
bool readCheck(ValuesOf<member> &v, const QString &text)
{
    int n = 0;
    if (!wholeNumber(text, n) || (n != 0 && n != 1))
        return false;
    v.*member = n == 1;
    return true;
}
template <auto member>
std::optional<QString> writeCheck(const ValuesOf<member> &v)
{
    return QString::number(v.*member ? 1 : 0);
}

// A whole number from first to last.
template <auto member, int first, int last>
bool readWhole(ValuesOf<member> &v, const QString &text)
{
    int n = 0;
    if (!wholeNumber(text, n) || n < first || n > last)
        return false;
    v.*member = n;
    return true;
}
template <auto member>
std::optional<QString> writeWhole(const ValuesOf<member> &v)
{
    return QString::number(v.*member);
}

// The index of the selected option of a group of count options; a group
// with nothing selected stores nothing.
template <auto member, int count>
bool readOption(ValuesOf<member> &v, const QString &text)
{
    int n = 0;
    if (!wholeNumber(text, n) || n < 0 || n >= count)
        return false;
    v.*member = n;
    return true;
}
template <auto member>
std::optional<QString> writeOption(const ValuesOf<member> &v)
{
    if (!(v.*member))
        return std::nullopt;
    return QString::number(*(v.*member));
}

// A text kept as typed, stored as the number it starts with in its shortest
// decimal form ("&H1F" as 31, " 1e3 " as 1000).
template <auto member>
std::optional<QString> writeLeadingNumber(const ValuesOf<member> &v)
{
    return leadingNumberText(v.*member);
}

} // namespace settingtext

class UserSettings : public QObject
{
    Q_OBJECT
public:
    enum class Written {
        Always,        // every save writes the key
        UnlessDefault, // a save at the default removes the key instead
    };

    // One row of the table: a setting and its place in the file.
    struct Row
    {
        SettingId id;
        const char *key;
        // The text read when the file has no such key; for an UnlessDefault
        // row also the text that is not stored.
        const char *defaultText;
        bool (*read)(SettingsValues &v, const QString &text);
        std::optional<QString> (*write)(const SettingsValues &v);
        Written written = Written::Always;
    };

    // The table, in the order of loading.
    static std::span<const Row> rows();

    explicit UserSettings(QObject *parent = nullptr);

    const SettingsValues &values() const { return m_values; }
    // The page's values, as the page now shows them; nothing is signalled.
    void setValues(const SettingsValues &values) { m_values = values; }

    // Takes a stored text (or the row's default text, for a key the file
    // does not have) into its value. When the value takes it, Loaded tells
    // so, for the page to show it; otherwise the value stays as it was.
    bool load(const Row &row, const QString &text);

signals:
    void Loaded(SettingId id);

private:
    SettingsValues m_values;
};
