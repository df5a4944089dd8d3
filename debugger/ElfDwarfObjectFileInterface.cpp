/*
 * Presents a parsed ELF file to the debugger as lists of sections, symbols, segments and calls.
 * nextSymbol() and nextCallGraphRoot() are cursors that return one record per call and null at the
 * end, each with its own rewind method. Symbol records start with what the symbol table gives and
 * fetch source file, line, type and stack usage from DWARF on the first request. They refer to the
 * parsed file rather than copying it, so that file must still exist when these details are first
 * asked for.
 */
#include "ElfDwarfObjectFileInterface.h"

#include "ElfDwarfFile.h"
#include "ElfDwarfFiles.h"

#include "dwarf/DwarfConstants.h"

namespace {

constexpr uint16_t SHN_COMMON = 0xFFF2;
constexpr unsigned STT_SECTION = 3;
constexpr unsigned STT_FILE = 4;
constexpr unsigned STB_LOCAL = 0;

const QLatin1String kRunSuffix("_run");

// The linker's segment symbols: "__", the segment's name, then one of these.
const QLatin1String kSegmentStart("_segment_start__");
const QLatin1String kSegmentEnd("_segment_end__");
const QLatin1String kSegmentSize("_segment_size__");
const QLatin1String kSegmentUsedEnd("_segment_used_end__");

bool isProgramSection(const ElfSection* section)
{
    return section && section->holdsProgramData;
}

bool isReadOnlyData(uint32_t flags)
{
    // SHF_ALLOC must be set and SHF_WRITE clear; a section with neither flag takes no target
    // memory and is not read-only data.
    return (flags & (Elf::SHF_WRITE | Elf::SHF_ALLOC)) == Elf::SHF_ALLOC;
}

ELFSymbolInformation::Category sectionCategory(uint32_t flags)
{
    // Tested first, so a section that is both executable and writable counts as code.
    if (flags & Elf::SHF_EXECINSTR)
        return ELFSymbolInformation::Code;
    return isReadOnlyData(flags) ? ELFSymbolInformation::Constant : ELFSymbolInformation::Data;
}

// The file-table entry that DW_AT_decl_file names; empty for 0 or past the end.
QString declaredFile(DwarfDebuggingInformationEntry* entry)
{
    DwarfAttributeValue value;
    if (!entry->unit || !entry->findAttribute(DW_AT_decl_file, value, false))
        return QString();
    return entry->unit->fileName(value.value).toString();
}

int declaredLine(DwarfDebuggingInformationEntry* entry)
{
    DwarfAttributeValue value;
    return entry->findAttribute(DW_AT_decl_line, value, false) ? int(value.value) : 0;
}

// Empty when the entry has no DW_AT_type, which is how DWARF describes a function that returns
// nothing.
QString typeNameOf(DwarfFile& dwarf, DwarfDebuggingInformationEntry* entry)
{
    DwarfAttributeValue value;
    if (!entry->findAttribute(DW_AT_type, value, false))
        return QString();
    return dwarf.typeName(dwarf.resolveTypeReference(value, 0), 0);
}

} // namespace

ELFSymbolInformation::ELFSymbolInformation(int kind, const QString& name, uint32_t address, uint32_t size,
                                           const QString& sectionName, bool isLocal, ElfDwarfFile* file,
                                           ElfSymbol* symbol, Category category)
    : SymbolInformation(kind, name, address, size, QString(), sectionName, QString(), 0, isLocal, -1), m_file(file),
      m_symbol(symbol), m_category(category)
{
}

int ELFSymbolInformation::line() const
{
    resolve();
    return m_line;
}

QString ELFSymbolInformation::fileName() const
{
    resolve();
    return m_fileName;
}

QString ELFSymbolInformation::typeName() const
{
    resolve();
    return m_typeName;
}

int ELFSymbolInformation::stackUsage() const
{
    resolve();
    return m_stackUsage;
}

