#include "common/LineBreaks.h"

namespace linebreaks {

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar::LineSeparator
           || c == QChar::ParagraphSeparator;
}

QString firstLine(const QString &text)
{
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
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
    }
    return out;
}

} // namespace linebreaks
