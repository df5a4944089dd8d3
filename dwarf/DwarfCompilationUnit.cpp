#include "DwarfCompilationUnit.h"

void DwarfAbbreviation::dump(FILE*) const {}
bool lessByCode(const DwarfAbbreviation& a, const DwarfAbbreviation& b)
{
    return a.code < b.code;
}

DwarfCompilationUnit::DwarfCompilationUnit(uint32_t isBigEndian, DwarfFile* owner, uint32_t infoOffset)
    : offset(infoOffset), file(owner), bigEndian(isBigEndian)
{
}
DwarfCompilationUnit::DwarfCompilationUnit(uint32_t isBigEndian) : bigEndian(isBigEndian) {}
DwarfCompilationUnit::~DwarfCompilationUnit()
{
    for (DwarfDebuggingInformationEntry* entry : m_entries)
        delete entry;
    delete m_root;
}
const DwarfAbbreviation* DwarfCompilationUnit::abbreviation(int32_t) const
{
    return nullptr;
}
DwarfDebuggingInformationEntry* DwarfCompilationUnit::entries()
{
    return m_tree;
}
DwarfDebuggingInformationEntry* DwarfCompilationUnit::entryAtOffset(uint32_t)
{
    return nullptr;
}
uint32_t DwarfCompilationUnit::appendEntry(DwarfDebuggingInformationEntry* entry)
{
    m_entries.push_back(entry);
    return static_cast<uint32_t>(m_entries.size() - 1);
}
DwarfDebuggingInformationEntry* DwarfCompilationUnit::subprogramAt(uint32_t)
{
    return nullptr;
}
DwarfDebuggingInformationEntry* DwarfCompilationUnit::variableAt(uint32_t)
{
    return nullptr;
}
DwarfDebuggingInformationEntry* DwarfCompilationUnit::findDeclaredEntry(const QString&, const Path&, int32_t)
{
    return nullptr;
}
DwarfDebuggingInformationEntry* DwarfCompilationUnit::findExternalDefinition(const QString&)
{
    return nullptr;
}
DwarfDebuggingInformationEntry* DwarfCompilationUnit::findType(const QString&)
{
    return nullptr;
}
bool DwarfCompilationUnit::hasTemplateType(const QString&)
{
    return false;
}
bool DwarfCompilationUnit::hasNamespace(const QString&)
{
    return false;
}
const std::vector<DwarfDebuggingInformationEntry*>& DwarfCompilationUnit::namedEntries()
{
    return m_named;
}
const std::vector<DwarfDebuggingInformationEntry*>& DwarfCompilationUnit::subprograms()
{
    return m_subprograms;
}
const std::vector<DwarfDebuggingInformationEntry*>& DwarfCompilationUnit::variables()
{
    return m_variables;
}
void DwarfCompilationUnit::dump(FILE*) {}
bool lessByUnitOffset(const DwarfCompilationUnit* a, const DwarfCompilationUnit* b)
{
    return a->offset < b->offset;
}
