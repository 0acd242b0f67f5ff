// The compatible sites window: reading the sites file, the counts, both
// searches, the search box, the tip, opening, dragging and closing.
#include "app/StartUp.h"
#include "sites/CompatibleSites.h"
#include "sites/DataLines.h"
#include "sites/Form4.h"
#include "support/Await.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/controls/PointerEvents.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>
#include <memory>

namespace {

QString sitesPath() { return testEnv().appFolder() + QStringLiteral("/url_list.dat"); }

// QVERIFY returns only from the function it stands in, so a file that can't be opened marks the
// test as failed but the calling test still runs on. The QFile closes at the end of the helper, so
// its bytes are flushed before a window reads them.
void writeSites(const QByteArray &bytes)
{
    QFile::remove(sitesPath());
    QFile file(sitesPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The last name gets no line end, so a list written this way also has the reader take an
// unterminated last line.
void writeSites(const QStringList &names) { writeSites(names.join(QLatin1Char('\n')).toUtf8()); }

// The tests rely on these positions: vimeo 1, vine 2, twitch 3, ted 4 and 6, twitter 5. The double
// ted shows that the first match wins, and the last index, 6, is where a search without a match
// stops. Adding or moving a name changes the expected rows and counters in several tables.
const QStringList kSites{"youtube", "vimeo", "vine", "twitch", "ted", "twitter", "ted"};

// A loaded window, built the way the settings button builds it.
struct Window
{
    // Owns the main window, which in turn owns the sites window. It is initialised before the
    // constructor body runs, and destroying it takes the form along.
    std::unique_ptr<Form1> main{StartUp::Main()};
    QPointer<Form4> form;
    Window()
    {
        // Opening reads the sites file, so a test must write the file before it creates a Window.
        // Changes made later don't reach the loaded list.
        main->findChild<CompatibleSites *>()->Open();
        form = main->findChild<CompatibleSites *>()->window();
    }
};

// One key into the search box; '\b' is the backspace key.
void press(Form4 *form, QChar key)
{
    // Backspace has no printable character to send, so it goes by its key code. Other keys pass
    // through toLatin1(), which limits this helper to Latin-1 characters.
    if (key == QLatin1Char('\b'))
        QTest::keyClick(form->Text1, Qt::Key_Backspace);
    else
        QTest::keyClick(form->Text1, key.toLatin1());
}

void type(Form4 *form, const QString &text)
{
    form->Text1->setFocus();
    QTest::keyClicks(form->Text1, text);
}

// The part of the window as the display has it is the part drawn afresh
// from the controls as they stand.
bool displayShows(QWidget *window, const QWidget *part)
{
    // The counter reaches past the window's foot.
    const QRect r = QRect(part->mapTo(window, QPoint()), part->size()) & window->rect();
    // This picture comes from the screen, so it holds what was really painted there. The one below
    // has the widgets render themselves anew, so a repaint that is still pending makes the two
    // differ. Both are brought to one pixel format to be comparable.
    const QImage shown = window->screen()
                             ->grabWindow(window->winId(), r.x(), r.y(), r.width(), r.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = window->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    // A failed screen grab gives a null image, and two null images would compare equal, so that
    // case has to count as not shown.
    return !shown.isNull() && shown == drawn;
}

} // namespace

// Most tests write a sites file, open a window on it, put text into the search box and start a
// search by key, button or direct call. They then follow the search through the SearchStep signal,
// which carries the index of the entry reached. QtTest runs each private slot as a test and pairs
// it with the slot of the same name ending in _data, which supplies its rows.
class TstCompatibleSites : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before every test and before each data row, so no row sees the files or
    // the locale left by the one before it.
    void init()
    {
        testEnv().reset();
        // The captions group digits by the default locale, and the German row of the reading test
        // replaces it. Without this line the later expected texts with commas would depend on the
        // order of the tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void entriesOfLines_data();
    void entriesOfLines();
    void countTexts_data();
    void countTexts();
    void readingShowsCountAndLastIndex_data();
    void readingShowsCountAndLastIndex();
    void buttonOpensWindowOwnedAndCentred();
    void openingAgainOnlyBringsItForward();
    void closeMarkUnloadsAndNextOpeningReadsAgain();
    void wholeNameSearch_data();
    void wholeNameSearch();
    void wholeNameSearchOnEmptyList();
    void firstLettersSearch_data();
    void firstLettersSearch();
    void keyReleaseRunsFirstLettersSearch();
    void scanPaintsWhatItShows_data();
    void scanPaintsWhatItShows();
    void newKeyAbandonsTheScanInProgress_data();
    void newKeyAbandonsTheScanInProgress();
    void searchBoxShowsLowerCaseWithCaretAtEnd();
    void tipFollowsTheSelection();
    void closingDuringSearchEndsIt_data();
    void closingDuringSearchEndsIt();
    void closingMainWindowDuringSearch();
    void titleBarDragMovesWindow();
    void sideScrollReachesLongNames();
    void shippedSitesList();
};

void TstCompatibleSites::entriesOfLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("capitals with a leading blank, empty line, plain name")
        << QStringList{" YouTube", "", "vimeo"} << QStringList{"youtube", "vimeo"};
    // A line with no characters is dropped, but a line of blanks stays and is trimmed to an empty
    // entry. The emptiness check must therefore look at the line before trimming.
    QTest::newRow("line of blanks is an empty entry") << QStringList{"a", "   ", "b"} << QStringList{"a", "", "b"};
    QTest::newRow("trailing blanks and inner blanks") << QStringList{"Foo Bar  "} << QStringList{"foo bar"};
    QTest::newRow("order kept, not sorted, doubles kept")
        << QStringList{"b", "a", "b"} << QStringList{"b", "a", "b"};
    // Lowering has to work on Unicode letters, so É becomes é; a conversion of A to Z alone would
    // leave it.
    QTest::newRow("non-ASCII lowered") << QStringList{"ÉCOLE:Video"} << QStringList{"école:video"};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void TstCompatibleSites::entriesOfLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, entries);
    QCOMPARE(Form4::entriesOf(lines), entries);
}

void TstCompatibleSites::countTexts_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("searching"); // "Searching: n of n + 3"
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // Numbers are padded to at least four digits and then grouped, so 5 becomes 0,005 while 1234
    // needs no padding and becomes 1,234.
    QTest::newRow("en 0") << en << 0 << "0,000"
                          << "Searching: 0,000 of 0,003";
    QTest::newRow("en 1") << en << 1 << "0,001"
                          << "Searching: 0,001 of 0,004";
    QTest::newRow("en 5") << en << 5 << "0,005"
                          << "Searching: 0,005 of 0,008";
    QTest::newRow("en 1234") << en << 1234 << "1,234"
                             << "Searching: 1,234 of 1,237";
    QTest::newRow("en 1234567") << en << 1234567 << "1,234,567"
                                << "Searching: 1,234,567 of 1,234,570";
    // The sign stands outside the padding: -1 gives -0,001. The total in the same row is -1 + 3 =
    // 2, shown as 0,002.
    QTest::newRow("en -1") << en << -1 << "-0,001"
                           << "Searching: -0,001 of 0,002";
    QTest::newRow("de 0") << de << 0 << "0.000"
                          << "Searching: 0.000 of 0.003";
    QTest::newRow("de 1") << de << 1 << "0.001"
                          << "Searching: 0.001 of 0.004";
    QTest::newRow("de 5") << de << 5 << "0.005"
                          << "Searching: 0.005 of 0.008";
    QTest::newRow("de 1234") << de << 1234 << "1.234"
                             << "Searching: 1.234 of 1.237";
    // The two numbers fall on either side of a thousand: 998 is padded to 0.998, while 998 + 3 =
    // 1001 has four digits of its own.
    QTest::newRow("de 998") << de << 998 << "0.998"
                            << "Searching: 0.998 of 1.001";
}

