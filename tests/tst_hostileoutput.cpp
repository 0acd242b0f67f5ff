// A downloader that misbehaves: missing, not runnable, killed mid-run,
// writing bytes that are no text, or a line that never ends. The panel says
// what happened in readable text, memory stays flat, the window keeps
// working and the queued address still runs.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "engine/DOSOutputs.h"
#include "engine/OutputInterpreter.h"
#include "platform/Wait.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/ProcStatus.h"
#include "support/Sanitizer.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/controls/PointerEvents.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <memory>

namespace {

const QColor kRed(255, 65, 65);
const QString kNext = QStringLiteral("https://v.example/next");

#if defined(ZOK_ADDRESS_SANITIZER)
// Under AddressSanitizer freed memory is held back in a quarantine of up to
// 256 MB, so the resident size says little: the memory in use is read from
// its allocator instead.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
constexpr bool kHeapFromSanitizer = true;
qint64 inUseKiB() { return qint64(__sanitizer_get_current_allocated_bytes() / 1024); }
#else
constexpr bool kHeapFromSanitizer = false;
qint64 inUseKiB() { return procstatus::kib("VmRSS"); }
#endif

// Starts the peak (VmHWM) afresh; false where the system does not allow it.
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

bool hasControlCharacter(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return true;
    return false;
}

QStringList goodScript(const QString &name)
{
    return {QStringLiteral("out [download] Destination: /v/") + name + QStringLiteral(".mp4\\n"),
            QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n"), QStringLiteral("exit 0")};
}

} // namespace

class TstHostileOutput : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    FastClock fastClock;
    QByteArray m_path;
    QString app() const { return testEnv().appFolder(); }
    DownloadController *controller() const { return f->findChild<DownloadController *>(); }

    // ENTER on `address` with `next` queued; the good fake takes the place
    // of the bad downloader as soon as the run into panel `bad` has ended.
    void runThenQueued(const QString &address, int bad = 1)
    {
        f->List4->addItem(kNext);
        connect(controller(), &DownloadController::RunFinished, this, [this, bad](int panel) {
            if (panel == bad)
                fakedl::install(app(), goodScript(QStringLiteral("next")));
        });
        f->Text1->setText(address);
        QTest::keyClick(f->Text1, Qt::Key_Return);
    }

    // The queued address ran to completion, into panel `panel`, after the
    // run the spy saw first.
    void checkQueuedRan(const QSignalSpy &finished, int panel = 2)
    {
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished.at(1).at(0).toInt(), panel);
        QVERIFY(finished.at(1).at(1).value<RunEnding>().succeeded());
        QCOMPARE(f->Label1[panel]->caption(), QStringLiteral("Download Completed: next"));
        QCOMPARE(fakedl::records(app()).last().args.last(), kNext);
        QCOMPARE(f->List4->count(), 0);
        QVERIFY(f->Text1->isEnabled());
        QVERIFY(!f->DownloadInProgress);
    }

private slots:
    void initTestCase() { m_path = qgetenv("PATH"); }
    void init()
    {
        testEnv().reset();
        fakedl::uninstall(app());
        // No downloader of the system is ever picked up.
        qputenv("PATH", testEnv().root().toUtf8());
        platform::setClock(&fastClock);
        f.reset(StartUp::Main());
    }
    void cleanup()
    {
        f.reset();
        platform::setClock(nullptr);
        qputenv("PATH", m_path);
    }

    void unusableDownloaderFailsThePanelAndTheQueueGoesOn_data();
    void unusableDownloaderFailsThePanelAndTheQueueGoesOn();
    void badBytesShowAsReadableText_data();
    void badBytesShowAsReadableText();
    void longTitleIsCutOnlyWhereShown();
    void lineWithoutEndKeepsMemoryFlat();
};

