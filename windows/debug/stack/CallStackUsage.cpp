/*
 * Derives frame sizes and cumulative stack use from stack pointers given innermost first, on a
 * stack that grows downwards. Pointers 0x1000, 0x1010 and 0x1040 give frame sizes 16, 48 and 0 and
 * stack used 64, 48 and 0.
 */
#include "CallStackUsage.h"

#include "qtx/NumberText.h"

CallStackUsage CallStackUsage::fromStackPointers(const QVector<quint32>& stackPointers)
{
    CallStackUsage usage;
    const int count = stackPointers.size();
    usage.frameSizes.fill(0, count);
    usage.stackUsed.fill(0, count);
    if (count == 0)
        return usage;
    const quint32 outermost = stackPointers.last();
    for (int k = 0; k + 1 < count; ++k) {
        usage.frameSizes[k] = int(stackPointers[k + 1] - stackPointers[k]);
        usage.stackUsed[k] = int(outermost - stackPointers[k]);
    }
    return usage;
}

QString CallStackUsage::text(int bytes, bool inBytes, int wordSize)
{
    if (inBytes)
        return QStringLiteral("%1 bytes ").arg(formatGroupedNumber(long(quint32(bytes)), false));
    // The division drops any remainder, and a word size of 0 or less counts as 1.
    const quint32 words = quint32(bytes) / quint32(wordSize > 0 ? wordSize : 1);
    return QStringLiteral("%1 words ").arg(formatGroupedNumber(long(words), false));
}
