/*
 * Exercises MemoryMap, a tree of elements read from XML: loading with imports and preprocessing,
 * evaluating start and size texts to 32-bit numbers, searching, building elements, saving, and
 * noticing files changed on disk. Cases that touch files run on a fixture that copies the test
 * data to a temporary directory, so they can rewrite, delete or protect the copies; the others
 * parse a literal with loadText. Where warnings are part of the result, a subclass records them. A
 * load replaces the whole tree, even when it fails, so elements have to be fetched again after
 * each load, while a save leaves them in place.
 */
#include "project/macros/MacroTable.h"
#include "project/standard/MemoryMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The std::string makes + join the two parts, since two plain character pointers can't be added.
// Tests read from this directory and write to copies.
const QString kDataDir = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/memorymaps");

// Collects the warnings instead of tracing them.
class RecordingMap : public MemoryMap {
public:
    // Keeps the order of the calls, so a test can match warnings[i] to the i-th bad import.
    void warning(const QString& text) override { warnings.append(text); }
    QStringList warnings;
};

// A file that can't be opened gives the same empty array as an empty file. Tests therefore assert
// a load or save of the path before they compare its bytes.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Returns void because ASSERT_TRUE needs that. A failure leaves only this helper, not the calling
// test. The file is closed on return, so the bytes are on disk for the load that follows.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Moves the file's modification time by seconds, so that a change is seen
// whatever the file system's time resolution.
void shiftMapModificationTime(const QString& path, int seconds)
{
    struct stat info;
    ASSERT_EQ(0, stat(path.toLocal8Bit().constData(), &info));
    // Index 0 is the access time, passed back unchanged, and index 1 the modification time. Only
    // whole seconds are added; the nanoseconds stay.
    struct timespec times[2] = {info.st_atim, info.st_mtim};
    times[1].tv_sec += seconds;
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, 0));
}

// A directory holding copies of the fixtures.
class MemoryMapFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an
        // incomplete set of files.
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"board.xml", "common.xml", "declared.xml"})
            ASSERT_TRUE(QFile::copy(kDataDir + QLatin1Char('/') + QLatin1String(name), path(name)));
    }
    // Only joins the text: the file need not exist, and the name may hold a subdirectory, as in
    // "q/board.xml".
    QString path(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }

    // gtest builds a new fixture object for each test, so each gets its own directory, deleted
    // with its contents when the object goes.
    QTemporaryDir dir;
};

// An element without a name gives an empty string, so it still takes a place in the list: joined
// with commas, an unnamed root shows up as a leading comma.
QStringList names(const QList<MemoryMapElement*>& elements)
{
    QStringList result;
    for (const MemoryMapElement* element : elements)
        result.append(QString::fromLatin1(element->nameText()));
    return result;
}

TEST_F(MemoryMapFiles, RoundTripsByteForByteKeepingImports)
{
    RecordingMap map;
    ASSERT_TRUE(map.load(path("board.xml"), QString(), false)) << map.errorText();
    EXPECT_EQ(QStringLiteral("Board_Memory_Definition_File"), map.documentType());
    // The imported root took the Import element's place.
    MemoryMapElement* sram = map.segment("SRAM");
    ASSERT_NE(nullptr, sram);
    MemoryMapElement* imported = static_cast<MemoryMapElement*>(sram->parent());
    EXPECT_EQ(map.rootElement(), imported->parent());
    // The imported root still holds the Import element it replaced. The save below has to write
    // that element, not the imported content, to match the original bytes.
    ASSERT_NE(nullptr, imported->importElement());
    EXPECT_STREQ("common.xml", imported->importElement()->attribute("filename"));
    EXPECT_FALSE(imported->loadTime().isNull());

    // The directory has to exist first, as a save into a missing one fails. A separate directory
    // also shows that no copy of common.xml is written next to the saved file.
    QDir(dir.path()).mkdir(QStringLiteral("q"));
    ASSERT_TRUE(map.save(path("q/board.xml"))) << map.errorText();
    EXPECT_EQ(readAll(kDataDir + QStringLiteral("/board.xml")), readAll(path("q/board.xml")));
    EXPECT_FALSE(QFileInfo::exists(path("q/common.xml")));
    // The tree holds the imported content again.
    EXPECT_EQ(sram, map.segment("SRAM"));
    // These compare pointers: the same objects are in the tree after the save, so elements a
    // caller holds stay valid across it.
    EXPECT_EQ(imported, sram->parent());
    EXPECT_EQ(QStringLiteral("FLASH,SRAM,Peripherals"), names(map.segments(false)).join(QLatin1Char(',')));

    // Now over the loaded file itself. Equal bytes a second time also show that the first save
    // left nothing changed in the tree.
    ASSERT_TRUE(map.save(path("board.xml")));
    EXPECT_EQ(readAll(kDataDir + QStringLiteral("/board.xml")), readAll(path("board.xml")));
    EXPECT_TRUE(map.warnings.isEmpty()) << map.warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MemoryMapFiles, DeclarationAndDoctypeAreWrittenAgain)
{
    RecordingMap map;
    ASSERT_TRUE(map.load(path("declared.xml"), QString(), false));
    ASSERT_TRUE(map.save(path("once.xml")));
    const QByteArray once = readAll(path("once.xml"));
    EXPECT_TRUE(once.startsWith("<?xml ")) << once.constData();
    EXPECT_TRUE(once.contains("version=\"1.0\""));
    EXPECT_TRUE(once.contains("encoding=\"UTF-8\""));
    // Pins the layout as well: the root follows the DOCTYPE on a line of its own, and its child is
    // indented by two spaces.
    EXPECT_TRUE(once.contains("<!DOCTYPE Board_Memory_Definition_File>\n<Root>\n  <MemorySegment"));
    EXPECT_FALSE(once.contains("comment"));

    RecordingMap again;
    ASSERT_TRUE(again.load(path("once.xml"), QString(), false));
    ASSERT_TRUE(again.save(path("twice.xml")));
    // The first output is checked only in parts, but from then on the form must be stable: loading
    // what save wrote and saving it again gives the same bytes.
    EXPECT_EQ(once, readAll(path("twice.xml")));
}

