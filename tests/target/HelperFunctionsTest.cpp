// The project-level helper functions on a solution saved as a real solution
// file and opened again: option values, the "Target" property group, macro
// expansion, the target script file, option registration and texts.
#include "QtTestSupport.h"
#include "RecordingHelper.h"
#include "TestTarget.h"

#include "ConfigurationNames.h"
#include "base/MemoryRange.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "target/TargetPropertyTypes.h"
#include "tests/project/StandardTestSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testconfigurations::kCommon;
using testconfigurations::kDebug;
const QString kRelease = QStringLiteral("Release");

const char kGroups[] = R"xml(<!DOCTYPE Property_Groups_File>
<propertyGroups>
  <group name="Target" short="Target Board" default="Nucleo">
    <groupEntry name="Nucleo">
      <property name="target_connect_script" value="connectBoard('$(BoardName)')"/>
      <property name="target_stop_script" configuration="Debug" value="stopDebug()"/>
      <property name="target_go_script" value=""/>
    </groupEntry>
  </group>
</propertyGroups>
)xml";

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Solution "Board" with configurations Debug and Release and project App:
// macros, a "Target" property group, a reset script file and a target script
// file excluded from Release, project values for some target options. It is
// written as a solution file, closed and opened again before each test.
class HelperFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (!systemMacroTable)
            systemMacroTable = new MacroTable;
        savedRezovoDir = systemMacroTable->systemMacros.value(QStringLiteral("RezovoDir"));
        systemMacroTable->systemMacros.insert(QStringLiteral("RezovoDir"), QStringLiteral("/opt/rezovo"));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("groups.xml")), kGroups));

        // The options the project sets, known to the project system by name as
        // a target interface registers them.
        options = std::make_unique<TestTarget>(&registrar);

        ProjectElement* solution = system.createSolution(QStringLiteral("Board"), dir.path());
        for (const QString& name : {kCommon, kDebug, kRelease}) {
            auto* configuration = new ProjectElement(QStringLiteral("configuration"));
            configuration->setName(name);
            solution->appendChild(configuration);
        }
        system.updateInheritedConfigurations(solution);
        ProjectElement* app = system.createProject(solution, QStringLiteral("App"), dir.filePath(QStringLiteral("app")),
                                                   QStringLiteral("Executable"));
        system.setProperty(app, QStringLiteral("macros"), kCommon, QStringLiteral("BoardName=nucleo;Speed=8"));
        system.setProperty(app, QStringLiteral("property_groups_file_path"), kCommon,
                           dir.filePath(QStringLiteral("groups.xml")));
        system.setProperty(app, QStringLiteral("Target"), kCommon, QStringLiteral("Nucleo"));
        system.setProperty(app, QStringLiteral("target_connect_script"), kCommon, QStringLiteral("projectConnect()"));
        system.setProperty(app, QStringLiteral("target_stop_script"), kCommon, QStringLiteral("projectStop()"));
        system.setProperty(app, QStringLiteral("target_attach_script"), kCommon, QStringLiteral("attach($(Speed))"));
        system.setProperty(app, QStringLiteral("target_attach_script"), kRelease, QStringLiteral("releaseAttach()"));
        ProjectElement* reset = system.addFile(app, QStringLiteral("scripts/reset.js"));
        system.setProperty(reset, QStringLiteral("file_type"), kCommon, QStringLiteral("Reset Script"));
        ProjectElement* target = system.addFile(app, QStringLiteral("scripts/target.js"));
        system.setProperty(target, QStringLiteral("file_type"), kCommon, QStringLiteral("Target Script"));
        system.setProperty(target, QStringLiteral("build_exclude_from_build"), kRelease, QStringLiteral("Yes"));
        solutionPath = dir.filePath(QStringLiteral("Board.qvProject"));
        ASSERT_TRUE(system.writeSolutionFile(solution));
        system.closeSolution();

        system.openSolution(solutionPath, nullptr, nullptr, nullptr);
        ASSERT_TRUE(system.solution());
        project = system.findProject(system.solution(), QStringLiteral("App"));
        ASSERT_TRUE(project);
    }

    void TearDown() override { systemMacroTable->systemMacros.insert(QStringLiteral("RezovoDir"), savedRezovoDir); }

    QTemporaryDir dir;
    StandardTestSystem system;
    RecordingHelper registrar;
    std::unique_ptr<TestTarget> options;
    QString solutionPath;
    QString savedRezovoDir;
    ProjectElement* project = nullptr;
};

