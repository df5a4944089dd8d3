// The GDB-server back end inside a target interface that owns it: its options
// and server presets on a project, breakpoint records, connect failures with
// real server processes, flash routing against a scripted server, and a whole
// session with qemu started as the server program.
#include "GdbTarget.h"
#include "QemuTarget.h"
#include "QtTestSupport.h"
#include "ScriptedGdbServer.h"

#include "ConfigurationNames.h"
#include "base/HException.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "target/TargetInterface.h"
#include "target/gdb/GdbServerTargetInterfaceImpl.h"
#include "tests/project/TestProjectSystem.h"
#include "tests/target/RecordingHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using testconfigurations::kDebug;
// Compared for equality in logged(), so a line logged with this flag plus another one would not
// count as server output.
const int kServerOutput = 0x8000000;

// Server processes report through the event loop, which needs an application.
void ensureApplication()
{
    // Each test's SetUp calls in here, and a process may hold only one QCoreApplication, so a
    // later call keeps the existing one.
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv instead of copying them, so they have to
    // live as long as the application does; hence static storage for all three.
    static int argc = 1;
    static char name[] = "target_gdb_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// Runs the event loop until done answers true; false after timeoutMs.
bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The time is checked only after done() has answered false, so a condition met by the last
        // round of events still counts, even when that round ran past the limit.
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending, so the sleep keeps the wait from
        // spinning on the processor.
        usleep(1000);
    }
    return true;
}

// The number of live child processes of this test program.
int childProcesses()
{
    const std::string self = std::to_string(getpid());
    int count = 0;
    // Each process is a directory of /proc named by its pid; entries such as "sys" fail the
    // conversion to a number and are passed over.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        entry.toInt(&isPid);
        if (!isPid)
            continue;
        // A process can end between the listing and this read. Empty text splits into a single
        // field, which the size check below turns away.
        const QByteArray stat = readFile(("/proc/" + entry.toStdString() + "/stat")).c_str();
        // "pid (name) state ppid ...": the name may hold blanks, so look after its ')'.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // For "42 (my sh) S 17 ..." the fields begin with "S" and "17", the state and the parent's
        // pid. State Z is a child that has ended but was not yet waited for, so it does not count
        // as live.
        if (fields.size() > 1 && fields[0] != "Z" && fields[1].toStdString() == self)
            ++count;
    }
    return count;
}

// The recording helper with the flags of every log line kept.
class LogHelper : public RecordingHelper {
public:
    using RecordingHelper::RecordingHelper;

    void logText(const QString& text, int flags) override
    {
        logLines.push_back({text, flags});
        RecordingHelper::logText(text, flags);
    }
    // Everything logged with these flags, joined.
    QString logged(int flags) const
    {
        QString joined;
        for (const LogLine& line : logLines) {
            // An exact match rather than a bit test: logged(0) has to give just the lines without
            // flags, which no bit test could pick out.
            if (line.flags == flags)
                joined += line.text;
        }
        return joined;
    }

    struct LogLine {
        QString text;
        int flags;
    };
    std::vector<LogLine> logLines;
};

using gdbtest::GdbTarget;

