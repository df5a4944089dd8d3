/*
 * Checks the ARM project system from two sides: the option definitions it registers, and the
 * results it computes from stored option values. Definition tests build a bare system with
 * makeSystem and compare titles, defaults, choices and stage sets against literal tables. Value
 * tests build an ARMTree, write options under a configuration name such as "Debug", then query the
 * system for the core type, architecture, register description or driver arguments. Writes go by
 * option name, and reads resolve through the project, the solution, "Common" and inherited
 * configurations, so where a value is written matters as much as what it is. The tree also
 * publishes its system through g_projectSystem, which must point at a live system while the tree
 * is in use.
 */
#include "toolchains/ARMProjectSystem.h"

#include "ConfigurationNames.h"
#include "OptionWords.h"
#include "project/builder/Builder.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/options/ProjectPropertyValue.h"
#include "toolchains/SVDFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <map>
#include <memory>

namespace {

using testconfigurations::kCommon;
using testconfigurations::kDebug;

using optionwords::split;

// One ARM project system (published like the command-line tool's) with a
// solution and an executable project in a temporary directory.
struct ARMTree {
    // The system is constructed in the initializer list and published before the solution is
    // created, so code that reads g_projectSystem during creation or updating finds this system.
    // The solution must exist before the project, which is created inside it with its own "app"
    // subdirectory.
    explicit ARMTree(bool cortexMOnly = false)
        : system(QStringLiteral("$(RezovoDir)/targets/project_templates.xml"), {}, cortexMOnly)
    {
        g_projectSystem = &system;
        solution = system.createSolution(QStringLiteral("sol"), dir.path());
        project = system.createProject(solution, QStringLiteral("app"), dir.path() + QStringLiteral("/app"),
                                       QStringLiteral("Executable"));
        system.updateSolution(nullptr);
    }
    // Clears the global pointer only if it still names this tree's system. If another system has
    // been published in the meantime, that one stays in place.
    ~ARMTree()
    {
        if (g_projectSystem == &system)
            g_projectSystem = nullptr;
    }

    // Stores the text under the option's name, not under the definition object. Two definitions
    // with the same name therefore write the same slot, which the stack size test relies on.
    void set(ProjectElement* element, const QString& configuration, const PropertyClass* option, const QString& text)
    {
        system.setProperty(element, option->name(), configuration, text);
    }
    // Sets every option of the map on the project in "Debug"; keys are option names.
    void setAll(const std::map<QString, QString>& values)
    {
        // The map iterates in sorted key order, so the writes do not follow the order in which a
        // test lists its values. The calls go straight to setProperty, so a core type set here
        // does not rewrite the stored architecture.
        for (const auto& entry : values)
            system.setProperty(project, entry.first, kDebug, entry.second);
    }

    // Declared before the system so that it is constructed first and destroyed last: the directory
    // passed to createSolution exists for the system's whole lifetime. Moving it below would
    // remove the directory while the system is still alive.
    QTemporaryDir dir;
    ARMProjectSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
};

// Builds a system with no templates file and no solution, which is enough to inspect definitions.
// It leaves g_projectSystem untouched, so tests that store or read project values use ARMTree
// instead.
std::unique_ptr<ARMProjectSystem> makeSystem(bool cortexMOnly)
{
    return std::make_unique<ARMProjectSystem>(QString(), QStringList(), cortexMOnly);
}

// The stage sets a definition belongs to, among C, C++, assembly and linking.
QString stagesOf(const ARMProjectSystem& system, const PropertyClass* definition)
{
    // Each matching set appends its index as a digit in ascending order: 2 for C, 3 for C++, 4 for
    // assembly, 7 for linking. A definition in the first three sets gives "234", and one in none
    // of them gives an empty string.
    QString stages;
    for (int kind : {2, 3, 4, 7}) {
        if (system.stageOptionSets[kind].count(definition))
            stages += QString::number(kind);
    }
    return stages;
}

// Constructs the system without opening anything, then probes definitions that come from different
// layers. This pins that they are all created by the constructor and do not depend on a loaded
// solution.
TEST(ARMProjectSystem, WholeLayerStackExistsBeforeASolutionIsOpened)
{
    ARMProjectSystem system(QStringLiteral("$(RezovoDir)/targets/project_templates.xml"), {}, false);
    EXPECT_FALSE(system.hasSolution());
    EXPECT_EQ(system.templatesFile, QStringLiteral("$(RezovoDir)/targets/project_templates.xml"));
    EXPECT_EQ(system.platformName(), QStringLiteral("ARM"));
    EXPECT_EQ(system.objectFileExtension(), QStringLiteral(".o"));
    EXPECT_EQ(system.executableFileExtension(), QStringLiteral(".elf"));
    // One option of each layer, found by key.
    for (const char* key : {"build_intermediate_directory", "linker_keep_symbols", "gcc_optimization_level",
                            "arm_linker_variant", "arm_core_type", "arm_linker_heap_size"})
        EXPECT_NE(system.findPropertyClass(QString::fromUtf8(key)), nullptr) << key;

    // Lower-layer options the ARM layer adjusts.
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("double_is_float")), nullptr);
    // The definition object still exists as a member although the lookup by key no longer finds
    // it. Code holding the member can go on using it, while a search by option name gets null.
    EXPECT_NE(system.double_is_float, nullptr);
    EXPECT_EQ(system.builtin.property_groups_file_path->defaultValue(), QStringLiteral("None"));
    EXPECT_EQ(system.linker_keep_symbols->defaultValue(), QStringLiteral("_vectors"));
    EXPECT_EQ(system.gcc_entry_point->defaultValue(), QStringLiteral("reset_handler"));
    EXPECT_EQ(system.gcc_omit_frame_pointer->defaultValue(), QStringLiteral("Yes"));
    EXPECT_EQ(system.gcc_short_enum->defaultValue(), QStringLiteral("Minimal Container Size"));

    // The target macros close the build-macro list, after the lower layers' ones.
    const QStringList expected = split("$(GCCTarget)|$(LibExt)|$(CoreType)|$(Arch)|$(Endian)|$(FPU)|$(FPU2)|$(FPU3)|"
                                       "$(FPABI)|$(DeviceName)");
    // Guards the start index of the loop below: with fewer macros than the ten expected names, the
    // subtraction would go negative and at() would be called out of range.
    ASSERT_GE(system.buildMacroClasses.size(), expected.size());
    QStringList last;
    // Walks just the tail of the list. With 30 macros, for example, the ten expected names would
    // be read from indexes 20 to 29, so lower layers may add macros without breaking this test as
    // long as the ARM ones stay last.
    for (int i = system.buildMacroClasses.size() - expected.size(); i < system.buildMacroClasses.size(); ++i) {
        const PropertyClass* macro = system.buildMacroClasses.at(i);
        last.append(macro->name());
        EXPECT_EQ(macro->page(), QStringLiteral("Properties"));
        EXPECT_EQ(macro->type(), PropertyClass::String);
    }
    // Compares names and order together, so swapping two target macros fails even though both are
    // present.
    EXPECT_EQ(last, expected);
    EXPECT_EQ(system.FPU2->description(),
              QStringLiteral("Alternative value of the <b>ARM FPU Type</b> project property."));
    EXPECT_EQ(system.DeviceName->macroName, QStringLiteral("DeviceName"));
}

