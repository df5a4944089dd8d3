/*
 * Tests SVDFile, which turns a CMSIS-SVD device description into a tree of Processor,
 * RegisterGroup, Register, BitField and Enum elements. Tests on small texts build them with
 * readText, peripheral and registers, then print the resulting tree with describe and
 * describeChildren and compare it with literal strings. Others cut or damage files, or feed
 * oversized arrays and long derivation chains, and check errors and running time. The corpus tests
 * read whole files a second time with QDom and compare groups, register counts and interrupts.
 * Where interrupt names matter, allocateInterruptNames has to come before the reading.
 */
#include "QtTestSupport.h"
#include "toolchains/SVDFile.h"

#include "base/XMLDocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include "tests/support/ZqPaths.h"
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const QString kCorpus = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/svd");

// "Tag[a=v b=v]" with the attributes in their stored order.
std::string describe(const XMLElement* element, const char* without = "")
{
    std::string text = element->name();
    text += "[";
    // Cleared when an attribute is printed, not when one is passed over, so leaving out the first
    // attribute puts no stray blank after the bracket.
    bool first = true;
    for (const XMLAttribute& attribute : element->attributes()) {
        // Leaving out one attribute lets registers be compared that may differ in just that one,
        // as the corpus test does with "name".
        if (strcmp(attribute.name, without) == 0)
            continue;
        if (!first)
            text += " ";
        first = false;
        text += std::string(attribute.name) + "=" + attribute.value;
    }
    return text + "]";
}

// Direct child elements in document order; nodes that are no elements are dropped. A null parent
// gives an empty list, so a lookup that found nothing shows up as a failed comparison and not as a
// crash.
std::vector<const XMLElement*> svdChildren(const XMLNode* parent)
{
    std::vector<const XMLElement*> result;
    for (const XMLNode* node = parent ? parent->firstChild() : nullptr; node; node = node->nextSibling()) {
        if (const XMLElement* element = dynamic_cast<const XMLElement*>(node))
            result.push_back(element);
    }
    return result;
}

// One string per child, so a failed comparison prints both whole lists and shows a wrong order as
// well as a wrong value.
std::vector<std::string> describeChildren(const XMLNode* parent, const char* without = "")
{
    std::vector<std::string> result;
    for (const XMLElement* element : svdChildren(parent))
        result.push_back(describe(element, without));
    return result;
}

// The first child with this name attribute, or nullptr. A null parent is accepted through
// svdChildren, which lets calls be nested: group first, then register.
const XMLElement* childNamed(const XMLNode* parent, const std::string& name)
{
    for (const XMLElement* element : svdChildren(parent)) {
        const char* value = element->attribute("name");
        // An element may lack the attribute, and comparing a std::string with a null pointer is
        // undefined, so the pointer is tested first.
        if (value && name == value)
            return element;
    }
    return nullptr;
}

// The device text wrapped into a whole SVD document, read with readDocument.
bool readText(SVDFile& svd, const std::string& device, int options = 0, const char* prefix = nullptr)
{
    // The document lives just for this call while the tests look at svd afterwards, so the tree in
    // svd must not point into it.
    XMLDocument document(1);
    const std::string text = "<?xml version=\"1.0\"?>\n<device>" + device + "</device>\n";
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so can't be used
    // in a function that returns bool.
    EXPECT_TRUE(document.parse(text.c_str())) << document.errorText();
    return svd.readDocument(&document, options, prefix);
}

// The body is pasted in as it is. A body that closes the peripheral and opens another one
// therefore yields two peripherals, which InterruptsAndCpu makes use of.
std::string peripheral(const std::string& body)
{
    return "<peripherals><peripheral>" + body + "</peripheral></peripherals>";
}

// Puts the body into a peripheral P at 0x40000000. As with peripheral(), the body may close its
// elements and open new ones.
std::string registers(const std::string& body)
{
    return peripheral("<name>P</name><baseAddress>0x40000000</baseAddress><registers>" + body + "</registers>");
}

// The first child of the root, or nullptr when the device gave no group; describeChildren accepts
// that null, describe does not.
const XMLElement* firstGroup(const SVDFile& svd)
{
    const std::vector<const XMLElement*> groups = svdChildren(svd.root());
    return groups.empty() ? nullptr : groups.front();
}

