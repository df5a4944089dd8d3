#pragma once
// The ARM disassembler over Capstone: one instruction from a byte buffer,
// in Thumb (M-class), ARM or data mode, and whole ELF sections, where the
// ELF file's mapping symbols ($a, $t, $d) say which mode each address is in
// and data is listed as .word, .short and .byte as objdump lists it.
#include "base/DisassemblyLineMap.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ElfFile;
class ElfSection;

class ArmDisassembler {
public:
    enum class Mode { Thumb, Arm, Data };

    struct Instruction {
        QString text;
        uint32_t length = 0;
        bool hasTarget = false;
        uint32_t target = 0;
    };

    explicit ArmDisassembler(bool bigEndian = false);
    ~ArmDisassembler();
    ArmDisassembler(const ArmDisassembler&) = delete;
    ArmDisassembler& operator=(const ArmDisassembler&) = delete;

    // Decodes the instruction (or, in data mode, the word, halfword or byte)
    // at the start of the size bytes, which lie at the address; false when
    // they hold no whole instruction.
    bool decode(const uint8_t* bytes, size_t size, uint32_t address, Mode mode, Instruction& instruction);

    // Appends the listing of the section, one line per label and per
    // instruction, and a line-map entry per instruction line; the line
    // numbers of the map count from firstLine.
    void disassembleSection(const ElfFile& elf, const ElfSection& section, QStringList& lines,
                            DisassemblyLineMap& lineMap, uint32_t firstLine = 1);
    // The same for an image of Thumb code without symbols at the address:
    // one line per instruction, bytes that decode to nothing listed as data
    // a halfword at a time.
    void disassembleThumbImage(const uint8_t* data, uint32_t size, uint32_t address, QStringList& lines,
                               DisassemblyLineMap& lineMap, uint32_t firstLine = 1);

private:
    struct Decoder;

    // Capstone's handles and one instruction each to decode into.
    std::unique_ptr<Decoder> m_thumb;
    std::unique_ptr<Decoder> m_arm;
    bool m_bigEndian;
    // Capstone's Thumb handle gives an IT instruction's conditions to the
    // instructions it decodes next, wherever they lie: the instructions the
    // last IT block still covers, and the address that follows the last
    // Thumb instruction decoded.
    int m_itLeft = 0;
    uint64_t m_thumbNext = 0;
};

// The mapping symbols of an ELF file, or of one of its sections (all the
// sections of an object file start at 0), sorted by address.
class ArmMappingSymbols {
public:
    explicit ArmMappingSymbols(const ElfFile& elf, const ElfSection* section = nullptr);

    // The mode of the address (fallback before the first mapping symbol, or
    // without any), and where the next mapping symbol lies (2^32 when none).
    ArmDisassembler::Mode modeAt(uint32_t address, ArmDisassembler::Mode fallback, uint64_t& nextChange) const;

private:
    struct Mark {
        uint32_t address;
        ArmDisassembler::Mode mode;
    };
    std::vector<Mark> m_marks;
};
