// The value display and the variable listings: the rows a recording view
// receives for the globals of the evaluator's fixture programs, read from
// their images, and for stops of the programs under qemu that gdb makes and
// reports, its own answers being the oracle.
#include "DwarfFixtures.h"
#include "GdbSnapshot.h"
#include "ImageEvaluator.h"
#include "RecordingBuilder.h"
#include "Tools.h"

#include "dwarf/DwarfConstants.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <ctime>
#include <map>
#include <sstream>

using namespace dwarffixtures;

namespace {

// A fixture program stopped under qemu at the line of the source that holds
// the marker, as gdb reports it; one gdb run per program and place.
struct Snapshot {
    gdbsnapshot::Stop stop;
    std::vector<std::string> variables; // gdb's info variables
    std::string error;                  // why there is no stop, else empty
};

const Snapshot& snapshotAt(const Program& program, const std::string& source, const std::string& marker)
{
    static std::map<std::string, Snapshot> snapshots;
    const std::string key = program.name + ":" + marker;
    const auto known = snapshots.find(key);
    if (known != snapshots.end())
        return known->second;
    Snapshot& snapshot = snapshots[key];
    snapshot.error = gdbsnapshot::missingTools();
    if (!snapshot.error.empty())
        return snapshot;
    gdbsnapshot::Stop stop;
    stop.breakpoint =
        source + ":" + std::to_string(gdbsnapshot::lineHolding(std::string(fixtureSourceDir()) + "/" + source, marker));
    gdbsnapshot::Session session = gdbsnapshot::run(program.elf(), {}, {stop});
    snapshot.error = session.error;
    if (snapshot.error.empty()) {
        snapshot.stop = session.stops.at(0);
        snapshot.variables = session.variables;
    }
    return snapshot;
}

// gdb's value text of the name in info args or info locals.
std::string gdbValue(const std::vector<std::pair<std::string, std::string>>& values, const std::string& name)
{
    for (const auto& value : values) {
        if (value.first == name)
            return value.second;
    }
    return "(not listed by gdb)";
}

// A row's value as text: a string's text, a number in decimal.
std::string valueText(const ExpressionValue& value)
{
    switch (value.kind()) {
    case ExpressionValue::String:
        return value.text().toStdString();
    case ExpressionValue::Signed:
        return std::to_string(value.toLong());
    case ExpressionValue::Unsigned:
        return std::to_string(value.rawBits());
    case ExpressionValue::Floating:
        return QString::number(value.toDouble()).toStdString();
    case ExpressionValue::Boolean:
        return value.boolValue() ? "true" : "false";
    default:
        return "(none)";
    }
}

class VariableDisplay : public ::testing::Test {
protected:
    // False, with a failure, when the program cannot be read.
    bool load(const Program& program)
    {
        loaded = loadProgram(program.elf());
        EXPECT_EQ(loaded.error, "");
        if (!loaded.error.empty())
            return false;
        evaluator = std::make_unique<ImageEvaluator>(loaded.elf.get(), loaded.dwarf.get());
        return true;
    }
    // Stops the program at the line that holds the marker; false, with the
    // reason, when that cannot be done.
    bool stop(const Program& program, const std::string& source, const std::string& marker, std::string& reason)
    {
        const Snapshot& snapshot = snapshotAt(program, source, marker);
        reason = snapshot.error;
        if (!reason.empty())
            return false;
        evaluator->addRam(gdbsnapshot::ramStart, snapshot.stop.ram);
        evaluator->stopAt(snapshot.stop.registers, snapshot.stop.frameAddress);
        stopped = &snapshot.stop;
        return true;
    }
    quint32 symbolAddress(const char* name) const
    {
        const ElfSymbol* symbol = loaded.elf->findSymbol(QString::fromLatin1(name));
        EXPECT_TRUE(symbol) << name;
        return symbol ? symbol->value() : 0;
    }
    DwarfDebuggingInformationEntry* typeOf(const char* name) const
    {
        DwarfDebuggingInformationEntry* entry = loaded.dwarf->findQualifiedName({QString::fromLatin1(name)});
        EXPECT_TRUE(entry) << name;
        return evaluator->targetType(entry);
    }
    // A global as the image holds it: its address from the symbol table and
    // its type from the debugging information.
    VarInfo* global(const char* name)
    {
        DwarfDebuggingInformationEntry* type = typeOf(name);
        return evaluator->newVarInfo(3, symbolAddress(name), type, qint32(evaluator->typeSize(type)));
    }
    void show(const char* name)
    {
        const QString text = QString::fromLatin1(name);
        evaluator->addVariable(text, text, global(name), &view, 0);
    }
    const RecordingBuilder::Row& row(const char* expression)
    {
        static const RecordingBuilder::Row none{};
        const RecordingBuilder::Row* found = view.find(QString::fromLatin1(expression));
        EXPECT_TRUE(found) << "no row " << expression << " among\n"
                           << view.lines().join(QLatin1Char('\n')).toStdString();
        return found ? *found : none;
    }
    std::string value(const char* expression) { return valueText(row(expression).value); }
    // The rows' expressions in order.
    std::vector<std::string> expressions() const
    {
        std::vector<std::string> result;
        for (const RecordingBuilder::Row& shown : view.rows)
            result.push_back(shown.expression.toStdString());
        return result;
    }
    // What every display leaves behind: no block on the stack, every node closed.
    void expectBalanced() const
    {
        EXPECT_TRUE(evaluator->memoryBlocks.isEmpty());
        EXPECT_EQ(view.depth, 0);
        EXPECT_EQ(view.mismatchedCloses, 0);
    }

