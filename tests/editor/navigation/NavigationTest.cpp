// The editor's menus of lines, margin clicks, bookmark and breakpoint marks,
// build message marks, markup, dragging text and the disk comparison, with
// doubles of the windows above the editor.
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/language/ScriptedClang.h"
#include "tests/editor/tokenizers/TemporarySettings.h"
#include "tests/support/ProcessRun.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/services/Services.h"
#include "editor/navigation/NavigationSupport.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/style/WidgetStrip.h"
#include "project/builder/Bookmark.h"
#include "qtx/q3/Q3Action.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QToolButton>

#include <map>

namespace {

using P = CodeBufferPosition;

// The breakpoint window: an item state per 1-based line, and what it was told.
class BreakpointWindowDouble : public DebugViewsService {
public:
    // The answer for a line without an entry is 1, which the editor takes for no breakpoint. The
    // tracepoint flag is written on each call, so a true left in the caller's variable by an
    // earlier line is overwritten.
    int sourceBreakpointItemState(const Path&, int line, bool* tracepoint) const override
    {
        // Counted so that a test can tell an answer kept in the editor's line marks from one
        // fetched here: the count stands still when the marks answer.
        ++questions;
        *tracepoint = traces.count(line) != 0;
        const auto it = states.find(line);
        return it == states.end() ? 1 : it->second;
    }
    // Records the request without changing states. A test therefore has to set the next starting
    // state itself.
    void setSourceBreakpointState(const Path&, int line, int state) override { told << qMakePair(line, state); }

    std::map<int, int> states;
    std::map<int, bool> traces;
    mutable int questions = 0;
    QList<QPair<int, int>> told;
};

// The bookmarks window: its items of one document.
class BookmarksDouble : public SearchService {
public:
    // An item for the same line is removed first, so a line holds one item at most and a new
    // colour replaces the old one.
    void addBookmark(const QString&, int line, int, int, int fill) override
    {
        removeBookmark(QString(), line);
        items << qMakePair(line, fill);
    }
    void removeBookmark(const QString&, int line) override
    {
        // Returning straight after removeAt matters: the items behind it have moved down by one,
        // and the index would no longer fit.
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).first == line) {
                items.removeAt(i);
                return;
            }
        }
    }
    // The document name is ignored, so a second editor that loads the same file is given the items
    // the first one left.
    QList<QPair<int, int>> documentBookmarks(const QString&) const override { return items; }
    // Stands in for the lists shown in the menus. The kind is recorded, 1 for the function menu
    // and 0 for the include menu, and the object name lets a test find the widget inside the menu.
    QWidget* createFindMethodList(QWidget*, int kind, QWidget* parent) override
    {
        lists << kind;
        auto* list = new QWidget(parent);
        list->setObjectName(QStringLiteral("methodList"));
        return list;
    }
    QList<QPair<int, int>> items;
    QList<int> lists;
};

class DiffDialogDouble : public SourceControlService {
public:
    // Each call replaces what the last one left, so a test reads the most recent comparison.
    void runDiffDialog(QWidget*, const QString& firstTitle, const QString& secondTitle, const QStringList& firstLines,
                       const QStringList& secondLines, const QString& header) override
    {
        titles = QStringList{firstTitle, secondTitle, header};
        left = firstLines;
        right = secondLines;
    }
    QStringList titles;
    QStringList left;
    QStringList right;
};

// The doubles are members, so they live as long as one test and start empty in the next.
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetEditorState();
        services().setDebugViews(&breakpoints);
        services().setSearch(&bookmarks);
        services().setSourceControl(&diffs);
    }
    void TearDown() override
    {
        // The services hold plain pointers to members of this fixture; they are cleared before the
        // fixture is destroyed so that none is left dangling.
        services().setDebugViews(nullptr);
        services().setSearch(nullptr);
        services().setSourceControl(nullptr);
    }
    // Folds order, text, separators and the enabled state into one list, so a single comparison
    // checks the whole menu. A disabled entry reads "(No Bookmarks) (disabled)".
    static QStringList menuTexts(QMenu* menu)
    {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-")
                                            : action->text() + (action->isEnabled() ? "" : " (disabled)"));
        return texts;
    }
    // One pixel right of the column's edge and half a line down, so that rounding cannot put the
    // point in the neighbouring column or line.
    static QPoint pointOf(CodeEdit* edit, const P& p)
    {
        return QPoint(edit->gutterWidth() + int(edit->columnX(p)) + 1, edit->lineY(p.line) + edit->lineHeight / 2);
    }

    BreakpointWindowDouble breakpoints;
    BookmarksDouble bookmarks;
    DiffDialogDouble diffs;
};

