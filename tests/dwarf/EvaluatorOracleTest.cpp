// The evaluator against gdb at the same stops of the fixture programs on
// qemu: values of a table of expressions (compared as numbers and addresses,
// the texts differ by design), the variable listings against info args, info
// locals and info variables, an assignment written back and read by gdb, and
// the globals of the file without a target.
#include "DwarfFixtures.h"
#include "GdbSnapshot.h"
#include "ImageEvaluator.h"
#include "RecordingBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>

using namespace dwarffixtures;
using gdbsnapshot::Session;
using gdbsnapshot::Stop;

namespace {

// One expression of a table: our text, gdb's text when it differs ("/d x"
// for output/d), and for a bit field its width: our reading is unsigned, so
// only the field's bits are compared.
struct OracleCase {
    // The text handed to ImageEvaluator; it also names the case in the report of a disagreement.
    const char* ours;
    // Null when gdb takes the same text as we do, which holds for most expressions that are not
    // registers, enumerators or qualified names.
    const char* gdb = nullptr;
    // 0 compares all 64 bits; a width of 3 compares only the low three.
    int bits = 0;

    // The same string is sent to gdb and later used as the key into its outputs, so both sides
    // must get it from here.
    std::string gdbText() const { return gdb ? gdb : ours; }
};

// At the third pass through the loop of sum_list: n = &list_nodes[2].
const OracleCase sumListCases[] = {
    {"head"},           {"head->value"}, {"(*head).value"}, {"head[2].next"}, {"n"},         {"n->value"},
    {"n->next->value"}, {"n[1].value"},  {"&n->next"},      {"total"},        {"sizeof(n)"}, {"sizeof(*n)"},
    {"@sp", "$sp"},     {"@pc", "$pc"},  {"@r7", "$r7"},    {"@lr", "$lr"},
};

// Inside the block of shadowing: the block's shadow hides the parameter.
const OracleCase shadowingCases[] = {
    {"shadow"},
    {"&shadow"},
    {"count"},
    {"&count"},
    {"result"},
    {"local.id"},
    {"local.name[0]"},
    {"local.name[4]"},
    {"local.bits.a", nullptr, 3},
    {"local.bits.f", nullptr, 3},
    {"local.bits.s", nullptr, 5},
    {"local.bits.g", nullptr, 7},
    {"local.bits.tail"},
    {"local.colour", "/d local.colour"},
    {"local.label"},
    {"*local.label"},
    {"local.label[2]"},
    {"local.weight"},
    {"local.ratio"},
    {"local.num.i"},
    {"local.num.bytes[0]"},
    {"local.count"},
    {"local.grid[1][2]"},
    {"local.grid[0][1]"},
    {"local.grid[1] + 1"},
    {"&local"},
    {"&local.bits"},
    {"&local.grid[1]"},
    {"&local.grid[1][2]"},
    {"sizeof(local)"},
    {"sizeof(local.grid)"},
    {"sizeof(local.grid[1])"},
    {"sizeof(local.name)"},
    {"(unsigned char)local.id"},
    {"(short)result"},
    {"*(int*)&local"},
    {"records[1].grid[1][0]"},
    {"@sp", "$sp"},
    {"@r7", "$r7"},
    {"@pc", "$pc"},
};

// Globals: over the file without a target, and at the stop in main (where
// gs.f has become 2).
const OracleCase globalCases[] = {
    {"gs.a", nullptr, 3},
    {"gs.f", nullptr, 3},
    {"gs.s", nullptr, 5},
    {"gs.g", nullptr, 7},
    {"gs.tail"},
    {"&gs"},
    {"&gs.tail"},
    {"sizeof(gs)"},
    {"matrix[1][2]"},
    {"matrix[0][1]"},
    {"&matrix[1]"},
    {"&matrix[1][1]"},
    {"matrix[1] + 2"},
    {"sizeof(matrix)"},
    {"sizeof(matrix[1])"},
    {"*(int*)&matrix[1][1]"},
    {"list_head"},
    {"list_head->value"},
    {"list_head->next->next->value"},
    {"list_head->next->next->next->next"},
    {"&list_head"},
    {"*&list_head"},
    {"&list_head->next->value"},
    {"list_nodes[1].next->value"},
    {"cycle[1].next->next->value"},
    {"&cycle[1]"},
    {"greeting"},
    {"*greeting"},
    {"greeting[4]"},
    {"buffer[1]"},
    {"&buffer[3]"},
    {"fvalue"},
    {"dvalue"},
    {"sizeof(zvalue)"},
    {"colour_value", "/d colour_value"},
    {"sizeof(colour_value)"},
    {"counter"},
    {"(unsigned char)counter"},
    {"sizeof(counter_t)"},
    {"sizeof(int)"},
    {"sizeof(record)", "sizeof(struct record)"},
    {"num.i"},
    {"num.f"},
    {"num.bytes[3]"},
    {"records[1].id"},
    {"records[1].name[2]"},
    {"records[0].bits.s", nullptr, 5},
    {"records[1].bits.s", nullptr, 5},
    {"records[1].bits.g", nullptr, 7},
    {"records[1].colour", "/d records[1].colour"},
    {"records[1].weight"},
    {"records[1].ratio"},
    {"records[1].num.i"},
    {"records[0].num.f"},
    {"records[1].count"},
    {"records[1].grid[1][2]"},
    {"&records[1].grid[1]"},
    {"sizeof(records)"},
    {"sizeof(records[0])"},
    {"record_pointer"},
    {"record_pointer->label"},
    {"*record_pointer->label"},
    {"record_pointer->grid[0][1]"},
    {"record_pointer->bits.g", nullptr, 7},
    {"int_pointer"},
    {"*int_pointer"},
    {"int_pointer[2]"},
    {"int_pointer + 1"},
    {"*(u32*)int_pointer"},
    {"file_static"},
    {"shadow"},
    {"sink"},
};

// Inside N::C::update: members reached through this, the base class's
// members and the static member.
const OracleCase updateCases[] = {
    {"member"},
    {"&member"},
    {"base_value"},
    {"pair[0]"},
    {"pair[1]"},
    {"delta"},
    {"this"},
    {"this->member"},
    {"this->base_value"},
    {"this->Base::base_value", "this->N::Base::base_value"},
    {"this->pair[1]"},
    {"&this->pair[1]"},
    {"(*this).member"},
    {"sizeof(*this)"},
    {"sizeof(pair)"},
    {"count"},
    {"N::C::count"},
    {"&N::C::count"},
    {"N::in_namespace"},
    {"sink"},
    {"@sp", "$sp"},
    {"@pc", "$pc"},
};

// Data only the symbol table knows: gdb has no type for it.
const char* const symbolTableCases[] = {"raw_word", "(unsigned)raw_word", "((unsigned*)&raw_words)[2]"};

// The array is taken by reference so that N is deduced from the table: a case added there reaches
// gdb without a count to update.
template <size_t N> std::vector<std::string> gdbTexts(const OracleCase (&cases)[N])
{
    std::vector<std::string> texts;
    for (const OracleCase& c : cases)
        texts.push_back(c.gdbText());
    return texts;
}

// What the tests need of an nm line: where an object lies, how long it is and which section letter
// it has.
struct Symbol {
    uint32_t address;
    // 0 when nm prints no size, as for a linker symbol; dataObjects drops such symbols.
    uint32_t size;
    char type; // nm's letter
};

// The symbols of arm-none-eabi-nm -C -S by name, demangled.
std::map<std::string, Symbol> nmSymbols(const std::string& elf)
{
    // Keyed by name, so when two symbols share a name the later line of nm replaces the earlier
    // one.
    std::map<std::string, Symbol> symbols;
    const std::string command = "arm-none-eabi-nm -C -S " + shellQuote(elf) + " 2>/dev/null";
    for (const std::string& line : lines(commandOutput(command))) {
        // "20000054 00000010 D buffer" or, without a size, "20000128 B _ebss";
        // a demangled name may hold blanks.
        const bool sized = line.size() > 20 && line[8] == ' ' && line[17] == ' ' && line[19] == ' ';
        // With a size the letter stands at column 18 and the name starts at 20: "20000054 00000010
        // D buffer". Without one they stand at 9 and 11: "20000128 B _ebss". The length test of
        // sized comes first so that column 19 exists when it is read.
        const size_t type = sized ? 18 : 9;
        // The length test comes first here too: it guards the reads of line[8] and line[type + 1],
        // and it ensures that a stored name is not empty.
        if (line.size() <= type + 2 || line[8] != ' ' || line[type + 1] != ' ')
            continue;
        // Everything after the letter and its blank is the name, so "N::C::update(int)" or a name
        // with blanks stays whole. The numbers are hexadecimal without a prefix, hence the base
        // 16.
        symbols[line.substr(type + 2)] = {uint32_t(std::strtoul(line.substr(0, 8).c_str(), nullptr, 16)),
                                          sized ? uint32_t(std::strtoul(line.substr(9, 8).c_str(), nullptr, 16)) : 0,
                                          line[type]};
    }
    return symbols;
}

// The data objects in RAM with names of the source: gdb prints each whole.
std::vector<std::string> dataObjects(const std::map<std::string, Symbol>& symbols)
{
    std::vector<std::string> names;
    for (const auto& [name, symbol] : symbols) {
        // D and B are initialised and zeroed data, the small letters their file-local forms. The
        // address is compared with ramStart before the subtraction, which is unsigned and would
        // wrap for an address below it.
        if (std::string("DdBb").find(symbol.type) != std::string::npos && symbol.size != 0 && name[0] != '_' &&
            symbol.address >= gdbsnapshot::ramStart && symbol.address - gdbsnapshot::ramStart < gdbsnapshot::ramSize)
            names.push_back(name);
    }
    return names;
}

// The result of one gdb run. When skip is not empty the session and the symbols were never filled,
// so a test must look at skip before it uses them.
struct Oracle {
    // Why the run could not be made, such as a missing tool; empty when it was made.
    std::string skip;
    Session session;
    std::map<std::string, Symbol> symbols;
};

// The first reason found is the one reported; each later check runs only while there is none.
std::string skipReason(const Program& program)
{
    std::string reason = unavailableReason(program);
    if (reason.empty())
        reason = gdbsnapshot::missingTools();
    if (reason.empty())
        reason = missingProgram({"arm-none-eabi-nm"});
    return reason;
}

// Finds the line by a piece of its text, so that an edit of the fixture that moves lines does not
// move the stop. The result has the form "eval.c:42".
std::string breakpointAt(const char* source, const char* marker)
{
    const int line = gdbsnapshot::lineHolding(std::string(fixtureSourceDir()) + "/" + source, marker);
    return std::string(source) + ":" + std::to_string(line);
}

// The indices into the stops of the eval session. makeEvalOracle sizes its vector for these three
// and the tests index the finished session with them, so a new stop must be added to both.
enum EvalStop { SumList, Shadowing, Main };

// Collects all that the tests ask of the C program and gets it from a single gdb run. The symbols
// must be read before that run, because the names of the data objects become expressions of the
// stop in main.
Oracle makeEvalOracle()
{
    Oracle oracle;
    oracle.skip = skipReason(eval);
    // An early return leaves an empty session behind; the reason in skip keeps the tests from
    // reading it.
    if (!oracle.skip.empty())
        return oracle;
    std::vector<Stop> stops(3);
    stops[SumList].breakpoint = breakpointAt("eval.c", "total += n->value;");
    // Two passes are let through and the third one stops, which is why sumListCases expects n at
    // the third node.
    stops[SumList].ignoreCount = 2;
    stops[SumList].expressions = gdbTexts(sumListCases);
    stops[Shadowing].breakpoint = breakpointAt("eval.c", "the stop inside the block");
    stops[Shadowing].expressions = gdbTexts(shadowingCases);
    stops[Main].breakpoint = breakpointAt("eval.c", "the stop in main");
    stops[Main].expressions = gdbTexts(globalCases);
    oracle.symbols = nmSymbols(eval.elf());
    const std::vector<std::string> objects = dataObjects(oracle.symbols);
    // Whole objects, such as all of records in one print, are not in globalCases.
    // everyShownValueIsGdbsPrint flattens these prints into the values of single members.
    stops[Main].expressions.insert(stops[Main].expressions.end(), objects.begin(), objects.end());
    // The same globals are asked again of the file without a running target, where they still have
    // their initial values: gs.f is 5 here and 2 at the stop in main.
    std::vector<std::string> fileExpressions = gdbTexts(globalCases);
    // gdb is expected to fail on the bare raw_word and to answer the two casts;
    // dataOnlyTheSymbolTableKnows checks both.
    fileExpressions.insert(fileExpressions.end(), std::begin(symbolTableCases), std::end(symbolTableCases));
    oracle.session = gdbsnapshot::run(eval.elf(), fileExpressions, std::move(stops));
    return oracle;
}

// The C++ program has one stop and no expressions for the file alone, so its session has outputs
// only under that stop.
Oracle makeCxxOracle()
{
    Oracle oracle;
    oracle.skip = skipReason(evalCxx);
    if (!oracle.skip.empty())
        return oracle;
    std::vector<Stop> stops(1);
    stops[0].breakpoint = breakpointAt("evalcxx.cpp", "the stop inside a member function");
    stops[0].expressions = gdbTexts(updateCases);
    oracle.symbols = nmSymbols(evalCxx.elf());
    oracle.session = gdbsnapshot::run(evalCxx.elf(), {}, std::move(stops));
    return oracle;
}

// Both programs' gdb runs, once, side by side.
struct Oracles {
    Oracle eval;
    Oracle cxx;
};

// The gdb runs are slow, so the tests share one result. A static local is initialised once, on
// first use, and is const because a change made by one test would reach the others.
const Oracles& oracles()
{
    static const Oracles both = [] {
        // The launch policy is given because the default one may put the work off until get(), and
        // the two programs would then run one after the other.
        std::future<Oracle> cxx = std::async(std::launch::async, makeCxxOracle);
        Oracles result;
        result.eval = makeEvalOracle();
        // Waits for the other thread; an exception thrown there is thrown again here.
        result.cxx = cxx.get();
        return result;
    }();
    return both;
}

// A macro and not a function, because GTEST_SKIP and ASSERT_EQ return from the function they stand
// in: a helper would end only itself and the test would go on with an empty session. The skip
// comes first, so a missing tool is not reported as a failed run.
#define REQUIRE_ORACLE(oracle)                                                                                         \
    do {                                                                                                               \
        if (!(oracle).skip.empty())                                                                                    \
            GTEST_SKIP() << (oracle).skip;                                                                             \
        ASSERT_EQ((oracle).session.error, "");                                                                         \
    } while (0)

// The evaluator over a loaded program, stopped where gdb stopped when a stop
// is given, else over the image alone.
struct Evaluation {
    // Without a stop neither RAM nor registers are supplied, so globals have to come from the
    // image. Each test builds its own Evaluation, which keeps an assignment in one from being seen
    // by another.
    explicit Evaluation(const Program& program, const Stop* stop = nullptr) : loaded(loadProgram(program.elf()))
    {
        // The evaluator gets plain pointers; loaded keeps the ownership of both objects.
        evaluator = std::make_unique<ImageEvaluator>(loaded.elf.get(), loaded.dwarf.get());
        if (stop) {
            evaluator->addRam(gdbsnapshot::ramStart, stop->ram);
            evaluator->stopAt(stop->registers, stop->frameAddress);
        }
    }

