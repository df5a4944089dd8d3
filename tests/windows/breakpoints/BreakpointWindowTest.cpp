// The breakpoint window against a recording debugger: row texts and states,
// the order breakpoints reach the debugger, line tracking, the session
// element, stops and exception groups.

#include "windows/breakpoints/BreakpointDialogs.h"
#include "windows/breakpoints/BreakpointWindow.h"
#include "windows/breakpoints/BreakpointsInstaller.h"

#include "app/services/Services.h"
#include "gui/lists/RezovoListView.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "images/Pixmaps.h"
#include "project/options/PropertyValueList.h"

#include "BreakpointTestSupport.h"
#include "MainWindowTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

using namespace breakpointtest;

namespace {

// Drives a breakpoint window inside a main window whose debugger is a probe object, so a test can
// dictate how setting a breakpoint turns out and read back the calls made. Rows are made directly
// in a group or through the window's own setters, then pushed with applyToTarget on one row or
// applyBreakpoints on the window. What the debugger hears depends on the main window's state, so
// tests move it between idle, running and stopped before they check calls. Later tests reach the
// same window through the property sheet, the dialogs, the action registry and the debug views
// service.
class BreakpointWindowTest : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the next lines replace the window it holds. The
        // probe is attached before the breakpoint window is installed, so the window has a
        // debugger from its first moment.
        MainWindowTest::SetUp();
        auto* main = new DebuggingWindow;
        main->probe = &debugger;
        window.reset(main);
        breakpoints = installBreakpointWindow(main);
    }

    // Through the legal moves: idle, running, stopped.
    void setDebugging(bool on)
    {
        // Asking for debugging while already stopped changes nothing, so a test may call this more
        // than once. Turning it off goes straight to idle from whatever state the window is in.
        if (on && window->state() != RezovoWindow::Stopped) {
            window->setState(RezovoWindow::Running);
            window->setState(RezovoWindow::Stopped);
        } else if (!on) {
            window->setState(RezovoWindow::Idle);
        }
    }

    // A null group name means the active group, and a given name goes through createGroup. The row
    // is filled in directly, bypassing setBreakpoint, so nothing is sent to the debugger until a
    // test applies it.
    BreakpointListItem* row(const QString& file, int line, const QString& group = QString())
    {
        auto* item =
            new BreakpointListItem(group.isNull() ? breakpoints->activeGroup() : breakpoints->createGroup(group), true);
        item->filename = Path(file);
        item->line = line;
        return item;
    }

    QDomElement saved()
    {
        // The tree is kept in the fixture and not in a local, so a test can still turn the whole
        // document into text after this returns. Each call starts from a fresh document.
        document = QDomDocument();
        QDomElement element = document.createElement(QStringLiteral("Breakpoints"));
        document.appendChild(element);
        // The base directory is /session, the same as in restore, so a file below it is written
        // relative: /session/src/main.c becomes src/main.c.
        breakpoints->saveSession(document, element, QStringLiteral("/session"));
        return element;
    }

    void restore(const QString& xml)
    {
        QDomDocument input;
        // A failed assertion here leaves this helper but not the test that called it. The checks
        // after the call then run against a window that was not restored.
        ASSERT_TRUE(input.setContent(xml));
        QDomElement element = input.documentElement();
        breakpoints->restoreSession(input, element, QStringLiteral("/session"));
    }

    // Texts come in the order of allRows, which goes group by group. A row made early in a later
    // group is therefore listed after the rows of the groups before it.
    QStringList texts() const
    {
        QStringList list;
        for (BreakpointListItem* item : breakpoints->allRows())
            list << item->text(0);
        return list;
    }

    ProbeDebugger debugger;
    BreakpointWindow* breakpoints = nullptr;
    QDomDocument document;
};

TEST_F(BreakpointWindowTest, LocationTexts)
{
    struct Case {
        const char* file;
        int line;
        const char* expression;
        bool hardware;
        const char* action;
        const char* unit;
        const char* text;
    };
    const Case cases[] = {
        {"/src/main.c", 7, "", false, "", "", "main.c, line 7"},
        {"/src/main.c", 7, "", true, "Break", "Unit 1", "main.c, line 7 - Break - Unit 1"},
        {"/src/main.c", 7, "", true, "", "Unit 1", "main.c, line 7 - Unit 1"},
        {"/src/main.c", 7, "", false, "Break", "Unit 1", "main.c, line 7"},
        {"", 3, "", false, "", "", "disassembly"},
        {"", -1, "counter > 3", false, "", "", "counter > 3"},
    };
    for (const Case& c : cases) {
        BreakpointListItem* item = row(QString::fromLatin1(c.file), c.line);
        item->expression = QString::fromLatin1(c.expression);
        item->useHWbreakpoint = c.hardware;
        item->action = QString::fromLatin1(c.action);
        item->hardwareBreakpoint = QString::fromLatin1(c.unit);
        EXPECT_EQ(item->locationText().toStdString(), c.text);
    }
    // The unsigned argument picks the overload for addresses, and 4096 is shown in hexadecimal as
    // 0x1000. Setting the same address again must find this row and change its state, which is why
    // the text is counted once at the end.
    breakpoints->setBreakpoint(4096u, BreakpointEnabled);
    BreakpointListItem* address = breakpoints->findBreakpointByText(QStringLiteral("0x1000"));
    ASSERT_TRUE(address);
    EXPECT_EQ(address->trigger, QStringLiteral("Execute"));
    breakpoints->setBreakpoint(4096u, BreakpointDisabled);
    EXPECT_EQ(address->state(), int(BreakpointDisabled));
    EXPECT_EQ(texts().count(QStringLiteral("0x1000")), 1);
}

