// The target script hooks: how each hook composes and runs its script, the
// target script file and its cache, the extras menu, the no-load filter, and
// a project whose "Target Script" file beats the target_script_file option.
#include "LoadTestSupport.h"
#include "TestTarget.h"

#include "TestSupport.h"

#include "project/model/ProjectElement.h"
#include "target/TargetPropertyTypes.h"
#include "tests/project/StandardTestSystem.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

class ScriptHooks : public ::testing::Test {
protected:
    OptionHelper helper;
    TestTarget target{&helper};
    QTemporaryDir dir;
};

TEST_F(ScriptHooks, ConnectScriptWithoutTargetScriptFile)
{
    helper.options["target_connect_script"] = "x=1";
    EXPECT_TRUE(target.runConnectScript());
    ASSERT_EQ(helper.scripts.size(), 1u);
    EXPECT_EQ(helper.scripts[0].script, "\nx=1");
    EXPECT_EQ(helper.scripts[0].fileName, "");
    EXPECT_EQ(helper.scripts[0].name, "Connect");
    EXPECT_EQ(helper.events,
              (QStringList{"group Executing connect script", "log Executing Connect script x=1", "end "}));
}

// Each hook: the option it reads, its group title and its log name; an
// empty option succeeds without a trace.
TEST_F(ScriptHooks, EachHookRunsItsOption)
{
    const struct {
        std::function<bool(TargetInterface&)> run;
        const char* option;
        const char* title;
        const char* name;
    } hooks[] = {
        {&TargetInterface::runDebugInterfaceResetScript, "target_debug_interface_reset_script",
         "Executing debug interface reset script", "Debug Interface Reset"},
        {&TargetInterface::runAttachScript, "target_attach_script", "Executing attach script", "Attach"},
        {&TargetInterface::runRunScript, "target_go_script", "Executing run script", "Run"},
        {&TargetInterface::runStopScript, "target_stop_script", "Executing stop script", "Stop"},
        {&TargetInterface::runDebugBeginScript, "target_debug_begin_script", "Executing debug begin script",
         "Debug Begin"},
        {&TargetInterface::runDebugEndScript, "target_debug_end_script", "Executing debug end script", "Debug End"},
        {&TargetInterface::runConnectScript, "target_connect_script", "Executing connect script", "Connect"},
        {&TargetInterface::runDisconnectScript, "target_disconnect_script", "Executing disconnect script",
         "Disconnect"},
        {&TargetInterface::runLoadBeginScript, "target_load_begin_script", "Executing load begin script", "Load Begin"},
        {&TargetInterface::runLoadEndScript, "target_load_end_script", "Executing load end script", "Load End"},
        {[](TargetInterface& t) { return t.prepareTarget(true); }, "target_reset_script",
         "Preparing target for download", "Reset"},
        {[](TargetInterface& t) { return t.prepareTarget(false); }, "target_reset_script",
         "Preparing target for user application", "Reset"},
    };
    for (const auto& hook : hooks) {
        SCOPED_TRACE(hook.title);
        helper.options.clear();
        helper.options[hook.option] = "";
        helper.events.clear();
        helper.scripts.clear();
        EXPECT_TRUE(hook.run(target));
        EXPECT_TRUE(helper.events.isEmpty());
        EXPECT_TRUE(helper.scripts.empty());

        helper.options[hook.option] = "work()";
        helper.scriptResult = false;
        EXPECT_FALSE(hook.run(target));
        helper.scriptResult = true;
        EXPECT_EQ(helper.events,
                  (QStringList{QStringLiteral("group ") + hook.title,
                               QStringLiteral("log Executing %1 script work()").arg(hook.name), "end "}));
        ASSERT_EQ(helper.scripts.size(), 1u);
        EXPECT_EQ(helper.scripts[0].script, "\nwork()");
        EXPECT_EQ(helper.scripts[0].name, hook.name);
    }
    helper.options.clear();
    helper.options["target_debug_interface_reset_script"] = "r()";
    EXPECT_TRUE(target.hasDebugInterfaceResetScript());
    helper.options["target_debug_interface_reset_script"] = "";
    EXPECT_FALSE(target.hasDebugInterfaceResetScript());
}