// Rows of the option set: key, title, type, default, choices ("|"-joined,
// "-" for none), page, group, order and stage sets, as shown by the
// definition that the option-name table yields.
struct OptionRow {
    const char* key;
    const char* title;
    unsigned type;
    const char* defaultValue;
    // "-" stands for an empty choice list. Boolean options occur in both forms: some list "No|Yes"
    // explicitly and others have no choices at all.
    const char* choices;
    const char* page;
    const char* group;
    // Most rows hold 0. The DebugIO implementation row expects -220 and the ELF section loading
    // row -85.
    int order;
    // Digits in the form stagesOf returns, for example "23" for C and C++ without assembly. An
    // empty string means the option belongs to none of the four stage sets, as with the debugger
    // rows.
    const char* stages;
};

// The rows run from code generation through library, memory area and linker options to debugger
// options. Heap size is the one row with "2347": besides linking it belongs to the compile and
// assembly sets, and its description promises a preprocessor define with its value. The row for
// arm_linker_stack_size describes "Main Stack Size", because that is the definition the lookup
// returns for a key that two definitions share.
const OptionRow kFullOptionRows[] = {
    {"arm_instruction_set", "Instruction Set", PropertyClass::Enumeration, "ARM", "ARM|Thumb", "Code",
     "Code Generation", 0, "234"},
    {"arm_architecture", "ARM Architecture", PropertyClass::Enumeration, "v4T",
     "v4T|v5TE|v6|v6M|v7M|v7EM|v7R|v7A|v8A|v8R|v8M_Baseline|v8M_Mainline|None", "Code", "Code Generation", 0, "234"},
    {"arm_core_type", "ARM Core Type", PropertyClass::Enumeration, "None",
     "ARM7TDMI|ARM7TDMI-S|ARM720T|ARM920T|ARM946E-S|ARM966E-S|ARM968E-S|ARM926EJ-S|ARM1136J-S|ARM1136JF-S|"
     "ARM1176JZ-S|ARM1176JZF-S|Cortex-M0|Cortex-M0+|Cortex-M1|Cortex-M23|Cortex-M3|Cortex-M33|Cortex-M4|Cortex-M7|"
     "Cortex-R4|Cortex-R4F|Cortex-R5|Cortex-R7|Cortex-R8|Cortex-R52|Cortex-A5|Cortex-A7|Cortex-A8|Cortex-A9|"
     "Cortex-A15|Cortex-A17|Cortex-A32|Cortex-A35|Cortex-A53|Cortex-A57|Cortex-A72|Cortex-A73|Cortex-A75|XScale|None",
     "Code", "Code Generation", 0, "234"},
    {"arm_fpu_type", "ARM FPU Type", PropertyClass::Enumeration, "None",
     "VFP|VFP9|VFPv3-D32|VFPv3-D16|VFPv4-D32|VFPv4-D16|FPv4-SP-D16|FPv5-SP-D16|FPv5-D16|FP-ARMv8|None", "Code",
     "Code Generation", 0, "234"},
    {"arm_advanced_SIMD_type", "ARM Advanced SIMD Type", PropertyClass::Enumeration, "None", "NEON|None", "Code",
     "Code Generation", 0, "234"},
    {"arm_advanced_SIMD_auto_vectorize", "ARM Advanced SIMD Auto Vectorize", PropertyClass::Boolean, "No", "No|Yes",
     "Code", "Code Generation", 0, "23"},
    {"arm_fp_abi", "ARM FP ABI Type", PropertyClass::Enumeration, "Soft", "Soft|SoftFP|Hard|None", "Code",
     "Code Generation", 0, "234"},
    {"arm_endian", "Byte Order", PropertyClass::Enumeration, "Little", "Little|Big|BE-8", "Code", "Code Generation", 0,
     "234"},
    {"arm_cm0_has_small_multiplier", "CM0/CM0+/CM1 Has Small Multiplier", PropertyClass::Boolean, "No", "No|Yes",
     "Code", "Code Generation", 0, "23"},
    {"arm_v7_has_divide_instructions", "v7A/v7R Has Integer Divide Instructions", PropertyClass::Boolean, "No",
     "No|Yes", "Code", "Code Generation", 0, "234"},
    {"arm_v8M_has_cmse", "v8M Has CMSE Instructions", PropertyClass::Boolean, "No", "No|Yes", "Code", "Code Generation",
     0, "234"},
    {"arm_v8M_has_dsp", "v8M Has DSP Instructions", PropertyClass::Boolean, "No", "No|Yes", "Code", "Code Generation",
     0, "234"},
    {"arm_v8A_has_crc", "v8A Has CRC Instructions", PropertyClass::Boolean, "No", "No|Yes", "Code", "Code Generation",
     0, "234"},
    {"arm_v8A_has_crypto", "v8A Has Crypto Instructions", PropertyClass::Boolean, "No", "No|Yes", "Code",
     "Code Generation", 0, "234"},
    {"arm_unaligned_access", "Unaligned Access Support.", PropertyClass::Enumeration, "Auto", "Yes|No|Auto", "Code",
     "Code Generation", 0, "23"},
    {"arm_long_calls", "Long Calls", PropertyClass::Boolean, "No", "-", "Code", "Code Generation", 0, "23"},
    {"arm_interwork", "ARM/Thumb Interworking", PropertyClass::Enumeration, "Default", "Yes|No|Default", "Code",
     "Code Generation", 0, "234"},

    {"arm_library_instruction_set", "Library Instruction Set", PropertyClass::Enumeration, "ARM", "ARM|Thumb", "Code",
     "Library", 0, "7"},
    {"arm_library_optimization", "Library Optimization", PropertyClass::Enumeration, "Fast", "Fast|Small", "Code",
     "Library", 0, "7"},
    {"arm_library_architecture", "Library ARM Architecture", PropertyClass::Enumeration, "Default",
     "v4T|v5TE|v6|v6M|v7M|v7EM|v7R|v7A|v8A|v8R|v8M_Baseline|v8M_Mainline|None|Default", "Code", "Library", 0, "7"},
    {"arm_linker_irq_stack_size", "Stack Size (IRQ Mode)", PropertyClass::IntegerRange, "256", "-", "Code",
     "Runtime Memory Area", 0, "7"},
    {"arm_linker_fiq_stack_size", "Stack Size (FIQ Mode)", PropertyClass::IntegerRange, "256", "-", "Code",
     "Runtime Memory Area", 0, "7"},
    {"arm_linker_svc_stack_size", "Stack Size (Supervisor Mode)", PropertyClass::IntegerRange, "0", "-", "Code",
     "Runtime Memory Area", 0, "7"},
    {"arm_linker_abt_stack_size", "Stack Size (Abort Mode)", PropertyClass::IntegerRange, "0", "-", "Code",
     "Runtime Memory Area", 0, "7"},
    {"arm_linker_und_stack_size", "Stack Size (Undefined Mode)", PropertyClass::IntegerRange, "0", "-", "Code",
     "Runtime Memory Area", 0, "7"},
    {"arm_linker_heap_size", "Heap Size", PropertyClass::IntegerRange, "1024", "-", "Code", "Runtime Memory Area", 0,
     "2347"},
    {"arm_link_debugio_type", "DebugIO Implementation", PropertyClass::Enumeration, "Default",
     "Default|Breakpoint|DCC|Memory Poll", "Code", "Linker", -220, "7"},
    {"arm_linker_stack_size", "Main Stack Size", PropertyClass::IntegerRange, "1024", "-", "Code",
     "Runtime Memory Area", 0, "7"},
    {"arm_linker_process_stack_size", "Process Stack Size", PropertyClass::IntegerRange, "0", "-", "Code",
     "Runtime Memory Area", 0, "7"},
    {"arm_linker_cmse_import_library_file_name", "CMSE Import Library File", PropertyClass::FileName, "", "-", "Code",
     "Linker", 0, "7"},
    {"arm_linker_check_cmse_import_library_file_name", "Check CMSE Import Library File", PropertyClass::FileName, "",
     "-", "Code", "Linker", 0, "7"},

    {"arm_debugIO_Implementation", "Default debugIO implementation", PropertyClass::Enumeration, "None",
     "None|Breakpoint|DCC", "Debug", "Debugger", 0, ""},
    {"undefHandler_name", "UNDEF handler name", PropertyClass::String, "undef_handler", "-", "Debug", "Debugger", 0,
     ""},
    {"swiHandler_name", "SWI Handler Name", PropertyClass::String, "swi_handler", "-", "Debug", "Debugger", 0, ""},
    {"pabortHandler_name", "PABORT Handler Name", PropertyClass::String, "pabort_handler", "-", "Debug", "Debugger", 0,
     ""},
    {"dabortHandler_name", "DABORT Handler Name", PropertyClass::String, "dabort_handler", "-", "Debug", "Debugger", 0,
     ""},
    {"irqHandler_name", "IRQ Handler Name", PropertyClass::String, "irq_handler", "-", "Debug", "Debugger", 0, ""},
    {"fiqHandler_name", "FIQ Handler Name", PropertyClass::String, "fiq_handler", "-", "Debug", "Debugger", 0, ""},
    {"reservedMember_name", "Reserved Member Name", PropertyClass::String, "reserved", "-", "Debug", "Debugger", 0, ""},
    {"debug_type_file", "Type Interpretation File", PropertyClass::FileName, "", "-", "Debug", "Debugger", 0, ""},
    {"debug_ignore_debug_aranges", "Ignore .debug_aranges Section", PropertyClass::Boolean, "No", "-", "Debug",
     "Debugger", 0, ""},
    {"debug_ignore_debug_frame", "Ignore .debug_frame Section", PropertyClass::Boolean, "No", "-", "Debug", "Debugger",
     0, ""},
    {"debug_load_sections", "Load ELF Sections", PropertyClass::Enumeration, "No", "Yes|No", "Debug", "Loader", -85,
     ""},
    {"debug_enable_VQX", "VQX Enable", PropertyClass::Boolean, "Yes", "-", "Debug", "Debugger", 0, ""},
    {"debug_VQXCB", "VQX Control Block Address", PropertyClass::String, "_ZARQIN_VQX", "-", "Debug", "Debugger", 0, ""},
    {"debug_VQX_channel", "VQX Channel Number", PropertyClass::IntegerRange, "0", "-", "Debug", "Debugger", 0, ""},
    {"debug_restrict_memory_access", "Restrict Memory Access", PropertyClass::Boolean, "Yes", "-", "Debug", "Debugger",
     0, ""},
    {"debug_memory_upload_page_size", "Memory Upload Page Size", PropertyClass::Integer, "1024", "-", "Debug",
     "Debugger", 0, ""},
    {"debug_stack_pointer_start", "Starting Stack Pointer Value", PropertyClass::String, "", "-", "Debug", "Debugger",
     0, ""},
    {"debug_load_file_offset", "Load Offset", PropertyClass::String, "", "-", "Debug", "Debugger", 0, ""},
    {"debug_load_file_limit", "Load Offset Symbol Limit", PropertyClass::String, "", "-", "Debug", "Debugger", 0, ""},
};

