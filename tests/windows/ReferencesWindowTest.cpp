// The references window and the method, include and configuration popups on
// a copied corpus project imported with duvurov_import and parsed by the real
// code index (libclang 14 through the code-index server); ripgrep is the
// oracle of reference places and universal-ctags of function names.

#include "windows/search/popups/MethodMatcher.h"
#include "windows/search/popups/NarrowingPopups.h"
#include "windows/search/popups/NarrowingPopupsInstaller.h"
#include "windows/search/quickopen/QuickOpenDialog.h"
#include "windows/search/references/ReferencesInstaller.h"
#include "windows/search/references/ReferencesWindow.h"

#include "ExplorerDouble.h"
#include "GpioExample.h"
#include "GuiTestSupport.h"
#include "MainWindowTestSupport.h"
#include "ProcessRun.h"
#include "tests/editor/language/ScriptedClang.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "editor/CodeEdit.h"
#include "editor/CodeEditorInstaller.h"
#include "editor/clang/ClangServer.h"
#include "editor/language/LanguageSupport.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/SearchBox.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Directories.h"
#include "toolchains/GCCProjectSystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <set>
#include <tuple>

namespace {

using windowtest::MainWindowTest;

// The plain name is what ripgrep looks for and what the window shows. The search itself also gets
// the USR, clang's identifier of a symbol, where "c:@F@" introduces a C function.
const char* const kSymbol = "HAL_IncTick";
const char* const kUsr = "c:@F@HAL_IncTick";
// Appended to the example's main.c: two references on one line behind
// characters of several UTF-8 bytes.
const char* const kFixtureLine =
    "void reference_fixture(void) { /* \xc3\xa9\xe2\x82\xac */ HAL_IncTick(); HAL_IncTick(); }";

using Place = std::tuple<QString, int, int>;

// The places as "file:line:column" texts for readable failures.
std::string placesText(const std::set<Place>& places)
{
    // A set iterates in sorted order, so two equal sets give equal texts and the texts can be
    // compared in place of the sets.
    QStringList texts;
    for (const auto& [path, line, column] : places)
        texts << QStringLiteral("%1:%2:%3").arg(path).arg(line).arg(column);
    return texts.join(QLatin1Char('\n')).toStdString();
}

// The project is copied and imported once for the suite, while the main window, explorer, code
// index and references window are made anew for each test. What a test changes on disk is
// therefore seen by the tests after it.
class ReferencesWindowTest : public MainWindowTest {
protected:
    static void SetUpTestSuite()
    {
        tree = new QTemporaryDir;
        gpioexample::copy(tree->path());
        QFile main(mainC());
        // The line break in front puts the fixture on a line of its own even if main.c does not
        // end with one. This happens before the import, so the project is indexed with the fixture
        // in it.
        if (main.open(QIODevice::Append))
            main.write(QByteArray("\n") + kFixtureLine + "\n");
        main.close();
        // Only stored here; SetUp() checks it, so each test reports a failed import instead of
        // running on a broken project.
        imported = gpioexample::import(tree->path());
    }
    static void TearDownTestSuite()
    {
        delete tree;
        tree = nullptr;
    }
    // Gives the program up to 240000 ms, four minutes, to finish.
    static ProcessRun run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        return runProcess(process, program, arguments, 240000);
    }
    static QString projectDir() { return gpioexample::projectDir(tree->path()); }
    static QString mainC() { return tree->path() + gpioexample::folder + QStringLiteral("/Src/main.c"); }
    static QString gpioC()
    {
        return tree->path() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Src/stm32f0xx_hal_gpio.c");
    }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_EQ(imported, 0);
        makeWindow(true);
        window->setState(RezovoWindow::Idle);
        installCodeEditor(window.get());
        installLanguageSupport(window.get());
        services().setProjectExplorer(&explorer);
        ASSERT_TRUE(explorer.loadSolution(Path(projectDir() + QStringLiteral("/project.qvProject")), nullptr));
        explorer.setActiveProject();
        ASSERT_NE(explorer.active, nullptr);
        // Debug is made current because indexedSources() asks for the Debug sources, and the tests
        // compare its files with what the window searched.
        window->buildConfigurationBox()->clear();
        window->buildConfigurationBox()->insertItem(QStringLiteral("Debug"));
        window->buildConfigurationBox()->insertItem(QStringLiteral("Release"));
        window->buildConfigurationBox()->setCurrentItem(0);
        rezovoConfiguration()->load(rezovoDir());
        setClangConfigurationFromInstallation();
        g_clangInterface = createClangInterface();
        ASSERT_NE(g_clangInterface, nullptr);
        // Records each message as "heading|text" and answers it with 1, so no box can block a
        // test. The hook captures the fixture and must be removed before the fixture goes away.
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            boxes << heading + "|" + text;
            return 1;
        });
        references = new ReferencesWindow(QStringLiteral("References"), QIcon(), QStringLiteral("References"),
                                          window.get(), "References");
    }
    void TearDown() override
    {
        setMessageBoxTestHook(nullptr);
        // The window goes before the code index, which a search still running in it would use.
        delete references;
        // Deletes whatever index is current. A test may therefore delete the real one and put a
        // double in its place, without deleting that double itself.
        delete g_clangInterface;
        g_clangInterface = nullptr;
        setClangConfiguration(false, QString());
        explorer.closeSolution();
        services().setProjectExplorer(nullptr);
        MainWindowTest::TearDown();
    }

    // The search advances while events are processed, so the wait has to run the event loop
    // instead of sleeping. Returns false when the time is up and the search still runs.
    bool waitForSearch(int timeoutMs = 240000)
    {
        QElapsedTimer clock;
        clock.start();
        while (references->isSearching() && clock.elapsed() < timeoutMs)
            QTest::qWait(20);
        return !references->isSearching();
    }
    // The top level holds one group for each file with matches, followed by the closing row such
    // as "Find complete".
    QList<BuildLogItem*> topRows() const
    {
        QList<BuildLogItem*> rows;
        for (Q3ListViewItem* item = references->resultsLog()->listView()->firstChild(); item;
             item = item->nextSibling())
            rows << dynamic_cast<BuildLogItem*>(item);
        return rows;
    }
    // Collects the children of all top rows. The closing row has none, so it adds nothing.
    QList<BuildLogItem*> resultRows() const
    {
        QList<BuildLogItem*> rows;
        for (BuildLogItem* group : topRows())
            for (Q3ListViewItem* item = group->firstChild(); item; item = item->nextSibling())
                rows << dynamic_cast<BuildLogItem*>(item);
        return rows;
    }
    QStringList indexedSources() const
    {
        QStringList files;
        for (ProjectElement* file : GCCProjectSystem::indexedSourceFiles(g_projectSystem, explorer.active, "Debug"))
            files << QDir::cleanPath(g_projectSystem->elementFilePath(file, "Debug"));
        return files;
    }
    // ripgrep's places of the symbol, every match of a line, columns turned
    // from bytes into characters.
    std::set<Place> ripgrepPlaces(const QStringList& files) const
    {
        std::set<Place> places;
        // --vimgrep prints a row for each match, not for each line, which the fixture's double
        // call needs. -w, -s and -F restrict the matches to the whole word, in this case, taken
        // literally.
        const ProcessRun found =
            run("rg", QStringList{"-n", "--column", "--vimgrep", "-w", "-s", "-F", kSymbol} + files);
        for (const QByteArray& row : found.out.split('\n')) {
            // A row reads path:line:column:text. Colons in the text only add further fields, and
            // the empty piece after the last newline has too few and is skipped.
            const QList<QByteArray> fields = row.split(':');
            if (fields.size() < 4)
                continue;
            const QString path = QDir::cleanPath(QString::fromUtf8(fields.at(0)));
            const int line = fields.at(1).toInt();
            const int byteColumn = fields.at(2).toInt();
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QByteArray text = file.readAll().split('\n').value(line - 1);
            // On the fixture line two characters take five bytes, so ripgrep reports the first
            // call at byte column 44. The 43 bytes before it decode to 40 characters, which gives
            // column 41.
            places.insert({path, line, QString::fromUtf8(text.left(byteColumn - 1)).size() + 1});
        }
        return places;
    }
    // Null means that the file is not open in any editor, which one test checks for on purpose.
    CodeEdit* openedEditor(const QString& path) const
    {
        for (CodeEdit* code : CodeEdit::allCodeEdits)
            if (code->path() == Path(path))
                return code;
        return nullptr;
    }
    // Counts from one. If the line is absent, indexOf() gives -1 and the result is 0, which
    // callers have to rule out.
    int fixtureLine() const
    {
        QFile file(mainC());
        file.open(QIODevice::ReadOnly);
        return file.readAll().split('\n').indexOf(QByteArray(kFixtureLine)) + 1;
    }

    static QTemporaryDir* tree;
    static int imported;
    ExplorerDouble explorer;
    ReferencesWindow* references = nullptr;
    QStringList boxes;
};