// Project "App" of solution "Board" with configuration Debug, a helper bound
// to it and a target interface owning a back end, created after the project
// system so that its presets follow option changes.
class GdbBackend : public ::testing::Test {
protected:
    // Order matters here: the application first, then the project, then the helper that is given
    // the project, and last the target that is given the helper. The change counter is connected
    // at the end, so nothing done during the setup is counted.
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(dir.isValid());
        // The macro table is a global shared by the whole test program: the first fixture creates
        // it and later ones find it in place. TearDown leaves it alone.
        if (!systemMacroTable)
            systemMacroTable = new MacroTable;
        ProjectElement* solution = system.createSolution(QStringLiteral("Board"), dir.path());
        for (const QString& name : {QStringLiteral("Common"), kDebug}) {
            auto* configuration = new ProjectElement(QStringLiteral("configuration"));
            configuration->setName(name);
            solution->appendChild(configuration);
        }
        system.updateInheritedConfigurations(solution);
        project = system.createProject(solution, QStringLiteral("App"), dir.filePath(QStringLiteral("app")),
                                       QStringLiteral("Executable"));
        ASSERT_TRUE(project);
        helper = std::make_unique<LogHelper>(project, kDebug);
        target = std::make_unique<GdbTarget>(helper.get());
        // Counts every propertyChanged signal, those from a test's own set() as well as those from
        // values the back end writes in response. Tests compare differences of the counter, not
        // its absolute value.
        QObject::connect(&system, &ProjectSystem::propertyChanged,
                         [this](ProjectElement*, const QString&, const PropertyClass*) { ++changes; });
    }
    void TearDown() override
    {
        // The target was built on a raw pointer to the helper, so it has to go first. Resetting is
        // harmless when a test has already destroyed the target itself.
        target.reset();
        helper.reset();
    }

    GdbServerTargetInterfaceImpl& backEnd() { return target->backEnd; }
    void set(PropertyClass* definition, const QString& value)
    {
        // Writes the value on the project for Debug. The resulting propertyChanged signal both
        // raises the counter and sets off the back end's presets, so a single call can change
        // several options.
        system.setPropertyValue(project, definition, kDebug, value);
    }
    // Reads the value stored on the project itself and does not fall back on the option's default:
    // after an unknown server type the port is expected to be empty although its default is 2331.
    QString own(PropertyClass* definition) { return system.ownPropertyValue(project, definition, kDebug); }
    // Options for connecting to a port without starting a server.
    void setPort(int port, const QString& connectTimeout = QStringLiteral("0"))
    {
        set(backEnd().autostartServerClass, QStringLiteral("No"));
        set(backEnd().portClass, QString::number(port));
        set(backEnd().connectTimeoutClass, connectTimeout);
        set(backEnd().readTimeoutClass, QStringLiteral("5"));
        set(backEnd().writeTimeoutClass, QStringLiteral("5"));
    }
    // The message of the HException that connect throws; empty when it connects.
    std::string connectFailure()
    {
        // Only HException becomes a message; another exception type would fail the test. A caller
        // that expects success compares with the empty string.
        try {
            target->connect(QString(), false);
        } catch (const HException& error) {
            return error.message;
        }
        return std::string();
    }

    // Members are destroyed in reverse order, so the directory outlives the project system whose
    // solution and project were given paths in it.
    QTemporaryDir dir;
    TestProjectSystem system;
    ProjectElement* project = nullptr;
    std::unique_ptr<LogHelper> helper;
    std::unique_ptr<GdbTarget> target;
    int changes = 0;
};

// Checks the registered options against a table, one row for each in order of registration, then
// the limits and choices that the table has no column for.
TEST_F(GdbBackend, DeclaresTheFourteenOptionsInOrder)
{
    struct Row {
        PropertyClass* definition;
        const char* name;
        unsigned type;
        const char* title;
        const char* defaultValue;
    };
    GdbServerTargetInterfaceImpl& b = backEnd();
    const Row rows[] = {
        {b.hostnameClass, "gdb_server_hostname", PropertyClass::String, "Host", "localhost"},
        {b.typeClass, "gdb_server_type", PropertyClass::Enumeration, "Type", "T-Wyre"},
        {b.commandLineClass, "gdb_server_command_line", PropertyClass::Command, "GDB Server Command Line",
         "\"$(TWyreDir)/TWyreGDBServerCLExe\" -device \"$(DeviceName)\" -silent"},
        {b.autostartServerClass, "gdb_server_autostart_server", PropertyClass::Boolean, "Auto Start GDB Server", "Yes"},
        {b.portClass, "gdb_server_port", PropertyClass::Integer, "Port", "2331"},
        {b.resetCommandClass, "gdb_server_reset_command", PropertyClass::String, "Reset and Stop Command", "reset"},
        {b.ignoreChecksumErrorsClass, "gdb_server_ignore_checksum_errors", PropertyClass::Boolean,
         "Ignore Checksum Errors", "No"},
        {b.allowMemoryAccessDuringExecutionClass, "gdb_server_allow_memory_access_during_execution",
         PropertyClass::Boolean, "Allow Memory Access During Execution", "Yes"},
        {b.registerAccessClass, "gdb_server_register_access", PropertyClass::Enumeration, "Register Access",
         "Individual Only"},
        {b.logFileClass, "gdb_server_log_file", PropertyClass::FileName, "Log File", ""},
        {b.targetXmlFileClass, "gdb_server_target_xml_file", PropertyClass::FileName, "Target XML File", ""},
        {b.connectTimeoutClass, "gdb_server_connect_timeout", PropertyClass::Integer, "Connect Timeout", "5"},
        {b.readTimeoutClass, "gdb_server_read_timeout", PropertyClass::Integer, "Read Timeout", "60"},
        {b.writeTimeoutClass, "gdb_server_write_timeout", PropertyClass::Integer, "Write Timeout", "60"},
    };
    // Group and page are compared with those of an option built here from the same titles, so the
    // test does not depend on how PropertyClass stores them.
    const PropertyClass reference(QString(), PropertyClass::String, QStringLiteral("Debugging"),
                                  QStringLiteral("GDB Server Options"), QString(), QString(), QString(), 0);
    // The target interface registers its own options first.
    ASSERT_GE(helper->debugOptions.size(), 14);
    // The back end's options are the tail of the list, so the check holds however many options the
    // target interface registers before them.
    const QList<PropertyClass*> registered = helper->debugOptions.mid(helper->debugOptions.size() - 14);
    for (int i = 0; i < 14; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.definition);
        EXPECT_EQ(registered[i], row.definition);
        EXPECT_EQ(row.definition->name(), QLatin1String(row.name));
        EXPECT_EQ(row.definition->type(), row.type);
        EXPECT_EQ(row.definition->title(), QLatin1String(row.title));
        EXPECT_EQ(row.definition->defaultValue(), QLatin1String(row.defaultValue));
        EXPECT_EQ(row.definition->order(), i + 1);
        EXPECT_EQ(row.definition->group(), reference.group());
        EXPECT_EQ(row.definition->page(), reference.page());
        // Registered by name with the project system, so values can be looked up.
        EXPECT_EQ(system.findPropertyClass(QLatin1String(row.name)), row.definition);
    }
    EXPECT_EQ(b.portClass->minimum(), 0);
    EXPECT_EQ(b.portClass->maximum(), 65536);
    EXPECT_EQ(b.readTimeoutClass->minimum(), 1);
    EXPECT_EQ(b.readTimeoutClass->maximum(), 999);
    EXPECT_EQ(b.readTimeoutClass->suffix(), QStringLiteral("seconds"));
    EXPECT_EQ(b.typeClass->choiceValues(),
              (QStringList{QStringLiteral("T-Wyre"), QStringLiteral("OpenOCD"), QStringLiteral("ST-LINK"),
                           QStringLiteral("pyOCD"), QStringLiteral("Custom")}));
    EXPECT_EQ(b.connectionString(), QStringLiteral("localhost:2331"));
    // The back end answers for the link's helper when cast by class name.
    EXPECT_EQ(b.qt_metacast("GdbServerClientLinkHelper"), static_cast<GdbServerClientLinkHelper*>(&b));

    // Destroying the back end takes its options out of the registry.
    target.reset();
    // From the reset on, b refers to a destroyed object, so the check has to go through the
    // project system.
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("gdb_server_port")), nullptr);
}

