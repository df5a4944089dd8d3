#include "DwarfCallFrameInformation.h"
