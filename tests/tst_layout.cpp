// The resize rules that fit the main window's areas and controls to the
// window: window rules, area rules, title-bar rules, settings-page rules and
// the download panels' title geometry; and the look the window has when the
// start-up routine shows it.
#include "app/StartUp.h"
#include "common/SampleAddress.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/ResizeRules.h"
#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace {

const QColor kChooserGrey(64, 64, 64);

// The window as the start-up routine gives it to the user, then brought to
// the given size. The clock widens itself to fit its text; it is held still
// so that its place depends on the window alone.
std::unique_ptr<Form1> startedWindow(int w, int h)
{
    std::unique_ptr<Form1> f(StartUp::Main());
    f->Timer2->setEnabled(false);
    if (f->size() != QSize(w, h))
        f->resize(w, h);
    return f;
}

// The one control of that name in the main window itself; the windows it owns
// (the history viewer, the compatible-sites window) have controls of the same
// names.
QObject *control(const Form1 &f, const QString &name)
{
    QList<QObject *> found;
    for (QObject *o : f.findChildren<QObject *>(name)) {
        QObject *p = o;
        while (p && !p->isWidgetType())
            p = p->parent();
        if (p && static_cast<QWidget *>(p)->window() == &f)
            found << o;
    }
    return found.size() == 1 ? found.first() : nullptr;
}

// A measure of a control ("left", "top", "width", "height") or of a line
// ("x1", "y1", "x2", "y2", "lineWidth").
double measure(const Form1 &f, const QString &name, const QString &what)
{
    QObject *o = control(f, name);
    if (auto *d = qobject_cast<ctl::Drawing *>(o)) {
        const QHash<QString, double> v{
            {"x1", d->x1()}, {"y1", d->y1()}, {"x2", d->x2()}, {"y2", d->y2()}, {"lineWidth", d->lineWidth()}};
        return v.value(what, qQNaN());
    }
    auto *w = qobject_cast<QWidget *>(o);
    if (!w)
        return qQNaN();
    const QRectF g = ctl::geometry(w);
    const QHash<QString, double> v{
        {"left", g.left()}, {"top", g.top()}, {"width", g.width()}, {"height", g.height()}};
    return v.value(what, qQNaN());
}

// A look of a control as the user sees it: "back", "fore", "line" (colour of
// a line or outline), "shown", "front" (drawn over every other child of its
// container) or "picture" (whether it shows one).
QVariant look(const Form1 &f, const QString &name, const QString &what)
{
    QObject *o = control(f, name);
    if (auto *d = qobject_cast<ctl::Drawing *>(o)) {
        if (what == QLatin1String("line"))
            return d->color();
        if (what == QLatin1String("shown"))
            return d->isVisible();
        return QVariant();
    }
    auto *w = qobject_cast<QWidget *>(o);
    if (!w)
        return QVariant();
    if (what == QLatin1String("back")) {
        if (auto *l = qobject_cast<ctl::Label *>(w))
            return l->backColor();
        if (auto *p = qobject_cast<ctl::Picture *>(w))
            return p->backColor();
        return ctl::backColorOf(w);
    }
    if (what == QLatin1String("fore")) {
        if (auto *l = qobject_cast<ctl::Label *>(w))
            return l->foreColor();
        return ctl::foreColorOf(w);
    }
    if (what == QLatin1String("shown"))
        return !w->isHidden();
    if (what == QLatin1String("front")) {
        QWidget *front = nullptr;
        for (QObject *c : w->parentWidget()->children())
            if (auto *cw = qobject_cast<QWidget *>(c); cw && !cw->isWindow())
                front = cw; // the last child is drawn on top
        return front == w;
    }
    if (what == QLatin1String("picture")) {
        if (auto *i = qobject_cast<ctl::Image *>(w))
            return !i->picture().isNull();
    }
    return QVariant();
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f; // as started, shown

    bool resizeTo(int w, int h)
    {
        f->resize(w, h);
        return f->size() == QSize(w, h);
    }

private slots:
    void initTestCase();
    void startUpLook_data();
    void startUpLook();
    void geometryAtSize_data();
    void geometryAtSize();
    void appliedGeometryIsRounded();
    void queueCounterFollowsTitleAndClock();
    void donationLabelCentredInList();
    void refusedSizesKeepGeometry();
    void coverResizedOnlyWithTheList();
    void everyResizeResetsPage();
    void secondSampleSelectedOnResize();
    void windowRulesEndShownAndArmed();
    void newPanelLaidOutByListGrowth();
};

