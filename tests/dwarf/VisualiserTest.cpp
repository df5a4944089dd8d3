// Container visualisers over the evaluator's fixture program: element lookup
// by name and template pattern, and the walks of lists, trees, texts and
// expressions. The expressions read memory through pseudo arrays of the test
// evaluator (word, text and bytes), so that they need nothing but the parser.
#include "DwarfFixtures.h"
#include "ImageEvaluator.h"
#include "RecordingBuilder.h"

#include "base/XMLDocument.h"
#include "dwarf/DwarfConstants.h"
#include "dwarf/MemoryBlock.h"
#include "dwarf/expression/ExpressionTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

// Drives the evaluator's visualiser code with small XML elements and compares the rows it sends to
// a recording builder. An element is reached in two ways: the builder hands one out for a row's
// expression, or the evaluator searches its document by type name. Tests call the fixture's show()
// for one visualiser call inside a memory block, or display() for the whole variable display; both
// then check that blocks, nesting and opened rows are balanced. The evaluator logs memory reads
// and text expansions as it works, so tests clear those logs before the step they measure.
class VisualiserEvaluator : public ImageEvaluator {
public:
    using ImageEvaluator::ImageEvaluator;

    // Returns one of the three marker members, which index() later recognises by address. Any
    // other name throws, so an unbound CURRENT or HEAD surfaces as a ParserException instead of a
    // silent zero.
    MarkerType* lookupSymbol(const QString& name) override
    {
        if (name == QLatin1String("word"))
            return &words;
        if (name == QLatin1String("text"))
            return &characters;
        if (name == QLatin1String("bytes"))
            return &fields;
        throw ParserException(name + QStringLiteral(" symbol not found"));
    }
    // word[a] is the word at address a, text[a] the char object there, and
    // bytes[a] a field of all 8 bits of the byte there, without a type.
    ExpressionValue index(MarkerType* marker, qint32 position) override
    {
        // The index arrives signed, so addresses from 0x80000000 up come in negative. The cast
        // restores them: 0xF0000000 arrives as -268435456 and becomes 0xF0000000 again.
        const quint32 address = quint32(position);
        if (marker == &characters)
            return ExpressionValue(newVarInfo(3, address, charType, 1));
        if (marker == &fields) {
            VarInfo* field = newVarInfo(3, address, nullptr, 1);
            field->bitSize = 8;
            return ExpressionValue(field);
        }
        // Markers other than the three pseudo arrays keep the inherited indexing.
        if (marker != &words)
            return ImageEvaluator::index(marker, position);
        unsigned char bytes[4];
        read(address, 4, bytes);
        // The bytes are joined lowest first, so 0A 00 00 00 gives 10. The top byte is made
        // unsigned before its shift; as an int, 0x80 would reach the sign bit and could spread
        // into the upper half of the 64-bit value.
        return ExpressionValue(quint64(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | quint32(bytes[3]) << 24), 4);
    }
    XMLElement* visualiserDocument() override { return document; }
    // An address counts as valid until a test puts it into the set, even one the image does not
    // hold. Walks into such memory therefore fail at the read and not here.
    bool isValidAddress(quint32 address) override { return invalid.count(address) == 0; }
    QString expandVisualiserText(const QHash<QString, QString>& variables, const QString& text) override
    {
        // The call is logged with the text as it was before replacement, so tests can count
        // expansions and inspect the variables passed. A text without a replacement comes back
        // unchanged.
        expansions.push_back({variables, text});
        return replacements.value(text, text);
    }
    void readMemory3(quint32 address, int count, unsigned char* buffer) override
    {
        // Logged before the read is attempted, so a read that throws is in the list as well.
        reads.push_back({address, count});
        ImageEvaluator::readMemory3(address, count, buffer);
    }

    // The evaluator owns these three records and lookupSymbol() hands out plain pointers to them.
    // They must stay distinct members, because index() tells them apart by address alone.
    VarInfo words{this, 5, 1, nullptr, 0, 4, 0, 0, true, 4};
    VarInfo characters{this, 5, 2, nullptr, 0, 4, 0, 0, true, 4};
    VarInfo fields{this, 5, 3, nullptr, 0, 4, 0, 0, true, 4};
    // Not owned: it points into an XMLDocument held by the fixture or by the test itself, which
    // must exist for as long as the evaluator may search it. Null means that there is no document.
    XMLElement* document = nullptr;
    std::set<quint32> invalid;
    std::vector<std::pair<QHash<QString, QString>, QString>> expansions;
    QHash<QString, QString> replacements;
    std::vector<std::pair<quint32, int>> reads;
};

