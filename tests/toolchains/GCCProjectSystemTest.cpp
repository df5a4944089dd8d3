/*
 * Tests the options, macro, file extensions and option lists of a GCC build system. A table
 * describes the expected definitions, and one test looks each up by name and checks its attributes
 * and the build stages it belongs to. Other tests build a system from changed GCCSystemArguments,
 * which are set before construction because defaults and extensions are taken from them there.
 * Tests that need projects and files use a GCCTestTree, which holds its own system, and ask that
 * system for values, file kinds and option lists.
 */
#include "GCCTestSystem.h"

#include "ConfigurationNames.h"
#include "project/macros/MacroTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using testconfigurations::kCommon;

// One row per option definition, filled by position. OptionSet compares the members with what the
// system returns for key.
struct OptionCase {
    const char* key;
    // Tied to choices in the table: rows of type 0 offer No and Yes, rows of type 10 list their
    // own values, and rows of types 4 and 7 have none.
    unsigned type;
    const char* page;
    const char* group;
    const char* title;
    const char* defaultValue;
    // An empty list means that choices are not compared, so such a row doesn't prove that the
    // definition has none.
    QStringList choices;
    // Negative in the rows of the Linker group and 0 in the others.
    int order;
    // BuildKind values of the stages that offer the option. C-only rows hold 2, C++-only rows 3
    // and rows of the Linker group 7; link_time_optimization spans all three.
    std::vector<int> stages;
};

// Pages and groups as the option model stores them.
const OptionCase kOptionCases[] = {
    {"gcc_optimization_level",
     10,
     "Code",
     "Code Generation",
     "Optimization Level",
     "None",
     {"None", "Level 0", "Level 1", "Level 2 for speed", "Level 2 balanced", "Level 2 for size", "Level 3"},
     0,
     {2, 3}},
    {"gcc_enable_all_warnings", 0, "Code", "Compiler", "Enable All Warnings", "No", {"No", "Yes"}, 0, {2, 3}},
    {"gcc_omit_frame_pointer", 0, "Code", "Code Generation", "Omit Frame Pointer", "No", {"No", "Yes"}, 0, {2, 3}},
    {"gcc_entry_point", 4, "Code", "Linker", "Entry Point", "0x00000000", {}, -180, {7}},
    {"gcc_strip_symbols", 0, "Code", "Linker", "Strip Symbols", "No", {"No", "Yes"}, -140, {7}},
    {"gcc_emit_assembler_cfi", 0, "Code", "Code Generation", "Emit Assembler CFI", "No", {"No", "Yes"}, 0, {2, 3}},
    {"gcc_no_common", 0, "Code", "Code Generation", "No COMMON", "Yes", {"No", "Yes"}, 0, {2, 3}},
    {"gcc_debugging_level",
     10,
     "Code",
     "Code Generation",
     "Debugging Level",
     "Level 2",
     {"None", "Level 1", "Level 2", "Level 3"},
     0,
     {2, 3}},
    {"gcc_dwarf_version",
     10,
     "Code",
     "Code Generation",
     "Dwarf Version",
     "None",
     {"dwarf-2", "dwarf-3", "dwarf-4", "None"},
     0,
     {2, 3}},
    {"gcc_c_language_standard",
     10,
     "Code",
     "Compiler",
     "C Language Standard",
     "gnu99",
     {"None", "c89", "c90", "c99", "c11", "gnu89", "gnu90", "gnu99", "gnu11"},
     0,
     {2}},
    {"gcc_cplusplus_language_standard",
     10,
     "Code",
     "Compiler",
     "C++ Language Standard",
     "gnu++98",
     {"None", "c++98", "c++11", "c++14", "c++17", "gnu++98", "gnu++11", "gnu++14", "gnu++17"},
     0,
     {3}},
    {"gcc_wchar_size", 10, "Code", "Code Generation", "Wide Character Size", "32-Bit", {"16-Bit", "32-Bit"}, 0, {2, 3}},
    {"gcc_short_enum",
     10,
     "Code",
     "Code Generation",
     "Enumeration Size",
     "Int Size",
     {"Minimal Container Size", "Int Size"},
     0,
     {2, 3}},
    {"gcc_all_warnings_command_line_options",
     7,
     "Code",
     "Compiler",
     "Enable All Warnings Command Line Options",
     "-Wall;-Wextra",
     {},
     0,
     {2, 3}},
    {"gcc_c_only_all_warnings_command_line_options",
     7,
     "Code",
     "Compiler",
     "Enable All Warnings C Compiler Only Command Line Options",
     "-Wstrict-prototypes;-Wstrict-aliasing",
     {},
     0,
     {2}},
    {"gcc_cpp_only_all_warnings_command_line_options",
     7,
     "Code",
     "Compiler",
     "Enable All Warnings C++ Compiler Only Command Line Options",
     "",
     {},
     0,
     {3}},
    {"gcc_enforce_ansi_checking_command_line_options",
     7,
     "Code",
     "Compiler",
     "Enforce ANSI Checking Command Line Options",
     "-pedantic-errors",
     {},
     0,
     {2, 3}},
    {"gcc_c_only_enforce_ansi_checking_command_line_options",
     7,
     "Code",
     "Compiler",
     "Enforce ANSI Checking C Command Line Options",
     "-Werror=strict-prototypes;-Werror=implicit-function-declaration",
     {},
     0,
     {2}},
    {"gcc_cpp_only_enforce_ansi_checking_command_line_options",
     7,
     "Code",
     "Compiler",
     "Enforce ANSI Checking C++ Command Line Options",
     "",
     {},
     0,
     {3}},
    {"linker_strip_debug_information", 0, "Code", "Linker", "Strip Debug Information", "No", {"No", "Yes"}, -150, {7}},
    {"link_time_optimization",
     0,
     "Code",
     "Code Generation",
     "Link Time Optimization",
     "No",
     {"No", "Yes"},
     0,
     {2, 3, 7}},
    {"arm_linker_no_enum_size_warning", 0, "Code", "Linker", "No Enum Size Warning", "No", {"No", "Yes"}, -110, {7}},
    {"arm_linker_no_wchar_size_warning",
     0,
     "Code",
     "Linker",
     "No Wide Char Size Warning",
     "No",
     {"No", "Yes"},
     -110,
     {7}},
};

