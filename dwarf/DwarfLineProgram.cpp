/*
 * Decodes one unit's .debug_line program into rows of the shared address map and works out which
 * address ranges the unit covers. The unit's root entry gives the compilation directory and the
 * program's offset; the header then fills the unit's directory and file tables, and the opcodes
 * drive a small state machine whose rows pass a range filter before they reach the map. The header
 * has to be read successfully before the opcodes run, since they depend on its parameters and
 * tables. Ranges are compared without the load bias, which is added only as an address enters the
 * map.
 */
#include "DwarfConstants.h"
#include "DwarfFile.h"

#include <QSet>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The units of one file together read at most this many times the size of
// .debug_line and of .debug_ranges: units that all name one line program or
// one range list cannot make loading quadratic.
constexpr uint64_t kSectionPasses = 8;

// Both separator styles and drive letters count whatever the host is, since the names come from
// the machine that compiled the program. "C:\x" is absolute, "C:x" is not. The tests run left to
// right, so a one-letter name stops at its terminator and name[2] is not read. The name must not
// be null.
bool isAbsoluteName(const char* name)
{
    const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    if (isSeparator(name[0]))
        return true;
    const bool driveLetter = (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z');
    return driveLetter && name[1] == ':' && isSeparator(name[2]);
}

// The path of a file-table entry: an absolute name as it is, else the name
// in its include directory (index 0: the compilation directory). A relative
// include directory is taken from the compilation directory, as the compiler
// wrote it.
std::string joinedFileName(const DwarfCompilationUnit& unit, uint32_t directoryIndex, const char* name,
                           const char* compilationDirectory)
{
    const char* text = name ? name : "";
    if (isAbsoluteName(text))
        return text;
    std::string path;
    if (directoryIndex == 0) {
        path = compilationDirectory ? compilationDirectory : "";
    } else if (const char* directory = unit.includeDirectory(directoryIndex)) {
        // With compilation directory "/src", directory "lib" and name "a.c" the result is
        // "/src/lib/a.c"; with directory "/usr/include" the compilation directory is left out.
        if (*directory && !isAbsoluteName(directory) && compilationDirectory && *compilationDirectory)
            path = std::string(compilationDirectory) + '/';
        path += directory;
    }
    path += '/';
    path += text;
    return path;
}

// The registers of the line machine that the rows need; 32-bit arithmetic
// wraps as the target's does.
struct LineState {
    explicit LineState(bool defaultIsStmt) : isStmt(defaultIsStmt) {}

    uint32_t address = 0;
    uint32_t file = 1;
    int32_t line = 1;
    bool isStmt;
    // Operand of the last DW_LNE_set_address in this sequence, 0 until there is one. Unlike
    // address it does not move with the other opcodes, so offerRow can tell a sequence that was
    // never placed at a nonzero address.
    uint32_t lastSetAddress = 0;

    // The sum is made unsigned because signed overflow is undefined in C++, and a damaged program
    // can hold any delta.
    void advanceLine(int32_t delta) { line = static_cast<int32_t>(static_cast<uint32_t>(line) + delta); }
};

// One run of a unit's line program: the header, then the opcodes, offering
// each row to the address map.
class LineProgram {
public:
    LineProgram(DwarfFile& file, DwarfCompilationUnit& unit, SourceAddressMap& map,
                const DwarfAddressRangeTable* ranges, const std::vector<DwarfUnitRange>* ownRanges,
                const char* compilationDirectory)
        : m_file(file), m_unit(unit), m_map(map), m_ranges(ranges), m_ownRanges(ownRanges),
          m_compilationDirectory(compilationDirectory)
    {
    }

    // The header at that .debug_line offset; false when the program cannot be run.
    bool readHeader(DwarfSectionView section, uint32_t offset);
    void run();

    uint64_t bytes = 0; // of the program and its header, once its length is read
    // Set only for a unit run without any ranges to filter by. Then lowest and highest span the
    // addresses of the rows that passed, without the load bias; otherwise they mean nothing.
    bool rowsKept = false;
    uint32_t lowest = 0;
    uint32_t highest = 0;

private:
    void offerRow(const LineState& state);
    bool inUnitRange(uint32_t address) const;
    bool inOwnRange(uint32_t address) const;
    void runExtended(uint32_t at, LineState& state);

    DwarfFile& m_file;
    DwarfCompilationUnit& m_unit;
    SourceAddressMap& m_map;
    const DwarfAddressRangeTable* m_ranges; // null unless .debug_aranges lists the unit
    // The unit's own ranges when .debug_aranges does not list it; null when
    // it has none either.
    const std::vector<DwarfUnitRange>* m_ownRanges;
    const char* m_compilationDirectory;
    // Whether the map accepted a row since the last end of sequence, so that a sequence with no
    // accepted row leaves no end marker behind.
    bool m_sequenceKept = false;

    ByteReader m_reader; // .debug_line up to the program's end
    ByteCursor m_cursor;
    uint8_t m_minimumInstructionLength = 0;
    bool m_defaultIsStmt = false;
    int8_t m_lineBase = 0;
    uint8_t m_lineRange = 0;
    uint8_t m_opcodeBase = 0;
    // Points into the section data, m_opcodeBase - 1 bytes long; the entry for opcode n is at
    // index n - 1.
    const uint8_t* m_standardOpcodeLengths = nullptr;
};

// Adds directories and files to the unit as it goes, so a header that fails late leaves those
// already read in place. run() may follow only a true result, because m_cursor is set at the very
// end.
bool LineProgram::readHeader(DwarfSectionView section, uint32_t offset)
{
    ByteReader whole = section.reader(m_file.bigEndian() != 0);
    ByteCursor cursor(offset);
    const uint32_t unitLength = whole.readU32(cursor);
    if (!cursor || unitLength > section.size) {
        m_file.reportError("[0x%08x] line program length runs past the end of .debug_line\n", offset);
        return false;
    }
    // The length does not count its own four bytes: offset 0x100 with length 0x40 ends at 0x144.
    // The sum is 64-bit so that a large length cannot wrap to a small end.
    uint64_t end = uint64_t(offset) + 4 + unitLength;
    if (end > section.size) {
        m_file.reportError("[0x%08x] line program cut at the end of .debug_line\n", offset);
        end = section.size;
    }
    // Set before the version and the tables are checked, so a program that is then refused still
    // counts towards the limit in readLineProgram.
    bytes = end - offset;
    // The reader still starts at the section's first byte and only its end moves. Cursor offsets
    // therefore stay .debug_line offsets, and m_reader.size() is where this program stops.
    m_reader = ByteReader(section.data, static_cast<size_t>(end), m_file.bigEndian() != 0);

    const uint16_t version = m_reader.readU16(cursor);
    // A failed read is let through here and reported after the tables, so that it is not mistaken
    // for a bad version.
    if (cursor && (version < 2 || version > 4)) {
        m_file.reportError("[0x%08x] line program version %d is not read\n", offset, version);
        return false;
    }
    const uint32_t headerLength = m_reader.readU32(cursor);
    m_minimumInstructionLength = m_reader.readU8(cursor);
    if (version > 3)
        m_reader.readU8(cursor); // maximum_operations_per_instruction
    m_defaultIsStmt = m_reader.readU8(cursor) != 0;
    m_lineBase = m_reader.readS8(cursor);
    m_lineRange = m_reader.readU8(cursor);
    m_opcodeBase = m_reader.readU8(cursor);
    const size_t lengthsOffset = cursor.offset();
    // Opcode 0 introduces extended opcodes and has no length entry: opcode_base 13 gives 12
    // lengths, for opcodes 1 to 12. The test for 0 keeps the subtraction from wrapping to a huge
    // count.
    const uint32_t lengthCount = m_opcodeBase > 0 ? m_opcodeBase - 1u : 0u;
    m_standardOpcodeLengths = m_reader.readBytes(cursor, lengthCount).data;

    // Texts must end inside the program: the unit keeps the directories' pointers.
    for (;;) {
        const std::string_view directory = m_reader.readCString(cursor);
        if (!cursor || directory.empty())
            break;
        m_unit.addIncludeDirectory(directory.data());
    }
    std::vector<std::pair<uint32_t, const char*>> files; // directory index and name, for the trace
    for (;;) {
        const std::string_view name = m_reader.readCString(cursor);
        if (!cursor || name.empty())
            break;
        const uint32_t directoryIndex = readWholeUleb128(m_reader, cursor);
        readWholeUleb128(m_reader, cursor); // modification time
        readWholeUleb128(m_reader, cursor); // length
        if (!cursor)
            break;
        m_unit.addFileName(directoryIndex, name.data(), m_compilationDirectory);
        files.emplace_back(directoryIndex, name.data());
    }
    // One test covers all the header reads above. It must come before the traces, which index the
    // opcode lengths and would otherwise use an array that was not fully read.
    if (!cursor) {
        m_file.reportError("[0x%08x] line program header runs past its end\n", offset);
        return false;
    }

    m_file.trace("offset 0x%X\n", offset);
    m_file.trace("total_length: %d\n", unitLength);
    m_file.trace("version: %d\n", version);
    m_file.trace("prologue_length: %d\n", headerLength);
    m_file.trace("minimum_instruction_length: %d\n", m_minimumInstructionLength);
    m_file.trace("default_is_stmt: %d\n", m_defaultIsStmt ? 1 : 0);
    m_file.trace("line_base: %d\n", m_lineBase);
    m_file.trace("line_range: %d\n", m_lineRange);
    m_file.trace("opcode_base: %d\n", m_opcodeBase);
    m_file.trace("standard_opcode_lengths: 0x%X\n", static_cast<uint32_t>(lengthsOffset));
    for (uint32_t i = 0; i < lengthCount; ++i)
        m_file.trace("standard_opcode_lengths[%d]: 0x%X\n", i, m_standardOpcodeLengths[i]);
    for (const auto& file : files)
        m_file.trace("file_names: %s\n",
                     joinedFileName(m_unit, file.first, file.second, m_compilationDirectory).c_str());
    for (uint32_t i = 1; const char* directory = m_unit.includeDirectory(i); ++i)
        m_file.trace("include_directory: %s\n", directory);
    const bool empty = cursor.offset() >= m_reader.size();
    m_file.trace("0x%X\n", empty ? 0u : m_reader.data()[cursor.offset()]);

    // Special opcodes and DW_LNS_const_add_pc divide by line_range.
    if (m_lineRange == 0) {
        m_file.reportError("[0x%08x] line program with line_range 0 is not run\n", offset);
        return false;
    }
    m_cursor = cursor;
    return true;
}

// Ends at the program's end or at the first read that fails. Rows are offered only by special
// opcodes and DW_LNS_copy; the others just change the state or consume their operands.
void LineProgram::run()
{
    LineState state(m_defaultIsStmt);
    while (m_cursor && m_cursor.offset() < m_reader.size()) {
        const uint32_t at = static_cast<uint32_t>(m_cursor.offset());
        const uint8_t opcode = m_reader.readU8(m_cursor);
        // This test comes before the switch because opcode_base decides what a number means: with
        // opcode_base 10, opcode 10 is a special opcode and not DW_LNS_set_prologue_end.
        if (opcode >= m_opcodeBase) {
            const uint32_t adjusted = opcode - m_opcodeBase;
            // One byte moves both line and address. With opcode_base 13, line_base -5, line_range
            // 14 and instruction length 4, opcode 75 gives adjusted 62: the line moves by -5 + 62
            // % 14 = 1 and the address by 62 / 14 * 4 = 16.
            state.advanceLine(m_lineBase + static_cast<int32_t>(adjusted % m_lineRange));
            state.address += (adjusted / m_lineRange) * m_minimumInstructionLength;
            m_file.trace("[0x%08x] Special opcode (%d) line: %d address: 0x%0x\n", at, adjusted, state.line,
                         state.address);
            offerRow(state);
            continue;
        }
        switch (opcode) {
        case 0:
            runExtended(at, state);
            break;
        case DW_LNS_copy:
            m_file.trace("[0x%08x] DW_LNS_copy\n", at);
            offerRow(state);
            break;
        case DW_LNS_advance_pc:
            state.address += readWholeUleb128(m_reader, m_cursor) * m_minimumInstructionLength;
            m_file.trace("[0x%08x] DW_LNS_advance_pc\n", at);
            break;
        case DW_LNS_advance_line: {
            const int32_t delta = readWholeSleb128(m_reader, m_cursor);
            state.advanceLine(delta);
            m_file.trace("[0x%08x] DW_LNS_advance_line(%d) = %d\n", at, delta, state.line);
            break;
        }
        case DW_LNS_set_file:
            state.file = readWholeUleb128(m_reader, m_cursor);
            m_file.trace("[0x%08x] DW_LNS_set_file(%d)\n", at, state.file);
            break;
        case DW_LNS_set_column:
            // The operand is read inside the trace call, so the call's arguments must be evaluated
            // even when nothing is traced. Otherwise the operand would be taken for the next
            // opcode.
            m_file.trace("[0x%08x] DW_LNS_set_column(%d)\n", at, readWholeUleb128(m_reader, m_cursor));
            break;
        case DW_LNS_negate_stmt:
            state.isStmt = !state.isStmt;
            m_file.trace("[0x%08x] DW_LNS_negate_smt\n", at);
            break;
        case DW_LNS_set_basic_block:
            m_file.trace("[0x%08x] DW_LNS_set_basic_block\n", at);
            break;
        case DW_LNS_const_add_pc:
            // Advances the address as special opcode 255 would, but leaves the line alone and
            // offers no row. With opcode_base 13, line_range 14 and instruction length 4 that is
            // 242 / 14 * 4 = 68.
            state.address += ((255u - m_opcodeBase) / m_lineRange) * m_minimumInstructionLength;
            m_file.trace("[0x%08x] DW_LNS_const_add_pc\n", at);
            break;
        case DW_LNS_fixed_advance_pc:
            // The operand is a plain two-byte number, not a LEB128, and is not scaled by the
            // minimum instruction length.
            state.address += m_reader.readU16(m_cursor);
            m_file.trace("[0x%08x] DW_LNS_fixed_advance_pc\n", at);
            break;
        case DW_LNS_set_prologue_end:
            m_file.reportError("[0x%08x] unhandled DW_LNS_set_prologue_end\n", at);
            break;
        case DW_LNS_set_epilogue_begin:
            m_file.trace("[0x%08x] unhandled DW_LNS_set_epilogue_begin\n", at);
            break;
        case DW_LNS_set_isa:
            readWholeUleb128(m_reader, m_cursor);
            break;
        // Reached only for opcodes below opcode_base, so the index opcode - 1 stays inside the
        // lengths array. Skipping the stated operands keeps the loop in step with the program.
        default:
            // The header gives the operand count of the opcodes it adds.
            for (uint8_t i = 0; i < m_standardOpcodeLengths[opcode - 1]; ++i)
                readWholeUleb128(m_reader, m_cursor);
            m_file.reportError("[0x%08x] unknown DW_OPCODE %d\n", at, opcode);
            break;
        }
    }
}

// Every extended opcode ends where its length says, whatever its operands
// took, so an unknown one or an odd length cannot desynchronise the rest.
void LineProgram::runExtended(uint32_t at, LineState& state)
{
    const uint32_t length = readWholeUleb128(m_reader, m_cursor);
    if (!m_cursor)
        return;
    // The length counts the opcode byte, so the end is taken before that byte is read: a
    // DW_LNE_set_address with a four-byte operand has length 5. It is capped at the program's end.
    const size_t end = std::min<uint64_t>(m_cursor.offset() + uint64_t(length), m_reader.size());
    if (length == 0) {
        m_file.reportError("[0x%08x] extended opcode of length 0\n", at);
        return;
    }
    const uint8_t opcode = m_reader.readU8(m_cursor);
    switch (opcode) {
    case DW_LNE_end_sequence:
        m_file.trace("[0x%08x] DW_LNE_end_sequence\n\n", at);
        // The state's address is now the first one past the sequence. The marker has to be added
        // before the state is reset, which would lose that address.
        if (m_sequenceKept)
            m_map.addSequenceEnd(state.address + m_file.loadBias());
        m_sequenceKept = false;
        state = LineState(m_defaultIsStmt);
        break;
    case DW_LNE_set_address:
        state.address = m_reader.readU32(m_cursor);
        state.lastSetAddress = state.address;
        m_file.trace("[0x%08x] DW_LNE_set_address(0x%x)\n", at, state.address);
        break;
    case DW_LNE_define_file: {
        const std::string_view name = m_reader.readCString(m_cursor);
        const uint32_t directoryIndex = readWholeUleb128(m_reader, m_cursor);
        const uint32_t time = readWholeUleb128(m_reader, m_cursor);
        const uint32_t size = readWholeUleb128(m_reader, m_cursor);
        if (!m_cursor)
            return;
        m_unit.addFileName(directoryIndex, name.data(), m_compilationDirectory);
        m_file.trace("[0x%08x] DW_LNE_define_file(%s, %d, %d, %d)\n", at, name.data(), directoryIndex, time, size);
        break;
    }
    case DW_LNE_set_discriminator:
        m_file.trace("[0x%08x] DW_LNE_set_discriminator(%d)\n", at, readWholeUleb128(m_reader, m_cursor));
        break;
    default:
        m_file.reportError("[0x%08x] unknown DW_EXTENDED_OPCODE %d\n", at, opcode);
        break;
    }
    // A failed cursor is left as it is, so that run() stops instead of resuming after a broken
    // operand.
    if (m_cursor)
        m_reader.seek(m_cursor, end);
}

// The filter depends on what is known of the unit: its entries in .debug_aranges, else its own
// ranges, else only the row itself. In the last case the row must be a statement in a sequence
// that was set to a nonzero address, and it widens the span that readLineProgram later records as
// the unit's range.
void LineProgram::offerRow(const LineState& state)
{
    if (m_ranges) {
        if (!inUnitRange(state.address))
            return;
    } else if (m_ownRanges) {
        if (!inOwnRange(state.address))
            return;
    } else {
        if (!state.isStmt || state.lastSetAddress == 0)
            return;
        lowest = rowsKept ? std::min(lowest, state.address) : state.address;
        highest = rowsKept ? std::max(highest, state.address) : state.address;
        rowsKept = true;
    }
    // A file number outside the unit's table gives an empty path here.
    if (m_map.add(m_unit.fileName(state.file), state.line, state.address + m_file.loadBias()))
        m_sequenceKept = true;
}

bool LineProgram::inOwnRange(uint32_t address) const
{
    // The ranges come in the order of the unit's list, which need not be sorted, so each is tried.
    // The end is exclusive: 0x100 to 0x120 holds 0x11f but not 0x120.
    return std::any_of(m_ownRanges->begin(), m_ownRanges->end(),
                       [&](const DwarfUnitRange& range) { return range.begin <= address && address < range.end; });
}

// The range that starts at the address, else the one before it, must hold the
// address and belong to this unit.
bool LineProgram::inUnitRange(uint32_t address) const
{
    const auto& ranges = m_ranges->ranges();
    // Needs the table sorted by address. With ranges at 0x100 (length 0x20) and 0x200, address
    // 0x110 finds 0x200, steps back to 0x100 and passes since 0x110 is below 0x120. An address
    // below the first range has nothing to step back to.
    auto at = std::lower_bound(
        ranges.begin(), ranges.end(), address,
        [](const std::unique_ptr<DwarfAddressRange>& range, uint32_t key) { return range->address < key; });
    if (at == ranges.end() || (*at)->address != address) {
        if (at == ranges.begin())
            return false;
        --at;
    }
    const DwarfAddressRange& range = **at;
    // The sum is 64-bit so that a range reaching the top of the 32-bit address space does not wrap
    // and reject its own addresses.
    return address < uint64_t(range.address) + range.length && range.cuOffset == m_unit.offset;
}

// Keeps a string or block attribute from being used as a section offset.
bool numericValue(const DwarfAttributeValue& value)
{
    return value.kind != DwarfValueKind::String && value.kind != DwarfValueKind::Block;
}

} // namespace

