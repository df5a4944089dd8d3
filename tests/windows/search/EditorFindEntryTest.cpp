// The editor's entry points to the search windows: the real find dialog and
// incremental find bar opened from the editor, mark all, and spotlight.

#include "windows/search/EditorFindDialogs.h"
#include "windows/search/FindComboBox.h"
#include "windows/search/IncrementalFindBar.h"
#include "windows/search/SearchWindowsInstaller.h"

#include "app/services/HistoryManager.h"
#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "editor/CodeEdit.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include "MainWindowTestSupport.h"
#include "ZqPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using windowtest::MainWindowTest;

namespace {

// The bookmarks window as mark all reaches it: the marks it was given.
class BookmarkRecorder : public SearchService {
public:
    // Keeps just the zero-based line, in the order the marks arrive, so a test can compare the
    // whole list at once.
    void addBookmark(const QString& file, int line, int column, int number, int fill) override
    {
        (void)file;
        (void)column;
        (void)number;
        (void)fill;
        lines.append(line);
    }
    // While recording, the find dialogs are only counted.
    QDialog* createFindFilesDialog(QWidget* parent) override
    {
        // With recording off the real dialog is made. With it on the caller gets null and has to
        // carry on without a dialog.
        if (!recordDialogs)
            return SearchService::createFindFilesDialog(parent);
        ++findInFilesRequests;
        return nullptr;
    }
    void runEditorFindDialog(QWidget* editor, bool replaceMode) override
    {
        if (!recordDialogs)
            return SearchService::runEditorFindDialog(editor, replaceMode);
        // The second value tells replace mode (true) from plain find (false).
        findDialogs.append({editor, replaceMode});
    }
    // Grows through a whole test; nothing here empties it. A later step that must add no marks is
    // checked by the list staying as it was.
    QList<int> lines;
    bool recordDialogs = false;
    int findInFilesRequests = 0;
    QList<QPair<QWidget*, bool>> findDialogs;
};

// Runs a real main window with the search windows installed, but with the recorder in place of the
// search service, so marks and dialog requests from the editor can be read back. The editor under
// test has no parent and belongs to the fixture.
class EditorFindEntryTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow(false);
        installSearchWindows(window.get());
        // Set after the installer has run, so that the recorder is the service in force when a
        // test begins.
        services().setSearch(&bookmarks);
        editor = std::make_unique<CodeEdit>();
        editor->resize(600, 400);
    }
    void TearDown() override
    {
        // Recording is started through a static function and so is not tied to one editor.
        // Cancelling it here keeps a test that started a macro from affecting the next one.
        CodeEdit::cancelRecording();
        // The editor goes first, while the main window and the services set up by the base fixture
        // still exist.
        editor.reset();
        MainWindowTest::TearDown();
    }
    void select(CodeBufferPosition from, CodeBufferPosition to)
    {
        editor->setSelection(CodeEditSelection(from, to), true);
    }
    // Reads the editor's pointer anew on each call and gives null when no bar is open, so it stays
    // correct after a test deletes the bar.
    CodeEditFindIncrementalDialog* bar() const
    {
        return qobject_cast<CodeEditFindIncrementalDialog*>(editor->incrementalFindBar);
    }
    // Needs an open bar; tests assert bar() before they ask for the badge.
    QString badge() const { return bar()->searchBox()->lineEdit()->badgeText(); }

    BookmarkRecorder bookmarks;
    std::unique_ptr<CodeEdit> editor;
};