// Selects each server type in turn and checks that it overwrites the seven dependent options, then
// that "Custom" and the other options leave them alone. The rows run on one fixture, so each one
// starts from the values of the row before.
TEST_F(GdbBackend, ServerTypePresets)
{
    struct Row {
        const char* type;
        const char* commandLine;
        const char* autostart;
        const char* port;
        const char* reset;
        const char* ignoreChecksums;
        const char* memoryAccess;
        const char* registerAccess;
    };
    // A type without a preset still writes all seven values: auto start becomes "No" and the other
    // six become empty. That is why its row expects the same number of changes as the known types.
    const Row rows[] = {
        {"OpenOCD", "", "No", "3333", "reset halt", "No", "Yes", "General and Individual"},
        {"ST-LINK", "", "No", "61234", "reset", "Yes", "Yes", "General and Individual"},
        {"pyOCD", "", "No", "3333", "reset", "No", "No", "General and Individual"},
        {"T-Wyre", GdbServerTargetInterfaceImpl::tWyreCommandLine, "Yes", "2331", "reset", "No", "Yes",
         "Individual Only"},
        {"Unknown", "", "No", "", "", "", "", ""},
    };
    GdbServerTargetInterfaceImpl& b = backEnd();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        set(b.portClass, QStringLiteral("1"));
        // Taken after the port was set to "1", so only the change of type and what follows from it
        // are counted. No row expects port "1", so a preset that left the port untouched would
        // show up.
        const int before = changes;
        set(b.typeClass, QLatin1String(row.type));
        // The type itself, then the seven values of its row.
        EXPECT_EQ(changes - before, 8);
        EXPECT_EQ(own(b.commandLineClass), QLatin1String(row.commandLine));
        EXPECT_EQ(own(b.autostartServerClass), QLatin1String(row.autostart));
        EXPECT_EQ(own(b.portClass), QLatin1String(row.port));
        EXPECT_EQ(own(b.resetCommandClass), QLatin1String(row.reset));
        EXPECT_EQ(own(b.ignoreChecksumErrorsClass), QLatin1String(row.ignoreChecksums));
        EXPECT_EQ(own(b.allowMemoryAccessDuringExecutionClass), QLatin1String(row.memoryAccess));
        EXPECT_EQ(own(b.registerAccessClass), QLatin1String(row.registerAccess));
    }

    // "Custom" and every other option write nothing more.
    set(b.typeClass, QStringLiteral("OpenOCD"));
    set(b.portClass, QStringLiteral("4444"));
    int before = changes;
    set(b.typeClass, QStringLiteral("Custom"));
    // The one change is the type itself. The hand-set port 4444 and the "reset halt" left by
    // OpenOCD both survive, so a user can start from a preset and then adjust it under "Custom".
    EXPECT_EQ(changes - before, 1);
    EXPECT_EQ(own(b.portClass), QStringLiteral("4444"));
    EXPECT_EQ(own(b.resetCommandClass), QStringLiteral("reset halt"));
    before = changes;
    // Six options, six changes: none of them triggers a preset. Auto start is not in the list and
    // so keeps the "No" of OpenOCD, while host and port are both "1" now, which gives "1:1" below.
    for (PropertyClass* other : {b.hostnameClass, b.commandLineClass, b.portClass, b.resetCommandClass,
                                 b.registerAccessClass, b.readTimeoutClass})
        set(other, QStringLiteral("1"));
    EXPECT_EQ(changes - before, 6);
    EXPECT_EQ(own(b.autostartServerClass), QStringLiteral("No"));
    EXPECT_EQ(b.connectionString(), QStringLiteral("1:1"));
}

