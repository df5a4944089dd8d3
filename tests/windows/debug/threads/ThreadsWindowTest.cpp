// The threads script protocol and the threads window on the real main
// window over a scripted debugger: scripts written by the tests, the
// reports they cause, and switching to a thread's saved registers.

#include "ConfigurationNames.h"
#include "FakeTraceSource.h"
#include "MainWindowTestSupport.h"
#include "tests/project/StandardTestSystem.h"

#include "app/mainwindow/StartUp.h"
#include "app/services/CodeDocument.h"
#include "app/services/DocumentFactories.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "images/Pixmaps.h"
#include "windows/debug/threads/TargetStateWindowsInstaller.h"
#include "windows/debug/threads/ThreadsWindow.h"
#include "windows/debug/trace/ExecutionCountWindow.h"
#include "windows/debug/trace/TraceWindow.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using windowtest::MainWindowTest;

namespace {

// Checks the threads window by feeding it small scripts and reading back what they did. A test
// writes a script to a temporary file, points the window at it and calls switched, which runs it;
// the script fills the lists through its Threads object. Results are then read from the list rows,
// from the display state shared through threadsDisplayState(), from the message boxes caught in
// reports, and from the fake trace source, which records each switch to a thread's registers.
// Later tests cover the session element, the installer and the way a project names its script.
struct Report {
    QString heading;
    QString text;
};

class ThreadsWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The factory has to be in place before makeWindow, because the static_cast below relies
        // on the main window being a FakeTraceWindow.
        StartUp::setWindowFactory([] { return new FakeTraceWindow; });
        makeWindow(false);
        target = static_cast<FakeTraceWindow*>(window.get());
        // Three names make the register list three long; the saved registers a script returns are
        // measured against that length.
        target->source.names = QStringList{"r0", "r1", "r2"};
        threads = new ThreadsWindow(QStringLiteral("Threads"), window.get(), "ThreadsTest");
        // No box is shown: the hook records heading and text, and its return value stands for the
        // button pressed. Tests count the entries to prove that something was reported once or not
        // at all.
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            reports.push_back({heading, text});
            return 1;
        });
        window->setState(RezovoWindow::Stopped);
        window->setCurrentFrame(0);
        // This state is not a member of the window, so names or shown lists left by an earlier
        // test would otherwise carry over into this one.
        threadsDisplayState() = ThreadsDisplayState();
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is removed before the fixture goes away.
        setMessageBoxTestHook({});
        // Deleted here, while the main window that is its parent still exists.
        delete threads;
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
    // Writes the script and reloads the window with it.
    void load(const QString& script, int maximum = 25)
    {
        // Truncating lets a test call load several times: each script fully replaces the one
        // before it under the same path.
        QFile file(dir.filePath(QStringLiteral("threads.js")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script.toUtf8());
        // Closing flushes the text to disk before the window reads the file.
        file.close();
        threads->setScriptPath(Path(file.fileName()));
        threads->setMaximumThreads(maximum);
        // With no project there is nothing to look a script up in, so the path set above stays and
        // its script runs.
        threads->switched(nullptr, QString());
    }
    QStringList columnTitles() const
    {
        QStringList titles;
        for (int c = 0; c < threads->mainListView()->columns(); ++c)
            titles << threads->mainListView()->columnText(c);
        return titles;
    }
    // Walks the tree depth first, so rows come back in the order the list shows them. Group rows
    // are of another type: they are left out of the result, but their children are still visited.
    std::vector<ThreadsWindowListViewItem*> threadRows() const
    {
        std::vector<ThreadsWindowListViewItem*> rows;
        std::function<void(Q3ListViewItem*)> walk = [&](Q3ListViewItem* row) {
            for (; row; row = row->nextSibling()) {
                if (auto* t = dynamic_cast<ThreadsWindowListViewItem*>(row))
                    rows.push_back(t);
                walk(row->firstChild());
            }
        };
        walk(threads->mainListView()->firstChild());
        return rows;
    }

    QTemporaryDir dir;
    // The same object as window, under its real type; it is not owned here.
    FakeTraceWindow* target = nullptr;
    ThreadsWindow* threads = nullptr;
    std::vector<Report> reports;
};

} // namespace

