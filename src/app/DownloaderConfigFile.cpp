#include "app/DownloaderConfigFile.h"

#include "common/LineBreaks.h"
#include "ui/Form1.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <optional>

DownloaderConfigFile::DownloaderConfigFile(Form1 &form) : QObject(&form), f(form)
{
    connect(f.Label13[SaveLocationLabel], &ctl::Label::Change, this, &DownloaderConfigFile::onLabelChange);
}

QString DownloaderConfigFile::pathBeside(const QString &defaultFolder)
{
    const qsizetype slash = defaultFolder.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return defaultFolder.left(slash + 1) + QStringLiteral("youtube-dl.conf.txt");
}

QString DownloaderConfigFile::deriveDefPath(const QString &saveLocation, const QString &home)
{
    const QString text = saveLocation.trimmed();
    // Only a folder path changes DefPath; an empty label keeps the last one.
    if (!text.contains(QLatin1Char('/')))
        return QString();
    const bool trailing = text.endsWith(QLatin1Char('/')) && text.size() > 1;
    QString rel = QDir(home).relativeFilePath(QDir::cleanPath(text));
    if (rel == QLatin1String("."))
        rel = QStringLiteral("");
    if (trailing && !rel.isEmpty())
        rel += QLatin1Char('/');
    // The template is relative to the home folder: a folder elsewhere is
    // reached through "..", so the file still lands where the user chose.
    return rel.isNull() ? QStringLiteral("") : rel;
}

QString DownloaderConfigFile::variableIn(const QString &defPath)
{
    // What the downloader's expansion matches; "$" before anything else
    // (a blank, the end) stays as it is.
    static const QRegularExpression variable(QStringLiteral(R"(\$([A-Za-z0-9_]+|\{[^}]*\}))"));
    return variable.match(defPath).captured(0);
}

QString DownloaderConfigFile::controlCharacterIn(const QString &defPath)
{
    for (const QChar c : defPath) {
        if (linebreaks::isBreak(c))
            return tr("a line break");
        if (c.category() == QChar::Other_Control)
            return tr("a control character (U+%1)")
                .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    return QString();
}

QString DownloaderConfigFile::configLine(const QString &outputTemplate, const QString &defPath)
{
    // The downloader splits the line like a shell: quote the path so that
    // blanks, quotes and backslashes in folder names reach it unchanged.
    const qsizetype blank = outputTemplate.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return configfile::outputPathFor(outputTemplate, defPath);
    QString value = configfile::outputPathFor(outputTemplate, defPath);
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return outputTemplate.left(blank) + QStringLiteral(" \"") + value + QLatin1Char('"');
}

QString DownloaderConfigFile::currentPath(Form1 &f)
{
    return configfile::fromCaption(f.Label13[ConfigFileLabel]->caption());
}

namespace {

struct FileLine
{
    QByteArray text;
    QByteArray end; // "\r\n", "\n", or empty for a last line without one
};

QList<FileLine> splitLines(const QByteArray &contents)
{
    QList<FileLine> lines;
    qsizetype from = 0;
    while (from < contents.size()) {
        const qsizetype nl = contents.indexOf('\n', from);
        if (nl < 0) {
            lines.append({contents.mid(from), QByteArray()});
            break;
        }
        const bool cr = nl > from && contents.at(nl - 1) == '\r';
        lines.append({contents.mid(from, nl - from - (cr ? 1 : 0)), cr ? QByteArray("\r\n") : QByteArray("\n")});
        from = nl + 1;
    }
    return lines;
}

// Reads the file as it is now; an absent file reads as empty. False when it
// is there but cannot be read: it is then never written over.
bool readExisting(const QString &path, QByteArray *contents, QString *error)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (file.open(QIODevice::ReadOnly)) {
        *contents = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return true;
    }
    if (error)
        *error = file.errorString();
    return false;
}

bool writeSafely(const QString &path, const QByteArray &contents, QString *error)
{
    QSaveFile file(path);
    // Flushed before the commit: QSaveFile does not notice a write error met
    // while commit() flushes its buffer, and would replace the file with a
    // cut-short one.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.flush()
                         && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

} // namespace

bool DownloaderConfigFile::isTemplateLine(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    // "-o" takes its value attached or after a blank; "--output" after a
    // blank or "=" ("--output-na-placeholder" is another option).
    if (t.startsWith("-o"))
        return true;
    if (!t.startsWith("--output"))
        return false;
    return t.size() == 8 || t.at(8) == '=' || t.at(8) == ' ' || t.at(8) == '\t';
}

namespace {

// The downloader reads the whole file as a shell reads words: blanks split,
// quotes group (on past a line end), a backslash keeps the next character,
// and "#" outside quotes hides the rest of the line. Where one physical line
// leaves that reading: inside a quote, after a backslash that keeps the line
// end, or at rest.
enum class Reading { AtRest, InDoubleQuotes, InSingleQuotes, LineEndKept };

Reading afterLine(const FileLine &line, Reading state)
{
    const QByteArray &t = line.text;
    if (state == Reading::LineEndKept)
        state = Reading::AtRest;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char c = t.at(i);
        switch (state) {
        case Reading::AtRest:
            if (c == '#')
                return Reading::AtRest;
            if (c == '\\') {
                if (i + 1 < t.size())
                    ++i;
                // Before CR LF it keeps only the CR, and the LF ends the line.
                else if (line.end == "\n")
                    return Reading::LineEndKept;
            } else if (c == '"') {
                state = Reading::InDoubleQuotes;
            } else if (c == '\'') {
                state = Reading::InSingleQuotes;
            }
            break;
        case Reading::InDoubleQuotes:
            if (c == '\\' && i + 1 < t.size() && (t.at(i + 1) == '"' || t.at(i + 1) == '\\'))
                ++i;
            else if (c == '"')
                state = Reading::AtRest;
            break;
        case Reading::InSingleQuotes:
            if (c == '\'')
                state = Reading::AtRest;
            break;
        case Reading::LineEndKept: break;
        }
    }
    return state;
}

// The fixed end of the program's output template, after the folder.
QByteArray templateTail()
{
    const QByteArray t(DownloaderConfigFile::kTemplate);
    const QByteArray placeholder("<$DefPath$>");
    return t.mid(t.indexOf(placeholder) + placeholder.size());
}

// An earlier version replaced only the first physical line of its quoted
// template value when that value went on past a line end (a folder name
// with a line break), and left the rest of the old value behind it, where it
// reads as options. Such a rest starts at line `from`, inside the old value's
// quotes, and ends with the template's fixed end and the closing quote as the
// last thing on a line: the line after it, or -1 when there is none.
qsizetype restOfOldValue(const QList<FileLine> &lines, qsizetype from, const QByteArray &tail)
{
    QByteArray value;
    for (qsizetype k = from; k < lines.size(); ++k) {
        const QByteArray &t = lines[k].text;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char c = t.at(i);
            if (c == '\\' && i + 1 < t.size() && (t.at(i + 1) == '"' || t.at(i + 1) == '\\')) {
                value += t.at(++i);
            } else if (c == '"') {
                const bool closesLine = t.mid(i + 1).trimmed().isEmpty();
                return closesLine && value.endsWith(tail) ? k + 1 : -1;
            } else {
                value += c;
            }
        }
        value += '\n';
    }
    return -1;
}

