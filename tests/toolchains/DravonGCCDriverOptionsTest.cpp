/*
 * Checks the driver options that this layer puts behind those of the GCC layer when linking,
 * compiling and assembling. Each test walks a table whose rows name the settings and the expected
 * words, parted by "|"; a row gets its own DravonTestTree, so no setting leaks into the next.
 * editionOptions asks both layers about the same element and returns the tail, which keeps
 * GCC-layer options out of the expected lists. Words are compared in order, so moving an option
 * breaks a row even when the set of options stays the same.
 */
#include "DravonGCCTestSystem.h"

#include "ConfigurationNames.h"
#include "OptionWords.h"
#include "QtTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using testconfigurations::kCommon;

using optionwords::split;

using DriverSettings = std::vector<std::pair<PropertyClass * DravonGCCProjectSystem::*, const char*>>;
using D = DravonGCCProjectSystem;

// What this layer appends after the GCC layer's driver options.
QStringList editionOptions(DravonTestTree& tree, ProjectElement* element, BuildKind kind)
{
    // The qualified call goes past the override to the GCC layer, so both lists come from the same
    // element and settings.
    QStringList gcc;
    tree.system.GCCProjectSystem::compilerOptions(element, kCommon, kind, gcc);
    QStringList all;
    tree.system.compilerOptions(element, kCommon, kind, all);
    // Cutting by count is right only if the GCC words come first and unchanged. A failure here
    // does not leave the function, so the caller still compares the tail.
    EXPECT_EQ(all.mid(0, gcc.size()), gcc);
    return all.mid(gcc.size());
}

