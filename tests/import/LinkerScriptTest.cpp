#include "LinkerScript.h"
#include "LinkerScriptTokenizer.h"

#include "../project/TestProjectSystem.h"
#include "QtTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

#define TEXT_PLACEMENT                                                                                        \
    "section .init, section .init.*, section .text, section *.text.*, section .rodata, section .rodata.*, " \
    "section .zarqin.*, block exidx, block ctors, block dtors"

QString dataScript(const QString& name) { return QStringLiteral(ZQ_TEST_DATA_DIR "/ldscripts/") + name; }

// The whole placement file for the lines a script contributes.
QString placementFile(bool stm32Layout, const QString& defines, const QString& placements)
{
    return QLatin1String(kHeader) + defines + QLatin1String(kBlocks) +
           (stm32Layout ? QString() : QLatin1String(kGenericSymbols)) + placements +
           (stm32Layout ? QLatin1String(kStackEnd) : QString());
}

// A project in a temporary directory whose scripts are converted for the
// configuration "Internal".
struct Conversion {
    QTemporaryDir dir;
    TestProjectSystem system;
    ProjectElement* project = nullptr;

    explicit Conversion(const QString& pattern = QDir::tempPath() + QStringLiteral("/ldscript-XXXXXX"))
        : dir(pattern)
    {
        ProjectElement* solution = system.createSolution(QStringLiteral("project"), dir.path());
        project = system.createProject(solution, QStringLiteral("P"), dir.path(), QStringLiteral("Executable"));
    }

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    void copy(const QString& from, const QString& name) const
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        ASSERT_TRUE(QFile::copy(from, path(name))) << from.toStdString();
    }

    void run(bool stm32Layout, const QString& scriptName)
    {
        convertLinkerScript(stm32Layout, project, QStringLiteral("Internal"), dir.path(), scriptName);
    }

    QString file(const QString& name) const { return QString::fromLatin1(readTextFile(path(name))); }

    QString option(const char* name, const char* configuration = "Internal") const
    {
        return TreeBuilding::own(project, configuration, QLatin1String(name));
    }
};

