// The object-file view of ELF/DWARF files against the binutils, llvm's
// DWARF dump and addr2line: the symbol walk, sizes, segments, sections with
// load images, the DWARF details and the call graph, on the fixture, on
// newlib's objects and on small objects assembled here.
#include "DebuggerFixtures.h"

#include "debugger/ElfDwarfFiles.h"
#include "debugger/ElfDwarfObjectFileInterface.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace debuggerfixtures;

namespace {

// A symbol as `readelf -sW` lists it.
struct ReadelfSymbol {
    uint32_t value;
    uint32_t size;
    std::string type;
    std::string binding;
    // Text of the section column: a section number such as "2", or a word such as "UND" or "ABS"
    // for a symbol that lies in no section.
    std::string index;
    std::string name;
};

// Takes the text and not a file name, so that the output for a single file and one member's part
// of a run over many files go through the same parser.
std::vector<ReadelfSymbol> readelfSymbolsIn(const std::string& output)
{
    std::vector<ReadelfSymbol> symbols;
    for (const std::string& line : lines(output)) {
        const std::vector<std::string> w = words(line);
        // A symbol row has eight words: number with colon, value, size, type, binding, visibility,
        // section index and name. A symbol without a name has seven and is dropped here, and the
        // "Num:" test drops the heading. The value is read as hex; the size is read with base 0,
        // which takes decimal and 0x forms alike.
        if (w.size() == 8 && w[0].back() == ':' && w[0] != "Num:")
            symbols.push_back({hexValue(w[1]), uint32_t(std::stoul(w[2], nullptr, 0)), w[3], w[4], w[6], w[7]});
    }
    return symbols;
}

std::vector<ReadelfSymbol> readelfSymbols(const std::string& elf)
{
    return readelfSymbolsIn(commandOutput("arm-none-eabi-readelf -sW " + shellQuote(elf)));
}

// Common form of a symbol for both sides of the comparison: walk() fills it from the interface's
// records, expectedSymbols() from readelf's rows. Both use positional initialization, so a change
// to the order of the fields has to be made in both functions too.
struct WalkedSymbol {
    std::string name;
    uint32_t address;
    uint32_t size;
    int kind;
    std::string section;
    bool local;
    bool code;
    bool constant;
    bool data;

