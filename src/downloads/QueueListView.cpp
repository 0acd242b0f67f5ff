/*
 * Copies changes both ways between a list widget and the address queue behind it. The queue's
 * signals edit the widget, and the signals of the widget's model edit the queue. Both directions
 * run through mirror(), whose one flag stops a copied change from coming back.
 */
#include "downloads/QueueListView.h"

#include "engine/AddressQueue.h"

#include <QAbstractItemModel>
#include <QListWidget>
#include <utility>

// The closing resync() takes the list as the starting point: what the queue held before is dropped
// and replaced by the list's entries.
QueueListView::QueueListView(QListWidget &list, AddressQueue &queue, QObject *parent)
    : QObject(parent), m_list(list), m_queue(queue)
{
    // The queue's changes shown in the list.
    connect(&m_queue, &AddressQueue::Inserted, this, [this](qsizetype row, const QStringList &addresses) {
        mirror([&] { m_list.insertItems(static_cast<int>(row), addresses); });
    });
    connect(&m_queue, &AddressQueue::Removed, this, [this](qsizetype row, qsizetype count) {
        mirror([&] {
            // The row stays the same because the entries below move up after each removal.
            // takeItem() hands over the item, so it has to be deleted here.
            for (qsizetype k = 0; k < count; ++k)
                delete m_list.takeItem(static_cast<int>(row));
        });
    });
    connect(&m_queue, &AddressQueue::Replaced, this, [this](qsizetype row, const QString &address) {
        mirror([&] {
            if (QListWidgetItem *item = m_list.item(static_cast<int>(row)))
                item->setText(address);
        });
    });
    connect(&m_queue, &AddressQueue::Cleared, this, [this] { mirror([&] { m_list.clear(); }); });

    // The list's changes made in the queue.
    const QAbstractItemModel *model = m_list.model();
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { mirror([&] { fromList(first, last); }); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        // Both ends of the range count: rows 2 to 4 give 4 - 2 + 1 = 3 entries.
        mirror([&] { m_queue.remove(first, last - first + 1); });
    });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                mirror([&] {
                    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                        if (const QListWidgetItem *item = m_list.item(row))
                            m_queue.replace(row, item->text());
                });
            });
    // A reset, a new layout or a move does not come as simple insertions or removals, so the queue
    // is rebuilt. Clearing the widget arrives here too, as a reset.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { mirror([&] { resync(); }); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { mirror([&] { resync(); }); });
    connect(model, &QAbstractItemModel::rowsMoved, this, [this] { mirror([&] { resync(); }); });
    mirror([&] { resync(); });
}

// The echo arrives while change() is still running, finds the flag set and returns. Without this,
// a row inserted in the queue would be inserted there again by the list's rowsInserted.
void QueueListView::mirror(const std::function<void()> &change)
{
    // A change copied to the other side comes back as a change of that
    // side: it is not copied again.
    if (std::exchange(m_mirroring, true))
        return;
    change();
    m_mirroring = false;
}

// Rows first to last must exist in the list. They go into the queue in one insertion, at the same
// position.
void QueueListView::fromList(int first, int last)
{
    QStringList added;
    added.reserve(last - first + 1);
    for (int row = first; row <= last; ++row)
        added << m_list.item(row)->text();
    m_queue.insert(first, added);
}

void QueueListView::resync()
{
    // Run inside mirror(), so the queue's Cleared signal does not empty the list that is about to
    // be read.
    m_queue.clear();
    if (m_list.count() > 0)
        fromList(0, m_list.count() - 1);
}