// Walks the table and checks definition and stages together. Apart from the null check the
// comparisons are non-fatal, so one run shows all wrong attributes of a row, with its key in the
// trace.
TEST(GCCProjectSystem, OptionSet)
{
    GCCTestSystem system;
    for (const OptionCase& c : kOptionCases) {
        SCOPED_TRACE(c.key);
        PropertyClass* definition = system.findPropertyClass(QLatin1String(c.key));
        // Fatal because the pointer is used right below; the rows after a missing option are then
        // not checked.
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->type(), c.type);
        EXPECT_EQ(definition->page(), QLatin1String(c.page));
        EXPECT_EQ(definition->group(), QLatin1String(c.group));
        EXPECT_EQ(definition->title(), QLatin1String(c.title));
        EXPECT_EQ(definition->defaultValue(), QLatin1String(c.defaultValue));
        if (!c.choices.isEmpty()) {
            EXPECT_EQ(definition->choices(), c.choices);
        }
        EXPECT_EQ(definition->order(), c.order);
        EXPECT_FALSE(definition->description().isEmpty());
        // Also tests the stages that must not offer the option. For link_time_optimization with
        // {2, 3, 7} the expected results are true, true, false, true, false. No row lists 4 or 8,
        // so an option added to either stage fails here.
        for (int kind : {2, 3, 4, 7, 8}) {
            const bool expected = std::find(c.stages.begin(), c.stages.end(), kind) != c.stages.end();
            EXPECT_EQ(system.hasStageOption(definition, static_cast<BuildKind>(kind)), expected) << kind;
        }
    }
    // The lookup by name must return the very object that the member points to, since callers use
    // both ways to reach an option.
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("gcc_optimization_level")), system.gcc_optimization_level);
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("arm_linker_no_wchar_size_warning")),
              system.arm_linker_no_wchar_size_warning);

    // Inserting an option twice keeps one entry: it still counts once.
    system.addStageOption(system.gcc_no_common, BuildKind::CompileC);
    EXPECT_TRUE(system.hasStageOption(system.gcc_no_common, BuildKind::CompileC));
}