    // Gives both lists the same order, name first and then address, so that expectSameSymbols()
    // can compare them index by index. The other fields take no part in the order.
    bool operator<(const WalkedSymbol& other) const
    {
        return std::tie(name, address) < std::tie(other.name, other.address);
    }
};

// Every record of the walk, sections apart.
std::vector<WalkedSymbol> walk(ObjectFileInterface& objects, std::vector<WalkedSymbol>* sections = nullptr)
{
    std::vector<WalkedSymbol> symbols;
    // Starts the walk over, so that a test can call walk() more than once on one interface and
    // still get the full list.
    objects.rewindSymbols();
    while (std::unique_ptr<SymbolInformation> record = objects.nextSymbol()) {
        WalkedSymbol walked{record->name().toStdString(),
                            record->address(),
                            record->size(),
                            record->kind(),
                            record->sectionName().toStdString(),
                            record->isLocal(),
                            record->isCode(),
                            record->isReadOnlyData(),
                            record->isWritableData()};
        // Section records keep the order of the walk, because the tests check that order; the
        // symbols are sorted below. Without a list to put them in, section records are dropped.
        // The list is appended to, so a caller that reuses it clears it first.
        if (record->kind() == SymbolKindSection) {
            if (sections)
                sections->push_back(walked);
        } else {
            symbols.push_back(walked);
        }
    }
    std::sort(symbols.begin(), symbols.end());
    return symbols;
}

// What the walk must give for an ELF file: readelf's symbols without empty
// names, mapping, file and section symbols and those of sections that hold
// no program data; kinds and flags as readelf's types and section flags say.
std::vector<WalkedSymbol> expectedSymbols(const std::vector<SectionRow>& sectionRows,
                                          const std::vector<ReadelfSymbol>& symbolRows)
{
    // Maps readelf's section numbers to rows. Section 0 is the null section, so the first row gets
    // "1". This holds as long as the rows come in file order with none left out; a missing row
    // would shift the section of each symbol after it.
    std::map<std::string, SectionRow> sectionsByIndex;
    int index = 1;
    for (const SectionRow& row : sectionRows)
        sectionsByIndex[std::to_string(index++)] = row;
    static const std::set<std::string> programTypes = {"PROGBITS", "NOBITS", "INIT_ARRAY", "FINI_ARRAY", "ARM_EXIDX"};
    std::vector<WalkedSymbol> symbols;
    for (const ReadelfSymbol& symbol : symbolRows) {
        // Names that start with '$' are ARM mapping symbols such as $t and $d, which mark where
        // code and data begin. Undefined symbols ("UND") have no place in this file and go as
        // well.
        if (symbol.name.empty() || symbol.name[0] == '$' || symbol.name[0] == '.' || symbol.type == "FILE" ||
            symbol.type == "SECTION" || symbol.index == "UND")
            continue;
        std::string sectionName;
        bool readOnly = false;
        const auto section = sectionsByIndex.find(symbol.index);
        // Indexes that are words, such as "ABS" and "COM", are not in the map. Those symbols stay
        // in the list with an empty section name and count as not read-only, so a common variable
        // is expected as writable data.
        if (section != sectionsByIndex.end()) {
            const std::string& flags = section->second.flags;
            // The type alone is not enough: a PROGBITS section without the W, A and X flags, such
            // as a debug section, holds no program data, and its symbols are skipped.
            const bool program =
                programTypes.count(section->second.type) && flags.find_first_of("WAX") != std::string::npos;
            if (!program)
                continue;
            sectionName = section->second.name;
            // Allocated but not writable. This matters for variables alone, since functions and
            // labels get neither data flag below.
            readOnly = flags.find('A') != std::string::npos && flags.find('W') == std::string::npos;
        }
        // Types other than OBJECT and FUNC, NOTYPE for one, count as labels. The kind then decides
        // the category: functions and labels are code, variables are constant or writable data.
        const int kind = symbol.type == "OBJECT" ? SymbolKindVariable
                         : symbol.type == "FUNC" ? SymbolKindFunction
                                                 : SymbolKindLabel;
        const bool variable = kind == SymbolKindVariable;
        // readelf shows a Thumb function's address with its Thumb bit.
        const uint32_t address = symbol.type == "FUNC" ? symbol.value & ~1u : symbol.value;
        // Exactly one of the last three flags is true: code for a function or label, constant for
        // a variable in a read-only section, data for the remaining variables.
        symbols.push_back({symbol.name, address, symbol.size, kind, sectionName, symbol.binding == "LOCAL", !variable,
                           variable && readOnly, variable && !readOnly});
    }
    std::sort(symbols.begin(), symbols.end());
    return symbols;
}

// Both lists must be sorted by WalkedSymbol's order. The assertion on the sizes keeps the index
// within both lists; when it fails it leaves this helper, but the calling test goes on.
void expectSameSymbols(const std::vector<WalkedSymbol>& walked, const std::vector<WalkedSymbol>& expected)
{
    ASSERT_EQ(walked.size(), expected.size());
    for (size_t i = 0; i < walked.size(); ++i) {
        const WalkedSymbol& w = walked[i];
        const WalkedSymbol& e = expected[i];
        EXPECT_EQ(std::tie(w.name, w.address, w.size, w.kind, w.section, w.local),
                  std::tie(e.name, e.address, e.size, e.kind, e.section, e.local))
            << w.name;
        EXPECT_EQ(std::tie(w.code, w.constant, w.data), std::tie(e.code, e.constant, e.data)) << w.name;
    }
}

// Sums of the program sections' sizes by flags as readelf lists them, with
// nm's common symbols but those of LTO.
struct Sizes {
    unsigned code = 0;
    unsigned data = 0;
    unsigned constant = 0;
};

// Computes from the tools' output what codeSize(), dataSize() and constSize() must return.
// Sections without W, A and X flags are left out, which excludes debug sections.
Sizes expectedSizes(const std::vector<SectionRow>& sectionRows, const std::vector<NmSymbol>& nm)
{
    static const std::set<std::string> programTypes = {"PROGBITS", "NOBITS", "INIT_ARRAY", "FINI_ARRAY", "ARM_EXIDX"};
    Sizes sizes;
    for (const SectionRow& row : sectionRows) {
        if (!programTypes.count(row.type) || row.flags.find_first_of("WAX") == std::string::npos)
            continue;
        const bool write = row.flags.find('W') != std::string::npos;
        const bool alloc = row.flags.find('A') != std::string::npos;
        // X is tested first, so a section with flags "AX" adds to code and not to constants,
        // although it is allocated and not writable.
        if (row.flags.find('X') != std::string::npos)
            sizes.code += row.size;
        else if (alloc && !write)
            sizes.constant += row.size;
        else if (alloc && write)
            sizes.data += row.size;
    }
    // Common symbols have no section yet in an object file, so no section row contains their size,
    // and it is added from nm's 'C' and 'c' symbols. The names that begin with __gnu_lto are
    // markers of link-time optimization and take no part.
    for (const NmSymbol& symbol : nm) {
        if ((symbol.kind == 'C' || symbol.kind == 'c') && symbol.name.rfind("__gnu_lto", 0) != 0)
            sizes.data += symbol.size;
    }
    return sizes;
}

// Small objects written here: assembled with arm-none-eabi-as, optionally
// changed by a command on the object.
class AssembledObjects {
public:
    // Writes <name>.s, assembles it to <name>.o in the same directory and returns the object's
    // path, or an empty string when the source cannot be written. The path comes back even if the
    // assembler fails, so check failure() before opening the object.
    std::string assemble(const std::string& name, const std::string& source)
    {
        const std::string dir = m_dir.path().toStdString();
        QFile file(QString::fromStdString(dir + "/" + name + ".s"));
        if (!file.open(QIODevice::WriteOnly))
            return std::string();
        file.write(source.c_str());
        file.close();
        const std::string object = dir + "/" + name + ".o";
        m_failure = commandFailure("arm-none-eabi-as -mthumb -mcpu=cortex-m3 " + shellQuote(dir + "/" + name + ".s") +
                                   " -o " + shellQuote(object));
        return object;
    }
    std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }
    const std::string& failure() const { return m_failure; }

private:
    // The directory and its files are deleted with this object, so the paths handed out can be
    // opened only while it lives.
    QTemporaryDir m_dir;
    std::string m_failure;
};

// Keeps a file and the interface on it together. The file is opened directly, without the
// ElfDwarfFiles cache, with its DWARF loaded and in the program-header mode.
struct OpenedObject {
    explicit OpenedObject(const std::string& path) : file(Path(path))
    {
        file.open(true, 0, false, false, false);
        objects = std::make_unique<ElfDwarfObjectFileInterface>(&file);
    }

    ElfDwarfFile file;
    // Declared after file, so that it is destroyed first: it was given a pointer to that member.
    std::unique_ptr<ElfDwarfObjectFileInterface> objects;
};

