#include "engine/OutputInterpreter.h"

#include "common/PanelTexts.h"

#include "common/NumberText.h"
#include "engine/DownloaderFigures.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>

const QColor OutputInterpreter::Red(255, 65, 65);
const QColor OutputInterpreter::Green(13, 193, 67);
const QColor OutputInterpreter::Amber(254, 189, 56);
const QString OutputInterpreter::RestrictedSpeedText = QString::fromUtf8(paneltexts::kRestrictedSpeed);
const QString OutputInterpreter::CompletionPrefix = QString::fromUtf8(paneltexts::kCompletion);
const QString OutputInterpreter::LocationPrefix = QString::fromUtf8(paneltexts::kLocation);
const QString OutputInterpreter::TitlePrefix = QString::fromUtf8(paneltexts::kDownloading);
const QString OutputInterpreter::NoTitleText = QString::fromUtf8(paneltexts::kNoTitle);
const QString OutputInterpreter::FailedPrefix = QString::fromUtf8(paneltexts::kFailed);
const QString OutputInterpreter::SkippedNote = QString::fromUtf8(paneltexts::kSkipped);
const QString OutputInterpreter::ElapsedPrefix = QString::fromUtf8(paneltexts::kElapsed);
const QString OutputInterpreter::StoppedText = QString::fromUtf8(paneltexts::kStopped);

namespace {

// Markers, written in lower case; the output is compared without regard to
// letter case.
constexpr QByteArrayView DestinationMarker("[download] destination: ");
constexpr QByteArrayView MergerMarker("[merger] merging formats into \"");
constexpr QByteArrayView DownloadMarker("[download]");
constexpr QByteArrayView AlreadyMarker(" has already been downloaded");
constexpr QByteArrayView ErrorMarker("error:");
// Within a line the error stream's marker is taken in capitals only: a lower
// case "error:" inside other text is no message of the downloader.
constexpr QByteArrayView GluedErrorMarker("ERROR:");
constexpr QByteArrayView EtaMarker("eta ");
// The downloader's own complaint about its command line (an option it does
// not know, a missing value): "yt-dlp: error: no such option: --x".
constexpr QByteArrayView UsageMarkers[] = {"yt-dlp: error: ", "youtube-dl: error: "};
// "[download] Downloading item 2 of 3" (older downloaders: "video 2 of 3").
constexpr QByteArrayView ItemMarker("[download] downloading item ");
constexpr QByteArrayView OldItemMarker("[download] downloading video ");
constexpr QByteArrayView InfoMarker("[info] ");
constexpr QByteArrayView FormatsMarker("format(s): ");
constexpr QByteArrayView ElapsedMarker(" in ");
// "[info] Writing video subtitles to: walk.en.vtt": the next file is no video.
constexpr QByteArrayView SubtitlesMarker("[info] writing video subtitles to: ");
// The subtitle formats the downloader writes, in lower case.
constexpr QLatin1StringView SubtitleExtensions[] = {
    QLatin1StringView("vtt"),  QLatin1StringView("srt"),   QLatin1StringView("ass"),  QLatin1StringView("ssa"),
    QLatin1StringView("ttml"), QLatin1StringView("dfxp"),  QLatin1StringView("srv1"), QLatin1StringView("srv2"),
    QLatin1StringView("srv3"), QLatin1StringView("json3"), QLatin1StringView("sbv"),  QLatin1StringView("lrc"),
};

bool hasSubtitleExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QStringView ext = QStringView(path).sliced(dot + 1);
    return std::any_of(std::begin(SubtitleExtensions), std::end(SubtitleExtensions),
                       [ext](QLatin1StringView known) { return ext.compare(known, Qt::CaseInsensitive) == 0; });
}

// "2 of 3" at the start of text: both numbers, or false.
bool readItemNumbers(QByteArrayView text, int &item, int &items)
{
    auto number = [&text](qsizetype &at, int &value) {
        const qsizetype begin = at;
        qint64 v = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && v < 100000000)
            v = v * 10 + (text[at++] - '0');
        value = int(v);
        return at > begin && (at == text.size() || text[at] < '0' || text[at] > '9');
    };
    qsizetype at = 0;
    if (!number(at, item))
        return false;
    if (text.sliced(at).startsWith(" of "))
        at += 4;
    else
        return false;
    return number(at, items) && item >= 1 && items >= item;
}

