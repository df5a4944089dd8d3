// The tool windows on the real main window: found by their roles, the debug
// terminal reached through its meta-object, and the source navigator
// through the utility service.

#include "windows/UtilityWindowsInstaller.h"
#include "windows/tools/calculator/RadozurWindow.h"
#include "windows/tools/debugterminal/TargetIOServerTerminal.h"
#include "windows/tools/diskexplorer/DiskExplorerWindow.h"
#include "windows/tools/navigator/SourceBrowserWindow.h"
#include "windows/tools/terminal/TerminalEmulatorWindow.h"

#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/commands/RezovoAction.h"

#include "MainWindowTestSupport.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// Installs the utility windows on a real main window and checks that they can be reached the ways
// the rest of the program reaches them. The first test looks windows up by role, then feeds one
// record to the source browser and reads it back through the utility service until the index is
// invalidated. The second finds the Debug Windows menu and triggers its show actions, comparing
// window visibility before and after. Both need the windows installed before anything is looked
// up.
class ToolWindowsInstallTest : public windowtest::MainWindowTest {};

TEST_F(ToolWindowsInstallTest, RolesMetaObjectAndUtilityService)
{
    RezovoWindow* main = makeWindow(false);
    installUtilityWindows(main);
    const auto role = [main](const char* name) { return main->toolWindow(QString::fromLatin1(name)); };
    EXPECT_NE(qobject_cast<TerminalEmulatorWindow*>(role(ToolWindowRoles::Terminal)), nullptr);
    EXPECT_NE(qobject_cast<DiskExplorerWindow*>(role(ToolWindowRoles::DiskExplorer)), nullptr);
    EXPECT_NE(qobject_cast<RadozurWindow*>(role(ToolWindowRoles::Calculator)), nullptr);
    auto* browser = qobject_cast<SourceBrowserWindow*>(role(ToolWindowRoles::SourceBrowser));
    // Fatal, unlike the checks above, because the browser is dereferenced further down.
    ASSERT_NE(browser, nullptr);

    QWidget* debugTerminal = role(ToolWindowRoles::DebugTerminal);
    ASSERT_NE(debugTerminal, nullptr);
    // The method is called by its name, so a rename would still compile and fail only here. Caller
    // and window share a thread, so the call is direct and the text is already there for the check
    // below.
    ASSERT_TRUE(QMetaObject::invokeMethod(debugTerminal, "appendOutput", Q_ARG(QString, QStringLiteral("boot\n"))));
    auto* terminalWindow = qobject_cast<TargetIOServerWindow*>(debugTerminal);
    ASSERT_NE(terminalWindow, nullptr);
    EXPECT_EQ(terminalWindow->terminal()->text(false), QStringLiteral("boot\n"));
    EXPECT_EQ(terminalWindow->showAction()->accel(), QKeySequence(QStringLiteral("Ctrl+Alt+D")));
    // The key works while the terminal is hidden: the main window carries it.
    EXPECT_TRUE(main->actions().contains(terminalWindow->showAction()));

    // The look-ups answer "no position" until a pass listed symbols.
    UtilityService* utilities = services().utilities();
    EXPECT_LT(utilities->sourceBrowserFindByName(QStringLiteral("main")).line, 0);
    EXPECT_EQ(utilities->sourceBrowserIndexState(), 0);
    EXPECT_TRUE(utilities->sourceBrowserSymbols().isEmpty());
    CodeIndexRecord record;
    record.usr = QStringLiteral("c:@F@main");
    record.displayName = QStringLiteral("main()");
    record.file = QStringLiteral("/tmp/main.c");
    record.line = 12;
    record.column = 5;
    record.isDefinition = 1;
    record.kind = 8;
    browser->buildTree({record});
    const SBLocation found = utilities->sourceBrowserFindByUSR(QStringLiteral("c:@F@main"));
    EXPECT_EQ(found.file, record.file);
    EXPECT_EQ(found.line, 11);
    EXPECT_EQ(found.column, 4);
    // Part of a name is enough: "ma" leads to the same line as main().
    EXPECT_EQ(utilities->sourceBrowserFindByName(QStringLiteral("ma")).line, 11);
    const QList<SBSymbol> symbols = utilities->sourceBrowserSymbols();
    ASSERT_EQ(symbols.size(), 1);
    EXPECT_EQ(symbols[0].text, QStringLiteral("main()"));
    EXPECT_EQ(symbols[0].definition.file, record.file);
    EXPECT_EQ(symbols[0].definition.line, 11);
    EXPECT_EQ(symbols[0].definition.column, 4);
    utilities->invalidateSourceBrowser();
    EXPECT_LT(utilities->sourceBrowserFindByUSR(QStringLiteral("c:@F@main")).line, 0);
    EXPECT_TRUE(utilities->sourceBrowserSymbols().isEmpty());
    EXPECT_EQ(utilities->sourceBrowserIndexState(), browser->indexState());
}

TEST_F(ToolWindowsInstallTest, DebugWindowsMenuShowsEachDebugWindow)
{
    // As the application does: the windows first, then the menus that name
    // their show actions.
    RezovoWindow* main = makeWindow(false);
    installUtilityWindows(main);
    main->createBuildSlots();
    StartUp::connectWindow(main);
    main->show();
    QMenu* debugWindows = nullptr;
    // Menu texts may carry & mnemonic marks, so they are stripped before comparing. text() returns
    // a copy, which leaves the action itself unchanged.
    for (QAction* entry : main->menuBar()->actions())
        if (entry->text().remove(QLatin1Char('&')) == QLatin1String("Debug") && entry->menu())
            for (QAction* item : entry->menu()->actions())
                if (item->menu() && item->text().remove(QLatin1Char('&')) == QLatin1String("Debug Windows"))
                    debugWindows = item->menu();
    ASSERT_NE(debugWindows, nullptr);
    QStringList shown;
    for (QAction* item : debugWindows->actions()) {
        // Other entries, such as separators, are passed over; the object name marks the show
        // actions.
        if (!item->objectName().startsWith(QLatin1String("Show")))
            continue;
        // The action's parent is the window it shows, which ties a menu entry to its window
        // without a lookup by title.
        auto* owner = qobject_cast<QWidget*>(item->parent());
        ASSERT_NE(owner, nullptr) << item->objectName().toStdString();
        // Hidden first, so that being visible afterwards can only come from the trigger.
        EXPECT_FALSE(owner->isVisible()) << item->objectName().toStdString();
        item->trigger();
        EXPECT_TRUE(owner->isVisible()) << item->objectName().toStdString();
        shown << owner->windowTitle();
    }
    // Comparing whole lists fixes the menu order as well as the titles, and fails if the loop
    // above skipped every entry.
    EXPECT_EQ(shown,
              QStringList({"Registers 1", "Threads", "Trace", "Execution Counts", "Watch 1", "Watch 2", "Watch 3",
                           "Watch 4", "Locals", "Globals", "Autos", "Call Stack", "Call Graph", "Immediate"}));
}

} // namespace