TEST(LinkerScript, Tokenizer)
{
    const struct {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"", ""},
        {"ORIGIN=0x0 LENGTH = 4K", "ORIGIN=0x0|LENGTH|=|4K"},
        {"} >FLASH AT> RAM", "}|>|FLASH|AT|>|RAM"},
        {"KEEP(*(.isr_vector))", "KEEP|(|*|(|.isr_vector|)|)"},
        {"{a,b;c}", "{|a|,|b|;|c|}"},
        {"a /* x y */ b", "a|b"},
        {"/**/x", "x"},
        {"a/* x */", "a/*|x|*/"},
        {"*/ x", "*/|x"},
        {"x # note ; y\ny", "x|y"},
        {"x#y\nz", "x|z"},
        {"x # to the end", "x"},
        {"\"quoted text\" next", "\"quoted text|next"},
        {"a \"never closed ; b", "a"},
        {"a /* never closed", "a"},
        {"a\tb\r\nc\fd", "a|b|c|d"},
        {"_.$/\\~=+[]*?-!^:09azAZ", "_.$/\\~=+[]*?-!^:09azAZ"},
        {"a&&b<c", "a|&|&|b|<|c"},
        {"last", "last"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokenizeLinkerScript(QString::fromLatin1(c.text)).join(QLatin1Char('|')), QLatin1String(c.tokens))
            << c.text;
    // Latin-1 characters: a no-break space separates, a letter outside ASCII
    // stands alone.
    EXPECT_EQ(tokenizeLinkerScript(QString::fromLatin1("a\xa0" "b\xe9" "c")).join(QLatin1Char('|')),
              QString::fromLatin1("a|b|\xe9|c"));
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

// Small scripts, each showing how far the positional reading goes.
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
        {"regions.ld", false,
         "define region A = [0x8000000 size 0x80000];\n"
         "define region B = [0x20000000 size 0x100000];\n"
         "define region C = [0x10000000 size 0x40000];\n"
         "define region D = [0x0 size 0x0];\n"
         "define region E = [0x60000000 size 0x10000000];\n"
         "define region F = [0x8 size 0x400];\n"
         "define region A = [0x1 size 0x4];\n"
         "define symbol top = 0x8000000+0x80000;\n"
         "define symbol z = 0x0-4;\n",
         "",
         "A RX 0x8000000 0x80000;B RWX 0x20000000 0x100000;C RX 0x10000000 0x40000;D RWX 0x0 0x0;"
         "E RX 0x60000000 0x10000000;F RWX 0x8 0x400;A RWX 0x1 0x4",
         "RX 0x8000000,0x80000,FFFFFFFF;RWX 0x20000000,0x100000,CDCDCDCD;RX 0x10000000,0x40000,FFFFFFFF;"
         "RWX 0x0,0x0,CDCDCDCD;RX 0x60000000,0x10000000,FFFFFFFF;RWX 0x8,0x400,CDCDCDCD;RWX 0x1,0x4,CDCDCDCD",
         "0", "0"},
        // ORIGIN=0x08000000 is one token: later tokens shift into the values.
        {"no-blanks.ld", false, "define region FLASH = [0x0 size 0x0];\ndefine region : = [0x0 size 0x0];\n", "",
         "FLASH RX 0x0 0x0;: RX 0x0 0x0", "RX 0x0,0x0,FFFFFFFF;RX 0x0,0x0,FFFFFFFF", "0", "0"},
        // 128K - 16K: the rest of the expression is read as further regions.
        {"expression.ld", false,
         "define region RAM = [0x20000000 size 0x20000];\n"
         "define region - = [0x0 size 0x0];\n"
         "define region 0x10000000 = [0x40 size 0x0];\n",
         "", "RAM RWX 0x20000000 0x20000;- RX 0x0 0x0;0x10000000 RX 0x40 0x0",
         "RWX 0x20000000,0x20000,CDCDCDCD;RX 0x0,0x0,FFFFFFFF;RX 0x40,0x0,FFFFFFFF", "0", "0"},
        {"include.ld", false, "", "", "", "", "0", "0"},
        {"include.ld", true, "", "", "", "", "0", "0"},
        {"entry-only.ld", false, "", "", "", "", "0", "0"},
        {"entry-only.ld", true, "", "", "", "", "0", "0"},
        // Regions declared further down are known to symbols before them.
        {"early-symbol.ld", false,
         "define symbol _estack = 0x20000000+0x20000;\n"
         "define region RAM = [0x20000000 size 0x20000];\n"
         "define region ROM = [0x8000000 size 0x10000];\n"
         "define symbol _end = 0x20000000+0x20000;\n"
         "define symbol _rom_end = 0x8000000+0x10000;\n",
         "", "RAM RWX 0x20000000 0x20000;ROM RX 0x8000000 0x10000",
         "RWX 0x20000000,0x20000,CDCDCDCD;RX 0x8000000,0x10000,FFFFFFFF", "0", "0"},
        // Seven tokens of GROUP take SECTIONS as the second of a pair.
        {"group-odd.ld", false, "define region FLASH = [0x8000000 size 0x10000];\n", "",
         "FLASH RX 0x8000000 0x10000", "RX 0x8000000,0x10000,FFFFFFFF", "0", "0"},
        {"group-even.ld", false, "define region FLASH = [0x8000000 size 0x10000];\n",
         "place in FLASH { " TEXT_PLACEMENT " };\n"
         "place in FLASH { section .data, section .data.*, section .RamFunc* };\n",
         "FLASH RX 0x8000000 0x10000", "RX 0x8000000,0x10000,FFFFFFFF", "0", "0"},
        {"sections.ld", false,
         "define region FLASH = [0x0 size 0x40000];\ndefine region RAM = [0x20000000 size 0x10000];\n",
         "place in FLASH { section .isr_vector };\n"
         "keep { section .interrupts };\n"
         "place at address 0x400 { section .FlashConfig };\n"
         "place in FLASH { section .FlashConfig };\n"
         "place in FLASH { section .decimal };\n"
         "place in FLASH { section .symbolic };\n"
         "place in FLASH { " TEXT_PLACEMENT " };\n"
         "place in RAM { section .data, section .data.*, section .RamFunc* };\n"
         "place in RAM { section .mine };\n"
         "keep { section .mine };\n"
         "place in RAM { section privileged_initialized_data };\n"
         "place in RAM { section .loose };\n"
         "place in RAM { block stack, block heap, block tls, section .non_init, section .fast };\n",
         "FLASH RX 0x0 0x40000;RAM RWX 0x20000000 0x10000",
         "RX 0x0,0x40000,FFFFFFFF;RWX 0x20000000,0x10000,CDCDCDCD", "0", "0"},
        {"symbols.ld", false,
         "define region RAM = [0x20000000 size 0x2000];\n"
         "define symbol end = _ebss);\n"
         "define symbol _a = 1;\n"
         "define symbol _b = 2/*two*/;\n"
         "define symbol _c = SIZEOF(.data)+_d;\n",
         "", "RAM RWX 0x20000000 0x2000", "RWX 0x20000000,0x2000,CDCDCDCD", "0", "0"},
        {"sizes.ld", false,
         "define symbol _Min_Stack_Size = 0x800;\n"
         "define symbol _Min_Heap_Size = 4K;\n",
         "", "", "", "1024", "256"},
        {"sizes.ld", true,
         "define symbol STACK_SIZE = DEFINED(__stack_size__)?__stack_size__:0x0400;\n"
         "define symbol HEAP_SIZE = 0x200;\n"
         "define symbol HEAP_SIZE = 0x100;\n",
         "", "", "", "0", "2048"},
        {"truncated.ld", false, "define region RAM = [0x20000000 size 0x2000];\n", "", "RAM RWX 0x20000000 0x2000",
         "RWX 0x20000000,0x2000,CDCDCDCD", "0", "0"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::string(t.script) + (t.stm32Layout ? " (STM32)" : ""));
        Conversion c;
        const QString script = QLatin1String(t.script);
        c.copy(dataScript(script), script);
        c.run(t.stm32Layout, script);
        const QString icf = script.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".icf");
        EXPECT_EQ(c.file(icf),
                  placementFile(t.stm32Layout, QLatin1String(t.defines), QLatin1String(t.placements)));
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

