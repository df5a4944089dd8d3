// Keil µVision project and workspace import through the ARM project system,
// the installed project templates and the stand-in probe library. The
// library serves the whole process once loaded, so imports run in a child.

#include "import/KeilImport.h"

#include "CliTestSupport.h"
#include "QtTestSupport.h"
#include "TestSupport.h"
#include "base/HException.h"
#include "import/ProjectCreation.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ConfigurationSets.h"
#include "toolchains/ARMProjectSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/support/ZqPaths.h"
#include <functional>
#include <utility>
#include <vector>

namespace {

// The tests write µVision XML from TargetSpec values, or copy corpus projects, import them and
// compare the resulting properties, folders and error messages with expected text. KeilFixture
// owns the temporary directory and publishes its project system through g_projectSystem, because
// the import functions take only a path and a toolchain name. An import saves a solution file and
// leaves nothing open, so a test has to reopen that file before it can look at a project. The
// fixture is built inside the forked child, and its failures reach the parent as an exit status.
const QString kInstalledTemplates = QStringLiteral("$(RezovoDir)/targets/project_templates.xml");

// Element texts of one target, keyed by section and tag: "TCO/Device" for
// TargetCommonOption, "Before/" and "After/" for its BeforeMake and AfterMake,
// "Misc/" ArmAdsMisc, "Cads/", "Controls/" Cads/VariousControls, "LDads/".
struct TargetSpec {
    QString name;
    // A vector rather than a map, because tests depend on the order: the targets that get an
    // unknown device overwrite values[0], so "TCO/Device" has to stay the first entry of
    // kDebugTarget.
    std::vector<std::pair<QString, QString>> values;
    // Finished XML as group() returns it, inserted without escaping. Several group() results may
    // simply be joined, and an empty string gives a target with no files.
    QString groups;
};

// Turns the entries under one prefix into elements, in their listed order. With the prefix "TCO",
// the key "TCO/Device" becomes a Device element; entries under other prefixes are skipped, and a
// prefix with no entries gives an empty string.
QString section(const TargetSpec& target, const QString& prefix)
{
    QString out;
    for (const auto& [key, value] : target.values) {
        // The slash is part of the comparison, so a prefix matches only as a whole section name
        // and not as the beginning of a longer one.
        if (!key.startsWith(prefix + '/'))
            continue;
        // Skips the prefix and its slash: for "TCO/Device" that is 3 + 1 characters, which leaves
        // "Device".
        const QString tag = key.mid(prefix.size() + 1);
        // Values are escaped because some hold quotes, such as the core type "Cortex-M4" written
        // with its quotation marks. The tag comes from the key and is used as it stands, so a key
        // must end in a valid element name.
        out += "<" + tag + ">" + value.toHtmlEscaped() + "</" + tag + ">";
    }
    return out;
}

// Nests the sections the way a µVision file does: BeforeMake and AfterMake lie inside
// TargetCommonOption, and VariousControls inside Cads. A section without values still appears as
// an empty element, so a target that omits a setting differs from a full one only in the missing
// tag.
QByteArray keilProject(const std::vector<TargetSpec>& targets)
{
    QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
                  "<Project>\n<SchemaVersion>2.1</SchemaVersion>\n<Targets>\n";
    for (const TargetSpec& t : targets) {
        xml += "<Target><TargetName>" + t.name +
               "</TargetName><ToolsetName>ARM-ADS</ToolsetName><TargetOption>"
               "<TargetCommonOption>" +
               section(t, "TCO") + "<BeforeMake>" + section(t, "Before") + "</BeforeMake><AfterMake>" +
               section(t, "After") +
               "</AfterMake></TargetCommonOption>"
               "<DebugOption><Target><UseTarget>1</UseTarget></Target></DebugOption>"
               "<TargetArmAds><ArmAdsMisc>" +
               section(t, "Misc") + "</ArmAdsMisc><Cads>" + section(t, "Cads") + "<VariousControls>" +
               section(t, "Controls") + "</VariousControls></Cads><LDads>" + section(t, "LDads") +
               "</LDads></TargetArmAds></TargetOption><Groups>" + t.groups + "</Groups></Target>\n";
    }
    return (xml + "</Targets>\n</Project>\n").toUtf8();
}

// Writes one Group element with its files as pairs of type number and path. Names and paths are
// not escaped, so they must not contain XML special characters.
QString group(const QString& name, const std::vector<std::pair<int, QString>>& files)
{
    QString xml = "<Group><GroupName>" + name + "</GroupName><Files>";
    // On Unix QFileInfo splits at "/" only, so for "..\Src\main.c" FileName holds the whole
    // Windows path, the same text as FilePath.
    for (const auto& [type, path] : files)
        xml += "<File><FileName>" + QFileInfo(path).fileName() + "</FileName><FileType>" + QString::number(type) +
               "</FileType><FilePath>" + path + "</FilePath></File>";
    return xml + "</Files></Group>";
}

struct KeilFixture {
    QTemporaryDir dir;
    ProjectSystem* system = nullptr;