TEST_F(MemoryMapFiles, EvaluatesStartsAndSizesOfTheFixture)
{
    MemoryMap map;
    ASSERT_TRUE(map.load(path("board.xml"), QString(), false));
    // Segments, sections and registers end up with absolute starts. The bit field's 2 and the
    // enum's 1 carry no base address.
    struct Expected {
        const char* name;
        int kind;
        quint32 start;
        quint32 size;
    } expected[] = {
        {"FLASH", MemoryMapElement::MemorySegment, 0x08000000, 0x2000},
        {".vectors", MemoryMapElement::ProgramSection, 0x08000000, 0x100},
        {".text", MemoryMapElement::ProgramSection, 0x08000100, 256},
        {"SRAM", MemoryMapElement::MemorySegment, 0x20000000, 0x10000},
        {".data", MemoryMapElement::ProgramSection, 0x20000100, 0x200},
        {"GPIOA", MemoryMapElement::RegisterGroup, 0x40020000, 0x400},
        {"MODER", MemoryMapElement::Register, 0x40020000, 32},
        {"IDR", MemoryMapElement::Register, 0x40020010, 32},
        {"MODE1", MemoryMapElement::BitField, 2, 2},
        {"Output", MemoryMapElement::Enum, 1, 0},
    };
    for (const Expected& e : expected) {
        // The kind is part of the search, so a row can't match an element of another kind that has
        // the same name.
        const MemoryMapElement* element = map.findNamedElement(map.rootElement(), e.name, e.kind);
        ASSERT_NE(nullptr, element) << e.name;
        EXPECT_EQ(e.start, element->start()) << e.name;
        EXPECT_EQ(e.size, element->size()) << e.name;
    }
    EXPECT_EQ(0u, map.rootElement()->start());
}

// One row: the document, the name of the element to look at and its expected values. The warning
// count is for the whole document, not just for that element.
struct EvaluationCase {
    const char* what;
    const char* xml;
    const char* name;
    quint32 start;
    quint32 size;
    int warnings;
};

// gtest finds this through the argument's type, so it must stay in the same namespace as
// EvaluationCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const EvaluationCase& c, std::ostream* out)
{
    *out << c.what;
}

class MemoryMapEvaluation : public ::testing::TestWithParam<EvaluationCase> {};

TEST_P(MemoryMapEvaluation, Evaluates)
{
    const EvaluationCase& c = GetParam();
    RecordingMap map;
    ASSERT_TRUE(map.loadText(QString::fromLatin1(c.xml))) << c.what << ": " << map.errorText();
    MemoryMapElement* element = nullptr;
    // Searches through elements() because the rows name elements of many kinds, the root included.
    // Unnamed elements have a null name, which strcmp must not get. If a name occurs twice, the
    // last one wins.
    for (MemoryMapElement* candidate : map.elements()) {
        if (candidate->nameText() && strcmp(candidate->nameText(), c.name) == 0)
            element = candidate;
    }
    ASSERT_NE(nullptr, element) << c.what;
    EXPECT_EQ(c.start, element->start()) << c.what;
    // Segment sizes are expressions, so 0x1000*2 gives 0x2000. Register sizes are read one digit
    // at a time: 0x1000 is 4096, "*" makes it 4096 * 16 - 13 = 65523, and "2" makes it 65523 * 16
    // + 2 = 1048370.
    EXPECT_EQ(c.size, element->size()) << c.what;
    EXPECT_EQ(c.warnings, map.warnings.size()) << c.what << ": " << map.warnings.join(QLatin1Char('\n')).toStdString();
}