// Sorted because a directory iterator promises no order; the order of the test parameters and the
// choice among files of equal size would otherwise depend on the file system.
QStringList corpusFiles()
{
    QStringList files;
    QDirIterator it(kCorpus, QStringList() << "*.svd", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

std::vector<QString> corpusFileList()
{
    const QStringList files = corpusFiles();
    return std::vector<QString>(files.begin(), files.end());
}

// The size starts at -1 so that even an empty file is taken. The strict comparison keeps the first
// of several files of equal size, and an empty corpus gives a null string.
QString largestCorpusFile()
{
    QString largest;
    qint64 size = -1;
    for (const QString& file : corpusFiles()) {
        if (QFileInfo(file).size() > size) {
            size = QFileInfo(file).size();
            largest = file;
        }
    }
    return largest;
}

} // namespace

// The device sets a size of 32 bits, which prints as size=4 because register sizes are given in
// bytes by default. The start is compared as a text: the reader leaves an expression such as
// +0x10+4 in the attribute, and adding it up is the separate step resolveAddresses.
TEST(SVDFile, RegisterArraysAndNames)
{
    struct Case {
        const char* what;
        std::string registerBody;
        std::vector<std::string> expected;
    };
    // The offset text is kept as written and the distance of the copy is appended in decimal,
    // nothing for copy 0: an increment of 0x10 gives "+0" and then "+0+16". The count wins over
    // the index list, so a dim of 0x2 takes just 3 and 4 out of "3-6", and one %s is replaced per
    // name, giving X3_%s. Sizes follow the C prefixes: 0x20 is 32 bits or 4 bytes, 020 is octal
    // for 16 bits or 2 bytes, and "word" gives 0.
    const std::vector<Case> cases = {
        {"dim with increment, no index",
         "<dim>4</dim><dimIncrement>4</dimIncrement><name>R%s</name><addressOffset>0x10</addressOffset>",
         {"Register[start=+0x10 size=4 name=R0 access=Read/Write]",
          "Register[start=+0x10+4 size=4 name=R1 access=Read/Write]",
          "Register[start=+0x10+8 size=4 name=R2 access=Read/Write]",
          "Register[start=+0x10+12 size=4 name=R3 access=Read/Write]"}},
        {"dimIndex list",
         "<dim>4</dim><dimIncrement>4</dimIncrement><dimIndex>A,B,C,D</dimIndex><name>R%s</name>"
         "<addressOffset>0x10</addressOffset>",
         {"Register[start=+0x10 size=4 name=RA access=Read/Write]",
          "Register[start=+0x10+4 size=4 name=RB access=Read/Write]",
          "Register[start=+0x10+8 size=4 name=RC access=Read/Write]",
          "Register[start=+0x10+12 size=4 name=RD access=Read/Write]"}},
        {"dimIndex range, hexadecimal count and increment",
         "<dim>0x2</dim><dimIncrement>0x10</dimIncrement><dimIndex>3-6</dimIndex><name>X%s_%s</name>"
         "<addressOffset>0</addressOffset>",
         {"Register[start=+0 size=4 name=X3_%s access=Read/Write]",
          "Register[start=+0+16 size=4 name=X4_%s access=Read/Write]"}},
        {"dim without increment keeps the placeholder",
         "<dim>2</dim><name>R%s</name><addressOffset>0x8</addressOffset>",
         {"Register[start=+0x8 size=4 name=R%s access=Read/Write]",
          "Register[start=+0x8 size=4 name=R%s access=Read/Write]"}},
        {"dim that is no number gives nothing", "<dim>four</dim><name>R%s</name>", {}},
        {"size in hexadecimal",
         "<name>S</name><addressOffset>0</addressOffset><size>0x20</size>",
         {"Register[start=+0 size=4 name=S access=Read/Write]"}},
        {"size in octal",
         "<name>S</name><addressOffset>0</addressOffset><size>020</size>",
         {"Register[start=+0 size=2 name=S access=Read/Write]"}},
        {"size not a number",
         "<name>S</name><addressOffset>0</addressOffset><size>word</size>",
         {"Register[start=+0 size=0 name=S access=Read/Write]"}},
        {"readAction wins over read-only",
         "<name>RA</name><addressOffset>4</addressOffset><access>read-only</access><readAction>clear</readAction>",
         {"Register[start=+4 size=4 name=RA access=None]"}},
        {"access texts",
         "<name>A</name><access>read-only</access></register><register><name>B</name><access>write-only</access>"
         "</register><register><name>C</name><access>writeOnce</access></register><register><name>D</name>"
         "<access>read-writeOnce</access>",
         {"Register[start=+ size=4 name=A access=ReadOnly]", "Register[start=+ size=4 name=B access=WriteOnly]",
          "Register[start=+ size=4 name=C access=WriteOnly]", "Register[start=+ size=4 name=D access=Read/Write]"}},
        {"reset texts and description",
         "<name>R</name><addressOffset>0</addressOffset><resetValue>0x5</resetValue><resetMask>0xFF</resetMask>"
         "<description>line\\none\nline two</description>",
         {"Register[start=+0 size=4 name=R access=Read/Write description=line<br/>one\nline two reset_value=0x5 "
          "reset_mask=0xFF]"}},
    };
    for (const Case& c : cases) {
        SVDFile svd;
        // One register element is put round the body here. The "access texts" body closes it and
        // opens three more, so that single case yields four registers.
        ASSERT_TRUE(readText(svd, "<size>32</size>" + registers("<register>" + c.registerBody + "</register>")))
            << c.what;
        EXPECT_EQ(describeChildren(firstGroup(svd)), c.expected) << c.what;
    }
}

TEST(SVDFile, RegisterDefaultsAndOptions)
{
    // Access, reset value and reset mask stand at the device and have to reach register R, which
    // has none of its own. The peripheral's size of 16 gives R its 2 bytes; the device's width of
    // 32 does not show up as a register size.
    const std::string device = "<name>DEV</name><description>Dev\\nice</description><width>32</width>"
                               "<access>read-only</access><resetValue>0x1</resetValue><resetMask>0x3</resetMask>" +
                               peripheral("<name>P</name><description>Per</description><baseAddress>0X40001000"
                                          "</baseAddress><size>16</size><registers><register><name>R</name>"
                                          "<description>Reg</description><addressOffset>0x4</addressOffset>"
                                          "<fields><field><name>F</name><description>Fld</description>"
                                          "<bitOffset>1</bitOffset><bitWidth>2</bitWidth><enumeratedValues>"
                                          "<enumeratedValue><name>E</name><description>En</description>"
                                          "<value>1</value></enumeratedValue></enumeratedValues></field></fields>"
                                          "</register></registers>");
    SVDFile svd;
    ASSERT_TRUE(readText(svd, device));
    EXPECT_EQ(describe(svd.root()), "Processor[name=DEV description=Dev<br/>ice]");
    const XMLElement* group = firstGroup(svd);
    ASSERT_NE(group, nullptr);
    // The base address was written with "0X" and comes out with a small x, while its digits stay
    // as they were.
    EXPECT_EQ(describe(group), "RegisterGroup[name=P start=0x40001000 description=Per]");
    const XMLElement* reg = svdChildren(group).at(0);
    EXPECT_EQ(describe(reg), "Register[start=+0x4 size=2 name=R access=ReadOnly description=Reg reset_value=0x1 "
                             "reset_mask=0x3]");
    const XMLElement* field = svdChildren(reg).at(0);
    EXPECT_EQ(describe(field), "BitField[start=1 size=2 name=F description=Fld]");
    // An Enum keeps its value in the start attribute and has no size.
    EXPECT_EQ(describeChildren(field), std::vector<std::string>{"Enum[name=E start=1 description=En]"});

    // SizeInBits changes R from size=2 to size=16, but the field stays at size=2, since field
    // widths are counted in bits in both modes. NoDescriptions takes the description away at the
    // levels from Processor down to Enum.
    SVDFile bits;
    ASSERT_TRUE(readText(bits, device, SVDFile::SizeInBits | SVDFile::NoDescriptions));
    EXPECT_EQ(describe(bits.root()), "Processor[name=DEV]");
    reg = svdChildren(firstGroup(bits)).at(0);
    EXPECT_EQ(describe(reg), "Register[start=+0x4 size=16 name=R access=ReadOnly reset_value=0x1 reset_mask=0x3]");
    EXPECT_EQ(describe(svdChildren(reg).at(0)), "BitField[start=1 size=2 name=F]");
    EXPECT_EQ(describe(svdChildren(svdChildren(reg).at(0)).at(0)), "Enum[name=E start=1]");
}

TEST(SVDFile, FieldPositionsAndEnumeratedValues)
{
    // Shows the ways to place a field. A range [15:8] starts at 8 and is 15-8+1 = 8 bits wide,
    // [20] is one bit, and lsb 24 with msb 27 gives 27-24+1 = 4 bits. A missing position or width
    // becomes 0, and the field is kept.
    const std::string fields = "<field><name>OFF</name><bitOffset>0x4</bitOffset><bitWidth>3</bitWidth></field>"
                               "<field><name>NOWIDTH</name><bitOffset>7</bitOffset></field>"
                               "<field><name>RANGE</name><bitRange>[15:8]</bitRange></field>"
                               "<field><name>ONE</name><bitRange>[20]</bitRange></field>"
                               "<field><name>LSB</name><lsb>24</lsb><msb>27</msb></field>"
                               "<field><name>NONE</name></field>"
                               "<field><name>SKIPME</name><bitOffset>30</bitOffset></field>"
                               "<field><name>EN</name><bitOffset>31</bitOffset><bitWidth>1</bitWidth><enumeratedValues>"
                               "<enumeratedValue><name>A</name><value>#1x0</value></enumeratedValue>"
                               "<enumeratedValue><name>NOVALUE</name></enumeratedValue>"
                               "<enumeratedValue><name>DEFAULT</name><isDefault>true</isDefault></enumeratedValue>"
                               "<enumeratedValue><value>3</value></enumeratedValue>"
                               "<enumeratedValue><name>B</name><value>0x1</value></enumeratedValue>"
                               "</enumeratedValues></field>";
    SVDFile svd;
    // The prefix "skip" drops the field SKIPME, so the comparison ignores case; the other seven
    // fields stay in document order.
    ASSERT_TRUE(readText(svd,
                         registers("<register><name>R</name><size>32</size><fields>" + fields + "</fields></register>"),
                         0, "skip"));
    const XMLElement* reg = svdChildren(firstGroup(svd)).at(0);
    EXPECT_EQ(describeChildren(reg),
              (std::vector<std::string>{"BitField[start=4 size=3 name=OFF]", "BitField[start=7 size=0 name=NOWIDTH]",
                                        "BitField[start=8 size=8 name=RANGE]", "BitField[start=20 size=1 name=ONE]",
                                        "BitField[start=24 size=4 name=LSB]", "BitField[start=0 size=0 name=NONE]",
                                        "BitField[start=31 size=1 name=EN]"}));
    // Two of the five values remain. Those without a value, with isDefault in place of a value, or
    // without a name are left out. The "#" of a binary value turns into "0b" with its don't-care x
    // kept, while 0x1 stays as written.
    EXPECT_EQ(describeChildren(childNamed(reg, "EN")),
              (std::vector<std::string>{"Enum[name=A start=0b1x0]", "Enum[name=B start=0x1]"}));
}

TEST(SVDFile, Derivation)
{
    // Covers derivation at four levels: peripheral, register, field and enumerated values. GPIOC
    // leads over GPIOB to GPIOA, which holds the registers. MISSING and NOWHERE name nothing, SELF
    // names itself, and LOOPA with LOOPB and CYCLE1 with CYCLE2 name each other, so a search that
    // followed names without a memory of those seen would not end.
    const std::string device =
        "<peripherals>"
        "<peripheral><name>GPIOA</name><description>General IO</description><baseAddress>0x40020000</baseAddress>"
        "<prependToName>A_</prependToName><registers>"
        "<register><name>MODER</name><addressOffset>0x0</addressOffset><size>32</size><resetValue>0xA8000000"
        "</resetValue><fields><field><name>M0</name><bitOffset>0</bitOffset><bitWidth>2</bitWidth>"
        "<enumeratedValues><name>modes</name><enumeratedValue><name>Input</name><value>0</value></enumeratedValue>"
        "<enumeratedValue><name>Output</name><value>1</value></enumeratedValue></enumeratedValues></field>"
        "<field derivedFrom=\"M0\"><name>M1</name><bitOffset>2</bitOffset></field></fields></register>"
        "<register derivedFrom=\"MODER\"><name>OTYPER</name><addressOffset>0x4</addressOffset></register>"
        "<register derivedFrom=\"MISSING\"><name>LOST</name><addressOffset>0x8</addressOffset></register>"
        "<register derivedFrom=\"SELF\"><name>SELF</name><addressOffset>0xC</addressOffset></register>"
        "<register derivedFrom=\"LOOPB\"><name>LOOPA</name><addressOffset>0x10</addressOffset></register>"
        "<register derivedFrom=\"LOOPA\"><name>LOOPB</name><addressOffset>0x14</addressOffset><size>8</size>"
        "</register>"
        "</registers><interrupt><name>EXTI0</name><value>6</value></interrupt></peripheral>"
        "<peripheral derivedFrom=\"GPIOA\"><name>GPIOB</name><baseAddress>0x40020400</baseAddress>"
        "<interrupt><name>EXTI1</name><value>7</value></interrupt></peripheral>"
        "<peripheral derivedFrom=\"GPIOB\"><name>GPIOC</name><description>Third</description>"
        "<baseAddress>0x40020800</baseAddress></peripheral>"
        "<peripheral derivedFrom=\"NOWHERE\"><name>ORPHAN</name><baseAddress>0x5</baseAddress></peripheral>"
        "<peripheral derivedFrom=\"CYCLE2\"><name>CYCLE1</name><baseAddress>0x6</baseAddress></peripheral>"
        "<peripheral derivedFrom=\"CYCLE1\"><name>CYCLE2</name><baseAddress>0x7</baseAddress><registers><register>"
        "<name>C</name><addressOffset>0</addressOffset></register></registers></peripheral>"
        "<peripheral><name>LATE</name><baseAddress>0x8</baseAddress><registers><register><name>R</name>"
        "<fields><field derivedFrom=\"M0\"><name>X</name></field><field derivedFrom=\"M1\"><name>Z</name></field>"
        "<field><name>M0</name><bitOffset>9</bitOffset></field>"
        "<field><name>Y</name><bitOffset>3</bitOffset><enumeratedValues derivedFrom=\"modes\"><enumeratedValue>"
        "<name>Ignored</name><value>3</value></enumeratedValue></enumeratedValues></field></fields>"
        "</register></registers></peripheral>"
        "</peripherals>";
    SVDFile svd;
    // Has to come before the reading: without a table the interrupt names are dropped, and the
    // checks on slots 6 and 7 at the end would have nothing to look at.
    svd.allocateInterruptNames(512);
    ASSERT_TRUE(readText(svd, device));
    const std::vector<const XMLElement*> groups = svdChildren(svd.root());
    // Seven peripherals are written and ORPHAN is the one without a group, since it has no
    // registers and its base does not exist.
    ASSERT_EQ(groups.size(), 6u) << "peripherals without a container get no group";
    EXPECT_EQ(describe(groups[0]), "RegisterGroup[name=GPIOA start=0x40020000 description=General IO]");
    // GPIOB has no description and shows the one of GPIOA, but keeps its own base address; GPIOC
    // has a description, which wins.
    EXPECT_EQ(describe(groups[1]), "RegisterGroup[name=GPIOB start=0x40020400 description=General IO]");
    EXPECT_EQ(describe(groups[2]), "RegisterGroup[name=GPIOC start=0x40020800 description=Third]");
    // A derivation cycle ends before it repeats: CYCLE1 takes CYCLE2's registers.
    EXPECT_EQ(describe(groups[3]), "RegisterGroup[name=CYCLE1 start=0x6]");
    // No size is given at register, peripheral or device level here, so it prints as 0.
    EXPECT_EQ(describeChildren(groups[3]),
              std::vector<std::string>{"Register[start=+0 size=0 name=C access=Read/Write]"});
    EXPECT_EQ(describe(groups[4]), "RegisterGroup[name=CYCLE2 start=0x7]");
    EXPECT_EQ(describe(groups[5]), "RegisterGroup[name=LATE start=0x8]");
    // The lists are equal including the "A_" in the names, so prependToName is taken over from the
    // base together with the registers.
    EXPECT_EQ(describeChildren(groups[0]), describeChildren(groups[1]));
    EXPECT_EQ(describeChildren(groups[0]), describeChildren(groups[2]));
    // A_OTYPER has its own offset 0x4 and takes size and reset value from MODER. A base that is
    // missing or is the register itself gives nothing, hence size=0 for A_LOST and A_SELF. A_LOOPA
    // gets 1 byte from the 8 bits written at LOOPB.
    EXPECT_EQ(describeChildren(groups[0]),
              (std::vector<std::string>{
                  "Register[start=+0x0 size=4 name=A_MODER access=Read/Write reset_value=0xA8000000]",
                  "Register[start=+0x4 size=4 name=A_OTYPER access=Read/Write reset_value=0xA8000000]",
                  "Register[start=+0x8 size=0 name=A_LOST access=Read/Write]",
                  "Register[start=+0xC size=0 name=A_SELF access=Read/Write]",
                  // The cycle stops before it repeats: LOOPA's chain is LOOPB only.
                  "Register[start=+0x10 size=1 name=A_LOOPA access=Read/Write]",
                  "Register[start=+0x14 size=1 name=A_LOOPB access=Read/Write]",
              }));
    const XMLElement* otyper = childNamed(groups[1], "A_OTYPER");
    ASSERT_NE(otyper, nullptr);
    // OTYPER has no fields of its own and shows MODER's. M1 gives just its offset of 2; its width
    // of 2 and its enumerated values come from M0.
    EXPECT_EQ(describeChildren(otyper),
              (std::vector<std::string>{"BitField[start=0 size=2 name=M0]", "BitField[start=2 size=2 name=M1]"}));
    EXPECT_EQ(describeChildren(childNamed(otyper, "M1")),
              (std::vector<std::string>{"Enum[name=Input start=0]", "Enum[name=Output start=1]"}));
    // A field derives from the first field of that name in the document and
    // from the end of a chain; enumerated values derived by name replace the
    // own list.
    const XMLElement* late = svdChildren(groups[5]).at(0);
    // X takes bits 0 and 1 from the M0 in GPIOA, although its own register has an M0 at bit 9. Z
    // names M1, which starts at bit 2, but gets start 0, because M1 itself derives from M0 and the
    // end of the chain supplies the value.
    EXPECT_EQ(describeChildren(late),
              (std::vector<std::string>{"BitField[start=0 size=2 name=X]", "BitField[start=0 size=2 name=Z]",
                                        "BitField[start=9 size=0 name=M0]", "BitField[start=3 size=0 name=Y]"}));
    // The list named "modes" belongs to field M0 of another peripheral, so the name is looked up
    // beyond the own register. Y's own value Ignored disappears.
    EXPECT_EQ(describeChildren(childNamed(late, "Y")),
              (std::vector<std::string>{"Enum[name=Input start=0]", "Enum[name=Output start=1]"}));
    // Interrupts are the peripheral's own, never the base's.
    EXPECT_STREQ(svd.interruptNames[6], "EXTI0");
    EXPECT_STREQ(svd.interruptNames[7], "EXTI1");
    EXPECT_EQ(svd.highestInterrupt, 7);
}

TEST(SVDFile, DerivationHelpers)
{
    XMLDocument document(1);
    // The five elements are named a, b, c, d and x.y, and are list[0] to list[4] below.
    ASSERT_TRUE(document.parse("<l><a derivedFrom='b'><name>a</name></a><a derivedFrom='c'><name>b</name></a>"
                               "<a derivedFrom=''><name>c</name></a><a derivedFrom='x.y'><name>d</name></a>"
                               "<a><name>x.y</name></a></l>"));
    const std::vector<const XMLElement*> list = svdChildren(document.root());
    // The start of a search over siblings: with the flag false the helpers look at this node and
    // those after it, with true they also go down into children.
    const XMLNode* scope = document.root()->firstChild();
    // a -> b -> c -> "" (any named element: a, already seen): the chain ends at c.
    EXPECT_EQ(findDerivedBase(scope, "a", false, list[0]), list[2]);
    EXPECT_EQ(findDerivedBase(scope, "a", false, list[3]), list[4]) << "a dotted name is compared whole";
    // Without a derivedFrom attribute there is no chain at all, which is the normal case for a
    // base.
    EXPECT_EQ(findDerivedBase(scope, "a", false, list[4]), nullptr);
    EXPECT_EQ(findNamedElement(scope, "a", false, ""), list[0]);
    EXPECT_EQ(findNamedElement(document.root(), "a", true, "c"), list[2]);
    EXPECT_EQ(findNamedElement(document.root(), "a", false, "c"), nullptr) << "siblings of the root only";

    EXPECT_EQ(childText(list[0], "name"), "a");
    EXPECT_EQ(childText(list[0], "none"), "");
    // The element's own text wins: list[4] is called x.y and its base list[3] is called d.
    EXPECT_EQ(inheritedChildText(list[4], list[3], "name"), "x.y");
    // The two characters backslash and n become a line break tag. A real newline stays, and so
    // does a backslash at the very end, which has no character after it to look at.
    EXPECT_EQ(convertDescription("a\\nb\nc\\"), "a<br/>b\nc\\");

    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    // A range counts upwards, so "6-3" is empty, and letters don't form one: "A-D" gives the
    // single index "0". A list is cut at commas with blanks kept, as in " C", and empty parts left
    // out. More than one dash is no range, so "1-2-3" remains a single word.
    const Case cases[] = {
        {"3-6", {"3", "4", "5", "6"}}, {"6-3", {}},          {"A-D", {"0"}}, {"A,B, C", {"A", "B", " C"}},
        {",x,,y,", {"x", "y"}},        {"1-2-3", {"1-2-3"}}, {"", {}},
    };
    for (const Case& c : cases) {
        XMLDocument index(1);
        ASSERT_TRUE(index.parse((std::string("<dimIndex>") + c.text + "</dimIndex>").c_str()));
        EXPECT_EQ(parseDimIndex(index.root()), c.expected) << c.text;
    }
    XMLDocument range(1);
    ASSERT_TRUE(range.parse("<dimIndex>0-4000000000</dimIndex>"));
    // The limit has to act while the range is being expanded: without it 0-4000000000 stands for
    // 4000000001 strings.
    EXPECT_EQ(parseDimIndex(range.root(), 3), (std::vector<std::string>{"0", "1", "2"}));
}

TEST(SVDFile, Clusters)
{
    // A register in a cluster array gets an expression of cluster offset, copy times increment,
    // and its own offset. For CH1.CR that is 0x100+1*0x20+0x04 = 0x124. The cluster's name, with
    // its %s filled in, goes in front of the register's name with a dot.
    const std::string channel = "<cluster><dim>2</dim><dimIncrement>0x20</dimIncrement><name>CH%s</name>"
                                "<addressOffset>0x100</addressOffset><register><name>CR</name>"
                                "<addressOffset>0x04</addressOffset></register></cluster>";
    SVDFile svd;
    ASSERT_TRUE(readText(svd, "<size>32</size>" +
                                  registers(channel + "<register><name>CTRL</name><addressOffset>0</addressOffset>"
                                                      "</register><cluster><dim>2</dim><dimIndex>X,Y</dimIndex>"
                                                      "<name>S%s</name><addressOffset>0x200</addressOffset>"
                                                      "<register><name>R</name></register></cluster>")));
    // CTRL comes first although a cluster stands before it in the text: direct registers are added
    // ahead of clusters. Cluster S has no dimIncrement, so SX and SY share one start, and R
    // without an offset leaves the expression ending in "+".
    EXPECT_EQ(describeChildren(firstGroup(svd)),
              (std::vector<std::string>{"Register[start=+0 size=4 name=CTRL access=Read/Write]",
                                        "Register[start=+0x100+0*0x20+0x04 size=4 name=CH0.CR access=Read/Write]",
                                        "Register[start=+0x100+1*0x20+0x04 size=4 name=CH1.CR access=Read/Write]",
                                        "Register[start=+0x200+ size=4 name=SX.R access=Read/Write]",
                                        "Register[start=+0x200+ size=4 name=SY.R access=Read/Write]"}));

    // Alternate clusters: one group each, registers counted from the base.
    const std::string alternate = "<cluster><name>MODE0</name><addressOffset>0</addressOffset><register><name>A"
                                  "</name><addressOffset>0x4</addressOffset></register></cluster>"
                                  "<cluster><name>MODE1</name><alternateCluster>MODE0</alternateCluster>"
                                  "<addressOffset>0</addressOffset><register><name>B</name><addressOffset>0x8"
                                  "</addressOffset></register></cluster>";
    SVDFile alt;
    ASSERT_TRUE(readText(alt, "<size>32</size>" + registers(alternate)));
    const std::vector<const XMLElement*> groups = svdChildren(alt.root());
    // Clusters that lie at the same offset and name the first one as their alternate describe the
    // same addresses in different ways. In one group their registers would overlap, so the
    // peripheral P is split into "P (MODE0)" and "P (MODE1)".
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(describe(groups[0]), "RegisterGroup[name=P (MODE0) start=0x40000000]");
    EXPECT_EQ(describeChildren(groups[0]),
              std::vector<std::string>{"Register[start=+0x4 size=4 name=A access=Read/Write]"});
    EXPECT_EQ(describe(groups[1]), "RegisterGroup[name=P (MODE1) start=0x40000000]");

    SVDFile single;
    // A lone cluster with no registers beside it is treated the same way, though it has no
    // alternateCluster.
    ASSERT_TRUE(readText(single, registers("<cluster><name>MODE</name><register><name>R</name></register>"
                                           "</cluster>")));
    EXPECT_EQ(describe(firstGroup(single)), "RegisterGroup[name=P (MODE) start=0x40000000]");
}

TEST(SVDFile, InterruptsAndCpu)
{
    // A leading "INT_" is cut off, and a trailing "_IRQ" just when there was no "INT_", so
    // INT_X_IRQ becomes X_IRQ. Numbers are decimal and must fit the table, which rules out 0x10,
    // -1 and 600. Within an interrupt a name opens a pair and the next value closes it: ABC gets
    // 3, DEF gets 4 and GHI is passed over because DEF is still open. LATE follows its value and
    // so stays without one.
    const std::string interrupts =
        "<interrupt><name>INT_UART0</name><value>5</value></interrupt>"
        "<interrupt><name>TIMER1_IRQ</name><value>9</value></interrupt>"
        "<interrupt><name>INT_X_IRQ</name><value>10</value></interrupt>"
        "<interrupt><name>BIG</name><value>600</value></interrupt>"
        "<interrupt><name>HEX</name><value>0x10</value></interrupt>"
        "<interrupt><name>NEG</name><value>-1</value></interrupt>"
        "<interrupt><name>ABC</name><value>3</value><name>DEF</name><name>GHI</name><value>4</value></interrupt>"
        "<interrupt><value>11</value><name>LATE</name></interrupt>";
    // The text closes peripheral P and opens Q, so the number 5 is used twice, by different
    // peripherals.
    const std::string device = peripheral("<name>P</name>" + interrupts +
                                          "</peripheral><peripheral><name>Q</name>"
                                          "<interrupt><name>AGAIN</name><value>5</value></interrupt>") +
                               "<cpu><name>CM0+</name><mpuPresent>true</mpuPresent><fpuPresent>TRUE</fpuPresent>"
                               "<nvicPrioBits>3</nvicPrioBits></cpu>";
    SVDFile svd;
    svd.allocateInterruptNames(512);
    ASSERT_TRUE(readText(svd, device));
    // Neither peripheral has registers, so no group is made, yet their interrupts are read.
    EXPECT_EQ(svdChildren(svd.root()).size(), 0u);
    QMap<int, QString> stored;
    for (int i = 0; i < svd.interruptCapacity; ++i) {
        if (svd.interruptNames[i])
            stored[i] = svd.interruptNames[i];
    }
    // AGAIN replaces UART0 at 5: while a document is read the later name wins. A direct call of
    // setInterruptName differs, as it keeps a filled slot; InterruptTable checks that.
    const QMap<int, QString> expected{{3, "ABC"}, {4, "DEF"}, {5, "AGAIN"}, {9, "TIMER1"}, {10, "X_IRQ"}};
    EXPECT_EQ(stored, expected);
    // Counts stored names alone, so the rejected 600 does not raise it.
    EXPECT_EQ(svd.highestInterrupt, 10);
    EXPECT_EQ(svd.coreNumber, 0);
    EXPECT_TRUE(svd.cortexM0Plus);
    EXPECT_TRUE(svd.mpuPresent);
    // The flag text is compared with its case: "TRUE" does not count, while "true" does and so
    // does the "1" used further down.
    EXPECT_FALSE(svd.fpuPresent);
    EXPECT_EQ(svd.nvicPrioBits, 3);

    SVDFile skipped;
    skipped.allocateInterruptNames(512);
    ASSERT_TRUE(readText(skipped, device, SVDFile::SkipCpu | SVDFile::SkipInterrupts));
    EXPECT_EQ(skipped.highestInterrupt, -1);
    EXPECT_FALSE(skipped.cortexM0Plus);
    // With the cpu skipped, the object keeps the 2 it started with. That differs from a cpu that
    // is read but has no nvicPrioBits, which sets 0.
    EXPECT_EQ(skipped.nvicPrioBits, 2);

    SVDFile noTable;
    // Without a table the reading still succeeds; the names are simply not stored and
    // highestInterrupt stays at -1.
    ASSERT_TRUE(readText(noTable, device));
    EXPECT_EQ(noTable.interruptCapacity, 0);
    EXPECT_EQ(noTable.highestInterrupt, -1);

    struct Cpu {
        const char* name;
        int core;
        bool plus;
    };
    // The names must match exactly. CM55 is not among the known ones and cm4 has the wrong case,
    // so both end at core 0, the same number as a real CM0. Two spellings, CM0PLUS here and CM0+
    // above, set the plus flag.
    const Cpu cpus[] = {{"CM0", 0, false},   {"CM0PLUS", 0, true}, {"CM3", 3, false},
                        {"CM4", 4, false},   {"CM7", 7, false},    {"CM23", 23, false},
                        {"CM33", 33, false}, {"CM55", 0, false},   {"cm4", 0, false}};
    for (const Cpu& cpu : cpus) {
        SVDFile file;
        ASSERT_TRUE(readText(file, std::string("<cpu><name>") + cpu.name + "</name><mpuPresent>1</mpuPresent></cpu>"));
        EXPECT_EQ(file.coreNumber, cpu.core) << cpu.name;
        EXPECT_EQ(file.cortexM0Plus, cpu.plus) << cpu.name;
        EXPECT_TRUE(file.mpuPresent);
        EXPECT_EQ(file.nvicPrioBits, 0) << "a cpu without nvicPrioBits gives 0";
    }
}

TEST(SVDFile, InterruptTable)
{
    SVDFile svd;
    svd.setInterruptName(0, "NONE");
    EXPECT_EQ(svd.highestInterrupt, -1) << "no table, nothing stored";
    svd.allocateInterruptNames(8);
    // The position in the list is the interrupt number. The empty text leaves slot 1 null but
    // still takes up its number, so C lands at 2.
    svd.setInterruptNames({"A", "", "C"});
    svd.setInterruptName(0, "OTHER");
    // With 8 slots the valid numbers are 0 to 7. Numbers outside are ignored on setting, and on
    // clearing too, as the 99 below shows.
    svd.setInterruptName(8, "OUT");
    svd.setInterruptName(-1, "OUT");
    EXPECT_STREQ(svd.interruptNames[0], "A") << "a filled slot is kept";
    EXPECT_EQ(svd.interruptNames[1], nullptr);
    EXPECT_STREQ(svd.interruptNames[2], "C");
    EXPECT_EQ(svd.highestInterrupt, 2);
    svd.clearInterruptName(2);
    svd.clearInterruptName(99);
    EXPECT_EQ(svd.interruptNames[2], nullptr);
    // Clearing a slot does not lower the mark, so highestInterrupt can point at an empty slot and
    // a loop up to it has to test for null.
    EXPECT_EQ(svd.highestInterrupt, 2);
    svd.freeInterruptNames();
    // Capacity and pointer are reset together, so a loop over the capacity ends before it touches
    // the pointer.
    EXPECT_EQ(svd.interruptCapacity, 0);
    EXPECT_EQ(svd.interruptNames, nullptr);

    // The arguments are core number, plus flag, priority bits, MPU and FPU.
    svd.setCoreInfo(33, false, 4, true, true);
    EXPECT_EQ(svd.coreNumber, 33);
    EXPECT_EQ(svd.nvicPrioBits, 4);
    EXPECT_TRUE(svd.mpuPresent && svd.fpuPresent && !svd.cortexM0Plus);

    ASSERT_TRUE(readText(svd, "<peripherals><peripheral><name>A</name><registers/></peripheral><peripheral><name>B"
                              "</name><registers/></peripheral><peripheral><name>C</name><registers/></peripheral>"
                              "</peripherals>"));
    // A name that finds no group, like the "c" here, is passed over without an error. The
    // remaining group B has an empty start because no baseAddress was given.
    svd.removeRegisterGroups({"A", "C", "c"});
    EXPECT_EQ(describeChildren(svd.root()), std::vector<std::string>{"RegisterGroup[name=B start=]"});
}

TEST(SVDFile, FailuresNameFileAndLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is closed when the lambda returns, which writes out its buffer, so the text is
    // complete before readFile opens the path.
    auto write = [&](const char* name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return dir.filePath(name);
    };
    struct Case {
        const char* file;
        QByteArray text;
        std::string message;
    };
    const Case cases[] = {
        {"mismatch.svd", "<device>\n<name>X</name>\n<peripherals>\n</device>\n", "tagName mismatch : line 4"},
        {"truncated.svd", "<device>\n<name>X</name>\n<periph", "unexpected end of file : line 3"},
        {"empty.svd", "", "no XML element : line 1"},
        {"other.svd", "<?xml version='1.0'?>\n\n<memory/>\n", "no \"device\" element : line 3"},
    };
    for (const Case& c : cases) {
        const QString path = write(c.file, c.text);
        SVDFile svd;
        EXPECT_FALSE(svd.readFile(path, 0, nullptr)) << c.file;
        EXPECT_EQ(std::string(svd.errorText()), path.toStdString() + ": " + c.message);
        ASSERT_NE(svd.root(), nullptr) << "the empty root stays";
        // A failed reading leaves a root without attributes or children, so callers may use root()
        // without asking first whether the reading worked.
        EXPECT_EQ(describe(svd.root()), "Processor[]");
    }
    SVDFile missing;
    const QString path = dir.filePath("missing.svd");
    EXPECT_FALSE(missing.readFile(path, 0, nullptr));
    // There is no text and so no line; the message is "couldn't read" and the path, without the "
    // : line" part of the errors above.
    EXPECT_EQ(std::string(missing.errorText()), "couldn't read " + path.toStdString());
    // A file that was not read must not count as unchanged, or a caller that checks this would
    // keep the failed result.
    EXPECT_FALSE(missing.isFileUnchanged());
}

TEST(SVDFile, HugeArraysAreRefused)
{
    const auto begin = std::chrono::steady_clock::now();
    SVDFile svd;
    // The dim stands for 4294967295 registers, which has to be refused from the number itself,
    // before the copies are built.
    EXPECT_FALSE(readText(svd, registers("<register><dim>0xFFFFFFFF</dim><dimIncrement>4</dimIncrement>"
                                         "<name>R%s</name></register>")));
    EXPECT_NE(std::string(svd.errorText()).find("too large"), std::string::npos) << svd.errorText();
    SVDFile nested;
    // Here the cluster is repeated, 4000000 times with one register each. The register X beside it
    // keeps the container from being split into one group per cluster, so the array itself has to
    // be expanded.
    EXPECT_FALSE(readText(nested, registers("<cluster><dim>4000000</dim><dimIncrement>4</dimIncrement>"
                                            "<name>C%s</name><register><name>R</name></register></cluster>"
                                            "<register><name>X</name></register>")));
    // The limit covers both readings together. It is far above what a refusal takes and is meant
    // to catch an expansion that runs before the check.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
}

TEST(SVDFile, HostileSizesStayBounded)
{
    auto repeat = [](int count, const std::function<std::string(int)>& item) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += item(i);
        return text;
    };
    // For a count of 3 this gives N0, N1 derived from N0, and N2 derived from N1. With 5000
    // elements, following each chain to its end takes 0+1+...+4999 = 12497500 steps, and more if a
    // name is searched from the start at each one.
    auto chain = [&](const char* tag, int count) {
        return repeat(count, [tag](int i) {
            const std::string derived = i ? " derivedFrom=\"N" + std::to_string(i - 1) + "\"" : "";
            return std::string("<") + tag + derived + "><name>N" + std::to_string(i) + "</name></" + tag + ">";
        });
    };
    // When reads is false, the text has to be refused with "too large"; when it is true, it has to
    // be read in full, however long its chains are.
    struct Case {
        const char* what;
        std::string device;
        bool reads;
    };
    // The limits have to count more than registers. In "empty cluster arrays" 2000 clusters of
    // 900000 copies make 1800000000 copies that hold no register, as the dim inside is 0. In "long
    // texts" 900000 copies of a description of 60000 characters would need 54000000000 characters.
    // The field chain stays within the limits with 20 copies of 5000 fields, 100000 in total.
    const Case cases[] = {
        {"register index range",
         registers("<register><dim>0xFFFFFFFF</dim><dimIncrement>4</dimIncrement>"
                   "<dimIndex>0-4000000000</dimIndex><name>R%s</name></register>"),
         false},
        {"cluster index range",
         registers("<cluster><dim>0xFFFFFFFF</dim><dimIncrement>4</dimIncrement>"
                   "<dimIndex>0-4000000000</dimIndex><name>C%s</name></cluster>"
                   "<register><name>X</name></register>"),
         false},
        {"empty cluster arrays",
         registers(repeat(
             2000,
             [](int) {
                 return "<cluster><dim>900000</dim><name>C%s</name><register><name>R</name><dim>0</dim></register>"
                        "</cluster>";
             })),
         false},
        {"long texts in a large array",
         registers("<register><dim>900000</dim><dimIncrement>4</dimIncrement><name>R%s</name><description>" +
                   std::string(60000, 'd') + "</description></register>"),
         false},
        {"register chain", registers(chain("register", 5000)), true},
        {"peripheral chain", "<peripherals>" + chain("peripheral", 5000) + "</peripherals>", true},
        {"field chain",
         registers("<register><name>R</name><dim>20</dim><dimIncrement>4</dimIncrement><fields>" +
                   chain("field", 5000) + "</fields></register>"),
         true},
    };
    for (const Case& c : cases) {
        // The clock starts after the case texts have been built, so it measures just the reading.
        const auto begin = std::chrono::steady_clock::now();
        SVDFile svd;
        EXPECT_EQ(readText(svd, c.device), c.reads) << c.what << ": " << svd.errorText();
        // The text "too large" must appear exactly when reading is refused, so a refusal for
        // another reason, such as a parse error, fails the test.
        EXPECT_EQ(std::string(svd.errorText()).find("too large") != std::string::npos, !c.reads) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20)) << c.what;
    }
}

