// The link's memory, flash, register, run-control and monitor requests
// against a scripted server on loopback that plays a small target.
#include "ScriptedGdbServer.h"

#include "target/gdb/GdbServerClientLink.h"

#include "base/HException.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// These constants and the addresses in the memory map describe the same two areas of 64 KiB and
// have to be changed together.
const uint32_t ramStart = 0x20000000;
const uint32_t flashStart = 0x08000000;
const uint32_t areaSize = 0x10000;

const char* const memoryMap = "<memory-map>"
                              "<memory type=\"flash\" start=\"0x08000000\" length=\"0x10000\">"
                              "<property name=\"blocksize\">0x4000</property></memory>"
                              "<memory type=\"ram\" start=\"0x20000000\" length=\"0x10000\"/>"
                              "</memory-map>";

// Joins the texts, so a test compares the whole output and does not depend on how it was split
// into packets.
class OperationsConsoleRecorder : public GdbServerClientLinkHelper {
public:
    void consoleOutput(const char* text) override { output += text; }
    std::string output;
};

// Expects a hexadecimal digit and does not check for it. Setting bit 0x20 turns "A" to "F" into
// lowercase first, so both "A" and "a" give 10.
int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Answers memory and flash packets from its own RAM and flash, run control
// with a configurable stop reply, and everything else from the server's script.
class FakeTarget {
public:
    // The responder keeps a pointer to this object, so it must not be moved or copied once it is
    // registered. RAM starts as a pattern, 0x03, 0x0a, 0x11 and so on, which makes a misplaced
    // read visible. Flash starts as 0xff, like erased flash.
    explicit FakeTarget(ScriptedGdbServer& server) : m_server(server), ram(areaSize), flash(areaSize, 0xff)
    {
        for (size_t i = 0; i < ram.size(); ++i)
            ram[i] = static_cast<uint8_t>(i * 7 + 3);
        server.setResponder([this](const std::string& body) { return respond(body); });
        server.setInterruptHandler([] { return ScriptedGdbServer::frame("T02"); });
    }

    // The order of the checks is the rule of precedence: raw bytes, then scripted replies, then
    // the simulated memory. A test can therefore make one exact request fail while its neighbours
    // are still served.
    std::string respond(const std::string& body)
    {
        // The server calls this while the test's own thread may be copying the memory, so both
        // take the same lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto raw = rawReplies.find(body);
        if (raw != rawReplies.end())
            return raw->second;
        const auto fixed = m_server.script().replies.find(body);
        if (fixed != m_server.script().replies.end())
            return ScriptedGdbServer::frame(fixed->second);
        unsigned address = 0, length = 0;
        int header = 0;
        // The %n stores how many characters were used and does not count in the result of sscanf.
        // Comparing it with the body size turns away a request with anything behind the length;
        // "m20000000,2" uses all 11 characters.
        if (std::sscanf(body.c_str(), "m%x,%x%n", &address, &length, &header) == 2 &&
            static_cast<size_t>(header) == body.size()) {
            uint8_t* bytes = area(address, length);
            if (!bytes)
                return ScriptedGdbServer::frame("E14");
            return ScriptedGdbServer::frame(
                ScriptedGdbServer::hex(std::string(reinterpret_cast<char*>(bytes), length)));
        }
        // A header above zero proves that the colon was there, because %n is reached only after it
        // matched.
        if (std::sscanf(body.c_str(), "M%x,%x:%n", &address, &length, &header) == 2 && header > 0) {
            uint8_t* bytes = area(address, length);
            // The data must hold exactly two digits per byte. In "M20000000,2:0102" the header has
            // 12 characters and the body 12 + 2 * 2 = 16.
            if (!bytes || body.size() != header + 2 * size_t(length))
                return ScriptedGdbServer::frame("E01");
            for (unsigned i = 0; i < length; ++i)
                bytes[i] =
                    static_cast<uint8_t>(hexValue(body[header + 2 * i]) << 4 | hexValue(body[header + 2 * i + 1]));
            return ScriptedGdbServer::frame("OK");
        }
        if (std::sscanf(body.c_str(), "vFlashWrite:%x:%n", &address, &header) == 1 && header > 0) {
            std::string data;
            // Undoes the binary escape: "}" is dropped and the byte behind it XORed with 0x20, so
            // "}]" becomes 0x7d. A "}" at the very end has no partner and is taken as it is.
            for (size_t i = header; i < body.size(); ++i)
                data += body[i] == '}' && i + 1 < body.size() ? static_cast<char>(body[++i] ^ 0x20) : body[i];
            uint8_t* bytes = area(address, static_cast<uint32_t>(data.size()));
            // area() accepts RAM too, so the flash range is checked separately.
            if (!bytes || address < flashStart || address >= flashStart + areaSize)
                return ScriptedGdbServer::frame("E01");
            std::memcpy(bytes, data.data(), data.size());
            return ScriptedGdbServer::frame("OK");
        }
        // Returned without a frame around it, so a test can give several frames in a row, or
        // nothing at all for a target that keeps running.
        if (body == "c" || body == "s" || body == "vCont;c:0" || body == "vCont;s:0")
            return stopReply;
        return ScriptedGdbServer::frame(m_server.script().answer(body));
    }