// A leading "+" adds to the base handed down: 0x20000000 + 0x100 = 0x20000100, or just 0x100 when
// no parent has a start. An empty start counts as 0 and becomes the new base, so +4 below it gives
// 4, not 0x14. A register hands down the base it received, not its own start: 0x100 + 8 = 0x108.
// Bit fields take no base at all. Sums are cut to 32 bits: 0xFFFFFFF8 + 0x10 leaves 8. A start or
// size that can't be evaluated becomes 0 and costs one warning.
INSTANTIATE_TEST_SUITE_P(
    MemoryMap, MemoryMapEvaluation,
    ::testing::Values(
        EvaluationCase{
            "relative section",
            R"(<Root><MemorySegment start="0x20000000"><ProgramSection name="s" start="+0x100"/></MemorySegment></Root>)",
            "s", 0x20000100, 0, 0},
        EvaluationCase{"relative under a segment without start",
                       R"(<Root><MemorySegment><ProgramSection name="s" start="+0x100"/></MemorySegment></Root>)", "s",
                       0x100, 0, 0},
        EvaluationCase{"empty segment start", R"(<Root><MemorySegment name="m" start="" size="0x10"/></Root>)", "m", 0,
                       0x10, 0},
        EvaluationCase{
            "relative to an empty start",
            R"(<Root><MemorySegment start="0x10"><MemorySegment start=""><ProgramSection name="s" start="+4"/></MemorySegment></MemorySegment></Root>)",
            "s", 4, 0, 0},
        EvaluationCase{
            "bit field ignores the register",
            R"(<Root><Register start="0x40000000"><BitField name="b" start="+3" size="1"/></Register></Root>)", "b", 3,
            1, 0},
        EvaluationCase{
            "register passes its base on",
            R"(<Root><RegisterGroup start="0x100"><Register start="0x40000000"><Register name="r" start="+8"/></Register></RegisterGroup></Root>)",
            "r", 0x108, 0, 0},
        EvaluationCase{
            "wraps modulo 2^32",
            R"(<Root><MemorySegment start="0xFFFFFFF8"><ProgramSection name="s" start="+0x10"/></MemorySegment></Root>)",
            "s", 8, 0, 0},
        EvaluationCase{"segment size expression",
                       R"(<Root><MemorySegment name="m" start="0x20000000+0x100" size="0x1000*2"/></Root>)", "m",
                       0x20000100, 0x2000, 0},
        EvaluationCase{"register size hex", R"(<Root><Register name="r" size="0x20"/></Root>)", "r", 0, 32, 0},
        EvaluationCase{"register size suffix", R"(<Root><Register name="r" size="32U"/></Root>)", "r", 0, 32, 0},
        // Read digit by digit, "*" counting 42 - 55: not 0x2000.
        EvaluationCase{"register size is no expression", R"(<Root><Register name="r" size="0x1000*2"/></Root>)", "r", 0,
                       1048370, 0},
        EvaluationCase{"bad segment size", R"(<Root><MemorySegment name="m" start="0x10" size="abc"/></Root>)", "m",
                       0x10, 0, 1},
        EvaluationCase{"bad segment start", R"(<Root><MemorySegment name="m" start="ORIGIN" size="4"/></Root>)", "m", 0,
                       4, 1},
        EvaluationCase{"root never evaluated", R"(<Root name="r" start="0x10" size="4"/>)", "r", 0, 0, 0},
        EvaluationCase{"processor never evaluated", R"(<Processor name="p" start="0x10" size="4"/>)", "p", 0, 0, 0}));