TEST(SVDFile, TruncatedCorpusFileNeverCrashes)
{
    const QString source = kCorpus + "/cmsis-svd-data/data/ARM_SAMPLE/ARM_Sample.svd";
    QFile input(source);
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    const QByteArray text = input.readAll();
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.svd");
    int failures = 0;
    // Starts with an empty file and cuts 97 bytes later each time, which lets the cuts fall inside
    // tags, names and texts alike.
    for (int length = 0; length < text.size(); length += 97) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.left(length));
        // Closed before the reading, since part of the text may still be in the buffer.
        out.close();
        SVDFile svd;
        svd.allocateInterruptNames(512);
        // A cut behind the closing device tag can leave a complete document, so success is
        // allowed; a failure has to name file and line.
        if (svd.readFile(path, 0, nullptr))
            continue;
        ++failures;
        const std::string error = svd.errorText();
        // rfind with position 0 looks at the start alone, so 0 means that the error begins with
        // the path.
        EXPECT_EQ(error.rfind(path.toStdString() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(" : line "), std::string::npos) << error;
        EXPECT_GT(svd.errorLine(), 0) << error;
    }
    // Makes sure that the loop tested something. More than 300 failures need at least 301 cuts,
    // and so a file of more than 300*97 = 29100 bytes.
    EXPECT_GT(failures, 300);

    // Stray markup characters anywhere: a tree or an error naming the file.
    for (int offset = 0; offset < text.size(); offset += 61) {
        QByteArray broken = text;
        // Overwrites one byte and keeps the length. As 61 leaves 1 when divided by 5, the five
        // characters take turns: offset 0 gets "<", 61 gets ">", 122 gets the quote.
        broken[offset] = "<>\"/&"[offset % 5];
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(broken);
        out.close();
        SVDFile svd;
        svd.allocateInterruptNames(512);
        if (!svd.readFile(path, 0, nullptr)) {
            EXPECT_EQ(std::string(svd.errorText()).rfind(path.toStdString() + ": ", 0), 0u) << svd.errorText();
        }
    }
}

