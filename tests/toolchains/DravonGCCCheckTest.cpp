/*
 * Checks the command lines that preprocessing, syntax checking and static analysis hand to a
 * builder, and then what those commands do when real compilers run them. A test installs tool
 * paths in the global macro table, builds a throwaway project, calls one operation and inspects
 * what the builder recorded. The expected lines are largely assembled from the project system's
 * own helpers, so these tests pin which helpers are used, with which flags and in which order,
 * rather than the spelling of each option. The macro object has to exist before an operation runs,
 * and the builder keeps a reference to the system inside the tree, so the tree is declared before
 * the builder.
 */
#include "DravonGCCTestSystem.h"

#include "ConfigurationNames.h"
#include "OptionWords.h"
#include "QtTestSupport.h"
#include "project/builder/Builder.h"
#include "project/macros/MacroTable.h"

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

using optionwords::split;

// The edition layer with Cortex-M4 target arguments in either style, and a
// syntax-check answer that a test can override.
class CheckSystem : public DravonTestSystem {
public:
    // Fixed values make the target arguments independent of project properties. The two lists
    // differ in form as well as content, so a line built in the wrong style cannot match the
    // expected one by accident.
    void architectureOptions(bool gccStyle, ProjectElement*, const QString&, QStringList& arguments) override
    {
        arguments += gccStyle ? split("-mcpu=cortex-m4|-mthumb|-mfloat-abi=soft")
                              : split("-triple|thumbv7em-none-eabi|-target-cpu|cortex-m4");
    }
    // Falls through to the real decision unless a test has switched the override on, so one object
    // can show both the normal answer and a forced one.
    bool canCheckSyntax(ProjectElement* element, const QString& configuration) override
    {
        if (overrideSyntaxCheck)
            return syntaxCheckAnswer;
        return DravonTestSystem::canCheckSyntax(element, configuration);
    }

    bool overrideSyntaxCheck = false;
    // Read only while overrideSyntaxCheck is true; setting it alone changes nothing.
    bool syntaxCheckAnswer = false;
};

// Records groups, errors and commands; with run set it runs each command as
// a child process, keeps its output and fails the build as the real builder does.
class CheckBuilder : public Builder {
public:
    // A null output means the command declares no result file. That is distinct from an empty
    // string, and runCommand relies on the difference when it cleans up after a failure.
    struct Command {
        QString directory;
        QStringList arguments;
        QString output;
    };

    // The system is held by reference and must outlive the builder. With givenRun false, commands
    // are recorded without starting a process, so made-up tool paths are fine.
    CheckBuilder(ProjectSystem& givenSystem, bool givenRun) : system(givenSystem), run(givenRun) {}

    void beginGroup(ProjectElement*, const QString& title, const QString&, int) override
    {
        // Groups, errors and commands share one list, which lets a test compare their relative
        // order in a single check.
        events.append(QStringLiteral("begin ") + title);
    }
    void endGroup(ProjectElement*, const QString&) override { events.append(QStringLiteral("end")); }
    void error(const QString& text) override { events.append(QStringLiteral("error ") + text); }
    // Recording comes before running, so a command that fails or cannot start is still listed. The
    // event keeps just the file name of the program: "/tools/cc1" is logged as "run cc1", while
    // the full path stays in commands.
    void runCommand(const QString& directory, const QStringList& arguments, const QString& output) override
    {
        commands.append({directory, arguments, output});
        events.append(QStringLiteral("run ") + QFileInfo(arguments.value(0)).fileName());
        if (!run)
            return;
        QProcess process;
        process.setWorkingDirectory(directory);
        // Compilers write diagnostics to standard error; merging the channels puts them in log
        // together with standard output.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The first argument is the program and the rest are passed on as separate strings without
        // a shell, so names with spaces or leading dashes reach the tool unchanged.
        process.start(arguments.value(0), arguments.mid(1));
        // A tool that does not start within 10 seconds or finish within 120 counts as failed
        // instead of blocking the test run.
        const bool finished = process.waitForStarted(10000) && process.waitForFinished(120000);
        log += QString::fromLocal8Bit(process.readAll());
        // The exit code means something only after a normal exit, so a crashed tool is ruled out
        // by its exit status first.
        const bool succeeded = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        results.append(succeeded);
        if (succeeded)
            return;
        // The flag is set here and not cleared by a later success. When an analysis fails and the
        // following rm succeeds, the build still counts as failed.
        system.buildFailed = true;
        // A failed command may leave a partial result, which is removed so that it cannot pass for
        // a finished one. Commands with a null output skip this.
        if (!output.isNull())
            QFile::remove(output);
    }

