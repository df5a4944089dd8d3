// Recorded server sides of real sessions (qemu and gdbserver, tests/data/gdb)
// replayed to the link as they are, then damaged by seeded mutations: bit
// flips, cuts and inserted bytes. Every run ends with a result or an
// HException, each well within the socket time-outs.
#include "GdbRemoteHarness.h"
#include "TestSupport.h"

#include "target/gdb/GdbServerClientLink.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/ZqPaths.h"
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string transcript(const char* name)
{
    return readFile(std::string(std::string(ZQ_TEST_DATA_DIR) + "/gdb/") + name);
}

// A link over a socketpair whose server side plays the bytes, then drains.
class Replay {
public:
    explicit Replay(const std::string& bytes)
    {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        m_server = ends[0];
        m_client = ends[1];
        m_peer = std::thread([this, bytes] {
            size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = send(m_server, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                done += size_t(n);
            }
            shutdown(m_server, SHUT_WR);
            char block[4096];
            while (recv(m_server, block, sizeof block, 0) > 0) {
            }
        });
    }
    ~Replay()
    {
        link.reset();
        if (m_client >= 0 && !m_taken)
            close(m_client);
        if (m_peer.joinable())
            m_peer.join();
        if (m_server >= 0)
            close(m_server);
    }

    void connect()
    {
        m_taken = true;
        link = std::make_unique<GdbServerClientLink>(m_client, nullptr, 32, 1, 1, false,
                                                     GdbServerRegisters::GeneralAndIndividual, QString(), QString());
    }

    std::unique_ptr<GdbServerClientLink> link;

private:
    int m_server = -1;
    int m_client = -1;
    bool m_taken = false;
    std::thread m_peer;
};

// The qemu session as recorded: the handshake with its included documents,
// the general registers, memory, qemu's error reply and a breakpoint stop.
TEST(GdbTranscriptReplay, QemuSessionReplaysItsRequests)
{
    const std::string bytes = transcript("qemu-session.bin");
    ASSERT_FALSE(bytes.empty());
    Replay replay(bytes);
    ASSERT_NO_THROW(replay.connect());
    GdbServerClientLink& link = *replay.link;
    EXPECT_EQ(link.packetSize(), 0x1000u);
    ASSERT_EQ(link.registers().size(), 17u);
    EXPECT_EQ(link.registers().findRegister("xpsr")->registerNumber(), 25);
    link.registers().readGeneralRegisters(link);
    EXPECT_EQ(link.registers().generalSize(), 68);
    uint8_t bytesRead[64];
    EXPECT_TRUE(link.writeMemory(0x20000000, 16, bytesRead));
    EXPECT_TRUE(link.readMemory(0, 64, bytesRead));
    EXPECT_EQ(bytesRead[0] | bytesRead[1] << 8 | bytesRead[2] << 16 | uint32_t(bytesRead[3]) << 24, 0x20400000u);
    EXPECT_FALSE(link.readMemory(0x70000000, 4, bytesRead));
    EXPECT_STREQ(link.replyBuffer(), "E14");
}

// The gdbserver session: no-ack mode, the "g" reply with runs, the exit.
TEST(GdbTranscriptReplay, GdbServerSessionEndsWithTheExit)
{
    const std::string bytes = transcript("gdbserver-session.bin");
    ASSERT_FALSE(bytes.empty());
    Replay replay(bytes);
    ASSERT_NO_THROW(replay.connect());
    GdbServerClientLink& link = *replay.link;
    link.registers().readGeneralRegisters(link);
    link.resume();
    bool justStopped = false;
    const Clock::time_point start = Clock::now();
    while (!link.pollStop(&justStopped) && msSince(start) < 5000)
        usleep(1000);
    EXPECT_TRUE(justStopped);
    EXPECT_TRUE(link.hasExited());
}

// One damage of the transcript, chosen by the generator.
std::string mutate(const std::string& bytes, std::mt19937& random)
{
    std::string damaged = bytes;
    const auto at = [&](size_t size) { return size ? size_t(random() % size) : 0; };
    static const char special[] = "$#+-}*:;,OTWSEmlx03";
    switch (random() % 4) {
    case 0: // bit flips
        for (unsigned i = 0, n = 1 + random() % 4; i < n && !damaged.empty(); ++i)
            damaged[at(damaged.size())] ^= char(1u << (random() % 8));
        break;
    case 1: // a cut
        damaged.resize(at(damaged.size()));
        break;
    case 2: // inserted bytes, random or the protocol's own
        for (unsigned i = 0, n = 1 + random() % 8; i < n; ++i) {
            const char c = random() % 2 ? char(random()) : special[random() % (sizeof special - 1)];
            damaged.insert(at(damaged.size() + 1), 1, c);
        }
        break;
    default: // a span repeated
        if (!damaged.empty()) {
            const size_t from = at(damaged.size());
            const size_t length = 1 + at(std::min<size_t>(64, damaged.size() - from));
            damaged.insert(at(damaged.size() + 1), damaged.substr(from, length));
        }
        break;
    }
    return damaged;
}

TEST(GdbTranscriptMutation, DamagedTranscriptsEndInBoundedTime)
{
    for (const char* name : {"qemu-session.bin", "gdbserver-session.bin"}) {
        SCOPED_TRACE(name);
        const std::string bytes = transcript(name);
        ASSERT_FALSE(bytes.empty());
        std::mt19937 random(2027);
        long long slowest = 0;
        for (int i = 0; i < 300; ++i) {
            // The first byte is the harness's choice of link options.
            const std::string input = char(i % 16) + mutate(bytes, random);
            const Clock::time_point start = Clock::now();
            runGdbRemoteHarness(reinterpret_cast<const uint8_t*>(input.data()), input.size());
            slowest = std::max(slowest, msSince(start));
        }
        // The socket time-outs are one second: no run waited for one.
        EXPECT_LT(slowest, 900);
    }
}

} // namespace
