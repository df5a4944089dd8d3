// One test per shim for the behaviour it exists for, besides the list view.
#include "qtx/q3/Q3Accel.h"
#include "qtx/q3/Q3Action.h"
#include "qtx/q3/Q3ComboBox.h"
#include "qtx/q3/Q3Frame.h"
#include "qtx/q3/Q3Global.h"
#include "qtx/q3/Q3ListBox.h"
#include "qtx/q3/Q3ListView.h"
#include "qtx/q3/Q3PopupMenu.h"
#include "qtx/q3/Q3ScrollView.h"
#include "qtx/q3/Q3WidgetStack.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Q3PopupMenuTest, ItemsHaveIdsAndExecAnswersTheIdChosen)
{
    Q3PopupMenu menu(nullptr, "popup");
    EXPECT_EQ(menu.objectName(), QStringLiteral("popup"));
    // Without an id given, the menu makes one up below -1. That keeps -1 free to mean "no item",
    // which is how idAt(9) and a cancelled exec answer.
    const int first = menu.insertItem(QStringLiteral("First"));
    const int second = menu.insertItem(QStringLiteral("Second"), 42);
    menu.insertSeparator();
    // 42 is taken by Second, so the new item is still added but gets another id. Callers must keep
    // the id returned instead of assuming the one they asked for.
    const int third = menu.insertItem(QStringLiteral("Third"), 42);
    EXPECT_LT(first, -1);
    EXPECT_EQ(second, 42);
    EXPECT_NE(third, 42);
    // The separator takes a place of its own: First 0, Second 1, separator 2, Third 3.
    EXPECT_EQ(menu.count(), 4);
    EXPECT_EQ(menu.idAt(1), 42);
    EXPECT_EQ(menu.indexOf(third), 3);
    EXPECT_EQ(menu.idAt(9), -1);
    menu.setItemChecked(third, true);
    EXPECT_TRUE(menu.isItemChecked(third));
    menu.changeItem(42, QStringLiteral("Changed"));
    EXPECT_EQ(menu.text(42), QStringLiteral("Changed"));

    QSignalSpy activated(&menu, &Q3PopupMenu::activated);
    // exec blocks in its own event loop, so the keys must be queued before it is called; the zero
    // timer fires once that loop runs. The first Down highlights First, the next one Second, and
    // Return chooses it, so exec returns 42.
    QTimer::singleShot(0, &menu, [&menu] {
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    EXPECT_EQ(menu.exec(QPoint(100, 100)), 42);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 42);

    // Escape closes the menu with nothing chosen. The timer is again set before exec, which would
    // otherwise wait without end.
    QTimer::singleShot(0, &menu, [&menu] { QTest::keyClick(&menu, Qt::Key_Escape); });
    EXPECT_EQ(menu.exec(QPoint(100, 100)), -1);

    menu.removeItem(42);
    EXPECT_EQ(menu.count(), 3);
    EXPECT_EQ(menu.findItem(42), nullptr);
}

// A main window owns its submenus and some actions, and deletes them before
// its menu bar's menus: those menus must not keep them as items.
TEST(Q3PopupMenuTest, ItemsDeletedOrRemovedElsewhereLeaveTheMenu)
{
    // Held by a unique_ptr and given no parent, so that the test decides when the menu goes: at
    // the reset() on its last line, after the owner of its items.
    auto menu = std::make_unique<Q3PopupMenu>(nullptr, "top");
    auto* owner = new QWidget;
    auto* submenu = new Q3PopupMenu(owner, "sub");
    auto* shared = new QAction(QStringLiteral("Shared"), owner);
    auto* removed = new QAction(QStringLiteral("Removed"), owner);
    const int submenuId = menu->insertItem(QStringLiteral("Sub"), submenu);
    const int sharedId = menu->insertActionItem(shared);
    const int removedId = menu->insertActionItem(removed);
    const int ownId = menu->insertItem(QStringLiteral("Own"));
    ASSERT_EQ(menu->count(), 4);

    // Takes the item out by its action instead of its id. The id has to be forgotten along with
    // it, so the lookups in both directions, id to action and action to id, must come back empty.
    menu->removeAction(removed);
    EXPECT_EQ(menu->findItem(removedId), nullptr);
    EXPECT_EQ(menu->idOf(removed), -1);

    // Deletes submenu, shared and removed together. Of the four items one was already taken out
    // and two go now, which moves Own to index 0.
    delete owner;
    EXPECT_EQ(menu->count(), 1);
    EXPECT_EQ(menu->findItem(submenuId), nullptr);
    EXPECT_EQ(menu->findItem(sharedId), nullptr);
    EXPECT_EQ(menu->idAt(0), ownId);
    // Inserting an item again moves it and keeps one id.
    const int again = menu->insertItem(QStringLiteral("Again"));
    // The -1 asks for a new id and the 0 is the index. The item leaves its old place and its old
    // id stops resolving, so the count is 2 and not 3.
    const int moved = menu->insertActionItem(menu->findItem(again), -1, 0);
    EXPECT_EQ(menu->findItem(again), nullptr);
    EXPECT_EQ(menu->idAt(0), moved);
    EXPECT_EQ(menu->count(), 2);
    // The former submenu and actions are gone by now, so a menu still holding pointers to them
    // would touch freed objects while it is destroyed.
    menu.reset();
}

// A submenu that goes before the menu holding it (both children of one
// window, the submenu made first, as the edition window makes its Target
// submenus) leaves the menu nothing to trip over, also after the menu was
// cleared and filled again.
TEST(Q3PopupMenuTest, ASubmenuGoneFirstLeavesTheMenuSafe)
{
    // The second pass puts the same submenu back under the same id after clear(), so the final
    // lookup asks about the refilled item. Clearing also dropped Plain: one item is left in the
    // first pass and none in the second, hence 1 - int(refill).
    for (bool refill : {false, true}) {
        auto* window = new QMainWindow;
        auto* submenu = new Q3PopupMenu(window, "sub");
        auto* menu = new Q3PopupMenu(window->menuBar(), "menu");
        window->menuBar()->addMenu(menu);
        menu->insertItem(QStringLiteral("Plain"));
        const int id = menu->insertItem(QStringLiteral("Sub"), submenu);
        if (refill) {
            menu->clear();
            menu->insertItem(QStringLiteral("Sub"), submenu, id);
        }
        // The submenu goes while the menu is still alive; deleting the window afterwards takes the
        // menu bar and, with it, the menu.
        delete submenu;
        EXPECT_EQ(menu->findItem(id), nullptr) << refill;
        EXPECT_EQ(menu->count(), 1 - int(refill)) << refill;
        delete window;
    }
}

// Records what reaches its overridden setter.
class TitledAction : public Q3Action {
public:
    using Q3Action::Q3Action;
    // Upper-casing makes the override visible in the result: seen keeps the text as passed, while
    // the base class is handed the changed one.
    void setText(const QString& text) override
    {
        seen << text;
        Q3Action::setText(text.toUpper());
    }
    QStringList seen;
};

// Menus and the actions they list go in any order: a sub-menu deleted
// before the menu that lists it, the menu's own items and sub-menus after
// it.
TEST(Q3PopupMenuTest, ActionsAndMenusGoInAnyOrder)
{
    QWidget owner;
    auto* elsewhere = new Q3PopupMenu(&owner, "elsewhere");
    auto* menu = new Q3PopupMenu(nullptr, "menu");
    const int sub = menu->insertItem(QStringLiteral("Elsewhere"), elsewhere);
    auto* own = new Q3PopupMenu(menu, "own");
    menu->insertItem(QStringLiteral("Own"), own);
    menu->insertItem(QStringLiteral("Plain"));
    menu->insertSeparator();
    // Has no parent and lives on the stack, so it outlives the menu, which must not delete it.
    QAction foreign(QStringLiteral("Foreign"), nullptr);
    menu->insertActionItem(&foreign);
    ASSERT_NE(menu->findItem(sub), nullptr);
    delete elsewhere;
    EXPECT_EQ(menu->findItem(sub), nullptr);
    // Five items went in: Elsewhere, Own, Plain, the separator and Foreign. Deleting elsewhere
    // takes one away.
    EXPECT_EQ(menu->count(), 5 - 1);
    delete menu;
    // Changing the text notifies the widgets that list the action. A deleted menu still on that
    // list would be reached here.
    foreign.setText(QStringLiteral("still here"));
}

TEST(Q3ActionTest, SettersAreVirtualAndTheMenuTextIsKeptApart)
{
    TitledAction titled(nullptr, "titled");
    // The calls go through the base type, so a setText that was not virtual would bypass
    // TitledAction and leave seen empty.
    Q3Action* action = &titled;
    action->setText(QStringLiteral("Save & Go"));
    EXPECT_EQ(titled.seen, QStringList{QStringLiteral("Save & Go")});
    EXPECT_EQ(action->text(), QStringLiteral("SAVE & GO"));
    // Without its own menu text the menu shows the text, ampersands doubled.
    EXPECT_EQ(action->menuText(), QStringLiteral("SAVE && GO"));
    // QAction::text() is what Qt draws in a menu, where a single ampersand marks the shortcut
    // letter. Q3Action answers the plain text under the same name, so the qualified call is needed
    // to reach the menu's string.
    EXPECT_EQ(action->QAction::text(), QStringLiteral("SAVE && GO"));
    action->setMenuText(QStringLiteral("&Save"));
    EXPECT_EQ(action->QAction::text(), QStringLiteral("&Save"));
    EXPECT_EQ(action->text(), QStringLiteral("SAVE & GO"));

    QSignalSpy activated(action, &Q3Action::activated);
    action->activate();
    EXPECT_EQ(activated.count(), 1);

    QWidget widget;
    EXPECT_TRUE(action->addTo(&widget));
    EXPECT_TRUE(widget.actions().contains(action));
    EXPECT_TRUE(action->removeFrom(&widget));
    // The action is no longer on the widget, so a second removal reports false instead of
    // repeating its success.
    EXPECT_FALSE(action->removeFrom(&widget));
}

TEST(Q3ActionTest, SetOnTwiceTogglesOnce)
{
    Q3Action action(nullptr);
    QSignalSpy toggled(&action, &QAction::toggled);
    // The action is not a toggle action yet, so setOn(true) is ignored and leaves no state behind
    // for later.
    action.setOn(true);
    EXPECT_FALSE(action.isOn());
    EXPECT_EQ(toggled.count(), 0);
    action.setToggleAction(true);
    action.setOn(true);
    // The repeated call finds the state unchanged and emits nothing, so toggled stands at 1 here
    // and reaches 2 with setOn(false).
    action.setOn(true);
    EXPECT_TRUE(action.isOn());
    EXPECT_EQ(toggled.count(), 1);
    action.setOn(false);
    EXPECT_EQ(toggled.count(), 2);
}

TEST(Q3ActionTest, ExclusiveGroupSelectsOne)
{
    Q3ActionGroup group(nullptr, "group");
    // Both actions are declared after the group and so destroyed before it. In the reverse order
    // the group could be left to delete, as its children, objects that live on the stack.
    Q3Action a(QStringLiteral("A"), QKeySequence(), &group);
    Q3Action b(QStringLiteral("B"), QKeySequence(), &group);
    for (Q3Action* action : {&a, &b}) {
        // Exclusivity works on the on/off state, which an action has only once it is a toggle
        // action.
        action->setToggleAction(true);
        group.add(action);
    }
    QSignalSpy selected(&group, &Q3ActionGroup::selected);
    a.activate();
    b.activate();
    EXPECT_FALSE(a.isOn());
    EXPECT_TRUE(b.isOn());
    // Activating b also switches a off, yet selected is emitted just for the action chosen: twice
    // in total, the second time with b.
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(1).at(0).value<Q3Action*>(), &b);

    QWidget plain;
    group.addTo(&plain);
    EXPECT_EQ(plain.actions().size(), 2);
    QWidget dropDown;
    // With a drop-down the group adds a single action whose menu lists both members; without it,
    // as on plain above, the two members are added directly.
    group.setUsesDropDown(true);
    group.addTo(&dropDown);
    ASSERT_EQ(dropDown.actions().size(), 1);
    ASSERT_NE(dropDown.actions().first()->menu(), nullptr);
    EXPECT_EQ(dropDown.actions().first()->menu()->actions().size(), 2);
}