// More than three years of downloading is not told to the second.
constexpr int kLongestElapsed = 100'000'000;

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString durationText(int seconds)
{
    const int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    return h > 0 ? QString::number(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(s)
                 : twoDigits(m) + QLatin1Char(':') + twoDigits(s);
}

inline char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The helpers work on plain pointers: they run over every byte of the output,
// and must stay quick in unoptimised builds too.
bool matchesAt(QByteArrayView text, qsizetype at, QByteArrayView lowerNeedle)
{
    if (at < 0 || at + lowerNeedle.size() > text.size())
        return false;
    const char *t = text.data() + at;
    const char *n = lowerNeedle.data();
    for (qsizetype k = 0, len = lowerNeedle.size(); k < len; ++k)
        if (lower(t[k]) != n[k])
            return false;
    return true;
}

qsizetype indexOfNoCase(QByteArrayView text, QByteArrayView lowerNeedle, qsizetype from = 0)
{
    const char *const begin = text.data();
    const char first = lowerNeedle.data()[0];
    const char firstUpper = first >= 'a' && first <= 'z' ? char(first - ('a' - 'A')) : first;
    const qsizetype last = text.size() - lowerNeedle.size();
    for (qsizetype i = from; i <= last; ++i)
        if ((begin[i] == first || begin[i] == firstUpper) && matchesAt(text, i, lowerNeedle))
            return i;
    return -1;
}

// "[download]", blanks, then a number directly followed by "%".
bool isProgressLine(QByteArrayView line)
{
    if (!matchesAt(line, 0, DownloadMarker))
        return false;
    const char *p = line.data() + DownloadMarker.size();
    const char *const end = line.data() + line.size();
    while (p < end && isBlank(*p))
        ++p;
    bool digits = false;
    while (p < end && isDigit(*p))
        ++p, digits = true;
    if (p < end && *p == '.')
        for (++p; p < end && isDigit(*p); ++p)
            digits = true;
    return digits && p < end && *p == '%';
}

template <typename T>
OutputInterpreter::Changes assign(T &field, const T &value, OutputInterpreter::Change change)
{
    if (field == value)
        return 0;
    field = value;
    return change;
}

} // namespace

OutputInterpreter::OutputInterpreter(const QString &workingFolder)
    : m_workingFolder(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder)
{
}

void OutputInterpreter::setHost(const QString &host)
{
    m_youtubeHost = host.contains(QLatin1String("youtube"), Qt::CaseInsensitive);
}

void OutputInterpreter::feed(QByteArrayView chunk, const Sink &sink)
{
    if (m_finished)
        return;
    Changes pending = 0;
    const char *p = chunk.data();
    const char *const end = p + chunk.size();
    while (p < end) {
        const char *q = p;
        while (q < end && *q != '\n' && *q != '\r')
            ++q;
        if (q == end) {
            keepPartial(QByteArrayView(p, q - p));
            break;
        }
        if (m_partial.isEmpty() && !m_cutting) {
            applyLine(cutLine(QByteArrayView(p, q - p)), pending, sink);
        } else {
            keepPartial(QByteArrayView(p, q - p));
            applyLine(m_partial, pending, sink);
            m_partial.resize(0); // keeps the buffer for the next split line
            m_cutting = false;
        }
        p = q + 1;
    }
    if (pending)
        sink(pending);
}

// A line never kept longer than MaxLineBytes: a downloader (or a title sent
// by a server) can write a line that never ends, and only its start is read.
// The cut backs off to a character boundary, so no character is split.
QByteArrayView OutputInterpreter::cutLine(QByteArrayView line)
{
    if (line.size() <= MaxLineBytes)
        return line;
    qsizetype at = MaxLineBytes;
    for (int back = 0; back < 3 && at > 0 && (uchar(line[at]) & 0xC0) == 0x80; ++back)
        --at;
    return line.first(at);
}

