#include "DwarfEntry.h"