    explicit KeilFixture(const QString& templates)
    {
        // The default template path contains $(RezovoDir), so the macro is defined before the path
        // is handed to the project system.
        defineRezovoDir();
        system = createArmProjectSystem(templates, QStringList(), false);
        g_projectSystem = system;
    }

    QString path(const QString& name) const { return dir.path() + "/" + name; }

    // Does nothing without an open solution, so it may be called before any import. reopen() and
    // importOne() both start with it, which lets one child run several imports in turn.
    void close()
    {
        if (system->hasSolution())
            system->closeSolution();
    }

    // Opens the saved solution; its projects in order.
    QList<ProjectElement*> reopen(const QString& solutionFile)
    {
        // Elements returned by an earlier call belong to the solution closed here, so a test must
        // finish with them before it reopens or imports again.
        close();
        system->openSolution(solutionFile, nullptr, nullptr, nullptr);
        QList<ProjectElement*> projects;
        EXPECT_TRUE(system->hasSolution()) << solutionFile.toStdString();
        if (system->hasSolution()) {
            for (ProjectElement* child : system->solution()->childElements()) {
                if (child->isProject())
                    projects.append(child);
            }
        }
        return projects;
    }

    // Imports a project file and opens the saved solution; its first project.
    ProjectElement* importOne(const QString& projectFile, const QString& kind)
    {
        close();
        // value(0) returns a null pointer for an empty list where an index would be out of range.
        // A solution without a project therefore yields nullptr, which one test expects.
        return reopen(importKeilProject(projectFile, kind)).value(0);
    }

