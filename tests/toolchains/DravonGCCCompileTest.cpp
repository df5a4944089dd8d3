/*
 * Checks how compiler and assembler command lines are built and run for the GNU and clang styles.
 * The first groups call the argument builders directly and compare lists. The compile step tests
 * then drive buildCompilerCommandLine through a builder that records events and commands, so the
 * order of groups, programs and failures can be compared without running anything. The last group
 * runs installed tools on small sources, inspects the objects, and skips when the tools are
 * absent. Each case gets a new tree because options, events and the failure flag persist in it.
 */
#include "DravonGCCCompileTestSupport.h"

#include "ConfigurationNames.h"
#include "OptionWords.h"
#include "QtTestSupport.h"
#include "project/environment/PunctuationProvider.h"
#include "project/macros/RezovoMacros.h"
#include "toolchains/ARMProjectSystem.h"

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <functional>
#include <map>

namespace {

using testconfigurations::kCommon;

using optionwords::split;

// Takes the quote marks from the same kind of provider call for each expected title, so the tests
// do not fix which characters surround a name.
QString quoted(const char* name)
{
    return g_punctuationProvider.quoted(QString::fromUtf8(name));
}

// Covers the GNU compiler and assembler only. Tests that run clang check its path separately.
bool haveCrossTools()
{
    return !CrossTools::get().cc1.isEmpty() && !CrossTools::get().asDirectory.isEmpty();
}

// "Tag_CPU_arch: ..." of an object's ARM attributes, trimmed; empty when unreadable.
QString cpuArchitecture(const QString& object)
{
    QString text;
    // A non-zero exit gives a null string, so a comparison with an expected architecture fails
    // instead of reading partial output.
    if (runProgram(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-A"), object}, QDir::tempPath(), &text) !=
        0)
        return QString();
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(QLatin1String("Tag_CPU_arch:")))
            return line.trimmed();
    return QString();
}

// ------------------------------------------------------------ invocation builders

TEST(DravonGCCFrontEnd, InvocationsOfBothStyles)
{
    // With these macros removed the builders must fall back to their default programs: the given
    // directory for the GNU tools and a fixed path for clang. The second half of the test defines
    // them again.
    CompileTree tree;
    tree.macros.table.systemMacros.remove(QStringLiteral("CC1"));
    tree.macros.table.systemMacros.remove(QStringLiteral("CC1PLUS"));
    tree.macros.table.systemMacros.remove(QStringLiteral("CLANG"));
    CompileTestSystem& s = tree.system;
    const QString dir = QStringLiteral("/tc");
    // Expected lists are written as one string with "|" between arguments, because no argument in
    // them contains that character.
    const char* clangC = "/opt/rezovo/llvm/bin/clang|-cc1|-disable-free|-disable-llvm-verifier|-mrelocation-model|"
                         "static|-mconstructor-aliases|-x|c|-fno-caret-diagnostics|-fno-diagnostics-fixit-info";
    const char* clangCpp = "/opt/rezovo/llvm/bin/clang|-cc1|-disable-free|-disable-llvm-verifier|"
                           "-mrelocation-model|static|-mconstructor-aliases|-x|c++|-fno-caret-diagnostics|"
                           "-fno-diagnostics-fixit-info";
    // For the C++ builder the flags after the style are unwind tables, exceptions and RTTI. The
    // GNU style spells out what is off, so false, false, false adds -fno-exceptions and -fno-rtti,
    // while all true adds just -funwind-tables. The clang style instead names exceptions when they
    // are on, with -fcxx-exceptions and -fexceptions, and adds nothing when they are off.
    const struct {
        std::function<void(QStringList&)> build;
        QString expected;
    } cases[] = {
        {[&](QStringList& a) { s.cCompilerInvocation(true, false, dir, a); },
         "/tc/cc1|-fmessage-length=0|-fno-diagnostics-show-caret"},
        {[&](QStringList& a) { s.cCompilerInvocation(true, true, dir, a); },
         "/tc/cc1|-fmessage-length=0|-fno-diagnostics-show-caret|-funwind-tables"},
        {[&](QStringList& a) { s.cCompilerInvocation(false, false, dir, a); }, clangC},
        {[&](QStringList& a) { s.cCompilerInvocation(false, true, dir, a); },
         QString::fromUtf8(clangC) + "|-funwind-tables=2"},
        {[&](QStringList& a) { s.cppCompilerInvocation(true, false, false, false, dir, a); },
         "/tc/cc1plus|-fmessage-length=0|-fno-diagnostics-show-caret|-fno-exceptions|-fno-rtti"},
        {[&](QStringList& a) { s.cppCompilerInvocation(true, true, true, true, dir, a); },
         "/tc/cc1plus|-fmessage-length=0|-fno-diagnostics-show-caret|-funwind-tables"},
        {[&](QStringList& a) { s.cppCompilerInvocation(false, false, true, false, dir, a); },
         QString::fromUtf8(clangCpp) + "|-fcxx-exceptions|-fexceptions|-fno-rtti"},
        {[&](QStringList& a) { s.cppCompilerInvocation(false, true, false, true, dir, a); },
         QString::fromUtf8(clangCpp) + "|-funwind-tables=2"},
        {[&](QStringList& a) { s.assemblerInvocation(true, dir, a); }, "/tc/as|--traditional-format"},
        {[&](QStringList& a) { s.assemblerInvocation(false, dir, a); },
         "/opt/rezovo/llvm/bin/clang|-cc1as|-filetype|obj|-mrelocation-model|static"},
    };
    for (const auto& c : cases) {
        // The list starts with one entry so that a builder which replaced the list, rather than
        // appending to it, would fail the comparison.
        QStringList arguments{QStringLiteral("kept")};
        c.build(arguments);
        EXPECT_EQ(arguments, QStringList{QStringLiteral("kept")} + c.expected.split(QLatin1Char('|')));
    }

    // System macros replace the default programs; the GNU assembler has none.
    tree.macros.define("CC1", QStringLiteral("/x/cc1"));
    tree.macros.define("CC1PLUS", QStringLiteral("/x/cc1plus"));
    tree.macros.define("CLANG", QStringLiteral("/x/clang"));
    QStringList programs;
    // Both styles append three invocations to one list. Only the program paths start with "/", so
    // filtering on that leaves three programs per style: cc1, cc1plus and as, then clang three
    // times because it serves as C compiler, C++ compiler and assembler.
    for (bool gnu : {true, false}) {
        QStringList a;
        s.cCompilerInvocation(gnu, false, dir, a);
        s.cppCompilerInvocation(gnu, false, false, false, dir, a);
        s.assemblerInvocation(gnu, dir, a);
        for (const QString& argument : qAsConst(a))
            if (argument.startsWith(QLatin1Char('/')))
                programs.append(argument);
    }
    EXPECT_EQ(programs, split("/x/cc1|/x/cc1plus|/tc/as|/x/clang|/x/clang|/x/clang"));
}

TEST(DravonGCCFrontEnd, CompilationOptionsTable)
{
    // Each row gives options and the full argument list expected from both styles, since one
    // option often maps to different flags. "Level 2 balanced" is -O2 for GNU but -Os for clang,
    // and "Level 2 for size" is -Os against -Oz. Debug level "None" still yields -g0 for GNU and
    // nothing for clang.
    const struct {
        // Holds only what differs from the baseline below. A DWARF version of "None" drops the
        // version flag but keeps the debug flags, and a level has no effect while
        // build_debug_information is "No".
        std::map<QString, QString> options;
        // The order matters, as whole lists are compared. -fno-short-enums shows up in most rows
        // because the baseline sets "Int Size"; "Minimal Container Size" turns it into
        // -fshort-enums.
        const char* gnu;
        // Clang gets some arguments even from the bare baseline: the frame pointer, directory and
        // errno flags. Switching arm_math_errno to "No" is expressed by leaving out -fmath-errno,
        // where GNU adds -fno-math-errno.
        const char* clang;
    } cases[] = {
        {{}, "-fno-short-enums", "-mframe-pointer=all|-fno-dwarf-directory-asm|-fmath-errno"},
        {{{"build_debug_information", "No"}, {"gcc_debugging_level", "Level 2"}},
         "-fno-short-enums",
         "-mframe-pointer=all|-fno-dwarf-directory-asm|-fmath-errno"},
        {{{"build_debug_information", "Yes"}, {"gcc_debugging_level", "None"}, {"gcc_dwarf_version", "dwarf-4"}},
         "-g0|-fno-short-enums",
         "-mframe-pointer=all|-fno-dwarf-directory-asm|-fmath-errno"},
        {{{"build_debug_information", "Yes"}, {"gcc_debugging_level", "Level 2"}, {"gcc_dwarf_version", "None"}},
         "-g2|-gpubnames|-fno-short-enums",
         "-debug-info-kind=limited|-debugger-tuning=gdb|-mllvm|-generate-arange-section|-mframe-pointer=all|"
         "-fno-dwarf-directory-asm|-fmath-errno"},
        {{{"build_debug_information", "Yes"}, {"gcc_debugging_level", "Level 3"}, {"gcc_dwarf_version", "dwarf-4"}},
         "-gdwarf-4|-g3|-gpubnames|-fno-short-enums",
         "-dwarf-version=4|-debug-info-kind=standalone|-debugger-tuning=gdb|-mllvm|-generate-arange-section|"
         "-mframe-pointer=all|-fno-dwarf-directory-asm|-fmath-errno"},
        {{{"build_debug_information", "Yes"}, {"gcc_debugging_level", "Level 1"}, {"gcc_dwarf_version", "dwarf-2"}},
         "-gdwarf-2|-g1|-gpubnames|-fno-short-enums",
         "-dwarf-version=2|-debug-info-kind=line-tables-only|-debugger-tuning=gdb|-mllvm|-generate-arange-section|"
         "-mframe-pointer=all|-fno-dwarf-directory-asm|-fmath-errno"},
        {{{"gcc_optimization_level", "Level 2 balanced"}},
         "-O2|-fno-short-enums",
         "-Os|-mframe-pointer=all|-fno-dwarf-directory-asm|-fmath-errno"},
        {{{"gcc_optimization_level", "Level 2 for size"}},
         "-Os|-fno-short-enums",
         "-Oz|-mframe-pointer=all|-fno-dwarf-directory-asm|-fmath-errno"},
        {{{"gcc_optimization_level", "Debug"}},
         "-Og|-fno-short-enums",
         "-Og|-mframe-pointer=all|-fno-dwarf-directory-asm|-fmath-errno"},
        {{{"gcc_optimization_level", "Optimize For Size"}},
         "-Os|-fno-short-enums",
         "-Oz|-mframe-pointer=all|-fno-dwarf-directory-asm|-fmath-errno"},
        {{{"gcc_optimization_level", "None"}},
         "-fno-short-enums",
         "-mframe-pointer=all|-fno-dwarf-directory-asm|-fmath-errno"},
        {{{"gcc_omit_frame_pointer", "Yes"}, {"gcc_emit_assembler_cfi", "No"}},
         "-fomit-frame-pointer|-fno-dwarf2-cfi-asm|-fno-short-enums",
         "-fno-dwarf-directory-asm|-fmath-errno"},
        {{{"arm_use_builtins", "No"},
          {"arm_math_errno", "No"},
          {"build_remove_unused_symbols", "Yes"},
          {"clang_merge_globals", "No"}},
         "-fno-builtin|-fno-math-errno|-ffunction-sections|-fdata-sections|-fno-short-enums",
         "-mframe-pointer=all|-fno-dwarf-directory-asm|-fno-builtin|-ffunction-sections|-fdata-sections|"
         "-mno-global-merge"},
        {{{"arm_math_errno", "Yes"}}, "-fno-short-enums", "-mframe-pointer=all|-fno-dwarf-directory-asm|-fmath-errno"},
        {{{"default_code_section", ".fast"}, {"default_data_section", ".data"}, {"default_const_section", ".ro2"}},
         "-mtext=.fast|-mrodata=.ro2|-fno-short-enums",
         "-mframe-pointer=all|-fno-dwarf-directory-asm|-fmath-errno|-mtext=.fast|-mrodata=.ro2"},
        {{{"gcc_wchar_size", "16-Bit"},
          {"gcc_short_enum", "Minimal Container Size"},
          {"gcc_no_common", "Yes"},
          {"arm_instrument_functions", "Yes"}},
         "-fshort-wchar|-fshort-enums|-fno-common|-finstrument-functions",
         "-mframe-pointer=all|-fno-dwarf-directory-asm|-fmath-errno|-fno-wchar|-fwchar-type=short|-fshort-enums|"
         "-fno-common|-finstrument-functions"},
    };
    for (const auto& c : cases) {
        // A new tree per row keeps options of one row from leaking into the next.
        CompileTree tree;
        ProjectElement* source = tree.file(QStringLiteral("main.c"));
        // A baseline that adds as little as possible, so each case shows its own arguments.
        const std::map<QString, QString> baseline = {
            {"build_debug_information", "No"},
            {"gcc_optimization_level", "None"},
            {"gcc_omit_frame_pointer", "No"},
            {"gcc_emit_assembler_cfi", "Yes"},
            {"arm_use_builtins", "Yes"},
            {"arm_math_errno", "Yes"},
            {"build_remove_unused_symbols", "No"},
            {"clang_merge_globals", "Yes"},
            {"gcc_wchar_size", "32-Bit"},
            {"gcc_short_enum", "Int Size"},
            {"gcc_no_common", "No"},
            {"arm_instrument_functions", "No"},
        };
        // The baseline goes in first, so that the row's own values, set on the same project and
        // configuration, replace it. Reversing the two loops would undo the row wherever both name
        // an option.
        for (const auto& option : baseline)
            tree.system.setProperty(tree.project, option.first, kCommon, option.second);
        for (const auto& option : c.options)
            tree.system.setProperty(tree.project, option.first, kCommon, option.second);
        // Both styles read the same element and options, which shows that the style argument alone
        // selects the flags.
        for (bool gnu : {true, false}) {
            QStringList arguments;
            tree.system.compilationOptions(gnu, source, kCommon, arguments);
            EXPECT_EQ(arguments, split(gnu ? c.gnu : c.clang)) << (gnu ? c.gnu : c.clang);
        }
    }
}

TEST(DravonGCCFrontEnd, RealCompilersAcceptTheArguments)
{
    // The loop below runs both styles, so a single missing compiler skips the whole test.
    if (!haveCrossTools() || CrossTools::get().clang.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc or clang-14 not installed";
    // The sets are mixed so that most mapped flags reach a real compiler at least once. An
    // argument that a table above expects but a compiler rejects would show up here as a non-zero
    // exit.
    const std::map<QString, QString> settings[] = {
        {{"build_debug_information", "Yes"},
         {"gcc_debugging_level", "Level 3"},
         {"gcc_dwarf_version", "dwarf-4"},
         {"gcc_optimization_level", "Level 2 for size"},
         {"gcc_emit_assembler_cfi", "No"},
         {"arm_use_builtins", "No"},
         {"arm_math_errno", "No"},
         {"build_remove_unused_symbols", "Yes"},
         {"gcc_wchar_size", "16-Bit"},
         {"gcc_no_common", "Yes"},
         {"arm_instrument_functions", "Yes"}},
        {{"build_debug_information", "Yes"},
         {"gcc_debugging_level", "Level 1"},
         {"gcc_dwarf_version", "dwarf-2"},
         {"gcc_optimization_level", "Level 2 balanced"},
         {"gcc_omit_frame_pointer", "Yes"},
         {"clang_merge_globals", "No"},
         {"gcc_short_enum", "Minimal Container Size"},
         {"arm_math_errno", "Yes"}},
        {{"build_debug_information", "Yes"}, {"gcc_debugging_level", "None"}, {"gcc_optimization_level", "Debug"}},
    };
    for (const auto& options : settings) {
        CompileTree tree;
        // The file must exist on disk for the compiler, while the element added next carries the
        // options that compilationOptions reads.
        const QString source = tree.write(QStringLiteral("t.c"), "int twice(int x) { return 2 * x; }\n");
        ProjectElement* element = tree.file(QStringLiteral("t.c"));
        for (const auto& option : options)
            tree.system.setProperty(tree.project, option.first, kCommon, option.second);
        for (bool gnu : {true, false}) {
            QStringList arguments;
            tree.system.cCompilerInvocation(gnu, true, tree.toolchainDirectory, arguments);
            // No target layer is involved in this test, so the target has to be added by hand. cc1
            // takes it as -mcpu and -mthumb, clang as a triple. cc1 stops at assembly text while
            // -emit-obj makes clang write an object, hence the neutral output name.
            if (gnu)
                arguments << QStringLiteral("-quiet") << QStringLiteral("-mcpu=cortex-m4") << QStringLiteral("-mthumb");
            else
                arguments << QStringLiteral("-triple") << QStringLiteral("thumbv7em-none-eabi")
                          << QStringLiteral("-emit-obj");
            tree.system.compilationOptions(gnu, element, kCommon, arguments);
            arguments << source << QStringLiteral("-o") << tree.intermediate(QStringLiteral("t.out"));
            // An empty name yields the intermediate directory itself. The compilers do not create
            // the directory of their output, so it has to exist before they run.
            QDir().mkpath(tree.intermediate(QString()));
            QString log;
            // The first argument is the program and the rest are its parameters. On failure the
            // full command and the tool's own messages are printed, because the exit code alone
            // would not say which flag was refused.
            EXPECT_EQ(runProgram(arguments.first(), arguments.mid(1), tree.projectDirectory(), &log), 0)
                << qPrintable(arguments.join(QLatin1Char(' '))) << '\n'
                << qPrintable(log);
        }
    }
}

TEST(DravonGCCFrontEnd, ResolveAgainstDirectory)
{
    // Relative paths are joined to the directory and then cleaned: "src/../main.c" in "/p" becomes
    // "/p/main.c". An absolute path is returned exactly as given, so "/abs/../x.c" keeps its "..".
    const struct {
        const char* path;
        const char* directory;
        const char* expected;
    } cases[] = {
        {"src/../main.c", "/p", "/p/main.c"},
        {"main.c", "/p/q", "/p/q/main.c"},
        {"./a/./b.c", "/p", "/p/a/b.c"},
        {"/abs/../x.c", "/p", "/abs/../x.c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveAgainstDirectory(QString::fromUtf8(c.path), QString::fromUtf8(c.directory)),
                  QString::fromUtf8(c.expected))
            << c.path;
}

// ------------------------------------------------------------ assembler options

TEST(DravonGCCAssemblerOptions, AppendsExtrasOptionsFileListingThenFiles)
{
    CompileTree tree;
    ProjectElement* source = tree.file(QStringLiteral("start.s"));
    GCCRecordingBuilder builder;

    // With no assembler options set, the result is just the input, "-o" and the output. This shows
    // that the extra arguments further down come from the options set after it.
    QStringList bare;
    EXPECT_TRUE(tree.system.assemblerOptions(source, kCommon, &builder, QStringLiteral("in.s"),
                                             QStringLiteral("out/start.o"), bare));
    EXPECT_EQ(bare, split("in.s|-o|out/start.o"));

    // The comment line must not become an argument, and each remaining line must become one of its
    // own, in file order.
    const QString optionsFile = tree.write(QStringLiteral("as.opt"), "# comment\n--defsym=A=1\n-I\n");
    // A semicolon separates options and a backslash keeps it literal. The value splits into
    // "--gdwarf-4" and "-I$(ProjectDir);x", and the macro is then replaced by the project
    // directory.
    tree.set(tree.project, tree.system.asm_additional_options, QStringLiteral("--gdwarf-4;-I$(ProjectDir)\\;x"));
    tree.set(tree.project, tree.system.asm_additional_options_from_file, QStringLiteral("$(ProjectDir)/as.opt"));
    tree.set(tree.project, tree.system.asm_generate_listing_file, QStringLiteral("Yes"));
    // The listing takes the output's name without its last suffix and goes to the intermediate
    // directory, whatever directory the output names. "out/a.b.o" therefore gives "a.b.lst" there.
    for (const char* output : {"start.o", "out/a.b.o"}) {
        QStringList arguments;
        EXPECT_TRUE(tree.system.assemblerOptions(source, kCommon, &builder, QStringLiteral("in.s"),
                                                 QString::fromUtf8(output), arguments));
        const QString listing =
            tree.intermediate(QFileInfo(QString::fromUtf8(output)).completeBaseName() + QStringLiteral(".lst"));
        EXPECT_EQ(arguments,
                  QStringList({QStringLiteral("--gdwarf-4"),
                               QStringLiteral("-I") + tree.projectDirectory() + QStringLiteral(";x"),
                               QStringLiteral("--defsym=A=1"), QStringLiteral("-I"), QStringLiteral("-aln=") + listing,
                               QStringLiteral("in.s"), QStringLiteral("-o"), QString::fromUtf8(output)}));
    }
    // The builder is passed in for error messages, so a successful call must leave no event
    // behind.
    EXPECT_TRUE(builder.events.isEmpty());
    EXPECT_FALSE(tree.system.buildFailed);
}

TEST(DravonGCCAssemblerOptions, MissingOptionsFileFailsWithItsExpandedName)
{
    CompileTree tree;
    ProjectElement* source = tree.file(QStringLiteral("start.s"));
    tree.set(tree.project, tree.system.asm_additional_options, QStringLiteral("--x"));
    tree.set(tree.project, tree.system.asm_additional_options_from_file, QStringLiteral("$(ProjectDir)/none.opt"));
    GCCRecordingBuilder builder;
    QStringList arguments;
    EXPECT_FALSE(tree.system.assemblerOptions(source, kCommon, &builder, QStringLiteral("in.s"),
                                              QStringLiteral("start.o"), arguments));
    // Options handled before the file stay in the list after a failure. A caller therefore has to
    // look at the return value and not at whether the list is empty.
    EXPECT_EQ(arguments, split("--x"));
    // The message shows the path after macro expansion, so the user sees the file that was
    // actually looked for.
    EXPECT_EQ(builder.events, QStringList{QStringLiteral("error Cannot load options file: ") + tree.projectDirectory() +
                                          QStringLiteral("/none.opt")});
    EXPECT_TRUE(tree.system.buildFailed);
}

// ------------------------------------------------------------ compile step

// A C source "main.c" compiled to obj/main.o, recorded without running.
struct CompileStepTree : CompileTree {
    // The base class is complete before this body runs, so the file can be added to its project
    // here.
    CompileStepTree()
    {
        // Absolute paths are switched off so that expected commands can use short relative names
        // such as "obj/main.asm". The test for absolute paths turns the option on again.
        source = file(QStringLiteral("main.c"));
        set(project, system.arm_supply_absolute_file_path, QStringLiteral("No"));
    }

    // The defaults compile main.c as C with dependency output. Tests override the element together
    // with the input, because the element supplies options and title while the input is what
    // reaches the command line.
    void build(BuildKind kind = BuildKind::CompileC, bool dependencies = true, ProjectElement* element = nullptr,
               const QString& input = QStringLiteral("main.c"))
    {
        // The object is passed twice: the relative form appears in the arguments, and the full
        // path is what the recorded command reports as its output.
        system.buildCompilerCommandLine(element ? element : source, kCommon, kind, QStringLiteral("obj/main.o"),
                                        intermediate(QStringLiteral("main.o")), {input}, &builder, 0, 0, false,
                                        dependencies);
    }
    // value() gives a default command when the index is out of range, so a step that ran too few
    // commands leads to a failed comparison and not to a crash.
    QStringList command(int n) const { return builder.commands.value(n).arguments; }

    ProjectElement* source = nullptr;
    // Created with the address of the inherited system, which already exists at that point. The
    // false argument means commands are recorded but not run.
    StepBuilder builder{&system, false};
};

TEST(DravonGCCCompileStep, OtherKindsDoNothing)
{
    // These kinds must produce neither a group nor a command. A fresh tree for each one makes an
    // unexpected event traceable to the kind printed with the failure.
    for (BuildKind kind : {BuildKind::None, BuildKind::Excluded, BuildKind::ExternalBuild, static_cast<BuildKind>(6),
                           BuildKind::Stage, BuildKind::Combine}) {
        CompileStepTree tree;
        tree.build(kind);
        EXPECT_TRUE(tree.builder.events.isEmpty()) << static_cast<int>(kind);
    }
}

TEST(DravonGCCCompileStep, GccStyleRunsCompilerAssemblerAndRemoval)
{
    CompileStepTree tree;
    CompileTestSystem& s = tree.system;
    tree.set(tree.project, s.arm_compiler_variant, QStringLiteral("gcc"));
    // The two lists differ on purpose: the first must reach the compiler with both arguments, the
    // second must reach the assembler with the single -mcpu argument. Equal lists would hide a
    // mix-up.
    s.gccCodeGeneration = split("-mcpu=cortex-m4|-mthumb");
    s.gccExtra = split("-mcpu=cortex-m4");
    tree.build();

    // The GNU route needs three commands inside one group: cc1 writes assembly, as turns it into
    // the object, and rm deletes the assembly because it was not asked for.
    EXPECT_EQ(tree.builder.events,
              QStringList({QStringLiteral("begin Compiling ") + quoted("main.c"), QStringLiteral("run cc1"),
                           QStringLiteral("run as"), QStringLiteral("run rm"), QStringLiteral("end")}));
    const QString assembly = tree.intermediate(QStringLiteral("main.asm"));
    const QStringList compiler = tree.command(0);
    // Index 0 is left out because the path of cc1 depends on the machine. The code generation
    // arguments come right after the invocation's own, ahead of the include handling.
    EXPECT_EQ(compiler.mid(1, 4), split("-fmessage-length=0|-fno-diagnostics-show-caret|-mcpu=cortex-m4|-mthumb"));
    EXPECT_EQ(compiler.mid(5, 1), split("-nostdinc"));
    EXPECT_EQ(compiler.mid(compiler.size() - 3),
              QStringList({QStringLiteral("main.c"), QStringLiteral("-o"), QStringLiteral("obj/main.asm")}));
    // -MD is followed by a dependency file name, which puts -MQ two places after it and the make
    // target three. The target has to be the object and not the assembly file, since cc1 itself
    // writes only the latter.
    const int md = compiler.indexOf(QStringLiteral("-MD"));
    ASSERT_GE(md, 0);
    EXPECT_EQ(compiler.value(md + 2), QStringLiteral("-MQ"));
    EXPECT_EQ(compiler.value(md + 3), QStringLiteral("obj/main.o"));
    // The argument says "obj/main.asm" while the recorded output is the full path. Running in the
    // project directory is what makes both refer to the same file.
    EXPECT_EQ(tree.builder.commands[0].output, assembly);
    EXPECT_EQ(tree.builder.commands[0].directory, tree.projectDirectory());

    // gccExtra follows the assembler's own arguments and comes before the files. The input is the
    // assembly file that the first command wrote.
    EXPECT_EQ(tree.command(1),
              QStringList({tree.toolchainDirectory + QStringLiteral("/as"), QStringLiteral("--traditional-format"),
                           QStringLiteral("-mcpu=cortex-m4"), QStringLiteral("obj/main.asm"), QStringLiteral("-o"),
                           QStringLiteral("obj/main.o")}));
    EXPECT_EQ(tree.builder.commands[1].output, tree.intermediate(QStringLiteral("main.o")));
    EXPECT_EQ(tree.command(2), split("rm|obj/main.asm"));
    // The removal produces no file, so its recorded output must be null and not merely some
    // unrelated path.
    EXPECT_TRUE(tree.builder.commands[2].output.isNull());
}

TEST(DravonGCCCompileStep, ClangStyleOutputKinds)
{
    {
        // Without kept assembly, clang writes the object in one command, so there is neither an
        // assembler run nor anything to remove.
        CompileStepTree tree;
        tree.set(tree.project, tree.system.arm_compiler_variant, QStringLiteral("clang"));
        tree.build();
        EXPECT_EQ(tree.builder.events,
                  QStringList({QStringLiteral("begin Compiling ") + quoted("main.c"),
                               QStringLiteral("run ") + QFileInfo(CrossTools::get().clang).fileName(),
                               QStringLiteral("end")}));
        EXPECT_EQ(tree.command(0).mid(tree.command(0).size() - 4), split("main.c|-emit-obj|-o|obj/main.o"));
        EXPECT_EQ(tree.builder.commands[0].output, tree.intermediate(QStringLiteral("main.o")));
        EXPECT_TRUE(tree.command(0).contains(QStringLiteral("-dependency-file")));
    }
    {
        CompileStepTree tree;
        tree.set(tree.project, tree.system.arm_compiler_variant, QStringLiteral("clang"));
        // With link-time optimization the object file holds LLVM bitcode. Its name stays main.o,
        // so only the output kind argument changes.
        tree.set(tree.project, tree.system.link_time_optimization, QStringLiteral("Yes"));
        tree.build();
        EXPECT_EQ(tree.command(0).mid(tree.command(0).size() - 3), split("-emit-llvm-bc|-o|obj/main.o"));
    }
    {
        CompileStepTree tree;
        tree.set(tree.project, tree.system.arm_compiler_variant, QStringLiteral("clang"));
        // Keeping the assembly splits the clang route in two: -S writes main.asm, then clang's own
        // assembler reads it.
        tree.set(tree.project, tree.system.arm_keep_assembly, QStringLiteral("Yes"));
        tree.set(tree.project, tree.system.builtin.build_debug_information, QStringLiteral("Yes"));
        // Needed because the second command does not inherit the first one's target; clangExtra is
        // what carries the triple to the assembler.
        tree.system.clangExtra = split("-triple|thumbv7em-none-eabi");
        tree.build();
        ASSERT_EQ(tree.builder.commands.size(), 2);
        EXPECT_EQ(tree.command(0).mid(tree.command(0).size() - 3), split("-S|-o|obj/main.asm"));
        // With debug information on, the assembler also gets a DWARF version after the files, here
        // 4 although this test sets no gcc_dwarf_version.
        EXPECT_EQ(tree.command(1).mid(1), split("-cc1as|-filetype|obj|-mrelocation-model|static|-triple|"
                                                "thumbv7em-none-eabi|obj/main.asm|-o|obj/main.o|-dwarf-version=4"));
        EXPECT_EQ(tree.builder.events.last(), QStringLiteral("end"));
    }
    {
        CompileStepTree tree;
        tree.set(tree.project, tree.system.arm_compiler_variant, QStringLiteral("gcc"));
        // Keeping the assembly drops the removal from the GNU route, leaving two commands. The
        // link-time flag is placed directly before the output.
        tree.set(tree.project, tree.system.arm_keep_assembly, QStringLiteral("Yes"));
        tree.set(tree.project, tree.system.link_time_optimization, QStringLiteral("Yes"));
        tree.build();
        ASSERT_EQ(tree.builder.commands.size(), 2);
        EXPECT_EQ(tree.command(0).mid(tree.command(0).size() - 3), split("-flto|-o|obj/main.asm"));
    }
}

TEST(DravonGCCCompileStep, EditionCompilerReplacesTheClangProgramOnly)
{
    // The edition variant must change the program while keeping the clang arguments and the single
    // command of the clang route. The gcc variant must not be affected by the edition at all.
    for (const char* variant : {"ZARQIN", "gcc"}) {
        CompileStepTree tree;
        tree.set(tree.project, tree.system.arm_compiler_variant, QString::fromUtf8(variant));
        tree.build();
        const QStringList compiler = tree.command(0);
        if (QLatin1String(variant) == QLatin1String("ZARQIN")) {
            EXPECT_EQ(compiler.mid(0, 3), split("/opt/rezovo/bin/zarqin-cc|-cc1|-disable-free"));
            EXPECT_EQ(tree.builder.commands.size(), 1);
        } else {
            // Works with or without an installed compiler: the found cc1 is expected if there is
            // one, and otherwise the default path in the toolchain directory.
            const QString cc1 = CrossTools::get().cc1;
            EXPECT_EQ(compiler.first(), cc1.isEmpty() ? tree.toolchainDirectory + QStringLiteral("/cc1") : cc1);
        }
    }
}

TEST(DravonGCCCompileStep, WarningsQuietCharsetStandardAndOptionLists)
{
    // Each row checks that some arguments are there in a given order and that others are not,
    // without fixing the rest of the command. Rows pair C-only and C++-only options so that both
    // lists are set while just the one for the compiled language may appear.
    const struct {
        const char* variant;
        bool cpp;
        std::map<QString, QString> options;
        // Becomes -finput-charset with spaces removed, so "Windows 1252" turns into "Windows1252".
        // "Default" adds no such argument for GNU, and the clang row expects none even for
        // "UTF-8". An empty codec leaves the property unset.
        QString codec;
        // The order follows the option groups: warnings, quietness, additional options, then
        // language standard and ANSI checks. In the long row, "-DA=$(ProjectName);-fx\;y" arrives
        // as "-DA=app" and "-fx;y", again through macro expansion and the escaped semicolon.
        const char* present;
        const char* absent;
    } cases[] = {
        {"gcc", false, {{"build_quietly", "Yes"}}, "Windows 1252", "-quiet|-finput-charset=Windows1252", "-v"},
        {"gcc", false, {{"build_quietly", "No"}}, "Default", "-v", "-quiet|-finput-charset=Default"},
        {"gcc", false, {}, "", "", "-finput-charset="},
        {"clang", false, {{"build_quietly", "Yes"}}, "UTF-8", "", "-quiet|-v|-finput-charset=UTF-8"},
        {"gcc",
         false,
         {{"build_quietly", "Yes"},
          {"build_treat_warnings_as_errors", "Yes"},
          {"build_suppress_warnings", "Yes"},
          {"gcc_enable_all_warnings", "Yes"},
          {"gcc_all_warnings_command_line_options", "-Wall;-Wextra"},
          {"gcc_c_only_all_warnings_command_line_options", "-Wstrict-prototypes"},
          {"gcc_cpp_only_all_warnings_command_line_options", "-Wcpp-only"},
          {"gcc_c_language_standard", "gnu11"},
          {"c_enforce_ansi_checking", "Yes"},
          {"gcc_enforce_ansi_checking_command_line_options", "-pedantic"},
          {"gcc_c_only_enforce_ansi_checking_command_line_options", "-Wc-ansi"},
          {"c_additional_options", "-DA=$(ProjectName);-fx\\;y"},
          {"c_only_additional_options", "-DCONLY"},
          {"cpp_only_additional_options", "-DCPPONLY"}},
         "",
         "-Werror|-w|-Wall|-Wextra|-Wstrict-prototypes|-quiet|-DA=app|-fx;y|-DCONLY|-std=gnu11|-pedantic|-Wc-ansi",
         "-Wcpp-only|-DCPPONLY"},
        {"gcc",
         true,
         {{"gcc_enable_all_warnings", "Yes"},
          {"gcc_all_warnings_command_line_options", "-Wall"},
          {"gcc_c_only_all_warnings_command_line_options", "-Wc-only"},
          {"gcc_cpp_only_all_warnings_command_line_options", "-Wcpp-only"},
          {"gcc_cplusplus_language_standard", "c++17"},
          {"gcc_c_language_standard", "c11"},
          {"cpp_only_additional_options", "-DCPPONLY"}},
         "",
         "-Wall|-Wcpp-only|-DCPPONLY|-std=c++17",
         "-Wc-only|-std=c11"},
        {"gcc", false, {{"gcc_c_language_standard", "None"}}, "", "", "-std="},
    };
    for (const auto& c : cases) {
        CompileStepTree tree;
        tree.set(tree.project, tree.system.arm_compiler_variant, QString::fromUtf8(c.variant));
        for (const auto& option : c.options)
            tree.system.setProperty(tree.project, option.first, kCommon, option.second);
        // The codec is set on the source file and not on the project, which is where the other
        // options of the row go.
        if (!c.codec.isEmpty())
            tree.system.setProperty(tree.source, QStringLiteral("file_codec"), kCommon, c.codec);
        tree.build(c.cpp ? BuildKind::CompileCpp : BuildKind::CompileC);
        const QStringList compiler = tree.command(0);
        const QStringList present = split(c.present);
        // Starts below any valid index, so the first argument may be at position 0. A missing
        // argument has index -1 and fails the comparison too, so one check covers both presence
        // and order.
        int last = -1;
        for (const QString& argument : present) {
            const int at = compiler.indexOf(argument);
            EXPECT_GT(at, last) << qPrintable(argument) << " in " << qPrintable(compiler.join(QLatin1Char(' ')));
            last = at;
        }
        // An absent entry ending in "=" stands for every argument it begins.
        for (const QString& argument : split(c.absent)) {
            // "-std=" has to exclude every language standard, not just an argument spelled exactly
            // that way, whereas "-v" must match in full so that it does not hit longer flags.
            const bool prefix = argument.endsWith(QLatin1Char('='));
            for (const QString& given : compiler)
                EXPECT_FALSE(prefix ? given.startsWith(argument) : given == argument) << qPrintable(given);
        }
    }
}

TEST(DravonGCCCompileStep, MissingOptionsFileFailsBeforeAnyGroup)
{
    // The option files are read before the group opens, so the error is the one and only event and
    // no "begin" is left without its "end".
    for (const char* option : {"c_additional_options_from_file", "c_only_additional_options_from_file"}) {
        CompileStepTree tree;
        tree.system.setProperty(tree.project, QLatin1String(option), kCommon, QStringLiteral("$(ProjectDir)/x.opt"));
        tree.build();
        EXPECT_EQ(tree.builder.events, QStringList{QStringLiteral("error Cannot load options file: ") +
                                                   tree.projectDirectory() + QStringLiteral("/x.opt")});
        EXPECT_TRUE(tree.system.buildFailed);
    }
    // The C++-only file does not exist, but a C compile must not try to read it. The shared file
    // is still loaded, and its line reaches the compiler as an argument.
    CompileStepTree tree;
    const QString file = tree.write(QStringLiteral("c.opt"), "-DFROM_FILE\n");
    tree.set(tree.project, tree.system.c_additional_options_from_file, file);
    tree.set(tree.project, tree.system.cpp_only_additional_options_from_file, QStringLiteral("/no/such.opt"));
    tree.build();
    EXPECT_TRUE(tree.command(0).contains(QStringLiteral("-DFROM_FILE")));
    EXPECT_FALSE(tree.system.buildFailed);
}

TEST(DravonGCCCompileStep, PreprocessedCopyReplacesTheSource)
{
    for (bool gnu : {true, false}) {
        for (bool dependencies : {true, false}) {
            CompileStepTree tree;
            // Two dots in the name show how the copy is named: the base up to the last dot, "a.b",
            // then "_PP", then everything after the first dot, "b.c". The result is "a.b_PP.b.c".
            ProjectElement* source = tree.file(QStringLiteral("a.b.c"));
            tree.set(tree.project, tree.system.arm_compiler_variant,
                     gnu ? QStringLiteral("gcc") : QStringLiteral("clang"));
            tree.set(tree.project, tree.system.arm_keep_preprocessor_output, QStringLiteral("Yes"));
            tree.build(BuildKind::CompileC, dependencies, source, QStringLiteral("a.b.c"));

            const QString copy = tree.intermediate(QStringLiteral("a.b_PP.b.c"));
            const QString group = QStringLiteral("begin Compiling ") + quoted("a.b.c");
            ASSERT_GE(tree.builder.commands.size(), 2);
            // Preprocessing has a group of its own that closes before the compile group opens. The
            // second title still names the original source, not the copy.
            EXPECT_EQ(tree.builder.events.mid(0, 4),
                      QStringList({QStringLiteral("begin Preprocessing a.b.c"),
                                   QStringLiteral("run ") + QFileInfo(tree.command(0).first()).fileName(),
                                   QStringLiteral("end"), group}));
            // The same compiler runs first with -E and reads the real source; its output is the
            // full path of the copy.
            const QStringList preprocess = tree.command(0);
            EXPECT_EQ(preprocess.mid(preprocess.size() - 4),
                      QStringList({QStringLiteral("a.b.c"), QStringLiteral("-E"), QStringLiteral("-o"), copy}));
            EXPECT_EQ(tree.builder.commands[0].output, copy);

            const QStringList compile = tree.command(1);
            // GNU must be told by -fpreprocessed that its input was already processed, while clang
            // gets just the copy's path. The last four arguments cover the new input as well as
            // the usual output of each style.
            const QStringList tail = gnu ? QStringList({QStringLiteral("-fpreprocessed"), copy, QStringLiteral("-o"),
                                                        QStringLiteral("obj/main.asm")})
                                         : QStringList({copy, QStringLiteral("-emit-obj"), QStringLiteral("-o"),
                                                        QStringLiteral("obj/main.o")});
            EXPECT_EQ(compile.mid(compile.size() - 4), tail);
            EXPECT_FALSE(compile.contains(QStringLiteral("a.b.c")));
            // The includes are already expanded in the copy, so dependency output belongs to the
            // preprocessing command. These flags must be missing from the compile command even
            // when dependencies are requested.
            for (const char* flag : {"-MD", "-MQ", "-dependency-file", "-sys-header-deps", "-MT"})
                EXPECT_FALSE(compile.contains(QLatin1String(flag))) << flag;
            // The flag still depends on the caller's request, and its name on the style.
            EXPECT_EQ(preprocess.contains(gnu ? QStringLiteral("-MD") : QStringLiteral("-dependency-file")),
                      dependencies);
        }
    }
}

TEST(DravonGCCCompileStep, UnityFolderTitleNamesTheCompiledFile)
{
    // The element is a folder here, and the input is one generated file that stands for its
    // sources. The title therefore shows both the folder and the file name without its directory.
    CompileStepTree tree;
    ProjectElement* folder = tree.system.addFolder(tree.project, QStringLiteral("src"), QString());
    tree.set(tree.project, tree.system.arm_compiler_variant, QStringLiteral("clang"));
    tree.build(BuildKind::CompileC, true, folder, QStringLiteral("obj/unity/src_unity.c"));
    EXPECT_EQ(tree.builder.events.value(0), QStringLiteral("begin Compiling folder ") + quoted("src") +
                                                QStringLiteral(" in unity mode as src_unity.c"));

    tree.set(tree.project, tree.system.arm_keep_preprocessor_output, QStringLiteral("Yes"));
    // The builder is used for a second build, so old events are dropped to make the positions
    // count from the new start. The recorded commands are kept, but this test does not read them.
    tree.builder.events.clear();
    tree.build(BuildKind::CompileC, true, folder, QStringLiteral("obj/unity/src_unity.c"));
    // Preprocessing takes the first three events, begin, run and end, which puts the compile title
    // at index 3. In unity mode that title names the preprocessed copy.
    EXPECT_EQ(tree.builder.events.value(3), QStringLiteral("begin Compiling folder ") + quoted("src") +
                                                QStringLiteral(" in unity mode as src_unity_PP.c"));
}

TEST(DravonGCCCompileStep, FailuresAndCancelsLeaveTheGroupOpen)
{
    // failAt counts commands from zero. If the compiler at 0 stops, nothing follows. If the
    // assembler at 1 stops, the removal still runs, so the temporary assembly does not stay
    // behind. With preprocessing on, command 1 is the compiler itself, which is why that row ends
    // there. No row that stops in the compile group has its "end".
    const struct {
        int failAt;
        bool cancel;
        bool preprocess;
        const char* events;
    } cases[] = {
        {0, false, false, "begin|run cc1"},
        {0, true, false, "begin|run cc1"},
        {1, false, false, "begin|run cc1|run as|run rm"},
        {1, true, false, "begin|run cc1|run as|run rm"},
        {2, false, false, "begin|run cc1|run as|run rm"},
        {0, true, true, "begin|run cc1"},
        {1, false, true, "begin|run cc1|end|begin|run cc1"},
    };
    for (const auto& c : cases) {
        CompileStepTree tree;
        tree.set(tree.project, tree.system.arm_compiler_variant, QStringLiteral("gcc"));
        if (c.preprocess)
            tree.set(tree.project, tree.system.arm_keep_preprocessor_output, QStringLiteral("Yes"));
        // Fixes the program's file name, so that events read "run cc1" on machines with and
        // without an installed compiler.
        tree.macros.define("CC1", QStringLiteral("/x/cc1"));
        tree.builder.failAt = c.failAt;
        tree.builder.cancel = c.cancel;
        tree.build();
        QStringList events = tree.builder.events;
        // Titles are cut down to "begin" in place, since only the sequence matters here. The
        // reference is needed for the change to reach the list.
        for (QString& event : events)
            if (event.startsWith(QLatin1String("begin ")))
                event = QStringLiteral("begin");
        EXPECT_EQ(events, split(c.events)) << c.failAt << c.cancel << c.preprocess;
    }
    // The assembler's own options file failing ends the step after its message.
    CompileStepTree tree;
    // The assembler's options are assembled only after the compiler has run, so the group is
    // already open when the error is reported. Neither the assembler nor the removal follows it.
    tree.set(tree.project, tree.system.arm_compiler_variant, QStringLiteral("gcc"));
    tree.macros.define("CC1", QStringLiteral("/x/cc1"));
    tree.set(tree.project, tree.system.asm_additional_options_from_file, QStringLiteral("/no/such.opt"));
    tree.build();
    QStringList events = tree.builder.events;
    // Replaces the title of the first event so that the list can be compared without the quoted
    // source name.
    events.first() = QStringLiteral("begin");
    EXPECT_EQ(events, QStringList({QStringLiteral("begin"), QStringLiteral("run cc1"),
                                   QStringLiteral("error Cannot load options file: /no/such.opt")}));
}

TEST(DravonGCCCompileStep, AbsolutePathsResolveTheSourceAndFileArguments)
{
    CompileStepTree tree;
    tree.set(tree.project, tree.system.arm_compiler_variant, QStringLiteral("gcc"));
    tree.set(tree.project, tree.system.arm_supply_absolute_file_path, QStringLiteral("Yes"));
    // The detour in the input shows that the path is cleaned while being made absolute:
    // "src/../main.c" ends up as main.c directly in the project directory.
    tree.build(BuildKind::CompileC, false, nullptr, QStringLiteral("src/../main.c"));
    const QString assembly = tree.intermediate(QStringLiteral("main.asm"));
    const QStringList compiler = tree.command(0);
    // The assembly file is given by its full path in all three commands, as the compiler's output,
    // the assembler's input and the removal's target. The object keeps the relative form the
    // caller passed.
    EXPECT_EQ(compiler.mid(compiler.size() - 3),
              QStringList({tree.projectDirectory() + QStringLiteral("/main.c"), QStringLiteral("-o"), assembly}));
    EXPECT_EQ(tree.command(1).mid(tree.command(1).size() - 3),
              QStringList({assembly, QStringLiteral("-o"), QStringLiteral("obj/main.o")}));
    EXPECT_EQ(tree.command(2), QStringList({QStringLiteral("rm"), assembly}));
}

// ------------------------------------------------------------ real tools

struct RealCompile : CompileTree {
    RealCompile()
    {
        // The header is in a directory of its own, so the sources compile only if the include
        // directory option reaches the compiler as a working argument.
        write(QStringLiteral("inc/values.h"), "#define SCALE 3\n");
        write(QStringLiteral("main.c"), "#include \"values.h\"\nint scaled(int x) { return SCALE * x; }\n");
        // The virtual function makes the C++ compiler emit more than plain code, namely a table
        // for the class, and so gives the assembler a richer input than the C source does.
        write(QStringLiteral("util.cpp"), "#include \"values.h\"\nstruct S { virtual int f() { return SCALE; } };\n"
                                          "int g() { S s; return s.f(); }\n");
        set(project, system.c_user_include_directories, QStringLiteral("inc"));
        set(project, system.builtin.build_debug_information, QStringLiteral("Yes"));
        set(project, system.gcc_debugging_level, QStringLiteral("Level 2"));
        set(project, system.gcc_dwarf_version, QStringLiteral("dwarf-4"));
        // Targets for both styles are set here, so a test picks a route merely by choosing the
        // variant. In each pair the first list goes to the compiler and the second to the
        // assembler, which must agree on the core for the object to carry the right attributes.
        system.gccCodeGeneration = split("-mcpu=cortex-m4|-mthumb|-mfloat-abi=soft");
        system.gccExtra = split("-mcpu=cortex-m4|-mthumb");
        system.clangCodeGeneration = split("-triple|thumbv7em-none-unknown-eabi|-target-cpu|cortex-m4");
        system.clangExtra = split("-triple|thumbv7em-none-unknown-eabi|-target-cpu|cortex-m4");
    }

    // Compiles the source; the object's path, empty when the step failed.
    QString compile(const char* name, BuildKind kind)
    {
        // Adds the source to the project on each call. The object is named after it without the
        // last suffix, so "util.cpp" gives "util.o".
        ProjectElement* element = file(QString::fromUtf8(name));
        const QString object = QFileInfo(QString::fromUtf8(name)).completeBaseName() + QStringLiteral(".o");
        system.buildCompilerCommandLine(element, kCommon, kind, QStringLiteral("obj/") + object, intermediate(object),
                                        {QString::fromUtf8(name)}, &builder, 0, 0, false, true);
        // Callers check for an empty result before they inspect the object, and print the
        // builder's log to show what the tool said.
        return system.buildFailed ? QString() : intermediate(object);
    }

    // Here the second argument is true, so the commands really run and the tests can look at the
    // files they leave.
    StepBuilder builder{&system, true};
};

TEST(DravonGCCCompileRun, GnuRouteBuildsCortexM4ObjectsAndRemovesTheAssembly)
{
    if (!haveCrossTools())
        GTEST_SKIP() << "arm-none-eabi-gcc not installed";
    // Runs the whole route with and without a preprocessed copy, because the copy changes the
    // compiler's input and moves the dependency output to another command.
    for (bool keepPreprocessed : {false, true}) {
        RealCompile tree;
        tree.set(tree.project, tree.system.arm_compiler_variant, QStringLiteral("gcc"));
        tree.set(tree.project, tree.system.asm_generate_listing_file, QStringLiteral("Yes"));
        if (keepPreprocessed)
            tree.set(tree.project, tree.system.arm_keep_preprocessor_output, QStringLiteral("Yes"));
        for (const auto& source :
             {std::make_pair("main.c", BuildKind::CompileC), std::make_pair("util.cpp", BuildKind::CompileCpp)}) {
            const QString object = tree.compile(source.first, source.second);
            ASSERT_FALSE(object.isEmpty()) << qPrintable(tree.builder.log);
            // Cortex-M4 implements the v7E-M architecture, so this tag shows that the -mcpu
            // setting made it into the finished object.
            EXPECT_EQ(cpuArchitecture(object), QStringLiteral("Tag_CPU_arch: v7E-M"));
            const QString base = QFileInfo(object).completeBaseName();
            // The assembly must be gone after a successful step, while the listing and the
            // dependency file remain. The dependency file is expected even with preprocessing on,
            // when the first command writes it.
            EXPECT_FALSE(QFile::exists(tree.intermediate(base + QStringLiteral(".asm"))));
            EXPECT_TRUE(QFile::exists(tree.intermediate(base + QStringLiteral(".lst"))));
            EXPECT_TRUE(QFile::exists(tree.intermediate(base + QStringLiteral(".d"))));
            EXPECT_EQ(tree.builder.events.last(), QStringLiteral("end"));
        }
        // Looks at the C source only; its copy may exist just in the round that asked for it.
        EXPECT_EQ(QFile::exists(tree.intermediate(QStringLiteral("main_PP.c"))), keepPreprocessed);
    }
}

TEST(DravonGCCCompileRun, ClangRouteBuildsObjectsDirectlyOrThroughItsAssembler)
{
    // An installed clang is not enough by itself: cpuArchitecture also runs arm-none-eabi-readelf
    // to inspect the result.
    if (CrossTools::get().clang.isEmpty() || CrossTools::get().asDirectory.isEmpty())
        GTEST_SKIP() << "clang-14 not installed";
    for (bool keepAssembly : {false, true}) {
        RealCompile tree;
        tree.set(tree.project, tree.system.arm_compiler_variant, QStringLiteral("clang"));
        if (keepAssembly)
            tree.set(tree.project, tree.system.arm_keep_assembly, QStringLiteral("Yes"));
        const QString object = tree.compile("main.c", BuildKind::CompileC);
        ASSERT_FALSE(object.isEmpty()) << qPrintable(tree.builder.log);
        EXPECT_EQ(cpuArchitecture(object), QStringLiteral("Tag_CPU_arch: v7E-M"));
        // The assembly file exists exactly when it was asked for: the direct route writes none,
        // and the split route has no removal step.
        EXPECT_EQ(QFile::exists(tree.intermediate(QStringLiteral("main.asm"))), keepAssembly);
        EXPECT_EQ(tree.builder.commands.size(), keepAssembly ? 2 : 1);
    }
}

// The ARM layer supplies the target arguments; the staged installation
// supplies the compiler macros, the toolchain directory and the "rm" command word.
TEST(DravonGCCCompileRun, ArmLayerCompilesForCortexM4WithTheStagedInstallation)
{
    const QString rezovo = QString::fromStdString(ZQ_REZOVO_DIR);
    // Needs both the GNU tools and a staged installation with its configuration file; if either is
    // absent the test is skipped, not failed.
    if (!haveCrossTools() || !QFile::exists(rezovo + QStringLiteral("/bin/config.xml")))
        GTEST_SKIP() << "arm-none-eabi-gcc or the staged installation is missing";
    EXPECT_TRUE(QFileInfo(rezovo + QStringLiteral("/bin/rm")).isExecutable());
    QTemporaryDir dir;
    ScopedMacroTable macros;
    registerRezovoMacros(rezovo);
    ARMProjectSystem system(QString(), {}, false);
    // Publishes the system through the global pointer for the length of the test. The destructor
    // clears it even when an ASSERT returns early, and since this object is declared after the
    // system it is destroyed first, so the pointer does not outlive what it points to.
    struct Published {
        explicit Published(ProjectSystem* system) { g_projectSystem = system; }
        ~Published() { g_projectSystem = nullptr; }
    } published(&system);
    ProjectElement* solution = system.createSolution(QStringLiteral("sol"), dir.path());
    ProjectElement* project = system.createProject(solution, QStringLiteral("app"), dir.path() + QStringLiteral("/app"),
                                                   QStringLiteral("Executable"));
    system.updateSolution(nullptr);
    // Only the core type is named here. Unlike in the tests above, no compiler arguments are
    // supplied, so the target flags must be derived by the ARM layer.
    const std::map<QString, QString> options = {
        {"arm_core_type", "Cortex-M4"},
        {"arm_compiler_variant", "gcc"},
        {"build_intermediate_directory", "obj"},
    };
    for (const auto& option : options)
        system.setProperty(project, option.first, kCommon, option.second);
    // The project directory has to exist on disk before the source can be opened for writing in
    // it.
    QDir().mkpath(dir.path() + QStringLiteral("/app"));
    QFile source(dir.path() + QStringLiteral("/app/main.c"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("float half(float x) { return x / 2; }\n");
    // Closing flushes the text to disk before the compiler, a separate process, reads the file.
    source.close();
    ProjectElement* element = system.addFile(project, QStringLiteral("main.c"));

    const QString object = dir.path() + QStringLiteral("/app/obj/main.o");
    GCCRecordingBuilder builder(&system);
    system.buildCompilerCommandLine(element, kCommon, BuildKind::CompileC, QStringLiteral("obj/main.o"), object,
                                    {QStringLiteral("main.c")}, &builder, 0, 0, false, true);
    EXPECT_FALSE(system.buildFailed) << qPrintable(builder.log);
    // Each program comes from a different source: cc1 from the compiler macro, as from the staged
    // toolchain directory, and "rm" as a plain command word without a path.
    QStringList programs;
    for (const auto& command : qAsConst(builder.commands))
        programs.append(command.arguments.value(0));
    EXPECT_EQ(programs, QStringList({CrossTools::get().cc1, rezovo + QStringLiteral("/gcc/arm-none-eabi/bin/as"),
                                     QStringLiteral("rm")}));
    // "Cortex-M4" in the options must have become -mcpu=cortex-m4 for the compiler. The
    // architecture check after it confirms the same choice in the object.
    EXPECT_TRUE(builder.commands.value(0).arguments.contains(QStringLiteral("-mcpu=cortex-m4")))
        << qPrintable(builder.commands.value(0).arguments.join(QLatin1Char(' ')));
    EXPECT_EQ(cpuArchitecture(object), QStringLiteral("Tag_CPU_arch: v7E-M"));
    // Confirms that the "rm" command word had its effect, since a recorded command alone would not
    // show that the file was deleted.
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/app/obj/main.asm")));
}

} // namespace
