// "Pause" and "Resume" on a download panel: the downloader and what it
// started stopped with the partial file kept, the slot freed for the queue,
// the download continued in its panel (also after a restart, from the file
// of paused downloads), Close All and Cancel on paused panels, the cases
// where the partial file, the save folder or the downloader changed, and
// the real downloader continuing a file byte for byte.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "downloads/PauseResume.h"
#include "downloads/StopAll.h"
#include "engine/OutputInterpreter.h"
#include "engine/PausedDownloadsFile.h"
#include "history/HistoryLog.h"
#include "platform/DataFolder.h"
#include "platform/ProcessTable.h"
#include "platform/Wait.h"
#include "support/AnsweringPrompt.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/GeneratedMedia.h"
#include "support/MediaServer.h"
#include "support/TestEnv.h"
#include "support/UnpackedRelease.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <unistd.h>

namespace pt = platform::ProcessTable;

namespace {

// Running and not a zombie waiting to be reaped.
bool alive(pid_t pid)
{
    // The state is read from the process table entry itself. A process that is gone has no such
    // file, so a failed open answers false.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The command name stands in parentheses and may hold spaces and parentheses of its own, so
    // the last ")" is taken. In "12 (a) b) S 1" it is at index 8 and the state letter two places
    // on, at 10; the first ")" would lead to the wrong letter.
    const qsizetype close = text.lastIndexOf(')');
    // The size test keeps at() inside the text, and a text without ")" gives -1 and counts as not
    // alive. A zombie keeps its entry until its parent reaps it, so "Z" has to count as ended.
    return close > 0 && text.size() > close + 2 && text.at(close + 2) != 'Z';
}

// A file that is missing and one that is empty give the same result. Tests that must tell them
// apart ask QFile::exists, while the history test relies on a missing log counting as zero lines.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder has to exist already, as nothing here makes it, and earlier contents are replaced.
// The checks inside need a function returning void, and a failed one marks the running test as
// failed but leaves just this helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The click is delivered synchronously, and what it starts runs inside it. When "Resume" is
// pressed while no download runs, the continued run has ended by the time this returns, so callers
// check its results on the next line.
void release(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(3, 3));
}

// Gives a paused download with its choices set, for the tests of the file that need no run. The
// destination follows from the title: "one" gives /home/u/Videos/one.mp4. The panel is left at its
// default, and callers change single fields to build their case.
PausedDownload sample(const QString &address, const QString &title)
{
    PausedDownload d;
    d.address = address;
    CommandBuilder::Settings choices;
    choices.retryOption = 0;
    choices.retryText = QStringLiteral("5");
    d.choices = choices;
    d.quality = QStringLiteral("best");
    d.cookies = QStringLiteral("none");
    d.workingFolder = QStringLiteral("/home/u");
    d.outputTemplate = QStringLiteral("~/Videos/%(title)s.%(ext)s");
    d.title = title;
    d.destination = QStringLiteral("/home/u/Videos/") + title + QStringLiteral(".mp4");
    d.percent = QStringLiteral("31%");
    d.progress = 31;
    d.logged = true;
    d.reportedTotal = QStringLiteral("1.00MiB");
    return d;
}

} // namespace

// Each test drives a real form with a scripted downloader, or a real one in the last two tests.
// Starting a download by the Return key does not return until the run has paused or ended, so what
// must happen during a run is done from a timer that polls the form. Results are gathered in local
// variables and signal spies and checked once the key press has returned.
class TstPauseResume : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    // Stands in for the message boxes: a test fills its answers before the code that asks runs,
    // and afterwards reads what was asked and told. It is separate from the form, so it survives a
    // restart within a test.
    std::unique_ptr<AnsweringPrompt> prompt;
    std::unique_ptr<QTemporaryDir> saved; // where the fake's "downloads" go
    // Handed to the platform layer by address, so it has to outlive its use there; cleanup() takes
    // it back after the form is gone.
    FastClock clock;
    QString app() const { return testEnv().appFolder(); }
    // The path that the "touch" step of longRun() creates. The two must stay in step, or the tests
    // that look for the kept partial file look in the wrong place.
    QString partial() const { return saved->path() + QStringLiteral("/clip.mp4.part"); }
    // Looked up at each call and not kept, because the restart test replaces the form and a stored
    // pointer would then refer to a destroyed object.
    DownloadController *controller() const { return f->findChild<DownloadController *>(); }
    PauseResume *pauseResume() const { return f->findChild<PauseResume *>(); }
    // The command a download's choices build now.
    QStringList rebuilt(const PausedDownload &d) const
    {
        // Dereferences the choices, so the download must have them; the caller checks that first.
        CommandBuilder::Settings s = *d.choices;
        const CommandBuilder::Settings now = controller()->currentSettings();
        // The configuration file and the choice options are those of the present settings, while
        // the rest comes from the paused download. Leaving these three as they were kept would
        // compare against a command the program does not build.
        s.configFile = now.configFile;
        s.configFileExists = now.configFileExists;
        s.choiceOptions = now.choiceOptions;
        return CommandBuilder::build(s, d.address).arguments;
    }

    // A download that would run for minutes, with a child of its own and a
    // partial file.
    QStringList longRun() const
    {
        // The Destination line is where the title "clip" and the partial file's path come from,
        // and both progress lines show as "10%", the caption startAndPause() waits for. The child
        // gives the process tree a second member. The doubled backslashes pass the escape on to
        // the fake's script as two characters.
        return {"out [download] Destination: " + saved->path() + "/clip.mp4\\n",
                "touch " + partial(),
                "grandchild 120000 late\\n",
                "out \\r[download]  10.0% of 1.00MiB at 1.00KiB/s ETA 09:00",
                "out \\r[download]  10.1% of 1.00MiB at 1.00KiB/s ETA 08:59",
                "sleep 120000",
                "exit 0"};
    }
    static QStringList quickRun()
    {
        // The position matches the 10% of longRun(): a tenth of 1 MiB is 1048576 / 10, cut to
        // 104857. No Destination line is printed, so a title shown after this run must come from
        // what was kept at the pause.
        return {"out [download] Resuming download at byte 104857\\n",
                "out \\r[download] 100% of 1.00MiB in 00:01\\n", "exit 0"};
    }

    // Starts address and presses "Pause" on its panel once its progress and
    // its child show (and ready() holds); returns the processes that ran it.
    QList<pid_t> startAndPause(const QString &address, int panel = 1, std::function<bool()> ready = {})
    {
        // Filled by the poll while the key press below is still running. It has fewer than two
        // entries if the downloader and its child never showed together, which a caller can check.
        QList<pid_t> tree;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            // The poll may fire before the process is started or the panel exists, so each pointer
            // is tested before it is used. Any condition not met means trying again at the next
            // tick.
            DOSOutputs *dos = controller()->objDOS();
            if (!dos || dos->processId() <= 0 || !f->Label3[panel]
                || f->Label3[panel]->caption() != QLatin1String("10%") || (ready && !ready()))
                return;
            // The search is narrowed by the downloader's name, this user and this test's own
            // process, so that another downloader running on the machine is not taken for the one
            // under test.
            tree = pt::downloaderTree(pt::scan(), {QStringLiteral("yt-dlp")}, ::getuid(), ::getpid());
            // With fewer than two processes the child has not started yet. Pausing now would leave
            // the end of the whole group untested.
            if (tree.size() < 2)
                return;
            // Stopped before the click, because the click handles events: a further tick could
            // press the same button again when it already says "Resume".
            poll.stop();
            release(f->PauseButton[panel]);
        });
        // Has to run before the Return key is sent, since that call returns after the run is over.
        poll.start();
        f->Text1->setText(address);
        QTest::keyClick(f->Text1, Qt::Key_Return);
        // Also covers a run that ended before the condition held, when the poll never stopped
        // itself.
        poll.stop();
        return tree;
    }