// An expression's local names are those of the frame selected in the main
// window while the target is stopped; while it runs there is no frame.
TEST_F(BreakpointWindowTest, ExpressionsTakeTheSelectedFrameWhileStopped)
{
    window->setState(RezovoWindow::Running);
    // A frame is selected on purpose while the target runs. The -1 below then shows that the
    // running state decides, and not a selection that was never made.
    window->setCurrentFrame(1);
    BreakpointListItem* running = row(QStringLiteral("/src/main.c"), 7);
    running->expression = QStringLiteral("count > 3");
    running->applyToTarget(BreakpointEnabled);
    EXPECT_EQ(debugger.scopeFrame, -1);

    window->setState(RezovoWindow::Stopped);
    window->setCurrentFrame(2);
    BreakpointListItem* stopped = row(QStringLiteral("/src/main.c"), 9);
    stopped->expression = QStringLiteral("count > 4");
    stopped->applyToTarget(BreakpointEnabled);
    EXPECT_EQ(debugger.scopeFrame, 2);
}

TEST_F(BreakpointWindowTest, NotDebuggingLeavesTheDebuggerAlone)
{
    breakpoints->setBreakpoint(Path("/src/main.c"), 7, BreakpointEnabled);
    breakpoints->setBreakpoint(Path("/src/main.c"), 9, BreakpointEnabled);
    breakpoints->setBreakpoint(Path("/src/main.c"), 9, BreakpointDisabled);
    EXPECT_EQ(breakpoints->applyBreakpoints(), 1);
    EXPECT_TRUE(debugger.calls.isEmpty());
    // A line without a row and any state but enabled makes nothing.
    breakpoints->setBreakpoint(Path("/src/main.c"), 11, BreakpointDisabled);
    EXPECT_EQ(breakpoints->allRows().size(), 2);
}

// The default group exists from the start but stays hidden while it holds no rows. The first
// toggle makes a row and shows the group; the second takes the row away and hides it again. The
// removed row moves to the list of removed items.
TEST_F(BreakpointWindowTest, TogglingTwiceHidesTheDefaultGroupAgain)
{
    BreakpointGroupItem* group = breakpoints->defaultGroup();
    EXPECT_FALSE(group->isVisible());
    breakpoints->toggleBreakpoint(Path("/src/main.c"), 7);
    EXPECT_TRUE(group->isVisible());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("main.c, line 7")});
    breakpoints->toggleBreakpoint(Path("/src/main.c"), 7);
    EXPECT_FALSE(group->isVisible());
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(removedBreakpointItems().size(), 1);
}

// Two kinds of failure are told apart. If the debugger throws, the row becomes invalid and holds
// no target breakpoint. If it returns a breakpoint that is not set, the row is invalid too but
// keeps that object, so a later reapply can arm it.
TEST_F(BreakpointWindowTest, FailuresGiveInvalidRowsWithTheMessage)
{
    setDebugging(true);
    debugger.throwText = QStringLiteral("No hardware breakpoints left");
    BreakpointListItem* thrown = row(QStringLiteral("/src/main.c"), 7);
    thrown->applyToTarget(BreakpointEnabled);
    EXPECT_EQ(thrown->state(), int(BreakpointInvalid));
    EXPECT_EQ(thrown->message, debugger.throwText);
    EXPECT_TRUE(thrown->debuggerBreakpoints.isEmpty());
    EXPECT_EQ(thrown->statusText(), debugger.throwText);

    debugger.throwText.clear();
    debugger.nextSet = false;
    debugger.nextFailure = QStringLiteral("no code at line");
    BreakpointListItem* unset = row(QStringLiteral("/src/main.c"), 8);
    unset->applyToTarget(BreakpointEnabled);
    EXPECT_EQ(unset->state(), int(BreakpointInvalid));
    EXPECT_EQ(unset->message, QStringLiteral("no code at line"));
    ASSERT_EQ(unset->debuggerBreakpoints.size(), 1);
    // The row stores pairs, and the second part is the debugger's breakpoint. Marking that object
    // as set stands for a target where the line has code by now, so the reapply below succeeds.
    auto* kept = static_cast<ProbeBreakpoint*>(unset->debuggerBreakpoints.first().second);
    kept->set = true;
    unset->reapply();
    // One rearm and a list that still has one entry show that reapply used the kept object and did
    // not ask the debugger for a second one. Success also clears the old message.
    EXPECT_EQ(kept->rearms, 1);
    EXPECT_EQ(unset->state(), int(BreakpointEnabled));
    EXPECT_TRUE(unset->message.isEmpty());
    EXPECT_EQ(unset->debuggerBreakpoints.size(), 1);
    // Pixmaps have no comparison of their own, but copies that share the same data have the same
    // cache key, so equal keys mean the same icon.
    EXPECT_EQ(unset->pixmap(0)->cacheKey(), breakpointIcon()->cacheKey());

    // Disabling deletes the target breakpoint; enabling makes a new one.
    unset->applyToTarget(BreakpointDisabled);
    EXPECT_TRUE(unset->debuggerBreakpoints.isEmpty());
    EXPECT_EQ(debugger.calls.last(), QStringLiteral("delete ") + kept->where);
}

