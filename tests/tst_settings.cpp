// Settings store, settings-page rules and start-up values.
#include "app/DownloaderConfigFile.h"
#include "app/SettingsBinding.h"
#include "app/SettingsStore.h"
#include "app/StartUp.h"
#include "common/SpeedLimit.h"
#include "common/UserSettings.h"
#include "downloader/DownloadChoices.h"
#include "platform/SettingsFile.h"
#include "support/AnsweringPrompt.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/MountNamespace.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/SavedNotice.h"
#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QSettings>
#include <QtTest>
#include <memory>

namespace {

using FormPtr = std::unique_ptr<Form1>;

// Takes ownership of the form that StartUp::Main() returns, so leaving a scope or calling
// f.reset() destroys the window. The restart tests depend on that: the first form must be gone
// before the second start() or before the saved file is examined.
FormPtr start() { return FormPtr(StartUp::Main()); }

// Presses near the top left corner, because a click without a position lands in the middle of the
// widget. On Label13[2] such a click saves the settings, and on Label13[3] it deletes them.
void clickLabel(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2)); }

// Plants one key as if an earlier run had stored it. Call it before start(), since the form takes
// stored values while it starts.
void writeRaw(const QString &key, const QString &value)
{
    // The object is local so that its destructor writes the value to disk before the helper
    // returns. A form started next, or a raw read of the file, then finds the key.
    QSettings s(SettingsStore::filePath(), platform::settingsFormat());
    s.setValue(QStringLiteral("DefSettings/") + key, value);
}

// Lies directly in the home folder, not beside the settings file, so a test can make one of the
// two places fail while the other still works.
QString configFile() { return testEnv().home() + QStringLiteral("/youtube-dl.conf.txt"); }

// Tests list this folder before and after a step to notice files left beside the settings file.
QString settingsFolder() { return QFileInfo(testEnv().settingsFile()).absolutePath(); }

// A byte string that may hold NUL bytes.
template <std::size_t N>
QByteArray raw(const char (&text)[N])
{
    // N counts the literal's closing NUL, so it is dropped: raw("\x00\xff") has N = 3 and yields 2
    // bytes. Passing the length is what keeps an embedded NUL, as a plain const char pointer would
    // be cut at the first one.
    return QByteArray(text, N - 1);
}

// Finds the table row that UserSettings::load() wants by its stored key, so the tests can name
// settings as they appear in the file.
const UserSettings::Row &rowOf(const char *key)
{
    for (const UserSettings::Row &row : UserSettings::rows())
        if (qstrcmp(row.key, key) == 0)
            return row;
    // A misspelt key ends the whole run here. qFatal does not return, which is why no value
    // follows it.
    qFatal("no setting %s", key);
}

// The files in a folder, sorted.
QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so a leftover whose name starts with a dot is noticed. Sorting
    // by name makes two listings of an unchanged folder compare equal.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. Tests share no form: they meet only
// through testEnv() and the files on disk, which init() puts back.
class TstSettings : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and also before each data row, so rows of one table cannot see what an
    // earlier row stored.
    void init()
    {
        testEnv().reset();
        // The result is ignored because the file is often absent. Without this step a
        // configuration file saved by one test could upset another that expects none, such as the
        // speed limit test.
        QFile::remove(configFile());
    }

    void storeLivesInTheUsersConfigFolder();
    void firstStartShowsDesignAndAbsentValues();
    void saveAndRestartRestoresEveryControl();
    void geoBypassSurvivesARestart_data();
    void geoBypassSurvivesARestart();
    void everyStoredKeySurvivesLoadAndSave_data();
    void everyStoredKeySurvivesLoadAndSave();
    void savedCountryTextWinsOverSavedCode();
    void failedConfigWriteKeepsThePreviousFile();
    void badSettingsFileIsReadNotRewritten_data();
    void badSettingsFileIsReadNotRewritten();
    void typedValuesLeaveControlsAndSurviveSaving();
    void failingFolderKeepsThePreviousFilesAndSaysSo_data();
    void failingFolderKeepsThePreviousFilesAndSaysSo();
    void saveBeyondTheFileSizeLimitKeepsTheFiles();
    void failedDeleteSaysSo_data();
    void failedDeleteSaysSo();
    void unconvertibleValuesLeaveControls_data();
    void unconvertibleValuesLeaveControls();
    void deleteSettingClearsLocationAndMonitorOnly();
    void checkBoxPairsExcludeEachOther_data();
    void checkBoxPairsExcludeEachOther();
    void clipboardBoxEmptiesClipboardAndSwitchesMonitor();
    void storedClipboardMonitorStartsItAtStartUp();
    void retryBoxHoldsOnlyNumbers_data();
    void retryBoxHoldsOnlyNumbers();
    void savedRetryValueIsTheLeadingNumber();
    void pageChangesReachTheSettings();
    void loadedValuesReachThePage();
    void badSpeedLimitIsToldAndNothingSaved_data();
    void badSpeedLimitIsToldAndNothingSaved();
};

void TstSettings::storeLivesInTheUsersConfigFolder()
{
    QCOMPARE(SettingsStore::filePath(), testEnv().settingsFile());
}

// Pins what a start with an empty store shows. Other tests lean on these values: 5 retries,
// Option1[1] and Option2[0] selected, and all six check boxes clear.
void TstSettings::firstStartShowsDesignAndAbsentValues()
{
    FormPtr f = start();
    QCOMPARE(f->width(), 1000);
    QCOMPARE(f->height(), 666);
    QVERIFY(!f->DownloadInProgress);
    // The template still holds its <$DefPath$> mark after start-up. In the configuration file
    // written by a save, the folder's name stands in that place, as in ~/Clips/.
    QCOMPARE(f->OutputTemplate, QStringLiteral("-o ~/<$DefPath$>/%(title)s.%(ext)s"));
    // No stored location: the label is empty, but DefPath came from the
    // default folder at load.
    QCOMPARE(f->Label13[1]->caption(), QString());
    QCOMPARE(f->Label13[5]->caption(), testEnv().videos());
    QCOMPARE(f->DefPath, QStringLiteral("Videos"));
    QCOMPARE(f->Label13[12]->caption(), configFile());
    QCOMPARE(f->Text2->text(), QStringLiteral("5"));
    for (int i = 0; i <= 5; ++i)
        QCOMPARE(f->Check1[i]->value(), 0);
    QVERIFY(f->Option1[1]->isChecked());
    QVERIFY(f->Option2[0]->isChecked());
    QCOMPARE(f->Label23->caption(), QString());
    QCOMPARE(f->Combo1->text(), QString());
    // Start-up gives the chooser the panel colour, but the window rules that
    // run when the window takes its size restore the control grey.
    QCOMPARE(ctl::backColorOf(f->Combo1), QColor(64, 64, 64));
    QVERIFY(f->Picture8->isHidden());
    QCOMPARE(ctl::top(f->Label7), 2.0);
    QVERIFY(f->windowTitle().isEmpty());
    // The map is walked by key and value, so the check covers whatever indexes exist without
    // assuming that they run without gaps.
    for (const auto &[i, card] : f->Label22)
        QCOMPARE(card->backColor(), QColor(19, 28, 33));
    QVERIFY(!f->Timer5->isEnabled());
    QVERIFY(!f->Timer8->isEnabled());
    // The whole text must be selected, not just a part of it, which the comparison with text() on
    // the next line settles.
    QVERIFY(f->Text1->hasSelectedText());
    QCOMPARE(f->Text1->selectedText(), f->Text1->text());
}

