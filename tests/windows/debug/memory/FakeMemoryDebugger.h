// A debugger over one range of RAM: expressions are numbers or names of the
// test's symbols, reads and writes follow the dump contract, and a main
// window whose target is connected hands it out.
#pragma once

#include "app/mainwindow/PlainRezovoWindow.h"
#include "base/HException.h"
#include "dwarf/MemoryDump.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/VariableListBuilder.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"

#include <QMap>

#include <cstring>
#include <vector>

// Answers expression, dump, read and write calls from a byte vector that stands for the addresses
// from base on, and records the calls so a test can count or inspect them. heldFrom is the bounds
// rule behind the bulk paths; byteAt and setByte apply the same test to one byte. A test sets the
// symbols, the claimed length and the failure switches beforehand, and those switches turn block
// reads or value writes into exceptions. The counters and call lists only grow here, so a test
// compares against an earlier figure or clears them itself.
class FakeMemoryDebugger : public SymbolicDebuggerInterface {
public:
    FakeMemoryDebugger(quint32 start, quint32 size) : base(start), ram(size, 0) {}

    int frameCount() override { return 0; }
    quint32 frameAddress(int) override { return 0; }
    void functionNameAt(quint32, QString&, quint32&) override {}
    void locateAddress(quint32, QString&, Path&, QString&, int&, int&, int&) override {}
    bool evaluateExpression(const EvaluationContext&, const QString&, const QString&, VariableListBuilder*) override
    {
        return false;
    }
    DebuggerCallFrame* callFrame(int) override { return nullptr; }
    void listLocals(DebuggerCallFrame*, VariableListBuilder*) override {}

    bool evaluateValue(const EvaluationContext&, const QString& expression, ExpressionValue& value) override
    {
        ++evaluations;
        if (symbols.contains(expression)) {
            value = ExpressionValue(quint64(symbols.value(expression)), 4);
            return true;
        }
        bool ok = false;
        // Base 0 takes the radix from the prefix: "0x20" is 32, "20" is 20. Symbols were tried
        // first, so a symbol wins over a number of the same spelling.
        const quint64 number = expression.toULongLong(&ok, 0);
        if (!ok)
            throw ParserException(QStringLiteral("syntax error"));
        value = ExpressionValue(number, 8);
        return true;
    }

    QStringList memorySpaces() override { return spaces; }
    quint32 accessibleLength(const QString&, quint32 address) override
    {
        const quint32 held = heldFrom(address);
        // A target may claim more than it holds (one range over the whole
        // address space): reads still copy only the RAM.
        return held && claimedLength ? claimedLength : held;
    }
    quint32 heldFrom(quint32 address) const
    {
        // The first comparison keeps the unsigned subtraction from wrapping. With 0x10000 bytes at
        // 0x20000000, address 0x2000FFF0 leaves 0x10.
        return address >= base && address - base < ram.size() ? quint32(ram.size()) - (address - base) : 0;
    }
    void readMemoryBlock(const QString& space, quint32 start, quint32 size, int unitBytes, bool byWidth,
                         MemoryDump* dump) override
    {
        ++dumps;
        // Rounds down to a whole unit, 0x1003 to 0x1000 for four bytes; the mask needs a power of
        // two.
        if (byWidth)
            start &= ~quint32(unitBytes - 1);
        const quint32 readable = accessibleLength(space, start);
        // Rounds up, so 5 bytes in units of 4 make 2 entries; byteAt supplies zeros past the RAM.
        quint32 count = (qMin(size, readable) + quint32(unitBytes) - 1) / quint32(unitBytes);
        // The range is announced before either failure below, so the dump has it even when no
        // entry follows.
        dump->setRange(start, 8, unitBytes, count);
        if (failReads)
            throw MemoryAccessException("cannot read");
        if (!linkFailure.empty())
            throw HException(linkFailure);
        std::vector<quint32> values(count);
        for (quint32 i = 0; i < count; ++i) {
            quint32 value = 0;
            // Little-endian: bytes 78 56 34 12 make 0x12345678.
            for (int b = unitBytes - 1; b >= 0; --b)
                value = (value << 8) | byteAt(start + i * quint32(unitBytes) + quint32(b));
            values[i] = value;
        }
        for (quint32 i = 0; i < count; ++i)
            dump->setEntry(start + i * quint32(unitBytes), values[i]);
    }
    void writeValue(const QString&, quint32 address, quint32 value, int bytes, bool) override
    {
        if (failWrites)
            throw MemoryAccessException("cannot write");
        // Lowest byte first, matching the block read. bytes must not exceed 4, as a wider shift of
        // a 32-bit value is undefined; bytes outside the RAM are dropped.
        for (int b = 0; b < bytes; ++b)
            setByte(address + quint32(b), quint8(value >> (8 * b)));
    }
    quint32 readMemory(const QString&, quint32 address, quint32 size, uint8_t* buffer) override
    {
        // Logs the size asked for, not the size copied. The copy is bounded by heldFrom, so a
        // claimed length cannot carry it past the vector.
        reads.push_back({address, size});
        const quint32 n = qMin(size, heldFrom(address));
        if (n)
            std::memcpy(buffer, ram.data() + (address - base), n);
        return n;
    }
    quint32 writeMemory(const QString&, quint32 address, quint32 size, const uint8_t* data) override
    {
        writes.push_back({address, size});
        const quint32 n = qMin(size, heldFrom(address));
        if (n)
            std::memcpy(ram.data() + (address - base), data, n);
        return n;
    }

    quint8 byteAt(quint32 address) const
    {
        return address >= base && address - base < ram.size() ? ram[address - base] : 0;
    }
    void setByte(quint32 address, quint8 value)
    {
        if (address >= base && address - base < ram.size())
            ram[address - base] = value;
    }

    struct Write {
        quint32 address;
        quint32 size;
    };
    quint32 base;
    std::vector<quint8> ram;
    QStringList spaces;
    QMap<QString, quint32> symbols;
    std::vector<Write> writes;
    std::vector<Write> reads;
    // Zero reports the length really held.
    quint32 claimedLength = 0;
    int evaluations = 0;
    int dumps = 0;
    // Checked by readMemoryBlock alone; readMemory still succeeds.
    bool failReads = false;
    // When set, block reads fail in the target link with this message.
    std::string linkFailure;
    bool failWrites = false;
};

// Owns its debugger, so the pointer handed out lives as long as the window, and it is returned
// even when connected is false.
class MemoryTargetWindow : public PlainRezovoWindow {
public:
    bool targetConnected() override { return connected; }
    SymbolicDebuggerInterface* debugger() override { return &memory; }
    bool connected = true;
    FakeMemoryDebugger memory{0x20000000, 0x10000};
};
