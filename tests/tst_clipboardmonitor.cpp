// The clipboard monitor: copied web addresses reach the address bar while
// "Monitor Clipboard" is ticked.
#include "app/StartUp.h"
#include "sites/ClipboardMonitor.h"
#include "support/Await.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <memory>
#include <utility>

namespace {

// A clipboard holding something that is not plain text; asked for text
// anyway it would give an address, so reading it unasked shows.
class PictureClipboard : public platform::Clipboard
{
public:
    // Answers false although text() holds an address, so a tick that skipped this question would
    // paste the address and be noticed.
    bool hasText() override { return false; }
    QString text() override { return QStringLiteral("http://picture.example/"); }
    void clear() override {}
};

// A clipboard that reports its changes and, once read, already holds the
// next text: a copy made while the monitor is still busy with the last one.
class ChangingClipboard : public FakeClipboard
{
public:
    ChangingClipboard() { announces = true; }
    QString text() override
    {
        const QString now = FakeClipboard::text();
        if (!next.isEmpty())
            setText(std::exchange(next, QString()));
        return now;
    }
    QString next;
};

QStringList queueOf(const Form1 &f)
{
    QStringList queued;
    for (int i = 0; i < f.List4->count(); ++i)
        queued << f.List4->item(i)->text();
    return queued;
}

// Does not begin with "http" and matches no address used here, so a bar still showing it proves
// that a tick pasted nothing.
const QString kSentinel = QStringLiteral("<as the user left it>");

// Switching the box on empties the clipboard, so a test must put its text there after calling
// this, or the text is gone before the first tick.
std::unique_ptr<Form1> monitoredWindow()
{
    std::unique_ptr<Form1> f(StartUp::Main());
    f->Check1[3]->setValue(1);
    return f;
}

// The form owns the monitor as a descendant, so the pointer is valid only while the form lives.
// Callers use it without a null check.
ClipboardMonitor *monitorOf(Form1 &f) { return f.findChild<ClipboardMonitor *>(); }

} // namespace

class TstClipboardMonitor : public QObject
{
    Q_OBJECT
private slots:
    void init() { testEnv().reset(); }
    void sequences_data();
    void sequences();
    void pastedAddressIsSelectedAndFocused();
    void pictureOnlyClipboardIsNotRead();
    void monitorOffPastesNothingAndSwitchingOnEmptiesClipboard();
    void lastTextSurvivesSwitchingOffAndOn();
    void pastedDuringDownloadReachesChangeHandling();
    void copiedDuringDownloadIsQueued();
    void timerRunsTheCheckEvery1750ms();
    void realClipboardOfTheOffscreenPlatform();
    void addressesCopiedInQuickSuccessionEachCount();
    void copyDuringACheckIsCheckedAfterIt();
    void otherProgramsCopiesUnderX11();
    void copyAddresses();
};

// Both lists of a row need the same length, since sequences() records one result per step and
// compares the whole lists.
void TstClipboardMonitor::sequences_data()
{
    // Each step puts a text on the clipboard, or (with "type:") the user types
    // into the address bar instead; then one tick runs. The expected list says,
    // per step, what the monitor put into the bar ("" for nothing).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("pasted");
    const QString a = QStringLiteral("https://video.example/watch?v=a");
    const QString b = QStringLiteral("http://video.example/b");
    QTest::newRow("same address twice") << QStringList{a, a} << QStringList{a, ""};
    // Only the last text is remembered, not a history: once B has been seen, A counts as new
    // again.
    QTest::newRow("A then B then A") << QStringList{a, b, a} << QStringList{a, b, a};
    // The repeat is judged against the last clipboard text, not against the bar, so typing over
    // the address does not make the same copy new.
    QTest::newRow("copied again after typing over it")
        << QStringList{a, "type:something else", a} << QStringList{a, "", ""};
    QTest::newRow("scheme in capitals") << QStringList{"HTTPS://video.example/"} << QStringList{""};
    QTest::newRow("leading blank") << QStringList{" https://video.example/"} << QStringList{""};
    QTest::newRow("without scheme") << QStringList{"www.video.example/v"} << QStringList{""};
    // The prefix "http" is the whole test; nothing checks that a real address follows.
    QTest::newRow("any text beginning so") << QStringList{"httpfoo bar"} << QStringList{"httpfoo bar"};
    QTest::newRow("empty clipboard") << QStringList{""} << QStringList{""};
    // Lines copied together would reach the downloader as one address.
    QTest::newRow("two addresses as lines") << QStringList{a + "\n" + b} << QStringList{a};
    QTest::newRow("CR LF, blanks before the break") << QStringList{a + "  \r\n" + b + "\r\n"} << QStringList{a};
    QTest::newRow("old Mac line end") << QStringList{a + "\r" + b} << QStringList{a};
    QTest::newRow("Unicode line separator") << QStringList{a + QChar(QChar::LineSeparator) + b} << QStringList{a};
    // The remembered value is the full text with both lines, so the second copy is a repeat
    // although the bar received only the first line.
    QTest::newRow("same lines copied again") << QStringList{a + "\n" + b, a + "\n" + b} << QStringList{a, ""};
    QTest::newRow("only the case differs from the last")
        << QStringList{a, a.toUpper().replace(QLatin1String("HTTPS"), QLatin1String("https"))}
        << QStringList{a, a.toUpper().replace(QLatin1String("HTTPS"), QLatin1String("https"))};
}

