// CMSIS generator pack (".gpdsc") import through the ARM project system, the
// project templates and the stand-in probe library, in forked children.

#include "import/GeneratorPackImport.h"

#include "CliTestSupport.h"
#include "QtTestSupport.h"
#include "TestSupport.h"
#include "base/HException.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "toolchains/ARMProjectSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/support/ZqPaths.h"
#include <functional>

namespace {

// Holds what one test body needs: a scratch directory that goes away with the fixture, and an ARM
// project system. A body writes a pack under path(), imports and reopens it with importOne(), then
// reads properties back through own().
struct GeneratorFixture {
    QTemporaryDir dir;
    ProjectSystem* system = nullptr;

    explicit GeneratorFixture(const QString& templates)
    {
        // The default template path starts with $(RezovoDir), so the macro is set up before that
        // path is handed to the project system.
        defineRezovoDir();
        system = createArmProjectSystem(templates, QStringList(), false);
        // importGpdscProject takes a file name and no project system, so the global is set before
        // any test body runs.
        g_projectSystem = system;
    }

    // Joins text only and creates nothing; the name may hold subfolders, as in
    // "cube/Blinky.board.gpdsc".
    QString path(const QString& name) const { return dir.path() + "/" + name; }

    // Imports the file and opens the saved solution; its only project.
    ProjectElement* importOne(const QString& file)
    {
        // A test may call this several times, and each call must start without an open solution
        // for the check after the import to mean anything.
        if (system->hasSolution())
            system->closeSolution();
        const QString solutionFile = importGpdscProject(file);
        // The import has to leave the system closed: it returns the path of a saved solution, and
        // opening it is left to the caller.
        EXPECT_FALSE(system->hasSolution());
        system->openSolution(solutionFile, nullptr, nullptr, nullptr);
        EXPECT_TRUE(system->hasSolution()) << solutionFile.toStdString();
        QList<ProjectElement*> projects;
        // EXPECT_TRUE above does not stop the function, so a failed open falls back to an empty
        // list here instead of dereferencing a missing solution.
        for (ProjectElement* child :
             system->hasSolution() ? system->solution()->childElements() : QList<ProjectElement*>()) {
            if (child->isProject())
                projects.append(child);
        }
        EXPECT_EQ(projects.size(), 1);
        // value(0) yields null for an empty list, which is why callers assert the result before
        // using it.
        return projects.value(0);
    }

