// The serial loader against a loader played on the master side of a
// pseudo-terminal: the requests on the wire, the replies it accepts and
// refuses, its settings and the serial line they give.
#include "LoaderTestSupport.h"

#include "base/HException.h"
#include "base/HSerialLink.h"
#include "base/HostServices.h"
#include "base/XMLDocument.h"
#include "base/XMLNode.h"
#include "project/options/PropertyValueList.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace std::string_literals;

// Drives a serial loader client over a pseudo-terminal with a fake loader at the far end, and
// checks the bytes sent and the handling of the replies. A test can queue replies with script;
// once they are used up, the fake answers by itself. The recorded requests come back in the order
// sent, so a test that began by connecting finds the connect at index 0. A request is a command
// byte, these four constant bytes, then any arguments as 32-bit little-endian numbers and any
// data. The s suffix keeps zero bytes inside the strings.
const std::string kHeaderTail = "\x4D\x39\xEA\xF6"s;

// The message of the HException that call throws; empty when it throws none.
std::string failure(const std::function<void()>& call)
{
    // Other exception types are not caught here and fail the test through GoogleTest.
    try {
        call();
    } catch (const HException& e) {
        return e.message;
    }
    return std::string();
}

// The pointer is valid only as long as the string. Called with a literal, it points into a
// temporary that lives until the end of the calling statement, which is enough for a transfer.
const uint8_t* data(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

// LoaderSetup as a base gives each test its own fake loader, target and helper under short names.
class Loader : public ::testing::Test, public LoaderSetup {
protected:
    // Adds one request to the record. The assertion leaves only this helper when it fails, not the
    // test that called it.
    void connectTarget()
    {
        target.connect(QStringLiteral("unused"), true);
        ASSERT_TRUE(target.isConnected());
    }
};

TEST_F(Loader, WritesAndReadsMemoryWithOneRequestEach)
{
    connectTarget();
    target.writeBytes(0x20000000, 4, data("\x11\x22\x33\x44"));
    uint8_t buffer[4] = {};
    EXPECT_TRUE(target.readBytes(0x20000000, 4, buffer));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "\x11\x22\x33\x44");

    const std::vector<FakeLoader::Request> requests = loader.requests();
    // Connect, write and read, one request each.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].bytes, "\x01"s + kHeaderTail);
    // The address 0x20000000 travels as 00 00 00 20 and the length 4 as 04 00 00 00, followed by
    // the data. The read request below has the same layout with nothing after the length.
    EXPECT_EQ(requests[1].bytes, "\x03\x4D\x39\xEA\xF6\x00\x00\x00\x20\x04\x00\x00\x00\x11\x22\x33\x44"s);
    EXPECT_EQ(requests[2].bytes, "\x04\x4D\x39\xEA\xF6\x00\x00\x00\x20\x04\x00\x00\x00"s);
}

// A read or write of 0 bytes is still one request with its reply, and moves no data.
TEST_F(Loader, ZeroLengthTransfersExchangeOnlyTheReply)
{
    connectTarget();
    // The replies are used in call order, so the read's comes first. Each is a tag and a status
    // with no data behind them.
    loader.script({"\xFB\x01"s, "\xFC\x01"s});
    uint8_t buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_TRUE(target.readBytes(0x100, 0, buffer));
    target.writeBytes(0x100, 0, buffer);
    // The value set beforehand is still there, so the empty read stored nothing.
    EXPECT_EQ(buffer[0], 0xAA);
    // The exchange after them still lines up.
    target.writeBytes(0x200, 2, data("\x5A\xA5"));
    EXPECT_TRUE(target.readBytes(0x200, 2, buffer));
    EXPECT_EQ(buffer[0], 0x5A);
    EXPECT_EQ(buffer[1], 0xA5);

    const std::vector<FakeLoader::Request> requests = loader.requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[1].bytes, "\x04\x4D\x39\xEA\xF6\x00\x01\x00\x00\x00\x00\x00\x00"s);
    EXPECT_EQ(requests[2].bytes, "\x03\x4D\x39\xEA\xF6\x00\x01\x00\x00\x00\x00\x00\x00"s);
}

