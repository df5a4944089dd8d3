// The GDB link's memory map, target description and register access against
// scripted servers on loopback.
#include "target/gdb/GdbHex.h"
#include "target/gdb/GdbServerClientLink.h"

#include "ScriptedGdbServer.h"

#include "base/HException.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Frames = std::vector<std::string>;

// r0 to r15 without numbers, then xpsr as register 25: a Cortex-M target as qemu describes it.
std::string cortexMDescription()
{
    std::string xml = "<?xml version=\"1.0\"?><target><feature name=\"org.gnu.gdb.arm.m-profile\">";
    // Registers without a regnum count up from zero in document order, so these thirteen take 0 to
    // 12 and sp, lr and PC take 13 to 15.
    for (int i = 0; i < 13; ++i)
        xml += "<reg name=\"r" + std::to_string(i) + "\" bitsize=\"32\"/>";
    // PC is in capitals on purpose: the tests find it as "pc". Without its regnum, xpsr would
    // follow as register 16.
    xml += "<reg name=\"sp\" bitsize=\"32\" type=\"data_ptr\"/><reg name=\"lr\" bitsize=\"32\"/>"
           "<reg name=\"PC\" bitsize=\"32\" type=\"code_ptr\"/>"
           "<reg name=\"xpsr\" bitsize=\"32\" regnum=\"25\"/></feature></target>";
    return xml;
}

// The hexadecimal text of bytes 0, 1, ... count - 1.
std::string countingHex(int count)
{
    // Each byte equals its own offset, so a register's value shows where it was read from: offset
    // 4 holds 04 05 06 07, which is 0x07060504 with the low byte first.
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(i);
    return ScriptedGdbServer::hex(bytes);
}

// The expectation does not stop the test, so text that is not well-formed is reported here and the
// document is still returned. The false leaves namespace processing off.
QDomDocument parse(const std::string& xml)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(QString::fromStdString(xml), false));
    return document;
}

// A server describing cortexMDescription() that answers "g" with 64 of the 68 bytes.
class RegisterServer : public ::testing::Test {
protected:
    // Sets up the script before any link exists; a test changes single entries before it calls
    // connect(). Register numbers in "p" requests are hexadecimal, so p19 asks for register 25,
    // xpsr. In the run "0* " the blank is character 32, and 32 - 29 = 3 gives the number of
    // further zeros.
    RegisterServer()
    {
        server.script().features = "PacketSize=1000;qXfer:features:read+";
        server.script().documents["features:target.xml"] = cortexMDescription();
        server.script().replies["g"] = countingHex(64);
        server.script().replies["p19"] = "78563412";
        server.script().replies["p0"] = "0* ";
    }

    // Builds a new link, and so a new handshake, on each call. The constructor does the whole
    // exchange, so an error in the description leaves here as an exception.
    std::unique_ptr<GdbServerClientLink> connect(int access, const QString& targetXmlFile = QString())
    {
        return std::unique_ptr<GdbServerClientLink>(new GdbServerClientLink(
            nullptr, 32, server.port(), "127.0.0.1", 2, 2, 2, false, access, QString(), targetXmlFile));
    }

    // Requests after the handshake and the description.
    Frames requestsSince(size_t start)
    {
        // The copy keeps both iterators on one vector, and the clamp turns a start beyond the end
        // into an empty list.
        const Frames all = server.received();
        return Frames(all.begin() + static_cast<long>(std::min(start, all.size())), all.end());
    }

    // The reference points into the link's own register list, so it must not be used after the
    // link is gone or its list is parsed again.
    GdbServerRegister& reg(GdbServerClientLink& link, const char* name)
    {
        auto found = link.registers().findRegister(name);
        EXPECT_NE(found, link.registers().end()) << name;
        return *found;
    }

    // A fresh server for each test. Links are locals of the test body, so they are destroyed
    // before it.
    ScriptedGdbServer server;
};

} // namespace

