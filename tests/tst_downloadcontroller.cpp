// ENTER in the address bar, with the fake downloader standing in for the
// real one: options, panels, live output, endings, the queue hand-off.
#include "app/DownloaderConfigFile.h"
#include "app/StartUp.h"
#include "common/SampleAddress.h"
#include "downloads/DownloadController.h"
#include "platform/Wait.h"
#include "sites/ClipboardMonitor.h"
#include "sites/TargetSite.h"
#include "support/AnsweringPrompt.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/TestEnv.h"
#include "ui/DownloadPanel.h"
#include "ui/Form1.h"
#include "ui/PanelDisplay.h"
#include "ui/controls/Geometry.h"

#include "common/NumberText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// A clock that leaps ten seconds per reading, so that a wait is over at its
// first look, without running the event loop for a poll. A hook lets a test
// act while a wait runs: then the clock moves one second per reading, and
// each wait runs the event loop for a poll or two as with the real clock,
// only with polls 1 ms apart.
class FastClock : public platform::Clock
{
public:
    // Without a hook the first reading gives 1010, the next 1020, so a wait of a few seconds is
    // over at once. With a hook, the hook runs first and the clock then moves by one, which makes
    // a wait last several readings and gives the test time to act inside it.
    qint64 seconds() override
    {
        if (!onRead)
            return now += 10;
        onRead();
        return ++now;
    }
    int pollMs() override { return 1; }
    qint64 now = 1000;
    // Called at every reading, many times in one wait, so a test that wants to act once keeps a
    // flag of its own. init() empties it, because a test's hook refers to that test's local
    // variables.
    std::function<void()> onRead;
};

// Until "Save Settings" writes the configuration file, each run is given
// the output template for the folder the settings page shows.
const QString kOut = QStringLiteral("-o");
// The home folder is written as "~". The path goes to the downloader as one argument, with the
// downloader's own fields for the title and the extension.
const QString kVideos = QStringLiteral("~/Videos/%(title)s.%(ext)s");

// Red marks the percentage and the bar of a failed download, amber those of a finished one.
const QColor kRed(255, 65, 65);
const QColor kAmber(254, 189, 56);

// A whole successful run for the given destination. The progress reports start with a carriage
// return and end without a line break, as a line rewritten in place does; the 100% report closes
// its line. The doubled backslashes keep "\n" and "\r" as two characters, so that each step stays
// on one line of the script.
QStringList progressScript(const QString &dest)
{
    return {
        QStringLiteral("out [generic] clip: Downloading webpage\\n"),
        QStringLiteral("out [download] Destination: ") + dest + QStringLiteral("\\n"),
        QStringLiteral("out \\r[download]  10.0% of 1.00MiB at 1.00MiB/s ETA 00:09"),
        QStringLiteral("drained"),
        QStringLiteral("out \\r[download]  80.5% of 1.00MiB at 1.00MiB/s ETA 00:01"),
        QStringLiteral("drained"),
        QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n"),
        QStringLiteral("exit 0"),
    };
}

} // namespace

// Each test gets a fresh form and a fast clock from init(). enter() does not return until the
// controller is at rest again, queued runs included, with the event loop running meanwhile. What
// has to happen during a run must therefore be set up before enter() is called, as a timer, a
// signal handler or a clock hook, and the checks after it see the final state.
class TstDownloadController : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    FastClock fastClock;
    QString app() const { return testEnv().appFolder(); }
    // Looked up at each call because init() replaces the form, and the controller with it.
    DownloadController *controller() const { return f->findChild<DownloadController *>(); }

    // Types nothing: the text is set as a whole, blanks at its ends included, and then ENTER is
    // pressed as a user would. Trimming is left to the controller.
    void enter(const QString &address)
    {
        f->Text1->setText(address);
        QTest::keyClick(f->Text1, Qt::Key_Return);
    }

private slots:
    void init()
    {
        // The order matters. The environment and the fake downloader are cleared before the form
        // is built, so that the form does not start with what the last test left behind.
        testEnv().reset();
        fakedl::uninstall(app());
        // A test that failed half way may have left its hook behind, and that hook refers to local
        // variables which are gone. It is emptied before the clock is put to use again.
        fastClock.onRead = nullptr;
        // Set before each test and not once, because queueWaitsUseTheRealClock() takes the fast
        // clock away.
        platform::setClock(&fastClock);
        f.reset(StartUp::Main());
    }
    void cleanup()
    {
        // The form goes first, while the clock it may still ask is in place.
        f.reset();
        platform::setClock(nullptr);
    }

    void enterRunsTheDownloaderAndShowsItsProgress();
    void optionsComeFromTheSettingsPage_data();
    void optionsComeFromTheSettingsPage();
    void extrasComeFromTheSettingsPage_data();
    void extrasComeFromTheSettingsPage();
    void savedConfigurationFileIsPassedFirst();
    void withoutTheFileTheCommandNamesThePagesFolder_data();
    void withoutTheFileTheCommandNamesThePagesFolder();
    void failedRunsSayWhy_data();
    void failedRunsSayWhy();
    void missingDownloaderFailsThePanel();
    void enterDuringARunDoesNothing();
    void windowStaysAliveWhileTheDownloaderIsSilent();
    void queuedAddressesRunOneAfterAnother();
    void queueWaitsUseTheRealClock();
    void panelsStackAndTheListGrows();
    void saveLocationOpensTheDownloadedFile();
    void completionTitleNeedsExactlyHundred_data();
    void completionTitleNeedsExactlyHundred();
    void addressBarClicks();
    void laterPanelsSlideUpOverACancelledOne_data();
    void laterPanelsSlideUpOverACancelledOne();
    void targetSiteLineShowsAddressAndHost();
    void recordedRunsShowEachFileInTurn_data();
    void recordedRunsShowEachFileInTurn();
    void panelShowsWhatTheDownloaderWrote_data();
    void panelShowsWhatTheDownloaderWrote();
    void stalledDownloadShowsItsNewestReport();
    void enterBetweenRunsStartsThatAddressNext_data();
    void enterBetweenRunsStartsThatAddressNext();
    void failedRunIsFollowedByTheQueuedOne();
    void addressArrivingDuringTheRunsIsNotLost_data();
    void addressArrivingDuringTheRunsIsNotLost();
    void queueChangedDuringTheHandOff_data();
    void queueChangedDuringTheHandOff();
    void historyTimerRunsDuringTheDownload();
    void closingTheProgramLetsTheDownloaderFinish();
};

// The full path of one successful run: the command, the panel's final look and the form back at
// rest. The other tests each vary one part of this.
void TstDownloadController::enterRunsTheDownloaderAndShowsItsProgress()
{
    const QString dest = testEnv().videos() + QStringLiteral("/My Clip-xyz.mp4");
    fakedl::install(app(), progressScript(dest));
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    QSignalSpy idle(controller(), &DownloadController::Idle);
    enter(QStringLiteral("  https://video.example/watch?v=1  "));

    // No waiting is needed before the counts: enter() has come back, so the run and the rest after
    // it are over.
    QCOMPARE(idle.count(), 1);
    QCOMPARE(finished.count(), 1);
    const auto runs = fakedl::records(app());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].cwd, QDir::currentPath());
    // The blanks around the address are gone. "--" comes before it, so the downloader cannot take
    // an address for an option.
    QCOMPARE(runs[0].args,
             (QStringList{"--retries", "0", kOut, kVideos, "--", "https://video.example/watch?v=1"}));

    QVERIFY(f->Picture2[1]);
    // The title comes from the destination's file name, without folder and extension: "/My
    // Clip-xyz.mp4" gives "My Clip-xyz".
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: My Clip-xyz"));
    QCOMPARE(f->Label3[1]->caption(), QStringLiteral("100%"));
    QCOMPARE(f->Label3[1]->foreColor(), kAmber);
    // Finished: the bar is full, and the time it took replaces the time left.
    QCOMPARE(f->PBar[1]->value(), 100);
    QCOMPARE(f->Label4[1]->caption(), QStringLiteral("Downloaded in 00:01"));
    QCOMPARE(f->Label5[1]->caption(), QStringLiteral("Saving to Location: ") + dest);
    QCOMPARE(f->Label15[1]->caption(), QStringLiteral("Index: 01"));
    QVERIFY(f->Label7->isVisible());

    // Back at rest.
    QVERIFY(!f->DownloadInProgress);
    QVERIFY(f->TargetAddress.isEmpty());
    QVERIFY(f->VideoTitle.isEmpty());
    QVERIFY(f->Text1->isEnabled());
    QCOMPARE(f->Text1->text(), sample::kSampleAddress);
    // The sample address is back and wholly selected, so that the next thing typed replaces it.
    QCOMPARE(f->Text1->selectedText(), sample::kSampleAddress);
    QVERIFY(f->Timer8->isEnabled());
}