void TstClipboardMonitor::sequences()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, pasted);
    std::unique_ptr<Form1> f = monitoredWindow();
    ClipboardMonitor *monitor = monitorOf(*f);
    QStringList seen;
    for (const QString &step : steps) {
        QString before = kSentinel;
        // "type:" is five characters long, so "type:something else" puts "something else" into the
        // bar and leaves the clipboard as the previous step set it.
        if (step.startsWith(QLatin1String("type:")))
            before = step.mid(5);
        else
            testEnv().clipboard.setText(step);
        // The bar is reset before every tick; otherwise an address left from the step before would
        // look like a new paste.
        f->Text1->setText(before);
        monitor->Tick();
        seen << (f->Text1->text() == before ? QString() : f->Text1->text());
    }
    QCOMPARE(seen, pasted);
}

void TstClipboardMonitor::pastedAddressIsSelectedAndFocused()
{
    std::unique_ptr<Form1> f = monitoredWindow();
    // A widget gets the keyboard focus only in an active window, so the focus check below depends
    // on this wait.
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    // Puts the focus elsewhere first, so that finding it in the bar later shows the tick moved it.
    f->Check1[3]->setFocus();
    const QString address = QStringLiteral("https://video.example/watch?v=1");
    testEnv().clipboard.setText(address);
    monitorOf(*f)->Tick();
    QCOMPARE(f->Text1->text(), address);
    QCOMPARE(f->Text1->selectedText(), address);
    QCOMPARE(f->Text1->selectionStart(), 0);
    AWAIT_VERIFY(f->Text1->hasFocus());
    QCOMPARE(monitorOf(*f)->LastClipboardText, address);

    // Of a multi-line text only the first line is pasted, trimmed; the
    // whole text counts as seen.
    const QString lines = QStringLiteral(" \thttps://a.example/ \nhttps://b.example/");
    testEnv().clipboard.setText(QStringLiteral("https://a.example/ \t\nhttps://b.example/"));
    monitorOf(*f)->Tick();
    QCOMPARE(monitorOf(*f)->LastClipboardText, QStringLiteral("https://a.example/ \t\nhttps://b.example/"));
    QCOMPARE(f->Text1->text(), QStringLiteral("https://a.example/"));
    QCOMPARE(f->Text1->selectedText(), f->Text1->text());
    // The test for "http" is still made on the text as copied.
    testEnv().clipboard.setText(lines);
    // This text starts with a blank and a tab. Trimming first would turn it into a valid address,
    // so the untouched bar shows that the prefix test comes before the trimming.
    f->Text1->setText(kSentinel);
    monitorOf(*f)->Tick();
    QCOMPARE(f->Text1->text(), kSentinel);
}

void TstClipboardMonitor::pictureOnlyClipboardIsNotRead()
{
    std::unique_ptr<Form1> f = monitoredWindow();
    PictureClipboard picture;
    platform::setClipboard(&picture);
    f->Text1->setText(kSentinel);
    monitorOf(*f)->Tick();
    // Put back before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the global pointer on the local picture object.
    platform::setClipboard(&testEnv().clipboard);
    QCOMPARE(f->Text1->text(), kSentinel);
    QCOMPARE(monitorOf(*f)->LastClipboardText, QString());
}