// The corpus files, checked against an independent reading with QDom.
class SVDCorpus : public ::testing::TestWithParam<QString> {};

namespace {

// Passes a null element through as null, so a lookup in a base that doesn't exist needs no test at
// the call.
QDomElement firstChild(const QDomElement& element, const char* tag)
{
    return element.isNull() ? QDomElement() : element.firstChildElement(tag);
}

// A missing child and an empty one both give an empty text. Where the difference matters, as with
// dim or registers, the callers ask firstChild for null.
QString text(const QDomElement& element, const char* tag)
{
    return firstChild(element, tag).text();
}

// Direct children only; a search through the whole subtree would add the registers inside clusters
// to those of the container.
QList<QDomElement> childList(const QDomElement& element, const char* tag)
{
    QList<QDomElement> result;
    for (QDomElement child = element.firstChildElement(tag); !child.isNull(); child = child.nextSiblingElement(tag))
        result << child;
    return result;
}

// The end of element's derivation chain among siblings.
QDomElement siblingBase(const QList<QDomElement>& siblings, const QDomElement& element)
{
    QDomElement base;
    // Starts with the element's own name, so a derivation from itself ends at once with no base.
    QSet<QString> seen{text(element, "name")};
    QString name = element.attribute("derivedFrom");
    while (element.hasAttribute("derivedFrom") && !name.isNull()) {
        QDomElement found;
        for (const QDomElement& sibling : siblings) {
            if (text(sibling, "name") == name) {
                found = sibling;
                break;
            }
        }
        // Ends the chain but keeps the base found so far. From GPIOC over GPIOB to GPIOA the
        // result is GPIOA. CYCLE1 reaches CYCLE2, whose base is CYCLE1 again, so the result is
        // CYCLE2.
        if (found.isNull() || seen.contains(name))
            break;
        seen << name;
        base = found;
        if (!found.hasAttribute("derivedFrom"))
            break;
        name = found.attribute("derivedFrom");
    }
    return base;
}

// The own dim counts before the base's. With none at either place there is one register, while a
// dim that is no number gives 0 registers, as in RegisterArraysAndNames.
quint64 registerCopies(const QList<QDomElement>& siblings, const QDomElement& reg)
{
    const QDomElement base = siblingBase(siblings, reg);
    QString dim = text(reg, "dim");
    if (firstChild(reg, "dim").isNull())
        dim = text(base, "dim");
    if (firstChild(reg, "dim").isNull() && firstChild(base, "dim").isNull())
        return 1;
    bool ok;
    // Base 0 lets the prefix decide, so "0x2" and "2" both mean two copies.
    const quint64 count = dim.trimmed().toULongLong(&ok, 0);
    return ok ? count : 0;
}

// Registers derive from siblings in the same container here, so the list serves both for counting
// and for finding the base. A null container gives 0.
quint64 registersIn(const QDomElement& container)
{
    const QList<QDomElement> list = childList(container, "register");
    quint64 total = 0;
    for (const QDomElement& reg : list)
        total += registerCopies(list, reg);
    return total;
}

} // namespace

