/*
 * Fetches the newest yt-dlp, proves it against a signed checksum list and makes it the copy in
 * use, or leaves everything as it was and says why. An update is a chain of callbacks: start()
 * takes the lock and a work folder, three transfers follow one another, then verify(), install(),
 * compareWithInUse() and switchTo() each hand on to the next. m_step says which answer is awaited,
 * and m_run tells answers of an ended run apart. Success, failure and cancelling all end in
 * finish(), which frees the lock and reports. usePrevious() needs no network: it swaps the two
 * copies named in the state record that switchTo() writes.
 */
#include "downloader/ReleaseUpdate.h"

#include "downloader/ToolVersions.h"
#include "platform/DataFolder.h"
#include "platform/DownloaderCopies.h"
#include "platform/FileTransfer.h"
#include "platform/ProgramOutput.h"
#include "platform/SettingsFile.h"
#include "platform/SignatureCheck.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>

namespace copies = platform::DownloaderCopies;

// Each name serves twice: appended to the release address it is what is asked for, and in the work
// folder it is what the file is stored as. kReleaseFile is also the entry looked up in the
// checksum list.
const QString ReleaseUpdate::kReleaseFile = QStringLiteral("yt-dlp");
const QString ReleaseUpdate::kSumsFile = QStringLiteral("SHA2-256SUMS");
const QString ReleaseUpdate::kSignatureFile = QStringLiteral("SHA2-256SUMS.sig");

namespace {
// The tail of a failure sentence. It brings its own comma and full stop, so the text put before it
// must end without punctuation.
QString stays() { return QCoreApplication::translate("ReleaseUpdate", ", so the yt-dlp in use stays."); }
// A checksum list is a few lines per release file.
constexpr qint64 kMaxSmallFile = 1 << 20;
// Both limits are handed to the transfer before each file, so an endless answer cannot fill the
// disk; the small one also bounds what readSmall() takes into memory.
constexpr qint64 kMaxRelease = 256LL * 1024 * 1024;
// The bar's share of each file: the small ones are quick, but show.
constexpr qint64 kBarTotal = 1000;
// With these shares the list fills 0 to 50 of the bar, the signature 50 to 100 and the release the
// remaining 900 steps up to 1000.
constexpr qint64 kSumsShare = 50;
constexpr qint64 kSignatureShare = 50;

// The lower-case hex SHA-256 the list gives for name, empty when none. Lines
// read "<hex>  <name>" or "<hex> *<name>" (binary mode).
QString listedSum(const QByteArray &list, const QString &name)
{
    for (const QByteArray &raw : list.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype gap = line.indexOf(' ');
        // A SHA-256 is 32 bytes, so 64 hex digits must stand before the first space. Blank lines,
        // and lines with a shorter or longer sum, are passed over rather than failing the whole
        // list.
        if (gap != 64)
            continue;
        // The cut still begins with the separating space or spaces; trimming takes them off, so
        // both line forms leave the name, with a star in front in binary mode.
        QByteArray file = line.mid(gap).trimmed();
        if (file.startsWith('*'))
            file = file.mid(1);
        // The whole name has to match, since a release lists several files whose names begin
        // alike: "yt-dlp.exe" must not supply the sum for "yt-dlp". The first match wins.
        if (file == name.toUtf8())
            return QString::fromLatin1(line.left(64)).toLower();
    }
    return QString();
}

QByteArray readSmall(const QString &path)
{
    // A file that cannot be opened reads as empty, which listedSum() then reports as having no
    // entry, so the update stops.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(kMaxSmallFile) : QByteArray();
}

QString dateOf(qint64 seconds)
{
    // Taken in UTC, so the same expiry gives the same day in every time zone.
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd"));
}

// Why a file could not be written, as the user reads it.
QString storeFailure(const QString &folder, const QString &errorText)
{
    // Less than 64 KiB free counts as full and replaces the system's own error text, whatever that
    // says. When the disk cannot be queried, the given text is used.
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.bytesAvailable() < 64 * 1024)
        return QCoreApplication::translate("ReleaseUpdate", "the disk holding %1 is full").arg(folder);
    return errorText;
}

// An address from the server, short enough for the sentence under the buttons.
QString shortened(const QString &text)
{
    // The dots count towards the limit: a text of 150 characters becomes its first 97 plus three
    // dots, 100 in all.
    constexpr qsizetype longest = 100;
    return text.size() <= longest ? text : text.left(longest - 3) + QStringLiteral("...");
}