QStringList lineTexts(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("    line %1 text").arg(i);
    return lines;
}

TEST_F(NavigationTest, BookmarkAndBreakpointMenusListTheirLinesAndGoThere)
{
    auto edit = makeEditor(lineTexts(20), 10);
    edit->addBookmark(2, 1);
    edit->addBookmark(3, 4);
    // The slot that fills the menu is run by name, so no popup has to open and block the test.
    QMetaObject::invokeMethod(edit.get(), "gotoBookmarkMenuAboutToShow");
    EXPECT_EQ(menuTexts(edit->bookmarkMenu()), QStringList({"Line 3", "Line 4", "-"}));
    emit edit->bookmarkMenu()->activated(3);
    EXPECT_EQ(edit->caret, P(3, 4));
    // Highlighting an entry brings its line to the middle of the view.
    emit edit->bookmarkMenu()->highlighted(15);
    EXPECT_EQ(edit->topLine(), 10);

    breakpoints.states = {{5, 2}, {6, 3}, {9, 4}, {12, 1}};
    QMetaObject::invokeMethod(edit.get(), "gotoBreakpointMenuAboutToShow");
    EXPECT_EQ(menuTexts(edit->breakpointMenu()), QStringList({"Line 5", "Line 6", "Line 9", "-"}));

    // Both the editor's marks and the window's items are emptied, so neither can supply a line to
    // the menu.
    edit->bookmarkClearAll();
    bookmarks.items.clear();
    QMetaObject::invokeMethod(edit.get(), "gotoBookmarkMenuAboutToShow");
    EXPECT_EQ(menuTexts(edit->bookmarkMenu()), QStringList({"(No Bookmarks) (disabled)", "-"}));
}

