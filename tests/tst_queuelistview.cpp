// The queue list and the engine's queue hold the same entries in the same
// order, whichever side is changed.
#include "downloads/QueueListView.h"
#include "engine/AddressQueue.h"
#include "support/TestEnv.h"

#include <QListWidget>
#include <QtTest>
#include <functional>

// One test, whose rows each change either the list or the queue and then expect the same entries
// on both sides.
class TstQueueListView : public QObject
{
    Q_OBJECT
private slots:
    void bothSidesHoldTheSameEntries_data();
    void bothSidesHoldTheSameEntries();
};

namespace {
// The texts from top to bottom, in the form that AddressQueue::addresses gives, so the two can be
// compared directly.
QStringList shown(const QListWidget &list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}
using Change = std::function<void(QListWidget &, AddressQueue &)>;
} // namespace

void TstQueueListView::bothSidesHoldTheSameEntries_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("after");
    // Both start as a, b, c.
    QTest::newRow("list: added")
        << Change([](QListWidget &l, AddressQueue &) { l.addItem("d"); }) << QStringList{"a", "b", "c", "d"};
    QTest::newRow("list: several added") << Change([](QListWidget &l, AddressQueue &) {
        l.addItems({"d", "e"});
    }) << QStringList{"a", "b", "c", "d", "e"};
    QTest::newRow("list: inserted first")
        << Change([](QListWidget &l, AddressQueue &) { l.insertItem(0, "z"); }) << QStringList{"z", "a", "b", "c"};
    // takeItem hands the item over to the caller, hence the delete.
    QTest::newRow("list: one removed")
        << Change([](QListWidget &l, AddressQueue &) { delete l.takeItem(1); }) << QStringList{"a", "c"};
    QTest::newRow("list: cleared") << Change([](QListWidget &l, AddressQueue &) { l.clear(); }) << QStringList{};
    // A changed text adds and removes no row, so the view has to follow this kind of change as
    // well.
    QTest::newRow("list: text changed")
        << Change([](QListWidget &l, AddressQueue &) { l.item(2)->setText("C"); }) << QStringList{"a", "b", "C"};
    // Sorting moves rows without adding or removing any; the queue must take on the new order.
    QTest::newRow("list: sorted backwards")
        << Change([](QListWidget &l, AddressQueue &) { l.sortItems(Qt::DescendingOrder); })
        << QStringList{"c", "b", "a"};
    QTest::newRow("queue: taken")
        << Change([](QListWidget &, AddressQueue &q) { q.takeFirst(); }) << QStringList{"b", "c"};
    // Put in at 0, ahead of the entries that wait, so the list has to insert at that row and not
    // append.
    QTest::newRow("queue: put back first")
        << Change([](QListWidget &, AddressQueue &q) { q.insert(0, {"x"}); }) << QStringList{"x", "a", "b", "c"};
    QTest::newRow("queue: cleared") << Change([](QListWidget &, AddressQueue &q) { q.clear(); }) << QStringList{};
    QTest::newRow("queue: removed last")
        << Change([](QListWidget &, AddressQueue &q) { q.remove(2); }) << QStringList{"a", "b"};
}

void TstQueueListView::bothSidesHoldTheSameEntries()
{
    QFETCH(Change, change);
    QFETCH(QStringList, after);
    QListWidget list;
    list.addItems({"a", "b"});
    AddressQueue queue;
    // What the list held before the view is taken over by the queue.
    QueueListView view(list, queue);
    QCOMPARE(queue.addresses(), (QStringList{"a", "b"}));
    // Added on the queue's side, so the step from two entries to the common start a, b, c already
    // tests one direction.
    queue.append("c");
    QCOMPARE(shown(list), (QStringList{"a", "b", "c"}));

    change(list, queue);
    // Both sides are held against the expected list and not just against each other; two sides
    // that are wrong in the same way would otherwise pass.
    QCOMPARE(queue.addresses(), after);
    QCOMPARE(shown(list), after);
}

ZOK_TEST_MAIN(TstQueueListView)
#include "tst_queuelistview.moc"