void DwarfFile::readLineProgram(bool addressRangesPresent, DwarfCompilationUnit* unit)
{
    DwarfDebuggingInformationEntry* root = unit ? unit->root() : nullptr;
    if (!root)
        return;
    DwarfAttributeValue value;
    const char* compilationDirectory = nullptr;
    if (root->ownAttribute(DW_AT_comp_dir, value) && value.kind == DwarfValueKind::String)
        compilationDirectory = value.text();

    // A unit that .debug_aranges leaves out (hand-written assembly, some
    // run-time libraries) keeps the rows inside its own ranges, or, without
    // those, the rows of its sequences, as every unit of a file without
    // .debug_aranges does.
    const bool listed =
        addressRangesPresent && std::binary_search(m_rangedUnits.begin(), m_rangedUnits.end(), unit->offset);
    // An unlisted unit needs its ranges before the program runs, because offerRow filters by them.
    std::vector<DwarfUnitRange> ownRanges;
    if (addressRangesPresent && !listed)
        readUnitRanges(*root, ownRanges);

    LineProgram program(*this, *unit, m_addressMap, listed ? &m_aranges : nullptr,
                        ownRanges.empty() ? nullptr : &ownRanges, compilationDirectory);
    if (root->ownAttribute(DW_AT_stmt_list, value) && numericValue(value) && value.value <= m_line.size) {
        // Compares what earlier units have read, so a program that starts within the limit is run
        // to its end. With a section of 1000 bytes, programs are refused once more than 8000 bytes
        // have been read.
        if (m_lineBytesRead > kSectionPasses * m_line.size) {
            reportError("[0x%08x] line program not run: the units have read .debug_line %d times over\n", value.value,
                        static_cast<int>(kSectionPasses));
        } else {
            if (program.readHeader(m_line, value.value))
                program.run();
            m_lineBytesRead += program.bytes;
        }
    }
    // The ranges of a listed unit are already in m_aranges, and adding them again would duplicate
    // them.
    if (listed)
        return;
    // Without .debug_aranges the unit's ranges are read only now: they go into the address range
    // table but did not filter the rows.
    if (!addressRangesPresent)
        readUnitRanges(*root, ownRanges);

    // The unit's address ranges, without the load bias, each one byte longer
    // than the unit; while the listed ranges are being searched, added ones
    // wait until every unit is read.
    auto add = [&](uint32_t address, uint32_t length) {
        if (addressRangesPresent)
            m_unlistedRanges.push_back({unit->offset, address, length});
        else
            m_aranges.add(unit->offset, address, length);
    };
    for (const DwarfUnitRange& range : ownRanges)
        add(range.begin, range.end - range.begin + 1);
    // A unit that states no ranges gets a single one from its lowest to its highest kept row,
    // which also covers any gaps between its sequences.
    if (ownRanges.empty() && program.rowsKept)
        add(program.lowest, program.highest - program.lowest + 1);
}

