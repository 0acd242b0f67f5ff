/*
 * Keeps the rows of a flat list, each an entry with its tick, together with a running count of the
 * ticks. append(), setData() and setAllTicked() change rows and keep m_ticked in step, reporting
 * it through TickedChanged. An empty address marks a row that cannot be ticked: the three methods
 * leave it unticked and flags() leaves it disabled, so tickedAddresses() returns no empty string.
 */
#include "playlist/PlaylistItems.h"

PlaylistItems::PlaylistItems(QObject *parent) : QAbstractListModel(parent) {}

int PlaylistItems::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QString PlaylistItems::spokenTitle(const playlist::Entry &e)
{
    if (!e.title.isEmpty())
        return e.title;
    return e.address.isEmpty() ? tr("Untitled item without an address") : tr("Untitled item");
}

// Falls back from title to address to a fixed text. An address may be far longer than a title, so
// the row shows its first kMaxTitleChars characters while the tooltip gives it whole.
QString PlaylistItems::rowText(const playlist::Entry &e)
{
    QString text = QString::number(e.number) + QStringLiteral(".  ");
    if (!e.title.isEmpty())
        text += e.title;
    else if (!e.address.isEmpty())
        text += e.address.left(playlist::kMaxTitleChars);
    else
        text += tr("(untitled, no address)");
    // durationText() is empty for an unknown or unusable duration, and the brackets are then left
    // out too.
    if (const QString d = playlist::durationText(e.duration); !d.isEmpty())
        text += QStringLiteral("  (") + d + QLatin1Char(')');
    return text;
}

QVariant PlaylistItems::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return rowText(r.entry);
    case Qt::AccessibleTextRole: return spokenTitle(r.entry);
    case Qt::ToolTipRole: return r.entry.address;
    case Qt::CheckStateRole: return r.ticked ? Qt::Checked : Qt::Unchecked;
    case TitleRole: return r.entry.title;
    default: return {};
    }
}

Qt::ItemFlags PlaylistItems::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    // Without an address the row can't be enabled or ticked, but it still shows.
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (!m_rows.at(index.row()).entry.address.isEmpty())
        f |= Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return f;
}

bool PlaylistItems::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    Row &r = m_rows[index.row()];
    if (r.entry.address.isEmpty())
        return false;
    // Anything but Qt::Checked, a partial check included, counts as unticked.
    const bool ticked = value.toInt() == Qt::Checked;
    // Asking for the present state succeeds without a signal, and m_ticked is not counted twice.
    if (ticked == r.ticked)
        return true;
    r.ticked = ticked;
    m_ticked += ticked ? 1 : -1;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit TickedChanged(m_ticked);
    return true;
}

void PlaylistItems::append(const QList<playlist::Entry> &entries)
{
    if (entries.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    // Both ends are inclusive: with 10 rows held, a batch of 3 is announced as rows 10 to 12.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(entries.size()) - 1);
    m_rows.reserve(m_rows.size() + entries.size());
    for (const playlist::Entry &e : entries) {
        Row r{e, !e.address.isEmpty()};
        // The row is not in the list yet, hence the 1: after 4 rows an unnumbered item becomes 5.
        if (r.entry.number == 0)
            r.entry.number = static_cast<int>(m_rows.size()) + 1;
        // Only what is shown is kept: the texts lose their spare capacity.
        r.entry.title.squeeze();
        r.entry.address.squeeze();
        m_ticked += r.ticked ? 1 : 0;
        m_rows << std::move(r);
    }
    endInsertRows();
    emit TickedChanged(m_ticked);
}

void PlaylistItems::setAllTicked(bool ticked)
{
    if (m_rows.isEmpty())
        return;
    for (Row &r : m_rows)
        if (!r.entry.address.isEmpty())
            r.ticked = ticked;
    // Counted afresh, because rows without an address stay unticked: of 3 rows with one such,
    // ticking all gives 2.
    m_ticked = 0;
    for (const Row &r : m_rows)
        m_ticked += r.ticked ? 1 : 0;
    emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {Qt::CheckStateRole});
    emit TickedChanged(m_ticked);
}

// An address on two ticked rows comes out twice.
QStringList PlaylistItems::tickedAddresses() const
{
    QStringList out;
    for (const Row &r : m_rows)
        if (r.ticked)
            out << r.entry.address;
    return out;
}
