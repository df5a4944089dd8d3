/*
 * Finds the call-frame description covering a code address and interprets its instructions to
 * learn where a function's caller's registers and frame address (CFA) lie; it can also measure
 * peak stack use or print the section. A lookup maps the address through an index sorted by start
 * address, reads the FDE and its CIE, runs the CIE's instructions to get the initial rules, then
 * runs the FDE's until the row holding the address is reached. The working rules, location and
 * alignment factors are members shared by these steps, so one object serves one computation at a
 * time. The section has to be set before the first lookup, because the index is built once. Both
 * interpreter and dumper decode from one instruction table.
 */
#include "DwarfCallFrameInformation.h"

#include "DwarfConstants.h"
#include "DwarfFile.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// In .debug_frame a CIE carries this value in the word where an FDE holds the section offset of
// its CIE, so that word tells the two kinds of entry apart.
const uint32_t kCieId = 0xffffffff;
// A length of this value announces a 64-bit entry, which is not read.
const uint32_t kLength64 = 0xffffffff;
// These offsets count from the entry's length field, which is how Entry::reader is laid out, not
// from the byte after it.
const size_t kIdOffset = 4;
const size_t kCieVersionOffset = 8;
// Length, CIE pointer, initial location and range take four bytes each, which holds only for
// 4-byte addresses without a segment selector. CIEs with other sizes are therefore filtered out
// before an FDE is run.
const size_t kFdeInstructionsOffset = 16;
// The top two bits select one of three compact instructions whose operand sits in the low six
// bits. For example 0x85 gives 0x80, DW_CFA_offset, for register 5. When the top bits are zero the
// whole byte is an opcode of kForms.
const uint8_t kPrimaryMask = 0xc0;
const uint8_t kOperandMask = 0x3f;

// Real descriptions nest a state or two; the bound keeps a hostile one from
// copying the rules without end.
const size_t kMaxSavedStates = 64;
// Far above any architecture's register set; with the saved states it bounds
// the memory one description can take.
const size_t kMaxRules = 1024;

// How an operand is stored in the entry: Byte, Half and Word take 1, 2 and 4 bytes, the Unsigned
// kinds are ULEB128 and SignedFactored is SLEB128.
enum class Operand : uint8_t {
    None,
    Byte,
    Half,
    Word,
    Unsigned,
    UnsignedFactored, // times the data alignment factor
    SignedFactored,   // times the data alignment factor
};

// One instruction of the extended range: its trace and dump line with the
// operands as the line shows them. The forms not interpreted have an error
// text; their operands are never read.
struct InstructionForm {
    // Checked at compile time only; at run time the row is found by its position in the table.
    uint32_t opcode;
    // A printf format that gets two signed values whatever the row's operand count; printf ignores
    // the surplus arguments.
    const char* text;
    Operand first;
    Operand second;
    // Null for the forms that are interpreted. Otherwise executeInstruction reports this text and
    // gives up before it reads an operand.
    const char* unhandled;
};

