/*
 * Checks the tables of public names, address ranges and location lists against crafted bytes and
 * against real compiler output. The first tests build sections in a CraftedSection, by hand or
 * through nameSet() and rangeSet(), and pin what the tables read, find, report and dump, including
 * for input that is cut short. The later ones take C sources held here as strings, which
 * optimised() has built for a little-endian and a big-endian ARM core, and compare the tables with
 * what llvm-dwarfdump prints. Helpers turn that printed text into records, while dwarfdumpText()
 * goes the other way and renders expression bytes in the tool's wording, so that expressions
 * compare as strings.
 */
#include "DwarfBytes.h"
#include "ToolchainPrograms.h"

#include "dwarf/DwarfConstants.h"
#include "dwarf/DwarfNames.h"
#include "dwarf/DwarfTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace toolchainprograms;

namespace {

// The values are the bigEndian flag that the crafted sections, the tables and optimised() take.
const bool byteOrders[] = {false, true};

// A .debug_pubnames or .debug_pubtypes set; an entry with offset 0 ends it.
void nameSet(CraftedSection& section, uint32_t cuOffset, uint32_t cuSize,
             const std::vector<std::pair<uint32_t, std::string>>& entries)
{
    // The result is the offset of the set's length field. endLength() fills that field in, so it
    // has to come after the last byte that belongs to the set.
    const size_t length = section.beginLength();
    section.u16(2).u32(cuOffset).u32(cuSize);
    for (const auto& entry : entries)
        section.u32(entry.first).str(entry.second);
    // Because 0 ends the set, an entry passed in with offset 0 would hide those after it.
    section.u32(0);
    section.endLength(length);
}

// A .debug_aranges set of (address, length) tuples, the terminating pair
// included by the caller; the segment selectors are 0. The first tuple is
// aligned to the size of one.
void rangeSet(CraftedSection& section, uint32_t cuOffset, const std::vector<std::pair<uint64_t, uint64_t>>& tuples,
              uint8_t addressSize = 4, uint8_t segmentSize = 0)
{
    const size_t length = section.beginLength();
    section.u16(2).u32(cuOffset).u8(addressSize).u8(segmentSize);
    // For 4-byte addresses a tuple takes 8 bytes and the header 12, so 4 zero bytes bring the
    // first tuple to offset 16. With a 4-byte selector as well, a tuple takes 12 and no padding is
    // needed. Offsets count from the start of the set, not of the section.
    const size_t tupleSize = 2u * addressSize + segmentSize;
    while ((section.size() - length) % tupleSize)
        section.u8(0);
    // Writes the low bytes of a value in the section's byte order: 0x1234 in two bytes is 12 34
    // big-endian and 34 12 little-endian. Higher bytes are dropped, so 0x100002000 in four bytes
    // becomes 0x2000. A size of 0 writes nothing, which is how a set without selectors comes
    // about.
    const auto field = [&](uint64_t value, uint8_t size) {
        for (uint8_t i = 0; i < size; ++i)
            section.u8(uint32_t(value >> 8 * (section.bigEndian ? size - 1 - i : i)));
    };
    for (const auto& tuple : tuples) {
        field(0, segmentSize);
        field(tuple.first, addressSize);
        field(tuple.second, addressSize);
    }
    section.endLength(length);
}

// Turns "not found" into an empty vector without looking at the length, so a length left over from
// before the call does no harm.
std::vector<uint8_t> bytesOf(const uint8_t* data, uint32_t length)
{
    return data ? std::vector<uint8_t>(data, data + length) : std::vector<uint8_t>{};
}

} // namespace

// Uses three sets to show that the table merges them into one order by name, while each entry
// keeps the offset and size of the unit its set names.
TEST(DwarfNameTable, ReadsEverySetSortedByName)
{
    for (bool bigEndian : byteOrders) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        CraftedSection section(bigEndian);
        nameSet(section, 0, 0x100, {{0x20, "zeta"}, {0x30, "alpha"}, {0x40, "main"}});
        // A set without entries whose length covers bytes that look like one:
        // the next set starts where its length says.
        const size_t empty = section.beginLength();
        section.u16(2).u32(0x100).u32(0x40).u32(0).u32(0x99).str("ghost");
        section.endLength(empty);
        nameSet(section, 0x100, 0x80, {{0x18, "main"}, {0x10, "beta"}});

        DwarfNameTable table(bigEndian);
        table.load(section.data(), static_cast<uint32_t>(section.size()));

        std::vector<std::tuple<QString, uint32_t, uint32_t, uint32_t>> entries;
        for (const auto& entry : table.entries())
            entries.emplace_back(entry->name, entry->cuOffset, entry->cuSize, entry->dieOffset);
        // These are positions 2 and 3, after "alpha" and "beta". Sorting just this pair leaves the
        // rest in table order, which the comparison then checks.
        std::sort(entries.begin() + 2, entries.begin() + 4); // the two "main" in either order
        const std::vector<std::tuple<QString, uint32_t, uint32_t, uint32_t>> expected = {{"alpha", 0, 0x100, 0x30},
                                                                                         {"beta", 0x100, 0x80, 0x10},
                                                                                         {"main", 0, 0x100, 0x40},
                                                                                         {"main", 0x100, 0x80, 0x18},
                                                                                         {"zeta", 0, 0x100, 0x20}};
        EXPECT_EQ(entries, expected);

        const DwarfNameTableEntry* beta = table.find("beta");
        ASSERT_NE(beta, nullptr);
        EXPECT_EQ(beta->dieOffset, 0x10u);
        const DwarfNameTableEntry* main = table.find("main");
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->name, "main");
        // Names before the first entry, between entries and after the last, along with a prefix,
        // an extension and another letter case of names that exist: only an exact match counts.
        for (const char* missing : {"", "mai", "mains", "ghost", "zz", "Alpha"})
            EXPECT_EQ(table.find(missing), nullptr) << missing;
        // The index of the first entry not less than the name: "b" falls between "alpha" at 0 and
        // "beta" at 1, and "zz" is past all five entries, which gives the size of the table.
        EXPECT_EQ(table.lowerBound("b"), 1u);
        EXPECT_EQ(table.lowerBound("zz"), 5u);
    }
}

