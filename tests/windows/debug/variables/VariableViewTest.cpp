// The variable views on the real main window over a debugger whose values
// the test builds: rows kept across refreshes, change marking, the array
// prompt, sorting, columns, the commands, the watch and quick-watch views
// and the quick-watch dialog.

#include "ScriptedDebugger.h"

#include "app/mainwindow/WindowSettings.h"
#include "app/services/DebugViewsService.h"
#include "app/services/DialogService.h"
#include "app/services/Services.h"
#include "base/XMLElement.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "windows/debug/variables/QuickDialogs.h"
#include "windows/debug/variables/VariableView.h"
#include "windows/debug/variables/VariableWindowsInstaller.h"
#include "windows/debug/variables/WatchVariableView.h"

#include "MainWindowTestSupport.h"

#include "editor/QuickCodeEdit.h"
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using windowtest::MainWindowTest;

namespace {

// The locals of the current frame, as the locals window shows them.
class LocalsView : public VariableView {
public:
    // The parent goes straight to the base view; the debugger comes from g_target, so a view made
    // without a parent can still list locals.
    explicit LocalsView(QWidget* parent) : VariableView(parent) {}
    // The debugger fills the view through its builder calls, so the listing has to sit between
    // beginRefresh and endRefresh, which frame every pass. A null frame or a missing debugger
    // reports no locals but still runs both calls. Sorting is suspended only while rows arrive and
    // is resumed before the refresh ends.
    void refresh(DebuggerCallFrame* frame) override
    {
        beginRefresh();
        if (frame) {
            suspendSorting();
            if (SymbolicDebuggerInterface* debugger = DisplayWindowDebugger())
                debugger->locals(frame, this);
            resumeSorting();
        }
        endRefresh();
    }
    static SymbolicDebuggerInterface* DisplayWindowDebugger();
};

// Gives LocalsView its debugger without going through the main window. It is set once SetUp has
// built the window and cleared before the base class tears down, so it must not be used outside a
// running test.
ScriptedTargetWindow* g_target = nullptr;

// Yields null outside a test, when g_target is unset; refresh checks the result before using it.
SymbolicDebuggerInterface* LocalsView::DisplayWindowDebugger()
{
    return g_target ? g_target->debugger() : nullptr;
}

class VariableViewTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The factory has to be in place before makeWindow, because the static_cast below relies
        // on the window being a ScriptedTargetWindow.
        StartUp::setWindowFactory([] { return new ScriptedTargetWindow; });
        makeWindow(true);
        target = static_cast<ScriptedTargetWindow*>(window.get());
        g_target = target;
        // Evaluation depends on a stopped target: the quick-watch test later switches to Running
        // and gets the "no context" message instead of a value.
        target->setState(RezovoWindow::Stopped);
        debugger = &target->scripted;
        // Message boxes are answered with 1 and their texts kept, so a test with an error does not
        // wait for a user. The hook captures this fixture and therefore has to be removed in
        // TearDown.
        setMessageBoxTestHook([this](const QString&, const QString& text) {
            messages << text;
            return 1;
        });
    }
    // The hooks, the window factory and g_target are global and would outlive the fixture. Prompt
    // hooks may also hold references to a test's local variables, which are already gone here. All
    // of them are reset before the base class tears down.
    void TearDown() override
    {
        VariableView::setPromptHook(nullptr);
        setMessageBoxTestHook(nullptr);
        g_target = nullptr;
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }

    // Descends one level for each name, comparing it with the text of column 0 and taking the
    // first match. The path {"p", "inner", "y"} finds p at the top, inner below it, then y. A name
    // missing at any level gives null, as does an empty path, so callers can also test that a row
    // is absent.
    static VariableViewItem* row(Q3ListView* view, const QStringList& path)
    {
        Q3ListViewItem* item = nullptr;
        for (const QString& name : path) {
            const int count = item ? item->childCount() : view->topLevelItemCount();
            Q3ListViewItem* found = nullptr;
            for (int i = 0; i < count && !found; ++i) {
                // The same loop serves both levels: without a current item it reads the top-level
                // rows, otherwise that item's children.
                auto* candidate = dynamic_cast<Q3ListViewItem*>(item ? item->child(i) : view->topLevelItem(i));
                if (candidate && candidate->text(0) == name)
                    found = candidate;
            }
            if (!found)
                return nullptr;
            item = found;
        }
        return dynamic_cast<VariableViewItem*>(item);
    }
    // Lists column 0 in the order the view holds the rows, so comparisons check sorting as well as
    // presence. Without a parent it reads the top level; children further down are not included.
    static QStringList names(Q3ListView* view, Q3ListViewItem* parent = nullptr)
    {
        QStringList list;
        const int count = parent ? parent->childCount() : view->topLevelItemCount();
        for (int i = 0; i < count; ++i)
            list << dynamic_cast<Q3ListViewItem*>(parent ? parent->child(i) : view->topLevelItem(i))->text(0);
        return list;
    }
    // Column 1 holds the value, and its red brush is the visible side of a change; the tests check
    // the state field separately.
    static bool red(VariableViewItem* item) { return item->columnBrush(1) == QColor(Qt::red); }

    // Neither pointer owns anything: target is the window held by the base fixture, and debugger
    // points at that window's scripted member.
    ScriptedTargetWindow* target = nullptr;
    ScriptedDebugger* debugger = nullptr;
    // Texts pile up over a whole test and are not cleared between steps, so a later expectation
    // lists the earlier messages too.
    QStringList messages;
};

// Builds p with a member x and a nested inner that holds y. Having y two levels down lets a test
// see whether a change passes through inner to p. The watch tests register the same node under the
// key g and look the row up as g.
ValueNode pointNode(int x, int y)
{
    return ValueNode::structure(
        "p", {ValueNode::scalar("x", x), ValueNode::structure("inner", {ValueNode::scalar("y", y)}, "struct i")});
}

} // namespace