// Rows must stay in opcode order without gaps, from 0 to 0x16. The operand kinds also decide how
// many bytes an instruction consumes, so a wrong kind would make the decoder take operand bytes
// for opcodes.
constexpr InstructionForm kForms[] = {
    {DW_CFA_nop, "DW_CFA_nop\n", Operand::None, Operand::None, nullptr},
    {DW_CFA_set_loc, "DW_CFA_set_loc(%d)\n", Operand::Word, Operand::None, nullptr},
    {DW_CFA_advance_loc1, "DW_CFA_advance_loc1(%d)\n", Operand::Byte, Operand::None, nullptr},
    {DW_CFA_advance_loc2, "DW_CFA_advance_loc2(%d)\n", Operand::Half, Operand::None, nullptr},
    {DW_CFA_advance_loc4, "DW_CFA_advance_loc4(%d)\n", Operand::Word, Operand::None, nullptr},
    {DW_CFA_offset_extended, "DW_CFA_offset_extended(%d, %d)\n", Operand::Unsigned, Operand::UnsignedFactored, nullptr},
    {DW_CFA_restore_extended, "DW_CFA_restore_extended(%d)\n", Operand::Unsigned, Operand::None, nullptr},
    {DW_CFA_undefined, "DW_CFA_undefined(%d)\n", Operand::Unsigned, Operand::None, nullptr},
    {DW_CFA_same_value, "DW_CFA_same_value(%d)\n", Operand::Unsigned, Operand::None, nullptr},
    {DW_CFA_register, "DW_CFA_register(%d, %d)\n", Operand::Unsigned, Operand::Unsigned, nullptr},
    {DW_CFA_remember_state, "DW_CFA_remember_state\n", Operand::None, Operand::None, nullptr},
    {DW_CFA_restore_state, "DW_CFA_restore_state\n", Operand::None, Operand::None, nullptr},
    {DW_CFA_def_cfa, "DW_CFA_def_cfa(%d, %d)\n", Operand::Unsigned, Operand::Unsigned, nullptr},
    {DW_CFA_def_cfa_register, "DW_CFA_def_cfa_register(%d)\n", Operand::Unsigned, Operand::None, nullptr},
    {DW_CFA_def_cfa_offset, "DW_CFA_def_cfa_offset(%d)\n", Operand::Unsigned, Operand::None, nullptr},
    {DW_CFA_def_cfa_expression, "DW_CFA_def_cfa_expression - eek\n", Operand::None, Operand::None,
     "Unhandled DW_CFA_def_cfa_expression\n"},
    {DW_CFA_expression, "DW_CFA_def_expression - eek\n", Operand::None, Operand::None,
     "Unhandled DW_CFA_def_expression\n"},
    {DW_CFA_offset_extended_sf, "DW_CFA_offset_extended_sf(%d, %d)\n", Operand::Unsigned, Operand::SignedFactored,
     nullptr},
    {DW_CFA_def_cfa_sf, "DW_CFA_def_cfa_sf(%d, %d)\n", Operand::Unsigned, Operand::SignedFactored, nullptr},
    {DW_CFA_def_cfa_offset_sf, "DW_CFA_def_cfa_offset_sf(%d)\n", Operand::SignedFactored, Operand::None, nullptr},
    {DW_CFA_val_offset, "DW_CFA_val_offset - eek\n", Operand::None, Operand::None, "Unhandled DW_CFA_val_offset\n"},
    {DW_CFA_val_offset_sf, "DW_CFA_val_offset_sf - eek\n", Operand::None, Operand::None,
     "Unhandled DW_CFA_val_offset_sf\n"},
    {DW_CFA_val_expression, "DW_CFA_val_expression - eek\n", Operand::None, Operand::None,
     "Unhandled DW_CFA_val_expression\n"},
};

// Evaluated by the compiler, so a row inserted out of order fails the build instead of decoding
// one instruction as another.
constexpr bool formsIndexedByOpcode()
{
    for (size_t i = 0; i < std::size(kForms); ++i) {
        if (kForms[i].opcode != i)
            return false;
    }
    return true;
}
static_assert(formsIndexedByOpcode(), "kForms is looked up by opcode");

// Factored values wrap as 32-bit signed products do.
uint32_t readOperand(Operand operand, const ByteReader& reader, ByteCursor& cursor, int32_t dataAlignment)
{
    switch (operand) {
    // Consumes nothing, which lets readOperands treat both operand slots alike.
    case Operand::None:
        return 0;
    case Operand::Byte:
        return reader.readU8(cursor);
    case Operand::Half:
        return reader.readU16(cursor);
    case Operand::Word:
        return reader.readU32(cursor);
    case Operand::Unsigned:
        return readWholeUleb128(reader, cursor);
    case Operand::UnsignedFactored:
        // The product is taken unsigned to avoid signed overflow. An operand of 2 with a data
        // alignment of -4 gives 2 * 0xFFFFFFFC = 0xFFFFFFF8, which the caller's cast to int32_t
        // turns into -8.
        return readWholeUleb128(reader, cursor) * static_cast<uint32_t>(dataAlignment);
    case Operand::SignedFactored:
        return static_cast<uint32_t>(readWholeSleb128(reader, cursor)) * static_cast<uint32_t>(dataAlignment);
    }
    return 0;
}

// False when the operands run past the entry.
bool readOperands(const InstructionForm& form, const ByteReader& reader, ByteCursor& cursor, int32_t dataAlignment,
                  uint32_t (&values)[2])
{
    // Both reads move the same cursor, so they must be made in the order the operands are stored.
    values[0] = readOperand(form.first, reader, cursor, dataAlignment);
    values[1] = readOperand(form.second, reader, cursor, dataAlignment);
    return cursor.ok();
}

// The CFA rule is printed among the registers, under the number cfaKey.
void dumpRules(FILE* file, const char* title, const DwarfRegisterRules& rules)
{
    std::fputs(title, file);
    for (const auto& [number, rule] : rules) {
        std::fprintf(file, "r%d: ", number);
        rule.print(file);
    }
}

} // namespace

// One entry of the section, length field included.
struct DwarfCallFrameInformation::Entry {
    // Position of the length field in the section. Error messages name it and the index stores it,
    // so that nextEntry can reread the entry from there.
    uint32_t offset = 0;
    // As stored in the section: the bytes that follow the length field, without the field's own
    // four.
    uint32_t length = 0;
    // Starts at the length field and ends with the entry, so a damaged instruction cannot read on
    // into the next entry.
    ByteReader reader;
};

