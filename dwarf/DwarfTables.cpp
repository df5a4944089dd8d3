#include "DwarfTables.h"
