// What "Get the newest yt-dlp" trusts, against a release folder served on
// 127.0.0.1 and signed with throw-away keys: no older release replaces a newer
// one, a copy runs only while its bytes are the verified ones, only the
// installed key (or one the settings file names) counts, one update at a time
// per copies folder, and every failure says what happened.
#include "downloader/ReleaseUpdate.h"
#include "engine/DownloaderTool.h"
#include "platform/AppFolder.h"
#include "platform/DataFolder.h"
#include "platform/DownloaderCopies.h"
#include "platform/SignatureCheck.h"
#include "support/Await.h"
#include "support/MountNamespace.h"
#include "support/ReleaseServer.h"
#include "support/ReleaseSigner.h"
#include "support/ScriptFile.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace copies = platform::DownloaderCopies;

namespace {
// These select the signing key, so they must match the addresses in the names given to makeKey in
// initTestCase.
const QString kRelease = QStringLiteral("release@example.invalid");
const QString kStranger = QStringLiteral("stranger@example.invalid");
const QString kExpired = QStringLiteral("expired@example.invalid");
// The common end of the failure messages. Tests append it to the reason they expect.
const QString kStays = QStringLiteral(", so the yt-dlp in use stays.");

// A small shell script plays the release: what it prints when run is its version.
QByteArray versionScript(const QByteArray &version) { return "#!/bin/sh\necho " + version + "\n"; }
// SHA-256 as 64 lower-case hex digits, the form used in the checksum list and in the stored state.
QString sumOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
// One line of a checksum list as sha256sum writes it: the sum, two spaces and the file's name.
QByteArray sumsOf(const QByteArray &release) { return sumOf(release).toLatin1() + "  yt-dlp\n"; }
// The text for an unreadable file differs from an empty array, so a comparison that fails shows
// which of the two it was.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}
// Makes the missing folders on the way, which lets a test plant a file in a copies folder that
// does not exist yet.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
QStringList folders(const QString &folder) { return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }
} // namespace

// The usual course of a test: init gives it an empty case folder, serve puts a signed release on
// the server, makeUpdate aims an update at both, and run waits for the answer. Afterwards the test
// looks at the message and at what the copies folder holds.
class TstReleaseTrust : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void olderReleaseIsNotPutInUse_data();
    void olderReleaseIsNotPutInUse();
    void damagedCopyIsNotRunAndIsRepaired_data();
    void damagedCopyIsNotRunAndIsRepaired();
    void plantedCopyAtTheReleasePathIsReplaced();
    void keyInTheDataFolderDoesNotCount_data();
    void keyInTheDataFolderDoesNotCount();
    void keyNamedInTheSettingsFileCounts();
    void shippedKeyIsReadWithItsFingerprint();
    void verifierJudgedByItsStatusLines_data();
    void verifierJudgedByItsStatusLines();
    void expiredKeyIsTold();
    void oneUpdateAtATime();
    void lockOfAKilledUpdateIsTakenOver_data();
    void lockOfAKilledUpdateIsTakenOver();
    void leftoverFetchFoldersAreRemoved();
    void slowServerIsGivenUp();
    void wholeUpdateHasATimeLimit();
    void barShowsTheListAndTheSignature();
    void redirectsAreJudged_data();
    void redirectsAreJudged();
    void fullDiskIsTold();
    void readOnlyCopiesFolderIsTold();

private:
    void serve(const QByteArray &release, const QString &signer = kRelease);
    ReleaseUpdate *makeUpdate();
    std::pair<bool, QString> run(ReleaseUpdate &u);
    // An update of release on top of nothing, which must go through.
    void installFirst(const QByteArray &release);

    // The key ring, the exported keys and the server are made once and shared by all tests, since
    // making keys takes time.
    ReleaseSigner m_signer;
    QString m_key, m_strangerKey, m_expiredKey;
    ReleaseServer m_server;
    std::unique_ptr<QTemporaryDir> m_case;
    // Lies inside m_case. init sets the path without making the folder, so a first update also has
    // to cope with a missing one.
    QString m_copies;
};

