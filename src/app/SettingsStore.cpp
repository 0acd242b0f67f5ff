#include "app/SettingsStore.h"

#include "app/DownloaderConfigFile.h"
#include "common/SpeedLimit.h"
#include "common/UserSettings.h"
#include "platform/SettingsFile.h"
#include "platform/desktop/Prompt.h"
#include "ui/Form1.h"
#include "ui/controls/PointerEvents.h"

#include <QSettings>
#include <algorithm>

SettingsStore::SettingsStore(Form1 &form, UserSettings &settings) : QObject(&form), f(form), m_settings(settings)
{
    for (const auto &[i, label] : f.Label13)
        connect(ctl::events(label), &ctl::PointerEvents::Click, this, [this, index = i] { onButtonClick(index); });
}

QString SettingsStore::filePath() { return platform::userSettingsPath(); }

int SettingsStore::lastRow() { return static_cast<int>(UserSettings::rows().size()); }

std::unique_ptr<QSettings> SettingsStore::open() const
{
    // QSettings writes the file through a temporary file and a rename.
    return std::make_unique<QSettings>(filePath(), platform::settingsFormat());
}

void SettingsStore::Load(int firstRow, int lastRow)
{
    // Only reads: a QSettings that was never given a value writes nothing,
    // so a file it could not make sense of stays as it is until a save.
    auto store = open();
    store->beginGroup(QLatin1String(kSection));
    const auto rows = UserSettings::rows();
    for (int row = std::max(firstRow, 1); row <= std::min(lastRow, SettingsStore::lastRow()); ++row) {
        const UserSettings::Row &setting = rows[row - 1];
        const QVariant stored = store->value(QLatin1String(setting.key));
        // A typed value is none of ours: the setting stays as it is.
        if (platform::isUndecoded(stored))
            continue;
        const QString text = stored.isValid() ? stored.toString() : QString::fromLatin1(setting.defaultText);
        // No value of ours is that long: the file was damaged or written by
        // something else, and the setting stays as it is.
        if (text.size() > kMaxValueLength)
            continue;
        m_settings.load(setting, text);
    }
}

SaveOutcome SettingsStore::SaveSettings()
{
    SaveOutcome outcome;
    // The downloader would read "$NAME" in the folder as an environment
    // variable and save elsewhere; nothing is stored, the last folder stays.
    if (const QString variable = DownloaderConfigFile::variableIn(f.DefPath); !variable.isEmpty())
        return {false, tr("The save folder's name holds \"%1\", which the downloader would replace with "
                          "the value of an environment variable and save elsewhere; choose or rename "
                          "the folder without \"$\".")
                           .arg(variable)};
    // A line break would end the configuration file's line, and the rest of
    // the name would reach the downloader as options of its own.
    if (const QString held = DownloaderConfigFile::controlCharacterIn(f.DefPath); !held.isEmpty())
        return {false, tr("The save folder's name holds %1, which the downloader's configuration file cannot "
                          "carry; choose or rename the folder without it.")
                           .arg(held)};
    // A limit the downloader would refuse would fail every download.
    if (const QString problem = speedlimit::problem(m_settings.values().rateLimit); !problem.isEmpty())
        return {false, problem};
    {
        auto store = open();
        store->beginGroup(QLatin1String(kSection));
        for (const UserSettings::Row &setting : UserSettings::rows()) {
            // A value with nothing to store (an option group with no option
            // selected) leaves the file's text as it was.
            const std::optional<QString> text = setting.write(m_settings.values());
            if (!text)
                continue;
            // A setting set back to its default takes its stored text away.
            if (setting.written == UserSettings::Written::UnlessDefault
                && *text == QLatin1String(setting.defaultText))
                store->remove(QLatin1String(setting.key));
            else
                store->setValue(QLatin1String(setting.key), *text);
        }
        store->endGroup();
        store->sync();
        // A format error only tells that the old file read badly; the keys
        // are written all the same.
        if (store->status() == QSettings::AccessError)
            outcome = {false, tr("The settings file cannot be written.")};
    }
    // Keys that could not be stored leave the configuration file as well:
    // the folder the downloader uses stays the one the stored settings name.
    if (!outcome.saved)
        return outcome;
    // Without a known configuration path there is no file to write; the
    // settings page shows that no configuration file location is known.
    QString error;
    const bool configWritten = DownloaderConfigFile::rewrite(f, &error)
                               || DownloaderConfigFile::currentPath(f).isEmpty();
    if (!configWritten) {
        outcome.saved = false;
        outcome.reason = tr("The downloader's configuration file cannot be written");
        outcome.reason += error.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (%1).").arg(error);
    }
    return outcome;
}

void SettingsStore::DeleteSetting()
{
    QStringList reasons;
    {
        auto store = open();
        // Nothing stored, nothing to write: a read-only folder is no fault then.
        if (store->childGroups().contains(QLatin1String(kSection))) {
            store->remove(QLatin1String(kSection));
            store->sync();
        }
        if (store->status() == QSettings::AccessError)
            reasons << tr("The settings file cannot be written.");
    }
    QString error;
    if (!DownloaderConfigFile::remove(f, &error))
        reasons << tr("The downloader's configuration file cannot be removed (%1).").arg(error);
    if (!reasons.isEmpty())
        platform::prompt().tell(&f, tr(kNotDeletedTitle),
                                tr(kNotDeleted) + QLatin1Char(' ') + reasons.join(QLatin1Char(' ')));
    f.Label13[SaveLocationLabel]->setCaption(QString());
    f.Check1[ClipboardMonitorBox]->setValue(0);
}

void SettingsStore::onButtonClick(int index)
{
    if (index == SaveSettingsButton)
        emit SettingsSaved(SaveSettings());
    else if (index == DeleteSettingButton)
        DeleteSetting();
}
