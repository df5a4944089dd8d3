/*
 * Checks how a GUIBuilder turns XML definitions into menus, menu bars, tool bars, widget strips
 * and ribbon panels. The fixture writes one definition text to a temporary directory, loads it
 * into a new builder, makes that builder the global current one and creates four actions under
 * names that the definitions use. The tests then populate a target widget by definition name and
 * compare its entries, the trace text and the recorded menu paths with what the XML says. Because
 * the current builder, the string provider and the menu bar flag are globals shared by all tests,
 * they have to be put back after each run. The last test does without the fixture and builds from
 * the installed gui.xml instead.
 */
#include "TraceCapture.h"

#include "gui/commands/Actions.h"
#include "gui/commands/DropdownAction.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolBar.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/NamedObjects.h"
#include "gui/menubuilder/GUIBuilderWidgets.h"
#include "gui/style/FluentRibbon.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/TextIconLabel.h"
#include "project/environment/RezovoConfiguration.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFile>
#include <QMenuBar>
#include <QSpacerItem>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <memory>

namespace {

// In this raw string the backslash and n of the template expansion stay two characters, yet the
// template test expects real line breaks, so turning them into such is the builder's work. The
// percent sign in TestMissing%s likewise has to reach the trace unformatted. Several definitions
// are wrong on purpose: they name unknown objects, refer to each other in a circle or multiply
// without bound, and tests rely on exactly these mistakes.
const char* const populateDefinition = R"(<?xml version="1.0" encoding="UTF-8"?>
<gui>
  <messagescheme name="Default">
    <item name="TestFileMenu"><caption>&amp;File</caption></item>
    <item name="TestEditMenu"><caption>&amp;Edit</caption></item>
  </messagescheme>
  <definemenu name="TestMenuBar">
    <menu name="TestFileMenu"/>
    <menu name="TestEditMenu"/>
    <menu name="TestEmptyMenu"/>
    <menu><item name="TestOpen"/></menu>
    <menu caption="&amp;Tools"><item name="TestOpen"/><xcomment/></menu>
  </definemenu>
  <definemenu name="TestFileMenu">
    <item name="TestOpen"/>
    <separator/>
    <item name="TestMissing%s"/>
    <item name="TestClose"/>
  </definemenu>
  <definemenu name="TestEditMenu">
    <item name="TestClose"/>
  </definemenu>
  <definemenu name="TestEmptyMenu"/>
  <definemenu name="TestMulti">
    <item name="TestFirst,*TestSecond"/>
  </definemenu>
  <definemenu name="TestWrongKind">
    <menu name="TestOpen"/>
    <dropdown action="TestOpen" menu="TestFileMenu"/>
    <bogus/>
    <item name="TestClose"/>
  </definemenu>
  <definemenu name="TestCycleA"><menu name="TestCycleB" caption="B"/><item name="TestOpen"/></definemenu>
  <definemenu name="TestCycleB"><menu name="TestCycleA" caption="A"/><item name="TestOpen"/></definemenu>
  <definestrip name="TestSpaces">
    <space width="0"/><space width="101"/><space width="x"/><space/>
  </definestrip>
  <definestrip name="TestSpaceFive"><space width="5"/></definestrip>
  <definemenu name="TestTemplates">
    <template><expansion>for (|;;)\n{\n}</expansion><key> for </key></template>
    <template name="A &amp; B"><expansion>ab</expansion></template>
  </definemenu>
  <definemenu name="TestFan0"><menu name="TestFan1" caption="F"/><menu name="TestFan1" caption="F"/><menu name="TestFan1" caption="F"/><menu name="TestFan1" caption="F"/><menu name="TestFan1" caption="F"/><menu name="TestFan1" caption="F"/><menu name="TestFan1" caption="F"/><menu name="TestFan1" caption="F"/><menu name="TestFan1" caption="F"/><menu name="TestFan1" caption="F"/><menu name="TestFan1" caption="F"/><menu name="TestFan1" caption="F"/></definemenu>
  <definemenu name="TestFan1"><menu name="TestFan2" caption="F"/><menu name="TestFan2" caption="F"/><menu name="TestFan2" caption="F"/><menu name="TestFan2" caption="F"/><menu name="TestFan2" caption="F"/><menu name="TestFan2" caption="F"/><menu name="TestFan2" caption="F"/><menu name="TestFan2" caption="F"/><menu name="TestFan2" caption="F"/><menu name="TestFan2" caption="F"/><menu name="TestFan2" caption="F"/><menu name="TestFan2" caption="F"/></definemenu>
  <definemenu name="TestFan2"><menu name="TestFan3" caption="F"/><menu name="TestFan3" caption="F"/><menu name="TestFan3" caption="F"/><menu name="TestFan3" caption="F"/><menu name="TestFan3" caption="F"/><menu name="TestFan3" caption="F"/><menu name="TestFan3" caption="F"/><menu name="TestFan3" caption="F"/><menu name="TestFan3" caption="F"/><menu name="TestFan3" caption="F"/><menu name="TestFan3" caption="F"/><menu name="TestFan3" caption="F"/></definemenu>
  <definemenu name="TestFan3"><menu name="TestFan4" caption="F"/><menu name="TestFan4" caption="F"/><menu name="TestFan4" caption="F"/><menu name="TestFan4" caption="F"/><menu name="TestFan4" caption="F"/><menu name="TestFan4" caption="F"/><menu name="TestFan4" caption="F"/><menu name="TestFan4" caption="F"/><menu name="TestFan4" caption="F"/><menu name="TestFan4" caption="F"/><menu name="TestFan4" caption="F"/><menu name="TestFan4" caption="F"/></definemenu>
  <definemenu name="TestFan4"><menu name="TestFan5" caption="F"/><menu name="TestFan5" caption="F"/><menu name="TestFan5" caption="F"/><menu name="TestFan5" caption="F"/><menu name="TestFan5" caption="F"/><menu name="TestFan5" caption="F"/><menu name="TestFan5" caption="F"/><menu name="TestFan5" caption="F"/><menu name="TestFan5" caption="F"/><menu name="TestFan5" caption="F"/><menu name="TestFan5" caption="F"/><menu name="TestFan5" caption="F"/></definemenu>
  <definemenu name="TestFan5"><menu name="TestFan6" caption="F"/><menu name="TestFan6" caption="F"/><menu name="TestFan6" caption="F"/><menu name="TestFan6" caption="F"/><menu name="TestFan6" caption="F"/><menu name="TestFan6" caption="F"/><menu name="TestFan6" caption="F"/><menu name="TestFan6" caption="F"/><menu name="TestFan6" caption="F"/><menu name="TestFan6" caption="F"/><menu name="TestFan6" caption="F"/><menu name="TestFan6" caption="F"/></definemenu>
  <definemenu name="TestFan6"><separator/></definemenu>
  <definestrip name="TestStripKinds">
    <dropdown action="TestOpen" menu="TestEditMenu" name="TestDrop" text="Drop" statustip="Drops"/>
    <item name="TestClose" label="yes"><item name="TestOpen"/></item>
    <split/>
    <item name="TestNamedWidget" stretch="3"/>
    <stretch/>
    <option><item name="TestOpen"/></option>
  </definestrip>
  <definemenu name="TestMenuKinds">
    <title text="ignored"/>
    <tip text="A hint"/>
    <placeholder caption="Nothing yet"/>
    <strip><item name="TestOpen"/></strip>
  </definemenu>
  <definemenu name="TestPanels">
    <panel caption="Files"><stack><item name="TestOpen"/><group><item name="TestClose"/></group></stack></panel>
  </definemenu>
  <definetoolbar name="TestBar" caption="Test Bar"><item name="TestOpen"/></definetoolbar>
  <definemenu name="TestMixedMenu">
    <item name="TestClose"/>
    <item name="TestOpen"/>
    <separator/>
    <item name="TestFirst,*TestSecond"/>
    <item name="TestGroup"/>
    <item name="TestMissing"/>
    <item name="TestClose" label="no" big="yes"/>
    <menu caption="&amp;Sub"><item name="TestFirst"/><separator/></menu>
    <item/>
    <item name="TestSecond"/>
  </definemenu>
</gui>
)";