TEST(Q3WidgetStackTest, RaisingByIdEmitsAboutToShowFirst)
{
    Q3WidgetStack stack;
    auto* one = new QLabel(QStringLiteral("one"));
    auto* two = new QLabel(QStringLiteral("two"));
    EXPECT_EQ(stack.addWidget(one, 5), 5);
    const int twoId = stack.addWidget(two);
    // An id made up by the stack lies below -1, so it cannot clash with ids such as 5 that callers
    // pick.
    EXPECT_LT(twoId, -1);
    EXPECT_EQ(stack.widget(5), one);
    EXPECT_EQ(stack.id(two), twoId);

    QWidget* shownAtSignal = nullptr;
    // Reads the visible widget at the moment of the signal. It is still one, the first widget
    // added, which shows that the signal comes before the switch; a slot can therefore prepare the
    // new page unseen.
    QObject::connect(&stack, qOverload<int>(&Q3WidgetStack::aboutToShow), &stack,
                     [&](int) { shownAtSignal = stack.visibleWidget(); });
    QSignalSpy byId(&stack, qOverload<int>(&Q3WidgetStack::aboutToShow));
    QSignalSpy byWidget(&stack, qOverload<QWidget*>(&Q3WidgetStack::aboutToShow));
    stack.raiseWidget(twoId);
    EXPECT_EQ(stack.visibleWidget(), two);
    EXPECT_EQ(shownAtSignal, one);
    ASSERT_EQ(byId.count(), 1);
    EXPECT_EQ(byId.at(0).at(0).toInt(), twoId);
    EXPECT_EQ(byWidget.count(), 1);

    // An id that belongs to no widget is ignored: no signal goes out, and the count stays at 1.
    stack.raiseWidget(12345);
    EXPECT_EQ(byId.count(), 1);
    // Removing a widget forgets its id but does not delete it, so the test has to delete two
    // itself.
    stack.removeWidget(two);
    EXPECT_EQ(stack.widget(twoId), nullptr);
    delete two;
}