// Looks up each row by key in the full, not Cortex-M-only, system and compares the fields one by
// one. A new option does not fail this test until it gets a row, but changing a listed default,
// group or stage set does.
TEST(ARMProjectSystem, FullOptionSetByKey)
{
    const auto system = makeSystem(false);
    for (const OptionRow& row : kFullOptionRows) {
        // Adds the key to every failure message inside the loop, since the assertions themselves
        // look the same for all rows.
        SCOPED_TRACE(row.key);
        const PropertyClass* definition = system->findPropertyClass(QString::fromUtf8(row.key));
        // A missing key ends the test here, because the checks below dereference the pointer.
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->title(), QString::fromUtf8(row.title));
        EXPECT_EQ(definition->type(), row.type);
        EXPECT_EQ(definition->defaultValue(), QString::fromUtf8(row.defaultValue));
        const QString choices = QString::fromUtf8(row.choices);
        // The "-" marker is translated to an empty list before split is used, so that it is not
        // taken for a choice named "-".
        EXPECT_EQ(definition->choiceValues(), choices == QLatin1String("-") ? QStringList() : split(row.choices));
        EXPECT_EQ(definition->page(), QString::fromUtf8(row.page));
        EXPECT_EQ(definition->group(), QString::fromUtf8(row.group));
        EXPECT_EQ(definition->order(), row.order);
        EXPECT_EQ(stagesOf(*system, definition), QString::fromUtf8(row.stages));
        // Only presence is checked for all rows. Exact wording is pinned for selected options in
        // the next test.
        EXPECT_FALSE(definition->description().isEmpty());
    }
}

// Covers what the option table leaves out: numeric limits, unit suffixes and the wording of
// selected descriptions. Definitions are reached through members, so both stack size definitions
// can be examined although they share a key.
TEST(ARMProjectSystem, LimitsSuffixesAndDescriptions)
{
    const auto system = makeSystem(false);
    for (const PropertyClass* size : {system->arm_linker_stack_size, system->arm_linker_main_stack_size,
                                      system->arm_linker_heap_size, system->arm_linker_und_stack_size}) {
        EXPECT_EQ(size->minimum(), 0);
        // The upper limit is 2147483647, the largest signed 32-bit value, so a size at the limit
        // still fits in a 32-bit int.
        EXPECT_EQ(size->maximum(), 0x7FFFFFFF);
        EXPECT_EQ(size->suffix(), QStringLiteral("bytes"));
    }
    // The range is 256 to 1024, which puts the default of 1024 listed in the table exactly at the
    // upper limit.
    EXPECT_EQ(system->debug_memory_upload_page_size->minimum(), 256);
    EXPECT_EQ(system->debug_memory_upload_page_size->maximum(), 1024);
    EXPECT_EQ(system->debug_VQX_channel->minimum(), 0);
    // Both ends are inclusive, so channels 0 to 31 give 32 possible values.
    EXPECT_EQ(system->debug_VQX_channel->maximum(), 31);

    EXPECT_EQ(system->arm_endian->description(),
              QStringLiteral("Specify the byte order of the target processor. The options are:<ul><li><b>Little</b> "
                             "little endian code and data.</li><li><b>Big</b> big endian code and data.</li>"
                             "<li><b>BE-8</b> little endian code and big endian data.</li></ul>"));
    EXPECT_EQ(system->arm_linker_heap_size->description(),
              QStringLiteral("The size of the heap in bytes. The preprocessor define __HEAP_SIZE__ is set to this "
                             "value."));
    EXPECT_EQ(system->swiHandler_name->description(),
              QStringLiteral("The name of the swi handler symbol. Used for backtracing out of exception handlers."));
    EXPECT_EQ(system->debug_load_file_offset->description(),
              QStringLiteral("The offset to add to the load address of the load file.This offset is added to any "
                             "absolute relocations of symbols (whose address is less than Load Offset Symbol Limit) "
                             "if the load file contains relocation sections."));
    // Only the end of the text is compared, which pins the last two choices and the closing
    // sentence without repeating the long processor list. The sentence states the rule that the
    // target queries follow: with no core type, the architecture option decides.
    EXPECT_TRUE(system->arm_core_type->description().endsWith(
        QStringLiteral("<li>XScale</li><li>None</li></ul>If this property is set to None then the architecture "
                       "property is used")));
    EXPECT_TRUE(system->arm_architecture->description().contains(
        QStringLiteral("<li>v8M_Mainline - Cortex M33 processor</li><li>None</li></ul>")));
}

