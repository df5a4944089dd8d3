/*
 * Checks the import of IAR project and workspace XML in three layers. The first tests feed
 * hand-built markup through collect() into IarConfigurationOptions and look at the merged result.
 * The next applies such options to a bare project and reads single properties back. The remaining
 * tests import whole project or workspace files from a temporary directory, reopen the saved
 * solution and compare properties, folders, files and exclusions with expected text, or make sure
 * that a failed or cancelled import leaves no solution. The fixture tests share the project system
 * and the temporary directory of ArmImportTest, so a solution has to be closed before the next one
 * is built in a loop.
 */
#include "import/IarImport.h"
#include "import/IarOptions.h"

#include "ImportTestSupport.h"
#include "base/HException.h"
#include "import/ProjectCreation.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "toolchains/ARMProjectSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/ZqPaths.h"
#include <cstdio>
#include <functional>

namespace {

// The first operand is made a std::string because two plain C strings cannot be added with +.
const QString kTestData = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/iar");

// Names and states are inserted without escaping, so a "<" or "&" in them would become markup. An
// option may carry several states, and their order is kept.
QString option(const QString& name, const QStringList& states)
{
    QString text = "<option><name>" + name + "</name>";
    // A null QString stands for a state element without content. For example, the states {"A",
    // QString(), "B"} give <state>A</state><state/><state>B</state>, which lets a test place an
    // empty state between two real ones.
    for (const QString& state : states)
        text += state.isNull() ? QStringLiteral("<state/>") : "<state>" + state + "</state>";
    return text + "</option>";
}

QString settings(const QString& tool, const QString& options)
{
    // The second argument goes in as raw markup, so it can hold option elements or, for
    // BUILDACTION, prebuild and postbuild elements directly.
    return "<settings><name>" + tool + "</name><data>" + options + "</data></settings>";
}

// Collects a configuration element made of the given content.
IarConfigurationOptions collect(const QString& content)
{
    // EXPECT_TRUE is used below because the ASSERT macros need a function returning void, and this
    // one returns a value. Malformed content therefore marks the test as failed, but the
    // collection still runs on whatever element the document then has.
    QDomDocument document;
    QString error;
    EXPECT_TRUE(document.setContent("<configuration><name>C</name>" + content + "</configuration>", &error))
        << error.toStdString();
    // The result is taken from the configuration element itself, which is the document's root
    // here. In a real project file it is a child of the project element.
    return collectIarOptions(document.documentElement());
}

// ---------------------------------------------------------------------------
// Collection

TEST(IarOptions, GeneralOptionsGiveDeviceCoreFpuAndOutputType)
{
    // Each row gives all four results, so an option that wrongly changes a neighbouring field is
    // caught as well. Fields the row does not touch must show their defaults: empty device, empty
    // core, "None" for the FPU and "Executable" for the output type.
    const struct {
        QString options;
        // An empty device and the device "None" are different results: "Variant" 28 gives the
        // first, while 60 and -1 give the second.
        const char* device;
        // Filled from "CoreVariant" only. "Variant" uses the same number for the same core, 39
        // being Cortex-M4 in both, but its result goes to the device and leaves this field empty.
        const char* core;
        // For some "FPU2" values the register count decides: 3 gives VFPv3 with "NrRegs" 2,
        // VFPv3_D16 with 1 and "None" with 0. For 4, a count of 0 still gives FPv4-SP. An unlisted
        // value such as 9 falls back to "None".
        const char* fpu;
        const char* outputType;
    } rows[] = {
        // A blank wins over a tab; a tab alone splits; neither keeps the whole state.
        {option("OGCoreOrChip", {"1"}) + option("OGChipSelectEditMenu", {"STM32F4x\tST STM32F407VG"}), "STM32F407VG",
         "", "None", "Executable"},
        {option("OGCoreOrChip", {"1"}) + option("OGChipSelectEditMenu", {"LPC1768\tNXPLPC1768"}), "NXPLPC1768", "",
         "None", "Executable"},
        {option("OGCoreOrChip", {"1"}) + option("OGChipSelectEditMenu", {"nRF52832"}) + option("Variant", {"39"}),
         "nRF52832", "", "None", "Executable"},
        // Core mode takes "Variant"; so does a chip mode without a chip.
        {option("OGCoreOrChip", {"0"}) + option("OGChipSelectEditMenu", {"X Y"}) + option("Variant", {"39"}),
         "Cortex-M4", "", "None", "Executable"},
        {option("Variant", {"28"}), "", "", "None", "Executable"},
        {option("Variant", {"60"}), "None", "", "None", "Executable"},
        {option("Variant", {"-1"}), "None", "", "None", "Executable"},
        {option("OGCoreOrChip", {"1"}), "", "", "None", "Executable"},
        {option("CoreVariant", {"35"}), "", "Cortex-M0+", "None", "Executable"},
        {option("CoreVariant", {"59"}) + option("GOutputBinary", {"1"}), "", "Cortex-M35P", "None", "Library"},
        {option("GOutputBinary", {"0"}), "", "", "None", "Executable"},
        // Floating-point table.
        {option("FPU2", {"3"}) + option("NrRegs", {"2"}), "", "", "VFPv3", "Executable"},
        {option("FPU2", {"3"}) + option("NrRegs", {"1"}), "", "", "VFPv3_D16", "Executable"},
        {option("FPU2", {"3"}) + option("NrRegs", {"0"}), "", "", "None", "Executable"},
        {option("FPU2", {"5"}) + option("NrRegs", {"2"}), "", "", "VFPv4", "Executable"},
        {option("FPU2", {"5"}) + option("NrRegs", {"3"}), "", "", "None", "Executable"},
        {option("FPU2", {"2"}) + option("NrRegs", {"7"}), "", "", "VFP2", "Executable"},
        {option("FPU2", {"4"}) + option("NrRegs", {"0"}), "", "", "FPv4-SP", "Executable"},
        {option("FPU2", {"6"}) + option("NrRegs", {"1"}), "", "", "FPv5-SP", "Executable"},
        {option("FPU2", {"7"}) + option("NrRegs", {"1"}), "", "", "FPv5_D16", "Executable"},
        {option("FPU2", {"8"}) + option("NrRegs", {"1"}), "", "", "VFP9-S", "Executable"},
        {option("FPU2", {"9"}) + option("NrRegs", {"1"}), "", "", "None", "Executable"},
        // Without "FPU2" (or "NrRegs") any "FPU" state means FPv4-SP.
        {option("FPU", {"0"}), "", "", "FPv4-SP", "Executable"},
        {option("FPU", {"0"}) + option("FPU2", {"6"}), "", "", "FPv4-SP", "Executable"},
        {option("FPU2", {"6"}) + option("NrRegs", {"1"}) + option("FPU", {"0"}), "", "", "FPv5-SP", "Executable"},
    };
    for (const auto& row : rows) {
        // The rows have no names, so the option markup itself identifies the failing one.
        SCOPED_TRACE(row.options.toStdString());
        const IarConfigurationOptions o = collect(settings("General", row.options));
        EXPECT_EQ(o.device, row.device);
        EXPECT_EQ(o.core, row.core);
        EXPECT_EQ(o.fpu, row.fpu);
        EXPECT_EQ(o.outputType, row.outputType);
    }
}

// One configuration holds repeated, nested and conflicting settings, so the result depends on the
// order in which they are visited. Moving a block in this markup changes what the test proves.
TEST(IarOptions, StatesMergeOverSettingsInDocumentOrder)
{
    const IarConfigurationOptions o = collect(
        "<debug>1</debug>" + settings("IARCHIVE", option("IarchiveOutput", {"before.a"})) +
        settings("ICCARM", option("CCDefines", {"A", QString(), "B"}) + option("CCDefines", {"IGNORED"}) +
                               option("CCOptLevel", {QString()})) +
        "<group><settings><name>ICCARM</name><data>" + option("CCDefines", {"C"}) + "</data></settings></group>" +
        settings("General", option("GOutputBinary", {"1"}) + option("CoreVariant", {"34"})) +
        settings("General", option("CoreVariant", {"39"})) +
        settings("IARCHIVE", option("IarchiveOutput", {"after.a"})) +
        settings("ILINK", option("IlinkUseExtraOptions", {"0"}) + option("IlinkExtraOptions", {"--skipped"})) +
        settings("ILINK", option("IlinkUseExtraOptions", {"1"}) + option("IlinkExtraOptions", {"--kept"})) +
        settings("BUILDACTION", "<prebuild>one</prebuild><postbuild>post</postbuild><prebuild>two</prebuild>") +
        settings("XLINK", option("CCDefines", {"OTHER"})));
    // The text of the debug element is taken over as it stands.
    EXPECT_EQ(o.debug, "1");
    // Three rules meet here. The empty state between A and B is dropped, the second "CCDefines"
    // within the same settings block is ignored, and the ICCARM block nested in a group still adds
    // C. The "CCDefines" under XLINK does not contribute, because that tool's settings are not
    // merged into the list.
    EXPECT_EQ(o.list("CCDefines"), QStringList({"A", "B", "C"}));
    // An option whose only state is empty counts as absent.
    EXPECT_FALSE(o.has("CCOptLevel"));
    // The archiver settings count only once the general ones made a library.
    EXPECT_EQ(o.list("IarchiveOutput"), QStringList({"after.a"}));
    // Repeating an option in a later settings block appends its state instead of replacing the
    // first one, so both numbers stay in the list.
    EXPECT_EQ(o.list("CoreVariant"), QStringList({"34", "39"}));
    // The core follows the first state of the merged list: 34 gives Cortex-M0, and the later 39,
    // which would be Cortex-M4, has no effect.
    EXPECT_EQ(o.core, "Cortex-M0");
    // The extra linker options count only when the "use" switch is on. The first ILINK block has
    // it at 0 and its text is left out; the second has it at 1.
    EXPECT_EQ(o.list("IlinkExtraOptions"), QStringList({"--kept"}));
    // Build steps are not merged like option states: of two prebuild elements the last one
    // replaces the first.
    EXPECT_EQ(o.preBuild, "two");
    EXPECT_EQ(o.postBuild, "post");
    // A configuration without a debug element gives an empty string.
    EXPECT_TRUE(collect(QString()).debug.isEmpty());
}

// ---------------------------------------------------------------------------
// Translation into properties of a bare project: no template, so every option
// of the external toolchain lands on "External IAR".

struct IarProjectSystem : ArmImportTest {
    // The element's own value for the configuration, or "<unset>".
    static QString own(ProjectElement* element, const QString& configuration, const QString& name)
    {
        // A value that is found but empty comes back as an empty string, so the tests can tell
        // "stored as empty" from "not stored on this element". Looking only at the element itself
        // also proves which configuration received a value.
        QString value;
        return element->findPropertyValue(configuration, name, value, nullptr) ? value : QStringLiteral("<unset>");
    }