void TstCompatibleSites::countTexts()
{
    QFETCH(QLocale, locale);
    QFETCH(int, n);
    QFETCH(QString, count);
    QFETCH(QString, searching);
    QCOMPARE(Form4::countText(n, locale), count);
    QCOMPARE(Form4::countCaption(n, locale), QStringLiteral("Compatible Sites: ") + count);
    QCOMPARE(Form4::searchingCaption(n, n + 3, locale), searching);
}

void TstCompatibleSites::readingShowsCountAndLastIndex_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("lastIndex");
    // The middle line is empty and dropped, which leaves two entries and a last index of 1. The
    // line ends are CR LF, and no CR may remain in an entry.
    QTest::newRow("three lines, one empty") << QByteArray(" YouTube\r\n\r\nvimeo\r\n") << "en_US"
                                            << "Compatible Sites: 0,002" << 1;
    QTest::newRow("one") << QByteArray("vimeo") << "en_US"
                         << "Compatible Sites: 0,001" << 0;
    QTest::newRow("no file") << QByteArray() << "en_US"
                             << "Compatible Sites: 0,000" << -1;
    // The bytes here are a marker, not file contents: the test creates a folder at the file's path
    // when it sees them. Reading must then give the same empty list as a missing file.
    QTest::newRow("a folder in its place") << QByteArray("folder") << "en_US"
                                           << "Compatible Sites: 0,000" << -1;
    QByteArray many;
    // A lone CR ends each line, so a reader that splits only at LF would see one long entry
    // instead of 1234.
    for (int i = 0; i < 1234; ++i)
        many += "site" + QByteArray::number(i) + "\r";
    QTest::newRow("1,234 with CR ends") << many << "en_US"
                                        << "Compatible Sites: 1,234" << 1233;
    QTest::newRow("1.234 in German") << many << "de_DE"
                                     << "Compatible Sites: 1.234" << 1233;
}