// Writes the segments as "name start size used;" with hex numbers, so that a test compares one
// string.
std::string segmentsText(ObjectFileInterface& objects)
{
    std::vector<std::unique_ptr<SegmentInformation>> segments;
    const bool any = objects.segments(segments);
    std::string text;
    for (const auto& segment : segments)
        text += segment->name().toStdString() +
                QString::asprintf(" %x %x %x;", segment->start(), segment->size(), segment->used()).toStdString();
    // A false return shows as "none" in front of the entries, so a result that is false and yet
    // has entries differs from both expected forms.
    return (any ? "" : "none") + text;
}

// Writes the sections as "name address size data;" in the interface's order. Address and size are
// hex; the last number is 1 for data and 0 for code.
std::string sectionsText(ObjectFileInterface& objects)
{
    std::vector<std::unique_ptr<SectionInformation>> sections;
    EXPECT_TRUE(objects.sections(sections));
    std::string text;
    for (const auto& section : sections)
        text +=
            section->name().toStdString() +
            QString::asprintf(" %x %x %d;", section->address(), section->size(), int(section->isData())).toStdString();
    return text;
}

} // namespace

TEST(ElfDwarfObjectFile, SymbolWalkAndSizesMatchTheBinutilsOnTheFixture)
{
    REQUIRE_DEBUGGER_FIXTURE();
    OpenedObject opened(program());
    std::vector<WalkedSymbol> sections;
    expectSameSymbols(walk(*opened.objects, &sections),
                      expectedSymbols(readelfSections(program()), readelfSymbols(program())));
    // nm agrees on every symbol that it lists with a value.
    std::set<std::pair<std::string, uint32_t>> nm;
    for (const NmSymbol& symbol : nmSymbols(program()))
        nm.insert({symbol.name, symbol.value});
    // Sets of name and address make the comparison independent of order, and work in both
    // directions: a symbol that nm lists and the walk lacks fails as well as the opposite.
    std::set<std::pair<std::string, uint32_t>> walked;
    for (const WalkedSymbol& symbol : walk(*opened.objects))
        walked.insert({symbol.name, symbol.address});
    EXPECT_EQ(walked, nm);

    // Sections first, in section order, each with one category.
    const std::string expectedSections[] = {".isr_vector", ".text", ".rodata", ".data", ".bss"};
    ASSERT_EQ(sections.size(), std::size(expectedSections));
    for (size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i].name, expectedSections[i]);
        // Adds the three flags as 0 or 1, so the sum is 1 only if exactly one category is set.
        EXPECT_EQ(int(sections[i].code) + int(sections[i].constant) + int(sections[i].data), 1);
    }
    EXPECT_TRUE(sections[1].code);
    EXPECT_TRUE(sections[2].constant);
    EXPECT_TRUE(sections[3].data);

    const Sizes sizes = expectedSizes(readelfSections(program()), nmSymbols(program()));
    EXPECT_EQ(opened.objects->codeSize(), sizes.code);
    EXPECT_EQ(opened.objects->dataSize(), sizes.data);
    EXPECT_EQ(opened.objects->constSize(), sizes.constant);
    EXPECT_EQ(opened.objects->path(), Path(program()));

    // A lookup by name gives the same record without a category.
    const std::unique_ptr<SymbolInformation> main = opened.objects->findSymbol(QStringLiteral("main"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->kind(), SymbolKindFunction);
    EXPECT_FALSE(main->isCode() || main->isReadOnlyData() || main->isWritableData());
    // An unknown name gives a null pointer and no exception, so callers have to test the result
    // before use.
    EXPECT_EQ(opened.objects->findSymbol(QStringLiteral("no_such_symbol")), nullptr);
}

// Objects of newlib, which no one here wrote: the walk and the sizes of
// each member equal what readelf and nm say of it.
TEST(ElfDwarfObjectFile, SymbolWalkAndSizesMatchTheBinutilsOnNewlibObjects)
{
    const std::vector<std::string>& objects = newlibObjects();
    if (objects.empty())
        GTEST_SKIP() << "newlib's libc_nano.a (libnewlib-arm-none-eabi) is not installed";
    // The tools read every member in one run each.
    std::string names;
    for (const std::string& object : objects)
        names += " " + shellQuote(object);
    const std::map<std::string, std::string> readelf =
        outputPerFile(commandOutput("arm-none-eabi-readelf -SsW" + names), true);
    const std::map<std::string, std::string> nm = outputPerFile(commandOutput("arm-none-eabi-nm -S" + names), false);
    for (const std::string& object : objects) {
        SCOPED_TRACE(object);
        // Stops here with the object's name in the trace if the output could not be split for this
        // member; at() below would throw.
        ASSERT_EQ(readelf.count(object), 1u);
        OpenedObject opened(object);
        const std::vector<SectionRow> sections = readelfSectionsIn(readelf.at(object));
        expectSameSymbols(walk(*opened.objects), expectedSymbols(sections, readelfSymbolsIn(readelf.at(object))));
        // A member without an entry in nm's output is treated as having no symbols, so its
        // expected sizes come from the sections alone.
        const Sizes sizes = expectedSizes(sections, nmSymbolsIn(nm.count(object) ? nm.at(object) : ""));
        EXPECT_EQ(opened.objects->codeSize(), sizes.code);
        EXPECT_EQ(opened.objects->dataSize(), sizes.data);
        EXPECT_EQ(opened.objects->constSize(), sizes.constant);
    }
}