    // Folders and files below the element as "Folder/Sub/file" lines, with the
    // configurations each is excluded from after a "|".
    static void describe(ProjectElement* element, const QString& prefix, QStringList& lines)
    {
        // Walks depth first and writes a folder before its content, in the order of the child
        // elements. A comparison with a literal list therefore checks order and nesting too.
        for (ProjectElement* child : element->childElements()) {
            if (!child->isFolder() && !child->isFile())
                continue;
            // A file is shown by its stored path, not by its last part. That is why a line can
            // read "Source Files/./../Src/main.c": the folder name, then the path relative to the
            // project.
            const QString name = child->isFolder() ? child->name() : child->fileName();
            QString line = prefix + name;
            QStringList excluded;
            // Only the child's own exclusion is listed. When a folder is excluded, the mark stands
            // on the folder's line and is not repeated for the files below it.
            for (const QString& configuration : child->configurationMap().keys()) {
                if (own(child, configuration, "build_exclude_from_build") == "Yes")
                    excluded.append(configuration);
            }
            if (!excluded.isEmpty())
                line += "|" + excluded.join(',');
            lines.append(line);
            // The recursion receives the plain name, not the finished line, so a folder's
            // "|Release" suffix does not end up inside the paths of its children.
            if (child->isFolder())
                describe(child, prefix + name + "/", lines);
        }
    }
};

// Each row runs collection and translation together and then checks a single property on a single
// configuration. What else the options may have written is not looked at, so a new side effect
// needs a row of its own.
TEST_F(IarProjectSystem, TranslationOfToolOptions)
{
    inChild([&] {
        const struct {
            // The markup is wrapped by collect() into a configuration named C, the same name that
            // is passed to applyIarOptions() below.
            QString content;
            // For the compiler command line the order is fixed by the translation, not by the
            // markup: "CCOptLevel" comes first in the long row, yet its -On is written last.
            // Blanks inside diagnostic lists are removed, so "Pe1 , Pe2" becomes "Pe1,Pe2".
            const char* property;
            // Options of one configuration are spread over several places: tool command lines go
            // to "External IAR", the include directories and the linker script to "C", and the
            // build steps to "Common". Reading the wrong one would give "<unset>".
            const char* configuration;
            // The leading ";" belongs to the value, since the compiler and linker options are
            // appended one by one, each with its separator in front. "<unset>" means that nothing
            // was written, as for "CCOptLevel" 3 with "CCOptStrategy" 3, where 2 gives -Ohz, 1
            // gives -Ohs and no strategy gives plain -Oh.
            const char* value;
        } rows[] = {
            {settings("ICCARM", option("CCOptLevel", {"3"}) + option("CCOptStrategy", {"2"})), "c_additional_options",
             "External IAR", ";-Ohz"},
            {settings("ICCARM", option("CCOptLevel", {"3"}) + option("CCOptStrategy", {"1"})), "c_additional_options",
             "External IAR", ";-Ohs"},
            {settings("ICCARM", option("CCOptLevel", {"3"})), "c_additional_options", "External IAR", ";-Oh"},
            {settings("ICCARM", option("CCOptLevel", {"3"}) + option("CCOptStrategy", {"3"})), "c_additional_options",
             "External IAR", "<unset>"},
            {settings("ICCARM", option("CCOptLevel", {"5"})), "c_additional_options", "External IAR", "<unset>"},
            {settings("ICCARM", option("CCOptLevel", {"0"}) + option("CCLangConformance", {"0"}) +
                                    option("CCEnableRemarks", {"1"}) + option("CCDiagError", {"Pe1 , Pe2"}) +
                                    option("CCDiagWarning", {"W 1"}) + option("CCDiagRemark", {"R1"}) +
                                    option("CCDiagSuppress", {"S1"})),
             "c_additional_options", "External IAR",
             ";-e;--remarks;--diag_suppress=S1;--diag_remark=R1;--diag_warning=W1;--diag_error=Pe1,Pe2;-On"},
            {settings("ICCARM", option("CCLangConformance", {"1"}) + option("CCOptLevel", {"2"})),
             "c_additional_options", "External IAR", ";-Om"},
            // Core and FPU: "None" is written as it is; small cores take no FPU option.
            {settings("General", option("CoreVariant", {"39"}) + option("FPU2", {"3"}) + option("NrRegs", {"0"})),
             "c_additional_options", "External IAR", ";--cpu;Cortex-M4;--fpu;None"},
            {settings("General", option("CoreVariant", {"58"}) + option("FPU", {"1"})), "c_additional_options",
             "External IAR", ";--cpu;Cortex-M33;--fpu;FPv4-SP"},
            {settings("General", option("CoreVariant", {"57"}) + option("FPU", {"1"})), "c_additional_options",
             "External IAR", ";--cpu;Cortex-M23"},
            {settings("General", option("CoreVariant", {"35"}) + option("FPU", {"1"})), "c_additional_options",
             "External IAR", ";--cpu;Cortex-M0+"},
            {settings("General", option("CoreVariant", {"38"}) + option("FPU", {"1"})), "c_additional_options",
             "External IAR", ";--cpu;Cortex-M3"},
            {settings("General", option("CoreVariant", {"41"}) + option("FPU", {"1"})), "c_additional_options",
             "External IAR", ";--cpu;Cortex-M7;--fpu;FPv4-SP"},
            {settings("General", option("CoreVariant", {"12"}) + option("FPU", {"1"})), "c_additional_options",
             "External IAR", ";--cpu;ARM926EJ-S"},
            // The device's core comes from the probe library, when it knows the name.
            {settings("General",
                      option("OGCoreOrChip", {"1"}) + option("OGChipSelectEditMenu", {"STM32F407VG\tST STM32F407VG"})),
             "c_additional_options", "External IAR", ";--cpu;Cortex-M4;--fpu;None"},
            {settings("General", option("Variant", {"39"}) + option("FPU2", {"4"}) + option("NrRegs", {"1"})),
             "c_additional_options", "External IAR", ";--cpu;Cortex-M4;--fpu;FPv4-SP"},
            {settings("General", option("Variant", {"28"}) + option("FPU2", {"4"}) + option("NrRegs", {"1"})),
             "c_additional_options", "External IAR", ";--fpu;FPv4-SP"},
            // Linker options.
            {settings("General", option("Output variant", {"0"}) + option("Input variant", {"0"})),
             "linker_additional_options", "External IAR", "<unset>"},
            {settings("General", option("Output variant", {"9"}) + option("Input variant", {"7"})),
             "linker_additional_options", "External IAR", ";--redirect;_Printf=None;--redirect;_Scanf=None"},
            {settings("General", option("Output variant", {"8"}) + option("Input variant", {"1"}) +
                                     option("GenStdoutInterface", {"1"})),
             "linker_additional_options", "External IAR",
             ";--redirect;_Printf=_PrintfTinyNoMb;--redirect;_Scanf=_ScanfFull;--redirect;__iar_sh_stdout=__iar_"
             "sh_stdout_swo"},
            // Include directories: the assembler's without, the compiler's with a leading ";".
            {settings("AARM", option("AUserIncludes", {"$PROJ_DIR$\\inc\\", " a  b\\ "})), "asm_additional_options",
             "External IAR", "-I./inc;-Ia b"},
            {settings("ICCARM", option("CCIncludePath2", {"$PROJ_DIR$\\inc\\"})), "c_user_include_directories", "C",
             ";./inc"},
            {settings("General", option("OGUseCmsis", {"1"})), "c_user_include_directories", "External IAR",
             "$(IAR_TOOLKIT_DIR)/CMSIS/Include;$(IAR_TOOLKIT_DIR)/CMSIS/Core/Include"},
            {settings("General", option("OGUseCmsis", {"1"})), "CMSIS_CORE", "C", "<unset>"},
            // Conversion step.
            {settings("OBJCOPY", option("OOCOutputFormat", {"3"}) + option("OOCOutputFile", {"x.bin"})),
             "linker_post_build_command", "External IAR",
             "\"$(IAR_TOOLKIT_DIR)/bin/ielftool\" \"$(RelTargetPath)\" \"$(PostLinkOutputFilePath)\" --bin --silent"},
            {settings("OBJCOPY", option("OOCOutputFormat", {"7"}) + option("OOCOutputFile", {"x"})),
             "linker_post_build_command", "External IAR",
             "\"$(IAR_TOOLKIT_DIR)/bin/ielftool\" \"$(RelTargetPath)\" \"$(PostLinkOutputFilePath)\" --unknown "
             "--silent"},
            {settings("General", option("ExePath", {"Out\\"})) +
                 settings("OBJCOPY", option("OOCOutputFormat", {"0"}) + option("OOCOutputFile", {"sub\\x.srec"})),
             "linker_post_build_command_output_file", "External IAR", "Out/sub/x.srec"},
            {settings("OBJCOPY", option("OOCOutputFormat", {"0"})), "linker_post_build_command", "External IAR",
             "<unset>"},
            // Build steps are not normalised; batch files run through cmd.
            {settings("BUILDACTION", "<prebuild>$PROJ_DIR$\\prep.bat</prebuild>"), "pre_build_command", "Common",
             "cmd /c .\\prep.bat"},
            {settings("BUILDACTION", "<prebuild>$TOOLKIT_DIR$/bin/x</prebuild>"), "pre_build_command_wd", "Common",
             "$(ProjectDir)"},
            {settings("BUILDACTION", "<postbuild>sign $TARGET_PATH$</postbuild>"), "post_build_command", "Common",
             "sign $TARGET_PATH$"},
            {settings("ILINK", option("IlinkOutputFile", {"$PROJ_FNAME$.out"})) +
                 settings("BUILDACTION", "<postbuild>sign $TARGET_PATH$</postbuild>"),
             "post_build_command", "Common", "sign \"$(OutDir)/\"$(ProjectName).out"},
            {settings("ILINK", option("IlinkOutputFile", {"$PROJ_FNAME$.out"})), "build_output_file_name",
             "External IAR", "$(OutDir)/$(ProjectName).out"},
            {settings("ILINK", option("IlinkIcfFile", {"$TOOLKIT_DIR$\\config\\x.icf"})), "link_linker_script_file",
             "C", "$(IAR_TOOLKIT_DIR)/config/x.icf"},
            {settings("ILINK", option("IlinkAdditionalLibs", {"$PROJ_DIR$\\a.a", "b\\"})), "linker_additional_files",
             "C", "./a.a;b"},
            // Libraries.
            {settings("General", option("GOutputBinary", {"1"}) + option("ExePath", {"Lib\\"})),
             "build_output_file_name", "C", "Lib/p.a"},
            {settings("General", option("GOutputBinary", {"1"})) +
                 settings("IARCHIVE", option("IarchiveOverride", {"1"}) + option("IarchiveOutput", {"$PROJ_DIR$/o.a"})),
             "build_output_file_name", "C", "./o.a"},
            {settings("General", option("GOutputBinary", {"1"})) +
                 settings("ILINK", option("IlinkIcfFile", {"x.icf"}) + option("IlinkOutputFile", {"x.out"})),
             "link_linker_script_file", "C", "<unset>"},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.content.toStdString());
            // Every row gets a fresh solution and project, because the translation appends to
            // existing values and would otherwise mix the options of two rows.
            ProjectElement* solution = system.createSolution("s", dir.path());
            // The project is created as an executable even for the library rows, so those show the
            // effect of the collected output type and not of the project's own type.
            ProjectElement* project = system.createProject(solution, "p", dir.path(), "Executable");
            applyIarOptions(collect(row.content), solution, project, "C");
            // An EXPECT and not an ASSERT: a failing row must still reach closeSolution() below,
            // and the rows after it should run as well.
            EXPECT_EQ(own(project, row.configuration, row.property), row.value) << row.property;
            system.closeSolution();
        }
    });
}