void TstCompatibleSites::readingShowsCountAndLastIndex()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, localeName);
    QFETCH(QString, caption);
    QFETCH(int, lastIndex);
    // The locale must be set before the window opens, since the count caption is compared as it
    // stands after loading. The next call of init() puts the English default back.
    QLocale::setDefault(QLocale(localeName));
    QFile::remove(sitesPath());
    if (bytes == "folder")
        QVERIFY(QDir().mkpath(sitesPath()));
    else if (!bytes.isEmpty())
        writeSites(bytes);
    Window w;
    // Done before the first check, so a failing row can't leave the folder behind; QFile::remove
    // doesn't delete a folder, and the next file could not be written in its place. When the path
    // is a plain file or missing, this call does nothing.
    QDir(sitesPath()).removeRecursively();
    QVERIFY(w.form);
    QCOMPARE(w.form->Label2->caption(), caption);
    QCOMPARE(w.form->LastIndex, lastIndex);
    // The last index is one less than the count, so an empty list has -1 and the sum comes to 0.
    QCOMPARE(w.form->List1->count(), lastIndex + 1);
    if (bytes.startsWith(" YouTube"))
        QCOMPARE(w.form->List1->items(), (QStringList{"youtube", "vimeo"}));
}

void TstCompatibleSites::buttonOpensWindowOwnedAndCentred()
{
    writeSites(kSites);
    std::unique_ptr<Form1> f(StartUp::Main());
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    auto *opener = f->findChild<CompatibleSites *>();
    // No sites window exists until the first opening, so the pointer checked after the click can
    // only come from that click.
    QVERIFY(!opener->window());
    // Any button's release over "Display Compatible Sites List" opens it.
    QTest::mouseClick(f->Label13[17], Qt::RightButton);
    Form4 *form = opener->window();
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->parentWidget(), f.get());
    QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form->windowType(), Qt::Tool);
    QCOMPARE(form->size(), QSize(863, 333));
    // The distance is the sum of the horizontal and vertical offsets. Two pixels leave room for
    // rounding when a window's size is odd, as the height of 333 is.
    QVERIFY((form->frameGeometry().center() - f->frameGeometry().center()).manhattanLength() <= 2);
    QCOMPARE(form->List1->count(), kSites.size());
    QCOMPARE(form->Picture1->geometry(), QRect(2, 0, 861, 25));
    QCOMPARE(form->Shape1, QRect(2, 27, 861, 306));
}