TEST(Q3AccelTest, AnItemFiresItsId)
{
    QWidget window;
    window.resize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Qt matches shortcuts against the active window, so the window has to be shown and made
    // active before the key clicks below can fire anything.
    QApplication::setActiveWindow(&window);
    Q3Accel accel(&window);
    EXPECT_EQ(accel.insertItem(QKeySequence(Qt::Key_F5), 7), 7);
    const int other = accel.insertItem(QKeySequence(Qt::CTRL + Qt::Key_K));
    EXPECT_EQ(accel.findKey(QKeySequence(Qt::CTRL + Qt::Key_K)), other);
    QSignalSpy activated(&accel, &Q3Accel::activated);

    QTest::keyClick(&window, Qt::Key_F5);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 7);

    // A disabled item keeps its id and its place but no longer fires, so the second F5 leaves the
    // count at 1.
    accel.setItemEnabled(7, false);
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(activated.count(), 1);

    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(1).at(0).toInt(), other);
    accel.removeItem(other);
    // The item left is number 7, which counts although it is disabled.
    EXPECT_EQ(accel.count(), 1);
}

// Fills the whole widget, border included, so the red stays off the border only if the base class
// keeps it off.
class FilledFrame : public Q3Frame {
public:
    using Q3Frame::Q3Frame;
    int calls = 0;

protected:
    void drawContents(QPainter* p) override
    {
        ++calls;
        p->fillRect(rect(), Qt::red);
    }
};

