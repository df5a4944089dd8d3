// The bookmarks window on the real main window: line tracking driven by a
// real editor (with vim's marks as the oracle), going through bookmarks,
// numbered bookmarks, order, the session element and deleting all.

#include "windows/search/NavigationWindowsInstaller.h"
#include "windows/search/bookmarks/BookmarkEditDialog.h"
#include "windows/search/bookmarks/BookmarksWindow.h"

#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "app/session/MainWindowSessionHost.h"
#include "app/session/SessionDocument.h"
#include "editor/CodeEdit.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/style/PaletteStrip.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "help/BookmarkDragObject.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include "MainWindowTestSupport.h"

#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <tuple>

using windowtest::MainWindowTest;

namespace {

void writeLines(const QString& path, int count)
{
    QFile file(path);
    // ASSERT_TRUE returns from the enclosing function, so it needs a void one. openEditor()
    // returns a pointer and therefore uses EXPECT_TRUE.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 1; i <= count; ++i)
        file.write(QStringLiteral("line %1 of the file\n").arg(i).toUtf8());
}

// The list with its drag payload open to the test.
class DraggingList : public BookmarkListView {
public:
    // Without a parent the list can live on a test's stack, apart from the main window.
    DraggingList() : BookmarkListView(nullptr, "drag-list") {}
    using BookmarkListView::dragObject;
};

class BookmarksWindowTest : public MainWindowTest {
protected:
    // The order matters: the base fixture comes first, then the main window, then the navigation
    // windows installed into it, and only then is instance() asked for the bookmarks window.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow(true);
        installNavigationWindows(window.get());
        bookmarks = BookmarksWindow::instance();
        ASSERT_TRUE(bookmarks);
        a = tree.path() + QStringLiteral("/a.c");
        b = tree.path() + QStringLiteral("/b.c");
        writeLines(a, 30);
        writeLines(b, 30);
    }
    void TearDown() override
    {
        // A test's hook may capture its own locals by reference, as the one that counts questions
        // does, so the hook must be gone before the base class tears down.
        setMessageBoxTestHook({});
        MainWindowTest::TearDown();
    }

    // Loads the file before handing the editor to the window, so the window gets an editor that
    // already has its path and text. Tests that type or set the caret afterwards rely on this
    // editor being the one the bookmarks window works with.
    CodeEdit* openEditor(const QString& path)
    {
        auto* editor = new CodeEdit(window.get());
        EXPECT_TRUE(editor->load(Path(path)));
        window->addEditor(editor);
        return editor;
    }

    // Returns zero-based lines in the order bookmarksInDocument() gives them, so comparisons with
    // a list check the order as well as the values.
    QList<int> linesOf(const QString& path) const
    {
        QList<int> lines;
        for (BookmarkItem* row : bookmarks->bookmarksInDocument(Path(path)))
            lines.append(row->line());
        return lines;
    }

    // Walks the top-level items in view order, so an index in the result is a position on screen
    // and shows the current sorting.
    QList<BookmarkItem*> rows() const
    {
        QList<BookmarkItem*> all;
        for (Q3ListViewItem* item = bookmarks->listView()->firstChild(); item; item = item->nextSibling())
            all.append(dynamic_cast<BookmarkItem*>(item));
        return all;
    }

    // Calls the slot by name through the meta-object system. Renaming the slot or changing its
    // argument types still compiles here, and shows up only as failing expectations in the test.
    void linesChanged(const QString& path, int line, int delta)
    {
        QMetaObject::invokeMethod(bookmarks, "editorLinesChanged", Q_ARG(Path, Path(path)), Q_ARG(int, line),
                                  Q_ARG(int, delta));
    }

    // Looks at the bookmark bit alone. The colour sits in higher bits of the same flags and is
    // compared separately where it matters.
    static bool marked(CodeEdit* editor, int line) { return editor->document.lineFlags(line) & CodeEditLine::Bookmark; }

