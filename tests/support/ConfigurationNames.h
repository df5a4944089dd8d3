#pragma once

// The configuration names the tests of project options use.

#include <QString>

namespace testconfigurations {

inline const QString kCommon = QStringLiteral("Common");
inline const QString kDebug = QStringLiteral("Debug");

} // namespace testconfigurations
