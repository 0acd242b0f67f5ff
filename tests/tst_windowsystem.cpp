// The window system chosen before the application starts: X11 through
// XWayland on a native Wayland session, unless the user chose a platform.
#include "platform/WindowSystem.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QtTest>

#include <optional>

namespace {

// Sets or removes an environment variable for one scope.
class EnvVar
{
public:
    // The old state is taken in the initialisers, before the body changes anything. An empty
    // optional removes the variable, while Var("") sets it to an empty value.
    EnvVar(const char *name, const std::optional<QByteArray> &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Runs also when a failed check leaves the test early, so no row passes its environment on to
    // the next.
    ~EnvVar()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *m_name;
    // qgetenv() gives an empty array for an unset variable and for an empty one alike, so this
    // flag is what tells them apart on restoring.
    bool m_had;
    QByteArray m_old;
};

using Var = std::optional<QByteArray>;

} // namespace

// Lets QTest::addColumn<Var> and QFETCH carry the optional, so that a row can state "unset" as
// distinct from "empty".
Q_DECLARE_METATYPE(Var)

class TstWindowSystem : public QObject
{
    Q_OBJECT
private slots:
    void decision_data();
    void decision();
    void argumentsCarryTheChoice_data();
    void argumentsCarryTheChoice();
};

// An empty choice means that Qt is left to decide. X11 is asked for only when the session type is
// Wayland, a Wayland display is named, and neither the environment nor the arguments pick a
// platform.
void TstWindowSystem::decision_data()
{
    QTest::addColumn<Var>("qpaPlatform");
    QTest::addColumn<Var>("waylandDisplay");
    QTest::addColumn<Var>("sessionType");
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("choice");
    const Var unset;
    // Qt tries the platforms in this order, so Wayland is the fallback when X11 cannot be used.
    const QByteArray x11FirstThenWayland("xcb;wayland");
    const QByteArrayList none{"zok-video-download"};
    QTest::newRow("native Wayland session")
        << unset << Var("wayland-0") << Var("wayland") << none << x11FirstThenWayland;
    QTest::newRow("session type in capitals")
        << unset << Var("wayland-1") << Var("Wayland") << none << x11FirstThenWayland;
    QTest::newRow("empty platform variable is no choice")
        << Var("") << Var("wayland-0") << Var("wayland") << none << x11FirstThenWayland;
    QTest::newRow("user chose Wayland")
        << Var("wayland") << Var("wayland-0") << Var("wayland") << none << QByteArray();
    QTest::newRow("user chose X11") << Var("xcb") << Var("wayland-0") << Var("wayland") << none << QByteArray();
    QTest::newRow("platform argument") << unset << Var("wayland-0") << Var("wayland")
                                       << QByteArrayList{"zok", "-platform", "wayland"} << QByteArray();
    QTest::newRow("platform argument, two dashes")
        << unset << Var("wayland-0") << Var("wayland") << QByteArrayList{"zok", "--platform", "wayland"}
        << QByteArray();
    QTest::newRow("X11 session") << unset << unset << Var("x11") << none << QByteArray();
    // The display variable alone does not make a Wayland session; the session type has to say so
    // too.
    QTest::newRow("X11 session with a Wayland display")
        << unset << Var("wayland-0") << Var("x11") << none << QByteArray();
    QTest::newRow("no Wayland display") << unset << unset << Var("wayland") << none << QByteArray();
    // Empty counts as missing here, just as it does for the platform variable.
    QTest::newRow("empty Wayland display") << unset << Var("") << Var("wayland") << none << QByteArray();
    QTest::newRow("no session type") << unset << Var("wayland-0") << unset << none << QByteArray();
    QTest::newRow("console") << unset << unset << Var("tty") << none << QByteArray();
}

void TstWindowSystem::decision()
{
    QFETCH(Var, qpaPlatform);
    QFETCH(Var, waylandDisplay);
    QFETCH(Var, sessionType);
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, choice);
    // All three must be set before sessionFacts() is called and stay in force until the function
    // ends.
    const EnvVar a("QT_QPA_PLATFORM", qpaPlatform);
    const EnvVar b("WAYLAND_DISPLAY", waylandDisplay);
    const EnvVar c("XDG_SESSION_TYPE", sessionType);
    QList<char *> argv;
    for (QByteArray &arg : arguments)
        argv << arg.data();
    // Ends the list as main() receives it; the null is not part of the count passed below.
    argv << nullptr;
    const platform::SessionFacts facts = platform::sessionFacts(int(arguments.size()), argv.data());
    QCOMPARE(platform::windowSystemFor(facts), choice);
}

void TstWindowSystem::argumentsCarryTheChoice_data()
{
    QTest::addColumn<QByteArrayList>("given");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArrayList>("expected");
    // The choice is added as two arguments, so argc goes from 1 to 3.
    QTest::newRow("choice added")
        << QByteArrayList{"zok"} << QByteArray("xcb;wayland") << QByteArrayList{"zok", "-platform", "xcb;wayland"};
    QTest::newRow("no choice")
        << QByteArrayList{"zok", "-style", "fusion"} << QByteArray() << QByteArrayList{"zok", "-style", "fusion"};
    QTest::newRow("own arguments kept first") << QByteArrayList{"zok", "x"} << QByteArray("xcb;wayland")
                                              << QByteArrayList{"zok", "x", "-platform", "xcb;wayland"};
}

void TstWindowSystem::argumentsCarryTheChoice()
{
    QFETCH(QByteArrayList, given);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArrayList, expected);
    QList<char *> argv;
    // The pointers lead into the arrays of "given", which must stay alive and unchanged while argv
    // is in use.
    for (QByteArray &arg : given)
        argv << arg.data();
    argv << nullptr;
    platform::ApplicationArguments args(int(given.size()), argv.data(), platform);
    QCOMPARE(args.argc(), int(expected.size()));
    // Copied into byte arrays so that the texts are compared, not the pointers.
    QByteArrayList got;
    for (int i = 0; i < args.argc(); ++i)
        got << QByteArray(args.argv()[i]);
    QCOMPARE(got, expected);
    // The rebuilt list must keep the closing null after the added arguments, as C requires of
    // argv.
    QVERIFY(args.argv()[args.argc()] == nullptr);
}

ZOK_TEST_MAIN(TstWindowSystem)
#include "tst_windowsystem.moc"
