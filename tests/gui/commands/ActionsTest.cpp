/*
 * Drives actions, the action registry of a window and the keyboard scheme files through their
 * public calls, and checks texts, key sequences, signal counts and files. Free-standing tests
 * build actions under a local parent, while registry tests get a fresh window and registry from a
 * fixture. The current builder and string provider are process-wide, so tests that set them hold a
 * guard that puts the old values back. Simulated key presses need a shown and active window first.
 * Key maps travel from the actions into a map, out to a file, back into a map and onto the actions
 * again.
 */
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/NamedObjects.h"

#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

// Restores the process's builder and string provider.
class ActionsBuilderGuard {
public:
    // The old values are read at this moment, so the guard has to be declared before a local
    // GUIBuilder is made or either global is assigned.
    ActionsBuilderGuard() : builder(currentGUIBuilder), provider(stringProvider) {}
    // This runs on an early return from a failed ASSERT_ too. As the first local of a test the
    // guard is destroyed last, and after it the global no longer points at a builder that lived on
    // the test's stack.
    ~ActionsBuilderGuard()
    {
        currentGUIBuilder = builder;
        stringProvider = provider;
    }

private:
    // Borrowed pointers, possibly null; the guard puts them back and does not delete them.
    GUIBuilder* builder;
    StringProvider* provider;
};

// The path lies in the build tree, so the tests that use it need the installation files staged
// there beforehand.
QString stagedFile(const char* name)
{
    return QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/") + QLatin1String(name);
}

// Portable text parses alike on each platform and in each language. A comma separates strokes:
// "Ctrl+K, Ctrl+L" is one sequence of two strokes, not two alternatives.
QKeySequence keys(const char* text)
{
    return QKeySequence::fromString(QLatin1String(text), QKeySequence::PortableText);
}

// Keeps the order of the list, so comparing the names also checks the order in which the registry
// returned the actions.
QStringList objectNames(const QList<Q3Action*>& actions)
{
    QStringList names;
    for (Q3Action* action : actions)
        names << action->objectName();
    return names;
}

} // namespace

TEST(RezovoAction, NamedActionTakesTextsAndKeysFromTheStagedDefinition)
{
    ActionsBuilderGuard guard;
    GUIBuilder builder;
    ASSERT_TRUE(builder.loadMessageScheme(stagedFile("gui.xml")));
    ASSERT_TRUE(builder.loadKeyScheme(stagedFile("keyboard.xml")));
    // A named action takes its texts and keys from the current builder, so both schemes are loaded
    // and the builder is published before the first action is made.
    currentGUIBuilder = &builder;

    // The parent is declared before its actions. They are destroyed first and leave its child
    // list; in the other order the parent would delete objects that live on the stack.
    QObject parent;
    RezovoAction save(&parent, "FileSave");
    EXPECT_EQ(save.text(), QStringLiteral("Save"));
    EXPECT_EQ(save.menuText(), QStringLiteral("&Save"));
    EXPECT_EQ(save.toolTip(), QStringLiteral("Save the active document"));
    EXPECT_EQ(save.statusTip(), QStringLiteral("Saves the active document"));
    EXPECT_EQ(save.accel(), keys("Ctrl+S"));
    EXPECT_TRUE(save.alternateAccel().isEmpty());
    EXPECT_EQ(findNamedObject(QStringLiteral("FileSave")), &save);

    // FileClose has both a primary and an alternate key in the staged file, where FileSave has a
    // primary one only, so the pair covers both forms.
    RezovoAction close(&parent, "FileClose");
    EXPECT_EQ(close.accel(), keys("Ctrl+F4"));
    EXPECT_EQ(close.alternateAccel(), keys("Ctrl+W"));
}

TEST(RezovoAction, WithoutADefinitionTextsAreEmptyInsteadOfACrash)
{
    ActionsBuilderGuard guard;
    // With no builder there is nowhere to look the name up: the texts and key stay empty, while
    // the toggle flag passed to the constructor still takes effect.
    currentGUIBuilder = nullptr;
    QObject parent;
    RezovoAction action(&parent, "FileSave", true);
    EXPECT_TRUE(action.text().isEmpty());
    EXPECT_TRUE(action.accel().isEmpty());
    EXPECT_TRUE(action.isToggleAction());
    EXPECT_EQ(action.index(), -1);
    EXPECT_EQ(action.alternateAction(), nullptr);
}