// "ticked" holds indexes into Check1 and "retry" an index into Option2. From the expected
// commands, ticks 0 and 1 are the two kinds of geo bypass, 2 and 4 the two playlist options. Retry
// 0 gives "0", 1 gives the number in Text2 and 2 gives "infinite".
void TstDownloadController::optionsComeFromTheSettingsPage_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("retry");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("args");
    const QString a = QStringLiteral("https://v.example/1");
    // The address is the last column before the expected command. The count "10" is used here
    // because retry is 1; the rows with 0 or 2 have "5" in the box and must not pass it on.
    QTest::newRow("country, no playlist, retry 10")
        << QList<int>{1, 2} << "GB" << 1 << "10" << a
        << QStringList{"--geo-bypass-country", "GB", "--no-playlist", "--retries", "10", kOut, kVideos, "--", a};
    QTest::newRow("geo bypass, yes playlist, infinite")
        << QList<int>{0, 4} << "" << 2 << "5" << a
        << QStringList{"--geo-bypass", "--yes-playlist", "--retries", "infinite", kOut, kVideos, "--", a};
    // An option without its value would swallow the next argument: "--geo-bypass-country" would
    // take "--retries" for the country. So the tick alone adds nothing.
    QTest::newRow("country without code is left out")
        << QList<int>{1} << "" << 0 << "5" << a << QStringList{"--retries", "0", kOut, kVideos, "--", a};
    // The box takes free text while the downloader wants a whole number, so 2.6 is passed as 3.
    QTest::newRow("fractional retry count is rounded")
        << QList<int>{} << "" << 1 << "2.6" << a << QStringList{"--retries", "3", kOut, kVideos, "--", a};
    // Shows what "--" is for: this text would run a command if it were read as an option. Behind
    // "--" it is only an address, though a useless one.
    QTest::newRow("address that looks like an option")
        << QList<int>{} << "" << 0 << "5"
        << "--exec=touch pwned" << QStringList{"--retries", "0", kOut, kVideos, "--", "--exec=touch pwned"};
    // Quotes and blanks stay in one argument and are not escaped, since the command is a list of
    // arguments and no shell reads it.
    QTest::newRow("address with quotes and blanks")
        << QList<int>{} << "" << 0 << "5"
        << "https://v.example/a \"b\" c"
        << QStringList{"--retries", "0", kOut, kVideos, "--", "https://v.example/a \"b\" c"};
}

void TstDownloadController::optionsComeFromTheSettingsPage()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, code);
    QFETCH(int, retry);
    QFETCH(QString, count);
    QFETCH(QString, address);
    QFETCH(QStringList, args);
    fakedl::install(app(), {QStringLiteral("exit 0")});
    for (int i : ticked)
        f->Check1[i]->setValue(1);
    // The combo box shows a name with the code behind it, while Label23 holds the code alone. The
    // expected command has just "GB" and nothing of "Somewhere".
    f->Combo1->setText(QStringLiteral("Somewhere ") + code);
    f->Label23->setCaption(code);
    f->Option2[retry]->setChecked(true);
    f->Text2->setText(count);
    enter(address);
    const auto runs = fakedl::records(app());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].args, args);
}

void TstDownloadController::extrasComeFromTheSettingsPage_data()
{
    QTest::addColumn<QString>("langs");
    QTest::addColumn<bool>("embed");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QStringList>("args");
    const QString a = QStringLiteral("https://v.example/1");
    QTest::newRow("as they start: nothing more")
        << "" << false << "" << QStringList{"--retries", "0", kOut, kVideos, "--", a};
    // Embedding needs subtitles to embed. With no languages named, the tick alone must not change
    // the command.
    QTest::newRow("the tick without languages: nothing more")
        << "" << true << "" << QStringList{"--retries", "0", kOut, kVideos, "--", a};
    QTest::newRow("subtitles")
        << "en" << false << ""
        << QStringList{"--retries", "0", "--write-subs", "--sub-langs", "en", kOut, kVideos, "--", a};
    // "--embed-subs" is added to the options that fetch the subtitles and does not replace them.
    // The languages go over as one argument, comma and pattern included.
    QTest::newRow("subtitles into the video")
        << "de,en.*" << true << "" << QStringList{"--retries",    "0",  "--write-subs", "--sub-langs", "de,en.*",
                                                  "--embed-subs", kOut, kVideos,        "--",          a};
    QTest::newRow("speed limit")
        << "" << false << "300K" << QStringList{"--retries", "0", "--limit-rate", "300K", kOut, kVideos, "--", a};
    // With a comma, "1,5M" is not a rate the page accepts. The whole option is dropped, and the
    // download runs unlimited instead of failing on a bad value; "1.5M" in the next row is passed
    // on as written.
    QTest::newRow("a speed limit that is none: no limit")
        << "" << false << "1,5M" << QStringList{"--retries", "0", kOut, kVideos, "--", a};
    QTest::newRow("both") << "en" << false << "1.5M"
                          << QStringList{"--retries", "0",  "--write-subs", "--sub-langs", "en", "--limit-rate",
                                         "1.5M",      kOut, kVideos,        "--",          a};
}

// Each run takes them as the page shows them when it starts.
void TstDownloadController::extrasComeFromTheSettingsPage()
{
    QFETCH(QString, langs);
    QFETCH(bool, embed);
    QFETCH(QString, limit);
    QFETCH(QStringList, args);
    fakedl::install(app(), {QStringLiteral("exit 0")});
    auto *langsBox = f->findChild<ctl::TextBox *>(QStringLiteral("SubtitleLangs"));
    auto *embedBox = f->findChild<ctl::CheckBox *>(QStringLiteral("EmbedSubtitlesBox"));
    auto *limitBox = f->findChild<ctl::TextBox *>(QStringLiteral("RateLimit"));
    // A renamed control makes findChild() return null. The check turns that into a failure here
    // and not a crash three lines further down.
    QVERIFY(langsBox && embedBox && limitBox);
    langsBox->setText(langs);
    embedBox->setValue(embed ? 1 : 0);
    limitBox->setText(limit);
    enter(QStringLiteral("https://v.example/1"));
    const auto runs = fakedl::records(app());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].args, args);
}

void TstDownloadController::savedConfigurationFileIsPassedFirst()
{
    fakedl::install(app(), {QStringLiteral("exit 0")});
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2)); // Save Settings
    const QString conf = testEnv().home() + QStringLiteral("/youtube-dl.conf.txt");
    // Makes sure the click really saved; without the file the command would take the other form,
    // with "-o", and the checks below would mislead.
    QVERIFY(QFile::exists(conf));
    enter(QStringLiteral("https://v.example/2"));
    const auto runs = fakedl::records(app());
    QCOMPARE(runs.size(), 1);
    // The configuration file is the first thing in the command, ahead of the options taken from
    // the page.
    QCOMPARE(runs[0].args.mid(0, 2), (QStringList{"--config-location", conf}));
    QCOMPARE(runs[0].args.last(), QStringLiteral("https://v.example/2"));
    // The file's template is the one in force.
    QVERIFY(!runs[0].args.contains(QStringLiteral("-o")));
}

// Before the first "Save Settings" there is no configuration file: each run
// is told the folder the settings page shows (its DefPath as it is then).
void TstDownloadController::withoutTheFileTheCommandNamesThePagesFolder_data()
{
    QTest::addColumn<QString>("folder"); // under the home folder; empty: the suggested one
    QTest::addColumn<QString>("outputTemplate");
    QTest::newRow("first start: the suggested folder") << ""
                                                       << "~/Videos/%(title)s.%(ext)s";
    QTest::newRow("chosen, not saved") << "Clips/New"
                                       << "~/Clips/New/%(title)s.%(ext)s";
    // "%" begins a field in the downloader's output template, so one in a folder's name is
    // doubled: "50% done" becomes "50%% done". The blank needs no care, as the template is one
    // argument.
    QTest::newRow("percent and blanks") << "50% done"
                                        << "~/50%% done/%(title)s.%(ext)s";
}

void TstDownloadController::withoutTheFileTheCommandNamesThePagesFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, outputTemplate);
    const QString conf = testEnv().home() + QStringLiteral("/youtube-dl.conf.txt");
    QFile::remove(conf); // an earlier test saved
    // The page names the configuration file's path even while there is no such file, so the
    // caption cannot serve as a sign that the settings were saved.
    QCOMPARE(f->Label13[12]->caption(), conf);
    // An empty folder leaves the caption alone, so the row tests the folder suggested at a first
    // start.
    if (!folder.isEmpty())
        f->Label13[1]->setCaption(testEnv().home() + QLatin1Char('/') + folder);
    fakedl::install(app(), {QStringLiteral("exit 0")});
    enter(QStringLiteral("https://v.example/3"));
    const auto runs = fakedl::records(app());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].args,
             (QStringList{"--retries", "0", "-o", outputTemplate, "--", QStringLiteral("https://v.example/3")}));
}