TEST_F(ScriptHooks, TargetScriptFileIsPrependedAndReadOnceWhileUnchanged)
{
    const QString path = dir.filePath("lib/shared.js");
    ASSERT_TRUE(writeText(path, "function board() {}"));
    helper.options["target_script_file"] = path;
    helper.options["target_attach_script"] = "board()";
    EXPECT_TRUE(target.runAttachScript());
    ASSERT_EQ(helper.scripts.size(), 1u);
    EXPECT_EQ(helper.scripts[0].script, "function board() {}\nboard()");
    EXPECT_EQ(helper.scripts[0].fileName, path);
    EXPECT_EQ(helper.events.first(), "log Loading target script file shared.js");
    EXPECT_EQ(helper.events.at(1), "group Executing attach script");

    // New text under the old modification time is not read again.
    const QDateTime modified = QFileInfo(path).lastModified();
    ASSERT_TRUE(writeText(path, "function other() {}"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(target.runAttachScript());
    EXPECT_EQ(helper.scripts[1].script, "function board() {}\nboard()");

    // A changed file is.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified.addSecs(5), QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(target.runAttachScript());
    EXPECT_EQ(helper.scripts[2].script, "function other() {}\nboard()");
}

TEST_F(ScriptHooks, UnreadableTargetScriptFileFailsBeforeTheGroup)
{
    const QString path = dir.filePath("missing.js");
    helper.options["target_script_file"] = path;
    helper.options["target_connect_script"] = "x=1";
    EXPECT_EQ(messageOf([&] { target.runConnectScript(); }), ("Cannot open " + path).toStdString());
    EXPECT_EQ(helper.events, QStringList{"log Loading target script file missing.js"});
    EXPECT_TRUE(helper.scripts.empty());
}

TEST_F(ScriptHooks, ExtrasAreEntryTextsWithScripts)
{
    helper.options["target_extras_script"] = "({Erase: 'erase()', Reset: 'reset()'})";
    helper.scriptOutput = QStringList{"Erase", "erase()", "Reset", "reset()"};
    EXPECT_TRUE(target.runExtrasScript().isEmpty());
    EXPECT_TRUE(helper.scripts.empty());

    target.connected = true;
    EXPECT_EQ(target.runExtrasScript(), (QStringList{"Erase", "Reset"}));
    EXPECT_EQ(helper.events, (QStringList{"group Executing target extras script",
                                          "log Executing script ({Erase: 'erase()', Reset: 'reset()'})", "end "}));
    EXPECT_EQ(helper.scripts.back().name, "Extras");

    helper.events.clear();
    target.runExtra("Reset");
    EXPECT_EQ(helper.scripts.back().script, "\nreset()");
    EXPECT_EQ(helper.scripts.back().name, "Extra+(Reset)");
    EXPECT_EQ(helper.events.first(), "group Executing target extra Reset");

    // A single text is an entry without a script.
    helper.scriptOutput = QStringList{"Only"};
    EXPECT_EQ(target.runExtrasScript(), QStringList{"Only"});
    const size_t runs = helper.scripts.size();
    target.runExtra("Only");
    target.runExtra("Reset");
    EXPECT_EQ(helper.scripts.size(), runs);
}

TEST_F(ScriptHooks, NoLoadSectionsByNameAndByRangeName)
{
    RamMemory memory(0x10000000, 0x100);
    memory.memoryDescription().insert(0x10000000, 0x1000FFFF, MemoryRange::ReadWrite, false, "CCMRAM");
    memory.memoryDescription().insert(0x20000000, 0x2000FFFF, MemoryRange::ReadWrite, false, nullptr);
    target.program = &memory;
    EXPECT_FALSE(target.isNoLoadSection(".bss", 0x20000000, 16));
    helper.options["target_loader_no_load_sections"] = ".bss;;CCMRAM;";
    EXPECT_TRUE(target.isNoLoadSection(".bss", 0x08000000, 16));
    EXPECT_FALSE(target.isNoLoadSection(".BSS", 0x08000000, 16));
    EXPECT_TRUE(target.isNoLoadSection("", 0x10000100, 0x100));
    EXPECT_TRUE(target.isNoLoadSection(".ccm", 0x1000FF00, 0x100));
    // A span crossing the end of the range is not matched by it.
    EXPECT_FALSE(target.isNoLoadSection(".ccm", 0x1000FF00, 0x101));
    EXPECT_FALSE(target.isNoLoadSection(".data", 0x20000000, 16));
    EXPECT_FALSE(target.isNoLoadSection(".data", 0xFFFFFFF0, 0x20));
    target.program = nullptr;
    EXPECT_FALSE(target.isNoLoadSection("", 0x10000100, 0x100));
}

TEST_F(ScriptHooks, DebugStateSurvivesAFailingScript)
{
    helper.options["target_debug_begin_script"] = "fail()";
    helper.scriptResult = false;
    target.beginDebug();
    EXPECT_TRUE(target.debugging);
    target.endDebug();
    EXPECT_FALSE(target.debugging);
}

TEST_F(ScriptHooks, CallbackAndDeviceType)
{
    static TargetInterface* called = nullptr;
    target.invokeCallback();
    target.setCallback([](TargetInterface* t) { called = t; });
    target.invokeCallback();
    EXPECT_EQ(called, &target);
    target.setDeviceType("STM32F407VG");
    EXPECT_EQ(target.deviceTypeValue->value(), "STM32F407VG");
}

// Solution "Board", project App with a "Target Script" file excluded from
// Release and a target_script_file option naming another file.
TEST(ProjectScriptHooks, TheProjectsTargetScriptFileWins)
{
    QTemporaryDir dir;
    StandardTestSystem system;
    RecordingHelper registrar;
    TestTarget options(&registrar);
    ProjectElement* solution = system.createSolution("Board", dir.path());
    for (const char* name : {"Common", "Debug", "Release"}) {
        auto* configuration = new ProjectElement("configuration");
        configuration->setName(name);
        solution->appendChild(configuration);
    }
    system.updateInheritedConfigurations(solution);
    ProjectElement* app = system.createProject(solution, "App", dir.filePath("app"), "Executable");
    ASSERT_TRUE(writeText(dir.filePath("app/scripts/target.js"), "// project file"));
    ASSERT_TRUE(writeText(dir.filePath("option.js"), "// option file"));
    ProjectElement* file = system.addFile(app, "scripts/target.js");
    system.setProperty(file, "file_type", "Common", "Target Script");
    system.setProperty(file, "build_exclude_from_build", "Release", "Yes");
    system.setProperty(app, "target_script_file", "Common", dir.filePath("option.js"));
    system.setProperty(app, "target_connect_script", "Common", "connectBoard()");
    ASSERT_TRUE(system.writeSolutionFile(solution));
    system.closeSolution();
    system.openSolution(dir.filePath("Board.qvProject"), nullptr, nullptr, nullptr);
    ProjectElement* project = system.findProject(system.solution(), "App");
    ASSERT_TRUE(project);

    RecordingHelper helper(project, "Debug");
    TestTarget target(&helper);
    EXPECT_TRUE(target.runConnectScript());
    ASSERT_EQ(helper.scripts.size(), 1u);
    EXPECT_EQ(helper.scripts[0].script, "// project file\nconnectBoard()");
    EXPECT_EQ(QFileInfo(helper.scripts[0].fileName).canonicalFilePath(),
              QFileInfo(dir.filePath("app/scripts/target.js")).canonicalFilePath());
    EXPECT_EQ(helper.events.first(), "log Loading target script file target.js");

    // Excluded from the build in Release, the file gives way to the option.
    helper.setConfiguration("Release");
    EXPECT_TRUE(target.runConnectScript());
    EXPECT_EQ(helper.scripts[1].script, "// option file\nconnectBoard()");
}

} // namespace