private slots:
    // Qt Test calls this before each test and each data row, so no row sees the files, downloader
    // or form of the one before. The form comes last: the environment, the prompt and the clock
    // must be in place when it starts, and the file of paused downloads must be gone, or the new
    // form would find old entries.
    void init()
    {
        testEnv().reset();
        // Tests that need a downloader install one themselves. Without one, a test such as the
        // damaged file at start shows that nothing had to be run.
        fakedl::uninstall(app());
        QFile::remove(PausedDownloadsFile::filePath());
        saved = std::make_unique<QTemporaryDir>();
        prompt = std::make_unique<AnsweringPrompt>();
        clock.now = 1000;
        platform::setClock(&clock);
        f.reset(StartUp::Main());
    }
    // The form goes first, while the prompt and the clock it was started with still exist. The
    // clock is then withdrawn before the next test sets it again.
    void cleanup()
    {
        f.reset();
        prompt.reset();
        platform::setClock(nullptr);
        QFile::remove(PausedDownloadsFile::filePath());
    }

    void fileKeepsEveryField();
    // Qt Test pairs a test with the function of the same name ending in _data and runs the test
    // once for each row; renaming one without the other breaks the pair.
    void damagedFileIsReadAsFarAsItIsWhole_data();
    void damagedFileIsReadAsFarAsItIsWhole();
    void templateOfAConfigurationFile_data();
    void templateOfAConfigurationFile();
    void argumentsThatContinue_data();
    void argumentsThatContinue();
    void saveFolderOfADownload_data();
    void saveFolderOfADownload();
    void partialFilesOfADownload_data();
    void partialFilesOfADownload();
    void controlLooksLikeCancelAndShowsOnlyWhileRunning();
    void pauseEndsTheWholeGroupAndKeepsThePartialFile();
    void resumeContinuesInTheSamePanelWithTheSameArguments();
    void pauseFreesTheSlotForTheQueue();
    void resumeDuringARunWaitsAtTheFrontOfTheQueue();
    void cancelWhileWaitingKeepsItFromStarting();
    void resumeWhenThingsChanged_data();
    void resumeWhenThingsChanged();
    void historyRecordsAPausedDownloadOnce_data();
    void historyRecordsAPausedDownloadOnce();
    void cancelForgetsAPausedDownload();
    void closeAllEndsPausedDownloadsAsFailures();
    void restartOffersThePausedDownloads_data();
    void restartOffersThePausedDownloads();
    void damagedFileAtStartIsReadAsFarAsItIsWhole();
    void overLongEntryIsLeftOutAndToldOnce();
    void realDownloaderContinuesTheFileByteForByte();
    void realDownloaderContinuesAStreamFragmentByFragment_data();
    void realDownloaderContinuesAStreamFragmentByFragment();

private:
    static QString realDownloader();
    static QString quickRealDownloader();
};

// Writes two downloads and reads them back: a plain one, and one whose texts would break a
// careless line format. The comparison is of whole records, so a field lost on the way shows up.
void TstPauseResume::fileKeepsEveryField()
{
    // The title holds a line feed and the address quotes. Unless both are escaped, one download
    // would spread over two lines and the rest of the file would be read wrongly.
    PausedDownload odd = sample(QStringLiteral("https://v.example/watch?v=2&x=\"y\""),
                                QStringLiteral("Ünïcode, \"quoted\"\nsecond line"));
    odd.choices->countryCode = QStringLiteral("code with\ttab");
    odd.choices->geoBypassCountry = true;
    odd.choices->retryOption = 2;
    // Subtitle languages, embedding and the rate limit: the plain sample leaves these at their
    // defaults, and the key test further down depends on that difference.
    odd.choices->extras = {QStringLiteral("de,en.*"), true, QStringLiteral("1.5M")};
    // An empty text and a false flag must come back as they are, not as some default.
    odd.quality = QString();
    odd.logged = false;
    const QList<PausedDownload> downloads{sample(QStringLiteral("https://v.example/1"), QStringLiteral("one")),
                                          odd};
    // The heading and the two downloads each end with one line feed, which makes three. A raw line
    // feed from the title would make it four.
    const QByteArray contents = PausedDownloadsFile::fileContents(downloads);
    // One download a line, whatever its texts hold.
    QCOMPARE(contents.count('\n'), 3);
    QList<PausedDownload> back = PausedDownloadsFile::readFile(contents);
    QCOMPARE(back.size(), 2);
    QCOMPARE(back[0], downloads[0]);
    QCOMPARE(back[1], downloads[1]);
    // Without subtitles or a limit, a download's line is as it was before
    // they existed.
    for (const char *key : {"subtitleLangs", "embedSubtitles", "rateLimit"}) {
        // After the split, index 0 is the heading, 1 the plain download and 2 the one with extras.
        // The keys are left out at their defaults and written when set.
        QVERIFY2(!contents.split('\n').value(1).contains(key), key);
        QVERIFY2(contents.split('\n').value(2).contains(key), key);
    }
    // A file written with CR LF line ends reads the same.
    QByteArray crlf = contents;
    // Replacing them all is harmless to the data, because the count above showed that each line
    // feed in the contents is a line end.
    crlf.replace("\n", "\r\n");
    QCOMPARE(PausedDownloadsFile::readFile(crlf).size(), 2);
}

// The rule behind the rows: reading goes on up to the first line that is not a whole download,
// keeps what came before it and drops what comes after, even if that is intact.
void TstPauseResume::damagedFileIsReadAsFarAsItIsWhole_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("titles");
    const QList<PausedDownload> three{sample("https://v.example/1", "one"), sample("https://v.example/2", "two"),
                                      sample("https://v.example/3", "three")};
    const QByteArray whole = PausedDownloadsFile::fileContents(three);
    // Index 0 is the heading, 1 to 3 the downloads, and 4 the empty rest after the last line feed.
    const QList<QByteArray> lines = whole.split('\n');
    QTest::newRow("whole") << whole << QStringList{"one", "two", "three"};
    // Twenty bytes of the second line remain, which is no complete JSON object, so "one" alone is
    // returned.
    QTest::newRow("cut inside the second") << whole.left(whole.indexOf(lines[2]) + 20) << QStringList{"one"};
    // The third download's line is intact here but stands after the broken one, so it is not
    // returned.
    QTest::newRow("garbage line in between")
        << QByteArray(lines[0] + '\n' + lines[1] + "\n{\"addr\n" + lines[3] + '\n') << QStringList{"one"};
    // The heading is not required: the first line is then read as a download.
    QTest::newRow("without its heading")
        << QByteArray(lines[1] + '\n' + lines[2] + '\n') << QStringList{"one", "two"};
    // An entry without an address cannot be continued and counts as damage. The good line after it
    // is therefore not reached, and nothing is returned.
    QTest::newRow("no address") << QByteArray(lines[0] + "\n{\"arguments\":[]}\n" + lines[1]) << QStringList{};
    QTest::newRow("address not a text")
        << QByteArray(lines[0] + "\n{\"address\":[\"https://v/\"],\"title\":\"x\"}\n") << QStringList{};
    // Valid JSON, but not an object, which ends the reading just as broken text does.
    QTest::newRow("an array, not a download") << QByteArray("[1,2,3]\n" + lines[1]) << QStringList{};
    QTest::newRow("empty") << QByteArray() << QStringList{};
    // The length is given because the text starts with a zero byte; without it the array would end
    // there and the row would repeat the empty one. The eight bytes are the seven written and the
    // literal's closing zero.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01{{{", 8) << QStringList{};
}

void TstPauseResume::damagedFileIsReadAsFarAsItIsWhole()
{
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, titles);
    QStringList read;
    // Order counts as well as presence, since the titles are compared as a list.
    for (const PausedDownload &d : PausedDownloadsFile::readFile(contents))
        read << d.title;
    QCOMPARE(read, titles);
}

void TstPauseResume::templateOfAConfigurationFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("outputTemplate");
    // The outer quotes, the backslashes before the inner quotes and the CR LF are removed, and the
    // "~" is left unexpanded. What remains is the template as the downloader would see it.
    QTest::newRow("the program's line") << QByteArray("-o \"~/Videos/My \\\"Clips\\\"/%(title)s.%(ext)s\"\r\n")
                                        << "~/Videos/My \"Clips\"/%(title)s.%(ext)s";
    // Both spellings of the option count, with or without quotes, and the later one overrides the
    // earlier, here across an unrelated line.
    QTest::newRow("the last line wins")
        << QByteArray("-o /a/%(id)s\n--no-mtime\n--output '/b c/%(id)s'\n") << "/b c/%(id)s";
    QTest::newRow("comment ignored") << QByteArray("-o /a/x\n# -o /b/y\n") << "/a/x";
    // Without an output option the answer is an empty text, the same as for an empty file.
    QTest::newRow("none") << QByteArray("--no-mtime\n") << "";
    QTest::newRow("empty file") << QByteArray() << "";
}

