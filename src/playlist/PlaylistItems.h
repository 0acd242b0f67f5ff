#pragma once
// The items of one playlist listing, each ticked or not: the list the
// playlist window shows. Items arrive in batches as the listing reads them;
// an item without a usable address is shown but cannot be ticked.
#include "playlist/PlaylistLine.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

class PlaylistItems : public QAbstractListModel
{
    Q_OBJECT
public:
    // The item's title alone (what a filter looks in).
    static constexpr int TitleRole = Qt::UserRole + 1;

    explicit PlaylistItems(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Appends the items, ticked (those with an address). An item without
    // its number gets its place in the list.
    void append(const QList<playlist::Entry> &entries);
    // Ticks or unticks every item that can be ticked.
    void setAllTicked(bool ticked);
    // The ticked items' addresses, in list order.
    QStringList tickedAddresses() const;
    int tickedCount() const { return m_ticked; }
    const playlist::Entry &entry(int row) const { return m_rows.at(row).entry; }

    // What a row shows: "12.  Title  (1:05)"; a title-less item its address.
    static QString rowText(const playlist::Entry &e);
    // What a screen reader reads as the item's name.
    static QString spokenTitle(const playlist::Entry &e);

signals:
    void TickedChanged(int ticked);

private:
    struct Row
    {
        playlist::Entry entry;
        bool ticked = false;
    };
    QList<Row> m_rows;
    int m_ticked = 0;
};