void TstReleaseTrust::initTestCase()
{
    // A skip in initTestCase skips all the tests of the class.
    if (!ReleaseSigner::available())
        QSKIP("gpg and gpgv are needed (scripts/install-deps.sh installs gnupg and gpgv)");
    QVERIFY(m_signer.makeKey(QStringLiteral("Release Test <release@example.invalid>")));
    QVERIFY(m_signer.makeKey(QStringLiteral("Stranger <stranger@example.invalid>")));
    // Made and expired long ago.
    QVERIFY(m_signer.makeKey(QStringLiteral("Expired <expired@example.invalid>"), QStringLiteral("1d"),
                             {QStringLiteral("--faked-system-time"), QStringLiteral("20200101T000000")}));
    m_key = m_signer.home() + QStringLiteral("/release.asc");
    m_strangerKey = m_signer.home() + QStringLiteral("/stranger.asc");
    m_expiredKey = m_signer.home() + QStringLiteral("/expired.asc");
    QVERIFY(m_signer.exportKey(kRelease, m_key));
    QVERIFY(m_signer.exportKey(kStranger, m_strangerKey));
    QVERIFY(m_signer.exportKey(kExpired, m_expiredKey));
    QVERIFY(m_server.start());
}

void TstReleaseTrust::init()
{
    // The new folder replaces the previous test's, whose files are removed with it.
    m_case = std::make_unique<QTemporaryDir>();
    m_copies = m_case->filePath(QStringLiteral("downloader"));
    // Without this a test could be answered with the release, the list or the signature of the
    // test before.
    for (const QString &name :
         {ReleaseUpdate::kReleaseFile, ReleaseUpdate::kSumsFile, ReleaseUpdate::kSignatureFile})
        m_server.removeFile(name);
    // barShowsTheListAndTheSignature counts the requests, so the count has to start at nothing.
    m_server.requested.clear();
    m_server.trickleMs = 200;
    platform::setSignatureVerifier(QString());
}

// Offers a release with its checksum list and the list's signature. The signature covers just the
// list; the release is bound to it by its sum. A test that wants a faulty download calls this
// first and then sets the release file again.
void TstReleaseTrust::serve(const QByteArray &release, const QString &signer)
{
    const QByteArray sums = sumsOf(release);
    m_server.setFile(ReleaseUpdate::kReleaseFile, release);
    m_server.setFile(ReleaseUpdate::kSumsFile, sums);
    // A key that has expired cannot sign today. At 01:00 on 1 January 2020 it was one hour old and
    // still valid for the rest of its day.
    const QStringList when = signer == kExpired ? QStringList{QStringLiteral("--faked-system-time"),
                                                              QStringLiteral("20200101T010000")}
                                                : QStringList{};
    m_server.setFile(ReleaseUpdate::kSignatureFile, m_signer.sign(sums, signer, when));
}

// The caller owns the result. The parent is no obstacle: a QObject that is deleted earlier takes
// itself off its parent's list.
ReleaseUpdate *TstReleaseTrust::makeUpdate()
{
    auto *u = new ReleaseUpdate(this);
    // Both addresses of the source lead to the test server, and the key is the release key unless
    // the test sets another source.
    u->setSource({m_server.address(), m_server.address(), m_key});
    u->setCopiesFolder(m_copies);
    u->setTimeLimits(10000, 10000);
    return u;
}

// Starts the update and returns the two arguments of Finished: whether the yt-dlp in use was
// switched, and the message.
std::pair<bool, QString> TstReleaseTrust::run(ReleaseUpdate &u)
{
    QSignalSpy done(&u, &ReleaseUpdate::Finished);
    u.start(false);
    // Finished may come from within start; wait would then wait for a second signal, so it is
    // called only if none is there yet.
    if (done.isEmpty() && !done.wait(30000))
        return {false, QStringLiteral("(no answer)")};
    return {done.first().at(0).toBool(), done.first().at(1).toString()};
}

// Goes through a complete update, so the copy in use is stored as a real one would be. The release
// stays on the server, and a later run finds it there.
void TstReleaseTrust::installFirst(const QByteArray &release)
{
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    serve(release);
    const auto [switched, message] = run(*u);
    QVERIFY2(switched, qPrintable(message));
}

void TstReleaseTrust::olderReleaseIsNotPutInUse_data()
{
    QTest::addColumn<QString>("inUse"); // "own copy" or "system"
    QTest::addColumn<QByteArray>("inUseVersion");
    QTest::addColumn<QByteArray>("offered");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("older than the own copy")
        << "own copy" << QByteArray("2026.08.19") << QByteArray("2023.03.04") << false;
    QTest::newRow("older than the system one")
        << "system" << QByteArray("2026.08.19") << QByteArray("2023.03.04") << false;
    QTest::newRow("a day older") << "own copy" << QByteArray("2026.08.19") << QByteArray("2026.08.18") << false;
    // The nightly's version has a fourth part, the time. The same day without it counts as older,
    // so the stable release is refused here and the nightly is accepted in the row below.
    QTest::newRow("stable of the nightly's day")
        << "own copy" << QByteArray("2026.08.19.232556") << QByteArray("2026.08.19") << false;
    QTest::newRow("nightly of the same day")
        << "own copy" << QByteArray("2026.08.19") << QByteArray("2026.08.19.232556") << true;
    QTest::newRow("newer than the system one")
        << "system" << QByteArray("2023.03.04") << QByteArray("2026.08.19") << true;
    // With nothing to compare against, even a release from 2023 is accepted.
    QTest::newRow("system one tells no version") << "system" << QByteArray("") << QByteArray("2023.03.04") << true;
}

