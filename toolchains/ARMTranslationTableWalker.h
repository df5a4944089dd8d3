#pragma once
// ARMTranslationTableWalker: virtual-to-physical translation through the
// ARMv5 short-descriptor MMU tables, and memory transfers through it. A
// concrete target supplies coprocessor and physical-memory access.

#include <QtGlobal>

class ARMTranslationTableWalker {
public:
    // Coprocessor 15 registers the walk uses (opcode 1, CRm, opcode 2 all 0).
    enum Cp15Register { ControlRegister = 1, TableBaseRegister = 2, FaultStatusRegister = 5, FaultAddressRegister = 6 };
    // Fault status values the walk records.
    enum FaultStatus {
        AlignmentFault = 1,
        FirstLevelTranslationFault = 5,
        SecondLevelTranslationFault = 7,
        FirstLevelExternalAbort = 12,
        SecondLevelExternalAbort = 14
    };

    struct Translation {
        quint32 physicalAddress = 0;
        // Bytes from the physical address to the end of its page.
        quint32 span = 0;
    };

    virtual ~ARMTranslationTableWalker();

    virtual quint32 readCoprocessorRegister(unsigned crn, unsigned opcode1, unsigned crm, unsigned opcode2) = 0;
    virtual void writeCoprocessorRegister(unsigned crn, unsigned opcode1, unsigned crm, unsigned opcode2,
                                          quint32 value) = 0;
    virtual quint32 physicalWordAccessA(quint32 address, quint32 argument) = 0;
    virtual quint32 physicalWordAccessB(quint32 address, quint32 argument) = 0;
    virtual bool physicalByteBlock(quint8 flag, quint32 address, quint32 count, void* buffer) = 0;
    virtual bool physicalHalfwordBlock(quint8 flag, quint32 address, quint32 count, void* buffer) = 0;
    // With flag 1 and count 1 it reads one word: the walk reads descriptors so.
    virtual bool physicalWordBlock(quint8 flag, quint32 address, quint32 count, void* buffer) = 0;

    // accessSize 0, 1, 2 or 4; sizes 2 and 4 are checked for alignment when
    // the control register asks for it. A fault is recorded in CP15.
    bool translate(unsigned accessSize, quint32 virtualAddress, Translation& result);
    bool translateSecondLevel(unsigned domain, quint32 descriptorAddress, quint32 virtualAddress, Translation& result);
    void recordFault(unsigned domain, unsigned status, quint32 virtualAddress);

    // The physical word operations at a translated address; 0 on a fault.
    quint32 wordAccessA(quint32 virtualAddress, quint32 argument);
    quint32 wordAccessB(quint32 virtualAddress, quint32 argument);

    // Transfers of count units through the translation, one physical call per
    // page; the flag goes unchanged to the physical operation.
    bool byteBlock(quint8 flag, quint32 virtualAddress, quint32 count, void* buffer);
    bool halfwordBlock(quint8 flag, quint32 virtualAddress, quint32 count, void* buffer);
    bool wordBlock(quint8 flag, quint32 virtualAddress, quint32 count, void* buffer);

private:
    typedef bool (ARMTranslationTableWalker::*PhysicalBlock)(quint8, quint32, quint32, void*);
    bool readDescriptor(quint32 address, quint32& descriptor);
    bool block(PhysicalBlock physical, unsigned unit, quint8 flag, quint32 virtualAddress, quint32 count, void* buffer);
};