// The rows are made in the reverse of the order expected: plain, hardware on any unit, hardware on
// a named unit. Sending the named unit first keeps a less particular breakpoint from taking it.
// Software breakpoints follow, and exceptions come last, whatever group a row is in.
TEST_F(BreakpointWindowTest, HardwareWithUnitsReachTheDebuggerFirst)
{
    row(QStringLiteral("/src/main.c"), 1);
    BreakpointListItem* anyUnit = row(QStringLiteral("/src/main.c"), 2);
    anyUnit->useHWbreakpoint = true;
    BreakpointListItem* unit = row(QStringLiteral("/src/main.c"), 3, QStringLiteral("Board"));
    unit->useHWbreakpoint = true;
    unit->hardwareBreakpoint = QStringLiteral("Unit 1");
    auto* exception = new BreakpointListItem(breakpoints->createGroup(QStringLiteral("Board")), false);
    exception->expression = QStringLiteral("HardFault");
    // This happens before debugging starts, so it makes no call. The single "catch HardFault 0"
    // below therefore comes from applyBreakpoints, which sends disabled exceptions as well but
    // leaves them out of its count of 3.
    exception->applyToTarget(BreakpointDisabled);
    setDebugging(true);
    EXPECT_EQ(breakpoints->applyBreakpoints(), 3);
    EXPECT_EQ(debugger.calls,
              (QStringList{QStringLiteral("source main.c:3 count=0 hw=1  Unit 1"),
                           QStringLiteral("source main.c:2 count=0 hw=1  "),
                           QStringLiteral("source main.c:1 count=0 hw=0  "), QStringLiteral("catch HardFault 0")}));
    // Exception rows keep their row on removal while debugging.
    exception->applyToTarget(BreakpointRemoved);
    EXPECT_EQ(exception->state(), int(BreakpointDisabled));
    EXPECT_TRUE(exception->parent());
}

TEST_F(BreakpointWindowTest, RowsFollowDeletedAndInsertedLines)
{
    for (int line = 9; line <= 13; ++line)
        row(QStringLiteral("/src/main.c"), line)->applyToTarget(BreakpointEnabled);
    row(QStringLiteral("/src/other.c"), 11)->applyToTarget(BreakpointEnabled);
    QList<int> signalled;
    // Connected after the rows are made, so the list holds just what the line changes emit. The
    // signal names the lines that lost their breakpoint, by their old numbers.
    QObject::connect(breakpoints, &BreakpointWindow::sourceBreakpointStateChanged,
                     [&](const Path&, int line) { signalled << line; });
    breakpoints->editorLinesChanged(Path("/src/main.c"), 10, -3);
    EXPECT_EQ(signalled, (QList<int>{10, 11, 12}));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("main.c, line 9"), QStringLiteral("main.c, line 10"),
                                    QStringLiteral("other.c, line 11")}));
    breakpoints->editorLinesChanged(Path("/src/main.c"), 10, 2);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("main.c, line 9"), QStringLiteral("main.c, line 12"),
                                    QStringLiteral("other.c, line 11")}));
}

TEST_F(BreakpointWindowTest, SessionElementIsWrittenExactly)
{
    row(QStringLiteral("/session/src/main.c"), 7)->applyToTarget(BreakpointEnabled);
    QDomElement element = saved();
    QDomElement item = element.firstChildElement();
    // A DOM attribute map has no fixed order, so the attributes are sorted before they are joined
    // and compared as one text.
    QStringList attributes;
    for (int i = 0; i < item.attributes().size(); ++i) {
        QDomAttr attribute = item.attributes().item(i).toAttr();
        attributes << attribute.name() + QLatin1Char('=') + attribute.value();
    }
    attributes.sort();
    EXPECT_EQ(item.tagName(), QStringLiteral("BreakpointListItem"));
    // The state is stored as a number, 2 for an enabled row, so the values of the state
    // enumeration are part of the session format. Empty fields are written too, not left out.
    EXPECT_EQ(attributes.join(QLatin1Char(' ')).toStdString(),
              "action= counter=0 expression= filename=src/main.c group=Breakpoints hardwareBreakpoint= "
              "isFunctionBreakpoint=false line=7 state=2 trigger= type=Breakpoint useHWbreakpoint=false");
    EXPECT_EQ(element.attribute(QStringLiteral("active_group")), QStringLiteral("Breakpoints"));
}

