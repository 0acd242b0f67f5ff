// The window without a mouse: Tab order, Enter and Space on the clickable
// labels, Ctrl+Tab, F6 and Escape, the focus mark shown for the keyboard only,
// and what assistive technology reads (roles, names, states, announcements).
#include "app/StartUp.h"
#include "platform/SettingsFile.h"
#include "platform/Wait.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/KeyboardAccess.h"
#include "ui/Palette.h"
#include "ui/controls/Geometry.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// A download that shows its progress in separate writes; with gate, it
// stays at 10 % until that file exists.
QStringList progressScript(const QString &dest, const QString &gate = {})
{
    QStringList script{
        QStringLiteral("out [download] Destination: ") + dest + QStringLiteral("\\n"),
        QStringLiteral("out \\r[download]  10.0% of 1.00MiB at 1.00MiB/s ETA 00:09"),
        QStringLiteral("drained"),
        QStringLiteral("out \\r[download]  60.0% of 1.00MiB at 1.00MiB/s ETA 00:04"),
        QStringLiteral("drained"),
        QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n"),
        QStringLiteral("exit 0"),
    };
    if (!gate.isEmpty())
        script.insert(2, QStringLiteral("await ") + gate);
    return script;
}

// The rests between runs pass in polls 1 ms apart.
class QuickClock : public FastClock
{
public:
    int pollMs() override { return 1; }
};

QImage grabOf(QWidget *w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

} // namespace

class TstKeyboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    QuickClock clock;
    QString app() const { return testEnv().appFolder(); }
    KeyboardAccess *keys() const { return f->findChild<KeyboardAccess *>(); }
    QWidget *named(const QString &name) const
    {
        const QList<QWidget *> found = f->findChildren<QWidget *>(name);
        return found.isEmpty() ? nullptr : found.first();
    }

    // One key, to whatever has the keyboard, as a person's key arrives.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        QVERIFY2(target, "nothing has the keyboard");
        QTest::keyClick(target, k, mods);
    }
    void type(const QString &text)
    {
        QVERIFY(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    // Tab (or Shift+Tab) until the control has the focus; false if it is not
    // reached within one round of the window's stops.
    bool tabTo(QWidget *wanted, bool forward = true)
    {
        for (int i = 0; i < 80; ++i) {
            if (QApplication::focusWidget() == wanted)
                return true;
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
        }
        return QApplication::focusWidget() == wanted;
    }
    void download(const QString &address)
    {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text1));
        key(Qt::Key_A, Qt::ControlModifier);
        type(address);
        key(Qt::Key_Return);
    }

private slots:
    void init()
    {
        testEnv().reset();
        fakedl::uninstall(app());
        platform::setClock(&clock);
        f.reset(StartUp::Main());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
    }
    void cleanup()
    {
        f.reset();
        platform::setClock(nullptr);
    }

    void actionsAreReadWithRoleAndName_data();
    void actionsAreReadWithRoleAndName();
    void everyFocusStopHasAName();
    void optionsAndBoxesTellTheirState();
    void tabOrderOfTheDownloadsView();
    void tabSkipsHiddenAndDisabledControls();
    void f6MovesBetweenAreas();
    void viewsFollowTheFocusAndPageKeysScroll();
    void enterOpensTheCurrentRowOfASourceList();
    void keyboardOnlyWalkthrough();
    void pauseAndResumeFromTheKeyboard();
    void secondEnterWhileTheBarIsDisabledActsOnNothing();
    void focusMarkFromTheKeyboardOnly_data();
    void focusMarkFromTheKeyboardOnly();
    void mouseLookUnchanged();
    void panelIsReadAsOneGroupAndItsEndAnnouncedOnce();
    void changingTextsAreNotAnnouncedAtEveryTick();
};

