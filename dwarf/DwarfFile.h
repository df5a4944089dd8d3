#pragma once
// The DWARF debugging information of one ELF file: units, line rows, call
// frames, name, range and location tables and macros, and the lookups the
// debugger asks of them. Section data stays in the ELF file's image, which
// must outlive the DwarfFile. The readers throw nothing: what they do not
// understand goes to reportError, what they decode to trace.
#include "DwarfCallFrameInformation.h"
#include "DwarfCompilationUnit.h"
#include "DwarfMacroTable.h"
#include "DwarfTables.h"
#include "SourceAddressMap.h"

#include "qtx/Path.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class ElfFile;

// An address range of a unit, [begin, end), without the load bias.
struct DwarfUnitRange {
    uint32_t begin;
    uint32_t end;
};

class DwarfFile {
public:
    explicit DwarfFile(uint32_t isBigEndian);
    virtual ~DwarfFile();
    DwarfFile(const DwarfFile&) = delete;
    DwarfFile& operator=(const DwarfFile&) = delete;

    // Both do nothing here; a subclass may watch the decoding.
    virtual void reportError(const char* format, ...);
    virtual void trace(const char* format, ...);

    // Reads the DWARF sections of the ELF file; called once.
    void load(const ElfFile& elf, uint32_t loadBias, bool ignoreAranges, bool ignoreFrame);

    DwarfCompilationUnit* unitAtOffset(uint32_t offset) const;
    DwarfDebuggingInformationEntry* entryAtInfoOffset(uint32_t offset) const;
    DwarfDebuggingInformationEntry* functionAt(uint32_t address) const;
    DwarfDebuggingInformationEntry* variableAt(uint32_t address) const;
    bool functionInfoAt(uint32_t address, QString& name, QString& returnTypeName, Path& file, int32_t& line,
                        uint32_t& first, uint32_t& last) const;
    DwarfDebuggingInformationEntry* declarationAt(const QString& name, const Path& file, int32_t line) const;
    QString macroDefinition(const QString& name, const Path& file) const;
    DwarfDebuggingInformationEntry* findQualifiedName(const QStringList& parts);
    DwarfDebuggingInformationEntry* findType(const QString& name, int depth) const;
    DwarfDebuggingInformationEntry* stripTypeQualifiers(DwarfDebuggingInformationEntry* entry, int depth) const;
    DwarfDebuggingInformationEntry* resolveTypeReference(const DwarfAttributeValue& value, int depth) const;
    bool isTemplateName(const QString& name) const;
    bool isNamespaceName(const QString& name) const;
    QStringList sourceFiles() const;
    QStringList publicNames() const;
    // The C-like declarator text of a type ("const char*", "int[]",
    // "int(int, char)"); null for no entry or a tag that is no type.
    QString typeName(DwarfDebuggingInformationEntry* type, int depth) const;
    void dump(FILE* file);

    // The NUL-terminated text at a .debug_str offset, or null; its length.
    const char* stringAt(uint32_t offset, uint32_t* length = nullptr) const;

    const std::vector<DwarfCompilationUnit*>& units() const { return m_units; }
    uint32_t loadBias() const { return m_bias; }
    uint32_t bigEndian() const { return m_bigEndian; }
    const SourceAddressMap& addressMap() const { return m_addressMap; }
    DwarfCallFrameInformation& callFrames() { return m_frames; }
    const DwarfLocationLists& locationLists() const { return m_locationLists; }
    const DwarfNameTable& pubnames() const { return m_pubnames; }
    const DwarfNameTable& pubtypes() const { return m_pubtypes; }
    const DwarfAddressRangeTable& addressRanges() const { return m_aranges; }
    const DwarfMacroTable& macros() const { return m_macros; }
    DwarfSectionView infoSection() const { return m_info; }
    DwarfSectionView abbrevSection() const { return m_abbrev; }
    DwarfSectionView lineSection() const { return m_line; }
    DwarfSectionView rangesSection() const { return m_ranges; }
    DwarfSectionView stringSection() const { return m_str; }

    // Runs the unit's line-number program into the address map (and, without
    // address ranges, gives the unit its ranges).
    void readLineProgram(bool addressRangesPresent, DwarfCompilationUnit* unit);
    void collectExternalNames(DwarfCompilationUnit* unit);

private:
    friend class DwarfCompilationUnit;

    QString typeNameAt(DwarfDebuggingInformationEntry* type, int depth, int nesting, int& steps) const;
    // The unit's DW_AT_ranges, else its DW_AT_low_pc and DW_AT_high_pc.
    void readUnitRanges(const DwarfDebuggingInformationEntry& root, std::vector<DwarfUnitRange>& ranges);
    DwarfDebuggingInformationEntry* searchQualifiedName(const QString& key, const QStringList& parts) const;

    SourceAddressMap m_addressMap;
    uint32_t m_bias = 0;
    DwarfSectionView m_str;
    DwarfSectionView m_abbrev;
    DwarfSectionView m_info;
    DwarfSectionView m_line;
    std::vector<DwarfCompilationUnit*> m_units; // owned, sorted by offset
    DwarfCallFrameInformation m_frames;
    DwarfLocationLists m_locationLists;
    DwarfNameTable m_pubnames;
    DwarfNameTable m_pubtypes;
    DwarfAddressRangeTable m_aranges;
    // The units .debug_aranges lists, sorted, and the ranges of the units it
    // leaves out, added once every unit is read.
    std::vector<uint32_t> m_rangedUnits;
    std::vector<DwarfAddressRange> m_unlistedRanges;
    DwarfSectionView m_ranges;
    DwarfMacroTable m_macros;
    std::map<QString, DwarfDebuggingInformationEntry*> m_qualifiedNames;
    uint32_t m_bigEndian;
    // The abbreviation tables read so far, by .debug_abbrev offset, and the
    // bytes that reading further tables may still take.
    std::map<uint32_t, std::shared_ptr<const std::vector<DwarfAbbreviation>>> m_abbreviationTables;
    uint64_t m_abbreviationBytesLeft = 0;
    // What functionInfoAt found for each function it was asked about.
    struct FunctionInfo {
        QString name;
        QString returnTypeName;
        uint32_t low = 0;
        uint32_t high = 0;
    };
    mutable std::unordered_map<const DwarfDebuggingInformationEntry*, FunctionInfo> m_functionInfos;
    // Units building their trees at once: one unit's references can make
    // another build.
    int m_buildDepth = 0;
    // The bytes of .debug_line and .debug_ranges that the units have read, to
    // bound units that share one line program or range list.
    uint64_t m_lineBytesRead = 0;
    uint64_t m_rangeBytesRead = 0;
};
