// The keyboard page: the key-capturing edit, assigning and removing
// shortcuts on the live actions, the questions it asks, the filter, and the
// user's key map written on OK and read back by the keyboard map reader.
#include "GuiTestSupport.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/options/KeyboardShortcutsWidget.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "qtx/Directories.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Parsed as portable text, so the expected strings mean the same keys whatever names the platform
// or language shows. A comma separates strokes: "Ctrl+K, Ctrl+S" gives one sequence of two
// strokes.
QKeySequence shortcutKeys(const char* text)
{
    return QKeySequence::fromString(QLatin1String(text), QKeySequence::PortableText);
}

// The next modal message box: its title and text, answered with the button
// of that object name ("button1" is the first).
struct ShortcutBoxAnswer {
    bool shown = false;
    QString title;
    QString text;
};

// Has to be called before the step that opens the box, because that step does not return until the
// box is closed; the timer then fires inside the box's own event loop. The answer is held by
// pointer and filled in later, so it must stay alive until the box is answered or the tries run
// out.
void answerShortcutBox(ShortcutBoxAnswer* answer, const QString& button, int triesLeft = 300)
{
    // The default count marks the first call, which runs as soon as events are handled; the 300
    // retries follow 10 ms apart, so the wait is about three seconds. The lambda copies its
    // values, since it runs after this function has returned.
    QTimer::singleShot(triesLeft == 300 ? 0 : 10, [=] {
        auto* box = qobject_cast<RezovoMessageBox*>(QApplication::activeModalWidget());
        // No box yet, or another modal widget in front: try again, and give up silently at zero,
        // which leaves shown false for the test to notice.
        if (!box || !box->isVisible()) {
            if (triesLeft > 0)
                answerShortcutBox(answer, button, triesLeft - 1);
            return;
        }
        // Read before the click below, which may close the box.
        answer->shown = true;
        answer->title = box->windowTitle();
        answer->text = box->text();
        // With no such button the box is rejected, as the call that waits on it would otherwise
        // hang the test.
        if (auto* push = box->findChild<QPushButton*>(button))
            push->click();
        else
            box->reject();
    });
}

// Keeps the order of the rows, so comparing the result with a sorted list checks the sorting as
// well as the filter.
QStringList visibleShortcutCommands(const QListWidget* list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        if (!list->item(row)->isHidden())
            names << list->item(row)->text();
    return names;
}

// Gives each test a page on a fresh set of actions, with no user key map on disk. Tests change the
// actions directly or through the page and compare what the other side shows.
class KeyboardShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Leftovers of an earlier run would spoil the tests that check whether the user file
        // exists, so the map and its backup go before the page is built.
        QFile::remove(KeyboardShortcutsWidget::userKeyboardFile());
        QFile::remove(KeyboardShortcutsWidget::userKeyboardFile() + QStringLiteral(".bak"));
        page = std::make_unique<KeyboardShortcutsWidget>(&window);
        page->initializeWidget();
    }
    void TearDown() override
    {
        // The page goes first, so that anything its destruction might write is removed by the
        // lines below.
        page.reset();
        QFile::remove(KeyboardShortcutsWidget::userKeyboardFile());
        QFile::remove(KeyboardShortcutsWidget::userKeyboardFile() + QStringLiteral(".bak"));
    }

    // The name must match exactly one row in full. A failed assertion here returns from this
    // helper only, not from the calling test.
    void select(const QString& name)
    {
        const QList<QListWidgetItem*> items = page->commandsList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        page->commandsList()->setCurrentItem(items.first());
    }
    // Goes straight to the edit, so the window need not be shown. A command has to be selected
    // first, as the edit is disabled without one.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(page->keyEdit(), key, modifiers);
    }

    // Members are destroyed in reverse order, so the window given to all the others has to be
    // declared first. Were it destroyed before the page, it would delete its child and the
    // unique_ptr would delete it again.
    QWidget window;
    Actions registry{&window};
    // Its parenthesised name is the one the command list has to leave out.
    RezovoAction hidden{QStringLiteral("Hidden"), QString(), QKeySequence(), &window, "(Hidden)"};
    std::unique_ptr<KeyboardShortcutsWidget> page;
};

} // namespace

