// The session program on qemu through the "GDB Server" target interface,
// each stop checked against gdb-multiarch at the same stop of a second qemu:
// registers, the backtrace, variables, expressions and assignments, and the
// places where source steps end.
#include "QemuSession.h"

#include "tests/dwarf/GdbSnapshot.h"
#include "tests/dwarf/RecordingBuilder.h"

#include "dwarf/expression/ExpressionValue.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using qemusession::Reference;
using qemusession::Session;

// "name 0xvalue ..." lines of info registers.
std::map<std::string, uint32_t> gdbRegisters(const std::string& text)
{
    std::map<std::string, uint32_t> registers;
    for (const std::string& line : lines(text)) {
        // The format takes at most 31 characters, which leaves room for the NUL. Of "sp 0x20000ff0
        // 0x20000ff0" only the name and the first number are read; a line without a hexadecimal
        // number after its name is left out.
        char name[32];
        unsigned value = 0;
        if (std::sscanf(line.c_str(), "%31s 0x%x", name, &value) == 2)
            registers[name] = value;
    }
    return registers;
}

// The frames of bt: the pc ("#1  0x0000008a in depth (n=2) at ...", frame 0
// has none and takes the one given) and the function.
std::vector<std::pair<uint32_t, std::string>> gdbBacktrace(const std::string& text, uint32_t pc)
{
    std::vector<std::pair<uint32_t, std::string>> frames;
    for (const std::string& line : lines(text)) {
        if (line.rfind('#', 0) != 0)
            continue;
        std::vector<std::string> words = debuggerfixtures::words(line);
        size_t name = 1;
        uint32_t address = pc;
        // "#1 0x0000008a in depth (n=2)" has the address at word 1, "in" at 2 and the name at 3.
        // "#0 main () at ..." has its name at word 1, where the defaults above point.
        if (words.size() > 3 && words[1].rfind("0x", 0) == 0 && words[2] == "in") {
            address = debuggerfixtures::hexValue(words[1]);
            name = 3;
        }
        if (name < words.size())
            frames.emplace_back(address, words[name]);
    }
    return frames;
}

// The value after "$N = " of a print, to the end of its line.
std::string printed(const std::string& text)
{
    // Only the first " = " counts, so "$1 = {x = 1, y = 2}" gives the whole "{x = 1, y = 2}". A
    // text without one is taken from its start.
    const size_t equals = text.find(" = ");
    std::string value = equals == std::string::npos ? text : text.substr(equals + 3);
    return value.substr(0, value.find('\n'));
}

// Reads four bytes of a register as seen from the given frame. The expectations are not fatal: for
// a name the debugger does not know the test fails, but the function still returns a number.
uint32_t registerOf(Session& session, const char* name, int frame = 0)
{
    quint64 value = 0;
    const int number = session.debugger->registerNumber(QLatin1String(name));
    EXPECT_GE(number, 0) << name;
    EXPECT_TRUE(session.debugger->readRegister(session.debugger->callFrame(frame), quint32(number), 4, true, value))
        << name;
    return uint32_t(value);
}

// gdb's map decides which registers are compared. The minimum of 17, as many as r0 to r12, sp, lr,
// pc and xpsr, keeps an output that could not be parsed from passing as an empty loop. Its failure
// leaves only this function, not the calling test.
void expectRegistersEqual(Session& session, const std::map<std::string, uint32_t>& gdb)
{
    ASSERT_GE(gdb.size(), 17u);
    for (const auto& [name, value] : gdb)
        EXPECT_EQ(registerOf(session, name.c_str()), value) << name;
}

TEST(GdbServerSession, StopsWhereGdbStopsWithTheSameRegisters)
{
    REQUIRE_QEMU_SESSION();
    const std::string elf = sessionprograms::sessionProgram(0);
    Reference reference(elf);
    // The mark names the output that follows it; the result maps those names to the text gdb
    // printed.
    const auto gdb = reference.run({"break main", "continue", Reference::mark("registers"), "info registers"});

    Session session;
    ASSERT_EQ(session.start(elf), "");
    ASSERT_TRUE(session.runToMain());
    expectRegistersEqual(session, gdbRegisters(gdb.at("registers")));
    EXPECT_EQ(session.debugger->sourceLineOfAddress(session.debugger->frameAddress(0)),
              sessionprograms::lineOf("int local = 7;"));
    EXPECT_TRUE(session.debugger->hitBreakpoints().isEmpty()) << "the initial breakpoint was deleted";

    // Started at an entry with the stop flag: the pc is there and nothing
    // ran, as gdb sees the reset state with the pc set.
    Reference atEntry(elf);
    // This puts the pc on main's very first instruction, while "break main" above stops behind the
    // prologue, so the two sets of registers are not interchangeable.
    const auto entry = atEntry.run({"set $pc = main", Reference::mark("registers"), "info registers"});
    // A new session is needed because the program of the first has already run to main and has
    // left the reset state.
    Session fresh;
    ASSERT_EQ(fresh.start(elf), "");
    fresh.debugger->startAtEntryPoint(QStringLiteral("main"), true);
    ASSERT_TRUE(fresh.debugger->poll());
    EXPECT_FALSE(fresh.debugger->poll()) << "a stop is reported once";
    expectRegistersEqual(fresh, gdbRegisters(entry.at("registers")));
}

