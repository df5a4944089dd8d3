#include "ElfFile.h"

#include "base/ByteReader.h"
#include "base/HException.h"
#include "qtx/FileHelpers.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <initializer_list>

using namespace Elf;

namespace {

std::string pathText(const Path& path)
{
    return path.toString().toLocal8Bit().toStdString();
}

bool holdsProgramData(const ElfSectionHeader& header)
{
    switch (header.sh_type) {
    case SHT_PROGBITS:
    case SHT_NOBITS:
    case SHT_INIT_ARRAY:
    case SHT_FINI_ARRAY:
    case SHT_ARM_EXIDX:
        return (header.sh_flags & (SHF_WRITE | SHF_ALLOC | SHF_EXECINSTR)) != 0;
    default:
        return false;
    }
}

// Each conversion reads the record's fields in the file's byte order through
// the bounded reader and stores them back in host order, in place.
void convertHeader(const ByteReader& reader, ElfHeader& header)
{
    ByteCursor cursor(16);
    header.e_type = reader.readU16(cursor);
    header.e_machine = reader.readU16(cursor);
    header.e_version = reader.readU32(cursor);
    header.e_entry = reader.readU32(cursor);
    header.e_phoff = reader.readU32(cursor);
    header.e_shoff = reader.readU32(cursor);
    header.e_flags = reader.readU32(cursor);
    header.e_ehsize = reader.readU16(cursor);
    header.e_phentsize = reader.readU16(cursor);
    header.e_phnum = reader.readU16(cursor);
    header.e_shentsize = reader.readU16(cursor);
    header.e_shnum = reader.readU16(cursor);
    header.e_shstrndx = reader.readU16(cursor);
}

void convertWords(const ByteReader& reader, size_t offset, uint32_t* words, int count)
{
    ByteCursor cursor(offset);
    for (int i = 0; i < count; ++i) {
        const uint32_t value = reader.readU32(cursor);
        std::memcpy(reinterpret_cast<uint8_t*>(words) + 4 * i, &value, 4);
    }
}

void convertSymbol(const ByteReader& reader, size_t offset, ElfSymbolRecord& record)
{
    ByteCursor cursor(offset);
    record.st_name = reader.readU32(cursor);
    record.st_value = reader.readU32(cursor);
    record.st_size = reader.readU32(cursor);
    reader.skip(cursor, 2);
    record.st_shndx = reader.readU16(cursor);
}

void swapWords(void* record, int count)
{
    auto* bytes = static_cast<uint8_t*>(record);
    for (int i = 0; i < count; ++i) {
        uint32_t value;
        std::memcpy(&value, bytes + 4 * i, 4);
        value = __builtin_bswap32(value);
        std::memcpy(bytes + 4 * i, &value, 4);
    }
}

void swapHeader(ElfHeader& header)
{
    header.e_type = __builtin_bswap16(header.e_type);
    header.e_machine = __builtin_bswap16(header.e_machine);
    header.e_version = __builtin_bswap32(header.e_version);
    header.e_entry = __builtin_bswap32(header.e_entry);
    header.e_phoff = __builtin_bswap32(header.e_phoff);
    header.e_shoff = __builtin_bswap32(header.e_shoff);
    header.e_flags = __builtin_bswap32(header.e_flags);
    header.e_ehsize = __builtin_bswap16(header.e_ehsize);
    header.e_phentsize = __builtin_bswap16(header.e_phentsize);
    header.e_phnum = __builtin_bswap16(header.e_phnum);
    header.e_shentsize = __builtin_bswap16(header.e_shentsize);
    header.e_shnum = __builtin_bswap16(header.e_shnum);
    header.e_shstrndx = __builtin_bswap16(header.e_shstrndx);
}

void swapSymbol(ElfSymbolRecord& record)
{
    record.st_name = __builtin_bswap32(record.st_name);
    record.st_value = __builtin_bswap32(record.st_value);
    record.st_size = __builtin_bswap32(record.st_size);
    record.st_shndx = __builtin_bswap16(record.st_shndx);
}

// The header or a table converted in place, as [offset, offset + length).
struct Extent {
    uint64_t offset;
    uint64_t length;
};

// True when no two of the extents share a byte; empty ones share none.
bool apart(std::initializer_list<Extent> extents)
{
    for (auto a = extents.begin(); a != extents.end(); ++a) {
        for (auto b = a + 1; b != extents.end(); ++b) {
            if (a->length && b->length && a->offset < b->offset + b->length && b->offset < a->offset + a->length)
                return false;
        }
    }
    return true;
}

} // namespace

