// The ARM layer on the road of a build: routing of tool steps, the target
// check of the GNU command lines, linker symbols and arguments, the debug I/O
// library, code-generation arguments and the size-option change test; the
// argument lists are handed to Debian's arm-none-eabi tools and clang 14.

#include "toolchains/ARMProjectSystem.h"

#include "ConfigurationNames.h"
#include "DravonGCCTestSystem.h"
#include "GCCTestSystem.h"
#include "OptionWords.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using testconfigurations::kDebug;

using optionwords::split;

// An ARM project system that records which of its hooks the lower layers call.
class HookRecordingSystem : public ARMProjectSystem {
public:
    // The flag is the one thing a test varies about the system; the other two base arguments are
    // left empty.
    explicit HookRecordingSystem(bool givenCortexMOnly) : ARMProjectSystem(QString(), {}, givenCortexMOnly) {}

    // Each override notes its name and then hands its arguments on unchanged, so what the tests
    // compare is the behaviour of ARMProjectSystem itself. An override added here has to forward
    // in the same way, or the argument lists under test would change.
    bool checkTargetOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                            QStringList& arguments, Builder* builder) override
    {
        hooks.append(QStringLiteral("checkTargetOptions"));
        return ARMProjectSystem::checkTargetOptions(element, configuration, kind, arguments, builder);
    }
    void compilerOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                         QStringList& arguments) override
    {
        hooks.append(QStringLiteral("compilerOptions"));
        ARMProjectSystem::compilerOptions(element, configuration, kind, arguments);
    }
    void codeGenerationOptions(bool gccStyle, ProjectElement* element, const QString& configuration,
                               QStringList& arguments) override
    {
        hooks.append(QStringLiteral("codeGenerationOptions"));
        ARMProjectSystem::codeGenerationOptions(gccStyle, element, configuration, arguments);
    }

    // Names are kept in call order and nothing clears the list, so a test that judges the hooks of
    // one build step needs a tree of its own for that step.
    QStringList hooks;
};

// An executable project "app" in a fresh directory, published as the
// process's project system.
struct ARMToolTree {
    // The system is published before the solution and project are created, so whatever looks it up
    // through the global during creation already finds this one.
    explicit ARMToolTree(bool cortexMOnly = false) : system(cortexMOnly)
    {
        g_projectSystem = &system;
        solution = system.createSolution(QStringLiteral("sol"), dir.path());
        project =
            system.createProject(solution, QStringLiteral("app"), projectDirectory(), QStringLiteral("Executable"));
        system.updateSolution(nullptr);
    }
    ~ARMToolTree()
    {
        // The global is cleared only while it still points here: a tree built later would have
        // replaced it, and that one must stay published. The body runs before the members are
        // destroyed, so the global does not outlive the system it names.
        if (g_projectSystem == &system)
            g_projectSystem = nullptr;
    }

    // Sets the options on the project in "Debug"; keys are option names.
    void setAll(const std::map<QString, QString>& values)
    {
        // The map hands out its entries sorted by key, so options are set in name order and not in
        // the order written. Options that a later call does not name keep their earlier value; the
        // linker symbol test builds on that.
        for (const auto& entry : values)
            system.setProperty(project, entry.first, kDebug, entry.second);
    }
    // Makes the file on disk and a matching element in the project, since the tests need both: the
    // tools read the file, the project system walks the elements. Elements are appended in call
    // order, which decides which linker script counts as the first. The stream is closed when the
    // function returns, so the text is complete before a tool opens it.
    ProjectElement* file(const QString& name, const QByteArray& text = QByteArray())
    {
        QDir().mkpath(projectDirectory());
        QFile out(projectDirectory() + QLatin1Char('/') + name);
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
        ProjectElement* created = new ProjectElement(QStringLiteral("file"));
        created->setFileName(name);
        project->appendChild(created);
        return created;
    }
    // The same path is given to createProject, so absolute paths that tests build from it can be
    // compared with the ones the project system makes.
    QString projectDirectory() const { return dir.path() + QStringLiteral("/app"); }

    // Declared before the system so that it is destroyed after it: members go in reverse order,
    // and the directory stays in place while the system is torn down.
    QTemporaryDir dir;
    HookRecordingSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
};

bool haveArmCompilerAndLinker()
{
    // Both programs must be there, since the tests that ask go on to compile and to link. Only
    // these fixed paths count; a toolchain installed elsewhere leads to a skip.
    return QFileInfo(QStringLiteral("/usr/bin/arm-none-eabi-gcc")).isExecutable() &&
           QFileInfo(QStringLiteral("/usr/bin/arm-none-eabi-ld")).isExecutable();
}

