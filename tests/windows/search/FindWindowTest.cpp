// The find window, its entries and the find-in-files dialog on the real main
// window: searches over folders and open editors, the results log, refining,
// stopping, and requests that arrive while a search runs.

#include "windows/search/FindComboBox.h"
#include "windows/search/FindFilesDialog.h"
#include "windows/search/FindWindow.h"
#include "windows/search/SearchWindowsInstaller.h"

#include "editor/CodeEdit.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/output/FileLineTracker.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/widgets/DisclosureWidget.h"
#include "gui/widgets/PropertyActions.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include "ExplorerDouble.h"
#include "GpioExample.h"
#include "MainWindowTestSupport.h"
#include "ProcessRun.h"
#include "ZqPaths.h"

#include "app/services/HistoryManager.h"
#include "app/services/Services.h"
#include "gui/core/ToolkitInterfaces.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

using windowtest::MainWindowTest;

namespace {

// Runs the find window over a small temporary tree, open editors and a copied sample project, and
// reads the outcome from the status line, the results tree and the settings. findInFiles returns
// when the search has ended but handles events while it runs, so results can be checked right
// after the call, and a timer queued beforehand can stop the search or delete the window in the
// middle of it. One fixture builds the window and the tree, and a second adds a loaded solution on
// top. Expected counts come from the handwritten files or, for real sources, from rg.
const QString kDash = QString(QChar(0x2014));

// Creates missing folders and replaces a file that is already there. A failed open ends this
// helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty bytes, so compare against content that is not empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FindWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow(false);
        installSearchWindows(window.get());
        // The installer creates the window, so this is asked for afterwards; null means that
        // nothing was installed.
        find = FindWindow::instance();
        ASSERT_TRUE(find);
        root = tree.path();
        // The counts in the tests rest on these four files. Plain "usb" occurs five times, twice
        // in main.c; as a whole word it occurs four times, because the underscore in "usb_init" is
        // a word character. Two files lie in the top folder and two in sub.
        writeFile(root + QStringLiteral("/main.c"), "int usb;\n\tusb_init();\nother\n");
        writeFile(root + QStringLiteral("/uart.c"), "uart usb\n");
        writeFile(root + QStringLiteral("/sub/deep.c"), "  usb\n");
        writeFile(root + QStringLiteral("/sub/notes.txt"), "usb\n");
    }

    void setFlag(EnvironmentPropertyValue* value, bool on) { value->setBoolValue(on); }

    // Fills a request directly, without going through the window's entries. The folder is set for
    // every scope, including those that do not search a folder.
    FindParameters folderRequest(const QString& text, int scope, int flags = 0)
    {
        FindParameters request;
        request.searchText = text;
        request.scope = scope;
        request.flags = flags;
        request.folder = root;
        return request;
    }

    // Gives the top rows in display order: one group for each file and then the closing line, or
    // the plain matches in flat output. The pointers belong to the list, so collect them again
    // after each search.
    QList<Q3ListViewItem*> topLevel() const
    {
        QList<Q3ListViewItem*> items;
        for (Q3ListViewItem* item = find->resultsLog()->listView()->firstChild(); item; item = item->nextSibling())
            items.append(item);
        return items;
    }

    QTemporaryDir tree;
    QString root;
    // Belongs to the main window's side, not to the fixture. Two tests delete it during a search,
    // and it must not be used after that.
    FindWindow* find = nullptr;
};

TEST_F(FindWindowTest, ScopeDecidesWhichRowsShowAndWhetherReplaceWorks)
{
    find->show();
    find->optionsDisclosure()->reveal();
    // The folder row is compared just for scopes that show the box around it, so its value for
    // CurrentDocument and Everything has no effect.
    const struct {
        int scope;
        bool fileBox;
        bool folderRow;
        bool replace;
    } cases[] = {
        {FindWindow::CurrentDocument, false, true, true}, {FindWindow::OpenDocuments, true, false, true},
        {FindWindow::CurrentProject, true, false, false}, {FindWindow::EntireSolution, true, false, false},
        {FindWindow::SingleFolder, true, true, false},    {FindWindow::FolderAndSubFolders, true, true, false},
        {FindWindow::Everything, false, true, false},
    };
    for (const auto& c : cases) {
        find->lookInList()->setCurrentIndex(c.scope);
        // Called by name after each change of index, so the rows are up to date whichever signal
        // the list sends.
        QMetaObject::invokeMethod(find, "contextChanged");
        EXPECT_EQ(find->folderAndFileBox()->isVisibleTo(find), c.fileBox) << c.scope;
        if (c.fileBox) {
            EXPECT_EQ(find->folderEntry()->isVisibleTo(find), c.folderRow) << c.scope;
        }
        // Replacing works on editor text, so it is offered for the two document scopes and not for
        // those that search files on disk.
        EXPECT_EQ(find->replaceButton()->isEnabled(), c.replace) << c.scope;
    }
    // The loop ends on Everything. What is stored is the text of the entry, not its index, so
    // renaming an entry makes an older stored value unknown.
    EXPECT_EQ(setting("Find Window/Context")->value(), QStringLiteral("All Orvelle"));
}

