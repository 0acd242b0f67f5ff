#pragma once
// The downloader's configuration file: the output-template line that sends
// downloads into the chosen save folder. DefPath follows the save-location
// label. The file is the downloader's own, which the user may also edit and
// use on the command line: "Save Settings" replaces (or adds) only that one
// line, and "Delete Setting" takes only that line away, removing the file
// when nothing of the user's is left in it.
#include "common/ConfigFilePath.h"

#include <QObject>
#include <QString>

class Form1;

class DownloaderConfigFile : public QObject
{
    Q_OBJECT
public:
    explicit DownloaderConfigFile(Form1 &form);

    static constexpr const char *kTemplate = "-o ~/<$DefPath$>/%(title)s.%(ext)s";
    static constexpr const char *kNoPath = configfile::kNoPath;

    // The configuration file beside the default folder: the folder's text up
    // to its last separator, then "youtube-dl.conf.txt"; empty without one.
    static QString pathBeside(const QString &defaultFolder);
    // The save folder as a path under the home folder; nullopt-like empty
    // QString() (null) when the text is not a folder path at all.
    static QString deriveDefPath(const QString &saveLocation, const QString &home);
    // The first "$NAME" or "${...}" in a folder path, which the downloader
    // expands from its environment in the output template and cannot be told
    // to leave alone; empty when there is none.
    static QString variableIn(const QString &defPath);
    // What in a folder path the configuration file cannot carry: "a line
    // break" (it would end the line, and the rest of the name would be read
    // as options) or "a control character (U+001B)"; empty when nothing.
    static QString controlCharacterIn(const QString &defPath);
    // The line written to the file, with DefPath in place of its placeholder.
    static QString configLine(const QString &outputTemplate, const QString &defPath);

    // The file's contents with the output-template line set to line (the
    // last such line, which the downloader honours, or a new last line); all
    // other lines, their order and line ends stay as they were. An empty line
    // takes the output-template line away instead.
    static QByteArray withTemplateLine(const QByteArray &contents, const QByteArray &line);
    // Whether a file line sets the output template ("-o ...", "--output ...").
    static bool isTemplateLine(const QByteArray &line);

    // Last step of "Save Settings"; returns false when the file could not be
    // written (the stored settings stay written all the same), with the
    // system's reason in *error when one is known.
    static bool rewrite(Form1 &f, QString *error = nullptr);
    // Takes the output-template line out of the file, and the file away when
    // nothing else is in it; false when that fails, with the system's reason
    // in *error.
    static bool remove(Form1 &f, QString *error = nullptr);
    // The path shown in the configuration-file label, or empty when none.
    static QString currentPath(Form1 &f);

private:
    void onLabelChange();
    Form1 &f;
};