// Each case runs one compile step and tells from the recorded hooks which layer composed it:
// checkTargetOptions stands for the external GCC layer, compilerOptions for the driver,
// codeGenerationOptions for the remaining route. No hook at all means the step was refused before
// a layer was chosen.
TEST(ARMToolCommands, BuildStepsAreRoutedToTheGccDriverOrEditionLayer)
{
    struct Case {
        bool cortexMOnly;
        const char* external;
        const char* driver;
        const char* core;
        const char* architecture;
        const char* hook;  // the layer that composed the step, by the hook it called
        const char* error; // empty: none
        bool failed;
    };
    // External GCC wins over the driver when both are "Yes". With the Cortex-M restriction a named
    // core outweighs the architecture: ARM926EJ-S is refused although v7M is given, while core
    // "None" with v7EM passes on the architecture alone.
    const Case cases[] = {
        {false, "No", "No", "Cortex-A9", "v4T", "codeGenerationOptions", "", false},
        {false, "No", "No", "ARM7TDMI", "v4T", "codeGenerationOptions", "", false},
        {true, "No", "No", "Cortex-A9", "v7A", "", "Only Cortex-M cores are supported", true},
        {true, "No", "Yes", "ARM926EJ-S", "v7M", "", "Only Cortex-M cores are supported", true},
        {true, "No", "No", "None", "v7EM", "codeGenerationOptions", "", false},
        {true, "No", "Yes", "Cortex-M4", "v7EM", "compilerOptions", "", false},
        {false, "No", "Yes", "Cortex-A9", "v7A", "compilerOptions", "", false},
        // The GCC layer is reached before any test; its target check refuses.
        {true, "Yes", "Yes", "Cortex-A9", "v7A", "checkTargetOptions", "Only Cortex-M cores are supported", false},
        {false, "Yes", "No", "Cortex-M0", "v6M", "checkTargetOptions", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.core) + " external " + c.external + " driver " + c.driver);
        // A new tree for each case starts with an empty hook list and with buildFailed not yet
        // touched by an earlier case.
        ARMToolTree tree(c.cortexMOnly);
        tree.setAll({{"use_external_gcc", c.external},
                     {"use_compiler_driver", c.driver},
                     {"arm_core_type", c.core},
                     {"arm_architecture", c.architecture}});
        ProjectElement* source = tree.file(QStringLiteral("main.c"), "int main(void) { return 0; }\n");
        GCCRecordingBuilder builder;
        tree.system.buildCompilerCommandLine(source, kDebug, BuildKind::CompileC, QStringLiteral("obj/main.o"),
                                             tree.projectDirectory() + QStringLiteral("/obj/main.o"),
                                             {tree.projectDirectory() + QStringLiteral("/main.c")}, &builder, 0, 0,
                                             false, true);
        // The builder records events of other kinds too, so only the errors are picked out. The
        // comparison below then asks for exactly one error with this text, not merely for its
        // presence.
        const QStringList errors = builder.events.filter(QStringLiteral("error "));
        if (*c.error) {
            EXPECT_EQ(errors, QStringList{QStringLiteral("error ") + QLatin1String(c.error)});
        } else {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        }
        // The flag is no copy of the error: a refusal ahead of the layers sets it, whereas the
        // refusal by the GCC layer's target check reports the same message and leaves it false.
        EXPECT_EQ(tree.system.buildFailed, c.failed);
        if (*c.hook) {
            // A layer may call several hooks, so the expected one only has to be among them.
            EXPECT_TRUE(tree.system.hooks.contains(QLatin1String(c.hook)))
                << tree.system.hooks.join(QLatin1Char(' ')).toStdString();
        } else {
            // An early refusal must leave no trace: no option code has run and no command has been
            // handed to the builder.
            EXPECT_TRUE(tree.system.hooks.isEmpty());
            EXPECT_TRUE(builder.commands.isEmpty());
        }
        if (QLatin1String(c.hook) == QLatin1String("compilerOptions")) {
            // The first argument is the program. Using value() instead of at() makes a missing
            // command compare as an empty name, which fails the check rather than stopping the
            // whole test program.
            EXPECT_EQ(QFileInfo(builder.commands.value(0).arguments.value(0)).fileName(), QStringLiteral("cc"));
        }
        if (QLatin1String(c.hook) == QLatin1String("codeGenerationOptions")) {
            // This route composes its own arguments, so the target check of the GNU command lines
            // must not have been consulted on the way.
            EXPECT_FALSE(tree.system.hooks.contains(QStringLiteral("checkTargetOptions")));
        }
    }
}

