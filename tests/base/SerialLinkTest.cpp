#include "TestSupport.h"
#include "base/HDataLink.h"
#include "base/HException.h"
#include "base/HSerialLink.h"
#include "base/HTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <set>
#include <sstream>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string systemError(const char* what, int error)
{
    return std::string(what) + " error " + std::strerror(error) + "(" + std::to_string(error) + ")";
}

// A pseudo-terminal pair: the link opens the slave by name, the test plays the
// device on the master side.
class SerialLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[128];
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0) << std::strerror(errno);
        slaveName = name;
        fcntl(master, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }

    void TearDown() override
    {
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }

    // Line settings as a separate program sees them.
    std::string stty()
    {
        int status = -1;
        const std::string text = commandOutput("stty -a -F " + slaveName + " 2>&1", &status);
        EXPECT_EQ(status, 0) << text;
        return text;
    }

    static std::set<std::string> words(const std::string& text)
    {
        std::string spaced = text;
        for (char& c : spaced) {
            if (c == ';')
                c = ' ';
        }
        std::istringstream in(spaced);
        std::set<std::string> result;
        std::string word;
        while (in >> word)
            result.insert(word);
        return result;
    }

    void writeToLink(const std::string& bytes)
    {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    std::string readFromLink(size_t count)
    {
        std::string bytes;
        const auto start = Clock::now();
        while (bytes.size() < count && msSince(start) < 2000) {
            char block[256];
            const ssize_t n = ::read(master, block, std::min(sizeof block, count - bytes.size()));
            if (n > 0)
                bytes.append(block, static_cast<size_t>(n));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return bytes;
    }

    int master = -1;
    int slave = -1;
    std::string slaveName;
};

struct LineCase {
    int baud, dataBits, parity, stopBits, flow;
    std::vector<std::string> expected;
};

class SerialLinkSettingsTest : public SerialLinkTest, public ::testing::WithParamInterface<LineCase> {};

} // namespace

// The slave starts with every setting the link must clear, so that a kept
// bit shows. A pseudo-terminal always reports cs8 and -parenb whatever it is
// given; the other settings are its own.
TEST_P(SerialLinkSettingsTest, AppliesLineSettings)
{
    const LineCase& c = GetParam();
    termios t;
    ASSERT_EQ(tcgetattr(slave, &t), 0);
    t.c_cflag |= PARODD | CSTOPB | CRTSCTS | HUPCL;
    t.c_cflag &= ~tcflag_t(CLOCAL);
    t.c_iflag |= IXON | IXOFF | INPCK;
    cfsetspeed(&t, B300);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &t), 0);

    HSerialLink link(slaveName.c_str(), c.baud, c.dataBits, c.parity, c.stopBits, c.flow);
    const std::string settings = stty();
    EXPECT_NE(settings.find("speed " + std::to_string(c.baud) + " baud"), std::string::npos) << settings;
    EXPECT_NE(settings.find("min = 0; time = 0"), std::string::npos) << settings;
    const std::set<std::string> flags = words(settings);
    for (const char* raw : {"clocal", "cread", "-hupcl", "-inpck", "-icanon", "-echo", "-isig", "-opost"})
        EXPECT_TRUE(flags.count(raw)) << raw << " missing in\n" << settings;
    for (const std::string& flag : c.expected)
        EXPECT_TRUE(flags.count(flag)) << flag << " missing in\n" << settings;
}

INSTANTIATE_TEST_SUITE_P(
    SerialLines, SerialLinkSettingsTest,
    ::testing::Values(LineCase{9600, 8, 0, 0, 0, {"-parodd", "-cstopb", "-crtscts", "-ixon", "-ixoff"}},
                      LineCase{115200, 7, 1, 1, 1, {"-parodd", "cstopb", "-crtscts", "ixon", "ixoff", "ixany"}},
                      LineCase{19200, 5, 2, 5, 2, {"parodd", "cstopb", "crtscts", "-ixon", "-ixoff", "-ixany"}},
                      // Out-of-range choices fall back to 8 bits, no parity, no flow control.
                      LineCase{57600, 9, 3, 0, 3, {"-cstopb", "-crtscts", "-ixon", "-ixoff"}},
                      LineCase{1000000, 6, 0, 0, 0, {"-cstopb"}}));

