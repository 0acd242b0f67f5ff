/*
 * Checks how the downloader's raw output is turned into the texts, colours and percentages of a
 * panel. A data row gives bytes and the fields they must change; the test feeds the bytes to a new
 * interpreter, flattens its panel into a map of texts and compares that with a default panel
 * patched by the row. Further tests cut output into pieces, pause it, end the run in different
 * ways or replay recorded output from files. The calls follow one order: feed for each piece,
 * settle when output pauses, then finish, after which the panel no longer changes.
 */
#include "engine/OutputInterpreter.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>
#include <cerrno>

using I = OutputInterpreter;

// Qt Test calls the private slots in the order declared here and runs a slot once for each row of
// the slot with the same name plus _data, which is not run as a test itself. Rename the two
// together, or the test finds no columns to fetch. Each test makes its own interpreter, so no
// state passes from one row to the next.
class TstOutputInterpreter : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void linesAreHandedOverInOrder_data();
    void linesAreHandedOverInOrder();
    void unfinishedReportWhenOutputPauses_data();
    void unfinishedReportWhenOutputPauses();
    void lineSplitAcrossChunks_data();
    void lineSplitAcrossChunks();
    void shortChunkMidRunChangesNothing();
    void overlongLinesAreCut_data();
    void overlongLinesAreCut();
    void endOfRun_data();
    void endOfRun();
    void finishOnlyOnce();
    void recordedOutputs_data();
    void recordedOutputs();
    void eachItemRunsUpOnce_data();
    void eachItemRunsUpOnce();
};

namespace {
// Given to the interpreters as their working folder. A destination that does not begin with a
// slash is expected below it: sub/clip.mp4 becomes /work/dl/sub/clip.mp4.
const QString WorkDir = QStringLiteral("/work/dl");

QString colorName(const QColor &c)
{
    // An invalid colour means that none has been set. It becomes an empty text, which differs from
    // every named colour.
    if (!c.isValid())
        return QString();
    if (c == I::Red)
        return QStringLiteral("red");
    if (c == I::Green)
        return QStringLiteral("green");
    if (c == I::Amber)
        return QStringLiteral("amber");
    // A colour outside the three comes out as its #rrggbb name, so a failed comparison shows which
    // colour was found.
    return c.name();
}

// The panel as "field=value" texts, so a table row can name the fields it
// expects to change and every other field must keep its initial value.
QMap<QString, QString> describe(const I::Panel &p)
{
    // A field added to the panel is compared only once it has an entry here. The failed flag has
    // none; endOfRun compares it separately.
    return {{"title", p.title},
            {"location", p.location},
            {"percent", p.percent},
            {"color", colorName(p.percentColor)},
            {"progress", QString::number(p.progress)},
            {"bar", colorName(p.barColor)},
            {"completion", p.completion},
            {"videoTitle", p.videoTitle},
            {"destination", p.destination},
            {"note", p.note},
            {"titleTip", p.titleTip}};
}

// Builds the map that describe must return for a row. A misspelt field name adds a key that
// describe never produces, so the comparison fails instead of passing unnoticed.
QMap<QString, QString> expectedPanel(const QStringList &fields)
{
    // Starting from a default panel rather than an empty map is what makes the comparison cover
    // fields the row does not mention: a line that changes one field too many fails the row.
    QMap<QString, QString> m = describe(I::Panel());
    for (const QString &f : fields) {
        const qsizetype eq = f.indexOf(QLatin1Char('='));
        // The cut is at the first equals sign, so a value may hold more of them. A field named
        // twice takes its later value, which the end-of-run rows use: they list progress=45 first
        // and then override it with progress=100.
        m.insert(f.left(eq), f.mid(eq + 1));
    }
    return m;
}

// The completion text for a time left, built from the interpreter's own prefix so that a new
// wording of the prefix needs no change in the rows.
QString eta(const QString &v) { return I::CompletionPrefix + v; }
} // namespace

