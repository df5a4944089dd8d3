/*
 * Checks the options that DravonGCCProjectSystem adds to the layers below it: their definitions,
 * their lookup by name, the build stages they belong to and the lists they appear in. One table
 * holds the expected definitions, and a single loop compares a constructed system with it. The
 * list tests call a base layer's version by qualified name first, then the virtual one, and treat
 * the difference as this layer's share. Tests that need stored values build a DravonTestTree and
 * set options on its project, from which the source files inherit; the others need just a
 * DravonTestSystem.
 */
#include "DravonGCCTestSystem.h"

#include "ConfigurationNames.h"
#include "OptionWords.h"
#include "QtTestSupport.h"
#include "project/macros/MacroTable.h"

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

using optionwords::split;

// Reduces definitions to their names in list order, so that a failed comparison prints readable
// keys and the order of an option list is checked along with its content.
QStringList keysOf(const QList<PropertyClass*>& list)
{
    QStringList keys;
    for (const PropertyClass* definition : list)
        keys.append(definition->name());
    return keys;
}

// The stage sets that hold the definition, as "2,3,7".
QString stagesOf(DravonTestSystem& system, const PropertyClass* definition)
{
    // The kinds are tried in the order of their numbers (CompileC is 2, CompileCpp 3, Assemble 4,
    // Link 7, Archive 8), so the joined text is ascending and can be compared directly with the
    // table. A definition in none of these stage sets gives an empty text.
    QStringList kinds;
    for (BuildKind kind :
         {BuildKind::CompileC, BuildKind::CompileCpp, BuildKind::Assemble, BuildKind::Link, BuildKind::Archive})
        if (system.hasStageOption(definition, kind))
            kinds.append(QString::number(static_cast<int>(kind)));
    return kinds.join(QLatin1Char(','));
}

// ---------------------------------------------------------------- option set

struct DravonOptionRow {
    // Points to the system's member that holds the definition. This lets a row reach an option
    // that findPropertyClass does not return.
    PropertyClass* DravonGCCProjectSystem::*member;
    const char* key;
    const char* group; // as stored: " Options" cut off
    const char* title;
    // Compared as a plain number with what the definition reports. In this table the rows with a
    // choice list carry 0 or 10, and the rows without one carry other values.
    unsigned type;
    const char* defaultValue;
    // Permitted values joined with '|'; the text is empty for an option without a list of choices.
    const char* choices;
    // Not a unique key: linker_log_file and linker_supply_memory_segments share -190, and many
    // rows have 0.
    int order;
    // True when findPropertyClass must return the definition for its key. A false row must still
    // have a definition behind its member, but the lookup yields null for it.
    bool registered;
    // Expected result of stagesOf. The rows that are not registered have an empty text here.
    const char* stages;
};

using D = DravonGCCProjectSystem;

