#include "common/UserSettings.h"

#include "common/NumberText.h"

#include <cmath>

namespace settingtext {

bool wholeNumber(const QString &text, int &out)
{
    if (!numtext::isNumber(text))
        return false;
    const double v = std::nearbyint(numtext::leadingNumber(text));
    if (v < -2147483648.0 || v > 2147483647.0)
        return false;
    out = static_cast<int>(v);
    return true;
}

QString leadingNumberText(const QString &text) { return numtext::shortest(numtext::leadingNumber(text)); }

} // namespace settingtext

namespace {

using namespace settingtext;
using V = SettingsValues;
using Written = UserSettings::Written;

// Every stored setting, once: the only place the keys are named. The order
// is the order of loading: each value reaches its control as it is loaded,
// and the check boxes switch behaviours on as they are applied (of a pair
// ticked in a hand-edited file, the later row wins).
//
// A new setting is one member of SettingsValues, one SettingId and one row
// here (and, when the settings page shows it, one row of the page's table in
// SettingsBinding.cpp), as "Downloads at once" at the end shows.
const UserSettings::Row kRows[] = {
    {SettingId::SaveLocation, "defSaveLocation", "", readText<&V::saveLocation>, writeTrimmed<&V::saveLocation>},
    {SettingId::ClipboardMonitor, "defClipMonitor", "", readCheck<&V::clipboardMonitor>,
     writeCheck<&V::clipboardMonitor>},
    {SettingId::NoPlaylist, "defNOPlayList", "", readCheck<&V::noPlaylist>, writeCheck<&V::noPlaylist>},
    {SettingId::YesPlaylist, "defYesPlayList", "", readCheck<&V::yesPlaylist>, writeCheck<&V::yesPlaylist>},
    // Before the country box: of both ticked, the country box wins, as with
    // the playlist pair.
    {SettingId::GeoBypass, "defGEObypass", "", readCheck<&V::geoBypass>, writeCheck<&V::geoBypass>},
    {SettingId::GeoBypassCountry, "defGEOcountry", "", readCheck<&V::geoBypassCountry>,
     writeCheck<&V::geoBypassCountry>},
    {SettingId::CountryCode, "defISOcode", "", readText<&V::countryCode>, writeText<&V::countryCode>},
    {SettingId::CountryText, "defISOcountry", "", readText<&V::countryText>, writeText<&V::countryText>},
    {SettingId::Queueing, "defVidQueue", "", readCheck<&V::queueing>, writeCheck<&V::queueing>},
    {SettingId::Logging, "defVidLogs", "", readOption<&V::logging, 3>, writeOption<&V::logging>},
    {SettingId::RetryMode, "defVidReTries", "", readOption<&V::retryMode, 3>, writeOption<&V::retryMode>},
    // Loaded into the box as it stands; stored as the number it starts with.
    {SettingId::RetryCount, "defVidReTriesValue", "5", readText<&V::retryCount>,
     writeLeadingNumber<&V::retryCount>},
    // The download choices' stable texts. A choice at its default is not
    // stored, so the file stays as it was before the choices existed.
    {SettingId::Quality, "defQuality", "best", readText<&V::quality>, writeText<&V::quality>,
     Written::UnlessDefault},
    {SettingId::CookiesBrowser, "defCookiesBrowser", "none", readText<&V::cookiesBrowser>,
     writeText<&V::cookiesBrowser>, Written::UnlessDefault},
    // Subtitles, the speed limit and the desktop notice: at their defaults
    // nothing is stored either.
    {SettingId::SubtitleLangs, "defSubtitleLangs", "", readText<&V::subtitleLangs>,
     writeTrimmed<&V::subtitleLangs>, Written::UnlessDefault},
    {SettingId::EmbedSubtitles, "defEmbedSubtitles", "0", readCheck<&V::embedSubtitles>,
     writeCheck<&V::embedSubtitles>, Written::UnlessDefault},
    {SettingId::RateLimit, "defRateLimit", "", readText<&V::rateLimit>, writeTrimmed<&V::rateLimit>,
     Written::UnlessDefault},
    {SettingId::Notify, "defNotify", "1", readCheck<&V::notify>, writeCheck<&V::notify>, Written::UnlessDefault},
    // Off is not stored, for the same reason.
    {SettingId::ChoosePlaylist, "defChoosePlaylist", "0", readCheck<&V::choosePlaylist>,
     writeCheck<&V::choosePlaylist>, Written::UnlessDefault},
    // A whole number from 1 to 8, stored only when it is not 1.
    {SettingId::DownloadsAtOnce, "defDownloadsAtOnce", "1", readWhole<&V::downloadsAtOnce, 1, 8>,
     writeWhole<&V::downloadsAtOnce>, Written::UnlessDefault},
};

} // namespace

std::span<const UserSettings::Row> UserSettings::rows() { return kRows; }

UserSettings::UserSettings(QObject *parent) : QObject(parent) {}

bool UserSettings::load(const Row &row, const QString &text)
{
    if (!row.read(m_values, text))
        return false;
    emit Loaded(row.id);
    return true;
}
