// The side panel's video websites: the sources file, the lists and headings
// it fills at start-up, the hover look and opening a row.
#include "app/StartUp.h"
#include "sites/DataLines.h"
#include "sites/VideoSources.h"
#include "support/Await.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/Palette.h"
#include "ui/controls/Label.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>
#include <memory>

namespace {

using Entries = QList<VideoSourceEntry>;

// StartUp::Main() reads this path while it builds the window, so a test must have the file in
// place before it calls Main().
QString sourcesPath() { return testEnv().appFolder() + QStringLiteral("/shortcuts-datafile.dat"); }

// Replaces the whole app folder with one that holds just the sources file. Clearing it first also
// removes a folder standing at the file's own path, which would make the open fail. The file is
// opened without QIODevice::Text, so CR, LF and byte-order marks reach the reader exactly as the
// test wrote them.
void writeSources(const QByteArray &bytes)
{
    QDir(testEnv().appFolder()).removeRecursively();
    QDir().mkpath(testEnv().appFolder());
    QFile file(sourcesPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes are flushed when the QFile goes out of scope, so the file is complete once this
    // function returns.
    file.write(bytes);
}

// Reads a list back as column 0 for the name and column 1 for the address, top to bottom.
// Comparing the result therefore checks the order of the rows as well as their texts.
Entries rowsOf(const ctl::ListView *list)
{
    Entries out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.append({list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1)});
    return out;
}

// visualItemRect() answers in viewport coordinates, so mouse events at this point must go to
// list->viewport() and not to the list itself. The row must exist.
QPoint rowCentre(ctl::ListView *list, int row) { return list->visualItemRect(list->topLevelItem(row)).center(); }

} // namespace

// Needed for QTest::addColumn<Entries> and QFETCH, which carry the lists in a QVariant. It has to
// stand at global scope and ahead of the first use of the type there.
Q_DECLARE_METATYPE(VideoSourceEntry)

class TstVideoSources : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every row of a data-driven test too, so addresses recorded by one
    // row are not counted in the next.
    void init() { testEnv().reset(); }
    // Runs after every row, also a failed one, and leaves an empty app folder so that no sources
    // file is carried into the next start-up.
    void cleanup()
    {
        QDir(testEnv().appFolder()).removeRecursively();
        QDir().mkpath(testEnv().appFolder());
    }
    void parseLines_data();
    void parseLines();
    void lineEnds_data();
    void lineEnds();
    void startUpFillsListsAndHeadings();
    void missingOrUnreadableFileKeepsTheDesign_data();
    void missingOrUnreadableFileKeepsTheDesign();
    void headingAmpersands();
    void listsPreparedForReading();
    void releaseOpensOnlyWebPages_data();
    void releaseOpensOnlyWebPages();
    void releaseOnEmptyListOpensNothing();
    void hoverTintsTheListUnderThePointer();
    void shippedFileListsWebSites();
};