    // Declared before the evaluator on purpose: members are destroyed in reverse order, so the
    // evaluator is gone before the ELF and DWARF data it points to.
    LoadedProgram loaded;
    std::unique_ptr<ImageEvaluator> evaluator;
};

// The text for failure messages: kind, value and size, since two values can print alike and still
// differ in kind.
QString describe(const ExpressionValue& value)
{
    // Indexed by kind(), so the order must follow the kinds of ExpressionValue; a number outside
    // the table is shown as "?".
    static const char* const kinds[] = {"bool", "signed", "unsigned", "string", "marker", "float", "none"};
    const int kind = value.kind();
    return QStringLiteral("%1 %2 (size %3)")
        .arg(QLatin1String(kind >= 0 && kind <= 6 ? kinds[kind] : "?"))
        .arg(value.kind() == ExpressionValue::String ? value.text() : value.toString())
        .arg(value.size());
}

// Our value of the expression, a marker read as the parser reads it; the
// message of a failure.
ExpressionValue ourValue(ImageEvaluator& evaluator, const QString& text, QString& failure)
{
    // Callers reuse one string for several expressions, so the message of an earlier failure must
    // not survive.
    failure.clear();
    try {
        const ExpressionValue value = evaluator.evaluate(text);
        // Reading the marker stays inside the try block, so a register that cannot be read is
        // reported through failure like any other error.
        return value.kind() == ExpressionValue::Marker ? evaluator.markerValue(value.marker()) : value;
    } catch (const ParserException& e) {
        failure = e.message();
    }
    // Reached only after a failure. The default value says nothing by itself, so callers have to
    // look at failure or compare the value.
    return ExpressionValue();
}

// Empty when our value is the number gdb's text starts with.
std::string difference(const ExpressionValue& ours, const std::string& gdb, int bits)
{
    // The three results of leadingNumber: isFloat tells whether integer or real holds the number.
    bool isFloat = false;
    int64_t integer = 0;
    double real = 0;
    // A text without a leading number counts as a difference, so a table entry whose print gives
    // only a name cannot pass unnoticed; that is why the enumerators of the tables ask gdb for /d.
    if (!gdbsnapshot::leadingNumber(gdb, isFloat, integer, real))
        return "gdb's text is no number";
    const int kind = ours.kind();
    if (!isFloat && kind == ExpressionValue::Floating) {
        isFloat = true; // gdb shows 4.0 as "4"
        real = double(integer);
    }
    // Once the number is a float, ours must be of the floating kind too; an integer of equal value
    // still differs. The tolerance allows for the digits gdb rounds away: 1e-6 up to a magnitude
    // of 1 and relative above it, so 0.001 for 1000.
    if (isFloat) {
        const double value = ours.toDouble();
        if (kind == ExpressionValue::Floating && std::fabs(value - real) <= 1e-6 * std::max(1.0, std::fabs(real)))
            return std::string();
        // A NaN is unequal to everything, itself included, so the tolerance test above cannot
        // accept it. Two NaNs agree when their signs do.
        if (kind == ExpressionValue::Floating && std::isnan(value) && std::isnan(real) &&
            std::signbit(value) == std::signbit(real))
            return std::string();
    } else if (kind == ExpressionValue::String && ours.size() >= 1 && ours.size() <= 8) {
        // An enumerator: its name, the value as its number.
        const uint64_t mask = ours.size() == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * ours.size())) - 1;
        // Only the bytes of the enumeration count: with size 4 the mask is 0xffffffff, so a
        // payload of 0xffffffff equals gdb's -1. Size 8 has its own mask because a shift by 64
        // bits is undefined.
        if ((ours.payload() & mask) == (uint64_t(integer) & mask))
            return std::string();
    } else if (kind == ExpressionValue::Boolean || kind == ExpressionValue::Signed ||
               kind == ExpressionValue::Unsigned) {
        // A signed value is widened with its sign, as gdb's number is, so that -3 matches in all
        // 64 bits; the other kinds give their bits as they are.
        const int64_t value = kind == ExpressionValue::Signed ? ours.toLong() : int64_t(ours.rawBits());
        // For a signed field of 3 bits gdb may print -3 where we read 5: masked with 7 both are 5.
        const uint64_t mask = bits ? (uint64_t(1) << bits) - 1 : ~uint64_t(0);
        if ((uint64_t(value) & mask) == (uint64_t(integer) & mask))
            return std::string();
    }
    // Also the answer when the kinds do not fit together, such as a string longer than 8 bytes
    // against a number.
    return "differs";
}