TEST_F(HelperFunctions, TheSavedFileHoldsTheProject)
{
    QFile file(solutionPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("Target Script")) << text.constData();
    EXPECT_TRUE(text.contains("target_attach_script")) << text.constData();
}

TEST_F(HelperFunctions, OptionValuesByDefinitionAndName)
{
    RecordingHelper helper(project, kDebug);
    TestTarget& t = *options;
    EXPECT_EQ(helper.propertyValue(t.attachScriptClass, false, QString()), QStringLiteral("attach($(Speed))"));
    EXPECT_EQ(helper.propertyValue(t.attachScriptClass, true, QString()), QStringLiteral("attach(8)"));
    EXPECT_EQ(helper.propertyValue(t.attachScriptClass, false, kRelease), QStringLiteral("releaseAttach()"));
    // An unset option answers its default.
    EXPECT_EQ(helper.propertyValue(t.resetScriptClass, false, QString()),
              QStringLiteral("TargetInterface.resetAndStop()"));

    EXPECT_EQ(helper.propertyValueByName(QStringLiteral("target_attach_script"), true, QString()),
              QStringLiteral("attach(8)"));
    EXPECT_EQ(helper.propertyValueByName(QStringLiteral("Target"), false, QString()), QStringLiteral("Nucleo"));
    EXPECT_TRUE(helper.propertyValueByName(QStringLiteral("no_such_option"), false, QString()).isNull());
    EXPECT_EQ(helper.projectName(), QStringLiteral("App"));
}

