// Links dragged onto the window: on the address bar they replace its text,
// on the downloads list they are entered as if typed and ENTER pressed.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/TestEnv.h"
#include "ui/AddressDrop.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {

// Carries urls (as a browser's link drag does, or a file manager's), a text,
// and a picture when asked.
std::unique_ptr<QMimeData> dragData(const QStringList &urls, const QString &text, bool picture = false)
{
    auto mime = std::make_unique<QMimeData>();
    // An empty list leaves the urls out altogether, so the rows with QStringList{} make a drag
    // that has text alone.
    if (!urls.isEmpty()) {
        QList<QUrl> list;
        for (const QString &u : urls)
            list << QUrl(u);
        mime->setUrls(list);
    }
    // A null QString leaves the text out, while a blank one such as " \n " is set: rows can tell a
    // drag without text from one whose text is blank.
    if (!text.isNull())
        mime->setText(text);
    if (picture) {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::blue);
        mime->setImageData(image);
    }
    // The caller owns the data. The drag events keep no more than a pointer to it, so it has to
    // outlive the dragAndDrop call it is passed to.
    return mime;
}

// A drag that enters the window, moves to the centre of target and drops
// there, as the window system hands it to the window; whether the drop was
// taken.
bool dragAndDrop(QWidget *window, QWidget *target, const QMimeData &mime)
{
    // The handle exists once the window has its native counterpart; init waits for the window to
    // be exposed, so the tests have it by then.
    QWindow *handle = window->windowHandle();
    // Events sent to the QWindow carry the window's coordinates, not the target's. Qt then looks
    // for the widget under that point, so the target's centre must be visible and not covered by
    // another widget.
    const QPoint at = target->mapTo(window, target->rect().center());
    // Enter and move have to come before the drop: with them Qt picks the widget that takes the
    // drag, and the drop is handed to that widget. A drop on its own would find none.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &drop);
    // A drop event starts out as ignored, so this is true only if a handler accepted it.
    return drop.isAccepted();
}

} // namespace

// The window is the real one from StartUp::Main, with the fake downloader behind it where a test
// starts a download. addressOfADrag calls droppedAddress directly; the other tests send whole
// drags through the window and look at the text box, the panels (Picture2) and the records of the
// fake's runs.
class TstAddressDrop : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    // Its address is handed to the platform in init, so it has to stay alive until cleanup takes
    // it back.
    FastClock fastClock;
    QString app() const { return testEnv().appFolder(); }
    // Looked up at each call, since init builds a new window, and with it a new controller, for
    // each test.
    DownloadController *controller() const { return f->findChild<DownloadController *>(); }

private slots:
    // The folders and the clock are put in place before StartUp::Main builds the window, so that
    // what it reads while starting is already the test's own. The window is then owned by f.
    void init()
    {
        testEnv().reset();
        fakedl::uninstall(app());
        platform::setClock(&fastClock);
        f.reset(StartUp::Main());
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    }
    void cleanup()
    {
        // The window goes while the fast clock is still set, so that nothing it does on its way
        // out meets a changed clock.
        f.reset();
        platform::setClock(nullptr);
    }

    void addressOfADrag_data();
    void addressOfADrag();
    void dropOnTheBarReplacesItsText_data();
    void dropOnTheBarReplacesItsText();
    void dropOnTheListStartsTheDownload();
    void dropOnTheListDuringADownloadIsQueued();
};

