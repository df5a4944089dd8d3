// The device-tree readers and the overlay writer against dtc: a tree
// compiled by dtc is read, values are edited, and dtc applies the written
// overlay to the tree; overlays written by hand, and hostile texts.

#include "windows/explorer/DeviceTree.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// The serial node has a label and the timer has none, so both ways of naming a node in an overlay
// are needed. dtc prints the numbers in hex, which is why the tests look for 0x1c200 where the
// source says 115200, and for 0x3e8 where it says 1000.
const char* const kSource = R"(/dts-v1/;
/ {
    model = "fixture board";
    #address-cells = <1>;
    #size-cells = <1>;
    uart0: serial@40001000 {
        compatible = "ns16550a";
        reg = <0x40001000 0x100>;
        current-speed = <115200>;
        status = "okay";
    };
    soc {
        timer@50000000 {
            reg = <0x50000000 0x20>;
            clock-frequency = <1000>;
        };
    };
};
)";

// dtc's output for the input, or an empty array (with the reason) when it
// failed.
QByteArray dtc(const QByteArray& input, QString& error)
{
    QProcess process;
    process.start("dtc", {"-q", "-I", "dts", "-O", "dts", "-"});
    process.write(input);
    // dtc reads its standard input to the end, so without closing the channel it would wait for
    // more text until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        error = QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    return process.readAllStandardOutput();
}

// A parent of -2 accepts a row below any parent; any other number has to equal the row's parent
// index. The first match in list order wins, and -1 means that no row matched, so the result is an
// index only when it is not negative.
int rowNamed(const QList<DeviceTreeRow>& rows, const QString& name, int parent = -2)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).name == name && (parent == -2 || rows.at(i).parent == parent))
            return i;
    return -1;
}

// This is processor time and not time on the clock, so a busy machine that keeps the test waiting
// does not use up its limit.
double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

class DeviceTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dtc").isEmpty())
            GTEST_SKIP() << "dtc is not installed";
        QString error;
        compiled = dtc(kSource, error);
        ASSERT_FALSE(compiled.isEmpty()) << error.toStdString();
        // The rows come from dtc's output and not from kSource, so values have dtc's spelling, and
        // row indexes are good for this list only.
        rows = readDeviceTree(compiled);
    }

    // dtc over the compiled tree followed by the overlay.
    QByteArray applied(const DeviceTreeOverlay& overlay)
    {
        QString error;
        // dtc merges a later "&label { ... }" block into the tree that stands before it in the
        // same source, so the overlay has to follow the compiled tree. The check is an EXPECT
        // because a fatal assertion cannot be used in a function that returns a value.
        const QByteArray output = dtc(compiled + overlay.fileText(), error);
        EXPECT_FALSE(output.isEmpty()) << error.toStdString() << overlay.fileText().toStdString();
        return output;
    }

    QByteArray compiled;
    QList<DeviceTreeRow> rows;
};

