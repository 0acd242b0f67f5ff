// The reader of the downloader's listing lines: items with and without their
// texts, a single video, a whole playlist in one object, error lines, lines
// that are not JSON, and texts far longer than any row shows.
#include "playlist/PlaylistLine.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QtTest>

using playlist::Entry;
using playlist::ListingLine;
using Kind = playlist::ListingLine::Kind;

// Lets a ListingLine travel in a QVariant, which a test data column needs. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(playlist::ListingLine)

namespace {

// What is not set here keeps its default, and linesAreRead compares those fields too: an item line
// must come back without a message and without a list of entries.
ListingLine entryLine(Entry e, const QString &playlistTitle = QString())
{
    ListingLine l;
    l.kind = Kind::Entry;
    l.entry = std::move(e);
    l.playlistTitle = playlistTitle;
    return l;
}

// The expected result for lines that carry no item: an error with its text, or a line to be
// ignored.
ListingLine kindOnly(Kind k, const QString &message = QString())
{
    ListingLine l;
    l.kind = k;
    l.message = message;
    return l;
}

} // namespace

// Three table-driven tests: what readLine makes of one line, how it shortens long texts, and how
// durationText writes a duration.
class TstPlaylistLine : public QObject
{
    Q_OBJECT
private slots:
    void linesAreRead_data();
    void linesAreRead();
    void hugeTextsAreCut_data();
    void hugeTextsAreCut();
    void durationsAreShown_data();
    void durationsAreShown();
};

