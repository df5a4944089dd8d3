// Request deadlines of the GDB remote-protocol link against hostile servers on
// loopback: every request fails within its deadline plus a second, the link
// breaks, destroying it takes at most two seconds and memory stays flat.
#include "target/gdb/GdbServerClientLink.h"

#include "ScriptedGdbServer.h"
#include "TestSupport.h"

#include "base/HException.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

// Connect, send and receive time-outs of the links under test, in seconds.
constexpr unsigned kTimeout = 1;
constexpr int64_t kSlackMs = 1000;
constexpr int64_t kMaxGrowthBytes = 64 << 20;

int64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0;
    int64_t resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

std::unique_ptr<GdbServerClientLink> connectTo(const ScriptedGdbServer& server)
{
    return std::unique_ptr<GdbServerClientLink>(new GdbServerClientLink(
        nullptr, 32, server.port(), "127.0.0.1", kTimeout, kTimeout, kTimeout, false, 0, QString(), QString()));
}

// A packet over and over, sent in blocks.
std::string block(const std::string& packet)
{
    std::string bytes;
    while (bytes.size() < 64 * 1024)
        bytes += packet;
    return bytes;
}

enum class Stage {
    Handshake, // connecting meets the hostile server
    Request,   // request() meets it
    Destroy,   // request() sets the target running; destroying the link meets it
};

struct HostileCase {
    const char* name;
    Stage stage;
    std::function<void(ScriptedGdbServer&)> prepare;
    std::function<void(GdbServerClientLink&)> request;
    // The deadline of request() on that link.
    std::function<uint64_t(const GdbServerClientLink&)> deadline;
};

const uint32_t kReadLength = 0x40;

void readMemory(GdbServerClientLink& link)
{
    uint8_t buffer[kReadLength];
    link.readMemory(0, kReadLength, buffer);
}

uint64_t readDeadline(const GdbServerClientLink& link)
{
    return link.dataDeadlineMs(kReadLength);
}

uint64_t runControlDeadline(const GdbServerClientLink& link)
{
    return link.runControlDeadlineMs();
}

void resume(GdbServerClientLink& link)
{
    link.resume();
}

// The memory read meets an endless stream of packet.
void endlessOnRead(ScriptedGdbServer& server, const std::string& packet)
{
    server.streamAfter("m0,40", block(packet), true);
}

// A trigger is met by an endless stream of console output.
void consoleOutputAfter(ScriptedGdbServer& server, const std::string& trigger)
{
    server.streamAfter(trigger, block(ScriptedGdbServer::frame("O41")), true);
}

const HostileCase kCases[] = {
    {"EndlessNegativeAcknowledgements", Stage::Request, [](ScriptedGdbServer& s) { endlessOnRead(s, "-"); }, readMemory,
     readDeadline},
    {"EndlessConsoleOutput", Stage::Request,
     [](ScriptedGdbServer& s) { endlessOnRead(s, ScriptedGdbServer::frame("O41")); }, readMemory, readDeadline},
    {"EndlessStopRepliesToAMemoryRead", Stage::Request,
     [](ScriptedGdbServer& s) { endlessOnRead(s, ScriptedGdbServer::frame("T05")); }, readMemory, readDeadline},
    {"EndlessFileRequests", Stage::Request,
     [](ScriptedGdbServer& s) { endlessOnRead(s, ScriptedGdbServer::frame("Fwrite,1,20000000,4")); }, readMemory,
     readDeadline},
    {"OneByteEveryHalfSecond", Stage::Request,
     [](ScriptedGdbServer& s) {
         s.streamAfter("m0,40", ScriptedGdbServer::frame(std::string(2 * kReadLength, '5')), false, 500);
     },
     readMemory, readDeadline},
    {"SilentAfterTheFirstRequest", Stage::Request,
     [](ScriptedGdbServer& s) {
         s.script().replies["m0,4"] = "01020304";
         s.streamAfter("m0,40", std::string(), false);
     },
     [](GdbServerClientLink& link) {
         uint8_t first[4];
         EXPECT_TRUE(link.readMemory(0, 4, first));
         readMemory(link);
     },
     readDeadline},
    {"InterruptAnsweredByConsoleOutputOnly", Stage::Request,
     [](ScriptedGdbServer& s) {
         s.script().replies["c"] = "";
         consoleOutputAfter(s, "\x03");
     },
     [](GdbServerClientLink& link) {
         link.resume();
         EXPECT_EQ(link.waitForReply(true), 0); // the empty reply scripted for "c"
         link.interrupt(true);
     },
     runControlDeadline},
    {"StepThatNeverStops", Stage::Request, [](ScriptedGdbServer& s) { consoleOutputAfter(s, "s"); },
     [](GdbServerClientLink& link) { link.step(true); }, runControlDeadline},
    {"MonitorCommandThatNeverEnds", Stage::Request,
     [](ScriptedGdbServer& s) { consoleOutputAfter(s, "qRcmd,7265736574"); },
     [](GdbServerClientLink& link) { link.monitorCommand("reset"); }, runControlDeadline},
    {"EndlessXferChunks", Stage::Handshake,
     [](ScriptedGdbServer& s) {
         s.script().features = "PacketSize=1000;qXfer:memory-map:read+";
         s.setResponder([&s](const std::string& body) {
             return ScriptedGdbServer::frame(body.compare(0, 6, "qXfer:") == 0 ? "ma" : s.script().answer(body));
         });
     },
     nullptr, nullptr},
    {"SilentAfterTheFirstPacket", Stage::Handshake,
     [](ScriptedGdbServer& s) { s.streamAfter("vMustReplyEmpty", std::string(), false); }, nullptr, nullptr},
    {"SilentWhileRunning", Stage::Destroy, [](ScriptedGdbServer& s) { s.streamAfter("c", std::string(), false); },
     resume, runControlDeadline},
    {"ConsoleOutputInsteadOfAStop", Stage::Destroy, [](ScriptedGdbServer& s) { consoleOutputAfter(s, "c"); }, resume,
     runControlDeadline},
};