// A record is identified by all the arguments together: the same address and size with another
// first argument gives a second record, while an exact repeat returns the existing one with a
// higher use count.
TEST_F(GdbBackend, BreakpointRecordsCountTheirUses)
{
    GdbServerTargetInterfaceImpl& b = backEnd();
    GdbServerBreakpoint* first = b.addBreakpoint(1, 0x8000100, 2);
    GdbServerBreakpoint* other = b.addBreakpoint(0, 0x8000100, 2);
    EXPECT_EQ(b.addBreakpoint(1, 0x8000100, 2), first);
    EXPECT_NE(other, first);
    EXPECT_EQ(first->useCount, 2);
    ASSERT_EQ(b.breakpoints().size(), 2u);
    EXPECT_EQ(b.breakpoints().front().get(), first);

    b.releaseBreakpoint(first);
    ASSERT_EQ(b.breakpoints().size(), 2u);
    EXPECT_EQ(first->useCount, 1);
    // The second release brings the count from 1 to 0 and removes the record. The pointer first
    // must not be used after this, so the test looks only at the remaining record.
    b.releaseBreakpoint(first);
    ASSERT_EQ(b.breakpoints().size(), 1u);
    EXPECT_EQ(b.breakpoints().front().get(), other);
    // Drops the remaining record although its use was never released.
    b.deleteBreakpoints();
    EXPECT_TRUE(b.breakpoints().empty());
}

TEST_F(GdbBackend, ConnectFailures)
{
    GdbServerTargetInterfaceImpl& b = backEnd();
    const ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    setPort(closed.port());
    EXPECT_EQ(connectFailure(), "Unable to connect to localhost:" + std::to_string(closed.port()) +
                                    ".\nCheck GDB Server settings and target connection.");
    EXPECT_FALSE(b.isConnected());

    set(b.portClass, QStringLiteral("65536"));
    EXPECT_EQ(connectFailure(), "Invalid port 65536.\nCheck GDB Server settings and target connection.");

    // Auto start with a blank command line, a missing program.
    set(b.portClass, QString::number(closed.port()));
    set(b.autostartServerClass, QStringLiteral("Yes"));
    set(b.commandLineClass, QStringLiteral("   "));
    // Three blanks are reported as an empty command line, not as a program that failed to start.
    EXPECT_EQ(connectFailure(), "GDB Server command line is empty");
    const QString missing = dir.filePath(QStringLiteral("no-such-server"));
    set(b.commandLineClass, missing + QStringLiteral(" -port 3"));
    // The message carries the whole command line with its arguments, not just the program's path.
    EXPECT_EQ(connectFailure(), "Failed to start " + missing.toStdString() + " -port 3");
    EXPECT_FALSE(b.isConnected());
}