TEST(GdbServerSession, TheBacktraceOfARecursionIsGdbs)
{
    REQUIRE_QEMU_SESSION();
    const std::string elf = sessionprograms::sessionProgram(0);
    const std::string line = std::to_string(sessionprograms::lineOf("the innermost call"));
    Reference reference(elf);
    // bt gives no address for frame 0 at the start of a line, so the pc is printed separately and
    // handed to gdbBacktrace.
    const auto gdb = reference.run(
        {"break session.c:" + line, "continue", Reference::mark("pc"), "print/x $pc", Reference::mark("bt"), "bt"});
    const uint32_t pc = debuggerfixtures::hexValue(printed(gdb.at("pc")).substr(2));
    const auto expected = gdbBacktrace(gdb.at("bt"), pc);
    // The calls with n 3, 2 and 1 and main make four frames, so a minimum of five also asks for
    // what lies outside main.
    ASSERT_GE(expected.size(), 5u) << gdb.at("bt");

    Session session;
    ASSERT_EQ(session.start(elf), "");
    ASSERT_TRUE(session.runToMain());
    ASSERT_TRUE(session.runToLine("the innermost call"));
    // Fatal, because the loop below indexes the debugger's frames by gdb's count.
    ASSERT_EQ(session.debugger->frameCount(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(session.debugger->frameAddress(int(i)), expected[i].first) << i;
        QString name;
        quint32 start = 0;
        session.debugger->functionNameAt(expected[i].first, name, start);
        EXPECT_EQ(name.toStdString(), expected[i].second) << i;
    }
    QString scope, file, function;
    int frameLine = 0;
    quint32 callAddress = 0, stackPointer = 0;
    // Frame 1 is the caller of the innermost call. Its address is where execution resumes after
    // the call, while its line is still that of the call statement.
    ASSERT_TRUE(session.debugger->frameLocation(session.debugger->callFrame(1), scope, file, function, frameLine,
                                                callAddress, stackPointer));
    EXPECT_EQ(function, QStringLiteral("depth"));
    EXPECT_EQ(callAddress, expected[1].first);
    EXPECT_EQ(frameLine, sessionprograms::lineOf("return n + depth(n - 1);"));
}

} // namespace

namespace {

// gdb's scalars of "name = value" lines (info locals, info args).
std::map<std::string, std::string> gdbScalars(const std::string& text)
{
    std::map<std::string, std::string> scalars;
    for (const auto& [name, value] : gdbsnapshot::detail::namedValues(text)) {
        const std::map<std::string, std::string> flat = gdbsnapshot::flatten(name, value);
        scalars.insert(flat.begin(), flat.end());
    }
    return scalars;
}

// The numeric scalars of gdb's that the builder's rows give otherwise, or
// miss; compared counts those found.
std::vector<std::string> disagreements(const RecordingBuilder& builder, const std::map<std::string, std::string>& gdb,
                                       int& compared)
{
    // Only gdb's scalars are walked, so a row that gdb does not have is no disagreement. The count
    // starts at 0 each time, as callers pass the same variable again and must check it between
    // calls.
    std::vector<std::string> found;
    compared = 0;
    for (const auto& [path, text] : gdb) {
        bool isFloat = false;
        int64_t integer = 0;
        double real = 0;
        // Values that do not start with a number are neither compared nor counted, which is why
        // the callers also demand a minimum for compared.
        if (!gdbsnapshot::leadingNumber(text, isFloat, integer, real))
            continue;
        const RecordingBuilder::Row* row = builder.find(QString::fromStdString(path));
        // gdb prints a character array as a text; its flattening adds the
        // terminating NUL one past the array.
        const size_t open = path.rfind('[');
        // For an array of 5 characters gdb's text may yield name[5] as 0. With no such row, the 5
        // is read after the bracket and name[4] is looked up; if that exists, the entry is
        // skipped. Index 0 is not excused, since no element stands before it.
        if (!row && text == "0" && open != std::string::npos && path.back() == ']') {
            const int index = std::atoi(path.c_str() + open + 1);
            const std::string before = path.substr(0, open + 1) + std::to_string(index - 1) + "]";
            if (index > 0 && builder.find(QString::fromStdString(before)))
                continue;
        }
        // A row of another kind than 'v' is reported like a missing one and does not raise the
        // count.
        if (!row || row->kind != 'v') {
            found.push_back(path + ": missing, gdb " + text);
            continue;
        }
        ++compared;
        // Integers are compared in their low 32 bits, so -1 from one side and 4294967295 from the
        // other agree. Floating values may differ by less than 1e-6, as gdb's have gone through
        // decimal text.
        const bool same = isFloat ? std::abs(row->value.toDouble() - real) < 1e-6
                                  : uint32_t(row->value.toLong()) == uint32_t(integer);
        if (!same)
            found.push_back(path + ": ours " + row->value.toString().toStdString() + ", gdb " + text);
    }
    return found;
}

std::string joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts)
        all += "\n  " + text;
    return all;
}