// ---------------------------------------------------------------------------
// Whole imports

TEST_F(IarProjectSystem, ExecutableProject)
{
    inChild([&] {
        // A failed ASSERT leaves only the lambda, which is enough here because everything that
        // depends on it stands in the same lambda. The import works on a copy, since it writes the
        // solution beside the project file.
        ASSERT_TRUE(copyTree(kTestData + "/exe", dir.path() + "/x/y"));
        const QString solutionFile = importIarProject(dir.path() + "/x/y/a.b.ewp");
        // The solution is named after the part before the first dot, so "a.b.ewp" gives
        // "a.qvProject" and the project is called "a".
        EXPECT_EQ(solutionFile, dir.path() + "/x/y/a.qvProject");
        // The import closes the solution it has built. The checks below therefore see what was
        // saved to disk and read again, not what was left in memory.
        EXPECT_FALSE(system.hasSolution());

        ProjectElement* project = reopen(solutionFile);
        ASSERT_TRUE(project);
        EXPECT_EQ(project->name(), "a");
        // The project file lies in the solution's own directory, so the relative directory is
        // empty. The workspace test covers members in subdirectories.
        EXPECT_EQ(system.propertyValueByName(project, "project_directory", "Common"), "");
        EXPECT_EQ(own(project, "Common", "arm_target_device_name"), "STM32F407VG");
        EXPECT_EQ(own(project, "Common", "arm_core_type"), "Cortex-M4");

        // With the full template each configuration has an external counterpart, so the tool
        // command lines land on "Debug External", where the bare project of the translation test
        // keeps them on "External IAR". Paths, defines and include directories are expected on
        // "Debug" itself.
        const struct {
            const char* configuration;
            const char* property;
            const char* value;
        } rows[] = {
            {"Debug External", "c_additional_options",
             ";--cpu;Cortex-M4;--fpu;FPv4-SP;--dlib_config \"$(IAR_TOOLKIT_DIR)/INC/c/DLib_Config_Full.h\";-r;"
             "--strict;--diag_suppress=Pa050,Pe111;-Ohz"},
            {"Debug External", "asm_additional_options", "-I./inc;-r"},
            {"Debug External", "linker_additional_options",
             ";--map;./extra.o;--redirect;_Printf=_PrintfSmall;--redirect;_Scanf=_ScanfSmallNoMb;--semihosting;"
             "--entry;__iar_program_start;--config_def;__stack_size__=0x400"},
            {"Debug External", "c_user_include_directories",
             "$(IAR_TOOLKIT_DIR)/CMSIS/Include;$(IAR_TOOLKIT_DIR)/CMSIS/Core/Include"},
            {"Debug External", "linker_post_build_command",
             "\"$(IAR_TOOLKIT_DIR)/bin/ielftool\" \"$(RelTargetPath)\" \"$(PostLinkOutputFilePath)\" --ihex --silent"},
            {"Debug External", "linker_post_build_command_output_file", "Debug/Exe/a.hex"},
            {"Debug External", "build_output_file_name", "$(OutDir)/$(ProjectName).out"},
            {"Debug", "link_linker_script_file", "./stm32f407xx_flash.icf"},
            {"Debug", "link_use_linker_script_file", "Yes"},
            {"Internal", "link_use_linker_script_file", "No"},
            {"Debug", "build_output_directory", "Debug/Exe"},
            {"Debug", "build_intermediate_directory", "Debug/Obj"},
            {"Debug", "CMSIS_CORE", "Yes"},
            {"Debug", "c_user_include_directories", ";./../Inc;./../Drivers/CMSIS"},
            {"Debug", "c_preprocessor_definitions", "STM32F407xx;USE_HAL_DRIVER"},
            {"Debug", "linker_additional_files", "./lib/libm.a"},
            {"Common", "pre_build_command", "cmd /c .\\prep.bat"},
            {"Common", "pre_build_command_wd", "$(ProjectDir)"},
            {"Common", "post_build_command", "$(IAR_TOOLKIT_DIR)\\bin\\sign \"$(OutDir)/\"$(ProjectName).out"},
            {"Common", "post_build_command_wd", "$(ProjectDir)"},
            // The project was made once, for the first configuration's device:
            // the second one's unknown device gives no core.
            {"Release External", "c_additional_options", ";--fpu;FPv4-SP"},
            {"Release", "c_preprocessor_definitions", "NDEBUG"},
            {"Release", "c_user_include_directories", "<unset>"},
        };
        for (const auto& row : rows)
            EXPECT_EQ(own(project, row.configuration, row.property), row.value)
                << row.configuration << " " << row.property;

        // The whole tree is compared, so an extra, missing or reordered entry fails. "Drivers"
        // carries the exclusion for its content, while hal.c has one of its own. The lower-case
        // startup.s is excluded from "Internal", but boot.S, with a capital S, is not.
        QStringList tree;
        describe(project, QString(), tree);
        EXPECT_EQ(tree, QStringList({
                            "Source Files",
                            "Source Files/./../Src/main.c",
                            "Source Files/./../Src/extra.c",
                            "Startup",
                            "Startup/./startup.s|Internal",
                            "Startup/./boot.S|Release",
                            "Drivers|Release",
                            "Drivers/HAL",
                            "Drivers/HAL/./../Drivers/hal.c|Common",
                            "Drivers/./../Drivers/bsp.c",
                        }));
    });
}