void TstDownloadController::failedRunsSayWhy_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("tip"); // the title's tooltip
    // Two errors are written and the later one is shown. The progress reached before the failure
    // stays: "42.0%" is shown as "42%".
    QTest::newRow("error line")
        << QStringList{"out \\r[download]  42.0% of 1.00MiB at 1.00MiB/s ETA 00:03", "out \\nERROR: first\\n",
                       "out ERROR: Unable to download: HTTP Error 404\\n", "exit 1"}
        << "Download Failed: Unable to download: HTTP Error 404"
        << "42%"
        << "";
    // With no error line to quote, the exit status is the reason. No progress was reported either,
    // so the percentage is still at its starting text "00%".
    QTest::newRow("status without error")
        << QStringList{"out [generic] x\\n", "exit 3"} << "Download Failed: the downloader exited with status 3"
        << "00%"
        << "";
    // A downloader ended by a signal has no exit status to show, so the signal is named by number
    // and name. "7.0%" becomes "7%", without a leading zero.
    QTest::newRow("killed") << QStringList{"out \\r[download]  7.0% of 1.00MiB at 1.00MiB/s ETA 00:03", "kill 9"}
                            << "Download Failed: the downloader was stopped by signal 9 (Killed)"
                            << "7%"
                            << "";
    // Close All ends the downloader this way.
    QTest::newRow("terminated")
        << QStringList{"out \\r[download]  7.0% of 1.00MiB at 1.00MiB/s ETA 00:03", "kill 15"}
        << "Download Failed: Stopped"
        << "7%"
        << "";
    // The downloader's full message and its technical account of the cause. The title keeps the
    // readable heart of it: the "[generic] None: " in front, the "<urlopen error [Errno -2] ...>"
    // wrapping and the cause are left out there, and the tooltip has them.
    const QString dns =
        "[generic] None: Unable to download webpage: <urlopen error [Errno -2] Name or service not known>";
    const QString cause = " (caused by URLError(gaierror(-2, 'Name or service not known')))";
    QTest::newRow("the reason, without the account of its cause, whole in the tooltip")
        << QStringList{"err ERROR: " + dns + cause + "\\n", "exit 1"}
        << "Download Failed: Unable to download webpage: Name or service not known"
        << "00%"
        << "Download Failed: " + dns + cause;
}

// Each row ends in failure, so the checks after the row's own columns are the common look of a
// failed panel: red percentage and bar, no destination, and the address bar open again.
void TstDownloadController::failedRunsSayWhy()
{
    QFETCH(QStringList, script);
    QFETCH(QString, title);
    QFETCH(QString, percent);
    QFETCH(QString, tip);
    fakedl::install(app(), script);
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    enter(QStringLiteral("https://v.example/3"));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(f->Label1[1]->caption(), title);
    QCOMPARE(f->Label3[1]->caption(), percent);
    // Each reason is shown whole on the title's one line (written smaller
    // when it has to be); a reason shortened for it is whole in its tooltip.
    ctl::Label *shown = f->Label1[1];
    // text() is what is drawn while caption() is what was set. Comparing both with the title shows
    // that the reason was not cut short to make it fit.
    QCOMPARE(shown->text(), title);
    QVERIFY2(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->width(), qPrintable(shown->text()));
    // The lower limit on shrinking: a long reason may be written smaller, but not below ten
    // points.
    QVERIFY(shown->font().pointSizeF() >= 10);
    QCOMPARE(shown->toolTip(), tip);
    // The tip goes with its caption: a later title has none of it.
    shown->setCaption(QStringLiteral("Waiting"));
    QCOMPARE(shown->toolTip(), QString());
    QCOMPARE(f->Label3[1]->foreColor(), kRed);
    QCOMPARE(f->PBar[1]->barColor(), kRed);
    QCOMPARE(f->Label5[1]->caption(), QStringLiteral("Saving to Location: Resolving..."));
    QVERIFY(f->Text1->isEnabled());
    QVERIFY(!f->DownloadInProgress);
}

void TstDownloadController::missingDownloaderFailsThePanel()
{
    const QByteArray path = qgetenv("PATH");
    // init() removed the fake downloader, and PATH now names a folder that holds none, so the
    // search comes up empty even on a machine with the real one installed.
    qputenv("PATH", testEnv().root().toUtf8());
    enter(QStringLiteral("https://v.example/4"));
    // Put back right after the run and before the first check, because a failed QCOMPARE would
    // leave the function and later tests would run without their PATH.
    qputenv("PATH", path);
    // A panel is made even when nothing could be started, so the user is told the reason in the
    // place where the download would have been.
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Failed: no downloader (yt-dlp) was found"));
    QCOMPARE(f->PBar[1]->barColor(), kRed);
    QVERIFY(f->Text1->isEnabled());
    QCOMPARE(f->Text1->text(), sample::kSampleAddress);
    QVERIFY(!f->DownloadInProgress);
}

void TstDownloadController::enterDuringARunDoesNothing()
{
    const QString gate = testEnv().root() + QStringLiteral("/gate");
    // A gate left by an earlier run of the program would let the fake downloader pass at once, and
    // the poll might miss the run.
    QFile::remove(gate);
    fakedl::install(app(),
                    {QStringLiteral("out started\\n"), QStringLiteral("await ") + gate, QStringLiteral("exit 0")});
    bool tried = false;
    QTimer poll;
    // Runs inside enter(), from the event loop the controller keeps going while the downloader
    // waits at the gate.
    connect(&poll, &QTimer::timeout, this, [&] {
        // Waits for the run to have started, and acts once.
        if (tried || !f->DownloadInProgress)
            return;
        tried = true;
        QVERIFY(!f->Text1->isEnabled());
        // The bar is disabled during a run and takes no keys, so the controller's handler is
        // called directly with 13, the code of ENTER. That shows the controller itself refuses a
        // second run, and not just the disabled bar.
        controller()->EnterKey(13);
        // Opening creates the file, which lets the fake downloader go on to its exit. Without it
        // enter() would not come back.
        QFile(gate).open(QIODevice::WriteOnly);
    });
    poll.start(10);
    enter(QStringLiteral("https://v.example/5"));
    QVERIFY(tried);
    QCOMPARE(f->Picture2.count(), 2); // the template and one panel
    QCOMPARE(fakedl::records(app()).size(), 1);
}

void TstDownloadController::windowStaysAliveWhileTheDownloaderIsSilent()
{
    // The downloader says nothing until the test has seen the window work.
    const QString go = testEnv().root() + QStringLiteral("/silent-go");
    // The gate has to be closed at the start, or the downloader would end before the window was
    // tried.
    QFile::remove(go);
    fakedl::install(app(), {QStringLiteral("await ") + go, QStringLiteral("exit 0")});
    int ticks = 0;
    bool clicked = false;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        // The gate opens after ten ticks and a successful click, so the run can end only if timers
        // and mouse clicks were handled while the downloader was silent.
        if (++ticks >= 10 && clicked)
            QVERIFY(QFile(go).open(QIODevice::WriteOnly));
    });
    timer.start(10);
    // The settings page can be shown and used during the run.
    QTimer::singleShot(100, this, [&] {
        // This runs 100 ms in, with the downloader still silent. The page is shown first because
        // the click is meant for a visible control.
        f->Picture5->show();
        QTest::mouseClick(f->Check1[5], Qt::LeftButton);
        // The tick box has to have changed its value. That the click was sent would prove little;
        // that it was handled is what counts.
        clicked = f->Check1[5]->value() == 1;
    });
    enter(QStringLiteral("https://v.example/6"));
    QVERIFY(clicked);
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
}

void TstDownloadController::queuedAddressesRunOneAfterAnother()
{
    fakedl::install(app(),
                    {QStringLiteral("out [download] Destination: /tmp/x.mp4\\n"), QStringLiteral("exit 0")});
    const QStringList queued{QStringLiteral("https://v.example/q1"), QStringLiteral("https://v.example/q2")};
    // The queue is filled before ENTER, so the controller finds two addresses waiting when the
    // first run ends.
    f->List4->addItems(queued);
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    QStringList startedWith;
    // At the end of a run the newest record is the run that just ended, and its last argument is
    // the address it was given.
    connect(controller(), &DownloadController::RunFinished, this,
            [&] { startedWith << fakedl::records(app()).last().args.last(); });
    // What the clipboard monitor might write into the bar during a wait must
    // not replace the queued address.
    fastClock.onRead = [&] {
        // Between runs, once the queue is down to one entry or none, the hook keeps overwriting
        // the bar. While both entries are still queued it stays quiet, so the address given to
        // enter() is not touched.
        if (!f->DownloadInProgress && f->List4->count() < 2)
            f->Text1->setText(QStringLiteral("https://intruder.example/"));
    };
    enter(QStringLiteral("https://v.example/first"));
    fastClock.onRead = nullptr;
    // Three runs from one ENTER: the address entered and the two queued ones, in the queue's
    // order. Taken entries leave the list, which is empty at the end.
    QCOMPARE(finished.count(), 3);
    QCOMPARE(startedWith,
             (QStringList{"https://v.example/first", "https://v.example/q1", "https://v.example/q2"}));
    QCOMPARE(f->List4->count(), 0);
    for (int i = 1; i <= 3; ++i)
        QVERIFY(f->Picture2[i]);
    // Queueing is off: the address that came in is left in the bar at the
    // end, not replaced by the sample address.
    QCOMPARE(f->Text1->text(), QStringLiteral("https://intruder.example/"));
}

