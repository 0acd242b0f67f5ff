#include "playlist/PlaylistChooser.h"

#include "playlist/PlaylistListing.h"
#include "playlist/PlaylistWindow.h"
#include "ui/Form1.h"

#include <QKeyEvent>

const QString PlaylistChooser::kHint = QStringLiteral(
    " Enter the Video Address and Strike ENTER (Shift+ENTER: choose the items of a playlist) ");
const QString PlaylistChooser::kChoiceHint = QStringLiteral(
    " Enter the Video Address and Strike ENTER to choose the items of a playlist ");

PlaylistChooser::PlaylistChooser(Form1 &form, Settings settings, Program program, Download download)
    : QObject(&form), f(form), m_settings(std::move(settings)), m_program(std::move(program)),
      m_download(std::move(download))
{
    // Before the bar's own handling, which starts a download on ENTER.
    f.Text1->installEventFilter(this);
    if (f.ChoosePlaylistBox)
        connect(f.ChoosePlaylistBox, &ctl::CheckBox::Click, this, [this] { emit HintChanged(addressHint()); });
}

bool PlaylistChooser::chooses() const { return f.ChoosePlaylistBox && f.ChoosePlaylistBox->value() == 1; }

QString PlaylistChooser::addressHint() const { return chooses() ? kChoiceHint : kHint; }

bool PlaylistChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != f.Text1 || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
    if ((!shift && !chooses()) || !f.Text1->isEnabled() || f.Closing)
        return false;
    // One address at a time is looked at; its window, once open, does not
    // keep the next one from being listed.
    if (!m_probing)
        List(f.Text1->text().trimmed());
    return true;
}

void PlaylistChooser::handOn(const QStringList &addresses)
{
    // From the event loop: the downloads may start at once, and the window
    // or listing that asked is still handling its own event.
    QMetaObject::invokeMethod(
        this,
        [this, addresses] {
            if (m_download)
                m_download(addresses);
        },
        Qt::QueuedConnection);
}

void PlaylistChooser::List(const QString &address)
{
    const CommandBuilder::Settings settings = m_settings ? m_settings() : CommandBuilder::Settings();
    auto *listing = new PlaylistListing(m_program ? m_program() : QString(),
                                        PlaylistListing::arguments(settings, address), this);
    m_probing = listing;
    QPointer<PlaylistWindow> window = new PlaylistWindow(&f, address);
    // The window shows once there is something to show: the first item, or
    // how a listing that found none ended. A single video never shows it.
    auto open = [this, window] {
        if (!window || window->isVisible())
            return;
        window->show();
        window->raise();
        window->activateWindow();
        emit WindowOpened(window);
    };
    connect(listing, &PlaylistListing::PlaylistSeen, window, [this, window, open](const QString &title) {
        m_probing.clear();
        window->setPlaylistTitle(title);
        open();
    });
    connect(listing, &PlaylistListing::EntriesRead, window, &PlaylistWindow::addEntries);
    connect(listing, &PlaylistListing::Ended, this,
            [this, listing, window, open, address](PlaylistListing::End how, const QString &message) {
                if (m_probing == listing)
                    m_probing.clear();
                if (how == PlaylistListing::End::Video) {
                    delete window;
                    handOn({address});
                } else if (window) {
                    window->setEnded(how, message);
                    open();
                }
                listing->deleteLater();
                emit ListingEnded();
            });
    connect(window, &PlaylistWindow::StopRequested, listing, &PlaylistListing::Stop);
    // Closed while listing: the downloader goes, with all it started.
    connect(window, &PlaylistWindow::Closed, listing, &PlaylistListing::Stop);
    connect(window, &PlaylistWindow::DownloadRequested, this, [this, address](const QStringList &addresses) {
        // The listed address is taken, as ENTER takes an address: the bar
        // does not offer it again once its items are downloaded.
        if (f.Text1->text().trimmed() == address)
            f.Text1->clear();
        handOn(addresses);
    });
    listing->Start();
}
