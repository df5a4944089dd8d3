#include "DwarfMacroTable.h"

const char* DwarfMacroTable::findDefinition(uint32_t, const char*) const
{
    return nullptr;
}
void DwarfMacroTable::dump(FILE*) const {}
