#pragma once
// The settings file's format: the INI layout Qt's own INI format reads and
// writes (sections, escapes, quoted texts, lists), so that files written by
// earlier versions read the same and files written now read the same in
// them. Unlike Qt's format it never decodes the typed values ("@Variant(",
// "@DateTime(", "@Rect(", ...): Qt decodes those with a data stream that
// trusts the lengths it reads, so one damaged line could make the program
// claim gigabytes. Such a value is kept as it stands and written back
// unchanged; the program reads only texts.
#include <QByteArray>
#include <QMetaType>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace platform {

// The format to open the settings file with (registered on first use).
QSettings::Format settingsFormat();

// The per-user settings file: <config>/ZOKvideoDownloadApp/ZOKvideoDownloadApp.ini.
QString userSettingsPath();

// The application's settings in that format: the per-user file, falling
// back to the system-wide one for reading.
std::unique_ptr<QSettings> openUserSettings();

// A value of the file left undecoded: the bytes after "=" as they stand.
struct UndecodedSetting
{
    QByteArray raw;
    bool operator==(const UndecodedSetting &other) const = default;
};

// True for a value the file holds in a form this program does not read.
bool isUndecoded(const QVariant &value);

namespace ini {
// The reader and writer behind settingsFormat(), for tests.
bool read(QIODevice &device, QSettings::SettingsMap &map);
bool write(QIODevice &device, const QSettings::SettingsMap &map);
} // namespace ini

} // namespace platform

Q_DECLARE_METATYPE(platform::UndecodedSetting)