QString duration(int ms)
{
    // Rounds up at both levels, so a limit is never named shorter than it is: 1500 ms gives 2
    // seconds, 119000 ms gives 119 seconds, and 121000 ms gives (121 + 59) / 60 = 3 minutes.
    const int seconds = (ms + 999) / 1000;
    if (seconds < 120)
        return seconds == 1 ? QCoreApplication::translate("ReleaseUpdate", "1 second")
                            : QCoreApplication::translate("ReleaseUpdate", "%1 seconds").arg(seconds);
    return QCoreApplication::translate("ReleaseUpdate", "%1 minutes").arg((seconds + 59) / 60);
}
} // namespace

ReleaseSource ReleaseSource::defaults()
{
    // The empty third field is the key file; verify() takes the shipped key when it is empty.
    return {QStringLiteral("https://github.com/yt-dlp/yt-dlp/releases/latest/download/"),
            QStringLiteral("https://github.com/yt-dlp/yt-dlp-nightly-builds/releases/latest/download/"),
            QString()};
}

ReleaseSource ReleaseSource::read()
{
    // The per-user settings file, falling back to the system-wide one.
    const auto settings = platform::openUserSettings();
    QSettings &s = *settings;
    s.beginGroup(QStringLiteral("Downloader"));
    const ReleaseSource d = defaults();
    constexpr qsizetype longest = 4096;
    // A missing, blank or overlong entry falls back to the default on its own, so one bad line in
    // the settings file does not affect the other two values. 4096 characters are still accepted,
    // 4097 are not.
    auto text = [&](const char *key, const QString &fallback) {
        const QString v = s.value(QLatin1String(key)).toString().trimmed();
        return v.isEmpty() || v.size() > longest ? fallback : v;
    };
    return {text("releaseAddress", d.stableAddress), text("nightlyReleaseAddress", d.nightlyAddress),
            text("releaseKeyFile", d.keyFile)};
}

QString ReleaseSource::shippedKeyFile()
{
    return platform::installedDataFile(QStringLiteral("yt-dlp-public-key.asc"));
}

ReleaseUpdate::ReleaseUpdate(QObject *parent) : QObject(parent) {}

ReleaseUpdate::~ReleaseUpdate() = default;

// A source set here holds for every later update: start() no longer reads the settings file once
// m_sourceFixed is true.
void ReleaseUpdate::setSource(const ReleaseSource &source)
{
    m_source = source;
    m_sourceFixed = true;
}

// The first limit goes to the transfer when an update starts. The second is applied to each
// program run on the way: the signature check, the trial of the new copy and the version query of
// the one in use.
void ReleaseUpdate::setTimeLimits(int transferMs, int programMs)
{
    m_transferMs = transferMs;
    m_programMs = programMs;
}

// The first limit covers the whole update, from the first transfer to the switch, while the rate
// and its window catch a server that keeps sending but hardly gets anywhere. start() reads all
// three, so a change during an update counts from the next one.
void ReleaseUpdate::setUpdateLimits(int wholeMs, qint64 lowestBytesPerSecond, int rateWindowMs)
{
    m_wholeMs = wholeMs;
    m_lowestRate = lowestBytesPerSecond;
    m_rateWindowMs = rateWindowMs;
}

QString ReleaseUpdate::copiesFolder() const { return m_copies.isEmpty() ? copies::folder() : m_copies; }

// Valid only while an update holds its work folder: m_work is null before start() makes it and
// again after finish().
QString ReleaseUpdate::workFile(const QString &name) const { return m_work->filePath(name); }

QString ReleaseUpdate::currentFileName() const
{
    // Meaningful in the three transfer steps. Every step other than the first two gives the
    // release file.
    return m_step == Step::Sums ? kSumsFile : m_step == Step::Signature ? kSignatureFile : kReleaseFile;
}

