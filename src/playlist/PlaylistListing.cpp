/*
 * Runs the downloader once for one address and turns its output into signals. onOutput() cuts the
 * chunks into lines, takeLine() acts on each line's kind, and addEntries() gathers items that
 * flush() sends in batches. All ends meet in finish(), where m_ended lets only the first call
 * through; it sends the remaining items and then Ended. Stop() merely asks the process group to
 * stop and leaves the ending to finish().
 */
#include "playlist/PlaylistListing.h"

#include "engine/DOSOutputs.h"

#include <QTimer>

QStringList PlaylistListing::arguments(const CommandBuilder::Settings &settings, const QString &address)
{
    QStringList args = CommandBuilder::build(settings, address).arguments;
    // Before the "--" that ends the options.
    const qsizetype at = std::max<qsizetype>(0, args.size() - 2);
    // Both go in at the same index, so the later insert lands in front: "--flat-playlist", "-j",
    // then "--" and the address.
    args.insert(at, QStringLiteral("-j"));
    args.insert(at, QStringLiteral("--flat-playlist"));
    return args;
}

PlaylistListing::PlaylistListing(const QString &program, const QStringList &arguments, QObject *parent)
    : QObject(parent), m_program(program), m_arguments(arguments)
{
    m_flush = new QTimer(this);
    m_flush->setSingleShot(true);
    // An interval of zero fires when control is back in the event loop, so items read in the same
    // turn leave as one batch.
    m_flush->setInterval(0);
    connect(m_flush, &QTimer::timeout, this, &PlaylistListing::flush);
}

PlaylistListing::~PlaylistListing()
{
    // Nobody is left to read the list: the downloader need not go on.
    if (m_dos && m_running)
        m_dos->StopGroup();
}

void PlaylistListing::Start()
{
    if (m_running || m_ended)
        return;
    m_running = true;
    if (m_program.isEmpty()) {
        // Told from the event loop, as every other end.
        QTimer::singleShot(0, this, &PlaylistListing::finish);
        return;
    }
    auto *dos = new DOSOutputs(this);
    m_dos = dos;
    dos->setProgram(m_program);
    dos->setArguments(m_arguments);
    // An empty chunk is taken as the end of the output. Finished calls finish() as well, and
    // whichever comes second does nothing.
    connect(dos, &DOSOutputs::ReceiveOutputs, this, [this](const QByteArray &chunk, const QString &) {
        if (chunk.isEmpty())
            finish();
        else
            onOutput(chunk);
    });
    connect(dos, &DOSOutputs::Finished, this, &PlaylistListing::finish);
    if (!dos->Start())
        QTimer::singleShot(0, this, &PlaylistListing::finish);
}

void PlaylistListing::Stop()
{
    if (!m_running || m_stopped)
        return;
    // Set before the group is stopped, so that finish() reports Stopped however soon it runs.
    m_stopped = true;
    if (m_dos)
        m_dos->StopGroup();
}

// A chunk may end anywhere in a line; the unfinished part waits in m_line. If one chunk ends in
// the middle of an object and the next brings the rest and a line end, the two pieces are joined
// and read as one line.
void PlaylistListing::onOutput(const QByteArray &chunk)
{
    if (m_video)
        return;
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = chunk.indexOf('\n', from);
        const QByteArrayView piece = QByteArrayView(chunk).sliced(from, (end < 0 ? chunk.size() : end) - from);
        if (!m_skipping) {
            // A line over the limit is dropped whole: what was gathered is freed, and the rest is
            // skipped up to its line end. The line after it is read as usual.
            if (m_line.size() + piece.size() > kMaxLineBytes) {
                m_line.clear();
                m_skipping = true;
            } else if (end >= 0 && m_line.isEmpty()) {
                takeLine(piece); // the whole line is in this chunk
            } else {
                m_line.append(piece);
            }
        }
        if (end < 0)
            return;
        if (m_skipping)
            m_skipping = false;
        else if (!m_line.isEmpty()) {
            // m_line is emptied first, so a finish() reached from within takeLine() can't read the
            // same line again; the local keeps the bytes alive for the view.
            const QByteArray line = std::exchange(m_line, QByteArray());
            takeLine(line);
        }
        from = end + 1;
        if (m_video)
            return;
    }
}

void PlaylistListing::takeLine(QByteArrayView line)
{
    using Kind = playlist::ListingLine::Kind;
    const playlist::ListingLine l = playlist::readLine(line);
    switch (l.kind) {
    case Kind::Ignored: break;
    case Kind::Entry: addEntries({l.entry}, l.playlistTitle); break;
    case Kind::Playlist: addEntries(l.entries, l.playlistTitle); break;
    case Kind::Error:
        // The first error is the one reported; later ones are ignored.
        if (m_error.isEmpty())
            m_error = l.message;
        break;
    case Kind::Video:
        // Only before any item: an address is a playlist or a video.
        if (m_seen)
            break;
        // Set before the stop: output still to come is ignored, and finish() reports Video instead
        // of taking the forced stop for an incomplete run.
        m_video = true;
        if (m_dos)
            m_dos->StopGroup();
        break;
    }
}

void PlaylistListing::addEntries(const QList<playlist::Entry> &entries, const QString &title)
{
    // PlaylistSeen goes out once, ahead of any EntriesRead. A playlist object with no entries is
    // announced too, with no batch to follow.
    if (!m_seen) {
        m_seen = true;
        m_title = title;
        emit PlaylistSeen(title);
    }
    m_pending << entries;
    m_found += static_cast<int>(entries.size());
    if (!m_pending.isEmpty() && !m_flush->isActive())
        m_flush->start();
}

void PlaylistListing::flush()
{
    if (m_pending.isEmpty())
        return;
    // Emptied before the signal, so items added while it is handled go into the next batch.
    emit EntriesRead(std::exchange(m_pending, {}));
}

void PlaylistListing::finish()
{
    if (m_ended)
        return;
    // The last line may lack its line end.
    if (!m_skipping && !m_line.isEmpty() && !m_video)
        takeLine(std::exchange(m_line, QByteArray()));
    m_ended = true;
    m_running = false;
    // Items may still be waiting for the timer; they are sent now, so that no batch comes after
    // Ended.
    m_flush->stop();
    flush();
    End how = End::Complete;
    const RunEnding ending = m_dos ? m_dos->ending() : RunEnding{RunEnding::How::NotStarted, 0};
    // The order decides when several hold. A run stopped by the user is Stopped even if it printed
    // an error, and an error line after some items gives Failed although those items were sent. A
    // missing program never creates m_dos and counts as NotStarted unless Stop() came first.
    if (m_video && !m_seen)
        how = End::Video;
    else if (m_stopped)
        how = End::Stopped;
    else if (!m_error.isEmpty())
        how = End::Failed;
    else if (ending.how == RunEnding::How::NotStarted || ending.how == RunEnding::How::NotRun)
        how = End::NotStarted;
    else if (!ending.succeeded())
        how = End::Incomplete;
    emit Ended(how, how == End::Failed ? m_error : QString());
}
