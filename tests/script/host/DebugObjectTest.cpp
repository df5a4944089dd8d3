// The Debug object: its method table, the "&" symbol lookup in a real
// program built by arm-none-eabi-gcc (addresses from arm-none-eabi-nm), and
// expressions evaluated by a debugger that reports value trees as the
// debugger layer does.
#include "FakeWindow.h"

#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ExpressionValue.h"
#include "objfile/ElfFile.h"
#include "objfile/ObjectFileInterface.h"
#include "script/engine/ESContext.h"
#include "script/host/DebugScriptObjectClass.h"
#include "script/host/JavaScriptVariableView.h"

#include "tests/dwarf/ImageEvaluator.h"

#include "tests/support/ZqPaths.h"
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The active object file over the ELF reader: symbols by name.
class DebugTestObjectFile : public ObjectFileInterface {
public:
    explicit DebugTestObjectFile(const QString& file) : elf(false) { elf.load(Path(file)); }

    // Sizes, enumeration, sections and the call graph are stubs; only findSymbol and path answer
    // from the ELF file.
    unsigned codeSize() override { return 0; }
    unsigned dataSize() override { return 0; }
    unsigned constSize() override { return 0; }
    void rewindSymbols() override {}
    std::unique_ptr<SymbolInformation> nextSymbol() override { return nullptr; }
    // Null means that the name is unknown, which is the case where Debug.evaluate turns to the
    // debugger.
    std::unique_ptr<SymbolInformation> findSymbol(const QString& name) override
    {
        ++lookups;
        const ElfSymbol* symbol = elf.findSymbol(name);
        if (!symbol)
            return nullptr;
        // Binding 0 is a local symbol in ELF, so the flag is true for symbols private to their
        // object file.
        return std::make_unique<SymbolInformation>(int(symbol->type()), symbol->name, symbol->value(),
                                                   symbol->entry->st_size, QString(), QString(), QString(), 0,
                                                   symbol->binding() == 0, 0);
    }
    bool segments(std::vector<std::unique_ptr<SegmentInformation>>&) override { return false; }
    bool sections(std::vector<std::unique_ptr<SectionInformation>>&) override { return false; }
    Path path() override { return elf.path(); }
    void rewindCallGraph() override {}
    std::unique_ptr<SymbolInformation> nextCallGraphRoot() override { return nullptr; }
    bool callees(uint32_t, std::vector<CallSite>&) override { return false; }

    ElfFile elf;
    int lookups = 0;
};

