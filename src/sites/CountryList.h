#pragma once
// The countries offered for the geo-bypass country option.
#include <QStringList>

namespace sites {

const QStringList &countryEntries();

} // namespace sites