void TstCompatibleSites::openingAgainOnlyBringsItForward()
{
    writeSites(kSites);
    Window w;
    // A position away from the centre, so that centring the window a second time would show up in
    // the check of pos().
    w.form->move(10, 10);
    // The file now differs from the loaded list. The list still holding kSites at the end proves
    // that the second opening didn't read it again.
    writeSites(QStringList{"other"});
    w.form->hide();
    QTest::mouseClick(w.main->Label13[17], Qt::LeftButton);
    QCOMPARE(w.main->findChild<CompatibleSites *>()->window(), w.form.data());
    QVERIFY(w.form->isVisible());
    QCOMPARE(w.form->pos(), QPoint(10, 10));
    QCOMPARE(w.form->List1->items(), kSites);
}

void TstCompatibleSites::closeMarkUnloadsAndNextOpeningReadsAgain()
{
    writeSites(kSites);
    Window w;
    w.form->Text1->setText(QStringLiteral("kept while loaded"));
    QTest::mouseClick(w.form->Label1, Qt::MiddleButton);
    // The form may be deleted at once or only hidden until the event loop deletes it, so both
    // states are accepted here. The next line waits for the actual deletion.
    QVERIFY(!w.form || !w.form->isVisible());
    AWAIT_VERIFY(w.form.isNull());
    QVERIFY(!w.main->findChild<CompatibleSites *>()->window());
    writeSites(QStringList{"other"});
    w.main->findChild<CompatibleSites *>()->Open();
    Form4 *again = w.main->findChild<CompatibleSites *>()->window();
    QVERIFY(again);
    QCOMPARE(again->List1->items(), QStringList{"other"});
    QCOMPARE(again->Text1->text(), QString());
}

void TstCompatibleSites::wholeNameSearch_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("result");
    // The counter counts from one: index 3 is shown as the fourth of seven.
    QTest::newRow("found") << "twitch" << 3 << "Searching: 0,004 of 0,007"
                           << "found: twitch";
    QTest::newRow("first of two equal entries") << "ted" << 4 << "Searching: 0,005 of 0,007"
                                                << "found: ted";
    // The blanks are ignored for the comparison but kept in the message, so the result repeats the
    // box text exactly as it was entered.
    QTest::newRow("blanks around the name") << "  vine " << 2 << "Searching: 0,003 of 0,007"
                                            << "found:   vine ";
    // A search without a match leaves the last entry selected: index 6, with the counter at 7 of
    // 7.
    QTest::newRow("a prefix is not a whole name") << "vi" << 6 << "Searching: 0,007 of 0,007"
                                                  << "not found: vi";
    QTest::newRow("empty box") << "" << 6 << "Searching: 0,007 of 0,007"
                               << "not found: ";
    QTest::newRow("the result text is searched as it stands") << "found: vine" << 6 << "Searching: 0,007 of 0,007"
                                                              << "not found: found: vine";
}

void TstCompatibleSites::wholeNameSearch()
{
    QFETCH(QString, box);
    QFETCH(int, selected);
    QFETCH(QString, counter);
    QFETCH(QString, result);
    writeSites(kSites);
    Window w;
    w.form->Text1->setText(box);
    // The spy has to exist before the click, or the first steps could pass unrecorded.
    QSignalSpy steps(w.form.data(), &Form4::SearchStep);
    QTest::mouseClick(w.form->Label3, Qt::LeftButton);
    // The message is the sign that the search has ended. The selection, counter and steps below
    // are checked without waiting, so this wait must come first.
    AWAIT_COMPARE(w.form->Text1->text(), result);
    QCOMPARE(w.form->List1->currentRow(), selected);
    QCOMPARE(w.form->Label4->caption(), counter);
    // The counter of a search through every entry ends at the count shown.
    if (selected == w.form->List1->count() - 1)
        QCOMPARE(w.form->Label4->caption().section(QLatin1String(" of "), 1),
                 w.form->Label2->caption().section(QLatin1String(": "), 1));
    // One signal is sent for each entry visited, including the one found: twitch at index 3 gives
    // steps 0, 1, 2 and 3. A search without a match visits all seven.
    QCOMPARE(steps.size(), selected + 1);
    for (int i = 0; i < steps.size(); ++i)
        QCOMPARE(steps.at(i).at(0).toInt(), i);
    // A second search for the same text starts again at the first entry.
    if (result.startsWith(QLatin1String("found"))) {
        // The message has replaced the search text, so the box must be filled again; otherwise the
        // second search would look for the message itself.
        w.form->Text1->setText(box);
        steps.clear();
        w.form->WholeNameSearch();
        QCOMPARE(steps.first().at(0).toInt(), 0);
        QCOMPARE(w.form->List1->currentRow(), selected);
    }
}