void TstPauseResume::templateOfAConfigurationFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, outputTemplate);
    QCOMPARE(PausedDownloadsFile::templateOf(contents), outputTemplate);
}

// The expected value is the output template to continue with in place of the present one. Empty
// means that the present settings already lead to the right folder and nothing has to be
// overridden.
void TstPauseResume::argumentsThatContinue_data()
{
    QTest::addColumn<QString>("startTemplate");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("templateNow");
    QTest::addColumn<QString>("expected");
    QTest::newRow("same template") << "/a/%(title)s.%(ext)s"
                                   << ""
                                   << "/a/%(title)s.%(ext)s"
                                   << "";
    // Both templates lead to /a. The folder decides, so a different file name alone calls for no
    // override.
    QTest::newRow("same folder, other name") << "/a/%(title)s.%(ext)s"
                                             << ""
                                             << "/a/%(id)s"
                                             << "";
    // With neither a template nor a destination known from the start, there is nothing to go back
    // to, and the present template stands.
    QTest::newRow("no template at the start") << ""
                                              << ""
                                              << "/b/%(title)s"
                                              << "";
    // The present template would save in /b, where the partial file is not, so the one from the
    // start is used again.
    QTest::newRow("template changed") << "/a/%(title)s.%(ext)s"
                                      << ""
                                      << "/b/%(title)s.%(ext)s"
                                      << "/a/%(title)s.%(ext)s";
    QTest::newRow("template gone") << "/a/%(title)s.%(ext)s"
                                   << ""
                                   << ""
                                   << "/a/%(title)s.%(ext)s";
    // The file's actual folder outweighs the start template's: /a is replaced by /c, and the name
    // part %(title)s.%(ext)s is kept. The case after it doubles a "%" in that folder, because the
    // downloader would otherwise read it as the beginning of a field.
    QTest::newRow("its file's folder") << "/a/%(title)s.%(ext)s"
                                       << "/c/clip.mp4"
                                       << "/b/%(title)s.%(ext)s"
                                       << "/c/%(title)s.%(ext)s";
    // A folder named with a "%" stays that folder, not a field.
    QTest::newRow("percent in the folder") << "/x/%(title)s.%(ext)s"
                                           << "/d/100% sure/clip.mp4"
                                           << "/b/%(title)s.%(ext)s"
                                           << "/d/100%% sure/%(title)s.%(ext)s";
}

// Passes each row to saveTemplateFor(). The working folder is set too, although the rows have no
// relative template that would need it.
void TstPauseResume::argumentsThatContinue()
{
    QFETCH(QString, startTemplate);
    QFETCH(QString, destination);
    QFETCH(QString, templateNow);
    QFETCH(QString, expected);
    PausedDownload d;
    d.outputTemplate = startTemplate;
    d.destination = destination;
    d.workingFolder = QStringLiteral("/w");
    QCOMPARE(PausedDownloadsFile::saveTemplateFor(d, templateNow), expected);
}

// The folder is looked for in a fixed order: the known file first, then the template, made
// absolute by the home or working folder where needed.
void TstPauseResume::saveFolderOfADownload_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("outputTemplate");
    QTest::addColumn<QString>("folder");
    const QString home = QDir::homePath();
    // The file's own path wins, even though the template names /x.
    QTest::newRow("its file") << "/v/a/clip.mp4"
                              << "/x/%(title)s"
                              << "/v/a";
    // The "~" has to be expanded here, because the result is used as a path and no shell is
    // involved.
    QTest::newRow("home template") << ""
                                   << "~/Videos/%(title)s.%(ext)s" << home + "/Videos";
    // The folder ends before the first part that holds a field. The uploader's name is not known
    // from the template, so /srv/d is the deepest folder that can be named.
    QTest::newRow("absolute template") << ""
                                       << "/srv/d/%(uploader)s/%(title)s"
                                       << "/srv/d";
    // A relative template counts from the folder the downloader ran in: /work and sub give
    // /work/sub.
    QTest::newRow("relative template") << ""
                                       << "sub/%(title)s"
                                       << "/work/sub";
    QTest::newRow("bare template") << ""
                                   << "%(title)s.%(ext)s"
                                   << "/work";
    // The answer is empty and not the working folder, although one is set: without a file or a
    // template the folder is unknown.
    QTest::newRow("nothing known") << ""
                                   << ""
                                   << "";
}

void TstPauseResume::saveFolderOfADownload()
{
    QFETCH(QString, destination);
    QFETCH(QString, outputTemplate);
    QFETCH(QString, folder);
    PausedDownload d;
    d.destination = destination;
    d.outputTemplate = outputTemplate;
    d.workingFolder = QStringLiteral("/work");
    QCOMPARE(PausedDownloadsFile::saveFolderOf(d), folder);
}

// Decides whether a continuation has something to continue. The names are compared as plain text,
// which the rows with special characters check.
void TstPauseResume::partialFilesOfADownload_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("onDisk");
    QTest::addColumn<bool>("found");
    QTest::newRow("part file") << "clip.mp4" << QStringList{"clip.mp4.part"} << true;
    // A download in fragments may have no plain .part file, so its fragment files and the .ytdl
    // state file count as well.
    QTest::newRow("fragments and state")
        << "clip.mp4" << QStringList{"clip.mp4.part-Frag3.part", "clip.mp4.ytdl"} << true;
    // A file that is already complete counts too; the downloader is then not told to have started
    // over.
    QTest::newRow("finished file") << "clip.mp4" << QStringList{"clip.mp4"} << true;
    // Read as a file pattern, "[x1]" would stand for one character, x or 1, and the file with the
    // real brackets would not be found.
    QTest::newRow("brackets in the title") << "clip [x1].mp4" << QStringList{"clip [x1].mp4.part"} << true;
    // Both characters are allowed in Linux file names, yet are wildcards in a pattern.
    QTest::newRow("pattern characters") << "a*b?.mp4" << QStringList{"a*b?.mp4.part"} << true;
    QTest::newRow("gone") << "clip.mp4" << QStringList{} << false;
    // The opposite case: as a pattern, "clip [x1].mp4" would match "clip x.mp4.part", another
    // download's file. The second file has a known ending but a different name.
    QTest::newRow("only another's")
        << "clip [x1].mp4" << QStringList{"clip x.mp4.part", "other.mp4.ytdl"} << false;
}

void TstPauseResume::partialFilesOfADownload()
{
    QFETCH(QString, name);
    QFETCH(QStringList, onDisk);
    QFETCH(bool, found);
    // The folder is new for each row, so it holds just the files listed here. The empty name
    // tested below stands for a download whose destination was never learned.
    for (const QString &file : onDisk)
        writeFile(saved->filePath(file), "x");
    QCOMPARE(PausedDownloadsFile::partialExists(saved->filePath(name)), found);
    QVERIFY(!PausedDownloadsFile::partialExists(QString()));
}

