// The source navigator's pass on the real main window: the corpus GPIO
// example copied, imported with duvurov_import and parsed file by file by
// the real code-index server (libclang 14), with universal-ctags as the
// oracle of the function definitions; the first showing, Stop, a missing
// file, no indexer, and the re-index when the active project changes.

#include "windows/UtilityWindowsInstaller.h"
#include "windows/tools/navigator/SourceBrowserWindow.h"

#include "ExplorerDouble.h"
#include "GpioExample.h"
#include "MainWindowTestSupport.h"
#include "tests/editor/language/ScriptedClang.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/WindowSettings.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "editor/clang/ClangServer.h"
#include "editor/language/LanguageSupport.h"
#include "gui/commands/RezovoAction.h"
#include "gui/lists/RezovoListView.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/widgets/RezovoComboBox.h"

#include "project/environment/EnvironmentPropertyValue.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "qtx/Directories.h"
#include "toolchains/GCCProjectSystem.h"
#include <QLabel>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

using windowtest::MainWindowTest;

// Runs each test on a main window of its own, with its own explorer double and index server, over
// one imported project tree that the whole suite shares. A test that changes files in the tree
// must put them back.
class SourceBrowserPassTest : public MainWindowTest {
protected:
    static void SetUpTestSuite()
    {
        tree = new QTemporaryDir;
        gpioexample::copy(tree->path());
        imported = gpioexample::import(tree->path());
    }
    static void TearDownTestSuite()
    {
        delete tree;
        tree = nullptr;
    }