// In the heading columns QString() means that no heading was found, while "" means a heading was
// found and is empty. The two must not be swapped.
void TstVideoSources::parseLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("mainHeading"); // null: no heading given
    QTest::addColumn<QString>("subHeading");
    QTest::addColumn<Entries>("general");
    QTest::addColumn<Entries>("alternative");

    QTest::newRow("one of each, in file order")
        << QStringList{"mainlist,Sites", "general,A,http://a/", "general,B,http://b/", "sublist,More",
                       "alternative,C,http://c/"}
        << "Sites"
        << "More" << Entries{{"A", "http://a/"}, {"B", "http://b/"}} << Entries{{"C", "http://c/"}};
    // The record words are matched with regard to case, so both lines are dropped without an
    // error.
    QTest::newRow("capital G is not a record")
        << QStringList{"General,A,http://a/", "MAINLIST,X"} << QString() << QString() << Entries{} << Entries{};
    // The word is matched as the beginning of the line: "generalsite" begins with "general", so
    // the line gives a general row.
    QTest::newRow("letters behind the word still count")
        << QStringList{"generalsite,A,http://a/", "alternatives,B,http://b/", "mainlisting,M", "sublists,S"} << "M"
        << "S" << Entries{{"A", "http://a/"}} << Entries{{"B", "http://b/"}};
    QTest::newRow("blanks around commas stay") << QStringList{"general , A , http://a/ "} << QString() << QString()
                                               << Entries{{" A ", " http://a/ "}} << Entries{};
    QTest::newRow("four fields: the fourth is ignored") << QStringList{"general,A,http://a/,extra"} << QString()
                                                        << QString() << Entries{{"A", "http://a/"}} << Entries{};
    // The row is kept with an empty address; the release test shows that such a row opens nothing.
    QTest::newRow("two fields: a row without an address")
        << QStringList{"alternative,A"} << QString() << QString() << Entries{} << Entries{{"A", ""}};
    QTest::newRow("one field: no row")
        << QStringList{"general", "alternative"} << QString() << QString() << Entries{} << Entries{};
    QTest::newRow("empty name still a row")
        << QStringList{"general,,http://a/"} << QString() << QString() << Entries{{"", "http://a/"}} << Entries{};
    // parse() leaves the optional empty here, which lets the caption from the design stand.
    QTest::newRow("heading without a comma keeps the caption")
        << QStringList{"mainlist", "sublist"} << QString() << QString() << Entries{} << Entries{};
    // A later heading replaces the earlier one, whereas rows of the same kind are appended.
    QTest::newRow("last heading wins")
        << QStringList{"mainlist,One", "mainlist,Two", "sublist,Three", "sublist,Four"} << "Two"
        << "Four" << Entries{} << Entries{};
    // The comma decides: "mainlist," gives an empty heading that is present, "mainlist" alone
    // gives none.
    QTest::newRow("empty heading field is a heading")
        << QStringList{"mainlist,"} << "" << QString() << Entries{} << Entries{};
    QTest::newRow("ampersands kept as written")
        << QStringList{"mainlist,Learn && Explore"} << "Learn && Explore" << QString() << Entries{} << Entries{};
    QTest::newRow("remarks, blanks and a leading blank ignored")
        << QStringList{"# general,A,http://a/", "", "   ", " general,B,http://b/"} << QString() << QString()
        << Entries{} << Entries{};
}

// Works on lines in memory, so neither a file nor a window is involved.
void TstVideoSources::parseLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, mainHeading);
    QFETCH(QString, subHeading);
    QFETCH(Entries, general);
    QFETCH(Entries, alternative);
    const VideoSourcesFile file = VideoSources::parse(lines);
    // Presence is compared before content: a missing heading must be nullopt, not an empty string,
    // and the value may be read only when it is there.
    QCOMPARE(file.mainHeading.has_value(), !mainHeading.isNull());
    if (file.mainHeading)
        QCOMPARE(*file.mainHeading, mainHeading);
    QCOMPARE(file.subHeading.has_value(), !subHeading.isNull());
    if (file.subHeading)
        QCOMPARE(*file.subHeading, subHeading);
    QCOMPARE(file.general, general);
    QCOMPARE(file.alternative, alternative);
}

// CR LF counts as one end, a CR or LF by itself as one each. An end after the last line does not
// add an empty line behind it.
void TstVideoSources::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb") << QStringList{"a", "b"};
    // Traced: CR ends "a", CR LF ends an empty line, LF ends "b", LF ends another empty line, and
    // "c" runs to the end of the file, which makes five lines.
    QTest::newRow("mixed, empty lines kept") << QByteArray("a\r\r\nb\n\nc") << QStringList{"a", "", "b", "", "c"};
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // A mark left in place would stand in front of "general" and keep the first line from matching
    // its record word.
    QTest::newRow("byte-order mark dropped, UTF-8 read")
        << QByteArray("\xEF\xBB\xBFgeneral,Caf\xC3\xA9\r\n") << QStringList{"general,Café"};
    // No bytes give no lines at all, not one empty line.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TstVideoSources::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    writeSources(bytes);
    // Starts as false so that the reader itself has to report success. This is what tells an empty
    // file from one that could not be read, as both give no lines.
    bool readable = false;
    QCOMPARE(sites::readDataLines(sourcesPath(), &readable), lines);
    QVERIFY(readable);
}

void TstVideoSources::startUpFillsListsAndHeadings()
{
    // CR LF, lone CR and LF are mixed on purpose, and an alternative record stands between the two
    // general ones: each list must still keep file order.
    writeSources("mainlist,Watch\r\ngeneral,One,https://one.example/\r\n"
                 "alternative,Two,https://two.example/\rgeneral,Three,https://three.example/\n"
                 "sublist,Learn\r\n");
    // The caller owns the returned window, and the unique_ptr deletes it even when a check below
    // returns early.
    std::unique_ptr<Form1> f(StartUp::Main());
    QCOMPARE(f->Label11[0]->caption(), QStringLiteral("Watch"));
    QCOMPARE(f->Label11[2]->caption(), QStringLiteral("Learn"));
    QCOMPARE(rowsOf(f->ListView1[0]),
             (Entries{{"One", "https://one.example/"}, {"Three", "https://three.example/"}}));
    QCOMPARE(rowsOf(f->ListView1[1]), (Entries{{"Two", "https://two.example/"}}));
    // The headings follow their captions' width.
    QVERIFY(f->Label11[2]->width() < 93);
}

