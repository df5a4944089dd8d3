// The four watch windows on the real main window over a debugger of built
// value trees: adding, duplicates, renames, line tracking, the rebuild at the
// end of a session, the session element and the debug views' answers.

#include "tests/windows/debug/variables/ScriptedDebugger.h"

#include "app/services/DebugViewsService.h"
#include "app/services/Services.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "windows/debug/variables/WatchVariableView.h"
#include "windows/debug/watch/WatchWindow.h"
#include "windows/debug/watch/WatchWindowsInstaller.h"

#include "MainWindowTestSupport.h"

#include <QDomDocument>

using windowtest::MainWindowTest;

namespace {

// Drives a watch window without a real target: the main window comes from a factory that builds a
// scripted one, and expressions are answered from the debugger's values map. Tests change that map
// or the target's state, call the window's handlers directly and compare the rows as one string.
// The factory and the active watch window are static state, so both are set up before a test and
// cleared after it. The factory has to be in place before the main window is made.
class WatchWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        StartUp::setWindowFactory([] { return new ScriptedTargetWindow; });
        makeWindow(true);
        // The cast holds because the factory set above built this window.
        target = static_cast<ScriptedTargetWindow*>(window.get());
        target->setState(RezovoWindow::Stopped);
        debugger = &target->scripted;
        debugger->values.insert("counter", ValueNode::scalar("counter", 5));
        debugger->values.insert("total", ValueNode::scalar("total", 9));
        watch = new WatchWindow(QStringLiteral("Watch 1"), QStringLiteral("Watch1Window"), window.get(), "W1");
        WatchWindow::setActiveWatchWindow(nullptr);
    }
    void TearDown() override
    {
        WatchWindow::setActiveWatchWindow(nullptr);
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }

    // Name, value and scope line of every row, the placeholder included.
    std::string rows() const
    {
        // A watch reads as "cnt=5@12", and the empty placeholder row as "=@0", which sorts last.
        QStringList list;
        VariableView* view = watch->view();
        // Sorting first makes the string independent of the order in which rows were inserted.
        view->sort();
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            auto* row = dynamic_cast<VariableViewItem*>(view->topLevelItem(i));
            list << row->text(0) + "=" + row->text(1) + "@" + QString::number(row->line);
        }
        return list.join("|").toStdString();
    }
    VariableViewItem* row(int index) const
    {
        // Sorts as rows() does, so an index here means the same position as in that string.
        watch->view()->sort();
        return dynamic_cast<VariableViewItem*>(watch->view()->topLevelItem(index));
    }

    // None of these pointers is deleted here: target is the main window itself and debugger points
    // at a member of it.
    ScriptedTargetWindow* target = nullptr;
    ScriptedDebugger* debugger = nullptr;
    WatchWindow* watch = nullptr;
};

TEST_F(WatchWindowTest, AddingEvaluatesOnceAndADuplicateOnlySelects)
{
    watch->addWatch(Path("/src/main.c"), 12, "cnt", "counter");
    // Same scope and expression as the first watch, so the differing name adds no row; the
    // existing one is selected instead.
    watch->addWatch(Path("/src/main.c"), 12, "other name", "counter");
    // An expression that can't be evaluated still gets its row, with the error text in place of a
    // value.
    watch->addWatch(Path(), 0, "missing", "missing");
    // An empty expression adds nothing: the one blank row in the result is the placeholder.
    watch->addWatch(Path(), 0, "empty", "");
    EXPECT_EQ(rows(), "cnt=5@12|missing=unknown symbol@0|=@0");
    EXPECT_TRUE(row(0)->isSelected());
    // Once the symbol exists, a plain refresh replaces the error with the value; the watch need
    // not be added again.
    debugger->values.insert("missing", ValueNode::scalar("missing", 3));
    watch->view()->refresh(&debugger->frame);
    EXPECT_EQ(rows(), "cnt=5@12|missing=3@0|=@0");

    // This removal goes by the shown name, cnt, not by the expression counter.
    watch->removeWatch("cnt");
    EXPECT_EQ(rows(), "missing=3@0|=@0");
    watch->clearWatches();
    EXPECT_EQ(rows(), "=@0");
}

