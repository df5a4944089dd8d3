#include "ELFHDataLinkDLC.h"

#include "base/ByteOrder.h"
#include "base/HException.h"
#include "base/HIOInterface.h"
#include "objfile/ElfFile.h"

#include <QString>

#include <climits>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

enum DlcCommand : uint8_t {
    RegionCommand = 11,
    WriteMemoryCommand = 12,
    ReadMemoryCommand = 13,
    CallCommand = 14,
    WriteCallReadCommand = 15
};

constexpr uint32_t callRequestSize = 21;
constexpr uint32_t writeCallReadRequestSize = 38;
constexpr uint32_t writeCallReadReplySize = 6;

// The link moves at most INT_MAX bytes in one call.
void checkTransfer(uint32_t header, uint32_t length)
{
    if (uint64_t(header) + length > uint64_t(INT_MAX))
        throw HException("data link transfer too long");
}

// A request or reply of header plus length bytes as one zeroed buffer.
std::vector<uint8_t> transferBuffer(uint32_t header, uint32_t length)
{
    checkTransfer(header, length);
    return std::vector<uint8_t>(size_t(header) + length);
}

// Little-endian 32-bit fields from position on.
void putWords(uint8_t* buffer, int position, std::initializer_list<uint32_t> values)
{
    for (uint32_t value : values) {
        writeUInt32(buffer, position, value, 0);
        position += 4;
    }
}

} // namespace

ELFHDataLinkDLC::ELFHDataLinkDLC(HIOInterface* link, uint32_t imageLength, const uint8_t* image)
    : m_image(new ElfFile(false)), m_link(link)
{
    uint32_t regionStart = 0;
    uint32_t regionSize = 0;
    regionInfo(regionStart, regionSize);
    std::unique_ptr<uint8_t[]> copy(new uint8_t[imageLength ? imageLength : 1]);
    if (imageLength)
        std::memcpy(copy.get(), image, imageLength);
    m_image->parse(std::move(copy), imageLength);
    placeSections(regionStart, regionSize);
}

ELFHDataLinkDLC::~ELFHDataLinkDLC() = default;

void ELFHDataLinkDLC::placeSections(uint32_t regionStart, uint32_t regionSize)
{
    // In 64 bits: a region or section that reaches the top of the address
    // space must not wrap.
    const uint64_t regionEnd = uint64_t(regionStart) + regionSize;
    for (const char* name : {".text", ".rodata", ".data", ".bss"}) {
        const ElfSection* section = m_image->sectionByName(QLatin1String(name));
        if (!section)
            continue;
        const uint32_t address = section->header->sh_addr;
        const uint32_t size = section->header->sh_size;
        if (address < regionStart || uint64_t(address) + size > regionEnd)
            throw HException("section won't fit in DLC region");
        const bool zeros = std::strcmp(name, ".bss") == 0 || !section->data;
        std::vector<uint8_t> empty;
        if (zeros) {
            checkTransfer(9, size);
            empty.resize(size);
        }
        if (poke(address, size, zeros ? empty.data() : section->data) == 0)
            throw HException("HDataLinkDLC::poke failed");
    }
}

bool ELFHDataLinkDLC::regionInfo(uint32_t& start, uint32_t& size)
{
    const uint8_t request = RegionCommand;
    dlcSend(&request, 1);
    uint8_t reply[8];
    dlcReceive(reply, sizeof(reply));
    start = readUInt32(reply, 0, 0);
    size = readUInt32(reply, 4, 0);
    return size != 0;
}

uint8_t ELFHDataLinkDLC::poke(uint32_t address, uint32_t length, const uint8_t* data)
{
    std::vector<uint8_t> request = transferBuffer(9, length);
    request[0] = WriteMemoryCommand;
    putWords(request.data(), 1, {address, length});
    if (length)
        std::memcpy(request.data() + 9, data, length);
    dlcSend(request.data(), uint32_t(request.size()));
    uint8_t status = 0;
    dlcReceive(&status, 1);
    return status;
}

uint8_t ELFHDataLinkDLC::peek(uint32_t address, uint32_t length, uint8_t* destination)
{
    std::vector<uint8_t> reply = transferBuffer(1, length);
    uint8_t request[9] = {ReadMemoryCommand};
    putWords(request, 1, {address, length});
    dlcSend(request, sizeof(request));
    dlcReceive(reply.data(), uint32_t(reply.size()));
    if (length)
        std::memcpy(destination, reply.data() + 1, length);
    return reply[0];
}

uint32_t ELFHDataLinkDLC::callAddress(uint32_t functionAddress, uint32_t arg0, uint32_t arg1, uint32_t arg2,
                                      uint32_t arg3)
{
    uint8_t request[callRequestSize] = {CallCommand};
    putWords(request, 1, {functionAddress, arg0, arg1, arg2, arg3});
    dlcSend(request, sizeof(request));
    uint8_t reply[4];
    dlcReceive(reply, sizeof(reply));
    return readUInt32(reply, 0, 0);
}

const ARMElfSymbol* ELFHDataLinkDLC::symbol(const QString& name, const char* missingText) const
{
    const auto* found = dynamic_cast<const ARMElfSymbol*>(m_image->findSymbol(name));
    if (!found)
        throw HException(missingText);
    return found;
}

uint32_t ELFHDataLinkDLC::functionAddress(const QString& name, const char* missingText) const
{
    const ARMElfSymbol* function = symbol(name, missingText);
    return function->address + (function->instructionSet == ARMElfSymbol::ThumbCode ? 1 : 0);
}