    // Builds the window, installs its tools, loads the project and creates the index server, but
    // shows no browser yet, so that a test can still change settings or swap the server before the
    // first pass.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Holds the import's result, or -1 if the import never ran. A failed import ends the test
        // here, before its body.
        ASSERT_EQ(imported, 0);
        makeWindow(true);
        window->setState(RezovoWindow::Idle);
        installLanguageSupport(window.get());
        installUtilityWindows(window.get());
        // Services keeps a pointer to a member of this fixture, so TearDown has to clear it before
        // the explorer is destroyed.
        services().setProjectExplorer(&explorer);
        const QString solution = gpioexample::projectDir(tree->path()) + QStringLiteral("/project.qvProject");
        ASSERT_TRUE(explorer.loadSolution(Path(solution), nullptr));
        explorer.setActiveProject();
        ASSERT_NE(explorer.active, nullptr);
        window->buildConfigurationBox()->clear();
        // The name must match the "Debug" that indexedSources() and activeLines() ask the project
        // system for.
        window->buildConfigurationBox()->insertItem(QStringLiteral("Debug"));
        window->buildConfigurationBox()->setCurrentItem(0);
        rezovoConfiguration()->load(rezovoDir());
        setClangConfigurationFromInstallation();
        // The fixture owns this global and deletes it in TearDown. A test that deletes it earlier
        // must also set it to null.
        g_clangInterface = createClangInterface();
        ASSERT_NE(g_clangInterface, nullptr);
        browser =
            qobject_cast<SourceBrowserWindow*>(window->toolWindow(QString::fromLatin1(ToolWindowRoles::SourceBrowser)));
        ASSERT_NE(browser, nullptr);
        window->show();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so browser may still be
        // null. The pass is stopped before the index server it uses is deleted.
        if (browser)
            browser->stop();
        // Runs the event loop briefly, so that events queued by the stop are handled while the
        // server still exists.
        QTest::qWait(10);
        delete g_clangInterface;
        g_clangInterface = nullptr;
        setClangConfiguration(false, QString());
        explorer.closeSolution();
        services().setProjectExplorer(nullptr);
        MainWindowTest::TearDown();
    }

    // Polls the condition every 20 ms while the event loop runs, which is what lets the window's
    // pass advance. The condition is tested once more at the end, so one that comes true during
    // the last wait still counts. It is called repeatedly and should have no side effects.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = 240000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < timeoutMs)
            QTest::qWait(20);
        return done();
    }

    QStringList indexedSources() const
    {
        QStringList files;
        // Paths are cleaned here and wherever index records, ctags rows and line markers are
        // compared with them, so that differences such as "a/../b" do not matter.
        for (ProjectElement* file : GCCProjectSystem::indexedSourceFiles(g_projectSystem, explorer.active, "Debug"))
            files << QDir::cleanPath(g_projectSystem->elementFilePath(file, "Debug"));
        return files;
    }

    // The lines of the file that the pass's own compiler arguments keep:
    // clang-14 -E over them, read through its line markers. ctags reads both
    // sides of every conditional; the index sees only these.
    std::set<int> activeLines(const QString& path) const
    {
        std::set<int> lines;
        ProjectElement* element = nullptr;
        for (ProjectElement* file : GCCProjectSystem::indexedSourceFiles(g_projectSystem, explorer.active, "Debug"))
            if (QDir::cleanPath(g_projectSystem->elementFilePath(file, "Debug")) == path)
                element = file;
        // A path that is not among the indexed sources gives an empty set, so none of its
        // functions would be expected.
        if (!element)
            return lines;
        // The file's own project options decide which conditionals hold, and the project directory
        // is the base for relative include paths. -E stops after preprocessing and -w silences
        // warnings.
        QStringList arguments = g_projectSystem->languageOptions(element, QStringLiteral("Debug"));
        arguments << QStringLiteral("-working-directory=") + g_projectSystem->owningProjectDirectory(element)
                  << QStringLiteral("-E") << QStringLiteral("-w") << path;
        QProcess clang;
        clang.start(QStringLiteral("clang-14"), arguments);
        EXPECT_TRUE(clang.waitForFinished(60000));
        EXPECT_EQ(clang.exitCode(), 0) << clang.readAllStandardError().toStdString();
        bool inFile = false;
        int line = 0;
        for (const QByteArray& text : clang.readAllStandardOutput().split('\n')) {
            if (text.startsWith("# ")) {
                const QList<QByteArray> words = text.split(' ');
                const QString file = QString::fromUtf8(words.value(2)).remove(QLatin1Char('"'));
                inFile = QDir::cleanPath(file) == path;
                line = words.value(1).toInt();
                continue;
            }
            if (inFile)
                lines.insert(line);
            // The count also runs on through text from headers, which is harmless because the
            // marker that returns to the file sets it again.
            ++line;
        }
        return lines;
    }

    // ctags's function definitions of the files: name, file and line.
    static std::vector<std::pair<QString, std::pair<QString, int>>> ctagsFunctions(const QStringList& files)
    {
        // Each row holds the name, the line and the file, in that order. The path comes last
        // because it may contain spaces: "main 42 /tmp/my dir/main.c" splits into five words, and
        // those from the third on are joined again. The empty row after the last newline has too
        // few words and is dropped.
        std::vector<std::pair<QString, std::pair<QString, int>>> functions;
        QProcess ctags;
        ctags.start(QStringLiteral("ctags"), QStringList{QStringLiteral("-x"), QStringLiteral("--c-kinds=f"),
                                                         QStringLiteral("--_xformat=%N %n %F")} +
                                                 files);
        EXPECT_TRUE(ctags.waitForFinished(30000));
        for (const QString& row : QString::fromLocal8Bit(ctags.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList words = row.split(QLatin1Char(' '));
            if (words.size() >= 3)
                functions.push_back(
                    {words[0], {QDir::cleanPath(words.mid(2).join(QLatin1Char(' '))), words[1].toInt()}});
        }
        return functions;
    }

    Q3ListViewItem* heading(const QString& text) const
    {
        // Walks the top-level items only, so an entry below a heading that has the same text is
        // not found. Returns null if there is no such heading.
        for (Q3ListViewItem* top = browser->listView()->firstChild(); top; top = top->nextSibling())
            if (top->text(0) == text)
                return top;
        return nullptr;
    }

    // The log's groups and top-level messages with their children.
    QStringList logRows() const
    {
        // Joins each top-level row with its direct children by a bar, as in "Parsing x.c|Cannot
        // access file", so that a test can match a message and its cause in one string. Without a
        // log yet, the list is empty.
        QStringList rows;
        if (!browser->buildLog())
            return rows;
        for (Q3ListViewItem* item = browser->buildLog()->listView()->firstChild(); item; item = item->nextSibling()) {
            QString row = static_cast<BuildLogItem*>(item)->text();
            for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
                row += QLatin1Char('|') + static_cast<BuildLogItem*>(child)->text();
            rows << row;
        }
        return rows;
    }

    static QTemporaryDir* tree;
    static int imported;
    ExplorerDouble explorer;
    SourceBrowserWindow* browser = nullptr;
};

