#pragma once
// The downloader's configuration file: one output-template line that sends
// downloads into the chosen save folder. DefPath follows the save-location
// label; the file is rewritten on "Save Settings" and removed on "Delete
// Setting".
#include <QObject>
#include <QString>

class Form1;

class DownloaderConfigFile : public QObject
{
    Q_OBJECT
public:
    explicit DownloaderConfigFile(Form1 &form);

    static constexpr const char *kTemplate = "-o ~/<$DefPath$>/%(title)s.%(ext)s";
    static constexpr const char *kNoPath = "<%ConfigurationFilePath%>";

    // The configuration file beside the default folder: the folder's text up
    // to its last separator, then "youtube-dl.conf.txt"; empty without one.
    static QString pathBeside(const QString &defaultFolder);
    // The save folder as a path under the home folder; nullopt-like empty
    // QString() (null) when the text is not a folder path at all.
    static QString deriveDefPath(const QString &saveLocation, const QString &home);
    // The line written to the file, with DefPath in place of its placeholder.
    static QString configLine(const QString &outputTemplate, const QString &defPath);

    // Last step of "Save Settings"; returns false when the file could not be
    // written (the stored settings stay written all the same), with the
    // system's reason in *error when one is known.
    static bool rewrite(Form1 &f, QString *error = nullptr);
    // Removes the file if there is one; false when it stays, with the
    // system's reason in *error.
    static bool remove(Form1 &f, QString *error = nullptr);
    // The path shown in the configuration-file label, or empty when none.
    static QString currentPath(Form1 &f);

private:
    void onLabelChange();
    Form1 &f;
};
