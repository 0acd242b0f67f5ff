// The download queue on the settings page: what gets queued while a download
// runs, removal after a question, Clear and Save Queue with the saved file,
// the header counter, and the start-up offer of a saved queue.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "downloads/DownloadQueue.h"
#include "platform/Wait.h"
#include "support/AnsweringPrompt.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/MountNamespace.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/SavedNotice.h"
#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

// Runs the real main form against a scripted prompt, a test clock and a fake downloader, then
// compares the entries in List4, the bytes of DownloadList.dat and the questions and messages the
// prompt recorded. Qt Test calls init() and cleanup() around every data row, so each row gets a
// new form. init() switches Timer7 off, so a test of the start-up offer either calls
// StartUpPrompt() itself, switches the timer on again or builds a second form. Answers and the
// whileAsking hook must be set before the action that asks. Where downloads run, the fake's
// records show which addresses were fetched and in what order.
class TstDownloadQueue : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    // Replies to questions from answers, in order, and runs whileAsking while a question is open;
    // asked and told collect what the user would have seen. It must outlive the form. Members are
    // destroyed in reverse order, which would end it before f, so cleanup() resets both by hand.
    std::unique_ptr<AnsweringPrompt> prompt;
    // platform::setClock() is given this object's address, so cleanup() has to take the clock out
    // again.
    FastClock clock;
    // Looks the queue up among the form's children on each call, since a kept pointer would dangle
    // once a test replaces the form.
    DownloadQueue *queue() const { return f->findChild<DownloadQueue *>(); }
    // The list's place in the application folder. It is not the place in use in every test: with a
    // read-only application folder, DownloadQueue::filePath() is expected to name the user's data
    // folder instead.
    QString listFile() const { return testEnv().appFolder() + QStringLiteral("/DownloadList.dat"); }

    // Sends press and release as two events at the same point, so the release lands inside the
    // widget that took the press. Used for Label13[14], which clears the queue, and Label13[15],
    // which saves it.
    void releaseOver(QWidget *w, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(w, button, {}, QPoint(2, 2));
        QTest::mouseRelease(w, button, {}, QPoint(2, 2));
    }

private slots:
    // The order matters: fake downloader, clock and prompt are in place before StartUp::Main()
    // builds the form, so nothing the form does at its start can reach the real ones.
    void init()
    {
        testEnv().reset();
        // A queue that starts runs the fake: no address leaves the machine.
        fakedl::install(testEnv().appFolder(), {QStringLiteral("exit 0")});
        platform::setClock(&clock);
        // Rows such as "no file" expect no list at the start, so one written by an earlier row
        // must not be there.
        QFile::remove(listFile());
        prompt = std::make_unique<AnsweringPrompt>();
        f.reset(StartUp::Main());
        // The start-up offer is tested on its own; here it must not ask.
        f->Timer7->setEnabled(false);
    }
    // Undoes init() with the form first, while the prompt and the clock it was built with still
    // exist.
    void cleanup()
    {
        f.reset();
        prompt.reset();
        platform::setClock(nullptr);
        fakedl::uninstall(testEnv().appFolder());
    }

    void addressesQueuedWhileADownloadRuns_data();
    void addressesQueuedWhileADownloadRuns();
    void removalAsksAndRemovesTheEntryAskedAbout_data();
    void removalAsksAndRemovesTheEntryAskedAbout();
    void clearQueueEmptiesTheListOnly();
    void saveQueueWritesOneLinePerEntry();
    void savingAnEmptyQueueKeepsTheOldFile();
    void failedSaveKeepsTheOldFileAndSaysSo();
    void failingFoldersKeepTheOldFileAndSaySo_data();
    void failingFoldersKeepTheOldFileAndSaySo();
    void savedFileReading_data();
    void savedFileReading();
    void counterTexts_data();
    void counterTexts();
    void counterFollowsTheQueue();
    void startUpOffer_data();
    void startUpOffer();
    void startUpOfferComesOnceAfterTwoSeconds();
    void withoutEntry_data();
    void withoutEntry();
    void acceptedQueueLeavesTheFileAsItIsDownloaded();
    void acceptedQueueWaitsForTheRunningDownload();
    void savedAddressesLeaveTheFileOnlyOnceDownloaded_data();
    void savedAddressesLeaveTheFileOnlyOnceDownloaded();
    void fileThatCannotBeUpdatedIsToldOnce();
    void failedQueueDeleteSaysSo();
    void queueHoverShowsTheHelpText();
};

