#include "import/LinkerScript.h"
#include "import/LinkerScriptExpression.h"
#include "import/LinkerScriptTokenizer.h"

#include "ImportTestSupport.h"
#include "base/HException.h"
#include "import/DuvurovImport.h"
#include "import/ImporterHelpers.h"
#include "import/ProjectCreation.h"

#include "QtTestSupport.h"
#include "TestSupport.h"
#include "tests/project/TestProjectSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const char* const kHeader = "define memory with size = 4G;\n\n";

const char* const kBlocks =
    "define block ctors { section .ctors, section .ctors.*, block with alphabetical order { init_array } };\n"
    "define block dtors { section .dtors, section .dtors.*, block with reverse alphabetical order { fini_array } };\n"
    "define block exidx { section .ARM.exidx, section .ARM.exidx.* };\n"
    "define block tbss  { section .tbss,  section .tbss.*  };\n"
    "define block tdata { section .tdata, section .tdata.* };\n"
    "define block tls   { block tbss, block tdata };\n"
    "define block heap  with size = __HEAPSIZE__, alignment = 8, readwrite access { };\n"
    "define block stack with size = __STACKSIZE__, alignment = 8, readwrite access { };\n"
    "do not initialize  { section .non_init };\n"
    "initialize by copy { section .fast };\n"
    "\n\n";

const char* const kGenericSymbols = "define symbol __StackTop=__stack_end__;\n"
                                    "define symbol __data_end__=0;\n"
                                    "define symbol __data_start__=0;\n"
                                    "define symbol __etext=0;\n"
                                    "\n\n";

const char* const kStackEnd = "define symbol __stack_end__ = _estack;\n";

#define TEXT_PLACEMENT                                                                                                 \
    "section .init, section .init.*, section .text, section *.text.*, section .rodata, section .rodata.*, "            \
    "section .zarqin.*, block exidx, block ctors, block dtors"

QString dataScript(const QString& name)
{
    return QStringLiteral(ZQ_TEST_DATA_DIR "/ldscripts/") + name;
}
QString corpus(const QString& path)
{
    return QStringLiteral(ZQ_CORPUS_DIR "/") + path;
}

// The whole placement file for the lines a script contributes.
QString placementFile(bool stm32Layout, const QString& defines, const QString& placements)
{
    return QLatin1String(kHeader) + defines + QLatin1String(kBlocks) +
           (stm32Layout ? QString() : QLatin1String(kGenericSymbols)) + placements +
           (stm32Layout ? QLatin1String(kStackEnd) : QString());
}

// A project in a temporary directory whose scripts are converted for the
// configuration "Internal"; a conversion writes its placement file as an
// import's save would.
struct Conversion {
    QTemporaryDir dir;
    TestProjectSystem system;
    ProjectElement* project = nullptr;

    explicit Conversion(const QString& pattern = QDir::tempPath() + QStringLiteral("/ldscript-XXXXXX")) : dir(pattern)
    {
        pendingImportFiles.clear();
        ProjectElement* solution = system.createSolution(QStringLiteral("project"), dir.path());
        project = system.createProject(solution, QStringLiteral("P"), dir.path(), QStringLiteral("Executable"));
    }
    ~Conversion() { pendingImportFiles.clear(); }

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    void copy(const QString& from, const QString& name) const
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile::remove(path(name));
        ASSERT_TRUE(QFile::copy(from, path(name))) << from.toStdString();
    }

    void run(bool stm32Layout, const QString& scriptName)
    {
        convertLinkerScript(stm32Layout, project, QStringLiteral("Internal"), dir.path(), scriptName);
        writePendingImportFiles();
    }

    // The message of the conversion's failure; the file is then neither
    // written nor pending, and no option is set.
    std::string failure(bool stm32Layout, const QString& scriptName)
    {
        const std::string message = messageOf([&] { run(stm32Layout, scriptName); });
        EXPECT_TRUE(pendingImportFiles.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path(scriptName.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".icf"))));
        EXPECT_EQ(project->configurationChild(QStringLiteral("Internal")), nullptr);
        return message;
    }

    QString file(const QString& name) const { return QString::fromLatin1(readTextFile(path(name))); }

    QString option(const char* name, const char* configuration = "Internal") const
    {
        return TreeBuilding::own(project, configuration, QLatin1String(name));
    }
};

// Every token of a text read in one mode, joined with "|"; quoted ones keep
// an opening quote.
QString lexed(const char* text, LinkerScriptLexer::Mode mode)
{
    LinkerScriptLexer lexer(QStringLiteral("t.ld"), QByteArray(text));
    QStringList tokens;
    for (LinkerScriptToken token = lexer.take(mode); token.kind != LinkerScriptToken::End; token = lexer.take(mode))
        tokens.append(token.kind == LinkerScriptToken::Quoted ? QLatin1Char('"') + token.text : token.text);
    return tokens.join(QLatin1Char('|'));
}

