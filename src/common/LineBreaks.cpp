/*
 * Scans texts one UTF-16 unit at a time, with a single test deciding what counts as a break. The
 * terminal clean-up flattens breaks first, then walks the flattened line and jumps over each
 * escape sequence to the index where it ends.
 */
#include "common/LineBreaks.h"

namespace linebreaks {

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar::LineSeparator
           || c == QChar::ParagraphSeparator;
}

QString firstLine(const QString &text)
{
    // The cut comes before the trim, so a text that starts with a break gives an empty result.
    qsizetype end = 0;
    while (end < text.size() && !isBreak(text.at(end)))
        ++end;
    return text.left(end).trimmed();
}

QString oneLine(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isBreak(c)) {
            out += c;
            continue;
        }
        out += u' ';
        // Only this order is one break: CR LF gives one blank, LF CR gives two.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
    }
    return out;
}

namespace {
bool isControl(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F); }

// Where the escape sequence starting at i (ESC or a C1 introducer) ends.
qsizetype escapeEnd(const QString &text, qsizetype i)
{
    const qsizetype n = text.size();
    char16_t kind = text.at(i).unicode();
    qsizetype at = i + 1;
    if (kind == 0x1B) {
        if (at >= n)
            return at;
        const char16_t next = text.at(at).unicode();
        // The two-character forms are mapped to a C1 introducer, so both spellings share the scans
        // below; "ESC [31m" at 0 ends at 5.
        if (next == u'[')
            kind = 0x9B;
        else if (next == u']' || next == u'P' || next == u'X' || next == u'^' || next == u'_')
            kind = 0x9D;
        else
            return next >= 0x20 && next < 0x7F ? at + 1 : at; // a two-character sequence
        ++at;
    }
    if (kind == 0x9B) { // CSI: parameters, intermediates, one final character
        while (at < n && text.at(at).unicode() >= 0x20 && text.at(at).unicode() <= 0x3F)
            ++at;
        // Without a valid final character the sequence ends before the unit that does not fit,
        // which the caller then examines itself.
        return at < n && text.at(at).unicode() >= 0x40 && text.at(at).unicode() <= 0x7E ? at + 1 : at;
    }
    if (kind == 0x9D || kind == 0x90 || kind == 0x98 || kind == 0x9E || kind == 0x9F) {
        // A string up to BEL or the string terminator (ESC \ or ST).
        for (; at < n; ++at) {
            const char16_t c = text.at(at).unicode();
            if (c == 0x07 || c == 0x9C)
                return at + 1;
            // Any other ESC is left in place to start a sequence of its own.
            if (c == 0x1B)
                return at + 1 < n && text.at(at + 1) == u'\\' ? at + 2 : at;
            if (c < 0x20 && c != u'\t')
                return at;
        }
        return at;
    }
    return at;
}
} // namespace

QString printable(const QString &text)
{
    const QString line = oneLine(text);
    QString out;
    out.reserve(line.size());
    // No step in the header: escapeEnd returns at least i + 1, so the loop always advances.
    for (qsizetype i = 0; i < line.size();) {
        const QChar c = line.at(i);
        const char16_t u = c.unicode();
        if (u == 0x1B || u == 0x9B || u == 0x9D || u == 0x90 || u == 0x98 || u == 0x9E || u == 0x9F) {
            i = escapeEnd(line, i);
            continue;
        }
        if (u == u'\t')
            out += u' ';
        else if (!isControl(c))
            out += c;
        ++i;
    }
    return out;
}

} // namespace linebreaks
