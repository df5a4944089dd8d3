// The wiring table and its connections: row counts, slots that exist on
// their receivers, proxies to the focus widget, tool windows registered
// late, deferred build and close commands, the GUI definition's parts.

#include "AppTestWindows.h"
#include "ExplorerDouble.h"
#include "MainWindowTestSupport.h"
#include "app/mainwindow/ActionWiring.h"
#include "app/services/Services.h"
#include "app/services/SourceControlService.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/commands/DropdownAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/NamedObjects.h"
#include "gui/output/BuildTools.h"
#include "gui/output/Tool.h"
#include "gui/style/WidgetStrip.h"

#include "tests/support/ZqPaths.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>

namespace windowtest {
namespace {

class WiringTest : public MainWindowTest {};

TEST_F(WiringTest, RowCountsAndDerivedSlots)
{
    // An action may have one row at most in the whole table, whatever the row's kind; a second row
    // is reported by name.
    QMap<ActionWiringRow::Kind, int> counts;
    QSet<QString> actions;
    for (const ActionWiringRow& row : actionWiringRows()) {
        ++counts[row.kind];
        EXPECT_FALSE(actions.contains(row.action)) << "twice: " << row.action.toStdString();
        actions.insert(row.action);
    }
    // The totals are fixed numbers, so adding or removing a row of these three kinds means
    // changing them here. ToolWindow rows are not counted.
    EXPECT_EQ(counts[ActionWiringRow::Direct], 161);
    EXPECT_EQ(counts[ActionWiringRow::RuleProxy], 119);
    EXPECT_EQ(counts[ActionWiringRow::Proxy], 41);

    // In these pairs the slot is the action's name without its leading group word, with the next
    // letter in lower case and "()" added. "HTML" goes as one word, so HTMLHeading1 gives
    // heading1(), and a digit at the end stays.
    const struct {
        const char* action;
        const char* slot;
    } rules[] = {
        {"EditCutLinesAppend", "cutLinesAppend()"},
        {"HTMLHeading1", "heading1()"},
        {"DebugLocateMemory", "locateMemory()"},
        {"ToolCheckSyntax", "checkSyntax()"},
        {"FileSaveAs", "saveAs()"},
        {"ViewRefresh", "refresh()"},
        {"CompareSwapFiles", "swapFiles()"},
        {"EditSetArgument7", "setArgument7()"},
    };
    for (const auto& rule : rules)
        EXPECT_EQ(ruleProxySlot(QString::fromLatin1(rule.action)).toStdString(), rule.slot);
}

TEST_F(WiringTest, EveryRowNamesAnActionAndEveryDirectSlotExists)
{
    makeWindow();
    for (const ActionWiringRow& row : actionWiringRows()) {
        EXPECT_NE(action(row.action.toLatin1().constData()), nullptr) << row.action.toStdString();
        // The slots of the other kinds belong to a focus widget or a tool window, so the main
        // window's meta object cannot answer for them.
        if (row.kind != ActionWiringRow::Direct)
            continue;
        // indexOfSlot and indexOfSignal compare normalised signatures. Without this step a row
        // with an extra blank in its signature would look like a missing slot.
        const QByteArray slot = QMetaObject::normalizedSignature(row.slot.toLatin1().constData());
        EXPECT_GE(window->metaObject()->indexOfSlot(slot.constData()), 0) << row.action.toStdString();
        const QByteArray signal = QMetaObject::normalizedSignature(row.signal.toLatin1().constData());
        // The signal is looked up on the action itself, since rows may name different signals and
        // the action's class must declare the one named.
        EXPECT_GE(action(row.action.toLatin1().constData())->metaObject()->indexOfSignal(signal.constData()), 0)
            << row.action.toStdString();
    }
    // The build actions have a name table of their own, so the loop over the rows does not vouch
    // for them.
    for (const char* name : kBuildActionNames)
        EXPECT_NE(action(name), nullptr) << name;
}

TEST_F(WiringTest, ToolWindowRowsConnectWhenTheWindowRegistersLate)
{
    makeWindow(true);
    // The double exists but is not registered yet, so the first activation has nobody to reach and
    // must leave its call list empty.
    BookmarksDouble bookmarks;
    action("BookmarkNext")->setEnabled(true);
    emit action("BookmarkNext")->activated();
    EXPECT_EQ(bookmarks.calls, QStringList());

    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Bookmarks), &bookmarks);
    // Each slot the table names for this receiver must exist on the double. The text is compared
    // as it stands, without normalising, so these rows have to be written in normalised form.
    for (const ActionWiringRow& row : actionWiringRows()) {
        if (row.kind != ActionWiringRow::ToolWindow || row.receiver != QLatin1String("Bookmarks"))
            continue;
        EXPECT_GE(bookmarks.metaObject()->indexOfSlot(row.slot.toLatin1().constData()), 0) << row.slot.toStdString();
    }
    emit action("BookmarkNext")->activated();
    emit action("BookmarkGoTo7")->activated();
    EXPECT_EQ(bookmarks.calls, (QStringList{QStringLiteral("next"), QStringLiteral("goTo7")}));
    // Registering again connects nothing twice.
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Bookmarks), &bookmarks);
    // Two calls were recorded before, so a single connection makes three. A second connection from
    // the repeated registration would make four.
    emit action("BookmarkNext")->activated();
    EXPECT_EQ(bookmarks.calls.size(), 3);

    // The window's signals reach it too.
    emit window->fileLinesChanged(Path(QStringLiteral("/tmp/a.c")), 4, 2);
    // The two numbers arrive in the order in which the signal was emitted, 4 and then 2.
    EXPECT_EQ(bookmarks.calls.last().toStdString(), "lines 4 2");
}