// The part of a CIE that can be read without touching the object's state. The alignment factors
// and the return address register go to members instead, where the interpreter uses them.
struct DwarfCallFrameInformation::CieHeader {
    uint8_t version = 0;
    // Never null, so it can be printed with %s. It is not a copy and is valid only as long as the
    // section's bytes.
    const char* augmentation = "";
    uint8_t addressSize = 0;
    uint8_t segmentSize = 0;

    // 4-byte addresses without a segment selector, the only ones read.
    bool plainAddresses() const;
};

// Keeps reg, since DW_CFA_def_cfa_offset changes only half of the CFA rule: regoffs(7, 4) becomes
// regoffs(7, 8) after setOffset(8).
void DwarfRegisterRule::setOffset(int32_t value)
{
    kind = RegisterOffset;
    offset = value;
}

// The counterpart of setOffset: the offset survives, so regoffs(7, 8) becomes regoffs(6, 8) after
// setRegister(6).
void DwarfRegisterRule::setRegister(int32_t number)
{
    kind = RegisterOffset;
    reg = number;
}

void DwarfRegisterRule::print(FILE* file) const
{
    switch (kind) {
    case Undefined:
        std::fputs("undef\n", file);
        break;
    case SameValue:
        std::fputs("same\n", file);
        break;
    case Offset:
        std::fprintf(file, "offs(%d)\n", offset);
        break;
    case Register:
        std::fprintf(file, "reg(%d)\n", reg);
        break;
    case RegisterOffset:
        std::fprintf(file, "regoffs(%d, %d)\n", reg, offset);
        break;
    case Architectural:
        std::fputs("arch\n", file);
        break;
    }
}

// The owner receives the traces and errors and is used without a null check, so it must be given
// and must outlive this object's use. The section starts out with unfactored CFA offsets;
// setFrameSection can change that.
DwarfCallFrameInformation::DwarfCallFrameInformation(uint32_t isBigEndian, DwarfFile* owner, const uint8_t* data,
                                                     int32_t size, int32_t key)
    : cfaKey(key), bigEndian(isBigEndian), m_file(owner)
{
    setFrameSection(false, data, size);
}

DwarfCallFrameInformation::~DwarfCallFrameInformation() = default;

// Keeps the pointer without copying, so the bytes must stay in place while this object reads them.
// With factored set, DW_CFA_def_cfa_offset operands count words of four bytes.
void DwarfCallFrameInformation::setFrameSection(bool factored, const uint8_t* data, int32_t size)
{
    m_factoredCfaOffset = factored;
    m_frame.data = data;
    // A null pointer or a size of zero or less becomes an empty section, which keeps a negative
    // size from turning into a huge unsigned one.
    m_frame.size = data && size > 0 ? static_cast<uint32_t>(size) : 0;
}

// Reads the entry at the cursor and moves the cursor to the next one. False means either the quiet
// end of the section or a reported problem; a walk ends there too, because without a usable length
// the next entry cannot be located.
bool DwarfCallFrameInformation::nextEntry(ByteCursor& cursor, Entry& entry)
{
    const ByteReader section = m_frame.reader(bigEndian != 0);
    if (section.atEnd(cursor))
        return false;
    entry.offset = static_cast<uint32_t>(cursor.offset());
    entry.length = section.readU32(cursor);
    const char* problem = nullptr;
    // The 64-bit marker is tested before the range, as a length of 0xffffffff would otherwise be
    // reported as running past the section.
    if (!cursor.ok())
        problem = "frame entry at 0x%X is cut off by the end of the section\n";
    else if (entry.length == kLength64)
        problem = "64-bit frame entry at 0x%X is not read\n";
    else if (!section.isValidRange(cursor.offset(), entry.length))
        problem = "frame entry at 0x%X runs past the end of the section\n";
    if (problem) {
        m_file->reportError(problem, entry.offset);
        return false;
    }
    // The four length bytes are included. An entry at 0x20 with length 0x14 gets a reader of 0x18
    // bytes, and the next entry starts at 0x38.
    entry.reader =
        ByteReader(m_frame.data + entry.offset, cursor.offset() - entry.offset + entry.length, bigEndian != 0);
    section.skip(cursor, entry.length);
    return true;
}

