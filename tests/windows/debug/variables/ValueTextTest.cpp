// The texts of value trees without a display: the text renderer's output for
// each configuration, the number rows of a value tip and the tip of a row.

#include "ScriptedDebugger.h"

#include "windows/debug/variables/TextVariableView.h"
#include "windows/debug/variables/VariableValueText.h"

#include <gtest/gtest.h>

namespace {

// One row of the table in WritesTreesAsText; what is the message printed when that row fails.
struct Rendering {
    const char* what;
    ValueNode node;
    int maxElements;
    bool expand;
    const char* expected;
};

// Uses a fresh view for each call, because text() gathers everything walked into a view. The
// leading 10 is the radix, and the node's name serves as its expression.
QString render(const ValueNode& node, int maxElements, bool expand, bool charPtrAsString = true)
{
    TextVariableView text(10, maxElements, false, true, true, charPtrAsString, QString(), expand, false, false);
    walkValue(&text, node, node.name);
    return text.text();
}

// array() numbers its elements from 0. Values of 1 to 5 differ from the indexes, so a view that
// printed an index in place of a value would be noticed.
ValueNode fiveInts()
{
    ValueNode v = ValueNode::array("v", 5);
    for (int i = 0; i < 5; ++i)
        v.children[size_t(i)].value = ExpressionValue(qint64(i + 1), 4);
    return v;
}

ValueNode twoMembers()
{
    return ValueNode::structure("s", {ValueNode::scalar("a", 1), ValueNode::scalar("b", 2)});
}

} // namespace

TEST(TextVariableView, WritesTreesAsText)
{
    // The limit cases sit around five elements: a limit of 3 or 0 ends in ",...", and a limit of
    // exactly 5 leaves no mark. When collapsed, a nested structure adds nothing to the outer
    // "{...}".
    const Rendering cases[] = {
        {"array cut at its maximum", fiveInts(), 3, true, "v=[1, 2, 3,...]"},
        {"array with no elements allowed", fiveInts(), 0, true, "v=[,...]"},
        {"whole array", fiveInts(), 5, true, "v=[1, 2, 3, 4, 5]"},
        {"structure", twoMembers(), 10, true, "s={a=1, b=2}"},
        {"collapsed structure", twoMembers(), 10, false, "s={...}"},
        {"collapsed nesting",
         ValueNode::structure("s", {ValueNode::scalar("a", 1), ValueNode::structure("t", {ValueNode::scalar("b", 2)})}),
         10, false, "s={...}"},
        {"nested structure",
         ValueNode::structure("s", {ValueNode::structure("t", {ValueNode::scalar("b", 2)}), ValueNode::scalar("c", 3)}),
         10, true, "s={t={b=2}, c=3}"},
    };
    for (const Rendering& rendering : cases)
        EXPECT_EQ(render(rendering.node, rendering.maxElements, rendering.expand), rendering.expected)
            << rendering.what;
}

TEST(TextVariableView, ItemFormsAndResults)
{
    // Type and name are separated by a space, and "=" appears only with a name, so a type without
    // a name gives "int 5".
    const struct {
        bool types, names, values;
        const char* expected;
    } forms[] = {{true, true, true, "int x=5"},
                 {false, true, true, "x=5"},
                 {true, false, true, "int 5"},
                 {false, false, true, "5"}};
    for (const auto& form : forms) {
        TextVariableView text(10, 10, form.types, form.names, form.values, true, QString(), true, false, false);
        walkValue(&text, ValueNode::scalar("x", 5), "x");
        EXPECT_EQ(text.text(), form.expected);
    }

    ExpressionValue value;
    // A structure has no single value, so result() reports failure.
    TextVariableView structure(10, 10, false, true, true, true, QString(), true, false, false);
    walkValue(&structure, twoMembers(), "s");
    EXPECT_FALSE(structure.result(value));
    // Two values walked into one view stand on separate lines, and result() gives the last of
    // them, 7 and not 255. The hexadecimal form is filled to the value's 4 bytes, hence eight
    // digits.
    TextVariableView scalar(16, 10, false, true, true, true, QString(), true, false, true);
    walkValue(&scalar, ValueNode::scalar("x", 255), "x");
    walkValue(&scalar, ValueNode::scalar("y", 7), "y");
    EXPECT_EQ(scalar.text(), "x=0x000000ff\ny=0x00000007");
    ASSERT_TRUE(scalar.result(value));
    EXPECT_EQ(value.toLong(), 7);

    // Built by hand, as ValueNode has no factory for pointers. Without children or element the
    // walk can show it only as the fixed string or as a plain number: 0x1234 is 4660 in decimal.
    ValueNode pointer;
    pointer.name = "name";
    pointer.kind = ValueNode::Pointer;
    pointer.value = ExpressionValue(quint64(0x1234), 4);
    pointer.pointedType = "const char";
    EXPECT_EQ(render(pointer, 10, true, true), "name=\"text\"");
    EXPECT_EQ(render(pointer, 10, true, false), "name=4660");

    // Unbalanced ends leave the text as it was.
    TextVariableView unbalanced(10, 10, false, true, true, true, QString(), true, false, false);
    unbalanced.endArray(nullptr);
    unbalanced.endStructure(nullptr);
    walkValue(&unbalanced, ValueNode::scalar("x", 1), "x");
    EXPECT_EQ(unbalanced.text(), "x=1");
}

