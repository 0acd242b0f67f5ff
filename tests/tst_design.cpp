// The main window's design model: names, kinds, containers, places, colours,
// fonts, captions, stacking and the design state of every control. The resize
// rules that re-lay it are tested in tst_layout.
#include "common/SampleAddress.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace {

// Looks a control up by its design name anywhere below the form. The result is null both when
// nothing carries the name and when two or more objects share it, so the callers' QVERIFY on the
// pointer catches a missing name and a duplicate alike.
QObject *find(const Form1 &f, const QString &name)
{
    // findChildren searches descendants and leaves out the object it is called on, so the form
    // needs its own branch. The Form1 rows of the colour, font and stacking tables depend on it.
    if (name == QLatin1String("Form1"))
        return const_cast<Form1 *>(&f);
    // The search is recursive by default, which lets callers pass a bare name without knowing the
    // container. QObject as the type also takes in timers and drawings, which a search for QWidget
    // would miss.
    const QList<QObject *> all = f.findChildren<QObject *>(name);
    return all.size() == 1 ? all.first() : nullptr;
}

// Names of a container's child controls, front to back.
QStringList frontToBack(QObject *container)
{
    QStringList out;
    // Qt keeps sibling widgets in this list from bottom to top, and raise() moves a widget to the
    // end. The last entry is therefore the one in front, and the stacking order can be read
    // without showing the form.
    const QObjectList kids = container->children();
    // Walking backwards puts the topmost widget first: children ending in Combo1, Picture11 come
    // out as Picture11, Combo1. Children that are not widgets and widgets without a name are
    // skipped, so helper objects do not disturb the expected lists.
    for (auto it = kids.crbegin(); it != kids.crend(); ++it)
        if (auto *w = qobject_cast<QWidget *>(*it); w && !w->objectName().isEmpty())
            out << w->objectName();
    return out;
}

// Reads one colour through whichever accessor the control's type offers. The role is "back",
// "fore" or "line", but only labels and the controls reaching the last line choose by it;
// pictures, drawings and the form have a single colour here and ignore it.
QColor colourOf(QObject *o, const QString &role)
{
    // Anything other than "back" counts as the foreground where the role matters, so a mistyped
    // role in the table would silently read the fore colour.
    const bool back = role == QLatin1String("back");
    if (auto *p = qobject_cast<ctl::Picture *>(o))
        return p->backColor();
    if (auto *l = qobject_cast<ctl::Label *>(o))
        return back ? l->backColor() : l->foreColor();
    // Drawings are handled before the cast to QWidget below. The "line" role in their rows serves
    // to label the row, since this branch does not look at it.
    if (auto *d = qobject_cast<ctl::Drawing *>(o))
        return d->color();
    auto *w = qobject_cast<QWidget *>(o);
    // The form's own background is taken from its palette's Window role, and this test must come
    // before the general helpers on the last line.
    if (w && w->inherits("Form1"))
        return w->palette().color(QPalette::Window);
    return back ? ctl::backColorOf(w) : ctl::foreColorOf(w);
}

} // namespace

// Qt Test runs the private slots in the order declared and pairs a slot with the one of the same
// name plus _data, which supplies its rows. All tests share the one form and only read from it, so
// none depends on another having run; a test that changed the form would break that.
class TestDesign : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> design; // as built, never shown

private slots:
    // Qt Test recognises this name and calls it once before the first test, so the form exists by
    // the time any slot dereferences it.
    void initTestCase();

    void designNamesAndKinds();
    void designMembersCarryTheirNames();
    void designParents_data();
    void designParents();
    void designRects_data();
    void designRects();
    void designColours_data();
    void designColours();
    void designLabelStyles_data();
    void designLabelStyles();
    void designFonts_data();
    void designFonts();
    void designSizedToText_data();
    void designSizedToText();
    void designStacking_data();
    void designStacking();
    void designCaptions_data();
    void designCaptions();
    void designState();
    void designTimers_data();
    void designTimers();
};

// The form is built once for the whole run, and the unique_ptr keeps it alive until the test
// object goes. Pointers that find returns stay owned by the form and must not be deleted.
void TestDesign::initTestCase() { design = std::make_unique<Form1>(); }