TEST(DwarfNameTable, StopsWhereTheSectionEnds)
{
    // The names are those that must survive, in table order; write() builds the whole section,
    // damage included.
    struct Case {
        const char* what;
        std::function<void(CraftedSection&)> write;
        std::vector<QString> names;
    };
    const Case cases[] = {
        {"a set longer than the section",
         [](CraftedSection& s) {
             nameSet(s, 0, 0x40, {{0x10, "kept"}, {0x20, "cut"}});
             // The length field sits at offset 0, so this makes the set claim 0x1000 bytes, far
             // more than there are.
             s.patch32(0, 0x1000);
             s.bytes.resize(s.size() - 5); // "cut" loses its NUL, the end marker goes
         },
         {"kept"}},
        {"a header cut short",
         [](CraftedSection& s) {
             nameSet(s, 0, 0x40, {{0x10, "first"}});
             // Two bytes where the next set's four-byte length should stand.
             s.u16(0x30);
         },
         {"first"}},
        {"a 64-bit set",
         [](CraftedSection& s) {
             // In DWARF a length of 0xffffffff announces the 64-bit format, with the real length
             // in the eight bytes after it. Such a set adds no names.
             s.u32(0xffffffff).u32(0x30).u32(0).u16(2).u32(0).u32(0).u32(0).u32(0x10).str("wide");
         },
         {}},
        {"an entry offset cut short",
         [](CraftedSection& s) {
             nameSet(s, 0, 0x40, {{0x10, "whole"}});
             // Leaves two of the end marker's four bytes; the entry before them is complete and
             // stays.
             s.bytes.resize(s.size() - 2);
         },
         {"whole"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CraftedSection section;
        c.write(section);
        DwarfNameTable table(false);
        table.load(section.data(), static_cast<uint32_t>(section.size()));
        std::vector<QString> names;
        for (const auto& entry : table.entries())
            names.push_back(entry->name);
        EXPECT_EQ(names, c.names);
    }
    // A missing section comes as a null pointer with size 0 and gives an empty table that can
    // still be searched.
    DwarfNameTable empty(false);
    empty.load(nullptr, 0);
    EXPECT_TRUE(empty.entries().empty());
    EXPECT_EQ(empty.find("x"), nullptr);
}

// add() keeps the order of the calls, and dump() prints that order until sort() is called. The
// unit offset is printed in hexadecimal, the size and entry offset in decimal: 0x1a2 is 418, 0x45
// is 69 and 0x9a is 154.
TEST(DwarfNameTable, DumpsEachEntryInTableOrder)
{
    DwarfNameTable table(false);
    table.add("uart_init", 0x2b3, 0x1a2, 0x45);
    table.add("main", 0, 0, 0x9a);
    EXPECT_EQ(dumpText([&](FILE* f) { table.dump(f); }),
              "uart_init cuoffset 0x2b3 cusize 418 offset 69\nmain cuoffset 0x0 cusize 0 offset 154\n");
    table.sort();
    EXPECT_EQ(table.entries().front()->name, "main");
}

TEST(DwarfAddressRangeTable, ReadsTuplesAndFindsTheRangeOfAnAddress)
{
    for (bool bigEndian : byteOrders) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        CraftedSection section(bigEndian);
        // Neither the empty range at 0x08000200 nor the one at address 0 may appear in the table;
        // the pair of zeros ends the set.
        rangeSet(section, 0x2b3, {{0x08000000, 0x100}, {0x08000200, 0}, {0, 0x10}, {0, 0}});
        // Its ranges are out of order and lie below those of the first set, so the expected order
        // can only come from sorting across sets.
        rangeSet(section, 0, {{0x2000, 0x10}, {0x1000, 0x10}, {0, 0}});
        DwarfAddressRangeTable table(bigEndian);
        table.load(section.data(), static_cast<uint32_t>(section.size()));

        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> ranges;
        for (const auto& range : table.ranges())
            ranges.emplace_back(range->address, range->length, range->cuOffset);
        const std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> expected = {
            {0x1000, 0x10, 0}, {0x2000, 0x10, 0}, {0x08000000, 0x100, 0x2b3}};
        EXPECT_EQ(ranges, expected);

        // Each pair is an address and the start of the range that must contain it, or -1 for none.
        // The second member is 64 bits wide so that -1 cannot be mistaken for the address
        // 0xffffffff. Ends are exclusive: 0x080000ff is inside, 0x08000100 is not.
        const std::pair<uint32_t, int64_t> lookups[] = {
            {0x08000000, 0x08000000},
            {0x080000ff, 0x08000000},
            {0x08000100, -1},
            {0x08000200, -1},
            {0x07ffffff, -1},
            {0x1000, 0x1000},
            {0x100f, 0x1000},
            {0x1010, -1},
            {0x1800, -1},
            {0x2000, 0x2000},
            {0x0, -1},
            {0xffffffff, -1},
        };
        for (const auto& lookup : lookups) {
            const DwarfAddressRange* range = table.find(lookup.first);
            EXPECT_EQ(range ? int64_t(range->address) : -1, lookup.second) << std::hex << lookup.first;
        }
    }
}

TEST(DwarfAddressRangeTable, ReadsNoTuplePastTheSetOrSection)
{
    CraftedSection section;
    // The last address ends the set, with no room for its length: no range.
    rangeSet(section, 0x10, {{0x3000, 0x20}});
    // Adds half a tuple after the set was closed, then writes the length at offset 0 again to take
    // it in: 16 bytes of header and padding, 8 for the tuple and 4 for this address, so the set
    // counts 24 bytes after its length field.
    section.u32(0x4000);
    section.endLength(0);
    // A set that claims more than the section holds: its whole tuples count.
    const size_t last = section.size();
    rangeSet(section, 0x20, {{0x5000, 0x8}});
    section.patch32(last, 0x100);
    // Six bytes of a tuple that needs eight. The set's claimed length would cover it, but the
    // section ends first, so 0x6000 must not appear.
    section.u32(0x6000).u16(0x10);

    DwarfAddressRangeTable table(false);
    table.load(section.data(), static_cast<uint32_t>(section.size()));
    std::vector<uint32_t> starts;
    for (const auto& range : table.ranges())
        starts.push_back(range->address);
    EXPECT_EQ(starts, (std::vector<uint32_t>{0x3000, 0x5000}));
    EXPECT_EQ(table.find(0x4000), nullptr);
}

// A set whose layout is not read must be passed over as a whole, by its length, with one message;
// the ordinary set after it is still loaded.
TEST(DwarfAddressRangeTable, SetsOfOtherAddressSizesAreSkipped)
{
    struct Case {
        uint8_t addressSize;
        uint8_t segmentSize;
        std::string error;
    };
    const Case cases[] = {
        {8, 0, "address-range set at 0x0: address size 8 is not read\n"},
        {2, 0, "address-range set at 0x0: address size 2 is not read\n"},
        {4, 4, "address-range set at 0x0: segment selector size 4 is not read\n"},
    };
    for (bool bigEndian : byteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.error + (bigEndian ? " big-endian" : ""));
            CraftedSection section(bigEndian);
            // The first address needs more than 32 bits, so the 8-byte case holds a value that no
            // 32-bit range could carry. The narrower cases store its low bytes.
            rangeSet(section, 0x40, {{0x100002000, 0x10}, {0x3000, 0x20}, {0x4000, 0x30}, {0, 0}}, c.addressSize,
                     c.segmentSize);
            rangeSet(section, 0, {{0x1000, 0x10}, {0, 0}});
            RecordingDwarfFile file(bigEndian);
            DwarfAddressRangeTable table(bigEndian);
            // The file passed as the last argument receives the messages; the other tests leave it
            // out.
            table.load(section.data(), static_cast<uint32_t>(section.size()), &file);
            std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> ranges;
            for (const auto& range : table.ranges())
                ranges.emplace_back(range->address, range->length, range->cuOffset);
            EXPECT_EQ(ranges, (std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{0x1000, 0x10, 0}}));
            // Comparing the whole list also rules out a second message, for instance one per
            // tuple.
            EXPECT_EQ(file.errors, std::vector<std::string>{c.error});
        }
    }
}