TEST_F(FindWindowTest, OptionsHeaderSummarisesSettingsAndPatterns)
{
    // Concealed, the header carries the summary; the revealed form is checked at the end.
    find->optionsDisclosure()->conceal();
    setFlag(settings->findInFilesMatchCase, false);
    setFlag(settings->findInFilesUseRegExp, false);
    find->fileMatchEntry()->setEditText(QString());
    QMetaObject::invokeMethod(find, "updateTitle");
    EXPECT_EQ(find->optionsDisclosure()->text(), QStringLiteral("Additional options"));
    setFlag(settings->findInFilesMatchCase, true);
    setFlag(settings->findInFilesUseRegExp, true);
    // The summary takes the patterns from the brackets and puts spaces for the semicolons, so "C
    // Files (*.c;*.h)" becomes "*.c *.h".
    find->fileMatchEntry()->setEditText(QStringLiteral("C Files (*.c;*.h)"));
    QMetaObject::invokeMethod(find, "updateTitle");
    EXPECT_EQ(find->optionsDisclosure()->text(), QStringLiteral("Additional options: match case, regexp, *.c *.h"));
    // No updateTitle call follows: revealing has to change the header by itself.
    find->optionsDisclosure()->reveal();
    EXPECT_EQ(find->optionsDisclosure()->text(), QStringLiteral("Replace with:"));
}

TEST_F(FindWindowTest, FolderSearchGroupsByFileAndCloses)
{
    find->findInFiles(folderRequest(QStringLiteral("usb"), FindWindow::FolderAndSubFolders, FindWholeWord));
    EXPECT_FALSE(find->isSearching());
    EXPECT_EQ(find->statusText(), QStringLiteral("Search complete ") + kDash + QStringLiteral(" 4 matches in 4 files"));
    const QList<Q3ListViewItem*> groups = topLevel();
    // Four file groups and the closing line.
    ASSERT_EQ(groups.size(), 5);
    QStringList titles;
    for (Q3ListViewItem* group : groups.mid(0, 4))
        titles.append(group->text(0));
    // Looked up anywhere in the list, because the test does not depend on the order in which the
    // folder is walked.
    EXPECT_TRUE(titles.contains(QStringLiteral("main.c - ") + QDir::toNativeSeparators(root)));
    auto* closing = dynamic_cast<BuildLogItem*>(groups.last());
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->text(0), QStringLiteral("Find complete"));
    ASSERT_TRUE(closing->gradient());
    // The interrupted search further down expects 37 here, so the two endings can be told apart.
    EXPECT_EQ(closing->gradient()->code(), 35);
    EXPECT_EQ(closing->childCount(), 0);
    // "usb_init" is no whole word; the row keeps the trimmed line.
    for (Q3ListViewItem* group : groups) {
        if (!group->text(0).startsWith(QLatin1String("deep.c")))
            continue;
        auto* row = dynamic_cast<BuildLogItem*>(group->firstChild());
        ASSERT_TRUE(row);
        // The file holds two spaces before "usb".
        EXPECT_EQ(row->text(0), QStringLiteral("usb"));
        // The group's summary says "matches" even for one, unlike the status line, which says "1
        // match in 1 file".
        EXPECT_EQ(dynamic_cast<BuildLogItem*>(group)->summary(), QStringLiteral("1 matches"));
    }

    // File patterns of a folder search ignore letter case; one folder only.
    writeFile(root + QStringLiteral("/UPPER.C"), "usb\n");
    // The lambda is called on the spot, which lets the file types be set before the request is
    // passed on.
    find->findInFiles([&] {
        FindParameters request = folderRequest(QStringLiteral("usb"), FindWindow::SingleFolder, FindWholeWord);
        request.fileTypes = QStringLiteral("*.c");
        return request;
    }());
    // main.c, uart.c and UPPER.C. The pattern "*.c" takes the last one too, and the files in sub
    // are outside this scope.
    EXPECT_EQ(find->statusText(), QStringLiteral("Search complete ") + kDash + QStringLiteral(" 3 matches in 3 files"));
}

// Both halves expect three top rows, for different reasons. Flat output lists the three matches
// themselves, two in main.c and one in uart.c, with no closing line. Grouped output shows two
// files and the closing line.
TEST_F(FindWindowTest, FlatOutputAndCollapsedGroups)
{
    setFlag(settings->findInFilesFlatOutput, true);
    find->findInFiles(folderRequest(QStringLiteral("usb"), FindWindow::SingleFolder));
    const QList<Q3ListViewItem*> rows = topLevel();
    ASSERT_EQ(rows.size(), 3);
    for (Q3ListViewItem* row : rows)
        EXPECT_EQ(row->childCount(), 0);
    setFlag(settings->findInFilesFlatOutput, false);
    setFlag(settings->findInFilesCollapseResults, true);
    find->findInFiles(folderRequest(QStringLiteral("usb"), FindWindow::SingleFolder));
    const QList<Q3ListViewItem*> groups = topLevel();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_FALSE(groups.first()->isOpen());
}

