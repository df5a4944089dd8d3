/*
 * Lets expressions read and write memory and registers without a live target. The numbered memory
 * overrides, readMemoryWord and readMemory all end in read or write, which settle each byte on its
 * own, so one access may span several sources. Registers are one array, which also supplies the
 * program counter and the context pc. Call addRam and stopAt, or set the public fields, before
 * evaluating. Reads that find no byte and register numbers out of range throw ParserException.
 */
#pragma once
// The evaluator over a built program: memory from the ELF image, or from RAM
// regions of a stopped target laid over it, registers r0-r15, and the stop
// (pc, call frame address) or a source position as context; .bss reads as
// zeros outside the RAM regions. Writes go to the RAM regions, else to an
// overlay over the image, and are recorded.
#include "DwarfFixtures.h"

#include "dwarf/DwarfExpressionEvaluator.h"
#include "dwarf/expression/Lexer.h"
#include "dwarf/expression/ParserException.h"
#include "objfile/ElfFile.h"

#include <array>
#include <cstring>
#include <map>
#include <vector>

class ImageEvaluator : public DwarfExpressionEvaluator {
public:
    explicit ImageEvaluator(ElfFile* elf, DwarfFile* dwarf)
        : DwarfExpressionEvaluator(elf && elf->isBigEndian() ? 1 : 0, 4, new CStyleLexer)
    {
        setObjectFile(elf, dwarf);
        // The array has no initializer of its own, so without this a register read before stopAt
        // would be indeterminate.
        registers.fill(0);
    }

    struct Write {
        quint32 address;
        std::vector<unsigned char> bytes;
    };

    // Snapshot RAM: its start address and bytes.
    void addRam(quint32 start, std::vector<unsigned char> bytes) { ram[start] = std::move(bytes); }
    // A stop at the registers' pc, with the frame's call frame address.
    void stopAt(const std::array<quint32, 16>& values, quint32 frameAddress)
    {
        registers = values;
        cfa = frameAddress;
        // Makes hasContext true; no method here resets it.
        stopped = true;
    }

    // Reads count bytes at the address; throws where neither RAM, the
    // overlay nor a loaded part of the image holds them.
    void read(quint32 address, int count, unsigned char* buffer)
    {
        if (count < 0)
            throw ParserException(QStringLiteral("bad read"));
        // Addresses wrap at 32 bits: 2 bytes at 0xffffffff end with the one at 0. If byteAt
        // throws, earlier bytes are already in the buffer.
        for (int i = 0; i < count; ++i)
            buffer[i] = byteAt(quint32(address + quint32(i)));
    }
    void write(quint32 address, int count, const unsigned char* buffer)
    {
        // One record per call, made before the bytes are stored and whatever store they reach.
        writes.push_back({address, std::vector<unsigned char>(buffer, buffer + count)});
        for (int i = 0; i < count; ++i) {
            // Chosen per byte, so a write across the end of a RAM region is split: with 16 bytes
            // at 0x20000000, 4 bytes written at 0x2000000e go half to RAM and half to the overlay.
            const quint32 at = quint32(address + quint32(i));
            if (unsigned char* inRam = ramByte(at))
                *inRam = buffer[i];
            else
                overlay[at] = buffer[i];
        }
    }

    // The digit in the name makes no difference here: all four kinds share read and write.
    void readMemory3(quint32 address, int count, unsigned char* buffer) override { read(address, count, buffer); }
    void writeMemory3(quint32 address, int count, const unsigned char* buffer) override
    {
        write(address, count, buffer);
    }
    void readMemory2(quint32 address, int count, unsigned char* buffer) override { read(address, count, buffer); }
    void writeMemory2(quint32 address, int count, const unsigned char* buffer) override
    {
        write(address, count, buffer);
    }
    void readMemory1(quint32 address, int count, unsigned char* buffer) override { read(address, count, buffer); }
    void writeMemory1(quint32 address, int count, const unsigned char* buffer) override
    {
        write(address, count, buffer);
    }
    void readMemory0(quint32 address, int count, unsigned char* buffer) override { read(address, count, buffer); }
    void writeMemory0(quint32 address, int count, const unsigned char* buffer) override
    {
        write(address, count, buffer);
    }
    void readRegister(quint32 number, int count, unsigned char* buffer) override
    {
        checkRegister(number, count);
        // Copies in the host's byte order; checkRegister keeps the count within this one register.
        std::memcpy(buffer, &registers[number], size_t(count));
    }
    void writeRegister(quint32 number, int count, const unsigned char* buffer) override
    {
        checkRegister(number, count);
        std::memcpy(&registers[number], buffer, size_t(count));
    }