// Elements that are incomplete or odd must not stop the restore. A missing type still gives a
// breakpoint row, the line "x" reads as 0, the unknown element is passed over, and the empty entry
// between two semicolons in the exception list is dropped.
TEST_F(BreakpointWindowTest, SessionRestoresGroupsRowsAndExceptions)
{
    restore(QStringLiteral(
        "<Breakpoints groups='Breakpoints;Board;CPU Exceptions' active_group='Board'>"
        "<BreakpointListItem group='Board' type='Breakpoint' state='3' filename='src/a.c' line='4' counter='2'/>"
        "<BreakpointListItem group='CPU Exceptions' type='Exception' state='2' expression='HardFault'/>"
        "<BreakpointListItem group='Board' type='Breakpoint' state='1' filename='src/b.c' line='5'/>"
        "<BreakpointListItem group='Breakpoints' state='0' filename='/abs/c.c' line='6'/>"
        "<BreakpointListItem group='Breakpoints' filename='/abs/d.c' line='x'/>"
        "<Other/>"
        "<Exceptions set='HardFault;;MemManage'/>"
        "</Breakpoints>"));
    QStringList names;
    for (BreakpointGroupItem* group : breakpoints->groups())
        names << group->name();
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Breakpoints"), QStringLiteral("Board"), QStringLiteral("CPU Exceptions")}));
    EXPECT_EQ(breakpoints->activeGroup()->name(), QStringLiteral("Board"));
    // The rows of the default group come first although the Board row leads the input. The row
    // with state 1, b.c, does not come back, and the exception element gives no row here.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("c.c, line 6"), QStringLiteral("d.c, line 0"),
                                    QStringLiteral("a.c, line 4")}));
    BreakpointListItem* a = breakpoints->findBreakpoint(Path("/session/src/a.c"), 4);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->state(), int(BreakpointDisabled));
    EXPECT_EQ(a->counter, 2);
    BreakpointListItem* none = breakpoints->findBreakpoint(Path("/abs/c.c"), 6);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->state(), int(BreakpointNone));
    // A row without a state may have no pixmap at all or a null one; both draw nothing.
    EXPECT_TRUE(!none->pixmap(0) || none->pixmap(0)->isNull());
    EXPECT_EQ(breakpoints->caughtExceptions, (QStringList{QStringLiteral("HardFault"), QStringLiteral("MemManage")}));

    // State-none rows are never sent.
    setDebugging(true);
    breakpoints->applyBreakpoints();
    for (const QString& call : debugger.calls)
        EXPECT_FALSE(call.contains(QLatin1String("c.c"))) << call.toStdString();
}

// Names are stored in lists joined by semicolons, so a semicolon inside a name must not split it,
// and a backslash at the end of one must not affect what follows. The second exception name ends
// in a single backslash; the literal doubles it.
TEST_F(BreakpointWindowTest, GroupNamesWithSemicolonsAndExceptionsSurviveASaveAndRestore)
{
    row(QStringLiteral("/session/a.c"), 1, QStringLiteral("a;b"))->applyToTarget(BreakpointEnabled);
    // The name ends in "Exceptions" but this is an ordinary group with a line breakpoint. It must
    // come back as such and not be taken for one of the debugger's exception groups.
    row(QStringLiteral("/session/b.c"), 2, QStringLiteral("My Exceptions"))->applyToTarget(BreakpointDisabled);
    breakpoints->caughtExceptions = QStringList{QStringLiteral("Fault;Bus"), QStringLiteral("Usage\\")};
    saved();
    const QString xml = document.toString();
    // The window and the caught exceptions are emptied separately, so whatever is found after the
    // restore can have come from the XML text alone.
    breakpoints->clear();
    breakpoints->caughtExceptions.clear();
    restore(xml);
    EXPECT_TRUE(breakpoints->findGroup(QStringLiteral("a;b")));
    EXPECT_FALSE(breakpoints->findGroup(QStringLiteral("a")));
    EXPECT_EQ(breakpoints->findBreakpoint(Path("/session/a.c"), 1)->groupName(), QStringLiteral("a;b"));
    EXPECT_EQ(breakpoints->findBreakpoint(Path("/session/b.c"), 2)->groupName(), QStringLiteral("My Exceptions"));
    EXPECT_EQ(breakpoints->caughtExceptions, (QStringList{QStringLiteral("Fault;Bus"), QStringLiteral("Usage\\")}));
}

// While debugging, an edit does not alter the live row. It makes a new row with the new values,
// applies and selects it, and puts the old one in the list of removed items. While not debugging,
// the same row is kept and enabled.
TEST_F(BreakpointWindowTest, EditingALiveBreakpointReplacesIt)
{
    setDebugging(true);
    BreakpointListItem* live = row(QStringLiteral("/src/main.c"), 7);
    live->applyToTarget(BreakpointEnabled);
    live->counter = 3;
    breakpoints->commitEditedBreakpoint(live);
    ASSERT_EQ(breakpoints->allRows().size(), 1);
    BreakpointListItem* replacement = breakpoints->allRows().first();
    EXPECT_NE(replacement, live);
    EXPECT_EQ(breakpoints->selectedBreakpointItem(), replacement);
    EXPECT_TRUE(removedBreakpointItems().contains(live));
    EXPECT_EQ(replacement->state(), int(BreakpointEnabled));
    // The edited count has to reach the debugger with the replacement, so a call with count=3 must
    // be among those recorded.
    EXPECT_TRUE(debugger.calls.contains(QStringLiteral("source main.c:7 count=3 hw=0  ")));

    // A disabled row while not debugging is enabled by an edit.
    setDebugging(false);
    replacement->applyToTarget(BreakpointDisabled);
    breakpoints->commitEditedBreakpoint(replacement);
    EXPECT_EQ(replacement->state(), int(BreakpointEnabled));
}

