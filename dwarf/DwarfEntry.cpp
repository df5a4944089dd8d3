#include "DwarfEntry.h"

#include "DwarfCompilationUnit.h"

DwarfCompilationUnit* DwarfAttributeValue::referenceUnit() const
{
    return nullptr;
}
void DwarfAttributeValue::dump(FILE*) const {}

DwarfDebuggingInformationEntry::DwarfDebuggingInformationEntry(uint32_t isBigEndian, DwarfCompilationUnit* owner,
                                                               const DwarfAbbreviation& abbreviation, const ByteReader&,
                                                               ByteCursor&, uint32_t entryOffset)
    : tag(abbreviation.tag), offset(entryOffset), unit(owner), bigEndian(isBigEndian)
{
}
DwarfDebuggingInformationEntry::DwarfDebuggingInformationEntry(uint32_t isBigEndian, DwarfCompilationUnit* owner,
                                                               int32_t entryTag)
    : tag(entryTag), unit(owner), bigEndian(isBigEndian)
{
}
bool DwarfDebuggingInformationEntry::findAttribute(uint32_t, DwarfAttributeValue&, bool) const
{
    return false;
}
bool DwarfDebuggingInformationEntry::ownAttribute(uint32_t, DwarfAttributeValue&) const
{
    return false;
}
DwarfDebuggingInformationEntry* DwarfDebuggingInformationEntry::getSpecification() const
{
    return nullptr;
}
DwarfDebuggingInformationEntry* DwarfDebuggingInformationEntry::getAbstractOrigin() const
{
    return nullptr;
}
QString DwarfDebuggingInformationEntry::name()
{
    return QString();
}
bool DwarfDebuggingInformationEntry::nameMatches(const QString&)
{
    return false;
}
uint32_t DwarfDebuggingInformationEntry::lowPc() const
{
    return 0;
}
uint32_t DwarfDebuggingInformationEntry::highPc() const
{
    return 0;
}
bool DwarfDebuggingInformationEntry::containsAddress(uint32_t) const
{
    return false;
}
bool DwarfDebuggingInformationEntry::lowPcBelow(uint32_t) const
{
    return false;
}
uint32_t DwarfDebuggingInformationEntry::staticAddress() const
{
    return 0;
}
bool DwarfDebuggingInformationEntry::staticAddressBelow(uint32_t) const
{
    return false;
}
DwarfDebuggingInformationEntry* DwarfDebuggingInformationEntry::containingStructure() const
{
    return nullptr;
}
void DwarfDebuggingInformationEntry::collectByTag(int32_t, std::vector<DwarfDebuggingInformationEntry*>&) {}
void DwarfDebuggingInformationEntry::dump(FILE*, int) const {}
void DwarfDebuggingInformationEntry::dumpWithChildren(FILE*, int) const {}
void DwarfDebuggingInformationEntry::dumpSiblings(FILE*, int) const {}

DwarfAttributeValue readAttributeValue(const DwarfDebuggingInformationEntry*, DwarfCompilationUnit*, uint32_t attribute,
                                       uint32_t form, const ByteReader&, ByteCursor&)
{
    DwarfAttributeValue value;
    value.attribute = attribute;
    value.form = form;
    return value;
}
DwarfDebuggingInformationEntry* resolveReference(const DwarfAttributeValue&, DwarfFile*)
{
    return nullptr;
}
bool lessByOffset(const DwarfDebuggingInformationEntry* a, const DwarfDebuggingInformationEntry* b)
{
    return a->offset < b->offset;
}
bool lessByLowPc(const DwarfDebuggingInformationEntry*, const DwarfDebuggingInformationEntry*)
{
    return false;
}
bool lessByStaticAddress(const DwarfDebuggingInformationEntry*, const DwarfDebuggingInformationEntry*)
{
    return false;
}
bool lessByName(DwarfDebuggingInformationEntry*, DwarfDebuggingInformationEntry*)
{
    return false;
}
const char* dwarfTagName(uint32_t)
{
    return "";
}
const char* dwarfAttributeName(uint32_t)
{
    return "";
}
const char* dwarfFormName(uint32_t)
{
    return "";
}
const char* dwarfChildrenName(uint32_t)
{
    return "";
}
