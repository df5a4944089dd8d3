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