TEST(LinkerScript, TextEndsAtZeroByte)
{
    Conversion c;
    static const char script[] = "MEMORY { RAM (rw) : ORIGIN = 0x1, LENGTH = 2 }\0"
                                 "MEMORY { ROM : ORIGIN = 0x3, LENGTH = 4 }";
    ASSERT_TRUE(writeTextFile(c.path(QStringLiteral("zero.ld")), QByteArray(script, sizeof script - 1)));
    c.run(false, QStringLiteral("zero.ld"));
    EXPECT_EQ(c.file(QStringLiteral("zero.icf")),
              placementFile(false, QStringLiteral("define region RAM = [0x1 size 0x2];\n"), QString()));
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
        EXPECT_TRUE(QFileInfo::exists(directory + QLatin1Char('/') + QLatin1String(t.placement)));
        EXPECT_EQ(c.option("link_linker_script_file"), QLatin1String(t.placement));
        EXPECT_EQ(c.option("arm_linker_heap_size"), QStringLiteral("1536"));
    }
}

TEST(LinkerScript, FilesThatCannotBeOpened)
{
    {
        Conversion c;
        const std::string message = messageOf([&] { c.run(false, QStringLiteral("missing.ld")); });
        EXPECT_EQ(message, "Cannot open " + c.path(QStringLiteral("missing.ld")).toStdString() + " for reading");
        EXPECT_FALSE(QFileInfo::exists(c.path(QStringLiteral("missing.icf"))));
        EXPECT_EQ(c.project->configurationChild(QStringLiteral("Internal")), nullptr);
    }
    {
        // A directory where the placement file would go.
        Conversion c;
        c.copy(dataScript(QStringLiteral("worked.ld")), QStringLiteral("worked.ld"));
        QDir().mkpath(c.path(QStringLiteral("worked.icf")));
        const std::string message = messageOf([&] { c.run(true, QStringLiteral("worked.ld")); });
        EXPECT_EQ(message, "Cannot open " + c.path(QStringLiteral("worked.icf")).toStdString() + " for writing");
        EXPECT_EQ(c.project->configurationChild(QStringLiteral("Internal")), nullptr);
        EXPECT_TRUE(c.option("linker_section_placements_segments", "Common").isEmpty());
    }
    {
        // A script that is a directory.
        Conversion c;
        QDir().mkpath(c.path(QStringLiteral("dir.ld")));
        EXPECT_NE(messageOf([&] { c.run(true, QStringLiteral("dir.ld")); }), "(no exception)");
        EXPECT_EQ(c.project->configurationChild(QStringLiteral("Internal")), nullptr);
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
    QFile::remove(c.path(QStringLiteral("app.ld")));
    c.copy(dataScript(QStringLiteral("worked.ld")), QStringLiteral("app.ld"));
    c.run(true, QStringLiteral("app.ld"));
    EXPECT_EQ(c.option("arm_linker_stack_size"), QStringLiteral("0"));
    EXPECT_EQ(c.option("arm_linker_heap_size"), QStringLiteral("1536"));
    EXPECT_EQ(c.option("linker_keep_symbols"), QStringLiteral("g_pfnVectors"));
    EXPECT_TRUE(c.file(QStringLiteral("app.icf")).endsWith(QLatin1String(kStackEnd)));
    EXPECT_EQ(c.project->configurationChild(QStringLiteral("Internal"))->properties().size(), 9);
}

// The MEMORY regions GNU ld reads from a script, written as the converter's
// segment text; empty when ld writes no map.
QString ldSegments(const QString& script, const QString& workDirectory)
{
    const std::string dir = workDirectory.toStdString();
    const std::string map = dir + "/ld.map";
    commandOutput("cd " + shellQuote(dir) +
                  " && arm-none-eabi-as -o empty.o /dev/null && arm-none-eabi-ld -T " +
                  shellQuote(script.toStdString()) + " -L " +
                  shellQuote(QFileInfo(script).absolutePath().toStdString()) +
                  " -L \"$(dirname \"$(arm-none-eabi-gcc -print-file-name=libc.a)\")\""
                  " -L \"$(dirname \"$(arm-none-eabi-gcc -print-libgcc-file-name)\")\""
                  " -Map=ld.map --noinhibit-exec -o out.elf empty.o >/dev/null 2>&1");
    const QStringList lines = QString::fromStdString(readFile(map)).split(QLatin1Char('\n'));
    QStringList segments;
    const int start = lines.indexOf(QStringLiteral("Memory Configuration"));
    for (int i = start < 0 ? lines.size() : start + 1; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("Linker script")))
            break;
        const QStringList fields = lines.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 3 || fields.at(0) == QLatin1String("Name") || fields.at(0) == QLatin1String("*default*"))
            continue;
        // Regions used but never declared have no attributes and the whole space.
        if (fields.size() == 3 && fields.at(2) == QLatin1String("0xffffffff"))
            continue;
        const bool writable = fields.size() > 3 && fields.at(3).contains(QLatin1Char('w'));
        segments.append(QStringLiteral("%1 %2 0x%3 0x%4")
                            .arg(fields.at(0), writable ? QStringLiteral("RWX") : QStringLiteral("RX"),
                                 QString::number(fields.at(1).toULongLong(nullptr, 16), 16),
                                 QString::number(fields.at(2).toULongLong(nullptr, 16), 16)));
    }
    return segments.join(QLatin1Char(';'));
}