    LoadedProgram loaded;
    std::unique_ptr<ImageEvaluator> evaluator;
    RecordingBuilder view;
    const gdbsnapshot::Stop* stopped = nullptr;
};

TEST_F(VariableDisplay, structureOpensIntoItsMembers)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    show("pair_value");

    const RecordingBuilder::Row& node = row("pair_value");
    EXPECT_EQ(node.kind, 's');
    EXPECT_EQ(node.value.kind(), ExpressionValue::String);
    EXPECT_EQ(valueText(node.value), "<struct>");
    EXPECT_EQ(node.type, QStringLiteral("pair"));
    EXPECT_EQ(node.size, 8u);
    EXPECT_EQ(node.location, QStringLiteral("0x%1").arg(symbolAddress("pair_value"), 8, 16, QLatin1Char('0')));
    EXPECT_EQ(value("pair_value.a"), "7");
    EXPECT_EQ(row("pair_value.a").depth, 1);
    EXPECT_EQ(row("pair_value.a").type, QStringLiteral("int"));
    // A char array reads as its text, and opens into its characters.
    const RecordingBuilder::Row& text = row("pair_value.b");
    EXPECT_TRUE(text.type.endsWith(QStringLiteral("[4]"))) << text.type.toStdString();
    EXPECT_EQ(text.kind, 'a');
    EXPECT_EQ(valueText(text.value), "xyz");
    EXPECT_EQ(value("pair_value.b[1]"), "121");
    EXPECT_EQ(row("pair_value.b[1]").location,
              QStringLiteral("0x%1").arg(symbolAddress("pair_value") + 5, 8, 16, QLatin1Char('0')));
    expectBalanced();
}

TEST_F(VariableDisplay, nestedValuesOfEveryKind)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    show("records");

    const struct {
        const char* expression;
        const char* value;
        const char* type;
    } cases[] = {
        {"records", "<array>", "record[2]"},
        {"records[1]", "<struct>", "record"},
        {"records[1].id", "2", "int"},
        {"records[1].name", "second", "char[8]"},
        {"records[1].bits.f", "0", "unsigned int"},
        {"records[1].bits.g", "127", "unsigned int"},
        {"records[1].bits.tail", "2", "unsigned char"},
        {"records[1].colour", "BLUE", "colour"},
        {"records[1].weight", "-1.5", "double"},
        {"records[1].ratio", "4", "float"},
        {"records[1].num", "<union>", "number"},
        {"records[1].num.i", "-8", "int"},
        {"records[1].num.bytes", "\\370\\377\\377\\377", "unsigned char[4]"},
        // A typedef shows its own name once, not the names below it.
        {"records[1].count", "12", "counter_t"},
        {"records[1].grid", "<array>", "short int[2][3]"},
        {"records[1].grid[1][2]", "-6", "short int"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.expression);
        EXPECT_EQ(value(expected.expression), expected.value);
        EXPECT_EQ(row(expected.expression).type.toStdString(), expected.type);
    }
    // A pointer in mode 0 is its value, typed with a star.
    const RecordingBuilder::Row& label = row("records[0].label");
    EXPECT_EQ(label.type, QStringLiteral("const char*"));
    EXPECT_EQ(label.value.kind(), ExpressionValue::Unsigned);
    EXPECT_EQ(label.value.size(), 4);
    // Elements follow each other at the element size.
    EXPECT_EQ(row("records[1].id").location,
              QStringLiteral("0x%1").arg(symbolAddress("records") + row("records").size / 2, 8, 16, QLatin1Char('0')));
    expectBalanced();
}

TEST_F(VariableDisplay, pointerModes)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    const quint32 records = symbolAddress("records");
    const quint32 matrix = symbolAddress("matrix");

    // Mode 0: the pointer's value.
    show("int_pointer");
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].kind, 'v');
    EXPECT_EQ(view.rows[0].value.rawBits(), matrix + 12);
    EXPECT_EQ(view.rows[0].type, QStringLiteral("int*"));

    // Mode 1 to a structure: the structure under the pointer's name, its
    // members reached through "->", the node's value the pointer.
    view = RecordingBuilder();
    view.pointerMode = 1;
    show("record_pointer");
    const RecordingBuilder::Row& node = row("record_pointer");
    EXPECT_EQ(node.kind, 's');
    EXPECT_EQ(node.value.rawBits(), records + node.size);
    EXPECT_EQ(node.location, QStringLiteral("0x%1").arg(symbolAddress("record_pointer"), 8, 16, QLatin1Char('0')));
    EXPECT_EQ(value("record_pointer->id"), "2");
    EXPECT_EQ(value("record_pointer->name"), "second");
    EXPECT_EQ(row("record_pointer->id").depth, 1);

    // Mode 1 to an int: one child "*".
    view = RecordingBuilder();
    view.pointerMode = 1;
    show("int_pointer");
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.rows[0].kind, 's');
    EXPECT_EQ(view.rows[0].type, QStringLiteral("int*"));
    EXPECT_EQ(view.rows[1].name, QStringLiteral("*"));
    EXPECT_EQ(view.rows[1].expression, QStringLiteral("(*int_pointer)"));
    EXPECT_EQ(valueText(view.rows[1].value), "4");

    // Mode 2: count elements named by their indexes.
    view = RecordingBuilder();
    view.pointerMode = 2;
    view.pointerCount = 3;
    show("int_pointer");
    ASSERT_EQ(view.rows.size(), 4u);
    EXPECT_EQ(view.rows[0].kind, 'a');
    EXPECT_EQ(view.rows[0].type, QStringLiteral("int[3]"));
    EXPECT_EQ(view.rows[0].size, 12u);
    for (int i = 0; i < 3; ++i) {
        const RecordingBuilder::Row& element = view.rows[size_t(i) + 1];
        EXPECT_EQ(element.name, QStringLiteral("[%1]").arg(i));
        EXPECT_EQ(element.expression, QStringLiteral("int_pointer[%1]").arg(i));
        EXPECT_EQ(valueText(element.value), std::to_string(4 + i));
        EXPECT_EQ(element.location, QStringLiteral("0x%1").arg(matrix + 12 + 4 * i, 8, 16, QLatin1Char('0')));
    }

    // Mode 2 with no elements: an empty array node, nothing under it.
    view = RecordingBuilder();
    view.pointerMode = 2;
    view.pointerCount = 0;
    show("int_pointer");
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].kind, 'a');
    EXPECT_EQ(view.rows[0].size, 0u);

    // Mode 3: the text it points to.
    view = RecordingBuilder();
    view.pointerMode = 3;
    show("greeting");
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(valueText(view.rows[0].value), "hello");
    EXPECT_EQ(view.rows[0].type, QStringLiteral("char *"));
    expectBalanced();
}

