// The ARM disassembler against objdump: the fixture's code section, and a
// section of ARM code, Thumb code and data in both byte orders whose mapping
// symbols say which is which, one that reaches the top of the address space;
// single instructions with their branch targets.
#include "DebuggerFixtures.h"

#include "debugger/ArmDisassembler.h"
#include "objfile/ElfFile.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace debuggerfixtures;

namespace {

// Each instruction line of a section listing: "%8x:\t<bytes>\t<text>".
struct ListedLine {
    uint32_t address;
    std::string bytes;
    std::string mnemonic;
    // Empty when nothing follows the mnemonic on the line.
    std::string operands;
};

// Rows are keyed by address, so a later line at the same address replaces an earlier one.
std::map<uint32_t, ListedLine> listedLines(const QStringList& lines)
{
    std::map<uint32_t, ListedLine> listed;
    // "fffffffc:\t2001\tmovs\tr0, #1" splits into fffffffc, 2001, movs and "r0, #1"; the last tab
    // is optional for instructions without operands.
    const QRegularExpression pattern(QStringLiteral("^ *([0-9a-f]+):\\t([0-9a-f ]+)\\t([^\\t]+)\\t?(.*)$"));
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = pattern.match(line);
        // Label lines such as "000080b4 <main>:" have no colon and tab right after the address, so
        // they drop out here.
        if (!match.hasMatch())
            continue;
        ListedLine row{hexValue(match.captured(1).toStdString()), match.captured(2).toStdString(),
                       match.captured(3).toStdString(), match.captured(4).toStdString()};
        listed[row.address] = row;
    }
    return listed;
}

// Lists every executable section and compares each instruction with
// objdump's: address, length, mnemonic, and for data the value.
void expectObjdumpsListing(const std::string& path, bool bigEndian, size_t minimum)
{
    ElfFile elf(false);
    elf.load(Path(path));
    ArmDisassembler disassembler(bigEndian);
    // The listing and its map grow together over the loop, so the map's line numbers run on from
    // one section to the next.
    QStringList lines;
    DisassemblyLineMap lineMap;
    for (uint32_t i = 0; i < elf.sectionCount(); ++i) {
        const ElfSection& section = *elf.section(i);
        // objdump -d also lists just the sections that hold code, so data sections must stay out
        // for the counts to agree.
        if (section.header->sh_flags & Elf::SHF_EXECINSTR)
            disassembler.disassembleSection(elf, section, lines, lineMap);
    }
    // Sections arrive in header order, which need not be address order; sort before the address
    // lookups below.
    lineMap.sort();
    const std::map<uint32_t, ListedLine> listed = listedLines(lines);
    const std::map<uint32_t, ObjdumpInstruction> objdump = objdumpInstructions(path);
    // An objdump that failed or printed nothing would leave the loop below with nothing to
    // compare, and the test would pass; the minimum prevents that. A failed ASSERT leaves this
    // helper but not the test that called it.
    ASSERT_GE(objdump.size(), minimum);
    // Equal counts, together with finding each objdump address in the listing below, mean that
    // both cover the same addresses.
    EXPECT_EQ(listed.size(), objdump.size());
    for (const auto& [address, expected] : objdump) {
        SCOPED_TRACE(QString::asprintf("0x%x ", address).toStdString() + expected.mnemonic);
        const auto row = listed.find(address);
        // Fatal, because row is dereferenced further down.
        ASSERT_NE(row, listed.end());
        uint32_t line = 0;
        ASSERT_TRUE(lineMap.lineForAddress(address, line));
        uint32_t mappedAddress = 0;
        uint32_t length = 0;
        // Goes back from the line to its instruction to get the length, which must equal the
        // number of bytes objdump printed.
        ASSERT_TRUE(lineMap.addressForLine(line, mappedAddress, length));
        EXPECT_EQ(length, expected.length);
        // The map counts lines from 1 and the QStringList from 0.
        EXPECT_TRUE(lines[int(line) - 1].contains(QString::fromStdString(row->second.mnemonic)));
        // Both sides are reduced to one spelling: objdump's "bcc.n" loses its qualifier and
        // becomes "blo", which matches Capstone's "blo".
        EXPECT_EQ(baseMnemonic(row->second.mnemonic), baseMnemonic(expected.mnemonic));
        // Data directives such as .word begin with a dot, and their operands are written alike by
        // both tools.
        if (expected.mnemonic[0] == '.') {
            EXPECT_EQ(row->second.operands, expected.operands);
        }
    }
}

} // namespace

