// The ARM build macros with the library extension $(LibExt), the staged
// run-time libraries it names (linked for real with arm-none-eabi-ld), and
// the ARM library choices and option lists.

#include "toolchains/ARMProjectSystem.h"

#include "ConfigurationNames.h"
#include "DravonGCCTestSystem.h"
#include "GCCTestSystem.h"
#include "OptionWords.h"
#include "project/macros/MacroTable.h"
#include "project/options/OptionRegistry.h"
#include "qtx/Directories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <map>

namespace {

using testconfigurations::kDebug;

using optionwords::split;

// A project of the given type in a fresh directory, published as the
// process's project system.
struct ARMMacroTree {
    // The system is published in g_projectSystem before the solution and project are created, so
    // code that reads the global during creation already finds this instance. The last two system
    // arguments and the null passed to updateSolution are the same for each tree, so trees differ
    // in project type alone until setAll is called.
    explicit ARMMacroTree(const QString& type = QStringLiteral("Executable")) : system(QString(), {}, false)
    {
        g_projectSystem = &system;
        solution = system.createSolution(QStringLiteral("sol"), dir.path());
        project = system.createProject(solution, QStringLiteral("app"), projectDirectory(), type);
        system.updateSolution(nullptr);
    }
    // The global is cleared only while it still points at this tree. Where two trees live at once,
    // as in the instruction set test, the later one owns the global: it clears it on destruction,
    // and the earlier one then finds null and leaves it. The earlier tree is not published again
    // in between.
    ~ARMMacroTree()
    {
        if (g_projectSystem == &system)
            g_projectSystem = nullptr;
    }

    // Values are written for the kDebug configuration on top of what earlier calls set, and
    // nothing is reset. A test can therefore change one option and keep the rest, while a table
    // test needs a fresh tree for each row. The map is walked in key order, not in the order
    // written in the test.
    void setAll(const std::map<QString, QString>& values)
    {
        for (const auto& entry : values)
            system.setProperty(project, entry.first, kDebug, entry.second);
    }
    // Collecting starts from an empty map, so whatever a test finds in the result was put there by
    // addTargetMacros.
    MacroMap macros()
    {
        MacroMap map;
        system.addTargetMacros(project, kDebug, map);
        return map;
    }
    // Forms the path and creates nothing on disk; tests that write sources call mkpath on it
    // first.
    QString projectDirectory() const { return dir.path() + QStringLiteral("/app"); }

