// Project creation for a target device and device properties, against the
// installation's stand-in probe library. The library serves the whole process
// once loaded, so each test runs in a forked child.

#include "TestSupport.h"
#include "base/HException.h"
#include "import/DeviceProperties.h"
#include "import/ProjectCreation.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "toolchains/ARMProjectSystem.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <functional>

namespace {

const char kTemplates[] = R"xml(<projects>
  <project template_name="B_CM_GNU_EXE" type="Executable">
    <property name="arm_target_device_name" value=""/>
    <configuration name="$(Configuration)"/>
  </project>
  <project template_name="A_CM_GNU_LIB" type="Library">
    <property name="arm_target_device_name" value=""/>
    <configuration name="$(Configuration)"/>
  </project>
  <project template_name="C_GNU_EXT" type="Executable">
    <property name="arm_target_device_name" value=""/>
    <configuration name="$(Configuration)"/>
  </project>
  <project template_name="D_cm_gnu_INT" type="Executable">
    <property name="arm_target_device_name" value=""/>
  </project>
  <project template_name="E_IAR_PLAIN" type="Library"/>
  <project template_name="F_IAR_LIB" type="Executable"/>
</projects>
)xml";

struct CreationFixture {
    QTemporaryDir dir;
    ProjectSystem* system = nullptr;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;

    CreationFixture()
    {
        systemMacroTable = new MacroTable;
        systemMacroTable->defineMacro("RezovoDir", QString::fromStdString(ZQ_REZOVO_DIR), QString());
        QFile file(dir.path() + "/templates.xml");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTemplates);
        file.close();
        system = createArmProjectSystem(dir.path() + "/templates.xml", QStringList(), 0);
        g_projectSystem = system;
        newSolution();
    }

    void newSolution()
    {
        solution = system->createSolution("project", dir.path());
        project = system->createProject(solution, "P", dir.path(), "Executable");
    }

    QString value(ProjectElement* element, const QString& configuration, const QString& name)
    {
        ProjectElement* holder = element->configurationChild(configuration);
        return holder ? holder->property(name) : QStringLiteral("<none>");
    }
};

