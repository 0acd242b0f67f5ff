/*
 * Runs one download at a time through a transfer object made by a plugin that is looked up on
 * first use. start clears the last run's results, gets the transfer if needed and starts it; the
 * plugin then reports back through transferProgress and transferFinished, which pass the news on
 * as Qt signals. A repeating timer compares the byte count with the last window's and cancels a
 * transfer that is too slow, which transferFinished then reports as TooSlow.
 */
#include "platform/FileTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QTimer>

// The plugin's file name and its installed folder relative to the program's
// come from the build (CMakeLists.txt).
#if !defined(ZOK_NETWORK_PLUGIN) || !defined(ZOK_PLUGIN_FROM_BIN)
#error "ZOK_NETWORK_PLUGIN and ZOK_PLUGIN_FROM_BIN are set by the build"
#endif

namespace platform {

namespace {
QString g_pluginFolder;

// The plugin's entry, loaded once and kept for the rest of the run; null with
// *why filled when it cannot be had.
NetworkPlugin *networkPlugin(QString *why)
{
    static NetworkPlugin *loaded = nullptr;
    static QString loadedFrom;
    const QStringList folders = FileTransfer::pluginFolders();
    // A plugin loaded from a folder no longer searched is passed over, so setPluginFolder also
    // takes effect after a load.
    if (loaded && folders.contains(loadedFrom))
        return loaded;
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(FileTransfer::pluginFileName());
        if (!QFileInfo(path).isFile())
            continue;
        // Destroying the loader does not unload the library, so the kept pointer stays valid.
        QPluginLoader loader(path);
        auto *plugin = qobject_cast<NetworkPlugin *>(loader.instance());
        // The first file found decides: if it fails to load, later folders are not tried.
        if (!plugin) {
            *why = loader.instance() ? QStringLiteral("%1 is not this program's network plugin").arg(path)
                                     : loader.errorString();
            return nullptr;
        }
        loaded = plugin;
        loadedFrom = folder;
        return loaded;
    }
    QStringList shown;
    for (const QString &folder : folders)
        shown << QDir::cleanPath(folder);
    *why = QStringLiteral("not found in %1").arg(shown.join(QStringLiteral(" or ")));
    return nullptr;
}
} // namespace

FileTransfer::FileTransfer(QObject *parent) : QObject(parent) {}

FileTransfer::~FileTransfer() = default;

QString FileTransfer::pluginFileName() { return QStringLiteral(ZOK_NETWORK_PLUGIN); }

QStringList FileTransfer::pluginFolders()
{
    if (!g_pluginFolder.isEmpty())
        return {g_pluginFolder};
    const QString own = QCoreApplication::applicationDirPath();
    return {own, QDir::cleanPath(own + QStringLiteral("/" ZOK_PLUGIN_FROM_BIN))};
}

void FileTransfer::setPluginFolder(const QString &folder) { g_pluginFolder = folder; }

void FileTransfer::setLowestRate(qint64 bytesPerSecond, int windowMs)
{
    m_lowestRate = bytesPerSecond;
    m_rateWindowMs = windowMs;
}

void FileTransfer::start(const QUrl &url, const QString &target)
{
    if (isRunning())
        return;
    m_status = 0;
    m_errorText.clear();
    m_received = m_receivedAtWindow = 0;
    m_tooSlow = false;
    // Made once and reused, so a later setPluginFolder does not affect an object that already has
    // its transfer.
    if (!m_transfer) {
        QString why;
        NetworkPlugin *plugin = networkPlugin(&why);
        if (!plugin) {
            m_errorText = why;
            // Finished is always asynchronous, like a network outcome.
            QMetaObject::invokeMethod(
                this, [this] { emit Finished(Outcome::Unavailable); }, Qt::QueuedConnection);
            return;
        }
        m_transfer = plugin->makeTransfer(this);
    }
    m_transfer->start(url, target, m_timeLimitMs, m_maxSize);
    if (m_lowestRate > 0 && m_rateWindowMs > 0) {
        if (!m_rateTimer) {
            m_rateTimer = new QTimer(this);
            connect(m_rateTimer, &QTimer::timeout, this, &FileTransfer::checkRate);
        }
        m_rateTimer->start(m_rateWindowMs);
    }
}

void FileTransfer::checkRate()
{
    // The silence limit never fires for a server that sends a byte now and
    // then; the amount in each window does.
    if (!isRunning())
        return m_rateTimer->stop();
    // With a rate of 1000 and a window of 60000 ms, the window needs 60000 bytes: 59999 cancels,
    // 60000 passes. Multiplying before dividing keeps a window under a second from rounding to 0.
    if (m_received - m_receivedAtWindow < m_lowestRate * m_rateWindowMs / 1000) {
        m_tooSlow = true;
        m_rateTimer->stop();
        m_transfer->cancel(); // transferFinished(Cancelled) follows
        return;
    }
    m_receivedAtWindow = m_received;
}

void FileTransfer::cancel()
{
    if (isRunning())
        m_transfer->cancel(); // Finished(Cancelled) follows
}

void FileTransfer::transferProgress(qint64 received, qint64 total)
{
    m_received = received;
    emit Progress(received, total);
}

void FileTransfer::transferFinished(TransferOutcome outcome, int httpStatus, const QString &errorText)
{
    if (m_rateTimer)
        m_rateTimer->stop();
    m_status = httpStatus;
    m_errorText = errorText;
    // Only a cancellation is renamed: a transfer that ended otherwise after the rate check keeps
    // its real outcome. The fields are set before the signal, so slots can read them.
    if (m_tooSlow && outcome == Outcome::Cancelled) {
        outcome = Outcome::TooSlow;
        m_errorText = QStringLiteral("fewer than %1 bytes a second").arg(m_lowestRate);
    }
    emit Finished(outcome);
}

} // namespace platform
