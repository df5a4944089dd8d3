#include "DwarfFile.h"

DwarfFile::DwarfFile(uint32_t isBigEndian)
    : m_frames(isBigEndian, this, nullptr, 0, -1), m_pubnames(isBigEndian), m_pubtypes(isBigEndian),
      m_aranges(isBigEndian), m_macros(this, isBigEndian), m_bigEndian(isBigEndian)
{
    m_locationLists.bigEndian = isBigEndian;
}

DwarfFile::~DwarfFile()
{
    for (DwarfCompilationUnit* unit : m_units)
        delete unit;
}

void DwarfFile::reportError(const char*, ...) {}

void DwarfFile::trace(const char*, ...) {}

void DwarfFile::load(const ElfFile&, uint32_t, bool, bool) {}
DwarfCompilationUnit* DwarfFile::unitAtOffset(uint32_t) const
{
    return nullptr;
}
DwarfDebuggingInformationEntry* DwarfFile::entryAtInfoOffset(uint32_t) const
{
    return nullptr;
}
DwarfDebuggingInformationEntry* DwarfFile::functionAt(uint32_t) const
{
    return nullptr;
}
DwarfDebuggingInformationEntry* DwarfFile::variableAt(uint32_t) const
{
    return nullptr;
}
bool DwarfFile::functionInfoAt(uint32_t, QString&, QString&, Path&, int32_t&, uint32_t&, uint32_t&) const
{
    return false;
}
DwarfDebuggingInformationEntry* DwarfFile::declarationAt(const QString&, const Path&, int32_t) const
{
    return nullptr;
}
QString DwarfFile::macroDefinition(const QString&, const Path&) const
{
    return QString();
}
DwarfDebuggingInformationEntry* DwarfFile::findQualifiedName(const QStringList&)
{
    return nullptr;
}
DwarfDebuggingInformationEntry* DwarfFile::findType(const QString&, int) const
{
    return nullptr;
}
DwarfDebuggingInformationEntry* DwarfFile::stripTypeQualifiers(DwarfDebuggingInformationEntry* entry, int) const
{
    return entry;
}
DwarfDebuggingInformationEntry* DwarfFile::resolveTypeReference(const DwarfAttributeValue&, int) const
{
    return nullptr;
}
bool DwarfFile::isTemplateName(const QString&) const
{
    return false;
}
bool DwarfFile::isNamespaceName(const QString&) const
{
    return false;
}
QStringList DwarfFile::sourceFiles() const
{
    return QStringList();
}
QStringList DwarfFile::publicNames() const
{
    return QStringList();
}
void DwarfFile::dump(FILE*) {}
const char* DwarfFile::stringAt(uint32_t, uint32_t*) const
{
    return nullptr;
}
void DwarfFile::collectExternalNames(DwarfCompilationUnit*) {}
DwarfDebuggingInformationEntry* DwarfFile::searchQualifiedName(const QString&, const QStringList&) const
{
    return nullptr;
}