// The last argument of Threads.add is the thread's identity. A number becomes threadId, as 42 does
// for idle, while an array becomes savedRegisters and leaves threadId at 0, as for rx.
TEST_F(ThreadsWindowTest, ScriptsFillTheListsThroughTheThreadsObject)
{
    load(QStringLiteral("function update() {\n"
                        "  Threads.newqueue(\"Ready\");\n"
                        "  Threads.add(\"idle\", 3, \"runnable\", 42);\n"
                        "  Threads.add(\"main\", 5, \"executing\", 0);\n"
                        "  Threads.newqueue(\"Blocked\");\n"
                        "  Threads.add(\"rx\", 2, \"wait queue\", [1, 2, 3]);\n"
                        "}\n"));
    // The script sets no columns, so these are the window's default titles.
    EXPECT_EQ(columnTitles(), (QStringList{"Id", "Priority", "State"}));
    EXPECT_TRUE(threads->isScriptEnabled());
    // The list sorts its groups by name and the rows of a group in add
    // order.
    auto rows = threadRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(threads->mainListView()->firstChild()->text(0), QStringLiteral("Blocked"));
    // Blocked sorts before Ready, so the rows arrive as rx, idle, main. Rotating by one gives
    // idle, main, rx, the order in which the script added them.
    std::rotate(rows.begin(), rows.begin() + 1, rows.end());
    EXPECT_EQ(rows[0]->text(0), QStringLiteral("idle"));
    EXPECT_EQ(rows[0]->text(2), QStringLiteral("runnable"));
    EXPECT_EQ(rows[0]->threadId, 42u);
    EXPECT_EQ(rows[2]->savedRegisters, (std::vector<qint32>{1, 2, 3}));
    EXPECT_EQ(rows[2]->threadId, 0u);
    EXPECT_EQ(threadsDisplayState().threadNames, (QStringList{"idle", "main", "rx"}));
    // Ordinals count from 1 within each queue: main is the second row of Ready, and rx the first
    // of Blocked.
    EXPECT_EQ(rows[1]->ordinal, 2);
    EXPECT_EQ(rows[2]->ordinal, 1);
    EXPECT_TRUE(reports.empty());

    // The state square follows the state texts.
    EXPECT_EQ(rows[0]->pixmap(0)->cacheKey(), yellowSquareIcon()->cacheKey());
    // Comparing cache keys shows that the row uses the very pixmap the icon function hands out,
    // without comparing pixels. Here "executing" gives green; "runnable" gives yellow and "wait
    // queue" red.
    EXPECT_EQ(rows[1]->pixmap(0)->cacheKey(), greenSquareIcon()->cacheKey());
    EXPECT_EQ(rows[2]->pixmap(0)->cacheKey(), redSquareIcon()->cacheKey());
}

// The script adds 30 threads against a limit of 25, so t0 to t24 are kept. The five adds beyond
// the limit cause one report between them.
TEST_F(ThreadsWindowTest, MaximumIsReportedOnce)
{
    load(QStringLiteral("function update() { for (var i = 0; i < 30; i++) Threads.add(\"t\" + i, i, \"wait\", i + 1); "
                        "}\n"),
         25);
    EXPECT_EQ(threadRows().size(), 25u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].heading, QStringLiteral("Threads Window"));
    EXPECT_EQ(reports[0].text, QStringLiteral("Maximum thread number 25 to display has been reached. The project "
                                              "property Thread Maximum sets this value."));
    // A refresh with the same script must neither repeat the report nor append to the 25 rows
    // already there.
    QMetaObject::invokeMethod(threads, "refresh");
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(threadRows().size(), 25u);
}