// The release offered is validly signed in all rows, so its age alone decides. A refusal must name
// both versions and leave the state and the folders as they were.
void TstReleaseTrust::olderReleaseIsNotPutInUse()
{
    QFETCH(QString, inUse);
    QFETCH(QByteArray, inUseVersion);
    QFETCH(QByteArray, offered);
    QFETCH(bool, accepted);
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    const QString system = m_case->filePath(QStringLiteral("bin/yt-dlp"));
    // The own copy is put in place by an update, while the system's yt-dlp is just a script
    // outside the copies folder.
    if (inUse == QLatin1String("own copy")) {
        installFirst(versionScript(inUseVersion));
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(system).path()));
        // An empty version makes a program that runs without an error and prints nothing.
        writeScript(system, inUseVersion.isEmpty() ? QByteArray("exit 0") : "echo " + inUseVersion);
    }
    // What a download would run: the own copy first, then the system's.
    u->setInUseLocator([this, system] {
        const QString own = copies::currentProgram(m_copies);
        return own.isEmpty() ? (QFileInfo::exists(system) ? system : QString()) : own;
    });
    // Read after the first release is in place, so a refusal can be compared with exactly this
    // state.
    const copies::State before = copies::read(m_copies);
    const QStringList foldersBefore = folders(m_copies);

    serve(versionScript(offered)); // validly signed
    const auto [switched, message] = run(*u);
    QCOMPARE(switched, accepted);
    if (accepted) {
        QCOMPARE(message, QStringLiteral("yt-dlp %1 is now in use; its signature and checksum were verified.")
                              .arg(QLatin1String(offered)));
        return;
    }
    QCOMPARE(message, QStringLiteral("The release offered, yt-dlp %1, is older than yt-dlp %2 in use")
                              .arg(QLatin1String(offered), QLatin1String(inUseVersion))
                          + kStays);
    const copies::State after = copies::read(m_copies);
    QCOMPARE(after.current, before.current);
    QCOMPARE(after.previous, before.previous);
    // The refused release leaves no folder behind, neither a copy nor one it was fetched into.
    QCOMPARE(folders(m_copies), foldersBefore);
}

void TstReleaseTrust::damagedCopyIsNotRunAndIsRepaired_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("planted script") << "planted";
    QTest::newRow("emptied by a power loss") << "emptied";
    QTest::newRow("removed") << "removed";
    QTest::newRow("made not runnable") << "not runnable";
}

// Damages the installed copy in one of four ways, checks that it is no longer offered for running,
// and then repairs it with the same release.
void TstReleaseTrust::damagedCopyIsNotRunAndIsRepaired()
{
    QFETCH(QString, damage);
    const QByteArray release = versionScript("2099.01.01");
    installFirst(release);
    const QString copy = copies::currentProgram(m_copies);
    QVERIFY(!copy.isEmpty());
    QCOMPARE(copies::checkCurrent(m_copies), copies::Check::Intact);
    const copies::State before = copies::read(m_copies);

    if (damage == QLatin1String("planted")) {
        // The planted script prints the version of the real one, so the version does not give it
        // away; its bytes do.
        QVERIFY(writeFile(copy, "#!/bin/sh\necho 2099.01.01\ntouch /tmp/planted\n"));
    } else if (damage == QLatin1String("emptied")) {
        QVERIFY(QFile(copy).resize(0));
    } else if (damage == QLatin1String("removed")) {
        QVERIFY(QFile::remove(copy));
    } else {
        // The bytes are still the verified ones, but without the right to execute the copy counts
        // as damaged all the same.
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
    }
    // Not run: a download falls back to the next downloader (here, none).
    QCOMPARE(copies::checkCurrent(m_copies), copies::Check::Damaged);
    QCOMPARE(copies::currentProgram(m_copies), QString());
    // The other places to look are left empty, so Origin::None shows that the damaged copy was not
    // chosen.
    QCOMPARE(DownloaderTool::locate(copies::currentProgram(m_copies), QString(), QString(),
                                    DownloaderTool::Layout::Installed, QString())
                 .origin,
             DownloaderTool::Origin::None);

    // "Get the newest" puts the verified bytes back.
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    // installFirst left the release on the server. Although it is the version already recorded as
    // current, the update must go through, because the copy is damaged.
    const auto [switched, message] = run(*u);
    QVERIFY2(switched, qPrintable(message));
    // The folder's name is made from the checksum, so the same bytes return to the same path.
    QCOMPARE(copies::currentProgram(m_copies), copy);
    QCOMPARE(contents(copy), release);
    QCOMPARE(copies::checkCurrent(m_copies), copies::Check::Intact);
    // Not a previous copy of itself: the one before stays the previous.
    const copies::State after = copies::read(m_copies);
    QCOMPARE(after.current, before.current);
    QCOMPARE(after.previous, before.previous);
    QCOMPARE(after.hasPrevious, before.hasPrevious);
}

