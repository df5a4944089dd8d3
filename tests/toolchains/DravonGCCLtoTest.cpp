/*
 * Checks the link-time optimization step of a project system in two ways. Some tests only record
 * the commands that the step would issue and compare their exact text; others build small ARM
 * programs, run the real tools and inspect the linked result. Both go through LtoTree::optimize,
 * which passes the step a link list, an object list and a removal list by name and lets the test
 * read back what the step did to them. LtoTree points the global systemMacroTable at its own table
 * while it lives, so its settings and macros must be in place before optimize is called.
 */
#include "DravonGCCTestSystem.h"
#include "GCCTestSystem.h"

#include "ConfigurationNames.h"
#include "project/macros/MacroTable.h"

#include <QStandardPaths>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

// Target operations that answer with Cortex-M4 hard-float arguments.
class LtoTestSystem : public DravonTestSystem {
public:
    void codeGenerationOptions(bool, ProjectElement*, const QString&, QStringList& arguments) override
    {
        // The first argument matters to GccSequenceCommands, which expects -mcpu=cortex-m4
        // directly after the leading options of both the lto1 and the assembler command.
        arguments << QStringLiteral("-mcpu=cortex-m4") << QStringLiteral("-mthumb")
                  << QStringLiteral("-mfloat-abi=hard") << QStringLiteral("-mfpu=fpv4-sp-d16");
    }
    void extraCompilerOptions(bool, ProjectElement*, const QString&, QStringList& arguments) override
    {
        arguments << QStringLiteral("-mcpu=cortex-m4") << QStringLiteral("-mthumb")
                  << QStringLiteral("-mfloat-abi=hard") << QStringLiteral("-mfpu=fpv4-sp-d16");
    }
    // Supplies the target options of the clang sequence. The spelling is -float-abi, without the m
    // of the GCC option, and ClangSequenceCommand expects these two arguments just before the
    // library path.
    void floatAbiOptions(bool, ProjectElement*, const QString&, QStringList& arguments) override
    {
        arguments << QStringLiteral("-mcpu=cortex-m4") << QStringLiteral("-float-abi=hard");
    }
};

// Ends the step at the given command by setting the cancel flag.
class CancellingBuilder : public GCCRecordingBuilder {
public:
    // givenCancelAt counts commands from zero. The system is only pointed to, not owned, and must
    // be the one whose step is running, since that is where the cancel flag is looked up.
    CancellingBuilder(ProjectSystem* givenSystem, int givenCancelAt) : cancelAt(givenCancelAt), owner(givenSystem) {}
    void runCommand(const QString& directory, const QStringList& arguments, const QString& output) override
    {
        // The base call comes first so that the current command is already counted. With cancelAt
        // 1, the first command leaves the size at 1 and nothing happens; the second makes it 2,
        // which equals cancelAt + 1, and the flag is set.
        GCCRecordingBuilder::runCommand(directory, arguments, output);
        if (commands.size() == cancelAt + 1)
            owner->buildCancelled = true;
    }

private:
    int cancelAt;
    ProjectSystem* owner;
};

// Asks the cross compiler where one of its internal programs lives. An empty result means the
// program can't be used, and the callers skip their test on it.
QString crossProgramPath(const QString& name)
{
    QString path;
    if (runProgram(QStringLiteral("arm-none-eabi-gcc"), {QStringLiteral("-print-prog-name=") + name}, QDir::tempPath(),
                   &path) != 0)
        return QString();
    path = path.trimmed();
    // GCC echoes the bare name when it can't find the program, so a successful exit is not enough;
    // only an absolute path to an executable counts. The trim above is needed because the printed
    // path ends in a newline, which would make the file lookup fail.
    return QFileInfo(path).isAbsolute() && QFileInfo(path).isExecutable() ? path : QString();
}