TEST_F(WiringTest, ProxiesReachTheFocusChainAndFallThroughToNothing)
{
    makeWindow(true);
    // The recorded slots sit on the holder and not on the line edit inside it. The calls therefore
    // arrive only if the search goes on from the focus widget to its parent.
    auto* holder = new SlotHolder(window.get());
    auto* edit = new QLineEdit(holder);
    window->show();
    // Qt gives a widget the keyboard focus only in the active window. Without this line and the
    // event processing below, focusWidget would not be the edit and the proxies would have no
    // place to start from.
    QApplication::setActiveWindow(window.get());
    edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    emit action("EditComment")->activated();
    emit action("EditCutLinesAppend")->activated();
    EXPECT_EQ(holder->calls, (QStringList{QStringLiteral("commentSelection"), QStringLiteral("cutLinesAppend")}));

    // No widget offers the slot: nothing happens.
    emit action("EditUppercaseHex")->activated();
    // The count stays at the two calls from before: a command without a taker is dropped without
    // an error.
    EXPECT_EQ(holder->calls.size(), 2);
}

TEST_F(WiringTest, BuildAndCloseCommandsActOnlyAfterTheEventLoop)
{
    auto* main = new BuildRecordingWindow;
    window.reset(main);
    // The build slots are made before connectWindow here. The test of the action pairs, which
    // activates no build command, does without them.
    main->createBuildSlots();
    StartUp::connectWindow(main);
    // The index in kBuildActionNames is also the kind that the window records, so the expected
    // list below repeats these three numbers in the same order.
    for (int kind : {0, 7, 29}) {
        action(kBuildActionNames[kind])->setEnabled(true);
        emit action(kBuildActionNames[kind])->activated();
    }
    emit action("WindowCloseTab")->activated();
    // Activating only queues the work. A build or a tab close that ran inside the signal would
    // already show in these two checks.
    EXPECT_TRUE(main->kinds.isEmpty());
    EXPECT_EQ(main->closes, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->kinds, (QList<int>{0, 7, 29}));
    EXPECT_EQ(main->closes, 1);
}

