// Choosing the items of a playlist, with the fake downloader printing the
// listing: what the window lists and says for each kind of output, the
// setting and Shift+ENTER, the chosen items becoming downloads of their own,
// the keyboard, the filter and what a screen reader reads, Stop, and a
// window closed while its listing runs.
#include "app/StartUp.h"
#include "common/SampleAddress.h"
#include "downloads/DownloadController.h"
#include "playlist/PlaylistChooser.h"
#include "playlist/PlaylistItems.h"
#include "playlist/PlaylistWindow.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// Compared letter for letter with the last argument of a run and, in the rows that list nothing,
// with the window title, so a change here also has to reach the expected texts that spell it out.
const QString kAddress = QStringLiteral("https://list.example/playlist?id=7");

// One flat item as the downloader prints it (no backslashes: the fake's
// script would read them as escapes).
QString item(int index, const QString &title, const QString &duration = QStringLiteral("null"))
{
    // A null QString becomes a bare JSON null, any other title is put in quotes. Nothing is
    // escaped, so a title holding a quote would break the JSON line.
    const QString t = title.isNull() ? QStringLiteral("null") : QLatin1Char('"') + title + QLatin1Char('"');
    // The index fills both places of %1: item(2, "Two") gives the address ending in v=2 and
    // playlist_index 2. Title and duration go in with one two-argument arg(), so a title that
    // itself holds %3 is not expanded. The line end stays a backslash and an n, for the fake's
    // script to turn into a real one.
    return QStringLiteral("out {\"_type\": \"url\", \"url\": \"https://v.example/watch?v=%1\", \"title\": %2, "
                          "\"duration\": %3, \"playlist_index\": %1, \"playlist_title\": \"Mix\", "
                          "\"playlist\": \"Mix\"}\\n")
        .arg(index)
        .arg(t, duration);
}

// Reads the items model and not the model of the list view, so rows a filter hides are returned
// too.
QStringList rowsOf(const PlaylistWindow *w)
{
    QStringList rows;
    const PlaylistItems *items = w->items();
    for (int r = 0; r < items->rowCount(); ++r)
        rows << items->data(items->index(r), Qt::DisplayRole).toString();
    return rows;
}

QStringList argsOf(const fakedl::Record &r) { return r.args; }

} // namespace

// Each test drives a Form1 of its own through key presses and clicks, and judges it by the
// window's models and captions, by signal spies and by the runs the fake downloader recorded. The
// chooser and the window are looked up again on each call, since a window disappears when it is
// closed and a kept pointer would dangle.
class TstPlaylist : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    // Lent by address to platform::setClock() for the length of one test, so it has to be taken
    // back before this object goes.
    FastClock clock;
    QString app() const { return testEnv().appFolder(); }
    PlaylistChooser *chooser() const { return f->findChild<PlaylistChooser *>(); }
    PlaylistWindow *window() const { return f->findChild<PlaylistWindow *>(); }

    // ENTER (Shift+ENTER with shift) on address, then waits until the
    // listing has ended.
    bool listAndWait(const QString &address, bool shift = true, int timeoutMs = 10000)
    {
        // The spy is made before the key press, so an end that comes at once is still counted, and
        // being new for each call it doesn't count an earlier listing.
        QSignalSpy ended(chooser(), &PlaylistChooser::ListingEnded);
        f->Text1->setText(address);
        QTest::keyClick(f->Text1, Qt::Key_Return, shift ? Qt::ShiftModifier : Qt::NoModifier);
        // False means the time ran out, which the callers turn into a failure with QVERIFY.
        return await::until([&] { return ended.count() > 0; }, timeoutMs);
    }