TEST_F(IarProjectSystem, LibraryProject)
{
    inChild([&] {
        ASSERT_TRUE(copyTree(kTestData + "/lib", dir.path() + "/lib"));
        const QString solutionFile = importIarProject(dir.path() + "/lib/lib.ewp");
        ProjectElement* project = reopen(solutionFile);
        ASSERT_TRUE(project);
        // Read through the project system and not with own(), because what matters is the type in
        // effect, wherever it is stored.
        EXPECT_EQ(system.propertyValueByName(project, "project_type", "Common"), "Library");
        // The library gets the device's core, not the device.
        EXPECT_EQ(own(project, "Common", "arm_core_type"), "Cortex-M0");
        // Together with the core above this shows that for a library the device serves only to
        // find the core and is not recorded itself.
        EXPECT_EQ(own(project, "Common", "arm_target_device_name"), "<unset>");
        // Without an archiver output that counts, the name is made from the executable directory
        // and the project name with ".a" added: "Debug/Exe" and "lib" give "Debug/Exe/lib.a".
        EXPECT_EQ(own(project, "Debug", "build_output_file_name"), "Debug/Exe/lib.a");
        // The archiver settings before the general ones do not count.
        EXPECT_EQ(own(project, "Release", "build_output_file_name"), "Release/Exe/lib.a");
        // The values of the "Flash" configuration are expected on "Common", while "Debug" and
        // "Release" keep theirs. The check on "Flash" further down proves that the define was not
        // written twice.
        EXPECT_EQ(own(project, "Common", "build_output_file_name"), "./Flash/out.a");
        EXPECT_EQ(own(project, "Common", "c_preprocessor_definitions"), "FLASH");
        EXPECT_EQ(own(project, "Flash", "c_preprocessor_definitions"), "<unset>");
        // The template still made the configurations of "Flash".
        EXPECT_TRUE(system.solution()->findChildByName("Flash External"));
        QStringList tree;
        describe(project, QString(), tree);
        EXPECT_EQ(tree, QStringList({"Source Files", "Source Files/./util.c"}));
    });
}