    QTemporaryDir tree;
    BookmarksWindow* bookmarks = nullptr;
    QString a;
    QString b;
};

// Sends line changes straight to the window without editing any text, which separates the
// arithmetic on rows from the editor's behaviour.
TEST_F(BookmarksWindowTest, LineChangesMoveAndRemoveRowsOfOneDocument)
{
    CodeEdit* editor = openEditor(a);
    for (int line : {4, 9, 10, 12})
        bookmarks->addBookmark(Path(a), line, -1, 0, 5);
    bookmarks->addBookmark(Path(b), 10, -1, 0, 5);

    linesChanged(a, 10, -2);
    EXPECT_EQ(linesOf(a), (QList<int>{4, 10}));
    // The deleted lines are gone from the editor already: their marks stay.
    EXPECT_TRUE(marked(editor, 9));
    EXPECT_TRUE(marked(editor, 10));
    // One line inserted at 5 pushes the row on 10 to 11 and leaves the row on 4 alone.
    linesChanged(a, 5, 1);
    EXPECT_EQ(linesOf(a), (QList<int>{4, 11}));
    // A change of zero lines must neither move nor remove a row.
    linesChanged(a, 5, 0);
    EXPECT_EQ(linesOf(a), (QList<int>{4, 11}));
    EXPECT_EQ(linesOf(b), (QList<int>{10}));
    // The row's text is the bookmarked line, simplified.
    EXPECT_EQ(bookmarks->bookmarksInDocument(Path(a)).first()->extra(), QStringLiteral("line 5 of the file"));
}

