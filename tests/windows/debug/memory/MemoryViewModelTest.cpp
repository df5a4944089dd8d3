// The memory view's arithmetic without a widget: digits, texts, the cells of
// a refresh, the grid, hit tests, copy texts, tool tips and value entry.

#include "windows/debug/memory/MemoryViewModel.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A model of count cells of the width at the start, 16 fixed columns unless
// given, each cell holding its index.
MemoryViewModel filled(quint32 start, int cellBytes, quint32 count, int columns = 16)
{
    MemoryViewModel model;
    // setRange takes the count by reference and may change it, so the loop below runs over the
    // count it leaves.
    model.setRange(start, 8, cellBytes, count, columns, 200, 10);
    for (quint32 i = 0; i < count; ++i)
        model.setEntry(start + i * quint32(cellBytes), i);
    return model;
}

} // namespace

TEST(MemoryViewModel, DigitsByRadixAndWidth)
{
    // Each row gives a radix code and the characters a cell of 1, 2 and 4 bytes needs for its
    // longest value. Octal 377 takes 3, decimal 4294967295 takes 10. Code 11 is signed decimal,
    // where the minus counts too: -128 takes 4 and -2147483648 takes 11.
    struct Row {
        int code;
        int digits[3];
    } rows[] = {{2, {8, 16, 32}}, {8, {3, 6, 11}}, {10, {3, 5, 10}}, {11, {4, 6, 11}}, {16, {2, 4, 8}}};
    for (const Row& row : rows) {
        int i = 0;
        for (int bytes : {1, 2, 4}) {
            MemoryViewModel model;
            model.setRadix(row.code);
            quint32 count = 1;
            model.setRange(0, 8, bytes, count, 1, 100, 1);
            EXPECT_EQ(model.digits(), row.digits[i++]) << row.code << " " << bytes;
            EXPECT_EQ(model.placeholder(), QString(model.digits(), QLatin1Char('-')));
        }
    }
}

TEST(MemoryViewModel, CellTexts)
{
    MemoryViewModel bytes = filled(0, 1, 1);
    bytes.setRadix(11);
    // 0xFB is 251, and 251 - 256 is -5, padded on the left to the four characters of a signed
    // byte.
    EXPECT_EQ(bytes.formatCell(0xFB), QStringLiteral("  -5"));
    MemoryViewModel words = filled(0, 4, 1);
    words.setRadix(16);
    EXPECT_EQ(words.formatCell(0xAB), QStringLiteral("000000AB"));
    EXPECT_EQ(words.formatCell(0xDEADBEEF), QStringLiteral("DEADBEEF"));
    EXPECT_EQ(words.formatAddress(0x1000), QStringLiteral("00001000"));
    EXPECT_EQ(MemoryViewModel::plainDisplayChar('A'), QLatin1Char('A'));
    EXPECT_EQ(MemoryViewModel::plainDisplayChar(0x07), QLatin1Char('.'));
}

TEST(MemoryViewModel, RefreshMarksOnlyValuesThatDifferFromTheLastRead)
{
    MemoryViewModel model;
    quint32 count = 4;
    model.setRange(0x100, 8, 1, count, 4, 100, 1);
    for (quint32 i = 0; i < 4; ++i)
        model.setEntry(0x100 + i, i);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(model.entry(i).flags & MemoryViewEntry::Changed) << "a first reading is never changed";

    // The same start and layout again begins a second reading that is compared with the first.
    // Cell 1 goes from 1 to 9, cells 0 and 3 repeat their values, and cell 2 gets no entry at all.
    model.setRange(0x100, 8, 1, count, 4, 100, 1);
    model.setEntry(0x100, 0);
    model.setEntry(0x101, 9);
    model.setEntry(0x103, 3);
    EXPECT_FALSE(model.entry(0).flags & MemoryViewEntry::Changed);
    EXPECT_TRUE(model.entry(1).flags & MemoryViewEntry::Changed);
    EXPECT_FALSE(model.isRead(2)) << "a failed read shows the placeholder";
    EXPECT_EQ(model.entry(2).value, 2u) << "and keeps its old value";
    EXPECT_FALSE(model.entry(3).flags & MemoryViewEntry::Changed);

    // A new start address forgets the old values.
    model.setRange(0x200, 8, 1, count, 4, 100, 1);
    // Cell 1 held 9 before, but at address 0x101, so 77 here counts as a first reading.
    model.setEntry(0x201, 77);
    EXPECT_FALSE(model.entry(1).flags & MemoryViewEntry::Changed);
    // setEntry returns the index of the cell it filled, or -1. The four cells end at 0x203.
    EXPECT_EQ(model.setEntry(0x204, 1), -1) << "outside the range";
}