void TstKeyboard::actionsAreReadWithRoleAndName_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("press");
    const int button = QAccessible::Button, link = QAccessible::Link, tab = QAccessible::PageTab;
    QTest::newRow("Downloads tab") << "Label9(0)" << tab << "Downloads" << true;
    QTest::newRow("Settings tab") << "Label9(1)" << tab << "Settings" << true;
    QTest::newRow("Close All Downloads") << "Label9(2)" << button << "Close All Downloads" << true;
    QTest::newRow("Close") << "Label12(0)" << button << "Close" << true;
    QTest::newRow("Maximize") << "Label12(1)" << button << "Maximize" << true;
    QTest::newRow("Normal") << "Label12(2)" << button << "Normal" << true;
    QTest::newRow("Minimize") << "Label12(3)" << button << "Minimize" << true;
    QTest::newRow("Save Settings") << "Label13(2)" << button << "Save Settings" << true;
    QTest::newRow("Delete Setting") << "Label13(3)" << button << "Delete Setting" << true;
    QTest::newRow("Location") << "Label13(4)" << button << "Location" << true;
    QTest::newRow("Clear Queue") << "Label13(14)" << button << "Clear Queue" << true;
    QTest::newRow("Save Queue") << "Label13(15)" << button << "Save Queue" << true;
    QTest::newRow("history") << "Label13(16)" << button << "Display Download History" << true;
    QTest::newRow("sites") << "Label13(17)" << button << "Display Compatible Sites List" << true;
    QTest::newRow("Get the newest yt-dlp") << "GetNewestButton" << button << "Get the newest yt-dlp" << true;
    QTest::newRow("Use the previous version")
        << "UsePreviousButton" << button << "Use the previous version" << true;
    QTest::newRow("open the log") << "Label34" << link << "(Open the Log)" << true;
    QTest::newRow("notice Close") << "Label19" << button << "Close notice" << true;
    QTest::newRow("PayPalMe") << "Label10(1)" << link << "PayPalMe" << true;
    QTest::newRow("PayPalMe Donate") << "Label27" << link << "PayPalMe Donate" << true;
    QTest::newRow("mail") << "Label11(4)" << link << "email software development" << true;
    QTest::newRow("No-Playlist box") << "Check1(2)" << int(QAccessible::CheckBox) << "No-Playlist" << false;
    QTest::newRow("Yes-Playlist box") << "Check1(4)" << int(QAccessible::CheckBox) << "Yes-Playlist" << false;
    QTest::newRow("queueing box")
        << "Check1(5)" << int(QAccessible::CheckBox) << "Use Video Download Queueing" << false;
    QTest::newRow("logging option")
        << "Option1(1)" << int(QAccessible::RadioButton) << "Log This Session Only" << false;
    QTest::newRow("address bar") << "Text1" << int(QAccessible::EditableText) << "Video address" << false;
    QTest::newRow("retry count") << "Text2" << int(QAccessible::EditableText) << "Number of retries" << false;
    QTest::newRow("queue list") << "List4" << int(QAccessible::List) << "Video Download Queue" << false;
    QTest::newRow("source list") << "ListView1(0)" << int(QAccessible::Tree) << "Video Sources" << false;
    // A plain caption stays plain text.
    QTest::newRow("caption")
        << "Label13(0)" << int(QAccessible::StaticText) << "Default Video Save Location" << false;
}

void TstKeyboard::actionsAreReadWithRoleAndName()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(bool, press);
    QWidget *w = named(control);
    QVERIFY2(w, qPrintable(control));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QCOMPARE(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()), press);
    if (press) {
        // A screen reader can give it the focus, and Tab reaches it where it is shown.
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
        if (w->isVisible())
            QVERIFY(keys()->focusChain().contains(w));
    }
}

void TstKeyboard::everyFocusStopHasAName()
{
    fakedl::install(app(), progressScript(testEnv().videos() + QStringLiteral("/Clip.mp4")));
    download(QStringLiteral("https://v.example/1"));
    QVERIFY(f->Picture2[1]);
    for (int view = 0; view < 2; ++view) {
        key(Qt::Key_Tab, Qt::ControlModifier);
        f->Picture8->show(); // the notice's Close too
        const QList<QWidget *> chain = keys()->focusChain();
        QVERIFY(chain.size() > 10);
        for (QWidget *w : chain) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
            QVERIFY2(iface && !iface->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(w->objectName()));
        }
    }
    // The panel's actions are named too.
    QAccessibleInterface *cancel = QAccessible::queryAccessibleInterface(f->Label6[1]);
    QCOMPARE(cancel->role(), QAccessible::Button);
    QCOMPARE(cancel->text(QAccessible::Name), QStringLiteral("Cancel"));
    QAccessibleInterface *location = QAccessible::queryAccessibleInterface(f->Label5[1]);
    QCOMPARE(location->role(), QAccessible::Link);
    QVERIFY(location->text(QAccessible::Name).contains(QStringLiteral("Clip.mp4")));
}