// The same edits typed into a real editor and run by vim on a copy of the
// file with marks on the same lines: the surviving bookmarks end where vim's
// marks do.
TEST_F(BookmarksWindowTest, TypedEditsMoveBookmarksLikeVimMarks)
{
    // findExecutable() returns an empty string for a program it cannot find, so vim.tiny is
    // preferred, vim is second, and the test is skipped when neither exists.
    const QString vim = QStandardPaths::findExecutable(QStringLiteral("vim.tiny")).isEmpty()
                            ? QStandardPaths::findExecutable(QStringLiteral("vim"))
                            : QStandardPaths::findExecutable(QStringLiteral("vim.tiny"));
    if (vim.isEmpty())
        GTEST_SKIP() << "vim is not installed";
    const QString copy = tree.path() + QStringLiteral("/vim.c");
    // Copied before the typing starts, so vim begins with the same text as the editor.
    QFile::copy(a, copy);

    CodeEdit* editor = openEditor(a);
    const QList<int> marks = {4, 9, 10, 12, 20};
    for (int line : marks)
        bookmarks->addBookmark(Path(a), line, -1, 0, 5);

    // Places the caret and then runs the key presses, so each edit states its own starting point
    // and does not depend on where the previous one ended.
    auto type = [&](int line, int column, auto keys) {
        editor->setCaretPosition(CodeBufferPosition(line, column));
        keys();
    };
    // Two lines opened below line 2 (one-based).
    type(1, 99, [&] {
        // End puts the caret at the end of the line, so the following Return opens a new line
        // below instead of splitting this one.
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("new"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("new"));
    });
    // Lines 12 and 13 (one-based, after the insert) deleted from the end of
    // line 11, as a whole-line delete.
    type(10, 99, [&] {
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(editor, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
    });
    // Enter in the middle of the line that was line 21 (now 21 again).
    type(20, 4, [&] { QTest::keyClick(editor, Qt::Key_Return); });

    QByteArray script;
    const char names[] = "abcde";
    // Vim counts lines from 1, hence the added one: the bookmark on 4 becomes ":5mark a".
    for (int i = 0; i < marks.size(); ++i)
        script += QStringLiteral(":%1mark %2\n").arg(marks.at(i) + 1).arg(QLatin1Char(names[i])).toUtf8();
    // The same three edits in the same order as typed; 12, 13 and 21 are only right once the
    // earlier edits have run. In a vim replacement \r breaks the line, and the last command splits
    // behind "line" just as the Enter key did.
    script += ":2s/$/\\rnew\\rnew/\n:12,13d\n:21s/^\\(line\\)/\\1\\r/\n";
    for (int i = 0; i < marks.size(); ++i)
        script += QStringLiteral(":'%1s/^/@%1:/\n").arg(QLatin1Char(names[i])).toUtf8();
    script += ":wq\n";
    QProcess process;
    // Vim starts without a vimrc, so a user's settings cannot change the result, and runs in
    // silent ex mode, which reads its commands from standard input.
    process.start(vim,
                  {QStringLiteral("-u"), QStringLiteral("NONE"), QStringLiteral("-es"), QStringLiteral("-N"), copy});
    process.write(script);
    // Ends vim's input after the script, so it cannot sit waiting for more commands.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(20000));

    QFile result(copy);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QStringList vimLines = QString::fromUtf8(result.readAll()).split(QLatin1Char('\n'));
    QMap<int, QString> vimMarks;
    // The index in the split text is zero-based like a row's line, so the two can be compared
    // directly. mid(3) cuts off the three characters of a prefix such as "@a:".
    for (int i = 0; i < vimLines.size(); ++i)
        if (vimLines.at(i).startsWith(QLatin1Char('@')))
            vimMarks.insert(i, vimLines.at(i).mid(3));
    QList<int> expected;
    for (BookmarkItem* row : bookmarks->bookmarksInDocument(Path(a)))
        expected.append(row->line());
    // Three marks survive in the bookmarks window: the deleted lines' rows go.
    ASSERT_EQ(expected.size(), 3);
    // Checks both the position and the text, so a bookmark must sit on a line vim marked and that
    // line must read the same in both programs.
    for (int line : expected) {
        EXPECT_TRUE(vimMarks.contains(line)) << "bookmark on line " << line;
        EXPECT_EQ(editor->document.lineText(line), vimMarks.value(line)) << "line " << line;
    }
}

// Follows next and previous over the whole list first, then within the current document, where the
// caret decides the starting point.
TEST_F(BookmarksWindowTest, GoingThroughBookmarksWrapsWithMessages)
{
    QSignalSpy messages(bookmarks, &BookmarksWindow::message);
    QList<Bookmark> located;
    QObject::connect(bookmarks, &BookmarksWindow::locateBookmark, [&](const Bookmark& mark) { located.append(mark); });
    // An empty list locates nothing and sends a message instead. takeFirst() removes it from the
    // spy, so the later check reads a new one.
    bookmarks->nextBookmark();
    EXPECT_EQ(messages.takeFirst().at(0).toString(), QStringLiteral("No bookmarks"));

    for (int line : {3, 7, 11})
        bookmarks->addBookmark(Path(a), line, -1, 0, 5);
    const auto lastLine = [&] { return located.last().line; };
    const auto lastTitle = [&] { return located.last().title; };

    bookmarks->prevBookmark();
    EXPECT_EQ(lastLine(), 12);
    EXPECT_EQ(lastTitle(), QStringLiteral("Search wrapped, now at last bookmark"));
    bookmarks->nextBookmark();
    EXPECT_EQ(lastLine(), 4);
    EXPECT_EQ(lastTitle(), QStringLiteral("Search wrapped, now at first bookmark"));
    bookmarks->nextBookmark();
    EXPECT_EQ(lastLine(), 8);
    EXPECT_EQ(lastTitle(), QStringLiteral("At ''"));

    // Fresh window state: next takes the first row without a message.
    bookmarks->removeBookmark(bookmarks->currentBookmark());
    bookmarks->clearAllBookmarks(true);
    bookmarks->addBookmark(Path(a), 3, -1, 0, 5);
    EXPECT_EQ(bookmarks->currentBookmark(), nullptr);
    bookmarks->nextBookmark();
    EXPECT_EQ(lastTitle(), QStringLiteral("At ''"));

    // The current document is now b, which has no rows although a still has one. The in-document
    // commands must therefore look at the editor's file and not at the list as a whole.
    CodeEdit* editor = openEditor(b);
    bookmarks->nextBookmarkInDocument();
    EXPECT_EQ(messages.takeLast().at(0).toString(), QStringLiteral("No bookmarks in document"));
    bookmarks->addBookmark(Path(b), 5, -1, 0, 5);
    bookmarks->addBookmark(Path(b), 15, -1, 0, 5);
    // The caret is on the last bookmarked line itself. Next looks behind the caret, finds nothing
    // and wraps to row 5, announced as 6.
    editor->setCaretPosition(CodeBufferPosition(15, 0));
    bookmarks->nextBookmarkInDocument();
    EXPECT_EQ(lastLine(), 6);
    EXPECT_EQ(lastTitle(), QStringLiteral("Search wrapped, now at first bookmark"));
    editor->setCaretPosition(CodeBufferPosition(0, 0));
    bookmarks->prevBookmarkInDocument();
    EXPECT_EQ(lastLine(), 16);
    EXPECT_EQ(lastTitle(), QStringLiteral("Search wrapped, now at last bookmark"));
    // Going to a bookmark moved the caret there.
    editor->setCaretPosition(CodeBufferPosition(0, 0));
    bookmarks->nextBookmarkInDocument();
    EXPECT_EQ(lastLine(), 6);
    EXPECT_EQ(lastTitle(), QStringLiteral("At ''"));
}

// Covers two rules: a numbered bookmark exists once and moves when dropped again, and a line holds
// at most one bookmark, the newer one replacing the older.
TEST_F(BookmarksWindowTest, NumberedBookmarksMoveAndLinesHoldOneBookmark)
{
    CodeEdit* editor = openEditor(a);
    editor->setCaretPosition(CodeBufferPosition(2, 0));
    bookmarks->dropBookmark3();
    editor->setCaretPosition(CodeBufferPosition(6, 0));
    bookmarks->dropBookmark3();
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().first()->line(), 6);
    // Numbered bookmarks carry negative numbers, here -3 for dropBookmark3(), while ordinary ones
    // get a positive sequence number, which is how the two are told apart below.
    EXPECT_EQ(rows().first()->number(), -3);
    EXPECT_FALSE(marked(editor, 2));
    EXPECT_TRUE(marked(editor, 6));

    // An ordinary bookmark on that line replaces the numbered one.
    bookmarks->addBookmark(Path(a), 6, -1, 0, 8);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_GT(rows().first()->number(), 0);
    EXPECT_EQ(bookmarks->findNumberedBookmark(-3), nullptr);
    // The editor's line holds the bookmark bit and the colour in bits 16 to 20.
    EXPECT_EQ(editor->document.lineFlags(6) & 0x1F0001, (8 << 16) | 1);
    // Colour 0 clears the bit and the colour on the editor's line. The row itself remains until
    // removeBookmark() takes it away below.
    editor->seekLine(6, 0);
    EXPECT_EQ(editor->document.lineFlags(6) & 0x1F0001, 0);

    // Through the search service, as the editor's bookmark toggle reaches it.
    services().search()->addBookmark(a, 9, 0, 0, 4);
    services().search()->removeBookmark(a, 6);
    EXPECT_EQ(linesOf(a), (QList<int>{9}));
    // Each pair is the zero-based line and the colour.
    EXPECT_EQ(services().search()->documentBookmarks(a), (QList<QPair<int, int>>{{9, 4}}));
}

