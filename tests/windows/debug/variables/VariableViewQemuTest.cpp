// The variable views on a program halted on qemu, read and written through
// the GDB link; gdb-multiarch's machine interface on a second qemu of the
// same program is the reference for every name and value, in every radix.

#include "QemuVariablesFixture.h"

#include "dwarf/SymbolicDebuggerInterface.h"

#include <QElapsedTimer>
#include <QTreeWidgetItemIterator>

using namespace variablesqemu;

namespace {

// Adds row lookup and watch creation to the shared fixture. The tests follow one pattern: collect
// gdb's answers in one batch, open the same expression in a view, then compare the two by name and
// by number.
class VariableViewQemuTest : public QemuVariablesFixture {
protected:
    // Searches one level only. A null parent means the top level, the first row with the name
    // wins, and the result is null when there is none, so callers assert it before use.
    static VariableViewItem* child(Q3ListView* view, Q3ListViewItem* parent, const QString& name)
    {
        const int count = parent ? parent->childCount() : view->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            auto* row = dynamic_cast<VariableViewItem*>(parent ? parent->child(i) : view->topLevelItem(i));
            if (row && row->text(0) == name)
                return row;
        }
        return nullptr;
    }
    WatchVariableView* watch(const QString& expression)
    {
        auto* view = new WatchVariableView(window.get());
        // The expression is also the row's name, which is how the tests find the row again with
        // child().
        view->addExpression(EvaluationContext(), expression, expression);
        return view;
    }
};

// gdb's radix names and ours.
const struct {
    // Used twice: as the argument of gdb's format command and as the end of the label its answer
    // is stored under.
    const char* format;
    int radix;
} radices[] = {{"binary", 2}, {"octal", 8}, {"decimal", 10}, {"hexadecimal", 16}};

// Keeps the low bytes of a number, so a sign-extended value and an unsigned one compare equal: -1
// and 255 both become 0xFF at one byte. Eight bytes return early because a shift by 64 is
// undefined.
quint64 sized(quint64 number, int bytes)
{
    return bytes >= 8 ? number : number & ((quint64(1) << (8 * bytes)) - 1);
}

} // namespace

