#include "LoaderTargetInterface.h"

#include "base/ByteOrder.h"
#include "base/Checksums.h"
#include "base/HDataLink.h"
#include "base/HException.h"
#include "base/HostServices.h"

#include <algorithm>
#include <memory>

namespace {

enum Command { Connect = 1, Disconnect, WriteMemory, ReadMemory, EraseMemory, EraseAll, Checksum, GetInfo, Control };

// Failure texts of each command, by command number - 1: wrong reply tag, failure status.
const struct {
    const char* badTag;
    const char* failed;
} kTexts[] = {
    {"connect failed, unexpected tag returned", "connect failed"},
    {"disconnect failed, unexpected tag returned", "disconnect failed"},
    {"memory write failed, unexpected tag returned", "memory write failed"},
    {"memory read failed, unexpected tag returned", "memory read failed"},
    {"memory erase failed, unexpected tag returned", "memory erase failed"},
    {"memory erase all failed, unexpected tag returned", "memory erase all failed"},
    {nullptr, nullptr},
    {"get loader info failed, unexpected tag returned", nullptr},
    {"control failed, unexpected tag returned", nullptr},
};

constexpr uint32_t kCommandBase = 0xEA394D00;
constexpr uint8_t kHeaderEnd = 0xF6;
constexpr uint8_t kBusy = 0xFF;
constexpr int kMaxConnectRequests = 10;
constexpr int kHeaderSize = 5;
constexpr int kControlRequestSize = 21;
constexpr int kInfoReplySize = 77;
// One link call moves at most this much, so that its int count never overflows.
constexpr uint32_t kMaxTransfer = 0x40000000;

uint8_t replyTag(Command command)
{
    return uint8_t(~unsigned(command));
}

// The request of a command: the header, then the 32-bit arguments.
struct Request {
    uint8_t bytes[kControlRequestSize];
    uint32_t size;

    explicit Request(Command command) : bytes(), size(kHeaderSize)
    {
        writeUInt32(bytes, 0, kCommandBase + command, 0);
        bytes[4] = kHeaderEnd;
    }
    // The 13 bytes of a command that names a memory range.
    Request(Command command, uint32_t address, uint32_t length) : Request(command)
    {
        add(address);
        add(length);
    }
    void add(uint32_t value)
    {
        writeUInt32(bytes, int(size), value, 0);
        size += 4;
    }
};

void send(HDataLink* link, const Request& request)
{
    loaderSend(link, request.bytes, request.size);
}

void checkTag(const uint8_t* reply, Command command)
{
    if (reply[0] != replyTag(command))
        throw HException(kTexts[command - 1].badTag);
}

// The two-byte reply of a command with a status byte.
void receiveStatus(HDataLink* link, Command command)
{
    uint8_t reply[2];
    loaderReceive(link, reply, sizeof reply);
    checkTag(reply, command);
    if (reply[1] == 0)
        throw HException(kTexts[command - 1].failed);
}

// The 32-bit value of the checksum reply; its tag and status are not examined.
uint32_t receiveChecksum(HDataLink* link)
{
    uint8_t reply[6];
    loaderReceive(link, reply, sizeof reply);
    return readUInt32(reply, 2, 0);
}

} // namespace

void loaderSend(HDataLink* link, const uint8_t* bytes, uint32_t count)
{
    while (count > 0) {
        const int n = int(std::min(count, kMaxTransfer));
        if (link->write(bytes, n) != n)
            throw HException("write timed out");
        bytes += n;
        count -= uint32_t(n);
    }
}

void loaderReceive(HDataLink* link, uint8_t* buffer, uint32_t count)
{
    while (count > 0) {
        const int n = int(std::min(count, kMaxTransfer));
        if (link->read(buffer, n) != n)
            throw HException("hardware error: target JTAG adapter data link read timed out");
        buffer += n;
        count -= uint32_t(n);
    }
}

void loaderConnect(HDataLink* link, bool waitForReply, unsigned busyPauseMs)
{
    const Request request(Connect);
    link->flush();
    send(link, request);
    if (!waitForReply)
        return;
    for (int sent = 1;; ++sent) {
        uint8_t reply[2];
        loaderReceive(link, reply, sizeof reply);
        checkTag(reply, Connect);
        if (reply[1] == 0 || (reply[1] == kBusy && sent == kMaxConnectRequests))
            throw HException(kTexts[Connect - 1].failed);
        if (reply[1] != kBusy)
            return;
        sleepMs(busyPauseMs);
        link->flush();
        send(link, request);
    }
}

void loaderDisconnect(HDataLink* link)
{
    send(link, Request(Disconnect));
    uint8_t reply[2];
    loaderReceive(link, reply, sizeof reply);
    link->flush();
    checkTag(reply, Disconnect);
    if (reply[1] == 0)
        throw HException(kTexts[Disconnect - 1].failed);
}

void loaderWriteMemory(HDataLink* link, uint32_t address, uint32_t length, const uint8_t* data)
{
    send(link, Request(WriteMemory, address, length));
    loaderSend(link, data, length);
    receiveStatus(link, WriteMemory);
}

void loaderReadMemory(HDataLink* link, uint32_t address, uint32_t length, uint8_t* buffer)
{
    send(link, Request(ReadMemory, address, length));
    receiveStatus(link, ReadMemory);
    loaderReceive(link, buffer, length);
}

