#pragma once
// The object-file view of one cached ELF/DWARF file for the symbol browser,
// the memory-usage view and the call-graph view: sizes, sections and symbols
// whose source details come from DWARF on first use, memory segments from
// the linker's segment symbols, sections with their load images, and the
// graph of direct calls.
#include "objfile/ObjectFileInterface.h"

#include <cstdint>
#include <memory>
#include <vector>

class ElfDwarfFile;
class ElfDwarfFiles;
class ElfSection;
class ElfSymbol;

// A symbol or section record that looks its source file, line, type and
// stack usage up in DWARF on the first question about any of them.
class ELFSymbolInformation : public SymbolInformation {
public:
    enum Category { NoCategory, Code, Constant, Data };

    // symbol is null for a section record.
    ELFSymbolInformation(int kind, const QString& name, uint32_t address, uint32_t size, const QString& sectionName,
                         bool isLocal, ElfDwarfFile* file, ElfSymbol* symbol, Category category);

    int line() const override;
    QString fileName() const override;
    QString typeName() const override;
    int stackUsage() const override;
    QString stackUsageText() const override;
    bool isCode() const override { return m_category == Code; }
    bool isReadOnlyData() const override { return m_category == Constant; }
    bool isWritableData() const override { return m_category == Data; }

private:
    void resolve() const;

    mutable bool m_resolved = false;
    ElfDwarfFile* m_file;
    ElfSymbol* m_symbol;
    Category m_category;
};

class ElfDwarfObjectFileInterface : public ObjectFileInterface {
public:
    // With a cache, the interface holds one reference to the file from here
    // to its destruction; without one the file must outlive it.
    explicit ElfDwarfObjectFileInterface(ElfDwarfFile* file, ElfDwarfFiles* cache = nullptr);
    ~ElfDwarfObjectFileInterface() override;
    ElfDwarfObjectFileInterface(const ElfDwarfObjectFileInterface&) = delete;
    ElfDwarfObjectFileInterface& operator=(const ElfDwarfObjectFileInterface&) = delete;

    unsigned codeSize() override { return m_codeSize; }
    unsigned dataSize() override { return m_dataSize; }
    unsigned constSize() override { return m_constSize; }
    void rewindSymbols() override;
    std::unique_ptr<SymbolInformation> nextSymbol() override;
    std::unique_ptr<SymbolInformation> findSymbol(const QString& name) override;
    bool segments(std::vector<std::unique_ptr<SegmentInformation>>& segments) override;
    bool sections(std::vector<std::unique_ptr<SectionInformation>>& sections) override;
    Path path() override;
    void rewindCallGraph() override;
    std::unique_ptr<SymbolInformation> nextCallGraphRoot() override;
    bool callees(uint32_t functionAddress, std::vector<CallSite>& calls) override;

    // The record kind of an ELF symbol type; false for section and file symbols.
    static bool symbolKind(unsigned elfType, int& kind);

    ElfDwarfFile* file() const { return m_file; }

private:
    std::unique_ptr<SymbolInformation> symbolRecord(ElfSymbol* symbol, bool categorised) const;
    std::unique_ptr<SymbolInformation> functionRecord(ElfSymbol* symbol, bool isLocal) const;
    bool isListedSection(uint32_t index) const;

    ElfDwarfFile* m_file;
    ElfDwarfFiles* m_cache;
    unsigned m_codeSize = 0;
    unsigned m_dataSize = 0;
    unsigned m_constSize = 0;
    uint32_t m_sectionCursor = 0;
    size_t m_symbolCursor = 0;
    std::vector<ElfSymbol*> m_rootFunctions;
    size_t m_rootCursor = 0;
    bool m_callGraphBuilt = false;
};
