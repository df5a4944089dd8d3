// Register descriptions of the debugger interface: the installation's CPU
// register document for two Cortex-M cores, and peripheral groups of a
// memory map whose group of one name is split over two segments.
#include "ImageDebugger.h"

#include "base/XMLDocument.h"
#include "project/standard/MemoryMap.h"

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <memory>

namespace {

// Null when the file cannot be loaded, so a caller has to check before use. The debugger under
// test gets only a raw pointer, which is why the caller keeps the returned owner alive for as long
// as that debugger.
std::unique_ptr<XMLDocument> cpuRegisters()
{
    auto document = std::make_unique<XMLDocument>();
    if (!document->load(std::string(ZQ_CPU_REGISTERS_XML).c_str()))
        return nullptr;
    return document;
}

// The first register of that name, or null. The pointer leads into the caller's vector and is good
// only while that vector is: for lists from the debugger, until clearRegisterDescriptions().
const RegisterDescription* findNamed(const std::vector<RegisterDescription>& registers, const char* name)
{
    for (const RegisterDescription& description : registers) {
        if (description.name == QLatin1String(name))
            return &description;
    }
    return nullptr;
}

// Field names are compared whole and with case, so a name such as "ICI/IT" has to be given exactly
// as the document spells it. Null when the register has no such field.
const RegisterBitField* findField(const RegisterDescription& description, const char* name)
{
    for (const RegisterBitField& field : description.bitFields) {
        if (field.name == QLatin1String(name))
            return &field;
    }
    return nullptr;
}

// Two segments, each with a part of the group "GPIOA"; the group "SCB" sits
// in the second; a register outside every group is not a peripheral's.
const char* const kMemoryMap = R"(<!DOCTYPE Board_Memory_Definition_File>
<Root name="Board">
  <MemorySegment name="Peripherals" start="0x40000000" size="0x10000">
    <RegisterGroup name="GPIOA" start="0x40010800" size="0x400" description="Port A" default_visible="Yes">
      <Register name="CRL" start="+0" size="4" access="ReadOnly" description="Port configuration low">
        <BitField name="MODE0" start="0" size="2" description="Mode of pin 0">
          <Enum name="Input" start="0"/>
          <Enum name="Output 10 MHz" start="1"/>
          <Enum name="Output 50 MHz" start="3"/>
        </BitField>
        <BitField name="CNF0" start="2" size="2"/>
      </Register>
    </RegisterGroup>
    <Register name="LOOSE" start="0x40000000" size="4"/>
  </MemorySegment>
  <MemorySegment name="More peripherals" start="0x40010000" size="0x10000">
    <RegisterGroup name="GPIOA" start="0x40010800" size="0x400" default_open="Yes">
      <Register name="ODR" start="+0xC" size="4" access="WriteOnly"/>
      <Register name="MIRROR" start="@r2" size="4" access="None"/>
    </RegisterGroup>
    <RegisterGroup name="SCB" start="0xE000ED00" size="0x40" default_open="Yes">
      <Register name="CPUID" start="+0" size="4" access="ReadOnly"/>
    </RegisterGroup>
  </MemorySegment>
</Root>
)";

} // namespace

