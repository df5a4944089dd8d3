/*
 * Converts floating-point values between the host's double and the target's bytes, and manages the
 * stack of memory blocks through which objects are reached. pushMemoryBlock turns a marker into a
 * block, readFloat and writeFloat work at the position of the top block, writeBackMemoryBlock
 * sends a copied block to the target, and popMemoryBlock drops it. Writes to a copied block
 * therefore reach the target only if the write-back comes before the pop.
 */
#include "DebugExpressionParser.h"

#include "DebugMarkerType.h"
#include "MemoryBlock.h"
#include "base/ByteOrder.h"
#include "dwarf/expression/BitCast.h"
#include "dwarf/expression/ParserException.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

double halfToDouble(quint16 half)
{
    const bool negative = half & 0x8000;
    const int exponent = (half >> 10) & 0x1F;
    const int fraction = half & 0x3FF;
    double magnitude;
    // Exponent 0 has no implied leading bit, so the fraction counts units of 2^-24. Otherwise
    // 0x400 supplies that bit: 0x3C00 has exponent 15 and fraction 0, giving 1024 * 2^-10 = 1.0.
    if (exponent == 0)
        magnitude = std::ldexp(double(fraction), -24);
    else if (exponent == 31)
        magnitude = fraction ? std::nan("") : HUGE_VAL;
    else
        magnitude = std::ldexp(double(fraction | 0x400), exponent - 25);
    return negative ? -magnitude : magnitude;
}

// Rounds to single precision; finite values beyond its range round to the
// largest single value or to infinity, as the hardware would.
float toSingle(double value)
{
    // Only NaN and values within range may be cast: converting a finite double beyond the float
    // range is undefined in C++.
    if (std::isnan(value) || std::fabs(value) <= double(FLT_MAX))
        return float(value);
    // Half a unit in the last place above the largest single value.
    const double halfway = std::ldexp(double((1 << 25) - 1), 103);
    // The comparison is strict, so a value exactly halfway goes to infinity, as rounding to even
    // does.
    const float magnitude = std::fabs(value) < halfway ? FLT_MAX : HUGE_VALF;
    return value < 0 ? -magnitude : magnitude;
}

const double maxHalf = 65504.0;

// Single to half precision, dropping the fraction bits it cannot keep.
quint16 singleToHalf(float value)
{
    const quint32 bits = bitCast<quint32>(value);
    const quint16 sign = quint16((bits >> 16) & 0x8000);
    const int exponent = int((bits >> 23) & 0xFF);
    quint32 fraction = bits & 0x7FFFFF;
    // Bit 0x200 keeps a NaN a NaN even if its set fraction bits are all among the 13 dropped ones;
    // without it the result would read as infinity.
    if (exponent == 0xFF)
        return quint16(sign | 0x7C00 | (fraction ? 0x200 | (fraction >> 13) : 0));
    const int halfExponent = exponent - 127 + 15;
    // A finite value too large for a half becomes the largest finite one, 0x7BFF, and not
    // infinity.
    if (halfExponent >= 31)
        return quint16(sign | 0x7BFF);
    if (halfExponent <= 0) {
        if (halfExponent < -10)
            return sign;
        fraction |= 0x800000;
        // Below the normal range the leading bit is made explicit and shifted down with the
        // fraction. For 2^-24 halfExponent is -9, the shift is 23 and 0x800000 becomes 1, the
        // smallest subnormal.
        return quint16(sign | (fraction >> (14 - halfExponent)));
    }
    return quint16(sign | (halfExponent << 10) | (fraction >> 13));
}

} // namespace

DebugExpressionParser::~DebugExpressionParser()
{
    qDeleteAll(memoryBlocks);
}

double DebugExpressionParser::readFloat(qint32 size)
{
    if (memoryBlocks.isEmpty())
        return 0.0;
    MemoryBlockInterface* block = memoryBlocks.last();
    switch (size) {
    case 2:
        return halfToDouble(quint16(block->readUnsigned(2)));
    case 4:
        return bitCast<float>(quint32(block->readUnsigned(4)));
    case 8:
        return bitCast<double>(block->readUnsigned(8));
    default:
        return 0.0;
    }
}

void DebugExpressionParser::writeFloat(qint32 size, double value)
{
    if (memoryBlocks.isEmpty())
        return;
    MemoryBlockInterface* block = memoryBlocks.last();
    switch (size) {
    case 2:
        // Every finite magnitude above the largest half value becomes that
        // value, also one beyond the single range.
        if (std::isfinite(value) && std::fabs(value) > maxHalf)
            value = value < 0 ? -maxHalf : maxHalf;
        // Infinities and NaN skip the clamp above and keep their own encodings; positive infinity
        // is written as 0x7C00.
        block->writeUnsigned(singleToHalf(toSingle(value)), 2);
        break;
    case 4:
        block->writeUnsigned(bitCast<quint32>(toSingle(value)), 4);
        break;
    case 8:
        block->writeUnsigned(bitCast<quint64>(value), 8);
        break;
    default:
        break;
    }
}

