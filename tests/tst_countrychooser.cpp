// The geo-bypass country chooser.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "engine/CommandBuilder.h"
#include "platform/SettingsFile.h"
#include "sites/CountryChooser.h"
#include "sites/CountryList.h"
#include "support/Await.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/controls/Geometry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

// Checks the list of countries by itself first, then the chooser inside the real main form, which
// StartUp::Main() builds and each test owns through a unique_ptr. The tests act on Combo1 by keys,
// signals, wheel events or setText and read the results elsewhere: the code in Label23, the
// position of Picture11 and the chooser's colours. One test follows the code further, into the
// arguments built for the downloader. Stored settings have to be written before StartUp::Main() is
// called, and tests that depend on focus first make the window active.
class TstCountryChooser : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init() before each test function and again before each data row, so settings
    // written by a test have to be written inside it.
    void init() { testEnv().reset(); }
    void listHasEveryCountryOnceInDisplayOrder();
    void filledAfterShowWithoutTouchingTextOrCode();
    void codeIsTheLastTwoCharacters_data();
    void codeIsTheLastTwoCharacters();
    void eventsMoveTheCoverAndColourTheChooser();
    void typedTextIsTakenAsTyped_data();
    void typedTextIsTakenAsTyped();
    void wheelLeavesTheClosedChooserAlone();
    void wheelScrollsTheOpenList();
};

namespace {

// A wheel turn of one notch (down when negative) at the middle of a widget.
void turnWheel(QWidget *w, int notches)
{
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    // Qt counts 120 units of angle delta for one notch, so -2 notches give -240. The pixel delta
    // is left empty, as for an ordinary mouse wheel.
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so callers can check the result straight
    // away.
    QApplication::sendEvent(w, &e);
}

} // namespace

void TstCountryChooser::listHasEveryCountryOnceInDisplayOrder()
{
    const QStringList &entries = sites::countryEntries();
    QCOMPARE(entries.size(), 249);
    QCOMPARE(entries.first(), QStringLiteral("Afghanistan AF"));
    QCOMPARE(entries.last(), QStringLiteral("Zimbabwe ZW"));
    // The list follows its own display order, not the alphabet: Bahrain comes right before
    // Bahamas. If either entry were missing, indexOf would give -1 and the comparison would fail
    // as well.
    QCOMPARE(entries.indexOf(QStringLiteral("Bahrain BH")) + 1, entries.indexOf(QStringLiteral("Bahamas BS")));
    QVERIFY(entries.contains(QStringLiteral("Côte d'Ivoire CI")));
    QVERIFY(entries.contains(QStringLiteral("Curaçao CW")));
    QVERIFY(entries.contains(QStringLiteral("Réunion RE")));
    QVERIFY(entries.contains(QStringLiteral("Saint Barthélemy BL")));
    // A name, one space and two capitals at the very end: the chooser takes the last two
    // characters as the code, so anything trailing would spoil it.
    const QRegularExpression form(QStringLiteral("^.+ [A-Z]{2}$"));
    QSet<QString> codes;
    for (const QString &e : entries) {
        QVERIFY2(form.match(e).hasMatch(), qPrintable(e));
        codes.insert(e.right(2));
    }
    // A set keeps a repeated code only once, so any duplicate would bring the size below 249.
    QCOMPARE(codes.size(), 249);
}

void TstCountryChooser::filledAfterShowWithoutTouchingTextOrCode()
{
    {
        // The inner block ends the life of this QSettings object, which writes its value to the
        // file before the form is started and reads it.
        QSettings s(testEnv().settingsFile(), platform::settingsFormat());
        s.setValue(QStringLiteral("DefSettings/defISOcountry"), QStringLiteral("France FR"));
    }
    std::unique_ptr<Form1> f(StartUp::Main());
    QCOMPARE(f->Combo1->count(), 249);
    QCOMPARE(f->Combo1->itemText(0), QStringLiteral("Afghanistan AF"));
    QCOMPARE(f->Combo1->itemText(16), QStringLiteral("Bahrain BH"));
    // A combo box filled from empty normally takes on its first entry, which would put
    // "Afghanistan AF" here. The stored choice and its code have to survive the filling.
    QCOMPARE(f->Combo1->text(), QStringLiteral("France FR"));
    QCOMPARE(f->Label23->caption(), QStringLiteral("FR"));
}