void OutputInterpreter::keepPartial(QByteArrayView piece)
{
    if (m_cutting)
        return;
    const qsizetype room = MaxLineBytes - m_partial.size();
    if (piece.size() <= room) {
        m_partial.append(piece);
        return;
    }
    // One byte past the limit decides whether the cut splits a character.
    m_partial.append(piece.first(room + 1));
    m_partial.truncate(cutLine(m_partial).size());
    m_cutting = true;
}

OutputInterpreter::Changes OutputInterpreter::feed(QByteArrayView chunk)
{
    Changes all = 0;
    feed(chunk, [&all](Changes c) { all |= c; });
    return all;
}

OutputInterpreter::Changes OutputInterpreter::settle()
{
    if (m_finished || m_partial.isEmpty() || m_inSubtitles)
        return 0;
    return applyProgress(withoutError(m_partial, false), true);
}

// The line without the error message glued to its end. The downloader's
// error stream shares the pipe, so "ERROR:" can follow the last progress
// report on the same line; when nothing follows it there, the message comes
// as the next piece (the downloader writes a carriage return between them).
QByteArrayView OutputInterpreter::withoutError(QByteArrayView line, bool namesFile)
{
    qsizetype at = matchesAt(line, 0, ErrorMarker) ? 0 : -1;
    if (at < 0 && !namesFile)
        at = line.indexOf(GluedErrorMarker);
    if (at < 0)
        return line;
    return line.first(at);
}

void OutputInterpreter::applyLine(QByteArrayView line, Changes &pending, const Sink &sink)
{
    if (line.isEmpty())
        return;

    QString file;
    bool namesFile = false;
    FileKind kind = FileKind::Part;
    if (const qsizetype at = indexOfNoCase(line, DestinationMarker); at >= 0) {
        file = QString::fromUtf8(line.sliced(at + DestinationMarker.size()));
        namesFile = true;
    } else if (const qsizetype at = indexOfNoCase(line, MergerMarker); at >= 0) {
        kind = FileKind::Merged;
        // The merged file replaces the separate parts, which are deleted.
        QByteArrayView name = line.sliced(at + MergerMarker.size());
        if (const qsizetype quote = name.lastIndexOf('"'); quote >= 0)
            name = name.first(quote);
        file = QString::fromUtf8(name);
        namesFile = true;
    } else if (matchesAt(line, 0, DownloadMarker)) {
        // A file that is there already is not downloaded again; the line
        // still names it.
        qsizetype at = -1;
        for (qsizetype from = 0; (from = indexOfNoCase(line, AlreadyMarker, from)) >= 0; ++from)
            at = from;
        if (at > DownloadMarker.size()) {
            QByteArrayView name = line.sliced(DownloadMarker.size(), at - DownloadMarker.size());
            while (!name.isEmpty() && isBlank(name.front()))
                name = name.sliced(1);
            file = QString::fromUtf8(name);
            namesFile = !file.isEmpty();
            kind = FileKind::Skipped;
        }
    } else if (const qsizetype at = indexOfNoCase(line, SubtitlesMarker); at == 0) {
        m_subtitleFile = QString::fromUtf8(line.sliced(at + SubtitlesMarker.size())).trimmed();
        return;
    }
    // A subtitle file (written before the video) is no file of the video's:
    // its name, its figures and its 100% are not shown.
    if (namesFile && kind != FileKind::Merged
        && (hasSubtitleExtension(file) || (!m_subtitleFile.isEmpty() && file == m_subtitleFile))) {
        m_inSubtitles = true;
        return;
    }
    if (namesFile)
        m_inSubtitles = false;

    for (const QByteArrayView marker : UsageMarkers)
        if (matchesAt(line, 0, marker)) {
            m_lastError = QCoreApplication::translate("OutputInterpreter",
                                                      "the downloader refused its command line (%1)")
                              .arg(QString::fromUtf8(line.sliced(marker.size())).trimmed());
            m_errorFollows = false;
            return;
        }
    if (m_errorFollows && !QByteArrayView(line).trimmed().isEmpty()) {
        m_lastError = QString::fromUtf8(line).trimmed();
        m_errorFollows = false;
    }
    const QByteArrayView body = withoutError(line, namesFile);
    if (body.size() < line.size()) {
        m_lastError = QString::fromUtf8(line.sliced(body.size() + ErrorMarker.size())).trimmed();
        m_errorFollows = m_lastError.isEmpty();
    }

    int item = 0, items = 0;
    if (!namesFile) {
        QByteArrayView numbers;
        if (matchesAt(line, 0, ItemMarker))
            numbers = line.sliced(ItemMarker.size());
        else if (matchesAt(line, 0, OldItemMarker))
            numbers = line.sliced(OldItemMarker.size());
        if (!numbers.isEmpty() && readItemNumbers(numbers.trimmed(), item, items)) {
            // The item before has ended: what it changed is handed over first.
            if (pending)
                sink(pending);
            m_inSubtitles = false;
            pending = applyItem(item, items);
            return;
        }
        if (matchesAt(line, 0, InfoMarker))
            if (const qsizetype at = indexOfNoCase(line, FormatsMarker); at >= 0)
                applyFormats(line.sliced(at + FormatsMarker.size()));
    }

    if (namesFile) {
        // What the earlier lines changed belongs to the previous file: hand
        // it over before the title moves on.
        if (pending)
            sink(pending);
        pending = applyDestination(file, kind);
    }
    if (!m_inSubtitles)
        pending |= applyProgress(body, false);
}