// One key serves two definitions with different titles, both in the link stage. The lookup can
// return one of them, so the other must be reached through its member, while their stored value is
// common to both.
TEST(ARMProjectSystem, TwoStackSizeDefinitionsShareOneKey)
{
    ARMTree tree;
    ARMProjectSystem& system = tree.system;
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("arm_linker_stack_size")), system.arm_linker_main_stack_size);
    EXPECT_EQ(system.arm_linker_stack_size->title(), QStringLiteral("Stack Size (User/System Mode)"));
    EXPECT_EQ(system.arm_linker_stack_size->name(), system.arm_linker_main_stack_size->name());
    EXPECT_EQ(stagesOf(system, system.arm_linker_stack_size), QStringLiteral("7"));
    EXPECT_EQ(stagesOf(system, system.arm_linker_main_stack_size), QStringLiteral("7"));

    // A value is stored under the key, so both definitions read it.
    tree.set(tree.project, kCommon, system.arm_linker_main_stack_size, QStringLiteral("2048"));
    EXPECT_EQ(system.inheritedPropertyValue(tree.project, system.arm_linker_stack_size, kDebug),
              QStringLiteral("2048"));
}

// The Cortex-M-only flag shortens choice lists, changes defaults and takes some options out of the
// lookup, while the definition objects themselves remain.
TEST(ARMProjectSystem, CortexMOnlyOptionSet)
{
    const auto system = makeSystem(true);
    EXPECT_EQ(system->arm_architecture->choiceValues(), split("v6M|v7M|v7EM|v8M_Baseline|v8M_Mainline"));
    // The full system defaults to v4T, which is not among the choices here, so the default has to
    // move along with the shortened list.
    EXPECT_EQ(system->arm_architecture->defaultValue(), QStringLiteral("v7M"));
    EXPECT_EQ(system->arm_core_type->choiceValues(),
              split("Cortex-M0|Cortex-M0+|Cortex-M1|Cortex-M23|Cortex-M3|Cortex-M33|Cortex-M4|Cortex-M7|None"));
    EXPECT_EQ(system->arm_fpu_type->choiceValues(), split("FPv4-SP-D16|FPv5-SP-D16|FPv5-D16|None"));
    EXPECT_EQ(system->arm_instruction_set->defaultValue(), QStringLiteral("Thumb"));
    EXPECT_EQ(system->arm_library_instruction_set->defaultValue(), QStringLiteral("Thumb"));
    // The library list is the architecture list plus "Default", and unlike in the full system it
    // has no "None" entry.
    EXPECT_EQ(system->arm_library_architecture->choiceValues(),
              split("v6M|v7M|v7EM|v8M_Baseline|v8M_Mainline|Default"));
    EXPECT_TRUE(system->arm_architecture->description().contains(QStringLiteral("<li>v6M - Cortex-M0 and Cortex-M1 "
                                                                                "processors</li><li>v7M")));
    EXPECT_TRUE(system->arm_fpu_type->description().startsWith(QStringLiteral(
        "Specifies the FPU type to generate code for. The options are:<ul><li>FPv4-SP-D16 - Cortex-M4")));

    // Options of processors with ARM modes exist but are neither found by key
    // nor in any stage set.
    for (const PropertyClass* hidden :
         {system->arm_advanced_SIMD_type, system->arm_advanced_SIMD_auto_vectorize, system->arm_interwork,
          system->undefHandler_name, system->swiHandler_name, system->pabortHandler_name, system->dabortHandler_name,
          system->irqHandler_name, system->fiqHandler_name}) {
        // The pointer must be non-null before its name is read. It also pins that hiding an option
        // does not leave its member null, so code using the members needs no check for this mode.
        ASSERT_NE(hidden, nullptr);
        EXPECT_EQ(system->findPropertyClass(hidden->name()), nullptr) << qPrintable(hidden->name());
        EXPECT_EQ(stagesOf(*system, hidden), QString()) << qPrintable(hidden->name());
    }
    // Guards against hiding too much. The IRQ stack size, for example, stays visible although the
    // IRQ handler name is hidden.
    for (const char* key : {"arm_architecture", "arm_core_type", "arm_unaligned_access", "reservedMember_name",
                            "arm_linker_process_stack_size", "arm_linker_irq_stack_size"})
        EXPECT_NE(system->findPropertyClass(QString::fromUtf8(key)), nullptr) << key;
}

// Some definitions exist only as members: the register file type is not in the lookup at all, and
// the debugger copies share names with code-generation options that win the lookup.
TEST(ARMProjectSystem, UnregisteredDefinitionsAndDebuggerCopies)
{
    const auto system = makeSystem(false);
    EXPECT_EQ(system->findPropertyClass(QStringLiteral("debug_register_definition_file_type")), nullptr);
    EXPECT_EQ(system->debug_register_definition_file_type->choiceValues(), split("Default|Memory Map|SVD"));

    // Looking up a copied key yields the code-generation definition.
    struct Copy {
        const PropertyClass* copy;
        const PropertyClass* source;
        const char* description;
    };
    const Copy copies[] = {
        {system->debugger_arm_architecture, system->arm_architecture, "The target CPU architecture."},
        {system->debugger_arm_core_type, system->arm_core_type, "The target core type."},
        {system->debugger_arm_endian, system->arm_endian, "The target endian type."},
        {system->debugger_arm_fpu_type, system->arm_fpu_type, "The target FPU architecture."},
    };
    for (const Copy& entry : copies) {
        SCOPED_TRACE(qPrintable(entry.source->name()));
        // If the copy were registered as well, it could displace the source in the lookup, and
        // callers would get a definition without stage sets.
        EXPECT_EQ(system->findPropertyClass(entry.source->name()), entry.source);
        EXPECT_EQ(entry.copy->name(), entry.source->name());
        EXPECT_EQ(entry.copy->title(), entry.source->title());
        EXPECT_EQ(entry.copy->defaultValue(), entry.source->defaultValue());
        EXPECT_EQ(entry.copy->choiceValues(), entry.source->choiceValues());
        // The core type copy keeps the link to the architecture option, yet writing through it
        // derives no architecture. The link alone is therefore not what triggers the derivation.
        EXPECT_EQ(entry.copy->linkedClass(), entry.source->linkedClass());
        EXPECT_EQ(entry.copy->page(), QStringLiteral("Debug"));
        EXPECT_EQ(entry.copy->group(), QStringLiteral("Debugger"));
        EXPECT_EQ(entry.copy->description(), QString::fromUtf8(entry.description));
        EXPECT_EQ(stagesOf(*system, entry.copy), QString());
        // The copies must not be of the special core type class. The architecture test shows the
        // consequence: setting a value through the debugger copy leaves the architecture alone.
        EXPECT_EQ(dynamic_cast<const ARMCoreTypePropertyClass*>(entry.copy), nullptr);
    }
    EXPECT_NE(dynamic_cast<const ARMCoreTypePropertyClass*>(system->arm_core_type), nullptr);
    EXPECT_EQ(system->arm_core_type->linkedClass(), system->arm_architecture);
}