// A server program that starts but never listens: its output reaches the log
// and it ends with the failed connect.
TEST_F(GdbBackend, AFailedConnectEndsTheStartedServer)
{
    const ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    setPort(closed.port());
    set(backEnd().autostartServerClass, QStringLiteral("Yes"));
    set(backEnd().commandLineClass, QStringLiteral("sh -c \"echo waiting >&2; exec sleep 30\""));
    // Checked up front because a child left over from elsewhere in the test program would make the
    // count at the end meaningless.
    ASSERT_EQ(childProcesses(), 0);
    // Compared with a plain refused connection the message has one more line, pointing at the
    // server's output, because here a server process was started.
    EXPECT_EQ(connectFailure(), "Unable to connect to localhost:" + std::to_string(closed.port()) +
                                    ".\nCheck GDB Server settings and target connection."
                                    "\nSee Output Window for GDB Server messages.");
    EXPECT_FALSE(backEnd().isConnected());
    // No events are processed between the failed connect and this check, so the output has to be
    // in the log by the time connect throws.
    EXPECT_EQ(helper->logged(kServerOutput), QStringLiteral("waiting\n"));
    // The shell replaced itself with sleep through exec, so there is only one process to end.
    // Since it would run for 30 seconds by itself, a count of 0 means that the failed connect
    // ended it.
    EXPECT_EQ(childProcesses(), 0);
}

// The third flash region ends at 0x1fff0000 + 0x10000 = 0x20000000, exactly where RAM starts, so
// one range can run from flash into RAM without a gap. The block size of 0 in the second region is
// deliberate input for the error case below.
const char kMemoryMap[] = R"xml(<memory-map>
  <memory type="flash" start="0x08000000" length="0x100000"><property name="blocksize">0x4000</property></memory>
  <memory type="flash" start="0x08200000" length="0x1000"><property name="blocksize">0</property></memory>
  <memory type="flash" start="0x1fff0000" length="0x10000"><property name="blocksize">0x1000</property></memory>
  <memory type="ram" start="0x20000000" length="0x20000"/>
</memory-map>)xml";

