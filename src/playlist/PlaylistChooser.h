#pragma once
// ENTER in the address bar lists the address's items first when "Choose the
// items of a playlist" is ticked, and Shift+ENTER does whatever the setting:
// a single video then goes on to download as before, with no window; a
// playlist opens a window that lists its items as they come, to choose
// which to download. The chosen addresses are handed on through one
// function, each to become an ordinary download of its own.
#include "engine/CommandBuilder.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class Form1;
class PlaylistListing;
class PlaylistWindow;

class PlaylistChooser : public QObject
{
    Q_OBJECT
public:
    using Download = std::function<void(const QStringList &addresses)>;
    using Settings = std::function<CommandBuilder::Settings()>;
    using Program = std::function<QString()>;

    // settings: the options a download would run with now; program: the
    // downloader to run (empty: none found); download: takes the addresses
    // to download, in order.
    PlaylistChooser(Form1 &form, Settings settings, Program program, Download download);

    // Lists address: a playlist's window, or the download of a single video.
    void List(const QString &address);

    // The address bar's hint for the setting as it stands.
    QString addressHint() const;
    static const QString kHint;       // the setting off
    static const QString kChoiceHint; // the setting on

signals:
    // A playlist's window has been opened (shown).
    void WindowOpened(PlaylistWindow *window);
    // The hint the address bar shows has changed.
    void HintChanged(const QString &hint);
    // A listing has ended (tests and the benchmark wait for it).
    void ListingEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool chooses() const;
    void handOn(const QStringList &addresses);

    Form1 &f;
    Settings m_settings;
    Program m_program;
    Download m_download;
    // The listing that has not yet shown whether its address is a playlist.
    QPointer<PlaylistListing> m_probing;
};
