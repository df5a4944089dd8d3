// The line-number programs, run by DwarfFile::load over hand-made sections and
// over programs that arm-none-eabi-gcc compiles, with readelf as the oracle.
#include "DwarfBytes.h"
#include "TestSupport.h"

#include "dwarf/DwarfConstants.h"
#include "dwarf/DwarfFile.h"
#include "objfile/ElfFile.h"
#include "tests/objfile/ElfBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Formats into a fixed buffer. vsnprintf cuts a longer text to 511 characters and a terminator
// instead of overflowing, so callers keep unbounded text such as paths outside it, as rowsOf does.
std::string format(const char* text, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, text);
    vsnprintf(buffer, sizeof buffer, text, arguments);
    va_end(arguments);
    return buffer;
}

// One line-number program: a header of version 2 to 4 and its opcodes.
struct LineProgram {
    // The byte order is fixed here because the opcodes go into program at once, while the header
    // is written later from the fields with the same order.
    explicit LineProgram(bool bigEndian) : program(bigEndian) {}

    // The defaults below suit the opcodes that the helper methods write. A test changes a field
    // before it asks for here() or bytes(), since both build the header afresh from the current
    // values.
    uint16_t version = 3;
    uint8_t minimumInstructionLength = 2;
    uint8_t defaultIsStmt = 1;
    // Signed in the header, so headerRest casts it to one byte. With a range of 14 a special
    // opcode can move the line by -5 to 8.
    int8_t lineBase = -5;
    uint8_t lineRange = 14;
    // The first special opcode. Raising it turns 13, 14 and so on into standard opcodes, and
    // opcodeLengths must then grow to opcodeBase - 1 entries, or the reader takes directory bytes
    // for operand counts.
    uint8_t opcodeBase = 13;
    // The operand count of opcodes 1 to 12, so entry 0 belongs to opcode 1. The 0 of opcode 9 fits
    // its fixed two-byte operand, which is not a LEB128 number.
    std::vector<uint8_t> opcodeLengths = {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1};
    std::vector<std::string> directories;
    std::vector<std::pair<std::string, uint32_t>> files; // name, directory index
    // 0 stands for the shortest encoding. Any other value goes to paddedLeb, which makes the
    // numbers longer without changing them.
    size_t fileNumberBytes = 0;                          // the file entries' numbers padded to this length
    DwarfBytes program;

    // The header's bytes after header_length, the program's before its opcodes.
    std::string headerRest() const
    {
        // Built apart from the fields before it because bytes() has to know its length before it
        // can write header_length.
        DwarfBytes w(program.bigEndian);
        w.u8(minimumInstructionLength);
        // Version 4 put the number of operations per instruction between the minimum instruction
        // length and default_is_stmt. Leaving it out there, or writing it for version 3, would
        // shift each field that follows.
        if (version > 3)
            w.u8(1);
        w.u8(defaultIsStmt).u8(uint8_t(lineBase)).u8(lineRange).u8(opcodeBase);
        for (uint8_t length : opcodeLengths)
            w.u8(length);
        for (const std::string& directory : directories)
            w.str(directory);
        // An empty name ends the directory list, and the one after the loop below ends the file
        // list. Both are written even when the lists are empty.
        w.u8(0);
        for (const auto& file : files) {
            // Each entry is a name, a directory index, a modification time and a length. The last
            // two are zero throughout.
            w.str(file.first);
            for (uint32_t number : {file.second, 0u, 0u})
                fileNumberBytes ? w.paddedLeb(number, fileNumberBytes) : w.uleb(number);
        }
        w.u8(0);
        return w.bytes;
    }
    // Offset of the first opcode from the program's start.
    size_t headerSize() const { return 10 + headerRest().size(); }
    // Offset of the next opcode from the program's start.
    uint32_t here() const { return uint32_t(headerSize() + program.size()); }

    std::string bytes() const
    {
        // unit_length leaves out its own four bytes, so it counts 6 for version and header_length,
        // then the rest of the header and the opcodes. header_length counts from its own end to
        // the first opcode.
        const std::string rest = headerRest();
        DwarfBytes w(program.bigEndian);
        w.u32(uint32_t(6 + rest.size() + program.size())).u16(version).u32(uint32_t(rest.size()));
        return w.bytes + rest + program.bytes;
    }

    // A special opcode that adds lineDelta and advance instructions.
    void special(int lineDelta, uint32_t advance)
    {
        // The line step and the address step share one byte. With the defaults, special(2, 1)
        // gives (2 + 5) + 14 * 1 + 13 = 34, which adds 2 to the line and one instruction, 2 bytes,
        // to the address. The sum must stay within 255, and lineDelta within lineBase to lineBase
        // + lineRange - 1.
        program.u8(uint32_t(lineDelta - lineBase) + lineRange * advance + opcodeBase);
    }
    void copy() { program.u8(DW_LNS_copy); }
    // The operand counts instructions, so an advance of 3 moves the address by 6 bytes at the
    // default instruction length.
    void advancePc(uint32_t v) { program.u8(DW_LNS_advance_pc).uleb(v); }
    void advanceLine(int32_t v) { program.u8(DW_LNS_advance_line).sleb(v); }
    void setFile(uint32_t v) { program.u8(DW_LNS_set_file).uleb(v); }
    void negateStmt() { program.u8(DW_LNS_negate_stmt); }
    // The 0 byte opens an extended opcode. Its length of 5 covers the sub-opcode and a four-byte
    // address, written in the program's byte order.
    void setAddress(uint32_t address) { program.u8(0).uleb(5).u8(DW_LNE_set_address).u32(address); }
    void endSequence() { program.u8(0).uleb(1).u8(DW_LNE_end_sequence); }
};

// One attribute of a root entry. addUnit writes text for DW_FORM_string and value for the other
// forms, so the unused one of the two can hold anything.
struct Attribute {
    uint32_t attribute;
    uint32_t form;
    uint32_t value;
    std::string text;
};

// .debug_info with DWARF 4 compile units that have only a root entry, each
// with its own abbreviation table, and the other debug sections as given.
struct DwarfImage {
    explicit DwarfImage(bool bigEndian) : big(bigEndian) {}