void TstClipboardMonitor::monitorOffPastesNothingAndSwitchingOnEmptiesClipboard()
{
    std::unique_ptr<Form1> f(StartUp::Main());
    QCOMPARE(f->Check1[3]->value(), 0);
    const QString address = QStringLiteral("https://video.example/off");
    testEnv().clipboard.setText(address);
    f->Text1->setText(kSentinel);
    // Tick() is called by hand here, so the check covers the monitor itself and not just a stopped
    // timer.
    monitorOf(*f)->Tick();
    QCOMPARE(f->Text1->text(), kSentinel);

    // Ticking the box empties the clipboard: what was there is never pasted.
    const int clears = testEnv().clipboard.clears;
    QTest::mouseClick(f->Check1[3], Qt::LeftButton);
    QCOMPARE(f->Check1[3]->value(), 1);
    QCOMPARE(testEnv().clipboard.clears, clears + 1);
    QVERIFY(f->Timer5->isEnabled());
    monitorOf(*f)->Tick();
    QCOMPARE(f->Text1->text(), kSentinel);
    // The same address as before: the tick made while the box was off must not have marked it as
    // seen, or it would be skipped here.
    testEnv().clipboard.setText(address);
    monitorOf(*f)->Tick();
    QCOMPARE(f->Text1->text(), address);
}

void TstClipboardMonitor::lastTextSurvivesSwitchingOffAndOn()
{
    std::unique_ptr<Form1> f = monitoredWindow();
    const QString address = QStringLiteral("https://video.example/kept");
    testEnv().clipboard.setText(address);
    monitorOf(*f)->Tick();
    f->Check1[3]->setValue(0);
    QVERIFY(!f->Timer5->isEnabled());
    f->Check1[3]->setValue(1);
    f->Text1->setText(kSentinel);
    // Switching on emptied the clipboard, so the address is copied again. It is still the last
    // text seen, and the tick skips it.
    testEnv().clipboard.setText(address);
    monitorOf(*f)->Tick();
    QCOMPARE(f->Text1->text(), kSentinel);
}

void TstClipboardMonitor::pastedDuringDownloadReachesChangeHandling()
{
    std::unique_ptr<Form1> f = monitoredWindow();
    // As during a download: the bar is disabled and cannot take the focus.
    f->DownloadInProgress = true;
    f->Text1->setEnabled(false);
    QStringList changes;
    connect(f->Text1, &ctl::TextBox::Change, f.get(), [&] { changes << f->Text1->text(); });
    const QString address = QStringLiteral("https://video.example/queued");
    testEnv().clipboard.setText(address);
    monitorOf(*f)->Tick();
    // Exactly one entry: the address must arrive as a single change, without an intermediate one
    // such as clearing the bar first.
    QCOMPARE(changes, QStringList{address});
    QCOMPARE(monitorOf(*f)->LastClipboardText, address);
    QVERIFY(!f->Text1->hasFocus());
    f->DownloadInProgress = false;
}

void TstClipboardMonitor::copiedDuringDownloadIsQueued()
{
    // With queueing on, every new address copied while a download runs ends
    // up in the queue, trimmed, once, in the order it was copied; what the
    // monitor ignores is not queued.
    std::unique_ptr<Form1> f = monitoredWindow();
    f->Check1[5]->setValue(1);
    f->DownloadInProgress = true;
    f->Text1->setEnabled(false);
    // In order: "one" is queued, its repeat skipped, "two" trimmed and queued, the next two fail
    // the prefix test, and of the last text only "four" is queued, because "five" is on its second
    // line.
    const QStringList copied{QStringLiteral("https://video.example/one"),
                             QStringLiteral("https://video.example/one"),
                             QStringLiteral("https://video.example/two  "),
                             QStringLiteral("not an address"),
                             QStringLiteral("HTTPS://video.example/three"),
                             QStringLiteral("https://video.example/four\r\nhttps://video.example/five")};
    for (const QString &text : copied) {
        testEnv().clipboard.setText(text);
        monitorOf(*f)->Tick();
    }
    QStringList queued;
    for (int i = 0; i < f->List4->count(); ++i)
        queued << f->List4->item(i)->text();
    QCOMPARE(queued,
             (QStringList{QStringLiteral("https://video.example/one"), QStringLiteral("https://video.example/two"),
                          QStringLiteral("https://video.example/four")}));
    f->DownloadInProgress = false;
}

