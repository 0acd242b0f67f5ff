// The "Downloader" section of the settings page: what it shows of the
// downloader in use and its helpers, and its buttons.
#include "app/StartUp.h"
#include "downloader/DownloaderSection.h"
#include "downloader/ReleaseUpdate.h"
#include "downloader/ToolVersions.h"
#include "platform/DownloaderCopies.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/ReleaseServer.h"
#include "support/ReleaseSigner.h"
#include "support/ScriptFile.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/Label.h"
#include "ui/controls/Widgets.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// Clicks through the downloader section as a user would and reads the outcome from its captions.
// The first four tests put it into a bare Fixture with a temporary folder, where shell scripts
// play yt-dlp, ffmpeg and node; the others start the whole window with StartUp::Main() and find
// the section under Picture5. Versions come from processes and updates from a local server, so
// results arrive through the event loop: a test sets up a QSignalSpy, acts, waits, and then reads
// the captions. The window tests share one test environment, so those that put files there remove
// them through scope guards.
class TstDownloaderSection : public QObject
{
    Q_OBJECT
private slots:
    void showsWhatIsInUse_data();
    void showsWhatIsInUse();
    void failedUpdateIsToldAndNothingChanges();
    void cancelDuringTransfer();
    void usePreviousFromTheSection();
    void releaseAddressIsReadAtEachUpdate();
    void damagedOwnCopyIsTold();
    void placedOnTheSettingsPage();
    void readsOnlyOnceInView();
};

namespace {
// Searches all descendants by object name and gives null when none fits. The callers use the
// result at once, so the names passed here must stay the same as those the section gives its
// labels.
ctl::Label *labelOf(QObject *root, const char *name) { return root->findChild<ctl::Label *>(QLatin1String(name)); }

// The order of the members matters. They are initialised from top to bottom, so the viewport
// exists before the page placed in it, and the page before the objects it owns. Destruction runs
// the other way, so the temporary folder goes last, after the widgets and the reader that use it.
struct Fixture
{
    QTemporaryDir bin;
    // The page and the area it is seen through, tall enough for the section.
    QWidget viewport;
    QWidget *page = new QWidget(&viewport);
    ReleaseUpdate *update = new ReleaseUpdate(page);
    VersionReader *reader = new VersionReader(page);
    DownloaderSection::InUse inUse;
    // The section gets a lambda that looks at this member on each call, so a test may set locate
    // or inUse after the section has been built, as long as it does so before the lookup it wants
    // to influence.
    DownloaderSection::Locator locate; // when set, asked instead of inUse
    DownloaderSection *section = nullptr;

    Fixture()
    {
        viewport.resize(865, 900);
        page->setGeometry(0, 0, 865, 600);
        // The tools are looked for in the temporary folder, so the rows that expect no ffmpeg or
        // no runtime hold even on a machine that has them installed.
        reader->setSearchPath(bin.path());
        reader->setTimeLimit(2000);
        update->setCopiesFolder(bin.filePath(QStringLiteral("copies")));
        section = new DownloaderSection(
            page, [this] { return locate ? locate() : inUse; }, update, reader);
    }
    // Shows the section and waits for its first reading to end. QSignalSpy::wait() counts signals
    // that arrive while it waits, so this relies on Refreshed coming from the event loop after
    // show() has returned. It gives false after ten seconds without one.
    bool showAndWait()
    {
        QSignalSpy refreshed(section, &DownloaderSection::Refreshed);
        viewport.show();
        return refreshed.wait(10000);
    }
};
} // namespace