// Builds a map from each expected name to its class, then checks the form against it. The check
// runs one way: a control that exists in the form but is not in the map goes unreported, as with
// ChoosePlaylistBox, which appears only in the stacking table.
void TestDesign::designNamesAndKinds()
{
    // The values are plain pointers to class names, which is sound because string literals live as
    // long as the program. Adding the same name twice would overwrite the first kind rather than
    // fail.
    QMap<QString, const char *> expected;
    // An empty index list means a single control with a plain name, otherwise each index gives one
    // array element. So Picture3 with {} is entered as "Picture3", while Picture2 with {0} becomes
    // "Picture2(0)".
    auto add = [&](const char *kind, const QString &base, std::initializer_list<int> idx) {
        if (idx.size() == 0)
            expected[base] = kind;
        for (int i : idx)
            expected[QStringLiteral("%1(%2)").arg(base).arg(i)] = kind;
    };
    // Both ends are included, so 0 to 4 gives five indices.
    auto range = [](int from, int to) {
        QList<int> r;
        for (int i = from; i <= to; ++i)
            r << i;
        return r;
    };
    // Here too the last index is given, not the count: Label13 from 0 to 17 enters 18 names, which
    // is the count designMembersCarryTheirNames expects for that array.
    auto addRange = [&](const char *kind, const QString &base, int from, int to) {
        for (int i : range(from, to))
            expected[QStringLiteral("%1(%2)").arg(base).arg(i)] = kind;
    };
    addRange("ctl::Picture", "Picture1", 0, 4);
    addRange("ctl::Picture", "Picture9", 0, 4);
    add("ctl::Picture", "Picture2", {0});
    // The numbers left out, 1, 2 and 9, are the control arrays entered above with their indices.
    for (int n : {3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14})
        add("ctl::Picture", QStringLiteral("Picture%1").arg(n), {});
    // An array of one element still carries its index, so these are looked up as "Label1(0)" and
    // not as "Label1".
    for (const char *b : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label15"})
        add("ctl::Label", QLatin1String(b), {0});
    addRange("ctl::Label", "Label8", 0, 7);
    addRange("ctl::Label", "Label9", 0, 2);
    // This array starts at index 1; no "Label10(0)" is expected.
    add("ctl::Label", "Label10", {1});
    addRange("ctl::Label", "Label11", 0, 4);
    addRange("ctl::Label", "Label12", 0, 3);
    addRange("ctl::Label", "Label13", 0, 17);
    addRange("ctl::Label", "Label16", 0, 1);
    addRange("ctl::Label", "Label22", 0, 8);
    // Together with the label arrays above this covers the numbers 1 to 34 without a gap. A label
    // turned from a single control into an array has to move from this list to an indexed entry.
    for (int n : {7, 14, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34})
        add("ctl::Label", QStringLiteral("Label%1").arg(n), {});
    addRange("ctl::CheckBox", "Check1", 0, 5);
    addRange("ctl::OptionButton", "Option1", 0, 2);
    addRange("ctl::OptionButton", "Option2", 0, 2);
    add("ctl::TextBox", "Text1", {});
    add("ctl::TextBox", "Text2", {});
    add("ctl::ComboBox", "Combo1", {});
    for (int n = 1; n <= 4; ++n)
        add("ctl::ListBox", QStringLiteral("List%1").arg(n), {});
    addRange("ctl::ListView", "ListView1", 0, 1);
    add("ctl::ProgressBar", "PBar", {0});
    for (int n = 1; n <= 3; ++n)
        add("ctl::Image", QStringLiteral("Image%1").arg(n), {});
    for (int n = 1; n <= 11; ++n)
        add("ctl::Timer", QStringLiteral("Timer%1").arg(n), {});
    addRange("ctl::Drawing", "Line1", 0, 2);
    addRange("ctl::Drawing", "Line5", 0, 2);
    addRange("ctl::Drawing", "Line8", 0, 5);
    for (const char *n : {"Line2", "Line3", "Line4", "Line6", "Line7", "Shape1"})
        add("ctl::Drawing", QLatin1String(n), {});

    // The map is walked in name order, and the first failing QVERIFY2 leaves the test, so one run
    // reports one wrong name at most.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // The search is made directly instead of through find, and the name is passed as the
        // message so that a failure tells which control is concerned.
        const QList<QObject *> found = design->findChildren<QObject *>(it.key());
        QVERIFY2(found.size() == 1, qPrintable(it.key()));
        // inherits compares class names from the meta-object, so the strings need the ctl:: prefix
        // exactly as the class is declared, and a subclass of the expected kind passes too. Taking
        // first() relies on the size check just above.
        QVERIFY2(found.first()->inherits(it.value()), qPrintable(it.key()));
    }
}