TEST(MemoryViewModel, CountsAndAddresses)
{
    MemoryViewModel model;
    quint32 count = 0;
    // A count of 0 asks for an automatic size, and setRange writes the result back: 16 columns by
    // 4 rows.
    model.setRange(0, 8, 1, count, 16, 200, 4);
    EXPECT_EQ(count, 64u) << "an automatic size takes columns x rows";
    EXPECT_TRUE(model.autoSize());

    // The range runs over the top of the address space: eight cells lie below the wrap, so address
    // 0x3 is cell 8 + 3 = 11.
    MemoryViewModel wrap = filled(0xFFFFFFF8, 1, 16);
    EXPECT_EQ(wrap.cellAddress(0), 0xFFFFFFF8u);
    EXPECT_EQ(wrap.cellAddress(15), 0x00000007u);
    EXPECT_EQ(wrap.setEntry(0x3, 5), 11);

    quint32 huge = 0xFFFFFFFF;
    MemoryViewModel big;
    big.setRange(0, 8, 4, huge, 300, 100, 1);
    EXPECT_EQ(big.columns(), 256) << "columns stop at 256";
    EXPECT_LE(quint32(big.count()), MemoryViewModel::MaxCells) << "the buffer stays bounded";
}

TEST(MemoryViewModel, GroupsAndGrid)
{
    // Groups span 8 bytes, which is 8 one-byte cells or 2 four-byte cells. A row of just 8 bytes
    // would be a single group, so it reports 0 and gets no extra gap.
    EXPECT_EQ(filled(0, 1, 32, 16).groupSize(), 8);
    EXPECT_EQ(filled(0, 1, 32, 8).groupSize(), 0);
    EXPECT_EQ(filled(0, 4, 32, 2).groupSize(), 0);
    EXPECT_EQ(filled(0, 4, 32, 4).groupSize(), 2);
    MemoryViewModel automatic;
    quint32 count = 16;
    // Zero columns lets the model choose them from the width, and such a layout is not grouped.
    automatic.setRange(0, 8, 1, count, 0, 200, 1);
    EXPECT_EQ(automatic.groupSize(), 0);

    const MemoryViewModel model = filled(0x1000, 1, 32);
    // A row is 8 address digits, a gap of 2, 16 cells of 2 digits with 15 gaps between them and 1
    // more for the group, which ends at 58. Another gap of 2 puts the text at 60, and its 16
    // characters end the row at 76.
    EXPECT_EQ(model.totalChars(), 76);
    EXPECT_EQ(model.textColumn(0), 60);
    EXPECT_EQ(model.totalRows(), 2);
}

