#pragma once
// "Cancel" on a download panel. On the panel of the run going now it stops
// that run's downloader and everything it started (as "Pause" does), and,
// once the downloader has gone, removes the partial files this run made:
// the ".part", ".ytdl" and fragment files of the files it named. Files that
// were there before the run began (a paused download's partial file, another
// program's) stay. Then, and on any other panel, the panel fades out
// (PanelFade) as it always has.
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class DownloadController;
class PanelFade;
struct PausedDownload;
struct RunEnding;

class CancelDownload : public QObject
{
    Q_OBJECT
public:
    CancelDownload(PanelFade &fade, DownloadController &controller);

    // The user cancelled panel index.
    void Cancel(int index);

    // The partial files of the file named fileName among the names of its
    // folder: "<name>.part", its fragments "<name>.part-Frag…", "<name>.ytdl".
    static QStringList partialFiles(const QString &fileName, const QStringList &folderEntries);

signals:
    // The cancelled run of this panel has ended and its partial files are
    // removed (those that could be).
    void PartialFilesRemoved(int index, const QStringList &removed);

private:
    void onRunStarting(const PausedDownload &start);
    void onDestination(int panel, const QString &path);
    void onRunFinished(int panel, const RunEnding &ending);
    // Each run going now, by its panel (several may run side by side).
    struct Run
    {
        bool cancelled = false;
        QStringList destinations;
        QMap<QString, QSet<QString>> before; // by folder: its names before the run wrote there
    };
    static void remember(Run &run, const QString &folder);

    PanelFade &m_fade;
    DownloadController &m_controller;
    QMap<int, Run> m_runs;
};
