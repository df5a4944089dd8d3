/*
 * Turns a GDB server's XML memory map and target description into tables, and moves register
 * values between the register table and the target. parseRegisters lays the registers end to end
 * in one block, which readGeneralRegisters fills from a g reply. readRegister takes its value from
 * that block or asks for the one register with p, as the access mode says. A write goes out at
 * once as P or, under general only, waits in the block for writeGeneralRegisters, which must run
 * before the next refresh overwrites it.
 */
#include "GdbServerRegisters.h"

#include "GdbHex.h"
#include "GdbServerClientLink.h"

#include "base/HException.h"

#include <QFile>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Unsigned hexadecimal with or without 0x; 0 when it does not read.
uint32_t hexAttribute(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x")) || digits.startsWith(QLatin1String("0X")))
        digits = digits.mid(2);
    bool ok = false;
    const uint32_t value = digits.toUInt(&ok, 16);
    return ok ? value : 0;
}

// Index i is the weight of a byte, with i = 0 the lowest, wherever it lies in memory. The bytes 78
// 56 34 12 give 0x12345678 as little endian and 0x78563412 as big endian. count must not exceed 8,
// or the shift would leave the 64 bits.
uint64_t bytesToValue(const uint8_t* bytes, int count, bool bigEndian)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<uint64_t>(bytes[bigEndian ? count - 1 - i : i]) << (8 * i);
    return value;
}

void valueToBytes(uint64_t value, uint8_t* bytes, int count, bool bigEndian)
{
    for (int i = 0; i < count; ++i)
        bytes[bigEndian ? count - 1 - i : i] = static_cast<uint8_t>(value >> (8 * i));
}

void appendHex(std::string& out, const uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        out += gdbHexDigits[bytes[i] >> 4];
        out += gdbHexDigits[bytes[i] & 0xf];
    }
}

} // namespace

bool GdbServerMemoryRegion::contains(uint32_t address) const
{
    // The end is reckoned in 64 bits so that a region may touch the top of the address space:
    // 0xFFFF0000 plus 0x10000 is 0x100000000, where 32 bits would give 0 and the region would hold
    // nothing.
    return address >= m_start && static_cast<uint64_t>(address) < static_cast<uint64_t>(m_start) + m_length;
}

GdbServerMemoryRegionList::const_iterator GdbServerMemoryRegionList::findRegion(uint32_t address) const
{
    for (auto region = begin(); region != end(); ++region) {
        if (region->contains(address))
            return region;
    }
    return end();
}

int GdbServerMemoryRegionList::regionType(uint32_t address) const
{
    const auto region = findRegion(address);
    // 0 is also the value of Other, so a caller cannot tell an address outside the map from one in
    // a region of that type.
    return region == end() ? 0 : region->type();
}

bool GdbServerRegister::readRegister(GdbServerClientLink& link, uint64_t* value)
{
    // The limit keeps byteSize within the eight bytes of the local buffer and of uint64_t; 12 bits
    // take 2 bytes, 64 bits take 8. A wider register stays in the table but cannot be read here.
    if (m_bitSize < 1 || m_bitSize > 64)
        return false;
    GdbServerRegisters& registers = link.registers();
    const int size = byteSize();
    const int access = registers.registerAccess();
    uint8_t bytes[8] = {};
    if (access != GdbServerRegisters::IndividualOnly) {
        // The block serves only if it has been fetched and holds the register in whole; an offset
        // of -1 marks one that a short reply left out.
        if (m_generalOffset >= 0 && registers.generalData() && m_generalOffset + size <= registers.generalSize()) {
            m_value = bytesToValue(registers.generalData() + m_generalOffset, size, link.isBigEndian() != 0);
            if (value)
                *value = m_value;
            return true;
        }
        if (access == GdbServerRegisters::GeneralOnly)
            return false;
    }
    if (!link.readRegisterPacket(m_registerNumber, bytes, size))
        return false;
    m_value = bytesToValue(bytes, size, link.isBigEndian() != 0);
    if (value)
        *value = m_value;
    return true;
}

bool GdbServerRegister::writeRegister(GdbServerClientLink& link, uint64_t value, bool force)
{
    if (m_bitSize < 1 || m_bitSize > 64)
        return false;
    // m_value is the last value read or written through this object, 0 after parsing. It knows
    // nothing of changes the target made since, so pass force when the register may have moved on.
    if (value == m_value && !force)
        return true;
    GdbServerRegisters& registers = link.registers();
    const int size = byteSize();
    uint8_t bytes[8];
    if (registers.registerAccess() == GdbServerRegisters::GeneralOnly) {
        if (m_generalOffset < 0 || !registers.generalData() || m_generalOffset + size > registers.generalSize())
            return false;
        // Only the block changes here. The target gets the value when writeGeneralRegisters sends
        // the whole block, which the dirty flag asks for.
        valueToBytes(value, registers.generalData() + m_generalOffset, size, link.isBigEndian() != 0);
        registers.setDirty(true);
        m_value = value;
        return true;
    }
    valueToBytes(value, bytes, size, link.isBigEndian() != 0);
    if (!link.writeRegisterPacket(m_registerNumber, bytes, size))
        return false;
    m_value = value;
    return true;
}