// replace() and findDialog() return only when their modal dialog closes. Each round therefore
// queues its clicks with a zero timer first; they run inside the dialog's event loop, find the
// dialog as the active modal widget and end it with reject(), which lets the call return.
TEST_F(EditorFindEntryTest, DialogSignalsReachTheEditorAndReplaceInSelectionLimitsReplaceAll)
{
    editor->setText(QStringLiteral("ab ab\nab\nab"));
    select({0, 0}, {2, 0});
    bool inSelection = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CodeEditFindDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->inSelectionCheck());
        inSelection = editor->replaceInSelection();
        dialog->findCombo()->historyCombo()->setEditText(QStringLiteral("ab"));
        dialog->replaceCombo()->historyCombo()->setEditText(QStringLiteral("X"));
        dialog->replaceAllButton()->click();
        dialog->reject();
    });
    editor->replace();
    EXPECT_TRUE(inSelection) << "the editor reads the dialog's box while it runs";
    EXPECT_EQ(editor->textLines(), QStringList({"X X", "X", "ab"}));
    EXPECT_FALSE(editor->hasFindWindow());

    // Find next and mark all from the find dialog.
    editor->setText(QStringLiteral("one\ntwo one\nthree"));
    editor->setCaretPosition({0, 0});
    QSignalSpy messages(editor.get(), &CodeEdit::message);
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CodeEditFindDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->findCombo()->historyCombo()->setEditText(QStringLiteral("one"));
        dialog->nextButton()->click();
        dialog->markAllButton()->click();
        dialog->reject();
    });
    editor->findDialog();
    EXPECT_EQ(editor->selectedText(), QStringLiteral("one"));
    // Compares the complete list, which also shows that the Replace All round before it set no
    // marks.
    EXPECT_EQ(bookmarks.lines, QList<int>({0, 1}));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().first().toString(), QStringLiteral("2 occurrences have been marked."));

    // Previous and Replace: the replacement goes to the match found last.
    editor->setText(QStringLiteral("one\ntwo one\nxyz"));
    editor->setCaretPosition({2, 0});
    CodeBufferPosition previous;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CodeEditFindDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->findCombo()->historyCombo()->setEditText(QStringLiteral("one"));
        dialog->replaceCombo()->historyCombo()->setEditText(QStringLiteral("1"));
        dialog->prevButton()->click();
        // Copied between the two clicks, because it must show where Previous landed before Replace
        // changes the text.
        previous = editor->caret;
        dialog->replaceButton()->click();
        dialog->reject();
    });
    editor->replace();
    EXPECT_EQ(previous.line, 1) << "backwards from the last line";
    EXPECT_EQ(editor->textLines(), QStringList({"one", "two 1", "xyz"}));
}

// The text holds three matches, at (0, 0), (0, 3) and (1, 0). The badge gives the place of the
// match at the selection among all of them, so selecting the last one and setting the same text
// again moves it from "1 of 3" to "3 of 3".
TEST_F(EditorFindEntryTest, IncrementalBarIsPrimedWithTheMatchAtTheSelection)
{
    editor->setText(QStringLiteral("ab ab\nab"));
    select({0, 0}, {0, 2});
    editor->findIncremental();
    ASSERT_TRUE(bar());
    EXPECT_TRUE(editor->hasFindWindow());
    EXPECT_EQ(bar()->lineEdit()->text(), QStringLiteral("ab"));
    EXPECT_EQ(badge(), QStringLiteral("1 of 3"));
    EXPECT_TRUE(bar()->nextButton()->isEnabled());
    EXPECT_TRUE(bar()->prevButton()->isEnabled());
    select({1, 0}, {1, 2});
    bar()->setSearchText(QStringLiteral("ab"));
    EXPECT_EQ(badge(), QStringLiteral("3 of 3"));
    bar()->setSearchText(QStringLiteral("zz"));
    EXPECT_EQ(badge(), QStringLiteral("0 of 0"));
    EXPECT_FALSE(bar()->nextButton()->isEnabled());
    delete bar();
    EXPECT_FALSE(editor->incrementalFindBar) << "the bar's end clears the editor's pointer";

    editor->setText(QStringLiteral("single other"));
    editor->dropSelection();
    // Column 2 lies inside "single" and nothing is selected, so the bar takes the whole word. With
    // one match there is nowhere to step to, and both buttons stay off.
    editor->setCaretPosition({0, 2});
    editor->findIncremental();
    ASSERT_TRUE(bar());
    EXPECT_EQ(badge(), QStringLiteral("1 of 1")) << "the word at the caret";
    EXPECT_FALSE(bar()->nextButton()->isEnabled());
    EXPECT_FALSE(bar()->prevButton()->isEnabled());
    delete bar();

    // Nothing opens while a macro records.
    CodeEdit::startRecording();
    editor->findIncremental();
    EXPECT_FALSE(bar());
    // Has no expectation of its own; the call just has to return while a macro records.
    editor->findMethod();
}