private slots:
    // A spy keeps signal arguments as QVariants, which needs their types registered; done once,
    // before a test makes its first spy.
    void initTestCase() { qRegisterMetaType<PlaylistWindow *>(); }
    void init()
    {
        // The settings, the fake and the clock are put in order before StartUp::Main() builds the
        // form, so nothing from the test before reaches its start.
        testEnv().reset();
        fakedl::uninstall(app());
        platform::setClock(&clock);
        f.reset(StartUp::Main());
    }
    // The form goes first, then the objects left to deleteLater(), and the clock last, so
    // destructors still run with the test's clock in place.
    void cleanup()
    {
        f.reset();
        // No event loop runs between the tests here, so pending deletions are carried out by hand
        // instead of falling into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setClock(nullptr);
    }

    void listingOutputsAreShown_data();
    void listingOutputsAreShown();
    void singleVideoIsDownloadedWithoutAWindow();
    void settingDecidesWhatEnterDoes();
    void chosenItemsBecomeDownloadsInPlaylistOrder();
    void keyboardFilterAndScreenReaders();
    void stopKeepsWhatWasFound();
    void closingTheWindowEndsTheListingAndItsGroup();
};

// Each row gives the fake's script, the display texts expected and the status line at the end.
// Where a script has no exit line, the listing still has to count as complete.
void TstPlaylist::listingOutputsAreShown_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("status");

    // 65 seconds read as 1:05, and 7.2 loses its fraction and reads as 0:07.
    QTest::newRow("titles and durations")
        << QStringList{item(1, "First", "65"), item(2, "Second", "7.2")}
        << QStringList{"1.  First  (1:05)", "2.  Second  (0:07)"} << "Listing complete: 2 items found.";
    // Without a title the address takes its place, and without a duration the brackets are left
    // out.
    QTest::newRow("without titles or durations")
        << QStringList{item(1, QString()), item(2, "Named")}
        << QStringList{"1.  https://v.example/watch?v=1", "2.  Named"} << "Listing complete: 2 items found.";
    // The cut-off object has a line end of its own, so it is a bad line by itself and must not
    // swallow the item after it.
    QTest::newRow("lines that are not JSON")
        << QStringList{"err WARNING: [generic] Falling back on generic information extractor\\n",
                       "out [youtube:tab] Downloading page 1\\n",
                       item(1, "Kept"),
                       "out {\"_type\": \"url\", \"ti\\n",
                       "out \\x01\\x02 noise\\n",
                       item(2, "Also kept")}
        << QStringList{"1.  Kept", "2.  Also kept"} << "Listing complete: 2 items found.";
    const QString huge(300000, QLatin1Char('h'));
    // One character of the limit goes to the ellipsis, so the shown title is exactly
    // kMaxTitleChars long; the number in front is not counted. One item also takes the singular in
    // the status.
    QTest::newRow("huge title")
        << QStringList{item(1, huge)}
        << QStringList{"1.  " + QString(playlist::kMaxTitleChars - 1, QLatin1Char('h')) + QChar(0x2026)}
        << "Listing complete: 1 item found.";
    // chopped(40) holds back the last 40 characters of the first item and right(40) sends them
    // after it, so the two writes join into one line. The second item loses its "out " with mid(4)
    // and its line end with chopped(2), and is sent behind a new "out ": a last line without a
    // line end still has to count.
    QTest::newRow("item split across writes")
        << QStringList{item(1, "Whole").chopped(40), "drained", "out " + item(1, "Whole").right(40),
                       "out " + item(2, "Last").mid(4).chopped(2)}
        << QStringList{"1.  Whole", "2.  Last"} << "Listing complete: 2 items found.";
    // Items found before the error stay listed, and the status gives both their number and the
    // error line.
    QTest::newRow("error after some items")
        << QStringList{item(1, "One"), item(2, "Two"),
                       "err ERROR: [youtube:tab] PL7: Unable to download page 2\\n", "exit 1"}
        << QStringList{"1.  One", "2.  Two"}
        << "The listing failed after 2 items: ERROR: [youtube:tab] PL7: Unable to download page 2";
    QTest::newRow("error without items")
        << QStringList{"err ERROR: Unsupported URL: https://list.example/playlist?id=7\\n", "exit 1"}
        << QStringList{} << "The listing failed: ERROR: Unsupported URL: https://list.example/playlist?id=7";
    QTest::newRow("exit with no items")
        << QStringList{"exit 0"} << QStringList{} << "Nothing to download was found at this address.";
    // With neither items nor an error line, the exit code decides the wording: 0 says nothing was
    // found, 2 says the downloader ended without listing.
    QTest::newRow("failed exit with no items")
        << QStringList{"exit 2"} << QStringList{} << "The downloader ended without listing anything.";
    // No error line was printed here, so the status can only say that the list is incomplete.
    QTest::newRow("ended part way")
        << QStringList{item(1, "One"), item(2, "Two"), "kill 9"} << QStringList{"1.  One", "2.  Two"}
        << "The downloader ended before the list was complete: 2 items found.";
    // The entries carry no playlist_index and are numbered by their place. 3600 seconds bring in
    // the hours: 1:00:00.
    QTest::newRow("whole playlist in one object")
        << QStringList{"out {\"_type\": \"playlist\", \"title\": \"Mix\", \"entries\": [{\"_type\": \"url\", "
                       "\"url\": \"https://v.example/a\", \"title\": \"A\"}, {\"_type\": \"url\", "
                       "\"url\": \"https://v.example/b\", \"title\": \"B\", \"duration\": 3600}]}\\n"}
        << QStringList{"1.  A", "2.  B  (1:00:00)"} << "Listing complete: 2 items found.";
}