// Appends to ranges and leaves it as it was when the unit has neither form or the read limit is
// used up. A usable DW_AT_ranges wins, even if its list turns out empty; the low and high
// addresses are then not looked at.
void DwarfFile::readUnitRanges(const DwarfDebuggingInformationEntry& root, std::vector<DwarfUnitRange>& ranges)
{
    DwarfAttributeValue value;
    DwarfAttributeValue low;
    DwarfAttributeValue high;
    if (root.ownAttribute(DW_AT_ranges, value) && numericValue(value) && m_ranges.contains(value.value)) {
        if (m_rangeBytesRead > kSectionPasses * m_ranges.size) {
            reportError("[0x%08x] range list not read: the units have read .debug_ranges %d times over\n", value.value,
                        static_cast<int>(kSectionPasses));
            return;
        }
        const uint32_t base = root.unit ? root.unit->baseAddress() : 0;
        const size_t stop =
            walkRangeList(m_ranges, m_bigEndian != 0, value.value, base, [&](uint32_t begin, uint32_t end) {
                // Empty pairs hold no address and are dropped. Returning false keeps the walk
                // going to the end of the list, and the offset where it stops gives the bytes to
                // count.
                if (end != begin)
                    ranges.push_back({begin, end});
                return false;
            });
        m_rangeBytesRead += stop - value.value;
    } else if (root.ownAttribute(DW_AT_low_pc, low) && root.ownAttribute(DW_AT_high_pc, high)) {
        // The high address is an address only in the address form; in other forms it is a size.
        // Low 0x8000 with a constant 0x40 ends at 0x8040.
        const uint32_t end = high.form == DW_FORM_addr ? high.value : low.value + high.value;
        ranges.push_back({low.value, end});
    }
}