void TstKeyboard::optionsAndBoxesTellTheirState()
{
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(f->Check1[QueueingBox]);
    QAccessibleInterface *option = QAccessible::queryAccessibleInterface(f->Option1[AllLogOption]);
    QVERIFY(!box->state().checked);
    QVERIFY(!option->state().checked);
    f->Check1[QueueingBox]->setValue(1);
    f->Option1[AllLogOption]->setChecked(true);
    QVERIFY(box->state().checked);
    QVERIFY(option->state().checked);
    QVERIFY(!QAccessible::queryAccessibleInterface(f->Option1[SessionLogOption])->state().checked);
}

void TstKeyboard::tabOrderOfTheDownloadsView()
{
    fakedl::install(app(), progressScript(testEnv().videos() + QStringLiteral("/Clip.mp4")));
    download(QStringLiteral("https://v.example/1"));
    download(QStringLiteral("https://v.example/2"));
    QVERIFY(f->Picture2[2]);
    // Each panel: Cancel, the save location, "Show Log".
    const QStringList expected{
        "Text1",      "Label9(0)",  "Label9(1)",  "Label9(2)",    "Label6(2)",    "Label5(2)",  "ShowLog(2)",
        "Label6(1)",  "Label5(1)",  "ShowLog(1)", "ListView1(0)", "ListView1(1)", "Label10(1)", "Label27",
        "Label11(4)", "Label12(3)", "Label12(2)", "Label12(1)",   "Label12(0)",
    };
    QStringList forward{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        key(Qt::Key_Tab);
        forward << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forward, expected);
    // Round to the start, and back with Shift+Tab.
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text1));
    QStringList backward;
    for (int i = 1; i < expected.size(); ++i) {
        key(Qt::Key_Backtab);
        backward.prepend(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(backward, expected.mid(1));
}

void TstKeyboard::tabSkipsHiddenAndDisabledControls()
{
    // The settings view: no panel action, the page's controls instead.
    key(Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(f->Picture5->isVisible());
    f->Text1->setEnabled(false);
    const QList<QWidget *> chain = keys()->focusChain();
    QVERIFY(!chain.contains(f->Text1));
    QVERIFY(chain.contains(f->Check1[QueueingBox]));
    QVERIFY(!chain.contains(f->Label27)); // hidden in the settings view
    QVERIFY(!chain.contains(f->Label19)); // the notice is not shown
    // The downloader section follows the page's own controls; its Cancel
    // only while an update runs.
    QVERIFY(chain.indexOf(named(QStringLiteral("GetNewestButton")))
            > chain.indexOf(f->Label13[SaveSettingsButton]));
    QVERIFY(chain.indexOf(named(QStringLiteral("CookiesChoice")))
            > chain.indexOf(named(QStringLiteral("QualityChoice"))));
    QVERIFY(!chain.contains(named(QStringLiteral("CancelUpdateButton"))));
    // Qt reads a chooser's value as its name on Linux; the caption is its own.
    QCOMPARE(named(QStringLiteral("QualityChoice"))->accessibleName(), QStringLiteral("Download quality"));
    QCOMPARE(named(QStringLiteral("CookiesChoice"))->accessibleName(), QStringLiteral("Cookies from browser"));
    // One stop per group of options: the chosen one.
    QVERIFY(chain.contains(f->Option1[SessionLogOption]));
    QVERIFY(!chain.contains(f->Option1[NoLoggingOption]));
    for (QWidget *w : chain)
        QVERIFY2(w->isVisible() && w->isEnabled(), qPrintable(w->objectName()));
    // The page itself has the focus (it takes it under the pointer): Tab goes
    // to its first control.
    f->Picture5->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Picture5));
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Label13[LocationButton]));
    // Walking the whole round never lands elsewhere.
    for (int i = 0; i < chain.size() + 2; ++i) {
        key(Qt::Key_Tab);
        QVERIFY2(chain.contains(QApplication::focusWidget()),
                 qPrintable(QApplication::focusWidget()->objectName()));
    }
}