    // The element's own value for the configuration, "<none>" when unset.
    static std::string own(ProjectElement* element, const QString& configuration, const QString& name)
    {
        QString value;
        return element->findPropertyValue(configuration, name, value, nullptr) ? value.toStdString() : "<none>";
    }
};

// Runs the body with a fresh project system in a forked child.
void inKeilChild(const std::function<void(KeilFixture&)>& body, const QString& templates = kInstalledTemplates)
{
    ::inChild([&] {
        // Constructed in the child, so the parent process never gets this project system. An
        // ASSERT that fails in the body leaves only the body; the child then still reports the
        // failure through its exit status.
        KeilFixture fixture(templates);
        body(fixture);
    });
}

// Looks at direct children only and returns the first match, or nullptr when there is none.
// files() accepts that null, so the two calls can be chained without a check.
ProjectElement* findFolder(ProjectElement* project, const QString& name)
{
    for (ProjectElement* child : project->childElements()) {
        if (child->isFolder() && child->name() == name)
            return child;
    }
    return nullptr;
}

// Keeps the order of the project tree and does not descend, so a comparison also checks the order
// in which the import created the folders.
QStringList folderNames(ProjectElement* project)
{
    QStringList names;
    for (ProjectElement* child : project->childElements()) {
        if (child->isFolder())
            names.append(child->name());
    }
    return names;
}

// A null folder gives an empty list, so a missing folder shows up as a wrong size instead of a
// crash in the child. Files in nested folders are not included.
QList<ProjectElement*> files(ProjectElement* folder)
{
    QList<ProjectElement*> result;
    for (ProjectElement* child : folder ? folder->childElements() : QList<ProjectElement*>()) {
        if (child->isFile())
            result.append(child);
    }
    return result;
}

// A target with nearly every option set, and untidy on purpose: stray blanks and empty entries in
// the lists, the group "Source" twice with the same main.c, and a group without a name. The device
// must remain the first value, since other tests replace it through values[0].
const TargetSpec kDebugTarget{"Debug",
                              {{"TCO/Device", "STM32F407VGTx"},
                               {"TCO/OutputDirectory", ".\\Objects\\"},
                               {"TCO/OutputName", "Blinky"},
                               {"TCO/CreateLib", "0"},
                               {"TCO/DebugInformation", "1"},
                               {"Before/UserProg1Name", "prebuild.bat"},
                               {"After/UserProg1Name", "fromelf --bin --output=@L.bin #L"},
                               {"Misc/AdsCpuType", "\"Cortex-M4\""},
                               {"Misc/useUlib", "1"},
                               {"Cads/Optim", "1"},
                               {"Cads/OneElfS", "1"},
                               {"Cads/uC99", "1"},
                               {"Controls/MiscControls", "  --diag_suppress=1   -Wall "},
                               {"Controls/Define", "STM32F407xx, USE_HAL_DRIVER"},
                               {"Controls/Undefine", "X Y"},
                               {"Controls/IncludePath", "..\\Inc; ..\\Drivers\\CMSIS\\ ;;"},
                               {"LDads/TextAddressRange", "0x08000000"},
                               {"LDads/DataAddressRange", "0x20000000"},
                               {"LDads/ScatterFile", ""},
                               {"LDads/Misc", "--map  --info totals"}},
                              group("Source", {{1, "..\\Src\\main.c"}, {2, "startup.s"}}) +
                                  group("Libs", {{4, "..\\Lib\\dsp.lib"}}) + group("Source", {{1, "..\\Src\\main.c"}}) +
                                  group("", {{1, "hidden.c"}})};

// The counterpart to the debug target: no definitions, no include paths and no microlib. It sets
// both a scatter file and a text address, and its output name already carries an extension, so the
// expected rows show which setting wins and how the name is completed.
const TargetSpec kReleaseTarget{"Release",
                                {{"TCO/Device", "STM32F103C8"},
                                 {"TCO/OutputDirectory", "Release\\"},
                                 {"TCO/OutputName", "app.AXF"},
                                 {"After/UserProg1Name", "copy.bat $L@L.hex"},
                                 {"Misc/AdsCpuType", "\"Cortex-M4\""},
                                 {"Cads/Optim", "5"},
                                 {"LDads/ScatterFile", "..\\flash.sct"},
                                 {"LDads/TextAddressRange", "0x08000000"}},
                                group("Source", {{1, "..\\Src\\release.c"}})};

// Imports two targets into one project and checks where each setting lands: shared compiler
// settings in "Debug" or "Release", Keil options in the matching " External" configuration, and
// build commands in "Common" or "External Keil ARMCC".
TEST(KeilImport, ExecutableProjectWithTwoTargets)
{
    inKeilChild([](KeilFixture& f) {
        ASSERT_TRUE(writeFile(f.path("MDK-ARM/Blinky.uvprojx"), keilProject({kDebugTarget, kReleaseTarget})));
        const QString solutionFile = importKeilProject(f.path("MDK-ARM/Blinky.uvprojx"), "Keil ARMCC");
        EXPECT_EQ(solutionFile, f.path("MDK-ARM/Blinky.qvProject"));
        // The import must not leave its solution open in the shared project system; the properties
        // below are therefore read from the saved file and not from leftovers in memory.
        EXPECT_FALSE(f.system->hasSolution());

        const QList<ProjectElement*> projects = f.reopen(solutionFile);
        ASSERT_EQ(projects.size(), 1);
        ProjectElement* project = projects[0];
        EXPECT_EQ(project->name(), "Blinky");
        // The first target's device made the project; the second's is ignored.
        EXPECT_EQ(KeilFixture::own(project, "Common", "arm_core_type"), "Cortex-M4");

        // microlib reaches each tool in its own form: this predefine for the assembler,
        // -D__MICROLIB for the compiler and --library_type=microlib for the linker. Release does
        // not set useUlib, so none of the three appears there.
        const QString microlib = "--pd;\"__MICROLIB SETA 1\"";
        const struct {
            const char* configuration;
            const char* option;
            QString value;
        } rows[] = {
            // One trailing slash goes only from the end of the whole list.
            {"Debug", "c_user_include_directories", "../Inc;../Drivers/CMSIS/"},
            {"Debug", "c_preprocessor_definitions", "STM32F407xx;USE_HAL_DRIVER"},
            {"Debug", "c_preprocessor_undefinitions", "X;Y"},
            {"Debug", "CMSIS_CORE", "Yes"},
            {"Debug External", "asm_additional_options", "--cpu;Cortex-M4;" + microlib},
            {"Debug External", "c_additional_options",
             "--cpu;Cortex-M4;-D__MICROLIB;--diag_suppress=1;-Wall;--C99;-O0;--split_sections;-g"},
            {"Debug External", "linker_additional_options",
             "--cpu;Cortex-M4;--ro_base=0x08000000;--rw_base=0x20000000;--first=__Vectors;--map;--info;totals;"
             "--library_type=microlib"},
            {"Debug External", "build_output_directory", "./Objects"},
            {"Debug External", "build_intermediate_directory", "./Objects"},
            {"Debug External", "build_output_file_name", "./Objects/Blinky.axf"},
            {"Release", "c_preprocessor_definitions", "<none>"},
            {"Release", "CMSIS_CORE", "Yes"},
            {"Release External", "c_additional_options", "--cpu;Cortex-M4"},
            {"Release External", "asm_additional_options", "--cpu;Cortex-M4"},
            {"Release External", "linker_additional_options", "--cpu;Cortex-M4;--scatter=\"..\\flash.sct\""},
            {"Release External", "build_output_file_name", "Release/app.AXF.axf"},
            {"Common", "pre_build_command", "cmd /c prebuild.bat"},
            {"Common", "pre_build_command_wd", "$(ProjectDir)"},
            // @L is the output file's name up to its first dot.
            {"Common", "linker_post_build_command", "cmd /c copy.bat Release/app.hex"},
            {"Common", "linker_post_build_command_wd", "$(ProjectDir)"},
            {"External Keil ARMCC", "linker_post_build_command",
             "$(KEIL_TOOLKIT_DIR)/ARMCC/bin/fromelf --bin --output=Blinky.bin ./Objects/Blinky.axf"},
            {"External Keil ARMCC", "linker_post_build_command_output_file", "Blinky.bin"},
        };
        for (const auto& row : rows)
            EXPECT_EQ(KeilFixture::own(project, row.configuration, row.option), row.value.toStdString())
                << row.configuration << " " << row.option;

        // The two groups called "Source" become one folder, and the group with the empty name adds
        // no folder.
        EXPECT_EQ(folderNames(project), QStringList({"Source", "Libs"}));
        const QList<ProjectElement*> sources = files(findFolder(project, "Source"));
        // main.c is listed twice in the debug target but appears once. release.c from the second
        // target joins the same folder after the debug files, which gives 3 entries.
        ASSERT_EQ(sources.size(), 3);
        EXPECT_EQ(sources[0]->fileName(), "../Src/main.c");
        EXPECT_EQ(sources[1]->fileName(), "startup.s");
        EXPECT_EQ(sources[2]->fileName(), "../Src/release.c");
        // The assembler file stays in the project tree but is left out of the Internal build,
        // while the C file beside it carries no exclusion.
        EXPECT_EQ(KeilFixture::own(sources[1], "Internal", "build_exclude_from_build"), "Yes");
        EXPECT_EQ(KeilFixture::own(sources[0], "Internal", "build_exclude_from_build"), "<none>");
        const QList<ProjectElement*> libraries = files(findFolder(project, "Libs"));
        ASSERT_EQ(libraries.size(), 1);
        EXPECT_EQ(KeilFixture::own(libraries[0], "External Keil ARMCC", "file_type"), "Library");
    });
}

// Imports the same debug target for the other compiler. --C99 and --split_sections disappear, the
// core is passed as one -mcpu= or --cpu= argument instead of two, and the microlib, optimization
// and debug options remain.
TEST(KeilImport, ArmclangDropsOptionsItDoesNotTake)
{
    inKeilChild([](KeilFixture& f) {
        ASSERT_TRUE(writeFile(f.path("Blinky.uvprojx"), keilProject({kDebugTarget})));
        ProjectElement* project = f.importOne(f.path("Blinky.uvprojx"), "Keil ARMCLANG");
        ASSERT_TRUE(project);
        EXPECT_EQ(KeilFixture::own(project, "Debug External", "c_additional_options"),
                  "-mcpu=Cortex-M4;-D__MICROLIB;--diag_suppress=1;-Wall;-O0;-g");
        EXPECT_EQ(KeilFixture::own(project, "Debug External", "asm_additional_options"),
                  "--cpu=Cortex-M4;--pd;\"__MICROLIB SETA 1\"");
        // rfind() with position 0 can match only at the start, so a result of 0 means that the
        // string begins with this text. The remaining linker options are not compared here.
        EXPECT_EQ(KeilFixture::own(project, "Debug External", "linker_additional_options")
                      .rfind("--cpu=Cortex-M4;--ro_base=", 0),
                  0u);
        EXPECT_EQ(KeilFixture::own(project, "External Keil ARMCLANG", "linker_post_build_command_output_file"),
                  "Blinky.bin");
    });
}

// Covers two small parsers by table: the split of the Define field, and the search for the output
// file in a fromelf command.
TEST(KeilImport, DefinitionAndPostBuildOutputLists)
{
    // Blanks and commas both separate names and empty pieces are dropped, so " A  B ,, C=1 " gives
    // three entries. A list with nothing but separators leaves the property unset rather than
    // empty.
    const struct {
        const char* defines;
        const char* expected;
    } definitions[] = {
        {"A, B", "A;B"},
        {"A,B", "A;B"},
        {" A  B ,, C=1 ", "A;B;C=1"},
        {",", "<none>"},
    };
    // The expected name is what follows --output= once placeholders are replaced. Quotes hold a
    // name with a blank together and are then removed; a command without --output= sets no output
    // file.
    const struct {
        const char* command;
        const char* outputFile;
    } commands[] = {
        {"fromelf --bin --output=@L.bin #L", "out.bin"},
        {"fromelf --bin --output=\"my out.bin\" #L", "my out.bin"},
        {"fromelf --i32 --output=$L@L.hex", "Obj/out.hex"},
        {"fromelf --text -c #L", "<none>"},
    };
    inKeilChild([&](KeilFixture& f) {
        for (const auto& row : definitions) {
            TargetSpec target{"T", {{"TCO/Device", "STM32F030R8"}, {"Controls/Define", row.defines}}, ""};
            // Each row overwrites the same project file. importOne() closes the previous solution
            // before it imports, so no value from an earlier row can satisfy a later check.
            ASSERT_TRUE(writeFile(f.path("D.uvprojx"), keilProject({target})));
            ProjectElement* project = f.importOne(f.path("D.uvprojx"), "Keil ARMCC");
            ASSERT_TRUE(project);
            EXPECT_EQ(KeilFixture::own(project, "T", "c_preprocessor_definitions"), row.expected) << row.defines;
        }
        for (const auto& row : commands) {
            TargetSpec target{"T",
                              {{"TCO/Device", "STM32F030R8"},
                               {"TCO/OutputDirectory", "Obj\\"},
                               {"TCO/OutputName", "out"},
                               {"After/UserProg1Name", row.command}},
                              ""};
            ASSERT_TRUE(writeFile(f.path("P.uvprojx"), keilProject({target})));
            ProjectElement* project = f.importOne(f.path("P.uvprojx"), "Keil ARMCC");
            ASSERT_TRUE(project);
            EXPECT_EQ(KeilFixture::own(project, "External Keil ARMCC", "linker_post_build_command_output_file"),
                      row.outputFile)
                << row.command;
        }
    });
}

// CreateLib set to 1 makes a project of type Library, whose output ends in ".lib" and whose Keil
// options go to "External Keil ARMCC" instead of a configuration per target.
TEST(KeilImport, LibraryTargets)
{
    // Neither target names a device, so the core type in AdsCpuType is all the import has to go
    // by. It is quoted here and unquoted in the second target.
    const TargetSpec flash{"Flash",
                           {{"TCO/CreateLib", "1"},
                            {"TCO/OutputDirectory", "Out\\"},
                            {"TCO/OutputName", "mylib"},
                            {"Misc/AdsCpuType", "\"Cortex-M3\""},
                            {"Controls/Define", "LIB"}},
                           group("Src", {{1, "lib.c"}})};
    // The output name already ends in ".lib" and must not get the extension twice: "dbg.lib" stays
    // as it is, whereas "mylib" above becomes "mylib.lib".
    const TargetSpec debug{
        "Debug", {{"TCO/CreateLib", "1"}, {"TCO/OutputName", "dbg.lib"}, {"Misc/AdsCpuType", "Cortex-M3"}}, ""};
    inKeilChild([&](KeilFixture& f) {
        ASSERT_TRUE(writeFile(f.path("Lib.uvprojx"), keilProject({flash, debug})));
        ProjectElement* project = f.importOne(f.path("Lib.uvprojx"), "Keil ARMCC");
        ASSERT_TRUE(project);
        EXPECT_EQ(KeilFixture::own(project, "Common", "project_type"), "Library");
        EXPECT_EQ(KeilFixture::own(project, "Common", "arm_core_type"), "Cortex-M3");
        // "Flash" is no library configuration name: its settings go to Common.
        EXPECT_EQ(KeilFixture::own(project, "Common", "build_output_file_name"), "Out/mylib.lib");
        EXPECT_EQ(KeilFixture::own(project, "Common", "c_preprocessor_definitions"), "LIB");
        EXPECT_EQ(KeilFixture::own(project, "Flash", "build_output_file_name"), "<none>");
        // No output directory: the file name alone, not one at the root.
        EXPECT_EQ(KeilFixture::own(project, "Debug", "build_output_file_name"), "dbg.lib");
        // Both targets name the same core, yet the option appears once in the shared configuration
        // and is not repeated for the second target.
        EXPECT_EQ(KeilFixture::own(project, "External Keil ARMCC", "asm_additional_options"), "--cpu;Cortex-M3");
        EXPECT_EQ(KeilFixture::own(project, "External Keil ARMCC", "linker_additional_options"), "--cpu;Cortex-M3");
        EXPECT_EQ(files(findFolder(project, "Src")).size(), 1);
    });
}

// Imports a workspace with one project at the top level, one nested in a group and an empty
// project element. Both named projects end up in a single solution beside the workspace file, in
// document order.
TEST(KeilImport, WorkspaceProjectsShareOneSolution)
{
    inKeilChild([](KeilFixture& f) {
        TargetSpec app = kDebugTarget;
        app.groups = group("User", {{1, "main.c"}});
        TargetSpec other = kDebugTarget;
        // values[0] is the "TCO/Device" entry of the copied target; kDebugTarget itself stays
        // unchanged.
        other.values[0].second = "NoSuchDevice";
        ASSERT_TRUE(writeFile(f.path("ws/Sub/App.uvprojx"), keilProject({app})));
        ASSERT_TRUE(writeFile(f.path("ws/Other/Other.uvprojx"), keilProject({other})));
        ASSERT_TRUE(writeFile(f.path("ws/Multi.uvmpw"),
                              "<?xml version=\"1.0\"?>\n<ProjectWorkspace><WorkspaceName>W</WorkspaceName>"
                              "<project><PathAndName>Sub\\App.uvprojx</PathAndName></project>"
                              "<group><project><PathAndName>.\\Other\\Other.uvprojx</PathAndName></project></group>"
                              "<project/></ProjectWorkspace>\n"));
        // Relative project paths are read from the workspace's directory, not the current one.
        ASSERT_EQ(chdir("/"), 0);
        // By now the child's current directory is "/", so "Sub\App.uvprojx" can be found only if
        // the import joins it to the workspace's own directory.
        const QString solutionFile = importKeilWorkspace(f.path("ws/Multi.uvmpw"), "Keil ARMCC");
        EXPECT_EQ(solutionFile, f.path("ws/Multi.qvProject"));
        const QList<ProjectElement*> projects = f.reopen(solutionFile);
        // The empty project element has no path and is skipped without an error, so 2 projects
        // remain of the 3 elements.
        ASSERT_EQ(projects.size(), 2);
        EXPECT_EQ(projects[0]->name(), "App");
        EXPECT_EQ(KeilFixture::own(projects[0], "Common", "project_directory"), "Sub");
        EXPECT_EQ(files(findFolder(projects[0], "User")).value(0)->fileName(), "main.c");
        EXPECT_EQ(projects[1]->name(), "Other");
        // ".\Other\Other.uvprojx" is reduced to "Other": the leading dot and the file name go, and
        // the directory is stored relative to the solution.
        EXPECT_EQ(KeilFixture::own(projects[1], "Common", "project_directory"), "Other");
        // The unknown device of the second project falls back to the first one's.
        EXPECT_EQ(KeilFixture::own(projects[1], "Common", "arm_core_type"), "Cortex-M4");
        // Only the device falls back; the project's own settings are still read from its file.
        EXPECT_EQ(KeilFixture::own(projects[1], "Debug", "c_preprocessor_definitions"), "STM32F407xx;USE_HAL_DRIVER");
    });
}

// A template without any External configuration. "$(Configuration)" stands for the target's name,
// so the target "Debug" gives "Debug" and "Debug Internal", the latter inheriting from both
// "Debug" and "Internal".
const char kInternalOnlyTemplates[] = R"xml(<projects>
  <project template_name="K_CM_Keil ARMCC_INT" type="Executable">
    <property name="arm_target_device_name" value=""/>
    <configuration name="Internal"/>
    <configuration name="$(Configuration)"/>
    <configuration name="$(Configuration) Internal" inherited_configurations="$(Configuration);Internal"/>
  </project>
</projects>
)xml";