// Each row sets the texts in typed into the address bar one after another; queued is what List4
// must then hold. Both the queueing option and a running download are needed before anything is
// queued.
void TstDownloadQueue::addressesQueuedWhileADownloadRuns_data()
{
    QTest::addColumn<bool>("queueing");
    QTest::addColumn<bool>("downloading");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("queued");

    const QString a = QStringLiteral("https://video.example/watch?v=1");
    QTest::newRow("queueing off") << false << true << QStringList{a} << QStringList{};
    QTest::newRow("no download") << true << false << QStringList{a} << QStringList{};
    QTest::newRow("https") << true << true << QStringList{a} << QStringList{a};
    QTest::newRow("http")
        << true << true << QStringList{"http://v.example/2"} << QStringList{"http://v.example/2"};
    QTest::newRow("capitals")
        << true << true << QStringList{"HTTPS://V.EXAMPLE/3", "Http://v.example/4"} << QStringList{};
    QTest::newRow("ftp") << true << true << QStringList{"ftp://v.example/5"} << QStringList{};
    QTest::newRow("no scheme") << true << true << QStringList{"video.example/watch?v=6"} << QStringList{};
    QTest::newRow("blanks") << true << true << QStringList{"  " + a + " \t"} << QStringList{a};
    // Duplicates are kept. The empty text in between makes the second setting of the same address
    // a change of the bar's text, and it adds no entry of its own.
    QTest::newRow("twice") << true << true << QStringList{a, QString(), a} << QStringList{a, a};
}

void TstDownloadQueue::addressesQueuedWhileADownloadRuns()
{
    QFETCH(bool, queueing);
    QFETCH(bool, downloading);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, queued);

    // Check1[5] holds the queueing option as 1 or 0. Setting the text alone is enough to queue an
    // address; no key is pressed here.
    f->Check1[5]->setValue(queueing ? 1 : 0);
    f->DownloadInProgress = downloading;
    for (const QString &text : typed)
        f->Text1->setText(text);
    QCOMPARE(f->List4->items(), queued);
    // The bar itself holds the address without its blanks.
    QCOMPARE(f->Text1->text(), typed.last().trimmed());
    // The flag was set by hand with no download behind it, so it is put back before cleanup()
    // destroys the form.
    f->DownloadInProgress = false;
}

void TstDownloadQueue::removalAsksAndRemovesTheEntryAskedAbout_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("meanwhile"); // what happens while the question is open
    QTest::addColumn<QStringList>("left");

    QTest::newRow("yes") << true << QString() << QStringList{"https://a/", "https://c/"};
    QTest::newRow("no") << false << QString() << QStringList{"https://a/", "https://b/", "https://c/"};
    // The hand-off takes entry 0 while the user reads: entry b is now at
    // row 0, and it is b that goes, not c at the row first asked about.
    QTest::newRow("queue moved up") << true << "take first" << QStringList{"https://c/"};
    // Here "yes" comes when the list is already empty, so the removal must cope with an entry that
    // no longer exists.
    QTest::newRow("entry already gone") << true << "clear" << QStringList{};
    QTest::newRow("entry added meanwhile")
        << true << "append" << QStringList{"https://a/", "https://c/", "https://d/"};
}

// Checks that the removal goes by the entry and not by its row number. In "queue moved up" the
// list a, b, c becomes b, c while the question is open; removing row 1 would then take c, but the
// expected result is c alone, with b gone.
void TstDownloadQueue::removalAsksAndRemovesTheEntryAskedAbout()
{
    QFETCH(bool, answer);
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, left);

    f->List4->addItems({"https://a/", "https://b/", "https://c/"});
    prompt->answers = {answer};
    // Runs inside the question, between the double-click and the answer. takeItem() hands the item
    // over to the caller, hence the delete; clear() deletes its items itself.
    prompt->whileAsking = [&] {
        if (meanwhile == QLatin1String("take first"))
            delete f->List4->takeItem(0);
        else if (meanwhile == QLatin1String("clear"))
            f->List4->clear();
        else if (meanwhile == QLatin1String("append"))
            f->List4->addItem(QStringLiteral("https://d/"));
    };

    // A double-click on the entry, as the user does it.
    QTest::mouseClick(f->Label9[1], Qt::LeftButton, {}, QPoint(2, 2));
    // Asked for only after the click on Label9[1], because visualItemRect() gives the item's place
    // in the view as it is laid out at that moment.
    const QRect rect = f->List4->visualItemRect(f->List4->item(1));
    // A double-click arrives as a click followed by the second press.
    QTest::mouseClick(f->List4->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(f->List4->viewport(), Qt::LeftButton, {}, rect.center());

    // The click that comes ahead of the double-click must not ask anything, so one question is
    // expected in all.
    QCOMPARE(prompt->asked.size(), 1);
    QCOMPARE(prompt->asked[0].title, QStringLiteral("Remove Video"));
    QCOMPARE(prompt->asked[0].text, QStringLiteral("Remove this video download ?\nhttps://b/"));
    QCOMPARE(f->List4->items(), left);
}

// Clearing asks no question and touches only the list on the page: a queue saved earlier can still
// be offered at the next start.
void TstDownloadQueue::clearQueueEmptiesTheListOnly()
{
    filebytes::write(listFile(), "https://old/\r\n");
    f->List4->addItems({"https://a/", "https://b/"});
    // The right button is used on purpose; the other tests clear with the left one, and both have
    // to work.
    releaseOver(f->Label13[14], Qt::RightButton);
    QCOMPARE(f->List4->count(), 0);
    QCOMPARE(filebytes::read(listFile()), QByteArray("https://old/\r\n"));
    QVERIFY(prompt->asked.isEmpty());
}