TEST_F(DeviceTreeTest, EditedValuesReachDtcThroughTheOverlay)
{
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().name, "/");
    const int uart = rowNamed(rows, "uart0");
    ASSERT_GE(uart, 0);
    EXPECT_EQ(rows.at(uart).value, "serial@40001000");
    EXPECT_EQ(deviceTreeReference(rows, uart), "uart0");
    const int speed = rowNamed(rows, "current-speed", uart);
    ASSERT_GE(speed, 0);
    EXPECT_EQ(rows.at(speed).value, "< 0x1c200 >");
    const int status = rowNamed(rows, "status", uart);
    EXPECT_EQ(rows.at(status).value, "\"okay\"");
    const int timer = rowNamed(rows, "timer@50000000");
    ASSERT_GE(timer, 0);
    EXPECT_EQ(deviceTreeReference(rows, timer), "{/soc/timer@50000000}");

    DeviceTreeOverlay overlay;
    // The value being replaced decides the form of the new one: the old value is a cell list, so a
    // bare 9600 gets its brackets. dtc then prints it as 0x2580.
    const QString speedValue = editedDeviceTreeValue(rows.at(speed).value, "9600");
    EXPECT_EQ(speedValue, "<9600>");
    overlay.setValue("uart0", "current-speed", speedValue);
    EXPECT_EQ(overlay.fileText(),
              QByteArray("// Zarqin Orvelle auto generated\n&uart0 { current-speed = <9600>; };\n"));
    EXPECT_TRUE(applied(overlay).contains("current-speed = <0x2580>;"));

    // The old value is a string, so the typed words get quotes, and runs of spaces shrink to one:
    // "  dis   abled " is stored as "dis abled" in quotes.
    overlay.setValue("uart0", "status", editedDeviceTreeValue(rows.at(status).value, "  dis   abled "));
    // The typed text already opens a bracket, so just the closing one is added. 2000 comes back
    // from dtc as 0x7d0.
    overlay.setValue(deviceTreeReference(rows, timer), "clock-frequency", editedDeviceTreeValue("< 0x3e8 >", "< 2000"));
    // An empty edit of a property without an entry records nothing.
    overlay.setValue("uart0", "compatible", editedDeviceTreeValue("\"ns16550a\"", "   "));
    const QByteArray output = applied(overlay);
    EXPECT_TRUE(output.contains("status = \"dis abled\";")) << output.toStdString();
    EXPECT_TRUE(output.contains("clock-frequency = <0x7d0>;")) << output.toStdString();
    EXPECT_TRUE(output.contains("compatible = \"ns16550a\";"));
    EXPECT_EQ(overlay.entries().size(), 3);
    // An edit to empty removes the entry.
    overlay.setValue("uart0", "current-speed", editedDeviceTreeValue("<9600>", ""));
    EXPECT_FALSE(overlay.hasValue("uart0", "current-speed"));
    // With its entry gone the property shows the tree's own value again, 115200 or 0x1c200.
    EXPECT_TRUE(applied(overlay).contains("current-speed = <0x1c200>;"));
}

// Label and path references and sized cells come back from a hand-written
// overlay as dtc reads them, so the rewritten overlay still compiles.
TEST_F(DeviceTreeTest, ReferencesAndSizedCellsSurviveARewrite)
{
    DeviceTreeOverlay overlay;
    overlay.read("&uart0 { pinctrl-0 = <&uart0>; clocks = <&{/soc/timer@50000000} 3>; "
                 "widths = /bits/ 16 <1 2>; };\n");
    // One node block with three properties becomes three entries, each written as a block of its
    // own in the order read.
    EXPECT_EQ(overlay.text(), "&uart0 { pinctrl-0 = < &uart0 >; };\n"
                              "&uart0 { clocks = < &{/soc/timer@50000000} 3 >; };\n"
                              "&uart0 { widths = /bits/ 16 < 1 2 >; };\n");
    const QByteArray output = applied(overlay);
    EXPECT_TRUE(output.contains("widths = /bits/ 16 <0x01 0x02>;")) << output.toStdString();
    // The label reference becomes a phandle number that dtc picks, so just the start of the cell
    // is compared.
    EXPECT_TRUE(output.contains("pinctrl-0 = <0x")) << output.toStdString();
    // The tree's own sized cells read the same way.
    const QList<DeviceTreeRow> tree = readDeviceTree(output);
    const int widths = rowNamed(tree, "widths");
    ASSERT_GE(widths, 0);
    EXPECT_EQ(tree.at(widths).value, "/bits/ 16 < 0x01 0x02 >");
    // A path reference that never closes keeps its words apart.
    DeviceTreeOverlay open;
    // The value ends at the semicolon, so no closing bracket is made up for it. Reading the entry
    // with value(0) gives an empty entry when nothing was read, so the comparison fails instead of
    // an index going out of range.
    open.read("&uart0 { p = <&{/a b}; };");
    EXPECT_EQ(open.entries().value(0).value, "< &{/a b}");
    open.read("&uart0 { p = <&{/a b c; };");
    EXPECT_EQ(open.entries().value(0).value, "< &{/a b c");
}

