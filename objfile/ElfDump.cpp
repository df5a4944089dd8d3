#include "ElfDump.h"

namespace {

struct TypeName {
    uint32_t type;
    const char* name;
};

const TypeName sectionTypeNames[] = {
    {0, "SHT_NULL"},
    {1, "SHT_PROGBITS"},
    {2, "SHT_SYMTAB"},
    {3, "SHT_STRTAB"},
    {4, "SHT_RELA"},
    {5, "SHT_HASH"},
    {6, "SHT_DYNAMIC"},
    {7, "SHT_NOTE"},
    {8, "SHT_NOBITS"},
    {9, "SHT_REL"},
    {10, "SHT_SHLIB"},
    {11, "SHT_DYNSYM"},
    {14, "SHT_INIT_ARRAY"},
    {15, "SHT_FINI_ARRAY"},
    {16, "SHT_PREINIT_ARRAY"},
    {17, "SHT_GROUP"},
    {18, "SHT_SYMTAB_SHNDX"},
    {0x70000000, "SHT_LOPROC"},
    {0x70000001, "SHT_ARM_EXIDX"},
    {0x70000002, "SHT_ARM_PREEMPTMAP"},
    {0x70000003, "SHT_ARM_ATTRIBUTES"},
    {0x70000004, "SHT_ARM_DEBUGOVERLAY"},
    {0x70000005, "SHT_ARM_OVERLAYSECTION"},
    {0x7FFFFFFF, "SHT_HIPROC"},
    {0x80000000, "SHT_LOUSER"},
    {0xFFFFFFFF, "SHT_HIUSER"},
};

const TypeName programTypeNames[] = {
    {0, "PT_NULL"},          {1, "PT_LOAD"},
    {2, "PT_DYNAMIC"},       {3, "PT_INTERP"},
    {4, "PT_NOTE"},          {5, "PT_SHLIB"},
    {6, "PT_PHDR"},          {7, "PT_TLS"},
    {0x60000000, "PT_LOOS"}, {0x6474E551, "GNU_STACK"},
    {0x6FFFFFFF, "PT_HIOS"}, {0x70000001, "EXIDX"},
};

struct FlagLetter {
    uint32_t bit;
    char letter;
};

// "E" before "C", as the table view has always shown them.
const FlagLetter flagLetters[] = {
    {0x1, 'W'},   {0x2, 'A'},   {0x4, 'X'},   {0x10, 'M'},       {0x20, 'S'},  {0x40, 'I'},       {0x80, 'L'},
    {0x100, 'O'}, {0x200, 'G'}, {0x400, 'T'}, {0x80000000, 'E'}, {0x800, 'C'}, {0x20000000, 'y'},
};

template <size_t N> const char* lookUp(const TypeName (&table)[N], uint32_t type)
{
    for (const TypeName& entry : table) {
        if (entry.type == type)
            return entry.name;
    }
    return nullptr;
}

QString programTypeName(uint32_t type)
{
    const char* name = lookUp(programTypeNames, type);
    return name ? QString::fromLatin1(name) : QString::asprintf("0x%X", type);
}

QString hex(uint32_t value, int digits = 0)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

QString field(uint32_t value, int digits)
{
    return QStringLiteral(" 0x") + hex(value, digits);
}

QByteArray latin1(const QString& text)
{
    return text.toLatin1();
}

} // namespace

const char* ElfSection::typeName() const
{
    const char* name = lookUp(sectionTypeNames, header->sh_type);
    return name ? name : "UNKNOWN section type";
}

QString ElfSection::flagNames() const
{
    QStringList names;
    if (header->sh_flags & 1)
        names << QStringLiteral("SHF_WRITE");
    if (header->sh_flags & 2)
        names << QStringLiteral("SHF_ALLOC");
    if (header->sh_flags & 4)
        names << QStringLiteral("SHF_EXECINSTR");
    return names.join(QLatin1Char('+'));
}

void ElfSection::dumpHeader(FILE* stream) const
{
    const ElfSectionHeader& h = *header;
    std::fprintf(stream, "\nsection header\n");
    std::fprintf(stream, "sh_name     : 0x%X %s\n", h.sh_name, latin1(name()).constData());
    std::fprintf(stream, "sh_type     : 0x%X %s\n", h.sh_type, typeName());
    std::fprintf(stream, "sh_flags    : 0x%X %s\n", h.sh_flags, latin1(flagNames()).constData());
    std::fprintf(stream, "sh_addr     : 0x%X\n", h.sh_addr);
    std::fprintf(stream, "sh_offset   : 0x%X\n", h.sh_offset);
    std::fprintf(stream, "sh_size     : 0x%X\n", h.sh_size);
    std::fprintf(stream, "sh_link     : 0x%X\n", h.sh_link);
    std::fprintf(stream, "sh_info     : 0x%X\n", h.sh_info);
    std::fprintf(stream, "sh_addralign: 0x%X\n", h.sh_addralign);
    std::fprintf(stream, "sh_entsize  : 0x%X\n", h.sh_entsize);
}