// Runs four refreshes over one view: a first reading, the same values, y changed from 3 to 4, and
// the same values again. The pointers p and y are taken after the first pass and used to the end,
// which works only because a refresh reuses row objects.
TEST_F(VariableViewTest, RefreshKeepsRowsAndMarksChangesRedUpToTheTop)
{
    debugger->locals = {ValueNode::scalar("a", 1), pointNode(2, 3)};
    LocalsView view(window.get());
    view.refresh(VariableView::currentFrame());
    ASSERT_EQ(names(&view), QStringList({"a", "p"}));
    VariableViewItem* p = row(&view, {"p"});
    VariableViewItem* y = row(&view, {"p", "inner", "y"});
    ASSERT_TRUE(y);
    // A first reading is no change.
    EXPECT_EQ(y->state, VariableViewItem::Current);
    EXPECT_FALSE(red(y));
    // Open and selected are states of the row object itself, so they survive the next refresh only
    // if the rows are updated in place and not rebuilt.
    view.setOpen(p, true);
    view.setSelected(y, true);

    view.refresh(VariableView::currentFrame());
    EXPECT_EQ(row(&view, {"p", "inner", "y"}), y) << "the same row object";
    EXPECT_TRUE(p->isOpen());
    EXPECT_TRUE(y->isSelected());
    for (VariableViewItem* item : {row(&view, {"a"}), p, row(&view, {"p", "x"}), y})
        EXPECT_EQ(item->state, VariableViewItem::Current) << item->text(0).toStdString();

    // Only y differs. It turns red, and inner and p become Changed although neither has a changed
    // value of its own; the sibling x and the unrelated a must stay Current.
    debugger->locals = {ValueNode::scalar("a", 1), pointNode(2, 4)};
    view.refresh(VariableView::currentFrame());
    EXPECT_EQ(y->text(1), "4");
    EXPECT_TRUE(red(y));
    EXPECT_EQ(row(&view, {"p", "inner"})->state, VariableViewItem::Changed);
    EXPECT_EQ(p->state, VariableViewItem::Changed);
    EXPECT_EQ(row(&view, {"p", "x"})->state, VariableViewItem::Current);
    EXPECT_FALSE(red(row(&view, {"a"})));

    // A change is measured against the refresh just before. The value 4 now meets 4, so the marks
    // go from y and from the structures above it.
    view.refresh(VariableView::currentFrame());
    EXPECT_FALSE(red(y));
    EXPECT_EQ(p->state, VariableViewItem::Current);
}

// Covers two ways of matching rows: against the rows of the previous refresh, and within one
// listing where the expression alone does not tell two members apart.
TEST_F(VariableViewTest, VanishedRowsGoNewOnesAppendInCreationOrderAndSameExpressionUnderTwoParents)
{
    debugger->locals = {ValueNode::scalar("a", 1), pointNode(2, 3), ValueNode::scalar("b", 5)};
    LocalsView view(window.get());
    // Ascending order on column 5 follows the creation of the rows, which makes the expected order
    // independent of the order in which the debugger reports them.
    view.setSorting(5, true);
    view.refresh(VariableView::currentFrame());
    debugger->locals = {ValueNode::scalar("b", 5), ValueNode::scalar("c", 7), ValueNode::scalar("a", 1)};
    view.refresh(VariableView::currentFrame());
    // The debugger now reports b, c, a, yet a and b keep their older rows and c is created last,
    // giving a, b, c. The row of p is gone because it was not reported again.
    EXPECT_EQ(names(&view), QStringList({"a", "b", "c"}));
    EXPECT_FALSE(red(row(&view, {"c"})));
    EXPECT_EQ(row(&view, {"c"})->state, VariableViewItem::Current);

    // Two structures whose members carry the same expression: one row each.
    ValueNode first = ValueNode::structure("s1", {ValueNode::scalar("m", 1)});
    ValueNode second = ValueNode::structure("s2", {ValueNode::scalar("m", 2)});
    // Has an empty refresh because the test makes the builder calls itself; the inherited
    // constructors take the parent window.
    struct SameMember : VariableView {
        using VariableView::VariableView;
        void refresh(DebuggerCallFrame*) override {}
    } same(window.get());
    // Each beginStructure makes its row the parent of the values that follow, and endStructure
    // with the same handle closes it. That is why s2 becomes a top-level row and its m does not
    // overwrite the m of s1, although both carry the expression "m".
    for (const ValueNode& node : {first, second}) {
        VariableListBuilder::Handle handle =
            same.beginStructure(node.name, node.name, node.value, node.type, node.location, node.size);
        same.addValue("m", "m", node.children[0].value, "int", "");
        same.endStructure(handle);
    }
    EXPECT_EQ(row(&same, {"s1", "m"})->text(1), "1");
    EXPECT_EQ(row(&same, {"s2", "m"})->text(1), "2");
}

