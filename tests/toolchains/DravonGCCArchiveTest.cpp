/*
 * Checks the assemble and archive steps of a GCC-style build layer, both as recorded command lines
 * and, where the ARM cross tools are installed, as real object files and libraries. Every test but
 * the last builds an AssembleTree, sets properties on its project, then runs a step that fills a
 * fresh recording builder whose commands, events and log are compared with the expected ones.
 * Properties have to be set before the step, since the step reads them while it builds its
 * commands. The fixture replaces the global macro table for its lifetime, while the last test
 * drives an ARMProjectSystem through the global project system pointer instead.
 */
#include "DravonGCCTestSystem.h"
#include "GCCTestSystem.h"
#include "toolchains/ARMProjectSystem.h"

#include "ConfigurationNames.h"
#include "project/environment/PunctuationProvider.h"
#include "project/macros/MacroTable.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

// Cortex-M4 hard-float target arguments from the target operations.
class CortexM4System : public DravonTestSystem {
public:
    // Both hooks append the same target list, so options already gathered in the arguments
    // survive. The project element and the string parameter are ignored, which makes the target
    // independent of any property a test sets.
    void architectureOptions(bool gccStyle, ProjectElement*, const QString&, QStringList& arguments) override
    {
        arguments += target(gccStyle);
    }
    void extraCompilerOptions(bool gccStyle, ProjectElement*, const QString&, QStringList& arguments) override
    {
        arguments += target(gccStyle);
    }

    // Static so that AssemblerCommandPerVariant can compute the expected arguments from the same
    // source without a system object. The flag selects the option dialect: GNU programs take -m
    // options, clang's internal modes take a triple and a CPU name.
    static QStringList target(bool gccStyle)
    {
        if (gccStyle)
            return {QStringLiteral("-mcpu=cortex-m4"), QStringLiteral("-mthumb"), QStringLiteral("-mfloat-abi=hard"),
                    QStringLiteral("-mfpu=fpv4-sp-d16")};
        // Each clang option and its value are separate arguments, so this list also has four
        // entries. It carries no float options; the hard-float choice is spelled out only in the
        // GNU list.
        return {QStringLiteral("-triple"), QStringLiteral("thumbv7em-none-eabi"), QStringLiteral("-target-cpu"),
                QStringLiteral("cortex-m4")};
    }
};

// Failure gives a marker text instead of an empty array. EmptyArchive expects an empty options
// file, and a missing file must not pass as one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The program of Debian's cross toolchain that gcc names; empty when missing.
QString crossProgram(const QString& name)
{
    QString path;
    // When gcc does not find the program it prints the bare name back and still exits with 0. The
    // exit code is therefore not enough, and the result is also required to be an absolute path to
    // an executable.
    if (runProgram(QStringLiteral("arm-none-eabi-gcc"), {QStringLiteral("-print-prog-name=") + name}, QDir::tempPath(),
                   &path) != 0)
        return QString();
    // The printed path ends in a newline, which would make the file lookup below fail.
    path = path.trimmed();
    return QFileInfo(path).isAbsolute() && QFileInfo(path).isExecutable() ? path : QString();
}

// A toolchain directory of links to Debian's arm-none-eabi programs under
// the plain names the edition layer runs; empty when a program is missing.
QString makeToolchainDirectory(const QString& directory)
{
    QDir().mkpath(directory);
    const QString binutils = QStringLiteral("/usr/lib/arm-none-eabi/bin/");
    // Each entry is a link name followed by its target. cc1 and lto1 live in a directory that
    // depends on the compiler release, so gcc is asked for them, while the binutils programs have
    // a fixed place.
    const QStringList links[] = {
        {QStringLiteral("cc1"), crossProgram(QStringLiteral("cc1"))},
        {QStringLiteral("lto1"), crossProgram(QStringLiteral("lto1"))},
        {QStringLiteral("as"), binutils + QStringLiteral("as")},
        {QStringLiteral("ar"), binutils + QStringLiteral("ar")},
        {QStringLiteral("objcopy"), binutils + QStringLiteral("objcopy")},
    };
    for (const QStringList& link : links) {
        // An empty path from crossProgram fails the executable check, so one missing program
        // rejects the whole directory. QFile::link takes the existing file first and the new link
        // second, and it also fails when the link name is already taken; links made before a
        // failure stay behind.
        if (!QFileInfo(link.at(1)).isExecutable() ||
            !QFile::link(link.at(1), directory + QLatin1Char('/') + link.at(0)))
            return QString();
    }
    return directory;
}

// A project with one assembler source, start.S, and settings that make the commands predictable:
// relative paths, no debug information and a toolchain at /tc that need not exist as long as
// nothing is run. Because the constructor saves the global macro table and the destructor puts it
// back, trees that overlap have to be destroyed in reverse order of creation.
struct AssembleTree : DravonTestTree {
    AssembleTree()
    {
        savedTable = systemMacroTable;
        // The table member is already constructed when this body runs, so the global pointer
        // refers to a live object from here on.
        systemMacroTable = &table;
        // Paths built on this macro become fixed strings. The default edition assembler, for
        // example, is expected as /opt/rz/bin/zarqin-as in AssemblerCommandPerVariant.
        table.defineMacro(QStringLiteral("RezovoDir"), QStringLiteral("/opt/rz"), QString());
        source = file(QStringLiteral("start.S"));
        set(project, system.builtin.build_intermediate_directory, QStringLiteral("obj"));
        set(project, system.builtin.build_toolchain_directory, QStringLiteral("/tc"));
        set(project, system.arm_supply_absolute_file_path, QStringLiteral("No"));
        set(project, system.builtin.build_debug_information, QStringLiteral("No"));
    }
    // The destructor body runs before the members are destroyed, so the global pointer never
    // refers to a dead table.
    ~AssembleTree() { systemMacroTable = savedTable; }

