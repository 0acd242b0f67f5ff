#include "playlist/PlaylistLine.h"

#include "common/LineBreaks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <limits>

namespace playlist {

namespace {

constexpr qsizetype kMaxMessageChars = 1000;
// Longer than any real programme, short of what a whole number can hold.
constexpr double kMaxSeconds = 1e9;

QString cut(const QString &text, qsizetype most)
{
    if (text.size() <= most)
        return text;
    qsizetype keep = most - 1;
    if (text.at(keep - 1).isHighSurrogate())
        --keep; // never half of a character
    return text.left(keep) + QChar(0x2026);
}

// A text field as one printable line: a title may carry line breaks or a
// terminal's escape sequences, which no list row should act on. A huge text
// is cut before it is cleaned, so the cost stays bounded.
QString oneLineText(const QJsonValue &v, qsizetype most)
{
    if (!v.isString())
        return QString();
    QString s = v.toString();
    if (s.size() > most * 4)
        s.truncate(most * 4);
    return cut(linebreaks::printable(s).trimmed(), most);
}

QString stringOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

bool isUsableAddress(const QString &a)
{
    if (a.isEmpty() || a.size() > kMaxAddressChars)
        return false;
    for (QChar c : a)
        if (c.category() == QChar::Other_Control || linebreaks::isBreak(c))
            return false;
    return true;
}

// The page of the item when the downloader names one, else whatever it
// gave as the item's address (an identifier its extractor takes).
QString addressOf(const QJsonObject &o)
{
    const QString page = stringOf(o, "webpage_url").trimmed();
    if (isUsableAddress(page) && page.contains(QLatin1String("://")))
        return page;
    const QString url = stringOf(o, "url").trimmed();
    if (isUsableAddress(url))
        return url;
    return isUsableAddress(page) ? page : QString();
}

int wholeOf(const QJsonValue &v)
{
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d < 1 || d > std::numeric_limits<int>::max() || d != std::floor(d))
        return 0;
    return static_cast<int>(d);
}

Entry entryOf(const QJsonObject &o)
{
    Entry e;
    e.number = wholeOf(o.value(QLatin1String("playlist_index")));
    e.title = oneLineText(o.value(QLatin1String("title")), kMaxTitleChars);
    if (const QJsonValue d = o.value(QLatin1String("duration")); d.isDouble()) {
        const double s = d.toDouble();
        if (std::isfinite(s) && s >= 0 && s < kMaxSeconds)
            e.duration = s;
    }
    e.address = addressOf(o);
    return e;
}

QString playlistTitleOf(const QJsonObject &o)
{
    for (const char *key : {"playlist_title", "playlist"})
        if (const QString t = oneLineText(o.value(QLatin1String(key)), kMaxTitleChars); !t.isEmpty())
            return t;
    return QString();
}

// Whether the downloader said the object belongs to a playlist.
bool inPlaylist(const QJsonObject &o)
{
    const QString type = stringOf(o, "_type");
    // A flat listing's items only point at their pages.
    if (type == QLatin1String("url") || type == QLatin1String("url_transparent"))
        return true;
    if (wholeOf(o.value(QLatin1String("playlist_index"))) > 0)
        return true;
    return !stringOf(o, "playlist_id").isEmpty() || !stringOf(o, "playlist").isEmpty();
}

} // namespace

ListingLine readLine(QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    ListingLine out;
    const QByteArrayView trimmed = line.trimmed();
    if (trimmed.startsWith('{')) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(trimmed.toByteArray(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return out;
        const QJsonObject o = doc.object();
        const QString type = stringOf(o, "_type");
        if (type == QLatin1String("playlist") || type == QLatin1String("multi_video")) {
            out.kind = ListingLine::Kind::Playlist;
            out.playlistTitle = oneLineText(o.value(QLatin1String("title")), kMaxTitleChars);
            if (out.playlistTitle.isEmpty())
                out.playlistTitle = playlistTitleOf(o);
            const QJsonArray entries = o.value(QLatin1String("entries")).toArray();
            for (qsizetype i = 0; i < entries.size(); ++i) {
                if (!entries.at(i).isObject())
                    continue;
                Entry e = entryOf(entries.at(i).toObject());
                if (e.number == 0)
                    e.number = static_cast<int>(std::min<qsizetype>(i + 1, std::numeric_limits<int>::max()));
                out.entries << e;
            }
            return out;
        }
        out.kind = inPlaylist(o) ? ListingLine::Kind::Entry : ListingLine::Kind::Video;
        out.entry = entryOf(o);
        out.playlistTitle = playlistTitleOf(o);
        return out;
    }
    // Only the start of a very long line can be the error's own words.
    const QString text = linebreaks::printable(QString::fromUtf8(trimmed.first(
                                                   std::min<qsizetype>(trimmed.size(), 4 * kMaxMessageChars))))
                             .trimmed();
    if (text.startsWith(QLatin1String("ERROR:"))) {
        out.kind = ListingLine::Kind::Error;
        out.message = cut(text, kMaxMessageChars);
    }
    return out;
}

QString durationText(std::optional<double> seconds)
{
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds >= kMaxSeconds)
        return QString();
    const qint64 s = std::llround(*seconds);
    const qint64 h = s / 3600, m = (s / 60) % 60, sec = s % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(sec, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(sec, 2, 10, QLatin1Char('0'));
}

} // namespace playlist
