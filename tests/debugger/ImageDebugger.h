// A debugger back end over a program's ELF image: target memory is the
// image (zeros where it has none), instructions come from the ARM
// disassembler with the file's mapping symbols, source lines and function
// names from its DWARF and symbols; register documents are handed in.
#pragma once

#include "base/XMLElement.h"
#include "debugger/ArmDisassembler.h"
#include "debugger/ElfDwarfFile.h"
#include "dwarf/SymbolicDebuggerInterface.h"

#include <QFile>
#include <QStringList>

#include <map>
#include <memory>
#include <set>

// The base class gets memory for its cache through readCacheMemory and asks the other overrides
// for instructions, lines and names. Tests steer the answers through the public fields, set before
// a call, and read the counters and recorded pointers afterwards. No program runs, so there are no
// frames, locals or expressions.
class ImageDebugger : public SymbolicDebuggerInterface {
public:
    // With an empty path the debugger has no program: memory reads as zeros.
    explicit ImageDebugger(const std::string& elf = std::string()) : m_disassembler(false)
    {
        if (!elf.empty()) {
            m_file = std::make_unique<ElfDwarfFile>(Path(elf));
            m_file->open(true, 0, false, false, false);
            m_mapping = std::make_unique<ArmMappingSymbols>(*m_file->elf());
        }
    }

    using SymbolicDebuggerInterface::functionNameAt;