// Saving replaces the whole file and doesn't append: the three old lines are gone afterwards.
void TstDownloadQueue::saveQueueWritesOneLinePerEntry()
{
    filebytes::write(listFile(), "https://old/1\r\nhttps://old/2\r\nhttps://old/3\r\n");
    // The entries cover what could be changed on the way to the file: "?" and "&" are written as
    // they are, "é" becomes the UTF-8 bytes c3 a9, and the repeated address gets a line of its own
    // again.
    f->List4->addItems({"https://v.example/a?x=1&y=2", "http://v.example/é", "https://v.example/a?x=1&y=2"});
    // Moves the page up by 40, as if scrolled, so that the notice's expected place depends on the
    // page's position. With a notice 30 high, its top would be 3 * 30 - 40 = 50.
    ctl::setTop(f->Picture5, -40);
    releaseOver(f->Label13[15]);

    QCOMPARE(filebytes::read(listFile()), QByteArray("https://v.example/a?x=1&y=2\r\n"
                                                     "http://v.example/\xc3\xa9\r\n"
                                                     "https://v.example/a?x=1&y=2\r\n"));
    QVERIFY(!f->Picture8->isHidden());
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your list has been saved."));
    // Centred across the page, three notice heights below the page's top.
    QCOMPARE(ctl::top(f->Picture8), 3 * ctl::height(f->Picture8) - 40);
    QCOMPARE(ctl::left(f->Picture8), ctl::width(f->Picture5) / 2 - ctl::width(f->Picture8) / 2);
    // The queue stays as it was.
    QCOMPARE(f->List4->count(), 3);
}

// An empty queue is not written as an empty file: the save leaves the old list alone and shows no
// notice. The entry is added and cleared first, so the queue is one that was emptied and not one
// never filled.
void TstDownloadQueue::savingAnEmptyQueueKeepsTheOldFile()
{
    filebytes::write(listFile(), "https://old/\r\n");
    f->List4->addItem(QStringLiteral("https://a/"));
    releaseOver(f->Label13[14]);
    releaseOver(f->Label13[15]);
    QCOMPARE(filebytes::read(listFile()), QByteArray("https://old/\r\n"));
    QVERIFY(f->Picture8->isHidden());
}

void TstDownloadQueue::failedSaveKeepsTheOldFileAndSaysSo()
{
    // The old list has to survive whole, which a save that cut the file short before writing could
    // not manage.
    const QByteArray old = "https://old/1\r\nhttps://old/2\r\n";
    filebytes::write(listFile(), old);
    f->List4->addItems(
        {"https://video.example/watch?v=aaaaaaaaaaaaaaaa", "https://video.example/watch?v=bbbbbbbbbbbbbbbb"});
    {
        // Room for a little of the new list only: the write fails part way.
        FileSizeLimit limit(20);
        // The new list needs 96 bytes, two lines of 46 characters plus CR LF, against a limit of
        // 20. The limit ends with this block, so the checks below run without it.
        releaseOver(f->Label13[15]);
    }
    QCOMPARE(filebytes::read(listFile()), old);
    QVERIFY(!f->Picture8->isHidden());
    QVERIFY2(f->Label18->caption().startsWith(QStringLiteral("Your list could not be saved.")),
             qPrintable(f->Label18->caption()));
    // The caption must be longer than the fixed sentence, so a reason follows it.
    QVERIFY(f->Label18->caption().size() > QStringLiteral("Your list could not be saved.").size());
}

// The two faults are handled differently. A full application folder is reported as a failure with
// no second place tried, while a read-only one sends the list to the user's data folder; only when
// that is read-only too does the save fail.
void TstDownloadQueue::failingFoldersKeepTheOldFileAndSaySo_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("saved"); // in the user's data folder

    QTest::newRow("application folder full") << "full" << false;
    QTest::newRow("application folder read-only") << "read-only" << true;
    QTest::newRow("application and user data folders read-only") << "both read-only" << false;
}

void TstDownloadQueue::failingFoldersKeepTheOldFileAndSaySo()
{
    // Root writes anywhere: the folders are made full or read-only by mounts
    // in a namespace of the test's own.
    ZOK_IN_MOUNT_NAMESPACE();
    QFETCH(QString, fault);
    QFETCH(bool, saved);
    const QString app = testEnv().appFolder();
    const QString userData = testEnv().home() + QStringLiteral("/.local/share");
    const QString userList = userData + QStringLiteral("/ZOKvideoDownloadApp/DownloadList.dat");
    if (fault == QLatin1String("full"))
        QVERIFY(mountns::mountTmpfs(app, 64 * 1024));
    const QByteArray old = "https://old/1\r\nhttps://old/2\r\n";
    // Written after the tmpfs mount, which would hide a file put there before it, and ahead of
    // fill() and makeReadOnly(), after which it could no longer be written.
    filebytes::write(listFile(), old);
    if (fault == QLatin1String("full")) {
        QVERIFY(mountns::fill(app));
    } else {
        QVERIFY(mountns::makeReadOnly(app));
        if (fault == QLatin1String("both read-only"))
            QVERIFY(mountns::makeReadOnly(userData));
    }
    // Taken once the fault is in place and compared after the save, hidden files included, so a
    // temporary file left behind by the attempt would show up.
    const QStringList appFiles = QDir(app).entryList(QDir::Files | QDir::Hidden, QDir::Name);

    const QStringList entries{"https://video.example/watch?v=aaaaaaaaaaaaaaaa",
                              "https://video.example/watch?v=bbbbbbbbbbbbbbbb"};
    f->List4->addItems(entries);
    releaseOver(f->Label13[15]);

    // Holds for all three rows: even when the save succeeds in the other folder, the list in the
    // application folder keeps its old contents.
    QCOMPARE(filebytes::read(listFile()), old);
    QCOMPARE(QDir(app).entryList(QDir::Files | QDir::Hidden, QDir::Name), appFiles);
    QVERIFY(!f->Picture8->isHidden());
    const QString notice = f->Label18->caption();
    if (saved) {
        QCOMPARE(notice, QStringLiteral("Your list has been saved."));
        QCOMPARE(filebytes::read(userList), DownloadQueue::fileContents(entries));
    } else {
        QVERIFY2(notice.startsWith(QStringLiteral("Your list could not be saved.") + QLatin1Char(' ')),
                 qPrintable(notice));
        // A failed save must not leave a list in the user's data folder either, not even a partial
        // one.
        QVERIFY(!QFileInfo::exists(userList));
    }
}