// A typedef names the pointer or the array it stands for; what the pointer
// points to and the elements keep their own names.
TEST_F(VariableDisplay, typedefsOfPointersAndArrays)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    show("text_value");
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].type, QStringLiteral("text_t"));
    view = RecordingBuilder();
    view.pointerMode = 1;
    show("text_value");
    EXPECT_EQ(row("text_value").type, QStringLiteral("text_t"));
    EXPECT_EQ(row("(*text_value)").type, QStringLiteral("char"));
    EXPECT_EQ(value("(*text_value)"), "116");
    view = RecordingBuilder();
    view.pointerMode = 3;
    show("text_value");
    EXPECT_EQ(value("text_value"), "typed");

    view = RecordingBuilder();
    show("triple");
    EXPECT_EQ(row("triple").type, QStringLiteral("triple_t"));
    EXPECT_EQ(row("triple[2]").type, QStringLiteral("int"));
    EXPECT_EQ(value("triple[2]"), "3");
    expectBalanced();
}

TEST_F(VariableDisplay, unreadableTargetsOfPointers)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    // A pointer constant to memory nobody has: as a text, the reader's
    // message takes the text's place.
    VarInfo* pointer = evaluator->newVarInfo(DebugMarkerType::Constant, 0xF0000000u, typeOf("greeting"), 4);
    view.pointerMode = 3;
    EXPECT_TRUE(evaluator->addVariable(QStringLiteral("p"), QStringLiteral("p"), pointer, &view, 0));
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(valueText(view.rows[0].value), "cannot access memory at 0xf0000000");
    EXPECT_EQ(view.rows[0].type, QStringLiteral("char *"));

    // Followed as an object, the read fails and the failure leaves the
    // display, with the opened node closed and the block popped.
    view = RecordingBuilder();
    view.pointerMode = 1;
    VarInfo* structure = evaluator->newVarInfo(DebugMarkerType::Constant, 0xF0000000u, typeOf("record_pointer"), 4);
    EXPECT_THROW(evaluator->addVariable(QStringLiteral("r"), QStringLiteral("r"), structure, &view, 0),
                 ParserException);
    ASSERT_FALSE(view.rows.empty());
    EXPECT_EQ(view.rows[0].expression, QStringLiteral("r"));
    expectBalanced();
}

TEST_F(VariableDisplay, functionValuesNameTheirSymbols)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    view.pointerMode = 1;
    show("callbacks");
    const RecordingBuilder::Row& function = row("(*callbacks.sum)");
    EXPECT_EQ(function.name, QStringLiteral("*"));
    EXPECT_EQ(valueText(function.value), "sum_list");
    EXPECT_EQ(function.value.payload(), symbolAddress("sum_list"));
    EXPECT_EQ(function.type, QStringLiteral("int(node*)"));
    EXPECT_EQ(function.location, QStringLiteral("0x%1").arg(symbolAddress("sum_list") | 1, 8, 16, QLatin1Char('0')));
    expectBalanced();
}

TEST_F(VariableDisplay, arraysByMode)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    // Two dimensions: the flat index split over them, the last fastest.
    show("matrix");
    EXPECT_EQ(row("matrix").type, QStringLiteral("int[2][3]"));
    EXPECT_EQ(valueText(row("matrix").value), "<array>");
    EXPECT_EQ(row("matrix").size, 24u);
    ASSERT_EQ(view.rows.size(), 7u);
    EXPECT_EQ(view.rows[5].name, QStringLiteral("[1][1]"));
    EXPECT_EQ(view.rows[5].expression, QStringLiteral("matrix[1][1]"));
    EXPECT_EQ(valueText(view.rows[5].value), "5");

    // The view may show fewer elements, or one line.
    view = RecordingBuilder();
    view.arrayLimit = 2;
    show("matrix");
    EXPECT_EQ(expressions(), (std::vector<std::string>{"matrix", "matrix[0][0]", "matrix[0][1]"}));
    EXPECT_EQ(view.rows[0].size, 8u);
    view = RecordingBuilder();
    view.arrayMode = 0;
    show("matrix");
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].kind, 'v');
    EXPECT_EQ(valueText(view.rows[0].value), "<array>");
    // Answered 1: the view takes the array itself, no row is reported.
    view = RecordingBuilder();
    view.arrayMode = 1;
    show("matrix");
    EXPECT_TRUE(view.rows.empty()) << view.lines().join(QLatin1Char('\n')).toStdString();

    // As a text.
    view = RecordingBuilder();
    view.arrayMode = 3;
    show("buffer");
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(valueText(view.rows[0].value), "abc");
    EXPECT_EQ(view.rows[0].type, QStringLiteral("char *"));

    // An array without bounds: "[]", no element, its text read on demand.
    view = RecordingBuilder();
    show("hello_message");
    const RecordingBuilder::Row& text = row("hello_message.text");
    EXPECT_EQ(text.type, QStringLiteral("char[]"));
    EXPECT_EQ(text.kind, 'a');
    EXPECT_EQ(valueText(text.value), "hello");
    EXPECT_EQ(view.rows.back().expression, QStringLiteral("hello_message.text"));
    expectBalanced();
}

