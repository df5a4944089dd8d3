// The ELF helper image over a data link: real helper images linked by
// arm-none-eabi-gcc, addresses and sections from nm, readelf and objcopy, and
// a fake monitor on the far end of a socket pair.
#include "target/ELFHDataLinkDLC.h"

#include "TestSupport.h"
#include "Tools.h"

#include "base/ByteOrder.h"
#include "base/HException.h"
#include "base/HIOInterface.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/ZqPaths.h"
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes words(std::initializer_list<uint32_t> values)
{
    Bytes bytes(values.size() * 4);
    int position = 0;
    for (uint32_t value : values) {
        writeUInt32(bytes.data(), position, value, 0);
        position += 4;
    }
    return bytes;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes readBinary(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The host end of the socket pair. Reads wait for the whole count up to a
// time-out or the peer's close; writeBudget, when not negative, is how many
// more bytes the link accepts before its writes come up short.
class SocketLink : public HIOInterface {
public:
    explicit SocketLink(int fd) : m_fd(fd) {}

    int read(unsigned char* buffer, int count) override
    {
        ++reads;
        int done = 0;
        while (done < count) {
            pollfd p = {m_fd, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0)
                break;
            const ssize_t n = ::read(m_fd, buffer + done, size_t(count - done));
            if (n <= 0)
                break;
            done += int(n);
        }
        return done;
    }

    int write(const unsigned char* data, int count) override
    {
        if (writeBudget >= 0 && count > writeBudget)
            count = writeBudget;
        int done = 0;
        while (done < count) {
            const ssize_t n = ::send(m_fd, data + done, size_t(count - done), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            done += int(n);
        }
        if (writeBudget >= 0)
            writeBudget -= done;
        return done;
    }

    int reads = 0;
    int writeBudget = -1;

private:
    int m_fd;
};

// The resident monitor: a RAM window at the start of its region, commands
// 11 to 15, functions as a table keyed by the address sent.
class FakeMonitor {
public:
    struct Request {
        uint8_t command;
        Bytes bytes; // the whole request, data included
    };
    struct CallRecord {
        uint32_t address;
        uint32_t args[4];
    };
    using Function = std::function<uint32_t(FakeMonitor&, const uint32_t* args)>;

    FakeMonitor(uint32_t start, uint32_t size)
        : regionStart(start), regionSize(size), ram(std::min<uint32_t>(size, 1 << 20), 0xEE)
    {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
            throw HException("socketpair failed");
        m_hostFd = fds[0];
        m_monitorFd = fds[1];
        link.reset(new SocketLink(m_hostFd));
    }
    ~FakeMonitor()
    {
        shutdown(m_hostFd, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        close(m_hostFd);
        close(m_monitorFd);
    }

    void start()
    {
        m_thread = std::thread([this] { serve(); });
    }

    // Under the lock: the monitor thread may still be answering.
    std::vector<Request> requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    std::vector<CallRecord> calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    // The written requests of command 12 as (address, data).
    std::vector<std::pair<uint32_t, Bytes>> pokes()
    {
        std::vector<std::pair<uint32_t, Bytes>> result;
        for (const Request& r : requests()) {
            if (r.command == 12)
                result.emplace_back(readUInt32(r.bytes.data(), 1, 0), Bytes(r.bytes.begin() + 9, r.bytes.end()));
        }
        return result;
    }

    uint8_t* at(uint32_t address, uint32_t length)
    {
        const uint64_t offset = uint64_t(address) - regionStart;
        if (address < regionStart || offset + length > ram.size())
            return nullptr;
        return ram.data() + offset;
    }
    uint32_t word(uint32_t address)
    {
        const uint8_t* p = at(address, 4);
        return p ? readUInt32(p, 0, 0) : 0;
    }

    // Set before start().
    uint32_t regionStart;
    std::atomic<uint32_t> regionSize; // may change while the monitor waits
    Bytes ram;
    std::map<uint32_t, Function> functions;
    uint32_t failWriteAt = 0xFFFFFFFF; // a write there answers status 0
    // Its reply loses the last byte, then the monitor hangs up; may be set
    // while the monitor waits for a request.
    std::atomic<int> truncateCommand{0};
    std::unique_ptr<SocketLink> link;

private:
    bool receive(uint8_t* buffer, size_t count)
    {
        size_t done = 0;
        while (done < count) {
            const ssize_t n = ::read(m_monitorFd, buffer + done, count - done);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }
    bool receiveInto(Bytes& request, size_t count)
    {
        const size_t old = request.size();
        request.resize(old + count);
        return receive(request.data() + old, count);
    }
    void reply(uint8_t command, const Bytes& bytes)
    {
        const bool cut = command == truncateCommand;
        const size_t count = cut ? bytes.size() - 1 : bytes.size();
        size_t done = 0;
        while (done < count) {
            const ssize_t n = ::send(m_monitorFd, bytes.data() + done, count - done, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        if (cut)
            shutdown(m_monitorFd, SHUT_RDWR);
    }
    uint32_t call(uint32_t address, const uint32_t* args)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.push_back({address, {args[0], args[1], args[2], args[3]}});
        }
        const auto found = functions.find(address);
        return found == functions.end() ? 0xDEADBEEF : found->second(*this, args);
    }
    bool write(uint32_t address, const uint8_t* data, uint32_t length)
    {
        uint8_t* target = at(address, length);
        if (!target || address == failWriteAt)
            return false;
        std::memcpy(target, data, length);
        return true;
    }
    // Status, then length bytes (zeros outside the RAM window).
    Bytes read(uint32_t address, uint32_t length)
    {
        const uint8_t* source = at(address, length);
        Bytes bytes(length);
        if (source)
            std::memcpy(bytes.data(), source, length);
        return bytes;
    }

    void serve()
    {
        for (;;) {
            Request r;
            r.bytes.resize(1);
            if (!receive(r.bytes.data(), 1))
                return;
            r.command = r.bytes[0];
            const size_t fields[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 20, 37};
            if (r.command < 11 || r.command > 15 || !receiveInto(r.bytes, fields[r.command]))
                return;
            const uint8_t* f = r.bytes.data();
            uint32_t dataLength = 0;
            if (r.command == 12)
                dataLength = readUInt32(f, 5, 0);
            else if (r.command == 15)
                dataLength = readUInt32(f, 6, 0);
            if (dataLength && !receiveInto(r.bytes, dataLength))
                return;
            f = r.bytes.data();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(r);
            }
            switch (r.command) {
            case 11:
                reply(11, words({regionStart, regionSize.load()}));
                break;
            case 12:
                reply(12, {uint8_t(write(readUInt32(f, 1, 0), f + 9, dataLength) ? 1 : 0)});
                break;
            case 13: {
                const uint32_t address = readUInt32(f, 1, 0);
                const uint32_t length = readUInt32(f, 5, 0);
                reply(13, Bytes{uint8_t(at(address, length) ? 1 : 0)} + read(address, length));
                break;
            }
            case 14: {
                const uint32_t args[4] = {readUInt32(f, 5, 0), readUInt32(f, 9, 0), readUInt32(f, 13, 0),
                                          readUInt32(f, 17, 0)};
                reply(14, words({call(readUInt32(f, 1, 0), args)}));
                break;
            }
            case 15: {
                // In the order of the fields: write, call, read.
                const bool noReply = f[1] != 0;
                const uint32_t writeAddress = readUInt32(f, 2, 0);
                const uint32_t args[4] = {readUInt32(f, 14, 0), readUInt32(f, 18, 0), readUInt32(f, 22, 0),
                                          readUInt32(f, 26, 0)};
                bool ok = dataLength == 0 || write(writeAddress, f + 38, dataLength);
                const uint32_t result = call(readUInt32(f, 10, 0), args);
                const uint32_t readAddress = readUInt32(f, 30, 0);
                const uint32_t readLength = readUInt32(f, 34, 0);
                ok = ok && (readLength == 0 || at(readAddress, readLength));
                if (!noReply)
                    reply(15,
                          Bytes{uint8_t(ok ? 1 : 0)} + words({result}) + Bytes{0xA5} + read(readAddress, readLength));
                break;
            }
            }
        }
    }

    int m_hostFd = -1;
    int m_monitorFd = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::vector<CallRecord> m_calls;
};

struct Section {
    std::string name;
    uint32_t address;
    uint32_t size;
};

// One linked helper image and what the binutils say about it.
struct HelperImage {
    std::string path;
    Bytes bytes;
    std::map<std::string, uint32_t> address; // nm: Thumb bit cleared
    std::map<std::string, uint32_t> size;    // nm -S
    std::vector<Section> sections;           // readelf -S, the four placed ones in file order

    explicit HelperImage(const std::string& file) : path(file), bytes(readBinary(file))
    {
        for (const std::string& line : lines(commandOutput("arm-none-eabi-nm -S " + shellQuote(path)))) {
            std::istringstream in(line);
            std::string value, length, type, name;
            if (in >> value >> length >> type >> name) {
                address[name] = uint32_t(std::stoul(value, nullptr, 16));
                size[name] = uint32_t(std::stoul(length, nullptr, 16));
            }
        }
        for (const std::string& line : lines(commandOutput("arm-none-eabi-readelf -S -W " + shellQuote(path)))) {
            const size_t bracket = line.find(']');
            if (line.find("  [") != 0 || bracket == std::string::npos)
                continue;
            std::istringstream in(line.substr(bracket + 1));
            std::string name, type, addr, offset, length;
            if (in >> name >> type >> addr >> offset >> length &&
                (name == ".text" || name == ".rodata" || name == ".data" || name == ".bss"))
                sections.push_back(
                    {name, uint32_t(std::stoul(addr, nullptr, 16)), uint32_t(std::stoul(length, nullptr, 16))});
        }
    }

    const Section* section(const std::string& name) const
    {
        for (const Section& s : sections) {
            if (s.name == name)
                return &s;
        }
        return nullptr;
    }
    uint32_t start() const { return sections.front().address; }
    uint64_t end() const { return uint64_t(sections.back().address) + sections.back().size; }

    // objcopy's bytes of one section.
    Bytes contents(const std::string& name) const
    {
        TempDir dir("zq-elfhelper");
        const std::string out = dir.path("section.bin");
        commandOutput("arm-none-eabi-objcopy -O binary -j " + name + " " + shellQuote(path) + " " + shellQuote(out));
        return readBinary(out);
    }

    // The image with one section header's address and size replaced.
    Bytes patched(const std::string& name, uint32_t newAddress, uint32_t newSize) const
    {
        Bytes copy = bytes;
        const uint8_t* p = copy.data();
        const uint32_t shoff = readUInt32(p, 0x20, 0);
        const uint16_t shentsize = readUInt16(p, 0x2E, 0);
        const uint16_t shnum = readUInt16(p, 0x30, 0);
        const uint16_t shstrndx = readUInt16(p, 0x32, 0);
        const uint32_t strings = readUInt32(p, shoff + shstrndx * shentsize + 16, 0);
        for (uint16_t i = 0; i < shnum; ++i) {
            const uint32_t header = shoff + i * shentsize;
            if (name == reinterpret_cast<const char*>(p + strings + readUInt32(p, header, 0))) {
                writeUInt32(copy.data(), header + 12, newAddress, 0);
                writeUInt32(copy.data(), header + 20, newSize, 0);
            }
        }
        return copy;
    }
};

#ifdef ZQ_HELPER_IMAGE_DIR
const std::string imageDir = ZQ_HELPER_IMAGE_DIR;
#else
const std::string imageDir; // no tool chain, no images
#endif

class ElfHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (imageDir.empty())
            GTEST_SKIP() << "arm-none-eabi-gcc is not installed: no helper images";
        const std::string missing =
            missingProgram({"arm-none-eabi-nm", "arm-none-eabi-readelf", "arm-none-eabi-objcopy"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        helper.reset(new HelperImage(imageDir + "/helper.elf"));
        ASSERT_EQ(helper->sections.size(), 4u) << "readelf found no sections in " << helper->path;
    }

    // A monitor whose region holds the helper image with room to spare.
    std::unique_ptr<FakeMonitor> monitorFor(const HelperImage& image)
    {
        return std::unique_ptr<FakeMonitor>(new FakeMonitor(image.start(), 0x1000));
    }

    std::unique_ptr<ELFHDataLinkDLC> load(FakeMonitor& monitor, const Bytes& image)
    {
        monitor.start();
        return std::unique_ptr<ELFHDataLinkDLC>(
            new ELFHDataLinkDLC(monitor.link.get(), uint32_t(image.size()), image.data()));
    }

    std::unique_ptr<HelperImage> helper;
};

TEST_F(ElfHelperTest, PlacesEachSectionThatTheImageHasInOneWrite)
{
    struct Case {
        const char* file;
        std::vector<std::string> placed;
    };
    const Case cases[] = {
        {"helper.elf", {".text", ".rodata", ".data", ".bss"}},
        {"plain.elf", {".text", ".data"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const HelperImage image(imageDir + "/" + c.file);
        FakeMonitor monitor(image.start(), 0x1000);
        const auto dlc = load(monitor, image.bytes);

        const auto requests = monitor.requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests[0].bytes, Bytes{0x0B});
        const auto pokes = monitor.pokes();
        ASSERT_EQ(pokes.size(), c.placed.size());
        for (size_t i = 0; i < pokes.size(); ++i) {
            const Section* section = image.section(c.placed[i]);
            ASSERT_NE(section, nullptr) << c.placed[i];
            EXPECT_EQ(pokes[i].first, section->address) << c.placed[i];
            const Bytes expected = c.placed[i] == ".bss" ? Bytes(section->size, 0) : image.contents(c.placed[i]);
            EXPECT_EQ(pokes[i].second, expected) << c.placed[i];
            EXPECT_EQ(readUInt32(requests[i + 1].bytes.data(), 5, 0), section->size) << c.placed[i];
        }
    }
    // What the placed image holds, at nm's addresses.
    FakeMonitor monitor(helper->start(), 0x1000);
    const auto dlc = load(monitor, helper->bytes);
    EXPECT_EQ(monitor.word(helper->address["helper_counter"]), 0x12345678u);
    EXPECT_STREQ(reinterpret_cast<const char*>(monitor.at(helper->address["helper_name"], 11)), "elf helper");
    EXPECT_EQ(
        Bytes(monitor.at(helper->address["helper_buffer"], 64), monitor.at(helper->address["helper_buffer"], 64) + 64),
        Bytes(64, 0));
}

TEST_F(ElfHelperTest, SectionsMustLieInsideTheRegion)
{
    const HelperImage high(imageDir + "/helper-high.elf");
    ASSERT_EQ(high.sections.size(), 4u);
    const uint32_t start = helper->start();
    const uint32_t length = uint32_t(helper->end() - start);
    const Section& bss = *helper->section(".bss");
    const Section& highBss = *high.section(".bss");
    struct Case {
        const char* what;
        const HelperImage* image;
        Bytes bytes;
        uint32_t regionStart;
        uint32_t regionSize;
        size_t pokes; // sections written
        const char* error;
    };
    const Case cases[] = {
        {"ends at the region's end", helper.get(), helper->bytes, start, length, 4, nullptr},
        {"one byte past the end", helper.get(), helper->bytes, start, length - 1, 3, "section won't fit in DLC region"},
        {"starts before the region", helper.get(), helper->bytes, start + 4, 0x1000, 0,
         "section won't fit in DLC region"},
        {"empty region", helper.get(), helper->bytes, start, 0, 0, "section won't fit in DLC region"},
        // Region end 0x100000000: no wrap to 0 rejects it.
        {"region up to 4 GiB", &high, high.bytes, 0xFFFFFF00, 0x100, 4, nullptr},
        // The end wraps to 0x10 in 32 bits, which would pass.
        {"section wrapping past 4 GiB", &high, high.patched(".bss", highBss.address, 0x100000010 - highBss.address),
         0xFFFFFF00, 0xFF, 3, "section won't fit in DLC region"},
        {"huge section in a huge region", helper.get(), helper->patched(".bss", bss.address, 0x90000000), start,
         0xFFFFFFFF - start, 3, "data link transfer too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMonitor monitor(c.regionStart, c.regionSize);
        const std::string message = messageOf([&] { load(monitor, c.bytes); });
        EXPECT_EQ(message, c.error ? c.error : "(no exception)");
        EXPECT_EQ(monitor.pokes().size(), c.pokes);
    }
}

TEST_F(ElfHelperTest, FailedSectionWriteAndBadImage)
{
    // Sections before the refused one stay written.
    FakeMonitor refusing(helper->start(), 0x1000);
    refusing.failWriteAt = helper->section(".data")->address;
    EXPECT_EQ(messageOf([&] { load(refusing, helper->bytes); }), "HDataLinkDLC::poke failed");
    EXPECT_EQ(refusing.pokes().size(), 3u);

    const std::string text = "not an ELF image at all";
    FakeMonitor monitor(helper->start(), 0x1000);
    const Bytes garbage(text.begin(), text.end());
    EXPECT_NE(messageOf([&] { load(monitor, garbage); }), "(no exception)");
    EXPECT_TRUE(monitor.pokes().empty());
}

TEST_F(ElfHelperTest, CallsCarryTheThumbBitOfTheirSymbol)
{
    auto monitor = monitorFor(*helper);
    const uint32_t add = helper->address["helper_add"];
    const uint32_t arm = helper->address["helper_arm_mode"];
    ASSERT_EQ(add & 1, 0u);
    monitor->functions[add + 1] = [](FakeMonitor&, const uint32_t* a) { return a[0] + a[1] + a[2] + a[3]; };
    monitor->functions[arm] = [](FakeMonitor&, const uint32_t* a) { return a[0] ^ 0x12345678; };
    const auto dlc = load(*monitor, helper->bytes);

    EXPECT_EQ(dlc->callTargetFunction("helper_add", 1, 2, 3, 40), 46u);
    EXPECT_EQ(dlc->callTargetFunction("helper_arm_mode", 0xFF, 0, 0, 0), 0x12345687u);
    EXPECT_EQ(dlc->callAddress(0x1234, 5, 6, 7, 8), 0xDEADBEEFu);
    const auto calls = monitor->calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].address, add + 1);
    EXPECT_EQ(calls[1].address, arm);
    EXPECT_EQ(calls[2].address, 0x1234u);
    EXPECT_EQ(std::vector<uint32_t>(calls[2].args, calls[2].args + 4), (std::vector<uint32_t>{5, 6, 7, 8}));
    EXPECT_EQ(monitor->requests().back().bytes, Bytes{0x0E} + words({0x1234, 5, 6, 7, 8}));
}

TEST_F(ElfHelperTest, SymbolsReadWriteAndSize)
{
    auto monitor = monitorFor(*helper);
    const auto dlc = load(*monitor, helper->bytes);

    for (const char* name : {"helper_buffer", "helper_name", "helper_add", "helper_words"})
        EXPECT_EQ(dlc->symbolSize(name), helper->size[name]) << name;

    // helper_words is {1, 2, 3, 4}: offset 8 is the third.
    uint8_t word[4] = {};
    EXPECT_EQ(dlc->readSymbol("helper_words", 4, word, 8), 1);
    EXPECT_EQ(readUInt32(word, 0, 0), 3u);
    EXPECT_EQ(monitor->requests().back().bytes, Bytes{0x0D} + words({helper->address["helper_words"] + 8, 4}));

    const uint8_t data[] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(dlc->writeSymbol("helper_buffer", 4, data, 4), 1);
    EXPECT_EQ(
        Bytes(monitor->at(helper->address["helper_buffer"], 8), monitor->at(helper->address["helper_buffer"], 8) + 8),
        (Bytes{0, 0, 0, 0, 'a', 'b', 'c', 'd'}));

    // Status bytes reach the caller unchecked.
    EXPECT_EQ(dlc->poke(0x10, 4, data), 0);
    EXPECT_EQ(dlc->peek(0x10, 4, word), 0);
    uint32_t start = 0, size = 0;
    EXPECT_TRUE(dlc->regionInfo(start, size));
    EXPECT_EQ(start, helper->start());
    EXPECT_EQ(size, 0x1000u);
    monitor->regionSize = 0;
    EXPECT_FALSE(dlc->regionInfo(start, size));
}

TEST_F(ElfHelperTest, UnknownSymbolsSendNothing)
{
    auto monitor = monitorFor(*helper);
    const auto dlc = load(*monitor, helper->bytes);
    const size_t before = monitor->requests().size();
    uint8_t buffer[4] = {};
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* error;
    };
    const Case cases[] = {
        {"call", [&] { dlc->callTargetFunction("missing", 0, 0, 0, 0); }, "symbol not found"},
        {"size", [&] { dlc->symbolSize("missing"); }, "symbol not found"},
        {"read", [&] { dlc->readSymbol("missing", 4, buffer, 0); }, "symbol not found"},
        {"write", [&] { dlc->writeSymbol("missing", 4, buffer, 0); }, "symbol not found"},
        {"writeAndCall write", [&] { dlc->writeAndCall("missing", 4, buffer, 0, "helper_add", 0, 0, 0, 0); },
         "write symbol not found"},
        {"writeAndCall call", [&] { dlc->writeAndCall("helper_buffer", 4, buffer, 0, "missing", 0, 0, 0, 0); },
         "call symbol not found"},
        {"writeAndCallNoWait write",
         [&] { dlc->writeAndCallNoWait("missing", 4, buffer, 0, "helper_add", 0, 0, 0, 0); }, "write symbol not found"},
        {"writeAndCallNoWait call",
         [&] { dlc->writeAndCallNoWait("helper_buffer", 4, buffer, 0, "missing", 0, 0, 0, 0); },
         "call symbol not found"},
        {"callAndRead call", [&] { dlc->callAndRead("missing", 0, 0, 0, 0, "helper_result", 4, buffer, 0); },
         "call symbol not found"},
        {"callAndRead read", [&] { dlc->callAndRead("helper_add", 0, 0, 0, 0, "missing", 4, buffer, 0); },
         "read symbol not found"},
        {"writeCallRead write",
         [&] { dlc->writeCallRead("missing", 4, buffer, 0, "helper_add", 0, 0, 0, 0, "helper_result", 4, buffer, 0); },
         "write symbol not found"},
        {"writeCallRead call",
         [&] {
             dlc->writeCallRead("helper_buffer", 4, buffer, 0, "missing", 0, 0, 0, 0, "helper_result", 4, buffer, 0);
         },
         "call symbol not found"},
        {"writeCallRead read",
         [&] { dlc->writeCallRead("helper_buffer", 4, buffer, 0, "helper_add", 0, 0, 0, 0, "missing", 4, buffer, 0); },
         "read symbol not found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(c.action), c.error) << c.what;
    uint32_t start = 0, size = 0;
    dlc->regionInfo(start, size);
    EXPECT_EQ(monitor->requests().size(), before + 1);
}

TEST_F(ElfHelperTest, WriteCallReadGoesOutInFieldOrder)
{
    auto monitor = monitorFor(*helper);
    const uint32_t buffer = helper->address["helper_buffer"];
    const uint32_t result = helper->address["helper_result"];
    const uint32_t checksum = helper->address["helper_checksum"] + 1;
    // As the real function: sums the buffer's first bytes into helper_result.
    monitor->functions[checksum] = [buffer, result](FakeMonitor& m, const uint32_t* a) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < a[0]; ++i)
            sum += m.at(buffer + i, 1)[0];
        writeUInt32(m.at(result, 4), 0, sum, 0);
        return sum;
    };
    const auto dlc = load(*monitor, helper->bytes);

    // The monitor writes, calls, then reads: the result read back is the
    // sum of the bytes just written.
    const uint8_t data[] = {10, 20, 30, 40, 50};
    uint8_t out[4] = {};
    EXPECT_EQ(
        dlc->writeCallRead("helper_buffer", 5, data, 0, "helper_checksum", 5, 7, 8, 9, "helper_result", 4, out, 0),
        150u);
    EXPECT_EQ(readUInt32(out, 0, 0), 150u);
    EXPECT_EQ(monitor->requests().back().bytes,
              (Bytes{0x0F, 0} + words({buffer, 5, checksum, 5, 7, 8, 9, result, 4}) + Bytes(data, data + 5)));

    // Nothing written; reads from the read symbol plus its offset.
    uint8_t two[2] = {};
    EXPECT_EQ(dlc->callAndRead("helper_checksum", 2, 0, 0, 1, "helper_buffer", 2, two, 3), 30u);
    EXPECT_EQ(two[0], 40);
    EXPECT_EQ(two[1], 50);
    EXPECT_EQ(monitor->requests().back().bytes, (Bytes{0x0F, 0} + words({0, 0, checksum, 2, 0, 0, 1, buffer + 3, 2})));

    // A reply of six bytes is awaited and read; nothing from a read symbol.
    const int reads = monitor->link->reads;
    EXPECT_EQ(dlc->writeAndCall("helper_buffer", 1, data + 4, 0, "helper_checksum", 1, 0, 0, 0), 50u);
    EXPECT_EQ(monitor->link->reads, reads + 1);
    EXPECT_EQ(monitor->requests().back().bytes,
              (Bytes{0x0F, 0} + words({buffer, 1, checksum, 1, 0, 0, 0, 0, 0}) + Bytes{50}));
}

TEST_F(ElfHelperTest, WriteAndCallNoWaitReadsNothing)
{
    auto monitor = monitorFor(*helper);
    const uint32_t buffer = helper->address["helper_buffer"];
    const uint32_t add = helper->address["helper_add"] + 1;
    const auto dlc = load(*monitor, helper->bytes);
    const int reads = monitor->link->reads;

    const uint8_t data[] = {1, 2, 3};
    dlc->writeAndCallNoWait("helper_buffer", 3, data, 2, "helper_add", 4, 5, 6, 7);
    EXPECT_EQ(monitor->link->reads, reads);
    // The next exchange finds the link in step.
    uint32_t start = 0, size = 0;
    EXPECT_TRUE(dlc->regionInfo(start, size));
    EXPECT_EQ(start, helper->start());

    const auto requests = monitor->requests();
    ASSERT_GE(requests.size(), 2u);
    const Bytes& sent = requests[requests.size() - 2].bytes;
    EXPECT_EQ(sent.size(), 38u + 3u);
    EXPECT_EQ(sent, (Bytes{0x0F, 1} + words({buffer + 2, 3, add, 4, 5, 6, 7, 0, 0}) + Bytes{1, 2, 3}));
    EXPECT_EQ(Bytes(monitor->at(buffer + 2, 3), monitor->at(buffer + 2, 3) + 3), (Bytes{1, 2, 3}));
}

TEST_F(ElfHelperTest, ShortTransfersFail)
{
    // A reply that ends early: the monitor hangs up one byte short.
    struct Case {
        const char* what;
        int truncate;
        std::function<void(ELFHDataLinkDLC&)> action;
    };
    uint8_t buffer[8] = {};
    const Case cases[] = {
        {"peek", 13, [&](ELFHDataLinkDLC& d) { d.peek(helper->start(), 8, buffer); }},
        {"poke", 12, [&](ELFHDataLinkDLC& d) { d.poke(helper->start(), 8, buffer); }},
        {"call", 14, [&](ELFHDataLinkDLC& d) { d.callAddress(0x100, 0, 0, 0, 0); }},
        {"callAndRead", 15,
         [&](ELFHDataLinkDLC& d) { d.callAndRead("helper_add", 0, 0, 0, 0, "helper_words", 8, buffer, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto monitor = monitorFor(*helper);
        const auto dlc = load(*monitor, helper->bytes);
        monitor->truncateCommand = c.truncate;
        EXPECT_EQ(messageOf([&] { c.action(*dlc); }), "read timed out");
    }

    // The region reply of the constructor.
    auto shortRegion = monitorFor(*helper);
    shortRegion->truncateCommand = 11;
    EXPECT_EQ(messageOf([&] { load(*shortRegion, helper->bytes); }), "read timed out");

    // A link that takes fewer bytes than the request holds.
    auto monitor = monitorFor(*helper);
    const auto dlc = load(*monitor, helper->bytes);
    monitor->link->writeBudget = 20;
    EXPECT_EQ(messageOf([&] { dlc->callAddress(0x100, 0, 0, 0, 0); }), "write timed out");
    monitor->link->writeBudget = 0;
    EXPECT_EQ(messageOf([&] { dlc->writeAndCallNoWait("helper_buffer", 1, buffer, 0, "helper_add", 0, 0, 0, 0); }),
              "write timed out");
}

} // namespace