TEST_F(ThreadsWindowTest, ScriptErrorsAreReported)
{
    struct Case {
        const char* what;
        const char* script;
        // Both heading and text are compared as prefixes, because the script's path, which differs
        // from run to run, follows "of" in the text.
        const char* heading;
        const char* text;
        // Only the throw at top level leaves the script disabled. An error inside init or update
        // is reported too, but the script stays enabled.
        bool enabled;
    };
    // The loops step just past a limit. Seventeen setColumns2 calls make one list too many, and 33
    // columns named c0 to c32 put c32 at index 32, which setSortByNumber refuses.
    const Case cases[] = {
        {"top-level throw", "var a = 1;\nvar b = 2;\nthrow new Error(\"broken\");\n", "Script runtime error",
         "At line 3 of ", false},
        {"plain object as identity", "function update() { Threads.add(\"x\", {a: 1}); }\n", "Script runtime error",
         "At line 1 of ", true},
        {"seventeenth list",
         "function update() { for (var i = 0; i < 17; i++) Threads.setColumns2(\"l\" + i, \"c\"); }\n",
         "Script runtime error", "At line 1 of ", true},
        {"numeric column out of range",
         "function init() { for (var i = 0; i < 33; i++) Threads.setColumns(\"c\" + i); "
         "Threads.setSortByNumber(\"c32\"); }\nfunction update() {}\n",
         "Script runtime error", "At line 1 of ", true},
    };
    for (const Case& c : cases) {
        // Reports pile up in the fixture, so without this the count of one would hold for the
        // first case only.
        reports.clear();
        load(QString::fromLatin1(c.script));
        ASSERT_EQ(reports.size(), 1u) << c.what;
        EXPECT_TRUE(reports[0].heading.startsWith(QString::fromLatin1(c.heading)))
            << c.what << reports[0].heading.toStdString();
        EXPECT_TRUE(reports[0].text.startsWith(QString::fromLatin1(c.text)))
            << c.what << reports[0].heading.toStdString() << reports[0].text.toStdString();
        EXPECT_EQ(threads->isScriptEnabled(), c.enabled) << c.what;
    }
    // Reads the report left by the last case of the table, so the numeric column case has to stay
    // last.
    EXPECT_TRUE(reports[0].heading.contains(QStringLiteral("column out of range")));

    // A missing file is reported by the main window, with no box.
    reports.clear();
    threads->setScriptPath(Path(dir.filePath(QStringLiteral("missing.js"))));
    threads->switched(nullptr, QString());
    EXPECT_TRUE(reports.empty());
}

// The loop in update never ends by itself, so load returns only because the window stops the
// script. No box is raised, and the row added before the loop stays in the list.
TEST_F(ThreadsWindowTest, EndlessScriptStopsSilentlyKeepingItsRows)
{
    load(QStringLiteral("function update() { Threads.add(\"first\", 1, \"wait\", 1); while (1) {} }\n"));
    EXPECT_TRUE(reports.empty());
    ASSERT_EQ(threadRows().size(), 1u);
    EXPECT_EQ(threadRows()[0]->text(0), QStringLiteral("first"));
}