// One document serves all the cores in the table: the core's name decides which groups, registers
// and bit fields come out of it. Each round also checks that lists are kept between calls, and
// that a cleared debugger starts over with a new request for the document.
TEST(RegisterDescriptions, CpuRegisterDocumentForTwoCores)
{
    const struct {
        const char* core;
        QStringList groups;
        // Stands for more than one register: the FPU group and the GE field of xpsr are expected
        // under the same flag, as in this table they come and go together.
        bool fpscrExpected;
        bool basepriExpected;
    } cases[] = {
        {"cortex-m3", {QStringLiteral("CPU"), QStringLiteral("System")}, false, true},
        {"cortex-m4f", {QStringLiteral("CPU"), QStringLiteral("System"), QStringLiteral("FPU")}, true, true},
        {"cortex-m0", {QStringLiteral("CPU"), QStringLiteral("System")}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.core);
        // Declared before the debugger and so destroyed after it, which keeps the debugger's raw
        // pointer good to the end of the round.
        std::unique_ptr<XMLDocument> document = cpuRegisters();
        ASSERT_NE(document, nullptr);
        ImageDebugger debugger;
        debugger.core = QString::fromLatin1(c.core);
        debugger.registerDocument = document.get();
        EXPECT_EQ(debugger.readRegisterGroups(), c.groups);
        // The second call has to be answered from the list already read: the request count below
        // stays at 1.
        EXPECT_EQ(debugger.readRegisterGroups(), c.groups);
        EXPECT_EQ(debugger.registerDocumentRequests, 1);

        bool visible = false;
        bool open = false;
        debugger.registerGroupFlags(QStringLiteral("System"), visible, open);
        EXPECT_TRUE(visible);
        EXPECT_FALSE(open);
        // Both flags are set first, so that a call which wrote false for an unknown group would
        // show. The rule is that an unknown group leaves the caller's values alone.
        visible = open = true;
        debugger.registerGroupFlags(QStringLiteral("Unknown"), visible, open);
        EXPECT_TRUE(visible && open);

        const std::vector<RegisterDescription>* cpu = debugger.readRegisters(QStringLiteral("CPU"));
        ASSERT_NE(cpu, nullptr);
        // The same address, not just equal contents: the group is read once, and callers may hold
        // the pointer until the descriptions are cleared.
        EXPECT_EQ(debugger.readRegisters(QStringLiteral("CPU")), cpu);
        ASSERT_EQ(cpu->size(), 17u);
        const RegisterDescription* pc = findNamed(*cpu, "pc");
        ASSERT_NE(pc, nullptr);
        // Checked against the debugger's own numbering instead of a constant, since the document
        // may name a register and leave its number to registerNumber().
        EXPECT_EQ(pc->location, quint32(debugger.registerNumber(QStringLiteral("pc"))));
        EXPECT_TRUE(pc->isRegisterNumber);
        EXPECT_EQ(pc->size, 4u);
        const RegisterDescription* xpsr = findNamed(*cpu, "xpsr");
        ASSERT_NE(xpsr, nullptr);
        EXPECT_EQ(xpsr->location, 16u);
        const RegisterBitField* it = findField(*xpsr, "ICI/IT");
        ASSERT_NE(it, nullptr);
        // A field in two pieces: 2 bits from bit 25 (25 and 26) and 6 bits from bit 10 (10 to 15),
        // 8 bits in all.
        EXPECT_EQ(std::tie(it->start, it->size, it->secondStart, it->secondSize), std::make_tuple(25u, 2u, 10u, 6u));
        const RegisterBitField* negative = findField(*xpsr, "N");
        ASSERT_NE(negative, nullptr);
        // A field in one piece has 0 for both the second start and the second size. As bit 0 is a
        // valid start, only the size tells that there is no second piece.
        EXPECT_EQ(std::tie(negative->start, negative->size, negative->secondStart, negative->secondSize),
                  std::make_tuple(31u, 1u, 0u, 0u));
        EXPECT_EQ(findField(*xpsr, "GE") != nullptr, c.fpscrExpected);
        const RegisterBitField* isr = findField(*xpsr, "ISR");
        ASSERT_NE(isr, nullptr);
        ASSERT_EQ(isr->enumerators.size(), 11u);
        EXPECT_EQ(isr->enumerators[3].name, QStringLiteral("HardFault"));
        // The values have gaps, so an enumerator's index is not its value: the eleventh entry,
        // index 10, stands for 15. A lookup has to compare values, not index the list.
        EXPECT_EQ(isr->enumerators[10].value, 15u);

        const std::vector<RegisterDescription>* system = debugger.readRegisters(QStringLiteral("System"));
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(findNamed(*system, "basepri") != nullptr, c.basepriExpected);
        const std::vector<RegisterDescription>* fpu = debugger.readRegisters(QStringLiteral("FPU"));
        // For a core without the group the result is null, not an empty list, hence the test of
        // the pointer before the checks that follow.
        EXPECT_EQ(fpu != nullptr, c.fpscrExpected);
        if (fpu) {
            // Entries 0 to 31 come before the one status register at index 32, which sits in the
            // same group but must not be shown as a floating point value.
            ASSERT_EQ(fpu->size(), 33u);
            EXPECT_TRUE((*fpu)[0].floatingPoint);
            EXPECT_EQ((*fpu)[0].location, quint32(debugger.registerNumber(QStringLiteral("s0"))));
            EXPECT_FALSE((*fpu)[32].floatingPoint);
            EXPECT_EQ(findField((*fpu)[32], "RMode")->enumerators.size(), 4u);
        }

        // The end of a session frees everything and hands the document back.
        debugger.clearRegisterDescriptions(false);
        EXPECT_EQ(debugger.released, std::vector<XMLDocument*>{document.get()});
        // Clearing leaves cpu, system and fpu dangling. readRegisters() does not fetch the
        // document by itself: it gives null until readRegisterGroups() has run again, which makes
        // the second request.
        EXPECT_EQ(debugger.readRegisters(QStringLiteral("CPU")), nullptr);
        EXPECT_EQ(debugger.readRegisterGroups(), c.groups);
        EXPECT_EQ(debugger.registerDocumentRequests, 2);
    }
}