void TstDownloadController::queueWaitsUseTheRealClock()
{
    // Takes the fast clock away so that the waits last as long as they do for a user. init() puts
    // it back for the next test.
    platform::setClock(nullptr);
    fakedl::install(app(), {QStringLiteral("exit 0")});
    f->List4->addItem(QStringLiteral("https://v.example/next"));
    QElapsedTimer sinceFirstEnd;
    qint64 gap = -1;
    // The signal carries the panel's number. The gap runs from the end of run 1 to the end of run
    // 2, so it holds the wait and the short second run as well.
    connect(controller(), &DownloadController::RunFinished, this, [&](int panel) {
        if (panel == 1)
            sinceFirstEnd.start();
        else
            gap = sinceFirstEnd.elapsed();
    });
    QElapsedTimer sinceLastEnd;
    // Restarted at the end of each run, so after enter() it measures from the last one: the time
    // until the address bar was at rest.
    connect(controller(), &DownloadController::RunFinished, this, [&] { sinceLastEnd.start(); });
    enter(QStringLiteral("https://v.example/first"));
    const qint64 rest = sinceLastEnd.elapsed();
    // Two to three seconds between runs, one to two before the bar rests.
    // The upper bounds leave room for starting the second run and for a
    // loaded machine, but not for a wait of a whole second too many.
    QVERIFY2(gap >= 2000 && gap < 3900, qPrintable(QString::number(gap)));
    // The clock counts in whole seconds, and a wait begins somewhere within one. The first second
    // of a wait may therefore be nearly over at its start, which is why the lower bound is a
    // second less than the longest wait.
    QVERIFY2(rest >= 1000 && rest < 2900, qPrintable(QString::number(rest)));
}

void TstDownloadController::panelsStackAndTheListGrows()
{
    fakedl::install(app(), {QStringLiteral("exit 0")});
    enter(QStringLiteral("https://v.example/a"));
    // Panel n starts at -169 + 169 * n * 1.02. The first is at 3.38, the second at 175.76, so the
    // panels follow each other at a distance of 172.38.
    QCOMPARE(ctl::top(f->Picture2[1]), -169 + 169 * 1 * 1.02);
    QCOMPARE(ctl::left(f->Picture2[1]), 10.0);
    // The list grows with the number of panels: 174.07 for one and 348.14 for two. It grows a
    // little faster than the panels advance, which leaves room below the last one.
    QCOMPARE(ctl::height(f->Picture1[3]), 169 * 1 * 1.03);
    enter(QStringLiteral("https://v.example/b"));
    QCOMPARE(ctl::top(f->Picture2[2]), -169 + 169 * 2 * 1.02);
    QCOMPARE(ctl::height(f->Picture1[3]), 169 * 2 * 1.03);
    QCOMPARE(f->Label15[2]->caption(), QStringLiteral("Index: 02"));
    // The area rules placed the new panel's parts.
    const double w = ctl::width(f->Picture2[2]);
    // The panel's width follows the list's, and the parts below are placed from the panel's width.
    // A change to the area rules shows up here as a wrong position of a part.
    QCOMPARE(w, ctl::width(f->Picture1[3]) - 100);
    QCOMPARE(ctl::geometry(f->PBar[2]), QRectF(60, 73, w - 200, 10));
    // Placed from the right: the label's right edge stays 50 from the panel's, however wide its
    // text is. The index label keeps 10 in the same way.
    QCOMPARE(ctl::left(f->Label6[2]), w - ctl::width(f->Label6[2]) - 50);
    QCOMPARE(ctl::left(f->Label15[2]), w - ctl::width(f->Label15[2]) - 10);
    QCOMPARE(ctl::left(f->Label1[2]), 10.0);
    QCOMPARE(ctl::width(f->Label1[2]), ctl::innerWidth(f->Picture2[2]) - 20);
}