TEST_F(VariableDisplay, arrayDimensionsOfSubranges)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    const struct {
        std::vector<std::vector<std::pair<uint32_t, uint32_t>>> subranges; // (attribute, value) per subrange
        const char* suffix;
        quint32 count;
        std::vector<quint32> dimensions;
    } cases[] = {
        {{}, "", 1, {}},
        {{{{DW_AT_upper_bound, 1}}, {{DW_AT_upper_bound, 2}}}, "[2][3]", 6, {2, 3}},
        {{{{DW_AT_count, 5}}}, "[5]", 5, {5}},
        {{{{DW_AT_upper_bound, 3}}, {}}, "[4][]", 0, {}},
        // An upper bound of -1: no element.
        {{{{DW_AT_upper_bound, 0xFFFFFFFFu}}}, "[]", 0, {}},
        {{{{DW_AT_upper_bound, 0xFFFF}}, {{DW_AT_upper_bound, 0xFFFF}}, {{DW_AT_count, 0xFFFF}}},
         "[65536][65536][65535]",
         0xFFFFFFFFu,
         {65536, 65536, 65535}},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.suffix);
        DwarfDebuggingInformationEntry* first = nullptr;
        DwarfDebuggingInformationEntry* last = nullptr;
        for (const auto& attributes : expected.subranges) {
            DwarfDebuggingInformationEntry* subrange = evaluator->makeEntry(DW_TAG_subrange_type);
            for (const auto& attribute : attributes)
                evaluator->addConstant(subrange, attribute.first, attribute.second);
            (last ? last->nextSibling : first) = subrange;
            last = subrange;
        }
        QString text = QStringLiteral("int");
        std::vector<quint32> dimensions;
        EXPECT_EQ(evaluator->arrayDimensions(first, text, dimensions), expected.count);
        EXPECT_EQ(text.toStdString(), std::string("int") + expected.suffix);
        EXPECT_EQ(dimensions, expected.dimensions);
    }
}

TEST_F(VariableDisplay, bitFieldsReadAsUnsignedValuesOfTheirStorage)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    show("gs");
    const QString base = QStringLiteral("0x%1").arg(symbolAddress("gs"), 8, 16, QLatin1Char('0'));
    const struct {
        const char* expression;
        const char* value;
        const char* type;
        const char* bits;
    } cases[] = {
        // DW_AT_bit_offset 29, DW_AT_bit_size 3 of a 4-byte unit.
        {"gs.a", "1", "unsigned int", " <0-2>"},
        {"gs.f", "5", "unsigned int", " <3-5>"},
        // -3 in 5 bits, shown unsigned.
        {"gs.s", "29", "int", " <6-10>"},
        {"gs.g", "100", "unsigned int", " <11-17>"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.expression);
        const RecordingBuilder::Row& field = row(expected.expression);
        EXPECT_EQ(valueText(field.value), expected.value);
        EXPECT_EQ(field.value.kind(), ExpressionValue::Unsigned);
        EXPECT_EQ(field.value.size(), 4);
        EXPECT_EQ(field.type.toStdString(), expected.type);
        EXPECT_EQ(field.location, base + QLatin1String(expected.bits));
    }
    EXPECT_EQ(value("gs.tail"), "126");

    // A record that is itself a bit field, as member selection makes it.
    view = RecordingBuilder();
    VarInfo* field = evaluator->newVarInfo(3, symbolAddress("gs"), evaluator->unsignedIntType, 4);
    field->bitOffset = 26;
    field->bitSize = 3;
    evaluator->addVariable(QStringLiteral("f"), QStringLiteral("gs.f"), field, &view, 0);
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(valueText(view.rows[0].value), "5");
    EXPECT_EQ(view.rows[0].value.size(), 4);
    EXPECT_EQ(view.rows[0].type, QStringLiteral("unsigned int"));
    EXPECT_EQ(view.rows[0].location, base + QStringLiteral(" <3-5>"));
    expectBalanced();
}

TEST_F(VariableDisplay, complexValueOpensIntoItsParts)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    show("zvalue");
    ASSERT_EQ(view.rows.size(), 3u);
    EXPECT_EQ(view.rows[0].kind, 's');
    EXPECT_EQ(valueText(view.rows[0].value), "<complex>");
    EXPECT_EQ(view.rows[0].type, QStringLiteral("complex double"));
    EXPECT_EQ(view.rows[0].size, 16u);
    EXPECT_EQ(view.rows[1].name, QStringLiteral("creal(zvalue)"));
    EXPECT_EQ(view.rows[1].expression, QStringLiteral("creal(zvalue)"));
    EXPECT_EQ(view.rows[1].value.kind(), ExpressionValue::Floating);
    EXPECT_EQ(view.rows[1].value.size(), 8);
    EXPECT_EQ(valueText(view.rows[1].value), "1");
    EXPECT_EQ(view.rows[1].type, QStringLiteral("double"));
    EXPECT_EQ(view.rows[2].name, QStringLiteral("cimag(zvalue)"));
    EXPECT_EQ(valueText(view.rows[2].value), "2");
    expectBalanced();
}