    // Builds the abbreviation table and the entry side by side from one list, so that forms and
    // values stay in the same order.
    void addUnit(const std::vector<Attribute>& attributes)
    {
        DwarfBytes table(big);
        // Abbreviation code 1, which the entry below names as its first byte. Each unit can reuse
        // the code because it has a table of its own.
        table.uleb(1).uleb(DW_TAG_compile_unit).u8(DW_CHILDREN_no);
        DwarfBytes entry(big);
        entry.uleb(1);
        // Everything but a string is written as four bytes whatever its form says, so the list may
        // hold only forms of that size, such as DW_FORM_addr, DW_FORM_data4 and
        // DW_FORM_sec_offset.
        for (const Attribute& a : attributes) {
            table.uleb(a.attribute).uleb(a.form);
            if (a.form == DW_FORM_string)
                entry.str(a.text);
            else
                entry.u32(a.value);
        }
        // The pair of zeros ends the attribute list and the single zero ends the table.
        table.uleb(0).uleb(0).u8(0);
        DwarfBytes unit(big);
        // The 7 counts version, abbreviation offset and address size. The offset is the length of
        // abbrev so far, so it has to be taken before this unit's table is appended below.
        unit.u32(uint32_t(7 + entry.size())).u16(4).u32(uint32_t(abbrev.size())).u8(4);
        info += unit.bytes + entry.bytes;
        abbrev += table.bytes;
    }
    // A unit named "unit" in /work whose line program is at that offset.
    void addUnitWithProgram(uint32_t lineOffset, std::vector<Attribute> more = {})
    {
        std::vector<Attribute> attributes = {{DW_AT_name, DW_FORM_string, 0, "unit.c"},
                                             {DW_AT_comp_dir, DW_FORM_string, 0, "/work"},
                                             {DW_AT_stmt_list, DW_FORM_sec_offset, lineOffset, ""}};
        // Extra attributes come after the three usual ones. Units given the same extras therefore
        // have the same size, and a test can work out their offsets.
        attributes.insert(attributes.end(), more.begin(), more.end());
        addUnit(attributes);
    }
    // An address-range set of the unit at that .debug_info offset, of 4- or
    // 8-byte addresses.
    void addArangeSet(uint32_t unitOffset, const std::vector<std::pair<uint32_t, uint32_t>>& tuples,
                      uint8_t addressSize = 4)
    {
        DwarfBytes set(big);
        // Version 2, the unit, the address size and a segment size of 0. The last four bytes are
        // padding: with the length field the header takes 12 bytes, and the first tuple has to
        // start at a multiple of its own size, at 16 for either address size.
        set.u16(2).u32(unitOffset).u8(addressSize).u8(0).u32(0);
        for (const auto& tuple : tuples)
            addressSize == 8 ? set.u64(tuple.first).u64(tuple.second) : set.u32(tuple.first).u32(tuple.second);
        // A pair of zeros ends the set. One 4-byte tuple thus makes a set of 16 + 8 + 8 = 32
        // bytes.
        addressSize == 8 ? set.u64(0).u64(0) : set.u32(0).u32(0);
        // The length leaves out its own four bytes, so it can be written only once the set is
        // complete.
        DwarfBytes length(big);
        length.u32(uint32_t(set.size()));
        aranges += length.bytes + set.bytes;
    }

    bool big;
    std::string info;
    std::string abbrev;
    std::string line;
    std::string aranges;
    std::string ranges;
};

// Runs the reader over the image's sections. ignoreAranges makes it work without .debug_aranges
// even when the image has one.
LoadedDwarf load(const DwarfImage& image, uint32_t bias = 0, bool ignoreAranges = false)
{
    std::map<std::string, std::string> sections;
    const std::pair<const char*, const std::string*> named[] = {{".debug_info", &image.info},
                                                                {".debug_abbrev", &image.abbrev},
                                                                {".debug_line", &image.line},
                                                                {".debug_aranges", &image.aranges},
                                                                {".debug_ranges", &image.ranges}};
    // A section that was left empty is not handed over at all, so the reader meets a missing
    // section rather than one of size 0.
    for (const auto& section : named) {
        if (!section.second->empty())
            sections[section.first] = *section.second;
    }
    return loadDwarf(sections, image.big, bias, ignoreAranges, true);
}

// "0xaddress:line:path" per row in address order.
std::string rowsOf(const DwarfFile& dwarf)
{
    // Each row ends with a space, the last one too, so the expected texts of the tests end with
    // one as well.
    std::string text;
    // The path is joined on as a string because format would cut a long one.
    for (const SourceLine* row : dwarf.addressMap().rows())
        text += format("0x%x:%d:", row->address, row->line) + row->file->path.toString().toStdString() + " ";
    return text;
}

// Gives "unit offset:address+length " per range, all in hexadecimal and in the order the reader
// keeps them.
std::string rangesOf(const DwarfFile& dwarf)
{
    std::string text;
    for (const auto& range : dwarf.addressRanges().ranges())
        text += format("%x:%x+%x ", range->cuOffset, range->address, range->length);
    return text;
}

// Keeps the order of the lines, so tests can index the result. The prefix "[" picks the messages
// of opcodes out of traces that also hold those of the header.
std::vector<std::string> withPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> result;
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            result.push_back(line);
    return result;
}

// Two units, the second's program after the first's, so that a misread of
// one shows in the other.
struct TwoPrograms {
    explicit TwoPrograms(bool big) : first(big), second(big), image(big) {}

    // Call this once, when both programs are complete: it copies their bytes into the image, and
    // later opcodes would not reach it.
    void build()
    {
        image.line = first.bytes();
        // Taken between the two appends, when it is exactly where the second program starts. Each
        // unit finds its program by such an offset and not by walking over the one before.
        const uint32_t secondOffset = uint32_t(image.line.size());
        image.line += second.bytes();
        image.addUnitWithProgram(0);
        image.addUnitWithProgram(secondOffset);
    }

    LineProgram first;
    LineProgram second;
    DwarfImage image;
};