// A project tree prepared for the step, with the arguments of optimize kept as fields. Each test,
// and each round of a looping test, makes a new one because the step changes those fields.
struct LtoTree : DravonTestTree {
    LtoTree()
    {
        // The previous pointer is saved before the global is redirected, so the destructor can put
        // it back.
        savedTable = systemMacroTable;
        systemMacroTable = &table;
        // An invented directory is enough for tests that only compare command text. Tests that run
        // the tools define the macro again with the real directory.
        table.defineMacro(QStringLiteral("RezovoDir"), QStringLiteral("/opt/rz"), QString());
        set(project, system.builtin.build_intermediate_directory, QStringLiteral("obj"));
        set(project, system.builtin.build_toolchain_directory, QStringLiteral("/tc"));
        set(project, system.arm_supply_absolute_file_path, QStringLiteral("No"));
        set(project, system.builtin.build_quietly, QStringLiteral("No"));
        set(project, system.builtin.build_debug_information, QStringLiteral("No"));
        set(project, system.arm_compiler_variant, QStringLiteral("gcc"));
        // Worked out after the intermediate directory is set, because the tests expect this list
        // at obj/app.ind.
        linkOptionsFile = system.relativeFilePath(project, kCommon, QStringLiteral("app.ind"));
    }
    // Runs before the table member is destroyed, so the global doesn't keep pointing at a dead
    // table once the test ends.
    ~LtoTree() { systemMacroTable = savedTable; }

    // On success the step redirects linkOptionsFile to the filtered list app_link.ind, puts the
    // optimised object into objects and appends its temporary files to removals. Read these fields
    // after the call, and copy beforehand any old value that is still needed.
    bool optimize(GCCRecordingBuilder& builder)
    {
        return system.linkTimeOptimization(project, kCommon, QStringLiteral("out/app.elf"), linkOptionsFile, objects,
                                           removals, &builder);
    }
    // Gives the absolute form. Commands name the same files relative to the project, as obj/...,
    // unless absolute paths are switched on, while recorded outputs and removals use this form in
    // either case.
    QString intermediate(const QString& name) const { return projectDirectory() + QStringLiteral("/obj/") + name; }

    // Runs a program in the project directory and expects it to succeed.
    void run(const QString& program, const QStringList& arguments)
    {
        QString output;
        // A fatal assertion returns from this helper only. The calling test is marked as failed
        // but goes on to its next statement.
        ASSERT_EQ(runProgram(program, arguments, projectDirectory(), &output), 0)
            << qPrintable(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QLatin1Char('\n') + output);
    }
    // The exit status of nm is not checked here. Callers therefore look for names that must be
    // present as well as names that must be absent, so that empty output can't pass.
    QString symbols(const QString& elf)
    {
        QString output;
        runProgram(QStringLiteral("arm-none-eabi-nm"), {elf}, projectDirectory(), &output);
        return output;
    }

    LtoTestSystem system;
    MacroTable table;
    MacroTable* savedTable = nullptr;
    QString linkOptionsFile;
    QStringList objects;
    // Starts with one entry so that the tests can tell appending from replacing. It names no real
    // file, which is why the GCC run skips it with mid(1).
    QStringList removals{QStringLiteral("earlier")};
};

// Each function has a different fate: helper is small enough to be inlined into main, unused has
// no caller, kept has no caller but is named in linker_keep_symbols, and _write is needed only by
// the archive member below.
const char kHelperSource[] = "int helper(int x) { return x * 3; }\n"
                             "int unused(int x) { return x + 1; }\n"
                             "int kept(int x) { return x - 1; }\n"
                             "int _write(int fd, const char* p, int n) { (void)fd; (void)p; return n; }\n";
// After inlining, helper(7) folds to the constant 21, so no separate helper function has to remain
// in the program.
const char kMainSource[] = "extern int helper(int);\n"
                           "int main(void) { return helper(7); }\n";
// An ordinary object that calls into the optimised code.
const char kStartup[] = ".syntax unified\n.thumb\n.global Reset_Handler\n.thumb_func\n"
                        "Reset_Handler: bl main\n b .\n";
// An archive member that needs a definition from the optimised code.
const char kLibrary[] = ".syntax unified\n.thumb\n.global puts_stub\n.thumb_func\n"
                        "puts_stub: b _write\n";