TEST(MemoryMapElement, KindsAndAttributeRules)
{
    // Pins the numeric values of the kinds. Names are matched with their case, so "registergroup"
    // falls to 9, the value for other elements, just as Import does.
    struct KindCase {
        const char* name;
        int kind;
    } kinds[] = {{"MemorySegment", 0}, {"Register", 1}, {"ProgramSection", 2}, {"Root", 3},
                 {"RegisterGroup", 4}, {"BitField", 5}, {"Enum", 6},           {"Processor", 7},
                 {"Vector", 8},        {"Import", 9},   {"registergroup", 9}};
    for (const KindCase& k : kinds)
        EXPECT_EQ(k.kind, MemoryMapElement(duplicateString(k.name, strlen(k.name)), false).kind()) << k.name;

    MemoryMap map;
    ASSERT_TRUE(map.loadText(QStringLiteral(
        R"(<Root><MemorySegment name="a" access="readonly" load="YES" alignment="0x100" keep="" start="" fill=""/>)"
        R"(<MemorySegment name="b" access="ReadOnly" load="" keep="yes"/><MemorySegment name="c" access="None"/></Root>)")));
    const MemoryMapElement* a = map.segment("a");
    const MemoryMapElement* b = map.segment("b");
    // Both pointers are dereferenced below, so a failed lookup has to end the test here.
    ASSERT_TRUE(a && b);
    // The access text must match exactly: "readonly" is present, so hasAccess is true, but it
    // isn't "ReadOnly". The load attribute does accept "YES" in capitals.
    EXPECT_FALSE(a->isReadOnlyAccess());
    EXPECT_TRUE(a->hasAccess());
    EXPECT_TRUE(a->isLoad());
    EXPECT_EQ(256u, a->alignmentValue());
    // The has methods differ on an empty attribute: keep="" and fill="" count as present, while
    // start="" here and load="" on b count as absent.
    EXPECT_TRUE(a->hasKeep());
    EXPECT_FALSE(a->isKeep());
    EXPECT_FALSE(a->hasStartText());
    // Present but empty gives an empty string, while an absent attribute, like endian below, gives
    // a null pointer. Callers have to check for null before using the text.
    EXPECT_STREQ("", a->startText());
    EXPECT_TRUE(a->hasFill());
    EXPECT_EQ(nullptr, a->endian());
    EXPECT_TRUE(b->isReadOnlyAccess());
    EXPECT_FALSE(b->isWriteOnlyAccess());
    EXPECT_FALSE(b->hasLoad());
    EXPECT_FALSE(b->isLoad());
    EXPECT_TRUE(b->isKeep());
    // A missing alignment reads as 0, not 1.
    EXPECT_EQ(0u, b->alignmentValue());
    EXPECT_TRUE(map.segment("c")->isNoAccess());
    EXPECT_FALSE(map.rootElement()->isReadOnlyAccess());
}

TEST(MemoryMapElement, CompareAndCopy)
{
    MemoryMap map;
    ASSERT_TRUE(map.loadText(
        QStringLiteral(R"(<Root><MemorySegment name="lo" start="0x10" size="4"><ProgramSection name="p" start="+1"/>)"
                       R"(</MemorySegment><MemorySegment name="hi" start="0x80000000"/></Root>)")));
    MemoryMapElement* lo = map.segment("lo");
    MemoryMapElement* hi = map.segment("hi");
    // The sign is the reverse of strcmp's: 1 means the first element starts lower, so sorting by
    // it puts high addresses first. The start 0x80000000 also needs an unsigned comparison, as it
    // would be negative in a signed int.
    EXPECT_EQ(1, MemoryMapElement::compareByStart(lo, hi));
    EXPECT_EQ(-1, MemoryMapElement::compareByStart(hi, lo));
    EXPECT_EQ(0, MemoryMapElement::compareByStart(lo, lo));

    // The copy is deep and has no parent. It carries the evaluated numbers along: the child still
    // starts at 0x10 + 1 = 0x11, though nothing resolves addresses on the copy.
    MemoryMapElement* copy = MemoryMap::cloneElement(lo);
    EXPECT_EQ(0x10u, copy->start());
    EXPECT_EQ(4u, copy->size());
    EXPECT_EQ(nullptr, copy->parent());
    ASSERT_EQ(3u, copy->attributes().size());
    EXPECT_STREQ("size", copy->attributes()[2].name);
    // The cast gives null if the first child is some other kind of node, which the next line
    // catches.
    MemoryMapElement* child = dynamic_cast<MemoryMapElement*>(copy->firstChild());
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(0x11u, child->start());
    EXPECT_NE(lo->firstChild(), child);
    // Having no parent, the copy isn't part of the map's tree, and the caller has to delete it.
    delete copy;
}