    uint32_t readMemoryWord(uint32_t address) override
    {
        unsigned char bytes[4];
        read(address, 4, bytes);
        return littleWord(bytes, 4);
    }
    uint32_t programCounter() override { return registers[15]; }
    uint32_t readRegister(uint32_t number) override
    {
        if (number >= registers.size())
            throw ParserException(QStringLiteral("unknown register"));
        return registers[number];
    }
    uint64_t readTypedRegister(uint32_t number, DwarfDebuggingInformationEntry*) override
    {
        return readRegister(number);
    }
    uint32_t readMemory(uint32_t address, uint32_t size) override
    {
        unsigned char bytes[4] = {0, 0, 0, 0};
        // The size is capped before the cast, so a huge one cannot turn negative; a size of 8
        // gives only the first 4 bytes, a size of 0 gives 0.
        read(address, int(qMin<uint32_t>(size, 4)), bytes);
        return littleWord(bytes, int(qMin<uint32_t>(size, 4)));
    }
    uint32_t threadLocalBase() override { return 0; }
    uint32_t callFrameAddress() override { return cfa; }

    int registerNumber(const QString& name) override
    {
        if (name == QLatin1String("sp"))
            return 13;
        if (name == QLatin1String("lr"))
            return 14;
        if (name == QLatin1String("pc"))
            return 15;
        if (name.size() >= 2 && name.size() <= 3 && name[0] == QLatin1Char('r')) {
            bool ok = false;
            const int number = name.mid(1).toInt(&ok, 10);
            // The round trip through text refuses forms such as r07, which parses as 7 but prints
            // as 7, not 07.
            if (ok && number >= 0 && number < 16 && QString::number(number) == name.mid(1))
                return number;
        }
        return -1;
    }
    QString registerText(quint32 number, qint32, quint32 offset) override
    {
        return offset ? QStringLiteral("r%1+%2").arg(number).arg(offset) : QStringLiteral("r%1").arg(number);
    }
    bool hasContext() override { return stopped || !sourceFile.isEmpty(); }
    uint32_t contextPc() override { return registers[15]; }
    Path contextSource(int32_t& line) override
    {
        line = sourceLine;
        return sourceFile;
    }

    std::array<quint32, 16> registers;
    quint32 cfa = 0;
    bool stopped = false;
    Path sourceFile;
    int32_t sourceLine = 0;
    // Regions are keyed by start address and must not overlap: ramByte looks only at the nearest
    // start at or below an address.
    std::map<quint32, std::vector<unsigned char>> ram;
    std::map<quint32, unsigned char> overlay;
    std::vector<Write> writes;

private:
    unsigned char* ramByte(quint32 address)
    {
        auto region = ram.upper_bound(address);
        // upper_bound gives the first region starting after the address, so the candidate is the
        // one before it, if there is one.
        if (region == ram.begin())
            return nullptr;
        --region;
        const quint64 index = quint64(address) - region->first;
        return index < region->second.size() ? &region->second[size_t(index)] : nullptr;
    }
    unsigned char byteAt(quint32 address)
    {
        // RAM comes first and the overlay before the image, so that written bytes hide the file's.
        if (unsigned char* inRam = ramByte(address))
            return *inRam;
        const auto written = overlay.find(address);
        if (written != overlay.end())
            return written->second;
        if (elfFile) {
            if (const uint8_t* image = elfFile->contentsAt(address, 1, true, nullptr, 0, true))
                return *image;
            // .bss reads as zeros, as a debugger reads it from the file.
            const ElfSection* section = elfFile->sectionContaining(address, 1);
            if (section && section->header->sh_type == Elf::SHT_NOBITS && (section->header->sh_flags & Elf::SHF_ALLOC))
                return 0;
        }
        throw ParserException(QStringLiteral("cannot access memory at 0x%1").arg(address, 8, 16, QLatin1Char('0')));
    }
    quint32 littleWord(const unsigned char* bytes, int count) const
    {
        quint32 value = 0;
        for (int i = 0; i < count; ++i) {
            // Despite the method's name, this follows the program's byte order: bytes 12 34 give
            // 0x1234 big-endian and 0x3412 little-endian. A count above 4 would shift past 32
            // bits.
            const int shift = DebugExpressionParser::bigEndian ? 8 * (count - 1 - i) : 8 * i;
            value |= quint32(bytes[i]) << shift;
        }
        return value;
    }
    void checkRegister(quint32 number, int count)
    {
        if (number >= registers.size() || count < 0 || count > 4)
            throw ParserException(QStringLiteral("unknown register"));
    }
};