TEST_F(WiringTest, SharedSlotsOfActionPairs)
{
    auto* main = new BuildRecordingWindow;
    window.reset(main);
    StartUp::connectWindow(main);
    emit action("ToolOptions")->activated();
    emit action("ToolPreferences")->activated();
    // Both actions lead to the same slot, so one activation of each gives a count of two; a lost
    // connection would leave one.
    EXPECT_EQ(main->options, 2);
    emit action("WindowNext")->activated();
    emit action("EditorNext")->activated();
    EXPECT_EQ(main->nexts, 2);
}

TEST_F(WiringTest, DefinitionBuildsMenusToolBarsRibbonAndStrip)
{
    makeWindow(true);
    QStringList menus;
    // The ampersand marks the keyboard shortcut in a menu title. text() returns a copy, so
    // removing the mark leaves the menu itself as it was.
    for (QAction* entry : window->menuBar()->actions())
        menus.append(entry->text().remove(QLatin1Char('&')));
    EXPECT_EQ(menus, (QStringList{QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("View"),
                                  QStringLiteral("Search"), QStringLiteral("Project"), QStringLiteral("Build"),
                                  QStringLiteral("Debug"), QStringLiteral("Tools"), QStringLiteral("Window"),
                                  QStringLiteral("Help")}));
    EXPECT_NE(window->findChild<QToolBar*>(QStringLiteral("BuildToolbar")), nullptr);
    // The definition file calls this element NavigatorStrip, while the widget's object name is
    // NavigationStrip; a search for the widget needs the second spelling.
    ASSERT_NE(window->navigationStrip(), nullptr);
    EXPECT_EQ(window->navigationStrip()->objectName().toStdString(), "NavigationStrip");
    EXPECT_NE(window->dropdownAction(QStringLiteral("FileNewFileDropdown"))->menu(), nullptr);
    EXPECT_FALSE(window->dropdownAction(QStringLiteral("WindowListDropdown"))->menu()->actions().isEmpty());

    // Every item of the definition names something that exists.
    QFile definition(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/gui.xml"));
    ASSERT_TRUE(definition.open(QIODevice::ReadOnly));
    // Checks only what follows the first closing keyscheme tag, so the items of that key scheme
    // are left out. If the tag went missing, the body would be empty and the loop would check
    // nothing.
    const QString body = QString::fromUtf8(definition.readAll()).section(QStringLiteral("</keyscheme>"), 1);
    // The name has to be the first attribute, directly after "item"; an item written in another
    // order is not seen here.
    QRegularExpression item(QStringLiteral("<item name=\"([^\"]+)\""));
    for (auto match = item.globalMatch(body); match.hasNext();) {
        const QString name = match.next().captured(1);
        // Actions that exist with the windows that own them: the windows
        // window's and the pending-changes window's own actions, the
        // disassembly window's locate field, the edition window's target
        // commands, debug status controls, import commands and stand-alone
        // debugger start, the script console's focus action, the project
        // explorer's own commands and the show actions the tool windows make
        // for themselves ("Show" and the window's name).
        static const char* const prefixes[] = {"Target",      "FileImportProject", "SwitchProject",
                                               "SwitchFrame", "Windows",           "WindowGroupBy",
                                               "WindowList",  "PendingChanges",    "ToggleProject"};
        static const char* const names[] = {"EraseAllConnected",
                                            "DebugEnableInterrupts",
                                            "DebugDisableInterrupts",
                                            "DebugRaiseInterruptDropdown",
                                            "DebugStartLustrel",
                                            "VersionControlShowLog",
                                            "DisassemblyLocateEdit",
                                            "FocusScript Console",
                                            "ShowBookmarks",
                                            "ShowPending Changes",
                                            "ShowReferences",
                                            "ProjectExplorerBuildAction",
                                            "EditProjectExplorerProperties"};
        // An item is exempt by its form (Show...Window), by a prefix or by its exact name.
        // ShowReferences, for example, does not end in "Window" and so needs its own entry in the
        // list of names.
        const auto owned = [&] {
            if (name.startsWith(QLatin1String("Show")) && name.endsWith(QLatin1String("Window")))
                return true;
            for (const char* prefix : prefixes)
                if (name.startsWith(QLatin1String(prefix)))
                    return true;
            for (const char* exact : names)
                if (name == QLatin1String(exact))
                    return true;
            return false;
        };
        if (owned())
            continue;
        EXPECT_NE(findNamedObject(name), nullptr) << name.toStdString();
    }
}

TEST_F(WiringTest, TheViewMenuShowsTheMemoryUsageWindow)
{
    makeWindow(true);
    window->show();
    QMenu* view = nullptr;
    for (QAction* entry : window->menuBar()->actions()) {
        if (entry->text().remove(QLatin1Char('&')) == QLatin1String("View"))
            view = entry->menu();
    }
    ASSERT_NE(view, nullptr);
    // Emitting the signal by hand lets the menu fill itself as if it were being opened, without a
    // popup that would wait for input.
    emit view->aboutToShow();
    QAction* usage = nullptr;
    QStringList texts;
    for (QAction* entry : view->actions()) {
        texts << entry->text();
        // The full text is compared here, with its shortcut mark, unlike the title of the View
        // menu above.
        if (entry->text() == QLatin1String("M&emory Usage"))
            usage = entry;
    }
    ASSERT_NE(usage, nullptr) << texts.join(QLatin1Char('|')).toStdString();
    QWidget* shown = window->toolWindow(QString::fromLatin1(ToolWindowRoles::MemoryUsage));
    ASSERT_NE(shown, nullptr);
    // Hidden first, so that being visible afterwards can only come from the menu entry.
    shown->hide();
    usage->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown->isVisible());
}