QString ELFSymbolInformation::stackUsageText() const
{
    resolve();
    // -1 stands for unknown and gives an empty text, while a known usage of 0 is shown as "0".
    return m_stackUsage == -1 ? QString() : QString::number(m_stackUsage);
}

// Runs from the detail getters and fills the cached fields at most once, so listing many symbols
// costs no DWARF lookups until a detail is wanted.
void ELFSymbolInformation::resolve() const
{
    if (m_resolved)
        return;
    // Set before the checks, so the first outcome is final: a record asked before the DWARF data
    // was loaded keeps its empty details.
    m_resolved = true;
    if (!m_symbol || !m_file || !m_file->dwarf() || !m_file->isDwarfLoaded())
        return;
    DwarfFile& dwarf = *m_file->dwarf();
    if (m_kind == SymbolKindVariable) {
        // Data lies outside the units' code ranges, where the DWARF reader
        // looks: every unit's variables are asked.
        DwarfDebuggingInformationEntry* entry = m_file->variableAt(m_address);
        // With no variable at the address, the entry is looked up by name instead.
        if (!entry)
            entry = dwarf.findQualifiedName({m_name});
        if (entry) {
            m_typeName = typeNameOf(dwarf, entry);
            m_fileName = declaredFile(entry);
            m_line = declaredLine(entry);
        }
    } else if (m_kind == SymbolKindFunction) {
        // The DWARF lookups below expect the address offset, while variableAt() above takes the
        // address without it. A function at 0x100 with offset 0x8000 is looked up at 0x8100.
        const uint32_t address = m_address + uint32_t(m_file->addressOffset());
        Path file;
        int32_t line = 0;
        uint32_t first = 0;
        uint32_t last = 0;
        // The line table is asked first; the function's own entry supplies type, file and
        // declaration line only when no row covers the address.
        if (dwarf.addressMap().lineAt(address, file, line, first, last)) {
            m_fileName = file.toString();
            m_line = line;
        } else if (DwarfDebuggingInformationEntry* entry = dwarf.functionAt(address)) {
            m_typeName = typeNameOf(dwarf, entry);
            if (m_typeName.isEmpty())
                m_typeName = QStringLiteral("void");
            m_fileName = declaredFile(entry);
            m_line = declaredLine(entry);
        }
        // Takes the symbol and not the shifted address, because stackUsage() adds the offset
        // itself.
        m_stackUsage = m_file->stackUsage(*m_symbol);
    }
}

ElfDwarfObjectFileInterface::ElfDwarfObjectFileInterface(ElfDwarfFile* file, ElfDwarfFiles* cache)
    : m_file(file), m_cache(cache)
{
    // Keeps the file alive for the lifetime of this object; the destructor gives the reference
    // back. Without a cache the file is not counted, and its owner must keep it alive.
    if (m_cache)
        m_cache->addReference(m_file);
    const ElfFile& elf = *m_file->elf();
    // Each program section adds to at most one total: executable to code, allocated and read-only
    // to constants, allocated and writable to data. One that is neither executable nor allocated
    // adds to none.
    for (uint32_t i = 0; i < elf.sectionCount(); ++i) {
        const ElfSection* section = elf.section(i);
        if (!isProgramSection(section))
            continue;
        const uint32_t flags = section->header->sh_flags;
        if (flags & Elf::SHF_EXECINSTR)
            m_codeSize += section->header->sh_size;
        else if (isReadOnlyData(flags))
            m_constSize += section->header->sh_size;
        else if ((flags & (Elf::SHF_WRITE | Elf::SHF_ALLOC)) == (Elf::SHF_WRITE | Elf::SHF_ALLOC))
            m_dataSize += section->header->sh_size;
    }
    for (const auto* list : {&elf.symbolsByName(), &elf.otherSymbols()}) {
        for (const ElfSymbol* symbol : *list) {
            // Common symbols are not placed in a real section, so the loop above has not counted
            // them; their sizes are added to the data here.
            if (symbol->entry->st_shndx == SHN_COMMON && isNotLtoSymbol(*symbol))
                m_dataSize += symbol->entry->st_size;
        }
    }
}