TEST(RezovoAction, TextFormKeepsTheTemplateAndInstallsOnlyOneStrokeKeys)
{
    QObject parent;
    // The %1 in the template marks where an argument goes. Without an argument it vanishes, so
    // "&Build%1" shows as "&Build", while the template itself is kept for later arguments.
    RezovoAction one(QStringLiteral("Build"), QStringLiteral("&Build%1"), keys("F7"), &parent, "BuildOne");
    EXPECT_EQ(one.text(), QStringLiteral("Build"));
    EXPECT_EQ(one.menuText(), QStringLiteral("&Build"));
    EXPECT_EQ(one.menuTextTemplate(), QStringLiteral("&Build%1"));
    EXPECT_EQ(one.accel(), keys("F7"));

    // Ampersands in the argument are doubled so that a menu shows them instead of taking them as a
    // mnemonic: "A&B" is stored as "A&&B". A space is put before it, giving "&Build A&&B", and a
    // null argument removes the space as well.
    escapeMenuText(&one, QStringLiteral("A&B"));
    EXPECT_EQ(one.menuArgument(), QStringLiteral("A&&B"));
    EXPECT_EQ(one.menuText(), QStringLiteral("&Build A&&B"));
    escapeMenuText(&one, QString());
    EXPECT_EQ(one.menuText(), QStringLiteral("&Build"));

    // A sequence of two strokes given as the primary key is not installed as the action's
    // accelerator, so accel() stays empty.
    RezovoAction two(QStringLiteral("Chord"), QStringLiteral("&Chord"), keys("Ctrl+K, Ctrl+L"), &parent, "Chord");
    EXPECT_TRUE(two.accel().isEmpty());

    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    RezovoAction pictured(QStringLiteral("Export"), pixmap, QStringLiteral("E&xport%1"), keys("Ctrl+E"), &parent,
                          "Export");
    EXPECT_FALSE(pictured.iconSet().isNull());
    EXPECT_EQ(pictured.menuText(), QStringLiteral("E&xport"));
    EXPECT_EQ(pictured.accel(), keys("Ctrl+E"));
    RezovoAction named(pixmap, &parent, "Pictured");
    EXPECT_FALSE(named.iconSet().isNull());
    EXPECT_EQ(findNamedObject(QStringLiteral("Pictured")), &named);
}

TEST(RezovoAction, TwoStrokeAlternateKeyTriggersThroughTheSharedAccelerator)
{
    QWidget window;
    window.resize(200, 100);
    // The same chord is passed as primary and as alternate key. Only the alternate is kept, so the
    // single activation counted below must come from it.
    RezovoAction action(QStringLiteral("Chord"), QIcon(), QStringLiteral("&Chord"), keys("Ctrl+K, Ctrl+L"),
                        keys("Ctrl+K, Ctrl+L"), &window, "ChordAction");
    EXPECT_TRUE(action.accel().isEmpty());
    EXPECT_EQ(action.alternateAccel(), keys("Ctrl+K, Ctrl+L"));
    window.show();
    QApplication::setActiveWindow(&window);
    // Shortcuts are matched against the active window; without this wait the key clicks could
    // arrive too early and be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QSignalSpy activated(&action, &Q3Action::activated);
    // Both strokes together make one activation, not one for each stroke.
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(activated.count(), 1);

    // A new binding replaces the old one; an empty one only unbinds.
    action.setAlternateAccel(keys("Ctrl+J"));
    // The old chord is typed again before the new key. The count goes from 1 to 2, so only Ctrl+J
    // fired and the replaced chord is dead.
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(activated.count(), 2);
    action.setAlternateAccel(QKeySequence());
    QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(activated.count(), 2);

    // A disabled action ignores its alternate key.
    action.setAlternateAccel(keys("Ctrl+J"));
    // The key is bound while the action is still enabled, so the unchanged count of 2 is due to
    // the disabling and not to a missing binding.
    action.setEnabled(false);
    QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(activated.count(), 2);
}

