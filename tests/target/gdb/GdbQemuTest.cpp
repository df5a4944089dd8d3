// The GDB remote-protocol link against real servers: qemu's MPS2 AN385 board
// running the tests' firmware, gdb-multiarch as the reference client, and
// gdbserver. With ZQ_GDB_TRANSCRIPT_DIR set, the transcript tests write the
// server's side of their sessions there (tests/data/gdb holds the recorded ones).
#include "QemuTarget.h"
#include "RecordingProxy.h"

#include "target/gdb/GdbServerClientLink.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qemutarget;

#define SKIP_WITHOUT(tools)                                                                                            \
    do {                                                                                                               \
        const std::string missing = tools;                                                                             \
        if (!missing.empty())                                                                                          \
            GTEST_SKIP() << missing;                                                                                   \
    } while (0)

constexpr uint32_t qemuRamStart = 0x20000000;

class ConsoleText : public GdbServerClientLinkHelper {
public:
    void consoleOutput(const char* output) override { text += output; }
    std::string text;
};

// A link to a server on the loopback port, with its transaction log.
class LinkSession {
public:
    explicit LinkSession(int port, int registerAccess = GdbServerRegisters::GeneralAndIndividual)
    {
        m_logFile = m_dir.filePath("gdb.log");
        link = std::make_unique<GdbServerClientLink>(&console, 32, port, "127.0.0.1", 5, 10, 10, false, registerAccess,
                                                     m_logFile, QString());
    }

    std::string log() const { return readFile(m_logFile.toStdString()); }

    // The register's value (from the "g" data or with "p", by access mode).
    uint32_t registerValue(const char* name)
    {
        const auto found = link->registers().findRegister(name);
        uint64_t value = 0;
        EXPECT_TRUE(found != link->registers().end()) << name;
        if (found != link->registers().end()) {
            EXPECT_TRUE(found->readRegister(*link, &value)) << name;
        }
        return uint32_t(value);
    }

    // Sends a request after the handshake and answers its reply.
    std::string request(const std::string& body)
    {
        link->sendPacketNoAck(body.c_str());
        link->waitForReply(true);
        return link->replyBuffer();
    }

    // Polls until the target stops; the number of polls that reported the
    // stop as new, -1 when it did not stop within five seconds.
    int pollUntilStopped()
    {
        int reported = 0;
        const Clock::time_point start = Clock::now();
        for (;;) {
            bool justStopped = false;
            const bool stopped = link->pollStop(&justStopped);
            reported += justStopped;
            if (stopped)
                break;
            if (msSince(start) > 5000)
                return -1;
            usleep(1000);
        }
        bool justStopped = false;
        EXPECT_TRUE(link->pollStop(&justStopped));
        return reported + justStopped;
    }

    ConsoleText console;
    std::unique_ptr<GdbServerClientLink> link;

private:
    QTemporaryDir m_dir;
    QString m_logFile;
};

uint32_t firmwareSymbol(const char* name)
{
    uint32_t address = 0;
    EXPECT_TRUE(symbolAddress(firmwarePath(), name, address)) << name;
    return address;
}