TEST(Q3FrameTest, ContentsAreDrawnInsideTheFrame)
{
    FilledFrame frame;
    // A 4 pixel line around 40 by 30 leaves the contents x 4 to 35 and y 4 to 25. The test probes
    // the two corner pixels of that area for red, and one pixel of the border on either side for
    // its absence.
    frame.setFrameStyle(QFrame::Box | QFrame::Plain);
    frame.setLineWidth(4);
    frame.resize(40, 30);
    const QImage image = frame.grab().toImage();
    EXPECT_GE(frame.calls, 1);
    EXPECT_NE(image.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(35, 25), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(38, 28), QColor(Qt::red));
}

TEST(Q3ComboBoxTest, IntegerIndexInterface)
{
    Q3ComboBox combo(nullptr, "combo");
    combo.insertItem(QStringLiteral("b"));
    combo.insertItem(QStringLiteral("a"), 0);
    // An index past the end appends. The list grows from b to a, b, then a, b, z, and the two
    // strings put in at 1 make it a, x, y, b, z; index 3 is therefore b.
    combo.insertItem(QStringLiteral("z"), 99);
    combo.insertStringList({QStringLiteral("x"), QStringLiteral("y")}, 1);
    ASSERT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.text(0), QStringLiteral("a"));
    EXPECT_EQ(combo.text(1), QStringLiteral("x"));
    EXPECT_EQ(combo.text(4), QStringLiteral("z"));
    combo.setCurrentItem(3);
    EXPECT_EQ(combo.currentItem(), 3);
    combo.changeItem(QStringLiteral("B"), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("B"));

    // The spies are made after setCurrentItem, so they record just the key press. Down moves from
    // index 3 to 4, and both forms of the signal report that one choice, as "z" and as 4.
    QSignalSpy byText(&combo, qOverload<const QString&>(&Q3ComboBox::activated));
    QSignalSpy byIndex(&combo, qOverload<int>(&QComboBox::activated));
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Down);
    ASSERT_EQ(byText.count(), 1);
    EXPECT_EQ(byText.at(0).at(0).toString(), QStringLiteral("z"));
    ASSERT_EQ(byIndex.count(), 1);
    EXPECT_EQ(byIndex.at(0).at(0).toInt(), 4);
}