TEST_F(VariableViewTest, ManySiblingsMatchTheirRowsAcrossRefreshes)
{
    // Rows enough that siblings are found by an index: a hundred at the top,
    // forty in each of two structures.
    const auto locals = [](int gone, int added, int changed) {
        // Builds the list from three switches, where -1 turns off gone or changed. The call (-1,
        // 99, -1) gives v0 to v99, and with s1 and s2 that is 102 rows. The call (5, 100, 7) drops
        // v5, adds v100 and gives v7 the value -1, which is again 102 rows.
        std::vector<ValueNode> nodes;
        for (int i = 0; i <= added; ++i)
            if (i != gone && (i < 100 || i == added))
                nodes.push_back(ValueNode::scalar(QStringLiteral("v%1").arg(i), i == changed ? -1 : i));
        for (const char* name : {"s1", "s2"}) {
            std::vector<ValueNode> members;
            // The members have the same names in both structures but differ by 100 in value, m13
            // being 13 in s1 and 113 in s2. A row matched under the wrong parent would show at
            // once.
            for (int i = 0; i < 40; ++i)
                members.push_back(ValueNode::scalar(QStringLiteral("m%1").arg(i), i + (name[1] == '2' ? 100 : 0)));
            nodes.push_back(ValueNode::structure(QLatin1String(name), members));
        }
        return nodes;
    };
    LocalsView view(window.get());
    debugger->locals = locals(-1, 99, -1);
    view.refresh(VariableView::currentFrame());
    ASSERT_EQ(names(&view).size(), 102);
    ASSERT_TRUE(row(&view, {"s1"}) && row(&view, {"s2"}));
    // One refresh combines a removal, an addition and a change, so that the number of rows alone
    // cannot prove the matching right; the checks below look at each case by name.
    debugger->locals = locals(5, 100, 7);
    view.refresh(VariableView::currentFrame());
    QStringList shown = names(&view);
    EXPECT_EQ(shown.size(), 102);
    EXPECT_EQ(shown.count(QStringLiteral("v100")), 1);
    EXPECT_FALSE(shown.contains(QStringLiteral("v5")));
    // removeDuplicates returns how many entries it dropped. Zero means no reported value got a
    // second row beside its old one.
    EXPECT_EQ(shown.removeDuplicates(), 0);
    EXPECT_TRUE(red(row(&view, {"v7"})));
    EXPECT_FALSE(red(row(&view, {"v8"})));
    EXPECT_EQ(row(&view, {"v100"})->state, VariableViewItem::Current);
    // The step of 13 samples m0, m13, m26 and m39, which takes in both ends of the forty members.
    for (int i = 0; i < 40; i += 13) {
        const QString member = QStringLiteral("m%1").arg(i);
        EXPECT_EQ(row(&view, {"s1", member})->text(1), QString::number(i));
        EXPECT_EQ(row(&view, {"s2", member})->text(1), QString::number(i + 100));
    }
    EXPECT_EQ(names(&view, row(&view, {"s1"})).size(), 40);

    // Back again after the rows removed: v5 new, v100 gone.
    debugger->locals = locals(-1, 99, -1);
    view.refresh(VariableView::currentFrame());
    shown = names(&view);
    EXPECT_EQ(shown.size(), 102);
    EXPECT_TRUE(shown.contains(QStringLiteral("v5")));
    EXPECT_FALSE(shown.contains(QStringLiteral("v100")));
    // The value of v7 goes from -1 back to 7, which is a change again even though 7 was its first
    // value.
    EXPECT_TRUE(red(row(&view, {"v7"})));
}

TEST_F(VariableViewTest, ExpandingALargeArrayAsksForTheCountAndStaysWithinTheArray)
{
    // Lowers the prompt limit to 100, so that opening the array of 1000 elements has to ask first.
    setting("Environment/Debugger/Array Elements Prompt Size")->setValue(QStringLiteral("100"));
    debugger->values.insert("big", ValueNode::array("big", 1000));
    struct Watch : WatchVariableView {
        using WatchVariableView::WatchVariableView;
    } view(window.get());
    view.addExpression(EvaluationContext(), "big", "big");
    VariableViewItem* big = row(&view, {"big"});
    ASSERT_TRUE(big);
    // The row knows its element count and can be expanded before a single child has been read;
    // children are made only on opening.
    EXPECT_TRUE(big->isExpandable());
    EXPECT_EQ(big->elementCount, 1000);

    QStringList asked;
    QString answer;
    bool accept = false;
    // The hook gets the proposed text by reference, notes it and replaces it with the answer; the
    // return value tells whether the prompt was accepted. Since answer and accept are captured by
    // reference, the test can change them between openings without setting a new hook.
    VariableView::setPromptHook([&](const QString& title, const QString& label, QString& text) {
        asked << title + "/" + label + "/" + text;
        text = answer;
        return accept;
    });
    // The prompt proposes the full count of 1000. As it is refused here, the row must stay closed
    // and without children, leaving a later attempt free to ask again.
    view.setOpen(big, true);
    EXPECT_EQ(asked, QStringList({"Array display/Number of elements/1000"}));
    EXPECT_FALSE(big->isOpen());
    EXPECT_EQ(big->childCount(), 0);

    accept = true;
    answer = "40";
    // The accepted 40 makes the children [0] to [39], and displayChosen records that the count was
    // picked by the user.
    view.setOpen(big, true);
    QStringList expected;
    for (int i = 0; i < 40; ++i)
        expected << QStringLiteral("[%1]").arg(i);
    EXPECT_EQ(names(&view, big), expected);
    EXPECT_TRUE(big->displayChosen);

    // More than the array holds reads no further than its last element.
    WatchVariableView other(window.get());
    // A second view has its own row for big, which has made no choice yet and therefore prompts
    // again; the choice of 40 does not carry over.
    other.addExpression(EvaluationContext(), "big", "big");
    answer = "5000";
    other.setOpen(row(&other, {"big"}), true);
    EXPECT_EQ(row(&other, {"big"})->childCount(), 1000);
}

TEST_F(VariableViewTest, NumericNamesSortAsNumbersAndThePlaceholderStaysLast)
{
    WatchVariableView view(window.get());
    // Each row is inserted after the last one, so the rows start out as 10, empty, 2. Compared as
    // text, "10" would come before "2"; the expected 2, 10 shows a numeric comparison. The row
    // with the empty name is the placeholder.
    for (const char* name : {"10", "", "2"})
        new VariableViewItem(&view, lastTopLevelItem(&view), Path(), 0, name, name, QString(), -1);
    view.setSorting(0, true);
    view.sort();
    EXPECT_EQ(names(&view), QStringList({"2", "10", ""}));
    // Turning the order round swaps only the real rows. The placeholder is left out of the
    // reversal and does not move to the top.
    view.setSorting(0, false);
    view.sort();
    EXPECT_EQ(names(&view), QStringList({"10", "2", ""}));

    // A click on a header of unsorted rows sorts by that column.
    WatchVariableView unsorted(window.get());
    for (const char* name : {"b", "a"})
        new VariableViewItem(&unsorted, lastTopLevelItem(&unsorted), Path(), 0, name, name, QString(), -1);
    // A sort column of -1 means unsorted. The header's signal is then emitted directly, which
    // reaches the view as a click would without needing mouse events.
    unsorted.setSorting(-1);
    emit unsorted.header()->sectionClicked(4);
    EXPECT_EQ(unsorted.sortColumn(), 4);
}

