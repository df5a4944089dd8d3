// The target script hooks running real scripts: the script system runs the
// composed text in a context where the target's "TargetInterface" object is
// installed, reports failures, and refuses a hook while a script runs.
#include "LoadTestSupport.h"
#include "RamMemory.h"
#include "TestTarget.h"

#include "base/HException.h"
#include "script/engine/ESContext.h"
#include "script/host/ScriptEnvironment.h"
#include "script/host/ScriptSystem.h"
#include "target/ScriptSystemHelperFunctions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the target's script hooks against the real script engine and checks their effects on RAM,
// on the logged events and on the message boxes. A hook reads its script from the helper's options
// and hands it to the helper, which records it and passes it to the function that uses the global
// script system. The window puts the target into the new context, so the script's calls come back
// to the same target and its 16 bytes of RAM. The fixture sets the global pointers for one test
// and clears them at its end, which the last test relies on.
class ScriptSystemHelper : public OptionHelper {
public:
    bool runScript(const QString& script, const QString& fileName, const QString& name) override
    {
        scripts.push_back({script, fileName, name});
        return runTargetScriptInScriptSystem(script, fileName, name);
    }
    QStringList runScriptOutput(const QString& script, const QString& fileName, const QString& name) override
    {
        scripts.push_back({script, fileName, name});
        return runTargetScriptOutputInScriptSystem(script, fileName, name);
    }
};

// A reset that runs the connect hook, as a back end's reset may.
class HookTarget : public TestTarget {
public:
    using TestTarget::TestTarget;
    // Reached from inside a script through TargetInterface.reset(), so the connect hook is asked
    // for while the outer script still runs; its answer is kept for the test to check afterwards.
    void reset(bool, bool) override { nestedAnswers.push_back(runConnectScript()); }
    std::vector<bool> nestedAnswers;
};

// The window side of the script system: installs the target in each context
// and records the message boxes.
class TargetScriptWindow : public ScriptMainWindow, public ScriptDialogs {
public:
    // Keeps only the pointer, so the target must outlive the window. The two globals hold one
    // window at a time, and a second instance would replace the first.
    explicit TargetScriptWindow(TargetInterface* installedTarget) : target(installedTarget)
    {
        scriptMainWindow = this;
        scriptDialogs = this;
    }
    ~TargetScriptWindow() override
    {
        scriptMainWindow = nullptr;
        scriptDialogs = nullptr;
    }
    // A copy's destructor would clear both globals while the first window is still in use.
    TargetScriptWindow(const TargetScriptWindow&) = delete;
    TargetScriptWindow& operator=(const TargetScriptWindow&) = delete;

    void initializeScriptContext(ESContext* context) override { target->install(context); }
    void locateBookmark(const Bookmark&) override {}
    void setScriptRunning(bool) override {}
    bool build(int, bool, bool) override { return false; }
    QString buildConfiguration() override { return QString(); }
    void setBuildConfiguration(const QString&) override {}
    SymbolicDebuggerInterface* debugger() override { return nullptr; }
    ObjectFileInterface* activeObjectFile(bool) override { return nullptr; }
    int showMessageBox(int, const QString&, const QString& heading, const QString& text, int, int, int) override
    {
        // Heading and text are joined so that one comparison checks both, as in "Script Fatal
        // Error / no board".
        boxes << heading + QStringLiteral(" / ") + text;
        return OkButton;
    }

    TargetInterface* target;
    QStringList boxes;
};

class ScriptSystemHooks : public ::testing::Test {
protected:
    // The body runs after all members are built, so ram and system can be used here although they
    // are declared after target.
    ScriptSystemHooks()
    {
        target.program = &ram;
        scriptSystem = &system;
    }
    // Runs before the members are destroyed, so the global never points to a dead script system.
    ~ScriptSystemHooks() override { scriptSystem = nullptr; }

    ScriptSystemHelper helper;
    HookTarget target{&helper};
    // Covers 0x20000000 to 0x2000000F, so a script's poke at 0x20000004 shows up in bytes[4].
    RamMemory ram{0x20000000, 16};
    RezovoScriptSystem system;
    TargetScriptWindow window{&target};
    QTemporaryDir dir;
};