// A new option of the layer needs a row here, and a registered one also raises the count checked
// after the loop. The order of the rows has no effect. Stage sets do not simply follow the group:
// arm_linker_variant is in the Linker group but also belongs to the C, C++ and assembly stages,
// and arm_unwind_tables belongs to the C stage alone.
const DravonOptionRow kOptionRows[] = {
    {&D::arm_supply_absolute_file_path, "arm_supply_absolute_file_path", "Compiler", "Supply Absolute File Path", 0,
     "Yes", "No|Yes", 0, true, "2,3,4"},
    {&D::arm_library_check_memory_segment_overflow, "arm_library_check_memory_segment_overflow", "Linker",
     "Check For Memory Segment Overflow", 0, "Yes", "No|Yes", 0, true, "7"},
    {&D::arm_linker_additional_output_file_gap_fill, "arm_linker_additional_output_file_gap_fill", "Linker",
     "Additional Output File Gap Fill Value", 4, "", "", -200, true, "7"},
    {&D::arm_linker_script_generator_default_fill_pattern, "arm_linker_script_generator_default_fill_pattern", "Linker",
     "Default Fill Pattern", 4, "", "", -225, true, "7"},
    {&D::arm_additional_mkld_options, "arm_additional_mkld_options", "Linker",
     "Additional Linker Script Generator Options", 7, "", "", 0, true, "7"},
    {&D::arm_keep_assembly, "arm_keep_assembly", "Compiler", "Keep Assembly Source", 0, "No", "No|Yes", 0, true, "2,3"},
    {&D::arm_keep_preprocessor_output, "arm_keep_preprocessor_output", "Compiler", "Keep Preprocessor Output", 0, "No",
     "No|Yes", 0, true, "2,3,4"},
    {&D::arm_linker_variant, "arm_linker_variant", "Linker", "Linker", 10, "GNU", "GNU|ZARQIN", -70, true, "2,3,4,7"},
    {&D::arm_compiler_variant, "arm_compiler_variant", "Compiler", "Compiler", 10, "gcc", "gcc|clang|ZARQIN", 0, true,
     "2,3"},
    {&D::arm_assembler_variant, "arm_assembler_variant", "Assembler", "Assembler", 10, "gcc", "gcc|clang|ZARQIN", 0,
     true, "4"},
    {&D::arm_linker_treat_warnings_as_errors, "arm_linker_treat_warnings_as_errors", "Linker",
     "Treat Linker Warnings as Errors", 0, "Yes", "No|Yes", -100, true, "7"},
    {&D::arm_linker_no_warn_on_mismatch, "arm_linker_no_warn_on_mismatch", "Linker", "Suppress Warning on Mismatch", 0,
     "No", "No|Yes", -110, true, "7"},
    {&D::arm_linker_allow_multiple_definition, "arm_linker_allow_multiple_definition", "Linker",
     "Allow Multiple Symbol Definition", 0, "No", "No|Yes", -130, true, "7"},
    {&D::arm_linker_emit_relocations, "arm_linker_emit_relocations", "Linker", "Emit Relocations", 0, "Yes", "No|Yes",
     0, false, ""},
    {&D::keep_linker_script_file, "keep_linker_script_file", "Linker", "Keep Linker Script File", 0, "Yes", "No|Yes", 0,
     false, ""},
    {&D::arm_linker_gap_fill, "arm_linker_gap_fill", "Linker", "Gap Fill Value", 2, "0x00", "", 0, false, ""},
    {&D::arm_linker_symbols_files, "arm_linker_symbols_files", "Linker", "Symbols File", 5, "", "", 0, true, "7"},
    {&D::arm_instrument_functions, "arm_instrument_functions", "Code Generation", "Instrument Functions", 0, "No",
     "No|Yes", 0, true, "7"},
    {&D::clang_merge_globals, "clang_merge_globals", "Code Generation", "Merge Globals [clang]", 0, "No", "No|Yes", 0,
     true, "2,3"},
    {&D::arm_use_builtins, "arm_use_builtins", "Code Generation", "Use Builtins", 0, "No", "No|Yes", 0, true, "2,3"},
    {&D::arm_math_errno, "arm_math_errno", "Code Generation", "Math Errno", 0, "Yes", "No|Yes", 0, true, "2,3"},
    {&D::arm_unwind_tables, "arm_unwind_tables", "Code Generation", "Unwind Tables", 0, "No", "No|Yes", 0, true, "2"},
    {&D::linker_log_file, "linker_log_file", "Linker", "Generate Log File [zarqin-ld]", 0, "No", "No|Yes", -190, true,
     "7"},
    {&D::linker_supply_memory_segments, "linker_supply_memory_segments", "Linker",
     "Supply Memory Segments To Linker [zarqin-ld]", 0, "Yes", "No|Yes", -190, true, "7"},
    {&D::link_keep_lto_files, "link_keep_lto_files", "Code Generation",
     "Keep Link Time Optimization Intermediate Files", 0, "No", "No|Yes", 0, true, "7"},
    {&D::link_dedupe_code, "link_dedupe_code", "Linker", "Deduplicate Code Sections [zarqin-ld]", 0, "No", "No|Yes", 0,
     true, "7"},
    {&D::link_dedupe_data, "link_dedupe_data", "Linker", "Deduplicate Data Sections [zarqin-ld]", 0, "No", "No|Yes", 0,
     true, "7"},
    {&D::link_inline, "link_inline", "Linker", "Inline Small Functions [zarqin-ld]", 0, "No", "No|Yes", 0, true, "7"},
    {&D::link_merge_strings, "link_merge_strings", "Linker", "Merge String Constants [zarqin-ld]", 0, "No", "No|Yes", 0,
     true, "7"},
    {&D::use_external_gcc, "use_external_gcc", "Build", "Use External GCC", 0, "No", "No|Yes", 0, false, ""},
    {&D::use_compiler_driver, "use_compiler_driver", "Build", "Use Compiler Driver", 0, "No", "No|Yes", 0, true,
     "2,3,4,7,8"},
};

