// The peripheral simulator: its options, the texts its events evaluate in
// the peripheral file's context, its results and its errors.
#include "LoadTestSupport.h"
#include "RamMemory.h"
#include "TestTarget.h"

#include "base/HException.h"
#include "project/options/PropertyClass.h"
#include "script/engine/ESClass.h"
#include "script/engine/ESContext.h"
#include "target/PeripheralSimulator.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The return values show what arrived: loadPeripheral adds 1 only for a real boolean true, returns
// nothing at 0x40000008, and reads target memory at 0x40000010. The load() at the end brings in
// fromMore() from the second file.
const char kPeripherals[] = R"(
var state = { resets: 0, stores: [], connection: '' };
function connect(c) { state.connection = c; }
function reset() { state.resets++; }
function pollForInterrupts(n) { state.cycles = n; return n > 500 ? -1 : 3; }
function loadPeripheral(a, s, d) {
  if (a == 0x40000008) return;
  if (a == 0x40000010) return TargetInterface.peekByte(0x20000000);
  return a + s + (d == true && typeof d == "boolean" ? 1 : 0);
}
function storePeripheral(a, s, v) { state.stores.push(a.toString(16) + ':' + s + ':' + v.toString(16)); }
load('more.js');
)";

// The engine has no throw statement: raise(v) throws v, fail(text) an Error.
class SimulatorThrower : public ESClass {
public:
    SimulatorThrower() : ESClass("Thrower") {}
    ESObject* install(ESContext* context) override
    {
        // The two descriptors differ in their last number, by which call() tells raise (0) from
        // fail (1).
        ESObject* object = ESClass::install(context);
        context->defineHostMethod(object, ESMethodDescriptor("raise", "Thrower.prototype.raise", 1, 0, 0, nullptr),
                                  context->functionPrototype, this);
        context->defineHostMethod(object, ESMethodDescriptor("fail", "Thrower.prototype.fail", 1, 0, 1, nullptr),
                                  context->functionPrototype, this);
        return object;
    }
    void call(ESContext* context, ESObject* function, ESObject*, int argumentCount, ESValue* arguments) override
    {
        const ESValue value = ESContext::argument(argumentCount, arguments, 0);
        // The value goes out unwrapped, so a script can throw things that are not Error objects.
        if (function->methodId == 0)
            throw ESException(value);
        context->throwError(context->errorConstructor(), context->toString(value));
    }
};

// A target whose reset may disconnect the simulator it owns.
class SimulatedTarget : public TestTarget {
public:
    using TestTarget::TestTarget;
    // Reached when a script calls TargetInterface.reset(), so the disconnect happens while that
    // script is still running.
    void reset(bool, bool) override
    {
        if (simulator)
            simulator->disconnect();
    }
    // Not owned. Null unless a test sets it, and then reset() does nothing.
    PeripheralSimulator* simulator = nullptr;
};

class Simulator : public ::testing::Test {
protected:
    Simulator()
    {
        // Backs the peekByte(0x20000000) call in the peripheral script.
        target.program = &ram;
        write("peripherals.js", kPeripherals);
        write("more.js", "function fromMore() { return 17; }\n");
        helper.options["enablePeripheralFile"] = "Yes";
        // A full path in the temporary directory, used in place of the $(ProjectDir) default given
        // to the simulator.
        helper.options["peripheralFile"] = dir.filePath("peripherals.js");
    }

