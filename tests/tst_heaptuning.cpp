#include "platform/HeapTuning.h"
#include "support/Sanitizer.h"
#include "support/TestEnv.h"

#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#if defined(__GLIBC__) && !defined(ZOK_ADDRESS_SANITIZER)
#include <malloc.h>
#define ZOK_GLIBC_HEAP 1
#endif

class TstHeapTuning : public QObject
{
    Q_OBJECT
private slots:
    void freedLargeBlocksDoNotRaiseTheThreshold();
    void helperThreadsShareOneHeapOfTheirOwn();
};

// glibc raises its mapping threshold to the size of a freed mapped block, so
// a later block of half that size would stay in the heap. With the threshold
// fixed it gets a mapping of its own, which goes back to the system when
// freed.
void TstHeapTuning::freedLargeBlocksDoNotRaiseTheThreshold()
{
#ifdef ZOK_GLIBC_HEAP
    platform::tuneHeap();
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

#ifdef ZOK_GLIBC_HEAP
namespace {

// How many heaps the C library keeps.
int heapCount()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    const QByteArray info(text, static_cast<qsizetype>(size));
    std::free(text);
    return static_cast<int>(info.count("<heap nr="));
}

} // namespace
#endif

// A new thread that allocates gets a heap of its own unless the number of
// heaps is capped, and that heap stays resident after the thread ends. The
// helper threads get one heap beside the main thread's, so that they do not
// wait on the main thread's lock, and share it, whether they run one after
// another or at once. (The test's own threads started before the cap: their
// heaps are counted.)
void TstHeapTuning::helperThreadsShareOneHeapOfTheirOwn()
{
#ifdef ZOK_GLIBC_HEAP
    platform::tuneHeap();
    const auto allocate = [] {
        for (int i = 0; i < 64; ++i)
            std::free(std::malloc(16 * 1024 + i));
    };
    const int before = heapCount();
    QVERIFY(before >= 1);
    std::thread(allocate).join();
    const int afterOne = heapCount();
    QCOMPARE(afterOne, std::max(before, 2));

    for (int i = 0; i < 3; ++i)
        std::thread(allocate).join();
    QCOMPARE(heapCount(), afterOne);
    {
        std::thread a(allocate), b(allocate), c(allocate);
        a.join();
        b.join();
        c.join();
    }
    QCOMPARE(heapCount(), afterOne);
#else
    QSKIP("the heap is not glibc's own here (other C library or AddressSanitizer)");
#endif
}

ZOK_TEST_MAIN(TstHeapTuning)
#include "tst_heaptuning.moc"
