/*
 * Turns virtual addresses into physical ones by walking descriptor tables in target memory, then
 * runs word operations and block transfers at the result. Block transfers translate again at each
 * page end, because neighbouring virtual pages may map to unrelated physical ones. The control
 * register and table base are read afresh for every translation, so no mapping is cached. A failed
 * translation leaves its status and address in CP15 before returning false, while a failed
 * physical transfer only returns false.
 */
#include "ARMTranslationTableWalker.h"

ARMTranslationTableWalker::~ARMTranslationTableWalker() = default;

bool ARMTranslationTableWalker::readDescriptor(quint32 address, quint32& descriptor)
{
    return physicalWordBlock(1, address, 1, &descriptor);
}

// The domain goes in bits 7-4 and the status in bits 3-0, so domain 3 with status 7 is written as
// 0x37.
void ARMTranslationTableWalker::recordFault(unsigned domain, unsigned status, quint32 virtualAddress)
{
    writeCoprocessorRegister(FaultStatusRegister, 0, 0, 0, ((domain & 15) << 4) + (status & 15));
    writeCoprocessorRegister(FaultAddressRegister, 0, 0, 0, virtualAddress);
}

bool ARMTranslationTableWalker::translate(unsigned accessSize, quint32 virtualAddress, Translation& result)
{
    const quint32 control = readCoprocessorRegister(ControlRegister, 0, 0, 0);
    // Bit 0 enables the MMU. With it off, addresses map to themselves, the alignment test is
    // skipped and the span is the largest possible, so a transfer is not split at pages.
    if (!(control & 1)) {
        result.physicalAddress = virtualAddress;
        result.span = 0xFFFFFFFF;
        return true;
    }
    if ((control & 2) && ((accessSize == 4 && (virtualAddress & 3)) || (accessSize == 2 && (virtualAddress & 1)))) {
        recordFault(0, AlignmentFault, virtualAddress);
        return false;
    }
    // The first-level table holds 4096 words and is aligned to 16 KB. With a base of 0x4000,
    // address 0x00345678 has index 3 and its descriptor lies at 0x400C.
    const quint32 tableBase = readCoprocessorRegister(TableBaseRegister, 0, 0, 0) & 0xFFFFC000;
    quint32 descriptor = 0;
    if (!readDescriptor(tableBase + (virtualAddress >> 20) * 4, descriptor)) {
        recordFault(0, FirstLevelExternalAbort, virtualAddress);
        return false;
    }
    // Second-level descriptors carry no domain, so it is taken here and passed along for fault
    // reports.
    const unsigned domain = (descriptor >> 5) & 15;
    switch (descriptor & 3) {
    // A section maps 1 MB without a second read. For 0x00345678 the offset is 0x45678 and 0xBA988
    // bytes remain.
    case 2: {
        const quint32 offset = virtualAddress & 0x000FFFFF;
        result.physicalAddress = (descriptor & 0xFFF00000) | offset;
        result.span = 0x100000 - offset;
        return true;
    }
    // A coarse table has 256 entries, indexed by address bits 19-12; the fine table below has
    // 1024, indexed by bits 19-10.
    case 1:
        return translateSecondLevel(domain, (descriptor & ~0x3FFu) | (((virtualAddress >> 12) & 0xFF) << 2),
                                    virtualAddress, result);
    case 3:
        return translateSecondLevel(domain, (descriptor & ~0xFFFu) | (((virtualAddress >> 10) & 0x3FF) << 2),
                                    virtualAddress, result);
    default:
        recordFault(0, FirstLevelTranslationFault, virtualAddress);
        return false;
    }
}

bool ARMTranslationTableWalker::translateSecondLevel(unsigned domain, quint32 descriptorAddress, quint32 virtualAddress,
                                                     Translation& result)
{
    quint32 descriptor = 0;
    if (!readDescriptor(descriptorAddress, descriptor)) {
        recordFault(0, SecondLevelExternalAbort, virtualAddress);
        return false;
    }
    // Large, small and tiny pages: frame mask and page size by bits 1-0.
    static const quint32 pageSizes[4] = {0, 0x10000, 0x1000, 0x400};
    const unsigned type = descriptor & 3;
    // This test must precede the mask arithmetic, since the size for type 0 is zero and would give
    // an all-ones mask.
    if (type == 0) {
        recordFault(domain, SecondLevelTranslationFault, virtualAddress);
        return false;
    }
    const quint32 offset = virtualAddress & (pageSizes[type] - 1);
    result.physicalAddress = (descriptor & ~(pageSizes[type] - 1)) | offset;
    result.span = pageSizes[type] - offset;
    return true;
}

// Access size 0 bypasses the alignment check. A result of 0 may also be a genuine value; only the
// fault registers tell a fault apart.
quint32 ARMTranslationTableWalker::wordAccessA(quint32 virtualAddress, quint32 argument)
{
    Translation translation;
    if (!translate(0, virtualAddress, translation))
        return 0;
    return physicalWordAccessA(translation.physicalAddress, argument);
}

quint32 ARMTranslationTableWalker::wordAccessB(quint32 virtualAddress, quint32 argument)
{
    Translation translation;
    if (!translate(0, virtualAddress, translation))
        return 0;
    return physicalWordAccessB(translation.physicalAddress, argument);
}

// Splits the transfer into one run per page. With 0x988 bytes left in a page and 4-byte units, a
// count of 700 moves 610 units, then 90. A count of zero succeeds without translating anything.
// After a failure, earlier pages have already been transferred.
bool ARMTranslationTableWalker::block(PhysicalBlock physical, unsigned unit, quint8 flag, quint32 virtualAddress,
                                      quint32 count, void* buffer)
{
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        Translation translation;
        if (!translate(unit, virtualAddress, translation))
            return false;
        const quint32 available = translation.span / unit;
        if (count <= available)
            return (this->*physical)(flag, translation.physicalAddress, count, bytes);
        // A unit that straddles a page end cannot be moved in one access.
        if (available == 0) {
            recordFault(0, AlignmentFault, virtualAddress);
            return false;
        }
        if (!(this->*physical)(flag, translation.physicalAddress, available, bytes))
            return false;
        virtualAddress += available * unit;
        // A transfer without a buffer (a probe of the pages) has no bytes to move past.
        if (bytes)
            bytes += available * unit;
        count -= available;
    }
    return true;
}

bool ARMTranslationTableWalker::byteBlock(quint8 flag, quint32 virtualAddress, quint32 count, void* buffer)
{
    return block(&ARMTranslationTableWalker::physicalByteBlock, 1, flag, virtualAddress, count, buffer);
}

bool ARMTranslationTableWalker::halfwordBlock(quint8 flag, quint32 virtualAddress, quint32 count, void* buffer)
{
    return block(&ARMTranslationTableWalker::physicalHalfwordBlock, 2, flag, virtualAddress, count, buffer);
}

bool ARMTranslationTableWalker::wordBlock(quint8 flag, quint32 virtualAddress, quint32 count, void* buffer)
{
    return block(&ARMTranslationTableWalker::physicalWordBlock, 4, flag, virtualAddress, count, buffer);
}