TEST_F(VariableViewTest, HidingTheTypeColumnGivesItsWidthToNameAndValue)
{
    setting("Environment/LocalsWindow/Show Type Column")->setBoolValue(true);
    // Made without a parent so that it is a window of its own, with a size and a real layout from
    // which column widths can be read.
    LocalsView view(nullptr);
    view.resize(600, 300);
    view.show();
    // Lets pending show and resize events run first; widths measured before them would not belong
    // to the final layout.
    QApplication::processEvents();
    // Kind 0 ties the view to the LocalsWindow settings, which is why the type column follows the
    // setting changed below without any refresh.
    view.setWindowKind(0);
    const int withType = view.columnWidth(0) + view.columnWidth(1);
    EXPECT_GT(view.columnWidth(4), 0);
    setting("Environment/LocalsWindow/Show Type Column")->setBoolValue(false);
    EXPECT_EQ(view.columnWidth(4), 0);
    // The type column takes 15 column units. Hidden, it must hand over exactly that width: with a
    // unit of 8 pixels, name and value together would grow by 120.
    EXPECT_EQ(view.columnWidth(0) + view.columnWidth(1), withType + 15 * view.columnUnit());
    EXPECT_EQ(view.header()->sectionResizeMode(4), QHeaderView::Fixed);
}

TEST_F(VariableViewTest, FormatCommandsReachEveryDepth)
{
    debugger->locals = {pointNode(31, 255)};
    LocalsView view(window.get());
    view.refresh(VariableView::currentFrame());
    // Gives y a radix of its own first, so that the command on p has to replace a deeper choice
    // and not merely fill in a missing one.
    row(&view, {"p", "inner", "y"})->setRadix(2);
    view.setSelected(row(&view, {"p"}), true);
    // Only p is selected, yet the format goes down to x and on through inner to y: 31 becomes
    // 0x0000001f and 255 becomes 0x000000ff.
    view.formatAction(16)->setOn(true);
    EXPECT_EQ(row(&view, {"p", "x"})->text(1), "0x0000001f");
    EXPECT_EQ(row(&view, {"p", "inner", "y"})->text(1), "0x000000ff");
    // The radix stays over a refresh and reaches a new member.
    debugger->locals = {ValueNode::structure("p", {ValueNode::scalar("x", 31), ValueNode::scalar("z", 10)})};
    view.refresh(VariableView::currentFrame());
    EXPECT_EQ(row(&view, {"p", "z"})->text(1), "0x0000000a");
}

TEST_F(VariableViewTest, InPlaceEditsWriteTheTypedValueAndErrorsLeaveTheRow)
{
    ValueNode c = ValueNode::scalar("c", 66, 1, "char");
    debugger->locals = {ValueNode::scalar("n", 5), c};
    LocalsView view(window.get());
    view.refresh(VariableView::currentFrame());
    // The radix of a row decides how typed text is read. With 10, the text 0x1F is still accepted
    // as hexadecimal and sent as n=31; with 1, the text A is taken as a character and sent as
    // c=65.
    row(&view, {"n"})->setRadix(10);
    row(&view, {"c"})->setRadix(1);
    // Earlier steps may already have selected a frame, so the test counts from here. Each
    // successful write selects the frame once more, which makes two for the two edits.
    const int selections = target->frameSelections;
    // Emitting itemRenamed for column 1 is what the end of an in-place edit of the value amounts
    // to, so no editor has to be opened.
    emit view.itemRenamed(row(&view, {"n"}), 1, QStringLiteral("0x1F"));
    emit view.itemRenamed(row(&view, {"c"}), 1, QStringLiteral("A"));
    EXPECT_EQ(debugger->assignments, QStringList({"n=31", "c=65"}));
    EXPECT_EQ(target->frameSelections, selections + 2);

    // A debugger error is caught at the slot: the message shows and the row
    // keeps its value.
    debugger->failWrites = true;
    emit view.itemRenamed(row(&view, {"n"}), 1, QStringLiteral("77"));
    EXPECT_EQ(messages, QStringList({"cannot write"}));
    EXPECT_EQ(row(&view, {"n"})->text(1), "5");

    // So is a failure of the target link, which is no parse error: it must
    // not leave the slot.
    debugger->failWrites = false;
    debugger->linkFailure = "the GDB server could not write target memory";
    emit view.itemRenamed(row(&view, {"n"}), 1, QStringLiteral("78"));
    EXPECT_EQ(messages, QStringList({"cannot write", "the GDB server could not write target memory"}));
    EXPECT_EQ(row(&view, {"n"})->text(1), "5");
    // The list still holds only the first two writes, so neither failed edit was recorded as an
    // assignment.
    EXPECT_EQ(debugger->assignments, QStringList({"n=31", "c=65"}));
}