// Covers the line ends accepted, the blanks cut off and the bound on a line's length; entries is
// what loading adds to the list.
void TstDownloadQueue::savedFileReading_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("leftOut"); // lines over the bound, told in one message

    QTest::newRow("CR LF")
        << QByteArray("https://a/\r\nhttps://b/\r\n") << QStringList{"https://a/", "https://b/"} << 0;
    QTest::newRow("empty line skipped")
        << QByteArray("https://a/\r\n\r\nhttps://b/\r\n") << QStringList{"https://a/", "https://b/"} << 0;
    // Only a line with no characters at all is skipped. One made of blanks passes that test, is
    // trimmed afterwards and so ends up as an empty entry.
    QTest::newRow("blank line is an empty entry")
        << QByteArray("https://a/\r\n   \r\nhttps://b/\r\n") << QStringList{"https://a/", "", "https://b/"} << 0;
    QTest::newRow("trimmed") << QByteArray("  https://a/ \t\r\n") << QStringList{"https://a/"} << 0;
    QTest::newRow("LF only, no last line end")
        << QByteArray("https://a/\nhttps://b/") << QStringList{"https://a/", "https://b/"} << 0;
    QTest::newRow("CR only")
        << QByteArray("https://a/\rhttps://b/\r") << QStringList{"https://a/", "https://b/"} << 0;
    QTest::newRow("UTF-8") << QByteArray("https://v/\xc3\xa9\r\n") << QStringList{"https://v/é"} << 0;
    QTest::newRow("empty file") << QByteArray() << QStringList{} << 0;
    // No address is that long: such a line is left out (a list holding it
    // froze the settings page), and the user is told once.
    const qsizetype bound = DownloadQueue::kMaxEntryBytes;
    const QByteArray atBound = "https://l/" + QByteArray(bound - 10, 'x');
    QTest::newRow("address at the bound kept") << QByteArray(atBound + "\r\nhttps://b/\r\n")
                                               << QStringList{QString::fromLatin1(atBound), "https://b/"} << 0;
    QTest::newRow("one byte over left out") << QByteArray("https://a/\r\n" + atBound + "y\r\nhttps://b/\r\n")
                                            << QStringList{"https://a/", "https://b/"} << 1;
    QTest::newRow("10 MB lines left out, told once")
        << QByteArray("https://a/\r\n" + QByteArray(10 * 1024 * 1024, 'x') + "\r\nhttps://b/\n"
                      + QByteArray(10 * 1024 * 1024, ' ') + "https://c/")
        << QStringList{"https://a/", "https://b/"} << 2;
}

void TstDownloadQueue::savedFileReading()
{
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, entries);
    QFETCH(int, leftOut);
    filebytes::write(listFile(), contents);
    // An entry already in the list shows that loading adds the saved ones behind it and doesn't
    // replace them.
    f->List4->addItem(QStringLiteral("https://already/"));
    queue()->LoadSavedDownloadList();
    QCOMPARE(f->List4->items(), QStringList{"https://already/"} + entries);
    // Loading does not change the file.
    QCOMPARE(filebytes::read(listFile()), contents);
    // One message covers all the lines left out, however many there are; with none left out
    // nothing is said.
    QCOMPARE(prompt->told.size(), leftOut ? 1 : 0);
    if (leftOut) {
        QCOMPARE(prompt->told[0].title, QStringLiteral("ZOK Video Download App Queue"));
        // Number and verb change together: "1 line of the saved queue was longer" but "2 lines of
        // the saved queue were longer".
        const QString lines = leftOut == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(leftOut);
        QCOMPARE(prompt->told[0].text,
                 QStringLiteral("%1 of the saved queue %2 longer than 8 KB, longer than any "
                                "address, and left out.")
                         .arg(lines, leftOut == 1 ? QStringLiteral("was") : QStringLiteral("were"))
                     + QStringLiteral("\n") + DownloadQueue::filePath());
    }
}