    ProjectSystem& system;
    bool run;
    QStringList events;
    QList<Command> commands;
    // Whether each command that ran ended with status 0.
    QList<bool> results;
    // Accumulates over the commands this builder ran, so after an analysis it holds the text of
    // both clang and rm.
    QString log;
};

// Installs a system-macro table naming the tools for the lifetime of the object.
class ToolMacros {
public:
    // Swaps the global table pointer for a private table holding just the given macros, so a tool
    // left out of the map is undefined for the test. The old pointer is put back on destruction,
    // which means nested objects must end in reverse order of creation, as scoped locals do.
    explicit ToolMacros(const QMap<QString, QString>& macros)
    {
        saved = systemMacroTable;
        systemMacroTable = &table;
        for (auto it = macros.constBegin(); it != macros.constEnd(); ++it)
            table.defineMacro(it.key(), it.value(), QString());
    }
    ~ToolMacros() { systemMacroTable = saved; }

private:
    // The global pointer refers to this member while the object lives; the destructor body
    // redirects it before the member is destroyed.
    MacroTable table;
    MacroTable* saved = nullptr;
};

// None of these paths needs to exist, because the tests that use them build their CheckBuilder
// with run set to false.
QMap<QString, QString> fakeTools()
{
    return {{QStringLiteral("CC1"), QStringLiteral("/tools/cc1")},
            {QStringLiteral("CC1PLUS"), QStringLiteral("/tools/cc1plus")},
            {QStringLiteral("CLANG"), QStringLiteral("/tools/clang")},
            {QStringLiteral("RezovoDir"), QStringLiteral("/opt/rezovo")}};
}

// An executable project "app" with its intermediate files in "obj".
struct CheckTree {
    // The temporary directory and the system are members, so they are ready before this body runs.
    // The project is created under the solution, then the solution is updated, and the
    // intermediate directory is set last.
    CheckTree()
    {
        solution = system.createSolution(QStringLiteral("sol"), dir.path());
        project =
            system.createProject(solution, QStringLiteral("app"), projectDirectory(), QStringLiteral("Executable"));
        system.updateSolution(nullptr);
        set(project, system.builtin.build_intermediate_directory, QStringLiteral("obj"));
    }

    // Adds a file node to the project and writes it to disk only when text is given. Command-line
    // tests leave the text out, since nothing reads the source; tests that run real tools must
    // pass it.
    ProjectElement* file(const QString& name, const QByteArray& text = QByteArray())
    {
        ProjectElement* created = new ProjectElement(QStringLiteral("file"));
        created->setFileName(name);
        project->appendChild(created);
        // Tests for null, not for empty: the default argument is null and creates no file, whereas
        // an empty but non-null text would create an empty one.
        if (!text.isNull()) {
            QDir().mkpath(projectDirectory());
            QFile out(projectDirectory() + QLatin1Char('/') + name);
            if (out.open(QIODevice::WriteOnly))
                out.write(text);
        }
        return created;
    }
    // Values are stored under the common configuration, the same one the tests pass to the
    // operations. Setting an option on the project lets its files inherit it.
    void set(ProjectElement* element, const PropertyClass* option, const QString& value)
    {
        system.setProperty(element, option->name(), kCommon, value);
    }
    QString projectDirectory() const { return dir.path() + QStringLiteral("/app"); }

    // Declared before the system so that it is destroyed after it; the directory is deleted from
    // disk once the system is gone.
    QTemporaryDir dir;
    CheckSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
};

// A pointer to member lets a table name an option before any system exists. It is resolved later
// against the system of the tree in use, because every row builds a new tree.
struct Setting {
    PropertyClass* DravonGCCProjectSystem::*option;
    const char* value;
};

void apply(CheckTree& tree, ProjectElement* element, std::initializer_list<Setting> settings)
{
    for (const Setting& setting : settings)
        tree.set(element, tree.system.*(setting.option), QString::fromUtf8(setting.value));
}