// A debugger stopped in main at 0x8010 (/src/main.c line 12) that knows
// the expressions "s" (a structure), "n" (a number) and "none" (nothing);
// any other text does not parse.
class DebugTestDebugger : public SymbolicDebuggerInterface {
public:
    // Tests set the count to 0 to play a session without a call frame.
    int frameCount() override { return frames; }
    quint32 frameAddress(int) override { return 0x8010; }
    // The range is half open, 0x8000 up to 0x80FF. Outside it the outputs stay untouched, so the
    // caller keeps the name it passed in.
    void functionNameAt(quint32 address, QString& name, quint32& start) override
    {
        if (address >= 0x8000 && address < 0x8100) {
            name = QStringLiteral("main");
            start = 0x8000;
        }
    }
    // The address is ignored: the place is the same for each call, and the outputs without a name
    // are left as the caller set them.
    void locateAddress(quint32, QString& function, Path& file, QString&, int& line, int&, int&) override
    {
        function = QStringLiteral("main");
        file = Path(QStringLiteral("/src/main.c"));
        line = 12;
    }
    // Has three endings that callers must tell apart: true after reporting values to the builder,
    // false for an expression without a value, and a ParserException for text that does not parse.
    bool evaluateExpression(const EvaluationContext& context, const QString& name, const QString& expression,
                            VariableListBuilder* builder) override
    {
        // Recorded before the expression is examined, so names also lists texts that then fail.
        // Tests count on this to tell a refused expression from one that was never asked.
        seen = context;
        names.append(name + QLatin1Char('=') + expression);
        builder->setContext(context);
        // Structures and arrays carry no value of their own; their content comes from the calls
        // between begin and end.
        const ExpressionValue none;
        if (expression == QLatin1String("s")) {
            // The handle must be passed to endStructure, and the array inside has to be closed
            // first. The structure gets three members: a, b and v.
            auto s = builder->beginStructure(name, expression, none, QStringLiteral("struct S"), QString(), 16);
            builder->addValue(QStringLiteral("a"), QStringLiteral("s.a"), ExpressionValue(qint64(-3), 4),
                              QStringLiteral("int"), QString());
            builder->addValue(QStringLiteral("b"), QStringLiteral("s.b"), ExpressionValue(QStringLiteral("hi"), 2),
                              QStringLiteral("char *"), QString());
            int count = 2;
            builder->limitArrayElements(QStringLiteral("s.v"), QStringLiteral("int[2]"), count);
            auto v = builder->beginArray(QStringLiteral("v"), QStringLiteral("s.v"), none, QStringLiteral("int[2]"),
                                         QString(), 8);
            builder->addValue(QStringLiteral("[0]"), QStringLiteral("s.v[0]"), ExpressionValue(qint64(5), 4),
                              QStringLiteral("int"), QString());
            builder->addValue(QStringLiteral("[1]"), QStringLiteral("s.v[1]"), ExpressionValue(qint64(6), 4),
                              QStringLiteral("int"), QString());
            builder->endArray(v);
            builder->endStructure(s);
            return true;
        }
        if (expression == QLatin1String("n")) {
            builder->addValue(name, expression, ExpressionValue(qint64(42), 4), QStringLiteral("int"), QString());
            return true;
        }
        if (expression == QLatin1String("none"))
            return false;
        // The script does not see this exception: Debug.evaluate answers undefined, as it does for
        // false.
        throw ParserException(QStringLiteral("syntax error"));
    }
    DebuggerCallFrame* callFrame(int) override { return nullptr; }
    void listLocals(DebuggerCallFrame*, VariableListBuilder*) override {}

    int frames = 1;
    EvaluationContext seen;
    QStringList names;
};

// A debugger over the program's image: the real DWARF walk reports the
// globals named by the expression; other texts do not parse.
class DebugTestImageDebugger : public SymbolicDebuggerInterface {
public:
    explicit DebugTestImageDebugger(const QString& file)
        : program(dwarffixtures::loadProgram(file.toStdString())),
          evaluator(std::make_unique<ImageEvaluator>(program.elf.get(), program.dwarf.get()))
    {
    }

    int frameCount() override { return 1; }
    // Takes the address of main from the symbol table without a check, so the loaded program has
    // to define main.
    quint32 frameAddress(int) override { return program.elf->findSymbol(QStringLiteral("main"))->value(); }
    void functionNameAt(quint32, QString&, quint32&) override {}
    void locateAddress(quint32, QString&, Path&, QString&, int&, int&, int&) override {}
    // Works for plain globals only: the name must have both a DWARF entry, which gives the type,
    // and an ELF symbol, which gives the address.
    bool evaluateExpression(const EvaluationContext& context, const QString& name, const QString& expression,
                            VariableListBuilder* builder) override
    {
        builder->setContext(context);
        DwarfDebuggingInformationEntry* entry = program.dwarf->findQualifiedName({expression});
        const ElfSymbol* symbol = program.elf->findSymbol(expression);
        if (!entry || !symbol)
            throw ParserException(QStringLiteral("unknown symbol"));
        DwarfDebuggingInformationEntry* type = evaluator->targetType(entry);
        // Joins the address from the symbol table with the type and size from DWARF; addVariable
        // then walks the type and reports its members to the builder.
        VarInfo* info = evaluator->newVarInfo(3, symbol->value(), type, qint32(evaluator->typeSize(type)));
        evaluator->addVariable(name, expression, info, builder, 0);
        return true;
    }
    DebuggerCallFrame* callFrame(int) override { return nullptr; }
    void listLocals(DebuggerCallFrame*, VariableListBuilder*) override {}