// Every case evaluated against gdb's output; one line per disagreement.
template <size_t N>
std::vector<std::string> disagreements(ImageEvaluator& evaluator, const OracleCase (&cases)[N],
                                       const std::map<std::string, std::string>& outputs)
{
    // An empty result means full agreement. All cases are run even after a disagreement, so one
    // failing test shows the whole list.
    std::vector<std::string> found;
    for (const OracleCase& c : cases) {
        // An expression that gdb could not evaluate has no entry in outputs; this is reported as a
        // disagreement even if ours failed as well.
        const auto gdb = outputs.find(c.gdbText());
        QString failure;
        const ExpressionValue ours = ourValue(evaluator, QString::fromLatin1(c.ours), failure);
        // Called after each expression so that what one evaluation has set up does not pile up
        // over the table; the value itself is still read below.
        evaluator.releaseVarInfos();
        const std::string gdbText = gdb == outputs.end() ? std::string("(gdb failed)") : gdb->second;
        const std::string oursText =
            failure.isEmpty() ? describe(ours).toStdString() : "threw \"" + failure.toStdString() + "\"";
        if (gdb == outputs.end() || !failure.isEmpty() || !difference(ours, gdbText, c.bits).empty())
            found.push_back(std::string(c.ours) + ": ours " + oursText + ", gdb " + gdbText);
    }
    return found;
}