TEST_F(IarProjectSystem, WorkspaceProjectsShareTheFirstDevice)
{
    inChild([&] {
        ASSERT_TRUE(copyTree(kTestData + "/ws", dir.path() + "/ws"));
        const QString solutionFile = importIarWorkspace(dir.path() + "/ws/ws.eww");
        // The solution takes the workspace's name and directory, not those of a member project.
        EXPECT_EQ(solutionFile, dir.path() + "/ws/ws.qvProject");
        reopen(solutionFile);
        // Has to stop the test when it fails, because the loop below uses the solution at once.
        ASSERT_TRUE(system.hasSolution());
        QStringList projects;
        for (ProjectElement* child : system.solution()->childElements()) {
            if (!child->isProject())
                continue;
            // Name, directory and device are joined into one string, so a single list comparison
            // covers all three and also the order of the projects. The directory is relative to
            // the workspace.
            projects.append(child->name() + ":" + own(child, "Common", "project_directory") + ":" +
                            own(child, "Common", "arm_target_device_name"));
        }
        // Project c shows the device of project b, the first member, as its own.
        EXPECT_EQ(projects, QStringList({"b:sub:STM32F407VG", "c:other:STM32F407VG"}));

        // A workspace without projects still saves a solution.
        ASSERT_TRUE(writeFile(dir.path() + "/empty/e.eww", "<workspace><batchBuild/></workspace>"));
        // With no project element there is no device to choose and nothing to translate, but the
        // caller still gets the path of a file that exists.
        const QString empty = importIarWorkspace(dir.path() + "/empty/e.eww");
        EXPECT_TRUE(QFileInfo::exists(empty));
    });
}

