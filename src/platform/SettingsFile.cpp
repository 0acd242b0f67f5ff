/*
 * Reads and writes the INI layout of QSettings and registers it there as a format of its own. On
 * the way in, ini::read() has nextLine() cut the bytes into logical lines, splits key lines at the
 * "=" found there and turns the halves into a key and a QVariant with unescapedKey() and
 * valueOf(). On the way out, ini::write() groups the keys by section and reverses those steps with
 * appendEscapedKey() and appendValue(). The two directions mirror each other, so a change to an
 * escape or an "@" marker on one side needs its counterpart on the other.
 */
#include "platform/SettingsFile.h"

#include "platform/ApplicationName.h"

#include <QIODevice>
#include <QMap>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int octValue(char c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

// The character a one-letter escape stands for ("\n", "\"", ...); 0 for none.
char simpleEscape(char e)
{
    switch (e) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\': return e;
    default: return 0;
    }
}

// One logical line of the file: a key line, a section line or text without
// "=". A quoted text may span lines, a backslash before a line end joins the
// next line, and ";" outside quotes starts a comment.
struct Line
{
    QByteArrayView text;
    qsizetype equals = -1; // the first "=" outside quotes, within text
};

bool nextLine(QByteArrayView data, qsizetype &pos, Line &line)
{
    const qsizetype n = data.size();
    qsizetype start = pos;
    while (start < n && isBlank(data[start]))
        ++start;
    qsizetype equals = -1;
    bool quoted = false;
    qsizetype i = start;
    while (i < n) {
        const char c = data[i++];
        if (c == '=') {
            // Only the first "=" splits the line: "url=a=b" gives offset 3, and the value keeps
            // "a=b".
            if (!quoted && equals < 0)
                equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (!quoted) {
                // The line end stays out of text; the next call skips it as a blank.
                --i;
                break;
            }
        } else if (c == '\\') {
            // The next byte is taken as it is; an escaped line end may be a
            // two-byte one.
            if (i < n) {
                const char escaped = data[i++];
                if (i < n && ((escaped == '\n' && data[i] == '\r') || (escaped == '\r' && data[i] == '\n')))
                    ++i;
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i - 1 == start) {
                // A comment line: skip it and the blanks after it.
                while (i < n && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < n && isBlank(data[i]))
                    ++i;
                start = i;
            } else if (!quoted) {
                // A comment after a value: pos stays on the ";", so the next call starts there and
                // skips it as a comment line. "a=1 ;x" gives the text "a=1 ", whose last blank
                // unescapedValue() chops.
                --i;
                break;
            }
        }
    }
    pos = i;
    line.text = data.sliced(start, i - start);
    line.equals = equals < 0 ? -1 : equals - start;
    // Blank lines and comment lines are already skipped, so text is empty only at the end of the
    // data, and false can end the loop in read().
    return !line.text.isEmpty();
}

// "%XX" and "%UXXXX" stand for a character, "\" for "/".
QString unescapedKey(QByteArrayView key)
{
    const QString text = QString::fromUtf8(key);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'\\') {
            out += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i + 1 == text.size()) {
            out += c;
            ++i;
            continue;
        }
        // A capital U asks for four digits instead of two: "%E9" gives U+00E9 and moves on three
        // characters, "%U20AC" gives U+20AC and moves on six.
        const bool wide = text[i + 1] == u'U';
        const qsizetype first = i + 1 + (wide ? 1 : 0);
        const qsizetype digits = wide ? 4 : 2;
        bool ok = false;
        const ushort code = first + digits <= text.size() ? text.sliced(first, digits).toUShort(&ok, 16) : 0;
        // Too few characters, or no hexadecimal number: the "%" stands for itself, and "%zz" stays
        // "%zz".
        if (!ok) {
            out += u'%';
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
    return out;
}

// The reverse of unescapedKey(). A real backslash must not go out bare, as it would come back as
// "/"; being 0x5C, it is written "%5C".
void appendEscapedKey(const QString &key, QByteArray &out)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
                   || c == u'-' || c == u'.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(c >> shift) & 0xF];
        }
    }
}

// Characters before limit came from quotes or escapes, or were settled earlier, and their blanks
// have to stay.
void chopTrailingBlanks(QString &text, qsizetype limit)
{
    qsizetype n = text.size();
    while (n > limit && (text[n - 1] == u' ' || text[n - 1] == u'\t'))
        --n;
    text.truncate(n);
}

