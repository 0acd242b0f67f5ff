// "Show Log" on a download's panel: the downloader's output of that download
// in a window of its own, a failure's reason in it, "Copy" and the keyboard.
#include "app/StartUp.h"
#include "downloads/RunLogs.h"
#include "history/Form3.h"
#include "history/HistoryViewer.h"
#include "platform/desktop/Clipboard.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/RunLogWindow.h"
#include "ui/controls/Label.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QtTest>
#include <memory>

// Drives the real main form against a scripted downloader: a test installs its script, types an
// address and presses Return, then reads the log through the panel, RunLogs or the history list.
// The script has to be installed before enter(), since that starts the run. The checks after
// enter() do not wait, so they count on the run being over when it returns; only the history list
// is polled. init() and cleanup() give each test its own form.
class TstRunLogWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    // The platform keeps a pointer to this between init() and cleanup(), so it is a member and
    // outlives each test's form.
    FastClock m_clock;
    QString app() const { return testEnv().appFolder(); }
    void enter(const QString &address)
    {
        f->Text1->setText(address);
        QTest::keyClick(f->Text1, Qt::Key_Return);
    }

private slots:
    void init()
    {
        // Clears what the previous test left, its downloader script included, and puts the clock
        // in place before the form is built.
        testEnv().reset();
        fakedl::uninstall(app());
        platform::setClock(&m_clock);
        f.reset(StartUp::Main());
    }
    void cleanup()
    {
        // The form goes first, while the clock it ran with is still set; only then is the pointer
        // to m_clock withdrawn.
        f.reset();
        platform::setClock(nullptr);
    }

    void failedDownloadShowsItsReason();
    void eachPanelShowsItsOwnRun();
    void historyRecordOfThisSessionShowsItsLog();
};

void TstRunLogWindow::failedDownloadShowsItsReason()
{
    // One step per string, its kind given by the first word. The doubled backslashes pass a
    // backslash and a letter to the fake, not a real control character.
    fakedl::install(app(), {QStringLiteral("out [generic] clip: Downloading webpage\\n"),
                            QStringLiteral("out \\r[download]  42.0% of 1.00MiB at 1.00MiB/s ETA 00:03"),
                            QStringLiteral("err \\nERROR: Unable to download: HTTP Error 404\\n"),
                            QStringLiteral("exit 1")});
    enter(QStringLiteral("https://v.example/gone"));
    QVERIFY(f->Label1[1]->caption().startsWith(QStringLiteral("Download Failed:")));
    auto *action = f->findChild<ctl::Label *>(QStringLiteral("ShowLog(1)"));
    // QVERIFY leaves the test on failure, so the lines below never use a null action.
    QVERIFY(action && action->isVisible());
    // Read by screen readers as an action that says what it does.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(action);
    QCOMPARE(a->role(), QAccessible::Button);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Show Log"));
    QTest::mouseClick(action, Qt::LeftButton, {}, QPoint(2, 2));
    // The log is a window of its own but still a child object of the form, which is how findChild
    // reaches it.
    auto *window = f->findChild<RunLogWindow *>();
    QVERIFY(window && window->isVisible());
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("Log: Download Failed:")));
    QVERIFY2(window->shownText().contains(QStringLiteral("ERROR: Unable to download: HTTP Error 404")),
             qPrintable(window->shownText()));
    // Output and errors share one log: the line break that opens the error step ends the progress
    // line, which stays in its last state.
    QVERIFY(window->shownText().contains(QStringLiteral("[download]  42.0% of 1.00MiB")));
    // A second click brings the same window forward.
    QTest::mouseClick(action, Qt::LeftButton, {}, QPoint(2, 2));
    // Counts windows, as a second one would look the same to the checks above.
    QCOMPARE(f->findChildren<RunLogWindow *>().size(), 1);
    // Copy: all of it, as kept.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("CopyLog")), Qt::LeftButton);
    QCOMPARE(platform::clipboard().text(), window->shownText());
}

void TstRunLogWindow::eachPanelShowsItsOwnRun()
{
    // Both runs use this one script. The fake puts the last part of the address in place of
    // %NAME%, so /first and /second yield different file names that tell the logs apart.
    fakedl::install(
        app(),
        {QStringLiteral("out [download] Destination: ") + testEnv().videos() + QStringLiteral("/%NAME%.mp4\\n"),
         QStringLiteral("out [download] 100% of 1.00MiB in 00:01\\n"), QStringLiteral("exit 0")});
    enter(QStringLiteral("https://v.example/first"));
    enter(QStringLiteral("https://v.example/second"));
    auto *logs = f->findChild<RunLogs *>();
    // Both logs are dereferenced below, so the test stops here if either is missing.
    QVERIFY(logs->logOf(1) && logs->logOf(2));
    QVERIFY(logs->logOf(1)->text().contains(QStringLiteral("/first.mp4")));
    QVERIFY(!logs->logOf(1)->text().contains(QStringLiteral("/second.mp4")));
    QVERIFY(logs->logOf(2)->text().contains(QStringLiteral("/second.mp4")));
    logs->ShowLog(2);
    QVERIFY(logs->windowOf(2)->shownText().contains(QStringLiteral("/second.mp4")));
}

void TstRunLogWindow::historyRecordOfThisSessionShowsItsLog()
{
    fakedl::install(app(), {QStringLiteral("out [download] Destination: ") + testEnv().videos()
                                + QStringLiteral("/%NAME%.mp4\\n"),
                            QStringLiteral("err ERROR: the reason\\n"), QStringLiteral("exit 1")});
    // Both settings are made before the address is entered, so they hold for the whole run.
    f->Timer8->setInterval(20);
    f->Option1[SessionLogOption]->setChecked(true);
    enter(QStringLiteral("https://v.example/recorded"));
    auto *viewer = f->findChild<HistoryViewer *>();
    viewer->Show();
    Form3 *history = viewer->form();
    // The row turns up later, from the event loop, so this polls for up to 10 seconds. Exactly one
    // row also makes topLevelItem(0) below valid.
    AWAIT_COMPARE_WITH_TIMEOUT(history->ListView1->topLevelItemCount(), 1, 10000);
    QTreeWidgetItem *row = history->ListView1->topLevelItem(0);
    QCOMPARE(row->text(1), QStringLiteral("https://v.example/recorded"));
    // Its menu offers the log; chosen, the log of that download opens.
    QStringList offered;
    // Queued before RowMenu() because the open menu runs its own event loop, and this fires inside
    // it. trigger() does not close the menu, so close() is needed to let RowMenu() return. With no
    // menu open, offered stays empty and the comparison below fails.
    QTimer::singleShot(0, this, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                offered << a->text();
            menu->actions().first()->trigger();
            menu->close();
        }
    });
    viewer->RowMenu(history->ListView1->visualItemRect(row).center());
    QCOMPARE(offered, QStringList{QStringLiteral("Show Log")});
    auto *window = f->findChild<RunLogWindow *>();
    QVERIFY(window);
    QVERIFY(window->shownText().contains(QStringLiteral("ERROR: the reason")));
}

ZOK_TEST_MAIN(TstRunLogWindow)
#include "tst_runlogwindow.moc"