// The control is compared while a run is going on, from inside the poll, since it is hidden again
// once the run has ended.
void TstPauseResume::controlLooksLikeCancelAndShowsOnlyWhileRunning()
{
    fakedl::install(app(), longRun());
    // Stays empty if the panel never reaches 10%, and the comparison after the run then fails, so
    // a poll that never got to its checks cannot pass unnoticed.
    QString shownWhileRunning;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!f->Label3[1] || f->Label3[1]->caption() != QLatin1String("10%"))
            return;
        poll.stop();
        ctl::Label *pause = f->PauseButton[1];
        ctl::Label *cancel = f->Label6[1];
        // Kept for the check after the run instead of being compared here, as that check also
        // proves this point was reached.
        shownWhileRunning = pause->isVisible() ? pause->caption() : QStringLiteral("hidden");
        QCOMPARE(pause->objectName(), QStringLiteral("PauseButton(1)"));
        QCOMPARE(pause->accessibleName(), QStringLiteral("Pause"));
        QCOMPARE(pause->size(), cancel->size());
        QCOMPARE(pause->y(), cancel->y());
        // The right edge of "Pause" and a gap of 10 pixels lead to the left edge of "Cancel".
        QCOMPARE(pause->x() + pause->width() + 10, cancel->x());
        QCOMPARE(pause->backColor(), cancel->backColor());
        QCOMPARE(pause->foreColor(), cancel->foreColor());
        QCOMPARE(pause->hasBorder(), cancel->hasBorder());
        QCOMPARE(pause->font(), cancel->font());
        // Hover as the cancel label's, put back by the panel.
        QTest::mouseMove(pause, QPoint(4, 4));
        // The hover colour comes with the pointer's move onto the control, and the normal one
        // returns when the pointer moves over the panel.
        QCOMPARE(pause->backColor(), QColor(64, 64, 64));
        QTest::mouseMove(f->Picture2[1], QPoint(2, 2));
        QCOMPARE(pause->backColor(), QColor(42, 47, 50));
        // The scripted run would go on for minutes. Ending it here lets the key press below
        // return.
        f->findChild<StopAll *>()->KillAllDownloads();
    });
    poll.start(20);
    f->Text1->setText(QStringLiteral("https://video.example/watch?v=1"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QCOMPARE(shownWhileRunning, QStringLiteral("Pause"));
    // A run that ended (here by Close All) has nothing to pause.
    QVERIFY(f->PauseButton[1]->isHidden());
    QVERIFY(f->Label1[1]->caption().startsWith(OutputInterpreter::FailedPrefix));
    QVERIFY(!QFile::exists(PausedDownloadsFile::filePath()));
}

void TstPauseResume::pauseEndsTheWholeGroupAndKeepsThePartialFile()
{
    fakedl::install(app(), longRun());
    // The spies are made before the start, because the signals are sent while startAndPause() is
    // still running.
    QSignalSpy paused(controller(), &DownloadController::RunPaused);
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    QSignalSpy idle(controller(), &DownloadController::Idle);
    const QList<pid_t> tree = startAndPause(QStringLiteral("https://video.example/watch?v=1"));

    QVERIFY2(tree.size() >= 2, "the downloader and its child never showed");
    // A pause is not an ending: RunPaused comes in place of RunFinished, and Idle follows because
    // nothing else is waiting.
    QCOMPARE(paused.count(), 1);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(idle.count(), 1);
    // Processes end a little after the signal is sent, so each gets up to ten seconds. The list
    // includes the downloader's child, which would survive if the downloader alone were stopped.
    for (pid_t pid : tree)
        AWAIT_VERIFY2_WITH_TIMEOUT(!alive(pid), qPrintable(QString::number(pid)), 10000);
    QVERIFY(QFile::exists(partial()));

    // The panel keeps its title and progress, so that the user sees where the download rests.
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Paused: clip"));
    QCOMPARE(f->Label3[1]->caption(), QStringLiteral("10%"));
    QCOMPARE(f->PBar[1]->value(), 10);
    // Nothing is expected to complete while it is paused.
    QCOMPARE(f->Label4[1]->caption(), QString());
    QVERIFY(f->PauseButton[1]->isVisible());
    QVERIFY(f->PauseButton[1]->isEnabled());
    QCOMPARE(f->PauseButton[1]->caption(), QStringLiteral("Resume"));
    QCOMPARE(f->PauseButton[1]->accessibleName(), QStringLiteral("Resume"));
    // The page is free for another address, as after a finished run.
    QVERIFY(f->Text1->isEnabled());
    QVERIFY(!f->DownloadInProgress);

    const PausedDownload d = paused.first().at(0).value<PausedDownload>();
    QCOMPARE(d.panel, 1);
    QCOMPARE(d.address, QStringLiteral("https://video.example/watch?v=1"));
    // Its choices build the command it ran with.
    QVERIFY(d.choices);
    // The stored record holds choices and no command line, so it is proved by building the command
    // again and comparing it with the arguments the fake was really given.
    QCOMPARE(rebuilt(d), fakedl::records(app()).first().args);
    QCOMPARE(d.destination, saved->path() + QStringLiteral("/clip.mp4"));
    QCOMPARE(d.title, QStringLiteral("clip"));
    // Kept on disk at once, so that it outlives the program.
    const QList<PausedDownload> onDisk = PausedDownloadsFile::readFile(readAll(PausedDownloadsFile::filePath()));
    // Read back through the same reader that a restart uses, and compared field by field with what
    // the signal carried.
    QCOMPARE(onDisk.size(), 1);
    QCOMPARE(onDisk.first().choices, d.choices);
    QCOMPARE(onDisk.first().quality, d.quality);
    QCOMPARE(onDisk.first().cookies, d.cookies);
    QCOMPARE(onDisk.first().percent, QStringLiteral("10%"));
}

void TstPauseResume::resumeContinuesInTheSamePanelWithTheSameArguments()
{
    fakedl::install(app(), longRun());
    startAndPause(QStringLiteral("https://video.example/watch?v=1"));
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Paused: clip"));
    // Copied now, because installing the next fake begins a new record of runs; the count of one
    // further down depends on that.
    const fakedl::Record first = fakedl::records(app()).first();

    // The settings change meanwhile; the download continues as it started.
    f->Check1[NoPlaylistBox]->setValue(1);
    // A short script replaces the long one, so that the continuation ends by itself.
    fakedl::install(app(), quickRun());
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    QSignalSpy starting(controller(), &DownloadController::RunStarting);
    // The whole continued run takes place inside this click.
    release(f->PauseButton[1]);

    QCOMPARE(starting.count(), 1);
    // The signal carries the download together with its panel, which is how the run finds its way
    // back to panel 1.
    QCOMPARE(starting.first().at(0).value<PausedDownload>().panel, 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toInt(), 1);
    QVERIFY(finished.first().at(1).value<RunEnding>().succeeded());
    QCOMPARE(f->Picture2.ubound(), 1); // no new panel
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: clip"));
    QVERIFY(f->PauseButton[1]->isHidden());
    const QList<fakedl::Record> again = fakedl::records(app());
    QCOMPARE(again.size(), 1);
    // The same arguments in the same folder make the downloader find its partial file, although
    // the playlist choice was changed in between.
    QCOMPARE(again.first().args, first.args);
    QCOMPARE(again.first().cwd, first.cwd);
    // Either option would make the downloader throw away what it already has, and the continuation
    // would begin at zero.
    QVERIFY(!again.first().args.contains(QStringLiteral("--no-continue")));
    QVERIFY(!again.first().args.contains(QStringLiteral("--force-overwrites")));
    // With the last paused download gone the file is removed, not left behind with a heading
    // alone.
    QVERIFY(!QFile::exists(PausedDownloadsFile::filePath()));
}

void TstPauseResume::pauseFreesTheSlotForTheQueue()
{
    fakedl::install(app(), longRun());
    // Waits in the queue while the first download runs, and has to start by itself once the pause
    // frees the slot.
    f->List4->addItem(QStringLiteral("https://video.example/queued"));
    QList<int> started;
    connect(controller(), &DownloadController::RunStarting, this,
            [&](const PausedDownload &d) { started << d.panel; });
    // The fake is exchanged at the moment of the pause, before the queue starts its next download.
    // Otherwise that one would run the long script, with nobody to stop it.
    connect(controller(), &DownloadController::RunPaused, this, [&] { fakedl::install(app(), quickRun()); });
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    startAndPause(QStringLiteral("https://video.example/watch?v=1"));

    // By the time startAndPause() returned, the queued download had also run, in a new panel of
    // its own, while panel 1 stayed paused.
    QCOMPARE(started, (QList<int>{1, 2}));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toInt(), 2);
    QCOMPARE(f->List4->count(), 0);
    // The address is the last argument of the command, so this shows which download the second run
    // was for.
    QCOMPARE(fakedl::records(app()).first().args.last(), QStringLiteral("https://video.example/queued"));
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Paused: clip"));
    QCOMPARE(f->PauseButton[1]->caption(), QStringLiteral("Resume"));
}