// Follows the stored architecture through a series of core type writes. Setting a known core
// through a ProjectPropertyValue on the code-generation definition updates the architecture as
// well, whereas the other routes change the core type alone.
TEST(ARMProjectSystem, CoreTypeThroughItsValueSetsTheArchitecture)
{
    ARMTree tree;
    ARMProjectSystem& system = tree.system;
    // Starts from an architecture that does not fit the core chosen next, so the change to v7EM is
    // visible and cannot be mistaken for a default.
    tree.set(tree.project, kDebug, system.arm_architecture, QStringLiteral("v4T"));

    ProjectPropertyValue(system.arm_core_type, kDebug, tree.project).setValue(QStringLiteral("Cortex-M4"));
    EXPECT_EQ(system.inheritedPropertyValue(tree.project, system.arm_core_type, kDebug), QStringLiteral("Cortex-M4"));
    EXPECT_EQ(system.inheritedPropertyValue(tree.project, system.arm_architecture, kDebug), QStringLiteral("v7EM"));

    // "None" implies no architecture, so the last derived value stays. Falling back to v4T here
    // would lose the user's setting.
    ProjectPropertyValue(system.arm_core_type, kDebug, tree.project).setValue(QStringLiteral("None"));
    EXPECT_EQ(system.inheritedPropertyValue(tree.project, system.arm_architecture, kDebug), QStringLiteral("v7EM"));

    // The debugger copy and the direct writes derive nothing.
    ProjectPropertyValue(system.debugger_arm_core_type, kDebug, tree.project).setValue(QStringLiteral("Cortex-A9"));
    EXPECT_EQ(system.inheritedPropertyValue(tree.project, system.arm_architecture, kDebug), QStringLiteral("v7EM"));
    // Writes the core type directly, without going through a property value. ARM926EJ-S is then
    // read back as the core, while the stored architecture is still v7EM from the Cortex-M4 step.
    system.setCoreType(tree.project, kDebug, QStringLiteral("ARM926EJ-S"));
    EXPECT_EQ(system.coreTypeOf(tree.project, kDebug), ARM926EJ_S);
    EXPECT_EQ(system.inheritedPropertyValue(tree.project, system.arm_architecture, kDebug), QStringLiteral("v7EM"));
    // Stops the test on an empty history, because first() requires at least one entry. The front
    // entry must name the code-generation core type option.
    ASSERT_FALSE(system.changeHistory.isEmpty());
    EXPECT_EQ(system.changeHistory.first()->property, system.arm_core_type);
}

// Target queries: the values are set in "Debug" on the project; where the
// solution column is set, the solution's "Common" gives the core type.
struct QueryCase {
    const char* solutionCore;
    const char* core;
    const char* architecture;
    const char* endian;
    const char* fpAbi;
    // unknownCoreType covers both "None" and names that match no choice exactly, such as
    // "cortex-m4" in lower case. ARM968E-S maps to the ARM966E_S value, so the enumeration does
    // not keep the two names apart.
    ARMCoreType coreType;
    // The architecture of a known core overrides the option: Cortex-M4 with v4T stored gives v7EM.
    // With an unknown core the option decides, and "None" there gives unknownArchitecture.
    ARMArchitecture effective;
    bool bigEndian;
    // BE-8 sets both flags, so testing bigEndian alone cannot tell it from "Big".
    bool be8;
    // "Hard" comes back as "Soft" for v6M and v8M_Baseline, whether the architecture comes from
    // the core or from the option. Other text is passed through unchanged, even the unlisted
    // "Strange", so callers cannot count on one of the four choices.
    const char* floatAbi;
};

// The last two rows differ in one cell. With the project's core type unset, Cortex-A53 is
// inherited from the solution and v8A wins over the stored v6M. With "None" set on the project,
// that value hides the solution's core, the stored v6M applies, and "Hard" is reduced to "Soft".
// An explicit "None" is therefore not the same as an unset option.
const QueryCase kQueryCases[] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr, unknownCoreType, v4T, false, false, "Soft"},
    {nullptr, "None", "v7EM", "Little", "Hard", unknownCoreType, v7EM, false, false, "Hard"},
    {nullptr, "Cortex-M4", "v4T", "Big", "Hard", Cortex_M4, v7EM, true, false, "Hard"},
    {nullptr, "cortex-m4", "v7A", "BE-8", "None", unknownCoreType, v7A, true, true, "None"},
    {nullptr, "Cortex-M0", "v7A", "", "Hard", Cortex_M0, v6M, true, false, "Soft"},
    {nullptr, "ARM968E-S", "None", "Little", "SoftFP", ARM966E_S, v5TE, false, false, "SoftFP"},
    {nullptr, "Cortex-M23", nullptr, nullptr, "Hard", Cortex_M23, v8M_Baseline, false, false, "Soft"},
    {nullptr, "None", "None", nullptr, nullptr, unknownCoreType, unknownArchitecture, false, false, "Soft"},
    {nullptr, "XScale", "v7M", nullptr, "Strange", XScale, v5TE, false, false, "Strange"},
    {"Cortex-A53", nullptr, "v6M", nullptr, "Hard", Cortex_A53, v8A, false, false, "Hard"},
    {"Cortex-A53", "None", "v6M", nullptr, "Hard", unknownCoreType, v6M, false, false, "Soft"},
};

// Builds a fresh tree for each row, so a value written for one case cannot be inherited by the
// next.
TEST(ARMProjectSystem, TargetQueries)
{
    for (const QueryCase& entry : kQueryCases) {
        ARMTree tree;
        ARMProjectSystem& system = tree.system;
        // Skips the write for a null column. Writing an empty string instead would hide the
        // default or inherited value that such rows are meant to test.
        auto setIf = [&](ProjectElement* element, const QString& configuration, const PropertyClass* option,
                         const char* text) {
            if (text)
                tree.set(element, configuration, option, QString::fromUtf8(text));
        };
        setIf(tree.solution, kCommon, system.arm_core_type, entry.solutionCore);
        setIf(tree.project, kDebug, system.arm_core_type, entry.core);
        setIf(tree.project, kDebug, system.arm_architecture, entry.architecture);
        setIf(tree.project, kDebug, system.arm_endian, entry.endian);
        setIf(tree.project, kDebug, system.arm_fp_abi, entry.fpAbi);
        // Null columns are replaced by "-" because a std::string cannot be built from a null
        // pointer.
        SCOPED_TRACE(std::string(entry.core ? entry.core : "-") + " / " +
                     (entry.architecture ? entry.architecture : "-"));

        EXPECT_EQ(system.coreTypeOf(tree.project, kDebug), entry.coreType);
        // The effective architecture is kept because floatAbiOf takes it as an argument. Passing
        // the raw option value would give a wrong answer: for Cortex-M0 with v7A stored, the
        // result depends on v6M being passed.
        const ARMArchitecture architecture = system.architectureOf(tree.project, kDebug);
        EXPECT_EQ(architecture, entry.effective);
        EXPECT_EQ(system.isBigEndian(tree.project, kDebug), entry.bigEndian);
        EXPECT_EQ(system.isBE8(tree.project, kDebug), entry.be8);
        EXPECT_EQ(system.floatAbiOf(tree.project, kDebug, architecture), QString::fromUtf8(entry.floatAbi));
    }
}

