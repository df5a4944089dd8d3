/*
 * Builds .debug_frame sections in memory and checks what DwarfCallFrameInformation makes of them:
 * the unwind rules at an address, the greatest CFA offset of a function, and the text dump.
 * FrameSection appends CIEs and FDEs as bytes, Frames puts the result into a buffer with a reader
 * over it, and rulesAt turns the computed rules into text to compare. Errors and traces collect in
 * the RecordingDwarfFile, so they add up over the calls made on one Frames. The last part compiles
 * a C program for ARM and holds the reader against readelf and the compiler's stack figures.
 */
#include "DwarfBytes.h"

#include "dwarf/DwarfCallFrameInformation.h"
#include "dwarf/DwarfConstants.h"
#include "dwarf/DwarfFile.h"

#include "objfile/ElfFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes uleb(uint32_t value)
{
    // Seven bits go into each byte, lowest first, with the top bit set while more follow: 300
    // becomes 0xAC 0x02.
    return CraftedSection().uleb(value).bytes;
}

Bytes sleb(int32_t value)
{
    return CraftedSection().sleb(value).bytes;
}

// value in length LEB128 bytes, more than it needs.
Bytes padded(int64_t value, size_t length)
{
    // The surplus bytes carry the sign and a continuation bit: 6 in nine bytes is 0x86, seven
    // times 0x80, then 0x00, and -2 in seven is 0xFE, five times 0xFF, then 0x7F. A reader must go
    // on to the byte without the top bit, even past what 32 bits need.
    return CraftedSection().paddedLeb(value, length).bytes;
}

