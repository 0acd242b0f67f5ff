/*
 * Fetches a release in three transfers, checks it, tries it out and only then makes it the copy in
 * use. Control runs through m_step: checksum list, signature, program, verification, trial, and
 * back to idle, each stage started by the answer to the one before. The signature vouches for the
 * list and the list for the program, so the order of the checks matters. Files in progress live in
 * a temporary folder that finish() removes. m_run changes at the start and end of each run, which
 * lets late answers of an ended run be recognised and dropped.
 */
#include "downloader/ReleaseUpdate.h"

#include "downloader/ToolVersions.h"
#include "platform/DataFolder.h"
#include "platform/DownloaderCopies.h"
#include "platform/FileTransfer.h"
#include "platform/ProgramOutput.h"
#include "platform/SettingsFile.h"
#include "platform/SignatureCheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace copies = platform::DownloaderCopies;

// Each name is used both as the end of the web address and as the file name in the work folder;
// this one is also the entry looked up in the checksum list.
const QString ReleaseUpdate::kReleaseFile = QStringLiteral("yt-dlp");
const QString ReleaseUpdate::kSumsFile = QStringLiteral("SHA2-256SUMS");
const QString ReleaseUpdate::kSignatureFile = QStringLiteral("SHA2-256SUMS.sig");

