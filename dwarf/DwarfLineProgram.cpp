#include "DwarfFile.h"

void DwarfFile::readLineProgram(bool, DwarfCompilationUnit*) {}

void DwarfCompilationUnit::addIncludeDirectory(const char* directory)
{
    m_includeDirectories.push_back(directory);
}
void DwarfCompilationUnit::addFileName(uint32_t, const char*, const char*) {}
const char* DwarfCompilationUnit::includeDirectory(uint32_t) const
{
    return nullptr;
}
Path DwarfCompilationUnit::fileName(uint32_t) const
{
    return Path();
}
QStringList DwarfCompilationUnit::fileNames() const
{
    return QStringList();
}
bool DwarfCompilationUnit::hasFile(const Path&) const
{
    return false;
}
