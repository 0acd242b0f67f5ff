#pragma once
// Asks the downloader for the items at an address without downloading them
// (`--flat-playlist -j`: one JSON object a line) and reads the lines as they
// come. Items are handed on in batches, one batch per turn of the event
// loop, so that thousands of them never hold the window up. The run never
// waits: it starts, and its end is told by Ended.
#include "engine/CommandBuilder.h"
#include "playlist/PlaylistLine.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class DOSOutputs;
class QTimer;

class PlaylistListing : public QObject
{
    Q_OBJECT
public:
    enum class End {
        Complete,   // the downloader listed everything
        Stopped,    // stopped on request; what was found stays
        Failed,     // the downloader's error line says why
        Incomplete, // it ended without saying so, before the list was complete
        NotStarted, // the downloader could not be started
        Video,      // the address is a single video
    };
    Q_ENUM(End)

    // The downloader's arguments for listing address with the options of a
    // download (geo, playlist, cookies, configuration file).
    static QStringList arguments(const CommandBuilder::Settings &settings, const QString &address);

    // program: the downloader (empty: none found).
    PlaylistListing(const QString &program, const QStringList &arguments, QObject *parent = nullptr);
    ~PlaylistListing() override;

    // Starts the downloader and returns at once.
    void Start();
    // Ends the downloader and everything it started (its process group);
    // what was found stays. Ended follows once its output has ended.
    void Stop();
    bool isRunning() const { return m_running; }
    int found() const { return m_found; }
    QString playlistTitle() const { return m_title; }

    // A line longer than this is passed over.
    static constexpr qsizetype kMaxLineBytes = 16 * 1024 * 1024;

signals:
    // The address is a playlist (its title when the downloader gave one);
    // told once, before its first items.
    void PlaylistSeen(const QString &title);
    void EntriesRead(const QList<playlist::Entry> &entries);
    // The run is over; message: the downloader's error line for Failed.
    void Ended(PlaylistListing::End how, const QString &message);

private:
    void onOutput(const QByteArray &chunk);
    void takeLine(QByteArrayView line);
    void addEntries(const QList<playlist::Entry> &entries, const QString &title);
    void flush();
    void finish();

    QString m_program;
    QStringList m_arguments;
    QPointer<DOSOutputs> m_dos;
    QTimer *m_flush = nullptr;
    QByteArray m_line;
    bool m_skipping = false; // inside a line too long to keep
    QList<playlist::Entry> m_pending;
    QString m_title;
    QString m_error;
    int m_found = 0;
    bool m_running = false;
    bool m_seen = false;
    bool m_video = false;
    bool m_stopped = false;
    bool m_ended = false;
};
