// fontconfig's answers prepared on the font-reading thread: Qt's font
// database takes them for the faces the window is first drawn in, and they
// are the very answers fontconfig gives.
#include "platform/FontMatchMemo.h"
#include "platform/Fonts.h"
#include "support/TestEnv.h"
#include "ui/DesignFaces.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QFontDatabase>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {

using platform::fontmemo::handed;

// A pattern's values as fontconfig writes them, then each object's value
// bindings (which fontconfig's own text leaves out).
QString describe(const FcPattern *p)
{
    if (!p)
        return QStringLiteral("(none)");
    FcChar8 *text = FcNameUnparse(const_cast<FcPattern *>(p));
    QString out = QString::fromUtf8(reinterpret_cast<const char *>(text));
    std::free(text);
    FcPatternIter it;
    FcPatternIterStart(p, &it);
    if (!FcPatternIterIsValid(p, &it))
        return out;
    do {
        out += QLatin1Char('|') + QLatin1String(FcPatternIterGetObject(p, &it)) + QLatin1Char('=');
        for (int id = 0, n = FcPatternIterValueCount(p, &it); id < n; ++id) {
            FcValue v;
            FcValueBinding b = FcValueBindingEnd;
            FcPatternIterGetValue(p, &it, id, &v, &b);
            out += QString::number(static_cast<int>(b));
        }
    } while (FcPatternIterNext(p, &it));
    return out;
}

struct PatternDeleter
{
    void operator()(FcPattern *p) const
    {
        if (p)
            FcPatternDestroy(p);
    }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

Pattern copy(const FcPattern *p) { return Pattern(FcPatternDuplicate(const_cast<FcPattern *>(p))); }

// What fontconfig itself makes of a question: substituted, defaulted, matched.
struct Outcome
{
    QString substituted, answer;
    FcResult result = FcResultNoMatch;
};

Outcome fontconfigsOwn(const FcPattern *question)
{
    Pattern p = copy(question);
    platform::fontmemo::substitute(nullptr, p.get(), FcMatchPattern);
    Outcome o;
    o.substituted = describe(p.get());
    FcDefaultSubstitute(p.get());
    const Pattern answer(platform::fontmemo::match(nullptr, p.get(), &o.result));
    o.answer = describe(answer.get());
    return o;
}

} // namespace

