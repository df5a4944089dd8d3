/*
 * Turns bytes into listing lines by way of Capstone. Both listing functions walk a range of
 * addresses, call decode at each one and move on by the length it reports; a section takes its
 * modes from ArmMappingSymbols, an image is taken as Thumb. decode carries IT state from one Thumb
 * call to the next, so the order of calls matters: consecutive addresses keep a block's
 * conditions, a jump drops them. Where an instruction does not decode, its bytes are decoded again
 * in data mode, which takes any non-empty input.
 */
#include "ArmDisassembler.h"

#include "base/HException.h"
#include "objfile/ElfFile.h"

#include <capstone/capstone.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Shifts each byte to its place: the bytes 34 12 give 0x1234 little-endian and 0x3412 big-endian.
// The length must not exceed 4, the width of the result.
uint32_t readValue(const uint8_t* bytes, uint32_t length, bool bigEndian)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < length; ++i)
        value |= uint32_t(bytes[i]) << (8 * (bigEndian ? length - 1 - i : i));
    return value;
}

// The bytes of an instruction as objdump shows them: ARM and data words
// whole, Thumb instructions as halfwords.
QString hexBytes(const uint8_t* bytes, uint32_t length, ArmDisassembler::Mode mode, bool bigEndian)
{
    // Each halfword is read by itself, so the first in memory is printed first; read as one
    // little-endian word, the two would come out swapped.
    if (mode == ArmDisassembler::Mode::Thumb && length == 4)
        return QString::asprintf("%04x %04x", readValue(bytes, 2, bigEndian), readValue(bytes + 2, 2, bigEndian));
    return QString::asprintf("%0*x", int(2 * length), readValue(bytes, length, bigEndian));
}

} // namespace

struct ArmDisassembler::Decoder {
    explicit Decoder(cs_mode mode)
    {
        // Without Capstone's details: the instruction's id tells a branch,
        // and its text the target; the details would double the time.
        if (cs_open(CS_ARCH_ARM, mode, &handle) != CS_ERR_OK)
            throw HException("cannot open the ARM disassembler");
        insn = cs_malloc(handle);
        if (!insn) {
            // The destructor does not run when the constructor throws, so the handle is closed
            // here.
            cs_close(&handle);
            throw HException("out of memory in the ARM disassembler");
        }
    }
    ~Decoder()
    {
        cs_free(insn, 1);
        cs_close(&handle);
    }
    // A copy would free the same instruction and close the same handle a second time.
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    csh handle = 0;
    cs_insn* insn = nullptr;
};

namespace {

cs_mode thumbMode(bool bigEndian)
{
    return cs_mode(CS_MODE_THUMB | CS_MODE_MCLASS | (bigEndian ? CS_MODE_BIG_ENDIAN : CS_MODE_LITTLE_ENDIAN));
}

// The instructions an IT instruction's halfword makes conditional: one to
// four, as its mask's lowest set bit says.
int itBlockInstructions(uint32_t halfword)
{
    // 0xBF08 (IT EQ) has mask 8 and covers one instruction, 0xBF04 (ITT EQ) has mask 4 and covers
    // two.
    const uint32_t mask = halfword & 0xF;
    return mask & 1 ? 4 : mask & 2 ? 3 : mask & 4 ? 2 : mask & 8 ? 1 : 0;
}

} // namespace

ArmDisassembler::ArmDisassembler(bool bigEndian) : m_bigEndian(bigEndian)
{
    m_thumb = std::make_unique<Decoder>(thumbMode(bigEndian));
    m_arm = std::make_unique<Decoder>(cs_mode(CS_MODE_ARM | (bigEndian ? CS_MODE_BIG_ENDIAN : CS_MODE_LITTLE_ENDIAN)));
}

ArmDisassembler::~ArmDisassembler() = default;

