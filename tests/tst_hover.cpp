// Hover feedback: the pointer moves over a control, its hot look appears; it
// moves over a surface, the looks that surface resets go back to normal and
// the others stay. Also the hints and the pointing-hand pointer.
#include "HoverLooksTable.h"
#include "app/StartUp.h"
#include "downloader/ToolVersions.h"
#include "support/FakeDownloader.h"
#include "support/TestEnv.h"
#include "support/WidgetState.h"
#include "ui/DownloadPanel.h"
#include "ui/Form1.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/PointerEvents.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

using namespace hoverlooks;

class TstHover : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;

    void showView(decltype(Place::view) view)
    {
        if (view == Place::Page)
            f->Picture5->show();
        else if (view == Place::Downloads)
            f->Picture5->hide();
    }

    // A point of w that no other control covers, so that the pointer there
    // is over w itself.
    std::optional<QPoint> freePoint(QWidget *w) const
    {
        if (!w->isVisible())
            return std::nullopt;
        // Start inside the border and well away from the corners first.
        for (int step : {8, 2})
            for (int y = 2; y < w->height() - 1; y += step)
                for (int x = 2; x < w->width() - 1; x += step)
                    if (f->childAt(w->mapTo(f.get(), QPoint(x, y))) == w)
                        return QPoint(x, y);
        return std::nullopt;
    }

    // Moves the pointer into the window's empty corner, where no handler
    // runs, so that the next move arrives as a new movement.
    bool park()
    {
        const QPoint corner(f->width() - 1, f->height() - 1);
        if (f->childAt(corner))
            return false;
        QTest::mouseMove(f.get(), corner);
        return true;
    }

    // Drags the settings page up, as the user would, until a control far
    // down on it shows in the content area.
    void bringIntoView(QWidget *w)
    {
        if (!f->Picture5->isVisible() || !f->Picture5->isAncestorOf(w))
            return;
        const double y = w->mapTo(f->Picture5, QPoint(0, 0)).y();
        const double shown = ctl::innerHeight(f->Picture1[1]);
        const double top = ctl::top(f->Picture5);
        if (y + top < 0 || y + w->height() + top > shown)
            ctl::setTop(f->Picture5, std::min(-1.0, shown / 2 - y));
    }

    // Moves the pointer over w, where nothing else covers it.
    bool moveOver(QWidget *w)
    {
        if (!w) {
            qWarning("no such control");
            return false;
        }
        bringIntoView(w);
        const std::optional<QPoint> p = freePoint(w);
        if (!p) {
            qWarning("%s has no uncovered point", qPrintable(w->objectName()));
            return false;
        }
        // A move to where the pointer already is is no movement at all.
        if (QCursor::pos() == w->mapToGlobal(*p) && !park())
            return false;
        QTest::mouseMove(w, *p);
        return true;
    }

    bool moveTo(const Place &place)
    {
        showView(place.view);
        return moveOver(place.control(*f));
    }

    // The rows of the looks table share one window: making a window costs
    // several times more than a row. Before each row the window is brought
    // back and its whole description compared with the one it had when
    // fresh; where anything differs, the row gets a new window instead.
    struct Fresh
    {
        widgetstate::State state;
        widgetstate::Saved saved;
        QElapsedTimer age;
    };
    std::optional<Fresh> fresh;
    // A window's own timers change it with time: the clock's first tick at
    // 750 ms, the queue counter's caption at 500 ms, the start-up queue
    // prompt at two seconds. A window is shared while it is younger than
    // all of them, so that each row sees it as a just-made window is.
    static constexpr qint64 kSharedForMs = 300;

    static bool sharesWindow() { return QTest::currentTestFunction() == QLatin1String("looksTable"); }

    // A row that drags the settings page far enough down brings the
    // downloader section into view, which reads the tools' versions in the
    // background. A window whose programs still run or whose version lines
    // were filled in is not a fresh one; the next row gets a new window
    // rather than waiting for them. The versions are those of a downloader
    // in the program folder that answers at once and of no helpers (an
    // empty search path): the system's would start Python, ffmpeg and node
    // for each of those rows.
    QTemporaryDir noHelpers;
    bool readVersions() const
    {
        const QList<QProcess *> programs = f->findChildren<QProcess *>();
        auto *inUse = f->findChild<ctl::Label *>(QStringLiteral("DownloaderInUse"));
        return !inUse || !inUse->caption().isEmpty()
               || std::any_of(programs.begin(), programs.end(),
                              [](const QProcess *p) { return p->state() != QProcess::NotRunning; });
    }

    // Every look back to normal by the surfaces that reset them (together
    // they reset every look of the table), then what the movements
    // themselves leave put back: the page shown and dragged, hints,
    // pointers, focus, selection, the panel frame's place. The page goes
    // back to its place before the movements too, so that showing it
    // brings no downloader section into view.
    QStringList bringBack()
    {
        fresh->saved.restore();
        for (const char *name : {"download panel", "header", "settings page"}) {
            const auto s = std::find_if(surfaces().begin(), surfaces().end(), [&](const Surface &surface) {
                return surface.name == QLatin1String(name);
            });
            if (s == surfaces().end() || !moveTo(s->place))
                return {QStringLiteral("cannot move over the %1").arg(QLatin1String(name))};
        }
        if (!park())
            return {QStringLiteral("cannot park the pointer")};
        fresh->saved.restore();
        return fresh->state.differences(widgetstate::State(f.get()));
    }