// Covers a full map: number formats, type names, repeated properties and the lookups by address.
TEST(GdbMemoryMap, RegionsFromTheServersMap)
{
    ScriptedGdbServer server;
    // The packet size is hexadecimal: 0x400 is 1024 bytes, and the link asks for two fewer, 0x3fe,
    // in its first read.
    server.script().features = "PacketSize=400;qXfer:memory-map:read+";
    // The odd entries each test one rule. A start without 0x is still hexadecimal, "Flash" with a
    // capital is not the flash type, a start of "zz" becomes 0, properties other than blocksize
    // are ignored, and the last blocksize wins, so 800 gives 0x800.
    server.script().documents["memory-map:"] =
        "<?xml version=\"1.0\"?><!DOCTYPE memory-map PUBLIC \"+//IDN gnu.org//DTD GDB Memory Map V1.0//EN\" "
        "\"http://sourceware.org/gdb/gdb-memory-map.dtd\"><memory-map>"
        "<memory type=\"flash\" start=\"0x08000000\" length=\"0x100000\">"
        "<property name=\"blocksize\">0x4000</property></memory>"
        "<memory type=\"ram\" start=\"20000000\" length=\"0x20000\"/>"
        "<memory type=\"rom\" start=\"0x1fff0000\" length=\"0x7800\"/>"
        "<memory type=\"Flash\" start=\"0x30000000\" length=\"0x100\"/>"
        "<memory type=\"flash\" start=\"zz\" length=\"0x100\"><property name=\"blocksize\">0x400</property>"
        "<property name=\"blocksize\">800</property><property name=\"erase\">0x1</property></memory>"
        "</memory-map>";
    GdbServerClientLink link(nullptr, 32, server.port(), "127.0.0.1", 2, 2, 2, false, 0, QString(), QString());
    EXPECT_TRUE(link.hasMemoryMap());
    // The handshake takes requests 0 to 3, so the map is the first thing asked for afterwards.
    EXPECT_EQ(server.received()[4], "qXfer:memory-map:read::0,3fe");
    struct Expected {
        int type;
        uint32_t start, length, blockSize;
    };
    // Types are 2 for flash, 1 for ram and 0 for the rest, here rom and the unknown "Flash". A
    // region without a blocksize has block size 0.
    const Expected expected[] = {
        {2, 0x08000000, 0x100000, 0x4000}, {1, 0x20000000, 0x20000, 0}, {0, 0x1fff0000, 0x7800, 0},
        {0, 0x30000000, 0x100, 0},         {2, 0, 0x100, 0x800},
    };
    const GdbServerMemoryRegionList& regions = link.memoryRegions();
    // This has to stop the test on a mismatch, because the loop indexes the expected table by the
    // number of regions.
    ASSERT_EQ(regions.size(), 5u);
    for (size_t i = 0; i < regions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(regions[i].type(), expected[i].type);
        EXPECT_EQ(regions[i].start(), expected[i].start);
        EXPECT_EQ(regions[i].length(), expected[i].length);
        EXPECT_EQ(regions[i].blockSize(), expected[i].blockSize);
    }
    // The flash ends at 0x08000000 + 0x100000 = 0x08100000, which is itself outside. An address in
    // no region gives 0, the same answer as for rom.
    EXPECT_EQ(regions.regionType(0x080fffff), 2);
    EXPECT_EQ(regions.regionType(0x08100000), 0);
    EXPECT_EQ(regions.findRegion(0x20000010) - regions.begin(), 1);
    EXPECT_EQ(regions.findRegion(0x40000000), regions.end());
}