// Loads the CIE an FDE points to and reports why when it cannot. The pointer is a plain offset
// from the start of the section.
bool DwarfCallFrameInformation::findCie(uint32_t fdeOffset, uint32_t cieOffset, Entry& cie)
{
    // Tested here because nextEntry treats an offset at the very end as a normal end and would
    // return false without a message.
    if (cieOffset >= m_frame.size) {
        m_file->reportError("FDE at 0x%X: CIE pointer 0x%X is past the section\n", fdeOffset, cieOffset);
        return false;
    }
    ByteCursor cursor(cieOffset);
    if (!nextEntry(cursor, cie))
        return false;
    ByteCursor id(kIdOffset);
    // The read has to come before the ok() test, which catches an entry too short to hold an id.
    if (cie.reader.readU32(id) != kCieId || !id.ok()) {
        m_file->reportError("FDE at 0x%X: the entry at 0x%X is not a CIE\n", fdeOffset, cieOffset);
        return false;
    }
    return true;
}

// Expects the cursor on the version byte. It is kept apart from readCieHeader so that peekCie can
// look at the address sizes without changing the alignment factors.
void DwarfCallFrameInformation::readCieStart(const ByteReader& reader, ByteCursor& cursor, CieHeader& header)
{
    header.version = reader.readU8(cursor);
    const std::string_view augmentation = reader.readCString(cursor);
    // The text ends at its NUL inside the entry.
    header.augmentation = augmentation.data() ? augmentation.data() : "";
    // The two size bytes exist from version 4 on. For older CIEs they stay 0, which is why
    // plainAddresses looks at the version first.
    if (header.version >= 4) {
        header.addressSize = reader.readU8(cursor);
        header.segmentSize = reader.readU8(cursor);
    }
}

// Like findCie followed by readCieStart, but silent and without side effects. False says only that
// the CIE could not be read; callers then carry on as if its addresses were plain.
bool DwarfCallFrameInformation::peekCie(uint32_t offset, CieHeader& header) const
{
    const ByteReader section = m_frame.reader(bigEndian != 0);
    ByteCursor cursor(offset);
    const uint32_t length = section.readU32(cursor);
    if (!cursor.ok() || length == kLength64 || !section.isValidRange(cursor.offset(), length))
        return false;
    const ByteReader cie(m_frame.data + offset, 4 + size_t(length), bigEndian != 0);
    ByteCursor at(kIdOffset);
    if (cie.readU32(at) != kCieId || !at.ok())
        return false;
    readCieStart(cie, at, header);
    return at.ok();
}

// A version 3 CIE passes although its size fields are 0, while a version 4 CIE with 8-byte
// addresses does not.
bool DwarfCallFrameInformation::CieHeader::plainAddresses() const
{
    return version < 4 || (addressSize == 4 && segmentSize == 0);
}

// Meant for headers that failed plainAddresses: when the address size is 4, the segment selector
// size must be the cause. If both are unsuitable, the address size is named.
void DwarfCallFrameInformation::reportUnreadAddresses(uint32_t offset, const CieHeader& header)
{
    if (header.addressSize != 4)
        m_file->reportError("CIE at 0x%X: address size %d is not read\n", offset, int(header.addressSize));
    else
        m_file->reportError("CIE at 0x%X: segment selector size %d is not read\n", offset, int(header.segmentSize));
}

// On success the cursor stands on the CIE's first instruction. The factors read here stay in force
// for the instructions executed or dumped afterwards, until another CIE is read.
bool DwarfCallFrameInformation::readCieHeader(const ByteReader& reader, ByteCursor& cursor, CieHeader& header)
{
    readCieStart(reader, cursor, header);
    m_codeAlignment = readWholeUleb128(reader, cursor);
    m_dataAlignment = readWholeSleb128(reader, cursor);
    m_returnAddressRegister = reader.readU8(cursor);
    return cursor.ok();
}