void TstAddressDrop::addressOfADrag_data()
{
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("address");
    const QString link = QStringLiteral("https://video.example/watch?v=1&t=2");
    QTest::newRow("a browser's link") << QStringList{link} << link << false << link;
    QTest::newRow("link without text") << QStringList{link} << QString() << false << link;
    QTest::newRow("two links") << QStringList{link, "https://video.example/2"} << QString() << false << link;
    // The address must come back with its %20: a form made for display would turn it into a blank
    // and give another string.
    QTest::newRow("encoded blank stays encoded")
        << QStringList{"https://video.example/a%20b"} << QString() << false << "https://video.example/a%20b";
    // The first link counts, not the first url: the file ahead of it is passed over.
    QTest::newRow("a file, then a link")
        << QStringList{"file:///tmp/clip.mp4", link} << QString() << false << link;
    // The text beside the file is its path, which must not be taken as an address in its place.
    QTest::newRow("files only") << QStringList{"file:///tmp/clip.mp4"} << "/tmp/clip.mp4" << false << "";
    QTest::newRow("selected text") << QStringList{} << "  " + link + "  " << false << link;
    // Only the first line is the address; the CR before the line feed must not stay at its end.
    QTest::newRow("lines of text") << QStringList{} << link + "\r\nhttps://video.example/2" << false << link;
    QTest::newRow("blank text") << QStringList{} << " \n " << false << "";
    QTest::newRow("a picture only") << QStringList{} << QString() << true << "";
}

void TstAddressDrop::addressOfADrag()
{
    QFETCH(QStringList, urls);
    QFETCH(QString, text);
    QFETCH(bool, picture);
    QFETCH(QString, address);
    const auto mime = dragData(urls, text, picture);
    QCOMPARE(AddressDrop::droppedAddress(mime.get()), address);
    // A null and an empty QString compare equal, so this asks for no address from missing data,
    // whichever of the two comes back.
    QCOMPARE(AddressDrop::droppedAddress(nullptr), QString());
}

void TstAddressDrop::dropOnTheBarReplacesItsText_data()
{
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QString link = QStringLiteral("https://video.example/watch?v=dropped");
    // Stands for the text the box has at the start, which the test can read only once the window
    // is built.
    const QString sample = QStringLiteral("<sample>");
    QTest::newRow("link on the sample") << QStringList{link} << link << sample << link;
    QTest::newRow("text on the user's text") << QStringList{} << link << "https://other.example/typed" << link;
    QTest::newRow("files are refused") << QStringList{"file:///tmp/clip.mp4"} << QString() << sample << sample;
}

void TstAddressDrop::dropOnTheBarReplacesItsText()
{
    QFETCH(QStringList, urls);
    QFETCH(QString, text);
    QFETCH(QString, before);
    QFETCH(QString, after);
    if (before != QLatin1String("<sample>"))
        f->Text1->setText(before);
    before = f->Text1->text();
    // Done after before has been read from the box. In the row with files both markers turn into
    // the same text, so the checks below expect a refused drop and no change.
    if (after == QLatin1String("<sample>"))
        after = before;
    // The pointer is over the middle of the bar's text.
    QVERIFY(before.size() > 10);
    QStringList changes;
    // Connected after the text was set up, so that only changes made by the drop are noted.
    connect(f->Text1, &ctl::TextBox::Change, this, [&] { changes << f->Text1->text(); });
    const auto mime = dragData(urls, text);
    const bool taken = dragAndDrop(f.get(), f->Text1, *mime);
    QCOMPARE(taken, after != before);
    QCOMPARE(f->Text1->text(), after);
    // Exactly one change, already with the final text: clearing the box first and filling it
    // afterwards would note "" and then the link, and fail.
    QCOMPARE(changes, after != before ? QStringList{after} : QStringList{});
    // The new address is selected as a whole, so typing would replace it. Focus is waited for
    // because it may arrive with a later event.
    if (taken) {
        QCOMPARE(f->Text1->selectedText(), after);
        AWAIT_VERIFY(f->Text1->hasFocus());
    }
    // Nothing was started.
    await::events(20);
    QVERIFY(!f->Picture2[1]);
}