    // Declared before the system, because members are built in this order and destroyed in
    // reverse: the directory exists when the constructor body asks for its path, and it is removed
    // after the project system is gone.
    QTemporaryDir dir;
    ARMProjectSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
};

// Keeps the order and any duplicates of the list, so comparing two results checks the sequence of
// options as well as their presence.
QStringList names(const PropertyClassList& list)
{
    QStringList result;
    for (const PropertyClass* definition : list)
        result.append(definition->name());
    return result;
}

TEST(ARMBuildMacros, NullElementGetsTheTargetTripleOnly)
{
    ARMMacroTree tree;
    // The map starts with an entry of its own to show that addTargetMacros adds to what it is
    // given: Kept must survive beside the new GCCTarget.
    MacroMap macros{{QStringLiteral("Kept"), QStringLiteral("1")}};
    tree.system.addTargetMacros(nullptr, kDebug, macros);
    EXPECT_EQ(macros, (MacroMap{{QStringLiteral("Kept"), QStringLiteral("1")},
                                {QStringLiteral("GCCTarget"), QStringLiteral("arm-none-eabi")}}));
}

TEST(ARMBuildMacros, CortexM4HardFloatMacros)
{
    ARMMacroTree tree;
    // The device name contains $(Arch) on purpose. The expected DeviceName, STM32F407VG_v7em,
    // shows that option values are expanded with the target macros computed for the same project.
    tree.setAll({{"arm_core_type", "Cortex-M4"},
                 {"arm_fp_abi", "Hard"},
                 {"arm_fpu_type", "FPv4-SP-D16"},
                 {"arm_target_device_name", "STM32F407VG_$(Arch)"},
                 {"gcc_prefix", "arm-none-eabi-"}});
    const MacroMap expected{
        {QStringLiteral("GCCTarget"), QStringLiteral("arm-none-eabi")},
        {QStringLiteral("CoreType"), QStringLiteral("cortex-m4")},
        {QStringLiteral("Arch"), QStringLiteral("v7em")},
        {QStringLiteral("FPU"), QStringLiteral("fpv4-sp-d16")},
        {QStringLiteral("FPU2"), QStringLiteral("fpv4-sp")},
        {QStringLiteral("FPU3"), QStringLiteral("vfpv4_sp")},
        {QStringLiteral("Endian"), QStringLiteral("little")},
        {QStringLiteral("FPABI"), QStringLiteral("hard")},
        {QStringLiteral("LibExt"), QStringLiteral("_v7em_fpv4_sp_d16_hard_t_le_eabi")},
        {QStringLiteral("DeviceName"), QStringLiteral("STM32F407VG_v7em")},
        {QStringLiteral("GCCPrefix"), QStringLiteral("arm-none-eabi-")},
    };
    // Whole maps are compared, so an unexpected extra macro fails the test just as a missing one
    // does. LibExt reads from left to right as architecture v7em, FPU type with its hyphens turned
    // into underscores, hard ABI, t for Thumb, le for little endian, then eabi.
    EXPECT_EQ(tree.macros(), expected);

    // The same target with the soft float ABI: the FPU type stays set.
    tree.setAll({{"arm_fp_abi", "Soft"}});
    const MacroMap soft = tree.macros();
    // With the soft ABI both the FPU part and the hard part leave the extension, and FPU falls
    // back to vfp. FPU2 below still follows the FPU type option, which this second setAll did not
    // touch, and so stays at fpv4-sp.
    EXPECT_EQ(soft.value(QStringLiteral("LibExt")), QStringLiteral("_v7em_t_le_eabi"));
    EXPECT_EQ(soft.value(QStringLiteral("FPU")), QStringLiteral("vfp"));
    EXPECT_EQ(soft.value(QStringLiteral("FPABI")), QStringLiteral("soft"));
    EXPECT_EQ(soft.value(QStringLiteral("FPU2")), QStringLiteral("fpv4-sp"));
}

TEST(ARMBuildMacros, LibraryExtensionTable)
{
    // A row lists just the options it sets; the others keep the defaults of a new project. The row
    // for Cortex-M3, for example, gets its little endian le without naming arm_endian.
    struct Case {
        std::map<QString, QString> options;
        const char* extension;
    };
    // The parts come in a fixed order: architecture, idiv, FPU, hard, a or t, byte order, eabi,
    // small, ienum, swc. SoftFP keeps the FPU name but drops hard, while Hard with FPU None keeps
    // hard alone. The Cortex-M1 row asks for ARM code and still gets t. Divide support adds idiv
    // for v7A with either instruction set, but for v7R with ARM and not with Thumb. An
    // architecture without a library name, such as v6T2, leaves its part empty, hence the two
    // leading underscores.
    const Case cases[] = {
        {{{"arm_core_type", "Cortex-M4"}, {"arm_fp_abi", "SoftFP"}, {"arm_fpu_type", "FPv4-SP-D16"}},
         "_v7em_fpv4_sp_d16_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M7"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FPv5-D16"}},
         "_v7em_fpv5_d16_hard_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M7"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FPv5-SP-D16"}},
         "_v7em_fpv5_sp_d16_hard_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M0"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFP"}}, "_v6m_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M0+"}}, "_v6m_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M1"}, {"arm_instruction_set", "ARM"}}, "_v6m_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M3"}}, "_v7m_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M23"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FPv5-SP-D16"}},
         "_v8mbl_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M33"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FPv5-SP-D16"}},
         "_v8mml_fpv5_sp_d16_hard_t_le_eabi"},
        {{{"arm_core_type", "ARM7TDMI"}}, "_v4t_a_le_eabi"},
        {{{"arm_core_type", "ARM7TDMI"}, {"arm_interwork", "Yes"}}, "_v4t_a_le_eabi"},
        {{{"arm_core_type", "ARM7TDMI"}, {"arm_interwork", "No"}}, "_v4_a_le_eabi"},
        {{{"arm_core_type", "ARM7TDMI"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFP"}}, "_v4t_a_le_eabi"},
        {{{"arm_core_type", "ARM926EJ-S"}, {"arm_library_instruction_set", "Thumb"}}, "_v5te_t_le_eabi"},
        {{{"arm_core_type", "XScale"}}, "_v5te_a_le_eabi"},
        {{{"arm_core_type", "ARM1176JZF-S"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFP"}},
         "_v6_vfp_hard_a_le_eabi"},
        {{{"arm_core_type", "ARM1136JF-S"}, {"arm_fp_abi", "SoftFP"}, {"arm_fpu_type", "VFP9"}}, "_v6_vfp_a_le_eabi"},
        {{{"arm_architecture", "v7A"},
          {"arm_library_instruction_set", "ARM"},
          {"arm_v7_has_divide_instructions", "Yes"},
          {"arm_endian", "Big"},
          {"arm_library_optimization", "Small"},
          {"gcc_short_enum", "Int Size"},
          {"arm_fp_abi", "Soft"}},
         "_v7a_idiv_a_be_eabi_small_ienum"},
        {{{"arm_architecture", "v7A"},
          {"arm_v7_has_divide_instructions", "Yes"},
          {"arm_endian", "Big"},
          {"arm_library_optimization", "Small"},
          {"gcc_short_enum", "Int Size"},
          {"arm_fp_abi", "Hard"},
          {"arm_fpu_type", "VFPv3-D32"}},
         "_v7a_idiv_vfpv3_d32_hard_a_be_eabi_small_ienum"},
        {{{"arm_architecture", "v7A"}, {"arm_fp_abi", "SoftFP"}, {"arm_fpu_type", "VFPv4-D16"}},
         "_v7a_vfpv4_d16_a_le_eabi"},
        {{{"arm_architecture", "v7A"},
          {"arm_v7_has_divide_instructions", "Yes"},
          {"arm_library_instruction_set", "Thumb"}},
         "_v7a_idiv_t_le_eabi"},
        {{{"arm_architecture", "v7R"},
          {"arm_v7_has_divide_instructions", "Yes"},
          {"arm_library_instruction_set", "Thumb"}},
         "_v7r_t_le_eabi"},
        {{{"arm_architecture", "v7R"}, {"arm_v7_has_divide_instructions", "Yes"}}, "_v7r_idiv_a_le_eabi"},
        {{{"arm_core_type", "Cortex-R4F"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFPv3-D16"}},
         "_v7r_vfpv3_d16_hard_a_le_eabi"},
        {{{"arm_core_type", "Cortex-A53"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FP-ARMv8"}},
         "_v8a_fp_armv8_hard_a_le_eabi"},
        {{{"arm_core_type", "Cortex-A15"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFPv4-D32"}},
         "_v7a_vfpv4_d32_hard_a_le_eabi"},
        {{{"arm_core_type", "Cortex-R52"}}, "_v8a_a_le_eabi"},
        {{{"arm_architecture", "v6T2"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFP"}}, "__vfp_hard_a_le_eabi"},
        {{{"arm_architecture", "None"}}, "__a_le_eabi"},
        {{{"arm_core_type", "Cortex-M4"}, {"arm_fp_abi", "None"}, {"arm_fpu_type", "FPv4-SP-D16"}}, "_v7em_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M4"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "None"}}, "_v7em_hard_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M4"}, {"arm_endian", "BE-8"}}, "_v7em_t_be_eabi"},
        {{{"arm_core_type", "Cortex-M4"}, {"gcc_wchar_size", "16-Bit"}, {"arm_library_optimization", "Small"}},
         "_v7em_t_le_eabi_small_swc"},
        // A library architecture of its own: v6M forces the soft float ABI.
        {{{"arm_core_type", "Cortex-M4"},
          {"arm_fp_abi", "Hard"},
          {"arm_fpu_type", "FPv4-SP-D16"},
          {"arm_library_architecture", "v6M"}},
         "_v6m_t_le_eabi"},
        {{{"arm_core_type", "Cortex-A9"}, {"arm_library_architecture", "v7M"}}, "_v7m_t_le_eabi"},
        {{{"arm_core_type", "Cortex-A9"}, {"arm_library_architecture", "None"}}, "__a_le_eabi"},
    };
    for (const Case& c : cases) {
        // The extension labels a failure with its row; several rows share one extension, so the
        // label narrows the search without always naming a single row.
        SCOPED_TRACE(c.extension);
        // A new tree for each row keeps options of the previous row, such as a hard ABI or big
        // endian, from leaking into this one.
        ARMMacroTree tree;
        tree.setAll(c.options);
        EXPECT_EQ(tree.macros().value(QStringLiteral("LibExt")), QLatin1String(c.extension));
    }
}

TEST(ARMBuildMacros, LibraryArchitectureLeavesTheTargetMacros)
{
    ARMMacroTree tree;
    // The libraries are asked for as v6M while the core is a Cortex-M4. Arch and CoreType must go
    // on describing the core, whereas FPABI and FPU follow the library architecture down to soft
    // and vfp.
    tree.setAll({{"arm_core_type", "Cortex-M4"},
                 {"arm_fp_abi", "Hard"},
                 {"arm_fpu_type", "FPv4-SP-D16"},
                 {"arm_library_architecture", "v6M"}});
    const MacroMap macros = tree.macros();
    EXPECT_EQ(macros.value(QStringLiteral("Arch")), QStringLiteral("v7em"));
    EXPECT_EQ(macros.value(QStringLiteral("CoreType")), QStringLiteral("cortex-m4"));
    EXPECT_EQ(macros.value(QStringLiteral("FPABI")), QStringLiteral("soft"));
    EXPECT_EQ(macros.value(QStringLiteral("FPU")), QStringLiteral("vfp"));

    // Neither core type nor architecture: no entries for them.
    ARMMacroTree bare;
    // Both options have to be None here, since Arch can come from the core type as well as from
    // the architecture option: in the first half of this test Cortex-M4 alone yields v7em.
    bare.setAll({{"arm_core_type", "None"}, {"arm_architecture", "None"}});
    const MacroMap none = bare.macros();
    // Presence is tested with contains because value gives an empty string both for a missing
    // macro and for one set to nothing.
    EXPECT_FALSE(none.contains(QStringLiteral("CoreType")));
    EXPECT_FALSE(none.contains(QStringLiteral("Arch")));
    EXPECT_EQ(none.value(QStringLiteral("LibExt")), QStringLiteral("__a_le_eabi"));
}

TEST(ARMBuildMacros, FpuMacrosByFpuType)
{
    // One FPU type and the three spellings it must yield. FPU uses hyphens, as in fpv4-sp-d16,
    // while FPU2 and FPU3 have names of their own: for FPv4-SP-D16 they are fpv4-sp and vfpv4_sp.
    struct Case {
        const char* type;
        const char* fpu;
        const char* fpu2; // null: not set
        const char* fpu3;
    };
    // Two types may share names: VFP and VFP9 differ in FPU but agree on vfpv2 in the other two
    // macros. With type None, FPU still reads vfp, and softvfp in FPU2 is what tells it from VFP.
    const Case cases[] = {
        {"None", "vfp", "softvfp", "none"},
        {"VFP", "vfp", "vfpv2", "vfpv2"},
        {"VFP9", "vfp9", "vfpv2", "vfpv2"},
        {"VFPv3-D32", "vfpv3", "vfpv3", "vfpv3"},
        {"VFPv3-D16", "vfpv3-d16", "vfpv3_d16", "vfpv3_d16"},
        {"VFPv4-D32", "vfpv4", "vfpv4", "vfpv4"},
        {"VFPv4-D16", "vfpv4-d16", "vfpv4_d16", "vfpv4_d16"},
        {"FPv4-SP-D16", "fpv4-sp-d16", "fpv4-sp", "vfpv4_sp"},
        {"FPv5-SP-D16", "fpv5-sp-d16", "fpv5-sp", "vfpv5_sp"},
        {"FPv5-D16", "fpv5-d16", "fpv5_d16", "vfpv5_d16"},
        {"FP-ARMv8", "fp-armv8", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ARMMacroTree tree;
        // The architecture and the ABI are fixed so that the FPU type is the one thing that
        // varies. The ABI must be Hard, because with Soft the FPU macro would read vfp whatever
        // the type, as the Cortex-M4 test shows.
        tree.setAll({{"arm_architecture", "v7A"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", c.type}});
        const MacroMap macros = tree.macros();
        EXPECT_EQ(macros.value(QStringLiteral("FPU")), QLatin1String(c.fpu));
        // For FP-ARMv8 the macro must be absent, not empty. The value comparison on the next line
        // cannot tell these apart, since a null Latin-1 string equals the empty string returned
        // for a missing key.
        EXPECT_EQ(macros.contains(QStringLiteral("FPU2")), c.fpu2 != nullptr);
        EXPECT_EQ(macros.value(QStringLiteral("FPU2")), QLatin1String(c.fpu2));
        EXPECT_EQ(macros.value(QStringLiteral("FPU3")), QLatin1String(c.fpu3));
        EXPECT_EQ(macros.value(QStringLiteral("FPABI")), QStringLiteral("hard"));
    }
}

TEST(ARMBuildMacros, InstructionSetOfTheLibrariesByProjectType)
{
    // The project's own instruction set and that of its libraries are set to opposite values, so
    // the a or t in LibExt reveals which option was used.
    const std::map<QString, QString> options{{"arm_architecture", "v7A"},
                                             {"arm_instruction_set", "Thumb"},
                                             {"arm_library_instruction_set", "ARM"},
                                             {"arm_endian", "BE-8"}};
    ARMMacroTree executable;
    executable.setAll(options);
    // An executable follows arm_library_instruction_set and gets a. BE-8 shortens to be in the
    // library name, while the Endian macro checked next keeps the full be-8.
    EXPECT_EQ(executable.macros().value(QStringLiteral("LibExt")), QStringLiteral("_v7a_a_be_eabi"));
    EXPECT_EQ(executable.macros().value(QStringLiteral("Endian")), QStringLiteral("be-8"));

    // With identical options a Library project follows its own arm_instruction_set, Thumb, and
    // gets t.
    ARMMacroTree library(QStringLiteral("Library"));
    library.setAll(options);
    EXPECT_EQ(library.macros().value(QStringLiteral("LibExt")), QStringLiteral("_v7a_t_be_eabi"));
}

TEST(ARMBuildMacros, ProjectMacrosExpandTheTargetMacros)
{
    ARMMacroTree tree;
    // The intermediate directory refers to $(CoreType), a target macro, so IntDir can come out
    // right only if the target macros are known when the project macros are expanded. The plus
    // sign of Cortex-M0+ becomes the word plus in cortex-m0plus.
    tree.setAll({{"arm_core_type", "Cortex-M0+"}, {"build_intermediate_directory", "obj/$(CoreType)"}});
    EXPECT_EQ(tree.system.expandMacros(tree.project, QStringLiteral("lib/libc$(LibExt).a"), kDebug),
              QStringLiteral("lib/libc_v6m_t_le_eabi.a"));
    EXPECT_EQ(tree.system.projectMacros(tree.project, kDebug).value(QStringLiteral("IntDir")),
              QStringLiteral("obj/cortex-m0plus"));
}

// For each core of a table, the staged run-time libraries that $(LibExt)
// names exist, and a program using printf and the debug I/O functions, with a
// system call of its own, links against them with GNU ld.
TEST(ARMBuildMacros, StagedRuntimeLibrariesLinkForTheCoreTable)
{
    const QString libraryDirectory = QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/lib");
    // Both requirements lie outside the test program, so their absence skips the test instead of
    // failing it.
    if (!QFileInfo(QStringLiteral("/usr/bin/arm-none-eabi-ld")).isExecutable())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    if (!QFileInfo(libraryDirectory).isDir())
        GTEST_SKIP() << "run-time libraries not staged (build target arm_runtime_libraries)";
    struct Case {
        std::map<QString, QString> options;
        const char* extension;
    };
    // The expected extension is written out as in the plain table test, so a link failure can be
    // told from a wrong name. Two rows, Cortex-M3 and ARM926EJ-S, also set arm_link_debugio_type,
    // so the debug I/O choice is not the same throughout.
    const Case cases[] = {
        {{{"arm_core_type", "Cortex-M4"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FPv4-SP-D16"}},
         "_v7em_fpv4_sp_d16_hard_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M4"},
          {"arm_fp_abi", "Hard"},
          {"arm_fpu_type", "FPv4-SP-D16"},
          {"arm_library_optimization", "Small"}},
         "_v7em_fpv4_sp_d16_hard_t_le_eabi_small"},
        {{{"arm_core_type", "Cortex-M4"}, {"arm_fp_abi", "SoftFP"}, {"arm_fpu_type", "FPv4-SP-D16"}},
         "_v7em_fpv4_sp_d16_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M7"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FPv5-D16"}},
         "_v7em_fpv5_d16_hard_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M7"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FPv5-SP-D16"}},
         "_v7em_fpv5_sp_d16_hard_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M0+"}}, "_v6m_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M3"}, {"arm_link_debugio_type", "Breakpoint"}}, "_v7m_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M23"}}, "_v8mbl_t_le_eabi"},
        {{{"arm_core_type", "Cortex-M33"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FPv5-SP-D16"}},
         "_v8mml_fpv5_sp_d16_hard_t_le_eabi"},
        {{{"arm_core_type", "ARM7TDMI"}}, "_v4t_a_le_eabi"},
        {{{"arm_core_type", "ARM926EJ-S"}, {"arm_link_debugio_type", "Memory Poll"}}, "_v5te_a_le_eabi"},
        {{{"arm_core_type", "ARM1176JZF-S"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFP"}},
         "_v6_vfp_hard_a_le_eabi"},
        {{{"arm_core_type", "Cortex-R4F"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFPv3-D16"}},
         "_v7r_vfpv3_d16_hard_a_le_eabi"},
        {{{"arm_core_type", "Cortex-A9"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFPv3-D32"}},
         "_v7a_vfpv3_d32_hard_a_le_eabi"},
        {{{"arm_core_type", "Cortex-A7"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFPv4-D16"}},
         "_v7a_vfpv4_d16_hard_a_le_eabi"},
        {{{"arm_core_type", "Cortex-A53"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FP-ARMv8"}},
         "_v8a_fp_armv8_hard_a_le_eabi"},
        {{{"arm_core_type", "Cortex-A15"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFPv4-D32"}},
         "_v7a_vfpv4_d32_hard_a_le_eabi"},
        {{{"arm_core_type", "Cortex-R52"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FPv5-SP-D16"}},
         "_v8a_fpv5_sp_d16_hard_a_le_eabi"},
    };
    // The volatile scale keeps the compiler from working out the product in advance, so double
    // arithmetic remains in the object; cores without double-precision hardware need library
    // routines for it. _write is the program's own system call and reports the full length as
    // written without using the text.
    const QByteArray program = "#include <stdio.h>\n"
                               "int debug_puts(const char *text);\n"
                               "volatile double scale = 2.5;\n"
                               "int _write(int file, const char *text, int length) {\n"
                               "  (void)file; (void)text; return length;\n"
                               "}\n"
                               "int main(int argc, char **argv) {\n"
                               "  (void)argv;\n"
                               "  debug_puts(\"start\");\n"
                               "  printf(\"%d %d\\n\", argc / 3, (int)(scale * argc));\n"
                               "  return 0;\n"
                               "}\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        ARMMacroTree tree;
        // Options must be set before the extension is read, and the same tree later supplies the
        // compiler and linker options, so that the object and the libraries are chosen from one
        // set of values.
        tree.setAll(c.options);
        const QString extension = tree.macros().value(QStringLiteral("LibExt"));
        // A fatal check, since each path below is built from this extension; a wrong name would
        // otherwise show up as a row of missing files.
        ASSERT_EQ(extension, QLatin1String(c.extension));

        QStringList libraries;
        // The project system itself picks the debug I/O library from the options and puts it into
        // the list. The further libraries are spelled out here as directory, name and extension:
        // for Cortex-M3, libc becomes libc_v7m_t_le_eabi.a.
        ASSERT_TRUE(tree.system.debugIoLibrary(tree.project, kDebug, libraryDirectory, libraries, nullptr));
        for (const char* name : {"libm", "libc", "libcpp", "libdebugio"})
            libraries.append(libraryDirectory + QLatin1Char('/') + QLatin1String(name) + extension +
                             QStringLiteral(".a"));
        // These two are object files, not archives. The linker takes an object given on its
        // command line whole, while an archive member comes in only if it resolves an undefined
        // symbol.
        for (const char* name : {"libvfprintf", "libvfscanf"})
            libraries.append(libraryDirectory + QLatin1Char('/') + QLatin1String(name) + extension +
                             QStringLiteral(".o"));
        libraries.append(libraryDirectory + QStringLiteral("/libcxxabi") + extension + QStringLiteral(".a"));
        // Not a fatal check, so that a single run reports each missing library of the row, not
        // just the first.
        for (const QString& library : libraries)
            EXPECT_TRUE(QFileInfo::exists(library)) << library.toStdString();

        // Opening a file for writing does not create its directory, so the project directory is
        // made first.
        QDir().mkpath(tree.projectDirectory());
        QFile source(tree.projectDirectory() + QStringLiteral("/main.c"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write(program);
        // Closing flushes the buffered text; the compiler started below would otherwise read an
        // incomplete file.
        source.close();

        QStringList compile;
        // The target flags come from the project system under test and not from a list kept here.
        // Core, FPU and float ABI of main.o thus follow the same options as LibExt; GNU ld refuses
        // to mix objects that pass floating-point arguments differently.
        ASSERT_TRUE(tree.system.checkTargetOptions(tree.project, kDebug, BuildKind::CompileC, compile, nullptr));
        compile << QStringLiteral("-O1") << QStringLiteral("-c") << QStringLiteral("main.c") << QStringLiteral("-o")
                << QStringLiteral("main.o");
        QString output;
        // Fatal, because the link needs main.o. The message carries the full option list and the
        // compiler's output, enough to repeat the step by hand.
        ASSERT_EQ(runProgram(QStringLiteral("arm-none-eabi-gcc"), compile, tree.projectDirectory(), &output), 0)
            << compile.join(QLatin1Char(' ')).toStdString() << "\n"
            << output.toStdString();

        // No startup code is linked, so main itself serves as the entry point. Each defsym binds a
        // general name, __vfprintf or __vfscanf, to one concrete variant, so references to the
        // general name resolve to it.
        QStringList link{QStringLiteral("-e"),
                         QStringLiteral("main"),
                         QStringLiteral("-o"),
                         QStringLiteral("app.elf"),
                         QStringLiteral("main.o"),
                         QStringLiteral("--defsym=__vfprintf=__vfprintf_float_long_nwp"),
                         QStringLiteral("--defsym=__vfscanf=__vfscanf_long_long_cc")};
        tree.system.linkerOptions(tree.project, kDebug, link);
        // Inside the group the linker searches the archives again until no further undefined
        // symbol can be resolved. The libraries may therefore refer to one another in any
        // direction, which a single pass from left to right would not allow.
        link << QStringLiteral("--start-group") << libraries << QStringLiteral("--end-group");
        // Success here means that the link returned 0; the image is not run. As the check is not
        // fatal, the remaining cores are still tried after one fails.
        EXPECT_EQ(runProgram(QStringLiteral("arm-none-eabi-ld"), link, tree.projectDirectory(), &output), 0)
            << link.join(QLatin1Char(' ')).toStdString() << "\n"
            << output.toStdString();
    }
}

// The whole edition road of the ARM layer: a Cortex-M4 hard-float program is
// compiled and linked with the standard libraries that $(LibExt) names in
// the staged installation.
TEST(ARMBuildMacros, EditionBuildLinksTheStagedStandardLibraries)
{
    const QString rezovo = QString::fromStdString(ZQ_REZOVO_DIR);
    // The last condition names the libc of exactly the configuration set below, Cortex-M4 with
    // FPv4-SP-D16 and Hard. A change to those options needs the matching file name here.
    if (!QFileInfo(QStringLiteral("/usr/bin/arm-none-eabi-gcc")).isExecutable() ||
        !QFile::exists(rezovo + QStringLiteral("/gcc/arm-none-eabi/bin/ld")) ||
        !QFile::exists(rezovo + QStringLiteral("/lib/libc_v7em_fpv4_sp_d16_hard_t_le_eabi.a")))
        GTEST_SKIP() << "arm-none-eabi-gcc or the staged installation is missing";
    const QString cc1 = crossCc1();
    // The compiler driver was found above, so from here on a missing cc1 is a failure and no
    // longer a reason to skip.
    ASSERT_FALSE(cc1.isEmpty());
    // Swaps in a private system macro table for this test. The old pointer is saved in the
    // initialiser, before the body overwrites it, and the destructor restores it even when a fatal
    // check leaves the test early. As it is declared before the project tree, it outlives the
    // tree, which can use the table until it is destroyed.
    struct ScopedTable {
        ScopedTable() : saved(systemMacroTable) { systemMacroTable = &table; }
        ~ScopedTable() { systemMacroTable = saved; }
        MacroTable table;
        MacroTable* saved;
    } macros;
    // These definitions tie $(RezovoDir) to the staged installation and $(CC1) to the compiler
    // found above for any expansion that consults the system table.
    macros.table.defineMacro(QStringLiteral("RezovoDir"), rezovo, QString());
    macros.table.defineMacro(QStringLiteral("CC1"), cc1, QString());

    ARMMacroTree tree;
    // Several values must agree with text further down: obj is the directory created next and used
    // in the object path, image.ld is the script written and added to the project, and
    // reset_handler is defined in main.c.
    tree.setAll({{"arm_core_type", "Cortex-M4"},
                 {"arm_fp_abi", "Hard"},
                 {"arm_fpu_type", "FPv4-SP-D16"},
                 {"arm_compiler_variant", "gcc"},
                 {"build_intermediate_directory", "obj"},
                 {"link_include_standard_libraries", "Yes"},
                 {"link_use_linker_script_file", "Yes"},
                 {"link_linker_script_file", "image.ld"},
                 {"gcc_entry_point", "reset_handler"}});
    // Creates the project directory as well, as the parent of obj, so the source files can be
    // written straight after.
    QDir().mkpath(tree.projectDirectory() + QStringLiteral("/obj"));
    // main.c declares printf and debug_puts without defining them, which leaves the link to find
    // them in the libraries. reset_handler calls main and then loops, as there is nothing to
    // return to. In the script, .data runs in RAM and is loaded from FLASH, and end is set to the
    // address following .bss.
    const std::pair<const char*, QByteArray> files[] = {
        // The installation has no C headers of its own: the prototypes are here.
        {"main.c", "int printf(const char *format, ...);\n"
                   "int debug_puts(const char *text);\n"
                   "volatile float scale = 1.5f;\n"
                   "int main(void) { debug_puts(\"up\"); printf(\"%d\\n\", (int)(scale * 4)); return 0; }\n"
                   "void reset_handler(void) { main(); for (;;) ; }\n"},
        {"image.ld", "MEMORY { FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 512K\n"
                     "         RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 128K }\n"
                     "SECTIONS { .text : { *(.text*) *(.rodata*) } > FLASH\n"
                     "  .data : { *(.data*) } > RAM AT > FLASH\n"
                     "  .bss : { *(.bss*) *(COMMON) } > RAM\n"
                     "  end = .; }\n"},
    };
    for (const auto& file : files) {
        // The file object lives for one pass of the loop, and its destructor closes and flushes
        // the file before any build step reads it.
        QFile out(tree.projectDirectory() + QLatin1Char('/') + QLatin1String(file.first));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.second);
    }
    // The returned element is kept because compiling is requested for the source file, while the
    // link further down is requested for the project.
    ProjectElement* source = tree.system.addFile(tree.project, QStringLiteral("main.c"));
    tree.system.addFile(tree.project, QStringLiteral("image.ld"));

    const QString object = tree.projectDirectory() + QStringLiteral("/obj/main.o");
    const QString image = tree.projectDirectory() + QStringLiteral("/app.elf");
    // The log of this builder is printed when a step fails, which gives the reason along with the
    // failed flag.
    GCCRecordingBuilder builder(&tree.system);
    // The output is given twice, relative to the project directory and as an absolute path; the
    // two must name the same file, obj/main.o.
    tree.system.buildCompilerCommandLine(source, kDebug, BuildKind::CompileC, QStringLiteral("obj/main.o"), object,
                                         {QStringLiteral("main.c")}, &builder, 0, 0, false, true);
    // The flag is checked between the steps so that the link does not start without its object
    // file.
    ASSERT_FALSE(tree.system.buildFailed) << builder.log.toStdString();
    tree.system.buildCompilerCommandLine(tree.project, kDebug, BuildKind::Link, QStringLiteral("app.elf"), image,
                                         {QStringLiteral("obj/main.o")}, &builder, 0, 0, false, true);
    ASSERT_FALSE(tree.system.buildFailed) << builder.log.toStdString();

    QString symbols;
    // nm reads the finished image and prints one line for each symbol with a type letter: T is a
    // global symbol in the code section, B one in zero-initialised data.
    ASSERT_EQ(runProgram(QStringLiteral("arm-none-eabi-nm"), {image}, tree.projectDirectory(), &symbols), 0);
    // As main.c merely declares debug_puts and printf, their definitions in the image must come
    // from the linked libraries. The test leaves arm_link_debugio_type unset and expects the
    // symbol __debugio_mempoll in that case.
    for (const char* symbol : {" T debug_puts", " T __debugio_request", " B __debugio_mempoll", " T printf"})
        EXPECT_TRUE(symbols.contains(QLatin1String(symbol))) << symbol;
}

// Installation directories of the library-name rewrite; restored afterwards.
class ARMLibraries : public ::testing::Test {
protected:
    // The current directories are saved before they are replaced. The temporary path is made
    // canonical, as it may lead through a symbolic link and would then be spelled differently from
    // a resolved path. The number given with the executable path is how many levels the root lies
    // above its directory: bin/tool with 1 gives the root.
    void SetUp() override
    {
        ASSERT_TRUE(installation.isValid());
        savedBin = binDir();
        savedRoot = rezovoDir();
        root = QFileInfo(installation.path()).canonicalFilePath();
        QDir().mkpath(root + QStringLiteral("/bin"));
        setRezovoDirFromExecutable(root + QStringLiteral("/bin/tool"), 1);
    }
    // If no installation was known before, a path that does not exist takes its place. Otherwise
    // the level count is worked out again from the saved pair: 0 when the two directories are the
    // same, 1 when the executables lie in a subdirectory of the root.
    void TearDown() override
    {
        if (savedRoot.isEmpty())
            setRezovoDirFromExecutable(QStringLiteral("/nonexistent/installation/tool"), 0);
        else
            setRezovoDirFromExecutable(savedBin + QStringLiteral("/tool"), savedBin == savedRoot ? 0 : 1);
    }

    QTemporaryDir installation;
    QString savedBin;
    QString savedRoot;
    QString root;
};

TEST_F(ARMLibraries, LightLibrariesInsideTheInstallationTakeTheSmallVariant)
{
    ARMMacroTree tree;
    const QString inside = root + QStringLiteral("/lib/libquorl_light_v7em_t_le_eabi.a");
    // Of these seven entries two are rewritten, those at index 1 and 6. The others show the
    // limits: a path still written with $(RezovoDir), a name that already ends in _small, a file
    // outside the installation, a name without _light, and one in capitals, which shows that case
    // matters.
    const QStringList entries{QStringLiteral("$(RezovoDir)/lib/libquorl_light.a"),
                              inside,
                              root + QStringLiteral("/lib/libquorl_light_small.a"),
                              QStringLiteral("/opt/other/libquorl_light.a"),
                              root + QStringLiteral("/lib/libquorl.a"),
                              root + QStringLiteral("/lib/LIBQUORL_LIGHT.a"),
                              root + QStringLiteral("/lib/libquorl_light.o")};
    // The option holds a list separated by semicolons. Optimization is set to Fast, so the small
    // variant is expected even though the project did not ask for small libraries.
    tree.setAll({{"arm_library_optimization", "Fast"}, {"linker_additional_files", entries.join(QLatin1Char(';'))}});
    QStringList expected = entries;
    // _small goes after the whole name, extension included: libquorl_light_v7em_t_le_eabi.a
    // becomes libquorl_light_v7em_t_le_eabi_small.a. The object file at index 6 is replaced too,
    // and its new name ends in .a.
    expected[1] = root + QStringLiteral("/lib/libquorl_light_v7em_t_le_eabi_small.a");
    expected[6] = root + QStringLiteral("/lib/libquorl_light_small.a");
    EXPECT_EQ(tree.system.libraries(tree.project, kDebug), expected);
}

TEST(ARMLibrariesAndOptions, AdditionalLinkOutputIsTheCmseImportLibrary)
{
    ARMMacroTree tree;
    // Without a file name there is no additional output, and the result is an empty string instead
    // of the bare project directory.
    EXPECT_EQ(tree.system.additionalLinkOutput(tree.project, kDebug, true), QString());

    tree.setAll({{"arm_linker_cmse_import_library_file_name", "out/../$(ProjectName)_veneers.o"}});
    // With false the macros are expanded but the path stays relative and keeps its out/.. part.
    // With true, below, it is placed under the project directory and cleaned, so
    // out/../app_veneers.o ends as app_veneers.o directly in that directory.
    EXPECT_EQ(tree.system.additionalLinkOutput(tree.project, kDebug, false), QStringLiteral("out/../app_veneers.o"));
    EXPECT_EQ(tree.system.additionalLinkOutput(tree.project, kDebug, true),
              QDir::cleanPath(tree.projectDirectory()) + QStringLiteral("/app_veneers.o"));

    // A name that is already absolute is not put under the project directory.
    tree.setAll({{"arm_linker_cmse_import_library_file_name", "/opt/secure/veneers.o"}});
    EXPECT_EQ(tree.system.additionalLinkOutput(tree.project, kDebug, true), QStringLiteral("/opt/secure/veneers.o"));
}

TEST(ARMLibrariesAndOptions, LibraryDirectoriesOfTemplatesMoveToThePackageLibraries)
{
    ARMMacroTree tree;
    // Pairs of input and expected result. A path to kivo under either $(RezovoDir) or
    // $(PackagesDir) moves to $(PackagesDir)/libraries/libkivo, and in a semicolon list both
    // entries are changed. The last three pairs must come back untouched: macro and directory
    // names are matched with their case, and other macros such as $(ProjectDir) do not count.
    const char* cases[][2] = {
        {"$(RezovoDir)/kivo/source/kivo.c", "$(PackagesDir)/libraries/libkivo/source/kivo.c"},
        {"$(PackagesDir)/kivo", "$(PackagesDir)/libraries/libkivo"},
        {"$(PackagesDir)/kivo/include;$(RezovoDir)/kivo/lib",
         "$(PackagesDir)/libraries/libkivo/include;$(PackagesDir)/libraries/libkivo/lib"},
        {"$(rezovodir)/kivo/x.c", "$(rezovodir)/kivo/x.c"},
        {"$(PackagesDir)/Kivo", "$(PackagesDir)/Kivo"},
        {"$(ProjectDir)/kivo.c", "$(ProjectDir)/kivo.c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree.system.libraryDirectory(QByteArray(c[0])), QLatin1String(c[1]));
}

TEST(ARMLibrariesAndOptions, AssemblerAndCompilerOptionListsByArchitecture)
{
    // The second field lists just the options that depend on the architecture, separated by bars
    // and in the order expected; an empty string means that there are none.
    struct Case {
        std::map<QString, QString> options;
        const char* added; // after the edition layer's list
    };
    // The rows show what brings an option in. Cores that run Thumb code alone, such as Cortex-M4,
    // lack arm_instruction_set. The SIMD options appear for Cortex-A9, A53 and R52 but not for
    // Cortex-R5, and the CRC and crypto options for A53 but not for R52. Of the two v8-M cores,
    // M33 has the FPU and DSP options and M23 has CMSE alone.
    const Case cases[] = {
        {{{"arm_core_type", "Cortex-M0"}}, ""},
        {{{"arm_core_type", "ARM7TDMI"}}, "arm_instruction_set|arm_interwork"},
        {{{"arm_architecture", "v6T2"}}, "arm_instruction_set|arm_fpu_type|arm_fp_abi"},
        {{{"arm_core_type", "Cortex-M4"}}, "arm_fpu_type|arm_fp_abi"},
        {{{"arm_core_type", "Cortex-R5"}},
         "arm_instruction_set|arm_fpu_type|arm_fp_abi|arm_v7_has_divide_instructions"},
        {{{"arm_core_type", "Cortex-A9"}},
         "arm_instruction_set|arm_advanced_SIMD_type|arm_advanced_SIMD_auto_vectorize|arm_fpu_type|arm_fp_abi|"
         "arm_v7_has_divide_instructions"},
        {{{"arm_core_type", "Cortex-A53"}},
         "arm_instruction_set|arm_advanced_SIMD_type|arm_advanced_SIMD_auto_vectorize|arm_fpu_type|arm_fp_abi|"
         "arm_v8A_has_crc|arm_v8A_has_crypto"},
        {{{"arm_core_type", "Cortex-R52"}},
         "arm_instruction_set|arm_advanced_SIMD_type|arm_advanced_SIMD_auto_vectorize|arm_fpu_type|arm_fp_abi"},
        {{{"arm_core_type", "Cortex-M23"}}, "arm_v8M_has_cmse"},
        {{{"arm_core_type", "Cortex-M33"}}, "arm_fpu_type|arm_fp_abi|arm_v8M_has_dsp|arm_v8M_has_cmse"},
        {{{"arm_architecture", "None"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        ARMMacroTree tree;
        tree.setAll(c.options);
        PropertyClassList base;
        // The qualified call bypasses the ARM override and yields the list of the layer below.
        // Measuring that part instead of writing it down keeps the test valid when the lower layer
        // gains or loses options.
        tree.system.DravonGCCProjectSystem::asmOptionClasses(tree.project, kDebug, base);
        PropertyClassList list;
        tree.system.asmOptionClasses(tree.project, kDebug, list);
        // The full list is compared, so the order counts: the lower layer's options, then those of
        // the architecture, then four that each row gets, even with no architecture at all.
        EXPECT_EQ(names(list), names(base) + split(c.added) +
                                   split("arm_architecture|arm_core_type|arm_endian|arm_unaligned_access"));
    }

    ARMMacroTree tree;
    tree.setAll({{"arm_core_type", "Cortex-M0+"}});
    PropertyClassList list;
    tree.system.cOptionClasses(tree.project, kDebug, list);
    QStringList c = names(list);
    EXPECT_TRUE(c.contains(QStringLiteral("arm_long_calls")));
    EXPECT_TRUE(c.contains(QStringLiteral("arm_cm0_has_small_multiplier")));
    EXPECT_TRUE(c.contains(QStringLiteral("arm_unaligned_access")));
    // removeDuplicates returns how many entries it dropped, so 0 shows that no option was listed
    // twice by different layers.
    EXPECT_EQ(c.removeDuplicates(), 0);

    // The same tree is used again, so the new core type replaces the old one. The list is emptied
    // before the next call so that it holds just the second result.
    tree.setAll({{"arm_core_type", "Cortex-M3"}, {"use_external_gcc", "Yes"}});
    list.clear();
    tree.system.cOptionClasses(tree.project, kDebug, list);
    c = names(list);
    EXPECT_FALSE(c.contains(QStringLiteral("arm_long_calls")));
    EXPECT_FALSE(c.contains(QStringLiteral("arm_cm0_has_small_multiplier")));
    // The FPU type is still offered with the external GCC, so switching the toolchain removes
    // particular ARM options and not the whole group.
    EXPECT_TRUE(c.contains(QStringLiteral("arm_fpu_type")));
}

TEST(ARMLibrariesAndOptions, LinkerOptionListsByArchitectureAndToolchain)
{
    const QStringList cmse = split("arm_linker_cmse_import_library_file_name|"
                                   "arm_linker_check_cmse_import_library_file_name");
    ARMMacroTree tree;
    ARMProjectSystem& s = tree.system;
    // Builds a new list from the options set at the moment of the call, so it has to be called
    // again after each setAll.
    auto linkerList = [&] {
        PropertyClassList list;
        s.linkerOptionClasses(tree.project, kDebug, list);
        return list;
    };

    tree.setAll({{"arm_core_type", "Cortex-M33"}});
    PropertyClassList list = linkerList();
    EXPECT_FALSE(list.contains(s.double_is_float));
    EXPECT_FALSE(list.contains(s.link_use_multi_threaded_libraries));
    EXPECT_FALSE(list.contains(s.arm_linker_stack_size));
    EXPECT_FALSE(list.contains(s.arm_library_instruction_set));
    // The CMSE options must be the last two, in this order; they are absent for Cortex-M4 below.
    EXPECT_EQ(names(list).mid(list.size() - 2), cmse);
    // The ARM additions in their order, after the lower layers' options.
    int previous = list.indexOf(s.link_include_standard_libraries);
    // Each option must stand later than the one before it, though others may lie between. A
    // missing option gives index -1, which is never greater than the previous index, and so fails
    // as well.
    for (PropertyClass* definition :
         {s.arm_library_optimization, s.arm_library_architecture, s.arm_linker_main_stack_size,
          s.arm_linker_process_stack_size, s.arm_linker_heap_size, s.arm_link_debugio_type}) {
        const int index = list.indexOf(definition);
        EXPECT_GT(index, previous) << definition->name().toStdString();
        previous = index;
    }

    tree.setAll({{"arm_core_type", "Cortex-M4"}});
    EXPECT_FALSE(names(linkerList()).contains(cmse.first()));

    // Cortex-A9 has a separate stack for each processor mode, so the IRQ, FIQ, SVC, ABT and UND
    // sizes replace the main and process stack sizes of the Cortex-M profile.
    tree.setAll({{"arm_core_type", "Cortex-A9"}});
    list = linkerList();
    for (const PropertyClass* definition :
         {s.arm_library_instruction_set, s.arm_linker_stack_size, s.arm_linker_irq_stack_size,
          s.arm_linker_fiq_stack_size, s.arm_linker_svc_stack_size, s.arm_linker_abt_stack_size,
          s.arm_linker_und_stack_size, s.arm_link_debugio_type})
        EXPECT_TRUE(list.contains(const_cast<PropertyClass*>(definition))) << definition->name().toStdString();
    EXPECT_FALSE(list.contains(s.arm_linker_main_stack_size));
    EXPECT_FALSE(list.contains(s.arm_linker_process_stack_size));

    // The external GCC takes none of the edition's library and section options.
    tree.setAll({{"use_external_gcc", "Yes"}});
    // The core type is still Cortex-A9 from the previous step, so the options that vanish do so
    // because of the toolchain.
    list = linkerList();
    for (const PropertyClass* definition :
         {s.double_is_float, s.link_include_standard_libraries, s.link_standard_libraries_directory,
          s.default_code_section, s.default_isr_section, s.linker_section_placement_file, s.linker_printf_fmt_level,
          s.linker_scanf_fp_enabled, s.arm_library_optimization, s.arm_link_debugio_type})
        EXPECT_FALSE(list.contains(const_cast<PropertyClass*>(definition))) << definition->name().toStdString();
    EXPECT_TRUE(list.contains(s.arm_linker_no_enum_size_warning));
}

TEST(ARMLibrariesAndOptions, DebuggerAndTargetOptionLists)
{
    const QStringList handlers = split(
        "undefHandler_name|swiHandler_name|pabortHandler_name|dabortHandler_name|irqHandler_name|fiqHandler_name");
    const QStringList always =
        split("reservedMember_name|debug_type_file|debug_ignore_debug_aranges|debug_ignore_debug_frame|"
              "debug_load_sections|debug_enable_VQX|debug_VQXCB|debug_restrict_memory_access|"
              "debug_memory_upload_page_size|debug_stack_pointer_start");
    // The flag says whether the exception handler names are expected. They appear for ARM9,
    // Cortex-A and Cortex-R cores, but not for Cortex-M4 or when no core is set.
    const std::pair<const char*, bool> cases[] = {
        {"ARM926EJ-S", true}, {"Cortex-A9", true}, {"Cortex-R52", true}, {"Cortex-M4", false}, {"None", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ARMMacroTree tree;
        // The architecture is set to None as well, so that the last row, which has no core type
        // either, cannot get its handlers from the architecture option.
        tree.setAll({{"arm_core_type", c.first}, {"arm_architecture", "None"}});
        PropertyClassList base;
        // The comparison starts from the StandardProjectSystem list, so anything a layer between
        // it and the ARM one added would appear as a difference.
        tree.system.StandardProjectSystem::debugOptionClasses(tree.project, kDebug, base);
        PropertyClassList list;
        tree.system.debugOptionClasses(tree.project, kDebug, list);
        // The handler names, where expected, go between the base options and the fixed group, not
        // at the end.
        EXPECT_EQ(names(list), names(base) + (c.second ? handlers : QStringList()) + always);
    }

    ARMMacroTree tree;
    PropertyClassList target;
    // A null element and an empty configuration are enough here, so these options do not depend on
    // any project.
    tree.system.targetOptionClasses(nullptr, QString(), target);
    // This compares pointers and therefore checks that the debugger's own definitions are used.
    // The next check shows that they carry the same names as the project options.
    EXPECT_EQ(target, (PropertyClassList() << tree.system.debugger_arm_architecture << tree.system.debugger_arm_endian
                                           << tree.system.debugger_arm_core_type << tree.system.debugger_arm_fpu_type));
    EXPECT_EQ(names(target), split("arm_architecture|arm_endian|arm_core_type|arm_fpu_type"));
    // Entry 1 is the debugger's endian option: it shares the name arm_endian with the project's
    // option but must be a separate definition.
    EXPECT_NE(target.at(1), tree.system.arm_endian);
}

} // namespace
