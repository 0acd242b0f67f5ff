#pragma once
// The downloader's output of one download, kept so that a failed download
// can be understood and reported: the lines as the downloader wrote them,
// a progress line that the downloader rewrote in place (a carriage return)
// kept in its last state, never more than kMaxChars characters (the oldest
// lines go first). A paused and continued download's runs are appended.
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

class RunLog
{
public:
    static constexpr qsizetype kMaxChars = 1024 * 1024;

    // One read of output, as it came (UTF-8, a character may be split
    // between two reads).
    void append(QByteArrayView bytes);
    // A line of the program's own, between two runs ("continued").
    void note(const QString &line);
    // Everything kept, the unfinished last line included.
    QString text() const { return m_lines + m_line; }
    qsizetype size() const { return m_lines.size() + m_line.size(); }
    // Grows with every change, so that a view can tell it has news.
    quint64 generation() const { return m_generation; }

private:
    void endLine();
    void trim();

    QString m_lines;         // whole lines, each ended by a line feed
    QString m_line;          // the line being written
    bool m_returned = false; // a carriage return ended the last read: the next text rewrites the line
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    quint64 m_generation = 0;
};