uint32_t ELFHDataLinkDLC::callTargetFunction(const QString& name, uint32_t arg0, uint32_t arg1, uint32_t arg2,
                                             uint32_t arg3)
{
    return callAddress(functionAddress(name, "symbol not found"), arg0, arg1, arg2, arg3);
}

uint32_t ELFHDataLinkDLC::symbolSize(const QString& name)
{
    return symbol(name, "symbol not found")->entry->st_size;
}

uint8_t ELFHDataLinkDLC::readSymbol(const QString& name, uint32_t length, uint8_t* destination, uint32_t offset)
{
    return peek(symbol(name, "symbol not found")->address + offset, length, destination);
}

uint8_t ELFHDataLinkDLC::writeSymbol(const QString& name, uint32_t length, const uint8_t* data, uint32_t offset)
{
    return poke(symbol(name, "symbol not found")->address + offset, length, data);
}

ELFHDataLinkDLC::Call ELFHDataLinkDLC::callOf(const QString& functionName, uint32_t arg0, uint32_t arg1, uint32_t arg2,
                                              uint32_t arg3) const
{
    Call call;
    call.functionAddress = functionAddress(functionName, "call symbol not found");
    call.args[0] = arg0;
    call.args[1] = arg1;
    call.args[2] = arg2;
    call.args[3] = arg3;
    return call;
}

ELFHDataLinkDLC::Call ELFHDataLinkDLC::writeCallOf(const QString& writeName, uint32_t length, const uint8_t* data,
                                                   uint32_t offset, const QString& functionName, uint32_t arg0,
                                                   uint32_t arg1, uint32_t arg2, uint32_t arg3) const
{
    const uint32_t writeAddress = symbol(writeName, "write symbol not found")->address + offset;
    Call call = callOf(functionName, arg0, arg1, arg2, arg3);
    call.writeAddress = writeAddress;
    call.writeLength = length;
    call.data = data;
    return call;
}

uint32_t ELFHDataLinkDLC::writeAndCall(const QString& writeName, uint32_t length, const uint8_t* data, uint32_t offset,
                                       const QString& functionName, uint32_t arg0, uint32_t arg1, uint32_t arg2,
                                       uint32_t arg3)
{
    uint32_t result = 0;
    writeCallReadAt(writeCallOf(writeName, length, data, offset, functionName, arg0, arg1, arg2, arg3), &result);
    return result;
}

void ELFHDataLinkDLC::writeAndCallNoWait(const QString& writeName, uint32_t length, const uint8_t* data,
                                         uint32_t offset, const QString& functionName, uint32_t arg0, uint32_t arg1,
                                         uint32_t arg2, uint32_t arg3)
{
    writeCallReadAt(writeCallOf(writeName, length, data, offset, functionName, arg0, arg1, arg2, arg3), nullptr);
}

uint32_t ELFHDataLinkDLC::callAndRead(const QString& functionName, uint32_t arg0, uint32_t arg1, uint32_t arg2,
                                      uint32_t arg3, const QString& readName, uint32_t length, uint8_t* destination,
                                      uint32_t offset)
{
    Call call = callOf(functionName, arg0, arg1, arg2, arg3);
    call.readAddress = symbol(readName, "read symbol not found")->address + offset;
    call.readLength = length;
    call.destination = destination;
    uint32_t result = 0;
    writeCallReadAt(call, &result);
    return result;
}

uint32_t ELFHDataLinkDLC::writeCallRead(const QString& writeName, uint32_t writeLength, const uint8_t* data,
                                        uint32_t writeOffset, const QString& functionName, uint32_t arg0, uint32_t arg1,
                                        uint32_t arg2, uint32_t arg3, const QString& readName, uint32_t readLength,
                                        uint8_t* destination, uint32_t readOffset)
{
    Call call = writeCallOf(writeName, writeLength, data, writeOffset, functionName, arg0, arg1, arg2, arg3);
    call.readAddress = symbol(readName, "read symbol not found")->address + readOffset;
    call.readLength = readLength;
    call.destination = destination;
    uint32_t result = 0;
    writeCallReadAt(call, &result);
    return result;
}

void ELFHDataLinkDLC::writeCallReadAt(const Call& call, uint32_t* result)
{
    const bool wantReply = result || call.destination;
    std::vector<uint8_t> reply = transferBuffer(writeCallReadReplySize, wantReply ? call.readLength : 0);
    std::vector<uint8_t> request = transferBuffer(writeCallReadRequestSize, call.writeLength);
    request[0] = WriteCallReadCommand;
    request[1] = wantReply ? 0 : 1;
    putWords(request.data(), 2,
             {call.writeAddress, call.writeLength, call.functionAddress, call.args[0], call.args[1], call.args[2],
              call.args[3], call.readAddress, call.readLength});
    if (call.writeLength)
        std::memcpy(request.data() + writeCallReadRequestSize, call.data, call.writeLength);
    dlcSend(request.data(), uint32_t(request.size()));
    if (!wantReply)
        return;
    // Status, result, one further byte, then the bytes read.
    dlcReceive(reply.data(), uint32_t(reply.size()));
    if (result)
        *result = readUInt32(reply.data(), 1, 0);
    if (call.destination && call.readLength)
        std::memcpy(call.destination, reply.data() + writeCallReadReplySize, call.readLength);
}

void ELFHDataLinkDLC::dlcSend(const uint8_t* data, uint32_t count)
{
    if (count > uint32_t(INT_MAX) || m_link->write(data, int(count)) != int(count))
        throw HException("write timed out");
}

void ELFHDataLinkDLC::dlcReceive(uint8_t* buffer, uint32_t count)
{
    if (count > uint32_t(INT_MAX) || m_link->read(buffer, int(count)) != int(count))
        throw HException("read timed out");
}
