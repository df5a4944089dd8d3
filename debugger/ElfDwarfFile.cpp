/*
 * Opens an ELF image and answers questions about it: the sections to download, the variable or
 * function at an address, and which functions call which. open() comes first, because it creates
 * the ELF and DWARF readers that the other methods work on, and readDwarf() may add the DWARF data
 * later. Direct calls come from ARM call relocations, which buildCallTable() turns into a table
 * sorted by call site; calledFunctions() then searches that table. The ELF symbols are addressed
 * without the DWARF address offset, so it is added only where DWARF data is looked up by a
 * symbol's address.
 */
#include "ElfDwarfFile.h"

#include "base/ByteReader.h"
#include "base/HException.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace {

constexpr uint32_t SHT_RELA = 4;
constexpr uint32_t SHT_REL = 9;
constexpr uint32_t R_ARM_THM_CALL = 10;
constexpr uint32_t R_ARM_CALL = 28;

bool isFunctionType(const ElfSymbol& symbol)
{
    return symbol.type() == Elf::STT_FUNC || symbol.type() == Elf::STT_ARM_TFUNC;
}

// The first function symbol at exactly the value, among the symbols sorted
// by address.
ElfSymbol* functionWithValue(const ElfFile& elf, uint32_t value)
{
    const auto& byAddress = elf.symbolsByAddress();
    auto at = std::lower_bound(byAddress.begin(), byAddress.end(), value,
                               [](const ElfSymbol* symbol, uint32_t key) { return symbol->value() < key; });
    // Labels and functions can share one address, so the scan goes past other symbol types until a
    // function turns up or the value changes.
    for (; at != byAddress.end() && (*at)->value() == value; ++at) {
        if (isFunctionType(**at))
            return *at;
    }
    return nullptr;
}

} // namespace

void addElfLoadSections(const ElfFile& elf, bool useSectionHeaders, LoadFileSections& sections)
{
    if (!useSectionHeaders) {
        // Segment mode: one load section for each loadable segment, placed at its physical
        // address.
        for (const ElfProgram& program : elf.programs()) {
            const ElfProgramHeader& header = *program.header;
            if (!isLoadSegment(header))
                continue;
            QByteArray name;
            for (uint32_t i = 0; i < elf.sectionCount(); ++i) {
                const ElfSection& section = *elf.section(i);
                // The segment borrows the name of the first allocated section that has exactly its
                // address and size. A segment at 0x8000 with 0x200 file bytes takes the name of a
                // section at 0x8000 of size 0x200; without such a section the name stays empty.
                if ((section.header->sh_flags & Elf::SHF_ALLOC) && section.header->sh_addr == header.p_paddr &&
                    section.header->sh_size == header.p_filesz) {
                    name = section.name().toLatin1();
                    break;
                }
            }
            sections.add(std::make_unique<StandardLoadFileSection>(name.constData(), header.p_paddr, header.p_filesz,
                                                                   program.data));
        }
        return;
    }
    for (uint32_t i = 0; i < elf.sectionCount(); ++i) {
        const ElfSection& section = *elf.section(i);
        const ElfSectionHeader& header = *section.header;
        // Sections such as .bss (SHT_NOBITS) occupy memory but have no bytes in the file, so there
        // is nothing to download for them.
        if (!(header.sh_flags & Elf::SHF_ALLOC) || header.sh_size == 0 || header.sh_type == Elf::SHT_NOBITS)
            continue;
        uint32_t address = header.sh_addr;
        for (const ElfProgram& program : elf.programs()) {
            const ElfProgramHeader& segment = *program.header;
            // The segment is found by file offset, not by address. The first comparison keeps the
            // unsigned subtraction after it from wrapping.
            if (isLoadSegment(segment) && segment.p_offset <= header.sh_offset &&
                header.sh_offset - segment.p_offset < segment.p_filesz) {
                // Moves the run address to the load address. With sh_addr 0x20000010, p_vaddr
                // 0x20000000 and p_paddr 0x08004000 the section is loaded at 0x08004010. A section
                // outside every loadable segment keeps its sh_addr.
                address = header.sh_addr + segment.p_paddr - segment.p_vaddr;
                break;
            }
        }
        sections.add(std::make_unique<StandardLoadFileSection>(section.name().toLatin1().constData(), address,
                                                               header.sh_size, section.data));
    }
}