void TstDownloaderSection::showsWhatIsInUse_data()
{
    QTest::addColumn<QByteArray>("ytdlp"); // empty: none found
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QByteArray>("ffmpeg"); // empty: none
    QTest::addColumn<QByteArray>("node");
    QTest::addColumn<QString>("inUseLine");
    QTest::addColumn<QString>("ffmpegLine");
    QTest::addColumn<QString>("runtimeLine");
    QTest::newRow("debian's old one, everything there")
        << QByteArray("echo 2023.03.04") << "system" << QByteArray("echo 'ffmpeg version 5.1.8 Copyright'")
        << QByteArray("echo v22.3.0") << "yt-dlp 2023.03.04 - system"
        << "ffmpeg 5.1.8: found (merges video and audio)."
        << "JavaScript runtime: node 22.3.0 (full support of YouTube).";
    QTest::newRow("own copy, old node, no ffmpeg")
        << QByteArray("echo 2026.08.19") << "your own copy" << QByteArray() << QByteArray("echo v18.19.0")
        << "yt-dlp 2026.08.19 - your own copy"
        << "ffmpeg: not found. Install it (sudo apt-get install ffmpeg) to merge separate video and audio into one "
           "file."
        << "JavaScript runtime: node 18.19.0 is too old. Install deno 2.3, node 22, bun 1.2.11 or QuickJS "
           "2023-12-09 or newer for full support of YouTube.";
    // A downloader that exits with an error still counts as found: its origin and path are shown,
    // and the version alone is replaced by a remark.
    QTest::newRow("one that does not run")
        << QByteArray("exit 2") << "program folder" << QByteArray() << QByteArray()
        << "yt-dlp (version unknown: it did not run) - program folder"
        << "ffmpeg: not found. Install it (sudo apt-get install ffmpeg) to merge "
           "separate video and audio into one file."
        << "JavaScript runtime: none found. Install deno 2.3, node 22, bun "
           "1.2.11 or QuickJS 2023-12-09 or newer for full support of YouTube.";
    QTest::newRow("none found")
        << QByteArray() << "" << QByteArray() << QByteArray()
        << "yt-dlp: none found. Click \"Get the newest yt-dlp\" or install it (sudo apt-get "
           "install yt-dlp)."
        << "ffmpeg: not found. Install it (sudo apt-get install ffmpeg) to merge separate "
           "video and audio into one file."
        << "JavaScript runtime: none found. Install deno 2.3, node 22, bun 1.2.11 or "
           "QuickJS 2023-12-09 or newer for full support of YouTube.";
}

void TstDownloaderSection::showsWhatIsInUse()
{
    QFETCH(QByteArray, ytdlp);
    QFETCH(QString, origin);
    QFETCH(QByteArray, ffmpeg);
    QFETCH(QByteArray, node);
    QFETCH(QString, inUseLine);
    QFETCH(QString, ffmpegLine);
    QFETCH(QString, runtimeLine);
    Fixture fx;
    // An empty column means that no script is written and inUse keeps its empty path. The check of
    // DownloaderPath against fx.inUse.path below therefore covers both the found and the missing
    // downloader.
    if (!ytdlp.isEmpty()) {
        writeScript(fx.bin.filePath(QStringLiteral("yt-dlp")), ytdlp);
        fx.inUse = {fx.bin.filePath(QStringLiteral("yt-dlp")), origin};
    }
    if (!ffmpeg.isEmpty())
        writeScript(fx.bin.filePath(QStringLiteral("ffmpeg")), ffmpeg);
    if (!node.isEmpty())
        writeScript(fx.bin.filePath(QStringLiteral("node")), node);
    QVERIFY(fx.showAndWait());
    QCOMPARE(labelOf(fx.section->area(), "DownloaderInUse")->caption(), inUseLine);
    QCOMPARE(labelOf(fx.section->area(), "DownloaderPath")->caption(), fx.inUse.path);
    QCOMPARE(labelOf(fx.section->area(), "FfmpegLine")->caption(), ffmpegLine);
    QCOMPARE(labelOf(fx.section->area(), "RuntimeLine")->caption(), runtimeLine);
    // Nothing to go back to yet; no transfer shown.
    QVERIFY(!labelOf(fx.section->area(), "UsePreviousButton")->isEnabled());
    QVERIFY(labelOf(fx.section->area(), "GetNewestButton")->isEnabled());
    // isHidden() asks whether the bar itself was hidden. A test for not being visible would also
    // pass if merely a parent were out of sight.
    QVERIFY(fx.section->area()->findChild<ctl::ProgressBar *>(QStringLiteral("UpdateProgress"))->isHidden());
}

