/*
 * Fixes the exact command lines that the GCC layer composes for compile, assemble, link, archive,
 * preprocess and syntax check steps, along with the events it reports and the options files it
 * writes. CommandTree prepares a project with sources, and its compile() and link() run
 * buildCompilerCommandLine with a recording builder that is renewed for each call. The system
 * lives as long as the tree, so its checkedKinds and buildFailed carry over between calls within a
 * test. Two option spellings are covered: the arguments of the composed commands and those that
 * compilerOptions gives for the compiler driver.
 */
#include "GCCTestSystem.h"

#include "ConfigurationNames.h"
#include "project/environment/PunctuationProvider.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testconfigurations::kCommon;

// Describes a toolchain in /tc whose tools start with arm-none-eabi-, so expected program paths
// are fixed texts such as /tc/arm-none-eabi-g++. Both flags are off by default; a test turns them
// on to see grouped link inputs or the section options.
GCCSystemArguments toolchainArguments(bool groupLinkInputs = false, bool supportsSectionGC = false)
{
    GCCSystemArguments arguments;
    arguments.executableExtension = QStringLiteral(".elf");
    arguments.gccPrefixDefault = "arm-none-eabi-";
    arguments.toolchainDirectoryDefault = "/tc";
    arguments.groupLinkInputs = groupLinkInputs;
    arguments.supportsSectionGC = supportsSectionGC;
    return arguments;
}

// Builds expected event texts with the provider's quotation marks instead of spelling the marks
// out in the tests.
QString quoted(const QString& name)
{
    return g_punctuationProvider.quoted(name);
}

// The marker text keeps a file that cannot be opened apart from an empty one, which is a valid
// result for an empty list.
QByteArray readCommandFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// True when sub occurs in list as consecutive entries.
bool containsRun(const QStringList& list, const QStringList& sub)
{
    // An empty sub matches at index 0, and the compile cases with nothing in present rely on this.
    // A sub longer than the list never enters the loop and gives false.
    for (int i = 0; i + sub.size() <= list.size(); ++i) {
        if (list.mid(i, sub.size()) == sub)
            return true;
    }
    return false;
}

// A project with a C, a C++ and an assembly source, plus helpers that run one build step and keep
// what it reported. Tests set options on app, and the sources inherit them.
struct CommandTree : GCCTestTree {
    // Fixes the intermediate directory to obj, so that dependency and options files have known
    // paths, and clears the user include directories, so that no -I arguments from them appear
    // unless a test sets some.
    explicit CommandTree(const GCCSystemArguments& arguments = toolchainArguments()) : GCCTestTree(arguments)
    {
        app = project(QStringLiteral("app"), QStringLiteral("Executable"));
        cSource = file(app, QStringLiteral("main.c"));
        cppSource = file(app, QStringLiteral("util.cpp"));
        asmSource = file(app, QStringLiteral("start.s"));
        set(app, system.builtin.build_intermediate_directory, QStringLiteral("obj"));
        set(app, system.c_user_include_directories, QString());
    }
    QString projectDirectory() { return system.owningProjectDirectory(app); }
    // Joins with a slash and does nothing else, so the argument must be a relative path.
    QString absolute(const QString& relative) { return projectDirectory() + QLatin1Char('/') + relative; }

    // Runs one compile step; the recorded builder holds its events.
    bool compile(BuildKind kind, ProjectElement* element, const QString& source)
    {
        // A new builder drops the record of the previous step, so commands and events start at
        // index 0 again.
        builder = GCCRecordingBuilder();
        // The output is passed twice: relative, as it appears after -o, and absolute, as it is
        // recorded with the command.
        return system.buildCompilerCommandLine(element, kCommon, kind, QStringLiteral("obj/out.o"),
                                               absolute(QStringLiteral("obj/out.o")), {source}, &builder, 0, 0, false,
                                               true);
    }
    // Serves links, archives and the kinds that compose nothing. The element is the project itself
    // rather than a source file, and the output is again passed in both forms.
    bool link(BuildKind kind, const QStringList& inputs, const QString& output)
    {
        builder = GCCRecordingBuilder();
        return system.buildCompilerCommandLine(app, kCommon, kind, output, absolute(output), inputs, &builder, 0, 0,
                                               false, true);
    }
    QString intermediate(const QString& name) { return absolute(QStringLiteral("obj/") + name); }

    // Nodes of the tree, assigned in the constructor body once the base class is constructed.
    ProjectElement* app;
    ProjectElement* cSource;
    ProjectElement* cppSource;
    ProjectElement* asmSource;
    // Holds the record of the latest compile() or link(), unless a test hands it to the system
    // directly.
    GCCRecordingBuilder builder;
};

// Gives the full command of one C++ compile with the optional parts switched off: exceptions,
// RTTI, verbose output and debug information. It also fixes the directory the command runs in, the
// recorded output and the sequence of events.
TEST(GCCCommandLines, MinimalCppCompile)
{
    CommandTree tree;
    tree.set(tree.app, tree.system.cpp_enable_exceptions, QStringLiteral("No"));
    tree.set(tree.app, tree.system.cpp_enable_rtti, QStringLiteral("No"));
    tree.set(tree.app, tree.system.gcc_cplusplus_language_standard, QStringLiteral("gnu++98"));
    tree.set(tree.app, tree.system.builtin.build_quietly, QStringLiteral("Yes"));
    tree.set(tree.app, tree.system.builtin.build_debug_information, QStringLiteral("No"));
    ASSERT_TRUE(tree.compile(BuildKind::CompileCpp, tree.cppSource, QStringLiteral("util.cpp")));

    // The name is taken from the system and then checked by itself: obj/out.o becomes out.d in the
    // intermediate directory, as an absolute path.
    const QString dependency =
        tree.system.dependencyFileName(tree.cppSource, kCommon, QStringLiteral("obj/out.o"), true);
    EXPECT_EQ(dependency, tree.intermediate(QStringLiteral("out.d")));
    ASSERT_EQ(tree.builder.commands.size(), 1);
    const GCCRecordingBuilder::Command& command = tree.builder.commands.first();
    // Here the list starts with the program path; builder.arguments(n) gives the list of command n
    // without it.
    EXPECT_EQ(command.arguments,
              QStringList({"/tc/arm-none-eabi-g++", "-c", "-fno-exceptions", "-fno-rtti", "-fmessage-length=0", "-MD",
                           "-MF", dependency, "-MQ", "obj/out.o", "-std=gnu++98", "util.cpp", "-o", "obj/out.o"}));
    EXPECT_EQ(command.directory, tree.projectDirectory());
    EXPECT_EQ(command.output, tree.absolute(QStringLiteral("obj/out.o")));
    EXPECT_EQ(tree.builder.events, QStringList({QStringLiteral("begin Compiling ") + quoted(QStringLiteral("util.cpp")),
                                                "run arm-none-eabi-g++", "end"}));
    // The number 3 is CompileCpp; a single entry means that the target check ran once.
    EXPECT_EQ(tree.system.checkedKinds, QList<int>({3}));
}