TEST(LoaderConnect, BusyRepliesAreRetriedTenRequestsAtMost)
{
    struct Case {
        int busyReplies;
        bool connects;
    };
    for (const Case& c : {Case{9, true}, Case{10, false}}) {
        SCOPED_TRACE(c.busyReplies);
        LoaderSetup setup;
        // A known pause gives the time check below its lower bound of 9 * 20 = 180 ms.
        setup.target.busyPauseMs = 20;
        std::vector<std::string> replies(size_t(c.busyReplies), "\xFE\xFF"s);
        // After nine busy replies this is the tenth answer and connects. After ten it would be the
        // eleventh, which is not asked for.
        replies.push_back("\xFE\x01"s);
        setup.loader.script(replies);
        const uint32_t start = nowMs();
        EXPECT_EQ(failure([&] { setup.target.connect(QString(), true); }), c.connects ? "" : "connect failed");
        // A pause after every busy reply but the tenth.
        EXPECT_GE(nowMs() - start, 9u * 20u);
        EXPECT_EQ(setup.target.isConnected(), c.connects);
        const std::vector<FakeLoader::Request> requests = setup.loader.requests();
        EXPECT_EQ(requests.size(), 10u);
        for (const FakeLoader::Request& request : requests)
            EXPECT_EQ(request.bytes, "\x01"s + kHeaderTail);
    }
}