// "v360+a69": the files merged into the item's one file. A list of one
// format (or of separate downloads, "a,b") is no merge.
void OutputInterpreter::applyFormats(QByteArrayView list)
{
    const QString text = QString::fromUtf8(list).trimmed();
    QStringList formats = text.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    if (formats.size() < 2 || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char(' ')))
        formats.clear();
    m_formats = formats;
    m_part = -1;
    m_partBytes.clear();
    m_shown = 0;
    m_pctKeyLen = -1; // the cached reading of a percentage belongs to one way of reading
}

OutputInterpreter::Changes OutputInterpreter::applyItem(int item, int items)
{
    const bool after = m_panel.item > 0;
    m_panel.item = item;
    m_panel.items = items;
    m_panel.skipped = false;
    applyFormats({});
    // The next item's title is not known yet: the one before is not lent to it.
    Changes changes = assign(m_panel.videoTitle, QString(), VideoTitle);
    if (after) {
        // The next item starts from nothing, and its own 100% completes it.
        changes |= assign(m_panel.percent, QStringLiteral("0%"), Percent);
        changes |= assign(m_panel.percentColor, Red, PercentColor);
        changes |= assign(m_panel.progress, 0, Progress);
    }
    changes |= updateNote();
    return after ? changes | Item : changes;
}

QString OutputInterpreter::itemText() const
{
    if (m_panel.items <= 0)
        return QString();
    return QCoreApplication::translate("OutputInterpreter", " (%1 of %2)").arg(m_panel.item).arg(m_panel.items);
}

OutputInterpreter::Changes OutputInterpreter::updateNote()
{
    return assign(m_panel.note, itemText() + (m_panel.skipped ? paneltexts::shown(SkippedNote) : QString()), Note);
}

OutputInterpreter::Changes OutputInterpreter::applyProgress(QByteArrayView line, bool unfinished)
{
    QString completion = m_panel.completion;
    bool completionSet = false;
    if (m_youtubeHost) {
        completion = paneltexts::shown(RestrictedSpeedText);
        completionSet = true;
    }
    Changes changes = 0;
    if (isProgressLine(line)) {
        changes |= m_formats.isEmpty() || m_part < 0 ? applyPercent(line) : applyPartPercent(line);
        if (readEta(line, unfinished, completion))
            completionSet = true;
        if (!unfinished)
            readElapsed(line);
    }
    if (completionSet)
        changes |= assign(m_panel.completion, completion, Completion);
    return changes;
}

