#pragma once

// Expansion of $(Name), $(Name:default), $(Name::default) and $$ references
// against a caller's map and the global and system macros of a macro table.

#include "MacroTable.h"

#include <QString>

// Rescans stop after this many passes; the text of the last pass is the result.
constexpr int kMaxMacroExpansionPasses = 32;

// One pass puts in at most this many characters of values: a long value
// referred to many times would build gigabytes. The reference whose value
// would pass the bound and the text after it stay as written, no rescan
// follows, and bounded (when given) is set.
constexpr int kMaxMacroPassLength = 4 << 20;
QString expandMacroReferences(const MacroTable* table, const MacroMap& macros, const QString& text, bool useGlobal,
                              bool useSystem, bool* bounded = nullptr);
// System macros only.
QString expandMacrosInText(const MacroTable* table, const QString& text);
// Global and system macros.
QString expandMacros(const MacroTable* table, const QString& text);
// Name=value items of a ";"-separated escaped list.
MacroMap parseMacroDefinitions(const MacroTable* table, const QString& text);