// Walks the table, reads each definition through its member pointer and compares its fields, its
// lookup by name and its stages. Pointers are compared for the lookup, so it must return the very
// object the member holds, not an equal copy.
TEST(DravonGCCOptionSet, EveryOptionHasItsFieldsTableAndStageSets)
{
    DravonTestSystem system;
    int registered = 0;
    for (const DravonOptionRow& row : kOptionRows) {
        // Adds the key to failure messages, since all rows run through the same lines of checks.
        SCOPED_TRACE(row.key);
        const PropertyClass* definition = system.*row.member;
        // A null member ends the whole test here, not just the row, because the lines below
        // dereference it.
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->name(), QLatin1String(row.key));
        EXPECT_EQ(definition->page(), QLatin1String("Code"));
        EXPECT_EQ(definition->group(), QLatin1String(row.group));
        EXPECT_EQ(definition->title(), QLatin1String(row.title));
        EXPECT_EQ(definition->type(), row.type);
        EXPECT_EQ(definition->defaultValue(), QLatin1String(row.defaultValue));
        EXPECT_EQ(definition->choices(), split(row.choices));
        EXPECT_EQ(definition->order(), row.order);
        // The table has no column for the text; a few descriptions are spelled out in the next
        // test.
        EXPECT_FALSE(definition->description().isEmpty());
        // An unregistered option must be absent from the lookup although its member is set, so
        // null is expected for it.
        EXPECT_EQ(system.findPropertyClass(QLatin1String(row.key)), row.registered ? definition : nullptr);
        EXPECT_EQ(stagesOf(system, definition), QLatin1String(row.stages));
        registered += row.registered;
    }
    // The 31 rows less the 4 unregistered ones (arm_linker_emit_relocations,
    // keep_linker_script_file, arm_linker_gap_fill and use_external_gcc) give 27. The total also
    // catches a change made to the code and to a row's flag together.
    EXPECT_EQ(registered, 27);
}

// Covers what the table has no column for: the special value text, the numeric limits and some
// full descriptions.
TEST(DravonGCCOptionSet, SpecialTextsLimitsAndDescriptions)
{
    DravonTestSystem system;
    EXPECT_EQ(system.arm_linker_additional_output_file_gap_fill->specialValueText(), QLatin1String("None"));
    // The range 0 to 255 is what one unsigned byte can hold; the default "0x00" in the table is
    // its lower end.
    EXPECT_EQ(system.arm_linker_gap_fill->minimum(), 0);
    EXPECT_EQ(system.arm_linker_gap_fill->maximum(), 255);
    EXPECT_EQ(system.clang_merge_globals->description(),
              QLatin1String("Select whether global declarations are merged.  This may reduce code size and increase "
                            "execution speed for some applications.  However, if functions are not used in an "
                            "application and are eliminated by the linker, merged globals may increase the data size "
                            "requirement of an application."));
    EXPECT_EQ(system.arm_linker_gap_fill->description(),
              QLatin1String("The value to fill gaps between sections in ELF file. <i>This property has been "
                            "deprecated, use <b>Linker Options &gt; Additional Output File Gap Fill Value</b> "
                            "instead.</i>"));
    EXPECT_EQ(system.use_compiler_driver->description(), QLatin1String("The build will issue cc commands."));
}

// Checks the values the GCC layer ends up with when it is constructed through this layer: file
// extension, toolchain directory, the two linker flags and an empty tool prefix.
TEST(DravonGCCOptionSet, GCCLayerIsConstructedForTheEditionToolchain)
{
    DravonTestSystem system;
    EXPECT_EQ(system.executableFileExtension(), QLatin1String(".elf"));
    // The default keeps its macros unexpanded, so the raw text is compared and no installed
    // toolchain is needed.
    EXPECT_EQ(system.builtin.build_toolchain_directory->defaultValue(),
              QLatin1String("$(RezovoDir)/gcc/$(GCCTarget)/bin"));
    EXPECT_TRUE(system.groupLinkInputs);
    EXPECT_TRUE(system.supportsSectionGC);
    EXPECT_TRUE(system.gcc_prefix->defaultValue().isEmpty());
}