TEST_F(SerialLinkTest, ConfigurationFailuresThrowWithSystemErrorAndLeakNothing)
{
    const std::set<int> before = openFds();
    EXPECT_EQ(messageOf([] { HSerialLink("/nonexistent/tty", 9600, 8, 0, 0, 0); }), systemError("open", ENOENT));
    EXPECT_EQ(messageOf([] { HSerialLink("/dev/null", 9600, 8, 0, 0, 0); }), systemError("tcgetattr", ENOTTY));
    EXPECT_EQ(messageOf([this] { HSerialLink(slaveName.c_str(), 12345, 8, 0, 0, 0); }),
              systemError("tcsetattr", EINVAL));
    EXPECT_EQ(openFds(), before);
}

TEST_F(SerialLinkTest, DeviceIsCloseOnExecAndClosedWithTheLink)
{
    const std::set<int> before = openFds();
    {
        HSerialLink link(slaveName.c_str(), 9600, 8, 0, 0, 0);
        const std::set<int> during = openFds();
        ASSERT_EQ(during.size(), before.size() + 1);
        for (int fd : during) {
            if (!before.count(fd)) {
                EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
            }
        }
    }
    EXPECT_EQ(openFds(), before);
}

TEST_F(SerialLinkTest, ReadsAndWritesBytesUnchanged)
{
    HSerialLink link(slaveName.c_str(), 115200, 8, 0, 0, 0);
    const std::string sent("\x00\x11\r\n\x13\xff", 6);
    ASSERT_EQ(link.write(reinterpret_cast<const unsigned char*>(sent.data()), 6), 6);
    EXPECT_EQ(readFromLink(6), sent);

    writeToLink(sent);
    unsigned char got[6] = {};
    ASSERT_EQ(link.read(got, 6), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 6), sent);
    EXPECT_EQ(link.read(got, 0), 0);
    EXPECT_EQ(link.read(got, -3), 0);
}

TEST_F(SerialLinkTest, ReadTimeOuts)
{
    HSerialLink link(slaveName.c_str(), 9600, 8, 0, 0, 0);
    unsigned char buffer[10];

    link.setTimeouts(0, 100);
    auto start = Clock::now();
    EXPECT_EQ(link.read(buffer, 10), 0);
    EXPECT_LT(msSince(start), 100);

    // The default of 1000 ms: 4 of 10 bytes arrive.
    link.setTimeout(1000);
    writeToLink("abcd");
    start = Clock::now();
    EXPECT_EQ(link.read(buffer, 10), 4);
    const long waited = msSince(start);
    EXPECT_GE(waited, 950);
    EXPECT_LT(waited, 1600);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abcd");

    // Bytes that arrive in pieces within the time-out end the wait early.
    std::thread device([this] {
        for (const char* piece : {"0123", "456", "789"}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            writeToLink(piece);
        }
    });
    start = Clock::now();
    EXPECT_EQ(link.read(buffer, 10), 10);
    EXPECT_LT(msSince(start), 800);
    device.join();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 10), "0123456789");
}

TEST_F(SerialLinkTest, WriteTheDeviceCannotTakeStopsAtTheWriteTimeOut)
{
    HSerialLink link(slaveName.c_str(), 9600, 8, 0, 0, 0);
    link.setTimeouts(0, 100);
    const std::vector<unsigned char> data(4 << 20, 'x');
    const auto start = Clock::now();
    const int written = link.write(data.data(), static_cast<int>(data.size()));
    const long waited = msSince(start);
    EXPECT_GT(written, 0);
    EXPECT_LT(written, static_cast<int>(data.size()));
    EXPECT_GE(waited, 95);
    EXPECT_LT(waited, 600);
}

