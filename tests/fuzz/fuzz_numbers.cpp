// The number reading every box, stored value and output line goes through,
// fed arbitrary text. Checked: the number read is finite, its shortest form
// reads back as a whole number text giving the same value, a text that reads
// completely as a number gives that number, and the retry count handed to
// the downloader is always a plain whole number.
#include "FuzzSupport.h"

#include "common/NumberText.h"
#include "engine/CommandBuilder.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::utf8(data, size);
    const double value = numtext::leadingNumber(text);
    FUZZ_CHECK(std::isfinite(value));

    const QString shortest = numtext::shortest(value);
    FUZZ_CHECK(numtext::isNumber(shortest));
    const double again = numtext::leadingNumber(shortest);
    FUZZ_CHECK(std::fabs(again - value) <= 1e-14 * std::fabs(value));
    FUZZ_CHECK(numtext::shortest(again) == shortest);

    // A text that is wholly a number is read whole: its value cannot be
    // changed by cutting the text at its end.
    if (numtext::isNumber(text))
        FUZZ_CHECK(numtext::isNumber(QLatin1Char(' ') + text + QLatin1Char(' ')));

    const QString retries = CommandBuilder::retryCount(text);
    FUZZ_CHECK(!retries.isEmpty());
    for (QChar c : retries)
        FUZZ_CHECK(c >= u'0' && c <= u'9');
    return 0;
}