QString ElfSection::name() const
{
    const ElfSection* names = file->sectionNameTable();
    return names ? names->stringAt(header->sh_name) : QString();
}

QString ElfSection::stringAt(uint32_t offset) const
{
    int length = 0;
    const char* text = cStringAt(offset, length);
    return QString::fromLatin1(text, length);
}

const char* ElfSection::cStringAt(uint32_t offset, int& length) const
{
    if (header->sh_type != SHT_STRTAB)
        throw HException("not a string section");
    const uint32_t size = header->sh_size;
    const void* end = offset < size ? std::memchr(data + offset, 0, size - offset) : nullptr;
    if (!end)
        throw HException("truncated ELF file: " + pathText(file->path()));
    length = static_cast<int>(static_cast<const uint8_t*>(end) - (data + offset));
    return reinterpret_cast<const char*>(data + offset);
}

ARMElfSymbol::ARMElfSymbol(ElfSymbolRecord* record, int32_t tableIndex, const ElfFile& file)
    : ElfSymbol(record, tableIndex)
{
    const uint32_t stValue = record->st_value;
    const unsigned symbolType = type();
    if ((stValue & 1) && symbolType == 2) {
        instructionSet = ThumbCode;
        address = stValue & ~1u;
    } else if (symbolType == 13 || symbolType == 15) {
        instructionSet = ThumbCode;
        address = stValue;
    } else if (symbolType == 2) {
        instructionSet = ArmCode;
        address = stValue;
    } else {
        instructionSet = NotCode;
        address = stValue;
    }
    address = file.adjustSymbolAddress(address);
}

ElfFile::ElfFile(bool demangle) : m_demangle(demangle) {}

ElfFile::~ElfFile()
{
    clear();
}

void ElfFile::clear()
{
    clearSymbols();
    m_sectionsByName.clear();
    m_sections.clear();
    m_programs.clear();
    m_sectionCount = 0;
    m_sectionNameIndex = 0;
    m_symbolStrings = nullptr;
    m_linkedByAds = false;
    m_isArm = false;
    m_bigEndian = false;
    m_header = nullptr;
    m_image.reset();
    m_imageSize = 0;
}

void ElfFile::clearSymbols()
{
    m_symbolsByName.clear();
    m_symbolsByAddress.clear();
    m_otherSymbols.clear();
    m_symbols.clear();
}

void ElfFile::load(const Path& path)
{
    clear();
    // Only a regular file: a pipe would block the read, and a device has no
    // size to trust. The bytes go straight into the image.
    QFile file;
    if (!openRegularFile(file, path.toString()))
        throw HException("cannot open " + pathText(path));
    const qint64 size = file.size();
    if (size < 0 || size > 0x7FFFFFFF)
        throw HException("cannot read " + pathText(path));
    std::unique_ptr<uint8_t[]> image(new uint8_t[size ? size : 1]);
    if (file.read(reinterpret_cast<char*>(image.get()), size) != size)
        throw HException("cannot read " + pathText(path));
    file.close();
    if (size < 4 || !isElfMagic(image.get()))
        throw HException("invalid ELF file: " + pathText(path));
    m_path = path;
    parse(std::move(image), static_cast<uint32_t>(size));
}

void ElfFile::truncated() const
{
    throw HException("truncated ELF file: " + pathText(m_path));
}

void ElfFile::invalid() const
{
    throw HException("invalid ELF file: " + pathText(m_path));
}