void TestLayout::initTestCase()
{
    f = startedWindow(1000, 666);
    // The start-up size: 15000 x 9995 window units.
    QCOMPARE(f->size(), QSize(1000, 666));
    QVERIFY(f->isVisible());
}

void TestLayout::startUpLook_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QVariant>("expected");
    const QColor gripFace(160, 160, 160);
    const QColor key(128, 128, 255);
    auto row = [](const char *name, const char *what, const QVariant &value) {
        QTest::addRow("%s %s", name, what) << QString::fromLatin1(name) << QString::fromLatin1(what) << value;
    };
    // Each differs from the window's design look; the load handling and the
    // start-up routine give it.
    row("Picture6", "back", gripFace);
    row("Picture7", "back", gripFace);
    row("Picture6", "front", true);
    row("Line1(0)", "line", key);
    row("Shape1", "shown", false);
    row("Picture14", "shown", false);
    row("Picture5", "shown", false);
    row("Label7", "shown", false);
    row("Label26", "shown", false);
    row("Picture8", "shown", false);
    row("Label27", "fore", QColor(42, 47, 50));
    row("Label27", "back", QColor(19, 28, 33));
    row("Label22(2)", "back", QColor(19, 28, 33));
    row("Label22(8)", "back", QColor(19, 28, 33));
    row("Image1", "picture", true);
    // Design looks the start-up leaves alone.
    row("Picture2(0)", "shown", true);
    row("Picture1(3)", "shown", true);
}

void TestLayout::startUpLook()
{
    QFETCH(QString, name);
    QFETCH(QString, what);
    QFETCH(QVariant, expected);
    QVERIFY(resizeTo(1000, 666));
    const QVariant got = look(*f, name, what);
    QVERIFY2(got.isValid(), qPrintable(name + QLatin1Char(' ') + what));
    QCOMPARE(got, expected);
}