void TstDownloaderSection::failedUpdateIsToldAndNothingChanges()
{
    ReleaseServer server;
    QVERIFY(server.start()); // serves nothing: the list is missing
    Fixture fx;
    writeScript(fx.bin.filePath(QStringLiteral("yt-dlp")), "echo 2023.03.04");
    fx.inUse = {fx.bin.filePath(QStringLiteral("yt-dlp")), QStringLiteral("system")};
    fx.update->setSource({server.address(), server.address(), QString()});
    QVERIFY(fx.showAndWait());
    // The spy has to exist before the click that starts the update, and Finished has to come
    // during the wait further down.
    QSignalSpy done(fx.update, &ReleaseUpdate::Finished);
    QTest::mouseClick(labelOf(fx.section->area(), "GetNewestButton"), Qt::LeftButton, {}, QPoint(3, 3));
    // The click is delivered directly, without a turn of the event loop, so these checks see the
    // update under way before the server's answer is handled: the progress bar and the cancel
    // button are shown, and a second start is barred.
    QVERIFY(fx.update->isRunning());
    QVERIFY(fx.section->area()->findChild<ctl::ProgressBar *>(QStringLiteral("UpdateProgress"))->isVisible());
    QVERIFY(labelOf(fx.section->area(), "CancelUpdateButton")->isVisible());
    QVERIFY(!labelOf(fx.section->area(), "GetNewestButton")->isEnabled());
    QVERIFY(done.wait(10000));
    QCOMPARE(labelOf(fx.section->area(), "UpdateStatus")->caption(),
             QStringLiteral(
                 "The release server answered with error 404 for SHA2-256SUMS, so the yt-dlp in use stays."));
    // The version line must read as it did before the click, since a failed update leaves the
    // downloader in use alone.
    QCOMPARE(labelOf(fx.section->area(), "DownloaderInUse")->caption(),
             QStringLiteral("yt-dlp 2023.03.04 - system"));
    QVERIFY(fx.section->area()->findChild<ctl::ProgressBar *>(QStringLiteral("UpdateProgress"))->isHidden());
    QVERIFY(labelOf(fx.section->area(), "GetNewestButton")->isEnabled());
}

void TstDownloaderSection::cancelDuringTransfer()
{
    ReleaseServer server;
    QVERIFY(server.start());
    // The Silent fault keeps the request for the list open, so that the update is still running
    // when the cancel button is clicked.
    server.setFile(ReleaseUpdate::kSumsFile, "x", ReleaseServer::Fault::Silent);
    Fixture fx;
    fx.update->setSource({server.address(), server.address(), QString()});
    QVERIFY(fx.showAndWait());
    QSignalSpy done(fx.update, &ReleaseUpdate::Finished);
    QTest::mouseClick(labelOf(fx.section->area(), "GetNewestButton"), Qt::LeftButton, {}, QPoint(3, 3));
    // Waits until the request has reached the server. Without this the click on cancel could come
    // before there is a transfer to break off.
    AWAIT_COMPARE(server.requested.size(), 1);
    QTest::mouseClick(labelOf(fx.section->area(), "CancelUpdateButton"), Qt::LeftButton, {}, QPoint(3, 3));
    // Compares the count instead of calling done.wait(), which would miss a Finished sent during
    // the click itself.
    AWAIT_COMPARE(done.size(), 1);
    QCOMPARE(labelOf(fx.section->area(), "UpdateStatus")->caption(),
             QStringLiteral("The update was cancelled, so the yt-dlp in use stays."));
    QVERIFY(!fx.update->isRunning());
}