// Each row holds a host, the bytes of one read and the fields that read must change. An empty list
// means the panel must stay as it was at the start, which is how lines that must be ignored are
// tested.
void TstOutputInterpreter::lines_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("expected");

    const QString plain = "video.example";
    QTest::newRow("site line, other host: nothing")
        << plain << QByteArray("[youtube] abc123: Downloading webpage\n") << QStringList{};
    QTest::newRow("site line, youtube host: restricted speed only")
        << "www.YouTube.com" << QByteArray("[youtube] abc123: Downloading webpage\n")
        << QStringList{"completion=" + I::RestrictedSpeedText};
    // One destination line sets four fields. The title is the file name without its folder and
    // extension, while location and destination keep the whole path.
    QTest::newRow("destination") << plain << QByteArray("[download] Destination: /home/u/Videos/My Clip-xyz.mp4\n")
                                 << QStringList{"location=Saving to Location: /home/u/Videos/My Clip-xyz.mp4",
                                                "destination=/home/u/Videos/My Clip-xyz.mp4",
                                                "videoTitle=My Clip-xyz", "title=Downloading: My Clip-xyz"};
    QTest::newRow("relative destination is in the working folder")
        << plain << QByteArray("[download] Destination: sub/clip [clip].mp4\n")
        << QStringList{"location=Saving to Location: /work/dl/sub/clip [clip].mp4",
                       "destination=/work/dl/sub/clip [clip].mp4", "videoTitle=clip [clip]",
                       "title=Downloading: clip [clip]"};
    const QByteArray longName = QByteArray(150, 'n') + ".part.webm";
    QTest::newRow("long destination is not cut")
        << plain << "[download] Destination: /v/" + longName + "\n"
        << QStringList{"location=Saving to Location: /v/" + longName, "destination=/v/" + longName,
                       "videoTitle=" + QByteArray(150, 'n') + ".part",
                       "title=Downloading: " + QByteArray(150, 'n') + ".part"};
    // The path does not begin with a slash, so it counts as relative and gets the working folder
    // in front. The name is still taken after the last backslash and before the last dot:
    // My.Clip.mp4 gives My.Clip, not My.
    QTest::newRow("backslash separators, last dot")
        << plain << QByteArray("[download] Destination: C:\\Users\\u\\My.Clip.mp4\n")
        << QStringList{"location=Saving to Location: /work/dl/C:\\Users\\u\\My.Clip.mp4",
                       "destination=/work/dl/C:\\Users\\u\\My.Clip.mp4", "videoTitle=My.Clip",
                       "title=Downloading: My.Clip"};
    // With no dot to cut at, videoTitle stays at its initial value and the title falls back to a
    // fixed text, although the path itself is shown.
    QTest::newRow("file name without a dot")
        << plain << QByteArray("[download] Destination: /v/noext\n")
        << QStringList{"location=Saving to Location: /v/noext", "destination=/v/noext",
                       "title=Downloading: Video Name Not Available"};
    QTest::newRow("marker in other letter case")
        << plain << QByteArray("[DOWNLOAD] destination: /v/a.mp4\n")
        << QStringList{"location=Saving to Location: /v/a.mp4", "destination=/v/a.mp4", "videoTitle=a",
                       "title=Downloading: a"};
    // The merged file replaces both parts as the destination, and the line about deleting a part
    // afterwards must not bring that part back.
    QTest::newRow("merged file is the destination")
        << plain
        << QByteArray("[download] Destination: /v/d.fv360.mp4\n"
                      "[download] Destination: /v/d.fa69.m4a\n"
                      "[Merger] Merging formats into \"/v/d [x].mp4\"\n"
                      "Deleting original file /v/d.fv360.mp4 (pass -k to keep)\n")
        << QStringList{"location=Saving to Location: /v/d [x].mp4", "destination=/v/d [x].mp4", "videoTitle=d [x]",
                       "title=Downloading: d [x]"};
    // A file that is already there is named by the line itself, between the tag and the fixed
    // words, so its blanks and brackets must survive. The note tells that it was skipped.
    QTest::newRow("already downloaded names the file")
        << plain << QByteArray("[download] /v/clip [clip].mp4 has already been downloaded\n")
        << QStringList{"location=Saving to Location: /v/clip [clip].mp4", "destination=/v/clip [clip].mp4",
                       "videoTitle=clip [clip]", "title=Downloading: clip [clip]", "note=" + I::SkippedNote};
    QTest::newRow("already downloaded and merged, relative")
        << plain << QByteArray("[download] a b.mp4 has already been downloaded and merged\n")
        << QStringList{"location=Saving to Location: /work/dl/a b.mp4", "destination=/work/dl/a b.mp4",
                       "videoTitle=a b", "title=Downloading: a b", "note=" + I::SkippedNote};
    // The info line announces two formats, so each part counts for half of the item: the first
    // part's 100% shows as 50%, which is red. The .f0 and .f1 before the extensions are the
    // announced formats and are taken off the title, while the destination keeps the real name of
    // the part.
    QTest::newRow("merged parts are titled by the merged file")
        << plain
        << QByteArray("[info] bigmovie: Downloading 1 format(s): 0+1\n"
                      "[download] Destination: /v/bigmovie.f0.mp4\n"
                      "\r[download] 100% of 1.00MiB in 00:01\n"
                      "[download] Destination: /v/bigmovie.f1.m4a\n")
        << QStringList{"location=Saving to Location: /v/bigmovie.f1.m4a",
                       "destination=/v/bigmovie.f1.m4a",
                       "videoTitle=bigmovie",
                       "title=Downloading: bigmovie",
                       "percent=50%",
                       "color=red",
                       "progress=50"};
    // With a single format there is nothing to merge, so .f0 belongs to the name and must stay
    // even though it equals the announced format.
    QTest::newRow("a format name in a title of one format stays")
        << plain << QByteArray("[info] x: Downloading 1 format(s): f0\n[download] Destination: /v/take.f0.mp4\n")
        << QStringList{"location=Saving to Location: /v/take.f0.mp4", "destination=/v/take.f0.mp4",
                       "videoTitle=take.f0", "title=Downloading: take.f0"};
    // Formats 0 and 1 are announced but the name ends in .f2. Only an announced format is taken
    // off, so the title stays take.f2.
    QTest::newRow("a format of another item is not taken off")
        << plain << QByteArray("[info] x: Downloading 1 format(s): 0+1\n[download] Destination: /v/take.f2.mp4\n")
        << QStringList{"location=Saving to Location: /v/take.f2.mp4", "destination=/v/take.f2.mp4",
                       "videoTitle=take.f2", "title=Downloading: take.f2"};
    // The item number is appended to the title and also kept in the note, with its leading blank.
    QTest::newRow("playlist item")
        << plain << QByteArray("[download] Downloading item 2 of 3\n[download] Destination: /v/Episode Two.mp4\n")
        << QStringList{"location=Saving to Location: /v/Episode Two.mp4", "destination=/v/Episode Two.mp4",
                       "videoTitle=Episode Two", "title=Downloading: Episode Two (2 of 3)", "note= (2 of 3)"};
    // When an item is numbered and also skipped, the note holds both, the number first.
    QTest::newRow("playlist item of an older downloader, already there")
        << plain
        << QByteArray("[download] Downloading video 3 of 3\n[download] /v/Three.mp4 has already been downloaded\n")
        << QStringList{"location=Saving to Location: /v/Three.mp4", "destination=/v/Three.mp4", "videoTitle=Three",
                       "title=Downloading: Three (3 of 3)", "note= (3 of 3)" + I::SkippedNote};
    // An item number above the total, or one without a total, is ignored; otherwise the title
    // would show something like (4 of 3).
    QTest::newRow("item numbers that do not count are no item")
        << plain << QByteArray("[download] Downloading item 4 of 3\n[download] Downloading item 2 of\n")
        << QStringList{};
    // The tilde marks an estimated size and must not keep the line from being read. The percentage
    // is cut to a whole number, so 45.2 shows as 45%.
    QTest::newRow("estimated size progress")
        << plain << QByteArray("\r[download]  45.2% of ~10.00MiB at  1.00MiB/s ETA 00:05\r")
        << QStringList{"percent=45%", "color=red", "progress=45", "completion=" + eta("00:05")};
    QTest::newRow("exact size progress updates the ETA too")
        << plain << QByteArray("\r[download]  80.0% of 10.00MiB at  1.00MiB/s ETA 00:02\n")
        << QStringList{"percent=80%", "color=green", "progress=80", "completion=" + eta("00:02")};
    // The time ends at the blank before the bracket, so the fragment count stays out of the
    // completion text. Hours are kept: 01:02:03 is not shortened to minutes and seconds.
    QTest::newRow("long ETA kept whole, fragment note dropped")
        << plain << QByteArray("\r[download]   3.3% of ~  30.28MiB at 3.98MiB/s ETA 01:02:03 (frag 0/6)\r")
        << QStringList{"percent=3%", "color=red", "progress=3", "completion=" + eta("01:02:03")};
    // The line holds the word ETA twice. Reading from the second one would find nothing after it;
    // the first one gives Unknown.
    QTest::newRow("unknown ETA, first ETA counts")
        << plain << QByteArray("\r[download]   0.0% of 29.23MiB at Unknown speed ETA Unknown ETA\r")
        << QStringList{"percent=0%", "color=red", "progress=0", "completion=" + eta("Unknown")};
    // This line has no ETA, so on a host other than YouTube the completion text stays untouched.
    QTest::newRow("100% line: green, bar full") << plain << QByteArray("[download] 100% of 10.00MiB in 00:07\n")
                                                << QStringList{"percent=100%", "color=green", "progress=100"};
    QTest::newRow("100.0% moves the bar to 100")
        << plain << QByteArray("\r[download] 100.0% of 10.00MiB at 3.88MiB/s ETA 00:00\r")
        << QStringList{"percent=100%", "color=green", "progress=100", "completion=" + eta("00:00")};
    QTest::newRow("75 is red") << plain << QByteArray("[download]  75.0% of 1MiB\n")
                               << QStringList{"percent=75%", "color=red", "progress=75"};
    // Together with the row before, this fixes where the colour turns: 75 is still red and 76 is
    // green.
    QTest::newRow("76 is green") << plain << QByteArray("[download]  76.0% of 1MiB\n")
                                 << QStringList{"percent=76%", "color=green", "progress=76"};
    QTest::newRow("youtube host: ETA on the line wins")
        << "youtube.com" << QByteArray("[download]  10.0% of ~1MiB at 1MiB/s ETA 00:09\n")
        << QStringList{"percent=10%", "color=red", "progress=10", "completion=" + eta("00:09")};
    // The counterpart of the row before: on a YouTube host the restricted speed text fills in when
    // a progress line has no ETA, but it must not replace an ETA that is there.
    QTest::newRow("youtube host: progress without ETA shows restricted speed")
        << "youtube.com" << QByteArray("[download] 100% of 10.00MiB in 00:07\n")
        << QStringList{"percent=100%", "color=green", "progress=100", "completion=" + I::RestrictedSpeedText};
    // A percentage counts only directly after the tag, so the 7% inside a playlist name is no
    // progress. The second line is a bare tag with nothing behind it and must be harmless too.
    QTest::newRow("[download] line without a percentage")
        << plain << QByteArray("[download] Downloading playlist: 7% off sale\n[download]\n") << QStringList{};
    QTest::newRow("percentage not at the line start is no progress")
        << plain << QByteArray("[info] 45.0% of nothing ETA 00:01\nsaved 50%\n") << QStringList{};
    // The text after the percentage holds two-byte characters. The row names no progress field, so
    // the bar must keep its initial value although a percentage and a colour are shown.
    QTest::newRow("text after percentage with other characters")
        << plain << QByteArray("[download] 5% \xc3\xa9t\xc3\xa9\n") << QStringList{"percent=5%", "color=green"};
    // A percentage above 100 is dropped, but the rest of its line still counts: the ETA 00:01 of
    // the second line is shown.
    QTest::newRow("percentage past 100 shows nothing")
        << plain << QByteArray("[download] 999% of 1MiB\n[download] 10000% of 1MiB ETA 00:01\n")
        << QStringList{"completion=" + eta("00:01")};
    QTest::newRow("percentage past 100 keeps the last one shown")
        << plain << QByteArray("\r[download]  45.2% of ~1MiB ETA 00:05\r[download] 101% of ~1MiB ETA 00:04\r")
        << QStringList{"percent=45%", "color=red", "progress=45", "completion=" + eta("00:04")};
    // The message is kept for the end of the run, since the downloader may print an error and
    // carry on. The endOfRun rows show it reaching the title.
    QTest::newRow("error line alone shows nothing yet")
        << plain << QByteArray("ERROR: unable to download\n") << QStringList{};
    QTest::newRow("several lines in one chunk: the last wins")
        << plain
        << QByteArray("[download] Destination: /v/a.mp4\n"
                      "\r[download]  10.0% of ~1MiB ETA 00:09\r[download]  20.0% of ~1MiB ETA 00:08"
                      "\r[download]  30.0% of ~1MiB ETA 00:07\r")
        << QStringList{"location=Saving to Location: /v/a.mp4",
                       "destination=/v/a.mp4",
                       "videoTitle=a",
                       "title=Downloading: a",
                       "percent=30%",
                       "color=red",
                       "progress=30",
                       "completion=" + eta("00:07")};
    // Subtitle files come before the video: neither their names nor their
    // 100% are the video's.
    const QStringList video{"location=Saving to Location: /v/Walk.mp4",
                            "destination=/v/Walk.mp4",
                            "videoTitle=Walk",
                            "title=Downloading: Walk",
                            "percent=10%",
                            "color=red",
                            "progress=10"};
    // Were the subtitle file taken for the video, its 100% would show before the video had begun.
    // The row ends at the video's own 10.6%, shown as 10% because the fraction is cut off, not
    // rounded.
    QTest::newRow("subtitle file told, then written, then the video")
        << plain
        << QByteArray("[info] Writing video subtitles to: /v/Walk.en.vtt\n"
                      "[download] Destination: /v/Walk.en.vtt\n"
                      "\r[download] 100.0% of 38.00B at  Unknown B/s ETA Unknown\r[download] 100% of 38.00B in "
                      "00:00:00 at 2.93KiB/s\n"
                      "[download] Destination: /v/Walk.mp4\n"
                      "\r[download]  10.6% of 9.45KiB at  Unknown B/s ETA Unknown\r")
        << video + QStringList{"completion=" + eta("Unknown")};
    // No line announces this file as subtitles, so the extension has to be enough, in capitals as
    // well.
    QTest::newRow("subtitle file known by its extension alone")
        << plain
        << QByteArray("[download] Destination: /v/Walk.de.SRT\n"
                      "\r[download] 100% of 38.00B in 00:00:00\n"
                      "[download] Destination: /v/Walk.mp4\n"
                      "\r[download]  10.6% of 9.45KiB\r")
        << video;
    // A skipped subtitle file must leave no trace either. The expected fields hold no note, so the
    // skipped note must not be set on its account.
    QTest::newRow("subtitle file already there")
        << plain
        << QByteArray("[download] /v/Walk.en.vtt has already been downloaded\n"
                      "\r[download] 100% of 38.00B\n"
                      "[download] Destination: /v/Walk.mp4\n"
                      "\r[download]  10.6% of 9.45KiB\r")
        << video;
    QTest::newRow("subtitles only: nothing of the video yet")
        << plain
        << QByteArray("[info] Writing video subtitles to: /v/Walk.en.vtt\n"
                      "[download] Destination: /v/Walk.en.vtt\n"
                      "\r[download]  50.0% of 76.00B ETA 00:01\r")
        << QStringList{};
}