void ElfFile::checkExtent(uint64_t offset, uint64_t length) const
{
    if (offset > m_imageSize || length > m_imageSize - offset)
        truncated();
}

void ElfFile::checkTable(uint64_t offset, uint64_t length) const
{
    checkExtent(offset, length);
    // Table records are read in place: they must be word-aligned.
    if (offset % 4)
        invalid();
}

uint8_t* ElfFile::dataAtOffset(uint32_t offset) const
{
    if (offset >= m_imageSize)
        truncated();
    return m_image.get() + offset;
}

void ElfFile::parse(std::unique_ptr<uint8_t[]> image, uint32_t size)
{
    clear();
    m_image = std::move(image);
    m_imageSize = m_image ? size : 0;
    try {
        // Every table, content and string extent is checked before it is
        // used, and nothing is allocated for a count the file cannot hold.
        checkExtent(0, sizeof(ElfHeader));
        uint8_t* bytes = m_image.get();
        if (bytes[4] == 2) // ELFCLASS64: the 32-bit layouts would misread it
            throw HException("invalid ELF file: " + pathText(m_path));
        m_bigEndian = bytes[5] != 1;
        const ByteReader reader(bytes, m_imageSize, m_bigEndian);
        m_header = reinterpret_cast<ElfHeader*>(bytes);
        convertHeader(reader, *m_header);
        m_isArm = m_header->e_machine == 40;

        const uint32_t phoff = m_header->e_phoff;
        const uint32_t phnum = m_header->e_phnum;
        const Extent fileHeader{0, sizeof(ElfHeader)};
        const Extent programTable{phoff, uint64_t(phnum) * sizeof(ElfProgramHeader)};
        if (phnum) {
            checkTable(phoff, programTable.length);
            // A big-endian record shared by two tables would be converted
            // twice, back to the file's order.
            if (m_bigEndian && !apart({fileHeader, programTable}))
                invalid();
            m_programs.reserve(phnum);
        }
        for (uint32_t i = 0; i < phnum; ++i) {
            const uint32_t offset = phoff + i * sizeof(ElfProgramHeader);
            ElfProgram program;
            program.header = reinterpret_cast<ElfProgramHeader*>(bytes + offset);
            convertWords(reader, offset, &program.header->p_type, 8);
            if (program.header->p_filesz) {
                checkExtent(program.header->p_offset, program.header->p_filesz);
                program.data = bytes + program.header->p_offset;
            }
            m_programs.push_back(program);
        }

        // e_shoff 0: no section-header table at all.
        const uint32_t shoff = m_header->e_shoff;
        uint32_t count = shoff ? m_header->e_shnum : 0;
        m_sectionNameIndex = m_header->e_shstrndx;
        if (shoff && (count == 0 || m_sectionNameIndex == SHN_XINDEX)) {
            checkExtent(shoff, sizeof(ElfSectionHeader));
            ByteCursor cursor(shoff + 20);
            const uint32_t extendedCount = reader.readU32(cursor); // sh_size
            const uint32_t extendedIndex = reader.readU32(cursor); // sh_link
            if (count == 0)
                count = extendedCount;
            if (m_sectionNameIndex == SHN_XINDEX)
                m_sectionNameIndex = extendedIndex;
        }
        if (count) {
            const Extent sectionTable{shoff, uint64_t(count) * sizeof(ElfSectionHeader)};
            checkTable(shoff, sectionTable.length);
            if (m_bigEndian && !apart({fileHeader, programTable, sectionTable}))
                invalid();
            m_sections.reserve(count);
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t offset = shoff + i * sizeof(ElfSectionHeader);
            auto* header = reinterpret_cast<ElfSectionHeader*>(bytes + offset);
            convertWords(reader, offset, &header->sh_name, 10);
            auto section = std::make_unique<ElfSection>(this, header);
            if (header->sh_type != SHT_NOBITS) {
                checkExtent(header->sh_offset, header->sh_size);
                section->data = bytes + header->sh_offset;
            }
            section->holdsProgramData = holdsProgramData(*header);
            m_sections.push_back(std::move(section));
            m_sectionCount = i + 1;
        }

        if (sectionNameTable()) {
            for (const auto& section : m_sections)
                m_sectionsByName[section->name()] = section.get();
        }
        m_symbolStrings = sectionByName(".strtab");
        const ElfSection* comment = sectionByName(".comment");
        static const char ads[] = "ARM Linker, ADS1.2";
        m_linkedByAds = comment && comment->data && comment->header->sh_size >= sizeof(ads) - 1 &&
                        std::memcmp(comment->data, ads, sizeof(ads) - 1) == 0;
        readSymbols();
    } catch (...) {
        clear();
        throw;
    }
}