// A connect that fails leaves nothing open, and the next one works.
TEST_F(Loader, FailedConnectDropsTheLink)
{
    struct Case {
        std::string reply;
        std::string message;
    };
    // The right tag with status 0, a wrong tag, and a reply cut off after its tag.
    const Case cases[] = {
        {"\xFE\x00"s, "connect failed"},
        {"\x01\x01"s, "connect failed, unexpected tag returned"},
        {"\xFE"s, "hardware error: target JTAG adapter data link read timed out"},
    };
    // The cut-off reply has to wait out the timeout, so it is made short here and raised again for
    // the connects that should work.
    target.timeoutValue->setValue(QStringLiteral("100"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        loader.script({c.reply});
        EXPECT_EQ(failure([&] { target.connect(QString(), true); }), c.message);
        EXPECT_FALSE(target.isConnected());
        // A call made after the failure is refused before anything is sent, which the request
        // count at the end relies on.
        EXPECT_EQ(failure([&] { target.eraseAll(); }), "target not connected");
    }
    target.timeoutValue->setValue(QStringLiteral("1000"));
    connectTarget();
    // A second connect closes the open link and connects again.
    connectTarget();
    // Three failed connects and two good ones. Connecting again sends no disconnect request for
    // the link it closes.
    EXPECT_EQ(loader.requests().size(), 5u);
}

TEST_F(Loader, DisconnectFailureKeepsTheLink)
{
    connectTarget();
    // First the right tag with status 0, then a wrong tag. The third attempt finds the queue empty
    // and gets the fake's own good reply.
    loader.script({"\xFD\x00"s, "\xFE\x01"s});
    EXPECT_EQ(failure([&] { target.disconnect(); }), "disconnect failed");
    // The link has to survive the failure, or the attempts below could not send anything.
    EXPECT_TRUE(target.isConnected());
    EXPECT_EQ(failure([&] { target.disconnect(); }), "disconnect failed, unexpected tag returned");
    EXPECT_TRUE(target.isConnected());
    target.disconnect();
    EXPECT_FALSE(target.isConnected());
    EXPECT_EQ(loader.requests().back().bytes, "\x02"s + kHeaderTail);
    // Nothing is sent while disconnected.
    target.disconnect();
    // One connect and three disconnects; the call made while disconnected adds none.
    EXPECT_EQ(loader.requests().size(), 4u);
}

TEST_F(Loader, VerifyComparesTheLoadersChecksum)
{
    connectTarget();
    struct Case {
        std::string expected;
        std::string reply; // tag and status are not examined
        bool matches;
    };
    // A reply is a tag, a status and four checksum bytes. The second case differs from the first
    // in the lowest checksum byte, and empty data has the checksum 0. The first case matches in
    // spite of its zero tag and status.
    const Case cases[] = {
        {"abc", "\x00\x00\x73\xBB\x8C\x64"s, true},
        {"abc", "\xF8\x01\x74\xBB\x8C\x64"s, false},
        {"", "\xF8\x01\x00\x00\x00\x00"s, true},
        {"", "\xF8\x01\x73\xBB\x8C\x64"s, false},
    };
    for (const Case& c : cases) {
        loader.script({c.reply});
        EXPECT_EQ(target.verifyBytes(0x20000010, uint32_t(c.expected.size()), data(c.expected)), c.matches)
            << c.expected << " " << c.matches;
        // The lengths here are 0 and 3, so the low byte holds them and the other three stay zero.
        const std::string length(1, char(c.expected.size()));
        EXPECT_EQ(loader.requests().back().bytes,
                  "\x07"s + kHeaderTail + "\x10\x00\x00\x20"s + length + "\x00\x00\x00"s);
    }
    // Against the loader's own checksum of what was written.
    target.writeBytes(0x20000000, 5, data("hello"));
    EXPECT_TRUE(target.verifyBytes(0x20000000, 5, data("hello")));
    EXPECT_FALSE(target.verifyBytes(0x20000000, 5, data("hellO")));
    // One connect, four scripted verifies, one write and two more verifies.
    EXPECT_EQ(loader.requests().size(), 8u); // no read requests
}

// The environment's range erase cuts the range into the loader's erase blocks.
TEST_F(Loader, EnvironmentEraseGoesInEraseBlocks)
{
    connectTarget();
    MemoryRangeList erased;
    // 20000 bytes are sent as 0x2800 (10240) and 0x2620 (9760), the second starting at 0x08002800.
    target.eraseRange(target.memoryInterface(), &erased, 0x08000000, 20000);
    const std::vector<FakeLoader::Request> requests = loader.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].bytes, "\x05"s + kHeaderTail + "\x00\x00\x00\x08\x00\x28\x00\x00"s);
    EXPECT_EQ(requests[2].bytes, "\x05"s + kHeaderTail + "\x00\x28\x00\x08\x20\x26\x00\x00"s);
    // Both blocks join into one range whose high end is inclusive.
    ASSERT_EQ(erased.count(), 1);
    EXPECT_EQ(erased.at(0)->low(), 0x08000000u);
    EXPECT_EQ(erased.at(0)->high(), 0x08000000u + 20000 - 1);
    EXPECT_EQ(helper.events.last(), "end Erase successful");

    uint32_t start = 0;
    uint32_t length = 0;
    // Called directly, the memory interface reports back exactly the range it was given, without
    // rounding to erase blocks.
    target.memoryInterface()->eraseRange(0x123, 0x45, &start, &length);
    EXPECT_EQ(start, 0x123u);
    EXPECT_EQ(length, 0x45u);
}

// The target's erase-all is one command, without a progress group of its own.
TEST_F(Loader, EraseAllIsOneCommand)
{
    connectTarget();
    // Drops what connecting may have reported, so the check below sees only the erases.
    helper.events.clear();
    static_cast<TargetInterface&>(target).eraseAll();
    target.memoryInterface()->eraseAll();
    EXPECT_TRUE(helper.events.isEmpty());
    const std::vector<FakeLoader::Request> requests = loader.requests();
    // The call on the target and the one on its memory interface send the same command, with no
    // address or length.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].bytes, "\x06"s + kHeaderTail);
    EXPECT_EQ(requests[2].bytes, "\x06"s + kHeaderTail);
}