QTemporaryDir* ReferencesWindowTest::tree = nullptr;
// Starts at a failure value, so SetUp() refuses to run tests if the import never happened.
int ReferencesWindowTest::imported = -1;

TEST_F(ReferencesWindowTest, RowsAreRipgrepsPlacesAndAHeaderOfManySourcesIsListedOnce)
{
    EXPECT_EQ(references->resultsLog()->listView()->emptyText(), "No results");
    EXPECT_EQ(references->resultsLog()->listView()->columns(), 1);
    references->startSearch(kUsr, kSymbol);
    // The button has mode 3 while a search runs, when a click stops it, and mode 2 once the search
    // has ended.
    EXPECT_EQ(references->refineBox()->clearButtonMode(), 3);
    EXPECT_EQ(references->refineBox()->lineEdit()->description(), "Searching...");
    ASSERT_TRUE(waitForSearch());

    std::set<Place> listed;
    QMap<QString, int> groupsOfFile;
    for (BuildLogItem* row : resultRows()) {
        const Bookmark mark = row->bookmark();
        // Checked before the insertion, because the set would silently swallow a place listed
        // twice. The header is reached from many sources and is the likely candidate.
        EXPECT_EQ(listed.count({mark.path, mark.line, mark.column}), 0u) << mark.path.toStdString();
        listed.insert({mark.path, mark.line, mark.column});
        // HAL_IncTick has 11 characters.
        EXPECT_EQ(mark.length, 11);
        EXPECT_EQ(row->text(0).mid(row->markedStart(), row->markedLength()), QString(kSymbol));
        EXPECT_FALSE(row->text(0).startsWith(' '));
    }
    QStringList files = indexedSources();
    // The indexed files are sources only. The header folder is added so that ripgrep finds the
    // declaration too; it searches a folder recursively.
    files << tree->path() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Inc");
    const std::set<Place> expected = ripgrepPlaces(files);
    EXPECT_EQ(placesText(listed), placesText(expected));
    // main.c's two, the definition, the call in the interrupt handlers and
    // the declaration in the header that every source includes.
    EXPECT_EQ(listed.size(), 5u);

    std::set<QString> distinctFiles;
    for (const Place& place : listed)
        distinctFiles.insert(std::get<0>(place));
    const QList<BuildLogItem*> top = topRows();
    // The five places lie in four files, main.c holding two, so there are four groups and the
    // closing row.
    ASSERT_EQ(size_t(top.size()), distinctFiles.size() + 1);
    EXPECT_EQ(size_t(references->filesWithMatches()), distinctFiles.size());
    EXPECT_EQ(references->matchCount(), 5);
    // Stops before the closing row, which has no summary of this kind. The wording stays
    // "references" even for a group with a single child.
    for (int i = 0; i + 1 < top.size(); ++i)
        EXPECT_EQ(top.at(i)->summary(), QStringLiteral("%1 references").arg(top.at(i)->childCount()));
    EXPECT_EQ(top.last()->text(0), "Find complete");
    references->resize(520, 480);
    gui::saveScreenshot(references, QStringLiteral("references-window"));
    ASSERT_TRUE(top.last()->gradient());
    EXPECT_EQ(top.last()->gradient()->code(), 35);
    EXPECT_EQ(references->refineBox()->clearButtonMode(), 2);
    EXPECT_EQ(references->refineBox()->lineEdit()->description(), QString(kSymbol));
}

