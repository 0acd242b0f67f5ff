#pragma once
// The user's preferences in the per-user settings store, and the settings
// page's "Save Settings" and "Delete Setting" buttons. The controls are the
// live settings; the store is read at start-up and written only on request.
#include "common/DownloadChoiceTexts.h"
#include "common/SaveOutcome.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <utility>

class Form1;
class QSettings;

// The stored texts of the settings controls at one moment, as key and text,
// in the order of the store's table. A control with nothing to store (an
// option group with no option selected) is left out, and so is a download
// choice at its default.
struct SettingsSnapshot
{
    QList<std::pair<QString, QString>> values;

    // choices: the download choices' texts (left out when null).
    static SettingsSnapshot of(Form1 &f, const DownloadChoiceTexts *choices = nullptr);
};

class SettingsStore : public QObject
{
    Q_OBJECT
public:
    // choices: the download choices, stored with the window's controls.
    explicit SettingsStore(Form1 &form, DownloadChoiceTexts *choices = nullptr);

    static constexpr const char *kSection = "DefSettings";
    // The store's file.
    static QString filePath();

    // The longest stored text that is applied: longer than any folder path.
    static constexpr qsizetype kMaxValueLength = 4096;

    // The rows of the store's table (SettingsStore.cpp), in the order of
    // loading: the save location and the three boxes the output template is
    // set after, then the rest of the settings page, then the download
    // choices.
    static constexpr int kLastRowBeforeTemplate = 4;
    static constexpr int kLastPageRow = 12;
    static constexpr int kLastRow = 14;

    // Applies the stored rows first..last (1 to kLastRow) to their controls;
    // a value longer than kMaxValueLength leaves its control as it is.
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

    static const QString kNotDeletedTitle;
    static const QString kNotDeleted; // "Your settings could not be deleted."

signals:
    // A "Save Settings" click has been carried out.
    void SettingsSaved(const SaveOutcome &outcome);

private:
    void onButtonClick(int index);
    std::unique_ptr<QSettings> open() const;

    Form1 &f;
    DownloadChoiceTexts *m_choices;
};