// One instruction: the opcode byte (operand bits included) and its operands.
Bytes op(uint32_t opcode, std::initializer_list<Bytes> operands = {})
{
    // Some opcodes keep an operand in their low six bits: DW_CFA_advance_loc | 1 is 0x41, and
    // DW_CFA_offset | 14 with uleb(1) gives 0x8E 0x01.
    Bytes bytes{uint8_t(opcode)};
    for (const Bytes& operand : operands)
        bytes.insert(bytes.end(), operand.begin(), operand.end());
    return bytes;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A .debug_frame section built entry by entry in either byte order.
class FrameSection {
public:
    explicit FrameSection(bool bigEndian = false) : m_bigEndian(bigEndian) {}

    // Returns the entry's offset in the section, which is what an FDE stores as its CIE pointer;
    // keep it to tie FDEs to this CIE.
    uint32_t cie(uint32_t codeAlignment, int32_t dataAlignment, const Bytes& instructions, uint8_t version = 1,
                 const char* augmentation = "")
    {
        // In .debug_frame the id 0xffffffff marks a CIE; another value in this place is an FDE's
        // CIE pointer.
        Bytes body = word(0xffffffff) + Bytes{version};
        body.insert(body.end(), augmentation, augmentation + std::strlen(augmentation) + 1);
        if (version >= 4)
            body = body + Bytes{addressSize, segmentSize};
        const Bytes factors = factorBytes ? padded(codeAlignment, factorBytes) + padded(dataAlignment, factorBytes)
                                          : uleb(codeAlignment) + sleb(dataAlignment);
        body = body + factors + Bytes{14} + instructions;
        return append(body);
    }
    // The segment selector (0) and the addresses are of the sizes below.
    uint32_t fde(uint32_t cie, uint64_t location, uint64_t range, const Bytes& instructions)
    {
        // With segmentSize 0 the selector field is empty and the location follows the CIE pointer
        // at once. The pointer counts from the start of the section, not from the entry.
        return append(word(cie) + field(0, segmentSize) + field(location, addressSize) + field(range, addressSize) +
                      instructions);
    }
    // Bytes as they are, for broken entries.
    void raw(const Bytes& more) { bytes = bytes + more; }

    // In the section's byte order, which is why operands of DW_CFA_advance_loc4 and DW_CFA_set_loc
    // are made through the section instead of with a plain byte list; half does the same for
    // DW_CFA_advance_loc2.
    Bytes word(uint32_t value) const { return CraftedSection(m_bigEndian).u32(value).bytes; }
    Bytes half(uint16_t value) const { return CraftedSection(m_bigEndian).u16(value).bytes; }
    Bytes field(uint64_t value, uint8_t size) const
    {
        Bytes out;
        // Byte i takes the shift of its place: 0x1000 in four bytes is 00 10 00 00 little-endian
        // and 00 00 10 00 big-endian. A size of 0 gives no bytes.
        for (uint8_t i = 0; i < size; ++i)
            out.push_back(uint8_t(value >> 8 * (m_bigEndian ? size - 1 - i : i)));
        return out;
    }

    Bytes bytes;
    // What version 4 CIEs and every FDE say and use.
    uint8_t addressSize = 4;
    uint8_t segmentSize = 0;
    size_t factorBytes = 0; // the CIEs' factors padded to this length

private:
    uint32_t append(const Bytes& body)
    {
        // The length doesn't count its own four bytes, and no padding is added. A version 1 CIE
        // with armCie has a body of 12 bytes, so what follows it starts at 0x10; the offsets in
        // the expected error texts rest on this.
        const uint32_t offset = uint32_t(bytes.size());
        bytes = bytes + word(uint32_t(body.size())) + body;
        return offset;
    }

    bool m_bigEndian;
};

// The section in a buffer of its exact size, so that a read past it is a
// read past the allocation, and the reader over it.
struct Frames {
    // Members are built in the order file, data, frames, since the reader is handed the addresses
    // of the other two. It also gets the buffer before the bytes are copied in, so its constructor
    // must not look at the contents. An empty section still has one byte allocated, but is passed
    // with size 0.
    Frames(const Bytes& section, bool bigEndian = false)
        : file(bigEndian), data(new uint8_t[section.size() + !section.size()]),
          frames(bigEndian, &file, data.get(), int32_t(section.size()), -1)
    {
        std::copy(section.begin(), section.end(), data.get());
    }

    RecordingDwarfFile file;
    std::unique_ptr<uint8_t[]> data;
    DwarfCallFrameInformation frames;
};

// computeRegisters leaves the rules in the reader and dumpRegisters prints what is there, so the
// two calls belong together. Without an FDE for the address the text is "(none)"; in the others
// r-1 is the CFA.
std::string rulesAt(DwarfCallFrameInformation& frames, uint32_t address)
{
    if (!frames.computeRegisters(address, false))
        return "(none)";
    return dumpText([&](FILE* file) { frames.dumpRegisters(file); });
}

// The CIE of GCC's ARM output: CFA = r13, code alignment 2, data alignment -4.
const Bytes armCie = op(DW_CFA_def_cfa, {uleb(13), uleb(0)});

TEST(CallFrame, RowsOfAnAdvanceInBothByteOrders)
{
    for (bool bigEndian : {false, true}) {
        FrameSection section(bigEndian);
        const uint32_t cie = section.cie(2, -4, armCie);
        // The advance of 1 is scaled by the code alignment 2, so the second row starts at 0x8002,
        // and the offset 1 times the data alignment -4 puts r14 at CFA-4.
        section.fde(cie, 0x8000, 0x20,
                    op(DW_CFA_advance_loc | 1) + op(DW_CFA_def_cfa_offset, {uleb(8)}) +
                        op(DW_CFA_offset | 14, {uleb(1)}));
        Frames frames(section.bytes, bigEndian);
        const std::string entry = "registers\nr-1: regoffs(13, 0)\n";
        const std::string body = "registers\nr-1: regoffs(13, 8)\nr14: offs(-4)\n";
        // The addresses sit on both sides of each boundary: the FDE covers 0x8000 up to but not
        // including 0x8020, and 0x8001 still belongs to the first row.
        const std::pair<uint32_t, std::string> cases[] = {
            {0x7fff, "(none)"}, {0x8000, entry},    {0x8001, entry},        {0x8002, body},
            {0x801f, body},     {0x8020, "(none)"}, {0xffffffff, "(none)"},
        };
        for (const auto& [address, rules] : cases)
            EXPECT_EQ(rulesAt(frames.frames, address), rules) << bigEndian << " " << std::hex << address;
        EXPECT_EQ(frames.file.errors, std::vector<std::string>());
    }
}

TEST(CallFrame, TracesOfOneComputation)
{
    FrameSection section;
    // Version 4 makes the reader show the address and segment sizes. The augmentation string is
    // there but no augmentation data, and the traces show the instructions read right after the
    // return-address register.
    const uint32_t cie = section.cie(2, -4, armCie, 4, "zR");
    section.fde(cie, 0x8000, 0x10, op(DW_CFA_advance_loc | 1) + op(DW_CFA_offset | 14, {uleb(1)}));
    Frames frames(section.bytes);
    // The bias is taken off the address asked for: 0x8104 is looked up as 0x8004.
    frames.frames.setBias(0x100);
    ASSERT_TRUE(frames.frames.computeRegisters(0x8104, false));
    // A row's range is known once an advance or the end of the FDE closes it: 0x8000-0x8002 at the
    // advance, which 0x8004 isn't in, then 0x8002-0x8010, which is the hit. The data alignment -4
    // is shown as unsigned.
    const std::vector<std::string> traces = {
        "computeRegisters(0x8104)\n",
        "version: 4\n",
        "augmentation : zR\n",
        "address size: 4\n",
        "pointer size: 0\n",
        "code_alignment_factor: 0x2\n",
        "data_alignment_factor: 0xFFFFFFFC\n",
        "return_address_register: 14\n",
        "DW_CFA_def_cfa(13, 0)\n",
        "DW_CFA_advance_loc(2) = 0x8002\n",
        "address range 0x8000-0x8002\n",
        "DW_CFA_offset(14, 1, -4)\n",
        "address range 0x8002-0x8010\n",
        "address 0x8004 hit in range(0x8002-0x8010\n",
    };
    EXPECT_EQ(frames.file.traces, traces);
}

// Each case runs its instructions in an FDE at 0x1000 after a CIE that sets
// the CFA to r13+4 and saves r4 at CFA-8; the rules are asked at 0x1000.
TEST(CallFrame, EachInstructionSetsItsRule)
{
    struct Case {
        const char* name;
        Bytes instructions;
        const char* rules;
    };
    const Bytes cieRules = op(DW_CFA_def_cfa, {uleb(13), uleb(4)}) + op(DW_CFA_offset | 4, {uleb(2)});
    // Factored operands are multiplied by the data alignment -4: offset_extended 3 gives -12, the
    // signed -2 gives +8, and def_cfa_offset_sf -4 gives 16, while def_cfa and def_cfa_offset take
    // theirs as they are. 0x40000001 times -4 wraps to -4 in 32 bits. A restore without a rule in
    // the CIE gives same, and a restore_state with nothing remembered is passed over without an
    // error. In the over-long cases the instruction that follows shows that the reader stopped at
    // the right byte.
    const Case cases[] = {
        {"nop", op(DW_CFA_nop), "r-1: regoffs(13, 4)\nr4: offs(-8)\n"},
        {"offset_extended", op(DW_CFA_offset_extended, {uleb(200), uleb(3)}),
         "r-1: regoffs(13, 4)\nr4: offs(-8)\nr200: offs(-12)\n"},
        {"offset_extended_sf", op(DW_CFA_offset_extended_sf, {uleb(5), sleb(-2)}),
         "r-1: regoffs(13, 4)\nr4: offs(-8)\nr5: offs(8)\n"},
        {"undefined", op(DW_CFA_undefined, {uleb(4)}), "r-1: regoffs(13, 4)\nr4: undef\n"},
        {"same_value", op(DW_CFA_same_value, {uleb(4)}), "r-1: regoffs(13, 4)\nr4: same\n"},
        {"register", op(DW_CFA_register, {uleb(3), uleb(7)}), "r-1: regoffs(13, 4)\nr3: reg(7)\nr4: offs(-8)\n"},
        {"def_cfa", op(DW_CFA_def_cfa, {uleb(7), uleb(16)}), "r-1: regoffs(7, 16)\nr4: offs(-8)\n"},
        {"def_cfa_register", op(DW_CFA_def_cfa_register, {uleb(7)}), "r-1: regoffs(7, 4)\nr4: offs(-8)\n"},
        {"def_cfa_offset", op(DW_CFA_def_cfa_offset, {uleb(300)}), "r-1: regoffs(13, 300)\nr4: offs(-8)\n"},
        {"def_cfa_sf", op(DW_CFA_def_cfa_sf, {uleb(11), sleb(-2)}), "r-1: regoffs(11, 8)\nr4: offs(-8)\n"},
        {"def_cfa_offset_sf", op(DW_CFA_def_cfa_offset_sf, {sleb(-4)}), "r-1: regoffs(13, 16)\nr4: offs(-8)\n"},
        {"restore brings back the CIE's rule",
         op(DW_CFA_offset | 4, {uleb(5)}) + op(DW_CFA_offset | 5, {uleb(6)}) + op(DW_CFA_restore | 4),
         "r-1: regoffs(13, 4)\nr4: offs(-8)\nr5: offs(-24)\n"},
        {"restore of a register the CIE left alone", op(DW_CFA_offset | 5, {uleb(6)}) + op(DW_CFA_restore | 5),
         "r-1: regoffs(13, 4)\nr4: offs(-8)\nr5: same\n"},
        {"restore_extended", op(DW_CFA_undefined, {uleb(4)}) + op(DW_CFA_restore_extended, {uleb(4)}),
         "r-1: regoffs(13, 4)\nr4: offs(-8)\n"},
        {"restore_state goes back to the remembered rules",
         op(DW_CFA_remember_state) + op(DW_CFA_def_cfa_offset, {uleb(32)}) + op(DW_CFA_offset | 6, {uleb(1)}) +
             op(DW_CFA_restore_state),
         "r-1: regoffs(13, 4)\nr4: offs(-8)\n"},
        {"restore_state without a remembered state", op(DW_CFA_restore_state) + op(DW_CFA_def_cfa_offset, {uleb(8)}),
         "r-1: regoffs(13, 8)\nr4: offs(-8)\n"},
        {"a factored offset wraps in 32 bits", op(DW_CFA_offset_extended, {uleb(9), uleb(0x40000001)}),
         "r-1: regoffs(13, 4)\nr4: offs(-8)\nr9: offs(-4)\n"},
        // Over-long operands, then an instruction that must still run.
        {"over-long offset", op(DW_CFA_offset | 5, {padded(6, 9)}) + op(DW_CFA_undefined, {uleb(4)}),
         "r-1: regoffs(13, 4)\nr4: undef\nr5: offs(-24)\n"},
        {"over-long offset_extended",
         op(DW_CFA_offset_extended, {padded(200, 6), padded(3, 8)}) + op(DW_CFA_undefined, {uleb(5)}),
         "r-1: regoffs(13, 4)\nr4: offs(-8)\nr5: undef\nr200: offs(-12)\n"},
        {"over-long def_cfa_sf",
         op(DW_CFA_def_cfa_sf, {padded(11, 6), padded(-2, 7)}) + op(DW_CFA_same_value, {uleb(4)}),
         "r-1: regoffs(11, 8)\nr4: same\n"},
        {"over-long def_cfa_offset_sf",
         op(DW_CFA_def_cfa_offset_sf, {padded(-4, 10)}) + op(DW_CFA_register, {uleb(3), padded(7, 6)}) + op(DW_CFA_nop),
         "r-1: regoffs(13, 16)\nr3: reg(7)\nr4: offs(-8)\n"},
    };
    for (const Case& c : cases) {
        FrameSection section;
        section.fde(section.cie(2, -4, cieRules), 0x1000, 0x10, c.instructions);
        Frames frames(section.bytes);
        EXPECT_EQ(rulesAt(frames.frames, 0x1000), std::string("registers\n") + c.rules) << c.name;
        EXPECT_EQ(frames.file.errors, std::vector<std::string>()) << c.name;
    }
}

TEST(CallFrame, OverLongCieFactorsAreReadToTheirLastByte)
{
    FrameSection section;
    // Eight bytes for a factor are more than 32 bits need. Leaving one of them unread would shift
    // the return-address register and the instructions behind it.
    section.factorBytes = 8;
    section.fde(section.cie(2, -4, armCie), 0x1000, 0x10,
                op(DW_CFA_advance_loc | 1) + op(DW_CFA_offset | 14, {padded(1, 6)}) +
                    op(DW_CFA_def_cfa_offset, {padded(16, 7)}));
    Frames frames(section.bytes);
    EXPECT_EQ(rulesAt(frames.frames, 0x1001), "registers\nr-1: regoffs(13, 0)\n");
    EXPECT_EQ(rulesAt(frames.frames, 0x1002), "registers\nr-1: regoffs(13, 16)\nr14: offs(-4)\n");
    const std::string dump = dumpText([&](FILE* file) { frames.frames.dump(file); });
    for (const char* line : {"code_alignment_factor: 0x2\ndata_alignment_factor: 0xFFFFFFFC\n"
                             "return_address_register: 14\n\nDW_CFA_def_cfa(13, 0)\n",
                             "DW_CFA_advance_loc(2)\nDW_CFA_offset(14, 1, -4)\nDW_CFA_def_cfa_offset(16)\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << dump;
    EXPECT_EQ(frames.file.errors, std::vector<std::string>());
}

// A CIE of other addresses than 4 bytes without segments: its FDEs are
// not read, the rest of the section is.
TEST(CallFrame, CiesOfOtherAddressSizesAreSkipped)
{
    struct Case {
        uint8_t addressSize;
        uint8_t segmentSize;
        uint64_t location;
        std::string error;
    };
    // 0x100001000 has 0x1000 as its low 32 bits, so a reader that cut the 8-byte address down
    // would find this FDE at 0x1000.
    const Case cases[] = {
        {8, 0, 0x100001000, "CIE at 0x0: address size 8 is not read\n"},
        {2, 0, 0x1000, "CIE at 0x0: address size 2 is not read\n"},
        {4, 4, 0x1000, "CIE at 0x0: segment selector size 4 is not read\n"},
    };
    for (bool bigEndian : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.error + (bigEndian ? " big-endian" : ""));
            FrameSection section(bigEndian);
            section.addressSize = c.addressSize;
            section.segmentSize = c.segmentSize;
            const uint32_t wide = section.cie(2, -4, armCie, 4);
            section.fde(wide, c.location, 0x10, op(DW_CFA_def_cfa_offset, {uleb(8)}));
            section.fde(wide, c.location + 0x10, 0x10, op(DW_CFA_def_cfa_offset, {uleb(12)}));
            // Back to ordinary sizes: the FDE at 0x2000 lies behind the skipped ones and is found
            // only if they are stepped over by their lengths.
            section.addressSize = 4;
            section.segmentSize = 0;
            section.fde(section.cie(2, -4, armCie, 4), 0x2000, 0x10, op(DW_CFA_def_cfa_offset, {uleb(16)}));
            Frames frames(section.bytes, bigEndian);
            for (uint32_t address : {0x1000u, 0x1010u, 0x101fu})
                EXPECT_EQ(rulesAt(frames.frames, address), "(none)") << std::hex << address;
            EXPECT_EQ(frames.frames.stackUsage(0x1000), -1);
            EXPECT_EQ(rulesAt(frames.frames, 0x2000), "registers\nr-1: regoffs(13, 16)\n");
            // One error for all the queries, though two FDEs name the CIE and both the rule
            // lookups and stackUsage came across it.
            EXPECT_EQ(frames.file.errors, std::vector<std::string>{c.error});

            // The dump shows the CIE's header and none of its FDEs' fields.
            frames.file.errors.clear();
            const std::string dump = dumpText([&](FILE* file) { frames.frames.dump(file); });
            EXPECT_NE(dump.find("address size: " + std::to_string(c.addressSize) +
                                "\npointer size: " + std::to_string(c.segmentSize) + "\n"),
                      std::string::npos)
                << dump;
            EXPECT_EQ(dump.find("DW_CFA_def_cfa_offset(8)"), std::string::npos) << dump;
            EXPECT_EQ(dump.find("DW_CFA_def_cfa_offset(12)"), std::string::npos) << dump;
            EXPECT_NE(dump.find("initial_location: 0x2000 address_range: 0x10\nDW_CFA_def_cfa_offset(16)\n"),
                      std::string::npos)
                << dump;
            EXPECT_EQ(frames.file.errors, std::vector<std::string>{c.error});
        }
    }
}

TEST(CallFrame, SettingAKindKeepsTheOtherFields)
{
    FrameSection section;
    // r3 goes through three kinds: in register 7, then at offset 1 times -4, then undefined. The
    // last keeps the 7 and the -4, as the checks below read them back.
    section.fde(section.cie(2, -4, armCie), 0x1000, 0x10,
                op(DW_CFA_register, {uleb(3), uleb(7)}) + op(DW_CFA_offset | 3, {uleb(1)}) +
                    op(DW_CFA_def_cfa_offset, {uleb(8)}) + op(DW_CFA_undefined, {uleb(3)}));
    Frames frames(section.bytes);
    ASSERT_TRUE(frames.frames.computeRegisters(0x1000, false));
    const DwarfRegisterRule rule = frames.frames.registers().at(3);
    EXPECT_EQ(rule.kind, DwarfRegisterRule::Undefined);
    EXPECT_EQ(rule.reg, 7);
    EXPECT_EQ(rule.offset, -4);
}

TEST(CallFrame, AdvancesAndSetLocMoveTheRow)
{
    for (bool bigEndian : {false, true}) {
        FrameSection section(bigEndian);
        // Advances are scaled by 2 and add to the current location, set_loc is absolute: 0x1000 +
        // 3 * 2 = 0x1006, + 0x102 * 2 = 0x120a, + 0x10000 * 2 = 0x2120a, then 0x40000. The CFA
        // offset numbers the rows from 1 to 5.
        const Bytes instructions =
            op(DW_CFA_def_cfa_offset, {uleb(1)}) + op(DW_CFA_advance_loc1, {{3}}) +
            op(DW_CFA_def_cfa_offset, {uleb(2)}) + op(DW_CFA_advance_loc2, {section.half(0x102)}) +
            op(DW_CFA_def_cfa_offset, {uleb(3)}) + op(DW_CFA_advance_loc4, {section.word(0x10000)}) +
            op(DW_CFA_def_cfa_offset, {uleb(4)}) + op(DW_CFA_set_loc, {section.word(0x40000)}) +
            op(DW_CFA_def_cfa_offset, {uleb(5)});
        section.fde(section.cie(2, -4, armCie), 0x1000, 0x80000, instructions);
        Frames frames(section.bytes, bigEndian);
        // Rows start at 0x1000, 0x1006, 0x120a, 0x2120a and 0x40000.
        const std::pair<uint32_t, int> cases[] = {
            {0x1000, 1},  {0x1005, 1},  {0x1006, 2},  {0x1209, 2},  {0x120a, 3},
            {0x21209, 3}, {0x2120a, 4}, {0x3ffff, 4}, {0x40000, 5}, {0x80fff, 5},
        };
        // Each row is asked at its first and last address, the final one up to the end of the
        // range, 0x1000 + 0x80000 - 1.
        for (const auto& [address, offset] : cases) {
            ASSERT_TRUE(frames.frames.computeRegisters(address, false)) << std::hex << address;
            EXPECT_EQ(frames.frames.registers().at(-1).offset, offset) << bigEndian << " " << std::hex << address;
        }
        EXPECT_EQ(frames.frames.stackUsage(0x1000), 5);
    }
}

TEST(CallFrame, FactoredCfaOffsetOfAdsImages)
{
    FrameSection section;
    section.fde(section.cie(2, -4, armCie), 0x1000, 0x10,
                op(DW_CFA_def_cfa_offset, {uleb(2)}) + op(DW_CFA_advance_loc | 1) +
                    op(DW_CFA_def_cfa_offset_sf, {sleb(-3)}));
    Frames frames(section.bytes);
    // The first argument says the image was linked by ADS; the operand of def_cfa_offset then
    // counts in units of the data alignment, without its sign: 2 gives 8. def_cfa_offset_sf is
    // scaled as before, -3 times -4 is 12, and the dump below still shows the 2 as it is stored.
    frames.frames.setFrameSection(true, frames.data.get(), int32_t(section.bytes.size()));
    EXPECT_EQ(rulesAt(frames.frames, 0x1000), "registers\nr-1: regoffs(13, 8)\n");
    EXPECT_EQ(rulesAt(frames.frames, 0x1002), "registers\nr-1: regoffs(13, 12)\n");
    const std::string dump = dumpText([&](FILE* file) { frames.frames.dump(file); });
    EXPECT_NE(dump.find("DW_CFA_def_cfa_offset(2)\n"), std::string::npos) << dump;
}

TEST(CallFrame, StackUsageIsTheGreatestCfaOffset)
{
    FrameSection section;
    const uint32_t cie = section.cie(2, -4, armCie);
    // Pushes to 16, then 24, pops back to 8.
    section.fde(cie, 0x1000, 0x20,
                op(DW_CFA_advance_loc | 1) + op(DW_CFA_def_cfa_offset, {uleb(16)}) + op(DW_CFA_advance_loc | 1) +
                    op(DW_CFA_def_cfa_offset, {uleb(24)}) + op(DW_CFA_advance_loc | 4) +
                    op(DW_CFA_def_cfa_offset, {uleb(8)}));
    // The row of the target ends at the advance; its operand byte 0x0e must
    // not be read as DW_CFA_def_cfa_offset.
    section.fde(cie, 0x2000, 0x20,
                op(DW_CFA_advance_loc1, {{0x0e}}) + op(DW_CFA_def_cfa_offset, {uleb(32)}) +
                    op(DW_CFA_def_cfa_offset, {uleb(4)}));
    // Without instructions the CIE's offset 0 is the answer, which differs from the -1 for an
    // address no FDE covers.
    section.fde(cie, 0x3000, 0x20, {});
    // Discarded code: an FDE at 0 never matches.
    section.fde(cie, 0, 0x20, op(DW_CFA_def_cfa_offset, {uleb(64)}));
    // Only the first FDE that covers the address counts.
    section.fde(cie, 0x1000, 0x20, op(DW_CFA_def_cfa_offset, {uleb(99)}));
    Frames frames(section.bytes);
    // 0x10 lies within the range of the FDE at 0, which still doesn't match, and 0x3020 is the
    // first address past an FDE. The answer 24 at 0x1000 rather than 99 shows that the second FDE
    // there is ignored.
    const std::pair<uint32_t, int32_t> cases[] = {
        {0x1000, 24}, {0x1010, 24}, {0x2000, 32}, {0x3000, 0}, {0, -1}, {0x10, -1}, {0x3020, -1}, {0x4000, -1},
    };
    for (const auto& [address, usage] : cases)
        EXPECT_EQ(frames.frames.stackUsage(address), usage) << std::hex << address;

    Frames empty({});
    EXPECT_EQ(empty.frames.stackUsage(0x1000), -1);
    DwarfCallFrameInformation absent(0, &empty.file, nullptr, 0, -1);
    EXPECT_FALSE(absent.hasFrameSection());
    EXPECT_FALSE(absent.computeRegisters(0x1000, false));
    EXPECT_EQ(absent.stackUsage(0x1000), -1);
}

TEST(CallFrame, InstructionsNotInterpreted)
{
    struct Case {
        uint8_t opcode;
        const char* error;
    };
    // Opcodes the reader doesn't name are reported by their decimal number: 0x17 is 23, 0x2e is 46
    // and 0x3f is 63.
    const Case cases[] = {
        {DW_CFA_def_cfa_expression, "Unhandled DW_CFA_def_cfa_expression\n"},
        {DW_CFA_expression, "Unhandled DW_CFA_def_expression\n"},
        {DW_CFA_val_offset, "Unhandled DW_CFA_val_offset\n"},
        {DW_CFA_val_offset_sf, "Unhandled DW_CFA_val_offset_sf\n"},
        {DW_CFA_val_expression, "Unhandled DW_CFA_val_expression\n"},
        {0x17, "Unhandled Unknown DW_CFI 23\n"},
        {DW_CFA_GNU_args_size, "Unhandled Unknown DW_CFI 46\n"},
        {0x3f, "Unhandled Unknown DW_CFI 63\n"},
    };
    for (const Case& c : cases) {
        FrameSection section;
        // The byte after the opcode reads as DW_CFA_def_cfa_offset 16 when the
        // interpreter goes on.
        section.fde(section.cie(2, -4, armCie), 0x1000, 0x10,
                    op(DW_CFA_def_cfa_offset, {uleb(8)}) + Bytes{c.opcode} + op(DW_CFA_def_cfa_offset, {uleb(16)}));
        Frames frames(section.bytes);
        // The computation stops at the unhandled opcode and keeps the offset 8 set before it,
        // while stackUsage goes on behind it and finds 16. The errors are compared in between, so
        // they are the computation's own.
        EXPECT_EQ(rulesAt(frames.frames, 0x1000), "registers\nr-1: regoffs(13, 8)\n") << c.error;
        EXPECT_EQ(frames.file.errors, std::vector<std::string>{c.error});
        EXPECT_EQ(frames.frames.stackUsage(0x1000), 16) << c.error;
    }
}

TEST(CallFrame, EachComputationStartsWithoutSavedStates)
{
    FrameSection section;
    const uint32_t cie = section.cie(2, -4, armCie);
    // Leaves a remembered state with offset 100 behind. The reader is used again for 0x2000, where
    // restore_state must not find it; a stack kept between computations would give 100 there
    // instead of 0.
    section.fde(cie, 0x1000, 0x10, op(DW_CFA_def_cfa_offset, {uleb(100)}) + op(DW_CFA_remember_state));
    section.fde(cie, 0x2000, 0x10, op(DW_CFA_restore_state));
    Frames frames(section.bytes);
    EXPECT_EQ(rulesAt(frames.frames, 0x1000), "registers\nr-1: regoffs(13, 100)\n");
    EXPECT_EQ(rulesAt(frames.frames, 0x2000), "registers\nr-1: regoffs(13, 0)\n");
}

TEST(CallFrame, RestoreInACieFindsNoEarlierInitialRules)
{
    FrameSection section;
    // The first query leaves CFA-8 as r4's initial rule. The second CIE restores r4 in its own
    // instructions, before it has initial rules, and must get same rather than the value from the
    // other CIE.
    const uint32_t saving = section.cie(2, -4, armCie + op(DW_CFA_offset | 4, {uleb(2)}));
    const uint32_t restoring = section.cie(2, -4, armCie + op(DW_CFA_restore | 4));
    section.fde(saving, 0x1000, 0x10, {});
    section.fde(restoring, 0x2000, 0x10, {});
    Frames frames(section.bytes);
    EXPECT_EQ(rulesAt(frames.frames, 0x1000), "registers\nr-1: regoffs(13, 0)\nr4: offs(-8)\n");
    EXPECT_EQ(rulesAt(frames.frames, 0x2000), "registers\nr-1: regoffs(13, 0)\nr4: same\n");
    EXPECT_EQ(dumpText([&](FILE* file) { frames.frames.dumpInitialRegisters(file); }),
              "initial registers\nr-1: regoffs(13, 0)\nr4: same\n");
}

TEST(CallFrame, DumpOfTheSection)
{
    FrameSection section;
    // Length 15 in the dump: id 4, version 1, "x" with its zero 2, the two sizes 2, factors 2,
    // return register 1, and three bytes of armCie. The CIE below comes to 9.
    const uint32_t first = section.cie(2, -4, armCie, 4, "x");
    section.cie(4, 8, {}, 1);
    // Dumped with the factors of the CIE just before it, not of its own.
    section.fde(first, 0x8000, 0x20,
                op(DW_CFA_advance_loc | 3) + op(DW_CFA_offset | 14, {uleb(1)}) + op(DW_CFA_restore | 14) +
                    op(DW_CFA_set_loc, {section.word(0x8010)}) + op(DW_CFA_advance_loc1, {{5}}) +
                    op(DW_CFA_advance_loc2, {section.half(6)}) + op(DW_CFA_advance_loc4, {section.word(7)}) +
                    op(DW_CFA_offset_extended, {uleb(20), uleb(2)}) + op(DW_CFA_restore_extended, {uleb(20)}) +
                    op(DW_CFA_undefined, {uleb(1)}) + op(DW_CFA_same_value, {uleb(2)}) +
                    op(DW_CFA_register, {uleb(3), uleb(4)}) + op(DW_CFA_remember_state) + op(DW_CFA_restore_state) +
                    op(DW_CFA_def_cfa, {uleb(7), uleb(16)}) + op(DW_CFA_def_cfa_register, {uleb(13)}) +
                    op(DW_CFA_def_cfa_offset, {uleb(24)}) + op(DW_CFA_offset_extended_sf, {uleb(5), sleb(-1)}) +
                    op(DW_CFA_def_cfa_sf, {uleb(6), sleb(-2)}) + op(DW_CFA_def_cfa_offset_sf, {sleb(-3)}) +
                    op(DW_CFA_def_cfa_expression) + op(DW_CFA_expression) + op(DW_CFA_val_offset) +
                    op(DW_CFA_val_offset_sf) + op(DW_CFA_val_expression) + op(0x17) + op(DW_CFA_nop));
    Frames frames(section.bytes);
    // The FDE names the CIE at 0x0 with factors 2 and -4 but is shown with 4 and 8: advance_loc 3
    // prints 12, offset 1 prints 8, offset_extended 2 prints 16 and the signed -3 prints -24.
    // advance_loc1, 2 and 4 print the stored number, and 0x8010 of set_loc appears in decimal as
    // 32784.
    const std::string expected = "\nlength: 15 cie_id: 0xFFFFFFFF CIE\n"
                                 "version: 4\n"
                                 "augmentation : x\n"
                                 "address size: 4\n"
                                 "pointer size: 0\n"
                                 "code_alignment_factor: 0x2\n"
                                 "data_alignment_factor: 0xFFFFFFFC\n"
                                 "return_address_register: 14\n\n"
                                 "DW_CFA_def_cfa(13, 0)\n"
                                 "\nlength: 9 cie_id: 0xFFFFFFFF CIE\n"
                                 "version: 1\n"
                                 "augmentation : \n"
                                 "code_alignment_factor: 0x4\n"
                                 "data_alignment_factor: 0x8\n"
                                 "return_address_register: 14\n\n"
                                 "\nlength: 67 cie_id: 0x0 FDE initial_location: 0x8000 address_range: 0x20\n"
                                 "DW_CFA_advance_loc(12)\n"
                                 "DW_CFA_offset(14, 1, 8)\n"
                                 "DW_CFA_restore(14)\n"
                                 "DW_CFA_set_loc(32784)\n"
                                 "DW_CFA_advance_loc1(5)\n"
                                 "DW_CFA_advance_loc2(6)\n"
                                 "DW_CFA_advance_loc4(7)\n"
                                 "DW_CFA_offset_extended(20, 16)\n"
                                 "DW_CFA_restore_extended(20)\n"
                                 "DW_CFA_undefined(1)\n"
                                 "DW_CFA_same_value(2)\n"
                                 "DW_CFA_register(3, 4)\n"
                                 "DW_CFA_remember_state\n"
                                 "DW_CFA_restore_state\n"
                                 "DW_CFA_def_cfa(7, 16)\n"
                                 "DW_CFA_def_cfa_register(13)\n"
                                 "DW_CFA_def_cfa_offset(24)\n"
                                 "DW_CFA_offset_extended_sf(5, -8)\n"
                                 "DW_CFA_def_cfa_sf(6, -16)\n"
                                 "DW_CFA_def_cfa_offset_sf(-24)\n"
                                 "DW_CFA_def_cfa_expression - eek\n"
                                 "DW_CFA_def_expression - eek\n"
                                 "DW_CFA_val_offset - eek\n"
                                 "DW_CFA_val_offset_sf - eek\n"
                                 "DW_CFA_val_expression - eek\n"
                                 "Unknown DW_CFI 23 - eek\n"
                                 "DW_CFA_nop\n";
    EXPECT_EQ(dumpText([&](FILE* file) { frames.frames.dump(file); }), expected);
    EXPECT_EQ(frames.file.errors, std::vector<std::string>());
    EXPECT_EQ(dumpText([&](FILE* file) { frames.frames.dumpRegisters(file); }), "registers\n");
}

TEST(CallFrame, EekOperandsAreDumpedAsInstructions)
{
    FrameSection section;
    // Only the opcode of DW_CFA_val_offset 10, 11 is taken; its operand bytes
    // dump as DW_CFA_remember_state and DW_CFA_restore_state.
    section.fde(section.cie(2, -4, {}), 0x1000, 0x10, op(DW_CFA_val_offset, {uleb(10), uleb(11)}));
    Frames frames(section.bytes);
    const std::string dump = dumpText([&](FILE* file) { frames.frames.dump(file); });
    EXPECT_NE(dump.find("DW_CFA_val_offset - eek\nDW_CFA_remember_state\nDW_CFA_restore_state\n"), std::string::npos)
        << dump;
}

TEST(CallFrame, RuleTexts)
{
    const std::pair<DwarfRegisterRule, const char*> cases[] = {
        {DwarfRegisterRule(), "same\n"},
        {DwarfRegisterRule::undefined(), "undef\n"},
        {DwarfRegisterRule::sameValue(), "same\n"},
        {DwarfRegisterRule::atOffset(-8), "offs(-8)\n"},
        {DwarfRegisterRule::inRegister(3), "reg(3)\n"},
        {DwarfRegisterRule::registerOffset(13, 24), "regoffs(13, 24)\n"},
        {DwarfRegisterRule(DwarfRegisterRule::Architectural, 0, 0), "arch\n"},
        {DwarfRegisterRule(DwarfRegisterRule::Kind(9), 0, 0), ""},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(dumpText([&](FILE* file) { entry.first.print(file); }), entry.second);
    DwarfRegisterRule rule = DwarfRegisterRule::atOffset(-8);
    // Giving a register to an offset rule, or an offset to a register rule, turns it into register
    // plus offset and keeps the part it had.
    rule.setRegister(7);
    EXPECT_EQ(dumpText([&](FILE* file) { rule.print(file); }), "regoffs(7, -8)\n");
    rule = DwarfRegisterRule::inRegister(5);
    rule.setOffset(12);
    EXPECT_EQ(dumpText([&](FILE* file) { rule.print(file); }), "regoffs(5, 12)\n");
}

// Broken sections: each computation and dump stays inside the section, ends,
// and says what is wrong.
TEST(CallFrame, BrokenEntries)
{
    struct Case {
        const char* name;
        std::function<void(FrameSection&)> build;
        const char* rules; // at 0x1000
        std::vector<std::string> errors;
    };
    const Bytes fdeBody = op(DW_CFA_def_cfa_offset, {uleb(8)});
    // The offsets in the messages follow from the entry sizes: the CIE takes 4 + 12 bytes, so the
    // next entry is at 0x10, and an FDE with fdeBody takes 4 + 14, which puts the one after at
    // 0x22.
    const Case cases[] = {
        {"CIE pointer past the section",
         [&](FrameSection& s) {
             s.cie(2, -4, armCie);
             s.fde(0x1000, 0x1000, 0x10, fdeBody);
         },
         "(none)",
         {"FDE at 0x10: CIE pointer 0x1000 is past the section\n"}},
        {"CIE pointer to an FDE",
         [&](FrameSection& s) {
             s.cie(2, -4, armCie);
             // This returns 0x10, which the next FDE uses as its CIE pointer. The id field there
             // is 0 and not 0xffffffff, so the reader can tell that it isn't a CIE.
             const uint32_t other = s.fde(0, 0x2000, 0x10, fdeBody);
             s.fde(other, 0x1000, 0x10, fdeBody);
         },
         "(none)",
         {"FDE at 0x22: the entry at 0x10 is not a CIE\n"}},
        {"an FDE with a broken CIE, then a good FDE",
         [&](FrameSection& s) {
             // Five bytes of body hold the id and the version and then end. Both FDEs cover
             // 0x1000, and the one naming this CIE is passed over in favour of the good one.
             s.raw(s.word(5) + s.word(0xffffffff) + Bytes{1});
             const uint32_t good = s.cie(2, -4, armCie);
             s.fde(0, 0x1000, 0x10, fdeBody);
             s.fde(good, 0x1000, 0x10, fdeBody);
         },
         "registers\nr-1: regoffs(13, 8)\n",
         {"CIE at 0x0 is truncated\n"}},
        {"64-bit entry",
         [&](FrameSection& s) {
             // This FDE doesn't cover 0x1000, so the search moves on to the entry behind it. There
             // the length 0xffffffff announces the 64-bit format, with the real length in the next
             // eight bytes.
             s.fde(s.cie(2, -4, armCie), 0x800, 0x10, fdeBody);
             s.raw(s.word(0xffffffff) + s.word(0x14) + s.word(0) + Bytes(16, 0));
         },
         "(none)",
         {"64-bit frame entry at 0x22 is not read\n"}},
        {"length past the section",
         [&](FrameSection& s) {
             s.cie(2, -4, armCie);
             // The end of this entry, 0x14 + 0x7ffffff0, no longer fits a signed 32-bit number:
             // such a sum would come out negative and seem to lie inside the section.
             s.raw(s.word(0x7ffffff0) + s.word(0) + s.word(0x1000) + s.word(0x10));
         },
         "(none)",
         {"frame entry at 0x10 runs past the end of the section\n"}},
        {"length cut off",
         [&](FrameSection& s) {
             s.cie(2, -4, armCie);
             s.raw({0x10, 0x00});
         },
         "(none)",
         {"frame entry at 0x10 is cut off by the end of the section\n"}},
        {"an FDE too short for its header, then a good one",
         [&](FrameSection& s) {
             const uint32_t cie = s.cie(2, -4, armCie);
             // Eight bytes hold the CIE pointer and the location but no range. The length itself
             // is sound, so the reader can step to the next FDE.
             s.raw(s.word(8) + s.word(cie) + s.word(0x1000));
             s.fde(cie, 0x1000, 0x10, fdeBody);
         },
         "registers\nr-1: regoffs(13, 8)\n",
         {"frame entry at 0x10 is too short\n"}},
        {"operand cut off by the end of the entry",
         [&](FrameSection& s) {
             // 0x80 promises another byte and the entry ends there. The broken instruction changes
             // nothing: the offset stays 8.
             s.fde(s.cie(2, -4, armCie), 0x1000, 0x10, fdeBody + Bytes{DW_CFA_def_cfa_offset, 0x80});
         },
         "registers\nr-1: regoffs(13, 8)\n",
         {"call-frame instruction 0x0E runs past the end of its entry\n"}},
        {"register number that would be the CFA's",
         [&](FrameSection& s) {
             // As a signed number 0xffffffff is -1, the key of the CFA rule; accepting it would
             // overwrite the CFA.
             s.fde(s.cie(2, -4, armCie), 0x1000, 0x10,
                   fdeBody + op(DW_CFA_offset_extended, {uleb(0xffffffff), uleb(1)}));
         },
         "registers\nr-1: regoffs(13, 8)\n",
         {"register number 4294967295 is out of range\n"}},
    };
    for (const Case& c : cases) {
        FrameSection section;
        c.build(section);
        Frames frames(section.bytes);
        EXPECT_EQ(rulesAt(frames.frames, 0x1000), c.rules) << c.name;
        EXPECT_EQ(frames.file.errors, c.errors) << c.name;
        // Nothing is compared here: the two calls show that the other ways through a broken
        // section also end without a stray read.
        frames.frames.stackUsage(0x1000);
        dumpText([&](FILE* file) { frames.frames.dump(file); });
    }
}

TEST(CallFrame, HostileDescriptionsEndQuicklyInBoundedMemory)
{
    struct Case {
        const char* name;
        Bytes cieInstructions;
        Bytes fdeInstructions;
        const char* error;
    };
    Bytes manyRegisters;
    for (uint32_t r = 0; r < 5000; ++r)
        manyRegisters = manyRegisters + op(DW_CFA_offset_extended, {uleb(r), uleb(1)});
    // The opcode has no operands, so each byte asks for another saved copy of the rules: without a
    // limit a megabyte of input would pile up a million copies.
    const Bytes millionRemembers(1000000, DW_CFA_remember_state);
    const Case cases[] = {
        {"remember_state in the FDE", armCie, millionRemembers, "DW_CFA_remember_state nested deeper than 64 states\n"},
        {"remember_state in the CIE",
         armCie + millionRemembers,
         {},
         "DW_CFA_remember_state nested deeper than 64 states\n"},
        {"rules for many registers", armCie, manyRegisters + millionRemembers, "more than 1024 register rules\n"},
    };
    for (const Case& c : cases) {
        FrameSection section;
        section.fde(section.cie(2, -4, c.cieInstructions), 0x1000, 0x10, c.fdeInstructions);
        Frames frames(section.bytes);
        // Traces are switched off, since one line kept for each of a million instructions would
        // swamp the time measured.
        frames.file.keepTraces = false;
        // CPU time of this thread is measured, so a busy machine doesn't make the test fail.
        const double start = threadCpuMs();
        EXPECT_TRUE(frames.frames.computeRegisters(0x1000, false)) << c.name;
        EXPECT_GE(frames.frames.stackUsage(0x1000), 0) << c.name;
        FILE* null = std::fopen("/dev/null", "w");
        frames.frames.dump(null);
        std::fclose(null);
        EXPECT_LT(threadCpuMs() - start, 1000.0) << c.name;
        ASSERT_FALSE(frames.file.errors.empty()) << c.name;
        EXPECT_EQ(frames.file.errors.front(), c.error) << c.name;
        // The limits are reported a few times at most over the three calls, not once for each
        // instruction that meets them.
        EXPECT_LE(frames.file.errors.size(), 4u) << c.name;
        EXPECT_LE(frames.frames.registers().size(), 1025u) << c.name;
    }
}

// Every prefix of a good section, and that section with bytes changed: no
// read outside the section (the buffer is exactly its size) and no hang.
TEST(CallFrame, TruncatedAndMutatedSections)
{
    FrameSection section;
    const uint32_t cie = section.cie(2, -4, armCie + op(DW_CFA_offset | 14, {uleb(1)}), 4, "ab");
    section.fde(cie, 0x1000, 0x40,
                op(DW_CFA_advance_loc | 1) + op(DW_CFA_def_cfa_offset, {uleb(200)}) +
                    op(DW_CFA_offset_extended_sf, {uleb(4), sleb(3)}) + op(DW_CFA_remember_state) +
                    op(DW_CFA_advance_loc2, {section.half(4)}) + op(DW_CFA_def_cfa_sf, {uleb(7), sleb(-40)}) +
                    op(DW_CFA_restore_state) + op(DW_CFA_set_loc, {section.word(0x1030)}));
    section.fde(cie, 0x1040, 0x40, op(DW_CFA_def_cfa_offset, {uleb(8)}));
    const Bytes good = section.bytes;
    // A fixed seed makes the mutations the same on each run, so a failure can be repeated. The
    // shift drops the low bits, which in such a generator repeat after few steps.
    uint32_t seed = 12345;
    auto random = [&seed] {
        seed = seed * 1103515245 + 12345;
        return seed >> 8;
    };
    double slowest = 0;
    auto exercise = [&slowest](const Bytes& bytes) {
        const double start = threadCpuMs();
        Frames frames(bytes);
        frames.file.keepTraces = false;
        // In the unchanged section these fall into the first three rows of the first FDE and into
        // the second FDE.
        for (uint32_t address : {0x1000u, 0x1003u, 0x1010u, 0x1040u})
            frames.frames.computeRegisters(address, false);
        frames.frames.stackUsage(0x1000);
        frames.frames.stackUsage(0x1040);
        dumpText([&](FILE* file) { frames.frames.dump(file); });
        slowest = std::max(slowest, threadCpuMs() - start);
    };
    for (size_t size = 0; size <= good.size(); ++size)
        exercise(Bytes(good.begin(), good.begin() + size));
    for (int i = 0; i < 3000; ++i) {
        Bytes mutated = good;
        for (uint32_t n = random() % 4 + 1; n > 0; --n)
            mutated[random() % mutated.size()] = uint8_t(random());
        exercise(mutated);
    }
    EXPECT_LT(slowest, 1000.0);
}

// Real .debug_frame sections of GCC's ARM output, checked against readelf's
// table of rows and the compiler's stack-usage figures.

const char* const programSource = R"(
#include <alloca.h>
volatile int sink;
__attribute__((noinline)) int leaf(int a, int b) { return a * b + sink; }
__attribute__((noinline)) int bigLocals(int n)
{
    int table[100];
    char text[37];
    for (int i = 0; i < 100; ++i)
        table[i] = i * n;
    text[n % 37] = (char)n;
    return table[n % 100] + text[3] + leaf(n, 2);
}
__attribute__((noinline)) int variableArray(int n)
{
    int values[n];
    for (int i = 0; i < n; ++i)
        values[i] = leaf(i, n);
    return values[n - 1];
}
__attribute__((noinline)) int withAlloca(int n)
{
    char* p = alloca(n + 8);
    p[n] = 3;
    return p[n] + bigLocals(n);
}
__attribute__((noinline)) long long manyArgs(long long a, int b, int c, int d, int e, int f, long long g)
{
    long long local[3] = {a, g, b};
    return local[0] + local[1] + local[2] + c + d + e + f + leaf(b, c);
}
__attribute__((noinline)) int nested(int depth)
{
    if (depth <= 0)
        return variableArray(3) + withAlloca(5);
    return nested(depth - 1) + (int)manyArgs(depth, 1, 2, 3, 4, 5, 6);
}
void _start(void)
{
    sink = nested(4);
    for (;;)
        ;
}
)";

// name serves as the file stem and as the key in s_built; flags go to compiling and linking alike.
struct FrameProgram {
    std::string name;
    std::string flags;
    bool bigEndian;
    // In ARM state GCC moves the CFA to the frame pointer before it makes
    // room for the locals, so the CFA never shows the compiler's figure.
    bool cfaShowsStackUsage;
};

const FrameProgram callFramePrograms[] = {
    {"thumb", "-mcpu=cortex-m3 -mthumb", false, true},
    {"arm-be", "-mcpu=cortex-r4 -marm -mbig-endian", true, false},
    {"thumb-be", "-mcpu=cortex-r4 -mthumb -mbig-endian", true, true},
};

// A table line as text: the CFA such as r13+8, and for each register column its rule such as c-4
// or u.
struct Row {
    uint32_t address;
    std::string cfa;
    std::map<std::string, std::string> columns;
};

struct Fde {
    uint32_t low = 0;
    uint32_t high = 0;
    std::vector<Row> rows;
};

// The FDE tables of `readelf --debug-dump=frames-interp`; ra names the
// return-address column.
std::vector<Fde> readelfRows(const std::string& elf)
{
    std::istringstream in(commandOutput("arm-none-eabi-readelf --debug-dump=frames-interp " + shellQuote(elf)));
    std::vector<Fde> fdes;
    std::vector<std::string> names;
    std::string line;
    bool inFde = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // An entry's heading has the kind as its fourth word and, for an FDE, the pc range as its
        // sixth, as in "... FDE cie=00000000 pc=00008000..00008020".
        if (w.size() >= 6 && w[3] == "FDE") {
            Fde fde;
            std::sscanf(w[5].c_str(), "pc=%x..%x", &fde.low, &fde.high);
            fdes.push_back(fde);
            inFde = true;
        } else if (w.size() >= 4 && w[3] == "CIE") {
            // A CIE has a table of its own, whose lines must not be added to the FDE before it.
            inFde = false;
        } else if (inFde && w.size() >= 2 && w[0] == "LOC") {
            // The heading line is LOC, CFA and then the registers, so the names start at the third
            // word. They can differ between FDEs and decide how many words a row must have.
            names.assign(w.begin() + 2, w.end());
        } else if (inFde && w.size() >= 2 && w.size() == names.size() + 2) {
            Row row;
            row.address = uint32_t(std::stoul(w[0], nullptr, 16));
            row.cfa = w[1];
            for (size_t i = 0; i < names.size(); ++i)
                row.columns[names[i]] = w[i + 2];
            fdes.back().rows.push_back(row);
        }
    }
    return fdes;
}