void TstCompatibleSites::wholeNameSearchOnEmptyList()
{
    QFile::remove(sitesPath());
    Window w;
    w.form->Text1->setText(QStringLiteral("youtube"));
    w.form->WholeNameSearch();
    QCOMPARE(w.form->Text1->text(), QStringLiteral("not found: youtube"));
    // The empty list has its own counter text, 000 without a separator. It differs from
    // searchingCaption, which writes a zero as 0,000, so the two can't simply be exchanged.
    QCOMPARE(w.form->Label4->caption(), QStringLiteral("Searching: 000 of 000"));
    // Only an empty entry matches an empty box.
    writeSites(QByteArray("a\n  \nb\n"));
    // The list of the first window was read before the new file was written, so a fresh window is
    // needed to load the entries a, an empty one and b.
    Window w2;
    w2.form->WholeNameSearch();
    QCOMPARE(w2.form->Text1->text(), QStringLiteral("found: "));
    QCOMPARE(w2.form->List1->currentRow(), 1);
}

void TstCompatibleSites::firstLettersSearch_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("selected");
    // Both twitch and twitter begin this way, and the scan stops at the first of them, index 3.
    QTest::newRow("first letters") << "tw" << 3;
    QTest::newRow("whole name") << "twitter" << 5;
    QTest::newRow("no entry begins so: last entry") << "q" << 6;
    QTest::newRow("empty box: first entry") << "" << 0;
    QTest::newRow("longer than every entry") << "youtubes" << 6;
    // Taken as typed, "te " begins no entry; trimmed to "te" it would begin ted, but trimmed text
    // counts only as a whole name. The scan therefore runs to the last entry. In the next row "ted
    // " trims to a whole name and stops at 4.
    QTest::newRow("trailing blank matches only the whole name") << "te " << 6;
    QTest::newRow("trailing blank on a whole name") << "ted " << 4;
    QTest::newRow("leading blank on a whole name") << " vine" << 2;
}

void TstCompatibleSites::firstLettersSearch()
{
    QFETCH(QString, box);
    QFETCH(int, selected);
    writeSites(kSites);
    Window w;
    w.form->Text1->setText(box);
    w.form->FirstLettersSearch();
    QCOMPARE(w.form->List1->currentRow(), selected);
    // The call returns only when the scan has ended, so the counter can be compared directly,
    // without waiting.
    QCOMPARE(w.form->Label4->caption(), Form4::searchingCaption(selected + 1, 7));
    QCOMPARE(w.form->Text1->text(), box); // no message
}

void TstCompatibleSites::keyReleaseRunsFirstLettersSearch()
{
    writeSites(kSites);
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(w.form.data()));
    w.form->activateWindow();
    QSignalSpy steps(w.form.data(), &Form4::SearchStep);
    type(w.form, QStringLiteral("VI"));
    // Every key stroke starts again at the first entry; the second came
    // before the first one's scan showed a step, and its text wins.
    AWAIT_COMPARE(w.form->List1->currentRow(), 1);
    // Exactly two steps in total means that only the scan for the second letter showed anything.
    // Had the first key's scan shown a step as well, there would be three or more.
    AWAIT_COMPARE(steps.size(), 2);
    QCOMPARE(steps.at(0).at(0).toInt(), 0);
    QCOMPARE(steps.at(1).at(0).toInt(), 1);
    QCOMPARE(w.form->Text1->text(), QStringLiteral("vi"));
    steps.clear();
    type(w.form, QStringLiteral("n"));
    AWAIT_COMPARE(w.form->List1->currentRow(), 2);
    QCOMPARE(steps.first().at(0).toInt(), 0);
    // Keys that change nothing still search.
    w.form->List1->setCurrentRow(5);
    QTest::keyClick(w.form->Text1, Qt::Key_Shift);
    AWAIT_COMPARE(w.form->List1->currentRow(), 2);
}