// Against a scripted server with flash in blocks of 0x4000, flash without a
// block size and flash just below RAM: what each operation puts on the wire.
TEST_F(GdbBackend, FlashAndBreakpointPackets)
{
    ScriptedGdbServer server;
    // Features and map have to be scripted before connecting, because the link reads the memory
    // map while it connects.
    server.script().features = "PacketSize=1000;qXfer:memory-map:read+";
    server.script().documents["memory-map:"] = kMemoryMap;
    setPort(server.port(), QStringLiteral("2"));
    ASSERT_EQ(connectFailure(), "");
    GdbServerTargetInterfaceImpl& b = backEnd();
    ASSERT_TRUE(b.link()->hasMemoryMap());
    size_t seen = server.received().size();
    // The bodies received since the last call.
    auto sent = [&] {
        // One copy supplies both iterators below; two separate calls to received() could return
        // different lists.
        const std::vector<std::string> all = server.received();
        const std::vector<std::string> fresh(all.begin() + long(seen), all.end());
        seen = all.size();
        return fresh;
    };
    using Bodies = std::vector<std::string>;
    const uint8_t bytes[4] = {1, 2, 3, 4};
    uint32_t start = 0, length = 0;

    // Outside flash mode: no erase, flash written with "M", no vFlashDone.
    b.eraseRange(0x08000100, 0x100, &start, &length);
    EXPECT_EQ(start, 0x08000100u);
    EXPECT_EQ(length, 0x100u);
    EXPECT_TRUE(b.writeMemory(0x08000000, 4, bytes));
    b.eraseAll();
    b.endFlash();
    // One packet for four calls: neither the erases nor endFlash sent anything. "M" carries the
    // address without leading zeros and the data as hex digits.
    EXPECT_EQ(sent(), (Bodies{"M8000000,4:01020304"}));

    b.beginFlash();
    EXPECT_TRUE(b.isFlashing());
    b.endFlash();
    EXPECT_FALSE(b.isFlashing());
    // Entering and leaving flash mode without an erase or a write sends nothing, not even
    // vFlashDone.
    EXPECT_EQ(sent(), Bodies{});

    b.beginFlash();
    // The first two members are the range asked for, the next two what eraseRange has to report
    // back. A null packet means that nothing may be sent.
    struct Range {
        uint32_t address, length, start, erased;
        const char* packet;
    };
    // Erases grow to whole blocks of 0x4000. 0x08000100 with length 0x100 lies in the first block,
    // so that block is erased; 0x08003f00 + 0x200 = 0x08004100 reaches into the second, so 0x8000
    // bytes are. RAM, unmapped addresses and a length of 0 come back unchanged.
    for (const Range& range :
         {Range{0x08000100, 0x100, 0x08000000, 0x4000, "vFlashErase:08000000,00004000"},
          Range{0x08003f00, 0x200, 0x08000000, 0x8000, "vFlashErase:08000000,00008000"},
          Range{0x20000000, 0x100, 0x20000000, 0x100, nullptr}, Range{0x40000000, 0x100, 0x40000000, 0x100, nullptr},
          Range{0x08000100, 0, 0x08000100, 0, nullptr}}) {
        SCOPED_TRACE(range.address);
        b.eraseRange(range.address, range.length, &start, &length);
        EXPECT_EQ(start, range.start);
        EXPECT_EQ(length, range.erased);
        EXPECT_EQ(sent(), range.packet ? Bodies{range.packet} : Bodies{});
    }
    // Ending in RAM, past every region, past 4 GiB.
    for (const auto& bad : {std::make_pair(0x1ffff000u, 0x2000u), std::make_pair(0x080fff00u, 0x200u),
                            std::make_pair(0x08000000u, 0xfffffff0u)}) {
        // The ends are 0x20001000 in RAM, 0x08100100 beyond the flash end at 0x08100000, and
        // 0x107fffff0, which in 32 bits would wrap to 0x07fffff0 and seem to lie before the start.
        try {
            b.eraseRange(bad.first, bad.second, &start, &length);
            ADD_FAILURE() << "no exception for " << bad.first;
        } catch (const HException& error) {
            EXPECT_EQ(error.message, "invalid FLASH erase range");
        }
    }
    try {
        b.eraseRange(0x08200000, 0x10, &start, &length);
        ADD_FAILURE() << "no exception for a block size of 0";
    } catch (const HException& error) {
        EXPECT_EQ(error.message, "invalid FLASH block size");
    }
    // The refused ranges are turned down before anything goes out, so a bad request cannot leave a
    // partial erase behind.
    EXPECT_EQ(sent(), Bodies{});

    // In flash mode RAM and unmapped addresses still take "M".
    EXPECT_TRUE(b.writeMemory(0x20000010, 4, bytes));
    EXPECT_TRUE(b.writeMemory(0x40000000, 4, bytes));
    EXPECT_TRUE(b.writeMemory(0x08000200, 4, bytes));
    const Bodies writes = sent();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0], "M20000010,4:01020304");
    EXPECT_EQ(writes[1], "M40000000,4:01020304");
    // Unlike "M", vFlashWrite carries the raw bytes. The literal can be turned into a string
    // directly because none of its bytes is zero.
    EXPECT_EQ(writes[2], std::string("vFlashWrite:8000200:\x01\x02\x03\x04"));
    // Sends one erase for each flash region over its full length and skips RAM. No rounding to
    // blocks is needed, so the region with block size 0, which eraseRange refuses, is erased here
    // too.
    b.eraseAll();
    b.endFlash();
    EXPECT_EQ(sent(), (Bodies{"vFlashErase:08000000,00100000", "vFlashErase:08200000,00001000",
                              "vFlashErase:1fff0000,00010000", "vFlashDone"}));

    // The server programs the FLASH at vFlashDone: a refusal fails the load.
    for (const char* reply : {"E.memtype", "E01", "OK"}) {
        SCOPED_TRACE(reply);
        server.script().replies["vFlashDone"] = reply;
        b.beginFlash();
        EXPECT_TRUE(b.writeMemory(0x08000000, 4, bytes));
        try {
            b.endFlash();
            // Reached only when endFlash returns normally, which is right for "OK" alone; the
            // handler below checks the opposite for the two refusals.
            EXPECT_STREQ(reply, "OK");
        } catch (const HException& error) {
            EXPECT_STRNE(reply, "OK");
            EXPECT_EQ(error.message, "FLASH programming failed");
        }
        // Flash mode ends even when endFlash throws, so the next round starts clean and later
        // writes are not taken for flash writes.
        EXPECT_FALSE(b.isFlashing());
        EXPECT_EQ(sent(), (Bodies{std::string("vFlashWrite:8000000:\x01\x02\x03\x04"), "vFlashDone"}));
    }
    server.script().replies.erase("vFlashDone");

    // Two uses of one record put a single Z1 on the wire. Releasing one of them lowers the count
    // from 2 to 1 and sends nothing, so the record is still there for removeAllBreakpoints to send
    // z1. Packets follow the order in which the records were added.
    GdbServerBreakpoint* breakpoint = b.addBreakpoint(1, 0x8000100, 2);
    b.addBreakpoint(1, 0x8000100, 2);
    b.addBreakpoint(0, 0x200, 4);
    b.insertAllBreakpoints();
    b.releaseBreakpoint(breakpoint);
    b.removeAllBreakpoints();
    EXPECT_EQ(sent(), (Bodies{"Z1,8000100,2", "Z0,200,4", "z1,8000100,2", "z0,200,4"}));

    // Connecting again drops the first connection before the second.
    ScriptedGdbServer second;
    setPort(second.port(), QStringLiteral("2"));
    ASSERT_EQ(connectFailure(), "");
    EXPECT_TRUE(server.waitForClose());
    EXPECT_TRUE(b.isConnected());
}

