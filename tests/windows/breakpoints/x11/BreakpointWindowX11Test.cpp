// The breakpoint window on the X server, driven with xdotool against a
// program on qemu: a group made through the strip and its typed name, a
// function breakpoint typed into the dialog the new-breakpoint button opens,
// the context menu of a row, the stops of a debug session with the bold hit
// row, and the session written, checked by xmllint and read back.

#include "windows/breakpoints/BreakpointWindow.h"
#include "windows/breakpoints/BreakpointsInstaller.h"

#include "gui/lists/RezovoListView.h"
#include "gui/style/WidgetStrip.h"

#include "GuiTestSupport.h"
#include "MainWindowTestSupport.h"
#include "tests/debugger/QemuSession.h"
#include "tests/windows/breakpoints/BreakpointTestSupport.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace breakpointtest;
using qemusession::Session;

namespace {

class BreakpointWindowX11Test : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_QEMU_SESSION();
        MainWindowTest::SetUp();
        source = QString::fromStdString(sessionprograms::sessionSource());
        session = std::make_unique<Session>();
        ASSERT_EQ(session->start(sessionprograms::sessionProgram(0)), "");
        main = new DebuggingWindow;
        main->probe = session->debugger.get();
        window.reset(main);
        breakpoints = installBreakpointWindow(main);
        StartUp::connectWindow(main);
    }

    void TearDown() override
    {
        window.reset();
        session.reset();
        MainWindowTest::TearDown();
    }

    // Runs the target to its next stop as the debugger layer does: the
    // window's breakpoints go to the target before it runs.
    bool resume()
    {
        main->setState(RezovoWindow::Running);
        breakpoints->applyBreakpoints();
        session->debugger->go();
        const bool stopped = session->waitForStop();
        main->setState(RezovoWindow::Stopped);
        breakpoints->showStopLocation();
        QTest::qWait(100);
        return stopped;
    }

    int stopLine() { return session->debugger->sourceLineOfAddress(session->debugger->frameAddress(0)); }

    QPoint centreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    QPoint rowPoint(BreakpointListItem* row)
    {
        RezovoListView* list = breakpoints->listView();
        return list->viewport()->mapToGlobal(list->itemRect(row).center());
    }

    QToolButton* stripButton(const char* name)
    {
        return breakpoints->dockToolbar()->findChild<QToolButton*>(QString::fromLatin1(name));
    }

    // The rows of the window as "group: text [state]", in list order.
    static QStringList rowsOf(BreakpointWindow* window)
    {
        QStringList rows;
        for (BreakpointListItem* row : window->allRows())
            rows << QStringLiteral("%1: %2 [%3]")
                        .arg(static_cast<Q3ListViewItem*>(row)->parent()->text(0), row->text(0))
                        .arg(row->state());
        return rows;
    }

    QString source;
    std::unique_ptr<Session> session;
    DebuggingWindow* main = nullptr;
    BreakpointWindow* breakpoints = nullptr;
};

// While a modal dialog or a menu of the window runs its own event loop, the
// keys xdotool types must reach it: the window system gives it the focus
// only when asked, since no window manager runs on the test's X server.
void focusModalsWhileRunning(QObject* context)
{
    auto* timer = new QTimer(context);
    auto* openSince = new QElapsedTimer;
    QObject::connect(timer, &QObject::destroyed, [openSince] { delete openSince; });
    QObject::connect(timer, &QTimer::timeout, [openSince] {
        QWidget* modal = QApplication::activePopupWidget();
        if (!modal)
            modal = QApplication::activeModalWidget();
        if (!modal) {
            openSince->invalidate();
            return;
        }
        if (!openSince->isValid())
            openSince->start();
        if (!modal->isActiveWindow())
            modal->activateWindow();
        // A dialog the typing never reached must not hang the test.
        if (openSince->elapsed() > 8000) {
            ADD_FAILURE() << "a " << modal->metaObject()->className() << " stayed open";
            gui::saveScreenshot(modal, QStringLiteral("stuck-modal"));
            modal->close();
        }
    });
    timer->start(50);
}

} // namespace

