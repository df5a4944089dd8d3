// Runs every DWARF reader over untrusted debug sections: the load, every
// unit's tree, the dump, and the lookups of functions, lines, types, names,
// macros, location lists and stack usage. The fuzzer and the mutation test
// share it. An input holds the sections of debugSectionNames in order, each a
// 4-byte little-endian length and its bytes, after one flags byte (bit 0:
// big-endian); an empty section is absent, and so are those a short input
// leaves out.
#pragma once

#include "base/ByteReader.h"
#include "base/HException.h"
#include "dwarf/DwarfConstants.h"
#include "dwarf/DwarfFile.h"
#include "objfile/ElfFile.h"
#include "tests/objfile/ElfBuilder.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace dwarfexercise {

const char* const debugSectionNames[] = {".debug_info",     ".debug_abbrev",   ".debug_line",     ".debug_str",
                                         ".debug_frame",    ".debug_aranges",  ".debug_ranges",   ".debug_loc",
                                         ".debug_loclists", ".debug_pubnames", ".debug_pubtypes", ".debug_macro"};

// The debug sections of an input, by name; absent ones are missing.
struct DebugSections {
    bool bigEndian = false;
    std::vector<std::pair<std::string, std::string>> sections;
};

inline DebugSections splitInput(const uint8_t* data, size_t size)
{
    DebugSections result;
    if (size == 0)
        return result;
    result.bigEndian = data[0] & 1;
    size_t at = 1;
    for (const char* name : debugSectionNames) {
        if (size - at < 4)
            break;
        const uint32_t length = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                                uint32_t(data[at + 3]) << 24;
        at += 4;
        const size_t taken = std::min<size_t>(length, size - at);
        if (taken)
            result.sections.emplace_back(name, std::string(reinterpret_cast<const char*>(data) + at, taken));
        at += taken;
    }
    return result;
}

inline std::vector<uint8_t> joinInput(const DebugSections& sections)
{
    std::vector<uint8_t> input(1, sections.bigEndian ? 1 : 0);
    for (const char* name : debugSectionNames) {
        std::string bytes;
        for (const auto& [sectionName, data] : sections.sections) {
            if (sectionName == name)
                bytes = data;
        }
        const uint32_t length = uint32_t(bytes.size());
        for (int i = 0; i < 4; ++i)
            input.push_back(uint8_t(length >> (8 * i)));
        input.insert(input.end(), bytes.begin(), bytes.end());
    }
    return input;
}

// The debug sections of an ELF file.
inline DebugSections sectionsOf(const ElfFile& elf)
{
    DebugSections result;
    result.bigEndian = elf.isBigEndian();
    for (const char* name : debugSectionNames) {
        const ElfSection* section = elf.sectionByName(name);
        if (section && section->data)
            result.sections.emplace_back(
                name, std::string(reinterpret_cast<const char*>(section->data), section->header->sh_size));
    }
    return result;
}

// An ARM ELF file that holds only these sections.
inline std::vector<uint8_t> elfImage(const DebugSections& sections)
{
    ElfBuilder builder;
    builder.eiData = sections.bigEndian ? 2 : 1;
    for (const auto& [name, data] : sections.sections) {
        builder.sections.emplace_back(name);
        builder.sections.back().data = data;
    }
    return builder.build();
}

// Formats every message, so that a text pointer or a format argument that a
// reader gets wrong shows under the sanitizers.
class FormattingDwarfFile : public DwarfFile {
public:
    using DwarfFile::DwarfFile;

    void reportError(const char* format, ...) override
    {
        va_list arguments;
        va_start(arguments, format);
        vsnprintf(m_text, sizeof m_text, format, arguments);
        va_end(arguments);
        ++errors;
    }
    void trace(const char* format, ...) override
    {
        va_list arguments;
        va_start(arguments, format);
        vsnprintf(m_text, sizeof m_text, format, arguments);
        va_end(arguments);
    }

    size_t errors = 0;

private:
    char m_text[512];
};

// The initial locations of the FDEs of .debug_frame (at most limit).
inline std::vector<uint32_t> frameStarts(const ElfFile& elf, size_t limit)
{
    std::vector<uint32_t> starts;
    const ElfSection* frame = elf.sectionByName(".debug_frame");
    if (!frame || !frame->data)
        return starts;
    const ByteReader reader(frame->data, frame->header->sh_size, elf.isBigEndian());
    ByteCursor cursor;
    while (starts.size() < limit && !reader.atEnd(cursor)) {
        const size_t entry = cursor.offset();
        const uint32_t length = reader.readU32(cursor);
        const uint32_t id = reader.readU32(cursor);
        const uint32_t location = reader.readU32(cursor);
        if (!cursor || length < 8)
            break;
        if (id != 0xffffffffu)
            starts.push_back(location);
        cursor = ByteCursor(entry + 4 + size_t(length));
    }
    return starts;
}