TEST_F(ReferencesWindowTest, FilterHidesRowsAndGroupsAndCountsSubmatches)
{
    references->startSearch(kUsr, kSymbol);
    ASSERT_TRUE(waitForSearch());
    RezovoLineEdit* refine = references->refineBox()->lineEdit();
    // Typed in another case than the source to show that the filter ignores it. Both calls stand
    // on the fixture line, so two rows match.
    refine->setText("REFERENCE_fixture");
    EXPECT_EQ(refine->badgeText(), "2 submatches");
    int visibleGroups = 0;
    // The closing row is among these rows too, so a count of 1 also shows that the filter hides
    // it.
    for (BuildLogItem* group : topRows())
        visibleGroups += group->isVisible();
    EXPECT_EQ(visibleGroups, 1);
    // Next and Prev step through the rows left, never onto a hidden one.
    Q3ListView* list = references->resultsLog()->listView();
    QList<Q3ListViewItem*> visited;
    // Two rows are left, so two clicks must visit two different ones. Prev then goes back to the
    // first.
    for (int i = 0; i < 2; ++i) {
        references->nextButton()->click();
        visited << list->currentItem();
        ASSERT_NE(visited.last(), nullptr);
        EXPECT_TRUE(visited.last()->isVisible()) << visited.last()->text(0).toStdString();
        EXPECT_TRUE(visited.last()->text(0).contains("REFERENCE_fixture", Qt::CaseInsensitive))
            << visited.last()->text(0).toStdString();
    }
    EXPECT_NE(visited.first(), visited.last());
    references->previousButton()->click();
    EXPECT_EQ(list->currentItem(), visited.first());
    refine->setText("no such text");
    EXPECT_EQ(refine->badgeText(), "No match");
    EXPECT_EQ(references->hiddenRows(), 5);
    refine->clear();
    EXPECT_TRUE(refine->badgeText().isEmpty());
    for (BuildLogItem* row : resultRows())
        EXPECT_TRUE(row->isVisible());
    const QList<BuildLogItem*> top = topRows();
    // Clearing the filter brings back the groups and their rows, but the closing row stays hidden.
    EXPECT_FALSE(top.last()->isVisible());
    EXPECT_TRUE(top.first()->isVisible());
}

