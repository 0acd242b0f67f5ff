#pragma once
// The application folder: where the data files and a bundled downloader live.
// It is the program's own folder unless overridden (tests give a temporary one
// through setApplicationFolder() or the ZOK_APP_FOLDER environment variable).
#include <QString>

namespace platform {

QString applicationFolder();
void setApplicationFolder(const QString &folder);

} // namespace platform
