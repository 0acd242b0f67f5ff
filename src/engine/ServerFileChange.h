#pragma once
// A paused download whose file changed on the server: continued, the
// downloader would join the new file's remaining bytes to the old file's
// first ones. The size it reports tells: another size than at the pause, and
// the download starts over from nothing.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>

namespace serverfile {

// The panel's progress caption of a download that started over.
// The panel's progress caption of a download that started over, in English;
// the panel shows startedOverCaption().
inline const QString kStartedOver = QString::fromUtf8(
    QT_TRANSLATE_NOOP("ServerFileChange", "Download Progress (started over: the file changed on the server):"));
inline QString startedOverCaption()
{
    return QCoreApplication::translate("ServerFileChange", kStartedOver.toUtf8().constData());
}

// The file's size in the last progress line of the output that gives an
// exact one ("[download]  10.0% of 29.23MiB at ..." gives "29.23MiB"); empty
// when none does (estimates, "of ~ 30.28MiB", are left out).
QString reportedTotal(const QByteArray &output);

// Removes what a download left of its file: the file itself, "<file>.part",
// its fragments "<file>.part-Frag…" and the state "<file>.ytdl".
void removePartials(const QString &destination);

} // namespace serverfile