// Paints a square of its colour at the painter's origin.
class SwatchItem : public Q3ListBoxItem {
public:
    SwatchItem(Q3ListBox* box, QColor fill, int length) : Q3ListBoxItem(box), colour(fill), side(length)
    {
        // The item draws no text, but the string form of selected still reports it, so the
        // colour's name identifies the item there.
        setText(fill.name());
    }
    int height(const Q3ListBox*) const override { return side; }
    int width(const Q3ListBox*) const override { return side; }
    // Differs from the 1 that a plain text item answers, so callers can tell the kinds apart.
    int rtti() const override { return 77; }

protected:
    void paint(QPainter* p) override { p->fillRect(0, 0, side, side, colour); }

private:
    QColor colour;
    int side;
};

TEST(Q3ListBoxTest, ItemsPaintThemselvesAndSignalsCarryIndices)
{
    Q3ListBox box;
    box.resize(200, 200);
    auto* red = new SwatchItem(&box, Qt::red, 30);
    auto* green = new SwatchItem(&box, Qt::green, 20);
    box.insertItem(QStringLiteral("text"));
    // The swatches joined the box on construction, so inserting at 0 shifts them: first 0, red 1,
    // green 2, text 3.
    box.insertItem(QStringLiteral("first"), 0);
    ASSERT_EQ(box.count(), 4);
    EXPECT_EQ(box.text(0), QStringLiteral("first"));
    EXPECT_EQ(box.item(1), red);
    EXPECT_EQ(box.item(3)->rtti(), 1);
    EXPECT_EQ(red->next(), green);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    EXPECT_EQ(box.itemRect(red).height(), 30);
    EXPECT_EQ(box.itemRect(green).height(), 20);
    const QImage image = box.viewport()->grab().toImage();
    // The offset (29, 29) is the last pixel of the 30 pixel square. It is red only if the painter
    // was moved to the item's own corner and the row has its full height.
    EXPECT_EQ(image.pixelColor(box.itemRect(red).topLeft() + QPoint(29, 29)), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(box.itemRect(green).topLeft()), QColor(Qt::green));

    QSignalSpy highlighted(&box, qOverload<int>(&Q3ListBox::highlighted));
    QSignalSpy selected(&box, qOverload<int>(&Q3ListBox::selected));
    QSignalSpy selectedText(&box, qOverload<const QString&>(&Q3ListBox::selected));
    // Making an item current highlights it but does not select it; Return then emits selected for
    // index 2, the green swatch.
    box.setCurrentItem(2);
    ASSERT_EQ(highlighted.count(), 1);
    EXPECT_EQ(highlighted.at(0).at(0).toInt(), 2);
    QTest::keyClick(&box, Qt::Key_Return);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 2);
    EXPECT_EQ(selectedText.at(0).at(0).toString(), QColor(Qt::green).name());

    QSignalSpy clicked(&box, qOverload<Q3ListBoxItem*>(&Q3ListBox::clicked));
    // A double click counts as a choice like Return does, so selected fires a second time, now
    // with red's index 1.
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, box.itemRect(red).center());
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(1).at(0).toInt(), 1);

    box.removeItem(1);
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.item(1), green);
}

