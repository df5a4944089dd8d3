// The ELF/DWARF debugger over a test target: its memories are the target's,
// its frames and their registers are set by the test, and its symbol files
// come from a cache of its own.
#pragma once

#include "debugger/ElfDwarfDebugger.h"
#include "debugger/ElfDwarfDebuggerDwarfExpressionEvaluator.h"
#include "debugger/ElfDwarfFiles.h"
#include "debugger/ElfDwarfObjectFileInterface.h"
#include "dwarf/expression/ParserException.h"
#include "target/TargetInterface.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

// Registers are plain words that a test can set directly. Index 15 serves as the program counter,
// so changing regs[15] moves the frame.
class TestFrame : public ElfDwarfFrame {
public:
    // A number past the array reads as 0 here, while RamDebugger::readRegister throws for it.
    quint32 registerValue(quint32 number) override { return number < regs.size() ? regs[number] : 0; }
    quint32 programCounter() override { return regs[15]; }
    quint32 canonicalFrameAddress() override { return cfa; }

    std::array<quint32, 16> regs{};
    quint32 cfa = 0;
};

// Some other back end's frame.
class ForeignFrame : public DebuggerCallFrame {};

class RamDebugger : public ElfDwarfDebugger {
public:
    explicit RamDebugger(TargetInterface* target) : ElfDwarfDebugger(target, nullptr, true)
    {
        setEvaluator(std::make_unique<ElfDwarfDebuggerDwarfExpressionEvaluator>(this, false, 4));
    }
    // Unloading happens here because virtual calls still reach this class's overrides and cache
    // still exists; by the time the base destructor runs, neither holds.
    ~RamDebugger() override { unloadSymbols(Path()); }

    using ElfDwarfDebugger::readRegister;
    using ElfDwarfDebugger::writeRegister;

    // A frame at the pc with the stack pointer and the frame pointer r7, in
    // the first symbol file.
    TestFrame* addFrame(quint32 pc, quint32 sp, quint32 cfa)
    {
        auto frame = std::make_unique<TestFrame>();
        frame->regs[15] = pc;
        frame->regs[13] = sp;
        frame->regs[7] = sp;
        frame->cfa = cfa;
        // The file is looked up once, from the pc given, so load symbols before adding frames; a
        // later change to regs[15] does not update it.
        frame->symbolFile = fileOfAddress(pc);
        frames.push_back(std::move(frame));
        // The vector owns the frame through a pointer, so the returned address stays valid when
        // later frames make the vector grow.
        return frames.back().get();
    }

    int frameCount() override { return int(frames.size()); }
    quint32 frameAddress(int frame) override { return frame < frameCount() ? frames[size_t(frame)]->regs[15] : 0; }
    DebuggerCallFrame* callFrame(int frame) override
    {
        return frame >= 0 && frame < frameCount() ? frames[size_t(frame)].get() : nullptr;
    }

    int registerNumber(const QString& name) override
    {
        // The position in this table is the index into regs. The match is exact and
        // case-sensitive: "sp" gives 13, but "r13" gives -1.
        static const char* const names[16] = {"r0", "r1", "r2",  "r3",  "r4",  "r5", "r6", "r7",
                                              "r8", "r9", "r10", "r11", "r12", "sp", "lr", "pc"};
        for (int i = 0; i < 16; ++i) {
            if (name == QLatin1String(names[i]))
                return i;
        }
        return -1;
    }
    void readRegister(ElfDwarfFrame* frame, quint32 number, int size, uint8_t* buffer) override
    {
        auto* ours = dynamic_cast<TestFrame*>(frame);
        // A null frame or one of another type fails the cast. The size limit keeps the copy within
        // one 32-bit register.
        if (!ours || number >= 16 || size < 0 || size > 4)
            throw ParserException(QStringLiteral("unknown register"));
        std::memcpy(buffer, &ours->regs[number], size_t(size));
    }
    void writeRegister(ElfDwarfFrame* frame, quint32 number, int size, const uint8_t* buffer) override
    {
        auto* ours = dynamic_cast<TestFrame*>(frame);
        if (!ours || number >= 16 || size < 0 || size > 4)
            throw ParserException(QStringLiteral("unknown register"));
        // A short write keeps the register's other bytes: on a little-endian host, writing the
        // single byte 0xFF over 0x12345678 leaves 0x123456FF.
        std::memcpy(&ours->regs[number], buffer, size_t(size));
    }
    ElfDwarfFile* openSymbolFile(const Path& path, quint32 addressOffset) override
    {
        return cache.open(path, true, int(addressOffset), false, false, true);
    }
    // Files go back to the same cache that openSymbolFile took them from.
    void closeSymbolFile(ElfDwarfFile* file) override { cache.release(file); }
    ObjectFileInterface* createObjectFileInterface(ElfDwarfFile* file) override
    {
        // Counted together with the releases, so a test can check that each interface made here is
        // also deleted.
        ++interfacesMade;
        return new ElfDwarfObjectFileInterface(file, &cache);
    }
    void releaseObjectFileInterface(ObjectFileInterface* interface) override
    {
        ++interfacesReleased;
        delete interface;
    }
    TargetMemoryInterface* memoryInterface(const QString& space) override
    {
        // Only the unnamed space maps to the target's memory; a named one gets null.
        return space.isEmpty() ? targetInterface()->memoryInterface() : nullptr;
    }

    ElfDwarfFiles cache;
    std::vector<std::unique_ptr<TestFrame>> frames;
    int interfacesMade = 0;
    int interfacesReleased = 0;
};
