/*
 * Builds the window from controls at fixed places and keeps its texts and buttons in step with two
 * things: the item model, and m_end, which stays empty while the listing runs. New entries go into
 * the model and reach the list through a filter proxy; counts and ticked addresses are read from
 * the model itself, so the filter text does not enter into them. The listing is not run from here:
 * StopRequested only asks for its end, and setEnded brings the result. Each way out leads to
 * close2, which acts once and leaves the deletion to the event loop.
 */
#include "playlist/PlaylistWindow.h"

#include "playlist/PlaylistItems.h"
#include "ui/KeyboardAccess.h"
#include "ui/Palette.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/Label.h"
#include "ui/controls/PointerEvents.h"
#include "ui/controls/Widgets.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QWindow>

namespace {

const QColor kLine(128, 128, 128);

ctl::Label *caption(QWidget *parent, const QString &name, const QString &text, const QRect &r,
                    const QColor &fore = palette::kText)
{
    auto *l = new ctl::Label(parent, name, text);
    l->setForeColor(fore);
    l->setOpaque(false);
    ctl::setGeometry(l, r.x(), r.y(), r.width(), r.height());
    return l;
}

// The tick boxes light on the dark rows, as the main window's check boxes:
// the style fills a box with the base colour and ticks it in the text
// colour.
class TickDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills the option from the index first; the colours are set after it so that
    // they stand. Only the option for the row being drawn is changed, not the list's own palette.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->palette.setColor(QPalette::Base, palette::kBright);
        option->palette.setColor(QPalette::Window, palette::kBright);
    }
};

// A caption shows "&&" as "&": a title is shown as it stands.
QString asCaption(const QString &text) { return QString(text).replace(QLatin1Char('&'), QLatin1String("&&")); }

// The plural is used for everything but 1, so 0 gives "0 items".
QString itemsText(int n) { return n == 1 ? PlaylistWindow::tr("1 item") : PlaylistWindow::tr("%1 items").arg(n); }

} // namespace