// Leaves the rules for the address in m_current and the CIE's in m_initial. False means that no
// covering description could be used. In stack usage mode the whole description is run instead,
// and the result is m_stackUsage.
bool DwarfCallFrameInformation::computeRegisters(uint32_t address, bool stackUsageMode)
{
    m_file->trace("computeRegisters(0x%x)\n", address);
    if (!hasFrameSection())
        return false;
    // Turns a run-time address into one of the section: with a bias of 0x8000, address 0x8100 is
    // looked up as 0x100.
    m_target = address - bias;
    m_current.clear();
    // States a description remembered and never restored must not reach the next one.
    m_saved.clear();
    if (stackUsageMode)
        m_stackUsage = 0;

    if (!m_indexed)
        indexDescriptions();
    // The descriptions that cover the address, in section order: the first
    // whose CIE can be read decides.
    std::vector<uint32_t> covering;
    // Finds the first description that starts after the target, so the candidates are the ones
    // before it, walked from the nearest start backwards.
    auto at = std::upper_bound(m_descriptions.begin(), m_descriptions.end(), m_target,
                               [](uint32_t key, const Description& d) { return key < d.start; });
    while (at != m_descriptions.begin()) {
        --at;
        // Starts only get farther away from here on, so nothing earlier can reach the target. With
        // a longest range of 0x100 and a target of 0x1250, a start of 0x1100 is 0x150 away and
        // ends the search. Stopping at the first miss instead would lose a long description that
        // encloses shorter ones.
        if (uint64_t(m_target) - at->start > m_longestRange)
            break;
        if (m_target < at->end)
            covering.push_back(at->offset);
    }
    // The walk collected offsets by descending start address; sorting brings back section order.
    std::sort(covering.begin(), covering.end());

    for (const uint32_t offset : covering) {
        ByteCursor walk(offset);
        Entry fde;
        if (!nextEntry(walk, fde))
            continue;
        ByteCursor cursor(kIdOffset);
        // These three reads need no check, because indexDescriptions only lists entries in which
        // all three words could be read.
        const uint32_t ciePointer = fde.reader.readU32(cursor);
        const uint32_t initialLocation = fde.reader.readU32(cursor);
        const uint32_t range = fde.reader.readU32(cursor);
        m_location = initialLocation;
        const uint32_t end = initialLocation + range;
        Entry cie;
        if (!findCie(fde.offset, ciePointer, cie))
            continue;
        ByteCursor cieCursor(kCieVersionOffset);
        CieHeader header;
        if (!readCieHeader(cie.reader, cieCursor, header)) {
            m_file->reportError("CIE at 0x%X is truncated\n", cie.offset);
            continue;
        }
        m_file->trace("version: %d\n", header.version);
        m_file->trace("augmentation : %s\n", header.augmentation);
        if (header.version >= 4) {
            m_file->trace("address size: %d\n", header.addressSize);
            m_file->trace("pointer size: %d\n", header.segmentSize);
        }
        m_file->trace("code_alignment_factor: 0x%X\n", m_codeAlignment);
        m_file->trace("data_alignment_factor: 0x%X\n", static_cast<uint32_t>(m_dataAlignment));
        m_file->trace("return_address_register: %d\n", m_returnAddressRegister);

        // A restore inside the CIE finds no rules of an earlier computation.
        m_initial.clear();
        // An error in the CIE ends its own loop only. The flag is cleared again before the FDE's
        // instructions.
        m_halted = false;
        while (!cie.reader.atEnd(cieCursor) && executeInstruction(cie.reader, cieCursor)) {
        }
        // The snapshot DW_CFA_restore goes back to, taken before the FDE changes a rule.
        m_initial = m_current;

        cursor = ByteCursor(kFdeInstructionsOffset);
        m_halted = false;
        if (stackUsageMode) {
            // The result of executeInstruction is ignored because it is also false when the
            // target's row is reached, and the peak may lie beyond it. CFA offsets of 0, 8, 24 and
            // 8 give a usage of 24. Only m_halted ends the loop early.
            while (!fde.reader.atEnd(cursor) && !m_halted) {
                executeInstruction(fde.reader, cursor);
                const int32_t cfaOffset = m_current[cfaKey].offset;
                if (cfaOffset > m_stackUsage)
                    m_stackUsage = cfaOffset;
            }
            return true;
        }
        while (!fde.reader.atEnd(cursor)) {
            // Either the target's row is complete or the instruction could not be carried out. In
            // both cases the rules gathered so far are the answer.
            if (!executeInstruction(fde.reader, cursor))
                return true;
        }
        // The last row has no advance after it to close it, so it is checked here against the end
        // of the described range.
        m_file->trace("address range 0x%X-0x%X\n", m_location, end);
        if (m_location <= m_target && m_target < end) {
            m_file->trace("address 0x%X hit in range(0x%X-0x%X\n", m_target, m_location, end);
            return true;
        }
        m_location = end;
    }
    return false;
}