TEST_F(VariableViewQemuTest, LocalsAndArgumentsMatchGdbInEveryRadix)
{
    // Each pair is a label and a command, and the answers come back under the labels. The trailing
    // "0 0" limits the arguments to the innermost frame.
    std::vector<std::pair<std::string, std::string>> commands = {
        {"locals", mi("-stack-list-locals --all-values")}, {"args", mi("-stack-list-arguments --all-values 0 0")}};
    const char* names[] = {"a", "b", "sum", "product", "letter", "mask"};
    for (const char* name : names) {
        // The "*" evaluates the name in the current frame. The variable object has to exist before
        // its format can be set, so it is created ahead of the loop over the radices.
        commands.push_back({std::string("create ") + name, mi(std::string("-var-create r") + name + " * " + name)});
        for (const auto& radix : radices) {
            // There is no space between name and format: the label for "a" in octal is "format
            // aoctal". The lookups further down build the same string.
            commands.push_back({std::string("format ") + name + radix.format,
                                mi(std::string("-var-set-format r") + name + " " + radix.format)});
        }
    }
    const auto answers = gdb(commands);
    ASSERT_TRUE(answers.count("locals")) << (answers.count("error") ? answers.at("error") : std::string());

    FrameView view(window.get());
    // The frame view is handed its debugger directly, and this must happen before refresh() reads
    // the frame.
    view.debugger = session->debugger.get();
    view.refresh(VariableView::currentFrame());

    QMap<QString, QString> expected;
    // Locals and arguments go into one map, because the frame view lists both at the same level.
    for (const auto& pair : namedValues(answers.at("locals")))
        expected.insert(pair.first, pair.second);
    for (const auto& pair : namedValues(answers.at("args")))
        expected.insert(pair.first, pair.second);
    ASSERT_EQ(expected.size(), 6);
    QStringList shown;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        shown << view.topLevelItem(i)->text(0);
    // Both lists are sorted, so the names have to match but their order in the view does not.
    shown.sort();
    QStringList wanted = expected.keys();
    wanted.sort();
    EXPECT_EQ(shown, wanted);

    for (const char* name : names) {
        VariableViewItem* row = child(&view, nullptr, name);
        ASSERT_TRUE(row) << name;
        // The size the view found for the variable sets the width at which both sides are
        // compared.
        const int bytes = row->value.size();
        EXPECT_EQ(sized(quint64(row->value.toLong()), bytes), sized(numberOf(expected.value(name), 10), bytes)) << name;
        for (const auto& radix : radices) {
            const std::string key = std::string("format ") + name + radix.format;
            ASSERT_TRUE(answers.count(key)) << key;
            const auto formatted = namedValues(answers.at(key), "format");
            ASSERT_EQ(formatted.size(), 1u) << answers.at(key);
            // Changing the radix rewrites the row's text. Both texts are then read back in that
            // radix and compared as numbers, so a difference in leading zeros does not count.
            row->setRadix(radix.radix);
            EXPECT_EQ(sized(numberOf(row->text(1), radix.radix), bytes),
                      sized(numberOf(formatted[0].second, radix.radix), bytes))
                << name << " in " << radix.format << ": " << row->text(1).toStdString();
        }
        // Unsigned decimal is gdb's decimal taken at the value's size; the
        // character form is compared on its code, the low 16 bits of the
        // value at its size.
        const quint64 decimal =
            numberOf(namedValues(answers.at(std::string("format ") + name + "decimal"), "format").at(0).second, 10);
        // 11 is the code for unsigned decimal. A negative value must appear without its sign: -1
        // in four bytes reads 4294967295.
        row->setRadix(11);
        EXPECT_FALSE(row->text(1).startsWith(QLatin1Char('-'))) << name;
        EXPECT_EQ(numberOf(row->text(1), 10), sized(decimal, bytes))
            << name << " unsigned: " << row->text(1).toStdString();
        row->setRadix(1);
        const QString character = row->text(1);
        const quint64 code = character.startsWith(QLatin1String("\\u")) ? character.mid(2).toULongLong(nullptr, 16)
                             : character.size() == 1                    ? quint64(character.at(0).unicode())
                                                                        : ~quint64(0);
        EXPECT_EQ(code, sized(decimal, bytes) & 0xFFFF) << name << " as a character: " << character.toStdString();
    }
}