    // Must stay declared before the evaluator, which is built from raw pointers into the program
    // and has to be destroyed before it.
    dwarffixtures::LoadedProgram program;
    std::unique_ptr<ImageEvaluator> evaluator;
};

// The value of a symbol as arm-none-eabi-nm prints it, or -1.
qint64 nmAddress(const QString& elf, const QString& name)
{
    QProcess nm;
    nm.start(QStringLiteral("arm-none-eabi-nm"), {elf});
    // Also taken when the tool is not installed, since waiting for a process that did not start
    // fails.
    if (!nm.waitForFinished(10000) || nm.exitCode() != 0)
        return -1;
    for (const QString& line : QString::fromLatin1(nm.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A defined symbol has three fields: address, type letter and name. An undefined one has
        // no address and leaves two, so it is passed over.
        if (fields.size() == 3 && fields[2] == name)
            return fields[0].toLongLong(nullptr, 16);
    }
    return -1;
}

// The value must be an object, since its pointer is followed without a check.
ESValue debugProperty(ESContext& context, const ESValue& object, const char* name)
{
    return object.object->esClass->get(&context, object.object, internAtom(QString::fromLatin1(name)));
}

class DebugObjectTest : public ::testing::Test {
protected:
    DebugObjectTest() : context(new ESContext)
    {
        // The context has to be initialized first, because registering puts Debug on its global
        // object. The window is a member and thus already constructed here.
        ESContext::initialize(context.get());
        registerDebugObject(context.get(), &window.objects.debugClass);
    }

    // The completion's text, or "THROW: " with the error's message and line.
    QString run(const QString& text)
    {
        const ESCompletion completion = context->evaluate(QString(), text);
        if (completion.kind == ESCompletion::Normal)
            return context->toString(completion.value);
        // Reads the properties of the thrown value directly, so a script run here may throw error
        // objects but not plain values such as a number.
        return QStringLiteral("THROW: ") + context->toString(debugProperty(*context, completion.value, "message")) +
               QLatin1Char(' ') + context->toString(debugProperty(*context, completion.value, "lineNumber"));
    }

    std::unique_ptr<ESContext> context;
    FakeWindow window;
    DebugTestDebugger debugger;
};

} // namespace

TEST_F(DebugObjectTest, ThirtyTwoMethodsWithLengthAndHelpAndThirtyRaiseNotSupported)
{
    const char* unsupported[] = {"breakexpr",
                                 "breakline",
                                 "breaknow",
                                 "deletebreak",
                                 "showbreak",
                                 "showexceptions",
                                 "enableexception",
                                 "stepinto",
                                 "stepover",
                                 "stepout",
                                 "go",
                                 "print",
                                 "printregisters",
                                 "printlocals",
                                 "printglobals",
                                 "wait",
                                 "stopped",
                                 "quit",
                                 "locate",
                                 "locatepc",
                                 "locateregisters",
                                 "where",
                                 "disassembly",
                                 "source",
                                 "getfilename",
                                 "getlinenumber",
                                 "setprintradix",
                                 "setprintarray",
                                 "setprintstring",
                                 "echo"};
    // With a debugger present, the error cannot be put down to a missing session; the empty name
    // list afterwards shows that no call evaluated anything.
    window.activeDebugger = &debugger;
    for (const char* name : unsupported) {
        EXPECT_EQ(run(QStringLiteral("\nDebug.%1(1, 2)").arg(QLatin1String(name))), "THROW: Not supported 2") << name;
    }
    EXPECT_TRUE(debugger.names.isEmpty());

    EXPECT_EQ(context->globalObject->findOwn(internAtom(QStringLiteral("Debug"))) != nullptr, true);
    EXPECT_EQ(run(QStringLiteral("Debug.breakline.length + ',' + Debug.evaluate.length + ',' + Debug.go.length")),
              "2,1,0");
    EXPECT_EQ(run(QStringLiteral("Debug.getlinenumber.help")),
              "<b>Debug.getlineumber()</b> return located linenumber.");
    ESValue debug = debugProperty(*context, ESValue(context->globalObject), "Debug");
    // The thirty names above plus evaluate and getfunction, the two that work.
    EXPECT_EQ(debug.object->properties.size(), 32u);
    // The qualified names do not follow one pattern, and the ids are not plain indices:
    // getfunction has 33 in a table of 32. The samples hold both as they are.
    const struct {
        const char* name;
        const char* qualified;
        int id;
    } names[] = {{"evaluate", "Debug.prototype.evaluate", 12},
                 {"disassembly", "debug.property.disassembly", 25},
                 {"stepout", "Debug.property.stepout", 11},
                 {"getfunction", "Debug.property.getfunction", 33}};
    for (const auto& k : names) {
        ESObject* function = debugProperty(*context, debug, k.name).object;
        EXPECT_EQ(context->toString(function->value), QLatin1String(k.qualified));
        EXPECT_EQ(function->methodId, k.id);
    }
}