// The lenient side of the reader: wrong, missing or unknown attributes fall back to defaults and
// the register is still listed, while an element of another name is passed over.
TEST(RegisterDescriptions, CpuRegisterAttributesOfAHandWrittenDocument)
{
    XMLDocument document;
    ASSERT_TRUE(document.parse(R"(<Processor>
  <RegisterGroup name="Odd">
    <Register name="expression" start="0x10 + 2" access="WriteOnly"/>
    <Register name="unknown" start="@nosuch" size="2" access="readonly"/>
    <NotARegister name="skipped" start="1"/>
    <Register name="fields" start="@r1" format="FP">
      <Field name="octal" start="010" size="0x3" start2="bad"/>
      <Field name="values"><V name="one" value="0x1"/><V name="no value"/></Field>
    </Register>
  </RegisterGroup>
  <RegisterGroup name="Odd" default_open="Yes"/>
</Processor>)"));
    ImageDebugger debugger;
    debugger.registerDocument = &document;
    // The name occurs twice in the document but once in the list.
    EXPECT_EQ(debugger.readRegisterGroups(), QStringList{QStringLiteral("Odd")});
    bool visible = true;
    bool open = true;
    debugger.registerGroupFlags(QStringLiteral("Odd"), visible, open);
    // Neither attribute is on the first "Odd", so both flags are written as false over the true
    // they started with. The default_open of the second "Odd" does not count.
    EXPECT_FALSE(visible || open);
    const std::vector<RegisterDescription>* registers = debugger.readRegisters(QStringLiteral("Odd"));
    ASSERT_NE(registers, nullptr);
    // Four children, three registers: NotARegister is left out and does not leave a gap in the
    // indexes used below.
    ASSERT_EQ(registers->size(), 3u);
    const RegisterDescription& expression = (*registers)[0];
    // The start is evaluated as an expression: 0x10 + 2 is 0x12. Without an address to add to, it
    // is a register number here.
    EXPECT_EQ(expression.location, 0x12u);
    EXPECT_TRUE(expression.isRegisterNumber);
    EXPECT_EQ(expression.size, 0u);
    EXPECT_EQ(expression.access, quint32(RegisterDescription::WriteOnly));
    // A register name the debugger does not know gives all bits set, which is -1 as an unsigned
    // number.
    EXPECT_EQ((*registers)[1].location, 0xFFFFFFFFu);
    // Access names are matched with case: "readonly" is not "ReadOnly", so the default of read and
    // write stands.
    EXPECT_EQ((*registers)[1].access, quint32(RegisterDescription::ReadWrite));
    const RegisterDescription& fields = (*registers)[2];
    EXPECT_EQ(fields.location, 1u);
    EXPECT_FALSE(fields.floatingPoint);
    ASSERT_EQ(fields.bitFields.size(), 2u);
    // Numbers follow C's prefixes: 010 is octal and gives 8, 0x3 gives 3. The unreadable start2
    // gives 0.
    EXPECT_EQ(std::tie(fields.bitFields[0].start, fields.bitFields[0].size, fields.bitFields[0].secondStart),
              std::make_tuple(8u, 3u, 0u));
    ASSERT_EQ(fields.bitFields[1].enumerators.size(), 2u);
    EXPECT_EQ(fields.bitFields[1].enumerators[0].value, 1u);
    // An enumerator without a value is kept and counts as 0.
    EXPECT_EQ(fields.bitFields[1].enumerators[1].value, 0u);
}

// Unlike the flags, which come from the first group of a name, the registers of all groups of that
// name are put together, in document order. Groups are found through the memory segments, and a
// start may be relative to its group or name a CPU register.
TEST(RegisterDescriptions, PeripheralGroupsOfOneNameJoinAcrossSegments)
{
    MemoryMap map;
    ASSERT_TRUE(map.loadText(QString::fromLatin1(kMemoryMap)));
    ImageDebugger debugger;
    debugger.memoryMap = &map;
    const QStringList groups{QStringLiteral("GPIOA"), QStringLiteral("SCB")};
    EXPECT_EQ(debugger.readPeripheralGroups(), groups);
    EXPECT_EQ(debugger.memoryMapRegisterGroups(), groups);
    // The two calls above share one reading of the memory map.
    EXPECT_EQ(debugger.memoryMapRequests, 1);

    bool visible = false;
    bool open = true;
    debugger.registerFlags(QStringLiteral("GPIOA"), visible, open);
    EXPECT_TRUE(visible);
    // The second GPIOA asks to be open, but the first one decides: visible from its
    // default_visible, closed as it has no default_open. The starting values are the opposite of
    // both results, so each flag must have been written.
    EXPECT_FALSE(open);

    const std::vector<RegisterDescription>* gpio = debugger.findRegister(QStringLiteral("GPIOA"));
    ASSERT_NE(gpio, nullptr);
    ASSERT_EQ(gpio->size(), 3u);
    const RegisterDescription& crl = (*gpio)[0];
    EXPECT_EQ(crl.name, QStringLiteral("CRL"));
    // The group's start plus the offset: 0x40010800 + 0 here, and 0x40010800 + 0xC = 0x4001080C
    // for ODR below. These are memory addresses, so isRegisterNumber is false.
    EXPECT_EQ(crl.location, 0x40010800u);
    EXPECT_FALSE(crl.isRegisterNumber);
    EXPECT_EQ(crl.size, 4u);
    EXPECT_EQ(crl.access, quint32(RegisterDescription::ReadOnly));
    EXPECT_EQ(crl.description, QStringLiteral("Port configuration low"));
    ASSERT_EQ(crl.bitFields.size(), 2u);
    const RegisterBitField& mode = crl.bitFields[0];
    EXPECT_EQ(std::tie(mode.start, mode.size, mode.secondStart, mode.secondSize), std::make_tuple(0u, 2u, 0u, 0u));
    ASSERT_EQ(mode.enumerators.size(), 3u);
    EXPECT_EQ(mode.enumerators[2].name, QStringLiteral("Output 50 MHz"));
    EXPECT_EQ(mode.enumerators[2].value, 3u);
    EXPECT_EQ((*gpio)[1].location, 0x4001080Cu);
    EXPECT_EQ((*gpio)[1].access, quint32(RegisterDescription::WriteOnly));
    // "@r2" is not added to the group's start: it gives the CPU register's number, 2, and sets
    // isRegisterNumber. Code that reads the value has to test that flag before it takes location
    // for an address.
    EXPECT_EQ((*gpio)[2].location, 2u);
    EXPECT_TRUE((*gpio)[2].isRegisterNumber);
    EXPECT_EQ((*gpio)[2].access, quint32(RegisterDescription::NoAccess));
    EXPECT_FALSE((*gpio)[2].floatingPoint);
    // Only group names are looked up: neither a register outside a group nor a segment's name
    // finds anything.
    EXPECT_EQ(debugger.findRegister(QStringLiteral("LOOSE")), nullptr);
    EXPECT_EQ(debugger.findRegister(QStringLiteral("Peripherals")), nullptr);

    debugger.clearRegisterDescriptions(true);
    EXPECT_EQ(debugger.released, std::vector<XMLDocument*>{&map});
    EXPECT_EQ(debugger.findRegister(QStringLiteral("GPIOA")), nullptr);
    EXPECT_EQ(debugger.readPeripheralGroups(), groups);
    EXPECT_EQ(debugger.memoryMapRequests, 2);
}

// A missing document is not remembered as an empty list, so one that turns up later in the session
// can still be read.
TEST(RegisterDescriptions, MissingDocumentsGiveEmptyListsAndAreAskedForAgain)
{
    ImageDebugger debugger;
    EXPECT_TRUE(debugger.readRegisterGroups().isEmpty());
    EXPECT_TRUE(debugger.readPeripheralGroups().isEmpty());
    EXPECT_EQ(debugger.readRegisters(QStringLiteral("CPU")), nullptr);
    EXPECT_EQ(debugger.findRegister(QStringLiteral("GPIOA")), nullptr);
    EXPECT_TRUE(debugger.readRegisterGroups().isEmpty());
    // Two requests for the two readRegisterGroups() calls; the readRegisters() between them made
    // none.
    EXPECT_EQ(debugger.registerDocumentRequests, 2);
    // A document without a root element.
    XMLDocument empty;
    debugger.registerDocument = &empty;
    EXPECT_TRUE(debugger.readRegisterGroups().isEmpty());
    // The document gave no groups but was still taken, so it has to be handed back. It is declared
    // after the debugger and is destroyed first, which is why this happens before the end of the
    // test.
    debugger.clearRegisterDescriptions(false);
    EXPECT_EQ(debugger.released, std::vector<XMLDocument*>{&empty});
}

// A memory map nested a hundred thousand segments deep is searched without
// recursion.
TEST(RegisterDescriptions, DeeplyNestedMemoryMapsAreSearchedWithoutRecursion)
{
    MemoryMap map;
    auto* root = map.createElement(duplicateString("Root", 4));
    map.setRoot(root);
    XMLElement* parent = root;
    // Each new segment becomes the parent of the next, so every level has exactly one child and
    // the group ends up below the last segment.
    for (int i = 0; i < 100000; ++i) {
        XMLElement* segment = map.createElement(duplicateString("MemorySegment", 13));
        parent->appendChild(segment);
        parent = segment;
    }
    XMLElement* group = map.createElement(duplicateString("RegisterGroup", 13));
    group->setAttribute(duplicateString("name", 4), duplicateString("Deep", 4));
    parent->appendChild(group);
    // A register without any attributes still counts as an entry, as the size of 1 below shows.
    group->appendChild(map.createElement(duplicateString("Register", 8)));
    ImageDebugger debugger;
    debugger.memoryMap = &map;
    EXPECT_EQ(debugger.readPeripheralGroups(), QStringList{QStringLiteral("Deep")});
    ASSERT_NE(debugger.findRegister(QStringLiteral("Deep")), nullptr);
    EXPECT_EQ(debugger.findRegister(QStringLiteral("Deep"))->size(), 1u);
    // The tree's own deletion recurses: it is taken apart from the top.
    XMLNode* node = root->firstChild();
    root->removeChild(node);
    while (node) {
        XMLNode* child = node->firstChild();
        // The child is detached before its parent is deleted, so each delete frees a single node
        // and the stack stays flat. Following the first child reaches every node because no level
        // has a second one; the map is left with its root alone.
        if (child)
            node->removeChild(child);
        delete node;
        node = child;
    }
}
