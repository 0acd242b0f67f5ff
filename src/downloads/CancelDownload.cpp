#include "downloads/CancelDownload.h"

#include "downloads/DownloadController.h"
#include "downloads/PauseResume.h"
#include "engine/PausedDownload.h"
#include "engine/PausedDownloadsFile.h"
#include "ui/PanelFade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace {

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

CancelDownload::CancelDownload(PanelFade &fade, DownloadController &controller)
    : QObject(&controller), m_fade(fade), m_controller(controller)
{
    connect(&controller, &DownloadController::RunStarting, this, &CancelDownload::onRunStarting);
    connect(&controller, &DownloadController::DestinationNamed, this, &CancelDownload::onDestination);
    connect(&controller, &DownloadController::RunFinished, this, &CancelDownload::onRunFinished);
}

QStringList CancelDownload::partialFiles(const QString &fileName, const QStringList &folderEntries)
{
    if (fileName.isEmpty())
        return {};
    // Compared as plain names: titles hold "[", "*" and "?".
    const QString part = fileName + QStringLiteral(".part");
    const QString fragment = part + QStringLiteral("-Frag");
    const QString state = fileName + QStringLiteral(".ytdl");
    QStringList partial;
    for (const QString &e : folderEntries)
        if (e == part || e == state || e.startsWith(fragment))
            partial << e;
    return partial;
}

void CancelDownload::Cancel(int index)
{
    if (m_runs.contains(index) && m_controller.CancelRun(index))
        m_runs[index].cancelled = true;
    m_fade.Cancel(index);
}

void CancelDownload::remember(Run &run, const QString &folder)
{
    if (folder.isEmpty() || run.before.contains(folder))
        return;
    const QStringList names = namesIn(folder);
    run.before.insert(folder, QSet<QString>(names.begin(), names.end()));
}

void CancelDownload::onRunStarting(const PausedDownload &start)
{
    Run &run = m_runs[start.panel];
    run = Run{};
    // The folder the run will write into, as it stands before the run: what
    // is there now was not made by it.
    const QString folder = PausedDownloadsFile::saveFolderOf(start);
    remember(run, QDir::cleanPath(folder.isEmpty() ? start.workingFolder : folder));
    // A continued download's partial files were made by its own earlier
    // runs: they are this download's, not something that was there before.
    if (!start.destination.isEmpty()) {
        const QFileInfo file(start.destination);
        const QString at = file.absolutePath();
        remember(run, at);
        QSet<QString> &before = run.before[at];
        for (const QString &name : partialFiles(file.fileName(), namesIn(at)))
            before.remove(name);
        run.destinations << start.destination;
    }
}

void CancelDownload::onDestination(int panel, const QString &path)
{
    const auto run = m_runs.find(panel);
    if (run == m_runs.end() || path.isEmpty())
        return;
    // A folder the template made for this file (a channel's folder) is
    // taken as it is when first named.
    remember(*run, QFileInfo(path).absolutePath());
    if (!run->destinations.contains(path))
        run->destinations << path;
}

void CancelDownload::onRunFinished(int panel, const RunEnding &ending)
{
    if (!m_runs.contains(panel))
        return;
    const Run run = m_runs.take(panel);
    const bool cancelled = run.cancelled;
    // A run that completed before the stop reached it keeps its file.
    if (!cancelled || ending.succeeded())
        return;
    QStringList removed;
    for (const QString &destination : run.destinations) {
        const QFileInfo file(destination);
        const QString folder = file.absolutePath();
        const QSet<QString> before = run.before.value(folder);
        for (const QString &name : partialFiles(file.fileName(), namesIn(folder))) {
            if (before.contains(name))
                continue;
            const QString path = QDir(folder).filePath(name);
            if (QFile::remove(path))
                removed << path;
        }
    }
    emit PartialFilesRemoved(panel, removed);
}