// Every text begins on a new line of its own, so the list can follow directly after the message of
// an EXPECT; no texts give an empty string.
std::string joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts)
        all += "\n  " + text;
    return all;
}

// gdb's print forms as the comparisons read them.
TEST(EvaluatorOracle, gdbsPrintFormsFlattenToPaths)
{
    // The scalars name some paths that must be present with exactly that text; absent is a path
    // just past the end, which catches an element too many.
    struct Form {
        const char* text;
        std::map<std::string, std::string> scalars; // a selection
        const char* absent;
    };
    // In the third form 'a' and 'b' take 0 and 1, the twelve 'x' take 2 to 13, 'c' is 14 and the
    // closing zero 15, so x[16] must not exist. A string cut off with "..." gets no closing zero:
    // "012"... ends at x[2]. Escapes count as one character, so \377 is 255.
    const Form forms[] = {
        {"{a = 1, b = {2, -3}, c = {d = 1.5}}", {{"x.a", "1"}, {"x.b[1]", "-3"}, {"x.c.d", "1.5"}}, "x.b[2]"},
        {"{0 <repeats 3 times>, 5}", {{"x[0]", "0"}, {"x[2]", "0"}, {"x[3]", "5"}}, "x[4]"},
        {"\"ab\", 'x' <repeats 12 times>, \"c\"",
         {{"x[1]", "98"}, {"x[13]", "120"}, {"x[14]", "99"}, {"x[15]", "0"}},
         "x[16]"},
        {"{\"ab\", \"cd\"}", {{"x[0][1]", "98"}, {"x[0][2]", "0"}, {"x[1][0]", "99"}}, "x[0][3]"},
        {"\"\\a\\000\\377\\\"\"",
         {{"x[0]", "7"}, {"x[1]", "0"}, {"x[2]", "255"}, {"x[3]", "34"}, {"x[4]", "0"}},
         "x[5]"},
        {"\"012\"...", {{"x[2]", "50"}}, "x[3]"},
        {"0.5 - 1.5i", {{"creal(x)", "0.5"}, {"cimag(x)", "-1.5"}}, "x[0]"},
        {"{p = 0x1a4 \"one, two\", q = 0x20000000 <gs>, r = 102 'f'}",
         {{"x.p", "0x1a4 \"one, two\""}, {"x.q", "0x20000000 <gs>"}, {"x.r", "102 'f'"}},
         "x.s"},
    };
    for (const Form& form : forms) {
        const std::map<std::string, std::string> scalars = gdbsnapshot::flatten("x", form.text);
        for (const auto& [path, text] : form.scalars) {
            const auto found = scalars.find(path);
            EXPECT_TRUE(found != scalars.end() && found->second == text) << form.text << ": " << path;
        }
        // Guards against elements made up beyond the end, which the checks of the selected paths
        // would not notice.
        EXPECT_EQ(scalars.count(form.absent), 0u) << form.text;
    }

    struct Number {
        const char* text;
        bool isFloat;
        double value;
    };
    // A type in parentheses before a pointer is passed over, text after the number is ignored, and
    // "true" reads as 1.
    for (const Number& number :
         {Number{"(struct node *) 0x2000001c <list_nodes>", false, 0x2000001c}, Number{"105 'i'", false, 105},
          Number{"-1.5", true, -1.5}, Number{"9.80908925e-45", true, 9.80908925e-45}, Number{"true", false, 1},
          Number{"(N::C * const) 0x2000ffc4", false, 0x2000ffc4}}) {
        bool isFloat = false;
        int64_t integer = 0;
        double real = 0;
        // Stops the test on a failure, since the numbers compared below would not have been set.
        ASSERT_TRUE(gdbsnapshot::leadingNumber(number.text, isFloat, integer, real)) << number.text;
        EXPECT_EQ(isFloat, number.isFloat) << number.text;
        // The integers here are below 2 to the power of 53, so a double holds them exactly and
        // equality is a fair test.
        EXPECT_EQ(isFloat ? real : double(integer), number.value) << number.text;
    }
    bool isFloat = false;
    int64_t integer = 0;
    double real = 0;
    // A structure, an enumerator's name, a string and an empty text hold no leading number.
    // displayDisagreements relies on this to compare enumerators by name instead.
    for (const char* text : {"{a = 1}", "BLUE", "\"text\"", ""})
        EXPECT_FALSE(gdbsnapshot::leadingNumber(text, isFloat, integer, real)) << text;
}