// The server could deliver a map but does not announce the feature, so the link must not ask: the
// count stays at the four handshake requests.
TEST(GdbMemoryMap, NoMapWithoutTheFeature)
{
    ScriptedGdbServer server;
    server.script().documents["memory-map:"] =
        "<memory-map><memory type=\"ram\" start=\"0\" length=\"4\"/></memory-map>";
    GdbServerClientLink link(nullptr, 32, server.port(), "127.0.0.1", 2, 2, 2, false, 0, QString(), QString());
    EXPECT_FALSE(link.hasMemoryMap());
    EXPECT_TRUE(link.memoryRegions().empty());
    EXPECT_EQ(server.received().size(), 4u);
}

// 0xffffff00 + 0x200 is 0x100 in 32 bits. A bound computed that way would exclude 0xffffffff, so
// the region has to reach the top address without continuing at 0.
TEST(GdbMemoryMap, RegionBoundsDoNotWrap)
{
    GdbServerMemoryRegionList regions;
    GdbServerMemoryRegion top;
    top.setType(GdbServerMemoryRegion::Ram);
    top.setStart(0xffffff00);
    top.setLength(0x200);
    regions.push_back(top);
    EXPECT_TRUE(regions[0].contains(0xffffffff));
    EXPECT_FALSE(regions[0].contains(0));
    EXPECT_FALSE(regions[0].contains(0xfffffeff));
    EXPECT_EQ(regions.regionType(0xffffff00), 1);
    EXPECT_EQ(regions.regionType(0x10), 0);
    // A region with nothing set contains no address, not even its own start.
    GdbServerMemoryRegion empty;
    EXPECT_FALSE(empty.contains(0));
}

TEST(GdbRegisterList, ParsesNumbersSizesAndOffsets)
{
    GdbServerRegisters registers(0);
    // The second argument is the bit size for registers that give none; here every register has
    // its own.
    registers.parseRegisters(parse(cortexMDescription()), 32);
    ASSERT_EQ(registers.size(), 17u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(registers[i].registerNumber(), i);
        EXPECT_EQ(registers[i].generalOffset(), 4 * i);
    }
    // Offsets follow document order and not register numbers: xpsr is number 25 but lies right
    // behind sixteen registers of 4 bytes, at 64, for a total of 68.
    EXPECT_EQ(registers[16].name(), "xpsr");
    EXPECT_EQ(registers[16].registerNumber(), 25);
    EXPECT_EQ(registers[16].generalOffset(), 64);
    EXPECT_EQ(registers.generalSize(), 68);
    // Names are stored in lower case and the lookup compares exactly, so the document's own
    // spelling "PC" is not found.
    EXPECT_EQ(registers.findRegister("pc") - registers.begin(), 15);
    EXPECT_EQ(registers.findRegister("PC"), registers.end());

    // Parsing again replaces the list. The entry with the empty name is dropped and uses up
    // neither a number nor bytes. A regnum of -1 or "x" counts as missing, and registers inside a
    // group are found too.
    registers.parseRegisters(parse("<target><reg name=\"a\" regnum=\"25\" bitsize=\"32\"/><reg name=\"b\"/>"
                                   "<reg name=\"\" bitsize=\"64\"/><reg name=\"c\" regnum=\"-1\" bitsize=\"8\"/>"
                                   "<reg name=\"q0\" regnum=\"x\" bitsize=\"128\"/><reg name=\"d\" regnum=\"3\"/>"
                                   "<group><reg name=\"e\" bitsize=\"12\"/></group></target>"),
                             16);
    struct Expected {
        const char* name;
        int number, bits, offset;
    };
    // A missing number is the previous one plus one: b is 26 after a, and e is 4 after d's
    // explicit 3. Offsets add up the sizes before them: c is at 4 + 2 = 6, q0 at 7, and d at 7 +
    // 16 = 23.
    const Expected expected[] = {{"a", 25, 32, 0},   {"b", 26, 16, 4}, {"c", 27, 8, 6},
                                 {"q0", 28, 128, 7}, {"d", 3, 16, 23}, {"e", 4, 12, 25}};
    ASSERT_EQ(registers.size(), 6u);
    for (size_t i = 0; i < registers.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(registers[i].name(), expected[i].name);
        EXPECT_EQ(registers[i].registerNumber(), expected[i].number);
        EXPECT_EQ(registers[i].bitSize(), expected[i].bits);
        EXPECT_EQ(registers[i].generalOffset(), expected[i].offset);
    }
    // The 12 bits of e add one whole byte to the total, 25 + 1 = 26, while its byteSize() rounds
    // up to 2.
    EXPECT_EQ(registers.generalSize(), 26);
    EXPECT_EQ(registers[1].byteSize(), 2);
    EXPECT_EQ(registers[5].byteSize(), 2);

    // Numbering starts at 0 again; nothing carries over from the list before, whose last number
    // was 4.
    registers.parseRegisters(parse("<target><reg name=\"first\"/></target>"), 32);
    EXPECT_EQ(registers[0].registerNumber(), 0);
}