// Counts are padded to two digits but never cut: 3 gives "03", and 123 stays "123".
void TstDownloadQueue::counterTexts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("digits");
    QTest::newRow("0") << 0 << "00";
    QTest::newRow("3") << 3 << "03";
    QTest::newRow("7") << 7 << "07";
    QTest::newRow("12") << 12 << "12";
    QTest::newRow("123") << 123 << "123";
}

void TstDownloadQueue::counterTexts()
{
    QFETCH(int, count);
    QFETCH(QString, digits);
    QCOMPARE(DownloadQueue::counterCaption(count), "  Videos in download Queue: " + digits + "  ");
    QCOMPARE(DownloadQueue::counterHint(count), "  Videos waiting to be downloaded: " + digits + "  ");
}

// The counter is refreshed by Timer6 and not by the list itself, so the new caption has to be
// waited for. The caption at the start, before a tick, has no colon after "Queue"; the one from
// counterCaption() has.
void TstDownloadQueue::counterFollowsTheQueue()
{
    QCOMPARE(f->Label25->caption(), QStringLiteral("  Videos in download Queue 00  "));
    QVERIFY(f->Timer6->isEnabled());
    QCOMPARE(f->Timer6->interval(), 500);
    // The same running timer at test speed.
    f->Timer6->setInterval(2);
    f->List4->addItems({"https://a/", "https://b/", "https://c/"});
    AWAIT_COMPARE_WITH_TIMEOUT(f->Label25->caption(), QStringLiteral("  Videos in download Queue: 03  "), 5000);

    f->List4->addItem(QStringLiteral("https://d/"));
    // The hint has to show the fourth entry right after the pointer has moved over the label, with
    // no wait in between.
    QTest::mouseMove(f->Label25, QPoint(3, 3));
    QTest::mouseMove(f->Label25, QPoint(5, 4));
    QCOMPARE(f->Label25->toolTip(), QStringLiteral("  Videos waiting to be downloaded: 04  "));
}

// The first answer goes to the offer, the second to the question about deleting the file, which
// comes only after a "no". titles lists the questions expected, in order, and fileKept says
// whether the list is still on disk afterwards.
void TstDownloadQueue::startUpOffer_data()
{
    QTest::addColumn<QByteArray>("contents"); // "<none>": no file
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("offer"); // the first line of the question
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<bool>("fileKept");

    const QString offer = QStringLiteral("ZOK Video Download App Queue");
    const QString remove = QStringLiteral("Delete Video Queue");
    const QByteArray two = "https://s/1\r\nhttps://s/2\r\n";
    const QStringList saved{"https://s/1", "https://s/2"};
    const QString are2 = QStringLiteral("There are 2 videos waiting to be downloaded");
    // A marker is needed for "no file", since an empty byte array would stand for a file that
    // exists and is empty.
    QTest::newRow("no file")
        << QByteArray("<none>") << QList<bool>{} << QStringList{} << QString() << QStringList{} << false;
    QTest::newRow("yes: queued, file stays")
        << two << QList<bool>{true} << QStringList{offer} << are2 << saved << true;
    QTest::newRow("no, then delete")
        << two << QList<bool>{false, true} << QStringList{offer, remove} << are2 << QStringList{} << false;
    QTest::newRow("no, then keep")
        << two << QList<bool>{false, false} << QStringList{offer, remove} << are2 << QStringList{} << true;
    // Empty lines don't count: four line ends with one address between them are offered as "1
    // video", in the singular.
    QTest::newRow("one address")
        << QByteArray("\r\nhttps://s/1\r\n\r\n") << QList<bool>{true} << QStringList{offer}
        << QStringLiteral("There is 1 video waiting to be downloaded") << QStringList{"https://s/1"} << true;
    // The same address 123 times counts as 123 videos, because duplicates are entries of their
    // own.
    QTest::newRow("many")
        << QByteArray("https://s/1\r\n").repeated(123) << QList<bool>{false, false} << QStringList{offer, remove}
        << QStringLiteral("There are 123 videos waiting to be downloaded") << QStringList{} << true;
    // Nothing to offer: no question, and the file stays as it is.
    QTest::newRow("no address in it")
        << QByteArray("\r\n\n") << QList<bool>{true} << QStringList{} << QString() << QStringList{} << true;
}

void TstDownloadQueue::startUpOffer()
{
    QFETCH(QByteArray, contents);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, titles);
    QFETCH(QString, offer);
    QFETCH(QStringList, queued);
    QFETCH(bool, fileKept);

    if (contents != "<none>")
        filebytes::write(listFile(), contents);
    prompt->answers = answers;
    // Switched on so that the check below proves StartUpPrompt() stops the timer, which init()
    // would otherwise have done for it.
    f->Timer7->setEnabled(true);
    queue()->StartUpPrompt();

    QStringList asked;
    for (const auto &q : prompt->asked)
        asked << q.title;
    QCOMPARE(asked, titles);
    if (!titles.isEmpty())
        QCOMPARE(prompt->asked[0].text,
                 offer + QStringLiteral("\nDo you want to Queue them for download in this session ?"));
    if (titles.size() > 1)
        QCOMPARE(prompt->asked[1].text, QStringLiteral("Do you want to delete your video download Queue ?"));
    // Right after "yes" the saved addresses are still in the list and in the file: the call itself
    // only queues them, and the downloads start later.
    QCOMPARE(f->List4->items(), queued);
    QCOMPARE(QFile::exists(listFile()), fileKept);
    if (fileKept)
        QCOMPARE(filebytes::read(listFile()), contents);
    QVERIFY(prompt->told.isEmpty());
    QVERIFY(queue()->QueuePromptShown);
    QVERIFY(!f->Timer7->isEnabled());

    // Once per run: a second tick asks nothing.
    if (fileKept) {
        queue()->StartUpPrompt();
        QCOMPARE(prompt->asked.size(), titles.size());
    }
}