// Every real script converts; its regions agree with what GNU ld reads, and
// every placement names a declared region.
TEST(LinkerScript, CorpusScripts)
{
    if (commandOutput("command -v arm-none-eabi-ld").empty())
        GTEST_SKIP() << "arm-none-eabi-ld is not installed";
    const struct {
        const char* path;
        bool stm32Layout;
        const char* heap;
    } cases[] = {
        {"cdt-projects/STM32F1_TrueStudio/F1_GPIO/stm32_flash.ld", true, "256"},
        {"cdt-projects/STM32F1_TrueStudio/I2C_HAL/STM32F407VG_FLASH.ld", true, "1536"},
        {"cdt-projects/stm32f103-sw4stm32/stm32f103-hal-gpio-input/LinkerScript.ld", true, "1024"},
        {"cdt-projects/STM32CubeF0/Projects/STM32F0308-Discovery/Templates/SW4STM32/STM32F0308-Discovery/"
         "STM32F030R8Tx_FLASH.ld",
         true, "1536"},
        {"cdt-projects/STM32CubeF0/Projects/STM32F072B-Discovery/Applications/USB_Device/HID_Standalone/SW4STM32/"
         "STM32F072B-Discovery_USB/STM32F072RBTx_FLASH.ld",
         true, "1024"},
        {"cdt-projects/STM32CubeF0/Projects/STM32F091RC-Nucleo/Applications/FreeRTOS/FreeRTOS_ThreadCreation/"
         "SW4STM32/STM32F091RC-Nucleo/STM32F091RCTx_FLASH.ld",
         true, "1536"},
        {"ldscripts/STM32CubeL4-HEAD/Projects/NUCLEO-L476RG/Templates/STM32CubeIDE/STM32L476RGTX_FLASH.ld", true,
         "1536"},
        {"cdt-projects/protoThreadMcuxpresso/Debug/MKL25Z128xxx4_ProtoThreads_Debug.ld", false, "0"},
        {"cdt-projects/protoThreadMcuxpresso/Debug/MKL25Z128xxx4_ProtoThreads_Debug_memory.ld", false, "0"},
        {"cdt-projects/protoThreadMcuxpresso/Debug/MKL25Z128xxx4_ProtoThreads_Debug_library.ld", false, "0"},
        {"cdt-projects/eclipse-demo-projects/f4discovery-blinky-micro-os-plus/ldscripts/mem.ld", false, "0"},
        {"cdt-projects/eclipse-demo-projects/f4discovery-blinky-micro-os-plus/ldscripts/sections.ld", false, "0"},
        {"cdt-projects/eclipse-demo-projects/f4discovery-blinky-micro-os-plus/ldscripts/libs.ld", false, "0"},
        {"cdt-projects/STM32F103C8-STM32CubeMX-GnuARMEclipse/ldscripts/mem.ld", false, "0"},
        {"cdt-projects/STM32F103C8-STM32CubeMX-GnuARMEclipse/ldscripts/sections.ld", false, "0"},
        {"cdt-projects/ch32v003/EVT/EXAM/SRC/Ld/Link.ld", false, "0"},
    };
    int comparedWithLd = 0;
    for (const auto& t : cases) {
        SCOPED_TRACE(t.path);
        const QString original = QStringLiteral(ZQ_CORPUS_DIR "/") + QLatin1String(t.path);
        const QString name = QFileInfo(original).fileName();
        Conversion c;
        c.copy(original, name);
        c.run(t.stm32Layout, name);

        const QString icf = name.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".icf");
        const QString text = c.file(icf);
        EXPECT_TRUE(text.startsWith(QLatin1String(kHeader)));
        EXPECT_TRUE(text.contains(QLatin1String(kBlocks)));
        EXPECT_EQ(text.endsWith(QLatin1String(kStackEnd)), t.stm32Layout);
        EXPECT_EQ(c.option("arm_linker_stack_size"), QStringLiteral("0"));
        EXPECT_EQ(c.option("arm_linker_heap_size"), QLatin1String(t.heap));
        EXPECT_EQ(c.option("link_linker_script_file"), icf);

        const QString segments = c.option("linker_section_placements_segments", "Common");
        const QString ldRegions = ldSegments(original, c.dir.path());
        EXPECT_EQ(segments, ldRegions);
        comparedWithLd += !ldRegions.isEmpty();
        QStringList regions;
        for (const QString& segment : segments.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            regions.append(segment.section(QLatin1Char(' '), 0, 0));
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("place in "))) {
                EXPECT_TRUE(regions.contains(line.section(QLatin1Char(' '), 2, 2))) << line.toStdString();
            }
        }
    }
    EXPECT_EQ(comparedWithLd, 11);
}