void headerLines(const ElfFile& file, QStringList& lines)
{
    const ElfHeader& h = *file.header();
    lines << QStringLiteral("ELF Header:");
    QString ident = QStringLiteral("e_ident     :");
    for (uint8_t byte : h.e_ident)
        ident += QStringLiteral(" 0x") + hex(byte);
    lines << ident;
    static const char* const classes[] = {"ELFCLASSNONE", "ELFCLASS32", "ELFCLASS64"};
    static const char* const encodings[] = {"ELFDATANONE", "ELFDATA2LSB", "ELFDATA2MSB"};
    const uint8_t elfClass = h.e_ident[4];
    const uint8_t encoding = h.e_ident[5];
    lines << QStringLiteral("CLASS       : ") + QLatin1String(elfClass < 3 ? classes[elfClass] : "");
    lines << QStringLiteral("EI_DATA     : ") + QLatin1String(encoding < 3 ? encodings[encoding] : "");
    lines << QStringLiteral("VERSION     : 0x") + hex(h.e_ident[6]);
    lines << QStringLiteral("OSABI       : 0x") + hex(h.e_ident[7]);
    lines << QStringLiteral("ABIVERSION  : 0x") + hex(h.e_ident[8]);
    const std::pair<const char*, uint32_t> fields[] = {
        {"e_type      : 0x", h.e_type},     {"e_machine   : 0x", h.e_machine},   {"e_version   : 0x", h.e_version},
        {"e_entry     : 0x", h.e_entry},    {"e_phoff     : 0x", h.e_phoff},     {"e_shoff     : 0x", h.e_shoff},
        {"e_flags     : 0x", h.e_flags},    {"e_ehsize    : 0x", h.e_ehsize},    {"e_phentsize : 0x", h.e_phentsize},
        {"e_phnum     : 0x", h.e_phnum},    {"e_shentsize : 0x", h.e_shentsize}, {"e_shnum     : 0x", h.e_shnum},
        {"e_shstrndx  : 0x", h.e_shstrndx},
    };
    for (const auto& entry : fields)
        lines << QLatin1String(entry.first) + hex(entry.second);
}

void programTable(const ElfFile& file, QStringList& lines)
{
    if (file.programs().empty())
        return;
    lines << QStringLiteral("Program Headers:");
    QString columns;
    for (const char* heading : {"Type", "Offset", "VirtAddr", "PhysAddr", "FileSiz", "MemSiz"})
        columns += QString::fromLatin1(heading).leftJustified(11);
    columns += QStringLiteral("Flg").leftJustified(4) + QStringLiteral("Align");
    lines << columns;
    for (const ElfProgram& program : file.programs()) {
        const ElfProgramHeader& h = *program.header;
        QString line = programTypeName(h.p_type).leftJustified(10);
        for (uint32_t value : {h.p_offset, h.p_vaddr, h.p_paddr, h.p_filesz, h.p_memsz})
            line += field(value, 8);
        QString flags;
        flags += QLatin1Char((h.p_flags & 4) ? 'R' : ' ');
        flags += QLatin1Char((h.p_flags & 2) ? 'W' : ' ');
        flags += QLatin1Char((h.p_flags & 1) ? 'X' : ' ');
        line += flags.rightJustified(4) + field(h.p_align, 2);
        lines << line;
    }
    lines << QString();
}

void sectionTable(const ElfFile& file, QStringList& lines)
{
    lines << QStringLiteral("Section Headers:");
    QStringList names;
    int width = 0;
    for (uint32_t i = 0; i < file.sectionCount(); ++i) {
        names << file.section(i)->name();
        width = std::max(width, names.last().size());
    }
    width += 1;
    QString columns = QStringLiteral("[Nr]").leftJustified(5) + QStringLiteral("Name").leftJustified(width) +
                      QStringLiteral("Type").leftJustified(19);
    for (const char* heading : {"Addr", "Offset", "Size"})
        columns += QString::fromLatin1(heading).leftJustified(11);
    for (const char* heading : {"ES", "Flg", "Lk", "Inf", "Al"})
        columns += QString::fromLatin1(heading).leftJustified(5);
    lines << columns;
    for (uint32_t i = 0; i < file.sectionCount(); ++i) {
        const ElfSection& section = *file.section(i);
        const ElfSectionHeader& h = *section.header;
        QString line = (QLatin1Char('[') + QString::number(i).rightJustified(2) + QLatin1Char(']')).leftJustified(5);
        line += names[int(i)].leftJustified(width, QLatin1Char(' '), true);
        line += QString::fromLatin1(section.typeName()).leftJustified(18);
        line += field(h.sh_addr, 8) + field(h.sh_offset, 8) + field(h.sh_size, 8) + field(h.sh_entsize, 2);
        QString letters;
        for (const FlagLetter& flag : flagLetters) {
            if (h.sh_flags & flag.bit)
                letters += QLatin1Char(flag.letter);
        }
        line += letters.rightJustified(5) + field(h.sh_link, 2) + field(h.sh_info, 2) + field(h.sh_addralign, 2);
        lines << line;
    }
    lines << QString();
}