TEST_F(ThreadsWindowTest, NamesStorageAndSwitchingThreads)
{
    load(QStringLiteral("var calls = 0;\n"
                        "function getname(a) { return a == 0x20000010 ? \"literal\" : \"con\" + \"cat\"; }\n"
                        "function gettls(id) { return id == null ? 5 : id * 2; }\n"
                        "function getregs(id) { return id == 7 ? [10, 11, 12] : (id == 8 ? [1] : {}); }\n"
                        "function update() {\n"
                        "  Threads.newqueue(\"All\");\n"
                        "  Threads.add(\"cpu\", \"executing\", 0);\n"
                        "  Threads.add(\"blocked\", \"wait\", 7);\n"
                        "  Threads.add(\"short\", \"wait\", 8);\n"
                        "}\n"));
    // For this address getname returns a string literal. For any other it returns one joined at
    // run time, "con" + "cat", and the window then gives an empty name.
    EXPECT_EQ(threads->threadName(0x20000010), QStringLiteral("literal"));
    EXPECT_EQ(threads->threadName(0x20000014), QString());
    // With no thread selected, gettls receives null and answers 5. Once blocked, whose identity is
    // 7, is selected, the same call gives 7 * 2 = 14.
    EXPECT_EQ(threads->threadLocalStorage(), 5u);

    auto rows = threadRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(threads->currentThreadName(), QStringLiteral("cpu"));
    // The identity 7 is passed to getregs, which returns [10, 11, 12], one value for each of the
    // three register names.
    threads->selectThread(QStringLiteral("blocked"));
    ASSERT_EQ(target->source.located.size(), 1u);
    EXPECT_EQ(target->source.located[0], (std::vector<quint32>{10, 11, 12}));
    EXPECT_EQ(threads->currentThreadRow(), rows[1]);
    EXPECT_EQ(threads->threadLocalStorage(), 14u);
    // Switching again reuses the kept registers: the script is not asked.
    rows[1]->threadId = 9;
    // The identity is now 9, for which getregs would return an empty object. Locating 10, 11, 12
    // again therefore proves that the values came from the row.
    threads->selectThread(QStringLiteral("blocked"));
    EXPECT_EQ(target->source.located.size(), 2u);
    EXPECT_EQ(target->source.located[1], (std::vector<quint32>{10, 11, 12}));
    // An array shorter than the debugger's register list is refused.
    threads->selectThread(QStringLiteral("short"));
    // Identity 8 yields [1], one value for three registers, so the count of locates stays at two.
    EXPECT_EQ(target->source.located.size(), 2u);
    // The executing thread goes back to the target's registers.
    threads->selectThread(QStringLiteral("cpu"));
    EXPECT_EQ(target->source.targetLocates, 1);
    // The executing thread has no saved registers to show, so no row counts as the current one.
    EXPECT_EQ(threads->currentThreadRow(), nullptr);
    EXPECT_TRUE(reports.empty());

    // Double-clicking (the press makes the row current) the queue's group
    // row switches to nothing; a thread row switches to it.
    Q3ListViewItem* queue = threads->mainListView()->firstChild();
    ASSERT_TRUE(queue && !dynamic_cast<ThreadsWindowListViewItem*>(queue));
    // The signal is emitted by hand, so the current item is set first, as a real press would do.
    for (Q3ListViewItem* row : {queue, static_cast<Q3ListViewItem*>(rows[1])}) {
        threads->mainListView()->setCurrentItem(row);
        emit threads->mainListView()->doubleClicked(row);
    }
    EXPECT_EQ(target->source.targetLocates, 1);
    // Of the two double-clicks only the one on the blocked row locates registers, taking the count
    // from two to three; the group row changes neither counter.
    EXPECT_EQ(target->source.located.size(), 3u);
}

TEST_F(ThreadsWindowTest, ShownListsAndSessionElement)
{
    struct Case {
        const char* xml;
        QStringList shown;
    };
    // Names are separated by semicolons and empty ones are dropped, so "a;;b" gives two lists and
    // ";;;" none. The child element is read whatever its tag, as Other shows. The third case
    // follows one that left x shown, so a missing attribute must clear the old value.
    const Case cases[] = {
        {"<s><ThreadsWindow showLists=\"a;;b\"/></s>", {"a", "b"}},
        {"<s><Other showLists=\"x\"/></s>", {"x"}},
        {"<s><ThreadsWindow/></s>", {}},
        {"<s/>", {}},
        {"<s><ThreadsWindow showLists=\";;;\"/></s>", {}},
    };
    for (const Case& c : cases) {
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(QString::fromLatin1(c.xml)));
        QDomElement top = doc.documentElement();
        threads->restoreSession(doc, top, QString());
        EXPECT_EQ(threadsDisplayState().shownLists, c.shown) << c.xml;
    }
    // Set before load, because the script asks Threads.shown while it runs. The comparison
    // respects case: "queues" is not shown, so nothing is added to Timers.
    threadsDisplayState().shownLists = QStringList{"Queues"};
    load(QStringLiteral("function init() { Threads.setColumns(\"Name\", \"State\"); "
                        "Threads.setColumns2(\"Queues\", \"Queue\", \"Count\"); "
                        "Threads.setColumns2(\"Timers\", \"Timer\"); Threads.setColor(\"State\", \"R\", \"X\", "
                        "\"W\"); }\n"
                        "function update() { if (Threads.shown(\"Queues\")) Threads.add2(\"Queues\", \"rxq\", 3); "
                        "if (Threads.shown(\"queues\")) Threads.add2(\"Timers\", \"never\"); }\n"));
    EXPECT_EQ(columnTitles(), (QStringList{"Name", "State"}));
    EXPECT_EQ(threadsDisplayState().listNames, (QStringList{"Queues", "Timers"}));
    // setColor names its column by title; State is the second of the two, hence index 1.
    EXPECT_EQ(threadsDisplayState().stateColumn, 1);
    // Additional lists are numbered in the order of the setColumns2 calls, and only those named in
    // shownLists are visible.
    EXPECT_FALSE(threads->additionalList(0)->isHidden());
    EXPECT_TRUE(threads->additionalList(1)->isHidden());
    ASSERT_NE(threads->additionalList(0)->firstChild(), nullptr);
    EXPECT_EQ(threads->additionalList(0)->firstChild()->text(0), QStringLiteral("rxq"));
    EXPECT_EQ(threads->additionalList(1)->firstChild(), nullptr);
    // Hidden lists have their entry in the menu as well, so both are counted.
    EXPECT_EQ(threads->listsMenuPopup()->count(), 2);

    QDomDocument out;
    QDomElement root = out.createElement(QStringLiteral("s"));
    // Saving adds a ThreadsWindow child to the element passed in, holding the shown names in the
    // form restoreSession reads.
    threads->saveSession(out, root, QString());
    EXPECT_EQ(root.firstChildElement(QStringLiteral("ThreadsWindow")).attribute(QStringLiteral("showLists")),
              QStringLiteral("Queues"));
}