TEST_F(VariableViewTest, PointerDisplaysAndListDescriptions)
{
    ValueNode pointer;
    pointer.name = "ptr";
    pointer.kind = ValueNode::Pointer;
    pointer.value = ExpressionValue(quint64(0x20000100), 4);
    pointer.type = "int *";
    pointer.pointedType = "int";
    pointer.size = 4;
    // Supplies the pointed-to elements on demand as ten times their index, so element [7] must
    // read 70. This tells a correct index apart from a mere count.
    pointer.element = [](int i) { return ValueNode::scalar(QString(), i * 10); };
    debugger->values.insert("ptr", pointer);
    WatchVariableView view(window.get());
    view.addExpression(EvaluationContext(), "ptr", "ptr");
    VariableViewItem* ptr = row(&view, {"ptr"});
    ASSERT_TRUE(ptr && ptr->isPointer);
    EXPECT_TRUE(ptr->isExpandable());
    view.setSelected(ptr, true);
    // A pointer can be shown as an array but is not until the user asks for it, so the action is
    // enabled and off.
    EXPECT_TRUE(view.arrayAction()->isEnabled());
    EXPECT_FALSE(view.arrayAction()->isOn());

    // One hook answers both prompts by looking at the title: 8 elements for the array, and link as
    // the field name for the list.
    VariableView::setPromptHook([](const QString& title, const QString&, QString& text) {
        text = title == "Array display" ? QStringLiteral("8") : QStringLiteral("link");
        return true;
    });
    view.arrayAction()->trigger();
    QStringList expected;
    for (int i = 0; i < 8; ++i)
        expected << QStringLiteral("[%1]").arg(i);
    EXPECT_EQ(names(&view, ptr), expected);
    ASSERT_EQ(names(&view, ptr).size(), 8);
    EXPECT_EQ(row(&view, {"ptr", "[7]"})->text(1), "70");
    // Brings the actions in line with the given row; after the array display was chosen, the array
    // action has to show as on.
    view.updateDataActions(ptr);
    EXPECT_TRUE(view.arrayAction()->isOn());

    view.listAction()->trigger();
    ASSERT_TRUE(ptr->listDescription);
    // The field name from the prompt goes to the end of the Next text, after the dot. The Head
    // text does not depend on it.
    EXPECT_STREQ(ptr->listDescription->attribute("Next"), "(*($(T))CURRENT).link");
    EXPECT_STREQ(ptr->listDescription->attribute("Head"), "*($(T)*)HEAD");

    // A field name that would pass the "Next" text's limit is refused with
    // a message and leaves the description alone.
    VariableView::setPromptHook([](const QString&, const QString&, QString& text) {
        text = QString(1100, QLatin1Char('f'));
        return true;
    });
    view.listAction()->trigger();
    EXPECT_EQ(messages, QStringList({"The name of the next field is too long."}));
    EXPECT_STREQ(ptr->listDescription->attribute("Next"), "(*($(T))CURRENT).link");
    // The row itself refuses the long name by returning false, so the limit holds for a direct
    // call as well as for the command.
    EXPECT_FALSE(ptr->setListNextField(QString(1100, QLatin1Char('f'))));
}

TEST_F(VariableViewTest, CancelledDisplaysNullPointersAndWatchDeletions)
{
    ValueNode pointer;
    pointer.name = "ptr";
    pointer.kind = ValueNode::Pointer;
    pointer.value = ExpressionValue(quint64(0x20000100), 4);
    pointer.type = "int *";
    pointer.pointedType = "int";
    pointer.size = 4;
    pointer.element = [](int i) { return ValueNode::scalar(QString(), i); };
    // Copied from the valid pointer and given another name and address 0. The type and the element
    // source are the same, so only the null value can explain why the row does not open.
    ValueNode null = pointer;
    null.name = "none";
    null.value = ExpressionValue(quint64(0), 4);
    debugger->values.insert("ptr", pointer);
    debugger->values.insert("none", null);
    for (const char* name : {"a", "b", "c"})
        debugger->values.insert(name, ValueNode::scalar(name, 1));
    WatchVariableView view(window.get());
    for (const char* name : {"ptr", "none", "a", "b", "c"})
        view.addExpression(EvaluationContext(), name, name);
    view.addPlaceholderRow();
    // A null pointer has nothing to open.
    EXPECT_TRUE(row(&view, {"ptr"})->isExpandable());
    EXPECT_FALSE(row(&view, {"none"})->isExpandable());

    // Cancelled Array and List prompts leave the row as it was.
    VariableViewItem* ptr = row(&view, {"ptr"});
    view.setSelected(ptr, true);
    // Returning false stands for Cancel in both prompts. The number of evaluations is taken
    // beforehand because a cancelled command must not even ask the debugger.
    VariableView::setPromptHook([](const QString&, const QString&, QString&) { return false; });
    const int evaluations = debugger->evaluated.size();
    view.arrayAction()->trigger();
    view.listAction()->trigger();
    VariableView::setPromptHook(nullptr);
    EXPECT_EQ(debugger->evaluated.size(), evaluations);
    EXPECT_FALSE(ptr->listDescription);
    EXPECT_FALSE(ptr->displayChosen);

    // Deleting a watch selects the row above it, the first one the row
    // below; the placeholder stays; a locals view deletes nothing.
    const auto selectAndDelete = [&view](const char* name) {
        // Returns the name of the row selected after the deletion, or "(none)", so that each case
        // below reads as the deleted row and its successor.
        view.setSelected(row(&view, {name}), true);
        view.del();
        return view.selectedItem() ? view.selectedItem()->text(0) : QStringLiteral("(none)");
    };
    EXPECT_EQ(selectAndDelete("b"), "a");
    EXPECT_EQ(names(&view), QStringList({"ptr", "none", "a", "c", ""}));
    // With ptr at the top there is no row above to select, so the selection moves down to none.
    EXPECT_EQ(selectAndDelete("ptr"), "none");
    EXPECT_EQ(names(&view), QStringList({"none", "a", "c", ""}));
    view.setSelected(row(&view, {""}), true);
    view.deleteWatch();
    EXPECT_EQ(names(&view), QStringList({"none", "a", "c", ""}));
    view.deleteAllWatches();
    EXPECT_EQ(names(&view), QStringList({""}));

    debugger->locals = {ValueNode::scalar("n", 5)};
    LocalsView locals(window.get());
    locals.refresh(VariableView::currentFrame());
    locals.setSelected(row(&locals, {"n"}), true);
    locals.del();
    locals.deleteAllWatches();
    EXPECT_EQ(names(&locals), QStringList({"n"}));
}