void TstHostileOutput::unusableDownloaderFailsThePanelAndTheQueueGoesOn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("percent");
    QTest::newRow("missing") << "missing" << QStringList() << "Download Failed: no downloader (yt-dlp) was found"
                             << "00%";
    QTest::newRow("not executable")
        << "file 0644" << QStringList()
        << "Download Failed: the downloader could not be started (" + qt_error_string(EACCES) + ")"
        << "00%";
    QTest::newRow("not a program")
        << "file 0755" << QStringList()
        << "Download Failed: the downloader could not be started (" + qt_error_string(ENOEXEC) + ")"
        << "00%";
    QTest::newRow("interpreter missing")
        << "script 0755" << QStringList()
        << "Download Failed: the downloader could not be started (its interpreter /nonexistent/python3 was not found)"
        << "00%";
    QTest::newRow("killed mid-run")
        << "fake"
        << QStringList{"out [download] Destination: /v/cut.mp4\\n",
                       "out \\r[download]  37.0% of 9.00MiB at 1.00MiB/s ETA 00:07", "sleep 50", "kill 9"}
        << "Download Failed: the downloader was stopped by signal 9 (Killed)"
        << "37%";
    QTest::newRow("killed while the line is unfinished")
        << "fake" << QStringList{"out [download] Destination: /v/cut.mp4\\n", "out \\r[download]  5", "kill 9"}
        << "Download Failed: the downloader was stopped by signal 9 (Killed)"
        << "00%";
    QTest::newRow("terminated") << "fake" << QStringList{"out [download] Destination: /v/cut.mp4\\n", "kill 15"}
                                << "Download Failed: Stopped"
                                << "00%";
}

void TstHostileOutput::unusableDownloaderFailsThePanelAndTheQueueGoesOn()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, script);
    QFETCH(QString, title);
    QFETCH(QString, percent);
    const QString program = app() + QStringLiteral("/yt-dlp");
    if (kind == QLatin1String("fake")) {
        fakedl::install(app(), script);
    } else if (kind.startsWith(QLatin1String("file ")) || kind.startsWith(QLatin1String("script "))) {
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kind.startsWith(QLatin1String("script ")) ? "#!/nonexistent/python3 -u\nprint(1)\n"
                                                             : "this is no program\n");
        file.close();
        const auto mode = kind.endsWith(QLatin1String("755"))
                              ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                                    | QFile::ExeOther
                              : QFile::ReadOwner | QFile::WriteOwner;
        QVERIFY(file.setPermissions(mode | QFile::ReadGroup | QFile::ReadOther));
    }
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    runThenQueued(QStringLiteral("https://v.example/bad"));
    QVERIFY(!finished.isEmpty());
    QCOMPARE(finished.at(0).at(0).toInt(), 1);
    QVERIFY(!finished.at(0).at(1).value<RunEnding>().succeeded());
    QCOMPARE(f->Label1[1]->caption(), title);
    QCOMPARE(f->Label3[1]->caption(), percent);
    QCOMPARE(f->Label3[1]->foreColor(), kRed);
    QCOMPARE(f->PBar[1]->barColor(), kRed);
    checkQueuedRan(finished);
}

void TstHostileOutput::badBytesShowAsReadableText_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("title");    // the caption, as the program keeps it
    QTest::addColumn<QString>("location"); // the same
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("completion");
    const QString nul = QString(QChar(0));
    const QString bad = QString(QChar(QChar::ReplacementCharacter));
    QTest::newRow("title") << QStringList{"out [download] Destination: /v/a\\xff\\xfeb\\x00c\\x1b[31md.mp4\\n",
                                          "out \\r[download] 100% of 1.00MiB in 00:01\\n", "exit 0"}
                           << "Download Completed: a" + bad + bad + "b" + nul + "c\x1b[31md"
                           << "Saving to Location: /v/a" + bad + bad + "b" + nul + "c\x1b[31md.mp4"
                           << "100%"
                           << "Downloaded in 00:01";
    QTest::newRow("progress")
        << QStringList{"out [download] Destination: /v/p.mp4\\n",
                       "out \\r[download]  5%\\x00\\xff of 1.00MiB at 1.00MiB/s ETA 00:\\xc3\\x28\\n",
                       "out \\r[download]  7.0% of \\x00 ETA \\x00\\x01\\n", "exit 3"}
        << "Download Failed: the downloader exited with status 3"
        << "Saving to Location: /v/p.mp4"
        << "7%"
        << "";
    QTest::newRow("error") << QStringList{"out [download] Destination: /v/e.mp4\\n",
                                          "out ERROR: bad \\xc3\\x28 byte\\x00\\x07 here\\n", "exit 1"}
                           << "Download Failed: bad " + bad + "( byte" + nul + "\a here"
                           << "Saving to Location: /v/e.mp4"
                           << "00%"
                           << "";
}