TEST(DravonGCCLto, GccSequenceCommands)
{
    LtoTree tree;
    // The list is split at semicolons and empty entries are dropped: this value must yield just
    // isr and vectors at the end of the mkresolution command.
    tree.set(tree.project, tree.system.linker_keep_symbols, QStringLiteral("isr;;vectors;"));
    tree.set(tree.project, tree.system.builtin.build_debug_information, QStringLiteral("Yes"));
    tree.set(tree.project, tree.system.gcc_debugging_level, QStringLiteral("Level 3"));
    tree.set(tree.project, tree.system.gcc_dwarf_version, QStringLiteral("dwarf-4"));
    GCCRecordingBuilder builder;

    ASSERT_TRUE(tree.optimize(builder));

    EXPECT_EQ(builder.events, QStringList({QStringLiteral("begin Link Time Optimization"),
                                           QStringLiteral("run mkresolution"), QStringLiteral("run lto1"),
                                           QStringLiteral("run as"), QStringLiteral("run rm"), QStringLiteral("end")}));
    // Fatal, because the at() calls below need all four commands to exist.
    ASSERT_EQ(builder.commands.size(), 4);
    // The order is the input list, four generated files and then the symbols to keep.
    // ResolutionToolSurvivesDamagedInputs calls the real tool with its files in the same order.
    EXPECT_EQ(builder.commands.at(0).arguments,
              QStringList({QStringLiteral("/opt/rz/bin/mkresolution"), QStringLiteral("obj/app.ind"),
                           QStringLiteral("obj/app.res"), QStringLiteral("obj/app_link.ind"),
                           QStringLiteral("obj/app_lto.ind"), QStringLiteral("obj/app_lto.txt"), QStringLiteral("isr"),
                           QStringLiteral("vectors")}));
    EXPECT_EQ(builder.commands.at(0).output, tree.intermediate(QStringLiteral("app.res")));

    const QStringList lto1 = builder.commands.at(1).arguments;
    EXPECT_EQ(lto1.mid(0, 3),
              QStringList({QStringLiteral("/tc/lto1"), QStringLiteral("-v"), QStringLiteral("-mcpu=cortex-m4")}));
    // Debug information is on at Level 3, yet no level option may reach lto1; the command ends
    // with -g0 instead. The DWARF version is still passed on.
    for (const char* level : {"-g1", "-g2", "-g3", "-gpubnames"})
        EXPECT_FALSE(lto1.contains(QLatin1String(level))) << level;
    EXPECT_TRUE(lto1.contains(QStringLiteral("-gdwarf-4")));
    // The seven closing arguments tie the commands together: the resolution file and the list
    // behind @ come from mkresolution, and app_lto.s is what the assembler reads next.
    EXPECT_EQ(lto1.mid(lto1.size() - 7),
              QStringList({QStringLiteral("-g0"), QStringLiteral("-flto-partition=none"),
                           QStringLiteral("-fresolution=obj/app.res"), QStringLiteral("-flinker-output=exec"),
                           QStringLiteral("@obj/app_lto.ind"), QStringLiteral("-o"), QStringLiteral("obj/app_lto.s")}));
    EXPECT_EQ(builder.commands.at(1).output, tree.intermediate(QStringLiteral("app_lto.s")));

    const QStringList assemble = builder.commands.at(2).arguments;
    EXPECT_EQ(assemble.mid(0, 3), QStringList({QStringLiteral("/tc/as"), QStringLiteral("--traditional-format"),
                                               QStringLiteral("-mcpu=cortex-m4")}));
    EXPECT_EQ(assemble.mid(assemble.size() - 3),
              QStringList({QStringLiteral("obj/app_lto.s"), QStringLiteral("-o"), QStringLiteral("obj/app_lto.o")}));
    EXPECT_EQ(builder.commands.at(2).output, tree.intermediate(QStringLiteral("app_lto.o")));
    EXPECT_EQ(builder.commands.at(3).arguments, QStringList({QStringLiteral("rm"), QStringLiteral("obj/app_lto.s")}));
    // Removing a file produces nothing, so the command is recorded with a null output.
    EXPECT_TRUE(builder.commands.at(3).output.isNull());

    EXPECT_EQ(tree.objects, QStringList({QStringLiteral("obj/app_lto.o")}));
    EXPECT_EQ(tree.linkOptionsFile, tree.intermediate(QStringLiteral("app_link.ind")));
    // app_lto.s is missing from this list because the rm command has already dealt with it.
    // app_lto.txt is not listed either, and the real GCC run checks that it stays on disk.
    EXPECT_EQ(tree.removals, QStringList({QStringLiteral("earlier"), tree.intermediate(QStringLiteral("app.res")),
                                          tree.intermediate(QStringLiteral("app_lto.ind")),
                                          tree.intermediate(QStringLiteral("app_lto.o")),
                                          tree.intermediate(QStringLiteral("app_link.ind"))}));
}