class GdbLinkHostileServer : public ::testing::TestWithParam<HostileCase> {};

TEST_P(GdbLinkHostileServer, FailsWithinTheDeadline)
{
    const HostileCase& c = GetParam();
    ScriptedGdbServer server;
    c.prepare(server);
    const int64_t residentBefore = residentBytes();
    Clock::time_point start = Clock::now();
    if (c.stage == Stage::Handshake) {
        try {
            connectTo(server);
            ADD_FAILURE() << "connected";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, "request timed out");
        }
        // The handshake's requests move no data: the receive time-out bounds each.
        EXPECT_LT(msSince(start), int64_t(kTimeout) * 1000 + kSlackMs);
        EXPECT_LT(residentBytes() - residentBefore, kMaxGrowthBytes);
        return;
    }

    auto link = connectTo(server);
    const int64_t deadline = static_cast<int64_t>(c.deadline(*link));
    EXPECT_LE(deadline, int64_t(kTimeout) * 1000 + kSlackMs);
    start = Clock::now();
    if (c.stage == Stage::Request) {
        try {
            c.request(*link);
            ADD_FAILURE() << "the request succeeded";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, "request timed out");
        }
        EXPECT_LT(msSince(start), deadline + kSlackMs);
        EXPECT_TRUE(link->isBroken());
        // A late reply must not pass for the answer to the next request.
        start = Clock::now();
        try {
            readMemory(*link);
            ADD_FAILURE() << "a broken link took a request";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, "link broken by an earlier failure");
        }
        EXPECT_LT(msSince(start), 100);
    } else {
        c.request(*link);
        EXPECT_FALSE(link->isStopped());
    }
    start = Clock::now();
    link.reset();
    EXPECT_LT(msSince(start), 2000);
    EXPECT_LT(residentBytes() - residentBefore, kMaxGrowthBytes);
}

INSTANTIATE_TEST_SUITE_P(Servers, GdbLinkHostileServer, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& param) { return param.param.name; });

// Deadlines grow with the bytes a request moves; run control takes the
// receive time-out, a data request at most requestSeconds of it.
TEST(GdbLinkDeadlines, ScaleWithTheTransfer)
{
    for (const unsigned timeout : {1u, 60u}) {
        ScriptedGdbServer server;
        GdbServerClientLink link(nullptr, 32, server.port(), "127.0.0.1", 1, timeout, timeout, false, 0, QString(),
                                 QString());
        const uint64_t base = std::min(timeout, GdbServerClientLink::requestSeconds) * 1000;
        EXPECT_EQ(link.dataDeadlineMs(0), base);
        EXPECT_EQ(link.dataDeadlineMs(GdbServerClientLink::bytesPerSecond * 4), base + 4000);
        EXPECT_EQ(link.runControlDeadlineMs(), timeout * 1000);
    }
}

} // namespace