TEST(GdbServerSession, VariablesAreGdbs)
{
    REQUIRE_QEMU_SESSION();
    const char* const globals[] = {"point", "pp", "flags", "arr", "g_counter", "sink"};
    // One place to compare at: the optimisation level of the program, the source text that marks
    // the line, and the least number of numeric scalars that must be found on both sides.
    struct Stop {
        int optimisation;
        const char* marker;
        // Scalars compared at least: of the locals, of the arguments.
        int locals;
        int arguments;
    };
    // The -O1 stop has the register variable and an argument known by its
    // value at entry.
    for (const Stop& stop : {Stop{0, "the stop in many", 80, 1}, Stop{1, "the stop in scale", 1, 1},
                             Stop{0, "the innermost call", 0, 1}}) {
        SCOPED_TRACE(stop.marker);
        const std::string elf = sessionprograms::sessionProgram(stop.optimisation);
        const int line = sessionprograms::lineOf(stop.marker);
        std::vector<std::string> commands = {"break session.c:" + std::to_string(line),
                                             "continue",
                                             Reference::mark("locals"),
                                             "info locals",
                                             Reference::mark("args"),
                                             "info args"};
        // Each global gets a mark of its own, since the answer to print does not repeat the name.
        for (const char* name : globals) {
            commands.push_back(Reference::mark(name));
            commands.push_back(std::string("print ") + name);
        }
        Reference reference(elf);
        const auto gdb = reference.run(commands);
        // Checked before the first at(), which would throw on a missing mark. The error output of
        // gdb, where there is any, becomes the message.
        ASSERT_TRUE(gdb.count("locals")) << joined({gdb.count("error") ? gdb.at("error") : ""});

        Session session;
        ASSERT_EQ(session.start(elf), "");
        ASSERT_TRUE(session.runToMain());
        ASSERT_TRUE(session.runToLine(stop.marker));
        DebuggerCallFrame* frame = session.debugger->callFrame(0);

        RecordingBuilder locals;
        session.debugger->locals(frame, &locals);
        int compared = 0;
        std::vector<std::string> found = disagreements(locals, gdbScalars(gdb.at("locals")), compared);
        EXPECT_TRUE(found.empty()) << "locals" << joined(found);
        EXPECT_GE(compared, stop.locals) << locals.lines().join(QLatin1Char('\n')).toStdString();

        RecordingBuilder arguments;
        session.debugger->arguments(frame, &arguments);
        found = disagreements(arguments, gdbScalars(gdb.at("args")), compared);
        EXPECT_TRUE(found.empty()) << "arguments" << joined(found);
        EXPECT_GE(compared, stop.arguments);

        RecordingBuilder all;
        session.debugger->globals(&all);
        std::map<std::string, std::string> printedGlobals;
        for (const char* name : globals) {
            // The name passed in becomes the root of the paths, so that the elements of arr can be
            // looked up among the builder's rows.
            const std::map<std::string, std::string> flat = gdbsnapshot::flatten(name, printed(gdb.at(name)));
            printedGlobals.insert(flat.begin(), flat.end());
        }
        found = disagreements(all, printedGlobals, compared);
        EXPECT_TRUE(found.empty()) << "globals" << joined(found);
        // The builder is given the program's globals, but only the scalars of the six names above
        // are compared; at least twelve have to be numbers found on both sides.
        EXPECT_GE(compared, 12);
    }
}

} // namespace