TEST(DravonGCCLto, ClangSequenceCommand)
{
    // One set of project settings together with the options they should put at the front of the
    // ltollvm command.
    struct Case {
        const char* variant;
        const char* exceptions;
        const char* unwind;
        const char* removeUnused;
        QStringList options;
    };
    const QStringList sections{QStringLiteral("-ffunction-sections"), QStringLiteral("-fdata-sections")};
    // -fnoexceptions is expected when exceptions and unwind are both No, as in the first row; the
    // last row has unwind Yes and loses it. The two section options follow removeUnused, as the
    // second row shows, where both groups appear in that order.
    const Case cases[] = {
        {"clang", "No", "No", "No", {QStringLiteral("-fnoexceptions")}},
        {"ZARQIN", "No", "No", "Yes", QStringList{QStringLiteral("-fnoexceptions")} + sections},
        {"clang", "", "No", "Yes", sections},
        {"clang", "Yes", "No", "No", {}},
        {"clang", "No", "Yes", "No", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(QLatin1String(c.variant), QLatin1String(c.exceptions), QLatin1String(c.unwind))
                         .toStdString());
        LtoTree tree;
        tree.set(tree.project, tree.system.arm_compiler_variant, QLatin1String(c.variant));
        tree.set(tree.project, tree.system.cpp_enable_exceptions, QLatin1String(c.exceptions));
        tree.set(tree.project, tree.system.arm_unwind_tables, QLatin1String(c.unwind));
        tree.set(tree.project, tree.system.build_remove_unused_symbols, QLatin1String(c.removeUnused));
        tree.set(tree.project, tree.system.linker_keep_symbols, QStringLiteral(";main"));
        GCCRecordingBuilder builder;

        ASSERT_TRUE(tree.optimize(builder));

        EXPECT_EQ(builder.events, QStringList({QStringLiteral("begin Link Time Optimization"),
                                               QStringLiteral("run ltollvm"), QStringLiteral("end")}));
        // The keep list ";main" gives only main as the last argument, so the empty entry before
        // the semicolon is dropped. Without a LIBLTO macro, the library is looked up below
        // RezovoDir.
        const QStringList expected = QStringList{QStringLiteral("/opt/rz/bin/ltollvm")} + c.options +
                                     QStringList{QStringLiteral("-mcpu=cortex-m4"),
                                                 QStringLiteral("-float-abi=hard"),
                                                 QStringLiteral("/opt/rz/llvm/bin/libLTO") + QStringLiteral(".so"),
                                                 QStringLiteral("obj/app.ind"),
                                                 QStringLiteral("obj/app_link.ind"),
                                                 QStringLiteral("obj/app_lto.o"),
                                                 QStringLiteral("main")};
        EXPECT_EQ(builder.commands.at(0).arguments, expected);
        EXPECT_TRUE(builder.commands.at(0).output.isNull());
        // This sequence has a single command and no resolution files, so just the object and the
        // filtered link list are added for removal.
        EXPECT_EQ(tree.removals, QStringList({QStringLiteral("earlier"), tree.intermediate(QStringLiteral("app_lto.o")),
                                              tree.intermediate(QStringLiteral("app_link.ind"))}));
    }
}

