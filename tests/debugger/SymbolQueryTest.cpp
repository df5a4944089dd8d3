// The ELF/DWARF debugger's symbol side against the tools: every line-table
// row of the session program through the address queries beside addr2line,
// every source line's address beside gdb's "info line", the lines with code,
// symbols, the program image, loading and unloading, and the code ranges
// beside readelf's sections.
#include "RamDebugger.h"
#include "SessionPrograms.h"

#include "tests/target/RecordingHelper.h"
#include "tests/target/TestTarget.h"

#include "base/MemoryRange.h"
#include "objfile/ElfFile.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using sessionprograms::LineRow;
using sessionprograms::sessionProgram;

// Declaration order is part of the setup: target takes the helper's address and debugger takes the
// target's, so each must be constructed before, and destroyed after, the one that points to it.
// GoogleTest makes a new fixture for each test, so symbols loaded in one don't reach the next.
class SymbolQueries : public ::testing::Test {
protected:
    RecordingHelper helper;
    TestTarget target{&helper};
    RamDebugger debugger{&target};
};

TEST_F(SymbolQueries, EveryLineTableRowAgreesWithAddr2line)
{
    REQUIRE_SESSION_PROGRAMS();
    const std::string elf = sessionProgram(0);
    debugger.loadSymbols(Path(elf), 0);
    const std::vector<LineRow> rows = sessionprograms::lineRows(elf);
    ASSERT_GT(rows.size(), 60u);
    // An end-sequence row gives the first address past its sequence and no code of its own, so it
    // is left out of the starts. It still closes the row before it, which is why it goes into
    // bounds.
    std::set<uint32_t> starts;
    std::set<uint32_t> bounds; // starts and sequence ends
    for (const LineRow& row : rows) {
        if (!row.endSequence)
            starts.insert(row.address);
        bounds.insert(row.address);
    }
    // Each row start, and the halfword after it when that lies inside the row.
    std::vector<uint32_t> addresses;
    for (uint32_t start : starts) {
        addresses.push_back(start);
        // upper_bound finds where the row ends. With a start of 0x100 and the next bound at 0x104,
        // 0x102 is asked as well; with the next bound at 0x102 it would be another row's start, or
        // past the sequence, and is left out.
        const auto next = bounds.upper_bound(start);
        if (next != bounds.end() && start + 2 < *next)
            addresses.push_back(start + 2);
    }
    const std::map<uint32_t, int> expected = sessionprograms::addr2lineLines(elf, addresses);
    for (uint32_t address : addresses) {
        SCOPED_TRACE(testing::Message() << std::hex << address);
        Path objectFile, source;
        int line = 0;
        quint32 start = 0, end = 0;
        ASSERT_TRUE(debugger.sourceLocation(address, objectFile, source, line, start, end));
        EXPECT_EQ(line, expected.at(address));
        EXPECT_EQ(objectFile, Path(elf));
        EXPECT_EQ(debugger.sourceLineOfAddress(address), expected.at(address));
        EXPECT_LE(start, address);
        EXPECT_GE(end, address);
        Path exactFile;
        int exactLine = 0;
        // The exact lookup has to fail for the halfwords added inside rows, although
        // sourceLocation above finds their line. The count is 0 or 1 because starts is a set.
        EXPECT_EQ(debugger.lineAtExactAddress(address, exactFile, exactLine), starts.count(address) == 1);
    }

    // The lines with code are the table's distinct lines of the file.
    std::set<quint32> tableLines;
    for (const LineRow& row : rows) {
        if (!row.endSequence && row.file == "session.c")
            tableLines.insert(quint32(row.line));
    }
    QList<quint32> lines;
    debugger.linesWithCode(QString(), QString::fromStdString(sessionprograms::sessionSource()), lines);
    EXPECT_EQ(std::vector<quint32>(lines.begin(), lines.end()),
              std::vector<quint32>(tableLines.begin(), tableLines.end()));
    EXPECT_TRUE(debugger.sourceFiles(QString()).contains(QString::fromStdString(sessionprograms::sessionSource())));
}