// The bar opens 380 pixels left of the editor's top-right corner. Ctrl+F
// hands over to the find dialog, Ctrl+Shift+F to find in files on the next
// pass; an option button rewrites its setting and searches again from where
// the bar opened.
TEST_F(EditorFindEntryTest, IncrementalBarPlacementKeysAndOptionButtons)
{
    EnvironmentPropertyValue* matchCase = settings->textEditorFindMatchCase;
    EnvironmentPropertyValue* wholeWord = settings->textEditorFindMatchWholeWord;
    EnvironmentPropertyValue* regExp = settings->textEditorFindUseRegExp;
    // All three options start off so that the counts below are known, and are switched off again
    // at the end because the clicks write to the settings.
    for (EnvironmentPropertyValue* value : {matchCase, wholeWord, regExp})
        value->setBoolValue(false);
    // Keeps the key shortcuts below from opening real dialogs, which would block the test.
    bookmarks.recordDialogs = true;
    auto* code = new CodeEdit(window.get());
    code->resize(600, 400);
    code->setText(QStringLiteral("Ab ab abc x1y x.y"));
    code->setCaretPosition({0, 0});
    code->findIncremental();
    auto* incremental = qobject_cast<CodeEditFindIncrementalDialog*>(code->incrementalFindBar);
    ASSERT_TRUE(incremental);
    EXPECT_EQ(incremental->pos(), code->mapToGlobal(code->rect().topRight()) - QPoint(380, 0));
    // The bar starts 380 pixels left of the corner and is 350 wide, which leaves 30 pixels free at
    // the right.
    EXPECT_EQ(incremental->width(), 350);

    // Picks an option button by its tooltip, so the names in the table must equal the tooltips
    // exactly. Gives null for an unknown one, which the loop asserts against.
    const auto button = [&](const char* tip) {
        for (QToolButton* candidate : incremental->findChildren<QToolButton*>())
            if (candidate->toolTip() == QLatin1String(tip))
                return candidate;
        return static_cast<QToolButton*>(nullptr);
    };
    const auto barBadge = [&] { return incremental->searchBox()->lineEdit()->badgeText(); };
    QTest::keyClicks(incremental->lineEdit(), QStringLiteral("ab"));
    EXPECT_EQ(barBadge(), QStringLiteral("1 of 3"));
    struct Case {
        const char* button;
        EnvironmentPropertyValue* setting;
        const char* text;
        const char* badge;
        int selectedColumn;
    };
    // The rows build on each other and must keep their order. "ab" first matches at 0, 3 and 6;
    // Match Case drops the "Ab" at 0, and whole word then drops "abc" at 6. The third row switches
    // whole word off again, leaving the literal "x.y" at 14. With regular expressions on, the dot
    // also matches "x1y" at 10, which becomes the first of two.
    const Case cases[] = {
        {"Match Case", matchCase, "ab", "1 of 2", 3},
        {"Match Whole Word", wholeWord, "ab", "1 of 1", 3},
        {"Match Whole Word", wholeWord, "x.y", "1 of 1", 14},
        {"Use Regular Expressions", regExp, "x.y", "1 of 2", 10},
    };
    for (const Case& c : cases) {
        if (incremental->lineEdit()->text() != QLatin1String(c.text))
            incremental->lineEdit()->setText(QString::fromLatin1(c.text));
        // A step first: the toggle searches again from the bar's start.
        QTest::keyClick(incremental->lineEdit(), Qt::Key_Tab);
        // The check is for a flip, not for a fixed value, since whole word is clicked twice.
        const bool before = c.setting->boolValue();
        QToolButton* option = button(c.button);
        ASSERT_TRUE(option) << c.button;
        option->click();
        EXPECT_EQ(c.setting->boolValue(), !before) << c.button;
        EXPECT_EQ(barBadge(), QString::fromLatin1(c.badge)) << c.button << " " << c.text;
        const CodeEditSelection selected = code->selectionPositions();
        // The smaller column is the start of the match, whichever end of the selection is the
        // anchor.
        EXPECT_EQ(std::min(selected.anchor.column, selected.end.column), c.selectedColumn) << c.button << " " << c.text;
    }

    // Runs the queued calls first and then sends the deferred deletes explicitly, since
    // processEvents does not deliver those here. Without the second step the closed bar would
    // still exist.
    const auto ended = [] {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    QTest::keyClick(incremental->lineEdit(), Qt::Key_F, Qt::ControlModifier);
    ended();
    EXPECT_FALSE(code->incrementalFindBar);
    ASSERT_EQ(bookmarks.findDialogs.size(), 1);
    EXPECT_EQ(bookmarks.findDialogs.first(), qMakePair(static_cast<QWidget*>(code), false));

    code->findIncremental();
    incremental = qobject_cast<CodeEditFindIncrementalDialog*>(code->incrementalFindBar);
    ASSERT_TRUE(incremental);
    QTest::keyClick(incremental->lineEdit(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(bookmarks.findInFilesRequests, 0) << "find in files waits for the next pass";
    ended();
    EXPECT_FALSE(code->incrementalFindBar);
    EXPECT_EQ(bookmarks.findInFilesRequests, 1);
    // Still one: Ctrl+Shift+F must not also count as Ctrl+F.
    EXPECT_EQ(bookmarks.findDialogs.size(), 1);
    for (EnvironmentPropertyValue* value : {matchCase, wholeWord, regExp})
        value->setBoolValue(false);
    bookmarks.recordDialogs = false;
    delete code;
}

// Takes grep's whole-word result as the expected list. grep prints a line once however many
// matches it has, which is also how the editor must mark it.
TEST_F(EditorFindEntryTest, MarkAllSelectedMarksTheLinesGrepFinds)
{
    const QString path = QString::fromStdString(std::string(ZQ_CORPUS_DIR)) +
                         QStringLiteral("/cdt-projects/STM32F1_TrueStudio/F1_GPIO/src/tiny_printf.c");
    ASSERT_TRUE(editor->load(Path(path)));
    QProcess grep;
    grep.start(QStringLiteral("grep"), {QStringLiteral("-nw"), QStringLiteral("count"), path});
    ASSERT_TRUE(grep.waitForFinished(30000));
    QList<int> expected;
    for (const QByteArray& line : grep.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            expected.append(line.left(line.indexOf(':')).toInt() - 1);
    }
    // More than one line is needed to tell marking all from marking one, and a match must exist
    // for the loop below to end.
    ASSERT_GT(expected.size(), 1);
    int line = 0;
    while (!editor->document.lineText(line).contains(QRegExp(QStringLiteral("\\bcount\\b"))))
        ++line;
    const int column = editor->document.lineText(line).indexOf(QRegExp(QStringLiteral("\\bcount\\b")));
    // One past the start puts the caret inside the word, so the word has to be found around it.
    editor->setCaretPosition({line, column + 1});
    editor->markAllSelected();
    EXPECT_EQ(bookmarks.lines, expected);
}

TEST_F(EditorFindEntryTest, MarkAllMarksALineOnceAndAnEmptySearchNothing)
{
    editor->setText(QStringLiteral("x x x\ny\nx"));
    QSignalSpy messages(editor.get(), &CodeEdit::message);
    FindParameters params;
    params.searchText = QStringLiteral("x");
    select({0, 0}, {1, 0});
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CodeEditFindDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->findCombo()->historyCombo()->setEditText(QStringLiteral("x"));
        dialog->replaceCombo()->historyCombo()->setEditText(QString());
        // The replace dialog has no Mark All button, so the editor is called directly while the
        // dialog is open.
        editor->markAll(params);
        dialog->reject();
    });
    editor->replace();
    EXPECT_EQ(bookmarks.lines, QList<int>({0})) << "marked within the selection only";
    // Three matches on one line count as one occurrence, since a line is marked once.
    EXPECT_EQ(messages.last().first().toString(), QStringLiteral("1 occurrence has been marked."));
    // Emptied so that any message from the empty search would show.
    messages.clear();
    params.searchText.clear();
    editor->markAll(params);
    EXPECT_EQ(bookmarks.lines.size(), 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EditorFindEntryTest, SpotlightFindsTheEditorOfItsFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("main.c"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("int main(void) { return 0; }\n");
    // Closed before the editor loads it, so that the text has reached the disk.
    out.close();
    ASSERT_TRUE(editor->load(Path(file)));
    HistoryManager results(QString(), HistoryManager::SamePath);
    // Asked through the interface, with the letter case changed: "MAIN" must still find main.c.
    static_cast<SpotlightInterface*>(editor.get())->spotlight(QStringLiteral("MAIN"), &results);
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results.items().first().path, Path(file).toString());
    static_cast<SpotlightInterface*>(editor.get())->spotlight(QStringLiteral("uart"), &results);
    // The count stays at one because "uart" adds nothing; spotlight appends to the list it is
    // given and does not clear it.
    EXPECT_EQ(results.count(), 1);
}

} // namespace