void TestLayout::geometryAtSize_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("what");
    QTest::addColumn<double>("expected");
    auto rows = [](QSize size, std::initializer_list<std::tuple<const char *, const char *, double>> list) {
        for (const auto &[name, what, value] : list)
            QTest::addRow("%dx%d %s.%s", size.width(), size.height(), name, what)
                << size << QString::fromLatin1(name) << QString::fromLatin1(what) << value;
    };
    // The start-up size.
    rows({1000, 666}, {{"Picture1(0)", "width", 995},
                       {"Picture1(0)", "height", 209},
                       {"Picture4", "width", 995},
                       {"Picture1(2)", "left", 802},
                       {"Picture1(2)", "top", 208},
                       {"Picture1(2)", "width", 193},
                       {"Picture1(2)", "height", 453},
                       {"Picture1(1)", "width", 802},
                       {"Picture1(1)", "height", 453},
                       {"Text1", "width", 582},
                       {"Text1", "left", 408},
                       {"Line4", "x1", 408},
                       {"Line4", "x2", 990},
                       {"Label14", "left", 750},
                       {"Picture5", "left", 0},
                       {"Picture5", "top", -1},
                       {"Picture5", "width", 802},
                       {"Picture5", "height", 679.5},
                       {"Picture6", "left", 995},
                       {"Picture6", "height", 166.5},
                       {"Picture6", "top", 249.75},
                       {"Picture6", "width", 33},
                       {"Picture7", "left", 400},
                       {"Picture7", "top", 661},
                       {"Picture7", "width", 200},
                       {"Picture7", "height", 10},
                       {"Label12(0)", "left", 934},
                       {"Label12(1)", "left", 866},
                       {"Label12(2)", "left", 814},
                       {"Label12(3)", "left", 754},
                       {"Label7", "left", 789},
                       {"Label7", "top", 2},
                       {"Picture1(3)", "width", 782},
                       {"Picture2(0)", "width", 682},
                       {"Picture2(0)", "top", -169},
                       {"PBar(0)", "left", 60},
                       {"PBar(0)", "top", 73},
                       {"PBar(0)", "width", 482},
                       {"PBar(0)", "height", 10},
                       {"Label6(0)", "left", 535},
                       {"Label15(0)", "left", 615},
                       {"Label1(0)", "left", 10},
                       {"Label1(0)", "width", 662},
                       {"Picture1(4)", "top", 348},
                       {"Label11(2)", "top", 171.5},
                       {"List2", "top", 199.5},
                       {"List2", "height", 138.5},
                       {"ListView1(1)", "top", 199.5},
                       {"ListView1(1)", "height", 138.5},
                       {"List1", "top", 32},
                       {"List1", "height", 129.5},
                       {"ListView1(0)", "height", 129.5},
                       {"Line6", "x1", 20},
                       {"Line6", "x2", 601.5},
                       {"Line6", "y1", 88},
                       {"Line7", "x2", 601.5},
                       {"Line8(0)", "y1", 228},
                       {"Line8(2)", "y1", 390},
                       {"Line8(2)", "y2", 390},
                       {"Line8(5)", "x2", 601.5},
                       {"Label22(0)", "width", 595.084},
                       {"Label22(5)", "width", 595.084},
                       {"Label22(8)", "width", 595.084},
                       {"Label22(8)", "left", 8},
                       {"Label13(2)", "left", 671},
                       {"Combo1", "left", -4},
                       {"Combo1", "top", -4},
                       {"Picture10", "width", 233},
                       {"Picture10", "height", 12},
                       {"Line1(0)", "y1", 82.25},
                       {"Line1(1)", "y1", 77.25},
                       {"Line1(2)", "y2", 87.25},
                       {"Line1(0)", "x2", 31},
                       {"Line1(0)", "lineWidth", 1},
                       {"Line5(0)", "x1", 99},
                       {"Line5(1)", "x1", 94},
                       {"Line5(2)", "x2", 104},
                       {"Line5(0)", "y2", 8},
                       {"Line5(0)", "lineWidth", 2}});
    // A larger window.
    rows({1400, 900}, {{"Picture1(0)", "width", 1395}, {"Picture4", "width", 1395},
                       {"Picture1(2)", "left", 1202},  {"Picture1(2)", "height", 687},
                       {"Picture1(1)", "width", 1202}, {"Picture1(1)", "height", 687},
                       {"Text1", "width", 982},        {"Line4", "x2", 1390},
                       {"Label14", "left", 1150},      {"Picture5", "width", 1202},
                       {"Picture5", "height", 1030.5}, {"Picture6", "left", 1395},
                       {"Picture6", "height", 225},    {"Picture6", "top", 337.5},
                       {"Picture7", "left", 600},      {"Picture7", "top", 895},
                       {"Label12(0)", "left", 1334},   {"Label12(1)", "left", 1266},
                       {"Label12(2)", "left", 1214},   {"Label12(3)", "left", 1154},
                       {"Label7", "left", 1189},       {"Picture1(3)", "width", 1182},
                       {"Picture2(0)", "width", 1082}, {"PBar(0)", "width", 882},
                       {"Label6(0)", "left", 935},     {"Label15(0)", "left", 1015},
                       {"Label1(0)", "width", 1062},   {"Picture1(4)", "top", 582},
                       {"Label11(2)", "top", 288.5},   {"List2", "top", 316.5},
                       {"List2", "height", 255.5},     {"ListView1(1)", "height", 255.5},
                       {"List1", "height", 246.5},     {"ListView1(0)", "height", 246.5},
                       {"Line8(5)", "x2", 901.5},      {"Label22(3)", "width", 891.884},
                       {"Label13(2)", "left", 1071},   {"Line1(0)", "y1", 111.5},
                       {"Line5(0)", "x1", 99}});
    // A narrow window: only the positions change, every size still fits.
    rows({640, 480}, {{"Picture1(0)", "width", 635}, {"Picture1(2)", "left", 442},  {"Picture1(2)", "height", 267},
                      {"Picture1(1)", "width", 442}, {"Text1", "width", 222},       {"Label14", "left", 390},
                      {"Picture5", "height", 400.5}, {"Picture6", "height", 120},   {"Picture6", "top", 180},
                      {"Picture7", "left", 220},     {"Label12(0)", "left", 574},   {"Label12(3)", "left", 394},
                      {"Picture1(3)", "width", 422}, {"Picture2(0)", "width", 322}, {"PBar(0)", "width", 122},
                      {"Label6(0)", "left", 175},    {"Picture1(4)", "top", 162},   {"Label11(2)", "top", 78.5},
                      {"List2", "height", 45.5},     {"List1", "height", 36.5},     {"Line6", "x2", 331.5},
                      {"Label13(2)", "left", 311}});
}