    int frameCount() override { return 0; }
    quint32 frameAddress(int) override { return 0; }
    // Without a program or a symbol at the address, name and functionAddress stay as the caller
    // set them.
    void functionNameAt(quint32 address, QString& name, quint32& functionAddress) override
    {
        const ElfSymbol* symbol = m_file ? m_file->elf()->codeSymbolAt(address, true, true) : nullptr;
        if (symbol) {
            name = symbol->name;
            functionAddress = symbol->value();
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
        // Counted before the check below, so reads that fail are included.
        ++memoryReads;
        bytesRead += length;
        // The end is computed in 64 bits: 0xFFFFFFF0 plus 0x20 gives 0x100000010, which lies past
        // readableTo, where 32 bits would wrap to 0x10 and pass.
        if (failReads || address < readableFrom || uint64_t(address) + length > readableTo)
            throw MemoryAccessException("cannot read target memory");
        // Zeros come first, then the image's bytes, then those in memory, so that each layer
        // covers the one before it.
        std::fill(buffer, buffer + length, uint8_t(0));
        if (m_file)
            m_file->elf()->contentsAt(address, length, true, buffer, 0, true);
        // The keys start at address, so the difference cannot go below zero, and no end address
        // has to be computed that could overflow. With address 0x100 and length 4, key 0x102 goes
        // to buffer[2] and key 0x104 ends the loop.
        for (auto at = memory.lower_bound(address); at != memory.end() && at->first - uint64_t(address) < length; ++at)
            buffer[at->first - address] = at->second;
    }

    QString disassembleInstruction(quint32 address, quint32& length, bool& hasTarget, quint32& target) override
    {
        ++decodes;
        // Instructions are decoded from the cache and nothing is read here, so the cache must
        // already hold the address. An empty text means no instruction; length, hasTarget and
        // target are then left alone.
        if (stopAt.count(address) || !memoryCacheCovers(address, 1))
            return QString();
        const uint64_t cacheEnd = uint64_t(m_memoryCacheAddress) + m_memoryCacheSize;
        uint64_t nextChange = uint64_t(1) << 32;
        ArmDisassembler::Mode mode = ArmDisassembler::Mode::Thumb;
        if (m_mapping)
            mode = m_mapping->modeAt(address, ArmDisassembler::Mode::Thumb, nextChange);
        // Decoding may use bytes up to the end of the cache or the next mapping change, whichever
        // comes first: at 0x1008, with the cache ending at 0x1010 and a change at 0x100C, that is
        // 4 bytes. Otherwise it could run past the buffer or into data.
        const size_t available = size_t(std::min(cacheEnd, nextChange) - address);
        ArmDisassembler::Instruction instruction;
        if (!m_disassembler.decode(m_memoryCache.get() + (address - m_memoryCacheAddress), available, address, mode,
                                   instruction))
            return QString();
        length = instruction.length;
        hasTarget = instruction.hasTarget;
        target = instruction.target;
        return instruction.text;
    }

    bool lineAtExactAddress(quint32 address, Path& file, int& line) override
    {
        if (!m_file)
            return false;
        int32_t found = 0;
        uint32_t first = 0;
        uint32_t last = 0;
        if (!m_file->dwarf()->addressMap().lineAt(address, file, found, first, last))
            return false;
        line = found;
        return true;
    }

    QString sourceLineText(const Path& file, int line) override
    {
        auto known = m_sources.find(file.toString());
        if (known == m_sources.end()) {
            QFile text(file.toString());
            QStringList lines;
            if (text.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(text.readAll()).split(QLatin1Char('\n'));
            // A file that cannot be opened is stored as an empty list, so it is tried once and
            // then yields empty texts.
            known = m_sources.emplace(file.toString(), lines).first;
        }
        return line >= 1 && line <= known->second.size() ? known->second[line - 1] : QString();
    }

    bool showDisassemblyLabels() override { return labels; }
    bool showDisassemblySource() override { return source; }

    int registerNumber(const QString& name) override
    {
        const int index = registerNames().indexOf(name);
        return index;
    }
    // The order fixes the numbers that registerNumber returns: r0 to r12 are 0 to 12, sp 13, lr
    // 14, pc 15, xpsr 16 and so on to control at 22, s0 to s31 are 23 to 54 and fpscr is 55. A
    // name put in between shifts those after it.
    QStringList registerNames() override
    {
        QStringList names;
        for (int i = 0; i < 13; ++i)
            names << QStringLiteral("r%1").arg(i);
        names << QStringLiteral("sp") << QStringLiteral("lr") << QStringLiteral("pc") << QStringLiteral("xpsr")
              << QStringLiteral("msp") << QStringLiteral("psp") << QStringLiteral("primask")
              << QStringLiteral("basepri") << QStringLiteral("faultmask") << QStringLiteral("control");
        for (int i = 0; i < 32; ++i)
            names << QStringLiteral("s%1").arg(i);
        names << QStringLiteral("fpscr");
        return names;
    }

    XMLDocument* registerDescriptionDocument() override
    {
        ++registerDocumentRequests;
        return registerDocument;
    }
    // The document is only recorded, not deleted, so it still belongs to the test that set it.
    void releaseRegisterDescriptionDocument(XMLDocument* document) override { released.push_back(document); }
    XMLDocument* memoryMapDocument() override
    {
        ++memoryMapRequests;
        return memoryMap;
    }
    void releaseMemoryMapDocument(XMLDocument* document) override { released.push_back(document); }
    // Elements for another core than this target's are left out.
    bool acceptsRegisterElement(const XMLElement* element) override
    {
        // The list is split at spaces and compared by whole words, so "cortex-m33" does not match
        // cortex-m3. An element without the attribute is accepted.
        const char* cores = element->attribute("cores");
        return !cores || QString::fromLatin1(cores).split(QLatin1Char(' ')).contains(core);
    }

    QList<DebuggerBreakpoint*> hitBreakpoints() override { return hits; }
    void deleteBreakpoint(DebuggerBreakpoint* breakpoint) override { deleted.push_back(breakpoint); }
    void breakpointsChanged() override { ++breakpointChanges; }

    ElfDwarfFile* file() const { return m_file.get(); }

    QString core = QStringLiteral("cortex-m3");
    bool labels = true;
    bool source = false;
    int memoryReads = 0;
    quint64 bytesRead = 0;
    int decodes = 0;
    bool failReads = false;
    // Reads outside [readableFrom, readableTo) fail as on a target without memory there.
    uint64_t readableFrom = 0;
    uint64_t readableTo = uint64_t(1) << 32;
    // Bytes laid over the image.
    std::map<quint32, uint8_t> memory;
    // Addresses that cannot be disassembled.
    std::set<quint32> stopAt;
    XMLDocument* registerDocument = nullptr;
    XMLDocument* memoryMap = nullptr;
    int registerDocumentRequests = 0;
    int memoryMapRequests = 0;
    std::vector<XMLDocument*> released;
    QList<DebuggerBreakpoint*> hits;
    std::vector<DebuggerBreakpoint*> deleted;
    int breakpointChanges = 0;

private:
    std::unique_ptr<ElfDwarfFile> m_file;
    // Declared after m_file and so destroyed before it, as it is built from that file's ELF.
    std::unique_ptr<ArmMappingSymbols> m_mapping;
    ArmDisassembler m_disassembler;
    std::map<QString, QStringList> m_sources;
};
