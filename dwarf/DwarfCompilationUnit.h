#pragma once
// One unit of .debug_info: its header, abbreviations and root entry are read
// when it is made; its entry tree and lookup indexes on first use.
#include "DwarfEntry.h"

#include "qtx/Path.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

struct DwarfAbbreviation {
    int32_t code = 0;
    int32_t tag = 0;
    bool hasChildren = false;
    std::vector<std::pair<uint32_t, uint32_t>> attributes; // (attribute, form)
    std::vector<std::pair<uint32_t, int32_t>> implicitConstants;

    void dump(FILE* file) const;
};

bool lessByCode(const DwarfAbbreviation& a, const DwarfAbbreviation& b);

class DwarfCompilationUnit {
public:
    // Reads the header at that .debug_info offset, the abbreviation table and
    // the root entry.
    DwarfCompilationUnit(uint32_t isBigEndian, DwarfFile* owner, uint32_t infoOffset);
    // The headerless unit of synthetic entries.
    explicit DwarfCompilationUnit(uint32_t isBigEndian);
    ~DwarfCompilationUnit();
    DwarfCompilationUnit(const DwarfCompilationUnit&) = delete;
    DwarfCompilationUnit& operator=(const DwarfCompilationUnit&) = delete;

    // False when the header runs past the unit's end.
    bool hasHeader() const { return m_hasHeader; }
    // A complete header of a version the reader decodes (2 to 4), of 4-byte
    // addresses.
    bool isReadable() const { return m_hasHeader && version >= 2 && version <= 4 && addressSize == 4; }

    const DwarfAbbreviation* abbreviation(int32_t code) const;
    DwarfDebuggingInformationEntry* root() const { return m_root; }
    // The root's own DW_AT_low_pc, which range and location lists count
    // from; 0 without.
    uint32_t baseAddress() const;
    // Builds the tree on the first call; the first top-level entry.
    DwarfDebuggingInformationEntry* entries();
    DwarfDebuggingInformationEntry* entryAtOffset(uint32_t offset);
    // Takes ownership; the entry's offset becomes its index.
    uint32_t appendEntry(DwarfDebuggingInformationEntry* entry);
    const std::vector<DwarfDebuggingInformationEntry*>& entryList() const { return m_entries; }

    // The file table of the unit's line program (DwarfLineProgram.cpp).
    void addIncludeDirectory(const char* directory);
    void addFileName(uint32_t directoryIndex, const char* name, const char* compilationDirectory);
    // 1-based; null, or the empty path, for 0 or past the end.
    const char* includeDirectory(uint32_t index) const;
    Path fileName(uint32_t index) const;
    QStringList fileNames() const;
    bool hasFile(const Path& path) const;

    DwarfDebuggingInformationEntry* subprogramAt(uint32_t address);
    DwarfDebuggingInformationEntry* variableAt(uint32_t address);
    DwarfDebuggingInformationEntry* findDeclaredEntry(const QString& name, const Path& path, int32_t line);
    DwarfDebuggingInformationEntry* findExternalDefinition(const QString& name);
    DwarfDebuggingInformationEntry* findType(const QString& name);
    bool hasTemplateType(const QString& name);
    bool hasNamespace(const QString& name);
    // The entries of the name index, sorted by name (built first).
    const std::vector<DwarfDebuggingInformationEntry*>& namedEntries();
    // The subprogram and global variable indexes (built first).
    const std::vector<DwarfDebuggingInformationEntry*>& subprograms();
    const std::vector<DwarfDebuggingInformationEntry*>& variables();

    void dump(FILE* file);

    uint32_t offset = 0; // of the header in .debug_info
    uint32_t version = 0;
    uint32_t addressSize = 0;
    uint32_t unitType = 0;
    // The unit's bytes, header included: offsets into it are unit-relative.
    ByteReader reader;
    size_t cursor = 0; // the first entry, after construction
    DwarfFile* file = nullptr;
    uint32_t bigEndian = 0;
    uint32_t size() const { return static_cast<uint32_t>(reader.size()); }

private:
    void readAbbreviations(uint32_t abbrevOffset);
    void readRoot();
    void buildTree();
    void nameDeferredEntries();

    bool m_hasHeader = false;
    DwarfDebuggingInformationEntry* m_tree = nullptr;
    DwarfDebuggingInformationEntry* m_root = nullptr;
    bool m_built = false;
    std::vector<DwarfDebuggingInformationEntry*> m_entries; // owned
    // Sorted by code; shared by the units that name the same table.
    std::shared_ptr<const std::vector<DwarfAbbreviation>> m_abbreviations;
    std::vector<Path> m_fileNames;
    std::vector<const char*> m_includeDirectories;
    std::vector<DwarfDebuggingInformationEntry*> m_subprograms;
    std::vector<DwarfDebuggingInformationEntry*> m_variables;
    // The sort keys of the two indexes, in their order, for the searches,
    // and the functions' high addresses (0 for none).
    std::vector<uint32_t> m_lowPcs;
    std::vector<uint32_t> m_highPcs;
    std::vector<uint32_t> m_staticAddresses;
    std::vector<DwarfDebuggingInformationEntry*> m_named;
    std::vector<DwarfDebuggingInformationEntry*> m_namespaces;
    std::vector<DwarfDebuggingInformationEntry*> m_deferred;
    std::vector<QString> m_demangledNames;
};

bool lessByUnitOffset(const DwarfCompilationUnit* a, const DwarfCompilationUnit* b);
