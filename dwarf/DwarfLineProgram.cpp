#include "DwarfFile.h"

void DwarfFile::readLineProgram(bool, DwarfCompilationUnit*) {}