TEST_F(ReferencesWindowTest, ReplacingKeepsSeveralPlacesOfOneLineInStep)
{
    references->startSearch(kUsr, kSymbol);
    ASSERT_TRUE(waitForSearch());
    // Both buttons are off while the replacement is empty. Text in the field enables Replace All;
    // Replace is checked once a row is current as well.
    EXPECT_FALSE(references->replaceAllButton()->isEnabled());
    EXPECT_FALSE(references->replaceButton()->isEnabled());

    // The two places on the fixture line, one after the other, as the user
    // steps through them.
    const int line = fixtureLine();
    ASSERT_GT(line, 0);
    QList<BuildLogItem*> onLine;
    // Compares line numbers without the file, so the count of two asserted below also rules out a
    // match on the same line number elsewhere.
    for (BuildLogItem* row : resultRows())
        if (row->bookmark().line == line)
            onLine << row;
    ASSERT_EQ(onLine.size(), 2);
    references->replaceField()->setText("Tick");
    EXPECT_TRUE(references->replaceAllButton()->isEnabled());
    Q3ListView* list = references->resultsLog()->listView();
    list->setCurrentItem(onLine.first());
    EXPECT_TRUE(references->replaceButton()->isEnabled());
    const int before = references->resultsLog()->currentEntry();
    references->replaceButton()->click();
    // Replacing moves on to another entry, which is why the test selects the first row again
    // before it looks at the button.
    EXPECT_NE(references->resultsLog()->currentEntry(), before);
    list->setCurrentItem(onLine.first());
    EXPECT_FALSE(references->replaceButton()->isEnabled());
    list->setCurrentItem(onLine.last());
    // The first replacement shortened the line by 7 characters, from HAL_IncTick to Tick, so the
    // second call moved from column 56 to 49. The text comes out right only if the window followed
    // that shift.
    references->replaceButton()->click();
    CodeEdit* code = openedEditor(mainC());
    ASSERT_NE(code, nullptr);
    const QString expectedLine = QString::fromUtf8(kFixtureLine).replace(QString(kSymbol), QStringLiteral("Tick"));
    EXPECT_EQ(code->document.lineText(line - 1), expectedLine);

    // Replacing again does nothing; Replace All does the rest, once each.
    list->setCurrentItem(onLine.first());
    // The button is disabled for a row already replaced, and a click on a disabled button does
    // nothing.
    references->replaceButton()->click();
    EXPECT_EQ(code->document.lineText(line - 1), expectedLine);
    // A different text makes a second replacement visible: the fixture line must keep Tick, while
    // the other places get T.
    references->replaceField()->setText("T");
    references->replaceAllButton()->click();
    EXPECT_EQ(code->document.lineText(line - 1), expectedLine);
    for (BuildLogItem* row : resultRows()) {
        const Bookmark mark = row->bookmark();
        CodeEdit* editor = openedEditor(mark.path);
        ASSERT_NE(editor, nullptr) << mark.path.toStdString();
        if (mark.line != line) {
            // The mark's column still leads to the replaced name, where T is now followed directly
            // by the parenthesis of the call, declaration or definition.
            EXPECT_EQ(editor->document.lineText(mark.line - 1).mid(mark.column - 1, 2), "T(")
                << mark.path.toStdString();
        }
    }
    references->replaceField()->clear();
    EXPECT_FALSE(references->replaceAllButton()->isEnabled());
}

