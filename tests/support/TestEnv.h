#pragma once
// A private world for one test program: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_RUNTIME_DIR and the application folder all point into one temporary folder, and the
// clipboard and desktop hand-offs are recorded instead of reaching the system.
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/Desktop.h"
#include "support/Settle.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A clipboard that reports its changes only when told to (announces), so
// that by default only the monitor's timer finds them.
class FakeClipboard : public platform::Clipboard
{
public:
    bool hasText() override { return !m_text.isEmpty(); }
    QString text() override { return m_text; }
    void clear() override
    {
        m_text.clear();
        ++clears;
        announce();
    }
    QMetaObject::Connection notifyChanges(QObject *context, std::function<void()> changed) override;
    void setText(const QString &t) override
    {
        m_text = t;
        announce();
    }
    int clears = 0;
    bool announces = false;

private:
    void announce();
    QString m_text;
    std::unique_ptr<QObject> m_notifier;
};

class RecordingDesktop : public platform::Desktop
{
public:
    bool openFile(const QString &path) override
    {
        files << path;
        return true;
    }
    bool openAddress(const QString &address) override
    {
        addresses << address;
        return true;
    }
    QStringList files, addresses;
};

class TestEnv
{
public:
    // Call before QApplication is created (the environment must be set first).
    TestEnv();
    ~TestEnv();

    QString root() const { return m_dir.path(); }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString appFolder() const { return m_dir.path() + QStringLiteral("/app"); }
    QString videos() const { return home() + QStringLiteral("/Videos"); }
    QString runtimeFolder() const { return m_dir.path() + QStringLiteral("/run"); }
    QString settingsFile() const;
    // Where the build put the network plugin (beside the program, not the
    // tests); FileTransfer looks only there.
    static QString pluginFolder();
    // Removes the stored settings and restores fakes to an empty state.
    void reset();

    FakeClipboard clipboard;
    RecordingDesktop desktop;

private:
    QTemporaryDir m_dir;
};

// The test's environment, created by ZOK_TEST_MAIN before the application.
TestEnv &testEnv();

// The command line for QTest::qExec: the program's own arguments, and where
// ZOK_TEST_SKIP names test functions (separated by commas) every other test
// function, so that ctest can run a long program in several parts at once.
QStringList testArguments(const QObject &testObject, int argc, char *argv[]);

// Like QTEST_MAIN, but the private world is set up before QApplication.
#define ZOK_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char *argv[])                                                                              \
    {                                                                                                             \
        TestEnv env;                                                                                              \
        TestApplication app(argc, argv);                                                                          \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                  \
        TestObject tc;                                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                \
        return QTest::qExec(&tc, testArguments(tc, argc, argv));                                                  \
    }
