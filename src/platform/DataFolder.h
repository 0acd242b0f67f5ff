#pragma once
// Where the program's data files live.
//
// Files the program writes (the saved queue, the history log, the log copy)
// and files it only reads (the video-sources list, the compatible-sites list)
// are named here, so that every reader and writer asks one place.
//
// An installed program (the installed data folder
// <prefix>/share/zok-video-download beside its bin folder) writes its files
// into the user's data folder $XDG_DATA_HOME/ZOKvideoDownloadApp, never into
// its own folder, even when that can be written (as root). A portable,
// unpacked copy keeps them beside the program when that folder can be
// written, else in the user's data folder too. Shipped files are
// looked up in the writable folder first (a user's own copy wins), then in the
// application folder, then in the installed data folder
// <prefix>/share/zok-video-download beside the program's bin folder.
#include <QString>
#include <QStringList>

namespace platform {

// The path of a file the program writes, e.g. "DownloadList.dat".
QString writableDataFile(const QString &fileName);
// The path of a shipped, read-only data file, e.g. "url_list.dat". When no
// folder holds it, the path it would have in the writable folder.
QString shippedDataFile(const QString &fileName);

// The path of a file installed with the program: in the application folder
// or the installed data folder, never the user's writable folder, which
// anything the user runs can write. When neither holds it, the path it would
// have in the installed data folder.
QString installedDataFile(const QString &fileName);

// Whether the application folder is an installed bin folder: the installed
// data folder lies beside it.
bool isInstalledCopy();
// The folder written files go to; the user's data folder is created when it
// is the one chosen.
QString writableDataFolder();
// The folders searched for a shipped file, in order, without repeats.
QStringList shippedDataFolders();
// The folder `cmake --install` puts the shipped files in, derived from the
// program's own location; tests give another one.
QString installedDataFolder();
void setInstalledDataFolder(const QString &folder);

} // namespace platform