TEST_F(VariableViewTest, SettingChangesRedrawDefaultRowsAndRefreshMemberLists)
{
    debugger->values.insert("d", ValueNode::scalar("d", 26));
    debugger->values.insert("f", ValueNode::scalar("f", 26));
    WatchVariableView view(window.get());
    // Kind 3 ties the view to the Watch1Window settings, one of which is changed at the end of the
    // test.
    view.setWindowKind(3);
    view.addExpression(EvaluationContext(), "d", "d");
    view.addExpression(EvaluationContext(), "f", "f");
    // Setting a radix of its own, even decimal, takes f out of the group that follows the default
    // display mode; d stays in it.
    row(&view, {"f"})->setRadix(10);
    setting("Environment/Debugger/Default Variable Display Mode")->setValue(QStringLiteral("Hexadecimal"));
    EXPECT_EQ(row(&view, {"d"})->text(1).toStdString(), "0x0000001a") << "a row of the default radix follows it";
    EXPECT_EQ(row(&view, {"f"})->text(1), "26") << "a row of its own radix keeps it";
    // In binary 26 is 11010. Only the end of the text is compared, which leaves the leading digits
    // open.
    setting("Environment/Debugger/Default Variable Display Mode")->setValue(QStringLiteral("Binary"));
    EXPECT_TRUE(row(&view, {"d"})->text(1).endsWith(QLatin1String("11010")))
        << row(&view, {"d"})->text(1).toStdString();

    // Showing member functions or not asks the debugger for the rows again.
    debugger->evaluated.clear();
    setting("Environment/Watch1Window/Show Member Functions")->setBoolValue(true);
    // The list was emptied just before, so it shows exactly one new evaluation for each row, in
    // row order. The rows themselves are reused, as the unchanged names below show.
    EXPECT_EQ(debugger->evaluated, QStringList({"d", "f"}));
    EXPECT_EQ(names(&view), QStringList({"d", "f"}));
}

TEST_F(VariableViewTest, DataOperationsSendTheirTextsAndReselectTheFrame)
{
    // The member sits inside g so that the commands have to send the full expression g.n and not
    // just the row's name.
    debugger->locals = {ValueNode::structure("g", {ValueNode::scalar("n", 5)})};
    LocalsView view(window.get());
    view.refresh(VariableView::currentFrame());
    view.setSelected(row(&view, {"g", "n"}), true);
    // Pairs each slot with the exact text the debugger must receive. Inverting and negating name
    // the expression on both sides, as in g.n=~g.n.
    const struct {
        void (VariableView::*slot)();
        const char* text;
    } cases[] = {{&VariableView::dataIncrement, "g.n++"}, {&VariableView::dataDecrement, "g.n--"},
                 {&VariableView::dataSetToZero, "g.n=0"}, {&VariableView::dataSetToOne, "g.n=1"},
                 {&VariableView::dataInvert, "g.n=~g.n"}, {&VariableView::dataNegate, "g.n=-g.n"}};
    for (const auto& operation : cases) {
        debugger->operations.clear();
        // Taken anew in each round, so that every operation has to account for exactly one frame
        // selection of its own.
        const int selections = target->frameSelections;
        (view.*operation.slot)();
        EXPECT_EQ(debugger->operations, QStringList({operation.text}));
        EXPECT_EQ(target->frameSelections, selections + 1) << operation.text;
    }
    debugger->failWrites = true;
    view.dataIncrement();
    EXPECT_EQ(messages, QStringList({"cannot write"}));
    // Switched off before the link failure is set up, so that the second message can come only
    // from the link.
    debugger->failWrites = false;
    debugger->linkFailure = "the GDB server is not connected";
    const int selections = target->frameSelections;
    view.dataNegate();
    EXPECT_EQ(messages, QStringList({"cannot write", "the GDB server is not connected"}));
    // The frame is selected again only after an operation that succeeded; a failed one leaves the
    // count as it was.
    EXPECT_EQ(target->frameSelections, selections);
}

TEST_F(VariableViewTest, LocateMemoryAndPropertiesDescribeTheSelectedRow)
{
    class Views : public DebugViewsService {
    public:
        // Notes the request as address/size instead of opening a memory window.
        void locateMemory(const QString& address, const QString& size) override { calls << address + "/" + size; }
        QStringList calls;
    } views;
    class Sheets : public DialogService {
    public:
        // Turns the property list into one line of title=value pairs so that the order of the rows
        // is checked too. Returning false reports the dialog as not accepted.
        bool runCaptionedPropertiesDialog(const QString& title, const QString& caption,
                                          PropertyValueList* values) override
        {
            QStringList rows;
            for (PropertyValue* value : *values)
                rows << value->propertyClass()->title() + "=" + value->value();
            shown << title + "|" + caption + "|" + rows.join(",");
            return false;
        }
        QStringList shown;
    } sheets;
    // The services keep plain pointers to objects living on this test's stack, so both are taken
    // out again at the end before the objects go.
    services().setDebugViews(&views);
    services().setDialogs(&sheets);
    ValueNode n = ValueNode::scalar("n", 5, 2, "short");
    n.location = QStringLiteral("0x20000010");
    debugger->locals = {ValueNode::structure("g", {n})};
    LocalsView view(window.get());
    view.refresh(VariableView::currentFrame());
    // Nothing selected: neither command does anything.
    const auto command = [&view](const char* slot) { ASSERT_TRUE(QMetaObject::invokeMethod(&view, slot)); };
    // The commands are invoked by slot name, and the assertion in the helper fails if no such slot
    // exists. Without it, a misspelt name would pass as a command that does nothing.
    command("locateMemory");
    command("properties");
    EXPECT_TRUE(views.calls.isEmpty());
    EXPECT_TRUE(sheets.shown.isEmpty());

    // A second stop with n changed: the previous value is the first one.
    debugger->locals[0].children[0].value = ExpressionValue(qint64(7), 2);
    view.refresh(VariableView::currentFrame());
    view.setSelected(row(&view, {"g", "n"}), true);
    command("locateMemory");
    // The row's location and its size of two bytes are passed on as they stand, although n is only
    // a member of g.
    EXPECT_EQ(views.calls, QStringList({"0x20000010/2"}));
    command("properties");
    EXPECT_EQ(sheets.shown.join("\n").toStdString(),
              QStringList({"Set variable properties|Variable Properties|(Name)=n,Expression=g.n,"
                           "Type=short,Address=0x20000010,Size In Bytes=2,Value=7,Previous Value=5,"
                           "Filename=,Line number=0"})
                  .join("\n")
                  .toStdString());
    services().setDebugViews(nullptr);
    services().setDialogs(nullptr);
}

