#pragma once
// The user's preferences in the per-user settings store, and the settings
// page's "Save Settings" and "Delete Setting" buttons. The controls are the
// live settings; the store is read at start-up and written only on request.
#include "common/SaveOutcome.h"

#include <QObject>
#include <QString>

class Form1;
class QSettings;

// The values of the settings controls at one moment.
struct SettingsSnapshot
{
    QString saveLocation; // trimmed
    int clipMonitor = 0;
    int noPlaylist = 0;
    int yesPlaylist = 0;
    int geoCountry = 0;
    QString isoCountry;
    QString isoCode;
    int vidQueue = 0;
    int vidLogs = -1;    // selected logging option, -1 when none
    int vidRetries = -1; // selected retry option, -1 when none
    double retryValue = 0;

    static SettingsSnapshot of(Form1 &f);
};

class SettingsStore : public QObject
{
    Q_OBJECT
public:
    explicit SettingsStore(Form1 &form);

    static constexpr const char *kApplication = "ZOKvideoDownloadApp";
    static constexpr const char *kSection = "DefSettings";
    // The store's file.
    static QString filePath();

    // The longest stored text that is applied: longer than any folder path.
    static constexpr qsizetype kMaxValueLength = 4096;

    // Applies the stored rows first..last (1 to 11) to their controls; a
    // value longer than kMaxValueLength leaves its control as it is.
    void Load(int firstRow, int lastRow);
    // "Save Settings": writes the eleven keys, then the configuration file.
    // Not saved when the store could not be written (the configuration file
    // is then left as it is), or when a known configuration file could not
    // be (the save folder would not reach the downloader); the keys stay
    // written in the second case.
    SaveOutcome SaveSettings();
    // "Delete Setting". What could not be removed is told to the user: the
    // next start would bring it back.
    void DeleteSetting();

    static const QString kNotDeletedTitle;
    static const QString kNotDeleted; // "Your settings could not be deleted."

signals:
    // A "Save Settings" click has been carried out.
    void SettingsSaved(const SaveOutcome &outcome);

private:
    void onButtonClick(int index);
    std::unique_ptr<QSettings> open() const;

    Form1 &f;
};