// Holds what one test needs: the loaded program, an evaluator of its own, the builder that records
// rows and the XML documents. The helpers make records for globals, run one visualiser call and
// pick values out of the recorded rows.
class VisualiserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_DWARF_FIXTURE(dwarffixtures::eval);
        // The loaded program comes by reference from the fixture helpers, while the evaluator is
        // created anew for each test, so logs, replacements and invalid addresses start out empty.
        program = &dwarffixtures::sharedProgram(dwarffixtures::eval);
        // Ends the set-up with the loader's message before the ELF and DWARF objects are used.
        ASSERT_TRUE(program->error.empty()) << program->error;
        evaluator = std::make_unique<VisualiserEvaluator>(program->elf.get(), program->dwarf.get());
        evaluator->builder = &builder;
    }

    // An element or document read from XML text; kept until the test ends.
    XMLElement* xml(const char* text)
    {
        // Each call adds a document and keeps the earlier ones, so several elements can be in use
        // at once. The vector may grow without moving the documents, since it holds only pointers
        // to them, and the roots already returned stay valid.
        documents.push_back(std::make_unique<XMLDocument>());
        EXPECT_TRUE(documents.back()->parse(text)) << documents.back()->errorText();
        return documents.back()->root();
    }
    quint32 addressOf(const char* name) const
    {
        ElfSymbol* symbol = program->elf->findSymbol(QString::fromLatin1(name));
        // A fatal assertion cannot be used in a function that returns a value, so a missing symbol
        // is reported here and 0 is returned.
        EXPECT_NE(symbol, nullptr) << name;
        return symbol ? symbol->value() : 0;
    }
    // The record of a global of the program, with its DWARF type.
    VarInfo* variable(const char* name)
    {
        // Address and size come from the ELF symbol and the type from the DWARF entry, so a global
        // must be present in both. If either is missing the test is marked as failed and null is
        // returned, which callers that go on to use the record should check.
        ElfSymbol* symbol = program->elf->findSymbol(QString::fromLatin1(name));
        DwarfDebuggingInformationEntry* entry = program->dwarf->findQualifiedName({QString::fromLatin1(name)});
        EXPECT_NE(symbol, nullptr) << name;
        EXPECT_NE(entry, nullptr) << name;
        if (!symbol || !entry)
            return nullptr;
        return evaluator->newVarInfo(3, symbol->value(), evaluator->targetType(entry), qint32(symbol->entry->st_size));
    }
    // Offers the record to the visualisers as the display does: with its
    // memory block current.
    bool show(const QString& expression, VarInfo* info, DwarfDebuggingInformationEntry* type = nullptr)
    {
        // The depth is compared with its value on entry and not with zero, so that show() also
        // works while a test holds a block of its own.
        const int blocks = evaluator->memoryBlocks.size();
        evaluator->pushMemoryBlock(info, false);
        bool shown = false;
        // The block must come off on both paths. When the visualiser throws, the balance is
        // checked first and the exception is then passed on, so that callers can still expect it.
        try {
            // A type given by the caller replaces the record's own. That lets a test offer an
            // array under the name of its element type.
            shown = evaluator->displayByVisualiser(expression, expression, type ? type : info->type, info);
        } catch (...) {
            evaluator->popMemoryBlock();
            EXPECT_EQ(evaluator->memoryBlocks.size(), blocks);
            EXPECT_EQ(evaluator->visualiserNesting, 0);
            throw;
        }
        evaluator->popMemoryBlock();
        EXPECT_EQ(evaluator->memoryBlocks.size(), blocks);
        EXPECT_EQ(evaluator->visualiserNesting, 0);
        return shown;
    }
    // The values of the rows one level below the first array row.
    std::vector<quint64> elements() const
    {
        std::vector<quint64> values;
        // The array row has depth 0 and its elements depth 1. Members of an element that is itself
        // a structure lie deeper and are left out.
        for (const RecordingBuilder::Row& row : builder.rows)
            if (row.depth == 1)
                values.push_back(row.value.rawBits());
        return values;
    }
    static QStringList names(const std::vector<RecordingBuilder::Row>& rows)
    {
        QStringList result;
        for (const RecordingBuilder::Row& row : rows)
            result << row.name;
        return result;
    }

    const dwarffixtures::LoadedProgram* program = nullptr;
    std::unique_ptr<VisualiserEvaluator> evaluator;
    RecordingBuilder builder;
    std::vector<std::unique_ptr<XMLDocument>> documents;
};

// A node is two words, the value at offset 0 and the address of the next node at offset 4. The
// element has no Head.
const char* const nodeList = "<List Data='word[CURRENT]' Next='word[CURRENT + 4]'/>";

// Tries one pattern per document against one type name and checks both the hit and the split name.
// The patterns are written with XML entities because they are pasted into an attribute; the type
// names are plain text.
TEST_F(VisualiserTest, TemplateNamesSplitAtTopLevelCommasAndMatchPatternsPartByPart)
{
    struct Case {
        const char* pattern;
        const char* typeName;
        bool matches;
        QStringList parts;
    };
    // Blanks around an argument survive the split, so the second argument keeps one on each side.
    // For the same reason the pattern "*, *" fails: its last part is a blank and a star, which is
    // not the lone star that matches everything.
    const QStringList listParts{"std::list", "int", " std::allocator<int> "};
    // The expected parts are filled even where no pattern fits, because the name is split
    // regardless of the result. In Box<Pair<int, char>> the comma lies inside the inner brackets,
    // so there is one argument and not two. A name that does not end in ">" gives no parts.
    const Case cases[] = {
        {"std::list&lt;*,*&gt;", "std::list<int, std::allocator<int> >", true, listParts},
        // The second argument's pattern part is a blank and a star.
        {"std::list&lt;*, *&gt;", "std::list<int, std::allocator<int> >", false, listParts},
        {"std::list&lt;int, *&gt;", "std::list<int, std::allocator<int> >", false, listParts},
        {"std::list&lt;int,*&gt;", "std::list<int, std::allocator<int> >", true, listParts},
        {"std::map&lt;*,*&gt;", "std::list<int, std::allocator<int> >", false, listParts},
        {"std::list&lt;*&gt;", "std::list<int, std::allocator<int> >", false, listParts},
        {"Box&lt;*&gt;", "Box<Pair<int, char>>", true, {"Box", "Pair<int, char>"}},
        // Without "<" only the exact name matches.
        {"node&lt;*&gt;", "node", false, {}},
        {"*", "node", false, {}},
        // A pointer or an array of a template type is not that type.
        {"Box&lt;*&gt;", "Box<int>*", false, {}},
        {"Box&lt;*&gt;", "Box<int>[]", false, {}},
        {"Box&lt;*&gt;", "Box<int", false, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pattern);
        const QByteArray text = QByteArray("<V><String Name='") + test.pattern + "'/></V>";
        evaluator->document = xml(text.constData());
        // A leftover entry shows that findVisualiser() replaces the caller's list, also when it
        // finds nothing.
        QStringList parts{"stale"};
        XMLElement* found = evaluator->findVisualiser(QString::fromLatin1(test.typeName), parts);
        EXPECT_EQ(found != nullptr, test.matches);
        EXPECT_EQ(parts, test.parts);
    }
}