TEST(RezovoAction, ActivateSetOnAndToolButtons)
{
    QObject parent;
    RezovoAction plain(QStringLiteral("Plain"), QString(), QKeySequence(), &parent, "Plain");
    RezovoAction toggle(QStringLiteral("Toggle"), QString(), QKeySequence(), &parent, "Toggle", true);
    QSignalSpy plainActivated(&plain, &Q3Action::activated);
    QSignalSpy toggleActivated(&toggle, &Q3Action::activated);
    QSignalSpy toggled(&toggle, &QAction::toggled);

    plain.activate();
    EXPECT_EQ(plainActivated.count(), 1);
    // Calling activate() on a disabled action emits nothing, so the count stays at 1.
    plain.setEnabled(false);
    plain.activate();
    EXPECT_EQ(plainActivated.count(), 1);
    // A toggle action acts through setOn only.
    toggle.activate();
    EXPECT_EQ(toggleActivated.count(), 0);

    QToolButton button;
    // The button is attached before the state changes, so the checks below show that it follows
    // the action's checked and enabled state.
    toggle.addToolButton(&button);
    toggle.setOn(true);
    // The second call does not change the state and therefore emits no second toggled signal.
    toggle.setOn(true);
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_TRUE(button.isCheckable());
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(button.text(), QStringLiteral("Toggle"));
    toggle.setEnabled(false);
    EXPECT_FALSE(button.isEnabled());

    // The accelerator keeps the enabled state.
    toggle.setAccel(keys("Ctrl+T"));
    EXPECT_FALSE(toggle.isEnabled());
}

TEST(RezovoAction, TextSuffixReplacesTheOldSuffix)
{
    QObject parent;
    RezovoAction action(QStringLiteral("Commit"), QString(), QKeySequence(), &parent, "SourceControlCommit");
    QToolButton button;
    action.addToolButton(&button);
    // One character stands between the base text and the suffix, and the expected texts are built
    // with it.
    const QChar mark(0x21E5);
    action.setTextSuffix(QStringLiteral("main.c"));
    EXPECT_EQ(action.text(), QStringLiteral("Commit") + mark + QStringLiteral("main.c"));
    EXPECT_EQ(button.text(), action.text());
    // The new suffix is put on the base text, not on the current one; otherwise "main.c" would
    // still stand before "b.c". The button's text has to follow the action's.
    action.setTextSuffix(QStringLiteral("b.c"));
    EXPECT_EQ(action.text(), QStringLiteral("Commit") + mark + QStringLiteral("b.c"));
    action.setTextSuffix(QString());
    EXPECT_EQ(action.text(), QStringLiteral("Commit"));
    // The action stays in suffixedActions() after its suffix is cleared, and three calls have
    // entered it once.
    EXPECT_EQ(RezovoAction::suffixedActions().count(&action), 1);
}

// The registry takes the window in its constructor, so the window is declared first and outlives
// it.
class ActionsRegistryTest : public ::testing::Test {
protected:
    QWidget window;
    Actions registry{&window};
};

TEST_F(ActionsRegistryTest, TableActionsAreMembersInCreationOrder)
{
    const QStringList names = registry.actionNames();
    // A lower bound, so that adding actions to the table does not break the test.
    ASSERT_GE(names.size(), 16);
    EXPECT_EQ(names.first(), QStringLiteral("ViewToggleDockTitles"));
    EXPECT_EQ(registry.fileSave, registry.findAction(QStringLiteral("FileSave")));
    // The actions are children of the window, not of the registry, which matters for lookup after
    // a change of parent.
    EXPECT_EQ(registry.fileSave->parent(), &window);
    // The data holds the path with its variable unexpanded; whoever uses it has to expand it.
    EXPECT_EQ(registry.openToolsConfigurationFile->data().toString(), QStringLiteral("$(RezovoUserDir)/tools.xml"));
    EXPECT_EQ(Actions::instance(), &registry);
    EXPECT_EQ(registry.findAction(QStringLiteral("NoSuchAction")), nullptr);
}

// Each step changes the window's actions behind the registry's back. A lookup that remembers
// earlier results must notice a new name, a new parent and a deletion, or it would return a wrong
// or dangling pointer.
TEST_F(ActionsRegistryTest, AFoundActionThatIsRenamedMovedOrDeletedIsNotFoundAgain)
{
    const QString name = QStringLiteral("FileSave");
    Q3Action* save = registry.findAction(name);
    ASSERT_EQ(save, registry.fileSave);
    // A later action of the same name is found once the first one is gone.
    auto* second = new Q3Action(&window);
    second->setObjectName(name);
    // While two actions share the name, the one made first wins.
    EXPECT_EQ(registry.findAction(name), save);
    save->setObjectName(QStringLiteral("FileSaveRenamed"));
    EXPECT_EQ(registry.findAction(name), second);
    EXPECT_EQ(registry.findAction(QStringLiteral("FileSaveRenamed")), save);
    QObject elsewhere;
    second->setParent(&elsewhere);
    // The first action has been renamed and the second is no longer under the window, so nothing
    // answers to the name.
    EXPECT_EQ(registry.findAction(name), nullptr);
    second->setParent(&window);
    EXPECT_EQ(registry.findAction(name), second);
    delete second;
    EXPECT_EQ(registry.findAction(name), nullptr);
    // The previous lookup gave null. Finding the action now shows that a failed lookup is not
    // remembered either.
    save->setObjectName(name);
    EXPECT_EQ(registry.findAction(name), save);
}