// Collects the FDEs by start address so that a lookup need not walk the section. CIEs and entries
// that cannot be used are left out.
void DwarfCallFrameInformation::indexDescriptions()
{
    // Set before the walk, so a damaged section is reported once and not again at each lookup.
    m_indexed = true;
    ByteCursor walk;
    Entry fde;
    std::vector<uint32_t> unreadCies; // reported once each
    while (nextEntry(walk, fde)) {
        ByteCursor cursor(kIdOffset);
        const uint32_t ciePointer = fde.reader.readU32(cursor);
        if (cursor.ok() && ciePointer == kCieId)
            continue;
        // The location and range are of the CIE's address size. A CIE that
        // cannot be read is reported when the description is run.
        CieHeader cie;
        // With other address sizes the next two words would not be the location and range, so the
        // FDE is dropped before they are read.
        if (cursor.ok() && peekCie(ciePointer, cie) && !cie.plainAddresses()) {
            if (std::find(unreadCies.begin(), unreadCies.end(), ciePointer) == unreadCies.end()) {
                reportUnreadAddresses(ciePointer, cie);
                unreadCies.push_back(ciePointer);
            }
            continue;
        }
        const uint32_t initialLocation = fde.reader.readU32(cursor);
        const uint32_t range = fde.reader.readU32(cursor);
        if (!cursor.ok()) {
            m_file->reportError("frame entry at 0x%X is too short\n", fde.offset);
            continue;
        }
        // Descriptions that start at address 0 are not indexed, so computeRegisters never runs
        // them.
        if (initialLocation == 0)
            continue;
        m_descriptions.push_back({initialLocation, initialLocation + range, fde.offset});
        // Bounds the backward walk in computeRegisters; too small a value would make it miss
        // covering descriptions.
        m_longestRange = std::max(m_longestRange, range);
    }
    // The binary search in computeRegisters depends on this order.
    std::stable_sort(m_descriptions.begin(), m_descriptions.end(),
                     [](const Description& a, const Description& b) { return a.start < b.start; });
}

// Returns -1 when no description could be used, which keeps that apart from a function with a
// usage of 0. An address anywhere in the function gives the usage of its whole description.
int32_t DwarfCallFrameInformation::stackUsage(uint32_t address)
{
    return computeRegisters(address, true) ? m_stackUsage : -1;
}

// Closes the row from m_location up to, but not including, newLocation. False means the target
// lies in it: for a row 0x100 to 0x108, target 0x104 stops here, while 0x108 belongs to the next
// row. On a hit m_location stays at the row's start.
bool DwarfCallFrameInformation::advanceTo(uint32_t newLocation)
{
    m_file->trace("address range 0x%X-0x%X\n", m_location, newLocation);
    if (m_location <= m_target && m_target < newLocation) {
        m_file->trace("address 0x%X hit in range(0x%X-0x%X\n", m_target, m_location, newLocation);
        return false;
    }
    m_location = newLocation;
    return true;
}

// Returns false so that callers can report and leave in one statement. The flag lets the stack
// usage loop tell an error from a target that was reached, as both come back as false.
bool DwarfCallFrameInformation::stop(const char* message, uint32_t value)
{
    m_file->reportError(message, value);
    m_halted = true;
    return false;
}

// Finds the register's rule or adds a default one. Null means that stop has already reported the
// problem, so the caller only has to return false.
DwarfRegisterRule* DwarfCallFrameInformation::currentRule(uint32_t number)
{
    // Negative keys belong to the CFA rule.
    if (number > static_cast<uint32_t>(INT32_MAX)) {
        stop("register number %u is out of range\n", number);
        return nullptr;
    }
    const int32_t key = static_cast<int32_t>(number);
    const auto found = m_current.find(key);
    if (found != m_current.end())
        return &found->second;
    // Only new registers count against the limit; rules that exist can still be changed when the
    // table is full.
    if (m_current.size() >= kMaxRules) {
        stop("more than %u register rules\n", static_cast<uint32_t>(kMaxRules));
        return nullptr;
    }
    return &m_current[key];
}

