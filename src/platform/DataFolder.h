#pragma once
// Where the program's data files live.
//
// Files the program writes (the saved queue, the history log, the log copy)
// and files it only reads (the video-sources list, the compatible-sites list)
// are named here, so that every reader and writer asks one place.
#include <QString>

namespace platform {

// The path of a file the program writes, e.g. "DownloadList.dat".
QString writableDataFile(const QString &fileName);
// The path of a shipped, read-only data file, e.g. "url_list.dat".
QString shippedDataFile(const QString &fileName);

} // namespace platform