void writeHeaderReport(const ElfFile& file, FILE* stream)
{
    const ElfHeader& h = *file.header();
    std::fprintf(stream, "\nelf header\n");
    std::fprintf(stream, "e_ident    : ");
    for (uint8_t byte : h.e_ident)
        std::fprintf(stream, "%02X ", byte);
    std::fprintf(stream, "\n");
    std::fprintf(stream, "             EI_MAG0   : 0x%02X\n", h.e_ident[0]);
    std::fprintf(stream, "             EI_MAG1   : %c\n", h.e_ident[1]);
    std::fprintf(stream, "             EI_MAG2   : %c\n", h.e_ident[2]);
    std::fprintf(stream, "             EI_MAG3   : %c\n", h.e_ident[3]);
    static const char* const classes[] = {"ELFCLASSNONE\n", "ELFCLASS32\n", "ELFCLASS64\n"};
    static const char* const encodings[] = {"ELFDATANONE\n", "ELFDATA2LSB\n", "ELFDATA2MSB\n"};
    std::fprintf(stream, "             EI_CLASS  : %s", h.e_ident[4] < 3 ? classes[h.e_ident[4]] : "\n");
    std::fprintf(stream, "             EI_DATA   : %s", h.e_ident[5] < 3 ? encodings[h.e_ident[5]] : "\n");
    std::fprintf(stream, "             EI_VERSION: 0x%02X\n", h.e_ident[6]);
    std::fprintf(stream, "e_type      : 0x%X\n", h.e_type);
    std::fprintf(stream, "e_machine   : 0x%X\n", h.e_machine);
    std::fprintf(stream, "e_version   : 0x%X\n", h.e_version);
    std::fprintf(stream, "e_entry     : 0x%X\n", h.e_entry);
    std::fprintf(stream, "e_phoff     : 0x%x\n", h.e_phoff);
    std::fprintf(stream, "e_shoff     : 0x%x\n", h.e_shoff);
    std::fprintf(stream, "e_flags     : 0x%x\n", h.e_flags);
    std::fprintf(stream, "e_ehsize    : 0x%x\n", h.e_ehsize);
    std::fprintf(stream, "e_phentsize : 0x%x\n", h.e_phentsize);
    std::fprintf(stream, "e_phnum     : 0x%x\n", h.e_phnum);
    std::fprintf(stream, "e_shentsize : 0x%x\n", h.e_shentsize);
    std::fprintf(stream, "e_shnum     : 0x%x\n", h.e_shnum);
    std::fprintf(stream, "e_shstrndx  : 0x%x\n", h.e_shstrndx);
    std::fprintf(stream, "\nHeader %s.\n", isElfMagic(h.e_ident) ? "ok" : "invalid");
}

void writeProgramReport(const ElfProgram& program, FILE* stream)
{
    const ElfProgramHeader& h = *program.header;
    std::fprintf(stream, "\nprogram header\n");
    std::fprintf(stream, "p_type      : %s\n", latin1(programTypeName(h.p_type)).constData());
    std::fprintf(stream, "p_offset    : 0x%X\n", h.p_offset);
    std::fprintf(stream, "p_vaddr     : 0x%X\n", h.p_vaddr);
    std::fprintf(stream, "p_paddr     : 0x%X\n", h.p_paddr);
    std::fprintf(stream, "p_filesz    : 0x%X\n", h.p_filesz);
    std::fprintf(stream, "p_memsz     : 0x%X\n", h.p_memsz);
    std::fprintf(stream, "p_flags     : 0x%X\n", h.p_flags);
    std::fprintf(stream, "p_align     : 0x%X\n", h.p_align);
}

void writeReport(const ElfFile& file, FILE* stream)
{
    writeHeaderReport(file, stream);
    std::fprintf(stream, "Sections\n--------\n");
    for (uint32_t i = 0; i < file.sectionCount(); ++i)
        file.section(i)->dumpHeader(stream);
    std::fprintf(stream, "Programs\n--------\n");
    for (const ElfProgram& program : file.programs())
        writeProgramReport(program, stream);
    std::fprintf(stream, "Symbols by name\n---------------\n");
    for (const ElfSymbol* symbol : file.symbolsByName()) {
        const ElfSymbolRecord& entry = *symbol->entry;
        std::fprintf(stream, "%s:\n", latin1(symbol->name).constData());
        std::fprintf(stream, "  st_value: 0x%x\n", symbol->value());
        std::fprintf(stream, "  st_size : 0x%x\n", entry.st_size);
        std::fprintf(stream, "  st_info : 0x%x\n", entry.st_info);
        std::fprintf(stream, "  st_other: 0x%x\n", entry.st_other);
        std::fprintf(stream, "  st_shndx: 0x%x\n", entry.st_shndx);
        std::fprintf(stream, "\n");
    }
    std::fprintf(stream, "Symbols by address\n------------------\n");
    for (const ElfSymbol* symbol : file.symbolsByAddress())
        std::fprintf(stream, "0x%x : %s\n", symbol->value(), latin1(symbol->name).constData());
}

void printHexBytes(const uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i)
        std::printf("%02X ", bytes[i]);
    std::printf("\n");
}