TEST_F(VisualiserTest, ExactNamesWinInDocumentOrderAndTheSearchStopsAtAChildThatIsNoElement)
{
    // The pattern element stands first and two elements share the name node. A search in a single
    // pass would give the Expr for the list type; the expected result is the exact Type, and for
    // node the first of the two.
    evaluator->document = xml("<V><Expr Name='std::list&lt;*,*&gt;'/><List Name='node'/><String Name='node'/>"
                              "<Type Name='std::list&lt;int, std::allocator&lt;int&gt; &gt;'/></V>");
    QStringList parts;
    XMLElement* found = evaluator->findVisualiser(QStringLiteral("node"), parts);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name(), "List");
    EXPECT_EQ(parts, QStringList{"node"});
    // The exact pass comes before the patterns.
    const QString listName = QStringLiteral("std::list<int, std::allocator<int> >");
    found = evaluator->findVisualiser(listName, parts);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name(), "Type");
    // On an exact match the whole type name is the single part, so there are no template arguments
    // to offer as variables.
    EXPECT_EQ(parts, QStringList{listName});

    // Constructed with 1, the document keeps the comment as a child node. The search meets it
    // before the List and gives up, so the result is null although a matching element follows.
    XMLDocument withComments(1);
    ASSERT_TRUE(withComments.parse("<V><!-- first --><List Name='node'/></V>"));
    evaluator->document = withComments.root();
    EXPECT_EQ(evaluator->findVisualiser(QStringLiteral("node"), parts), nullptr);

    // Also drops the pointer into the local document above, which is destroyed when the test
    // returns.
    evaluator->document = nullptr;
    EXPECT_EQ(evaluator->findVisualiser(QStringLiteral("node"), parts), nullptr);
}

TEST_F(VisualiserTest, TextVariablesNameTheTypeItsSimplifiedArgumentsAndTheExpression)
{
    // The type entry is built by hand and is not one of the program's. The address of counter
    // merely gives the record memory that can be read.
    DwarfDebuggingInformationEntry* listType = evaluator->makeEntry(DW_TAG_structure_type);
    evaluator->addName(listType, "std::list<int, std::allocator<int> >");
    VarInfo* info = evaluator->newVarInfo(3, addressOf("counter"), listType, 4);

    evaluator->document = xml("<V><Expr Name='std::list&lt;*,*&gt;' Expr='HEAD'/></V>");
    ASSERT_TRUE(show(QStringLiteral("l"), info));
    ASSERT_EQ(evaluator->expansions.size(), 1u);
    // T is the full type name, T0 and T1 are the arguments with the outer blanks removed, and E is
    // the expression shown. The blank-padded second argument thus appears as
    // "std::allocator<int>".
    QHash<QString, QString> expected{
        {"T", "std::list<int, std::allocator<int> >"}, {"T0", "int"}, {"T1", "std::allocator<int>"}, {"E", "l"}};
    EXPECT_EQ(evaluator->expansions[0].first, expected);

    // An exact name gives no argument variables.
    evaluator->expansions.clear();
    evaluator->document = xml("<V><Expr Name='std::list&lt;int, std::allocator&lt;int&gt; &gt;' Expr='HEAD'/></V>");
    ASSERT_TRUE(show(QStringLiteral("l"), info));
    ASSERT_EQ(evaluator->expansions.size(), 1u);
    expected.remove("T0");
    expected.remove("T1");
    EXPECT_EQ(evaluator->expansions[0].first, expected);
}

TEST_F(VisualiserTest, ATypedefWithoutAnElementOfItsOwnIsShownThroughItsUnderlyingType)
{
    // counter holds 7 and has the typedef counter_t over unsigned int. The document names just the
    // underlying type, so the lookup has to go through the typedef to find its element.
    VarInfo* counter = variable("counter");
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->type->tag, int32_t(DW_TAG_typedef));
    evaluator->document = xml("<V><Expr Name='unsigned int' Expr='word[HEAD] + 1'/></V>");
    evaluator->pendingTypeName = QStringLiteral("outer_t");
    ASSERT_TRUE(show(QStringLiteral("counter"), counter));
    ASSERT_EQ(evaluator->expansions.size(), 1u);
    EXPECT_EQ(evaluator->expansions[0].first.value("T"), QStringLiteral("unsigned int"));
    ASSERT_EQ(builder.rows.size(), 1u);
    EXPECT_EQ(builder.rows[0].name, QStringLiteral("counter"));
    // The word at HEAD is 7 and the element adds 1. The sum is a computed value without an
    // address, hence the empty location checked next.
    EXPECT_EQ(builder.rows[0].value.rawBits(), 8u);
    EXPECT_EQ(builder.rows[0].location, QString());
    // The pending name belongs to the value being displayed, so it must be gone once a visualiser
    // has shown that value; otherwise the next row could pick it up.
    EXPECT_TRUE(evaluator->pendingTypeName.isEmpty());

    // The typedef's own element comes first.
    evaluator->expansions.clear();
    // The element for unsigned int comes first in the document, yet 2 is expected: the whole
    // document is searched for the typedef's name before the underlying type is tried.
    evaluator->document = xml("<V><Expr Name='unsigned int' Expr='1'/><Expr Name='counter_t' Expr='2'/></V>");
    ASSERT_TRUE(show(QStringLiteral("counter"), counter));
    EXPECT_EQ(evaluator->expansions[0].first.value("T"), QStringLiteral("counter_t"));
    EXPECT_EQ(builder.rows.back().value.rawBits(), 2u);

    // No element: the typedef name the display was passing stays pending.
    evaluator->document = xml("<V><Expr Name='node' Expr='1'/></V>");
    evaluator->pendingTypeName = QStringLiteral("outer_t");
    EXPECT_FALSE(show(QStringLiteral("counter"), counter));
    EXPECT_EQ(evaluator->pendingTypeName, QStringLiteral("outer_t"));
}