// Gives each test its own builder and its own four actions. A test may therefore delete an action
// or edit the loaded definition without affecting the next one.
class GUIBuilderPopulateTest : public ::testing::Test {
protected:
    // Both globals are saved before the first ASSERT because gtest calls TearDown() even when
    // SetUp() stops early. Saved later, they could still be null when TearDown() writes them back.
    void SetUp() override
    {
        savedBuilder = currentGUIBuilder;
        savedProvider = stringProvider;
        ASSERT_TRUE(directory.isValid());
        const QString path = directory.filePath(QStringLiteral("gui.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(populateDefinition);
        // Closing flushes the buffered text to disk, so that loadMessageScheme() below, which
        // opens the file by its path, finds the whole definition.
        file.close();
        builder = std::make_unique<GUIBuilder>();
        currentGUIBuilder = builder.get();
        ASSERT_TRUE(builder->loadMessageScheme(path));
        // The last argument is the name that definitions look up. Of the two texts, menus show the
        // second: this action appears as "&Open..." in a menu, and its recorded path ends in
        // "Open", without the ampersand and the dots.
        open = new RezovoAction(QStringLiteral("Open"), QStringLiteral("&Open..."), QKeySequence(), &owner, "TestOpen");
        close =
            new RezovoAction(QStringLiteral("Close"), QStringLiteral("&Close"), QKeySequence(), &owner, "TestClose");
        first = new RezovoAction(QStringLiteral("First"), QStringLiteral("First item"), QKeySequence(), &owner,
                                 "TestFirst");
        second = new RezovoAction(QStringLiteral("Second"), QStringLiteral("Second item"), QKeySequence(), &owner,
                                  "TestSecond");
    }
    // The builder is destroyed while it is still the current one, and the saved pointers return
    // afterwards, so they also override anything its destructor does to these globals. The flag is
    // cleared because some tests leave it set.
    void TearDown() override
    {
        populatingMenuBar = false;
        builder.reset();
        currentGUIBuilder = savedBuilder;
        stringProvider = savedProvider;
    }

    // Removes itself together with gui.xml when the fixture object is destroyed.
    QTemporaryDir directory;
    // Parent of the four actions. It is destroyed after TearDown() has run, so the actions outlive
    // the builder that refers to them.
    QObject owner;
    std::unique_ptr<GUIBuilder> builder;
    // Owned by the owner object. A test that deletes one of these actions itself should set the
    // pointer to null, as the test of rebuilt menus does.
    RezovoAction* open = nullptr;
    RezovoAction* close = nullptr;
    RezovoAction* first = nullptr;
    RezovoAction* second = nullptr;
    GUIBuilder* savedBuilder = nullptr;
    StringProvider* savedProvider = nullptr;
};

// Lists the texts of the direct entries, with "-" for a separator; submenus appear by their title
// and are not entered. Taking a QWidget makes it work for menu bars and popup menus alike and
// selects QWidget::actions(), which the tests otherwise have to name explicitly on a
// RezovoPopupMenu.
QStringList entryTexts(const QWidget* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

// An unknown name makes populate() return false, but a tool bar still gets its decoration.
TEST_F(GUIBuilderPopulateTest, UnknownNameBuildsNothingButDecoratesToolBar)
{
    RezovoPopupMenu menu;
    EXPECT_FALSE(builder->populate(&menu, QStringLiteral("NoSuchDefinition")));
    EXPECT_TRUE(menu.QWidget::actions().isEmpty());

    RezovoToolBar bar(nullptr, "Bar");
    EXPECT_FALSE(builder->populate(&bar, QStringLiteral("NoSuchDefinition")));
    EXPECT_EQ(bar.findChildren<ToolBarDecoration*>().size(), 1);
    // The decoration accounts for this one action. The known bar below has two, the decoration and
    // TestOpen.
    EXPECT_EQ(bar.actions().size(), 1);

    RezovoToolBar known(nullptr, "Known");
    EXPECT_TRUE(builder->populate(&known, QStringLiteral("TestBar")));
    EXPECT_EQ(known.windowTitle(), QStringLiteral("Test Bar"));
    EXPECT_EQ(known.findChildren<ToolBarDecoration*>().size(), 1);
    EXPECT_EQ(known.actions().size(), 2);
}

// Five menus in the definition lead to three titles, and the two problems met on the way are
// traced without stopping the build.
TEST_F(GUIBuilderPopulateTest, MenuBarRecordsMenuPathsAndReportsUnknownItems)
{
    QMenuBar bar;
    std::string output =
        tracedOutput(3, [&] { EXPECT_TRUE(builder->populateMenuBarAware(&bar, QStringLiteral("TestMenuBar"))); });
    // The flag is still set after the call returns, which is why TearDown() has to clear it.
    EXPECT_TRUE(populatingMenuBar);
    // The empty definition and the captionless inline menu insert nothing.
    EXPECT_EQ(entryTexts(&bar),
              (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Tools")}));
    // The name contains a printf conversion. It must come out literally, so it may not be used as
    // part of a format string.
    EXPECT_NE(output.find("GUIBuilder::iterateAndPopulate(): object TestMissing%s isn't in the dictionary."),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Empty menu caption"), std::string::npos) << output;

    auto* fileMenu = bar.actions().at(0)->menu();
    ASSERT_TRUE(fileMenu);
    EXPECT_EQ(entryTexts(fileMenu),
              (QStringList{QStringLiteral("&Open..."), QStringLiteral("-"), QStringLiteral("&Close")}));
    // An action in two menus keeps the one built last.
    EXPECT_EQ(builder->menuPath(close), QStringLiteral("Edit > Close"));
    EXPECT_EQ(builder->menuPath(open), QStringLiteral("Tools > Open"));
    EXPECT_EQ(builder->menuPath(fileMenu), QStringLiteral("File"));
    // The action first is in none of these menus. The strict query gives an empty string for it,
    // while menuPath() falls back to the action's own menu text.
    EXPECT_EQ(builder->menuPathIfRecorded(first), QString());
    EXPECT_EQ(builder->menuPath(first), QStringLiteral("First item"));

    // Without a mask nothing is printed.
    QMenuBar quiet;
    output = tracedOutput(0, [&] { builder->populateMenuBarAware(&quiet, QStringLiteral("TestMenuBar")); });
    EXPECT_EQ(output, "");
}

TEST_F(GUIBuilderPopulateTest, MixedMenuItemsKeepDefinitionOrder)
{
    // Plain items, separators and items with ways of their own (a multi
    // action, a group that adds its members, unknown names, a submenu)
    // interleave in the definition's order, every entry with its id.
    auto* group = new Q3ActionGroup(&owner, "TestGroup", false);
    auto* member = new Q3Action(QStringLiteral("&Member"), QKeySequence(), group);
    group->add(member);
    // A plain Q3ActionGroup has to be registered by hand before a definition can name it; the
    // fixture's RezovoAction objects are found without such a call.
    registerNamedObject(group);
    // Plain populate() is called here rather than populateMenuBarAware(), so the test sets the
    // flag itself to have menu paths recorded.
    populatingMenuBar = true;
    RezovoPopupMenu menu;
    // A failing ASSERT_TRUE inside the lambda leaves just the lambda, so the checks after this
    // statement would still run.
    const std::string output =
        tracedOutput(3, [&] { ASSERT_TRUE(builder->populate(&menu, QStringLiteral("TestMixedMenu"))); });
    EXPECT_NE(output.find("object TestMissing isn't in the dictionary."), std::string::npos) << output;
    EXPECT_NE(output.find("object without attribute name."), std::string::npos) << output;

    const QList<QAction*> items = menu.QWidget::actions();
    // Ten elements give seven entries: the unknown name and the item without a name add nothing,
    // and the two TestClose items share one entry.
    ASSERT_EQ(items.size(), 7);
    // Close comes again after Open: adding an action twice moves it.
    EXPECT_EQ(items.at(0), open);
    EXPECT_TRUE(items.at(1)->isSeparator());
    EXPECT_TRUE(qobject_cast<MultiAction*>(items.at(2)));
    EXPECT_EQ(items.at(3), member);
    EXPECT_EQ(items.at(4), close);
    ASSERT_TRUE(items.at(5)->menu());
    EXPECT_EQ(entryTexts(items.at(5)->menu()), (QStringList{QStringLiteral("First item"), QStringLiteral("-")}));
    EXPECT_EQ(items.at(6), second);
    // Index 1 is the separator and index 5 the submenu; both need a real id although neither is a
    // plain action.
    EXPECT_NE(menu.idAt(1), -1);
    EXPECT_NE(menu.idAt(5), -1);

    EXPECT_EQ(builder->menuPath(close), QStringLiteral("Close"));
    // The action also belongs to the multi action higher up, but the path comes from its own entry
    // in the submenu. A member added through its group, checked next, gets an entry but no record.
    EXPECT_EQ(builder->menuPath(first), QStringLiteral("Sub > First item"));
    EXPECT_EQ(builder->menuPathIfRecorded(member), QString());
}

TEST_F(GUIBuilderPopulateTest, RebuiltMenusFollowTheNamedObjectsAndTheDefinition)
{
    // Builds the menu anew on each call and returns just its texts, since the menu itself is
    // destroyed when the lambda ends.
    const auto build = [&] {
        auto menu = std::make_unique<RezovoPopupMenu>();
        builder->populate(menu.get(), QStringLiteral("TestFileMenu"));
        return entryTexts(menu.get());
    };
    const QStringList built{QStringLiteral("&Open..."), QStringLiteral("-"), QStringLiteral("&Close")};
    EXPECT_EQ(build(), built);
    // A second pass over the same definition has to give the same result, whatever the builder
    // keeps from the first.
    EXPECT_EQ(build(), built);

    // A newer object under the name, then its end and the older one's turn.
    auto* reopen =
        new RezovoAction(QStringLiteral("Reopen"), QStringLiteral("&Reopen"), QKeySequence(), &owner, "TestOpen");
    EXPECT_EQ(build().first(), QStringLiteral("&Reopen"));
    delete reopen;
    EXPECT_EQ(build(), built);
    // Deleting a child removes it from its QObject parent, so the owner will not delete it again.
    // No older object is left under the name now, and the item drops out of the next menu.
    delete open;
    open = nullptr;
    EXPECT_EQ(build(), (QStringList{QStringLiteral("-"), QStringLiteral("&Close")}));

    // The definition changed in place names another object.
    QDomElement item = builder->findDefinition(QStringLiteral("TestFileMenu")).firstChildElement();
    item.setAttribute(QStringLiteral("name"), QStringLiteral("TestFirst"));
    EXPECT_EQ(build(), (QStringList{QStringLiteral("First item"), QStringLiteral("-"), QStringLiteral("&Close")}));
    item.setAttribute(QStringLiteral("label"), QStringLiteral("yes"));
    item.setAttribute(QStringLiteral("name"), QStringLiteral("TestClose"));
    // The first and last items now both name TestClose. Adding the action a second time moves it
    // to the end, which leaves the separator in front.
    EXPECT_EQ(build(), (QStringList{QStringLiteral("-"), QStringLiteral("&Close")}));
}

// The star in "TestFirst,*TestSecond" marks the preferred action. With both disabled the entry
// shows Second; once First is enabled, the existing entry switches to it without a rebuild.
TEST_F(GUIBuilderPopulateTest, MultiActionShowsFirstEnabledElsePreferred)
{
    first->setEnabled(false);
    second->setEnabled(false);
    RezovoPopupMenu menu;
    ASSERT_TRUE(builder->populate(&menu, QStringLiteral("TestMulti")));
    ASSERT_EQ(menu.QWidget::actions().size(), 1);
    auto* multi = qobject_cast<MultiAction*>(menu.QWidget::actions().first());
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->text(), QStringLiteral("Second"));
    EXPECT_EQ(multi->menuText(), QStringLiteral("Second item"));
    EXPECT_FALSE(multi->isEnabled());

    first->setEnabled(true);
    EXPECT_EQ(multi->text(), QStringLiteral("First"));
    EXPECT_TRUE(multi->isEnabled());
    int fired = 0;
    QObject::connect(first, &Q3Action::activated, [&] { ++fired; });
    // Activating the multi action is passed on to the action it currently shows.
    multi->activate();
    EXPECT_EQ(fired, 1);
}

// TestOpen exists but is an action, a dropdown has no place in a popup menu, and the third tag is
// unknown. All three are traced and skipped, populate() still returns true, and the valid last
// item is added.
TEST_F(GUIBuilderPopulateTest, WrongKindsAreReportedAndSkipped)
{
    RezovoPopupMenu menu;
    const std::string output =
        tracedOutput(3, [&] { EXPECT_TRUE(builder->populate(&menu, QStringLiteral("TestWrongKind"))); });
    EXPECT_NE(output.find("GUIBuilder::iterateAndPopulate(): TestOpen used in <menu>, but isn't a menu."),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("GUIBuilder::iterateAndPopulate(): dropdown not on toolbar or widget strip."),
              std::string::npos);
    EXPECT_NE(output.find("GUIBuilder::iterateAndPopulate(): bad tag name <bogus>"), std::string::npos);
    EXPECT_EQ(entryTexts(&menu), QStringList{QStringLiteral("&Close")});
}

// TestCycleA contains TestCycleB and the reverse, so nothing in the data ends the recursion; the
// builder's depth limit does. The submenu stands before TestOpen in both definitions, so the
// actions are added while the recursion unwinds.
TEST_F(GUIBuilderPopulateTest, DefinitionsThatNameEachOtherEnd)
{
    populatingMenuBar = true;
    RezovoPopupMenu menu;
    const std::string output =
        tracedOutput(1, [&] { EXPECT_TRUE(builder->populate(&menu, QStringLiteral("TestCycleA"))); });
    EXPECT_NE(output.find("nested too deeply"), std::string::npos);
    EXPECT_FALSE(builder->menuPath(open).isEmpty());
}

TEST_F(GUIBuilderPopulateTest, DefinitionsThatFanOutStopAtABudget)
{
    // Twelve menus of twelve menus six deep would be three million.
    RezovoPopupMenu menu;
    const std::string output =
        tracedOutput(1, [&] { EXPECT_TRUE(builder->populate(&menu, QStringLiteral("TestFan0"))); });
    EXPECT_NE(output.find("definitions too large"), std::string::npos);
    // Three full levels would make 12 + 144 + 1728 = 1884 menus and a fourth would bring them to
    // 22620, so staying under 10000 shows that the budget cut the build short. The search is
    // recursive and includes nested menus.
    EXPECT_LT(menu.findChildren<QMenu*>().size(), 10000);
    // Each menu removes its posted events when it goes: handle them first.
    QCoreApplication::sendPostedEvents();
}

TEST_F(GUIBuilderPopulateTest, StripsMenusAndPanelsGetTheirKindsOfEntries)
{
    auto* named = new QLabel(QStringLiteral("named"));
    named->setObjectName(QStringLiteral("TestNamedWidget"));
    // The label has no parent yet and is found through its object name. Populating the strip makes
    // the strip its parent, which then deletes it.
    registerNamedObject(named);
    WidgetStrip strip;
    ASSERT_TRUE(builder->populate(&strip, QStringLiteral("TestStripKinds")));
    EXPECT_EQ(named->parentWidget(), &strip);
    auto* dropdown = strip.findChild<DropdownAction*>(QStringLiteral("TestDrop"));
    ASSERT_TRUE(dropdown);
    EXPECT_EQ(dropdown->statusTip(), QStringLiteral("Drops"));
    ASSERT_TRUE(dropdown->menu());
    // The dropdown takes its menu from TestEditMenu, which holds just TestClose, but activating
    // the dropdown itself runs TestOpen, the action named in its action attribute.
    EXPECT_EQ(entryTexts(dropdown->menu()), QStringList{QStringLiteral("&Close")});
    int opened = 0;
    QObject::connect(open, &Q3Action::activated, [&] { ++opened; });
    dropdown->activate();
    EXPECT_EQ(opened, 1);
    // The labelled item's button carries a menu of its children.
    QToolButton* closeButton = nullptr;
    for (QToolButton* button : close->toolButtons())
        if (button->parentWidget() == &strip)
            closeButton = button;
    ASSERT_TRUE(closeButton);
    ASSERT_TRUE(closeButton->menu());
    EXPECT_EQ(entryTexts(closeButton->menu()), QStringList{QStringLiteral("&Open...")});
    EXPECT_EQ(strip.outerLayout()->count(), 2);

    RezovoPopupMenu menu;
    ASSERT_TRUE(builder->populate(&menu, QStringLiteral("TestMenuKinds")));
    const QList<QAction*> items = menu.QWidget::actions();
    ASSERT_EQ(items.size(), 4);
    // The title becomes a separator. The tip and the strip are widgets wrapped in a QWidgetAction,
    // while the placeholder is an ordinary entry with text.
    EXPECT_TRUE(items.at(0)->isSeparator());
    EXPECT_EQ(qobject_cast<TextIconLabel*>(qobject_cast<QWidgetAction*>(items.at(1))->defaultWidget())->text(0),
              QStringLiteral("A hint"));
    EXPECT_EQ(items.at(2)->text(), QStringLiteral("Nothing yet"));
    auto* inner = qobject_cast<WidgetStrip*>(qobject_cast<QWidgetAction*>(items.at(3))->defaultWidget());
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->findChildren<QToolButton*>().size(), 1);

    // Panels need the ribbon.
    RezovoPopupMenu unused;
    builder->populate(&unused, QStringLiteral("TestPanels"));
    FluentRibbon ribbon;
    setGUIBuilderRibbon(&ribbon);
    builder->populate(&unused, QStringLiteral("TestPanels"));
    // The ribbon is a local object, so the global reference to it is dropped before the ASSERT
    // below can leave the test early.
    setGUIBuilderRibbon(nullptr);
    const QList<FluentPanel*> panels = ribbon.findChildren<FluentPanel*>();
    // The definition was populated twice, but just the pass with a ribbon set made a panel. The
    // panel went to the ribbon, and the menu passed as target stayed empty.
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels.first()->findChildren<QToolButton*>().size(), 2);
    EXPECT_TRUE(unused.QWidget::actions().isEmpty());
}

// The widths 0, 101, x and a missing one are ignored without any trace, even with the mask that
// reports other mistakes; 5 is accepted.
TEST_F(GUIBuilderPopulateTest, SpaceOutsideOneToHundredAddsNothing)
{
    WidgetStrip strip;
    strip.createLayout();
    QMenuBar bar;
    const std::string output = tracedOutput(3, [&] {
        builder->populate(&strip, QStringLiteral("TestSpaces"));
        // iterateAndPopulate() starts at a child node and works through its siblings, so it is
        // given the first child and not the definition element itself.
        builder->iterateAndPopulate(&bar, builder->findDefinition(QStringLiteral("TestSpaces")).firstChild());
    });
    EXPECT_EQ(output, "");
    EXPECT_EQ(strip.currentRow()->count(), 0);
    EXPECT_EQ(bar.cornerWidget(Qt::TopRightCorner), nullptr);

    builder->populate(&strip, QStringLiteral("TestSpaceFive"));
    ASSERT_EQ(strip.currentRow()->count(), 1);
    ASSERT_TRUE(strip.currentRow()->itemAt(0)->spacerItem());
    builder->iterateAndPopulate(&bar, builder->findDefinition(QStringLiteral("TestSpaceFive")).firstChild());
    // On a menu bar the space becomes a label of that width inside a corner widget, which did not
    // exist after the rejected widths. On a strip it is a spacer item in the current row.
    auto* corner = qobject_cast<MenuWidget*>(bar.cornerWidget(Qt::TopRightCorner));
    ASSERT_TRUE(corner);
    ASSERT_EQ(corner->findChildren<QLabel*>().size(), 1);
    EXPECT_EQ(corner->findChildren<QLabel*>().first()->width(), 5);
}

TEST_F(GUIBuilderPopulateTest, TemplatesGetEntriesAndRecords)
{
    RezovoPopupMenu menu;
    ASSERT_TRUE(builder->populate(&menu, QStringLiteral("TestTemplates")));
    // Without a name attribute the template's name is made from its expansion: the bar becomes an
    // ellipsis and line breaks become spaces, so "for (|;;)", "{" and "}" on three lines end up on
    // one.
    const QString loop = QStringLiteral("for (") + QChar(0x2026) + QStringLiteral(";;) { }");
    // The menu entry adds an arrow and the trimmed key to the name; the record keeps name and key
    // apart. In "A & B" the ampersand is doubled for display, because Qt would otherwise read it
    // as a mnemonic mark.
    EXPECT_EQ(entryTexts(&menu), (QStringList{loop + QChar(0x21E5) + QStringLiteral("for"), QStringLiteral("A && B")}));
    ASSERT_EQ(builder->codeTemplates().size(), 2);
    const CodeTemplate& record = builder->codeTemplates().first();
    EXPECT_EQ(record.key, QStringLiteral("for"));
    EXPECT_EQ(record.name, loop);
    EXPECT_EQ(record.expansion, QStringLiteral("for (|;;)\n{\n}"));
    EXPECT_EQ(builder->templateExpansion(menu.idAt(1)), QStringLiteral("ab"));

    // Outside a popup menu only the record is kept.
    WidgetStrip strip;
    builder->populate(&strip, QStringLiteral("TestTemplates"));
    // Records accumulate over populate() calls: two from the menu and two more from the strip.
    EXPECT_EQ(builder->codeTemplates().size(), 4);
}

// Runs without the fixture, so it saves and restores the globals itself. The inner block destroys
// the builder and all widgets before the old pointers return. It needs gui.xml in the build
// directory.
TEST(GUIDefinition, InstalledDefinitionBuildsMenuBarAndContextStrips)
{
    GUIBuilder* savedBuilder = currentGUIBuilder;
    StringProvider* savedProvider = stringProvider;
    {
        GUIBuilder builder;
        currentGUIBuilder = &builder;
        ASSERT_TRUE(
            builder.loadMessageScheme(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/gui.xml")));
        QWidget window;
        Actions registry(&window);
        // Created after the registry, so that if the registry already has an action of this name,
        // the newer one is found, as in the test of rebuilt menus.
        auto* open = new RezovoAction(&window, "FileOpenFile");
        QMenuBar bar;
        EXPECT_TRUE(builder.populateMenuBarAware(&bar, QStringLiteral("MainMenuBar")));
        QStringList titles;
        for (QAction* action : bar.actions())
            titles << action->text();
        // The registry holds every action the menus name.
        EXPECT_EQ(titles.value(0), QStringLiteral("&File"));
        EXPECT_TRUE(titles.contains(QStringLiteral("&View")));
        EXPECT_TRUE(titles.contains(QStringLiteral("&Window")));
        EXPECT_EQ(titles.value(titles.size() - 1), QStringLiteral("&Help"));
        EXPECT_EQ(builder.menuPath(open), QStringLiteral("File > Open > Open File"));
        EXPECT_EQ(builder.menuPath(registry.fileSave), QStringLiteral("File > Save"));
        for (const char* name : {"StandardStrip", "DebugStrip", "HTMLStrip", "DiffStrip"}) {
            WidgetStrip strip;
            EXPECT_TRUE(builder.populate(&strip, QLatin1String(name))) << name;
            EXPECT_FALSE(strip.findChildren<QToolButton*>().isEmpty()) << name;
        }
        populatingMenuBar = false;
    }
    currentGUIBuilder = savedBuilder;
    stringProvider = savedProvider;
}