void TstOutputInterpreter::lines()
{
    QFETCH(QString, host);
    QFETCH(QByteArray, output);
    QFETCH(QStringList, expected);

    // One feed with the whole output and no callback; only the final panel is looked at. The order
    // of the steps within a read is left to linesAreHandedOverInOrder.
    OutputInterpreter interp(WorkDir);
    interp.setHost(host);
    interp.feed(output);
    QCOMPARE(describe(interp.panel()), expectedPanel(expected));
    // Output alone does not end a run. Even a row that reaches 100% must leave the interpreter
    // unfinished until finish is called.
    QVERIFY(!interp.isFinished());
}

// One read can hold the end of one file and the start of the next. If only the final state were
// handed over, the 100% of the first file would never be seen, so the rows require a hand-over
// before a new file takes its place and another at the end of the read.
void TstOutputInterpreter::linesAreHandedOverInOrder_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QStringList>("handovers");

    // Each hand-over as "percent videoTitle | title" at that moment.
    QTest::newRow("a part ends and the next begins in one read")
        << QByteArray("[download] Destination: /v/d.fv360.mp4\n\r[download]  95.0% of 2MiB ETA 00:00"
                      "\r[download] 100.0% of 2MiB ETA 00:00\r[download] 100% of 2MiB in 00:01\n"
                      "[download] Destination: /v/d.fa69.m4a\n\r[download]   0.2% of 1MiB ETA Unknown\r")
        << QStringList{"100% d.fv360 | Downloading: d.fv360", "0% d.fa69 | Downloading: d.fa69"};
    // The percentage is still 100% when the merge names its file, so the second hand-over differs
    // from the first in its titles only.
    QTest::newRow("the last part ends and the merge begins in one read")
        << QByteArray("[download] Destination: /v/d.fa69.m4a\n\r[download]  98.1% of 1MiB ETA 00:00"
                      "\r[download] 100% of 1MiB in 00:00\n[Merger] Merging formats into \"/v/d.mp4\"\n"
                      "Deleting original file /v/d.fa69.m4a (pass -k to keep)\n")
        << QStringList{"100% d.fa69 | Downloading: d.fa69", "100% d | Downloading: d"};
    // Progress lines without a new file between them are folded into one hand-over with the latest
    // values. No title is known, so the text is 20%, a blank, nothing, the bar between blanks, and
    // nothing: that explains the two blanks in a row.
    QTest::newRow("no file named: one hand-over")
        << QByteArray("\r[download]  10.0% of 1MiB ETA 00:09\r[download]  20.0% of 1MiB ETA 00:08\r")
        << QStringList{"20%  | "};
    QTest::newRow("nothing changed: no hand-over")
        << QByteArray("[generic] x: Downloading webpage\n") << QStringList{};
}