void TstHostileOutput::badBytesShowAsReadableText()
{
    QFETCH(QStringList, script);
    QFETCH(QString, title);
    QFETCH(QString, location);
    QFETCH(QString, percent);
    QFETCH(QString, completion);
    fakedl::install(app(), script);
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    runThenQueued(QStringLiteral("https://v.example/bytes"));
    QCOMPARE(f->Label1[1]->caption(), title);
    QCOMPARE(f->Label5[1]->caption(), location);
    QCOMPARE(f->Label3[1]->caption(), percent);
    QCOMPARE(f->Label4[1]->caption(), completion);
    for (ctl::Label *label : {f->Label1[1], f->Label3[1], f->Label4[1], f->Label5[1]}) {
        QVERIFY2(!hasControlCharacter(label->text()), qPrintable(label->objectName()));
        // Every control character of the caption shows as a replacement.
        QCOMPARE(label->text().size(), label->caption().size());
    }
    f->grab(); // laid out and painted without trouble
    checkQueuedRan(finished);
}

void TstHostileOutput::longTitleIsCutOnlyWhereShown()
{
    // A title of 10,000 characters, not all of them ASCII.
    const QString name = QString(9000, u'T') + QStringLiteral("\U0001F600") + QString(998, u'e');
    const QString folder = testEnv().videos() + QLatin1Char('/');
    fakedl::install(app(),
                    {"out [download] Destination: " + folder + name + ".mp4\\n",
                     QStringLiteral("out \\r[download]  50.0% of 1.00MiB at 1.00MiB/s ETA 00:01"),
                     QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n"), QStringLiteral("exit 0")});
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    runThenQueued(QStringLiteral("https://v.example/long"));
    QCOMPARE(f->Label1[1]->caption(), "Download Completed: " + name);
    QCOMPARE(f->Label5[1]->caption(), "Saving to Location: " + folder + name + ".mp4");
    QCOMPARE(f->Label5[1]->text().size(), ctl::Label::MaxShownChars);
    // The title shows what fits on its one line; its tooltip shows the rest.
    QVERIFY(f->Label1[1]->text().size() < ctl::Label::MaxShownChars);
    QCOMPARE(f->Label1[1]->toolTip().size(), ctl::Label::MaxShownChars);
    QVERIFY(f->Label1[1]->caption().startsWith(f->Label1[1]->toolTip().chopped(1)));
    QCOMPARE(f->Label1[1]->font().pointSizeF(), 10.0); // as small as the panel's other texts, no smaller
    for (ctl::Label *label : {f->Label1[1], f->Label5[1]}) {
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(label->caption().startsWith(label->text().chopped(1)));
    }
    // The saved file is taken by its whole name (no such file can be made,
    // so its folder is opened); the hint shows it cut.
    emit ctl::events(f->Label5[1])->MouseMove(Qt::NoButton, QPointF(5, 5));
    QCOMPARE(f->Label5[1]->toolTip().size(), ctl::Label::MaxShownChars + 2);
    emit ctl::events(f->Label5[1])->MouseUp(Qt::LeftButton, QPointF(5, 5));
    QCOMPARE(testEnv().desktop.files, QStringList{testEnv().videos()});
    // A title that fits again has its own size back, whole, without a tooltip.
    f->Label1[1]->setCaption(QStringLiteral("Download Completed: short"));
    QCOMPARE(f->Label1[1]->text(), QStringLiteral("Download Completed: short"));
    QCOMPARE(f->Label1[1]->font().pointSizeF(), 16.0);
    QCOMPARE(f->Label1[1]->toolTip(), QString());
    checkQueuedRan(finished);
}

// One line that never ends, hundreds of MiB long (ZOK_HOSTILE_MIB, default
// 256), as a crafted title would give: the program's memory stays flat, the
// window's timers keep running, the panel shows a bounded text, and the
// queued address runs afterwards.
void TstHostileOutput::lineWithoutEndKeepsMemoryFlat()
{
    const double mib = qEnvironmentVariableIsSet("ZOK_HOSTILE_MIB")
                           ? qEnvironmentVariable("ZOK_HOSTILE_MIB").toDouble()
                           : 256.0;
    QVERIFY(mib > 0);
    // Warm up: one ordinary run first, so what the first run of all sets up
    // (fonts, caches) is not counted as growth.
    fakedl::install(app(), goodScript(QStringLiteral("warm")));
    f->Text1->setText(QStringLiteral("https://v.example/warm"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: warm"));
    fakedl::install(app(),
                    {QStringLiteral("out [download] Destination: /v/"),
                     QStringLiteral("stream %1 Xy\\xc3").arg(mib), QStringLiteral("out .mp4\\n"),
                     QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n"), QStringLiteral("exit 0")});

    const qint64 before = inUseKiB();
    QVERIFY(before > 0);
    const bool peakReset = !kHeapFromSanitizer && resetPeak();
    qint64 highest = before;
    qint64 outputsKept = -1;
    qint64 worstGapMs = 0;
    int ticks = 0;
    QElapsedTimer sinceTick;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!f->DownloadInProgress)
            return;
        if (ticks++ > 0)
            worstGapMs = std::max(worstGapMs, sinceTick.elapsed());
        sinceTick.start();
        highest = std::max(highest, inUseKiB());
        if (const DOSOutputs *dos = controller()->objDOS())
            outputsKept = std::max(outputsKept, qint64(dos->Outputs().size()));
    });
    watch.start(10);
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    runThenQueued(QStringLiteral("https://v.example/endless"), 2);
    watch.stop();
    if (peakReset)
        highest = std::max(highest, procstatus::kib("VmHWM"));

    const qint64 growthKiB = highest - before;
    qInfo("%.0f MiB without a line break: memory %lld KiB before, highest %lld KiB (growth %lld KiB, %s); "
          "timer: %d ticks, longest gap %lld ms",
          mib, qint64(before), qint64(highest), qint64(growthKiB),
          kHeapFromSanitizer ? "heap in use, sampled"
          : peakReset        ? "peak resident size"
                             : "resident size, sampled",
          ticks, qint64(worstGapMs));
    QVERIFY2(growthKiB < 64 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(growthKiB)));
    QVERIFY(outputsKept > 0); // the runner's text was looked at during the run
    QVERIFY(outputsKept <= 2 * DOSOutputs::MaxOutputsChars + 256);
    // The window kept working all along.
    QVERIFY(ticks >= 10);
    QVERIFY2(worstGapMs < 3000, qPrintable(QStringLiteral("timer stalled for %1 ms").arg(worstGapMs)));

    QVERIFY(finished.at(0).at(1).value<RunEnding>().succeeded());
    // Only the start of the line was read: the file name is cut before its
    // extension, so there is no title to show.
    const QString location = f->Label5[2]->caption();
    const QChar bad(QChar::ReplacementCharacter);
    QVERIFY(location.startsWith(QStringLiteral("Saving to Location: /v/Xy") + bad + QStringLiteral("Xy")));
    QVERIFY(location.size() <= OutputInterpreter::LocationPrefix.size() + OutputInterpreter::MaxLineBytes);
    QCOMPARE(f->Label5[2]->text().size(), ctl::Label::MaxShownChars);
    QCOMPARE(f->Label1[2]->caption(), QStringLiteral("Download Completed: "));
    QCOMPARE(f->Label3[2]->caption(), QStringLiteral("100%"));
    checkQueuedRan(finished, 3);
}

ZOK_TEST_MAIN(TstHostileOutput)
#include "tst_hostileoutput.moc"
