#pragma once
// The texts a download panel shows around the downloader's own words
// ("Downloading: " and the title), written once for everything that writes
// a panel or reads one back: the English source here, the user's language
// through shown(). Files keep their English texts.
#include <QCoreApplication>
#include <QString>

namespace paneltexts {

inline constexpr char kContext[] = "DownloadPanel";

inline constexpr const char *kDownloading = QT_TRANSLATE_NOOP("DownloadPanel", "Downloading: ");
inline constexpr const char *kCompleted = QT_TRANSLATE_NOOP("DownloadPanel", "Download Completed: ");
inline constexpr const char *kFailed = QT_TRANSLATE_NOOP("DownloadPanel", "Download Failed: ");
inline constexpr const char *kPaused = QT_TRANSLATE_NOOP("DownloadPanel", "Download Paused: ");
inline constexpr const char *kWaiting = QT_TRANSLATE_NOOP("DownloadPanel", "Waiting to resume: ");
inline constexpr const char *kResuming = QT_TRANSLATE_NOOP("DownloadPanel", "Resuming: ");
inline constexpr const char *kCompletion = QT_TRANSLATE_NOOP("DownloadPanel",
                                                             "Expected Video Download Completion: ");
inline constexpr const char *kRestrictedSpeed = QT_TRANSLATE_NOOP(
    "DownloadPanel", "Expected Video Download Completion: - (Download speed is restricted by server.)");
inline constexpr const char *kLocation = QT_TRANSLATE_NOOP("DownloadPanel", "Saving to Location: ");
inline constexpr const char *kNoTitle = QT_TRANSLATE_NOOP("DownloadPanel", "Video Name Not Available");
inline constexpr const char *kSkipped = QT_TRANSLATE_NOOP("DownloadPanel",
                                                          " (already on disk, not downloaded again)");
inline constexpr const char *kElapsed = QT_TRANSLATE_NOOP("DownloadPanel", "Downloaded in ");
inline constexpr const char *kStopped = QT_TRANSLATE_NOOP("DownloadPanel", "Stopped");

// A panel text as the panel shows it.
inline QString shown(const char *source) { return QCoreApplication::translate(kContext, source); }
inline QString shown(const QString &source) { return shown(source.toUtf8().constData()); }

} // namespace paneltexts