TEST_F(VisualiserTest, AListShowsItsElementsInOrderUnderTheirIndexes)
{
    VarInfo* head = variable("list_head");
    ASSERT_NE(head, nullptr);
    // list_head is a pointer to a node, so Head reads the word stored in it to reach the first
    // node. Without Head the pointer variable itself would be taken for a node.
    builder.visualisers.insert("list_head",
                               xml("<List Head='word[HEAD]' Data='word[CURRENT]' Next='word[CURRENT + 4]'/>"));
    ASSERT_TRUE(show(QStringLiteral("list_head"), head));
    // One array row and four elements.
    ASSERT_EQ(builder.rows.size(), 5u);
    const RecordingBuilder::Row& array = builder.rows[0];
    EXPECT_EQ(array.kind, 'a');
    EXPECT_EQ(array.name, QStringLiteral("list_head"));
    EXPECT_EQ(array.expression, QStringLiteral("list_head"));
    EXPECT_EQ(array.value.text(), QStringLiteral("<node*>"));
    EXPECT_EQ(array.type, QStringLiteral("node*"));
    EXPECT_EQ(array.location, head->toString(0));
    EXPECT_EQ(elements(), (std::vector<quint64>{10, 20, 30, 40}));
    EXPECT_EQ(names({builder.rows.begin() + 1, builder.rows.end()}), (QStringList{"0", "1", "2", "3"}));
    // Row 2 is the element with index 1, whose node lies 8 bytes after the first. In the row's
    // expression CURRENT is replaced by that address in hexadecimal, so the row's text can be
    // evaluated without the walk.
    const quint32 second = addressOf("list_nodes") + 8;
    EXPECT_EQ(builder.rows[2].expression, QStringLiteral("word[0x%1]").arg(second, 0, 16));
    EXPECT_EQ(builder.rows[2].type, QStringLiteral("unsigned int"));
    EXPECT_EQ(builder.mismatchedCloses, 0);
    EXPECT_EQ(builder.depth, 0);
}

