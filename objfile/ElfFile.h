#pragma once
// One 32-bit ELF file held whole in memory: header, segments, sections,
// strings and symbols sorted by name and by address. The records point into
// the image; a big-endian file's numeric fields are converted to host order
// in place once, when it is parsed, and back around a save. Its header and
// program, section and symbol tables must not overlap.
#include "qtx/Path.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

// The ELF constants the readers test.
namespace Elf {
constexpr uint16_t EM_ARM = 40;
constexpr uint32_t PT_LOAD = 1;
constexpr uint32_t SHT_PROGBITS = 1;
constexpr uint32_t SHT_STRTAB = 3;
constexpr uint32_t SHT_NOBITS = 8;
constexpr uint32_t SHT_INIT_ARRAY = 14;
constexpr uint32_t SHT_FINI_ARRAY = 15;
constexpr uint32_t SHT_ARM_EXIDX = 0x70000001;
constexpr uint32_t SHT_ARM_ATTRIBUTES = 0x70000003;
constexpr uint32_t SHF_WRITE = 1;
constexpr uint32_t SHF_ALLOC = 2;
constexpr uint32_t SHF_EXECINSTR = 4;
constexpr uint16_t SHN_XINDEX = 0xFFFF;
constexpr unsigned STT_OBJECT = 1;
constexpr unsigned STT_FUNC = 2;
constexpr unsigned STT_ARM_TFUNC = 13;
constexpr unsigned STB_GLOBAL = 1;
} // namespace Elf

// The ELF32 records as they lie in the image. Packed: a hostile file may
// place a table at any offset.
#pragma pack(push, 1)
struct ElfHeader {
    uint8_t e_ident[16];
    uint16_t e_type;
    uint16_t e_machine;
    uint32_t e_version;
    uint32_t e_entry;
    uint32_t e_phoff;
    uint32_t e_shoff;
    uint32_t e_flags;
    uint16_t e_ehsize;
    uint16_t e_phentsize;
    uint16_t e_phnum;
    uint16_t e_shentsize;
    uint16_t e_shnum;
    uint16_t e_shstrndx;
};

struct ElfProgramHeader {
    uint32_t p_type;
    uint32_t p_offset;
    uint32_t p_vaddr;
    uint32_t p_paddr;
    uint32_t p_filesz;
    uint32_t p_memsz;
    uint32_t p_flags;
    uint32_t p_align;
};

struct ElfSectionHeader {
    uint32_t sh_name;
    uint32_t sh_type;
    uint32_t sh_flags;
    uint32_t sh_addr;
    uint32_t sh_offset;
    uint32_t sh_size;
    uint32_t sh_link;
    uint32_t sh_info;
    uint32_t sh_addralign;
    uint32_t sh_entsize;
};

struct ElfSymbolRecord {
    uint32_t st_name;
    uint32_t st_value;
    uint32_t st_size;
    uint8_t st_info;
    uint8_t st_other;
    uint16_t st_shndx;
};
#pragma pack(pop)

static_assert(sizeof(ElfHeader) == 52 && sizeof(ElfProgramHeader) == 32 && sizeof(ElfSectionHeader) == 40 &&
                  sizeof(ElfSymbolRecord) == 16,
              "ELF32 record sizes");

class ElfFile;

class ElfSection {
public:
    ElfSection(ElfFile* owner, ElfSectionHeader* sectionHeader) : header(sectionHeader), file(owner) {}
    virtual ~ElfSection() = default;
    ElfSection(const ElfSection&) = delete;
    ElfSection& operator=(const ElfSection&) = delete;

    // The name from the section-name table; empty when the file has none.
    QString name() const;
    // The NUL-terminated text at offset of this string table.
    QString stringAt(uint32_t offset) const;
    // The same text in place, NUL-terminated, with its length.
    const char* cStringAt(uint32_t offset, int& length) const;

    // The report of this section header (ElfDump.cpp).
    virtual void dumpHeader(FILE* stream) const;
    const char* typeName() const;
    QString flagNames() const;

    ElfSectionHeader* header;
    uint8_t* data = nullptr; // null for SHT_NOBITS
    int32_t mark = 0;
    ElfFile* file;
    bool holdsProgramData = false;
};

struct ElfProgram {
    ElfProgramHeader* header = nullptr;
    uint8_t* data = nullptr; // set only when p_filesz is not 0
};

class ElfSymbol {
public:
    ElfSymbol(ElfSymbolRecord* record, int32_t tableIndex) : entry(record), index(tableIndex) {}
    virtual ~ElfSymbol() = default;
    ElfSymbol(const ElfSymbol&) = delete;
    ElfSymbol& operator=(const ElfSymbol&) = delete;

    virtual uint32_t value() const { return entry->st_value; }
    unsigned type() const { return entry->st_info & 0xF; }
    unsigned binding() const { return entry->st_info >> 4; }

    QString name;
    ElfSymbolRecord* entry;
    int32_t index;
};

// A symbol of an ARM file: Thumb functions carry their address without bit 0.
class ARMElfSymbol : public ElfSymbol {
public:
    enum { ArmCode = 0, ThumbCode = 1, NotCode = 2 };
    ARMElfSymbol(ElfSymbolRecord* record, int32_t tableIndex, const ElfFile& file);

    uint32_t value() const override { return address; }

    int32_t instructionSet;
    uint32_t address;
};