TEST_F(WatchWindowTest, RenamesReevaluateRefuseWatchedExpressionsAndDeleteOnEmpty)
{
    watch->addWatch(Path("/src/main.c"), 12, "cnt", "counter");
    watch->addWatch(Path("/src/main.c"), 14, "total", "total");
    // Renaming to another row's expression restores the clicked name.
    watch->clickedItem(row(1), QPoint(), 0);
    // Stands in for the text typed into the cell. The click before it lets the window remember
    // "total", which is what the refusal puts back.
    row(1)->setText(0, "counter");
    watch->renamedItem(row(1), 0, "counter");
    EXPECT_EQ(rows(), "cnt=5@12|total=9@14|=@0");
    EXPECT_EQ(target->rezovoStatusBar()->currentMessage(), "'counter' already watched");
    // Committing a name that is the row's own expression is refused too.
    watch->renamedItem(row(1), 0, "total");
    EXPECT_EQ(row(1)->text(0), "total");

    // A new name is a new expression, evaluated in the row's own scope.
    debugger->values.insert("neighbour", ValueNode::scalar("neighbour", 7));
    watch->renamedItem(row(0), 0, "  neighbour ");
    EXPECT_EQ(rows(), "neighbour=7@12|total=9@14|=@0");
    EXPECT_EQ(row(0)->expression, "neighbour");
    EXPECT_EQ(debugger->contexts.back().line, 12);

    // Only blanks count as an empty name, so the row is deleted and total moves up to index 0.
    watch->renamedItem(row(0), 0, "   ");
    EXPECT_EQ(rows(), "total=9@14|=@0");
    // Typing into the placeholder adds a watch and a new placeholder.
    watch->renamedItem(row(1), 0, "counter");
    EXPECT_EQ(rows(), "total=9@14|counter=5@0|=@0");
}

TEST_F(WatchWindowTest, ScopeLinesFollowInsertionsAndDeletionsInTheirFileOnly)
{
    watch->addWatch(Path("/src/main.c"), 12, "cnt", "counter");
    watch->addWatch(Path("/src/other.c"), 12, "total", "total");
    // Three lines inserted at 10 push the scope line from 12 to 15. The watch in other.c has the
    // same line number but stays at 12.
    watch->editorLinesChanged(Path("/src/main.c"), 10, 3);
    EXPECT_EQ(rows(), "cnt=5@15|total=9@12|=@0");
    watch->editorLinesChanged(Path("/src/main.c"), 16, 3);
    EXPECT_EQ(row(0)->line, 15);
    // Two lines deleted at the top of the file bring 15 back to 13.
    watch->editorLinesChanged(Path("/src/main.c"), 1, -2);
    EXPECT_EQ(row(0)->line, 13);
    // Deleting the scope line marks the row stale; a refresh keeps it.
    watch->editorLinesChanged(Path("/src/main.c"), 12, -3);
    EXPECT_EQ(row(0)->state, VariableViewItem::Stale);
    EXPECT_EQ(row(0)->line, 13);
    watch->view()->refresh(&debugger->frame);
    EXPECT_EQ(rows(), "cnt=5@13|total=9@12|=@0");
}

TEST_F(WatchWindowTest, EndOfSessionKeepsExpressionsWithoutValues)
{
    watch->addWatch(Path("/src/main.c"), 12, "cnt", "counter");
    row(0)->radix = 16;
    // Entry 2 is the one second period; choosing it starts the timer at once.
    watch->comboActivated(2);
    EXPECT_TRUE(watch->updateTimer()->isActive());
    watch->reset();
    EXPECT_FALSE(watch->updateTimer()->isActive());
    // The value is gone, while the name, scope line, expression and radix survive, so the watch
    // can be evaluated again in a later session.
    EXPECT_EQ(rows(), "cnt=@12|=@0");
    EXPECT_EQ(row(0)->expression, "counter");
    EXPECT_EQ(row(0)->radix, 16);
    EXPECT_TRUE(row(0)->renameEnabled(0));
}