void TstOutputInterpreter::linesAreHandedOverInOrder()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QStringList, handovers);
    OutputInterpreter interp(WorkDir);
    QStringList seen;
    // The callback runs inside feed and reads the panel as it is at that moment. Reading it after
    // feed has returned would give the last state only, whatever came before it.
    interp.feed(chunk, [&](I::Changes) {
        const I::Panel &p = interp.panel();
        seen << p.percent + ' ' + p.videoTitle + " | " + p.title;
    });
    QCOMPARE(seen, handovers);
}

// The pieces are fed one after the other with a pause after each. The last column tells whether
// ending the line must leave the values the same; it is false where the cut text would be read as
// whole once its line ends, such as an ETA of 00:0 or a path ending in a.m.
void TstOutputInterpreter::unfinishedReportWhenOutputPauses_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("sameWhenFinished");

    const QByteArray report = "\r[download]  45.2% of ~10.00MiB at  1.00MiB/s ETA ";
    QTest::newRow("whole report")
        << QByteArrayList{report + "00:05"}
        << QStringList{"percent=45%", "color=red", "progress=45", "completion=" + eta("00:05")} << true;
    QTest::newRow("hours")
        << QByteArrayList{report + "01:02:03"}
        << QStringList{"percent=45%", "color=red", "progress=45", "completion=" + eta("01:02:03")} << true;
    QTest::newRow("unknown")
        << QByteArrayList{report + "Unknown"}
        << QStringList{"percent=45%", "color=red", "progress=45", "completion=" + eta("Unknown")} << true;
    // A time cut short is not shown, as 00:0 could still become 00:05 or 00:09. The percentage in
    // front of it is whole and is shown at once.
    QTest::newRow("ETA not whole yet: percentage only")
        << QByteArrayList{report + "00:0"} << QStringList{"percent=45%", "color=red", "progress=45"} << false;
    QTest::newRow("ETA cut in its hours")
        << QByteArrayList{report + "01:02:0"} << QStringList{"percent=45%", "color=red", "progress=45"} << false;
    QTest::newRow("ETA cut in its word")
        << QByteArrayList{report + "Unkn"} << QStringList{"percent=45%", "color=red", "progress=45"} << false;
    // Without the percent sign more digits may follow: 4 may be the start of 45.2. Nothing is
    // shown, not even when the line then ends like that.
    QTest::newRow("percentage not whole: nothing") << QByteArrayList{"\r[download]   4"} << QStringList{} << true;
    QTest::newRow("percentage without its sign: nothing")
        << QByteArrayList{"\r[download]  45.2"} << QStringList{} << true;
    QTest::newRow("destination waits for its line end")
        << QByteArrayList{"[download] Destination: /v/a.m"} << QStringList{} << false;
    // The first pause shows 45% without a time. The late 5 completes the time to 00:05, so settle
    // must have left the unfinished text waiting in place for feed to extend.
    QTest::newRow("grown report shows the newer values")
        << QByteArrayList{"\r[download]  45.2% of ~10.00MiB at  1.00MiB/s ETA 00:0", "5"}
        << QStringList{"percent=45%", "color=red", "progress=45", "completion=" + eta("00:05")} << true;
    QTest::newRow("newer report replaces the older one")
        << QByteArrayList{report + "00:05", "\r[download]  80.0% of ~10.00MiB at  1.00MiB/s ETA 00:01"}
        << QStringList{"percent=80%", "color=green", "progress=80", "completion=" + eta("00:01")} << true;
    // The error text is itself cut short, so only the report in front of it may be used. The test
    // also checks that no error has been recorded yet.
    QTest::newRow("error glued on: the report before it")
        << QByteArrayList{report + "00:05ERROR: giving u"}
        << QStringList{"percent=45%", "color=red", "progress=45", "completion=" + eta("00:05")} << true;
}

void TstOutputInterpreter::unfinishedReportWhenOutputPauses()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QStringList, expected);
    QFETCH(bool, sameWhenFinished);
    OutputInterpreter interp(WorkDir);
    for (const QByteArray &piece : pieces) {
        interp.feed(piece);
        interp.settle();
        // Settling again without new output changes nothing.
        const auto once = describe(interp.panel());
        interp.settle();
        QCOMPARE(describe(interp.panel()), once);
    }
    QCOMPARE(describe(interp.panel()), expectedPanel(expected));
    // This must come before the line end is fed: after it, the glued error is a complete message
    // and may be recorded.
    QCOMPARE(interp.lastError(), QString());
    // A report, once its line is finished, gives the same values.
    interp.feed("\r");
    if (sameWhenFinished)
        QCOMPARE(describe(interp.panel()), expectedPanel(expected));
}