void loaderEraseMemory(HDataLink* link, uint32_t address, uint32_t length)
{
    send(link, Request(EraseMemory, address, length));
    receiveStatus(link, EraseMemory);
}

void loaderEraseAll(HDataLink* link)
{
    send(link, Request(EraseAll));
    uint8_t reply[4];
    loaderReceive(link, reply, sizeof reply);
    checkTag(reply, EraseAll);
    if (reply[1] == 0)
        throw HException(kTexts[EraseAll - 1].failed);
}

uint32_t loaderMemoryCrc(HDataLink* link, uint32_t address, uint32_t length)
{
    send(link, Request(Checksum, address, length));
    return receiveChecksum(link);
}

bool loaderVerifyMemory(HDataLink* link, uint32_t address, uint32_t length, const uint8_t* expected)
{
    send(link, Request(Checksum, address, length));
    uint32_t crc = crc32Init();
    for (uint32_t done = 0; done < length;) {
        const int n = int(std::min(length - done, kMaxTransfer));
        crc = crc32Update(expected + done, n, crc);
        done += uint32_t(n);
    }
    return receiveChecksum(link) == crc32Final(crc);
}

void loaderGetInfo(HDataLink* link, LoaderInfo& record)
{
    send(link, Request(GetInfo));
    uint8_t reply[kInfoReplySize];
    loaderReceive(link, reply, sizeof reply);
    checkTag(reply, GetInfo);
    int at = 1;
    for (uint16_t& value : record.head) {
        value = readUInt16(reply, at, 0);
        at += 2;
    }
    for (uint32_t& value : record.words) {
        value = readUInt32(reply, at, 0);
        at += 4;
    }
    for (uint16_t& value : record.tail) {
        value = readUInt16(reply, at, 0);
        at += 2;
    }
    std::copy(reply + at, reply + at + sizeof record.bytes, record.bytes);
}

uint32_t loaderControl(HDataLink* link, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    Request request(Control, a, b);
    request.add(c);
    request.add(d);
    send(link, request);
    uint8_t reply[5];
    loaderReceive(link, reply, sizeof reply);
    checkTag(reply, Control);
    return readUInt32(reply, 1, 0);
}

LoaderTargetInterface::LoaderTargetInterface(const char* displayName, TargetInterfaceHelperFunctions* helperFunctions)
    : TargetInterface(0x14F, displayName, helperFunctions), TargetMemoryInterface(0, 0, true)
{
}

LoaderTargetInterface::~LoaderTargetInterface()
{
    delete m_link;
}

void LoaderTargetInterface::connect(const QString& connection, bool flag)
{
    delete m_link;
    m_link = nullptr;
    std::unique_ptr<HDataLink> opened(createDataLink(connection, flag));
    if (!opened)
        throw HException("connect failed");
    opened->setTimeout(unsigned(std::max(linkTimeout, 0)));
    loaderConnect(opened.get(), true, busyPauseMs);
    m_link = opened.release();
}

void LoaderTargetInterface::disconnect()
{
    if (!m_link)
        return;
    loaderDisconnect(m_link);
    delete m_link;
    m_link = nullptr;
}

bool LoaderTargetInterface::isConnected()
{
    return m_link != nullptr;
}

bool LoaderTargetInterface::isStopped()
{
    return false;
}

void LoaderTargetInterface::reset(bool, bool) {}

void LoaderTargetInterface::go() {}

void LoaderTargetInterface::stop() {}

TargetMemoryInterface* LoaderTargetInterface::memoryInterface()
{
    return this;
}

TargetMemoryInterface* LoaderTargetInterface::eraseMemoryInterface()
{
    return this;
}

void LoaderTargetInterface::eraseAll()
{
    loaderEraseAll(link());
}

bool LoaderTargetInterface::eraseAllBeforeDownload()
{
    return false;
}

void LoaderTargetInterface::writeBytes(uint32_t address, uint32_t length, const uint8_t* data)
{
    loaderWriteMemory(link(), address, length, data);
}

bool LoaderTargetInterface::readBytes(uint32_t address, uint32_t length, uint8_t* buffer)
{
    loaderReadMemory(link(), address, length, buffer);
    return true;
}

bool LoaderTargetInterface::verifyBytes(uint32_t address, uint32_t length, const uint8_t* expected)
{
    return loaderVerifyMemory(link(), address, length, expected);
}

void LoaderTargetInterface::eraseRange(uint32_t address, uint32_t length, uint32_t* erasedStart, uint32_t* erasedLength)
{
    loaderEraseMemory(link(), address, length);
    if (erasedStart)
        *erasedStart = address;
    if (erasedLength)
        *erasedLength = length;
}

uint32_t LoaderTargetInterface::writeBlockSize()
{
    return 1024;
}

uint32_t LoaderTargetInterface::readBlockSize()
{
    return 1024;
}

uint32_t LoaderTargetInterface::programBlockSize()
{
    return 1024;
}

uint32_t LoaderTargetInterface::eraseBlockSize()
{
    return 10240;
}

uint32_t LoaderTargetInterface::verifyBlockSize()
{
    return 65536;
}

void LoaderTargetInterface::getLoaderInfo(LoaderInfo& record)
{
    loaderGetInfo(link(), record);
}

HDataLink* LoaderTargetInterface::link()
{
    if (!m_link)
        throw HException("target not connected");
    return m_link;
}