// A program that uses every opcode; the message each one gives, errors
// marked "error ".
LineProgram everyOpcode(bool big, std::vector<std::string>& messages)
{
    // The directories and files are set before the first message, because at() asks here(), and
    // here() counts the header with them. For the same reason each message is recorded before its
    // opcode is written.
    LineProgram p(big);
    p.directories = {"/inc", "lib"};
    p.files = {{"a.c", 0}, {"b.h", 1}, {"c.c", 2}, {"/abs/d.c", 1}};
    auto at = [&](const char* text) { return format("[0x%08x] ", p.here()) + text; };
    messages.push_back(at("DW_LNE_set_address(0x1000)\n"));
    p.setAddress(0x1000);
    messages.push_back(at("DW_LNS_copy\n"));
    p.copy();
    messages.push_back(at("Special opcode (21) line: 3 address: 0x1002\n"));
    p.special(2, 1);
    // Three instructions of 2 bytes take the address from 0x1002 to 0x1008.
    messages.push_back(at("DW_LNS_advance_pc\n"));
    p.advancePc(3);
    messages.push_back(at("DW_LNS_advance_line(-1) = 2\n"));
    p.advanceLine(-1);
    messages.push_back(at("DW_LNS_set_file(2)\n"));
    p.setFile(2);
    messages.push_back(at("DW_LNS_set_column(300)\n"));
    p.program.u8(DW_LNS_set_column).uleb(300);
    // Two of them, so that is_stmt is true again for the rows that follow.
    messages.push_back(at("DW_LNS_negate_smt\n"));
    p.negateStmt();
    messages.push_back(at("DW_LNS_negate_smt\n"));
    p.negateStmt();
    messages.push_back(at("DW_LNS_set_basic_block\n"));
    p.program.u8(DW_LNS_set_basic_block);
    // Adds the address step of opcode 255 without a row: (255 - 13) / 14 = 17 instructions, or
    // 0x22 bytes, from 0x1008 to 0x102a.
    messages.push_back(at("DW_LNS_const_add_pc\n"));
    p.program.u8(DW_LNS_const_add_pc);
    messages.push_back(at("DW_LNS_fixed_advance_pc\n"));
    // This operand is a plain two-byte number of bytes, not multiplied by the instruction length:
    // 0x102a becomes 0x103a.
    p.program.u8(DW_LNS_fixed_advance_pc).u16(0x10);
    messages.push_back("error " + at("unhandled DW_LNS_set_prologue_end\n"));
    p.program.u8(DW_LNS_set_prologue_end);
    messages.push_back(at("unhandled DW_LNS_set_epilogue_begin\n"));
    p.program.u8(DW_LNS_set_epilogue_begin);
    // Adds no message to the list, and as the test compares the traces exactly, the opcode has to
    // be read silently.
    p.program.u8(DW_LNS_set_isa).uleb(1);
    messages.push_back(at("DW_LNS_copy\n"));
    p.copy();
    messages.push_back(at("DW_LNE_define_file(e.c, 1, 5, 6)\n"));
    // The length of 8 is the sub-opcode, four bytes of "e.c" with its terminator and three
    // one-byte numbers. The header lists four files, so this one becomes number 5.
    p.program.u8(0).uleb(8).u8(DW_LNE_define_file).str("e.c").uleb(1).uleb(5).uleb(6);
    messages.push_back(at("DW_LNE_set_discriminator(3)\n"));
    p.program.u8(0).uleb(2).u8(DW_LNE_set_discriminator).uleb(3);
    messages.push_back(at("DW_LNS_set_file(5)\n"));
    p.setFile(5);
    messages.push_back(at("Special opcode (160) line: 3 address: 0x1050\n"));
    // 11 instructions are 0x16 bytes, from 0x103a to 0x1050, and the line goes from 2 to 3. The
    // opcode is 6 + 14 * 11 + 13 = 173, reported as 160.
    p.special(1, 11);
    messages.push_back(at("DW_LNE_end_sequence\n\n"));
    p.endSequence();

    return p;
}

TEST(DwarfLineProgramTest, RowsFilesAndEveryOpcodesMessageInBothByteOrders)
{
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        std::vector<std::string> messages;
        const LineProgram p = everyOpcode(big, messages);
        DwarfImage image(big);
        image.line = p.bytes();
        image.addUnitWithProgram(0);
        // The bias of 0x100 shows in the rows but not in the messages: the special opcode traced
        // at 0x1002 gives the row at 0x1102.
        const LoadedDwarf loaded = load(image, 0x100);
        const RecordingDwarfFile& dwarf = *loaded.dwarf;
        ASSERT_EQ(dwarf.units().size(), 1u);
        // Four rows, from the two copies and the two special opcodes. The other opcodes only
        // change the state, and the end of the sequence adds no row of its own.
        EXPECT_EQ(rowsOf(dwarf), "0x1100:1:/work/a.c 0x1102:3:/work/a.c 0x113a:2:/inc/b.h 0x1150:3:/inc/e.c ");

        const DwarfCompilationUnit& unit = *dwarf.units()[0];
        // Directory 0 is the compilation directory, "lib" is taken relative to it, and an absolute
        // name ignores its directory index. The file defined by an opcode follows those of the
        // header.
        EXPECT_EQ(unit.fileNames(), QStringList({"/work/a.c", "/inc/b.h", "/work/lib/c.c", "/abs/d.c", "/inc/e.c"}));
        EXPECT_STREQ(unit.includeDirectory(2), "lib");

        // The traces are compared as one list, so their order counts too: header fields, opcode
        // lengths, files, directories, then the opcodes.
        std::vector<std::string> expected = {
            "offset 0x0\n",
            format("total_length: %d\n", int(p.bytes().size() - 4)),
            "version: 3\n",
            format("prologue_length: %d\n", int(p.headerSize() - 10)),
            "minimum_instruction_length: 2\n",
            "default_is_stmt: 1\n",
            "line_base: -5\n",
            "line_range: 14\n",
            "opcode_base: 13\n",
            "standard_opcode_lengths: 0xF\n",
        };
        for (size_t i = 0; i < p.opcodeLengths.size(); ++i)
            expected.push_back(format("standard_opcode_lengths[%d]: 0x%X\n", int(i), p.opcodeLengths[i]));
        for (const char* name : {"/work/a.c", "/inc/b.h", "/work/lib/c.c", "/abs/d.c"})
            expected.push_back(format("file_names: %s\n", name));
        expected.push_back("include_directory: /inc\n");
        expected.push_back("include_directory: lib\n");
        expected.push_back("0x0\n"); // the extended opcode that opens the program
        // Messages marked as errors are left out here since the reader reports them in errors
        // instead of traces.
        for (const std::string& message : messages)
            if (message.compare(0, 6, "error ") != 0)
                expected.push_back(message);
        EXPECT_EQ(dwarf.traces, expected);
        // Entry 12 is the DW_LNS_set_prologue_end message, the one that is marked. substr(6) takes
        // off "error ". A message added earlier in everyOpcode would move the index.
        EXPECT_EQ(dwarf.errors, std::vector<std::string>{messages[12].substr(6)});
    }
}

TEST(DwarfLineProgramTest, RowsNeedAFileAStatementAndANonZeroSequenceAddress)
{
    LineProgram p(false);
    p.files = {{"a.c", 0}};
    p.setAddress(0x2000);
    p.setFile(0);
    p.special(1, 1); // file 0
    p.setFile(2);
    p.special(1, 1); // past the file list
    p.setFile(1);
    p.negateStmt();
    p.special(1, 1); // not a statement
    p.negateStmt();
    p.special(1, 1); // 0x2008, line 5
    p.endSequence();
    // A sequence that never sets its address.
    p.special(3, 1);
    // Neither this row nor the one before it is kept, although file and line are valid, because
    // the sequence still starts from address 0.
    p.copy();
    p.endSequence();
    // The next sequence starts again at file 1, line 1.
    p.setFile(7);
    p.advanceLine(40);
    p.endSequence();
    p.setAddress(0x3000);
    p.copy();
    p.endSequence();

    DwarfImage image(false);
    image.line = p.bytes();
    image.addUnitWithProgram(0);
    const LoadedDwarf loaded = load(image);
    EXPECT_EQ(rowsOf(*loaded.dwarf), "0x2008:5:/work/a.c 0x3000:1:/work/a.c ");
}

