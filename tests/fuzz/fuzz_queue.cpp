// The saved download queue (DownloadList.dat), fed arbitrary bytes. Checked:
// every entry is one trimmed line, and the entries saved again read back
// unchanged (a line of blanks, which gives an empty entry, aside).
#include "FuzzSupport.h"

#include "downloads/DownloadQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray contents = fuzz::bytes(data, size);
    const QStringList entries = DownloadQueue::readEntries(contents);
    FUZZ_CHECK(entries.size() <= contents.count('\n') + contents.count('\r') + 1);
    QStringList kept;
    for (const QString &entry : entries) {
        FUZZ_CHECK(!entry.contains(QLatin1Char('\n')) && !entry.contains(QLatin1Char('\r')));
        FUZZ_CHECK(entry == entry.trimmed());
        if (!entry.isEmpty())
            kept << entry;
    }
    FUZZ_CHECK(DownloadQueue::readEntries(DownloadQueue::fileContents(entries)) == kept);
    return 0;
}