// Each row cuts its output at an awkward place: inside a number, a time, the tag, a character or a
// line ending. The result must be the same as for uncut output.
void TstOutputInterpreter::lineSplitAcrossChunks_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QStringList>("expected");

    const QStringList progress45{"percent=45%", "color=red", "progress=45", "completion=" + eta("00:05")};
    QTest::newRow("progress line split in the percentage")
        << QByteArrayList{"\r[download]  4", "5.2% of ~10.00MiB ETA 00:05\r"} << progress45;
    QTest::newRow("progress line split in the ETA")
        << QByteArrayList{"\r[download]  45.2% of ~10.00MiB ETA 00:0", "5\r"} << progress45;
    QTest::newRow("split over three chunks")
        << QByteArrayList{"\r[down", "load]  45.2% of ~10.00", "MiB ETA 00:05\n"} << progress45;
    // The first character, bytes c3 a9, is cut after one byte and the second, e2 82 ac, after two.
    // Decoding each read by itself would put replacement characters in the path, so the bytes have
    // to be joined first.
    QTest::newRow("UTF-8 character split between reads")
        << QByteArrayList{"[download] Destination: /v/Caf\xc3", "\xa9 \xe2\x82", "\xac.mp4\n"}
        << QStringList{QString::fromUtf8("location=Saving to Location: /v/Caf\xc3\xa9 \xe2\x82\xac.mp4"),
                       QString::fromUtf8("destination=/v/Caf\xc3\xa9 \xe2\x82\xac.mp4"),
                       QString::fromUtf8("videoTitle=Caf\xc3\xa9 \xe2\x82\xac"),
                       QString::fromUtf8("title=Downloading: Caf\xc3\xa9 \xe2\x82\xac")};
    // The CR already ends the line, so the LF at the start of the next read adds only an empty
    // line, which must change nothing.
    QTest::newRow("CR and LF in different reads")
        << QByteArrayList{"[download] Destination: /v/a.mp4\r", "\n\r[download]  45.2% of ~1MiB ETA 00:05\r"}
        << QStringList{"location=Saving to Location: /v/a.mp4",
                       "destination=/v/a.mp4",
                       "videoTitle=a",
                       "title=Downloading: a",
                       "percent=45%",
                       "color=red",
                       "progress=45",
                       "completion=" + eta("00:05")};
}

void TstOutputInterpreter::lineSplitAcrossChunks()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QStringList, expected);

    OutputInterpreter interp(WorkDir);
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        const auto before = describe(interp.panel());
        interp.feed(chunks[i]);
        // Nothing is applied before a line is complete.
        if (!chunks[i].contains('\r') && !chunks[i].contains('\n'))
            QCOMPARE(describe(interp.panel()), before);
    }
    QCOMPARE(describe(interp.panel()), expectedPanel(expected));
}

// The two pieces join to the line [dox, which is no known tag, and an empty read adds nothing. The
// earlier progress must survive all three.
void TstOutputInterpreter::shortChunkMidRunChangesNothing()
{
    OutputInterpreter interp(WorkDir);
    interp.feed("\r[download]  45.2% of ~10.00MiB ETA 00:05\r");
    const auto before = describe(interp.panel());
    interp.feed("\r[do");
    interp.feed("x\n");
    interp.feed("");
    QCOMPARE(describe(interp.panel()), before);
    QVERIFY(!interp.isFinished());
}

// Each row gives the size of the reads and whether the long line ever ends. Without an end the
// text has to be cut while it is still waiting, not when the line is complete.
void TstOutputInterpreter::overlongLinesAreCut_data()
{
    QTest::addColumn<int>("chunkSize");
    QTest::addColumn<bool>("lineEnds");
    QTest::newRow("one read") << int(I::MaxLineBytes * 3) << true;
    QTest::newRow("reads of 256 bytes") << 256 << true;
    QTest::newRow("reads of 4093 bytes") << 4093 << true;
    QTest::newRow("never ends, reads of 256 bytes") << 256 << false;
    QTest::newRow("never ends, one read") << int(I::MaxLineBytes * 3) << false;
}

// A destination line far longer than the limit: only its start is kept, cut
// on a character boundary (the name is made of 3-byte characters), and the
// lines after it are read as usual.
void TstOutputInterpreter::overlongLinesAreCut()
{
    QFETCH(int, chunkSize);
    QFETCH(bool, lineEnds);

    // The start is 27 bytes long and each character adds 3, so the line comes to exactly three
    // times the limit. A read of that size holds the whole line, and the progress report, where
    // there is one, comes in a second, shorter read.
    QByteArray out("[download] Destination: /v/");
    while (out.size() < I::MaxLineBytes * 3)
        out.append("\xe2\x82\xac");
    if (lineEnds)
        out.append("\n\r[download]  45.2% of ~10.00MiB ETA 00:05\r");

    OutputInterpreter interp(WorkDir);
    for (qsizetype at = 0; at < out.size(); at += chunkSize) {
        // The last piece is shortened to what is left, because sliced must not be asked for bytes
        // past the end.
        interp.feed(QByteArrayView(out).sliced(at, std::min<qsizetype>(chunkSize, out.size() - at)));
        // Checked after each read: the bytes held back for an unfinished line must stay within the
        // limit however long the line grows.
        QVERIFY2(interp.pendingBytes() <= I::MaxLineBytes, QByteArray::number(interp.pendingBytes()));
    }
    // With no line end in the output, the kept start is still waiting; finish is what reads it and
    // sets the destination.
    if (!lineEnds)
        interp.finish({RunEnding::How::Exited, 0});

    const QString dest = interp.panel().destination;
    QVERIFY(!dest.contains(QChar::ReplacementCharacter));
    QVERIFY(dest.startsWith(QStringLiteral("/v/\u20ac")));
    const qsizetype bytes = dest.toUtf8().size() + QByteArray("[download] Destination: ").size();
    // The tag and label, 24 bytes, are added back because the limit covers the whole line and not
    // just the path. Dropping a partly kept 3-byte character costs at most two bytes, so the kept
    // length lies between the limit less two and the limit.
    QVERIFY2(bytes <= I::MaxLineBytes && bytes > I::MaxLineBytes - 3, QByteArray::number(bytes));
    if (lineEnds) {
        QCOMPARE(interp.panel().percent, QStringLiteral("45%"));
        QCOMPARE(interp.panel().completion, eta(QStringLiteral("00:05")));
    }
}