TEST_F(ActionsRegistryTest, ActionsUsingKeyExactAndByPrefix)
{
    // Four actions cover the cases: Ctrl+K as primary, a chord starting with Ctrl+K, Ctrl+K as
    // alternate, and the unrelated Ctrl+M.
    registry.fileSave->setAccel(keys("Ctrl+K"));
    registry.filePrint->setAccel(keys("Ctrl+K, Ctrl+L"));
    registry.fileSaveAs->setAlternateAccel(keys("Ctrl+K"));
    registry.fileSaveCopyAs->setAccel(keys("Ctrl+M"));

    EXPECT_EQ(objectNames(registry.actionsUsingKey(keys("Ctrl+K"), true, false)), QStringList{"FileSave"});
    // The second argument asks for an exact match. Without it a match holds when either sequence
    // is the start of the other, so Ctrl+K finds the chord and, below, the chord finds Ctrl+K.
    EXPECT_EQ(objectNames(registry.actionsUsingKey(keys("Ctrl+K"), false, false)),
              (QStringList{"FileSave", "FilePrint"}));
    EXPECT_EQ(objectNames(registry.actionsUsingKey(keys("Ctrl+K, Ctrl+L"), false, false)),
              (QStringList{"FileSave", "FilePrint"}));
    EXPECT_EQ(objectNames(registry.actionsUsingKey(keys("Ctrl+K, Ctrl+L"), true, false)), QStringList{"FilePrint"});
    // The third argument searches the alternate keys instead of the primary ones.
    EXPECT_EQ(objectNames(registry.actionsUsingKey(keys("Ctrl+K"), true, true)), QStringList{"FileSaveAs"});
    // An empty sequence matches nothing, even though many actions have no key and an empty
    // sequence would start every other.
    EXPECT_TRUE(registry.actionsUsingKey(QKeySequence(), false, false).isEmpty());

    // The three bindings that begin with Ctrl+K give three lines. Splitting an empty report would
    // still give one element, so the last check tests the report itself.
    const QStringList conflicts = registry.keyConflicts().split(QLatin1Char('\n'));
    EXPECT_EQ(conflicts.size(), 3) << registry.keyConflicts().toStdString();
    // Clearing both single-stroke Ctrl+K bindings leaves the chord and Ctrl+M, which do not
    // overlap.
    registry.fileSave->setAccel(QKeySequence());
    registry.fileSaveAs->setAlternateAccel(QKeySequence());
    EXPECT_TRUE(registry.keyConflicts().isEmpty()) << registry.keyConflicts().toStdString();
}

TEST_F(ActionsRegistryTest, KeyMapRoundTripsThroughTheKeyboardFile)
{
    registry.fileSave->setAccel(keys("Ctrl+S"));
    registry.fileSave->setAlternateAccel(keys("Ctrl+K, Ctrl+S"));
    registry.filePrint->setAccel(keys("Ctrl+P"));
    registry.windowCloseTab->setAlternateAccel(keys("Ctrl+W"));
    KeyMap current;
    // The map is filled beforehand to show that currentKeyMap() replaces its contents. The four
    // entries left are the two keys of FileSave, the primary of FilePrint and the secondary of
    // WindowCloseTab; an empty sequence gets no entry.
    current.insert(QStringLiteral("Stale.primary"), keys("F1"));
    registry.currentKeyMap(current);
    EXPECT_EQ(current.size(), 4);
    EXPECT_EQ(current.value(QStringLiteral("FileSave.secondary")), keys("Ctrl+K, Ctrl+S"));
    EXPECT_FALSE(current.contains(QStringLiteral("WindowCloseTab.primary")));

    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("keyboard.xml"));
    // Names the registry does not hold are kept after its own.
    KeyMap written = current;
    // The ampersand in the key has to be escaped in the file, or it would not be well-formed XML.
    written.insert(QStringLiteral("Other Tool.primary"), keys("Alt+&"));
    ASSERT_TRUE(writeKeyboardScheme(&registry, path, written));
    // Needs xmllint on the path; if it cannot be started, execute() returns a negative value and
    // the check fails.
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Items follow the registry's order, not the alphabet, in which FilePrint would come first.
    EXPECT_LT(text.indexOf("\"WindowCloseTab\""), text.indexOf("\"FilePrint\""));
    EXPECT_LT(text.indexOf("\"FilePrint\""), text.indexOf("\"Other Tool\""));

    KeyMap read;
    ASSERT_TRUE(readKeyboardScheme(path, read));
    EXPECT_EQ(read, written);

    // Applying a map clears every sequence it does not name.
    read.remove(QStringLiteral("FileSave.secondary"));
    read.remove(QStringLiteral("FilePrint.primary"));
    registry.applyKeyMap(read);
    EXPECT_EQ(registry.fileSave->accel(), keys("Ctrl+S"));
    EXPECT_TRUE(registry.fileSave->alternateAccel().isEmpty());
    EXPECT_TRUE(registry.filePrint->accel().isEmpty());
    EXPECT_EQ(registry.windowCloseTab->alternateAccel(), keys("Ctrl+W"));
    KeyMap after;
    registry.currentKeyMap(after);
    // The registry has no action of this name, so applying the map dropped the entry and it cannot
    // come back from the actions.
    read.remove(QStringLiteral("Other Tool.primary"));
    EXPECT_EQ(after, read);
}