// A value's texts: one, or several when it holds a "," outside quotes.
// Quotes keep blanks and commas; backslash escapes as in C, "\x" with any
// number of hexadecimal digits, octal digits, or a line end joining lines.
struct Texts
{
    QStringList items;
    bool isList = false;
};

// Blanks around an item go, those inside quotes stay: a , "b " ,c gives "a", "b " and "c". The
// blank after a is chopped because that item had no quotes; the one after the closing quote is
// passed over by skipBlanks().
Texts unescapedValue(QByteArrayView v)
{
    Texts out;
    QString item;
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    bool quoted = false;
    bool itemQuoted = false;
    qsizetype chopLimit = 0;
    qsizetype i = 0;
    const qsizetype n = v.size();
    auto skipBlanks = [&] {
        while (i < n && (v[i] == ' ' || v[i] == '\t'))
            ++i;
        // What item holds so far is out of reach for later chopping.
        chopLimit = item.size();
    };
    skipBlanks();
    while (i < n) {
        const char c = v[i];
        if (c == '\\') {
            if (++i >= n)
                break;
            const char e = v[i++];
            // 0 means no match, so "\0" passes on to the octal branch, which yields the NUL.
            if (const char simple = simpleEscape(e)) {
                item += QLatin1Char(simple);
            } else if (e == 'x' && i < n && hexValue(v[i]) >= 0) {
                // Digits are taken for as long as they last, and only the low 16 bits remain:
                // "\x20ac" and "\x120ac" both give U+20AC.
                char16_t code = 0;
                while (i < n && hexValue(v[i]) >= 0)
                    code = char16_t((code << 4) + hexValue(v[i++]));
                item += QChar(code);
            } else if (octValue(e) >= 0) {
                // "\101" runs through 1, 8 and 65 and gives "A".
                auto code = char16_t(octValue(e));
                while (i < n && octValue(v[i]) >= 0)
                    code = char16_t((code << 3) + octValue(v[i++]));
                item += QChar(code);
            } else if (e == '\n' || e == '\r') {
                if (i < n && (v[i] == '\n' || v[i] == '\r') && v[i] != e)
                    ++i;
            }
            // Any other escaped byte is dropped.
            chopLimit = item.size();
        } else if (c == '"') {
            ++i;
            itemQuoted = true;
            quoted = !quoted;
            if (!quoted)
                skipBlanks();
        } else if (c == ',' && !quoted) {
            if (!itemQuoted)
                chopTrailingBlanks(item, chopLimit);
            out.isList = true;
            out.items.append(item);
            item.clear();
            itemQuoted = false;
            ++i;
            skipBlanks();
        } else {
            // v[i] itself is plain here, perhaps a comma within quotes, so the search starts
            // behind it and each round moves on. The stop bytes are ASCII and do not occur inside
            // a multi-byte UTF-8 character, so a run is not cut within one.
            qsizetype j = i + 1;
            while (j < n && v[j] != '\\' && v[j] != '"' && v[j] != ',')
                ++j;
            item += fromUtf8(v.sliced(i, j - i));
            i = j;
        }
    }
    if (!itemQuoted)
        chopTrailingBlanks(item, chopLimit);
    out.items.append(item);
    return out;
}