TEST(ArmDisassembler, FixtureCodeSectionMatchesObjdump)
{
    // Returns from the test as skipped when a program or tool is absent, so it has to come before
    // the first use of program().
    REQUIRE_DEBUGGER_FIXTURE();
    expectObjdumpsListing(program(), false, 200);

    // Each function of the section opens with its label.
    ElfFile elf(false);
    // The helper keeps its listing to itself, so the section is disassembled again to look at the
    // labels.
    elf.load(Path(program()));
    ArmDisassembler disassembler;
    QStringList lines;
    DisassemblyLineMap lineMap;
    disassembler.disassembleSection(elf, *elf.sectionByName(QStringLiteral(".text")), lines, lineMap);
    const int main = lines.indexOf(QStringLiteral("000080b4 <main>:"));
    // indexOf gives -1 for an absent label, and main + 1 would then point at an unrelated first
    // line.
    ASSERT_GE(main, 0);
    // Instruction addresses are padded with spaces to eight columns, while labels are padded with
    // zeros.
    EXPECT_TRUE(lines[main + 1].startsWith(QStringLiteral("    80b4:\t")));
    EXPECT_TRUE(lines.contains(QStringLiteral("000083b0 <spin_label>:")));
}

TEST(ArmDisassembler, MappingSymbolsChooseArmThumbOrDataInBothByteOrders)
{
    if (!missingProgram({"arm-none-eabi-as", "arm-none-eabi-objdump"}).empty())
        GTEST_SKIP() << missingProgram({"arm-none-eabi-as", "arm-none-eabi-objdump"});
    QTemporaryDir dir;
    QFile source(dir.filePath("mixed.s"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // 0x12345678 fits no single move immediate, so the ldr needs a literal pool, which .ltorg puts
    // between the ARM and the Thumb code. The word, short and byte after b.w take 7 bytes, from
    // 0x1c to 0x22, and .align 1 pads one more so that bx lr starts on a halfword at 0x24.
    source.write(R"(
    .syntax unified
    .text
    .arm
    .global arm_function
    .type arm_function, %function
arm_function:
    push {r4, lr}
    bl thumb_function
    ldr r0, =0x12345678
    pop {r4, pc}
    .ltorg
    .thumb
    .global thumb_function
    .type thumb_function, %function
thumb_function:
    cbz r0, 1f
    movs r0, #1
1:  b.w arm_function
    .align 2
    .word 0xdeadbeef
    .short 0x1234
    .byte 0x56
    .align 1
    bx lr
)");
    // Closing flushes the source to disk before the assembler opens it.
    source.close();
    for (const char* endian : {"-EL", "-EB"}) {
        SCOPED_TRACE(endian);
        // Each byte order gets its own object, mixed-EL.o or mixed-EB.o.
        const std::string object = dir.filePath(QStringLiteral("mixed%1.o").arg(QLatin1String(endian))).toStdString();
        ASSERT_EQ(commandFailure(std::string("arm-none-eabi-as -mcpu=cortex-a8 ") + endian + " " +
                                 shellQuote(dir.filePath("mixed.s").toStdString()) + " -o " + shellQuote(object)),
                  "");
        // At least 12 rows: four ARM instructions, the pool word, three Thumb instructions, three
        // data items and bx lr.
        expectObjdumpsListing(object, std::string(endian) == "-EB", 12);
    }
}

// A section whose header puts it across the top of the address space is
// listed up to the last address and no further: nothing wraps to address 0,
// where the mapping symbols of the section's start would be read again.
TEST(ArmDisassembler, ASectionEndsAtTheTopOfTheAddressSpace)
{
    if (!missingProgram({"arm-none-eabi-as"}).empty())
        GTEST_SKIP() << missingProgram({"arm-none-eabi-as"});
    QTemporaryDir dir;
    QFile source(dir.filePath("top.s"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(R"(
    .syntax unified
    .thumb
    .text
    movs r0, #1
    movs r1, #2
    .word 0x12345678
    movs r2, #3
)");
    source.close();
    const std::string object = dir.filePath("top.o").toStdString();
    ASSERT_EQ(commandFailure("arm-none-eabi-as -mcpu=cortex-m3 " + shellQuote(dir.filePath("top.s").toStdString()) +
                             " -o " + shellQuote(object)),
              "");
    ElfFile elf(false);
    elf.load(Path(object));
    ElfSection* text = elf.sectionByName(QStringLiteral(".text"));
    ASSERT_NE(text, nullptr);
    // Two movs, a word and a movs make 2 + 2 + 4 + 2 = 10 bytes; the address set next relies on
    // this layout.
    ASSERT_EQ(text->header->sh_size, 10u);
    // Changes the loaded header and not the object on disk. Four bytes remain below the top, room
    // for the first two movs at fffffffc and fffffffe; the other six bytes lie beyond it.
    text->header->sh_addr = 0xFFFFFFFC;
    ArmDisassembler disassembler;
    QStringList lines;
    DisassemblyLineMap lineMap;
    disassembler.disassembleSection(elf, *text, lines, lineMap);
    lineMap.sort();
    EXPECT_EQ(lines, QStringList({QStringLiteral("fffffffc:\t2001\tmovs\tr0, #1"),
                                  QStringLiteral("fffffffe:\t2102\tmovs\tr1, #2")}));
    uint32_t line = 0;
    // With 32-bit wrapping, the word at offset 4 would land on address 0 and the last movs at
    // offset 8 on address 4, so neither may have a line.
    EXPECT_FALSE(lineMap.lineCovering(0, line));
    EXPECT_FALSE(lineMap.lineCovering(4, line));
}

TEST(ArmDisassembler, InstructionsTheirLengthsAndTargets)
{
    const struct {
        const char* name;
        // In memory order: the same ARM push is 10 40 2d e9 in little-endian and e9 2d 40 10 in
        // big-endian.
        std::vector<uint8_t> bytes;
        // Branch targets depend on it, and so does the size of a data item: three bytes at 0x20
        // give a .short because a word needs four, and 0x23 is odd, so it gives a .byte.
        uint32_t address;
        ArmDisassembler::Mode mode;
        bool bigEndian;
        // When false, the fields after it are placeholders that the loop does not compare.
        bool decodes;
        const char* text;
        uint32_t length;
        bool hasTarget;
        // Branches count from the pc, which reads 4 ahead in Thumb and 8 ahead in ARM state. Thumb
        // bl: 0x8000 + 4 + offset 4 = 0x8008; cbz: 0x8014 + 4 + 0 = 0x8018; ARM bl: 0x100 + 8 + 2
        // words = 0x110. Without a target the field is still compared, and must be 0.
        uint32_t target;
    } cases[] = {
        {"thumb push", {0x80, 0xb5}, 0x8000, ArmDisassembler::Mode::Thumb, false, true, "push\t{r7, lr}", 2, false, 0},
        {"thumb bl",
         {0x00, 0xf0, 0x02, 0xf8},
         0x8000,
         ArmDisassembler::Mode::Thumb,
         false,
         true,
         "bl\t#0x8008",
         4,
         true,
         0x8008},
        {"thumb cbz",
         {0x00, 0xb1},
         0x8014,
         ArmDisassembler::Mode::Thumb,
         false,
         true,
         "cbz\tr0, #0x8018",
         2,
         true,
         0x8018},
        {"thumb bl cut short", {0x00, 0xf0}, 0x8000, ArmDisassembler::Mode::Thumb, false, false, "", 0, false, 0},
        {"thumb mrs of M-class",
         {0xef, 0xf3, 0x09, 0x80},
         0,
         ArmDisassembler::Mode::Thumb,
         false,
         true,
         "mrs\tr0, psp",
         4,
         false,
         0},
        {"arm push",
         {0x10, 0x40, 0x2d, 0xe9},
         0,
         ArmDisassembler::Mode::Arm,
         false,
         true,
         "push\t{r4, lr}",
         4,
         false,
         0},
        {"arm push big-endian",
         {0xe9, 0x2d, 0x40, 0x10},
         0,
         ArmDisassembler::Mode::Arm,
         true,
         true,
         "push\t{r4, lr}",
         4,
         false,
         0},
        {"arm bl",
         {0x02, 0x00, 0x00, 0xeb},
         0x100,
         ArmDisassembler::Mode::Arm,
         false,
         true,
         "bl\t#0x110",
         4,
         true,
         0x110},
        {"word",
         {0xef, 0xbe, 0xad, 0xde},
         0x1c,
         ArmDisassembler::Mode::Data,
         false,
         true,
         ".word\t0xdeadbeef",
         4,
         false,
         0},
        {"word big-endian",
         {0xde, 0xad, 0xbe, 0xef},
         0x1c,
         ArmDisassembler::Mode::Data,
         true,
         true,
         ".word\t0xdeadbeef",
         4,
         false,
         0},
        {"short where no word fits",
         {0x34, 0x12, 0x56},
         0x20,
         ArmDisassembler::Mode::Data,
         false,
         true,
         ".short\t0x1234",
         2,
         false,
         0},
        {"byte at an odd address",
         {0x56, 0x00},
         0x23,
         ArmDisassembler::Mode::Data,
         false,
         true,
         ".byte\t0x56",
         1,
         false,
         0},
        {"nothing", {}, 0, ArmDisassembler::Mode::Thumb, false, false, "", 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new disassembler for each case, since one carries IT block state from call to call.
        ArmDisassembler disassembler(c.bigEndian);
        ArmDisassembler::Instruction instruction;
        // The empty case passes a size of 0, and data() of an empty vector may be null.
        ASSERT_EQ(disassembler.decode(c.bytes.data(), c.bytes.size(), c.address, c.mode, instruction), c.decodes);
        if (!c.decodes)
            continue;
        EXPECT_EQ(instruction.text.toStdString(), c.text);
        EXPECT_EQ(instruction.length, c.length);
        EXPECT_EQ(instruction.hasTarget, c.hasTarget);
        EXPECT_EQ(instruction.target, c.target);
    }
}

// An IT block's conditions go to the instructions that follow it in memory,
// in either byte order, and to no others: not to bytes decoded elsewhere
// while the block is open, nor to what comes after its last instruction.
TEST(ArmDisassembler, ItBlockConditionsReachOnlyTheBlock)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        // "itt lo" (bf3c), then "ldr r2, [r7, #0xc]" (68fa) three times.
        const uint16_t halfwords[] = {0xbf3c, 0x68fa, 0x68fa, 0x68fa};
        std::vector<uint8_t> code;
        for (const uint16_t halfword : halfwords) {
            // The cast keeps the low byte, so 0xbf3c is stored as 3c bf in little-endian and bf 3c
            // in big-endian.
            code.push_back(uint8_t(bigEndian ? halfword >> 8 : halfword));
            code.push_back(uint8_t(bigEndian ? halfword : halfword >> 8));
        }
        // One object serves the whole sequence, because the open IT block is remembered between
        // decode calls; the order of the calls below matters.
        ArmDisassembler disassembler(bigEndian);
        ArmDisassembler::Instruction instruction;
        // Offset picks the bytes and address says where they are taken to lie, so the same ldr can
        // be decoded at any address. The bytes after the first instruction are passed too, but
        // each call decodes one.
        auto text = [&](size_t offset, uint32_t address) {
            return disassembler.decode(code.data() + offset, code.size() - offset, address,
                                       ArmDisassembler::Mode::Thumb, instruction)
                       ? instruction.text.toStdString()
                       : std::string("(none)");
        };
        // "itt" covers two instructions, here those at 0x102 and 0x104.
        EXPECT_EQ(text(0, 0x100), "itt\tlo");
        // The encoding 68fa holds no condition of its own; the "lo" comes from the block.
        EXPECT_EQ(text(2, 0x102), "ldrlo\tr2, [r7, #0xc]");
        EXPECT_EQ(text(2, 0x104), "ldrlo\tr2, [r7, #0xc]");
        // Third after the itt, so the block is used up and the same bytes read as a plain ldr.
        EXPECT_EQ(text(2, 0x106), "ldr\tr2, [r7, #0xc]");
        // The block opened, then bytes elsewhere, then the block's own next
        // address again: neither is in the block any more.
        EXPECT_EQ(text(0, 0x100), "itt\tlo");
        // 0x800 is not the 0x102 the block expects next, so the block closes, and the following
        // call at 0x102 finds it closed.
        EXPECT_EQ(text(2, 0x800), "ldr\tr2, [r7, #0xc]");
        EXPECT_EQ(text(2, 0x102), "ldr\tr2, [r7, #0xc]");
    }
}