TEST_F(VisualiserTest, ListLimitsConditionsAndInvalidNodesEndTheWalk)
{
    struct Case {
        const char* variable;
        const char* element;
        std::vector<quint64> values;
    };
    // Length and Condition are given separately to see each end the walk. The multiplied condition
    // turns 10 into 2560, or 0xA00, whose lowest byte is zero, and must still count as true. The
    // last limit is computed from the first value: 10 / 5 gives 2 elements.
    const Case cases[] = {
        // Without Head the object itself is the first node.
        {"list_nodes", nodeList, {10, 20, 30, 40}},
        {"list_nodes", "<List Data='word[CURRENT]' Next='word[CURRENT + 4]' Length='2'/>", {10, 20}},
        {"list_nodes", "<List Data='word[CURRENT]' Next='word[CURRENT + 4]' Length='0'/>", {}},
        {"list_nodes",
         "<List Data='word[CURRENT]' Next='word[CURRENT + 4]' Condition='word[CURRENT] &lt; 30'/>",
         {10, 20}},
        // A condition is true when not zero, not only in its lowest byte.
        {"list_nodes",
         "<List Data='word[CURRENT]' Next='word[CURRENT + 4]' Condition='word[CURRENT] * 256'/>",
         {10, 20, 30, 40}},
        // The limit reads the object's own address as the node.
        {"list_nodes", "<List Data='word[CURRENT]' Next='word[CURRENT + 4]' Length='word[CURRENT] / 5'/>", {10, 20}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        builder.rows.clear();
        builder.visualisers.insert(test.variable, xml(test.element));
        ASSERT_TRUE(show(QString::fromLatin1(test.variable), variable(test.variable)));
        EXPECT_EQ(elements(), test.values);
        EXPECT_EQ(builder.mismatchedCloses, 0);
    }

    builder.rows.clear();
    // Marks the third node as invalid. The walk ends quietly after two elements, and show() still
    // returns true.
    evaluator->invalid.insert(addressOf("list_nodes") + 16);
    builder.visualisers.insert("list_nodes", xml(nodeList));
    ASSERT_TRUE(show(QStringLiteral("list_nodes"), variable("list_nodes")));
    EXPECT_EQ(elements(), (std::vector<quint64>{10, 20}));
}

TEST_F(VisualiserTest, ACyclicListStopsAtTheDefaultLimitOrTheCapOnAGarbageLength)
{
    struct Case {
        const char* element;
        size_t count;
    };
    // Three bounds are compared: 256 when no Length is given, the evaluator's cap when Length is a
    // huge number, and a Length of 300, which may exceed the default because it is explicit and
    // below the cap.
    const Case cases[] = {
        {nodeList, 256},
        {"<List Data='word[CURRENT]' Next='word[CURRENT + 4]' Length='0xFFFFFFFF'/>",
         size_t(DwarfExpressionEvaluator::maxVisualiserElements)},
        {"<List Data='word[CURRENT]' Next='word[CURRENT + 4]' Length='300'/>", 300},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        builder.rows.clear();
        builder.visualisers.insert("cycle", xml(test.element));
        ASSERT_TRUE(show(QStringLiteral("cycle"), variable("cycle")));
        const std::vector<quint64> values = elements();
        ASSERT_EQ(values.size(), test.count);
        // The cycle has two nodes with the values 1 and 2, so even indexes show 1 and odd ones 2.
        // The fatal assertion stops at the first mismatch and avoids one message for each later
        // element.
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(values[i], i % 2 + 1) << i;
    }
}

TEST_F(VisualiserTest, HeadIsTheObjectAtTheBlocksCursor)
{
    // A record 4 bytes before list_nodes, selecting it through its offset;
    // the block's cursor then moves 8 bytes on.
    const quint32 nodes = addressOf("list_nodes");
    // The address sums to nodes - 4 + 4 + 8, that is nodes + 8, the second node. Dropping either
    // the offset or the cursor would give a different HEAD.
    VarInfo* info = evaluator->newVarInfo(3, nodes - 4, nullptr, 32);
    info->offset = 4;
    evaluator->pushMemoryBlock(info, false);
    evaluator->memoryBlocks.last()->skip(8);

    builder.visualisers.insert("e", xml("<Expr Expr='HEAD'/>"));
    builder.visualisers.insert("l", xml("<List Data='HEAD' Next='0'/>"));
    builder.visualisers.insert("s", xml("<List Data='word[CURRENT]' Next='word[CURRENT + 4]'/>"));
    for (const char* expression : {"e", "l", "s"}) {
        EXPECT_TRUE(evaluator->displayByVisualiser(expression, expression, nullptr, info));
        // A visualiser reads through other blocks and must leave this cursor where it was, or the
        // next element in the loop would see a different HEAD.
        EXPECT_EQ(evaluator->memoryBlocks.last()->position(), 8u);
    }
    evaluator->popMemoryBlock();

    // The rows in order are the value of "e", the array and single element of "l", then the array
    // of "s" and its elements 20, 30 and 40. Next='0' ends "l" after one element.
    ASSERT_GE(builder.rows.size(), 4u);
    EXPECT_EQ(builder.rows[0].value.rawBits(), nodes + 8);
    EXPECT_EQ(builder.rows[0].expression, QStringLiteral("0x%1").arg(nodes + 8, 0, 16));
    EXPECT_EQ(builder.rows[2].value.rawBits(), nodes + 8);
    EXPECT_EQ(builder.rows[3].location, info->toString(8));
    EXPECT_EQ(builder.rows.back().value.rawBits(), 40u);
}

TEST_F(VisualiserTest, AnRBTreeIsWalkedInKeyOrder)
{
    // A tree node is four words: value, left, right and parent. The %1 is filled below with the
    // attributes that differ from case to case.
    const char* tree = "<RBTree Data='word[CURRENT]' Left='word[CURRENT + 4]' Right='word[CURRENT + 8]'"
                       " Parent='word[CURRENT + 12]'%1/>";
    struct Case {
        const char* variable;
        const char* extra;
        std::vector<quint64> values;
    };
    // The condition case shows that a false condition ends the walk and does not merely skip a
    // node: 4 to 7 would pass it again, yet only 1 and 2 are expected.
    const Case cases[] = {
        {"tree_first", " Head='word[HEAD]'", {1, 2, 3, 4, 5, 6, 7}},
        {"tree_first", " Head='word[HEAD]' Length='5'", {1, 2, 3, 4, 5}},
        {"tree_first", " Head='word[HEAD]' Condition='word[CURRENT] != 3'", {1, 2}},
        // The leftmost descent ends at a node whose left link is itself.
        {"self_left_tree", "", {10, 20}},
        // The root has no parent and no right child: the walk ends there.
        {"left_only_tree", "", {1, 2}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.variable) + test.extra);
        builder.rows.clear();
        const QByteArray text = QString::fromLatin1(tree).arg(QLatin1String(test.extra)).toLatin1();
        builder.visualisers.insert(test.variable, xml(text.constData()));
        ASSERT_TRUE(show(QString::fromLatin1(test.variable), variable(test.variable)));
        EXPECT_EQ(elements(), test.values);
        EXPECT_EQ(builder.mismatchedCloses, 0);
    }
}