    // ASSERT_TRUE needs a function that returns void. The file is closed when the QFile goes out
    // of scope, so the text is on disk before a simulator reads it.
    void write(const char* name, const char* text)
    {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString failure(const QString& text)
    {
        // Returns the message, or a marker no script error should produce. An exception of another
        // type is not caught and fails the test.
        try {
            simulator.evaluate(text);
        } catch (const HException& e) {
            return QString::fromStdString(e.message);
        }
        return QStringLiteral("<no exception>");
    }

    // The simulator comes last, so it is destroyed before the target it points to.
    QTemporaryDir dir;
    OptionHelper helper;
    SimulatedTarget target{&helper};
    RamMemory ram{0x20000000, 16};
    PeripheralSimulator simulator{&target, QStringLiteral("$(ProjectDir)/peripherals.js")};
};

TEST_F(Simulator, DeclaresItsOptions)
{
    // After the target's own.
    ASSERT_GE(helper.debugOptions.size(), 3);
    // Takes the last three, so the test does not depend on how many options the target declares.
    const QList<PropertyClass*> options = helper.debugOptions.mid(helper.debugOptions.size() - 3);
    const PropertyClass* file = options[0];
    EXPECT_EQ(file->name(), "peripheralFile");
    EXPECT_EQ(file->type(), unsigned(PropertyClass::FileName));
    EXPECT_EQ(file->defaultValue(), "$(ProjectDir)/peripherals.js");
    EXPECT_TRUE(file->description().startsWith("JavaScript file that simulates peripherals which contains the "
                                               "following functions: <ul>  <li><b>reset()</b> &#8212;"));
    EXPECT_EQ(options[1]->name(), "enablePeripheralFile");
    EXPECT_EQ(options[1]->defaultValue(), "No");
    EXPECT_EQ(options[2]->name(), "interruptPollInterval");
    EXPECT_EQ(options[2]->defaultValue(), "100");
    for (const PropertyClass* option : options)
        EXPECT_EQ(option->group(), "Simulator"); // the class keeps the group without " Options"
    // Set after the simulator was built: the interval comes from the option at the time of the
    // call.
    helper.options["interruptPollInterval"] = "250";
    EXPECT_EQ(simulator.interruptPollInterval(), 250u);
}

TEST_F(Simulator, DisabledSimulationAnswers205)
{
    helper.options["enablePeripheralFile"] = "No";
    // With the option off, connect() builds no context, and the calls that return a value answer
    // 205, even evaluate("1"). The two calls at the end return nothing and must simply not throw.
    simulator.connect("usb");
    EXPECT_FALSE(simulator.isConnected());
    EXPECT_EQ(simulator.pollForInterrupts(1000), 205);
    EXPECT_EQ(simulator.loadPeripheral(0x40000000, 4, true), 205);
    EXPECT_EQ(simulator.evaluate("1"), 205);
    simulator.reset();
    simulator.storePeripheral(0, 1, 2);
}

TEST_F(Simulator, EventsCallThePeripheralFile)
{
    simulator.connect("usb:1");
    ASSERT_TRUE(simulator.isConnected());
    // The context keeps the text of its last outermost run.
    const QString& ran = simulator.context->sourceText;
    EXPECT_EQ(ran, "connect(\"usb:1\")\n");
    simulator.pollForInterrupts(1000);
    // Numbers are passed as hexadecimal text, 1000 as 0x3e8; strings are quoted and booleans
    // written as words.
    EXPECT_EQ(ran, "pollForInterrupts(0x3e8)\n");
    simulator.loadPeripheral(0x40000000, 4, true);
    EXPECT_EQ(ran, "loadPeripheral(0x40000000, 0x4, true)\n");
    simulator.loadPeripheral(0, 1, false);
    EXPECT_EQ(ran, "loadPeripheral(0x0, 0x1, false)\n");
    simulator.storePeripheral(0x4000000c, 1, 0x5a);
    EXPECT_EQ(ran, "storePeripheral(0x4000000c, 0x1, 0x5a)\n");
    simulator.reset();
    EXPECT_EQ(ran, "reset()\n");
    // Clears what the calls above left behind, so the last check of this test sees one store and
    // one reset.
    simulator.evaluate("state.stores = []; state.resets = 0");
    EXPECT_EQ(simulator.evaluate("state.connection == 'usb:1' ? 1 : 0"), 1);
    EXPECT_EQ(simulator.evaluate("fromMore()"), 17);

    EXPECT_EQ(simulator.pollForInterrupts(1000), -1);
    EXPECT_EQ(simulator.evaluate("state.cycles"), 1000);
    // Must arrive as 4294967295. As a signed -1 it would not be above 500 and the script would
    // answer 3.
    EXPECT_EQ(simulator.pollForInterrupts(0xFFFFFFFF), -1);
    EXPECT_EQ(simulator.evaluate("state.cycles == 4294967295 ? 1 : 0"), 1);
    EXPECT_EQ(simulator.pollForInterrupts(10), 3);

    // 0x40000000 + 4, and 1 more because the flag arrives as a boolean.
    EXPECT_EQ(simulator.loadPeripheral(0x40000000, 4, true), 0x40000005);
    EXPECT_EQ(simulator.loadPeripheral(0x40000000, 4, false), 0x40000004);
    // The script returns undefined here, which gives the same 205 as a disabled simulator.
    EXPECT_EQ(simulator.loadPeripheral(0x40000008, 4, false), 205);
    ram.bytes[0] = 0x99;
    EXPECT_EQ(simulator.loadPeripheral(0x40000010, 1, false), 0x99);
    // Above 2^31 the value is cut to 32 bits.
    EXPECT_EQ(simulator.loadPeripheral(0xF0000000, 1, false), int32_t(0xF0000001));

    simulator.storePeripheral(0x4000000c, 1, 0x5a);
    simulator.reset();
    EXPECT_EQ(simulator.evaluate("state.stores.join() == '4000000c:1:5a' && state.resets == 1 ? 1 : 0"), 1);
}

TEST_F(Simulator, ScriptExceptionsBecomeHExceptions)
{
    simulator.connect("usb");
    SimulatorThrower thrower;
    // Installed after connect(), which creates the context. The context is handed this object as
    // the host of both methods, so it must live while scripts call them.
    thrower.install(simulator.context.get());
    // An Error object yields its bare message; the other values below get a prefix and their
    // string form, for which an object's own toString is called.
    EXPECT_EQ(failure("Thrower.fail('bad register')"), "bad register");
    EXPECT_EQ(failure("Thrower.raise(new Error('bad register'))"), "bad register");
    EXPECT_EQ(failure("Thrower.raise(7)"), "Uncaught exception: 7");
    EXPECT_EQ(failure("Thrower.raise('text')"), "Uncaught exception: text");
    EXPECT_EQ(failure("Thrower.raise({ toString: function() { return 'obj'; } })"), "Uncaught exception: obj");
    // These messages come from the engine, so the test asks only that there is one.
    EXPECT_FALSE(failure("noSuchFunction()").isEmpty());
    EXPECT_NE(failure("var = ;"), "<no exception>");
    // The context stays as it was.
    EXPECT_TRUE(simulator.isConnected());
    EXPECT_EQ(simulator.evaluate("fromMore()"), 17);
}

TEST_F(Simulator, MissingFileStillCallsConnect)
{
    helper.options["peripheralFile"] = dir.filePath("missing.js");
    try {
        // The missing file is not an error by itself; the exception comes from calling a connect()
        // that no script defined, and the context stays in place after it.
        simulator.connect("usb");
        ADD_FAILURE() << "connect is not defined and should throw";
    } catch (const HException&) {
    }
    EXPECT_TRUE(simulator.isConnected());
}

// Connecting again replaces the context: nothing of the first survives.
TEST_F(Simulator, SecondConnectReplacesTheContext)
{
    simulator.connect("a");
    simulator.reset();
    simulator.reset();
    // Shows that the two resets took effect, so the 0 after the second connect can only come from
    // a newly loaded file.
    EXPECT_EQ(simulator.evaluate("state.resets"), 2);
    simulator.connect("b");
    EXPECT_EQ(simulator.evaluate("state.resets"), 0);
    EXPECT_EQ(simulator.evaluate("state.connection == 'b' ? 1 : 0"), 1);
    simulator.disconnect();
    EXPECT_FALSE(simulator.isConnected());
    // A connected simulator would answer 3 for 1 cycle; 205 shows that the script is no longer
    // asked.
    EXPECT_EQ(simulator.pollForInterrupts(1), 205);
}

// A script that makes the owner disconnect finishes in its context, which
// goes once the script returns.
TEST_F(Simulator, DisconnectFromInsideAScript)
{
    simulator.connect("a");
    target.simulator = &simulator;
    // The reset disconnects halfway through the script, yet fromMore() must still be found: 17 + 1
    // is 18. The calls after it see the simulator disconnected.
    EXPECT_EQ(simulator.evaluate("TargetInterface.reset(); fromMore() + 1"), 18);
    EXPECT_FALSE(simulator.isConnected());
    EXPECT_EQ(simulator.evaluate("1"), 205);
}

} // namespace