TEST_F(ActionsRegistryTest, ActivateByKeySkipsDisabledActions)
{
    // Shares its key with FileSave, which is disabled below. The search has to go on past the
    // disabled action to reach this one.
    RezovoAction extra(QStringLiteral("Extra"), QString(), keys("Ctrl+E"), &window, "Extra");
    registry.fileSave->setAccel(keys("Ctrl+E"));
    registry.fileSave->setEnabled(false);
    QSignalSpy save(registry.fileSave, &Q3Action::activated);
    QSignalSpy extraActivated(&extra, &Q3Action::activated);
    EXPECT_TRUE(registry.activateByKey(keys("Ctrl+E")));
    EXPECT_EQ(save.count(), 0);
    EXPECT_EQ(extraActivated.count(), 1);
    EXPECT_FALSE(registry.activateByKey(keys("Ctrl+Q")));
    EXPECT_FALSE(registry.activateByKey(QKeySequence()));

    EXPECT_TRUE(activateNamedAction(&window, QStringLiteral("Extra")));
    // Activation by name also refuses a disabled action and reports false. The final count of 2 is
    // one activation by key and one by name.
    EXPECT_FALSE(activateNamedAction(&window, QStringLiteral("FileSave")));
    EXPECT_EQ(extraActivated.count(), 2);
}

TEST(KeyboardScheme, StagedInstallationMapReads)
{
    KeyMap map;
    ASSERT_TRUE(readKeyboardScheme(stagedFile("keyboard.xml"), map));
    EXPECT_EQ(map.value(QStringLiteral("FileClose.primary")), keys("Ctrl+F4"));
    EXPECT_EQ(map.value(QStringLiteral("FileClose.secondary")), keys("Ctrl+W"));
    // Empty "alt" elements give no entry.
    EXPECT_FALSE(map.contains(QStringLiteral("FileSave.secondary")));
}