TEST_F(VariableViewTest, OnlyWatchViewsHaveTheWatchEntries)
{
    LocalsView locals(window.get());
    WatchVariableView watch(window.get());
    // Every entry of the view's own carries its picture.
    const QStringList own = {"Binary", "Octal", "Decimal", "Hexadecimal", "Unsigned",           "Character",
                             "String", "Array", "Value",   "List",        "Delete All Watches", "Properties"};
    // The cast reaches QWidget's own list of actions, which holds the entries in menu order,
    // separators included.
    for (QAction* action : static_cast<QWidget*>(watch.popupMenu())->actions()) {
        // Drops the mnemonic marker before comparing, so that Pr&operties matches Properties in
        // the list above.
        const QString text = action->text().remove(QLatin1Char('&'));
        if (!action->isSeparator() && own.contains(text)) {
            EXPECT_FALSE(action->icon().isNull()) << text.toStdString();
        }
    }
    // Identifies an entry by its object name if it has one, and otherwise by its text with the &
    // kept. This is why the expected names below mix DebugDeleteWatch with Pr&operties.
    const auto texts = [](VariableView& view) {
        QStringList list;
        for (QAction* action : static_cast<QWidget*>(view.popupMenu())->actions())
            if (!action->isSeparator())
                list << (action->objectName().isEmpty() ? action->text() : action->objectName());
        return list;
    };
    const QStringList localsMenu = texts(locals);
    EXPECT_FALSE(localsMenu.contains("Delete All Watches"));
    EXPECT_FALSE(localsMenu.contains("DebugDeleteWatch"));
    EXPECT_TRUE(localsMenu.contains("DebugIncrement"));
    const QStringList watchMenu = texts(watch);
    // Guards the mid call below, whose start would be negative for a shorter menu.
    ASSERT_GE(watchMenu.size(), 3);
    EXPECT_EQ(watchMenu.mid(watchMenu.size() - 3),
              QStringList({"Delete All Watches", "DebugDeleteWatch", "Pr&operties"}));
}

TEST_F(VariableViewTest, WatchRefreshEvaluatesEveryRowAndShowsErrorsInPlace)
{
    debugger->values.insert("g", pointNode(1, 2));
    debugger->values.insert("h", ValueNode::scalar("h", 9));
    WatchVariableView view(window.get());
    // The rows are made directly and not through addExpression, so nothing has been evaluated yet
    // and the list checked below comes from the refresh alone.
    for (const char* expression : {"g", "h"})
        new VariableViewItem(&view, lastTopLevelItem(&view), Path(), 0, expression, expression, QString(), -1);
    // A null frame does not stop a watch refresh: each expression is still evaluated, with a
    // context that has no frame.
    view.refresh(nullptr);
    EXPECT_EQ(debugger->evaluated, QStringList({"g", "h"}));
    for (const EvaluationContext& context : debugger->contexts)
        EXPECT_EQ(context.frame, nullptr);
    EXPECT_EQ(row(&view, {"g", "inner", "y"})->text(1), "2");
    EXPECT_EQ(row(&view, {"h"})->text(1), "9");

    // g stops evaluating: it keeps its name, shows the message, loses its
    // children.
    debugger->errors.insert("g", "no symbol \"g\" in current context");
    view.refresh(VariableView::currentFrame());
    VariableViewItem* g = row(&view, {"g"});
    ASSERT_TRUE(g);
    EXPECT_EQ(g->text(1), "no symbol \"g\" in current context");
    EXPECT_EQ(g->childCount(), 0);
    // The failed row goes back to New, so the message in its value column does not count as a
    // changed value.
    EXPECT_EQ(g->state, VariableViewItem::New);
    EXPECT_EQ(row(&view, {"h"})->text(1), "9");

    // A read the target link fails is shown the same way.
    debugger->errors.clear();
    // The errors change places: g works again while h fails. One refresh has to restore the
    // children of g and show the message on h, so a failing row does not end the pass for the
    // others.
    debugger->linkErrors.insert("h", "cannot read target memory at 0x20000000");
    view.refresh(VariableView::currentFrame());
    EXPECT_EQ(row(&view, {"h"})->text(1), "cannot read target memory at 0x20000000");
    EXPECT_EQ(row(&view, {"g", "inner", "y"})->text(1), "2");
    debugger->linkErrors.clear();
    debugger->errors.insert("g", "no symbol \"g\" in current context");

    // Without a debugger the rows stay with an empty value.
    target->withDebugger = false;
    view.refresh(nullptr);
    EXPECT_EQ(names(&view), QStringList({"g", "h"}));
    // The old text must not remain, since nothing stands behind it once there is no debugger.
    EXPECT_EQ(row(&view, {"h"})->text(1), "");
}

