#include "app/DownloaderConfigFile.h"

#include "ui/Form1.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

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

QString DownloaderConfigFile::configLine(const QString &outputTemplate, const QString &defPath)
{
    // The downloader splits the line like a shell and expands "%" fields:
    // quote the path and double "%" so that blanks, quotes and percent signs
    // in folder names reach it unchanged.
    QString path = defPath;
    path.replace(QLatin1Char('%'), QLatin1String("%%"));
    QString line = outputTemplate;
    line.replace(QLatin1String("<$DefPath$>"), path);
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return line;
    QString value = line.mid(blank + 1);
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return line.left(blank) + QStringLiteral(" \"") + value + QLatin1Char('"');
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

QByteArray DownloaderConfigFile::withTemplateLine(const QByteArray &contents, const QByteArray &line)
{
    QList<FileLine> lines = splitLines(contents);
    // New line ends follow the file's own; a new file gets CR LF.
    QByteArray end("\r\n");
    if (!lines.isEmpty() && !lines.first().end.isEmpty())
        end = lines.first().end;
    qsizetype own = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (isTemplateLine(lines[i].text))
            own = i;
    if (own >= 0) {
        if (line.isEmpty())
            lines.removeAt(own);
        else
            lines[own].text = line;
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