// Checks the ground the other tests stand on: if a breakpoint landed elsewhere, their comparisons
// could agree about the wrong place.
TEST(EvaluatorOracle, theSnapshotsStopWhereAsked)
{
    const Oracles& both = oracles();
    REQUIRE_ORACLE(both.eval);
    REQUIRE_ORACLE(both.cxx);
    const std::vector<Stop>& stops = both.eval.session.stops;
    // An assertion, because the indices of EvalStop are used on the vector right after it.
    ASSERT_EQ(stops.size(), 3u);
    // gdb's own view of each stop: the loop's third pass, the block, main.
    const std::vector<std::pair<std::string, std::string>>& sumListLocals = stops[SumList].locals;
    ASSERT_EQ(sumListLocals.size(), 2u);
    EXPECT_EQ(sumListLocals[0].first, "n");
    // gdb may add a symbol after the address; strtoul accepts the 0x and stops at the first
    // character that is no digit. The third node lies 2 * 8 = 16 bytes into list_nodes.
    EXPECT_EQ(std::strtoul(sumListLocals[0].second.c_str(), nullptr, 16),
              both.eval.symbols.at("list_nodes").address + 16);
    // The breakpoint stops before its line is executed, so total holds the values of the first two
    // nodes only.
    EXPECT_EQ(sumListLocals[1], std::make_pair(std::string("total"), std::string("30")));
    const std::vector<std::pair<std::string, std::string>> shadowingArgs = {{"shadow", "3"}, {"count", "4"}};
    EXPECT_EQ(stops[Shadowing].args, shadowingArgs);
    ASSERT_FALSE(stops[Shadowing].locals.empty());
    // The block's variable comes first although the function has a parameter of the same name with
    // the value 3. checkLocalListings depends on this order from the inside out.
    EXPECT_EQ(stops[Shadowing].locals.front(), std::make_pair(std::string("shadow"), std::string("14")));
    EXPECT_EQ(stops[Main].outputs.at("gs.f"), "2");
    // The initial value from the file, against 2 in RAM at the stop: the two sets of outputs must
    // not be mixed up.
    EXPECT_EQ(both.eval.session.fileOutputs.at("gs.f"), "5");
    for (const Stop& stop : stops) {
        // Register 13 is the stack pointer, which is always a multiple of 4 on ARM.
        EXPECT_EQ(stop.registers[13] & 3, 0u) << stop.breakpoint;
        // The stack grows downwards, so the frame address lies above the stack pointer. It may
        // equal the end of RAM, one past the last byte, but not exceed it.
        EXPECT_GT(stop.frameAddress, stop.registers[13]) << stop.breakpoint;
        EXPECT_LE(stop.frameAddress, gdbsnapshot::ramStart + gdbsnapshot::ramSize) << stop.breakpoint;
    }
    const Stop& update = both.cxx.session.stops.at(0);
    EXPECT_EQ(update.outputs.at("member"), "9");
    EXPECT_EQ(update.outputs.at("N::C::count"), "42");
}

TEST(EvaluatorOracle, localsAndParametersInTheLoopOfSumList)
{
    const Oracle& oracle = oracles().eval;
    REQUIRE_ORACLE(oracle);
    const Stop& stop = oracle.session.stops[SumList];
    // Loads the program afresh and gives the evaluator gdb's RAM and registers, so both sides read
    // the same memory and any difference lies in the evaluation.
    Evaluation evaluation(eval, &stop);
    const std::vector<std::string> found = disagreements(*evaluation.evaluator, sumListCases, stop.outputs);
    EXPECT_TRUE(found.empty()) << stop.breakpoint << joined(found);
}

TEST(EvaluatorOracle, theBlockLocalsThatHideAParameter)
{
    const Oracle& oracle = oracles().eval;
    REQUIRE_ORACLE(oracle);
    const Stop& stop = oracle.session.stops[Shadowing];
    // The frame and the program counter of this stop matter: they decide that shadow means the
    // block's variable, 14, and not the parameter, 3.
    Evaluation evaluation(eval, &stop);
    const std::vector<std::string> found = disagreements(*evaluation.evaluator, shadowingCases, stop.outputs);
    EXPECT_TRUE(found.empty()) << stop.breakpoint << joined(found);
}

TEST(EvaluatorOracle, globalsAtTheStopInMain)
{
    const Oracle& oracle = oracles().eval;
    REQUIRE_ORACLE(oracle);
    const Stop& stop = oracle.session.stops[Main];
    Evaluation evaluation(eval, &stop);
    const std::vector<std::string> found = disagreements(*evaluation.evaluator, globalCases, stop.outputs);
    EXPECT_TRUE(found.empty()) << stop.breakpoint << joined(found);

    // An integer cast to a pointer: memory at that address.
    char text[64];
    // matrix[1][2] by hand: one row of three ints and two more make 5 * 4 = 20 bytes, so the
    // result must equal gdb's value of that element.
    std::snprintf(text, sizeof text, "*(int*)0x%x", oracle.symbols.at("matrix").address + 20);
    QString failure;
    const ExpressionValue value = ourValue(*evaluation.evaluator, QString::fromLatin1(text), failure);
    // If the evaluation threw, the default value differs from gdb's number and the message shows
    // why.
    EXPECT_EQ(difference(value, stop.outputs.at("matrix[1][2]"), 0), "") << text << failure.toStdString();
}

TEST(EvaluatorOracle, globalsOfTheFileWithoutATarget)
{
    const Oracle& oracle = oracles().eval;
    REQUIRE_ORACLE(oracle);
    // No stop is passed, so there is neither a frame nor RAM; the expected values are the ones gdb
    // read from the file.
    Evaluation evaluation(eval);
    const std::vector<std::string> found =
        disagreements(*evaluation.evaluator, globalCases, oracle.session.fileOutputs);
    EXPECT_TRUE(found.empty()) << joined(found);
}

TEST(EvaluatorOracle, membersThroughThisInAMemberFunction)
{
    const Oracle& oracle = oracles().cxx;
    REQUIRE_ORACLE(oracle);
    const Stop& stop = oracle.session.stops.at(0);
    Evaluation evaluation(evalCxx, &stop);
    const std::vector<std::string> found = disagreements(*evaluation.evaluator, updateCases, stop.outputs);
    EXPECT_TRUE(found.empty()) << stop.breakpoint << joined(found);
}