void TstKeyboard::f6MovesBetweenAreas()
{
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text1));
    key(Qt::Key_F6); // no panel yet: the content area has no stop, the side panel next
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->ListView1[0]));
    key(Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text1));
    key(Qt::Key_Tab, Qt::ControlModifier); // settings view
    key(Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Label13[LocationButton]));
    key(Qt::Key_F6, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text1));
    key(Qt::Key_F6, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->ListView1[0]));
}

void TstKeyboard::viewsFollowTheFocusAndPageKeysScroll()
{
    // Six quick downloads: the list grows beyond the content area.
    fakedl::install(
        app(),
        {QStringLiteral("out [download] Destination: ") + testEnv().videos() + QStringLiteral("/Clip.mp4\\n"),
         QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n"), QStringLiteral("exit 0")});
    for (int i = 1; i <= 6; ++i)
        download(QStringLiteral("https://v.example/%1").arg(i));
    QVERIFY(f->Picture2[6]);
    ctl::Picture *content = f->Picture1[1];
    ctl::Picture *list = f->Picture1[3];
    auto inView = [content](QWidget *w) {
        const QRect r(w->mapTo(content, QPoint(0, 0)), w->size());
        return r.top() >= 0 && r.bottom() <= content->height();
    };
    // Each download's panel came into view as it started; the list is
    // turned back up to its top with the wheel to walk the panels from there.
    QVERIFY(inView(f->Label6[6]));
    QWheelEvent up(QPointF(5, 5), content->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120 * 100),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(content, &up);
    const int rest = list->y();
    QVERIFY(rest >= 0);
    QVERIFY(!inView(f->Label6[6]));
    // The newest panel (at the bottom) comes first after the header: its
    // Cancel, reached with Tab, is scrolled into view, and the thumb follows
    // the list; the oldest one's brings the list back up.
    const int thumbTop = f->Label7->y();
    QVERIFY(tabTo(f->Label6[6]));
    QVERIFY(inView(f->Label6[6]));
    QVERIFY(list->y() < 0);
    QVERIFY(f->Label7->y() > thumbTop);
    const int low = list->y();
    QVERIFY(tabTo(f->Label6[1]));
    QVERIFY(inView(f->Label6[1]));
    QVERIFY(list->y() > low);
    QVERIFY(tabTo(f->Label6[6], false));
    // Page Up goes back towards the top, one view less a line at a time.
    const int scrolled = list->y();
    key(Qt::Key_PageUp);
    const int step = content->height() - 2 - 40;
    QVERIFY2(list->y() == scrolled + step || (scrolled + step > 0 && list->y() == rest),
             qPrintable(QStringLiteral("%1 -> %2").arg(scrolled).arg(list->y())));
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_PageUp);
    QCOMPARE(list->y(), rest);
    QCOMPARE(f->Label7->y(), thumbTop);
    key(Qt::Key_PageDown);
    QVERIFY(list->y() < 0);

    // The settings page: Page Down and Page Up from its top to the foot of
    // the downloader section below it, and a control low on the page
    // scrolled into view when Tab reaches it.
    key(Qt::Key_Tab, Qt::ControlModifier);
    ctl::Picture *page = f->Picture5;
    const double visible = ctl::innerHeight(content);
    QCOMPARE(ctl::top(page), 0.0);
    key(Qt::Key_PageDown);
    QCOMPARE(ctl::top(page), -(visible - 40));
    QWidget *cookies = named(QStringLiteral("CookiesChoice"));
    QVERIFY(cookies && cookies->isVisible());
    QVERIFY(!inView(cookies));
    for (int i = 0; i < 8; ++i)
        key(Qt::Key_PageDown);
    QVERIFY(inView(cookies));
    // At the end: the section's foot at the view's foot, no further.
    QWidget *section = named(QStringLiteral("DownloaderChoicesHolder"))->parentWidget();
    const double lowest = ctl::top(page);
    // (the content area's coordinates count its one-pixel border)
    QVERIFY(qAbs(section->mapTo(content, QPoint(0, section->height())).y() - visible) <= 1);
    key(Qt::Key_PageDown);
    QCOMPARE(ctl::top(page), lowest);
    for (int i = 0; i < 9; ++i)
        key(Qt::Key_PageUp);
    QCOMPARE(ctl::top(page), 0.0);
    QVERIFY(!inView(f->Label13[SitesButton]));
    QVERIFY(tabTo(f->Label13[SitesButton]));
    QVERIFY(inView(f->Label13[SitesButton]));
    // The section's controls too.
    QWidget *getNewest = named(QStringLiteral("GetNewestButton"));
    QVERIFY(!inView(getNewest));
    QVERIFY(tabTo(getNewest));
    QVERIFY(inView(getNewest));
}

void TstKeyboard::enterOpensTheCurrentRowOfASourceList()
{
    QFile sources(app() + QStringLiteral("/shortcuts-datafile.dat"));
    QVERIFY(sources.open(QIODevice::WriteOnly));
    sources.write("mainlist,Video Sources\ngeneral,One,https://one.example/\ngeneral,Two,https://two.example/\n"
                  "general,Three,https://three.example/\n");
    sources.close();
    f.reset(StartUp::Main());
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    ctl::ListView *list = f->ListView1[0];
    QCOMPARE(list->topLevelItemCount(), 3);
    key(Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    QTreeWidgetItem *current = list->currentItem();
    QVERIFY(current);
    key(Qt::Key_Return);
    QCOMPARE(testEnv().desktop.addresses, QStringList{current->text(1)});
    // Space is the list's own (selection), not an opening.
    key(Qt::Key_Space);
    QCOMPARE(testEnv().desktop.addresses.size(), 1);
    QVERIFY(QFile::remove(sources.fileName()));
}

void TstKeyboard::keyboardOnlyWalkthrough()
{
    // The first download waits until both addresses have been copied.
    const QString copiedBoth = testEnv().videos() + QStringLiteral("/copied");
    fakedl::install(app(), progressScript(testEnv().videos() + QStringLiteral("/Clip.mp4"), copiedBoth));

    // Settings first: tick queueing and save.
    key(Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(f->Picture5->isVisible());
    QVERIFY(tabTo(f->Check1[QueueingBox]));
    key(Qt::Key_Space);
    QCOMPARE(f->Check1[QueueingBox]->value(), 1);
    QVERIFY(tabTo(f->Check1[ClipboardMonitorBox], false));
    key(Qt::Key_Space);
    QCOMPARE(f->Check1[ClipboardMonitorBox]->value(), 1);
    QVERIFY(tabTo(f->Label13[SaveSettingsButton]));
    key(Qt::Key_Return);
    QVERIFY(f->Picture8->isVisible());
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));
    QCOMPARE(QSettings(testEnv().settingsFile(), platform::settingsFormat())
                 .value("DefSettings/defVidQueue")
                 .toString(),
             QStringLiteral("1"));
    key(Qt::Key_Escape);
    QVERIFY(!f->Picture8->isVisible());

    // Back to Downloads, into the address bar, and download; two more
    // addresses arrive from the clipboard while it runs and are queued.
    key(Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(!f->Picture5->isVisible());
    QVERIFY(tabTo(f->Text1, false));
    const QStringList copied{QStringLiteral("https://v.example/2"), QStringLiteral("https://v.example/3")};
    int next = 0;
    QTimer copy;
    copy.setInterval(2);
    connect(&copy, &QTimer::timeout, this, [&] {
        if (!f->DownloadInProgress || next == copied.size())
            return;
        testEnv().clipboard.setText(copied[next++]);
        emit f->Timer5->Tick();
        if (next == copied.size())
            QVERIFY(QFile(copiedBoth).open(QIODevice::WriteOnly));
    });
    copy.start();
    download(QStringLiteral("https://v.example/1"));
    copy.stop();
    QCOMPARE(next, 2);
    for (int i = 1; i <= 3; ++i) {
        QVERIFY2(f->Picture2[i], qPrintable(QString::number(i)));
        QVERIFY(f->Label1[i]->caption().startsWith(QStringLiteral("Download Completed:")));
    }
    QCOMPARE(f->List4->count(), 0);

    // Cancel the newest panel.
    QVERIFY(tabTo(f->Label6[3]));
    key(Qt::Key_Return);
    QCOMPARE(f->CancelPanelIndex, 3);
    QVERIFY(f->Timer1->isEnabled());

    // The history window and the compatible-sites window, closed by Escape.
    key(Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(tabTo(f->Label13[HistoryButton]));
    key(Qt::Key_Space);
    QWidget *history = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Form3") && w->isVisible())
            history = w;
    QVERIFY(history);
    AWAIT_COMPARE(QApplication::activeWindow(), history);
    key(Qt::Key_Escape);
    AWAIT_VERIFY(!history || !history->isVisible());
    AWAIT_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f.get()));

    QVERIFY(tabTo(f->Label13[SitesButton]));
    key(Qt::Key_Return);
    QWidget *sites = QApplication::activeWindow();
    AWAIT_VERIFY((sites = QApplication::activeWindow()) && sites != f.get());
    QVERIFY(sites->isVisible());
    QPointer<QWidget> sitesAlive(sites);
    key(Qt::Key_Escape);
    AWAIT_VERIFY(!sitesAlive || !sitesAlive->isVisible());
    AWAIT_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f.get()));

    // Back to Downloads.
    key(Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(!f->Picture5->isVisible());
    QVERIFY(f->Line2->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Label9[0]));
}