// Each row of the table puts a text into a new edit, sends a single key press and compares the
// text that results. A row is one rule of the capture, so a new rule needs only a new row.
TEST(KeySequenceEdit, CapturesOneCombinationOfModifiedOrFunctionKeys)
{
    const struct {
        const char* what;
        const char* before;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* after;
    } cases[] = {
        {"Ctrl+K", "", Qt::Key_K, Qt::ControlModifier, "Ctrl+K"},
        {"Ctrl+Shift+F3", "", Qt::Key_F3, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+F3"},
        {"Alt+digit", "", Qt::Key_7, Qt::AltModifier, "Alt+7"},
        {"F5 alone", "", Qt::Key_F5, Qt::NoModifier, "F5"},
        {"bare letter", "", Qt::Key_A, Qt::NoModifier, ""},
        {"bare digit", "", Qt::Key_5, Qt::NoModifier, ""},
        {"Meta only", "", Qt::Key_K, Qt::MetaModifier, ""},
        {"Meta dropped from F2", "", Qt::Key_F2, Qt::MetaModifier, "F2"},
        {"bare Ctrl", "", Qt::Key_Control, Qt::ControlModifier, ""},
        {"keypad flag dropped", "", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "Ctrl++"},
        {"second key ignored", "Ctrl+K", Qt::Key_L, Qt::ControlModifier, "Ctrl+K"},
        {"Backspace empties", "Ctrl+K", Qt::Key_Backspace, Qt::NoModifier, ""},
        {"Backspace drops the last stroke", "Ctrl+K, Ctrl+L", Qt::Key_Backspace, Qt::NoModifier, "Ctrl+K"},
        {"Backspace on empty", "", Qt::Key_Backspace, Qt::NoModifier, ""},
        {"Escape clears", "Ctrl+K, Ctrl+L", Qt::Key_Escape, Qt::NoModifier, ""},
        {"unknown key", "", Qt::Key_unknown, Qt::ControlModifier, ""},
    };
    for (const auto& c : cases) {
        // A new edit for each row keeps one case from affecting the next.
        KeySequenceEdit edit;
        edit.setText(QLatin1String(c.before));
        // Built by hand without any text, so the outcome depends on the key and modifiers alone.
        // For "Meta dropped from F2" the press is F2 with Meta and the field must read just "F2".
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(&edit, &press);
        EXPECT_EQ(edit.text().toStdString(), c.after) << c.what;
    }

    // Typed text and input-method text never reach the field.
    KeySequenceEdit edit;
    // These presses carry their letter as text, unlike the ones above, so they would show up if
    // the edit fell back to ordinary typing.
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    QInputMethodEvent composed;
    // A commit string comes without any key press and so takes a different way in than the keys
    // do.
    composed.setCommitString(QStringLiteral("x"));
    QApplication::sendEvent(&edit, &composed);
    EXPECT_TRUE(edit.text().isEmpty());
}

TEST_F(KeyboardShortcutsTest, ListsSortedNamesWithoutParenthesisedOnesAndFiltersByEveryWord)
{
    QStringList names = visibleShortcutCommands(page->commandsList());
    // The expected list comes from the registry instead of fixed names, so new commands do not
    // break the test.
    QStringList sorted = registry.actionNames();
    sorted.removeAll(QStringLiteral("(Hidden)"));
    sorted.sort();
    EXPECT_EQ(names, sorted);

    // Surplus blanks and letter case must not matter. The filter is the words "file" and "save":
    // FileSaveAs has both, FilePrint lacks the second and is hidden.
    page->setFilter(QStringLiteral("  file   SAVE "));
    names = visibleShortcutCommands(page->commandsList());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(names.isEmpty());
    EXPECT_TRUE(names.contains(QStringLiteral("FileSaveAs")));
    for (const QString& name : qAsConst(names))
        EXPECT_TRUE(name.contains(QLatin1String("file"), Qt::CaseInsensitive) &&
                    name.contains(QLatin1String("save"), Qt::CaseInsensitive))
            << name.toStdString();
    // An empty filter brings back every row.
    page->setFilter(QString());
    EXPECT_EQ(visibleShortcutCommands(page->commandsList()), sorted);

    // A filter given before the page is built applies once it is.
    KeyboardShortcutsWidget later(&window);
    later.setFilter(QStringLiteral("saveas"));
    later.initializeWidget();
    // A single word has to occur unbroken: "saveas" is in FileSaveAs, but not in FileSaveCopyAs or
    // FileSaveAndClose.
    EXPECT_EQ(visibleShortcutCommands(later.commandsList()), QStringList{"FileSaveAs"});
}

TEST_F(KeyboardShortcutsTest, SelectionShowsShortcutsAndEnablesTheFields)
{
    EXPECT_FALSE(page->removeButton()->isEnabled());
    EXPECT_FALSE(page->keyEdit()->isEnabled());
    EXPECT_FALSE(page->assignButton()->isEnabled());
    EXPECT_FALSE(page->usedByField()->isEnabled());

    // Set after the page was built, so the page has to read the actions when a command is
    // selected, not only at the start.
    registry.fileSave->setAccel(shortcutKeys("Ctrl+S"));
    registry.fileSave->setAlternateAccel(shortcutKeys("Ctrl+K, Ctrl+S"));
    registry.windowCloseTab->setAlternateAccel(shortcutKeys("Ctrl+W"));
    // The three forms of the field: primary and alternate joined by " or ", a lone alternate
    // without any prefix, and nothing at all.
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"FileSave", "Ctrl+S or Ctrl+K, Ctrl+S"}, {"WindowCloseTab", "Ctrl+W"}, {"FilePrint", ""}};
    for (const auto& c : cases) {
        select(QLatin1String(c.name));
        EXPECT_EQ(page->currentShortcutField()->text().toStdString(), c.shown) << c.name;
        // The first character is zero only for an empty text, so Remove is expected to be enabled
        // exactly when a shortcut is shown.
        EXPECT_EQ(page->removeButton()->isEnabled(), *c.shown != 0) << c.name;
        EXPECT_TRUE(page->keyEdit()->isEnabled()) << c.name;
    }

    // Assign stays disabled while the typed sequence is the one shown.
    registry.filePrint->setAccel(shortcutKeys("Ctrl+P"));
    // FilePrint is still the current row from the loop, and making it current again would signal
    // no change. Going by way of FileSave makes the page read the new Ctrl+P.
    select(QStringLiteral("FileSave"));
    select(QStringLiteral("FilePrint"));
    type(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(page->keyEdit()->text(), QStringLiteral("Ctrl+P"));
    EXPECT_FALSE(page->assignButton()->isEnabled());
    EXPECT_EQ(page->usedByField()->text(), QStringLiteral("FilePrint"));
    EXPECT_TRUE(page->usedByField()->isEnabled());
    page->resize(360, 420);
    gui::saveScreenshot(page.get());
    // The edit ignores a further stroke while it holds one, so it has to be emptied before Ctrl+O
    // can be typed.
    type(Qt::Key_Backspace);
    type(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(page->assignButton()->isEnabled());
    EXPECT_TRUE(page->usedByField()->text().isEmpty());
    EXPECT_FALSE(page->usedByField()->isEnabled());

    // No selection: the fields are disabled again.
    page->commandsList()->clearSelection();
    // Clearing the selection leaves the current row as it was, so the fields must follow the
    // selection and not the current row.
    EXPECT_FALSE(page->keyEdit()->isEnabled());
    EXPECT_FALSE(page->removeButton()->isEnabled());
    EXPECT_FALSE(page->assignButton()->isEnabled());
}

TEST_F(KeyboardShortcutsTest, AssignTakesTheSequenceFromEveryOverlappingUserAndKeepsTheAlternate)
{
    // Two sequences overlap when they are equal or one begins with the other. For Ctrl+K that
    // takes in "Ctrl+K, Ctrl+L" and both plain Ctrl+K entries, but not Ctrl+L, which is merely the
    // second stroke of the longer one.
    registry.fileSave->setAccel(shortcutKeys("Ctrl+S"));
    registry.fileSave->setAlternateAccel(shortcutKeys("Ctrl+W"));
    registry.filePrint->setAccel(shortcutKeys("Ctrl+K, Ctrl+L"));
    registry.fileSaveAs->setAlternateAccel(shortcutKeys("Ctrl+K"));
    registry.fileSaveCopyAs->setAccel(shortcutKeys("Ctrl+K"));
    registry.fileSaveAndClose->setAccel(shortcutKeys("Ctrl+L"));

    select(QStringLiteral("FileSave"));
    type(Qt::Key_K, Qt::ControlModifier);
    // The order is not alphabetical: the two commands that have the keys as primary come before
    // the one that has them as alternate.
    EXPECT_EQ(page->usedByField()->text(), QStringLiteral("FileSaveCopyAs, FilePrint, FileSaveAs"));
    ASSERT_TRUE(page->assignButton()->isEnabled());
    // Typing a sequence is not yet a change; pressing Assign is.
    EXPECT_FALSE(page->isModified());
    page->assignButton()->click();

    // The new sequence replaces the old primary Ctrl+S, and the alternate Ctrl+W stays.
    EXPECT_EQ(registry.fileSave->accel(), shortcutKeys("Ctrl+K"));
    EXPECT_EQ(registry.fileSave->alternateAccel(), shortcutKeys("Ctrl+W"));
    EXPECT_TRUE(registry.filePrint->accel().isEmpty());
    EXPECT_TRUE(registry.fileSaveCopyAs->accel().isEmpty());
    EXPECT_TRUE(registry.fileSaveAs->alternateAccel().isEmpty());
    EXPECT_EQ(registry.fileSaveAndClose->accel(), shortcutKeys("Ctrl+L"));
    EXPECT_EQ(page->currentShortcutField()->text(), QStringLiteral("Ctrl+K or Ctrl+W"));
    EXPECT_TRUE(page->keyEdit()->text().isEmpty());
    EXPECT_TRUE(page->isModified());

    // Remove on an alternate-only command leaves the alternate.
    registry.windowCloseTab->setAlternateAccel(shortcutKeys("Ctrl+T"));
    // Remove takes the primary alone. Here it is enabled because a shortcut is shown, yet Ctrl+T
    // has to survive the click; for FileSave below, Ctrl+K goes and Ctrl+W remains.
    select(QStringLiteral("WindowCloseTab"));
    ASSERT_TRUE(page->removeButton()->isEnabled());
    page->removeButton()->click();
    EXPECT_EQ(registry.windowCloseTab->alternateAccel(), shortcutKeys("Ctrl+T"));
    EXPECT_EQ(page->currentShortcutField()->text(), QStringLiteral("Ctrl+T"));
    select(QStringLiteral("FileSave"));
    page->removeButton()->click();
    EXPECT_TRUE(registry.fileSave->accel().isEmpty());
    EXPECT_EQ(page->currentShortcutField()->text(), QStringLiteral("Ctrl+W"));
}

TEST_F(KeyboardShortcutsTest, OkWritesTheUserKeyMapThatTheReaderReadsBack)
{
    const QString path = KeyboardShortcutsWidget::userKeyboardFile();
    // Unchanged: nothing is written.
    page->acceptValue();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(page->propertyValue(), nullptr);

    // Set behind the page's back, so it does not come from the page's own edit. It still has to be
    // in the file, which holds the whole live map and not just the assignment made below.
    registry.fileSave->setAlternateAccel(shortcutKeys("Ctrl+K, Ctrl+S"));
    select(QStringLiteral("FilePrint"));
    type(Qt::Key_F7, Qt::ShiftModifier);
    page->assignButton()->click();
    page->acceptValue();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(page->isModified());
    // Needs the xmllint program on the path. Its exit code is 0 for well-formed XML, and a program
    // that cannot be started gives a negative result, which fails the test too.
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}), 0);
    KeyMap read;
    ASSERT_TRUE(readKeyboardScheme(path, read));
    KeyMap live;
    registry.currentKeyMap(live);
    EXPECT_EQ(read, live);
    // A map key is the command's name followed by ".primary" or ".secondary".
    EXPECT_EQ(read.value(QStringLiteral("FilePrint.primary")), shortcutKeys("Shift+F7"));

    // A second change replaces the file and keeps the previous one as ".bak".
    page->removeButton()->click();
    page->acceptValue();
    // The map still holds the first reading, so the next check also shows that the reader replaces
    // earlier entries.
    ASSERT_TRUE(readKeyboardScheme(path, read));
    EXPECT_FALSE(read.contains(QStringLiteral("FilePrint.primary")));
    KeyMap previous;
    ASSERT_TRUE(readKeyboardScheme(path + QStringLiteral(".bak"), previous));
    EXPECT_TRUE(previous.contains(QStringLiteral("FilePrint.primary")));
    // No file with this suffix may stay behind once the map is saved.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".new")));
}

