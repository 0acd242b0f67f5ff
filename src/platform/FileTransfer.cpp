/*
 * Gives a plugin-made transfer the signals of a QObject. The first start() gets the plugin and has
 * it make one transfer with this object as its sink; later starts reuse that transfer. Progress
 * and outcome come back through the two sink methods, which pass them on as signals. The loaded
 * plugin and the folder override are shared by all instances.
 */
#include "platform/FileTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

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
    // The loaded plugin is reused only while its folder is still looked at, so a folder set later
    // makes the next request load from there. Objects that already hold a transfer keep it.
    if (loaded && folders.contains(loadedFrom))
        return loaded;
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(FileTransfer::pluginFileName());
        if (!QFileInfo(path).isFile())
            continue;
        // The loader's destructor does not unload the library, so the plugin outlives this local
        // object.
        QPluginLoader loader(path);
        auto *plugin = qobject_cast<NetworkPlugin *>(loader.instance());
        // The first folder holding the file decides: when it fails to load there, the next folder
        // is not tried.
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

void FileTransfer::start(const QUrl &url, const QString &target)
{
    // A start during a transfer is ignored and leaves the running one's target, status and text
    // alone.
    if (isRunning())
        return;
    m_status = 0;
    m_errorText.clear();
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
}

void FileTransfer::cancel()
{
    if (isRunning())
        m_transfer->cancel(); // Finished(Cancelled) follows
}

void FileTransfer::transferProgress(qint64 received, qint64 total) { emit Progress(received, total); }

void FileTransfer::transferFinished(TransferOutcome outcome, int httpStatus, const QString &errorText)
{
    // Stored before the signal, so that a slot asking httpStatus() or errorText() gets this
    // transfer's values.
    m_status = httpStatus;
    m_errorText = errorText;
    emit Finished(outcome);
}

} // namespace platform