// Each row gives output, how the process ended and a code, which is an exit status, a signal
// number or a system error number depending on the ending.
void TstOutputInterpreter::endOfRun_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("expected");

    const QByteArray dest = "[download] Destination: /v/a.mp4\n";
    const QByteArray progress = "\r[download]  45.2% of ~10.00MiB ETA 00:05\r";
    // At the end no time is expected any more.
    const QStringList started{"location=Saving to Location: /v/a.mp4", "destination=/v/a.mp4", "videoTitle=a",
                              "completion=", "progress=45"};
    const int exited = int(RunEnding::How::Exited);

    // Status 0 means success whatever the last report said, so 45% jumps to 100%. Amber tells this
    // apart from the green of a 100% reported by the downloader.
    QTest::newRow("status 0: 100% in amber")
        << dest + progress << exited << 0
        << started + QStringList{"title=Downloading: a", "percent=100%", "color=amber", "progress=100"};
    QTest::newRow("status 0 without any output")
        << QByteArray() << exited << 0 << QStringList{"percent=100%", "color=amber", "progress=100"};
    QTest::newRow("other status: last percentage in red, bar red, reason")
        << dest + progress << exited << 2
        << started
               + QStringList{"title=Download Failed: the downloader exited with status 2", "percent=45%",
                             "color=red", "bar=red"};
    // Of several errors the last one counts, the warning between them is ignored and the extra
    // blanks before the message are removed. The tag in brackets stays in the title here.
    QTest::newRow("last ERROR line is the reason")
        << dest + progress + "\nERROR: first\nWARNING: x\nERROR:   [generic] unable to connect\n"
        << exited << 1
        << started
               + QStringList{"title=Download Failed: [generic] unable to connect", "percent=45%", "color=red",
                             "bar=red"};
    QTest::newRow("error glued to the progress")
        << dest + "\r[download]  45.2% of ~10.00MiB ETA 00:05ERROR: giving up after 0 retries\n"
        << exited << 1
        << started
               + QStringList{"title=Download Failed: giving up after 0 retries", "percent=45%", "color=red",
                             "bar=red"};
    // The marker comes with no message and is followed by blank pieces. The message is the next
    // piece that has text, so an empty marker must wait for it rather than be taken as the reason.
    QTest::newRow("error message on the next piece")
        << dest + progress + "ERROR: \r\r \r[download] Got error: timed out\n\n"
        << exited << 1
        << started
               + QStringList{"title=Download Failed: [download] Got error: timed out", "percent=45%", "color=red",
                             "bar=red"};
    // The usage error has the program's name in front instead of the ERROR marker. Only the part
    // after the word error is taken over, in brackets behind a fixed explanation.
    QTest::newRow("the downloader's usage error")
        << QByteArray("Usage: yt-dlp [OPTIONS] URL [URL...]\n\nyt-dlp: error: no such option: --bogus\n") << exited
        << 2
        << QStringList{"title=Download Failed: the downloader refused its command line (no such option: --bogus)",
                       "color=red", "bar=red"};
    QTest::newRow("the older downloader's usage error")
        << QByteArray("Usage: youtube-dl [OPTIONS] URL [URL...]\n\nyoutube-dl: error: --retries needs an "
                      "argument\n")
        << exited << 2
        << QStringList{"title=Download Failed: the downloader refused its command line (--retries needs an "
                       "argument)",
                       "color=red", "bar=red"};
    // Nothing follows the marker before the run ends, so the reason falls back to the exit status.
    QTest::newRow("error marker with no message at all")
        << dest + progress + "ERROR: \n"
        << exited << 1
        << started
               + QStringList{"title=Download Failed: the downloader exited with status 1", "percent=45%",
                             "color=red", "bar=red"};
    // The marker counts as an error only where a message can begin, not inside a path. Otherwise a
    // file with such a name would be given as the reason for the failure.
    QTest::newRow("ERROR: inside a file name is no error")
        << QByteArray("[download] Destination: /v/ERROR: x.mp4\n") << exited << 1
        << QStringList{"location=Saving to Location: /v/ERROR: x.mp4",
                       "destination=/v/ERROR: x.mp4",
                       "videoTitle=ERROR: x",
                       "title=Download Failed: the downloader exited with status 1",
                       "color=red",
                       "bar=red"};
    // The last line has no line end, so finish must read what is still waiting before it works out
    // the reason.
    QTest::newRow("unfinished last line is read at the end")
        << dest + "ERROR: boom" << exited << 1
        << QStringList{"location=Saving to Location: /v/a.mp4",
                       "destination=/v/a.mp4",
                       "videoTitle=a",
                       "title=Download Failed: boom",
                       "color=red",
                       "bar=red"};
    // Signal 15 is the ordinary request to terminate and gives the short word Stopped. The next
    // row's signal 9 is named with its number.
    QTest::newRow("killed")
        << dest + progress << int(RunEnding::How::Signalled) << 15
        << started + QStringList{"title=Download Failed: Stopped", "percent=45%", "color=red", "bar=red"};
    QTest::newRow("killed outright")
        << dest + progress << int(RunEnding::How::Signalled) << 9
        << started
               + QStringList{"title=Download Failed: the downloader was stopped by signal 9 (Killed)",
                             "percent=45%", "color=red", "bar=red"};
    // The title loses the tag, the wrapping of the inner error and the account of its cause, while
    // the tip holds the whole message. Rows whose title already shows everything expect the tip to
    // stay at its initial value.
    QTest::newRow("reason without the cause's account, whole in the tip")
        << dest
               + "ERROR: [generic] None: Unable to download webpage: <urlopen error [Errno -2] Name or service not "
                 "known> (caused by URLError(gaierror(-2, 'Name or service not known')))\n"
        << exited << 1
        << QStringList{"location=Saving to Location: /v/a.mp4",
                       "destination=/v/a.mp4",
                       "videoTitle=a",
                       "title=Download Failed: Unable to download webpage: Name or service not known",
                       "titleTip=Download Failed: [generic] None: Unable to download webpage: <urlopen error "
                       "[Errno -2] Name or service not known> (caused by URLError(gaierror(-2, 'Name or service "
                       "not known')))",
                       "color=red",
                       "bar=red"};
    // The times of both files are added: 59 seconds and 1 hour 2 seconds make 3661 seconds, shown
    // as 1:01:01. The hour has no leading zero.
    QTest::newRow("success says how long the files took")
        << dest
               + "\r[download] 100% of 9.00MiB in 00:59\n[download] Destination: /v/b.mp4\n"
                 "\r[download]  45.2% of ~10.00MiB ETA 00:05\r[download] 100% of 9.00MiB in 01:00:02\n"
        << exited << 0
        << QStringList{"location=Saving to Location: /v/b.mp4",
                       "destination=/v/b.mp4",
                       "videoTitle=b",
                       "title=Downloading: b",
                       "percent=100%",
                       "color=amber",
                       "progress=100",
                       "completion=" + I::ElapsedPrefix + "1:01:01"};
    // ENOENT gets a text of its own, since it means that there was no program to start. Another
    // error number, in the next row, is explained with the system's own text.
    QTest::newRow("not found")
        << QByteArray() << int(RunEnding::How::NotStarted) << ENOENT
        << QStringList{"title=Download Failed: no downloader (yt-dlp) was found", "color=red", "bar=red"};
    QTest::newRow("not started, with the reason")
        << QByteArray() << int(RunEnding::How::NotStarted) << ENOEXEC
        << QStringList{"title=Download Failed: the downloader could not be started (" + qt_error_string(ENOEXEC)
                           + ")",
                       "color=red", "bar=red"};
    QTest::newRow("not started, no reason known")
        << QByteArray() << int(RunEnding::How::NotStarted) << 0
        << QStringList{"title=Download Failed: the downloader could not be started", "color=red", "bar=red"};
    QTest::newRow("status unknown")
        << QByteArray() << int(RunEnding::How::Unknown) << 0
        << QStringList{"title=Download Failed: the downloader did not report how it ended", "color=red",
                       "bar=red"};
}