// A stop is matched to a row through the debugger's breakpoint object, not through file and line.
// The end of the session takes away the hit mark and the target breakpoints but leaves the row
// enabled, ready for the next session.
TEST_F(BreakpointWindowTest, StopMarksTheHitRowAndSessionEndClearsIt)
{
    setDebugging(true);
    BreakpointListItem* first = row(QStringLiteral("/src/main.c"), 7);
    BreakpointListItem* second = row(QStringLiteral("/src/main.c"), 9);
    BreakpointListItem* disassembly = row(QStringLiteral("disassembly"), 40);
    // Rows get their debugger breakpoint here. Without this call there would be no object for the
    // stop record below to point to.
    breakpoints->applyBreakpoints();
    debugger.records = {DebuggerStopRecord{QString(), second->currentDebuggerBreakpoint()}};
    breakpoints->showStopLocation();
    EXPECT_FALSE(first->hit);
    EXPECT_TRUE(second->hit);
    EXPECT_EQ(breakpoints->listView()->selectedItem(), second);

    breakpoints->removeDisassemblyBreakpoints(true);
    EXPECT_FALSE(second->hit);
    EXPECT_TRUE(second->debuggerBreakpoints.isEmpty());
    EXPECT_EQ(second->state(), int(BreakpointEnabled));
    // The row whose file name is "disassembly" is gone, while the two source rows are still there
    // in their old order.
    EXPECT_EQ(breakpoints->allRows(), (QList<BreakpointListItem*>{first, second}));
    (void)disassembly;
}

// The debugger offers two exception groups, and the user already has a group named like one of
// them. That group is reported as clashing and left alone, while the other gets a row for each
// exception. HardFault alone is in the saved list, so BusFault starts disabled although the
// debugger catches it by default.
TEST_F(BreakpointWindowTest, ExceptionGroupsComeFromTheDebugger)
{
    debugger.groups[QStringLiteral("CPU")] = QStringList{QStringLiteral("HardFault"), QStringLiteral("BusFault")};
    debugger.groups[QStringLiteral("Mine")] = QStringList{QStringLiteral("Other")};
    debugger.caughtByDefault = QStringList{QStringLiteral("HardFault"), QStringLiteral("BusFault")};
    row(QStringLiteral("/src/main.c"), 7, QStringLiteral("Mine"))->applyToTarget(BreakpointEnabled);
    breakpoints->caughtExceptions = QStringList{QStringLiteral("HardFault")};

    breakpoints->updateExceptions();
    BreakpointGroupItem* cpu = breakpoints->findGroup(QStringLiteral("CPU"));
    ASSERT_TRUE(cpu);
    ASSERT_EQ(cpu->rows().size(), 2);
    EXPECT_EQ(cpu->rows()[0]->state(), int(BreakpointEnabled));
    EXPECT_EQ(cpu->rows()[1]->state(), int(BreakpointDisabled));
    // The user's group of an exception group's name keeps its row.
    EXPECT_EQ(breakpoints->clashingGroups(), QStringList{QStringLiteral("Mine")});
    EXPECT_EQ(breakpoints->findGroup(QStringLiteral("Mine"))->rows().size(), 1);

    // The saved list decided once; now the debugger's defaults hold.
    breakpoints->updateExceptions();
    // The group is looked up again, so the checks do not rest on a pointer from before the update.
    cpu = breakpoints->findGroup(QStringLiteral("CPU"));
    EXPECT_EQ(cpu->rows()[1]->state(), int(BreakpointEnabled));
    EXPECT_EQ(breakpoints->findGroup(QStringLiteral("Mine"))->rows().size(), 1);

    // An exception stop marks the exception's row.
    setDebugging(true);
    // No stop record is given here. The name of the exception the target stopped on is enough to
    // find the row, which is the second one of the group.
    debugger.stopped = QStringLiteral("BusFault");
    breakpoints->showStopLocation();
    EXPECT_TRUE(cpu->rows()[1]->hit);

    auto* main = static_cast<DebuggingWindow*>(window.get());
    // Without a debugger the next update drops the exception group it had made, but the user's
    // group and its row stay.
    main->probe = nullptr;
    breakpoints->updateExceptions();
    EXPECT_FALSE(breakpoints->findGroup(QStringLiteral("CPU")));
    EXPECT_EQ(breakpoints->findGroup(QStringLiteral("Mine"))->rows().size(), 1);
}