private slots:
    void init()
    {
        testEnv().reset();
        if (sharesWindow() && f && fresh && fresh->age.elapsed() < kSharedForMs && !readVersions()) {
            if (widgetstate::cameBack(bringBack()))
                return;
        }
        fresh.reset();
        f.reset();
        fakedl::uninstall(testEnv().appFolder());
        QElapsedTimer age;
        age.start();
        f.reset(StartUp::Main());
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        // "Save Settings" is re-placed after every move of the page; held
        // still, the pointer lands on it where the test aims.
        QObject::disconnect(f->Timer10, &ctl::Timer::Tick, nullptr, nullptr);
        f->Timer10->setEnabled(false);
        DownloadPanel::Create(*f);
        if (sharesWindow()) {
            fakedl::install(testEnv().appFolder(), {QStringLiteral("out 2099.01.01\\n")});
            QVERIFY(noHelpers.isValid());
            f->findChild<VersionReader *>()->setSearchPath(noHelpers.path());
            fresh.emplace(Fresh{widgetstate::State(f.get()), widgetstate::Saved(f.get()), age});
        }
    }
    void cleanup()
    {
        // A failed row may have left anything behind.
        if (!sharesWindow() || QTest::currentTestFailed()) {
            fresh.reset();
            f.reset();
        }
    }

    void looksTable_data();
    void looksTable();
    void saveSettingsReturnsOnThePageWhichTakesTheFocus();
    void countryCardUncoversTheChooser();
    void queueCardExplainsTheQueue();
    void wordLightsItsLetter_data();
    void wordLightsItsLetter();
    void clockResetsOnlyTheCloseText();
    void frameSurroundsThePanelUnderThePointer();
    void panelResetsOnlyItsOwnLocationLink();
    void hints_data();
    void hints();
    void pointers();
    void movementBelongsToTheControlUnderThePointer();
};

void TstHover::looksTable_data()
{
    QTest::addColumn<int>("look");
    QTest::addColumn<int>("surface");
    QTest::addColumn<bool>("resets");
    for (int l = 0; l < int(looks().size()); ++l)
        for (int s = 0; s < int(surfaces().size()); ++s) {
            const bool resets = looks()[l].resetBy.contains(surfaces()[s].name);
            QTest::addRow("%s over %s", qPrintable(looks()[l].name), qPrintable(surfaces()[s].name))
                << l << s << resets;
        }
}

void TstHover::looksTable()
{
    QFETCH(int, look);
    QFETCH(int, surface);
    QFETCH(bool, resets);
    const Look &lk = looks()[look];
    QVERIFY2(lk.isNormal(*f), "normal look at start");
    if (lk.setBy)
        QVERIFY(moveTo(*lk.setBy));
    else
        lk.setHot(*f);
    QVERIFY2(lk.isHot(*f), "hot look");
    QVERIFY(park());
    QVERIFY2(lk.isHot(*f), "a move where no handler runs keeps the look");

    QVERIFY(moveTo(surfaces()[surface].place));
    if (resets)
        QVERIFY2(lk.isNormal(*f), "reset to the normal look");
    else
        QVERIFY2(lk.isHot(*f), "stays hot");
}

void TstHover::saveSettingsReturnsOnThePageWhichTakesTheFocus()
{
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    showView(Place::Page);
    f->Text2->setFocus();
    QVERIFY(f->Text2->hasFocus());

    QVERIFY(moveOver(f->Label13[2]));
    QCOMPARE(f->Label13[2]->foreColor(), kAreaBack);
    QCOMPARE(f->Label13[2]->backColor(), kText);
    QVERIFY(f->Text2->hasFocus());

    QVERIFY(moveOver(f->Picture5));
    QCOMPARE(f->Label13[2]->foreColor(), kText);
    QCOMPARE(f->Label13[2]->backColor(), kAreaBack);
    QVERIFY(!f->Text2->hasFocus());
    QCOMPARE(QApplication::focusWidget(), f->Picture5);
}