void TstDownloadController::saveLocationOpensTheDownloadedFile()
{
    // Saved into the Videos folder, where the file is there to open.
    QVERIFY(DownloaderConfigFile::rewrite(*f));
    const QString dest = testEnv().videos() + QStringLiteral("/a b.mp4");
    // The file has to exist, otherwise a click opens its folder, as
    // recordedRunsShowEachFileInTurn() shows. The blank in its name checks that the path is taken
    // whole from the caption.
    QFile saved(dest);
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.close();
    fakedl::install(app(), progressScript(dest));
    enter(QStringLiteral("https://v.example/open"));
    ctl::Label *location = f->Label5[1];
    // The tooltip and the underline come with the mouse movement, so the mouse is moved before
    // they are read. The tip has the bare path with a blank on either side, without the caption's
    // "Saving to Location: ".
    QTest::mouseMove(location, QPoint(3, 3));
    QCOMPARE(location->toolTip(), QLatin1Char(' ') + dest + QLatin1Char(' '));
    QVERIFY(location->isUnderlined());
    // The right button opens the file too; the test environment records the request in place of a
    // desktop.
    QTest::mouseClick(location, Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(testEnv().desktop.files, QStringList{dest});
    // A caption with nothing after its prefix has no path, and the result is empty.
    QCOMPARE(PanelDisplay::savedPath(QStringLiteral("Saving to Location: ")), QString());
}

void TstDownloadController::completionTitleNeedsExactlyHundred_data()
{
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("videoTitle");
    QTest::addColumn<QString>("title");
    QTest::newRow("100%") << "100%"
                          << "clip"
                          << "Download Completed: clip";
    // The number counts and not its spelling: "100.0%" completes the title just as "100%" does.
    QTest::newRow("100.0%") << "100.0%"
                            << "clip"
                            << "Download Completed: clip";
    QTest::newRow("empty title keeps the blank") << "100%"
                                                 << ""
                                                 << "Download Completed: ";
    // Close is not enough: 99.9 must not be rounded up to a completed download.
    QTest::newRow("99.9%") << "99.9%"
                           << "clip"
                           << "unchanged";
    QTest::newRow("empty") << ""
                           << "clip"
                           << "unchanged";
}

void TstDownloadController::completionTitleNeedsExactlyHundred()
{
    QFETCH(QString, percent);
    QFETCH(QString, videoTitle);
    QFETCH(QString, title);
    fakedl::install(app(), {QStringLiteral("exit 0")});
    // An ordinary run first, just to have a panel whose labels can be set by hand.
    enter(QStringLiteral("https://v.example/c"));
    f->Label1[1]->setCaption(QStringLiteral("unchanged"));
    // Moves the percentage away from where the run left it, so that setting it to "100%" below is
    // a change again.
    f->Label3[1]->setCaption(QStringLiteral("50%"));
    // The controller empties VideoTitle at the end of a run, so the title under test has to be put
    // back before the percentage changes.
    f->VideoTitle = videoTitle;
    // This is the step that counts: the change of the percentage's caption is what sets the title.
    f->Label3[1]->setCaption(percent);
    QCOMPARE(f->Label1[1]->caption(), title);
}

void TstDownloadController::addressBarClicks()
{
    f->Text1->setText(sample::kSampleAddress);
    // A click on the sample address clears the bar to make room for the user's own. Any other
    // text, as checked next, is left as it is.
    QTest::mouseClick(f->Text1, Qt::LeftButton);
    QCOMPARE(f->Text1->text(), QString());
    f->Text1->setText(QStringLiteral("https://mine.example/"));
    QTest::mouseClick(f->Text1, Qt::LeftButton);
    QCOMPARE(f->Text1->text(), QStringLiteral("https://mine.example/"));
    // A double click selects the whole address, where a plain line edit would select a word of it.
    QTest::mouseDClick(f->Text1, Qt::LeftButton);
    QCOMPARE(f->Text1->selectedText(), QStringLiteral("https://mine.example/"));
}

void TstDownloadController::laterPanelsSlideUpOverACancelledOne_data()
{
    QTest::addColumn<int>("cancelled");
    QTest::newRow("first of three") << 1;
    QTest::newRow("middle") << 2;
    QTest::newRow("last moves nothing") << 3;
}

void TstDownloadController::laterPanelsSlideUpOverACancelledOne()
{
    QFETCH(int, cancelled);
    // The panels are made directly, without any download, because only their positions are looked
    // at.
    for (int i = 0; i < 3; ++i)
        DownloadPanel::Create(*f);
    QList<double> before;
    for (int i = 1; i <= 3; ++i)
        before << ctl::top(f->Picture2[i]);
    // Puts the form by hand into the state of a cancelled panel: hidden, with its number in
    // CancelPanelIndex. SlideUp() then moves the panels behind it.
    f->Picture2[cancelled]->hide();
    f->CancelPanelIndex = cancelled;
    auto *display = f->findChild<PanelDisplay *>();
    // The ticks are given by hand and not by a timer. With steps of up to four pixels, 200 are
    // ample to close a gap of 172.38, and any further ones must not overshoot.
    for (int tick = 0; tick < 200; ++tick)
        display->SlideUp();
    // Panels before the cancelled one stay; the next one closes the gap to
    // within a pixel; the ones after it keep their distance to it.
    for (int i = 1; i <= cancelled; ++i)
        QCOMPARE(ctl::top(f->Picture2[i]), before[i - 1]);
    if (cancelled < 3) {
        const double next = ctl::top(f->Picture2[cancelled + 1]);
        // "next" may stop up to one pixel short of the cancelled panel's place but must not pass
        // above it.
        QVERIFY2(next <= before[cancelled - 1] && next > before[cancelled - 1] - 1,
                 qPrintable(QString::number(next)));
        // The panels behind move along with the next one, so the distance between them is the same
        // as before the slide. With panel 1 cancelled, this compares panel 3 with panel 2.
        for (int i = cancelled + 2; i <= 3; ++i)
            QCOMPARE(ctl::top(f->Picture2[i]) - next, before[i - 1] - before[cancelled]);
    }
    // Each tick moves at most as many pixels as there are panels.
    if (cancelled < 3) {
        // The gap is closed by now, so the panel is set back to its old place to make the size of
        // a single full step visible.
        ctl::setTop(f->Picture2[cancelled + 1], before[cancelled]);
        display->SlideUp();
        // The step is four because Picture2 counts its template along with the three panels.
        QCOMPARE(ctl::top(f->Picture2[cancelled + 1]), before[cancelled] - 4);
    }
}

void TstDownloadController::targetSiteLineShowsAddressAndHost()
{
    auto *site = f->findChild<TargetSite *>();
    QSignalSpy resolved(site, &TargetSite::Resolved);
    // An address in numbers needs no name server, so the test does not depend on a network. The
    // user name and the password in front of the host must not reach the labels.
    site->ExtractDomain(QStringLiteral("http://user:pw@127.0.0.1/clip.mp4"));
    QCOMPARE(f->Label21->caption(), QStringLiteral("127.0.0.1"));
    // The lookup answers later, by a signal, while the host in Label21 is there at once. Label20
    // and Label24 can be checked only after it.
    QVERIFY(resolved.wait(5000));
    QCOMPARE(f->Label20->caption(), QStringLiteral("127.0.0.1"));
    QCOMPARE(f->Label24->caption(), QStringLiteral("127.0.0.1   127.0.0.1"));
    QVERIFY(!f->Label24->caption().contains(QLatin1String("pw")));

    // A host with a port cannot be looked up: the address part is empty.
    site->ExtractDomain(QStringLiteral("http://127.0.0.1:8080/x"));
    QVERIFY(resolved.wait(5000));
    // The line is made of the address, three blanks and the host. When the lookup gives nothing,
    // the blanks stay and stand at the front.
    QCOMPARE(f->Label24->caption(), QStringLiteral("   127.0.0.1:8080"));

    // No "//": nothing changes.
    site->ExtractDomain(QStringLiteral("not an address"));
    // A text without "//" has no host to take, so the last host stays in the label.
    QCOMPARE(f->Label21->caption(), QStringLiteral("127.0.0.1:8080"));
}

namespace {
QString fixture(const QString &name) { return QDir(QStringLiteral(ZOK_DOWNLOADER_FIXTURES)).filePath(name); }

// The title captions a panel went through, without repeats.
struct TitleTrail
{
    // The captions in the order they appeared. Comparing the whole list with the expected one
    // catches a title that was wrong for a moment and right at the end.
    QStringList titles;
    // Moments when the title announced completion below 100%.
    QStringList completedBelowHundred;

    // Looks at the panel whenever its title or its percentage changes. Both are needed: a title
    // that says completed too early and a percentage that falls back afterwards are the same
    // mistake, met from two sides.
    void watch(Form1 &f, int i)
    {
        auto look = [this, &f, i] {
            const QString title = f.Label1[i]->caption();
            if (titles.isEmpty() || titles.last() != title)
                titles << title;
            // The percentage is read as a number, so "100%" and "100.0%" are both complete. The
            // offending title is kept with its percentage for the failure message.
            if (title.startsWith(QLatin1String("Download Completed"))
                && numtext::leadingNumber(f.Label3[i]->caption()) != 100)
                completedBelowHundred << title + QLatin1String(" at ") + f.Label3[i]->caption();
        };
        QObject::connect(f.Label1[i], &ctl::Label::Change, f.Label1[i], look);
        QObject::connect(f.Label3[i], &ctl::Label::Change, f.Label3[i], look);
    }
};
} // namespace

void TstDownloadController::recordedRunsShowEachFileInTurn_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("location");

    // The recorded destinations are relative names, while the panel shows them as full paths below
    // the folder the downloader runs in.
    const QString cwd = QDir::currentPath() + QLatin1Char('/');
    // The files to be merged are one item: titled by the merged file, and
    // completed once, at the end.
    const QStringList merge{"Downloading: direct [direct]", "Download Completed: direct [direct]"};
    // Video and audio are downloaded as separate parts and then merged. The title names the merged
    // file from the start, and the 100% of a part must not complete it.
    QTest::newRow("recorded merge") << QStringList{"file " + fixture("ytdlp_dash_merge.out"), "exit 0"} << merge
                                    << "100%" << cwd + "direct [direct].mp4";
    // The reads that hurt: a part's last progress shares one read with the
    // next part's destination, and the audio's last progress with the merge.
    QTest::newRow("parts and merge sharing reads")
        << QStringList{"out [info] direct: Downloading 1 format(s): v360+a69\\n"
                       "[download] Destination: direct [direct].fv360.mp4\\n",
                       "out \\r[download]  95.0% of 28.70MiB at 3.88MiB/s ETA 00:00",
                       "drained",
                       "out \\r[download] 100.0% of 28.70MiB at 3.88MiB/s ETA 00:00\\r[download] 100% of 28.70MiB "
                       "in 00:00:07\\n[download] Destination: direct [direct].fa69.m4a\\n\\r[download]   0.2% of "
                       "520.92KiB at Unknown B/s ETA Unknown",
                       "drained",
                       "out \\r[download]  98.1% of 520.92KiB at 4.14MiB/s ETA 00:00",
                       "drained",
                       "out \\r[download] 100.0% of 520.92KiB at 3.96MiB/s ETA 00:00\\r[download] 100% of "
                       "520.92KiB in 00:00:00\\n[Merger] Merging formats into \"direct [direct].mp4\"\\n",
                       "drained",
                       "out Deleting original file direct [direct].fv360.mp4 (pass -k to keep)\\n",
                       "exit 0"}
        << merge << "100%" << cwd + "direct [direct].mp4";
    // The subtitle file comes first, with a 100% of its own: neither its
    // name nor its completion is the video's.
    const QStringList walk{"Downloading: Walk (1)", "Download Completed: Walk (1)"};
    QTest::newRow("recorded subtitles before the video")
        << QStringList{"file " + fixture("ytdlp_subtitles.out"), "exit 0"} << walk << "100%"
        << cwd + "Walk (1).mp4";
    QTest::newRow("newest, recorded subtitles before the video")
        << QStringList{"file " + fixture("ytdlp2026_subtitles.out"), "exit 0"} << walk << "100%"
        << cwd + "Walk (1).mp4";
    // Nothing is downloaded, yet the panel ends at 100% with a completed title that says why it
    // was so quick.
    QTest::newRow("already downloaded")
        << QStringList{"file " + fixture("ytdlp_already_downloaded.out"), "exit 0"}
        << QStringList{"Downloading: clip [clip]",
                       "Download Completed: clip [clip] (already on disk, not downloaded again)"}
        << "100%" << cwd + "clip [clip].mp4";
    // The message follows a carriage return and not the "ERROR:" directly. It has to be found all
    // the same, and the progress made before it stays on show.
    QTest::newRow("error glued to the progress, message after a carriage return")
        << QStringList{"file " + fixture("ytdlp_err_truncated.out"), "exit 1"}
        << QStringList{"Downloading: clip [clip]",
                       "Download Failed: [download] Got error: Downloaded 2024000 bytes, expected 4000000 bytes"}
        << "50%" << cwd + "clip [clip].mp4";
    // The title changes once, to the final reason. The percentage and the location stay as the
    // last output left them.
    QTest::newRow("timed out after a retry")
        << QStringList{"file " + fixture("ytdlp_err_timeout.out"), "exit 1"}
        << QStringList{"Downloading: clip [clip]",
                       "Download Failed: [download] Got error: timed out. Giving up after 1 retries"}
        << "13%" << cwd + "clip [clip].mp4";
}