// One of the first two entries is dropped and the other adds no bytes, so "big" comes second and
// still starts at offset 0. The number after 2147483647 would overflow an int, so "next" keeps
// that same number. Two registers of 4 bytes make the total 8.
TEST(GdbRegisterList, HostileSizesStayBounded)
{
    GdbServerRegisters registers(0);
    registers.parseRegisters(
        parse("<target><reg name=\"neg\" bitsize=\"-64\"/><reg name=\"huge\" bitsize=\"2000000000\"/>"
              "<reg name=\"big\" regnum=\"2147483647\" bitsize=\"32\"/><reg name=\"next\"/></target>"),
        32);
    ASSERT_EQ(registers.size(), 3u);
    EXPECT_EQ(registers[0].generalOffset(), 0);
    EXPECT_EQ(registers[1].name(), "big");
    EXPECT_EQ(registers[1].generalOffset(), 0);
    EXPECT_EQ(registers[2].registerNumber(), 2147483647);
    EXPECT_EQ(registers.generalSize(), 8);
}

TEST(GdbRegisterList, HexBytesOfReplies)
{
    struct Case {
        const char* text;
        int size;
        bool unavailable;
        std::vector<uint8_t> bytes;
    };
    // Decoding ends at the first pair that is not hexadecimal, or when size bytes are written.
    // With unavailable set, a pair "xx" counts as a zero byte, so the bytes behind it keep their
    // places; "x1" is no such pair and still ends it.
    const Case cases[] = {
        {"12aBCd", 8, false, {0x12, 0xab, 0xcd}},
        {"123", 8, false, {0x12}}, // a lone digit at the end is no byte
        {"12zz34", 8, false, {0x12}},
        {"12xx34", 8, false, {0x12}},
        {"12xx34", 8, true, {0x12, 0x00, 0x34}}, // a register the server could not read
        {"xxxxxxxx", 8, true, {0, 0, 0, 0}},
        {"x1", 8, true, {}},
        {"11223344", 2, false, {0x11, 0x22}},
        {"", 4, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One byte more than the decoder may use, filled with 0xee, so that a write past size
        // shows in the last check.
        std::vector<uint8_t> buffer(static_cast<size_t>(c.size) + 1, 0xee);
        const int count =
            decodeHexBytes(c.text, static_cast<int>(std::strlen(c.text)), buffer.data(), c.size, c.unavailable);
        ASSERT_EQ(count, static_cast<int>(c.bytes.size()));
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + count), c.bytes);
        EXPECT_EQ(buffer[static_cast<size_t>(c.size)], 0xee);
    }
}

TEST_F(RegisterServer, DescriptionComesFromTheServer)
{
    auto link = connect(0);
    EXPECT_TRUE(link->hasRegisters());
    // PacketSize=1000 is 0x1000, less two gives ffe. As with the memory map, this is the first
    // request after the four of the handshake.
    EXPECT_EQ(server.received()[4], "qXfer:features:read:target.xml:0,ffe");
    EXPECT_EQ(link->registers().size(), 17u);
    EXPECT_EQ(reg(*link, "pc").registerNumber(), 15);
}