    static std::string own(ProjectElement* element, const QString& configuration, const QString& name)
    {
        QString value;
        return element->findPropertyValue(configuration, name, value, nullptr) ? value.toStdString() : "<none>";
    }
};

void inGeneratorChild(const std::function<void(GeneratorFixture&)>& body,
                      const QString& templates = QStringLiteral("$(RezovoDir)/targets/project_templates.xml"))
{
    ::inChild(
        [&] {
            // Built inside the lambda, so the global project system and the scratch directory
            // belong to the child and do not carry over to another test.
            GeneratorFixture fixture(templates);
            body(fixture);
        },
        60);
}

// Each folder of the project as "name: file, file", joined by " | ".
std::string folders(ProjectElement* project)
{
    // Only direct children are looked at, so a nested folder would not show. A folder without
    // files gives "name: " with nothing after it, and a project without folders gives an empty
    // string.
    QStringList result;
    for (ProjectElement* folder : project->childElements()) {
        if (!folder->isFolder())
            continue;
        QStringList names;
        for (ProjectElement* file : folder->childElements()) {
            if (file->isFile())
                names.append(file->fileName());
        }
        result.append(folder->name() + ": " + names.join(", "));
    }
    return result.join(" | ").toStdString();
}

// Both names must match exactly, and the file name is the path as the pack spells it, such as
// "gcc/startup.s"; slashes are not normalised. The search goes on through further folders of the
// same name, and the result is null when nothing matches.
ProjectElement* findFile(ProjectElement* project, const QString& folderName, const QString& fileName)
{
    for (ProjectElement* folder : project->childElements()) {
        if (!folder->isFolder() || folder->name() != folderName)
            continue;
        for (ProjectElement* file : folder->childElements()) {
            if (file->isFile() && file->fileName() == fileName)
                return file;
        }
    }
    return nullptr;
}

const char kPack[] = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<package schemaVersion="1.4">
  <conditions>
    <condition id="ARM Toolchain"><require Tcompiler="ARMCC"/></condition>
    <condition id="GCC Toolchain"><description>GCC</description><require Tcompiler="GCC"/></condition>
    <condition id="GCC or IAR"><accept Tcompiler="IAR"/><accept Tcompiler="GCC"/></condition>
    <condition id="Device only"><require Dname="STM32F4*"/></condition>
    <condition id="Denied GCC"><deny Tcompiler="GCC"/></condition>
    <condition><require Tcompiler="GCC"/></condition>
    <other id="Not a condition"><require Tcompiler="GCC"/></other>
  </conditions>
  <generators>
    <generator id="STM32CubeMX">
      <select Dname="STM32F407VGTx" Dvendor="STMicroelectronics:13"/>
      <project_files>
        <file category="include" name="Drivers/CMSIS/Include"/>
        <file category="header" name="Inc/main.h"/>
        <!-- a comment among the entries -->
        <file category="header" name="main.h"/>
        <file category="source" name="Src/main.c"/>
        <file category="header" name="Inc/main.h"/>
        <notafile category="source" name="Src/other.c"/>
      </project_files>
    </generator>
  </generators>
  <components>
    <component Cgroup="Startup">
      <files>
        <file category="sourceAsm" condition="GCC Toolchain" name="gcc/startup.s"/>
        <file category="sourceAsm" condition="ARM Toolchain" name="arm/startup.s"/>
        <file category="sourceC" condition="GCC or IAR" name="system.c"/>
        <file category="sourceC" condition="Device only" name="device.c"/>
        <file category="sourceC" condition="Denied GCC" name="denied.c"/>
        <file category="sourceC" condition="" name="empty.c"/>
        <file category="header" condition="Not a condition" name="Hal/not.h"/>
      </files>
    </component>
    <component Cgroup="HAL">
      <files>
        <file category="header" name="Inc/main.h"/>
        <file category="header" name="Hal\Inc\hal.h"/>
        <file category="linkerScript" name="flash.ld"/>
      </files>
    </component>
    <component Cclass="NoGroup"/>
    <component Cgroup="HAL"><files><file category="source" name="hal.c"/></files></component>
  </components>
</package>
)xml";

TEST(GeneratorPackImport, FilesFoldersAndIncludeDirectories)
{
    inGeneratorChild([](GeneratorFixture& f) {
        ASSERT_TRUE(writeFile(f.path("cube/Blinky.board.gpdsc"), kPack));
        const QString solutionFile = importGpdscProject(f.path("cube/Blinky.board.gpdsc"));
        // The base name ends at the first dot, so "Blinky.board.gpdsc" becomes "Blinky", and the
        // solution lands beside the pack.
        EXPECT_EQ(solutionFile, f.path("cube/Blinky.qvProject"));
        // This imports the same pack again, now with Blinky.qvProject already in place.
        ProjectElement* project = f.importOne(f.path("cube/Blinky.board.gpdsc"));
        ASSERT_TRUE(project);
        EXPECT_EQ(project->name(), "Blinky");
        EXPECT_EQ(GeneratorFixture::own(project, "Common", "project_type"), "Executable");
        EXPECT_EQ(GeneratorFixture::own(project, "Common", "arm_core_type"), "Cortex-M4");

        // Duplicates are dropped per folder: Inc/main.h appears once in "Source Files" although
        // listed twice, yet again in HAL. The second HAL component adds hal.c to the existing
        // folder, and the component without a Cgroup becomes "<NULL>".
        EXPECT_EQ(folders(project), "Source Files: Inc/main.h, main.h, Src/main.c | "
                                    "Startup: gcc/startup.s, system.c, empty.c | "
                                    "HAL: Inc/main.h, Hal\\Inc\\hal.h, flash.ld, hal.c | <NULL>: ");
        // The project's own value, the option's default ".", comes last.
        EXPECT_EQ(GeneratorFixture::own(project, "Common", "c_user_include_directories"),
                  "Drivers/CMSIS/Include;Inc;.;Hal\\Inc;.");
        EXPECT_EQ(
            GeneratorFixture::own(findFile(project, "Startup", "gcc/startup.s"), "Common", "build_exclude_from_build"),
            "Yes");
        EXPECT_EQ(GeneratorFixture::own(findFile(project, "Startup", "system.c"), "Common", "build_exclude_from_build"),
                  "<none>");
    });
}

