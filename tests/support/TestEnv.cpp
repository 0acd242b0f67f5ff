#include "support/TestEnv.h"

#include "platform/AppFolder.h"
#include "platform/FileTransfer.h"

#include <QDir>
#include <QFile>

namespace {
TestEnv *g_env = nullptr;
}

TestEnv::TestEnv()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("home/Videos"));
    QDir(m_dir.path()).mkpath(QStringLiteral("home/.config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("home/.local/share"));
    QDir(m_dir.path()).mkpath(QStringLiteral("app"));
    qputenv("HOME", home().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_VIDEOS_DIR", videos().toUtf8());
    qputenv("ZOK_APP_FOLDER", appFolder().toUtf8());
    platform::setApplicationFolder(appFolder());
    platform::FileTransfer::setPluginFolder(pluginFolder());
    platform::setClipboard(&clipboard);
    platform::setDesktop(&desktop);
    g_env = this;
}

TestEnv::~TestEnv()
{
    platform::setClipboard(nullptr);
    platform::setDesktop(nullptr);
    platform::FileTransfer::setPluginFolder(QString());
    g_env = nullptr;
}

QString TestEnv::pluginFolder() { return QStringLiteral(ZOK_PLUGIN_DIR); }

QString TestEnv::settingsFile() const
{
    return home() + QStringLiteral("/.config/ZOKvideoDownloadApp/ZOKvideoDownloadApp.ini");
}

void TestEnv::reset()
{
    QFile::remove(settingsFile());
    clipboard.clear();
    clipboard.clears = 0;
    desktop.files.clear();
    desktop.addresses.clear();
}

TestEnv &testEnv() { return *g_env; }
