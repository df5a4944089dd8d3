// One ELF file through every reader of the debugger's object-file side:
// both load modes, the symbol walk with every DWARF detail, sizes, segments,
// sections, the call table with every function's callees, the listing of
// each code section, and the ElfFile script object's range reads. Each step
// ends normally or with HException.
// Shared by the fuzz target tests/fuzz/ElfDwarfFileFuzzer.cpp and the
// mutation test.
#pragma once

#include "base/HException.h"
#include "debugger/ArmDisassembler.h"
#include "debugger/ElfDwarfFiles.h"
#include "debugger/ElfDwarfObjectFileInterface.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace elfdwarfexercise {

// Reads every byte of each load section, so that a section reaching past
// its bytes shows under the address sanitizer.
inline unsigned touchSections(LoadFileInterface& file)
{
    unsigned sum = 0;
    for (const auto& section : file.sections().programList()) {
        const uint8_t* data = section->data(false);
        for (uint32_t i = 0; data && i < section->size(); ++i)
            sum += data[i];
    }
    return sum;
}

inline unsigned walkObjectFile(ObjectFileInterface& objects)
{
    unsigned sum = objects.codeSize() + objects.dataSize() + objects.constSize();
    std::vector<uint32_t> functions;
    objects.rewindSymbols();
    while (std::unique_ptr<SymbolInformation> record = objects.nextSymbol()) {
        sum += uint32_t(record->line()) + uint32_t(record->fileName().size()) + uint32_t(record->typeName().size()) +
               uint32_t(record->stackUsage()) + uint32_t(record->stackUsageText().size()) +
               uint32_t(record->rangeText().size());
        if (record->kind() == SymbolKindFunction)
            functions.push_back(record->address());
    }
    std::vector<std::unique_ptr<SegmentInformation>> segments;
    objects.segments(segments);
    std::vector<std::unique_ptr<SectionInformation>> sections;
    objects.sections(sections);
    sum += unsigned(segments.size() + sections.size());
    objects.beginCallRoots();
    while (std::unique_ptr<SymbolInformation> root = objects.nextCallRoot())
        sum += root->address();
    for (uint32_t function : functions) {
        std::vector<ObjectFileInterface::CallSite> calls;
        objects.callees(function, calls);
        sum += unsigned(calls.size());
    }
    if (std::unique_ptr<SymbolInformation> main = objects.findSymbol(QStringLiteral("main")))
        sum += main->address();
    return sum;
}

// Lists each code section; false when a line's bytes lie outside the
// section or past the end of the address space, or lines go back.
inline bool listCodeSections(const ElfFile& elf)
{
    ArmDisassembler disassembler(elf.isBigEndian());
    for (uint32_t i = 0; i < elf.sectionCount(); ++i) {
        const ElfSection& section = *elf.section(i);
        const ElfSectionHeader& header = *section.header;
        if (!(header.sh_flags & Elf::SHF_EXECINSTR))
            continue;
        QStringList lines;
        DisassemblyLineMap lineMap;
        disassembler.disassembleSection(elf, section, lines, lineMap);
        lineMap.sort();
        const uint64_t end = std::min<uint64_t>(uint64_t(header.sh_addr) + header.sh_size, uint64_t(1) << 32);
        uint64_t next = header.sh_addr;
        for (uint32_t line = 1; line <= uint32_t(lines.size()); ++line) {
            uint32_t address = 0;
            uint32_t length = 0;
            if (!lineMap.addressForLine(line, address, length))
                continue;
            if (address < next || length == 0 || uint64_t(address) + length > end)
                return false;
            next = uint64_t(address) + length;
        }
    }
    return true;
}

// False when something other than HException escaped.
inline bool exercise(const std::string& path)
{
    unsigned sum = 0;
    for (bool sectionHeaders : {false, true}) {
        try {
            ElfDwarfFiles files;
            ElfDwarfFile* file = files.open(Path(path), !sectionHeaders, 0, false, false, sectionHeaders);
            if (!file)
                continue;
            sum += touchSections(*file);
            // Both modes read the same ELF file: it is listed once.
            if (!sectionHeaders && !listCodeSections(*file->elf()))
                return false;
            ElfDwarfObjectFileInterface objects(file, &files);
            files.release(file);
            sum += walkObjectFile(objects);
        } catch (const HException&) {
        } catch (...) {
            return false;
        }
    }
    volatile unsigned keep = sum;
    (void)keep;
    return true;
}

} // namespace elfdwarfexercise
