/*
 * Checks the two-way table between code addresses and source lines. Rows go in through add, which
 * settles clashes at one address and keeps both the address order and the order within each file.
 * The queries are then tried in both directions: from an address to a line with its span, and from
 * a file and line to addresses. Rows and dumps are compared as text, so a wrong order fails as
 * visibly as a wrong value.
 */
#include "dwarf/SourceAddressMap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// "address:line:path" per row in address order.
std::string rowsOf(const SourceAddressMap& map)
{
    // Addresses come out in decimal, so 0x100 appears as 256, and each row ends in a blank, the
    // last one included.
    std::string text;
    for (const SourceLine* row : map.rows())
        text += std::to_string(row->address) + ":" + std::to_string(row->line) + ":" +
                row->file->path.toString().toStdString() + " ";
    return text;
}

std::string dumpOf(const SourceAddressMap& map)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    map.dump(stream);
    // The stream must be closed before buffer and size are used, as only a flush or close brings
    // them up to date. The buffer then belongs to the caller and has to be freed.
    fclose(stream);
    std::string text(buffer, size);
    free(buffer);
    return text;
}

TEST(SourceAddressMapTest, SameAddressKeepsTheGreaterLineOfOneFileAndTheFirstOfTwoFiles)
{
    for (bool greaterFirst : {false, true}) {
        SourceAddressMap map;
        map.add("/src/a.c", greaterFirst ? 9 : 4, 0x100);
        const SourceLine* kept = map.add("/src/a.c", greaterFirst ? 4 : 9, 0x100);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->line, 9);
        EXPECT_EQ(rowsOf(map), "256:9:/src/a.c ");
        ASSERT_EQ(map.files().size(), 1u);
        ASSERT_EQ(map.files()[0]->rows.size(), 1u);
        EXPECT_EQ(map.files()[0]->rows[0], kept);
    }

    SourceAddressMap map;
    const SourceLine* first = map.add("/src/b.c", 3, 0x200);
    EXPECT_EQ(map.add("/src/a.c", 7, 0x200), first);
    EXPECT_EQ(rowsOf(map), "512:3:/src/b.c ");
    // The second file's record is made all the same, without rows.
    ASSERT_EQ(map.files().size(), 2u);
    // Files are sorted by path, so /src/a.c is at index 0 although it was added second.
    EXPECT_TRUE(map.files()[0]->rows.empty());
}

TEST(SourceAddressMapTest, AddKeepsRowsByAddressFilesByPathAndEachFilesRowsByLine)
{
    SourceAddressMap map;
    // A path without a file name is refused with null and must not leave a file record behind.
    EXPECT_EQ(map.add(Path(), 5, 0x10), nullptr);
    EXPECT_EQ(map.add("/", 5, 0x10), nullptr);
    EXPECT_TRUE(map.files().empty());

    map.add("/z.c", 30, 0x30);
    map.add("/a.c", 12, 0x20);
    map.add("/z.c", 10, 0x40);
    map.add("/a.c", 11, 0x10);
    map.add("/z.c", 20, 0x50);
    // Same line as the row before but a lower address, added later; addressesOfLine must still
    // return 0x08 before 0x50.
    map.add("/z.c", 20, 0x08);
    EXPECT_EQ(rowsOf(map), "8:20:/z.c 16:11:/a.c 32:12:/a.c 48:30:/z.c 64:10:/z.c 80:20:/z.c ");
    ASSERT_EQ(map.files().size(), 2u);
    EXPECT_EQ(map.files()[0]->path, Path("/a.c"));
    std::vector<int32_t> lines;
    for (const SourceLine* row : map.files()[1]->rows)
        lines.push_back(row->line);
    EXPECT_EQ(lines, (std::vector<int32_t>{10, 20, 20, 30}));
    std::vector<uint32_t> addresses;
    EXPECT_TRUE(map.addressesOfLine("/z.c", 20, addresses));
    EXPECT_EQ(addresses, (std::vector<uint32_t>{0x08, 0x50}));
}

