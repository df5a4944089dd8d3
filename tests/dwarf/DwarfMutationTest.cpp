// Damaged debug sections: the fixtures' sections with fields set to extreme
// values, bytes changed and cuts at many places, and hand-made sections that
// recurse or loop without end unless the readers bound them. Each input must
// be read, dumped and looked up in bounded time and memory.
#include "DwarfExercise.h"
#include "DwarfFixtures.h"
#include "SanitizerOptions.h"

#include <random>

#include <sys/resource.h>

using namespace dwarfexercise;
using namespace dwarffixtures;

namespace {

const double caseLimitMs = 1000;

// The peak resident size so far, in MiB.
long peakMiB()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

struct Outcome {
    int runs = 0;
    double slowestMs = 0;
    std::string slowest;
};

void run(const DebugSections& sections, Outcome& outcome, const std::string& what, bool again = true)
{
    const double start = threadCpuMs();
    EXPECT_TRUE(exercise(sections, again)) << what;
    const double ms = threadCpuMs() - start;
    ++outcome.runs;
    if (ms > outcome.slowestMs) {
        outcome.slowestMs = ms;
        outcome.slowest = what;
    }
    EXPECT_LT(ms, caseLimitMs) << what;
}

void put32(std::string& bytes, size_t at, uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(value >> (bigEndian ? 24 - 8 * i : 8 * i));
}

class DwarfMutation : public ::testing::TestWithParam<const char*> {};

TEST_P(DwarfMutation, damagedSectionsOfAFixtureAreReadInBoundedTime)
{
    const std::string name = GetParam();
    const Program program{name};
    REQUIRE_DWARF_FIXTURE(program);
    ElfFile elf(false);
    elf.load(Path(name == "cxx" ? program.file("library.o") : program.elf()));
    const DebugSections original = sectionsOf(elf);
    ASSERT_GE(original.sections.size(), 6u);
    // The untouched sections load, and the input form keeps them.
    EXPECT_TRUE(exercise(original));
    const std::vector<uint8_t> input = joinInput(original);
    const DebugSections split = splitInput(input.data(), input.size());
    ASSERT_EQ(split.sections, original.sections);

    std::mt19937 random(0xD3A7F);
    Outcome outcome;
    for (size_t s = 0; s < original.sections.size(); ++s) {
        const std::string& bytes = original.sections[s].second;
        const std::string where = name + " " + original.sections[s].first;
        auto mutated = [&](const std::string& changed, const std::string& what) {
            DebugSections copy = original;
            copy.sections[s].second = changed;
            run(copy, outcome, where + " " + what);
        };
        // Cuts: nothing, inside the first header, halfway, one byte short.
        for (size_t at : {size_t(0), size_t(1), size_t(5), size_t(11), bytes.size() / 2, bytes.size() - 1}) {
            if (at < bytes.size())
                mutated(bytes.substr(0, at), "cut at " + std::to_string(at));
        }
        // The first words (unit, set and entry headers) at extreme values.
        for (size_t at = 0; at + 4 <= bytes.size() && at < 32; at += 4) {
            for (uint32_t value : {0u, 0x7fffffffu, 0xffffffffu, uint32_t(bytes.size())}) {
                std::string changed = bytes;
                put32(changed, at, value, original.bigEndian);
                mutated(changed, "word at " + std::to_string(at) + " = " + std::to_string(value));
            }
        }
        // Bytes anywhere: extreme values and seeded ones.
        for (int i = 0; i < 24 && !bytes.empty(); ++i) {
            std::string changed = bytes;
            const size_t at = random() % bytes.size();
            const uint8_t values[] = {0x00, 0xff, 0x7f, 0x80, uint8_t(random())};
            changed[at] = char(values[i % 5]);
            mutated(changed, "byte at " + std::to_string(at));
        }
        // A run of bytes scrambled.
        std::string scrambled = bytes;
        for (size_t at = bytes.size() / 3; at < bytes.size() / 3 + 64 && at < bytes.size(); ++at)
            scrambled[at] = char(random());
        mutated(scrambled, "scrambled");
    }
    std::printf("%s: %d inputs, slowest %.1f ms (%s)\n", name.c_str(), outcome.runs, outcome.slowestMs,
                outcome.slowest.c_str());
    EXPECT_GT(outcome.runs, 200);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DwarfMutation, ::testing::Values("m3", "be", "o2", "cxx"));

// Hand-made sections, little-endian.
std::string uleb(uint32_t value)
{
    return DwarfBytes().uleb(value).bytes;
}

std::string word(uint32_t value)
{
    return DwarfBytes().u32(value).bytes;
}

// A DWARF 4 unit of .debug_info around the entries' bytes.
std::string unit4(const std::string& entries)
{
    return word(uint32_t(7 + entries.size())) + std::string("\x04\x00", 2) + word(0) + "\x04" + entries;
}

// Abbreviation 1: a compile unit with a name and children; 2: a lexical
// block with children; 3: a variable with a name, a specification, an
// abstract origin and a type; 4: a typedef with a type.
std::string abbreviations()
{
    std::string table;
    table += uleb(1) + uleb(DW_TAG_compile_unit) + "\x01" + uleb(DW_AT_name) + uleb(DW_FORM_string) +
             uleb(DW_AT_GNU_macros) + uleb(DW_FORM_sec_offset) + std::string(2, '\0');
    table += uleb(2) + uleb(DW_TAG_lexical_block) + "\x01" + std::string(2, '\0');
    table += uleb(3) + uleb(DW_TAG_variable) + std::string(1, '\0') + uleb(DW_AT_specification) + uleb(DW_FORM_ref4) +
             uleb(DW_AT_abstract_origin) + uleb(DW_FORM_ref4) + uleb(DW_AT_type) + uleb(DW_FORM_ref4) +
             std::string(2, '\0');
    table += uleb(4) + uleb(DW_TAG_typedef) + std::string(1, '\0') + uleb(DW_AT_name) + uleb(DW_FORM_string) +
             uleb(DW_AT_type) + uleb(DW_FORM_ref4) + std::string(2, '\0');
    return table + std::string(1, '\0');
}

const std::string compileUnitEntry = uleb(1) + std::string("crafted.c\0", 10) + word(0);
const size_t firstChild = 11 + compileUnitEntry.size(); // unit-relative offset

DebugSections withInfo(const std::string& entries)
{
    DebugSections sections;
    sections.sections = {{".debug_info", unit4(compileUnitEntry + entries)}, {".debug_abbrev", abbreviations()}};
    return sections;
}

// The sections in an ELF image and the debug file loaded from it.
struct CraftedImage {
    explicit CraftedImage(const DebugSections& sections)
    {
        const std::vector<uint8_t> image = elfImage(sections);
        std::unique_ptr<uint8_t[]> copy(new uint8_t[image.size()]);
        std::copy(image.begin(), image.end(), copy.get());
        elf.parse(std::move(copy), uint32_t(image.size()));
        dwarf.load(elf, 0, false, false);
    }