void ReleaseUpdate::removeLeftovers(const QString &folder) const
{
    // Fetch folders of an update that was killed; none of a live one is
    // there while the lock is held.
    QDirIterator it(folder, {copies::kFetchPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext())
        QDir(it.next()).removeRecursively();
}

void ReleaseUpdate::start(bool nightly)
{
    // A second start during an update is dropped without a Finished signal; the running one still
    // reports its own end.
    if (isRunning())
        return;
    // A new number per run, so a program started by an earlier run cannot have its late answer
    // taken for this one's.
    ++m_run;
    // The settings file may have changed since the last update.
    if (!m_sourceFixed)
        m_source = ReleaseSource::read();
    m_base = nightly ? m_source.nightlyAddress : m_source.stableAddress;
    // File names are simply appended to the address, so a base ending in "download" would
    // otherwise ask for "downloadyt-dlp".
    if (!m_base.endsWith(QLatin1Char('/')))
        m_base += QLatin1Char('/');
    // Strict parsing rejects a malformed address instead of quietly mending it, so the user is
    // told about a mistyped setting.
    const QUrl base(m_base, QUrl::StrictMode);
    m_step = Step::Sums;
    m_deadlinePassed = false;
    if (!base.isValid() || (base.scheme() != QLatin1String("https") && base.scheme() != QLatin1String("http"))
        || base.host().isEmpty())
        return fail(tr("The release address \"%1\" is not a web address").arg(m_base));
    const QString folder = copiesFolder();
    QDir().mkpath(folder);
    QString lockError;
    // Held until finish(), so clearing leftovers, storing the copy and writing the state cannot
    // mix with an update in another window. No lock and no error text means that someone else
    // holds it; an error text means the folder itself is the trouble.
    m_lock = copies::tryLock(folder, &lockError);
    if (!m_lock)
        return fail(lockError.isEmpty()
                        ? tr("Another update of yt-dlp is running (in another window)")
                        : tr("The new yt-dlp could not be stored in %1 (%2)").arg(folder, lockError));
    removeLeftovers(folder);
    // The work folder sits beside the copies, so the checked file only needs
    // a rename to become one.
    m_work = std::make_unique<QTemporaryDir>(folder + QLatin1Char('/') + copies::kFetchPrefix
                                             + QStringLiteral("XXXXXX"));
    if (!m_work->isValid())
        return fail(tr("The new yt-dlp could not be stored in %1 (%2)")
                        .arg(folder, storeFailure(folder, m_work->errorString())));
    // Made by the first update that gets this far and reused by later ones. Connecting again on
    // each start would make every signal arrive several times.
    if (!m_transfer) {
        m_transfer = new platform::FileTransfer(this);
        connect(m_transfer, &platform::FileTransfer::Finished, this,
                [this](platform::FileTransfer::Outcome o) { onTransferFinished(static_cast<int>(o)); });
        connect(m_transfer, &platform::FileTransfer::Progress, this, &ReleaseUpdate::onTransferProgress);
        m_deadline = new QTimer(this);
        m_deadline->setSingleShot(true);
        connect(m_deadline, &QTimer::timeout, this, &ReleaseUpdate::onDeadline);
    }
    m_transfer->setTimeLimit(m_transferMs);
    m_transfer->setLowestRate(m_lowestRate, m_rateWindowMs);
    // One timer for all that follows. It keeps running through the signature check and the trial,
    // and finish() stops it.
    m_deadline->start(m_wholeMs);
    emit Progress(0, kBarTotal);
    fetchNext();
}

void ReleaseUpdate::fetchNext()
{
    // The small files first: a release without a signature fails before the
    // large transfer.
    const QString name = currentFileName();
    m_transfer->setMaxSize(m_step == Step::Release ? kMaxRelease : kMaxSmallFile);
    // The result arrives in onTransferFinished(), which moves m_step on and calls this method
    // again until all three files are there.
    m_transfer->start(QUrl(m_base + name), workFile(name));
}

void ReleaseUpdate::onTransferProgress(qint64 received, qint64 total)
{
    // Where this file's stretch of the bar begins and how long it is. With 50 of 200 bytes of the
    // release received, before is 100, share is 900 and part is 225, so 325 of 1000 is shown.
    const qint64 before = m_step == Step::Sums        ? 0
                          : m_step == Step::Signature ? kSumsShare
                                                      : kSumsShare + kSignatureShare;
    const qint64 share = m_step == Step::Sums        ? kSumsShare
                         : m_step == Step::Signature ? kSignatureShare
                                                     : kBarTotal - kSumsShare - kSignatureShare;
    // Without a known total the bar waits at the start of the stretch. The bound keeps it inside
    // the stretch when more arrives than was announced.
    const qint64 part = total > 0 ? share * qBound<qint64>(0, received, total) / total : 0;
    emit Progress(before + part, kBarTotal);
}

void ReleaseUpdate::onDeadline()
{
    if (!isRunning())
        return;
    // Set before the cancel below, because a passed deadline and the user's Cancel both come back
    // as the same outcome; this flag is what picks the message.
    m_deadlinePassed = true;
    if (m_transfer->isRunning())
        return m_transfer->cancel(); // Finished(Cancelled) follows
    fail(tr("The update took longer than %1").arg(duration(m_wholeMs)));
}

void ReleaseUpdate::onTransferFinished(int outcome)
{
    using Outcome = platform::FileTransfer::Outcome;
    const QString name = currentFileName();
    switch (static_cast<Outcome>(outcome)) {
    case Outcome::Done: break;
    case Outcome::Cancelled:
        if (m_deadlinePassed)
            return fail(tr("The update took longer than %1").arg(duration(m_wholeMs)));
        return finish(false, tr("The update was cancelled") + stays());
    case Outcome::NoConnection:
        return fail(tr("The release server %1 could not be reached (%2)")
                        .arg(QUrl(m_base).host(), m_transfer->errorText()));
    case Outcome::ServerError:
        // A missing signature is told apart from other server errors, since it means the release
        // itself is unsigned and not that the server is in trouble. Other statuses, and a 404 for
        // the other two files, get the general message.
        if (m_step == Step::Signature && m_transfer->httpStatus() == 404)
            return fail(
                tr("The release has no signature for its checksum list (%1 is missing)").arg(kSignatureFile));
        return fail(tr("The release server answered %1 for %2")
                        .arg(m_transfer->httpStatus() > 0 ? tr("with error %1").arg(m_transfer->httpStatus())
                                                          : tr("with an error"),
                             name));
    case Outcome::CutShort: return fail(tr("The download of %1 was cut short").arg(name));
    case Outcome::TimedOut: return fail(tr("The release server stopped answering during %1").arg(name));
    case Outcome::TooSlow:
        return fail(tr("The release server sent %1 too slowly (%2)").arg(name, m_transfer->errorText()));
    case Outcome::TooLarge: return fail(tr("The release server sent far more than a %1 file").arg(name));
    case Outcome::Redirected:
        return fail(tr("The release server sent the download of %1 on to %2, which is not followed")
                        .arg(name, shortened(m_transfer->errorText())));
    case Outcome::WriteFailed:
        return fail(
            tr("%1 could not be stored (%2)").arg(name, storeFailure(copiesFolder(), m_transfer->errorText())));
    case Outcome::Unavailable:
        return fail(tr("The network plugin %1, which fetches the release, could not be loaded (%2)")
                        .arg(platform::FileTransfer::pluginFileName(), m_transfer->errorText()));
    }
    // Reached only when the current file is complete, as every other outcome has returned above.
    // The step must change before fetchNext(), which derives name and size limit from it.
    if (m_step == Step::Sums) {
        m_step = Step::Signature;
        return fetchNext();
    }
    if (m_step == Step::Signature) {
        m_step = Step::Release;
        return fetchNext();
    }
    verify();
}

void ReleaseUpdate::verify()
{
    m_step = Step::Verify;
    const QString key = m_source.keyFile.isEmpty() ? ReleaseSource::shippedKeyFile() : m_source.keyFile;
    // Copied into the callback to compare with m_run later. The step alone would not do: after a
    // cancel and a new start, the old answer could arrive while the new run is also in its Verify
    // step.
    const quint64 run = m_run;
    platform::checkSignature(
        key, workFile(kSignatureFile), workFile(kSumsFile), m_work->path(), m_programMs, this,
        [this, run, key](const platform::SignatureResult &r) {
            if (run != m_run || m_step != Step::Verify)
                return;
            using platform::SignatureOutcome;
            // Good is the one outcome that goes on to the checksum. The signature covers the list
            // and not the program, so the list's sum may be used only after this point, and the
            // sum is what ties the program to the signature.
            switch (r.outcome) {
            case SignatureOutcome::Good: break;
            case SignatureOutcome::Bad:
                return fail(tr("The signature of the checksum list is not the yt-dlp project's"));
            case SignatureOutcome::KeyExpired:
                return fail(tr("The yt-dlp project's signing key %1 has expired%2")
                                .arg(key, r.when > 0 ? tr(" (on %1)").arg(dateOf(r.when)) : QString()));
            case SignatureOutcome::KeyRevoked:
                return fail(tr("The yt-dlp project's signing key %1 has been revoked").arg(key));
            case SignatureOutcome::SignatureExpired:
                return fail(tr("The signature of the checksum list has expired%1")
                                .arg(r.when > 0 ? tr(" (on %1)").arg(dateOf(r.when)) : QString()));
            case SignatureOutcome::NoVerifier:
                return fail(tr("gpgv, which checks the release's signature, was not found "
                               "(sudo apt-get install gpgv)"));
            case SignatureOutcome::NoKey:
                return fail(tr("The yt-dlp project's public key %1 could not be read").arg(key));
            case SignatureOutcome::TimedOut: return fail(tr("gpgv did not finish checking the signature in time"));
            }
            const QString expected = listedSum(readSmall(workFile(kSumsFile)), kReleaseFile);
            // Also the result when the list could not be read back from the work folder.
            if (expected.isEmpty())
                return fail(tr("The signed checksum list has no entry for %1").arg(kReleaseFile));
            if (copies::fileSum(workFile(kReleaseFile)) != expected)
                return fail(tr("The downloaded yt-dlp does not match its checksum in the signed list"));
            // From here on the sum identifies the new copy: the later steps derive its folder name
            // from it, until finish() clears it.
            m_newSum = expected;
            install();
        });
}

void ReleaseUpdate::install()
{
    const QString folder = copiesFolder();
    // The name comes from the checksum, so the same release lands in the same folder every time,
    // and fetching it again can be recognised.
    const QString name = copies::nameOf(m_newSum);
    const copies::State state = copies::read(folder);
    // Nothing is switched, yet this is no failure, so finish() is called without the "stays"
    // ending. A current copy whose bytes have changed does not pass here and is repaired by the
    // steps below.
    if (state.current == name && copies::checkCurrent(folder) == copies::Check::Intact)
        return finish(false, tr("The newest yt-dlp is already the one in use."));
    const QString target = copies::programOf(folder, name);
    // The same release kept as the previous copy is taken as it is while its
    // bytes are the verified ones. Anything else at its path (a planted or
    // emptied file) is replaced by the checked file, which is on the disk
    // before the state can name it.
    if (!copies::isIntact(folder, name, m_newSum)) {
        const QString source = workFile(kReleaseFile);
        QString error;
        // QFile::rename() does not overwrite an existing file, so whatever occupies the copy's
        // folder has to go first.
        QDir(folder + QLatin1Char('/') + name).removeRecursively();
        // The mode is 0755: a fetched file is not executable by itself, and only its owner may
        // change it.
        QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // The order matters: the bytes reach the disk first, then the file moves into its folder,
        // then both folder entries are synced. The chain stops at the first failure. A failed
        // mkpath() or rename() leaves error empty, and the message then has no reason in brackets.
        if (!copies::syncFile(source, &error) || !QDir().mkpath(folder + QLatin1Char('/') + name)
            || !QFile::rename(source, target) || !copies::syncFolder(folder + QLatin1Char('/') + name, &error)
            || !copies::syncFolder(folder, &error))
            return fail(
                tr("The new yt-dlp could not be stored in %1%2")
                    .arg(folder, error.isEmpty() ? QString() : tr(" (%1)").arg(storeFailure(folder, error))));
    }
    // Needed for a copy that was already there, which skipped the block above and may have lost
    // its executable bits.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Reads the bytes once more at their final place, just before they are run for the first time,
    // as the earlier check was made on the file in the work folder.
    if (!copies::isIntact(folder, name, m_newSum)) {
        discard();
        return fail(tr("The new yt-dlp changed after it was checked"));
    }
    m_step = Step::Trial;
    const quint64 run = m_run;
    // The state record still names the old copy during this trial, so a program that cannot run on
    // this machine is thrown away without ever having been in use.
    platform::runForOutput(
        target, {QStringLiteral("--version")}, m_programMs, this, [this, run](const platform::ProgramResult &r) {
            if (run != m_run || m_step != Step::Trial)
                return;
            const QString version = ToolVersions::parse(QStringLiteral("yt-dlp"), r.output);
            if (!r.started) {
                discard();
                return fail(tr("The new yt-dlp could not be started (%1)").arg(r.error));
            }
            if (r.timedOut) {
                discard();
                return fail(tr("The new yt-dlp did not answer --version in time"));
            }
            // A clean exit is not enough: output without a recognisable version also counts as not
            // running.
            if (r.crashed || r.exitCode != 0 || version.isEmpty()) {
                discard();
                // Keeps the last line of the output, at most 200 characters of it. Trimming first
                // matters, as a final line break would make that last line empty.
                const QString said =
                    QString::fromUtf8(r.output).trimmed().section(QLatin1Char('\n'), -1).left(200);
                return fail(tr("The new yt-dlp did not run (exit code %1%2)")
                                .arg(r.exitCode)
                                .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said));
            }
            compareWithInUse(version);
        });
}