TEST(DravonGCCDriverOptions, LinkOptionsByLinkerVariant)
{
    // The first row shows three options that are on without any setting, which is why rows wanting
    // a shorter list turn them off with "No". The variant text is matched by case: "zarqin" gets
    // the GNU words. "$(ProjectName).sym" must be expanded to give app.sym.
    const struct {
        const char* name;
        DriverSettings settings;
        const char* expected;
    } cases[] = {
        {"GNU defaults", {}, "-we|-kldscript|-emit-relocs"},
        {"ZARQIN defaults",
         {{&D::arm_linker_variant, "ZARQIN"}},
         "-zarqin|-placementsegments|FLASH RX 0x00000000 0x00001000;RAM RWX 0x20000000 0x00000800|-we|-kldscript|"
         "-emit-relocs"},
        {"ZARQIN without segments",
         {{&D::arm_linker_variant, "ZARQIN"}, {&D::linker_supply_memory_segments, "No"}},
         "-zarqin|-we|-kldscript|-emit-relocs"},
        {"ZARQIN linker optimisations",
         {{&D::arm_linker_variant, "ZARQIN"},
          {&D::linker_supply_memory_segments, "No"},
          {&D::link_dedupe_code, "Yes"},
          {&D::link_dedupe_data, "Yes"},
          {&D::link_inline, "Yes"},
          {&D::link_merge_strings, "Yes"},
          {&D::arm_linker_treat_warnings_as_errors, "No"},
          {&D::keep_linker_script_file, "No"},
          {&D::arm_linker_emit_relocations, "No"}},
         "-zarqin|-Wl,--dedupe-code|-Wl,--dedupe-data|-Wl,--dedupe-data|-Wl,--merge-strings"},
        {"ZARQIN inline alone",
         {{&D::arm_linker_variant, "ZARQIN"},
          {&D::linker_supply_memory_segments, "No"},
          {&D::link_inline, "Yes"},
          {&D::arm_linker_treat_warnings_as_errors, "No"},
          {&D::keep_linker_script_file, "No"},
          {&D::arm_linker_emit_relocations, "No"}},
         "-zarqin|-Wl,--dedupe-data"},
        {"GNU every flag",
         {{&D::link_dedupe_code, "Yes"},
          {&D::link_dedupe_data, "Yes"},
          {&D::link_inline, "Yes"},
          {&D::link_merge_strings, "Yes"},
          {&D::arm_linker_no_warn_on_mismatch, "Yes"},
          {&D::arm_linker_additional_output_file_gap_fill, "0xff"},
          {&D::arm_linker_allow_multiple_definition, "Yes"},
          {&D::arm_linker_symbols_files, "$(ProjectName).sym"}},
         "-we|-nowarn-mismatch|-kldscript|-fill=0xff|-allow-multiple-definition|-emit-relocs|-symbols=app.sym"},
        {"other variant text", {{&D::arm_linker_variant, "zarqin"}}, "-we|-kldscript|-emit-relocs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DravonTestTree tree;
        // RAM is listed first with short numbers, while the expected text has FLASH first and
        // eight digits: 0x800 becomes 0x00000800. A plain copy of the setting would not match.
        tree.set(tree.project, tree.system.linker_section_placements_segments,
                 QStringLiteral("RAM RWX 0x20000000 0x800;FLASH RX 0x0 0x1000"));
        // The table holds pointers to members because the PropertyClass objects belong to a system
        // that is created anew for each row.
        for (const auto& setting : c.settings)
            tree.set(tree.project, tree.system.*setting.first, QLatin1String(setting.second));
        EXPECT_EQ(editionOptions(tree, tree.project, BuildKind::Link), split(c.expected));
    }
}

// The text is read as a C number up to the first character that does not fit, then cut to its low
// byte. So "017" is octal 15 and gives 0x0f, "0x1a5" gives 0xa5, and "12abc" gives 12, or 0x0c. A
// low byte of 0 gives no option, which is why "0x100" behaves like "0" and "None".
TEST(DravonGCCDriverOptions, GapFillKeepsTheLowByteOfACNumber)
{
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {{"255", "-fill=0xff"},  {"0xff", "-fill=0xff"},
                 {"0XFF", "-fill=0xff"}, {"7", "-fill=0x07"},
                 {"017", "-fill=0x0f"},  {"0x1a5", "-fill=0xa5"},
                 {"None", ""},           {"0", ""},
                 {"0x100", ""},          {"", ""},
                 {"12abc", "-fill=0x0c"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        DravonTestTree tree;
        tree.set(tree.project, tree.system.arm_linker_treat_warnings_as_errors, QStringLiteral("No"));
        tree.set(tree.project, tree.system.keep_linker_script_file, QStringLiteral("No"));
        tree.set(tree.project, tree.system.arm_linker_emit_relocations, QStringLiteral("No"));
        tree.set(tree.project, tree.system.arm_linker_additional_output_file_gap_fill, QLatin1String(c.value));
        EXPECT_EQ(editionOptions(tree, tree.project, BuildKind::Link), split(c.expected));
    }
}

// Segments of a memory-map file: read-only ones are "RX", the others "RWX",
// sizes count the last address; a map without segments gives no option.
TEST(DravonGCCDriverOptions, SegmentsOfAMemoryMapFile)
{
    // The ALL row has no access attribute and a size that needs all 32 bits, so it covers the
    // writable default as well as a size that a signed int cannot hold.
    const struct {
        const char* map;
        const char* expected;
    } cases[] = {
        {"<MemorySegment name=\"FLASH\" start=\"0x0\" size=\"0x1000\" access=\"ReadOnly\"/>"
         "<MemorySegment name=\"RAM\" start=\"0x20000000\" size=\"0x1000\" access=\"Read/Write\"/>",
         "-zarqin|-placementsegments|FLASH RX 0x00000000 0x00001000;RAM RWX 0x20000000 0x00001000"},
        {"<MemorySegment name=\"ROM\" start=\"0x08000000\" size=\"0x00100000\" access=\"ReadOnly\"/>",
         "-zarqin|-placementsegments|ROM RX 0x08000000 0x00100000"},
        {"<MemorySegment name=\"ALL\" start=\"0x0\" size=\"0xFFFFFFFF\"/>",
         "-zarqin|-placementsegments|ALL RWX 0x00000000 0xffffffff"},
        {"", "-zarqin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        DravonTestTree tree;
        tree.write(QStringLiteral("board.xml"),
                   QByteArray("<!DOCTYPE Board_Memory_Definition_File>\n<Root>") + c.map + "</Root>\n");
        tree.set(tree.project, tree.system.linker_memory_map_file, QStringLiteral("board.xml"));
        // Not read while a memory map exists.
        tree.set(tree.project, tree.system.linker_section_placements_segments, QStringLiteral("X RX 0x90000000 0x10"));
        // The GNU variant gets no -placementsegments, so the rows need this one to show the
        // segments.
        tree.set(tree.project, tree.system.arm_linker_variant, QStringLiteral("ZARQIN"));
        tree.set(tree.project, tree.system.arm_linker_treat_warnings_as_errors, QStringLiteral("No"));
        tree.set(tree.project, tree.system.keep_linker_script_file, QStringLiteral("No"));
        tree.set(tree.project, tree.system.arm_linker_emit_relocations, QStringLiteral("No"));
        EXPECT_EQ(editionOptions(tree, tree.project, BuildKind::Link), split(c.expected));
    }
}

// The build kind decides which variant setting counts: the compiler's for C and C++, the
// assembler's for assembly. Thus a clang compiler with a ZARQIN assembler gives "-zarqin" for
// start.s, and unwind tables add nothing there. The order of the words is fixed by the layer, not
// by the order of the settings.
TEST(DravonGCCDriverOptions, CompileAndAssembleOptions)
{
    const struct {
        const char* name;
        const char* file;
        BuildKind kind;
        DriverSettings settings;
        const char* expected;
    } cases[] = {
        {"C defaults", "main.c", BuildKind::CompileC, {}, ""},
        {"kept files and switches",
         "main.c",
         BuildKind::CompileC,
         {{&D::arm_instrument_functions, "Yes"},
          {&D::arm_use_builtins, "Yes"},
          {&D::arm_keep_preprocessor_output, "Yes"},
          {&D::arm_keep_assembly, "Yes"}},
         "-kasm|-kpp|-builtins|-instrument"},
        {"clang compiler with unwind tables",
         "main.cpp",
         BuildKind::CompileCpp,
         {{&D::arm_compiler_variant, "clang"}, {&D::arm_unwind_tables, "Yes"}},
         "-clang|-unwindtables"},
        {"own compiler",
         "main.c",
         BuildKind::CompileC,
         {{&D::arm_compiler_variant, "ZARQIN"}, {&D::arm_assembler_variant, "clang"}},
         "-zarqin"},
        {"assembler variant only for assembly",
         "start.s",
         BuildKind::Assemble,
         {{&D::arm_compiler_variant, "clang"}, {&D::arm_assembler_variant, "ZARQIN"}, {&D::arm_unwind_tables, "Yes"}},
         "-zarqin"},
        {"clang assembler", "start.s", BuildKind::Assemble, {{&D::arm_assembler_variant, "clang"}}, "-clang"},
        {"other variant text", "main.c", BuildKind::CompileC, {{&D::arm_compiler_variant, "Clang"}}, ""},
        {"link options stay out",
         "main.c",
         BuildKind::CompileC,
         {{&D::arm_linker_variant, "ZARQIN"}, {&D::arm_linker_additional_output_file_gap_fill, "255"}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DravonTestTree tree;
        ProjectElement* file = tree.file(QLatin1String(c.file));
        // Settings go on the project while the options are asked for the file, so each row also
        // relies on the file inheriting them.
        for (const auto& setting : c.settings)
            tree.set(tree.project, tree.system.*setting.first, QLatin1String(setting.second));
        EXPECT_EQ(editionOptions(tree, file, c.kind), split(c.expected));
    }
}

TEST(DravonGCCDriverOptions, CodecLosesItsSpaces)
{
    const struct {
        const char* codec;
        const char* expected;
    } cases[] = {{"ISO 8859-1", "-codec=ISO8859-1"}, {"UTF-8", "-codec=UTF-8"}, {"Default", ""}, {nullptr, ""}};
    // A null codec leaves the property unset, unlike "Default", which is set as text; neither
    // gives an option.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codec ? c.codec : "(unset)");
        DravonTestTree tree;
        ProjectElement* file = tree.file(QStringLiteral("main.c"));
        if (c.codec)
            tree.set(file, tree.system.builtin.file_codec, QLatin1String(c.codec));
        EXPECT_EQ(editionOptions(tree, file, BuildKind::CompileC), split(c.expected));
        // The codec concerns source text, so the same file asked about as a link step must not
        // yield it.
        EXPECT_TRUE(editionOptions(tree, file, BuildKind::Link).filter(QStringLiteral("-codec")).isEmpty());
    }
}

} // namespace