void TstPlaylist::listingOutputsAreShown()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, rows);
    QFETCH(QString, status);
    fakedl::install(app(), script);
    QVERIFY(listAndWait(kAddress));

    PlaylistWindow *w = window();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(rowsOf(w), rows);
    // A caption writes a plain & as &&, since a single one would mark a shortcut key; it is folded
    // back before comparing.
    QCOMPARE(w->status()->caption().replace(QLatin1String("&&"), QLatin1String("&")), status);
    QVERIFY(!w->isListing());
    // Titled by the playlist, or by the address when nothing named it.
    QCOMPARE(w->windowTitle(), rows.isEmpty() ? "Playlist: " + kAddress : QStringLiteral("Playlist: Mix"));
    // The listing ran with the options of a download, the address last.
    const QList<fakedl::Record> runs = fakedl::records(app());
    QCOMPARE(runs.size(), 1);
    const QStringList args = argsOf(runs.first());
    // The "--" ends the options, so whatever follows is taken as an address even if it starts with
    // a dash.
    QCOMPARE(args.mid(args.size() - 4), (QStringList{"--flat-playlist", "-j", "--", kAddress}));
    // One option stands for those shared with a download.
    QVERIFY2(args.contains(QStringLiteral("--retries")), qPrintable(args.join(u' ')));
    // Nothing was downloaded.
    QCOMPARE(f->List4->count(), 0);
    QVERIFY(!f->DownloadInProgress);
}

void TstPlaylist::singleVideoIsDownloadedWithoutAWindow()
{
    // The null playlist fields mark a video that belongs to no playlist. The same script answers
    // both runs, the listing and the download after it.
    fakedl::install(app(),
                    {"out {\"id\": \"clip\", \"title\": \"Clip\", \"webpage_url\": \"https://v.example/clip\", "
                     "\"duration\": 12, \"playlist\": null, \"playlist_index\": null}\\n",
                     "exit 0"});
    auto *controller = f->findChild<DownloadController *>();
    // Both spies exist before the listing starts, because the download follows it without another
    // key press.
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    QSignalSpy opened(chooser(), &PlaylistChooser::WindowOpened);
    // Typed with spaces around it; the download's last argument below has to be without them.
    QVERIFY(listAndWait(QStringLiteral("  https://v.example/clip ")));
    AWAIT_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(opened.count(), 0);
    QVERIFY(!window() || !window()->isVisible());
    const QList<fakedl::Record> runs = fakedl::records(app());
    QCOMPARE(runs.size(), 2);
    QVERIFY(runs[0].args.contains(QStringLiteral("--flat-playlist")));
    // Then the download as ENTER starts one, in a panel of its own.
    QVERIFY(!runs[1].args.contains(QStringLiteral("--flat-playlist")));
    QCOMPARE(runs[1].args.mid(runs[1].args.size() - 2), (QStringList{"--", "https://v.example/clip"}));
    QVERIFY(f->Picture2[1]);
}

