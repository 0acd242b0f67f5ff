/*
 * Reads sizes, durations and error messages out of the downloader's text. The functions share no
 * state, and each signals text it can't use through its result: 0 for a size, -1 for a duration,
 * the untouched message when shortening leaves nothing.
 */
#include "engine/DownloaderFigures.h"

#include "common/NumberText.h"

#include <QRegularExpression>
#include <cctype>
#include <cstring>

namespace downloaderfigures {

namespace {
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

// Skips leading blanks and "~", so "~1.50MiB" gives 1.5 * 1024 * 1024 = 1572864. A number with no
// unit gives 0 and is not taken as bytes.
double sizeBytes(QByteArrayView text)
{
    qsizetype at = 0;
    while (at < text.size() && (isBlank(text[at]) || text[at] == '~'))
        ++at;
    const qsizetype begin = at;
    while (at < text.size() && (isDigit(text[at]) || text[at] == '.'))
        ++at;
    if (at == begin)
        return 0;
    const double value = numtext::leadingNumber(QString::fromLatin1(text.sliced(begin, at - begin)));
    const QByteArrayView unit = text.sliced(at);
    static constexpr char Prefixes[] = "KMGTPE";
    double factor = 1;
    if (!unit.isEmpty() && unit[0] != 'B') {
        const char *found = std::strchr(Prefixes, std::toupper(static_cast<unsigned char>(unit[0])));
        // strchr also matches the terminator, so a NUL in the text would otherwise pass as a
        // prefix.
        if (!found || *found == '\0')
            return 0;
        const bool binary = unit.size() > 1 && unit[1] == 'i';
        // One multiplication for each prefix up to the one found: "M" is second, so two.
        for (const char *q = Prefixes; q <= found; ++q)
            factor *= binary ? 1024 : 1000;
    } else if (unit.isEmpty()) {
        return 0;
    }
    return value * factor;
}

int durationSeconds(QByteArrayView text)
{
    int total = 0, fields = 0, digits = 0, value = 0;
    for (const char c : text) {
        if (isDigit(c)) {
            value = value * 10 + (c - '0');
            if (++digits > 4)
                return -1;
        } else if (c == ':' && digits > 0) {
            total = total * 60 + value;
            value = digits = 0;
            ++fields;
        } else {
            return -1;
        }
    }
    // Fields counts colons: "1:02:03" goes 1, 62, 3723, while "45" and "1:" are refused.
    if (digits == 0 || fields < 1 || fields > 2)
        return -1;
    return total * 60 + value;
}

QString shortReason(const QString &message)
{
    QString text = message;
    // The account of the cause, for a bug report: "(caused by URLError(...))".
    const qsizetype cause = text.lastIndexOf(QLatin1String(" (caused by "));
    // Cut only when the parenthesis closes the message and some text stands before it.
    if (cause > 0 && text.endsWith(QLatin1Char(')')))
        text.truncate(cause);
    // The site module and the video's id: "[generic] None: ".
    static const QRegularExpression Tag(QStringLiteral("^\\[[\\w:.-]+\\] [^\\s:]+: (?=\\S)"));
    // The look-ahead keeps a tag that nothing follows.
    text.remove(Tag);
    // A network error as the library writes it: "<urlopen error [Errno -2]
    // Name or service not known>" says "Name or service not known".
    static const QRegularExpression Urlopen(
        QStringLiteral("<urlopen error (?:\\[Errno -?\\d+\\] |\\[SSL[^\\]]*\\] )?([^<>]+)>"));
    text.replace(Urlopen, QStringLiteral("\\1"));
    text = text.trimmed();
    return text.isEmpty() ? message : text;
}

} // namespace downloaderfigures
