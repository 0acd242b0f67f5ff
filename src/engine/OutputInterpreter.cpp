#include "engine/OutputInterpreter.h"

#include "app/NumberText.h"

#include <QDir>
#include <algorithm>
#include <cstring>

const QColor OutputInterpreter::Red(255, 65, 65);
const QColor OutputInterpreter::Green(13, 193, 67);
const QColor OutputInterpreter::Amber(254, 189, 56);
const QString OutputInterpreter::RestrictedSpeedText =
    QStringLiteral("Expected Video Download Completion: - (Download speed is restricted by server.)");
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
constexpr QByteArrayView ErrorMarker("error:");
constexpr QByteArrayView EtaMarker("eta ");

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

OutputInterpreter::Changes OutputInterpreter::feed(QByteArrayView chunk)
{
    if (m_finished)
        return 0;
    Changes changes = 0;
    const char *p = chunk.data();
    const char *const end = p + chunk.size();
    while (p < end) {
        const char *q = p;
        while (q < end && *q != '\n' && *q != '\r')
            ++q;
        if (q == end) {
            m_partial.append(p, q - p);
            break;
        }
        if (m_partial.isEmpty()) {
            changes |= applyLine(QByteArrayView(p, q - p));
        } else {
            m_partial.append(p, q - p);
            changes |= applyLine(m_partial);
            m_partial.resize(0); // keeps the buffer for the next split line
        }
        p = q + 1;
    }
    return changes;
}

OutputInterpreter::Changes OutputInterpreter::applyLine(QByteArrayView line)
{
    if (line.isEmpty())
        return 0;
    Changes changes = 0;
    QString completion = m_panel.completion;
    bool completionSet = false;
    if (m_youtubeHost) {
        completion = RestrictedSpeedText;
        completionSet = true;
    }

    if (const qsizetype at = indexOfNoCase(line, DestinationMarker); at >= 0) {
        changes |= applyDestination(QString::fromUtf8(line.sliced(at + DestinationMarker.size())));
    } else if (const qsizetype at = indexOfNoCase(line, MergerMarker); at >= 0) {
        // The merged file replaces the separate parts, which are deleted.
        QByteArrayView file = line.sliced(at + MergerMarker.size());
        if (const qsizetype quote = file.lastIndexOf('"'); quote >= 0)
            file = file.first(quote);
        changes |= applyDestination(QString::fromUtf8(file));
    }

    if (matchesAt(line, 0, ErrorMarker))
        m_lastError = QString::fromUtf8(line.sliced(ErrorMarker.size())).trimmed();

    if (isProgressLine(line)) {
        changes |= applyPercent(line);
        if (readEta(line, completion))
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
        m_pctCaption = numtext::shortest(value) + QLatin1Char('%');
        m_pctColor = number && value <= 75 ? Red : Green;
        m_pctProgress = number && value >= 0 && value <= 100 ? int(value) : -1;
    }

    Changes changes = assign(m_panel.percent, m_pctCaption, Percent);
    changes |= assign(m_panel.percentColor, m_pctColor, PercentColor);
    if (m_pctProgress >= 0)
        changes |= assign(m_panel.progress, m_pctProgress, Progress);
    return changes;
}

// The whole value after "ETA ": 00:05, 01:02:03, Unknown.
bool OutputInterpreter::readEta(QByteArrayView line, QString &completion)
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
        changes |= applyLine(m_partial);
        m_partial.clear();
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
    case RunEnding::How::NotRun:
    case RunEnding::How::NotStarted:
        return QStringLiteral("the downloader could not be started");
    case RunEnding::How::Signalled:
        return QStringLiteral("the downloader was stopped");
    case RunEnding::How::Exited:
        return QStringLiteral("the downloader exited with status %1").arg(ending.code);
    case RunEnding::How::Unknown:
        break;
    }
    return QStringLiteral("the downloader did not report how it ended");
}