TEST(EvaluatorOracle, dataOnlyTheSymbolTableKnows)
{
    const Oracle& oracle = oracles().eval;
    REQUIRE_ORACLE(oracle);
    // gdb knows no type for it; cast, it reads what the image holds.
    const std::map<std::string, std::string>& gdb = oracle.session.fileOutputs;
    // No entry means that gdb refused the expression. If it ever answered, the symbol would have
    // gained a type and this test would no longer cover untyped data.
    EXPECT_EQ(gdb.count("raw_word"), 0u);
    ASSERT_EQ(gdb.count("(unsigned)raw_word"), 1u);
    ASSERT_EQ(gdb.count("((unsigned*)&raw_words)[2]"), 1u);

    Evaluation evaluation(eval);
    ImageEvaluator& evaluator = *evaluation.evaluator;
    struct Raw {
        const char* name;
        // The number of 32-bit words the symbol spans; the size nm reports is checked against it.
        uint32_t words;
    };
    for (const Raw& symbol : {Raw{"raw_words", 4}, Raw{"raw_word", 1}}) {
        SCOPED_TRACE(symbol.name);
        // Stops here if nm does not know the name, since at() would throw below.
        ASSERT_EQ(oracle.symbols.count(symbol.name), 1u);
        const uint32_t address = oracle.symbols.at(symbol.name).address;
        const uint32_t size = oracle.symbols.at(symbol.name).size;
        EXPECT_EQ(size, 4 * symbol.words);
        const uint8_t* image = evaluation.loaded.elf->contentsAt(address, size, true, nullptr, 0, true);
        // The bytes are read directly further down, so a missing section has to end the test.
        ASSERT_NE(image, nullptr);
        const QString name = QString::fromLatin1(symbol.name);
        QString failure;
        EXPECT_EQ(ourValue(evaluator, QStringLiteral("&") + name, failure).rawBits(), address) << failure.toStdString();
        EXPECT_EQ(ourValue(evaluator, QStringLiteral("sizeof(%1)").arg(name), failure).rawBits(), size)
            << failure.toStdString();
        for (uint32_t i = 0; i < symbol.words; ++i) {
            // Puts the word together from its bytes, lowest first as the target stores them: 78 56
            // 34 12 gives 0x12345678. The byte order of the host plays no part.
            const uint32_t word = uint32_t(image[4 * i]) | uint32_t(image[4 * i + 1]) << 8 |
                                  uint32_t(image[4 * i + 2]) << 16 | uint32_t(image[4 * i + 3]) << 24;
            // A symbol of one word is read by its bare name, a longer one element by element.
            const QString text = symbol.words > 1 ? QStringLiteral("%1[%2]").arg(name).arg(i) : name;
            const ExpressionValue value = ourValue(evaluator, text, failure);
            // With no type in the debugging information the evaluator has to read the data as
            // unsigned words, and the kind shows that it did.
            EXPECT_EQ(value.kind(), ExpressionValue::Unsigned) << text.toStdString() << failure.toStdString();
            EXPECT_EQ(value.rawBits(), word) << text.toStdString();
        }
    }
    QString failure;
    // The same words once more against gdb's casts, so the expected value does not rest on our own
    // reading of the image alone.
    EXPECT_EQ(difference(ourValue(evaluator, QStringLiteral("raw_word"), failure), gdb.at("(unsigned)raw_word"), 0),
              "");
    EXPECT_EQ(difference(ourValue(evaluator, QStringLiteral("raw_words[2]"), failure),
                         gdb.at("((unsigned*)&raw_words)[2]"), 0),
              "");
}

// The rows one listing shows at the top level.
std::vector<RecordingBuilder::Row> listing(ImageEvaluator& evaluator, int mode)
{
    // Runs one mode into a recording and checks that each opened row was closed again. These are
    // EXPECTs since an ASSERT cannot be used in a function that returns a value.
    RecordingBuilder builder;
    evaluator.listVariables(mode, &builder);
    EXPECT_EQ(builder.mismatchedCloses, 0) << "mode " << mode;
    EXPECT_EQ(builder.depth, 0) << "mode " << mode;
    std::vector<RecordingBuilder::Row> rows;
    for (const RecordingBuilder::Row& row : builder.rows) {
        // Members and elements lie deeper; everyShownValueIsGdbsPrint looks at those.
        if (row.depth == 0)
            rows.push_back(row);
    }
    return rows;
}

// Keeps the order and any duplicates: the order matters for parameters, and a name listed twice
// must show up.
std::vector<std::string> namesOf(const std::vector<RecordingBuilder::Row>& rows)
{
    std::vector<std::string> names;
    for (const RecordingBuilder::Row& row : rows)
        names.push_back(row.name.toStdString());
    return names;
}

// Takes a copy, so the caller's list keeps its order.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Rows of a scalar whose value differs from the number gdb shows for it.
std::vector<std::string> valueDisagreements(const std::vector<RecordingBuilder::Row>& rows,
                                            const std::map<std::string, std::string>& gdb)
{
    // Rows that gdb has no value for are passed over in silence, so the callers compare the names
    // separately.
    std::vector<std::string> found;
    for (const RecordingBuilder::Row& row : rows) {
        const auto text = gdb.find(row.name.toStdString());
        bool isFloat = false;
        int64_t integer = 0;
        double real = 0;
        // The tests run from left to right: text may be dereferenced only after the comparison
        // with end(). Structures, and enumerators printed by name, drop out here.
        if (row.kind != 'v' || text == gdb.end() || !gdbsnapshot::leadingNumber(text->second, isFloat, integer, real))
            continue;
        if (!difference(row.value, text->second, 0).empty())
            found.push_back(row.name.toStdString() + ": ours " + describe(row.value).toStdString() + ", gdb " +
                            text->second);
    }
    return found;
}

// Modes 0 and 1 at a stop against gdb's info args and info locals there.
void checkLocalListings(const Program& program, const Stop& stop)
{
    SCOPED_TRACE(stop.breakpoint);
    Evaluation evaluation(program, &stop);
    // gdb's value of each name: the innermost local, else the parameter.
    std::map<std::string, std::string> gdbValues;
    std::vector<std::string> parameters, visible;
    // emplace keeps the first entry of a name, and gdb lists the innermost block first. In
    // shadowing the local shadow = 14 goes in first and the parameter shadow = 3 is then refused,
    // so the name is expected once, with 14.
    for (const auto& [name, value] : stop.locals) {
        if (gdbValues.emplace(name, value).second)
            visible.push_back(name);
    }
    for (const auto& [name, value] : stop.args) {
        // Only the expectation for mode 0 leaves this out; below it still counts as visible, so
        // mode 1 has to list it.
        if (name != "this") // an artificial parameter: not listed by mode 0
            parameters.push_back(name);
        if (gdbValues.emplace(name, value).second)
            visible.push_back(name);
    }

    const std::vector<RecordingBuilder::Row> arguments = listing(*evaluation.evaluator, 0);
    // Compared unsorted: mode 0 must keep the order of the parameters.
    EXPECT_EQ(namesOf(arguments), parameters);
    // A map of its own, because mode 0 shows the parameter itself: shadow is 3 here, while
    // gdbValues holds the 14 that hides it.
    std::map<std::string, std::string> argumentValues(stop.args.begin(), stop.args.end());
    std::vector<std::string> found = valueDisagreements(arguments, argumentValues);
    EXPECT_TRUE(found.empty()) << "mode 0" << joined(found);

    const std::vector<RecordingBuilder::Row> locals = listing(*evaluation.evaluator, 1);
    // Sorted on both sides, so only the set of names and their number count for mode 1, not their
    // order.
    EXPECT_EQ(sorted(namesOf(locals)), sorted(visible));
    found = valueDisagreements(locals, gdbValues);
    EXPECT_TRUE(found.empty()) << "mode 1" << joined(found);
}