OutputInterpreter::Changes OutputInterpreter::applyDestination(const QString &path, FileKind kind)
{
    if (path.isEmpty())
        return 0;
    Changes noted = 0;
    if (kind == FileKind::Part && m_formats.isEmpty())
        m_shown = 0; // a file of its own starts from nothing
    if (kind == FileKind::Part && !m_formats.isEmpty()) {
        ++m_part;
        while (m_partBytes.size() <= m_part)
            m_partBytes.append(0);
    }
    if (kind == FileKind::Skipped && !m_panel.skipped) {
        m_panel.skipped = true;
        noted = updateNote();
    }
    const QString absolute = QDir::isAbsolutePath(path)
                                 ? path
                                 : QDir::cleanPath(QDir(m_workingFolder).absoluteFilePath(path));
    Changes changes = assign(m_panel.destination, absolute, Destination);
    changes |= assign(m_panel.location, paneltexts::shown(LocationPrefix) + absolute, Location);

    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString stem = name.left(dot);
    // A file to be merged is named after the merged one with ".f<format>"
    // added: the title is the merged file's.
    for (const QString &format : std::as_const(m_formats))
        if (dot >= 0 && stem.endsWith(QStringLiteral(".f") + format) && stem.size() > format.size() + 2) {
            stem.chop(format.size() + 2);
            break;
        }
    if (dot >= 0)
        changes |= assign(m_panel.videoTitle, stem, VideoTitle);
    if (m_panel.videoTitle.isEmpty())
        changes |= assign(m_panel.title,
                          paneltexts::shown(TitlePrefix) + paneltexts::shown(NoTitleText) + itemText(), Title);
    else if (dot >= 0)
        changes |= assign(m_panel.title, paneltexts::shown(TitlePrefix) + stem + itemText(), Title);
    return changes | noted;
}

// One file of several merged into one: the percentage is that of the whole
// item, each file weighed by its size once it is known (a file still to come
// is taken to be as large as the current one), and it never goes back.
OutputInterpreter::Changes OutputInterpreter::applyPartPercent(QByteArrayView line)
{
    const char *p = line.data() + DownloadMarker.size();
    const char *const end = line.data() + line.size();
    while (p < end && isBlank(*p))
        ++p;
    const char *const number = p;
    while (p < end && (isDigit(*p) || *p == '.'))
        ++p;
    const double percent = numtext::leadingNumber(QString::fromLatin1(number, p - number));
    if (!(percent >= 0 && percent <= 100))
        return 0;
    QByteArrayView rest(p, end - p);
    if (rest.startsWith("% of "))
        m_partBytes[m_part] = std::max(m_partBytes[m_part], downloaderfigures::sizeBytes(rest.sliced(5)));

    const int parts = std::max<int>(int(m_formats.size()), m_part + 1);
    double done = 0;
    bool sized = true;
    for (int k = 0; k <= m_part; ++k) {
        sized = sized && m_partBytes[k] > 0;
        if (k < m_part)
            done += m_partBytes[k];
    }
    double share;
    if (sized) {
        const double current = m_partBytes[m_part];
        share = (done + percent / 100 * current) / (done + current * (parts - m_part));
    } else {
        share = (m_part + percent / 100) / parts;
    }
    m_shown = std::clamp(share * 100, m_shown, 100.0);

    const int whole = int(std::floor(m_shown));
    Changes changes = assign(m_panel.percent, QString::number(whole) + QLatin1Char('%'), Percent);
    changes |= assign(m_panel.percentColor, whole <= 75 ? Red : Green, PercentColor);
    changes |= assign(m_panel.progress, whole, Progress);
    return changes;
}

// "100% of 29.23MiB in 00:00:07": the time the file took.
void OutputInterpreter::readElapsed(QByteArrayView line)
{
    const qsizetype hundred = line.indexOf("100% of ");
    if (hundred < 0)
        return;
    const qsizetype at = indexOfNoCase(line, ElapsedMarker, hundred);
    if (at < 0)
        return;
    QByteArrayView value = line.sliced(at + ElapsedMarker.size());
    qsizetype n = 0;
    while (n < value.size() && !isBlank(value[n]))
        ++n;
    const int seconds = downloaderfigures::durationSeconds(value.first(n));
    if (seconds >= 0)
        m_elapsed = std::min(std::max(m_elapsed, 0) + seconds, kLongestElapsed);
}