// The typed values: their contents are a data stream or numbers, which this
// program never needs.
bool isTyped(const QString &text)
{
    static const char *const kinds[] = {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("};
    if (!text.endsWith(u')'))
        return false;
    for (const char *kind : kinds)
        if (text.startsWith(QLatin1String(kind)))
            return true;
    return false;
}

// raw points into the buffer of read(), so an undecoded value takes a copy of its bytes with
// toByteArray().
QVariant valueOf(QByteArrayView raw)
{
    const Texts texts = unescapedValue(raw);
    if (texts.isList) {
        QStringList list = texts.items;
        for (QString &item : list) {
            // A doubled "@" is a text's own leading "@". A single one marks a typed item, and then
            // the whole list is kept as raw bytes, since it cannot be half decoded.
            if (item.startsWith(QLatin1String("@@")))
                item.remove(0, 1);
            else if (item.startsWith(u'@'))
                return QVariant::fromValue(UndecodedSetting{raw.toByteArray()});
        }
        return list;
    }
    const QString &text = texts.items.first();
    if (text.startsWith(u'@')) {
        if (isTyped(text))
            return QVariant::fromValue(UndecodedSetting{raw.toByteArray()});
        // 11 is the length of "@ByteArray(", 12 adds the ")": "@ByteArray(ab)" has 14 characters,
        // which leaves two from offset 11. Latin-1 maps each character back to one byte, as
        // textOf() mapped them the other way.
        if (text.startsWith(QLatin1String("@ByteArray(")) && text.endsWith(u')'))
            return text.sliced(11, text.size() - 12).toLatin1();
        if (text.startsWith(QLatin1String("@String(")) && text.endsWith(u')'))
            return text.sliced(8, text.size() - 9);
        if (text == QLatin1String("@Invalid()"))
            return QVariant();
        if (text.startsWith(QLatin1String("@@")))
            return text.sliced(1);
    }
    // An "@" text that fits none of the forms above is taken as it stands.
    return text;
}

// A text as the file holds it: C escapes for control characters, quotes
// around a text with ";", "," or "=" or blanks at either end. Characters
// from 0x7F up go as UTF-8, or as "\x" escapes inside a byte array.
void appendEscapedText(const QString &text, QByteArray &out)
{
    const bool bytes = text.startsWith(QLatin1String("@ByteArray("));
    const qsizetype start = out.size();
    bool needsQuotes = false;
    // After "\0" or "\xNN" a hexadecimal digit would be read as part of the
    // escape, so it is escaped too.
    bool afterNumericEscape = false;
    // Ordinary characters gather here and are converted together, because the halves of a
    // surrogate pair converted one by one would not give the character's UTF-8. An escape has to
    // call flush() first, or it would land ahead of the text before it.
    QString plain;
    auto flush = [&] {
        out += plain.toUtf8();
        plain.clear();
    };
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u';' || c == u',' || c == u'=')
            needsQuotes = true;
        // The flag stays set across the continue, because this digit now ends in a numeric escape
        // itself. A NUL followed by "12" goes out as "\0\x31\x32"; "\012" would be read as the
        // single octal number 10.
        if (afterNumericEscape && c < 0x80 && hexValue(char(c)) >= 0) {
            flush();
            out += "\\x" + QByteArray::number(uint(c), 16);
            continue;
        }
        afterNumericEscape = false;
        const char *escape = nullptr;
        switch (c) {
        case u'\0':
            escape = "\\0";
            afterNumericEscape = true;
            break;
        case u'\a': escape = "\\a"; break;
        case u'\b': escape = "\\b"; break;
        case u'\f': escape = "\\f"; break;
        case u'\n': escape = "\\n"; break;
        case u'\r': escape = "\\r"; break;
        case u'\t': escape = "\\t"; break;
        case u'\v': escape = "\\v"; break;
        case u'"': escape = "\\\""; break;
        case u'\\': escape = "\\\\"; break;
        default: break;
        }
        if (escape) {
            flush();
            out += escape;
        } else if (c <= 0x1F || (c >= 0x7F && bytes)) {
            flush();
            out += "\\x" + QByteArray::number(uint(c), 16);
            afterNumericEscape = true;
        } else {
            plain += qc;
        }
    }
    flush();
    // This looks at the finished bytes, so it has to follow flush(). Tabs are "\t" by now, which
    // leaves the space as the only blank to test for. Without quotes, ";" would end the line in
    // nextLine(), "," would start a list, and the outer blanks would be lost. An empty text writes
    // nothing at all.
    if (needsQuotes || (out.size() > start && (out[start] == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// Produces the marked forms that valueOf() takes apart. Numbers and booleans get no mark: they are
// written as their text and come back as a text.
QString textOf(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("@Invalid()");
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray b = value.toByteArray();
        return QLatin1String("@ByteArray(") + QString::fromLatin1(b) + u')';
    }
    QString text = value.toString();
    // A text holding a NUL is marked as one, as Qt's format does.
    if (text.contains(QChar::Null))
        return QLatin1String("@String(") + text + u')';
    // Keeps a text from being taken for a marker: "@Invalid()" as a user's text goes out as
    // "@@Invalid()", and valueOf() removes one "@" again.
    if (text.startsWith(u'@'))
        text.prepend(u'@');
    return text;
}

void appendValue(const QVariant &value, QByteArray &out)
{
    if (value.metaType() == QMetaType::fromType<UndecodedSetting>()) {
        // raw still has the quotes and escapes of the file, so escaping it once more would change
        // the value.
        out += value.value<UndecodedSetting>().raw;
        return;
    }
    if (value.typeId() == QMetaType::QStringList) {
        const QStringList list = value.toStringList();
        if (list.isEmpty()) {
            // Set apart from a list of one empty text.
            out += "@Invalid()";
            return;
        }
        // A list of one item has no comma and comes back as a plain text, which
        // QVariant::toStringList() turns into a list of one again.
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i)
                out += ", ";
            appendEscapedText(textOf(list[i]), out);
        }
        return;
    }
    appendEscapedText(textOf(value), out);
}

} // namespace