TEST_F(VariableViewTest, QuickWatchDialogEvaluatesTrimmedTextAndStaysOpen)
{
    debugger->values.insert("g", pointNode(1, 2));
    // The file path is empty and the line is 12; the line must turn up again in the context used
    // for the evaluation.
    QuickWatchDialog dialog(window.get(), Path(), 12);
    dialog.show();
    dialog.expressionEdit()->setText(QStringLiteral("  g  "));
    // Return in a dialog often presses a default button and closes it. Here it has to evaluate and
    // leave the dialog open.
    QTest::keyClick(dialog.expressionEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.expressionEdit()->text(), "g");
    // The trimmed text is selected as a whole, so the next expression can be typed over it.
    EXPECT_EQ(dialog.expressionEdit()->selectedText(), "g");
    VariableViewItem* g = row(dialog.watchView(), {"g"});
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->isOpen());
    EXPECT_EQ(names(dialog.watchView(), g), QStringList({"x", "inner"}));
    EXPECT_EQ(debugger->contexts.back().line, 12);

    dialog.expressionEdit()->setText(QStringLiteral("   "));
    QTest::keyClick(dialog.expressionEdit(), Qt::Key_Return);
    // Text that is empty after trimming is not evaluated, and the result of the previous
    // expression stays in place.
    EXPECT_TRUE(row(dialog.watchView(), {"g"}));

    // A target-link failure is the row's message, as a parse error is.
    debugger->linkErrors.insert("g", "the GDB server is not connected");
    dialog.expressionEdit()->setText(QStringLiteral("g"));
    QTest::keyClick(dialog.expressionEdit(), Qt::Key_Return);
    // Each evaluation replaces the previous result; a single row remains even though g was already
    // listed.
    EXPECT_EQ(names(dialog.watchView()), QStringList({"g"}));
    EXPECT_EQ(row(dialog.watchView(), {"g"})->text(1), "the GDB server is not connected");
    debugger->linkErrors.clear();

    // No stopped target: one row with the message.
    target->setState(RezovoWindow::Running);
    dialog.expressionEdit()->setText(QStringLiteral("g"));
    // Called directly here, with the same outcome in kind as the Return key: the list is replaced
    // by one row.
    dialog.updateExpression();
    EXPECT_EQ(names(dialog.watchView()), QStringList({"g"}));
    EXPECT_EQ(row(dialog.watchView(), {"g"})->text(1), "(no context to evaluate expression)");

    QPushButton* close = dialog.button(18);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text(), "C&lose");
    close->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(VariableViewTest, DebugViewsAnswerTheDataTipAndTheLocalsText)
{
    // Registers the debug views service that the following calls fetch through services().
    installVariableWindows(window.get());
    debugger->values.insert("g", pointNode(1, 2));
    debugger->locals = {ValueNode::scalar("a", 1), ValueNode::scalar("b", -4)};
    // A structure is written on one line as name=value pairs in braces, with nested structures in
    // the same form. The locals text instead puts one variable on each line.
    EXPECT_EQ(services().debugViews()->dataTipText("g"), "{x=1, inner={y=2}}");
    EXPECT_EQ(services().debugViews()->localsText(), "a=1\nb=-4");
    // The locals text is the innermost frame's, whichever frame is selected.
    window->setCurrentFrame(2);
    debugger->frameRequests.clear();
    EXPECT_EQ(services().debugViews()->localsText(), "a=1\nb=-4");
    // Frame 2 is selected, yet the only frame asked for is 0. The earlier requests were cleared
    // first, so this one belongs to the localsText call.
    EXPECT_EQ(debugger->frameRequests, QList<int>({0}));
}

TEST_F(VariableViewTest, DataTipsRenderOneLineAndTheFormatRowsOfANumber)
{
    installVariableWindows(window.get());
    debugger->values.insert("count", ValueNode::scalar("count", 5));
    debugger->values.insert("g", pointNode(1, 2));
    // Turns off all the extra formats first, so the test does not depend on their defaults and the
    // first tip is expected to have no format rows.
    for (const char* format : {"Decimal", "Hexadecimal", "Binary", "Octal", "ASCII", "Unsigned Decimal"})
        windowSetting(QStringLiteral("Environment/Debugger/Extended Tooltip Display Mode/") + format)
            ->setBoolValue(false);
    QString text;
    QString rows;
    // The text and the rows come back through the last two arguments. File, line and frame have to
    // reach the evaluation context unchanged, which the checks below compare one by one.
    ASSERT_TRUE(services().debugViews()->renderDataTip(&debugger->frame, Path("/src/main.c"), 12, "count", text, rows));
    EXPECT_EQ(text, "5");
    EXPECT_EQ(rows, "");
    EXPECT_EQ(debugger->contexts.back().line, 12);
    EXPECT_EQ(debugger->contexts.back().file.toString(), "/src/main.c");
    EXPECT_EQ(debugger->contexts.back().frame, &debugger->frame);

    windowSetting("Environment/Debugger/Extended Tooltip Display Mode/Hexadecimal")->setBoolValue(true);
    ASSERT_TRUE(services().debugViews()->renderDataTip(&debugger->frame, Path("/src/main.c"), 12, "count", text, rows));
    EXPECT_TRUE(rows.contains("Hexadecimal")) << rows.toStdString();
    // An aggregate has no format rows.
    ASSERT_TRUE(services().debugViews()->renderDataTip(&debugger->frame, Path("/src/main.c"), 12, "g", text, rows));
    // The same variable held the Hexadecimal row of the call before, so an empty result also shows
    // that each call replaces its old contents.
    EXPECT_EQ(rows, "");
    windowSetting("Environment/Debugger/Extended Tooltip Display Mode/Hexadecimal")->setBoolValue(false);
    // No value was registered for this name. The failure leaves the function as an exception,
    // whereas the watch views show it as the text of the row.
    EXPECT_THROW(services().debugViews()->renderDataTip(&debugger->frame, Path("/src/main.c"), 12, "nope", text, rows),
                 ParserException);
}

TEST_F(VariableViewTest, QuickViewShowsTheFileReadOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("board.c");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("int a;\nint b;\nint c;\n");
    // Closing writes out the buffered text, so the dialog created next finds the complete file on
    // disk.
    file.close();
    QuickViewDialog dialog(window.get(), Path(path));
    EXPECT_TRUE(dialog.windowTitle().endsWith("board.c")) << dialog.windowTitle().toStdString();
    EXPECT_TRUE(dialog.editor()->isReadOnly());
    // The text has three lines and ends with a newline, after which an editor may count one more
    // empty line; hence at least three and not exactly three.
    EXPECT_GE(dialog.editor()->lineCount(), 3);
    // With the editor as focus proxy, giving the dialog the focus puts the cursor keys to work in
    // the text.
    EXPECT_EQ(dialog.focusProxy(), dialog.editor());
}