void TstDownloadController::recordedRunsShowEachFileInTurn()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, titles);
    QFETCH(QString, percent);
    QFETCH(QString, location);
    fakedl::install(app(), script);
    TitleTrail trail;
    bool watching = false;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        // The panel and its labels do not exist before enter() makes them, so the timer looks
        // until they do and then starts watching, once.
        if (!watching && f->Label1[1] && f->Label3[1]) {
            watching = true;
            trail.watch(*f, 1);
        }
    });
    // The panel exists, and the controller yields, before the downloader
    // starts: the panel is watched from its first output on.
    look.start(0);
    enter(QStringLiteral("http://127.0.0.1:1/x"));
    look.stop();
    // Without this check an unwatched panel would show up as an empty list of titles, which says
    // nothing about the cause.
    QVERIFY(watching);
    QVERIFY2(trail.titles == titles, qPrintable(trail.titles.join(u'|')));
    QCOMPARE(trail.completedBelowHundred, QStringList());
    QCOMPARE(f->Label3[1]->caption(), percent);
    QCOMPARE(f->Label5[1]->caption(), QStringLiteral("Saving to Location: ") + location);
    // The fake wrote no file: the folder it would be in is opened.
    QTest::mouseClick(f->Label5[1], Qt::LeftButton, {}, QPoint(3, 3));
    // Opening the folder is the answer to a file that is missing. Exactly one thing is opened, and
    // it is the folder of the location shown.
    QCOMPARE(testEnv().desktop.files, QStringList{QFileInfo(location).absolutePath()});
}

void TstDownloadController::panelShowsWhatTheDownloaderWrote_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("completion");

    const QString dest = QStringLiteral("out [download] Destination: /v/clip.mp4\\n");
    // "of ~ 2.00MiB" is an estimated size, with a blank after the sign. The report has to be read
    // just like one with an exact size.
    QTest::newRow("finished") << QStringList{dest, "out \\r[download]  80.0% of ~ 2.00MiB at 1.00MiB/s ETA 00:02",
                                             "out \\r[download] 100% of 2.00MiB in 00:02\\n", "exit 0"}
                              << "Download Completed: clip"
                              << "100%" << kAmber << 100 << "Downloaded in 00:02";
    // The progress report has no line break, so the error begins right behind "ETA 00:05" in the
    // output. Both have to be recognised: 45% stays and the reason is shown.
    QTest::newRow("error glued to the progress")
        << QStringList{dest, "out \\r[download]  45.2% of ~10.00MiB at 1.00MiB/s ETA 00:05", "drained",
                       "err ERROR: giving up after 0 retries\\n", "exit 1"}
        << "Download Failed: giving up after 0 retries"
        << "45%" << kRed << 45 << "";
    // The message comes in pieces: "ERROR: " first, then carriage returns and blanks, and the text
    // last. The empty pieces must not be taken for the message.
    QTest::newRow("error message after a carriage return")
        << QStringList{dest,
                       "out \\r[download]  12.0% of 1MiB at 1.00MiB/s ETA 00:09",
                       "err ERROR: ",
                       "drained",
                       "out \\r\\r  \\r",
                       "err \\rthe server went away\\n\\n",
                       "exit 1"}
        << "Download Failed: the server went away"
        << "12%" << kRed << 12 << "";
    // An empty reason would leave the title at "Download Failed: " with nothing behind it, so the
    // exit status is given as in a run without an error line.
    QTest::newRow("ERROR: with nothing after it falls back to the status")
        << QStringList{dest, "err ERROR: \\n", "exit 2"} << "Download Failed: the downloader exited with status 2"
        << "00%" << kRed << 0 << "";
    // "ERROR:" in the middle of a line is part of a file's name. If it counted, the title would
    // give "clip.mp4" as the reason.
    QTest::newRow("a file name holding ERROR: is no error")
        << QStringList{"out [download] Destination: /v/ERROR: clip.mp4\\n", "exit 3"}
        << "Download Failed: the downloader exited with status 3"
        << "00%" << kRed << 0 << "";
}

void TstDownloadController::panelShowsWhatTheDownloaderWrote()
{
    QFETCH(QStringList, script);
    QFETCH(QString, title);
    QFETCH(QString, percent);
    QFETCH(QColor, color);
    QFETCH(int, bar);
    QFETCH(QString, completion);
    fakedl::install(app(), script);
    enter(QStringLiteral("https://v.example/p"));
    QCOMPARE(f->Label1[1]->caption(), title);
    QCOMPARE(f->Label3[1]->caption(), percent);
    QCOMPARE(f->Label3[1]->foreColor(), color);
    QCOMPARE(f->PBar[1]->value(), bar);
    // The bar has the colour of the percentage: red in the rows that fail, amber in the finished
    // one.
    QCOMPARE(f->PBar[1]->barColor(), color == kRed ? kRed : QColor(254, 189, 56));
    QCOMPARE(f->Label4[1]->caption(), completion);
}

void TstDownloadController::stalledDownloadShowsItsNewestReport()
{
    // The downloader writes a report and then stalls before the carriage
    // return that would end it; the panel must show that report, not the one
    // before. It goes on only once the panel has shown it (or after 20 s).
    const QString go = testEnv().root() + QStringLiteral("/go");
    // Two gates, "go" and "go2". The fake downloader waits at each until the timer below has seen
    // the report before it on the panel.
    QFile::remove(go);
    QFile::remove(go + QLatin1Char('2'));
    fakedl::install(app(), {"out [download] Destination: /v/clip.mp4\\n",
                            "out \\r[download]  10.0% of ~ 2.00MiB at 1.00MiB/s ETA 00:09", "sleep 20",
                            "out \\r[download]  45.2% of ~ 2.00MiB at 1.00MiB/s ETA 00:05", "await " + go,
                            // An unfinished report: the figure is not whole yet.
                            "out \\r[download]  6", "sleep 50", "out 7.5% of ~ 2.00MiB at 1.00MiB/s ETA 00:0",
                            "await " + go + "2", "out 3\\r[download] 100% of 2.00MiB in 00:02\\n", "exit 0"});
    QStringList seen;
    // Measures the way out: after 20 and 40 seconds the gates open even if the expected text did
    // not show, so the test fails at its checks and does not hang.
    QElapsedTimer clock;
    clock.start();
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        if (!f->Label3[1] || !f->DownloadInProgress)
            return;
        // Percentage and remaining time are read together, because a report counts as shown when
        // both are there.
        const QString now = f->Label3[1]->caption() + QLatin1Char(' ') + f->Label4[1]->caption();
        // Keeps the changes alone. At a look every 5 ms the list would otherwise be full of
        // repeats and useless in a failure message.
        if (seen.isEmpty() || seen.last() != now)
            seen << now;
        const QString go2 = go + QLatin1Char('2');
        if (!QFile::exists(go)
            && (now == "45% Expected Video Download Completion: 00:05" || clock.elapsed() > 20000))
            QFile(go).open(QIODevice::WriteOnly);
        // The percentage is whole; the ETA "00:0" is not and is not shown.
        if (QFile::exists(go) && !QFile::exists(go2)
            && (now == "67% Expected Video Download Completion: 00:05" || clock.elapsed() > 40000))
            QFile(go2).open(QIODevice::WriteOnly);
    });
    look.start(5);
    enter(QStringLiteral("https://v.example/stall"));
    look.stop();
    QVERIFY2(seen.contains("45% Expected Video Download Completion: 00:05"), qPrintable(seen.join(u'|')));
    // 67.5% is shown as "67%", cut and not rounded. The time beside it is still the 00:05 of the
    // report before, since "00:0" has not been written to its end.
    QVERIFY2(seen.contains("67% Expected Video Download Completion: 00:05"), qPrintable(seen.join(u'|')));
    // No figure from the unfinished "6" ever showed.
    for (const QString &s : seen)
        QVERIFY2(!s.startsWith(QLatin1String("6% ")), qPrintable(seen.join(u'|')));
    // At the end, the time it took instead of the time left.
    QCOMPARE(f->Label4[1]->caption(), QStringLiteral("Downloaded in 00:02"));
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: clip"));
}