// Looks for cc1plus in the directory that holds cc1, so both come from the same toolchain. The
// result is empty when cc1 was not found or no executable cc1plus lies beside it, as when only C
// support is installed.
QString cc1plus()
{
    const QString c = crossCc1();
    if (c.isEmpty())
        return QString();
    const QString path = QFileInfo(c).absolutePath() + QStringLiteral("/cc1plus");
    return QFileInfo(path).isExecutable() ? path : QString();
}

// The absolute path of a clang driver, empty without one.
QString clangPath()
{
    // The versioned name is tried first, so it wins when both are installed.
    for (const char* name : {"/usr/bin/clang-14", "/usr/bin/clang"}) {
        if (QFileInfo(QString::fromLatin1(name)).isExecutable())
            return QString::fromLatin1(name);
    }
    return QString();
}

// ---------------------------------------------------------------- preprocess

struct PreprocessRow {
    // The style, language and three feature flags are expected results, not inputs; the inputs are
    // the file name, the variant and the settings. The feature flags matter just for C++ rows, as
    // the C invocation takes none of them from the row.
    const char* name;
    const char* fileName;
    const char* variant;
    // The arrays behind these lists live as long as the table they are written in, because the
    // table is initialised directly with braces. A row copied out of the table would not keep its
    // settings alive.
    std::initializer_list<Setting> settings;
    bool gnuStyle;
    bool isC;
    bool unwind, exceptions, rtti;
    const char* output; // under obj/
};

using D = DravonGCCProjectSystem;

// Runs a table of projects that differ in file type, compiler variant and language options. A C
// file must ignore the unwind setting, a header or assembly file must take the C++ path, and an
// empty RTTI value must count as off here.
TEST(DravonGCCCheck, PreprocessLine)
{
    const ToolMacros macros(fakeTools());
    // The output name joins the part before the last dot, "_PP." and the part after the first dot.
    // For "main.c" that gives "main_PP.c"; for "a.b.c" it joins "a.b" and "b.c" into "a.b_PP.b.c".
    const PreprocessRow rows[] = {
        {"C in GNU style", "main.c", "gcc", {}, true, true, false, false, false, "main_PP.c"},
        {"base name drops only the last extension", "a.b.c", "gcc", {}, true, true, false, false, false, "a.b_PP.b.c"},
        {"C unwind tables stay off",
         "main.c",
         "gcc",
         {{&D::arm_unwind_tables, "Yes"}},
         true,
         true,
         false,
         false,
         false,
         "main_PP.c"},
        {"C++ in clang style",
         "lib.cpp",
         "clang",
         {{&D::arm_unwind_tables, "Yes"}, {&D::cpp_enable_exceptions, "Yes"}, {&D::cpp_enable_rtti, "No"}},
         false,
         false,
         true,
         true,
         false,
         "lib_PP.cpp"},
        {"a header is C++",
         "board.h",
         "gcc",
         {{&D::cpp_enable_rtti, "Yes"}},
         true,
         false,
         false,
         false,
         true,
         "board_PP.h"},
        {"edition compiler variant is clang style",
         "start.s",
         "ZARQIN",
         {{&D::cpp_enable_rtti, ""}},
         false,
         false,
         false,
         false,
         false,
         "start_PP.s"},
    };
    for (const PreprocessRow& row : rows) {
        SCOPED_TRACE(row.name);
        CheckTree tree;
        ProjectElement* file = tree.file(QString::fromUtf8(row.fileName));
        apply(tree, tree.project, row.settings);
        tree.set(tree.project, tree.system.arm_compiler_variant, QString::fromUtf8(row.variant));
        CheckBuilder builder(tree.system, false);
        tree.system.preprocessFile(file, kCommon, &builder);

        // The helpers need the expanded directory, so the inherited property is resolved for the
        // file in the same configuration as the operation.
        const QString toolchain = tree.system.expandMacros(
            file, tree.system.inheritedPropertyValue(file, tree.system.builtin.build_toolchain_directory, kCommon),
            kCommon);
        QStringList expected;
        if (row.isC)
            tree.system.cCompilerInvocation(row.gnuStyle, false, toolchain, expected);
        else
            tree.system.cppCompilerInvocation(row.gnuStyle, row.unwind, row.exceptions, row.rtti, toolchain, expected);
        expected.append(QStringLiteral("-E"));
        // cc1 and cc1plus print progress and statistics unless told to be quiet; the clang line
        // carries no such option.
        if (row.gnuStyle)
            expected.append(QStringLiteral("-quiet"));
        tree.system.architectureOptions(row.gnuStyle, file, kCommon, expected);
        tree.system.includeAndDefineOptions(row.gnuStyle, file, kCommon, QString(), expected, false, false);
        const QString output = tree.projectDirectory() + QStringLiteral("/obj/") + QString::fromUtf8(row.output);
        expected << tree.projectDirectory() + QLatin1Char('/') + QString::fromUtf8(row.fileName) << QStringLiteral("-o")
                 << output;

        // Asserted because the checks below index the first command. A failure here ends the whole
        // test, so later rows are not tried.
        ASSERT_EQ(builder.commands.size(), 1);
        EXPECT_EQ(builder.commands[0].arguments, expected);
        // The expected list gets its program from the same helper as the rest of the line, so the
        // path is also compared with a literal to catch a wrong choice of tool.
        EXPECT_EQ(builder.commands[0].arguments.value(0),
                  QString::fromLatin1(row.gnuStyle ? (row.isC ? "/tools/cc1" : "/tools/cc1plus") : "/tools/clang"));
        EXPECT_EQ(builder.commands[0].directory, tree.projectDirectory());
        EXPECT_EQ(builder.commands[0].output, output);
        EXPECT_EQ(builder.events,
                  (QStringList{QStringLiteral("begin Preprocessing ") + QString::fromUtf8(row.fileName),
                               QStringLiteral("run ") + QFileInfo(expected[0]).fileName(), QStringLiteral("end")}));
        // No tool was run, so the directory for the result must have been created while the
        // command was being prepared.
        EXPECT_TRUE(QFileInfo(output).absoluteDir().exists());
        EXPECT_FALSE(tree.system.buildFailed);
    }
}