void TstPlaylist::settingDecidesWhatEnterDoes()
{
    fakedl::install(app(), {item(1, "One"), item(2, "Two")});
    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    QVERIFY(f->ChoosePlaylistBox);
    QCOMPARE(f->ChoosePlaylistBox->value(), 0);
    QCOMPARE(f->ChoosePlaylistBox->text(), QStringLiteral("Choose the items of a playlist"));

    // Off: ENTER downloads at once, as it always did.
    f->Text1->setText(kAddress);
    QTest::keyClick(f->Text1, Qt::Key_Return);
    // Only a finished run shows that ENTER downloaded; the checks after it then rule out a window
    // and a listing.
    AWAIT_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QVERIFY(!window());
    QList<fakedl::Record> runs = fakedl::records(app());
    QCOMPARE(runs.size(), 1);
    QVERIFY(!runs[0].args.contains(QStringLiteral("--flat-playlist")));
    // The hint names Shift+ENTER.
    QTest::mouseMove(f->Text1, QPoint(5, 5));
    AWAIT_VERIFY(f->Text1->toolTip().contains(QStringLiteral("Shift+ENTER")));
    QVERIFY(f->Text1->toolTip().startsWith(QStringLiteral(" Enter the Video Address and Strike ENTER")));
    // A disabled field takes no key presses, so the next listing would never start and
    // listAndWait() would time out.
    AWAIT_VERIFY(f->Text1->isEnabled());

    // Off, Shift+ENTER: listed.
    QVERIFY(listAndWait(kAddress, true));
    QVERIFY(window() && window()->isVisible());
    window()->Cancel();
    // Waits until the old window is gone, so that the next window() can't find it in place of the
    // new one.
    AWAIT_VERIFY(!window());

    // On: ENTER lists, and a saved setting is stored (only then).
    const auto stored = [] {
        // An absent key gives an invalid QVariant, which tells "not stored" from a stored 0.
        QSettings s(testEnv().settingsFile(), QSettings::IniFormat);
        return s.value(QStringLiteral("DefSettings/defChoosePlaylist"));
    };
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2)); // Save Settings
    // Saving with the box still off must leave the key out of the file.
    QVERIFY(!stored().isValid());
    f->ChoosePlaylistBox->click();
    QCOMPARE(f->Text1->toolTip(), PlaylistChooser::kChoiceHint);
    QVERIFY(listAndWait(kAddress, false));
    QVERIFY(window() && window()->isVisible());
    // Still the one run from the start of the test: this ENTER listed and downloaded nothing.
    QCOMPARE(finished.count(), 1);
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(stored().toString(), QStringLiteral("1"));

    // Kept over a restart.
    f.reset(StartUp::Main());
    // f now holds a new form. The controller and the spy above belonged to the old one and must
    // not be used from here on.
    QCOMPARE(f->ChoosePlaylistBox->value(), 1);
    f->ChoosePlaylistBox->click();
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2));
    // Saving the box as off removes the key again, rather than storing 0.
    QVERIFY(!stored().isValid());
}