TEST(KeyboardScheme, BadFilesGiveFalseOrSkipBadItemsAndNeverAHalfMap)
{
    const QByteArray head = "<keyboard><keyscheme name=\"Default\">";
    const QByteArray tail = "</keyscheme></keyboard>";
    const QByteArray good = "<item name=\"A\"><key>Ctrl+A</key><alt>Ctrl+B</alt></item>";
    // The entry count is compared only for readable input; for the rest the map must come back as
    // it was.
    const struct {
        const char* what;
        QByteArray text;
        bool readable;
        int entries;
    } cases[] = {
        {"whole", head + good + tail, true, 2},
        {"empty file", "", false, 0},
        {"not XML", "keyboard", false, 0},
        {"other root", "<keys>" + good + "</keys>", false, 0},
        {"truncated", (head + good + tail).left(40), false, 0},
        {"unclosed", head + good, false, 0},
        {"no name", head + "<item><key>Ctrl+A</key></item>" + tail, true, 0},
        {"not a key", head + "<item name=\"A\"><key>Ctrl+Nonsense+</key><alt>Ctrl+B</alt></item>" + tail, true, 1},
        {"other tag", head + "<item name=\"A\"><chord>Ctrl+A</chord></item>" + tail, true, 0},
        {"second scheme ignored",
         head + good + tail.left(12) + "<keyscheme><item name=\"B\"><key>F2</key></item>" + tail, true, 2},
        {"nested text ignored", head + "<item name=\"A\"><key><b>F3</b></key></item>" + tail, true, 0},
        {"deep nesting", head + QByteArray("<x>").repeated(20000) + QByteArray("</x>").repeated(20000) + good + tail,
         true, 2},
        {"deep unclosed", head + QByteArray("<x>").repeated(100000), false, 0},
        {"deeper than the bound",
         head + QByteArray("<x>").repeated(150000) + QByteArray("</x>").repeated(150000) + good + tail, false, 0},
        {"entity", "<!DOCTYPE k [<!ENTITY e \"Ctrl+A\">]>" + head + "<item name=\"A\"><key>&e;</key></item>" + tail,
         true, 1},
    };
    // The map starts with one entry. Success replaces it, so "whole" gives 2 entries and not 3,
    // while failure leaves that entry alone. In "truncated", 36 of the 40 bytes are the head, so
    // the text stops inside the item tag. In "second scheme ignored", the first 12 bytes of the
    // tail close the scheme but leave the root open.
    for (const auto& c : cases) {
        KeyMap map;
        map.insert(QStringLiteral("Before.primary"), keys("F9"));
        const bool readable = parseKeyboardScheme(c.text, map);
        EXPECT_EQ(readable, c.readable) << c.what;
        if (readable)
            EXPECT_EQ(map.size(), c.entries) << c.what;
        else
            EXPECT_EQ(map.keys(), QStringList{"Before.primary"}) << c.what;
    }
}

TEST(KeyboardScheme, HundredThousandItemsReadInBoundedTime)
{
    QByteArray text = "<keyboard><keyscheme name=\"Default\">";
    // The function key runs from F1 to F30 and starts over: item 29 gets F30 and item 30 gets F1.
    // The empty alt elements add nothing, so the map ends with one entry per item.
    for (int i = 0; i < 100000; ++i)
        text += "<item name=\"A" + QByteArray::number(i) + "\"><key>Ctrl+F" + QByteArray::number(1 + i % 30) +
                "</key><alt/></item>";
    text += "</keyscheme></keyboard>";
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("keyboard.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // CPU time of this thread: other work on a busy machine does not count.
    double start = threadCpuMs();
    KeyMap map;
    ASSERT_TRUE(readKeyboardScheme(path, map));
    EXPECT_EQ(map.size(), 100000);
    EXPECT_LT(threadCpuMs() - start, 5000);

    // An oversized file is refused unread.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Opening for writing alone truncates, so the file now holds 17 MiB of spaces. The refusal
    // must leave the map of the earlier read in place.
    file.write(QByteArray(17 * 1024 * 1024, ' '));
    file.close();
    EXPECT_FALSE(readKeyboardScheme(path, map));
    EXPECT_EQ(map.size(), 100000);
    EXPECT_FALSE(readKeyboardScheme(directory.filePath(QStringLiteral("missing.xml")), map));

    // Nesting as deep as the largest readable file allows is refused early.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<keyboard><keyscheme name=\"Default\"><item name=\"A\"><key>");
    // Three bytes times 5 Mi is 15 MiB, less than the size refused above, so here the depth has to
    // cause the refusal. The time limit shows that this happens without working through the whole
    // nesting.
    file.write(QByteArray("<x>").repeated(5 * 1024 * 1024));
    file.close();
    start = threadCpuMs();
    EXPECT_FALSE(readKeyboardScheme(path, map));
    EXPECT_LT(threadCpuMs() - start, 1000);
    EXPECT_EQ(map.size(), 100000);
}

TEST(ActionHelpers, SourceControlActionNames)
{
    // The code is an operation from 0 to 8, plus 16 for Recursive and 32 for Immediate. 56 is 32 +
    // 16 + 8, so it gives Get with both endings, Immediate first. 9 and 15 lie past the last
    // operation, 57 is 48 + 9, and 64 and -1 are out of range; these give an empty name.
    const struct {
        int code;
        const char* name;
    } cases[] = {{0, "SourceControlCommit"},
                 {8, "SourceControlGet"},
                 {16 + 1, "SourceControlUpdateRecursive"},
                 {32 + 2, "SourceControlRevertImmediate"},
                 {48, "SourceControlCommitImmediateRecursive"},
                 {56, "SourceControlGetImmediateRecursive"},
                 {9, ""},
                 {15, ""},
                 {57, ""},
                 {64, ""},
                 {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(sourceControlActionName(c.code), QLatin1String(c.name)) << c.code;
}