// The other tests mostly reach controls by name, while code using the form reaches them through
// its members. This ties the two together: two members swapped by mistake would pass every search
// by name but fail here.
void TestDesign::designMembersCarryTheirNames()
{
    const Form1 &d = *design;
    // Iterating an array yields pairs of index and control, and the index is the design index used
    // in the name, so element 17 of Label13 must be called "Label13(17)". By default a failing
    // QCOMPARE returns from the lambda alone; the failure is recorded and the following calls
    // still run.
    auto arrayNamed = [](const auto &array, const QString &base, int count) {
        QCOMPARE(array.count(), count);
        for (const auto &[i, w] : array)
            QCOMPARE(w->objectName(), QStringLiteral("%1(%2)").arg(base).arg(i));
    };
    arrayNamed(d.Picture1, "Picture1", 5);
    arrayNamed(d.Picture9, "Picture9", 5);
    arrayNamed(d.Picture2, "Picture2", 1);
    arrayNamed(d.Label13, "Label13", 18);
    arrayNamed(d.Label22, "Label22", 9);
    arrayNamed(d.Label8, "Label8", 8);
    arrayNamed(d.Label12, "Label12", 4);
    arrayNamed(d.Line8, "Line8", 6);
    arrayNamed(d.Line1, "Line1", 3);
    arrayNamed(d.Check1, "Check1", 6);
    arrayNamed(d.Option2, "Option2", 3);
    arrayNamed(d.ListView1, "ListView1", 2);
    // The subscript is the design index, not a position, which is why the array's only expected
    // element is reached with 1.
    QCOMPARE(d.Label10[1]->objectName(), QStringLiteral("Label10(1)"));
    // Storing the members as QObject pointers lets widgets, drawings and a timer share one list.
    // It is a sample of the single controls, not the full set.
    const QList<QPair<QObject *, const char *>> singles{
        {d.Picture3, "Picture3"}, {d.Picture14, "Picture14"}, {d.Text1, "Text1"},     {d.Label25, "Label25"},
        {d.Combo1, "Combo1"},     {d.List4, "List4"},         {d.Image1, "Image1"},   {d.Timer11, "Timer11"},
        {d.Shape1, "Shape1"},     {d.Line4, "Line4"},         {d.Label17, "Label17"}, {d.List3, "List3"},
    };
    for (const auto &[o, name] : singles)
        QCOMPARE(o->objectName(), QLatin1String(name));
}

// The child's name is the row's tag and doubles as the key the test looks up, so it must be the
// exact object name and occur once. The other tables here use their tags the same way.
void TestDesign::designParents_data()
{
    QTest::addColumn<QString>("parent");
    const QList<QPair<const char *, const char *>> rows{
        {"Picture6", "Form1"},          {"Picture1(0)", "Form1"},       {"Picture4", "Picture1(0)"},
        {"Text1", "Picture1(0)"},       {"Line4", "Picture1(0)"},       {"Label12(0)", "Picture4"},
        {"Picture5", "Picture1(1)"},    {"Picture1(3)", "Picture1(1)"}, {"Label7", "Picture1(1)"},
        {"Picture2(0)", "Picture1(3)"}, {"Label27", "Picture1(3)"},     {"Shape1", "Picture1(3)"},
        {"PBar(0)", "Picture2(0)"},     {"Label15(0)", "Picture2(0)"},  {"ListView1(1)", "Picture1(2)"},
        {"Picture1(4)", "Picture1(2)"}, {"Label11(3)", "Picture1(4)"},  {"Check1(5)", "Picture9(4)"},
        {"Combo1", "Picture10"},        {"Picture11", "Picture10"},     {"Option2(0)", "Picture13"},
        {"Text2", "Picture13"},         {"Label30", "Picture13"},       {"Option1(1)", "Picture12"},
        {"Label16(0)", "Picture9(2)"},  {"List4", "Picture5"},          {"Line8(3)", "Picture5"},
        {"Label13(2)", "Picture5"},     {"Image3", "Picture8"},         {"List3", "Picture3"},
        {"Timer1", "Picture3"},         {"Line1(0)", "Picture6"},       {"Line5(2)", "Picture7"},
    };
    for (const auto &[child, parent] : rows)
        QTest::newRow(child) << QString::fromLatin1(parent);
}

