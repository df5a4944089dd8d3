/*
 * Gives markers their location text, their identity and a sort order. Order goes by kind, then
 * address or register number, then offset, then bit position; derived classes supply the register
 * text and may replace the register order and the space name.
 */
#include "DebugMarkerType.h"

QString DebugMarkerType::toString(int extraOffset) const
{
    QString text;
    if (kind == Register) {
        text = registerText(extraOffset);
    } else if (kind != Constant) {
        // The extra offset is sign-extended, so a negative one subtracts: address 0x1000, offset 8
        // and extra -4 give 0x1004.
        const quint32 location = quint32(quint64(qint64(extraOffset)) + offset + address);
        const int digits = int(qMin<quint32>(addressSize, 8) * 2);
        text = QStringLiteral("0x") + QStringLiteral("%1").arg(location, digits, 16, QLatin1Char('0'));
    }
    if (const char* name = spaceName())
        text += QLatin1Char(':') + QString::fromLatin1(name);
    if (bitOffset != 0 || bitSize != 0) {
        // Turns the offset from the top into bit numbers from the bottom: size 4, bitOffset 24 and
        // bitSize 8 give bits = 8 and the text "<0-7>".
        const qint64 bits = qint64(size) * 8 - bitOffset;
        text += QStringLiteral(" <%1-%2>").arg(bits - qint64(bitSize)).arg(bits - 1);
    }
    return text;
}

bool DebugMarkerType::equals(const MarkerType* other) const
{
    const DebugMarkerType* marker = dynamic_cast<const DebugMarkerType*>(other);
    return marker && marker->kind == kind && marker->address == address && marker->bitSize == bitSize &&
           marker->bitOffset == bitOffset && marker->size == size && marker->offset == offset;
}

bool DebugMarkerType::lessThan(const MarkerType* other) const
{
    const DebugMarkerType* marker = dynamic_cast<const DebugMarkerType*>(other);
    if (!marker)
        return false;
    if (kind != marker->kind)
        return kind < marker->kind;
    if (kind == Register) {
        if (registerLessThan(quint32(address), quint32(marker->address)))
            return true;
        // Different registers that the order does not place first end here, so offsets are
        // compared only within one register.
        if (address != marker->address)
            return false;
    } else if (address != marker->address) {
        return address < marker->address;
    }
    if (offset != marker->offset)
        return offset < marker->offset;
    // Compared as unsigned, a negative bit offset counts as larger than any non-negative one.
    const quint32 mine = quint32(bitOffset);
    const quint32 theirs = quint32(marker->bitOffset);
    if (mine == theirs)
        return false;
    // A little-endian target numbers a container's bits from the other end.
    return littleEndian ? mine > theirs : mine < theirs;
}

bool DebugMarkerType::registerLessThan(quint32 first, quint32 second) const
{
    return first < second;
}

const char* DebugMarkerType::spaceName() const
{
    return nullptr;
}