TEST_F(WatchWindowTest, SessionElementRoundTripsAndFollowsAMovedSolution)
{
    // One relative path, one absolute path with the optional attributes, and one entry without a
    // name or file name, which must not become a row.
    const QString text = "<Watch1><Watches active=\"1\" update=\"Each Second\">"
                         "<Watchpoint filename=\"src/main.c\" linenumber=\"12\" name=\"cnt\" expression=\"counter\" "
                         "radix=\"-1\"/>"
                         "<Watchpoint filename=\"/abs/lib.c\" linenumber=\"3\" name=\"t\" expression=\"total\" "
                         "radix=\"16\" numelements=\"4\" evalMode=\"2\" list=\"next\"/>"
                         "<Watchpoint filename=\"\" name=\"\" expression=\"skipped\"/>"
                         "</Watches></Watch1>";
    QDomDocument in;
    ASSERT_TRUE(in.setContent(text));
    QDomElement element = in.documentElement();
    watch->restoreSession(in, element, "/moved/solution");
    EXPECT_EQ(WatchWindow::activeWatchWindow(), watch);
    EXPECT_EQ(watch->frequencyBox()->currentIndex(), 2);
    // Restoring selects the period but leaves the timer stopped; start() further down arms it with
    // the restored 1000 ms.
    EXPECT_FALSE(watch->updateTimer()->isActive());
    EXPECT_EQ(rows(), "cnt=@12|t=@3|=@0");
    // The relative name is resolved against the directory passed in, not the one it was saved
    // from, which lets a solution move.
    EXPECT_EQ(row(0)->file.toString(), "/moved/solution/src/main.c");
    EXPECT_EQ(row(1)->elementCount, 4);
    EXPECT_TRUE(row(1)->modeChosen);

    watch->start(nullptr, QString());
    EXPECT_TRUE(watch->updateTimer()->isActive());
    EXPECT_EQ(watch->updateTimer()->interval(), 1000);

    QDomDocument out;
    QDomElement saved = out.createElement("Watch1");
    watch->saveSession(out, saved, "/moved/solution");
    const QDomElement watches = saved.firstChildElement("Watches");
    EXPECT_EQ(watches.attribute("active"), "1");
    EXPECT_EQ(watches.attribute("update"), "Each Second");
    QStringList written;
    for (QDomElement w = watches.firstChildElement(); !w.isNull(); w = w.nextSiblingElement()) {
        QStringList attributes;
        // A dash marks an absent attribute, which keeps it apart from one written with an empty
        // value.
        for (const char* name :
             {"filename", "linenumber", "name", "expression", "radix", "numelements", "evalMode", "list"})
            attributes << (w.hasAttribute(name) ? w.attribute(name) : "-");
        written << attributes.join(",");
    }
    // The path under the solution is written relative again and the one outside it stays absolute.
    // The first watch never had the optional attributes and gets none on saving.
    EXPECT_EQ(written.join("|").toStdString(), "src/main.c,12,cnt,counter,-1,-,-,-|/abs/lib.c,3,t,total,16,4,2,next");

    // Another window is not the active one; no "Watches" leaves the list
    // empty but for the placeholder.
    WatchWindow second(QStringLiteral("Watch 2"), QStringLiteral("Watch2Window"), window.get(), "W2");
    QDomElement none = out.createElement("Watch2");
    second.restoreSession(out, none, "/x");
    QDomElement secondSaved = out.createElement("Watch2");
    second.saveSession(out, secondSaved, "/x");
    // The first window is still the active one, so this one saves 0.
    EXPECT_EQ(secondSaved.firstChildElement("Watches").attribute("active"), "0");
    EXPECT_EQ(second.view()->topLevelItemCount(), 1);
}

TEST_F(WatchWindowTest, TimerRefreshesOnlyARunningVisibleIdleWindow)
{
    watch->addWatch(Path(), 0, "counter", "counter");
    window->show();
    watch->show();
    // Calls the timer's handler by hand and counts the evaluations it causes. With one watch a
    // refresh gives 1, as the placeholder is not evaluated; a skipped tick gives 0.
    const auto refreshes = [this] {
        debugger->evaluated.clear();
        watch->timerUpdate();
        return debugger->evaluated.size();
    };
    target->setState(RezovoWindow::Running);
    EXPECT_EQ(refreshes(), 1) << "running and visible";
    // The running program's value reaches the row.
    debugger->values["counter"].value = ExpressionValue(qint64(6), 4);
    watch->timerUpdate();
    EXPECT_EQ(row(0)->text(1), "6");

    target->busy = true;
    EXPECT_EQ(refreshes(), 0) << "target busy";
    // Each condition is undone before the next is tried, so that a zero count has a single cause.
    target->busy = false;
    row(0)->startRename(0);
    ASSERT_TRUE(watch->view()->isRenaming());
    EXPECT_EQ(refreshes(), 0) << "an in-place edit is open";
    // The open edit would otherwise hold back the refresh by itself and hide the effect of the
    // hidden window.
    watch->view()->cancelRenaming();
    watch->hide();
    EXPECT_EQ(refreshes(), 0) << "hidden";
    watch->show();
    target->setState(RezovoWindow::Stopped);
    EXPECT_EQ(refreshes(), 0) << "stopped: the stop refreshes it";

    // An update text the box does not know keeps the chosen period.
    QDomDocument in;
    ASSERT_TRUE(in.setContent(QStringLiteral("<Watch1><Watches update=\"Hourly\"/></Watch1>")));
    QDomElement element = in.documentElement();
    const int before = watch->frequencyBox()->currentIndex();
    watch->restoreSession(in, element, "/s");
    EXPECT_EQ(watch->frequencyBox()->currentIndex(), before);
}