TEST_F(NavigationTest, LineMenusEndWithTheirClearActionAndNarrowingMenusTipTheShortcut)
{
    QObject parent;
    // With the actions in existence the menus end with their clear action. In the test above,
    // which creates none, the same menus end with the separator.
    Actions actions(&parent);
    actions.bookmarkClearAll->setMenuText(QStringLiteral("Clear All"));
    actions.breakpointDeleteAll->setMenuText(QStringLiteral("Delete All"));
    auto edit = makeEditor(lineTexts(5), 10);
    QMetaObject::invokeMethod(edit.get(), "gotoBookmarkMenuAboutToShow");
    EXPECT_EQ(menuTexts(edit->bookmarkMenu()), QStringList({"(No Bookmarks) (disabled)", "-", "Clear All"}));
    breakpoints.states = {{2, 2}};
    QMetaObject::invokeMethod(edit.get(), "gotoBreakpointMenuAboutToShow");
    EXPECT_EQ(menuTexts(edit->breakpointMenu()), QStringList({"Line 2", "-", "Delete All"}));
    breakpoints.states.clear();
    static_cast<CodeDocument*>(edit.get())->clearBreakpointMarks();
    QMetaObject::invokeMethod(edit.get(), "gotoBreakpointMenuAboutToShow");
    EXPECT_EQ(menuTexts(edit->breakpointMenu()), QStringList({"(No Breakpoints) (disabled)", "-", "Delete All"}));

    // The function list is at least 350 wide; the tip row comes only with a
    // shortcut to name.
    RezovoPopupMenu* functions = edit->functionMenu();
    QMetaObject::invokeMethod(edit.get(), "gotoFunctionMenuAboutToShow");
    EXPECT_EQ(bookmarks.lists, QList<int>({1}));
    // The qualified call reads the list that QWidget keeps, whatever the popup class declares
    // under the same name.
    ASSERT_EQ(functions->QWidget::actions().size(), 1);
    const QList<QWidget*> lists = functions->findChildren<QWidget*>(QStringLiteral("methodList"));
    ASSERT_FALSE(lists.isEmpty());
    EXPECT_EQ(lists.last()->minimumWidth(), 350);
    // The shortcut is set after the menu was filled once, which shows that the tip is decided at
    // each opening: the one entry becomes three.
    actions.editFindMethod->setAccel(QKeySequence(QStringLiteral("Ctrl+Alt+M")));
    QMetaObject::invokeMethod(edit.get(), "gotoFunctionMenuAboutToShow");
    EXPECT_EQ(functions->QWidget::actions().size(), 3) << "the list, the title \"Tip\" and the tip";
    QStringList labels;
    // The tip may be any kind of widget, so the search goes by a "text" property. Asking the
    // meta-object first keeps widgets without one from adding empty strings.
    for (QWidget* child : functions->findChildren<QWidget*>())
        if (child->metaObject()->indexOfProperty("text") >= 0)
            labels << child->property("text").toString();
    EXPECT_TRUE(labels.contains(QStringLiteral(" You can access this quickly using Ctrl+Alt+M"))) << joined(labels);
    // The include list has no shortcut here: no tip.
    RezovoPopupMenu* includes = edit->includeFilesPopup();
    QMetaObject::invokeMethod(edit.get(), "includeFilesMenuAboutToShow");
    EXPECT_EQ(includes->QWidget::actions().size(), 1);
    // The record runs over the whole test: the function list twice, then the include list.
    EXPECT_EQ(bookmarks.lists, QList<int>({1, 1, 0}));
}

TEST_F(NavigationTest, FunctionSteppingAndReferencesSendNothingWhileTheIndexIsBusy)
{
    ScriptedClang clang;
    // The scripted server is a local object, so the global pointer is put back at the end. The
    // loop in between uses EXPECT checks, which do not leave the test early.
    ClangInterface* saved = g_clangInterface;
    g_clangInterface = &clang;
    auto edit = makeEditor(lineTexts(5), 10);
    edit->setPath(Path(QStringLiteral("/tmp/stepping.c")), false);
    QStringList messages;
    QObject::connect(edit.get(), &CodeEdit::message, [&](const QString& text) { messages << text; });
    // A busy server is not even asked for its lock, so 0 attempts. A free or a locked one is asked
    // once by each command; with three commands the count is 3.
    struct Case {
        bool busy;
        bool locked;
        int lockAttempts;
    } const cases[] = {{true, false, 0}, {false, true, 1}, {false, false, 1}};
    for (const Case& c : cases) {
        clang.busy = c.busy;
        clang.locked = c.locked;
        clang.lockAttempts = 0;
        messages.clear();
        // The line is 1-based here and 0-based in the caret: (3, 0) is P(2, 0). Finding no
        // function leaves the caret there, and both directions report with the same text.
        edit->moveCaretTo(3, 0);
        edit->findNextFunction();
        edit->findPrevFunction();
        EXPECT_EQ(messages, QStringList({"No next procedure", "No next procedure"})) << c.busy << c.locked;
        EXPECT_EQ(edit->caret, P(2, 0));
        edit->findReferences();
        EXPECT_EQ(clang.lockAttempts, 3 * c.lockAttempts) << c.busy << c.locked;
        EXPECT_EQ(clang.locked, c.locked) << "a lock taken is given back; one held by another stays";
    }
    g_clangInterface = saved;
}

