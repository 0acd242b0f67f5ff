#include "engine/OutputInterpreter.h"

#include "common/NumberText.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstring>

const QColor OutputInterpreter::Red(255, 65, 65);
const QColor OutputInterpreter::Green(13, 193, 67);
const QColor OutputInterpreter::Amber(254, 189, 56);
const QString OutputInterpreter::RestrictedSpeedText = QStringLiteral(
    "Expected Video Download Completion: - (Download speed is restricted by server.)");
const QString OutputInterpreter::CompletionPrefix = QStringLiteral("Expected Video Download Completion: ");
const QString OutputInterpreter::LocationPrefix = QStringLiteral("Saving to Location: ");
const QString OutputInterpreter::TitlePrefix = QStringLiteral("Downloading: ");
const QString OutputInterpreter::NoTitleText = QStringLiteral("Video Name Not Available");
const QString OutputInterpreter::FailedPrefix = QStringLiteral("Download Failed: ");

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
    if (m_finished || m_partial.isEmpty())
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
    if (const qsizetype at = indexOfNoCase(line, DestinationMarker); at >= 0) {
        file = QString::fromUtf8(line.sliced(at + DestinationMarker.size()));
        namesFile = true;
    } else if (const qsizetype at = indexOfNoCase(line, MergerMarker); at >= 0) {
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
        }
    }

    for (const QByteArrayView marker : UsageMarkers)
        if (matchesAt(line, 0, marker)) {
            m_lastError = QStringLiteral("the downloader refused its command line (%1)")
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

    if (namesFile) {
        // What the earlier lines changed belongs to the previous file: hand
        // it over before the title moves on.
        if (pending)
            sink(pending);
        pending = applyDestination(file);
    }
    pending |= applyProgress(body, false);
}

OutputInterpreter::Changes OutputInterpreter::applyProgress(QByteArrayView line, bool unfinished)
{
    QString completion = m_panel.completion;
    bool completionSet = false;
    if (m_youtubeHost) {
        completion = RestrictedSpeedText;
        completionSet = true;
    }
    Changes changes = 0;
    if (isProgressLine(line)) {
        changes |= applyPercent(line);
        if (readEta(line, unfinished, completion))
            completionSet = true;
    }
    if (completionSet)
        changes |= assign(m_panel.completion, completion, Completion);
    return changes;
}

OutputInterpreter::Changes OutputInterpreter::applyDestination(const QString &path)
{
    if (path.isEmpty())
        return 0;
    const QString absolute = QDir::isAbsolutePath(path)
                                 ? path
                                 : QDir::cleanPath(QDir(m_workingFolder).absoluteFilePath(path));
    Changes changes = assign(m_panel.destination, absolute, Destination);
    changes |= assign(m_panel.location, LocationPrefix + absolute, Location);

    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        changes |= assign(m_panel.videoTitle, name.left(dot), VideoTitle);
    if (m_panel.videoTitle.isEmpty())
        changes |= assign(m_panel.title, TitlePrefix + NoTitleText, Title);
    else if (dot >= 0)
        changes |= assign(m_panel.title, TitlePrefix + name.left(dot), Title);
    return changes;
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
        m_pctProgress = number && inRange ? int(value) : -1;
    }

    Changes changes = 0;
    if (!m_pctCaption.isEmpty()) {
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
        m_etaCaption = CompletionPrefix + QString::fromUtf8(value);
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
    if (ending.succeeded()) {
        changes |= assign(m_panel.percent, QStringLiteral("100%"), Percent);
        changes |= assign(m_panel.percentColor, Amber, PercentColor);
        return changes;
    }
    m_panel.failed = true;
    changes |= assign(m_panel.percentColor, Red, PercentColor);
    changes |= assign(m_panel.barColor, Red, BarColor);
    const QString reason = m_lastError.isEmpty() ? failureReason(ending) : m_lastError;
    changes |= assign(m_panel.title, FailedPrefix + reason, Title);
    return changes;
}

QString OutputInterpreter::failureReason(const RunEnding &ending)
{
    switch (ending.how) {
    case RunEnding::How::NotRun: return QStringLiteral("the downloader could not be started");
    case RunEnding::How::NotStarted:
        if (ending.code == ENOENT && !ending.missing.isEmpty())
            return QStringLiteral("the downloader could not be started (%1 was not found)").arg(ending.missing);
        if (ending.code == ENOENT)
            return QStringLiteral("no downloader (yt-dlp) was found");
        if (ending.code == 0)
            return QStringLiteral("the downloader could not be started");
        return QStringLiteral("the downloader could not be started (%1)").arg(qt_error_string(ending.code));
    case RunEnding::How::Signalled:
        if (const char *name = ::strsignal(ending.code))
            return QStringLiteral("the downloader was stopped by signal %1 (%2)")
                .arg(ending.code)
                .arg(QString::fromLocal8Bit(name));
        return QStringLiteral("the downloader was stopped by signal %1").arg(ending.code);
    case RunEnding::How::Exited: return QStringLiteral("the downloader exited with status %1").arg(ending.code);
    case RunEnding::How::Unknown: break;
    }
    return QStringLiteral("the downloader did not report how it ended");
}