// Carries out one instruction on m_current and m_location. False has three causes: the row holding
// the target is complete, stop reported an error, or the instruction is not interpreted. Only the
// second sets m_halted.
bool DwarfCallFrameInformation::executeInstruction(const ByteReader& reader, ByteCursor& cursor)
{
    const uint8_t opcode = reader.readU8(cursor);
    if (!cursor.ok())
        return false;
    const uint32_t operand = opcode & kOperandMask;
    switch (opcode & kPrimaryMask) {
    case DW_CFA_advance_loc: {
        // Deltas count code alignment units: byte 0x44 with a code alignment of 2 advances by 4 *
        // 2 = 8 bytes.
        const uint32_t delta = operand * m_codeAlignment;
        m_file->trace("DW_CFA_advance_loc(%d) = 0x%x\n", static_cast<int32_t>(delta), m_location + delta);
        return advanceTo(m_location + delta);
    }
    case DW_CFA_offset: {
        const uint32_t factored = readWholeUleb128(reader, cursor);
        // Checked before currentRule is called, so a cut-off instruction neither adds nor changes
        // a rule.
        if (!cursor.ok())
            return stop("call-frame instruction 0x%02X runs past the end of its entry\n", opcode);
        const int32_t offset = static_cast<int32_t>(factored * static_cast<uint32_t>(m_dataAlignment));
        m_file->trace("DW_CFA_offset(%d, %d, %d)\n", operand, static_cast<int32_t>(factored), offset);
        DwarfRegisterRule* rule = currentRule(operand);
        if (!rule)
            return false;
        rule->kind = DwarfRegisterRule::Offset;
        rule->offset = offset;
        return true;
    }
    case DW_CFA_restore: {
        m_file->trace("DW_CFA_restore(%d)\n", operand);
        DwarfRegisterRule* rule = currentRule(operand);
        if (!rule)
            return false;
        // A register without an initial rule goes back to the default rule rather than keeping
        // what the FDE set.
        const auto initial = m_initial.find(static_cast<int32_t>(operand));
        *rule = initial != m_initial.end() ? initial->second : DwarfRegisterRule();
        return true;
    }
    default:
        break;
    }

    // Only opcodes with zero top bits get here. Those from 0x17 to 0x3f have no row, so their
    // operands, if they have any, are of unknown length.
    if (opcode >= std::size(kForms)) {
        m_file->reportError("Unhandled Unknown DW_CFI %d\n", opcode);
        return false;
    }
    const InstructionForm& form = kForms[opcode];
    if (form.unhandled) {
        m_file->reportError(form.unhandled);
        return false;
    }
    uint32_t values[2];
    // All operands are read before the switch, so the cases below work on complete values and a
    // truncated instruction changes nothing.
    if (!readOperands(form, reader, cursor, m_dataAlignment, values))
        return stop("call-frame instruction 0x%02X runs past the end of its entry\n", opcode);
    m_file->trace(form.text, static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]));

    DwarfRegisterRule* rule = nullptr;
    switch (opcode) {
    case DW_CFA_set_loc:
        return advanceTo(values[0]);
    case DW_CFA_advance_loc1:
    case DW_CFA_advance_loc2:
    case DW_CFA_advance_loc4:
        return advanceTo(m_location + values[0] * m_codeAlignment);
    // Both forms can share the code because readOperand has already applied the data alignment, to
    // an unsigned operand for one and a signed operand for the other.
    case DW_CFA_offset_extended:
    case DW_CFA_offset_extended_sf:
        if (!(rule = currentRule(values[0])))
            return false;
        rule->kind = DwarfRegisterRule::Offset;
        rule->offset = static_cast<int32_t>(values[1]);
        break;
    case DW_CFA_restore_extended: {
        if (!(rule = currentRule(values[0])))
            return false;
        const auto initial = m_initial.find(static_cast<int32_t>(values[0]));
        *rule = initial != m_initial.end() ? initial->second : DwarfRegisterRule();
        break;
    }
    case DW_CFA_undefined:
    case DW_CFA_same_value:
        if (!(rule = currentRule(values[0])))
            return false;
        rule->kind = opcode == DW_CFA_undefined ? DwarfRegisterRule::Undefined : DwarfRegisterRule::SameValue;
        break;
    case DW_CFA_register:
        if (!(rule = currentRule(values[0])))
            return false;
        rule->kind = DwarfRegisterRule::Register;
        rule->reg = static_cast<int32_t>(values[1]);
        break;
    case DW_CFA_remember_state:
        if (m_saved.size() >= kMaxSavedStates)
            return stop("DW_CFA_remember_state nested deeper than %u states\n", static_cast<uint32_t>(kMaxSavedStates));
        // Copies the complete table, with the CFA rule in it, so a later restore brings back both.
        m_saved.push_back(m_current);
        break;
    case DW_CFA_restore_state:
        // A restore without a remembered state leaves the rules as they are.
        if (!m_saved.empty()) {
            m_current = std::move(m_saved.back());
            m_saved.pop_back();
        }
        break;
    // The two forms differ in the table only: the offset of DW_CFA_def_cfa is in bytes, that of
    // the _sf form is already multiplied by the data alignment.
    case DW_CFA_def_cfa:
    case DW_CFA_def_cfa_sf:
        m_current[cfaKey] =
            DwarfRegisterRule::registerOffset(static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]));
        break;
    case DW_CFA_def_cfa_register:
        m_current[cfaKey].setRegister(static_cast<int32_t>(values[0]));
        break;
    case DW_CFA_def_cfa_offset:
        // The factor is applied after the trace, which shows the stored operand. In a factored
        // section an operand of 3 sets an offset of 12, elsewhere it sets 3.
        m_current[cfaKey].setOffset(static_cast<int32_t>(m_factoredCfaOffset ? 4 * values[0] : values[0]));
        break;
    case DW_CFA_def_cfa_offset_sf:
        // Already in bytes: a stored -2 with a data alignment of -4 arrives as 8, so the section's
        // factor is not applied on top.
        m_current[cfaKey].setOffset(static_cast<int32_t>(values[0]));
        break;
    default:
        break;
    }
    return true;
}