// Compares the immediate parent, not just any ancestor: Label12(0) has to sit in Picture4 itself,
// although Picture4 is in turn inside Picture1(0). That matters because positions and stacking are
// relative to the direct container.
void TestDesign::designParents()
{
    QFETCH(QString, parent);
    QObject *o = find(*design, QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(o);
    QCOMPARE(o->parent()->objectName(), parent);
}

// Positions count from the parent's corner: Picture1(3) is at 0, 0 although its parent Picture1(1)
// starts at y 208. Odd-looking numbers are meant literally. Picture1(0) is 209 high while
// Picture1(1) starts at 208, so they overlap by one, and Picture5 starts at -40 and reaches 609,
// past its parent's height of 441.
void TestDesign::designRects_data()
{
    QTest::addColumn<QRectF>("rect");
    const QList<QPair<const char *, QRectF>> rows{
        {"Picture1(0)", {0, 0, 1081, 209}},    {"Picture1(1)", {0, 208, 889, 441}},
        {"Picture1(2)", {888, 208, 193, 441}}, {"Picture1(3)", {0, 0, 873, 385}},
        {"Picture1(4)", {0, 336, 209, 105}},   {"Picture4", {0, 0, 1081, 33}},
        {"Picture5", {32, -40, 865, 649}},     {"Picture6", {1088, 136, 33, 345}},
        {"Picture7", {256, 648, 537, 57}},     {"Picture8", {272, 728, 289, 81}},
        {"Picture3", {1136, 24, 241, 753}},    {"Picture2(0)", {24, 16, 777, 169}},
        {"PBar(0)", {128, 88, 449, 17}},       {"Label6(0)", {600, 24, 97, 17}},
        {"Text1", {408, 184, 665, 18}},        {"Label12(1)", {968, 8, 65, 17}},
        {"Label12(3)", {856, 8, 57, 17}},      {"Label14", {776, 40, 225, 17}},
        {"Label7", {876, 0, 9, 17}},           {"Picture14", {24, 200, 25, 105}},
        {"Label13(2)", {728, 400, 81, 17}},    {"Label22(8)", {8, 528, 561, 41}},
        {"Label22(2)", {8, 136, 561, 36}},     {"Picture10", {176, 154, 361, 25}},
        {"Combo1", {0, 0, 241, 22}},           {"Option2(2)", {216, 0, 97, 17}},
        {"Text2", {144, 1, 25, 15}},           {"Check1(5)", {0, 0, 233, 17}},
        {"List4", {16, 304, 577, 58}},         {"List2", {8, 144, 177, 86}},
        {"ListView1(1)", {8, 144, 137, 89}},   {"Label26", {608, 304, 318, 62}},
        {"Image1", {368, 32, 30, 32}},         {"Image3", {16, 24, 32, 32}},
        {"Label19", {184, 56, 89, 17}},        {"Label17", {0, 16, 289, 65}},
    };
    for (const auto &[name, r] : rows)
        QTest::newRow(name) << r;
}

void TestDesign::designRects()
{
    QFETCH(QRectF, rect);
    // The cast passes a null through and also gives null for something that is not a widget, so
    // the one check below covers both. Drawings such as Shape1 and Line4 have their coordinates
    // checked in designState instead.
    auto *w = qobject_cast<QWidget *>(find(*design, QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(w);
    QCOMPARE(ctl::geometry(w), rect);
}

// Colours are written as red, green, blue: 0x0078D7 is red 0, green 120, blue 215. Building a
// QColor from such a value ignores the alpha byte and makes it opaque, so no leading FF is needed.
void TestDesign::designColours_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QColor>("colour");
    const QList<std::tuple<const char *, const char *, QRgb>> rows{
        {"Form1", "back", 0x8080FF},       {"Picture1(0)", "back", 0x131C21}, {"Picture1(4)", "back", 0x131C21},
        {"Picture4", "back", 0x2A2F32},    {"Picture6", "back", 0x404040},    {"Picture7", "back", 0x404040},
        {"Picture8", "back", 0x404040},    {"Picture3", "back", 0x80FF80},    {"Picture2(0)", "back", 0x2A2F32},
        {"Picture10", "back", 0x404040},   {"Picture11", "back", 0x808080},   {"Picture9(1)", "back", 0x2A2F32},
        {"Picture9(4)", "back", 0x2A2F32}, {"Picture9(3)", "back", 0x404040}, {"Text1", "back", 0x131C21},
        {"Text1", "fore", 0xE0E0E0},       {"Text2", "back", 0x404040},       {"Text2", "fore", 0xFFFFFF},
        {"Combo1", "back", 0x404040},      {"Combo1", "fore", 0xE0E0E0},      {"List4", "back", 0x2A2F32},
        {"List4", "fore", 0xC0C0C0},       {"List1", "back", 0x131C21},       {"Label25", "fore", 0x808080},
        {"Label14", "fore", 0x808080},     {"Label15(0)", "fore", 0xE0E0E0},  {"Label10(1)", "fore", 0x0078D7},
        {"Label12(0)", "back", 0x404040},  {"Label12(0)", "fore", 0xC0C0C0},  {"Label13(17)", "back", 0x131C21},
        {"Label22(0)", "back", 0x2A2F32},  {"Label27", "back", 0x131C21},     {"Label27", "fore", 0xE0E0E0},
        {"Label34", "fore", 0x808080},     {"Label23", "fore", 0xE0E0E0},     {"Label32", "back", 0x404040},
        {"Label7", "back", 0x2A2F32},      {"Label17", "back", 0x2A2F32},     {"Label8(0)", "fore", 0xC0C0C0},
        {"Option1(0)", "back", 0x404040},  {"Option1(0)", "fore", 0xC0C0C0},  {"Check1(0)", "back", 0x404040},
        {"Check1(0)", "fore", 0xFFFFFF},   {"Check1(2)", "back", 0x2A2F32},   {"Line4", "line", 0x646464},
        {"Line2", "line", 0xE0E0E0},       {"Line8(5)", "line", 0x404040},    {"Shape1", "line", 0x404040},
        {"Line1(1)", "line", 0x8080FF},    {"Line5(0)", "line", 0x8080FF},
    };
    // The role is part of the tag because a control may have two rows, such as "Text1 back" and
    // "Text1 fore", and the tags must stay distinct.
    for (const auto &[name, role, rgb] : rows)
        QTest::addRow("%s %s", name, role) << QString::fromLatin1(role) << QColor(rgb);
}

void TestDesign::designColours()
{
    QFETCH(QString, role);
    QFETCH(QColor, colour);
    // Cuts the role off again: "Picture1(0) back" gives "Picture1(0)". This works because control
    // names contain no space.
    const QString name = QString::fromLatin1(QTest::currentDataTag()).section(' ', 0, 0);
    QObject *o = find(*design, name);
    QVERIFY(o);
    QCOMPARE(colourOf(o, role), colour);
}

// The four flags follow the column order: opaque, border, centred, autoSize. The streaming below
// must keep that order, since all are bool and a swap would not be noticed by type.
void TestDesign::designLabelStyles_data()
{
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<bool>("border");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<bool>("autoSize");
    const QList<std::tuple<const char *, bool, bool, bool, bool>> rows{
        {"Label12(0)", true, true, true, false},   {"Label13(2)", true, true, true, false},
        {"Label13(4)", true, true, true, false},   {"Label19", true, true, true, false},
        {"Label7", true, true, false, false},      {"Label13(1)", false, true, false, false},
        {"Label25", false, false, true, true},     {"Label8(0)", false, false, false, true},
        {"Label8(5)", false, false, false, true},  {"Label9(0)", false, false, true, false},
        {"Label22(3)", true, false, false, false}, {"Label27", true, false, true, true},
        {"Label24", false, false, false, false},   {"Label13(10)", false, false, false, true},
        {"Label11(2)", false, false, false, true}, {"Label34", false, false, true, false},
        {"Label15(0)", false, false, true, false}, {"Label6(0)", true, false, false, false},
        {"Label5(0)", false, false, false, true},  {"Label18", false, false, false, false},
    };
    for (const auto &[name, opaque, border, centred, fit] : rows)
        QTest::newRow(name) << opaque << border << centred << fit;
}

void TestDesign::designLabelStyles()
{
    QFETCH(bool, opaque);
    QFETCH(bool, border);
    QFETCH(bool, centred);
    QFETCH(bool, autoSize);
    auto *l = qobject_cast<ctl::Label *>(find(*design, QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(l);
    QCOMPARE(l->isOpaque(), opaque);
    // The label's own flag and Qt's background fill must agree. If they drifted apart, a label
    // could report itself opaque and still let its container show through, or the reverse.
    QCOMPARE(l->autoFillBackground(), opaque);
    QCOMPARE(l->hasBorder(), border);
    // Only the horizontal part is tested, so a label centred both ways counts as centred as well.
    // The cast is needed because QCOMPARE wants the same type on both sides.
    QCOMPARE(bool(l->alignment() & Qt::AlignHCenter), centred);
    QCOMPARE(l->autoSize(), autoSize);
}

// Sizes are in points and may be fractional, hence the double column. The streamed value must have
// exactly the column's type, which the tuple's double ensures even for a size written as 12.
void TestDesign::designFonts_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    const QList<std::tuple<const char *, const char *, double, bool, bool>> rows{
        {"Form1", "Arial", 8.25, false, false},         {"Label13(0)", "Arial", 8.25, false, false},
        {"Check1(3)", "Arial", 8.25, false, false},     {"Text1", "Arial", 12, false, false},
        {"Label8(0)", "Arial", 48, false, false},       {"Label8(4)", "Arial", 48, false, false},
        {"Label8(7)", "Arial", 9.75, false, true},      {"Label8(2)", "Arial", 12, false, false},
        {"Label25", "Courier New", 8.25, false, false}, {"Label14", "Courier New", 8.25, false, false},
        {"Label24", "Arial", 8.25, true, false},        {"Label9(2)", "Arial", 8.25, false, true},
        {"Label9(1)", "Arial", 12, false, false},       {"Label16(0)", "Arial", 8.25, true, false},
        {"Label23", "Arial", 8.25, true, false},        {"Label27", "Arial", 26.25, false, false},
        {"Label10(1)", "Arial", 9.75, false, false},    {"Label11(3)", "Arial", 12, false, false},
        {"Label11(0)", "Arial", 12, false, false},      {"Label13(5)", "Arial", 8.25, false, true},
        {"Label34", "Arial", 8.25, false, true},
    };
    for (const auto &[name, family, pt, bold, italic] : rows)
        QTest::newRow(name) << QString::fromLatin1(family) << pt << bold << italic;
}

void TestDesign::designFonts()
{
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    auto *w = qobject_cast<QWidget *>(find(*design, QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(w);
    // This is the family the font was asked for, not the one the system finally picked, so the
    // comparison holds on a machine that substitutes another font. The sizes in designSizedToText
    // do depend on the font really used.
    QCOMPARE(w->font().family(), family);
    // The fractional accessor is needed here; the whole-number one could not tell 8.25 from 8.
    QCOMPARE(w->font().pointSizeF(), points);
    QCOMPARE(w->font().bold(), bold);
    QCOMPARE(w->font().italic(), italic);
}

void TestDesign::designSizedToText_data()
{
    // The metric-compatible fonts reproduce these fitted sizes of the design.
    QTest::addColumn<double>("width");
    // A width of -1 marks a row where the height alone is checked. Values are written as 18.0 and
    // not 18 because Qt Test insists on the column's type and an int would be rejected.
    QTest::addColumn<double>("height");
    QTest::newRow("Label11(0)") << 104.0 << 18.0;
    QTest::newRow("Label8(1)") << 53.0 << 18.0;
    QTest::newRow("Label8(6)") << 43.0 << 72.0;
    QTest::newRow("Label11(2)") << -1.0 << 18.0;
    QTest::newRow("Label8(0)") << -1.0 << 72.0;
}

void TestDesign::designSizedToText()
{
    QFETCH(double, width);
    QFETCH(double, height);
    auto *l = qobject_cast<ctl::Label *>(find(*design, QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(l);
    // Skips the rows marked with -1, such as Label8(0), whose height of 72 is still compared
    // below.
    if (width >= 0)
        QCOMPARE(ctl::width(l), width);
    QCOMPARE(ctl::height(l), height);
}

// Each row lists the named child widgets of one container, topmost first. The lists are compared
// whole, so adding, removing or raising a control in a container means updating its row. Only
// direct children count: Label12(0) belongs to Picture4 and is therefore missing from the row of
// Picture1(0).
void TestDesign::designStacking_data()
{
    QTest::addColumn<QStringList>("order");
    QTest::newRow("Form1") << QStringList{"Picture8",    "Picture3",    "Picture7",   "Picture6",
                                          "Picture1(2)", "Picture1(1)", "Picture1(0)"};
    QTest::newRow("Picture1(0)") << QStringList{
        "Picture4",  "Text1",     "Label8(7)", "Label25",   "Label24",   "Label9(2)", "Label14",   "Label8(6)",
        "Label8(5)", "Label8(4)", "Label9(1)", "Label9(0)", "Label8(3)", "Label8(2)", "Label8(1)", "Label8(0)"};
    QTest::newRow("Picture1(1)") << QStringList{"Picture5", "Picture1(3)", "Label7"};
    QTest::newRow("Picture1(3)") << QStringList{"Picture14", "Picture2(0)", "Label27"};
    QTest::newRow("Picture2(0)") << QStringList{"PBar(0)",   "Label4(0)", "Label15(0)", "Label6(0)",
                                                "Label5(0)", "Label3(0)", "Label1(0)",  "Label2(0)"};
    QTest::newRow("Picture1(2)") << QStringList{"ListView1(1)", "ListView1(0)", "List2",     "List1",
                                                "Picture1(4)",  "Label11(2)",   "Label11(0)"};
    QTest::newRow("Picture1(4)") << QStringList{"Label11(4)", "Label10(1)", "Label11(3)", "Label11(1)"};
    QTest::newRow("Picture8") << QStringList{"Image3", "Label19", "Label18", "Label17"};
    QTest::newRow("Picture13") << QStringList{"Option2(2)", "Text2", "Option2(1)", "Option2(0)", "Label30"};
    QTest::newRow("Picture10") << QStringList{"Picture11", "Combo1"};
    QTest::newRow("Picture9(2)") << QStringList{"Check1(4)", "Check1(2)", "Label16(1)", "Label16(0)"};
    // Panels such as Picture13 and Picture9(4) come before the labels, so they cover them wherever
    // they overlap. Creating a control later in the form, or raising it, moves it towards the
    // start of this list.
    QTest::newRow("Picture5") << QStringList{
        "Picture13",   "Picture12",         "Picture9(4)", "List4",       "Picture10",   "Picture9(3)",
        "Picture9(2)", "ChoosePlaylistBox", "Picture9(1)", "Picture9(0)", "Label34",     "Label23",
        "Label32",     "Label31",           "Label13(17)", "Label22(8)",  "Label13(2)",  "Label29",
        "Label22(7)",  "Label28",           "Label13(16)", "Label26",     "Label13(15)", "Label13(14)",
        "Label13(13)", "Label22(5)",        "Label13(12)", "Label13(11)", "Label13(10)", "Image1",
        "Label13(9)",  "Label13(7)",        "Label13(8)",  "Label13(6)",  "Label13(5)",  "Label13(4)",
        "Label13(3)",  "Label13(1)",        "Label13(0)",  "Label22(0)",  "Label22(1)",  "Label22(2)",
        "Label22(3)",  "Label22(4)",        "Label22(6)"};
}

void TestDesign::designStacking()
{
    QFETCH(QStringList, order);
    QObject *container = find(*design, QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(container);
    // Length and order must both match; on a mismatch Qt Test reports the first index that
    // differs, which points at the misplaced control.
    QCOMPARE(frontToBack(container), order);
}

// The caption column holds the text as assigned, the shown column what ends up displayed. They
// differ where an ampersand is doubled: "Donations && Support" is shown as "Donations & Support",
// since a single one would mark a shortcut key. Texts are compared character by character,
// including leading and trailing spaces, and entries like <%TimeDate%> must still be unfilled once
// the form is built.
void TestDesign::designCaptions_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    const QList<std::tuple<const char *, const char *, const char *>> rows{
        {"Label12(0)", "Close", "Close"},
        {"Label12(1)", "Maximize", "Maximize"},
        {"Label12(2)", "Normal", "Normal"},
        {"Label12(3)", "Minimize", "Minimize"},
        {"Label9(0)", "Downloads", "Downloads"},
        {"Label9(1)", "Settings", "Settings"},
        {"Label9(2)", "Close All Downloads", "Close All Downloads"},
        {"Label8(4)", "Z", "Z"},
        {"Label8(0)", "Video Download App", "Video Download App"},
        {"Label8(7)", "v 1.1.6", "v 1.1.6"},
        {"Label25", "  Videos in download Queue 00  ", "  Videos in download Queue 00  "},
        {"Label14", "<%TimeDate%>", "<%TimeDate%>"},
        {"Label11(3)", "Donations && Support", "Donations & Support"},
        {"Label11(1)", "Contact && Support", "Contact & Support"},
        {"Label13(10)",
         " Montitor the Clipboard for URL's && automatically paste them into the Download "
         "Address Bar",
         " Montitor the Clipboard for URL's & automatically paste them into the Download "
         "Address Bar"},
        {"Label13(2)", "Save Settings", "Save Settings"},
        {"Label13(12)", "<%ConfigurationFilePath%>", "<%ConfigurationFilePath%>"},
        {"Label13(5)", "", ""},
        {"Label23", "AA", "AA"},
        {"Label20", "127.0.0.1", "127.0.0.1"},
        {"Label21", "Domain", "Domain"},
        {"Label15(0)", "<%Index%>", "<%Index%>"},
        {"Label18", "Your settings have been saved.", "Your settings have been saved."},
        {"Label27", "PayPalMe Donate", "PayPalMe Donate"},
        {"Check1(5)", "Use Video Download Queueing", "Use Video Download Queueing"},
        {"Check1(2)", "", ""},
        {"Option2(2)", "Retry Infinetely", "Retry Infinetely"},
        {"Option2(0)", "Do not Retry ", "Do not Retry "},
        {"Option1(1)", "Log This Session Only", "Log This Session Only"},
        {"Text2", "5", "5"},
        {"Combo1", "ISO Country Codes", "ISO Country Codes"},
    };
    for (const auto &[name, caption, shown] : rows)
        QTest::newRow(name) << QString::fromUtf8(caption) << QString::fromUtf8(shown);
}

void TestDesign::designCaptions()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QObject *o = find(*design, QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(o);
    // Labels have both texts checked: the caption here, then the shown text in the last branch,
    // because the else belongs to the combo box test and not to this one. For other controls the
    // caption column is not looked at.
    if (auto *l = qobject_cast<ctl::Label *>(o))
        QCOMPARE(l->caption(), caption);
    if (auto *c = qobject_cast<ctl::ComboBox *>(o))
        QCOMPARE(c->text(), shown);
    else
        QCOMPARE(o->property("text").toString(), shown);
}

// Gathers the single facts that do not fit a table: window, visibility, drawings, choices,
// pointers and images. The first failing check ends the test, so later ones are not reached until
// it passes.
void TestDesign::designState()
{
    const Form1 &d = *design;
    QCOMPARE(d.size(), QSize(1419, 920));
    QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!d.windowIcon().isNull());
    QCOMPARE(d.Text1->text(), sample::kSampleAddress);
    QVERIFY(sample::kSecondSampleAddress != sample::kSampleAddress);

    // Hidden at design: the settings page, the cover, the holder, the lists
    // whose sizes the list views copy, and the Settings tab's underline.
    for (QWidget *w :
         {static_cast<QWidget *>(d.Picture5), static_cast<QWidget *>(d.Picture14),
          static_cast<QWidget *>(d.Picture3), static_cast<QWidget *>(d.List1), static_cast<QWidget *>(d.List2)})
        QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
    // isHidden is used because the form is never shown: isVisible would be false for every child
    // widget, whereas isHidden tells whether the control itself was hidden.
    for (QWidget *w : {static_cast<QWidget *>(d.Label7), static_cast<QWidget *>(d.Label26),
                       static_cast<QWidget *>(d.Picture8), static_cast<QWidget *>(d.Picture2[0])})
        QVERIFY2(!w->isHidden(), qPrintable(w->objectName()));
    // Drawings keep a visible flag of their own that does not wait for the form to be shown, as
    // Line2 being visible below demonstrates.
    QVERIFY(!d.Line3->isVisible());
    QCOMPARE(d.Line3->lineWidth(), 3);
    QVERIFY(d.Line2->isVisible());
    QCOMPARE(d.Line2->lineWidth(), 3);
    QVERIFY(d.Shape1->isVisible());
    QCOMPARE(d.Shape1->kind(), ctl::Drawing::Kind::Rectangle);
    // The drawing's four coordinates are packed into one rectangle so that a single comparison
    // reports them together.
    QCOMPARE(QRectF(d.Shape1->left(), d.Shape1->top(), d.Shape1->width(), d.Shape1->height()),
             QRectF(840, 8, 25, 17));
    // The line runs just beneath Text1, which shares its container: the box starts at x 408 and
    // ends at y 184 + 18 = 202, and the line lies at y 203 from 408 to 1072. Moving one means
    // moving the other.
    QCOMPARE(QLineF(d.Line4->x1(), d.Line4->y1(), d.Line4->x2(), d.Line4->y2()), QLineF(408, 203, 1072, 203));

    // Option rows and check boxes.
    QVERIFY(d.Option2[0]->isChecked() && !d.Option2[1]->isChecked() && !d.Option2[2]->isChecked());
    // The two option rows live in separate containers, Picture12 and Picture13, and each has its
    // own choice: index 1 here, index 0 in the row above.
    QVERIFY(d.Option1[1]->isChecked() && !d.Option1[0]->isChecked() && !d.Option1[2]->isChecked());
    for (const auto &[i, box] : d.Check1)
        QCOMPARE(box->value(), 0);

    // Pointers of the grips and the pictures.
    QCOMPARE(d.Picture6->cursor().shape(), Qt::SizeHorCursor);
    QCOMPARE(d.Picture7->cursor().shape(), Qt::SizeVerCursor);
    QCOMPARE(d.ImageList1.size(), 2);
    for (const QPixmap &pm : d.ImageList1) {
        QCOMPARE(pm.size(), QSize(32, 32));
        // Pixels can be read from a QImage but not from a QPixmap, so each picture is converted
        // once before the loops.
        const QImage img = pm.toImage();
        QCOMPARE(img.pixelColor(31, 31).alpha(), 0); // see-through around the shape
        // Counts the pixels that are more than half opaque, leaving out faint edge pixels. Of the
        // 32 x 32 = 1024 pixels between 101 and 599 must be drawn, which rules out both an empty
        // picture and a filled square without fixing the exact shape.
        int drawn = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                drawn += img.pixelColor(x, y).alpha() > 128 ? 1 : 0;
        QVERIFY(drawn > 100 && drawn < 600);
    }
    QCOMPARE(d.ImageList2.size(), 1);
    QVERIFY(!d.ImageList2.first().isNull());
    QVERIFY(!d.Image3->picture().isNull());
    QCOMPARE(d.ListView1[0]->headerItem()->text(0), QStringLiteral("FriendlyName"));
    QCOMPARE(d.ListView1[0]->headerItem()->text(1), QStringLiteral("websiteURL"));
}

// The enabled column is the state right after construction. Five timers, 1, 5, 8, 9 and 11, must
// start switched off, so a constructor that started one of them early would fail here.
void TestDesign::designTimers_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("Timer1") << 100 << false;
    QTest::newRow("Timer2") << 750 << true;
    QTest::newRow("Timer3") << 100 << true;
    QTest::newRow("Timer4") << 1000 << true;
    QTest::newRow("Timer5") << 1750 << false;
    QTest::newRow("Timer6") << 500 << true;
    QTest::newRow("Timer7") << 2000 << true;
    QTest::newRow("Timer8") << 4000 << false;
    QTest::newRow("Timer9") << 2000 << false;
    QTest::newRow("Timer10") << 50 << true;
    QTest::newRow("Timer11") << 1 << false;
}

void TestDesign::designTimers()
{
    QFETCH(int, interval);
    QFETCH(bool, enabled);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    auto *t = qobject_cast<ctl::Timer *>(find(*design, name));
    QVERIFY(t);
    QCOMPARE(t->interval(), interval);
    QCOMPARE(t->isEnabled(), enabled);
    // Timer11, with its interval of 1, has to be precise; Qt's coarse timers may be off by about
    // five percent of their interval, which the other, longer timers are expected to accept.
    QCOMPARE(t->timerType(), name == "Timer11" ? Qt::PreciseTimer : Qt::CoarseTimer);
}

// The moc file included after this line holds the meta-object code for the test class. A Q_OBJECT
// class defined in a .cpp needs that include, or its slots could not be found and linked.
ZOK_TEST_MAIN(TestDesign)
#include "tst_design.moc"