TEST_F(DebugObjectTest, SymbolAddressesFromTheActiveObjectFile)
{
#ifndef ZQ_SCRIPT_HOST_DEBUGGEE
    GTEST_SKIP() << "no arm-none-eabi-gcc";
#else
    const QString elf = QString::fromStdString(ZQ_SCRIPT_HOST_DEBUGGEE);
    const qint64 mainAddress = nmAddress(elf, QStringLiteral("main"));
    if (mainAddress < 0)
        GTEST_SKIP() << "no arm-none-eabi-nm";
    // An address above 0x7FFFFFFF is needed to show how the script number treats the top bit.
    ASSERT_EQ(nmAddress(elf, QStringLiteral("far_away")), 0x90000000);
    DebugTestObjectFile objectFile(elf);
    window.objectFile = &objectFile;

    // No debug session: the lookup works; anything else is undefined.
    EXPECT_EQ(run(QStringLiteral("Debug.evaluate('&main')")), QString::number(mainAddress));
    // The address comes back as a signed 32-bit number: 0x90000000 is 2415919104, less 4294967296
    // gives -1879048192. The blanks around the name are ignored.
    EXPECT_EQ(run(QStringLiteral("Debug.evaluate('& far_away ')")), "-1879048192");
    // The first text names no symbol and the second lacks the ampersand; with no debugger to ask,
    // both give undefined.
    EXPECT_EQ(run(QStringLiteral("typeof Debug.evaluate('&nosuch') + typeof Debug.evaluate('counter')")),
              "undefinedundefined");

    // A debug session is asked only when the symbol is not found.
    window.activeDebugger = &debugger;
    EXPECT_EQ(run(QStringLiteral("Debug.evaluate('&twice')")),
              QString::number(nmAddress(elf, QStringLiteral("twice"))));
    // Twice was found in the object file, so the debugger must not have been asked.
    EXPECT_TRUE(debugger.names.isEmpty());
    EXPECT_EQ(run(QStringLiteral("typeof Debug.evaluate('&nosuch')")), "undefined");
    // The whole text, ampersand included, goes to the debugger as both name and expression.
    EXPECT_EQ(debugger.names, QStringList({"&nosuch=&nosuch"}));
#endif
}