// Every prefix of a script converts and ends.
TEST(LinkerScript, TruncatedScriptsEnd)
{
    const QByteArray script = readTextFile(dataScript(QStringLiteral("sections.ld")));
    ASSERT_FALSE(script.isEmpty());
    const int status = runInChild([&] {
        // Many small files: in memory where the system has it, as each one is synced.
        Conversion c(QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/ldscript-XXXXXX")
                                                                         : QDir::tempPath() +
                                                                               QStringLiteral("/ldscript-XXXXXX"));
        for (int length = 0; length <= script.size(); ++length) {
            if (!writeTextFile(c.path(QStringLiteral("cut.ld")), script.left(length)))
                return 1;
            c.run(length % 2 == 0, QStringLiteral("cut.ld"));
            if (!c.file(QStringLiteral("cut.icf")).contains(QLatin1String(kBlocks)))
                return 2;
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
}

// The placement file of a current STM32 script, read by hand from it; its
// _estack comes before the MEMORY block.
TEST(LinkerScript, CorpusStm32Placements)
{
    Conversion c;
    c.copy(QStringLiteral(ZQ_CORPUS_DIR "/ldscripts/STM32CubeL4-HEAD/Projects/NUCLEO-L476RG/Templates/STM32CubeIDE/"
                          "STM32L476RGTX_FLASH.ld"),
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

} // namespace