// add() takes the unit offset first, then address and length. Ranges added by hand stay in call
// order, as the dump shows, so sort() comes before the lookups; here the higher range is added
// first.
TEST(DwarfAddressRangeTable, AddedRangesAreFoundAfterSortingAndDumped)
{
    DwarfAddressRangeTable table(false);
    EXPECT_EQ(table.find(0x1000), nullptr);
    table.add(0x40, 0x08000100, 0x20);
    table.add(0, 0x08000000, 0x100);
    EXPECT_EQ(dumpText([&](FILE* f) { table.dump(f); }),
              "cuoffset 0x40 address 0x8000100 length 32\ncuoffset 0x0 address 0x8000000 length 256\n");
    table.sort();
    // 0x08000110 lies in the range from 0x08000100 to 0x0800011f. The last byte of the range
    // before it, 0x080000ff, must still lead to unit 0.
    ASSERT_NE(table.find(0x08000110), nullptr);
    EXPECT_EQ(table.find(0x08000110)->cuOffset, 0x40u);
    EXPECT_EQ(table.find(0x080000ff)->cuOffset, 0u);
}

// Puts one list behind three unrelated bytes and looks up both edges of its ranges, to check that
// offsets are added to the base address in force at that entry.
TEST(DwarfLocationLists, FindsTheOffsetPairOfADwarf5List)
{
    const std::vector<uint8_t> first = {DW_OP_reg0, DW_OP_piece, 4};
    const std::vector<uint8_t> second = {DW_OP_breg13, 8};
    // 200 does not fit the seven bits of one LEB128 byte, so the length is stored as C8 01.
    std::vector<uint8_t> longExpression(200, DW_OP_nop);
    for (bool bigEndian : byteOrders) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        CraftedSection loclists(bigEndian);
        loclists.raw({0, 0, 0}); // the list starts at offset 3
        // Offset pairs count from the latest base address: 0x10 to 0x20 after this entry means
        // 0x1010 up to, but not including, 0x1020.
        loclists.u8(DW_LLE_base_address).u32(0x1000);
        loclists.u8(DW_LLE_offset_pair).uleb(0x10).uleb(0x20).uleb(3).raw(first);
        loclists.u8(DW_LLE_offset_pair).uleb(0x300).uleb(0x400).uleb(2).raw(second);
        // Replaces the first base for the pairs that follow, so 0 to 4 covers 0x8000 to 0x8003,
        // and 0x500 to 0x508 covers 0x8500 to 0x8507.
        loclists.u8(DW_LLE_base_address).u32(0x8000);
        // A length of two LEB128 bytes.
        loclists.u8(DW_LLE_offset_pair).uleb(0).uleb(4).uleb(200).raw(longExpression);
        // Numbers padded past 5 bytes.
        loclists.u8(DW_LLE_offset_pair).paddedLeb(0x500, 6).paddedLeb(0x508, 7).paddedLeb(2, 8).raw(second);
        loclists.u8(DW_LLE_end_of_list);
        DwarfLocationLists lists;
        lists.bigEndian = bigEndian;
        lists.loclists = loclists.view();

        // An empty vector stands for "no entry". The address 0x10 is an offset as stored, without
        // its base, and must not match.
        const std::pair<uint32_t, std::vector<uint8_t>> lookups[] = {
            {0x1010, first}, {0x101f, first},          {0x1020, {}}, {0x100f, {}}, {0x1300, second}, {0x13ff, second},
            {0x1400, {}},    {0x8003, longExpression}, {0x8004, {}}, {0x10, {}},   {0x8500, second}, {0x8507, second},
            {0x8508, {}},
        };
        for (const auto& lookup : lookups) {
            // A value no expression here has, so a match has to set the length itself. After a
            // miss it is not looked at.
            uint32_t length = 0xdead;
            // The 3 is the list's offset in the section, past the filler bytes, and the 5 is the
            // unit's version.
            const uint8_t* expression = lists.find(3, lookup.first, length, 5);
            EXPECT_EQ(bytesOf(expression, length), lookup.second) << std::hex << lookup.first;
            EXPECT_EQ(expression != nullptr, !lookup.second.empty());
        }
    }
}