// ---------------------------------------------------------------- syntax check

struct SyntaxRow {
    // Both standards are set on every row, so a row also shows that the one for the other language
    // is ignored.
    const char* name;
    const char* fileName;
    const char* variant;
    const char* cStandard;
    const char* cppStandard;
    const char* expectedStandard; // empty for none
    bool gnuStyle;
    bool isC;
};

// Exceptions are switched on throughout, yet the C rows must show no trace of them. In the C++
// rows they are the one feature passed as true, while unwind tables and RTTI stay false.
TEST(DravonGCCCheck, SyntaxCheckLine)
{
    const ToolMacros macros(fakeTools());
    const SyntaxRow rows[] = {
        {"C standard", "main.c", "gcc", "gnu99", "gnu++17", "-std=gnu99", true, true},
        {"None gives no standard", "main.c", "gcc", "None", "gnu++17", "", true, true},
        {"empty gives no standard", "main.c", "clang", "", "gnu++17", "", false, true},
        {"C++ takes the C++ standard", "lib.cpp", "clang", "gnu99", "c++14", "-std=c++14", false, false},
        {"assembly is checked as C++", "start.s", "gcc", "gnu99", "gnu++11", "-std=gnu++11", true, false},
    };
    for (const SyntaxRow& row : rows) {
        SCOPED_TRACE(row.name);
        CheckTree tree;
        ProjectElement* file = tree.file(QString::fromUtf8(row.fileName));
        tree.set(tree.project, tree.system.arm_compiler_variant, QString::fromUtf8(row.variant));
        tree.set(tree.project, tree.system.gcc_c_language_standard, QString::fromUtf8(row.cStandard));
        tree.set(tree.project, tree.system.gcc_cplusplus_language_standard, QString::fromUtf8(row.cppStandard));
        tree.set(tree.project, tree.system.cpp_enable_exceptions, QStringLiteral("Yes"));
        CheckBuilder builder(tree.system, false);
        tree.system.checkSyntax(file, kCommon, &builder);

        const QString toolchain = tree.system.expandMacros(
            file, tree.system.inheritedPropertyValue(file, tree.system.builtin.build_toolchain_directory, kCommon),
            kCommon);
        QStringList expected;
        if (row.isC)
            tree.system.cCompilerInvocation(row.gnuStyle, false, toolchain, expected);
        else
            tree.system.cppCompilerInvocation(row.gnuStyle, false, true, false, toolchain, expected);
        // An empty expected string starts with the terminator and adds nothing. Otherwise the
        // standard sits between the compiler invocation and the target arguments: "c++14" for
        // lib.cpp becomes "-std=c++14" there.
        if (*row.expectedStandard)
            expected.append(QString::fromUtf8(row.expectedStandard));
        tree.system.architectureOptions(row.gnuStyle, file, kCommon, expected);
        tree.system.includeAndDefineOptions(row.gnuStyle, file, kCommon, QString(), expected, false, false);
        // A syntax check produces no file, so the line has no "-o" and ends with the source path.
        expected.append(QStringLiteral("-fsyntax-only"));
        if (row.gnuStyle)
            expected.append(QStringLiteral("-quiet"));
        expected.append(tree.projectDirectory() + QLatin1Char('/') + QString::fromUtf8(row.fileName));

        ASSERT_EQ(builder.commands.size(), 1);
        EXPECT_EQ(builder.commands[0].arguments, expected);
        EXPECT_EQ(builder.commands[0].directory, tree.projectDirectory());
        // Null rather than empty, so that a builder which cleans up after a failure has nothing to
        // delete.
        EXPECT_TRUE(builder.commands[0].output.isNull());
        EXPECT_EQ(builder.events,
                  (QStringList{QStringLiteral("begin Checking Syntax ") + QString::fromUtf8(row.fileName),
                               QStringLiteral("run ") + QFileInfo(expected[0]).fileName(), QStringLiteral("end")}));
    }
}