TEST_F(ReferencesWindowTest, StoppingKeepsRowsAndClearingDropsTheRunningSearchQuietly)
{
    // No indexed sources: the empty state at once and no closing row.
    g_projectSystem->setProperty(explorer.active, "project_inhibit_indexing", "Common", "Yes");
    references->startSearch(kUsr, kSymbol);
    EXPECT_FALSE(references->isSearching());
    EXPECT_EQ(references->resultsLog()->listView()->emptyText(), "No results");
    // Gives a step left in the event queue the chance to add a row before the list is checked.
    QTest::qWait(50);
    EXPECT_TRUE(topRows().isEmpty());
    // Put back so that the searches below have sources to go through again.
    g_projectSystem->setProperty(explorer.active, "project_inhibit_indexing", "Common", "No");

    references->startSearch(kUsr, kSymbol);
    // Clicked before the event loop has run, so the search is stopped early and cannot have
    // reached all five places.
    references->refineBox()->button()->click();
    ASSERT_TRUE(waitForSearch());
    const QList<BuildLogItem*> top = topRows();
    ASSERT_FALSE(top.isEmpty());
    EXPECT_EQ(top.last()->text(0), "Find interrupted");
    EXPECT_EQ(top.last()->gradient()->code(), 37);
    EXPECT_LT(references->matchCount(), 5);

    // A search cleared, then one replaced by a new one, leave no stale rows.
    references->startSearch(kUsr, kSymbol);
    references->clearResults();
    // The cleared search may still have a step pending; 300 ms let it run, and it must add
    // nothing.
    QTest::qWait(300);
    EXPECT_TRUE(topRows().isEmpty());
    EXPECT_FALSE(references->isSearching());
    EXPECT_EQ(references->refineBox()->clearButtonMode(), 2);
    references->startSearch(kUsr, kSymbol);
    // Lets the first search get under way before the second replaces it. A mix of the two would
    // show more than five matches.
    QTest::qWait(1);
    references->startSearch(kUsr, kSymbol);
    ASSERT_TRUE(waitForSearch());
    EXPECT_EQ(references->matchCount(), 5);
    EXPECT_EQ(resultRows().size(), 5);
}

TEST_F(ReferencesWindowTest, InstalledWindowAnswersTheServiceTheSourceBrowserAndOpensRows)
{
    // Adds a window of its own beside the fixture's references. The test must ask the installed
    // one from here on.
    installReferencesWindow(window.get());
    installNarrowingPopups(window.get());
    auto* installed =
        qobject_cast<ReferencesWindow*>(window->toolWindow(QString::fromLatin1(ToolWindowRoles::References)));
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->defaultDockSite(QString()), "DockLeftMiddle");
    services().search()->startReferenceSearch(kUsr, kSymbol);
    EXPECT_TRUE(installed->isSearching());
    services().search()->clearReferences();
    EXPECT_FALSE(installed->isSearching());

    // The source browser reaches the window by the slot's signature.
    ASSERT_TRUE(QMetaObject::invokeMethod(installed, "startSearch", Q_ARG(QString, QString(kUsr)),
                                          Q_ARG(QString, QString(kSymbol))));
    // waitForSearch() watches the fixture's window, so the installed one is waited for separately.
    while (installed->isSearching())
        QTest::qWait(20);
    EXPECT_EQ(installed->matchCount(), 5);

    // Next > opens the first row's place through the main window.
    installed->nextButton()->click();
    // The entry gives the file and line at which the editor must now stand, so the test does not
    // depend on which file is listed first.
    const Bookmark first = installed->resultsLog()->entry(0);
    CodeEdit* code = openedEditor(first.path);
    ASSERT_NE(code, nullptr) << first.path.toStdString();
    EXPECT_EQ(code->caretLine(), first.line);

    // The editor's narrowing lists come from the same service.
    QWidget* list = services().search()->createFindMethodList(code, 1, nullptr);
    ASSERT_NE(qobject_cast<CodeEditFindMethodDialog*>(list), nullptr);
    delete list;
}

// A code index that reports one place in every parsed file and runs the
// test's action while a parse waits (a real call takes events meanwhile).
class InterruptingClang : public ScriptedClang {
public:
    CXTranslationUnit parseTranslationUnit(const CXUnsavedFile*, unsigned, const QStringList& arguments, bool, bool,
                                           bool) override
    {
        ++parses;
        // This double takes the last argument as the file being parsed; nextLocation() and the
        // unparsable check go by it.
        parsed = arguments.last();
        if (duringParse) {
            // The action is taken out and cleared before it runs, because it may start a search
            // that parses again and would otherwise run it a second time.
            const std::function<void()> action = duringParse;
            duringParse = nullptr;
            action();
        }
        if (!unparsable.isEmpty() && parsed.endsWith(unparsable))
            return nullptr;
        return reinterpret_cast<CXTranslationUnit>(&parses);
    }
    // Rewinds the list, so that nextSymbol() hands out the symbols from the first again for each
    // file visited.
    void visitFile(CXTranslationUnit, bool, bool, const QString&) override { symbol = 0; }
    const CodeIndexRecord* nextSymbol() override { return symbol < symbols.size() ? &symbols.at(symbol++) : nullptr; }
    void disposeTranslationUnit(CXTranslationUnit) override { ++disposals; }
    void findReferences(CXTranslationUnit, const QString&) override { position = 0; }
    const ClangLocation* nextLocation() override
    {
        // The first call after findReferences() yields a place, the following ones null. Each
        // parsed file thus counts as exactly one match.
        if (position++ > 0)
            return nullptr;
        place = ClangLocation{parsed, 1, 1};
        // Points to a member that the next place overwrites, so a caller has to copy what it wants
        // to keep.
        return &place;
    }