TEST(DwarfLocationLists, FindsTheEntryOfADwarf4ListAsStored)
{
    const std::vector<uint8_t> first = {DW_OP_reg1};
    const std::vector<uint8_t> second = {DW_OP_lit0, DW_OP_stack_value};
    for (bool bigEndian : byteOrders) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        CraftedSection loc(bigEndian);
        // GCC's view pairs come before the list its DW_AT_location names.
        loc.uleb(0).uleb(1).uleb(2).uleb(0);
        // An entry is a start, an exclusive end, a two-byte length and the expression. The four
        // one-byte numbers before it put the list at offset 4, the offset passed to find().
        loc.u32(0x100).u32(0x200).u16(1).raw(first);
        loc.u32(0x200).u32(0x300).u16(2).raw(second);
        // A pair of zeros ends the list.
        loc.u32(0).u32(0);
        DwarfLocationLists lists;
        lists.bigEndian = bigEndian;
        lists.loc = loc.view();

        // 0x200 is the end of the first entry and the start of the second, so it belongs to the
        // second. The addresses are those stored, with no base added.
        const std::pair<uint32_t, std::vector<uint8_t>> lookups[] = {
            {0x100, first}, {0x1ff, first}, {0x200, second}, {0x2ff, second}, {0x300, {}}, {0xff, {}}, {0, {}},
        };
        // Versions 2 to 4 read .debug_loc in the same way.
        for (uint32_t version : {2u, 3u, 4u}) {
            for (const auto& lookup : lookups) {
                uint32_t length = 0;
                const uint8_t* expression = lists.find(4, lookup.first, length, version);
                EXPECT_EQ(bytesOf(expression, length), lookup.second) << std::hex << lookup.first;
            }
        }
    }
}

TEST(DwarfLocationLists, TheUnitVersionChoosesTheSection)
{
    // The same offset names a list in both sections; each decodes in the
    // other's format too.
    CraftedSection loclists;
    loclists.u8(DW_LLE_offset_pair).uleb(0).uleb(0x10).uleb(1).u8(DW_OP_reg5).u8(DW_LLE_end_of_list);
    CraftedSection loc;
    loc.u32(0x20).u32(0x30).u16(1).u8(DW_OP_reg6).u32(0).u32(0);
    DwarfLocationLists lists;
    lists.loc = loc.view();
    lists.loclists = loclists.view();

    uint32_t length = 0;
    const uint8_t* expression = lists.find(0, 0x5, length, 5);
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(*expression, DW_OP_reg5);
    // The .debug_loclists list covers 0 to 0xf and the .debug_loc list 0x20 to 0x2f, so an address
    // from one range finds nothing when the version selects the other section.
    EXPECT_EQ(lists.find(0, 0x25, length, 5), nullptr);
    expression = lists.find(0, 0x25, length, 4);
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(*expression, DW_OP_reg6);
    EXPECT_EQ(lists.find(0, 0x5, length, 4), nullptr);
    // 0x25 lies in the .debug_loc list, so a null here shows that these versions are not treated
    // like version 4.
    for (uint32_t version : {0u, 1u, 6u})
        EXPECT_EQ(lists.find(0, 0x25, length, version), nullptr) << version;
}