// A reader that ran an extended opcode's remaining bytes as opcodes would add rows here, since
// DW_LNS_copy is one of the values placed there.
TEST(DwarfLineProgramTest, ExtendedOpcodesEndWhereTheirLengthSays)
{
    LineProgram p(false);
    p.files = {{"a.c", 0}};
    p.setAddress(0x100);
    // An unknown extended opcode whose operands would be rows as opcodes.
    p.program.u8(0).uleb(4).u8(0x80).u8(DW_LNS_copy).u8(DW_LNS_copy).u8(DW_LNS_copy);
    // A set_address with an 8-byte operand: the address is its first four bytes.
    p.program.u8(0).uleb(9).u8(DW_LNE_set_address).u32(0x200).u8(DW_LNS_copy).u8(DW_LNS_copy).u16(0);
    // The row at 0x200 shows that the eight-byte operand was cut to its first half and that its
    // other four bytes were skipped.
    p.copy();
    // A length of 0 holds no sub-opcode: the next byte is an opcode.
    const uint32_t empty = p.here();
    p.program.u8(0).uleb(0);
    p.special(1, 2);
    p.endSequence();

    DwarfImage image(false);
    image.line = p.bytes();
    image.addUnitWithProgram(0);
    const LoadedDwarf loaded = load(image);
    EXPECT_EQ(rowsOf(*loaded.dwarf), "0x200:1:/work/a.c 0x204:2:/work/a.c ");
    ASSERT_EQ(loaded.dwarf->errors.size(), 2u);
    // The unknown opcode starts 18 bytes before the empty one: it takes 2 + 4 bytes, the long
    // set_address 2 + 9 and the copy 1.
    EXPECT_EQ(loaded.dwarf->errors[0], format("[0x%08x] unknown DW_EXTENDED_OPCODE 128\n", empty - 18));
    EXPECT_EQ(loaded.dwarf->errors[1], format("[0x%08x] extended opcode of length 0\n", empty));
}

TEST(DwarfLineProgramTest, UnknownStandardOpcodesSkipTheOperandsTheHeaderGives)
{
    LineProgram p(false);
    // Makes 13 and 14 standard opcodes, with the counts 2 and 0 at the end of the list below. With
    // the usual base of 13 they would be special opcodes and add rows.
    p.opcodeBase = 15;
    p.opcodeLengths = {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 2, 0};
    p.files = {{"a.c", 0}};
    p.setAddress(0x100);
    // Opcode 13 with two ULEB128 operands that would be rows as opcodes.
    p.program.u8(13).uleb(DW_LNS_copy).uleb(0x81);
    // Takes no operand, so the special opcode right behind it must still be run.
    p.program.u8(14);
    const uint32_t specialAt = p.here();
    p.special(2, 3);
    p.endSequence();

    DwarfImage image(false);
    image.line = p.bytes();
    image.addUnitWithProgram(0);
    const LoadedDwarf loaded = load(image);
    EXPECT_EQ(rowsOf(*loaded.dwarf), "0x106:3:/work/a.c ");
    // Entry 0 is the set_address message and entry 1 the special opcode, because the two unknown
    // opcodes go to errors. The number traced is the opcode less the base of 15, here 49.
    EXPECT_EQ(withPrefix(loaded.dwarf->traces, "[")[1],
              format("[0x%08x] Special opcode (%d) line: 3 address: 0x106\n", specialAt, 2 + 5 + 14 * 3));
    EXPECT_EQ(loaded.dwarf->errors.size(), 2u);
}