void TstKeyboard::secondEnterWhileTheBarIsDisabledActsOnNothing()
{
    // The run holds until the test lets it go; Enter runs the download
    // within its own key press, so the second key comes from a timer.
    const QString gate = testEnv().videos() + QStringLiteral("/go");
    fakedl::install(app(), progressScript(testEnv().videos() + QStringLiteral("/Clip.mp4"), gate));
    QWidget *heldBy = nullptr;
    QWidget *afterSecondEnter = nullptr;
    bool secondPanel = true;
    QTimer during;
    during.setInterval(5);
    connect(&during, &QTimer::timeout, this, [&] {
        if (!f->Picture2[1] || f->Text1->isEnabled())
            return;
        during.stop();
        heldBy = QApplication::focusWidget();
        if (heldBy)
            QTest::keyClick(heldBy, Qt::Key_Return);
        afterSecondEnter = QApplication::focusWidget();
        secondPanel = f->Picture2[2] != nullptr;
        QFile(gate).open(QIODevice::WriteOnly);
    });
    during.start();
    download(QStringLiteral("https://v.example/1"));
    AWAIT_VERIFY_WITH_TIMEOUT(!during.isActive(), 20000);
    // The window, not a list or an action of it, had the keyboard: the
    // second Enter opened no row and pressed nothing.
    QCOMPARE(heldBy, static_cast<QWidget *>(f.get()));
    QCOMPARE(afterSecondEnter, static_cast<QWidget *>(f.get()));
    QVERIFY(!secondPanel);
    // The bar has the keyboard again once it is usable.
    AWAIT_VERIFY_WITH_TIMEOUT(f->Text1->isEnabled(), 20000);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text1));
}