// "wait" presses ENTER in the rest after run 1, by way of the clock hook; "end" presses it in the
// handler of RunFinished, the first moment at which the output is over.
void TstDownloadController::enterBetweenRunsStartsThatAddressNext_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QString>("typed"); // empty: ENTER on what the bar shows
    QTest::addColumn<QStringList>("order");
    const QString first = QStringLiteral("https://v.example/first");
    const QString mine = QStringLiteral("https://v.example/mine");
    const QString q = QStringLiteral("https://v.example/queued");
    QTest::newRow("rest after the last run") << "wait" << QStringList{} << mine << QStringList{first, mine};
    // What the user enters goes before what is queued: the order is first, mine, queued, and the
    // queued address is not lost by it.
    QTest::newRow("queue wait: before the queued address")
        << "wait" << QStringList{q} << mine << QStringList{first, mine, q};
    // In the wait the bar shows the queued address already. ENTER on it must start that address
    // once, and not once for the key and again for the queue.
    QTest::newRow("queue wait: ENTER on the queued address runs it once")
        << "wait" << QStringList{q} << QString() << QStringList{first, q};
    QTest::newRow("as soon as the output has ended") << "end" << QStringList{} << mine << QStringList{first, mine};
    QTest::newRow("output ended, queue waiting") << "end" << QStringList{q} << mine << QStringList{first, mine, q};
}

void TstDownloadController::enterBetweenRunsStartsThatAddressNext()
{
    QFETCH(QString, moment);
    QFETCH(QStringList, queued);
    QFETCH(QString, typed);
    QFETCH(QStringList, order);
    fakedl::install(app(),
                    {QStringLiteral("out [download] Destination: /tmp/x.mp4\\n"), QStringLiteral("exit 0")});
    f->List4->addItems(queued);
    bool entered = false;
    QStringList barAfterEnter;
    // Both ways of calling it can come round again, so a flag lets it act once. It presses ENTER
    // while the outer enter() is still running; the new address has to be taken up by the run of
    // the sequence already under way.
    auto pressEnter = [&] {
        if (entered)
            return;
        entered = true;
        if (!typed.isEmpty())
            f->Text1->setText(typed);
        QTest::keyClick(f->Text1, Qt::Key_Return);
        // Connected after the key press, so the test's own text is not recorded. Up to the moment
        // the next panel exists, it notes what the program writes into the bar.
        connect(f->Text1, &QLineEdit::textChanged, this, [&](const QString &t) {
            if (f->Picture2.count() == 2) // until the next panel is made
                barAfterEnter << t;
        });
    };
    if (moment == QLatin1String("end")) {
        connect(controller(), &DownloadController::RunFinished, this, [&](int panel) {
            if (panel == 1)
                pressEnter();
        });
    } else {
        fastClock.onRead = [&] {
            // Two entries in Picture2 are the template and the first panel, so this is the rest
            // after run 1 and not a later one. The bar has to be open already, since a disabled
            // one takes no keys.
            if (!f->DownloadInProgress && f->Picture2.count() == 2 && f->Text1->isEnabled())
                pressEnter();
        };
    }
    QSignalSpy idle(controller(), &DownloadController::Idle);
    enter(order.first());
    fastClock.onRead = nullptr;
    QVERIFY(entered);
    QStringList started;
    for (const auto &r : fakedl::records(app()))
        started << r.args.last();
    QCOMPARE(started, order);
    // The sample address in between would mean that the program had gone to rest and wiped out
    // what the user entered.
    QVERIFY2(!barAfterEnter.contains(sample::kSampleAddress), qPrintable(barAfterEnter.join(u'|')));
    QCOMPARE(f->List4->count(), 0);
    // One Idle for the whole sequence: the second ENTER joined it and did not start one of its own
    // inside it.
    QCOMPARE(idle.count(), 1);
    QCOMPARE(f->Text1->text(), sample::kSampleAddress);
    QVERIFY(f->Text1->isEnabled());
}

void TstDownloadController::failedRunIsFollowedByTheQueuedOne()
{
    fakedl::install(app(), {QStringLiteral("out ERROR: unable to download\\n"), QStringLiteral("exit 1")});
    f->List4->addItem(QStringLiteral("https://v.example/next"));
    connect(controller(), &DownloadController::RunFinished, this, [&](int panel) {
        // Exchanged between the runs: the first fails, the second succeeds. The controller starts
        // the queued run after this signal, so it meets the new script.
        if (panel == 1)
            fakedl::install(app(), progressScript(QStringLiteral("/v/next.mp4")));
    });
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    enter(QStringLiteral("https://v.example/fails"));
    QCOMPARE(finished.count(), 2);
    // The signal's second argument is how the run ended. A failure must not stop the queue, nor
    // rub off on the run that follows.
    QVERIFY(!finished.at(0).at(1).value<RunEnding>().succeeded());
    QVERIFY(finished.at(1).at(1).value<RunEnding>().succeeded());
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Failed: unable to download"));
    QCOMPARE(f->Label1[2]->caption(), QStringLiteral("Download Completed: next"));
    QCOMPARE(fakedl::records(app()).last().args.last(), QStringLiteral("https://v.example/next"));
    QCOMPARE(f->List4->count(), 0);
}

// "bar" is what the address bar has to show at rest. An address that was queued and run leaves the
// sample address there; one that was not run has to stay in the bar for the user.
void TstDownloadController::addressArrivingDuringTheRunsIsNotLost_data()
{
    QTest::addColumn<bool>("queueing");
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QString>("moment"); // run: before the output has ended; rest: the waits after it
    QTest::addColumn<QString>("how");    // copied (the clipboard monitor) or typed
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("bar"); // at rest after the last run; empty: the sample address

    const QString first = QStringLiteral("https://v.example/first");
    const QString q = QStringLiteral("https://v.example/queued");
    const QString c = QStringLiteral("https://v.example/copied");
    QTest::newRow("queueing off, copied during the run") << false << QStringList{} << "run"
                                                         << "copied" << QStringList{first} << c;
    QTest::newRow("queueing off, copied in the rest after the last run") << false << QStringList{} << "rest"
                                                                         << "copied" << QStringList{first} << c;
    QTest::newRow("queueing off, copied in the rest before a queued run")
        << false << QStringList{q} << "rest"
        << "copied" << QStringList{first, q} << c;
    // With queueing on, a copied address joins the queue, is run after the first and so no longer
    // needs to wait in the bar.
    QTest::newRow("queueing on, copied during the run") << true << QStringList{} << "run"
                                                        << "copied" << QStringList{first, c} << QString();
    QTest::newRow("queueing on, copied in the rest after the last run")
        << true << QStringList{} << "rest"
        << "copied" << QStringList{first, c} << QString();
    QTest::newRow("queueing on, copied in the rest before a queued run")
        << true << QStringList{q} << "rest"
        << "copied" << QStringList{first, q, c} << QString();
    // Typed into the open bar: kept, not queued a key at a time.
    QTest::newRow("queueing on, typed in the rest after the last run") << true << QStringList{} << "rest"
                                                                       << "typed" << QStringList{first} << c;
    // The queued run uses the bar for its own address, and what was typed must still be back in it
    // at the end.
    QTest::newRow("queueing on, typed in the rest before a queued run") << true << QStringList{q} << "rest"
                                                                        << "typed" << QStringList{first, q} << c;
}

void TstDownloadController::addressArrivingDuringTheRunsIsNotLost()
{
    QFETCH(bool, queueing);
    QFETCH(QStringList, queued);
    QFETCH(QString, moment);
    QFETCH(QString, how);
    QFETCH(QStringList, order);
    QFETCH(QString, bar);
    const QString c = QStringLiteral("https://v.example/copied");
    fakedl::install(app(),
                    {QStringLiteral("out [download] Destination: /tmp/x.mp4\\n"), QStringLiteral("exit 0")});
    // Check1[3] is ticked in every row and Check1[5] just in those with queueing, so the rows
    // differ in what is done with an address and not in whether it is noticed.
    f->Check1[3]->setValue(1);
    f->Check1[5]->setValue(queueing ? 1 : 0);
    f->List4->addItems(queued);
    auto *monitor = f->findChild<ClipboardMonitor *>();
    bool arrived = false;
    auto arrive = [&] {
        if (arrived)
            return;
        arrived = true;
        if (how == QLatin1String("typed")) {
            QVERIFY(f->Text1->isEnabled());
            f->Text1->clear();
            // Key by key, as a user types. The bar's text changes with each key, so a queue fed on
            // every change would fill up with beginnings of the address.
            QTest::keyClicks(f->Text1, c);
        } else {
            testEnv().clipboard.setText(c);
            // The monitor is made to look at the clipboard now and not by its timer, so that the
            // address arrives at exactly the moment the row names.
            monitor->Tick();
            QCOMPARE(monitor->LastClipboardText, c);
        }
    };
    if (moment == QLatin1String("run")) {
        // RunFinished comes while the first run is being wound up, before the rests. Panel 1 is
        // named because queued runs send the signal too.
        connect(controller(), &DownloadController::RunFinished, this, [&](int panel) {
            if (panel == 1)
                arrive();
        });
    } else {
        fastClock.onRead = [&] {
            if (!f->DownloadInProgress && f->Picture2.count() == 2)
                arrive();
        };
    }
    QSignalSpy idle(controller(), &DownloadController::Idle);
    enter(order.first());
    fastClock.onRead = nullptr;
    QVERIFY(arrived);
    QCOMPARE(idle.count(), 1);
    QStringList started;
    for (const auto &r : fakedl::records(app()))
        started << r.args.last();
    QCOMPARE(started, order);
    QCOMPARE(f->List4->count(), 0);
    const QString expected = bar.isEmpty() ? sample::kSampleAddress : bar;
    QCOMPARE(f->Text1->text(), expected);
    // The text left in the bar is selected as well, the same as the sample address after an
    // ordinary run.
    QCOMPARE(f->Text1->selectedText(), expected);
    QVERIFY(f->Text1->isEnabled());
    // Seen: copying it again changes nothing.
    testEnv().clipboard.setText(c);
    // Puts another address in the bar, so that it shows whether the monitor writes to it.
    f->Text1->setText(QStringLiteral("https://v.example/other"));
    monitor->Tick();
    // A copied address has been seen, so it is not taken twice and the other one stays. A typed
    // address is new to the monitor, which puts it into the bar now.
    QCOMPARE(f->Text1->text(), how == QLatin1String("copied") ? QStringLiteral("https://v.example/other") : c);
}