TEST(DravonGCCLto, SystemMacrosAndAbsolutePaths)
{
    LtoTree tree;
    // Takes the place of the library path that ClangSequenceCommand sees under RezovoDir.
    tree.table.defineMacro(QStringLiteral("LIBLTO"), QStringLiteral("/usr/lib/libLTO.so"), QString());
    tree.set(tree.project, tree.system.arm_compiler_variant, QStringLiteral("clang"));
    tree.set(tree.project, tree.system.arm_supply_absolute_file_path, QStringLiteral("Yes"));
    GCCRecordingBuilder builder;

    ASSERT_TRUE(tree.optimize(builder));

    const QStringList arguments = builder.commands.at(0).arguments;
    // No symbols to keep are set here, so the object file is the last argument and the final four
    // are the library and the three paths.
    EXPECT_EQ(arguments.mid(arguments.size() - 4),
              QStringList({QStringLiteral("/usr/lib/libLTO.so"), tree.intermediate(QStringLiteral("app.ind")),
                           tree.intermediate(QStringLiteral("app_link.ind")),
                           tree.intermediate(QStringLiteral("app_lto.o"))}));
    EXPECT_EQ(tree.objects, QStringList({tree.intermediate(QStringLiteral("app_lto.o"))}));
}

// A cancel after any guarded command ends the step with its group open and
// nothing handed to the link.
TEST(DravonGCCLto, CancelEndsStep)
{
    // Covers mkresolution, lto1 and the assembler. The fourth command of the sequence, rm, is left
    // out.
    for (int cancelAt = 0; cancelAt < 3; ++cancelAt) {
        SCOPED_TRACE(cancelAt);
        LtoTree tree;
        // A copy is needed for the later comparison because a completed step overwrites the field.
        const QString originalOptions = tree.linkOptionsFile;
        CancellingBuilder builder(&tree.system, cancelAt);

        EXPECT_FALSE(tree.optimize(builder));

        EXPECT_EQ(builder.commands.size(), cancelAt + 1);
        EXPECT_FALSE(builder.events.contains(QStringLiteral("end")));
        EXPECT_TRUE(tree.objects.isEmpty());
        EXPECT_EQ(tree.linkOptionsFile, originalOptions);
        // After a cancel in the first two commands only the initial entry is there. Once lto1 has
        // passed, two temporary files have been added, which makes three even though the
        // assembler's cancel ends the step.
        EXPECT_EQ(tree.removals.size(), cancelAt < 2 ? 1 : 3);
    }
}