TEST_F(HelperFunctions, TargetGroupEntryWinsAndIsExpanded)
{
    RecordingHelper helper(project, kDebug);
    TestTarget& t = *options;
    struct Case {
        PropertyClass* option;
        QString configuration;
        QString value;
    };
    const Case cases[] = {
        // The entry's value, expanded although expansion is off.
        {t.connectScriptClass, QString(), QStringLiteral("connectBoard('nucleo')")},
        // An entry without a configuration attribute matches only the empty configuration.
        {t.connectScriptClass, kDebug, QStringLiteral("projectConnect()")},
        {t.stopScriptClass, kDebug, QStringLiteral("stopDebug()")},
        {t.stopScriptClass, QString(), QStringLiteral("projectStop()")},
        // An empty entry value falls back to the project's value.
        {t.goScriptClass, QString(), QString()},
        {t.attachScriptClass, QString(), QStringLiteral("attach($(Speed))")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(helper.targetGroupPropertyValue(c.option, false, c.configuration), c.value)
            << c.option->name().toStdString() << " " << c.configuration.toStdString();
}

TEST_F(HelperFunctions, MacroExpansionForms)
{
    RecordingHelper helper(project, kDebug);
    const QString text = QStringLiteral("$(A)$(B)$(RezovoDir)$(BoardName)");
    EXPECT_EQ(helper.expandMacrosWith(QStringLiteral("A=1;B=2"), QStringLiteral("$(A)$(B)$(RezovoDir)")),
              QStringLiteral("12$(RezovoDir)"));
    EXPECT_EQ(helper.expandMacrosWith(QStringLiteral("A=x\\;y"), QStringLiteral("$(A)")), QStringLiteral("x;y"));
    EXPECT_EQ(helper.expandSystemMacros(text), QStringLiteral("$(A)$(B)/opt/rezovo$(BoardName)"));
    EXPECT_EQ(helper.expandMacros(text), QStringLiteral("$(A)$(B)/opt/rezovo$(BoardName)"));
    EXPECT_EQ(helper.expandProjectMacros(text), QStringLiteral("$(A)$(B)/opt/rezovonucleo"));
    EXPECT_EQ(helper.expandProjectMacros(QStringLiteral("$(Missing:fallback)")), QStringLiteral("fallback"));
    RecordingHelper unbound;
    EXPECT_EQ(unbound.expandProjectMacros(text), QStringLiteral("$(A)$(B)/opt/rezovo$(BoardName)"));
}

TEST_F(HelperFunctions, TargetScriptFilePrefersTargetScriptAndSkipsExcludedFiles)
{
    RecordingHelper debug(project, kDebug);
    EXPECT_EQ(debug.targetScriptFile(), dir.filePath(QStringLiteral("app/scripts/target.js")));
    RecordingHelper release(project, kRelease);
    EXPECT_EQ(release.targetScriptFile(), dir.filePath(QStringLiteral("app/scripts/reset.js")));
}

TEST_F(HelperFunctions, UnboundHelperAnswersNothing)
{
    RecordingHelper noConfiguration(project, QString());
    RecordingHelper none;
    for (RecordingHelper* helper : {&noConfiguration, &none}) {
        EXPECT_TRUE(helper->propertyValue(options->attachScriptClass, true, kDebug).isNull());
        EXPECT_TRUE(helper->propertyValueByName(QStringLiteral("target_attach_script"), false, kDebug).isNull());
        EXPECT_TRUE(helper->targetGroupPropertyValue(options->connectScriptClass, false, QString()).isNull());
        EXPECT_TRUE(helper->targetScriptFile().isNull());
        EXPECT_EQ(helper->memoryMap(), nullptr);
        MemoryRangeList segments;
        segments.add(0, 10, false);
        helper->memorySegments(segments);
        EXPECT_EQ(segments.count(), 0);
    }
    EXPECT_EQ(none.projectName(), QString());
}

TEST_F(HelperFunctions, DebugOptionsAreEnteredOnce)
{
    RecordingHelper helper(project, kDebug);
    const int before = system.debugOptionList.size();
    PropertyClass first(QStringLiteral("probe_speed"), PropertyClass::String, QStringLiteral("Debugging"),
                        QStringLiteral("Probe"), QStringLiteral("Speed"), QString(), QString(), 0);
    PropertyClass sameName(QStringLiteral("probe_speed"), PropertyClass::String, QStringLiteral("Debugging"),
                           QStringLiteral("Probe"), QStringLiteral("Speed"), QString(), QString(), 0);
    helper.addDebugOption(&first);
    helper.addDebugOption(&first);
    helper.addDebugOption(&sameName);
    EXPECT_EQ(system.debugOptionList.size(), before + 1);
    EXPECT_EQ(system.findDebugOptionClass(QStringLiteral("probe_speed")), &first);
    EXPECT_NE(system.findPropertyClass(QStringLiteral("probe_speed")), nullptr);
    helper.removeDebugOption(&first);
    EXPECT_EQ(system.debugOptionList.size(), before);
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("probe_speed")), nullptr);

    // A "Generic" target's own connection option leaves the registry with it.
    {
        TestTarget generic(&helper, "Generic");
        EXPECT_EQ(system.findDebugOptionClass(QStringLiteral("Connection")),
                  static_cast<PropertyClass*>(generic.connectionClass));
    }
    EXPECT_EQ(system.findDebugOptionClass(QStringLiteral("Connection")), nullptr);
}

TEST_F(HelperFunctions, AddressAndSizeTexts)
{
    RecordingHelper helper;
    EXPECT_EQ(helper.formatAddress(0x1F), QStringLiteral("0000001f"));
    EXPECT_EQ(helper.formatAddress(0xFFFFFFFF), QStringLiteral("ffffffff"));
    EXPECT_EQ(helper.formatSize(904), QStringLiteral("0.9 kB"));
    EXPECT_EQ(helper.formatSize(5000), QStringLiteral("5.0 kB"));
    EXPECT_EQ(helper.formatSize(1048576), QStringLiteral("1.0 MB"));
}

} // namespace