    // Uses the real toolchain; false when it is not installed.
    bool useRealTools()
    {
        // The links go into the tree's own directory. On failure the /tc setting from the
        // constructor stays in place, and callers skip the test.
        const QString tools = makeToolchainDirectory(dir.path() + QStringLiteral("/tools"));
        if (tools.isEmpty())
            return false;
        set(project, system.builtin.build_toolchain_directory, tools);
        return true;
    }
    // Runs the assemble step for start.S with a new builder, so a second call in the same test
    // starts again at command 0 and event 0. With execute false the builder gets no system and the
    // commands are only recorded. Flags kept in the system, such as buildFailed, are not reset
    // here.
    void assemble(bool execute)
    {
        builder = GCCRecordingBuilder(execute ? &system : nullptr);
        system.assembleCommandLine(source, kCommon, QStringLiteral("obj/start.o"),
                                   absolute(QStringLiteral("obj/start.o")), {QStringLiteral("start.S")}, &builder,
                                   true);
    }
    // Works on the project element rather than a source, since a library collects the objects of
    // the whole project. The object names are relative to the project directory, and the builder
    // is replaced just as in assemble.
    void archive(const QStringList& objects, bool execute)
    {
        builder = GCCRecordingBuilder(execute ? &system : nullptr);
        system.archiveCommandLine(project, kCommon, QStringLiteral("lib/libio.a"),
                                  absolute(QStringLiteral("lib/libio.a")), objects, &builder);
    }
    // Joins the two strings without tidying them, so the result equals a recorded path only if
    // that path has no leftover "." or ".." parts.
    QString absolute(const QString& relative) { return projectDirectory() + QLatin1Char('/') + relative; }

    CortexM4System system;
    ProjectElement* source = nullptr;
    MacroTable table;
    MacroTable* savedTable = nullptr;
    GCCRecordingBuilder builder;
};

// Each part proves something about the run. The #error fires unless the Cortex-M4 options reach
// the preprocessor, vmov.f32 needs a floating-point unit in the assembler, and STACK_WORDS has to
// become 64 before the assembler sees it. The .text and .data contents give the renaming test two
// sections to move.
const char kStartSource[] = "#ifndef __ARM_ARCH_7EM__\n"
                            "#error not a Cortex-M4 preprocessor\n"
                            "#endif\n"
                            "#define STACK_WORDS 64\n"
                            "  .syntax unified\n"
                            "  .thumb\n"
                            "  .text\n"
                            "  .global Reset_Handler\n"
                            "  .thumb_func\n"
                            "Reset_Handler:\n"
                            "  vmov.f32 s0, #1.0\n"
                            "  b Reset_Handler\n"
                            "  .data\n"
                            "counter: .word STACK_WORDS\n";

// Follows the plain GNU route from source to object and checks the order of commands, the produced
// file and the exact arguments.
TEST(DravonGCCAssemble, GnuRouteAssemblesForCortexM4)
{
    AssembleTree tree;
    if (!tree.useRealTools())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    tree.write(QStringLiteral("start.S"), kStartSource);

    tree.assemble(true);

    ASSERT_FALSE(tree.system.buildFailed) << qPrintable(tree.builder.log);
    // cc1 writes obj/start_PP.S, as reads it, and rm deletes it once it is no longer needed. The
    // closing "end" is recorded only after all of them succeed.
    EXPECT_EQ(tree.builder.events, QStringList({QStringLiteral("begin Assembling ") +
                                                    g_punctuationProvider.quoted(QStringLiteral("start.S")),
                                                QStringLiteral("run cc1"), QStringLiteral("run as"),
                                                QStringLiteral("run rm"), QStringLiteral("end")}));
    QString attributes;
    ASSERT_EQ(runProgram(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-A"), QStringLiteral("obj/start.o")},
                         tree.projectDirectory(), &attributes),
              0);
    // The build attributes in the object show that both the CPU and the FPU option reached the
    // assembler, which the command list alone would not prove.
    EXPECT_TRUE(attributes.contains(QLatin1String("Tag_CPU_arch: v7E-M"))) << qPrintable(attributes);
    EXPECT_TRUE(attributes.contains(QLatin1String("Tag_FP_arch: VFPv4-D16"))) << qPrintable(attributes);
    EXPECT_FALSE(QFile::exists(tree.absolute(QStringLiteral("obj/start_PP.S"))));

    const QStringList preprocess = tree.builder.commands.at(0).arguments;
    // The file names come last, after all options. -lang-asm makes cc1 treat the input as
    // assembler text, where a line starting with # need not be a directive.
    EXPECT_EQ(preprocess.mid(preprocess.size() - 4),
              QStringList({QStringLiteral("-lang-asm"), QStringLiteral("start.S"), QStringLiteral("-o"),
                           QStringLiteral("obj/start_PP.S")}));
    // -P suppresses line markers. It is expected here because the tree turns debug information
    // off; with debug information the markers are needed to map back to the source.
    EXPECT_TRUE(preprocess.contains(QStringLiteral("-P")));
    // The recorded output is absolute although the argument is relative, so the output can be
    // found from any working directory.
    EXPECT_EQ(tree.builder.commands.at(0).output, tree.absolute(QStringLiteral("obj/start_PP.S")));
    EXPECT_EQ(tree.builder.commands.at(1).output, tree.absolute(QStringLiteral("obj/start.o")));
    EXPECT_EQ(tree.builder.commands.at(2).arguments,
              QStringList({QStringLiteral("rm"), QStringLiteral("obj/start_PP.S")}));
}