// What the windowed environment would answer.
class Chooser : public ImportProjectChooser {
public:
    // Returning false means that the user cancelled. The first import below succeeds all the same,
    // since its device is known; the answer matters only for the unknown device.
    bool chooseDevice(ProjectElement*, const QString&, QString&) override { return false; }
    bool chooseImportProperties(const QString&, Toolchains& toolchains, QString&) override
    {
        // The choice goes back through the reference parameter, and the return value says only
        // that the dialog was accepted.
        toolchains = Internal;
        return true;
    }
};

// Runs two imports with a chooser installed: one limited to the internal toolchain, and one whose
// device choice is cancelled.
TEST(KeilImport, InternalOnlyImportAndCancelledDevice)
{
    QTemporaryDir templatesDir;
    const QString templates = templatesDir.path() + "/templates.xml";
    // Written before the fork, so the child finds the file when its fixture is built. The
    // directory object lives in the parent, which waits for the child before removing it.
    ASSERT_TRUE(writeFile(templates, kInternalOnlyTemplates));
    inKeilChild(
        [](KeilFixture& f) {
            Chooser chooser;
            // The global points to a local object, so it is reset at the end of the body, before
            // that object is destroyed.
            importProjectChooser = &chooser;
            ASSERT_TRUE(writeFile(f.path("Blinky.uvprojx"), keilProject({kDebugTarget})));
            ProjectElement* project = f.importOne(f.path("Blinky.uvprojx"), "Keil ARMCC");
            ASSERT_TRUE(project);
            // Keil linker and output settings are left out; the compiler's stay.
            EXPECT_EQ(KeilFixture::own(project, "Debug", "c_preprocessor_definitions"), "STM32F407xx;USE_HAL_DRIVER");
            // Without a "Debug External" configuration the compiler options land in "External Keil
            // ARMCC". Compared with the full import, only -D__MICROLIB is missing.
            EXPECT_EQ(KeilFixture::own(project, "External Keil ARMCC", "c_additional_options"),
                      "--cpu;Cortex-M4;--diag_suppress=1;-Wall;--C99;-O0;--split_sections;-g");
            EXPECT_EQ(KeilFixture::own(project, "External Keil ARMCC", "linker_additional_options"), "--cpu;Cortex-M4");
            // Checks the target's configuration, its internal variant and the shared Keil one, so
            // an output name written to any of these three would be noticed.
            for (const char* configuration : {"Debug", "Debug Internal", "External Keil ARMCC"})
                EXPECT_EQ(KeilFixture::own(project, configuration, "build_output_file_name"), "<none>")
                    << configuration;
            // Nothing was written to take the output file from.
            EXPECT_EQ(KeilFixture::own(project, "External Keil ARMCC", "linker_post_build_command"),
                      "$(KEIL_TOOLKIT_DIR)/ARMCC/bin/fromelf --bin --output=@L.bin #L");

            // A cancelled device choice still saves the solution, without Keil settings.
            TargetSpec unknown = kDebugTarget;
            // With a chooser installed, an unknown device leads to a question and not to an
            // exception; without one, the same project file makes the import throw.
            unknown.values[0].second = "NoSuchDevice";
            ASSERT_TRUE(writeFile(f.path("Unknown.uvprojx"), keilProject({unknown})));
            project = f.importOne(f.path("Unknown.uvprojx"), "Keil ARMCC");
            ASSERT_TRUE(project);
            EXPECT_EQ(KeilFixture::own(project, "Debug", "c_preprocessor_definitions"), "<none>");
            // Cancelling also skips the groups: the project element exists but contains no
            // folders.
            EXPECT_TRUE(folderNames(project).isEmpty());
            importProjectChooser = nullptr;
        },
        templates);
}