void ReleaseUpdate::compareWithInUse(const QString &version)
{
    // A validly signed older release (a replay by whoever controls the
    // network or a mirror) never replaces a newer one: only "Use the
    // previous version" goes back, as the user's own choice.
    const QString folder = copiesFolder();
    const copies::State state = copies::read(folder);
    const QString own = copies::currentProgram(folder);
    // The program in use need not be one of the copies kept here; m_inUse, when set, names it, and
    // otherwise the current copy is taken.
    const QString inUse = m_inUse ? m_inUse() : own;
    const QString target = copies::programOf(folder, copies::nameOf(m_newSum));
    // Canonical paths make a link and its target count as one file. With nothing in use, or the
    // very same file, there is no other version to compare with, and the empty string makes
    // switchTo() leave out the age test.
    if (inUse.isEmpty() || QFileInfo(inUse).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return switchTo(version, QString());
    // For the program's own copy the version noted at its installation is enough, which saves
    // running it.
    if (inUse == own && !state.currentVersion.isEmpty())
        return switchTo(version, state.currentVersion);
    m_step = Step::Compare;
    const quint64 run = m_run;
    platform::runForOutput(inUse, {QStringLiteral("--version")}, m_programMs, this,
                           [this, run, version](const platform::ProgramResult &r) {
                               if (run != m_run || m_step != Step::Compare)
                                   return;
                               // One that does not tell its version is no reason to keep it.
                               switchTo(version, r.started && !r.timedOut
                                                     ? ToolVersions::parse(QStringLiteral("yt-dlp"), r.output)
                                                     : QString());
                           });
}

void ReleaseUpdate::switchTo(const QString &version, const QString &inUseVersion)
{
    const QString folder = copiesFolder();
    const QString name = copies::nameOf(m_newSum);
    // Only a strictly older version is refused. An equal one passes, so a build with the same
    // version but other bytes can still be installed, and an unknown version in use does not block
    // the update.
    if (!inUseVersion.isEmpty() && ToolVersions::compare(version, inUseVersion) < 0) {
        discard();
        return fail(
            tr("The release offered, yt-dlp %1, is older than yt-dlp %2 in use").arg(version, inUseVersion));
    }
    const copies::State state = copies::read(folder);
    // The copy in use moves into the previous place. With A in use and B as previous, installing C
    // records C and A, and B's folder is removed further down.
    copies::State next{name, state.current, true, m_newSum, version, state.currentSum, state.currentVersion};
    if (state.current == name) {
        // A repair of the copy in use: the previous one stays.
        next.previous = state.previous;
        next.hasPrevious = state.hasPrevious;
        next.previousSum = state.previousSum;
        next.previousVersion = state.previousVersion;
    } else if (state.current.isEmpty() || copies::checkCurrent(folder) != copies::Check::Intact) {
        // The one found on the system, whose version was just read.
        next.previousVersion = state.current.isEmpty() ? inUseVersion : QString();
    }
    QString error;
    // This write is the switch itself. It comes after the copy is stored and tried, and before old
    // copies are removed, so a failed write does not cost the user the copy to go back to.
    if (!copies::write(folder, next, &error)) {
        discard();
        return fail(tr("The switch to the new yt-dlp could not be written (%1)").arg(storeFailure(folder, error)));
    }
    // Copies older than the previous one are no longer reachable.
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString other = QFileInfo(it.next()).fileName();
        // Compared with the record just written, so the copy in use and the one to go back to both
        // stay. Folders that do not carry a copy's name are left alone.
        if (copies::isCopyName(other) && other != next.current && other != next.previous)
            QDir(it.filePath()).removeRecursively();
    }
    // The one place that reports a switch; every other end of an update passes false.
    finish(true, tr("yt-dlp %1 is now in use; its signature and checksum were verified.").arg(version));
}