    // Bytes of either area, or null when the range leaves it.
    uint8_t* area(uint32_t address, uint32_t length)
    {
        for (auto* a : {&ram, &flash}) {
            const uint32_t start = a == &ram ? ramStart : flashStart;
            // The sums are made in 64 bits. In 32 bits, 0xfffffff0 plus a length of 0x20 would
            // wrap to 0x10 and look as if it lay below the end of the area.
            if (address >= start && uint64_t(address) + length <= uint64_t(start) + a->size())
                return a->data() + (address - start);
        }
        return nullptr;
    }
    // Gives out a copy, so the caller can compare at leisure without holding the lock.
    std::vector<uint8_t> ramCopy()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return ram;
    }
    std::vector<uint8_t> flashCopy()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return flash;
    }

    // Raw bytes that answer a request body, before everything else.
    std::map<std::string, std::string> rawReplies;
    // The raw bytes that answer a resume or step, nothing when empty.
    std::string stopReply;

private:
    ScriptedGdbServer& m_server;
    std::mutex m_mutex;
    std::vector<uint8_t> ram;
    std::vector<uint8_t> flash;
};

// One server, its simulated target and a connected link, built in that order. Each table row and
// test makes its own, so memory and run state do not carry over.
struct Connection {
    explicit Connection(const std::string& features, int registerAccess = 0,
                        const std::map<std::string, std::string>& documents = {},
                        const std::map<std::string, std::string>& replies = {}, const QString& logFile = QString())
        : target(server)
    {
        // The script has to be complete before the link is made, because the link's constructor
        // already asks for the features and documents.
        server.script().features = features;
        server.script().documents = documents;
        server.script().replies = replies;
        link.reset(new GdbServerClientLink(&console, 32, server.port(), "127.0.0.1", 2, 5, 5, false, registerAccess,
                                           logFile, QString()));
        // Remembers how many frames connecting took. The number depends on the features, so tests
        // cannot assume a fixed one.
        handshakeFrames = server.received().size();
    }

    // The bodies received after the handshake, once a closing "qRcmd,"
    // showed that everything sent before it has arrived.
    std::vector<std::string> requests()
    {
        // The command waits for its reply, and the server answers in order, so once it returns the
        // earlier requests have been recorded. It throws on a target that has exited, so such a
        // test has to count the frames itself.
        link->monitorCommand("");
        std::vector<std::string> all = server.received();
        EXPECT_EQ(all.back(), "qRcmd,");
        // Cuts off the handshake in front and the closing command at the end.
        return std::vector<std::string>(all.begin() + static_cast<long>(handshakeFrames), all.end() - 1);
    }

    // For stops that arrive on their own time. It gives up after five seconds and returns false;
    // on success justStopped holds the result of the last poll.
    bool pollUntilStopped(bool* justStopped)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            if (link->pollStop(justStopped))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The order of the members matters. The link is destroyed first, while target and server still
    // exist to answer the interrupt it sends when the target was left running.
    ScriptedGdbServer server;
    FakeTarget target;
    OperationsConsoleRecorder console;
    std::unique_ptr<GdbServerClientLink> link;
    size_t handshakeFrames = 0;
};