void TstHover::countryCardUncoversTheChooser()
{
    showView(Place::Page);
    ctl::setLeft(f->Picture11, 0);
    QVERIFY(moveOver(f->Label22[2]));
    QVERIFY(f->Picture11->isHidden());
    QCOMPARE(ctl::backColorOf(f->Combo1), kTint);
    QCOMPARE(f->Label22[2]->backColor(), kPanelBack);

    // Any other card puts the cover back over the chooser's drop-down button.
    QVERIFY(moveOver(f->Label22[7]));
    QVERIFY(!f->Picture11->isHidden());
    QCOMPARE(ctl::left(f->Picture11), ctl::left(f->Combo1) + ctl::width(f->Combo1) - 20);
    QCOMPARE(ctl::backColorOf(f->Combo1), kGrey);
    QCOMPARE(f->Label22[2]->backColor(), kAreaBack);
    QCOMPARE(f->Label22[7]->backColor(), kPanelBack);
}

void TstHover::queueCardExplainsTheQueue()
{
    showView(Place::Page);
    f->Label26->setForeColor(kHot);
    QVERIFY(moveOver(f->Label22[5]));
    QVERIFY(!f->Label26->isHidden());
    QCOMPARE(f->Label26->foreColor(), kText);
    // The help text stands to the right of the card.
    QVERIFY(ctl::left(f->Label26) >= ctl::left(f->Label22[5]) + ctl::width(f->Label22[5]));

    QVERIFY(moveOver(f->Label22[6]));
    QVERIFY(f->Label26->isHidden());
    QVERIFY(moveOver(f->Label22[5]));
    QVERIFY(!f->Label26->isHidden());
    QVERIFY(moveOver(f->Picture5));
    QVERIFY(f->Label26->isHidden());
}

void TstHover::wordLightsItsLetter_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("letter");
    QTest::newRow("Brellow lights Z") << 1 << 4;
    QTest::newRow("Software lights O") << 2 << 5;
    QTest::newRow("Engineering lights K") << 3 << 6;
    QTest::newRow("Video Download App lights none") << 0 << -1;
    QTest::newRow("a large letter lights none") << 5 << -1;
    QTest::newRow("the version lights none") << 7 << -1;
}

void TstHover::wordLightsItsLetter()
{
    QFETCH(int, word);
    QFETCH(int, letter);
    // Start with another letter lit, which the move must put out.
    QVERIFY(moveOver(word == 3 ? f->Label8[1] : f->Label8[3]));
    QVERIFY(moveOver(f->Label8[word]));
    for (int k : {4, 5, 6}) {
        const bool hot = k == letter;
        QCOMPARE(f->Label8[k]->isUnderlined(), hot);
        QCOMPARE(f->Label8[k]->foreColor(), hot ? kHot : kText);
    }
    // The words themselves do not change.
    QVERIFY(!f->Label8[word]->isUnderlined());
}

void TstHover::clockResetsOnlyTheCloseText()
{
    ctl::Label *close = f->Label12[0];
    close->setBackColor(kPanelBack);
    close->setForeColor(kHot);
    QFont font = close->font();
    font.setBold(true);
    close->setFont(font);
    f->Label12[1]->setBackColor(kPanelBack);

    QVERIFY(moveOver(f->Label14));
    QCOMPARE(close->foreColor(), kText);
    QCOMPARE(close->backColor(), kPanelBack);
    QVERIFY(bold(close));
    QCOMPARE(f->Label12[1]->backColor(), kPanelBack);
}

void TstHover::frameSurroundsThePanelUnderThePointer()
{
    DownloadPanel::Create(*f);
    showView(Place::Downloads);
    ctl::Picture *panel = f->Picture2[2];
    QVERIFY(moveOver(panel));
    QVERIFY(f->Shape1->isVisible());
    const QRectF frame(f->Shape1->left(), f->Shape1->top(), f->Shape1->width(), f->Shape1->height());
    QCOMPARE(frame, ctl::geometry(panel).adjusted(-1, -1, 1, 1));

    QVERIFY(moveOver(f->Picture2[1]));
    QCOMPARE(f->Shape1->top(), ctl::top(f->Picture2[1]) - 1);

    QVERIFY(moveOver(f->Picture1[3]));
    QVERIFY(!f->Shape1->isVisible());
}