// Works out from the QDom tree which groups, register counts and interrupts the file should give,
// then reads them off the SVDFile tree. The rules for derivation, clusters and names are written
// out a second time here, so a deliberate change of a rule in the reader has to be made in this
// test as well.
TEST_P(SVDCorpus, MatchesIndependentReading)
{
    const QString path = GetParam();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument dom;
    ASSERT_TRUE(dom.setContent(&file));
    const QDomElement device = dom.documentElement();

    SVDFile svd;
    // The same 512 limits the interrupt numbers in the expected map further down; the two have to
    // change together.
    svd.allocateInterruptNames(512);
    ASSERT_TRUE(svd.readFile(path, 0, nullptr)) << svd.errorText();
    EXPECT_EQ(svd.errorText(), std::string());
    ASSERT_NE(svd.rootElement(), nullptr);
    EXPECT_EQ(svd.root()->attribute("name"), text(device, "name").toStdString());

    // Expected groups: name and register count, in document order.
    std::vector<std::pair<std::string, quint64>> expected;
    std::map<int, std::string> interrupts;
    const QList<QDomElement> peripherals = childList(firstChild(device, "peripherals"), "peripheral");
    QMap<QString, std::string> derivedFrom;
    for (const QDomElement& p : peripherals) {
        const QDomElement base = siblingBase(peripherals, p);
        const QString name = text(p, "name");
        // Remembers just those peripherals that take their whole container from the base. One with
        // its own registers element may differ from its base and is left out of the comparison at
        // the end.
        if (!base.isNull() && firstChild(p, "registers").isNull())
            derivedFrom[name] = text(base, "name").toStdString();
        // The own container replaces the base's as a whole; the two are not merged.
        QDomElement container = firstChild(p, "registers");
        if (container.isNull())
            container = firstChild(base, "registers");
        if (!container.isNull()) {
            const QList<QDomElement> clusters = childList(container, "cluster");
            // True when the container holds clusters and no registers. The loop then requires the
            // later clusters to share the first one's offset and to name it as their alternate, so
            // a single cluster passes without entering the loop.
            bool alternate = !clusters.isEmpty() && childList(container, "register").isEmpty();
            for (int i = 1; i < clusters.size(); ++i)
                alternate = alternate && text(clusters[i], "addressOffset") == text(clusters[0], "addressOffset") &&
                            text(clusters[i], "alternateCluster") == text(clusters[0], "name");
            if (alternate) {
                for (const QDomElement& cluster : clusters)
                    expected.emplace_back((name + " (" + text(cluster, "name") + ")").toStdString(),
                                          registersIn(cluster));
            } else {
                quint64 count = registersIn(container);
                for (const QDomElement& cluster : clusters) {
                    const QString dim = text(cluster, "dim");
                    // A cluster without a dim counts once, otherwise its registers are multiplied:
                    // a dim of 2 with 3 registers adds 6.
                    count += (dim.isEmpty() ? 1 : dim.trimmed().toULongLong(nullptr, 0)) * registersIn(cluster);
                }
                expected.emplace_back(name.toStdString(), count);
            }
        }
        for (const QDomElement& interrupt : childList(p, "interrupt")) {
            // name/value pairs in order: a value closes the pair its name opened.
            QString interruptName;
            for (QDomElement child = interrupt.firstChildElement(); !child.isNull();
                 child = child.nextSiblingElement()) {
                // A null name means that no pair is open; until a name element opens one, other
                // children, including a value, are passed over.
                if (interruptName.isNull()) {
                    if (child.tagName() == "name")
                        interruptName = child.text();
                    continue;
                }
                if (child.tagName() != "value")
                    continue;
                bool ok;
                const int value = child.text().toInt(&ok, 10);
                if (ok && value >= 0 && value < 512 && !interruptName.isEmpty()) {
                    if (interruptName.startsWith("INT_"))
                        interruptName.remove(0, 4);
                    else if (interruptName.endsWith("_IRQ"))
                        interruptName.chop(4);
                    // Assignment and not insertion, so the last peripheral that uses a number
                    // gives it its name.
                    interrupts[value] = interruptName.toStdString();
                }
                // The pair ends even if the number was refused, so the next name begins a new one
                // instead of waiting for a second value.
                interruptName = QString();
            }
        }
    }

    std::vector<std::pair<std::string, quint64>> actual;
    std::map<std::string, const XMLElement*> groupsByName;
    for (const XMLElement* group : svdChildren(svd.root())) {
        EXPECT_STREQ(group->name(), "RegisterGroup");
        actual.emplace_back(group->attribute("name"), svdChildren(group).size());
        groupsByName[group->attribute("name")] = group;
    }
    // Compares the order too: the groups must follow the peripherals and clusters as they stand in
    // the document.
    EXPECT_EQ(actual, expected);

    // A derived peripheral holds its base's registers under its own name and address.
    for (auto it = derivedFrom.begin(); it != derivedFrom.end(); ++it) {
        // The operator adds a null entry for a name without a group, hence the test below. This
        // happens when a peripheral was split into groups such as "P (MODE0)", none of which
        // carries the plain name.
        const XMLElement* own = groupsByName[it.key().toStdString()];
        const XMLElement* base = groupsByName[it.value()];
        if (!own || !base)
            continue;
        EXPECT_EQ(describeChildren(own, "name"), describeChildren(base, "name")) << it.key().toStdString();
        QDomElement p;
        // Runs on to the last peripheral of that name, which agrees with groupsByName and
        // derivedFrom, where a later entry replaces an earlier one.
        for (const QDomElement& candidate : peripherals) {
            if (text(candidate, "name") == it.key())
                p = candidate;
        }
        EXPECT_EQ(own->attribute("start"), text(p, "baseAddress").replace("0X", "0x").toStdString());
    }

    std::map<int, std::string> stored;
    for (int i = 0; i < svd.interruptCapacity; ++i) {
        if (svd.interruptNames[i])
            stored[i] = svd.interruptNames[i];
    }
    EXPECT_EQ(stored, interrupts);
    // The map is sorted by number, so its last key is the highest; with no interrupt the expected
    // value is -1.
    EXPECT_EQ(svd.highestInterrupt, interrupts.empty() ? -1 : interrupts.rbegin()->first);
}