    // Runs once, inside the next parse.
    std::function<void()> duringParse;
    // A file whose path ends so gets no translation unit.
    QString unparsable;
    QList<CodeIndexRecord> symbols;
    int symbol = 0;
    int parses = 0;
    // Compared with parses to show that each translation unit handed out was also given back.
    int disposals = 0;
    int position = 0;
    QString parsed;
    ClangLocation place;
};

TEST_F(ReferencesWindowTest, AStepWhoseSearchWasClearedOrReplacedDuringAParseEndsQuietly)
{
    delete g_clangInterface;
    auto* clang = new InterruptingClang;
    g_clangInterface = clang;
    const int files = indexedSources().size();
    // With more than two files, clearing during the first parse is sure to leave work that the
    // search must not go on with.
    ASSERT_GT(files, 2);

    clang->duringParse = [this] { references->clearResults(); };
    references->startSearch(kUsr, kSymbol);
    QTest::qWait(300);
    EXPECT_FALSE(references->isSearching());
    EXPECT_TRUE(topRows().isEmpty());
    EXPECT_EQ(clang->parses, 1);
    // The step whose search is gone still has to release its translation unit and the index lock.
    EXPECT_EQ(clang->disposals, 1);
    EXPECT_FALSE(clang->locked);

    clang->parses = clang->disposals = 0;
    clang->duringParse = [this] { references->startSearch(kUsr, kSymbol); };
    references->startSearch(kUsr, kSymbol);
    ASSERT_TRUE(waitForSearch());
    // The new search parsed every file once, from the first.
    EXPECT_EQ(clang->parses, files + 1);
    EXPECT_EQ(clang->disposals, files + 1);
    EXPECT_EQ(references->matchCount(), files);
    EXPECT_EQ(references->filesWithMatches(), files);
    EXPECT_EQ(topRows().size(), files + 1);
    EXPECT_EQ(topRows().last()->text(0), "Find complete");
    EXPECT_FALSE(clang->locked);
}

// A busy or locked index holds the search back without losing it; a file
// without a translation unit adds nothing.
TEST_F(ReferencesWindowTest, BusyIndexDelaysTheSearchAndAnUnparsableFileAddsNothing)
{
    delete g_clangInterface;
    auto* clang = new InterruptingClang;
    g_clangInterface = clang;
    const int files = indexedSources().size();
    ASSERT_GT(files, 2);
    // The two states are tried separately: first busy without the lock, then locked without being
    // busy.
    for (const bool busy : {true, false}) {
        clang->parses = 0;
        clang->busy = busy;
        clang->locked = !busy;
        references->startSearch(kUsr, kSymbol);
        QTest::qWait(200);
        EXPECT_TRUE(references->isSearching()) << busy;
        EXPECT_EQ(clang->parses, 0) << busy;
        EXPECT_TRUE(topRows().isEmpty()) << busy;
        clang->busy = false;
        clang->locked = false;
        ASSERT_TRUE(waitForSearch());
        EXPECT_EQ(clang->parses, files) << busy;
        EXPECT_EQ(references->matchCount(), files) << busy;
        EXPECT_FALSE(clang->locked);
    }

    clang->unparsable = QStringLiteral("/Src/main.c");
    // Without this check the expectations on main.c could pass merely because the project does not
    // contain it.
    ASSERT_TRUE(indexedSources().contains(QDir::cleanPath(mainC())));
    references->startSearch(kUsr, kSymbol);
    ASSERT_TRUE(waitForSearch());
    EXPECT_EQ(references->matchCount(), files - 1);
    EXPECT_EQ(references->filesWithMatches(), files - 1);
    for (BuildLogItem* group : topRows())
        EXPECT_FALSE(group->text(0).startsWith(QStringLiteral("main.c"))) << group->text(0).toStdString();
    // A file that cannot be parsed does not turn the result into an interrupted search.
    EXPECT_EQ(topRows().last()->text(0), "Find complete");
    EXPECT_FALSE(clang->locked);
}