// One compile with some options set, and the arguments that must or must not appear. The options
// come in three lists because a pointer to member is tied to its class: the first two are applied
// to the system, the third to its builtin member.
struct CompileCase {
    const char* name;
    BuildKind kind;
    std::vector<std::pair<PropertyClass * GCCProjectSystem::*, const char*>> gccOptions;
    std::vector<std::pair<PropertyClass * StandardOptions::*, const char*>> standardOptions;
    std::vector<std::pair<PropertyClass * BuiltinOptions::*, const char*>> baseOptions;
    // Must occur as one consecutive run in this order; an empty list passes.
    QStringList present;
    // Whole arguments that must be missing, except that -std= is looked for inside the arguments.
    QStringList absent;
};

TEST(GCCCommandLines, CompileOptions)
{
    // Semicolons separate list entries, a backslash keeps one literally and empty entries are
    // dropped: A=1;B\;C;;D yields -DA=1, -DB;C and -DD. The standard c++1z is translated to
    // -std=c++17, and an empty C standard gives no -std at all. Assembly follows the C++ settings,
    // both for the standard and for the language-specific additional options. The request to
    // remove unused symbols adds no -ffunction-sections here, as the default toolchain arguments
    // leave section garbage collection off.
    const CompileCase cases[] = {
        {"warnings as errors",
         BuildKind::CompileC,
         {},
         {},
         {{&BuiltinOptions::build_treat_warnings_as_errors, "Yes"}},
         {"-Werror"},
         {"-w"}},
        {"suppress warnings",
         BuildKind::CompileC,
         {},
         {},
         {{&BuiltinOptions::build_suppress_warnings, "Yes"}},
         {"-w"},
         {"-Werror"}},
        {"all warnings",
         BuildKind::CompileC,
         {{&GCCProjectSystem::gcc_enable_all_warnings, "Yes"}},
         {},
         {},
         {"-Wall"},
         {"-Wextra", "-Wc,-Wall"}},
        {"verbose", BuildKind::CompileC, {}, {}, {{&BuiltinOptions::build_quietly, "No"}}, {"-v"}, {}},
        {"quiet", BuildKind::CompileC, {}, {}, {{&BuiltinOptions::build_quietly, "Yes"}}, {}, {"-v"}},
        {"debug", BuildKind::CompileC, {}, {}, {{&BuiltinOptions::build_debug_information, "Yes"}}, {"-g"}, {"-g2"}},
        {"no debug", BuildKind::CompileC, {}, {}, {{&BuiltinOptions::build_debug_information, "No"}}, {}, {"-g"}},
        {"default C standard", BuildKind::CompileC, {}, {}, {}, {"-std=gnu99"}, {"-std=gnu++98"}},
        {"no C standard",
         BuildKind::CompileC,
         {{&GCCProjectSystem::gcc_c_language_standard, "None"}},
         {},
         {},
         {},
         {"-std=None", "-std=gnu++98"}},
        {"empty C standard",
         BuildKind::CompileC,
         {{&GCCProjectSystem::gcc_c_language_standard, ""}},
         {},
         {},
         {},
         {"-std="}},
        {"c++1z",
         BuildKind::CompileCpp,
         {{&GCCProjectSystem::gcc_cplusplus_language_standard, "c++1z"}},
         {},
         {},
         {"-std=c++17"},
         {"-std=c++1z", "-std=gnu99"}},
        {"gnu++1z",
         BuildKind::CompileCpp,
         {{&GCCProjectSystem::gcc_cplusplus_language_standard, "gnu++1z"}},
         {},
         {},
         {"-std=gnu++17"},
         {}},
        {"assembly takes the C++ standard",
         BuildKind::Assemble,
         {{&GCCProjectSystem::gcc_cplusplus_language_standard, "c++14"}},
         {},
         {},
         {"-std=c++14", "-xassembler-with-cpp", "start.s", "-o", "obj/out.o"},
         {"-std=gnu99"}},
        {"pedantic",
         BuildKind::CompileC,
         {},
         {{&StandardOptions::c_enforce_ansi_checking, "Yes"}},
         {},
         {"-pedantic"},
         {"-Wc,-pedantic-errors"}},
        {"short wchar",
         BuildKind::CompileC,
         {{&GCCProjectSystem::gcc_wchar_size, "16-Bit"}},
         {},
         {},
         {"-fshort-wchar"},
         {}},
        {"short enums",
         BuildKind::CompileCpp,
         {{&GCCProjectSystem::gcc_short_enum, "Minimal Container Size"}},
         {},
         {},
         {"-fshort-enums"},
         {}},
        {"omit frame pointer",
         BuildKind::CompileC,
         {{&GCCProjectSystem::gcc_omit_frame_pointer, "Yes"}},
         {},
         {},
         {"-fomit-frame-pointer"},
         {"-framepointer"}},
        {"sections without section GC",
         BuildKind::CompileC,
         {},
         {{&StandardOptions::build_remove_unused_symbols, "Yes"}},
         {},
         {},
         {"-ffunction-sections"}},
        {"undefine all",
         BuildKind::CompileC,
         {},
         {{&StandardOptions::c_undefine_all_preprocessor_definitions, "Yes"}},
         {},
         {"-undef"},
         {}},
        {"definitions",
         BuildKind::CompileC,
         {},
         {{&StandardOptions::c_preprocessor_definitions, "A=1;B\\;C;;D"},
          {&StandardOptions::c_preprocessor_undefinitions, "X;;Y"}},
         {},
         {"-DA=1", "-DB;C", "-DD", "-UX", "-UY", "-MD"},
         {"-D"}},
        {"include directories",
         BuildKind::CompileC,
         {},
         {{&StandardOptions::c_user_include_directories, "inc;sub dir"}},
         {},
         {"-fmessage-length=0", "-Iinc", "-Isub dir"},
         {}},
        {"ignored include directories",
         BuildKind::CompileC,
         {},
         {{&StandardOptions::c_user_include_directories, "inc"}, {&StandardOptions::c_ignore_includes, "Yes"}},
         {},
         {},
         {"-Iinc"}},
        {"C additional options",
         BuildKind::CompileC,
         {},
         {{&StandardOptions::c_additional_options, "-DX;;-a\\;b"},
          {&StandardOptions::c_only_additional_options, "-conly"},
          {&StandardOptions::cpp_only_additional_options, "-cpponly"}},
         {},
         {"-DX", "-a;b", "-conly"},
         {"-cpponly", ""}},
        {"assembly takes the C++-only options",
         BuildKind::Assemble,
         {},
         {{&StandardOptions::c_only_additional_options, "-conly"},
          {&StandardOptions::cpp_only_additional_options, "-cpponly"}},
         {},
         {"-cpponly"},
         {"-conly"}},
    };
    for (const CompileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored options stay in a tree, so each case gets its own.
        CommandTree tree;
        for (const auto& option : c.gccOptions)
            tree.set(tree.app, tree.system.*option.first, QLatin1String(option.second));
        for (const auto& option : c.standardOptions)
            tree.set(tree.app, tree.system.*option.first, QLatin1String(option.second));
        for (const auto& option : c.baseOptions)
            tree.set(tree.app, tree.system.builtin.*option.first, QLatin1String(option.second));
        // A C++ case also compiles main.c: the standard follows the kind of step, not the
        // extension of the file.
        ProjectElement* element = c.kind == BuildKind::Assemble ? tree.asmSource : tree.cSource;
        ASSERT_TRUE(tree.compile(c.kind, element, element->name()));
        const QStringList arguments = tree.builder.arguments(0);
        EXPECT_TRUE(containsRun(arguments, c.present)) << arguments.join(QLatin1Char(' ')).toStdString();
        for (const QString& word : c.absent) {
            // contains() compares whole arguments, so a bare -std= would not be found in
            // -std=gnu99; filter() searches within them.
            const bool found = word == QLatin1String("-std=") ? !arguments.filter(QStringLiteral("-std=")).isEmpty()
                                                              : arguments.contains(word);
            EXPECT_FALSE(found) << word.toStdString() << " in " << arguments.join(QLatin1Char(' ')).toStdString();
        }
    }
}