TEST(MemoryViewModel, HitTest)
{
    const MemoryViewModel model = filled(0x1000, 1, 32);
    struct Row {
        int column, row, cell;
        bool displayed, inText, onCharacter;
        int digit;
    } rows[] = {
        {9, 0, -1, false, false, false, 0},  // the address gap
        {10, 0, 0, true, false, true, 0},    // first digit of cell 0
        {11, 0, 0, true, false, true, 1},    // second digit
        {12, 0, 0, true, false, false, 2},   // the gap after cell 0
        {32, 0, 7, true, false, true, 1},    // cell 7
        {34, 0, 7, true, false, false, 2},   // the group's extra gap
        {35, 0, 8, true, false, true, 0},    // cell 8 after it
        {60, 1, 16, true, true, true, 0},    // text of the second row
        {75, 0, 15, true, true, true, 0},    // last text character
        {76, 0, -1, false, false, false, 0}, // past the row
    };
    for (const Row& r : rows) {
        const MemoryViewHit hit = model.hitTest(r.column, r.row);
        EXPECT_EQ(hit.displayed, r.displayed) << r.column;
        // When nothing is displayed the other fields are left unchecked; the same goes for the
        // digit of a hit in the text column.
        if (!r.displayed)
            continue;
        EXPECT_EQ(hit.cell, r.cell) << r.column;
        EXPECT_EQ(hit.inText, r.inText) << r.column;
        EXPECT_EQ(hit.onCharacter, r.onCharacter) << r.column;
        if (!r.inText) {
            EXPECT_EQ(hit.digit, r.digit) << r.column;
        }
    }
    MemoryViewModel dataOnly = filled(0, 1, 16, 8);
    dataOnly.setDisplayMode(DataOnly);
    EXPECT_FALSE(dataOnly.hitTest(dataOnly.totalChars() + 1, 0).displayed);
}