TEST_F(WatchWindowTest, TablesOfKindsPeriodsAndDockSites)
{
    EXPECT_EQ(WatchWindow::kindIndex("Watch1Window"), 3);
    EXPECT_EQ(WatchWindow::kindIndex("Watch4Window"), 6);
    // A name outside the four windows gives 0, which is none of their indexes 3 to 6.
    EXPECT_EQ(WatchWindow::kindIndex("Watch5Window"), 0);
    // Milliseconds by combo box index. The box has seven entries, 0 to 6, so index 7 is past its
    // end and gives 0, as entry 0 does.
    const int periods[] = {0, 500, 1000, 2000, 3000, 4000, 5000, 0};
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(WatchWindow::updatePeriod(index), periods[index]) << index;
    EXPECT_EQ(watch->frequencyBox()->count(), 7);
    EXPECT_EQ(watch->frequencyBox()->objectName(), "watch-window-update-frequency-combo:flat");
    // The leading asterisk appears just for the first window in the Debug layout; the same window
    // in Edit and the second window in Debug go without it.
    EXPECT_EQ(watch->defaultDockSite("Debug"), "*DockRightMiddle");
    EXPECT_EQ(watch->defaultDockSite("Edit"), "DockRightMiddle");
    WatchWindow second(QStringLiteral("Watch 2"), QStringLiteral("Watch2Window"), window.get(), "W2");
    EXPECT_EQ(second.defaultDockSite("Debug"), "DockRightMiddle");
}

TEST_F(WatchWindowTest, DebugViewsGoToTheActiveWindowAndRefuseWithoutOne)
{
    installWatchWindows(window.get());
    DebugViewsService* views = services().debugViews();
    // With no active window the watch is not queued for later: the request ends in the status bar
    // message.
    views->addWatch(Path("/src/main.c"), 12, "counter", "counter");
    EXPECT_EQ(views->currentWatchWindow(), nullptr);
    EXPECT_EQ(target->rezovoStatusBar()->currentMessage(), "No active watch window");

    // Looks up the installed window by object name; the calls below go through the service to this
    // one, not to the fixture's watch.
    auto* first = qobject_cast<WatchWindow*>(window->findChild<WatchWindow*>("Watch1"));
    ASSERT_TRUE(first);
    // A refresh after a stop makes a window the active one.
    window->show();
    first->show();
    first->invalidate();
    EXPECT_EQ(views->currentWatchWindow(), first);
    views->addWatch(Path("/src/main.c"), 12, "counter", "counter");
    views->addWatch(Path("/src/main.c"), 13, "total", "total");
    views->removeWatchExpression("counter");
    // Total and the placeholder remain after counter is removed.
    ASSERT_EQ(first->view()->topLevelItemCount(), 2);
    EXPECT_EQ(first->view()->topLevelItem(0)->text(0), "total");

    // Rows go by their expression, not their name: a register watch is
    // named apart from what it evaluates.
    first->addWatchExpression("SCB.CPUID", "*(unsigned int *)0xE000ED00");
    ASSERT_EQ(first->view()->topLevelItemCount(), 3);
    EXPECT_EQ(first->view()->topLevelItem(1)->text(0), "SCB.CPUID");
    // The shown name matches no expression, so all three rows stay: total, the register and the
    // placeholder.
    views->removeWatchExpression("SCB.CPUID");
    EXPECT_EQ(first->view()->topLevelItemCount(), 3);
    views->removeWatchExpression("*(unsigned int *)0xE000ED00");
    ASSERT_EQ(first->view()->topLevelItemCount(), 2);
    EXPECT_EQ(first->view()->topLevelItem(0)->text(0), "total");
    // An empty expression must not take the blank placeholder row away.
    views->removeWatchExpression(QString());
    EXPECT_EQ(first->view()->topLevelItemCount(), 2);
    views->clearWatches();
    EXPECT_EQ(first->view()->topLevelItemCount(), 1);
}

} // namespace
