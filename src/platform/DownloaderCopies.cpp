/*
 * Keeps track of downloader copies, each in a subfolder named after the start of its program's
 * SHA-256 sum, with a small text file saying which copy is current and which was previous. read()
 * and write() convert that file to and from a State, and currentProgram() gives out a path only
 * after checkCurrent() has hashed the program and found it matching. fileSum() remembers sums, so
 * repeated checks of an unchanged file don't read it again. tryLock() offers a lock file for
 * changes; read() and write() don't take it themselves.
 */
#include "platform/DownloaderCopies.h"

#include "platform/DataFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::DownloaderCopies {

namespace {
const QString kStateFile = QStringLiteral("in-use.txt");
const QString kLockFile = QStringLiteral("update.lock");
constexpr qint64 kMaxStateSize = 4096;
// Sixteen hex digits are 64 bits of the sum; isIntact() also takes this as the shortest name that
// can vouch for a program by itself.
constexpr qsizetype kNameLength = 16;

// Lower case only, as QByteArray::toHex() writes it. Empty text passes, so callers check the
// length themselves.
bool isHex(const QString &text)
{
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
              || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

// Versions are digits and dots ("2026.08.19", "2026.08.19.232556").
bool isVersion(const QString &text)
{
    if (text.size() > 32)
        return false;
    // QChar::isDigit() also accepts digits of other scripts, hence the limit to ASCII.
    for (const QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.'))
            return false;
    return true;
}

// What tells a file apart from the one hashed before: a rewrite changes its
// change time even when its size and modification time are put back.
struct Identity
{
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const Identity &) const = default;
};

bool identify(const QString &path, Identity *id)
{
    struct stat st
    {
    };
    // stat() follows links, so a link is identified by its target. Anything but a regular file is
    // refused and *id is left as it was.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    id->size = st.st_size;
    // Whole nanoseconds in one number: 2 s and 5 ns become 2000000005.
    id->modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id->changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    id->inode = st.st_ino;
    id->device = st.st_dev;
    return true;
}

bool syncPath(const QString &path, int flags, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = qt_error_string(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    // The reason is taken before close(), which may overwrite errno.
    if (!ok && error)
        *error = qt_error_string(errno);
    ::close(fd);
    return ok;
}
} // namespace

QString folder() { return writableDataFolder() + QStringLiteral("/downloader"); }

// With only 0-9 and a-f allowed, a name holds no slash or dot, so a path built from it by
// programOf() stays below the given folder.
bool isCopyName(const QString &name) { return !name.isEmpty() && name.size() <= 64 && isHex(name); }

bool isSum(const QString &sum) { return sum.size() == 64 && isHex(sum); }

QString nameOf(const QString &sum) { return sum.left(kNameLength); }

State read(const QString &folder)
{
    // A missing or unreadable file gives the default State, the same as when no copy was ever
    // recorded.
    State s;
    QFile file(folder + QLatin1Char('/') + kStateFile);
    if (!file.open(QIODevice::ReadOnly))
        return s;
    // Only the first 4096 bytes count. Lines may come in any order, since sums are matched against
    // the names after the loop.
    const QByteArray text = file.read(kMaxStateSize);
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromLatin1(line.mid(eq + 1));
        // A malformed sum or version is dropped by itself; the copy's name is still used.
        if (key == "currentSum" || key == "previousSum") {
            if (isSum(value))
                (key == "currentSum" ? s.currentSum : s.previousSum) = value;
            continue;
        }
        if (key == "currentVersion" || key == "previousVersion") {
            if (isVersion(value))
                (key == "currentVersion" ? s.currentVersion : s.previousVersion) = value;
            continue;
        }
        if (key == "back") {
            s.wentBack = value == QLatin1String("1");
            continue;
        }
        // An empty name is accepted: "current=" means that no copy is in use, which checkCurrent()
        // reports as None.
        if (!value.isEmpty() && !isCopyName(value))
            continue;
        if (key == "current") {
            s.current = value;
        } else if (key == "previous") {
            s.previous = value;
            // Tells an empty "previous=" line apart from a missing one, so that write() can put
            // the line back.
            s.hasPrevious = true;
        }
    }
    // A sum that is not the named copy's belongs to no copy.
    if (!s.currentSum.isEmpty() && !s.currentSum.startsWith(s.current))
        s.currentSum.clear();
    if (!s.previousSum.isEmpty() && !s.previousSum.startsWith(s.previous))
        s.previousSum.clear();
    return s;
}

bool write(const QString &folder, const State &state, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the old one only at commit, so a failure
    // before that leaves the old state readable. False may also come from syncFolder(), when the
    // new file is already in place.
    QSaveFile file(folder + QLatin1Char('/') + kStateFile);
    QByteArray text = "current=" + state.current.toLatin1() + '\n';
    if (!state.currentSum.isEmpty())
        text += "currentSum=" + state.currentSum.toLatin1() + '\n';
    if (!state.currentVersion.isEmpty())
        text += "currentVersion=" + state.currentVersion.toLatin1() + '\n';
    // The previous copy's sum and version and the back mark are written only along with a previous
    // line.
    if (state.hasPrevious) {
        text += "previous=" + state.previous.toLatin1() + '\n';
        if (!state.previousSum.isEmpty())
            text += "previousSum=" + state.previousSum.toLatin1() + '\n';
        if (!state.previousVersion.isEmpty())
            text += "previousVersion=" + state.previousVersion.toLatin1() + '\n';
        if (state.wentBack)
            text += "back=1\n";
    }
    // The commit syncs the file before the rename; the folder's entry is
    // synced after it.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush() && file.commit())
        return syncFolder(folder, error);
    if (error)
        *error = file.errorString();
    return false;
}

QString programOf(const QString &folder, const QString &name)
{
    if (!isCopyName(name))
        return QString();
    return folder + QLatin1Char('/') + name + QLatin1Char('/') + kProgramName;
}

QString fileSum(const QString &path)
{
    struct Known
    {
        Identity id;
        QString sum;
    };
    // Lives as long as the program, with one entry per path; a new sum for a path replaces the old
    // one.
    static QHash<QString, Known> known;
    Identity id;
    if (!identify(path, &id))
        return QString();
    // The sum is reused only while size, both times, inode and device all match, so a program
    // replaced under the same path is hashed again.
    const auto it = known.constFind(path);
    if (it != known.cend() && it->id == id)
        return it->sum;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return QString();
    const QString sum = QString::fromLatin1(hash.result().toHex());
    // Kept only when the file did not change while it was read.
    Identity after;
    // Otherwise this sum is still returned but not remembered, and the next call hashes the file
    // again.
    if (identify(path, &after) && after == id)
        known.insert(path, {id, sum});
    return sum;
}

bool isIntact(const QString &folder, const QString &name, const QString &sum)
{
    const QString program = programOf(folder, name);
    if (program.isEmpty())
        return false;
    const QString actual = fileSum(program);
    if (actual.isEmpty())
        return false;
    // With a full recorded sum the whole sum must match. Without one the name itself is the check:
    // a copy named by the first 16 digits passes when the actual sum starts with them, while an
    // 8-digit name matches too little and fails.
    return isSum(sum) ? actual == sum : actual.startsWith(name) && name.size() >= kNameLength;
}

bool syncFile(const QString &path, QString *error) { return syncPath(path, O_RDONLY, error); }

bool syncFolder(const QString &folder, QString *error) { return syncPath(folder, O_RDONLY | O_DIRECTORY, error); }

Check checkCurrent(const QString &folder)
{
    const State state = read(folder);
    // None means that no copy is recorded; a recorded copy that is missing, not executable or
    // altered is Damaged.
    if (state.current.isEmpty())
        return Check::None;
    const QString program = programOf(folder, state.current);
    if (program.isEmpty())
        return Check::None;
    const QFileInfo fi(program);
    if (!fi.isFile() || !fi.isExecutable())
        return Check::Damaged;
    return isIntact(folder, state.current, state.currentSum) ? Check::Intact : Check::Damaged;
}

QString currentProgram(const QString &folder)
{
    // An empty result covers both None and Damaged; a caller that must tell them apart asks
    // checkCurrent().
    if (checkCurrent(folder) != Check::Intact)
        return QString();
    return QFileInfo(programOf(folder, read(folder).current)).absoluteFilePath();
}

QString currentProgram() { return currentProgram(folder()); }

std::unique_ptr<QLockFile> tryLock(const QString &folder, QString *error)
{
    // The caller owns the lock and holds it as long as the returned object lives; destroying it
    // releases the lock.
    auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + kLockFile);
    // Never broken while its holder lives; a dead holder's is taken over.
    lock->setStaleLockTime(0);
    // Tries once without waiting, so a busy lock returns to the caller at once.
    if (lock->tryLock(0))
        return lock;
    if (error) {
        // A null result with an empty *error means that another holder has the lock; a text means
        // that the lock file could not be made. On success *error is left untouched.
        error->clear();
        if (lock->error() != QLockFile::LockFailedError) {
            const QFileInfo there(folder);
            *error = !there.isDir()        ? QStringLiteral("the folder is missing")
                     : !there.isWritable() ? QStringLiteral("the folder cannot be written")
                     : lock->error() == QLockFile::PermissionError
                         ? QStringLiteral("permission denied")
                         : QStringLiteral("the lock file cannot be made");
        }
    }
    return nullptr;
}

} // namespace platform::DownloaderCopies