void TstReleaseTrust::plantedCopyAtTheReleasePathIsReplaced()
{
    // A file already at the path the verified release takes.
    const QByteArray release = versionScript("2099.02.02");
    // The path can be told beforehand, since it follows from the release's checksum.
    const QString path = copies::programOf(m_copies, copies::nameOf(sumOf(release)));
    const QString marker = m_case->filePath(QStringLiteral("planted-ran"));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // Prints the expected version and leaves a marker. If the update ran the file found there,
    // even just to ask its version, the marker would exist.
    writeScript(path, "echo 2099.02.02\ntouch " + marker.toUtf8());
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    serve(release);
    const auto [switched, message] = run(*u);
    QVERIFY2(switched, qPrintable(message));
    QVERIFY(!QFileInfo::exists(marker));
    QCOMPARE(contents(copies::currentProgram(m_copies)), release);
    QCOMPARE(copies::read(m_copies).currentSum, sumOf(release));
}

void TstReleaseTrust::keyInTheDataFolderDoesNotCount_data()
{
    QTest::addColumn<QString>("signer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("release by the installed key") << kRelease << true;
    QTest::newRow("release by the planted key") << kStranger << false;
}

// Sets up an installed program with the release key in its shared folder and the stranger's key in
// the user's data folder. A release signed with the installed key goes through; one signed with
// the planted key is refused.
void TstReleaseTrust::keyInTheDataFolderDoesNotCount()
{
    QFETCH(QString, signer);
    QFETCH(bool, accepted);
    // An installed program: <prefix>/bin and <prefix>/share/zok-video-download,
    // whose user data folder anything the user runs can write.
    const QString prefix = m_case->filePath(QStringLiteral("prefix"));
    const QString shared = prefix + QStringLiteral("/share/zok-video-download");
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
    QVERIFY(QDir().mkpath(shared));
    const QString oldApp = platform::applicationFolder();
    platform::setApplicationFolder(prefix + QStringLiteral("/bin"));
    platform::setInstalledDataFolder(shared);
    // The application folder is shared by the whole process, so later tests would see the made-up
    // prefix without this.
    const auto restore = qScopeGuard([oldApp] {
        platform::setApplicationFolder(oldApp);
        platform::setInstalledDataFolder(QString());
    });
    // Makes sure the layout really passes for an installed copy, on which the rest of the test
    // depends.
    QVERIFY(platform::isInstalledCopy());
    QVERIFY(QFile::copy(m_key, shared + QStringLiteral("/yt-dlp-public-key.asc")));
    const QString planted = platform::writableDataFile(QStringLiteral("yt-dlp-public-key.asc"));
    QVERIFY(!planted.startsWith(prefix));
    // QFile::copy does not overwrite, so a leftover file would make the next line fail.
    QFile::remove(planted);
    QVERIFY(QFile::copy(m_strangerKey, planted));
    const auto unplant = qScopeGuard([planted] { QFile::remove(planted); });
    QCOMPARE(ReleaseSource::shippedKeyFile(), shared + QStringLiteral("/yt-dlp-public-key.asc"));

    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    // An empty key file stands for the shipped key. makeUpdate names one outright, and that would
    // bypass the lookup tested here.
    u->setSource({m_server.address(), m_server.address(), QString()}); // the shipped key
    serve(versionScript("2099.03.03"), signer);
    const auto [switched, message] = run(*u);
    QCOMPARE(switched, accepted);
    if (!accepted)
        QCOMPARE(message,
                 QStringLiteral("The signature of the checksum list is not the yt-dlp project's") + kStays);
}

// The release is signed by the stranger, whose key is refused in the test above; here it counts
// because the settings file names it.
void TstReleaseTrust::keyNamedInTheSettingsFileCounts()
{
    // The settings file names the stranger's key: the user's explicit choice.
    QVERIFY(writeFile(testEnv().settingsFile(), "[Downloader]\nreleaseAddress=" + m_server.address().toUtf8()
                                                    + "\nreleaseKeyFile=" + m_strangerKey.toUtf8() + "\n"));
    // The settings file is shared between the tests, and a later update must not pick up these
    // entries.
    const auto clean = qScopeGuard([] { QFile::remove(testEnv().settingsFile()); });
    // Made without makeUpdate, whose setSource would take the place of the address and key read
    // from the settings.
    auto *u = new ReleaseUpdate(this); // reads the settings file as it starts
    u->setCopiesFolder(m_copies);
    serve(versionScript("2099.04.04"), kStranger);
    const auto [switched, message] = run(*u);
    QVERIFY2(switched, qPrintable(message));
    delete u;
}

// Our own reading of a key file is checked against gpg's for the shipped key, and against the
// signer's for a test key.
void TstReleaseTrust::shippedKeyIsReadWithItsFingerprint()
{
    // The fingerprint a good signature's key must have, as gpg reads it.
    const QString shipped = QStringLiteral(ZOK_DATA_DIR "/yt-dlp-public-key.asc");
    QFile f(shipped);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray listing;
    QVERIFY(m_signer.gpg({QStringLiteral("--with-colons"), QStringLiteral("--show-keys"), shipped}, {}, &listing));
    QString expected;
    for (const QByteArray &line : listing.split('\n'))
        if (line.startsWith("fpr:") && expected.isEmpty())
            expected = QString::fromLatin1(line.split(':').value(9));
    // Twenty bytes as hex digits. It also catches a listing without any "fpr" line, which would
    // leave the text empty.
    QCOMPARE(expected.size(), 40);
    QCOMPARE(platform::primaryFingerprint(platform::dearmored(f.readAll())), expected);
    // The test keys as well.
    QFile mine(m_key);
    QVERIFY(mine.open(QIODevice::ReadOnly));
    QCOMPARE(platform::primaryFingerprint(platform::dearmored(mine.readAll())), m_signer.fingerprint(kRelease));
}

// The rows replace gpgv with a script that prints chosen status lines. One of them must be
// accepted; the others each break a single condition.
void TstReleaseTrust::verifierJudgedByItsStatusLines_data()
{
    QTest::addColumn<QByteArray>("script"); // the stand-in verifier's body
    QTest::addColumn<bool>("good");
    const QByteArray other = "0123456789ABCDEF0123456789ABCDEF01234567";
    // The real key's fingerprint goes where FPR stands.
    QTest::newRow("status lines of the key")
        << QByteArray("echo '[GNUPG:] GOODSIG 1 R'\n"
                      "echo '[GNUPG:] VALIDSIG FPR 2026-01-01 0 0 4 0 22 8 00 FPR'")
        << true;
    QTest::newRow("another key's fingerprint")
        << QByteArray("echo '[GNUPG:] GOODSIG 1 R'\necho '[GNUPG:] VALIDSIG " + other
                      + " 2026-01-01 0 0 4 0 22 8 00 " + other + "'")
        << false;
    // The right lines in the wrong stream: what comes on standard error is not taken as status.
    QTest::newRow("status on standard error") << QByteArray(
        "echo '[GNUPG:] GOODSIG 1 R' >&2\necho '[GNUPG:] VALIDSIG FPR 2026-01-01 0 0 4 0 22 8 00 FPR' >&2")
                                              << false;
    // Both keywords and the fingerprint are there, but a status line has to begin with the
    // "[GNUPG:]" mark.
    QTest::newRow("words inside another line")
        << QByteArray("echo 'gpgv: [GNUPG:] GOODSIG 1 R [GNUPG:] VALIDSIG FPR 2026-01-01 0 0 4 0 22 8 00 FPR'")
        << false;
    // printf writes no line feed, so the VALIDSIG line is unfinished and does not count, though
    // its text is complete.
    QTest::newRow("last line cut") << QByteArray("echo '[GNUPG:] GOODSIG 1 R'\n"
                                                 "printf '[GNUPG:] VALIDSIG FPR 2026-01-01 0 0 4 0 22 8 00 FPR'")
                                   << false;
    // The exit status has to agree with the lines: 1 outweighs a good signature in the output.
    QTest::newRow("good lines, failing status")
        << QByteArray("echo '[GNUPG:] GOODSIG 1 R'\n"
                      "echo '[GNUPG:] VALIDSIG FPR 2026-01-01 0 0 4 0 22 8 "
                      "00 FPR'\nexit 1")
        << false;
}

void TstReleaseTrust::verifierJudgedByItsStatusLines()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, good);
    const QString fingerprint = m_signer.fingerprint(kRelease);
    QCOMPARE(fingerprint.size(), 40);
    const QString verifier = m_case->filePath(QStringLiteral("gpgv"));
    // The fingerprint is known only once the key is made, so it is filled in here, at both places
    // in a VALIDSIG line.
    writeScript(verifier, script.replace("FPR", fingerprint.toLatin1()));
    platform::setSignatureVerifier(verifier);
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    serve(versionScript("2099.05.05"));
    const auto [switched, message] = run(*u);
    QCOMPARE(switched, good);
    if (!good)
        QCOMPARE(message,
                 QStringLiteral("The signature of the checksum list is not the yt-dlp project's") + kStays);
}

