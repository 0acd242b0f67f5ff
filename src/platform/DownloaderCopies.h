#pragma once
// The downloader copies the program fetched itself. Each verified release is
// kept in a folder of its own, named after the start of its SHA-256, under
// <writable data folder>/downloader/<name>/yt-dlp; a small state file names
// the copy in use and the one before it. A copy is never overwritten while it
// may run: switching only rewrites the state file, so a running download
// keeps its file and the next one starts the copy named then.
#include <QString>

namespace platform::DownloaderCopies {

// The program's file name inside each copy's folder.
inline const QString kProgramName = QStringLiteral("yt-dlp");

struct State
{
    QString current;          // copy folder name; empty: none of ours in use
    QString previous;         // the one in use before it (empty: the found one)
    bool hasPrevious = false; // whether there is one to go back to
};

// <writable data folder>/downloader (not created here).
QString folder();

// Copy names are lower-case hex only, so a damaged state file cannot name a
// path elsewhere.
bool isCopyName(const QString &name);

State read(const QString &folder);
// Through a temporary file and a rename.
bool write(const QString &folder, const State &state, QString *error = nullptr);

// <folder>/<name>/yt-dlp, empty for an empty or invalid name.
QString programOf(const QString &folder, const QString &name);

// The executable program of the copy in use, empty when there is none.
QString currentProgram(const QString &folder);
QString currentProgram();

} // namespace platform::DownloaderCopies
