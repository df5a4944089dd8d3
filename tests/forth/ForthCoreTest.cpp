// Cells, stacks, exceptions, word objects and regions.

#include "forth/core/ForthInterpreter.h"
#include "forth/core/ForthNodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Exercises the parts of the interpreter through direct C++ calls, without evaluating Forth
// source: cells and their arithmetic, the data, control and loop stacks, memory regions, word
// objects and the search order. Refusals are checked by running the operation under thrown, which
// hands back the ForthException, and then comparing its code or the message that text makes of it.
// Each test builds its own stacks, regions and interpreter, and many first fill a structure to its
// limit so that the next step must be the first one refused.
std::string text(const ForthException& exception)
{
    return forthThrowText(exception).toStdString();
}

// Runs f and returns a copy of the ForthException it throws. If none comes, the failure is
// recorded but the test goes on, with code 0 for the caller to compare. Exceptions of other types
// pass through.
template <class F> ForthException thrown(F f)
{
    try {
        f();
    } catch (const ForthException& exception) {
        return exception;
    }
    ADD_FAILURE() << "no ForthException";
    return ForthException(0);
}

// The edge value for printing, division and allotment: its negation does not fit in 64 bits.
const int64_t minInt = std::numeric_limits<int64_t>::min();

} // namespace

TEST(ForthCell, ThrowTexts)
{
    // A known code gives its fixed text, then a colon and the detail if there is one. With -1 the
    // detail stands alone, as in "X does not have a PFA". An unknown code is printed as a number,
    // again followed by the detail.
    struct Case {
        int64_t code;
        const char* exceptionText;
        std::string expected;
    } cases[] = {
        {-13, "FOO", "undefined word: FOO"},
        {-22, "control stack underflow", "control structure mismatch: control stack underflow"},
        {-1, "X does not have a PFA", "X does not have a PFA"},
        {-2, "", "abort thrown"},
        {-1, "", "abort thrown"},
        {-4, "", "stack underflow"},
        {-30, "", "olsolescent feature"},
        {-270, "W", "sealed definition: W"},
        {7, "", "7 THROW undefined"},
        {-8, "", "-8 THROW undefined"},
        {-258, "x", "-258 THROW undefined: x"},
        {minInt, "", "-9223372036854775808 THROW undefined"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(ForthException(c.code, QLatin1String(c.exceptionText))), c.expected) << c.code;
    // 20 characters for the sign and digits plus 16 for " THROW undefined".
    EXPECT_EQ(text(ForthException(minInt)).size(), 36u);
}

TEST(ForthStack, BoundsAndIndexing)
{
    auto stack = std::make_unique<ForthStack>();
    EXPECT_EQ(text(thrown([&] { stack->pop(); })), "stack underflow");
    // Each value equals its index, which the check of at(0) below relies on.
    for (int i = 0; i < ForthStack::capacity; ++i)
        stack->push(ForthCell(i));
    ForthException overflow = thrown([&] { stack->push(ForthCell(0)); });
    EXPECT_EQ(overflow.code, -3);
    EXPECT_EQ(text(overflow), "stack overflow");
    // The refused push must not have moved the depth.
    EXPECT_EQ(stack->depth(), 512);

    // Indices count from the bottom and run from 0 to depth - 1, so index 1 is refused now even
    // though a cell was pushed there earlier.
    stack->setDepth(1);
    EXPECT_EQ(stack->at(0).value, 0);
    EXPECT_EQ(text(thrown([&] { stack->at(1); })), "invalid argument");
    EXPECT_EQ(text(thrown([&] { stack->at(-1); })), "invalid argument");
}

TEST(ForthCell, OperandRules)
{
    // Two regions are needed to tell addresses of one region from addresses of different ones.
    // Nothing is allotted in b: making an address cell checks no bounds, which is left to fetches
    // and stores.
    PIMemory a;
    PIMemory b;
    a.allot(10);
    ForthCell a7(&a, 7);
    ForthCell a3(&a, 3);
    ForthCell b3(&b, 3);

    ForthCell d = cellSubtract(ForthCell(5), ForthCell(3));
    EXPECT_EQ(d.kind, CellLiteral);
    EXPECT_EQ(d.value, 2);
    // Subtracting a literal moves the address within its region, 7 - 3 = 4.
    d = cellSubtract(a7, ForthCell(3));
    EXPECT_TRUE(d.kind == CellDataAddress && d.region == &a && d.value == 4);
    // Two addresses of one region give their distance as a plain literal; across regions there is
    // no distance, so that is refused.
    d = cellSubtract(a7, a3);
    EXPECT_TRUE(d.kind == CellLiteral && d.value == 4);
    EXPECT_EQ(text(thrown([&] { cellSubtract(a7, b3); })), "invalid argument: invalid operand combination");
    EXPECT_EQ(thrown([&] { cellAdd(a7, a3); }).code, -24);
    EXPECT_EQ(thrown([&] { cellAdd(ForthCell(1.0), ForthCell(1)); }).code, -24);
    // The literal may also stand on the left of an addition.
    d = cellAdd(ForthCell(2), a3);
    EXPECT_TRUE(d.kind == CellDataAddress && d.value == 5);
    // Masking keeps the region, 7 & 6 = 6, so an address can be aligned with AND.
    d = cellAnd(a7, ForthCell(6));
    EXPECT_TRUE(d.kind == CellDataAddress && d.value == 6);

    // Division truncates toward zero and the remainder takes the sign of the dividend: -3 * 2 + -1
    // = -7.
    EXPECT_EQ(cellDivide(ForthCell(-7), ForthCell(2)).value, -3);
    EXPECT_EQ(cellModulo(ForthCell(-7), ForthCell(2)).value, -1);
    EXPECT_EQ(text(thrown([&] { cellDivide(ForthCell(1), ForthCell(0)); })), "divide by zero");
    EXPECT_EQ(thrown([&] { cellModulo(ForthCell(1), ForthCell(0)); }).code, -10);
    // The one quotient that does not fit wraps instead of trapping.
    EXPECT_EQ(cellDivide(ForthCell(minInt), ForthCell(-1)).value, minInt);
    // The remainder needs the same care as the quotient, since the processor's division may trap
    // for both.
    EXPECT_EQ(cellModulo(ForthCell(minInt), ForthCell(-1)).value, 0);
    // Signed overflow is undefined in C++, so the wrap to the smallest value has to be provided
    // for in cellAdd.
    EXPECT_EQ(cellAdd(ForthCell(std::numeric_limits<int64_t>::max()), ForthCell(1)).value, minInt);
    EXPECT_EQ(text(thrown([&] { cellMultiply(ForthCell(1.0), ForthCell(1)); })),
              "invalid argument: unrelocated literal required");

    // Floats and strings compare unequal even with the same content. A literal never equals an
    // address of the same number, and addresses must agree in both region and offset.
    EXPECT_FALSE(cellEqual(ForthCell(1.5), ForthCell(1.5)));
    EXPECT_FALSE(cellEqual(ForthCell(QStringLiteral("a")), ForthCell(QStringLiteral("a"))));
    EXPECT_FALSE(cellEqual(ForthCell(3), a3));
    EXPECT_TRUE(cellEqual(a3, ForthCell(&a, 3)));
    EXPECT_FALSE(cellEqual(a3, b3));
    EXPECT_TRUE(cellLess(a3, a7));
    EXPECT_TRUE(cellNotLess(ForthCell(3), ForthCell(3)));
    // Ordering is stricter than equality: mixed kinds or two regions throw here, where cellEqual
    // just answers false.
    EXPECT_EQ(thrown([&] { cellLess(ForthCell(1), a3); }).code, -24);
    EXPECT_EQ(thrown([&] { cellGreater(a3, b3); }).code, -24);
}

TEST(ForthCell, Accessors)
{
    // Lambdas without captures convert to this pointer type, so accessors with different results
    // fit one table. The conversions to a string only give them a common return type; the literal
    // 1 must be refused before they matter.
    struct Case {
        std::string (*access)(const ForthCell&);
        std::string expected;
    } cases[] = {
        {[](const ForthCell& c) { return std::to_string(size_t(dataAddressRegion(c))); },
         "invalid address: not a data address"},
        {[](const ForthCell& c) { return std::to_string(size_t(codeAddressWord(c))); },
         "invalid address: not a code address"},
        {[](const ForthCell& c) { return std::to_string(floatValue(c)); }, "invalid argument: float required"},
        {[](const ForthCell& c) { return stringValue(c).toStdString(); }, "invalid argument: string required"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(thrown([&] { c.access(ForthCell(1)); })), c.expected);
    EXPECT_EQ(text(thrown([&] { literalValue(ForthCell()); })), "invalid argument: unrelocated literal required");
    // A negative 32-bit value keeps its sign when widened.
    EXPECT_EQ(literalValue(ForthCell(int32_t(-5))), -5);
}

TEST(ControlStack, PushPopPickFind)
{
    // Two local types let find be tested for skipping entries of another type.
    struct Other : CSEntry {};
    struct Loop : CSEntry {};
    ControlStack stack;
    EXPECT_EQ(text(thrown([&] { stack.pop(); })), "control structure mismatch: control stack underflow");
    // A search that finds nothing answers -1, even on an empty stack, where pop throws.
    EXPECT_EQ(stack.find<Loop>(1), -1);
    stack.push(new Loop);
    stack.push(new Other);
    stack.push(new Loop);
    stack.push(new Other);
    // The second argument counts matches from the top, and the result is an index from the top.
    // From there the entries are Other, Loop, Other, Loop, so the first Loop is at 1, the second
    // at 3, and there is no third.
    EXPECT_EQ(stack.find<Loop>(1), 1);
    EXPECT_EQ(stack.find<Loop>(2), 3);
    EXPECT_EQ(stack.find<Loop>(3), -1);
    EXPECT_TRUE(dynamic_cast<Other*>(stack.pick(0)));
    EXPECT_EQ(text(thrown([&] { stack.pick(4); })), "control structure mismatch: CS-PICK outside stack");
    EXPECT_EQ(thrown([&] { stack.pick(-1); }).code, -22);
    // Fills up to exactly the capacity, so the next push is the first one too many.
    while (stack.depth() < ControlStack::capacity)
        stack.push(new Other);
    EXPECT_EQ(text(thrown([&] { stack.push(new Other); })), "control structure mismatch: control stack overflow");
    EXPECT_EQ(stack.depth(), 100);
}

TEST(PMemory, BoundsAndGrowth)
{
    PIMemory region;
    // The valid indices run from 0 to allotted inclusive. With nothing allotted, cell 0 can be
    // used and cell 1 cannot.
    region.storeCell(0, ForthCell(9));
    EXPECT_EQ(region.fetchCell(0).value, 9);
    EXPECT_EQ(text(thrown([&] { region.fetchCell(1); })), "invalid address: cell fetch outside allotted region");
    EXPECT_EQ(text(thrown([&] { region.storeCell(-1, ForthCell(1)); })),
              "invalid address: cell store outside allotted region");

    PIMemory grown;
    ForthCell start = grown.allot(300);
    EXPECT_EQ(start.value, 0);
    EXPECT_EQ(grown.allotted, 300);
    // Storage grows ahead of the allotment: 300 cells allotted and 256 to spare.
    EXPECT_EQ(grown.storedCells(), 556);
    EXPECT_EQ(grown.fetchCell(300).kind, CellEmpty);

    // A negative allotment leaves every index refused until cells return.
    grown.allot(-301);
    // 300 - 301 = -1, and no index lies between 0 and -1.
    EXPECT_EQ(grown.here().value, -1);
    EXPECT_EQ(thrown([&] { grown.fetchCell(0); }).code, -9);
    // With allotted back at 0, index 0 is valid again.
    grown.allot(1);
    EXPECT_EQ(grown.fetchCell(0).kind, CellEmpty);
}

TEST(PMemory, HugeAllotmentsAndWideIndicesAreRefused)
{
    PIMemory region;
    region.allot(4);
    // Adding the largest value to the 4 cells already allotted would overflow, and 2^32 would look
    // like 0 if cut to 32 bits. A refusal must come before the count changes.
    for (int64_t n : {int64_t(PMemory::maxCells), std::numeric_limits<int64_t>::max(), int64_t(1) << 32, minInt}) {
        ForthException e = thrown([&] { region.allot(n); });
        EXPECT_EQ(e.code, -9) << n;
        EXPECT_EQ(region.allotted, 4);
    }
    // Cell 0 gets a value so that cell 1, still empty, can show below that no store was
    // misdirected to it.
    storeThrough(ForthCell(&region, 0), ForthCell(1));
    // Index 2^32 would land on cell 0 if only its low 32 bits were used.
    EXPECT_EQ(thrown([&] { fetchThrough(ForthCell(&region, int64_t(1) << 32)); }).code, -9);
    EXPECT_EQ(thrown([&] { storeThrough(ForthCell(&region, (int64_t(1) << 32) + 1), ForthCell(2)); }).code, -9);
    EXPECT_EQ(fetchThrough(ForthCell(&region, 1)).kind, CellEmpty);

    // Storage is shared out of the interpreter's budget.
    ForthInterpreter interp;
    interp.storageBudget = 10;
    auto* first = interp.make<PIMemory>();
    // Allotting 100 cells against a budget of 10 is not refused. The store at index 9 uses the
    // tenth cell, and the store at index 10 would need an eleventh.
    first->allot(100);
    storeThrough(ForthCell(first, 9), ForthCell(1));
    EXPECT_EQ(text(thrown([&] { storeThrough(ForthCell(first, 10), ForthCell(1)); })),
              "invalid address: data space exhausted");
}

TEST(PCode, DefaultOperations)
{
    // The base class refuses each of these operations, so a word type has to override the ones it
    // supports. The name is set because most of the messages carry it.
    pcode bare;
    bare.name = QStringLiteral("X");
    ForthInterpreter interp;
    EXPECT_EQ(text(thrown([&] { bare.execute(interp); })), "host execution of this word not supported: X");
    EXPECT_EQ(text(thrown([&] { bare.pfa(); })), "X does not have a PFA");
    EXPECT_EQ(text(thrown([&] { bare.privateCfa(); })), "no store method defined: X");
    EXPECT_EQ(text(thrown([&] { bare.cfa(); })), "no CFA");

    PColonChild definition;
    definition.name = QStringLiteral("W");
    definition.seal();
    // Both append and compileNode refuse this label, so the local object never becomes part of a
    // chain.
    PLabel label;
    EXPECT_EQ(text(thrown([&] { definition.append(&label); })), "sealed definition: W");
    // A new interpreter has no open definition and is not compiling.
    EXPECT_EQ(text(thrown([&] { interp.compileNode(&label); })), "no current definition");
    EXPECT_EQ(text(thrown([&] { interp.requireCompiling(); })), "interpreting a compile-only word");
}

TEST(PCode, ChainsRunAndRestoreIp)
{
    // Clearing ip ends the run, as there is no next node to execute.
    struct Stop : pcode {
        void execute(ForthInterpreter& interp) override { interp.ip = nullptr; }
    };
    ForthInterpreter interp;
    auto* definition = interp.make<PColonChild>();
    // Only the literal before Stop may be pushed; a depth of 2 would mean that the run went on
    // past it.
    definition->append(interp.make<PLiteralChild>(ForthCell(1)));
    definition->append(interp.make<Stop>());
    definition->append(interp.make<PLiteralChild>(ForthCell(2)));
    definition->seal();
    // Stands for a word in the middle of its own chain. runNodes must put ip back, although Stop
    // has cleared it, or the caller would lose its place.
    PLabel caller;
    interp.ip = &caller;
    interp.runNodes(definition);
    EXPECT_EQ(interp.ip, &caller);
    EXPECT_EQ(interp.dataStack.depth(), 1);

    auto* empty = interp.make<PColonChild>();
    empty->seal();
    interp.runNodes(empty);
    EXPECT_EQ(interp.dataStack.depth(), 1);
}

TEST(ForthInterpreter, AnonymousRegionsAreNumberedInSequence)
{
    ForthInterpreter interp;
    interp.ensureDataSpace();
    QString first = interp.dataSpace->name;
    // Without a current region the next ensureDataSpace has to make a new one.
    interp.dataSpace = nullptr;
    interp.ensureDataSpace();
    QString second = interp.dataSpace->name;
    ASSERT_TRUE(first.startsWith(QLatin1String("(ANON#")));
    // Cuts the 6 characters of "(ANON#" and the closing parenthesis: "(ANON#12)" has 9 characters,
    // so 2 are taken from position 6. Only the step between the numbers is checked, not where they
    // start.
    int n = first.mid(6, first.size() - 7).toInt();
    EXPECT_EQ(second, QStringLiteral("(ANON#%1)").arg(n + 1));
}

TEST(ForthDictionary, SearchOrderBounds)
{
    ForthInterpreter interp;
    EXPECT_EQ(text(thrown([&] { interp.popSearchOrder(); })), "search order underflow");
    ForthWordList* list = interp.makeWordList(nullptr);
    // Repeated entries count too: the same list fills all 8 places.
    for (int i = 0; i < 8; ++i)
        interp.pushSearchOrder(list);
    EXPECT_EQ(text(thrown([&] { interp.pushSearchOrder(list); })), "search order overflow");
    // Starts at 1 because the list made above is the first of the 8 allowed.
    for (int i = 1; i < 8; ++i)
        interp.makeWordList(nullptr);
    EXPECT_EQ(thrown([&] { interp.makeWordList(nullptr); }).code, -49);
    // A name that is not found gives a null pointer, not an exception.
    EXPECT_EQ(interp.findWord(QStringLiteral("DUP")), nullptr);
}

// A chain that starts a loop on every pass and never ends one.
TEST(PCode, LoopFramesAreBounded)
{
    ForthInterpreter interp;
    auto* definition = interp.make<PColonChild>();
    auto* again = interp.make<PLabel>();
    definition->append(again);
    // The limit 1 and start 0 are taken by PDoRun on each pass, so the loop stack fills up and not
    // the data stack.
    definition->append(interp.make<PLiteralChild>(ForthCell(1)));
    definition->append(interp.make<PLiteralChild>(ForthCell(0)));
    definition->append(interp.make<PDoRun>(interp.make<PLabel>()));
    definition->append(interp.make<PBranch>(again));
    definition->seal();
    // The chain has no end of its own, so only the limit on frames stops it.
    ForthException e = thrown([&] { interp.runNodes(definition); });
    EXPECT_EQ(text(e), "loop stack overflow");
    // The frame that was refused is not counted, and the others are still there after the
    // exception.
    EXPECT_EQ(interp.loopStack.size(), ForthInterpreter::maxLoopFrames);
}