// A local file replaces the server's description, and a missing or malformed file makes the
// constructor throw.
TEST_F(RegisterServer, LocalTargetXmlFileOverridesTheServer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("target.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<target><reg name=\"only\" bitsize=\"32\"/></target>");
    file.close();
    {
        auto link = connect(0, path);
        ASSERT_EQ(link->registers().size(), 1u);
        EXPECT_EQ(link->registers()[0].name(), "only");
        // Only the handshake was sent: with a local file the link does not ask the server for its
        // description.
        EXPECT_EQ(server.received().size(), 4u);
    }

    try {
        connect(0, dir.filePath("missing.xml"));
        ADD_FAILURE() << "missing file accepted";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "cannot open xml file " + dir.filePath("missing.xml").toStdString());
    }
    // Truncating matters, since the new text is shorter than the old and must leave no remains
    // behind it. Its tags stay open, so the parser rejects it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<target><reg>");
    file.close();
    try {
        connect(0, path);
        ADD_FAILURE() << "broken file accepted";
    } catch (const HException& e) {
        // rfind with position 0 tests for a prefix. The rest of the message is left open and is
        // printed on failure.
        EXPECT_EQ(e.message.rfind("Cannot load xml file: " + path.toStdString() + " - ", 0), 0u) << e.message;
    }
}

// The path names a file that does not exist and would throw if opened. That the link connects
// shows the local file is not tried either when the feature is missing.
TEST_F(RegisterServer, NoDescriptionWithoutTheFeature)
{
    server.script().features = "PacketSize=1000";
    auto link = connect(0, "/nonexistent/target.xml");
    EXPECT_FALSE(link->hasRegisters());
    EXPECT_TRUE(link->registers().empty());
}

// Registers inside the general data are read from the bytes already fetched; the others cost a "p"
// request each.
TEST_F(RegisterServer, GeneralAndIndividualMode)
{
    auto link = connect(GdbServerRegisters::GeneralAndIndividual);
    GdbServerRegisters& registers = link->registers();
    registers.readGeneralRegisters(*link);
    // 64 bytes came back for 68: xpsr is no longer in the general data.
    EXPECT_EQ(registers.generalSize(), 64);
    EXPECT_FALSE(reg(*link, "xpsr").isInGeneralData());
    // Taken after the "g", so that only the requests of the single accesses are compared.
    const size_t start = server.received().size();
    uint64_t value = 0;
    EXPECT_TRUE(reg(*link, "r1").readRegister(*link, &value));
    EXPECT_EQ(value, 0x07060504u);
    EXPECT_TRUE(reg(*link, "xpsr").readRegister(*link, &value));
    EXPECT_EQ(value, 0x12345678u);
    // One request for two reads: r1 came from bytes 4 to 7 of the general data, and only xpsr, 25
    // or 0x19, was asked for.
    EXPECT_EQ(requestsSince(start), Frames{"p19"});

    // Written with "P"; the general data keeps the old bytes until fetched again.
    EXPECT_TRUE(reg(*link, "r1").writeRegister(*link, 0xcafe, false));
    EXPECT_TRUE(reg(*link, "r1").readRegister(*link, &value));
    EXPECT_EQ(value, 0x07060504u);
    // The value goes out at full register width with the low byte first: 0xcafe becomes fe ca 00
    // 00.
    EXPECT_EQ(requestsSince(start).back(), "P1=feca0000");
}