// This template has its own include directory and no folders, so its value can be told apart from
// the option's default "." seen in the test above.
const char kTemplateWithIncludes[] = R"xml(<projects>
  <project template_name="T_CM_GNU_EXE" type="Executable">
    <property name="arm_target_device_name" value=""/>
    <property name="c_user_include_directories" value="Tpl/Inc"/>
  </project>
</projects>
)xml";

TEST(GeneratorPackImport, TemplateIncludesComeAfterTheGenerators)
{
    QTemporaryDir templatesDir;
    // The template file is written before the child starts, because the fixture's constructor
    // already needs its path.
    const QString templates = templatesDir.path() + "/templates.xml";
    ASSERT_TRUE(writeFile(templates, kTemplateWithIncludes));
    inGeneratorChild(
        [](GeneratorFixture& f) {
            ASSERT_TRUE(writeFile(f.path("p.gpdsc"), kPack));
            ProjectElement* project = f.importOne(f.path("p.gpdsc"));
            ASSERT_TRUE(project);
            // The first four entries match the previous test; only the last changes, from the
            // default "." to the template's Tpl/Inc.
            EXPECT_EQ(GeneratorFixture::own(project, "Common", "c_user_include_directories"),
                      "Drivers/CMSIS/Include;Inc;.;Hal\\Inc;Tpl/Inc");
        },
        templates);
}

TEST(GeneratorPackImport, WithoutGeneratorOrFiles)
{
    inGeneratorChild([](GeneratorFixture& f) {
        // No generator: the device is never looked up, the project stays empty.
        ASSERT_TRUE(writeFile(f.path("none.gpdsc"), "<package><components><component Cgroup=\"X\"><files>"
                                                    "<file category=\"source\" name=\"x.c\"/></files></component>"
                                                    "</components></package>"));
        ProjectElement* project = f.importOne(f.path("none.gpdsc"));
        ASSERT_TRUE(project);
        EXPECT_EQ(project->name(), "none");
        // x.c is not imported although its component is well formed, and even the template's
        // "Source Files" folder is absent, unlike in the case below.
        EXPECT_EQ(folders(project), "");
        EXPECT_EQ(GeneratorFixture::own(project, "Common", "arm_core_type"), "<none>");

        // A generator without project files makes no "Source Files" folder.
        ASSERT_TRUE(writeFile(f.path("bare.gpdsc"), "<package><generators><generator>"
                                                    "<select Dname=\"STM32F030R8\"/></generator></generators>"
                                                    "</package>"));
        project = f.importOne(f.path("bare.gpdsc"));
        ASSERT_TRUE(project);
        EXPECT_EQ(GeneratorFixture::own(project, "Common", "arm_core_type"), "Cortex-M0");
        // The template's folder, left empty.
        EXPECT_EQ(folders(project), "Source Files: ");
        // With no include or header entries the property is not written at all, so the default "."
        // does not show up either.
        EXPECT_EQ(GeneratorFixture::own(project, "Common", "c_user_include_directories"), "<none>");
    });
}