TEST(MemoryViewModel, RowsCopyAsHexdumpDoes)
{
    const MemoryViewModel model = filled(0x1000, 1, 32);
    const QString rows = model.rowsText(0, -1, -1, QString());
    EXPECT_EQ(rows.split(QLatin1Char('\n')).first(),
              QStringLiteral("00001000  00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  ................"));

    QTemporaryDir dir;
    QByteArray bytes;
    // Bytes 0x30 to 0x4F are all printable and hold neither a bar nor a lower-case letter, so
    // removing bars and upper-casing the hexdump lines below leaves their text column intact.
    for (int i = 0; i < 32; ++i)
        bytes.append(char(i + 0x30));
    QFile file(dir.filePath(QStringLiteral("block")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the bytes to disk before hexdump opens the file.
    file.close();
    QProcess hexdump;
    hexdump.start(QStringLiteral("hexdump"), {QStringLiteral("-C"), file.fileName()});
    // Also taken when the program cannot be started. The fixed row above has been checked by then.
    if (!hexdump.waitForFinished(10000) || hexdump.exitCode() != 0)
        GTEST_SKIP() << "hexdump is not installed";
    MemoryViewModel same;
    quint32 count = 32;
    same.setRange(0, 8, 1, count, 16, 200, 2);
    for (int i = 0; i < 32; ++i)
        same.setEntry(quint32(i), quint8(bytes[i]));
    QStringList expected;
    for (QString line : QString::fromLatin1(hexdump.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Drops hexdump's closing line, which holds only the end offset, and the empty piece after
        // the last line break.
        if (line.count(QLatin1Char('|')) != 2)
            continue;
        line.remove(QLatin1Char('|'));
        expected << line.toUpper();
    }
    QStringList actual = same.rowsText(0, -1, -1, QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Must stop the test on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]);
}

TEST(MemoryViewModel, SelectionCopiesCellsInTheViewsRadix)
{
    MemoryViewModel model;
    quint32 count = 3;
    model.setRange(0x10, 8, 1, count, 16, 200, 1);
    model.setEntry(0x10, 0x01);
    model.setEntry(0x11, 0xFF);
    // The ends are set in reverse order, and 0x12 was given no entry, so the texts must run from
    // the low address up and show a placeholder for the last cell.
    model.selection().setAddress(0, 0x12);
    model.selection().setAddress(1, 0x10);
    EXPECT_EQ(model.selectionText(false), QStringLiteral("01 FF --"));
    EXPECT_EQ(model.selectionText(true), QStringLiteral(".") + QChar(0xFF) + QStringLiteral("-"));
    model.setRadix(10);
    // Copied numbers lose their padding, 1 rather than two blanks and 1, while the unread cell
    // keeps all three dashes.
    EXPECT_EQ(model.selectionText(false), QStringLiteral("1 255 ---"));
    EXPECT_EQ(model.selectionStart(), 0x10u);
    EXPECT_EQ(model.selectionEnd(), 0x12u);

    MemoryViewModel words = filled(0x1000, 4, 4, 4);
    words.selectAll();
    // The end is the address of the last selected byte, 0x100F, so the length needs the 1 added: 4
    // cells of 4 bytes are 16.
    EXPECT_EQ(words.selectionEnd() + 1 - words.selectionStart(), 16u);
}

TEST(MemoryViewModel, SelectionValueType)
{
    MemoryWindowViewSelection selection;
    // Only ends 0 and 1 exist; setting another index is ignored and its address reads as 0.
    selection.setAddress(2, 5);
    selection.setAddress(-1, 5);
    EXPECT_FALSE(selection.isSet(2));
    EXPECT_FALSE(selection.isSet(-1));
    EXPECT_EQ(selection.address(2), 0u);
    selection.setAddress(0, 0x40);
    selection.setAddress(1, 0x10);
    EXPECT_TRUE(selection.isComplete());
    EXPECT_EQ(selection.low(), 0x10u);
    EXPECT_EQ(selection.high(), 0x40u);
    // Clearing drops the set marks but leaves the addresses in place.
    selection.clear();
    EXPECT_FALSE(selection.isComplete());
    EXPECT_EQ(selection.address(0), 0x40u);
    // End 0 still holds 0x40. Compared as signed numbers, 0x80000000 would be negative and lose to
    // it.
    selection.setAddress(1, 0x80000000u);
    EXPECT_EQ(selection.high(), 0x80000000u) << "addresses compare unsigned";

    MemoryWindowViewPosition position;
    EXPECT_FALSE(position.isValid());
    EXPECT_TRUE(MemoryWindowViewPosition(0, 0).isValid());
    EXPECT_FALSE(MemoryWindowViewPosition(5, -1).isValid());
    MemoryWindowViewPosition p(3, 4);
    // Invalidating leaves the line readable, so callers must ask isValid rather than judge by the
    // line.
    p.invalidate();
    EXPECT_FALSE(p.isValid());
    EXPECT_EQ(p.line(), 4);
}

TEST(MemoryViewModel, ToolTipText)
{
    MemoryViewModel model;
    quint32 count = 4;
    model.setRange(0x2000, 8, 2, count, 4, 200, 1);
    model.setEntry(0x2000, 0x00AB);
    MemoryViewTipRows hexOnly;
    hexOnly.hexadecimal = true;
    // Column 10 is the first digit of cell 0, after 8 address digits and the gap of 2.
    MemoryViewHit hit = model.hitTest(10, 0);
    bool valuePart = false;
    const QString tip = model.toolTipText(hit, hexOnly, QStringLiteral("#123456"), &valuePart);
    EXPECT_TRUE(valuePart);
    EXPECT_TRUE(tip.contains(QStringLiteral("<u>00002000</u>")));
    EXPECT_TRUE(tip.contains(QStringLiteral("<b>hexadecimal</b>")));
    EXPECT_TRUE(tip.contains(QStringLiteral("&nbsp;00AB</font>")));
    // One value row, since only the hexadecimal setting is on.
    EXPECT_EQ(tip.count(QStringLiteral("<tr><td align")), 1);
    EXPECT_TRUE(model.toolTipText(hit, MemoryViewTipRows(), QStringLiteral("#000000")).isEmpty())
        << "no settings and no selection: no tip";

    MemoryViewModel bytes = filled(0, 1, 1);
    bytes.setEntry(0, 0xFF);
    MemoryViewTipRows signs;
    signs.decimal = signs.unsignedDecimal = true;
    const QString signsTip = bytes.toolTipText(bytes.hitTest(10, 0), signs, QStringLiteral("#000000"));
    EXPECT_TRUE(signsTip.contains(QStringLiteral("&nbsp;-1</font>")));
    EXPECT_TRUE(signsTip.contains(QStringLiteral("&nbsp;255</font>")));

    MemoryViewModel words;
    count = 4;
    // The cells start off a word boundary. The tip widens the selection to whole four-byte words:
    // 0x1001 goes down to 0x1000 and 0x1005 up to 0x1007, which makes 8 bytes.
    words.setRange(0x1001, 8, 4, count, 4, 200, 1);
    words.selection().setAddress(0, 0x1001);
    words.selection().setAddress(1, 0x1005);
    const QString range = words.toolTipText(words.hitTest(10, 0), MemoryViewTipRows(), QStringLiteral("#000000"));
    EXPECT_TRUE(range.contains(QStringLiteral("<u>00001000</u> to <u>00001007</u>")));
    EXPECT_TRUE(range.contains(QStringLiteral("8 bytes selected")));
}

TEST(MemoryViewModel, ValueEntry)
{
    MemoryViewModel hex = filled(0, 1, 2);
    hex.setEntry(0, 0x12);
    quint32 value = 0;
    // Digit 0 is the most significant one, so F typed there turns 0x12 into 0xF2.
    ASSERT_TRUE(hex.overwriteDigit(0, 0, 15, value));
    EXPECT_EQ(value, 0xF2u);
    // overwriteDigit only computes the new value. Without storing it, the next digit would be
    // placed into 0x12 and give 0x17 instead of 0xF7.
    hex.storeEntry(0, value);
    ASSERT_TRUE(hex.overwriteDigit(0, 1, 7, value));
    EXPECT_EQ(value, 0xF7u);
    EXPECT_FALSE(hex.overwriteDigit(0, 0, 16, value)) << "G is no hexadecimal digit";

    MemoryViewModel decimal = filled(0, 1, 1);
    decimal.setRadix(10);
    QString pending;
    // The pending text carries over from step to step. 1234 exceeds a byte's 255, so the 4 is
    // refused and the text stays 123, which is why the first backspace gives 12. Removing the last
    // digit yields 0.
    struct Step {
        int digit;
        bool backspace;
        bool accepted;
        quint32 value;
    } steps[] = {{1, false, true, 1},  {2, false, true, 12}, {3, false, true, 123}, {4, false, false, 123},
                 {-1, true, true, 12}, {-1, true, true, 1},  {-1, true, true, 0}};
    for (const Step& step : steps) {
        quint32 written = 123;
        EXPECT_EQ(decimal.decimalEntry(pending, step.digit, step.backspace, false, written), step.accepted);
        if (step.accepted) {
            EXPECT_EQ(written, step.value);
        }
    }

    MemoryViewModel signedBytes = filled(0, 1, 1);
    signedBytes.setRadix(11);
    pending.clear();
    // A minus alone is accepted and kept as pending text, ready for the digit that follows.
    ASSERT_TRUE(signedBytes.decimalEntry(pending, -1, false, true, value));
    EXPECT_EQ(pending, QStringLiteral("-"));
    ASSERT_TRUE(signedBytes.decimalEntry(pending, 5, false, false, value));
    // The value comes back sign-extended to 32 bits; its low byte, 0xFB, is what the one-byte cell
    // takes.
    EXPECT_EQ(value, 0xFFFFFFFBu & 0xFFFFFFFFu);
    EXPECT_EQ(value & 0xFF, 0xFBu);
    pending = QStringLiteral("-12");
    EXPECT_FALSE(signedBytes.decimalEntry(pending, 9, false, false, value)) << "-129 does not fit a byte";

    MemoryViewModel words = filled(0, 4, 1);
    words.setRadix(10);
    // Adding the 6 makes 4294967296, one more than the largest 32-bit value.
    pending = QStringLiteral("429496729");
    EXPECT_FALSE(words.decimalEntry(pending, 6, false, false, value)) << "text past 32 bits is refused, not 0";
}