TEST_F(VariableViewQemuTest, WatchedArraysExpandToGdbsChildren)
{
    // Listing the children of "it" is what creates "it.0", "it.1" and so on in gdb. The per-item
    // commands below therefore have to come after it, and likewise those for "tb".
    std::vector<std::pair<std::string, std::string>> commands = {
        {"items", mi("-var-create it * items")},
        {"items children", mi("-var-list-children --all-values it")},
        {"table", mi("-var-create tb * table")},
        {"table children", mi("-var-list-children --all-values tb")}};
    for (int i = 0; i < 64; ++i)
        commands.push_back(
            {"item " + std::to_string(i), mi("-var-list-children --all-values it." + std::to_string(i))});
    // Each child of the table in hexadecimal, the answers in one section.
    commands.push_back({"table hex", mi("-var-set-format tb.0 hexadecimal")});
    // An empty label adds the answer to the section before it, so "table hex" ends up with 1000
    // formatted values in index order.
    for (int i = 1; i < 1000; ++i)
        commands.push_back({"", mi("-var-set-format tb." + std::to_string(i) + " hexadecimal")});
    const auto answers = gdb(commands);
    ASSERT_TRUE(answers.count("items children"));

    WatchVariableView* items = watch("items");
    VariableViewItem* itemsRow = child(items, nullptr, "items");
    ASSERT_TRUE(itemsRow);
    // The row is opened first, as its element rows are what the rest of the test walks through.
    items->setOpen(itemsRow, true);
    ASSERT_EQ(itemsRow->childCount(), 64);
    const auto gdbItems = namedValues(answers.at("items children"));
    ASSERT_EQ(gdbItems.size(), 64u);
    for (int i = 0; i < 64; ++i) {
        const QString element = QStringLiteral("[%1]").arg(i);
        VariableViewItem* row = child(items, itemsRow, element);
        ASSERT_TRUE(row) << i;
        // gdb names an element by its bare index, "0", where the view writes "[0]".
        EXPECT_EQ(QStringLiteral("[") + gdbItems[size_t(i)].first + QStringLiteral("]"), element);
        items->setOpen(row, true);
        const auto members = namedValues(answers.at("item " + std::to_string(i)));
        ASSERT_EQ(members.size(), 3u);
        ASSERT_EQ(row->childCount(), 3) << i;
        for (const auto& member : members) {
            // Members are matched by name, so the order in which either side lists them does not
            // matter.
            VariableViewItem* memberRow = child(items, row, member.first);
            ASSERT_TRUE(memberRow) << i << member.first.toStdString();
            const int bytes = memberRow->value.size();
            EXPECT_EQ(sized(quint64(memberRow->value.toLong()), bytes), sized(numberOf(member.second, 10), bytes))
                << i << member.first.toStdString();
        }
    }

    WatchVariableView* table = watch("table");
    VariableViewItem* tableRow = child(table, nullptr, "table");
    ASSERT_TRUE(tableRow);
    table->setOpen(tableRow, true);
    ASSERT_EQ(tableRow->childCount(), 1000);
    // Set on the array's row alone. The element rows are then read as hexadecimal, so the radix
    // has to reach the children.
    tableRow->setRadix(16);
    const auto gdbTable = namedValues(answers.at("table children"));
    ASSERT_EQ(gdbTable.size(), 1000u);
    const auto gdbHex = namedValues(answers.at("table hex"), "format");
    ASSERT_EQ(gdbHex.size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        // Rows are taken by position, which checks their order against gdb's as well. A lookup by
        // name would search from the first row again for each of the thousand.
        auto* row = dynamic_cast<VariableViewItem*>(tableRow->child(i));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text(0), QStringLiteral("[%1]").arg(gdbTable[size_t(i)].first));
        // Makes sure gdb's answer really is hexadecimal before it is read as such; a decimal "10"
        // would otherwise be taken for 16.
        ASSERT_TRUE(gdbHex[size_t(i)].second.startsWith("0x")) << gdbHex[size_t(i)].second.toStdString();
        EXPECT_EQ(numberOf(row->text(1), 16), numberOf(gdbHex[size_t(i)].second, 16)) << i;
    }
}