TEST_F(NavigationTest, TheActionStripFollowsTheSelectionAndTheDebuggerState)
{
    QObject parent;
    Actions actions(&parent);
    TemporarySettings settings;
    auto edit = makeEditor({"alpha beta", "gamma"}, 10);
    // Finds strips by their object name among the top-level windows. Hidden ones are skipped, so a
    // closed strip that is not deleted yet does not count.
    auto strips = [] {
        QList<QWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("EditorHUD") && widget->isVisible())
                found << widget;
        }
        return found;
    };
    auto buttonNames = [](QWidget* strip) {
        QStringList names;
        for (QToolButton* button : strip->findChildren<QToolButton*>())
            names << button->objectName();
        return names;
    };
    environmentSettings()->textEditorMiniToolbar->setValue(QStringLiteral("false"));
    edit->showEditorHUD(QPoint(300, 200));
    EXPECT_TRUE(strips().isEmpty()) << "off: no strip";

    environmentSettings()->textEditorMiniToolbar->setValue(QStringLiteral("true"));
    // A selection within one line gets the go-to and find actions. The later one over two lines
    // gets indent, outdent and comment in their place; the three HTML actions come with both.
    edit->setSelection(CodeEditSelection(P(0, 0), P(0, 5)), true);
    edit->showEditorHUD(QPoint(300, 200));
    ASSERT_EQ(strips().size(), 1);
    QWidget* one = strips().first();
    EXPECT_EQ(buttonNames(one), QStringList({"EditGoToDefinition", "EditGoToDeclaration", "EditFindNextSelected",
                                             "HTMLBold", "HTMLItalic", "HTMLUnderline"}));
    // Asked for at (300, 200), the strip stands 46 pixels further left at the same height: 300 -
    // 46 = 254.
    EXPECT_EQ(one->pos(), QPoint(254, 200));
    one->close();
    // No event loop runs between the steps, so a deletion that closing has put off is carried out
    // here, before strips are counted again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    edit->setSelection(CodeEditSelection(P(0, 2), P(1, 3)), true);
    edit->showEditorHUD(QPoint(100, 50));
    ASSERT_EQ(strips().size(), 1);
    EXPECT_EQ(buttonNames(strips().first()),
              QStringList({"EditIndent", "EditOutdent", "EditComment", "HTMLBold", "HTMLItalic", "HTMLUnderline"}));
    strips().first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(NavigationTest, MarginClicksSetRemoveEnableAndDisableBreakpoints)
{
    auto edit = makeEditor(lineTexts(10), 10);
    edit->setIconGutterWidth(20);
    struct Case {
        int before;
        Qt::KeyboardModifiers modifiers;
        int after;
    };
    // A plain click sets a breakpoint on a line in state 1 and removes one in state 2, 3 or 4.
    // With Ctrl, states 0 and 1 become 2, states 2 and 3 change into each other, and 4 stays 4.
    const Case cases[] = {
        {1, Qt::NoModifier, 2},      {2, Qt::NoModifier, 1},      {3, Qt::NoModifier, 1},
        {4, Qt::NoModifier, 1},      {0, Qt::ControlModifier, 2}, {1, Qt::ControlModifier, 2},
        {2, Qt::ControlModifier, 3}, {3, Qt::ControlModifier, 2}, {4, Qt::ControlModifier, 4},
    };
    for (const Case& c : cases) {
        breakpoints.states = {{5, c.before}};
        breakpoints.told.clear();
        const QPoint at(5, edit->lineY(4) + 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          c.modifiers);
        QApplication::sendEvent(edit.get(), &press);
        // The release ends the click before the next case. The list must then hold exactly one
        // entry, so press and release together tell the window once.
        QMouseEvent release(QEvent::MouseButtonRelease, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            c.modifiers);
        QApplication::sendEvent(edit.get(), &release);
        EXPECT_EQ(breakpoints.told, (QList<QPair<int, int>>{{5, c.after}}))
            << "state " << c.before << " modifiers " << int(c.modifiers);
    }
}