// The "timeout" setting is the time a reply may take.
TEST_F(Loader, ShortReplyFailsAfterTheTimeoutSetting)
{
    target.timeoutValue->setValue(QStringLiteral("150"));
    connectTarget();
    // Only the tag arrives, so the write waits for a status until the time is up.
    loader.script({"\xFC"s});
    const uint32_t start = nowMs();
    EXPECT_EQ(failure([&] { target.writeBytes(0x20000000, 1, data("x")); }),
              "hardware error: target JTAG adapter data link read timed out");
    const uint32_t elapsed = nowMs() - start;
    // The lower bound leaves 10 ms of slack under the 150 set above. The upper one is well below
    // the option's default of 5000, so a setting that was ignored would show.
    EXPECT_GE(elapsed, 140u);
    EXPECT_LT(elapsed, 2000u);
    // Unlike a failed connect, a failed write keeps the link open.
    EXPECT_TRUE(target.isConnected());
}

TEST_F(Loader, MissingPortFailsToOpen)
{
    QTemporaryDir dir;
    // A name inside a new, empty directory cannot exist, whatever ports the machine has.
    target.portValue->setValue(dir.path() + QStringLiteral("/ttyMissing"));
    EXPECT_EQ(failure([&] { target.connect(QString(), true); }), "open error No such file or directory(2)");
    EXPECT_FALSE(target.isConnected());
    EXPECT_EQ(loader.requests().size(), 0u);
}

// Every reply tag and failure status of the protocol, on a link of the test's own.
TEST_F(Loader, RepliesWithWrongTagsOrFailureStatusesThrow)
{
    // The protocol functions are called directly on this link, so the target stays unconnected in
    // this test.
    HSerialLink link(loader.slaveName.c_str(), 9600, 8, 0, 0, 0);
    link.setTimeout(500);
    uint8_t buffer[8];
    LoaderInfo info;
    struct Case {
        std::function<void()> call;
        std::string reply;
        std::string message;
    };
    // Where a call has two cases, one is a wrong tag with a good status and the other the right
    // tag with status 0. Replies have the full length of their kind; the information reply is a
    // tag and 76 bytes.
    const Case cases[] = {
        {[&] { loaderDisconnect(&link); }, "\xFE\x01"s, "disconnect failed, unexpected tag returned"},
        {[&] { loaderDisconnect(&link); }, "\xFD\x00"s, "disconnect failed"},
        {[&] { loaderWriteMemory(&link, 0, 1, buffer); }, "\xFB\x01"s, "memory write failed, unexpected tag returned"},
        {[&] { loaderWriteMemory(&link, 0, 1, buffer); }, "\xFC\x00"s, "memory write failed"},
        {[&] { loaderReadMemory(&link, 0, 1, buffer); }, "\xFC\x01"s, "memory read failed, unexpected tag returned"},
        {[&] { loaderReadMemory(&link, 0, 1, buffer); }, "\xFB\x00"s, "memory read failed"},
        {[&] { loaderEraseMemory(&link, 0, 1); }, "\xF9\x01"s, "memory erase failed, unexpected tag returned"},
        {[&] { loaderEraseMemory(&link, 0, 1); }, "\xFA\x00"s, "memory erase failed"},
        {[&] { loaderEraseAll(&link); }, "\xFA\x01\x00\x00"s, "memory erase all failed, unexpected tag returned"},
        {[&] { loaderEraseAll(&link); }, "\xF9\x00\x00\x00"s, "memory erase all failed"},
        {[&] { loaderGetInfo(&link, info); }, "\xF6"s + std::string(76, '\x01'),
         "get loader info failed, unexpected tag returned"},
        {[&] { loaderControl(&link, 1, 2, 3, 4); }, "\xF7\x00\x00\x00\x00"s, "control failed, unexpected tag returned"},
    };
    for (const Case& c : cases) {
        // One reply is queued just before its call, so bytes left unread by one case would spoil
        // the next.
        loader.script({c.reply});
        EXPECT_EQ(failure(c.call), c.message);
    }
    // After the failures the next exchange still lines up.
    loader.script({"\xFB\x01\x7E"s});
    loaderReadMemory(&link, 0, 1, buffer);
    EXPECT_EQ(buffer[0], 0x7E);
}