void ElfFile::readSymbols()
{
    const ElfSection* table = sectionByName(".symtab");
    if (!table || !table->data)
        return;
    const uint32_t size = table->header->sh_size;
    const uint32_t entrySize = table->header->sh_entsize;
    if (entrySize == 0 || entrySize > size)
        return;
    const uint32_t count = size / entrySize;
    // Records lie 16 bytes apart whatever sh_entsize claims.
    if (count > size / sizeof(ElfSymbolRecord))
        truncated();
    const uint32_t tableOffset = table->header->sh_offset;
    if (count) {
        checkTable(tableOffset, uint64_t(count) * sizeof(ElfSymbolRecord));
        const Extent symbolTable{tableOffset, uint64_t(count) * sizeof(ElfSymbolRecord)};
        const Extent programTable{m_header->e_phoff, uint64_t(m_header->e_phnum) * sizeof(ElfProgramHeader)};
        const Extent sectionTable{m_header->e_shoff, uint64_t(m_sectionCount) * sizeof(ElfSectionHeader)};
        if (m_bigEndian && !apart({{0, sizeof(ElfHeader)}, programTable, sectionTable, symbolTable}))
            invalid();
    }
    const ByteReader reader(m_image.get(), m_imageSize, m_bigEndian);
    m_symbols.reserve(count);
    m_symbolsByName.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = tableOffset + i * sizeof(ElfSymbolRecord);
        auto* record = reinterpret_cast<ElfSymbolRecord*>(m_image.get() + offset);
        convertSymbol(reader, offset, *record);
        std::unique_ptr<ElfSymbol> symbol;
        if (m_isArm)
            symbol = std::make_unique<ARMElfSymbol>(record, static_cast<int32_t>(i), *this);
        else
            symbol = std::make_unique<ElfSymbol>(record, static_cast<int32_t>(i));
        if (m_symbolStrings) {
            int length = 0;
            const char* name = m_symbolStrings->cStringAt(record->st_name, length);
            symbol->name = m_demangle ? demangleName(name, m_linkedByAds) : QString::fromLatin1(name, length);
        }
        m_symbols.push_back(std::move(symbol));
    }
    for (const auto& symbol : m_symbols) {
        const QString& name = symbol->name;
        if (name.isEmpty() || name[0] == QLatin1Char('$') || name[0] == QLatin1Char('!') ||
            name[0] == QLatin1Char('.')) {
            m_otherSymbols.push_back(symbol.get());
            continue;
        }
        m_symbolsByName.push_back(symbol.get());
        if (symbolSection(*symbol))
            m_symbolsByAddress.push_back(symbol.get());
    }
    std::sort(m_symbolsByName.begin(), m_symbolsByName.end(),
              [](const ElfSymbol* a, const ElfSymbol* b) { return a->name < b->name; });
    std::sort(m_symbolsByAddress.begin(), m_symbolsByAddress.end(),
              [](const ElfSymbol* a, const ElfSymbol* b) { return a->value() < b->value(); });
}

ElfSection* ElfFile::section(uint32_t index) const
{
    return index < m_sectionCount ? m_sections[index].get() : nullptr;
}

ElfSection* ElfFile::sectionByName(const QString& name) const
{
    const auto found = m_sectionsByName.find(name);
    return found == m_sectionsByName.end() ? nullptr : found->second;
}