// Answers "no" to the offer and "yes" to deleting, where the delete cannot succeed: the file must
// stay and one message must give the reason in brackets.
void TstDownloadQueue::failedQueueDeleteSaysSo()
{
    ZOK_IN_MOUNT_NAMESPACE();
    // The list lives in the user's data folder (the application folder is
    // read-only), and that folder turns read-only as well.
    const QString folder = testEnv().home() + QStringLiteral("/.local/share/ZOKvideoDownloadApp");
    const QByteArray saved = "https://s/1\r\n";
    QVERIFY(QDir().mkpath(folder));
    filebytes::write(folder + QStringLiteral("/DownloadList.dat"), saved);
    QVERIFY(mountns::makeReadOnly(testEnv().appFolder()));
    QVERIFY(mountns::makeReadOnly(folder));
    // Checked before the prompt is used: if the path still pointed to the application folder, the
    // test would find no list and prove nothing.
    QCOMPARE(DownloadQueue::filePath(), folder + QStringLiteral("/DownloadList.dat"));

    prompt->answers = {false, true};
    queue()->StartUpPrompt();
    QCOMPARE(prompt->asked.size(), 2);
    QCOMPARE(filebytes::read(DownloadQueue::filePath()), saved);
    QCOMPARE(prompt->told.size(), 1);
    QCOMPARE(prompt->told[0].title, QStringLiteral("Delete Video Queue"));
    QVERIFY2(prompt->told[0].text.startsWith(QStringLiteral("Your video download Queue could not be deleted.")
                                             + QStringLiteral(" (")),
             qPrintable(prompt->told[0].text));
}

void TstDownloadQueue::startUpOfferComesOnceAfterTwoSeconds()
{
    filebytes::write(listFile(), "https://s/1\r\n");
    // The old form has to go first. The argument of reset() is evaluated before the old object is
    // deleted, so without this line two forms would exist while StartUp::Main() runs.
    f.reset();
    prompt->answers = {true};
    f.reset(StartUp::Main());
    QCOMPARE(f->Timer7->interval(), 2000);
    QVERIFY(f->Timer7->isEnabled());
    // The same running timer at test speed.
    f->Timer7->setInterval(5);
    auto *controller = f->findChild<DownloadController *>();
    // Made before the event loop gets to run, so the end of the first run cannot be missed.
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    AWAIT_COMPARE_WITH_TIMEOUT(prompt->asked.size(), 1, 10000);
    // Nothing ran: the saved queue starts at once, and its one address,
    // downloaded, leaves the file.
    AWAIT_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    const auto runs = fakedl::records(testEnv().appFolder());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].args.last(), QStringLiteral("https://s/1"));
    // Picture2[n] is set once n downloads have run: entry 1 after the single run here, entry 3 but
    // not 4 after three runs in acceptedQueueWaitsForTheRunningDownload().
    QVERIFY(f->Picture2[1]);
    QCOMPARE(f->List4->count(), 0);
    // With its last address gone the file is removed, not left behind empty.
    QVERIFY(!QFile::exists(listFile()));
    // Many intervals later there is still only the one question and run.
    await::events(100);
    QCOMPARE(prompt->asked.size(), 1);
    QCOMPARE(fakedl::records(testEnv().appFolder()).size(), 1);
}

// The matching line goes together with its own line end, and the bytes around it are passed
// through untouched, whichever line ends they use.
void TstDownloadQueue::withoutEntry_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("rest"); // "<same>": not found
    QTest::newRow("first of several")
        << QByteArray("https://a/\r\nhttps://b/\r\n") << "https://a/" << QByteArray("https://b/\r\n");
    QTest::newRow("last, without its line end")
        << QByteArray("https://a/\r\nhttps://b/") << "https://b/" << QByteArray("https://a/\r\n");
    // One download takes out one line, so an address saved twice stays in the file until it has
    // been downloaded a second time.
    QTest::newRow("only the first of two alike") << QByteArray("https://a/\nhttps://b/\nhttps://a/\n")
                                                 << "https://a/" << QByteArray("https://b/\nhttps://a/\n");
    // The line is compared without its blanks but removed with them, up to and including its CR.
    QTest::newRow("written with blanks, CR line ends") << QByteArray("https://b/\r  https://a/ \rhttps://c/\r")
                                                       << "https://a/" << QByteArray("https://b/\rhttps://c/\r");
    QTest::newRow("empty and other lines stay as they are")
        << QByteArray("\r\n# x\r\n\r\nhttps://a/\r\n\n") << "https://a/" << QByteArray("\r\n# x\r\n\r\n\n");
    QTest::newRow("UTF-8")
        << QByteArray("https://v/\xc3\xa9\r\nhttps://w/\r\n") << "https://v/é" << QByteArray("https://w/\r\n");
    QTest::newRow("not there")
        << QByteArray("https://a/x\r\nhttps://b/\r\n") << "https://a/" << QByteArray("<same>");
    QTest::newRow("empty file") << QByteArray() << "https://a/" << QByteArray("<same>");
}