void TstPlaylist::chosenItemsBecomeDownloadsInPlaylistOrder()
{
    fakedl::install(app(), {item(1, "One"), item(2, "Two"), item(3, "Three"), "exit 0"});
    QVERIFY(listAndWait(kAddress));
    PlaylistWindow *w = window();
    QVERIFY(w);
    // Items start out ticked.
    QCOMPARE(w->items()->tickedCount(), 3);
    // Unticked with the mouse, on its box.
    const QModelIndex second = w->list()->model()->index(1, 0);
    // The row has to be in view, or its rectangle could lie outside the viewport and the click
    // would miss.
    w->list()->scrollTo(second);
    QRect box = w->list()->visualRect(second);
    // Ten pixels in from the left edge and halfway down the row, which lands on the tick box.
    QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, box.topLeft() + QPoint(10, box.height() / 2));
    QCOMPARE(w->items()->data(w->items()->index(1), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(w->items()->tickedCount(), 2);

    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    QSignalSpy idle(controller, &DownloadController::Idle);
    QTest::mouseClick(w->button(QStringLiteral("DownloadSelectedButton")), Qt::LeftButton, {}, QPoint(5, 5));
    AWAIT_COMPARE_WITH_TIMEOUT(finished.count(), 2, 15000);
    AWAIT_VERIFY(!window());
    const QList<fakedl::Record> runs = fakedl::records(app());
    // One listing and two downloads. runs[0] is the listing, so items 1 and 3 are runs[1] and
    // runs[2], in playlist order and without the unticked item 2.
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs[1].args.last(), QStringLiteral("https://v.example/watch?v=1"));
    QCOMPARE(runs[2].args.last(), QStringLiteral("https://v.example/watch?v=3"));
    // Each in a panel of its own.
    QVERIFY(f->Picture2[1] && f->Picture2[2]);
    QCOMPARE(f->List4->count(), 0);
    // The listed address was taken: at rest the bar offers the sample again.
    AWAIT_VERIFY_WITH_TIMEOUT(idle.count() > 0, 10000);
    QCOMPARE(f->Text1->text(), sample::kSampleAddress);
}