TEST(DravonGCCLto, GccLinkTimeOptimizationRuns)
{
    LtoTree tree;
    const QString cc1 = crossProgramPath(QStringLiteral("cc1"));
    const QString lto1 = crossProgramPath(QStringLiteral("lto1"));
    // The step takes both lto1 and as from one toolchain directory, so links to the installed
    // programs are gathered in one place.
    const QString tools = tree.dir.path() + QStringLiteral("/tools");
    QDir().mkpath(tools);
    if (cc1.isEmpty() || lto1.isEmpty() || !QFile::link(lto1, tools + QStringLiteral("/lto1")) ||
        !QFile::link(QStringLiteral("/usr/lib/arm-none-eabi/bin/as"), tools + QStringLiteral("/as")))
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    tree.table.defineMacro(QStringLiteral("RezovoDir"), QString::fromStdString(ZQ_REZOVO_DIR), QString());
    tree.set(tree.project, tree.system.builtin.build_toolchain_directory, tools);
    tree.set(tree.project, tree.system.gcc_optimization_level, QStringLiteral("Level 2"));
    tree.set(tree.project, tree.system.linker_keep_symbols, QStringLiteral("kept"));

    tree.write(QStringLiteral("helper.c"), kHelperSource);
    tree.write(QStringLiteral("main.c"), kMainSource);
    tree.write(QStringLiteral("startup.s"), kStartup);
    tree.write(QStringLiteral("library.s"), kLibrary);
    // These match what LtoTestSystem supplies, so the objects built here and the optimised object
    // agree on processor and float convention when ld joins them.
    const QStringList target{QStringLiteral("-mcpu=cortex-m4"), QStringLiteral("-mthumb"),
                             QStringLiteral("-mfloat-abi=hard"), QStringLiteral("-mfpu=fpv4-sp-d16")};
    for (const char* name : {"helper", "main"}) {
        const QString base = QLatin1String(name);
        // The compiler proper is run with -flto, so the assembly carries the intermediate code
        // that lto1 later reads; the assembler then wraps it in an object file.
        tree.run(cc1,
                 target + QStringList{QStringLiteral("-quiet"), QStringLiteral("-O2"), QStringLiteral("-flto"),
                                      base + QStringLiteral(".c"), QStringLiteral("-o"), base + QStringLiteral(".s")});
        tree.run(QStringLiteral("arm-none-eabi-as"),
                 target + QStringList{base + QStringLiteral(".s"), QStringLiteral("-o"), base + QStringLiteral(".o")});
    }
    tree.run(QStringLiteral("arm-none-eabi-as"),
             target + QStringList{QStringLiteral("startup.s"), QStringLiteral("-o"), QStringLiteral("startup.o")});
    tree.run(QStringLiteral("arm-none-eabi-as"),
             target + QStringList{QStringLiteral("library.s"), QStringLiteral("-o"), QStringLiteral("library.o")});
    tree.run(QStringLiteral("arm-none-eabi-ar"),
             {QStringLiteral("rcs"), QStringLiteral("liblib.a"), QStringLiteral("library.o")});
    // The two optimisable objects stand between an ordinary object and an archive, so the step has
    // to pick them out and keep the order of the rest.
    ASSERT_TRUE(writeOptionsFile(tree.linkOptionsFile, {QStringLiteral("startup.o"), QStringLiteral("helper.o"),
                                                        QStringLiteral("main.o"), QStringLiteral("liblib.a")}));
    // Given the system, this builder is used for a real run: the checks below look for the files
    // that the commands leave behind.
    GCCRecordingBuilder builder(&tree.system);

    ASSERT_TRUE(tree.optimize(builder)) << qPrintable(builder.log);

    EXPECT_FALSE(QFile::exists(tree.intermediate(QStringLiteral("app_lto.s"))));
    for (const QString& file : tree.removals.mid(1))
        EXPECT_TRUE(QFile::exists(file)) << qPrintable(file);
    EXPECT_TRUE(QFile::exists(tree.intermediate(QStringLiteral("app_lto.txt"))));
    QFile linkList(tree.linkOptionsFile);
    ASSERT_TRUE(linkList.open(QIODevice::ReadOnly));
    // helper.o and main.o are gone because their code now comes from the optimised object. Left in
    // the list, they would be offered to the linker a second time.
    EXPECT_EQ(linkList.readAll(), QByteArray("\"startup.o\"\n\"liblib.a\"\n"));

    QString attributes;
    runProgram(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-A"), tree.objects.value(0)},
               tree.projectDirectory(), &attributes);
    // Shows that the processor option reached the generated object, since Cortex-M4 is a v7E-M
    // core.
    EXPECT_TRUE(attributes.contains(QLatin1String("Tag_CPU_arch: v7E-M"))) << qPrintable(attributes);

    // Nothing calls puts_stub, so -u is what pulls library.o out of the archive. Its branch to
    // _write must then be met by the optimised object, and the group lets ld search back and forth
    // between the two.
    tree.run(QStringLiteral("arm-none-eabi-ld"),
             {QStringLiteral("-e"), QStringLiteral("Reset_Handler"), QStringLiteral("-u"), QStringLiteral("puts_stub"),
              QStringLiteral("--start-group"), tree.objects.value(0), QLatin1Char('@') + tree.linkOptionsFile,
              QStringLiteral("--end-group"), QStringLiteral("-o"), QStringLiteral("app.elf")});
    const QString linked = tree.symbols(QStringLiteral("app.elf"));
    // nm prints an address, a type letter and the name. The space before T and the newline after
    // the name make this match the whole symbol, as a global function in the code section.
    EXPECT_TRUE(linked.contains(QLatin1String(" T main\n"))) << qPrintable(linked);
    EXPECT_TRUE(linked.contains(QLatin1String(" T kept\n"))) << qPrintable(linked);
    // Not in the keep list: it survives because the archive member refers to it.
    EXPECT_TRUE(linked.contains(QLatin1String(" T _write\n"))) << qPrintable(linked);
    // The bare name matches a symbol of whatever type. ld is not told to collect unused sections,
    // so the absence must come from the optimisation itself.
    EXPECT_FALSE(linked.contains(QLatin1String("unused"))) << qPrintable(linked);
    EXPECT_FALSE(linked.contains(QLatin1String("helper"))) << qPrintable(linked);
}