// The address looked up, 0x108, lies within the range each complete entry states, so a null comes
// from the damage or the unread kind of entry, not from a miss.
TEST(DwarfLocationLists, UnreadEntriesAndCutListsFindNothing)
{
    struct Case {
        const char* what;
        uint32_t version;
        std::function<void(CraftedSection&)> write;
    };
    const Case cases[] = {
        {"a start-length entry", 5,
         [](CraftedSection& s) {
             s.u8(DW_LLE_start_length).u32(0x100).uleb(0x10).uleb(1).u8(DW_OP_reg0);
             // This pair would match by itself. That nothing is found shows that the search stops
             // at the start-length entry instead of stepping over it.
             s.u8(DW_LLE_offset_pair).uleb(0x100).uleb(0x110).uleb(1).u8(DW_OP_reg0).u8(DW_LLE_end_of_list);
         }},
        {"an expression past the section", 5,
         [](CraftedSection& s) { s.u8(DW_LLE_offset_pair).uleb(0x100).uleb(0x110).uleb(9).u8(DW_OP_reg0); }},
        {"an offset pair cut short", 5, [](CraftedSection& s) { s.u8(DW_LLE_offset_pair).u8(0x80); }},
        {"a base address cut short", 5, [](CraftedSection& s) { s.u8(DW_LLE_base_address).u16(0); }},
        {"a base-address selection", 4,
         [](CraftedSection& s) { s.u32(0xffffffff).u32(0).u32(0x100).u32(0x110).u16(1).u8(DW_OP_reg0); }},
        {"an expression past the section", 4,
         [](CraftedSection& s) { s.u32(0x100).u32(0x110).u16(0x8001).u8(DW_OP_reg0); }},
        {"a list without its end", 4, [](CraftedSection& s) { s.u32(0x100).u32(0x110).u8(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CraftedSection section;
        c.write(section);
        DwarfLocationLists lists;
        (c.version == 5 ? lists.loclists : lists.loc) = section.view();
        uint32_t length = 0;
        EXPECT_EQ(lists.find(0, 0x108, length, c.version), nullptr);
        // An offset equal to the section's size leaves no byte to read and must give null too.
        EXPECT_EQ(lists.find(static_cast<uint32_t>(section.size()), 0x108, length, c.version), nullptr);
    }
}

// Checks both outputs of dump(): the entries go to the given file, the hexadecimal bytes to
// standard output, which is why the latter is captured.
TEST(DwarfLocationLists, DumpsDebugLocEntryByEntry)
{
    CraftedSection loc;
    // This entry takes 4 + 4 + 2 + 2 = 12 bytes, so the end pair stands at 0xc. That pair and the
    // base selection after it have no length field and take 8 bytes each, which puts the last
    // entry at 0x1c.
    loc.u32(0x100).u32(0x200).u16(2).u8(DW_OP_lit0).u8(DW_OP_stack_value);
    loc.u32(0).u32(0);
    loc.u32(0xffffffff).u32(0x08000000);
    loc.u32(0x300).u32(0x400).u16(0x20); // its expression runs past the section
    DwarfLocationLists lists;
    lists.loc = loc.view();
    testing::internal::CaptureStdout();
    const std::string text = dumpText([&](FILE* f) { lists.dump(f); });
    const std::string hex = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, "offset  : 0x0\naddress1: 0x00000100\naddress2: 0x00000200\nlength  : 2\n"
                    "offset  : 0xc\naddress1: 0x00000000\naddress2: 0x00000000\n"
                    "offset  : 0x14\naddress1: 0xFFFFFFFF\naddress2: 0x08000000\n"
                    "offset  : 0x1c\naddress1: 0x00000300\naddress2: 0x00000400\nlength  : 32\n");
    // The section, then the one expression.
    EXPECT_EQ(std::count(hex.begin(), hex.end(), '\n'), 3 + 1);
    // 30 9F are the bytes of DW_OP_lit0 and DW_OP_stack_value. The last entry's expression lies
    // past the section, so its addresses and length are listed as text but no bytes are shown for
    // it, hence the single line for expressions above.
    EXPECT_EQ(hex.substr(hex.rfind(" 30 9F"), 6), " 30 9F");

    DwarfLocationLists none;
    // Without a section the dump is empty.
    EXPECT_EQ(dumpText([&](FILE* f) { none.dump(f); }), "");
}

namespace {

// With shapesSource this has to yield what the comparisons at the end ask for: at least three
// address ranges, five public names, five public types and forty location lookups. Edits that
// simplify the loops or drop definitions can bring the build below those counts.
const char* const appSource = "#include <stdint.h>\n"
                              "#include \"shapes.h\"\n"
                              R"(

volatile uint32_t ticks;
struct shape shapes[4];
static int32_t history[16];

static int32_t clamp(int32_t value, int32_t low, int32_t high)
{
    if (value < low)
        return low;
    return value > high ? high : value;
}

int32_t smooth(const int32_t* samples, uint32_t count)
{
    int64_t sum = 0;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t s = clamp(samples[i], -1000, 1000);
        sum += (int64_t)s * (int32_t)(i + 1);
        history[i & 15] = s;
        ticks = (uint32_t)sum;
    }
    return (int32_t)(sum >> 4);
}

int main(void)
{
    int32_t local[8];
    for (int i = 0; i < 8; ++i)
        local[i] = (int32_t)ticks * i;
    struct shape square = make_shape(SHAPE_SQUARE, 3);
    shapes[0] = square;
    return smooth(local, 8) + area(&shapes[0]) + (int)history[3];
}
)";

// Both C sources include this under the name optimised() gives it, so the two must agree. The
// typedef, the enumeration and the structure are types for .debug_pubtypes to list.
const char* const shapesHeader = R"(#ifndef SHAPES_H
#define SHAPES_H
#define SHAPE_LIMIT 16
#define SHAPE_SCALE (SHAPE_LIMIT * 2)
enum shape_kind { SHAPE_SQUARE, SHAPE_CIRCLE };
typedef unsigned short side_t;
struct shape {
    enum shape_kind kind;
    side_t side;
    unsigned flags : 3;
};
struct shape make_shape(enum shape_kind kind, int side);
int area(const struct shape* shape);
extern int shape_count;
#endif
)";

// Without main its unit's code lies in one section, so its lists hold
// addresses relative to the unit's low_pc; main goes to .text.startup, so
// the other unit has ranges and a base of 0.
const char* const shapesSource = "#include \"shapes.h\"\n"
                                 R"(
int shape_count;
typedef short ratio_t;
static ratio_t ratios[2] = {1, 3};

struct shape make_shape(enum shape_kind kind, int side)
{
    struct shape result = {kind, (side_t)side, 1};
    ++shape_count;
    return result;
}