TEST(GeneratorPackImport, FailuresNameTheFileAndWriteNothing)
{
    inGeneratorChild([](GeneratorFixture& f) {
        const QString missing = f.path("missing.gpdsc");
        EXPECT_EQ(messageOf([&] { importGpdscProject(missing); }),
                  "Cannot open " + missing.toStdString() + " for reading");

        const QString broken = f.path("broken.gpdsc");
        // The mismatched end tag stands on the second line, which is the line number the message
        // must report.
        ASSERT_TRUE(writeFile(broken, "<package>\n<generators></package>"));
        const std::string message = messageOf([&] { importGpdscProject(broken); });
        // rfind with position 0 can only match at the start, so this tests that the message begins
        // with the file's path.
        EXPECT_EQ(message.rfind(broken.toStdString() + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(" line: 2 column: "), std::string::npos) << message;

        // No select: an empty device name that no fallback resolves.
        const QString unknown = f.path("unknown.gpdsc");
        ASSERT_TRUE(writeFile(unknown, "<package><generators><generator/></generators></package>"));
        // The two spaces after "Device" enclose the empty device name.
        EXPECT_EQ(messageOf([&] { importGpdscProject(unknown); }).rfind("Device  is not supported by ", 0), 0u);

        EXPECT_FALSE(f.system->hasSolution());
        // All three failures must happen before a solution file is written, including the last,
        // whose XML parses and fails only at the device lookup.
        for (const char* name : {"missing", "broken", "unknown"})
            EXPECT_FALSE(QFileInfo::exists(f.path(name) + ".qvProject")) << name;
    });
}

TEST(GeneratorPackImport, CorpusFiles)
{
    const QString corpus = QString::fromStdString(ZQ_CORPUS_DIR);
    // Checked outside the lambda, since GTEST_SKIP returns from the enclosing function and must
    // end the test itself.
    if (!QFileInfo(corpus + "/ide-projects/stm32-keypad").isDir())
        GTEST_SKIP() << "no corpus";
    inGeneratorChild([&](GeneratorFixture& f) {
        // The import writes its solution beside the pack, so it works on a copy and leaves the
        // corpus unchanged.
        ASSERT_TRUE(copyTree(corpus + "/ide-projects/stm32-keypad", f.path("keypad")));
        ProjectElement* project = f.importOne(f.path("keypad/RTE/Device/STM32F407VGTx/FrameworkCubeMX.gpdsc"));
        ASSERT_TRUE(project);
        EXPECT_EQ(project->name(), "FrameworkCubeMX");
        EXPECT_EQ(GeneratorFixture::own(project, "Common", "arm_core_type"), "Cortex-M4");
        // Only a file's own condition counts, not its component's.
        EXPECT_EQ(folders(project), "Source Files: STCubeGenerated/Src/main.c, STCubeGenerated/Inc/stm32f4xx_it.h, "
                                    "STCubeGenerated/Src/stm32f4xx_it.c | "
                                    "STM32Cube Framework: MX_Device.h, STCubeGenerated/Inc/stm32f4xx_hal_conf.h, "
                                    "STCubeGenerated/Src/stm32f4xx_hal_msp.c");
        // Directories are compared as text: "STCubeGenerated/Inc/" and "STCubeGenerated/Inc"
        // differ by the slash and both stay. The first "." comes from MX_Device.h, which has no
        // directory, and the last is the option's default.
        EXPECT_EQ(GeneratorFixture::own(project, "Common", "c_user_include_directories"),
                  "STCubeGenerated/Inc/;Drivers/STM32H7xx_HAL_Driver/Inc/;STCubeGenerated/Inc;.;.");
        // File names in the project are relative to the pack's directory, so the listed files must
        // be found there.
        for (const char* file :
             {"STCubeGenerated/Src/main.c", "STCubeGenerated/Src/stm32f4xx_hal_msp.c", "MX_Device.h"})
            EXPECT_TRUE(QFileInfo::exists(f.path("keypad/RTE/Device/STM32F407VGTx/") + file)) << file;

        ASSERT_TRUE(copyTree(corpus + "/cdt-projects/eclipse-demo-projects/f4discovery-blinky-micro-os-plus/cube-mx",
                             f.path("cube-mx")));
        project = f.importOne(f.path("cube-mx/cube-mx.gpdsc"));
        ASSERT_TRUE(project);
        EXPECT_EQ(project->name(), "cube-mx");
        // The pack's path is kept verbatim, including the doubled backslash after "Repository", so
        // findFile needs exactly this spelling.
        const QString startup = "\\Users\\ilg\\STM32\\STM32Cube\\Repository\\\\STM32Cube_FW_F4_V1.12.0\\Drivers\\"
                                "CMSIS\\Device\\ST\\STM32F4xx\\Source\\Templates\\";
        ProjectElement* gccStartup = findFile(project, "Startup", startup + "gcc\\startup_stm32f407xx.s");
        ASSERT_TRUE(gccStartup);
        EXPECT_EQ(GeneratorFixture::own(gccStartup, "Common", "build_exclude_from_build"), "Yes");
        // The folder holds the GCC variant of the startup file only; those for the other two
        // toolchains are left out, not merely excluded from the build.
        EXPECT_FALSE(findFile(project, "Startup", startup + "arm\\startup_stm32f407xx.s"));
        EXPECT_FALSE(findFile(project, "Startup", startup + "iar\\startup_stm32f407xx.s"));
        const QString includes =
            QString::fromStdString(GeneratorFixture::own(project, "Common", "c_user_include_directories"));
        EXPECT_TRUE(includes.startsWith("Inc;")) << includes.toStdString();
        // Headers named twice (the HAL COMMON component twice) count once.
        const QStringList list = includes.split(';');
        // A set drops repeats, so equal sizes mean that no directory occurs twice.
        EXPECT_EQ(list.size(), QSet<QString>(list.begin(), list.end()).size());
    });
}

} // namespace