void TstPauseResume::resumeDuringARunWaitsAtTheFrontOfTheQueue()
{
    // This test needs three downloads in play: one paused, one running, one queued. The poll
    // resumes the first while the second runs, and the order of the signals shows what came next.
    fakedl::install(app(), longRun());
    startAndPause(QStringLiteral("https://video.example/watch?v=1"));

    // The second download waits for a file the test makes.
    const QString go = saved->path() + QStringLiteral("/go");
    // The script stops at "await" until the file exists, so the second run lasts exactly as long
    // as the test needs and no timing is guessed.
    fakedl::install(app(), {"await " + go, "out [download] 100% of 1.00MiB in 00:01\\n", "exit 0"});
    QList<int> started, ended;
    connect(controller(), &DownloadController::RunStarting, this,
            [&](const PausedDownload &d) { started << d.panel; });
    connect(controller(), &DownloadController::RunFinished, this, [&](int panel) { ended << panel; });
    QString waitingCaption;
    // Starts as true, the value that fails the check, so that a poll which never fired is noticed.
    bool resumeVisibleWhileWaiting = true;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        DOSOutputs *dos = controller()->objDOS();
        // Waits until the process exists and panel 2 is the current one. Before that, the click
        // would not fall into the second run.
        if (!dos || dos->processId() <= 0 || f->PanelIndex != 2)
            return;
        poll.stop();
        release(f->PauseButton[1]); // returns at once: a download runs
        waitingCaption = f->Label1[1]->caption();
        resumeVisibleWhileWaiting = f->PauseButton[1]->isVisible();
        f->List4->addItem(QStringLiteral("https://video.example/queued"));
        // Creating the file lets the second run end. The temporary object closes it again at the
        // end of the statement.
        QFile(go).open(QIODevice::WriteOnly);
    });
    poll.start(20);
    f->Text1->setText(QStringLiteral("https://video.example/watch?v=2"));
    QTest::keyClick(f->Text1, Qt::Key_Return);

    QCOMPARE(waitingCaption, QStringLiteral("Waiting to resume: clip"));
    QVERIFY(!resumeVisibleWhileWaiting);
    // The second run ends first, then the resumed download runs in its old panel 1, and the queued
    // address gets the new panel 3. The equal lists show that each run that began also ended.
    QCOMPARE(started, (QList<int>{2, 1, 3}));
    QCOMPARE(ended, (QList<int>{2, 1, 3}));
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: clip"));
}

void TstPauseResume::cancelWhileWaitingKeepsItFromStarting()
{
    fakedl::install(app(), longRun());
    startAndPause(QStringLiteral("https://video.example/watch?v=1"));
    const QString go = saved->path() + QStringLiteral("/go");
    fakedl::install(app(), {"await " + go, "out [download] 100% of 1.00MiB in 00:01\n", "exit 0"});
    QList<int> started;
    connect(controller(), &DownloadController::RunStarting, this,
            [&](const PausedDownload &d) { started << d.panel; });
    // A copy taken between the two clicks. It proves that the download was really waiting before
    // it was cancelled, which the final state alone could not show.
    QList<int> waiting;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        DOSOutputs *dos = controller()->objDOS();
        if (!dos || dos->processId() <= 0 || f->PanelIndex != 2)
            return;
        poll.stop();
        release(f->PauseButton[1]);
        waiting = controller()->waitingPanels();
        // Cancel on a panel that waits to resume. It has to leave the waiting list as well as the
        // file of paused downloads, or it would start when the second run ends.
        release(f->Label6[1]);
        QFile(go).open(QIODevice::WriteOnly);
    });
    poll.start(20);
    f->Text1->setText(QStringLiteral("https://video.example/watch?v=2"));
    QTest::keyClick(f->Text1, Qt::Key_Return);

    QCOMPARE(waiting, QList<int>{1});
    // Panel 2 alone was started: the end of its run found nobody waiting.
    QCOMPARE(started, QList<int>{2});
    QVERIFY(controller()->waitingPanels().isEmpty());
    QVERIFY(pauseResume()->paused().isEmpty());
    QVERIFY(!QFile::exists(PausedDownloadsFile::filePath()));
}

void TstPauseResume::resumeWhenThingsChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("partial file deleted") << "partial";
    QTest::newRow("save folder gone") << "folder";
    QTest::newRow("other downloader") << "downloader";
}

// Something the download depends on is changed between the pause and "Resume". Apart from a
// missing save folder, each case is expected to continue with the original arguments.
void TstPauseResume::resumeWhenThingsChanged()
{
    QFETCH(QString, change);
    fakedl::install(app(), longRun());
    startAndPause(QStringLiteral("https://video.example/watch?v=1"));
    // Read before the next install, which begins a new record.
    const QStringList args = fakedl::records(app()).first().args;
    fakedl::install(app(), quickRun());
    if (change == QLatin1String("partial"))
        QVERIFY(QFile::remove(partial()));
    // This removes the partial file too, but the missing folder is the stronger reason: the
    // download fails instead of starting over in a folder made anew.
    if (change == QLatin1String("folder"))
        QVERIFY(QDir(saved->path()).removeRecursively());
    if (change == QLatin1String("downloader"))
        fakedl::install(app(), quickRun(), QStringLiteral("youtube-dl")); // preferred when there
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    // DownloadEnded tells of a paused download that ends without another run. A continuation
    // reports its end by RunFinished, so just one of the two spies counts in each case.
    QSignalSpy ended(pauseResume(), &PauseResume::DownloadEnded);
    release(f->PauseButton[1]);

    // The failure is found before any process is started, so there is no run to report, and the
    // panel itself gives the reason and the folder.
    if (change == QLatin1String("folder")) {
        QCOMPARE(finished.count(), 0);
        QVERIFY(fakedl::records(app()).isEmpty());
        QCOMPARE(f->Label1[1]->caption(),
                 QStringLiteral("Download Failed: clip (%1)").arg(PauseResume::folderGoneText(saved->path())));
        QCOMPARE(f->Label3[1]->foreColor(), OutputInterpreter::Red);
        QVERIFY(f->PauseButton[1]->isHidden());
        QCOMPARE(ended.count(), 1);
        QVERIFY(!QFile::exists(PausedDownloadsFile::filePath()));
        return;
    }
    QCOMPARE(finished.count(), 1);
    QVERIFY(finished.first().at(1).value<RunEnding>().succeeded());
    // Each fake keeps records under its own name, so the look-up must use the one that was
    // expected to run.
    const QString name = change == QLatin1String("downloader") ? QStringLiteral("youtube-dl")
                                                               : QStringLiteral("yt-dlp");
    QCOMPARE(fakedl::records(app(), name).size(), 1);
    QCOMPARE(fakedl::records(app(), name).first().args, args);
    // Starting over is told to the user when the partial file is missing; otherwise the usual
    // caption stands.
    QCOMPARE(f->Label2[1]->caption(), change == QLatin1String("partial") ? PauseResume::kStartedOver
                                                                         : QStringLiteral("Download Progress:"));
    QCOMPARE(ended.count(), 0);
}

void TstPauseResume::historyRecordsAPausedDownloadOnce_data()
{
    QTest::addColumn<bool>("recordedBeforePause");
    QTest::addColumn<bool>("closeAll");
    QTest::newRow("recorded, then paused, then completed") << true << false;
    QTest::newRow("paused before it was recorded, then completed") << false << false;
    QTest::newRow("paused before it was recorded, then Close All") << false << true;
    QTest::newRow("recorded, then paused, then Close All") << true << true;
}

// A paused download has one history entry in the end, whether the entry was written before the
// pause, after the continuation, or when Close All ended it.
void TstPauseResume::historyRecordsAPausedDownloadOnce()
{
    QFETCH(bool, recordedBeforePause);
    QFETCH(bool, closeAll);
    const QString logFile = platform::writableDataFile(QStringLiteral("DownloadHistory.dat"));
    // Removed so that the line counts below start from nothing.
    QFile::remove(logFile);
    f->Option1[AllLogOption]->setChecked(true);
    auto *log = f->findChild<HistoryLog *>();
    // The history's tick at test speed, or not before the pause.
    f->Timer8->setInterval(recordedBeforePause ? 20 : 600000);
    fakedl::install(app(), longRun());
    // The last argument holds the pause back until the wanted state is reached. For true it waits
    // for the history's timer to record the download; for false the condition holds from the
    // beginning.
    startAndPause(QStringLiteral("https://video.example/watch?v=1"), 1,
                  [&] { return f->HistoryLogged == recordedBeforePause; });
    // Writes what is still pending, so that the count taken next is not short of a line that was
    // on its way.
    QVERIFY(log->WritePending(false));
    const int linesAtPause = static_cast<int>(readAll(logFile).count('\n'));
    QCOMPARE(linesAtPause, recordedBeforePause ? 1 : 0);

    fakedl::install(app(), quickRun());
    // In the rows where the timer was kept from firing before the pause, it must now run for the
    // entry to appear.
    f->Timer8->setInterval(20);
    if (closeAll) {
        f->findChild<StopAll *>()->KillAllDownloads();
        QVERIFY(f->Label1[1]->caption().startsWith(OutputInterpreter::FailedPrefix));
    } else {
        release(f->PauseButton[1]);
        QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: clip"));
    }
    // Waits for the first line and no longer. The pending entries are then written once more and
    // the lines counted again, so a second entry for the same download would show up.
    AWAIT_VERIFY_WITH_TIMEOUT(readAll(logFile).count('\n') == 1, 10000);
    QVERIFY(log->WritePending(false));
    const QList<QByteArray> lines = readAll(logFile).split('\n');
    // A text of one line with its line feed splits into that line and an empty rest, which makes
    // two parts.
    QCOMPARE(lines.size(), 2); // one line and its end
    QVERIFY2(lines.first().startsWith("clip,https://video.example/watch?v=1,"), lines.first().constData());
}