ElfDwarfObjectFileInterface::~ElfDwarfObjectFileInterface()
{
    if (m_cache)
        m_cache->release(m_file);
}

// Returns false for section and file symbols and then leaves kind untouched. Types other than
// STT_OBJECT and STT_FUNC become labels.
bool ElfDwarfObjectFileInterface::symbolKind(unsigned elfType, int& kind)
{
    if (elfType == STT_SECTION || elfType == STT_FILE)
        return false;
    kind = elfType == Elf::STT_OBJECT ? SymbolKindVariable
           : elfType == Elf::STT_FUNC ? SymbolKindFunction
                                      : SymbolKindLabel;
    return true;
}

void ElfDwarfObjectFileInterface::rewindSymbols()
{
    m_sectionCursor = 0;
    m_symbolCursor = 0;
}

bool ElfDwarfObjectFileInterface::isListedSection(uint32_t index) const
{
    const ElfFile& elf = *m_file->elf();
    const ElfSection* section = elf.section(index);
    if (!isProgramSection(section))
        return false;
    const QString name = section->name();
    // A section ".data_run" at the same address as ".data" would show the same memory twice, so
    // only ".data" is listed. If the two addresses differ, both are.
    if (name.endsWith(kRunSuffix)) {
        const ElfSection* loaded = elf.sectionByName(name.chopped(kRunSuffix.size()));
        if (loaded && loaded->header->sh_addr == section->header->sh_addr)
            return false;
    }
    return true;
}

// Delivers the listed sections first and then the symbols in the order of symbolsByName(). Both
// cursors live in the object, so each call resumes where the last one stopped.
std::unique_ptr<SymbolInformation> ElfDwarfObjectFileInterface::nextSymbol()
{
    const ElfFile& elf = *m_file->elf();
    while (m_sectionCursor < elf.sectionCount()) {
        // The cursor moves on before the filter, so a skipped section is not examined again.
        const uint32_t index = m_sectionCursor++;
        if (!isListedSection(index))
            continue;
        const ElfSectionHeader& header = *elf.section(index)->header;
        return std::make_unique<ELFSymbolInformation>(SymbolKindSection, elf.section(index)->name(), header.sh_addr,
                                                      header.sh_size, QString(), false, m_file, nullptr,
                                                      sectionCategory(header.sh_flags));
    }
    const auto& byName = elf.symbolsByName();
    while (m_symbolCursor < byName.size()) {
        ElfSymbol* symbol = byName[m_symbolCursor++];
        int kind = 0;
        // Names that start with "$" are ARM mapping symbols such as $a, $t and $d, which mark
        // stretches of code and data rather than program objects.
        if (symbol->name.isEmpty() || symbol->name.startsWith(QLatin1Char('$')) || !symbolKind(symbol->type(), kind))
            continue;
        const ElfSection* section = elf.symbolSection(*symbol);
        if (section && !section->holdsProgramData)
            continue;
        // Cannot be null here, since symbolKind() has already accepted the type; a null would look
        // like the end of the list to the caller.
        return symbolRecord(symbol, true);
    }
    return nullptr;
}

std::unique_ptr<SymbolInformation> ElfDwarfObjectFileInterface::symbolRecord(ElfSymbol* symbol, bool categorised) const
{
    int kind = 0;
    if (!symbolKind(symbol->type(), kind))
        return nullptr;
    const ElfSection* section = m_file->elf()->symbolSection(*symbol);
    ELFSymbolInformation::Category category = ELFSymbolInformation::NoCategory;
    // A variable without a section, for instance a common symbol, counts as data. Lookups by name
    // pass categorised as false and keep NoCategory.
    if (categorised && kind == SymbolKindVariable)
        category = section && isReadOnlyData(section->header->sh_flags) ? ELFSymbolInformation::Constant
                                                                        : ELFSymbolInformation::Data;
    else if (categorised)
        category = ELFSymbolInformation::Code;
    return std::make_unique<ELFSymbolInformation>(kind, symbol->name, symbol->value(), symbol->entry->st_size,
                                                  section ? section->name() : QString(), symbol->binding() == STB_LOCAL,
                                                  m_file, symbol, category);
}