// The queries must see values that arrive indirectly. The processor options sit in a "THUMB"
// configuration on the solution, and the project's "Debug" reaches them because the solution's
// "Debug" inherits that configuration.
TEST(ARMProjectSystem, TargetQueriesFollowInheritedConfigurations)
{
    ARMTree tree;
    ARMProjectSystem& system = tree.system;
    const QString thumb = QStringLiteral("THUMB");
    const QString release = QStringLiteral("Release");
    tree.set(tree.solution, thumb, system.arm_core_type, QStringLiteral("Cortex-M7"));
    tree.set(tree.solution, thumb, system.arm_fpu_type, QStringLiteral("FPv5-D16"));
    tree.set(tree.solution, thumb, system.arm_v8M_has_cmse, QStringLiteral("Yes"));
    // Set in the project's "Common", so it applies to "Debug" and "Release" alike, in contrast to
    // the solution values that only "Debug" inherits.
    tree.set(tree.project, kCommon, system.arm_endian, QStringLiteral("Big"));
    // This is the one link between "Debug" and the values above. "Release" gets no such link and
    // serves as the control case below.
    system.setInheritedConfigurations(tree.solution, kDebug, {thumb});

    EXPECT_EQ(system.coreTypeOf(tree.project, kDebug), Cortex_M7);
    // No architecture was stored anywhere. v7EM follows from the inherited Cortex-M7, whereas
    // "Release" ends up with the default v4T.
    EXPECT_EQ(system.architectureOf(tree.project, kDebug), v7EM);
    EXPECT_TRUE(system.hasFpu(tree.project, kDebug));
    EXPECT_TRUE(system.hasCmse(tree.project, kDebug));
    EXPECT_TRUE(system.isBigEndian(tree.project, kDebug));
    // A configuration that inherits nothing reads the defaults.
    EXPECT_EQ(system.coreTypeOf(tree.project, release), unknownCoreType);
    EXPECT_EQ(system.architectureOf(tree.project, release), v4T);
    EXPECT_FALSE(system.hasFpu(tree.project, release));
    EXPECT_FALSE(system.hasCmse(tree.project, release));
    EXPECT_TRUE(system.isBigEndian(tree.project, release));
    // A null element is accepted and reads as little endian, even though the project in this tree
    // is big endian.
    EXPECT_FALSE(system.isBigEndian(nullptr, release));

    EXPECT_TRUE(system.isKnownCoreType(QStringLiteral("Cortex-A75")));
    // "None" counts as known because it is one of the choices, although coreTypeOf returns
    // unknownCoreType for it. A name being known therefore does not mean that a core is selected.
    EXPECT_TRUE(system.isKnownCoreType(QStringLiteral("None")));
    EXPECT_FALSE(system.isKnownCoreType(QStringLiteral("cortex-m4")));
    // The answer depends on the mode: Cortex-A75 is known in the full system but is not a choice
    // in the Cortex-M-only one.
    EXPECT_FALSE(makeSystem(true)->isKnownCoreType(QStringLiteral("Cortex-A75")));
}

// Opening a solution that stores the device under "Target" adds the same value under
// arm_target_device_name. The rule applies to configuration elements at any depth, keeps the old
// property and does not replace a new one that is already present.
TEST(ARMProjectSystem, TargetDeviceUpgradeOnOpen)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/old.qvProject");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each element covers one case: plain configurations on the solution and the project, one
    // nested in a folder, one that already has the new key with a different device, and a folder
    // with its own "Target" that is not a configuration.
    file.write("<!DOCTYPE Quandrel_Project_File>\n"
               "<solution Name=\"old\" version=\"2\">\n"
               "  <project Name=\"app\">\n"
               "    <configuration Name=\"Common\" Target=\"LPC1114\"/>\n"
               "    <configuration Name=\"Flash\" Target=\"LPC1768\"/>\n"
               "    <folder Name=\"src\" Target=\"FolderValue\">\n"
               "      <configuration Name=\"Debug\" Target=\"nRF52832_xxAA\"/>\n"
               "    </folder>\n"
               "  </project>\n"
               "  <configuration Name=\"Debug\" Target=\"STM32F407VG\"/>\n"
               "  <configuration Name=\"Release\" Target=\"STM32F407VG\" arm_target_device_name=\"STM32F429ZI\"/>\n"
               "</solution>\n");
    // Closing flushes the buffered text to disk, so that openSolution reads the complete file.
    file.close();

    ARMProjectSystem system(QString(), {}, false);
    g_projectSystem = &system;
    system.openSolution(path, nullptr, nullptr, nullptr);
    ASSERT_TRUE(system.hasSolution());
    ProjectElement* solution = system.solution();
    ProjectElement* project = system.findProject(solution, QStringLiteral("app"));
    ASSERT_NE(project, nullptr);
    const QString key = QStringLiteral("arm_target_device_name");

    ProjectElement* debug = solution->configurationChild(kDebug);
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->property(key), QStringLiteral("STM32F407VG"));
    // The old property survives next to the new one, so the upgrade copies the value and does not
    // rename the key.
    EXPECT_EQ(debug->property(QStringLiteral("Target")), QStringLiteral("STM32F407VG"));
    // An upgraded element is marked as modified, which distinguishes it from the "Release"
    // configuration below, where nothing had to be written.
    EXPECT_TRUE(debug->isModified());
    ProjectElement* releaseConfiguration = solution->configurationChild(QStringLiteral("Release"));
    // The existing STM32F429ZI wins over the older "Target" value STM32F407VG. Overwriting it
    // would discard the newer setting.
    EXPECT_EQ(releaseConfiguration->property(key), QStringLiteral("STM32F429ZI"));
    EXPECT_FALSE(releaseConfiguration->isModified());

    EXPECT_EQ(project->configurationChild(QStringLiteral("Flash"))->property(key), QStringLiteral("LPC1768"));
    EXPECT_EQ(project->configurationChild(kCommon)->property(key), QStringLiteral("LPC1114"));
    // Configurations nested deeper are reached; other elements are not changed.
    ProjectElement* folder = system.findFolder(project, QStringLiteral("src"));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->configurationChild(kDebug)->property(key), QStringLiteral("nRF52832_xxAA"));
    // The folder has a "Target" property of its own, but it is not a configuration element, so no
    // new key may appear on it.
    EXPECT_FALSE(folder->hasProperty(key));
    EXPECT_FALSE(project->hasProperty(key));
    g_projectSystem = nullptr;
}