std::string cfaText(const DwarfRegisterRules& rules)
{
    const auto cfa = rules.find(-1);
    if (cfa == rules.end() || cfa->second.kind != DwarfRegisterRule::RegisterOffset)
        return "(no CFA rule)";
    // A negative offset brings its own minus sign, so just the plus is added: offset 8 on r13
    // gives r13+8.
    return "r" + std::to_string(cfa->second.reg) + (cfa->second.offset >= 0 ? "+" : "") +
           std::to_string(cfa->second.offset);
}

// A register's rule as readelf writes it, with "u" for every rule that saves
// nothing: readelf shows a register the CIE never named as undefined where a
// restore gives it the same-value rule here.
std::string ruleText(const DwarfRegisterRules& rules, int32_t number)
{
    const auto found = rules.find(number);
    if (found == rules.end())
        return "u";
    // Offset -4 becomes c-4 and register 7 becomes r7; undefined and same value both fall to the
    // default.
    switch (found->second.kind) {
    case DwarfRegisterRule::Offset:
        return "c" + std::string(found->second.offset >= 0 ? "+" : "") + std::to_string(found->second.offset);
    case DwarfRegisterRule::Register:
        return "r" + std::to_string(found->second.reg);
    default:
        return "u";
    }
}

// The instruction names of each entry, in order, from our dump and from
// `readelf --debug-dump=frames`.
std::vector<std::string> dumpedNames(const std::string& text, const char* prefix, const char* ends)
{
    // The part before the first of the ends is taken: DW_CFA_offset(14, 1, -4) of our dump and
    // DW_CFA_offset: r14 at cfa-4 of readelf both give DW_CFA_offset. A line with FDE or CIE adds
    // "--", so an instruction that moved to another entry shows as a difference.
    std::vector<std::string> names;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, std::strlen(prefix), prefix) == 0)
            names.push_back(line.substr(start, line.find_first_of(ends, start) - start));
        else if (line.find("FDE") != std::string::npos || line.find("CIE") != std::string::npos)
            names.push_back("--");
    }
    return names;
}

