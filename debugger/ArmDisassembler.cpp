#include "ArmDisassembler.h"

#include "base/HException.h"
#include "objfile/ElfFile.h"

#include <capstone/capstone.h>

#include <algorithm>
#include <memory>

namespace {

csh openHandle(cs_mode mode)
{
    csh handle = 0;
    if (cs_open(CS_ARCH_ARM, mode, &handle) != CS_ERR_OK)
        throw HException("cannot open the ARM disassembler");
    cs_option(handle, CS_OPT_DETAIL, CS_OPT_ON);
    return handle;
}

// One instruction of Capstone, freed with it.
struct DecodedInstruction {
    explicit DecodedInstruction(csh handle) : insn(cs_malloc(handle)) {}
    ~DecodedInstruction() { cs_free(insn, 1); }
    DecodedInstruction(const DecodedInstruction&) = delete;
    DecodedInstruction& operator=(const DecodedInstruction&) = delete;

    cs_insn* insn;
};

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
    if (mode == ArmDisassembler::Mode::Thumb && length == 4)
        return QString::asprintf("%04x %04x", readValue(bytes, 2, bigEndian), readValue(bytes + 2, 2, bigEndian));
    return QString::asprintf("%0*x", int(2 * length), readValue(bytes, length, bigEndian));
}

} // namespace

ArmDisassembler::ArmDisassembler(bool bigEndian) : m_bigEndian(bigEndian)
{
    const int endian = bigEndian ? CS_MODE_BIG_ENDIAN : CS_MODE_LITTLE_ENDIAN;
    m_thumb = openHandle(cs_mode(CS_MODE_THUMB | CS_MODE_MCLASS | endian));
    try {
        m_arm = openHandle(cs_mode(CS_MODE_ARM | endian));
    } catch (...) {
        cs_close(&m_thumb);
        throw;
    }
}

ArmDisassembler::~ArmDisassembler()
{
    cs_close(&m_thumb);
    cs_close(&m_arm);
}

bool ArmDisassembler::decode(const uint8_t* bytes, size_t size, uint32_t address, Mode mode, Instruction& instruction)
{
    if (!bytes || size == 0)
        return false;
    if (mode == Mode::Data) {
        // As objdump lists data: whole words where aligned, else halfwords,
        // else bytes.
        uint32_t length = 1;
        const char* directive = ".byte";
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
    const csh handle = mode == Mode::Thumb ? m_thumb : m_arm;
    DecodedInstruction decoded(handle);
    if (!decoded.insn)
        throw HException("out of memory in the ARM disassembler");
    const uint8_t* code = bytes;
    size_t left = size;
    uint64_t at = address;
    if (!cs_disasm_iter(handle, &code, &left, &at, decoded.insn))
        return false;
    const cs_insn& insn = *decoded.insn;
    instruction.text = QString::fromLatin1(insn.mnemonic);
    if (insn.op_str[0])
        instruction.text += QLatin1Char('\t') + QString::fromLatin1(insn.op_str);
    instruction.length = insn.size;
    instruction.hasTarget = false;
    instruction.target = 0;
    if (insn.detail && (cs_insn_group(handle, &insn, CS_GRP_JUMP) || cs_insn_group(handle, &insn, CS_GRP_CALL))) {
        const cs_arm& arm = insn.detail->arm;
        for (int i = arm.op_count - 1; i >= 0; --i) {
            if (arm.operands[i].type == ARM_OP_IMM) {
                instruction.hasTarget = true;
                instruction.target = uint32_t(arm.operands[i].imm);
                break;
            }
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
    for (const ElfSymbol* symbol : elf.symbolsByAddress()) {
        if (elf.symbolSection(*symbol) == &section && !symbol->name.isEmpty())
            labels.push_back(symbol);
    }
    auto label = labels.begin();

    uint32_t lineNumber = firstLine + uint32_t(lines.size());
    const uint64_t start = header.sh_addr;
    const uint64_t end = start + header.sh_size;
    Instruction instruction;
    for (uint64_t at = start; at < end;) {
        const uint32_t address = uint32_t(at);
        while (label != labels.end() && (*label)->value() < address)
            ++label;
        if (label != labels.end() && (*label)->value() == address) {
            lines.append(QString::asprintf("%08x <", address) + (*label)->name + QStringLiteral(">:"));
            ++lineNumber;
        }
        uint64_t nextChange = 0;
        Mode mode = mapping.modeAt(address, Mode::Thumb, nextChange);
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
        lineMap.add(lineNumber++, address, instruction.length);
        at += instruction.length;
    }
}

ArmMappingSymbols::ArmMappingSymbols(const ElfFile& elf, const ElfSection* section)
{
    for (const ElfSymbol* symbol : elf.otherSymbols()) {
        const QString& name = symbol->name;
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
    std::stable_sort(m_marks.begin(), m_marks.end(),
                     [](const Mark& a, const Mark& b) { return a.address < b.address; });
}

ArmDisassembler::Mode ArmMappingSymbols::modeAt(uint32_t address, ArmDisassembler::Mode fallback,
                                                uint64_t& nextChange) const
{
    auto next = std::upper_bound(m_marks.begin(), m_marks.end(), address,
                                 [](uint32_t key, const Mark& mark) { return key < mark.address; });
    nextChange = next != m_marks.end() ? next->address : uint64_t(1) << 32;
    return next == m_marks.begin() ? fallback : (next - 1)->mode;
}
