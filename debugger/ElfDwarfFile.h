#pragma once
// An ELF executable parsed once as both the program image the target layer
// downloads and the symbol and DWARF source of the debugger: a load file
// that owns the parsed ELF file, its DWARF reader and the table of its
// direct calls.
#include "dwarf/DwarfFile.h"
#include "objfile/ElfFile.h"
#include "objfile/LoadFile.h"
#include "qtx/Path.h"

#include <cstdint>
#include <memory>
#include <vector>

class ElfDwarfFile : public LoadFileInterface {
public:
    // One direct call: where it is made and the function it calls.
    struct CallSite {
        uint32_t callSiteAddress;
        ElfSymbol* callee;
    };

    explicit ElfDwarfFile(const Path& path);
    ~ElfDwarfFile() override;

    // Reads the ELF file (HException on failure) and, with loadDwarf, its
    // DWARF sections with the given options; useSectionHeaders chooses how
    // load() builds the sections.
    void open(bool loadDwarf, int addressOffset, bool skipAranges, bool skipFrameInfo, bool useSectionHeaders);
    // Reads the DWARF sections of an opened file; once.
    void readDwarf(int addressOffset, bool skipAranges, bool skipFrameInfo);

    bool hasEntryPoint() const override { return true; }
    void setEntryPoint(uint32_t) override {}
    uint32_t entryPoint() const override;
    bool hasAddresses() const override { return true; }
    void setLoadAddress(uint32_t) override {}
    bool hasDebugSymbols() const override { return true; }
    uint32_t debugSymbolsParameter() const override { return 0; }
    bool load() override;

    virtual std::unique_ptr<ElfFile> createElfFile();
    virtual std::unique_ptr<DwarfFile> createDwarfFile(bool bigEndian);

    // Fills the call table from the relocation sections and the roots with
    // the functions that call others and are called by none, in the order of
    // their first call.
    void buildCallTable(std::vector<ElfSymbol*>& roots);
    // Each function the function at the address calls, once, with its first
    // call site; the call table must be built.
    void calledFunctions(uint32_t address, std::vector<CallSite>& calls) const;
    // The largest CFA offset of the symbol's frame description; -1 without one.
    int stackUsage(const ElfSymbol& symbol);
    // The variable entry of any unit whose static location is the address
    // (without the DWARF address offset); null when none is.
    DwarfDebuggingInformationEntry* variableAt(uint32_t address);
    // The function at the address (of type STT_FUNC or the Thumb type), else
    // the nearest one before it; null when there is none.
    ElfSymbol* functionAt(uint32_t address) const;

    const Path& path() const { return m_path; }
    ElfFile* elf() const { return m_elf.get(); }
    DwarfFile* dwarf() const { return m_dwarf.get(); }
    bool isDwarfLoaded() const { return m_dwarfLoaded; }
    int addressOffset() const { return m_addressOffset; }
    bool usesSectionHeaders() const { return m_useSectionHeaders; }
    const std::vector<CallSite>& callTable() const { return m_callTable; }

private:
    Path m_path;
    std::unique_ptr<ElfFile> m_elf;
    std::unique_ptr<DwarfFile> m_dwarf;
    bool m_useSectionHeaders = false;
    bool m_dwarfLoaded = false;
    int m_addressOffset = 0;
    std::vector<CallSite> m_callTable;
    // Every unit's static variables by address, made on the first lookup.
    std::vector<std::pair<uint32_t, DwarfDebuggingInformationEntry*>> m_variables;
    bool m_variablesIndexed = false;
};

// A PT_LOAD segment with bytes in the file.
inline bool isLoadSegment(const ElfProgramHeader& header)
{
    return header.p_type == Elf::PT_LOAD && header.p_filesz != 0;
}

// The load sections of an ELF file: its loadable segments at their physical
// addresses, or its allocated sections at their load addresses.
void addElfLoadSections(const ElfFile& elf, bool useSectionHeaders, LoadFileSections& sections);