// Every lookup over a loaded file, each bounded by how many entries it visits.
inline void exerciseDwarf(DwarfFile& dwarf, const ElfFile& elf)
{
    const size_t maxEntries = 20000;
    size_t visited = 0;
    std::vector<uint32_t> addresses;
    QStringList names;
    for (DwarfCompilationUnit* unit : dwarf.units()) {
        unit->entries();
        unit->abbreviation(1);
        for (DwarfDebuggingInformationEntry* entry : unit->entryList()) {
            if (++visited > maxEntries)
                break;
            const QString name = entry->name();
            if (!name.isEmpty() && names.size() < 200)
                names.append(name);
            entry->nameMatches(name);
            entry->getSpecification();
            entry->getAbstractOrigin();
            entry->containingStructure();
            DwarfAttributeValue value;
            // Through the parents only for the first entries: each such
            // lookup may climb the whole nesting.
            entry->findAttribute(DW_AT_type, value, visited < 256);
            if (entry->ownAttribute(DW_AT_type, value)) {
                DwarfDebuggingInformationEntry* type = dwarf.resolveTypeReference(value, 0);
                if (type) {
                    dwarf.stripTypeQualifiers(type, 0);
                    dwarf.typeName(type, 0);
                }
            }
            if (entry->ownAttribute(DW_AT_location, value) && value.kind != DwarfValueKind::Block) {
                uint32_t length = 0;
                dwarf.locationLists().find(value.value, entry->lowPc(), length, unit->version);
            }
            entry->staticAddress();
            if (entry->lowPc() && addresses.size() < 2000) {
                addresses.push_back(entry->lowPc());
                addresses.push_back(entry->highPc() - 1);
            }
            if (entry->staticAddress())
                dwarf.variableAt(entry->staticAddress());
            DwarfAttributeValue line;
            DwarfAttributeValue file;
            if (entry->ownAttribute(DW_AT_decl_line, line) && entry->ownAttribute(DW_AT_decl_file, file))
                dwarf.declarationAt(name, unit->fileName(file.value), int32_t(line.value));
        }
        unit->subprogramAt(0x08000000);
        unit->findType(QStringLiteral("int"));
        unit->hasTemplateType(QStringLiteral("Buffer"));
        unit->fileNames();
    }
    for (const SourceLine* row : dwarf.addressMap().rows()) {
        if (addresses.size() >= 4000)
            break;
        addresses.push_back(row->address);
        addresses.push_back(row->address + 1);
    }
    for (const auto& range : dwarf.addressRanges().ranges()) {
        if (addresses.size() >= 6000)
            break;
        addresses.push_back(range->address);
        addresses.push_back(range->address + range->length - 1);
    }
    for (uint32_t address : addresses) {
        QString name, returnType;
        Path file;
        int32_t line = 0;
        uint32_t first = 0, last = 0;
        dwarf.functionInfoAt(address, name, returnType, file, line, first, last);
        dwarf.functionAt(address);
        dwarf.addressMap().lineAt(address, file, line, first, last);
        if (!file.isEmpty()) {
            std::vector<uint32_t> lineAddresses;
            dwarf.addressMap().addressesOfLine(file, line, lineAddresses);
        }
    }
    const QStringList sources = dwarf.sourceFiles();
    names.prepend(QStringLiteral("__GNUC__"));
    names.prepend(QStringLiteral("GRID_ROWS"));
    names << QStringLiteral("int") << QStringLiteral("main");
    for (int n = 0; n < names.size(); ++n) {
        const QString& name = names[n];
        dwarf.findType(name, 0);
        dwarf.findQualifiedName(QStringList{name});
        dwarf.findQualifiedName(QStringList{QStringLiteral("geometry"), name});
        dwarf.isTemplateName(name);
        dwarf.isNamespaceName(name);
        dwarf.pubnames().find(name);
        dwarf.pubtypes().find(name);
        // Each macro lookup walks a unit's macros: a few names suffice.
        for (int i = 0; n < 8 && i < sources.size() && i < 2; ++i)
            dwarf.macroDefinition(name, Path(sources[i]));
    }
    dwarf.publicNames();
    for (uint32_t start : frameStarts(elf, 500)) {
        dwarf.callFrames().stackUsage(start);
        dwarf.callFrames().computeRegisters(start + 2, false);
    }
    if (FILE* sink = std::fopen("/dev/null", "w")) {
        dwarf.dump(sink);
        dwarf.callFrames().dumpRegisters(sink);
        std::fclose(sink);
    }
}

// Loads the sections and runs every lookup: plainly, and (synthesised) with
// the ranges made by the line programs, frames ignored and a bias; false when
// the ELF image itself was refused.
inline bool exerciseLoads(const DebugSections& sections, bool plain, bool synthesised)
{
    const std::vector<uint8_t> image = elfImage(sections);
    std::unique_ptr<uint8_t[]> copy(new uint8_t[image.size()]);
    std::copy(image.begin(), image.end(), copy.get());
    ElfFile elf(false);
    try {
        elf.parse(std::move(copy), uint32_t(image.size()));
    } catch (const HException&) {
        return false;
    }
    if (plain) {
        FormattingDwarfFile dwarf(sections.bigEndian ? 1 : 0);
        dwarf.load(elf, 0, false, false);
        exerciseDwarf(dwarf, elf);
    }
    if (synthesised) {
        FormattingDwarfFile dwarf(sections.bigEndian ? 1 : 0);
        dwarf.load(elf, 0x1000, true, true);
        exerciseDwarf(dwarf, elf);
    }
    return true;
}

// The plain load, and with again the synthesised one too.
inline bool exercise(const DebugSections& sections, bool again = true)
{
    return exerciseLoads(sections, true, again);
}

} // namespace dwarfexercise