    ElfFile elf{false};
    FormattingDwarfFile dwarf{0};
};

// Runs the crafted input in bounded time and memory; the peak size may grow
// by at most growthMiB.
void runCrafted(const DebugSections& sections, const std::string& what, long growthMiB = 256)
{
    const long before = peakMiB();
    Outcome outcome;
    run(sections, outcome, what, false);
    EXPECT_LT(peakMiB() - before, growthMiB) << what;
}

TEST(DwarfCrafted, entriesNestedAHundredThousandDeep)
{
    std::string entries;
    for (int i = 0; i < 100000; ++i)
        entries += uleb(2);
    entries += std::string(100001, '\0');
    runCrafted(withInfo(entries), "nested entries");
}

TEST(DwarfCrafted, anEntryThatIsItsOwnSpecificationOrigin)
{
    // A variable naming itself thrice; then two that name each other; then a
    // typedef of itself.
    const uint32_t self = uint32_t(firstChild);
    const uint32_t a = self + 13, b = a + 13, typedefOffset = b + 13;
    std::string entries = uleb(3) + word(self) + word(self) + word(self);
    entries += uleb(3) + word(b) + word(b) + word(b);
    entries += uleb(3) + word(a) + word(a) + word(typedefOffset);
    entries += uleb(4) + std::string("loop\0", 5) + word(typedefOffset);
    entries += std::string(1, '\0');
    const DebugSections sections = withInfo(entries);
    runCrafted(sections, "own specification");

    CraftedImage loaded(sections);
    FormattingDwarfFile& dwarf = loaded.dwarf;
    ASSERT_EQ(dwarf.units().size(), 1u);
    const double start = threadCpuMs();
    for (uint32_t offset : {self, a, b, typedefOffset}) {
        DwarfDebuggingInformationEntry* entry = dwarf.units()[0]->entryAtOffset(offset);
        ASSERT_NE(entry, nullptr) << offset;
        DwarfAttributeValue value;
        EXPECT_FALSE(entry->findAttribute(DW_AT_byte_size, value, true));
        EXPECT_EQ(entry->containingStructure(), nullptr);
        if (offset != typedefOffset) {
            EXPECT_EQ(entry->name(), QString());
        }
        ASSERT_TRUE(entry->ownAttribute(DW_AT_type, value));
        if (DwarfDebuggingInformationEntry* type = dwarf.resolveTypeReference(value, 0))
            dwarf.stripTypeQualifiers(type, 0);
    }
    EXPECT_NE(dwarf.findType("loop", 0), nullptr);
    EXPECT_LT(threadCpuMs() - start, caseLimitMs);
}

TEST(DwarfCrafted, aMacroUnitImportingItself)
{
    // Unit 0 imports itself; unit 8 imports unit 16, which imports unit 8.
    std::string macro = std::string("\x04\x00\x00", 3) + "\x07" + word(0) + std::string(1, '\0');
    macro += std::string("\x04\x00\x00", 3) + "\x07" + word(16) + std::string(1, '\0');
    macro += std::string("\x04\x00\x00", 3) + "\x07" + word(8) + std::string(1, '\0');
    ASSERT_EQ(macro.size(), 27u);
    for (uint32_t offset : {0u, 8u, 16u}) {
        DebugSections sections;
        std::string root = uleb(1) + std::string("crafted.c\0", 10) + word(offset) + std::string(1, '\0');
        sections.sections = {{".debug_info", unit4(root)}, {".debug_abbrev", abbreviations()}, {".debug_macro", macro}};
        runCrafted(sections, "macro import cycle at " + std::to_string(offset));

        CraftedImage loaded(sections);
        FormattingDwarfFile& dwarf = loaded.dwarf;
        const double start = threadCpuMs();
        EXPECT_EQ(dwarf.macros().findDefinition(offset, "ANY"), nullptr);
        EXPECT_LT(threadCpuMs() - start, caseLimitMs);
    }
}

// A CIE (code alignment 2, data alignment -4, return address r14, CFA r13+0)
// and one FDE for [0x1000, 0x1100) with the instructions given.
std::string frameSection(const std::string& instructions, uint32_t ciePointer = 0)
{
    std::string cie =
        word(0xffffffff) + "\x01" + std::string(1, '\0') + uleb(2) + "\x7c" + "\x0e" + std::string("\x0c\x0d\x00", 3);
    while (cie.size() % 4)
        cie += char(DW_CFA_nop);
    std::string fde = word(ciePointer) + word(0x1000) + word(0x100) + instructions;
    while (fde.size() % 4)
        fde += char(DW_CFA_nop);
    return word(uint32_t(cie.size())) + cie + word(uint32_t(fde.size())) + fde;
}

void runFrames(const std::string& frame, const std::string& what)
{
    DebugSections sections;
    sections.sections = {{".debug_frame", frame}};
    runCrafted(sections, what);
    CraftedImage loaded(sections);
    FormattingDwarfFile& dwarf = loaded.dwarf;
    const long before = peakMiB();
    const double start = threadCpuMs();
    for (uint32_t address : {0x1000u, 0x1002u, 0x10ffu})
        dwarf.callFrames().computeRegisters(address, false);
    dwarf.callFrames().stackUsage(0x1000);
    EXPECT_LT(threadCpuMs() - start, caseLimitMs) << what;
    EXPECT_LT(peakMiB() - before, 256) << what;
}

TEST(DwarfCrafted, aMillionRememberStates)
{
    const std::string remember(1000000, char(DW_CFA_remember_state));
    runFrames(frameSection(remember + "\x0e\x08"), "a million remember_state");
    // Half a million of each, an advance between.
    const std::string half(500000, char(DW_CFA_remember_state));
    runFrames(frameSection(half + "\x41" + std::string(500000, char(DW_CFA_restore_state))),
              "half a million remember_state and restore_state");
}

TEST(DwarfCrafted, aCiePointerPastTheSection)
{
    for (uint32_t pointer : {0x7fffffffu, 0xfffffff0u, 0xffffffffu, 0x100u, 16u /* the FDE itself */}) {
        const std::string frame = frameSection("\x0e\x10", pointer);
        runFrames(frame, "CIE pointer " + std::to_string(pointer));
    }
    // A CIE pointer just inside the section, at its last byte.
    std::string frame = frameSection("\x0e\x10");
    put32(frame, 20, uint32_t(frame.size() - 1), false);
    runFrames(frame, "CIE pointer at the last byte");
}

} // namespace