void TstCompatibleSites::scanPaintsWhatItShows_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byButton");
    // Long enough for the scan to span many frames; both end at the last entry.
    QTest::newRow("first letters, one key") << QStringLiteral("z") << false;
    // The second key arrives while the first key's scan may be pending, so this row also covers
    // the display after a restarted scan.
    QTest::newRow("first letters, two keys") << QStringLiteral("ze") << false;
    QTest::newRow("whole name, not found") << QStringLiteral("nowhere") << true;
}

void TstCompatibleSites::scanPaintsWhatItShows()
{
    QFETCH(QString, typed);
    QFETCH(bool, byButton);
    QStringList names;
    // Numbers are padded to four digits, giving site0000 to site5999. None begins with z, so the
    // scan passes all 6000 before it reaches zeta at index 6000.
    for (int k = 0; k < 6000; ++k)
        names << QStringLiteral("site%1").arg(k, 4, 10, QLatin1Char('0'));
    names << QStringLiteral("zeta");
    writeSites(names);
    // A caret that does not blink: the search box looks the same in both pictures.
    const int flash = QApplication::cursorFlashTime();
    // The flash time holds for the whole application. The guard below restores it even when a
    // failing check returns from the test early.
    QApplication::setCursorFlashTime(0);
    const auto restoreFlash = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(w.form.data()));
    w.form->activateWindow();
    const int last = w.form->LastIndex;
    QSignalSpy steps(w.form.data(), &Form4::SearchStep);
    type(w.form, typed);
    if (byButton)
        QTest::mouseClick(w.form->Label3, Qt::LeftButton);
    // Waits for the step that carries the last index, not for a number of steps, because the count
    // varies with how many scans were started and abandoned before.
    AWAIT_VERIFY(!steps.isEmpty() && steps.last().at(0).toInt() == last);
    QCOMPARE(w.form->List1->currentRow(), last);
    QCOMPARE(w.form->Label4->caption(), Form4::searchingCaption(last + 1, last + 1));
    // What the scan showed last is on the display, not a picture of its first step.
    AWAIT_VERIFY(displayShows(w.form, w.form->Label4));
    AWAIT_VERIFY(displayShows(w.form, w.form->List1));
    AWAIT_VERIFY(displayShows(w.form, w.form->Text1));
}

void TstCompatibleSites::newKeyAbandonsTheScanInProgress_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("first");  // the key that starts the scan; empty: "Search"
    QTest::addColumn<QString>("second"); // typed at step 2 of that scan
    QTest::addColumn<QString>("newest");
    QTest::addColumn<int>("selected");
    // With "y" alone the scan would stop at yak, index 10. The added letter makes it yodel, index
    // 11, so the selection tells which text was searched.
    QTest::newRow("a further letter") << ""
                                      << "y"
                                      << "o"
                                      << "yo" << 11;
    // The text goes from yo to yol and back. The abandoned scan would have ended at yolk, index
    // 12, the newest one ends at yodel, index 11.
    QTest::newRow("a letter taken back") << "yo"
                                         << "l"
                                         << "\b"
                                         << "yo" << 11;
    QTest::newRow("the box emptied: the first entry") << ""
                                                      << "z"
                                                      << "\b"
                                                      << "" << 0;
    // The backspace turns the button's search for the whole name zulu into a first-letters search
    // for zul. Both end at index 13, so the box text tells them apart: a finished whole-name
    // search would have left a message in it.
    QTest::newRow("a key during a whole-name search") << "zulu"
                                                      << ""
                                                      << "\b"
                                                      << "zul" << 13;
}

