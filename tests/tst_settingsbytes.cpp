// The settings file "Save Settings" writes, byte for byte, for a table of
// page values: files written by earlier versions of the program must come
// out the same for the same values.
#include "app/StartUp.h"
#include "downloader/DownloadChoices.h"
#include "support/FileBytes.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QtTest>
#include <memory>

namespace {

using FormPtr = std::unique_ptr<Form1>;

// The click point is given because QTest would otherwise aim at the widget's centre. (2, 2) lies
// just inside the top left corner.
void clickLabel(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2)); }

} // namespace

// Each data row starts the whole program, sets controls on its form, clicks the save label and
// compares the file on disk with the expected bytes. Nothing is written to the file by the test
// itself except the "before" text, so a difference comes from the program's own start, save or
// close.
class TstSettingsBytes : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before every data row, not once per test function, so each row begins from
    // a freshly reset environment and not from the file the row before it saved.
    void init() { testEnv().reset(); }
    void savedFileMatchesEarlierVersions_data();
    void savedFileMatchesEarlierVersions();
};

// Values follow the addColumn order and must match the column types exactly. A bare string literal
// in a row is taken as QString, which is why the file contents are wrapped in QByteArray.
// Comparing rows shows which box is behind a key: box 5 alone gives defVidQueue=1, and box 3 alone
// gives defClipMonitor=1.
void TstSettingsBytes::savedFileMatchesEarlierVersions_data()
{
    QTest::addColumn<QByteArray>("before");   // the file before the start; empty: none
    QTest::addColumn<QString>("location");    // "<keep>": as start-up left it
    QTest::addColumn<QString>("boxes");       // Check1(0) to Check1(5), "0" or "1" each
    QTest::addColumn<QString>("country");     // "<keep>": as start-up left it
    QTest::addColumn<int>("logging");         // Option1 index; -1: as start-up left it
    QTest::addColumn<int>("retryMode");       // Option2 index; -1: as start-up left it
    QTest::addColumn<QString>("retryCount");  // "<keep>": as start-up left it
    QTest::addColumn<QString>("quality");     // "<keep>": as start-up left it
    QTest::addColumn<QByteArray>("expected"); // "<home>" stands for the home folder

    // A named QByteArray is used since a plain "" would go in as a QString and not fit the
    // "before" column.
    const QByteArray none;
    // The page is left as start-up made it, so these lines are the defaults: logging 1, retry mode
    // 0, five retries. There is no defQuality line, because a quality at its default is not
    // stored.
    QTest::newRow("first start, saved at once") << none << "<keep>"
                                                << "000000"
                                                << "<keep>" << -1 << -1 << "<keep>"
                                                << "<keep>"
                                                << QByteArray("[DefSettings]\n"
                                                              "defClipMonitor=0\n"
                                                              "defGEObypass=0\n"
                                                              "defGEOcountry=0\n"
                                                              "defISOcode=\n"
                                                              "defISOcountry=\n"
                                                              "defNOPlayList=0\n"
                                                              "defSaveLocation=\n"
                                                              "defVidLogs=1\n"
                                                              "defVidQueue=0\n"
                                                              "defVidReTries=0\n"
                                                              "defVidReTriesValue=5\n"
                                                              "defYesPlayList=0\n");
    // Here defISOcode is the last word of the country text: "Germany DE" gives DE. The option
    // indexes are stored as they are, 2 for defVidLogs and 1 for defVidReTries.
    QTest::newRow("every box ticked that can be") << none << "<home>/Clips"
                                                  << "010111"
                                                  << "Germany DE" << 2 << 1 << "2.5"
                                                  << "audio"
                                                  << QByteArray("[DefSettings]\n"
                                                                "defClipMonitor=1\n"
                                                                "defGEObypass=0\n"
                                                                "defGEOcountry=1\n"
                                                                "defISOcode=DE\n"
                                                                "defISOcountry=Germany DE\n"
                                                                "defNOPlayList=0\n"
                                                                "defQuality=audio\n"
                                                                "defSaveLocation=<home>/Clips\n"
                                                                "defVidLogs=2\n"
                                                                "defVidQueue=1\n"
                                                                "defVidReTries=1\n"
                                                                "defVidReTriesValue=2.5\n"
                                                                "defYesPlayList=1\n");
    // Blanks around the folder are not stored; texts with ";", "," or "=",
    // a leading "@", quotes, backslashes and letters beyond ASCII are.
    QTest::newRow("texts that need quoting and escapes")
        << none << "  <home>/My \"Clips\", new; =  "
        << "100110"
        << "@Côte d'Ivoire\\ CI" << 0 << 2 << "&H1F"
        << "720"
        << QByteArray("[DefSettings]\n"
                      "defClipMonitor=1\n"
                      "defGEObypass=1\n"
                      "defGEOcountry=0\n"
                      "defISOcode=CI\n"
                      "defISOcountry=@@C\xc3\xb4te d'Ivoire\\\\ CI\n"
                      "defNOPlayList=0\n"
                      "defQuality=720\n"
                      "defSaveLocation=\"<home>/My \\\"Clips\\\", new; =\"\n"
                      "defVidLogs=0\n"
                      "defVidQueue=0\n"
                      "defVidReTries=2\n"
                      "defVidReTriesValue=31\n"
                      "defYesPlayList=1\n");
    // The comma is what forces the quotes around the country, as an INI value with a bare comma
    // would be read back by QSettings as a list. The code is still the last word, KR, and holds no
    // quotes.
    QTest::newRow("retry count with an exponent and blanks")
        << none << "<home>/Videos"
        << "000001"
        << "Korea, Republic of KR" << 1 << 0 << " 1e3 "
        << "1080"
        << QByteArray("[DefSettings]\n"
                      "defClipMonitor=0\n"
                      "defGEObypass=0\n"
                      "defGEOcountry=0\n"
                      "defISOcode=KR\n"
                      "defISOcountry=\"Korea, Republic of KR\"\n"
                      "defNOPlayList=0\n"
                      "defQuality=1080\n"
                      "defSaveLocation=<home>/Videos\n"
                      "defVidLogs=1\n"
                      "defVidQueue=1\n"
                      "defVidReTries=0\n"
                      "defVidReTriesValue=1000\n"
                      "defYesPlayList=0\n");
    // Other sections, unknown keys and typed values stay as they were; a
    // choice set back to its default leaves the file.
    QTest::newRow("earlier file with more in it")
        << QByteArray("[Downloader]\nreleaseAddress=http://127.0.0.1/x\n\n[DefSettings]\ndefQuality=audio\n"
                      "defUnknown=kept\ndefVidLogs=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x2)\ndefVidQueue=1\n")
        << "<keep>"
        << "000100"
        << "<keep>" << -1 << -1 << "12"
        << "best"
        << QByteArray("[DefSettings]\n"
                      "defClipMonitor=1\n"
                      "defGEObypass=0\n"
                      "defGEOcountry=0\n"
                      "defISOcode=\n"
                      "defISOcountry=\n"
                      "defNOPlayList=0\n"
                      "defSaveLocation=\n"
                      "defUnknown=kept\n"
                      "defVidLogs=1\n"
                      "defVidQueue=0\n"
                      "defVidReTries=0\n"
                      "defVidReTriesValue=12\n"
                      "defYesPlayList=0\n"
                      "\n"
                      "[Downloader]\n"
                      "releaseAddress=http://127.0.0.1/x\n");
}