TEST(Q3WindowFlagsTest, Qt3BitsBecomeAttributesOrAreDropped)
{
    // One old flag word and what it must turn into: the window flags that remain, plus two
    // properties that Qt now keeps outside the flags.
    struct Case {
        unsigned word;
        Qt::WindowFlags flags;
        bool deleteOnClose;
        bool modal;
    };
    const Case cases[] = {
        {0x100000, Qt::Widget, true, false},
        {0x80000, Qt::Widget, false, false},
        {0x200000, Qt::Widget, false, false},
        {0x800000, Qt::Widget, false, true},
        {0x80110, Qt::WindowFlags(0x110), false, false},
        {0x100C09, Qt::Popup | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint, true, false},
        {0x2000803, Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const Q3WindowFlags mapped = q3WindowFlags(c.word);
        EXPECT_EQ(mapped.flags, c.flags);
        EXPECT_EQ(mapped.deleteOnClose, c.deleteOnClose);
        EXPECT_EQ(mapped.modal, c.modal);
    }

    QWidget widget;
    // Qt 5 gives some of these bits other meanings: 0x100000 is now WindowOverridesSystemGestures
    // and 0x80000 WindowTransparentForInput. Passed through unchanged, the second would make the
    // dialog below ignore the mouse, so the test checks that both are gone.
    setQ3WindowFlags(&widget, 0x100C09);
    EXPECT_TRUE(widget.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(widget.windowFlags() & Qt::WindowOverridesSystemGestures);
    EXPECT_EQ(widget.windowType(), Qt::Popup);
    QWidget dialog;
    setQ3WindowFlags(&dialog, 0x880003);
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_DeleteOnClose));
}

} // namespace

namespace {

// A content of squares: each 10 by 10 cell grey by its coordinates.
class Squares : public Q3ScrollView {
public:
    // The areas asked for, in content coordinates and in the order of the calls.
    std::vector<QRect> drawn;

protected:
    void drawContents(QPainter* p, int cx, int cy, int cw, int ch) override
    {
        drawn.emplace_back(cx, cy, cw, ch);
        // Starts at the edge of the cell holding the first row, since the area need not begin on
        // one: cy 525 gives 520. Columns work the same way, so partly covered cells are painted
        // whole.
        for (int y = cy / 10 * 10; y < cy + ch; y += 10)
            for (int x = cx / 10 * 10; x < cx + cw; x += 10)
                p->fillRect(x, y, 10, 10, QColor(x / 10 % 256, y / 10 % 256, 0));
    }
};

} // namespace

TEST(Q3ScrollViewTest, ScrolledPaintingAndPointsAreInContentCoordinates)
{
    Squares view;
    // With no scroll bars and no frame the viewport is exactly 200 by 100, which the limits and
    // pixels below rely on.
    view.setVScrollBarMode(Q3ScrollView::AlwaysOff);
    view.setHScrollBarMode(Q3ScrollView::AlwaysOff);
    view.setFrameStyle(QFrame::NoFrame);
    view.resize(200, 100);
    view.show();
    // The content must get its size first, because a position is limited to what the content
    // allows.
    view.resizeContents(1000, 2000);
    view.setContentsPos(300, 500);
    EXPECT_EQ(view.contentsX(), 300);
    EXPECT_EQ(view.contentsY(), 500);
    EXPECT_EQ(view.viewportToContents(QPoint(15, 25)), QPoint(315, 525));
    EXPECT_EQ(view.contentsToViewport(QPoint(315, 525)), QPoint(15, 25));

    // The viewport shows the content at the scrolled position, and only the
    // visible part is asked for.
    view.drawn.clear();
    const QImage shown = view.viewport()->grab().toImage();
    ASSERT_FALSE(view.drawn.empty());
    EXPECT_TRUE(QRect(300, 500, 200, 100).contains(view.drawn.back())) << view.drawn.back().x();
    // Viewport pixel (15, 25) is content point (315, 525), in cell 31, 52; (195, 95) is (495,
    // 595), in cell 49, 59.
    EXPECT_EQ(QColor(shown.pixel(15, 25)), QColor(31, 52, 0));
    EXPECT_EQ(QColor(shown.pixel(195, 95)), QColor(49, 59, 0));

    // Past the end the position stops at the last visible one; a smaller
    // content pulls it back.
    view.setContentsPos(5000, 5000);
    EXPECT_EQ(view.contentsX(), 800);
    EXPECT_EQ(view.contentsY(), 1900);
    view.resizeContents(150, 50);
    EXPECT_EQ(view.contentsX(), 0);
    EXPECT_EQ(view.contentsY(), 0);
}