TEST(EvaluatorOracle, parametersAndVisibleVariablesAreGdbsArgsAndLocals)
{
    const Oracles& both = oracles();
    REQUIRE_ORACLE(both.eval);
    REQUIRE_ORACLE(both.cxx);
    for (const Stop& stop : both.eval.session.stops)
        checkLocalListings(eval, stop);
    checkLocalListings(evalCxx, both.cxx.session.stops.at(0));

    // The block's shadow hides the parameter: listed once, with the block's value.
    const Stop& stop = both.eval.session.stops[Shadowing];
    Evaluation evaluation(eval, &stop);
    const std::vector<std::string> names = namesOf(listing(*evaluation.evaluator, 1));
    // The comparison of names above already implies this; counted here by itself, a failure names
    // the rule that was broken.
    EXPECT_EQ(std::count(names.begin(), names.end(), "shadow"), 1);
}

// gdb's variables with debugging information that mode 2 lists: external,
// not at address 0 (DW_OP_addr 0), and none in a namespace or a class (whose
// definitions stand at the unit's level without DW_AT_external of their own).
std::vector<std::string> externalGlobals(const Oracle& oracle)
{
    std::vector<std::string> names;
    for (const std::string& name : oracle.session.variables) {
        const auto symbol = oracle.symbols.find(name);
        // rfind with position 0 tests for a prefix. A variable that nm does not list stays in,
        // since only a known address of 0 excludes it.
        if (name.rfind("static ", 0) != 0 && name.find("::") == std::string::npos &&
            !(symbol != oracle.symbols.end() && symbol->second.address == 0))
            names.push_back(name);
    }
    return names;
}

// Mode 2 at the stop against gdb's variables less those it leaves out.
void checkGlobalsListing(const Program& program, const Oracle& oracle, const Stop& stop)
{
    const std::vector<std::string> expected = externalGlobals(oracle);
    // Two empty lists would compare equal, so an empty expectation has to fail. The assertion
    // leaves only this helper, not the test that calls it.
    ASSERT_FALSE(expected.empty());
    Evaluation evaluation(program, &stop);
    const std::vector<RecordingBuilder::Row> rows = listing(*evaluation.evaluator, 2);
    EXPECT_EQ(sorted(namesOf(rows)), sorted(expected));
    // Names are checked for every row, values only for rows whose name was also asked of gdb at
    // this stop.
    const std::vector<std::string> found = valueDisagreements(rows, stop.outputs);
    EXPECT_TRUE(found.empty()) << joined(found);
}

TEST(EvaluatorOracle, theGlobalsListingIsGdbsExternalVariables)
{
    const Oracle& oracle = oracles().eval;
    REQUIRE_ORACLE(oracle);
    checkGlobalsListing(eval, oracle, oracle.session.stops[Main]);
    // What gdb lists and mode 2 leaves out: the vector table at address 0
    // and the file's static.
    const std::vector<std::string>& variables = oracle.session.variables;
    // Shows that the rules of externalGlobals had something to leave out; if gdb did not list
    // these two, the comparison above would prove nothing about them.
    EXPECT_NE(std::find(variables.begin(), variables.end(), "vectors"), variables.end());
    EXPECT_NE(std::find(variables.begin(), variables.end(), "static file_static"), variables.end());
}

TEST(EvaluatorOracle, theGlobalsListingLeavesOutWhatLivesInANamespace)
{
    const Oracle& oracle = oracles().cxx;
    REQUIRE_ORACLE(oracle);
    // gdb lists both; their definitions stand at the unit's level and refer
    // to declarations inside the namespace and the class.
    const std::vector<std::string>& variables = oracle.session.variables;
    // As before, the names to be left out must first be present in gdb's list.
    EXPECT_NE(std::find(variables.begin(), variables.end(), "N::in_namespace"), variables.end());
    EXPECT_NE(std::find(variables.begin(), variables.end(), "N::C::count"), variables.end());
    checkGlobalsListing(evalCxx, oracle, oracle.session.stops.at(0));
}