TEST(ElfDwarfObjectFile, HandWrittenSymbolsOfTheWalkAndTheSizes)
{
    if (!missingProgram({"arm-none-eabi-as", "arm-none-eabi-objcopy"}).empty())
        GTEST_SKIP() << missingProgram({"arm-none-eabi-as", "arm-none-eabi-objcopy"});
    AssembledObjects assembled;
    // The source has one case per rule: a two-byte function, a word in .data, a word in a second
    // writable section, a symbol in a section without flags, an absolute symbol, and two common
    // symbols of which one has an LTO name.
    const std::string object = assembled.assemble("walk", R"(
    .syntax unified
    .thumb
    .text
    .global thumb_function
    .type thumb_function, %function
thumb_function:
    bx lr
    .data
    .global plain_data
plain_data:
    .word 1
    .section .data_run, "aw"
    .word 2
    .section .debug_extra
    .global in_debug
in_debug:
    .word 3
    .global absolute_value
    .set absolute_value, 0x1234
    .comm __gnu_lto_slim, 16, 4
    .comm shared_counter, 8, 4
)");
    ASSERT_EQ(assembled.failure(), "");

    // The type of thumb_function becomes 13, the ARM Thumb function type.
    QByteArray bytes;
    {
        // Used to find where the symbol's entry lies in the file. The entry pointer points into
        // the loaded image, so its distance from image() is the file offset of st_info.
        ElfFile elf(false);
        elf.load(Path(object));
        const ElfSymbol* function = elf.findSymbol(QStringLiteral("thumb_function"));
        ASSERT_NE(function, nullptr);
        const qint64 info = reinterpret_cast<const uint8_t*>(&function->entry->st_info) - elf.image();
        QFile file(QString::fromStdString(object));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
        // The upper four bits of st_info are the binding and the lower four the type. For a global
        // function the byte goes from 0x12 to 0x1D: the binding stays and the type changes from 2
        // to 13.
        bytes[int(info)] = char((bytes[int(info)] & 0xF0) | 13);
    }
    QFile patched(QString::fromStdString(assembled.path("patched.o")));
    ASSERT_TRUE(patched.open(QIODevice::WriteOnly));
    patched.write(bytes);
    // Closed before the object is opened below, so that the buffered bytes have reached the file.
    patched.close();

    OpenedObject opened(assembled.path("patched.o"));
    std::vector<WalkedSymbol> sections;
    const std::vector<WalkedSymbol> symbols = walk(*opened.objects, &sections);
    std::map<std::string, WalkedSymbol> byName;
    for (const WalkedSymbol& symbol : symbols)
        byName[symbol.name] = symbol;
    // Its section .debug_extra has no flags, so the symbol is not part of the walk although it is
    // global and defined.
    EXPECT_EQ(byName.count("in_debug"), 0u);
    EXPECT_EQ(byName.count("$t"), 0u);
    EXPECT_EQ(byName.count("$d"), 0u);
    EXPECT_EQ(byName.count("walk.s"), 0u);
    ASSERT_EQ(byName.count("thumb_function"), 1u);
    // Type 13 is not the plain function type 2, so the walk gives a label, even though the symbol
    // marks code.
    EXPECT_EQ(byName["thumb_function"].kind, SymbolKindLabel);
    ASSERT_EQ(byName.count("absolute_value"), 1u);
    EXPECT_EQ(byName["absolute_value"].section, "");
    EXPECT_EQ(byName["absolute_value"].address, 0x1234u);
    EXPECT_EQ(byName["shared_counter"].section, "");
    // .data_run lies where .data does (0 in an object): only .data is listed.
    std::vector<std::string> sectionNames;
    for (const WalkedSymbol& section : sections)
        sectionNames.push_back(section.name);
    // .text and .bss also start at 0 here and are still listed, so an equal address alone does not
    // remove a section from the walk.
    EXPECT_EQ(sectionNames, (std::vector<std::string>{".text", ".data", ".bss"}));
    // Four bytes of .data, four of .data_run and eight of shared_counter. A section that the walk
    // leaves out still counts in the size, while the 16 bytes of __gnu_lto_slim do not.
    EXPECT_EQ(opened.objects->dataSize(), 4u + 4u + 8u);
    // The single "bx lr" is a two-byte Thumb instruction.
    EXPECT_EQ(opened.objects->codeSize(), 2u);

    // Moved elsewhere, .data_run is a section of its own.
    ASSERT_EQ(commandFailure("arm-none-eabi-objcopy --change-section-address .data_run=0x200 " +
                             shellQuote(assembled.path("patched.o")) + " " + shellQuote(assembled.path("moved.o"))),
              "");
    OpenedObject moved(assembled.path("moved.o"));
    // walk() appends to the list, so the sections of the first object have to go before the second
    // walk.
    sections.clear();
    walk(*moved.objects, &sections);
    sectionNames.clear();
    for (const WalkedSymbol& section : sections)
        sectionNames.push_back(section.name);
    EXPECT_EQ(sectionNames, (std::vector<std::string>{".text", ".data", ".bss", ".data_run"}));
}