TEST_F(Loader, LoaderInformationAndControl)
{
    connectTarget();
    LoaderInfo info;
    target.getLoaderInfo(info);
    // The fake sends bytes counting up from 1, so each value shows its offset. 01 02 reads as
    // 0x0201, the seven words take 05 to 20, the tail 21 to 24 and the last forty bytes 25 to 4C,
    // 76 in all.
    EXPECT_EQ(info.head[0], 0x0201);
    EXPECT_EQ(info.head[1], 0x0403);
    EXPECT_EQ(info.words[0], 0x08070605u);
    EXPECT_EQ(info.words[6], 0x201F1E1Du);
    EXPECT_EQ(info.tail[0], 0x2221);
    EXPECT_EQ(info.tail[1], 0x2423);
    EXPECT_EQ(info.bytes[0], 0x25);
    EXPECT_EQ(info.bytes[39], 0x4C);

    // A second link to the same terminal while the target is still connected; requests from both
    // land in one record.
    HSerialLink link(loader.slaveName.c_str(), 9600, 8, 0, 0, 0);
    link.setTimeout(500);
    // The fake answers with the sum of the arguments: 1 + 2 + 3 + 0x100 = 0x106.
    EXPECT_EQ(loaderControl(&link, 1, 2, 3, 0x100), 0x106u);
    EXPECT_EQ(loaderMemoryCrc(&link, 0x20000000, 0), 0u);
    const std::vector<FakeLoader::Request> requests = loader.requests();
    // Connect, information, control and checksum.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[1].bytes, "\x08"s + kHeaderTail);
    EXPECT_EQ(requests[2].bytes,
              "\x09"s + kHeaderTail + "\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00\x00\x01\x00\x00"s);
}

TEST_F(Loader, MemoryOperationsNeedAConnection)
{
    // No test step has connected, so each of these calls must be refused before it uses a link.
    uint8_t buffer[1] = {};
    for (const std::function<void()>& call : std::vector<std::function<void()>>{
             [&] { target.writeBytes(0, 1, buffer); }, [&] { target.readBytes(0, 1, buffer); },
             [&] { target.verifyBytes(0, 1, buffer); }, [&] { target.eraseAll(); },
             [&] { target.memoryInterface()->eraseRange(0, 1, nullptr, nullptr); }})
        EXPECT_EQ(failure(call), "target not connected");
}