TEST_F(VariableDisplay, untypedRecordIsAVoidWord)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    VarInfo* word = evaluator->newVarInfo(3, symbolAddress("raw_word"), nullptr, 4);
    evaluator->addVariable(QStringLiteral("raw_word"), QStringLiteral("raw_word"), word, &view, 0);
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].value.rawBits(), 0xcafef00du);
    EXPECT_EQ(view.rows[0].value.size(), 4);
    EXPECT_EQ(view.rows[0].type, QStringLiteral("void"));
    expectBalanced();
}

TEST_F(VariableDisplay, nestingEndsAtTheHundredthLevel)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    // A cyclic list followed through every pointer: one level per node.
    view.pointerMode = 1;
    show("cycle");
    int deepest = 0;
    for (const RecordingBuilder::Row& shown : view.rows)
        deepest = std::max(deepest, shown.depth);
    EXPECT_EQ(deepest, DwarfExpressionEvaluator::maxDisplayDepth - 1);
    expectBalanced();
}

// A structure of the evaluator's own entries over the bytes of matrix.
TEST_F(VariableDisplay, memberNamesAndHiddenMembers)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    class HidingEvaluator : public ImageEvaluator {
    public:
        using ImageEvaluator::ImageEvaluator;
        bool hideMember(const QString& name) override { return name == QLatin1String("hidden"); }
    };
    HidingEvaluator hiding(loaded.elf.get(), loaded.dwarf.get());
    DwarfDebuggingInformationEntry* structure = hiding.makeEntry(DW_TAG_structure_type);
    hiding.addConstant(structure, DW_AT_byte_size, 12);
    DwarfDebuggingInformationEntry* last = nullptr;
    const char* names[] = {"a.b", "hidden", "c"};
    for (int i = 0; i < 3; ++i) {
        DwarfDebuggingInformationEntry* member = hiding.makeEntry(DW_TAG_member);
        hiding.addName(member, QByteArray(names[i]));
        hiding.addTypeReference(member, hiding.intType);
        hiding.addConstant(member, DW_AT_data_member_location, quint32(4 * i));
        member->parent = structure;
        (last ? last->nextSibling : structure->firstChild) = member;
        last = member;
    }
    VarInfo* info = hiding.newVarInfo(3, symbolAddress("matrix"), structure, 12);
    hiding.addVariable(QStringLiteral("x"), QStringLiteral("x"), info, &view, 0);
    EXPECT_EQ(expressions(), (std::vector<std::string>{"x", "x.a$b", "x.c"}));
    EXPECT_EQ(value("x.a$b"), "1");
    EXPECT_EQ(row("x.a$b").name, QStringLiteral("a$b"));
    EXPECT_EQ(value("x.c"), "3");
    EXPECT_EQ(valueText(row("x").value), "<struct>");
    EXPECT_TRUE(hiding.memoryBlocks.isEmpty());
}

TEST_F(VariableDisplay, structurePlaceholdersAndSummaries)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    EXPECT_EQ(valueText(evaluator->structurePlaceholder(DW_TAG_union_type, 4)), "<union>");
    EXPECT_EQ(valueText(evaluator->structurePlaceholder(DW_TAG_class_type, 4)), "<class>");
    EXPECT_EQ(valueText(evaluator->structurePlaceholder(DW_TAG_structure_type, 4)), "<struct>");
    EXPECT_EQ(evaluator->structurePlaceholder(DW_TAG_structure_type, 12).size(), 12);
    // Without a block, even a byte array is a summary.
    EXPECT_EQ(valueText(evaluator->arraySummary(1, 4)), "<array>");
    EXPECT_EQ(evaluator->arraySummary(4, 16).size(), 16);
}

TEST_F(VariableDisplay, staticMembersAndMemberFunctions)
{
    REQUIRE_DWARF_FIXTURE(evalCxx);
    ASSERT_TRUE(load(evalCxx));
    std::string reason;
    if (!stop(evalCxx, "evalcxx.cpp", "the stop inside a member function", reason))
        GTEST_SKIP() << reason;
    view.pointerMode = 1;
    view.showFunctions = true;
    VarInfo* self = evaluator->varInfoOf(evaluator->lookupSymbol(QStringLiteral("this")));
    evaluator->addVariable(QStringLiteral("this"), QStringLiteral("this"), self, &view, 0);

    EXPECT_EQ(row("this").type, QStringLiteral("C"));
    EXPECT_EQ(value("this->member"), "9");
    EXPECT_EQ(value("this->pair[0]"), "-3");
    // The base, its vtable pointer with "$" for ".", and its member.
    EXPECT_EQ(row("this->Base").kind, 's');
    EXPECT_EQ(row("this->Base::base_value").depth, 2);
    EXPECT_EQ(value("this->Base::base_value"), "5");
    EXPECT_TRUE(view.find(QStringLiteral("this->Base::_vptr$Base")));
    // The static member under its qualified name.
    EXPECT_EQ(value("N::C::count"), "42");
    EXPECT_EQ(row("N::C::count").name, QStringLiteral("count"));
    // Virtual functions through the object's vtable: C's kind, Base's scaled.
    const RecordingBuilder::Row& kind = row("this->kind");
    EXPECT_TRUE(valueText(kind.value).find("kind") != std::string::npos) << valueText(kind.value);
    const quint32 overriding = quint32(kind.value.payload());
    ASSERT_TRUE(loaded.dwarf->functionAt(overriding));
    EXPECT_TRUE(loaded.dwarf->functionAt(overriding)->name().startsWith(QStringLiteral("N::C::kind")));
    EXPECT_TRUE(valueText(row("this->Base::scaled").value).find("scaled") != std::string::npos);
    expectBalanced();
}