void TstPauseResume::cancelForgetsAPausedDownload()
{
    fakedl::install(app(), longRun());
    startAndPause(QStringLiteral("https://video.example/watch?v=1"));
    // Makes sure there was a file at all, since its absence after the cancel proves nothing
    // otherwise.
    QVERIFY(QFile::exists(PausedDownloadsFile::filePath()));
    // Cancelling needs no running downloader here: it drops the record and hides the control.
    release(f->Label6[1]);
    QVERIFY(f->PauseButton[1]->isHidden());
    QVERIFY(!QFile::exists(PausedDownloadsFile::filePath()));
    QVERIFY(pauseResume()->paused().isEmpty());
    QVERIFY(QFile::exists(partial())); // the partial file stays
}

// Close All meets two kinds of download at once: one running, which ends like any stopped run, and
// one waiting to resume, which has no process and must be ended by the bookkeeping alone.
void TstPauseResume::closeAllEndsPausedDownloadsAsFailures()
{
    fakedl::install(app(), longRun());
    startAndPause(QStringLiteral("https://video.example/watch?v=1"));
    // A second one waits to resume behind a running third.
    const QString go = saved->path() + QStringLiteral("/go");
    // Made after the first pause, so that they count just what follows from Close All.
    QSignalSpy ended(pauseResume(), &PauseResume::DownloadEnded);
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    // The file it waits for is never made in this test, so this run can end by Close All and not
    // by itself.
    fakedl::install(app(),
                    {"out [download] Destination: " + saved->path() + "/other.mp4\\n",
                     "out \\r[download]  10.0% of 1.00MiB at 1.00KiB/s ETA 09:00",
                     "out \\r[download]  10.1% of 1.00MiB at 1.00KiB/s ETA 08:59", "await " + go, "exit 0"});
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (f->PanelIndex != 2 || !f->Label3[2] || f->Label3[2]->caption() != QLatin1String("10%"))
            return;
        poll.stop();
        release(f->PauseButton[1]);
        // Checked before Close All, because the list is empty afterwards whether the download had
        // been waiting or not.
        QCOMPARE(controller()->waitingPanels(), QList<int>{1});
        // Close All with the secondary button: the downloaders end, nothing is dismissed.
        QTest::mousePress(f->Label9[2], Qt::RightButton, {}, QPoint(3, 3));
        QTest::mouseRelease(f->Label9[2], Qt::RightButton, {}, QPoint(3, 3));
    });
    poll.start(20);
    f->Text1->setText(QStringLiteral("https://video.example/watch?v=2"));
    QTest::keyClick(f->Text1, Qt::Key_Return);

    // The running one failed as any run Close All ends; the waiting one
    // never started and failed too, recorded once in the history.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toInt(), 2);
    QVERIFY(controller()->waitingPanels().isEmpty());
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Failed: clip"));
    QVERIFY(f->Label1[2]->caption().startsWith(OutputInterpreter::FailedPrefix));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().at(0).toString(), QStringLiteral("clip"));
    QCOMPARE(ended.first().at(1).toString(), QStringLiteral("https://video.example/watch?v=1"));
    QVERIFY(f->PauseButton[1]->isHidden());
    QVERIFY(!QFile::exists(PausedDownloadsFile::filePath()));
}

void TstPauseResume::restartOffersThePausedDownloads_data()
{
    // One answer for each question expected. "Yes" ends the matter after the first; "no" leads to
    // a second question, whether to forget the downloads.
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("yes: continued") << QList<bool>{true} << "continued";
    QTest::newRow("no, keep them") << QList<bool>{false, false} << "kept";
    QTest::newRow("no, forget them") << QList<bool>{false, true} << "forgotten";
}

void TstPauseResume::restartOffersThePausedDownloads()
{
    QFETCH(QList<bool>, answers);
    QFETCH(QString, outcome);
    fakedl::install(app(), longRun());
    startAndPause(QStringLiteral("https://video.example/watch?v=1"));
    const QStringList args = fakedl::records(app()).first().args;
    const QByteArray file = readAll(PausedDownloadsFile::filePath());
    QVERIFY(!file.isEmpty());

    // Closed and started again.
    f.reset();
    // Closing the program must leave the file exactly as the pause wrote it.
    QCOMPARE(readAll(PausedDownloadsFile::filePath()), file);
    fakedl::install(app(), quickRun());
    // The downloader runs where it ran first, wherever the program starts.
    QList<PausedDownload> onDisk = PausedDownloadsFile::readFile(file);
    QCOMPARE(onDisk.size(), 1);
    QCOMPARE(onDisk.first().workingFolder, QDir::currentPath());
    // The recorded folder is the one the test itself runs in, so a continuation there would prove
    // nothing. Another folder is written into the file to tell the two apart.
    const QString firstFolder = saved->path() + QStringLiteral("/where it ran");
    QVERIFY(QDir().mkpath(firstFolder));
    onDisk.first().workingFolder = firstFolder;
    const QByteArray moved = PausedDownloadsFile::fileContents(onDisk);
    writeFile(PausedDownloadsFile::filePath(), moved);
    f.reset(StartUp::Main());
    // Set before the prompt is called, since the questions are answered while it runs.
    prompt->answers = answers;
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    pauseResume()->StartUpPrompt();
    settleDownloads();

    // Neither more nor fewer questions than answers given.
    QCOMPARE(prompt->asked.size(), answers.size());
    QCOMPARE(prompt->asked.first().title, PauseResume::kOfferTitle);
    QVERIFY2(prompt->asked.first().text.contains(QStringLiteral("clip (10%)")),
             qPrintable(prompt->asked.first().text));
    if (outcome == QLatin1String("continued")) {
        QCOMPARE(finished.count(), 1);
        QVERIFY(finished.first().at(1).value<RunEnding>().succeeded());
        QCOMPARE(fakedl::records(app()).size(), 1);
        // The command is built again from the choices in the file, and it equals the one from
        // before the restart.
        QCOMPARE(fakedl::records(app()).first().args, args);
        QCOMPARE(fakedl::records(app()).first().cwd, firstFolder);
        QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: clip"));
        QVERIFY(!QFile::exists(PausedDownloadsFile::filePath()));
        return;
    }
    // Both "no" rows come here. They differ in the second answer alone: false keeps the file, true
    // deletes it, and the partial file stays in both.
    QCOMPARE(prompt->asked.last().title, PauseResume::kForgetTitle);
    QVERIFY(prompt->asked.last().text.contains(QStringLiteral("partial files stay on disk")));
    QCOMPARE(finished.count(), 0);
    QVERIFY(fakedl::records(app()).isEmpty());
    QVERIFY(QFile::exists(partial()));
    if (outcome == QLatin1String("forgotten")) {
        QVERIFY(!QFile::exists(PausedDownloadsFile::filePath()));
        return;
    }
    // Compared as bytes, so keeping the downloads does not even rewrite them differently.
    QCOMPARE(readAll(PausedDownloadsFile::filePath()), moved);
    // Kept ones stay in the file when another download is paused.
    fakedl::install(app(), longRun());
    // The kept download has no panel in this run, so the new one gets panel 1. Writing its pause
    // must not overwrite the kept entry, which comes first in the file.
    startAndPause(QStringLiteral("https://video.example/watch?v=2"));
    const QList<PausedDownload> both = PausedDownloadsFile::readFile(readAll(PausedDownloadsFile::filePath()));
    QCOMPARE(both.size(), 2);
    QCOMPARE(both[0].address, QStringLiteral("https://video.example/watch?v=1"));
    QCOMPARE(both[1].address, QStringLiteral("https://video.example/watch?v=2"));
}

