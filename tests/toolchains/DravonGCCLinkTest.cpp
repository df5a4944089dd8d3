// The edition layer's link step: linker-script generation with mkld, the
// GNU ld, LLD and edition linker command lines, clean-up and the output
// conversions; against a recording builder and against Debian's cross tools.

#include "DravonGCCTestSystem.h"
#include "toolchains/ARMProjectSystem.h"

#include "ConfigurationNames.h"
#include "QtTestSupport.h"
#include "project/builder/Builder.h"
#include "project/environment/PunctuationProvider.h"
#include "project/macros/MacroTable.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <iostream>
#include <map>

namespace {

using testconfigurations::kCommon;
// Each segment is a name, an access text, a start and a size, parted by spaces; semicolons part
// the segments. RAM ends at 0x20000000 + 0x00010000 = 0x20010000, a sum the mkld script test
// relies on.
const QString kSegments = QStringLiteral("FLASH RX 0x08000000 0x00040000;RAM RW 0x20000000 0x00010000");

// The data files lie in the source tree and are read from there; tests that change a file's time
// or need it in the project write a copy first.
QString testData(const char* name)
{
    return QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/mkld/") + QLatin1String(name);
}

// A file that cannot be opened reads as empty, so a missing output shows up as a failed comparison
// with the expected text.
QByteArray readLinkFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The target operations answered with fixed texts.
class LinkSystem : public DravonTestSystem {
public:
    // The name differs from the standard libdebugio, so a test can tell this library from the
    // standard ones in the options file.
    bool debugIoLibrary(ProjectElement*, const QString&, const QString& directory, QStringList& libraries,
                        Builder*) override
    {
        libraries.append(directory + QStringLiteral("/libdebugio_test.a"));
        return true;
    }
    // Answering false makes an existing linker script count as out of date.
    bool targetOptionsUnchanged(ProjectElement*, const QString&, const QDateTime&, Builder*) override
    {
        return targetUnchanged;
    }
    // The same list reaches mkld joined by semicolons after "-symbols", or the edition linker as
    // one "--defsym" for each entry.
    QStringList linkerSymbolDefinitions(ProjectElement*, const QString&) override { return symbols; }
    void linkerOptions(ProjectElement*, const QString&, QStringList& arguments) override
    {
        arguments += targetLinkerOptions;
    }

    // Tests change these three fields before calling link(), as the link step asks for the answers
    // while it runs.
    bool targetUnchanged = true;
    QStringList symbols{QStringLiteral("__STACKSIZE__=1024"), QStringLiteral("__HEAPSIZE__=0")};
    QStringList targetLinkerOptions{QStringLiteral("-EL")};
};

// Records groups, commands and errors; runs the commands when asked to, and
// fails the commands of the programs named in failing.
class LinkBuilder : public Builder {
public:
    // The program is the first argument, not a field of its own. The output is an absolute path,
    // or null for a command such as rm that yields no file of its own.
    struct Command {
        QString directory;
        QStringList arguments;
        QString output;
    };

    explicit LinkBuilder(ProjectSystem* givenSystem) : system(givenSystem) {}

    // Groups, commands and errors go into one list, so a test can check their order across kinds,
    // for example that an error comes after a closed group.
    void beginGroup(ProjectElement*, const QString& title, const QString&, int) override
    {
        events.append(QStringLiteral("begin ") + title);
    }
    void endGroup(ProjectElement*, const QString&) override { events.append(QStringLiteral("end")); }
    void error(const QString& text) override { events.append(QStringLiteral("error ") + text); }
    // The command is recorded before its outcome is decided, so a failing one is still in the
    // lists. A program named in failing or cancelling is not started, even with execute set, and
    // failing wins if it is in both.
    void runCommand(const QString& directory, const QStringList& arguments, const QString& output) override
    {
        // Events and lookups use the bare file name, so "/tc/ld" and an installed ld are both
        // "ld".
        const QString program = QFileInfo(arguments.value(0)).fileName();
        commands.append({directory, arguments, output});
        // A linker does not create the directory of its output file, so Debug has to exist before
        // a real run.
        if (execute && !output.isEmpty())
            QDir().mkpath(QFileInfo(output).absolutePath());
        events.append(QStringLiteral("run ") + program);
        if (failing.contains(program))
            fail(output);
        else if (cancelling.contains(program))
            system->buildCancelled = true;
        else if (execute && !run(directory, arguments))
            fail(output);
    }

    // The command of the n-th run of the program.
    Command command(const QString& program, int n = 0) const
    {
        // The counter drops only when the name matches, because the second operand is not
        // evaluated otherwise. With n = 1 the first objcopy lowers it to 0 and the second one is
        // returned.
        for (const Command& c : commands) {
            if (QFileInfo(c.arguments.value(0)).fileName() == program && n-- == 0)
                return c;
        }
        // Too few runs give an empty command, so a caller sees empty arguments and a null output.
        return {};
    }

    QStringList events;
    QList<Command> commands;
    QStringList failing;
    QStringList cancelling;
    bool execute = false;
    // Holds the command lines and their output for failure messages; it stays empty unless
    // commands are really run.
    QString log;

private:
    bool run(const QString& directory, const QStringList& arguments)
    {
        QProcess process;
        process.setWorkingDirectory(directory);
        // Merging the channels keeps error messages in the log next to the output they belong to.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(arguments.value(0), arguments.mid(1));
        // A program that cannot be started, or that outlasts the two minutes, counts as failed;
        // the process object ends a running program when it is destroyed.
        const bool finished = process.waitForStarted(10000) && process.waitForFinished(120000);
        log += arguments.join(QLatin1Char(' ')) + QLatin1Char('\n') + QString::fromLocal8Bit(process.readAll());
        // The exit code means something only after a normal exit, so a crash has to be ruled out
        // as well.
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    void fail(const QString& output)
    {
        // Sets the flag by which the link step learns of the failure, then deletes a partly
        // written output. A null output marks a command without a file to delete, such as an
        // in-place change of the ELF file, which therefore survives.
        system->buildFailed = true;
        if (!output.isNull())
            QFile::remove(output);
    }

    // Not owned. The system has to outlive the builder, which sets its flags.
    ProjectSystem* system;
};

// The installation directory as $(RezovoDir) while the test runs.
struct RezovoMacros {
    // The global pointer leads to this object's own table, so the object must stay alive and in
    // place while macros are looked up. Two of them have to end in the reverse order of their
    // start, otherwise the pointer is left at a dead table.
    RezovoMacros() : saved(systemMacroTable)
    {
        systemMacroTable = &table;
        table.defineMacro(QStringLiteral("RezovoDir"), QString::fromStdString(ZQ_REZOVO_DIR), QString());
    }
    ~RezovoMacros() { systemMacroTable = saved; }

    MacroTable table;
    MacroTable* saved;
};

// Project "app" linking Debug/app.elf with intermediate files in obj, the
// toolchain in /tc, the section placement segments and no standard libraries.
struct LinkTree {
    // The builder keeps the address of system, which is declared before it and so already exists.
    LinkTree() : builder(&system)
    {
        solution = system.createSolution(QStringLiteral("sol"), dir.path());
        // path() of an empty name ends in a slash; chopped(1) takes it off to give the plain
        // project directory.
        project = system.createProject(solution, QStringLiteral("app"), path(QString()).chopped(1),
                                       QStringLiteral("Executable"));
        system.updateSolution(nullptr);
        set(system.builtin.build_intermediate_directory, "obj");
        set(system.builtin.build_toolchain_directory, "/tc");
        set(system.linker_section_placements_segments, kSegments);
        set(system.linker_section_placement_file, "");
        set(system.link_include_standard_libraries, "No");
        // Arguments that the defaults add and that most tests leave out.
        set(system.arm_supply_absolute_file_path, "No");
        set(system.builtin.build_treat_warnings_as_errors, "No");
        set(system.arm_linker_emit_relocations, "No");
        set(system.arm_linker_treat_warnings_as_errors, "No");
        set(system.arm_library_check_memory_segment_overflow, "No");
    }