// The programs are built once for the suite and shared through the static members. SetUpTestSuite
// leaves s_dir null when there is no compiler, which SetUp turns into a skip, and puts the log of
// a broken build into s_error, which SetUp turns into a failure of each test.
class CallFrameProgram : public ::testing::Test {
protected:
    struct Built {
        std::string elf;
        std::map<std::string, int32_t> stackUsage; // of each function, from the .su file
    };

    static void SetUpTestSuite()
    {
        if (commandOutput("command -v arm-none-eabi-gcc").empty())
            return;
        s_dir = new TempDir("zq-frames");
        const std::string source = s_dir->write("frames.c", programSource);
        for (const FrameProgram& program : callFramePrograms) {
            const std::string object = s_dir->path(program.name + ".o");
            const std::string elf = s_dir->path(program.name + ".elf");
            int status = 0;
            // -fstack-usage writes the .su file, which is read below from the same directory;
            // -nostdlib links without a C library, so the source brings its own _start.
            const std::string log =
                commandOutput("cd " + shellQuote(s_dir->path()) + " && arm-none-eabi-gcc " + program.flags +
                                  " -gdwarf-4 -O0 -c -fstack-usage " + shellQuote(source) + " -o " +
                                  shellQuote(object) + " && arm-none-eabi-gcc " + program.flags + " -nostdlib " +
                                  shellQuote(object) + " -o " + shellQuote(elf) + " 2>&1",
                              &status);
            if (status != 0) {
                s_error = "building " + program.name + " failed: " + log;
                return;
            }
            Built built;
            built.elf = elf;
            std::istringstream su(readFile(s_dir->path(program.name + ".su")));
            for (std::string line; std::getline(su, line);) {
                char name[128];
                int usage = 0;
                // A line looks like frames.c:4:31:leaf, a tab and 16: file, line and column are
                // skipped with %*, which doesn't count, so two fields read is a full match. The
                // width 127 leaves room for the final zero.
                if (std::sscanf(line.c_str(), "%*[^:]:%*d:%*d:%127s %d", name, &usage) == 2)
                    built.stackUsage[name] = usage;
            }
            s_built[program.name] = built;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        if (!s_dir)
            GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
        ASSERT_EQ(s_error, "");
    }

    static TempDir* s_dir;
    static std::string s_error;
    static std::map<std::string, Built> s_built;
};

TempDir* CallFrameProgram::s_dir = nullptr;
std::string CallFrameProgram::s_error;
std::map<std::string, CallFrameProgram::Built> CallFrameProgram::s_built;

TEST_F(CallFrameProgram, RulesAtEveryRowOfReadelf)
{
    for (const FrameProgram& program : callFramePrograms) {
        const Built& built = s_built.at(program.name);
        ElfFile elf(false);
        elf.load(Path(built.elf));
        ASSERT_EQ(elf.isBigEndian(), program.bigEndian);
        const ElfSection* section = elf.sectionByName(".debug_frame");
        ASSERT_NE(section, nullptr) << program.name;
        RecordingDwarfFile file(program.bigEndian);
        file.keepTraces = false;
        // Built without a section and given it afterwards, as setFrameSection is the call that
        // also takes whether the image was linked by ADS. The data belongs to elf, which has to
        // outlive the reader.
        DwarfCallFrameInformation frames(program.bigEndian, &file, nullptr, 0, -1);
        frames.setFrameSection(elf.linkedByAds(), section->data, int32_t(section->header->sh_size));

        const std::vector<Fde> fdes = readelfRows(built.elf);
        ASSERT_EQ(fdes.size(), 7u) << program.name;
        size_t checked = 0;
        for (const Fde& fde : fdes) {
            int32_t greatestOffset = 0;
            for (size_t i = 0; i < fde.rows.size(); ++i) {
                const Row& row = fde.rows[i];
                // A row reaches to the byte before the next one, the last row to the byte before
                // the FDE's end. Rows at 0x8000 and 0x8002 make 0x8001 the last address of the
                // first.
                const uint32_t last = i + 1 < fde.rows.size() ? fde.rows[i + 1].address - 1 : fde.high - 1;
                for (uint32_t address : {row.address, last}) {
                    ASSERT_TRUE(frames.computeRegisters(address, false)) << program.name << std::hex << address;
                    const DwarfRegisterRules& rules = frames.registers();
                    EXPECT_EQ(cfaText(rules), row.cfa) << program.name << " at 0x" << std::hex << address;
                    for (const auto& [name, text] : row.columns) {
                        const int32_t number = name == "ra" ? 14 : std::stoi(name.substr(1));
                        // readelf's s for same value is compared as u, since ruleText writes the
                        // two alike.
                        EXPECT_EQ(ruleText(rules, number), text == "s" ? "u" : text)
                            << program.name << " " << name << " at 0x" << std::hex << address;
                    }
                    // The other direction: a register with a saving rule here must have a column
                    // in readelf's table. Number -1, the CFA, was compared above.
                    for (const auto& rule : rules) {
                        const std::string name = rule.first == 14 ? "ra" : "r" + std::to_string(rule.first);
                        if (rule.first >= 0 && ruleText(rules, rule.first) != "u") {
                            EXPECT_EQ(row.columns.count(name), 1u) << program.name << " " << name;
                        }
                    }
                    ++checked;
                }
                int32_t offset = 0;
                // From r13+8 the first number is read and dropped and +8 becomes the offset; a CFA
                // that isn't written this way leaves it at 0.
                std::sscanf(row.cfa.c_str(), "r%*d%d", &offset);
                greatestOffset = std::max(greatestOffset, offset);
            }
            EXPECT_EQ(frames.stackUsage(fde.low), greatestOffset) << program.name << std::hex << fde.low;
        }
        EXPECT_GT(checked, 40u) << program.name;
        EXPECT_EQ(file.errors, std::vector<std::string>()) << program.name;

        const std::string dump = dumpText([&](FILE* out) { frames.dump(out); });
        const std::string readelfDump =
            commandOutput("arm-none-eabi-readelf --debug-dump=frames " + shellQuote(built.elf));
        EXPECT_EQ(dumpedNames(dump, "DW_CFA_", "(\n"), dumpedNames(readelfDump, "DW_CFA_", ":"));
    }
}

TEST_F(CallFrameProgram, StackUsageOfEachFunctionIsTheCompilersFigure)
{
    for (const FrameProgram& program : callFramePrograms) {
        if (!program.cfaShowsStackUsage)
            continue;
        const Built& built = s_built.at(program.name);
        ElfFile elf(false);
        elf.load(Path(built.elf));
        const ElfSection* section = elf.sectionByName(".debug_frame");
        ASSERT_NE(section, nullptr);
        RecordingDwarfFile file(program.bigEndian);
        file.keepTraces = false;
        DwarfCallFrameInformation frames(program.bigEndian, &file, section->data, int32_t(section->header->sh_size),
                                         -1);
        ASSERT_EQ(built.stackUsage.size(), 7u) << program.name;
        for (const auto& [name, usage] : built.stackUsage) {
            const ElfSymbol* symbol = elf.findSymbol(QString::fromStdString(name));
            ASSERT_NE(symbol, nullptr) << name;
            // A Thumb function symbol has bit 0 set, which isn't part of the code address the FDE
            // describes. The pushes and the locals both raise the CFA offset, so its greatest
            // value is the figure the compiler gives.
            EXPECT_EQ(frames.stackUsage(symbol->value() & ~1u), usage) << program.name << " " << name;
        }
    }
}

} // namespace
