#include "app/SettingsStore.h"

#include "app/DownloaderConfigFile.h"
#include "common/NumberText.h"
#include "platform/Prompt.h"
#include "platform/SettingsFile.h"
#include "ui/Form1.h"
#include "ui/controls/PointerEvents.h"

#include <QSettings>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

const QString SettingsStore::kNotDeletedTitle = QStringLiteral("Delete Setting");
const QString SettingsStore::kNotDeleted = QStringLiteral("Your settings could not be deleted.");

namespace {

// A stored whole number: the text must read completely as a number; a
// fraction goes to the nearest whole number, a half to the even one.
bool storedWholeNumber(const QString &text, int &out)
{
    if (!numtext::isNumber(text))
        return false;
    const double v = std::nearbyint(numtext::leadingNumber(text));
    if (v < -2147483648.0 || v > 2147483647.0)
        return false;
    out = static_cast<int>(v);
    return true;
}

// How each kind of control shows as a stored text and takes one back. A
// text a control cannot take leaves it as it is.

template <Check1Role box>
std::optional<QString> checkText(Form1 &f)
{
    return QString::number(f.Check1[box]->value());
}

template <Check1Role box>
void applyCheck(Form1 &f, const QString &text)
{
    int v = 0;
    if (ctl::CheckBox *c = f.Check1[box]; c && storedWholeNumber(text, v) && (v == 0 || v == 1))
        c->setValue(v);
}

// An option group with nothing selected has no index to store.
template <ctl::ControlArray<ctl::OptionButton> Form1::*group>
std::optional<QString> optionText(Form1 &f)
{
    for (const auto &[i, option] : f.*group)
        if (option && option->isChecked())
            return QString::number(i);
    return std::nullopt;
}

template <ctl::ControlArray<ctl::OptionButton> Form1::*group>
void applyOption(Form1 &f, const QString &text)
{
    int v = 0;
    if (storedWholeNumber(text, v) && (f.*group)[v])
        (f.*group)[v]->setChecked(true);
}

// One stored setting: its key, how its control is read for storing, how a
// stored text is applied, and the text applied when the key is absent. A
// download choice is read and applied through the choices instead.
struct StoredSetting
{
    const char *key;
    std::optional<QString> (*read)(Form1 &f);
    void (*apply)(Form1 &f, const QString &text);
    const char *absent;
    QString (DownloadChoiceTexts::*choiceRead)() const = nullptr;
    void (DownloadChoiceTexts::*choiceApply)(const QString &text) = nullptr;
};

// Every stored setting, once. The order is the order of loading (the rows of
// Load): the check boxes switch behaviours on as they are applied.
const StoredSetting kSettings[] = {
    {"defSaveLocation",
     [](Form1 &f) -> std::optional<QString> { return f.Label13[SaveLocationLabel]->caption().trimmed(); },
     [](Form1 &f, const QString &text) { f.Label13[SaveLocationLabel]->setCaption(text); }, ""},
    {"defClipMonitor", checkText<ClipboardMonitorBox>, applyCheck<ClipboardMonitorBox>, ""},
    {"defNOPlayList", checkText<NoPlaylistBox>, applyCheck<NoPlaylistBox>, ""},
    {"defYesPlayList", checkText<YesPlaylistBox>, applyCheck<YesPlaylistBox>, ""},
    // Before the country box: of a pair ticked in a hand-edited file, the
    // later one wins, as with the playlist pair.
    {"defGEObypass", checkText<GeoBypassBox>, applyCheck<GeoBypassBox>, ""},
    {"defGEOcountry", checkText<GeoCountryBox>, applyCheck<GeoCountryBox>, ""},
    {"defISOcode", [](Form1 &f) -> std::optional<QString> { return f.Label23->caption(); },
     [](Form1 &f, const QString &text) { f.Label23->setCaption(text); }, ""},
    {"defISOcountry", [](Form1 &f) -> std::optional<QString> { return f.Combo1->text(); },
     [](Form1 &f, const QString &text) { f.Combo1->setText(text); }, ""},
    {"defVidQueue", checkText<QueueingBox>, applyCheck<QueueingBox>, ""},
    {"defVidLogs", optionText<&Form1::Option1>, applyOption<&Form1::Option1>, ""},
    {"defVidReTries", optionText<&Form1::Option2>, applyOption<&Form1::Option2>, ""},
    // The retry count is stored as the number it starts with.
    {"defVidReTriesValue",
     [](Form1 &f) -> std::optional<QString> { return numtext::shortest(numtext::leadingNumber(f.Text2->text())); },
     [](Form1 &f, const QString &text) { f.Text2->setText(text); }, "5"},
    // The download choices; an absent or unknown text reads as the default.
    {"defQuality", nullptr, nullptr, "best", &DownloadChoiceTexts::qualityText,
     &DownloadChoiceTexts::applyQualityText},
    {"defCookiesBrowser", nullptr, nullptr, "none", &DownloadChoiceTexts::cookiesText,
     &DownloadChoiceTexts::applyCookiesText},
};
constexpr int kRows = static_cast<int>(std::size(kSettings));
static_assert(kRows == SettingsStore::kLastRow);

} // namespace

SettingsSnapshot SettingsSnapshot::of(Form1 &f, const DownloadChoiceTexts *choices)
{
    SettingsSnapshot s;
    for (const StoredSetting &setting : kSettings) {
        if (setting.choiceRead) {
            // A choice at its default is not stored: the file stays as it
            // was before the choices existed.
            if (const QString text = choices ? (choices->*setting.choiceRead)() : QString();
                choices && text != QLatin1String(setting.absent))
                s.values.append({QLatin1String(setting.key), text});
        } else if (std::optional<QString> text = setting.read(f)) {
            s.values.append({QLatin1String(setting.key), *text});
        }
    }
    return s;
}

SettingsStore::SettingsStore(Form1 &form, DownloadChoiceTexts *choices)
    : QObject(&form), f(form), m_choices(choices)
{
    for (const auto &[i, label] : f.Label13)
        connect(ctl::events(label), &ctl::PointerEvents::Click, this, [this, index = i] { onButtonClick(index); });
}

QString SettingsStore::filePath() { return platform::userSettingsPath(); }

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
    for (int row = std::max(firstRow, 1); row <= std::min(lastRow, kRows); ++row) {
        const StoredSetting &setting = kSettings[row - 1];
        const QVariant stored = store->value(QLatin1String(setting.key));
        // A typed value is none of ours: the control keeps what it shows.
        if (platform::isUndecoded(stored))
            continue;
        const QString text = stored.isValid() ? stored.toString() : QString::fromLatin1(setting.absent);
        // No value of ours is that long: the file was damaged or written by
        // something else, and the control keeps what it shows.
        if (text.size() > kMaxValueLength)
            continue;
        if (!setting.choiceApply)
            setting.apply(f, text);
        else if (m_choices)
            (m_choices->*setting.choiceApply)(text);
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
    const SettingsSnapshot s = SettingsSnapshot::of(f, m_choices);
    {
        auto store = open();
        store->beginGroup(QLatin1String(kSection));
        for (const auto &[key, text] : s.values)
            store->setValue(key, text);
        // A choice set back to its default takes its stored text away.
        if (m_choices)
            for (const StoredSetting &setting : kSettings)
                if (setting.choiceRead && (m_choices->*setting.choiceRead)() == QLatin1String(setting.absent))
                    store->remove(QLatin1String(setting.key));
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
        platform::prompt().tell(&f, kNotDeletedTitle,
                                kNotDeleted + QLatin1Char(' ') + reasons.join(QLatin1Char(' ')));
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