// Each failing import must throw a message that names the file or the device, leave no solution
// open and create no solution file.
TEST(KeilImport, FailuresNameTheFileAndWriteNothing)
{
    inKeilChild([](KeilFixture& f) {
        const QString missing = f.path("Missing.uvprojx");
        EXPECT_EQ(messageOf([&] { importKeilProject(missing, "Keil ARMCC"); }),
                  "Cannot open " + missing.toStdString() + " for reading");

        const QString broken = f.path("Broken.uvprojx");
        ASSERT_TRUE(writeFile(broken, "<Project><Targets><Target>\n<TargetName>x</Target>"));
        // The message is kept because it is checked twice: it must begin with the file's path, and
        // it must contain the position. The column is left open.
        const std::string brokenMessage = messageOf([&] { importKeilProject(broken, "Keil ARMCC"); });
        EXPECT_EQ(brokenMessage.rfind(broken.toStdString() + ": ", 0), 0u) << brokenMessage;
        EXPECT_NE(brokenMessage.find(" line: 2 column: "), std::string::npos) << brokenMessage;

        const QString unknown = f.path("Unknown.uvprojx");
        TargetSpec target = kDebugTarget;
        target.values[0].second = "NoSuchDevice";
        ASSERT_TRUE(writeFile(unknown, keilProject({target})));
        // No chooser is installed in this test, so nothing can supply a replacement device and the
        // import has to throw.
        EXPECT_EQ(messageOf([&] {
                      importKeilProject(unknown, "Keil ARMCC");
                  }).rfind("Device NoSuchDevice is not supported by ", 0),
                  0u);

        // A workspace fails as a whole when one of its projects cannot be read.
        ASSERT_TRUE(writeFile(f.path("Good.uvprojx"), keilProject({kDebugTarget})));
        // The readable project comes first, so the import has already accepted one project when it
        // meets the missing one. This shows that a partly built solution is not saved.
        ASSERT_TRUE(writeFile(f.path("W.uvmpw"), "<ProjectWorkspace><project><PathAndName>Good.uvprojx</PathAndName>"
                                                 "</project><project><PathAndName>Sub\\Gone.uvprojx</PathAndName>"
                                                 "</project></ProjectWorkspace>"));
        EXPECT_EQ(messageOf([&] { importKeilWorkspace(f.path("W.uvmpw"), "Keil ARMCC"); }),
                  "Cannot open " + f.path("Sub/Gone.uvprojx").toStdString() + " for reading");

        EXPECT_FALSE(f.system->hasSolution());
        // "Good" is not in the list because it is never imported by itself; the workspace's
        // solution would be "W.qvProject".
        for (const char* name : {"Missing", "Broken", "Unknown", "W"})
            EXPECT_FALSE(QFileInfo::exists(f.path(name) + ".qvProject")) << name;

        // A file of no µVision project is no error: the solution has no project.
        ASSERT_TRUE(writeFile(f.path("Other.uvprojx"), "<ProjectOpt><Target/></ProjectOpt>"));
        // reopen() also expects that the solution opens, so the null result here means an existing
        // solution without projects and not a failed import.
        EXPECT_EQ(f.importOne(f.path("Other.uvprojx"), "Keil ARMCC"), nullptr);
    });
}