// With an external GCC only the syntax check goes to the GCC layer.
TEST(DravonGCCCheck, ExternalGccTakesOnlyTheSyntaxCheck)
{
    const ToolMacros macros(fakeTools());
    CheckTree tree;
    ProjectElement* file = tree.file(QStringLiteral("main.c"));
    tree.set(tree.project, tree.system.use_external_gcc, QStringLiteral("Yes"));
    tree.set(tree.project, tree.system.c_preprocessor_definitions, QStringLiteral("FOO=1"));

    CheckBuilder gcc(tree.system, false);
    // The qualified call bypasses virtual dispatch and records the base layer's own line, which
    // then serves as the reference for the overridden operation.
    tree.system.GCCProjectSystem::checkSyntax(file, kCommon, &gcc);
    CheckBuilder builder(tree.system, false);
    tree.system.checkSyntax(file, kCommon, &builder);
    ASSERT_EQ(builder.commands.size(), 1);
    EXPECT_EQ(builder.commands[0].arguments, gcc.commands[0].arguments);
    EXPECT_EQ(builder.events, gcc.events);
    // Equality alone would also hold if both calls had used the edition's compiler; this rules
    // that out.
    EXPECT_NE(builder.commands[0].arguments.value(0), QStringLiteral("/tools/cc1"));

    CheckBuilder preprocess(tree.system, false);
    tree.system.preprocessFile(file, kCommon, &preprocess);
    ASSERT_EQ(preprocess.commands.size(), 1);
    // Taking a one-element slice instead of indexing makes an empty argument list a plain mismatch
    // rather than an out-of-range access.
    EXPECT_EQ(preprocess.commands[0].arguments.mid(0, 1), QStringList{QStringLiteral("/tools/cc1")});
    EXPECT_TRUE(preprocess.commands[0].arguments.contains(QStringLiteral("-quiet")));

    CheckBuilder analysis(tree.system, false);
    tree.system.analyzeFile(file, kCommon, &analysis);
    // One command for the analysis and one for removing its report; the external compiler setting
    // affects neither.
    ASSERT_EQ(analysis.commands.size(), 2);
    EXPECT_EQ(analysis.commands[0].arguments.mid(0, 2), split("/tools/clang|--analyze"));
}

// ---------------------------------------------------------------- analysis

struct AnalysisRow {
    // The report is the name handed to rm, relative to the project directory. It drops just the
    // last extension, so "a.b.h" gives "a.b.plist".
    const char* name;
    const char* fileName;
    const char* exceptions;
    const char* rtti;
    const char* language; // the arguments after "--analyze"
    const char* report;
};

