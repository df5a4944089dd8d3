#pragma once
// The debugger's expression parser: reaches target memory and registers
// through operations a debugger back end supplies, and holds the memory
// blocks of the objects being read or written.
#include "dwarf/expression/ExpressionParser.h"

#include <QList>

class MemoryBlockInterface;

class DebugExpressionParser : public ExpressionParser {
public:
    using ExpressionParser::ExpressionParser;

    // Target memory of kinds 0 to 3 and registers; failures are thrown.
    virtual void readMemory3(quint32 address, int count, unsigned char* buffer) = 0;
    virtual void writeMemory3(quint32 address, int count, const unsigned char* buffer) = 0;
    virtual void readMemory2(quint32 address, int count, unsigned char* buffer) = 0;
    virtual void writeMemory2(quint32 address, int count, const unsigned char* buffer) = 0;
    virtual void readMemory1(quint32 address, int count, unsigned char* buffer) = 0;
    virtual void writeMemory1(quint32 address, int count, const unsigned char* buffer) = 0;
    virtual void readMemory0(quint32 address, int count, unsigned char* buffer) = 0;
    virtual void writeMemory0(quint32 address, int count, const unsigned char* buffer) = 0;
    // The first count bytes of a register.
    virtual void readRegister(quint32 number, int count, unsigned char* buffer) = 0;
    virtual void writeRegister(quint32 number, int count, const unsigned char* buffer) = 0;

    // Blocks of the objects being read or written; the last is the top.
    QList<MemoryBlockInterface*> memoryBlocks;
    // The target's byte order, given to the blocks it makes.
    qint32 bigEndian = 0;
    // Bytes in a target address, given to the markers it makes.
    qint32 addressSize = 4;
};