TEST(MemoryMap, Searches)
{
    MemoryMap map;
    ASSERT_TRUE(map.loadText(QStringLiteral(
        R"(<Root><MemorySegment name="A"><ProgramSection name="a1"/><ProgramSection name="a2"/></MemorySegment>)"
        R"(<MemorySegment name="B"><MemorySegment name="C"/><ProgramSection name="b1"/></MemorySegment>)"
        R"(<MemorySegment name="FLASH"/></Root>)")));
    // C is left out because it lies inside another segment.
    EXPECT_EQ(QStringLiteral("A,B,FLASH"), names(map.segments(false)).join(QLatin1Char(',')));
    // Mind the flags: true reverses the list of segments, but for sections below true means
    // document order and false the reverse.
    EXPECT_EQ(QStringLiteral("FLASH,B,A"), names(map.segments(true)).join(QLatin1Char(',')));
    // Unlike segments, sections are gathered from inside the segments too.
    EXPECT_EQ(QStringLiteral("a1,a2,b1"), names(map.sections(map.rootElement(), true)).join(QLatin1Char(',')));
    EXPECT_EQ(QStringLiteral("b1,a2,a1"), names(map.sections(map.rootElement(), false)).join(QLatin1Char(',')));
    // Each parent comes before its children. The leading comma is the root, which has no name.
    EXPECT_EQ(QStringLiteral(",A,a1,a2,B,C,b1,FLASH"), names(map.elements()).join(QLatin1Char(',')));

    MemoryMapElement* root = map.rootElement();
    // The last argument decides whether the case of the value matters.
    EXPECT_EQ(map.segment("FLASH"), map.findElement(root, MemoryMapElement::MemorySegment, "name", "flash", false));
    EXPECT_EQ(nullptr, map.findElement(root, MemoryMapElement::MemorySegment, "name", "flash", true));
    // A null attribute name drops that condition, so the first element of the kind is found.
    EXPECT_EQ(map.segment("A"), map.findElement(root, MemoryMapElement::MemorySegment, nullptr, nullptr, true));
    // Compares the attribute's text, not the evaluated number: the starts here are 0, but no
    // element has a start attribute.
    EXPECT_EQ(nullptr, map.findElement(root, MemoryMapElement::MemorySegment, "start", "0", true));
    EXPECT_STREQ("C", map.findNamedElement(root, "C", MemoryMapElement::MemorySegment)->nameText());
    EXPECT_EQ(nullptr, map.segment("c"));

    // A map that never loaded anything has no root. Queries on it must give empty lists, null or
    // false rather than fail.
    MemoryMap empty;
    EXPECT_TRUE(empty.elements().isEmpty());
    EXPECT_TRUE(empty.segments(false).isEmpty());
    EXPECT_EQ(nullptr, empty.segment("A"));
    EXPECT_FALSE(empty.isReadOnly());
    EXPECT_FALSE(MemoryMap::isReadOnly(nullptr));
}

TEST(MemoryMap, CDATAEndsTheSearchThroughChildren)
{
    MemoryMap map;
    ASSERT_TRUE(map.loadText(QStringLiteral(
        R"(<Root><MemorySegment name="A"><ProgramSection name="a1"/><![CDATA[text]]><ProgramSection name="a2" start="4"/>)"
        R"(</MemorySegment></Root>)")));
    // The walk over children stops at the first node that isn't an element, so a2 behind the CDATA
    // stays out of reach for both searches.
    EXPECT_EQ(QStringLiteral("a1"), names(map.sections(map.rootElement(), true)).join(QLatin1Char(',')));
    EXPECT_EQ(nullptr, map.findNamedElement(map.rootElement(), "a2", MemoryMapElement::ProgramSection));
    // Nor are addresses evaluated past it.
    const MemoryMapElement* a2 =
        dynamic_cast<MemoryMapElement*>(map.segment("A")->firstChild()->nextSibling()->nextSibling());
    // The element is in the tree all the same, reached through the sibling links: a1, the CDATA
    // node, a2.
    ASSERT_NE(nullptr, a2);
    EXPECT_STREQ("a2", a2->nameText());
    // Stays 0 although the attribute says 4.
    EXPECT_EQ(0u, a2->start());
}