int area(const struct shape* shape)
{
    int side = shape->side;
    int total = 0;
    for (int i = 0; i < side; ++i) {
        total += side * (int)ratios[shape->kind];
        if (total > SHAPE_SCALE)
            total = total * 2 - SHAPE_LIMIT;
    }
    return total;
}
)";

// The -O2 build with public names, in both byte orders.
const Program& optimised(bool bigEndian)
{
    const std::vector<SourceFile> sources = {
        {"app.c", appSource}, {"shapes.h", shapesHeader}, {"shapes.c", shapesSource}};
    // Version 4 puts the location lists in .debug_loc, -gpubnames asks for the name sections, and
    // -O2 makes variables change place, which gives them lists. The leading space separates these
    // options from the processor options they are appended to.
    const std::string flags = " -O2 -gdwarf-4 -gpubnames";
    // Both programs are constructed on the first call, whichever order it asks for, and live until
    // the process ends. The tests therefore share them, and the returned reference stays valid.
    static const Program little(sources, "-mcpu=cortex-m3 -mthumb" + flags);
    static const Program big(sources, "-mcpu=cortex-r4 -marm -mbig-endian" + flags);
    return bigEndian ? big : little;
}

using NameRecord = std::tuple<std::string, uint32_t, uint32_t, uint32_t>; // name, unit, unit size, entry

// Reads the tool's listing of a name section. The option chooses public names or public types; the
// result is sorted, which the caller's binary search relies on.
std::vector<NameRecord> dwarfdumpNames(const Program& program, const char* option)
{
    std::vector<NameRecord> records;
    uint32_t unit = 0;
    uint32_t unitSize = 0;
    for (const std::string& line : lines(program.dwarfdump(option))) {
        // A set's header line comes before its entries, so the unit read here applies to the lines
        // that follow until the next header.
        if (line.find("unit_offset = ") != std::string::npos) {
            unit = static_cast<uint32_t>(numberAfter(line, "unit_offset = "));
            unitSize = static_cast<uint32_t>(numberAfter(line, "unit_size = "));
        } else if (line.compare(0, 2, "0x") == 0 && line.find('"') != std::string::npos) {
            // Cuts from the first quote to the last. The number at the start of the line is the
            // entry's offset, and its conversion stops at the first character that is no
            // hexadecimal digit: 0x00000045 "main" gives main and 0x45.
            const size_t open = line.find('"');
            records.emplace_back(line.substr(open + 1, line.rfind('"') - open - 1), unit, unitSize,
                                 static_cast<uint32_t>(std::stoul(line, nullptr, 16)));
        }
    }
    std::sort(records.begin(), records.end());
    return records;
}

// The text llvm-dwarfdump-14 gives a location expression of an ARM program.
std::string dwarfdumpText(const ByteReader& reader, ByteCursor& cursor, size_t end)
{
    // Registers 13 to 15 have names on ARM: 13 is SP, 14 LR and 15 PC. The others are printed by
    // number, such as R7.
    auto registerName = [](uint32_t number) {
        static const char* const named[] = {"SP", "LR", "PC"};
        return number >= 13 && number <= 15 ? std::string(named[number - 13]) : "R" + std::to_string(number);
    };
    // The space in front is part of the result, so operands can be appended straight after the
    // operation's name.
    auto hex = [](uint64_t value) {
        char text[24];
        std::snprintf(text, sizeof text, " 0x%llx", static_cast<unsigned long long>(value));
        return std::string(text);
    };
    // 8 becomes " +8" and -4 becomes " -4"; the minus sign comes from the conversion itself.
    auto sign = [](int64_t value) { return (value >= 0 ? " +" : " ") + std::to_string(value); };
    std::string text;
    // The end is an offset in the reader, not a length, so a nested block can be rendered with the
    // same reader and cursor. The cursor itself is tested too, which stops the loop once it is no
    // longer valid.
    while (cursor && cursor.offset() < end) {
        if (!text.empty())
            text += ", ";
        const uint8_t op = reader.readU8(cursor);
        text += dwarfOperationName(op);
        if (op >= DW_OP_reg0 && op <= DW_OP_reg31) {
            text += " " + registerName(op - DW_OP_reg0);
        } else if (op >= DW_OP_breg0 && op <= DW_OP_breg31) {
            // The offset follows the register without a space, so the one sign() puts in front is
            // removed: register 13 with offset 8 reads "DW_OP_breg13 SP+8".
            text += " " + registerName(op - DW_OP_breg0) + sign(readSleb128(reader, cursor)).substr(1);
        } else if (op >= DW_OP_lit0 && op <= DW_OP_lit31) {
        } else {
            switch (op) {
            case DW_OP_addr:
            case DW_OP_const4u:
            case DW_OP_GNU_parameter_ref:
                text += hex(reader.readU32(cursor));
                break;
            case DW_OP_const1u:
            case DW_OP_deref_size:
            case DW_OP_pick:
                text += hex(reader.readU8(cursor));
                break;
            case DW_OP_const2u:
                text += hex(reader.readU16(cursor));
                break;
            case DW_OP_const1s:
                text += sign(reader.readS8(cursor));
                break;
            case DW_OP_const2s:
            case DW_OP_skip:
            case DW_OP_bra:
                text += sign(reader.readS16(cursor));
                break;
            case DW_OP_const4s:
                text += sign(reader.readS32(cursor));
                break;
            case DW_OP_constu:
            case DW_OP_plus_uconst:
            case DW_OP_piece:
                text += hex(readUleb128(reader, cursor));
                break;
            case DW_OP_consts:
            case DW_OP_fbreg:
                text += sign(readSleb128(reader, cursor));
                break;
            case DW_OP_bit_piece: {
                // Read in a statement of its own: C++ does not fix which operand of + is evaluated
                // first, and the size has to be read before the offset.
                const uint32_t size = readUleb128(reader, cursor);
                text += hex(size) + hex(readUleb128(reader, cursor));
                break;
            }
            case DW_OP_implicit_value: {
                // Prints the size and then each byte with two digits: a two-byte value 1 in
                // little-endian order reads " 0x2 0x01 0x00".
                const uint32_t size = readUleb128(reader, cursor);
                text += hex(size);
                for (uint32_t i = 0; i < size; ++i) {
                    char byte[8];
                    std::snprintf(byte, sizeof byte, " 0x%02x", reader.readU8(cursor));
                    text += byte;
                }
                break;
            }
            case DW_OP_entry_value:
            case DW_OP_GNU_entry_value: {
                // The nested call moves the same cursor, so this loop goes on right after the
                // block. A block holding just reg0 adds "(DW_OP_reg0 R0)" to the operation's name.
                const uint32_t size = readUleb128(reader, cursor);
                text += "(" + dwarfdumpText(reader, cursor, cursor.offset() + size) + ")";
                break;
            }
            case DW_OP_deref:
            case DW_OP_stack_value:
            case DW_OP_call_frame_cfa:
            case DW_OP_nop:
                break;
            default:
                // The operations between DW_OP_dup and DW_OP_ne that are not handled above have no
                // operands. For anything else the operand length is unknown and the rest cannot be
                // decoded, so the text ends in a marker that makes the comparison fail visibly.
                if (op < DW_OP_dup || op > DW_OP_ne)
                    return text + " <operands unknown to this test>";
            }
        }
    }
    return text;
}