TEST_F(ThreadsWindowTest, TheInstallerRegistersTheThreeWindowsUnderTheirRoles)
{
    installTargetStateWindows(window.get());
    // qobject_cast gives null for an empty role as well as for a window of another class, so each
    // line checks both.
    EXPECT_TRUE(qobject_cast<ThreadsWindow*>(window->toolWindow(QString::fromLatin1(ToolWindowRoles::Threads))));
    EXPECT_TRUE(qobject_cast<TraceWindow*>(window->toolWindow(QString::fromLatin1(ToolWindowRoles::Trace))));
    EXPECT_TRUE(
        qobject_cast<ExecutionCountWindow*>(window->toolWindow(QString::fromLatin1(ToolWindowRoles::ExecutionCounts))));
}

TEST_F(ThreadsWindowTest, TheProjectNamesItsScriptInOrder)
{
    using testconfigurations::kCommon;
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    ProjectElement* project = tree.project(QStringLiteral("rtos"), QStringLiteral("Executable"));
    const QString projectDir = tree.dir.path() + QStringLiteral("/rtos");
    const QString named = tree.write(QStringLiteral("rtos/threads.js"), "");
    // A folder named "threads.js" is never a script.
    ProjectElement* folder = tree.folder(project, QStringLiteral("threads.js"));
    // A path set beforehand makes the empty result below meaningful: switched has to clear it when
    // the project names no script.
    threads->setScriptPath(Path(QStringLiteral("/elsewhere.js")));
    threads->switched(project, kCommon);
    EXPECT_TRUE(threads->script().isEmpty()) << threads->script().toString().toStdString();

    // A member file named "threads.js" when nothing else names a script.
    project->removeChild(folder);
    // removeChild has detached the folder from the project, so it is deleted here.
    delete folder;
    tree.file(project, QStringLiteral("threads.js"));
    threads->switched(project, kCommon);
    EXPECT_EQ(threads->script().toString(), named);

    // The option, its macros expanded, comes before the file's name.
    tree.set(project, system.debug_threads_script, QStringLiteral("$(ProjectDir)/kernel.js"));
    threads->switched(project, kCommon);
    // The member threads.js is still in the project, so this result shows the option outranking
    // it. The test writes no kernel.js: the path is taken from the option without the file being
    // there.
    EXPECT_EQ(threads->script().toString(), projectDir + QStringLiteral("/kernel.js"));

    // A file of kind "Threads Script" comes first of all.
    ProjectElement* kind = tree.file(project, QStringLiteral("tasks.js"));
    // The option and the member threads.js both remain set, so tasks.js has to win against the two
    // of them.
    tree.set(kind, system.builtin.file_type, QStringLiteral("Threads Script"));
    threads->switched(project, kCommon);
    EXPECT_EQ(threads->script().toString(), projectDir + QStringLiteral("/tasks.js"));

    // The maximum: decimal text, anything else is no limit.
    const struct {
        const char* text;
        int maximum;
    } maxima[] = {{"25", 25}, {"7", 7}, {"0x10", 0}, {"many", 0}, {"", 0}};
    // Zero stands for no limit. "0x10" ends up there too, as it is not read as sixteen. Each value
    // takes effect at the next switched, which reads the property again.
    for (const auto& c : maxima) {
        tree.set(project, system.debug_threads_max, QString::fromLatin1(c.text));
        threads->switched(project, kCommon);
        EXPECT_EQ(threads->maximumThreads(), c.maximum) << c.text;
    }
}