// Changes the page, saves, closes the form, checks the raw file and then starts again. Looking at
// the file between the two runs tells a fault in saving from a fault in loading.
void TstSettings::saveAndRestartRestoresEveryControl()
{
    {
        FormPtr f = start();
        // The blanks around the path are deliberate: the file must hold the path without them, and
        // the restarted page shows the trimmed form.
        f->Label13[1]->setCaption(QStringLiteral("  ") + testEnv().home() + QStringLiteral("/Clips  "));
        f->Check1[0]->setValue(1);
        f->Check1[1]->setValue(1); // clears Check1(0)
        f->Check1[3]->setValue(1);
        f->Check1[4]->setValue(1);
        f->Check1[5]->setValue(1);
        f->Combo1->setText(QStringLiteral("Germany DE"));
        f->Option1[2]->setChecked(true);
        f->Option2[1]->setChecked(true);
        f->Text2->setText(QStringLiteral("2.5"));
        // The pair is ticked a second time after the other controls have changed. The last tick
        // decides, so defGEObypass is saved as 0 and Check1[1] comes back ticked.
        f->Check1[0]->setValue(1);
        f->Check1[1]->setValue(1); // clears Check1(0) again
        clickLabel(f->Label13[2]);
    }
    // Opened after the first form's scope has ended, so it sees what that run left on disk.
    QSettings raw(testEnv().settingsFile(), platform::settingsFormat());
    raw.beginGroup(QStringLiteral("DefSettings"));
    // Eighteen keys survive a load and save in everyStoredKeySurvivesLoadAndSave_data, yet this
    // save writes twelve. A save therefore does not write every key it understands, and a new key
    // that is written unconditionally changes this count.
    QCOMPARE(raw.childKeys().size(), 12);
    QCOMPARE(raw.value(QStringLiteral("defGEObypass")).toString(), QStringLiteral("0"));
    QCOMPARE(raw.value(QStringLiteral("defSaveLocation")).toString(), testEnv().home() + QStringLiteral("/Clips"));
    QCOMPARE(raw.value(QStringLiteral("defVidReTriesValue")).toString(), QStringLiteral("2.5"));
    QCOMPARE(raw.value(QStringLiteral("defVidLogs")).toString(), QStringLiteral("2"));
    // Nothing here sets the code directly. It follows from the chooser's text, where "Germany DE"
    // gives "DE".
    QCOMPARE(raw.value(QStringLiteral("defISOcode")).toString(), QStringLiteral("DE"));

    FormPtr f = start();
    QCOMPARE(f->Label13[1]->caption(), testEnv().home() + QStringLiteral("/Clips"));
    QCOMPARE(f->DefPath, QStringLiteral("Clips"));
    QCOMPARE(f->Check1[0]->value(), 0);
    QCOMPARE(f->Check1[1]->value(), 1);
    QCOMPARE(f->Check1[2]->value(), 0);
    QCOMPARE(f->Check1[3]->value(), 1);
    QCOMPARE(f->Check1[4]->value(), 1);
    QCOMPARE(f->Check1[5]->value(), 1);
    QCOMPARE(f->Combo1->text(), QStringLiteral("Germany DE"));
    QCOMPARE(f->Label23->caption(), QStringLiteral("DE"));
    QVERIFY(f->Option1[2]->isChecked());
    QVERIFY(f->Option2[1]->isChecked());
    QCOMPARE(f->Text2->text(), QStringLiteral("2.5"));
    // The monitor box was saved ticked, and applying it at start-up starts the timer without a
    // click.
    QVERIFY(f->Timer5->isEnabled());

    // The configuration file holds the one template line for the folder.
    QFile conf(configFile());
    QVERIFY(conf.open(QIODevice::ReadOnly));
    // Of the stored path, only the last folder name goes into the line, after "~/". The quotes
    // keep a name with blanks in one piece, and the line ends in CR LF, so the comparison is made
    // on bytes.
    QCOMPARE(conf.readAll(), QByteArray("-o \"~/Clips/%(title)s.%(ext)s\"\r\n"));
}

void TstSettings::geoBypassSurvivesARestart_data()
{
    QTest::addColumn<QString>("stored"); // the file's value before the start; "<none>": no key
    QTest::addColumn<int>("shown");      // Check1(0) after the start
    QTest::addColumn<int>("ticked");     // the box when saving
    QTest::newRow("absent reads as clear, ticked then saved") << "<none>" << 0 << 1;
    QTest::newRow("stored ticked, cleared then saved") << "1" << 1 << 0;
    QTest::newRow("stored clear, ticked then saved") << "0" << 0 << 1;
    // One from a hand-edited file: both geo boxes ticked, the country box
    // (applied later) wins, as the check boxes' pair rule says.
    QTest::newRow("both ticked in the file") << "1;country" << 0 << 1;
}

// Follows Check1(0) through a whole cycle: a stored state, what the start shows, a change with a
// save, and what the next start shows.
void TstSettings::geoBypassSurvivesARestart()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    QFETCH(int, ticked);
    // The suffix is this table's own shorthand. "1;country" is split into the stored value "1" and
    // a separate defGEOcountry key, so the marker itself never reaches the file.
    const bool country = stored.endsWith(QLatin1String(";country"));
    stored.remove(QLatin1String(";country"));
    if (stored != QLatin1String("<none>"))
        writeRaw(QStringLiteral("defGEObypass"), stored);
    if (country)
        writeRaw(QStringLiteral("defGEOcountry"), QStringLiteral("1"));
    {
        FormPtr f = start();
        QCOMPARE(f->Check1[0]->value(), shown);
        QCOMPARE(f->Check1[1]->value(), country ? 1 : 0);
        // In the last row the country box is ticked at this point, so ticking Check1(0) also has
        // to clear its partner before the save.
        f->Check1[0]->setValue(ticked);
        clickLabel(f->Label13[2]);
        QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));
    }
    QSettings raw(testEnv().settingsFile(), platform::settingsFormat());
    // Read as text: a ticked box is stored as "1" and a clear one as "0", which matches
    // QString::number(ticked).
    QCOMPARE(raw.value(QStringLiteral("DefSettings/defGEObypass")).toString(), QString::number(ticked));
    FormPtr f = start();
    QCOMPARE(f->Check1[0]->value(), ticked);
    // Ticking it cleared the country box, and that was stored too.
    if (ticked)
        QCOMPARE(f->Check1[1]->value(), 0);
}