TEST(MemoryMap, ElementFactories)
{
    MemoryMap map;
    ASSERT_TRUE(map.loadText(QStringLiteral("<Processor/>")));
    // The null description leaves the attribute out, which is why the group ends up with three
    // attributes. The empty, non-null one passed for the register below is stored as an empty
    // attribute.
    MemoryMapElement* group = map.createRegisterGroup(map.rootElement(), QStringLiteral("0x40000000"),
                                                      QStringLiteral("0x400"), QStringLiteral("GPIOA"), QString());
    MemoryMapElement* reg = map.createRegister(group, QStringLiteral("+0x10"), QStringLiteral("32"),
                                               QStringLiteral("ReadOnly"), QStringLiteral("IDR"), QStringLiteral(""));
    MemoryMapElement* field =
        map.addBitField(reg, QStringLiteral("3"), QStringLiteral("1"), QString::fromLatin1("B\xE4"), QString());
    EXPECT_EQ(MemoryMapElement::RegisterGroup, group->kind());
    EXPECT_EQ(MemoryMapElement::Register, reg->kind());
    EXPECT_EQ(MemoryMapElement::BitField, field->kind());
    EXPECT_EQ(reg, field->parent());
    // The factories store the texts only. Numbers stay 0 until resolveAddresses is called.
    EXPECT_EQ(0u, reg->start());

    const XMLAttributeList& attributes = reg->attributes();
    ASSERT_EQ(5u, attributes.size());
    // This order is fixed and isn't that of the arguments, where the name comes after the access.
    const char* order[] = {"name", "start", "size", "access", "description"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_STREQ(order[i], attributes[i].name);
    EXPECT_STREQ("", reg->description());
    EXPECT_EQ(3u, group->attributes().size());
    EXPECT_FALSE(group->hasAttribute("description"));
    // Names are held as Latin-1, so the character is the one byte E4. In UTF-8 it would take two.
    EXPECT_STREQ("B\xE4", field->nameText());

    // Starts at the root with base 0. The register gets 0x40000000 + 0x10 = 0x40000010, and the
    // field keeps its plain 3.
    map.resolveAddresses(map.rootElement(), 0);
    EXPECT_EQ(0x40000010u, reg->start());
    EXPECT_EQ(3u, field->start());
}

TEST_F(MemoryMapFiles, NotUpToDateAfterAnImportedFileChanges)
{
    RecordingMap map;
    ASSERT_TRUE(map.load(path("board.xml"), QString(), false));
    EXPECT_TRUE(map.isUpToDate());

    shiftMapModificationTime(path("common.xml"), 10);
    EXPECT_FALSE(map.isUpToDate());
    // Saving writes the main file only: the import stays stale.
    ASSERT_TRUE(map.save(path("board.xml")));
    EXPECT_FALSE(map.isUpToDate());

    // Only a new load reads the import again and so clears the stale state.
    ASSERT_TRUE(map.load(path("board.xml"), QString(), false));
    EXPECT_TRUE(map.isUpToDate());
    shiftMapModificationTime(path("board.xml"), 10);
    EXPECT_FALSE(map.isUpToDate());
    // Here the main file alone had changed, so writing it is enough to be up to date again.
    ASSERT_TRUE(map.save(path("board.xml")));
    EXPECT_TRUE(map.isUpToDate());

    // After a save elsewhere the import is still the file that was read.
    QDir(dir.path()).mkdir(QStringLiteral("q"));
    ASSERT_TRUE(map.save(path("q/board.xml")));
    EXPECT_TRUE(map.isUpToDate());
    // An import that has vanished counts as changed.
    ASSERT_TRUE(QFile::remove(path("common.xml")));
    EXPECT_FALSE(map.isUpToDate());
}

TEST_F(MemoryMapFiles, NotUpToDateAfterTheMainFileIsRewritten)
{
    MemoryMap map;
    ASSERT_TRUE(map.load(path("board.xml"), QString(), false));
    QByteArray bytes = readAll(path("board.xml"));
    writeAll(path("board.xml"), bytes.replace("FLASH", "ROM"));
    // The rewrite may fall into the same clock tick as the load, so the time is moved to make it
    // differ.
    shiftMapModificationTime(path("board.xml"), 2);
    EXPECT_FALSE(map.isUpToDate());
    ASSERT_TRUE(QFile::remove(path("board.xml")));
    EXPECT_FALSE(map.isUpToDate());
}

TEST_F(MemoryMapFiles, MissingImportKeepsTheImportElement)
{
    // The bad import comes first, to show that the import and the segment after it are still
    // handled.
    writeAll(path("missing.xml"), "<Root><Import filename=\"nowhere.xml\"/><Import filename=\"common.xml\"/>"
                                  "<MemorySegment name=\"M\" start=\"4\"/></Root>");
    RecordingMap map;
    ASSERT_TRUE(map.load(path("missing.xml"), QString(), false));
    MemoryMapElement* first = dynamic_cast<MemoryMapElement*>(map.rootElement()->firstChild());
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("Import", first->name());
    EXPECT_EQ(MemoryMapElement::Other, first->kind());
    EXPECT_NE(nullptr, map.segment("SRAM"));
    EXPECT_EQ(4u, map.segment("M")->start());
    // The load succeeded, yet the error text is set: a failed import is recorded there too, so
    // only the return value tells whether there is a tree.
    EXPECT_NE(nullptr, strstr(map.errorText(), "couldn't read")) << map.errorText();
    EXPECT_NE(nullptr, strstr(map.errorText(), "nowhere.xml")) << map.errorText();
    ASSERT_EQ(1, map.warnings.size());
    EXPECT_TRUE(map.warnings[0].contains(QLatin1String("nowhere.xml")));
    // The file that was missing at load time isn't counted as a change.
    EXPECT_TRUE(map.isUpToDate());
}

TEST_F(MemoryMapFiles, BadImportsAreReported)
{
    writeAll(path("broken.xml"), "<Root><MemorySegment></Root>");
    writeAll(path("empty.xml"), "<!-- nothing -->");
    // Four ways to fail, in the order of the warnings checked below: a file importing itself, no
    // filename, mismatched tags, and a file without any element.
    writeAll(path("self.xml"), "<Root><Import filename=\"self.xml\"/><Import/><Import filename=\"broken.xml\"/>"
                               "<Import filename=\"empty.xml\"/></Root>");
    RecordingMap map;
    ASSERT_TRUE(map.load(path("self.xml"), QString(), false));
    // Every child must still be an Import: a failed one is neither replaced nor removed.
    int imports = 0;
    for (XMLNode* node = map.rootElement()->firstChild(); node; node = node->nextSibling()) {
        const MemoryMapElement* child = dynamic_cast<MemoryMapElement*>(node);
        ASSERT_NE(nullptr, child);
        EXPECT_STREQ("Import", child->name());
        ++imports;
    }
    EXPECT_EQ(4, imports);
    ASSERT_EQ(4, map.warnings.size()) << map.warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(map.warnings[0].contains(QLatin1String("self.xml")));
    EXPECT_TRUE(map.warnings[1].contains(QLatin1String("without filename")));
    EXPECT_TRUE(map.warnings[2].contains(QLatin1String("tagName mismatch")));
    EXPECT_TRUE(map.warnings[3].contains(QLatin1String("no element")));
    // The first failure stays the document's error.
    EXPECT_NE(nullptr, strstr(map.errorText(), "self.xml")) << map.errorText();
    ASSERT_TRUE(map.save(path("self-saved.xml")));
    // The unresolved imports survive a save, four in each file.
    EXPECT_EQ(readAll(path("self.xml")).count("<Import"), readAll(path("self-saved.xml")).count("<Import"));
}

TEST_F(MemoryMapFiles, OnlyTopLevelImportsAreResolved)
{
    writeAll(path("deep.xml"), "<Root><MemorySegment name=\"S\"><Import filename=\"common.xml\"/></MemorySegment>"
                               "<Import filename=\"common.xml\"/></Root>");
    RecordingMap map;
    ASSERT_TRUE(map.load(path("deep.xml"), QString(), false));
    const MemoryMapElement* deep = dynamic_cast<MemoryMapElement*>(map.segment("S")->firstChild());
    ASSERT_NE(nullptr, deep);
    EXPECT_STREQ("Import", deep->name());
    // common.xml imports nested.xml, which does not exist: not attempted.
    const MemoryMapElement* nested =
        map.findElement(map.rootElement(), MemoryMapElement::Other, "filename", "nested.xml", true);
    ASSERT_NE(nullptr, nested);
    EXPECT_STREQ("Import", nested->name());
    // Imports that aren't attempted are passed over without a warning.
    EXPECT_TRUE(map.warnings.isEmpty());
    // SRAM appears once, from the import directly below the root. The one inside S added nothing.
    EXPECT_EQ(QStringLiteral("S,SRAM"), names(map.segments(false)).join(QLatin1Char(',')));
}

TEST_F(MemoryMapFiles, ImportPathsExpandSystemMacros)
{
    // The table is global and outlives this test, so it is created only if there is none;
    // replacing it would drop macros defined elsewhere.
    if (!systemMacroTable)
        systemMacroTable = new MacroTable;
    systemMacroTable->defineMacro(QStringLiteral("MemoryMapTestDir"), dir.path(), QString());
    writeAll(path("macro.xml"), "<Root><Import filename=\"$(MemoryMapTestDir)/common.xml\"/></Root>");
    MemoryMap map;
    ASSERT_TRUE(map.load(QStringLiteral("$(MemoryMapTestDir)/macro.xml"), QString(), false)) << map.errorText();
    EXPECT_NE(nullptr, map.segment("SRAM"));
    // The path is kept as it was given, macro included, so it has to be expanded again whenever
    // the file is looked at, as isUpToDate must do next.
    EXPECT_EQ(QStringLiteral("$(MemoryMapTestDir)/macro.xml"), map.path());
    EXPECT_TRUE(map.isUpToDate());
    shiftMapModificationTime(path("common.xml"), 5);
    EXPECT_FALSE(map.isUpToDate());
}

TEST_F(MemoryMapFiles, LoadTextResolvesImportsAgainstTheCurrentDirectory)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    MemoryMap map;
    // The result is kept and asserted only after the directory is set back. A failing ASSERT
    // returns at once and would leave the whole process in a directory that is about to be
    // deleted.
    const bool ok = map.loadText(QStringLiteral("<Root><Import filename=\"common.xml\"/></Root>"));
    QDir::setCurrent(previous);
    ASSERT_TRUE(ok);
    // A map read from text has no file, so its path is null rather than empty.
    EXPECT_TRUE(map.path().isNull());
    EXPECT_NE(nullptr, map.segment("SRAM"));
}