// The map is needed for any flash request; without it the link refuses them.
std::string flashFeatures()
{
    return "PacketSize=1000;qXfer:memory-map:read+";
}

// Builds the expected headers of consecutive chunks, each address being the one before plus its
// size. For 'm' and sizes 2044 and 2044 from 0x20000000 it gives "m20000000,7fc" and
// "m200007fc,7fc".
std::vector<std::string> chunkRequests(char kind, uint32_t address, std::initializer_list<uint32_t> sizes)
{
    std::vector<std::string> out;
    char text[64];
    for (uint32_t size : sizes) {
        std::snprintf(text, sizeof text, kind == 'm' ? "m%x,%x" : "M%x,%x:", address, size);
        out.push_back(text);
        address += size;
    }
    return out;
}

// Request bodies with the data after "M...:" cut off, to compare headers.
std::vector<std::string> headers(std::vector<std::string> bodies)
{
    for (std::string& body : bodies)
        if (body[0] == 'M')
            body.resize(body.find(':') + 1);
    return bodies;
}

// Puts the given registers into one feature of a target description, the document the link reads
// on connecting when the server offers features.
std::string targetXml(const std::string& registers)
{
    return "<target><feature name=\"org.gnu.gdb.arm.m-profile\">" + registers + "</feature></target>";
}

// One row: how to connect, what to do with the link, and the exact bodies that may go out after
// the handshake, in order. An empty list therefore states that nothing was sent.
struct OperationCase {
    const char* name;
    std::string features;
    int registerAccess;
    std::map<std::string, std::string> documents;
    std::map<std::string, std::string> replies;
    std::function<void(Connection&)> call;
    std::vector<std::string> requests;
};