TEST(ElfDwarfObjectFile, SegmentsFromTheLinkersSymbolsInNameOrder)
{
    REQUIRE_DEBUGGER_FIXTURE();
    {
        OpenedObject opened(program());
        // Start 0x8000, size 0x10000, used 0x430. The used part agrees with the section list of
        // the next test: the load image of .data starts at 0x8400 and is 0x30 long, so it ends at
        // 0x8430, 0x430 past the start.
        EXPECT_EQ(segmentsText(*opened.objects), "FLASH 8000 10000 430;");
    }
    if (!missingProgram({"arm-none-eabi-as"}).empty())
        GTEST_SKIP() << missingProgram({"arm-none-eabi-as"});
    // In name order these are end, size, start and used_end. The cases below put a foreign name
    // between neighbours: one between size and start or between start and used_end makes the
    // segment disappear, one between end and size does not.
    const std::string segment = R"(
    .global __FLASH_segment_end__, __FLASH_segment_size__, __FLASH_segment_start__
    .set __FLASH_segment_end__, 0x80000
    .set __FLASH_segment_size__, 0x80000
    .set __FLASH_segment_start__, 0
    .global __FLASH_segment_used_end__
    .set __FLASH_segment_used_end__, 0x1234
)";
    const struct {
        const char* name;
        // Chosen by where it sorts. "__FLASH_segment_sta" comes after "size" and just before
        // "start__", "__FLASH_segment_stop" comes after "start__" and before "used_end__", and
        // "__FLASH_segment_end__x" comes right after "end__".
        const char* foreign; // a symbol of another name, empty for none
        bool withoutUsedEnd;
        const char* expected;
    } cases[] = {
        {"plain", "", false, "FLASH 0 80000 1234;"},
        {"between_size_and_start", "__FLASH_segment_sta", false, "none"},
        {"between_start_and_used_end", "__FLASH_segment_stop", false, "none"},
        {"between_end_and_size", "__FLASH_segment_end__x", false, "FLASH 0 80000 1234;"},
        {"without_used_end", "", true, "none"},
    };
    AssembledObjects assembled;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = segment;
        // Cuts the source before the used_end lines, which works because they are last. The
        // searched text must match the source with its indentation; if it were not found, substr()
        // would keep everything and the case would repeat "plain".
        if (c.withoutUsedEnd)
            source = source.substr(0, source.find("    .global __FLASH_segment_used_end__"));
        if (*c.foreign)
            source += std::string("    .global ") + c.foreign + "\n    .set " + c.foreign + ", 7\n";
        const std::string object = assembled.assemble(c.name, source);
        ASSERT_EQ(assembled.failure(), "");
        OpenedObject opened(object);
        EXPECT_EQ(segmentsText(*opened.objects), c.expected);
    }
}

TEST(ElfDwarfObjectFile, SectionsWithTheirLoadImages)
{
    REQUIRE_DEBUGGER_FIXTURE();
    {
        OpenedObject opened(program());
        // The load image is an entry of its own right after .data, with the same size but the
        // address 0x8400 where the bytes are stored, while .data itself runs at 0x20000000. The
        // vector table counts as data.
        EXPECT_EQ(sectionsText(*opened.objects), ".isr_vector 8000 40 1;.text 8040 378 0;.rodata 83b8 8 1;"
                                                 ".data 20000000 30 1;.data (load image) 8400 30 1;"
                                                 ".bss 20000030 7c 1;");
    }
    if (!missingProgram({"arm-none-eabi-as"}).empty())
        GTEST_SKIP() << missingProgram({"arm-none-eabi-as"});
    // In an object .data lies at 0; the load symbols place its image.
    const struct {
        const char* name;
        // Assembler lines added after two words of .data, which is therefore 8 bytes long. An
        // image is listed only if both symbols exist and their distance is that size: 0x408 -
        // 0x400 is 8 and fits, 0x40c - 0x400 is 12 and does not. The symbols are not declared
        // global and are found all the same.
        const char* symbols;
        const char* expected;
    } cases[] = {
        {"without_symbols", "", ".text 0 0 0;.data 0 8 1;.bss 0 0 1;"},
        {"image_of_the_size", ".set __data_load_start__, 0x400\n.set __data_load_end__, 0x408\n",
         ".text 0 0 0;.data 0 8 1;.data (load image) 400 8 1;.bss 0 0 1;"},
        {"image_of_another_size", ".set __data_load_start__, 0x400\n.set __data_load_end__, 0x40c\n",
         ".text 0 0 0;.data 0 8 1;.bss 0 0 1;"},
        {"start_alone", ".set __data_load_start__, 0x400\n", ".text 0 0 0;.data 0 8 1;.bss 0 0 1;"},
    };
    AssembledObjects assembled;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string object = assembled.assemble(c.name, std::string("    .data\n    .word 1, 2\n") + c.symbols);
        ASSERT_EQ(assembled.failure(), "");
        OpenedObject opened(object);
        EXPECT_EQ(sectionsText(*opened.objects), c.expected);
    }
}