TEST_F(KeyboardShortcutsTest, DestructionWritesNothingAndAFailedWriteIsShown)
{
    const QString path = KeyboardShortcutsWidget::userKeyboardFile();
    select(QStringLiteral("FilePrint"));
    type(Qt::Key_F7, Qt::ControlModifier);
    page->assignButton()->click();
    ASSERT_TRUE(page->isModified());
    // Stands for leaving without OK: the pending change must not reach the disk.
    page.reset();
    EXPECT_FALSE(QFile::exists(path));

    // A directory where the file should be: the write fails, the user is told
    // and the page stays modified so that a later OK tries again.
    page = std::make_unique<KeyboardShortcutsWidget>(&window);
    page->initializeWidget();
    select(QStringLiteral("FilePrint"));
    // Relies on FilePrint still having the Ctrl+F7 given through the first page, so that there is
    // something to remove and the new page becomes modified.
    page->removeButton()->click();
    ASSERT_TRUE(QDir().mkpath(path));
    ShortcutBoxAnswer box;
    // Queued first, because acceptValue waits in the error box until it is answered.
    answerShortcutBox(&box, QStringLiteral("button1"));
    page->acceptValue();
    // Only an empty directory can be removed this way, so this also shows that the failed write
    // put nothing inside it.
    ASSERT_TRUE(QDir().rmdir(path));
    EXPECT_TRUE(box.shown);
    EXPECT_TRUE(box.title.endsWith(QLatin1String("Error reported"))) << box.title.toStdString();
    EXPECT_TRUE(box.text.contains(QLatin1String("keyboard.xml"))) << box.text.toStdString();
    EXPECT_TRUE(page->isModified());
    // With the obstacle gone the same page is accepted again, and it writes because it was still
    // modified.
    page->acceptValue();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(page->isModified());
}

