#pragma once
// .debug_macro: definitions of preprocessor macros by name within the macro
// unit of a compilation unit.
#include "DwarfSection.h"

#include <cstdint>
#include <cstdio>

class DwarfMacroTable {
public:
    explicit DwarfMacroTable(uint32_t isBigEndian) : bigEndian(isBigEndian) {}

    // The replacement text of the first definition of name in the macro unit
    // at offset (and the units it imports), "1" for a definition without one;
    // null when none.
    const char* findDefinition(uint32_t offset, const char* name) const;
    void dump(FILE* file) const;

    uint32_t bigEndian;
    DwarfSectionView section;
    // The file's .debug_str, for the indirect entries.
    DwarfSectionView strings;

private:
    struct Search;

    const char* searchUnit(uint32_t offset, Search& search, int depth) const;
};