TEST_F(ScriptSystemHooks, HookRunsTheTargetScriptFileAndItsScript)
{
    const QString file = dir.filePath("target.js");
    {
        // The inner scope closes the file, which flushes the text to disk before the hook reads
        // it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("function mark(v) { TargetInterface.pokeByte(0x20000000, v); TargetInterface.message('marked'); }\n");
    }
    helper.options["target_script_file"] = file;
    helper.options["target_connect_script"] = "mark(0x5a)";
    // The connect script can call mark() only if the file's script has already run in the same
    // context. The events show that order: the file is loaded before the group for the connect
    // script opens.
    EXPECT_TRUE(target.runConnectScript());
    EXPECT_EQ(ram.bytes[0], 0x5a);
    EXPECT_EQ(helper.events, (QStringList{"log Loading target script file target.js", "group Executing connect script",
                                          "log Executing Connect script mark(0x5a)", "log marked", "end "}));
    EXPECT_TRUE(window.boxes.isEmpty());
    EXPECT_FALSE(system.isRunning());
}

TEST_F(ScriptSystemHooks, FailingScriptAnswersFalseAfterItsReport)
{
    helper.options["target_attach_script"] = "noSuchFunction()";
    EXPECT_FALSE(target.runAttachScript());
    // ASSERT stops the test here when no box was shown, because boxes[0] is read next.
    ASSERT_EQ(window.boxes.size(), 1);
    EXPECT_TRUE(window.boxes[0].contains("Attach Script runtime error")) << window.boxes[0].toStdString();
    // The group opened for the script is closed on failure too.
    EXPECT_EQ(helper.events.last(), "end ");

    // error() logs and ends the script, shown as a fatal error.
    helper.events.clear();
    // The poke after error() is there to show that the script ended: byte 0 must still be 0.
    helper.options["target_stop_script"] = "TargetInterface.error('no board'); TargetInterface.pokeByte(0x20000000, 1)";
    EXPECT_FALSE(target.runStopScript());
    EXPECT_EQ(window.boxes.last(), "Script Fatal Error / no board");
    EXPECT_EQ(ram.bytes[0], 0);
    EXPECT_EQ(helper.events, (QStringList{"group Executing stop script",
                                          "log Executing Stop script TargetInterface.error('no board'); "
                                          "TargetInterface.pokeByte(0x20000000, 1)",
                                          "log error: no board", "end "}));
    EXPECT_FALSE(system.isRunning());
}

// The memory's failure ends the script the same way, for output runs too.
TEST_F(ScriptSystemHooks, HostFailureOfAnExtrasScript)
{
    target.connected = true;
    // The poke then fails in the RAM, so the object after it is never evaluated and the result is
    // an empty list.
    ram.failOn = "write";
    helper.options["target_extras_script"] = "TargetInterface.pokeByte(0x20000000, 1); ({ 'A': 'x' })";
    EXPECT_EQ(target.runExtrasScript(), QStringList());
    EXPECT_EQ(window.boxes, QStringList{"Script Fatal Error / RAM failure"});
    EXPECT_FALSE(system.isRunning());
}

TEST_F(ScriptSystemHooks, ExtrasScriptGivesEntriesThatRun)
{
    target.connected = true;
    // The parentheses make the braces an object expression, not a block. Its keys become the entry
    // names and its values are scripts that stay plain strings until runExtra picks one, so only
    // byte 2 changes.
    helper.options["target_extras_script"] =
        "({ 'Mark': 'TargetInterface.pokeByte(0x20000001, 7)', 'Other': 'TargetInterface.pokeByte(0x20000002, 9)' })";
    EXPECT_EQ(target.runExtrasScript(), (QStringList{"Mark", "Other"}));
    target.runExtra("Other");
    EXPECT_EQ(ram.bytes[1], 0);
    EXPECT_EQ(ram.bytes[2], 9);
}

// A hook asked for while a script runs answers true and runs nothing.
TEST_F(ScriptSystemHooks, HookInsideARunningScriptIsSkipped)
{
    helper.options["target_connect_script"] = "TargetInterface.pokeByte(0x20000003, 1)";
    // The reset leads to HookTarget::reset, whose connect script is skipped, leaving byte 3 at 0.
    // The go script then carries on and sets byte 4 to 2.
    helper.options["target_go_script"] = "TargetInterface.reset(); TargetInterface.pokeByte(0x20000004, 2)";
    EXPECT_TRUE(target.runRunScript());
    EXPECT_EQ(target.nestedAnswers, std::vector<bool>{true});
    EXPECT_EQ(ram.bytes[3], 0);
    EXPECT_EQ(ram.bytes[4], 2);
}

// Uses no fixture, so no script system exists unless an earlier test left its pointer behind,
// which the first check rules out. The call must throw, not answer false as a failing script does.
TEST(ScriptSystemHelperFunctions, NoScriptSystemIsAnError)
{
    ASSERT_EQ(scriptSystem, nullptr);
    EXPECT_THROW(runTargetScriptInScriptSystem("1", QString(), "Reset"), HException);
}

} // namespace