TEST_F(VisualiserTest, TreeLinksThatNeverEndStopTheWalk)
{
    // Every node has a right child whose left links go on without end, and a
    // cycle through the parent links that never climbs to a root.
    struct Case {
        const char* element;
        size_t most;
    };
    // The links are computed from CURRENT alone, so no read can fail and end the walk; the
    // evaluator's own bounds have to do it. The first case must give exactly one element, as at
    // least one is required below. The others have just an upper bound.
    const Case cases[] = {
        {"<RBTree Data='CURRENT' Left='CURRENT + 1' Right='CURRENT + 1' Parent='0'/>", 1},
        {"<RBTree Data='CURRENT' Left='0' Right='CURRENT' Parent='CURRENT'/>", 256},
        {"<RBTree Data='CURRENT' Left='0' Right='0' Parent='CURRENT' Length='0xFFFFFFFF'/>",
         size_t(DwarfExpressionEvaluator::maxVisualiserElements)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        builder.rows.clear();
        builder.visualisers.insert("matrix", xml(test.element));
        ASSERT_TRUE(show(QStringLiteral("matrix"), variable("matrix")));
        EXPECT_GE(elements().size(), 1u);
        EXPECT_LE(elements().size(), test.most);
    }
}

TEST_F(VisualiserTest, AStringShowsTheTextDataDesignatesUpToItsLength)
{
    struct Case {
        const char* variable;
        const char* element;
        QString text;
    };
    // 260 characters, longer than the 255 that are shown at most, so the cut is visible both
    // without a Length and with one that is too large.
    const QString digits = QStringLiteral("0123456789").repeated(26);
    // greeting holds a pointer, so its word is read first to find the characters, while buffer and
    // long_text are the characters themselves. Without a Length the text ends at its terminator,
    // and a Length of 2 cuts "abc" to "ab".
    const Case cases[] = {
        {"greeting", "<String Data='text[word[HEAD]]' Length='5'/>", "hello"},
        {"buffer", "<String Data='text[HEAD]'/>", "abc"},
        {"buffer", "<String Data='text[HEAD]' Length='2'/>", "ab"},
        {"long_text", "<String Data='text[HEAD]'/>", digits.left(255)},
        {"long_text", "<String Data='text[HEAD]' Length='300'/>", digits.left(255)},
        {"long_text", "<String Data='text[HEAD]' Length='17'/>", digits.left(17)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        builder.rows.clear();
        builder.visualisers.insert(test.variable, xml(test.element));
        ASSERT_TRUE(show(QString::fromLatin1(test.variable), variable(test.variable)));
        ASSERT_EQ(builder.rows.size(), 1u);
        const RecordingBuilder::Row& row = builder.rows[0];
        EXPECT_EQ(row.name, QString::fromLatin1(test.variable));
        EXPECT_EQ(row.expression, QString::fromLatin1(test.variable));
        EXPECT_EQ(row.value.text(), test.text);
        EXPECT_EQ(row.type, QStringLiteral("char *"));
    }

    // Length 300 reads 256 bytes; the location is the Data object's.
    evaluator->reads.clear();
    builder.rows.clear();
    builder.visualisers.insert("l", xml("<String Data='text[HEAD + 1]' Length='300'/>"));
    VarInfo* text = variable("long_text");
    ASSERT_TRUE(show(QStringLiteral("l"), text));
    ASSERT_FALSE(evaluator->reads.empty());
    // Compares the last read, because show() may read the record's own block before it. The offset
    // of 1 separates the address of the Data object from that of the record, for the read as well
    // as for the location.
    EXPECT_EQ(evaluator->reads.back(), std::make_pair(addressOf("long_text") + 1, 256));
    EXPECT_EQ(builder.rows[0].location,
              QStringLiteral("0x%1").arg(addressOf("long_text") + 1, 8, 16, QLatin1Char('0')));
}

TEST_F(VisualiserTest, AStringOfLengthZeroReadsNothingAndOneWithoutAnObjectShowsNothing)
{
    VarInfo* info = variable("buffer");
    // The image holds nothing at this address, so any attempt to read the text would throw. The
    // same Data without a Length does so below.
    builder.visualisers.insert("z", xml("<String Data='text[0xF0000000]' Length='0'/>"));
    evaluator->reads.clear();
    ASSERT_TRUE(show(QStringLiteral("z"), info));
    ASSERT_EQ(builder.rows.size(), 1u);
    EXPECT_EQ(builder.rows[0].value.text(), QString());
    // The one read is the object's own block.
    EXPECT_EQ(evaluator->reads.size(), 1u);

    builder.visualisers.insert("u", xml("<String Data='text[0xF0000000]'/>"));
    EXPECT_THROW(show(QStringLiteral("u"), info), ParserException);

    builder.rows.clear();
    // HEAD is a plain number here and not an object to read text from. The call still reports the
    // value as handled, though no row is added.
    builder.visualisers.insert("n", xml("<String Data='HEAD'/>"));
    EXPECT_TRUE(show(QStringLiteral("n"), info));
    EXPECT_TRUE(builder.rows.empty());
}

TEST_F(VisualiserTest, ATypeElementShowsTheValueThroughTheElementOfTheNamedType)
{
    evaluator->document = xml("<V><List Name='node' Data='word[CURRENT]' Next='word[CURRENT + 4]'/></V>");
    // Two lookups work together: the row's element names the type node, and the document then
    // supplies the List for it. The array row carries the named type and not the array type of the
    // variable.
    builder.visualisers.insert("list_nodes", xml("<Type Type='node'/>"));
    ASSERT_TRUE(show(QStringLiteral("list_nodes"), variable("list_nodes")));
    ASSERT_FALSE(builder.rows.empty());
    EXPECT_EQ(builder.rows[0].type, QStringLiteral("node"));
    EXPECT_EQ(builder.rows[0].value.text(), QStringLiteral("<node>"));
    EXPECT_EQ(elements(), (std::vector<quint64>{10, 20, 30, 40}));

    // No type of that name, or no element for it: the value is not shown.
    builder.rows.clear();
    builder.visualisers.insert("list_nodes", xml("<Type Type='no_such_type'/>"));
    EXPECT_FALSE(show(QStringLiteral("list_nodes"), variable("list_nodes")));
    // This type exists in the program, but the document has no element for it, so the lookup fails
    // one step later than in the case above.
    builder.visualisers.insert("list_nodes", xml("<Type Type='flags'/>"));
    EXPECT_FALSE(show(QStringLiteral("list_nodes"), variable("list_nodes")));
    EXPECT_TRUE(builder.rows.empty());
}

TEST_F(VisualiserTest, TypeElementsLeadingBackToThemselvesAreBounded)
{
    // node leads to flags, flags back to node.
    evaluator->document = xml("<V><Type Name='node' Type='flags'/><Type Name='flags' Type='node'/></V>");
    VarInfo* nodes = variable("list_nodes");
    DwarfDebuggingInformationEntry* node = program->dwarf->findType(QStringLiteral("node"), 0);
    ASSERT_NE(node, nullptr);
    // The type is passed explicitly because list_nodes is an array, whose own type name would not
    // lead to the element for node.
    EXPECT_FALSE(show(QStringLiteral("list_nodes"), nodes, node));
    // Following a Type element expands its text once, so the number of expansions counts the steps
    // taken between the two types before the nesting limit ends them.
    EXPECT_EQ(int(evaluator->expansions.size()), DwarfExpressionEvaluator::maxVisualiserNesting);
    EXPECT_TRUE(builder.rows.empty());

    // The row's own element is not asked again after the type changed.
    evaluator->expansions.clear();
    evaluator->document = nullptr;
    builder.visualisers.insert("list_nodes", xml("<Type Type='node'/>"));
    EXPECT_FALSE(show(QStringLiteral("list_nodes"), nodes));
    // One expansion means that the row's element was used a single time. If it were asked again
    // for the new type, it would lead to node once more and the count would grow.
    EXPECT_EQ(evaluator->expansions.size(), 1u);
}

TEST_F(VisualiserTest, UnusableElementsAreNotVisualisers)
{
    VarInfo* nodes = variable("list_nodes");
    // Each of the first six lacks an attribute its kind requires: Next, Data, Parent, Data, Expr
    // and Type. The last two have names that are not known, and the lower-case "list" shows that
    // case matters. A false result leaves the value to the ordinary display.
    const char* elements[] = {
        "<List Data='word[CURRENT]'/>",
        "<List Next='word[CURRENT + 4]'/>",
        "<RBTree Data='CURRENT' Left='0' Right='0'/>",
        "<String Length='3'/>",
        "<Expr/>",
        "<Type/>",
        "<Array Data='CURRENT'/>",
        "<list Data='CURRENT' Next='0'/>",
    };
    for (const char* element : elements) {
        SCOPED_TRACE(element);
        builder.visualisers.insert("list_nodes", xml(element));
        EXPECT_FALSE(show(QStringLiteral("list_nodes"), nodes));
    }
    EXPECT_TRUE(builder.rows.empty());
    builder.visualisers.clear();
    EXPECT_FALSE(show(QStringLiteral("list_nodes"), nodes));
}

TEST_F(VisualiserTest, FailingExpressionsLeaveTheDisplayBalanced)
{
    VarInfo* nodes = variable("list_nodes");
    struct Case {
        const char* element;
        const char* message; // empty: any
    };
    // The failures occur at different stages: while parsing, while computing the limit, and during
    // a walk. In the third and the last case one element can be shown before the link to
    // unreadable memory is followed, so the array row is already open when the exception passes
    // and must still be closed.
    const Case cases[] = {
        {"<List Data='word[CURRENT' Next='0'/>", ""},
        {"<List Data='word[CURRENT]' Next='word[CURRENT + 4]' Length='blank'/>", "Expression blank failed"},
        // The walk reaches memory the image does not hold.
        {"<List Data='word[CURRENT]' Next='0xF0000000'/>", ""},
        {"<Expr Expr='word[0xF0000000]'/>", ""},
        {"<RBTree Data='word[CURRENT]' Left='0' Right='0xF0000000' Parent='0'/>", ""},
    };
    // Makes the Length text expand to nothing. The message is expected to name the text as written
    // in the element and not its expansion.
    evaluator->replacements.insert("blank", QString());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        builder.visualisers.insert("list_nodes", xml(test.element));
        try {
            show(QStringLiteral("list_nodes"), nodes);
            ADD_FAILURE() << "no exception";
        } catch (const ParserException& e) {
            if (*test.message) {
                EXPECT_EQ(e.message(), QString::fromLatin1(test.message));
            }
        }
        EXPECT_EQ(builder.mismatchedCloses, 0);
        EXPECT_EQ(builder.depth, 0);
    }
}

TEST_F(VisualiserTest, EvaluationBindsCurrentAndHeadOrLeavesThemUnboundAtZero)
{
    QHash<QString, QString> variables;
    EXPECT_EQ(evaluator->parseVisualiserExpression(variables, QString()), nullptr);
    // The caller owns the parsed expression. It is evaluated several times with different
    // bindings, so evaluation must not use it up.
    std::unique_ptr<Expression> expression(evaluator->parseVisualiserExpression(variables, "HEAD * 16 + CURRENT"));
    ASSERT_NE(expression, nullptr);
    // The arguments are HEAD first and CURRENT second: 2 * 16 + 3 = 35.
    EXPECT_EQ(evaluator->evaluateAt(expression.get(), 2, 3).rawBits(), 35u);
    // The integer form keeps the low 32 bits: 0x10000000 * 16 is 0x100000000, which drops out and
    // leaves the 5.
    EXPECT_EQ(evaluator->evaluateIntegerAt(expression.get(), 0x10000000, 5), 5u);
    // Unbound at 0, CURRENT is looked up as a symbol and not found.
    EXPECT_THROW(evaluator->evaluateAt(expression.get(), 1, 0), ParserException);

    // A record is read for its value.
    std::unique_ptr<Expression> object(evaluator->parseVisualiserExpression(variables, "bytes[HEAD]"));
    // bytes[] returns an 8-bit field record and not a number, so the evaluator has to read memory
    // to get the first character of "abc". CURRENT is unbound here, which does no harm because the
    // expression does not use it.
    EXPECT_EQ(evaluator->evaluateIntegerAt(object.get(), addressOf("buffer"), 0), quint32('a'));
}

// Through the variable display, with the evaluator's own operators.
class VisualiserDisplayTest : public VisualiserTest {
protected:
    // Runs the complete display of a global. An exception is turned into a failure with its
    // message, so the balance checks after it still run. No block is pushed beforehand, unlike in
    // show(), so none may be left at the end.
    void display(const char* name)
    {
        VarInfo* info = variable(name);
        ASSERT_NE(info, nullptr);
        try {
            evaluator->addVariable(QString::fromLatin1(name), QString::fromLatin1(name), info, &builder, 0);
        } catch (const ParserException& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        EXPECT_TRUE(evaluator->memoryBlocks.isEmpty());
        EXPECT_EQ(evaluator->visualiserNesting, 0);
        EXPECT_EQ(builder.mismatchedCloses, 0);
        EXPECT_EQ(builder.depth, 0);
    }
};

// Every expression shown gets the same element.
class EveryRowBuilder : public RecordingBuilder {
public:
    // Ignores the expression, so rows produced by an element are given the same element again.
    // This is what sets off the recursion the last test needs.
    XMLElement* findValue(const QString&) override { return element; }
    XMLElement* element = nullptr;
};

TEST_F(VisualiserDisplayTest, ListElementsAreShownAsVariables)
{
    // HEAD and CURRENT are plain numbers, so they are cast to pointers before use and the links
    // are cast back to integers. Data ends in a member of the node, which is an object in memory;
    // the rows therefore have the type int and a location.
    builder.visualisers.insert("list_head", xml("<List Head='(unsigned int)*(node**)HEAD'"
                                                " Data='((node*)CURRENT)->value'"
                                                " Next='(unsigned int)((node*)CURRENT)->next'/>"));
    display("list_head");
    ASSERT_EQ(builder.rows.size(), 5u);
    EXPECT_EQ(builder.rows[0].value.text(), QStringLiteral("<node*>"));
    EXPECT_EQ(elements(), (std::vector<quint64>{10, 20, 30, 40}));
    EXPECT_EQ(names({builder.rows.begin() + 1, builder.rows.end()}), (QStringList{"0", "1", "2", "3"}));
    EXPECT_EQ(builder.rows[1].type, QStringLiteral("int"));
    EXPECT_FALSE(builder.rows[1].location.isEmpty());

    builder.rows.clear();
    builder.visualisers.insert("cycle", xml("<List Data='((node*)CURRENT)->value'"
                                            " Next='(unsigned int)((node*)CURRENT)->next'/>"));
    display("cycle");
    const std::vector<quint64> values = elements();
    ASSERT_EQ(values.size(), 256u);
    // With 256 elements alternating from 1, index 254 is even and shows 1, and index 255 shows 2.
    EXPECT_EQ(values[254], 1u);
    EXPECT_EQ(values[255], 2u);
}

TEST_F(VisualiserDisplayTest, AnExprElementShowsAMarkerAsAVariableAndTheRestAsAValue)
{
    // The expression leads to the second node's value, an object with type and address. The row
    // keeps the name of the variable but takes type and value from that object.
    builder.visualisers.insert("list_nodes", xml("<Expr Expr='((node*)HEAD)->next->value'/>"));
    display("list_nodes");
    ASSERT_EQ(builder.rows.size(), 1u);
    EXPECT_EQ(builder.rows[0].name, QStringLiteral("list_nodes"));
    EXPECT_EQ(builder.rows[0].value.toLong(), 20);
    EXPECT_EQ(builder.rows[0].type, QStringLiteral("int"));

    builder.rows.clear();
    builder.visualisers.insert("counter", xml("<Expr Expr='sizeof(node) * 2'/>"));
    display("counter");
    ASSERT_EQ(builder.rows.size(), 1u);
    // A node takes 8 bytes, so the result is 16. It is a mere number, and the row has no location.
    EXPECT_EQ(builder.rows[0].value.toLong(), 16);
    EXPECT_TRUE(builder.rows[0].location.isEmpty());
}

TEST_F(VisualiserDisplayTest, AValueNoElementShowsKeepsItsTypedefName)
{
    // With neither a builder element nor a document, the ordinary display takes over and must
    // still name the typedef and not unsigned int.
    display("counter");
    ASSERT_EQ(builder.rows.size(), 1u);
    EXPECT_EQ(builder.rows[0].type, QStringLiteral("counter_t"));
    EXPECT_EQ(builder.rows[0].value.rawBits(), 7u);
}

TEST_F(VisualiserDisplayTest, ArrayElementsShownThroughElementsEachGetTheirOwnHead)
{
    // Each node of the array shows its own value through the element.
    evaluator->document = xml("<V><Expr Name='node' Expr='((node*)HEAD)->value * 2'/></V>");
    display("list_nodes");
    std::vector<qint64> values;
    for (const RecordingBuilder::Row& row : builder.rows)
        if (row.depth == 1)
            values.push_back(row.value.toLong());
    EXPECT_EQ(values, (std::vector<qint64>{20, 40, 60, 80}));
}

TEST_F(VisualiserDisplayTest, ElementsShowingThemselvesAgainAreBoundedInNestingAndWork)
{
    EveryRowBuilder every;
    // A limit per list is not enough here: 256 elements that are each a list of 256 already make
    // 65536 at the second level. The rows are therefore bounded for the display as a whole, and
    // the depth separately.
    const char* elements[] = {
        // Every element of the list is the list again.
        "<List Data='*(node*)CURRENT' Next='(unsigned int)((node*)CURRENT)->next'/>",
        ("<List Data='*(node*)CURRENT' Next='(unsigned int)((node*)CURRENT)->next'"
         " Length='0xFFFFFFFF'/>"),
        "<Expr Expr='*(node*)HEAD'/>",
        "<Type Type='node'/>",
    };
    // The type's own element leads back to the type, so the recursion can also continue through
    // the document and not just through the builder.
    evaluator->document = xml("<V><Type Name='node' Type='node'/></V>");
    for (const char* element : elements) {
        SCOPED_TRACE(element);
        every.rows.clear();
        every.element = xml(element);
        VarInfo* info = variable("cycle");
        evaluator->addVariable(QStringLiteral("cycle"), QStringLiteral("cycle"), info, &every, 0);
        // Every element walked is a list again or a node of three rows.
        EXPECT_LE(every.rows.size(), size_t(4 * DwarfExpressionEvaluator::maxVisualiserElements));
        EXPECT_EQ(evaluator->visualiserNesting, 0);
        EXPECT_TRUE(evaluator->memoryBlocks.isEmpty());
        EXPECT_EQ(every.mismatchedCloses, 0);
        EXPECT_EQ(every.depth, 0);
        int deepest = 0;
        for (const RecordingBuilder::Row& row : every.rows)
            deepest = std::max(deepest, row.depth);
        EXPECT_LE(deepest, DwarfExpressionEvaluator::maxVisualiserNesting);
    }
}

} // namespace