void TestLayout::geometryAtSize()
{
    QFETCH(QSize, window);
    QFETCH(QString, name);
    QFETCH(QString, what);
    QFETCH(double, expected);
    QVERIFY(resizeTo(window.width(), window.height()));
    QCOMPARE(measure(*f, name, what), expected);
}

void TestLayout::appliedGeometryIsRounded()
{
    QVERIFY(resizeTo(1000, 666));
    // Fractions are kept as computed and brought to whole pixels on screen.
    QCOMPARE(f->Picture6->geometry(), QRect(995 + 0, 250, 33, 167)); // 249.75, 166.5
    QCOMPARE(f->Picture5->geometry().size(), QSize(802, 680));       // 679.5
    QCOMPARE(f->List2->geometry().top(), 200 + 1);                   // 199.5, inside the border
    // Children of bordered areas sit inside the one-pixel border.
    QCOMPARE(f->Picture1[2]->geometry().left(), 802);
    QCOMPARE(f->Picture4->geometry().topLeft(), QPoint(1, 1));
    QCOMPARE(f->PBar[0]->geometry(), QRect(60, 73, 482, 10));
}

void TestLayout::queueCounterFollowsTitleAndClock()
{
    auto g = startedWindow(1000, 666);
    ctl::Label *counter = g->Label25;
    ctl::Label *title = g->Label8[0];
    const double w = ctl::width(counter);
    const double titleRight = ctl::left(title) + ctl::width(title);
    // The big title reaches further right than the counter: centred on the
    // window. (With the reference font's width of 219 this is 390.5.)
    QVERIFY(titleRight > 491 + w);
    QCOMPARE(ctl::left(counter), 1000 / 2.0 - w / 2);

    // Right-aligned with the title (as a maximise does), it stays put.
    ctl::setLeft(counter, titleRight - w);
    g->resize(1100, 700);
    QCOMPARE(ctl::left(counter), titleRight - w);

    // Once the clock comes within 10 px, the counter ends 10 px left of it.
    g->resize(700, 500);
    QCOMPARE(ctl::left(g->Label14), 695.0 - 225 - 20);
    QCOMPARE(ctl::left(counter), 450 - w - 10);

    // Its right edge is now left of the title's again: centred once more.
    g->resize(1000, 666);
    QCOMPARE(ctl::left(counter), 500 - w / 2);
}

void TestLayout::donationLabelCentredInList()
{
    QVERIFY(resizeTo(1000, 666));
    QCOMPARE(ctl::left(f->Label27), 782 / 2.0 - ctl::width(f->Label27) / 2);
}