// The resolution tool reads objects and archives it is given; damaged ones
// must end it cleanly, never crash it.
TEST(DravonGCCLto, ResolutionToolSurvivesDamagedInputs)
{
    LtoTree tree;
    const QString cc1 = crossProgramPath(QStringLiteral("cc1"));
    if (cc1.isEmpty())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    tree.write(QStringLiteral("helper.c"), kHelperSource);
    tree.write(QStringLiteral("library.s"), kLibrary);
    tree.run(cc1, {QStringLiteral("-quiet"), QStringLiteral("-mthumb"), QStringLiteral("-flto"),
                   QStringLiteral("helper.c"), QStringLiteral("-o"), QStringLiteral("helper.s")});
    tree.run(QStringLiteral("arm-none-eabi-as"),
             {QStringLiteral("helper.s"), QStringLiteral("-o"), QStringLiteral("helper.o")});
    tree.run(QStringLiteral("arm-none-eabi-as"),
             {QStringLiteral("library.s"), QStringLiteral("-o"), QStringLiteral("library.o")});
    tree.run(QStringLiteral("arm-none-eabi-ar"),
             {QStringLiteral("rcs"), QStringLiteral("liblib.a"), QStringLiteral("library.o")});
    QFile object(tree.projectDirectory() + QStringLiteral("/helper.o"));
    QFile archive(tree.projectDirectory() + QStringLiteral("/liblib.a"));
    ASSERT_TRUE(object.open(QIODevice::ReadOnly) && archive.open(QIODevice::ReadOnly));
    // The intact bytes are kept in memory so that each round damages a new copy and not the result
    // of the round before.
    const QByteArray objectBytes = object.readAll();
    const QByteArray archiveBytes = archive.readAll();
    const QString tool = QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/mkresolution");
    const QStringList outputs{QStringLiteral("t.res"), QStringLiteral("t_link.ind"), QStringLiteral("t_lto.ind"),
                              QStringLiteral("t_lto.txt")};

    // The fractions place the damage from close to the start of the file to just before its end.
    // For a 1000-byte object, 0.05 leaves 50 bytes in cut.o.
    for (const double fraction : {0.05, 0.3, 0.6, 0.9, 0.999}) {
        SCOPED_TRACE(fraction);
        tree.write(QStringLiteral("cut.o"), objectBytes.left(int(objectBytes.size() * fraction)));
        tree.write(QStringLiteral("cut.a"), archiveBytes.left(int(archiveBytes.size() * fraction)));
        QByteArray flipped = objectBytes;
        // Keeps the length but overwrites every seventh byte from the same offset on: with 1000
        // bytes and 0.05, that is 50, 57, 64 and so forth.
        for (int i = int(flipped.size() * fraction); i < flipped.size(); i += 7)
            flipped[i] = char(0xff);
        tree.write(QStringLiteral("flipped.o"), flipped);
        ASSERT_TRUE(writeOptionsFile(tree.projectDirectory() + QStringLiteral("/t.ind"),
                                     {QStringLiteral("cut.o"), QStringLiteral("cut.a"), QStringLiteral("flipped.o")}));
        // Damaged files are not an error for the tool: it must still exit with 0. A crash would
        // give another result.
        EXPECT_EQ(runProgram(tool, QStringList{QStringLiteral("t.ind")} + outputs, tree.projectDirectory()), 0);
    }

    // A file that doesn't exist is treated differently from a damaged one: the tool must exit with
    // 1 and name the file.
    ASSERT_TRUE(writeOptionsFile(tree.projectDirectory() + QStringLiteral("/t.ind"), {QStringLiteral("absent.o")}));
    QString message;
    EXPECT_EQ(runProgram(tool, QStringList{QStringLiteral("t.ind")} + outputs, tree.projectDirectory(), &message), 1);
    EXPECT_TRUE(message.contains(QLatin1String("cannot read absent.o"))) << qPrintable(message);
}

