#include "platform/HeapTuning.h"
#include "support/TestEnv.h"

#include <QtTest>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#define ZOK_GLIBC_HEAP 1
#endif

class TstHeapTuning : public QObject
{
    Q_OBJECT
private slots:
    void freedLargeBlocksDoNotRaiseTheThreshold();
};

// glibc raises its mapping threshold to the size of a freed mapped block, so
// a later block of half that size would stay in the heap. With the threshold
// fixed it gets a mapping of its own, which goes back to the system when
// freed.
void TstHeapTuning::freedLargeBlocksDoNotRaiseTheThreshold()
{
#ifdef ZOK_GLIBC_HEAP
    platform::returnLargeBlocksToSystem();
    void *big = std::malloc(4 * 1024 * 1024);
    QVERIFY(big);
    static_cast<volatile char *>(big)[0] = 1;
    std::free(big);

    const int mappedBefore = mallinfo2().hblks;
    void *half = std::malloc(2 * 1024 * 1024);
    QVERIFY(half);
    static_cast<volatile char *>(half)[0] = 1;
    const int mappedDuring = mallinfo2().hblks;
    std::free(half);
    QCOMPARE(mappedDuring, mappedBefore + 1);
#else
    QSKIP("the heap is not glibc's own here (other C library or AddressSanitizer)");
#endif
}

ZOK_TEST_MAIN(TstHeapTuning)
#include "tst_heaptuning.moc"