void TestLayout::refusedSizesKeepGeometry()
{
    QVERIFY(resizeTo(1000, 666));
    if (!resizeTo(150, 100))
        QSKIP("the platform refuses so small a window");

    // Sizes that would be negative are refused; positions still follow.
    QCOMPARE(ctl::width(f->Picture1[0]), 145.0);
    QCOMPARE(ctl::left(f->Picture1[2]), -48.0);   // 150 - 193 - 5
    QCOMPARE(ctl::height(f->Picture1[2]), 453.0); // 100 - 213 refused
    QCOMPARE(ctl::width(f->Picture1[1]), 802.0);  // -48 refused
    QCOMPARE(ctl::height(f->Picture1[1]), 453.0);
    QCOMPARE(ctl::width(f->Text1), 582.0); // 150 - 418 refused
    QCOMPARE(f->Line4->x2(), 140.0);
    QCOMPARE(ctl::left(f->Label14), -100.0);
    QCOMPARE(ctl::width(f->Picture1[3]), 782.0);
    QCOMPARE(ctl::width(f->Picture5), 802.0);
    // The steps after a refused one still ran.
    QCOMPARE(ctl::height(f->Picture6), 25.0);
    QCOMPARE(ctl::top(f->Picture6), 37.5);
    QCOMPARE(ctl::left(f->Picture7), -25.0);
    QCOMPARE(ctl::top(f->Picture7), 95.0);
    QCOMPARE(ctl::left(f->Label12[0]), 145.0 - 41 - 20);

    // Back at a normal size everything fits again.
    QVERIFY(resizeTo(1000, 666));
    QCOMPARE(ctl::left(f->Picture1[2]), 802.0);
    QCOMPARE(ctl::width(f->Text1), 582.0);
    QCOMPARE(ctl::left(f->Label12[0]), 934.0);
}

void TestLayout::coverResizedOnlyWithTheList()
{
    // From the design size: the list changed width while the content area
    // still had its design height (441, inner 439).
    auto g = startedWindow(1000, 666);
    QCOMPARE(ctl::geometry(g->Picture14), QRectF(0, 0, 802, 439));

    // A height change alone leaves the cover as it was.
    g->resize(1000, 700);
    QCOMPARE(ctl::height(g->Picture1[1]), 487.0);
    QCOMPARE(ctl::geometry(g->Picture14), QRectF(0, 0, 802, 439));

    // The next width change of the list takes the content area's inner
    // height of that moment.
    g->resize(1100, 700);
    QCOMPARE(ctl::geometry(g->Picture14), QRectF(0, 0, 902, 485));

    // Growing the list's height (a new panel) re-sizes it as well.
    ctl::setHeight(g->Picture1[3], 174.07);
    QCOMPARE(ctl::geometry(g->Picture14), QRectF(0, 0, 902, 485));
    g->resize(1100, 750);
    ctl::setHeight(g->Picture1[3], 348.14);
    QCOMPARE(ctl::geometry(g->Picture14), QRectF(0, 0, 902, 535));
}

void TestLayout::everyResizeResetsPage()
{
    QVERIFY(resizeTo(1000, 666));
    ctl::setGeometry(f->Picture5, 5, -200, 802, 679.5); // dragged and scrolled
    QVERIFY(resizeTo(1000, 667));
    QCOMPARE(ctl::geometry(f->Picture5), QRectF(0, -1, 802, 454 * 1.5));
    QVERIFY(f->Picture5->isHidden()); // the rules place it, they do not show it
}

void TestLayout::secondSampleSelectedOnResize()
{
    QVERIFY(resizeTo(1000, 666));
    f->Text1->setText(sample::kSecondSampleAddress);
    f->Text1->deselect();
    f->Picture1[0]->setFocusPolicy(Qt::StrongFocus);
    f->Picture1[0]->setFocus();
    QCOMPARE(f->focusWidget(), f->Picture1[0]);
    QVERIFY(resizeTo(1010, 666));
    QCOMPARE(f->Text1->selectedText(), sample::kSecondSampleAddress);
    QCOMPARE(f->focusWidget(), f->Text1);

    // Any other text is left alone.
    f->Text1->setText(sample::kSampleAddress);
    f->Text1->deselect();
    f->Picture1[0]->setFocus();
    QVERIFY(resizeTo(1000, 666));
    QVERIFY(!f->Text1->hasSelectedText());
    QCOMPARE(f->focusWidget(), f->Picture1[0]);
}

