// The requests of the link that act on the target: memory, flash, run
// control and monitor commands.
#include "GdbServerClientLink.h"

#include "GdbHex.h"

#include "base/HException.h"

#include <cstdio>
#include <cstring>

namespace {

// A live stream of console packets must not keep one poll going for ever.
constexpr int maxPacketsPerPoll = 256;

// Packet sizes of 128 and 129 would leave no data in a write by the rule of
// half the packet less 64; one byte always fits.
uint32_t writeChunk(uint32_t packetSize)
{
    return packetSize / 2 > 64 ? packetSize / 2 - 64 : 1;
}

bool isOk(const char* reply, int length)
{
    return length == 2 && reply[0] == 'O' && reply[1] == 'K';
}

bool isEscaped(uint8_t byte)
{
    return byte == '#' || byte == '$' || byte == '*' || byte == '}';
}

void requireTarget(const GdbServerClientLink& link)
{
    if (link.hasExited())
        throw HException("the target has exited");
}

} // namespace

bool GdbServerClientLink::readMemory(uint32_t address, uint32_t length, uint8_t* destination)
{
    requireTarget(*this);
    if (!m_stopped && !m_allowMemoryAccessWhileRunning)
        return false;
    const RequestScope scope(*this, dataDeadlineMs(length));
    const uint32_t chunk = m_packetSize / 2 - 4;
    while (length > 0) {
        const uint32_t n = length < chunk ? length : chunk;
        std::snprintf(m_commandBuffer.get(), m_packetSize, "m%x,%x", address, n);
        sendPacketNoAck(m_commandBuffer.get());
        const int replyLength = waitForReply(true);
        if (isErrorReply(m_replyBuffer.get(), replyLength))
            return false;
        // A server may answer fewer bytes than asked, as far as it could
        // read; the rest is asked for again. An answer without a whole byte
        // (empty, or not hexadecimal) reads nothing.
        const int stored = decodeHexBytes(m_replyBuffer.get(), replyLength, destination, static_cast<int>(n));
        if (stored <= 0)
            return false;
        address += static_cast<uint32_t>(stored);
        destination += stored;
        length -= static_cast<uint32_t>(stored);
    }
    return true;
}

bool GdbServerClientLink::writeMemory(uint32_t address, uint32_t length, const uint8_t* source)
{
    requireTarget(*this);
    if (!m_stopped && !m_allowMemoryAccessWhileRunning)
        return false;
    const RequestScope scope(*this, dataDeadlineMs(length));
    const uint32_t chunk = writeChunk(m_packetSize);
    while (length > 0) {
        const uint32_t n = length < chunk ? length : chunk;
        char* body = m_commandBuffer.get();
        const int header = std::snprintf(body, m_packetSize, "M%x,%x:", address, n);
        const char* end = appendHexBytes(body + header, source, n);
        sendPacketNoAck(body, static_cast<int>(end - body));
        if (!isOk(m_replyBuffer.get(), waitForReply(true)))
            return false;
        address += n;
        source += n;
        length -= n;
    }
    return true;
}

bool GdbServerClientLink::flashErase(uint32_t address, uint32_t length)
{
    if (!m_hasMemoryMap)
        return false;
    requireTarget(*this);
    const RequestScope scope(*this, dataDeadlineMs(length));
    std::snprintf(m_commandBuffer.get(), m_packetSize, "vFlashErase:%08x,%08x", address, length);
    sendPacketNoAck(m_commandBuffer.get());
    waitForReply(true);
    return true;
}

bool GdbServerClientLink::flashWrite(uint32_t address, uint32_t length, const uint8_t* source)
{
    if (!m_hasMemoryMap)
        return false;
    if (length == 0)
        return true;
    requireTarget(*this);
    const RequestScope scope(*this, dataDeadlineMs(length));
    m_flashBytesPending += length;
    const uint32_t chunk = writeChunk(m_packetSize);
    while (length > 0) {
        char* body = m_commandBuffer.get();
        uint32_t used = static_cast<uint32_t>(std::snprintf(body, m_packetSize, "vFlashWrite:%x:", address));
        uint32_t taken = 0;
        while (taken < chunk && taken < length) {
            const uint8_t byte = source[taken];
            const uint32_t need = isEscaped(byte) ? 2 : 1;
            if (m_packetSize - used < need)
                break;
            if (need == 2) {
                body[used++] = '}';
                body[used++] = static_cast<char>(byte ^ 0x20);
            } else {
                body[used++] = static_cast<char>(byte);
            }
            ++taken;
        }
        sendPacketNoAck(body, static_cast<int>(used));
        if (!isOk(m_replyBuffer.get(), waitForReply(true)))
            return false;
        address += taken;
        source += taken;
        length -= taken;
    }
    return true;
}

bool GdbServerClientLink::flashDone()
{
    if (!m_hasMemoryMap)
        return false;
    requireTarget(*this);
    const RequestScope scope(*this, dataDeadlineMs(m_flashBytesPending));
    m_flashBytesPending = 0;
    sendPacketNoAck("vFlashDone");
    return isOk(m_replyBuffer.get(), waitForReply(true));
}

void GdbServerClientLink::interrupt(bool wait)
{
    if (m_stopped)
        return;
    requireTarget(*this);
    const RequestScope scope(*this, wait ? runControlDeadlineMs() : dataDeadlineMs(0));
    if (m_logFile.isOpen())
        writeLog(QStringLiteral("write: [0x03]"));
    const char breakByte = 0x03;
    writeBytes(&breakByte, 1);
    if (!wait)
        return;
    while (!m_stopSeen)
        waitForReply(false);
    m_stopSeen = false;
    m_stopped = true;
}

void GdbServerClientLink::resume()
{
    requireTarget(*this);
    if (!m_stopped)
        return;
    const RequestScope scope(*this, dataDeadlineMs(0));
    sendPacketNoAck(m_hasVCont ? "vCont;c:0" : "c");
    m_stopped = false;
}

void GdbServerClientLink::step(bool wait)
{
    requireTarget(*this);
    if (!m_stopped)
        return;
    const RequestScope scope(*this, wait ? runControlDeadlineMs() : dataDeadlineMs(0));
    sendPacketNoAck(m_hasVCont ? "vCont;s:0" : "s");
    if (!wait) {
        m_stopped = false;
        return;
    }
    while (!m_stopSeen)
        waitForReply(false);
    m_stopSeen = false;
}

bool GdbServerClientLink::pollStop(bool* justStopped)
{
    *justStopped = false;
    if (m_stopped)
        return true;
    const RequestScope scope(*this, dataDeadlineMs(0));
    for (int i = 0; i < maxPacketsPerPoll && !m_exited && hasInput(); ++i)
        waitForReply(false);
    if (!m_stopSeen)
        return false;
    m_stopSeen = false;
    m_stopped = true;
    *justStopped = true;
    return true;
}

void GdbServerClientLink::monitorCommand(const char* command)
{
    requireTarget(*this);
    const size_t length = std::strlen(command);
    if (6 + 2 * static_cast<uint64_t>(length) > m_packetSize - 1)
        throw HException("remote command too long");
    const RequestScope scope(*this, runControlDeadlineMs());
    char* body = m_commandBuffer.get();
    std::memcpy(body, "qRcmd,", 6);
    char* end = appendHexBytes(body + 6, reinterpret_cast<const uint8_t*>(command), static_cast<uint32_t>(length));
    *end = 0;
    sendPacketNoAck(body, static_cast<int>(end - body));
    waitForReply(true);
}
