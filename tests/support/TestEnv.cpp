#include "support/TestEnv.h"

#include "platform/AppFolder.h"
#include "platform/FileTransfer.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QSet>

namespace {
// Points to the living TestEnv without owning it.
TestEnv *g_env = nullptr;
}

TestEnv::TestEnv()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("home/Videos"));
    QDir(m_dir.path()).mkpath(QStringLiteral("home/.config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("home/.local/share"));
    QDir(m_dir.path()).mkpath(QStringLiteral("app"));
    // The program's lock and socket: a program started by this test finds
    // only the programs this test started.
    QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_VIDEOS_DIR", videos().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtimeFolder().toUtf8());
    qputenv("ZOK_APP_FOLDER", appFolder().toUtf8());
    // The tests read the program's English texts, whatever language the
    // machine running them speaks; a test of a translation sets its own locale.
    qputenv("LANGUAGE", "en");
    // Never the user's session bus: a test that wants one starts its own
    // (and says so), the others get an address where no bus answers.
    if (qEnvironmentVariableIsEmpty("ZOK_TEST_OWN_SESSION_BUS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + runtimeFolder() + "/no-session-bus").toUtf8());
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

// The folders and any other files in them stay, as does the environment.
void TestEnv::reset()
{
    QFile::remove(settingsFile());
    clipboard.clear();
    clipboard.clears = 0;
    desktop.files.clear();
    desktop.addresses.clear();
}

namespace {
// Tells of a change of the fake clipboard, queued as the window system's
// report would be.
class ClipboardNotifier : public QObject
{
    Q_OBJECT
signals:
    void changed();
};
} // namespace

QMetaObject::Connection FakeClipboard::notifyChanges(QObject *context, std::function<void()> changed)
{
    if (!m_notifier)
        m_notifier = std::make_unique<ClipboardNotifier>();
    return QObject::connect(static_cast<ClipboardNotifier *>(m_notifier.get()), &ClipboardNotifier::changed,
                            context, std::move(changed), Qt::QueuedConnection);
}

void FakeClipboard::announce()
{
    if (announces && m_notifier)
        emit static_cast<ClipboardNotifier *>(m_notifier.get())->changed();
}

// Call only while a TestEnv exists, since the pointer is dereferenced unchecked.
TestEnv &testEnv() { return *g_env; }

QStringList testArguments(const QObject &testObject, int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString skip = qEnvironmentVariable("ZOK_TEST_SKIP");
    if (skip.isEmpty())
        return args;
    const QStringList skipped = skip.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The test functions as Qt Test finds them: private slots without
    // arguments, other than the fixtures and the data functions.
    static const QSet<QByteArray> fixtures{"initTestCase", "initTestCase_data", "cleanupTestCase", "init",
                                           "cleanup"};
    const QMetaObject *meta = testObject.metaObject();
    QStringList chosen;
    for (int m = meta->methodOffset(); m < meta->methodCount(); ++m) {
        const QMetaMethod method = meta->method(m);
        const QByteArray name = method.name();
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0 || fixtures.contains(name) || name.endsWith("_data"))
            continue;
        if (!skipped.contains(QString::fromLatin1(name)))
            chosen << QString::fromLatin1(name);
    }
    // A misspelt name would run a function twice; none left would run all.
    for (const QString &name : skipped)
        if (meta->indexOfMethod(QMetaObject::normalizedSignature(qPrintable(name + QStringLiteral("()")))) < 0)
            qFatal("ZOK_TEST_SKIP names %s, which is no test function", qPrintable(name));
    if (chosen.isEmpty())
        qFatal("ZOK_TEST_SKIP leaves no test function to run");
    return args + chosen;
}

#include "TestEnv.moc"
