// Bytes as target memory through the disassembly window: the listing of the
// window around an address, with source lines and labels made up from the
// bytes, moved and widened. It must end, at the end of the window or at the
// first bytes that do not decode, with every line bounded, and each widened
// listing must equal that window listed anew. The input is a mode byte
// (bit 0: ARM, else Thumb; bit 1: big-endian), a 4-byte little-endian base
// address and the memory from there. Shared by the fuzz target
// tests/fuzz/DisassemblyListingFuzzer.cpp and the mutation test.
#pragma once

#include "debugger/ArmDisassembler.h"
#include "dwarf/SymbolicDebuggerInterface.h"

#include <QStringList>

#include <cstdint>
#include <cstring>
#include <vector>

namespace listingexercise {

// The longest line a listing may hold: an instruction with a label, or a
// source line of the back end (made up here no longer than this).
constexpr int kLongestLine = 400;

class MemoryDebugger : public SymbolicDebuggerInterface {
public:
    MemoryDebugger(ArmDisassembler::Mode mode, bool bigEndian, uint32_t base, std::vector<uint8_t> bytes)
        : m_mode(mode), m_disassembler(bigEndian), m_base(base), m_bytes(std::move(bytes))
    {
    }

    using SymbolicDebuggerInterface::functionNameAt;

    int frameCount() override { return 0; }
    quint32 frameAddress(int) override { return 0; }
    // Every address whose low byte in memory is 0x80 starts a function.
    void functionNameAt(quint32 address, QString& name, quint32& start) override
    {
        if (byteAt(address) == 0x80) {
            name = QStringLiteral("function_%1").arg(address, 0, 16);
            start = address;
        }
    }
    void locateAddress(quint32, QString&, Path&, QString&, int&, int&, int&) override {}
    bool evaluateExpression(const EvaluationContext&, const QString&, const QString&, VariableListBuilder*) override
    {
        return false;
    }
    DebuggerCallFrame* callFrame(int) override { return nullptr; }
    void listLocals(DebuggerCallFrame*, VariableListBuilder*) override {}

    void readCacheMemory(quint32 address, quint32 length, uint8_t* buffer) override
    {
        ++reads;
        for (uint64_t i = 0; i < length; ++i)
            buffer[i] = byteAt(uint32_t(address + i));
    }
    QString disassembleInstruction(quint32 address, quint32& length, bool& hasTarget, quint32& target) override
    {
        if (!memoryCacheCovers(address, 1))
            return QString();
        const size_t available = size_t(uint64_t(m_memoryCacheAddress) + m_memoryCacheSize - address);
        ArmDisassembler::Instruction instruction;
        if (!m_disassembler.decode(m_memoryCache.get() + (address - m_memoryCacheAddress), available, address, m_mode,
                                   instruction))
            return QString();
        length = instruction.length;
        hasTarget = instruction.hasTarget;
        target = instruction.target;
        return instruction.text;
    }
    // A byte below 0x20 starts a source line of that number in one of two files.
    bool lineAtExactAddress(quint32 address, Path& file, int& line) override
    {
        const uint8_t byte = byteAt(address);
        if (byte >= 0x20)
            return false;
        file = Path(byte & 1 ? "/src/odd.c" : "/src/even.c");
        line = byte;
        return true;
    }
    QString sourceLineText(const Path&, int line) override
    {
        return line % 3 == 0 ? QString() : QStringLiteral("  source\tline  %1 ").arg(line).repeated(line % 5 + 1);
    }
    bool showDisassemblyLabels() override { return true; }
    bool showDisassemblySource() override { return true; }

    int reads = 0;

private:
    uint8_t byteAt(uint32_t address) const
    {
        const uint64_t offset = uint64_t(address) - m_base;
        return address >= m_base && offset < m_bytes.size() ? m_bytes[size_t(offset)] : 0;
    }

    ArmDisassembler::Mode m_mode;
    ArmDisassembler m_disassembler;
    uint32_t m_base;
    std::vector<uint8_t> m_bytes;
};

// False when a line is too long, lines and addresses disagree, or a widened
// listing differs from the window listed anew.
inline bool exercise(const uint8_t* data, size_t size)
{
    if (size < 5)
        return true;
    const ArmDisassembler::Mode mode = data[0] & 1 ? ArmDisassembler::Mode::Arm : ArmDisassembler::Mode::Thumb;
    uint32_t base = 0;
    std::memcpy(&base, data + 1, 4);
    const std::vector<uint8_t> memory(data + 5, data + size);
    MemoryDebugger debugger(mode, (data[0] & 2) != 0, base, memory);
    const uint32_t middle = uint32_t(base + (size - 5) / 2);
    // Widenings in both directions, each after the last was listed.
    const bool earlier[] = {true, false, false, true, false, true, true};
    bool ok = true;
    for (size_t step = 0; step <= sizeof earlier; ++step) {
        if (step == 0)
            debugger.setDisassemblyWindow(middle);
        else
            debugger.extendDisassemblyWindow(earlier[step - 1]);
        QStringList lines;
        debugger.disassemblyLines(lines);
        MemoryDebugger anew(mode, (data[0] & 2) != 0, base, memory);
        anew.setDisassemblyWindow(middle);
        for (size_t widened = 0; widened < step; ++widened)
            anew.extendDisassemblyWindow(earlier[widened]);
        QStringList expected;
        anew.disassemblyLines(expected);
        ok = ok && lines == expected;
        for (int line = 1; line <= lines.size(); ++line) {
            ok = ok && lines[line - 1].size() <= kLongestLine;
            const quint32 address = debugger.addressOfLine(line);
            ok = ok && address == anew.addressOfLine(line);
            if (address != 0xFFFFFFFF)
                ok = ok && debugger.lineOfAddress(address) == line;
        }
    }
    return ok;
}

} // namespace listingexercise