// Run control and the reset command through a scripted server; the
// monitor's console output reaches the log with flags 0.
TEST_F(GdbBackend, RunControlAndResetCommand)
{
    ScriptedGdbServer server;
    server.script().replies["s"] = "S05";
    // The reset command gets two packets, console output in an "O" packet and then the closing
    // "OK". All other requests fall through to the scripted answers.
    server.setResponder([&server](const std::string& body) {
        if (body == "qRcmd,7265736574")
            return ScriptedGdbServer::frame("O" + ScriptedGdbServer::hex("Hi\n")) + ScriptedGdbServer::frame("OK");
        return ScriptedGdbServer::frame(server.script().answer(body));
    });
    server.setInterruptHandler([] { return ScriptedGdbServer::frame("S02"); });
    setPort(server.port(), QStringLiteral("2"));
    ASSERT_EQ(connectFailure(), "");
    GdbServerTargetInterfaceImpl& b = backEnd();
    // Requests sent while connecting are skipped in the comparison at the end, so it does not
    // depend on what the handshake asks.
    const size_t handshake = server.received().size();

    // Sends the default reset command "reset", whose characters in hex are 7265736574.
    target->reset(false, false);
    EXPECT_EQ(helper->logged(0), QStringLiteral("Hi\n"));

    bool justStopped = true;
    b.step();
    // step() returns without waiting for the target: the link counts as running until isStopped()
    // has taken in the stop reply, even if that has already arrived.
    EXPECT_FALSE(b.link()->isStopped());
    QElapsedTimer timer;
    timer.start();
    while (!b.isStopped(&justStopped) && timer.elapsed() < 5000)
        usleep(1000);
    EXPECT_TRUE(justStopped);
    // A stop is announced once: the first call that sees it sets justStopped, later calls still
    // answer true but clear the flag.
    EXPECT_TRUE(b.isStopped(&justStopped));
    EXPECT_FALSE(justStopped);

    b.go();
    EXPECT_FALSE(b.isStopped(&justStopped));
    // With true, stop() comes back only after the stop reply, so the check below needs no polling.
    // The interrupt is not a packet; it is counted separately and does not appear among the
    // received requests.
    b.stop(true);
    EXPECT_EQ(server.interruptsReceived(), 1);
    EXPECT_TRUE(b.isStopped(&justStopped));
    const std::vector<std::string> all = server.received();
    EXPECT_EQ(std::vector<std::string>(all.begin() + long(handshake), all.end()),
              (std::vector<std::string>{"qRcmd,7265736574", "s", "c"}));

    // Without a link, run control fails clearly and memory reads fail.
    target->disconnect();
    EXPECT_THROW(b.go(), HException);
    uint8_t byte = 0;
    EXPECT_FALSE(b.readMemory(0x20000000, 1, &byte));
}

// A read time-out of 0 still ends a read from a server that never answers.
TEST_F(GdbBackend, AZeroReadTimeOutStillEnds)
{
    ScriptedGdbServer server;
    // An empty string sends nothing back, so memory reads go unanswered while the handshake and
    // everything else still work.
    server.setResponder([&server](const std::string& body) {
        return body[0] == 'm' ? std::string() : ScriptedGdbServer::frame(server.script().answer(body));
    });
    setPort(server.port(), QStringLiteral("2"));
    set(backEnd().readTimeoutClass, QStringLiteral("0"));
    ASSERT_EQ(connectFailure(), "");
    QElapsedTimer timer;
    timer.start();
    uint8_t byte = 0;
    // Returning false and throwing are both accepted; what matters is that the call ends within
    // the five seconds checked below.
    try {
        EXPECT_FALSE(backEnd().readMemory(0x20000000, 1, &byte));
    } catch (const HException&) {
    }
    EXPECT_LT(timer.elapsed(), 5000);
}