void TstPauseResume::damagedFileAtStartIsReadAsFarAsItIsWhole()
{
    const QString missing = saved->path() + QStringLiteral("/gone");
    PausedDownload one = sample(QStringLiteral("https://video.example/1"), QStringLiteral("first"));
    // A folder that does not exist lets the offered download fail at once, so no downloader has to
    // be installed.
    one.destination = missing + QStringLiteral("/first.mp4");
    const QByteArray whole = PausedDownloadsFile::fileContents(
        {one, sample(QStringLiteral("https://video.example/2"), QStringLiteral("second"))});
    // Cutting off 30 bytes leaves the second download's line incomplete and the first one's whole.
    writeFile(PausedDownloadsFile::filePath(), whole.left(whole.size() - 30));
    prompt->answers = {true};
    pauseResume()->StartUpPrompt();
    settleDownloads();
    QCOMPARE(prompt->asked.size(), 1);
    QVERIFY(prompt->asked.first().text.contains(QStringLiteral("first (31%)")));
    QVERIFY(!prompt->asked.first().text.contains(QStringLiteral("second")));
    // Its folder is gone: it fails in its own panel, saying why.
    QCOMPARE(f->Label1[1]->caption(),
             QStringLiteral("Download Failed: first (%1)").arg(PauseResume::folderGoneText(missing)));
    // The percentage comes from the file, since nothing ran in this session that could have
    // reported it.
    QCOMPARE(f->Label3[1]->caption(), QStringLiteral("31%"));
    QVERIFY(!QFile::exists(PausedDownloadsFile::filePath()));
    // Asked once per run.
    pauseResume()->StartUpPrompt();
    settleDownloads();
    QCOMPARE(prompt->asked.size(), 1);
}

// A download's line longer than any download's (a 10 MB title) is left out
// of the offer, and the user is told once; the others are offered.
void TstPauseResume::overLongEntryIsLeftOutAndToldOnce()
{
    PausedDownload atBound = sample(QStringLiteral("https://video.example/2"), QString());
    atBound.destination.clear();
    // A title that makes the line exactly as long as the bound, and one more.
    const qsizetype plain = PausedDownloadsFile::fileContents({atBound}).split('\n').at(1).size();
    atBound.title = QString(PausedDownloadsFile::kMaxLineBytes - plain, QLatin1Char('t'));
    QCOMPARE(PausedDownloadsFile::fileContents({atBound}).split('\n').at(1).size(),
             PausedDownloadsFile::kMaxLineBytes);
    // One byte beyond the bound. Together with the line exactly at the bound, it fixes where the
    // limit lies: the bound itself is still accepted.
    PausedDownload over = atBound;
    over.title += QLatin1Char('t');
    PausedDownload huge = sample(QStringLiteral("https://video.example/4"), QString(10 * 1024 * 1024, u'x'));

    const PausedDownload one = sample(QStringLiteral("https://video.example/1"), QStringLiteral("one"));
    const PausedDownload three = sample(QStringLiteral("https://video.example/3"), QStringLiteral("three"));
    const QByteArray contents = PausedDownloadsFile::fileContents({one, over, atBound, huge, three});
    // Starts at a value that cannot be a count, so the check also shows that the reader sets it.
    int leftOut = -1;
    const QList<PausedDownload> read = PausedDownloadsFile::readFile(contents, &leftOut);
    // Unlike a damaged line, one that is too long does not end the reading: the lines after it are
    // still taken, in order.
    QCOMPARE(read, (QList<PausedDownload>{one, atBound, three}));
    // The line one byte over and the one with the 10 MB title.
    QCOMPARE(leftOut, 2);

    writeFile(PausedDownloadsFile::filePath(), contents);
    // The first "no" declines to continue, the second declines to forget.
    prompt->answers = {false, false}; // kept for the next start
    pauseResume()->StartUpPrompt();
    settleDownloads();
    // Told once, with the number in it, and not once for each line left out. The two questions
    // about the remaining downloads follow as usual.
    QCOMPARE(prompt->told.size(), 1);
    QCOMPARE(prompt->told[0].title, PauseResume::kOfferTitle);
    QCOMPARE(prompt->told[0].text, QStringLiteral("2 paused downloads were left out: their lines in %1 are "
                                                  "longer than 32 KB, longer than any download's.")
                                       .arg(PausedDownloadsFile::filePath()));
    QCOMPARE(prompt->asked.size(), 2);
    const QString offer = prompt->asked[0].text;
    // The line feed before each title shows that the downloads stand on lines of their own.
    QVERIFY2(offer.contains(QStringLiteral("\none (31%)")) && offer.contains(QStringLiteral("\nthree (31%)")),
             qPrintable(offer));
    QVERIFY(!offer.contains(QStringLiteral("xxxx")));
    // The title at the bound is accepted and may appear in the offer, so the limit allows for one
    // such line and some text around it.
    QVERIFY(offer.size() < PausedDownloadsFile::kMaxLineBytes + 1000);
}

// The current release beside the project, else the one installed.
QString TstPauseResume::realDownloader()
{
    // The names carry the release date, so sorting by name puts the newest last. The release is
    // used just when python3 is there to run it; otherwise the installed yt-dlp is taken, and the
    // result is empty when there is none.
    const QDir shared(QStringLiteral(ZOK_SHARED_DOWNLOADERS));
    const QStringList releases = shared.entryList({QStringLiteral("yt-dlp-20*")}, QDir::Files, QDir::Name);
    if (!releases.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        return shared.filePath(releases.last());
    return QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
}

// The same downloader, the current release unpacked: these cases need its
// behaviour, not the archive's second of start-up at each run (the archive
// itself runs a real download in tst_choicesendtoend and is fetched and run
// by tst_releaseupdate).
QString TstPauseResume::quickRealDownloader()
{
    // An installed downloader is returned as it is, for there is no archive to unpack. If
    // unpacking fails, the archive itself still serves, with a slower start.
    const QString downloader = realDownloader();
    if (!downloader.startsWith(QStringLiteral(ZOK_SHARED_DOWNLOADERS)))
        return downloader;
    const QString unpacked = unpackedRelease(downloader);
    return unpacked.isEmpty() ? downloader : unpacked;
}

void TstPauseResume::realDownloaderContinuesTheFileByteForByte()
{
    const QString downloader = quickRealDownloader();
    if (downloader.isEmpty())
        QSKIP("no yt-dlp here (neither ../shared/downloaders nor installed): the real pause cannot run");
    // The program looks for its downloader in its own folder, where the other tests put the fake.
    QVERIFY(QFile::link(downloader, app() + QStringLiteral("/yt-dlp")));

    // About 2 MB at 1 MB/s: time to pause at about 30 %.
    MediaServer server(MediaServer::generate(2 * 1024 * 1024 + 321), 1024 * 1024);
    QVERIFY(server.start());
    const QString folder = saved->path() + QStringLiteral("/Saved Videos");
    QVERIFY(QDir().mkpath(folder));
    // The folder is set the way a user does it, by the label and the save button, so that it
    // reaches the downloader through the saved settings.
    f->Label13[SaveLocationLabel]->setCaption(folder);
    QTest::mouseClick(f->Label13[SaveSettingsButton], Qt::LeftButton, {}, QPoint(2, 2));
    const QString file = folder + QStringLiteral("/clip.mp4");

    qint64 pausedSize = -1;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        // The caption without its last character is the number: "31%" gives 31. Text that is no
        // number gives 0, and the poll waits on.
        if (!f->Label3[1] || f->Label3[1]->caption().chopped(1).toInt() < 30)
            return;
        poll.stop();
        release(f->PauseButton[1]);
    });
    poll.start(20);
    QSignalSpy paused(controller(), &DownloadController::RunPaused);
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    f->Text1->setText(server.url());
    QTest::keyClick(f->Text1, Qt::Key_Return);
    poll.stop();
    QCOMPARE(paused.count(), 1);
    QCOMPARE(finished.count(), 0);
    QVERIFY(f->Label1[1]->caption().startsWith(PauseResume::kPausedPrefix));
    // Nothing is written once the group is gone.
    AWAIT_VERIFY_WITH_TIMEOUT(QFileInfo(file + QStringLiteral(".part")).size() > 0, 5000);
    pausedSize = QFileInfo(file + QStringLiteral(".part")).size();
    // A downloader still alive would have written more in this time at 1 MB/s, so an unchanged
    // size shows that it is gone.
    QTest::qWait(200);
    QCOMPARE(QFileInfo(file + QStringLiteral(".part")).size(), pausedSize);
    // Less than nine tenths of the file, at most 1887725 of 2097473 bytes, so that a real part
    // remains to be continued.
    QVERIFY2(pausedSize < server.body().size() * 9 / 10, qPrintable(QString::number(pausedSize)));
    // The requests made up to now belong to the first run. The loops below start at this index and
    // so look at the continuation alone.
    const int before = server.requestStarts().size();

    // Once the continuation asks for the rest, the rest need not be slow:
    // only the pause needed the slow rate.
    QTimer speedUp;
    connect(&speedUp, &QTimer::timeout, this, [&] {
        // A request that starts at the paused size or beyond asks for the rest of the file. The
        // downloader's first look at the address starts earlier and must not lift the rate limit
        // too soon.
        for (qsizetype k = before; k < server.requestStarts().size(); ++k)
            if (server.requestStarts()[k] >= pausedSize) {
                speedUp.stop();
                server.setRate(0);
            }
    });
    speedUp.start(20);
    // Returns when the continued run has ended; the timer above works while it is going on.
    release(f->PauseButton[1]);
    speedUp.stop();
    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.first().at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[1]->caption()));
    // Comparing all bytes shows that the two parts join without a gap or an overlap. A plain check
    // is used so that a failure does not print megabytes.
    QVERIFY(readAll(file) == server.body());
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: clip"));
    // Continued from the partial file, not fetched again from the start.
    bool ranged = false;
    // Equal contents alone would also come from a fresh download. A request beginning no earlier
    // than the paused size proves that the first part was not fetched again.
    for (qsizetype k = before; k < server.requestStarts().size(); ++k)
        ranged = ranged || server.requestStarts()[k] >= pausedSize;
    QVERIFY2(ranged, qPrintable(QString::number(pausedSize)));
    // What was fetched in all: the file, and what was under way when it paused
    // (the server keeps at most 256 KiB ahead of the reader, and the first
    // look at the address reads a little).
    QVERIFY2(server.bytesServed() <= server.body().size() + 2 * 256 * 1024,
             qPrintable(QString::number(server.bytesServed())));
}