namespace ini {

bool read(QIODevice &device, QSettings::SettingsMap &map)
{
    // view and the text of each line point into data, which has to stay unchanged until the loop
    // ends.
    QByteArray data = device.readAll();
    QByteArrayView view(data);
    if (view.startsWith("\xef\xbb\xbf"))
        view = view.sliced(3);
    QString section; // with its trailing "/", empty for the root
    qsizetype pos = 0;
    Line line;
    while (nextLine(view, pos, line)) {
        if (line.text.startsWith('[')) {
            // Without a "]" the name runs to the end of the line.
            qsizetype close = line.text.indexOf(']');
            if (close < 0)
                close = line.text.size();
            const QByteArrayView name = line.text.sliced(1, close - 1).trimmed();
            // "[General]" stands for the root, so write() puts "%" before a section that is really
            // called that. unescapedKey() would keep this "%", as "Ge" is no hexadecimal number;
            // hence the case of its own, which also keeps the name's capitals.
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.sliced(1)) + u'/';
            else
                section = unescapedKey(name) + u'/';
            continue;
        }
        if (line.equals < 0)
            continue;
        const QString key = section + unescapedKey(line.text.first(line.equals).trimmed());
        // insert() replaces, so of a key that occurs twice the last value counts.
        map.insert(key, valueOf(line.text.sliced(line.equals + 1)));
    }
    // What could not be read is left out; the rest serves.
    return true;
}

bool write(QIODevice &device, const QSettings::SettingsMap &map)
{
    // The root first (as "General"), then each section with its keys; the
    // map's order is alphabetical, the root's keys having no "/".
    QMap<QString, QList<std::pair<QString, QVariant>>> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Only the first "/" separates the section: "a/b/c" is stored under [a] with the key
        // "b/c", which is written as "b\c".
        const qsizetype slash = it.key().indexOf(u'/');
        const QString section = slash < 0 ? QString() : it.key().first(slash);
        sections[section].append({slash < 0 ? it.key() : it.key().sliced(slash + 1), it.value()});
    }
    QByteArray out;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (it != sections.cbegin())
            out += '\n';
        QByteArray name;
        appendEscapedKey(it.key(), name);
        if (name.isEmpty())
            out += "[General]";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            out += "[%" + name + ']';
        else
            out += '[' + name + ']';
        out += '\n';
        for (const auto &[key, value] : it.value()) {
            appendEscapedKey(key, out);
            out += '=';
            appendValue(value, out);
            out += '\n';
        }
    }
    // A short write counts as a failure.
    return device.write(out) == out.size();
}

} // namespace ini

QSettings::Format settingsFormat()
{
    // Static, so that the format is registered once: each registerFormat() call uses up one of the
    // limited custom formats of QSettings. "ini" also becomes the file's extension, which
    // userSettingsPath() spells out.
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), ini::read, ini::write,
                                                                      Qt::CaseSensitive);
    return format;
}

QString userSettingsPath()
{
    // Follows the layout QSettings uses, a folder for the organisation and a file for the
    // application, both kApplicationName here. It has to change together with openUserSettings().
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/%1/%1.ini").arg(QLatin1String(kApplicationName));
}

std::unique_ptr<QSettings> openUserSettings()
{
    return std::make_unique<QSettings>(settingsFormat(), QSettings::UserScope, QLatin1String(kApplicationName),
                                       QLatin1String(kApplicationName));
}

bool isUndecoded(const QVariant &value) { return value.metaType() == QMetaType::fromType<UndecodedSetting>(); }

} // namespace platform