// Each number padded past 5 bytes: the rest of it must not run as opcodes,
// where 0x80 is a special opcode that adds a row.
TEST(DwarfLineProgramTest, OverLongNumbersAreReadToTheirLastByte)
{
    struct Case {
        const char* name;
        // Writes the opcode under test between the set_address and the copy of the loop below, so
        // its effect shows in the one row. It may still change the header, which is built later.
        std::function<void(LineProgram&)> write;
        std::string rows;
        std::string trace;      // one of the program's traces, when not empty
        std::string error = ""; // the only error, when not empty
    };
    // Paths tell the files apart: number 1 is a.c in /inc and number 2 is b.c in the compilation
    // directory.
    const Case cases[] = {
        {"file entries", [](LineProgram& p) { p.fileNumberBytes = 7; }, "0x1000:1:/inc/a.c ", ""},
        {"advance_pc", [](LineProgram& p) { p.program.u8(DW_LNS_advance_pc).paddedLeb(3, 8); }, "0x1006:1:/inc/a.c ",
         ""},
        {"advance_line", [](LineProgram& p) { p.program.u8(DW_LNS_advance_line).paddedLeb(4, 7); },
         "0x1000:5:/inc/a.c ", ""},
        {"advance_line back",
         [](LineProgram& p) {
             // Moves forward first so that the negative step has room: 1 + 9 - 3 = 7. The padding
             // of a negative number must keep its sign.
             p.advanceLine(9);
             p.program.u8(DW_LNS_advance_line).paddedLeb(-3, 9);
         },
         "0x1000:7:/inc/a.c ", ""},
        {"set_file", [](LineProgram& p) { p.program.u8(DW_LNS_set_file).paddedLeb(2, 6); }, "0x1000:1:/work/b.c ", ""},
        {"set_column", [](LineProgram& p) { p.program.u8(DW_LNS_set_column).paddedLeb(300, 10); }, "0x1000:1:/inc/a.c ",
         "DW_LNS_set_column(300)"},
        {"set_isa", [](LineProgram& p) { p.program.u8(DW_LNS_set_isa).paddedLeb(1, 6); }, "0x1000:1:/inc/a.c ", ""},
        {"an opcode the header adds",
         [](LineProgram& p) {
             // Opcode 13 becomes a standard one with a single operand. Its error is at 0x38: the
             // header takes 49 bytes with 13 opcode lengths, two files and one directory, and
             // set_address another 7.
             p.opcodeBase = 14;
             p.opcodeLengths.push_back(1);
             p.program.u8(13).paddedLeb(5, 6);
         },
         "0x1000:1:/inc/a.c ", "", "[0x00000038] unknown DW_OPCODE 13\n"},
        {"extended length", [](LineProgram& p) { p.program.u8(0).paddedLeb(5, 6).u8(DW_LNE_set_address).u32(0x2000); },
         "0x2000:1:/inc/a.c ", ""},
        {"define_file",
         [](LineProgram& p) {
             // The length of 23 is the sub-opcode, four bytes of name and three numbers of 6 bytes
             // each. The new file is number 3, after the two of the header.
             p.program.u8(0).uleb(23).u8(DW_LNE_define_file).str("e.c");
             p.program.paddedLeb(1, 6).paddedLeb(5, 6).paddedLeb(6, 6);
             p.setFile(3);
         },
         "0x1000:1:/inc/e.c ", "DW_LNE_define_file(e.c, 1, 5, 6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineProgram p(false);
        p.directories = {"/inc"};
        p.files = {{"a.c", 1}, {"b.c", 0}};
        p.setAddress(0x1000);
        c.write(p);
        p.copy();
        p.endSequence();
        DwarfImage image(false);
        image.line = p.bytes();
        image.addUnitWithProgram(0);
        const LoadedDwarf loaded = load(image);
        EXPECT_EQ(rowsOf(*loaded.dwarf), c.rows);
        // With no error given the list must be empty, so a leftover byte that is reported as an
        // unknown opcode fails the case even when the row is right.
        EXPECT_EQ(loaded.dwarf->errors, c.error.empty() ? std::vector<std::string>() : std::vector{c.error});
        if (!c.trace.empty()) {
            const auto& traces = loaded.dwarf->traces;
            EXPECT_TRUE(std::any_of(traces.begin(), traces.end(), [&](const std::string& t) {
                // The newline ties the match to the end of the message, so the offset in front of
                // it need not be worked out per case.
                return t.find(c.trace + "\n") != std::string::npos;
            })) << c.trace;
        }
    }
}

// The first unit loses its rows for a different reason in each case, with exactly one error. The
// second still gets its row, because its own DW_AT_stmt_list leads to its program.
TEST(DwarfLineProgramTest, AHeaderThatCannotBeReadAddsNothingAndSparesTheNextProgram)
{
    // Each case spoils the first program's fields, or its bytes once built.
    struct Case {
        const char* name;
        // Runs before the image is built and works on fields. spoilBytes runs afterwards on the
        // finished section, for values that bytes() works out itself. Either may be null.
        void (*spoil)(LineProgram&);
        void (*spoilBytes)(std::string& line, const LineProgram& first);
        // How far the reader came before it gave up: a refused version or length leaves no
        // directories, while line_range 0 and a cut file list leave those already read.
        bool directoriesRead;
        std::vector<std::string> firstFiles;
        std::string error;
    };
    const Case cases[] = {
        {"version 5",
         [](LineProgram& p) { p.version = 5; },
         nullptr,
         false,
         {},
         "[0x00000000] line program version 5 is not read\n"},
        {"version 1",
         [](LineProgram& p) { p.version = 1; },
         nullptr,
         false,
         {},
         "[0x00000000] line program version 1 is not read\n"},
        {"line_range 0",
         [](LineProgram& p) { p.lineRange = 0; },
         nullptr,
         true,
         {"/inc/a.c"},
         "[0x00000000] line program with line_range 0 is not run\n"},
        {"unit_length past the section",
         nullptr,
         [](std::string& line, const LineProgram& first) { line[first.program.bigEndian ? 0 : 3] = char(0x7f); },
         false,
         {},
         "[0x00000000] line program length runs past the end of .debug_line\n"},
        {"a file entry past the program's end",
         nullptr,
         [](std::string& line, const LineProgram& first) {
             // unit_length leaves out its own 4 bytes, and 3 more are taken off, so the program
             // ends just before the file entry's time, length and the list's terminator. The name
             // and its directory index are still inside.
             const uint32_t length = uint32_t(first.headerSize() - 4 - 3);
             for (int i = 0; i < 4; ++i)
                 line[i] = char(length >> (first.program.bigEndian ? 24 - 8 * i : 8 * i));
         },
         true,
         {},
         "[0x00000000] line program header runs past its end\n"},
    };
    for (const Case& c : cases) {
        for (bool big : {false, true}) {
            SCOPED_TRACE(c.name);
            // Built afresh for each case and byte order, since the spoilers change it in place.
            TwoPrograms t(big);
            t.first.directories = {"/inc"};
            t.first.files = {{"a.c", 1}};
            t.first.setAddress(0x100);
            t.first.copy();
            t.first.endSequence();
            t.second.files = {{"b.c", 0}};
            t.second.setAddress(0x200);
            t.second.copy();
            t.second.endSequence();
            // Has to come before build(), which copies the program's bytes. Changes made to the
            // fields after that would have no effect.
            if (c.spoil)
                c.spoil(t.first);
            t.build();
            // Gets the program as well as the bytes, because the position to change depends on the
            // byte order and on the size of the header.
            if (c.spoilBytes)
                c.spoilBytes(t.image.line, t.first);
            const LoadedDwarf loaded = load(t.image);
            ASSERT_EQ(loaded.dwarf->units().size(), 2u);
            QStringList firstFiles;
            for (const std::string& name : c.firstFiles)
                firstFiles.append(QString::fromStdString(name));
            EXPECT_EQ(loaded.dwarf->units()[0]->fileNames(), firstFiles);
            // A null pointer means that directory 1 is not known, so this tells a header that was
            // refused at once from one that was read in part.
            EXPECT_EQ(loaded.dwarf->units()[0]->includeDirectory(1) != nullptr, c.directoriesRead);
            EXPECT_EQ(rowsOf(*loaded.dwarf), "0x200:1:/work/b.c ");
            EXPECT_EQ(loaded.dwarf->errors, std::vector<std::string>{c.error});
        }
    }
}

// The first program ends within an operand, and the second follows directly. A reader that went on
// would take the second header's bytes for the rest of the number. The row made before the cut is
// kept even though no end_sequence follows.
TEST(DwarfLineProgramTest, OperandsAreCutAtTheProgramsEnd)
{
    for (int cut : {0, 1, 2}) {
        SCOPED_TRACE(cut);
        TwoPrograms t(false);
        t.first.files = {{"a.c", 0}};
        t.first.setAddress(0x100);
        t.first.copy();
        // Three kinds of operand are cut: two LEB128 bytes that both announce another, one byte of
        // a two-byte number, and an extended opcode's length that does not end.
        if (cut == 0)
            t.first.program.u8(DW_LNS_advance_line).u8(0x81).u8(0x81);
        else if (cut == 1)
            t.first.program.u8(DW_LNS_fixed_advance_pc).u8(1);
        else
            t.first.program.u8(0).u8(0x85);
        t.second.files = {{"b.c", 0}};
        t.second.setAddress(0x200);
        t.second.copy();
        t.build();
        const LoadedDwarf loaded = load(t.image);
        EXPECT_EQ(rowsOf(*loaded.dwarf), "0x100:1:/work/a.c 0x200:1:/work/b.c ");
    }
}

// Many small units that point at one long program would multiply the work, so the reader limits
// the total. The limit counts bytes read against the section's size, and here each unit reads the
// whole section once.
TEST(DwarfLineProgramTest, UnitsSharingOneProgramAndRangeListReadThemABoundedNumberOfTimes)
{
    LineProgram p(false);
    p.files = {{"a.c", 0}};
    p.setAddress(0x100);
    p.copy();
    DwarfImage image(false);
    image.line = p.bytes();
    DwarfBytes ranges(false);
    // One range and the pair of zeros that ends the list, so each reading of the list adds exactly
    // one range.
    ranges.u32(0x100).u32(0x110).u32(0).u32(0);
    image.ranges = ranges.bytes;
    for (int i = 0; i < 40; ++i)
        image.addUnitWithProgram(0, {{DW_AT_ranges, DW_FORM_sec_offset, 0, ""}});
    const LoadedDwarf loaded = load(image);
    ASSERT_EQ(loaded.dwarf->units().size(), 40u);
    // The program was run for several units, but equal rows at one address leave a single row in
    // the map.
    EXPECT_EQ(rowsOf(*loaded.dwarf), "0x100:1:/work/a.c ");
    // Units 0 to 8 are served and 9 is the first to be refused. It then has no files at all, as
    // its header is not read either.
    EXPECT_EQ(loaded.dwarf->units()[8]->fileNames(), QStringList{"/work/a.c"});
    EXPECT_EQ(loaded.dwarf->units()[9]->fileNames(), QStringList());
    EXPECT_EQ(loaded.dwarf->addressRanges().ranges().size(), 9u);
    const std::vector<std::string> errors = loaded.dwarf->errors;
    // The 31 units from 9 to 39 give two errors each, one for the line program and one for the
    // range list.
    ASSERT_EQ(errors.size(), 62u);
    EXPECT_EQ(errors[0], "[0x00000000] line program not run: the units have read .debug_line 8 times over\n");
    EXPECT_EQ(errors[1], "[0x00000000] range list not read: the units have read .debug_ranges 8 times over\n");
}

// The unit's address ranges decide here in place of the is_stmt and set_address rules. The first
// program has rows outside its range and rows that are no statements, and the second starts at
// address 0, so each rule shows in the result.
TEST(DwarfLineProgramTest, WithAddressRangesOnlyRowsInsideTheUnitsRangesAreKept)
{
    TwoPrograms t(false);
    t.first.files = {{"a.c", 0}};
    t.first.setAddress(0x100);
    t.first.copy();        // inside the first unit's range
    t.first.negateStmt();  // is_stmt is not looked at
    t.first.special(1, 4); // 0x108
    t.first.special(1, 4); // 0x110: the second unit's range
    t.first.special(1, 8); // 0x120: in no range
    t.first.endSequence();
    t.second.files = {{"b.c", 0}};
    // Address 0 with a later advance: 0x88 instructions of 2 bytes give 0x110. Without address
    // ranges a sequence like this one is dropped.
    t.second.setAddress(0x0);
    t.second.advancePc(0x88); // 0x110
    t.second.copy();
    t.second.endSequence();
    t.build();
    // Both units have the same attributes with texts of equal length, so they are equally long and
    // the second starts halfway.
    const uint32_t secondUnit = uint32_t(t.image.info.size() / 2);
    t.image.addArangeSet(0, {{0x100, 0x10}});
    t.image.addArangeSet(secondUnit, {{0x110, 0x10}});
    const LoadedDwarf loaded = load(t.image);
    // Both programs have a row at 0x110. The one from b.c is kept, since that address belongs to
    // the second unit.
    EXPECT_EQ(rowsOf(*loaded.dwarf), "0x100:1:/work/a.c 0x108:2:/work/a.c 0x110:1:/work/b.c ");

    // Without them, the is_stmt and set_address rules apply.
    const LoadedDwarf ignored = load(t.image, 0, true);
    // One row is left: the others of a.c come after the negateStmt, and the sequence of b.c was
    // set to address 0.
    EXPECT_EQ(rowsOf(*ignored.dwarf), "0x100:1:/work/a.c ");

    // A set of 8-byte addresses is left out: its unit is one .debug_aranges
    // does not list.
    const std::string listed = t.image.aranges;
    // Keeps the first set alone. Both sets have one 4-byte tuple and so 32 bytes each, which is
    // why the set appended next is reported at 0x20.
    t.image.aranges.resize(listed.size() / 2);
    t.image.addArangeSet(secondUnit, {{0x110, 0x10}}, 8);
    const LoadedDwarf wide = load(t.image);
    // The row at 0x110 is gone for both units: the first does not cover it, and the second has no
    // range that was read.
    EXPECT_EQ(rowsOf(*wide.dwarf), "0x100:1:/work/a.c 0x108:2:/work/a.c ");
    EXPECT_EQ(wide.dwarf->errors, std::vector<std::string>{"address-range set at 0x20: address size 8 is not read\n"});
}

// The five units share one program and differ in how they state their addresses: not at all, by
// low and high pc in two forms, and by two range lists. Each resulting length is one more than the
// difference of its ends.
TEST(DwarfLineProgramTest, WithoutAddressRangesEachUnitGetsItsRanges)
{
    DwarfImage image(false);
    LineProgram p(false);
    p.files = {{"a.c", 0}};
    p.setAddress(0x5000);
    p.copy();
    p.special(1, 0x10); // 0x5020
    p.endSequence();
    p.advancePc(0x80); // a sequence at address 0 moves nothing
    p.copy();
    p.endSequence();
    p.setAddress(0x4000);
    // The row is made after the step of 2 * 2 bytes, so the lowest address is 0x4004 and not
    // 0x4000. It also comes after higher ones, so the lowest row is not the first.
    p.special(1, 2);
    p.endSequence();
    image.line = p.bytes();
    DwarfBytes ranges(false);
    // Three pairs and the end of the list. The middle one is empty and gives no range. The others
    // give 0x7000 with length 0x11 and 0x7200 with length 9.
    ranges.u32(0x7000).u32(0x7010).u32(0x7100).u32(0x7100).u32(0x7200).u32(0x7208).u32(0).u32(0);
    // From the unit's low pc, a pair at 0 included, then from a new base.
    const uint32_t counted = uint32_t(ranges.size());
    // With a low pc of 0x8000 the first two pairs give 0x8000 and 0x8010. The pair starting with
    // 0xffffffff is no range but sets the base to 0x9000, so the last one gives 0x9004.
    ranges.u32(0).u32(4).u32(0x10).u32(0x20).u32(0xffffffff).u32(0x9000).u32(4).u32(8).u32(0).u32(0);
    image.ranges = ranges.bytes;

    image.addUnitWithProgram(0);
    const uint32_t second = uint32_t(image.info.size());
    // DW_AT_high_pc in a data form is a size counted from the low pc, so this unit ends at 0x1020.
    // The next one uses the address form, where 0x2010 is the end itself.
    image.addUnitWithProgram(0, {{DW_AT_low_pc, DW_FORM_addr, 0x1000, ""}, {DW_AT_high_pc, DW_FORM_data4, 0x20, ""}});
    const uint32_t third = uint32_t(image.info.size());
    image.addUnitWithProgram(0, {{DW_AT_low_pc, DW_FORM_addr, 0x2000, ""}, {DW_AT_high_pc, DW_FORM_addr, 0x2010, ""}});
    const uint32_t fourth = uint32_t(image.info.size());
    image.addUnitWithProgram(0, {{DW_AT_ranges, DW_FORM_sec_offset, 0, ""}, {DW_AT_low_pc, DW_FORM_addr, 0, ""}});
    const uint32_t fifth = uint32_t(image.info.size());
    image.addUnitWithProgram(
        0, {{DW_AT_ranges, DW_FORM_sec_offset, counted, ""}, {DW_AT_low_pc, DW_FORM_addr, 0x8000, ""}});
    const LoadedDwarf loaded = load(image, 0x10000000);
    // Sorted by address, not by unit, and without the bias. The first unit has no addresses of its
    // own and gets the span of its rows, 0x4004 to 0x5020, with length 0x101c + 1.
    EXPECT_EQ(rangesOf(*loaded.dwarf), format("%x:1000+21 %x:2000+11 0:4004+101d %x:7000+11 %x:7200+9 %x:8000+5 "
                                              "%x:8010+11 %x:9004+5 ",
                                              second, third, fourth, fourth, fifth, fifth, fifth));
}

// Covers how a directory index, a name and a compilation directory make one path, without running
// a line program.
TEST(DwarfLineProgramTest, FileTableJoinsNamesToTheirDirectories)
{
    DwarfCompilationUnit unit(0);
    unit.addIncludeDirectory("/usr/include");
    unit.addIncludeDirectory("sub");
    unit.addIncludeDirectory("");
    struct Case {
        uint32_t directory;
        const char* name;
        const char* compilationDirectory;
        const char* path;
    };
    // Index 0 means the compilation directory, and 1 to 3 the directories above in their order. A
    // missing compilation directory, an empty directory and an index past the list do not fail but
    // give a shorter path.
    const Case cases[] = {
        {0, "main.c", "/work", "/work/main.c"},
        {0, "main.c", nullptr, "/main.c"},
        {1, "stdio.h", "/work", "/usr/include/stdio.h"},
        {2, "x.h", "/work", "/work/sub/x.h"}, // relative to the compilation directory
        {2, "x.h", nullptr, "sub/x.h"},
        {3, "y.h", "/work", "/y.h"},
        {4, "z.h", "/work", "/z.h"}, // past the directory list
        {1, "/abs/a.h", "/work", "/abs/a.h"},
        {1, "C:\\src\\b.h", "/work", "C:\\src\\b.h"},
        {0, "main.c", "/work", "/work/main.c"}, // listed once by fileNames
    };
    for (const Case& c : cases)
        unit.addFileName(c.directory, c.name, c.compilationDirectory);
    QStringList expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // File numbers start at 1, so case i is file i + 1. The repeated entry keeps its own
        // number even though fileNames lists the path once, otherwise later numbers would shift.
        EXPECT_EQ(unit.fileName(uint32_t(i + 1)), Path(cases[i].path)) << i;
        if (!expected.contains(QString::fromUtf8(cases[i].path)))
            expected.append(QString::fromUtf8(cases[i].path));
    }
    EXPECT_EQ(unit.fileNames(), expected);
    // Number 0 and one past the end give an empty path instead of failing. Line programs can hold
    // both numbers.
    EXPECT_TRUE(unit.fileName(0).isEmpty());
    EXPECT_TRUE(unit.fileName(uint32_t(std::size(cases) + 1)).isEmpty());
    // Index 0 has no entry in the list, so it gives null just as an index past the end does.
    EXPECT_EQ(unit.includeDirectory(0), nullptr);
    EXPECT_STREQ(unit.includeDirectory(2), "sub");
    EXPECT_EQ(unit.includeDirectory(4), nullptr);
    EXPECT_TRUE(unit.hasFile(Path("/work/sub/x.h")));
    // Doubled slashes and "." parts make no difference to the comparison, but a directory that
    // holds a listed file is not itself a match.
    EXPECT_TRUE(unit.hasFile(Path("/work//sub/./x.h")));
    EXPECT_FALSE(unit.hasFile(Path("/work/sub")));
}