// Streams of six one-second fragments with video and audio: HLS (one
// stream of both) and DASH (a video stream and an audio stream, merged at the
// end), paused while the downloader waits for the fourth video fragment.
void TstPauseResume::realDownloaderContinuesAStreamFragmentByFragment_data()
{
    QTest::addColumn<QStringList>("format");
    QTest::addColumn<QString>("manifest");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("state"); // the downloader's note of where it was
    QTest::addColumn<QString>("result");
    // The playlist numbers its fragments from 0, so the fourth is index3.ts. Video and audio share
    // each fragment, hence one state file named after the result.
    QTest::newRow("HLS") << QStringList{"-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod"} << "index.m3u8"
                         << "index3.ts"
                         << "index.mp4.ytdl"
                         << "index.mp4";
    // Here the numbers start at 1, so the fourth video fragment ends in 00004. The two adaptation
    // sets keep video and audio apart; each gets a file of its own, and the state looked for is
    // that of the video part, while the result is the merged file.
    QTest::newRow("DASH, two streams") << QStringList{"-f",
                                                      "dash",
                                                      "-seg_duration",
                                                      "1",
                                                      "-use_template",
                                                      "1",
                                                      "-use_timeline",
                                                      "0",
                                                      "-adaptation_sets",
                                                      "id=0,streams=v id=1,streams=a"}
                                       << "manifest.mpd"
                                       << "chunk-stream0-00004.m4s"
                                       << "manifest.f0.mp4.ytdl"
                                       << "manifest.mp4";
}

void TstPauseResume::realDownloaderContinuesAStreamFragmentByFragment()
{
    QFETCH(QStringList, format);
    QFETCH(QString, manifest);
    QFETCH(QString, held);
    QFETCH(QString, state);
    QFETCH(QString, result);
    const QString downloader = quickRealDownloader();
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (downloader.isEmpty() || ffmpeg.isEmpty() || ffprobe.isEmpty())
        QSKIP("yt-dlp or ffmpeg is missing here: the stream cannot be made and fetched");
    QVERIFY(QFile::link(downloader, app() + QStringLiteral("/yt-dlp")));

    QString why;
    // Six seconds at 10 pictures a second with a key frame every 10 pictures gives a key frame
    // each second, where the stream can be cut into one-second fragments.
    const QString made = generatedMedia(QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-f",
                                                    "lavfi", "-i", "sine=frequency=440", "-t", "6", "-c:v",
                                                    "libx264", "-g", "10", "-c:a", "aac"}
                                            + format + QStringList{manifest},
                                        &why);
    QVERIFY2(!made.isEmpty(), qPrintable(why));
    const QDir media(made);
    // The manifest is the server's main body; the fragments are added as further files under their
    // own names.
    MediaServer server(readAll(media.filePath(manifest)), 256 * 1024);
    QVERIFY(!server.body().isEmpty());
    // Sorted by name, with the manifest taken out, since it may be read again on the continuation
    // while the fragments may not.
    QStringList fragments = media.entryList(QDir::Files, QDir::Name);
    fragments.removeAll(manifest);
    QVERIFY(fragments.contains(held));
    for (const QString &name : fragments)
        server.addFile(name, readAll(media.filePath(name)));
    // The server keeps requests for this fragment waiting. The pause then falls at a known place
    // in the stream, with no guess about timing.
    server.setHeld(held, true);
    QVERIFY(server.start());
    f->Label13[SaveLocationLabel]->setCaption(saved->path());
    QTest::mouseClick(f->Label13[SaveSettingsButton], Qt::LeftButton, {}, QPoint(2, 2));

    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        // A waiting request means that the downloader has come to the held fragment, so it is time
        // to pause.
        if (server.heldRequests(held) == 0 || !f->PauseButton[1])
            return;
        poll.stop();
        release(f->PauseButton[1]);
    });
    poll.start(20);
    QSignalSpy paused(controller(), &DownloadController::RunPaused);
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    f->Text1->setText(server.url(manifest));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    poll.stop();
    QVERIFY2(paused.count() == 1, qPrintable(f->Label1[1]->caption()));
    QCOMPARE(finished.count(), 0);
    // The fragments so far are kept, with the downloader's note of where it was.
    QVERIFY2(QFile::exists(saved->filePath(state)), qPrintable(QDir(saved->path()).entryList().join(u',')));
    // The result's name must still be free, or the later check could find a file that the pause
    // had left.
    QVERIFY(!QFile::exists(saved->filePath(result)));

    // Let go before "Resume" is pressed, because the continued run asks for this fragment first
    // and would otherwise wait without end inside the click.
    server.setHeld(held, false);
    // Only the pause needed the slow rate.
    server.setRate(0);
    release(f->PauseButton[1]);
    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.first().at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[1]->caption()));
    // No fragment fetched twice (a manifest may leave out a last short one);
    // the one it waited for when paused was fetched after.
    for (const QString &name : fragments)
        QVERIFY2(server.wholeServes(name) <= 1,
                 qPrintable(name + QLatin1Char(' ') + QString::number(server.wholeServes(name))));
    // The request cut off by the pause does not count as a whole serve, so the one counted is the
    // continuation's.
    QCOMPARE(server.wholeServes(held), 1);
    // The lower bound as well: this fragment was fetched, and the continuation did not fetch it
    // again.
    QVERIFY(server.wholeServes(fragments.first()) == 1);
    QProcess probe;
    // Prints the kind of each stream on a line of its own. Both kinds must be there, which for
    // DASH shows that the merge at the end still took place after the pause.
    probe.start(ffprobe,
                {"-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", saved->filePath(result)});
    // Blocking this thread is possible here, since the probe reads a local file and needs nothing
    // from the server, which answers on this thread.
    QVERIFY(probe.waitForFinished(60000));
    const QStringList streams =
        QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(streams.contains(QStringLiteral("video")) && streams.contains(QStringLiteral("audio")),
             qPrintable(streams.join(u',')));
}

// The generated file included after this line holds the meta-object code that Q_OBJECT asks for; a
// class declared in a .cpp file gets it in this way.
ZOK_TEST_MAIN(TstPauseResume)
#include "tst_pauseresume.moc"
