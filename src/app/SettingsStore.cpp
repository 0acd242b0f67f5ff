#include "app/SettingsStore.h"

#include "app/DownloaderConfigFile.h"
#include "common/NumberText.h"
#include "platform/Prompt.h"
#include "ui/Form1.h"
#include "ui/controls/PointerEvents.h"

#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

const QString SettingsStore::kNotDeletedTitle = QStringLiteral("Delete Setting");
const QString SettingsStore::kNotDeleted = QStringLiteral("Your settings could not be deleted.");

namespace {

int selectedIndex(const ctl::ControlArray<ctl::OptionButton> &group)
{
    for (const auto &[i, option] : group)
        if (option && option->isChecked())
            return i;
    return -1;
}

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

void applyCheck(ctl::CheckBox *box, const QString &text)
{
    int v = 0;
    if (box && storedWholeNumber(text, v) && (v == 0 || v == 1))
        box->setValue(v);
}

void applyOption(const ctl::ControlArray<ctl::OptionButton> &group, const QString &text)
{
    int v = 0;
    if (storedWholeNumber(text, v) && group[v])
        group[v]->setChecked(true);
}

} // namespace

SettingsSnapshot SettingsSnapshot::of(Form1 &f)
{
    SettingsSnapshot s;
    s.saveLocation = f.Label13[1]->caption().trimmed();
    s.clipMonitor = f.Check1[3]->value();
    s.noPlaylist = f.Check1[2]->value();
    s.yesPlaylist = f.Check1[4]->value();
    s.geoCountry = f.Check1[1]->value();
    s.isoCountry = f.Combo1->text();
    s.isoCode = f.Label23->caption();
    s.vidQueue = f.Check1[5]->value();
    s.vidLogs = selectedIndex(f.Option1);
    s.vidRetries = selectedIndex(f.Option2);
    s.retryValue = numtext::leadingNumber(f.Text2->text());
    return s;
}

SettingsStore::SettingsStore(Form1 &form) : QObject(&form), f(form)
{
    for (const auto &[i, label] : f.Label13)
        connect(ctl::events(label), &ctl::PointerEvents::Click, this,
                [this, index = i] { onButtonClick(index); });
}

QString SettingsStore::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/%1/%1.ini").arg(QLatin1String(kApplication));
}

std::unique_ptr<QSettings> SettingsStore::open() const
{
    // QSettings writes the file through a temporary file and a rename.
    return std::make_unique<QSettings>(filePath(), QSettings::IniFormat);
}

void SettingsStore::Load(int firstRow, int lastRow)
{
    // Only reads: a QSettings that was never given a value writes nothing,
    // so a file it could not make sense of stays as it is until a save.
    auto store = open();
    store->beginGroup(QLatin1String(kSection));
    static const char *const keys[] = {nullptr,         "defSaveLocation", "defClipMonitor",
                                       "defNOPlayList", "defYesPlayList",  "defGEOcountry",
                                       "defISOcode",    "defISOcountry",   "defVidQueue",
                                       "defVidLogs",    "defVidReTries",   "defVidReTriesValue"};
    for (int row = std::max(firstRow, 1); row <= std::min(lastRow, 11); ++row) {
        const QVariant stored = store->value(QLatin1String(keys[row]));
        const QString text = stored.isValid() ? stored.toString()
                             : row == 11    ? QStringLiteral("5")
                                            : QString();
        // No value of ours is that long: the file was damaged or written by
        // something else, and the control keeps what it shows.
        if (text.size() > kMaxValueLength)
            continue;
        switch (row) {
        case 1: f.Label13[1]->setCaption(text); break;
        case 2: applyCheck(f.Check1[3], text); break;
        case 3: applyCheck(f.Check1[2], text); break;
        case 4: applyCheck(f.Check1[4], text); break;
        case 5: applyCheck(f.Check1[1], text); break;
        case 6: f.Label23->setCaption(text); break;
        case 7: f.Combo1->setText(text); break;
        case 8: applyCheck(f.Check1[5], text); break;
        case 9: applyOption(f.Option1, text); break;
        case 10: applyOption(f.Option2, text); break;
        case 11: f.Text2->setText(text); break;
        default: break;
        }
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
    const SettingsSnapshot s = SettingsSnapshot::of(f);
    auto number = [](int v) { return QString::number(v); };
    {
        auto store = open();
        store->beginGroup(QLatin1String(kSection));
        store->setValue(QStringLiteral("defSaveLocation"), s.saveLocation);
        store->setValue(QStringLiteral("defNOPlayList"), number(s.noPlaylist));
        store->setValue(QStringLiteral("defYesPlayList"), number(s.yesPlaylist));
        store->setValue(QStringLiteral("defClipMonitor"), number(s.clipMonitor));
        store->setValue(QStringLiteral("defGEOcountry"), number(s.geoCountry));
        store->setValue(QStringLiteral("defISOcountry"), s.isoCountry);
        store->setValue(QStringLiteral("defISOcode"), s.isoCode);
        store->setValue(QStringLiteral("defVidQueue"), number(s.vidQueue));
        // An option group with nothing selected has no index to store.
        if (s.vidLogs >= 0)
            store->setValue(QStringLiteral("defVidLogs"), number(s.vidLogs));
        if (s.vidRetries >= 0)
            store->setValue(QStringLiteral("defVidReTries"), number(s.vidRetries));
        store->setValue(QStringLiteral("defVidReTriesValue"), numtext::shortest(s.retryValue));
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
        platform::prompt().tell(&f, kNotDeletedTitle, kNotDeleted + QLatin1Char(' ') + reasons.join(QLatin1Char(' ')));
    f.Label13[1]->setCaption(QString());
    f.Check1[3]->setValue(0);
}

void SettingsStore::onButtonClick(int index)
{
    if (index == 2)
        emit SettingsSaved(SaveSettings());
    else if (index == 3)
        DeleteSetting();
}