namespace {

// The frame is fetched anew on every call, so the context belongs to the current stop and not to
// one before a step.
EvaluationContext frameContext(Session& session, int frame = 0)
{
    EvaluationContext context;
    context.frame = session.debugger->callFrame(frame);
    return context;
}

qint64 evaluated(Session& session, const char* text)
{
    ExpressionValue value;
    EXPECT_TRUE(session.debugger->evaluateValue(frameContext(session), QLatin1String(text), value)) << text;
    return value.toLong();
}

TEST(GdbServerSession, ExpressionsAndAssignmentsAreGdbs)
{
    REQUIRE_QEMU_SESSION();
    const std::string elf = sessionprograms::sessionProgram(0);
    const char* const expressions[] = {"pp->y", "arr[2] + 1", "$r0", "$sp", "here.x + local", "flags.c"};
    // Both sides take two source steps from main's first line before anything is evaluated, so
    // that local, which is set on that line, has its value.
    std::vector<std::string> commands = {"break main", "continue", "next", "next"};
    for (size_t i = 0; i < std::size(expressions); ++i) {
        commands.push_back(Reference::mark(std::to_string(i)));
        commands.push_back(std::string("print ") + expressions[i]);
    }
    Reference reference(elf);
    const auto gdb = reference.run(commands);

    Session session;
    ASSERT_EQ(session.start(elf), "");
    ASSERT_TRUE(session.runToMain());
    for (int i = 0; i < 2; ++i) {
        session.debugger->stepOver(false);
        // A step only sets the program going; without the wait the next one would be asked of a
        // running target.
        ASSERT_TRUE(session.waitForStop());
    }
    for (size_t i = 0; i < std::size(expressions); ++i) {
        ASSERT_TRUE(gdb.count(std::to_string(i)));
        bool isFloat = false;
        int64_t integer = 0;
        double real = 0;
        const std::string text = printed(gdb.at(std::to_string(i)));
        ASSERT_TRUE(gdbsnapshot::leadingNumber(text, isFloat, integer, real)) << text;
        // Both sides are cut to 32 bits, so a register that one of them gives as signed still
        // agrees.
        EXPECT_EQ(uint32_t(evaluated(session, expressions[i])), uint32_t(integer)) << expressions[i] << ": " << text;
    }

    session.debugger->assign(frameContext(session), QStringLiteral("point.y"), QStringLiteral("99"));
    session.debugger->assign(frameContext(session), QStringLiteral("flags.b"), QStringLiteral("3"));
    EXPECT_EQ(evaluated(session, "point.y"), 99);
    // gdb on the same qemu, once this link has gone, reads the new values
    // and the bit field's neighbours unchanged.
    session.target->disconnect();
    const std::string after = qemutarget::gdbBatch(
        session.qemu.port(), {"print point", "print flags", "print/x *(unsigned short*)&flags"}, nullptr, elf);
    EXPECT_NE(after.find("{x = 1, y = 99}"), std::string::npos) << after;
    EXPECT_NE(after.find("{a = 5, b = 3, c = 17}"), std::string::npos) << after;
    // With b at 3 the halfword is 5 + 3 * 8 + 17 * 128 = 2205, which is 0x89d: a starts at bit 0,
    // b at bit 3 and c at bit 7. A change to a neighbour would show in this number.
    EXPECT_NE(after.find("= 0x89d"), std::string::npos) << after;
}

// Runs one step of an action list: N next, S step, F finish, n nexti, s
// stepi.
void act(Session& session, char action)
{
    // An upper-case letter steps by source line, a lower-case one by instruction. Any letter not
    // named here ends in the step out, which needs a caller in frame 1. The stop is not awaited
    // here; that is left to the calling test.
    if (action == 'N' || action == 'n')
        session.debugger->stepOver(action == 'n');
    else if (action == 'S' || action == 's')
        session.debugger->stepInto(action == 's');
    else
        session.debugger->stepOut(session.debugger->callFrame(1));
}

TEST(GdbServerSession, StepsEndWhereGdbsDo)
{
    REQUIRE_QEMU_SESSION();
    const std::string elf = sessionprograms::sessionProgram(0);
    // Over calls from main's first line; into the recursion; out of it and
    // into and out of the next calls; instructions into and over a call.
    for (const std::string actions : {"NNNNN", "NNNSSSSSFFFSSFSSF", "NNnnnnsssssnnnnnn"}) {
        SCOPED_TRACE(actions);
        std::vector<std::string> commands = {"break main", "continue"};
        // The at() below throws on a letter that is missing here, so a new action needs an entry
        // in this map as well as a branch in act.
        const std::map<char, std::string> gdbCommand = {
            {'N', "next"}, {'S', "step"}, {'F', "finish"}, {'n', "nexti"}, {'s', "stepi"}};
        // The pc is printed after every command and marked with the index of the action, so step i
        // of the debugger is compared with step i of gdb.
        for (size_t i = 0; i < actions.size(); ++i) {
            commands.push_back(gdbCommand.at(actions[i]));
            commands.push_back(Reference::mark(std::to_string(i)));
            commands.push_back("print/x $pc");
        }
        Reference reference(elf);
        const auto gdb = reference.run(commands);

        Session session;
        ASSERT_EQ(session.start(elf), "");
        ASSERT_TRUE(session.runToMain());
        for (size_t i = 0; i < actions.size(); ++i) {
            act(session, actions[i]);
            ASSERT_TRUE(session.waitForStop()) << i;
            ASSERT_TRUE(gdb.count(std::to_string(i))) << i;
            const uint32_t expected = uint32_t(std::stoul(printed(gdb.at(std::to_string(i))), nullptr, 16));
            // A mismatch does not end the loop, and the steps after it start from the wrong place,
            // so the first one reported is the one to look at.
            EXPECT_EQ(session.debugger->frameAddress(0), expected)
                << "after " << i + 1 << " " << actions[i] << ", line "
                << session.debugger->sourceLineOfAddress(session.debugger->frameAddress(0));
        }
    }
}

} // namespace