TEST(GCCProjectSystem, PrefixOptionIsOutsideTheNameTable)
{
    GCCTestTree tree;
    ASSERT_NE(tree.system.gcc_prefix, nullptr);
    // The prefix exists only as a member: a lookup by name gives null, and the loop below expects
    // it in none of the stages. Code that needs it must go through gcc_prefix.
    EXPECT_EQ(tree.system.findPropertyClass(QStringLiteral("gcc_prefix")), nullptr);
    EXPECT_EQ(tree.system.gcc_prefix->defaultValue(), QString());
    EXPECT_EQ(tree.system.gcc_prefix->title(), QStringLiteral("GCC Prefix"));
    for (int kind : {2, 3, 4, 7, 8})
        EXPECT_FALSE(tree.system.hasStageOption(tree.system.gcc_prefix, static_cast<BuildKind>(kind)));

    // Still read and written through the member definition.
    ProjectElement* app = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    // Stored on the project for the common configuration and read back through the inheriting
    // lookup, which shows that a definition works without an entry in the name table.
    tree.system.setPropertyValue(app, tree.system.gcc_prefix, kCommon, QStringLiteral("arm-none-eabi-"));
    EXPECT_EQ(tree.system.inheritedPropertyValue(app, tree.system.gcc_prefix, kCommon),
              QStringLiteral("arm-none-eabi-"));

    // The default comes from the constructor's arguments, so a second system is needed to see a
    // different one. It lives beside the first, whose default was checked as empty above.
    GCCSystemArguments prefixed;
    prefixed.gccPrefixDefault = "riscv-";
    GCCTestSystem other(prefixed);
    EXPECT_EQ(other.gcc_prefix->defaultValue(), QStringLiteral("riscv-"));
}

TEST(GCCProjectSystem, ChangedInheritedOptionsAndMacro)
{
    GCCSystemArguments arguments;
    // Macros in the default are kept as text: the same string, with both $(...) parts unexpanded,
    // is expected from the definition below.
    arguments.toolchainDirectoryDefault = "$(RezovoDir)/gcc/$(GCCTarget)/bin";
    GCCTestSystem system(arguments);
    EXPECT_EQ(system.linker_output_format->choices(), QStringList({"None", "bin", "srec", "hex"}));
    EXPECT_EQ(system.linker_output_format->defaultValue(), QStringLiteral("None"));
    // Only the beginning is compared, which leaves the list of formats after <ul> free to change.
    // The missing blank before The is part of the expected text.
    EXPECT_TRUE(system.linker_output_format->description().startsWith(
        QLatin1String("The format used when creating an additional linked output file.The options are:<ul>")));
    EXPECT_EQ(system.builtin.build_toolchain_directory->defaultValue(),
              QStringLiteral("$(RezovoDir)/gcc/$(GCCTarget)/bin"));

    ASSERT_NE(system.GCCPrefix, nullptr);
    EXPECT_EQ(system.GCCPrefix->macroName, QStringLiteral("GCCPrefix"));
    EXPECT_EQ(system.GCCPrefix->name(), QStringLiteral("$(GCCPrefix)"));
    EXPECT_EQ(system.GCCPrefix->group(), QStringLiteral("(Build Macro Values)"));
    // Registered exactly once and, as the next check shows, at the end of the list, so classes
    // added after it would break this test.
    EXPECT_EQ(system.buildMacroClasses.count(system.GCCPrefix), 1);
    EXPECT_EQ(system.buildMacroClasses.last(), system.GCCPrefix);
}

// A second system is built after the first is gone. A table that outlived its system could hand
// out the first one's definition, so the lookup must return the new system's own pointer.
TEST(GCCProjectSystem, DestructionReleasesTheTables)
{
    auto system = std::make_unique<GCCTestSystem>();
    EXPECT_NE(system->findPropertyClass(QStringLiteral("gcc_no_common")), nullptr);
    system.reset();
    GCCTestSystem second;
    EXPECT_EQ(second.findPropertyClass(QStringLiteral("gcc_no_common")), second.gcc_no_common);
}