void TstHover::panelResetsOnlyItsOwnLocationLink()
{
    DownloadPanel::Create(*f);
    showView(Place::Downloads);
    f->Label5[1]->setUnderline(true);
    f->Label5[2]->setUnderline(true);
    f->Label6[1]->setBackColor(kGrey);
    QVERIFY(moveOver(f->Picture2[2]));
    QVERIFY(f->Label5[1]->isUnderlined());
    QVERIFY(!f->Label5[2]->isUnderlined());
    // Every cancel label returns, whichever panel is under the pointer.
    QCOMPARE(f->Label6[1]->backColor(), kPanelBack);
}

void TstHover::hints_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::newRow("address bar")
        << "Text1" << QString()
        << " Enter the Video Address and Strike ENTER (Shift+ENTER: choose the items of a playlist) ";
    QTest::newRow("retry count") << "Text2" << QString() << " Enter your preference ";
    QTest::newRow("save location") << "Label13(1)"
                                   << "/home/me/Videos"
                                   << "  /home/me/Videos  ";
    QTest::newRow("save location with ampersands") << "Label13(1)"
                                                   << "/home/me/R&&B"
                                                   << "  /home/me/R&&B  ";
    QTest::newRow("clock") << "Label14"
                           << "02:05:09 PM  Friday, Jan 5 2024"
                           << "  02:05:09 PM  Friday, Jan 5 2024  ";
}

void TstHover::hints()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    f->Timer2->setEnabled(false); // the clock must keep the caption given here
    showView(Place::Page);
    auto *w = f->findChild<QWidget *>(control);
    QVERIFY(w);
    QVERIFY(w->toolTip().isEmpty());
    if (auto *label = qobject_cast<ctl::Label *>(w))
        label->setCaption(caption);
    QVERIFY(moveOver(w));
    QCOMPARE(w->toolTip(), hint);

    // The hint follows the caption at the time of the movement.
    if (auto *label = qobject_cast<ctl::Label *>(w)) {
        label->setCaption(QStringLiteral("later"));
        QCOMPARE(w->toolTip(), hint);
        QVERIFY(moveOver(w));
        QCOMPARE(w->toolTip(), QStringLiteral("  later  "));
    }
}

void TstHover::pointers()
{
    showView(Place::Page);
    ctl::Label *location = f->Label13[5];
    const auto isHand = [&](QWidget *w) {
        const QCursor c = w->cursor();
        return c.shape() == Qt::BitmapCursor && c.pixmap().toImage() == f->ImageList1[1].toImage();
    };
    QVERIFY(!location->testAttribute(Qt::WA_SetCursor));
    QVERIFY(moveOver(location));
    QVERIFY(isHand(location));
    QCOMPARE(location->cursor().hotSpot(), QPoint(8, 1)); // the fingertip
    // Once given, the hand stays.
    QVERIFY(moveOver(f->Picture5));
    QVERIFY(moveOver(f->Label22[0]));
    QVERIFY(moveOver(f->Label13[0]));
    QVERIFY(isHand(location));
    // Other labels keep the page's pointer.
    QVERIFY(!f->Label13[4]->testAttribute(Qt::WA_SetCursor));
    QVERIFY(moveOver(f->Label13[4]));
    QVERIFY(!f->Label13[4]->testAttribute(Qt::WA_SetCursor));

    // Labels and cards give the page the default arrow.
    for (QWidget *w : {static_cast<QWidget *>(f->Label22[4]), static_cast<QWidget *>(f->Label13[0])}) {
        f->Picture5->setCursor(Qt::SizeAllCursor);
        QVERIFY(moveOver(w));
        QCOMPARE(f->Picture5->cursor().shape(), Qt::ArrowCursor);
    }
    // The page's own movement leaves its pointer alone.
    f->Picture5->setCursor(Qt::SizeAllCursor);
    QVERIFY(moveOver(f->Picture5));
    QCOMPARE(f->Picture5->cursor().shape(), Qt::SizeAllCursor);
}

void TstHover::movementBelongsToTheControlUnderThePointer()
{
    showView(Place::Page);
    // A label on a card: the card keeps its look, the page's resets do not
    // run for a movement over one of its controls.
    QVERIFY(moveOver(f->Label22[3]));
    QVERIFY(moveOver(f->Label13[9]));
    QCOMPARE(f->Label22[3]->backColor(), kPanelBack);

    // Likewise a control on a download panel, and a panel on the list.
    showView(Place::Downloads);
    QVERIFY(moveOver(f->Picture2[1]));
    QVERIFY(moveOver(f->Label1[1]));
    QVERIFY(f->Shape1->isVisible());
    f->Label5[1]->setUnderline(true);
    QVERIFY(moveOver(f->Label5[1]));
    QVERIFY(f->Label5[1]->isUnderlined());
}

ZOK_TEST_MAIN(TstHover)
#include "tst_hover.moc"