// qemu started by the back end through a shell as a "Custom" server: its
// output reaches the log, the registers and memory are qemu's, a breakpoint
// stops the running firmware once, and disconnecting ends qemu.
TEST_F(GdbBackend, QemuAsTheServerProgram)
{
    const std::string missing = qemutarget::missingQemu();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    const std::string firmware = qemutarget::firmwarePath();
    uint32_t resetHandler = 0, tick = 0;
    ASSERT_TRUE(qemutarget::symbolAddress(firmware, "Reset_Handler", resetHandler));
    ASSERT_TRUE(qemutarget::symbolAddress(firmware, "fw_tick", tick));
    // Symbols of Thumb functions have bit 0 set to mark the instruction set. The program counter
    // and breakpoint addresses do not carry it, so it is cleared before the comparisons.
    resetHandler &= ~1u;
    tick &= ~1u;

    GdbServerTargetInterfaceImpl& b = backEnd();
    set(b.typeClass, QStringLiteral("Custom"));
    set(b.autostartServerClass, QStringLiteral("Yes"));
    set(b.connectTimeoutClass, QStringLiteral("5"));
    set(b.readTimeoutClass, QStringLiteral("10"));
    set(b.writeTimeoutClass, QStringLiteral("10"));
    // Another process may take the free port before qemu binds it.
    std::string failure = "no free port";
    // Each attempt picks a new port and rebuilds the command line for it. The loop ends at the
    // first connection, and failure keeps the last message for the assertion.
    for (int attempt = 0; attempt < 3 && !b.isConnected(); ++attempt) {
        const int port = qemutarget::freePort();
        // The command goes inside the double quotes of sh -c "...", so its own double quotes
        // become single ones; otherwise they would end the outer string early.
        const QString qemu = QString::fromStdString(qemutarget::qemuCommandLine(port)).replace(QLatin1Char('"'), "'");
        set(b.commandLineClass, QStringLiteral("sh -c \"echo up >&2; exec %1\"").arg(qemu));
        set(b.portClass, QString::number(port));
        failure = connectFailure();
    }
    ASSERT_TRUE(b.isConnected()) << failure;
    // The shell starts qemu through exec, so both share one process and the count is 1 rather than
    // 2.
    EXPECT_EQ(childProcesses(), 1);
    // The output is delivered by the event loop and may arrive after connect has returned, hence
    // the wait.
    EXPECT_TRUE(processEventsUntil([&] { return helper->logged(kServerOutput).contains(QStringLiteral("up")); }))
        << helper->logged(kServerOutput).toStdString();

    // gdb-multiarch's table: r0-r15 at g offsets 0-60, xpsr number 25 at 64.
    GdbServerClientLink& link = *b.link();
    struct Expected {
        const char* name;
        int number;
        int offset;
    };
    for (const Expected& expected :
         {Expected{"r0", 0, 0}, Expected{"sp", 13, 52}, Expected{"pc", 15, 60}, Expected{"xpsr", 25, 64}}) {
        SCOPED_TRACE(expected.name);
        const auto reg = link.registers().findRegister(QLatin1String(expected.name));
        ASSERT_NE(reg, link.registers().end());
        EXPECT_EQ(reg->registerNumber(), expected.number);
        EXPECT_EQ(reg->generalOffset(), expected.offset);
    }
    uint64_t pc = 0;
    ASSERT_TRUE(link.registers().findRegister(QStringLiteral("pc"))->readRegister(link, &pc));
    // The program counter still stands at the reset handler, so the firmware has not run yet and
    // the breakpoint set below cannot be missed.
    EXPECT_EQ(pc, resetHandler);

    // i * 7 alone repeats every 256 bytes; adding i >> 8 makes neighbouring blocks differ, so
    // swapped or misplaced pieces show. Index 1 gives 7, while index 257 gives 1800, which is 8 in
    // a byte.
    std::vector<uint8_t> written(10000), readBack(10000);
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = uint8_t(i * 7 + (i >> 8));
    ASSERT_TRUE(b.writeMemory(0x20000000, uint32_t(written.size()), written.data()));
    ASSERT_TRUE(b.readMemory(0x20000000, uint32_t(readBack.size()), readBack.data()));
    EXPECT_EQ(readBack, written);
    uint8_t word[4];
    // An address qemu cannot read makes the call return false without breaking the link, which the
    // rest of the test goes on using.
    EXPECT_FALSE(b.readMemory(0x70000000, 4, word));

    b.addBreakpoint(0, tick, 2);
    b.insertAllBreakpoints();
    b.go();
    bool justStopped = false;
    int stops = 0;
    QElapsedTimer timer;
    timer.start();
    while (!b.isStopped(&justStopped) && timer.elapsed() < 5000)
        usleep(1000);
    // Adds 1 if the poll reported the stop as new. The second isStopped() must add nothing, so the
    // sum also catches a stop that is announced twice.
    stops += justStopped;
    EXPECT_TRUE(b.isStopped(&justStopped));
    stops += justStopped;
    EXPECT_EQ(stops, 1);
    ASSERT_TRUE(link.registers().findRegister(QStringLiteral("pc"))->readRegister(link, &pc));
    // The target stops before the instruction at the breakpoint is executed, so the program
    // counter equals the breakpoint's address.
    EXPECT_EQ(pc, tick);
    b.removeAllBreakpoints();

    target->disconnect();
    EXPECT_FALSE(b.isConnected());
    EXPECT_EQ(childProcesses(), 0);
}

} // namespace