TEST_F(VariableViewQemuTest, StringUnionBitFieldsAndEnumMatchGdb)
{
    // The children of "wd" are listed before those of "wd.halves" and "wd.bytes", which exist in
    // gdb only after that listing.
    std::vector<std::pair<std::string, std::string>> commands = {
        {"greeting", mi("-var-create gr * greeting")},
        {"word", mi("-var-create wd * word")},
        {"word children", mi("-var-list-children --all-values wd")},
        {"halves", mi("-var-list-children --all-values wd.halves")},
        {"bytes", mi("-var-list-children --all-values wd.bytes")},
        {"flags", mi("-var-create fl * flags")},
        {"flags children", mi("-var-list-children --all-values fl")},
        {"colour", mi("-var-create co * colour")},
        {"colour value", mi("-data-evaluate-expression (int)colour")}};
    const auto answers = gdb(commands);
    ASSERT_TRUE(answers.count("flags children")) << (answers.count("error") ? answers.at("error") : std::string());

    // The string the pointer leads to, as gdb prints it after the address.
    const QString gdbGreeting = QString::fromStdString(answers.at("greeting"));
    // The machine interface puts the whole value in quotes, so the string's own quotes arrive with
    // a backslash before them, and the pattern includes both characters.
    ASSERT_TRUE(gdbGreeting.contains(QLatin1String("\\\"hello, board\\\""))) << gdbGreeting.toStdString();
    WatchVariableView* greeting = watch("greeting");
    VariableViewItem* greetingRow = child(greeting, nullptr, "greeting");
    ASSERT_TRUE(greetingRow);
    // The view shows the characters themselves, without gdb's quotes.
    EXPECT_EQ(greetingRow->text(1), QStringLiteral("hello, board"));

    // The union's three members, and the members of its two arrays.
    WatchVariableView* word = watch("word");
    VariableViewItem* wordRow = child(word, nullptr, "word");
    ASSERT_TRUE(wordRow);
    word->setOpen(wordRow, true);
    const auto members = namedValues(answers.at("word children"));
    ASSERT_EQ(members.size(), 3u);
    ASSERT_EQ(wordRow->childCount(), 3);
    for (const auto& member : members)
        EXPECT_TRUE(child(word, wordRow, member.first)) << member.first.toStdString();
    VariableViewItem* u = child(word, wordRow, "u");
    ASSERT_TRUE(u);
    // gdb lists "u" first, hence members[0]. The step through quint32 drops a sign extension: with
    // the top bit set, a negative number would otherwise widen to 64 bits and differ from gdb's
    // unsigned one.
    EXPECT_EQ(quint64(quint32(u->value.toLong())), numberOf(members[0].second, 10));
    // The same word is the member's name in the union and the label of gdb's answer.
    for (const char* array : {"halves", "bytes"}) {
        VariableViewItem* arrayRow = child(word, wordRow, QString::fromLatin1(array));
        ASSERT_TRUE(arrayRow) << array;
        word->setOpen(arrayRow, true);
        const auto elements = namedValues(answers.at(array));
        ASSERT_EQ(arrayRow->childCount(), int(elements.size())) << array;
        for (const auto& element : elements) {
            VariableViewItem* row = child(word, arrayRow, QStringLiteral("[%1]").arg(element.first));
            ASSERT_TRUE(row) << array << element.first.toStdString();
            const int bytes = row->value.size();
            EXPECT_EQ(sized(quint64(row->value.toLong()), bytes), sized(numberOf(element.second, 10), bytes))
                << array << element.first.toStdString();
        }
    }

    // The bit fields' values.
    WatchVariableView* flags = watch("flags");
    VariableViewItem* flagsRow = child(flags, nullptr, "flags");
    ASSERT_TRUE(flagsRow);
    flags->setOpen(flagsRow, true);
    const auto fields = namedValues(answers.at("flags children"));
    ASSERT_EQ(fields.size(), 3u);
    ASSERT_EQ(flagsRow->childCount(), 3);
    for (const auto& field : fields) {
        VariableViewItem* row = child(flags, flagsRow, field.first);
        ASSERT_TRUE(row) << field.first.toStdString();
        // Compared over all 64 bits, without sized(): the width of a bit field is not a whole
        // number of bytes, so stray bits above the field have to show up as a difference.
        EXPECT_EQ(quint64(row->value.toLong()), numberOf(field.second, 10)) << field.first.toStdString();
    }

    // The enumeration: gdb's enumerator name, and its value as a number.
    const auto colour = namedValues(answers.at("colour value"), "value");
    WatchVariableView* colours = watch("colour");
    VariableViewItem* colourRow = child(colours, nullptr, "colour");
    ASSERT_TRUE(colourRow);
    const QString gdbColour = QString::fromStdString(answers.at("colour"));
    EXPECT_TRUE(gdbColour.contains(QLatin1String("value=\"GREEN\""))) << gdbColour.toStdString();
    // The row keeps the number behind the enumerator, whichever way its text is shown.
    EXPECT_EQ(colourRow->value.toLong(), 5);
    // Either form is accepted, the enumerator's name or its number.
    EXPECT_TRUE(colourRow->text(1).contains(QLatin1String("GREEN")) || colourRow->text(1) == QLatin1String("5"))
        << colourRow->text(1).toStdString();
}

