#pragma once
// .debug_frame: the register rules in effect at an address, and the stack
// usage of a function's frame description.
#include "DwarfSection.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <vector>

class DwarfFile;

class DwarfRegisterRule {
public:
    enum Kind : uint32_t {
        Undefined = 0,
        SameValue = 1,
        Offset = 2,
        Register = 3,
        RegisterOffset = 4,
        Architectural = 5
    };

    DwarfRegisterRule() = default;
    DwarfRegisterRule(Kind ruleKind, int32_t ruleRegister, int32_t ruleOffset)
        : kind(ruleKind), reg(ruleRegister), offset(ruleOffset)
    {
    }
    static DwarfRegisterRule undefined() { return {Undefined, 0, 0}; }
    static DwarfRegisterRule sameValue() { return {SameValue, 0, 0}; }
    static DwarfRegisterRule atOffset(int32_t value) { return {Offset, 0, value}; }
    static DwarfRegisterRule inRegister(int32_t number) { return {Register, number, 0}; }
    static DwarfRegisterRule registerOffset(int32_t number, int32_t value) { return {RegisterOffset, number, value}; }
    // Both make the rule a register-offset rule.
    void setOffset(int32_t value);
    void setRegister(int32_t number);
    void print(FILE* file) const;

    Kind kind = SameValue;
    int32_t reg = 0;
    int32_t offset = 0;
};

using DwarfRegisterRules = std::map<int32_t, DwarfRegisterRule>;

class DwarfCallFrameInformation {
public:
    DwarfCallFrameInformation(uint32_t isBigEndian, DwarfFile* owner, const uint8_t* data, int32_t size,
                              int32_t cfaKey);
    ~DwarfCallFrameInformation();
    DwarfCallFrameInformation(const DwarfCallFrameInformation&) = delete;
    DwarfCallFrameInformation& operator=(const DwarfCallFrameInformation&) = delete;

    void setFrameSection(bool factored, const uint8_t* data, int32_t size);
    bool hasFrameSection() const { return m_frame.isPresent(); }
    void setBias(uint32_t value) { bias = value; }

    // Runs the frame description of the address up to its row; the rules are
    // then in registers(). With stackUsage, runs it whole and records the
    // greatest CFA offset.
    bool computeRegisters(uint32_t address, bool stackUsage);
    const DwarfRegisterRules& registers() const { return m_current; }
    // The greatest CFA offset of the function's frame description, -1 without one.
    int32_t stackUsage(uint32_t address);

    void dump(FILE* file);
    void dumpRegisters(FILE* file) const;
    void dumpInitialRegisters(FILE* file) const;

    // Runs the instruction at the cursor of a frame entry's reader and moves
    // the cursor past it; false to stop.
    bool executeInstruction(const ByteReader& reader, ByteCursor& cursor);
    // The row check of every advance; false when the target row is reached.
    bool advanceTo(uint32_t newLocation);
    // Writes the instruction at the cursor as one line and moves past it.
    void dumpInstruction(FILE* file, const ByteReader& reader, ByteCursor& cursor);

    int32_t cfaKey; // the register number the CFA rule is kept under
    uint32_t bigEndian;
    uint32_t bias = 0;

private:
    struct Entry;
    struct CieHeader;

    // The entry at the cursor, which moves past it; false at the end of the
    // section and, reported, at an entry that cannot be walked past.
    bool nextEntry(ByteCursor& cursor, Entry& entry);
    // Reads the fields after the CIE id and takes the factors; false when cut off.
    bool readCieHeader(const ByteReader& reader, ByteCursor& cursor, CieHeader& header);
    // Reads the version, the augmentation and, from version 4, the address
    // and segment selector sizes.
    static void readCieStart(const ByteReader& reader, ByteCursor& cursor, CieHeader& header);
    // The version, augmentation and sizes of the CIE at offset; false,
    // unreported, when no CIE can be read there.
    bool peekCie(uint32_t offset, CieHeader& header) const;
    // Reports a CIE whose addresses are not 4 bytes without a segment
    // selector: its entries, which would be misread, are skipped.
    void reportUnreadAddresses(uint32_t offset, const CieHeader& header);
    // The CIE an FDE points to; false, reported, when there is none.
    bool findCie(uint32_t fdeOffset, uint32_t cieOffset, Entry& cie);
    // The current rule of a register, made when absent; null (the
    // description then stops) for a number or a count out of bounds.
    DwarfRegisterRule* currentRule(uint32_t number);
    // Reports the message and ends the description; false.
    bool stop(const char* message, uint32_t value);
    // Lists every frame description's address range once, for the lookups.
    void indexDescriptions();

    DwarfFile* m_file;
    bool m_factoredCfaOffset = false;
    DwarfSectionView m_frame;
    DwarfRegisterRules m_current;
    DwarfRegisterRules m_initial;
    std::deque<DwarfRegisterRules> m_saved;
    uint32_t m_location = 0;
    uint32_t m_target = 0;
    uint32_t m_codeAlignment = 0;
    int32_t m_dataAlignment = 0;
    uint8_t m_returnAddressRegister = 0;
    int32_t m_stackUsage = 0;
    // Set when a description went past a bound; ends its interpretation in
    // every mode.
    bool m_halted = false;
    // The frame descriptions by the first address they cover: a lookup
    // reads only the descriptions that may cover its address, where it used
    // to walk the section.
    struct Description {
        uint32_t start;
        uint32_t end; // wraps as the target's arithmetic does
        uint32_t offset;
    };
    std::vector<Description> m_descriptions;
    uint32_t m_longestRange = 0;
    bool m_indexed = false;
};
