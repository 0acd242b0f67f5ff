// The downloader output interpreter fed arbitrary bytes in arbitrary reads.
//
// Input layout: byte 0 chooses the host (bit 0: a YouTube host), how the run
// ends (bits 1-3) and how many chunk-size bytes follow (bits 4-6, 0 to 7);
// byte 1 is the exit status or signal; byte 2 how many times the body is fed
// in a row (1 to 48, so a few KB can grow a line past the line limit); then
// the chunk sizes (low 7 bits + 1; bit 7: the output pauses after that read,
// so the unfinished line is settled); the rest is the output. Checked after
// every step: the percentage is absent or a number from 0 to 100 followed by
// "%", the progress is 0 to 100, no line is kept longer than the limit, and
// the panel shows neither the end nor a failure before the run has ended.
#include "FuzzSupport.h"

#include "common/NumberText.h"
#include "engine/DOSOutputs.h"
#include "engine/OutputInterpreter.h"

#include <QDir>
#include <algorithm>

namespace {

void checkPanel(const OutputInterpreter &interpreter)
{
    const OutputInterpreter::Panel &p = interpreter.panel();
    FUZZ_CHECK(interpreter.pendingBytes() <= OutputInterpreter::MaxLineBytes);
    FUZZ_CHECK(p.progress >= 0 && p.progress <= 100);
    if (!p.percent.isEmpty()) {
        FUZZ_CHECK(p.percent.endsWith(QLatin1Char('%')));
        const QString number = p.percent.chopped(1);
        FUZZ_CHECK(numtext::isNumber(number));
        const double value = numtext::leadingNumber(number);
        FUZZ_CHECK(value >= 0 && value <= 100);
    }
    // Every text comes from one line, which is never kept whole past the limit.
    const qsizetype bound = OutputInterpreter::MaxLineBytes + 200;
    FUZZ_CHECK(interpreter.lastError().size() <= bound);
    for (const QString *text : {&p.title, &p.location, &p.completion, &p.videoTitle, &p.destination})
        FUZZ_CHECK(text->size() <= bound);
    if (!interpreter.isFinished()) {
        FUZZ_CHECK(!p.failed);
        FUZZ_CHECK(p.title.isEmpty() || p.title.startsWith(OutputInterpreter::TitlePrefix));
        FUZZ_CHECK(!p.title.startsWith(QLatin1String("Download Completed:")));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t mode = data[0];
    RunEnding ending;
    switch ((mode >> 1) & 7) {
    case 0: ending = {RunEnding::How::Exited, 0}; break;
    case 1: ending = {RunEnding::How::Exited, data[1]}; break;
    case 2: ending = {RunEnding::How::Signalled, data[1]}; break;
    case 3: ending = {RunEnding::How::NotStarted, 0}; break;
    case 4: ending = {RunEnding::How::Unknown, 0}; break;
    default: ending = {RunEnding::How::NotRun, 0}; break;
    }
    const int repeats = 1 + data[2] % 48;
    size_t at = 3;
    const size_t sizeCount = std::min<size_t>((mode >> 4) & 7, size - at);
    const uint8_t *sizes = data + at;
    at += sizeCount;
    const QByteArrayView body(reinterpret_cast<const char *>(data + at), qsizetype(size - at));

    // A fixed working folder: relative destinations never depend on where
    // the fuzzer runs.
    OutputInterpreter interpreter(QStringLiteral("/fuzz"));
    interpreter.setHost((mode & 1) ? QStringLiteral("www.youtube.com") : QStringLiteral("127.0.0.1"));
    size_t next = 0;
    for (int r = 0; r < repeats; ++r) {
        qsizetype from = 0;
        while (from < body.size()) {
            uint8_t sizeByte = sizeCount ? sizes[next++ % sizeCount] : 0x7f;
            qsizetype length = sizeCount ? (sizeByte & 0x7f) + 1 : body.size();
            length = std::min(length, body.size() - from);
            interpreter.feed(body.sliced(from, length),
                             [&interpreter](OutputInterpreter::Changes) { checkPanel(interpreter); });
            checkPanel(interpreter);
            from += length;
            if (sizeByte & 0x80) {
                interpreter.settle();
                checkPanel(interpreter);
            }
        }
    }
    interpreter.settle();
    checkPanel(interpreter);

    const OutputInterpreter::Changes ended = interpreter.finish(ending);
    FUZZ_CHECK(ended & OutputInterpreter::Finished);
    FUZZ_CHECK(interpreter.isFinished());
    FUZZ_CHECK(interpreter.pendingBytes() == 0);
    checkPanel(interpreter);
    const OutputInterpreter::Panel &p = interpreter.panel();
    if (ending.succeeded()) {
        FUZZ_CHECK(!p.failed);
        FUZZ_CHECK(p.percent == QLatin1String("100%"));
        FUZZ_CHECK(p.percentColor == OutputInterpreter::Amber);
    } else {
        FUZZ_CHECK(p.failed);
        FUZZ_CHECK(p.title.startsWith(OutputInterpreter::FailedPrefix));
        FUZZ_CHECK(p.title.size() > OutputInterpreter::FailedPrefix.size());
    }

    // After the end nothing changes any more.
    const QString title = p.title, percent = p.percent, location = p.location;
    const int progress = p.progress;
    FUZZ_CHECK(interpreter.feed(body) == 0);
    FUZZ_CHECK(interpreter.settle() == 0);
    FUZZ_CHECK(interpreter.finish(RunEnding{RunEnding::How::Exited, 0}) == 0);
    FUZZ_CHECK(p.title == title && p.percent == percent && p.location == location && p.progress == progress);
    return 0;
}