TEST_F(VariableViewQemuTest, ListDisplayWalksTheNodesGdbFollows)
{
    // The arrow binds tighter than the star, so "*head->link" is the node that link leads to. The
    // three objects are the first three nodes of the list.
    const auto answers = gdb({{"n0", mi("-var-create n0 * *head")},
                              {"n0 children", mi("-var-list-children --all-values n0")},
                              {"n1", mi("-var-create n1 * *head->link")},
                              {"n1 children", mi("-var-list-children --all-values n1")},
                              {"n2", mi("-var-create n2 * *head->link->link")},
                              {"n2 children", mi("-var-list-children --all-values n2")}});
    ASSERT_TRUE(answers.count("n2 children")) << (answers.count("error") ? answers.at("error") : std::string());

    WatchVariableView* view = watch("head");
    VariableViewItem* head = child(view, nullptr, "head");
    ASSERT_TRUE(head && head->isPointer);
    // The action's trigger() carries no row, so the row has to be selected beforehand.
    view->setSelected(head, true);
    // The hook answers in place of the dialog: it fills in the name of the member that leads to
    // the next node and returns true for an accepted prompt.
    VariableView::setPromptHook([](const QString&, const QString&, QString& text) {
        text = QStringLiteral("link");
        return true;
    });
    view->listAction()->trigger();
    // The hook is static and would outlast this test, answering the prompts of later ones.
    VariableView::setPromptHook(nullptr);
    view->setOpen(head, true);
    // One row for each node: following link from head gives three nodes and stops there.
    ASSERT_EQ(head->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* node = dynamic_cast<VariableViewItem*>(head->child(i));
        ASSERT_TRUE(node) << i;
        view->setOpen(node, true);
        const auto members = namedValues(answers.at("n" + std::to_string(i) + " children"));
        ASSERT_EQ(members.size(), 2u) << i;
        VariableViewItem* value = child(view, node, "value");
        VariableViewItem* link = child(view, node, "link");
        ASSERT_TRUE(value && link) << i << " " << node->text(0).toStdString();
        EXPECT_EQ(quint64(value->value.toLong()), numberOf(members[0].second, 10)) << i;
        // The target's pointers have 32 bits, so only those are compared. gdb prints the address
        // in hexadecimal, hence base 16.
        EXPECT_EQ(quint64(link->value.rawBits()) & 0xFFFFFFFFu, numberOf(members[1].second, 16)) << i;
    }
}

TEST_F(VariableViewQemuTest, AnonymousMembersShowAtTheLevelOfTheirStructure)
{
    const auto answers = gdb({{"first", mi("-data-evaluate-expression outer.first")},
                              {"inner", mi("-data-evaluate-expression outer.inner")},
                              {"second", mi("-data-evaluate-expression outer.second")}});
    ASSERT_TRUE(answers.count("second")) << (answers.count("error") ? answers.at("error") : std::string());
    WatchVariableView* view = watch("outer");
    VariableViewItem* outer = child(view, nullptr, "outer");
    ASSERT_TRUE(outer);
    view->setOpen(outer, true);
    // The unnamed structure's members sit beside "first", with no row of
    // their own structure.
    ASSERT_EQ(outer->childCount(), 3);
    for (const char* name : {"first", "inner", "second"}) {
        VariableViewItem* member = child(view, outer, QString::fromLatin1(name));
        ASSERT_TRUE(member) << name;
        // A member without children confirms that the row is the value itself, not a structure
        // wrapped around it.
        EXPECT_EQ(member->childCount(), 0) << name;
        const std::string& reply = answers.at(name);
        const size_t at = reply.find("value=\"");
        ASSERT_NE(at, std::string::npos) << reply;
        // Skips the seven characters of value=" to reach the digits. The conversion stops at the
        // closing quote.
        EXPECT_EQ(member->value.toLong(), std::stoll(reply.substr(at + 7))) << name;
    }
}