TEST_F(KeyboardShortcutsTest, ResetAsksThenAppliesTheInstallationMapAndDeletesTheUserFile)
{
    // The installation folders are shared by the whole process, so they are kept here and put back
    // at the end.
    const QString oldRezovo = rezovoDir();
    const QString oldBin = binDir();
    QTemporaryDir installation;
    ASSERT_TRUE(QDir().mkpath(installation.filePath(QStringLiteral("bin"))));
    // The number is 1 when the installation root is the folder above bin and 0 when it is bin
    // itself, as the last lines of this test work it out. The new installation has no key map yet.
    setRezovoDirFromExecutable(installation.filePath(QStringLiteral("bin/zq")), 1);
    const QString user = KeyboardShortcutsWidget::userKeyboardFile();

    registry.fileSave->setAccel(shortcutKeys("Ctrl+S"));
    select(QStringLiteral("FilePrint"));
    type(Qt::Key_F8, Qt::ControlModifier);
    page->assignButton()->click();
    page->acceptValue();
    ASSERT_TRUE(QFile::exists(user));
    // Leaves a saved file and an unsaved change together, so that a reset with no effect can be
    // told by the file, the actions and the modified flag.
    page->removeButton()->click();

    // No: nothing happens. Yes without an installation map: nothing either.
    for (const char* button : {"button2", "button1"}) {
        // button2 answers No and button1 answers Yes.
        ShortcutBoxAnswer box;
        answerShortcutBox(&box, QLatin1String(button));
        page->resetButton()->click();
        EXPECT_TRUE(box.shown);
        EXPECT_TRUE(box.title.endsWith(QLatin1String("Warning"))) << box.title.toStdString();
        EXPECT_EQ(box.text, escapeMessageText(QStringLiteral(
                                "Keyboard mappings will reset to their default values.\n\nDo you want to continue?")));
        EXPECT_TRUE(QFile::exists(user)) << button;
        EXPECT_EQ(registry.fileSave->accel(), shortcutKeys("Ctrl+S")) << button;
        EXPECT_TRUE(page->isModified());
    }

    // Chosen to differ from the live actions: FilePrint has lost its primary and gets Ctrl+P,
    // while FileSave has Ctrl+S, which this map does not list, and gets Alt+S as alternate.
    KeyMap defaults;
    defaults.insert(QStringLiteral("FilePrint.primary"), shortcutKeys("Ctrl+P"));
    defaults.insert(QStringLiteral("FileSave.secondary"), shortcutKeys("Alt+S"));
    ASSERT_TRUE(writeKeyboardScheme(&registry, KeyboardShortcutsWidget::defaultKeyboardFile(), defaults));
    ShortcutBoxAnswer box;
    answerShortcutBox(&box, QStringLiteral("button1"));
    page->resetButton()->click();
    EXPECT_TRUE(box.shown);
    EXPECT_FALSE(QFile::exists(user));
    EXPECT_FALSE(page->isModified());
    // A shortcut missing from the installation map is cleared, not left as it was.
    EXPECT_TRUE(registry.fileSave->accel().isEmpty());
    EXPECT_EQ(registry.fileSave->alternateAccel(), shortcutKeys("Alt+S"));
    EXPECT_EQ(registry.filePrint->accel(), shortcutKeys("Ctrl+P"));
    // FilePrint stayed selected through the reset, so its field has to be refreshed without a new
    // selection.
    EXPECT_EQ(page->currentShortcutField()->text(), QStringLiteral("Ctrl+P"));
    // An unchanged page after a reset leaves no user file.
    page->acceptValue();
    EXPECT_FALSE(QFile::exists(user));

    // An empty folder means none was set before, so there is nothing to put back.
    if (!oldBin.isEmpty())
        setRezovoDirFromExecutable(oldBin + QStringLiteral("/zq"), oldRezovo == oldBin ? 0 : 1);
}

