// The compatible sites file (url_list.dat), fed arbitrary bytes, read as the
// sites window reads it. Checked: one entry per non-empty line, without line
// ends or surrounding blanks, and the count caption shows the entry count.
#include "FuzzSupport.h"

#include "sites/DataLines.h"
#include "sites/Form4.h"

#include <QLocale>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = sites::dataLines(fuzz::bytes(data, size));
    const QStringList entries = Form4::entriesOf(lines);
    qsizetype nonEmpty = 0;
    for (const QString &line : lines) {
        FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')));
        nonEmpty += !line.isEmpty();
    }
    FUZZ_CHECK(entries.size() == nonEmpty);
    for (const QString &entry : entries) {
        FUZZ_CHECK(!entry.startsWith(QLatin1Char(' ')) && !entry.endsWith(QLatin1Char(' ')));
        FUZZ_CHECK(!entry.contains(QLatin1Char('\n')) && !entry.contains(QLatin1Char('\r')));
    }
    const QString caption = Form4::countCaption(int(entries.size()), QLocale::c());
    FUZZ_CHECK(QString(caption)
                   .remove(QLatin1Char(','))
                   .endsWith(QString::number(entries.size()).rightJustified(4, QLatin1Char('0'))));
    return 0;
}