void ReleaseUpdate::discard()
{
    // The copy made for this update goes, unless it is the previous one.
    const QString folder = copiesFolder();
    // Depends on m_newSum, which finish() clears, so this has to be called before fail() or
    // finish().
    const QString name = copies::nameOf(m_newSum);
    const copies::State state = copies::read(folder);
    // The current copy is spared too, as an update may be repairing it in place. The name test
    // comes first because an empty name would aim the removal at the whole copies folder.
    if (copies::isCopyName(name) && !(state.hasPrevious && state.previous == name) && state.current != name)
        QDir(folder + QLatin1Char('/') + name).removeRecursively();
}

void ReleaseUpdate::cancel()
{
    if (!isRunning())
        return;
    if (m_transfer && m_transfer->isRunning()) {
        m_transfer->cancel(); // Finished(Cancelled) follows
        return;
    }
    // Checking or trying the file: its answer is ignored from now on.
    if (m_step == Step::Trial || m_step == Step::Compare)
        discard();
    // A program still running is not stopped here. finish() raises m_run, and the callback returns
    // at once when its answer comes.
    finish(false, tr("The update was cancelled") + stays());
}

void ReleaseUpdate::fail(const QString &what) { finish(false, what + stays()); }

void ReleaseUpdate::finish(bool switched, const QString &message)
{
    // Everything is reset before the signal at the end, so a slot connected to Finished finds the
    // update idle and the lock free, and may start another or go back to the previous copy.
    m_step = Step::Idle;
    ++m_run;
    if (m_deadline)
        m_deadline->stop();
    // The work folder goes before the lock does.
    m_work.reset();
    m_lock.reset();
    m_newSum.clear();
    emit Finished(switched, message);
}