TEST(GdbOperations, ExamplesAsOneTable)
{
    const std::string flashBlock(1984, '\x7d');
    // Each 0x7d becomes two characters, since 0x7d XOR 0x20 is 0x5d, the "]".
    std::string escapedBlock;
    for (size_t i = 0; i < flashBlock.size(); ++i)
        escapedBlock += "}]";
    const OperationCase cases[] = {
        {"a register without regnum counts on from the one before",
         "PacketSize=1000;qXfer:features:read+",
         2,
         {{"features:target.xml",
           targetXml("<reg name=\"r0\" bitsize=\"32\" regnum=\"25\"/><reg name=\"R1\" bitsize=\"32\"/>")}},
         {{"p1a", "78563412"}},
         [](Connection& c) {
             // The description spells the register "R1"; the lookup finds it under the lowercase
             // name.
             auto r1 = c.link->registers().findRegister("r1");
             ASSERT_NE(r1, c.link->registers().end());
             // The register before it has number 25, so this one gets 26, which the request "p1a"
             // carries in hexadecimal.
             EXPECT_EQ(r1->registerNumber(), 26);
             uint64_t value = 0;
             EXPECT_TRUE(r1->readRegister(*c.link, &value));
             // The register bytes arrive lowest first, so 78 56 34 12 is 0x12345678.
             EXPECT_EQ(value, 0x12345678u);
         },
         {"p1a"}},
        {"a run of zero and a blank gives two zero bytes",
         "PacketSize=1000;qXfer:features:read+",
         2,
         {{"features:target.xml", targetXml("<reg name=\"r0\" bitsize=\"24\"/>")}},
         {{"p0", "0* 12"}},
         [](Connection& c) {
             // Starts as 1 so that a value left unwritten would show. A blank is character 32 and
             // stands for 32 - 29 = 3 more zeros, so "0* 12" expands to 000012. Read lowest byte
             // first, the three bytes give 0x120000.
             uint64_t value = 1;
             EXPECT_TRUE(c.link->registers().front().readRegister(*c.link, &value));
             EXPECT_EQ(value, 0x120000u);
         },
         {"p0"}},
        {"a read of 10000 bytes at packet size 4096",
         "PacketSize=1000",
         0,
         {},
         {},
         [](Connection& c) {
             // A chunk of 2044 bytes takes 4088 digits and fits the packet of 4096. Four of them
             // are 8176 bytes, which leaves 1824 for the last.
             std::vector<uint8_t> buffer(10000);
             EXPECT_TRUE(c.link->readMemory(ramStart, 10000, buffer.data()));
             const std::vector<uint8_t> ram = c.target.ramCopy();
             EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), ram.begin()));
         },
         chunkRequests('m', ramStart, {2044, 2044, 2044, 2044, 1824})},
        {"a write of 10000 bytes at packet size 4096",
         "PacketSize=1000",
         0,
         {},
         {},
         [](Connection& c) {
             std::vector<uint8_t> data(10000);
             // The pattern repeats after 251 bytes, which does not divide the chunk size of 1984,
             // so a chunk written to another chunk's address would not match.
             for (size_t i = 0; i < data.size(); ++i)
                 data[i] = static_cast<uint8_t>(i % 251);
             // Writes use smaller chunks than reads, because the header with address and length
             // shares the packet with the data: 1984 bytes are 3968 digits. Five chunks make 9920
             // bytes and leave 80.
             EXPECT_TRUE(c.link->writeMemory(ramStart + 0x100, 10000, data.data()));
             const std::vector<uint8_t> ram = c.target.ramCopy();
             EXPECT_TRUE(std::equal(data.begin(), data.end(), ram.begin() + 0x100));
         },
         chunkRequests('M', ramStart + 0x100, {1984, 1984, 1984, 1984, 1984, 80})},
        {"1984 bytes of 0x7d go out escaped in one flash write",
         flashFeatures(),
         0,
         {{"memory-map:", memoryMap}},
         {},
         [flashBlock](Connection& c) {
             // The worst case for escaping. The data doubles to 3968 bytes and has 20 bytes of
             // header in front, and it still goes out as one packet below 4096.
             EXPECT_TRUE(c.link->flashWrite(flashStart, 1984, reinterpret_cast<const uint8_t*>(flashBlock.data())));
             const std::vector<uint8_t> flash = c.target.flashCopy();
             EXPECT_EQ(std::string(flash.begin(), flash.begin() + 1984), flashBlock);
             // The first byte behind the block is still erased, so no escape character was stored
             // as data.
             EXPECT_EQ(flash[1984], 0xff);
         },
         {"vFlashWrite:8000000:" + escapedBlock}},
        {"the monitor command reset",
         "PacketSize=1000",
         0,
         {},
         {},
         [](Connection& c) { c.link->monitorCommand("reset"); },
         {"qRcmd,7265736574"}},
        {"console output of a monitor command reaches the helper",
         "PacketSize=1000",
         0,
         {},
         {},
         [](Connection& c) {
             // 68616c74 is "halt". The output frame comes first and the "OK" ends the command, so
             // the helper must have the text by the time monitorCommand returns.
             c.target.rawReplies["qRcmd,68616c74"] =
                 ScriptedGdbServer::frame("O" + ScriptedGdbServer::hex("halted\n")) + ScriptedGdbServer::frame("OK");
             c.link->monitorCommand("halt");
             EXPECT_EQ(c.console.output, "halted\n");
         },
         {"qRcmd,68616c74"}},
        {"the memory gate sends nothing while the target runs",
         "PacketSize=1000;vContSupported+",
         0,
         {},
         {},
         [](Connection& c) {
             c.link->resume();
             // With the gate closed, memory calls on a running target return false at once and do
             // not throw.
             c.link->setAllowMemoryAccessWhileRunning(false);
             uint8_t buffer[4] = {};
             EXPECT_FALSE(c.link->readMemory(ramStart, 4, buffer));
             EXPECT_FALSE(c.link->writeMemory(ramStart, 4, buffer));
             c.link->setAllowMemoryAccessWhileRunning(true);
             // A read of no bytes succeeds without a request, so the list below still holds
             // nothing but the continue.
             EXPECT_TRUE(c.link->readMemory(ramStart, 0, buffer));
         },
         {"vCont;c:0"}},
        {"resume twice sends one continue",
         "PacketSize=1000",
         0,
         {},
         {},
         [](Connection& c) {
             c.link->resume();
             // The link already regards the target as running. A second continue would be a packet
             // that the server does not expect before the stop.
             c.link->resume();
             EXPECT_FALSE(c.link->isStopped());
         },
         {"c"}},
        {"an error on the third chunk keeps the first two",
         "PacketSize=1000",
         0,
         {},
         {{"m20000ff8,7fc", "E14"}},
         [](Connection& c) {
             // The filler shows which part was written. The third chunk starts at 2 * 2044 = 4088,
             // or 0xff8, and that is the request scripted to fail.
             std::vector<uint8_t> buffer(3 * 2044, 0xaa);
             EXPECT_FALSE(c.link->readMemory(ramStart, 3 * 2044, buffer.data()));
             // Data from chunks that succeeded stays in the buffer although the call as a whole
             // returns false, so a caller must not take false to mean that the buffer is
             // untouched.
             const std::vector<uint8_t> ram = c.target.ramCopy();
             EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 2 * 2044, ram.begin()));
             EXPECT_EQ(buffer[2 * 2044], 0xaa);
             EXPECT_EQ(buffer.back(), 0xaa);
         },
         chunkRequests('m', ramStart, {2044, 2044, 2044})},
        {"without a memory map the flash requests send nothing",
         "PacketSize=1000",
         0,
         {},
         {},
         [](Connection& c) {
             // The same refusal holds for flashDone, so a caller cannot finish a sequence that was
             // never started.
             const uint8_t data[4] = {1, 2, 3, 4};
             EXPECT_FALSE(c.link->flashErase(flashStart, 0x4000));
             EXPECT_FALSE(c.link->flashWrite(flashStart, 4, data));
             EXPECT_FALSE(c.link->flashDone());
         },
         {}},
        {"flash erase, write and done with a memory map",
         flashFeatures(),
         0,
         {{"memory-map:", memoryMap}},
         {{"vFlashErase:08000000,00004000", "E01"}, {"vFlashDone", "E02"}},
         [](Connection& c) {
             // Holds the four characters that need an escape, together with a newline and zero
             // bytes that go out as they are. Seven bytes and four escapes make the 11 bytes
             // behind the 20 of the header.
             const uint8_t data[] = {0x00, '#', '$', '*', '}', 0x0a, 0x00};
             // The scripted E01 does not make flashErase return false, whereas the E02 for
             // vFlashDone does make flashDone fail.
             EXPECT_TRUE(c.link->flashErase(flashStart, 0x4000));
             EXPECT_TRUE(c.link->flashWrite(flashStart + 0x10, sizeof data, data));
             // An empty write succeeds and sends nothing, so it is absent from the expected
             // requests.
             EXPECT_TRUE(c.link->flashWrite(flashStart, 0, data));
             EXPECT_FALSE(c.link->flashDone());
             const std::vector<uint8_t> flash = c.target.flashCopy();
             EXPECT_EQ(std::memcmp(flash.data() + 0x10, data, sizeof data), 0);
         },
         {"vFlashErase:08000000,00004000", std::string("vFlashWrite:8000010:\0}\x03}\x04}\x0a}]\n\0", 20 + 11),
          "vFlashDone"}},
        {"interrupt with wait takes the stop reply",
         "PacketSize=1000;vContSupported+",
         0,
         {},
         {},
         [](Connection& c) {
             c.server.setInterruptHandler([] { return ScriptedGdbServer::frame("T02"); });
             c.link->resume();
             c.link->interrupt(true);
             EXPECT_TRUE(c.link->isStopped());
             EXPECT_EQ(c.server.interruptsReceived(), 1);
             // The target is stopped by now, so no second interrupt byte goes out. A server would
             // otherwise act on it at some later point.
             c.link->interrupt(true);
             EXPECT_EQ(c.server.interruptsReceived(), 1);
             bool justStopped = true;
             EXPECT_TRUE(c.link->pollStop(&justStopped));
             // The waiting interrupt already took the stop, so pollStop has nothing new to
             // announce.
             EXPECT_FALSE(justStopped);
         },
         {"vCont;c:0"}},
        {"interrupt without wait leaves the stop to pollStop",
         "PacketSize=1000",
         0,
         {},
         {},
         [](Connection& c) {
             c.server.setInterruptHandler([] { return ScriptedGdbServer::frame("T02"); });
             c.link->resume();
             c.link->interrupt(false);
             // The reply may have arrived already, but the state changes only when pollStop takes
             // it.
             EXPECT_FALSE(c.link->isStopped());
             bool justStopped = false;
             EXPECT_TRUE(c.pollUntilStopped(&justStopped));
             EXPECT_TRUE(justStopped);
             EXPECT_EQ(c.server.interruptsReceived(), 1);
         },
         {"c"}},
        {"step with wait stays stopped",
         "PacketSize=1000;vContSupported+",
         0,
         {},
         {},
         [](Connection& c) {
             // Has to be set before the step, since the target answers from it at once.
             c.target.stopReply = ScriptedGdbServer::frame("T05");
             c.link->step(true);
             EXPECT_TRUE(c.link->isStopped());
             bool justStopped = true;
             // As with the waiting interrupt, the caller has seen this stop already and it is not
             // reported again.
             EXPECT_TRUE(c.link->pollStop(&justStopped));
             EXPECT_FALSE(justStopped);
         },
         {"vCont;s:0"}},
        {"step without wait runs until pollStop sees the stop",
         "PacketSize=1000",
         0,
         {},
         {},
         [](Connection& c) {
             c.target.stopReply = ScriptedGdbServer::frame("T05");
             c.link->step(false);
             EXPECT_FALSE(c.link->isStopped());
             bool justStopped = false;
             EXPECT_TRUE(c.pollUntilStopped(&justStopped));
             EXPECT_TRUE(justStopped);
             // A second step is possible only because the poll before it took the first stop; the
             // two "s" requests show that both went out.
             c.link->step(false);
             EXPECT_TRUE(c.pollUntilStopped(&justStopped));
         },
         {"s", "s"}},
        {"pollStop reports just stopped once, with console output on the way",
         "PacketSize=1000",
         0,
         {},
         {},
         [](Connection& c) {
             // Output and stop arrive together. The poll must hand the output to the helper and go
             // on to the stop behind it.
             c.target.stopReply =
                 ScriptedGdbServer::frame("O" + ScriptedGdbServer::hex("bp\n")) + ScriptedGdbServer::frame("T05");
             c.link->resume();
             bool justStopped = false;
             EXPECT_TRUE(c.pollUntilStopped(&justStopped));
             EXPECT_TRUE(justStopped);
             EXPECT_EQ(c.console.output, "bp\n");
             EXPECT_TRUE(c.link->pollStop(&justStopped));
             EXPECT_FALSE(justStopped);
             // After a stop that was taken the link sends a new continue, unlike a resume on a
             // target that is still running.
             c.link->resume();
         },
         {"c", "c"}},
    };
    for (const OperationCase& row : cases) {
        SCOPED_TRACE(row.name);
        try {
            // Made inside the try block, so a handshake that fails is reported for this row and
            // the remaining rows still run.
            Connection c(row.features, row.registerAccess, row.documents, row.replies);
            row.call(c);
            // The data of memory writes is cut from both sides. It is checked through the target's
            // memory in the rows that write.
            EXPECT_EQ(headers(c.requests()), headers(row.requests));
        } catch (const HException& e) {
            ADD_FAILURE() << e.message;
        }
    }
}