// The signature was made while the key was valid, so the message must blame the expired key and
// not call the signature a stranger's.
void TstReleaseTrust::expiredKeyIsTold()
{
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    u->setSource({m_server.address(), m_server.address(), m_expiredKey});
    serve(versionScript("2099.06.06"), kExpired);
    const auto [switched, message] = run(*u);
    QVERIFY(!switched);
    // Made on 1 January 2020 for one day, hence the 2nd in the message.
    QCOMPARE(message,
             QStringLiteral("The yt-dlp project's signing key %1 has expired (on 2020-01-02)").arg(m_expiredKey)
                 + kStays);
}

// While the first update is under way, a second update and a switch back must both be refused;
// afterwards the second object may run again.
void TstReleaseTrust::oneUpdateAtATime()
{
    // Two windows' updates of one copies folder.
    std::unique_ptr<ReleaseUpdate> first(makeUpdate()), second(makeUpdate());
    serve(versionScript("2099.07.07"));
    // serve has stored the list and the signature; this sends the same release in small pieces, so
    // the first update is still busy when the second one starts.
    m_server.setFile(ReleaseUpdate::kReleaseFile, versionScript("2099.07.07"), ReleaseServer::Fault::Trickle);
    m_server.trickleMs = 1;
    QSignalSpy firstDone(first.get(), &ReleaseUpdate::Finished);
    first->start(false);
    const auto [switched, message] = run(*second);
    QVERIFY(!switched);
    QCOMPARE(message, QStringLiteral("Another update of yt-dlp is running (in another window)") + kStays);
    // Nor can the other window switch back meanwhile.
    QString said;
    // Records a previous yt-dlp, so there is something to switch back to and the refusal comes
    // from the running update alone.
    copies::State fake;
    fake.previous = QString(); // the system one
    fake.hasPrevious = true;
    QVERIFY(copies::write(m_copies, fake));
    QVERIFY(!second->usePrevious(&said));
    QCOMPARE(said, QStringLiteral("An update of yt-dlp is running in another window; the one in use stays."));
    QVERIFY(firstDone.wait(30000));
    QVERIFY2(firstDone.first().at(0).toBool(), qPrintable(firstDone.first().at(1).toString()));
    QVERIFY(!copies::currentProgram(m_copies).isEmpty());
    // Once it is done, the next one may run.
    const auto [again, text] = run(*second);
    // Not switched, but no failure either: the same release is in use by now, and the message says
    // so.
    QCOMPARE(text, QStringLiteral("The newest yt-dlp is already the one in use."));
    QVERIFY(!again);
}