// One row for each stored key. A key added to the settings needs a row here, with a value that a
// first start does not save.
void TstSettings::everyStoredKeySurvivesLoadAndSave_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("country"); // stored country text, when the key needs one
    // Each value differs from what a first start saves, so it comes back only
    // when loading and saving spell the key alike.
    QTest::newRow("save location") << "defSaveLocation"
                                   << "<home>/Clips"
                                   << "";
    QTest::newRow("clipboard monitor") << "defClipMonitor"
                                       << "1"
                                       << "";
    QTest::newRow("no playlist") << "defNOPlayList"
                                 << "1"
                                 << "";
    QTest::newRow("yes playlist") << "defYesPlayList"
                                  << "1"
                                  << "";
    QTest::newRow("geo bypass") << "defGEObypass"
                                << "1"
                                << "";
    QTest::newRow("bypass country") << "defGEOcountry"
                                    << "1"
                                    << "";
    // The country text sets the code as it is applied.
    QTest::newRow("country code") << "defISOcode"
                                  << "DE"
                                  << "Germany DE";
    QTest::newRow("country") << "defISOcountry"
                             << "Germany DE"
                             << "";
    QTest::newRow("queueing") << "defVidQueue"
                              << "1"
                              << "";
    QTest::newRow("logging") << "defVidLogs"
                             << "2"
                             << "";
    QTest::newRow("retry option") << "defVidReTries"
                                  << "1"
                                  << "";
    QTest::newRow("retry count") << "defVidReTriesValue"
                                 << "7"
                                 << "";
    QTest::newRow("download quality") << "defQuality"
                                      << "audio"
                                      << "";
    QTest::newRow("subtitle languages") << "defSubtitleLangs"
                                        << "de,en.*"
                                        << "";
    QTest::newRow("subtitles into the video") << "defEmbedSubtitles"
                                              << "1"
                                              << "";
    QTest::newRow("speed limit") << "defRateLimit"
                                 << "1.5M"
                                 << "";
    // The value is 0 where the other on/off rows use 1, because it has to differ from what a first
    // start saves.
    QTest::newRow("no desktop notice") << "defNotify"
                                       << "0"
                                       << "";
    QTest::newRow("downloads at once") << "defDownloadsAtOnce"
                                       << "3"
                                       << "";
}

// Works in three steps: a first start is saved as the baseline, the value is planted and loaded,
// and a save into an emptied place shows what came through. The key has to be spelled alike in
// both directions for the value to return.
void TstSettings::everyStoredKeySurvivesLoadAndSave()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, country);
    value.replace(QStringLiteral("<home>"), testEnv().home());
    // Opens the settings anew on each call, since the file is rewritten and even deleted between
    // the two reads. The key is captured by reference, so the lambda must not outlive this
    // function.
    auto savedValue = [&key] {
        QSettings raw(testEnv().settingsFile(), platform::settingsFormat());
        return raw.value(QStringLiteral("DefSettings/") + key).toString();
    };
    {
        FormPtr f = start();
        clickLabel(f->Label13[2]);
    }
    // Guards the test itself. If the first save already stored this value, finding it at the end
    // would prove nothing about loading.
    QVERIFY(savedValue() != value);
    writeRaw(key, value);
    // Applying the country text sets the code, so a stored code "DE" comes back only when a text
    // ending in DE is stored with it.
    if (!country.isEmpty())
        writeRaw(QStringLiteral("defISOcountry"), country);
    {
        FormPtr f = start();
        // Only what the controls took from the file can come back.
        QVERIFY(QFile::remove(testEnv().settingsFile()));
        clickLabel(f->Label13[2]);
    }
    QCOMPARE(savedValue(), value);
}

void TstSettings::failedConfigWriteKeepsThePreviousFile()
{
    // A save whose configuration file cannot be written in full must leave
    // the previous file whole (downloads keep landing in the old folder) and
    // say that the save failed.
    const QByteArray previous("-o \"~/Old/%(title)s.%(ext)s\"\r\n");
    {
        QFile conf(configFile());
        QVERIFY(conf.open(QIODevice::WriteOnly));
        QCOMPARE(conf.write(previous), previous.size());
    }
    FormPtr f = start();
    f->Label13[1]->setCaption(testEnv().home() + QStringLiteral("/A folder with a longer name"));
    {
        // Room for the old line, not for the longer new one.
        FileSizeLimit limit(static_cast<rlim_t>(previous.size()));
        // If the limit did not take hold, the write would succeed and the checks below would blame
        // the wrong thing.
        QVERIFY(limit.active());
        QString reason;
        // Called directly instead of through the save label, so that the settings file is not
        // written under the same limit and the failure can come from the configuration file alone.
        QVERIFY(!DownloaderConfigFile::rewrite(*f, &reason));
        QVERIFY(!reason.isEmpty());
    }
    QFile conf(configFile());
    QVERIFY(conf.open(QIODevice::ReadOnly));
    QCOMPARE(conf.readAll(), previous);
}

// Each row gives the raw contents of the file and what the page must show for the location,
// queueing, retry count and country. Where a value cannot be used, the expected column holds what
// the page falls back to.
void TstSettings::badSettingsFileIsReadNotRewritten_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("location"); // "<default>": the default folder
    QTest::addColumn<int>("queueing");
    QTest::addColumn<QString>("retries");
    QTest::addColumn<QString>("country");

    // Ten mebibytes of digits. As digits they would also pass for a number, so the retry row is
    // turned down for its length or size and not for its letters.
    const QByteArray huge(10 * 1024 * 1024, '7');
    QByteArray noise(64 * 1024, '\0');
    // The fixed seed makes the noise the same on each run, so a failure can be repeated.
    QRandomGenerator random(12);
    // The generator fills 32-bit words, hence the size divided by 4: 65536 bytes are 16384 words.
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);

    QTest::newRow("random bytes") << noise << "" << 0 << "5"
                                  << "";
    // Built with raw() because the contents begin with a NUL byte. The broken section header and
    // the line without a key are passed over, while the two good keys between the garbage lines
    // still take effect.
    QTest::newRow("garbage lines around good keys")
        << raw("\x00\xff junk without a sign\n[DefSettings\n=no key\n[DefSettings]\n"
               "defVidQueue=1\n\xc3\x28=\xff\ndefISOcountry=Germany DE\n\x01\x02\x03\n")
        << "" << 1 << "5"
        << "Germany DE";
    // The last of repeated keys and sections counts, as when the file was
    // edited by hand.
    QTest::newRow("duplicate keys and sections")
        << QByteArray("[DefSettings]\ndefVidQueue=0\ndefSaveLocation=/first\ndefVidReTriesValue=3\n"
                      "[DefSettings]\ndefVidQueue=1\ndefSaveLocation=/second\ndefVidQueue=1\n")
        << "/second" << 1 << "3"
        << "";
    // A location that is far too long gives the default folder, unlike an absent one, which leaves
    // the label empty. The queueing key before it is still applied.
    QTest::newRow("10 MB save location") << "[DefSettings]\ndefVidQueue=1\ndefSaveLocation=" + huge + "\n"
                                         << "<default>" << 1 << "5"
                                         << "";
    // The chooser keeps its design text.
    QTest::newRow("10 MB country") << "[DefSettings]\ndefISOcountry=" + huge + "\ndefVidQueue=1\n"
                                   << "" << 1 << "5"
                                   << "ISO Country Codes";
    QTest::newRow("10 MB retry count") << "[DefSettings]\ndefVidReTriesValue=" + huge + "\n"
                                       << "" << 0 << "5"
                                       << "";
}