void TstDownloadController::queueChangedDuringTheHandOff_data()
{
    QTest::addColumn<QString>("action"); // the user's, waiting when the hand-off yields
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("asked");

    const QString first = QStringLiteral("https://v.example/first");
    const QString a = QStringLiteral("https://v.example/a");
    const QString b = QStringLiteral("https://v.example/b");
    const QString question = QStringLiteral("Remove this video download ?\n") + a;
    QTest::newRow("removal of the entry taken, Yes")
        << "remove yes" << QStringList{first, b} << QStringList{question};
    // Answering No keeps the entry, so it runs in its turn and the order is the undisturbed one.
    QTest::newRow("removal of the entry taken, No")
        << "remove no" << QStringList{first, a, b} << QStringList{question};
    // Clearing asks nothing. Neither entry may run, although the first one stood in the bar
    // already.
    QTest::newRow("Clear Queue") << "clear" << QStringList{first} << QStringList{};
}

void TstDownloadController::queueChangedDuringTheHandOff()
{
    QFETCH(QString, action);
    QFETCH(QStringList, order);
    QFETCH(QStringList, asked);
    AnsweringPrompt prompt;
    // The answer for the one question that may come. The row for "Clear Queue" expects none, so
    // there it stays unused.
    prompt.answers = {action == QLatin1String("remove yes")};
    fakedl::install(app(),
                    {QStringLiteral("out [download] Destination: /tmp/x.mp4\\n"), QStringLiteral("exit 0")});
    const QString a = QStringLiteral("https://v.example/a");
    f->List4->addItems({a, QStringLiteral("https://v.example/b")});
    QTest::mouseClick(f->Label9[1], Qt::LeftButton, {}, QPoint(2, 2)); // the queue in view
    bool done = false;
    // The hand-off puts entry 0 into the bar, then yields: the user's click
    // is waiting to be handled then.
    connect(f->Text1, &QLineEdit::textChanged, this, [&](const QString &text) {
        // Waits for the moment the first queued address appears in the bar between two runs, and
        // acts at that moment alone.
        if (done || text != a || f->DownloadInProgress)
            return;
        done = true;
        // The click is queued and not made here, inside the change of the text. It is handled when
        // the hand-off next runs the event loop, which is where a user's click would come in.
        QMetaObject::invokeMethod(
            this,
            [&] {
                if (action == QLatin1String("clear")) {
                    QTest::mousePress(f->Label13[14], Qt::LeftButton, {}, QPoint(2, 2));
                    QTest::mouseRelease(f->Label13[14], Qt::LeftButton, {}, QPoint(2, 2));
                    return;
                }
                // The entry is still in the list while its address is in the bar, so it can be
                // clicked at the place where it is drawn. That is the state in which removal and
                // hand-off can get in each other's way.
                const QRect rect = f->List4->visualItemRect(f->List4->item(0));
                QTest::mouseClick(f->List4->viewport(), Qt::LeftButton, {}, rect.center());
                // A double click reaches a widget after a first plain click, so both are sent, in
                // that order. It is what brings up the question.
                QTest::mouseDClick(f->List4->viewport(), Qt::LeftButton, {}, rect.center());
            },
            Qt::QueuedConnection);
    });
    enter(QStringLiteral("https://v.example/first"));
    QVERIFY(done);
    QStringList started;
    for (const auto &r : fakedl::records(app()))
        started << r.args.last();
    QCOMPARE(started, order);
    QStringList questions;
    for (const auto &q : prompt.asked)
        questions << q.text;
    // The question names the entry it is about. The comparison also fails if it is asked twice, or
    // asked for the neighbour.
    QCOMPARE(questions, asked);
    QCOMPARE(f->List4->count(), 0);
    QCOMPARE(f->Text1->text(), sample::kSampleAddress);
}

void TstDownloadController::historyTimerRunsDuringTheDownload()
{
    const QString go = testEnv().root() + QStringLiteral("/go-history");
    QFile::remove(go);
    fakedl::install(app(), {QStringLiteral("out [download] Destination: /v/h.mp4\\n"),
                            QStringLiteral("await ") + go, QStringLiteral("exit 0")});
    // The timer is off until a download, so finding it on later means that the run turned it on.
    QVERIFY(!f->Timer8->isEnabled());
    bool sawEnabledDuringRun = false;
    bool sawTitle = false;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        if (!f->DownloadInProgress || !f->Label1[1])
            return;
        // This title appears when the destination has been read, so the run is well under way and
        // held at the gate.
        if (f->Label1[1]->caption() == QLatin1String("Downloading: h")) {
            sawTitle = true;
            // Read before the gate opens. Afterwards the run might be over, and the end of a run
            // finds the timer on in any case.
            sawEnabledDuringRun = f->Timer8->isEnabled();
            QFile(go).open(QIODevice::WriteOnly);
        }
    });
    look.start(5);
    enter(QStringLiteral("https://v.example/h"));
    QVERIFY(sawTitle);
    QVERIFY(sawEnabledDuringRun);
}

void TstDownloadController::closingTheProgramLetsTheDownloaderFinish()
{
    // The program is a process of its own here: it starts a download with a
    // second address queued, and is closed with its "Close" button while the
    // downloader runs. The downloader then writes far more than a pipe holds;
    // it can only finish if someone still reads its output.
    const QString dir = testEnv().root();
    // Marker files carry the order of events between three processes: "started" from the
    // downloader, "closed" from this test and "finished" from the downloader again. They are
    // removed first so that old ones cannot stand in for new.
    const QString started = dir + QStringLiteral("/close-started");
    const QString finished = dir + QStringLiteral("/close-finished");
    QFile::remove(started);
    QFile::remove(finished);
    const QString closed = dir + QStringLiteral("/close-closed");
    QFile::remove(closed);
    // The downloader floods only once the program has ended.
    fakedl::install(app(),
                    {QStringLiteral("out [download] Destination: /v/long.mp4\\n"), "touch " + started,
                     "await " + closed, QStringLiteral("flood 4"), "touch " + finished, QStringLiteral("exit 0")});
    QProcess program;
    // Both output channels go into one, so that a failure message has everything the program
    // wrote.
    program.setProcessChannelMode(QProcess::MergedChannels);
    // The arguments are the marker to wait for before closing, the address to download and the one
    // to leave in the queue.
    program.start(QStringLiteral(ZOK_CLOSING_PARENT),
                  {started, QStringLiteral("https://v.example/long"), QStringLiteral("https://v.example/queued")});
    QVERIFY(program.waitForStarted(30000));
    // The downloader is held until "closed" exists, and that file is made further down. The
    // program can therefore end here only if it does not wait for its downloader.
    QVERIFY2(program.waitForFinished(60000), program.readAll().constData());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, program.readAll().constData());
    QVERIFY(QFile::exists(started));
    // Lets the downloader begin its flood now that the program is gone.
    QVERIFY(QFile(closed).open(QIODevice::WriteOnly));
    // The last marker is written after the flood. It appears only if the writing neither blocked
    // on a full pipe nor ended the downloader with an error.
    AWAIT_VERIFY_WITH_TIMEOUT(QFile::exists(finished), 60000);
    // Nothing was started after the program had ended.
    const auto runs = fakedl::records(app());
    // One record means that the queued address was not started, neither while closing nor when the
    // long download ended.
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].args.last(), QStringLiteral("https://v.example/long"));
}

ZOK_TEST_MAIN(TstDownloadController)
#include "tst_downloadcontroller.moc"