TEST_F(NavigationTest, PaletteColoursBookmarkALineAndReloadingRestoresTheMarks)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/marks.c";
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(lineTexts(12).join('\n').toUtf8());
    }
    auto edit = makeEditor(QStringList(), 10);
    ASSERT_TRUE(edit->load(Path(file)));
    // Alt+click below the last line opens no palette but keeps the line.
    edit->setIconGutterWidth(20);
    // The last of the twelve lines has index 11; three line heights further down lies past the
    // text, and the line kept is 12 or more.
    const QPoint below(5, edit->lineY(11) + edit->lineHeight * 3);
    QMouseEvent alt(QEvent::MouseButtonPress, below, edit->mapToGlobal(below), Qt::LeftButton, Qt::LeftButton,
                    Qt::AltModifier);
    QApplication::sendEvent(edit.get(), &alt);
    EXPECT_GE(CodeEdit::bookmarkPaletteLine, 12);

    // The line is set by hand in place of another Alt+click. It is static, so the value counts for
    // whichever editor runs setBookmark next.
    CodeEdit::bookmarkPaletteLine = 7;
    QMetaObject::invokeMethod(edit.get(), "setBookmark", Q_ARG(QString, "Orange"));
    // Bit 0 says that the line has a bookmark, and the five bits from 16 up hold its colour.
    // Orange is 2, the same number the bookmarks window gets as fill.
    const int flags = edit->document.lineFlags(7);
    EXPECT_EQ(flags & 1, 1);
    EXPECT_EQ((flags >> 16) & 0x1F, 2);
    EXPECT_EQ(bookmarks.items, (QList<QPair<int, int>>{{7, 2}}));

    CodeEdit::bookmarkPaletteLine = 4;
    QMetaObject::invokeMethod(edit.get(), "setBookmark", Q_ARG(QString, "Red"));
    QMetaObject::invokeMethod(edit.get(), "setBookmark", Q_ARG(QString, "Clear"));
    EXPECT_EQ(edit->document.lineFlags(4) & 0x1F0001, 0);
    EXPECT_EQ(bookmarks.items, (QList<QPair<int, int>>{{7, 2}}));

    // A bookmark beyond the end of the file gets no mark.
    bookmarks.items << qMakePair(40, 3);
    auto again = makeEditor(QStringList(), 10);
    ASSERT_TRUE(again->load(Path(file)));
    EXPECT_EQ(again->bookmarkLines(), QVector<int>({7}));
    EXPECT_EQ((again->document.lineFlags(7) >> 16) & 0x1F, 2);
}

TEST_F(NavigationTest, BreakpointStatesAreCachedInTheLineMarksUntilInvalidated)
{
    auto edit = makeEditor(lineTexts(10), 10);
    breakpoints.states = {{3, 3}};
    breakpoints.traces = {{3, true}};
    bool trace = false;
    EXPECT_EQ(edit->breakpointState(2, edit->document.lineRecord(2), &trace), 3);
    EXPECT_TRUE(trace);
    EXPECT_EQ(edit->breakpointState(4, edit->document.lineRecord(4), &trace), 1);
    EXPECT_FALSE(trace);

    // The cache answers until the breakpoint window announces a change.
    breakpoints.states = {{3, 2}};
    breakpoints.traces.clear();
    // The number of questions so far. If it is the same after the next call, the answer came from
    // the line's marks, although the window would now say 2.
    const int asked = breakpoints.questions;
    EXPECT_EQ(edit->breakpointState(2, edit->document.lineRecord(2), &trace), 3);
    EXPECT_TRUE(trace);
    EXPECT_EQ(breakpoints.questions, asked);
    static_cast<CodeDocument*>(edit.get())->clearBreakpointMarks();
    EXPECT_EQ(edit->breakpointState(2, edit->document.lineRecord(2), &trace), 2);
    EXPECT_FALSE(trace);

    // Lines added or removed clear the cache as well.
    edit->breakpointState(2, edit->document.lineRecord(2), &trace);
    breakpoints.states = {{3, 4}};
    edit->moveCaretTo(1, 0);
    edit->insertMultilineText("new\nlines\n");
    EXPECT_EQ(edit->breakpointState(2, edit->document.lineRecord(2), &trace), 4);
}