// Flattens a list to name=value texts, with "!" after those whose state flag is set. In the sheet
// below, the values that describe the live breakpoint carry the flag and the editable settings do
// not.
QStringList valueNames(const PropertyValueList& list)
{
    QStringList names;
    for (PropertyValue* value : list)
        names << value->propertyClass()->name() + QLatin1Char('=') + value->value() +
                     (value->stateFlag() ? QStringLiteral("!") : QString());
    return names;
}

// The order of the values matters, because the checks below pick them by index: 1 is the line
// number, 2 the count, 3 the hardware switch, 4 the hardware unit and 6 the trigger. A value added
// in between would shift them.
TEST_F(BreakpointWindowTest, PropertySheetValues)
{
    BreakpointListItem* item = row(QStringLiteral("/src/main.c"), 7);
    item->applyToTarget(BreakpointEnabled);
    {
        PropertyValueList list(true);
        breakpoints->buildPropertyList(item, list);
        EXPECT_EQ(valueNames(list).join(QLatin1Char(' ')).toStdString(),
                  "filename=/src/main.c linenumber=7 count=0 useHW=No hardware= expression= trigger= action= "
                  "permanent=No");
    }
    // Without a debugger the trigger choice is exactly "Default".
    static_cast<DebuggingWindow*>(window.get())->probe = nullptr;
    {
        PropertyValueList list(true);
        breakpoints->buildPropertyList(item, list);
        EXPECT_EQ(list[6]->propertyClass()->choices(), QStringList{QStringLiteral("Default")});
        EXPECT_TRUE(list[4]->propertyClass()->choices().isEmpty());
    }
    static_cast<DebuggingWindow*>(window.get())->probe = &debugger;

    setDebugging(true);
    debugger.throwText = QStringLiteral("No hardware breakpoints left");
    // The reapply fails with the text set above, so the sheet ends with the reason for the
    // failure. Once a reapply succeeds, the address, size and count of the live breakpoint take
    // that place.
    item->reapply();
    {
        PropertyValueList list(true);
        breakpoints->buildPropertyList(item, list);
        EXPECT_EQ(valueNames(list).last(), QStringLiteral("currentreason=No hardware breakpoints left!"));
    }
    debugger.throwText.clear();
    item->reapply();
    {
        PropertyValueList list(true);
        breakpoints->buildPropertyList(item, list);
        // The nine settings come first, so mid(9) leaves just the values that describe the live
        // breakpoint.
        EXPECT_EQ(valueNames(list).mid(9),
                  (QStringList{QStringLiteral("currentcount=0!"), QStringLiteral("currentaddress=!"),
                               QStringLiteral("currentsize=0!")}));
        // Stored values write into the row: numbers only as unsigned decimals.
        list[1]->setValue(QStringLiteral("-5"));
        EXPECT_EQ(item->line, 0);
        list[2]->setValue(QStringLiteral("3"));
        list[3]->setValue(QStringLiteral("Yes"));
        list[6]->setValue(QStringLiteral("Default"));
        EXPECT_EQ(item->counter, 3);
        EXPECT_TRUE(item->useHWbreakpoint);
        EXPECT_TRUE(item->trigger.isEmpty());
    }
    // A row with no file and line -1 shows an empty line number, so the -1 never appears in the
    // sheet.
    BreakpointListItem* expression = row(QString(), -1);
    expression->expression = QStringLiteral("flag");
    PropertyValueList list(true);
    breakpoints->buildPropertyList(expression, list);
    EXPECT_EQ(valueNames(list)[1], QStringLiteral("linenumber="));
}

// The entries depend on the row's current values. Resetting the ignore count is offered while the
// count is not zero, and an expression takes away the jump to the source even though the row still
// has a file and a line.
TEST_F(BreakpointWindowTest, ContextMenuEntries)
{
    BreakpointListItem* item = row(QStringLiteral("/src/main.c"), 7);
    item->applyToTarget(BreakpointEnabled);
    item->counter = 2;
    EXPECT_TRUE(breakpoints->contextMenuEntries(item).contains(QStringLiteral("Reset Ignore Count")));
    item->counter = 0;
    EXPECT_FALSE(breakpoints->contextMenuEntries(item).contains(QStringLiteral("Reset Ignore Count")));
    item->expression = QStringLiteral("x");
    EXPECT_FALSE(breakpoints->contextMenuEntries(item).contains(QStringLiteral("Go To Source Code")));
    BreakpointGroupItem* exceptions = breakpoints->createGroup(QStringLiteral("CPU"));
    // The flag makes it an exception group, not the name. Such a group can be enabled or disabled
    // as a whole, and nothing else is offered.
    exceptions->isExceptionGroup = true;
    EXPECT_EQ(breakpoints->contextMenuEntries(exceptions),
              (QStringList{QStringLiteral("BreakpointEnableGroup"), QStringLiteral("BreakpointDisableGroup")}));
}