// The method popup waits for a busy index and then lists its functions; it
// never stands the include lines in for them.
TEST_F(ReferencesWindowTest, MethodPopupWaitsForABusyIndex)
{
    delete g_clangInterface;
    auto* clang = new InterruptingClang;
    g_clangInterface = clang;
    CodeIndexRecord record;
    record.spelling = QStringLiteral("scripted_function");
    record.line = 7;
    // The record is handed out for any file visited, so the popup's list shows whether it asked
    // the index at all.
    clang->symbols << record;
    CodeEdit* code =
        dynamic_cast<CodeEdit*>(window->openTextFile(Path(mainC()), Edit::Editable, QString(), QPixmap(), nullptr));
    ASSERT_NE(code, nullptr);
    clang->busy = true;
    CodeEditFindMethodDialog popup(true, code, nullptr, "methods", Qt::WindowFlags());
    popup.show();
    // Waiting several retry intervals lets the popup try more than once; none of the tries may
    // reach the parser.
    QTest::qWait(4 * CodeEditFindMethodDialog::retryMs);
    EXPECT_EQ(popup.listBox()->count(), 0u);
    EXPECT_EQ(popup.lineEdit()->badgeText(), "Working");
    EXPECT_EQ(clang->parses, 0);
    clang->busy = false;
    QTest::qWait(4 * CodeEditFindMethodDialog::retryMs);
    ASSERT_EQ(popup.listBox()->count(), 1u);
    EXPECT_EQ(popup.listBox()->text(0), "scripted_function");
    EXPECT_EQ(popup.selectedEntry().line, 7);
    // Once the list is filled the popup stops asking, although further retry intervals have
    // passed.
    EXPECT_EQ(clang->parses, 1);
    EXPECT_FALSE(clang->locked);

    // The editor closed while the index is busy: the popup stops asking.
    clang->busy = true;
    clang->parses = 0;
    auto* waiting = new CodeEditFindMethodDialog(true, code, nullptr, "methods", Qt::WindowFlags());
    waiting->show();
    QTest::qWait(2 * CodeEditFindMethodDialog::retryMs);
    // The editor goes away beneath the waiting popup. A later retry must not reach it or the
    // index, even though the index is free again.
    delete code;
    clang->busy = false;
    QTest::qWait(4 * CodeEditFindMethodDialog::retryMs);
    EXPECT_EQ(clang->parses, 0);
    EXPECT_EQ(waiting->listBox()->count(), 0u);
    delete waiting;
}

// Gives "name:line" for each function, sorted. The rows of ctags -x hold name, kind, line and file
// padded with blanks; simplified() reduces these to single ones, so the name is field 0 and the
// line field 2.
QStringList ctagsFunctionNames(const QString& file)
{
    QProcess process;
    const ProcessRun result = runProcess(process, "ctags", {"-x", "--c-kinds=f", file}, 60000);
    QStringList names;
    for (const QByteArray& row : result.out.split('\n')) {
        const QList<QByteArray> fields = row.simplified().split(' ');
        if (fields.size() > 2)
            names << QString::fromUtf8(fields.at(0)) + ":" + QString::fromUtf8(fields.at(2));
    }
    names.sort();
    return names;
}