INSTANTIATE_TEST_SUITE_P(SVD, SVDCorpus, ::testing::ValuesIn(corpusFileList()),
                         [](const ::testing::TestParamInfo<QString>& testInfo) {
                             // GoogleTest allows letters, digits and underscores in a parameter
                             // name and wants each name once. A base name "a.b" turns into "a_b",
                             // so corpus files must differ in more than such characters or their
                             // directory.
                             QString name = QFileInfo(testInfo.param).completeBaseName();
                             name.replace(QRegExp("[^A-Za-z0-9]"), "_");
                             return name.toStdString();
                         });

TEST(SVDCorpusFacts, AddressesCpuAndArrays)
{
    struct Fact {
        const char* file;
        const char* group;
        const char* reg;
        quint32 address;
    };
    // Chosen to pin down array steps and numbering. CH[19].EEP lies 0x4001F5A8-0x4001F510 = 0x98 =
    // 152 bytes behind CH[0].EEP, 8 per channel. PORT_PMUX0_15 is 15 bytes behind its base, one
    // per element. FCCOB3 comes before FCCOB2, so the index is not the offset.
    const Fact facts[] = {
        {"cmsis-svd-data/data/STMicro/STM32F407.svd", "GPIOA", "MODER", 0x40020000},
        {"cmsis-svd-data/data/STMicro/STM32F407.svd", "GPIOB", "MODER", 0x40020400},
        {"cmsis-svd-data/data/Freescale/MKL25Z4.svd", "FTFA", "FTFA_FCCOB3", 0x40020004},
        {"cmsis-svd-data/data/Freescale/MKL25Z4.svd", "FTFA", "FTFA_FCCOB2", 0x40020005},
        {"cmsis-svd-data/data/Freescale/MKL25Z4.svd", "FTFA", "FTFA_FCCOB8", 0x4002000F},
        {"cmsis-svd-data/data/Nordic/nrf52840.svd", "PPI", "CH[0].EEP", 0x4001F510},
        {"cmsis-svd-data/data/Nordic/nrf52840.svd", "PPI", "CH[19].EEP", 0x4001F5A8},
        {"cmsis-svd-data/data/Nordic/nrf52840.svd", "FICR", "INFO.PART", 0x10000100},
        {"cmsis-svd-data/data/Atmel/ATSAMD21G18A.svd", "PORT", "PORT_PMUX0_15", 0x41004430 + 15},
        {"cmsis-svd-data/data/Atmel/ATSAMD21G18A.svd", "RTC (MODE1)", "RTC_CTRL", 0x40001400},
    };
    QMap<QString, SVDFile*> files;
    for (const Fact& fact : facts) {
        // A reference into the map, so the object created below is stored there and several facts
        // about one file share a single reading.
        SVDFile*& svd = files[fact.file];
        if (!svd) {
            svd = new SVDFile;
            svd->allocateInterruptNames(512);
            ASSERT_TRUE(svd->readFile(kCorpus + "/" + fact.file, 0, nullptr)) << svd->errorText();
            // Needed before start() is compared with a number: the reader leaves expressions, and
            // this step adds up the base address and the offsets.
            svd->resolveAddresses(svd->rootElement(), 0);
        }
        // A group that isn't found gives null, which childNamed accepts, so a wrong group name
        // ends in the assertion below.
        const XMLElement* reg = childNamed(childNamed(svd->root(), fact.group), fact.reg);
        ASSERT_NE(reg, nullptr) << fact.file << " " << fact.group << "." << fact.reg;
        EXPECT_EQ(static_cast<const MemoryMapElement*>(reg)->start(), fact.address) << fact.reg;
    }
    qDeleteAll(files);

    struct Cpu {
        const char* file;
        int core;
        bool plus;
        bool mpu;
        bool fpu;
        int prioBits;
    };
    const Cpu cpus[] = {
        {"cmsis-svd-data/data/STMicro/STM32F407.svd", 4, false, false, false, 3},
        {"cmsis-svd-data/data/RaspberryPi/rp2040.svd", 0, true, true, false, 2},
        {"cmsis-svd-data/data/Atmel/ATSAMD21G18A.svd", 0, true, false, false, 2},
        {"cmsis-svd-data/data/Freescale/MKL25Z4.svd", 0, true, false, false, 2},
        {"cmsis-svd-data/data/SiFive-Community/e310x.svd", 0, false, false, false, 2},
    };
    for (const Cpu& cpu : cpus) {
        // The cpu values are set by readFile itself, so no addresses are resolved and no interrupt
        // table is needed here.
        SVDFile svd;
        ASSERT_TRUE(svd.readFile(kCorpus + "/" + cpu.file, 0, nullptr));
        EXPECT_EQ(svd.coreNumber, cpu.core) << cpu.file;
        EXPECT_EQ(svd.cortexM0Plus, cpu.plus) << cpu.file;
        EXPECT_EQ(svd.mpuPresent, cpu.mpu) << cpu.file;
        EXPECT_EQ(svd.fpuPresent, cpu.fpu) << cpu.file;
        EXPECT_EQ(svd.nvicPrioBits, cpu.prioBits) << cpu.file;
    }
}

TEST(SVDCorpusFacts, LargestFileTruncatedAtManyOffsets)
{
    const QString source = largestCorpusFile();
    QFile input(source);
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    const QByteArray text = input.readAll();
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.svd");
    for (int step = 1; step <= 24; ++step) {
        // Cuts at 1/25 to 24/25 of the size, moved on by step bytes. The product is formed in 64
        // bits because a file of 100000000 bytes times 24 would exceed an int.
        const int length = static_cast<int>(static_cast<qint64>(text.size()) * step / 25) + step;
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.left(length));
        out.close();
        SVDFile svd;
        svd.allocateInterruptNames(512);
        // Even the last cut leaves out nearly a 25th of the file, so the device element is still
        // open and success would be wrong, unlike in the test with cuts near the end.
        EXPECT_FALSE(svd.readFile(path, 0, nullptr)) << length;
        const std::string error = svd.errorText();
        EXPECT_EQ(error.rfind(path.toStdString() + ": unexpected end of file : line ", 0), 0u) << error;
        EXPECT_EQ(svd.errorLine(), text.left(length).count('\n') + 1);
    }
}