// Every µVision project of the corpus imports; the STM32CubeF0 ones name
// include directories and sources that exist in their tree.
TEST(KeilImport, CorpusProjects)
{
    const QString corpus = QString::fromStdString(ZQ_CORPUS_DIR);
    // Checked in the parent before the fork, so that the test is reported as skipped and not as
    // passed.
    if (!QFileInfo(corpus + "/cdt-projects/STM32CubeF0").isDir())
        GTEST_SKIP() << "no corpus";
    inKeilChild([&](KeilFixture& f) {
        // The import writes its solution next to the project file, so it works on a copy and
        // leaves the corpus unchanged.
        ASSERT_TRUE(copyTree(corpus + "/cdt-projects/STM32CubeF0", f.path("STM32CubeF0")));
        ASSERT_TRUE(copyTree(corpus + "/ide-projects/stm32-keypad", f.path("stm32-keypad")));
        // A null definitions entry means that the list is not compared. When complete is false,
        // missing sources and include directories are accepted, while the checks on core, output
        // name and slashes still apply.
        const struct {
            const char* project;
            const char* core;
            const char* definitions;
            bool complete;
        } rows[] = {
            {"STM32CubeF0/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle/MDK-ARM/Project.uvprojx",
             "Cortex-M0", "STM32F030x8;USE_HAL_DRIVER;USE_STM320308_DISCO", true},
            {"STM32CubeF0/Projects/STM32F0308-Discovery/Templates/MDK-ARM/Project.uvprojx", "Cortex-M0", nullptr, true},
            {"STM32CubeF0/Projects/STM32F072B-Discovery/Applications/USB_Device/HID_Standalone/MDK-ARM/"
             "USBD_HID.uvprojx",
             "Cortex-M0", nullptr, true},
            // The corpus keeps only the GCC port of FreeRTOS, not the Keil one.
            {"STM32CubeF0/Projects/STM32F091RC-Nucleo/Applications/FreeRTOS/FreeRTOS_ThreadCreation/MDK-ARM/"
             "Project.uvprojx",
             "Cortex-M0", nullptr, false},
            // The keypad library lies outside the published repository.
            {"stm32-keypad/407_Keypad.uvprojx", "Cortex-M4", nullptr, false},
            {"stm32-keypad/RTE/Device/STM32F407VGTx/STCubeGenerated/MDK-ARM/STCubeGenerated.uvprojx", "Cortex-M4",
             nullptr, false},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.project);
            const QString projectFile = f.path(row.project);
            // This loop calls importKeilProject() directly because it also checks the returned
            // path, so it has to close the previous row's solution itself, as importOne() would.
            f.close();
            const QString solutionFile = importKeilProject(projectFile, "Keil ARMCC");
            EXPECT_EQ(solutionFile, QFileInfo(projectFile).absolutePath() + "/" +
                                        QFileInfo(projectFile).completeBaseName() + ".qvProject");
            const QList<ProjectElement*> projects = f.reopen(solutionFile);
            ASSERT_EQ(projects.size(), 1);
            ProjectElement* project = projects[0];
            EXPECT_EQ(KeilFixture::own(project, "Common", "arm_core_type"), row.core);
            const QString directory = QFileInfo(projectFile).absolutePath() + "/";

            QString target;
            // Finds the target's name without knowing it in advance. " External" has 9 characters,
            // so "Debug External" is cut to "Debug"; with several targets the last one listed is
            // used.
            for (const QString& configuration : configurationNames(project, ListPlatformVisible)) {
                if (configuration.endsWith(" External"))
                    target = configuration.chopped(9);
            }
            // A failure here leaves the whole body, so the remaining rows are not run; the EXPECT
            // checks let the loop go on.
            ASSERT_FALSE(target.isEmpty());
            if (row.definitions) {
                EXPECT_EQ(KeilFixture::own(project, target, "c_preprocessor_definitions"), row.definitions);
            }
            const QString output =
                QString::fromStdString(KeilFixture::own(project, target + " External", "build_output_file_name"));
            EXPECT_TRUE(output.endsWith(".axf")) << output.toStdString();
            int fileCount = 0;
            // Counts the files directly inside the project's top-level elements; deeper folders
            // are not visited.
            for (ProjectElement* folder : project->childElements()) {
                for (ProjectElement* file : files(folder)) {
                    ++fileCount;
                    EXPECT_FALSE(file->fileName().contains('\\'));
                    if (row.complete) {
                        // File names are stored relative to the project file, so its directory is
                        // put in front before the lookup.
                        EXPECT_TRUE(QFileInfo::exists(directory + file->fileName())) << file->fileName().toStdString();
                    }
                }
            }
            // Guards against an import that finds no sources: with no files, the checks inside the
            // loop would never run and so could not fail.
            EXPECT_GE(fileCount, 3);
            const QString includes =
                QString::fromStdString(KeilFixture::own(project, target, "c_user_include_directories"));
            EXPECT_FALSE(includes.contains('\\'));
            for (const QString& include : includes.split(';')) {
                if (row.complete) {
                    EXPECT_TRUE(QFileInfo(directory + include).isDir()) << include.toStdString();
                }
            }
        }
    });
}

} // namespace