TEST(DravonGCCAssemble, ClangRouteAssemblesThumbObject)
{
    AssembleTree tree;
    const QString clang = QStandardPaths::findExecutable(QStringLiteral("clang-14"));
    // The toolchain is needed even though clang assembles, because readelf inspects the result
    // below.
    if (!tree.useRealTools() || clang.isEmpty())
        GTEST_SKIP() << "clang-14 or the arm-none-eabi toolchain not installed";
    // The macro replaces the default clang location, which is /opt/rz/llvm/bin/clang when CLANG is
    // not defined.
    tree.table.defineMacro(QStringLiteral("CLANG"), clang, QString());
    tree.set(tree.project, tree.system.arm_assembler_variant, QStringLiteral("clang"));
    tree.set(tree.project, tree.system.builtin.build_debug_information, QStringLiteral("Yes"));
    tree.set(tree.project, tree.system.builtin.build_quietly, QStringLiteral("Yes"));
    tree.write(QStringLiteral("start.S"), kStartSource);

    tree.assemble(true);

    ASSERT_FALSE(tree.system.buildFailed) << qPrintable(tree.builder.log);
    const QStringList preprocess = tree.builder.commands.at(0).arguments;
    EXPECT_EQ(preprocess.at(0), clang);
    // Quiet mode turns into -quiet for cc1 only. The clang preprocessor command gets neither that
    // option nor -v.
    EXPECT_FALSE(preprocess.contains(QStringLiteral("-quiet")));
    EXPECT_FALSE(preprocess.contains(QStringLiteral("-v")));
    // Debug information is on in this test, so line markers have to stay in the preprocessed text.
    EXPECT_FALSE(preprocess.contains(QStringLiteral("-P")));
    EXPECT_EQ(preprocess.mid(preprocess.size() - 5),
              QStringList({QStringLiteral("-x"), QStringLiteral("assembler-with-cpp"), QStringLiteral("start.S"),
                           QStringLiteral("-o"), QStringLiteral("obj/start_PP.S")}));
    const QStringList assemble = tree.builder.commands.at(1).arguments;
    // -cc1as selects clang's internal assembler and is recognised only as the first argument after
    // the program.
    EXPECT_EQ(assemble.mid(0, 2), QStringList({clang, QStringLiteral("-cc1as")}));
    EXPECT_EQ(assemble.mid(assemble.size() - 3),
              QStringList({QStringLiteral("-dwarf-version=4"), QStringLiteral("-debug-info-kind=standalone"),
                           QStringLiteral("-debugger-tuning=gdb")}));
    QString header;
    ASSERT_EQ(runProgram(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-h"), QStringLiteral("obj/start.o")},
                         tree.projectDirectory(), &header),
              0);
    // readelf pads its columns with a varying number of spaces, hence the pattern instead of a
    // fixed string.
    EXPECT_TRUE(header.contains(QRegularExpression(QStringLiteral("Machine:\\s+ARM")))) << qPrintable(header);
}

