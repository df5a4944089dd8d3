// Damaged debug sections: the fixtures' sections with fields set to extreme
// values, bytes changed and cuts at many places, and hand-made sections that
// recurse or loop without end unless the readers bound them. Each input must
// be read, dumped and looked up in bounded time and memory, and the
// expression evaluator must list and evaluate over it in bounded time.
#include "DwarfExercise.h"
#include "DwarfFixtures.h"
#include "EvaluatorExercise.h"
#include "SanitizerOptions.h"

#include <dirent.h>
#include <random>

#include "tests/support/ZqPaths.h"
#include <sys/resource.h>

using namespace dwarfexercise;
using namespace dwarffixtures;

namespace {

// A case's CPU time; the sanitizers' checks make the same work six times slower.
constexpr double caseLimitMs = underAddressSanitizer ? 4000 : 1000;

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

// The evaluator over the sections with memory from the program: the
// listings stopped at every function's and block's first address, then the
// expression tables evaluated and shown. Every failure must be a
// ParserException.
void runEvaluator(const DebugSections& sections, ElfFile* memory, Outcome& outcome, const std::string& what)
{
    const std::vector<uint8_t> image = elfImage(sections);
    std::unique_ptr<uint8_t[]> copy(new uint8_t[image.size()]);
    std::copy(image.begin(), image.end(), copy.get());
    ElfFile elf(false);
    try {
        elf.parse(std::move(copy), uint32_t(image.size()));
    } catch (const HException&) {
        return;
    }
    const double start = threadCpuMs();
    FormattingDwarfFile dwarf(sections.bigEndian ? 1 : 0);
    dwarf.load(elf, 0, false, false);
    ImageEvaluator evaluator(memory, &dwarf);
    const std::vector<uint32_t> starts = evalexercise::functionStarts(dwarf, 64, true);
    // The globals do not depend on the stop: listed once.
    for (size_t i = 0; i < starts.size(); ++i)
        evalexercise::listAt(evaluator, starts[i], i == 0);
    if (!starts.empty())
        evalexercise::stopAt(evaluator, starts.front());
    for (const QStringList* table : {&evalexercise::globalExpressions(), &evalexercise::moreExpressions()}) {
        for (const QString& text : *table)
            evalexercise::evaluate(evaluator, text, nullptr, 1);
    }
    const double ms = threadCpuMs() - start;
    ++outcome.runs;
    if (ms > outcome.slowestMs) {
        outcome.slowestMs = ms;
        outcome.slowest = what + " (evaluator)";
    }
    EXPECT_LT(ms, caseLimitMs) << what << " (evaluator)";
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
    Outcome outcome;
    // The untouched sections load, and the input form keeps them.
    EXPECT_TRUE(exercise(original));
    runEvaluator(original, &elf, outcome, name + " untouched");
    const std::vector<uint8_t> input = joinInput(original);
    const DebugSections split = splitInput(input.data(), input.size());
    ASSERT_EQ(split.sections, original.sections);

    std::mt19937 random(0xD3A7F);
    [[maybe_unused]] int evaluated = 0;
    for (size_t s = 0; s < original.sections.size(); ++s) {
        const std::string& bytes = original.sections[s].second;
        const std::string where = name + " " + original.sections[s].first;
        auto mutated = [&](const std::string& changed, const std::string& what) {
            DebugSections copy = original;
            copy.sections[s].second = changed;
            run(copy, outcome, where + " " + what);
#if defined(ZQ_ASAN)
            // Under the sanitizers every fourth damaged file also goes
            // through the evaluator: the fuzz target covers the rest.
            if (++evaluated % 4 != 1)
                return;
#endif
            runEvaluator(copy, &elf, outcome, where + " " + what);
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

INSTANTIATE_TEST_SUITE_P(Fixtures, DwarfMutation, ::testing::Values("m3", "be", "o2", "cxx", "eval", "evalcxx"));

// Hand-made sections, little-endian.
std::string ulebText(uint32_t value)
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
    table += ulebText(1) + ulebText(DW_TAG_compile_unit) + "\x01" + ulebText(DW_AT_name) + ulebText(DW_FORM_string) +
             ulebText(DW_AT_GNU_macros) + ulebText(DW_FORM_sec_offset) + std::string(2, '\0');
    table += ulebText(2) + ulebText(DW_TAG_lexical_block) + "\x01" + std::string(2, '\0');
    table += ulebText(3) + ulebText(DW_TAG_variable) + std::string(1, '\0') + ulebText(DW_AT_specification) +
             ulebText(DW_FORM_ref4) + ulebText(DW_AT_abstract_origin) + ulebText(DW_FORM_ref4) + ulebText(DW_AT_type) +
             ulebText(DW_FORM_ref4) + std::string(2, '\0');
    table += ulebText(4) + ulebText(DW_TAG_typedef) + std::string(1, '\0') + ulebText(DW_AT_name) +
             ulebText(DW_FORM_string) + ulebText(DW_AT_type) + ulebText(DW_FORM_ref4) + std::string(2, '\0');
    return table + std::string(1, '\0');
}

const std::string compileUnitEntry = ulebText(1) + std::string("crafted.c\0", 10) + word(0);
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
        entries += ulebText(2);
    entries += std::string(100001, '\0');
    runCrafted(withInfo(entries), "nested entries");
}

TEST(DwarfCrafted, anEntryThatIsItsOwnSpecificationOrigin)
{
    // A variable naming itself thrice; then two that name each other; then a
    // typedef of itself.
    const uint32_t self = uint32_t(firstChild);
    const uint32_t a = self + 13, b = a + 13, typedefOffset = b + 13;
    std::string entries = ulebText(3) + word(self) + word(self) + word(self);
    entries += ulebText(3) + word(b) + word(b) + word(b);
    entries += ulebText(3) + word(a) + word(a) + word(typedefOffset);
    entries += ulebText(4) + std::string("loop\0", 5) + word(typedefOffset);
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
        std::string root = ulebText(1) + std::string("crafted.c\0", 10) + word(offset) + std::string(1, '\0');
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
    std::string cie = word(0xffffffff) + "\x01" + std::string(1, '\0') + ulebText(2) + "\x7c" + "\x0e" +
                      std::string("\x0c\x0d\x00", 3);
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

// The evaluator over the eval fixture, memory from its image.
struct EvalProgram {
    EvalProgram() : loaded(loadProgram(eval.elf())) {}

    LoadedProgram loaded;
};

// Shows the text through a builder that keeps the element for it and shows
// pointers in the mode given; the elements of the array it opens, or -1
// after a ParserException, whose message goes to failure.
int showThrough(ImageEvaluator& evaluator, const QString& text, XMLElement* element, double& ms,
                QString* failure = nullptr, int pointerMode = 0)
{
    RecordingBuilder builder;
    builder.pointerMode = pointerMode;
    if (element)
        builder.visualisers.insert(text, element);
    const double start = threadCpuMs();
    int elements = 0;
    try {
        const ExpressionValue value = evaluator.evaluate(text);
        EXPECT_EQ(value.kind(), ExpressionValue::Marker) << text.toStdString();
        if (value.kind() == ExpressionValue::Marker)
            evaluator.addVariable(text, text, evaluator.varInfoOf(value.marker()), &builder, 0);
        for (const RecordingBuilder::Row& row : builder.rows)
            elements += row.depth == 1;
    } catch (const ParserException& e) {
        elements = -1;
        if (failure)
            *failure = e.message();
    }
    evaluator.releaseVarInfos();
    ms = threadCpuMs() - start;
    EXPECT_EQ(builder.mismatchedCloses, 0) << text.toStdString();
    EXPECT_EQ(builder.depth, 0) << text.toStdString();
    EXPECT_EQ(evaluator.memoryBlocks.size(), 0) << text.toStdString();
    return elements;
}

// An evaluator with a visualiser document of its own.
class DocumentEvaluator : public ImageEvaluator {
public:
    using ImageEvaluator::ImageEvaluator;
    XMLElement* visualiserDocument() override { return document.get(); }

    // A child element of the document: its name, "Name" and attributes.
    void add(const QStringList& lines, const QString& typeName)
    {
        std::unique_ptr<XMLElement> element = evalexercise::visualiserFrom(lines);
        const QByteArray name = typeName.toUtf8();
        element->setAttribute(duplicateString("Name", 4), duplicateString(name.constData(), size_t(name.size())));
        document->appendChild(element.release());
    }

    std::unique_ptr<XMLElement> document = std::make_unique<XMLElement>(duplicateString("Visualisers", 11));
};

TEST(EvaluatorCrafted, aTypeVisualiserThatLeadsBackToItself)
{
    REQUIRE_DWARF_FIXTURE(eval);
    EvalProgram program;
    ASSERT_EQ(program.loaded.error, "");
    // The view keeps a "Type" element for the row: it names the row's own
    // type, whose display asks the view again.
    const auto self = evalexercise::visualiserFrom({"Type", "Type=node"});
    DocumentEvaluator evaluator(program.loaded.elf.get(), program.loaded.dwarf.get());
    double ms = 0;
    showThrough(evaluator, QStringLiteral("list_nodes[0]"), self.get(), ms);
    EXPECT_LT(ms, caseLimitMs);
    // Two types of the document that name each other, under either spelling
    // of their names.
    for (const QString& prefix : {QString(), QStringLiteral("struct ")}) {
        evaluator.add({"Type", "Type=flags"}, prefix + "node");
        evaluator.add({"Type", "Type=node"}, prefix + "flags");
    }
    for (const QString& text : {QStringLiteral("list_nodes[1]"), QStringLiteral("gs"), QStringLiteral("*list_head")}) {
        showThrough(evaluator, text, nullptr, ms);
        EXPECT_LT(ms, caseLimitMs) << text.toStdString();
    }
}

TEST(EvaluatorCrafted, aListVisualiserWhoseElementsAreShownThroughItAgain)
{
    REQUIRE_DWARF_FIXTURE(eval);
    EvalProgram program;
    ASSERT_EQ(program.loaded.error, "");
    // Each element of a node's list is a node, shown through the same list:
    // nesting through addVariable restarts the display depth.
    DocumentEvaluator evaluator(program.loaded.elf.get(), program.loaded.dwarf.get());
    for (const QString& name : {QStringLiteral("node"), QStringLiteral("struct node")})
        evaluator.add({"List", "Data=*(node*)CURRENT", "Next=((node*)CURRENT)->next", "Length=2"}, name);
    double ms = 0;
    EXPECT_GT(showThrough(evaluator, QStringLiteral("list_nodes[0]"), nullptr, ms), 0);
    EXPECT_LT(ms, caseLimitMs);
}

TEST(EvaluatorCrafted, aListLengthOfAllOnesOverACycle)
{
    REQUIRE_DWARF_FIXTURE(eval);
    EvalProgram program;
    ASSERT_EQ(program.loaded.error, "");
    ImageEvaluator evaluator(program.loaded.elf.get(), program.loaded.dwarf.get());
    // The constant, and a garbage length read from target memory.
    for (const char* length : {"Length=0xFFFFFFFF", "Length=*(unsigned int*)&raw_word"}) {
        const auto list = evalexercise::visualiserFrom(
            {"List", "Data=((node*)CURRENT)->value", "Next=((node*)CURRENT)->next", length});
        double ms = 0;
        QString failure;
        const int elements = showThrough(evaluator, QStringLiteral("cycle[0]"), list.get(), ms, &failure);
        EXPECT_LT(ms, caseLimitMs) << length;
        EXPECT_GT(elements, 0) << length << " " << failure.toStdString();
        EXPECT_LE(elements, int(DwarfExpressionEvaluator::maxVisualiserElements)) << length;
    }
    // Without a Length, 256 elements.
    const auto list =
        evalexercise::visualiserFrom({"List", "Data=((node*)CURRENT)->value", "Next=((node*)CURRENT)->next"});
    double ms = 0;
    EXPECT_EQ(showThrough(evaluator, QStringLiteral("cycle[0]"), list.get(), ms), 256);
}

TEST(EvaluatorCrafted, aTreeWhoseEveryPointerIsFollowed)
{
    REQUIRE_DWARF_FIXTURE(eval);
    EvalProgram program;
    ASSERT_EQ(program.loaded.error, "");
    ImageEvaluator evaluator(program.loaded.elf.get(), program.loaded.dwarf.get());
    // Three pointers a node, leading back up through the parents: followed
    // to the display's depth limit, the rows would grow as 3 to the 100th.
    for (const QString& text : {QStringLiteral("tree_nodes[3]"), QStringLiteral("tree_nodes"),
                                QStringLiteral("self_left_tree"), QStringLiteral("cycle")}) {
        double ms = 0;
        QString failure;
        showThrough(evaluator, text, nullptr, ms, &failure, 1);
        EXPECT_LT(ms, caseLimitMs) << text.toStdString() << " " << failure.toStdString();
    }
}

// A unit whose function, its parameter and a variable are their own abstract
// origins and specifications, with a "this" of a structure type, a typedef
// of itself, and two functions that are each other's origin.
DebugSections selfReferencingOrigins()
{
    enum {
        Unit = 1,
        Int,
        Typedef,
        Function,
        Parameter,
        Variable,
        Anonymous,
        Structure,
        Member,
        Pointer,
        Global,
        Plain
    };
    const std::string abbreviations = abbreviationTable({
        {Unit,
         DW_TAG_compile_unit,
         true,
         {{DW_AT_name, DW_FORM_string}, {DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_data4}}},
        {Int,
         DW_TAG_base_type,
         false,
         {{DW_AT_name, DW_FORM_string}, {DW_AT_encoding, DW_FORM_data1}, {DW_AT_byte_size, DW_FORM_data1}}},
        {Typedef, DW_TAG_typedef, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_type, DW_FORM_ref4}}},
        {Function,
         DW_TAG_subprogram,
         true,
         {{DW_AT_name, DW_FORM_string},
          {DW_AT_low_pc, DW_FORM_addr},
          {DW_AT_high_pc, DW_FORM_data4},
          {DW_AT_frame_base, DW_FORM_exprloc},
          {DW_AT_abstract_origin, DW_FORM_ref4},
          {DW_AT_specification, DW_FORM_ref4},
          {DW_AT_object_pointer, DW_FORM_ref4}}},
        {Parameter,
         DW_TAG_formal_parameter,
         false,
         {{DW_AT_name, DW_FORM_string},
          {DW_AT_type, DW_FORM_ref4},
          {DW_AT_location, DW_FORM_exprloc},
          {DW_AT_abstract_origin, DW_FORM_ref4},
          {DW_AT_artificial, DW_FORM_flag_present}}},
        {Variable,
         DW_TAG_variable,
         false,
         {{DW_AT_name, DW_FORM_string}, {DW_AT_type, DW_FORM_ref4}, {DW_AT_location, DW_FORM_exprloc}}},
        {Anonymous,
         DW_TAG_variable,
         false,
         {{DW_AT_abstract_origin, DW_FORM_ref4},
          {DW_AT_specification, DW_FORM_ref4},
          {DW_AT_location, DW_FORM_exprloc}}},
        {Structure, DW_TAG_structure_type, true, {{DW_AT_name, DW_FORM_string}, {DW_AT_byte_size, DW_FORM_data1}}},
        {Member,
         DW_TAG_member,
         false,
         {{DW_AT_name, DW_FORM_string}, {DW_AT_type, DW_FORM_ref4}, {DW_AT_data_member_location, DW_FORM_data1}}},
        {Pointer, DW_TAG_pointer_type, false, {{DW_AT_byte_size, DW_FORM_data1}, {DW_AT_type, DW_FORM_ref4}}},
        {Global,
         DW_TAG_variable,
         false,
         {{DW_AT_name, DW_FORM_string},
          {DW_AT_type, DW_FORM_ref4},
          {DW_AT_external, DW_FORM_flag_present},
          {DW_AT_location, DW_FORM_exprloc}}},
        {Plain,
         DW_TAG_formal_parameter,
         false,
         {{DW_AT_name, DW_FORM_string},
          {DW_AT_type, DW_FORM_ref4},
          {DW_AT_location, DW_FORM_exprloc},
          {DW_AT_abstract_origin, DW_FORM_ref4}}},
    });
    DwarfBytes info;
    const size_t length = info.beginLength();
    info.u16(4).u32(0).u8(4);
    // References are patched once every entry's offset is known.
    std::vector<std::pair<size_t, std::string>> references;
    std::map<std::string, uint32_t> offsets;
    auto entry = [&](const std::string& label, uint32_t code) {
        offsets[label] = uint32_t(info.size());
        info.uleb(code);
    };
    auto reference = [&](const std::string& label) {
        references.emplace_back(info.size(), label);
        info.u32(0);
    };
    auto fbreg = [&](int value) {
        info.uleb(DwarfBytes().u8(DW_OP_fbreg).sleb(value).size()).u8(DW_OP_fbreg).sleb(value);
    };
    auto address = [&](uint32_t value) { info.uleb(5).u8(DW_OP_addr).u32(value); };
    entry("unit", Unit);
    info.str("crafted.c").u32(0x1000).u32(0x300);
    entry("int", Int);
    info.str("int").u8(DW_ATE_signed).u8(4);
    entry("loop", Typedef);
    info.str("loop");
    reference("loop");
    entry("S", Structure);
    info.str("S").u8(8);
    entry("member", Member);
    info.str("member");
    reference("loop");
    info.u8(0);
    entry("member2", Member);
    info.str("other");
    reference("int");
    info.u8(4);
    info.u8(0);
    entry("S*", Pointer);
    info.u8(4);
    reference("S");
    for (const std::string& name : {std::string("f"), std::string("g"), std::string("h")}) {
        const uint32_t low = name == "f" ? 0x1000 : name == "g" ? 0x1100 : 0x1200;
        const std::string origin = name == "f" ? "f" : name == "g" ? "h" : "g";
        entry(name, Function);
        info.str(name).u32(low).u32(0x100).uleb(1).u8(DW_OP_call_frame_cfa);
        reference(origin);
        reference(origin);
        reference(name + ".this");
        entry(name + ".this", Parameter);
        info.str("this");
        reference("S*");
        fbreg(-8);
        reference(name + ".this");
        entry(name + ".x", Plain);
        info.str("x");
        reference("int");
        fbreg(-12);
        reference(name + ".x");
        entry(name + ".looped", Variable);
        info.str("looped");
        reference("loop");
        fbreg(-16);
        entry(name + ".anonymous", Anonymous);
        reference(name + ".anonymous");
        reference(name + ".anonymous");
        fbreg(-20);
        info.u8(0);
    }
    entry("global", Global);
    info.str("global");
    reference("loop");
    address(0x20000010);
    entry("counter", Global);
    info.str("counter");
    reference("int");
    address(0x20000014);
    info.u8(0);
    info.endLength(length);
    for (const auto& [at, label] : references)
        info.patch32(at, offsets.at(label));
    DebugSections sections;
    sections.sections = {{".debug_info", info.bytes}, {".debug_abbrev", abbreviations}};
    return sections;
}

TEST(EvaluatorCrafted, aFunctionAndItsVariablesThatAreTheirOwnOrigins)
{
    const DebugSections sections = selfReferencingOrigins();
    CraftedImage loaded(sections);
    ASSERT_EQ(loaded.dwarf.units().size(), 1u);
    ImageEvaluator evaluator(&loaded.elf, &loaded.dwarf);
    const QStringList texts = {"x",       "this",      "member",         "other",   "this->member",
                               "looped",  "global",    "sizeof(global)", "(loop)1", "counter",
                               "&looped", "S::member", "*this"};
    for (uint32_t pc : {0x1000u, 0x1004u, 0x1100u, 0x1200u, 0x10ffu, 0x2000u}) {
        const double start = threadCpuMs();
        evalexercise::listAt(evaluator, pc);
        for (const QString& text : texts)
            evalexercise::evaluate(evaluator, text);
        EXPECT_EQ(evaluator.memoryBlocks.size(), 0) << hex(pc);
        EXPECT_LT(threadCpuMs() - start, caseLimitMs) << hex(pc);
    }
}

// The fuzzer's seeds and the inputs it found, each within the limit.
TEST(EvaluatorSeeds, everyInputEndsInBoundedTime)
{
    REQUIRE_DWARF_FIXTURE(eval);
    REQUIRE_DWARF_FIXTURE(evalCxx);
    LoadedProgram evalProgram = loadProgram(eval.elf());
    LoadedProgram cxxProgram = loadProgram(evalCxx.elf());
    ASSERT_EQ(evalProgram.error + cxxProgram.error, "");
    const std::vector<evalexercise::Target> targets = {
        {&evalProgram, evalexercise::blockOf(*evalProgram.dwarf, QStringLiteral("shadowing"))},
        {&cxxProgram, evalexercise::blockOf(*cxxProgram.dwarf, QStringLiteral("update"))},
    };
    EXPECT_NE(targets[0].stop, 0u);
    EXPECT_NE(targets[1].stop, 0u);
    const std::string dir = std::string(ZQ_TEST_DATA_DIR) + "/../fuzz/seeds/evaluator";
    std::vector<std::string> names;
    if (DIR* listing = opendir(dir.c_str())) {
        while (const dirent* item = readdir(listing)) {
            if (item->d_name[0] != '.')
                names.push_back(item->d_name);
        }
        closedir(listing);
    }
    ASSERT_GT(names.size(), 50u);
    Outcome outcome;
    for (const std::string& name : names) {
        const std::string input = readFile(dir + "/" + name);
        const double start = threadCpuMs();
        evalexercise::exerciseInput(QString::fromStdString(input), targets);
        const double ms = threadCpuMs() - start;
        EXPECT_LT(ms, caseLimitMs) << name;
        if (ms > outcome.slowestMs) {
            outcome.slowestMs = ms;
            outcome.slowest = name;
        }
    }
    std::printf("%zu inputs, slowest %.1f ms (%s)\n", names.size(), outcome.slowestMs, outcome.slowest.c_str());
}

} // namespace