// Writes change the held bytes and mark them dirty; they reach the server only as one "G" packet
// with all of them.
TEST_F(RegisterServer, GeneralOnlyMode)
{
    auto link = connect(GdbServerRegisters::GeneralOnly);
    GdbServerRegisters& registers = link->registers();
    registers.readGeneralRegisters(*link);
    const size_t start = server.received().size();
    uint64_t value = 0;
    // The server left xpsr out of its "g" reply, and this mode has no single requests to fall back
    // on, so both accesses fail without any traffic.
    EXPECT_FALSE(reg(*link, "xpsr").readRegister(*link, &value));
    EXPECT_FALSE(reg(*link, "xpsr").writeRegister(*link, 1, false));
    EXPECT_TRUE(reg(*link, "r0").writeRegister(*link, 0x11223344, false));
    EXPECT_TRUE(registers.isDirty());
    EXPECT_TRUE(reg(*link, "r0").readRegister(*link, &value));
    EXPECT_EQ(value, 0x11223344u);
    EXPECT_TRUE(requestsSince(start).empty());

    registers.writeGeneralRegisters(*link, false);
    EXPECT_FALSE(registers.isDirty());
    // r0 takes the first 4 bytes, which are 8 digits; the rest goes back exactly as it was read.
    std::string expected = "G44332211" + countingHex(64).substr(8);
    EXPECT_EQ(requestsSince(start), Frames{expected});
    // Nothing is dirty after the first write, so this one sends nothing; the forced one below
    // sends the block again.
    registers.writeGeneralRegisters(*link, false);
    EXPECT_EQ(requestsSince(start).size(), 1u);
    registers.writeGeneralRegisters(*link, true);
    EXPECT_EQ(requestsSince(start).size(), 2u);
    // A refresh fetches the block anew and replaces the held bytes. The script still answers with
    // the counting bytes, so r0 is back at 0x03020100.
    registers.refreshGeneralRegisters(*link);
    EXPECT_EQ(requestsSince(start).back(), "g");
    EXPECT_TRUE(reg(*link, "r0").readRegister(*link, &value));
    EXPECT_EQ(value, 0x03020100u);
}

