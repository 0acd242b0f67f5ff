#pragma once
// The queue list on the settings page (List4) shows the engine's queue of
// addresses, and what is done to the list (an entry added, removed by
// double-click, "Clear Queue", a saved queue loaded) is done to the queue:
// the two hold the same entries in the same order at every moment.
#include <QObject>
#include <functional>

class AddressQueue;
class QListWidget;

class QueueListView : public QObject
{
    Q_OBJECT
public:
    QueueListView(QListWidget &list, AddressQueue &queue, QObject *parent = nullptr);

private:
    void mirror(const std::function<void()> &change);
    void fromList(int first, int last);
    void resync();

    QListWidget &m_list;
    AddressQueue &m_queue;
    bool m_mirroring = false; // a change is being copied to the other side
};
