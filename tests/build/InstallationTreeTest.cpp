/*
 * Runs the staged programs as child processes and checks their exit status, printed text and
 * output files. The fixture puts its own macro table in place of the global one, loads the
 * configuration into it and provides a temporary directory. Tests turn macros into program paths
 * with expanded(), or build them from the GNU folder, and pass them to runProgram(), often through
 * step(). Within a build test the steps depend on order, since each one reads files that earlier
 * ones wrote to the scratch directory.
 */
#include "build/KelmarqBuilder.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "qtx/Directories.h"

#include "tests/project/TestProjectSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <dlfcn.h>

// The installation tree staged under the build directory runs in place: its
// configuration names the host's toolchain, every program it names runs, and
// the GNU route and the built-in command words find their programs in it.

namespace {

const QString kRezovoDir = QString::fromStdString(ZQ_REZOVO_DIR);
// Built from kRezovoDir, so it must stay below it: constants in one source file are initialised in
// the order they are written.
const QString kGnuBin = kRezovoDir + QStringLiteral("/gcc/arm-none-eabi/bin");

// A status of -1 means there is no exit code: the program did not start, crashed or ran out of
// time.
struct Outcome {
    int status = -1;
    QString output;
};

// Runs a program to its end, standard error merged into its output.
Outcome runProgram(const QString& program, const QStringList& arguments, const QString& directory = QString())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A program that reads standard input gets end of file at once. The compiler front ends need
    // this when run with just -version, since without a source file they read from standard input.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(directory.isEmpty() ? QDir::currentPath() : directory);
    process.start(program, arguments);
    Outcome outcome;
    // Waits up to 120000 ms, two minutes. The exit code counts after a normal exit only; otherwise
    // the status stays -1 and fails any comparison with 0.
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        outcome.status = process.exitCode();
    outcome.output = QString::fromLocal8Bit(process.readAll());
    return outcome;
}