// First checks that starting and closing leave the bad file alone, then that a save by the user
// replaces it with a good one.
void TstSettings::badSettingsFileIsReadNotRewritten()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, location);
    QFETCH(int, queueing);
    QFETCH(QString, retries);
    QFETCH(QString, country);
    // Written as bytes and not through QSettings, which would store well-formed keys and lose the
    // damage the row describes.
    filebytes::write(testEnv().settingsFile(), contents);
    const QStringList before = filesIn(settingsFolder());

    FormPtr f = start();
    QCOMPARE(f->Label13[1]->caption(), location == QLatin1String("<default>") ? testEnv().videos() : location);
    QCOMPARE(f->Check1[5]->value(), queueing);
    QCOMPARE(f->Text2->text(), retries);
    QCOMPARE(f->Combo1->text(), country);
    QVERIFY(f->Option1[1]->isChecked());
    QVERIFY(f->Option2[0]->isChecked());
    // Destroys the form before the file is compared, so that a write made while closing would be
    // caught as well.
    f.reset();
    // Neither start-up nor closing wrote the file or left anything beside it.
    QVERIFY(filebytes::read(testEnv().settingsFile()) == contents);
    QCOMPARE(filesIn(settingsFolder()), before);

    // Only the user's own save replaces it, and that save succeeds.
    f = start();
    // Differs from the 5 and the 3 in the table, so finding 8 in the file proves that this save
    // wrote it.
    f->Text2->setText(QStringLiteral("8"));
    clickLabel(f->Label13[2]);
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));
    f.reset();
    QSettings raw(testEnv().settingsFile(), platform::settingsFormat());
    QCOMPARE(raw.value(QStringLiteral("DefSettings/defVidReTriesValue")).toString(), QStringLiteral("8"));
    // What could be read from the damaged file is carried over by the save: rows with queueing 1
    // store 1 again and the others store 0.
    QCOMPARE(raw.value(QStringLiteral("DefSettings/defVidQueue")).toString(), QString::number(queueing));
}

// A value in Qt's typed form must be left unread wherever it stands, even in a group the page has
// nothing to do with. The page then shows its design values, and closing leaves the file as it
// was.
void TstSettings::typedValuesLeaveControlsAndSurviveSaving()
{
    // Values in Qt's typed form, one claiming a list of 2^31 entries: read,
    // they would ask for gigabytes.
    const QByteArray hugeList = QByteArrayLiteral("@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
    // A key outside DefSettings. It goes last in the file and is kept in a variable so that the
    // check after saving can look for exactly these bytes.
    const QByteArray elsewhere = "[Downloader]\nreleaseAddress=" + hugeList + "\n";
    // Three keys carry typed values. In defVidLogs the leading @ is itself written as the escape
    // \x40, so a check that looks for a literal @ in the file would miss it.
    const QByteArray contents =
        "[DefSettings]\ndefVidQueue=1\ndefISOcountry=" + hugeList
        + "\ndefVidReTriesValue=@Rect(1 2 3 4)\ndefVidLogs=\\x40Variant(\\0\\0\\0\\x2\\0\\0\\0\\x2)\n" + elsewhere;
    filebytes::write(testEnv().settingsFile(), contents);

    FormPtr f = start();
    QCOMPARE(f->Check1[5]->value(), 1);
    QCOMPARE(f->Combo1->text(), QStringLiteral("ISO Country Codes"));
    QCOMPARE(f->Text2->text(), QStringLiteral("5"));
    QVERIFY(f->Option1[1]->isChecked());
    f.reset();
    QVERIFY(filebytes::read(testEnv().settingsFile()) == contents);

    // Saving stores what the controls show and keeps the rest as it stood.
    f = start();
    f->Text2->setText(QStringLiteral("8"));
    clickLabel(f->Label13[2]);
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));
    f.reset();
    const QByteArray saved = filebytes::read(testEnv().settingsFile());
    // Failing checks print the whole saved file, as QVERIFY2 is given its contents for a message.
    QVERIFY2(saved.contains(elsewhere), saved.constData());
    QVERIFY2(saved.contains("\ndefVidReTriesValue=8\n"), saved.constData());
    // The chooser's design text is saved like any other text, since a save stores what the control
    // shows.
    QVERIFY2(saved.contains("\ndefISOcountry=ISO Country Codes\n"), saved.constData());
    // The selected option is Option1[1], so its index 1 replaces the typed value.
    QVERIFY2(saved.contains("\ndefVidLogs=1\n"), saved.constData());
    // The one left is in the [Downloader] group. The typed country under DefSettings has been
    // replaced by plain text.
    QCOMPARE(saved.count("@Variant("), 1);
}

// The first column names the fault that the test function sets up with mounts, and the second says
// which of the two files is to blame in the notice.
void TstSettings::failingFolderKeepsThePreviousFilesAndSaysSo_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // how the notice goes on after its first sentence

    QTest::newRow("settings folder full") << "settings full"
                                          << "The settings file cannot be written.";
    QTest::newRow("settings folder read-only") << "settings read-only"
                                               << "The settings file cannot be written.";
    // The expected text stops at the bracket because the detail after it is not fixed by this
    // test.
    QTest::newRow("configuration file's folder full") << "config full"
                                                      << "The downloader's configuration file cannot be written (";
}

