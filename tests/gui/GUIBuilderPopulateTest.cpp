/*
 * Fills menus, menu bars, tool bars and widget strips from one small XML definition and checks the
 * resulting entries, the recorded menu paths and templates, and the messages printed for bad
 * entries. The fixture writes the definition to a temporary file, loads it into a fresh builder
 * that it makes the current one, and creates the four actions that the definition names. A test
 * then populates a widget by definition name and compares its actions with the expected texts,
 * often while capturing the trace output. The builder, string provider and menu bar switch are
 * process-wide, so the fixture saves or resets them around each test.
 */
#include "TraceCapture.h"

#include "gui/GUIBuilder.h"
#include "gui/GUIBuilderWidgets.h"
#include "gui/RezovoAction.h"
#include "gui/RezovoPopupMenu.h"
#include "gui/RezovoToolBar.h"
#include "gui/WidgetStrip.h"
#include "project/environment/RezovoConfiguration.h"

#include <QBoxLayout>
#include <QFile>
#include <QMenuBar>
#include <QSpacerItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// In a raw string the \n in the first template is a backslash and an n in the file, while the
// expected expansion has real line breaks, so the reader has to convert them. The %s in
// TestMissing%s must reach the message unchanged, which fails if the name is ever used as a format
// string.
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
  <definetoolbar name="TestBar" caption="Test Bar"><item name="TestOpen"/></definetoolbar>
</gui>
)";

class GUIBuilderPopulateTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body but not TearDown(), so both globals are saved
    // before anything can fail.
    void SetUp() override
    {
        savedBuilder = currentGUIBuilder;
        savedProvider = stringProvider;
        ASSERT_TRUE(directory.isValid());
        const QString path = directory.filePath(QStringLiteral("gui.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(populateDefinition);
        // Closing flushes the buffered bytes, so the loader finds the complete definition on disk.
        file.close();
        builder = std::make_unique<GUIBuilder>();
        currentGUIBuilder = builder.get();
        ASSERT_TRUE(builder->loadMessageScheme(path));
        // The last argument is the name that the definition's item entries refer to. The owner
        // object deletes the actions, so the fixture keeps plain pointers.
        open = new RezovoAction(QStringLiteral("Open"), QStringLiteral("&Open..."), QKeySequence(), &owner, "TestOpen");
        close =
            new RezovoAction(QStringLiteral("Close"), QStringLiteral("&Close"), QKeySequence(), &owner, "TestClose");
        // The short text and the menu text differ, so a test can tell which one was used: "First"
        // against "First item".
        first = new RezovoAction(QStringLiteral("First"), QStringLiteral("First item"), QKeySequence(), &owner,
                                 "TestFirst");
        second = new RezovoAction(QStringLiteral("Second"), QStringLiteral("Second item"), QKeySequence(), &owner,
                                  "TestSecond");
    }
    void TearDown() override
    {
        // Populating a menu bar leaves this switch on, and it would carry over into the next test.
        populatingMenuBar = false;
        // The builder goes while the actions still exist, since owner lives until the fixture
        // itself is destroyed. The globals are put back afterwards, so nothing done during its
        // destruction can overwrite them.
        builder.reset();
        currentGUIBuilder = savedBuilder;
        stringProvider = savedProvider;
    }

    QTemporaryDir directory;
    QObject owner;
    std::unique_ptr<GUIBuilder> builder;
    RezovoAction* open = nullptr;
    RezovoAction* close = nullptr;
    RezovoAction* first = nullptr;
    RezovoAction* second = nullptr;
    GUIBuilder* savedBuilder = nullptr;
    StringProvider* savedProvider = nullptr;
};

// Lists the entries in order with "-" for a separator, so that one comparison covers texts, order
// and separators.
QStringList menuTexts(const QWidget* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

TEST_F(GUIBuilderPopulateTest, UnknownNameBuildsNothingButDecoratesToolBar)
{
    RezovoPopupMenu menu;
    EXPECT_FALSE(builder->populate(&menu, QStringLiteral("NoSuchDefinition")));
    EXPECT_TRUE(menu.QWidget::actions().isEmpty());

    // A tool bar gets its decoration even when the name is unknown, and that accounts for its
    // single action.
    RezovoToolBar bar(nullptr, "Bar");
    EXPECT_FALSE(builder->populate(&bar, QStringLiteral("NoSuchDefinition")));
    EXPECT_EQ(bar.findChildren<ToolBarDecoration*>().size(), 1);
    EXPECT_EQ(bar.actions().size(), 1);

    RezovoToolBar known(nullptr, "Known");
    EXPECT_TRUE(builder->populate(&known, QStringLiteral("TestBar")));
    EXPECT_EQ(known.windowTitle(), QStringLiteral("Test Bar"));
    EXPECT_EQ(known.findChildren<ToolBarDecoration*>().size(), 1);
    // One action belongs to the decoration and one to TestOpen.
    EXPECT_EQ(known.actions().size(), 2);
}

TEST_F(GUIBuilderPopulateTest, MenuBarRecordsMenuPathsAndReportsUnknownItems)
{
    QMenuBar bar;
    std::string output =
        tracedOutput(3, [&] { EXPECT_TRUE(builder->populateMenuBarAware(&bar, QStringLiteral("TestMenuBar"))); });
    // The switch is still on after the call returns; TearDown() turns it off.
    EXPECT_TRUE(populatingMenuBar);
    // The empty definition and the captionless inline menu insert nothing.
    EXPECT_EQ(menuTexts(&bar),
              (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Tools")}));
    // The unknown item leaves only this message: the File menu below has three entries from the
    // four in its definition.
    EXPECT_NE(output.find("GUIBuilder::iterateAndPopulate(): object TestMissing%s isn't in the dictionary."),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Empty menu caption"), std::string::npos) << output;

    auto* fileMenu = bar.actions().at(0)->menu();
    ASSERT_TRUE(fileMenu);
    EXPECT_EQ(menuTexts(fileMenu),
              (QStringList{QStringLiteral("&Open..."), QStringLiteral("-"), QStringLiteral("&Close")}));
    // An action in two menus keeps the one built last.
    EXPECT_EQ(builder->menuPath(close), QStringLiteral("Edit > Close"));
    // TestOpen is built under File first and under Tools last, so Tools wins.
    EXPECT_EQ(builder->menuPath(open), QStringLiteral("Tools > Open"));
    EXPECT_EQ(builder->menuPath(fileMenu), QStringLiteral("File"));
    EXPECT_EQ(builder->menuPathIfRecorded(first), QString());
    // For an action that was never put in a menu, menuPath() falls back to its menu text, whereas
    // menuPathIfRecorded() gives an empty string.
    EXPECT_EQ(builder->menuPath(first), QStringLiteral("First item"));

    // Without a mask nothing is printed.
    QMenuBar quiet;
    output = tracedOutput(0, [&] { builder->populateMenuBarAware(&quiet, QStringLiteral("TestMenuBar")); });
    EXPECT_EQ(output, "");
}

TEST_F(GUIBuilderPopulateTest, MultiActionShowsFirstEnabledElsePreferred)
{
    // With both actions disabled the choice falls to the starred name in "TestFirst,*TestSecond",
    // and the entry is disabled like the action it shows.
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

    // The entry follows a change in its actions without being populated again: the first enabled
    // action now beats the starred one.
    first->setEnabled(true);
    EXPECT_EQ(multi->text(), QStringLiteral("First"));
    EXPECT_TRUE(multi->isEnabled());
    int fired = 0;
    QObject::connect(first, &Q3Action::activated, [&] { ++fired; });
    // Activating the entry is passed on to the action it currently shows.
    multi->activate();
    EXPECT_EQ(fired, 1);
}

TEST_F(GUIBuilderPopulateTest, WrongKindsAreReportedAndSkipped)
{
    // TestOpen is an action and not a menu, a dropdown cannot go into a popup menu, and bogus is
    // no known tag. Each is reported and the loop goes on, so the valid TestClose after them is
    // still added.
    RezovoPopupMenu menu;
    const std::string output =
        tracedOutput(3, [&] { EXPECT_TRUE(builder->populate(&menu, QStringLiteral("TestWrongKind"))); });
    EXPECT_NE(output.find("GUIBuilder::iterateAndPopulate(): TestOpen used in <menu>, but isn't a menu."),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("GUIBuilder::iterateAndPopulate(): dropdown not on toolbar or widget strip."),
              std::string::npos);
    EXPECT_NE(output.find("GUIBuilder::iterateAndPopulate(): bad tag name <bogus>"), std::string::npos);
    EXPECT_EQ(menuTexts(&menu), QStringList{QStringLiteral("&Close")});
}

TEST_F(GUIBuilderPopulateTest, DefinitionsThatNameEachOtherEnd)
{
    // This test calls populate() directly rather than populateMenuBarAware(), so it turns the
    // switch on itself.
    populatingMenuBar = true;
    RezovoPopupMenu menu;
    const std::string output =
        tracedOutput(1, [&] { EXPECT_TRUE(builder->populate(&menu, QStringLiteral("TestCycleA"))); });
    // TestCycleA and TestCycleB contain each other, so only a limit on the nesting depth ends the
    // recursion. Reaching it prints this message, and populate() still returns true.
    EXPECT_NE(output.find("nested too deeply"), std::string::npos);
    EXPECT_FALSE(builder->menuPath(open).isEmpty());
}

TEST_F(GUIBuilderPopulateTest, SpaceOutsideOneToHundredAddsNothing)
{
    WidgetStrip strip;
    strip.createLayout();
    QMenuBar bar;
    const std::string output = tracedOutput(3, [&] {
        builder->populate(&strip, QStringLiteral("TestSpaces"));
        // This call takes the first child of a definition instead of its name, so the menu bar is
        // filled from the same nodes as the strip.
        builder->iterateAndPopulate(&bar, builder->findDefinition(QStringLiteral("TestSpaces")).firstChild());
    });
    // Widths 0 and 101, the text "x" and a missing width are all ignored without a message.
    EXPECT_EQ(output, "");
    EXPECT_EQ(strip.currentRow()->count(), 0);
    EXPECT_EQ(bar.cornerWidget(Qt::TopRightCorner), nullptr);

    builder->populate(&strip, QStringLiteral("TestSpaceFive"));
    ASSERT_EQ(strip.currentRow()->count(), 1);
    ASSERT_TRUE(strip.currentRow()->itemAt(0)->spacerItem());
    builder->iterateAndPopulate(&bar, builder->findDefinition(QStringLiteral("TestSpaceFive")).firstChild());
    // A strip takes the space as a spacer item, but a menu bar gets a label of that width inside a
    // widget in its right corner.
    auto* corner = qobject_cast<MenuWidget*>(bar.cornerWidget(Qt::TopRightCorner));
    ASSERT_TRUE(corner);
    ASSERT_EQ(corner->findChildren<QLabel*>().size(), 1);
    EXPECT_EQ(corner->findChildren<QLabel*>().first()->width(), 5);
}

TEST_F(GUIBuilderPopulateTest, TemplatesGetEntriesAndRecords)
{
    RezovoPopupMenu menu;
    ASSERT_TRUE(builder->populate(&menu, QStringLiteral("TestTemplates")));
    // A template without a name is named after its expansion: the caret mark | becomes an ellipsis
    // and each line break a space, so "for (|;;)", "{" and "}" give "for (…;;) { }".
    const QString loop = QStringLiteral("for (") + QChar(0x2026) + QStringLiteral(";;) { }");
    // The key follows the name after a tab arrow, with the blanks around " for " trimmed. The & in
    // "A & B" is doubled so that the menu shows it instead of taking it as a mnemonic.
    EXPECT_EQ(menuTexts(&menu), (QStringList{loop + QChar(0x21E5) + QStringLiteral("for"), QStringLiteral("A && B")}));
    ASSERT_EQ(builder->codeTemplates().size(), 2);
    const CodeTemplate& record = builder->codeTemplates().first();
    EXPECT_EQ(record.key, QStringLiteral("for"));
    EXPECT_EQ(record.name, loop);
    EXPECT_EQ(record.expansion, QStringLiteral("for (|;;)\n{\n}"));
    EXPECT_EQ(builder->templateExpansion(menu.idAt(1)), QStringLiteral("ab"));

    // Outside a popup menu only the record is kept.
    WidgetStrip strip;
    builder->populate(&strip, QStringLiteral("TestTemplates"));
    // Records add up over calls: two from the menu and two from the strip.
    EXPECT_EQ(builder->codeTemplates().size(), 4);
}