// The percentage is read from the four characters at position 12 of the line,
// where the downloader right-aligns it: " 45." shows 45%, "100%" shows 100%.
OutputInterpreter::Changes OutputInterpreter::applyPercent(QByteArrayView line)
{
    constexpr qsizetype From = 11, Length = 4;
    const qsizetype head = std::min<qsizetype>(line.size(), From + Length);
    bool ascii = true;
    for (qsizetype i = 0; i < head; ++i)
        ascii = ascii && static_cast<unsigned char>(line[i]) < 0x80;

    QString text;
    bool recompute = true;
    if (ascii) {
        const QByteArrayView key = line.size() > From ? line.sliced(From, head - From) : QByteArrayView();
        recompute = key.size() != m_pctKeyLen || std::memcmp(key.data(), m_pctKey, size_t(key.size())) != 0;
        if (recompute) {
            m_pctKeyLen = key.size();
            if (!key.isEmpty())
                std::memcpy(m_pctKey, key.data(), size_t(key.size()));
            text = QString::fromLatin1(key);
        }
    } else {
        // Positions count characters: decode enough of the line to hold 15.
        m_pctKeyLen = -1;
        text = QString::fromUtf8(line.first(std::min<qsizetype>(line.size(), 64))).mid(From, Length);
    }
    if (recompute) {
        const double value = numtext::leadingNumber(text);
        const bool number = numtext::isNumber(text);
        // A percentage past 100 is no progress report: the label keeps what
        // it shows, like the bar.
        const bool inRange = value >= 0 && value <= 100;
        m_pctCaption = inRange ? numtext::shortest(value) + QLatin1Char('%') : QString();
        m_pctColor = number && value <= 75 ? Red : Green;
        // "100%" ends a file's download: the bar is full too.
        m_pctProgress = (number || value == 100) && inRange ? int(value) : -1;
        m_pctValue = value;
    }

    // A figure below one already shown for this file (the downloader's
    // estimate of the total grew) leaves the panel as it is.
    if (!m_pctCaption.isEmpty() && m_pctValue < m_shown)
        return 0;
    Changes changes = 0;
    if (!m_pctCaption.isEmpty()) {
        m_shown = m_pctValue;
        changes |= assign(m_panel.percent, m_pctCaption, Percent);
        changes |= assign(m_panel.percentColor, m_pctColor, PercentColor);
    }
    if (m_pctProgress >= 0)
        changes |= assign(m_panel.progress, m_pctProgress, Progress);
    return changes;
}

// Whether an ETA at the very end of an unfinished line is whole: "Unknown",
// or digits in groups of two after the first colon (00:05, 01:02:03).
static bool etaLooksWhole(QByteArrayView value)
{
    if (value == QByteArrayView("Unknown"))
        return true;
    qsizetype group = 0;
    bool colon = false;
    for (char c : value) {
        if (isDigit(c)) {
            ++group;
        } else if (c == ':' && group > 0) {
            colon = true;
            group = 0;
        } else {
            return false;
        }
    }
    return colon && group == 2;
}

// The whole value after "ETA ": 00:05, 01:02:03, Unknown. On an unfinished
// line a value that reaches the end of the text is taken only when whole.
bool OutputInterpreter::readEta(QByteArrayView line, bool unfinished, QString &completion)
{
    qsizetype at = -1;
    for (qsizetype from = 0; (at = indexOfNoCase(line, EtaMarker, from)) > 0; from = at + 1)
        if (isBlank(line[at - 1]))
            break;
    if (at < 0)
        return false;
    qsizetype begin = at + EtaMarker.size();
    while (begin < line.size() && isBlank(line[begin]))
        ++begin;
    qsizetype end = begin;
    while (end < line.size() && !isBlank(line[end]))
        ++end;
    const QByteArrayView value = line.sliced(begin, end - begin);
    if (value.isEmpty())
        return false;
    if (unfinished && end == line.size() && !etaLooksWhole(value))
        return false;
    if (value != QByteArrayView(m_etaKey)) {
        m_etaKey = value.toByteArray();
        m_etaCaption = paneltexts::shown(CompletionPrefix) + QString::fromUtf8(value);
    }
    completion = m_etaCaption;
    return true;
}