namespace {

// Per variable DIE with a static location: its declaration line and the
// type llvm-dwarfdump names for it (or for the declaration it completes).
struct DumpedVariable {
    // Stays 0 when the DIE has no DW_AT_decl_line of its own; it is not taken from a declaration
    // that the DIE completes.
    int line = 0;
    std::string type;
};

// Works in two passes: the first collects all DIEs with their attributes, the second picks the
// variables. A DIE can refer to another one by offset, so the whole dump has to be read before
// references are followed.
std::map<uint32_t, DumpedVariable> dumpedVariables(const std::string& elf)
{
    struct Die {
        std::string tag;
        std::map<std::string, std::string> attributes;
    };
    // Keyed by the offset as text, for example "0x00000112". References in the dump are written in
    // the same form, so they can be used as keys without conversion.
    std::map<std::string, Die> dies;
    std::vector<std::string> order;
    std::string current;
    for (const std::string& line : lines(commandOutput("llvm-dwarfdump-14 --debug-info " + shellQuote(elf)))) {
        const std::vector<std::string> w = words(line);
        // A DIE starts with its offset and a colon, then the tag. The attribute lines that follow
        // belong to it until the next such line.
        if (w.size() >= 2 && w[0].rfind("0x", 0) == 0 && w[0].back() == ':') {
            current = w[0].substr(0, w[0].size() - 1);
            dies[current].tag = w[1];
            order.push_back(current);
        } else if (!w.empty() && w[0].rfind("DW_AT_", 0) == 0 && !current.empty()) {
            const size_t open = line.find('(');
            // Takes what stands between the first '(' and the last ')', so parentheses inside the
            // value, as in a function pointer's type, are kept.
            dies[current].attributes[w[0]] =
                open == std::string::npos ? "" : line.substr(open + 1, line.rfind(')') - open - 1);
        }
    }
    // The text in the quotes of "0x00000112 \"volatile unsigned int\"".
    auto quoted = [](const std::string& text) {
        const size_t open = text.find('"');
        return open == std::string::npos ? std::string() : text.substr(open + 1, text.rfind('"') - open - 1);
    };
    std::map<uint32_t, DumpedVariable> variables;
    for (const std::string& offset : order) {
        const Die& die = dies[offset];
        const auto location = die.attributes.find("DW_AT_location");
        // Only variables whose location starts with a fixed address are wanted. Locals in
        // registers or on the stack have other locations and are passed over.
        if (die.tag != "DW_TAG_variable" || location == die.attributes.end() ||
            location->second.rfind("DW_OP_addr ", 0) != 0)
            continue;
        DumpedVariable variable;
        const auto line = die.attributes.find("DW_AT_decl_line");
        variable.line = line == die.attributes.end() ? 0 : std::stoi(line->second);
        auto type = die.attributes.find("DW_AT_type");
        if (type == die.attributes.end()) {
            // A definition that completes an earlier declaration may leave its type to that
            // declaration, so the type is looked up there. Indexing dies may insert an entry, but
            // a std::map does not move its elements, so the reference die stays valid.
            const auto specification = die.attributes.find("DW_AT_specification");
            if (specification != die.attributes.end()) {
                const std::string target = words(specification->second)[0];
                type = dies[target].attributes.find("DW_AT_type");
                // An iterator may be compared only with the end of its own map. A failed lookup in
                // the target's attributes is therefore turned into the end of this DIE's
                // attributes, which the test below uses.
                if (type == dies[target].attributes.end())
                    type = die.attributes.end();
            }
        }
        if (type != die.attributes.end())
            variable.type = quoted(type->second);
        // The first 11 characters are "DW_OP_addr " with its space; the address follows. If two
        // DIEs give the same address, the later one in the dump stays.
        variables[hexValue(location->second.substr(11))] = variable;
    }
    return variables;
}

// The largest CFA offset of each frame description of .debug_frame, by the
// first address it covers, as readelf interprets them.
std::map<uint32_t, int> frameStackUsage(const std::string& elf)
{
    std::map<uint32_t, int> usage;
    uint32_t current = 0;
    bool inFde = false;
    for (const std::string& line :
         lines(commandOutput("arm-none-eabi-readelf --debug-dump=frames-interp " + shellQuote(elf)))) {
        const size_t pc = line.find("pc=");
        // The heading of a frame description, with its range as "pc=first..end". The eight hex
        // digits after "pc=" are the first address and become the key.
        if (line.find(" FDE ") != std::string::npos && pc != std::string::npos) {
            current = hexValue(line.substr(pc + 3, 8));
            // An entry exists from here on, even if no row raises it. A function with a frame
            // description but no stack use thus gives 0, and one without a description is missing
            // from the map.
            usage[current] = 0;
            inFde = true;
            continue;
        }
        // A CIE has rows of its own, which must not be added to the frame description before it.
        if (line.find(" CIE ") != std::string::npos)
            inFde = false;
        const std::vector<std::string> w = words(line);
        // A row starts with an eight-digit address, followed by the CFA as register plus offset,
        // such as "r13+8". The offset grows with pushes and shrinks with pops, so the maximum is
        // kept: rows r13+0, r13+8, r13+24 and r13+0 give 24.
        if (inFde && w.size() >= 2 && w[0].size() == 8 && w[1].find('+') != std::string::npos)
            usage[current] = std::max(usage[current], std::stoi(w[1].substr(w[1].find('+') + 1)));
    }
    return usage;
}

} // namespace