TEST_F(IarProjectSystem, InternalOnlyImport)
{
    inChild([&] {
        // This system is built from a template file with internal toolchains only, so the same
        // project that fills "Debug External" in the executable test has no place for those
        // options here.
        ARMProjectSystem internalOnly(kTestData + "/internal_templates.xml", QStringList(), false);
        // The import finds its project system through this global, so it has to be switched before
        // importIarProject() is called.
        g_projectSystem = &internalOnly;
        ASSERT_TRUE(copyTree(kTestData + "/exe", dir.path() + "/exe"));
        const QString solutionFile = importIarProject(dir.path() + "/exe/a.b.ewp");
        // Opened through internalOnly directly, because the checks must see the solution under the
        // internal template and not in the fixture's system.
        internalOnly.openSolution(solutionFile, nullptr, nullptr, nullptr);
        ASSERT_TRUE(internalOnly.hasSolution());
        ProjectElement* solution = internalOnly.solution();
        ProjectElement* project = internalOnly.findProject(solution, "a");
        ASSERT_TRUE(project);
        EXPECT_FALSE(solution->findChildByName("External IAR"));
        EXPECT_EQ(own(project, "Debug", "CMSIS_CORE"), "Yes");
        EXPECT_EQ(own(project, "Debug", "c_preprocessor_definitions"), "STM32F407xx;USE_HAL_DRIVER");
        // The linker script goes only with the external toolchain. The executable test expects a
        // script on "Debug" and "No" on "Internal" for this same project, whereas here neither
        // property may be written at all.
        for (const char* name : {"link_linker_script_file", "link_use_linker_script_file"}) {
            EXPECT_EQ(own(project, "Debug", name), "<unset>") << name;
            EXPECT_EQ(own(project, "Internal", name), "<unset>") << name;
        }
        // Nothing of the external toolchain is written anywhere.
        const QByteArray text = readFile(solutionFile);
        // Searching the raw file finds a property on whatever element it may stand, which own() on
        // one project and configuration could not do.
        for (const char* name : {"c_additional_options", "asm_additional_options", "linker_additional_options",
                                 "linker_post_build_command", "build_output_file_name"})
            EXPECT_FALSE(text.contains(name)) << name;
        internalOnly.closeSolution();
        // internalOnly is destroyed at the end of this lambda, so the global must point to the
        // fixture's system again before that.
        g_projectSystem = &system;
    });
}