// One entry of the file as the downloader reads it: physical lines
// [first, end).
struct Entry
{
    qsizetype first = 0;
    qsizetype end = 0;
    bool setsTemplate = false;
};

QList<Entry> entriesOf(const QList<FileLine> &lines)
{
    const QByteArray tail = templateTail();
    QList<Entry> entries;
    qsizetype i = 0;
    while (i < lines.size()) {
        Entry e{i, i, DownloaderConfigFile::isTemplateLine(lines[i].text)};
        Reading state = Reading::AtRest;
        do
            state = afterLine(lines[e.end++], state);
        while (state != Reading::AtRest && e.end < lines.size());
        // A quote that never closes makes the file unreadable to the
        // downloader; the lines after it are still the user's, and only the
        // option's own line is taken as the program's.
        if (e.setsTemplate && state != Reading::AtRest)
            e.end = e.first + 1;
        // What earlier saves left of the program's value belongs to it.
        if (e.setsTemplate)
            for (qsizetype rest = restOfOldValue(lines, e.end, tail); rest > 0;
                 rest = restOfOldValue(lines, e.end, tail))
                e.end = rest;
        entries.append(e);
        i = e.end;
    }
    return entries;
}

} // namespace

QByteArray DownloaderConfigFile::withTemplateLine(const QByteArray &contents, const QByteArray &line)
{
    QList<FileLine> lines = splitLines(contents);
    // New line ends follow the file's own; a new file gets CR LF.
    QByteArray end("\r\n");
    if (!lines.isEmpty() && !lines.first().end.isEmpty())
        end = lines.first().end;
    std::optional<Entry> own;
    for (const Entry &e : entriesOf(lines))
        if (e.setsTemplate)
            own = e;
    if (own) {
        // The whole entry goes, however many lines it took.
        const QByteArray ownEnd = lines[own->end - 1].end;
        lines.remove(own->first, own->end - own->first);
        if (!line.isEmpty())
            lines.insert(own->first, FileLine{line, ownEnd});
    } else if (!line.isEmpty()) {
        if (!lines.isEmpty() && lines.last().end.isEmpty())
            lines.last().end = end;
        lines.append({line, end});
    }
    QByteArray out;
    for (const FileLine &l : lines)
        out += l.text + l.end;
    return out;
}

bool DownloaderConfigFile::rewrite(Form1 &f, QString *error)
{
    const QString path = currentPath(f);
    if (path.isEmpty())
        return false;
    QByteArray contents;
    if (!readExisting(path, &contents, error))
        return false;
    return writeSafely(path, withTemplateLine(contents, configLine(f.OutputTemplate, f.DefPath).toUtf8()), error);
}

bool DownloaderConfigFile::remove(Form1 &f, QString *error)
{
    const QString path = currentPath(f);
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return true;
    QByteArray contents;
    if (!readExisting(path, &contents, error))
        return false;
    const QByteArray rest = withTemplateLine(contents, QByteArray());
    // The user's own lines stay; a file that only held the program's line goes.
    if (!rest.trimmed().isEmpty())
        return rest == contents || writeSafely(path, rest, error);
    if (file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

void DownloaderConfigFile::onLabelChange()
{
    const QString derived = deriveDefPath(f.Label13[SaveLocationLabel]->caption(), QDir::homePath());
    if (!derived.isNull())
        f.DefPath = derived;
}