std::unique_ptr<SymbolInformation> ElfDwarfObjectFileInterface::findSymbol(const QString& name)
{
    ElfSymbol* symbol = m_file->elf()->findSymbol(name);
    // The result is also null when the name belongs to a section or file symbol, which
    // symbolRecord() rejects.
    return symbol ? symbolRecord(symbol, false) : nullptr;
}

bool ElfDwarfObjectFileInterface::segments(std::vector<std::unique_ptr<SegmentInformation>>& segments)
{
    bool startSeen = false;
    bool endSeen = false;
    bool usedEndSeen = false;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t usedEnd = 0;
    QString previous;
    // The symbols of one segment must follow each other. For __FLASH_segment_end__ at 0x08010000,
    // then _size__, _start__ at 0x08000000 and _used_end__ at 0x08004000, the flags fill up one by
    // one, and the last symbol yields a segment at 0x08000000 of size 0x10000 with 0x4000 used.
    for (const ElfSymbol* symbol : m_file->elf()->symbolsByName()) {
        const QString& name = symbol->name;
        // The suffix checks start with the longest: "_segment_used_end__"
        // does not end in "_segment_end__", but the order keeps that plain.
        auto segmentName = [&](const QLatin1String& suffix) {
            // Cuts off the leading "__" and the suffix: "__FLASH_segment_end__" has 21 characters,
            // and 21 - 2 - 14 leaves the five of "FLASH".
            return name.startsWith(QLatin1String("__")) ? name.mid(2, name.size() - 2 - suffix.size()) : QString();
        };
        QString segment;
        if (name.endsWith(kSegmentUsedEnd) && name.size() > kSegmentUsedEnd.size() + 1) {
            segment = segmentName(kSegmentUsedEnd);
            usedEnd = symbol->value();
            usedEndSeen = true;
            // A different segment name means that the start and end seen so far belong to another
            // segment; without this reset, the values of two segments could be combined.
            if (segment != previous)
                startSeen = endSeen = false;
        } else if (name.endsWith(kSegmentStart) && name.size() > kSegmentStart.size() + 1) {
            segment = segmentName(kSegmentStart);
            start = symbol->value();
            startSeen = true;
            if (segment != previous)
                endSeen = usedEndSeen = false;
        } else if (name.endsWith(kSegmentEnd) && name.size() > kSegmentEnd.size() + 1) {
            segment = segmentName(kSegmentEnd);
            end = symbol->value();
            endSeen = true;
            if (segment != previous)
                startSeen = usedEndSeen = false;
        } else if (name.endsWith(kSegmentSize) && name.size() > kSegmentSize.size() + 1) {
            // The value of the size symbol is not used, since the size is computed as end minus
            // start. The branch still matters: without it this symbol would clear the previous
            // name and break up the group around it.
            segment = segmentName(kSegmentSize);
            if (segment != previous)
                startSeen = usedEndSeen = false;
        }
        // A symbol with none of the suffixes leaves an empty name here, so the next segment symbol
        // starts a new group.
        previous = segment;
        if (startSeen && endSeen && usedEndSeen) {
            segments.push_back(
                std::make_unique<SegmentInformation>(segment, QString(), start, end - start, usedEnd - start));
            // Starts afresh after each segment, so further symbols of the same segment do not
            // report it again.
            startSeen = endSeen = usedEndSeen = false;
        }
    }
    // New entries are appended, so the result is also true when the vector already held segments
    // before the call.
    return !segments.empty();
}