OutputInterpreter::Changes OutputInterpreter::finish(const RunEnding &ending)
{
    if (m_finished)
        return 0;
    Changes changes = 0;
    if (!m_partial.isEmpty()) {
        Changes pending = 0;
        applyLine(m_partial, pending, [&changes](Changes c) { changes |= c; });
        changes |= pending;
        m_partial.clear();
        m_cutting = false;
    }
    m_finished = true;
    changes |= Finished;
    // An estimate of the time left is stale now: a finished run says how
    // long its downloads took (when the downloader told), others nothing.
    const QString elapsed = ending.succeeded() && m_elapsed >= 0
                                ? paneltexts::shown(ElapsedPrefix) + durationText(m_elapsed)
                                : QString();
    // Always handed over: the panel's own "00:00" is no time either.
    m_panel.completion = elapsed;
    changes |= Completion;
    if (ending.succeeded()) {
        changes |= assign(m_panel.percent, QStringLiteral("100%"), Percent);
        changes |= assign(m_panel.percentColor, Amber, PercentColor);
        changes |= assign(m_panel.progress, 100, Progress);
        return changes;
    }
    m_panel.failed = true;
    changes |= assign(m_panel.percentColor, Red, PercentColor);
    changes |= assign(m_panel.barColor, Red, BarColor);
    const QString reason = m_lastError.isEmpty() ? failureReason(ending) : m_lastError;
    const QString shown = downloaderfigures::shortReason(reason);
    changes |= assign(m_panel.titleTip, shown == reason ? QString() : paneltexts::shown(FailedPrefix) + reason,
                      Title);
    changes |= assign(m_panel.title, paneltexts::shown(FailedPrefix) + shown, Title);
    return changes;
}

QString OutputInterpreter::failureReason(const RunEnding &ending)
{
    switch (ending.how) {
    case RunEnding::How::NotRun:
        return QCoreApplication::translate("OutputInterpreter", "the downloader could not be started");
    case RunEnding::How::NotStarted:
        if (ending.code == ENOENT && !ending.missing.isEmpty())
            return QCoreApplication::translate("OutputInterpreter",
                                               "the downloader could not be started (%1 was not found)")
                .arg(ending.missing);
        if (ending.code == ENOENT)
            return QCoreApplication::translate("OutputInterpreter", "no downloader (yt-dlp) was found");
        if (ending.code == 0)
            return QCoreApplication::translate("OutputInterpreter", "the downloader could not be started");
        return QCoreApplication::translate("OutputInterpreter", "the downloader could not be started (%1)")
            .arg(qt_error_string(ending.code));
    case RunEnding::How::Signalled:
        // Ended on request (Close All, the session, the user's own kill):
        // nothing went wrong with the download.
        if (ending.code == SIGTERM || ending.code == SIGINT || ending.code == SIGHUP)
            return paneltexts::shown(StoppedText);
        if (const char *name = ::strsignal(ending.code))
            return QCoreApplication::translate("OutputInterpreter", "the downloader was stopped by signal %1 (%2)")
                .arg(ending.code)
                .arg(QString::fromLocal8Bit(name));
        return QCoreApplication::translate("OutputInterpreter", "the downloader was stopped by signal %1")
            .arg(ending.code);
    case RunEnding::How::Exited:
        return QCoreApplication::translate("OutputInterpreter", "the downloader exited with status %1")
            .arg(ending.code);
    case RunEnding::How::Unknown: break;
    }
    return QCoreApplication::translate("OutputInterpreter", "the downloader did not report how it ended");
}