// Sets many options at once to fix their relative order: definitions, dependency arguments,
// warnings, additional options, debug and language settings, optimisation, then source and output,
// with the target arguments at the very end. Common additional options precede the C-only ones,
// and directly entered options precede those from the matching file: -fa, -ffile1, -ffile2, -fc,
// -fcfile.
TEST(GCCCommandLines, ArgumentOrderOfACompile)
{
    // The second flag turns on section garbage collection, which the expected -ffunction-sections
    // depends on.
    CommandTree tree(toolchainArguments(false, true));
    GCCTestSystem& s = tree.system;
    s.compileTargetArguments = QStringList({"-mcpu=cortex-m4", "-mthumb"});
    tree.set(tree.app, s.builtin.build_quietly, QStringLiteral("No"));
    tree.set(tree.app, s.builtin.build_treat_warnings_as_errors, QStringLiteral("Yes"));
    tree.set(tree.app, s.c_preprocessor_definitions, QStringLiteral("NDEBUG"));
    tree.set(tree.app, s.c_additional_options, QStringLiteral("-fa"));
    tree.set(tree.app, s.c_additional_options_from_file, QStringLiteral("$(ProjectDir)/common.opts"));
    tree.set(tree.app, s.c_only_additional_options, QStringLiteral("-fc"));
    tree.set(tree.app, s.c_only_additional_options_from_file, QStringLiteral("c.opts"));
    tree.set(tree.app, s.c_enforce_ansi_checking, QStringLiteral("Yes"));
    tree.set(tree.app, s.gcc_optimization_level, QStringLiteral("Level 1"));
    tree.set(tree.app, s.gcc_omit_frame_pointer, QStringLiteral("Yes"));
    tree.set(tree.app, s.build_remove_unused_symbols, QStringLiteral("Yes"));
    // The option's $(ProjectDir) leads to this file. It has one option per line; the comment line
    // and the blank line must not reach the command.
    tree.write(QStringLiteral("app/common.opts"), "# comment\n-ffile1\n\n-ffile2\n");
    // A relative options file is read against the process's directory.
    QTemporaryDir cwd;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    QFile c(QStringLiteral("c.opts"));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write("-fcfile\n");
    c.close();
    // The result is kept and asserted after the directory is restored, because a failed assertion
    // returns at once and would leave the process in the temporary directory.
    const bool ran = tree.compile(BuildKind::CompileC, tree.cSource, QStringLiteral("main.c"));
    QDir::setCurrent(previous);
    ASSERT_TRUE(ran);
    const QString dependency = tree.intermediate(QStringLiteral("out.d"));
    EXPECT_EQ(tree.builder.arguments(0), QStringList({"-c",
                                                      "-fmessage-length=0",
                                                      "-DNDEBUG",
                                                      "-MD",
                                                      "-MF",
                                                      dependency,
                                                      "-MQ",
                                                      "obj/out.o",
                                                      "-Werror",
                                                      "-v",
                                                      "-fa",
                                                      "-ffile1",
                                                      "-ffile2",
                                                      "-fc",
                                                      "-fcfile",
                                                      "-g",
                                                      "-std=gnu99",
                                                      "-pedantic",
                                                      "-O1",
                                                      "-fomit-frame-pointer",
                                                      "-ffunction-sections",
                                                      "-fdata-sections",
                                                      "main.c",
                                                      "-o",
                                                      "obj/out.o",
                                                      "-mcpu=cortex-m4",
                                                      "-mthumb"}));
}