TEST_F(KeyboardShortcutsTest, LeavingWithAnUnassignedSequenceAsksAndTheCheckReports)
{
    // No answer is queued here: with nothing typed, the page must let go without asking.
    EXPECT_TRUE(page->canLeavePage());
    select(QStringLiteral("FilePrint"));
    type(Qt::Key_J, Qt::ControlModifier);
    ASSERT_TRUE(page->assignButton()->isEnabled());
    ShortcutBoxAnswer box;
    answerShortcutBox(&box, QStringLiteral("button2"));
    EXPECT_FALSE(page->canLeavePage());
    EXPECT_EQ(box.text,
              escapeMessageText(QStringLiteral(
                  "Keyboard shortcut has not been assigned.\n\nDo you want to discard shortcut and continue?")));
    // After No the typed keys are still there to be assigned; after Yes below they are dropped and
    // the action stays without a shortcut.
    EXPECT_EQ(page->keyEdit()->text(), QStringLiteral("Ctrl+J"));
    answerShortcutBox(&box, QStringLiteral("button1"));
    EXPECT_TRUE(page->canLeavePage());
    EXPECT_TRUE(page->keyEdit()->text().isEmpty());
    EXPECT_TRUE(registry.filePrint->accel().isEmpty());

    ShortcutBoxAnswer none;
    answerShortcutBox(&none, QStringLiteral("button1"));
    // Called by name, so renaming the slot still compiles but makes this assertion fail. The call
    // is direct and returns only after the box has been answered.
    ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "checkClicked"));
    EXPECT_TRUE(none.title.endsWith(QLatin1String("Keymap Check")));
    EXPECT_EQ(none.text, QStringLiteral("No conflicts found"));

    // Ctrl+K is the first stroke of "Ctrl+K, Ctrl+P", which counts as a conflict even between a
    // primary and an alternate.
    registry.fileSave->setAccel(shortcutKeys("Ctrl+K"));
    registry.filePrint->setAlternateAccel(shortcutKeys("Ctrl+K, Ctrl+P"));
    ShortcutBoxAnswer conflict;
    answerShortcutBox(&conflict, QStringLiteral("button1"));
    ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "checkClicked"));
    EXPECT_TRUE(conflict.title.endsWith(QLatin1String("Keymap Check")));
    // Compared with the registry's own report, so its wording may change without touching this
    // test.
    EXPECT_EQ(conflict.text, escapeMessageText(registry.keyConflicts()));
    EXPECT_TRUE(conflict.text.contains(QLatin1String("FilePrint")));
}
