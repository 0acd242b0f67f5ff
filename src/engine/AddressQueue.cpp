/*
 * Keeps addresses in order, each paired with an id from a counter that is not reset, so an id is
 * not reused even after the queue is cleared. Each change is made before its signal is emitted, so
 * a directly connected slot already sees the new list; calls that are refused or find nothing to
 * do emit nothing.
 */
#include "engine/AddressQueue.h"

#include <algorithm>

AddressQueue::AddressQueue(QObject *parent) : QObject(parent) {}

qsizetype AddressQueue::rowOf(Id id) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
    return it == m_entries.end() ? -1 : static_cast<qsizetype>(it - m_entries.begin());
}

QStringList AddressQueue::addresses() const
{
    QStringList list;
    list.reserve(count());
    for (const Entry &e : m_entries)
        list << e.address;
    return list;
}

bool AddressQueue::contains(const QString &address) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.address == address; });
}

void AddressQueue::insert(qsizetype row, const QStringList &addresses)
{
    if (addresses.isEmpty())
        return;
    // With 3 entries, row 9 becomes 3 and row -2 becomes 0; Inserted carries the corrected row.
    row = std::clamp<qsizetype>(row, 0, count());
    std::vector<Entry> added;
    added.reserve(static_cast<size_t>(addresses.size()));
    for (const QString &a : addresses)
        added.push_back({a, m_next++});
    m_entries.insert(m_entries.begin() + row, added.begin(), added.end());
    emit Inserted(row, addresses);
}

void AddressQueue::remove(qsizetype row, qsizetype n)
{
    // A range past the end is refused whole, not shortened: with 3 entries, remove(2, 2) does
    // nothing.
    if (row < 0 || n <= 0 || row + n > count())
        return;
    m_entries.erase(m_entries.begin() + row, m_entries.begin() + row + n);
    emit Removed(row, n);
}

void AddressQueue::replace(qsizetype row, const QString &address)
{
    if (row < 0 || row >= count())
        return;
    // The id stays, so rowOf still finds the entry.
    m_entries[static_cast<size_t>(row)].address = address;
    emit Replaced(row, address);
}

void AddressQueue::clear()
{
    if (m_entries.empty())
        return;
    m_entries.clear();
    emit Cleared();
}

QString AddressQueue::takeFirst()
{
    if (m_entries.empty())
        return QString();
    // Copied first, because remove destroys the entry.
    const QString address = m_entries.front().address;
    remove(0);
    return address;
}