void inCreationChild(const std::function<void(CreationFixture&)>& body)
{
    const int status = runInChild([&] {
        CreationFixture fixture;
        body(fixture);
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "failures are reported above";
}

std::string importError(CreationFixture& f, QString device, const QString& kind)
{
    try {
        f.project&& importProject(device, f.solution, f.project, {"Debug"}, kind);
    } catch (const HException& e) {
        return e.message;
    }
    return "<no exception>";
}

class RecordingChooser : public ImportProjectChooser {
public:
    bool chooseDevice(ProjectElement*, const QString& deviceName, QString& chosen) override
    {
        asked.append(deviceName);
        chosen = device;
        return !cancel;
    }
    bool chooseImportProperties(const QString&, Toolchains& chosen, QString& directory) override
    {
        ++propertiesAsked;
        chosen = toolchains;
        directory = installation;
        return !cancel;
    }

    QStringList asked;
    QString device;
    Toolchains toolchains = Both;
    QString installation;
    int propertiesAsked = 0;
    bool cancel = false;
};

} // namespace

TEST(DeviceProperties, WritesTheDeviceOptions)
{
    inCreationChild([](CreationFixture& f) {
        struct Case {
            const char* device;
            const char* core;
            const char* endian;
            const char* segments;
            const char* simulator;
        };
        const Case cases[] = {
            {"STM32F407VG", "Cortex-M4", "Little", "FLASH1 RX 0x08000000 0x00100000;RAM1 RWX 0x20000000 0x00020000",
             "RX 08000000,00100000,FFFFFFFF;RWX 20000000,00020000,CDCDCDCD"},
            // No memory reported: Cortex-M defaults, else 1 MiB of RAM at 0.
            {"Cortex-M4", "Cortex-M4", "Little", "FLASH1 RX 0x00000000 0x00100000;RAM1 RWX 0x20000000 0x00010000",
             "RX 00000000,00100000,FFFFFFFF;RWX 20000000,00010000,CDCDCDCD"},
            {"Cortex-R4", "Cortex-R4", "Little", "RAM1 RWX 0x00000000 0x00100000", "RWX 00000000,00100000,CDCDCDCD"},
            {"TMS570LS1224", "Cortex-R4", "Big", "FLASH1 RX 0x00000000 0x00140000;RAM1 RWX 0x08000000 0x00030000",
             "RX 00000000,00140000,FFFFFFFF;RWX 08000000,00030000,CDCDCDCD"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.device);
            f.newSolution();
            EXPECT_TRUE(applyDeviceProperties(f.project, "Debug", c.device));
            EXPECT_EQ(f.value(f.project, "Debug", "arm_core_type"), c.core);
            EXPECT_EQ(f.value(f.project, "Debug", "arm_target_device_name"), c.device);
            EXPECT_EQ(f.value(f.project, "Debug", "arm_endian"), c.endian);
            EXPECT_EQ(f.value(f.project, "Debug", "linker_section_placements_segments"), c.segments);
            EXPECT_EQ(f.value(f.project, "Debug", "arm_simulator_memory_simulation_parameter"), c.simulator);
            EXPECT_EQ(f.value(f.project, "External GNU", "armgnu_cl_cpu"), "<none>");
        }
        EXPECT_EQ(f.value(f.project, "Debug", "arm_architecture"), "v7R");

        // The canonical name comes from the library; with "External GNU" its options too.
        f.newSolution();
        f.system->setProperty(f.project, "gcc_prefix", "External GNU", "x");
        EXPECT_TRUE(applyDeviceProperties(f.project, "Common", "STM32F407VGTx"));
        EXPECT_EQ(f.value(f.project, "Common", "arm_target_device_name"), "STM32F407VG");
        EXPECT_EQ(f.value(f.project, "Common", "arm_fpu_type"), "FPv4-SP-D16");
        EXPECT_EQ(f.value(f.project, "External GNU", "armgnu_cl_cpu"), "cortex-m4");
        EXPECT_EQ(f.value(f.project, "External GNU", "armgnu_cl_endian"), "little");
        EXPECT_TRUE(applyDeviceProperties(f.project, "Common", "TMS570LS1224"));
        EXPECT_EQ(f.value(f.project, "External GNU", "armgnu_cl_cpu"), "cortex-r4");
        EXPECT_EQ(f.value(f.project, "External GNU", "armgnu_cl_endian"), "big");

        // An unknown device writes nothing.
        f.newSolution();
        EXPECT_FALSE(applyDeviceProperties(f.project, "Debug", "NO_SUCH_DEVICE"));
        EXPECT_EQ(f.value(f.project, "Debug", "arm_core_type"), "<none>");
    });
}

TEST(ProjectCreation, ResolvesTheDeviceAndInstantiatesTheFirstCandidate)
{
    inCreationChild([](CreationFixture& f) {
        resetImportState();
        commandLineDeviceName = "LPC1768";
        QString device = "STM32F407VGTx";
        ASSERT_TRUE(importProject(device, f.solution, f.project, {"Debug"}, "GNU"));
        EXPECT_EQ(device, "STM32F407VG");
        EXPECT_EQ(lastImportDevice, "STM32F407VG");
        EXPECT_EQ(lastImportCore, "Cortex-M4");
        // A_CM_GNU_LIB sorts first among the candidates with "CM" and "GNU".
        EXPECT_EQ(f.value(f.project, "Common", "project_type"), "Library");
        EXPECT_EQ(f.value(f.project, "Common", "arm_target_device_name"), "STM32F407VG");
        EXPECT_EQ(f.value(f.project, "Common", "arm_core_type"), "Cortex-M4");

        // An unknown device in the same import command reuses the first one.
        f.newSolution();
        device = "UNKNOWN_PART";
        ASSERT_TRUE(importProject(device, f.solution, f.project, {"Debug"}, "GNU"));
        EXPECT_EQ(device, "STM32F407VG");

        // A new import command: the -device fallback.
        resetImportState();
        f.newSolution();
        device = "UNKNOWN_PART";
        ASSERT_TRUE(importProject(device, f.solution, f.project, {"Debug"}, "GNU"));
        EXPECT_EQ(device, "LPC1768");
        EXPECT_EQ(f.value(f.project, "Common", "arm_core_type"), "Cortex-M3");

        // Non-Cortex-M cores also take templates without "CM"; the first is A_CM_GNU_LIB still.
        resetImportState();
        f.newSolution();
        device = "TMS570LS1224";
        ASSERT_TRUE(importProject(device, f.solution, f.project, {"Debug"}, "GNU"));
        EXPECT_EQ(f.value(f.project, "Common", "arm_endian"), "Big");

        // No candidate with the property: every non-"LIB" template of the kind.
        resetImportState();
        f.newSolution();
        device = "STM32F407VG";
        ASSERT_TRUE(importProject(device, f.solution, f.project, {"Debug"}, "IAR"));
        EXPECT_EQ(f.value(f.project, "Common", "project_type"), "Library");
        // No template of the kind at all: true, nothing applied.
        f.newSolution();
        ASSERT_TRUE(importProject(device, f.solution, f.project, {"Debug"}, "Keil ARMCC"));
        EXPECT_EQ(f.value(f.project, "Common", "arm_core_type"), "");
        commandLineDeviceName = nullptr;
    });
}

// The templates are kept between imports: a changed file is read again, and
// the device one import writes into a template is gone for the next.
TEST(ProjectCreation, KeptTemplatesFollowTheFileAndStayUnchanged)
{
    inCreationChild([](CreationFixture& f) {
        resetImportState();
        QString device = "STM32F407VG";
        ASSERT_TRUE(importProject(device, f.solution, f.project, {"Debug"}, "GNU"));
        EXPECT_EQ(f.value(f.project, "Common", "project_type"), "Library");

        QFile file(f.dir.path() + "/templates.xml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"xml(<projects>
  <project template_name="P_GNU_EXE" type="Executable">
    <property name="arm_target_device_name" configuration="$(Configuration)" value="none"/>
  </project>
  <project template_name="Q_CM_GNU_EXE" type="Executable"/>
</projects>
)xml");
        file.close();
        // A Cortex-R device takes P, which gets its name.
        resetImportState();
        f.newSolution();
        device = "TMS570LS1224";
        ASSERT_TRUE(importProject(device, f.solution, f.project, {"Debug"}, "GNU"));
        EXPECT_EQ(f.value(f.project, "Common", "project_type"), "Executable");
        EXPECT_EQ(f.value(f.project, "Debug", "arm_target_device_name"), "TMS570LS1224");
        // A Cortex-M device finds no "CM" template with the property and falls
        // back to P as the file wrote it.
        resetImportState();
        f.newSolution();
        device = "STM32F407VG";
        ASSERT_TRUE(importProject(device, f.solution, f.project, {"Debug"}, "GNU"));
        EXPECT_EQ(f.value(f.project, "Debug", "arm_target_device_name"), "none");
        EXPECT_EQ(f.value(f.project, "Common", "arm_target_device_name"), "STM32F407VG");
    });
}

TEST(ProjectCreation, UnsupportedDeviceClosesTheSolution)
{
    inCreationChild([](CreationFixture& f) {
        const std::string library = " is not supported by $(RezovoDir)/bin/libtwyrearm.so";
        struct Case {
            const char* device;
            const char* commandLine;
            std::string message;
        };
        const Case cases[] = {
            {"STM32F999ZZTx", nullptr, "Device STM32F999ZZTx" + library},
            {"", nullptr, "Device " + library},
            {"UNKNOWN", "ALSO_UNKNOWN", "Device UNKNOWN" + library},
            {"STM32F407", "", "Device STM32F407" + library},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.device);
            resetImportState();
            commandLineDeviceName = c.commandLine;
            f.newSolution();
            EXPECT_EQ(importError(f, c.device, "GNU"), c.message);
            EXPECT_EQ(f.system->solution(), nullptr);
            EXPECT_TRUE(lastImportDevice.isEmpty());
        }
        commandLineDeviceName = nullptr;
    });
}

TEST(ProjectCreation, WindowedChoicesAskOncePerImport)
{
    inCreationChild([](CreationFixture& f) {
        RecordingChooser chooser;
        importProjectChooser = &chooser;
        resetImportState();

        // A Cortex-R device: templates without "CM" are candidates too.
        chooser.device = "TMS570LS1224";
        chooser.toolchains = ImportProjectChooser::External;
        chooser.installation = "/opt/gcc";
        QString device = "UNKNOWN";
        ASSERT_TRUE(importProject(device, f.solution, f.project, {"Debug"}, "GNU"));
        EXPECT_EQ(chooser.asked, QStringList{"UNKNOWN"});
        EXPECT_EQ(device, "TMS570LS1224");
        EXPECT_EQ(lastImportTemplate, "C_GNU_EXT");
        EXPECT_EQ(f.value(f.solution, "External GNU", "build_toolchain_directory"), "/opt/gcc/bin");

        // Later projects of the same import reuse the device and the template.
        f.newSolution();
        device = "UNKNOWN";
        ASSERT_TRUE(importProject(device, f.solution, f.project, {"Debug"}, "GNU"));
        EXPECT_EQ(chooser.propertiesAsked, 1);
        EXPECT_EQ(chooser.asked.size(), 1);
        EXPECT_EQ(f.value(f.project, "Common", "project_type"), "Executable");

        // Internal only with no "INT" candidate: no template, no directory.
        resetImportState();
        f.newSolution();
        chooser.toolchains = ImportProjectChooser::Internal;
        device = "STM32F407VG";
        ASSERT_TRUE(importProject(device, f.solution, f.project, {"Debug"}, "GNU"));
        EXPECT_EQ(lastImportTemplate, "");
        EXPECT_EQ(f.value(f.project, "Common", "arm_core_type"), "");
        EXPECT_EQ(f.value(f.solution, "External GNU", "build_toolchain_directory"), "<none>");

        // Cancelled choices return false.
        resetImportState();
        f.newSolution();
        chooser.cancel = true;
        EXPECT_FALSE(importProject(device, f.solution, f.project, {"Debug"}, "GNU"));
        resetImportState();
        device = "UNKNOWN";
        EXPECT_FALSE(importProject(device, f.solution, f.project, {"Debug"}, "GNU"));
        importProjectChooser = nullptr;
    });
}