// Rows are added in an order that differs from the sorted one, so insertion order cannot pass for
// sorting.
TEST_F(BookmarksWindowTest, RowsSortByColourPathLineAndText)
{
    BookmarkItem* green = bookmarks->addBookmark(Path(b), 1, -1, 0, 5);
    BookmarkItem* redB = bookmarks->addBookmark(Path(b), 1 + 1, -1, 0, 1);
    BookmarkItem* redA2 = bookmarks->addBookmark(Path(a), 7, -1, 0, 1);
    BookmarkItem* redA1 = bookmarks->addBookmark(Path(a), 3, -1, 0, 1);
    EXPECT_EQ(rows(), (QList<BookmarkItem*>{redA1, redA2, redB, green}));
    EXPECT_EQ(redA1->text(1), QStringLiteral("a.c : 4"));

    // Paths compare by character codes: "B" sorts before "a".
    BookmarkItem* upper = bookmarks->addBookmark(Path(tree.path() + QStringLiteral("/B.c")), 0, -1, 0, 1);
    EXPECT_EQ(rows().first(), upper);

    // Writing number through the property re-sorts at once, even by a text
    // column.
    bookmarks->listView()->setSorting(1, true);
    // Writing the line leaves the row where it was, and the write to number below is what sorts
    // the list again.
    redA1->setProperty("line", 50);
    EXPECT_NE(rows().indexOf(redA1), 2);
    redA1->setProperty("number", 99);
    EXPECT_EQ(rows().indexOf(redA1), 2);
}