TEST_F(MemoryMapFiles, ReadOnlyFilesGiveReadOnlyElements)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "every file is writable for root";
    ASSERT_TRUE(QFile::setPermissions(path("board.xml"), QFileDevice::ReadOwner));
    MemoryMap map;
    ASSERT_TRUE(map.load(path("board.xml"), QString(), false));
    EXPECT_TRUE(map.isReadOnly());
    // Read-only goes by the file an element came from: FLASH is in the protected board.xml, while
    // SRAM comes from common.xml, which can still be written.
    EXPECT_TRUE(MemoryMap::isReadOnly(map.segment("FLASH")));
    EXPECT_FALSE(MemoryMap::isReadOnly(map.segment("SRAM")));
    EXPECT_FALSE(map.save(path("board.xml")));
}

TEST_F(MemoryMapFiles, FailuresLeaveNoTree)
{
    RecordingMap map;
    // Without a tree there is nothing to save, and no empty file may be left behind.
    EXPECT_FALSE(map.save(path("none.xml")));
    EXPECT_FALSE(QFileInfo::exists(path("none.xml")));

    ASSERT_TRUE(map.load(path("board.xml"), QString(), false));
    // A failed load also drops the tree loaded before, so pointers into it must not be used any
    // more.
    EXPECT_FALSE(map.load(path("absent.xml"), QString(), false));
    EXPECT_EQ(nullptr, map.rootElement());
    EXPECT_NE(nullptr, strstr(map.errorText(), "couldn't read")) << map.errorText();
    EXPECT_FALSE(map.isUpToDate());

    writeAll(path("bad.xml"), "<Root>\n<MemorySegment>\n</Root>\n");
    EXPECT_FALSE(map.load(path("bad.xml"), QString(), false));
    EXPECT_STREQ("tagName mismatch", map.errorText());
    EXPECT_GT(map.errorLine(), 1);
    EXPECT_EQ(nullptr, map.rootElement());

    writeAll(path("empty.xml"), "");
    EXPECT_FALSE(map.load(path("empty.xml"), QString(), false));
    // An empty file fails without any message, so callers can't rely on the error text to detect a
    // failure.
    EXPECT_STREQ("", map.errorText());
    EXPECT_FALSE(map.loadText(QStringLiteral("<Root>")));

    ASSERT_TRUE(map.load(path("board.xml"), QString(), false));
    EXPECT_FALSE(map.save(path("no/such/dir/board.xml")));
    EXPECT_NE(nullptr, strstr(map.errorText(), "couldn't write")) << map.errorText();
    // Unlike a failed load, a failed save keeps the tree.
    EXPECT_NE(nullptr, map.segment("SRAM"));
}