// Replaces one byte at a time by each of five values, header and opcodes alike. The errors are not
// looked at: the load must come to its end, and each row it makes must have a file with a path.
TEST(DwarfLineProgramTest, EverySpoiledByteOfAProgramStillLoads)
{
    std::vector<std::string> messages;
    const LineProgram p = everyOpcode(false, messages);
    const std::string bytes = p.bytes();
    for (size_t at = 0; at < bytes.size(); ++at) {
        // Among these are the bounds of a LEB128 byte: 0x7f is the largest that ends a number, and
        // 0x80 and 0xff say that more follows.
        for (uint8_t value : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
            DwarfImage image(false);
            image.line = bytes;
            // Starts from the intact bytes each time, so exactly one byte differs.
            image.line[at] = char(value);
            image.addUnitWithProgram(0);
            const LoadedDwarf loaded = load(image);
            for (const SourceLine* row : loaded.dwarf->addressMap().rows())
                ASSERT_FALSE(row->file->path.isEmpty()) << at << " " << int(value) << " " << row->address;
        }
    }
}

// readelf's decoded rows: address -> (file name, line, is_stmt) of every
// row that is not an end of sequence.
std::multimap<uint32_t, std::tuple<std::string, int, bool>> readelfLineRows(const std::string& elf)
{
    std::multimap<uint32_t, std::tuple<std::string, int, bool>> rows;
    // The groups are file name, line, address, an optional view number and the optional "x" of a
    // statement. An end of sequence has no decimal line number and so does not match, nor do
    // headings. A file name with a space would not match either.
    const std::regex pattern(R"(^(\S+)\s+(\d+)\s+(0x[0-9a-f]+)(\s+\d+)?(\s+x)?\s*$)");
    // -W keeps readelf from shortening long file names, which would then differ from the reader's.
    std::istringstream lines(commandOutput("arm-none-eabi-readelf -W --debug-dump=decodedline " + shellQuote(elf)));
    std::string line;
    std::smatch match;
    while (std::getline(lines, line))
        if (std::regex_match(line, match, pattern))
            rows.emplace(uint32_t(std::stoul(match[3], nullptr, 16)),
                         std::make_tuple(match[1].str(), std::stoi(match[2]), match[5].matched));
    return rows;
}