QTemporaryDir* SourceBrowserPassTest::tree = nullptr;
int SourceBrowserPassTest::imported = -1;

TEST_F(SourceBrowserPassTest, FirstShowingIndexesTheProjectAsCtagsSees)
{
    const QStringList files = indexedSources();
    ASSERT_GT(files.size(), 3);
    // Loading the project starts nothing by itself; showing the window below does.
    EXPECT_FALSE(browser->isIndexing());
    EXPECT_FALSE(browser->isIndexed());

    window->showWindow(browser);
    // The pass may begin on a later turn of the event loop, so its start is waited for before the
    // buttons are checked.
    ASSERT_TRUE(waitUntil([this] { return browser->isIndexing(); }, 10000));
    EXPECT_FALSE(browser->refreshButton()->isEnabled());
    EXPECT_TRUE(browser->stopButton()->isEnabled());
    ASSERT_TRUE(waitUntil([this] { return browser->isIndexed(); }));
    EXPECT_FALSE(browser->isIndexing());
    EXPECT_EQ(services().utilities()->sourceBrowserIndexState(), 2);
    EXPECT_TRUE(browser->refreshButton()->isEnabled());
    EXPECT_FALSE(browser->stopButton()->isEnabled());

    // "Project indexed" in the log, with the pass's file count and start.
    BuildLogItem* indexed = nullptr;
    for (Q3ListViewItem* item = browser->buildLog()->listView()->firstChild(); item; item = item->nextSibling())
        if (static_cast<BuildLogItem*>(item)->text() == QLatin1String("Project indexed"))
            indexed = static_cast<BuildLogItem*>(item);
    ASSERT_NE(indexed, nullptr) << logRows().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(indexed->total(), files.size());
    EXPECT_EQ(indexed->done(), files.size());
    EXPECT_TRUE(indexed->startTime().isValid());
    EXPECT_LE(indexed->startTime(), QDateTime::currentDateTime());

    // With definitions only (the default) the functions are ctags's.
    Q3ListViewItem* functions = heading(QStringLiteral("Functions"));
    ASSERT_NE(functions, nullptr);
    QStringList listed;
    for (Q3ListViewItem* child = functions->firstChild(); child; child = child->nextSibling()) {
        const CodeIndexRecord& record = static_cast<SourceBrowserListViewItem*>(child)->record();
        // The index also lists functions from included headers, but ctags is run over the source
        // files alone, so the others are left out. The display name is cut at its parenthesis,
        // "main(void)" becoming "main", to match ctags.
        if (files.contains(QDir::cleanPath(record.file)))
            listed << record.displayName.section(QLatin1Char('('), 0, 0);
    }
    QStringList expected;
    // ctags also reports functions in branches that the Debug options switch off, so a function
    // counts only if its line is active. Names go into sorted lists and not sets, so one listed
    // twice is a mismatch.
    for (const auto& [name, place] : ctagsFunctions(files))
        if (activeLines(place.first).count(place.second))
            expected << name;
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());

    // Hiding and showing again starts no pass.
    window->hideWindow(browser);
    window->showWindow(browser);
    QTest::qWait(100);
    EXPECT_TRUE(browser->isIndexed());
    // The same item pointer shows that the tree was not rebuilt.
    EXPECT_EQ(heading(QStringLiteral("Functions")), functions);

    // A new active project throws the old entries away and indexes again.
    window->activeProjectChanged(explorer.active);
    // The heading is gone as soon as the call returns, before the event loop turns. The functions
    // pointer taken earlier must not be used from here on.
    EXPECT_EQ(heading(QStringLiteral("Functions")), nullptr);
    ASSERT_TRUE(waitUntil([this] { return browser->isIndexing(); }, 10000));
    ASSERT_TRUE(waitUntil([this] { return browser->isIndexed(); }));
    EXPECT_NE(heading(QStringLiteral("Functions")), nullptr);
}