// The DWARF details of each record, looked up on first use: functions
// against addr2line at their address and the frame descriptions' largest
// CFA offset; variables against llvm-dwarfdump's DIE at their address.
TEST(ElfDwarfObjectFile, DwarfDetailsMatchAddr2lineDwarfdumpAndTheFrameDescriptions)
{
    REQUIRE_DEBUGGER_FIXTURE();
    if (!missingProgram({"llvm-dwarfdump-14", "arm-none-eabi-addr2line"}).empty())
        GTEST_SKIP() << missingProgram({"llvm-dwarfdump-14", "arm-none-eabi-addr2line"});
    // Declared before the interface, which is given its address, so that the cache is destroyed
    // after it.
    ElfDwarfFiles files;
    ElfDwarfFile* file = files.open(Path(program()), true, 0, false, false, false);
    ElfDwarfObjectFileInterface objects(file, &files);
    // Gives up the reference from open(). The interface holds one of its own, so the count is 1
    // afterwards and the file stays usable through the rest of the test.
    files.release(file);
    EXPECT_EQ(files.references(file), 1);

    std::vector<std::unique_ptr<SymbolInformation>> functions;
    std::vector<std::unique_ptr<SymbolInformation>> variables;
    objects.rewindSymbols();
    while (std::unique_ptr<SymbolInformation> record = objects.nextSymbol()) {
        if (record->kind() == SymbolKindFunction)
            functions.push_back(std::move(record));
        else if (record->kind() == SymbolKindVariable)
            variables.push_back(std::move(record));
    }
    // The loops below check nothing for an empty list, so a minimum number of functions is
    // required first.
    ASSERT_GE(functions.size(), 8u);
    std::string addresses;
    for (const auto& function : functions)
        addresses += QString::asprintf(" 0x%x", function->address()).toStdString();
    // One run takes all addresses and prints one line for each in the order given, so located[i]
    // belongs to functions[i]. The size check below guards that pairing.
    const std::vector<std::string> located =
        lines(commandOutput("arm-none-eabi-addr2line -e " + shellQuote(program()) + addresses));
    ASSERT_EQ(located.size(), functions.size());
    const std::map<uint32_t, int> stack = frameStackUsage(program());
    for (size_t i = 0; i < functions.size(); ++i) {
        SCOPED_TRACE(functions[i]->name().toStdString());
        // The line number follows the last colon, so a colon within the path does no harm.
        // std::stoi stops at the first character that is not a digit, so text after the number is
        // ignored.
        const size_t colon = located[i].rfind(':');
        EXPECT_EQ(QFileInfo(functions[i]->fileName()).filePath().toStdString(),
                  QFileInfo(QString::fromStdString(located[i].substr(0, colon))).filePath().toStdString());
        EXPECT_EQ(functions[i]->line(), std::stoi(located[i].substr(colon + 1)));
        const auto usage = stack.find(functions[i]->address());
        // -1 means that no frame description covers the function and is different from 0, a known
        // use of no stack. In text form the two are an empty string and "0".
        EXPECT_EQ(functions[i]->stackUsage(), usage == stack.end() ? -1 : usage->second);
        EXPECT_EQ(functions[i]->stackUsageText().toStdString(),
                  usage == stack.end() ? std::string() : std::to_string(usage->second));
    }

    const std::map<uint32_t, DumpedVariable> dumped = dumpedVariables(program());
    int checked = 0;
    for (const auto& variable : variables) {
        SCOPED_TRACE(variable->name().toStdString());
        const auto die = dumped.find(variable->address());
        if (die == dumped.end()) {
            EXPECT_EQ(variable->line(), 0);
            continue;
        }
        EXPECT_EQ(variable->line(), die->second.line);
        // llvm-dwarfdump writes array bounds, the reader's names do not.
        if (die->second.type.find('[') == std::string::npos) {
            EXPECT_EQ(variable->typeName().toStdString(), die->second.type);
        }
        EXPECT_FALSE(variable->fileName().isEmpty());
        EXPECT_EQ(variable->stackUsage(), -1);
        ++checked;
    }
    // Without a minimum the test would also pass if no variable were found in the dump.
    EXPECT_GE(checked, 6);
}

// The call table of the build that keeps its relocations equals the Thumb
// and ARM call relocations of objdump whose symbol is a function.
TEST(ElfDwarfObjectFile, CallGraphFromTheRelocationsOfObjdump)
{
    REQUIRE_DEBUGGER_FIXTURE();
    std::map<std::string, uint32_t> sectionAddress;
    for (const SectionRow& row : readelfSections(callsProgram()))
        sectionAddress[row.name] = row.address;
    // Names of functions alone. Relocations against other symbols, for example a label in assembly
    // code, are thus left out of the expected table.
    std::set<std::string> functions;
    for (const ReadelfSymbol& symbol : readelfSymbols(callsProgram())) {
        if (symbol.type == "FUNC")
            functions.insert(symbol.name);
    }
    std::vector<std::pair<uint32_t, std::string>> expected;
    uint32_t base = 0;
    for (const std::string& line : lines(commandOutput("arm-none-eabi-objdump -r " + shellQuote(callsProgram())))) {
        const size_t records = line.find("RELOCATION RECORDS FOR [");
        if (records != std::string::npos) {
            // The heading text up to and including '[' is 24 characters long; the section name
            // runs from there to ']'. Offsets in the rows below count from the start of that
            // section: with the section at 0x8040, an offset of 0x10 is the call site 0x8050.
            base = sectionAddress[line.substr(records + 24, line.find(']') - records - 24)];
            continue;
        }
        const std::vector<std::string> w = words(line);
        // The third word must be exactly a function's name.
        if (w.size() == 3 && (w[1] == "R_ARM_THM_CALL" || w[1] == "R_ARM_CALL") && functions.count(w[2]))
            expected.push_back({base + hexValue(w[0]), w[2]});
    }
    // Orders by call site. The file's table is compared without sorting, so it has to come in
    // ascending address order by itself.
    std::sort(expected.begin(), expected.end());
    ASSERT_GE(expected.size(), 6u);

    ElfDwarfFile file{Path(callsProgram())};
    file.open(true, 0, false, false, false);
    ElfDwarfObjectFileInterface objects(&file);
    // Has to come before callTable() is read: the test makes no buildCallTable() call of its own
    // and relies on the table being ready after this step.
    objects.beginCallRoots();
    std::vector<std::pair<uint32_t, std::string>> table;
    for (const ElfDwarfFile::CallSite& call : file.callTable())
        table.push_back({call.callSiteAddress, call.callee->name.toStdString()});
    EXPECT_EQ(table, expected);

    // The roots call but are never called; the label's call after
    // Default_Handler belongs to no function.
    std::vector<std::string> roots;
    while (std::unique_ptr<SymbolInformation> root = objects.nextCallRoot()) {
        EXPECT_EQ(root->kind(), SymbolKindFunction);
        EXPECT_FALSE(root->isLocal());
        roots.push_back(root->name().toStdString());
    }
    EXPECT_EQ(roots, std::vector<std::string>{"Reset_Handler"});

    // main's callees, once each, with their first call site.
    const uint32_t main = file.elf()->findSymbol(QStringLiteral("main"))->value();
    std::vector<ObjectFileInterface::CallSite> calls;
    EXPECT_TRUE(objects.callees(main, calls));
    std::vector<std::pair<uint32_t, std::string>> callees;
    for (const auto& call : calls)
        callees.push_back({call.first, call.second->name().toStdString()});
    std::vector<std::pair<uint32_t, std::string>> firstCalls;
    std::set<std::string> seen;
    // One past the last byte of main, from its start and the symbol's size; a call site at this
    // address belongs to what follows.
    const uint32_t mainEnd = main + file.elf()->findSymbol(QStringLiteral("main"))->entry->st_size;
    for (const auto& call : expected) {
        // The insertion into seen comes last in the condition, so that it runs just for call sites
        // inside main. Placed earlier, a call to the same function from another caller would mark
        // it as seen and main's own call would be lost. As expected is sorted, the call kept is
        // the one at the lowest address.
        if (call.first >= main && call.first < mainEnd && seen.insert(call.second).second)
            firstCalls.push_back(call);
    }
    EXPECT_EQ(callees, firstCalls);
    // Fixes the number, so that two equally empty lists cannot pass.
    EXPECT_EQ(callees.size(), 4u);

    // Without relocation sections there are no calls.
    ElfDwarfFile plain{Path(program())};
    plain.open(false, 0, false, false, false);
    ElfDwarfObjectFileInterface plainObjects(&plain);
    plainObjects.beginCallRoots();
    EXPECT_EQ(plainObjects.nextCallRoot(), nullptr);
    EXPECT_TRUE(plain.callTable().empty());
}