bool ReleaseUpdate::hasPrevious() const
{
    // Read from the disk on each call, since another window may have changed the record or the
    // files in the meantime.
    const QString folder = copiesFolder();
    const copies::State state = copies::read(folder);
    if (!state.hasPrevious)
        return false;
    // Going back to the one found without a copy of ours always works.
    if (state.previous.isEmpty())
        return true;
    // A recorded copy counts only while it can be run and its bytes still match the sum noted for
    // it, so a damaged one is not offered.
    return QFileInfo(copies::programOf(folder, state.previous)).isExecutable()
           && copies::isIntact(folder, state.previous, state.previousSum);
}

bool ReleaseUpdate::usePrevious(QString *message)
{
    const QString folder = copiesFolder();
    auto tell = [message](const QString &text) {
        if (message)
            *message = text;
    };
    if (isRunning() || !hasPrevious()) {
        tell(tr("There is no previous yt-dlp to go back to."));
        return false;
    }
    QString lockError;
    // A local lock, let go on every return. It makes the read and the write below one step as seen
    // by an update in another window.
    const std::unique_ptr<QLockFile> lock = copies::tryLock(folder, &lockError);
    if (!lock) {
        tell(lockError.isEmpty() ? tr("An update of yt-dlp is running in another window; the one in use stays.")
                                 : tr("The previous yt-dlp could not be put back (%1).").arg(lockError));
        return false;
    }
    const copies::State now = copies::read(folder); // as it is under the lock
    // Current and previous change places with their sums and versions, and wentBack flips. With B
    // in use and A before it, the first call gives A and B, the second B and A again. No copy is
    // deleted, and an empty name moves along like any other, standing for the program found
    // without a copy.
    copies::State next{now.previous,   now.current,        true,         now.previousSum, now.previousVersion,
                       now.currentSum, now.currentVersion, !now.wentBack};
    QString error;
    if (!copies::write(folder, next, &error)) {
        tell(tr("The previous yt-dlp could not be put back (%1).").arg(error));
        return false;
    }
    // Going back twice is going forward again, to the newer one.
    tell(next.wentBack ? tr("The previous yt-dlp is in use again; the next download uses it.")
                       : tr("The newer yt-dlp is in use again; the next download uses it."));
    return true;
}