TEST_F(NavigationTest, ARealCompileMarksItsWarningAndErrorLines)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/broken.c";
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("int f(int x)\n{\n    int unused; return x +;\n}\n\n\n\n\n\nint g;\n");
    }
    QProcess process;
    process.setWorkingDirectory(dir.path());
    const ProcessRun gcc = runProcess(process, "arm-none-eabi-gcc", {"-c", "-Wall", file, "-o", "/dev/null"}, 60000);
    ASSERT_NE(gcc.status, 0);
    QList<Bookmark> records;
    // Matches file, line, column, kind and text. Notes, source excerpts and the "In function"
    // lines of the compiler do not match and make no record.
    const QRegularExpression diagnostic("^(.*):(\\d+):(\\d+): (warning|error): (.*)$");
    for (const QString& line : QString::fromUtf8(gcc.err).split('\n')) {
        const QRegularExpressionMatch m = diagnostic.match(line);
        if (m.hasMatch())
            records << Bookmark(m.captured(1), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(5),
                                m.captured(4) == "warning" ? 3 : 4, 0, 0, QString(), 0);
    }
    ASSERT_GE(records.size(), 2) << gcc.err.toStdString();
    // Records of other lines, other files and no line leave no mark.
    records << Bookmark(file, 500, 1, "far away", 4, 0, 0, QString(), 0)
            << Bookmark(file, 0, 1, "no line", 4, 0, 0, QString(), 0)
            << Bookmark(file, -3, 1, "negative", 3, 0, 0, QString(), 0)
            << Bookmark(dir.path() + "/other.c", 1, 1, "other file", 4, 0, 0, QString(), 0);
    auto edit = makeEditor(QStringList(), 10);
    ASSERT_TRUE(edit->load(Path(file)));
    edit->document.setLineFlags(6, edit->document.lineFlags(6) | 2);
    std::map<int, int> expected;
    for (const Bookmark& record : records) {
        if (record.path == file && record.line >= 1 && record.line <= 10)
            expected[record.line - 1] |= record.kind == 3 ? 4 : 2;
    }
    ASSERT_EQ(expected[2], 6);
    edit->markBuildMessages(records);
    for (int n = 0; n < edit->lineCount(); ++n)
        EXPECT_EQ(edit->document.lineFlags(n) & 6, expected[n]) << "line " << n;
    // Clearing after a build leaves the other marks of a line alone.
    edit->document.setLineFlags(2, edit->document.lineFlags(2) | CodeEditLine::Bookmark);
    edit->clearDiagnosticMarks();
    for (int n = 0; n < edit->lineCount(); ++n)
        EXPECT_EQ(edit->document.lineFlags(n) & 7, n == 2 ? 1 : 0) << "line " << n;
}

TEST_F(NavigationTest, MarkupWrapsTheWordAndAHorizontalLineKeepsTheSelection)
{
    auto edit = makeEditor({"say hello now"}, 10);
    // Column 6 lies inside "hello" (columns 4 to 8). Without a selection the tags go around that
    // word, and a single undo takes both away.
    edit->moveCaretTo(1, 6);
    edit->bold();
    EXPECT_EQ(edit->document.lineText(0).toStdString(), "say <b>hello</b> now");
    edit->undo();
    EXPECT_EQ(edit->document.lineText(0).toStdString(), "say hello now");
    // The rule goes in at the caret, behind "say". The selected text is kept, not replaced, though
    // the selection itself is gone afterwards.
    edit->setSelection(CodeEditSelection(P(0, 0), P(0, 3)), true);
    edit->setCaretPosition(P(0, 3));
    edit->horizontalLine();
    EXPECT_EQ(edit->document.lineText(0).toStdString(), "say<hr/> hello now");
    EXPECT_FALSE(edit->hasSelection());
}

