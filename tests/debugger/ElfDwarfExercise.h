// One ELF file through every reader of the debugger's object-file side:
// both load modes, the symbol walk with every DWARF detail, sizes, segments,
// sections, the call table with every function's callees, and the ElfFile
// script object's range reads. Each step ends normally or with HException.
// Shared by the fuzz target tests/fuzz/ElfDwarfFileFuzzer.cpp and the
// mutation test.
#pragma once

#include "base/HException.h"
#include "debugger/ElfDwarfFiles.h"
#include "debugger/ElfDwarfObjectFileInterface.h"

#include <QString>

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