TEST_F(IarProjectSystem, FailuresNameTheFileAndWriteNothing)
{
    inChild([&] {
        const QString base = dir.path();
        // Declared as a library so that no device is needed and the nesting depth is the only
        // thing that can fail. With 300 groups inside each other it goes well past the limit of
        // 256 named in the expected message.
        QString deep = "<project><configuration><name>D</name>" + settings("General", option("GOutputBinary", {"1"})) +
                       "</configuration>";
        for (int i = 0; i < 300; ++i)
            deep += "<group><name>g</name>";
        for (int i = 0; i < 300; ++i)
            deep += "</group>";
        deep += "</project>";
        // A project file that imports correctly in the workspace test. The device row changes
        // nothing but its chip name, so the failure can come only from the unknown device. The
        // replacement works on a copy, as replace() alters the array it is called on.
        const QByteArray member = readFile(kTestData + "/ws/sub/b.ewp");
        const struct {
            const char* file;
            QByteArray text;
            const char* solution;
            // Only a part of the message. It is a std::string because most rows build it from the
            // temporary directory, whose name is known only at run time. In the "nopath" row the
            // empty member path resolves to the workspace's directory, so that directory is named
            // as the file that cannot be opened.
            std::string message;
        } rows[] = {
            {"broken/p.ewp", "<project><configuration></project>", "broken/p.qvProject", "broken/p.ewp: "},
            {"empty/p.ewp", "", "empty/p.qvProject", "empty/p.ewp: "},
            {"none/p.ewp", "<project><file><name>a.c</name></file></project>", "none/p.qvProject",
             "No build configuration in " + base.toStdString() + "/none/p.ewp"},
            {"ws/w.eww", "<workspace><project><path>$WS_DIR$\\missing.ewp</path></project></workspace>",
             "ws/w.qvProject", "Cannot open " + base.toStdString() + "/ws/missing.ewp for reading"},
            {"nopath/w.eww", "<workspace><project/></workspace>", "nopath/w.qvProject",
             "Cannot open " + base.toStdString() + "/nopath for reading"},
            // A workspace given as a project has no configurations.
            {"swapped/p.ewp", "<workspace><project><path>x.ewp</path></project></workspace>", "swapped/p.qvProject",
             "No build configuration in " + base.toStdString() + "/swapped/p.ewp"},
            {"deep/p.ewp", deep.toUtf8(), "deep/p.qvProject",
             base.toStdString() + "/deep/p.ewp: Groups nested deeper than 256 levels"},
            {"device/p.ewp", QByteArray(member).replace("STM32F407VG\tST STM32F407VG", "NoSuchChip"),
             "device/p.qvProject", "Device NoSuchChip is not supported by "},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.file);
            const QString file = base + "/" + row.file;
            ASSERT_TRUE(writeFile(file, row.text));
            const std::string message = messageOf([&] {
                // The extension selects the entry point. The "swapped" row relies on this: it has
                // workspace content under the name p.ewp and so goes through the project import.
                if (file.endsWith(".eww"))
                    importIarWorkspace(file);
                else
                    importIarProject(file);
            });
            // A substring search, because rows ending in ": " are followed by the XML parser's own
            // wording, which the test does not fix. If no failure text is caught, the search finds
            // nothing and the row fails.
            EXPECT_NE(message.find(row.message), std::string::npos) << message;
            EXPECT_FALSE(QFileInfo::exists(base + "/" + row.solution));
            // The half-built solution must be gone from memory too; otherwise it would still be
            // open when the next row starts its import.
            EXPECT_FALSE(system.hasSolution());
        }

        // A member that fails after an earlier one was read leaves nothing either.
        ASSERT_TRUE(copyTree(kTestData + "/ws", base + "/late"));
        // Overwrites only the second member with an unclosed element. The first member, sub/b.ewp,
        // stays intact and is read before the failure happens.
        ASSERT_TRUE(writeFile(base + "/late/other/c.ewp", "<project>"));
        EXPECT_NE(messageOf([&] { importIarWorkspace(base + "/late/ws.eww"); }).find("/late/other/c.ewp: "),
                  std::string::npos);
        EXPECT_FALSE(QFileInfo::exists(base + "/late/ws.qvProject"));
    });
}

// Cancels the device choice, as a user closing the target selection would.
struct CancellingChooser : ImportProjectChooser {
    // Returning false is the cancel answer. The device name is left untouched.
    bool chooseDevice(ProjectElement*, const QString&, QString&) override { return false; }
    bool chooseImportProperties(const QString&, Toolchains& toolchains, QString&) override
    {
        // Accepts the import properties with both toolchains, so that the device choice is the
        // only step at which the import is cancelled.
        toolchains = Both;
        return true;
    }
};

TEST_F(IarProjectSystem, CancelledProjectAbandonsTheWorkspace)
{
    inChild([&] {
        // The global below keeps only a pointer, so the chooser has to live until both imports in
        // this lambda are finished.
        CancellingChooser chooser;
        importProjectChooser = &chooser;
        // A library first (no device choice), then a project whose device the library does not know.
        ASSERT_TRUE(copyTree(kTestData + "/lib", dir.path() + "/w/lib"));
        ASSERT_TRUE(copyTree(kTestData + "/ws/other", dir.path() + "/w/other"));
        // The workspace is written by hand to fix the order of the members. The cancel then comes
        // at the second project, after the library has already been taken in.
        ASSERT_TRUE(writeFile(dir.path() + "/w/w.eww",
                              "<workspace><project><path>$WS_DIR$\\lib\\lib.ewp</path></project>"
                              "<project><path>$WS_DIR$\\other\\c.ewp</path></project></workspace>"));
        // Cancelling is not an error: the import returns an empty path and throws nothing. The
        // library that came first is dropped with the rest, as no solution file may exist.
        EXPECT_EQ(importIarWorkspace(dir.path() + "/w/w.eww"), QString());
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/w/w.qvProject"));
        EXPECT_FALSE(system.hasSolution());

        // The same project imported on its own is cancelled in the same way, so the result does
        // not depend on the workspace around it.
        EXPECT_EQ(importIarProject(dir.path() + "/w/other/c.ewp"), QString());
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/w/other/c.qvProject"));
    });
}

