#pragma once
// The debugger's expression parser: reaches target memory and registers
// through operations a debugger back end supplies, and holds the memory
// blocks of the objects being read or written.
#include "dwarf/expression/ExpressionParser.h"

#include <QList>

class DebugMarkerType;
class MemoryBlockInterface;

class DebugExpressionParser : public ExpressionParser {
public:
    using ExpressionParser::ExpressionParser;
    // Deletes the blocks left on the stack.
    ~DebugExpressionParser() override;

    // IEEE half, single and double values of 2, 4 and 8 bytes at the top
    // block's position, which moves on; other sizes read 0.0 and write nothing.
    virtual double readFloat(qint32 size);
    virtual void writeFloat(qint32 size, double value);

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

    // Puts the block that holds the marker's bytes on top of the stack: a
    // copy read at once, or with lazy or above maxCopiedBytes for target
    // memory, one that reaches the target on every access. A block whose
    // reading fails is not pushed.
    void pushMemoryBlock(const DebugMarkerType* marker, bool lazy);
    // Writes the top block's bytes back to where the marker points; a
    // constant throws "can't update a constant".
    void writeBackMemoryBlock(const DebugMarkerType* marker);
    // Deletes the top block; every push has its pop.
    void popMemoryBlock();

    static constexpr qint32 maxCopiedBytes = 1024;
    // Largest register or constant block; a larger one throws.
    static constexpr qint64 maxHeldBytes = 1 << 20;

    // Blocks of the objects being read or written; the last is the top.
    QList<MemoryBlockInterface*> memoryBlocks;
    // The target's byte order, given to the blocks it makes.
    qint32 bigEndian = 0;
    // Bytes in a target address, given to the markers it makes.
    qint32 addressSize = 4;
    // The object being read has a size not known in advance (an unbounded
    // array): its block reads the target on every access.
    bool onDemand = false;
};