TEST_F(BookmarksWindowTest, SessionElementsRoundTripAndBadInputIsContained)
{
    CodeEdit* editor = openEditor(a);
    BookmarkItem* first = bookmarks->addBookmark(Path(a), 4, -1, 0, 5);
    first->setExtra(QStringLiteral("int x;"));
    // Column, number and colour all differ from the first row, so a mixed-up or dropped attribute
    // shows in the snapshot comparison.
    bookmarks->addBookmark(Path(b), 9, 3, -2, 21);

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Bookmarks"));
    document.appendChild(element);
    bookmarks->saveSession(document, element, QStringLiteral("/unused"));
    // The first child is the row of a.c, since its colour 5 sorts before 21.
    const QDomElement saved = element.firstChildElement();
    EXPECT_EQ(saved.tagName(), QStringLiteral("BookmarkItem"));
    for (const char* name : {"objectName", "extra", "path", "line", "column", "number", "color"})
        EXPECT_TRUE(saved.hasAttribute(QString::fromLatin1(name))) << name;
    EXPECT_EQ(saved.attribute(QStringLiteral("path")), a);
    EXPECT_EQ(saved.attribute(QStringLiteral("column")), QStringLiteral("-1"));

    QFile xml(tree.path() + QStringLiteral("/session.xml"));
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write(document.toByteArray());
    xml.close();
    // This step needs xmllint: waitForFinished() returns false when the program could not start,
    // and the test then stops.
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xml.fileName()});
    ASSERT_TRUE(xmllint.waitForFinished(10000));
    EXPECT_EQ(xmllint.exitCode(), 0);

    // Compares rows by value because restoring replaces them, so pointers taken earlier cannot
    // serve for the comparison.
    const auto snapshot = [&] {
        QStringList texts;
        for (BookmarkItem* row : rows())
            texts.append(QStringLiteral("%1|%2|%3|%4|%5|%6")
                             .arg(row->extra(), row->path())
                             .arg(row->line())
                             .arg(row->column())
                             .arg(row->number())
                             .arg(row->color()));
        return texts;
    };
    const QStringList before = snapshot();
    // Added after saving, so it must be missing after the restore. Its number also records where
    // the sequence counter stands.
    const int counter = bookmarks->addBookmark(Path(b), 20, -1, 0, 5)->number();
    // Clears the editor's mark by hand; otherwise a leftover mark could not be told from one set
    // by restoring.
    editor->seekLine(4, 0);
    bookmarks->restoreSession(document, element, QString());
    EXPECT_EQ(snapshot(), before);
    // Restoring marks no editor line and leaves the sequence counter alone.
    EXPECT_FALSE(marked(editor, 4));
    EXPECT_EQ(bookmarks->addBookmark(Path(b), 21, -1, 0, 5)->number(), counter + 1);

    QDomDocument hostile;
    // Well-formed XML with bad content: a foreign tag, a line too large for an int, colours on
    // both sides of the range, a word as number, and a stray text node.
    ASSERT_TRUE(hostile.setContent(
        QStringLiteral("<Bookmarks><Other path='x' line='3' color='4'/>"
                       "<BookmarkItem line='99999999999' color='-5' number='abc'/>"
                       "<BookmarkItem color='300' line='2' line2='x'/><BookmarkItem/>text</Bookmarks>")));
    QDomElement root = hostile.documentElement();
    bookmarks->restoreSession(hostile, root, QString());
    const QList<BookmarkItem*> restored = rows();
    // Each of the root's five child nodes yields a row, the foreign element and the text node
    // included.
    ASSERT_EQ(restored.size(), 5);
    // Counts rows that hold nothing but defaults. The foreign element is among them, so its path,
    // line and colour are ignored even though the names match.
    int plain = 0;
    for (BookmarkItem* row : restored) {
        EXPECT_GE(row->color(), 0);
        EXPECT_LE(row->color(), 25);
        if (row->path().isEmpty() && row->line() == -1 && row->column() == -1 && row->number() == 0 &&
            row->color() == 0)
            ++plain;
    }
    // The foreign element, the empty element and the text node read nothing.
    EXPECT_EQ(plain, 3);

    // Restoring from an element without children empties the list instead of leaving the old rows.
    QDomElement empty = document.createElement(QStringLiteral("Bookmarks"));
    bookmarks->restoreSession(document, empty, QString());
    EXPECT_TRUE(rows().isEmpty());
}

