#include "DwarfFile.h"