void TstCountryChooser::codeIsTheLastTwoCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::newRow("entry") << "Germany DE"
                           << "DE";
    QTest::newRow("name with code letters inside") << "Korea, Democratic People's Republic of KP"
                                                   << "KP";
    // With fewer than two characters the whole text is the code.
    QTest::newRow("one character") << "X"
                                   << "X";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("lower case kept") << "germany de"
                                     << "de";
    // The text is not looked up in the list; the last two characters are taken whatever they are.
    QTest::newRow("not an entry") << "Atlantis 12"
                                  << "12";
}

void TstCountryChooser::codeIsTheLastTwoCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    std::unique_ptr<Form1> f(StartUp::Main());
    // Gives Label23 a code beforehand, so that the "empty" row shows the label being cleared and
    // not merely never filled.
    f->Combo1->setText(QStringLiteral("Spain ES"));
    // Typing into the chooser.
    f->Combo1->lineEdit()->selectAll();
    QTest::keyClick(f->Combo1->lineEdit(), Qt::Key_Backspace);
    // The keys arrive one by one and the code follows each of them, so the label is compared after
    // the last. For the empty row only the Backspace counts.
    QTest::keyClicks(f->Combo1->lineEdit(), text);
    QCOMPARE(f->Label23->caption(), code);
}

void TstCountryChooser::eventsMoveTheCoverAndColourTheChooser()
{
    std::unique_ptr<Form1> f(StartUp::Main());
    // The chooser's right edge, from which the cover's positions are measured: exactly there on
    // focus, 10 further right after a choice or a change of text.
    const double right = ctl::left(f->Combo1) + ctl::width(f->Combo1);

    // Focus: the cover moves to the chooser's right edge, the chooser lights up.
    f->Picture5->show(); // the settings page
    f->activateWindow();
    // Focus events reach only an active window; without this wait setFocus() might raise nothing.
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    f->Combo1->setFocus();
    AWAIT_COMPARE(ctl::backColorOf(f->Combo1), QColor(2, 47, 50));
    QCOMPARE(ctl::left(f->Picture11), right);

    // Choosing an entry from the list.
    ctl::setColors(f->Combo1, QColor(64, 64, 64), QColor(224, 224, 224));
    const int germany = f->Combo1->findText(QStringLiteral("Germany DE"));
    QVERIFY(germany >= 0);
    // Raises the signal as a choice from the list would, but without moving the current index, so
    // the new text has to come from the form's handler.
    emit f->Combo1->activated(germany);
    QCOMPARE(f->Combo1->text(), QStringLiteral("Germany DE"));
    QCOMPARE(f->Label23->caption(), QStringLiteral("DE"));
    QCOMPARE(ctl::left(f->Picture11), right + 10);
    QCOMPARE(ctl::backColorOf(f->Combo1), QColor(2, 47, 50));

    // A text change by the program moves the cover but keeps the colour.
    ctl::setColors(f->Combo1, QColor(64, 64, 64), QColor(224, 224, 224));
    // Moves the cover away first; it already stands at right + 10 from the step before, and the
    // check would otherwise pass without any move.
    ctl::setLeft(f->Picture11, 0);
    f->Combo1->setText(QStringLiteral("Japan JP"));
    QCOMPARE(f->Label23->caption(), QStringLiteral("JP"));
    QCOMPARE(ctl::left(f->Picture11), right + 10);
    QCOMPARE(ctl::backColorOf(f->Combo1), QColor(64, 64, 64));

    // A double click recolours and updates the code, leaving the cover.
    ctl::setLeft(f->Picture11, 7);
    QTest::mouseDClick(f->Combo1->lineEdit(), Qt::LeftButton);
    // 7 is a place no handler would choose, so finding it unchanged shows that the double click
    // left the cover alone.
    QCOMPARE(ctl::left(f->Picture11), 7.0);
    QCOMPARE(ctl::backColorOf(f->Combo1), QColor(2, 47, 50));
    QCOMPARE(f->Label23->caption(), QStringLiteral("JP"));
}