void TstDownloadQueue::withoutEntry()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, address);
    QFETCH(QByteArray, rest);
    // Starts as true so that the "<same>" rows prove the function sets it to false and doesn't
    // just leave it alone.
    bool found = true;
    const QByteArray got = DownloadQueue::withoutEntry(contents, address, &found);
    QCOMPARE(found, rest != "<same>");
    QCOMPARE(got, rest == "<same>" ? contents : rest);
}

// "Yes" at start: the queue starts, and each address that is downloaded
// leaves the file; what the file holds besides (a line too long to be an
// address, empty lines) stays as it was.
void TstDownloadQueue::acceptedQueueLeavesTheFileAsItIsDownloaded()
{
    // One byte over the bound: too long to be queued when the list is read, yet it has to stay in
    // the file through all the updates.
    const QByteArray longLine(DownloadQueue::kMaxEntryBytes + 1, 'x');
    const QByteArray saved = "https://s/1\r\n" + longLine + "\r\nhttps://s/2\nhttps://s/1\r\n\r\n";
    filebytes::write(listFile(), saved);
    prompt->answers = {true};
    auto *controller = f->findChild<DownloadController *>();
    QList<QByteArray> afterEach;
    // Takes a copy of the file as each run ends, so the address must already be out of it when
    // RunFinished arrives here.
    connect(controller, &DownloadController::RunFinished, this, [&] {
        afterEach << (QFile::exists(listFile()) ? filebytes::read(listFile()) : QByteArray("<gone>"));
    });
    f->Timer7->setInterval(1);
    f->Timer7->setEnabled(true);
    AWAIT_COMPARE_WITH_TIMEOUT(afterEach.size(), 3, 10000);

    QCOMPARE(prompt->asked.size(), 1);
    // Three videos: the repeated address counts twice, the long line and the empty one not at all.
    QVERIFY(prompt->asked[0].text.startsWith(QStringLiteral("There are 3 videos waiting to be downloaded\n")));
    QCOMPARE(prompt->told.size(), 1); // the long line
    QStringList addresses;
    for (const auto &run : fakedl::records(testEnv().appFolder()))
        addresses << run.args.last();
    QCOMPARE(addresses, (QStringList{"https://s/1", "https://s/2", "https://s/1"}));
    QCOMPARE(afterEach[0], longLine + "\r\nhttps://s/2\nhttps://s/1\r\n\r\n");
    QCOMPARE(afterEach[1], longLine + "\r\nhttps://s/1\r\n\r\n");
    QCOMPARE(afterEach[2], longLine + "\r\n\r\n");
    QCOMPARE(f->List4->count(), 0);
}

// A download running when the saved queue is taken goes on; the saved
// addresses follow it, one at a time.
void TstDownloadQueue::acceptedQueueWaitsForTheRunningDownload()
{
    const QString go = testEnv().root() + QStringLiteral("/go");
    // A "go" file left from before would let the downloader finish at once, before the offer could
    // come.
    QFile::remove(go);
    fakedl::install(testEnv().appFolder(), {QStringLiteral("await ") + go, QStringLiteral("exit 0")});
    filebytes::write(listFile(), "https://s/1\r\nhttps://s/2\r\n");
    prompt->answers = {true};
    bool runningWhenAsked = false;
    // Creating the file here lets the typed download end, so it is certain to be still running
    // when the question is asked. Without it the downloader would go on waiting.
    prompt->whileAsking = [&] {
        runningWhenAsked = f->DownloadInProgress;
        QFile file(go);
        QVERIFY(file.open(QIODevice::WriteOnly));
    };
    // The offer comes while the typed address downloads.
    f->Timer7->setInterval(1);
    auto *controller = f->findChild<DownloadController *>();
    // Starts the timer from inside the typed run. The test on QueuePromptShown keeps the later
    // runs, those of the saved addresses, from switching it on again.
    connect(controller, &DownloadController::RunStarting, this, [&] {
        if (!queue()->QueuePromptShown)
            f->Timer7->setEnabled(true);
    });
    f->Text1->setText(QStringLiteral("https://typed/"));
    // The checks follow with no wait, so this key press must return only after all three runs.
    // Events are served meanwhile, which is how Timer7 can fire during the first run.
    QTest::keyClick(f->Text1, Qt::Key_Return);

    QVERIFY(runningWhenAsked);
    QStringList addresses;
    for (const auto &run : fakedl::records(testEnv().appFolder()))
        addresses << run.args.last();
    QCOMPARE(addresses, (QStringList{"https://typed/", "https://s/1", "https://s/2"}));
    QVERIFY(f->Picture2[3]);
    QVERIFY(!f->Picture2[4]);
    QVERIFY(!QFile::exists(listFile()));
}