// Exceptions set to "Yes" add two flags and RTTI set to "No" adds one, in C++ only: the C row has
// both settings and gets neither. An empty RTTI value adds no flag, so here it behaves like "Yes".
TEST(DravonGCCCheck, AnalysisLine)
{
    const ToolMacros macros(fakeTools());
    const AnalysisRow rows[] = {
        {"C", "main.c", "Yes", "No", "-x|c", "main.plist"},
        {"C++ with exceptions, empty RTTI", "lib.cpp", "Yes", "", "-x|c++|-fcxx-exceptions|-fexceptions", "lib.plist"},
        {"C++ without RTTI", "lib.cpp", "No", "No", "-x|c++|-fno-rtti", "lib.plist"},
        {"a header is C++", "a.b.h", "No", "Yes", "-x|c++", "a.b.plist"},
        {"a name like an option", "-rf.c", "No", "Yes", "-x|c", "./-rf.plist"},
    };
    for (const AnalysisRow& row : rows) {
        SCOPED_TRACE(row.name);
        CheckTree tree;
        ProjectElement* file = tree.file(QString::fromUtf8(row.fileName));
        tree.set(tree.project, tree.system.cpp_enable_exceptions, QString::fromUtf8(row.exceptions));
        tree.set(tree.project, tree.system.cpp_enable_rtti, QString::fromUtf8(row.rtti));
        // The analysis is clang's whatever compiler the project uses.
        tree.set(tree.project, tree.system.arm_compiler_variant, QStringLiteral("gcc"));
        CheckBuilder builder(tree.system, false);
        tree.system.analyzeFile(file, kCommon, &builder);

        // The language and its feature flags come straight after "--analyze", followed by the
        // fixed diagnostic options, the general language options and the source.
        QStringList expected = split("/tools/clang|--analyze") + split(row.language) +
                               split("-fno-caret-diagnostics|-fno-diagnostics-fixit-info");
        expected += tree.system.languageOptions(file, kCommon);
        expected.append(tree.projectDirectory() + QLatin1Char('/') + QString::fromUtf8(row.fileName));

        ASSERT_EQ(builder.commands.size(), 2);
        EXPECT_EQ(builder.commands[0].arguments, expected);
        EXPECT_TRUE(builder.commands[0].output.isNull());
        // For "-rf.c" the report is named "./-rf.plist", because rm would read a bare "-rf.plist"
        // as options. The relative name works because the command runs in the project directory.
        EXPECT_EQ(builder.commands[1].arguments, (QStringList{QStringLiteral("rm"), QString::fromUtf8(row.report)}));
        EXPECT_EQ(builder.commands[1].directory, tree.projectDirectory());
        EXPECT_TRUE(builder.commands[1].output.isNull());
        // Both commands belong to one group, and the analysis must come before the removal of its
        // report.
        EXPECT_EQ(builder.events,
                  (QStringList{QStringLiteral("begin Analyzing ") + QString::fromUtf8(row.fileName),
                               QStringLiteral("run clang"), QStringLiteral("run rm"), QStringLiteral("end")}));
    }
}

TEST(DravonGCCCheck, ClangPathDefaultsToTheInstallation)
{
    // CLANG is left undefined on purpose, so the path has to be derived from the installation
    // directory.
    const ToolMacros macros({{QStringLiteral("RezovoDir"), QStringLiteral("/opt/rezovo")}});
    CheckTree tree;
    ProjectElement* file = tree.file(QStringLiteral("main.c"));
    CheckBuilder builder(tree.system, false);
    tree.system.analyzeFile(file, kCommon, &builder);
    ASSERT_FALSE(builder.commands.isEmpty());
    EXPECT_EQ(builder.commands[0].arguments.value(0), QStringLiteral("/opt/rezovo/llvm/bin/clang"));
}

// By default a C source can be analysed and a header cannot. Forcing the syntax-check answer
// reverses both results, which shows that this answer decides the matter and not a separate test
// of the file type.
TEST(DravonGCCCheck, AnalysisFollowsTheSyntaxCheckTest)
{
    CheckTree tree;
    ProjectElement* source = tree.file(QStringLiteral("main.c"));
    ProjectElement* header = tree.file(QStringLiteral("main.h"));
    EXPECT_TRUE(tree.system.canAnalyze(source, kCommon));
    EXPECT_FALSE(tree.system.canAnalyze(header, kCommon));

    tree.system.overrideSyntaxCheck = true;
    tree.system.syntaxCheckAnswer = false;
    EXPECT_FALSE(tree.system.canAnalyze(source, kCommon));
    tree.system.syntaxCheckAnswer = true;
    EXPECT_TRUE(tree.system.canAnalyze(header, kCommon));
}