TEST_F(SymbolQueries, EachLinesAddressIsGdbsInfoLine)
{
    REQUIRE_SESSION_PROGRAMS();
    const Path file(sessionprograms::sessionSource());
    const int last = int(lines(readFile(sessionprograms::sessionSource())).size());
    const std::string elf = sessionProgram(0);
    debugger.loadSymbols(Path(elf), 0);
    const std::map<int, uint32_t> gdb = sessionprograms::gdbLineAddresses(elf, "session.c", last);
    ASSERT_GT(gdb.size(), size_t(last) / 2);
    int withCode = 0;
    for (const auto& [line, address] : gdb) {
        // A line without code has the address 0xFFFFFFFF in gdb's map as in the debugger's
        // answers, so those lines are compared too. The count of real addresses then shows that
        // the agreement isn't all about lines without code.
        EXPECT_EQ(debugger.lowestAddressOfLine(QString(), file, line), address) << "line " << line;
        EXPECT_EQ(debugger.lineAddress(QString::fromStdString(elf), file, line), address) << "line " << line;
        withCode += address != 0xFFFFFFFF;
    }
    EXPECT_GT(withCode, 20);
    EXPECT_EQ(debugger.lowestAddressOfLine(QStringLiteral("/no/such.elf"), file, 103), 0xFFFFFFFFu);

    // The -O1 unit names its file "./session.c": the source's absolute path
    // finds it.
    RamDebugger optimised(&target);
    const std::string relative = sessionProgram(1);
    // A debugger of its own holds the second program alone, so the empty object-file name in the
    // query below can't be answered from the first program's symbols.
    optimised.loadSymbols(Path(relative), 0);
    const std::map<int, uint32_t> gdbOptimised = sessionprograms::gdbLineAddresses(relative, "session.c", last);
    for (const char* marker : {"sink = add(local, here.y);", "the stop in scale", "the innermost call"}) {
        const int line = sessionprograms::lineOf(marker);
        // Both checks come before the comparison: at() throws for a missing line, and two values
        // of 0xFFFFFFFF would count as agreement.
        ASSERT_TRUE(gdbOptimised.count(line)) << marker;
        ASSERT_NE(gdbOptimised.at(line), 0xFFFFFFFFu) << marker;
        EXPECT_EQ(optimised.lowestAddressOfLine(QString(), file, line), gdbOptimised.at(line)) << marker;
    }
}

TEST_F(SymbolQueries, FunctionAndDataSymbols)
{
    REQUIRE_SESSION_PROGRAMS();
    const std::string elf = debuggerfixtures::program();
    debugger.loadSymbols(Path(elf), 0);
    uint32_t label = 0, checksum = 0, object = 0;
    // Zero stands for not found. checksum loses bit 0, which a Thumb function symbol has set, to
    // give the address of its first instruction; the first sized symbol in initialised data serves
    // as the object.
    for (const debuggerfixtures::NmSymbol& symbol : debuggerfixtures::nmSymbols(elf)) {
        if (symbol.name == "spin_label")
            label = symbol.value;
        else if (symbol.name == "checksum")
            checksum = symbol.value & ~1u;
        else if (!object && (symbol.kind == 'D' || symbol.kind == 'd') && symbol.hasSize)
            object = symbol.value;
    }
    ASSERT_TRUE(label && checksum && object);

    // A global label in .text without a function type is a function here.
    QString name;
    quint32 start = 0;
    ASSERT_TRUE(debugger.functionSymbol(label + 2, name, start));
    EXPECT_EQ(name, QStringLiteral("spin_label"));
    EXPECT_EQ(start, label);
    // functionSymbol accepts an address inside a function and returns its start, while
    // functionNameAt wants the start itself: two bytes further on it finds nothing.
    EXPECT_TRUE(debugger.functionNameAt(checksum, name));
    EXPECT_EQ(name, QStringLiteral("checksum"));
    EXPECT_FALSE(debugger.functionNameAt(checksum + 2, name));
    EXPECT_FALSE(debugger.functionSymbol(0xFFFFFFFF, name, start));

    QString data;
    quint32 value = 0;
    EXPECT_TRUE(debugger.dataSymbol(object, data, value));
    EXPECT_EQ(value, object);
    EXPECT_FALSE(debugger.dataSymbol(object + 1, data, value));
    EXPECT_TRUE(debugger.symbolNames(QString(), true).contains(QStringLiteral("checksum")));
    // With true the label without a function type is left out, although functionSymbol counts it
    // as a function; with false it is listed.
    EXPECT_FALSE(debugger.symbolNames(QString(), true).contains(QStringLiteral("spin_label")));
    EXPECT_TRUE(debugger.symbolNames(QString(), false).contains(QStringLiteral("spin_label")));
}