GdbServerRegisters::GdbServerRegisters(int registerAccess) : m_registerAccess(registerAccess) {}

GdbServerRegisters::~GdbServerRegisters() = default;

// Throws away the old registers and block, so iterators and pointers into them end here. Offsets
// follow document order: three 32-bit registers lie at 0, 4 and 8 and make a block of 12 bytes.
void GdbServerRegisters::parseRegisters(const QDomDocument& document, int defaultBitSize)
{
    clear();
    m_generalData.reset();
    m_generalSize = 0;
    m_dirty = false;
    int running = -1;
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("reg"));
    for (int i = 0; i < elements.count(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        const QString name = element.attribute(QStringLiteral("name")).toLower();
        if (name.isEmpty())
            continue;
        bool ok = false;
        int number = element.attribute(QStringLiteral("regnum")).toInt(&ok, 10);
        // A register without a usable regnum follows the one before it: 25 and then none gives 26,
        // and a first register without one gets 0. The INT_MAX test avoids signed overflow.
        if (!ok || number == -1)
            number = running < INT_MAX ? running + 1 : INT_MAX;
        // Advanced before the size check, so a register left out for its size still counts in the
        // numbering of those after it.
        running = number;
        int bits = element.attribute(QStringLiteral("bitsize")).toInt(&ok, 10);
        if (!ok)
            bits = defaultBitSize;
        const int growth = bits > 0 ? bits / 8 : 0;
        // A description past the bound is not taken in.
        if (growth > maxGeneralSize - m_generalSize)
            continue;
        GdbServerRegister reg;
        reg.setName(name);
        reg.setRegisterNumber(number);
        reg.setBitSize(bits);
        reg.setGeneralOffset(m_generalSize);
        m_generalSize += growth;
        push_back(reg);
    }
}

void GdbServerRegisters::readGeneralRegisters(GdbServerClientLink& link)
{
    m_generalData.reset();
    if (m_registerAccess == IndividualOnly)
        return;
    m_generalData.reset(new uint8_t[m_generalSize > 0 ? m_generalSize : 1]());
    const int received = link.readGeneralPacket(m_generalData.get(), m_generalSize);
    if (received >= m_generalSize)
        return;
    // The block shrinks to what arrived and stays so until the next parse. With 16 bytes received,
    // a 4-byte register at 12 is kept and one at 16 loses its offset; an error reply counts as 0
    // bytes and drops them all.
    m_generalSize = received;
    // Registers the short reply does not cover in whole are read otherwise.
    for (GdbServerRegister& reg : *this) {
        const int size = reg.bitSize() > 0 ? reg.byteSize() : 0;
        if (reg.generalOffset() >= received || reg.generalOffset() + size > received)
            reg.setGeneralOffset(-1);
    }
}

// The first call goes through the full fetch, which settles size and offsets; later calls refill
// the same buffer. Clearing the dirty flag gives up changes not yet sent, so call
// writeGeneralRegisters first to keep them.
void GdbServerRegisters::refreshGeneralRegisters(GdbServerClientLink& link)
{
    if (m_registerAccess == IndividualOnly)
        return;
    if (!m_generalData) {
        readGeneralRegisters(link);
    } else {
        link.readGeneralPacket(m_generalData.get(), m_generalSize);
    }
    m_dirty = false;
}

void GdbServerRegisters::writeGeneralRegisters(GdbServerClientLink& link, bool force)
{
    if (m_registerAccess != GeneralOnly || !m_generalData || (!m_dirty && !force))
        return;
    link.writeGeneralPacket(m_generalData.get(), m_generalSize);
    m_dirty = false;
}

// Names must match exactly, and parseRegisters stored them in lower case, so search for r0 and not
// R0.
GdbServerRegisters::iterator GdbServerRegisters::findRegister(const QString& name)
{
    for (auto reg = begin(); reg != end(); ++reg) {
        if (reg->name() == name)
            return reg;
    }
    return end();
}