TEST(SourceAddressMapTest, RoomFollowsTheLineProgramsUpToAMillionRowsAndGrowsBy1024)
{
    SourceAddressMap small;
    small.reserve(3000);
    EXPECT_EQ(small.rows().capacity(), 3000u);
    EXPECT_EQ(small.files().capacity(), 3000u);
    SourceAddressMap map;
    // The requested room is capped at 1048576 entries, so a huge estimate can't claim memory to
    // match.
    map.reserve(size_t(1) << 30);
    EXPECT_EQ(map.rows().capacity(), 1048576u);
    EXPECT_EQ(map.files().capacity(), 1048576u);
    const Path file("/a.c");
    // Adds 1048575 rows, one fewer than there is room for, so the capacity must not have changed
    // yet.
    for (uint32_t address = 0; address < 1048575; ++address)
        map.add(file, 1, address);
    EXPECT_EQ(map.rows().capacity(), 1048576u);
    // This row fills the last free slot, and the capacity is already 1024 larger afterwards:
    // growth comes with the row that uses up the room, not with the one after it.
    map.add(file, 1, 1048575);
    EXPECT_EQ(map.rows().capacity(), 1048576u + 1024u);
}

TEST(SourceAddressMapTest, LineAtNeedsARowStartingThereAndSpansToTheNextRow)
{
    SourceAddressMap map;
    map.add("/a.c", 0, 0x100);
    map.add("/a.c", 8, 0x108);
    map.add("/b.c", 3, 0x120);

    Path file;
    int32_t line = -1;
    uint32_t first = 0, last = 0;
    // 0x104 lies within the first row's span, but lineAt accepts only an address at which a row
    // starts.
    EXPECT_FALSE(map.lineAt(0x104, file, line, first, last));
    // Line 0 borrows the next row's line.
    ASSERT_TRUE(map.lineAt(0x100, file, line, first, last));
    EXPECT_EQ(file, Path("/a.c"));
    EXPECT_EQ(line, 8);
    EXPECT_EQ(first, 0x100u);
    // The span ends one byte before the next row, at 0x108 - 1.
    EXPECT_EQ(last, 0x107u);
    ASSERT_TRUE(map.lineAt(0x120, file, line, first, last));
    EXPECT_EQ(file, Path("/b.c"));
    EXPECT_EQ(line, 3);
    EXPECT_EQ(first, 0x120u);
    // The last row has no successor to end it, so its span is the single address.
    EXPECT_EQ(last, 0x120u);
}