// Each row gives one line as the downloader prints it and the whole result expected. Number 0, an
// empty text and no duration stand for "not told".
void TstPlaylistLine::linesAreRead_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<ListingLine>("expected");

    QTest::newRow("flat item with everything")
        << QByteArray(R"({"_type": "url", "url": "https://v.example/watch?v=1", "title": "First", )"
                      R"("duration": 65.0, "playlist_index": 1, "playlist_title": "Show", "playlist": "Show"})")
        << entryLine({1, "First", 65.0, "https://v.example/watch?v=1"}, "Show");
    // A JSON null counts like a missing key: the title stays empty and the duration unset.
    QTest::newRow("item without title or duration")
        << QByteArray(R"({"_type": "url", "url": "https://v.example/2", "title": null, "duration": null, )"
                      R"("playlist_index": 2})")
        << entryLine({2, QString(), std::nullopt, "https://v.example/2"});
    // The bare "abc123" cannot be opened without its site, so webpage_url is taken where both are
    // given.
    QTest::newRow("page address wins over the item's url")
        << QByteArray(R"({"_type": "url_transparent", "url": "abc123", "ie_key": "Site", )"
                      R"("webpage_url": "https://v.example/p/abc123", "playlist_index": 3})")
        << entryLine({3, QString(), std::nullopt, "https://v.example/p/abc123"});
    // Without playlist_index the number is 0, and without playlist_title the name comes from
    // "playlist".
    QTest::newRow("identifier alone is kept as the address")
        << QByteArray(R"({"_type": "url", "url": "abc123", "ie_key": "Site", "playlist": "P"})")
        << entryLine({0, QString(), std::nullopt, "abc123"}, "P");
    // A line split at the line feed still ends in a carriage return if the output used both; the
    // item must be read all the same.
    QTest::newRow("carriage return before the line end")
        << QByteArray("{\"_type\": \"url\", \"url\": \"https://v.example/4\", \"playlist_index\": 4}\r")
        << entryLine({4, QString(), std::nullopt, "https://v.example/4"});
    // The line break becomes a space and both colour sequences go completely, digits included,
    // which leaves "Two lines red".
    QTest::newRow("title with line breaks and an escape sequence") << QByteArray(
        R"({"_type": "url", "url": "https://v.example/5", "title": "Two\nlines \u001b[31mred\u001b[0m", )"
        R"("playlist_index": 5})") << entryLine({5, "Two lines red", std::nullopt, "https://v.example/5"});
    // The address is dropped but the item stays, with its number and title, so the row count still
    // matches the playlist.
    QTest::newRow("address with a line break is not usable") << QByteArray(
        R"({"_type": "url", "url": "https://v.example/6\n--exec", "title": "T", "playlist_index": 6})")
                                                             << entryLine({6, "T", std::nullopt, QString()});
    // A duration of -3 gives none, and an index of 1.5 gives 0 instead of being rounded to 1 or 2.
    QTest::newRow("negative, fractional and huge numbers are unknown")
        << QByteArray(R"({"_type": "url", "url": "u", "duration": -3, "playlist_index": 1.5})")
        << entryLine({0, QString(), std::nullopt, "u"});
    // Numbers in quotes are not converted: "65" gives no duration and "2" gives number 0.
    QTest::newRow("numbers written as texts are unknown")
        << QByteArray(R"({"_type": "url", "url": "u", "duration": "65", "playlist_index": "2"})")
        << entryLine({0, QString(), std::nullopt, "u"});
    // There is no _type here; the playlist fields make it an item and not a single video.
    QTest::newRow("full item of a playlist")
        << QByteArray(R"({"id": "x", "title": "Full", "webpage_url": "https://v.example/x", "duration": 3, )"
                      R"("playlist_index": 7, "playlist_id": "PL", "playlist_title": "Mix"})")
        << entryLine({7, "Full", 3.0, "https://v.example/x"}, "Mix");

    // The counterpart of the row above: again no _type, but playlist and playlist_index are null,
    // so it is a video of its own. The address is the page's, not the one inside formats.
    ListingLine video;
    video.kind = Kind::Video;
    video.entry = {0, "Clip", 12.0, "https://v.example/clip"};
    QTest::newRow("single video") << QByteArray(
        R"({"id": "clip", "title": "Clip", "webpage_url": "https://v.example/clip", "duration": 12, )"
        R"("playlist": null, "playlist_index": null, "formats": [{"url": "https://cdn/1"}]})")
                                  << video;
    // The same clip told by its _type alone; the line has no duration, so none is expected.
    ListingLine typedVideo = video;
    typedVideo.entry = {0, "Clip", std::nullopt, "https://v.example/clip"};
    QTest::newRow("single video by its type")
        << QByteArray(R"({"_type": "video", "title": "Clip", "webpage_url": "https://v.example/clip"})")
        << typedVideo;

    // "A" has no playlist_index and takes its place in the list, 1, while "B" keeps its own 5. The
    // 7 between them is no object and is passed over.
    ListingLine whole;
    whole.kind = Kind::Playlist;
    whole.playlistTitle = "Whole";
    whole.entries = {{1, "A", std::nullopt, "https://v.example/a"}, {5, "B", 2.0, "https://v.example/b"}};
    QTest::newRow("whole playlist in one object") << QByteArray(
        R"({"_type": "playlist", "title": "Whole", "entries": [)"
        R"({"_type": "url", "url": "https://v.example/a", "title": "A"}, 7, )"
        R"({"_type": "url", "url": "https://v.example/b", "title": "B", "duration": 2, "playlist_index": 5}]})")
                                                  << whole;
    // Still a playlist and not an ignored line, so an empty playlist can be told apart from noise.
    ListingLine empty;
    empty.kind = Kind::Playlist;
    QTest::newRow("playlist without entries")
        << QByteArray(R"({"_type": "playlist", "title": null, "entries": []})") << empty;

    QTest::newRow("error line")
        << QByteArray("ERROR: [generic] Unable to download webpage: HTTP Error 404: Not Found")
        << kindOnly(Kind::Error, "ERROR: [generic] Unable to download webpage: HTTP Error 404: Not Found");
    // The colour sequences and the carriage return go before the line is judged; with them in
    // front it would not begin with "ERROR:".
    QTest::newRow("coloured error line") << QByteArray("\x1b[0;31mERROR:\x1b[0m Unsupported URL: http://x/\r")
                                         << kindOnly(Kind::Error, "ERROR: Unsupported URL: http://x/");
    // Warnings and progress notes are dropped with their text: the expected message is empty.
    QTest::newRow("warning") << QByteArray("WARNING: [generic] Falling back on generic information extractor")
                             << kindOnly(Kind::Ignored);
    QTest::newRow("progress note")
        << QByteArray("[youtube:tab] PL: Downloading page 1") << kindOnly(Kind::Ignored);
    QTest::newRow("empty line") << QByteArray() << kindOnly(Kind::Ignored);
    // The title's closing quote and the brace are missing, as when the output stops in mid-line.
    // Nothing is salvaged from it.
    QTest::newRow("broken JSON") << QByteArray(R"({"_type": "url", "url": "https://v.example/1", "title": "Fir)")
                                 << kindOnly(Kind::Ignored);
    QTest::newRow("JSON that is no object") << QByteArray(R"(["_type", "url"])") << kindOnly(Kind::Ignored);
    // The length 5 is given because the text holds a zero byte, where the array would otherwise
    // end.
    QTest::newRow("binary noise") << QByteArray("\xff\xfe{\x00\x01", 5) << kindOnly(Kind::Ignored);
}

void TstPlaylistLine::linesAreRead()
{
    QFETCH(QByteArray, line);
    QFETCH(ListingLine, expected);
    const ListingLine got = playlist::readLine(line);
    // Compared as int so that a failure prints both values. The kind comes first, since the other
    // fields mean little if it is wrong.
    QCOMPARE(int(got.kind), int(expected.kind));
    QCOMPARE(got.entry.number, expected.entry.number);
    QCOMPARE(got.entry.title, expected.entry.title);
    // Both sides must agree on having a duration before either is dereferenced below.
    QCOMPARE(got.entry.duration.has_value(), expected.entry.duration.has_value());
    if (expected.entry.duration)
        QCOMPARE(*got.entry.duration, *expected.entry.duration);
    QCOMPARE(got.entry.address, expected.entry.address);
    QCOMPARE(got.playlistTitle, expected.playlistTitle);
    QCOMPARE(got.message, expected.message);
    QVERIFY(got.entries == expected.entries);
}

// A row with an empty titleStart is an error line; hugeTextsAreCut chooses its checks by that.
void TstPlaylistLine::hugeTextsAreCut_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("titleStart"); // what the kept title begins with
    QTest::addColumn<QString>("message");    // the start of the kept error line

    const QByteArray many(5 * 1024 * 1024, 'a');
    QTest::newRow("five megabyte title")
        << (R"({"_type": "url", "url": "https://v.example/1", "playlist_index": 1, "title": ")" + many + "\"}")
        << QString(QLatin1Char('a')) << QString();
    // A character outside the basic plane (two UTF-16 units) across the cut.
    QByteArray wide;
    for (int i = 0; i < 1000; ++i)
        wide += "\xF0\x9F\x8E\xAC";
    QTest::newRow("title of wide characters")
        << (R"({"_type": "url", "url": "https://v.example/1", "playlist_index": 1, "title": ")" + wide + "\"}")
        << QString::fromUtf8("\xF0\x9F\x8E\xAC") << QString();
    QTest::newRow("huge error line") << ("ERROR: " + many) << QString() << QStringLiteral("ERROR: aaa");
}

void TstPlaylistLine::hugeTextsAreCut()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, titleStart);
    QFETCH(QString, message);
    const ListingLine got = playlist::readLine(line);
    if (!titleStart.isEmpty()) {
        QCOMPARE(int(got.kind), int(Kind::Entry));
        QCOMPARE(got.entry.address, QStringLiteral("https://v.example/1"));
        // The limit counts UTF-16 units, as QString::size does, and the ellipsis is part of it.
        QVERIFY2(got.entry.title.size() <= playlist::kMaxTitleChars,
                 qPrintable(QString::number(got.entry.title.size())));
        QVERIFY(got.entry.title.startsWith(titleStart));
        // U+2026, the ellipsis, marks a shortened text. The unit before it, at size - 2, must not
        // be a high surrogate, whose other half would have been cut off.
        QCOMPARE(got.entry.title.back(), QChar(0x2026));
        // Never half of a character.
        QVERIFY(!got.entry.title.at(got.entry.title.size() - 2).isHighSurrogate());
    } else {
        QCOMPARE(int(got.kind), int(Kind::Error));
        QVERIFY(got.message.startsWith(message));
        // Error lines have a limit of their own: 1,000 units, ellipsis included.
        QVERIFY2(got.message.size() <= 1000, qPrintable(QString::number(got.message.size())));
        QCOMPARE(got.message.back(), QChar(0x2026));
    }
}

void TstPlaylistLine::durationsAreShown_data()
{
    QTest::addColumn<double>("seconds"); // negative: none
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << -1.0 << QString();
    QTest::newRow("zero") << 0.0 << "0:00";
    QTest::newRow("seconds") << 7.0 << "0:07";
    // Rounded to whole seconds before being split: 64.6 becomes 65, which is 1:05.
    QTest::newRow("rounded") << 64.6 << "1:05";
    QTest::newRow("minutes") << 599.0 << "9:59";
    // 3723 is 1 x 3600 + 2 x 60 + 3. Once there are hours, the minutes get two digits.
    QTest::newRow("hours") << 3723.0 << "1:02:03";
    // 90000 / 3600 is 25: hours run on past 24 and do not turn into days.
    QTest::newRow("a day and more") << 90000.0 << "25:00:00";
    // NaN is not below 0, so durationsAreShown hands it over as a present value, and durationText
    // itself has to answer with an empty text.
    QTest::newRow("not a number") << std::nan("") << QString();
}

void TstPlaylistLine::durationsAreShown()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    // A double column cannot hold "no value", so a negative number stands for it.
    const std::optional<double> d = seconds < 0 ? std::nullopt : std::optional<double>(seconds);
    QCOMPARE(playlist::durationText(d), text);
}

ZOK_TEST_MAIN(TstPlaylistLine)
#include "tst_playlistline.moc"
