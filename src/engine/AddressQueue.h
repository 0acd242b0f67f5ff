#pragma once
// The addresses waiting to be downloaded, first in, first out. Each entry
// has an id of its own, so that an entry can be followed while others come
// and go around it (the one about to be taken may be removed meanwhile).
// The queue list on the settings page shows it.
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class AddressQueue : public QObject
{
    Q_OBJECT
public:
    using Id = quint64;

    explicit AddressQueue(QObject *parent = nullptr);

    qsizetype count() const { return static_cast<qsizetype>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    QString at(qsizetype row) const { return m_entries[static_cast<size_t>(row)].address; }
    Id idAt(qsizetype row) const { return m_entries[static_cast<size_t>(row)].id; }
    // Where the entry stands now; -1 when it has left the queue.
    qsizetype rowOf(Id id) const;
    QStringList addresses() const;
    bool contains(const QString &address) const;

    void append(const QString &address) { insert(count(), QStringList{address}); }
    void insert(qsizetype row, const QStringList &addresses);
    void remove(qsizetype row, qsizetype count = 1);
    void replace(qsizetype row, const QString &address);
    void clear();
    // Takes the first entry out; empty when there is none.
    QString takeFirst();

signals:
    void Inserted(qsizetype row, const QStringList &addresses);
    void Removed(qsizetype row, qsizetype count);
    void Replaced(qsizetype row, const QString &address);
    void Cleared();

private:
    struct Entry
    {
        QString address;
        Id id;
    };
    std::vector<Entry> m_entries;
    Id m_next = 1;
};