void TstKeyboard::pauseAndResumeFromTheKeyboard()
{
    // A download that waits at 30 % until the test lets it go on.
    const QString go = testEnv().videos() + QStringLiteral("/go");
    fakedl::install(app(), {
                               QStringLiteral("out [download] Destination: ") + testEnv().videos()
                                   + QStringLiteral("/Clip.mp4\\n"),
                               QStringLiteral("out \\r[download]  30.0% of 1.00MiB at 1.00MiB/s ETA 00:09"),
                               QStringLiteral("await ") + go,
                               QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n"),
                               QStringLiteral("exit 0"),
                           });
    // The run keeps the event loop turning inside ENTER; the keys for its
    // panel are pressed from there.
    QString readWhileRunning;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!f->Label3[1] || f->Label3[1]->caption() != QLatin1String("30%"))
            return;
        poll.stop();
        QWidget *pause = named(QStringLiteral("PauseButton(1)"));
        QVERIFY(tabTo(pause));
        // Before Cancel on its panel: left to right.
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Label6(1)"));
        key(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), pause);
        QAccessibleInterface *ai = QAccessible::queryAccessibleInterface(pause);
        QVERIFY(ai);
        QCOMPARE(ai->role(), QAccessible::Button);
        readWhileRunning = ai->text(QAccessible::Name);
        key(Qt::Key_Return);
    });
    poll.start(20);
    download(QStringLiteral("https://v.example/1"));
    QCOMPARE(readWhileRunning, QStringLiteral("Pause"));
    AWAIT_COMPARE(f->Label1[1]->caption(), QStringLiteral("Download Paused: Clip"));
    // The same control now resumes, and says so.
    QWidget *pause = named(QStringLiteral("PauseButton(1)"));
    AWAIT_VERIFY(pause->isEnabled() && pause->isVisible());
    QCOMPARE(QAccessible::queryAccessibleInterface(pause)->text(QAccessible::Name), QStringLiteral("Resume"));
    QVERIFY(QFile(go).open(QIODevice::WriteOnly));
    QVERIFY(tabTo(pause));
    key(Qt::Key_Space);
    AWAIT_VERIFY2(f->Label1[1]->caption().startsWith(QStringLiteral("Download Completed:")),
                  qPrintable(f->Label1[1]->caption()));
}