ElfDwarfFile::ElfDwarfFile(const Path& path) : m_path(path) {}

ElfDwarfFile::~ElfDwarfFile() = default;

void ElfDwarfFile::open(bool loadDwarf, int addressOffset, bool skipAranges, bool skipFrameInfo, bool useSectionHeaders)
{
    m_elf = createElfFile();
    m_elf->load(m_path);
    // The byte order is known only once the ELF file has been loaded, so the DWARF reader has to
    // be created after it.
    m_dwarf = createDwarfFile(m_elf->isBigEndian());
    m_useSectionHeaders = useSectionHeaders;
    if (loadDwarf)
        readDwarf(addressOffset, skipAranges, skipFrameInfo);
}

void ElfDwarfFile::readDwarf(int addressOffset, bool skipAranges, bool skipFrameInfo)
{
    // The options of the first read stay in force: a later call returns here, even with another
    // offset or other skip flags.
    if (m_dwarfLoaded || !m_elf || !m_dwarf)
        return;
    m_dwarfLoaded = true;
    m_addressOffset = addressOffset;
    m_dwarf->load(*m_elf, uint32_t(addressOffset), skipAranges, skipFrameInfo);
}

uint32_t ElfDwarfFile::entryPoint() const
{
    return m_elf && m_elf->header() ? m_elf->header()->e_entry : 0;
}

bool ElfDwarfFile::load()
{
    if (m_elf)
        addElfLoadSections(*m_elf, m_useSectionHeaders, m_sections);
    return true;
}

std::unique_ptr<ElfFile> ElfDwarfFile::createElfFile()
{
    return std::make_unique<ElfFile>(true);
}

std::unique_ptr<DwarfFile> ElfDwarfFile::createDwarfFile(bool bigEndian)
{
    return std::make_unique<DwarfFile>(bigEndian ? 1 : 0);
}