// Renders a whole expression: the bytes get a reader of their own, and the end is their length.
std::string dwarfdumpText(const uint8_t* expression, uint32_t length, bool bigEndian)
{
    const ByteReader reader(expression, length, bigEndian);
    ByteCursor cursor;
    return dwarfdumpText(reader, cursor, length);
}

// The addresses are as printed, with the unit's base already added, and the end is exclusive.
struct ShownRange {
    uint32_t first;
    uint32_t end;
    std::string expression;
};

// Holds what a lookup needs besides the address: the list's offset in its section, the version
// that selects the section, and the base to subtract from the shown addresses.
struct ShownList {
    uint32_t unitVersion;
    uint32_t unitBase;
    uint32_t offset;
    std::vector<ShownRange> ranges;
};

// Each list of a DW_AT_location as llvm-dwarfdump-14 --debug-info shows it,
// with the unit's version and base address (its low_pc, which it adds to
// the addresses the list stores).
std::vector<ShownList> dwarfdumpLocationLists(const Program& program)
{
    // Goes through the dump line by line, remembering the current unit and whether the last lines
    // belonged to a list. Each list takes over the version and base read so far, which works
    // because the unit's own entry is printed before its children.
    std::vector<ShownList> lists;
    uint32_t version = 0;
    uint32_t base = 0;
    int entriesOfUnit = 0;
    bool inList = false;
    for (const std::string& line : lines(program.dwarfdump("--debug-info"))) {
        if (line.find(": Compile Unit:") != std::string::npos) {
            version = static_cast<uint32_t>(numberAfter(line, "version = "));
            // Back to 0 for a unit whose own entry shows no low_pc; otherwise it would inherit the
            // base of the unit before.
            base = 0;
            entriesOfUnit = 0;
        } else if (line.compare(0, 2, "0x") == 0 && line.find("DW_TAG_") != std::string::npos) {
            // While the count is 1, the lines describe the unit's own entry. Functions have a
            // low_pc too, and the test on this count keeps theirs from replacing the base.
            ++entriesOfUnit;
        } else if (entriesOfUnit == 1 && line.find("DW_AT_low_pc\t(") != std::string::npos) {
            base = static_cast<uint32_t>(numberAfter(line, "DW_AT_low_pc\t("));
        } else if (line.find("DW_AT_location\t(0x") != std::string::npos) {
            // A bracket followed by a number opens a list. An expression held in place begins with
            // an operation name there and does not match.
            lists.push_back({version, base, static_cast<uint32_t>(numberAfter(line, "DW_AT_location\t(")), {}});
            inList = true;
        } else if (inList) {
            const size_t open = line.find("[0x");
            const size_t close = line.find("): ");
            if (open == std::string::npos || close == std::string::npos) {
                inList = false;
                continue;
            }
            std::string expression = line.substr(close + 3);
            // The line of the last range also carries the bracket that closes the attribute.
            // "DW_OP_reg0 R0)" has one closing bracket too many, so it is removed and the list
            // ends; "DW_OP_GNU_entry_value(DW_OP_reg0 R0)" is balanced and stays whole.
            if (std::count(expression.begin(), expression.end(), ')') >
                std::count(expression.begin(), expression.end(), '(')) {
                expression.pop_back();
                inList = false;
            }
            const uint32_t first = static_cast<uint32_t>(std::stoul(line.substr(open + 1), nullptr, 16));
            // Skips the comma and the space, so the conversion starts at the 0x of the end
            // address.
            const uint32_t end =
                static_cast<uint32_t>(std::stoul(line.substr(line.find(", 0x", open) + 2), nullptr, 16));
            lists.back().ranges.push_back({first, end, expression});
        }
    }
    return lists;
}

} // namespace