const char* const mainSource = R"(#include "twice.h"
int counter;
int main(void)
{
    int x = 0;
    for (int i = 0; i < 10; i++)
        x += twice(i);
    counter = x;
    return x;
}
)";
// The inline function's body lies in the header, so the unit of twice.c has rows of two files, and
// file numbers other than 1 are tested.
const char* const twiceHeader = R"(static inline int thrice(int v) { return v * 3; }
int twice(int v);
)";
const char* const twiceSource = R"(#include "twice.h"
int twice(int v)
{
    if (v > 3)
        return thrice(v);
    return v + v;
}
void _start(void) { for (;;) ; }
)";

// Compiles the two sources for both byte orders and compares the reader with readelf twice per
// build, with .debug_aranges and without.
TEST(DwarfLineProgramTest, RowsEqualReadelfsDecodedLinesInBothByteOrders)
{
    if (commandOutput("command -v arm-none-eabi-gcc").empty() ||
        commandOutput("command -v arm-none-eabi-readelf").empty())
        GTEST_SKIP() << "arm-none-eabi tools are not installed";
    // The header goes into the same folder as the sources, where the quoted #include finds it.
    TempDir dir("zq-dwarf-lines");
    const std::string sources =
        shellQuote(dir.write("main.c", mainSource)) + " " + shellQuote(dir.write("twice.c", twiceSource));
    dir.write("twice.h", twiceHeader);
    const struct {
        const char* name;
        const char* flags;
    } builds[] = {{"le.elf", "-mcpu=cortex-m3 -mthumb"}, {"be.elf", "-mcpu=cortex-r4 -marm -mbig-endian"}};
    for (const auto& build : builds) {
        SCOPED_TRACE(build.name);
        const std::string elfPath = dir.path(build.name);
        int status = 0;
        // The error output is joined to the log, so a failed build shows the compiler's messages
        // in the assertion below.
        const std::string log = commandOutput(std::string("arm-none-eabi-gcc -gdwarf-4 -O0 -nostdlib ") + build.flags +
                                                  " " + sources + " -o " + shellQuote(elfPath) + " 2>&1",
                                              &status);
        ASSERT_EQ(status, 0) << log;
        const auto expected = readelfLineRows(elfPath);
        // Guards against a pattern that matches nothing, after which the comparisons below would
        // have nothing to check.
        ASSERT_GT(expected.size(), 20u);

        ElfFile elf(false);
        elf.load(Path(elfPath));
        std::string arangesLonger; // .debug_aranges, each length one longer
        // The order matters: the first pass fills arangesLonger from .debug_aranges, and the
        // second compares its own ranges with it.
        for (bool ignoreAranges : {false, true}) {
            SCOPED_TRACE(ignoreAranges ? "line-program ranges" : ".debug_aranges");
            // A new reader per pass, so that no rows, ranges or errors carry over. The ELF file
            // itself is shared.
            RecordingDwarfFile dwarf(elf.isBigEndian() ? 1 : 0);
            dwarf.load(elf, 0, ignoreAranges, true);
            EXPECT_EQ(dwarf.errors, std::vector<std::string>());
            const bool rangesPresent = !ignoreAranges;
            // One range per source, in both passes.
            ASSERT_EQ(dwarf.addressRanges().ranges().size(), 2u);
            // The units' own ranges end one byte past the function, as
            // low_pc + high_pc + 1 makes them.
            if (rangesPresent) {
                for (const auto& range : dwarf.addressRanges().ranges())
                    arangesLonger += format("%x:%x+%x ", range->cuOffset, range->address, range->length + 1);
            } else {
                EXPECT_EQ(rangesOf(dwarf), arangesLonger);
            }

            // Every address with one row in readelf's list has that row, and
            // the map has rows only where readelf has.
            std::set<uint32_t> keptAddresses;
            // readelf can list several rows at one address. upper_bound jumps past all of them, so
            // each address is handled once.
            for (auto row = expected.begin(); row != expected.end(); row = expected.upper_bound(row->first)) {
                const uint32_t address = row->first;
                const size_t count = expected.count(address);
                bool keptAny = false;
                // With .debug_aranges rows are kept whether or not they are statements. Without it
                // the address stays only if at least one of its rows is a statement.
                for (auto same = row; same != expected.end() && same->first == address; ++same)
                    keptAny = keptAny || rangesPresent || std::get<2>(same->second);
                if (keptAny)
                    keptAddresses.insert(address);
                // Where several rows share an address, the test does not say which one the map
                // should give. Such an address still counts in keptAddresses.
                if (count != 1 || !keptAny)
                    continue;
                Path file;
                int32_t line = 0;
                uint32_t first = 0, last = 0;
                ASSERT_TRUE(dwarf.addressMap().lineAt(address, file, line, first, last)) << std::hex << address;
                // readelf prints the bare file name, so only the last part of the path is
                // compared. The check of the folder below covers the rest.
                EXPECT_EQ(file.toString().section('/', -1).toStdString(), std::get<0>(row->second));
                EXPECT_EQ(line, std::get<1>(row->second)) << std::hex << address;
                EXPECT_TRUE(file.toString().startsWith(QString::fromStdString(dir.path())))
                    << file.toString().toStdString();
            }
            std::set<uint32_t> mapAddresses;
            // The way back as well: asking for a row's file and line must give its address among
            // the results.
            for (const SourceLine* row : dwarf.addressMap().rows()) {
                mapAddresses.insert(row->address);
                std::vector<uint32_t> addresses;
                EXPECT_TRUE(dwarf.addressMap().addressesOfLine(row->file->path, row->line, addresses));
                EXPECT_NE(std::find(addresses.begin(), addresses.end(), row->address), addresses.end());
            }
            // Equal sets show both that no row is missing and that the map has none readelf does
            // not list.
            EXPECT_EQ(mapAddresses, keptAddresses);
            // The map holds room for what the line programs can make, not the
            // million rows of a large program.
            EXPECT_LE(dwarf.addressMap().rows().capacity(), elf.sectionByName(".debug_line")->header->sh_size);

            std::vector<uint32_t> addresses;
            EXPECT_TRUE(dwarf.addressMap().addressesOfLine("twice.c", 6, addresses));
            EXPECT_EQ(addresses.size(), 1u);
        }
    }
}

} // namespace