void TstAddressDrop::dropOnTheListStartsTheDownload()
{
    fakedl::install(app(),
                    {QStringLiteral("out [download] 100% of 1.00MiB in 00:01\\n"), QStringLiteral("exit 0")});
    // Made before the first drop so that no Idle is missed. Its count goes on over both downloads:
    // 1 after the first, 2 after the second.
    QSignalSpy idle(controller(), &DownloadController::Idle);
    const QString first = QStringLiteral("https://video.example/watch?v=list");
    const auto mime = dragData({first}, first);
    // Onto the empty list: no panel there yet.
    QVERIFY(dragAndDrop(f.get(), f->Picture1[3], *mime));
    AWAIT_COMPARE(idle.count(), 1);
    QList<fakedl::Record> runs = fakedl::records(app());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].args.last(), first);
    QVERIFY(f->Picture2[1]);

    // Onto a panel: it reaches the list that holds the panel.
    const QString second = QStringLiteral("https://video.example/watch?v=panel");
    const auto onPanel = dragData({}, second);
    // Label2[1] belongs to the panel the first download made, so this step needs the one above.
    // The drag has text and no urls, which the list must take too.
    QVERIFY(dragAndDrop(f.get(), f->Label2[1], *onPanel));
    AWAIT_COMPARE(idle.count(), 2);
    runs = fakedl::records(app());
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[1].args.last(), second);
    QVERIFY(f->Picture2[2]);

    // What carries no address starts nothing.
    const auto files = dragData({QStringLiteral("file:///tmp/clip.mp4")}, QString());
    QVERIFY(!dragAndDrop(f.get(), f->Picture1[3], *files));
    await::events(20);
    QCOMPARE(fakedl::records(app()).size(), 2);
    QVERIFY(!f->Picture2[3]);
}

void TstAddressDrop::dropOnTheListDuringADownloadIsQueued()
{
    // Queueing on; the download waits for a file the test makes.
    f->Check1[5]->setValue(1);
    const QString go = testEnv().root() + QStringLiteral("/go");
    // A file left from an earlier run would end the wait at once, and the first download could be
    // over before the second drop.
    QFile::remove(go);
    // The queued download runs the same script. By then the awaited file exists, so it goes
    // straight through to its exit.
    fakedl::install(app(), {QStringLiteral("out [download]  10.0% of 1.00MiB at 1.00MiB/s ETA 00:09"),
                            QStringLiteral("await ") + go, QStringLiteral("exit 0")});
    QSignalSpy idle(controller(), &DownloadController::Idle);
    const QString running = QStringLiteral("https://video.example/running");
    const QString queued = QStringLiteral("https://video.example/queued");
    // The second drop comes while the first download runs, as the window
    // system hands it over between two of the downloader's outputs.
    bool dropped = false, taken = false;
    // Copied at the moment of the second drop, since the address leaves List4 again when its turn
    // comes.
    QStringList queuedThen;
    QTimer during;
    connect(&during, &QTimer::timeout, this, [&] {
        // The timer fires at each turn of the event loop: it waits for the download to be running,
        // and drops once.
        if (dropped || !f->DownloadInProgress)
            return;
        // Set before the drop, so that a timeout arriving while the drop is handled does not drop
        // a second time.
        dropped = true;
        taken = dragAndDrop(f.get(), f->Picture1[3], *dragData({queued}, QString()));
        for (int i = 0; i < f->List4->count(); ++i)
            queuedThen << f->List4->item(i)->text();
        // Made after the queue has been copied, since the file lets the first download end and the
        // queued one start.
        QFile(go).open(QIODevice::WriteOnly);
    });
    during.start(0);
    QVERIFY(dragAndDrop(f.get(), f->Picture1[3], *dragData({running}, QString())));
    // The queued one runs after the first.
    AWAIT_COMPARE_WITH_TIMEOUT(idle.count(), 1, 30000);
    QVERIFY(dropped);
    QVERIFY(taken);
    QCOMPARE(queuedThen, QStringList{queued});
    const QList<fakedl::Record> runs = fakedl::records(app());
    // Two runs by the first Idle: it is not sent between a download and the queued one after it.
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].args.last(), running);
    QCOMPARE(runs[1].args.last(), queued);
}

ZOK_TEST_MAIN(TstAddressDrop)
#include "tst_addressdrop.moc"