    // Sets the value on the project in the common configuration, so files and the link step see it
    // by inheritance.
    void set(const PropertyClass* option, const QString& value)
    {
        system.setProperty(project, option->name(), kCommon, value);
    }
    QString path(const QString& relative) const { return dir.path() + QStringLiteral("/app/") + relative; }
    // Creates the parent directories, so a test can place obj/app.ld before any link has made obj.
    QString write(const QString& relative, const QByteArray& text) const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
        return file;
    }
    // The output is passed twice, relative and absolute. The relative form appears in the
    // arguments, the absolute one as the command's output, which is also what the builder deletes
    // after a failure.
    void link(const QString& outputName = QStringLiteral("Debug/app.elf"), int flags = 0, bool rebuild = false)
    {
        system.linkCommandLine(project, kCommon, outputName, path(outputName), inputs, &builder, flags, rebuild);
    }
    // The linker's arguments after the program.
    QStringList linkerArguments() const
    {
        // The names must match exactly. A program called ld.lld is not found here and has to be
        // looked up with command(). An empty list means that no linker ran.
        for (const LinkBuilder::Command& c : builder.commands) {
            const QString program = QFileInfo(c.arguments.value(0)).fileName();
            if (program == QLatin1String("ld") || program == QLatin1String("lld") ||
                program == QLatin1String("zarqin-ld"))
                return c.arguments.mid(1);
        }
        return {};
    }

    // The order of these members matters. The macro table is in place before the system is built
    // and goes away after it, the directory outlives its users, and the builder is destroyed
    // before the system it points to.
    RezovoMacros macros;
    QTemporaryDir dir;
    LinkSystem system;
    LinkBuilder builder;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    // Names as the linker would see them from the project directory. They do not exist unless a
    // test compiles one, which is enough while commands are merely recorded.
    QStringList inputs{QStringLiteral("main.o"), QStringLiteral("util.o")};
};

} // namespace

TEST(DravonGCCLink, GnuLinkGeneratesTheScriptAndRunsLd)
{
    LinkTree t;
    t.link();

    // The quotes around app.ld come from the punctuation provider, as the product's title does, so
    // the test does not depend on which quote characters are in use.
    EXPECT_EQ(t.builder.events, QStringList({QStringLiteral("begin Generating linker script ") +
                                                 g_punctuationProvider.quoted(QStringLiteral("app.ld")),
                                             "run mkld", "end", "begin Linking app.elf", "run ld", "end"}));
    EXPECT_FALSE(t.system.buildFailed);

    const LinkBuilder::Command mkld = t.builder.command(QStringLiteral("mkld"));
    // With no memory map or placement file, the segment text goes to mkld unchanged, and the
    // target's symbols follow in one argument.
    EXPECT_EQ(mkld.arguments,
              QStringList({QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/mkld"), "-memory-map-segments",
                           kSegments, "-symbols", "__STACKSIZE__=1024;__HEAPSIZE__=0", "obj/app.ld"}));
    // The argument is relative but the recorded output is absolute; both name one file because the
    // command runs in the project directory.
    EXPECT_EQ(mkld.output, t.path("obj/app.ld"));
    EXPECT_EQ(mkld.directory, t.path(QString()).chopped(1));

    const LinkBuilder::Command ld = t.builder.command(QStringLiteral("ld"));
    EXPECT_EQ(ld.arguments.value(0), QStringLiteral("/tc/ld"));
    EXPECT_EQ(ld.output, t.path("Debug/app.elf"));
    // The inputs are not on the command line: they sit in a response file, named with "@", between
    // the group markers, so that libraries may refer to each other in any order.
    EXPECT_EQ(t.linkerArguments(),
              QStringList({"-X", "--omagic", "-e0x00000000", "-EL", "--gc-sections", "-Tobj/app.ld", "-Map",
                           "Debug/app.map", "-o", "Debug/app.elf", "--start-group", "@obj/app.ind", "--end-group"}));
    // Each input is quoted on a line of its own, which lets a path with spaces stay one argument.
    EXPECT_EQ(readLinkFile(t.path("obj/app.ind")), QByteArray("\"main.o\"\n\"util.o\"\n"));
}

TEST(DravonGCCLink, GnuLinkerOptionsInOrder)
{
    LinkTree t;
    const QString optionsFile = t.write(QStringLiteral("link-options.txt"), "--sort-common\n");
    // The list entries contain empty parts: "A=1;;B=2;" must give two "--defsym" words and
    // "vectors;;" a single "-u". Options from the file come after those from the property, and
    // both come before the target's own "-EL".
    for (const auto& setting : std::vector<std::pair<const PropertyClass*, QString>>{
             {t.system.builtin.build_quietly, "No"},
             {t.system.builtin.build_treat_warnings_as_errors, "Yes"},
             {t.system.arm_linker_no_warn_on_mismatch, "Yes"},
             {t.system.linker_additional_options, "--print-memory-usage;--no-relax"},
             {t.system.linker_additional_options_from_file, optionsFile},
             {t.system.gcc_entry_point, "reset_handler"},
             {t.system.link_symbol_definitions, "A=1;;B=2;"},
             {t.system.linker_keep_symbols, "vectors;;"},
             {t.system.arm_linker_allow_multiple_definition, "Yes"},
             {t.system.arm_linker_emit_relocations, "Yes"},
             {t.system.arm_linker_symbols_files, "rom.elf;boot.elf"},
             {t.system.link_include_standard_libraries, "Yes"},
             {t.system.link_standard_libraries_directory, "/lib"},
             {t.system.cpp_enable_exceptions, "No"},
             {t.system.arm_unwind_tables, "No"},
         })
        t.set(setting.first, setting.second);
    t.link();

    // The variants follow from the project's settings, so they are asked from the system instead
    // of being written into the expected list.
    const QString printf = t.system.printfLibraryVariant(t.project, kCommon);
    const QString scanf = t.system.scanfLibraryVariant(t.project, kCommon);
    EXPECT_EQ(t.linkerArguments(), QStringList({"-X",
                                                "--omagic",
                                                "-ereset_handler",
                                                "--defsym=__vfprintf=__vfprintf_" + printf,
                                                "--defsym=__vfscanf=__vfscanf_" + scanf,
                                                "-v",
                                                "--fatal-warnings",
                                                "--no-warn-mismatch",
                                                "--print-memory-usage",
                                                "--no-relax",
                                                "--sort-common",
                                                "-EL",
                                                "--gc-sections",
                                                "-Tobj/app.ld",
                                                "-Map",
                                                "Debug/app.map",
                                                "--defsym=A=1",
                                                "--defsym=B=2",
                                                "-uvectors",
                                                "-o",
                                                "Debug/app.elf",
                                                "--allow-multiple-definition",
                                                "--emit-relocs",
                                                "--just-symbols=rom.elf;boot.elf",
                                                "--start-group",
                                                "@obj/app.ind",
                                                "--end-group"}));

    // The target's debug library stands before the standard ones. With exceptions and unwind
    // tables both off, the C++ entry is libcpp.
    QByteArray expected = "\"main.o\"\n\"util.o\"\n\"/lib/libdebugio_test.a\"\n";
    for (const char* library :
         {"/lib/libm$(LibExt).a", "/lib/libc$(LibExt).a", "/lib/libcpp$(LibExt).a", "/lib/libdebugio$(LibExt).a",
          "/lib/libvfprintf$(LibExt).o", "/lib/libvfscanf$(LibExt).o"}) {
        // The two-letter suffix is cut off before the macros are expanded and put back afterwards:
        // "/lib/libm$(LibExt).a" is expanded as "/lib/libm$(LibExt)" and then gets ".a" again.
        const QString name = QString::fromLatin1(library);
        expected +=
            '"' + (t.system.expandMacros(t.project, name.chopped(2), kCommon) + name.right(2)).toLocal8Bit() + "\"\n";
    }
    EXPECT_EQ(readLinkFile(t.path("obj/app.ind")), expected);
}