void TstCompatibleSites::newKeyAbandonsTheScanInProgress()
{
    QFETCH(QString, box);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, newest);
    QFETCH(int, selected);
    writeSites(QStringList{"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa",
                           "yak", "yodel", "yolk", "zulu"});
    Window w;
    Form4 *form = w.form.data();
    form->Text1->setText(box);
    form->Text1->setFocus();
    QList<int> steps;
    bool typed = false;
    connect(form, &Form4::SearchStep, form, [&](int i) {
        steps << i;
        // The newest scan passes step 2 as well in most rows. The flag keeps it from typing the
        // second key again, which would restart the scan over and over.
        if (i == 2 && !typed) {
            typed = true;
            // The key arrives while the scan yields, as a typed one does.
            QTimer::singleShot(0, form, [&] { press(form, second.at(0)); });
        }
    });
    if (first.isEmpty())
        QTest::mouseClick(form->Label3, Qt::LeftButton);
    else
        press(form, first.at(0));
    AWAIT_VERIFY(typed && form->List1->currentRow() == selected);
    // Nothing walks on once the newest text's scan has ended (the scan runs
    // on yields, not on a timer: 30 ms of events without the 10 ms sleeps of
    // qWait are more rounds than qWait(100) had).
    await::events(30);
    QCOMPARE(form->Text1->text(), newest);
    QCOMPARE(form->List1->currentRow(), selected);
    QCOMPARE(form->Label4->caption(), Form4::searchingCaption(selected + 1, 14));
    // The scan in progress ends within a step or two of the key; the newest
    // text's scan starts at the first entry and is the last one seen.
    const qsizetype restart = steps.lastIndexOf(0);
    QVERIFY2(restart >= 3 && restart <= 5, qPrintable(QString::number(restart)));
    QList<int> expected;
    for (int i = 0; i <= selected; ++i)
        expected << i;
    // The comparison runs to the end of the record, so a leftover step of the old scan mixed into
    // the new one, or following it, fails here.
    QCOMPARE(steps.mid(restart), expected);
}

void TstCompatibleSites::searchBoxShowsLowerCaseWithCaretAtEnd()
{
    writeSites(kSites);
    Window w;
    w.form->Text1->setText(QStringLiteral("abc"));
    w.form->Text1->setCursorPosition(1);
    // X goes in at position 1 and gives axbc, then the caret jumps to the end, so Y lands after c.
    // A caret that stayed in place would have given axybc.
    QTest::keyClicks(w.form->Text1, QStringLiteral("XY"));
    QCOMPARE(w.form->Text1->text(), QStringLiteral("axbcy"));
    QCOMPARE(w.form->Text1->cursorPosition(), 5);
    w.form->Text1->setText(QStringLiteral("ÄBC Found"));
    QCOMPARE(w.form->Text1->text(), QStringLiteral("äbc found"));
    QCOMPARE(w.form->Text1->cursorPosition(), 9);
}

void TstCompatibleSites::tipFollowsTheSelection()
{
    writeSites(kSites);
    Window w;
    QStringList tips;
    // The tip is read inside the signal, so it must already match the new selection when
    // SearchStep is sent.
    connect(w.form.data(), &Form4::SearchStep, w.form.data(), [&] { tips << w.form->List1->toolTip(); });
    w.form->Text1->setText(QStringLiteral("twitch"));
    w.form->WholeNameSearch();
    QCOMPARE(tips, (QStringList{"youtube", "vimeo", "vine", "twitch"}));
    // A click by the user sets it as well.
    QListWidget *list = w.form->List1;
    // The rows are drawn on the viewport and visualItemRect gives viewport coordinates, so the
    // click has to go there and not to the list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(list->toolTip(), QStringLiteral("vimeo"));
}

void TstCompatibleSites::closingDuringSearchEndsIt_data()
{
    QTest::addColumn<bool>("wholeName");
    QTest::addColumn<bool>("nested");
    QTest::newRow("whole-name search") << true << false;
    QTest::newRow("first-letters search") << false << false;
    QTest::newRow("closed inside a search inside a search") << true << true;
}

void TstCompatibleSites::closingDuringSearchEndsIt()
{
    QFETCH(bool, wholeName);
    QFETCH(bool, nested);
    QStringList many;
    // No entry begins with nowhere or equals it, so without the closing at step 20 the scan would
    // go on through all 200 entries.
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("site%1").arg(i);
    writeSites(many);
    Window w;
    w.form->Text1->setText(QStringLiteral("nowhere"));
    QPointer<Form4> form = w.form;
    QList<int> steps;
    bool innerStarted = false;
    // The form is also the context object, so the connection ends with the form and the lambda
    // can't run after it has gone.
    connect(form.data(), &Form4::SearchStep, form.data(), [&](int i) {
        steps << i;
        if (nested && i == 5 && !innerStarted) {
            innerStarted = true;
            // A key stroke during the search starts another inside it.
            QTest::keyClick(form->Text1, Qt::Key_X);
        }
        // The steps of the outer and inner searches are counted together, so in the nested row the
        // close can come while one search is still waiting inside another.
        if (steps.size() == 20) {
            // The close mark's release arrives during a yield.
            QTest::mouseClick(form->Label1, Qt::LeftButton);
        }
    });
    if (wholeName)
        QTest::mouseClick(form->Label3, Qt::LeftButton);
    else
        QTest::keyClick(form->Text1, Qt::Key_Shift);
    AWAIT_VERIFY(form.isNull());
    // Twenty steps and no more: once the window is closed, neither an outer nor an inner search
    // may send another.
    QCOMPARE(steps.size(), 20);
    // Nothing of it remains, and the main window goes on.
    QVERIFY(!w.main->findChild<Form4 *>());
    QVERIFY(w.main->isVisible());
}