bool ArmDisassembler::decode(const uint8_t* bytes, size_t size, uint32_t address, Mode mode, Instruction& instruction)
{
    if (!bytes || size == 0)
        return false;
    if (mode == Mode::Data) {
        // As objdump lists data: whole words where aligned, else halfwords,
        // else bytes.
        uint32_t length = 1;
        const char* directive = ".byte";
        // Six bytes at 0x1002 give a .short first, as the address is not a multiple of 4; the four
        // left at 0x1004 then give a .word.
        if (address % 4 == 0 && size >= 4) {
            length = 4;
            directive = ".word";
        } else if (address % 2 == 0 && size >= 2) {
            length = 2;
            directive = ".short";
        }
        instruction.text = QString::fromLatin1(directive) +
                           QString::asprintf("\t0x%0*x", int(2 * length), readValue(bytes, length, m_bigEndian));
        instruction.length = length;
        instruction.hasTarget = false;
        instruction.target = 0;
        return true;
    }
    const bool thumb = mode == Mode::Thumb;
    // Bytes elsewhere than after the block's last instruction are no part
    // of it: a fresh handle decodes them without its conditions.
    if (thumb && m_itLeft > 0 && address != m_thumbNext) {
        m_thumb = std::make_unique<Decoder>(thumbMode(m_bigEndian));
        m_itLeft = 0;
    }
    Decoder& decoder = thumb ? *m_thumb : *m_arm;
    const csh handle = decoder.handle;
    // Capstone moves these copies past what it decodes, while bytes and address must stay at the
    // instruction's start for the code below.
    const uint8_t* code = bytes;
    size_t left = size;
    uint64_t at = address;
    // A failure leaves the IT state as it was. The listing functions then step over the bytes as
    // data, so the next Thumb address no longer equals m_thumbNext and an open block is dropped.
    if (!cs_disasm_iter(handle, &code, &left, &at, decoder.insn))
        return false;
    const cs_insn& insn = *decoder.insn;
    if (thumb) {
        // An IT instruction sets the count and each later Thumb instruction uses one up: after ITT
        // it goes 2, 1, 0.
        m_itLeft =
            insn.id == ARM_INS_IT ? itBlockInstructions(readValue(bytes, 2, m_bigEndian)) : std::max(0, m_itLeft - 1);
        // In 64 bits, an instruction that ends the address space gives 2^32, which no 32-bit
        // address matches; in 32 bits it would wrap to 0.
        m_thumbNext = uint64_t(address) + insn.size;
    }
    char text[sizeof insn.mnemonic + sizeof insn.op_str + 1];
    const size_t mnemonic = strnlen(insn.mnemonic, sizeof insn.mnemonic);
    const size_t operands = strnlen(insn.op_str, sizeof insn.op_str);
    std::memcpy(text, insn.mnemonic, mnemonic);
    size_t length = mnemonic;
    if (operands) {
        text[length++] = '\t';
        std::memcpy(text + length, insn.op_str, operands);
        length += operands;
    }
    instruction.text = QString::fromLatin1(text, int(length));
    instruction.length = insn.size;
    instruction.hasTarget = false;
    instruction.target = 0;
    // Branches and calls to an address write it last, as "#0x...".
    const bool branch = insn.id == ARM_INS_B || insn.id == ARM_INS_BL || insn.id == ARM_INS_BLX ||
                        insn.id == ARM_INS_CBZ || insn.id == ARM_INS_CBNZ;
    // A register operand, as in "blx r3", has no '#' and so gives no target. Base 0 below accepts
    // the 0x prefix, and text left over after the number also means no target.
    const char* immediate = branch ? std::strrchr(insn.op_str, '#') : nullptr;
    if (immediate) {
        char* end = nullptr;
        const unsigned long long value = std::strtoull(immediate + 1, &end, 0);
        if (end != immediate + 1 && *end == '\0') {
            instruction.hasTarget = true;
            instruction.target = uint32_t(value);
        }
    }
    return true;
}