TEST_F(VariableViewQemuTest, EndlessAndUnreadableValuesStayBounded)
{
    // Two nodes leading to each other, opened level by level 300 times: the
    // rows stop growing, in bounded time. Each level reads every pointer of
    // the path above it again, so the reads grow with the square of the
    // levels: a thousand levels took 15 s of processor for the same check.
    WatchVariableView* view = watch("ring[0].link");
    VariableViewItem* level = child(view, nullptr, "ring[0].link");
    ASSERT_TRUE(level);
    QElapsedTimer clock;
    clock.start();
    int depth = 0;
    qint64 slowestOpening = 0;
    // Goes one level down per pass and ends at 300 levels, at a row that cannot be opened, or when
    // no child can be opened. depth is then the number of rows opened.
    for (; depth < 300 && level && level->isExpandable(); ++depth) {
        const qint64 before = clock.elapsed();
        view->setOpen(level, true);
        slowestOpening = qMax(slowestOpening, clock.elapsed() - before);
        // Stays null when no member can be opened, which ends the loop. With several such members
        // the last one is followed.
        VariableViewItem* next = nullptr;
        for (int i = 0; i < level->childCount(); ++i) {
            auto* member = dynamic_cast<VariableViewItem*>(level->child(i));
            if (member && member->isExpandable())
                next = member;
        }
        level = next;
    }
    int rows = 0;
    // The iterator visits the whole tree, nested rows included, so this counts what all the
    // openings together created.
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        ++rows;
    // Each opening evaluates the row's whole path again, one pointer read a
    // level, until the expression is too deep to parse; the row then says so.
    // The times are recorded, not bounded: the machine's load decides them.
    EXPECT_GE(depth, 100);
    // Allows four rows a level and one level more: 300 openings may leave at most 1204 rows.
    // Growth that multiplied from level to level would pass this quickly.
    EXPECT_LE(rows, 4 * (depth + 1));
    RecordProperty("levels", depth);
    RecordProperty("slowest_opening_ms", int(slowestOpening));
    RecordProperty("total_ms", int(clock.elapsed()));

    // A string pointer into no memory shows why, as its value.
    WatchVariableView* lost = watch("lost");
    VariableViewItem* lostRow = child(lost, nullptr, "lost");
    ASSERT_TRUE(lostRow);
    // The text is the reason the string could not be read, so it must not be empty. The wording is
    // recorded below, not compared.
    EXPECT_FALSE(lostRow->text(1).isEmpty());
    EXPECT_EQ(lostRow->childCount(), 0);
    // Opening a row that has nothing below it has to be harmless as well.
    lost->setOpen(lostRow, true);
    RecordProperty("lost", lostRow->text(1).toStdString());
}

TEST_F(VariableViewQemuTest, AnArrayOfTwoGigabytesShowsOnlyWhatTheWalkAllows)
{
    // Only the object itself is created in gdb. Its children are not listed, as there would be
    // over two thousand million of them; the first eight elements are evaluated one by one
    // instead.
    std::vector<std::pair<std::string, std::string>> commands = {{"whole", mi("-var-create wh * *whole")}};
    for (int i = 0; i < 8; ++i)
        commands.push_back(
            {"e" + std::to_string(i), mi("-data-evaluate-expression (*whole)[" + std::to_string(i) + "]")});
    const auto answers = gdb(commands);
    ASSERT_TRUE(answers.count("e7")) << (answers.count("error") ? answers.at("error") : std::string());
    // 2147483647 is 2 to the power of 31 less 1, the largest count a signed 32-bit integer holds.
    EXPECT_NE(answers.at("whole").find("numchild=\"2147483647\""), std::string::npos) << answers.at("whole");

    // Shown closed, it has no element rows; opening it asks how many, and a
    // cancel leaves it closed and empty.
    WatchVariableView* view = watch("*whole");
    VariableViewItem* row = child(view, nullptr, "*whole");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->childCount(), 0);
    QStringList prompts;
    QString answer;
    // answer is captured by reference, so changing it later changes the reply without setting a
    // new hook. While it is empty the hook returns false, which counts as a cancel.
    VariableView::setPromptHook([&prompts, &answer](const QString& title, const QString&, QString& text) {
        prompts << title;
        text = answer;
        return !answer.isEmpty();
    });
    view->setOpen(row, true);
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_EQ(row->childCount(), 0);

    // Asked for 100,000 elements, the walk stops at its node limit.
    answer = QStringLiteral("100000");
    // Closed first, so that the next call is a real opening and prompts a second time.
    view->setOpen(row, false);
    view->setOpen(row, true);
    // The hook refers to local variables of this test, so it must be removed before they go out of
    // scope.
    VariableView::setPromptHook(nullptr);
    EXPECT_EQ(prompts.size(), 2);
    EXPECT_GT(row->childCount(), 1000);
    // Far fewer rows than the 100,000 asked for: the walk's own limit applies, not the answer to
    // the prompt.
    EXPECT_LE(row->childCount(), 16384);
    for (int i = 0; i < 8; ++i) {
        const std::string& reply = answers.at("e" + std::to_string(i));
        const size_t at = reply.find("value=\"");
        ASSERT_NE(at, std::string::npos) << reply;
        VariableViewItem* item = child(view, row, QStringLiteral("[%1]").arg(i));
        ASSERT_TRUE(item) << i;
        // Only the low byte is compared, so a sign-extended element still matches: -1 becomes 255.
        EXPECT_EQ(quint64(item->value.toLong()) & 0xFF, std::stoull(reply.substr(at + 7))) << i;
    }
    RecordProperty("rows", row->childCount());
}