// The order of steps matters throughout: mount first, then write the previous files, then fill or
// lock the folder, then list and start. A later mount would hide the files, and an earlier fault
// would stop them from being written.
void TstSettings::failingFolderKeepsThePreviousFilesAndSaysSo()
{
    // Root writes anywhere: the folders are made full or read-only by mounts
    // in a namespace of the test's own.
    ZOK_IN_MOUNT_NAMESPACE();
    QFETCH(QString, fault);
    QFETCH(QString, reason);

    const QByteArray previousConfig("-o \"~/Old/%(title)s.%(ext)s\"\r\n");
    if (fault == QLatin1String("config full")) {
        // A small home that fills up, with a roomy settings folder inside it.
        QVERIFY(mountns::mountTmpfs(testEnv().home(), 64 * 1024));
        for (const char *sub : {"Videos", ".config", ".local/share"})
            QVERIFY(QDir(testEnv().home()).mkpath(QLatin1String(sub)));
        // Its own space of 1 MiB means that filling the 64 KiB home leaves the settings file
        // writable, so the configuration file alone fails.
        QVERIFY(mountns::mountTmpfs(testEnv().home() + QStringLiteral("/.config"), 1024 * 1024));
    } else if (fault == QLatin1String("settings full")) {
        QVERIFY(mountns::mountTmpfs(settingsFolder(), 64 * 1024));
    }
    writeRaw(QStringLiteral("defSaveLocation"), testEnv().home() + QStringLiteral("/Old"));
    writeRaw(QStringLiteral("defVidQueue"), QStringLiteral("1"));
    filebytes::write(configFile(), previousConfig);
    // Taken once both keys are stored, to be compared byte for byte after the failed save.
    const QByteArray previousSettings = filebytes::read(testEnv().settingsFile());
    if (fault == QLatin1String("settings full"))
        QVERIFY(mountns::fill(settingsFolder()));
    else if (fault == QLatin1String("config full"))
        QVERIFY(mountns::fill(testEnv().home()));
    else
        QVERIFY(mountns::makeReadOnly(testEnv().home() + QStringLiteral("/.config")));
    // Listed after the fault is in place, so that files used to fill a folder count as already
    // there.
    const QStringList settingsFiles = filesIn(settingsFolder());
    const QStringList homeFiles = filesIn(testEnv().home());

    FormPtr f = start();
    QCOMPARE(f->Check1[5]->value(), 1);
    // The longer name makes both new files longer than the old ones, so neither fits into the
    // space of the file it replaces.
    f->Label13[1]->setCaption(testEnv().home() + QStringLiteral("/A new folder with a much longer name"));
    f->Check1[5]->setValue(0);
    clickLabel(f->Label13[2]);

    // Picture8 is hidden after a start, so seeing it here shows that the click brought up the
    // notice.
    QVERIFY(!f->Picture8->isHidden());
    const QString notice = f->Label18->caption();
    QVERIFY2(notice.startsWith(QStringLiteral("Your settings could not be saved.") + QLatin1Char(' ') + reason),
             qPrintable(notice));
    f.reset();
    QCOMPARE(filebytes::read(configFile()), previousConfig);
    QCOMPARE(filesIn(testEnv().home()), homeFiles);
    // A save is not undone as a whole. With the settings file written and the configuration file
    // refused, the new queueing value 0 stays although the notice reports a failure.
    if (fault == QLatin1String("config full")) {
        // The keys come first and stay written.
        QSettings raw(testEnv().settingsFile(), platform::settingsFormat());
        QCOMPARE(raw.value(QStringLiteral("DefSettings/defVidQueue")).toString(), QStringLiteral("0"));
    } else {
        QVERIFY(filebytes::read(testEnv().settingsFile()) == previousSettings);
        QCOMPARE(filesIn(settingsFolder()), settingsFiles);
    }
}

// Covers a failed settings write with a process limit in place of mounts, so it also runs where
// mounting is not allowed.
void TstSettings::saveBeyondTheFileSizeLimitKeepsTheFiles()
{
    // Works without a mount namespace: the process may not write a file
    // longer than the previous settings file.
    const QByteArray config("-o \"~/Old/%(title)s.%(ext)s\"\r\n");
    filebytes::write(configFile(), config);
    writeRaw(QStringLiteral("defSaveLocation"), testEnv().home() + QStringLiteral("/Old"));
    const QByteArray previous = filebytes::read(testEnv().settingsFile());
    FormPtr f = start();
    f->Label13[1]->setCaption(testEnv().home() + QStringLiteral("/A new folder with a much longer name"));
    {
        // The longer location makes the new settings file outgrow the old one, which is exactly
        // what the limit forbids. The scope ends before the files are read and compared.
        FileSizeLimit limit(static_cast<rlim_t>(previous.size()));
        QVERIFY(limit.active());
        clickLabel(f->Label13[2]);
    }
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings could not be saved.")
                                        + QStringLiteral(" The settings file cannot be written."));
    QVERIFY(filebytes::read(testEnv().settingsFile()) == previous);
    // The settings file comes first in a save, so its failure leaves the configuration file
    // untouched even though that line was due to change too.
    QCOMPARE(filebytes::read(configFile()), config);
    // The settings file must be the only one in its folder: a failed write may not leave a partial
    // or temporary file beside it.
    QCOMPARE(filesIn(settingsFolder()), QStringList{QFileInfo(testEnv().settingsFile()).fileName()});
}

void TstSettings::failedDeleteSaysSo_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told"); // empty: nothing

    QTest::newRow("settings folder read-only")
        << "settings"
        << "Your settings could not be deleted. The settings file cannot be written.";
    QTest::newRow("configuration file's folder read-only")
        << "config"
        << "Your settings could not be deleted. The downloader's configuration file cannot be removed (";
    // The folder is read-only here too, but with no stored key and no configuration file there is
    // nothing to remove, so nothing can fail and no message is due.
    QTest::newRow("read-only, nothing stored") << "nothing stored"
                                               << "";
}

// Deleting touches two files, and each fault blocks one of them. The test checks that the other is
// still removed and that the user is told once.
void TstSettings::failedDeleteSaysSo()
{
    ZOK_IN_MOUNT_NAMESPACE();
    QFETCH(QString, fault);
    QFETCH(QString, told);
    // Collects the messages shown, in prompt.told. It is created before the form so that a message
    // during start-up would be counted as well.
    AnsweringPrompt prompt;
    const QString configFolder = testEnv().home() + QStringLiteral("/.config");
    const QByteArray config("-o \"~/Old/%(title)s.%(ext)s\"\r\n");
    if (fault != QLatin1String("nothing stored"))
        filebytes::write(configFile(), config);
    // The configuration file is already written at this point, since the home folder takes no more
    // files once it is read-only. The writable mount then goes on top of .config.
    if (fault == QLatin1String("config")) {
        // A read-only home with a writable settings folder inside it.
        QVERIFY(mountns::makeReadOnly(testEnv().home()));
        QVERIFY(mountns::mountTmpfs(configFolder, 1024 * 1024));
    }
    // Comes after the mount above, which would hide a key written earlier, and before the lock
    // below, which would refuse it.
    if (fault != QLatin1String("nothing stored"))
        writeRaw(QStringLiteral("defVidQueue"), QStringLiteral("1"));
    if (fault != QLatin1String("config"))
        QVERIFY(mountns::makeReadOnly(configFolder));
    // Used for comparison only in the "settings" case, where the file must stay as it was.
    const QByteArray settings = filebytes::read(testEnv().settingsFile());

    FormPtr f = start();
    // Ticked first, so that finding it clear below is the work of the delete and not the state
    // from start-up.
    f->Check1[3]->setValue(1);
    clickLabel(f->Label13[3]);

    // The controls change as always.
    QCOMPARE(f->Label13[1]->caption(), QString());
    QCOMPARE(f->Check1[3]->value(), 0);
    if (told.isEmpty()) {
        QVERIFY(prompt.told.isEmpty());
        return;
    }
    // Exactly one message, even though the delete goes through two files.
    QCOMPARE(prompt.told.size(), 1);
    QCOMPARE(prompt.told[0].title, QStringLiteral("Delete Setting"));
    QVERIFY2(prompt.told[0].text.startsWith(told), qPrintable(prompt.told[0].text));
    // The settings file could not be changed, yet the configuration file is gone: the first
    // failure does not stop the second removal.
    if (fault == QLatin1String("settings")) {
        QVERIFY(filebytes::read(testEnv().settingsFile()) == settings);
        QVERIFY(!QFile::exists(configFile()));
    } else {
        // The other way round: the configuration file stays whole while the stored settings are
        // removed.
        QCOMPARE(filebytes::read(configFile()), config);
        QSettings raw(testEnv().settingsFile(), platform::settingsFormat());
        QVERIFY(raw.childGroups().isEmpty());
    }
}

