#pragma once
// One line of the downloader's listing of an address (one JSON object a line,
// as `--flat-playlist -j` prints them), read into what the playlist window
// needs: an item of a playlist, a single video, the downloader's error line,
// or nothing of use. Only what an item shows and downloads is kept, each
// text bounded, so a listing of thousands of items stays small.
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace playlist {

// One item of a playlist.
struct Entry
{
    int number = 0;                 // its place in the playlist (1 up); 0 unknown
    QString title;                  // empty: none given
    std::optional<double> duration; // seconds, when known
    QString address;                // what downloads it; empty: none usable

    bool operator==(const Entry &) const = default;
};

struct ListingLine
{
    enum class Kind {
        Ignored,  // a warning, a progress note, a line that could not be read
        Entry,    // an item of a playlist (entry; playlistTitle when given)
        Playlist, // a whole playlist in one object (playlistTitle, entries)
        Video,    // a single video: nothing to choose
        Error,    // the downloader's error line (message)
    };
    Kind kind = Kind::Ignored;
    Entry entry;
    QString playlistTitle;
    QList<Entry> entries;
    QString message;

    bool operator==(const ListingLine &) const = default;
};

// Titles and error lines longer than this are cut, ending in an ellipsis.
constexpr qsizetype kMaxTitleChars = 400;
// An address longer than this is not one a download can use.
constexpr qsizetype kMaxAddressChars = 8192;

// Reads one line, without its line end (a CR before it is ignored).
ListingLine readLine(QByteArrayView line);

// "0:07", "1:05", "1:02:03"; empty for a duration that is not one.
QString durationText(std::optional<double> seconds);

} // namespace playlist