void DebugExpressionParser::pushMemoryBlock(const DebugMarkerType* marker, bool lazy)
{
    // A negative bit offset means that the field begins above the container's most significant
    // bit, so one more byte is needed: size 4 with bitOffset -2 gives 5.
    const qint64 count = qint64(marker->size) + (marker->bitOffset < 0 ? 1 : 0);
    const quint32 start = quint32(marker->address + marker->offset);
    // Owns the block until it is pushed, so a read that throws frees it and leaves the stack as it
    // was.
    std::unique_ptr<MemoryBlockInterface> made;
    if (marker->kind <= 3) {
        if (count > maxCopiedBytes || lazy) {
            made.reset(new LazyMemoryBlock(this, bigEndian, qint32(marker->kind), start));
        } else {
            // A negative size copies nothing.
            const int bytes = int(qMax<qint64>(count, 0));
            MemoryBlock* block = new MemoryBlock(quint32(bytes), bigEndian);
            made.reset(block);
            // An empty object skips the target access, but its block is still pushed so that the
            // later pop has its partner.
            if (bytes > 0) {
                switch (marker->kind) {
                case 0:
                    readMemory0(start, bytes, block->data.get());
                    break;
                case 1:
                    readMemory1(start, bytes, block->data.get());
                    break;
                case 2:
                    readMemory2(start, bytes, block->data.get());
                    break;
                default:
                    readMemory3(start, bytes, block->data.get());
                    break;
                }
            }
        }
    } else if (marker->kind == DebugMarkerType::Register) {
        // readRegister delivers bytes from the register's start, so the bytes before the object
        // are fetched too. An object of 4 bytes at offset 4 reads 8, and the seek below moves to
        // byte 4.
        const qint64 bytes = qMax<qint64>(count, 0) + marker->offset;
        if (bytes > maxHeldBytes)
            throw ParserException(QStringLiteral("object too large"));
        MemoryBlock* block = new MemoryBlock(quint32(bytes), bigEndian);
        made.reset(block);
        if (bytes > 0)
            readRegister(quint32(marker->address), int(bytes), block->data.get());
        block->seek(marker->offset);
    } else if (marker->kind == DebugMarkerType::Constant) {
        // A count of 4 stores the marker's value itself in target byte order; a count of -12 takes
        // the address as a host pointer and copies 12 bytes from it.
        const qint64 bytes = count < 0 ? -count : count;
        if (bytes > maxHeldBytes)
            throw ParserException(QStringLiteral("object too large"));
        MemoryBlock* block = new MemoryBlock(quint32(bytes), bigEndian);
        made.reset(block);
        if (count >= 0)
            ::writeUnsigned(block->data.get(), 0, marker->address, int(bytes), bigEndian != 0);
        else if (marker->address != 0)
            std::memcpy(block->data.get(), reinterpret_cast<const void*>(uintptr_t(marker->address)), size_t(bytes));
    } else {
        return;
    }
    // The list holds plain pointers and owns them from here on; popMemoryBlock or the destructor
    // deletes them.
    memoryBlocks.append(made.release());
}

void DebugExpressionParser::writeBackMemoryBlock(const DebugMarkerType* marker)
{
    if (memoryBlocks.isEmpty())
        return;
    MemoryBlockInterface* top = memoryBlocks.last();
    // Comes before the type test so that a lazy block is rewound too, although it has no copy to
    // write back.
    top->rewind();
    MemoryBlock* block = dynamic_cast<MemoryBlock*>(top);
    if (!block)
        return;
    // The block's own size: the marker's bytes, and for a register the bytes
    // before the object too.
    const int bytes = int(block->size);
    const unsigned char* data = block->data.get();
    if (marker->kind <= 3) {
        if (bytes == 0)
            return;
        const quint32 start = quint32(marker->address + marker->offset);
        switch (marker->kind) {
        case 0:
            writeMemory0(start, bytes, data);
            break;
        case 1:
            writeMemory1(start, bytes, data);
            break;
        case 2:
            writeMemory2(start, bytes, data);
            break;
        default:
            writeMemory3(start, bytes, data);
            break;
        }
    } else if (marker->kind == DebugMarkerType::Register) {
        // Returns the position from the register's first byte to the object, as pushMemoryBlock
        // left it. The write still covers the whole block, so the bytes before the object go back
        // as they are held.
        block->skip(marker->offset);
        if (bytes > 0)
            writeRegister(quint32(marker->address), bytes, data);
    } else if (marker->kind == DebugMarkerType::Constant) {
        throw ParserException(QStringLiteral("can't update a constant"));
    }
}

void DebugExpressionParser::popMemoryBlock()
{
    if (!memoryBlocks.isEmpty())
        delete memoryBlocks.takeLast();
}
