#include "app/SettingsStore.h"

#include "app/DownloaderConfigFile.h"
#include "app/NumberText.h"
#include "ui/Form1.h"
#include "ui/controls/PointerEvents.h"

#include <QSettings>
#include <QStandardPaths>
#include <cmath>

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
    auto store = open();
    store->beginGroup(QLatin1String(kSection));
    auto text = [&](const char *key, const QString &absent = QString()) {
        return store->value(QLatin1String(key), absent).toString();
    };
    for (int row = firstRow; row <= lastRow; ++row) {
        switch (row) {
        case 1: f.Label13[1]->setCaption(text("defSaveLocation")); break;
        case 2: applyCheck(f.Check1[3], text("defClipMonitor")); break;
        case 3: applyCheck(f.Check1[2], text("defNOPlayList")); break;
        case 4: applyCheck(f.Check1[4], text("defYesPlayList")); break;
        case 5: applyCheck(f.Check1[1], text("defGEOcountry")); break;
        case 6: f.Label23->setCaption(text("defISOcode")); break;
        case 7: f.Combo1->setText(text("defISOcountry")); break;
        case 8: applyCheck(f.Check1[5], text("defVidQueue")); break;
        case 9: applyOption(f.Option1, text("defVidLogs")); break;
        case 10: applyOption(f.Option2, text("defVidReTries")); break;
        case 11: f.Text2->setText(text("defVidReTriesValue", QStringLiteral("5"))); break;
        default: break;
        }
    }
}

SaveOutcome SettingsStore::SaveSettings()
{
    SaveOutcome outcome;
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
    // Without a known configuration path there is no file to write; the
    // settings page shows that no configuration file location is known.
    QString error;
    const bool configWritten = DownloaderConfigFile::rewrite(f, &error)
                               || DownloaderConfigFile::currentPath(f).isEmpty();
    if (outcome.saved && !configWritten) {
        outcome.saved = false;
        outcome.reason = tr("The downloader's configuration file cannot be written");
        outcome.reason += error.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (%1).").arg(error);
    }
    return outcome;
}

void SettingsStore::DeleteSetting()
{
    {
        auto store = open();
        store->remove(QLatin1String(kSection));
        store->sync();
    }
    DownloaderConfigFile::remove(f);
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