// Each reload reads the user's tools file and the definition's search
// providers afresh: the lists and the web-search menu hold each once; a
// broken tools file leaves no tools.
TEST_F(WiringTest, ReloadingReadsTheUserToolsAndSearchProvidersAfresh)
{
    QTemporaryDir directory;
    QFile original(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/gui.xml"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(original.readAll());
    // The last closing tag is the end of the root element, so the new menu lands inside it and the
    // document stays well formed.
    const int end = text.lastIndexOf(QStringLiteral("</gui>"));
    ASSERT_GT(end, 0);
    text.insert(end, QStringLiteral("<definemenu name=\"Providers\"><searchproviders><item name=\"Search.Docs\">"
                                    "<text>Docs</text><query>https://example.org/?q=%1</query></item>"
                                    "</searchproviders></definemenu>\n"));
    QFile changed(directory.filePath(QStringLiteral("gui.xml")));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write(text.toUtf8());
    changed.close();
    // The builder is a local object that a global pointer refers to. The window must be gone and
    // the pointer set back before this function returns, as the last two lines do.
    GUIBuilder other;
    ASSERT_TRUE(other.loadMessageScheme(changed.fileName()));
    currentGUIBuilder = &other;
    const QString tools = EnvironmentSettings::rezovoUserDir() + QStringLiteral("/tools.xml");
    QDir().mkpath(EnvironmentSettings::rezovoUserDir());
    QFile file(tools);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<tools><item name=\"Tool.Mine\"><text>Mine</text><message>Mine</message></item></tools>\n");
    file.close();

    // The window is made after both files are in place, because it reads them while it is built.
    makeWindow(true);
    // Round 0 checks the window as built and round 1 the same window after a reload. A reload that
    // added to the old lists would give two tools, two providers and two Docs entries.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round)
            window->reloadToolsAndMenus();
        ASSERT_EQ(window->userTools().size(), 1);
        EXPECT_EQ(window->userTools().first()->objectName(), QStringLiteral("Tool.Mine"));
        ASSERT_TRUE(window->hasSearchProviders());
        EXPECT_EQ(window->searchProviders().size(), 1);
        RezovoPopupMenu* web = window->popupMenu(QStringLiteral("SearchWithMenu"));
        ASSERT_NE(web, nullptr);
        int docs = 0;
        for (QAction* entry : static_cast<QMenu*>(web)->actions())
            docs += entry->text() == QLatin1String("Docs") ? 1 : 0;
        EXPECT_EQ(docs, 1);
    }
    EXPECT_NE(window->codeFormatter(), nullptr);

    // The new text breaks off inside an element. The reload must then leave no tools at all:
    // neither the half-read one nor Tool.Mine from before.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<tools><item name=\"Tool.Half\"><message>x");
    file.close();
    window->reloadToolsAndMenus();
    EXPECT_TRUE(window->userTools().isEmpty());
    // The tools file lies in the user directory and not in the temporary one, so it has to be
    // removed by hand.
    QFile::remove(tools);
    window.reset();
    currentGUIBuilder = builder.get();
}

