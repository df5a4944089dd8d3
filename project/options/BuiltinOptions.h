#pragma once

// The option definitions that every project system has, whatever its
// toolchain; ProjectSystem's constructor makes them (defineBuiltinOptions).

#include <QString>
#include <QStringList>

// The text encodings offered to users: "Default" first when withDefault,
// then "UTF-8" and the others; with groups each entry is the name, "~~" and
// its group ("Common", "ISO", "Code Pages", "Eastern", "Others").
QStringList textCodecNames(bool withDefault, bool withGroups);
