// The target-site line's reading of an address, fed arbitrary text. Checked:
// an address without "//" has no host; a host is a piece of the address that
// holds no path, query, fragment or credentials.
#include "FuzzSupport.h"

#include "sites/TargetSite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString address = fuzz::utf8(data, size);
    const QString host = TargetSite::hostOf(address);
    FUZZ_CHECK(host.isNull() == !address.contains(QLatin1String("//")));
    if (host.isNull())
        return 0;
    FUZZ_CHECK(address.contains(host));
    for (QChar c : {u'/', u'?', u'#', u'@'})
        FUZZ_CHECK(!host.contains(c));
    return 0;
}