// The expected list is built from gccCpuOptions plus what the check itself adds, so the test pins
// down only the check's own share and need not change when the CPU arguments do.
TEST(ARMToolCommands, CheckTargetOptionsAddsInstructionSetVectorizingAndScript)
{
    struct Case {
        bool cortexMOnly;
        const char* core;
        const char* architecture;
        const char* instructionSet;
        const char* simd;
        BuildKind kind;
        bool accepted;
        const char* added; // after the arguments of gccCpuOptions
    };
    // The core type decides the instruction set before the options do: Cortex-M0 gets -mthumb
    // although "ARM" is asked for, and ARM926EJ-S gets -marm although the architecture is v7M.
    // With core "None" the architecture v7EM forces -mthumb in the same way. Vectorizing is added
    // for C and C++ compiles only, not for assembling or linking.
    const Case cases[] = {
        {false, "Cortex-M0", "v5TE", "ARM", "None", BuildKind::CompileC, true, "-mthumb"},
        {false, "ARM926EJ-S", "v7M", "ARM", "None", BuildKind::CompileC, true, "-marm"},
        {false, "ARM926EJ-S", "v5TE", "Thumb", "None", BuildKind::Assemble, true, "-mthumb"},
        {false, "None", "v7A", "ARM", "NEON", BuildKind::CompileC, true, "-marm|-ftree-vectorize"},
        {false, "None", "v7A", "ARM", "NEON", BuildKind::CompileCpp, true, "-marm|-ftree-vectorize"},
        {false, "None", "v7A", "ARM", "NEON", BuildKind::Assemble, true, "-marm"},
        {false, "None", "v7A", "ARM", "NEON", BuildKind::Link, true, "-marm"},
        {false, "None", "None", "ARM", "None", BuildKind::Archive, true, "-marm"},
        {true, "Cortex-A9", "v7A", "Thumb", "NEON", BuildKind::CompileC, false, ""},
        {true, "None", "None", "Thumb", "None", BuildKind::CompileC, false, ""},
        {true, "None", "v7EM", "ARM", "None", BuildKind::CompileC, true, "-mthumb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.core) + " " + c.architecture + " kind " + std::to_string(int(c.kind)));
        ARMToolTree tree(c.cortexMOnly);
        // Auto-vectorizing is on in every case, so in the accepted ones the SIMD type and the kind
        // of step alone decide whether -ftree-vectorize appears.
        tree.setAll({{"arm_core_type", c.core},
                     {"arm_architecture", c.architecture},
                     {"arm_instruction_set", c.instructionSet},
                     {"arm_advanced_SIMD_type", c.simd},
                     {"arm_advanced_SIMD_auto_vectorize", "Yes"}});
        // The marker at the front shows that the check appends and keeps what the caller has
        // already collected. The refused cases are compared with the CPU arguments in place too:
        // they are added before the refusal and are not taken back.
        QStringList expected{QStringLiteral("-earlier")};
        tree.system.gccCpuOptions(tree.project, kDebug, expected);
        expected += split(c.added);

        QStringList arguments{QStringLiteral("-earlier")};
        GCCRecordingBuilder builder;
        EXPECT_EQ(tree.system.checkTargetOptions(tree.project, kDebug, c.kind, arguments, &builder), c.accepted);
        EXPECT_EQ(arguments, expected);
        // A refusal gives one event and a false result but leaves buildFailed alone, so a caller
        // has to act on the result itself.
        EXPECT_EQ(builder.events.size(), c.accepted ? 0 : 1);
        EXPECT_FALSE(tree.system.buildFailed);
    }
}

TEST(ARMToolCommands, LinkCheckNamesTheFirstLinkerScriptInTheBuildAsOneArgument)
{
    ARMToolTree tree;
    tree.setAll({{"arm_core_type", "Cortex-M3"}});
    ProjectElement* excluded = tree.file(QStringLiteral("old.ld"));
    // The exclusion is set on the file for the tested configuration. It makes old.ld, the first
    // script in the project, drop out of the search.
    tree.system.setProperty(excluded, QStringLiteral("build_exclude_from_build"), kDebug, QStringLiteral("Yes"));
    tree.file(QStringLiteral("main.c"));
    tree.file(QStringLiteral("flash.ld"));
    tree.file(QStringLiteral("ram.ld"));

    QStringList arguments;
    // An accepted target has nothing to report, so the check works here without a builder.
    ASSERT_TRUE(tree.system.checkTargetOptions(tree.project, kDebug, BuildKind::Link, arguments, nullptr));
    // The candidates in order are old.ld (excluded), main.c (not a script), flash.ld and ram.ld,
    // which leaves flash.ld. Option and absolute path form a single argument, placed last.
    EXPECT_EQ(arguments.last(), QStringLiteral("-T") + tree.projectDirectory() + QStringLiteral("/flash.ld"));
    // The later ram.ld must not add a second script. The match is case-sensitive, so -mthumb is
    // not counted.
    EXPECT_EQ(arguments.filter(QStringLiteral("-T")).size(), 1);

    // Not a link step: no script.
    arguments.clear();
    // The list was emptied first because the check appends; a leftover -T from the link step would
    // spoil the result.
    tree.system.checkTargetOptions(tree.project, kDebug, BuildKind::CompileC, arguments, nullptr);
    EXPECT_TRUE(arguments.filter(QStringLiteral("-T")).isEmpty());
}

// The script an importer names in the linker options, when no script file is
// part of the project; a missing one is not handed to the linker.
TEST(ARMToolCommands, LinkCheckNamesTheLinkerScriptOption)
{
    ARMToolTree tree;
    // The script is given relative to the project directory, not to the directory the process runs
    // in. The path handed on is also cleaned: "<dir>/app/../scripts/app.ld" becomes
    // "<dir>/scripts/app.ld".
    tree.setAll({{"arm_core_type", "Cortex-M3"},
                 {"link_use_linker_script_file", "Yes"},
                 {"link_linker_script_file", "../scripts/app.ld"}});
    QDir().mkpath(tree.projectDirectory() + QStringLiteral("/../scripts"));
    QFile script(tree.projectDirectory() + QStringLiteral("/../scripts/app.ld"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // An empty file is enough, because the check looks for the script's presence and no linker
    // reads it here.
    script.close();

    QStringList arguments;
    ASSERT_TRUE(tree.system.checkTargetOptions(tree.project, kDebug, BuildKind::Link, arguments, nullptr));
    EXPECT_EQ(arguments.last(),
              QStringLiteral("-T") + QDir::cleanPath(tree.projectDirectory() + QStringLiteral("/../scripts/app.ld")));

    // The option still names the script after the file is gone, so only the missing file can
    // account for the absent -T.
    script.remove();
    arguments.clear();
    tree.system.checkTargetOptions(tree.project, kDebug, BuildKind::Link, arguments, nullptr);
    EXPECT_TRUE(arguments.filter(QStringLiteral("-T")).isEmpty());
}

// Compiles and links a Cortex-M program through the GCC layer with Debian's
// cross toolchain: the target check's arguments and its "-T" must be accepted.
TEST(ARMToolCommands, ExternalGccBuildsWithTheTargetArgumentsAndProjectScript)
{
    if (!haveArmCompilerAndLinker())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    struct Case {
        const char* core;
        const char* architecture;
        const char* abi;
        const char* fpu;
        const char* instructionSet;
        const char* endian;
    };
    // The cases span Thumb and ARM state and the three floating-point ABIs. The last has no core
    // type, so the compiler must manage with the arguments derived from the architecture alone.
    const Case cases[] = {
        {"Cortex-M4", "v7EM", "Hard", "FPv4-SP-D16", "Thumb", "Little"},
        {"Cortex-M0+", "v6M", "Soft", "None", "Thumb", "Little"},
        {"Cortex-A9", "v7A", "SoftFP", "VFPv3-D32", "ARM", "Little"},
        {"ARM7TDMI", "v4T", "Soft", "None", "ARM", "Little"},
        {"None", "v7R", "Soft", "None", "Thumb", "Little"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.core);
        ARMToolTree tree;
        // The program brings its own _start, so -nostdlib keeps out the C library's startup code,
        // which would define that symbol a second time.
        tree.setAll({{"use_external_gcc", "Yes"},
                     {"build_toolchain_directory", "/usr/bin"},
                     {"gcc_prefix", "arm-none-eabi-"},
                     {"arm_core_type", c.core},
                     {"arm_architecture", c.architecture},
                     {"arm_fp_abi", c.abi},
                     {"arm_fpu_type", c.fpu},
                     {"arm_instruction_set", c.instructionSet},
                     {"arm_endian", c.endian},
                     {"linker_additional_options", "-nostdlib"},
                     {"build_intermediate_directory", "obj"}});
        // The volatile variable keeps the compiler from folding the result into a constant, and
        // its non-zero start value puts it in .data, so the RAM region of the script is used as
        // well as FLASH.
        ProjectElement* source = tree.file(QStringLiteral("main.c"), "volatile int scale = 3;\n"
                                                                     "int main(void) { return scale << 2; }\n"
                                                                     "void _start(void) { main(); for (;;) ; }\n");
        tree.file(QStringLiteral("image.ld"), "MEMORY { FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 64K\n"
                                              "         RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 16K }\n"
                                              "ENTRY(_start)\n"
                                              "SECTIONS { .text : { *(.text*) } > FLASH\n"
                                              "           .data : { *(.data*) *(.bss*) } > RAM }\n");
        const QString object = tree.projectDirectory() + QStringLiteral("/obj/main.o");
        const QString image = tree.projectDirectory() + QStringLiteral("/app.elf");
        // The builder gets the system here, and nm reads the finished image further down, so both
        // steps have to run for real and not just be recorded.
        GCCRecordingBuilder builder(&tree.system);
        // The compile comes first because the link step takes its object file as input. Both go
        // through the same builder, so they become commands 0 and 1.
        tree.system.buildCompilerCommandLine(source, kDebug, BuildKind::CompileC, QStringLiteral("obj/main.o"), object,
                                             {tree.projectDirectory() + QStringLiteral("/main.c")}, &builder, 0, 0,
                                             false, true);
        tree.system.buildCompilerCommandLine(tree.project, kDebug, BuildKind::Link, QStringLiteral("app.elf"), image,
                                             {object}, &builder, 0, 0, false, true);
        // These two checks end the test at once: the next line takes the second command with at(),
        // which is valid only if there are two.
        ASSERT_FALSE(tree.system.buildFailed) << builder.log.toStdString();
        ASSERT_EQ(builder.commands.size(), 2);
        EXPECT_TRUE(builder.commands.at(1).arguments.contains(QStringLiteral("-T") + tree.projectDirectory() +
                                                              QStringLiteral("/image.ld")));

        QString symbols;
        ASSERT_EQ(runProgram(QStringLiteral("arm-none-eabi-nm"), {image}, tree.projectDirectory(), &symbols), 0);
        // The pattern admits addresses 0x08000000 to 0x080000ff, the first 256 bytes of FLASH in
        // the script. Finding main there as a global text symbol proves that the linker really
        // used the project's script.
        EXPECT_TRUE(symbols.contains(
            QRegularExpression(QStringLiteral("^080000[0-9a-f]{2} T main$"), QRegularExpression::MultilineOption)))
            << symbols.toStdString();
    }
}

TEST(ARMToolCommands, DebugIoLibraryByMethodAndArchitecture)
{
    struct Case {
        const char* type;
        const char* core;
        const char* architecture;
        bool accepted;
        const char* library; // empty: none appended
    };
    // The file name is put together from method, architecture and a letter, "t" for Cortex-M and
    // "a" otherwise. "Default" picks mempoll for Cortex-M, dcc for another known architecture and
    // bkpt when none is known; the empty architecture then leaves two underscores. The core
    // outweighs the option: Cortex-M0 with v4T gives v6m. Refusing DCC hangs on the named core, so
    // core "None" with v7M is accepted.
    const Case cases[] = {
        {"Default", "None", "v7EM", true, "/lib/libdebugio_mempoll_v7em_t_le_eabi.a"},
        {"Default", "Cortex-M0", "v4T", true, "/lib/libdebugio_mempoll_v6m_t_le_eabi.a"},
        {"Default", "None", "v7A", true, "/lib/libdebugio_dcc_v7a_a_le_eabi.a"},
        {"Default", "ARM7TDMI", "None", true, "/lib/libdebugio_dcc_v4t_a_le_eabi.a"},
        {"Default", "Cortex-R52", "None", true, "/lib/libdebugio_dcc_v8a_a_le_eabi.a"},
        {"Default", "None", "None", true, "/lib/libdebugio_bkpt__a_le_eabi.a"},
        {"Breakpoint", "Cortex-M3", "None", true, "/lib/libdebugio_bkpt_v7m_t_le_eabi.a"},
        {"Memory Poll", "Cortex-A9", "None", true, "/lib/libdebugio_mempoll_v7a_a_le_eabi.a"},
        {"DCC", "Cortex-M4", "v7EM", false, ""},
        {"DCC", "XScale", "v5TE", false, ""},
        {"DCC", "None", "v7M", true, "/lib/libdebugio_dcc_v7m_t_le_eabi.a"},
        {"Semihosting", "Cortex-M3", "v7M", true, "/lib/libdebugio__v7m_t_le_eabi.a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.core + " " + c.architecture);
        ARMToolTree tree;
        tree.setAll(
            {{"arm_link_debugio_type", c.type}, {"arm_core_type", c.core}, {"arm_architecture", c.architecture}});
        // The entry already in the list must stay in front of the appended library, and must be
        // all that is left after a refusal.
        QStringList libraries{QStringLiteral("first.a")};
        GCCRecordingBuilder builder;
        EXPECT_EQ(tree.system.debugIoLibrary(tree.project, kDebug, QStringLiteral("/lib"), libraries, &builder),
                  c.accepted);
        QStringList expected{QStringLiteral("first.a")};
        if (*c.library)
            expected.append(QLatin1String(c.library));
        EXPECT_EQ(libraries, expected);
        // The whole event list is compared, so an accepted choice must be silent and a refused one
        // must give this single error.
        EXPECT_EQ(builder.events, c.accepted
                                      ? QStringList()
                                      : QStringList{QStringLiteral("error DebugIO error, core doesn't have a DCC")});
    }
}

TEST(ARMToolCommands, TargetOptionsUnchangedWatchesTheNineSizeDefinitions)
{
    // These are pointers to members rather than the definitions themselves, because every pass of
    // the loop makes a new system and has to read the definition from that one.
    PropertyClass* ARMProjectSystem::*const sizes[] = {
        &ARMProjectSystem::arm_linker_stack_size,      &ARMProjectSystem::arm_linker_irq_stack_size,
        &ARMProjectSystem::arm_linker_fiq_stack_size,  &ARMProjectSystem::arm_linker_svc_stack_size,
        &ARMProjectSystem::arm_linker_abt_stack_size,  &ARMProjectSystem::arm_linker_und_stack_size,
        &ARMProjectSystem::arm_linker_main_stack_size, &ARMProjectSystem::arm_linker_process_stack_size,
        &ARMProjectSystem::arm_linker_heap_size};
    // The reference time plays the part of an earlier build. Five seconds of distance keep the
    // comparison clear of changes made during the test, even where times are stored in whole
    // seconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    GCCRecordingBuilder builder;
    for (PropertyClass* ARMProjectSystem::*size : sizes) {
        // With a fresh project for each size, a "changed" answer can come only from the one
        // definition set in this pass.
        ARMToolTree changed;
        const PropertyClass* definition = changed.system.*size;
        SCOPED_TRACE(definition->title().toStdString());
        // Sizes that were never set count as unchanged, although the project itself is newer than
        // the reference time.
        EXPECT_TRUE(changed.system.targetOptionsUnchanged(changed.project, kDebug, before, &builder));
        changed.system.setPropertyValue(changed.project, definition, kDebug, QStringLiteral("4096"));
        EXPECT_FALSE(changed.system.targetOptionsUnchanged(changed.project, kDebug, before, &builder));
        // The same change no longer counts when the reference time lies after it, so the answer
        // depends on when the value was set and not on whether it differs from the default.
        EXPECT_TRUE(changed.system.targetOptionsUnchanged(changed.project, kDebug,
                                                          QDateTime::currentDateTime().addSecs(5), &builder));
    }
    ARMToolTree tree;
    ARMProjectSystem& s = tree.system;
    // Other options are not watched, and nothing is reported.
    s.setPropertyValue(tree.project, s.arm_fpu_type, kDebug, QStringLiteral("VFP"));
    EXPECT_TRUE(s.targetOptionsUnchanged(tree.project, kDebug, before, &builder));
    // The builder was shared with the loop above, so this also covers the calls that found a
    // change.
    EXPECT_TRUE(builder.events.isEmpty());
}

TEST(ARMToolCommands, LinkerSymbolDefinitionsByProfile)
{
    ARMToolTree tree;
    tree.setAll({{"arm_core_type", "Cortex-M3"}});
    // With nothing but the core set, these are the default sizes. A Cortex-M core gets the main,
    // process and heap symbols and none for the exception modes.
    EXPECT_EQ(tree.system.linkerSymbolDefinitions(tree.project, kDebug),
              split("__STACKSIZE__=1024|__STACKSIZE_PROCESS__=0|__HEAPSIZE__=1024"));

    // An empty size must come out as 0, since a definition without a value would be no use to the
    // linker.
    tree.setAll(
        {{"arm_linker_stack_size", "2048"}, {"arm_linker_process_stack_size", "512"}, {"arm_linker_heap_size", ""}});
    EXPECT_EQ(tree.system.linkerSymbolDefinitions(tree.project, kDebug),
              split("__STACKSIZE__=2048|__STACKSIZE_PROCESS__=512|__HEAPSIZE__=0"));

    // The same project is used on, so the stack size of 2048 and the empty heap size carry over.
    // The process stack of 512 is still set but has no symbol outside Cortex-M. IRQ shows the
    // value just set, while FIQ and the other modes show their defaults.
    tree.setAll({{"arm_core_type", "ARM926EJ-S"}, {"arm_linker_irq_stack_size", "128"}});
    EXPECT_EQ(tree.system.linkerSymbolDefinitions(tree.project, kDebug),
              split("__STACKSIZE__=2048|__STACKSIZE_IRQ__=128|__STACKSIZE_FIQ__=256|__STACKSIZE_SVC__=0|"
                    "__STACKSIZE_ABT__=0|__STACKSIZE_UND__=0|__HEAPSIZE__=0"));

    // No core type: the architecture option decides; 0 is not Cortex-M.
    tree.setAll({{"arm_core_type", "None"}, {"arm_architecture", "v8M_Baseline"}});
    // Three symbols are the Cortex-M list seen above, seven the list with the exception mode
    // stacks, so the count is enough to tell which profile was chosen.
    EXPECT_EQ(tree.system.linkerSymbolDefinitions(tree.project, kDebug).size(), 3);
    tree.setAll({{"arm_architecture", "None"}});
    EXPECT_EQ(tree.system.linkerSymbolDefinitions(tree.project, kDebug).size(), 7);
}

TEST(ARMToolCommands, LinkerOptionsInOrder)
{
    struct Case {
        std::map<QString, QString> options;
        const char* expected;
    };
    // The order is fixed: warnings, byte order, CMSE libraries, CPU. Endian names are matched by
    // case, so "little" adds nothing. The old import library is passed on only together with a new
    // one. For ZARQIN the core name is put in lower case with "+" spelled out, Cortex-M0+ becoming
    // cortex-m0plus; an architecture without a core does not help and gives unknowncoretype.
    const Case cases[] = {
        {{}, "-EL"},
        {{{"arm_linker_no_enum_size_warning", "Yes"}, {"arm_linker_no_wchar_size_warning", "Yes"}},
         "--no-enum-size-warning|--no-wchar-size-warning|-EL"},
        {{{"arm_endian", "Big"}}, "-EB"},
        {{{"arm_endian", "BE-8"}}, "-EB|--be8"},
        {{{"arm_endian", "little"}}, ""},
        {{{"arm_linker_cmse_import_library_file_name", "$(ProjectName)_veneers.o"}},
         "-EL|--out-implib=app_veneers.o|--cmse-implib"},
        {{{"arm_linker_cmse_import_library_file_name", "veneers.o"},
          {"arm_linker_check_cmse_import_library_file_name", "old_veneers.o"}},
         "-EL|--out-implib=veneers.o|--cmse-implib|--in-implib=old_veneers.o"},
        {{{"arm_linker_check_cmse_import_library_file_name", "old_veneers.o"}}, "-EL"},
        {{{"arm_linker_variant", "ZARQIN"}, {"arm_core_type", "Cortex-M0+"}}, "-EL|-mcpu=cortex-m0plus"},
        {{{"arm_linker_variant", "ZARQIN"}, {"arm_architecture", "v7EM"}}, "-EL|-mcpu=unknowncoretype"},
        {{{"arm_linker_variant", "GNU"}, {"arm_core_type", "Cortex-M4"}}, "-EL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ARMToolTree tree;
        tree.setAll(c.options);
        // The leading marker shows that the options are appended to what the caller already has.
        QStringList arguments{QStringLiteral("-earlier")};
        tree.system.linkerOptions(tree.project, kDebug, arguments);
        EXPECT_EQ(arguments, QStringList{QStringLiteral("-earlier")} + split(c.expected));
    }
}

// GNU ld takes the byte-order and warning arguments, and makes the CMSE
// import library from a secure Cortex-M33 object.
TEST(ARMToolCommands, GnuLinkerAcceptsTheLinkerOptions)
{
    if (!haveArmCompilerAndLinker())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    struct Case {
        const char* compile;
        std::map<QString, QString> options;
        const char* output; // a file the link must make besides the image
    };
    // The compile flags must agree with the byte order in the options, because GNU ld refuses to
    // join objects and output of different endianness. For BE-8 the object is still compiled as
    // plain big-endian, and the linker swaps the instructions.
    const Case cases[] = {
        {"-mcpu=cortex-m4 -mthumb",
         {{"arm_core_type", "Cortex-M4"},
          {"arm_linker_no_enum_size_warning", "Yes"},
          {"arm_linker_no_wchar_size_warning", "Yes"}},
         ""},
        {"-mcpu=cortex-a9 -marm -mbig-endian", {{"arm_core_type", "Cortex-A9"}, {"arm_endian", "BE-8"}}, ""},
        {"-mcpu=arm926ej-s -marm -mbig-endian", {{"arm_core_type", "ARM926EJ-S"}, {"arm_endian", "Big"}}, ""},
        {"-mcpu=cortex-m33 -mthumb -mcmse",
         {{"arm_core_type", "Cortex-M33"}, {"arm_linker_cmse_import_library_file_name", "veneers.o"}},
         "veneers.o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compile);
        ARMToolTree tree;
        tree.setAll(c.options);
        // The attribute goes only to the case compiled with -mcmse. It marks secure_add as
        // callable from the non-secure side, which is what makes the linker create a veneer and
        // list the function in the import library.
        const bool cmse = QByteArray(c.compile).contains("-mcmse");
        tree.file(QStringLiteral("entry.c"), QByteArray(cmse ? "int __attribute__((cmse_nonsecure_entry))" : "int") +
                                                 " secure_add(int a, int b) { return a + b; }\n"
                                                 "void _start(void) { for (;;) ; }\n");
        QStringList compile = QString::fromLatin1(c.compile).split(QLatin1Char(' '));
        compile << QStringLiteral("entry.c");
        compile << QStringLiteral("-c") << QStringLiteral("-o") << QStringLiteral("entry.o");
        QString output;
        ASSERT_EQ(runProgram(QStringLiteral("arm-none-eabi-gcc"), compile, tree.projectDirectory(), &output), 0)
            << output.toStdString();

        // GNU ld places the secure gateway veneers only at a fixed address.
        QStringList link{QStringLiteral("-Ttext=0x10000000"),
                         QStringLiteral("--section-start=.gnu.sgstubs=0x10010000")};
        // The options are appended to the fixed addresses, and all file names are relative. The
        // linker therefore has to run in the project directory, where veneers.o is then found by
        // nm.
        tree.system.linkerOptions(tree.project, kDebug, link);
        link << QStringLiteral("-o") << QStringLiteral("image.elf") << QStringLiteral("entry.o");
        EXPECT_EQ(runProgram(QStringLiteral("arm-none-eabi-ld"), link, tree.projectDirectory(), &output), 0)
            << link.join(QLatin1Char(' ')).toStdString() << "\n"
            << output.toStdString();
        if (*c.output) {
            QString symbols;
            EXPECT_EQ(runProgram(QStringLiteral("arm-none-eabi-nm"), {QLatin1String(c.output)}, tree.projectDirectory(),
                                 &symbols),
                      0);
            // secure_add has the only veneer, so it sits right at the start given for
            // .gnu.sgstubs, 0x10010000. The import library holds just that address, hence the
            // absolute symbol type "A".
            EXPECT_TRUE(symbols.contains(QStringLiteral("10010000 A secure_add"))) << symbols.toStdString();
        }
    }
}

TEST(ARMToolCommands, CodeGenerationAndExtraOptionsByStyle)
{
    ARMToolTree tree;
    // Long calls and NEON vectorizing are both switched on, so each style has to show its own
    // spelling of the two.
    tree.setAll({{"arm_core_type", "Cortex-A9"},
                 {"arm_long_calls", "Yes"},
                 {"arm_advanced_SIMD_type", "NEON"},
                 {"arm_advanced_SIMD_auto_vectorize", "Yes"}});
    ARMProjectSystem& s = tree.system;

    QStringList gccCode;
    // The last argument splits the target arguments in two: true gives the part that
    // codeGenerationOptions starts with, false the part for extraCompilerOptions. The four lists
    // serve as the expected beginnings, so only what the ARM layer adds after them is spelled out
    // below.
    s.gccArchitectureOptions(tree.project, kDebug, gccCode, true);
    QStringList clangCode;
    s.clangTargetOptions(tree.project, kDebug, clangCode, true);
    QStringList gccExtra;
    s.gccArchitectureOptions(tree.project, kDebug, gccExtra, false);
    QStringList clangExtra;
    s.clangTargetOptions(tree.project, kDebug, clangExtra, false);

    QStringList arguments;
    s.codeGenerationOptions(true, tree.project, kDebug, arguments);
    EXPECT_EQ(arguments, gccCode + split("-mlong-calls|-ftree-vectorize"));
    arguments.clear();
    s.codeGenerationOptions(false, tree.project, kDebug, arguments);
    // The front-end form bypasses the clang driver, so settings the driver would work out have to
    // be written in full: a feature takes two arguments, and plain char must be made unsigned as
    // the ARM ABI has it.
    EXPECT_EQ(arguments, clangCode + split("-target-feature|+long-calls|-vectorize-loops|-fno-signed-char"));
    arguments.clear();
    s.extraCompilerOptions(true, tree.project, kDebug, arguments);
    EXPECT_EQ(arguments, gccExtra);
    arguments.clear();
    s.extraCompilerOptions(false, tree.project, kDebug, arguments);
    // The pair after clangExtra belongs together: -mllvm hands the argument that follows it to
    // LLVM.
    EXPECT_EQ(arguments, clangExtra + split("-mllvm|-arm-add-build-attributes"));

    // Without NEON auto-vectorizing and long calls only the fixed entries stay.
    tree.setAll({{"arm_long_calls", "No"}, {"arm_advanced_SIMD_auto_vectorize", "No"}});
    // The expected beginning is taken anew because the options have changed, and both lists are
    // emptied because the functions append.
    clangCode.clear();
    s.clangTargetOptions(tree.project, kDebug, clangCode, true);
    arguments.clear();
    s.codeGenerationOptions(false, tree.project, kDebug, arguments);
    EXPECT_EQ(arguments, clangCode + split("-fno-signed-char"));
}

// The code-generation arguments go to arm-none-eabi-gcc and, in their
// front-end form, to clang 14's compiler proper.
TEST(ARMToolCommands, CompilersAcceptTheCodeGenerationOptions)
{
    // The summing loop gives the vectorizer something to work on, and the function returning plain
    // char touches the type whose signedness the options set.
    const char* program = "int sum(const int *v, int n) { int s = 0; for (int i = 0; i < n; ++i) s += v[i];"
                          " return s; }\nchar first(const char *t) { return t[0]; }\n";
    struct Case {
        const char* core;
        const char* abi;
        const char* fpu;
        const char* simd;
    };
    // Vectorizing is requested for all cases but can take effect only for the first, the one with
    // a SIMD type; the others show that the request does no harm without one. Hard and soft float
    // are both covered.
    const Case cases[] = {
        {"Cortex-A9", "Hard", "VFPv3-D32", "NEON"},
        {"Cortex-M4", "Hard", "FPv4-SP-D16", "None"},
        {"Cortex-M0", "Soft", "None", "None"},
        {"ARM926EJ-S", "Soft", "None", "None"},
    };
    // The two compilers are independent: each half below runs only if its compiler is found, so a
    // missing one does not skip the other.
    const QString clang = clangProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.core);
        ARMToolTree tree;
        tree.setAll({{"arm_core_type", c.core},
                     {"arm_fp_abi", c.abi},
                     {"arm_fpu_type", c.fpu},
                     {"arm_advanced_SIMD_type", c.simd},
                     {"arm_advanced_SIMD_auto_vectorize", "Yes"},
                     {"arm_long_calls", "Yes"}});
        tree.file(QStringLiteral("sum.c"), program);
        QString output;
        if (haveArmCompilerAndLinker()) {
            QStringList arguments;
            tree.system.codeGenerationOptions(true, tree.project, kDebug, arguments);
            // Both groups of arguments go on one GCC command line, which also shows that they do
            // not conflict with each other.
            tree.system.extraCompilerOptions(true, tree.project, kDebug, arguments);
            arguments << QStringLiteral("-O2") << QStringLiteral("-c") << QStringLiteral("sum.c")
                      << QStringLiteral("-o") << QStringLiteral("gcc.o");
            EXPECT_EQ(runProgram(QStringLiteral("arm-none-eabi-gcc"), arguments, tree.projectDirectory(), &output), 0)
                << arguments.join(QLatin1Char(' ')).toStdString() << "\n"
                << output.toStdString();
        }
        if (!clang.isEmpty()) {
            // clang recognises -cc1 only as its first argument, so it has to be in the list before
            // the options are appended.
            QStringList arguments{QStringLiteral("-cc1")};
            tree.system.codeGenerationOptions(false, tree.project, kDebug, arguments);
            // The compiler proper takes -emit-obj to write an object file, where the GCC command
            // line above uses -c.
            arguments << QStringLiteral("-O2") << QStringLiteral("-emit-obj") << QStringLiteral("sum.c")
                      << QStringLiteral("-o") << QStringLiteral("clang.o");
            EXPECT_EQ(runProgram(clang, arguments, tree.projectDirectory(), &output), 0)
                << arguments.join(QLatin1Char(' ')).toStdString() << "\n"
                << output.toStdString();
        }
    }
}

} // namespace