PlaylistWindow::PlaylistWindow(QWidget *owner, const QString &address)
    : ctl::Picture(owner, QStringLiteral("PlaylistWindow")), m_address(address)
{
    // A borderless window of its owner, as the history window: no taskbar
    // entry, kept above the main window.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // close2 deletes the window itself, so Qt must not do it as well.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setBackColor(palette::kArea);
    QFont face(QStringLiteral("MS Sans Serif"));
    face.setPointSizeF(8.25);
    setFont(face);
    resize(kWidth, kHeight);

    m_strip = new ctl::Picture(this, QStringLiteral("PlaylistStrip"));
    m_strip->setBackColor(palette::kPanel);
    ctl::setGeometry(m_strip, 2, 2, kWidth - 4, 25);
    m_title = caption(m_strip, QStringLiteral("PlaylistTitle"), QString(), {8, 4, kWidth - 24, 17},
                      palette::kBright);
    m_title->setFontSpec(QStringLiteral("MS Sans Serif"), 8.25, true);
    // The frame starts below the strip (2 + 25 = 27, then a gap of 2) and ends at 29 + 429 = 458,
    // which leaves the same margin of 2 at the bottom as at the sides.
    addRectangle(QStringLiteral("PlaylistFrame"), 2, 29, kWidth - 4, kHeight - 31, kLine);

    ctl::Label *filterCaption = caption(this, QStringLiteral("PlaylistFilterCaption"), tr("Filter:"),
                                        {12, 42, 40, 17});
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("PlaylistFilter"));
    m_filter->setFrame(false);
    m_filter->setPlaceholderText(tr("Show only titles containing this text"));
    m_filter->setClearButtonEnabled(true);
    ctl::setColors(m_filter, palette::kGrey, palette::kBright);
    ctl::setGeometry(m_filter, 56, 38, 320, 21);
    filterCaption->setBuddy(m_filter);

    m_selectAll = makeButton(QStringLiteral("SelectAllButton"), tr("Select All"), 400, 39, 106);
    m_selectNone = makeButton(QStringLiteral("SelectNoneButton"), tr("Select None"), 516, 39, 112);

    m_items = new PlaylistItems(this);
    m_shown = new QSortFilterProxyModel(this);
    m_shown->setSourceModel(m_items);
    m_shown->setFilterRole(PlaylistItems::TitleRole);
    m_shown->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("PlaylistItems"));
    m_list->setModel(m_shown);
    // Rows of one height: thousands of them are laid out without being
    // measured one by one.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setTextElideMode(Qt::ElideRight);
    ctl::setColors(m_list, palette::kInUse, palette::kText);
    // The view does not take ownership of a delegate, so the list is made its parent.
    m_list->setItemDelegate(new TickDelegate(m_list));
    // The current row in the window's colours, not the desktop's.
    QPalette rows = m_list->palette();
    rows.setColor(QPalette::Highlight, palette::kGrey);
    rows.setColor(QPalette::HighlightedText, palette::kHot);
    m_list->setPalette(rows);
    ctl::setGeometry(m_list, 12, 68, kWidth - 24, 316);

    m_status = caption(this, QStringLiteral("PlaylistStatus"), QString(), {12, 392, kWidth - 24, 17});
    m_stop = makeButton(QStringLiteral("StopButton"), tr("Stop"), 12, 422, 90);
    m_download = makeButton(QStringLiteral("DownloadSelectedButton"), tr("Download Selected"), 398, 422, 130);
    m_cancel = makeButton(QStringLiteral("CancelButton"), tr("Cancel"), 538, 422, 90);

    KeyboardAccess::addAction(this, KeyboardAccess::Kind::Window);
    KeyboardAccess::addAction(m_list, KeyboardAccess::Kind::Control, tr("Playlist items"));
    KeyboardAccess::addAction(m_filter, KeyboardAccess::Kind::Control, tr("Filter by title"));
    KeyboardAccess::closeOnEscape(this, [this] { Cancel(); });
    // Each call places its second control right after its first, so the calls have to follow the
    // chain from start to end.
    setTabOrder(m_filter, m_selectAll);
    setTabOrder(m_selectAll, m_selectNone);
    setTabOrder(m_selectNone, m_list);
    setTabOrder(m_list, m_stop);
    setTabOrder(m_stop, m_download);
    setTabOrder(m_download, m_cancel);

    connect(ctl::events(m_selectAll), &ctl::PointerEvents::Click, this, &PlaylistWindow::SelectAll);
    connect(ctl::events(m_selectNone), &ctl::PointerEvents::Click, this, &PlaylistWindow::SelectNone);
    // A click only asks: m_end stays empty until setEnded is called, so the button stays enabled
    // and a further click before then asks again.
    connect(ctl::events(m_stop), &ctl::PointerEvents::Click, this, [this] {
        if (isListing())
            emit StopRequested();
    });
    connect(ctl::events(m_download), &ctl::PointerEvents::Click, this, &PlaylistWindow::DownloadSelected);
    connect(ctl::events(m_cancel), &ctl::PointerEvents::Click, this, &PlaylistWindow::Cancel);
    // The text is matched literally, so "." or "(" in a title can be typed as it is.
    connect(m_filter, &QLineEdit::textChanged, m_shown, &QSortFilterProxyModel::setFilterFixedString);
    // addEntries does not refresh the buttons; while the listing runs, "Download Selected" follows
    // this signal.
    connect(m_items, &PlaylistItems::TickedChanged, this, &PlaylistWindow::updateButtons);
    auto *strip = ctl::events(m_strip);
    connect(strip, &ctl::PointerEvents::MouseDown, this, [this](Qt::MouseButton b, QPointF pos) {
        if (b == Qt::LeftButton)
            m_pressPos = pos;
    });
    connect(strip, &ctl::PointerEvents::MouseMove, this, &PlaylistWindow::onStripMove);

    // These three read the model, the labels and the buttons, so they come after all of those are
    // made. The empty title shows the address until a real one arrives.
    setPlaylistTitle(QString());
    updateStatus();
    updateButtons();
    // Over the middle of the main window.
    if (owner) {
        const QRect o = owner->window()->frameGeometry();
        move(o.center() - QPoint(kWidth / 2, kHeight / 2));
    }
    m_list->setFocus();
}

ctl::Label *PlaylistWindow::makeButton(const QString &name, const QString &text, int left, int top, int width)
{
    auto *b = new ctl::Label(this, name, text);
    b->setColors(palette::kText, palette::kArea, true);
    b->setBorder(true);
    b->setAlignment(Qt::AlignCenter);
    ctl::setGeometry(b, left, top, width, 19);
    KeyboardAccess::addAction(b, KeyboardAccess::Kind::Button);
    return b;
}