class TstFontMemo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // As the program starts: the reading thread prepares while the
        // application object is made (here it has been), then the font
        // database is filled.
        platform::startReadingFontConfiguration(design::kFacesBeforeShow);
        platform::finishReadingFontConfiguration();
        platform::installFontSubstitutions();
    }

    // Every engine the window makes before it first shows (the faces it
    // measures its labels and address box in, and the application font)
    // takes a prepared answer: the list of faces and the questions
    // foreseen match the window and Qt's font database.
    void windowsEnginesTakePreparedAnswers()
    {
        const auto before = handed();
        {
            const Form1 window;
        }
        const auto after = handed();
        const int asked = after.substitutionsAsked - before.substitutionsAsked;
        QVERIFY(asked >= static_cast<int>(std::size(design::kFacesBeforeShow)));
        QCOMPARE(after.substitutions - before.substitutions, asked);
        QCOMPARE(after.matches - before.matches, asked);
    }

    // What is handed out is what fontconfig gives: the substituted pattern,
    // value for value and binding for binding, and the match.
    void handedAnswersAreFontconfigsOwn()
    {
        std::vector<FcPattern *> questions = platform::fontmemo::preparedQuestions();
        std::vector<Pattern> held(questions.begin(), questions.end());
        QVERIFY(held.size() > std::size(design::kFacesBeforeShow));
        for (const Pattern &question : held) {
            const Outcome own = fontconfigsOwn(question.get());
            const auto before = handed();
            Pattern p = copy(question.get());
            FcConfigSubstitute(nullptr, p.get(), FcMatchPattern);
            QCOMPARE(describe(p.get()), own.substituted);
            FcDefaultSubstitute(p.get());
            FcResult result = FcResultNoMatch;
            const Pattern answer(FcFontMatch(nullptr, p.get(), &result));
            QCOMPARE(describe(answer.get()), own.answer);
            QCOMPARE(result, own.result);
            QCOMPARE(handed().substitutions, before.substitutions + 1);
            QCOMPARE(handed().matches, before.matches + 1);
        }
    }

    // Any other question is fontconfig's own to answer.
    void otherQuestionsGoToFontconfig_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("another size") << "size";
        QTest::newRow("a weak family") << "weak";
        QTest::newRow("changed between substitution and match") << "between";
        QTest::newRow("substituted for a match of fonts, not a pattern") << "kind";
    }
    void otherQuestionsGoToFontconfig()
    {
        QFETCH(QString, change);
        std::vector<FcPattern *> questions = platform::fontmemo::preparedQuestions();
        std::vector<Pattern> held(questions.begin(), questions.end());
        QVERIFY(!held.empty());
        Pattern question = copy(held.front().get());
        if (change == QLatin1String("size")) {
            double pixels = 0;
            FcPatternGetDouble(question.get(), FC_PIXEL_SIZE, 0, &pixels);
            FcPatternDel(question.get(), FC_PIXEL_SIZE);
            FcPatternAddDouble(question.get(), FC_PIXEL_SIZE, pixels + 0.5);
        } else if (change == QLatin1String("weak")) {
            FcChar8 *family = nullptr;
            FcPatternGetString(question.get(), FC_FAMILY, 0, &family);
            const QByteArray name(reinterpret_cast<const char *>(family));
            FcPatternDel(question.get(), FC_FAMILY);
            FcValue v;
            v.type = FcTypeString;
            v.u.s = reinterpret_cast<const FcChar8 *>(name.constData());
            FcPatternAddWeak(question.get(), FC_FAMILY, v, FcTrue);
        }
        const FcMatchKind kind = change == QLatin1String("kind") ? FcMatchFont : FcMatchPattern;

        const auto before = handed();
        Pattern mine = copy(question.get());
        Pattern own = copy(question.get());
        FcConfigSubstitute(nullptr, mine.get(), kind);
        platform::fontmemo::substitute(nullptr, own.get(), kind);
        QCOMPARE(describe(mine.get()), describe(own.get()));
        FcDefaultSubstitute(mine.get());
        FcDefaultSubstitute(own.get());
        if (change == QLatin1String("between")) {
            QCOMPARE(handed().substitutions, before.substitutions + 1);
            for (FcPattern *p : {mine.get(), own.get()})
                FcPatternAddInteger(p, FC_WEIGHT, FC_WEIGHT_BOLD);
        } else {
            QCOMPARE(handed().substitutions, before.substitutions);
        }
        FcResult mineResult = FcResultNoMatch, ownResult = FcResultNoMatch;
        const Pattern mineAnswer(FcFontMatch(nullptr, mine.get(), &mineResult));
        const Pattern ownAnswer(platform::fontmemo::match(nullptr, own.get(), &ownResult));
        QCOMPARE(describe(mineAnswer.get()), describe(ownAnswer.get()));
        QCOMPARE(mineResult, ownResult);
        QCOMPARE(handed().matches, before.matches);
    }

    // The font database lists the installed fonts once, from the reading
    // thread's list, and knows the same families as from a list of its own
    // (made when the database is filled again, after an application font
    // came and went). Last: that empties the font caches.
    void fontDatabaseTakesTheReadingThreadsList()
    {
        QCOMPARE(handed().listings, 1);
        const QStringList fromPrepared = QFontDatabase::families();
        QVERIFY(!fromPrepared.isEmpty());

        FcObjectSet *os = FcObjectSetBuild(FC_FILE, nullptr);
        const Pattern scalable(FcPatternCreate());
        FcPatternAddBool(scalable.get(), FC_SCALABLE, FcTrue);
        FcFontSet *set = FcFontList(nullptr, scalable.get(), os);
        FcObjectSetDestroy(os);
        QVERIFY(set && set->nfont > 0);
        FcChar8 *file = nullptr;
        FcPatternGetString(set->fonts[0], FC_FILE, 0, &file);
        const QString path = QString::fromUtf8(reinterpret_cast<const char *>(file));
        FcFontSetDestroy(set);
        const int id = QFontDatabase::addApplicationFont(path);
        QVERIFY2(id >= 0, qPrintable(path));
        QVERIFY(QFontDatabase::removeApplicationFont(id));

        QCOMPARE(QFontDatabase::families(), fromPrepared);
        QCOMPARE(handed().listings, 1);
    }
};

ZOK_TEST_MAIN(TstFontMemo)
#include "tst_fontmemo.moc"