TEST_F(FindWindowTest, RefineFiltersRowsAndGroups)
{
    find->findInFiles(folderRequest(QStringLiteral("usb"), FindWindow::FolderAndSubFolders));
    // Surrounding spaces and letter case must not count: the filter still finds the "usb_init"
    // row.
    find->refineBox()->lineEdit()->setText(QStringLiteral("  USB_init "));
    EXPECT_EQ(find->refineBox()->lineEdit()->badgeText(), QStringLiteral("1 submatches"));
    int visibleGroups = 0;
    for (Q3ListViewItem* group : topLevel())
        visibleGroups += group->isVisible() ? 1 : 0;
    // Just the group of main.c stays; the other groups and the closing line are hidden.
    EXPECT_EQ(visibleGroups, 1);
    // The status keeps the full total and adds what is hidden: five matches less the one shown
    // gives four.
    EXPECT_EQ(find->statusText(), QStringLiteral("Search complete ") + kDash +
                                      QStringLiteral(" 5 matches in 4 files ") + kDash +
                                      QStringLiteral(" 4 filtered out"));
    find->refineBox()->lineEdit()->setText(QStringLiteral("nothing like it"));
    EXPECT_EQ(find->refineBox()->lineEdit()->badgeText(), QStringLiteral("No match"));
    EXPECT_EQ(find->refineBox()->lineEdit()->badgeFill().code(), 3841);
    find->refineBox()->lineEdit()->clear();
    EXPECT_TRUE(find->refineBox()->lineEdit()->badgeText().isEmpty());
    const QList<Q3ListViewItem*> groups = topLevel();
    // The last row is left out because it is the closing line, which is checked separately.
    for (Q3ListViewItem* group : groups.mid(0, groups.size() - 1))
        EXPECT_TRUE(group->isVisible());
    EXPECT_FALSE(groups.last()->isVisible()) << "the rowless closing line stays hidden";

    // One column, no frame, a horizontal scroll bar when needed.
    Q3ListView* results = find->resultsLog()->listView();
    EXPECT_EQ(results->columns(), 1);
    EXPECT_EQ(results->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(results->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // Return in the refine box opens the current result.
    find->refineBox()->lineEdit()->setText(QStringLiteral("usb_init"));
    Q3ListViewItem* shown = nullptr;
    // The closing line has no children, so a visible group with a first child must be a file's
    // group.
    for (Q3ListViewItem* group : topLevel())
        if (group->isVisible() && group->firstChild())
            shown = group->firstChild();
    ASSERT_TRUE(shown);
    results->setCurrentItem(shown);
    QList<Bookmark> opened;
    // The connection is kept so that it can be cut right after the key press, since the lambda
    // writes to a local list.
    const QMetaObject::Connection recording =
        QObject::connect(find, &FindWindow::locateBookmark, [&](const Bookmark& place) { opened.append(place); });
    QTest::keyClick(find->refineBox()->lineEdit(), Qt::Key_Return);
    QObject::disconnect(recording);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(Path(opened.first().path), Path(root + QStringLiteral("/main.c")));
    // "usb_init" stands on the second line of main.c.
    EXPECT_EQ(opened.first().line, 1) << "zero-based";
}

// An unbalanced bracket as an expression and an empty text both end as a completed search, not as
// an error or an interruption. With no matches there is no closing line either, so the list is
// quite empty.
TEST_F(FindWindowTest, InvalidExpressionAndEmptyTextFindNothing)
{
    for (const FindParameters& request :
         {folderRequest(QStringLiteral("("), FindWindow::FolderAndSubFolders, FindRegExp),
          folderRequest(QString(), FindWindow::FolderAndSubFolders)}) {
        find->findInFiles(request);
        EXPECT_EQ(find->statusText(), QStringLiteral("Search complete ") + kDash + QStringLiteral(" no matches"));
        EXPECT_TRUE(topLevel().isEmpty());
    }
}

// Stop and a new request within one event-loop turn: the running search ends
// after its file, and the request is not started inside it.
TEST_F(FindWindowTest, StopThenFindDuringASearchIsIgnored)
{
    // Enough files that the search is still under way when the queued timer gets its turn.
    for (int i = 0; i < 30; ++i)
        writeFile(root + QStringLiteral("/many/f%1.c").arg(i, 2, 10, QLatin1Char('0')), "usb\n");
    // Stays 0 if the timer never ran during the search. 1 means that no search was running after
    // stop and find, and 2 that one was.
    int nested = 0;
    QTimer::singleShot(0, find, [&] {
        QMetaObject::invokeMethod(find, "stopFind");
        find->findEntry()->historyCombo()->setEditText(QStringLiteral("other"));
        QMetaObject::invokeMethod(find, "findAll");
        nested = find->isSearching() ? 2 : 1;
    });
    find->findInFiles(folderRequest(QStringLiteral("usb"), FindWindow::FolderAndSubFolders));
    EXPECT_EQ(nested, 1);
    // The file in hand is finished before the search ends, so its one match is kept.
    EXPECT_TRUE(find->statusText().startsWith(QStringLiteral("Interrupted ") + kDash + QStringLiteral(" 1 match")))
        << find->statusText().toStdString();
    const QList<Q3ListViewItem*> groups = topLevel();
    // One file group and the closing line, here with its interrupted wording.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.last()->text(0), QStringLiteral("Find interrupted"));
    EXPECT_EQ(dynamic_cast<BuildLogItem*>(groups.last())->gradient()->code(), 37);
    // The next search runs normally.
    find->findInFiles(folderRequest(QStringLiteral("uart"), FindWindow::SingleFolder));
    EXPECT_EQ(find->statusText(), QStringLiteral("Search complete ") + kDash + QStringLiteral(" 1 match in 1 file"));
}

// Stop reaches a search that is inside a walk finding no files (a link to
// "/" under a filter nothing matches) and one inside a huge sparse file.
TEST_F(FindWindowTest, StopEndsAWalkWithoutFilesAndAHugeFile)
{
    // Following the link makes the walk cover the whole file system, while the first filter lets
    // no file through. A stop that was looked at just once for each searched file would never be
    // seen.
    ASSERT_EQ(symlink("/", QFile::encodeName(root + QStringLiteral("/sub/everything")).constData()), 0);
    const QString huge = root + QStringLiteral("/huge.c");
    writeFile(huge, "usb\n");
    // Extends the file to 2^40 bytes without writing them, so it takes hardly any disk space but
    // very long to read. The cast makes the shift happen in off_t, as a plain int could not hold
    // the result.
    ASSERT_EQ(truncate(QFile::encodeName(huge).constData(), off_t(1) << 40), 0);
    // The first pattern keeps the search in the walk; the second takes it into the huge file.
    for (const QString& types : {QStringLiteral("*.no-such-suffix"), QStringLiteral("huge.c")}) {
        SCOPED_TRACE(types.toStdString());
        FindParameters request = folderRequest(QStringLiteral("usb"), FindWindow::FolderAndSubFolders);
        request.fileTypes = types;
        // By then the search is well under way, and the timer can fire only because the search
        // handles events while it walks or reads.
        QTimer::singleShot(300, find, [&] { QMetaObject::invokeMethod(find, "stopFind"); });
        QElapsedTimer took;
        took.start();
        find->findInFiles(request);
        // Wide enough for a slow machine, yet far less than reading the whole file or walking
        // everything would take.
        EXPECT_LT(took.elapsed(), 20000);
        EXPECT_TRUE(find->statusText().startsWith(QStringLiteral("Interrupted "))) << find->statusText().toStdString();
    }
}

// Closing the window while a huge file is searched ends the search without
// touching the window again.
TEST_F(FindWindowTest, ClosingTheWindowDuringAHugeFileEndsIt)
{
    const QString huge = root + QStringLiteral("/huge.c");
    writeFile(huge, "usb\n");
    ASSERT_EQ(truncate(QFile::encodeName(huge).constData(), off_t(1) << 40), 0);
    FindParameters request = folderRequest(QStringLiteral("usb"), FindWindow::SingleFolder);
    request.fileTypes = QStringLiteral("huge.c");
    // Becomes null when the window is deleted, which is how the test learns of it without touching
    // the old pointer.
    QPointer<FindWindow> guard(find);
    // Deletes the window from inside its own findInFiles. Once events have been handled, the
    // search must notice this and return without using its members.
    QTimer::singleShot(300, find, [&] { delete find; });
    guard->findInFiles(request);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(FindWindowTest, ClosingTheWindowDuringASearchEndsIt)
{
    // With many small files the window is deleted early in a search of whole files, where the test
    // above deletes it in the middle of one file.
    for (int i = 0; i < 30; ++i)
        writeFile(root + QStringLiteral("/many/f%1.c").arg(i), "usb\n");
    QPointer<FindWindow> guard(find);
    QTimer::singleShot(0, find, [&] { delete find; });
    guard->findInFiles(folderRequest(QStringLiteral("usb"), FindWindow::FolderAndSubFolders));
    EXPECT_TRUE(guard.isNull());
}

TEST_F(FindWindowTest, OpenEditorsAreSearchedAndReplacedInMemory)
{
    const QString path = root + QStringLiteral("/main.c");
    auto* editor = new CodeEdit(window.get());
    ASSERT_TRUE(editor->load(Path(path)));
    window->addEditor(editor);
    // Changes the editor's text and not the file, which keeps "int usb;" on disk.
    editor->setText(QStringLiteral("usb unsaved\nusb again\n"));

    find->findInFiles([&] {
        FindParameters request = folderRequest(QStringLiteral("unsaved"), FindWindow::OpenDocuments);
        return request;
    }());
    // "unsaved" exists just in the editor, so one match proves that the search reads the open text
    // and not the file.
    EXPECT_EQ(find->statusText(), QStringLiteral("Search complete ") + kDash + QStringLiteral(" 1 match in 1 file"));

    // replaceAll takes no request; scope, find text and replacement come from the window's own
    // entries, which are filled first.
    find->lookInList()->setCurrentIndex(FindWindow::OpenDocuments);
    find->findEntry()->historyCombo()->setEditText(QStringLiteral("usb"));
    find->replaceEntry()->historyCombo()->setEditText(QStringLiteral("USB"));
    QMetaObject::invokeMethod(find, "replaceAll");
    EXPECT_EQ(editor->document.lineText(0), QStringLiteral("USB unsaved"));
    EXPECT_EQ(editor->document.lineText(1), QStringLiteral("USB again"));
    // The file is as the fixture wrote it: replacing changes the editor and does not save.
    EXPECT_EQ(fileBytes(path), QByteArray("int usb;\n\tusb_init();\nother\n"));
    EXPECT_EQ(settings->findInFilesReplaceHistory->valueOrDefault(false).value(0), QStringLiteral("USB"));
}

// Without a code editor the current-document scope searches nothing and
// leaves the state as it was; listed lines follow the main window's line
// changes.
TEST_F(FindWindowTest, CurrentDocumentWithoutEditorAndLineTracking)
{
    // Run first so that there is a status that could be lost; the next search must leave it
    // standing.
    find->findInFiles(folderRequest(QStringLiteral("uart"), FindWindow::SingleFolder));
    const QString status = find->statusText();
    find->findInFiles(folderRequest(QStringLiteral("usb"), FindWindow::CurrentDocument));
    EXPECT_EQ(find->statusText(), status);
    // The list is emptied all the same, although the status stays.
    EXPECT_TRUE(topLevel().isEmpty());

    find->findInFiles(folderRequest(QStringLiteral("other"), FindWindow::SingleFolder));
    // Counts matches, not the group or the closing line.
    ASSERT_EQ(find->resultsLog()->entryCount(), 1);
    const Path main(root + QStringLiteral("/main.c"));
    EXPECT_EQ(find->resultsLog()->lineTracker()->mappedLine(main, 3), 3);
    QObject::connect(window.get(), &RezovoWindow::fileLinesChanged, find, &FindWindow::fileLinesChanged);
    emit window->fileLinesChanged(main, 1, 2);
    EXPECT_EQ(find->resultsLog()->lineTracker()->mappedLine(main, 3), 5);
}

TEST_F(FindWindowTest, EntriesOfferTheirTablesAndFollowTheRegExpSetting)
{
    FindComboBox* entry = find->findEntry();
    ASSERT_EQ(entry->shortcuts().size(), 25);
    EXPECT_EQ(entry->shortcuts().at(12).label, QStringLiteral("Word Boundry"));
    EXPECT_TRUE(entry->shortcuts().at(7).label.isEmpty());
    ASSERT_EQ(find->replaceEntry()->shortcuts().size(), 10);
    EXPECT_EQ(find->replaceEntry()->shortcuts().at(9).text, QStringLiteral("\\9"));

    QLineEdit* edit = entry->historyCombo()->lineEdit();
    // A selectFrom of -1 means no selection, and the caret column then gives the place. The text
    // goes in at the caret or replaces the selection: "abcd" with "bc" selected becomes "a[]d".
    // The caret ends where typing goes on, as in "abc[]def" at 4, between the brackets. Shortcuts
    // 21 and 22 both insert "{,}" and differ in leaving the caret before or after the comma.
    const struct {
        const char* before;
        int caret;
        int selectFrom;
        int selectLength;
        int shortcut;
        const char* after;
        int caretAfter;
    } cases[] = {
        {"abcdef", 3, -1, 0, 8, "abc[]def", 4}, {"abcd", 0, 1, 2, 8, "a[]d", 2}, {"x", 1, -1, 0, 21, "x{,}", 2},
        {"x", 1, -1, 0, 22, "x{,}", 3},         {"x", 1, -1, 0, 20, "x{}", 2},   {"", 0, -1, 0, 15, "(?!)", 3},
    };
    for (const auto& c : cases) {
        edit->setText(QLatin1String(c.before));
        if (c.selectFrom >= 0)
            edit->setSelection(c.selectFrom, c.selectLength);
        else
            edit->setCursorPosition(c.caret);
        QMetaObject::invokeMethod(entry, "shortcutSelected", Q_ARG(int, c.shortcut));
        EXPECT_EQ(edit->text(), QLatin1String(c.after)) << c.shortcut;
        EXPECT_EQ(edit->cursorPosition(), c.caretAfter) << c.shortcut;
    }

    find->show();
    // Built before the setting changes, so the change has to reach a dialog that already exists.
    FindFilesDialog dialog(window.get());
    setFlag(settings->findInFilesUseRegExp, false);
    EXPECT_FALSE(entry->shortcutButton()->isVisibleTo(find));
    // isVisibleTo asks whether the button would show if the dialog did, so the dialog need not be
    // open.
    EXPECT_FALSE(dialog.findEntry()->shortcutButton()->isVisibleTo(&dialog));
    setFlag(settings->findInFilesUseRegExp, true);
    EXPECT_TRUE(entry->shortcutButton()->isVisibleTo(find));
    EXPECT_TRUE(dialog.findEntry()->shortcutButton()->isVisibleTo(&dialog));
}

TEST_F(FindWindowTest, HistoryKeepsTenNewestWithoutDuplicates)
{
    PropertyHistoryComboBox* combo = find->findEntry()->historyCombo();
    settings->findInFilesFindHistory->setValueFromList(QStringList());
    // Twelve texts go in, t0 to t11, and ten stay, t11 down to t2. Adding "t5" again moves it to
    // the front without a second copy. "T5" differs in letter case, so it counts as new and pushes
    // out t2. The empty text is not recorded.
    for (int i = 0; i < 12; ++i) {
        combo->setEditText(QStringLiteral("t%1").arg(i));
        addCurrentTextToHistory(combo);
    }
    combo->setEditText(QStringLiteral("t5"));
    addCurrentTextToHistory(combo);
    combo->setEditText(QStringLiteral("T5"));
    addCurrentTextToHistory(combo);
    combo->setEditText(QString());
    addCurrentTextToHistory(combo);
    const QStringList history = settings->findInFilesFindHistory->valueOrDefault(false);
    EXPECT_EQ(history,
              QStringList({QStringLiteral("T5"), QStringLiteral("t5"), QStringLiteral("t11"), QStringLiteral("t10"),
                           QStringLiteral("t9"), QStringLiteral("t8"), QStringLiteral("t7"), QStringLiteral("t6"),
                           QStringLiteral("t4"), QStringLiteral("t3")}));
}

TEST_F(FindWindowTest, DialogBuildsTheRequestAndFollowsTheSettings)
{
    FindFilesDialog dialog(window.get());
    QPushButton* findButton = dialog.button(1);
    ASSERT_TRUE(findButton);
    EXPECT_EQ(findButton->text(), QStringLiteral("&Find"));
    // Nothing to find yet; one letter is enough to enable it.
    EXPECT_FALSE(findButton->isEnabled());
    dialog.findEntry()->historyCombo()->setEditText(QStringLiteral("u"));
    EXPECT_TRUE(findButton->isEnabled());
    EXPECT_EQ(dialog.lookInList()->currentIndex(), 3);
    EXPECT_TRUE(dialog.disclosurePanel()->isConcealed());
    for (int scope = 0; scope < 7; ++scope) {
        dialog.lookInList()->setCurrentIndex(scope);
        dialog.contextChanged();
        // Indexes 4 and 5 open the panel; the others conceal it.
        EXPECT_EQ(dialog.disclosurePanel()->isConcealed(), scope != 4 && scope != 5) << scope;
    }
    // An empty folder entry is sent as the macro, and a typed folder takes its place. The typed
    // one stays for the search at the end of this test.
    EXPECT_EQ(dialog.request().folder, QStringLiteral("$(SolutionDir)"));
    dialog.folderEntry()->lineEdit()->setText(root);
    EXPECT_EQ(dialog.request().folder, root);

    // An option switched in the find window shows in the open dialog.
    dialog.lookInList()->setCurrentIndex(0);
    dialog.contextChanged();
    setFlag(settings->findInFilesMatchCase, false);
    setFlag(settings->findInFilesUseRegExp, false);
    QCheckBox* matchCase = nullptr;
    // The window's box reads "Match case" and the dialog's "Match &case", so the two searches by
    // text cannot pick the wrong one.
    for (QCheckBox* box : find->findChildren<QCheckBox*>())
        if (box->text() == QLatin1String("Match case"))
            matchCase = box;
    ASSERT_TRUE(matchCase);
    // The click in one window changes the shared setting, and the dialog's header and box must
    // follow without being told. The scope was set back to index 0 because the header lists
    // options while concealed.
    matchCase->click();
    EXPECT_EQ(dialog.disclosurePanel()->title(), QStringLiteral("Fin&d options: match case"));
    bool dialogChecked = false;
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box->text() == QLatin1String("Match &case"))
            dialogChecked = box->isChecked();
    EXPECT_TRUE(dialogChecked);

    // Accepting hands the request to the find window.
    dialog.lookInList()->setCurrentIndex(FindWindow::FolderAndSubFolders);
    dialog.findEntry()->historyCombo()->setEditText(QStringLiteral("uart"));
    // Runs the whole search before it returns, so the status can be read on the next line.
    dialog.accept();
    EXPECT_EQ(find->statusText(), QStringLiteral("Search complete ") + kDash + QStringLiteral(" 1 match in 1 file"));
}

// A stored context restores the look-in entry by its text (an unknown text
// leaves the first); Return in the file-match entry searches; the
// replacement entry records an empty text, the search entry does not; the
// dialog's find entry, which has no table, opens an empty menu.
TEST_F(FindWindowTest, StoredContextPatternReturnAndEmptyEntries)
{
    auto* editor = new CodeEdit(window.get());
    ASSERT_TRUE(editor->load(Path(root + QStringLiteral("/main.c"))));
    window->addEditor(editor);
    find->lookInList()->setCurrentIndex(FindWindow::OpenDocuments);
    // Stands in main.c alone, once, so one match shows that Return in the pattern entry started a
    // search with the find text.
    find->findEntry()->historyCombo()->setEditText(QStringLiteral("usb_init"));
    QTest::keyClick(find->fileMatchEntry()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(find->statusText(), QStringLiteral("Search complete ") + kDash + QStringLiteral(" 1 match in 1 file"));

    EnvironmentPropertyValue* replaceHistory = settings->textEditorReplaceHistory;
    EnvironmentPropertyValue* findHistory = settings->textEditorFindHistory;
    // A list of one empty text reads as an empty list: start from one entry.
    for (EnvironmentPropertyValue* history : {replaceHistory, findHistory})
        history->setValueFromList({QStringLiteral("earlier")});
    const int replaced = replaceHistory->valueOrDefault(true).size();
    const int found = findHistory->valueOrDefault(true).size();
    ReplaceStringComboBox replacement(nullptr, "replace-entry");
    FindStringComboBox search(nullptr, "find-entry");
    // The casts give both entries one pointer type, which the list needs.
    for (FindComboBox* entry : {static_cast<FindComboBox*>(&replacement), static_cast<FindComboBox*>(&search)}) {
        entry->historyCombo()->setEditText(QString());
        addCurrentTextToHistory(entry->historyCombo());
    }
    // An empty replacement is worth keeping, since it removes the matches; an empty search text
    // finds nothing and is not recorded.
    ASSERT_EQ(replaceHistory->valueOrDefault(true).size(), replaced + 1);
    EXPECT_TRUE(replaceHistory->valueOrDefault(true).first().isEmpty());
    EXPECT_EQ(findHistory->valueOrDefault(true).size(), found);

    // The shortcut button shows only while regular expressions are on.
    setFlag(settings->findInFilesUseRegExp, true);
    FindFilesDialog dialog(window.get());
    dialog.show();
    EXPECT_TRUE(dialog.findEntry()->shortcuts().isEmpty());
    // Tells the outcomes apart: -1 if the timer never ran, -2 if no popup was open, otherwise the
    // number of entries in the menu.
    int offered = -1;
    // Queued before the click, because the click does not return while the menu is open. Closing
    // the popup is what ends it.
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        offered = popup ? popup->actions().size() : -2;
        if (popup)
            popup->close();
    });
    dialog.findEntry()->shortcutButton()->click();
    EXPECT_EQ(offered, 0);
    setFlag(settings->findInFilesUseRegExp, false);

    // Taken from the list itself, so the test does not depend on the wording of the entry.
    const QString stored = find->lookInList()->itemText(FindWindow::SingleFolder);
    const QStringList contexts = {stored, QStringLiteral("No Such Place")};
    const QStringList expected = {stored, find->lookInList()->itemText(FindWindow::CurrentDocument)};
    for (int i = 0; i < contexts.size(); ++i) {
        settings->findWindowContext->setValue(contexts.at(i));
        // A second window is made for each value because the stored context is read when a window
        // is built.
        FindWindow other(window.get(), nullptr, "other-find-window");
        EXPECT_EQ(other.lookInList()->currentText(), expected.at(i)) << contexts.at(i).toStdString();
    }
}

// An object of the main window that adds its own entries to a spotlight.
class SpotlightSource : public QObject, public SpotlightInterface {
public:
    // The parent matters: sources are looked for among the objects of the main window.
    explicit SpotlightSource(QObject* parent) : QObject(parent) {}
    void spotlight(const QString& text, HistoryManager* history) override
    {
        // Noted before anything is added, so a test can see whether and with what text the source
        // was asked.
        asked.append(text);
        for (const auto& [title, message] : entries) {
            // The title becomes the text of the row and the message the name of its group.
            Bookmark entry(QStringLiteral("/spot/") + title, 3, -1, title, 1, 0, 0, message, 0);
            history->putItem(entry);
        }
    }
    QList<std::pair<QString, QString>> entries;
    QStringList asked;
};

// Scope 6 asks every spotlight source of the main window and lists the
// entries grouped by their message text, both in ascending order.
TEST_F(FindWindowTest, EverythingScopeGroupsSpotlightEntriesByMessage)
{
    auto* source = new SpotlightSource(window.get());
    // Out of order on purpose, with zeta before beta and Files before Bookmarks, so that both
    // sorts have something to do.
    source->entries = {{"zeta", "Files"}, {"alpha", "Symbols"}, {"beta", "Files"}, {"gamma", "Bookmarks"}};
    find->findInFiles(folderRequest(QStringLiteral("usb"), FindWindow::Everything));
    EXPECT_EQ(source->asked, QStringList({"usb"}));
    QStringList listed;
    // Flattens each group to "name: rows". The closing line has no rows and so ends as "Find
    // complete: ".
    for (Q3ListViewItem* group : topLevel()) {
        QStringList rows;
        for (Q3ListViewItem* row = group->firstChild(); row; row = row->nextSibling())
            rows << row->text(0);
        listed << group->text(0) + ": " + rows.join(QLatin1Char(','));
    }
    EXPECT_EQ(listed, QStringList({"Bookmarks: gamma", "Files: beta,zeta", "Symbols: alpha", "Find complete: "}));
    EXPECT_EQ(find->resultsLog()->listView()->sortColumn(), -1) << "the results list stays unsorted";
    // An empty find text asks nobody.
    find->findInFiles(folderRequest(QString(), FindWindow::Everything));
    EXPECT_EQ(source->asked.size(), 1);
    delete source;
}

// The find window over the copied GPIO example of the corpus: the project
// and solution scopes search the project's files, patterns match whole
// paths with letter case; the folder scopes expand $(SolutionDir).
class FindWindowProjectTest : public FindWindowTest {
protected:
    // Copying and importing happen once for all tests of this fixture. The result is only stored
    // here and is checked in each SetUp, where a failure stops the test concerned.
    static void SetUpTestSuite()
    {
        example = new QTemporaryDir;
        gpioexample::copy(example->path());
        imported = gpioexample::import(example->path());
    }
    static void TearDownTestSuite()
    {
        delete example;
        example = nullptr;
    }
    void SetUp() override
    {
        FindWindowTest::SetUp();
        ASSERT_EQ(imported, 0);
        // Registered before the solution is loaded and taken back in TearDown, because the
        // explorer is a member and goes away with the test.
        services().setProjectExplorer(&explorer);
        ASSERT_TRUE(
            explorer.loadSolution(Path(gpioexample::projectDir(example->path()) + "/project.qvProject"), nullptr));
        explorer.setActiveProject();
        ASSERT_NE(explorer.active, nullptr);
        // Leaves Debug as the single configuration, the same one projectFiles() asks for, so
        // window and test look at the same set of files.
        window->buildConfigurationBox()->clear();
        window->buildConfigurationBox()->insertItem(QStringLiteral("Debug"));
        window->buildConfigurationBox()->setCurrentItem(0);
    }
    void TearDown() override
    {
        // One test has already closed the solution by itself, so this must accept a second call.
        explorer.closeSolution();
        services().setProjectExplorer(nullptr);
        FindWindowTest::TearDown();
    }
    // The project's files as the project model lists them.
    QStringList projectFiles() const
    {
        QStringList paths;
        g_projectSystem->collectFilePaths(paths, explorer.active, QStringLiteral("Debug"), false);
        paths.removeDuplicates();
        return paths;
    }
    // The (path, line) of every row, sorted, one a line.
    std::string rowPlaces() const
    {
        // A set, because several matches on one line make several rows, while rg reports that line
        // once.
        QSet<QString> places;
        for (int i = 0; i < find->resultsLog()->entryCount(); ++i) {
            const Bookmark entry = find->resultsLog()->entry(i);
            // Rows count lines from one, as rg does, so the two can be compared directly. The
            // place sent when a result is opened counts from zero.
            places.insert(QDir::cleanPath(entry.path) + ":" + QString::number(entry.line));
        }
        return placesText(places);
    }
    // A set has no fixed order, so the places are sorted before they are compared as text. An
    // empty set gives an empty string.
    static std::string placesText(const QSet<QString>& places)
    {
        QStringList sorted(places.begin(), places.end());
        sorted.sort();
        return sorted.join(QLatin1Char('\n')).toStdString();
    }
    // rg's first (path, line) of each matching line of the files.
    static std::string ripgrepPlaces(const QString& text, const QStringList& files)
    {
        QSet<QString> places;
        QProcess process;
        // The options match a whole-word, case-sensitive search for plain text: -w, -s and -F.
        // Ignore files are disregarded and binary files read as text, and -H prints the path even
        // when a single file is given.
        const ProcessRun found = runProcess(
            process, "rg", QStringList{"--no-ignore", "-a", "-n", "-w", "-s", "-F", "-H", text} + files, 60000);
        for (const QByteArray& row : found.out.split('\n')) {
            const QList<QByteArray> fields = row.split(':');
            // A row is path, line and text; colons in the text just add fields. The empty piece
            // after the last newline has one field and is dropped.
            if (fields.size() >= 3)
                places.insert(QDir::cleanPath(QString::fromUtf8(fields.at(0))) + ":" + QString::fromUtf8(fields.at(1)));
        }
        return placesText(places);
    }

    // Shared by all tests of the fixture, so files that one test writes are still there for the
    // next. Marker texts of their own keep the tests apart.
    static QTemporaryDir* example;
    static int imported;
    ExplorerDouble explorer;
};

QTemporaryDir* FindWindowProjectTest::example = nullptr;
// Not zero, so that SetUp fails if the import never ran.
int FindWindowProjectTest::imported = -1;

TEST_F(FindWindowProjectTest, ProjectAndSolutionScopesSearchTheProjectFiles)
{
    QStringList sources;
    for (const QString& path : projectFiles())
        if (path.endsWith(QLatin1String(".c")))
            sources << path;
    ASSERT_GT(sources.size(), 3);
    const std::string expected = ripgrepPlaces(QStringLiteral("HAL_GPIO_Init"), sources);
    // Without this, two empty results would pass as equal.
    ASSERT_FALSE(expected.empty());
    for (const int scope : {int(FindWindow::CurrentProject), int(FindWindow::EntireSolution)}) {
        // The same rows are expected with and without dependencies.
        for (const int dependencies : {0, int(FindSearchDependencies)}) {
            FindParameters request =
                folderRequest(QStringLiteral("HAL_GPIO_Init"), scope, FindWholeWord | FindMatchCase | dependencies);
            request.fileTypes = QStringLiteral("*.c");
            find->findInFiles(request);
            EXPECT_EQ(rowPlaces(), expected) << scope << " " << dependencies;
        }
        // Patterns match the whole path with letter case.
        FindParameters upper = folderRequest(QStringLiteral("HAL_GPIO_Init"), scope, FindWholeWord | FindMatchCase);
        // Finds nothing here, although a folder search would let "*.C" match a file ending in
        // ".c".
        upper.fileTypes = QStringLiteral("*.C");
        find->findInFiles(upper);
        EXPECT_EQ(rowPlaces(), "") << scope;
    }

    // Object files and libraries are left out of a list of elements.
    const QString folder = gpioexample::projectDir(example->path());
    // All three hold the same text, so what the file is called decides whether it is searched.
    for (const char* name : {"marker.c", "marker.o", "libmarker.a"})
        writeFile(folder + "/" + name, "zq_marker\n");
    QList<ProjectElement*> elements;
    for (const char* name : {"marker.c", "marker.o", "libmarker.a"})
        elements << g_projectSystem->addFile(explorer.active, folder + "/" + name);
    // The project itself is in the list as well, so marker.c can be reached in two ways;
    // rowPlaces() compares distinct places.
    elements << explorer.active;
    FindParameters markers = folderRequest(QStringLiteral("zq_marker"), FindWindow::SingleFolder);
    markers.folder = folder;
    find->findInFiles(markers);
    // A folder search finds the text in all three files. That makes the single row below the work
    // of the element list and not of the files' content.
    EXPECT_EQ(find->resultsLog()->entryCount(), 3);
    // Clears the folder search's rows, which would otherwise mix with the next result.
    find->resultsLog()->clear();
    // Is given elements but no text: it looks for what the request before it asked for.
    ASSERT_TRUE(find->searchProjectFiles(elements));
    EXPECT_EQ(rowPlaces(), QDir::cleanPath(folder + "/marker.c").toStdString() + ":1");
    EXPECT_FALSE(find->isSearching());
}

TEST_F(FindWindowProjectTest, FolderScopesExpandTheSolutionDirectory)
{
    const QString folder = gpioexample::projectDir(example->path());
    // Lies directly in the project's folder, so both folder scopes must find it.
    writeFile(folder + "/solution_marker.txt", "zq_solution\n");
    // The dialog sends $(SolutionDir) for an empty folder entry.
    for (const int scope : {int(FindWindow::SingleFolder), int(FindWindow::FolderAndSubFolders)}) {
        FindParameters request = folderRequest(QStringLiteral("zq_solution"), scope);
        request.folder = QStringLiteral("$(SolutionDir)");
        find->findInFiles(request);
        EXPECT_EQ(rowPlaces(), QDir::cleanPath(folder + "/solution_marker.txt").toStdString() + ":1") << scope;
    }
    // Without a solution the macro stays as it is and names no folder.
    explorer.closeSolution();
    FindParameters request = folderRequest(QStringLiteral("zq_solution"), FindWindow::SingleFolder);
    request.folder = QStringLiteral("$(SolutionDir)");
    find->findInFiles(request);
    EXPECT_TRUE(topLevel().isEmpty());
    // A folder that does not exist gives a normal, empty result and not an error.
    EXPECT_EQ(find->statusText(), QStringLiteral("Search complete ") + kDash + QStringLiteral(" no matches"));
}

// The corpus tree through the window: the status counts what rg finds.
TEST_F(FindWindowTest, StatusOnVendorSourcesCountsWhatRipgrepFinds)
{
    const QString vendor = QString::fromStdString(ZQ_CORPUS_DIR) + QStringLiteral("/cdt-projects/STM32CubeF0");
    ASSERT_TRUE(QDir(vendor).exists());
    QProcess process;
    // With -c rg prints one "path:count" row for each file that has a match, counting matching
    // lines.
    const ProcessRun found =
        runProcess(process, "rg", {"--no-ignore", "-a", "-c", "-w", "-s", "-F", "HAL_GPIO_Init", vendor}, 120000);
    int lines = 0;
    int files = 0;
    for (const QByteArray& row : found.out.split('\n')) {
        if (row.isEmpty())
            continue;
        // Splits at the last colon, so "a/b.c:3" gives 3 even if the path itself contains a colon.
        lines += row.mid(row.lastIndexOf(':') + 1).toInt();
        ++files;
    }
    // More than one file is needed for the plural wording expected below.
    ASSERT_GT(files, 1);
    FindParameters request =
        folderRequest(QStringLiteral("HAL_GPIO_Init"), FindWindow::FolderAndSubFolders, FindWholeWord | FindMatchCase);
    request.folder = vendor;
    find->findInFiles(request);
    EXPECT_EQ(find->statusText(), QStringLiteral("Search complete ") + kDash +
                                      QStringLiteral(" %1 matches in %2 files").arg(lines).arg(files));
}

} // namespace