TEST_F(NavigationTest, DroppingADraggedSelectionMovesItWhereItWasDropped)
{
    auto edit = makeEditor({"zero", "one", "two", "three", "four", "five", "abcdefghijklmnop", "seven"}, 20);
    edit->setDragDropEditing(true);
    auto drop = [&](const P& at, Qt::DropAction action) {
        auto* mime = new QMimeData;
        mime->setText(edit->selectedText());
        // No mouse press started this drag, so its mode is set by hand. The drop has to put it
        // back to 0.
        edit->mouseSelectMode = 4;
        // Qt delivers moves and drops to the widget that accepted the enter.
        QDragEnterEvent enter(pointOf(edit.get(), at), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(edit.get(), &enter);
        QDropEvent event(pointOf(edit.get(), at), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton,
                         Qt::NoModifier);
        // The constructor takes the set of possible actions; which of them is carried out is
        // chosen here.
        event.setDropAction(action);
        QApplication::sendEvent(edit.get(), &event);
        delete mime;
    };
    // "five\nabc" moved from (5,0)-(6,3) to (6,10): it lands at the start
    // line, start column plus 7.
    edit->setSelection(CodeEditSelection(P(5, 0), P(6, 3)), true);
    drop(P(6, 10), Qt::MoveAction);
    EXPECT_TRUE(
        sameLines(edit->textLines(), {"zero", "one", "two", "three", "four", "defghijfive", "abcklmnop", "seven"}));
    EXPECT_EQ(edit->mouseSelectMode, 0);

    // Dropped on itself: nothing changes and the selection goes.
    const QStringList before = edit->textLines();
    edit->setSelection(CodeEditSelection(P(1, 0), P(2, 2)), true);
    // (1, 2) lies inside the selection from (1, 0) to (2, 2).
    drop(P(1, 2), Qt::MoveAction);
    EXPECT_EQ(edit->textLines(), before);
    EXPECT_FALSE(edit->hasSelection());

    // A copy to a later line leaves the original.
    edit->setSelection(CodeEditSelection(P(0, 0), P(0, 4)), true);
    // The original stays in place with a copy, so the target needs no correction: "zero" goes in
    // at column 0 of "three".
    drop(P(3, 0), Qt::CopyAction);
    EXPECT_EQ(edit->document.lineText(0).toStdString(), "zero");
    EXPECT_EQ(edit->document.lineText(3).toStdString(), "zerothree");
}

TEST_F(NavigationTest, HoveringADragOnTheFirstVisibleLineScrollsOneLinePer51Ms)
{
    auto edit = makeEditor(lineTexts(100), 20);
    edit->setDragDropEditing(true);
    // Starting at 50 leaves lines above to scroll to.
    edit->setTopLine(50);
    QMimeData mime;
    mime.setText("x");
    QDragEnterEvent enter(QPoint(edit->gutterWidth() + 20, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.get(), &enter);
    auto move = [&] {
        QDragMoveEvent event(QPoint(edit->gutterWidth() + 20, 2), Qt::CopyAction, &mime, Qt::LeftButton,
                             Qt::NoModifier);
        QApplication::sendEvent(edit.get(), &event);
    };
    // Twenty moves in a quick burst scroll one line, from 50 to 49, as time limits the scrolling
    // and not the number of events. After a pause of 60 ms, longer than the 51, the next burst
    // scrolls one more.
    for (int i = 0; i < 20; ++i)
        move();
    EXPECT_EQ(edit->topLine(), 49);
    QThread::msleep(60);
    for (int i = 0; i < 20; ++i)
        move();
    EXPECT_EQ(edit->topLine(), 48);
}

TEST_F(NavigationTest, CompareToDiskShowsTheLinesThatDiffFindsChanged)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/main.c";
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(lineTexts(30).join('\n').toUtf8() + "\n");
    }
    auto edit = makeEditor(QStringList(), 10);
    ASSERT_TRUE(edit->load(Path(file)));
    edit->moveCaretTo(5, 0);
    edit->insertMultilineText("inserted\n");
    edit->moveCaretTo(20, 4);
    edit->insertMultilineText("changed ");
    edit->compareToDisk();
    EXPECT_EQ(diffs.titles,
              QStringList({"main.c (in editor)", "main.c (on disk)", "Comparing editor copy of main.c and disk copy"}));
    // The two sides differ where diff finds the buffer and the file differ.
    auto write = [&](const QString& name, const QStringList& lines) {
        QFile out(dir.path() + "/" + name);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(lines.join('\n').toUtf8());
        return out.fileName();
    };
    ASSERT_TRUE(edit->saveCopyTo(Path(dir.path() + "/buffer")));
    QProcess first;
    QProcess second;
    // Plain diff output names no files, so the result for the two sides shown can be compared as
    // text with the result for the saved buffer and the disk file.
    const ProcessRun shown = runProcess(first, "diff", {write("left", diffs.left), write("right", diffs.right)}, 30000);
    const ProcessRun real = runProcess(second, "diff", {dir.path() + "/buffer", file}, 30000);
    EXPECT_EQ(shown.out.toStdString(), real.out.toStdString());
    // Two empty outputs would be equal as well; this shows that a difference was found.
    EXPECT_TRUE(shown.out.contains("inserted"));
}