TEST(SourceAddressMapTest, LineInRangeTakesTheRowAtOrBeforeTheAddressInsideTheFunction)
{
    SourceAddressMap map;
    map.add("/a.c", 5, 0x100);
    map.add("/a.c", 6, 0x110);
    map.add("/b.c", 40, 0x200);
    map.add("/b.c", 41, 0x240);

    struct Case {
        uint32_t address, low, high;
        bool found;
        const char* file;
        int32_t line;
        uint32_t first, last;
    };
    const Case cases[] = {
        {0x0f0, 0x0f0, 0x1ff, false, "", 0, 0, 0},             // no row at or before
        {0x104, 0x100, 0x1ff, true, "/a.c", 5, 0x100, 0x10f},  // next row inside the function
        {0x114, 0x100, 0x1ff, true, "/a.c", 6, 0x110, 0x1ff},  // next row past the function
        {0x204, 0x200, 0x23f, true, "/b.c", 40, 0x200, 0x23f}, // next row at high + 1
        {0x204, 0x200, 0x240, true, "/b.c", 40, 0x200, 0x240}, // next row at high itself
        {0x1f8, 0x1f0, 0x1ff, false, "", 0, 0, 0},             // row before low, next past high
        {0x1f8, 0x1f0, 0x23f, true, "/b.c", 40, 0x1f0, 0x1ff}, // row before low, next inside
        {0x300, 0x2f0, 0x3ff, false, "", 0, 0, 0},             // last row before low, no next
    };
    for (const Case& c : cases) {
        Path file;
        int32_t line = 0;
        uint32_t first = 0, last = 0;
        SCOPED_TRACE(c.address);
        ASSERT_EQ(map.lineInRange(c.address, c.low, c.high, file, line, first, last), c.found);
        // The outputs are compared only after a successful lookup.
        if (!c.found)
            continue;
        EXPECT_EQ(file, Path(c.file));
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST(SourceAddressMapTest, AddressesOfLineFindsTheFileByPathOrByItsTrailingComponents)
{
    SourceAddressMap map;
    map.add("/build/proj/src/main.c", 10, 0x100);
    map.add("/build/proj/src/main.c", 10, 0x180);
    map.add("/build/proj/src/main.c", 11, 0x110);
    map.add("/build/proj/lib/main.c", 10, 0x400);
    map.add("/build/proj/src/util.c", 10, 0x500);

    struct Case {
        const char* file;
        int32_t line;
        bool found;
        std::vector<uint32_t> addresses;
    };
    // Without an exact path the record sharing the most trailing components wins.
    // /home/me/proj/lib/main.c shares three with the lib record and only main.c with the src one,
    // so it yields 0x400. Plain main.c shares one with both, and lib sorts before src.
    const Case cases[] = {
        {"/build/proj/src/main.c", 10, true, {0x100, 0x180}},
        {"/build/proj/src/main.c", 11, true, {0x110}},
        {"/build/proj/src/main.c", 12, false, {}},
        {"src/main.c", 10, true, {0x100, 0x180}},           // a suffix of the record's path
        {"/home/me/proj/lib/main.c", 10, true, {0x400}},    // the tree copied elsewhere
        {"C:\\work\\proj\\lib\\main.c", 10, true, {0x400}}, // the other separator
        {"main.c", 10, true, {0x400}},                      // a tie: the first path in order
        {"/build/proj/src/other.c", 10, false, {}},         // the file name must match
        {"/build/proj/src/util.c/", 10, true, {0x500}},     // normalised to the record's path
        {"", 10, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The 7 already in the vector shows that results are appended, and that a failed lookup
        // leaves the vector as it was.
        std::vector<uint32_t> addresses{7};
        ASSERT_EQ(map.addressesOfLine(c.file, c.line, addresses), c.found);
        std::vector<uint32_t> expected{7};
        expected.insert(expected.end(), c.addresses.begin(), c.addresses.end());
        EXPECT_EQ(addresses, expected);
    }

    // A record that only ends the given path, as a compiler run without a
    // compilation directory names it.
    SourceAddressMap relative;
    relative.add("src/main.c", 3, 0x20);
    std::vector<uint32_t> addresses;
    EXPECT_TRUE(relative.addressesOfLine("/home/me/proj/src/main.c", 3, addresses));
    EXPECT_EQ(addresses, std::vector<uint32_t>{0x20});
}

TEST(SourceAddressMapTest, DumpListsRowsByAddressThenEachFilesLines)
{
    SourceAddressMap map;
    map.add("/b.c", 7, 0x20);
    map.add("/a.c", 3, 0x30);
    map.add("/b.c", 2, 0x1a);
    EXPECT_EQ(dumpOf(map), "Addresses:\n"
                           "0x1a 2 /b.c\n"
                           "0x20 7 /b.c\n"
                           "0x30 3 /a.c\n"
                           "Sources:\n"
                           "File: /a.c\n"
                           "Line: 3 0x30\n"
                           "File: /b.c\n"
                           "Line: 2 0x1a\n"
                           "Line: 7 0x20\n");
    // Both headings are printed even when there are no rows.
    EXPECT_EQ(dumpOf(SourceAddressMap()), "Addresses:\nSources:\n");
}

} // namespace