void TstSettingsBytes::savedFileMatchesEarlierVersions()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, location);
    QFETCH(QString, boxes);
    QFETCH(QString, country);
    QFETCH(int, logging);
    QFETCH(int, retryMode);
    QFETCH(QString, retryCount);
    QFETCH(QString, quality);
    QFETCH(QByteArray, expected);
    const QString home = testEnv().home();
    // This has to happen before StartUp::Main(), so that the form starts with the file already in
    // place.
    if (!before.isEmpty())
        filebytes::write(testEnv().settingsFile(), before);

    // Main() hands back a plain pointer; the unique_ptr takes it over, so the form is also
    // destroyed when a failed check returns early.
    FormPtr f(StartUp::Main());
    if (location != QLatin1String("<keep>"))
        f->Label13[1]->setCaption(QString(location).replace(QLatin1String("<home>"), home));
    // No row ticks both boxes of a pair.
    for (int i = 0; i <= 5; ++i)
        f->Check1[i]->setValue(boxes[i] == u'1' ? 1 : 0);
    // Read back only after all six are set, so that a box altered by setting a later one is found
    // here and not as a puzzling byte difference.
    for (int i = 0; i <= 5; ++i)
        QCOMPARE(f->Check1[i]->value(), boxes[i] == u'1' ? 1 : 0);
    if (country != QLatin1String("<keep>"))
        f->Combo1->setText(country);
    // Index 0 is a real choice, so only negative values mean "leave it".
    if (logging >= 0)
        f->Option1[logging]->setChecked(true);
    if (retryMode >= 0)
        f->Option2[retryMode]->setChecked(true);
    // The text is typed freely but stored as a number: "&H1F" becomes 31, " 1e3 " becomes 1000,
    // and "2.5" stays 2.5.
    if (retryCount != QLatin1String("<keep>"))
        f->Text2->setText(retryCount);
    if (quality != QLatin1String("<keep>")) {
        auto *choices = f->findChild<DownloadChoices *>(QStringLiteral("DownloadChoices"));
        QVERIFY(choices);
        // Choosing "best" in the last row removes the defQuality=audio line that the earlier file
        // had.
        choices->applyQualityText(quality);
        QCOMPARE(choices->qualityText(), quality);
    }
    clickLabel(f->Label13[2]);
    // Checked straight after the click with no waiting, so saving must be finished when the click
    // returns.
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));
    // The form goes before the file is read, so anything written while it closes is part of the
    // comparison too.
    f.reset();

    const QByteArray saved = filebytes::read(testEnv().settingsFile());
    // The whole file is compared, including key order, blank lines and the final newline. Sections
    // come out sorted: [Downloader] stands first in the earlier file and last in the saved one.
    QCOMPARE(saved, QByteArray(expected).replace("<home>", home.toUtf8()));
}

ZOK_TEST_MAIN(TstSettingsBytes)
#include "tst_settingsbytes.moc"