// The editor's line mark: bit 0 and the colour in bits 16 to 20; a line
// number equal to the line count marks nothing.
TEST_F(BookmarksWindowTest, SeekLineMarksTheColourBitsOfOneLine)
{
    CodeEdit* editor = openEditor(a);
    const int count = editor->document.lineCount();
    const auto flagsOf = [&](int line) { return editor->document.lineFlags(line); };
    // Kept to show later that marking one line past the end does not spill over onto the last
    // line.
    const unsigned before = flagsOf(count - 1);
    // The colours are set one after another without clearing, so each must replace the one before.
    // Merging the bits would turn 21 followed by 25 into 29.
    for (const int colour : {1, 5, 21, 25}) {
        editor->seekLine(4, colour);
        EXPECT_TRUE(flagsOf(4) & CodeEditLine::Bookmark) << colour;
        EXPECT_EQ((flagsOf(4) >> 16) & 0x1f, unsigned(colour)) << colour;
        EXPECT_FALSE(flagsOf(3) & CodeEditLine::Bookmark);
        EXPECT_FALSE(flagsOf(5) & CodeEditLine::Bookmark);
    }
    editor->seekLine(4, 0);
    EXPECT_FALSE(flagsOf(4) & CodeEditLine::Bookmark);
    EXPECT_EQ((flagsOf(4) >> 16) & 0x1f, 0u);
    // Valid lines run from 0 to count - 1, so count is the first one out of range.
    editor->seekLine(count, 7);
    EXPECT_EQ(flagsOf(count - 1), before);
    for (int line = 0; line < count; ++line)
        EXPECT_FALSE(flagsOf(line) & CodeEditLine::Bookmark) << line;
}

