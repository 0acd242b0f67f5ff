#pragma once
// The downloader copies the program fetched itself. Each verified release is
// kept in a folder of its own, named after the start of its SHA-256, under
// <writable data folder>/downloader/<name>/yt-dlp; a small state file names
// the copy in use and the one before it, with the SHA-256 and version each
// had when it was verified. A copy is never overwritten while it may run:
// switching only rewrites the state file, so a running download keeps its
// file and the next one starts the copy named then. A copy is run only while
// its bytes still have the verified SHA-256: a file planted at a copy's path,
// or one emptied by a power loss, is not.
#include <QString>

#include <memory>

class QLockFile;

namespace platform::DownloaderCopies {

// The program's file name inside each copy's folder.
inline const QString kProgramName = QStringLiteral("yt-dlp");
// The prefix of the folders an update fetches into, beside the copies.
inline const QString kFetchPrefix = QStringLiteral("fetch-");

struct State
{
    QString current;          // copy folder name; empty: none of ours in use
    QString previous;         // the one in use before it (empty: the found one)
    bool hasPrevious = false; // whether there is one to go back to
    // The full lower-case hex SHA-256 and the version each copy was verified
    // with; empty in a state written before they were kept.
    QString currentSum;
    QString currentVersion;
    QString previousSum;
    QString previousVersion;
    // The last switch went back to the previous copy, so the one now named
    // previous is the newer of the two.
    bool wentBack = false;
};

// <writable data folder>/downloader (not created here).
QString folder();

// Copy names are lower-case hex only, so a damaged state file cannot name a
// path elsewhere.
bool isCopyName(const QString &name);
// A full lower-case hex SHA-256.
bool isSum(const QString &sum);
// The name of the copy with this SHA-256.
QString nameOf(const QString &sum);

State read(const QString &folder);
// Through a temporary file and a rename; the file and the folder are synced
// before it returns, so the state never outlives what it names.
bool write(const QString &folder, const State &state, QString *error = nullptr);

// <folder>/<name>/yt-dlp, empty for an empty or invalid name.
QString programOf(const QString &folder, const QString &name);

// The lower-case hex SHA-256 of a file, empty when it cannot be read. Files
// already hashed in this run are not read again while their size, times and
// inode stay the same.
QString fileSum(const QString &path);
// Whether the copy name holds the bytes it was verified with: the recorded
// SHA-256, or (for a state that predates it) a SHA-256 its name begins with.
bool isIntact(const QString &folder, const QString &name, const QString &sum);

// Writes a file's data and then its folder's entry to the disk.
bool syncFile(const QString &path, QString *error = nullptr);
bool syncFolder(const QString &folder, QString *error = nullptr);

enum class Check { None, Intact, Damaged };
// The state of the copy in use: none, intact and runnable, or damaged (its
// bytes are not the verified ones, or it is missing or not runnable).
Check checkCurrent(const QString &folder);

// The executable program of the copy in use, empty when there is none or it
// is damaged.
QString currentProgram(const QString &folder);
QString currentProgram();

// One update (or switch) at a time per copies folder, across windows and
// processes: the lock is taken at once or not at all, and a lock left by a
// killed process is taken over. On failure *error says why: empty when a
// live update holds it, else why the lock file could not be made.
std::unique_ptr<QLockFile> tryLock(const QString &folder, QString *error = nullptr);

} // namespace platform::DownloaderCopies