// The order of buildMacroClasses is part of the check: GCCTarget and LibExt are the last two
// entries, in that order, and GCCPrefix from the lower layer stands ahead of them.
TEST(DravonGCCOptionSet, BuildMacrosFollowTheLowerLayersGCCTargetFirst)
{
    DravonTestSystem system;
    const PropertyClassList& macros = system.buildMacroClasses;
    // Guards the indexing below; with three entries, size - 2 is 1 and the last index is 2.
    ASSERT_GE(macros.size(), 3);
    EXPECT_EQ(macros.at(macros.size() - 2), system.GCCTarget);
    EXPECT_EQ(macros.last(), system.LibExt);
    EXPECT_LT(macros.indexOf(system.GCCPrefix), macros.size() - 2);
    // The definition's name carries the macro syntax, while macroName holds the bare word.
    EXPECT_EQ(system.GCCTarget->name(), QLatin1String("$(GCCTarget)"));
    EXPECT_EQ(system.GCCTarget->macroName, QLatin1String("GCCTarget"));
    EXPECT_EQ(system.GCCTarget->group(), QLatin1String("(Build Macro Values)"));
    EXPECT_EQ(system.GCCTarget->description(), QLatin1String("The value of the <b>GCC Target</b> project property."));
    EXPECT_EQ(system.LibExt->description(), QLatin1String("The architecture and build specific library extension."));
    // LibExt is reachable through its member and through buildMacroClasses, but the lookup by name
    // does not know it.
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("$(LibExt)")), nullptr);
}

// Being left out of the name lookup does not disable an option: a stored value is honoured and a
// missing one falls back to the default, as long as the caller goes through the member.
TEST(DravonGCCOptionSet, UnregisteredOptionsAreStillReadThroughTheirMembers)
{
    DravonTestTree tree;
    tree.set(tree.project, tree.system.use_external_gcc, QStringLiteral("Yes"));
    EXPECT_TRUE(tree.system.usesExternalGcc(tree.project, kCommon));
    // Nothing was stored for this option, so the search through the tree ends at the default of
    // the definition.
    EXPECT_EQ(tree.system.inheritedPropertyValue(tree.project, tree.system.arm_linker_gap_fill, kCommon),
              QLatin1String("0x00"));
}

// Two systems one after the other: the second defines its options afresh and
// the first left nothing behind in shared tables.
TEST(DravonGCCOptionSet, SystemsCanBeMadeAgainAfterDestruction)
{
    for (int i = 0; i < 2; ++i) {
        DravonTestSystem system;
        // The lookup must give this system's own definition, not one left by the system of the
        // previous pass, which was destroyed at the end of the loop body.
        EXPECT_EQ(system.findPropertyClass(QStringLiteral("arm_linker_variant")), system.arm_linker_variant);
        EXPECT_EQ(system.buildMacroClasses.count(system.GCCTarget), 1);
    }
}

// ---------------------------------------------------------------- option lists

TEST(DravonGCCOptionLists, CompilerListExtendsTheGCCLayerUnlessExternalGcc)
{
    DravonTestTree tree;
    DravonTestSystem& system = tree.system;
    ProjectElement* source = tree.file(QStringLiteral("main.c"));

    // The qualified call bypasses virtual dispatch and gives the lower layer's list on its own,
    // which serves as the expected head of the full list.
    PropertyClassList gcc;
    system.GCCProjectSystem::cOptionClasses(source, kCommon, gcc);
    PropertyClassList list;
    system.cOptionClasses(source, kCommon, list);
    // The tail taken below means something only when the head matches, hence an assertion rather
    // than an expectation.
    ASSERT_EQ(list.mid(0, gcc.size()), gcc);
    EXPECT_EQ(keysOf(list.mid(gcc.size())),
              split("arm_keep_assembly|arm_compiler_variant|arm_instrument_functions|clang_merge_globals|"
                    "arm_use_builtins|arm_math_errno|arm_unwind_tables"));

    // Stored on the project and effective for the source file, which is its child. The layer then
    // adds nothing, so the two lists are equal.
    tree.set(tree.project, system.use_external_gcc, QStringLiteral("Yes"));
    PropertyClassList external;
    system.cOptionClasses(source, kCommon, external);
    EXPECT_EQ(external, gcc);
}