TEST_F(VariableDisplay, memberOfTheCurrentObject)
{
    REQUIRE_DWARF_FIXTURE(evalCxx);
    ASSERT_TRUE(load(evalCxx));
    std::string reason;
    if (!stop(evalCxx, "evalcxx.cpp", "the stop inside a member function", reason))
        GTEST_SKIP() << reason;
    // A member of *this: under its name, reached through this.
    VarInfo* member = evaluator->varInfoOf(evaluator->lookupSymbol(QStringLiteral("member")));
    ASSERT_TRUE(member->type);
    EXPECT_EQ(member->type->tag, int32_t(DW_TAG_member));
    EXPECT_TRUE(evaluator->addVariable(QStringLiteral("member"), QStringLiteral("member"), member, &view, 0));
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].name, QStringLiteral("member"));
    EXPECT_EQ(view.rows[0].expression, QStringLiteral("this->member"));
    EXPECT_EQ(valueText(view.rows[0].value), "9");
    expectBalanced();

    // A static member's declaration: its definition, under the qualified name.
    view = RecordingBuilder();
    DwarfDebuggingInformationEntry* definition =
        loaded.dwarf->findQualifiedName({QStringLiteral("N"), QStringLiteral("C"), QStringLiteral("count")});
    ASSERT_TRUE(definition && definition->getSpecification());
    VarInfo* declared = evaluator->makeVarInfo(definition->getSpecification());
    EXPECT_EQ(declared->type, definition->getSpecification());
    EXPECT_TRUE(evaluator->addVariable(QStringLiteral("count"), QStringLiteral("count"), declared, &view, 0));
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].name, QStringLiteral("count"));
    EXPECT_EQ(view.rows[0].expression, QStringLiteral("N::C::count"));
    EXPECT_EQ(valueText(view.rows[0].value), "42");
    expectBalanced();
}

// Rows of the listing at depth 0: (name, value text).
std::vector<std::pair<std::string, std::string>> topRows(const RecordingBuilder& view)
{
    std::vector<std::pair<std::string, std::string>> result;
    for (const RecordingBuilder::Row& shown : view.rows) {
        if (shown.depth == 0)
            result.emplace_back(shown.name.toStdString(), valueText(shown.value));
    }
    return result;
}

TEST_F(VariableDisplay, parametersAndVisibleVariablesAtAStop)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    std::string reason;
    if (!stop(eval, "eval.c", "the stop inside the block", reason))
        GTEST_SKIP() << reason;
    // gdb: shadow = 3, count = 4; locals shadow = 14, local = {...}, result = 7.
    evaluator->listVariables(0, &view);
    EXPECT_EQ(topRows(view),
              (std::vector<std::pair<std::string, std::string>>{{"shadow", gdbValue(stopped->args, "shadow")},
                                                                {"count", gdbValue(stopped->args, "count")}}));
    expectBalanced();

    // The block's shadow hides the parameter; the block's variables first.
    view = RecordingBuilder();
    evaluator->listVariables(1, &view);
    EXPECT_EQ(topRows(view),
              (std::vector<std::pair<std::string, std::string>>{{"shadow", gdbValue(stopped->locals, "shadow")},
                                                                {"local", "<struct>"},
                                                                {"count", gdbValue(stopped->args, "count")},
                                                                {"result", gdbValue(stopped->locals, "result")}}));
    EXPECT_EQ(value("local.id"), "14");
    expectBalanced();
}

TEST_F(VariableDisplay, artificialParameterIsNotListed)
{
    REQUIRE_DWARF_FIXTURE(evalCxx);
    ASSERT_TRUE(load(evalCxx));
    std::string reason;
    if (!stop(evalCxx, "evalcxx.cpp", "the stop inside a member function", reason))
        GTEST_SKIP() << reason;
    evaluator->listVariables(0, &view);
    EXPECT_EQ(topRows(view),
              (std::vector<std::pair<std::string, std::string>>{{"delta", gdbValue(stopped->args, "delta")}}));
    view = RecordingBuilder();
    evaluator->listVariables(1, &view);
    std::vector<std::string> names;
    for (const auto& shown : topRows(view))
        names.push_back(shown.first);
    EXPECT_EQ(names, (std::vector<std::string>{"this", "delta"}));
    expectBalanced();
}

// The evaluator over the image with one range of addresses that faults.
class FaultingEvaluator : public ImageEvaluator {
public:
    using ImageEvaluator::ImageEvaluator;
    void readMemory3(quint32 address, int count, unsigned char* buffer) override
    {
        if (address < faultEnd && quint64(address) + quint64(count) > faultStart)
            throw ParserException(QStringLiteral("bus fault"));
        ImageEvaluator::readMemory3(address, count, buffer);
    }

    quint32 faultStart = 0;
    quint32 faultEnd = 0;
};

// The words of a text, split at blanks.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        result.push_back(word);
    return result;
}

std::vector<std::string> topNames(const RecordingBuilder& view)
{
    std::vector<std::string> names;
    for (const auto& shown : topRows(view))
        names.push_back(shown.first);
    return names;
}