// 0 leaves the folder empty, 1 puts a folder at the file's path so that it cannot be read as a
// file, 2 writes a file of zero bytes.
void TstVideoSources::missingOrUnreadableFileKeepsTheDesign_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("missing") << 0;
    QTest::newRow("a folder in its place") << 1;
    QTest::newRow("empty") << 2;
}

void TstVideoSources::missingOrUnreadableFileKeepsTheDesign()
{
    QFETCH(int, kind);
    QDir(testEnv().appFolder()).removeRecursively();
    QDir().mkpath(testEnv().appFolder());
    if (kind == 1)
        QVERIFY(QDir().mkpath(sourcesPath()));
    // Kind 2 goes through writeSources(), which clears and makes the folder once more by itself.
    if (kind == 2)
        writeSources(QByteArray());
    std::unique_ptr<Form1> f(StartUp::Main());
    QVERIFY(f->isVisible());
    // No heading was read, so both captions from the design remain, and start-up still shows the
    // window.
    QCOMPARE(f->Label11[0]->caption(), QStringLiteral("Video Sources"));
    QCOMPARE(f->Label11[2]->caption(), QStringLiteral("Adult Content"));
    QCOMPARE(f->ListView1[0]->topLevelItemCount(), 0);
    QCOMPARE(f->ListView1[1]->topLevelItemCount(), 0);
}

void TstVideoSources::headingAmpersands()
{
    writeSources("mainlist,Learn && Explore\nsublist,Film & TV\n");
    std::unique_ptr<Form1> f(StartUp::Main());
    // caption() returns the heading as the file wrote it, text() the form meant for display, where
    // "&&" has become a single "&".
    QCOMPARE(f->Label11[0]->caption(), QStringLiteral("Learn && Explore"));
    QCOMPARE(f->Label11[0]->text(), QStringLiteral("Learn & Explore"));
    QCOMPARE(f->Label11[2]->caption(), QStringLiteral("Film & TV"));
}

// The second list gets no rows from this file, yet it must be set up just like the first.
void TstVideoSources::listsPreparedForReading()
{
    writeSources("general,One,https://one.example/\n");
    std::unique_ptr<Form1> f(StartUp::Main());
    for (int i : {0, 1}) {
        ctl::ListView *list = f->ListView1[i];
        QCOMPARE(list->width(), 175);
        QCOMPARE(list->columnWidth(0), 60);
        QCOMPARE(list->columnWidth(1), 130);
        // With whole rows selected, a press on either column picks the same entry.
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(ctl::foreColorOf(list), palette::kText);
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("FriendlyName"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("websiteURL"));
    }
    // Wider columns than the list: the addresses scroll into view sideways.
    ctl::ListView *list = f->ListView1[0];
    // The columns take 60 + 130 = 190 pixels in a list 175 wide. The scroll range is set only once
    // the view is laid out, hence the wait.
    AWAIT_VERIFY(list->horizontalScrollBar()->maximum() > 0);
}

void TstVideoSources::releaseOpensOnlyWebPages_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://www.youtube.com/" << true;
    QTest::newRow("http") << "http://vimeo.com/" << true;
    QTest::newRow("file address") << "file:///bin/sh" << false;
    QTest::newRow("program path") << "/usr/bin/xterm" << false;
    QTest::newRow("no address") << "" << false;
    QTest::newRow("other scheme") << "ftp://example.org/" << false;
    // With a single slash "/etc/passwd" is the path and the host is empty, so the right scheme
    // alone is not enough.
    QTest::newRow("scheme without host") << "https:/etc/passwd" << false;
}