// Works like the compiler list test, but takes the StandardProjectSystem version as its reference.
// With an external GCC the three options of this layer disappear.
TEST(DravonGCCOptionLists, AssemblerListExtendsTheStandardLayerUnlessExternalGcc)
{
    DravonTestTree tree;
    DravonTestSystem& system = tree.system;
    ProjectElement* source = tree.file(QStringLiteral("start.s"));

    PropertyClassList standard;
    system.StandardProjectSystem::asmOptionClasses(source, kCommon, standard);
    PropertyClassList list;
    system.asmOptionClasses(source, kCommon, list);
    ASSERT_EQ(list.mid(0, standard.size()), standard);
    EXPECT_EQ(keysOf(list.mid(standard.size())),
              split("arm_keep_preprocessor_output|arm_supply_absolute_file_path|arm_assembler_variant"));

    tree.set(tree.project, system.use_external_gcc, QStringLiteral("Yes"));
    PropertyClassList external;
    system.asmOptionClasses(source, kCommon, external);
    EXPECT_EQ(external, standard);
}

// Makes the same comparison with use_external_gcc off and on. Unlike the compiler and assembler
// lists, the tail must be the same both times, order included.
TEST(DravonGCCOptionLists, LinkerListEndsWithTheEditionOptionsEvenWithExternalGcc)
{
    // Given in the order in which the layer appends them, which is not the order of kOptionRows.
    const QStringList edition =
        split("arm_library_check_memory_segment_overflow|arm_linker_treat_warnings_as_errors|"
              "arm_linker_no_warn_on_mismatch|arm_linker_additional_output_file_gap_fill|"
              "arm_linker_script_generator_default_fill_pattern|arm_additional_mkld_options|"
              "arm_linker_allow_multiple_definition|arm_linker_symbols_files|arm_linker_variant|linker_log_file|"
              "linker_supply_memory_segments|link_keep_lto_files|link_dedupe_code|link_dedupe_data|link_inline|"
              "link_merge_strings");
    for (const char* external : {"No", "Yes"}) {
        SCOPED_TRACE(external);
        // A fresh tree for each pass keeps the setting of one pass out of the next.
        DravonTestTree tree;
        tree.set(tree.project, tree.system.use_external_gcc, QLatin1String(external));
        PropertyClassList gcc;
        tree.system.GCCProjectSystem::linkerOptionClasses(tree.project, kCommon, gcc);
        PropertyClassList list;
        tree.system.linkerOptionClasses(tree.project, kCommon, list);
        ASSERT_EQ(list.mid(0, gcc.size()), gcc);
        EXPECT_EQ(keysOf(list.mid(gcc.size())), edition);
    }
}

// This layer contributes nothing to archives: the virtual call must give the same list as the
// StandardProjectSystem version.
TEST(DravonGCCOptionLists, ArchiverListIsTheStandardLayers)
{
    DravonTestTree tree;
    PropertyClassList standard;
    tree.system.StandardProjectSystem::archiverOptionClasses(tree.project, kCommon, standard);
    PropertyClassList list;
    tree.system.archiverOptionClasses(tree.project, kCommon, list);
    EXPECT_EQ(list, standard);
}

// The type text passed in decides, not the type of the element: the tree's project is an
// Executable throughout, yet the Staging case must not contain the option.
TEST(DravonGCCOptionLists, CompilerDriverIsOfferedByBuildingProjectTypesOnly)
{
    const struct {
        const char* type;
        bool offered;
    } cases[] = {{"Executable", true}, {"Library", true},    {"Object file", true},
                 {"Staging", false},   {"Combining", false}, {"Externally Built Executable", false}};
    DravonTestTree tree;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        PropertyClassList list;
        tree.system.projectTypeOptionClasses(tree.project, kCommon, list, QLatin1String(c.type));
        EXPECT_EQ(list.contains(tree.system.use_compiler_driver), c.offered);
        // Both options are in the Build group, but use_external_gcc is not offered for any of
        // these types.
        EXPECT_FALSE(list.contains(tree.system.use_external_gcc));
    }
}