// Comments and includes leave no entry, and neither does the "&broken" statement, which has no
// braces. A property without a value is an entry too. Reading the written text again must give the
// same text, so repeated saves do not change it.
TEST(DeviceTreeOverlay, HandWrittenOverlaysReadBackAsEntries)
{
    DeviceTreeOverlay overlay;
    overlay.read("/* comment */\n#include \"x.dtsi\"\n"
                 "&uart0 { current-speed = <9600>; status = \"okay\"; wakeup-source; };\n"
                 "&{/soc/timer@50000000} { reg = <0x1 0x2>; };\n"
                 "&broken current-speed = <1>;\n");
    EXPECT_EQ(overlay.text(), "&uart0 { current-speed = < 9600 >; };\n"
                              "&uart0 { status = \"okay\"; };\n"
                              "&uart0 { wakeup-source; };\n"
                              "&{/soc/timer@50000000} { reg = < 0x1 0x2 >; };\n");
    DeviceTreeOverlay again;
    again.read(overlay.text().toLatin1());
    EXPECT_EQ(again.text(), overlay.text());
    DeviceTreeOverlay empty;
    EXPECT_EQ(empty.fileText(), QByteArray("// Zarqin Orvelle auto generated\n"));
}

TEST(DeviceTreeTokens, StringsWordsAndSingles)
{
    // Hyphens and commas belong to a word, while a colon, an at sign, braces, an equals sign and a
    // semicolon are tokens of their own. A string is one token with its quotes and inner spaces.
    EXPECT_EQ(tokenizeDeviceTree("a-b,c: x@1 {p = \"s t\";}"),
              (QStringList{"a-b,c", ":", "x", "@", "1", "{", "p", "=", "\"s t\"", ";", "}"}));
    EXPECT_EQ(tokenizeDeviceTree("a \"open"), QStringList{"a"});
    // The length is given because a plain C string would end at the zero byte before the reader
    // saw it. The reader itself stops there, so "b" is not a token.
    EXPECT_EQ(tokenizeDeviceTree(QByteArray("a\0b", 3)), QStringList{"a"});
    EXPECT_EQ(readAsciiText(QByteArray("ab\0cd", 5)), "ab");
}

// The former value picks the marks to add: angle brackets for cells, quotes for strings, none for
// a plain value. Marks already typed are not doubled. Blank input gives an empty value, which the
// overlay's setValue takes as removing the entry.
TEST(DeviceTreeEdits, BracketsAndQuotesComeBack)
{
    const struct {
        const char* before;
        const char* typed;
        const char* stored;
    } cases[] = {
        {"< 0x1c200 >", "9600", "<9600>"},
        {"< 0x1c200 >", "<1 2", "<1 2>"},
        {"\"okay\"", "disabled", "\"disabled\""},
        {"\"okay\"", "\"a\", \"b\"", "\"a\", \"b\""},
        // A quote is added only where it closes a string.
        {"\"okay\"", "\"a\" 1", "\"a\" 1"},
        {"\"okay\"", "a\"", "\"a\""},
        {"plain", "  x   y ", "x y"},
        {"< 1 >", "  ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editedDeviceTreeValue(c.before, c.typed), QString(c.stored)) << c.before << " " << c.typed;
}

TEST(DeviceTreeHostile, DeepTreesAndHugeValuesInBoundedTime)
{
    const double start = cpuSeconds();
    QByteArray deep = "/dts-v1/;\n/ {\n";
    for (int i = 0; i < 10000; ++i)
        deep += "n {\n";
    deep += "p = <1>;\n";
    for (int i = 0; i < 10000; ++i)
        deep += "};\n";
    deep += "};\n";
    const QList<DeviceTreeRow> rows = readDeviceTree(deep);
    // The root, 10000 nested nodes and the one property make 10002 rows.
    ASSERT_EQ(rows.size(), 10002);
    EXPECT_EQ(rows.last().name, "p");
    // Each level adds "/n" to the path and the braces add two characters, giving 20002.
    EXPECT_EQ(deviceTreeReference(rows, rows.last().parent).size(), 2 + 10000 * 2);

    const QByteArray huge = "&a { p = <" + QByteArray(1 << 20, '1') + ">; };";
    DeviceTreeOverlay overlay;
    overlay.read(huge);
    ASSERT_EQ(overlay.entries().size(), 1);
    // The single token keeps its 1048576 digits, and "< " and " >" add four characters.
    EXPECT_EQ(overlay.entries().first().value.size(), (1 << 20) + 4);
    DeviceTreeOverlay unterminated;
    unterminated.read("&a { p = \"" + QByteArray(1 << 20, 'x'));
    // Either outcome is accepted for a string that is never closed, as long as its text does not
    // become a value.
    EXPECT_TRUE(unterminated.entries().isEmpty() || unterminated.entries().first().value.isEmpty());
    EXPECT_LT(cpuSeconds() - start, 20.0);
}

} // namespace