// Keeps the pointer, not a copy, so the text must live as long as the unit; it lies in the section
// data.
void DwarfCompilationUnit::addIncludeDirectory(const char* directory)
{
    m_includeDirectories.push_back(directory);
}

void DwarfCompilationUnit::addFileName(uint32_t directoryIndex, const char* name, const char* compilationDirectory)
{
    // The full path is built now, so the include directories must have been added before the files
    // that refer to them. The compilation directory is not needed after the call.
    m_fileNames.emplace_back(joinedFileName(*this, directoryIndex, name, compilationDirectory));
}

const char* DwarfCompilationUnit::includeDirectory(uint32_t index) const
{
    // Directories are numbered from 1 in the line program. Index 0, the compilation directory,
    // gives null and is handled by joinedFileName; the null past the last one also ends the trace
    // loop in readHeader.
    return index >= 1 && index <= m_includeDirectories.size() ? m_includeDirectories[index - 1] : nullptr;
}

Path DwarfCompilationUnit::fileName(uint32_t index) const
{
    // File numbers start at 1 as well; 0 or a number past the table gives an empty path.
    return index >= 1 && index <= m_fileNames.size() ? m_fileNames[index - 1] : Path();
}

// Different table entries can join to the same path, so repeats are dropped by their text; the
// first occurrence keeps its place in the order.
QStringList DwarfCompilationUnit::fileNames() const
{
    QStringList names;
    QSet<QString> seen;
    for (const Path& path : m_fileNames) {
        const QString text = path.toString();
        if (!seen.contains(text)) {
            seen.insert(text);
            names.append(text);
        }
    }
    return names;
}

bool DwarfCompilationUnit::hasFile(const Path& path) const
{
    return std::any_of(m_fileNames.begin(), m_fileNames.end(), [&](const Path& name) { return name == path; });
}