void TstReleaseTrust::lockOfAKilledUpdateIsTakenOver_data()
{
    QTest::addColumn<bool>("holderLives");
    QTest::newRow("its process is gone") << false;
    QTest::newRow("its process lives") << true;
}

// The same lock file is written with a dead and with a live process number: the first is taken
// over, the second keeps the update out.
void TstReleaseTrust::lockOfAKilledUpdateIsTakenOver()
{
    QFETCH(bool, holderLives);
    // A lock file left by an update that was killed, or held by a live one.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted(10000));
    // Read while the process is still known, since QProcess gives 0 once it has finished.
    const qint64 gonePid = gone.processId();
    QVERIFY(gone.waitForFinished(10000));
    // This test's own process is one that certainly lives.
    const qint64 pid = holderLives ? QCoreApplication::applicationPid() : gonePid;
    QVERIFY(pid > 0);
    {
        // What QLockFile writes: pid, application name, host name.
        QLockFile probe(m_case->filePath(QStringLiteral("probe.lock")));
        // QLockFile writes the probe itself and just the number in its first line is changed, so
        // the program and host names are those of this machine. With another host's name the lock
        // could not be judged by its process.
        QVERIFY(probe.tryLock(0));
        QFile written(m_case->filePath(QStringLiteral("probe.lock")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = written.readAll().split('\n');
        lines[0] = QByteArray::number(pid);
        QVERIFY(writeFile(m_copies + QStringLiteral("/update.lock"), lines.join('\n')));
    }
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    serve(versionScript("2099.08.09"));
    const auto [switched, message] = run(*u);
    QCOMPARE(switched, !holderLives);
    if (holderLives)
        QCOMPARE(message, QStringLiteral("Another update of yt-dlp is running (in another window)") + kStays);
}

// An update clears away what a killed one left, and its own fetch folder must be gone at the end
// as well.
void TstReleaseTrust::leftoverFetchFoldersAreRemoved()
{
    // What a killed update leaves.
    const QString leftover = m_copies + QStringLiteral("/fetch-AbC123/yt-dlp");
    QVERIFY(writeFile(leftover, QByteArray(512 * 1024, 'x')));
    installFirst(versionScript("2099.08.08"));
    // path() of the file is its fetch folder, so this checks that the whole folder went and not
    // just the file in it.
    QVERIFY(!QFileInfo::exists(QFileInfo(leftover).path()));
    for (const QString &name : folders(m_copies))
        QVERIFY2(!name.startsWith(copies::kFetchPrefix), qPrintable(name));
}

// One byte every 20 ms is about 50 bytes a second, far below the 1,000 asked for.
void TstReleaseTrust::slowServerIsGivenUp()
{
    // One byte every 20 ms never meets the silence limit.
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    u->setUpdateLimits(60000, 1000, 500);
    // The padding is a comment line to the shell, so the script still works. 4,000 bytes at 20 ms
    // each take 80 seconds, longer than the 60 allowed for the whole update, so the download
    // cannot simply finish first.
    serve(versionScript("2099.09.09") + QByteArray(4000, '#'));
    m_server.setFile(ReleaseUpdate::kReleaseFile, versionScript("2099.09.09") + QByteArray(4000, '#'),
                     ReleaseServer::Fault::Trickle);
    m_server.trickleMs = 20;
    const auto [switched, message] = run(*u);
    QVERIFY(!switched);
    QCOMPARE(message, QStringLiteral("The release server sent yt-dlp too slowly (fewer than 1000 bytes a second)")
                          + kStays);
    // Nothing was in use before, and the broken-off download must not have become current.
    QVERIFY(copies::read(m_copies).current.isEmpty());
}

void TstReleaseTrust::wholeUpdateHasATimeLimit()
{
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    // With the other two limits at 0 the same slow download is not given up for its speed, so the
    // limit for the whole update, 1,500 ms, is what ends it.
    u->setUpdateLimits(1500, 0, 0);
    serve(versionScript("2099.10.10") + QByteArray(4000, '#'));
    m_server.setFile(ReleaseUpdate::kReleaseFile, versionScript("2099.10.10") + QByteArray(4000, '#'),
                     ReleaseServer::Fault::Trickle);
    m_server.trickleMs = 20;
    const auto [switched, message] = run(*u);
    QVERIFY(!switched);
    // The limit is told in whole seconds: 1.5 appears as 2.
    QCOMPARE(message, QStringLiteral("The update took longer than 2 seconds") + kStays);
}

void TstReleaseTrust::barShowsTheListAndTheSignature()
{
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    serve(versionScript("2099.11.11"));
    // The release gets no answer, which holds the update at the point where just the list and the
    // signature have arrived.
    m_server.setFile(ReleaseUpdate::kReleaseFile, versionScript("2099.11.11"), ReleaseServer::Fault::Silent);
    QSignalSpy progress(u.get(), &ReleaseUpdate::Progress);
    u->start(false);
    // Three requests: the list, the signature and then the release. The third shows that the first
    // two are done with.
    AWAIT_COMPARE(m_server.requested.size(), 3);
    // The list and the signature are in: the bar has moved, short of the end.
    QVERIFY(!progress.isEmpty());
    const QList<QVariant> last = progress.last();
    QVERIFY(last.at(1).toLongLong() > 0);
    // The signal gives the amount done and the total. Done must lie strictly between 0 and the
    // total.
    QVERIFY2(last.at(0).toLongLong() > 0 && last.at(0).toLongLong() < last.at(1).toLongLong(),
             qPrintable(QStringLiteral("%1 of %2").arg(last.at(0).toLongLong()).arg(last.at(1).toLongLong())));
    // The release would not arrive any more, so the update is ended here instead of being waited
    // for.
    u->cancel();
}

// An empty expected text means the redirect is followed. The other rows must be refused with the
// target named in the message.
void TstReleaseTrust::redirectsAreJudged_data()
{
    QTest::addColumn<QByteArray>("location"); // PORT: the server's
    QTest::addColumn<QString>("expected");    // empty: it goes through
    QTest::newRow("on to the download host")
        << QByteArray("http://127.0.0.1:PORT/assets/yt-dlp-2099") << QString();
    // Without a host of its own the address is resolved against the server that sent it.
    QTest::newRow("relative") << QByteArray("/assets/yt-dlp-2099") << QString();
    QTest::newRow("on to a local file")
        << QByteArray("file:///etc/passwd")
        << "The release server sent the download of yt-dlp on to file:///etc/passwd, which is not followed";
    QTest::newRow("on to a long address, shortened")
        << "file:///" + QByteArray(300, 'a')
        << "The release server sent the download of yt-dlp on to file:///" + QString(89, QLatin1Char('a'))
               + "..., which is not followed";
    // The host is the same as in the first row, so here the scheme alone makes the difference.
    QTest::newRow("on to another scheme")
        << QByteArray("ftp://127.0.0.1:PORT/yt-dlp")
        << "The release server sent the download of yt-dlp on to ftp://127.0.0.1:PORT/yt-dlp, which is not followed";
}

void TstReleaseTrust::redirectsAreJudged()
{
    QFETCH(QByteArray, location);
    QFETCH(QString, expected);
    // The server's port is known only at run time, so both the address and the expected message
    // get it here.
    const QByteArray port = QByteArray::number(QUrl(m_server.address()).port());
    location.replace("PORT", port);
    expected.replace(QLatin1String("PORT"), QString::fromLatin1(port));
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    const QByteArray release = versionScript("2099.12.12");
    serve(release);
    m_server.setRedirect(ReleaseUpdate::kReleaseFile, location);
    // The file the accepted redirects lead to. It has the same bytes as the release, so it matches
    // the signed sum.
    m_server.setFile(QStringLiteral("yt-dlp-2099"), release);
    const auto [switched, message] = run(*u);
    QCOMPARE(switched, expected.isEmpty());
    if (!switched)
        QCOMPARE(message, expected + kStays);
}

void TstReleaseTrust::fullDiskIsTold()
{
    ZOK_IN_MOUNT_NAMESPACE();
    // The copies folder on a disk too small for the release.
    QVERIFY(mountns::mountTmpfs(m_copies, 64 * 1024));
    // Unmounted at the end of the test, before init removes the case folder that holds the mount
    // point.
    const auto unmount = qScopeGuard([this] { QProcess::execute(QStringLiteral("umount"), {m_copies}); });
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    serve(versionScript("2099.12.13") + QByteArray(256 * 1024, '#'));
    const auto [switched, message] = run(*u);
    QVERIFY(!switched);
    // The message names the copies folder, so the user can tell which disk is full.
    QCOMPARE(message,
             QStringLiteral("yt-dlp could not be stored (the disk holding %1 is full)").arg(m_copies) + kStays);
}

void TstReleaseTrust::readOnlyCopiesFolderIsTold()
{
    ZOK_IN_MOUNT_NAMESPACE();
    // Installed while the folder can still be written; the read-only mount follows, so there is a
    // copy in use that must survive.
    installFirst(versionScript("2099.12.14"));
    const QString inUse = copies::currentProgram(m_copies);
    QVERIFY(mountns::makeReadOnly(m_copies));
    const auto unmount = qScopeGuard([this] { QProcess::execute(QStringLiteral("umount"), {m_copies}); });
    std::unique_ptr<ReleaseUpdate> u(makeUpdate());
    serve(versionScript("2099.12.15"));
    const auto [switched, message] = run(*u);
    QVERIFY(!switched);
    QCOMPARE(
        message,
        QStringLiteral("The new yt-dlp could not be stored in %1 (the folder cannot be written)").arg(m_copies)
            + kStays);
    // The failed update leaves the old copy in use, and it still passes the check that
    // currentProgram makes.
    QCOMPARE(copies::currentProgram(m_copies), inUse);
    QString said;
    // Switching back has to write the state too, so it fails for the same reason but with a
    // message of its own.
    QVERIFY(!u->usePrevious(&said));
    QCOMPARE(said, QStringLiteral("The previous yt-dlp could not be put back (the folder cannot be written)."));
}

ZOK_TEST_MAIN(TstReleaseTrust)
#include "tst_releasetrust.moc"