void TstPlaylist::keyboardFilterAndScreenReaders()
{
    fakedl::install(app(), {item(1, "Alpha"), item(2, "Beta"), item(3, "Gamma"), "exit 0"});
    QVERIFY(listAndWait(kAddress));
    PlaylistWindow *w = window();
    QVERIFY(w);
    QListView *list = w->list();
    PlaylistItems *items = w->items();
    // Asks by playlist row in the items model, so the answer holds whatever the filter shows.
    const auto ticked = [items](int row) {
        return items->data(items->index(row), Qt::CheckStateRole).toInt() == Qt::Checked;
    };

    // Space on the current item ticks and unticks it.
    list->setFocus();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(!ticked(1));
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(ticked(1));
    // The third press leaves Beta unticked, which the screen reader check below relies on.
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(!ticked(1));

    // A screen reader reads each item as its title, with its ticked state.
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list);
    QVERIFY(view);
    QStringList names;
    QList<bool> states;
    // A view can have children other than its items, so those with another role are passed over.
    for (int i = 0; i < view->childCount(); ++i) {
        QAccessibleInterface *child = view->child(i);
        if (!child || child->role() != QAccessible::ListItem)
            continue;
        names << child->text(QAccessible::Name);
        QVERIFY(child->state().checkable);
        states << bool(child->state().checked);
    }
    // The bare title, without the "1.  " that the display text has in front.
    QCOMPARE(names, (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(states, (QList<bool>{true, false, true}));

    // The filter shows matching titles only; hidden items keep their ticks.
    QTest::keyClicks(w->filter(), QStringLiteral("gAm"));
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->index(0, 0).data(PlaylistItems::TitleRole).toString(), QStringLiteral("Gamma"));
    // Row 0 of the filtered model is row 2 of the playlist, so Space here has to change ticked(2)
    // and leave ticked(0) alone.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(!ticked(2));
    QVERIFY(ticked(0));
    // Both buttons are pressed while only Gamma is shown, and have to reach the hidden items as
    // well.
    QTest::mouseClick(w->button(QStringLiteral("SelectAllButton")), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(ticked(0) && ticked(1) && ticked(2));
    QTest::mouseClick(w->button(QStringLiteral("SelectNoneButton")), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!ticked(0) && !ticked(1) && !ticked(2));
    QVERIFY(!w->button(QStringLiteral("DownloadSelectedButton"))->isEnabled());
    // Ticks a hidden item directly in the model; clearing the filter must then bring it back
    // ticked.
    items->setData(items->index(0), Qt::Checked, Qt::CheckStateRole);
    w->filter()->clear();
    QCOMPARE(list->model()->rowCount(), 3);
    QVERIFY(ticked(0) && !ticked(1) && !ticked(2));

    // Cancel downloads nothing.
    QTest::mouseClick(w->button(QStringLiteral("CancelButton")), Qt::LeftButton, {}, QPoint(5, 5));
    AWAIT_VERIFY(!window());
    // Gives a download started by mistake time to show up; the single record is the listing.
    await::events(50);
    QCOMPARE(fakedl::records(app()).size(), 1);
    QCOMPARE(f->List4->count(), 0);
}

void TstPlaylist::stopKeepsWhatWasFound()
{
    fakedl::install(app(), {item(1, "One"), item(2, "Two"), "sleep 30000", item(3, "Never")});
    QSignalSpy opened(chooser(), &PlaylistChooser::WindowOpened);
    QSignalSpy ended(chooser(), &PlaylistChooser::ListingEnded);
    f->Text1->setText(kAddress);
    QTest::keyClick(f->Text1, Qt::Key_Return, Qt::ShiftModifier);
    // The sleep in the script holds the listing open after two items. The order of the conditions
    // matters: window() is tested before it is used.
    AWAIT_VERIFY(opened.count() == 1 && window() && window()->items()->rowCount() == 2);
    PlaylistWindow *w = window();
    QVERIFY(w->isListing());
    QVERIFY(w->status()->caption().contains(QStringLiteral("2 items found so far")));
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(w->button(QStringLiteral("StopButton")), Qt::LeftButton, {}, QPoint(5, 5));
    AWAIT_VERIFY_WITH_TIMEOUT(ended.count() == 1, 10000);
    // Well short of the script's sleep, so it was Stop that ended the run.
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(w->status()->caption(), QStringLiteral("Listing stopped: 2 items found."));
    QCOMPARE(rowsOf(w), (QStringList{"1.  One", "2.  Two"}));
    // Nothing is left to stop, but the items found can still be downloaded.
    QVERIFY(!w->button(QStringLiteral("StopButton"))->isEnabled());
    QVERIFY(w->button(QStringLiteral("DownloadSelectedButton"))->isEnabled());
}

void TstPlaylist::closingTheWindowEndsTheListingAndItsGroup()
{
    // The grandchild keeps the output open: the listing ends only when it
    // has gone too.
    fakedl::install(app(), {item(1, "One"), "grandchild 60000 late\\n", "sleep 60000"});
    // Both spies watch the chooser, which outlives the window, so the end of the listing can still
    // be seen after the window has gone.
    QSignalSpy opened(chooser(), &PlaylistChooser::WindowOpened);
    QSignalSpy ended(chooser(), &PlaylistChooser::ListingEnded);
    f->Text1->setText(kAddress);
    QTest::keyClick(f->Text1, Qt::Key_Return, Qt::ShiftModifier);
    AWAIT_VERIFY(opened.count() == 1);
    QTest::keyClick(window(), Qt::Key_Escape);
    AWAIT_VERIFY(!window());
    AWAIT_VERIFY_WITH_TIMEOUT(ended.count() == 1, 10000);
    // The listing is the only run: closing the window starts no download for the item already
    // found.
    QCOMPARE(fakedl::records(app()).size(), 1);
    QCOMPARE(f->List4->count(), 0);
}

// Q_OBJECT is used in a .cpp here, so the generated moc code has to be included after the class.
ZOK_TEST_MAIN(TstPlaylist)
#include "tst_playlist.moc"