// A large session restores in one sort, not one per row.
TEST_F(BookmarksWindowTest, LargeSessionRestoresInBoundedTime)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Bookmarks"));
    document.appendChild(element);
    constexpr int kRows = 100000;
    // Lines fall while files alternate and colours cycle, so the elements arrive far from sorted
    // order.
    for (int i = 0; i < kRows; ++i) {
        QDomElement row = document.createElement(QStringLiteral("BookmarkItem"));
        row.setAttribute(QStringLiteral("path"), i % 2 ? a : b);
        row.setAttribute(QStringLiteral("line"), kRows - i);
        row.setAttribute(QStringLiteral("column"), -1);
        row.setAttribute(QStringLiteral("number"), i % 10);
        row.setAttribute(QStringLiteral("color"), i % 26);
        element.appendChild(row);
    }
    // Starts after the document is built, so the limit covers the restore and the walk in rows(),
    // not the making of the XML.
    QElapsedTimer timer;
    timer.start();
    bookmarks->restoreSession(document, element, QString());
    const QList<BookmarkItem*> restored = rows();
    EXPECT_LT(timer.elapsed(), 20000);
    ASSERT_EQ(restored.size(), kRows);
    // Still in order: colour, then path, then line.
    for (int i = 1; i < restored.size(); ++i) {
        const BookmarkItem* x = restored.at(i - 1);
        const BookmarkItem* y = restored.at(i);
        // Tuples compare from left to right, the same precedence as the sort. Equal neighbours are
        // allowed, and the first pair out of order stops the test.
        ASSERT_LE(std::make_tuple(x->color(), x->path(), x->line()), std::make_tuple(y->color(), y->path(), y->line()))
            << i;
    }
    // Clearing gets its own limit, since deleting many rows one by one could be slow independently
    // of restoring.
    timer.restart();
    bookmarks->clearAllBookmarks(true);
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(BookmarksWindowTest, DeletingAllAsksUntilTheBoxIsSwitchedOff)
{
    for (int line : {1, 2, 3})
        bookmarks->addBookmark(Path(a), line, -1, 0, 5);
    QStringList asked;
    setMessageBoxTestHook([&](const QString& heading, const QString& text) {
        asked.append(heading + QLatin1Char('|') + text);
        // The answer 2 declines, so the three rows stay.
        return 2;
    });
    bookmarks->clearAllBookmarks();
    EXPECT_EQ(rows().size(), 3);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().startsWith(
        QStringLiteral("Delete all bookmarks|Are you sure you wish to delete all bookmarks from the ")));

    EnvironmentPropertyValue* setting = bookmarks->autoconfirmDelete();
    EXPECT_EQ(setting->propertyClass()->name(), QStringLiteral("Windows/Bookmarks/Autoconfirm Delete"));
    // False means that no question is asked: the next call deletes at once and the number of
    // questions stays at one.
    setting->setBoolValue(false);
    bookmarks->clearAllBookmarks();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(asked.size(), 1);

    // A second window whose caption differs only by "&" shares the answer.
    BookmarksWindow second(QStringLiteral("Book&marks"), window.get(), "SecondBookmarks");
    EXPECT_FALSE(second.autoconfirmDelete()->boolValue());
}

TEST_F(BookmarksWindowTest, PaletteOffersTwentyColoursAndClearKeepsTheRow)
{
    CodeEdit* editor = openEditor(a);
    BookmarkItem* row = bookmarks->addBookmark(Path(a), 5, -1, 0, 5);
    PaletteStrip* palette = bookmarks->defaultFillButton()->menu()->findChild<PaletteStrip*>();
    ASSERT_TRUE(palette);
    QStringList names;
    for (QToolButton* button : palette->findChildren<QToolButton*>())
        names.append(button->text());
    // Twenty colours plus the Clear button, which comes last. The five names below are colours the
    // strip leaves out.
    EXPECT_EQ(names.size(), 21);
    EXPECT_EQ(names.last(), QStringLiteral("Clear"));
    for (const char* left : {"Steel", "Dark Steel", "Gray", "Dark Gray", "Charcoal"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(left))) << left;

    // setBookmarkFlag() works on the selection, so the row has to be selected first.
    bookmarks->listView()->setSelected(row, true);
    bookmarks->setBookmarkFlag(QStringLiteral("Dark Blue"));
    // The colour number 23 is higher than the count of colours offered, so it is not a position
    // within this strip.
    EXPECT_EQ(row->color(), 23);
    // Clear sets colour 0, which takes the mark off the editor's line but keeps the row in the
    // list.
    bookmarks->setBookmarkFlag(QStringLiteral("Clear"));
    EXPECT_EQ(row->color(), 0);
    EXPECT_FALSE(marked(editor, 5));
    EXPECT_EQ(rows().size(), 1);
}