// Each of the three operations must accept a null builder and return without marking the build as
// failed.
TEST(DravonGCCCheck, NoBuilderRunsNothing)
{
    const ToolMacros macros(fakeTools());
    CheckTree tree;
    ProjectElement* file = tree.file(QStringLiteral("main.c"));
    tree.system.preprocessFile(file, kCommon, nullptr);
    tree.system.checkSyntax(file, kCommon, nullptr);
    tree.system.analyzeFile(file, kCommon, nullptr);
    EXPECT_FALSE(tree.system.buildFailed);
}

// ---------------------------------------------------------------- real tools

const char kCleanC[] = "#if FOO != 3\n#error FOO\n#endif\nint twice(int v) { return FOO * v; }\n";
// The operand after the multiplication is missing. The clean C source above compiles only when FOO
// is 3, so it also proves that the project's definitions reach the tool.
const char kBrokenC[] = "int twice(int v) { return v * ; }\n";
// Needs FOO as a value and exceptions enabled, since compilers reject try and catch without them.
// A passing check therefore covers both settings.
const char kCleanCpp[] = "struct S { virtual ~S() {} int v = FOO; };\n"
                         "int value() { try { return S().v; } catch (...) { return 0; } }\n";
// The semicolon after the member is missing.
const char kBrokenCpp[] = "struct S { int v = FOO };\n";

struct ToolRow {
    const char* name;
    const char* variant;
    bool isC;
};

// Covers both variants in both languages. The analysis test takes the first entry as its gcc
// project, so that entry has to stay a gcc row.
const ToolRow kToolRows[] = {
    {"cc1", "gcc", true},
    {"cc1plus", "gcc", false},
    {"clang C", "clang", true},
    {"clang C++", "clang", false},
};

// Fills the tool macros; false when one of the tools is missing.
bool realTools(QMap<QString, QString>& tools)
{
    // Missing tools are inserted as empty strings, and the return value reports them. All three
    // are required together because the tests loop over both variants and both languages.
    tools.insert(QStringLiteral("CC1"), crossCc1());
    tools.insert(QStringLiteral("CC1PLUS"), cc1plus());
    tools.insert(QStringLiteral("CLANG"), clangPath());
    return !tools.value(QStringLiteral("CC1")).isEmpty() && !tools.value(QStringLiteral("CC1PLUS")).isEmpty() &&
           !tools.value(QStringLiteral("CLANG")).isEmpty();
}

// Sets the options of both languages so that one setup serves every row. FOO=3 is the value the
// clean C source insists on and the preprocessing test searches for.
void prepareRealTree(CheckTree& tree, const ToolRow& row)
{
    tree.set(tree.project, tree.system.arm_compiler_variant, QString::fromUtf8(row.variant));
    tree.set(tree.project, tree.system.c_preprocessor_definitions, QStringLiteral("FOO=3"));
    tree.set(tree.project, tree.system.gcc_c_language_standard, QStringLiteral("gnu99"));
    tree.set(tree.project, tree.system.gcc_cplusplus_language_standard, QStringLiteral("gnu++17"));
    tree.set(tree.project, tree.system.cpp_enable_exceptions, QStringLiteral("Yes"));
    tree.set(tree.project, tree.system.cpp_enable_rtti, QStringLiteral("Yes"));
    tree.set(tree.project, tree.system.arm_unwind_tables, QStringLiteral("Yes"));
}

// Missing tools skip the test instead of failing it. Otherwise each tool preprocesses a real file,
// and the result is read back from the intermediate directory.
TEST(DravonGCCCheckTools, PreprocessWritesTheExpandedSource)
{
    QMap<QString, QString> tools;
    if (!realTools(tools))
        GTEST_SKIP() << "arm-none-eabi-gcc (cc1, cc1plus) or clang is not installed";
    const ToolMacros macros(tools);
    for (const ToolRow& row : kToolRows) {
        SCOPED_TRACE(row.name);
        CheckTree tree;
        prepareRealTree(tree, row);
        ProjectElement* file =
            tree.file(QString::fromLatin1(row.isC ? "main.c" : "main.cpp"), row.isC ? kCleanC : kCleanCpp);
        CheckBuilder builder(tree.system, true);
        tree.system.preprocessFile(file, kCommon, &builder);
        EXPECT_FALSE(tree.system.buildFailed) << builder.log.toStdString();

        QFile output(tree.projectDirectory() + QStringLiteral("/obj/main_PP.") +
                     QString::fromLatin1(row.isC ? "c" : "cpp"));
        ASSERT_TRUE(output.open(QIODevice::ReadOnly)) << output.fileName().toStdString();
        const QByteArray text = output.readAll();
        // Shows that the macro was really expanded: "return FOO * v;" has to come out as "return 3
        // * v;", and the C++ member as "int v = 3;".
        EXPECT_TRUE(text.contains(row.isC ? "return 3 * v;" : "int v = 3;")) << text.constData();
    }
}