TEST_F(MemoryMapFiles, PreprocessesWithTheMacroDefinitions)
{
    writeAll(path("pp.xml"), "<Root><if BOARD=\"big\"><MemorySegment name=\"BIG\" size=\"$(SIZE)\"/></if>"
                             "<ifnot BOARD=\"big\"><MemorySegment name=\"SMALL\"/></ifnot></Root>");
    RecordingMap map;
    // Macros are name=value pairs split at semicolons, and the last argument turns preprocessing
    // on. SIZE is put into the size text first and evaluated afterwards: 0x100*2 = 0x200.
    ASSERT_TRUE(map.load(path("pp.xml"), QStringLiteral("BOARD=big;SIZE=0x100*2"), true)) << map.errorText();
    EXPECT_TRUE(map.preprocess());
    ASSERT_NE(nullptr, map.segment("BIG"));
    EXPECT_EQ(0x200u, map.segment("BIG")->size());
    EXPECT_EQ(nullptr, map.segment("SMALL"));

    // SIZE isn't defined this time, which does no harm as the branch using it is dropped.
    ASSERT_TRUE(map.load(path("pp.xml"), QStringLiteral("BOARD=small"), true));
    EXPECT_EQ(nullptr, map.segment("BIG"));
    EXPECT_NE(nullptr, map.segment("SMALL"));

    // Without preprocessing the directives stay elements of their own.
    ASSERT_TRUE(map.load(path("pp.xml"), QString(), false));
    // The segment is found although it lies inside an element the map has no kind for.
    ASSERT_NE(nullptr, map.segment("BIG"));
    EXPECT_STREQ("if", static_cast<XMLElement*>(map.segment("BIG")->parent())->name());
    EXPECT_STREQ("$(SIZE)", map.segment("BIG")->sizeText());
}

TEST_F(MemoryMapFiles, SecondLoadFindsARelativePathBesideTheFirst)
{
    MemoryMap map;
    ASSERT_TRUE(map.load(path("board.xml"), QString(), false));
    // The bare name is looked up in the directory of the file loaded before, as the test never
    // changes the current directory.
    ASSERT_TRUE(map.load(QStringLiteral("common.xml"), QString(), false));
    EXPECT_NE(nullptr, map.segment("SRAM"));
    EXPECT_EQ(nullptr, map.segment("FLASH"));
}

} // namespace