TEST(DravonGCCLto, LlvmLinkTimeOptimizationRuns)
{
    LtoTree tree;
    // Compiler and library are both taken from LLVM 14, so the library can read the bitcode that
    // this clang writes.
    const QString clang = QStandardPaths::findExecutable(QStringLiteral("clang-14"));
    const QString library = QStringLiteral("/usr/lib/llvm-14/lib/libLTO.so");
    if (clang.isEmpty() || !QFile::exists(library))
        GTEST_SKIP() << "clang-14 or its LTO library not installed";
    tree.table.defineMacro(QStringLiteral("RezovoDir"), QString::fromStdString(ZQ_REZOVO_DIR), QString());
    tree.table.defineMacro(QStringLiteral("LIBLTO"), library, QString());
    tree.set(tree.project, tree.system.arm_compiler_variant, QStringLiteral("clang"));
    tree.set(tree.project, tree.system.build_remove_unused_symbols, QStringLiteral("Yes"));
    tree.set(tree.project, tree.system.linker_keep_symbols, QStringLiteral("kept"));

    tree.write(QStringLiteral("helper.c"), kHelperSource);
    tree.write(QStringLiteral("main.c"), kMainSource);
    tree.write(QStringLiteral("startup.s"), kStartup);
    for (const char* name : {"helper", "main"}) {
        const QString base = QLatin1String(name);
        // The frontend is called directly and writes bitcode instead of machine code. The triple
        // says plain eabi, so the hard-float convention has to come from the options the step
        // passes to ltollvm.
        tree.run(clang, {QStringLiteral("-cc1"), QStringLiteral("-triple"), QStringLiteral("thumbv7em-none-eabi"),
                         QStringLiteral("-target-cpu"), QStringLiteral("cortex-m4"), QStringLiteral("-O2"),
                         QStringLiteral("-emit-llvm-bc"), base + QStringLiteral(".c"), QStringLiteral("-o"),
                         base + QStringLiteral(".bc")});
    }
    tree.run(QStringLiteral("arm-none-eabi-as"), {QStringLiteral("-mcpu=cortex-m4"), QStringLiteral("startup.s"),
                                                  QStringLiteral("-o"), QStringLiteral("startup.o")});
    // ld can't link the two bitcode files, so the later link works only if the step has taken them
    // out of the list it hands back.
    ASSERT_TRUE(writeOptionsFile(
        tree.linkOptionsFile, {QStringLiteral("startup.o"), QStringLiteral("helper.bc"), QStringLiteral("main.bc")}));
    GCCRecordingBuilder builder(&tree.system);

    ASSERT_TRUE(tree.optimize(builder)) << qPrintable(builder.log);

    QString attributes;
    runProgram(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-A"), tree.objects.value(0)},
               tree.projectDirectory(), &attributes);
    // This attribute marks floating-point arguments as passed in registers, which shows that
    // -float-abi=hard took effect.
    EXPECT_TRUE(attributes.contains(QLatin1String("Tag_ABI_VFP_args: VFP registers"))) << qPrintable(attributes);
    tree.run(QStringLiteral("arm-none-eabi-ld"),
             {QStringLiteral("-e"), QStringLiteral("Reset_Handler"), tree.objects.value(0),
              QLatin1Char('@') + tree.linkOptionsFile, QStringLiteral("-o"), QStringLiteral("app.elf")});
    const QString linked = tree.symbols(QStringLiteral("app.elf"));
    EXPECT_TRUE(linked.contains(QLatin1String(" T main\n"))) << qPrintable(linked);
    EXPECT_TRUE(linked.contains(QLatin1String(" T kept\n"))) << qPrintable(linked);
    // As in the GCC run, ld is given no option to discard sections, so unused must already be gone
    // from the optimised object.
    EXPECT_FALSE(linked.contains(QLatin1String("unused"))) << qPrintable(linked);
}

} // namespace
