/*
 * Stands in for a debugged device: a DebugExpressionParser whose memory and register calls work on
 * plain arrays. The numbered memory overrides all lead to read or write, which log the request,
 * check its range and then copy, in that order. Symbol lookups find nothing, so what the tests can
 * observe is the data and the access log. TestMarker is a companion marker whose fields are set
 * directly by its constructor.
 */
#pragma once
// A debug parser over a small target: four memory kinds of RAM at ramStart
// and sixteen registers, recording every access; an access outside the RAM or
// the registers throws, as a back end's failure would.
#include "dwarf/DebugExpressionParser.h"
#include "dwarf/DebugMarkerType.h"
#include "dwarf/expression/Lexer.h"
#include "dwarf/expression/ParserException.h"

#include <array>
#include <cstring>
#include <vector>

class RamTarget : public DebugExpressionParser {
public:
    static constexpr quint32 ramStart = 0x20000000;
    static constexpr quint32 ramSize = 0x1000;
    static constexpr int registerSize = 8;

    // An aggregate, so expected logs can be written as brace lists in this field order. For
    // registers, address holds the register number.
    struct Access {
        char operation; // 'r' or 'w'
        int kind;       // 0 to 3, 4 for a register
        quint32 address;
        int count;
        bool operator==(const Access& other) const
        {
            return operation == other.operation && kind == other.kind && address == other.address &&
                   count == other.count;
        }
    };

    // The base class is initialised before the members, so it receives the address of a lexer that
    // is not yet constructed and may do no more than store it there.
    explicit RamTarget(bool big = false) : DebugExpressionParser(&cLexer)
    {
        bigEndian = big ? 1 : 0;
        for (auto& ram : rams)
            ram.assign(ramSize, 0);
        // A std::array of plain bytes starts out indeterminate; the fill makes register reads
        // repeatable.
        for (auto& value : registers)
            value.fill(0);
    }

    // Bytes of kind's RAM at a target address.
    unsigned char* at(int kind, quint32 address) { return rams[kind].data() + (address - ramStart); }

    void readMemory3(quint32 address, int count, unsigned char* buffer) override { read(3, address, count, buffer); }
    void writeMemory3(quint32 address, int count, const unsigned char* buffer) override
    {
        write(3, address, count, buffer);
    }
    void readMemory2(quint32 address, int count, unsigned char* buffer) override { read(2, address, count, buffer); }
    void writeMemory2(quint32 address, int count, const unsigned char* buffer) override
    {
        write(2, address, count, buffer);
    }
    void readMemory1(quint32 address, int count, unsigned char* buffer) override { read(1, address, count, buffer); }
    void writeMemory1(quint32 address, int count, const unsigned char* buffer) override
    {
        write(1, address, count, buffer);
    }
    void readMemory0(quint32 address, int count, unsigned char* buffer) override { read(0, address, count, buffer); }
    void writeMemory0(quint32 address, int count, const unsigned char* buffer) override
    {
        write(0, address, count, buffer);
    }
    void readRegister(quint32 number, int count, unsigned char* buffer) override
    {
        // Kind 4 keeps register entries apart from the four memories.
        accesses.push_back({'r', 4, number, count});
        checkRegister(number, count);
        std::memcpy(buffer, registers[number].data(), size_t(count));
    }
    void writeRegister(quint32 number, int count, const unsigned char* buffer) override
    {
        accesses.push_back({'w', 4, number, count});
        checkRegister(number, count);
        std::memcpy(registers[number].data(), buffer, size_t(count));
    }

    // No name resolves to a marker, a type or a template. Of the evaluating overrides below, cast
    // and assign hand their value back unchanged and the others return a default value.
    MarkerType* lookupScopedSymbol(const QStringList&) override { return nullptr; }
    MarkerType* lookupSymbol(const QString&) override { return nullptr; }
    MarkerType* lookupRegister(const QString&) override { return nullptr; }
    bool isTypeName(const QString&) override { return false; }
    bool isTemplateName(const QString&) override { return false; }
    ExpressionValue cast(BaseType*, const ExpressionValue& value) override { return value; }
    ExpressionValue index(MarkerType*, qint32) override { return ExpressionValue(); }
    ExpressionValue member(MarkerType*, const QString&) override { return ExpressionValue(); }
    ExpressionValue scopedMember(MarkerType*, const QStringList&) override { return ExpressionValue(); }
    ExpressionValue assign(MarkerType*, const ExpressionValue& value) override { return value; }
    ExpressionValue markerValue(MarkerType*) override { return ExpressionValue(); }

    CStyleLexer cLexer;
    std::array<std::vector<unsigned char>, 4> rams;
    std::array<std::array<unsigned char, registerSize>, 16> registers;
    std::vector<Access> accesses;

private:
    void checkMemory(quint32 address, int count)
    {
        // The end is computed in 64 bits, since address + count near 0xFFFFFFFF would wrap in 32
        // bits and appear to be in range. With the RAM ending at 0x20001000, two bytes at
        // 0x20000FFE pass and one byte at 0x20001000 throws.
        if (count < 0 || address < ramStart || quint64(address) + quint64(count) > quint64(ramStart) + ramSize)
            throw ParserException(QStringLiteral("memory not readable"));
    }
    void checkRegister(quint32 number, int count)
    {
        // Access is always from the register's first byte, so count alone, up to registerSize,
        // bounds the copy.
        if (number >= registers.size() || count < 0 || count > registerSize)
            throw ParserException(QStringLiteral("unknown register"));
    }
    void read(int kind, quint32 address, int count, unsigned char* buffer)
    {
        // Logged before the check, so that a request that throws still appears in accesses.
        accesses.push_back({'r', kind, address, count});
        checkMemory(address, count);
        std::memcpy(buffer, at(kind, address), size_t(count));
    }
    void write(int kind, quint32 address, int count, const unsigned char* buffer)
    {
        accesses.push_back({'w', kind, address, count});
        checkMemory(address, count);
        std::memcpy(at(kind, address), buffer, size_t(count));
    }
};

// A marker with a register text of its own; registers sort as registerOrder
// says, by number unless reversed.
class TestMarker : public DebugMarkerType {
public:
    TestMarker(quint32 givenKind, quint64 givenAddress, qint32 givenSize, quint32 givenOffset = 0)
    {
        // These are inherited members, which a constructor can set only in its body.
        kind = givenKind;
        address = givenAddress;
        size = givenSize;
        offset = givenOffset;
    }

    QString registerText(int extraOffset) const override
    {
        // Address 3 with an extra offset of 4 gives "r3+4". The marker's own offset is not part of
        // the text.
        return QStringLiteral("r%1+%2").arg(address).arg(extraOffset);
    }
    bool registerLessThan(quint32 first, quint32 second) const override
    {
        // Reversal swaps the comparison to a strict greater-than, so equal numbers still compare
        // false both ways, as sorting requires.
        return reversedRegisters ? first > second : DebugMarkerType::registerLessThan(first, second);
    }
    const char* spaceName() const override { return space; }
    ExpressionValue value() override { return ExpressionValue(); }
    void setFromString(const QString&) override {}

    bool reversedRegisters = false;
    // Not owned; stays null until a test sets it, and spaceName then returns null.
    const char* space = nullptr;
};