// Address q/2 is the one downloaded in each row. It leaves the file only if the list was saved in
// this run and the downloader ended with exit code 0.
void TstDownloadQueue::savedAddressesLeaveTheFileOnlyOnceDownloaded_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("after");
    const QByteArray both = "https://q/1\r\nhttps://q/2\r\n";
    // Saved with "Save Queue" in this run: the same.
    QTest::newRow("saved in this run, downloaded") << "save" << 0 << QByteArray("https://q/1\r\n");
    QTest::newRow("saved in this run, failed") << "save" << 1 << both;
    // An offer declined (and the file kept) leaves the file alone.
    QTest::newRow("offer declined") << "decline" << 0 << both;
}

void TstDownloadQueue::savedAddressesLeaveTheFileOnlyOnceDownloaded()
{
    QFETCH(QString, how);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, after);
    fakedl::install(testEnv().appFolder(), {QStringLiteral("exit %1").arg(exitCode)});
    if (how == QLatin1String("save")) {
        f->List4->addItems({"https://q/1", "https://q/2"});
        QTest::mouseClick(f->Label9[1], Qt::LeftButton, {}, QPoint(2, 2));
        releaseOver(f->Label13[15]);
        // Clears the page's list but not the file, so the typed address is the only download and
        // nothing queued follows it.
        releaseOver(f->Label13[14]); // Clear Queue
    } else {
        filebytes::write(listFile(), "https://q/1\r\nhttps://q/2\r\n");
        // "No" to the offer, then "no" to deleting: the file stays, but its addresses are not
        // taken over by this run.
        prompt->answers = {false, false};
        queue()->StartUpPrompt();
    }
    QCOMPARE(filebytes::read(listFile()), QByteArray("https://q/1\r\nhttps://q/2\r\n"));
    // Typed and not taken from the queue: the line in the file is found by the address alone.
    f->Text1->setText(QStringLiteral("https://q/2"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QCOMPARE(fakedl::records(testEnv().appFolder()).size(), 1);
    QCOMPARE(filebytes::read(listFile()), after);
}

void TstDownloadQueue::fileThatCannotBeUpdatedIsToldOnce()
{
    ZOK_IN_MOUNT_NAMESPACE();
    // The list lives in the user's data folder (the application folder is
    // read-only), and that folder turns read-only once the list is read.
    const QString folder = testEnv().home() + QStringLiteral("/.local/share/ZOKvideoDownloadApp");
    const QByteArray saved = "https://s/1\r\nhttps://s/2\r\n";
    QVERIFY(QDir().mkpath(folder));
    filebytes::write(folder + QStringLiteral("/DownloadList.dat"), saved);
    QVERIFY(mountns::makeReadOnly(testEnv().appFolder()));
    QCOMPARE(DownloadQueue::filePath(), folder + QStringLiteral("/DownloadList.dat"));
    prompt->answers = {true};
    // Turning the folder read-only at the question leaves the list readable for the offer but
    // fails the updates after each download.
    prompt->whileAsking = [&] { QVERIFY(mountns::makeReadOnly(folder)); };
    f->Timer7->setInterval(1);
    f->Timer7->setEnabled(true);
    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    // Both downloads must finish: a list that cannot be updated doesn't stop the queue.
    AWAIT_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10000);

    QCOMPARE(filebytes::read(DownloadQueue::filePath()), saved);
    QCOMPARE(prompt->told.size(), 1);
    QCOMPARE(prompt->told[0].title, QStringLiteral("ZOK Video Download App Queue"));
    QVERIFY2(prompt->told[0].text.startsWith(QStringLiteral("Your video download Queue could not be updated: "
                                                            "https://s/1 stays in it and is offered again at "
                                                            "the next start (")),
             qPrintable(prompt->told[0].text));
}

void TstDownloadQueue::queueHoverShowsTheHelpText()
{
    QTest::mouseClick(f->Label9[1], Qt::LeftButton, {}, QPoint(2, 2));
    // Sets the "Clear Queue" button's colours to the reverse of those expected below, so the
    // checks can pass only if moving over the list really swaps them.
    f->Label13[14]->setForeColor(QColor(19, 28, 33));
    f->Label13[14]->setBackColor(QColor(192, 192, 192));
    QVERIFY(f->Label26->isHidden());
    QTest::mouseMove(f->List4->viewport(), QPoint(5, 5));
    QTest::mouseMove(f->List4->viewport(), QPoint(6, 7));
    QVERIFY(!f->Label26->isHidden());
    QCOMPARE(ctl::backColorOf(f->List4), QColor(2, 47, 50));
    QCOMPARE(f->Label13[14]->foreColor(), QColor(192, 192, 192));
    QCOMPARE(f->Label13[14]->backColor(), QColor(19, 28, 33));
    // Nearly the list's own colour, (2, 47, 50); the two differ in the red part only.
    QCOMPARE(f->Label26->backColor(), QColor(42, 47, 50));
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
ZOK_TEST_MAIN(TstDownloadQueue)
#include "tst_downloadqueue.moc"
