#pragma once
// PausedDownloads.dat, where paused downloads outlive the program: its
// format, and what a paused download's folder and output template are.
#include "engine/PausedDownload.h"

#include <QByteArray>
#include <QList>
#include <QString>

class PausedDownloadsFile
{
public:
    static const QString kFileName; // "PausedDownloads.dat"

    // The file: a heading line, then one JSON object a line, one a download.
    static QByteArray fileContents(const QList<PausedDownload> &downloads);
    // Its downloads, as far as the file is whole: reading stops at the first
    // line that is not a download (a file cut short or damaged). A line
    // longer than kMaxLineBytes is longer than any download's: it is left
    // out (counted in *leftOut) and reading goes on.
    static QList<PausedDownload> readFile(const QByteArray &contents, int *leftOut = nullptr);
    static constexpr qsizetype kMaxLineBytes = 32 * 1024;
    static QString filePath();

    // The output template a downloader configuration file sets (its last
    // "-o"/"--output" line, unquoted as the downloader reads it); empty when
    // none.
    static QString templateOf(const QByteArray &configContents);
    // The same for the configuration file at path; empty when it cannot be read.
    static QString templateOfFile(const QString &path);
    // The output template to give on the command line to continue a
    // download: its save folder with the program's file name pattern, when
    // the configuration file's template now (templateNow) sends downloads
    // elsewhere; empty when it sends them there, when no template was in
    // force at the start (it writes where it runs) or the folder is unknown.
    static QString saveTemplateFor(const PausedDownload &d, const QString &templateNow);
    // The folder a download writes into: its file's folder, else the folder
    // part of its output template; empty when unknown.
    static QString saveFolderOf(const PausedDownload &d);
    // Whether any partial file of the download is on disk: the file itself,
    // "<file>.part", fragments "<file>.part-Frag…", the state "<file>.ytdl".
    static bool partialExists(const QString &destination);
};