TEST(LinkerScript, Lexer)
{
    const struct {
        LinkerScriptLexer::Mode mode;
        const char* text;
        const char* tokens;
    } cases[] = {
        {LinkerScriptLexer::Command, "", ""},
        {LinkerScriptLexer::Command, "ORIGIN=0x0 LENGTH = 4K", "ORIGIN|=|0x0|LENGTH|=|4K"},
        {LinkerScriptLexer::Command, "FLASH(rx):ORIGIN", "FLASH|(|rx|)|:|ORIGIN"},
        {LinkerScriptLexer::Command, ".text:{*(.text*)}>FLASH", ".text|:|{|*|(|.text*|)|}|>|FLASH"},
        {LinkerScriptLexer::Command, "} >FLASH AT> RAM", "}|>|FLASH|AT|>|RAM"},
        {LinkerScriptLexer::Command, "KEEP(*(.isr_vector))", "KEEP|(|*|(|.isr_vector|)|)"},
        {LinkerScriptLexer::Command, "x+=1; y<<=2 z!=", "x|+=|1|;|y|<<=|2|z|!="},
        {LinkerScriptLexer::Command, "{a,b;c}", "{|a|,|b|;|c|}"},
        {LinkerScriptLexer::Command, "a /* x y */ b", "a|b"},
        {LinkerScriptLexer::Command, "/**/x", "x"},
        {LinkerScriptLexer::Command, "a/* x */", "a"},
        {LinkerScriptLexer::Command, "x # note ; y\ny", "x|y"},
        {LinkerScriptLexer::Command, "x#y\nz", "x|z"},
        {LinkerScriptLexer::Command, "\"quoted text\" next", "\"quoted text|next"},
        {LinkerScriptLexer::Command, "a\tb\r\nc\fd", "a|b|c|d"},
        {LinkerScriptLexer::Command, "_.$/\\~+[]*?-!^09azAZ", "_.$/\\~+[]*?-!^09azAZ"},
        {LinkerScriptLexer::Command, "a&&b<c", "a|&&|b|<|c"},
        {LinkerScriptLexer::Expression, "16K-8K", "16K|-|8K"},
        {LinkerScriptLexer::Expression, "0x20000000-128K/2", "0x20000000|-|128K|/|2"},
        {LinkerScriptLexer::Expression, "ORIGIN(RAM)+LENGTH(RAM)", "ORIGIN|(|RAM|)|+|LENGTH|(|RAM|)"},
        // As in GNU ld: "-" separates symbols, "/" and "~" continue them.
        {LinkerScriptLexer::Expression, "A-B x/2 x /2 a~b", "A|-|B|x/2|x|/|2|a~b"},
        {LinkerScriptLexer::Expression, "$10 10h 101b 0X1B .foo", "$10|10h|101b|0X1B|.foo"},
        {LinkerScriptLexer::Expression, "a<<=b>=c?d:e", "a|<<=|b|>=|c|?|d|:|e"},
        {LinkerScriptLexer::Expression, "2/* half */", "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lexed(c.text, c.mode), QLatin1String(c.tokens)) << c.text;
    // Latin-1: a no-break space separates, a letter outside ASCII stands alone.
    EXPECT_EQ(lexed("a\xa0"
                    "b\xe9"
                    "c",
                    LinkerScriptLexer::Command),
              QString::fromLatin1("a|b|\xe9|c"));

    // Lines count from 1 across comments and quoted texts.
    LinkerScriptLexer lines(QStringLiteral("t.ld"), "a\n/* x\n y */ \"p\nq\" b\n# c\nd");
    QList<int> numbers;
    for (LinkerScriptToken t = lines.take(LinkerScriptLexer::Command); t.kind != LinkerScriptToken::End;
         t = lines.take(LinkerScriptLexer::Command))
        numbers.append(t.line);
    EXPECT_EQ(numbers, QList<int>({1, 3, 4, 6}));

    const struct {
        LinkerScriptLexer::Mode mode;
        const char* text;
        const char* message;
    } errors[] = {
        {LinkerScriptLexer::Command, "a\n/* never closed", "t.ld:2: unterminated comment"},
        {LinkerScriptLexer::Command, "a \"never closed ; b", "t.ld:1: unterminated string"},
        {LinkerScriptLexer::Expression, "\n\n09", "t.ld:3: invalid number \"09\""},
        {LinkerScriptLexer::Expression, "1KM", "t.ld:1: invalid number \"1KM\""},
        {LinkerScriptLexer::Expression, "0x10000000000000000",
         "t.ld:1: number \"0x10000000000000000\" does not fit 64 bits"},
    };
    for (const auto& e : errors) {
        EXPECT_EQ(messageOf([&] {
                      LinkerScriptLexer lexer(QStringLiteral("t.ld"), QByteArray(e.text));
                      while (lexer.take(e.mode).kind != LinkerScriptToken::End) {
                      }
                  }),
                  e.message);
    }
}

// Numbers as GNU ld reads them (each value checked with arm-none-eabi-ld).
TEST(LinkerScript, Numbers)
{
    const struct {
        const char* text;
        LinkerScriptNumber result;
        uint64_t value;
    } cases[] = {
        {"0", LinkerScriptNumber::Valid, 0},
        {"1024", LinkerScriptNumber::Valid, 1024},
        {"010", LinkerScriptNumber::Valid, 8},
        {"0x10K", LinkerScriptNumber::Valid, 0x4000},
        {"2M", LinkerScriptNumber::Valid, 0x200000},
        {"1k", LinkerScriptNumber::Valid, 0x400},
        {"1m", LinkerScriptNumber::Valid, 0x100000},
        {"$10", LinkerScriptNumber::Valid, 16},
        {"10h", LinkerScriptNumber::Valid, 16},
        {"101b", LinkerScriptNumber::Valid, 5},
        {"17o", LinkerScriptNumber::Valid, 15},
        {"12d", LinkerScriptNumber::Valid, 12},
        {"0X1B", LinkerScriptNumber::Valid, 27},
        {"0xFFFFFFFFFFFFFFFF", LinkerScriptNumber::Valid, ~uint64_t(0)},
        {"09", LinkerScriptNumber::Invalid, 0},
        {"12b", LinkerScriptNumber::Invalid, 0},
        {"1KM", LinkerScriptNumber::Invalid, 0},
        {"0x", LinkerScriptNumber::Invalid, 0},
        {"0x1G", LinkerScriptNumber::Invalid, 0},
        {"0x10000000000000000", LinkerScriptNumber::TooLarge, 0},
        {"18446744073709551616", LinkerScriptNumber::TooLarge, 0},
        {"0xFFFFFFFFFFFFFFK", LinkerScriptNumber::TooLarge, 0},
    };
    for (const auto& c : cases) {
        uint64_t value = 0;
        EXPECT_EQ(readLinkerScriptNumber(QLatin1String(c.text), value), c.result) << c.text;
        if (c.result == LinkerScriptNumber::Valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Symbols a=8, regions RAM at 0x20000000 with 16K.
struct FixedValues : LinkerScriptExpression::Values {
    bool symbol(const QString& name, uint64_t& value, QString& reason) const override
    {
        value = 8;
        reason = QStringLiteral("undefined symbol ") + name;
        return name == QLatin1String("a");
    }
    bool isDefined(const QString& name) const override { return name == QLatin1String("a"); }
    bool region(const QString& name, bool origin, uint64_t& value, QString& reason) const override
    {
        value = origin ? 0x20000000 : 0x4000;
        reason = QStringLiteral("undefined memory region ") + name;
        return name == QLatin1String("RAM");
    }
};

// The expression's value, or "error: <message>".
std::string evaluated(const QString& text)
{
    std::string result;
    const std::string thrown = messageOf([&] {
        LinkerScriptLexer lexer(QStringLiteral("e.ld"), text.toLatin1());
        const LinkerScriptExpression expression = LinkerScriptExpression::read(lexer);
        if (lexer.peek(LinkerScriptLexer::Expression).kind != LinkerScriptToken::End)
            lexer.fail(lexer.peek(LinkerScriptLexer::Expression), QStringLiteral("left over"));
        uint64_t value = 0;
        LinkerScriptToken at;
        QString reason;
        bool linkTime = false;
        if (expression.evaluate(FixedValues(), value, at, reason, linkTime))
            result = "0x" + QString::number(value, 16).toStdString();
        else
            result = "error: " + QString::number(at.line).toStdString() + ": " + reason.toStdString();
    });
    return thrown == "(no exception)" ? result : "error: " + thrown;
}

// Precedence, signedness and the functions a script's own values can answer,
// each value as GNU ld computes it; and the faults it would wrap or guess.
TEST(LinkerScript, Expressions)
{
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"1 + 2 * 3", "0x7"},
        {"(1 + 2) * 3", "0x9"},
        {"10 - 4 - 3", "0x3"},
        {"100 / 7 / 2", "0x7"},
        {"17 % 5", "0x2"},
        {"1 << 4 + 1", "0x20"},
        {"0x100 >> 4", "0x10"},
        {"6 & 3 | 8", "0xa"},
        {"6 ^ 3", "0x5"},
        {"~0", "0xffffffffffffffff"},
        {"!5", "0x0"},
        {"-1", "0xffffffffffffffff"},
        {"2*-a", "0xfffffffffffffff0"},
        {"- -1", "0x1"},
        {"a--1", "0x9"},
        {"(0 - 8) / 2", "0xfffffffffffffffc"},
        {"(0-7) % 4", "0xfffffffffffffffd"},
        {"(0-1) < 5", "0x0"},
        {"(3 > 2) ? 10 : 20", "0xa"},
        {"1 ? 2 : 0 ? 3 : 4", "0x2"},
        {"1 == 1", "0x1"},
        {"2 != 2", "0x0"},
        {"5 <= 4", "0x0"},
        {"1 && 0 || 1", "0x1"},
        {"0xFFFFFFFFFFFFFFFF + 2", "0x1"},
        {"1 << 40", "0x10000000000"},
        {"16K-8K", "0x2000"},
        {"0x20000000 - 128K / 2", "0x1fff0000"},
        {"a /2", "0x4"},
        {"MAX(3, 9)", "0x9"},
        {"MIN(3, 9)", "0x3"},
        {"ALIGN(0x1001, 0x100)", "0x1100"},
        {"LOG2CEIL(1025)", "0xb"},
        {"ABSOLUTE(5)", "0x5"},
        {"DEFINED(a) ? 1 : 2", "0x1"},
        {"DEFINED(nothere) ? nothere : 2", "0x2"},
        {"ORIGIN(RAM) + LENGTH(RAM)", "0x20004000"},
        // Faults.
        {"a/2", "error: 1: undefined symbol a/2"},
        {"5 / 0", "error: 1: division by zero"},
        {"5 % 0", "error: 1: division by zero"},
        {"0x7FFFFFFFFFFFFFFF + 1", "error: 1: arithmetic overflow"},
        {"0x4000000000000000 * 2", "error: 1: arithmetic overflow"},
        {"1 << 63", "error: 1: arithmetic overflow"},
        {"1 << 64", "error: 1: shift by 64 bits"},
        {"\n.", "error: 2: the location counter \".\" is only known inside SECTIONS"},
        {"SIZEOF(.data)", "error: 1: SIZEOF is only known when linking"},
        {"ALIGN(8)", "error: 1: ALIGN of the location counter is only known inside SECTIONS"},
        {"ORIGIN(ROM)", "error: 1: undefined memory region ROM"},
        {"1 +", "error: e.ld:1: expression expected at the end of the script"},
        {"(1", "error: e.ld:1: expected \")\" at the end of the script"},
        {"MAX(1)", "error: e.ld:1: expected \",\" before \")\""},
        {"ORIGIN RAM", "error: e.ld:1: expected \"(\" before \"RAM\""},
        {"1 2", "error: e.ld:1: left over"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluated(QLatin1String(c.text)), c.value) << c.text;

    // Hostile nesting and length end with an error, not a crash.
    EXPECT_EQ(evaluated(QString(100000, QLatin1Char('(')) + QStringLiteral("1")),
              "error: e.ld:1: expression nested more than 64 levels deep");
    EXPECT_EQ(evaluated(QString(100000, QLatin1Char('-')) + QStringLiteral("1")),
              "error: e.ld:1: expression nested more than 64 levels deep");
    QString sum = QStringLiteral("1");
    for (int i = 0; i < 2000; ++i)
        sum += QStringLiteral("+1");
    EXPECT_EQ(evaluated(sum), "error: e.ld:1: expression longer than 1024 tokens");
}

// The values above agree with what arm-none-eabi-ld computes for them.
TEST(LinkerScript, ExpressionsAgreeWithGnuLd)
{
    if (commandOutput("command -v arm-none-eabi-ld").empty())
        GTEST_SKIP() << "arm-none-eabi-ld is not installed";
    const char* const expressions[] = {
        "1 + 2 * 3",
        "10 - 4 - 3",
        "100 / 7 / 2",
        "17 % 5",
        "1 << 4 + 1",
        "6 & 3 | 8",
        "~0",
        "!5",
        "2*-a",
        "a--1",
        "(0 - 8) / 2",
        "(0-7) % 4",
        "(0-1) < 5",
        "(3 > 2) ? 10 : 20",
        "16K-8K",
        "0x20000000 - 128K / 2",
        "a /2",
        "MAX(3, 9)",
        "ALIGN(0x1001, 0x100)",
        "LOG2CEIL(1025)",
        "DEFINED(nothere) ? nothere : 2",
        "ORIGIN(RAM) + LENGTH(RAM)",
        "0x10k - 1",
        "$10 + 10h + 101b + 17o",
    };
    TempDir dir("ldexpr");
    ASSERT_TRUE(dir.isValid());
    std::string script = "MEMORY { RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 16K }\na = 8;\n";
    for (size_t i = 0; i < sizeof expressions / sizeof expressions[0]; ++i)
        script += "x" + std::to_string(i) + " = " + expressions[i] + ";\n";
    ASSERT_TRUE(writeTextFile(QString::fromStdString(dir.path() + "/e.ld"), QByteArray::fromStdString(script)));
    commandOutput("cd " + shellQuote(dir.path()) +
                  " && arm-none-eabi-as -o e.o /dev/null && arm-none-eabi-ld -T e.ld -Map=e.map -o e.elf e.o");
    const QString map = QString::fromStdString(readFile(dir.path() + "/e.map"));
    for (size_t i = 0; i < sizeof expressions / sizeof expressions[0]; ++i) {
        const QRegularExpression row(QStringLiteral("\\n\\s+0x([0-9a-f]+)\\s+x%1 = ").arg(i));
        const QRegularExpressionMatch match = row.match(map);
        ASSERT_TRUE(match.hasMatch()) << expressions[i];
        // The map shows the 32-bit address.
        const std::string ours = evaluated(QLatin1String(expressions[i]));
        ASSERT_EQ(ours.rfind("0x", 0), 0u) << expressions[i] << ": " << ours;
        EXPECT_EQ(std::stoull(ours.substr(2), nullptr, 16) & 0xFFFFFFFFu, match.captured(1).toULongLong(nullptr, 16))
            << expressions[i];
    }
}

TEST(LinkerScript, WorkedExample)
{
    Conversion c;
    c.copy(dataScript(QStringLiteral("worked.ld")), QStringLiteral("worked.ld"));
    c.run(true, QStringLiteral("worked.ld"));
    EXPECT_EQ(c.file(QStringLiteral("worked.icf")),
              QString::fromLatin1(
                  "define memory with size = 4G;\n"
                  "\n"
                  "define symbol _estack = 0x20040000;\n"
                  "define region FLASH = [0x8000000 size 0x80000];\n"
                  "define region RAM = [0x20000000 size 0x40000];\n"
                  "define block ctors { section .ctors, section .ctors.*, block with alphabetical order { "
                  "init_array } };\n"
                  "define block dtors { section .dtors, section .dtors.*, block with reverse alphabetical order { "
                  "fini_array } };\n"
                  "define block exidx { section .ARM.exidx, section .ARM.exidx.* };\n"
                  "define block tbss  { section .tbss,  section .tbss.*  };\n"
                  "define block tdata { section .tdata, section .tdata.* };\n"
                  "define block tls   { block tbss, block tdata };\n"
                  "define block heap  with size = __HEAPSIZE__, alignment = 8, readwrite access { };\n"
                  "define block stack with size = __STACKSIZE__, alignment = 8, readwrite access { };\n"
                  "do not initialize  { section .non_init };\n"
                  "initialize by copy { section .fast };\n"
                  "\n"
                  "\n"
                  "place in FLASH { section .isr_vector };\n"
                  "keep { section .isr_vector };\n"
                  "place in FLASH { " TEXT_PLACEMENT " };\n"
                  "place in RAM { section .data, section .data.*, section .RamFunc* };\n"
                  "place in RAM { section .bss, section .bss.* };\n"
                  "place in RAM { block heap, block tls, section .non_init, section .fast };\n"
                  "define symbol __stack_end__ = _estack;\n"));

    const struct {
        const char* name;
        const char* configuration;
        const char* value;
    } options[] = {
        {"arm_linker_stack_size", "Internal", "0"},
        {"arm_linker_heap_size", "Internal", "1536"},
        {"link_linker_script_file", "Internal", "worked.icf"},
        {"linker_keep_symbols", "Internal", "g_pfnVectors"},
        {"linker_supply_memory_segments", "Internal", "No"},
        {"linker_printf_width_precision_supported", "Internal", "Yes"},
        {"linker_output_format", "Internal", "hex"},
        {"linker_section_placements_segments", "Common", "FLASH RX 0x8000000 0x80000;RAM RWX 0x20000000 0x40000"},
        {"arm_simulator_memory_simulation_parameter", "Common",
         "RX 0x8000000,0x80000,FFFFFFFF;RWX 0x20000000,0x40000,CDCDCDCD"},
        {"linker_additional_options", "Internal", "--no-auto-ov-region-symbols"},
    };
    for (const auto& o : options)
        EXPECT_EQ(c.option(o.name, o.configuration), QLatin1String(o.value)) << o.name;
    // Eight options and the configuration's name.
    EXPECT_EQ(c.project->configurationChild(QStringLiteral("Internal"))->properties().size(), 9);
}

// Small scripts, each read as GNU ld reads it; the expected values are read
// by hand from the scripts.
TEST(LinkerScript, ScriptTable)
{
    const struct {
        const char* script;
        bool stm32Layout;
        const char* defines;
        const char* placements;
        const char* segments;
        const char* simulation;
        const char* stack;
        const char* heap;
    } cases[] = {
        // Region lengths of 256M and more are capped there.
        {"regions.ld", false,
         "define region A = [0x8000000 size 0x80000];\n"
         "define region B = [0x20000000 size 0x100000];\n"
         "define region C = [0x10000000 size 0x40000];\n"
         "define region D = [0x0 size 0x0];\n"
         "define region E = [0x60000000 size 0x10000000];\n"
         "define region F = [0x8 size 0x400];\n"
         "define region G = [0x30000000 size 0x10];\n"
         "define symbol top = 0x8000000+0x80000;\n"
         "define symbol z = 0x100000-4;\n",
         "place in B { section .bss, section .bss.* };\n",
         "A RX 0x8000000 0x80000;B RWX 0x20000000 0x100000;C RX 0x10000000 0x40000;D RWX 0x0 0x0;"
         "E RX 0x60000000 0x10000000;F RWX 0x8 0x400;G RX 0x30000000 0x10",
         "RX 0x8000000,0x80000,FFFFFFFF;RWX 0x20000000,0x100000,CDCDCDCD;RX 0x10000000,0x40000,FFFFFFFF;"
         "RWX 0x0,0x0,CDCDCDCD;RX 0x60000000,0x10000000,FFFFFFFF;RWX 0x8,0x400,CDCDCDCD;RX 0x30000000,0x10,FFFFFFFF",
         "0", "0"},
        // Tokens need no blanks around them.
        {"no-blanks.ld", true,
         "define region FLASH = [0x8000000 size 0x10000];\n"
         "define region RAM = [0x20000000 size 0x5000];\n"
         "define symbol _estack = 0x20000000+0x5000;\n",
         "", "FLASH RX 0x8000000 0x10000;RAM RWX 0x20000000 0x5000",
         "RX 0x8000000,0x10000,FFFFFFFF;RWX 0x20000000,0x5000,CDCDCDCD", "0", "0"},
        // Expressions as origin and length.
        {"expression.ld", true,
         "define region RAM = [0x20000000 size 0x2000];\n"
         "define region CCM = [0x1fff0000 size 0x10000];\n"
         "define symbol _estack = 0x20000000+0x2000;\n",
         "", "RAM RWX 0x20000000 0x2000;CCM RWX 0x1fff0000 0x10000",
         "RWX 0x20000000,0x2000,CDCDCDCD;RWX 0x1fff0000,0x10000,CDCDCDCD", "0", "0"},
        // The regions of an included script, in its place.
        {"include.ld", false,
         "define region RAM = [0x20000000 size 0x2000];\n"
         "define symbol _stack_top = 0x20000000+0x2000;\n",
         "place in RAM { section .bss, section .bss.* };\n", "RAM RWX 0x20000000 0x2000",
         "RWX 0x20000000,0x2000,CDCDCDCD", "1024", "0"},
        // Regions declared further down are known to symbols before them.
        {"early-symbol.ld", false,
         "define symbol _estack = 0x20000000+0x20000;\n"
         "define region RAM = [0x20000000 size 0x20000];\n"
         "define region ROM = [0x8000000 size 0x10000];\n"
         "define symbol _end = 0x20000000+0x20000;\n"
         "define symbol _rom_end = 0x8000000+0x10000;\n",
         "place in RAM { section .bss, section .bss.* };\n", "RAM RWX 0x20000000 0x20000;ROM RX 0x8000000 0x10000",
         "RWX 0x20000000,0x20000,CDCDCDCD;RX 0x8000000,0x10000,FFFFFFFF", "0", "0"},
        // However many words a command has, the statements after it count.
        {"group-odd.ld", false, "define region FLASH = [0x8000000 size 0x10000];\n",
         "place in FLASH { " TEXT_PLACEMENT " };\n"
         "place in FLASH { section .data, section .data.*, section .RamFunc* };\n"
         "place in FLASH { section .bss, section .bss.* };\n",
         "FLASH RX 0x8000000 0x10000", "RX 0x8000000,0x10000,FFFFFFFF", "0", "0"},
        {"group-even.ld", false, "define region FLASH = [0x8000000 size 0x10000];\n",
         "place in FLASH { " TEXT_PLACEMENT " };\n"
         "place in FLASH { section .data, section .data.*, section .RamFunc* };\n"
         "place in FLASH { section .bss, section .bss.* };\n",
         "FLASH RX 0x8000000 0x10000", "RX 0x8000000,0x10000,FFFFFFFF", "0", "0"},
        {"sections.ld", false,
         "define region FLASH = [0x0 size 0x40000];\ndefine region RAM = [0x20000000 size 0x10000];\n",
         "place in FLASH { section .isr_vector };\n"
         "keep { section .interrupts };\n"
         "place at address 0x400 { section .FlashConfig };\n"
         "place in FLASH { section .FlashConfig };\n"
         "place at address 0x404 { section .Dec };\n"
         "place in FLASH { section .decimal };\n"
         "place in FLASH { " TEXT_PLACEMENT " };\n"
         "place in RAM { section .data, section .data.*, section .RamFunc* };\n"
         "place in RAM { section .mine };\n"
         "keep { section .mine };\n"
         "place in RAM { section privileged_initialized_data };\n"
         "place in RAM { section .loose };\n"
         "place in RAM { block stack, block heap, block tls, section .non_init, section .fast };\n",
         "FLASH RX 0x0 0x40000;RAM RWX 0x20000000 0x10000", "RX 0x0,0x40000,FFFFFFFF;RWX 0x20000000,0x10000,CDCDCDCD",
         "0", "0"},
        // PROVIDE assigns a symbol not assigned before, and is left to the
        // link where only the link knows its value; values whose tokens the
        // placement file would read differently are written as numbers.
        {"symbols.ld", false,
         "define region RAM = [0x20000000 size 0x2000];\n"
         "define symbol end = 0x20000000+0x100;\n"
         "define symbol _a = 1;\n"
         "define symbol _b = 2;\n"
         "define symbol _c = _a+_b;\n"
         "define symbol _d = 0x3;\n"
         "define symbol _e = 0x1;\n"
         "define symbol _f = 0x20000000--4;\n"
         "define symbol _g = _a /2;\n"
         "define symbol _h = 7;\n"
         "define symbol _h = 0x8;\n",
         "place in RAM { section .bss, section .bss.* };\n", "RAM RWX 0x20000000 0x2000",
         "RWX 0x20000000,0x2000,CDCDCDCD", "0", "0"},
        {"sizes.ld", false,
         "define region RAM = [0x20000000 size 0x2000];\n"
         "define symbol _estack = 0x20000000+0x2000;\n"
         "define symbol _Min_Stack_Size = 0x800;\n"
         "define symbol _Min_Heap_Size = 4K;\n",
         "place in RAM { section .bss, section .bss.* };\n", "RAM RWX 0x20000000 0x2000",
         "RWX 0x20000000,0x2000,CDCDCDCD", "1024", "256"},
        {"sizes.ld", true,
         "define region RAM = [0x20000000 size 0x2000];\n"
         "define symbol _estack = 0x20000000+0x2000;\n"
         "define symbol STACK_SIZE = DEFINED(__stack_size__)?__stack_size__:0x0400;\n"
         "define symbol HEAP_SIZE = 0x200;\n"
         "define symbol HEAP_SIZE = 0x100;\n",
         "place in RAM { section .bss, section .bss.* };\n", "RAM RWX 0x20000000 0x2000",
         "RWX 0x20000000,0x2000,CDCDCDCD", "0", "6144"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::string(t.script) + (t.stm32Layout ? " (STM32)" : ""));
        Conversion c;
        const QString script = QLatin1String(t.script);
        c.copy(dataScript(script), script);
        c.copy(dataScript(QStringLiteral("included-memory.ld")), QStringLiteral("included-memory.ld"));
        c.run(t.stm32Layout, script);
        const QString icf = script.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".icf");
        EXPECT_EQ(c.file(icf), placementFile(t.stm32Layout, QLatin1String(t.defines), QLatin1String(t.placements)));
        EXPECT_EQ(c.option("arm_linker_stack_size"), QLatin1String(t.stack));
        EXPECT_EQ(c.option("arm_linker_heap_size"), QLatin1String(t.heap));
        EXPECT_EQ(c.option("link_linker_script_file"), icf);
        EXPECT_EQ(c.option("linker_keep_symbols"),
                  t.stm32Layout ? QStringLiteral("g_pfnVectors") : QStringLiteral("__isr_vector"));
        EXPECT_EQ(c.option("linker_section_placements_segments", "Common"), QLatin1String(t.segments));
        EXPECT_EQ(c.option("arm_simulator_memory_simulation_parameter", "Common"), QLatin1String(t.simulation));
        EXPECT_EQ(c.option("linker_additional_options"), QStringLiteral("--no-auto-ov-region-symbols"));
    }
}

// What the conversion cannot read or evaluate as GNU ld would fails with
// the script and line, and leaves no file and no option.
TEST(LinkerScript, WhatCannotBeConvertedFails)
{
    const QByteArray ram =
        "MEMORY { RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 16K } SECTIONS { .bss : { *(.bss) } > RAM }\n";
    const struct {
        const char* name;
        QByteArray script;
        bool stm32Layout;
        const char* message;
    } cases[] = {
        {"negative length", "MEMORY {\n RAM : ORIGIN = 0x20000000, LENGTH = 16K - 32K\n}\n", false,
         ":2: memory region RAM (0xffffffffffffc000 bytes at 0x20000000) ends past 4G"},
        {"region past 4G", "MEMORY { HI : ORIGIN = 0xFFFFF000, LENGTH = 8K }\n", false,
         ":1: memory region HI (0x2000 bytes at 0xfffff000) ends past 4G"},
        {"origin past 4G", "MEMORY { HI : ORIGIN = 0x100000000, LENGTH = 0 }\n", false,
         ":1: memory region HI starts past 4G at 0x100000000"},
        {"region declared twice", ram + "MEMORY {\n RAM (rw) : ORIGIN = 0x30, LENGTH = 0x40 }\n", false,
         ":3: memory region RAM is declared twice"},
        {"region name the placement file cannot hold", "MEMORY { RAM.1 (rw) : ORIGIN = 0, LENGTH = 4K }\n", false,
         ":1: invalid memory region name \"RAM.1\""},
        {"attributes", "MEMORY { RAM (rz) : ORIGIN = 0, LENGTH = 4K }\n", false,
         ":1: invalid attributes \"rz\" of memory region RAM"},
        {"suffix twice", "MEMORY { RAM : ORIGIN = 0, LENGTH = 1KM }\n", false, ":1: invalid number \"1KM\""},
        {"later region in MEMORY",
         "MEMORY {\n A : ORIGIN = ORIGIN(B), LENGTH = 4\n B : ORIGIN = 0x100, LENGTH = 4\n}\n", false,
         ":2: memory region B is declared after this"},
        {"undeclared region", ram + "z = LENGTH(Z) - 4;\n", false, ":2: undefined memory region Z"},
        {"placement in an undeclared region", ram + "SECTIONS {\n .x : { *(.x) } > SDRAM\n}\n", false,
         ":3: undefined memory region SDRAM"},
        {"load region undeclared", ram + "SECTIONS {\n .x : { *(.x) } > RAM AT > ROM\n}\n", false,
         ":3: undefined memory region ROM"},
        {"alias of an undeclared region", "REGION_ALIAS(\"A\", RAM);\n" + ram, false,
         ":1: memory region RAM for alias A is not declared"},
        {"link-time value", ram + "x = SIZEOF(.data) + 1;\n", false, ":2: SIZEOF is only known when linking"},
        {"undefined symbol", ram + "end = _ebss;\n", false, ":2: undefined symbol _ebss"},
        {"symbol used before it is assigned", ram + "a = b;\nb = 5;\n", false,
         ":2: symbol b is used before it is assigned"},
        {"absolute placement at a symbol", ram + "SECTIONS {\n .s : { . = ABSOLUTE(__start); *(.Sym) } >RAM\n}\n",
         false, ":3: undefined symbol __start"},
        {"division by zero", ram + "\nx = 5 / (LENGTH(RAM) - 16K);\n", false, ":3: division by zero"},
        {"overflow", ram + "x = 0x7FFFFFFFFFFFFFFF + 1;\n", false, ":2: arithmetic overflow"},
        {"stack size past 32 bits", ram + "STACK_SIZE = 0x100000000;\n", false,
         ":2: STACK_SIZE = 0x100000000 does not fit 32 bits"},
        {"symbol name the placement file cannot hold", ram + "\"a b\" = 5;\n", false,
         ":2: invalid symbol name \"a b\""},
        {"symbol named like a GNU ld word", ram + "NEXT = 5;\n", false, ":2: invalid symbol name \"NEXT\""},
        {"output section named like a GNU ld word", ram + "SECTIONS {\n ALIGN : { *(.a) } > RAM\n}\n", false,
         ":3: invalid output section name \"ALIGN\""},
        {"output section name GNU ld cannot read", ram + "SECTIONS {\n -x : { *(.a) } > RAM\n}\n", false,
         ":3: invalid output section name \"-x\""},
        {"missing semicolon", ram + "x = 5\ny = 6;\n", false,
         ":3: expected \";\" after the value of x but found \"y\""},
        {"unknown statement", ram + "frobnicate;\n", false, ":2: unexpected \"frobnicate\""},
        {"ORIGIN without its value", "MEMORY {\n RAM : ORIGIN = , LENGTH = 4K\n}\n", false,
         ":2: expression expected before \",\""},
        {"unterminated MEMORY", "MEMORY {\n RAM : ORIGIN = 0, LENGTH = 4K\n", false,
         ":3: expected a memory region or \"}\" but found the end of the script"},
        {"unterminated comment", ram + "/* open\n", false, ":2: unterminated comment"},
        {"truncated section", ram + "SECTIONS {\n .data : { . = ABSOLUTE(0x100); *(", false,
         ":3: expected \"}\" in output section .data but found the end of the script"},
        {"OVERLAY", ram + "SECTIONS {\n OVERLAY : { .a { *(.a) } } > RAM\n}\n", false,
         ":3: OVERLAY cannot be converted"},
        {"missing include", "INCLUDE mem.ld\n", false, ":1: cannot open linker script file mem.ld"},
        {"include of itself", "INCLUDE self.ld\n", false, ":1: INCLUDE nested too deeply"},
        {"no regions", "ENTRY(Reset_Handler)\n", false, ": no memory region is declared"},
        {"nothing that ends the stack", "MEMORY { RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 16K }\n", false,
         ": no .bss or .stack output section is placed in a memory region, so the end of the stack is not known"},
        {"STM32 layout without _estack", ram, true, ": _estack, the end of the stack, is never assigned"},
        {"deep parentheses", ram + "x = " + QByteArray(5000, '(') + "1;\n", false,
         ":2: expression nested more than 64 levels deep"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        Conversion c;
        ASSERT_TRUE(writeTextFile(c.path(QStringLiteral("self.ld")), t.script));
        const std::string path = c.path(QStringLiteral("self.ld")).toStdString();
        EXPECT_EQ(c.failure(t.stm32Layout, QStringLiteral("self.ld")), path + t.message);
    }

    // A fault in an included script names that script.
    Conversion c;
    ASSERT_TRUE(writeTextFile(c.path(QStringLiteral("main.ld")), "INCLUDE sub/mem.ld\n"));
    ASSERT_TRUE(writeTextFile(c.path(QStringLiteral("sub/mem.ld")), "MEMORY {\n RAM : ORIGIN = 09, LENGTH = 4K\n}"));
    EXPECT_EQ(c.failure(false, QStringLiteral("main.ld")),
              c.path(QStringLiteral("sub/mem.ld")).toStdString() + ":2: invalid number \"09\"");
    EXPECT_EQ(HException::liveCount(), 0);
}

TEST(LinkerScript, TextEndsAtZeroByte)
{
    Conversion c;
    static const char script[] = "MEMORY { RAM (rw) : ORIGIN = 0x1, LENGTH = 2 } SECTIONS { .bss : {} > RAM }\0"
                                 "MEMORY { ROM : ORIGIN = 0x3, LENGTH = 4 }";
    ASSERT_TRUE(writeTextFile(c.path(QStringLiteral("zero.ld")), QByteArray(script, sizeof script - 1)));
    c.run(false, QStringLiteral("zero.ld"));
    EXPECT_EQ(c.file(QStringLiteral("zero.icf")),
              placementFile(false, QStringLiteral("define region RAM = [0x1 size 0x2];\n"),
                            QStringLiteral("place in RAM { section .bss, section .bss.* };\n")));
    EXPECT_EQ(c.option("linker_section_placements_segments", "Common"), QStringLiteral("RAM RWX 0x1 0x2"));
}

// The script's name may be relative and Windows-style; the placement file
// goes into the directory under the name's first part.
TEST(LinkerScript, ScriptPaths)
{
    const struct {
        const char* location;
        const char* scriptName;
        const char* placement;
    } cases[] = {
        {"flash.ld", "flash.ld", "flash.icf"},
        {"ld/flash.sections.ld", "ld/flash.sections.ld", "flash.icf"},
        {"ld/flash.sections.ld", "ld\\flash.sections.ld", "flash.icf"},
        {"../scripts/app.ld", "..\\scripts\\app.ld", "app.icf"},
        {"../app.ld", "../app.ld", "app.icf"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.scriptName);
        Conversion c;
        // The directory is one level down, so "../" stays inside the temporary one.
        const QString directory = c.path(QStringLiteral("project"));
        QDir().mkpath(directory);
        c.copy(dataScript(QStringLiteral("worked.ld")), QStringLiteral("project/") + QLatin1String(t.location));
        convertLinkerScript(true, c.project, QStringLiteral("Internal"), directory, QLatin1String(t.scriptName));
        const QString placement = directory + QLatin1Char('/') + QLatin1String(t.placement);
        // Nothing is written until the import saves its solution.
        EXPECT_FALSE(QFileInfo::exists(placement));
        EXPECT_EQ(pendingImportFiles.keys(), QStringList{placement});
        writePendingImportFiles();
        EXPECT_TRUE(QFileInfo::exists(placement));
        EXPECT_TRUE(pendingImportFiles.isEmpty());
        EXPECT_EQ(c.option("link_linker_script_file"), QLatin1String(t.placement));
        EXPECT_EQ(c.option("arm_linker_heap_size"), QStringLiteral("1536"));
    }
}

TEST(LinkerScript, FilesThatCannotBeOpened)
{
    {
        Conversion c;
        EXPECT_EQ(c.failure(false, QStringLiteral("missing.ld")),
                  "Cannot open " + c.path(QStringLiteral("missing.ld")).toStdString() + " for reading");
    }
    {
        // A directory where the placement file would go.
        Conversion c;
        c.copy(dataScript(QStringLiteral("worked.ld")), QStringLiteral("worked.ld"));
        QDir().mkpath(c.path(QStringLiteral("worked.icf")));
        const std::string message = messageOf([&] { c.run(true, QStringLiteral("worked.ld")); });
        EXPECT_EQ(message, "Cannot open " + c.path(QStringLiteral("worked.icf")).toStdString() + " for writing");
        EXPECT_TRUE(pendingImportFiles.isEmpty());
        EXPECT_EQ(c.project->configurationChild(QStringLiteral("Internal")), nullptr);
        EXPECT_TRUE(c.option("linker_section_placements_segments", "Common").isEmpty());
    }
    {
        // A script that is a directory, and one that is a named pipe: neither
        // is opened, so nothing waits for a writer.
        Conversion c;
        QDir().mkpath(c.path(QStringLiteral("dir.ld")));
        EXPECT_EQ(c.failure(true, QStringLiteral("dir.ld")),
                  "Cannot open " + c.path(QStringLiteral("dir.ld")).toStdString() + " for reading");
        ASSERT_EQ(mkfifo(QFile::encodeName(c.path(QStringLiteral("fifo.ld"))).constData(), 0600), 0);
        EXPECT_EQ(c.failure(true, QStringLiteral("fifo.ld")),
                  "Cannot open " + c.path(QStringLiteral("fifo.ld")).toStdString() + " for reading");
        // Nor is a script too large to be one read.
        QFile huge(c.path(QStringLiteral("huge.ld")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(3 * 1024 * 1024));
        huge.close();
        EXPECT_EQ(c.failure(true, QStringLiteral("huge.ld")),
                  "Cannot open " + c.path(QStringLiteral("huge.ld")).toStdString() + " for reading");
    }
    EXPECT_EQ(HException::liveCount(), 0);
}

// A second conversion replaces the placement file and every option.
TEST(LinkerScript, SecondConversionReplaces)
{
    Conversion c;
    c.copy(dataScript(QStringLiteral("sizes.ld")), QStringLiteral("app.ld"));
    c.run(false, QStringLiteral("app.ld"));
    EXPECT_EQ(c.option("arm_linker_stack_size"), QStringLiteral("1024"));
    c.copy(dataScript(QStringLiteral("worked.ld")), QStringLiteral("app.ld"));
    c.run(true, QStringLiteral("app.ld"));
    EXPECT_EQ(c.option("arm_linker_stack_size"), QStringLiteral("0"));
    EXPECT_EQ(c.option("arm_linker_heap_size"), QStringLiteral("1536"));
    EXPECT_EQ(c.option("linker_keep_symbols"), QStringLiteral("g_pfnVectors"));
    EXPECT_TRUE(c.file(QStringLiteral("app.icf")).endsWith(QLatin1String(kStackEnd)));
    EXPECT_EQ(c.project->configurationChild(QStringLiteral("Internal"))->properties().size(), 9);
}

// The memory regions GNU ld reads from the scripts given one after the
// other, written as the converter's segment text (lengths capped at 256M
// as in the placement file). Libraries and objects a script names that are
// not here are stood in for by empty ones.
QString ldSegments(const QStringList& scripts, const QString& workDirectory)
{
    const std::string dir = workDirectory.toStdString();
    const std::string stubs = dir + "/stubs";
    QDir().mkpath(QString::fromStdString(stubs));
    std::string command = "cd " + shellQuote(dir) + " && arm-none-eabi-ld";
    for (const QString& script : scripts)
        command += " -T " + shellQuote(script.toStdString()) + " -L " +
                   shellQuote(QFileInfo(script).absolutePath().toStdString());
    command += " -L " + shellQuote(stubs) + " -Map=ld.map --noinhibit-exec -o out.elf empty.o 2>&1";
    commandOutput("cd " + shellQuote(dir) + " && arm-none-eabi-as -o empty.o /dev/null");
    static const QRegularExpression missing(QStringLiteral("cannot find (-l)?([^ :\\n]+)"));
    for (int attempt = 0; attempt < 20; ++attempt) {
        QFile::remove(QString::fromStdString(dir + "/ld.map"));
        const QString output = QString::fromStdString(commandOutput(command));
        const QRegularExpressionMatch match = missing.match(output);
        if (!match.hasMatch())
            break;
        const std::string name =
            (match.captured(1).isEmpty() ? match.captured(2) : QStringLiteral("lib%1.a").arg(match.captured(2)))
                .toStdString();
        const std::string stub = stubs + "/" + name;
        commandOutput(name.size() > 2 && name.compare(name.size() - 2, 2, ".o") == 0
                          ? "cp " + shellQuote(dir + "/empty.o") + " " + shellQuote(stub)
                          : "arm-none-eabi-ar rc " + shellQuote(stub));
    }
    const QStringList lines = QString::fromStdString(readFile(dir + "/ld.map")).split(QLatin1Char('\n'));
    QStringList segments;
    const int start = lines.indexOf(QStringLiteral("Memory Configuration"));
    for (int i = start < 0 ? lines.size() : start + 1; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("Linker script")))
            break;
        const QStringList fields = lines.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 3 || fields.at(0) == QLatin1String("Name") || fields.at(0) == QLatin1String("*default*"))
            continue;
        const bool writable = fields.size() > 3 && fields.at(3).section(QLatin1Char('!'), 0, 0).contains('w');
        segments.append(QStringLiteral("%1 %2 0x%3 0x%4")
                            .arg(fields.at(0), writable ? QStringLiteral("RWX") : QStringLiteral("RX"),
                                 QString::number(fields.at(1).toULongLong(nullptr, 16), 16),
                                 QString::number(std::min(fields.at(2).toULongLong(nullptr, 16), 0x10000000ull), 16)));
    }
    return segments.join(QLatin1Char(';'));
}

// Scripts of the corpus that are parts of a link: with their companions,
// as the projects give them to the linker, they convert like whole ones.
struct ScriptGroup {
    const char* directory;
    QStringList scripts;
};

const ScriptGroup kScriptGroups[] = {
    {"cdt-projects/eclipse-demo-projects/f4discovery-blinky-micro-os-plus/ldscripts",
     {"mem.ld", "libs.ld", "sections.ld"}},
    {"cdt-projects/STM32F103C8-STM32CubeMX-GnuARMEclipse/ldscripts", {"mem.ld", "libs.ld", "sections.ld"}},
    {"cdt-projects/kinetis-K60-smartCar-using-pid/ldscripts", {"mem.ld", "libs.ld", "sections.ld"}},
    {"cdt-projects/altshuler-Atollic/Atollic/Mirror",
     {"stm32_flash_bootable.ld", "bootloaderrequest.ld", "appinfo.ld", "factoryinfo.ld", "bootinfo.ld", "bootparam.ld",
      "flash_checksum.ld"}},
};

// Why a part alone does not convert: what it lacks that a companion declares.
const QMap<QString, QString> kPartsAlone = {
    {"mem.ld", "no .bss or .stack output section is placed"},
    {"MKL25Z128xxx4_ProtoThreads_Debug_memory.ld", "no .bss or .stack output section is placed"},
    {"libs.ld", "no memory region is declared"},
    {"MKL25Z128xxx4_ProtoThreads_Debug_library.ld", "no memory region is declared"},
    {"sections.ld", "undefined memory region RAM"},
    {"bootloaderrequest.ld", "undefined memory region"},
    {"appinfo.ld", "undefined memory region"},
    {"factoryinfo.ld", "undefined memory region"},
    {"bootinfo.ld", "undefined memory region"},
    {"bootparam.ld", "undefined memory region"},
    {"flash_checksum.ld", "undefined memory region"},
};

// The STM32 layout for the toolchains that use it, else the generic one.
bool stm32LayoutOf(const QString& path)
{
    for (const char* folder : {"/STM32CubeF0/", "/STM32CubeL4-HEAD/", "/STM32F1_TrueStudio/", "/stm32f103-sw4stm32/",
                               "/altshuler-Atollic/"}) {
        if (path.contains(QLatin1String(folder)))
            return true;
    }
    return false;
}

// Every linker script of the corpus converts, alone or with the scripts it
// is linked with, into the regions GNU ld reads from the same scripts; every
// placement names a declared region.
TEST(LinkerScript, CorpusScriptsAgreeWithGnuLd)
{
    const bool haveLd = !commandOutput("command -v arm-none-eabi-ld").empty();
    QStringList scripts;
    QDirIterator it(QStringLiteral(ZQ_CORPUS_DIR), {QStringLiteral("*.ld")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        scripts.append(it.next());
    if (scripts.isEmpty())
        GTEST_SKIP() << "no corpus";
    scripts.sort();

    QList<QStringList> links;
    for (const QString& script : qAsConst(scripts))
        links.append({script});
    for (const ScriptGroup& group : kScriptGroups) {
        QStringList paths;
        for (const QString& name : group.scripts)
            paths.append(corpus(QLatin1String(group.directory)) + QLatin1Char('/') + name);
        links.append(paths);
    }

    int converted = 0;
    int comparedWithLd = 0;
    for (const QStringList& link : qAsConst(links)) {
        SCOPED_TRACE(link.join(QLatin1Char(' ')).mid(int(qstrlen(ZQ_CORPUS_DIR)) + 1).toStdString());
        const bool stm32Layout = stm32LayoutOf(link.last());
        Conversion c;
        QStringList names;
        for (const QString& path : link) {
            names.append(QFileInfo(path).fileName());
            c.copy(path, names.last());
        }
        // MCUXpresso's generated script includes the two beside it.
        for (const QFileInfo& sibling : QDir(QFileInfo(link.first()).absolutePath()).entryInfoList({"*.ld"}))
            c.copy(sibling.absoluteFilePath(), sibling.fileName());

        const QString alone = kPartsAlone.value(names.last());
        if (link.size() == 1 && !alone.isEmpty()) {
            const std::string message = messageOf(
                [&] { convertLinkerScripts(stm32Layout, c.project, QStringLiteral("Internal"), c.dir.path(), names); });
            EXPECT_EQ(message.rfind(c.path(names.last()).toStdString(), 0), 0u) << message;
            EXPECT_NE(message.find(alone.toStdString()), std::string::npos) << message;
            continue;
        }
        const std::string failure = messageOf([&] {
            convertLinkerScripts(stm32Layout, c.project, QStringLiteral("Internal"), c.dir.path(), names);
            writePendingImportFiles();
        });
        if (failure != "(no exception)") {
            ADD_FAILURE() << failure;
            continue;
        }
        ++converted;

        const QString icf = names.last().section(QLatin1Char('.'), 0, 0) + QStringLiteral(".icf");
        const QString text = c.file(icf);
        EXPECT_TRUE(text.startsWith(QLatin1String(kHeader)));
        EXPECT_TRUE(text.contains(QLatin1String(kBlocks)));
        EXPECT_EQ(text.endsWith(QLatin1String(kStackEnd)), stm32Layout);
        EXPECT_EQ(c.option("link_linker_script_file"), icf);

        const QString segments = c.option("linker_section_placements_segments", "Common");
        QStringList regions;
        for (const QString& segment : segments.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            regions.append(segment.section(QLatin1Char(' '), 0, 0));
        EXPECT_FALSE(regions.isEmpty());
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("place in "))) {
                EXPECT_TRUE(regions.contains(line.section(QLatin1Char(' '), 2, 2))) << line.toStdString();
            }
        }
        if (haveLd) {
            QStringList copies;
            for (const QString& name : qAsConst(names))
                copies.append(c.path(name));
            EXPECT_EQ(segments, ldSegments(copies, c.dir.path()));
            ++comparedWithLd;
        }
    }
    EXPECT_GT(converted, int(sizeof kScriptGroups / sizeof kScriptGroups[0]));
    if (haveLd) {
        EXPECT_EQ(comparedWithLd, converted);
    }
}

// Every prefix of a script converts or fails with a message naming the
// script, and ends.
TEST(LinkerScript, TruncatedScriptsEnd)
{
    const QByteArray script = readTextFile(dataScript(QStringLiteral("sections.ld")));
    ASSERT_FALSE(script.isEmpty());
    const int status = runInChild([&] {
        Conversion c(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                         ? QStringLiteral("/dev/shm/ldscript-XXXXXX")
                         : QDir::tempPath() + QStringLiteral("/ldscript-XXXXXX"));
        const std::string prefix = c.path(QStringLiteral("cut.ld")).toStdString() + ":";
        int converted = 0;
        for (int length = 0; length <= script.size(); ++length) {
            if (!writeTextFile(c.path(QStringLiteral("cut.ld")), script.left(length)))
                return 1;
            QFile::remove(c.path(QStringLiteral("cut.icf")));
            try {
                c.run(length % 2 == 0, QStringLiteral("cut.ld"));
                if (!c.file(QStringLiteral("cut.icf")).contains(QLatin1String(kBlocks)))
                    return 2;
                ++converted;
            } catch (const HException& e) {
                if (e.message.rfind(prefix, 0) != 0)
                    return 3;
            }
        }
        // The whole script and the prefixes that end between its statements.
        return converted > 0 ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
}

// The placement file of a current STM32 script, read by hand from it; its
// _estack comes before the MEMORY block.
TEST(LinkerScript, CorpusStm32Placements)
{
    Conversion c;
    c.copy(corpus(QStringLiteral("ldscripts/STM32CubeL4-HEAD/Projects/NUCLEO-L476RG/Templates/STM32CubeIDE/"
                                 "STM32L476RGTX_FLASH.ld")),
           QStringLiteral("STM32L476RGTX_FLASH.ld"));
    c.run(true, QStringLiteral("STM32L476RGTX_FLASH.ld"));
    const QString defines = QStringLiteral("define symbol _estack = 0x20000000+0x18000;\n"
                                           "define region RAM = [0x20000000 size 0x18000];\n"
                                           "define region SRAM1 = [0x20000000 size 0x18000];\n"
                                           "define region SRAM2 = [0x10000000 size 0x8000];\n"
                                           "define region ROM = [0x8000000 size 0x100000];\n");
    const QString placements =
        QStringLiteral("place in ROM { section .isr_vector };\n"
                       "keep { section .isr_vector };\n"
                       "place in ROM { " TEXT_PLACEMENT " };\n"
                       "place in RAM { section .data, section .data.*, section .RamFunc* };\n"
                       "place in SRAM2 { section .sram2 };\n"
                       "place in RAM { section .bss, section .bss.* };\n"
                       "place in RAM { block heap, block tls, section .non_init, section .fast };\n");
    EXPECT_EQ(c.file(QStringLiteral("STM32L476RGTX_FLASH.icf")), placementFile(true, defines, placements));
    EXPECT_EQ(c.option("arm_simulator_memory_simulation_parameter", "Common"),
              QStringLiteral("RWX 0x20000000,0x18000,CDCDCDCD;RWX 0x20000000,0x18000,CDCDCDCD;"
                             "RWX 0x10000000,0x8000,CDCDCDCD;RX 0x8000000,0x100000,FFFFFFFF"));
}

// The files an import keeps beside its solution are written with it, each
// whole or not at all, and none is left changed when the solution or
// another of them cannot be written.
TEST(LinkerScript, PendingFilesAreSavedOnlyWithTheSolution)
{
    Conversion c;
    const QString old = c.path(QStringLiteral("old.icf"));
    const QString fresh = c.path(QStringLiteral("fresh.icf"));
    ASSERT_TRUE(writeTextFile(old, "user's own"));
    ProjectElement* solution = c.system.solution();
    const QString solutionFile = c.system.absoluteFilePath(solution, QStringLiteral("Common"));

    // The solution cannot be written: a directory stands in its place.
    ASSERT_TRUE(QDir().mkpath(solutionFile));
    pendingImportFiles = {{old, "new"}, {fresh, "new"}};
    EXPECT_EQ(messageOf([&] { saveImportedSolution(solution, QStringLiteral("x.project")); }),
              "Cannot write the solution file of x.project");
    EXPECT_EQ(readTextFile(old), "user's own");
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_TRUE(pendingImportFiles.isEmpty());
    ASSERT_TRUE(QDir().rmdir(solutionFile));

    // A pending file cannot be written: the one before it gets its text back.
    pendingImportFiles = {{old, "new"}, {c.path(QStringLiteral("zz/missing/x.icf")), "new"}};
    const std::string message = messageOf([&] { saveImportedSolution(solution, QStringLiteral("x.project")); });
    EXPECT_EQ(message.rfind("Cannot write " + c.path(QStringLiteral("zz/missing/x.icf")).toStdString() + ": ", 0), 0u)
        << message;
    EXPECT_EQ(readTextFile(old), "user's own");
    EXPECT_FALSE(QFileInfo::exists(solutionFile));

    // A failed import drops them.
    pendingImportFiles = {{fresh, "new"}};
    EXPECT_EQ(messageOf([&] { runImport([]() -> QString { throw HException("failed"); }); }), "failed");
    EXPECT_TRUE(pendingImportFiles.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fresh));

    // Success: all of them, with the solution; no temporary file is left.
    c.system.createSolution(QStringLiteral("project"), c.dir.path());
    pendingImportFiles = {{old, "new"}, {fresh, "fresh"}};
    EXPECT_EQ(saveImportedSolution(c.system.solution(), QStringLiteral("x.project")), solutionFile);
    EXPECT_EQ(readTextFile(old), "new");
    EXPECT_EQ(readTextFile(fresh), "fresh");
    EXPECT_TRUE(QFileInfo::exists(solutionFile));
    EXPECT_TRUE(QDir(c.dir.path()).entryList({QStringLiteral("*.new")}, QDir::Files | QDir::Hidden).isEmpty());
}

// Whole imports: the placement file appears only with a saved solution.
struct PlacementImport : ArmImportTest {
    // The worked example project; with a second configuration whose
    // toolchain no mapping knows, when asked.
    QString blinky(bool failingSecondConfiguration, const QByteArray& script = QByteArray())
    {
        const QString data = QStringLiteral(ZQ_TEST_DATA_DIR "/duvurov/");
        EXPECT_TRUE(copyTree(data + "blinky", dir.path() + "/blinky"));
        EXPECT_TRUE(copyTree(data + "Drivers", dir.path() + "/Drivers"));
        QByteArray cproject = readFile(dir.path() + "/blinky/.cproject");
        if (failingSecondConfiguration) {
            const int start = cproject.indexOf("<cconfiguration");
            const int end = cproject.indexOf("</cconfiguration>") + int(qstrlen("</cconfiguration>"));
            QByteArray second = cproject.mid(start, end - start);
            second.replace("Ac6 STM32 MCU GCC", "MCU ARM GCC").replace("name=\"Debug\"", "name=\"Release\"");
            cproject.insert(end, second);
        }
        EXPECT_TRUE(writeFile(dir.path() + "/blinky/.cproject", cproject));
        if (!script.isNull()) {
            EXPECT_TRUE(writeFile(dir.path() + "/blinky/STM32F407VGTx_FLASH.ld", script));
        }
        return dir.path() + "/blinky/.project";
    }
    QString placement() const { return dir.path() + "/blinky/STM32F407VGTx_FLASH.icf"; }
    QString solutionFile() const { return dir.path() + "/blinky/project.qvProject"; }
};

TEST_F(PlacementImport, FailedImportLeavesNothingBehind)
{
    inChild([&] {
        // A second configuration that fails: no placement file.
        const QString project = blinky(true);
        EXPECT_EQ(messageOf([&] { importDuvurovProject(project); }), "Unsupported toolchain MCU ARM GCC");
        EXPECT_FALSE(QFileInfo::exists(placement()));
        EXPECT_FALSE(QFileInfo::exists(solutionFile()));

        // Beside an old solution and a placement file the user edited, both stay.
        ASSERT_TRUE(writeFile(solutionFile(), "old solution"));
        ASSERT_TRUE(writeFile(placement(), "edited by hand"));
        EXPECT_EQ(messageOf([&] { importDuvurovProject(project); }), "Unsupported toolchain MCU ARM GCC");
        EXPECT_EQ(readFile(placement()), "edited by hand");
        EXPECT_EQ(readFile(solutionFile()), "old solution");
        EXPECT_TRUE(pendingImportFiles.isEmpty());
    });
}

TEST_F(PlacementImport, ScriptThatCannotBeConvertedFailsTheImport)
{
    inChild([&] {
        QByteArray script = readFile(QStringLiteral(ZQ_TEST_DATA_DIR "/duvurov/blinky/STM32F407VGTx_FLASH.ld"));
        script.replace("LENGTH = 128K", "LENGTH = 16K - 32K");
        const QString project = blinky(false, script);
        const std::string message = messageOf([&] { importDuvurovProject(project); });
        EXPECT_EQ(message, (dir.path() + "/blinky/STM32F407VGTx_FLASH.ld").toStdString() +
                               ":9: memory region RAM (0xffffffffffffc000 bytes at 0x20000000) ends past 4G");
        EXPECT_FALSE(QFileInfo::exists(placement()));
        EXPECT_FALSE(QFileInfo::exists(solutionFile()));

        // The same project with its script mended imports, and its placement
        // file is written with the solution.
        ASSERT_TRUE(writeFile(dir.path() + "/blinky/STM32F407VGTx_FLASH.ld",
                              readFile(QStringLiteral(ZQ_TEST_DATA_DIR "/duvurov/blinky/STM32F407VGTx_FLASH.ld"))));
        EXPECT_EQ(importDuvurovProject(project), solutionFile());
        EXPECT_TRUE(readFile(placement()).contains("define region RAM = [0x20000000 size 0x20000];\n"));
    });
}

} // namespace