// The edit command shows the row; an accepted dialog changes nothing.
TEST_F(BookmarksWindowTest, EditingARowShowsItAndOkChangesNothing)
{
    BookmarkItem* row = bookmarks->addBookmark(Path(a), 4, -1, 0, 5);
    row->setExtra(QStringLiteral("int x;"));
    // editBookmark() takes its row from the list's current item.
    bookmarks->listView()->setCurrentItem(row);
    QString shownTitle;
    // Queued before the dialog opens, because editBookmark() blocks until it closes. The timer
    // fires inside the dialog's own event loop and accepts it from there.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<BookmarkEditDialog*>(QApplication::activeModalWidget());
        // If no such dialog is up, shownTitle stays empty and the expectation after editBookmark()
        // fails.
        if (!dialog)
            return;
        shownTitle = dialog->titleEdit()->text();
        dialog->titleEdit()->setText(QStringLiteral("changed"));
        dialog->accept();
    });
    bookmarks->editBookmark();
    EXPECT_EQ(shownTitle, QStringLiteral("int x;"));
    EXPECT_EQ(row->extra(), QStringLiteral("int x;"));
    EXPECT_EQ(rows().size(), 1);
}

// Bookmarks set in an editor, moved by typing above them, written into the
// main window's session file and read back after the window forgot them.
TEST_F(BookmarksWindowTest, SessionFileKeepsMovedBookmarksWithTheirColours)
{
    CodeEdit* editor = openEditor(a);
    bookmarks->addBookmark(Path(a), 6, -1, 0, 1);
    bookmarks->addBookmark(Path(a), 9, -1, 0, 23);
    editor->setCaretPosition(CodeBufferPosition(0, 0));
    QTest::keyClicks(editor, QStringLiteral("// header"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Return);

    MainWindowSessionHost host(window.get());
    const QString session = tree.path() + QStringLiteral("/a.qvSession");
    ASSERT_TRUE(writeSessionFile(host, session));
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), session});
    ASSERT_TRUE(xmllint.waitForFinished(10000));
    EXPECT_EQ(xmllint.exitCode(), 0);

    // Emptied first, so rows found afterwards can only come from the session file.
    bookmarks->clearAllBookmarks(true);
    ASSERT_TRUE(rows().isEmpty());
    ASSERT_TRUE(readSessionFile(host, session));
    QStringList restored;
    for (BookmarkItem* row : bookmarks->bookmarksInDocument(Path(a)))
        restored.append(QStringLiteral("%1:%2").arg(row->line()).arg(row->color()));
    // 6 became 8 and 9 became 11, each with its own colour.
    EXPECT_EQ(restored, (QStringList{"8:1", "11:23"}));
}

TEST_F(BookmarksWindowTest, DraggingARowCarriesItsLocation)
{
    DraggingList list;
    list.addColumn(QString());
    // The list owns the row, so the test does not delete it.
    auto* row = new BookmarkItem(&list, nullptr, Path(a), 6, 2, 8);
    row->setExtra(QStringLiteral("int x;"));
    // With nothing selected there is no payload, and a drag would not start.
    EXPECT_EQ(list.dragObject(), nullptr);
    list.setSelected(row, true);
    // The returned data belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QMimeData> payload(list.dragObject());
    ASSERT_TRUE(payload);
    Bookmark dropped;
    ASSERT_TRUE(BookmarkDragObject::decode(payload.get(), dropped));
    EXPECT_EQ(dropped.path, a);
    EXPECT_EQ(dropped.line, 7);
    EXPECT_EQ(dropped.title, QStringLiteral("int x;"));
    EXPECT_EQ(dropped.colour, 8);
    EXPECT_TRUE(dropped.lastVisited.isValid());
}

} // namespace