// Prints the entries in section order without evaluating them. It clears the rules of the last
// lookup, so dumpRegisters has to be called before it to show them.
void DwarfCallFrameInformation::dump(FILE* file)
{
    m_current.clear();
    m_initial.clear();
    ByteCursor walk;
    Entry entry;
    while (hasFrameSection() && nextEntry(walk, entry)) {
        ByteCursor cursor(kIdOffset);
        const uint32_t id = entry.reader.readU32(cursor);
        std::fprintf(file, "\nlength: %d ", static_cast<int32_t>(entry.length));
        std::fprintf(file, "cie_id: 0x%X ", id);
        if (id == kCieId) {
            std::fputs("CIE\n", file);
            CieHeader header;
            // The result can be ignored: a header that is cut off leaves the cursor failed, and
            // the check at the end of the loop body reports it.
            readCieHeader(entry.reader, cursor, header);
            std::fprintf(file, "version: %d\n", header.version);
            std::fprintf(file, "augmentation : %s\n", header.augmentation);
            if (header.version >= 4) {
                std::fprintf(file, "address size: %d\n", header.addressSize);
                std::fprintf(file, "pointer size: %d\n", header.segmentSize);
            }
            std::fprintf(file, "code_alignment_factor: 0x%X\n", m_codeAlignment);
            std::fprintf(file, "data_alignment_factor: 0x%X\n", static_cast<uint32_t>(m_dataAlignment));
            std::fprintf(file, "return_address_register: %d\n\n", m_returnAddressRegister);
            if (!header.plainAddresses()) {
                reportUnreadAddresses(entry.offset, header);
                // The initial instructions are skipped, but the walk goes on with the next entry,
                // since its position depends only on the length.
                continue;
            }
        } else {
            CieHeader cie;
            // For an FDE the id word is its CIE's offset. The silent peek is enough, as the CIE's
            // own turn in the walk reports its address size.
            if (peekCie(id, cie) && !cie.plainAddresses()) {
                std::fprintf(file, "FDE of the CIE at 0x%X, whose addresses are not read\n", id);
                continue;
            }
            std::fputs("FDE ", file);
            const uint32_t initialLocation = entry.reader.readU32(cursor);
            const uint32_t range = entry.reader.readU32(cursor);
            std::fprintf(file, "initial_location: 0x%X ", initialLocation);
            std::fprintf(file, "address_range: 0x%X\n", range);
        }
        while (!entry.reader.atEnd(cursor))
            dumpInstruction(file, entry.reader, cursor);
        if (!cursor.ok())
            m_file->reportError("frame entry at 0x%X is truncated\n", entry.offset);
    }
}

// Decodes as executeInstruction does but changes no rules. Both must consume the same operand
// bytes, or the dump would lose step with what a lookup executes.
void DwarfCallFrameInformation::dumpInstruction(FILE* file, const ByteReader& reader, ByteCursor& cursor)
{
    const uint8_t opcode = reader.readU8(cursor);
    if (!cursor.ok())
        return;
    const uint32_t operand = opcode & kOperandMask;
    switch (opcode & kPrimaryMask) {
    case DW_CFA_advance_loc:
        std::fprintf(file, "DW_CFA_advance_loc(%d)\n", static_cast<int32_t>(operand * m_codeAlignment));
        return;
    case DW_CFA_offset: {
        const uint32_t factored = readWholeUleb128(reader, cursor);
        // A cut-off instruction prints nothing; dump reports the entry once its loop is over.
        if (cursor.ok())
            std::fprintf(file, "DW_CFA_offset(%d, %d, %d)\n", operand, static_cast<int32_t>(factored),
                         static_cast<int32_t>(factored * static_cast<uint32_t>(m_dataAlignment)));
        return;
    }
    case DW_CFA_restore:
        std::fprintf(file, "DW_CFA_restore(%d)\n", operand);
        return;
    default:
        break;
    }
    if (opcode >= std::size(kForms)) {
        std::fprintf(file, "Unknown DW_CFI %d - eek\n", opcode);
        return;
    }
    const InstructionForm& form = kForms[opcode];
    uint32_t values[2] = {0, 0};
    // Forms that are not interpreted skip the operand read and are printed by name. Their texts
    // have no placeholders, so the zeros in values do not show.
    if (!form.unhandled && !readOperands(form, reader, cursor, m_dataAlignment, values))
        return;
    std::fprintf(file, form.text, static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]));
}

// Shows the rules as the last computeRegisters left them, for the row where it stopped.
void DwarfCallFrameInformation::dumpRegisters(FILE* file) const
{
    dumpRules(file, "registers\n", m_current);
}

void DwarfCallFrameInformation::dumpInitialRegisters(FILE* file) const
{
    dumpRules(file, "initial registers\n", m_initial);
}
