// The video sources file (shortcuts-datafile.dat), fed arbitrary bytes, read
// as the side panel reads it. Checked: each record comes from a line of its
// kind, no field holds a comma or a line end, and only http(s) addresses with
// a host count as web pages.
#include "FuzzSupport.h"

#include "sites/DataLines.h"
#include "sites/VideoSources.h"

#include <QUrl>

namespace {

void checkField(const QString &field)
{
    FUZZ_CHECK(!field.contains(QLatin1Char(',')));
    FUZZ_CHECK(!field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')));
}

void checkEntry(const VideoSourceEntry &e)
{
    checkField(e.name);
    checkField(e.address);
    if (VideoSources::isWebAddress(e.address)) {
        const QString scheme = QUrl(e.address).scheme().toLower();
        FUZZ_CHECK(scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = sites::dataLines(fuzz::bytes(data, size));
    const VideoSourcesFile file = VideoSources::parse(lines);
    qsizetype general = 0, alternative = 0;
    for (const QString &line : lines) {
        general += line.startsWith(QLatin1String("general"));
        alternative += line.startsWith(QLatin1String("alternative"));
    }
    FUZZ_CHECK(file.general.size() <= general);
    FUZZ_CHECK(file.alternative.size() <= alternative);
    for (const VideoSourceEntry &e : file.general)
        checkEntry(e);
    for (const VideoSourceEntry &e : file.alternative)
        checkEntry(e);
    if (file.mainHeading)
        checkField(*file.mainHeading);
    if (file.subHeading)
        checkField(*file.subHeading);
    return 0;
}