TEST_F(VariableDisplay, globalsListing)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    view.arrayMode = 0;
    evaluator->listVariables(2, &view);
    // The external variables of each unit in order: not file_static, nor the
    // vector table, whose address 0 marks what the linker dropped.
    const std::vector<std::string> expected =
        words("gs matrix list_nodes list_head cycle greeting buffer fvalue dvalue zvalue colour_value counter num "
              "records record_pointer int_pointer shadow sink tree_nodes tree_first self_left_tree left_only_tree "
              "long_text pair_value hello_message callbacks text_value triple");
    EXPECT_EQ(topNames(view), expected);
    EXPECT_EQ(value("counter"), "7");
    expectBalanced();

    // gdb's variables with debugging information but the static ones, the
    // vector table among them.
    const Snapshot& snapshot = snapshotAt(eval, "eval.c", "the stop inside the block");
    if (snapshot.error.empty()) {
        std::vector<std::string> external;
        for (const std::string& name : snapshot.variables) {
            if (name.rfind("static ", 0) != 0 && name != "vectors")
                external.push_back(name);
        }
        std::vector<std::string> listed = expected;
        std::sort(listed.begin(), listed.end());
        std::sort(external.begin(), external.end());
        EXPECT_EQ(listed, external);
    }

    // A variable that cannot be read is left out, the rest listed.
    FaultingEvaluator faulting(loaded.elf.get(), loaded.dwarf.get());
    faulting.faultStart = symbolAddress("counter");
    faulting.faultEnd = faulting.faultStart + 4;
    RecordingBuilder rest;
    rest.arrayMode = 0;
    faulting.listVariables(2, &rest);
    std::vector<std::string> withoutCounter = expected;
    withoutCounter.erase(std::find(withoutCounter.begin(), withoutCounter.end(), "counter"));
    EXPECT_EQ(topNames(rest), withoutCounter);
    EXPECT_TRUE(faulting.memoryBlocks.isEmpty());
    EXPECT_EQ(rest.depth, 0);
}

TEST_F(VariableDisplay, globalsListingOfCxx)
{
    REQUIRE_DWARF_FIXTURE(evalCxx);
    ASSERT_TRUE(load(evalCxx));
    evaluator->listVariables(2, &view);
    // The definitions of N::C::count and N::in_namespace stand at the unit's
    // level, their declarations in the namespace.
    EXPECT_EQ(topNames(view), (std::vector<std::string>{"sink"}));
    expectBalanced();
}

// A unit with globals of every kind the listing tells apart, at addresses
// the RAM holds.
TEST(VariableListing, globalsAtAddressZeroOrInANamespaceAreNotListed)
{
    const std::string abbreviations = abbreviationTable({
        {1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}}},
        {2,
         DW_TAG_base_type,
         false,
         {{DW_AT_name, DW_FORM_string}, {DW_AT_byte_size, DW_FORM_data1}, {DW_AT_encoding, DW_FORM_data1}}},
        {3,
         DW_TAG_variable,
         false,
         {{DW_AT_name, DW_FORM_string},
          {DW_AT_type, DW_FORM_ref4},
          {DW_AT_external, DW_FORM_flag_present},
          {DW_AT_location, DW_FORM_exprloc}}},
        {4,
         DW_TAG_variable,
         false,
         {{DW_AT_name, DW_FORM_string}, {DW_AT_type, DW_FORM_ref4}, {DW_AT_location, DW_FORM_exprloc}}},
        {5, DW_TAG_namespace, true, {{DW_AT_name, DW_FORM_string}}},
        {6,
         DW_TAG_variable,
         false,
         {{DW_AT_name, DW_FORM_string}, {DW_AT_type, DW_FORM_ref4}, {DW_AT_external, DW_FORM_flag_present}}},
        {7, DW_TAG_variable, false, {{DW_AT_specification, DW_FORM_ref4}, {DW_AT_location, DW_FORM_exprloc}}},
        {8, DW_TAG_structure_type, true, {{DW_AT_name, DW_FORM_string}}},
    });
    UnitWriter unit;
    unit.uleb(1).str("globals.c");
    const uint32_t intType = unit.here();
    unit.uleb(2).str("int").u8(4).u8(DW_ATE_signed);
    const auto variable = [&](uint32_t code, const char* name, uint32_t address) {
        unit.uleb(code).str(name).u32(intType);
        if (code != 6)
            unit.uleb(5).u8(DW_OP_addr).u32(address);
    };
    variable(3, "first", 0x20000000);
    variable(3, "dropped", 0);
    variable(4, "file_only", 0x20000004);
    const uint32_t declared = unit.here();
    variable(6, "declared", 0);
    unit.uleb(5).str("space");
    variable(3, "inside", 0x20000008);
    const uint32_t declaredInside = unit.here();
    variable(6, "member", 0);
    unit.u8(0);
    variable(3, "last", 0x2000000c);
    unit.uleb(8).str("Outside");
    const uint32_t declaredInClass = unit.here();
    variable(6, "count", 0);
    unit.u8(0);
    // Definitions of the declarations, at the unit's level: one declared
    // there, as a C header's extern is, one declared in the namespace and
    // one in a class outside any namespace.
    unit.uleb(7).u32(declared).uleb(5).u8(DW_OP_addr).u32(0x20000010);
    unit.uleb(7).u32(declaredInside).uleb(5).u8(DW_OP_addr).u32(0x20000014);
    unit.uleb(7).u32(declaredInClass).uleb(5).u8(DW_OP_addr).u32(0x20000018);
    unit.u8(0);
    const LoadedDwarf loaded = loadDwarf({{".debug_info", unit.finish()}, {".debug_abbrev", abbreviations}});
    ImageEvaluator evaluator(loaded.elf.get(), loaded.dwarf.get());
    evaluator.addRam(0x20000000, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0});
    RecordingBuilder view;
    evaluator.listVariables(2, &view);
    ASSERT_EQ(view.rows.size(), 4u);
    EXPECT_EQ(view.rows[3].value.toLong(), 7);
    EXPECT_EQ(view.rows[0].name, QStringLiteral("first"));
    EXPECT_EQ(view.rows[0].value.toLong(), 1);
    EXPECT_EQ(view.rows[1].name, QStringLiteral("last"));
    EXPECT_EQ(view.rows[1].value.toLong(), 4);
    EXPECT_EQ(view.rows[2].name, QStringLiteral("declared"));
    EXPECT_EQ(view.rows[2].value.toLong(), 5);
    // Without a stop there are no parameters or locals.
    RecordingBuilder none;
    evaluator.listVariables(0, &none);
    evaluator.listVariables(1, &none);
    EXPECT_TRUE(none.rows.empty());
}

} // namespace