// A row that answers its width from a count of the times it was measured.
class MeasuredItem : public Q3ListViewItem {
public:
    MeasuredItem(Q3ListView* list, const QString& text, int& measured) : Q3ListViewItem(list, text), count(measured) {}
    int width(const QFontMetrics&, const Q3ListView*, int) const override
    {
        // The counter is a reference to the test's own variable, so a const method can raise it
        // and it must outlive the item.
        ++count;
        return 333;
    }

private:
    int& count;
};

// Laying rows out asks for their heights only; fitting a column to its
// contents, by the view or its header, measures their widths.
TEST(Q3ViewsTest, RowsAreMeasuredOnlyToFitAColumn)
{
    int measured = 0;
    Q3ListView view;
    view.addColumn(QStringLiteral("Name"));
    // In Manual mode the column keeps its 50 pixels while rows are added, so no width is needed
    // for it.
    view.setColumnWidthMode(0, Q3ListView::Manual);
    view.setColumnWidth(0, 50);
    for (int i = 0; i < 50; ++i)
        new MeasuredItem(&view, QStringLiteral("row %1").arg(i), measured);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Forces layout and painting to happen now; without that, a count of 0 could merely mean that
    // nothing had been drawn yet.
    view.repaint();
    QApplication::processEvents();
    EXPECT_EQ(measured, 0) << "layout and painting measure no text";
    EXPECT_EQ(view.columnWidth(0), 50);

    view.resizeColumnToContents(0);
    EXPECT_GT(measured, 0);
    EXPECT_GE(view.columnWidth(0), 333);
    // Narrowed again so that the 333 found next must come from the header's own resize and not
    // from the call before.
    view.setColumnWidth(0, 50);
    view.header()->resizeSections(QHeaderView::ResizeToContents);
    EXPECT_GE(view.columnWidth(0), 333);
}

// An owner whose slots read its own members, as a dialog's do: a view that
// told it of a new current item while it is being destroyed would reach
// members already gone.
TEST(Q3ViewsTest, ADestroyedViewTellsItsOwnerNothing)
{
    // Declared outside the inner block so that it can still be read after the owner and its views
    // are destroyed.
    int told = 0;
    {
        QWidget owner;
        auto* view = new Q3ListView(&owner);
        view->addColumn(QStringLiteral("Name"));
        auto* box = new Q3ListBox(&owner);
        for (const char* text : {"a", "b"}) {
            new Q3ListViewItem(view, QString::fromLatin1(text));
            box->insertItem(QString::fromLatin1(text));
        }
        // Both views get a current and a selected row, so that their destruction has something it
        // could report.
        view->setCurrentItem(view->firstChild());
        view->setSelected(view->firstChild(), true);
        box->setCurrentItem(1);
        box->setSelected(1, true);

        // Emptying a live view still tells.
        Q3ListView other(&owner);
        other.addColumn(QStringLiteral("Name"));
        other.setCurrentItem(new Q3ListViewItem(&other, QStringLiteral("c")));
        QSignalSpy emptied(&other, QOverload<Q3ListViewItem*>::of(&Q3ListView::currentChanged));
        other.clear();
        EXPECT_EQ(emptied.count(), 1);

        // Connected after the set-up, so those changes are not counted. The lambda has no receiver
        // object, so the connections last as long as the views and would still fire during their
        // destruction.
        auto count = [&told] { ++told; };
        QObject::connect(view, QOverload<Q3ListViewItem*>::of(&Q3ListView::currentChanged), count);
        QObject::connect(view, QOverload<>::of(&Q3ListView::selectionChanged), count);
        QObject::connect(box, QOverload<Q3ListBoxItem*>::of(&Q3ListBox::currentChanged), count);
        QObject::connect(box, QOverload<int>::of(&Q3ListBox::highlighted), count);
        QObject::connect(box, QOverload<>::of(&Q3ListBox::selectionChanged), count);
    }
    EXPECT_EQ(told, 0);
}