void TstClipboardMonitor::timerRunsTheCheckEvery1750ms()
{
    std::unique_ptr<Form1> f = monitoredWindow();
    QCOMPARE(f->Timer5->interval(), 1750);
    QVERIFY(f->Timer5->isEnabled());
    const QString address = QStringLiteral("https://video.example/timer");
    testEnv().clipboard.setText(address);
    // No Tick() call here, so only Timer5 can bring the address in. The limit leaves room for five
    // intervals (5 x 1750 = 8750) on a slow machine.
    AWAIT_COMPARE_WITH_TIMEOUT(f->Text1->text(), address, 10000);
}

void TstClipboardMonitor::realClipboardOfTheOffscreenPlatform()
{
    // The offscreen platform's clipboard lives in this process only.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("needs the offscreen platform, whose clipboard is private to the test");
    // From here on the test expects the monitor to work on QGuiApplication::clipboard() instead of
    // the test clipboard.
    platform::setClipboard(nullptr);
    // Restores the test clipboard on every way out, including the early return of a failed check.
    // It is declared before the window, so the window is destroyed first, while the real clipboard
    // is still in use.
    struct Restore
    {
        ~Restore() { platform::setClipboard(&testEnv().clipboard); }
    } restore;
    QClipboard *system = QGuiApplication::clipboard();
    std::unique_ptr<Form1> f = monitoredWindow();
    const QString address = QStringLiteral("https://video.example/real");
    system->setText(address);
    monitorOf(*f)->Tick();
    QCOMPARE(f->Text1->text(), address);

    // A picture alone is no text.
    f->Text1->setText(kSentinel);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Replaces the whole clipboard content, so the address copied above is no longer there as
    // text.
    system->setImage(image);
    monitorOf(*f)->Tick();
    QCOMPARE(f->Text1->text(), kSentinel);

    // Ticking the box empties the real clipboard too.
    system->setText(QStringLiteral("https://video.example/before"));
    // The box goes from 1 to 0 here, so this expects the clipboard to be emptied on switching off
    // as well.
    f->Check1[3]->setValue(0);
    QVERIFY(system->text().isEmpty());
}

void TstClipboardMonitor::addressesCopiedInQuickSuccessionEachCount()
{
    // The window system's report of each change is enough: the timer is
    // set so far off that it never ticks here.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("needs the offscreen platform, whose clipboard is private to the test");
    platform::setClipboard(nullptr);
    struct Restore
    {
        ~Restore() { platform::setClipboard(&testEnv().clipboard); }
    } restore;
    QClipboard *system = QGuiApplication::clipboard();
    std::unique_ptr<Form1> f = monitoredWindow();
    f->Timer5->setInterval(3600 * 1000);
    f->Check1[5]->setValue(1);
    f->DownloadInProgress = true;
    f->Text1->setEnabled(false);
    QStringList copied;
    for (int i = 1; i <= 5; ++i) {
        copied << QStringLiteral("https://video.example/watch?v=%1").arg(i);
        system->setText(copied.last());
        AWAIT_COMPARE(queueOf(*f), copied);
    }
    // The same address again, other texts, and a tick of the timer as well:
    // each address still counts once.
    system->setText(copied.last());
    system->setText(QStringLiteral("not an address"));
    system->setText(QStringLiteral("https://video.example/after"));
    copied << QStringLiteral("https://video.example/after");
    AWAIT_COMPARE(queueOf(*f), copied);
    monitorOf(*f)->Tick();
    await::events(20);
    QCOMPARE(queueOf(*f), copied);
    f->DownloadInProgress = false;
    f->Text1->setEnabled(true);

    // Not running a download: the bar shows each in turn.
    for (const char *address : {"https://video.example/x", "http://video.example/y"}) {
        system->setText(QString::fromLatin1(address));
        AWAIT_COMPARE(f->Text1->text(), QString::fromLatin1(address));
    }
    // Switched off, a change is not looked at.
    f->Check1[3]->setValue(0);
    f->Text1->setText(kSentinel);
    system->setText(QStringLiteral("https://video.example/off"));
    await::events(20);
    QCOMPARE(f->Text1->text(), kSentinel);
}