TEST_F(SymbolQueries, TheImageAndTheFileOfAnAddress)
{
    REQUIRE_SESSION_PROGRAMS();
    const std::string elf = sessionProgram(0);
    debugger.loadSymbols(Path(elf), 0);
    ElfFile file(false);
    file.load(Path(elf));
    const ElfProgramHeader* code = nullptr;
    // The first loadable segment with bytes in the file is taken; a file size of 0 would put
    // lastTwo in front of the segment.
    for (const ElfProgram& program : file.programs()) {
        if (program.header->p_type == Elf::PT_LOAD && program.header->p_filesz && !code)
            code = program.header;
    }
    ASSERT_TRUE(code);
    const quint32 lastTwo = code->p_vaddr + code->p_filesz - 2;
    uint8_t bytes[4] = {};
    ASSERT_TRUE(debugger.readImage(lastTwo, 2, bytes));
    const uint8_t* image = file.image() + code->p_offset + code->p_filesz - 2;
    EXPECT_EQ(bytes[0], image[0]);
    EXPECT_EQ(bytes[1], image[1]);
    // Two of these four bytes lie past the segment's file contents, and the whole read is refused
    // rather than cut short. The next address plus 4 wraps to 2, which a check of the end alone
    // would let through.
    EXPECT_FALSE(debugger.readImage(lastTwo, 4, bytes));
    EXPECT_FALSE(debugger.readImage(0xFFFFFFFE, 4, bytes));

    // One file answers for addresses outside its segments; of two, neither.
    QString name;
    quint32 start = 0;
    EXPECT_TRUE(debugger.functionSymbol(0x30000000, name, start));
    debugger.loadSymbols(Path(debuggerfixtures::program()), 0);
    EXPECT_FALSE(debugger.functionSymbol(0x30000000, name, start));
    EXPECT_TRUE(debugger.functionSymbol(start, name, start));
}

TEST_F(SymbolQueries, LoadingKeepsOneEntryPerFile)
{
    REQUIRE_SESSION_PROGRAMS();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("copy.elf"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(sessionProgram(0)), copy));
    const Path a(copy);
    const Path b(sessionProgram(1));

    debugger.loadSymbols(a, 0);
    debugger.loadSymbols(b, 0);
    // The file loaded last comes first. Loading the unchanged one again below leaves this order as
    // it is, while the rebuilt one moves to the front.
    EXPECT_EQ(debugger.loadedFiles(), (QList<Path>{b, a}));

    // The unchanged file again: one entry, the extra reference given back.
    ElfDwarfFile* first = debugger.fileByName(copy);
    debugger.loadSymbols(a, 0);
    EXPECT_EQ(debugger.loadedFiles(), (QList<Path>{b, a}));
    EXPECT_EQ(debugger.cache.references(first), 1);

    // An object-file view is made once and outlives the unloading of its
    // file; unloading everything releases it.
    ObjectFileInterface* view = debugger.objectFileInterface(a);
    ASSERT_TRUE(view);
    EXPECT_EQ(debugger.objectFileInterface(a), view);
    EXPECT_EQ(debugger.interfacesMade, 1);

    // Rebuilt: the new file replaces the old entry.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(sessionProgram(1)), copy));
    QFile touched(copy);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    touched.close();
    debugger.loadSymbols(a, 0);
    EXPECT_EQ(debugger.loadedFiles(), (QList<Path>{a, b}));
    EXPECT_NE(debugger.fileByName(copy), first);
    EXPECT_EQ(debugger.cache.references(first), 1) << "the view's own reference";

    debugger.unloadSymbols(a);
    EXPECT_EQ(debugger.loadedFiles(), QList<Path>{b});
    EXPECT_EQ(debugger.interfacesReleased, 0);
    // An empty path unloads all files. Only then is the view released, and with it the last
    // reference that kept the replaced file in the cache, so the cache ends empty.
    debugger.unloadSymbols(Path());
    EXPECT_TRUE(debugger.loadedFiles().isEmpty());
    EXPECT_EQ(debugger.interfacesReleased, 1);
    EXPECT_EQ(debugger.cache.size(), 0);
}

TEST_F(SymbolQueries, CodeRangesAreTheExecutableSectionsMerged)
{
    REQUIRE_SESSION_PROGRAMS();
    MemoryRangeList expected;
    for (const std::string& elf : {sessionProgram(0), debuggerfixtures::program()}) {
        debugger.loadSymbols(Path(elf), 0);
        for (const debuggerfixtures::SectionRow& row : debuggerfixtures::readelfSections(elf)) {
            // A range's end is its last byte: 0x40 bytes at 0x100 give 0x100 to 0x13F. A section
            // of size 0 would give an end below its start, so it is skipped.
            if (row.flags.find('X') != std::string::npos && row.size)
                expected.add(row.address, row.address + row.size - 1, true);
        }
    }
    MemoryRangeList ranges;
    debugger.codeRanges(ranges);
    ASSERT_EQ(ranges.count(), expected.count());
    ASSERT_GE(ranges.count(), 2);
    for (int i = 0; i < ranges.count(); ++i) {
        EXPECT_EQ(ranges.at(i)->low(), expected.at(i)->low());
        EXPECT_EQ(ranges.at(i)->high(), expected.at(i)->high());
    }
}

} // namespace