void TstOutputInterpreter::endOfRun()
{
    QFETCH(QByteArray, output);
    QFETCH(int, how);
    QFETCH(int, code);
    QFETCH(QStringList, expected);

    OutputInterpreter interp(WorkDir);
    interp.feed(output);
    // The rows carry the ending as an int and it is turned back into the enum here. The values
    // returned are flags, so Finished is tested with a mask: the call reports the panel's other
    // changes too.
    const I::Changes changes = interp.finish(RunEnding{RunEnding::How(how), code});
    QVERIFY(changes & I::Finished);
    QVERIFY(interp.isFinished());
    // The failed flag must be false for a normal exit with status 0 and true for every other
    // ending, including a signal or a program that never started.
    QCOMPARE(interp.panel().failed, !(how == int(RunEnding::How::Exited) && code == 0));
    QCOMPARE(describe(interp.panel()), expectedPanel(expected));
}

void TstOutputInterpreter::finishOnlyOnce()
{
    OutputInterpreter interp(WorkDir);
    interp.feed("\r[download]  45.2% of ~10.00MiB ETA 00:05\r");
    QVERIFY(interp.finish({RunEnding::How::Exited, 0}) & I::Finished);
    const auto done = describe(interp.panel());
    QCOMPARE(done, expectedPanel({"percent=100%", "color=amber", "progress=100", "completion="}));
    // A second ending, later output or a pause change nothing.
    QCOMPARE(interp.finish({RunEnding::How::Exited, 1}), 0u);
    interp.feed("[download] Destination: /v/b.mp4\n\r[download]  10.0% of 1MiB ETA 00:09");
    interp.settle();
    QCOMPARE(describe(interp.panel()), done);
}

// Each row names a recorded output file, the exit status to end it with and the panel it must lead
// to. The file name column is the name in the working folder, left empty when the run failed
// before any file was named.
void TstOutputInterpreter::recordedOutputs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("completion");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("note");

    const QString took = I::ElapsedPrefix + "00:07";
    QTest::newRow("yt-dlp") << "ytdlp_basic.out" << 0 << "Downloading: clip [clip]"
                            << "clip [clip].mp4"
                            << "100%" << took << 100 << "";
    QTest::newRow("yt-dlp hls") << "ytdlp_hls.out" << 0 << "Downloading: master [master]"
                                << "master [master].mp4"
                                << "100%" << took << 100 << "";
    QTest::newRow("yt-dlp merge") << "ytdlp_dash_merge.out" << 0 << "Downloading: direct [direct]"
                                  << "direct [direct].mp4"
                                  << "100%" << took << 100 << "";
    QTest::newRow("yt-dlp merge of formats 0 and 1") << "ytdlp_dash_parts.out" << 0 << "Downloading: bigmovie"
                                                     << "bigmovie.mp4"
                                                     << "100%" << I::ElapsedPrefix + "00:00" << 100 << "";
    QTest::newRow("newest yt-dlp merge of formats 0 and 1")
        << "ytdlp2026_dash_parts.out" << 0 << "Downloading: bigmovie"
        << "bigmovie.mp4"
        << "100%" << I::ElapsedPrefix + "00:00" << 100 << "";
    QTest::newRow("youtube-dl") << "ytdl_basic.out" << 0 << "Downloading: clip-clip"
                                << "clip-clip.mp4"
                                << "100%" << took << 100 << "";
    // Nothing was downloaded, so there is no time to add up and the completion text is empty
    // instead of showing an elapsed time.
    QTest::newRow("yt-dlp already downloaded") << "ytdlp_already_downloaded.out" << 0 << "Downloading: clip [clip]"
                                               << "clip [clip].mp4"
                                               << "100%"
                                               << "" << 100 << I::SkippedNote;
    QTest::newRow("yt-dlp playlist") << "ytdlp_playlist.out" << 0 << "Downloading: Episode Three (3 of 3)"
                                     << "Episode Three.mp4"
                                     << "100%" << I::ElapsedPrefix + "00:00" << 100 << " (3 of 3)";
    QTest::newRow("yt-dlp subtitles before the video") << "ytdlp_subtitles.out" << 0 << "Downloading: Walk (1)"
                                                       << "Walk (1).mp4"
                                                       << "100%" << I::ElapsedPrefix + "00:00" << 100 << "";
    QTest::newRow("newest yt-dlp subtitles before the video")
        << "ytdlp2026_subtitles.out" << 0 << "Downloading: Walk (1)"
        << "Walk (1).mp4"
        << "100%" << I::ElapsedPrefix + "00:00" << 100 << "";
    QTest::newRow("newest yt-dlp playlist")
        << "ytdlp2026_playlist.out" << 0 << "Downloading: Episode Three (3 of 3)"
        << "Episode Three.mp4"
        << "100%" << I::ElapsedPrefix + "00:00" << 100 << " (3 of 3)";
    QTest::newRow("yt-dlp playlist already downloaded")
        << "ytdlp_playlist_already.out" << 0 << "Downloading: Episode Three (3 of 3)"
        << "Episode Three.mp4"
        << "100%"
        << "" << 100 << " (3 of 3)" + I::SkippedNote;
    // A failed run keeps the last percentage it reached, here 50%, and clears the completion text.
    QTest::newRow("yt-dlp cut short")
        << "ytdlp_err_truncated.out" << 1
        << "Download Failed: [download] Got error: Downloaded 2024000 bytes, expected 4000000 bytes"
        << "clip [clip].mp4"
        << "50%"
        << "" << 50 << "";
    QTest::newRow("yt-dlp timed out")
        << "ytdlp_err_timeout.out" << 1
        << "Download Failed: [download] Got error: timed out. Giving up after 1 retries"
        << "clip [clip].mp4"
        << "13%"
        << "" << 13 << "";
    // The cause's account is left to the tooltip.
    QTest::newRow("yt-dlp refused")
        << "ytdlp_err_refused.out" << 1 << "Download Failed: Unable to download webpage: Connection refused"
        << ""
        << ""
        << "" << 0 << "";
}

