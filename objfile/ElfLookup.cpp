// Lookups by address and contents by address of ElfFile.
#include "ElfFile.h"

#include <algorithm>
#include <cstring>

using namespace Elf;

namespace {

bool isObject(const ElfSymbol* symbol)
{
    return symbol->type() == STT_OBJECT;
}

bool isFunction(const ElfSymbol* symbol)
{
    return symbol->type() == STT_FUNC || symbol->type() == STT_ARM_TFUNC;
}

bool isLoadable(const ElfProgramHeader& header)
{
    return header.p_type == PT_LOAD && header.p_filesz != 0;
}

bool holdsContents(const ElfSectionHeader& header)
{
    return (header.sh_flags & SHF_ALLOC) && header.sh_size != 0 && header.sh_type != SHT_NOBITS;
}

// Copies the part of [start, start + extent) that overlaps [address, address + length).
void copyOverlap(uint64_t address, uint64_t length, uint64_t start, uint64_t extent, const uint8_t* data,
                 uint8_t* buffer)
{
    const uint64_t from = std::max(address, start);
    const uint64_t to = std::min(address + length, start + extent);
    if (from < to)
        std::memcpy(buffer + (from - address), data + (from - start), to - from);
}

} // namespace

std::vector<ElfSymbol*>::const_iterator ElfFile::lowerBound(uint32_t address) const
{
    return std::lower_bound(m_symbolsByAddress.begin(), m_symbolsByAddress.end(), address,
                            [](const ElfSymbol* symbol, uint32_t value) { return symbol->value() < value; });
}

ElfSymbol* ElfFile::symbolAtOrBefore(uint32_t address) const
{
    const auto found = lowerBound(address);
    if (found != m_symbolsByAddress.end() && (*found)->value() == address)
        return *found;
    if (found == m_symbolsByAddress.begin())
        return nullptr;
    return *(found - 1);
}

bool ElfFile::isCodeSymbol(const ElfSymbol& symbol, bool acceptGlobalInCode) const
{
    if (isFunction(&symbol))
        return true;
    if (!acceptGlobalInCode || symbol.binding() != STB_GLOBAL)
        return false;
    const ElfSection* home = symbolSection(symbol);
    return home && (home->header->sh_flags & SHF_EXECINSTR);
}

ElfSymbol* ElfFile::objectSymbolAt(uint32_t address, bool searchBefore) const
{
    auto position = lowerBound(address);
    for (; position != m_symbolsByAddress.end() && (*position)->value() == address; ++position) {
        if (isObject(*position))
            return *position;
    }
    if (!searchBefore)
        return nullptr;
    while (position != m_symbolsByAddress.begin()) {
        --position;
        if (isObject(*position))
            return *position;
    }
    return nullptr;
}

ElfSymbol* ElfFile::codeSymbolAt(uint32_t address, bool searchBefore, bool acceptGlobalInCode) const
{
    auto position = lowerBound(address);
    for (; position != m_symbolsByAddress.end() && (*position)->value() == address; ++position) {
        if (isCodeSymbol(**position, acceptGlobalInCode))
            return *position;
    }
    if (!searchBefore)
        return nullptr;
    while (position != m_symbolsByAddress.begin()) {
        --position;
        if (isCodeSymbol(**position, acceptGlobalInCode))
            return *position;
    }
    return nullptr;
}

bool ElfFile::classifyAddress(uint32_t address, bool& isCode, int32_t& distanceToNext) const
{
    const ElfSymbol* at = symbolAtOrBefore(address);
    if (!at)
        return false;
    const uint32_t base = at->value();
    auto position = lowerBound(base);
    for (; position != m_symbolsByAddress.end() && (*position)->value() == base; ++position) {
        if (isObject(*position)) {
            isCode = false;
            break;
        }
        if (isFunction(*position)) {
            isCode = true;
            break;
        }
    }
    for (; position != m_symbolsByAddress.end(); ++position) {
        if ((*position)->value() == base)
            continue;
        if (isObject(*position) || isFunction(*position)) {
            distanceToNext = static_cast<int32_t>((*position)->value() - address);
            break;
        }
    }
    return true;
}

ElfSection* ElfFile::sectionContaining(uint32_t address, uint32_t length) const
{
    for (uint32_t i = 0; i < m_sectionCount; ++i) {
        const ElfSectionHeader& header = *m_sections[i]->header;
        if (header.sh_addr <= address && uint32_t(address + length) <= uint32_t(header.sh_addr + header.sh_size))
            return m_sections[i].get();
    }
    return nullptr;
}

const ElfProgram* ElfFile::programAtAddress(uint32_t address) const
{
    for (const ElfProgram& program : m_programs) {
        const ElfProgramHeader& header = *program.header;
        if (isLoadable(header) && header.p_vaddr <= address && address - header.p_vaddr < header.p_memsz)
            return &program;
    }
    return nullptr;
}

const ElfProgram* ElfFile::programAtOffset(uint32_t offset) const
{
    for (const ElfProgram& program : m_programs) {
        const ElfProgramHeader& header = *program.header;
        if (isLoadable(header) && header.p_offset <= offset && offset - header.p_offset < header.p_filesz)
            return &program;
    }
    return nullptr;
}

uint8_t* ElfFile::contentsAt(uint32_t address, uint32_t length, bool virtualNotPhysical, uint8_t* buffer, uint8_t fill,
                             bool programNotSection) const
{
    const uint64_t end = uint64_t(address) + length;
    if (end > 0xFFFFFFFFull)
        return nullptr;
    if (buffer)
        std::memset(buffer, fill, length);
    // Extents in 64 bits: a segment or section may reach past 2^32.
    auto visit = [&](uint64_t start, uint64_t extent, uint8_t* data) -> uint8_t* {
        if (buffer) {
            copyOverlap(address, length, start, extent, data, buffer);
            return nullptr;
        }
        return start <= address && end <= start + extent ? data + (address - start) : nullptr;
    };
    if (programNotSection) {
        for (const ElfProgram& program : m_programs) {
            const ElfProgramHeader& header = *program.header;
            if (!isLoadable(header))
                continue;
            const uint32_t start = virtualNotPhysical ? header.p_vaddr : header.p_paddr;
            if (uint8_t* found = visit(start, header.p_filesz, program.data))
                return found;
        }
        return nullptr;
    }
    for (uint32_t i = 0; i < m_sectionCount; ++i) {
        const ElfSection& section = *m_sections[i];
        const ElfSectionHeader& header = *section.header;
        if (!holdsContents(header))
            continue;
        uint32_t start = header.sh_addr;
        if (!virtualNotPhysical) {
            for (const ElfProgram& program : m_programs) {
                const ElfProgramHeader& segment = *program.header;
                if (isLoadable(segment) && segment.p_offset <= header.sh_offset &&
                    header.sh_offset - segment.p_offset < segment.p_filesz) {
                    start += segment.p_paddr - segment.p_vaddr;
                    break;
                }
            }
        }
        if (uint8_t* found = visit(start, header.sh_size, section.data))
            return found;
    }
    return nullptr;
}