TEST_F(SerialLinkTest, HungUpLineEndsReadsAndDiscardWithoutHanging)
{
    HSerialLink link(slaveName.c_str(), 9600, 8, 0, 0, 0);
    close(slave);
    slave = -1;
    close(master);
    master = -1;
    unsigned char buffer[4];
    link.setTimeout(300);
    auto start = Clock::now();
    EXPECT_EQ(link.read(buffer, 4), 0);
    EXPECT_EQ(link.write(buffer, 4), 0);
    EXPECT_EQ(link.discardInput(), -1);
    EXPECT_LT(msSince(start), 1500);
}

TEST_F(SerialLinkTest, DiscardInputCountsUntilTheLineIsQuiet)
{
    HSerialLink link(slaveName.c_str(), 9600, 8, 0, 0, 0);
    writeToLink(std::string(100, 'z'));
    std::thread device([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        writeToLink("late");
    });
    const auto start = Clock::now();
    EXPECT_EQ(link.discardInput(), 104);
    device.join();
    EXPECT_GE(msSince(start), 340);
    EXPECT_EQ(link.discardInput(), 0);
}

TEST_F(SerialLinkTest, FlushDropsUnreadInput)
{
    HSerialLink link(slaveName.c_str(), 9600, 8, 0, 0, 0);
    writeToLink("stale");
    pollfd p = {slave, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 1000), 1);
    link.flush();
    link.setTimeouts(0, 0);
    unsigned char buffer[5];
    EXPECT_EQ(link.read(buffer, 5), 0);
}

TEST_F(SerialLinkTest, SpeedChangesAndModemLines)
{
    HSerialLink link(slaveName.c_str(), 9600, 8, 0, 0, 0);
    link.setBaudRate(57600);
    EXPECT_NE(stty().find("speed 57600 baud"), std::string::npos);
    EXPECT_EQ(messageOf([&] { link.setBaudRate(7); }), systemError("tcsetattr", EINVAL));
    EXPECT_NE(stty().find("speed 57600 baud"), std::string::npos);

    // A pseudo-terminal has no modem lines: the system call's failure comes back.
    EXPECT_EQ(link.setDTR(true), -1);
    EXPECT_EQ(link.setRTS(false), -1);
    EXPECT_EQ(link.drainOutput(), 0);
}

namespace {

class CountingLink : public HIOInterface {
public:
    explicit CountingLink(int* destroyed) : m_destroyed(destroyed) {}
    ~CountingLink() override { ++*m_destroyed; }
    int read(unsigned char*, int count) override { return count; }
    int write(const unsigned char*, int count) override { return count; }

private:
    int* m_destroyed;
};

class PassThrough : public HTransport {
public:
    using HTransport::HTransport;
    int read(unsigned char* buffer, int count) override { return m_link->read(buffer, count); }
    int write(const unsigned char* data, int count) override { return m_link->write(data, count); }
};

class RecordingDataLink : public HDataLink {
public:
    int read(unsigned char*, int) override { return 0; }
    int write(const unsigned char*, int) override { return 0; }
    void setTimeouts(unsigned readMs, unsigned writeMs) override
    {
        calls.push_back({readMs, writeMs});
        HDataLink::setTimeouts(readMs, writeMs);
    }
    std::vector<std::pair<unsigned, unsigned>> calls;
};

} // namespace

TEST(SerialLinkBase, TransportDestroysOnlyAnOwnedLink)
{
    int destroyed = 0;
    CountingLink kept(&destroyed);
    {
        PassThrough borrowing(&kept, false);
    }
    EXPECT_EQ(destroyed, 0);
    {
        PassThrough owning(new CountingLink(&destroyed), true);
    }
    EXPECT_EQ(destroyed, 1);
    {
        PassThrough empty(nullptr, true);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(SerialLinkBase, SetTimeoutGoesThroughSetTimeoutsAndReservedSlotsAnswerZero)
{
    RecordingDataLink link;
    link.setTimeout(250);
    ASSERT_EQ(link.calls.size(), 1u);
    EXPECT_EQ(link.calls[0], std::make_pair(250u, 250u));
    EXPECT_EQ(link.reserved1() + link.reserved2() + link.reserved3() + link.reserved4(), 0);
}
