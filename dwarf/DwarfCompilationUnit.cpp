#include "DwarfCompilationUnit.h"