// The target's RAM from 0x20000001 on holds 0x0a, 0x11, ...: a reply of
// fewer bytes than asked is followed by a request for the rest.
TEST(GdbOperations, MemoryRepliesAreDecodedWithinTheChunk)
{
    // Each row gives the reply to the first request, whether the read succeeds, the resulting
    // buffer and the requests it took. In the last rows the character behind "*" is 34 or 33, so 5
    // or 4 more digits follow, giving aaaaaa and 000005. Both are three bytes for a request of
    // two, and the third has to be dropped.
    struct {
        const char* reply;
        bool read;
        std::vector<uint8_t> bytes;
        std::vector<std::string> requests;
    } const cases[] = {
        {"0aFf", true, {0x0a, 0xff, 0xee, 0xee}, {"m20000000,2"}},
        {"11223344556677", true, {0x11, 0x22, 0xee, 0xee}, {"m20000000,2"}},
        {"12", true, {0x12, 0x0a, 0xee, 0xee}, {"m20000000,2", "m20000001,1"}},
        {"123", true, {0x12, 0x0a, 0xee, 0xee}, {"m20000000,2", "m20000001,1"}},
        {"12xx", true, {0x12, 0x0a, 0xee, 0xee}, {"m20000000,2", "m20000001,1"}},
        // Uppercase data is no error reply.
        {"EF01", true, {0xef, 0x01, 0xee, 0xee}, {"m20000000,2"}},
        {"FF01", true, {0xff, 0x01, 0xee, 0xee}, {"m20000000,2"}},
        // Nothing read: empty, not hexadecimal, a lone digit, an error.
        {"", false, {0xee, 0xee, 0xee, 0xee}, {"m20000000,2"}},
        {"1x22", false, {0xee, 0xee, 0xee, 0xee}, {"m20000000,2"}},
        {"7*", false, {0xee, 0xee, 0xee, 0xee}, {"m20000000,2"}},
        {"E14", false, {0xee, 0xee, 0xee, 0xee}, {"m20000000,2"}},
        // Runs: "*" and n stand for n - 29 more of the character before.
        {"a*\"", true, {0xaa, 0xaa, 0xee, 0xee}, {"m20000000,2"}},
        {"0*!5", true, {0x00, 0x00, 0xee, 0xee}, {"m20000000,2"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.reply);
        // Only the first request is scripted. A request for the rest at 0x20000001 is answered
        // from RAM, which holds 0x0a there.
        Connection c("PacketSize=1000", 0, {}, {{"m20000000,2", row.reply}});
        // Twice as long as the read, so a reply with too much data would overwrite the filler
        // behind the second byte.
        std::vector<uint8_t> buffer(4, 0xee);
        EXPECT_EQ(c.link->readMemory(ramStart, 2, buffer.data()), row.read);
        EXPECT_EQ(buffer, row.bytes);
        EXPECT_EQ(c.requests(), row.requests);
    }
}

// Binary object data comes back unescaped: "}" and the byte XOR 0x20.
TEST(GdbOperations, ObjectReadsUnescapeTheirData)
{
    Connection c("PacketSize=1000;qXfer:features:read+");
    // The "l" marks the last part and does not belong to the data. "}]", "}\x03", "}\x04" and
    // "}\x0a" stand for "}", "#", "$" and "*", characters that have a meaning of their own in a
    // frame.
    c.target.rawReplies["qXfer:features:read:x.xml:0,ffe"] = ScriptedGdbServer::frame("l<a>}]}\x03}\x04}\x0a</a>");
    EXPECT_EQ(c.link->readXferObject("features", "x.xml"), QStringLiteral("<a>}#$*</a>"));
}

TEST(GdbOperations, SmallestPacketSizeStillMovesData)
{
    Connection c("PacketSize=80;qXfer:memory-map:read+", 0, {{"memory-map:", memoryMap}});
    const uint8_t data[] = {1, 2, 3};
    // The room left for write data at this size is so small that each byte gets a packet of its
    // own. A chunk size worked out as zero would never finish.
    EXPECT_TRUE(c.link->writeMemory(ramStart, 3, data));
    EXPECT_TRUE(c.link->flashWrite(flashStart, 3, data));
    uint8_t back[100] = {};
    // Reads get 60 bytes, or 0x3c, per packet here, so 100 bytes take a second request for the
    // remaining 40, or 0x28.
    EXPECT_TRUE(c.link->readMemory(ramStart, 100, back));
    EXPECT_EQ(std::memcmp(back, data, 3), 0);
    EXPECT_EQ(c.target.flashCopy()[2], 3);

    // "qRcmd," and two digits per byte must fit 127 bytes.
    EXPECT_NO_THROW(c.link->monitorCommand(std::string(60, 'x').c_str()));
    try {
        // 60 characters need 6 + 120 = 126 bytes, 61 need 128. The length is checked before
        // sending, so the long command does not appear among the requests below.
        c.link->monitorCommand(std::string(61, 'x').c_str());
        ADD_FAILURE() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "remote command too long");
    }
    EXPECT_EQ(headers(c.requests()),
              (std::vector<std::string>{"M20000000,1:", "M20000001,1:", "M20000002,1:", "vFlashWrite:8000000:\1",
                                        "vFlashWrite:8000001:\2", "vFlashWrite:8000002:\3", "m20000000,3c",
                                        "m2000003c,28", "qRcmd," + ScriptedGdbServer::hex(std::string(60, 'x'))}));
}