// The EWARM projects of the corpus import, and their solutions reopen with the
// configurations, files, exclusions, defines and include directories of the file.
TEST_F(IarProjectSystem, CorpusProjectsImportAndReopen)
{
    inChild([&] {
        const QString corpus =
            QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32CubeF0/Projects");
        // The corpus is optional, so its absence skips the test. GTEST_SKIP also returns from the
        // lambda, and nothing below it runs.
        if (!QFileInfo(corpus).isDir())
            GTEST_SKIP() << "no corpus";
        QStringList workspaces;
        QDirIterator it(corpus, {"*.eww"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            workspaces.append(it.next());
        // QDirIterator promises no order; sorting makes the runs and their failure output
        // repeatable.
        workspaces.sort();
        // Without a minimum count, an empty or moved corpus would make the loop below pass without
        // checking anything.
        ASSERT_GE(workspaces.size(), 4);
        // The boards' chip names end in a package wildcard that the library does not list.
        commandLineDeviceName = "STM32F030R8";
        for (const QString& workspace : workspaces) {
            // The extra 1 drops the slash after the corpus path, so that the rest can be appended
            // to the temporary directory.
            const QString relative = workspace.mid(corpus.size() + 1);
            SCOPED_TRACE(relative.toStdString());
            const QString ewarm = QFileInfo(workspace).absolutePath();
            // The relative path is kept, so workspaces of the same name from different boards do
            // not overwrite each other. The solutions are written into these copies and the corpus
            // itself stays unchanged.
            const QString copy = dir.path() + "/" + QFileInfo(relative).path();
            ASSERT_TRUE(copyTree(ewarm, copy));

            // The expected values are taken from the original files by parsing them here, apart
            // from the import. Only the first project of each workspace is looked up and compared.
            QDomDocument workspaceDocument;
            ASSERT_TRUE(workspaceDocument.setContent(readFile(workspace)));
            const QString member = workspaceDocument.documentElement()
                                       .firstChildElement("project")
                                       .firstChildElement("path")
                                       .text()
                                       .replace("$WS_DIR$\\", QString());
            QDomDocument projectDocument;
            ASSERT_TRUE(projectDocument.setContent(readFile(ewarm + "/" + member)));
            const QDomElement root = projectDocument.documentElement();

            const QString solutionFile = importIarWorkspace(copy + "/" + QFileInfo(workspace).fileName());
            ASSERT_TRUE(QFileInfo::exists(solutionFile));
            reopen(solutionFile);
            ASSERT_TRUE(system.hasSolution());
            // The project's name is the member's file name up to its first dot, as in the
            // executable test.
            ProjectElement* project = system.findProject(system.solution(), QFileInfo(member).baseName());
            ASSERT_TRUE(project);

            const QDomNodeList configurations = root.elementsByTagName("configuration");
            for (int i = 0; i < configurations.size(); ++i) {
                const QDomElement configuration = configurations.at(i).toElement();
                // elementsByTagName() returns matches at every depth. Only direct children of the
                // root define a build configuration, so nested elements of the same name are
                // passed over.
                if (configuration.parentNode() != root)
                    continue;
                const QString name = configuration.firstChildElement("name").text();
                EXPECT_TRUE(system.solution()->findChildByName(name + " External")) << name.toStdString();
                const IarConfigurationOptions o = collectIarOptions(configuration);
                // The expected defines come from collectIarOptions(), which has its own tests
                // above. This line therefore checks the translation, the saving and the reopening,
                // not the collection.
                EXPECT_EQ(own(project, name, "c_preprocessor_definitions"), o.list("CCDefines").join(';'));
                QString includes;
                // The loop variable is a copy because replace() changes the string in place. Every
                // directory gets a ";" in front, the first one included: "$PROJ_DIR$\..\Inc"
                // becomes ";./../Inc".
                for (QString include : o.list("CCIncludePath2"))
                    includes += ";" + include.replace('\\', '/').replace("$PROJ_DIR$", ".");
                EXPECT_EQ(own(project, name, "c_user_include_directories"), includes);
            }

            // Every file of the project file, with its exclusions.
            QStringList expected;
            const QDomNodeList files = root.elementsByTagName("file");
            for (int i = 0; i < files.size(); ++i) {
                QString name = files.at(i).firstChildElement("name").text();
                // Brings the name into the form in which the import stores it: forward slashes,
                // and "." in place of the project directory variable.
                name.replace('\\', '/').replace("$PROJ_DIR$", ".");
                QStringList excluded;
                const QDomNodeList exclusions = files.at(i).firstChildElement("excluded").childNodes();
                for (int j = 0; j < exclusions.size(); ++j)
                    excluded.append(exclusions.at(j).toElement().text());
                // An assembler file ending in lower-case ".s" is expected to be excluded from
                // "Internal" alone, whatever the project file lists for it. The comparison is
                // case-sensitive, so ".S" files keep their listed exclusions.
                if (name.endsWith(".s"))
                    excluded = QStringList({"Internal"});
                expected.append(excluded.isEmpty() ? name : name + "|" + excluded.join(','));
            }
            QStringList tree;
            describe(project, QString(), tree);
            QStringList actual;
            for (const QString& line : tree) {
                // The "/./" marks the point where the folder names end and the file's own path
                // begins, so "Startup/./startup.s|Internal" is cut to "./startup.s|Internal".
                // Folder lines have no such mark and are left out.
                if (line.contains("/./"))
                    actual.append(line.mid(line.indexOf("/./") + 1));
            }
            // Both lists are sorted because the tree order need not match the document order.
            // Position is therefore not checked here, but a missing or doubled file still shows.
            expected.sort();
            actual.sort();
            EXPECT_EQ(actual, expected);
            // Closes the reopened solution so that the next workspace starts with none open.
            system.closeSolution();
        }
    });
}

} // namespace
