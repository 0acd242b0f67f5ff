#pragma once
// The address bar's resting text, and a second fixed address on the same
// video site that the layout and title-bar handling look for.
#include <QString>

namespace sample {

inline const QString kSampleAddress = QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ");
inline const QString kSecondSampleAddress = QStringLiteral("https://www.youtube.com/watch?v=jNQXAC9IVRw");

} // namespace sample