std::string hex8(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

// The registers gdb-multiarch's "maint print remote-registers" lists with a
// remote number: name -> (remote number, g offset).
std::map<std::string, std::pair<int, int>> gdbRemoteRegisters(int port)
{
    std::map<std::string, std::pair<int, int>> registers;
    for (const std::string& line : lines(gdbBatch(port, {"maint print remote-registers"}))) {
        std::istringstream in(line);
        std::string name, type;
        int number, relative, offset, size, remote, generalOffset;
        if (in >> name >> number >> relative >> offset >> size >> type >> remote >> generalOffset)
            registers[name] = {remote, generalOffset};
    }
    return registers;
}

// The fixture itself: qemu halts the firmware at its reset handler with the
// stack at the top of RAM, as gdb sees it.
TEST(QemuTarget, FirmwareHaltsAtItsResetHandler)
{
    SKIP_WITHOUT(missingQemu());
    SKIP_WITHOUT(missingProgram({"gdb-multiarch", "timeout"}));
    QemuTarget qemu;
    ASSERT_TRUE(qemu.start()) << qemu.lastError();
    const std::string output = gdbBatch(qemu.port(), {"output/x $pc", "echo \\n", "output/x $sp"});
    EXPECT_NE(output.find("0x" + hex8(firmwareSymbol("Reset_Handler")) + "\n0x20400000"), std::string::npos) << output;
    qemu.stop();
    EXPECT_FALSE(qemu.isRunning());
}

// qemu announces its features, answers QStartNoAckMode empty (the link stays
// acknowledged) and describes its registers through an include; the link's
// register numbers and "g" offsets are gdb's.
TEST(GdbQemu, HandshakeAndRegistersMatchGdb)
{
    SKIP_WITHOUT(missingQemu());
    SKIP_WITHOUT(missingProgram({"gdb-multiarch", "timeout"}));
    QemuTarget qemu;
    ASSERT_TRUE(qemu.start()) << qemu.lastError();
    LinkSession session(qemu.port());
    GdbServerClientLink& link = *session.link;
    EXPECT_EQ(link.packetSize(), 0x1000u);
    EXPECT_FALSE(link.hasMemoryMap());
    EXPECT_TRUE(link.memoryRegions().empty());
    ASSERT_TRUE(link.hasRegisters());
    const std::string log = session.log();
    EXPECT_NE(log.find("read: $PacketSize=1000;qXfer:features:read+;vContSupported+;multiprocess+#"), std::string::npos)
        << log;
    EXPECT_NE(log.find("write: $QStartNoAckMode#b0\nread: $#00\n"), std::string::npos) << log;
    EXPECT_NE(log.find("qXfer:features:read:arm-m-profile.xml:"), std::string::npos) << log;
    session.link.reset();

    // gdb on a second instance, as qemu serves one client at a time.
    QemuTarget reference;
    ASSERT_TRUE(reference.start()) << reference.lastError();
    const auto gdbRegisters = gdbRemoteRegisters(reference.port());
    ASSERT_EQ(gdbRegisters.size(), 17u);
    LinkSession again(qemu.port());
    std::map<std::string, std::pair<int, int>> ours;
    for (const GdbServerRegister& r : again.link->registers())
        ours[r.name().toStdString()] = {r.registerNumber(), r.generalOffset()};
    EXPECT_EQ(ours, gdbRegisters);
    EXPECT_EQ(ours["pc"], std::make_pair(15, 60));
    EXPECT_EQ(ours["xpsr"], std::make_pair(25, 64));
}

// Each access mode reads the reset handler's address from pc: through "g",
// through "p", or either.
TEST(GdbQemu, PcIsTheResetHandlerInEveryAccessMode)
{
    SKIP_WITHOUT(missingQemu());
    const uint32_t reset = firmwareSymbol("Reset_Handler");
    QemuTarget qemu;
    ASSERT_TRUE(qemu.start()) << qemu.lastError();
    for (int mode : {GdbServerRegisters::GeneralAndIndividual, GdbServerRegisters::GeneralOnly,
                     GdbServerRegisters::IndividualOnly}) {
        SCOPED_TRACE(mode);
        LinkSession session(qemu.port(), mode);
        session.link->registers().readGeneralRegisters(*session.link);
        EXPECT_EQ(session.registerValue("pc"), reset);
        EXPECT_EQ(session.registerValue("sp"), 0x20400000u);
        EXPECT_EQ(session.log().find("write: $p") != std::string::npos, mode == GdbServerRegisters::IndividualOnly);
    }
}

TEST(GdbQemu, MemoryWrittenReadsBackAndUnmappedMemoryFails)
{
    SKIP_WITHOUT(missingQemu());
    QemuTarget qemu;
    ASSERT_TRUE(qemu.start()) << qemu.lastError();
    LinkSession session(qemu.port());
    GdbServerClientLink& link = *session.link;

    std::vector<uint8_t> data(10000);
    std::mt19937 random(27);
    for (uint8_t& byte : data)
        byte = uint8_t(random());
    ASSERT_TRUE(link.writeMemory(qemuRamStart, uint32_t(data.size()), data.data()));
    std::vector<uint8_t> back(data.size());
    ASSERT_TRUE(link.readMemory(qemuRamStart, uint32_t(back.size()), back.data()));
    EXPECT_EQ(back, data);

    // Unaligned, odd-sized and spanning two of qemu's chunks.
    std::vector<uint8_t> part(2047);
    ASSERT_TRUE(link.readMemory(qemuRamStart + 3, uint32_t(part.size()), part.data()));
    EXPECT_TRUE(std::equal(part.begin(), part.end(), data.begin() + 3));

    uint8_t word[4] = {1, 2, 3, 4};
    EXPECT_FALSE(link.readMemory(0x70000000, 4, word));
    EXPECT_STREQ(link.replyBuffer(), "E14");

    // The vector table as the firmware file holds it: the initial stack and
    // the reset handler with its Thumb bit.
    uint8_t vectors[8];
    ASSERT_TRUE(link.readMemory(0, 8, vectors));
    EXPECT_EQ(vectors[0] | vectors[1] << 8 | vectors[2] << 16 | uint32_t(vectors[3]) << 24, 0x20400000u);
    EXPECT_EQ(vectors[4] | vectors[5] << 8 | vectors[6] << 16 | uint32_t(vectors[7]) << 24,
              firmwareSymbol("Reset_Handler") | 1);
}

// A breakpoint at a function stops the running firmware there, reported
// once; an interrupt stops it anywhere.
TEST(GdbQemu, BreakpointStopsOnceAtTheFunctionAndInterruptStops)
{
    SKIP_WITHOUT(missingQemu());
    const uint32_t idle = firmwareSymbol("fw_idle");
    QemuTarget qemu;
    ASSERT_TRUE(qemu.start()) << qemu.lastError();
    LinkSession session(qemu.port());
    GdbServerClientLink& link = *session.link;
    link.registers().readGeneralRegisters(link);

    EXPECT_EQ(session.request("Z0," + hex8(idle) + ",2"), "OK");
    link.resume();
    EXPECT_FALSE(link.isStopped());
    EXPECT_EQ(session.pollUntilStopped(), 1);
    link.registers().refreshGeneralRegisters(link);
    EXPECT_EQ(session.registerValue("pc"), idle);
    EXPECT_NE(session.log().find("write: $vCont;c:0#"), std::string::npos);

    EXPECT_EQ(session.request("z0," + hex8(idle) + ",2"), "OK");
    link.resume();
    link.interrupt(true);
    EXPECT_TRUE(link.isStopped());
    link.registers().refreshGeneralRegisters(link);
    const uint32_t pc = session.registerValue("pc");
    EXPECT_TRUE(pc >= firmwareSymbol("fw_add") && pc < firmwareSymbol("Default_Handler")) << std::hex << pc;
    EXPECT_NE(session.log().find("write: [0x03]"), std::string::npos);
}

// gdbserver switches to no-acknowledgement mode, has threads and processes,
// and answers the continue of a program that ends with its exit.
TEST(GdbServerProgram, ExitOfTheProgramEndsTheTarget)
{
    SKIP_WITHOUT(missingProgram({"gdbserver"}));
    GdbServerProcess server;
    ASSERT_TRUE(server.start()) << server.lastError();
    LinkSession session(server.port());
    GdbServerClientLink& link = *session.link;
    std::string log = session.log();
    EXPECT_NE(log.find("write: $QStartNoAckMode#b0\nread: $OK#9a\n"), std::string::npos) << log;
    EXPECT_NE(log.find("write: $Hgp0.0#"), std::string::npos) << log;
    EXPECT_FALSE(link.hasExited());

    link.resume();
    EXPECT_EQ(session.pollUntilStopped(), 1);
    EXPECT_TRUE(link.hasExited());
    log = session.log();
    EXPECT_NE(log.find("write: $vCont;c:0#"), std::string::npos) << log;
    EXPECT_NE(log.find("read: $W00"), std::string::npos) << log;
    uint8_t word[4];
    EXPECT_EQ(messageOf([&] { link.readMemory(0x1000, 4, word); }), "the target has exited");
}

// Where a recorded transcript goes, empty when recording is off.
std::string transcriptPath(const char* name)
{
    const char* dir = std::getenv("ZQ_GDB_TRANSCRIPT_DIR");
    return dir && *dir ? std::string(dir) + "/" + name : std::string();
}

void keepTranscript(const char* name, const std::string& bytes)
{
    const std::string path = transcriptPath(name);
    if (!path.empty())
        std::ofstream(path, std::ios::binary) << bytes;
}

// A short qemu session through the recording proxy: handshake, registers,
// memory, an error reply, a breakpoint stop and an interrupt.
TEST(GdbTranscripts, QemuSessionThroughTheProxy)
{
    SKIP_WITHOUT(missingQemu());
    const uint32_t idle = firmwareSymbol("fw_idle");
    QemuTarget qemu;
    ASSERT_TRUE(qemu.start()) << qemu.lastError();
    RecordingProxy proxy(qemu.port());
    ASSERT_NE(proxy.port(), 0);
    {
        LinkSession session(proxy.port());
        GdbServerClientLink& link = *session.link;
        link.registers().readGeneralRegisters(link);
        uint8_t bytes[64] = {0x7d, 0x23, 0x24, 0x2a};
        EXPECT_TRUE(link.writeMemory(qemuRamStart, 16, bytes));
        EXPECT_TRUE(link.readMemory(0, 64, bytes));
        EXPECT_FALSE(link.readMemory(0x70000000, 4, bytes));
        uint8_t pc[4];
        EXPECT_TRUE(link.readRegisterPacket(15, pc, 4));
        EXPECT_EQ(session.request("Z0," + hex8(idle) + ",2"), "OK");
        link.resume();
        EXPECT_EQ(session.pollUntilStopped(), 1);
        EXPECT_EQ(session.request("z0," + hex8(idle) + ",2"), "OK");
        link.resume();
        link.interrupt(true);
    }
    ASSERT_TRUE(proxy.waitForEnd());
    const std::string bytes = proxy.serverBytes();
    EXPECT_EQ(bytes.rfind("+$PacketSize=1000;qXfer:features:read+;vContSupported+;multiprocess+#", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("$E14#aa"), std::string::npos);
    EXPECT_NE(bytes.find("$T05"), std::string::npos);
    keepTranscript("qemu-session.bin", bytes);
}

TEST(GdbTranscripts, GdbServerSessionThroughTheProxy)
{
    SKIP_WITHOUT(missingProgram({"gdbserver"}));
    GdbServerProcess server;
    ASSERT_TRUE(server.start()) << server.lastError();
    RecordingProxy proxy(server.port());
    ASSERT_NE(proxy.port(), 0);
    {
        LinkSession session(proxy.port());
        GdbServerClientLink& link = *session.link;
        link.registers().readGeneralRegisters(link);
        link.resume();
        EXPECT_EQ(session.pollUntilStopped(), 1);
        EXPECT_TRUE(link.hasExited());
    }
    ASSERT_TRUE(proxy.waitForEnd());
    const std::string bytes = proxy.serverBytes();
    EXPECT_EQ(bytes.rfind("+$PacketSize=", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("$W00"), std::string::npos);
    keepTranscript("gdbserver-session.bin", bytes);
}

} // namespace