TEST_F(VariableViewQemuTest, ChangedGlobalIsRedAfterTheNextStopAndEditsReachTheTarget)
{
    WatchVariableView view(window.get());
    for (const char* expression : {"counter", "neighbour", "flags", "word", "colour", "greeting"})
        view.addExpression(EvaluationContext(), expression, expression);
    // These row pointers are used again after the refresh below, so refresh() has to update the
    // rows in place and not replace them.
    VariableViewItem* counter = child(&view, nullptr, "counter");
    VariableViewItem* neighbour = child(&view, nullptr, "neighbour");
    ASSERT_TRUE(counter && neighbour);
    EXPECT_EQ(counter->value.toLong(), 5);

    // The value of 5 has been read by now. The program runs on to its next stop, and the refresh
    // compares the new value with the one the row held: 5 becomes 34.
    ASSERT_TRUE(runToStop());
    view.refresh(VariableView::currentFrame());
    EXPECT_EQ(counter->value.toLong(), 34);
    EXPECT_EQ(counter->columnBrush(1), QColor(Qt::red));
    EXPECT_EQ(counter->state, VariableViewItem::Changed);
    // neighbour is the control: it did not change between the stops, so it must stay unmarked
    // after the same refresh.
    EXPECT_NE(neighbour->columnBrush(1), QColor(Qt::red));
    EXPECT_EQ(neighbour->state, VariableViewItem::Current);

    // In-place edits: "0x1F" into the decimal row, "A" into the character
    // row; gdb reads the same after the same assignment.
    neighbour->setRadix(10);
    // Emits the signal that ends an in-place edit of column 1. The prefix decides the base even in
    // a decimal row, so "0x1F" is written as 31.
    emit view.itemRenamed(neighbour, 1, QStringLiteral("0x1F"));
    auto* flagsRow = child(&view, nullptr, "flags");
    ASSERT_TRUE(flagsRow);
    // letter is a local variable, so it is edited through a frame view and not through the watch
    // view above.
    FrameView frame(window.get());
    frame.debugger = session->debugger.get();
    frame.refresh(VariableView::currentFrame());
    VariableViewItem* letter = child(&frame, nullptr, "letter");
    ASSERT_TRUE(letter);
    // The radix comes before the edit, because it decides how the text is read: in a character row
    // "A" stands for its code, 65.
    letter->setRadix(1);
    emit frame.itemRenamed(letter, 1, QStringLiteral("A"));

    ExpressionValue value;
    // Read back through the debugger and not from the row, so that the check covers the target's
    // value and not just the text displayed.
    session->debugger->evaluateValue(EvaluationContext(), QStringLiteral("neighbour"), value);
    EvaluationContext here;
    // A local needs its frame to be found, while the global above is read with an empty context.
    here.frame = VariableView::currentFrame();
    ExpressionValue letterValue;
    session->debugger->evaluateValue(here, QStringLiteral("letter"), letterValue);
    // gdb makes the same assignments on its own copy of the program, each one ahead of the command
    // that reads the variable back.
    const auto answers = gdb({{"set", "set var neighbour = 0x1F"},
                              {"neighbour", mi("-data-evaluate-expression neighbour")},
                              {"set letter", "set var letter = 'A'"},
                              {"letter", mi("-data-evaluate-expression letter")}},
                             true);
    ASSERT_TRUE(answers.count("neighbour") && answers.count("letter"));
    EXPECT_EQ(value.toLong(), 31);
    EXPECT_NE(answers.at("neighbour").find("value=\"31\""), std::string::npos) << answers.at("neighbour");
    EXPECT_EQ(letterValue.toLong(), 65);
    // gdb prints a character as its code followed by the character in quotes.
    EXPECT_NE(answers.at("letter").find("value=\"65 'A'\""), std::string::npos) << answers.at("letter");
}