TEST(SerialLoaderSettings, DeclareFourSerialPortOptions)
{
    RecordingHelper helper;
    SerialLoaderTargetInterface target(&helper);
    EXPECT_EQ(target.name, "Serial Loader Target Interface");
    EXPECT_EQ(target.capabilityFlags, 0x14Fu);
    struct Row {
        PropertyClass* option;
        const char* key;
        unsigned type;
        const char* title;
        const char* description;
        int minimum;
        int maximum;
        const char* defaultValue;
    };
    // The rows stand in the order in which the target lists its values, because the loop below
    // compares them by index. The string option has no range and reports 0 for both limits.
    const Row rows[] = {
        {target.portClass, "port", PropertyClass::String, "Serial Port", "The serial port to use.", 0, 0,
         "/dev/tty.usbserial"},
        {target.baudRateClass, "baudrate", PropertyClass::IntegerRange, "Baud Rate", "The baud rate to use.", 0, 115200,
         "9600"},
        {target.bitsClass, "bits", PropertyClass::IntegerRange, "Byte Size",
         "The number of bits of a byte transmitted and received.", 5, 8, "8"},
        {target.timeoutClass, "timeout", PropertyClass::IntegerRange, "Timeout",
         "The communication timeout value in milliseconds.", 0, 10000, "5000"},
    };
    PropertyValueList values(true);
    target.propertyValues(values);
    ASSERT_EQ(values.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.key);
        EXPECT_EQ(values.at(i)->propertyClass(), row.option);
        EXPECT_EQ(values.at(i)->value(), row.defaultValue);
        EXPECT_EQ(row.option->name(), row.key);
        EXPECT_EQ(row.option->type(), row.type);
        EXPECT_EQ(row.option->group(), "Serial Port");
        EXPECT_EQ(row.option->title(), row.title);
        EXPECT_EQ(row.option->description(), row.description);
        EXPECT_EQ(row.option->minimum(), row.minimum);
        EXPECT_EQ(row.option->maximum(), row.maximum);
    }

    // The default port does not exist here: the open fails and nothing stays connected.
    struct stat info;
    // Skipped where the device exists, so the test does not open a real port.
    if (stat("/dev/tty.usbserial", &info) != 0) {
        EXPECT_EQ(failure([&] { target.connect(QStringLiteral("/dev/ttyS0"), true); }),
                  "open error No such file or directory(2)");
        EXPECT_FALSE(target.isConnected());
    }

    // Changed values are saved under their keys and read back.
    target.portValue->setValue(QStringLiteral("/dev/ttyUSB3"));
    target.timeoutValue->setValue(QStringLiteral("250"));
    XMLDocument document;
    document.setRoot(new XMLElement(duplicateString("target", 6)));
    target.saveSettings(*document.root());
    EXPECT_STREQ(document.root()->attribute("port"), "/dev/ttyUSB3");
    EXPECT_STREQ(document.root()->attribute("timeout"), "250");
    // The baud rate was not changed, so it is not written. Loading then finds no attribute and
    // keeps the default, as the last check shows.
    EXPECT_EQ(document.root()->attribute("baudrate"), nullptr);
    // A fresh object, so that changed values can only come from the document.
    SerialLoaderTargetInterface restored(&helper);
    EXPECT_TRUE(restored.loadSettings(*document.root()));
    EXPECT_EQ(restored.portValue->value(), "/dev/ttyUSB3");
    EXPECT_EQ(restored.timeoutValue->value(), "250");
    EXPECT_EQ(restored.baudRateValue->value(), "9600");
}

TEST_F(Loader, ConnectedTargetAddsTheDeviceType)
{
    connectTarget();
    PropertyValueList values(true);
    target.propertyValues(values);
    // The four settings keep their places and the device type is added at the end. The unconnected
    // target above lists only four.
    ASSERT_EQ(values.size(), 5);
    EXPECT_EQ(values.at(0), target.portValue);
    EXPECT_EQ(values.at(3), target.timeoutValue);
    EXPECT_EQ(values.at(4), target.deviceTypeValue);
}

// The port opens at the "baudrate" setting's speed with one stop bit and no
// flow control, whatever the connection string says; a pseudo-terminal keeps
// no byte size or parity to check.
TEST_F(Loader, LineSettingsFollowTheOptions)
{
    struct Case {
        const char* baudRate;
        speed_t speed;
    };
    // termios reports speeds as B constants, so each setting is paired with its constant and not
    // compared as a number.
    for (const Case& c : {Case{"9600", B9600}, Case{"115200", B115200}, Case{"1200", B1200}}) {
        SCOPED_TRACE(c.baudRate);
        termios t = loader.lineSettings();
        // Turns on two stop bits and both kinds of flow control first. Without this, the checks
        // below could pass on a line that connect had left alone.
        t.c_cflag |= CSTOPB | CRTSCTS;
        t.c_iflag |= IXON | IXOFF;
        loader.setLineSettings(t);
        target.baudRateValue->setValue(QLatin1String(c.baudRate));
        target.connect(QStringLiteral("/dev/ttyS0"), false);
        t = loader.lineSettings();
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
        // Closes the port so that the next round opens it again at the new speed.
        target.disconnect();
    }
}

} // namespace