void TstKeyboard::focusMarkFromTheKeyboardOnly_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("settingsView");
    QTest::newRow("tab") << "Label9(1)" << false;
    QTest::newRow("panel Cancel") << "Label6(1)" << false;
    QTest::newRow("check box") << "Check1(5)" << true;
}

void TstKeyboard::focusMarkFromTheKeyboardOnly()
{
    QFETCH(QString, control);
    QFETCH(bool, settingsView);
    fakedl::install(app(), progressScript(testEnv().videos() + QStringLiteral("/Clip.mp4")));
    download(QStringLiteral("https://v.example/1"));
    if (settingsView)
        key(Qt::Key_Tab, Qt::ControlModifier);
    QWidget *w = named(control);
    QVERIFY(w);
    const QImage unmarked = grabOf(w);
    QVERIFY(tabTo(w));
    QCOMPARE(KeyboardAccess::markedControl(), w);
    const QImage marked = grabOf(w);
    // The outline in the design's bright text colour, all round.
    const QRgb bright = palette::kBright.rgb();
    for (QPoint p : {QPoint(0, 0), QPoint(w->width() - 1, w->height() / 2),
                     QPoint(w->width() / 2, w->height() - 1), QPoint(0, w->height() / 2)})
        QCOMPARE(marked.pixel(p), bright);
    QVERIFY(marked != unmarked);
    // The whole ring is the mark.
    for (int x = 0; x < w->width(); ++x)
        QVERIFY(marked.pixel(x, 0) == bright && marked.pixel(x, w->height() - 1) == bright);
    for (int y = 0; y < w->height(); ++y)
        QVERIFY(marked.pixel(0, y) == bright && marked.pixel(w->width() - 1, y) == bright);
    // The mouse in use takes the mark away.
    QTest::mouseClick(f->Label8[0], Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(!KeyboardAccess::markedControl());
    if (!KeyboardAccess::isAction(w))
        return; // a windowed control keeps the platform's own focus look
    const QImage after = grabOf(w);
    for (QPoint p :
         {QPoint(0, 0), QPoint(w->width() - 1, w->height() / 2), QPoint(w->width() / 2, w->height() - 1)})
        QCOMPARE(after.pixel(p), unmarked.pixel(p));
}

void TstKeyboard::mouseLookUnchanged()
{
    // Clicked with the mouse, an action takes no focus and shows no mark.
    QWidget *tab = f->Label9[0];
    const QImage before = grabOf(tab);
    QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(!tab->hasFocus());
    QCOMPARE(grabOf(tab), before);
    // A check box clicked twice keeps its look: the focus from the mouse is
    // not marked.
    QTest::mouseClick(f->Label9[1], Qt::LeftButton, {}, QPoint(3, 3));
    ctl::CheckBox *box = f->Check1[QueueingBox];
    const QImage boxBefore = grabOf(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 8));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 8));
    QVERIFY(box->hasFocus());
    QVERIFY(!KeyboardAccess::markedControl());
    QCOMPARE(grabOf(box), boxBefore);
    // The window moving the focus on (a focused control disabled) is no
    // keyboard move either.
    f->Text1->setFocus();
    f->Text1->setEnabled(false);
    QVERIFY(!KeyboardAccess::markedControl());
    f->Text1->setEnabled(true);
}

