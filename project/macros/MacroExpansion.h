#pragma once

// Expansion of $(Name), $(Name:default), $(Name::default) and $$ references
// against a caller's map and the global and system macros of a macro table.

#include "MacroTable.h"

#include <QString>

// Rescans stop after this many passes; the text of the last pass is the result.
constexpr int kMaxMacroExpansionPasses = 32;

QString expandMacroReferences(const MacroTable* table, const MacroMap& macros, const QString& text, bool useGlobal,
                              bool useSystem);
// System macros only.
QString expandMacrosInText(const MacroTable* table, const QString& text);
// Global and system macros.
QString expandMacros(const MacroTable* table, const QString& text);
// Name=value items of a ";"-separated escaped list.
MacroMap parseMacroDefinitions(const MacroTable* table, const QString& text);