TEST_F(RegisterServer, IndividualOnlyMode)
{
    auto link = connect(GdbServerRegisters::IndividualOnly);
    GdbServerRegisters& registers = link->registers();
    const size_t start = server.received().size();
    // All three general calls do nothing in this mode, even the forced write.
    registers.readGeneralRegisters(*link);
    registers.refreshGeneralRegisters(*link);
    registers.writeGeneralRegisters(*link, true);
    EXPECT_TRUE(requestsSince(start).empty());
    // Starts at 1 so that the zero read below must really have been stored.
    uint64_t value = 1;
    // "0*" and a blank: four zero digits.
    EXPECT_TRUE(reg(*link, "r0").readRegister(*link, &value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(reg(*link, "xpsr").readRegister(*link, &value));
    EXPECT_EQ(value, 0x12345678u);
    EXPECT_EQ(requestsSince(start), (Frames{"p0", "p19"}));
}

TEST_F(RegisterServer, WritesSkipUnchangedValuesUnlessForced)
{
    auto link = connect(GdbServerRegisters::IndividualOnly);
    const size_t start = server.received().size();
    GdbServerRegister& r2 = reg(*link, "r2");
    // The held value starts at 0, so writing 0 counts as unchanged although the register was never
    // read. Forcing is the way to get it sent.
    EXPECT_TRUE(r2.writeRegister(*link, 0, false));
    EXPECT_TRUE(requestsSince(start).empty());
    EXPECT_TRUE(r2.writeRegister(*link, 0, true));
    EXPECT_TRUE(r2.writeRegister(*link, 5, false));
    EXPECT_TRUE(r2.writeRegister(*link, 5, false));
    EXPECT_EQ(requestsSince(start), (Frames{"P2=00000000", "P2=05000000"}));
    EXPECT_EQ(r2.value(), 5u);

    // From here the server refuses the write. The call returns false and value() keeps 5, the last
    // value accepted.
    server.script().defaultReply = "E01";
    EXPECT_FALSE(r2.writeRegister(*link, 6, false));
    EXPECT_EQ(r2.value(), 5u);
}

TEST_F(RegisterServer, RefusedAndEmptyRepliesFailIndividualReads)
{
    struct Case {
        const char* reply;
        bool ok;
    };
    // An empty reply and each form of error must fail, also "E01" and "E14", whose first two
    // characters are hexadecimal digits.
    const Case cases[] = {{"", false}, {"E01", false}, {"E14", false}, {"E.bad register", false}, {"0100", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        server.script().replies["p19"] = c.reply;
        // A new link for each case, made after the script is changed, so that no value from the
        // case before can be held.
        auto link = connect(GdbServerRegisters::IndividualOnly);
        uint64_t value = 7;
        EXPECT_EQ(reg(*link, "xpsr").readRegister(*link, &value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, 1u); // a short reply fills the low bytes
        }
    }
}

TEST_F(RegisterServer, ErrorReplyToGeneralReadIsNoData)
{
    // Taken as data, this would be the byte 0xe0 and a lone digit. It must give no bytes at all,
    // which leaves each register outside the general data.
    server.script().replies["g"] = "E01";
    auto link = connect(GdbServerRegisters::GeneralAndIndividual);
    link->registers().readGeneralRegisters(*link);
    EXPECT_EQ(link->registers().generalSize(), 0);
    for (const GdbServerRegister& r : link->registers())
        EXPECT_FALSE(r.isInGeneralData()) << r.name().toStdString();
}

TEST_F(RegisterServer, ByteOrderFollowsTheLink)
{
    auto link = connect(GdbServerRegisters::GeneralAndIndividual);
    // Set before the registers are read. The bytes from the server stay the same and only their
    // meaning changes, for general data, "p" replies and "P" writes alike.
    link->setBigEndian(1);
    link->registers().readGeneralRegisters(*link);
    uint64_t value = 0;
    EXPECT_TRUE(reg(*link, "r1").readRegister(*link, &value));
    EXPECT_EQ(value, 0x04050607u);
    EXPECT_TRUE(reg(*link, "xpsr").readRegister(*link, &value));
    EXPECT_EQ(value, 0x78563412u);
    EXPECT_TRUE(reg(*link, "r3").writeRegister(*link, 0x0a0b0c0d, false));
    EXPECT_EQ(server.received().back(), "P3=0a0b0c0d");
}

// Registers of 0 and 128 bits do not fit the 64-bit value, so reads and writes of them fail in
// each access mode, forced or not, and send nothing.
TEST_F(RegisterServer, SizesOutsideOneTo64CannotBeAccessed)
{
    server.script().documents["features:target.xml"] = "<target><reg name=\"z\" bitsize=\"0\"/><reg name=\"q\" "
                                                       "bitsize=\"128\"/><reg name=\"d\" bitsize=\"64\"/></target>";
    // 0 + 16 + 8 bytes. The unusable q still takes up its 16, so d starts at offset 16 and reads
    // bytes 0x10 to 0x17.
    server.script().replies["g"] = countingHex(24);
    server.script().replies["p2"] = "0102030405060708";
    for (int access = 0; access < 3; ++access) {
        SCOPED_TRACE(access);
        auto link = connect(access);
        link->registers().readGeneralRegisters(*link);
        const size_t start = server.received().size();
        uint64_t value = 0;
        EXPECT_FALSE(reg(*link, "z").readRegister(*link, &value));
        EXPECT_FALSE(reg(*link, "q").readRegister(*link, &value));
        EXPECT_FALSE(reg(*link, "z").writeRegister(*link, 1, true));
        EXPECT_FALSE(reg(*link, "q").writeRegister(*link, 1, true));
        EXPECT_TRUE(requestsSince(start).empty());
        EXPECT_TRUE(reg(*link, "d").readRegister(*link, &value));
        // Mode 2 is the individual one and gets d from the "p2" reply; the other two take it from
        // the general data.
        EXPECT_EQ(value, access == 2 ? 0x0807060504030201u : 0x1716151413121110u);
    }
}