// A text document that records where the caret was put.
class ScriptDocument : public QPlainTextEdit, public CodeDocument {
public:
    explicit ScriptDocument(QWidget* parent) : QPlainTextEdit(parent) {}
    QWidget* editWidget() override { return this; }
    Path path() const override { return file; }
    void setPath(const Path& path, bool) override { file = path; }
    using CodeDocument::load;
    // Only the path is kept and the file is not read; the test needs nothing but the caret line.
    bool load(const Path& path, const QString&) override
    {
        file = path;
        return true;
    }
    // Never modified, so closing has no changes to ask about.
    bool isModified() const override { return false; }
    bool save() override { return true; }
    // The widget's close is named in full, since this override hides it.
    bool close(bool) override { return QWidget::close(); }
    void moveCaretTo(int line, int) override { caret = line; }
    int caretLine() const override { return caret; }
    Path file;
    int caret = 1;
};

TEST_F(ThreadsWindowTest, ReportsNameTheirCauseAndGoToTheLine)
{
    // The factory lives on the stack and is registered by address, so it is withdrawn with a null
    // pointer once the script has been opened.
    class Factory : public DocumentFactory {
    public:
        Edit* createDocument(QWidget* parent, const QString&) override { return new ScriptDocument(parent); }
    } factory;
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), &factory);
    // Go To in the report of a line opens the script there.
    setMessageBoxTestHook([this](const QString& heading, const QString& text) {
        reports.push_back({heading, text});
        // Answering 23, where the fixture's hook answers 1, is what makes the window open the
        // script.
        return 23;
    });
    load(QStringLiteral("var a = 1;\nvar b = 2;\nthrow new Error(\"broken\");\n"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].text.startsWith(QLatin1String("At line 3 of "))) << reports[0].text.toStdString();
    const QString script = dir.filePath(QStringLiteral("threads.js"));
    // The lookup goes by path and finds the ScriptDocument the factory made when the report was
    // answered.
    CodeDocument* opened = window->findCodeEdit(Path(script), CodeDocument::SourceEditor);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->caretLine(), 3);
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), nullptr);
    // Back to the plain answer, so that the reports below open no documents.
    setMessageBoxTestHook([this](const QString& heading, const QString& text) {
        reports.push_back({heading, text});
        return 1;
    });

    // The messages of the script errors the window raises itself.
    const struct {
        const char* script;
        const char* message;
    } errors[] = {
        {"function update() { for (var i = 0; i < 17; i++) Threads.setColumns2(\"l\" + i, \"c\"); }\n",
         "too many lists"},
        {"function update() { Threads.add(\"x\", {a: 1}); }\n", "array argument expected"},
    };
    for (const auto& c : errors) {
        reports.clear();
        load(QString::fromLatin1(c.script));
        ASSERT_EQ(reports.size(), 1u) << c.message;
        // The message itself closes the heading, after the general "Script runtime error" part;
        // the text of the box carries the line and the file.
        EXPECT_TRUE(reports[0].heading.endsWith(QLatin1String(c.message))) << reports[0].heading.toStdString();
    }
}

// A file that cannot be opened is not a script error: its full path goes to the status bar, no box
// appears, and the list stays empty.
TEST_F(ThreadsWindowTest, AScriptThatCannotBeOpenedIsReportedByName)
{
    const QString missing = dir.filePath(QStringLiteral("gone.js"));
    threads->setScriptPath(Path(missing));
    threads->switched(nullptr, QString());
    EXPECT_EQ(window->rezovoStatusBar()->currentMessage(), QStringLiteral("Cannot open: ") + missing);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(threadRows().empty());
}