// Looks the button up by its object name, such as "StopButton", not by the text on it; any other
// name gives null.
ctl::Label *PlaylistWindow::button(const QString &objectName) const
{
    for (ctl::Label *b : {m_selectAll, m_selectNone, m_stop, m_download, m_cancel})
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

void PlaylistWindow::setButtonEnabled(ctl::Label *b, bool on)
{
    b->setEnabled(on);
    b->setForeColor(on ? palette::kText : palette::kUnderline);
}

// Only the caption gets its "&" doubled: "A & B" is set as "A && B" there, while the window title
// and the tooltip take the plain text.
void PlaylistWindow::setPlaylistTitle(const QString &title)
{
    const QString shown = title.isEmpty() ? m_address : title;
    setWindowTitle(tr("Playlist: %1").arg(shown));
    m_title->setCaption(asCaption(windowTitle()));
    m_title->setToolTip(windowTitle());
}

void PlaylistWindow::addEntries(const QList<playlist::Entry> &entries)
{
    m_items->append(entries);
    updateStatus();
}

// Both fields are set before the updates, which read them; a set m_end also turns "Stop" off.
void PlaylistWindow::setEnded(PlaylistListing::End how, const QString &message)
{
    m_end = how;
    m_message = message;
    updateStatus();
    updateButtons();
}

QString PlaylistWindow::statusText(int found, std::optional<PlaylistListing::End> end, const QString &message)
{
    using End = PlaylistListing::End;
    // No end yet means the listing is still running.
    if (!end)
        return found == 0 ? tr("Listing the items…")
                          : tr("Listing the items… %1 found so far.").arg(itemsText(found));
    switch (*end) {
    case End::Complete:
    case End::Video:
        return found == 0 ? tr("Nothing to download was found at this address.")
                          : tr("Listing complete: %1 found.").arg(itemsText(found));
    case End::Stopped: return tr("Listing stopped: %1 found.").arg(itemsText(found));
    // Both texts go into one arg call, so a "%1" inside the item text or the message is not taken
    // for a place to fill.
    case End::Failed:
        return found == 0 ? tr("The listing failed: %1").arg(message)
                          : tr("The listing failed after %1: %2").arg(itemsText(found), message);
    case End::Incomplete:
        return found == 0
                   ? tr("The downloader ended without listing anything.")
                   : tr("The downloader ended before the list was complete: %1 found.").arg(itemsText(found));
    case End::NotStarted: return tr("The downloader could not be started.");
    }
    return QString();
}

void PlaylistWindow::updateStatus()
{
    const QString text = statusText(m_items->rowCount(), m_end, m_message);
    m_status->setCaption(asCaption(text));
    m_status->setToolTip(text);
}

void PlaylistWindow::updateButtons()
{
    setButtonEnabled(m_stop, isListing());
    // Does not depend on the listing's end: ticked items can be downloaded while more are still
    // coming in.
    setButtonEnabled(m_download, m_items->tickedCount() > 0);
}

void PlaylistWindow::SelectAll() { m_items->setAllTicked(true); }

void PlaylistWindow::SelectNone() { m_items->setAllTicked(false); }

void PlaylistWindow::DownloadSelected()
{
    // The addresses are taken before closing, and receivers get Closed before DownloadRequested.
    // Emitting after close2 works because deleteLater leaves the object alive until control is
    // back in the event loop. With nothing ticked the window stays open.
    const QStringList addresses = m_items->tickedAddresses();
    if (addresses.isEmpty() || m_closed)
        return;
    close2();
    emit DownloadRequested(addresses);
}

void PlaylistWindow::Cancel() { close2(); }

void PlaylistWindow::closeEvent(QCloseEvent *e)
{
    // The event is refused so that Qt does not close the window on its own; hiding, Closed and
    // deletion then happen in close2, as for the buttons.
    e->ignore();
    close2();
}

void PlaylistWindow::close2()
{
    if (m_closed)
        return;
    // Set before hide and the signal, so that a call made from either returns at once and Closed
    // is emitted a single time.
    m_closed = true;
    hide();
    emit Closed();
    // Not at once: the click that closed it is still being delivered.
    deleteLater();
}

void PlaylistWindow::onStripMove(Qt::MouseButtons buttons, QPointF pos)
{
    if (!(buttons & Qt::LeftButton))
        return;
    // The window system's own move when it offers one, else by hand.
    if (m_systemMove) {
        // Once the window system has taken the move over, nothing is left to do here. If there is
        // no window handle or the move is refused, the flag stays off and this window is moved by
        // hand from then on.
        if (QWindow *handle = windowHandle(); handle && handle->startSystemMove())
            return;
        m_systemMove = false;
    }
    // The strip moves along with the window, so m_pressPos stays valid through the drag: pressed
    // at (50, 10) and now at (53, 12), the window goes 3 right and 2 down, which puts the pointer
    // back over (50, 10).
    const QPointF delta = pos - m_pressPos;
    move(x() + qRound(delta.x()), y() + qRound(delta.y()));
}