void TstClipboardMonitor::copyDuringACheckIsCheckedAfterIt()
{
    // While the monitor yields before writing the bar, the clipboard already
    // holds the next address: both are taken, in the order copied, and the
    // bar ends with the newer one.
    ChangingClipboard clipboard;
    platform::setClipboard(&clipboard);
    struct Restore
    {
        ~Restore() { platform::setClipboard(&testEnv().clipboard); }
    } restore;
    std::unique_ptr<Form1> f = monitoredWindow();
    f->Timer5->setInterval(3600 * 1000);
    f->Check1[5]->setValue(1);
    f->DownloadInProgress = true;
    f->Text1->setEnabled(false);
    const QString a = QStringLiteral("https://video.example/first");
    const QString b = QStringLiteral("https://video.example/second");
    clipboard.next = b;
    clipboard.setText(a);
    AWAIT_COMPARE(queueOf(*f), (QStringList{a, b}));
    QCOMPARE(f->Text1->text(), b);
    QCOMPARE(monitorOf(*f)->LastClipboardText, b);
    f->DownloadInProgress = false;
}

namespace {
const char *const kUnderXvfb = "ZOK_TEST_CLIPBOARD_UNDER_XVFB";
const char *const kCopyFolder = "ZOK_TEST_COPY_FOLDER";
constexpr int kSlow = 60000;
QString copiedAddress(int i) { return QStringLiteral("https://video.example/x11?v=%1").arg(i); }
} // namespace

void TstClipboardMonitor::otherProgramsCopiesUnderX11()
{
    // Another program owns the X clipboard and copies five addresses, each
    // once the last has been seen: X11 tells of each change, and the
    // monitor takes each without its timer.
    if (!qEnvironmentVariableIsSet(kUnderXvfb)) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        QVERIFY2(!xvfb.isEmpty(), "xvfb-run is not installed (scripts/install-deps.sh installs xvfb)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QString::fromLatin1(kUnderXvfb), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(xvfb, {QStringLiteral("-a"), QCoreApplication::applicationFilePath(),
                           QStringLiteral("otherProgramsCopiesUnderX11")});
        QVERIFY(child.waitForStarted(kSlow));
        QVERIFY(child.waitForFinished(3 * kSlow));
        const QByteArray said = child.readAll();
        QVERIFY2(said.contains("PASS   : TstClipboardMonitor::otherProgramsCopiesUnderX11()"), said.constData());
        return;
    }
    platform::setClipboard(nullptr);
    struct Restore
    {
        ~Restore() { platform::setClipboard(&testEnv().clipboard); }
    } restore;
    std::unique_ptr<Form1> f = monitoredWindow();
    f->Timer5->setInterval(3600 * 1000);
    f->Check1[5]->setValue(1);
    f->DownloadInProgress = true;
    f->Text1->setEnabled(false);

    const QString folder = testEnv().root() + QStringLiteral("/copies");
    QVERIFY(QDir().mkpath(folder));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QString::fromLatin1(kUnderXvfb));
    env.insert(QString::fromLatin1(kCopyFolder), folder);
    QProcess copier;
    copier.setProcessEnvironment(env);
    copier.setProcessChannelMode(QProcess::ForwardedChannels);
    copier.start(QCoreApplication::applicationFilePath(), {QStringLiteral("copyAddresses")});
    QVERIFY(copier.waitForStarted(kSlow));
    QStringList expected;
    for (int i = 1; i <= 5; ++i) {
        expected << copiedAddress(i);
        AWAIT_COMPARE_WITH_TIMEOUT(queueOf(*f), expected, kSlow);
        QVERIFY(QFile(folder + QStringLiteral("/seen%1").arg(i)).open(QIODevice::WriteOnly));
    }
    QVERIFY(copier.waitForFinished(kSlow));
    QCOMPARE(copier.exitCode(), 0);
    QCOMPARE(queueOf(*f), expected);
    f->DownloadInProgress = false;
}

void TstClipboardMonitor::copyAddresses()
{
    // The other program of otherProgramsCopiesUnderX11.
    const QString folder = qEnvironmentVariable(kCopyFolder);
    if (folder.isEmpty())
        QSKIP("run by otherProgramsCopiesUnderX11 only");
    for (int i = 1; i <= 5; ++i) {
        QGuiApplication::clipboard()->setText(copiedAddress(i));
        // It stays the owner, answering the monitor's read, until seen.
        AWAIT_VERIFY_WITH_TIMEOUT(QFile::exists(folder + QStringLiteral("/seen%1").arg(i)), kSlow);
    }
}

ZOK_TEST_MAIN(TstClipboardMonitor)
#include "tst_clipboardmonitor.moc"
