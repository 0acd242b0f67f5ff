#include "common/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace numtext {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

int digitValue(QChar c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c.unicode() - u'A' + 10;
    return v < base ? v : -1;
}

// The text with every blank removed: blanks are ignored wherever they stand.
QString withoutBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            out += c;
    return out;
}

// Reads "&H..." / "&O..." at the front; returns the number of characters used
// (0 when there is no such prefix followed by a digit).
qsizetype readRadix(const QString &s, double &value)
{
    if (s.size() < 3 || s[0] != u'&')
        return 0;
    const QChar kind = s[1].toUpper();
    const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (!base)
        return 0;
    qsizetype i = 2;
    double v = 0;
    while (i < s.size() && digitValue(s[i], base) >= 0)
        v = v * base + digitValue(s[i++], base);
    if (i == 2)
        return 0;
    value = v;
    return i;
}

// Reads sign, digits, separator, digits and exponent at the front. Returns
// the characters used; digits tells whether any mantissa digit was seen.
qsizetype readDecimal(const QString &s, double &value, bool &digits)
{
    qsizetype i = 0;
    QByteArray buf;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        buf += char(s[i++].unicode());
    digits = false;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        buf += char(s[i++].unicode());
        digits = true;
    }
    if (i < s.size() && s[i] == u'.') {
        buf += '.';
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            buf += char(s[i++].unicode());
            digits = true;
        }
    }
    if (!digits) {
        value = 0;
        return 0;
    }
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        qsizetype j = i + 1;
        QByteArray exp = "e";
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exp += char(s[j++].unicode());
        const qsizetype firstDigit = j;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
            exp += char(s[j++].unicode());
        if (j > firstDigit) {
            buf += exp;
            i = j;
        }
    }
    // from_chars reads "." as the separator whatever the C library's locale
    // (the application takes LC_NUMERIC from the environment, and strtod
    // would stop at the "." under a comma-decimal locale).
    const char *first = buf.constData();
    const char *last = first + buf.size();
    if (*first == '+')
        ++first;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    value = ec == std::errc() && end == last ? v : 0;
    return i;
}

} // namespace

double leadingNumber(const QString &text)
{
    const QString s = withoutBlanks(text);
    double v = 0;
    bool digits = false;
    if (!readRadix(s, v))
        readDecimal(s, v, digits);
    // A number past the largest double reads as none, however it is written.
    return std::isfinite(v) ? v : 0;
}

bool isNumber(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    double v = 0;
    if (const qsizetype n = readRadix(s, v))
        return n == s.size();
    bool digits = false;
    const qsizetype n = readDecimal(s, v, digits);
    return digits && n == s.size();
}

QString shortest(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    // Fifteen digits of a number next to the largest double can round past
    // it, and that text would read back as no number at all: all seventeen
    // digits then, which read back exactly.
    if (leadingNumber(s) == 0)
        s = QString::number(value, 'g', 17);
    s.replace(u'e', u'E');
    return s;
}

} // namespace numtext