// The code "XX" is contradicted on purpose. Applying the country text sets the code again from its
// last word, so the label must show "KR". The comma and blanks in the name must not disturb this.
void TstSettings::savedCountryTextWinsOverSavedCode()
{
    writeRaw(QStringLiteral("defISOcode"), QStringLiteral("XX"));
    writeRaw(QStringLiteral("defISOcountry"), QStringLiteral("Korea, Republic of KR"));
    FormPtr f = start();
    QCOMPARE(f->Label23->caption(), QStringLiteral("KR"));
    QCOMPARE(f->Combo1->text(), QStringLiteral("Korea, Republic of KR"));
}

// The control column holds the object name by which the test finds the button, and ticked says
// whether it must be checked after the start.
void TstSettings::unconvertibleValuesLeaveControls_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("ticked");
    // Check boxes: only a number that rounds to 0 or 1 is applied.
    QTest::newRow("letters") << "defClipMonitor"
                             << "abc"
                             << "Check1(3)" << false;
    QTest::newRow("out of range") << "defNOPlayList"
                                  << "2"
                                  << "Check1(2)" << false;
    // 1.5 rounds to 2, which is outside 0 and 1, so the box keeps its design state.
    QTest::newRow("half to even, 1.5 is 2") << "defYesPlayList"
                                            << "1.5"
                                            << "Check1(4)" << false;
    // 0.5 rounds to 0, which is in range. The box ends up clear, as it also would if the value
    // were refused.
    QTest::newRow("half to even, 0.5 is 0") << "defGEOcountry"
                                            << "0.5"
                                            << "Check1(1)" << false;
    // 0.6 rounds to 1 and is applied, so a value need not be a whole number to tick a box.
    QTest::newRow("rounds up to 1") << "defVidQueue"
                                    << "0.6"
                                    << "Check1(5)" << true;
    QTest::newRow("blank padded") << "defVidQueue"
                                  << " 1 "
                                  << "Check1(5)" << true;
    // Option groups keep their design selection.
    QTest::newRow("logging index too large") << "defVidLogs"
                                             << "7"
                                             << "Option1(1)" << true;
    QTest::newRow("logging not a number") << "defVidLogs"
                                          << "x"
                                          << "Option1(1)" << true;
    QTest::newRow("retry index negative") << "defVidReTries"
                                          << "-1"
                                          << "Option2(0)" << true;
    // The one valid index among the option rows, showing that the refusals above are due to the
    // values and not to the key.
    QTest::newRow("retry index valid") << "defVidReTries"
                                       << "2"
                                       << "Option2(2)" << true;
}

void TstSettings::unconvertibleValuesLeaveControls()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, control);
    QFETCH(bool, ticked);
    writeRaw(key, value);
    FormPtr f = start();
    // Check boxes and option buttons are both QAbstractButton, so one lookup by object name serves
    // all rows.
    auto *button = f->findChild<QAbstractButton *>(control);
    QVERIFY(button);
    QCOMPARE(button->isChecked(), ticked);
    // A bad value for one key must not spill over to another control: the retry count keeps its
    // default.
    QCOMPARE(f->Text2->text(), QStringLiteral("5"));
}

// Deleting removes everything stored on disk but resets just two things on the page. The rest of
// the page falls back at the next start, when there is nothing left to load.
void TstSettings::deleteSettingClearsLocationAndMonitorOnly()
{
    FormPtr f = start();
    f->Label13[1]->setCaption(testEnv().videos());
    f->Check1[3]->setValue(1);
    f->Check1[5]->setValue(1);
    f->Text2->setText(QStringLiteral("9"));
    clickLabel(f->Label13[2]);
    // Both files must exist first, or finding them gone after the delete would mean nothing.
    QVERIFY(QFile::exists(testEnv().settingsFile()));
    QVERIFY(QFile::exists(configFile()));

    // Placed after the save, so that an empty clipboard below is the result of the delete
    // switching off the monitor box.
    testEnv().clipboard.setText(QStringLiteral("something copied"));
    clickLabel(f->Label13[3]);
    QSettings raw(testEnv().settingsFile(), platform::settingsFormat());
    QVERIFY(raw.childGroups().isEmpty());
    QVERIFY(!QFile::exists(configFile()));
    QCOMPARE(f->Label13[1]->caption(), QString());
    QCOMPARE(f->Check1[3]->value(), 0);
    QVERIFY(!f->Timer5->isEnabled());
    QCOMPARE(testEnv().clipboard.text(), QString());
    // Everything else stays until the next start.
    QCOMPARE(f->Check1[5]->value(), 1);
    QCOMPARE(f->Text2->text(), QStringLiteral("9"));
    // Closes the window before the second start, which then has to begin from an empty store.
    f.reset();

    f = start();
    QCOMPARE(f->Check1[5]->value(), 0);
    QCOMPARE(f->Text2->text(), QStringLiteral("5"));
    // Deleting again with nothing stored is harmless.
    clickLabel(f->Label13[3]);
    QCOMPARE(f->Label13[1]->caption(), QString());
}

void TstSettings::checkBoxPairsExcludeEachOther_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("geo-bypass then country") << 0 << 1;
    QTest::newRow("country then geo-bypass") << 1 << 0;
    QTest::newRow("no-playlist then yes") << 2 << 4;
    QTest::newRow("yes-playlist then no") << 4 << 2;
}