TEST_F(BreakpointWindowX11Test, GroupsDialogsMenuStopsAndTheSession)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    window->resize(1100, 750);
    window->show();
    window->showWindow(breakpoints);
    // The plain main window has no dock sites: the window takes a place of
    // its own.
    breakpoints->setGeometry(20, 60, 600, 400);
    breakpoints->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(200);
    focusModalsWhileRunning(breakpoints);

    // Two line breakpoints, as the editor margin makes them.
    const int innermost = sessionprograms::lineOf("/* the innermost call */");
    const int inScale = sessionprograms::lineOf("/* the stop in scale */");
    breakpoints->toggleBreakpoint(Path(source), innermost);
    breakpoints->toggleBreakpoint(Path(source), inScale);

    // A group named in the dialog of the strip's new-group button.
    action("BreakpointNewGroup")->setEnabled(true);
    QToolButton* newGroup = stripButton("BreakpointNewGroup");
    ASSERT_NE(newGroup, nullptr);
    gui::Xdotool group;
    group.moveTo(centreOf(newGroup)).sleep(150).click(1).sleep(600);
    group.type(QStringLiteral("Board")).sleep(150).key(QStringLiteral("Return")).sleep(300);
    ASSERT_TRUE(group.run());
    ASSERT_NE(breakpoints->findGroup(QStringLiteral("Board")), nullptr);
    EXPECT_EQ(breakpoints->activeGroup()->text(0), QStringLiteral("Board"));

    // A file the program does not hold, and a function typed into the
    // dialog that the new-breakpoint button's menu opens: both in Board.
    breakpoints->toggleBreakpoint(Path("/nowhere/absent.c"), 3);
    // The main window enables the new-breakpoint commands while a solution
    // is open and its target connected; this window has neither.
    for (const char* name :
         {"BreakpointNewSourceCodeBreakpoint", "BreakpointNewFunctionBreakpoint", "BreakpointNewDataBreakpoint"})
        action(name)->setEnabled(true);
    QToolButton* newBreakpoint = stripButton("newbreakpoint");
    ASSERT_NE(newBreakpoint, nullptr);
    gui::Xdotool function;
    function.moveTo(centreOf(newBreakpoint)).sleep(150).click(1).sleep(400);
    function.key(QStringLiteral("Down")).sleep(100).key(QStringLiteral("Down")).sleep(100);
    function.key(QStringLiteral("Return")).sleep(800);
    function.type(QStringLiteral("many")).sleep(150).key(QStringLiteral("Return")).sleep(300);
    ASSERT_TRUE(function.run());
    BreakpointListItem* many = breakpoints->findBreakpointByText(QStringLiteral("many"));
    ASSERT_NE(many, nullptr) << rowsOf(breakpoints).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(many->isFunctionBreakpoint);
    EXPECT_EQ(static_cast<Q3ListViewItem*>(many)->parent()->text(0), QStringLiteral("Board"));

    // The debug session: to main, then the first stop.
    ASSERT_TRUE(session->runToMain());
    main->setState(RezovoWindow::Running);
    main->setState(RezovoWindow::Stopped);
    breakpoints->applyBreakpoints();
    ASSERT_TRUE(resume());
    EXPECT_EQ(stopLine(), innermost);
    BreakpointListItem* first = breakpoints->findBreakpoint(Path(source), innermost);
    BreakpointListItem* absent = breakpoints->findBreakpoint(Path("/nowhere/absent.c"), 3);
    ASSERT_TRUE(first && absent);
    EXPECT_TRUE(first->hit);
    EXPECT_TRUE(first->isBold());
    EXPECT_EQ(absent->state(), int(BreakpointInvalid));
    EXPECT_FALSE(absent->message.isEmpty());
    gui::saveScreenshot(breakpoints, QStringLiteral("breakpoints-groups-invalid-and-hit"));

    // The context menu of the invalid row, read and shown while it is open.
    QStringList entries;
    QTimer::singleShot(700, breakpoints, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* entry : menu->actions())
            if (!entry->isSeparator())
                entries << entry->text();
        gui::saveScreenshot(menu, QStringLiteral("breakpoints-row-menu"));
        menu->close();
    });
    gui::Xdotool menu;
    menu.moveTo(rowPoint(absent)).sleep(150).click(3).sleep(1200);
    ASSERT_TRUE(menu.run());
    EXPECT_TRUE(entries.contains(QStringLiteral("Set Ignore Count"))) << entries.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Pr&operties"))) << entries.join(QLatin1Char('|')).toStdString();

    // The next stop is the loop in scale; disabled there through a click on
    // its row and the strip's button, it lets the target run on to the
    // typed function. The hit row moves with the stops.
    ASSERT_TRUE(resume());
    EXPECT_EQ(stopLine(), inScale);
    EXPECT_FALSE(first->hit);
    BreakpointListItem* second = breakpoints->findBreakpoint(Path(source), inScale);
    EXPECT_TRUE(second->hit);
    action("BreakpointToggleEnable")->setEnabled(true);
    QToolButton* toggleEnable = stripButton("BreakpointToggleEnable");
    ASSERT_NE(toggleEnable, nullptr);
    gui::Xdotool disable;
    disable.moveTo(rowPoint(second)).sleep(150).click(1).sleep(200);
    disable.moveTo(centreOf(toggleEnable)).sleep(150).click(1).sleep(300);
    ASSERT_TRUE(disable.run());
    EXPECT_EQ(second->state(), int(BreakpointDisabled));
    ASSERT_TRUE(resume());
    QString function_;
    quint32 offset = 0;
    session->debugger->functionNameAt(session->debugger->frameAddress(0), function_, offset);
    EXPECT_EQ(function_, QStringLiteral("many"));
    EXPECT_FALSE(second->hit);
    EXPECT_TRUE(many->hit);
    gui::saveScreenshot(breakpoints, QStringLiteral("breakpoints-function-hit"));

    // The session ends; what is saved comes back in a new window.
    // The session ends as the debugger layer ends it.
    main->setState(RezovoWindow::Idle);
    services().debugViews()->removeDisassemblyBreakpoints(true);
    QTest::qWait(100);
    for (BreakpointListItem* row : breakpoints->allRows())
        EXPECT_FALSE(row->hit) << row->text(0).toStdString();
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Breakpoints"));
    document.appendChild(element);
    breakpoints->saveSession(document, element, QFileInfo(source).absolutePath());
    QTemporaryDir directory;
    const QString file = directory.filePath(QStringLiteral("session.xml"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(document.toByteArray());
    }
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
    const QStringList before = rowsOf(breakpoints);

    auto* other = new DebuggingWindow;
    window.reset(other);
    BreakpointWindow* restored = installBreakpointWindow(other);
    QDomDocument input;
    {
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        ASSERT_TRUE(input.setContent(&in));
    }
    QDomElement root = input.documentElement();
    restored->restoreSession(input, root, QFileInfo(source).absolutePath());
    EXPECT_EQ(rowsOf(restored), before);
    EXPECT_EQ(restored->activeGroup()->text(0), QStringLiteral("Board"));
    other->show();
    other->showWindow(restored);
    restored->setGeometry(20, 60, 600, 400);
    restored->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other));
    QTest::qWait(200);
    gui::saveScreenshot(restored, QStringLiteral("breakpoints-restored"));
}
