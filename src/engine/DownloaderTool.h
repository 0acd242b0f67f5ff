#pragma once
// Where the downloader program is and how its processes are named.
//
// A downloader placed in the application folder wins over one installed on
// the system; the older name wins within the application folder (a bundled
// copy is deliberate), the maintained one on PATH.
#include <QString>
#include <QStringList>

namespace DownloaderTool {

// The program names a running download can have.
QStringList processNames();

// The first of: youtube-dl and yt-dlp in appFolder, yt-dlp and youtube-dl in
// the folders of pathList (a PATH value, ':'-separated). Only executable files
// count. Empty when none is found.
QString resolve(const QString &appFolder, const QString &pathList);

// resolve() with the application folder and this process's PATH.
QString resolve();

// Why resolve() found nothing, as an error number for the failure shown:
// EACCES when a file of a downloader's name is there but may not be run,
// otherwise ENOENT.
int whyMissing(const QString &appFolder, const QString &pathList);
int whyMissing();

} // namespace DownloaderTool