TEST(DravonGCCLink, StandardLibraryChoiceAndSmallCases)
{
    // The texts in present and absent are regular expressions, searched in the linker arguments
    // followed by the contents of the options file. Libraries stand in that file, so a search of
    // the arguments alone would miss them.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> settings;
        QString outputName;
        QStringList present;
        QStringList absent;
    };
    // Exceptions or unwind tables, either one alone, select libcxxabi instead of libcpp. Any text
    // other than "Yes", here "Maybe", leaves the standard libraries out together with the printf
    // and scanf symbols. An output without a directory gets its map file as "./app.map".
    const std::vector<Case> cases = {
        {"exceptions take the C++ ABI library",
         {{"link_include_standard_libraries", "Yes"}, {"cpp_enable_exceptions", "Yes"}},
         "Debug/app.elf",
         {"libcxxabi"},
         {"libcpp"}},
        {"unwind tables take it too",
         {{"link_include_standard_libraries", "Yes"}, {"arm_unwind_tables", "Yes"}, {"cpp_enable_exceptions", "No"}},
         "Debug/app.elf",
         {"libcxxabi"},
         {"libcpp"}},
        {"no standard libraries, no printf symbols",
         {{"link_include_standard_libraries", "Maybe"}},
         "Debug/app.elf",
         {},
         {"--defsym=__vfprintf=", "--defsym=__vfscanf=", "libc", "libdebugio"}},
        {"an empty entry point leaves -e alone", {{"gcc_entry_point", ""}}, "Debug/app.elf", {"^-e$"}, {}},
        {"a map file beside an output without directory", {}, "app.elf", {"^\\./app\\.map$"}, {}},
        {"no map file", {{"linker_map_file", "No"}}, "Debug/app.elf", {}, {"^-Map$"}},
        {"quiet GNU ld gets no verbosity argument",
         {{"build_quietly", "Yes"}},
         "Debug/app.elf",
         {},
         {"^-v$", "--silent"}},
        {"edition-only arguments stay out of GNU ld",
         {{"link_dedupe_code", "Yes"}, {"linker_log_file", "Yes"}, {"linker_supply_memory_segments", "Yes"}},
         "Debug/app.elf",
         {},
         {"--dedupe-code", "--log-file", "--add-region", "--full-section-headers"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkTree t;
        for (const auto& setting : c.settings)
            t.system.setProperty(t.project, QLatin1String(setting.first), kCommon, QLatin1String(setting.second));
        t.link(c.outputName);
        // One argument per line, so that with the multiline option "^-v$" matches a whole argument
        // and not a part of a longer one.
        const QString everything =
            t.linkerArguments().join(QLatin1Char('\n')) + QLatin1Char('\n') + readLinkFile(t.path("obj/app.ind"));
        for (const QString& pattern : c.present)
            EXPECT_TRUE(everything.contains(QRegularExpression(pattern, QRegularExpression::MultilineOption)))
                << pattern.toStdString();
        for (const QString& pattern : c.absent)
            EXPECT_FALSE(everything.contains(QRegularExpression(pattern, QRegularExpression::MultilineOption)))
                << pattern.toStdString();
    }
}

TEST(DravonGCCLink, LldProgram)
{
    LinkTree t;
    // The program path comes from the LLD macro and not from the toolchain directory, so no /tc
    // prefix appears.
    t.macros.table.defineMacro(QStringLiteral("LLD"), QStringLiteral("/opt/llvm/bin/ld.lld"), QString());
    t.set(t.system.arm_linker_variant, QStringLiteral("LLVM"));
    t.link();
    // Looked up by its own name, since linkerArguments() does not know ld.lld.
    const LinkBuilder::Command lld = t.builder.command(QStringLiteral("ld.lld"));
    ASSERT_FALSE(lld.arguments.isEmpty());
    // The flavor has to be the first argument, because LLD's generic driver picks its command-line
    // style from it.
    EXPECT_EQ(lld.arguments.mid(0, 4), QStringList({"/opt/llvm/bin/ld.lld", "-flavor", "gnu", "-e0x00000000"}));
    EXPECT_TRUE(lld.arguments.contains(QStringLiteral("-Tobj/app.ld")));
}

TEST(DravonGCCLink, EditionLinkerWithTheProjectsScript)
{
    LinkTree t;
    // The edition linker needs a script that exists, so the project brings its own and mkld does
    // not run.
    t.write(QStringLiteral("own.ld"), "SECTIONS { }\n");
    for (const auto& setting : std::vector<std::pair<const PropertyClass*, QString>>{
             {t.system.arm_linker_variant, "ZARQIN"},
             {t.system.link_linker_script_file, "own.ld"},
             {t.system.linker_section_placements_segments, "RAM RW 0x20000000 0x8000;FLASH RX 0x00000000 0x00080000"},
             {t.system.linker_supply_memory_segments, "Yes"},
             {t.system.link_dedupe_code, "Yes"},
             {t.system.link_dedupe_data, "Yes"},
             {t.system.link_inline, "Yes"},
             {t.system.link_merge_strings, "Yes"},
             {t.system.linker_log_file, "Yes"},
             {t.system.keep_linker_script_file, "No"},
         })
        t.set(setting.first, setting.second);
    t.link();

    // Although the script is not to be kept, no rm follows the link. Removing it would delete the
    // project's own source file; the clean-up concerns generated scripts.
    EXPECT_EQ(t.builder.events, QStringList({"begin Linking app.elf", "run zarqin-ld", "end"}));
    EXPECT_EQ(t.builder.command(QStringLiteral("zarqin-ld")).arguments.value(0),
              QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/zarqin-ld"));
    // The segments are written as name=size@start with FLASH first, although the setting lists RAM
    // first. The stack and heap symbols go straight to the linker here, since no generated script
    // carries them.
    EXPECT_EQ(t.linkerArguments(), QStringList({"--add-region",
                                                "FLASH=0x00080000@0x00000000",
                                                "--add-region",
                                                "RAM=0x00008000@0x20000000",
                                                "--defsym=__STACKSIZE__=1024",
                                                "--defsym=__HEAPSIZE__=0",
                                                "--full-section-headers",
                                                "--dedupe-code",
                                                "--dedupe-data",
                                                "--dedupe-data",
                                                "--merge-strings",
                                                "-e0x00000000",
                                                "--silent",
                                                "--list-all-undefineds",
                                                "-EL",
                                                "--gc-sections",
                                                "-Town.ld",
                                                "-Map",
                                                "Debug/app.map",
                                                "--log-file",
                                                "Debug/app.log",
                                                "-o",
                                                "Debug/app.elf",
                                                "--start-group",
                                                "@obj/app.ind",
                                                "--end-group"}));
}

TEST(DravonGCCLink, EditionLinkerInlineAloneAndNoSegments)
{
    LinkTree t;
    t.write(QStringLiteral("own.ld"), "SECTIONS { }\n");
    t.set(t.system.arm_linker_variant, QStringLiteral("ZARQIN"));
    t.set(t.system.link_linker_script_file, QStringLiteral("own.ld"));
    t.set(t.system.link_inline, QStringLiteral("Yes"));
    t.set(t.system.builtin.build_quietly, QStringLiteral("No"));
    // LinkTree has set segments, so leaving out "--add-region" is the effect of this switch and
    // not of an empty list.
    t.set(t.system.linker_supply_memory_segments, QStringLiteral("No"));
    t.link();
    const QStringList arguments = t.linkerArguments();
    EXPECT_EQ(arguments.count(QStringLiteral("--dedupe-data")), 1);
    EXPECT_FALSE(arguments.contains(QStringLiteral("--add-region")));
    // Turning quiet building off replaces "--silent" by "-v"; the two must not appear together.
    EXPECT_TRUE(arguments.contains(QStringLiteral("-v")));
    EXPECT_FALSE(arguments.contains(QStringLiteral("--silent")));
}

TEST(DravonGCCLink, FailuresBeforeAnyGroup)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, QString>> settings;
        QString error;
    };
    // The "%1" in settings and messages stands for the project directory, which is known only once
    // the row's tree exists. The third and fourth rows clear the segments, because with segments
    // present a missing memory map is no error.
    const std::vector<Case> cases = {
        {"edition linker without a script", {{"arm_linker_variant", "ZARQIN"}}, "linker script must be specified"},
        {"edition linker with a missing script",
         {{"arm_linker_variant", "ZARQIN"}, {"link_linker_script_file", "missing.ld"}},
         "linker script must be specified"},
        {"nothing to generate a script from",
         {{"linker_section_placements_segments", ""}},
         "no linker script, memory map file or section placement segments specified"},
        {"a named memory map that does not exist",
         {{"linker_section_placements_segments", ""}, {"linker_memory_map_file", "board.xml"}},
         "memory map file does not exist: %1/board.xml"},
        {"an options file that cannot be loaded",
         {{"linker_additional_options_from_file", "%1/missing.txt"}},
         "Cannot load options file: %1/missing.txt"},
        {"an intermediate directory that cannot hold the options file",
         {{"build_intermediate_directory", "blocked/obj"}},
         "Cannot open file: %1/blocked/obj/app.ind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkTree t;
        // A plain file with this name makes it impossible to create blocked/obj, which is how the
        // last row fails without changing permissions.
        t.write(QStringLiteral("blocked"), "a file where a directory should be");
        const QString directory = t.path(QString()).chopped(1);
        for (const auto& setting : c.settings)
            t.system.setProperty(t.project, QLatin1String(setting.first), kCommon,
                                 QString(setting.second).replace(QLatin1String("%1"), directory));
        t.link();
        EXPECT_TRUE(t.system.buildFailed);
        const QString error = QString(c.error).replace(QLatin1String("%1"), directory);
        // The options-file failure is reported after mkld's closed group.
        QStringList events = t.builder.events;
        // The rows that fail on an options file have already recorded begin, run and end for mkld,
        // so the error is the fourth event. Cutting the first three lets all rows share one
        // comparison, which also shows that no link group was opened.
        if (events.size() == 4 && events.at(1) == QLatin1String("run mkld"))
            events = events.mid(3);
        EXPECT_EQ(events, QStringList({QStringLiteral("error ") + error}));
    }
}

TEST(DravonGCCLink, MemoryMapAndPlacementFilesGoToMkld)
{
    // The segments set by LinkTree are still there; the memory map file wins over them. Both files
    // are named relative to the project and reach mkld as full paths.
    LinkTree t;
    const QString map = t.write(QStringLiteral("board.xml"), readLinkFile(testData("board.xml")));
    const QString placement = t.write(QStringLiteral("placement.xml"), readLinkFile(testData("placement.xml")));
    for (const auto& setting : std::vector<std::pair<const PropertyClass*, QString>>{
             {t.system.linker_memory_map_file, "board.xml"},
             {t.system.linker_memory_map_macros, "A=1"},
             {t.system.linker_section_placement_file, "placement.xml"},
             {t.system.linker_section_placement_macros, "RAM=SRAM"},
             {t.system.arm_library_check_memory_segment_overflow, "Yes"},
             {t.system.arm_linker_script_generator_default_fill_pattern, "0xff"},
             {t.system.arm_additional_mkld_options, "-x;-y"},
         })
        t.set(setting.first, setting.second);
    t.link();
    // The project's own mkld options are placed after the output name, split at the semicolon.
    // mid(1) drops the path of mkld itself.
    EXPECT_EQ(t.builder.command(QStringLiteral("mkld")).arguments.mid(1),
              QStringList({"-memory-map-file", map, "-section-placement-file", placement, "-check-segment-overflow",
                           "-symbols", "__STACKSIZE__=1024;__HEAPSIZE__=0", "-memory-map-macros", "A=1",
                           "-section-placement-macros", "RAM=SRAM", "-default-fill-pattern", "0xff", "obj/app.ld", "-x",
                           "-y"}));
}

TEST(DravonGCCLink, MissingMemoryMapFallsBackToTheSegments)
{
    // The fallback works because LinkTree has set segments; without them the same missing map is
    // an error. A missing placement file is simply left out of the arguments.
    LinkTree t;
    t.set(t.system.linker_memory_map_file, QStringLiteral("absent.xml"));
    t.set(t.system.linker_section_placement_file, QStringLiteral("absent-placement.xml"));
    t.set(t.system.arm_supply_absolute_file_path, QStringLiteral("Yes"));
    t.link();
    EXPECT_FALSE(t.system.buildFailed);
    EXPECT_EQ(t.builder.command(QStringLiteral("mkld")).arguments.mid(1),
              QStringList({"-memory-map-segments", kSegments, "-symbols", "__STACKSIZE__=1024;__HEAPSIZE__=0",
                           t.path("obj/app.ld")}));
    // With absolute paths asked for, the generated script and the options file are absolute on the
    // linker's command line as well.
    EXPECT_TRUE(t.linkerArguments().contains(QStringLiteral("-T") + t.path("obj/app.ld")));
    EXPECT_TRUE(t.linkerArguments().contains(QStringLiteral("@") + t.path("obj/app.ind")));
}

TEST(DravonGCCLink, GeneratedScriptReuse)
{
    // One kind of change for each reason to generate the script again. Each row makes a single
    // change, so a failure points to the check that was lost.
    enum Change { None, Flags, Rebuild, Target, Option, MapNewer, PlacementNewer, Segments, ScriptMissing };
    struct Case {
        const char* what;
        bool withMap;
        Change change;
        bool generates;
    };
    const Case cases[] = {
        {"segments, nothing changed", false, None, false},
        {"memory map, nothing changed", true, None, false},
        {"generator flag 2", false, Flags, true},
        {"rebuild parameter", true, Rebuild, true},
        {"target options changed", false, Target, true},
        {"mkld options changed", true, Option, true},
        {"segment text changed", false, Segments, true},
        {"memory map newer than the script", true, MapNewer, true},
        {"placement file newer than the script", true, PlacementNewer, true},
        {"no script yet", false, ScriptMissing, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkTree t;
        // The script is given an age of 30 seconds and the two input files 60, so they count as
        // older. A "newer" file gets 5 seconds. Fixed ages avoid waiting and do not depend on how
        // finely the file system keeps time.
        const QDateTime now = QDateTime::currentDateTime();
        const auto stamp = [&](const QString& path, int secondsAgo) {
            QFile file(path);
            // The file time can be set only on an open file, and opening for reading and writing
            // keeps the contents.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(now.addSecs(-secondsAgo), QFileDevice::FileModificationTime));
        };
        if (c.withMap) {
            stamp(t.write(QStringLiteral("board.xml"), readLinkFile(testData("board.xml"))),
                  c.change == MapNewer ? 5 : 60);
            stamp(t.write(QStringLiteral("placement.xml"), readLinkFile(testData("placement.xml"))),
                  c.change == PlacementNewer ? 5 : 60);
            t.set(t.system.linker_memory_map_file, QStringLiteral("board.xml"));
            t.set(t.system.linker_section_placement_file, QStringLiteral("placement.xml"));
        }
        // The ScriptMissing row skips this, so there is nothing to reuse even though no option or
        // file has changed.
        if (c.change != ScriptMissing)
            stamp(t.write(QStringLiteral("obj/app.ld"), "/* old */\n"), 30);
        t.system.targetUnchanged = c.change != Target;
        // The settings LinkTree makes with setProperty do not count as changes, as the unchanged
        // rows show. The changes here and below go through setPropertyValue, and those rows do
        // expect a new script.
        if (c.change == Option)
            t.system.setPropertyValue(t.project, t.system.arm_additional_mkld_options, kCommon, QStringLiteral("-x"));
        if (c.change == Segments)
            t.system.setPropertyValue(t.project, t.system.linker_section_placements_segments, kCommon,
                                      QStringLiteral("RAM RWX 0x20000000 0x1000"));
        // Both the value 2 in the flags and the rebuild parameter force a new script by
        // themselves.
        t.link(QStringLiteral("Debug/app.elf"), c.change == Flags ? 2 : 0, c.change == Rebuild);
        EXPECT_EQ(t.builder.events.contains(QStringLiteral("run mkld")), c.generates);
        // Reusing the script saves only the mkld step; the link itself runs in each row.
        EXPECT_TRUE(t.builder.events.contains(QStringLiteral("run ld")));
    }
}

TEST(DravonGCCLink, ReusedScriptIsStillRemovedWhenNotKept)
{
    LinkTree t;
    t.set(t.system.keep_linker_script_file, QStringLiteral("No"));
    // A script written just now and an unchanged target make the link step reuse it, so no mkld
    // group appears in the events.
    t.write(QStringLiteral("obj/app.ld"), "/* current */\n");
    t.link();
    EXPECT_EQ(t.builder.events, QStringList({"begin Linking app.elf", "run ld", "run rm", "end"}));
    // The removal is a command of its own inside the link group, so it is shown and recorded like
    // the others. It is given without an output, as it yields no file.
    EXPECT_EQ(t.builder.command(QStringLiteral("rm")).arguments, QStringList({"rm", "obj/app.ld"}));
    EXPECT_TRUE(t.builder.command(QStringLiteral("rm")).output.isNull());
}

TEST(DravonGCCLink, FailedCommandsEndTheStep)
{
    {
        SCOPED_TRACE("mkld fails: its group is closed, nothing links");
        LinkTree t;
        t.builder.failing = QStringList{QStringLiteral("mkld")};
        t.link();
        EXPECT_TRUE(t.system.buildFailed);
        // mid(1) skips the group's title, whose quotes may vary. The list ends with the closed
        // group, so no link was begun.
        EXPECT_EQ(t.builder.events.mid(1), QStringList({"run mkld", "end"}));
    }
    {
        SCOPED_TRACE("ld fails: the group stays open, no removal or conversion");
        LinkTree t;
        t.builder.failing = QStringList{QStringLiteral("ld")};
        // These settings would add a removal, a gap fill and a conversion, so their absence shows
        // that the step really stopped after ld.
        t.set(t.system.keep_linker_script_file, QStringLiteral("No"));
        t.set(t.system.linker_output_format, QStringLiteral("hex"));
        t.set(t.system.arm_linker_gap_fill, QStringLiteral("0xff"));
        t.link();
        EXPECT_TRUE(t.system.buildFailed);
        // The first three events belong to mkld. No "end" follows the failed link, unlike the
        // failed mkld above, whose group is closed.
        EXPECT_EQ(t.builder.events.mid(3), QStringList({"begin Linking app.elf", "run ld"}));
    }
    {
        SCOPED_TRACE("a cancel during the link ends the step too");
        LinkTree t;
        // A cancel sets a different flag from a failure, and the step has to stop on either one.
        t.builder.cancelling = QStringList{QStringLiteral("ld")};
        t.set(t.system.keep_linker_script_file, QStringLiteral("No"));
        t.link();
        EXPECT_EQ(t.builder.events.mid(3), QStringList({"begin Linking app.elf", "run ld"}));
    }
}

TEST(DravonGCCLink, LinkTimeOptimizationFilesAreLinkedThenRemoved)
{
    LinkTree t;
    t.set(t.system.link_time_optimization, QStringLiteral("Yes"));
    // The link-time object obj/app_lto.o is built in this test with the clang compiler variant.
    t.set(t.system.arm_compiler_variant, QStringLiteral("clang"));
    t.set(t.system.link_keep_lto_files, QStringLiteral("No"));
    t.link();
    ASSERT_FALSE(t.system.buildFailed) << t.builder.events.join(QLatin1Char('\n')).toStdString();
    const QStringList arguments = t.linkerArguments();
    // The optimised object is named directly and comes before the options file, here app_link.ind
    // instead of app.ind.
    EXPECT_EQ(arguments.mid(arguments.size() - 4),
              QStringList({"--start-group", "obj/app_lto.o", "@obj/app_link.ind", "--end-group"}));
    // Both files exist only for this link, so with keeping turned off each gets its own rm, object
    // first, before the group is closed.
    EXPECT_EQ(t.builder.events.mid(t.builder.events.size() - 3), QStringList({"run rm", "run rm", "end"}));
    EXPECT_EQ(t.builder.command(QStringLiteral("rm"), 0).arguments, QStringList({"rm", "obj/app_lto.o"}));
    EXPECT_EQ(t.builder.command(QStringLiteral("rm"), 1).arguments, QStringList({"rm", "obj/app_link.ind"}));
}

TEST(DravonGCCOutput, ConversionsInOrderAfterTheLink)
{
    LinkTree t;
    // With a current script in place mkld does not run, so the linker is command 0 and the
    // conversions start at 1.
    t.write(QStringLiteral("obj/app.ld"), "/* current */\n");
    for (const auto& setting : std::vector<std::pair<const PropertyClass*, QString>>{
             {t.system.arm_linker_gap_fill, "0xFF"},
             {t.system.linker_patch_build_command, "patcher -q"},
             {t.system.linker_patch_build_command_wd, "/work"},
             {t.system.gcc_strip_symbols, "Yes"},
             {t.system.linker_strip_debug_information, "Yes"},
             {t.system.linker_output_format, "bin"},
         })
        t.set(setting.first, setting.second);
    t.link();

    // The format conversion comes last, so the binary file contains the gap fill and whatever the
    // patch command changed in the ELF file.
    EXPECT_EQ(t.builder.events, QStringList({"begin Linking app.elf", "run ld", "run objcopy", "run patcher",
                                             "run strip", "run strip", "run objcopy", "end"}));
    const QList<LinkBuilder::Command>& c = t.builder.commands;
    ASSERT_EQ(c.size(), 6);
    // The gap fill rewrites the ELF file in place. It is recorded without an output, so a failure
    // does not delete the linked file.
    EXPECT_EQ(c.at(1).arguments, QStringList({"/tc/objcopy", "Debug/app.elf", "Debug/app.elf", "--gap-fill", "0xff"}));
    EXPECT_TRUE(c.at(1).output.isNull());
    // The patch command is one text in the setting and is split at the space into program and
    // argument.
    EXPECT_EQ(c.at(2).arguments, QStringList({"patcher", "-q"}));
    EXPECT_EQ(c.at(3).arguments, QStringList({"/tc/strip", "Debug/app.elf"}));
    EXPECT_EQ(c.at(4).arguments, QStringList({"/tc/strip", "-S", "Debug/app.elf", "-o", "Debug/app.elf"}));
    EXPECT_EQ(c.at(5).arguments, QStringList({"/tc/objcopy", "Debug/app.elf", "Debug/app.bin", "-Obinary"}));
    EXPECT_EQ(c.at(5).output, t.path("Debug/app.bin"));
}

TEST(DravonGCCOutput, GapFillAndFormatTable)
{
    struct Case {
        const char* gapFill;
        const char* format;
        const char* additionalFill;
        QStringList gapFillCommand;
        QStringList conversion;
    };
    const QString elf = QStringLiteral("Debug/app.elf");
    // Input and output are the same file; the rows add the fill byte.
    const QStringList fill = {"/tc/objcopy", elf, elf, "--gap-fill"};
    // The gap fill is read as a C number and cut to one byte: "10" and octal "012" both give 0x0a,
    // "0x1ff" gives 0xff, and "0x100" leaves 0 and so no command. The additional fill follows
    // other rules: any text that is not empty counts, so "0" gives 0x00, and 0x1234 is passed on
    // uncut.
    const Case cases[] = {
        {"0xFF", "None", "", fill + QStringList{"0xff"}, {}},
        {"10", "None", "", fill + QStringList{"0x0a"}, {}},
        {"012", "None", "", fill + QStringList{"0x0a"}, {}},
        {"0x100", "None", "", {}, {}},
        {"0x1ff", "None", "", fill + QStringList{"0xff"}, {}},
        {"0", "None", "", {}, {}},
        {"", "None", "", {}, {}},
        {"junk", "None", "", {}, {}},
        {"0", "hex", "", {}, {"/tc/objcopy", elf, "Debug/app.hex", "-Oihex"}},
        {"0", "srec", "0", {}, {"/tc/objcopy", elf, "Debug/app.srec", "-Osrec", "--gap-fill", "0x00"}},
        {"0", "bin", "0x1234", {}, {"/tc/objcopy", elf, "Debug/app.bin", "-Obinary", "--gap-fill", "0x1234"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gapFill) + " " + c.format + " " + c.additionalFill);
        LinkTree t;
        t.write(QStringLiteral("obj/app.ld"), "/* current */\n");
        t.set(t.system.arm_linker_gap_fill, QLatin1String(c.gapFill));
        t.set(t.system.linker_output_format, QLatin1String(c.format));
        t.set(t.system.arm_linker_additional_output_file_gap_fill, QLatin1String(c.additionalFill));
        t.link();
        QList<QStringList> expected;
        if (!c.gapFillCommand.isEmpty())
            expected.append(c.gapFillCommand);
        if (!c.conversion.isEmpty())
            expected.append(c.conversion);
        QList<QStringList> actual;
        // Skips command 0, the linker, so that what remains is the gap fill, the conversion, both
        // or neither.
        for (const LinkBuilder::Command& command : t.builder.commands.mid(1))
            actual.append(command.arguments);
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(t.builder.events.last(), QStringLiteral("end"));
    }
}

TEST(DravonGCCOutput, AbsolutePathsAndFailedConversions)
{
    LinkTree t;
    t.write(QStringLiteral("obj/app.ld"), "/* current */\n");
    t.set(t.system.arm_supply_absolute_file_path, QStringLiteral("Yes"));
    t.set(t.system.arm_linker_gap_fill, QStringLiteral("1"));
    t.set(t.system.linker_patch_build_command, QStringLiteral("patcher"));
    t.set(t.system.gcc_strip_symbols, QStringLiteral("Yes"));
    t.set(t.system.linker_output_format, QStringLiteral("hex"));
    // Makes both objcopy runs fail, the gap fill and the conversion. The strip between them still
    // runs.
    t.builder.failing = QStringList{QStringLiteral("objcopy")};
    t.link();

    // The failed gap fill suppresses the patch command only.
    EXPECT_TRUE(t.system.buildFailed);
    EXPECT_EQ(t.builder.events,
              QStringList({"begin Linking app.elf", "run ld", "run objcopy", "run strip", "run objcopy", "end"}));
    // The second objcopy is the conversion. Only its result is given as an absolute path; the ELF
    // file it reads stays relative.
    const LinkBuilder::Command conversion = t.builder.command(QStringLiteral("objcopy"), 1);
    EXPECT_EQ(conversion.arguments, QStringList({"/tc/objcopy", "Debug/app.elf", t.path("Debug/app.hex"), "-Oihex"}));
    EXPECT_EQ(conversion.output, t.path("Debug/app.hex"));
}

TEST(DravonGCCMkld, RejectsBadArgumentsWithoutWritingAScript)
{
    // These rows run the installed mkld itself, without a project or a builder, and look at its
    // exit code and message.
    struct Case {
        const char* what;
        QStringList arguments;
        const char* message;
    };
    const QString map = testData("board.xml");
    // A segment lacking its size is dropped, so "RAM RW 0x20000000" ends in the same message as a
    // list with read-only segments alone. Names, values and the fill pattern end up inside the
    // script's text, so characters that could end a statement, such as "}" or ";", are refused.
    const Case cases[] = {
        {"no output", {"-memory-map-segments", "RAM RW 0 0x100"}, "no output file"},
        {"no memory", {"out.ld"}, "no memory map file or memory segments"},
        {"unknown option", {"-memory-map-file", map, "-frobnicate", "out.ld"}, "unknown option -frobnicate"},
        {"missing value", {"out.ld", "-symbols"}, "missing value after -symbols"},
        {"two outputs", {"-memory-map-file", map, "a.ld", "b.ld"}, "more than one output file"},
        {"unreadable map", {"-memory-map-file", "absent.xml", "out.ld"}, "cannot read memory map file"},
        {"no segments", {"-memory-map-segments", "RAM RW 0x20000000", "out.ld"}, "no writable memory segment"},
        {"only read-only segments",
         {"-memory-map-segments", "ROM RX 0 0x1000", "out.ld"},
         "no writable memory segment"},
        {"symbol ending the statement",
         {"-memory-map-file", map, "-symbols", "A=1;B=2} X={", "out.ld"},
         "invalid symbol definition"},
        {"bad symbol name", {"-memory-map-file", map, "-symbols", "1A=2", "out.ld"}, "invalid symbol definition"},
        {"bad fill", {"-memory-map-file", map, "-default-fill-pattern", "0xff;", "out.ld"}, "invalid fill pattern"},
        {"bad segment name",
         {"-memory-map-segments", "RAM-1 RW 0x20000000 0x100", "out.ld"},
         "invalid memory segment name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each row, used as working directory, so the relative out.ld could
        // appear only there.
        QTemporaryDir dir;
        QString output;
        EXPECT_EQ(runProgram(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/mkld"), c.arguments, dir.path(),
                             &output),
                  1);
        EXPECT_TRUE(output.contains(QLatin1String(c.message))) << output.toStdString();
        // The directory starts empty, so any file in it would be a script begun before the error
        // was found.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
}

TEST(DravonGCCMkld, ScriptFromTheSegmentList)
{
    QTemporaryDir dir;
    QString output;
    ASSERT_EQ(runProgram(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/mkld"),
                         {"-memory-map-segments", kSegments + QStringLiteral(";BAD 1 2;EMPTY RW 0x0 0"),
                          "-check-segment-overflow", "-symbols",
                          "__STACKSIZE__=512;__HEAPSIZE__=", "-default-fill-pattern", "0xA5", "out.ld"},
                         dir.path(), &output),
              0)
        << output.toStdString();
    const QString script = QString::fromUtf8(readLinkFile(dir.path() + QStringLiteral("/out.ld")));
    // The heap symbol is given without a value and becomes 0, and the RAM end is 0x20000000 +
    // 0x10000. The line with "> RAM AT > FLASH" is what places data at a RAM address but stores it
    // in flash, followed by the fill pattern as it was typed. The ASSERT comes from the overflow
    // option.
    for (const char* expected : {
             "  FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 0x00040000\n",
             "  RAM (rw) : ORIGIN = 0x20000000, LENGTH = 0x00010000\n",
             "__STACKSIZE__ = 512;\n",
             "__HEAPSIZE__ = 0;\n",
             "__STACKSIZE_PROCESS__ = DEFINED(__STACKSIZE_PROCESS__) ? __STACKSIZE_PROCESS__ : 0;\n",
             "__RAM_segment_end__ = 0x20010000;\n",
             "    KEEP(*(.vectors .vectors.*))\n",
             "  } > RAM AT > FLASH =0xA5\n",
             "ASSERT(__FLASH_segment_used_end__ <= __FLASH_segment_end__",
         })
        EXPECT_TRUE(script.contains(QLatin1String(expected))) << expected << "\n" << script.toStdString();
    EXPECT_FALSE(script.contains(QLatin1String("EMPTY")));
    EXPECT_FALSE(script.contains(QLatin1String("BAD")));
}

namespace {

// Standard output of a program; empty when it fails.
QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started also ends here, so the callers use an empty result as the
    // sign that the toolchain is not installed.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Address, load address and size of a section from readelf's section and
// program headers; the load address comes from the segment holding it.
struct SectionPlace {
    quint32 address = 0;
    quint32 loadAddress = 0;
    quint32 size = 0;
    // Address 0 is a valid place, since some tests put flash there, so a missing section needs a
    // flag of its own.
    bool found = false;
};

SectionPlace sectionPlace(const QString& elf, const QString& name)
{
    SectionPlace place;
    const QString sections = toolOutput(QStringLiteral("arm-none-eabi-readelf"), {"-S", "-W", elf});
    // The pattern expects the bracket before the name and white space after it, so .text matches
    // neither .rel.text nor .text.startup. The name is escaped for its dot. After the type come
    // address, offset and size, and the offset is skipped.
    const QRegularExpression row(QStringLiteral("\\]\\s+") + QRegularExpression::escape(name) +
                                 QStringLiteral("\\s+\\S+\\s+([0-9a-f]+)\\s+[0-9a-f]+\\s+([0-9a-f]+)"));
    const QRegularExpressionMatch match = row.match(sections);
    if (!match.hasMatch())
        return place;
    place.found = true;
    place.address = match.captured(1).toUInt(nullptr, 16);
    place.size = match.captured(2).toUInt(nullptr, 16);
    // Stands when no loaded segment holds the section.
    place.loadAddress = place.address;
    const QString segments = toolOutput(QStringLiteral("arm-none-eabi-readelf"), {"-l", "-W", elf});
    // The columns are file offset, virtual address, physical address, file size and memory size;
    // the captures are the second, third and fifth.
    const QRegularExpression load(
        QStringLiteral("LOAD\\s+0x[0-9a-f]+\\s+0x([0-9a-f]+)\\s+0x([0-9a-f]+)\\s+0x[0-9a-f]+\\s+0x([0-9a-f]+)"));
    for (auto it = load.globalMatch(segments); it.hasNext();) {
        const QRegularExpressionMatch segment = it.next();
        const quint32 virtualAddress = segment.captured(1).toUInt(nullptr, 16);
        const quint32 memorySize = segment.captured(3).toUInt(nullptr, 16);
        // The section keeps its distance from the start of the segment. With a segment at
        // 0x20000000 loaded from 0x08000400, a section at 0x20000010 has the load address
        // 0x08000410. The memory size is used so that .bss, which takes no space in the file, is
        // covered too.
        if (place.address >= virtualAddress && place.address < virtualAddress + memorySize)
            place.loadAddress = segment.captured(2).toUInt(nullptr, 16) + (place.address - virtualAddress);
    }
    return place;
}

quint32 littleEndianWord(const QByteArray& bytes, int offset)
{
    // Starts at the highest byte, so the bytes 05 00 00 00 give 5. The cast keeps a byte of 0x80
    // or more from being widened as a negative number. Four bytes from the offset on must exist.
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes.at(offset + i));
    return value;
}

} // namespace

TEST(DravonGCCLink, CortexM4ProgramLinksAtTheProjectsSegments)
{
    const QString binutils = QStringLiteral("/usr/lib/arm-none-eabi/bin");
    // Looks for both ld and a working gcc, because the test compiles an object itself before
    // linking it.
    if (!QFileInfo(binutils + QStringLiteral("/ld")).isExecutable() ||
        toolOutput(QStringLiteral("arm-none-eabi-gcc"), {"--version"}).isEmpty())
        GTEST_SKIP() << "Debian's arm-none-eabi toolchain is not installed";

    struct Case {
        const char* what;
        bool memoryMap;
        const char* format;
        quint32 flash;
        quint32 ram;
        bool lld;
    };
    // The flash and ram numbers are the starts of the segments in use and serve as the expected
    // addresses below. Rows with different starts show that the addresses come from the project
    // and are not built into the script.
    const Case cases[] = {
        {"memory map and placement file, binary output", true, "bin", 0x08000000, 0x20000000, false},
        {"segment list and built-in placement, HEX output", false, "hex", 0x00000000, 0x10000000, false},
        {"LLD, segment list and built-in placement, binary output", false, "bin", 0x00000000, 0x10000000, true},
    };
    const QString lld = QStringLiteral("/usr/lib/llvm-14/bin/lld");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.lld && !QFileInfo(lld).isExecutable()) {
            std::cout << "lld-14 is not installed: " << c.what << " skipped\n";
            // Goes on to the next row; GTEST_SKIP would leave the whole test.
            continue;
        }
        LinkTree t;
        // From here on the commands really run, so mkld, the linker, objcopy and rm all have to
        // accept their arguments.
        t.builder.execute = true;
        if (c.lld) {
            t.macros.table.defineMacro(QStringLiteral("LLD"), lld, QString());
            t.set(t.system.arm_linker_variant, QStringLiteral("LLVM"));
        }
        const QString object = t.path(QStringLiteral("obj/firmware.o"));
        // The compiler does not create obj, and the builder makes directories only for the
        // commands it runs itself.
        QDir().mkpath(QFileInfo(object).path());
        QString compilerOutput;
        ASSERT_EQ(runProgram(QStringLiteral("arm-none-eabi-gcc"),
                             {"-mcpu=cortex-m4", "-mthumb", "-mfloat-abi=hard", "-mfpu=fpv4-sp-d16", "-O1", "-c",
                              testData("firmware.c"), "-o", object},
                             t.path(QString()), &compilerOutput),
                  0)
            << compilerOutput.toStdString();
        // Relative to the project directory, in which the linker is run.
        t.inputs = QStringList{QStringLiteral("obj/firmware.o")};
        if (c.memoryMap) {
            t.set(t.system.linker_memory_map_file, testData("board.xml"));
            t.set(t.system.linker_section_placement_file, testData("placement.xml"));
            t.set(t.system.linker_section_placement_macros, QStringLiteral("RAM=SRAM"));
        } else {
            t.set(t.system.linker_section_placements_segments,
                  QStringLiteral("FLASH RX 0x00000000 0x00080000;RAM RW 0x10000000 0x00008000"));
        }
        t.set(t.system.builtin.build_toolchain_directory, binutils);
        t.set(t.system.gcc_entry_point, QStringLiteral("reset_handler"));
        t.set(t.system.keep_linker_script_file, QStringLiteral("No"));
        t.set(t.system.arm_library_check_memory_segment_overflow, QStringLiteral("Yes"));
        // Besides filling the gaps, this makes the check of the bytes between .rodata and .data
        // possible.
        t.set(t.system.arm_linker_gap_fill, QStringLiteral("0xff"));
        t.set(t.system.linker_output_format, QLatin1String(c.format));
        t.link();
        ASSERT_FALSE(t.system.buildFailed) << t.builder.log.toStdString();
        EXPECT_EQ(t.builder.events.last(), QStringLiteral("end"));
        // The script was generated and used by the link, so its absence shows that the rm command
        // worked.
        EXPECT_FALSE(QFileInfo::exists(t.path(QStringLiteral("obj/app.ld"))));
        EXPECT_TRUE(QFileInfo::exists(t.path(QStringLiteral("Debug/app.map"))));

        const QString elf = t.path(QStringLiteral("Debug/app.elf"));
        const SectionPlace vectors = sectionPlace(elf, QStringLiteral(".vectors"));
        const SectionPlace text = sectionPlace(elf, QStringLiteral(".text"));
        const SectionPlace data = sectionPlace(elf, QStringLiteral(".data"));
        const SectionPlace bss = sectionPlace(elf, QStringLiteral(".bss"));
        // The checks below compute offsets from these places, so a missing section has to end the
        // test here.
        ASSERT_TRUE(vectors.found && text.found && data.found && bss.found)
            << toolOutput(QStringLiteral("arm-none-eabi-readelf"), {"-S", "-W", elf}).toStdString();
        // A Cortex-M core reads its vector table from the start of flash, so nothing may come
        // before it.
        EXPECT_EQ(vectors.address, c.flash);
        EXPECT_GT(text.address, c.flash);
        EXPECT_LT(text.address, c.flash + 0x40000);
        // .data runs in RAM and is loaded behind the code in flash.
        EXPECT_EQ(data.address, c.ram);
        EXPECT_GT(data.loadAddress, text.address);
        EXPECT_LT(data.loadAddress, c.flash + 0x40000);
        // .bss has to lie behind .data; an overlap would let clearing it overwrite initial values.
        EXPECT_GE(bss.address, c.ram + data.size);

        if (QLatin1String(c.format) == QLatin1String("bin")) {
            const QByteArray image = readLinkFile(t.path(QStringLiteral("Debug/app.bin")));
            // The image starts at the first flash address and ends with the stored copy of .data.
            // This has to be an assertion because the offsets below index into the image.
            ASSERT_EQ(static_cast<quint32>(image.size()), data.loadAddress + data.size - c.flash);
            // The initial stack pointer is the end of the stack in RAM and
            // the reset vector a Thumb address in the code.
            EXPECT_EQ(littleEndianWord(image, 0) & 0xfff00000u, c.ram);
            EXPECT_EQ(littleEndianWord(image, 4) & 1u, 1u);
            // The initial value of counter sits at the load address of .data.
            EXPECT_EQ(littleEndianWord(image, static_cast<int>(data.loadAddress - c.flash)), 5u);
            // The gap between the constants ("mkld" and its 0) and the .data
            // image is filled with 0xff; the gap fill grew .rodata over it.
            const SectionPlace rodata = sectionPlace(elf, QStringLiteral(".rodata"));
            // The offset and the fill check rest on this section's load address.
            ASSERT_TRUE(rodata.found);
            const int rodataOffset = static_cast<int>(rodata.loadAddress - c.flash);
            EXPECT_EQ(image.mid(rodataOffset, 5), QByteArray("mkld", 5));
            // Four letters and the terminating zero make five bytes.
            const quint32 gapStart = rodata.loadAddress + 5;
            EXPECT_EQ(rodata.loadAddress + rodata.size, data.loadAddress);
            // Without a gap the loop below would check nothing and pass.
            ASSERT_LT(gapStart, data.loadAddress);
            for (quint32 address = gapStart; address < data.loadAddress; ++address)
                EXPECT_EQ(static_cast<quint8>(image.at(static_cast<int>(address - c.flash))), 0xffu);
        } else {
            const QByteArray hex = readLinkFile(t.path(QStringLiteral("Debug/app.hex")));
            // Each Intel HEX record starts with a colon, and the file closes with the fixed
            // end-of-file record, so a cut-off file is noticed.
            EXPECT_TRUE(hex.startsWith(":")) << hex.left(40).toStdString();
            EXPECT_TRUE(hex.trimmed().endsWith(":00000001FF"));
        }
    }
}

TEST(DravonGCCLink, ArmProjectLinksThroughTheEditionLayer)
{
    const QString binutils = QStringLiteral("/usr/lib/arm-none-eabi/bin");
    if (!QFileInfo(binutils + QStringLiteral("/ld")).isExecutable() ||
        toolOutput(QStringLiteral("arm-none-eabi-gcc"), {"--version"}).isEmpty())
        GTEST_SKIP() << "Debian's arm-none-eabi toolchain is not installed";

    // Declared before the system so that the macro table outlives it.
    RezovoMacros macros;
    QTemporaryDir dir;
    // The real ARM system takes the place of LinkSystem, so symbols, target options and linker
    // options come from the product code instead of fixed answers.
    ARMProjectSystem system(QString(), {}, false);
    ProjectElement* solution = system.createSolution(QStringLiteral("sol"), dir.path());
    ProjectElement* project = system.createProject(solution, QStringLiteral("app"), dir.path() + QStringLiteral("/app"),
                                                   QStringLiteral("Executable"));
    system.updateSolution(nullptr);
    // The map is walked in the order of its keys, so the options are set by name and not in the
    // order written here.
    const std::map<QString, QString> options = {
        {"arm_core_type", "Cortex-M4"},
        {"arm_fp_abi", "Hard"},
        {"arm_linker_variant", "GNU"},
        {"arm_compiler_variant", "gcc"},
        {"use_external_gcc", "No"},
        {"use_compiler_driver", "No"},
        {"build_intermediate_directory", "obj"},
        {"build_toolchain_directory", binutils},
        {"linker_section_placements_segments", "FLASH RX 0x00000000 0x00100000;SRAM RW 0x20000000 0x00020000"},
        {"linker_section_placement_file", ""},
        {"link_include_standard_libraries", "No"},
        {"gcc_entry_point", "reset_handler"},
        {"arm_linker_stack_size", "2048"},
        {"linker_output_format", "hex"},
    };
    for (const auto& option : options)
        system.setProperty(project, option.first, kCommon, option.second);

    const QString projectDirectory = dir.path() + QStringLiteral("/app");
    // The compiler needs obj to exist, as it runs before the builder has made any directory.
    QDir().mkpath(projectDirectory + QStringLiteral("/obj"));
    QString compilerOutput;
    ASSERT_EQ(runProgram(QStringLiteral("arm-none-eabi-gcc"),
                         {"-mcpu=cortex-m4", "-mthumb", "-mfloat-abi=hard", "-mfpu=fpv4-sp-d16", "-O1", "-c",
                          testData("firmware.c"), "-o", "obj/firmware.o"},
                         projectDirectory, &compilerOutput),
              0)
        << compilerOutput.toStdString();

    LinkBuilder builder(&system);
    builder.execute = true;
    const QString elf = projectDirectory + QStringLiteral("/Debug/app.elf");
    // Enters through the general build call with the link kind, so the path from there down to the
    // edition layer's link step is tested as well.
    system.buildCompilerCommandLine(project, kCommon, BuildKind::Link, QStringLiteral("Debug/app.elf"), elf,
                                    {QStringLiteral("obj/firmware.o")}, &builder, 0, 0, false, true);
    ASSERT_FALSE(system.buildFailed) << builder.events.join(QLatin1Char('\n')).toStdString() << "\n"
                                     << builder.log.toStdString();
    EXPECT_TRUE(builder.events.contains(QStringLiteral("run mkld")));
    const QStringList mkld = builder.command(QStringLiteral("mkld")).arguments;
    // Without "-symbols" the index is -1 and the value is the program's path, which fails the
    // check below.
    const QString symbols = mkld.value(mkld.indexOf(QStringLiteral("-symbols")) + 1);
    // The 2048 is the stack size set above, so the setting has travelled through the ARM layer
    // into the symbol list for mkld.
    EXPECT_TRUE(symbols.startsWith(QLatin1String("__STACKSIZE__=2048;"))) << symbols.toStdString();

    EXPECT_EQ(sectionPlace(elf, QStringLiteral(".vectors")).address, 0x00000000u);
    const SectionPlace data = sectionPlace(elf, QStringLiteral(".data"));
    EXPECT_EQ(data.address, 0x20000000u);
    // The stored copy of .data must lie inside FLASH, which starts at 0 and is 0x00100000 bytes
    // long.
    EXPECT_LT(data.loadAddress, 0x00100000u);
    const SectionPlace stack = sectionPlace(elf, QStringLiteral(".stack"));
    // The stack size has passed from the setting through the symbol and the generated script into
    // a real section.
    EXPECT_EQ(stack.size, 2048u);
    EXPECT_GE(stack.address, 0x20000000u);
    EXPECT_TRUE(QFileInfo::exists(projectDirectory + QStringLiteral("/Debug/app.hex")));
    // The architecture recorded in the ELF file is that of the Cortex-M4, for which the object was
    // compiled.
    EXPECT_TRUE(toolOutput(QStringLiteral("arm-none-eabi-readelf"), {"-A", elf}).contains(QLatin1String("v7E-M")));
}