TEST_F(ReferencesWindowTest, MethodPopupListsCtagsFunctionsAndTabWrapsWithItsBadge)
{
    const QString sources = tree->path() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Src/");
    for (const QString& source :
         {gpioC(), sources + "stm32f0xx_hal.c", sources + "stm32f0xx_hal_cortex.c", sources + "stm32f0xx_hal_rcc.c"}) {
        CodeEdit* code =
            dynamic_cast<CodeEdit*>(window->openTextFile(Path(source), Edit::Editable, QString(), QPixmap(), nullptr));
        ASSERT_NE(code, nullptr);
        // With true the matcher lists functions, with false the include directives. An empty
        // pattern matches all entries.
        MethodMatcher matcher(true, code);
        QStringList names;
        for (const MatchEntry& entry : matcher.match(QString()))
            names << entry.text + ":" + QString::number(entry.line);
        // Both sides are sorted, so the comparison covers names and lines but not the order in
        // which the popup shows them.
        names.sort();
        EXPECT_EQ(names.join(' ').toStdString(), ctagsFunctionNames(source).join(' ').toStdString());
    }

    CodeEdit* code = openedEditor(gpioC());
    ASSERT_NE(code, nullptr);
    CodeEditFindMethodDialog popup(true, code, nullptr, "methods", Qt::WindowFlags());
    EXPECT_EQ(popup.lineEdit()->badgeText(), "Working");
    EXPECT_EQ(popup.lineEdit()->description(), "Search Methods");
    popup.show();
    popup.lineEdit()->setText("hal_gpio_");
    RezovoListBox* list = popup.listBox();
    const int count = list->count();
    ASSERT_GT(count, 3);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(list->text(i).toLower().contains("hal_gpio_"));
    // Starts on the last entry so that Tab has to wrap to the first. Each such move also puts the
    // editor's caret on the entry and selects its text.
    list->setCurrentItem(count - 1);
    QTest::keyClick(popup.lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(list->currentItem(), 0);
    EXPECT_EQ(popup.lineEdit()->badgeText(), QStringLiteral("1 of %1").arg(count));
    const MatchEntry first = popup.selectedEntry();
    EXPECT_EQ(code->caretLine(), first.line);
    EXPECT_EQ(code->selectedText(), first.selectText);
    QTest::keyClick(popup.lineEdit(), Qt::Key_Backtab);
    EXPECT_EQ(list->currentItem(), count - 1);
    // arg() replaces both occurrences of %1, which gives "12 of 12" for a count of 12.
    EXPECT_EQ(popup.lineEdit()->badgeText(), QStringLiteral("%1 of %1").arg(count));
    // Unlike Tab, Page Down does not wrap at the end of the list.
    QTest::keyClick(&popup, Qt::Key_PageDown);
    EXPECT_EQ(list->currentItem(), count - 1);

    // Choosing one goes there in the editor.
    list->setCurrentItem(1);
    // Taken before Return, which hides the popup.
    const MatchEntry chosen = popup.selectedEntry();
    QTest::keyClick(popup.lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(code->caretLine(), chosen.line);
}

TEST_F(ReferencesWindowTest, IncludePopupShowsDirectivesAndLooksFilesUp)
{
    const QString folder = tree->path() + "/includes";
    QDir().mkpath(folder);
    const QString source = folder + "/popup.c";
    // The extra blanks in the first two directives are deliberate: the popup lists the first as
    // "#include <stdio.h>" with a single one. The stdio.h beside the source is a decoy for the
    // lookup below.
    for (const auto& [name, text] : {std::pair<QString, QByteArray>{source, "#include  <stdio.h>\n"
                                                                            "  #include \"local.h\"\n"
                                                                            "#include \"nosuch.h\"\n"
                                                                            "int main(void) { return 0; }\n"},
                                     {folder + "/local.h", "int local;\n"},
                                     {folder + "/stdio.h", "int shadow;\n"}}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    CodeEdit* code =
        dynamic_cast<CodeEdit*>(window->openTextFile(Path(source), Edit::Editable, QString(), QPixmap(), nullptr));
    ASSERT_NE(code, nullptr);
    MethodMatcher matcher(false, code);
    const QList<MatchEntry> stdio = matcher.match("stdio");
    ASSERT_EQ(stdio.size(), 1);
    EXPECT_EQ(stdio.first().text, "#include <stdio.h>");
    // The match position refers to the tidied text that is shown, not to the line in the file.
    EXPECT_EQ(stdio.first().text.mid(stdio.first().matchStart, stdio.first().matchLength), "stdio");
    EXPECT_EQ(stdio.first().line, 1);
    EXPECT_EQ(matcher.match(QString()).size(), 3);

    // Types a pattern that must leave a single entry and chooses it. The popup lives on the heap
    // because it deletes itself when it closes.
    auto choose = [&](const QString& typed) {
        auto* popup = new CodeEditFindMethodDialog(false, code, nullptr, "includes", Qt::WindowFlags());
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->show();
        popup->lineEdit()->setText(typed);
        EXPECT_EQ(popup->listBox()->count(), 1) << typed.toStdString();
        popup->itemClicked(popup->listBox()->item(0));
    };
    // An angled name is not looked up in the document's directory.
    code->moveCaretTo(4, 0);
    choose("stdio");
    EXPECT_EQ(boxes, QStringList({"Can't find include file|Can't find the file 'stdio.h' for reading in any "
                                  "directory."}));
    // A quoted name, by contrast, is found beside the source, as the choice of local.h shows.
    EXPECT_EQ(openedEditor(folder + "/stdio.h"), nullptr);
    choose("nosuch");
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(code->caretLine(), 4);
    choose("local");
    EXPECT_NE(openedEditor(folder + "/local.h"), nullptr);
}

TEST_F(ReferencesWindowTest, ConfigurationChooserOpensOnTheCurrentOneAndSwitches)
{
    // The active project's configurations, the last one current.
    QStringList names;
    for (const MatchEntry& entry : ConfigurationIterator().match(QString()))
        names << entry.text;
    ASSERT_GE(names.size(), 2);
    // Replaces the two names that SetUp() entered by the ones the project really has, so that the
    // box and the chooser list the same configurations.
    window->buildConfigurationBox()->clear();
    for (const QString& name : names)
        window->buildConfigurationBox()->insertItem(name);
    // The last one is made current because a chooser that merely opened on its first entry would
    // then fail.
    window->buildConfigurationBox()->setCurrentItem(names.size() - 1);
    ASSERT_EQ(window->buildConfiguration(), names.last());

    auto* chooser = new ConfigurationSelector(nullptr, "configurations", Qt::WindowFlags());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->show();
    EXPECT_EQ(chooser->lineEdit()->description(), "Search Build Configurations");
    EXPECT_EQ(int(chooser->listBox()->count()), names.size());
    EXPECT_EQ(chooser->selectedEntry().text, names.last());
    chooser->lineEdit()->setText(names.first());
    // Return takes the entry left by the filter and makes it the main window's build
    // configuration.
    QTest::keyClick(chooser->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(window->buildConfiguration(), names.first());
}

} // namespace