// A relocation that names a symbol past the end of .symtab, and relocation
// sections whose target section does not exist or whose size is not a
// whole number of entries, are skipped: nothing is read past them.
TEST(ElfDwarfObjectFile, CallTableSkipsRelocationsOutOfRange)
{
    REQUIRE_DEBUGGER_FIXTURE();
    QFile source(QString::fromStdString(callsProgram()));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Changes are made to this copy, which is written to a temporary directory; the fixture that
    // other tests share stays as it is. The ElfFile below serves to find the offsets to change.
    QByteArray bytes = source.readAll();
    ElfFile elf(false);
    elf.load(Path(callsProgram()));
    const ElfSection* text = elf.sectionByName(QStringLiteral(".rel.text"));
    const ElfSection* vectors = elf.sectionByName(QStringLiteral(".rel.isr_vector"));
    ASSERT_TRUE(text && vectors);
    // The first call relocation of .rel.text names symbol 0xFFFFFF.
    const uint32_t textOffset = text->header->sh_offset;
    int firstCall = -1;
    // An entry of a REL section is 8 bytes: the call site's address in the first four, the info
    // word in the next four. The bound at + 8 <= size keeps the read within whole entries.
    for (uint32_t at = 0; at + 8 <= text->header->sh_size; at += 8) {
        const uint32_t info = *reinterpret_cast<const uint32_t*>(bytes.constData() + textOffset + at + 4);
        // The low byte of the info word is the relocation type, and 10 is R_ARM_THM_CALL. The
        // upper 24 bits are the symbol's index.
        if ((info & 0xFF) == 10) {
            firstCall = int(at);
            break;
        }
    }
    ASSERT_GE(firstCall, 0);
    // In a linked file the first word of the entry is an address and not an offset in the section,
    // so it can be compared directly with callSiteAddress at the end.
    const uint32_t callSite = *reinterpret_cast<const uint32_t*>(bytes.constData() + textOffset + uint32_t(firstCall));
    // Symbol 0xFFFFFF in the upper 24 bits and 0x0A, which is 10, in the low byte. The type is
    // kept so that the entry still counts as a call and its symbol index alone is out of range.
    const uint32_t hugeSymbol = 0xFFFFFF0A;
    std::memcpy(bytes.data() + textOffset + uint32_t(firstCall) + 4, &hugeSymbol, 4);
    // .rel.isr_vector applies to section 0xFFFF and is cut to 7 bytes.
    const qint64 vectorsHeader = reinterpret_cast<const uint8_t*>(vectors->header) - elf.image();
    const uint32_t missingSection = 0xFFFF;
    const uint32_t oddSize = 7;
    // For a relocation section, sh_info holds the number of the section that the relocations apply
    // to.
    std::memcpy(bytes.data() + vectorsHeader + offsetof(ElfSectionHeader, sh_info), &missingSection, 4);
    std::memcpy(bytes.data() + vectorsHeader + offsetof(ElfSectionHeader, sh_size), &oddSize, 4);
    QTemporaryDir dir;
    QFile patched(dir.filePath("patched.elf"));
    ASSERT_TRUE(patched.open(QIODevice::WriteOnly));
    patched.write(bytes);
    patched.close();

    ElfDwarfFile original{Path(callsProgram())};
    original.open(false, 0, false, false, false);
    // Needed as an argument for buildCallTable(); its contents are not checked here.
    std::vector<ElfSymbol*> roots;
    original.buildCallTable(roots);
    ElfDwarfFile file{Path(dir.filePath("patched.elf"))};
    file.open(false, 0, false, false, false);
    file.buildCallTable(roots);
    // Exactly one call is gone, the one whose symbol was changed. The other entries of .rel.text
    // must survive, so skipping the whole section after the bad entry would fail here.
    ASSERT_EQ(file.callTable().size() + 1, original.callTable().size());
    for (const ElfDwarfFile::CallSite& call : file.callTable())
        EXPECT_NE(call.callSiteAddress, callSite);
}