void TstOutputInterpreter::recordedOutputs()
{
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    QFETCH(QString, percent);
    QFETCH(QString, completion);
    QFETCH(int, progress);
    QFETCH(QString, note);

    QFile f(QDir(QStringLiteral(ZOK_DOWNLOADER_FIXTURES)).filePath(file));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QByteArray output = f.readAll();
    const RunEnding ending{RunEnding::How::Exited, status};

    // Replays the whole file through a new interpreter, asking nextSize for the length of each
    // read. That length must be at least 1, or the loop would not advance.
    auto run = [&](auto nextSize) {
        OutputInterpreter interp(WorkDir);
        for (qsizetype at = 0; at < output.size();) {
            const qsizetype n = std::min<qsizetype>(nextSize(), output.size() - at);
            interp.feed(QByteArrayView(output).sliced(at, n));
            at += n;
        }
        interp.finish(ending);
        // The lambda returns the panel by value, so the copy outlives the interpreter, which is
        // destroyed here.
        return interp.panel();
    };

    const I::Panel reads = run([] { return 256; });
    QCOMPARE(reads.title, title);
    // The recorded paths are relative, so the location must hold the working folder in front of
    // the name.
    QCOMPARE(reads.location, fileName.isEmpty() ? QString() : I::LocationPrefix + WorkDir + "/" + fileName);
    QCOMPARE(reads.percent, percent);
    QCOMPARE(reads.completion, completion);
    QCOMPARE(reads.percentColor, status == 0 ? I::Amber : I::Red);
    QCOMPARE(reads.progress, progress);
    QCOMPARE(reads.note, note);

    // Any chunking gives the same panel.
    const auto expected = describe(reads);
    // One byte at a time cuts every tag, number, line ending and longer character at each possible
    // place.
    QCOMPARE(describe(run([] { return 1; })), expected);
    // The seeds are fixed, so a failure can be repeated. Each read is between 1 and 299 bytes
    // long, as the upper bound itself is left out.
    for (quint32 seed = 1; seed <= 20; ++seed) {
        QRandomGenerator rng(seed);
        QCOMPARE(describe(run([&rng] { return rng.bounded(1, 300); })), expected);
    }
}

// Each row lists the titles that must appear, in order. Their number is also the number of items,
// so a merge of two parts lists one title and a playlist of three lists three.
void TstOutputInterpreter::eachItemRunsUpOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("titles");
    const QStringList episodes{"Downloading: Episode One (1 of 3)", "Downloading: Episode Two (2 of 3)",
                               "Downloading: Episode Three (3 of 3)"};
    QTest::newRow("merge of formats 0 and 1") << "ytdlp_dash_parts.out" << QStringList{"Downloading: bigmovie"};
    QTest::newRow("newest, merge of formats 0 and 1")
        << "ytdlp2026_dash_parts.out" << QStringList{"Downloading: bigmovie"};
    QTest::newRow("merge of two formats") << "ytdlp_dash_merge.out" << QStringList{"Downloading: direct [direct]"};
    QTest::newRow("hls") << "ytdlp_hls.out" << QStringList{"Downloading: master [master]"};
    // Its percentage falls back as its estimate of the total grows.
    QTest::newRow("newest, hls") << "ytdlp2026_hls_single.out" << QStringList{"Downloading: clip"};
    QTest::newRow("playlist") << "ytdlp_playlist.out" << episodes;
    QTest::newRow("newest, playlist") << "ytdlp2026_playlist.out" << episodes;
    QTest::newRow("playlist already there") << "ytdlp_playlist_already.out" << episodes;
    QTest::newRow("subtitles first") << "ytdlp_subtitles.out" << QStringList{"Downloading: Walk (1)"};
    QTest::newRow("newest, subtitles first") << "ytdlp2026_subtitles.out" << QStringList{"Downloading: Walk (1)"};
}

// However the output is cut into reads, each item's percentage and bar only
// go up and reach 100 once, the title names the item (never a file to be
// merged) and a new item is told once per item after the first.
void TstOutputInterpreter::eachItemRunsUpOnce()
{
    QFETCH(QString, file);
    QFETCH(QStringList, titles);
    QFile f(QDir(QStringLiteral(ZOK_DOWNLOADER_FIXTURES)).filePath(file));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QByteArray output = f.readAll();
    for (const qsizetype size : {qsizetype(1), qsizetype(7), qsizetype(256)}) {
        OutputInterpreter interp(WorkDir);
        QStringList seen;
        // The count starts at 1 because the first item is not told by a flag. Three episodes
        // therefore mean two Item flags.
        int items = 1, completions = 0;
        double percent = 0;
        int progress = 0;
        // Compares each hand-over with the values remembered from the one before. A failed check
        // in here leaves only this callback, so the replay goes on with the test already marked as
        // failed.
        auto sink = [&](I::Changes c) {
            const I::Panel &p = interp.panel();
            // This has to come before the checks below: a hand-over that brings both a new item
            // and its first percentage must be measured from 0, not from the 100 of the item
            // before.
            if (c & I::Item) {
                ++items;
                percent = 0;
                progress = 0;
                QCOMPARE(p.videoTitle, QString()); // not the item before's
            }
            if ((c & I::Title) && !p.title.isEmpty())
                seen << p.title;
            if (c & I::Progress) {
                QVERIFY2(p.progress >= progress, qPrintable(QString::number(p.progress)));
                progress = p.progress;
            }
            if (!(c & I::Percent))
                return;
            const double now = p.percent.chopped(1).toDouble();
            QVERIFY2(now >= percent,
                     qPrintable(QStringLiteral("%1 after %2 (%3)").arg(now).arg(percent).arg(size)));
            // Counts a step up to 100, not each report of it. The downloader may print 100.0% and
            // then 100% for the same file, and the second one must not count again.
            if (now == 100 && percent < 100)
                ++completions;
            // Updated last, as both the check for falling values and the count above need the
            // previous percentage.
            percent = now;
        };
        for (qsizetype at = 0; at < output.size(); at += size)
            interp.feed(QByteArrayView(output).sliced(at, std::min(size, output.size() - at)), sink);
        // Called without the callback, so the 100% that a successful end sets is not counted: the
        // completions have to come from the output itself.
        interp.finish({RunEnding::How::Exited, 0});
        // The same title can be handed over more than once, for example for both parts of a merge.
        // Only repeats are removed and the first appearances keep their order, so a part's own
        // name among them would still fail the comparison.
        seen.removeDuplicates();
        QCOMPARE(seen, titles);
        QCOMPARE(items, int(titles.size()));
        QCOMPARE(completions, int(titles.size()));
    }
}

// The class is declared in a .cpp file and uses Q_OBJECT, so the generated moc code has to be
// included at the end, after the full class is known.
ZOK_TEST_MAIN(TstOutputInterpreter)
#include "tst_outputinterpreter.moc"