// Converts the table's lengths to end addresses, the form the tool prints, and compares the two
// lists before looking up both ends of each range.
TEST(DwarfTablesOnGcc, AddressRangesEqualDwarfdump)
{
    for (bool bigEndian : byteOrders) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const Program& program = optimised(bigEndian);
        REQUIRE_PROGRAM(program);
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> shown; // start, end, unit
        uint32_t unit = 0;
        for (const std::string& line : lines(program.dwarfdump("--debug-aranges"))) {
            if (line.find("cu_offset = ") != std::string::npos)
                unit = static_cast<uint32_t>(numberAfter(line, "cu_offset = "));
            else if (line.compare(0, 3, "[0x") == 0)
                shown.emplace_back(std::stoul(line.substr(1), nullptr, 16),
                                   std::stoul(line.substr(line.find(", ") + 2), nullptr, 16), unit);
        }
        // Guards against a change in the tool's wording, which would leave this list empty and the
        // loop over it without effect.
        ASSERT_GE(shown.size(), 3u);
        std::sort(shown.begin(), shown.end());

        const DwarfSectionView aranges = program.section(".debug_aranges");
        DwarfAddressRangeTable table(bigEndian);
        table.load(aranges.data, aranges.size);
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> read;
        for (const auto& range : table.ranges())
            read.emplace_back(range->address, range->address + range->length, range->cuOffset);
        // Only the shown ranges were sorted, so the table has to be in address order by itself.
        EXPECT_EQ(read, shown);
        for (const auto& range : shown) {
            for (uint32_t address : {std::get<0>(range), std::get<1>(range) - 1}) {
                const DwarfAddressRange* found = table.find(address);
                ASSERT_NE(found, nullptr) << std::hex << address;
                EXPECT_EQ(found->cuOffset, std::get<2>(range));
            }
        }
    }
}

// Compares complete records, duplicates included, and then looks up each name. The same steps
// serve both name sections, since they share one format.
TEST(DwarfTablesOnGcc, PublicNamesAndTypesEqualDwarfdump)
{
    for (bool bigEndian : byteOrders) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const Program& program = optimised(bigEndian);
        REQUIRE_PROGRAM(program);
        for (const char* section : {"pubnames", "pubtypes"}) {
            SCOPED_TRACE(section);
            const std::vector<NameRecord> shown = dwarfdumpNames(program, (std::string("--debug-") + section).c_str());
            ASSERT_GE(shown.size(), 5u);
            const DwarfSectionView view = program.section((std::string(".debug_") + section).c_str());
            DwarfNameTable table(bigEndian);
            table.load(view.data, view.size);
            std::vector<NameRecord> read;
            for (const auto& entry : table.entries())
                read.emplace_back(entry->name.toStdString(), entry->cuOffset, entry->cuSize, entry->dieOffset);
            // Has to come before the records are sorted again below. The table orders by QString,
            // the records by the bytes of std::string, and the two orders may differ outside
            // ASCII.
            EXPECT_TRUE(std::is_sorted(read.begin(), read.end(), [](const NameRecord& a, const NameRecord& b) {
                return QString::fromStdString(std::get<0>(a)) < QString::fromStdString(std::get<0>(b));
            }));
            std::sort(read.begin(), read.end());
            EXPECT_EQ(read, shown);
            for (const NameRecord& record : shown) {
                const DwarfNameTableEntry* entry = table.find(QString::fromStdString(std::get<0>(record)));
                ASSERT_NE(entry, nullptr) << std::get<0>(record);
                const NameRecord found(std::get<0>(record), entry->cuOffset, entry->cuSize, entry->dieOffset);
                // For a repeated name find() may return any of its entries, so it is enough that
                // the one found is among the shown records. The search needs them sorted, as
                // dwarfdumpNames() returns them.
                EXPECT_TRUE(std::binary_search(shown.begin(), shown.end(), found)) << std::get<0>(record);
            }
        }
    }
}

// llvm-dwarfdump-14 shows a DWARF 4 list's ranges with the unit's base
// address added; the list stores them relative to it, and find() takes the
// address in the list's terms: shown address minus the unit's low_pc.
TEST(DwarfTablesOnGcc, LocationListsChooseTheExpressionDwarfdumpShows)
{
    for (bool bigEndian : byteOrders) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const Program& program = optimised(bigEndian);
        REQUIRE_PROGRAM(program);
        DwarfLocationLists lists;
        lists.bigEndian = bigEndian;
        lists.loc = program.section(".debug_loc");
        // The object gets both sections; the version passed to find() decides which of them is
        // read.
        lists.loclists = program.section(".debug_loclists");

        const std::vector<ShownList> shown = dwarfdumpLocationLists(program);
        // Collects the bases of the units that have lists, to prove at the end that both kinds of
        // unit were met.
        std::set<uint32_t> bases;
        int checked = 0;
        for (const ShownList& list : shown) {
            // The lookups below pass version 4, which would read another version's offset in the
            // wrong section.
            if (list.unitVersion != 4)
                continue;
            bases.insert(list.unitBase);
            for (const ShownRange& range : list.ranges) {
                // An empty range contains no address, and its end less one would lie before its
                // start.
                if (range.end <= range.first)
                    continue;
                for (uint32_t address : {range.first, range.end - 1}) {
                    uint32_t length = 0;
                    // With a base of 0x8000, a shown address of 0x8010 is looked up as 0x10; with
                    // a base of 0 the shown address is used unchanged.
                    const uint8_t* expression = lists.find(list.offset, address - list.unitBase, length, 4);
                    ASSERT_NE(expression, nullptr) << std::hex << list.offset << " at " << address;
                    // The text includes registers and operands, so this compares the full
                    // expression in either byte order, not just its operations.
                    EXPECT_EQ(dwarfdumpText(expression, length, bigEndian), range.expression)
                        << std::hex << list.offset << " at " << address;
                    ++checked;
                }
            }
        }
        // Two lookups are made per range, so this asks for at least twenty ranges that are not
        // empty.
        EXPECT_GE(checked, 40);
        EXPECT_EQ(bases.size(), 2u) << "a unit with base 0 and one with its low_pc";
    }
}