bool ElfDwarfObjectFileInterface::sections(std::vector<std::unique_ptr<SectionInformation>>& sections)
{
    // Every program section once at its run address; one loaded elsewhere
    // also at its load address, when the linker's symbols span it exactly.
    const ElfFile& elf = *m_file->elf();
    for (uint32_t i = 0; i < elf.sectionCount(); ++i) {
        const ElfSection* section = elf.section(i);
        if (!isProgramSection(section))
            continue;
        const ElfSectionHeader& header = *section->header;
        const QString name = section->name();
        const bool isData = !(header.sh_flags & Elf::SHF_EXECINSTR);
        sections.push_back(
            std::make_unique<SectionInformation>(name, QString(), header.sh_addr, header.sh_size, isData));
        // The linker's symbol names leave out the section's leading dot: ".data" is looked up as
        // "__data_load_start__" and "__data_load_end__".
        const QString base = name.startsWith(QLatin1Char('.')) ? name.mid(1) : name;
        const ElfSymbol* loadStart = elf.findSymbol(QStringLiteral("__") + base + QStringLiteral("_load_start__"));
        const ElfSymbol* loadEnd = elf.findSymbol(QStringLiteral("__") + base + QStringLiteral("_load_end__"));
        // With .data running at 0x20000000 with size 0x100, load symbols at 0x08004000 and
        // 0x08004100 add a second entry at 0x08004000. A span of another length, or a load address
        // equal to the run address, adds none.
        if (loadStart && loadEnd && loadStart->value() != header.sh_addr &&
            loadEnd->value() - loadStart->value() == header.sh_size)
            sections.push_back(std::make_unique<SectionInformation>(name + QStringLiteral(" (load image)"), QString(),
                                                                    loadStart->value(), header.sh_size, isData));
    }
    return true;
}

Path ElfDwarfObjectFileInterface::path()
{
    return m_file->path();
}

// Sets the function kind directly instead of asking symbolKind(), which would turn a callee of
// type STT_ARM_TFUNC into a label.
std::unique_ptr<SymbolInformation> ElfDwarfObjectFileInterface::functionRecord(ElfSymbol* symbol, bool isLocal) const
{
    const ElfSection* section = m_file->elf()->symbolSection(*symbol);
    return std::make_unique<ELFSymbolInformation>(SymbolKindFunction, symbol->name, symbol->value(),
                                                  symbol->entry->st_size, section ? section->name() : QString(),
                                                  isLocal, m_file, symbol, ELFSymbolInformation::Code);
}

void ElfDwarfObjectFileInterface::rewindCallGraph()
{
    // buildCallTable() appends to the roots, so without clearing them a second rewind would list
    // each root twice.
    m_rootFunctions.clear();
    m_file->buildCallTable(m_rootFunctions);
    m_rootCursor = 0;
    m_callGraphBuilt = true;
}

// Gives null until rewindCallGraph() has filled the roots, and again once all of them have been
// returned.
std::unique_ptr<SymbolInformation> ElfDwarfObjectFileInterface::nextCallGraphRoot()
{
    if (m_rootCursor >= m_rootFunctions.size())
        return nullptr;
    return functionRecord(m_rootFunctions[m_rootCursor++], false);
}

bool ElfDwarfObjectFileInterface::callees(uint32_t functionAddress, std::vector<CallSite>& calls)
{
    // Builds the table on demand when no rewind came before. The roots found here are dropped, so
    // listing them still needs rewindCallGraph().
    if (!m_callGraphBuilt) {
        std::vector<ElfSymbol*> roots;
        m_file->buildCallTable(roots);
        m_callGraphBuilt = true;
    }
    std::vector<ElfDwarfFile::CallSite> found;
    m_file->calledFunctions(functionAddress, found);
    // Adds one record for each distinct callee, with its first call site. A function without
    // calls, or an address without a function, adds nothing, and the result is still true.
    for (const ElfDwarfFile::CallSite& call : found)
        calls.emplace_back(call.callSiteAddress, functionRecord(call.callee, call.callee->binding() == STB_LOCAL));
    return true;
}