namespace {
// Added to the end of failure messages, so the texts given to fail() carry no full stop.
const QString kStays = QStringLiteral(", so the yt-dlp in use stays.");
// A checksum list is a few lines per release file.
constexpr qint64 kMaxSmallFile = 1 << 20;
constexpr qint64 kMaxRelease = 256LL * 1024 * 1024;

// The lower-case hex SHA-256 the list gives for name, empty when none. Lines
// read "<hex>  <name>" or "<hex> *<name>" (binary mode).
QString listedSum(const QByteArray &list, const QString &name)
{
    for (const QByteArray &raw : list.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype gap = line.indexOf(' ');
        // A SHA-256 is 32 bytes, so 64 hex digits: the first blank must stand at index 64. Blank
        // lines and lines with a sum of another length are passed over.
        if (gap != 64)
            continue;
        // From the blank on, "  yt-dlp" and " *yt-dlp" both come down to "yt-dlp" once the blanks
        // and the star are gone.
        QByteArray file = line.mid(gap).trimmed();
        if (file.startsWith('*'))
            file = file.mid(1);
        // The whole name must match, so an entry such as "yt-dlp.exe" is not taken for "yt-dlp".
        // The sum is returned in lower case because it is compared as text with the output of
        // toHex().
        if (file == name.toUtf8())
            return QString::fromLatin1(line.left(64)).toLower();
    }
    return QString();
}

// Empty when the file cannot be opened or read. verify() compares the result with a sum that is
// not empty, so such a file fails as a mismatch. The file is hashed from the device and is not
// loaded whole.
QString fileSum(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

// An unreadable file gives an empty array, in which listedSum() finds no entry.
QByteArray readSmall(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(kMaxSmallFile) : QByteArray();
}
} // namespace

ReleaseSource ReleaseSource::defaults()
{
    // The empty third value is the key file; verify() takes it to mean the shipped key.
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
    // Falls back for a missing, blank or overlong value, so each of the three settings can be left
    // out on its own. A value of exactly 4096 characters is still accepted.
    auto text = [&](const char *key, const QString &fallback) {
        const QString v = s.value(QLatin1String(key)).toString().trimmed();
        return v.isEmpty() || v.size() > longest ? fallback : v;
    };
    return {text("releaseAddress", d.stableAddress), text("nightlyReleaseAddress", d.nightlyAddress),
            text("releaseKeyFile", d.keyFile)};
}

QString ReleaseSource::shippedKeyFile()
{
    return platform::shippedDataFile(QStringLiteral("yt-dlp-public-key.asc"));
}

ReleaseUpdate::ReleaseUpdate(QObject *parent) : QObject(parent) {}

ReleaseUpdate::~ReleaseUpdate() = default;

// The transfer limit is handed on in start(), while the program limit is read when the signature
// check and the trial begin. A change during a run therefore reaches only the programs not yet
// started.
void ReleaseUpdate::setTimeLimits(int transferMs, int programMs)
{
    m_transferMs = transferMs;
    m_programMs = programMs;
}

QString ReleaseUpdate::copiesFolder() const { return m_copies.isEmpty() ? copies::folder() : m_copies; }

// Needs m_work, which exists only from start() until finish(); callbacks must check that their run
// is still current before they call this.
QString ReleaseUpdate::workFile(const QString &name) const { return m_work->filePath(name); }

void ReleaseUpdate::start(bool nightly)
{
    if (isRunning())
        return;
    // Makes answers still due from an earlier run count as old.
    ++m_run;
    m_base = nightly ? m_source.nightlyAddress : m_source.stableAddress;
    // File names are simply appended to the address: without the slash, "releases/latest" would
    // become "releases/latestyt-dlp".
    if (!m_base.endsWith(QLatin1Char('/')))
        m_base += QLatin1Char('/');
    // Strict parsing refuses a malformed address where the default mode would try to repair it.
    // The checks below also turn away addresses without a host and schemes other than http and
    // https, such as a local file.
    const QUrl base(m_base, QUrl::StrictMode);
    m_step = Step::Sums;
    if (!base.isValid() || (base.scheme() != QLatin1String("https") && base.scheme() != QLatin1String("http"))
        || base.host().isEmpty())
        return fail(QStringLiteral("The release address \"%1\" is not a web address").arg(m_base));
    // The work folder sits beside the copies, so the checked file only needs
    // a rename to become one.
    const QString folder = copiesFolder();
    // The result is not looked at here: if the folder cannot be made, the temporary folder inside
    // it is not valid either, and that is reported below.
    QDir().mkpath(folder);
    m_work = std::make_unique<QTemporaryDir>(folder + QStringLiteral("/fetch-XXXXXX"));
    if (!m_work->isValid())
        return fail(
            QStringLiteral("The new yt-dlp could not be stored in %1 (%2)").arg(folder, m_work->errorString()));
    // One transfer object serves all runs, so its signals are connected just once; connecting on
    // each start would handle every answer several times.
    if (!m_transfer) {
        m_transfer = new platform::FileTransfer(this);
        connect(m_transfer, &platform::FileTransfer::Finished, this,
                [this](platform::FileTransfer::Outcome o) { onTransferFinished(static_cast<int>(o)); });
        connect(m_transfer, &platform::FileTransfer::Progress, this, [this](qint64 received, qint64 total) {
            // The two small files report nothing, so the progress seen outside belongs to the
            // program alone and does not run to the end three times.
            if (m_step == Step::Release)
                emit Progress(received, total);
        });
    }
    m_transfer->setTimeLimit(m_transferMs);
    fetchNext();
}

void ReleaseUpdate::fetchNext()
{
    // The small files first: a release without a signature fails before the
    // large transfer.
    const QString name = m_step == Step::Sums        ? kSumsFile
                         : m_step == Step::Signature ? kSignatureFile
                                                     : kReleaseFile;
    // The limit differs between the files, so it is set anew before each start: 1 MiB for the list
    // and the signature, 256 MiB for the program.
    m_transfer->setMaxSize(m_step == Step::Release ? kMaxRelease : kMaxSmallFile);
    m_transfer->start(QUrl(m_base + name), workFile(name));
}

void ReleaseUpdate::onTransferFinished(int outcome)
{
    using Outcome = platform::FileTransfer::Outcome;
    // Taken before the step moves on, so the messages name the file whose transfer has just ended.
    const QString name = m_step == Step::Sums        ? kSumsFile
                         : m_step == Step::Signature ? kSignatureFile
                                                     : kReleaseFile;
    switch (static_cast<Outcome>(outcome)) {
    case Outcome::Done: break;
    case Outcome::Cancelled: return finish(false, QStringLiteral("The update was cancelled") + kStays);
    case Outcome::NoConnection:
        return fail(QStringLiteral("The release server %1 could not be reached (%2)")
                        .arg(QUrl(m_base).host(), m_transfer->errorText()));
    case Outcome::ServerError:
        // A missing signature gets its own message, as it says something about the release and not
        // about the server.
        if (m_step == Step::Signature && m_transfer->httpStatus() == 404)
            return fail(QStringLiteral("The release has no signature for its checksum list (%1 is missing)")
                            .arg(kSignatureFile));
        return fail(QStringLiteral("The release server answered %1 for %2")
                        .arg(m_transfer->httpStatus() > 0
                                 ? QStringLiteral("with error %1").arg(m_transfer->httpStatus())
                                 : QStringLiteral("with an error"),
                             name));
    case Outcome::CutShort: return fail(QStringLiteral("The download of %1 was cut short").arg(name));
    case Outcome::TimedOut:
        return fail(QStringLiteral("The release server stopped answering during %1").arg(name));
    case Outcome::TooLarge:
        return fail(QStringLiteral("The release server sent far more than a %1 file").arg(name));
    case Outcome::WriteFailed:
        return fail(QStringLiteral("%1 could not be stored (%2)").arg(name, m_transfer->errorText()));
    case Outcome::Unavailable:
        return fail(QStringLiteral("The network plugin %1, which fetches the release, could not be loaded (%2)")
                        .arg(platform::FileTransfer::pluginFileName(), m_transfer->errorText()));
    }
    // Only a completed transfer gets this far. The step moves on first, because fetchNext()
    // chooses the file by it.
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
    // Kept by the callback to tell whether it still belongs to the current run.
    const quint64 run = m_run;
    platform::checkSignature(
        key, workFile(kSignatureFile), workFile(kSumsFile), m_work->path(), m_programMs, this,
        [this, run, key](platform::SignatureOutcome o) {
            // If this is run 1, cancelling makes m_run 2 and removes the work folder. The late
            // answer then stops here, before workFile() would use the folder that is gone.
            if (run != m_run || m_step != Step::Verify)
                return;
            switch (o) {
            case platform::SignatureOutcome::Good: break;
            case platform::SignatureOutcome::Bad:
                return fail(QStringLiteral("The signature of the checksum list is not the yt-dlp project's"));
            case platform::SignatureOutcome::NoVerifier:
                return fail(QStringLiteral("gpgv, which checks the release's signature, was not found "
                                           "(sudo apt-get install gpgv)"));
            case platform::SignatureOutcome::NoKey:
                return fail(QStringLiteral("The yt-dlp project's public key %1 could not be read").arg(key));
            case platform::SignatureOutcome::TimedOut:
                return fail(QStringLiteral("gpgv did not finish checking the signature in time"));
            }
            // The list is read only after its signature was found good, so the expected sum comes
            // from signed content.
            const QString expected = listedSum(readSmall(workFile(kSumsFile)), kReleaseFile);
            if (expected.isEmpty())
                return fail(QStringLiteral("The signed checksum list has no entry for %1").arg(kReleaseFile));
            const QString actual = fileSum(workFile(kReleaseFile));
            if (actual != expected)
                return fail(
                    QStringLiteral("The downloaded yt-dlp does not match its checksum in the signed list"));
            // The first 16 hex digits of the sum name the copy's folder. The same bytes thus get
            // the same name, which is how install() recognises a release it already has.
            m_newName = actual.left(16);
            install();
        });
}

void ReleaseUpdate::install()
{
    const QString folder = copiesFolder();
    const copies::State state = copies::read(folder);
    // The matching name alone is not enough: if currentProgram() finds nothing to run, the
    // installation goes on and puts the file in place.
    if (state.current == m_newName && !copies::currentProgram(folder).isEmpty())
        return finish(false, QStringLiteral("The newest yt-dlp is already the one in use."));
    const QString target = copies::programOf(folder, m_newName);
    // The same release kept as the previous copy has the same bytes: it is
    // taken as it is. Otherwise the checked file moves into a new folder.
    if (!QFile::exists(target)) {
        // A folder of this name without the program in it is a leftover; it is cleared so that the
        // new copy starts empty.
        QDir(folder + QLatin1Char('/') + m_newName).removeRecursively();
        if (!QDir().mkpath(folder + QLatin1Char('/') + m_newName)
            || !QFile::rename(workFile(kReleaseFile), target))
            return fail(QStringLiteral("The new yt-dlp could not be stored in %1").arg(folder));
    }
    // This is mode 0755. The trial below runs the file, so it must be executable by then; a copy
    // that was kept gets the same permissions.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    m_step = Step::Trial;
    const quint64 run = m_run;
    // The new program has to run and name its version before the stored state changes, so a file
    // that cannot run here does not replace the one in use.
    platform::runForOutput(
        target, {QStringLiteral("--version")}, m_programMs, this,
        [this, run, folder, state](const platform::ProgramResult &r) {
            if (run != m_run || m_step != Step::Trial)
                return;
            const QString version = ToolVersions::parse(QStringLiteral("yt-dlp"), r.output);
            // Clears away a copy that failed, unless it is the one kept as the previous version:
            // that folder was there before this run and the state still refers to it.
            auto discard = [&] {
                if (!(state.hasPrevious && state.previous == m_newName))
                    QDir(folder + QLatin1Char('/') + m_newName).removeRecursively();
            };
            if (!r.started) {
                discard();
                return fail(QStringLiteral("The new yt-dlp could not be started (%1)").arg(r.error));
            }
            if (r.timedOut) {
                discard();
                return fail(QStringLiteral("The new yt-dlp did not answer --version in time"));
            }
            // An exit code of 0 is not enough; output in which no version can be found counts as a
            // failure too.
            if (r.crashed || r.exitCode != 0 || version.isEmpty()) {
                discard();
                // Takes the last line of the output, at most 200 characters: "Traceback", then
                // "ImportError" gives "ImportError".
                const QString said =
                    QString::fromUtf8(r.output).trimmed().section(QLatin1Char('\n'), -1).left(200);
                return fail(QStringLiteral("The new yt-dlp did not run (exit code %1%2)")
                                .arg(r.exitCode)
                                .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said));
            }
            QString error;
            // The copy in use so far becomes the previous one. With A in use and B before it,
            // installing C stores C and A, and B is removed below. An empty state.current is kept
            // as well and stands for the yt-dlp found without a copy.
            if (!copies::write(folder, {m_newName, state.current, true}, &error)) {
                discard();
                return fail(QStringLiteral("The switch to the new yt-dlp could not be written (%1)").arg(error));
            }
            // Copies older than the previous one are no longer reachable.
            QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot);
            while (it.hasNext()) {
                const QString name = QFileInfo(it.next()).fileName();
                // isCopyName() keeps other folders in this place from being deleted along with the
                // old copies.
                if (copies::isCopyName(name) && name != m_newName && name != state.current)
                    QDir(it.filePath()).removeRecursively();
            }
            finish(
                true,
                QStringLiteral("yt-dlp %1 is now in use; its signature and checksum were verified.").arg(version));
        });
}