TEST_F(DebugObjectTest, TheDwarfWalkOfRealGlobalsBecomesScriptValues)
{
#ifndef ZQ_SCRIPT_HOST_DEBUGGEE
    GTEST_SKIP() << "no arm-none-eabi-gcc";
#else
    DebugTestImageDebugger image(QString::fromStdString(ZQ_SCRIPT_HOST_DEBUGGEE));
    // Stops with the loader's own message if the program could not be read, before its tables are
    // used.
    ASSERT_EQ(image.program.error, "");
    window.activeDebugger = &image;
    // The length of a structure is its number of members, here a, name, list and inner, while that
    // of the array is its number of elements. The character data arrives as one text.
    EXPECT_EQ(run(QStringLiteral("p = Debug.evaluate('pair_value'); p.a + '|' + p.name + '|' + p.list.join(',') + "
                                 "'|' + p.list.length + '|' + p.inner.flag + '|' + p.length")),
              "-7|xyz|1,2,3|3|1|4");
    // The sum shows that the value is a number; a text would have given 51.
    EXPECT_EQ(run(QStringLiteral("Debug.evaluate('counter') + 1")), "6");
    EXPECT_EQ(run(QStringLiteral("Debug.evaluate('greeting')")), "hello");
    EXPECT_EQ(run(QStringLiteral("typeof Debug.evaluate('nosuch')")), "undefined");

    // The same walk as variants.
    QVariantBuilder variants;
    // Calls the debugger without a script, so the same reports go to a builder that makes variants
    // instead of script objects.
    ASSERT_TRUE(image.evaluateExpression(EvaluationContext(), QStringLiteral("pair_value"),
                                         QStringLiteral("pair_value"), &variants));
    const QVariantMap map = variants.result().toMap();
    // The map sorts its keys, so this is alphabetical order and not the order of the members in
    // the structure.
    EXPECT_EQ(map.keys(), QStringList({"a", "inner", "list", "name"}));
    EXPECT_EQ(map.value("a"), QVariant(qlonglong(-7)));
    EXPECT_EQ(map.value("name").toString(), "xyz");
    EXPECT_EQ(map.value("list").toList().size(), 3);
    EXPECT_EQ(map.value("list").toList().value(2).toInt(), 3);
    EXPECT_EQ(map.value("inner").toMap().value("flag").toInt(), 1);
#endif
}

TEST_F(DebugObjectTest, ExpressionsBecomeScriptValues)
{
    window.activeDebugger = &debugger;
    // The result is kept in the global s, which the later scripts of this test read again.
    EXPECT_EQ(run(QStringLiteral("s = Debug.evaluate('s'); s.a + ',' + s.b + ',' + s.length + ',' + s.v.length + "
                                 "',' + s.v.join('+') + ',' + typeof s.b")),
              "-3,hi,3,2,5+6,string");
    // The address is that of the call frame, and file and line are what locateAddress gave for it.
    EXPECT_EQ(debugger.seen.address, 0x8010u);
    EXPECT_EQ(debugger.seen.file.toString(), "/src/main.c");
    EXPECT_EQ(debugger.seen.line, 12);
    EXPECT_TRUE(debugger.seen.scope.isEmpty());
    EXPECT_EQ(debugger.names, QStringList({"s=s"}));

    // Each evaluation starts afresh; the earlier object stays as it was.
    EXPECT_EQ(run(QStringLiteral("Debug.evaluate('n') + 1 + ',' + s.a")), "43,-3");
    // The first text makes the debugger throw and the second makes it answer false; a script
    // cannot tell the two apart.
    EXPECT_EQ(run(QStringLiteral("typeof Debug.evaluate('1 +') + typeof Debug.evaluate('none')")),
              "undefinedundefined");

    // Without frames nothing is evaluated.
    debugger.frames = 0;
    EXPECT_EQ(run(QStringLiteral("typeof Debug.evaluate('n')")), "undefined");
    // The four are s, n, the text that does not parse and none; the call without frames added
    // nothing.
    EXPECT_EQ(debugger.names.size(), 4);
}

TEST_F(DebugObjectTest, FunctionNamesOfAddresses)
{
    // No debugger is active yet. The brackets make an empty text visible in the result.
    EXPECT_EQ(run(QStringLiteral("'[' + Debug.getfunction(0x8004) + ']'")), "[]");
    window.activeDebugger = &debugger;
    EXPECT_EQ(run(QStringLiteral("Debug.getfunction(0x8004)")), "main");
    // An address outside every known function gives an empty text and not undefined, which the
    // typeof confirms.
    EXPECT_EQ(run(QStringLiteral("'[' + Debug.getfunction(0) + ']' + typeof Debug.getfunction(0)")), "[]string");
    // The address is cut to 32 bits: 0x100008004 becomes 0x8004, which lies in main.
    EXPECT_EQ(run(QStringLiteral("Debug.getfunction(0x100008004)")), "main");
}