DwarfDebuggingInformationEntry* ElfDwarfFile::variableAt(uint32_t address)
{
    if (!m_dwarf)
        return nullptr;
    // The index is built once and not refreshed, so the DWARF data must be loaded before the first
    // lookup. The flag, rather than an empty vector, marks it as built, so a program without
    // static variables is not walked again.
    if (!m_variablesIndexed) {
        m_variablesIndexed = true;
        for (DwarfCompilationUnit* unit : m_dwarf->units()) {
            for (DwarfDebuggingInformationEntry* variable : unit->variables()) {
                // Zero counts as having no static address, so such entries are left out and a
                // lookup of address 0 finds nothing.
                if (const uint32_t at = variable->staticAddress())
                    m_variables.emplace_back(at, variable);
            }
        }
        // The first entry of an address, in unit order, is the one found.
        std::stable_sort(m_variables.begin(), m_variables.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    const auto found = std::lower_bound(m_variables.begin(), m_variables.end(), address,
                                        [](const auto& entry, uint32_t key) { return entry.first < key; });
    return found != m_variables.end() && found->first == address ? found->second : nullptr;
}

ElfSymbol* ElfDwarfFile::functionAt(uint32_t address) const
{
    return m_elf ? m_elf->codeSymbolAt(address, true, false) : nullptr;
}

// The table is replaced on each call, but roots is only appended to, so a caller that wants just
// the new roots passes an empty vector.
void ElfDwarfFile::buildCallTable(std::vector<ElfSymbol*>& roots)
{
    m_callTable.clear();
    if (!m_elf)
        return;
    const ElfFile& elf = *m_elf;
    if (!elf.sectionByName(QStringLiteral(".symtab")))
        return;
    // Relocations name symbols by their index in .symtab.
    std::unordered_map<int32_t, ElfSymbol*> byIndex;
    for (const auto* list : {&elf.symbolsByName(), &elf.otherSymbols()}) {
        for (ElfSymbol* symbol : *list)
            byIndex.emplace(symbol->index, symbol);
    }

    for (uint32_t i = 0; i < elf.sectionCount(); ++i) {
        const ElfSection& relocations = *elf.section(i);
        const ElfSectionHeader& header = *relocations.header;
        if ((header.sh_type != SHT_REL && header.sh_type != SHT_RELA) || !relocations.data)
            continue;
        // In a relocation section sh_info is the index of the section being relocated. Relocations
        // of unallocated sections, such as debug data, are no calls in the program.
        const ElfSection* target = elf.section(header.sh_info);
        if (!target || !(target->header->sh_flags & Elf::SHF_ALLOC))
            continue;
        // A REL entry is two words, offset and info; RELA adds a third, the addend.
        const uint32_t entrySize = header.sh_type == SHT_REL ? 8 : 12;
        const ByteReader reader(relocations.data, header.sh_size, elf.isBigEndian());
        for (ByteCursor cursor; reader.isValidRange(cursor.offset(), entrySize);) {
            // The next entry is computed from the start of this one, so an addend is stepped over:
            // a RELA entry at 24 is read at 24 and 28, and the cursor then moves to 36.
            const size_t next = cursor.offset() + entrySize;
            const uint32_t offset = reader.readU32(cursor);
            const uint32_t info = reader.readU32(cursor);
            reader.seek(cursor, next);
            if (!cursor)
                break;
            // The low eight bits hold the relocation type and the upper 24 the symbol index: 0x51C
            // is type 28, R_ARM_CALL, for symbol 5.
            const uint32_t type = info & 0xFF;
            if (type != R_ARM_CALL && type != R_ARM_THM_CALL)
                continue;
            const auto symbol = byIndex.find(int32_t(info >> 8));
            if (symbol == byIndex.end())
                continue;
            // Bit 0 of the value marks a Thumb function and is no part of the address, so 0x8001
            // is looked up as 0x8000. A call whose target has no function symbol at that exact
            // address is dropped.
            if (ElfSymbol* callee = functionWithValue(elf, symbol->second->entry->st_value & ~1u))
                m_callTable.push_back({offset, callee});
        }
    }
    // The binary search in calledFunctions() and the order of the roots both depend on this sort.
    std::stable_sort(m_callTable.begin(), m_callTable.end(),
                     [](const CallSite& a, const CallSite& b) { return a.callSiteAddress < b.callSiteAddress; });

    // The callees are collected over the whole table first, because a caller met early may be
    // called from a later site.
    std::set<const ElfSymbol*> callees;
    for (const CallSite& call : m_callTable)
        callees.insert(call.callee);
    std::set<const ElfSymbol*> added;
    for (const CallSite& call : m_callTable) {
        // A call from code no function spans (an untyped assembly label
        // after a function) has no caller.
        ElfSymbol* caller = functionAt(call.callSiteAddress);
        // A size of 0 means the extent is unknown, and the nearest function is accepted. Otherwise
        // a function at 0x8000 of size 0x20 owns calls up to 0x801F, and one at 0x8020 is skipped.
        const uint32_t size = caller ? caller->entry->st_size : 0;
        if (!caller || (size != 0 && call.callSiteAddress - caller->value() >= size))
            continue;
        // A function that calls itself is among the callees and so is no root; the same goes for
        // functions that call each other in a circle.
        if (!callees.count(caller) && added.insert(caller).second)
            roots.push_back(caller);
    }
}

void ElfDwarfFile::calledFunctions(uint32_t address, std::vector<CallSite>& calls) const
{
    const ElfSymbol* function = functionAt(address);
    if (!function)
        return;
    // The sum is made in 64 bits so that a function near the top of the address space does not
    // wrap: 0xFFFFFF00 plus 0x200 gives 0x100000100. A symbol of size 0 spans nothing and lists no
    // calls.
    const uint64_t start = function->value();
    const uint64_t end = start + function->entry->st_size;
    auto at = std::lower_bound(m_callTable.begin(), m_callTable.end(), address,
                               [](const CallSite& call, uint32_t key) { return call.callSiteAddress < key; });
    std::set<const ElfSymbol*> listed;
    for (; at != m_callTable.end() && at->callSiteAddress >= start && at->callSiteAddress < end; ++at) {
        if (listed.insert(at->callee).second)
            calls.push_back(*at);
    }
}

int ElfDwarfFile::stackUsage(const ElfSymbol& symbol)
{
    if (!m_dwarf || !m_dwarf->callFrames().hasFrameSection())
        return -1;
    // A negative offset works through unsigned wraparound: -0x1000 becomes 0xFFFFF000, and adding
    // it to 0x9000 gives 0x8000.
    return m_dwarf->callFrames().stackUsage(symbol.value() + uint32_t(m_addressOffset));
}
