#include "DwarfMacroTable.h"