void TstCountryChooser::typedTextIsTakenAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    // Most of these begin an entry of the list ("CHad TD", "BElarus BY",
    // "GERmany DE"); the typed text must not be completed to it.
    QTest::newRow("Switzerland") << "CH"
                                 << "CH";
    QTest::newRow("Belgium") << "BE"
                             << "BE";
    // No entry begins with "US", as the United States are listed by name, so this row covers
    // typing with nothing to complete.
    QTest::newRow("begins no entry") << "US"
                                     << "US";
    QTest::newRow("lower case") << "ch"
                                << "ch";
    // Completion to "GERmany DE" would give the code "DE"; the typed "Ger" gives its own last two
    // characters, "er".
    QTest::newRow("beginning of a name") << "Ger"
                                         << "er";
}

void TstCountryChooser::typedTextIsTakenAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, code);
    std::unique_ptr<Form1> f(StartUp::Main());
    QCOMPARE(f->Combo1->count(), 249);
    f->Picture5->show(); // the settings page
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    // The country option has to be switched on, or it would not be among the arguments looked at
    // below.
    f->Check1[1]->setValue(1); // "Geo-Bypass-Country"

    f->Combo1->setFocus();
    AWAIT_VERIFY(f->Combo1->lineEdit()->hasFocus());
    f->Combo1->lineEdit()->selectAll();
    QTest::keyClick(f->Combo1->lineEdit(), Qt::Key_Backspace);
    // Real key presses are needed, since completion acts on typing and a call of setText() would
    // pass it by.
    QTest::keyClicks(f->Combo1->lineEdit(), typed);

    QCOMPARE(f->Combo1->text(), typed);
    QCOMPARE(f->Label23->caption(), code);
    // What the downloader is given.
    auto *controller = f->findChild<DownloadController *>();
    QVERIFY(controller);
    const QStringList args = CommandBuilder::build(controller->currentSettings(),
                                                   QStringLiteral("https://video.example/watch"))
                                 .arguments;
    const qsizetype option = args.indexOf(QStringLiteral("--geo-bypass-country"));
    // Checks that a value follows the option before it is read; on failure the whole argument list
    // is printed.
    QVERIFY2(option >= 0 && option + 1 < args.size(), qPrintable(args.join(u' ')));
    QCOMPARE(args.at(option + 1), code);
}

void TstCountryChooser::wheelLeavesTheClosedChooserAlone()
{
    std::unique_ptr<Form1> f(StartUp::Main());
    f->Picture5->show();
    const int germany = f->Combo1->findText(QStringLiteral("Germany DE"));
    // Greater than 0, not just found: a wheel turn upwards from the first entry could not move
    // anything and would prove nothing.
    QVERIFY(germany > 0);
    emit f->Combo1->activated(germany);
    // activated() only tells the form of the choice. The index is set here as well, so that the
    // later check of currentIndex() starts from Germany.
    f->Combo1->setCurrentIndex(germany);
    QCOMPARE(f->Label23->caption(), QStringLiteral("DE"));

    // Both directions and a longer turn are tried, as a combo box by default steps through its
    // entries with the wheel even while closed.
    for (int notches : {1, -1, -3}) {
        turnWheel(f->Combo1, notches);
        QCOMPARE(f->Combo1->text(), QStringLiteral("Germany DE"));
        QCOMPARE(f->Combo1->currentIndex(), germany);
        QCOMPARE(f->Label23->caption(), QStringLiteral("DE"));
    }
}

void TstCountryChooser::wheelScrollsTheOpenList()
{
    std::unique_ptr<Form1> f(StartUp::Main());
    f->Picture5->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    f->Combo1->showPopup();
    QAbstractItemView *list = f->Combo1->view();
    AWAIT_VERIFY(list->isVisible());
    QScrollBar *bar = list->verticalScrollBar();
    QVERIFY(bar->maximum() > 0); // 249 entries do not fit the open list
    // Starts from the top, so that any scrolling down shows as a value above 0.
    bar->setValue(0);
    // The event goes to the viewport, the widget inside a scroll area that lies under the pointer
    // and receives its wheel events.
    turnWheel(list->viewport(), -2);
    AWAIT_VERIFY(bar->value() > 0);
    f->Combo1->hidePopup();
}

ZOK_TEST_MAIN(TstCountryChooser)
#include "tst_countrychooser.moc"