void ArmDisassembler::disassembleSection(const ElfFile& elf, const ElfSection& section, QStringList& lines,
                                         DisassemblyLineMap& lineMap, uint32_t firstLine)
{
    const ElfSectionHeader& header = *section.header;
    if (!section.data || header.sh_size == 0)
        return;
    const ArmMappingSymbols mapping(elf, &section);
    // The section's own symbols by address, for the labels.
    std::vector<const ElfSymbol*> labels;
    // The address order lets the loop below go through the labels once, with an iterator that only
    // moves forward.
    for (const ElfSymbol* symbol : elf.symbolsByAddress()) {
        if (elf.symbolSection(*symbol) == &section && !symbol->name.isEmpty())
            labels.push_back(symbol);
    }
    auto label = labels.begin();

    uint32_t lineNumber = firstLine + uint32_t(lines.size());
    const uint64_t start = header.sh_addr;
    // A section that would run past the end of the address space stops
    // there, as addresses and mapping symbols do.
    const uint64_t end = std::min<uint64_t>(start + header.sh_size, 0x100000000ull);
    Instruction instruction;
    // The position has 64 bits so that it can reach an end of 2^32; a 32-bit one would wrap to 0
    // and never stop.
    for (uint64_t at = start; at < end;) {
        const uint32_t address = uint32_t(at);
        // Passes over labels that lie inside the item just listed, and over further symbols at an
        // address that already has its label line.
        while (label != labels.end() && (*label)->value() < address)
            ++label;
        if (label != labels.end() && (*label)->value() == address) {
            lines.append(QString::asprintf("%08x <", address) + (*label)->name + QStringLiteral(">:"));
            ++lineNumber;
        }
        uint64_t nextChange = 0;
        Mode mode = mapping.modeAt(address, Mode::Thumb, nextChange);
        // Cut off at the next mapping symbol, so that no item runs across a change of mode: a data
        // word at 0x1000 with $t at 0x1002 is listed as a .short.
        const size_t available = size_t(std::min(end, nextChange) - at);
        const uint8_t* bytes = section.data + (at - start);
        if (!decode(bytes, available, address, mode, instruction)) {
            // Bytes that decode to nothing are listed as data, an
            // instruction's width at a time.
            const size_t width = mode == Mode::Arm ? 4 : 2;
            mode = Mode::Data;
            decode(bytes, std::min(available, width), address, mode, instruction);
        }
        lines.append(QString::asprintf("%8x:\t", address) + hexBytes(bytes, instruction.length, mode, m_bigEndian) +
                     QLatin1Char('\t') + instruction.text);
        // Label lines use up a line number but get no map entry.
        lineMap.add(lineNumber++, address, instruction.length);
        at += instruction.length;
    }
}

void ArmDisassembler::disassembleThumbImage(const uint8_t* data, uint32_t size, uint32_t address, QStringList& lines,
                                            DisassemblyLineMap& lineMap, uint32_t firstLine)
{
    if (!data)
        return;
    uint32_t lineNumber = firstLine + uint32_t(lines.size());
    // An image that would run past the end of the address space stops there.
    const uint64_t end = std::min<uint64_t>(uint64_t(address) + size, 0x100000000ull);
    Instruction instruction;
    for (uint64_t at = address; at < end;) {
        const uint8_t* bytes = data + (at - address);
        const size_t available = size_t(end - at);
        Mode mode = Mode::Thumb;
        if (!decode(bytes, available, uint32_t(at), mode, instruction)) {
            mode = Mode::Data;
            decode(bytes, std::min<size_t>(available, 2), uint32_t(at), mode, instruction);
        }
        lines.append(QString::asprintf("%8x:\t", uint32_t(at)) +
                     hexBytes(bytes, instruction.length, mode, m_bigEndian) + QLatin1Char('\t') + instruction.text);
        lineMap.add(lineNumber++, uint32_t(at), instruction.length);
        at += std::max<uint32_t>(1, instruction.length);
    }
}

ArmMappingSymbols::ArmMappingSymbols(const ElfFile& elf, const ElfSection* section)
{
    for (const ElfSymbol* symbol : elf.otherSymbols()) {
        const QString& name = symbol->name;
        // Accepts "$t" and "$t.1", but not "$tx".
        if (name.size() < 2 || name[0] != QLatin1Char('$') || (name.size() > 2 && name[2] != QLatin1Char('.')))
            continue;
        if (section && elf.symbolSection(*symbol) != section)
            continue;
        ArmDisassembler::Mode mode;
        if (name[1] == QLatin1Char('t'))
            mode = ArmDisassembler::Mode::Thumb;
        else if (name[1] == QLatin1Char('a'))
            mode = ArmDisassembler::Mode::Arm;
        else if (name[1] == QLatin1Char('d'))
            mode = ArmDisassembler::Mode::Data;
        else
            continue;
        m_marks.push_back({symbol->entry->st_value, mode});
    }
    // Stable, so marks at one address keep their symbol order, and modeAt takes the last of them.
    std::stable_sort(m_marks.begin(), m_marks.end(),
                     [](const Mark& a, const Mark& b) { return a.address < b.address; });
}

ArmDisassembler::Mode ArmMappingSymbols::modeAt(uint32_t address, ArmDisassembler::Mode fallback,
                                                uint64_t& nextChange) const
{
    // A mark counts from its own address on. With $t at 0x100 and $d at 0x110, 0x10C is Thumb with
    // the next change at 0x110, 0x110 is data, and 0xFC gets the fallback with the next change at
    // 0x100.
    auto next = std::upper_bound(m_marks.begin(), m_marks.end(), address,
                                 [](uint32_t key, const Mark& mark) { return key < mark.address; });
    nextChange = next != m_marks.end() ? next->address : uint64_t(1) << 32;
    return next == m_marks.begin() ? fallback : (next - 1)->mode;
}