TEST(ValueTip, FormatRowsInTableOrder)
{
    const int all = TipDecimal | TipHexadecimal | TipBinary | TipOctal | TipAscii | TipUnsigned;
    // One byte of 65 fills eight binary digits and two hexadecimal ones. Comparing the joined rows
    // as one string checks their order too.
    const QString rows = valueFormatsToolTip(ExpressionValue(quint64(65), 1), all, QString());
    EXPECT_EQ(rows, valueTipRow("Decimal:&nbsp;", "65") + valueTipRow("Hexadecimal:&nbsp;", "0x41") +
                        valueTipRow("Binary:&nbsp;", "0b01000001") + valueTipRow("Octal:&nbsp;", "0101") +
                        valueTipRow("ASCII:&nbsp;", "A") + valueTipRow("Unsigned:&nbsp;", "65"));
    // A text value has no number forms, so the tip is the text alone, without rows.
    EXPECT_EQ(valueFormatsToolTip(ExpressionValue(QStringLiteral("abc"), 3), all, QString()), "abc");
}

TEST(ValueTip, RowTips)
{
    VariableTipRow row;
    row.expression = "m.table[2]";
    row.value = ExpressionValue(qint64(7), 4);
    row.address = "0x20000010";
    row.size = "4";
    row.type = "map<int,int>";
    EXPECT_EQ(variableTipText(row, 0, QString()), "") << "no format enabled: no tip at all";

    const QString tip = variableTipText(row, TipDecimal, QString());
    EXPECT_TRUE(tip.startsWith("<center><b>&nbsp;&nbsp;&nbsp;<u>m.table[2]</u>"));
    // An empty table row separates the number rows from the rest.
    EXPECT_TRUE(tip.contains(valueTipRow("Decimal:&nbsp;", "7") + "<tr><td/><td/></tr>"));
    // The tip is HTML, so the angle brackets of a template type must be escaped or they would be
    // read as a tag.
    EXPECT_TRUE(tip.contains(valueTipRow("Type:&nbsp;", "map&lt;int,int&gt;")));
    EXPECT_TRUE(tip.contains(valueTipRow("Size:&nbsp;", "4")));

    // The value is still 7, yet a new row leaves its number rows out. A size of "0" drops the size
    // row, while the address stays.
    row.isNew = true;
    row.size = "0";
    const QString fresh = variableTipText(row, TipDecimal, QString());
    EXPECT_FALSE(fresh.contains("Decimal:"));
    EXPECT_FALSE(fresh.contains("Size:"));
    EXPECT_TRUE(fresh.contains("Address:"));
}

TEST(ValueText, RadixCodes)
{
    EXPECT_EQ(displayRadixOfMode("Hexadecimal"), 16);
    EXPECT_EQ(displayRadixOfMode("Unsigned Decimal"), 11);
    EXPECT_EQ(displayRadixOfMode("ASCII"), 1);
    // Names are matched with their case: the lower-case spelling is not taken as 16 and gives 8.
    EXPECT_EQ(displayRadixOfMode("hexadecimal"), 8);
    const ExpressionValue minus(qint64(-1), 1);
    // Code 11 reads the value unsigned at its own size, so -1 in one byte is 255.
    EXPECT_EQ(formatVariableValue(minus, 11, 10, QString()), "255");
    // A radix of -1 means the row has none of its own, and the default that follows, 16, applies.
    EXPECT_EQ(formatVariableValue(minus, -1, 16, QString()), "0xff");
    // For a floating-point value the constructor takes the size first, then the number. The
    // hexadecimal default does not affect its text.
    EXPECT_EQ(formatVariableValue(ExpressionValue(8, 1.5), -1, 16, QString()), "1.5");
}