// Which parser reads the register file depends on the type option first and, under "Default", on
// the file suffix. The same SVD content is used under two names, so differences in the result come
// from the routing and not from the data.
TEST(ARMProjectSystem, RegisterDescriptionRoutes)
{
    ARMTree tree;
    ARMProjectSystem& system = tree.system;
    // The upper-case suffix is deliberate for this check: the file must still be recognized as
    // SVD, so the suffix comparison has to ignore case.
    const QString svd = tree.dir.path() + QStringLiteral("/device.SVD");
    const QString xml = tree.dir.path() + QStringLiteral("/device.xml");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/svd/small.svd"), svd));
    ASSERT_TRUE(QFile::copy(svd, xml));

    // By suffix under "Default"; one shared document while the file is unchanged.
    tree.set(tree.project, kCommon, system.debug_register_definition_file, QStringLiteral("$(SolutionDir)/device.SVD"));
    // The stored path contains a macro, so it has to be expanded before the file can be found. The
    // value is in "Common" and the load asks for "Debug", which reads it by inheritance.
    MemoryMap* first = system.loadRegisterDescription(tree.project, kDebug);
    ASSERT_NE(dynamic_cast<SVDFile*>(first), nullptr);
    // The second load must return the same pointer and not an equal document. Callers therefore
    // share one object and must not treat the result as their own copy.
    EXPECT_EQ(system.loadRegisterDescription(tree.project, kDebug), first);
    EXPECT_EQ(system.svdFileCache.size(), 1u);

    // The type is stored under its key although the key is not in the table.
    tree.set(tree.project, kDebug, system.debug_register_definition_file, xml);
    // With the type at "Default", the .xml suffix does not select the SVD reader although the
    // content is SVD. The cast also gives null for a null result, so this line rules out an SVD
    // document without requiring any other kind.
    EXPECT_EQ(dynamic_cast<SVDFile*>(system.loadRegisterDescription(tree.project, kDebug)), nullptr);
    // Forces the SVD reader by type for the file that its suffix did not route there. The key is
    // passed as text because findPropertyClass returns null for it.
    system.setProperty(tree.project, QStringLiteral("debug_register_definition_file_type"), kDebug,
                       QStringLiteral("SVD"));
    EXPECT_NE(dynamic_cast<SVDFile*>(system.loadRegisterDescription(tree.project, kDebug)), nullptr);
    // One entry for device.SVD and one for device.xml: loading the second file does not evict the
    // first.
    EXPECT_EQ(system.svdFileCache.size(), 2u);

    tree.set(tree.project, kDebug, system.debug_register_definition_file, svd);
    // The opposite override: an explicit "Memory Map" beats the SVD suffix, even for a file that
    // was loaded as SVD before.
    tree.set(tree.project, kDebug, system.debug_register_definition_file_type, QStringLiteral("Memory Map"));
    EXPECT_EQ(dynamic_cast<SVDFile*>(system.loadRegisterDescription(tree.project, kDebug)), nullptr);
}

// Compiler-driver options: the ARM arguments that follow the edition layer's.
struct DriverCase {
    const char* name;
    // Option names and the values written to the project's "Debug". Options left out keep their
    // defaults, so a link case still lists the default sizes, such as 1024 for the heap.
    std::map<QString, QString> values;
    // The same values can give different arguments per step: BE-8 yields "-be" when compiling and
    // "-be8" when linking.
    BuildKind kind;
    // The ARM arguments in exact order, joined by "|". The lower layer's arguments are not
    // included.
    const char* expected;
};

// Runs the same request through the lower layer and through the full system, checks that the full
// list starts with the lower layer's arguments, and returns the rest. With 5 lower-layer arguments
// and 8 in total, the last 3 are returned.
QStringList armDriverOptions(ARMTree& tree, BuildKind kind)
{
    QStringList edition;
    // The qualified name calls the base implementation directly, bypassing the ARM override, which
    // gives the list without the ARM arguments.
    tree.system.DravonGCCProjectSystem::compilerOptions(tree.project, kDebug, kind, edition);
    QStringList all;
    tree.system.compilerOptions(tree.project, kDebug, kind, all);
    // A non-fatal check, because the fatal ASSERT macros of GoogleTest cannot be used in a
    // function that returns a value.
    EXPECT_EQ(all.mid(0, edition.size()), edition);
    return all.mid(edition.size());
}

