// A debugging session's server side as bytes: recorded from qemu through a
// proxy, replayed it comes to the same stop, frames, rows and values; the
// recording kept in tests/data/gdb, damaged by seeded mutations (bit flips,
// cuts, inserted bytes), always ends with a bounded stack and little CPU
// time. ZQ_RECORD_TRANSCRIPT=1 writes a new recording there.
#include "QemuSession.h"
#include "StopHarness.h"

#include "tests/target/gdb/RecordingProxy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>

namespace {

std::string transcriptPath()
{
    return std::string(ZQ_TEST_DATA_DIR) + "/gdb/debugger-session.bin";
}

int stopLine()
{
    return sessionprograms::lineOf("the innermost call");
}

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

TEST(StopTranscript, ARecordedSessionReplaysToTheSameStop)
{
    REQUIRE_QEMU_SESSION();
    const std::string elf = sessionprograms::sessionProgram(0);
    qemusession::Session session;
    ASSERT_TRUE(session.qemu.start(elf));
    std::string bytes;
    stopharness::Outcome live;
    {
        RecordingProxy proxy(session.qemu.port());
        ASSERT_NE(proxy.port(), 0);
        ASSERT_EQ(session.connect(proxy.port()), "");
        {
            GdbServerDebugger debugger(session.target.get(), nullptr, &session.files);
            live = stopharness::drive(debugger, elf, sessionprograms::sessionSource(), stopLine(), 60);
        }
        session.target->disconnect();
        ASSERT_TRUE(proxy.waitForEnd());
        bytes = proxy.serverBytes();
    }
    EXPECT_TRUE(live.stopped);
    EXPECT_EQ(live.frames, 5);
    EXPECT_GT(live.rows, 0u);
    EXPECT_EQ(live.values, 4);

    ElfDwarfFiles cache;
    // Once to read the symbol files into the cache, then the replay itself.
    stopharness::replay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), cache, elf,
                        sessionprograms::sessionSource(), stopLine(), 60);
    const stopharness::Outcome replayed =
        stopharness::replay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), cache, elf,
                            sessionprograms::sessionSource(), stopLine(), 60);
    EXPECT_TRUE(replayed == live);
    if (std::getenv("ZQ_RECORD_TRANSCRIPT"))
        std::ofstream(transcriptPath(), std::ios::binary) << bytes;
}

TEST(StopTranscript, MutatedRepliesEndWithABoundedStack)
{
    REQUIRE_SESSION_PROGRAMS();
    const std::string recorded = readFile(transcriptPath());
    ASSERT_GT(recorded.size(), 1000u);
    const std::string elf = sessionprograms::sessionProgram(0);
    ElfDwarfFiles cache;
    auto replay = [&](const std::string& bytes, int waitSeconds = 0) {
        return stopharness::replay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), cache, elf,
                                   sessionprograms::sessionSource(), stopLine(), waitSeconds);
    };
    // The recording as it is: the stop in the recursion, three deep. The
    // first replay reads the symbol files into the cache: a slow first read
    // would let the player send replies before they are asked for.
    replay(recorded, 60);
    const stopharness::Outcome whole = replay(recorded, 60);
    EXPECT_TRUE(whole.stopped);
    EXPECT_EQ(whole.frames, 5);

    // The damage goes to the replies after the handshake: the registers,
    // breakpoints, the stop and the memory of the stack.
    const size_t handshake = recorded.rfind("</feature>#");
    ASSERT_NE(handshake, std::string::npos);
    const size_t first = handshake + 13;
    std::mt19937 random(66);
    int stops = 0;
    for (int run = 0; run < 150; ++run) {
        std::string bytes = recorded;
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits && bytes.size() > first; ++e) {
            const size_t at = first + random() % (bytes.size() - first);
            switch (random() % 3) {
            case 0:
                bytes[at] = char(bytes[at] ^ (1 << (random() % 8)));
                break;
            case 1:
                bytes.resize(at);
                break;
            default:
                bytes.insert(at, 1 + random() % 8, char(random()));
                break;
            }
        }
        const double start = cpuSeconds();
        const stopharness::Outcome outcome = replay(bytes);
        EXPECT_LT(cpuSeconds() - start, 5.0) << "run " << run;
        EXPECT_LE(outcome.frames, GdbServerDebugger::defaultBacktrace) << "run " << run;
        stops += outcome.stopped;
    }
    // Damage after the stop leaves the stop itself.
    EXPECT_GT(stops, 15);
}

} // namespace