namespace {

TEST(GdbServerSession, DisassemblyNextStatementAndLocatedRegisters)
{
    REQUIRE_QEMU_SESSION();
    const std::string elf = sessionprograms::sessionProgram(0);
    Session session;
    ASSERT_EQ(session.start(elf), "");
    ASSERT_TRUE(session.runToMain());

    // The listing around the pc, read from the target.
    const quint32 pc = session.debugger->frameAddress(0);
    // The window has to be set around the pc before the lines are taken. lineOfAddress counts from
    // 1 within this listing, so line - 1 is the index.
    session.debugger->setDisassemblyWindow(pc);
    QStringList listing;
    session.debugger->disassemblyLines(listing);
    const int line = session.debugger->lineOfAddress(pc);
    ASSERT_GT(line, 0);
    const std::map<uint32_t, debuggerfixtures::ObjdumpInstruction> objdump = debuggerfixtures::objdumpInstructions(elf);
    ASSERT_TRUE(objdump.count(pc));
    // Only the mnemonic is compared, in a base form, because two disassemblers may write the
    // operands differently.
    EXPECT_TRUE(listing[line - 1].trimmed().startsWith(
        QString::fromStdString(debuggerfixtures::baseMnemonic(objdump.at(pc).mnemonic))))
        << listing[line - 1].toStdString();
    // runToMain stops behind the prologue, which takes 6 bytes here.
    EXPECT_EQ(session.debugger->addressDescription(pc), QStringLiteral("main + 0x6"));

    // The next statement moves the pc to the line's address.
    const Path source(sessionprograms::sessionSource());
    const int depthCall = sessionprograms::lineOf("sink = depth(3);");
    EXPECT_EQ(session.debugger->setNextStatement(source, depthCall), 1);
    // The pc is moved without running the program, so frame 0 has the new address at once and no
    // stop is awaited.
    EXPECT_EQ(session.debugger->frameAddress(0), session.debugger->lineAddress(QString(), source, depthCall));

    // Located with the registers of the recursion's second frame, the
    // debugger shows the stack from there; the target's registers again
    // from the top.
    ASSERT_TRUE(session.runToLine("the innermost call"));
    const int frames = session.debugger->frameCount();
    DebuggerCallFrame* second = session.debugger->callFrame(1);
    // The values are collected in the order of registerNames. locateWithRegisters gets only a
    // pointer and a count, so nothing but the position tells it which register a value belongs to.
    std::vector<quint32> registers;
    for (const QString& name : session.debugger->registerNames()) {
        quint64 value = 0;
        session.debugger->readRegister(second, quint32(session.debugger->registerNumber(name)), 4, true, value);
        registers.push_back(quint32(value));
    }
    const quint32 secondPc = session.debugger->frameAddress(1);
    session.debugger->locateWithRegisters(registers.data(), int(registers.size()));
    EXPECT_EQ(session.debugger->frameAddress(0), secondPc);
    // Seen from the second frame's registers the innermost call is no longer on the stack: five
    // frames would become four.
    EXPECT_EQ(session.debugger->frameCount(), frames - 1);
    session.debugger->locateWithTargetRegisters();
    EXPECT_EQ(session.debugger->frameCount(), frames);
    EXPECT_EQ(session.debugger->threadNames().size(), 1);
}

} // namespace
