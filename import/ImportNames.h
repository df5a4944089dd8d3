#pragma once

// Configuration and project names the importers give what they create.

#include <QString>

namespace importnames {

inline const QString kCommon = QStringLiteral("Common");
inline const QString kInternal = QStringLiteral("Internal");
inline const QString kLibrary = QStringLiteral("Library");

} // namespace importnames
