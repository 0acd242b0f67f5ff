#pragma once
// The user's preferences in the per-user settings store, and the settings
// page's "Save Settings" and "Delete Setting" buttons. The store is read into
// the typed settings at start-up (the page shows them as they are loaded)
// and written from them only on request.
#include "common/SaveOutcome.h"

#include <QObject>
#include <QString>
#include <memory>

class Form1;
class QSettings;
class UserSettings;

class SettingsStore : public QObject
{
    Q_OBJECT
public:
    SettingsStore(Form1 &form, UserSettings &settings);

    static constexpr const char *kSection = "DefSettings";
    // The store's file.
    static QString filePath();

    // The longest stored text that is applied: longer than any folder path.
    static constexpr qsizetype kMaxValueLength = 4096;

    // The rows of the settings table (common/UserSettings.cpp), counted
    // from 1 in the order of loading: the save location and the three boxes
    // the output template is set after, then the rest of the settings page,
    // then the rows after it (the download choices first).
    static constexpr int kLastRowBeforeTemplate = 4;
    static constexpr int kLastPageRow = 12;
    static int lastRow();

    // Loads the stored rows first..last (1 to lastRow()) into the settings;
    // a value longer than kMaxValueLength, or one the file holds in a form
    // this program does not read, leaves its setting as it is.
    void Load(int firstRow, int lastRow);
    // "Save Settings": writes the keys, then the configuration file.
    // Nothing is saved for a save folder the downloader would not get as it
    // stands (one holding "$NAME" or a control character).
    // Not saved when the store could not be written (the configuration file
    // is then left as it is), or when a known configuration file could not
    // be (the save folder would not reach the downloader); the keys stay
    // written in the second case.
    SaveOutcome SaveSettings();
    // "Delete Setting". What could not be removed is told to the user: the
    // next start would bring it back.
    void DeleteSetting();

    static constexpr const char *kNotDeletedTitle = QT_TR_NOOP("Delete Setting");
    static constexpr const char *kNotDeleted = QT_TR_NOOP("Your settings could not be deleted.");

signals:
    // A "Save Settings" click has been carried out.
    void SettingsSaved(const SaveOutcome &outcome);

private:
    void onButtonClick(int index);
    std::unique_ptr<QSettings> open() const;

    Form1 &f;
    UserSettings &m_settings;
};