void TestLayout::windowRulesEndShownAndArmed()
{
    QVERIFY(resizeTo(1000, 666));
    f->Timer9->setEnabled(false);
    ctl::setColors(f->Combo1, QColor(42, 47, 50), QColor(224, 224, 224));
    QVERIFY(resizeTo(1000, 680));
    QVERIFY(f->Timer9->isEnabled());
    QCOMPARE(ctl::backColorOf(f->Combo1), kChooserGrey);
    QCOMPARE(ctl::foreColorOf(f->Combo1), QColor(224, 224, 224));

    // The rules show a hidden window (a resize of a shown one changes nothing).
    f->hide();
    f->Timer9->setEnabled(false);
    f->resizeRules()->windowRules();
    QVERIFY(f->isVisible());
    QVERIFY(f->Timer9->isEnabled());
    QVERIFY(resizeTo(1000, 666));
}

void TestLayout::newPanelLaidOutByListGrowth()
{
    QVERIFY(resizeTo(1000, 666));
    ctl::Picture *list = f->Picture1[3];

    // A panel as the download controller makes it: width from the list,
    // its labels at their creation places.
    auto *panel = new ctl::Picture(list, QStringLiteral("Picture2(1)"));
    f->Picture2.set(1, panel);
    ctl::setGeometry(panel, 10, 3.38, ctl::width(list) - 100, 169);
    auto *bar = new ctl::ProgressBar(panel, QStringLiteral("PBar(1)"));
    f->PBar.set(1, bar);
    ctl::setGeometry(bar, 0, 0, 10, 10);
    auto *title = new ctl::Label(panel, QStringLiteral("Label1(1)"), "Target Video Title: ");
    f->Label1.set(1, title);
    ctl::setGeometry(title, 0, 5, 50, 25);
    auto *cancel = new ctl::Label(panel, QStringLiteral("Label6(1)"), QStringLiteral("Cancel"));
    f->Label6.set(1, cancel);
    ctl::setGeometry(cancel, ctl::width(panel) - 97, 35, 80, 20);
    auto *index = new ctl::Label(panel, QStringLiteral("Label15(1)"), QStringLiteral("Index: 01"));
    f->Label15.set(1, index);
    index->setFontSpec(QStringLiteral("Arial"), 8, false, true);
    index->setAutoSize(true);
    ctl::setLeft(index, ctl::innerWidth(panel));
    cancel->stackUnder(index); // the cancel label must come to the front

    f->resizeRules()->connectPanel(1);
    f->resizeRules()->connectPanel(1); // harmless twice
    f->resizeRules()->connectPanel(7); // no such panel: nothing happens

    // The list grows by one panel: the area rules lay out every panel.
    QVERIFY(ctl::setHeight(list, 169 * 1 * 1.03));
    QCOMPARE(ctl::width(panel), 682.0);
    QCOMPARE(ctl::geometry(bar), QRectF(60, 73, 482, 10));
    QCOMPARE(ctl::left(cancel), 682.0 - 80 - 50);
    QCOMPARE(ctl::left(index), 682.0 - ctl::width(index) - 10);
    QCOMPARE(panel->children().last(), cancel);
    // Its width did not change, so its titles were not touched.
    QCOMPARE(ctl::geometry(title), QRectF(0, 5, 50, 25));

    // A panel's resize re-lays the title labels of all panels.
    ctl::setWidth(panel, 500);
    QCOMPARE(ctl::geometry(title), QRectF(10, 5, 480, 25));
    QCOMPARE(ctl::geometry(f->Label1[0]).left(), 10.0);
    QCOMPARE(ctl::width(f->Label1[0]), 662.0);

    // The next window resize sizes the new panel with the others.
    QVERIFY(resizeTo(1400, 900));
    QCOMPARE(ctl::width(panel), 1082.0);
    QCOMPARE(ctl::width(bar), 882.0);
    QCOMPARE(ctl::left(cancel), 1082.0 - 130);
    QCOMPARE(ctl::width(title), 1062.0);
}

ZOK_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