TEST(BreakpointDialogFilter, MatchesFromTheFirstCharacterCaseSensitively)
{
    const QStringList names{QStringLiteral("main.c"), QStringLiteral("domain.c"), QStringLiteral("mainloop.c")};
    struct Case {
        const char* text;
        QStringList listed;
    };
    // The pattern is anchored at the start but open at the end: "main" lists mainloop.c but not
    // domain.c. Blanks around it are cut off, so " *main " finds all three names. "m?in.c" fails
    // on mainloop.c, which has an "l" where the pattern wants the dot, and "[dm]o" fits just the
    // "do" of domain.c.
    const Case cases[] = {
        {"main", {QStringLiteral("main.c"), QStringLiteral("mainloop.c")}},
        {" *main ", names},
        {"Main", {}},
        {"", names},
        {"m?in.c", {QStringLiteral("main.c")}},
        {"[dm]o", {QStringLiteral("domain.c")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filteredBreakpointNames(names, QString::fromLatin1(c.text)), c.listed) << c.text;
}

TEST_F(BreakpointWindowTest, DialogListsComeFromTheDebugger)
{
    // Without an active project no program symbols are loaded for the lists.
    EXPECT_FALSE(breakpoints->loadSymbolsForDialog());
    // With no debugger the dialog still opens: the trigger has the single choice "Default" and the
    // hardware list is empty.
    ExpressionBreakpointDialog plain(nullptr, true, nullptr);
    EXPECT_EQ(plain.triggerCombo->count(), 1);
    EXPECT_EQ(plain.triggerCombo->itemText(0), QStringLiteral("Default"));
    EXPECT_EQ(plain.hardwareCombo->count(), 0);

    debugger.files = QStringList{QStringLiteral("main.c"), QStringLiteral("domain.c"), QStringLiteral("mainloop.c")};
    SourceCodeBreakpointDialog source(nullptr, &debugger);
    EXPECT_EQ(source.fileList->topLevelItemCount(), 3);
    source.fileNameEdit->setText(QStringLiteral("main"));
    EXPECT_EQ(source.fileList->topLevelItemCount(), 2);
    // Picking an entry writes its name into the edit without filtering again. Filtering by
    // "main.c" would leave one entry, but the list keeps the two that matched "main", so the user
    // can still pick the other.
    source.selectionChanged(source.fileList->firstChild());
    EXPECT_EQ(source.fileNameEdit->text(), QStringLiteral("main.c"));
    EXPECT_EQ(source.fileList->topLevelItemCount(), 2);
}

// The tool strip opens with the new-breakpoint button and its menu; the
// registry's breakpoint actions reach the window directly or, while its list
// has the focus, through the focused window's slot of that name.
TEST_F(BreakpointWindowTest, ToolStripAndRegistryActionsReachTheWindow)
{
    auto* button = breakpoints->dockToolbar()->findChild<QToolButton*>(QStringLiteral("newbreakpoint"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->autoRaise());
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    ASSERT_NE(button->menu(), nullptr);
    QStringList entries;
    for (QAction* entry : button->menu()->actions())
        entries << entry->text();
    QStringList expected;
    for (const char* name :
         {"BreakpointNewSourceCodeBreakpoint", "BreakpointNewFunctionBreakpoint", "BreakpointNewDataBreakpoint"})
        expected << action(name)->menuText();
    EXPECT_EQ(entries, expected);

    // Connects the registry's actions to this window. The emits below stand for the user choosing
    // a command and have no effect on the window without it.
    StartUp::connectWindow(window.get());
    for (int line : {7, 9, 11, 13})
        breakpoints->setBreakpoint(Path("/src/main.c"), line, BreakpointEnabled);
    emit action("BreakpointDisableAll")->activated();
    for (BreakpointListItem* item : breakpoints->allRows())
        EXPECT_EQ(item->state(), BreakpointDisabled);
    // Enabled again so that the toggle further down has an enabled row to turn off.
    emit action("BreakpointEnableAll")->activated();

    window->show();
    window->showWindow(breakpoints);
    // A widget gets the application's focus just when its window is active, so the window is
    // activated first. The assertion stops the test here if the focus did not arrive, since the
    // commands below depend on it.
    QApplication::setActiveWindow(window.get());
    breakpoints->listView()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), breakpoints->listView());
    breakpoints->selectBreakpointAt(Path("/src/main.c"), 7);
    emit action("BreakpointToggleEnable")->activated();
    EXPECT_EQ(breakpoints->findBreakpoint(Path("/src/main.c"), 7)->state(), BreakpointDisabled);
    emit action("BreakpointDelete")->activated();
    breakpoints->selectBreakpointAt(Path("/src/main.c"), 9);
    emit action("EditDelete")->activated();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("main.c, line 11"), QStringLiteral("main.c, line 13")}));
}