TEST_F(SourceBrowserPassTest, StopMissingFilesNoIndexerAndClosingTheSolution)
{
    // Stop while the pass runs: nothing listed, "No project", Refresh on.
    window->showWindow(browser);
    ASSERT_TRUE(waitUntil([this] { return browser->isIndexing(); }, 10000));
    browser->stop();
    // stop() need not end the pass at once, so its end is waited for before the list and buttons
    // are checked.
    ASSERT_TRUE(waitUntil([this] { return !browser->isIndexing(); }, 60000));
    EXPECT_FALSE(browser->isIndexed());
    EXPECT_EQ(browser->listView()->firstChild(), nullptr);
    EXPECT_EQ(browser->listView()->emptyText(), QStringLiteral("No project"));
    EXPECT_TRUE(browser->refreshButton()->isEnabled());
    EXPECT_FALSE(browser->stopButton()->isEnabled());

    // A file gone from the disk is logged and the pass goes on.
    const QStringList files = indexedSources();
    // value(0) gives a null string when nothing matches, so the assertion below can report the
    // file list.
    const QString gone = files.filter(QStringLiteral("stm32f0xx_it.c")).value(0);
    ASSERT_FALSE(gone.isEmpty()) << files.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(QFile::rename(gone, gone + QStringLiteral(".away")));
    browser->refresh();
    const bool done = waitUntil([this] { return browser->isIndexed(); });
    // The file goes back before the result is asserted, because a fatal failure would leave the
    // shared tree without it for later tests.
    QFile::rename(gone + QStringLiteral(".away"), gone);
    ASSERT_TRUE(done);
    const QStringList rows = logRows();
    EXPECT_TRUE(rows.contains(QStringLiteral("Parsing ") + gone + QStringLiteral("|Cannot access file")))
        << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(heading(QStringLiteral("Functions")), nullptr);
    // An unknown name yields a record with an empty file. SysTick_Handler is missing along with
    // its source, while HAL_GPIO_Init shows that the other files were still indexed.
    EXPECT_TRUE(browser->findByName(QStringLiteral("SysTick_Handler")).file.isEmpty());
    EXPECT_FALSE(browser->findByName(QStringLiteral("HAL_GPIO_Init")).file.isEmpty());

    // Closing the solution leaves nothing of it listed.
    ASSERT_TRUE(window->unloadSolution(QStringLiteral("Close")));
    // Checked without waiting: the entries have to be gone when unloadSolution() returns.
    EXPECT_FALSE(browser->isIndexed());
    EXPECT_EQ(browser->listView()->firstChild(), nullptr);
    EXPECT_TRUE(browser->findByName(QStringLiteral("HAL_GPIO_Init")).file.isEmpty());

    // Without an index server the window says so.
    explorer.loadSolution(Path(gpioexample::projectDir(tree->path()) + QStringLiteral("/project.qvProject")), nullptr);
    explorer.setActiveProject();
    delete g_clangInterface;
    // Set to null so that TearDown does not delete the server a second time.
    g_clangInterface = nullptr;
    browser->refresh();
    ASSERT_TRUE(waitUntil([this] { return browser->listView()->emptyText() == QLatin1String("No indexer"); }, 10000));
    EXPECT_FALSE(browser->isIndexing());
}