class ElfFile {
public:
    explicit ElfFile(bool demangle);
    virtual ~ElfFile();
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    // Reads and parses the file; HException on failure, leaving the object empty.
    void load(const Path& path);
    // Parses an image already in memory and takes it over; the magic is not
    // tested. HException on failure; the object is then safe to clear.
    void parse(std::unique_ptr<uint8_t[]> image, uint32_t size);
    void clear();

    const ElfHeader* header() const { return m_header; }
    uint32_t sectionCount() const { return m_sectionCount; }
    ElfSection* section(uint32_t index) const;
    uint32_t sectionNameIndex() const { return m_sectionNameIndex; }
    ElfSection* sectionNameTable() const { return section(m_sectionNameIndex); }
    // Every section under its name; for a repeated name the last one.
    const std::map<QString, ElfSection*>& sectionsByName() const { return m_sectionsByName; }
    ElfSection* sectionByName(const QString& name) const;
    // ".strtab", null when absent.
    ElfSection* symbolStrings() const { return m_symbolStrings; }
    const std::vector<ElfProgram>& programs() const { return m_programs; }

    QString stringAt(const QString& sectionName, uint32_t offset) const;
    QString symbolString(uint32_t offset) const;
    // The image address of a file offset below the image size.
    uint8_t* dataAtOffset(uint32_t offset) const;

    const std::vector<ElfSymbol*>& symbolsByName() const { return m_symbolsByName; }
    const std::vector<ElfSymbol*>& symbolsByAddress() const { return m_symbolsByAddress; }
    const std::vector<ElfSymbol*>& otherSymbols() const { return m_otherSymbols; }
    ElfSymbol* findSymbol(const QString& name) const;
    // Appends the symbols at the greatest symbol address not above the
    // address; false when no symbol lies at or below it.
    bool symbolsAt(uint32_t address, std::vector<ElfSymbol*>& list) const;
    ElfSection* symbolSection(const ElfSymbol& symbol) const;
    void clearSymbols();

    bool linkedByAds() const { return m_linkedByAds; }
    bool isArm() const { return m_isArm; }
    bool isBigEndian() const { return m_bigEndian; }
    const Path& path() const { return m_path; }
    uint8_t* image() const { return m_image.get(); }
    int32_t imageSize() const { return static_cast<int32_t>(m_imageSize); }

    // Hook for every ARM symbol address; unchanged here.
    virtual uint32_t adjustSymbolAddress(uint32_t address) const { return address; }

    // Lookups by address.
    ElfSymbol* symbolAtOrBefore(uint32_t address) const;
    ElfSymbol* objectSymbolAt(uint32_t address, bool searchBefore) const;
    ElfSymbol* codeSymbolAt(uint32_t address, bool searchBefore, bool acceptGlobalInCode) const;
    bool classifyAddress(uint32_t address, bool& isCode, int32_t& distanceToNext) const;
    ElfSection* sectionContaining(uint32_t address, uint32_t length) const;
    const ElfProgram* programAtAddress(uint32_t address) const;
    const ElfProgram* programAtOffset(uint32_t offset) const;
    // Without a buffer: the image address of [address, address + length) when
    // one loadable program (or section) holds it whole, else null. With a
    // buffer: fills it with fill, then copies every part that a program (or
    // section) holds.
    uint8_t* contentsAt(uint32_t address, uint32_t length, bool virtualNotPhysical, uint8_t* buffer, uint8_t fill,
                        bool programNotSection) const;
    // Writes the image, with every change made through its pointers.
    void save(const Path& path);

    // Between the file's byte order and the host's.
    uint32_t toHost32(uint32_t value) const;
    uint16_t toHost16(uint16_t value) const;
    int64_t toHostInt32(int32_t value) const;
    int64_t toHostInt16(int16_t value) const;
    void toFileOrder32(uint32_t* value) const;
    void toFileOrder16(uint16_t* value) const;

private:
    [[noreturn]] void truncated() const;
    [[noreturn]] void invalid() const;
    void checkExtent(uint64_t offset, uint64_t length) const;
    void checkTable(uint64_t offset, uint64_t length) const;
    void readSymbols();
    void swapRecords();
    bool isCodeSymbol(const ElfSymbol& symbol, bool acceptGlobalInCode) const;
    std::vector<ElfSymbol*>::const_iterator lowerBound(uint32_t address) const;

    ElfHeader* m_header = nullptr;
    std::vector<ElfProgram> m_programs;
    uint32_t m_sectionCount = 0;
    std::vector<std::unique_ptr<ElfSection>> m_sections;
    uint32_t m_sectionNameIndex = 0;
    std::map<QString, ElfSection*> m_sectionsByName;
    std::vector<std::unique_ptr<ElfSymbol>> m_symbols; // owns every symbol
    std::vector<ElfSymbol*> m_symbolsByName;
    std::vector<ElfSymbol*> m_symbolsByAddress;
    std::vector<ElfSymbol*> m_otherSymbols;
    bool m_linkedByAds = false;
    Path m_path;
    std::unique_ptr<uint8_t[]> m_image;
    uint32_t m_imageSize = 0;
    bool m_bigEndian = false;
    ElfSection* m_symbolStrings = nullptr;
    bool m_isArm = false;
    bool m_demangle;
};

bool isElfFile(const Path& path);
bool isElfMagic(const uint8_t* bytes);
// The display form of a symbol name: "_Z" and "__Z" names through libiberty's
// demangler (ARM style for files of the ADS 1.2 linker), any other unchanged.
QString demangleName(const char* name, bool arm);
bool isNotLtoSymbol(const ElfSymbol& symbol);
