#pragma once
// The window that lists a playlist's items as the downloader prints them, to
// tick the ones to download: a small borderless window of the main window in
// its dark look, titled "Playlist: <title>". The line under the list counts
// the items found and says how the listing ended; "Stop" ends the listing,
// keeping what was found. "Download Selected" hands the ticked items'
// addresses on, in playlist order, and closes the window; "Cancel" (or
// Escape) closes it and downloads nothing.
#include "playlist/PlaylistListing.h"
#include "ui/controls/Picture.h"

#include <QStringList>
#include <optional>

class PlaylistItems;
class QLineEdit;
class QListView;
class QSortFilterProxyModel;

namespace ctl {
class Label;
}

class PlaylistWindow : public ctl::Picture
{
    Q_OBJECT
public:
    // Made hidden, over owner; address: what is being listed.
    PlaylistWindow(QWidget *owner, const QString &address);

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 460;

    void setPlaylistTitle(const QString &title);
    void addEntries(const QList<playlist::Entry> &entries);
    // The listing has ended: the line under the list says how.
    void setEnded(PlaylistListing::End how, const QString &message);
    bool isListing() const { return !m_end; }

    // The line under the list: found so far, or how the listing ended.
    static QString statusText(int found, std::optional<PlaylistListing::End> end, const QString &message);

    PlaylistItems *items() const { return m_items; }
    QListView *list() const { return m_list; }
    QLineEdit *filter() const { return m_filter; }
    ctl::Label *status() const { return m_status; }
    // "Select All", "Select None", "Stop", "Download Selected", "Cancel".
    ctl::Label *button(const QString &objectName) const;

    // What the buttons do.
    void SelectAll();
    void SelectNone();
    void DownloadSelected();
    void Cancel();

signals:
    void StopRequested();
    // The ticked items' addresses, in playlist order.
    void DownloadRequested(const QStringList &addresses);
    // The window has closed (after Download Selected, Cancel or Escape).
    void Closed();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    ctl::Label *makeButton(const QString &name, const QString &caption, int left, int top, int width);
    void setButtonEnabled(ctl::Label *b, bool on);
    void updateStatus();
    void updateButtons();
    void close2();
    void onStripMove(Qt::MouseButtons buttons, QPointF pos);

    QString m_address;
    PlaylistItems *m_items = nullptr;
    QSortFilterProxyModel *m_shown = nullptr;
    QListView *m_list = nullptr;
    QLineEdit *m_filter = nullptr;
    ctl::Picture *m_strip = nullptr;
    ctl::Label *m_title = nullptr;
    ctl::Label *m_status = nullptr;
    ctl::Label *m_selectAll = nullptr;
    ctl::Label *m_selectNone = nullptr;
    ctl::Label *m_stop = nullptr;
    ctl::Label *m_download = nullptr;
    ctl::Label *m_cancel = nullptr;
    std::optional<PlaylistListing::End> m_end;
    QString m_message;
    bool m_closed = false;
    bool m_systemMove = true;
    QPointF m_pressPos;
};