void GdbServerClientLink::readMemoryMap()
{
    m_memoryRegions.clear();
    if (!m_hasMemoryMap)
        return;
    const QDomDocument document = readXferDocument(QStringLiteral("memory-map"), QString());
    const QDomNodeList memories = document.elementsByTagName(QStringLiteral("memory"));
    for (int i = 0; i < memories.count(); ++i) {
        const QDomElement memory = memories.at(i).toElement();
        GdbServerMemoryRegion region;
        const QString type = memory.attribute(QStringLiteral("type"));
        region.setType(type == QLatin1String("ram")     ? GdbServerMemoryRegion::Ram
                       : type == QLatin1String("flash") ? GdbServerMemoryRegion::Flash
                                                        : GdbServerMemoryRegion::Other);
        region.setStart(hexAttribute(memory.attribute(QStringLiteral("start"))));
        region.setLength(hexAttribute(memory.attribute(QStringLiteral("length"))));
        // Without a blocksize property the block size stays 0, which eraseRange refuses for a
        // FLASH region.
        if (region.type() == GdbServerMemoryRegion::Flash) {
            const QDomNodeList properties = memory.elementsByTagName(QStringLiteral("property"));
            for (int j = 0; j < properties.count(); ++j) {
                const QDomElement property = properties.at(j).toElement();
                if (property.attribute(QStringLiteral("name")) == QLatin1String("blocksize"))
                    region.setBlockSize(hexAttribute(property.text()));
            }
        }
        m_memoryRegions.push_back(region);
    }
}

bool GdbServerClientLink::readTargetDescription(int defaultRegisterBits)
{
    m_registers->clear();
    if (!m_hasFeatures)
        return false;
    QDomDocument document;
    if (!m_targetXmlFileName.isEmpty()) {
        QFile file(m_targetXmlFileName);
        if (!file.open(QIODevice::ReadOnly) || file.size() > maxXferDocumentBytes)
            throw HException("cannot open xml file " + m_targetXmlFileName.toStdString());
        QString message;
        int line = 0;
        int column = 0;
        if (!document.setContent(&file, false, &message, &line, &column)) {
            const QString text = QStringLiteral("Cannot load xml file: ") + m_targetXmlFileName +
                                 QStringLiteral(" - ") + message +
                                 QString::asprintf(" line: %d column: %d", line, column);
            throw HException(text.toStdString());
        }
    } else {
        document = readXferDocument(QStringLiteral("features"), QStringLiteral("target.xml"));
    }
    m_registers->parseRegisters(document, defaultRegisterBits);
    return true;
}

int GdbServerClientLink::readGeneralPacket(uint8_t* buffer, int size)
{
    // The scope object lives until the function returns, so it spans both the send and the wait.
    // The test for a positive size keeps a negative int from turning into a huge uint64_t.
    const RequestScope scope(*this, dataDeadlineMs(size > 0 ? uint64_t(size) : 0));
    sendPacketNoAck("g");
    const int length = waitForReply(true);
    // An error reply carries no register data.
    if (isErrorReply(m_replyBuffer.get(), length))
        return 0;
    return decodeHexBytes(m_replyBuffer.get(), length, buffer, size, true);
}

int GdbServerClientLink::writeGeneralPacket(const uint8_t* bytes, int length)
{
    const RequestScope scope(*this, dataDeadlineMs(length > 0 ? uint64_t(length) : 0));
    std::string body = "G";
    body.reserve(1 + 2 * static_cast<size_t>(length > 0 ? length : 0));
    appendHex(body, bytes, length);
    sendPacketNoAck(body.c_str(), static_cast<int>(body.size()));
    return waitForReply(true);
}

bool GdbServerClientLink::readRegisterPacket(int registerNumber, uint8_t* buffer, int byteCount)
{
    const RequestScope scope(*this, dataDeadlineMs(byteCount > 0 ? uint64_t(byteCount) : 0));
    std::snprintf(m_commandBuffer.get(), m_packetSize, "p%x", static_cast<unsigned>(registerNumber));
    sendPacketNoAck(m_commandBuffer.get());
    const int length = waitForReply(true);
    // qemu answers empty before its description was read; "E.." is a refusal.
    if (length == 0 || isErrorReply(m_replyBuffer.get(), length))
        return false;
    // Bytes that a short reply does not reach read as 0 instead of holding stale data.
    std::memset(buffer, 0, static_cast<size_t>(byteCount > 0 ? byteCount : 0));
    decodeHexBytes(m_replyBuffer.get(), length, buffer, byteCount, true);
    return true;
}

bool GdbServerClientLink::writeRegisterPacket(int registerNumber, const uint8_t* bytes, int byteCount)
{
    const RequestScope scope(*this, dataDeadlineMs(byteCount > 0 ? uint64_t(byteCount) : 0));
    std::string body = "P";
    char number[16];
    std::snprintf(number, sizeof number, "%x=", static_cast<unsigned>(registerNumber));
    body += number;
    appendHex(body, bytes, byteCount);
    sendPacketNoAck(body.c_str(), static_cast<int>(body.size()));
    const int length = waitForReply(true);
    // Success is the exact reply OK. An error, or the empty reply to an unsupported packet, counts
    // as refused, and writeRegister then keeps its old m_value.
    return length == 2 && std::strcmp(m_replyBuffer.get(), "OK") == 0;
}