// Installing the window makes it known under "Breakpoints" both as a tool window and as a session
// object. The debug views service then works on the same rows, as the counts returned by its
// applyBreakpoints show.
TEST_F(BreakpointWindowTest, RegistersWithTheMainWindow)
{
    EXPECT_EQ(window->toolWindow(QStringLiteral("Breakpoints")), breakpoints);
    EXPECT_EQ(window->sessionObjects().value(QStringLiteral("Breakpoints")), breakpoints);
    breakpoints->setBreakpoint(Path("/src/main.c"), 7, BreakpointEnabled);
    EXPECT_EQ(services().debugViews()->applyBreakpoints(), 1);
    // The selection is cleared first, so the selected row found afterwards is the work of the
    // service call.
    breakpoints->listView()->clearSelection();
    services().debugViews()->selectBreakpoint(Path("/src/main.c"), 7);
    EXPECT_EQ(breakpoints->selectedBreakpointItem(), breakpoints->findBreakpoint(Path("/src/main.c"), 7));
    services().debugViews()->deleteAllBreakpoints();
    EXPECT_EQ(services().debugViews()->applyBreakpoints(), 0);
    // Unloading the solution leaves no breakpoint and no row, and the window
    // takes new breakpoints afterwards.
    breakpoints->setBreakpoint(Path("/src/main.c"), 9, BreakpointEnabled);
    services().debugViews()->clearAllBreakpoints();
    EXPECT_EQ(services().debugViews()->applyBreakpoints(), 0);
    EXPECT_EQ(breakpoints->listView()->firstChild(), nullptr);
    breakpoints->setBreakpoint(Path("/src/main.c"), 11, BreakpointEnabled);
    EXPECT_EQ(services().debugViews()->applyBreakpoints(), 1);
}

// The editor's gutter and commands reach the window's source breakpoints
// through the debug views: states per line, the trace mark, expression
// breakpoints in the active group and the edit dialog.
TEST_F(BreakpointWindowTest, EditorReachesSourceBreakpointsThroughTheViews)
{
    DebugViewsService* views = services().debugViews();
    const Path file("/src/main.c");
    const auto stateAt = [&](int line, bool* trace = nullptr) {
        // Starts as true so that the call has to write false itself; a value left untouched would
        // show up as a failure. A caller that passes no pointer expects a breakpoint without the
        // trace mark.
        bool isTrace = true;
        const int state = views->sourceBreakpointItemState(file, line, &isTrace);
        if (trace)
            *trace = isTrace;
        else
            EXPECT_FALSE(isTrace) << line;
        return state;
    };
    // Each step asks for a state on a line and gives the state read back afterwards and the number
    // of rows in the whole window.
    struct Step {
        int line;
        int state;
        int after;
        int rows;
    };
    const Step steps[] = {
        {7, BreakpointDisabled, BreakpointRemoved, 0}, // nothing made for a line without one
        {7, BreakpointEnabled, BreakpointEnabled, 1},  {7, BreakpointDisabled, BreakpointDisabled, 1},
        {7, BreakpointEnabled, BreakpointEnabled, 1},  {9, BreakpointEnabled, BreakpointEnabled, 2},
        {7, BreakpointRemoved, BreakpointRemoved, 1},
    };
    EXPECT_EQ(stateAt(7), int(BreakpointRemoved));
    // The trace pointer may be null for a caller that wants just the state. A line without a
    // breakpoint reads as removed.
    EXPECT_EQ(views->sourceBreakpointItemState(file, 7, nullptr), int(BreakpointRemoved));
    for (const Step& step : steps) {
        views->setSourceBreakpointState(file, step.line, step.state);
        EXPECT_EQ(stateAt(step.line), step.after) << step.line << " " << step.state;
        EXPECT_EQ(texts().size(), step.rows) << step.line << " " << step.state;
    }
    breakpoints->findBreakpoint(file, 9)->action = QStringLiteral("Trace");
    bool trace = false;
    EXPECT_EQ(stateAt(9, &trace), int(BreakpointEnabled));
    EXPECT_TRUE(trace);

    // Made active before the expression breakpoint is set, because new breakpoints go to the
    // active group and the parent is checked below.
    BreakpointGroupItem* group = breakpoints->createGroup(QStringLiteral("Loop"));
    breakpoints->setActiveGroup(group);
    views->setExpressionBreakpoint(file, 12, QStringLiteral("count > 3"));
    BreakpointListItem* expression = breakpoints->findBreakpointByText(QStringLiteral("count > 3"));
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->parent(), group);
    EXPECT_EQ(expression->state(), int(BreakpointEnabled));
    EXPECT_EQ(expression->line, 12);

    // The dialog opens on the line's breakpoint, or offers a new one there.
    QStringList shown;
    const auto answerDialog = [&shown](bool accept) {
        // The edit call blocks in the dialog's own event loop, so the answer is queued before the
        // call and runs from inside that loop. It notes which file and line the dialog opened with
        // and then closes it, otherwise the test would wait forever.
        QTimer::singleShot(0, [&shown, accept] {
            auto* dialog = qobject_cast<SourceCodeBreakpointDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown << dialog->fileNameEdit->text() + QLatin1Char(':') + dialog->lineNumberCombo->currentText();
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
    };
    answerDialog(false);
    views->editSourceBreakpoint(nullptr, file, 9);
    answerDialog(true);
    views->editSourceBreakpoint(nullptr, file, 20);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("/src/main.c:9"), QStringLiteral("/src/main.c:20")}));
    EXPECT_EQ(stateAt(20), int(BreakpointEnabled));
    EXPECT_EQ(texts().size(), 3);
}

} // namespace