void TstDownloaderSection::usePreviousFromTheSection()
{
    Fixture fx;
    // Two copies as an earlier update leaves them: each in a folder named
    // after its SHA-256, recorded in the state.
    const QString copies = fx.update->copiesFolder();
    QStringList sums;
    for (const char *day : {"01", "02"}) {
        // The checksum is taken over the complete file, so this text has to match byte for byte
        // what writeScript() puts on disk: the shell line, the command and the closing line break.
        const QByteArray body = "#!/bin/sh\necho 2099.01." + QByteArray(day) + "\n";
        sums << QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
        const QString name = platform::DownloaderCopies::nameOf(sums.last());
        QVERIFY(QDir().mkpath(copies + QLatin1Char('/') + name));
        writeScript(platform::DownloaderCopies::programOf(copies, name), "echo 2099.01." + QByteArray(day));
    }
    platform::DownloaderCopies::State state;
    // sums[1] belongs to day 02 and sums[0] to day 01, so the section starts with 2099.01.02 and
    // must show 2099.01.01 after the switch.
    state.current = platform::DownloaderCopies::nameOf(sums[1]);
    state.currentSum = sums[1];
    state.previous = platform::DownloaderCopies::nameOf(sums[0]);
    state.previousSum = sums[0];
    state.hasPrevious = true;
    QVERIFY(platform::DownloaderCopies::write(copies, state));
    // The section asks the same lookup a download does: here, the copy in use.
    fx.locate = [&] {
        // The state is read anew on each call, so the same lambda yields the other program once
        // the button has swapped the copies. A path stored once would keep naming the old one.
        return DownloaderSection::InUse{platform::DownloaderCopies::currentProgram(copies),
                                        QStringLiteral("your own copy")};
    };
    QVERIFY(fx.showAndWait());
    QCOMPARE(labelOf(fx.section->area(), "DownloaderInUse")->caption(),
             QStringLiteral("yt-dlp 2099.01.02 - your own copy"));
    ctl::Label *previous = labelOf(fx.section->area(), "UsePreviousButton");
    QVERIFY(previous->isEnabled());
    // A fresh spy for the second reading: the captions below are valid once the section has run
    // the other copy and learnt its version.
    QSignalSpy refreshed(fx.section, &DownloaderSection::Refreshed);
    QTest::mouseClick(previous, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(refreshed.wait(10000));
    QCOMPARE(labelOf(fx.section->area(), "UpdateStatus")->caption(),
             QStringLiteral("The previous yt-dlp is in use again; the next download uses it."));
    QCOMPARE(labelOf(fx.section->area(), "DownloaderInUse")->caption(),
             QStringLiteral("yt-dlp 2099.01.01 - your own copy"));
}

namespace {
// Replaces the whole settings file, creating its folder if needed. True means that every byte was
// accepted; the file is closed on return, so the program can read the new text right away.
bool writeSettings(const QByteArray &text)
{
    QDir().mkpath(QFileInfo(testEnv().settingsFile()).path());
    QFile f(testEnv().settingsFile());
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}
} // namespace

void TstDownloaderSection::releaseAddressIsReadAtEachUpdate()
{
    if (!ReleaseSigner::available())
        QSKIP("gpg and gpgv are needed (scripts/install-deps.sh installs gnupg and gpgv)");
    ReleaseSigner signer;
    // A key made for this test alone. Its public part is exported to a file that the settings name
    // as releaseKeyFile, so the update checks the signature against this key.
    QVERIFY(signer.makeKey(QStringLiteral("Release Test <release@example.invalid>")));
    const QString key = signer.home() + QStringLiteral("/release.asc");
    QVERIFY(signer.exportKey(QStringLiteral("release@example.invalid"), key));
    ReleaseServer server;
    QVERIFY(server.start());
    const QByteArray release = "#!/bin/sh\necho 2099.12.31\n";
    // The list has the form of sha256sum output: the sum in hex, two blanks, the file name. The
    // signature made below covers this list, and the list covers the program, so all three files
    // must fit together for the update to succeed.
    const QByteArray sums = QCryptographicHash::hash(release, QCryptographicHash::Sha256).toHex() + "  yt-dlp\n";
    server.setFile(ReleaseUpdate::kReleaseFile, release);
    server.setFile(ReleaseUpdate::kSumsFile, sums);
    server.setFile(ReleaseUpdate::kSignatureFile, signer.sign(sums, QStringLiteral("release@example.invalid")));
    // At first the address names a port nobody listens on.
    QTcpServer closed;
    // Port 0 lets the system choose a free port. Closing the socket after its number has been
    // noted leaves an address where connections are refused.
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QByteArray nobody = "http://127.0.0.1:" + QByteArray::number(closed.serverPort()) + "/download/";
    closed.close();
    const QByteArray keyLine = "releaseKeyFile=" + key.toUtf8() + "\n";
    QVERIFY(writeSettings("[Downloader]\nreleaseAddress=" + nobody + "\n" + keyLine));
    // Runs on every way out from here on, a failed check included. As it is declared before the
    // window, it runs after the window is destroyed, so the files are not removed from under a
    // running program.
    const auto clean = qScopeGuard([] {
        QFile::remove(testEnv().settingsFile());
        QDir(platform::DownloaderCopies::folder()).removeRecursively();
    });

    std::unique_ptr<Form1> f(StartUp::Main());
    auto *section = f->Picture5->findChild<DownloaderSection *>();
    QVERIFY(section);
    QTest::mouseClick(f->Label9[1], Qt::LeftButton, {}, QPoint(3, 3));
    QSignalSpy refreshed(section, &DownloaderSection::Refreshed);
    // Opening the page leaves the section below the visible part, where it does not read by
    // itself, so the reading is asked for directly.
    section->Refresh(); // the section shown, as the user sees it
    QVERIFY(refreshed.wait(10000));
    // The user puts the right address into the file while the program runs.
    QVERIFY(writeSettings("[Downloader]\nreleaseAddress=" + server.address().toUtf8() + "\n" + keyLine));
    ctl::Label *status = labelOf(section->area(), "UpdateStatus");
    QTest::mouseClick(labelOf(section->area(), "GetNewestButton"), Qt::LeftButton, {}, QPoint(3, 3));
    // Waits for a closing message. An empty caption fails the first condition and a progress line
    // beginning with "Fetching" fails the second, so neither ends the wait early. The limit covers
    // the download, both checks and the first run of the new program.
    AWAIT_VERIFY_WITH_TIMEOUT(status->caption().endsWith(QLatin1Char('.'))
                                  && !status->caption().startsWith(QLatin1String("Fetching")),
                              30000);
    QCOMPARE(status->caption(),
             QStringLiteral("yt-dlp 2099.12.31 is now in use; its signature and checksum were verified."));
}

void TstDownloaderSection::damagedOwnCopyIsTold()
{
    // The state names a copy whose bytes are not the verified ones.
    const QString copies = platform::DownloaderCopies::folder();
    const auto clean = qScopeGuard([copies] { QDir(copies).removeRecursively(); });
    const QByteArray verified = "#!/bin/sh\necho 2099.01.01\n";
    platform::DownloaderCopies::State state;
    state.currentSum = QString::fromLatin1(QCryptographicHash::hash(verified, QCryptographicHash::Sha256).toHex());
    state.current = platform::DownloaderCopies::nameOf(state.currentSum);
    QVERIFY(QDir().mkpath(copies + QLatin1Char('/') + state.current));
    // The folder name and the recorded sum agree with each other, but this file has the extra word
    // "planted", so its own SHA-256 differs from the recorded one. It would run and print a
    // version, so nothing but the comparison of sums can tell it apart.
    writeScript(platform::DownloaderCopies::programOf(copies, state.current), "echo 2099.01.01 planted");
    QVERIFY(platform::DownloaderCopies::write(copies, state));

    std::unique_ptr<Form1> f(StartUp::Main());
    auto *section = f->Picture5->findChild<DownloaderSection *>();
    QVERIFY(section);
    QTest::mouseClick(f->Label9[1], Qt::LeftButton, {}, QPoint(3, 3));
    QSignalSpy refreshed(section, &DownloaderSection::Refreshed);
    section->Refresh();
    QVERIFY(refreshed.wait(10000));
    QCOMPARE(
        labelOf(section->area(), "UpdateStatus")->caption(),
        QStringLiteral("Your own copy of yt-dlp is not the one that was verified (it was changed or emptied), "
                       "so it is not run. \"Get the newest yt-dlp\" puts a verified one back."));
    // Whatever the lookup falls back to, or if it finds nothing, the path shown must not lie in
    // the folder of copies.
    QVERIFY(!labelOf(section->area(), "DownloaderPath")->caption().startsWith(copies));
}

void TstDownloaderSection::placedOnTheSettingsPage()
{
    std::unique_ptr<Form1> f(StartUp::Main());
    auto *section = f->Picture5->findChild<DownloaderSection *>();
    QVERIFY(section);
    QWidget *area = section->area();
    QCOMPARE(area->objectName(), QStringLiteral("DownloaderSection"));
    // Beside the page, hidden with it.
    QCOMPARE(area->parentWidget(), f->Picture5->parentWidget());
    QVERIFY(area->isHidden());
    QTest::mouseClick(f->Label9[1], Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(area->isVisible());
    // Below everything on the page, and following it.
    const QWidget *config = f->Label13[12];
    // kTop is the section's distance from the top of the page, so the last label of the page has
    // to end above it or the two would overlap.
    QVERIFY(config->geometry().bottom() < DownloaderSection::kTop);
    QCOMPARE(area->y(), f->Picture5->y() + DownloaderSection::kTop);
    // The section is a sibling of the page, not its child, so Qt does not move it along. The check
    // after this shows that it follows by itself.
    ctl::setTop(f->Picture5, -400);
    QCOMPARE(area->pos(), QPoint(f->Picture5->x(), f->Picture5->y() + DownloaderSection::kTop));
    // In front of the page where the two meet.
    const QWidget *content = f->Picture5->parentWidget();
    // childAt() gives the innermost widget at a point, which may be a label inside the section, so
    // both the section and its descendants are accepted. The point fits because the section's
    // geometry is given in the coordinates of this same parent.
    QCOMPARE(content->childAt(area->geometry().center()) == area
                 || area->isAncestorOf(content->childAt(area->geometry().center())),
             true);
    // Dragging on the section drags the page.
    const int top = f->Picture5->y();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(300, 5));
    // Built by hand so that it carries the left button as held down, which is what makes a move a
    // drag. It goes from y 5 to y 45, so the page must end 40 pixels lower, with the section still
    // kTop below its top.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 45), area->mapToGlobal(QPointF(300, 45)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(300, 45));
    QCOMPARE(f->Picture5->y(), top + 40);
    QCOMPARE(area->y(), f->Picture5->y() + DownloaderSection::kTop);
    // The place of the quality and cookie choices, holding them.
    QWidget *holder = area->findChild<QWidget *>(QStringLiteral("DownloaderChoicesHolder"));
    QVERIFY(holder);
    QCOMPARE(holder->size(), QSize(360, 60));
    QVERIFY(holder->findChild<QWidget *>(QStringLiteral("QualityChoice")));
    QVERIFY(holder->findChild<QWidget *>(QStringLiteral("CookiesChoice")));
    // Below them, the subtitles, the speed limit and the notice.
    QWidget *extras = area->findChild<QWidget *>(QStringLiteral("DownloaderExtrasHolder"));
    QVERIFY(extras);
    QVERIFY(extras->geometry().top() > holder->geometry().bottom());
    QVERIFY(extras->geometry().bottom() < area->height());
    // The name doubles as the failure message, so a failing run tells which of the controls is
    // missing.
    for (const char *name : {"SubtitleLangs", "EmbedSubtitlesBox", "RateLimit", "NotifyBox"})
        QVERIFY2(extras->findChild<QWidget *>(QLatin1String(name)), name);
    // Back to the downloads: gone with the page.
    QTest::mouseClick(f->Label9[0], Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(area->isHidden());
}

void TstDownloaderSection::readsOnlyOnceInView()
{
    // A downloader in the program folder that answers at once: the system's
    // takes a fifth of a second of processor time for each reading.
    fakedl::install(testEnv().appFolder(), {QStringLiteral("out 2099.01.01\\n")});
    // Declared before the window, so the fake downloader is removed after the window is gone.
    const auto uninstall = qScopeGuard([] { fakedl::uninstall(testEnv().appFolder()); });
    std::unique_ptr<Form1> f(StartUp::Main());
    auto *section = f->Picture5->findChild<DownloaderSection *>();
    QVERIFY(section);
    // Set up before the page is opened, so that a reading made too early would be counted and fail
    // the check below.
    QSignalSpy refreshed(section, &DownloaderSection::Refreshed);
    ctl::Label *inUse = labelOf(section->area(), "DownloaderInUse");
    // The settings page at its resting place: the section is below the view.
    QTest::mouseClick(f->Label9[1], Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(f->Picture5->isVisible());
    QVERIFY(section->area()->isVisible());
    // Two passes, so that work queued by showing the page, and work which that queues in turn,
    // gets its chance before the test claims that nothing was read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(refreshed.isEmpty());
    QCOMPARE(inUse->caption(), QString());
    // Dragged up until the section shows: read once.
    ctl::setTop(f->Picture5, -DownloaderSection::kTop);
    QVERIFY(refreshed.wait(15000));
    QCOMPARE(inUse->caption(), QStringLiteral("yt-dlp 2099.01.01 - program folder"));
    // Ten pixels further the section is still in view, and a mere move must not start another
    // reading. One started here might end after the next check, but the count of records at the
    // end would give it away.
    ctl::setTop(f->Picture5, -DownloaderSection::kTop - 10);
    QCoreApplication::processEvents();
    QCOMPARE(refreshed.size(), 1);
    // Shown again: read again.
    QTest::mouseClick(f->Label9[0], Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(f->Label9[1], Qt::LeftButton, {}, QPoint(3, 3));
    ctl::setTop(f->Picture5, -DownloaderSection::kTop);
    QVERIFY(refreshed.wait(15000));
    QCOMPARE(refreshed.size(), 2);
    // The fake notes each of its starts. Two records for two Refreshed signals show that no
    // reading ran the downloader twice and none went on unannounced.
    QCOMPARE(fakedl::records(testEnv().appFolder()).size(), 2); // one start per reading
}

ZOK_TEST_MAIN(TstDownloaderSection)
#include "tst_downloadersection.moc"