// Callers may pass a list that already has entries. The method must add what is missing, leave
// existing entries where they are and repeat none.
TEST(DravonGCCOptionLists, AppendingKeepsTheFirstPlaceAndIsIdempotent)
{
    DravonTestTree tree;
    ProjectElement* source = tree.file(QStringLiteral("main.c"));
    PropertyClassList once;
    tree.system.cOptionClasses(source, kCommon, once);

    PropertyClassList twice;
    tree.system.cOptionClasses(source, kCommon, twice);
    tree.system.cOptionClasses(source, kCommon, twice);
    EXPECT_EQ(twice, once);

    PropertyClassList seeded;
    // This option is normally the last entry of the compiler list. Put in beforehand, it must stay
    // first and be counted once, with the total size unchanged.
    seeded.append(tree.system.arm_unwind_tables);
    tree.system.cOptionClasses(source, kCommon, seeded);
    EXPECT_EQ(seeded.first(), tree.system.arm_unwind_tables);
    EXPECT_EQ(seeded.count(tree.system.arm_unwind_tables), 1);
    EXPECT_EQ(seeded.size(), once.size());
}

// ---------------------------------------------------------------- tests

TEST(DravonGCCTests, OwnToolchainAndCompilerDriverNeedTheExactTexts)
{
    // Each text is stored in both options, so one row answers two questions: "Yes" turns on the
    // driver and leaves the linker answer false. Lower case or a trailing space must not match. A
    // null value means that nothing is stored and the defaults apply.
    const struct {
        const char* value;
        bool ownLinker;
        bool driver;
    } cases[] = {{nullptr, false, false},   {"ZARQIN", true, false}, {"zarqin", false, false},
                 {"ZARQIN ", false, false}, {"Yes", false, true},    {"yes", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(default)");
        DravonTestTree tree;
        if (c.value) {
            tree.set(tree.project, tree.system.arm_linker_variant, QLatin1String(c.value));
            tree.set(tree.project, tree.system.use_compiler_driver, QLatin1String(c.value));
        }
        EXPECT_EQ(tree.system.isOwnToolchain(tree.project, kCommon), c.ownLinker);
        EXPECT_EQ(tree.system.usesCompilerDriver(tree.project, kCommon), c.driver);
    }
}

// The nodes are made without files on disk, so the answers come from the project tree alone: the C
// and C++ sources qualify, the assembly source and the header do not.
TEST(DravonGCCTests, SyntaxCheckAndAnalysisApplyToCompiledSources)
{
    DravonTestTree tree;
    const struct {
        const char* file;
        bool applies;
    } cases[] = {{"main.c", true}, {"main.cpp", true}, {"start.s", false}, {"api.h", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ProjectElement* file = tree.file(QLatin1String(c.file));
        EXPECT_EQ(tree.system.canCheckSyntax(file, kCommon), c.applies);
        EXPECT_EQ(tree.system.canAnalyze(file, kCommon), c.applies);
    }
}

TEST(DravonGCCTests, TargetTripleOfThisLayerIsEmpty)
{
    DravonTestSystem system;
    QStringList arguments{QStringLiteral("x")};
    // The qualified call reaches the layer's own version; an unqualified one would run the test
    // system's override and append its marker triple. The entry "x" shows that existing arguments
    // are left as they were.
    system.DravonGCCProjectSystem::targetTripleOptions(nullptr, kCommon, arguments);
    EXPECT_EQ(arguments, QStringList{QStringLiteral("x")});
}

TEST(ClangSupport, LinuxCountsAsSupportedAndTheMessageNamesTheMacOSRelease)
{
    // The version test asks for macOS 10.9 or later; on Linux clang is usable.
    EXPECT_TRUE(isClangSupported());
    EXPECT_EQ(clangUnsupportedMessage(), QStringLiteral("Clang requires Mac OS X 10.9 Mavericks or later"));
}

} // namespace