TEST(DravonGCCCheckTools, SyntaxCheckFailsOnlyBrokenSources)
{
    QMap<QString, QString> tools;
    if (!realTools(tools))
        GTEST_SKIP() << "arm-none-eabi-gcc (cc1, cc1plus) or clang is not installed";
    const ToolMacros macros(tools);
    for (const ToolRow& row : kToolRows) {
        // Running clean and broken text through the same setup shows that a failure comes from the
        // source and not from the command line.
        for (bool broken : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (broken ? " broken" : " clean"));
            CheckTree tree;
            prepareRealTree(tree, row);
            const char* text = row.isC ? (broken ? kBrokenC : kCleanC) : (broken ? kBrokenCpp : kCleanCpp);
            ProjectElement* file = tree.file(QString::fromLatin1(row.isC ? "main.c" : "main.cpp"), text);
            CheckBuilder builder(tree.system, true);
            tree.system.checkSyntax(file, kCommon, &builder);
            EXPECT_EQ(tree.system.buildFailed, broken) << builder.log.toStdString();
            // The log must mention an error exactly when the source is broken, so a clean source
            // that merely exits with 0 while printing errors would not pass.
            EXPECT_EQ(builder.log.contains(QStringLiteral("error")), broken) << builder.log.toStdString();
            if (broken) {
                // The diagnostic has to name the source file; the prefix matches both main.c and
                // main.cpp.
                EXPECT_TRUE(builder.log.contains(QStringLiteral("main."))) << builder.log.toStdString();
            }
        }
    }
}

// The analyser reports a null dereference as a warning, fails on a syntax
// error, and its report file is removed in every case.
TEST(DravonGCCCheckTools, AnalysisReportsFindingsAndRemovesItsReport)
{
    QMap<QString, QString> tools;
    if (!realTools(tools))
        GTEST_SKIP() << "arm-none-eabi-gcc (cc1, cc1plus) or clang is not installed";
    const ToolMacros macros(tools);
    // A finding and a failure are separate outcomes: clang reports the null dereference as a
    // warning and still exits with 0.
    struct Row {
        const char* name;
        const char* fileName;
        const char* text;
        bool failed;
        bool warning;
    };
    const Row rows[] = {
        {"clean C", "main.c", kCleanC, false, false},
        {"null dereference", "main.c", "int get(void) { int* p = 0; return *p; }\n", false, true},
        {"broken C", "main.c", kBrokenC, true, false},
        {"clean C++", "unit.cpp", kCleanCpp, false, false},
        {"broken C++", "unit.cpp", kBrokenCpp, true, false},
        {"a name like an option", "-rf.c", kCleanC, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CheckTree tree;
        // The project compiles with gcc; the analysis is clang's all the same.
        prepareRealTree(tree, kToolRows[0]);
        ProjectElement* file = tree.file(QString::fromUtf8(row.fileName), row.text);
        CheckBuilder builder(tree.system, true);
        tree.system.analyzeFile(file, kCommon, &builder);
        // Two results even for broken sources, since the report is removed whether or not the
        // analysis succeeded.
        ASSERT_EQ(builder.results.size(), 2);
        EXPECT_EQ(builder.results[0], !row.failed) << builder.log.toStdString();
        // Covers both commands. In the rows that expect no failure, rm must succeed too, and
        // without a force option it does so only if the analysis had written the report.
        EXPECT_EQ(tree.system.buildFailed, row.failed) << builder.log.toStdString();
        EXPECT_EQ(builder.log.contains(QStringLiteral("warning:")), row.warning) << builder.log.toStdString();
        if (row.warning) {
            EXPECT_TRUE(builder.log.contains(QStringLiteral("null pointer"))) << builder.log.toStdString();
        }
        // Searches by pattern instead of by name, so a report left under an unexpected name is
        // noticed as well.
        EXPECT_EQ(QDir(tree.projectDirectory()).entryList({QStringLiteral("*.plist")}), QStringList());
    }
}

} // namespace