void TstCompatibleSites::closingMainWindowDuringSearch()
{
    writeSites(QStringList{"a", "b", "c", "d", "e"});
    // A plain pointer, since the test deletes the main window itself during the search; an owning
    // pointer would delete it a second time at the end.
    auto *main = StartUp::Main();
    main->findChild<CompatibleSites *>()->Open();
    QPointer<Form4> form = main->findChild<CompatibleSites *>()->window();
    int steps = 0;
    connect(form.data(), &Form4::SearchStep, form.data(), [&](int) {
        // The main window goes, and the window it owns with it, while the
        // search waits in its next yield.
        if (++steps == 2)
            QTimer::singleShot(0, qApp, [main] { delete main; });
    });
    QPointer<Form1> mainGuard(main);
    form->Text1->setText(QStringLiteral("zzz"));
    QTest::mouseClick(form->Label3, Qt::LeftButton);
    AWAIT_VERIFY(mainGuard.isNull());
    // The form needs no wait of its own: it is a child of the main window and is destroyed within
    // the same delete.
    QVERIFY(form.isNull());
    QCOMPARE(steps, 2);
}

void TstCompatibleSites::titleBarDragMovesWindow()
{
    writeSites(kSites);
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(w.form.data()));
    w.form->move(100, 100);
    // The window system may apply a move later, and the drag below is measured from this position,
    // so it has to be reached first.
    AWAIT_COMPARE(w.form->pos(), QPoint(100, 100));
    QWidget *bar = w.form->Picture1;
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(40, 10));
    // The pointer goes from (40, 10) to (90, 30) on the bar, a shift of 50 and 20, which takes the
    // window from (100, 100) to (150, 120). A move event names no button of its own; the held one
    // is passed in the buttons argument.
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 30), bar->mapToGlobal(QPointF(90, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    AWAIT_COMPARE(w.form->pos(), QPoint(150, 120));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(90, 30));
    // Moving without the button held does nothing.
    QMouseEvent hover(QEvent::MouseMove, QPointF(10, 10), bar->mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &hover);
    QCOMPARE(w.form->pos(), QPoint(150, 120));
}

void TstCompatibleSites::sideScrollReachesLongNames()
{
    writeSites(kSites);
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(w.form.data()));
    QCOMPARE(w.form->List1->horizontalExtent(), 4096);
    // The scroll range is the fixed extent less the visible width. It holds even for the short
    // names used here, so it doesn't depend on the longest entry.
    AWAIT_COMPARE(w.form->List1->horizontalScrollBar()->maximum(), 4096 - w.form->List1->viewport()->width());
}

void TstCompatibleSites::shippedSitesList()
{
    // Reads the data file directly and converts it with the same function that has its own tests
    // above, without opening a window.
    const QStringList entries = Form4::entriesOf(
        sites::readDataLines(QStringLiteral(ZOK_DATA_DIR "/url_list.dat")));
    QVERIFY(entries.size() > 1000);
    QVERIFY(entries.contains(QStringLiteral("youtube")));
    QVERIFY(entries.contains(QStringLiteral("vimeo")));
    // Stricter than entriesOf, which lets a line of blanks through as an empty entry: such a line
    // in the shipped list would fail here.
    for (const QString &e : entries)
        QVERIFY2(!e.isEmpty() && e == e.toLower(), qPrintable(e));
}

ZOK_TEST_MAIN(TstCompatibleSites)
#include "tst_compatiblesites.moc"