QString ElfFile::stringAt(const QString& sectionName, uint32_t offset) const
{
    const ElfSection* strings = sectionByName(sectionName);
    if (!strings)
        throw HException("not a string section");
    return strings->stringAt(offset);
}

QString ElfFile::symbolString(uint32_t offset) const
{
    if (!m_symbolStrings)
        throw HException("not a string section");
    return m_symbolStrings->stringAt(offset);
}

bool ElfFile::symbolsAt(uint32_t address, std::vector<ElfSymbol*>& list) const
{
    const ElfSymbol* at = symbolAtOrBefore(address);
    if (!at)
        return false;
    const uint32_t base = at->value();
    for (auto position = lowerBound(base); position != m_symbolsByAddress.end() && (*position)->value() == base;
         ++position)
        list.push_back(*position);
    return true;
}

ElfSymbol* ElfFile::findSymbol(const QString& name) const
{
    const auto found = std::lower_bound(m_symbolsByName.begin(), m_symbolsByName.end(), name,
                                        [](const ElfSymbol* symbol, const QString& key) { return symbol->name < key; });
    return found != m_symbolsByName.end() && (*found)->name == name ? *found : nullptr;
}

ElfSection* ElfFile::symbolSection(const ElfSymbol& symbol) const
{
    uint32_t index = symbol.entry->st_shndx;
    if (index == SHN_XINDEX) {
        const ElfSection* indexes = sectionByName(".symtab_shndx");
        if (!indexes || !indexes->data)
            return nullptr;
        const ByteReader reader(indexes->data, indexes->header->sh_size, m_bigEndian);
        ByteCursor cursor(4 * uint64_t(uint32_t(symbol.index)));
        index = reader.readU32(cursor);
        if (!cursor)
            return nullptr;
    }
    return section(index);
}

uint32_t ElfFile::toHost32(uint32_t value) const
{
    return m_bigEndian ? __builtin_bswap32(value) : value;
}

uint16_t ElfFile::toHost16(uint16_t value) const
{
    return m_bigEndian ? __builtin_bswap16(value) : value;
}

int64_t ElfFile::toHostInt32(int32_t value) const
{
    return static_cast<int32_t>(toHost32(static_cast<uint32_t>(value)));
}

int64_t ElfFile::toHostInt16(int16_t value) const
{
    return static_cast<int16_t>(toHost16(static_cast<uint16_t>(value)));
}

void ElfFile::toFileOrder32(uint32_t* value) const
{
    *value = toHost32(*value);
}

void ElfFile::toFileOrder16(uint16_t* value) const
{
    *value = toHost16(*value);
}

void ElfFile::swapRecords()
{
    for (const auto& symbol : m_symbols)
        swapSymbol(*symbol->entry);
    for (const auto& section : m_sections)
        swapWords(section->header, 10);
    for (const ElfProgram& program : m_programs)
        swapWords(program.header, 8);
    swapHeader(*m_header);
}

void ElfFile::save(const Path& path)
{
    if (!m_header)
        throw HException("cannot write " + pathText(path));
    if (m_bigEndian)
        swapRecords();
    QFile file(path.toString());
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const bool written =
        opened && file.write(reinterpret_cast<const char*>(m_image.get()), m_imageSize) == qint64(m_imageSize);
    const bool flushed = written && file.flush();
    file.close();
    if (m_bigEndian)
        swapRecords();
    if (!opened)
        throw HException("cannot open " + pathText(path));
    if (!flushed)
        throw HException("write read " + pathText(path));
}

bool isElfMagic(const uint8_t* bytes)
{
    return bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
}

bool isElfFile(const Path& path)
{
    QFile file;
    if (!openRegularFile(file, path.toString()))
        return false;
    char bytes[sizeof(ElfHeader)];
    return file.read(bytes, sizeof bytes) == qint64(sizeof bytes) && isElfMagic(reinterpret_cast<uint8_t*>(bytes));
}

bool isNotLtoSymbol(const ElfSymbol& symbol)
{
    return !symbol.name.startsWith(QLatin1String("__gnu_lto"));
}