// Declarations come in when the setting asks for more than definitions.
TEST_F(SourceBrowserPassTest, DefinitionsOnlyFollowsItsSetting)
{
    EnvironmentPropertyValue* definitionsOnly =
        windowSetting(QStringLiteral("Windows/Source Navigator/Show Definitions Only"));
    ASSERT_NE(definitionsOnly, nullptr);
    // Changed before the window is first shown, so that the first pass already lists declarations.
    definitionsOnly->setValue(QStringLiteral("No"));
    window->showWindow(browser);
    ASSERT_TRUE(waitUntil([this] { return browser->isIndexed(); }));
    int declarations = 0;
    for (Q3ListViewItem* top = browser->listView()->firstChild(); top; top = top->nextSibling())
        for (Q3ListViewItem* child = top->firstChild(); child; child = child->nextSibling())
            declarations += static_cast<SourceBrowserListViewItem*>(child)->record().isDefinition == 0;
    EXPECT_GT(declarations, 0);
    definitionsOnly->setValue(definitionsOnly->propertyClass()->defaultValue());
}

// An index server that is busy or held elsewhere is asked again on later
// turns; a file it cannot parse is logged with the server's lines and the
// pass goes on to the end.
TEST_F(SourceBrowserPassTest, BusyServerAndFailedParses)
{
    ScriptedClang scripted;
    scripted.locked = true;
    scripted.messages = QStringList{QStringLiteral("the server gave up")};
    // The browser now points at a local object, so it must be detached again before this test
    // returns.
    browser->setClangInterface(&scripted);
    window->showWindow(browser);
    // More than 20 attempts show that a refused lock is retried. Meanwhile the pass counts as
    // running and has logged nothing.
    ASSERT_TRUE(waitUntil([&scripted] { return scripted.lockAttempts > 20; }, 10000));
    EXPECT_TRUE(browser->isIndexing());
    EXPECT_EQ(browser->buildLog() ? browser->buildLog()->listView()->childCount() : 0, 0);
    scripted.locked = false;
    ASSERT_TRUE(waitUntil([this] { return browser->isIndexed(); }, 60000));
    const QStringList rows = logRows();
    const int failed = int(std::count_if(
        rows.begin(), rows.end(), [](const QString& row) { return row.contains(QLatin1String("|Parsing failed")); }));
    // One failure row per source file means that each failure was logged once and that none of
    // them ended the pass early.
    EXPECT_EQ(failed, indexedSources().size()) << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(rows.filter(QStringLiteral("Parsing failed|the server gave up")).size() >= 1)
        << rows.join(QLatin1Char('\n')).toStdString();
    // The pass is stopped first, so that it is no longer running when its server is taken away.
    browser->stop();
    browser->setClangInterface(nullptr);
}

// A heading's badge counts its entries with the thousands grouped.
TEST_F(SourceBrowserPassTest, HeadingBadgeGroupsItsCount)
{
    // The records are made by hand and go straight into the tree, so no index server takes part.
    // Each has its own usr, such as c:@F@f0007 for f7(), and kind 8 places them under Functions.
    std::vector<CodeIndexRecord> records;
    for (int i = 0; i < 1500; ++i) {
        CodeIndexRecord record;
        record.usr = QStringLiteral("c:@F@f%1").arg(i, 4, 10, QLatin1Char('0'));
        record.displayName = QStringLiteral("f%1()").arg(i);
        record.file = QStringLiteral("/tmp/f.c");
        record.line = i + 1;
        record.column = 1;
        record.isDefinition = 1;
        record.kind = 8;
        records.push_back(record);
    }
    browser->buildTree(records);
    browser->filterTextChanged();
    Q3ListViewItem* functions = heading(QStringLiteral("Functions"));
    ASSERT_NE(functions, nullptr);
    // 1500 is the number of records built above, large enough to need a separator.
    EXPECT_EQ(static_cast<SourceBrowserHeaderItem*>(functions)->badgeText(0, 0), QStringLiteral("1,500 functions"));
}

} // namespace
