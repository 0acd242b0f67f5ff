#pragma once
// Places the fake downloader in the test's application folder under a
// downloader's name, gives it a script, and reads back how it was started.
#include <QStringList>

namespace fakedl {

// Installs the fake as appFolder/<name> with the given script lines.
void install(const QString &appFolder, const QStringList &script, const QString &name = QStringLiteral("yt-dlp"));
void uninstall(const QString &appFolder);

struct Record
{
    QString cwd;
    QStringList args;
};
// Every start recorded so far, in order (the record file is appended to).
QList<Record> records(const QString &appFolder, const QString &name = QStringLiteral("yt-dlp"));

} // namespace fakedl