TEST(EvaluatorOracle, anAssignedBitFieldIsWhatGdbReadsBack)
{
    const Oracle& oracle = oracles().eval;
    REQUIRE_ORACLE(oracle);
    const Stop& stop = oracle.session.stops[Main];
    Evaluation evaluation(eval, &stop);
    ImageEvaluator& evaluator = *evaluation.evaluator;
    QString failure;
    // The assignment is an expression with a value of its own, the new content of the field; 6 is
    // 110 in binary and fits its three bits.
    const ExpressionValue assigned = ourValue(evaluator, QStringLiteral("gs.f = 6"), failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(difference(assigned, "6", 3), "") << describe(assigned).toStdString();
    EXPECT_TRUE(evaluator.memoryBlocks.isEmpty());

    // Only the bytes of gs changed, and later reads see them.
    const uint32_t gs = oracle.symbols.at("gs").address;
    // Without this the loop below would pass when nothing had been written at all.
    ASSERT_FALSE(evaluator.writes.empty());
    for (const ImageEvaluator::Write& write : evaluator.writes) {
        EXPECT_GE(write.address, gs);
        EXPECT_LE(write.address + write.bytes.size(), gs + 4);
    }
    // The writes are what the evaluator reported; this compares its memory with the snapshot byte
    // by byte, so a change it did not report would show too.
    const std::vector<unsigned char>& ram = evaluator.ram.at(gdbsnapshot::ramStart);
    for (size_t i = 0; i < ram.size(); ++i) {
        if (ram[i] != stop.ram[i]) {
            // The subtraction is unsigned: a byte before gs wraps to a huge number, so the one
            // comparison catches changes on both sides of the four bytes.
            EXPECT_LT(i - (gs - gdbsnapshot::ramStart), 4u) << "byte " << i;
        }
    }
    // The neighbours of gs.f are read as well, because writing a bit field has to put back the
    // other bits of the same bytes.
    const std::vector<std::string> gsFields = {"gs.a", "gs.f", "gs.s", "gs.g", "gs.tail"};
    std::map<std::string, std::string> expected;
    // Every field but the assigned one must keep the value gdb showed before the assignment.
    for (const std::string& field : gsFields)
        expected[field] = field == "gs.f" ? std::string("6") : stop.outputs.at(field);
    const OracleCase fields[] = {
        {"gs.a", nullptr, 3}, {"gs.f", nullptr, 3}, {"gs.s", nullptr, 5}, {"gs.g", nullptr, 7}, {"gs.tail"}};
    std::vector<std::string> found = disagreements(evaluator, fields, expected);
    EXPECT_TRUE(found.empty()) << "read back" << joined(found);

    // gdb at the same stop, the changed RAM restored.
    TempDir dir("zq-restore");
    std::vector<Stop> stops(1);
    stops[0].breakpoint = stop.breakpoint;
    // The whole RAM goes into the file, not just gs, so that gdb continues from exactly the memory
    // our evaluator holds.
    stops[0].restoreFile = dir.write("ram.bin", std::string(ram.begin(), ram.end()));
    stops[0].expressions = gsFields;
    const Session restored = gdbsnapshot::run(eval.elf(), {}, std::move(stops));
    ASSERT_EQ(restored.error, "");
    // The texts can be compared as they are, since the expected ones came from gdb too, apart from
    // the plain "6".
    EXPECT_EQ(restored.stops[0].outputs, expected);
    // Written as a plain truth so that a failure does not print two complete RAM images.
    EXPECT_TRUE(restored.stops[0].ram == ram);
}

// The width of a bit field from its location text "0x20000010 <3-5>"; 0
// for any other location.
int bitWidthOf(const QString& location)
{
    // In "0x20000010 <3-5>" the bracket is at 11 and the dash at 13; the parts are "3" and "5",
    // and 5 - 3 + 1 gives a width of 3. The search for the dash starts at the bracket so that one
    // before it is not taken.
    const int open = location.lastIndexOf(QLatin1Char('<'));
    const int dash = location.indexOf(QLatin1Char('-'), open);
    if (open < 0 || dash < 0 || !location.endsWith(QLatin1Char('>')))
        return 0;
    return location.mid(dash + 1, location.size() - dash - 2).toInt() -
           location.mid(open + 1, dash - open - 1).toInt() + 1;
}

// Scalar rows whose value differs from gdb's print of the same path; compared
// counts the rows that gdb's print has, of scalars in all.
std::vector<std::string> displayDisagreements(const RecordingBuilder& builder,
                                              const std::map<std::string, std::string>& gdb, int& compared,
                                              int& scalars)
{
    // Looks up each row by its expression, so flatten must write paths the way the rows do, as in
    // records[1].grid[0][2].
    std::vector<std::string> found;
    compared = 0;
    scalars = 0;
    for (const RecordingBuilder::Row& row : builder.rows) {
        // Counted before the lookup, so a scalar missing from gdb's print lowers the share that
        // the caller checks.
        scalars += row.kind == 'v';
        const auto text = gdb.find(row.expression.toStdString());
        if (row.kind != 'v' || text == gdb.end())
            continue;
        bool isFloat = false;
        int64_t integer = 0;
        double real = 0;
        std::string problem;
        // The width comes from the row's own location, since a listing has no table with bits; 0
        // for a row that is no bit field compares the full value.
        if (gdbsnapshot::leadingNumber(text->second, isFloat, integer, real))
            problem = difference(row.value, text->second, bitWidthOf(row.location));
        else if (row.value.kind() == ExpressionValue::String && text->second[0] != '"')
            problem = row.value.text().toStdString() == text->second ? "" : "differs"; // an enumerator
        else
            continue;
        // Only rows that were really compared get here; a string, or a print of neither form, has
        // left the loop by then.
        ++compared;
        if (!problem.empty())
            found.push_back(row.expression.toStdString() + ": ours " + describe(row.value).toStdString() + " at " +
                            row.location.toStdString() + ", gdb " + text->second);
    }
    return found;
}

TEST(EvaluatorOracle, everyShownValueIsGdbsPrint)
{
    const Oracle& oracle = oracles().eval;
    REQUIRE_ORACLE(oracle);
    struct Shown {
        EvalStop stop;
        int mode;
    };
    // The block's variables, the structure local among them; every global.
    for (const Shown& shown : {Shown{Shadowing, 1}, Shown{Main, 2}}) {
        const Stop& stop = oracle.session.stops[shown.stop];
        SCOPED_TRACE(stop.breakpoint);
        std::map<std::string, std::string> gdb;
        // Locals come before parameters and insert keeps what is already there, so a hidden
        // parameter does not replace the variable that hides it.
        for (const auto& named : {stop.locals, stop.args}) {
            for (const auto& [name, value] : named) {
                const std::map<std::string, std::string> scalars = gdbsnapshot::flatten(name, value);
                gdb.insert(scalars.begin(), scalars.end());
            }
        }
        // gdb's list of locals holds no globals; their values come from the whole objects that
        // makeEvalOracle added to this stop. Objects gdb could not print have no output and are
        // skipped.
        if (shown.mode == 2) {
            for (const std::string& name : dataObjects(oracle.symbols)) {
                const auto output = stop.outputs.find(name);
                if (output != stop.outputs.end()) {
                    const std::map<std::string, std::string> scalars = gdbsnapshot::flatten(name, output->second);
                    gdb.insert(scalars.begin(), scalars.end());
                }
            }
        }
        Evaluation evaluation(eval, &stop);
        RecordingBuilder builder;
        // Used directly and not through listing(), because here the rows at every depth are
        // compared.
        evaluation.evaluator->listVariables(shown.mode, &builder);
        EXPECT_EQ(builder.mismatchedCloses, 0);
        int compared = 0;
        int scalars = 0;
        const std::vector<std::string> found = displayDisagreements(builder, gdb, compared, scalars);
        EXPECT_TRUE(found.empty()) << "mode " << shown.mode << joined(found);
        // Nearly every row has its counterpart in gdb's print.
        EXPECT_GE(compared, 20);
        // At least nine scalars in ten must have been compared, in whole numbers: of 50 scalars,
        // 45 pass with 450 >= 450 and 44 fail. Otherwise paths that no longer match would empty
        // the comparison without failing it.
        EXPECT_GE(compared * 10, scalars * 9) << "mode " << shown.mode << "\n"
                                              << builder.lines().join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