// Returns at most size bytes, fewer for a shorter file and none when the file cannot be opened, so
// callers compare the length or the content.
QByteArray fileHead(const QString& path, int size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

// ELF32 little-endian ARM of the given object type (1 relocatable, 2 executable).
void expectArmElf(const QString& path, int type)
{
    // Twenty bytes reach just past the two fields checked below: the 16 identification bytes, the
    // type at 16 and 17, and the machine at 18 and 19.
    const QByteArray head = fileHead(path, 20);
    // Guards the at() calls below, which need an index inside the array. A fatal assertion leaves
    // this helper, not the test that called it.
    ASSERT_EQ(head.size(), 20) << path.toStdString();
    // The literal is split after \x7f because the E of ELF is a hex digit and would join the
    // escape. The two 1 bytes stand for 32-bit and little-endian.
    EXPECT_EQ(head.left(6), QByteArray("\x7f"
                                       "ELF\x01\x01",
                                       6))
        << path.toStdString();
    // The low byte comes first in a little-endian field, so one byte is enough for these small
    // values. Machine number 40 is ARM.
    EXPECT_EQ(head.at(16), char(type)) << path.toStdString();
    EXPECT_EQ(head.at(18), char(40)) << path.toStdString();
}

// Both programs must be on the search path; with just one of them the clang parts are left out.
bool hasClang()
{
    return !QStandardPaths::findExecutable(QStringLiteral("clang-14")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("lld-14")).isEmpty();
}

// Loads the staged configuration into a macro table of its own.
class InstallationTree : public testing::Test {
protected:
    void SetUp() override
    {
        // The swap comes before load() so that the configuration's macros land in this fixture's
        // table, where the tests look them up.
        savedTable = systemMacroTable;
        systemMacroTable = &table;
        configuration.load(kRezovoDir);
        ASSERT_TRUE(scratch.isValid());
    }
    // Runs before the fixture is destroyed, so the global pointer does not outlive the table it
    // points to. It also runs when the assertion in SetUp fails.
    void TearDown() override { systemMacroTable = savedTable; }

    QString expanded(const QString& text) const { return expandMacros(&table, text); }
    QString scratchPath(const QString& name) const { return scratch.filePath(name); }
    void writeScratch(const QString& name, const QByteArray& text)
    {
        // The file is closed when this function returns, so the text is on disk before a step
        // starts a program that reads it.
        QFile file(scratchPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Runs a step of a build in the scratch directory and expects it to succeed.
    void step(const QString& program, const QStringList& arguments)
    {
        // Running in the scratch directory lets the arguments use bare file names. A failure is
        // reported with the program's output, but the test goes on to its next step.
        const Outcome outcome = runProgram(program, arguments, scratch.path());
        EXPECT_EQ(outcome.status, 0) << program.toStdString() << " " << arguments.join(' ').toStdString() << "\n"
                                     << outcome.output.toStdString();
    }

    MacroTable table;
    MacroTable* savedTable = nullptr;
    RezovoConfiguration configuration;
    QTemporaryDir scratch;
};

TEST_F(InstallationTree, ConfigurationNamesTheHostToolchain)
{
    ASSERT_EQ(configuration.document().doctype().name(), QStringLiteral("Rezovo_Configuration_File"));

    // These macros must each hold an absolute path that exists; the clang ones are added only when
    // that toolchain is installed.
    QStringList names = {"GNU_TOOLCHAIN_DIR", "GCCDIR", "CC1", "CC1PLUS"};
    if (hasClang())
        names << "CLANG"
              << "LLD"
              << "LIBLTO";
    for (const QString& name : names) {
        const QString value = table.systemMacro(name);
        EXPECT_TRUE(QDir::isAbsolutePath(value)) << name.toStdString() << "=" << value.toStdString();
        EXPECT_TRUE(QFileInfo::exists(value)) << name.toStdString() << "=" << value.toStdString();
    }
    EXPECT_EQ(table.systemMacro(QStringLiteral("GCCDIR")), kGnuBin);

    // The C front end is the cross compiler's own; the C++ one is the
    // installation's, in the toolchain folder, which runs the cross compiler's.
    // A tool path written with a default takes them.
    const Outcome located = runProgram(QStringLiteral("arm-none-eabi-gcc"), {QStringLiteral("-print-prog-name=cc1")});
    ASSERT_EQ(located.status, 0);
    // The compiler prints its path with a newline, which trimmed() removes, and cleanPath() folds
    // any .. segments so that equal paths compare equal.
    EXPECT_EQ(table.systemMacro(QStringLiteral("CC1")), QDir::cleanPath(located.output.trimmed()));
    EXPECT_EQ(table.systemMacro(QStringLiteral("CC1PLUS")), kGnuBin + QStringLiteral("/cc1plus"));
    for (const char* macro : {"CC1", "CC1PLUS"}) {
        // For CC1 this expands $(CC1:$(RezovoDir)/nowhere). The macro is defined, so its value
        // must win over the default after the colon.
        EXPECT_EQ(expanded(QStringLiteral("$(") + QLatin1String(macro) + QStringLiteral(":$(RezovoDir)/nowhere)")),
                  table.systemMacro(QLatin1String(macro)));
    }
    // Canonical paths are compared because either side may reach the same compiler through
    // symbolic links.
    EXPECT_EQ(QFileInfo(table.systemMacro(QStringLiteral("GNU_TOOLCHAIN_DIR")) + QStringLiteral("/arm-none-eabi-gcc"))
                  .canonicalFilePath(),
              QFileInfo(QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc"))).canonicalFilePath());
}

TEST_F(InstallationTree, EveryProgramItNamesRuns)
{
    const struct {
        const char* program;
        QStringList arguments;
        const char* printed;
        bool clang;
    } programs[] = {
        {"$(CC1)", {"-version"}, "GNU C17", false},
        {"$(CC1PLUS)", {"-version"}, "GNU C++17", false},
        {"$(GNU_TOOLCHAIN_DIR)/arm-none-eabi-gcc", {"-dumpmachine"}, "arm-none-eabi", false},
        {"$(GNU_TOOLCHAIN_DIR)/arm-none-eabi-size", {"--version"}, "GNU size", false},
        {"$(GCCDIR)/gcc", {"-dumpmachine"}, "arm-none-eabi", false},
        {"$(CLANG)", {"--version"}, "clang version 14", true},
        {"$(LLD)", {"-flavor", "gnu", "--version"}, "LLD 14", true},
    };
    for (const auto& p : programs) {
        if (p.clang && !hasClang())
            continue;
        // The entries mix a macro for a whole program path with a macro for a folder plus a file
        // name; expansion turns both into a path that can be run.
        const QString program = expanded(QLatin1String(p.program));
        const Outcome outcome = runProgram(program, p.arguments);
        EXPECT_EQ(outcome.status, 0) << program.toStdString();
        // The output holds both streams, so it does not matter which one a program prints its
        // version to.
        EXPECT_TRUE(outcome.output.contains(QLatin1String(p.printed)))
            << program.toStdString() << ": " << outcome.output.toStdString();
    }
    // The LTO library is loaded, not run.
    if (hasClang()) {
        // Lazy binding puts off resolving functions until they are called. Finding one known
        // symbol then shows that the file is a usable LTO library.
        void* library = dlopen(QFile::encodeName(table.systemMacro(QStringLiteral("LIBLTO"))).constData(), RTLD_LAZY);
        // Fatal, so that dlsym and dlclose are not reached with a null handle.
        ASSERT_NE(library, nullptr) << dlerror();
        EXPECT_NE(dlsym(library, "lto_get_version"), nullptr);
        dlclose(library);
    }
}

TEST_F(InstallationTree, GnuRouteProgramsRunUnderTheirToolNames)
{
    const struct {
        const char* name;
        const char* argument;
        const char* printed;
    } tools[] = {
        {"gcc", "-dumpmachine", "arm-none-eabi"},
        {"g++", "-dumpmachine", "arm-none-eabi"},
        {"cc1", "-version", "GNU C17"},
        {"cc1plus", "-version", "GNU C++17"},
        {"lto1", "-version", "GNU GIMPLE"},
        {"as", "--version", "arm-none-eabi"},
        {"ld", "--version", "GNU ld"},
        {"ar", "--version", "GNU ar"},
        {"ranlib", "--version", "GNU ranlib"},
        {"objcopy", "--version", "GNU objcopy"},
        {"strip", "--version", "GNU strip"},
        {"arm-none-eabi-gcc", "-dumpmachine", "arm-none-eabi"},
        {"arm-none-eabi-size", "--version", "GNU size"},
    };
    for (const auto& tool : tools) {
        // The path is put together from the GNU folder and the plain tool name, without macros, so
        // this checks the folder's own entries.
        const QString program = kGnuBin + QLatin1Char('/') + QLatin1String(tool.name);
        EXPECT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
        const Outcome outcome = runProgram(program, {QLatin1String(tool.argument)});
        EXPECT_EQ(outcome.status, 0) << program.toStdString();
        EXPECT_TRUE(outcome.output.contains(QLatin1String(tool.printed)))
            << program.toStdString() << ": " << outcome.output.toStdString();
    }
}

// The internal route's chain: the configured front ends, then the assembler,
// linker and converter from the toolchain directory.
TEST_F(InstallationTree, InternalRouteBuildsAnArmProgram)
{
    writeScratch(QStringLiteral("main.c"), "#include <stdint.h>\nint twice(int);\n"
                                           "int main(void) { return twice((int)sizeof(int32_t)); }\n");
    // The C linkage keeps the name unmangled; otherwise the call in main.c would not resolve when
    // the two objects are linked.
    writeScratch(QStringLiteral("twice.cpp"), "extern \"C\" int twice(int v) { return v * 2; }\n");
    // C++ library headers come from the target's multilib, ahead of the one
    // folder of C headers that -nostdinc leaves.
    writeScratch(QStringLiteral("library.cpp"), "#include <cstdlib>\n#include <atomic>\n#include <string>\n"
                                                "std::atomic<int> counter;\n"
                                                "int parse(const char* s) { return std::atoi(s) + counter; }\n");
    // Passed to the front ends, the assembler and the driver alike, so that all objects are made
    // for the same core.
    const QStringList target = {QStringLiteral("-mcpu=cortex-m3"), QStringLiteral("-mthumb")};
    const QString tools = kGnuBin + QLatin1Char('/');

    // The default after the colon would be used if the macro were undefined, and the step would
    // then fail for want of a program called none.
    step(expanded(QStringLiteral("$(CC1:none)")), target + QStringList{"-quiet", "main.c", "-o", "main.s"});
    step(expanded(QStringLiteral("$(CC1PLUS:none)")), target + QStringList{"-quiet", "twice.cpp", "-o", "twice.s"});
    const QStringList headers = {"-nostdinc", "-isystem",
                                 QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/include")};
    // Tries three cores with different instruction sets or float ABIs, since each may need other
    // library headers. Every round overwrites library.s, which is not assembled: a successful
    // compile is the result.
    for (const QStringList& core : {target, QStringList{"-mcpu=cortex-m0", "-mthumb"},
                                    QStringList{"-mcpu=cortex-m4", "-mthumb", "-mfloat-abi=hard", "-mfpu=fpv4-sp-d16"}})
        step(expanded(QStringLiteral("$(CC1PLUS:none)")),
             core + headers + QStringList{"-quiet", "library.cpp", "-o", "library.s"});
    step(tools + QStringLiteral("as"), target + QStringList{"main.s", "-o", "main.o"});
    step(tools + QStringLiteral("as"), target + QStringList{"twice.s", "-o", "twice.o"});
    expectArmElf(scratchPath(QStringLiteral("main.o")), 1);
    // No startup code is linked, so main is named as the entry point. The program is checked as a
    // file and not run.
    step(tools + QStringLiteral("ld"), {"-e", "main", "main.o", "twice.o", "-o", "main.elf"});
    // Type 2 shows that the linker made an executable, where the assembler's main.o had type 1.
    expectArmElf(scratchPath(QStringLiteral("main.elf")), 2);
    step(tools + QStringLiteral("objcopy"), {"-O", "binary", "main.elf", "main.bin"});
    EXPECT_GT(QFileInfo(scratchPath(QStringLiteral("main.bin"))).size(), 0);

    // The driver under its plain name finds its own programs and newlib.
    step(tools + QStringLiteral("gcc"),
         target + QStringList{"--specs=nosys.specs", "main.c", "twice.o", "-o", "c.elf"});
    expectArmElf(scratchPath(QStringLiteral("c.elf")), 2);
}

// The internal route compiles with -nostdinc and the one folder of standard
// headers; the C library's headers and the compiler's own both resolve there.
TEST_F(InstallationTree, StandardHeadersResolveFromOneFolder)
{
    // The static assertion makes the compile fail if the headers give wrong types or limits, so
    // the exit status covers more than finding the files.
    writeScratch(QStringLiteral("headers.c"),
                 "#include <stdint.h>\n#include <limits.h>\n#include <stddef.h>\n#include <stdarg.h>\n"
                 "#include <stdbool.h>\n#include <stdio.h>\n#include <string.h>\n"
                 "_Static_assert(sizeof(uint64_t) == 8 && INT_MAX > 0 && UINT32_MAX > 0, \"types\");\n"
                 "size_t length(const char* text, bool twice) { return strlen(text) * (twice ? 2 : 1); }\n");
    step(expanded(QStringLiteral("$(CC1:none)")),
         {"-quiet", "-nostdinc", "-isystem", kRezovoDir + QStringLiteral("/include"), "-mcpu=cortex-m4", "-mthumb",
          "headers.c", "-o", "headers.s"});
}

TEST_F(InstallationTree, ClangRouteBuildsAnArmProgram)
{
    // Skipping ends the test here, before any macro of the clang toolchain is expanded.
    if (!hasClang())
        GTEST_SKIP() << "clang-14 and lld-14 are not installed";
    writeScratch(QStringLiteral("main.c"), "int main(void) { return 0; }\n");
    // With -c the compiler writes the object file itself, so this route needs no separate
    // assembler step.
    step(expanded(QStringLiteral("$(CLANG:none)")),
         {"--target=arm-none-eabi", "-mcpu=cortex-m3", "-mthumb", "-c", "main.c", "-o", "main.o"});
    expectArmElf(scratchPath(QStringLiteral("main.o")), 1);
    // The -flavor option has to come first: it selects the GNU-style linker from the generic lld
    // program.
    step(expanded(QStringLiteral("$(LLD:none)")), {"-flavor", "gnu", "-e", "main", "main.o", "-o", "main.elf"});
    expectArmElf(scratchPath(QStringLiteral("main.elf")), 2);
}

TEST_F(InstallationTree, ProjectTemplatesAreTheRepositorysOwn)
{
    const QString staged = kRezovoDir + QStringLiteral("/targets/project_templates.xml");
    QFile source(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/../../data/targets/project_templates.xml"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Asks for one byte more than the source holds. A staged file that begins the same but goes on
    // longer then differs: for 100 source bytes up to 101 are read.
    EXPECT_EQ(fileHead(staged, int(source.size()) + 1), source.readAll());
    QDomDocument document;
    EXPECT_NO_THROW(readTypedXmlFile(document, staged, QStringLiteral("Project_Templates_File")));
}

// cp, chmod and rm as the command-line builder runs them: through the
// installation's bin folder.
TEST_F(InstallationTree, BuiltinCommandWordsRun)
{
    TestProjectSystem system;
    // Points the installation directory at the staged tree while the commands run. The matching
    // call after the capture sets it again from the running program's own path, before the checks.
    setRezovoDirFromExecutable(kRezovoDir + QStringLiteral("/bin/duvurov_import"), 1);
    KelmarqBuilder builder{-1, false, false, true, nullptr, true, false, false};
    writeScratch(QStringLiteral("a.txt"), "payload");
    const QString copy = scratchPath(QStringLiteral("b.txt"));

    testing::internal::CaptureStdout();
    builder.runCommand(scratch.path(), {"cp", "a.txt", "b.txt"}, QString());
    builder.runCommand(scratch.path(), {"chmod", "-w", "b.txt"}, QString());
    // Content and permissions are read here because the next command deletes both files; the
    // results are checked at the end.
    const bool copied = fileHead(copy, 16) == "payload";
    const bool readOnly = !(QFile::permissions(copy) & QFileDevice::WriteOwner);
    // The -f option removes the write-protected copy without asking for confirmation.
    builder.runCommand(scratch.path(), {"rm", "-f", "a.txt", "b.txt"}, QString());
    const std::string printed = testing::internal::GetCapturedStdout();
    setRezovoDirFromExecutable(applicationFilePath(), 1);

    for (const char* word : {"cp", "chmod", "rm"})
        EXPECT_TRUE(QFileInfo(kRezovoDir + QStringLiteral("/bin/") + QLatin1String(word)).isExecutable()) << word;
    // The commands must print nothing, neither their own command lines nor messages, as captured
    // from standard output.
    EXPECT_EQ(printed, "");
    EXPECT_FALSE(system.buildFailed);
    EXPECT_TRUE(copied);
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(scratchPath(QStringLiteral("a.txt"))));
}

} // namespace