// The source-control menu lists the provider's extra commands while source
// control is set up, each once; an item runs its own command.
TEST_F(WiringTest, ExtraSourceControlCommandsRunTheItemChosen)
{
    // A provider with a changeable command list that notes which commands it was asked to run, in
    // order.
    struct Extras : SourceControlService {
        QStringList extraCommandNames() const override { return names; }
        void runExtraCommand(const QString& name) override { ran << name; }
        QStringList names;
        QStringList ran;
    } extras;
    ExplorerDouble explorer;
    // The services are shared by the whole process and the doubles live on this function's stack,
    // so the earlier pointers are kept and put back at the end.
    ProjectExplorerService* const explorerBefore = services().projectExplorer();
    SourceControlService* const sourceControlBefore = services().sourceControl();
    services().setProjectExplorer(&explorer);
    services().setSourceControl(&extras);
    makeWindow(true);
    RezovoPopupMenu* menu = sourceControlFileMenu();
    ASSERT_NE(menu, nullptr);
    const int before = menu->count();
    extras.names = QStringList{QStringLiteral("Blame"), QStringLiteral("Shelve")};
    emit menu->aboutToShow();
    // The provider already offers two commands, but the explorer does not report source control
    // yet, so the menu must not grow.
    EXPECT_EQ(menu->count(), before);

    explorer.sourceControl = true;
    // Opening the menu twice must replace the extras instead of adding to them: the count is
    // before + 2 and not before + 4.
    emit menu->aboutToShow();
    emit menu->aboutToShow();
    ASSERT_EQ(menu->count(), before + 2);
    EXPECT_EQ(menu->text(1), QStringLiteral("Shelve"));
    ASSERT_NE(menu->findItem(1), nullptr);
    // Run in reverse order, so that the record shows each item passing on its own name: item 1 is
    // Shelve and item 0 is Blame, as in the provider's list.
    menu->findItem(1)->trigger();
    menu->findItem(0)->trigger();
    EXPECT_EQ(extras.ran, (QStringList{QStringLiteral("Shelve"), QStringLiteral("Blame")}));

    // A provider without extras leaves none behind.
    extras.names.clear();
    emit menu->aboutToShow();
    EXPECT_EQ(menu->count(), before);
    // The window goes while the doubles are still registered; the former services return only
    // after that.
    window.reset();
    services().setProjectExplorer(explorerBefore);
    services().setSourceControl(sourceControlBefore);
}

TEST_F(WiringTest, NoNavigatorStripInTheDefinitionGivesNoStrip)
{
    QTemporaryDir directory;
    QFile original(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/gui.xml"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(original.readAll());
    // With the element renamed, the builder knows no NavigatorStrip. The window must accept that:
    // its pointer stays null and no empty strip is made under the usual object name.
    text.replace(QStringLiteral("name=\"NavigatorStrip\""), QStringLiteral("name=\"OtherStrip\""));
    QFile changed(directory.filePath(QStringLiteral("gui.xml")));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write(text.toUtf8());
    changed.close();
    GUIBuilder other;
    ASSERT_TRUE(other.loadMessageScheme(changed.fileName()));
    currentGUIBuilder = &other;
    makeWindow(true);
    EXPECT_EQ(window->navigationStrip(), nullptr);
    EXPECT_EQ(window->findChild<WidgetStrip*>(QStringLiteral("NavigationStrip")), nullptr);
    // The window is destroyed before the global pointer leaves the local builder, which itself
    // dies at the end of the function.
    window.reset();
    currentGUIBuilder = builder.get();
}

} // namespace
} // namespace windowtest