void ReleaseUpdate::cancel()
{
    if (!isRunning())
        return;
    if (m_transfer && m_transfer->isRunning()) {
        // Returning here leaves the ending to onTransferFinished(); calling finish() as well would
        // announce the end twice.
        m_transfer->cancel(); // Finished(Cancelled) follows
        return;
    }
    // Checking or trying the file: its answer is ignored from now on.
    finish(false, QStringLiteral("The update was cancelled") + kStays);
}

void ReleaseUpdate::fail(const QString &what) { finish(false, what + kStays); }

// Each run that was started ends here, whether it switched, failed or was cancelled. The step, the
// run number and the work folder are all settled before the signal goes out, so a receiver may
// start the next run straight from its slot.
void ReleaseUpdate::finish(bool switched, const QString &message)
{
    m_step = Step::Idle;
    ++m_run;
    m_work.reset();
    emit Finished(switched, message);
}

bool ReleaseUpdate::hasPrevious() const
{
    const QString folder = copiesFolder();
    const copies::State state = copies::read(folder);
    // The flag is needed besides the name, because an empty previous name is a valid place to go
    // back to.
    if (!state.hasPrevious)
        return false;
    // Going back to the one found without a copy of ours always works.
    return state.previous.isEmpty() || QFileInfo(copies::programOf(folder, state.previous)).isExecutable();
}

bool ReleaseUpdate::usePrevious(QString *message)
{
    const QString folder = copiesFolder();
    const copies::State state = copies::read(folder);
    // Refused during a run as well: install() has read the state by the time of the trial and
    // writes from that reading, so a swap made in between would be lost.
    if (isRunning() || !hasPrevious()) {
        if (message)
            *message = QStringLiteral("There is no previous yt-dlp to go back to.");
        return false;
    }
    QString error;
    // The two copies change places, so a second call undoes the first: C in use with A before it
    // becomes A with C before it. No folder is deleted.
    if (!copies::write(folder, {state.previous, state.current, true}, &error)) {
        if (message)
            *message = QStringLiteral("The previous yt-dlp could not be put back (%1).").arg(error);
        return false;
    }
    if (message)
        *message = QStringLiteral("The previous yt-dlp is in use again; the next download uses it.");
    return true;
}