void TstKeyboard::panelIsReadAsOneGroupAndItsEndAnnouncedOnce()
{
    fakedl::install(app(), progressScript(testEnv().videos() + QStringLiteral("/My Clip.mp4")));
    QSignalSpy announced(keys(), &KeyboardAccess::Announced);
    download(QStringLiteral("https://v.example/1"));
    QVERIFY(f->Picture2[1]);
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(f->Picture2[1]);
    QCOMPARE(group->role(), QAccessible::Grouping);
    const QString read = group->text(QAccessible::Name);
    QVERIFY2(read.startsWith(QStringLiteral("Download Completed: My Clip")), qPrintable(read));
    QVERIFY2(read.contains(QStringLiteral("100%")), qPrintable(read));
    QVERIFY2(!read.contains(QStringLiteral("Cancel")), qPrintable(read)); // the action is read apart
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().at(0).toInt(), 1);
    QCOMPARE(announced.first().at(1).toString(), f->Label1[1]->caption());
    // Read as a notification that carries the message.
    QAccessibleInterface *notice = QAccessible::queryAccessibleInterface(keys()->announcement());
    QVERIFY(notice);
    QCOMPARE(notice->role(), QAccessible::Notification);
    QCOMPARE(notice->text(QAccessible::Name), f->Label1[1]->caption());
    QCOMPARE(notice->parent()->object(), static_cast<QObject *>(f.get()));
    // The title set again is not announced again.
    f->Label1[1]->setCaption(QStringLiteral("Download Completed: again"));
    QCOMPARE(announced.count(), 1);

    // A failure is announced the same way, once.
    fakedl::install(
        app(), {QStringLiteral("out ERROR: Unsupported URL: https://v.example/2\\n"), QStringLiteral("exit 1")});
    download(QStringLiteral("https://v.example/2"));
    QCOMPARE(announced.count(), 2);
    QCOMPARE(announced.last().at(0).toInt(), 2);
    QVERIFY(announced.last().at(1).toString().startsWith(QStringLiteral("Download Failed:")));
    QCOMPARE(notice->text(QAccessible::Name), announced.last().at(1).toString());
}

void TstKeyboard::changingTextsAreNotAnnouncedAtEveryTick()
{
    // A label with an accessible name of its own sends no name change when
    // its caption changes: the clock and the counter are read when asked,
    // with their current text, and never announced on their own.
    for (ctl::Label *label : {f->Label14, f->Label25}) {
        QVERIFY(!label->accessibleName().isEmpty());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label);
        label->setCaption(QStringLiteral("  01:00:01 AM  Monday, Jan 1 2024  "));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("01:00:01 AM  Monday, Jan 1 2024"));
        QCOMPARE(iface->text(QAccessible::Description), label->accessibleName());
    }
    // A plain caption keeps Qt's own reading.
    QVERIFY(f->Label8[0]->accessibleName().isEmpty());
}

ZOK_TEST_MAIN(TstKeyboard)
#include "tst_keyboard.moc"