// Uses real mouse clicks, so the rule is tested on the path a user takes. The table runs each pair
// in both orders, since either box must be able to clear the other.
void TstSettings::checkBoxPairsExcludeEachOther()
{
    QFETCH(int, first);
    QFETCH(int, second);
    FormPtr f = start();
    QTest::mouseClick(f->Check1[first], Qt::LeftButton);
    QCOMPARE(f->Check1[first]->value(), 1);
    QTest::mouseClick(f->Check1[second], Qt::LeftButton);
    QCOMPARE(f->Check1[second]->value(), 1);
    QCOMPARE(f->Check1[first]->value(), 0);
    // Clearing a box leaves its partner clear: both may be clear.
    QTest::mouseClick(f->Check1[second], Qt::LeftButton);
    QCOMPARE(f->Check1[second]->value(), 0);
    QCOMPARE(f->Check1[first]->value(), 0);
    // Unrelated boxes are not touched.
    QCOMPARE(f->Check1[5]->value(), 0);
}

// The clipboard is emptied when the monitor goes on and again when it goes off, so text copied
// before the switch is not picked up.
void TstSettings::clipboardBoxEmptiesClipboardAndSwitchesMonitor()
{
    FormPtr f = start();
    testEnv().clipboard.setText(QStringLiteral("https://example.org/"));
    QTest::mouseClick(f->Check1[3], Qt::LeftButton);
    QCOMPARE(testEnv().clipboard.text(), QString());
    QVERIFY(f->Timer5->isEnabled());
    // Fresh text is needed here: the first click has already emptied the clipboard, so the second
    // could not be seen to do so.
    testEnv().clipboard.setText(QStringLiteral("https://example.org/2"));
    QTest::mouseClick(f->Check1[3], Qt::LeftButton);
    QCOMPARE(testEnv().clipboard.text(), QString());
    QVERIFY(!f->Timer5->isEnabled());
}

// A stored tick must have the same effects as a click: the timer runs and the old clipboard text
// is gone.
void TstSettings::storedClipboardMonitorStartsItAtStartUp()
{
    writeRaw(QStringLiteral("defClipMonitor"), QStringLiteral("1"));
    // Both boxes of a pair are stored as ticked, which the page itself cannot produce. Applying
    // defYesPlayList clears the box that defNOPlayList had ticked.
    writeRaw(QStringLiteral("defNOPlayList"), QStringLiteral("1"));
    writeRaw(QStringLiteral("defYesPlayList"), QStringLiteral("1"));
    testEnv().clipboard.setText(QStringLiteral("old"));
    FormPtr f = start();
    QVERIFY(f->Timer5->isEnabled());
    QCOMPARE(testEnv().clipboard.text(), QString());
    // Both playlist keys set: the later one wins.
    QCOMPARE(f->Check1[4]->value(), 1);
    QCOMPARE(f->Check1[2]->value(), 0);
}

// The text has to be a number as a whole. Otherwise the box falls back to 5 instead of keeping the
// previous entry.
void TstSettings::retryBoxHoldsOnlyNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letters") << "abc"
                             << "5";
    QTest::newRow("emptied") << ""
                             << "5";
    QTest::newRow("whole number") << "12"
                                  << "12";
    QTest::newRow("decimal") << "2.5"
                             << "2.5";
    // Becomes 5 and not 7: the box does not pick out a leading number.
    QTest::newRow("trailing letter") << "7x"
                                     << "5";
    // Counts as a number and stays in the box as typed. It is turned into decimal when it is
    // saved.
    QTest::newRow("hexadecimal") << "&H1F"
                                 << "&H1F";
}

void TstSettings::retryBoxHoldsOnlyNumbers()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    FormPtr f = start();
    // Starting from 3 instead of the default makes a result of 5 the work of the rule, and makes
    // each typed text a real change.
    f->Text2->setText(QStringLiteral("3"));
    f->Text2->setText(typed);
    QCOMPARE(f->Text2->text(), shown);
}

// The box keeps "&H1F", but the file gets the decimal value: 1 * 16 + 15 = 31.
void TstSettings::savedRetryValueIsTheLeadingNumber()
{
    FormPtr f = start();
    f->Text2->setText(QStringLiteral("&H1F"));
    clickLabel(f->Label13[2]);
    QSettings raw(testEnv().settingsFile(), platform::settingsFormat());
    QCOMPARE(raw.value(QStringLiteral("DefSettings/defVidReTriesValue")).toString(), QStringLiteral("31"));
}

// Follows changes in one direction, from the controls to UserSettings, without a save in between:
// the settings must keep up with the page at each step.
void TstSettings::pageChangesReachTheSettings()
{
    FormPtr f = start();
    auto *settings = f->findChild<UserSettings *>();
    auto *choices = f->findChild<DownloadChoices *>(QStringLiteral("DownloadChoices"));
    // Both are found as children of the form. Checked here, as the lines below use the pointers
    // without another test.
    QVERIFY(settings && choices);
    // A reference to the live values, not a snapshot: the same v is read again after each change
    // to a control.
    const SettingsValues &v = settings->values();
    // What start-up showed is what the settings hold.
    QCOMPARE(v.saveLocation, QString());
    QCOMPARE(v.retryCount, QStringLiteral("5"));
    QCOMPARE(v.logging, std::optional<int>(1));
    QCOMPARE(v.retryMode, std::optional<int>(0));

    const QString folder = QStringLiteral("  ") + testEnv().home() + QStringLiteral("/Clips ");
    f->Label13[1]->setCaption(folder);
    // The blanks are kept in the settings for now. They are taken off when the location is saved,
    // as saveAndRestartRestoresEveryControl shows.
    QCOMPARE(v.saveLocation, folder);
    QTest::mouseClick(f->Check1[0], Qt::LeftButton);
    QVERIFY(v.geoBypass);
    // The page's own rule clears the partner, and the settings follow.
    QTest::mouseClick(f->Check1[1], Qt::LeftButton);
    QVERIFY(v.geoBypassCountry);
    QVERIFY(!v.geoBypass);
    QTest::mouseClick(f->Check1[3], Qt::LeftButton);
    QVERIFY(v.clipboardMonitor);
    f->Check1[5]->setValue(1);
    QVERIFY(v.queueing);
    // The chooser sets the code label.
    f->Combo1->setText(QStringLiteral("Germany DE"));
    QCOMPARE(v.countryText, QStringLiteral("Germany DE"));
    QCOMPARE(v.countryCode, QStringLiteral("DE"));
    QTest::mouseClick(f->Option1[2], Qt::LeftButton);
    QCOMPARE(v.logging, std::optional<int>(2));
    QTest::mouseClick(f->Option2[1], Qt::LeftButton);
    QCOMPARE(v.retryMode, std::optional<int>(1));
    // Letters in the retry box give way to 5.
    f->Text2->setText(QStringLiteral("12"));
    QCOMPARE(v.retryCount, QStringLiteral("12"));
    f->Text2->setText(QStringLiteral("abc"));
    QCOMPARE(v.retryCount, QStringLiteral("5"));
    // The entry is picked by the text the user sees, while the settings hold the short word
    // "audio" that is also stored in the file.
    choices->qualityChooser()->setCurrentIndex(choices->qualityChooser()->findText(QStringLiteral("Audio only")));
    QCOMPARE(v.quality, QStringLiteral("audio"));

    // "Delete Setting" clears the location and the monitor box.
    clickLabel(f->Label13[3]);
    QCOMPARE(v.saveLocation, QString());
    QVERIFY(!v.clipboardMonitor);
    QVERIFY(v.queueing);
    QCOMPARE(v.countryText, QStringLiteral("Germany DE"));
}