// Both an error and an empty reply, which is how a server says that it does not know a packet,
// count as a refused write.
TEST(GdbOperations, RefusedWritesReportFalse)
{
    Connection c(flashFeatures(), 0, {{"memory-map:", memoryMap}},
                 {{"M20000000,2:0102", "E01"}, {"vFlashWrite:8000000:\1\2", ""}});
    const uint8_t data[] = {1, 2};
    EXPECT_FALSE(c.link->writeMemory(ramStart, 2, data));
    EXPECT_FALSE(c.link->flashWrite(flashStart, 2, data));
    uint8_t buffer[2];
    // The address lies in neither area, so the simulated target itself answers E14.
    EXPECT_FALSE(c.link->readMemory(0x70000000, 2, buffer));
}

// An exit counts as a stop for pollStop, reported as new once and from then on as plain stopped.
// Requests throw, because no reply could ever come.
TEST(GdbOperations, ExitedTargetEndsPollAndRefusesRequests)
{
    Connection c("PacketSize=1000;vContSupported+");
    c.target.stopReply = ScriptedGdbServer::frame("W00");
    c.link->resume();
    bool justStopped = false;
    EXPECT_TRUE(c.pollUntilStopped(&justStopped));
    EXPECT_TRUE(justStopped);
    EXPECT_TRUE(c.link->hasExited());
    EXPECT_TRUE(c.link->pollStop(&justStopped));
    EXPECT_FALSE(justStopped);
    // Interrupting is the exception among the calls: on an exited target it neither throws nor
    // sends anything.
    c.link->interrupt(true);

    uint8_t buffer[4];
    const std::function<void()> requests[] = {
        [&] { c.link->readMemory(ramStart, 4, buffer); },
        [&] { c.link->writeMemory(ramStart, 4, buffer); },
        [&] { c.link->resume(); },
        [&] { c.link->step(true); },
        [&] { c.link->monitorCommand("reset"); },
    };
    // Each call has to throw by itself; the message tells an exit from a lost connection.
    for (const auto& request : requests) {
        try {
            request();
            ADD_FAILURE() << "no exception";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, "the target has exited");
        }
    }
    // Counts the frames directly, since requests() would send a command and throw here. The one
    // frame beyond the handshake is the continue.
    EXPECT_EQ(c.server.received().size(), c.handshakeFrames + 1);
}

