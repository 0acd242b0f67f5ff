// Hand-offs to the desktop through xdg-open: what is passed to it, and the
// user told what could not be opened and why when xdg-open is missing or
// ends with a failure. A stand-in xdg-open on PATH records its arguments.
#include "platform/desktop/Desktop.h"
#include "support/AnsweringPrompt.h"
#include "support/Await.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

class TstDesktop : public QObject
{
    Q_OBJECT

    QByteArray m_path;

private slots:
    void init() { m_path = qgetenv("PATH"); }
    // Qt Test calls this after each row, even when a failed check has returned early, so the
    // narrowed PATH, which is process-wide, does not reach the next row.
    void cleanup() { qputenv("PATH", m_path); }

    void handOffs_data()
    {
        QTest::addColumn<bool>("file"); // openFile, else openAddress
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("status");  // xdg-open's exit status; -1: no xdg-open
        QTest::addColumn<QString>("why"); // empty: nothing told
        // A shell on the way would split this name at its spaces and expand $HOME.
        const QString clip = testEnv().home() + QStringLiteral("/Videos/a <b>clip</b> $HOME.mp4");
        QTest::newRow("file opened") << true << clip << 0 << QString();
        QTest::newRow("address opened") << false << "https://v.example/watch?v=1&t=2" << 0 << QString();
        QTest::newRow("mail opened") << false << "mailto:support@brellow.example" << 0 << QString();
        QTest::newRow("no program for it") << true << clip << 3 << "no program to open it was found";
        QTest::newRow("program failed")
            << false << "https://v.example/" << 4 << "the program that should open it failed";
        QTest::newRow("file gone") << true << clip << 2 << "it does not exist";
        // Statuses 2, 3 and 4 have wordings of their own; 9 has none, so the message gives the
        // number.
        QTest::newRow("other status") << true << clip << 9 << "xdg-open ended with status 9";
        QTest::newRow("no xdg-open, file")
            << true << clip << -1 << "xdg-open was not found; install the package xdg-utils";
        QTest::newRow("no xdg-open, address")
            << false << "https://v.example/" << -1 << "xdg-open was not found; install the package xdg-utils";
    }
    void handOffs()
    {
        QFETCH(bool, file);
        QFETCH(QString, what);
        QFETCH(int, status);
        QFETCH(QString, why);
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString args = bin.filePath(QStringLiteral("args"));
        if (status >= 0) {
            QFile opener(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(opener.open(QIODevice::WriteOnly));
            // One line is written per argument, so a name split in two would show as two lines.
            // arg() fills %1 and %2 and leaves %s alone, as no digit follows it.
            opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n")
                             .arg(args)
                             .arg(status)
                             .toUtf8());
            // Linux refuses to execute a file that is still open for writing.
            opener.close();
            QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        qputenv("PATH", bin.path().toUtf8());
        AnsweringPrompt prompt;
        platform::Desktop real;

        const bool started = file ? real.openFile(what) : real.openAddress(what);
        // The result tells only whether xdg-open started: true for status 3, false for -1.
        QCOMPARE(started, status >= 0);
        // The exit status comes in after the call has returned, so the record and the messages are
        // complete only once nothing is running.
        AWAIT_COMPARE(platform::Desktop::running(), 0);

        if (status >= 0) {
            // Given as it is, one argument, no shell on the way.
            QFile given(args);
            QVERIFY(given.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(given.readAll()), what + QLatin1Char('\n'));
        }
        if (why.isEmpty()) {
            QVERIFY(prompt.told.isEmpty());
            return;
        }
        QCOMPARE(prompt.told.size(), 1);
        QCOMPARE(prompt.told.first().title, QStringLiteral("Cannot Open"));
        // The two-argument arg() substitutes in one pass, so a "%2" inside the name would stay as
        // it is.
        QCOMPARE(prompt.told.first().text, QStringLiteral("\"%1\" could not be opened: %2.").arg(what, why));
    }

    // The message names the file as it is written, markup and all.
    void messageShowsTheNameAsWritten()
    {
        const QString text = platform::Desktop::failedText(QStringLiteral("/v/<h1>clip</h1>.mp4"),
                                                           QStringLiteral("it does not exist"));
        platform::prompt().tell(nullptr, platform::Desktop::kFailedTitle, text);
        QMessageBox *box = nullptr;
        // tell() hands back no box, so it is found by its text among the open windows.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->text() == text)
                box = b;
        QVERIFY(box);
        // Under Qt's default AutoText the h1 tags would be rendered as a heading and vanish from
        // the name.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        box->close();
    }

    // A long title over a short text shows whole: the frame draws it in
    // bold beside the box's icon and its three buttons.
    void boxIsWideEnoughForItsTitle()
    {
        const QString title = QStringLiteral("ZOK Video Download App Paused Downloads");
        const QString text = QStringLiteral("clip (15%)");
        platform::prompt().tell(nullptr, title, text);
        QMessageBox *box = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->text() == text)
                box = b;
        QVERIFY(box);
        QFont bold = box->font();
        bold.setBold(true);
        const int titleWidth = QFontMetrics(bold).horizontalAdvance(title);
        QVERIFY2(box->width() >= titleWidth + 100,
                 qPrintable(QStringLiteral("%1 < %2 + 100").arg(box->width()).arg(titleWidth)));
        box->close();
    }
};

ZOK_TEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