// Outside bytes: a binary file compares equal to its own unchanged buffer, a
// file of a million lines compares in bounded time, and a file past the size
// bound is not read at all.
TEST_F(NavigationTest, CompareToDiskOnBinaryHugeAndOversizedFiles)
{
    QTemporaryDir dir;
    const QString binary = dir.path() + "/blob.bin";
    {
        QByteArray bytes;
        // A fixed seed gives the same bytes in each run. The state wraps at 32 bits, and its top
        // byte is used.
        quint32 state = 7;
        for (int i = 0; i < 65536; ++i) {
            state = state * 1664525u + 1013904223u;
            // No carriage return: mixed line ends would ask the user.
            const char byte = char(state >> 24);
            bytes.append(byte == '\r' ? '\n' : byte);
        }
        bytes.append("\n\xff\xfe\0\0tail", 11);
        QFile out(binary);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    auto blob = makeEditor(QStringList(), 10);
    ASSERT_TRUE(blob->load(Path(binary)));
    blob->compareToDisk();
    EXPECT_EQ(diffs.left.size(), blob->lineCount());
    EXPECT_TRUE(diffs.left == diffs.right) << "an unchanged buffer shows no difference";

    const QString huge = dir.path() + "/huge.c";
    {
        QFile out(huge);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(lineTexts(1000000).join('\n').toUtf8() + "\n");
    }
    auto big = makeEditor(QStringList(), 10);
    ASSERT_TRUE(big->load(Path(huge)));
    big->moveCaretTo(500000, 0);
    big->insertMultilineText("changed ");
    QElapsedTimer clock;
    // Started after loading and editing, so that the comparison alone is timed.
    clock.start();
    big->compareToDisk();
    EXPECT_LT(clock.elapsed(), 10000);
    // The loop below reads both lists with one index, so their sizes have to agree first.
    ASSERT_EQ(diffs.right.size(), diffs.left.size());
    int differing = 0;
    for (int i = 0; i < diffs.left.size(); ++i)
        differing += diffs.left.at(i) != diffs.right.at(i);
    EXPECT_EQ(differing, 1);
    EXPECT_TRUE(diffs.left.at(499999).startsWith(QLatin1String("changed ")));

    // The bound is static and holds for all editors, so it is put back straight after the one
    // call. The editor's side is still passed on in full; the disk side is empty.
    const qint64 bound = CodeEdit::maximumFileSize;
    CodeEdit::maximumFileSize = 1000;
    big->compareToDisk();
    CodeEdit::maximumFileSize = bound;
    EXPECT_TRUE(diffs.right.isEmpty()) << "past the bound the disk copy is not read";
    EXPECT_EQ(diffs.left.size(), big->lineCount());
}

// White space is trimmed and its runs become one space; of 25 letters the first 20 stay, followed
// by three dots. An empty word gives an empty text without quotes, and "&" is left single.
TEST(NavigationSupportTest, ContextMenuArgumentQuotesAndShortensTheWord)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"buffer", "\"buffer\""},
        {"  a \t b  ", "\"a b\""},
        {"abcdefghijklmnopqrstuvwxy", "\"abcdefghijklmnopqrst...\""},
        {"a&b", "\"a&b\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contextMenuArgument(c.first).toStdString(), c.second);
}

} // namespace