TEST(ARMProjectSystem, CompilerDriverOptions)
{
    const std::map<QString, QString> allSwitches = {
        {"arm_long_calls", "Yes"},   {"arm_cm0_has_small_multiplier", "Yes"},
        {"arm_v8M_has_cmse", "Yes"}, {"arm_v8M_has_dsp", "Yes"},
        {"arm_v8A_has_crc", "Yes"},  {"arm_v8A_has_crypto", "Yes"}};
    // A known core gives "-cpu", otherwise the architecture gives "-arch", both in lower case.
    // "Thumb" adds "-thumb", but Cortex-M cores get no such switch. A "Hard" or "SoftFP" ABI
    // brings "-fpabi" and "-fpu", with "-fpu=none" when no unit is chosen, while Cortex-M0 drops
    // both because it is soft-float. Link lines add stack and heap symbols: Cortex-M has a process
    // stack, other cores have the IRQ, FIQ, SVC, ABT and UND stacks. Empty sizes become 0, and
    // "-debugio" is left out for "Default".
    const DriverCase cases[] = {
        {"cortex-m4 hard",
         {{"arm_core_type", "Cortex-M4"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FPv4-SP-D16"}},
         BuildKind::CompileC,
         "-cpu=cortex-m4|-fpabi=hard|-fpu=fpv4-sp-d16"},
        {"v7A thumb",
         {{"arm_architecture", "v7A"}, {"arm_instruction_set", "Thumb"}},
         BuildKind::CompileCpp,
         "-arch=v7a|-thumb"},
        {"defaults", {}, BuildKind::Assemble, "-arch=v4t"},
        {"cortex-m0+ keeps its plus", {{"arm_core_type", "Cortex-M0+"}}, BuildKind::CompileC, "-cpu=cortex-m0+"},
        {"no architecture",
         {{"arm_architecture", "None"}, {"arm_instruction_set", "Thumb"}},
         BuildKind::CompileC,
         "-arch=unknownarchitecture|-thumb"},
        {"v8M mainline names itself in lower case",
         {{"arm_architecture", "v8M_Mainline"}},
         BuildKind::CompileC,
         "-arch=v8m_mainline"},
        {"cortex-m0 is soft-float",
         {{"arm_core_type", "Cortex-M0"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFP"}},
         BuildKind::CompileC,
         "-cpu=cortex-m0"},
        {"softfp without fpu",
         {{"arm_core_type", "Cortex-A9"}, {"arm_fp_abi", "SoftFP"}, {"arm_instruction_set", "ARM"}},
         BuildKind::CompileC,
         "-cpu=cortex-a9|-fpabi=softfp|-fpu=none"},
        {"neon vectorize",
         {{"arm_core_type", "Cortex-A9"},
          {"arm_fp_abi", "Hard"},
          {"arm_fpu_type", "VFPv3-D32"},
          {"arm_advanced_SIMD_type", "NEON"},
          {"arm_advanced_SIMD_auto_vectorize", "Yes"},
          {"arm_instruction_set", "Thumb"},
          {"arm_v7_has_divide_instructions", "Yes"},
          {"arm_endian", "Big"},
          {"arm_interwork", "No"}},
         BuildKind::CompileC,
         "-cpu=cortex-a9|-thumb|-hasidiv|-be|-nointerwork|-fpabi=hard|-fpu=vfpv3-d32|-simd=neon|-vectorize"},
        {"be8 compile keeps -be",
         {{"arm_core_type", "Cortex-R5"}, {"arm_endian", "BE-8"}},
         BuildKind::CompileC,
         "-cpu=cortex-r5|-be"},
        {"be8 link",
         {{"arm_core_type", "Cortex-R5"}, {"arm_endian", "BE-8"}},
         BuildKind::Link,
         "-cpu=cortex-r5|-be8|-d__STACKSIZE__=1024|-d__STACKSIZE_IRQ__=256|-d__STACKSIZE_FIQ__=256|"
         "-d__STACKSIZE_SVC__=0|-d__STACKSIZE_ABT__=0|-d__STACKSIZE_UND__=0|-d__HEAPSIZE__=1024"},
        {"arm7tdmi link with empty sizes",
         {{"arm_core_type", "ARM7TDMI"},
          {"arm_linker_stack_size", ""},
          {"arm_linker_irq_stack_size", ""},
          {"arm_linker_fiq_stack_size", ""},
          {"arm_linker_svc_stack_size", ""},
          {"arm_linker_abt_stack_size", ""},
          {"arm_linker_und_stack_size", ""},
          {"arm_linker_heap_size", ""},
          {"arm_link_debugio_type", "Default"}},
         BuildKind::Link,
         "-cpu=arm7tdmi|-d__STACKSIZE__=0|-d__STACKSIZE_IRQ__=0|-d__STACKSIZE_FIQ__=0|-d__STACKSIZE_SVC__=0|"
         "-d__STACKSIZE_ABT__=0|-d__STACKSIZE_UND__=0|-d__HEAPSIZE__=0"},
        {"cortex-m33 link",
         {{"arm_core_type", "Cortex-M33"},
          {"arm_linker_stack_size", "4096"},
          {"arm_linker_process_stack_size", "512"},
          {"arm_linker_heap_size", "8192"},
          {"arm_link_debugio_type", "Memory Poll"},
          {"arm_linker_no_enum_size_warning", "Yes"},
          {"arm_linker_no_wchar_size_warning", "Yes"},
          {"arm_linker_cmse_import_library_file_name", "$(ProjectName)_cmse.o"},
          {"arm_v8M_has_cmse", "Yes"}},
         BuildKind::Link,
         "-cpu=cortex-m33|-d__STACKSIZE__=4096|-d__STACKSIZE_PROCESS__=512|-d__HEAPSIZE__=8192|-debugio=mempoll|"
         "-nowarn-enumsize|-nowarn-wcharsize|-cmselib=app_cmse.o"},
        {"debug io breakpoint",
         {{"arm_core_type", "Cortex-M3"}, {"arm_link_debugio_type", "Breakpoint"}},
         BuildKind::Link,
         "-cpu=cortex-m3|-d__STACKSIZE__=1024|-d__STACKSIZE_PROCESS__=0|-d__HEAPSIZE__=1024|"
         "-debugio=bkpt"},
        {"debug io dcc",
         {{"arm_core_type", "ARM926EJ-S"}, {"arm_link_debugio_type", "DCC"}},
         BuildKind::Link,
         "-cpu=arm926ej-s|-d__STACKSIZE__=1024|-d__STACKSIZE_IRQ__=256|-d__STACKSIZE_FIQ__=256|-d__STACKSIZE_SVC__=0|"
         "-d__STACKSIZE_ABT__=0|-d__STACKSIZE_UND__=0|-d__HEAPSIZE__=1024|-debugio=dcc"},
    };
    for (const DriverCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        ARMTree tree;
        tree.setAll(entry.values);
        // The whole list must match, so an unexpected extra argument fails as well as a missing or
        // misplaced one.
        EXPECT_EQ(armDriverOptions(tree, entry.kind), split(entry.expected));
    }

    // The feature switches follow compile and assemble lines in a fixed
    // order, whatever the architecture, and never the link line.
    for (BuildKind kind : {BuildKind::CompileC, BuildKind::Assemble, BuildKind::Link}) {
        ARMTree tree;
        auto values = allSwitches;
        // Cortex-M3 is neither a v8M nor a v8A core, yet the v8 switches are expected all the
        // same: they follow the options and are not filtered by processor.
        values["arm_core_type"] = "Cortex-M3";
        tree.setAll(values);
        const QStringList options = armDriverOptions(tree, kind);
        // This order differs from the sorted order in which the map writes the options, where the
        // v8A keys come before the v8M ones. The sequence is thus fixed by the system and not by
        // the order of the writes.
        const QStringList switches = split("-longcalls|-hassmallmultiplier|-hascmse|-hasdsp|-hascrc|-hascrypto");
        if (kind == BuildKind::Link) {
            // The link line also carries the stack and heap symbols, so only the absence of the
            // six switches is checked here, not the full list.
            for (const QString& option : switches)
                EXPECT_FALSE(options.contains(option)) << qPrintable(option);
        } else {
            EXPECT_EQ(options, QStringList{QStringLiteral("-cpu=cortex-m3")} + switches);
        }
    }
}

// The external GCC option decides which base layer builds the command. The test records the
// commands from the normal entry point and from a direct call to the expected layer, then requires
// both recordings to be equal.
TEST(ARMProjectSystem, ExternalGccStepsGoToTheGccLayer)
{
    // Stands in for the real builder and stores each command as "directory>arguments>output"
    // without running it, so no compiler is needed. Errors go into the same list, so a difference
    // in reported errors also fails the comparison.
    struct Recorder : Builder {
        void runCommand(const QString& directory, const QStringList& arguments, const QString& output) override
        {
            commands.append(directory + QLatin1Char('>') + arguments.join(QLatin1Char(' ')) + QLatin1Char('>') +
                            output);
        }
        void error(const QString& text) override { commands.append(QStringLiteral("error: ") + text); }
        QStringList commands;
    };

    for (const char* external : {"Yes", "No"}) {
        SCOPED_TRACE(external);
        ARMTree tree;
        ARMProjectSystem& system = tree.system;
        tree.set(tree.project, kCommon, system.use_external_gcc, QString::fromUtf8(external));
        // Set in both rounds. With external GCC on, the first command must still contain "/gcc ",
        // so this variant does not change the program name on that route.
        tree.set(tree.project, kCommon, system.arm_compiler_variant, QStringLiteral("clang"));
        // The project directory must exist before main.c is opened for writing, because QFile does
        // not create missing parent directories.
        QDir().mkpath(tree.dir.path() + QStringLiteral("/app"));
        ProjectElement* source = system.addFile(tree.project, QStringLiteral("main.c"));
        QFile sourceFile(tree.dir.path() + QStringLiteral("/app/main.c"));
        ASSERT_TRUE(sourceFile.open(QIODevice::WriteOnly));
        sourceFile.write("int main(void) { return 0; }\n");
        sourceFile.close();
        const QString object = tree.dir.path() + QStringLiteral("/app/main.o");
        const QStringList inputs{sourceFile.fileName()};

        Recorder routed;
        system.buildCompilerCommandLine(source, kDebug, BuildKind::CompileC, object, object, inputs, &routed, 0, 0,
                                        false, false);
        Recorder direct;
        // Both branches name the layer explicitly, which skips the routing in the ARM override.
        // QLatin1String compares the text, whereas comparing the char pointers would compare
        // addresses.
        if (QLatin1String(external) == QLatin1String("Yes"))
            system.GCCProjectSystem::buildCompilerCommandLine(source, kDebug, BuildKind::CompileC, object, object,
                                                              inputs, &direct, 0, 0, false, false);
        else
            system.DravonGCCProjectSystem::buildCompilerCommandLine(source, kDebug, BuildKind::CompileC, object, object,
                                                                    inputs, &direct, 0, 0, false, false);
        if (QLatin1String(external) == QLatin1String("Yes")) {
            // Ends the test if nothing was recorded, because the next check reads the first entry.
            ASSERT_FALSE(routed.commands.isEmpty());
            EXPECT_TRUE(routed.commands.first().contains(QStringLiteral("/gcc ")))
                << qPrintable(routed.commands.first());
        }
        // Compares directory, arguments, output and order of all recorded commands, so the ARM
        // layer must not add or change anything on the way to the chosen layer.
        EXPECT_EQ(routed.commands, direct.commands);
    }
}

} // namespace
