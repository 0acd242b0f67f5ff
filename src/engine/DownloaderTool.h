#pragma once
// Where the downloader program is and how its processes are named.
//
// For a portable copy, a downloader placed in the application folder wins
// over one installed on the system; the older name wins within the
// application folder (a bundled copy is deliberate), the maintained one on
// PATH. An installed program looks in the user's own ~/.local/bin and on
// PATH first (a newer downloader the user installed there wins), and in its
// own folder last. In both layouts a copy the program fetched and verified
// itself (the downloader section's update) comes before all of them.
#include <QString>
#include <QStringList>

namespace DownloaderTool {

// The program names a running download can have.
QStringList processNames();

enum class Layout { Portable, Installed };

// Portable: the first of youtube-dl and yt-dlp in appFolder, yt-dlp and
// youtube-dl in the folders of pathList (a PATH value, ':'-separated).
// Installed: yt-dlp and youtube-dl in home's .local/bin, then on pathList,
// then in appFolder. Only executable files count. Empty when none is found.
QString resolve(const QString &appFolder, const QString &pathList, Layout layout = Layout::Portable,
                const QString &home = QString());

// resolve() with the application folder, its layout, this process's PATH
// and the home folder, after the program's own verified copy.
QString resolve();

// Where the downloader in use came from, as the user reads it.
enum class Origin { None, OwnCopy, System, ProgramFolder };
struct Found
{
    QString path;
    Origin origin = Origin::None;
};
// ownCopy: the verified copy in use (empty: none); then the rule of resolve().
Found locate(const QString &ownCopy, const QString &appFolder, const QString &pathList, Layout layout,
             const QString &home);
Found locate();
// "your own copy", "system", "program folder"; empty for None.
QString originText(Origin origin);

// Why resolve() found nothing, as an error number for the failure shown:
// EACCES when a file of a downloader's name is there but may not be run,
// otherwise ENOENT.
int whyMissing(const QString &appFolder, const QString &pathList, Layout layout = Layout::Portable,
               const QString &home = QString());
int whyMissing();

} // namespace DownloaderTool