namespace {

// A reference from the entry to another entry of the evaluator's own unit,
// which may be the entry itself.
void refer(DwarfExpressionEvaluator& evaluator, DwarfDebuggingInformationEntry* from, uint32_t attribute,
           const DwarfDebuggingInformationEntry* to)
{
    DwarfAttributeValue value;
    value.attribute = attribute;
    value.form = DW_FORM_ref4;
    value.kind = DwarfValueKind::Reference;
    value.value = to->offset;
    value.data = &evaluator.syntheticUnit;
    from->attributes.push_back(value);
}

void adopt(DwarfDebuggingInformationEntry* parent, DwarfDebuggingInformationEntry* child)
{
    child->parent = parent;
    DwarfDebuggingInformationEntry** link = &parent->firstChild;
    while (*link)
        link = &(*link)->nextSibling;
    *link = child;
}

} // namespace

// Types that lead back to themselves or multiply without end, over memory
// that reads as zeros: each display ends soon with a bounded tree.
TEST_F(VariableDisplay, typesLeadingBackToThemselvesEnd)
{
    REQUIRE_DWARF_FIXTURE(eval);
    ASSERT_TRUE(load(eval));
    evaluator->addRam(0x30000000, std::vector<unsigned char>(0x1000, 0));
    DwarfExpressionEvaluator& made = *evaluator;

    DwarfDebuggingInformationEntry* typedefLoop = made.makeEntry(DW_TAG_typedef);
    made.addName(typedefLoop, "loop");
    refer(made, typedefLoop, DW_AT_type, typedefLoop);

    // Two classes, each the other's base.
    DwarfDebuggingInformationEntry* first = made.makeEntry(DW_TAG_class_type);
    DwarfDebuggingInformationEntry* second = made.makeEntry(DW_TAG_class_type);
    for (auto* type : {first, second}) {
        made.addName(type, type == first ? "First" : "Second");
        made.addConstant(type, DW_AT_byte_size, 4);
        DwarfDebuggingInformationEntry* base = made.makeEntry(DW_TAG_inheritance);
        refer(made, base, DW_AT_type, type == first ? second : first);
        made.addConstant(base, DW_AT_data_member_location, 0);
        adopt(type, base);
    }

    // A structure of 16 members, each of the next such structure, 16 deep:
    // 16^16 nodes.
    DwarfDebuggingInformationEntry* wide = made.intType;
    for (int level = 0; level < 16; ++level) {
        DwarfDebuggingInformationEntry* outer = made.makeEntry(DW_TAG_structure_type);
        made.addConstant(outer, DW_AT_byte_size, 16);
        for (int i = 0; i < 16; ++i) {
            DwarfDebuggingInformationEntry* member = made.makeEntry(DW_TAG_member);
            made.addName(member, QByteArray("m") + QByteArray::number(i));
            refer(made, member, DW_AT_type, wide);
            made.addConstant(member, DW_AT_data_member_location, 0);
            adopt(outer, member);
        }
        wide = outer;
    }

    // int[65536][65536]: the view asks for every element.
    DwarfDebuggingInformationEntry* huge = made.makeArrayType(made.intType, {0xFFFF, 0xFFFF});

    const struct {
        const char* name;
        DwarfDebuggingInformationEntry* type;
    } cases[] = {{"typedef", typedefLoop}, {"bases", first}, {"wide", wide}, {"huge", huge}};
    for (const auto& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        view = RecordingBuilder();
        VarInfo* info = made.newVarInfo(3, 0x30000000, hostile.type, 4);
        // Processor time: an unbounded display never ends, a busy machine
        // only stretches the wall clock.
        const std::clock_t start = std::clock();
        made.addVariable(QStringLiteral("x"), QStringLiteral("x"), info, &view, 0);
        EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 5.0);
        EXPECT_LE(view.rows.size(), size_t(DwarfExpressionEvaluator::maxDisplayNodes) + 1);
        int deepest = 0;
        for (const RecordingBuilder::Row& shown : view.rows)
            deepest = std::max(deepest, shown.depth);
        EXPECT_LT(deepest, DwarfExpressionEvaluator::maxDisplayDepth);
        expectBalanced();
    }
    // The node bound holds per variable: the next one is shown in full.
    view = RecordingBuilder();
    show("pair_value");
    EXPECT_EQ(value("pair_value.a"), "7");
}

// The globals of a real program: the FreeRTOS example, as its own project builds it.
TEST_F(VariableDisplay, globalsOfARealProgram)
{
    REQUIRE_DWARF_FIXTURE(freertosO0);
    ASSERT_TRUE(load(freertosO0));
    view.arrayMode = 0;
    evaluator->listVariables(2, &view);
    expectBalanced();
    // The HAL's clock variable, initialised in .data.
    EXPECT_EQ(value("SystemCoreClock"), "8000000");
    EXPECT_EQ(row("SystemCoreClock").type, QStringLiteral("uint32_t"));
    const std::vector<std::string> listed = topNames(view);
    EXPECT_GT(listed.size(), 5u);
    // A file's static variable is not listed.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "xDelayedTaskList1"), 0);
}