// The exit takes the place of the stop reply that interrupt is waiting for. It ends the wait
// normally, and the caller learns of the exit from hasExited.
TEST(GdbOperations, WaitingInterruptEndsWhenTheTargetExits)
{
    Connection c("PacketSize=1000");
    c.server.setInterruptHandler([] { return ScriptedGdbServer::frame("X09"); });
    c.link->resume();
    c.link->interrupt(true);
    EXPECT_TRUE(c.link->isStopped());
    EXPECT_TRUE(c.link->hasExited());
}

TEST(GdbOperations, InterruptIsLogged)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("gdb.log");
    Connection c("PacketSize=1000", 0, {}, {}, log);
    c.server.setInterruptHandler([] { return ScriptedGdbServer::frame("T02"); });
    c.link->resume();
    c.link->interrupt(true);
    // The link is still open at this point, so the lines have to reach the file as they are
    // written and not just when the link closes.
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The interrupt line carries no "$" and no checksum. 0x54, 0x30 and 0x32 add up to 0xb6, the
    // digits behind "T02".
    EXPECT_TRUE(text.contains("write: $c#63\nwrite: [0x03]\nread: $T02#b6\n")) << text.toStdString();
}

// No stop reply is set, so the continue stays unanswered and the poll finds nothing to read.
TEST(GdbOperations, PollStopDoesNotBlockWithoutData)
{
    Connection c("PacketSize=1000");
    c.link->resume();
    // Starts as true to show that pollStop also writes the flag when the target is still running.
    bool justStopped = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(c.link->pollStop(&justStopped));
    EXPECT_FALSE(justStopped);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

} // namespace
