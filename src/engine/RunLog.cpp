#include "engine/RunLog.h"

#include <utility>

void RunLog::append(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    const QString text = m_decoder.decode(bytes);
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        if (end > at) {
            // After a carriage return alone, the text rewrites the line.
            if (std::exchange(m_returned, false))
                m_line.clear();
            m_line += QStringView(text).mid(at, end - at);
            // A line without an end (an endless progress line) is kept to
            // its newest part.
            if (m_line.size() > kMaxChars)
                m_line.remove(0, m_line.size() - kMaxChars * 3 / 4);
        }
        if (end == text.size())
            break;
        if (text[end] == u'\n') {
            // CR LF ends the line as LF does.
            m_returned = false;
            endLine();
        } else {
            m_returned = true;
        }
        at = end + 1;
    }
    trim();
    ++m_generation;
}

void RunLog::note(const QString &line)
{
    if (!m_line.isEmpty())
        endLine();
    m_lines += line + u'\n';
    trim();
    ++m_generation;
}

void RunLog::endLine()
{
    m_lines += m_line;
    m_lines += u'\n';
    m_line.clear();
}

void RunLog::trim()
{
    if (size() <= kMaxChars)
        return;
    // Cut to three quarters, so that moving the kept text stays cheap per
    // character; whole lines go, where there is a line end after the cut.
    qsizetype drop = size() - kMaxChars * 3 / 4;
    if (drop >= m_lines.size()) {
        m_lines.clear();
        return;
    }
    const qsizetype end = m_lines.indexOf(u'\n', drop - 1);
    drop = end < 0 ? drop : end + 1;
    m_lines.remove(0, drop);
}