// The opposite direction: values handed to UserSettings::load() must reach the controls, and
// whatever a control makes of them must come back into the settings.
void TstSettings::loadedValuesReachThePage()
{
    FormPtr f = start();
    auto *settings = f->findChild<UserSettings *>();
    auto *binding = f->findChild<SettingsBinding *>();
    auto *choices = f->findChild<DownloadChoices *>(QStringLiteral("DownloadChoices"));
    QVERIFY(settings && binding && choices);
    const SettingsValues &v = settings->values();

    // The return value says that the text was accepted for this setting. It does not promise that
    // the control keeps it, as the retry count below shows.
    QVERIFY(settings->load(rowOf("defISOcountry"), QStringLiteral("Korea, Republic of KR")));
    QCOMPARE(f->Combo1->text(), QStringLiteral("Korea, Republic of KR"));
    QCOMPARE(f->Label23->caption(), QStringLiteral("KR"));
    QCOMPARE(v.countryCode, QStringLiteral("KR"));
    QVERIFY(settings->load(rowOf("defSaveLocation"), testEnv().home() + QStringLiteral("/Clips")));
    QCOMPARE(f->Label13[1]->caption(), testEnv().home() + QStringLiteral("/Clips"));
    QCOMPARE(f->DefPath, QStringLiteral("Clips"));
    QVERIFY(settings->load(rowOf("defClipMonitor"), QStringLiteral("1")));
    QCOMPARE(f->Check1[3]->value(), 1);
    QVERIFY(f->Timer5->isEnabled());
    // Loading the partner next clears this box on the page, and the settings give up geoBypass
    // with it, so the two sides never disagree about the pair.
    QVERIFY(settings->load(rowOf("defGEObypass"), QStringLiteral("1")));
    QVERIFY(settings->load(rowOf("defGEOcountry"), QStringLiteral("1")));
    QCOMPARE(f->Check1[0]->value(), 0);
    QCOMPARE(f->Check1[1]->value(), 1);
    QVERIFY(!v.geoBypass);
    QVERIFY(settings->load(rowOf("defVidLogs"), QStringLiteral("0")));
    QVERIFY(f->Option1[0]->isChecked());
    QVERIFY(!f->Option1[1]->isChecked());
    // A refused text reaches nothing.
    QVERIFY(!settings->load(rowOf("defVidReTries"), QStringLiteral("5")));
    QVERIFY(f->Option2[0]->isChecked());
    QCOMPARE(v.retryMode, std::optional<int>(0));

    // What a control does not take as it stands, the settings do not keep.
    QVERIFY(settings->load(rowOf("defVidReTriesValue"), QStringLiteral("abc")));
    QCOMPARE(f->Text2->text(), QStringLiteral("5"));
    QCOMPARE(v.retryCount, QStringLiteral("5"));
    // An unknown choice leaves the chooser at its default, unchanged or not.
    QVERIFY(settings->load(rowOf("defQuality"), QStringLiteral("bogus")));
    QCOMPARE(choices->qualityText(), QStringLiteral("best"));
    QCOMPARE(v.quality, QStringLiteral("best"));
    QVERIFY(settings->load(rowOf("defQuality"), QStringLiteral("720")));
    QCOMPARE(choices->qualityText(), QStringLiteral("720"));
    QCOMPARE(v.quality, QStringLiteral("720"));
    QVERIFY(settings->load(rowOf("defQuality"), QStringLiteral("bogus")));
    QCOMPARE(v.quality, choices->qualityText());
    QVERIFY(v.quality != QLatin1String("bogus"));

    // Closes the test by comparing all values at once, so a setting that drifted from the page
    // without its own check above is still caught.
    QVERIFY(v == binding->PageValues());
}

void TstSettings::badSpeedLimitIsToldAndNothingSaved_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("comma") << "1,5M";
    QTest::newRow("nought") << "0";
    QTest::newRow("words") << "as fast as it goes";
    QTest::newRow("unit after the multiple") << "300KB/s";
}

// A limit that cannot be understood stops the whole save before anything is written, and a
// corrected one lets the same form save normally.
void TstSettings::badSpeedLimitIsToldAndNothingSaved()
{
    QFETCH(QString, typed);
    // Puts a known file on disk with logging at 2, so that an unwanted write has something to
    // change.
    writeRaw(QStringLiteral("defVidLogs"), QStringLiteral("2"));
    const QByteArray before = filebytes::read(testEnv().settingsFile());
    FormPtr f = start();
    auto *limit = f->findChild<ctl::TextBox *>(QStringLiteral("RateLimit"));
    QVERIFY(limit);
    // Logging is changed to 0 together with the bad limit. If a save wrote the good settings and
    // skipped the bad one, the file would differ from before.
    f->Option1[0]->setChecked(true);
    limit->setText(typed);
    clickLabel(f->Label13[2]);
    // Told why, in the saved notice, and nothing written: not the other
    // settings either, nor the configuration file.
    QCOMPARE(f->Label18->caption(),
             QStringLiteral("Your settings could not be saved. ") + speedlimit::problem(typed));
    // The user's own text must appear in the message, so it is clear which entry is meant.
    QVERIFY(f->Label18->caption().contains(typed));
    QVERIFY(filebytes::read(testEnv().settingsFile()) == before);
    QVERIFY(!QFileInfo::exists(configFile()));
    // Mended, it is saved as typed.
    limit->setText(QStringLiteral(" 300K"));
    clickLabel(f->Label13[2]);
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));
    QSettings raw(testEnv().settingsFile(), platform::settingsFormat());
    QCOMPARE(raw.value(QStringLiteral("DefSettings/defRateLimit")).toString(), QStringLiteral("300K"));
    // The logging change held back by the first attempt is stored now, 0 in place of 2, so the
    // refused save did not lose it.
    QCOMPARE(raw.value(QStringLiteral("DefSettings/defVidLogs")).toString(), QStringLiteral("0"));
}

// The moc file is included after this line because a class with Q_OBJECT is defined in this source
// file and not in a header. Without it the class's meta-object code would be missing and the
// program would not link.
ZOK_TEST_MAIN(TstSettings)
#include "tst_settings.moc"