TEST(GCCProjectSystem, FileExtensionsAndPlatform)
{
    struct Case {
        const char* extension;
        const char* file;
        // An empty text stands for any kind except Executable, not for an empty result.
        const char* kind;
    };
    const Case cases[] = {
        {".elf", "app.elf", "Executable"},
        {".elf", "util.o", "Object file"},
        {".elf", "libm.a", "Library"},
        {"", "app.elf", ""},
        {"", "app", ""},
    };
    // Each row gets its own tree because the extension is fixed at construction. With .elf,
    // app.elf is an executable; with an empty extension neither app.elf nor app may count as one,
    // so an empty extension must not match each name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GCCSystemArguments arguments;
        arguments.executableExtension = QLatin1String(c.extension);
        GCCTestTree tree(arguments);
        ProjectElement* app = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
        const QString kind = tree.system.classifyFileByExtension(tree.file(app, QLatin1String(c.file)), kCommon);
        if (*c.kind) {
            EXPECT_EQ(kind, QLatin1String(c.kind));
        } else {
            EXPECT_NE(kind, QStringLiteral("Executable"));
        }
        EXPECT_EQ(tree.system.executableFileExtension(), QLatin1String(c.extension));
    }
    GCCTestSystem system;
    EXPECT_EQ(system.objectFileExtension(), QStringLiteral(".o"));
    EXPECT_EQ(system.libraryFileExtension(), QStringLiteral(".a"));
    EXPECT_EQ(system.platformName(), QStringLiteral("MacOS"));
    // A directory that contains a macro comes back unchanged, with $(PackagesDir) still in it.
    EXPECT_EQ(system.libraryDirectory("$(PackagesDir)/lib"), QStringLiteral("$(PackagesDir)/lib"));
}

// Compares the lists for an executable and a library project. Link time optimization is offered
// for C files of the executable only, yet the linker list holds it for both projects.
TEST(GCCProjectSystem, OptionClassLists)
{
    GCCTestTree tree;
    GCCTestSystem& s = tree.system;
    ProjectElement* app = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    ProjectElement* lib = tree.project(QStringLiteral("lib"), QStringLiteral("Library"));
    ProjectElement* appFile = tree.file(app, QStringLiteral("main.c"));
    ProjectElement* libFile = tree.file(lib, QStringLiteral("util.c"));

    PropertyClassList appC;
    s.cOptionClasses(appFile, kCommon, appC);
    PropertyClassList libC;
    s.cOptionClasses(libFile, kCommon, libC);
    EXPECT_TRUE(appC.contains(s.link_time_optimization));
    EXPECT_FALSE(libC.contains(s.link_time_optimization));
    // Counting to exactly one catches an option added by two layers as well as a missing one. It
    // also backs the order check below, as indexOf would give -1 for an absent entry. A C file's
    // list includes the C++-only warnings and the assembler options too.
    for (const PropertyClassList* list : {&appC, &libC}) {
        for (PropertyClass* definition :
             {s.gcc_optimization_level, s.gcc_cpp_only_all_warnings_command_line_options, s.build_remove_unused_symbols,
              s.c_additional_options, s.asm_additional_options})
            EXPECT_EQ(list->count(definition), 1) << definition->name().toStdString();
        EXPECT_FALSE(list->contains(s.gcc_entry_point));
    }
    // Each GCC entry follows the standard layer's.
    EXPECT_LT(appC.indexOf(s.asm_additional_options), appC.indexOf(s.gcc_optimization_level));

    for (ProjectElement* project : {app, lib}) {
        PropertyClassList linker;
        s.linkerOptionClasses(project, kCommon, linker);
        // build_remove_unused_symbols and link_time_optimization also appear in lists for C files,
        // so a change to either has to keep both kinds of list in step.
        for (PropertyClass* definition :
             {s.gcc_entry_point, s.gcc_strip_symbols, s.build_remove_unused_symbols, s.linker_strip_debug_information,
              s.link_time_optimization, s.arm_linker_no_enum_size_warning, s.arm_linker_no_wchar_size_warning})
            EXPECT_EQ(linker.count(definition), 1) << definition->name().toStdString();
    }

    // Only C and C++ sources can be checked. Assembler files, headers and the project element
    // itself are refused, so a caller may ask about each of these elements without sorting them
    // first.
    EXPECT_TRUE(s.canCheckSyntax(appFile, kCommon));
    EXPECT_TRUE(s.canCheckSyntax(tree.file(app, QStringLiteral("x.cpp")), kCommon));
    EXPECT_FALSE(s.canCheckSyntax(tree.file(app, QStringLiteral("start.s")), kCommon));
    EXPECT_FALSE(s.canCheckSyntax(tree.file(app, QStringLiteral("x.h")), kCommon));
    EXPECT_FALSE(s.canCheckSyntax(app, kCommon));
}

} // namespace