// The second command of each assembler variant with debug and warning options set.
TEST(DravonGCCAssemble, AssemblerCommandPerVariant)
{
    // One row per assembler variant. assemblerStart is what precedes the target options, tail is
    // what follows the output name, and gnuPreprocessor decides both the expected preprocessor and
    // the dialect of the target options.
    struct Case {
        const char* variant;
        QStringList assemblerStart;
        QStringList tail;
        bool gnuPreprocessor;
    };
    const QStringList tail{QStringLiteral("obj/start.o")};
    // All rows run with the same debug and warning settings, yet the assemblers differ in what
    // they receive: ZARQIN gets nothing after the output name, gcc gets debug and warning options,
    // and clang gets debug options only.
    const Case cases[] = {
        {"ZARQIN", {QStringLiteral("/opt/rz/bin/zarqin-as"), QStringLiteral("--silent")}, {}, true},
        {"gcc",
         {QStringLiteral("/tc/as"), QStringLiteral("--traditional-format")},
         {QStringLiteral("-g"), QStringLiteral("-gdwarf-4"), QStringLiteral("--fatal-warnings"),
          QStringLiteral("--no-warn")},
         true},
        {"clang",
         {QStringLiteral("/opt/rz/llvm/bin/clang"), QStringLiteral("-cc1as"), QStringLiteral("-filetype"),
          QStringLiteral("obj"), QStringLiteral("-mrelocation-model"), QStringLiteral("static")},
         {QStringLiteral("-dwarf-version=4"), QStringLiteral("-debug-info-kind=standalone"),
          QStringLiteral("-debugger-tuning=gdb")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // A fresh tree for each row keeps one variant's properties and recorded commands out of
        // the next.
        AssembleTree tree;
        tree.set(tree.project, tree.system.arm_assembler_variant, QLatin1String(c.variant));
        tree.set(tree.project, tree.system.builtin.build_debug_information, QStringLiteral("Yes"));
        tree.set(tree.project, tree.system.builtin.build_treat_warnings_as_errors, QStringLiteral("Yes"));
        tree.set(tree.project, tree.system.builtin.build_suppress_warnings, QStringLiteral("Yes"));

        // Nothing is executed, so the programs under /tc and /opt/rz do not have to exist.
        tree.assemble(false);

        ASSERT_EQ(tree.builder.commands.size(), 3);
        const QStringList preprocess = tree.builder.commands.at(0).arguments;
        EXPECT_FALSE(preprocess.contains(QStringLiteral("-P")));
        // The warning settings reach the preprocessor for all three variants, including the two
        // whose assembler command shows no warning options.
        EXPECT_TRUE(preprocess.contains(QStringLiteral("-Werror")));
        EXPECT_TRUE(preprocess.contains(QStringLiteral("-w")));
        EXPECT_EQ(preprocess.contains(QStringLiteral("-lang-asm")), c.gnuPreprocessor);
        EXPECT_EQ(preprocess.at(0),
                  c.gnuPreprocessor ? QStringLiteral("/tc/cc1") : QStringLiteral("/opt/rz/llvm/bin/clang"));

        const QStringList assemble = tree.builder.commands.at(1).arguments;
        EXPECT_EQ(assemble.mid(0, c.assemblerStart.size()), c.assemblerStart);
        const QStringList target = CortexM4System::target(c.gnuPreprocessor);
        // The target options have to follow the start directly. For gcc the start has 2 entries
        // and the target 4, so entries 2 to 5 are compared.
        EXPECT_EQ(assemble.mid(c.assemblerStart.size(), target.size()), target);
        // The preprocessed input is absolute while the object stays relative, even with absolute
        // file paths turned off. For gcc the end is 3 + 4 = 7 arguments, for ZARQIN just the 3
        // file arguments.
        const QStringList expectedEnd = QStringList({tree.absolute(QStringLiteral("obj/start_PP.S")),
                                                     QStringLiteral("-o"), QStringLiteral("obj/start.o")}) +
                                        c.tail;
        EXPECT_EQ(assemble.mid(assemble.size() - expectedEnd.size()), expectedEnd);
        EXPECT_EQ(tree.builder.commands.at(2).arguments.at(0), QStringLiteral("rm"));
    }
}

TEST(DravonGCCAssemble, EditionAssemblerTakesSystemMacro)
{
    AssembleTree tree;
    // SASM takes precedence over the default path below RezovoDir. The --silent option still
    // follows the program name.
    tree.table.defineMacro(QStringLiteral("SASM"), QStringLiteral("/usr/local/bin/sasm"), QString());
    tree.set(tree.project, tree.system.arm_assembler_variant, QStringLiteral("ZARQIN"));
    tree.assemble(false);
    ASSERT_EQ(tree.builder.commands.size(), 3);
    EXPECT_EQ(tree.builder.commands.at(1).arguments.mid(0, 2),
              QStringList({QStringLiteral("/usr/local/bin/sasm"), QStringLiteral("--silent")}));
}

TEST(DravonGCCAssemble, EditionAssemblerRunsWithListing)
{
    AssembleTree tree;
    const QString program = QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/zarqin-as");
    // Besides the cross tools this needs the edition assembler itself, so the test is also skipped
    // where that program is not present or not executable.
    if (!QFileInfo(program).isExecutable() || !tree.useRealTools())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    // Redefining the macro replaces the /opt/rz value from the constructor, so the default
    // assembler path now leads to the real program.
    tree.table.defineMacro(QStringLiteral("RezovoDir"), QString::fromStdString(ZQ_REZOVO_DIR), QString());
    tree.set(tree.project, tree.system.arm_assembler_variant, QStringLiteral("ZARQIN"));
    tree.set(tree.project, tree.system.asm_generate_listing_file, QStringLiteral("Yes"));
    tree.write(QStringLiteral("start.S"), kStartSource);

    tree.assemble(true);

    ASSERT_FALSE(tree.system.buildFailed) << qPrintable(tree.builder.log);
    EXPECT_EQ(tree.builder.commands.at(1).arguments.mid(0, 2), QStringList({program, QStringLiteral("--silent")}));
    QString attributes;
    ASSERT_EQ(runProgram(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-A"), QStringLiteral("obj/start.o")},
                         tree.projectDirectory(), &attributes),
              0);
    EXPECT_TRUE(attributes.contains(QLatin1String("Tag_CPU_arch: v7E-M"))) << qPrintable(attributes);
    // The listing takes the object's name with the extension lst and sits beside it. If it was not
    // written, readFile returns its marker and the search fails.
    EXPECT_TRUE(readFile(tree.absolute(QStringLiteral("obj/start.lst"))).contains("Reset_Handler"));
}

TEST(DravonGCCAssemble, QuietAndVerbosePreprocessor)
{
    AssembleTree tree;
    tree.set(tree.project, tree.system.builtin.build_quietly, QStringLiteral("No"));
    tree.assemble(false);
    EXPECT_TRUE(tree.builder.commands.at(0).arguments.contains(QStringLiteral("-v")));
    // The same tree is used again: the property is overwritten and assemble brings a new builder,
    // so command 0 below belongs to the second run.
    tree.set(tree.project, tree.system.builtin.build_quietly, QStringLiteral("Yes"));
    tree.assemble(false);
    EXPECT_TRUE(tree.builder.commands.at(0).arguments.contains(QStringLiteral("-quiet")));
    EXPECT_FALSE(tree.builder.commands.at(0).arguments.contains(QStringLiteral("-v")));
}

TEST(DravonGCCAssemble, RenamedSectionsRewriteObjectInPlace)
{
    AssembleTree tree;
    if (!tree.useRealTools())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    tree.write(QStringLiteral("start.S"), kStartSource);
    tree.set(tree.project, tree.system.default_code_section, QStringLiteral(".boot"));
    tree.set(tree.project, tree.system.default_data_section, QStringLiteral(".ramdata"));
    // Written explicitly but equal to the default: no renaming.
    tree.set(tree.project, tree.system.default_const_section, tree.system.default_const_section->defaultValue());

    tree.assemble(true);

    ASSERT_FALSE(tree.system.buildFailed) << qPrintable(tree.builder.log);
    // The expected commands are cc1, as, objcopy and rm. Renaming needs the finished object, so it
    // comes after the assembler.
    ASSERT_EQ(tree.builder.commands.size(), 4);
    const QString objcopy = tree.builder.commands.at(2).arguments.value(0);
    EXPECT_TRUE(objcopy.endsWith(QLatin1String("/objcopy")));
    // Input and output are the same file, so the object is rewritten in place. Only the code and
    // data sections produce a rename pair; the constant section, set to its own default, adds
    // none.
    EXPECT_EQ(tree.builder.commands.at(2).arguments.mid(1),
              QStringList({QStringLiteral("obj/start.o"), QStringLiteral("obj/start.o"),
                           QStringLiteral("--rename-section"), QStringLiteral(".text=.boot"),
                           QStringLiteral("--rename-section"), QStringLiteral(".data=.ramdata")}));
    // The object is already recorded as the assembler's output, so the rename command names no
    // output of its own.
    EXPECT_TRUE(tree.builder.commands.at(2).output.isNull());
    QString sections;
    ASSERT_EQ(runProgram(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-S"), QStringLiteral("obj/start.o")},
                         tree.projectDirectory(), &sections),
              0);
    EXPECT_TRUE(sections.contains(QLatin1String(".boot")));
    EXPECT_TRUE(sections.contains(QLatin1String(".ramdata")));
    // The spaces on both sides demand the whole section name, so a name that merely ends in .text,
    // such as .rel.text, does not match.
    EXPECT_FALSE(sections.contains(QLatin1String(" .text ")));
}

// Sources and outputs beside the project whose names start with "-" reach
// cc1, objcopy and rm as files, not options.
TEST(DravonGCCAssemble, NamesStartingWithADashAreFilesNotOptions)
{
    AssembleTree tree;
    if (!tree.useRealTools())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    // With the project directory itself as intermediate directory, no "obj/" prefix hides the
    // leading dash of the generated files.
    tree.set(tree.project, tree.system.builtin.build_intermediate_directory, QStringLiteral("."));
    tree.set(tree.project, tree.system.default_code_section, QStringLiteral(".boot"));
    tree.write(QStringLiteral("-x.s"), kStartSource);
    // The assemble helper is fixed to start.S, so the builder and the call are set up by hand
    // here.
    tree.builder = GCCRecordingBuilder(&tree.system);
    tree.system.assembleCommandLine(tree.file(QStringLiteral("-x.s")), kCommon, QStringLiteral("-x.o"),
                                    tree.absolute(QStringLiteral("-x.o")), {QStringLiteral("-x.s")}, &tree.builder,
                                    true);
    ASSERT_FALSE(tree.system.buildFailed) << qPrintable(tree.builder.log);
    ASSERT_EQ(tree.builder.commands.size(), 4);
    // The "./" prefix keeps the name pointing at the same file while it no longer begins with a
    // dash.
    EXPECT_EQ(tree.builder.commands.at(2).arguments.mid(1, 2),
              QStringList({QStringLiteral("./-x.o"), QStringLiteral("./-x.o")}));
    QString sections;
    // readelf would also take a leading dash as an option, so the test hands it an absolute path.
    ASSERT_EQ(runProgram(QStringLiteral("arm-none-eabi-readelf"),
                         {QStringLiteral("-S"), tree.absolute(QStringLiteral("-x.o"))}, tree.projectDirectory(),
                         &sections),
              0);
    EXPECT_TRUE(sections.contains(QLatin1String(".boot"))) << qPrintable(sections);
    // The name is the source's base name plus _PP with the source's own extension, here a
    // lower-case s. The file's absence shows that rm received it as a file.
    EXPECT_FALSE(QFile::exists(tree.absolute(QStringLiteral("-x_PP.s"))));

    // The object stands in for a linked program.
    ASSERT_TRUE(QFile::copy(tree.absolute(QStringLiteral("-x.o")), tree.absolute(QStringLiteral("-x.elf"))));
    // The second half of the test covers output conversion, which is given both a gap fill value
    // and a binary output format.
    tree.set(tree.project, tree.system.arm_linker_gap_fill, QStringLiteral("0xFF"));
    tree.set(tree.project, tree.system.linker_output_format, QStringLiteral("bin"));
    tree.builder = GCCRecordingBuilder(&tree.system);
    tree.system.outputConversion(tree.project, kCommon, QStringLiteral("-x.elf"),
                                 tree.absolute(QStringLiteral("-x.elf")), &tree.builder);
    EXPECT_FALSE(tree.system.buildFailed) << qPrintable(tree.builder.log);
    // QFileInfo reports size 0 for a missing file, so this checks both that the file exists and
    // that it has content.
    EXPECT_GT(QFileInfo(tree.absolute(QStringLiteral("-x.bin"))).size(), 0);
}

TEST(DravonGCCAssemble, KeptPreprocessorOutputHasLineMarkersWithDebug)
{
    AssembleTree tree;
    if (!tree.useRealTools())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    tree.write(QStringLiteral("start.S"), kStartSource);
    tree.set(tree.project, tree.system.arm_keep_preprocessor_output, QStringLiteral("Yes"));
    tree.set(tree.project, tree.system.builtin.build_debug_information, QStringLiteral("Yes"));

    tree.assemble(true);

    ASSERT_FALSE(tree.system.buildFailed) << qPrintable(tree.builder.log);
    // Only cc1 and as run; the rm command is left out when the preprocessed file is to be kept.
    EXPECT_EQ(tree.builder.commands.size(), 2);
    const QByteArray copy = readFile(tree.absolute(QStringLiteral("obj/start_PP.S")));
    // Line markers appear because debug information is on, which keeps -P off the preprocessor
    // command.
    EXPECT_TRUE(copy.contains("# 1 \"start.S\"")) << copy.constData();
    // STACK_WORDS has been replaced by its value, so the kept file is the preprocessed text and
    // not a copy of the source.
    EXPECT_TRUE(copy.contains(".word 64"));
    EXPECT_TRUE(tree.builder.events.endsWith(QStringLiteral("end")));
}

TEST(DravonGCCAssemble, FailuresLeaveGroupOpen)
{
    AssembleTree tree;
    if (!tree.useRealTools())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";

    // The preprocessor fails: nothing else runs.
    tree.write(QStringLiteral("start.S"), "#error broken\n");
    tree.assemble(true);
    EXPECT_TRUE(tree.system.buildFailed);
    // Event 0 is the "begin" entry and is skipped. The list stops at cc1 with no "end", so the
    // group is still open.
    EXPECT_EQ(tree.builder.events.mid(1), QStringList({QStringLiteral("run cc1")}));

    // The assembler fails: renaming and removal still run, the group stays open.
    tree.system.buildFailed = false;
    // The preprocessor accepts this text unchanged, so the first failure comes from the assembler.
    tree.write(QStringLiteral("start.S"), "  not_an_instruction r0\n");
    tree.set(tree.project, tree.system.default_code_section, QStringLiteral(".boot"));
    // The failure flag had to be cleared by hand before this run, because assemble replaces the
    // builder but leaves the system's state alone.
    tree.assemble(true);
    EXPECT_TRUE(tree.system.buildFailed);
    EXPECT_EQ(tree.builder.events.mid(1), QStringList({QStringLiteral("run cc1"), QStringLiteral("run as"),
                                                       QStringLiteral("run objcopy"), QStringLiteral("run rm")}));
    // The preprocessed file is removed even though the assembler failed, so a broken source leaves
    // no intermediate behind.
    EXPECT_FALSE(QFile::exists(tree.absolute(QStringLiteral("obj/start_PP.S"))));

    // A cancel after the preprocessor ends the step as well.
    tree.system.buildFailed = false;
    // The flag is set before the step starts, yet cc1 still runs. It takes effect after the first
    // command, so neither the assembler nor the removal follows.
    tree.system.buildCancelled = true;
    tree.write(QStringLiteral("start.S"), kStartSource);
    tree.assemble(true);
    EXPECT_EQ(tree.builder.events.mid(1), QStringList({QStringLiteral("run cc1")}));
}

TEST(DravonGCCAssemble, UnreadableOptionsFileEndsStep)
{
    AssembleTree tree;
    // The macro expands to /opt/rz, so the path is /opt/rz/missing.opt.
    tree.set(tree.project, tree.system.asm_additional_options_from_file, QStringLiteral("$(RezovoDir)/missing.opt"));
    tree.assemble(false);
    EXPECT_TRUE(tree.system.buildFailed);
    // The three events are "begin", the cc1 run and the error. The options file is therefore
    // loaded only after the preprocessor command, and its failure prevents the assembler command
    // from being issued.
    ASSERT_EQ(tree.builder.events.size(), 3);
    EXPECT_EQ(tree.builder.events.at(1), QStringLiteral("run cc1"));
    EXPECT_TRUE(tree.builder.events.at(2).startsWith(QLatin1String("error Cannot load options file: ")));
}

TEST(DravonGCCAssemble, AbsolutePathsResolveSource)
{
    AssembleTree tree;
    tree.set(tree.project, tree.system.arm_supply_absolute_file_path, QStringLiteral("Yes"));
    tree.builder = GCCRecordingBuilder();
    // The source name contains a detour through src, and the object is passed as an absolute path
    // in both places.
    tree.system.assembleCommandLine(tree.source, kCommon, tree.absolute(QStringLiteral("obj/start.o")),
                                    tree.absolute(QStringLiteral("obj/start.o")), {QStringLiteral("src/../start.S")},
                                    &tree.builder, false);
    const QStringList preprocess = tree.builder.commands.at(0).arguments;
    // The detour is gone from the resolved source name, and the preprocessed file becomes absolute
    // as well.
    EXPECT_EQ(preprocess.mid(preprocess.size() - 3),
              QStringList({tree.absolute(QStringLiteral("start.S")), QStringLiteral("-o"),
                           tree.absolute(QStringLiteral("obj/start_PP.S"))}));
    const QStringList assemble = tree.builder.commands.at(1).arguments;
    // Reads the argument after -o. If -o were absent, indexOf would give -1 and the program name
    // at position 0 would be compared, which fails the test.
    EXPECT_EQ(assemble.at(assemble.indexOf(QStringLiteral("-o")) + 1), tree.absolute(QStringLiteral("obj/start.o")));
}

TEST(DravonGCCArchive, ArchivesObjectsThroughOptionsFile)
{
    AssembleTree tree;
    if (!tree.useRealTools())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    // The space in the directory name forces the options file to quote its entries.
    QDir().mkpath(tree.absolute(QStringLiteral("obj dir")));
    for (const char* name : {"a", "b"}) {
        // For "a" this writes a.s with a global label a and a single return instruction. The
        // objects are made by calling the assembler directly, so the archive step is tested on its
        // own.
        const QString source = tree.write(QStringLiteral("%1.s").arg(QLatin1String(name)),
                                          QByteArray(".thumb\n.global ") + name + "\n" + name + ": bx lr\n");
        ASSERT_EQ(runProgram(QStringLiteral("arm-none-eabi-as"),
                             {QStringLiteral("-mcpu=cortex-m4"), source, QStringLiteral("-o"),
                              tree.absolute(QStringLiteral("obj dir/%1.o").arg(QLatin1String(name)))},
                             tree.projectDirectory()),
                  0);
    }
    // A stale library that ar could not update is removed first.
    tree.write(QStringLiteral("lib/libio.a"), "not an archive");

    // The objects are given as b before a, so that keeping the order can be told apart from
    // sorting.
    tree.archive({QStringLiteral("obj dir/b.o"), QStringLiteral("obj dir/a.o")}, true);

    ASSERT_FALSE(tree.system.buildFailed) << qPrintable(tree.builder.log);
    // The stale library disappears without a command of its own: ar is the only program recorded.
    EXPECT_EQ(tree.builder.events,
              QStringList({QStringLiteral("begin Archiving ") + g_punctuationProvider.quoted(QStringLiteral("libio.a")),
                           QStringLiteral("run ar"), QStringLiteral("end")}));
    // The object names travel in an options file named after the library in the intermediate
    // directory, so the command line stays short however many objects there are.
    EXPECT_EQ(tree.builder.arguments(0),
              QStringList({QStringLiteral("-rcs"), QStringLiteral("lib/libio.a"), QStringLiteral("@obj/libio.ind")}));
    EXPECT_EQ(tree.builder.commands.at(0).output, tree.absolute(QStringLiteral("lib/libio.a")));
    // Each object takes one line in double quotes, which makes ar read "obj dir/b.o" as one name
    // instead of two.
    EXPECT_EQ(readFile(tree.absolute(QStringLiteral("obj/libio.ind"))),
              QByteArray("\"obj dir/b.o\"\n\"obj dir/a.o\"\n"));
    QString members;
    ASSERT_EQ(runProgram(QStringLiteral("arm-none-eabi-ar"), {QStringLiteral("t"), QStringLiteral("lib/libio.a")},
                         tree.projectDirectory(), &members),
              0);
    // ar lists members without their directory, in the order they were added.
    EXPECT_EQ(members, QStringLiteral("b.o\na.o\n"));
}

TEST(DravonGCCArchive, EmptyArchive)
{
    AssembleTree tree;
    if (!tree.useRealTools())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    // Unlike the previous test, no stale library is written here, so the output directory is
    // created explicitly.
    QDir().mkpath(tree.absolute(QStringLiteral("lib")));
    tree.archive({}, true);
    ASSERT_FALSE(tree.system.buildFailed) << qPrintable(tree.builder.log);
    // The options file is still written when there are no objects. The comparison holds only for
    // an existing empty file, because readFile returns a marker otherwise.
    EXPECT_EQ(readFile(tree.absolute(QStringLiteral("obj/libio.ind"))), QByteArray());
    QString members;
    // Exit code 0 shows that a valid archive exists; with no library file the listing command
    // would fail.
    EXPECT_EQ(runProgram(QStringLiteral("arm-none-eabi-ar"), {QStringLiteral("t"), QStringLiteral("lib/libio.a")},
                         tree.projectDirectory(), &members),
              0);
    EXPECT_TRUE(members.isEmpty());
}

TEST(DravonGCCArchive, Failures)
{
    // The options file cannot be written: no group, the old library gone.
    {
        AssembleTree tree;
        // A plain file occupies the name blocked, so the directory blocked/obj cannot be created,
        // whatever the user's permissions.
        tree.write(QStringLiteral("blocked"), "a file where a directory should be");
        tree.set(tree.project, tree.system.builtin.build_intermediate_directory, QStringLiteral("blocked/obj"));
        const QString library = tree.write(QStringLiteral("lib/libio.a"), "old");
        tree.archive({QStringLiteral("a.o")}, false);
        EXPECT_TRUE(tree.system.buildFailed);
        // The error is the only event. The options file is written before the "begin" entry, so a
        // failure there opens no group.
        EXPECT_EQ(tree.builder.events, QStringList({QStringLiteral("error Cannot open file: ") +
                                                    tree.absolute(QStringLiteral("blocked/obj/libio.ind"))}));
        // The old library is removed before the options file is attempted, so a failed step cannot
        // leave an outdated library that looks current.
        EXPECT_FALSE(QFile::exists(library));
    }
    // The archiver fails: the group stays open.
    {
        AssembleTree tree;
        if (!tree.useRealTools())
            GTEST_SKIP() << "arm-none-eabi toolchain not installed";
        QDir().mkpath(tree.absolute(QStringLiteral("lib")));
        tree.archive({QStringLiteral("missing.o")}, true);
        EXPECT_TRUE(tree.system.buildFailed);
        // The two events are "begin" and the ar run; the missing "end" marks the failure.
        EXPECT_EQ(tree.builder.events.size(), 2);
        EXPECT_FALSE(QFile::exists(tree.absolute(QStringLiteral("lib/libio.a"))));
    }
}

// The command-line tool's project system routes both steps to the edition
// layer, whose commands take the ARM layer's Cortex-M4 arguments.
TEST(DravonGCCArchive, CortexM4LibraryThroughTheArmLayer)
{
    // No AssembleTree is used here, so the macro table in force is the one the process already
    // has.
    QTemporaryDir dir;
    const QString tools = makeToolchainDirectory(dir.path() + QStringLiteral("/tools"));
    if (tools.isEmpty())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    ARMProjectSystem system(QStringLiteral("$(RezovoDir)/targets/project_templates.xml"), {}, false);
    // The pointer is set only after the skip above, so a skipped test leaves the global untouched.
    // It has to be cleared again before the local system goes out of scope.
    g_projectSystem = &system;
    ProjectElement* solution = system.createSolution(QStringLiteral("sol"), dir.path());
    ProjectElement* project = system.createProject(solution, QStringLiteral("io"), dir.path() + QStringLiteral("/io"),
                                                   QStringLiteral("Library"));
    ProjectElement* source = new ProjectElement(QStringLiteral("file"));
    source->setFileName(QStringLiteral("start.S"));
    project->appendChild(source);
    system.updateSolution(nullptr);
    // Properties are addressed by name through the system, whereas AssembleTree passes property
    // objects. Each value applies to the common configuration of this project.
    const auto set = [&](const char* name, const QString& value) {
        system.setProperty(project, QLatin1String(name), kCommon, value);
    };
    set("arm_core_type", QStringLiteral("Cortex-M4"));
    set("arm_fp_abi", QStringLiteral("Hard"));
    set("arm_fpu_type", QStringLiteral("FPv4-SP-D16"));
    set("build_toolchain_directory", tools);
    set("build_intermediate_directory", QStringLiteral("obj"));
    set("arm_assembler_variant", QStringLiteral("gcc"));
    QDir().mkpath(dir.path() + QStringLiteral("/io"));
    QFile file(dir.path() + QStringLiteral("/io/start.S"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kStartSource);
    // Closing flushes the text to disk, so that cc1, a separate process, reads the complete
    // source.
    file.close();
    const QString object = dir.path() + QStringLiteral("/io/obj/start.o");
    const QString library = dir.path() + QStringLiteral("/io/libio.a");

    // One builder records both steps, so its events begin with the assemble group and finish with
    // the archive group.
    GCCRecordingBuilder builder(&system);
    // The assemble step has to come first because its object is the input of the archive step.
    // Both calls enter through the same method, and the build kind decides which step runs.
    system.buildCompilerCommandLine(source, kCommon, BuildKind::Assemble, QStringLiteral("obj/start.o"), object,
                                    {QStringLiteral("start.S")}, &builder, 0, 0, false, true);
    system.buildCompilerCommandLine(project, kCommon, BuildKind::Archive, QStringLiteral("libio.a"), library,
                                    {QStringLiteral("obj/start.o")}, &builder, 0, 0, false, true);
    // Cleared before the assertions below, since a failing ASSERT returns at once and would
    // otherwise leave the pointer aimed at a destroyed local object.
    g_projectSystem = nullptr;

    // The events are joined to the log because errors raised by the build layer itself are
    // recorded as events.
    ASSERT_FALSE(system.buildFailed) << qPrintable(builder.log + builder.events.join(QLatin1Char('\n')));
    EXPECT_EQ(builder.events.first(),
              QStringLiteral("begin Assembling ") + g_punctuationProvider.quoted(QStringLiteral("start.S")));
    EXPECT_EQ(builder.events.last(), QStringLiteral("end"));
    QString attributes;
    // readelf accepts a library and reports the attributes of its members, so one call checks that
    // the ARM settings survived both steps.
    ASSERT_EQ(
        runProgram(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-A"), library}, dir.path(), &attributes),
        0);
    EXPECT_TRUE(attributes.contains(QLatin1String("Tag_CPU_arch: v7E-M"))) << qPrintable(attributes);
    EXPECT_TRUE(attributes.contains(QLatin1String("Tag_FP_arch: VFPv4-D16"))) << qPrintable(attributes);
    QString members;
    ASSERT_EQ(runProgram(QStringLiteral("arm-none-eabi-ar"), {QStringLiteral("t"), library}, dir.path(), &members), 0);
    EXPECT_EQ(members, QStringLiteral("start.o\n"));
}

} // namespace