// Compares two translations of the same level: what a compile step puts in its command and what
// compilerOptions gives for the driver. They part at "Level 2 balanced" (-O2 against -Os) and
// "Level 2 for size" (-Os against -Oz). Matching is case-sensitive, so "level 3" yields nothing,
// just like "None" and an empty text.
TEST(GCCCommandLines, OptimizationLevels)
{
    struct Case {
        const char* level;
        const char* compile;
        const char* driver;
    };
    const Case cases[] = {
        {"None", "", ""},
        {"Debug", "-Og", "-Og"},
        {"Level 0", "-O0", "-O0"},
        {"Level 1", "-O1", "-O1"},
        {"Level 2", "-O2", "-O2"},
        {"Level 2 for speed", "-O2", "-O2"},
        {"Level 2 balanced", "-O2", "-Os"},
        {"Level 2 for size", "-Os", "-Oz"},
        {"Level 3", "-O3", "-O3"},
        {"Optimize For Size", "-Os", "-Os"},
        {"level 3", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CommandTree tree;
        tree.set(tree.app, tree.system.gcc_optimization_level, QLatin1String(c.level));
        ASSERT_TRUE(tree.compile(BuildKind::CompileC, tree.cSource, QStringLiteral("main.c")));
        // Keeping all arguments that start with -O ignores the rest of the command and would still
        // reveal a second optimisation option.
        const QStringList compile = tree.builder.arguments(0).filter(QRegExp(QStringLiteral("^-O")));
        // Tests the first character of the text: an empty entry in the table means that no option
        // is expected, not an empty argument.
        EXPECT_EQ(compile, *c.compile ? QStringList(QLatin1String(c.compile)) : QStringList());
        QStringList driver;
        tree.system.compilerOptions(tree.cSource, kCommon, BuildKind::CompileC, driver);
        EXPECT_EQ(driver.filter(QRegExp(QStringLiteral("^-O"))),
                  *c.driver ? QStringList(QLatin1String(c.driver)) : QStringList());
    }
}

// Options files are read before the target check and before the step is announced. A missing file
// therefore leaves one error event without begin or end, an empty checkedKinds and a build marked
// as failed.
TEST(GCCCommandLines, UnreadableOptionsFileEndsTheStep)
{
    // The common file and the C-only file are tried in separate trees, so that the failure mark of
    // one cannot hide the result of the other.
    for (const bool cOnly : {false, true}) {
        CommandTree tree;
        const QString missing = tree.dir.path() + QStringLiteral("/missing.opts");
        tree.set(tree.app,
                 cOnly ? tree.system.c_only_additional_options_from_file : tree.system.c_additional_options_from_file,
                 missing);
        EXPECT_FALSE(tree.compile(BuildKind::CompileC, tree.cSource, QStringLiteral("main.c")));
        EXPECT_EQ(tree.builder.events, QStringList(QStringLiteral("error Cannot load options file: ") + missing));
        EXPECT_TRUE(tree.system.buildFailed);
        EXPECT_TRUE(tree.system.checkedKinds.isEmpty());
    }
    // The C-only file is not read by a C++ compile.
    CommandTree tree;
    tree.set(tree.app, tree.system.c_only_additional_options_from_file, QStringLiteral("/nonexistent/c.opts"));
    EXPECT_TRUE(tree.compile(BuildKind::CompileCpp, tree.cppSource, QStringLiteral("util.cpp")));
    EXPECT_FALSE(tree.system.buildFailed);
}

// When the target check returns false, the step stops before any event and buildFailed stays
// false, in contrast to an unreadable options file.
TEST(GCCCommandLines, RefusedTargetEndsTheStepSilently)
{
    CommandTree tree;
    tree.system.acceptTarget = false;
    // The C source serves for all three kinds, since the step ends before a command is composed.
    for (BuildKind kind : {BuildKind::CompileC, BuildKind::CompileCpp, BuildKind::Assemble}) {
        EXPECT_FALSE(tree.compile(kind, tree.cSource, QStringLiteral("main.c")));
        EXPECT_TRUE(tree.builder.events.isEmpty());
    }
    EXPECT_FALSE(tree.link(BuildKind::Link, {QStringLiteral("a.o")}, QStringLiteral("out/app.elf")));
    EXPECT_TRUE(tree.builder.events.isEmpty());
    // The kinds add up over the four calls: C, C++, assembly and link. The archive below succeeds
    // and leaves the size at 4.
    EXPECT_EQ(tree.system.checkedKinds, QList<int>({2, 3, 4, 7}));
    EXPECT_FALSE(tree.system.buildFailed);
    // An archive is not checked.
    EXPECT_TRUE(tree.link(BuildKind::Archive, {QStringLiteral("a.o")}, QStringLiteral("out/libx.a")));
    EXPECT_EQ(tree.system.checkedKinds.size(), 4);
}

// The numbers tried lie around and between the handled kinds 2, 3, 4, 7 and 8. Such a step must
// return false without an event, a target check or a failure mark.
TEST(GCCCommandLines, OtherStepKindsComposeNothing)
{
    CommandTree tree;
    for (int kind : {0, 1, 5, 6, 9, 10}) {
        EXPECT_FALSE(tree.link(static_cast<BuildKind>(kind), {QStringLiteral("a.o")}, QStringLiteral("out/x")));
        EXPECT_TRUE(tree.builder.events.isEmpty()) << kind;
    }
    EXPECT_TRUE(tree.system.checkedKinds.isEmpty());
    EXPECT_FALSE(tree.system.buildFailed);
}

// Inputs do not go on the command line but into an options file passed with @, so the expected
// lists hold the placeholder @IND for a path known only at run time. The cases differ in the two
// toolchain flags: with them on, --gc-sections and the group markers around the inputs appear. The
// target's link arguments come last.
TEST(GCCCommandLines, LinkArguments)
{
    struct Case {
        bool group;
        bool sectionGC;
        QStringList expected;
    };
    const Case cases[] = {
        {false,
         false,
         {"-v", "-g", "-Wl,--fatal-warnings", "-Wl,--no-enum-size-warning", "-Wl,--no-wchar-size-warning", "-nostdlib",
          "-Tmy script.ld", "@IND", "-o", "out/app.elf", "-T/abs/link.ld"}},
        {true,
         true,
         {"-v", "-g", "-Wl,--fatal-warnings", "-Wl,--no-enum-size-warning", "-Wl,--no-wchar-size-warning", "-nostdlib",
          "-Tmy script.ld", "-Wl,--gc-sections", "-Wl,--start-group", "@IND", "-Wl,--end-group", "-o", "out/app.elf",
          "-T/abs/link.ld"}},
    };
    for (const Case& c : cases) {
        CommandTree tree(toolchainArguments(c.group, c.sectionGC));
        GCCTestSystem& s = tree.system;
        s.linkTargetArguments = QStringList(QStringLiteral("-T/abs/link.ld"));
        // Must not show up in the result: target arguments for compiles are kept apart from those
        // for links.
        s.compileTargetArguments = QStringList(QStringLiteral("-not-for-links"));
        tree.set(tree.app, s.builtin.build_quietly, QStringLiteral("No"));
        tree.set(tree.app, s.builtin.build_debug_information, QStringLiteral("Yes"));
        tree.set(tree.app, s.builtin.build_treat_warnings_as_errors, QStringLiteral("Yes"));
        tree.set(tree.app, s.arm_linker_no_enum_size_warning, QStringLiteral("Yes"));
        tree.set(tree.app, s.arm_linker_no_wchar_size_warning, QStringLiteral("Yes"));
        tree.set(tree.app, s.linker_additional_options, QStringLiteral("-nostdlib;-Tmy script.ld"));
        tree.set(tree.app, s.build_remove_unused_symbols, QStringLiteral("Yes"));
        // Leaves no trace in this command, while compilerOptions turns the same option into -e for
        // the driver.
        tree.set(tree.app, s.gcc_entry_point, QStringLiteral("Reset_Handler"));
        // Chosen for the quoting: a plain path, one with backslashes and one with a space. In the
        // options file each path stands in double quotes on its own line, with its backslashes
        // doubled.
        const QStringList inputs = {QStringLiteral("obj/main.o"), QStringLiteral("C:\\lib\\x.a"),
                                    QStringLiteral("with space.o")};
        ASSERT_TRUE(tree.link(BuildKind::Link, inputs, QStringLiteral("out/app.elf")));

        // Named after the output, not the inputs: out/app.elf gives app.ind in the intermediate
        // directory.
        const QString indirect = tree.intermediate(QStringLiteral("app.ind"));
        QStringList expected = c.expected;
        // The replacement puts the @ back, as the placeholder includes it.
        expected.replaceInStrings(QStringLiteral("@IND"), QLatin1Char('@') + indirect);
        ASSERT_FALSE(tree.builder.commands.isEmpty());
        EXPECT_EQ(tree.builder.commands.first().arguments.first(), QStringLiteral("/tc/arm-none-eabi-g++"));
        EXPECT_EQ(tree.builder.arguments(0), expected);
        EXPECT_EQ(tree.builder.commands.first().output, tree.absolute(QStringLiteral("out/app.elf")));
        EXPECT_EQ(readCommandFile(indirect), QByteArray("\"obj/main.o\"\n\"C:\\\\lib\\\\x.a\"\n\"with space.o\"\n"));
        EXPECT_EQ(tree.builder.events,
                  QStringList({QStringLiteral("begin Linking ") + quoted(QStringLiteral("app.elf")),
                               "run arm-none-eabi-g++", "end"}));
    }
}

// Stripping symbols comes first, then stripping debug information with -S, then objcopy, so the
// converted file is made from the stripped program. A build that is already cancelled or failed
// skips the strip commands but still converts.
TEST(GCCCommandLines, LinkFollowUpCommands)
{
    struct Case {
        const char* name;
        const char* stripSymbols;
        const char* stripDebug;
        const char* format;
        bool cancelled;
        bool failed;
        // Commands expected after the link, program included; ABS stands for the project
        // directory.
        QList<QStringList> followUps;
        // Output recorded with each follow-up command. It is null for strip, which changes the
        // linked file in place.
        QStringList outputs;
    };
    const Case cases[] = {
        {"nothing", "No", "No", "None", false, false, {}, {}},
        {"strip both",
         "Yes",
         "Yes",
         "None",
         false,
         false,
         {{"/tc/arm-none-eabi-strip", "out/app.elf"}, {"/tc/arm-none-eabi-strip", "-S", "out/app.elf"}},
         {QString(), QString()}},
        {"srec",
         "No",
         "No",
         "srec",
         false,
         false,
         {{"/tc/arm-none-eabi-objcopy", "out/app.elf", "ABS/out/app.srec", "-Osrec"}},
         {"ABS/out/app.srec"}},
        {"hex",
         "No",
         "Yes",
         "hex",
         false,
         false,
         {{"/tc/arm-none-eabi-strip", "-S", "out/app.elf"},
          {"/tc/arm-none-eabi-objcopy", "out/app.elf", "ABS/out/app.hex", "-Oihex"}},
         {QString(), "ABS/out/app.hex"}},
        {"bin after cancel",
         "Yes",
         "Yes",
         "bin",
         true,
         false,
         {{"/tc/arm-none-eabi-objcopy", "out/app.elf", "ABS/out/app.bin", "-Obinary"}},
         {"ABS/out/app.bin"}},
        {"verilog after failure",
         "Yes",
         "No",
         "verilog",
         false,
         true,
         {{"/tc/arm-none-eabi-objcopy", "out/app.elf", "ABS/out/app.verilog", "-Overilog"}},
         {"ABS/out/app.verilog"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandTree tree;
        GCCTestSystem& s = tree.system;
        tree.set(tree.app, s.gcc_strip_symbols, QLatin1String(c.stripSymbols));
        tree.set(tree.app, s.linker_strip_debug_information, QLatin1String(c.stripDebug));
        tree.set(tree.app, s.linker_output_format, QLatin1String(c.format));
        // Both flags are set before the step starts; the link itself still runs and the step
        // returns true.
        s.buildCancelled = c.cancelled;
        s.buildFailed = c.failed;
        ASSERT_TRUE(tree.link(BuildKind::Link, {QStringLiteral("main.o")}, QStringLiteral("out/app.elf")));
        QList<QStringList> followUps;
        QStringList outputs;
        // Index 0 is the link command, which LinkArguments covers.
        for (int i = 1; i < tree.builder.commands.size(); ++i) {
            followUps.append(tree.builder.commands.at(i).arguments);
            outputs.append(tree.builder.commands.at(i).output);
            EXPECT_EQ(tree.builder.commands.at(i).directory, tree.projectDirectory());
        }
        QList<QStringList> expected = c.followUps;
        for (QStringList& list : expected)
            list.replaceInStrings(QStringLiteral("ABS"), tree.projectDirectory());
        EXPECT_EQ(followUps, expected);
        QStringList expectedOutputs = c.outputs;
        for (QString& output : expectedOutputs) {
            // The null entries of the strip commands have no placeholder to replace.
            if (!output.isNull())
                output.replace(QStringLiteral("ABS"), tree.projectDirectory());
        }
        EXPECT_EQ(outputs, expectedOutputs);
        // The step is closed after its follow-up commands, also when the build was cancelled or
        // had failed.
        EXPECT_EQ(tree.builder.events.last(), QStringLiteral("end"));
    }
}

TEST(GCCCommandLines, RelativeLinkOutputConvertsBesideIt)
{
    // Output argument and output file both relative: the converted file is
    // named from the path as written and handed over as an absolute path.
    CommandTree tree;
    tree.set(tree.app, tree.system.linker_output_format, QStringLiteral("srec"));
    tree.builder = GCCRecordingBuilder();
    ASSERT_TRUE(tree.system.buildCompilerCommandLine(tree.app, kCommon, BuildKind::Link, QStringLiteral("out/app.elf"),
                                                     QStringLiteral("out/app.elf"), {QStringLiteral("main.o")},
                                                     &tree.builder, 0, 0, false, true));
    // One link and one conversion, since stripping is off by default.
    ASSERT_EQ(tree.builder.commands.size(), 2);
    // link() passes an absolute output file and so gets an absolute path at this place; with a
    // relative one the argument stays out/app.srec, while the recorded output below is absolute
    // either way.
    EXPECT_EQ(tree.builder.arguments(1), QStringList({"out/app.elf", "out/app.srec", "-Osrec"}));
    EXPECT_EQ(tree.builder.commands.at(1).output, tree.absolute(QStringLiteral("out/app.srec")));
}

// The old library is deleted first, because ar -r adds to an existing archive and members from
// objects no longer listed would stay in it. The archiver then takes its objects from an options
// file, and ranlib follows as a second command.
TEST(GCCCommandLines, Archive)
{
    CommandTree tree;
    const QString library = tree.write(QStringLiteral("app/out/libutil.a"), "old");
    ASSERT_TRUE(tree.link(BuildKind::Archive, {QStringLiteral("obj/a.o"), QStringLiteral("obj/b.o")},
                          QStringLiteral("out/libutil.a")));
    EXPECT_EQ(library, tree.absolute(QStringLiteral("out/libutil.a")));
    // The recorded commands create nothing, so the missing file shows that the step itself deleted
    // it.
    EXPECT_FALSE(QFile::exists(library));
    const QString indirect = tree.intermediate(QStringLiteral("libutil.ind"));
    ASSERT_EQ(tree.builder.commands.size(), 2);
    EXPECT_EQ(tree.builder.commands.at(0).arguments,
              QStringList({"/tc/arm-none-eabi-ar", "-rcs", "out/libutil.a", QLatin1Char('@') + indirect}));
    EXPECT_EQ(tree.builder.commands.at(0).output, library);
    EXPECT_EQ(tree.builder.commands.at(1).arguments, QStringList({"/tc/arm-none-eabi-ranlib", "out/libutil.a"}));
    // ranlib updates the library in place, so no output is recorded for it.
    EXPECT_TRUE(tree.builder.commands.at(1).output.isNull());
    EXPECT_EQ(readCommandFile(indirect), QByteArray("\"obj/a.o\"\n\"obj/b.o\"\n"));
    EXPECT_EQ(tree.builder.events,
              QStringList({QStringLiteral("begin Archiving ") + quoted(QStringLiteral("libutil.a")),
                           "run arm-none-eabi-ar", "run arm-none-eabi-ranlib", "end"}));
}

// When the list of inputs cannot be written, both kinds report one error with the absolute path,
// announce no step and mark the build as failed. They differ in what has already happened to an
// existing library by then.
TEST(GCCCommandLines, UnwritableOptionsFileEndsLinkAndArchive)
{
    for (BuildKind kind : {BuildKind::Link, BuildKind::Archive}) {
        CommandTree tree;
        // The intermediate directory cannot be made below a plain file.
        tree.write(QStringLiteral("app/blocker"), "file");
        tree.set(tree.app, tree.system.builtin.build_intermediate_directory, QStringLiteral("blocker/obj"));
        // Exists before either step. For the link it is merely the output path, so the file must
        // survive the error.
        const QString library = tree.write(QStringLiteral("app/out/libx.a"), "old");
        EXPECT_FALSE(tree.link(kind, {QStringLiteral("a.o")}, QStringLiteral("out/libx.a")));
        EXPECT_EQ(tree.builder.events, QStringList(QStringLiteral("error Cannot open file: ") +
                                                   tree.absolute(QStringLiteral("blocker/obj/libx.ind"))));
        EXPECT_TRUE(tree.system.buildFailed);
        // An archive removes the old library before it writes the list.
        EXPECT_EQ(QFile::exists(library), kind == BuildKind::Link);
    }
}

// A tool path is the directory, a slash, the prefix and the tool name, with macros expanded in
// both settings: $(ProjectName)- becomes app-, which gives /usr/bin/app-gcc. The slash is added
// even when the directory is empty, hence "/gcc" in the first row.
TEST(GCCCommandLines, ToolPaths)
{
    struct Case {
        const char* directory;
        const char* prefix;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", "/gcc"},
        {"/opt/gcc/bin", "", "/opt/gcc/bin/gcc"},
        {"$(ProjectDir)/tools", "arm-none-eabi-", "PROJECT/tools/arm-none-eabi-gcc"},
        {"/usr/bin", "$(ProjectName)-", "/usr/bin/app-gcc"},
    };
    for (const Case& c : cases) {
        CommandTree tree;
        tree.set(tree.app, tree.system.builtin.build_toolchain_directory, QLatin1String(c.directory));
        tree.system.setPropertyValue(tree.app, tree.system.gcc_prefix, kCommon, QLatin1String(c.prefix));
        ASSERT_TRUE(tree.compile(BuildKind::CompileC, tree.cSource, QStringLiteral("main.c")));
        // PROJECT stands for the project directory, which lies in a temporary directory and is not
        // known in the table.
        QString expected = QLatin1String(c.expected);
        expected.replace(QStringLiteral("PROJECT"), tree.projectDirectory());
        // value(0) returns an empty entry when there is no command, so the check fails instead of
        // reading out of range.
        EXPECT_EQ(tree.builder.commands.value(0).arguments.value(0), expected);
    }
    // A null prefix default puts no prefix on the tools.
    GCCSystemArguments bare;
    bare.toolchainDirectoryDefault = "/usr/bin";
    CommandTree tree(bare);
    EXPECT_EQ(tree.system.toolPath(tree.cSource, kCommon, QStringLiteral("objcopy")),
              QStringLiteral("/usr/bin/objcopy"));
}

// The object file name decides whether dependency arguments are produced. A null one gives include
// directories and definitions alone, which is also what compilerFlagList returns. Macros are
// expanded in both options, so N="$(ProjectName)" becomes -DN="app" with its quotes kept.
TEST(GCCCommandLines, PreprocessorOptionsAndFlagList)
{
    CommandTree tree;
    GCCTestSystem& s = tree.system;
    tree.set(tree.app, s.c_user_include_directories, QStringLiteral("inc;$(ProjectName)/x"));
    tree.set(tree.app, s.c_preprocessor_definitions, QStringLiteral("N=\"$(ProjectName)\""));
    QStringList none;
    s.preprocessorOptions(tree.cSource, kCommon, QString(), none);
    EXPECT_EQ(none, QStringList({"-Iinc", "-Iapp/x", "-DN=\"app\""}));
    EXPECT_EQ(s.compilerFlagList(tree.cSource, kCommon), none);

    // An empty but non-null object file still gives the dependency arguments.
    QStringList empty;
    s.preprocessorOptions(tree.cSource, kCommon, QStringLiteral(""), empty);
    // Indices 0 to 2 hold the -I and -D arguments seen above. Index 5 is the dependency file name,
    // which is not compared here, and -MQ is followed by the empty object name.
    EXPECT_EQ(empty.mid(3, 2), QStringList({"-MD", "-MF"}));
    EXPECT_EQ(empty.mid(6), QStringList({"-MQ", ""}));
}

// Runs both operations on a C and a C++ source with one shared builder, so four commands are
// compared in sequence. Unlike a compile, these commands carry no dependency arguments, place the
// target arguments before the definitions and name the source by its absolute path.
TEST(GCCCommandLines, PreprocessAndCheckSyntax)
{
    CommandTree tree;
    GCCTestSystem& s = tree.system;
    s.compileTargetArguments = QStringList(QStringLiteral("-mthumb"));
    // A compile step would stop at this refusal; preprocessing and syntax checks go on.
    s.acceptTarget = false;
    // Exceptions set to "Yes" add no argument. Only the RTTI setting below shows up, as -fno-rtti,
    // and just in the commands for the C++ source.
    tree.set(tree.app, s.cpp_enable_exceptions, QStringLiteral("Yes"));
    tree.set(tree.app, s.cpp_enable_rtti, QStringLiteral("No"));
    tree.set(tree.app, s.c_preprocessor_definitions, QStringLiteral("X"));
    const QString main = tree.absolute(QStringLiteral("main.c"));
    const QString util = tree.absolute(QStringLiteral("util.cpp"));
    ProjectElement* dotted = tree.file(tree.app, QStringLiteral("a.b.c"));

    GCCRecordingBuilder builder;
    EXPECT_EQ(s.preprocessFile(tree.cSource, kCommon, &builder), s.preprocessedFileName(tree.cSource, kCommon));
    s.preprocessFile(tree.cppSource, kCommon, &builder);
    // The name is made of the part up to the last dot, then _PP and a dot, then everything after
    // the first dot. For a.b.c these are a.b and b.c, so the middle part appears twice.
    EXPECT_EQ(s.preprocessedFileName(dotted, kCommon), tree.intermediate(QStringLiteral("a.b_PP.b.c")));
    s.checkSyntax(tree.cSource, kCommon, &builder);
    s.checkSyntax(tree.cppSource, kCommon, &builder);

    // The target check is made as for a C compile, and not consulted.
    EXPECT_EQ(s.checkedKinds, QList<int>({2, 2, 2, 2}));
    ASSERT_EQ(builder.commands.size(), 4);
    EXPECT_EQ(builder.commands.at(0).arguments,
              QStringList({"/tc/arm-none-eabi-gcc", "-c", "-E", "-mthumb", "-DX", main, "-o",
                           tree.intermediate(QStringLiteral("main_PP.c"))}));
    EXPECT_EQ(builder.commands.at(0).output, tree.intermediate(QStringLiteral("main_PP.c")));
    EXPECT_EQ(builder.commands.at(1).arguments,
              QStringList({"/tc/arm-none-eabi-g++", "-c", "-fno-rtti", "-E", "-mthumb", "-DX", util, "-o",
                           tree.intermediate(QStringLiteral("util_PP.cpp"))}));
    EXPECT_EQ(builder.commands.at(2).arguments,
              QStringList({"/tc/arm-none-eabi-gcc", "-c", "-mthumb", "-DX", "-fsyntax-only", main}));
    // A syntax check writes no file, so no output is recorded.
    EXPECT_TRUE(builder.commands.at(2).output.isNull());
    EXPECT_EQ(builder.commands.at(3).arguments,
              QStringList({"/tc/arm-none-eabi-g++", "-c", "-fno-rtti", "-mthumb", "-DX", "-fsyntax-only", util}));
    for (const GCCRecordingBuilder::Command& command : builder.commands)
        EXPECT_EQ(command.directory, tree.projectDirectory());
    EXPECT_EQ(builder.events,
              QStringList({"begin Preprocessing main.c", "run arm-none-eabi-gcc", "end", "begin Preprocessing util.cpp",
                           "run arm-none-eabi-g++", "end", "begin Checking Syntax main.c", "run arm-none-eabi-gcc",
                           "end", "begin Checking Syntax util.cpp", "run arm-none-eabi-g++", "end"}));
}

// compilerOptions appends to a list that may already hold arguments and uses the driver's own
// spelling, such as -shortwchar where a compile passes -fshort-wchar. The element is the C source
// in all cases, so the differences come from the kind of step and the options set.
TEST(GCCCommandLines, CompilerDriverOptions)
{
    struct Case {
        const char* name;
        BuildKind kind;
        // Sets the options of the case; an empty function leaves the defaults in place.
        std::function<void(CommandTree&)> setUp;
        // Arguments already in the list when compilerOptions is called.
        QStringList start;
        QStringList expected;
    };
    // Makes a set-up function for cases that change a single option of GCCProjectSystem. Member
    // pointer and text are captured by value, because the function runs after this call has
    // returned.
    const auto set = [](PropertyClass* GCCProjectSystem::*member, const char* value) {
        return [member, value](CommandTree& tree) { tree.set(tree.app, tree.system.*member, QLatin1String(value)); };
    };
    // With debug information on, each -g in the start list is removed and one option for the level
    // is appended: -g, -y, -g at "Level 3" becomes -y, -g3, and the level "None" appends nothing.
    // With debug information off, -g stays. Warning lists are split like other lists, so
    // -Wx\;y;;-Wz gives -Wc,-Wx;y and -Wc,-Wz. For a link, strip requests become driver arguments
    // instead of follow-up commands, and an empty entry point still gives a bare -e.
    const Case cases[] = {
        {"C defaults", BuildKind::CompileC, nullptr, {"-g"}, {"-g2", "-std=gnu99", "-framepointer"}},
        {"C++ defaults", BuildKind::CompileCpp, nullptr, {}, {"-g2", "-std=gnu++98", "-framepointer"}},
        {"assembly gets the common items only",
         BuildKind::Assemble,
         [](CommandTree& tree) {
             tree.set(tree.app, tree.system.gcc_wchar_size, QStringLiteral("16-Bit"));
             tree.set(tree.app, tree.system.gcc_optimization_level, QStringLiteral("Level 3"));
         },
         {"-x", "-g"},
         {"-x", "-shortwchar", "-g2", "-O3"}},
        {"debug levels replace every -g",
         BuildKind::CompileC,
         set(&GCCProjectSystem::gcc_debugging_level, "Level 3"),
         {"-g", "-y", "-g"},
         {"-y", "-g3", "-std=gnu99", "-framepointer"}},
        {"debug level None leaves no debug option",
         BuildKind::CompileC,
         set(&GCCProjectSystem::gcc_debugging_level, "None"),
         {"-g"},
         {"-std=gnu99", "-framepointer"}},
        {"without debug information -g stays",
         BuildKind::CompileC,
         [](CommandTree& tree) {
             tree.set(tree.app, tree.system.builtin.build_debug_information, QStringLiteral("No"));
         },
         {"-g"},
         {"-g", "-std=gnu99", "-framepointer"}},
        {"code generation",
         BuildKind::CompileCpp,
         [](CommandTree& tree) {
             GCCTestSystem& s = tree.system;
             tree.set(tree.app, s.gcc_short_enum, QStringLiteral("Minimal Container Size"));
             tree.set(tree.app, s.link_time_optimization, QStringLiteral("Yes"));
             tree.set(tree.app, s.gcc_debugging_level, QStringLiteral("Level 1"));
             tree.set(tree.app, s.gcc_omit_frame_pointer, QStringLiteral("Yes"));
             tree.set(tree.app, s.gcc_no_common, QStringLiteral("No"));
             // "None" drops the -std argument, just as omitting the frame pointer drops
             // -framepointer, so neither is in the expected list.
             tree.set(tree.app, s.gcc_cplusplus_language_standard, QStringLiteral("None"));
         },
         {},
         {"-shortenums", "-lto", "-g1", "-common"}},
        {"C warnings and ANSI checking",
         BuildKind::CompileC,
         [](CommandTree& tree) {
             tree.set(tree.app, tree.system.gcc_enable_all_warnings, QStringLiteral("Yes"));
             // For C this adds two -Werror= arguments after -pedantic-errors; the C++ case that
             // follows gets -pedantic-errors alone.
             tree.set(tree.app, tree.system.c_enforce_ansi_checking, QStringLiteral("Yes"));
         },
         {},
         {"-g2", "-Wc,-Wall", "-Wc,-Wextra", "-Wc,-Wstrict-prototypes", "-Wc,-Wstrict-aliasing", "-std=gnu99",
          "-Wc,-pedantic-errors", "-Wc,-Werror=strict-prototypes", "-Wc,-Werror=implicit-function-declaration",
          "-framepointer"}},
        {"C++ warnings use the common lists by default",
         BuildKind::CompileCpp,
         [](CommandTree& tree) {
             tree.set(tree.app, tree.system.gcc_enable_all_warnings, QStringLiteral("Yes"));
             tree.set(tree.app, tree.system.c_enforce_ansi_checking, QStringLiteral("Yes"));
             tree.set(tree.app, tree.system.gcc_all_warnings_command_line_options, QStringLiteral("-Wx\\;y;;-Wz"));
         },
         {},
         {"-g2", "-Wc,-Wx;y", "-Wc,-Wz", "-std=gnu++98", "-Wc,-pedantic-errors", "-framepointer"}},
        {"link",
         BuildKind::Link,
         [](CommandTree& tree) {
             GCCTestSystem& s = tree.system;
             tree.set(tree.app, s.gcc_strip_symbols, QStringLiteral("Yes"));
             tree.set(tree.app, s.linker_strip_debug_information, QStringLiteral("Yes"));
             tree.set(tree.app, s.gcc_optimization_level, QStringLiteral("Level 2 for size"));
         },
         {"-g"},
         {"-g2", "-Oz", "-e0x00000000", "-stripsymbols", "-stripdebug"}},
        {"link with empty entry point",
         BuildKind::Link,
         set(&GCCProjectSystem::gcc_entry_point, ""),
         {},
         {"-g2", "-e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandTree tree;
        // Cases that test defaults have a null set-up, and calling an empty std::function would
        // throw.
        if (c.setUp)
            c.setUp(tree);
        QStringList arguments = c.start;
        tree.system.compilerOptions(tree.cSource, kCommon, c.kind, arguments);
        EXPECT_EQ(arguments, c.expected);
    }
}

// Checks writeOptionsFile by itself: one quoted argument per line, backslashes and quotes escaped,
// text in UTF-8, old content replaced, and false when the directory does not exist.
TEST(GCCCommandLines, OptionsFileFormat)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/list.ind");
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Longer than the content written next, so remains would show if the file were not truncated.
    stale.write("a much longer stale content that must go\n");
    stale.close();

    // The literals are escaped for C++ too: the first argument has one backslash and later two in
    // a row, which become two and four in the file. The empty argument keeps a line of its own as
    // a pair of quotes.
    ASSERT_TRUE(writeOptionsFile(
        path, {QStringLiteral("a\\b\\\\c"), QStringLiteral("say \"hi\""), QString(), QStringLiteral("dir/\u00fc.o")}));
    EXPECT_EQ(readCommandFile(path), QByteArray("\"a\\\\b\\\\\\\\c\"\n\"say \\\"hi\\\"\"\n\"\"\n\"dir/\xc3\xbc.o\"\n"));
    // An empty list counts as success and leaves an empty file, not the previous content.
    ASSERT_TRUE(writeOptionsFile(path, {}));
    EXPECT_EQ(readCommandFile(path), QByteArray());
    EXPECT_FALSE(writeOptionsFile(dir.path() + QStringLiteral("/missing/list.ind"), {QStringLiteral("x")}));
    // The failed call must not have created the missing directory either.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/missing")));
}

} // namespace