void TstVideoSources::releaseOpensOnlyWebPages()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    writeSources("general,Start,https://start.example/\ngeneral,Row," + address.toUtf8()
                 + "\n"
                   "alternative,Other,https://other.example/\n");
    std::unique_ptr<Form1> f(StartUp::Main());
    ctl::ListView *list = f->ListView1[0];
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    // Pressing selects the row; the release opens it.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
    QVERIFY(testEnv().desktop.addresses.isEmpty());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
    // A refused address must leave no trace: it is neither opened as an address nor, by the check
    // below, handed on as a file.
    QCOMPARE(testEnv().desktop.addresses, opened ? QStringList{address} : QStringList{});
    QVERIFY(testEnv().desktop.files.isEmpty());

    // A release of another button below the rows opens the row still selected.
    testEnv().desktop.addresses.clear();
    // Two pixels above the lower edge of the viewport. The check that follows makes sure that the
    // rows do not reach down that far.
    const QPoint below(10, list->viewport()->height() - 2);
    QVERIFY(!list->itemAt(below));
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, below);
    QCOMPARE(testEnv().desktop.addresses, opened ? QStringList{address} : QStringList{});

    // The other list opens its own selection.
    testEnv().desktop.addresses.clear();
    ctl::ListView *other = f->ListView1[1];
    QTest::mouseClick(other->viewport(), Qt::LeftButton, {}, rowCentre(other, 0));
    QCOMPARE(testEnv().desktop.addresses, QStringList{QStringLiteral("https://other.example/")});
}

void TstVideoSources::releaseOnEmptyListOpensNothing()
{
    writeSources("general,One,https://one.example/\n");
    std::unique_ptr<Form1> f(StartUp::Main());
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    ctl::ListView *empty = f->ListView1[1];
    QTest::mouseClick(empty->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    // A list with rows but none selected opens nothing either.
    ctl::ListView *list = f->ListView1[0];
    // clearSelection() does not change the current item, so this holds the handler to the
    // selection. Only a release is sent, as a press could select something again.
    list->clearSelection();
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 2));
    QVERIFY(testEnv().desktop.addresses.isEmpty());
}

void TstVideoSources::hoverTintsTheListUnderThePointer()
{
    writeSources("general,One,https://one.example/\nalternative,Two,https://two.example/\n");
    std::unique_ptr<Form1> f(StartUp::Main());
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    // The expected tint of a hovered list; palette::kPanel is the colour at rest.
    const QColor hot(2, 47, 50);
    ctl::ListView *first = f->ListView1[0];
    ctl::ListView *second = f->ListView1[1];
    QTest::mouseMove(first->viewport(), QPoint(20, 5));
    // The tint follows the mouse move through the event loop, so it is awaited. Once it has
    // arrived, the other list can be compared at once.
    AWAIT_COMPARE(ctl::backColorOf(first), hot);
    QCOMPARE(ctl::backColorOf(second), palette::kPanel);
    QTest::mouseMove(second->viewport(), QPoint(20, 5));
    AWAIT_COMPARE(ctl::backColorOf(second), hot);
    QCOMPARE(ctl::backColorOf(first), palette::kPanel);
    // Moving over the side panel puts both back.
    QTest::mouseMove(f->Picture1[2], QPoint(2, 2));
    AWAIT_COMPARE(ctl::backColorOf(second), palette::kPanel);
    QCOMPARE(ctl::backColorOf(first), palette::kPanel);
    // The text keeps its colour throughout.
    QCOMPARE(ctl::foreColorOf(first), palette::kText);
}

void TstVideoSources::shippedFileListsWebSites()
{
    // Read straight from the data folder of the source tree, not from the test's app folder, so
    // this checks the shipped content and needs no window.
    const QStringList lines = sites::readDataLines(QStringLiteral(ZOK_DATA_DIR "/shortcuts-datafile.dat"));
    const VideoSourcesFile file = VideoSources::parse(lines);
    QVERIFY(file.mainHeading && !file.mainHeading->isEmpty());
    QVERIFY(file.subHeading && !file.subHeading->isEmpty());
    QVERIFY(file.general.size() >= 3);
    QVERIFY(file.alternative.size() >= 3);
    for (const Entries &list : {file.general, file.alternative}) {
        for (const VideoSourceEntry &e : list) {
            // parse() keeps blanks around fields, so a stray one in the file would end up in the
            // list.
            QVERIFY2(!e.name.isEmpty() && e.name.trimmed() == e.name, qPrintable(e.name));
            QVERIFY2(VideoSources::isWebAddress(e.address), qPrintable(e.address));
            // Stricter than what a row needs to open, since http addresses open as well.
            QVERIFY2(e.address.startsWith(QLatin1String("https://")), qPrintable(e.address));
        }
    }
}

ZOK_TEST_MAIN(TstVideoSources)
#include "tst_videosources.moc"
