/*
 * Sets up the windows around the editor and makes them known to the main window. The entry
 * function registers the factory for binary documents, runs the installer of each window group and
 * finally, if there is a main window, creates the everyday tool windows. Those are registered
 * hidden under their role names. The source navigator can also be reached through a utility
 * service, which forwards calls to the window and falls back to doing nothing or returning
 * defaults when the window is gone.
 */
#include "UtilityWindowsInstaller.h"

#include "windows/binary/BinaryEdit.h"
#include "windows/debug/disassembly/DisassemblyWindowsInstaller.h"
#include "windows/debug/memory/MemoryWindowsInstaller.h"
#include "windows/debug/registers/RegistersWindowInstaller.h"
#include "windows/debug/stack/StackWindowsInstaller.h"
#include "windows/debug/threads/TargetStateWindowsInstaller.h"
#include "windows/debug/variables/VariableWindowsInstaller.h"
#include "windows/debug/watch/WatchWindowsInstaller.h"
#include "windows/search/NavigationWindowsInstaller.h"
#include "windows/search/SearchWindowsInstaller.h"
#include "windows/search/outline/OutlineWindowInstaller.h"
#include "windows/search/popups/NarrowingPopupsInstaller.h"
#include "windows/search/references/ReferencesInstaller.h"
#include "windows/search/symbols/SymbolBrowserInstaller.h"
#include "windows/tools/calculator/RadozurWindow.h"
#include "windows/tools/debugterminal/TargetIOServerTerminal.h"
#include "windows/tools/diskexplorer/DiskExplorerWindow.h"
#include "windows/tools/navigator/SourceBrowserWindow.h"
#include "windows/tools/terminal/TerminalEmulatorWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/DocumentFactories.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/commands/RezovoAction.h"

#include <QPointer>

namespace {

// Untitled, empty binary editors that delete themselves when closed; the
// main window loads the file into them.
class BinaryEditFactory : public DocumentFactory {
public:
    // The editor starts with an empty Path. The Latin-1 copy of the object name lives only until
    // the constructor call ends, so the pointer passed here is valid no longer than that.
    Edit* createDocument(QWidget* parent, const QString& objectName) override
    {
        auto* editor = new BinaryEdit(parent, objectName.toLatin1().constData(), Qt::WindowFlags(), Path());
        editor->setAttribute(Qt::WA_DeleteOnClose);
        return editor;
    }
};

// The source navigator as the main window and the editor reach it.
class SourceBrowserUtilities : public UtilityService {
public:
    // Without a navigator window the request is dropped and not repeated once one exists.
    void invalidateSourceBrowser() override
    {
        if (browser)
            browser->invalidate();
    }
    void refreshSourceBrowser() override
    {
        if (browser)
            browser->refresh();
    }
    // A default SBLocation is the answer when there is no window.
    SBLocation sourceBrowserFindByUSR(const QString& usr) const override
    {
        return browser ? browser->findByUSR(usr) : SBLocation();
    }
    SBLocation sourceBrowserFindByName(const QString& text) const override
    {
        return browser ? browser->findByName(text) : SBLocation();
    }
    void sourceBrowserGoToCursor(const SBLocation& location, const QString& text) override
    {
        if (browser)
            browser->goToCursor(location, text);
    }
    // A missing window reports the same state as one that has no index yet, so callers need no
    // separate case for it.
    int sourceBrowserIndexState() const override
    {
        return browser ? browser->indexState() : SourceBrowserWindow::NotIndexed;
    }
    QList<SBSymbol> sourceBrowserSymbols() const override { return browser ? browser->symbols() : QList<SBSymbol>(); }

    // The guarded pointer turns null when the window is destroyed, which is what makes the tests
    // above work. This object is static and can outlive the window, so a plain pointer would be
    // left dangling.
    QPointer<SourceBrowserWindow> browser;
};

// The tool windows of everyday work beside the editor: the terminals, the
// disk explorer, the source navigator and the calculator pad, hidden until
// shown.
void installToolWindows(RezovoWindow* window)
{
    // Expects a non-null main window. Each tool window is hidden before it is registered, so the
    // main window receives it in that state.
    auto registerWindow = [window](const char* role, RezovoDockWindow* toolWindow) {
        toolWindow->hide();
        window->registerToolWindow(QString::fromLatin1(role), toolWindow);
    };
    registerWindow(ToolWindowRoles::Terminal, new TerminalEmulatorWindow(QStringLiteral("&Terminal Emulator"), QIcon(),
                                                                         QStringLiteral("TerminalEmulatorWindow"),
                                                                         window, "$ide_terminal_emulator_window"));
    // Kept in a variable, unlike the other terminal, because its show action is needed before the
    // window is registered.
    auto* debugTerminal =
        new TargetIOServerWindow(QStringLiteral("&Debug Terminal"), QIcon(), QStringLiteral("DebugTerminalWindow"),
                                 window, "$ide_debug_terminal_window");
    // The key works only while the action is on a visible widget: the main
    // window carries it, the hidden terminal cannot.
    if (RezovoAction* show = debugTerminal->showAction()) {
        // A terminal without a show action is still registered below, only without this shortcut.
        show->setAccel(QKeySequence(QStringLiteral("Ctrl+Alt+D")));
        window->addAction(show);
    }
    registerWindow(ToolWindowRoles::DebugTerminal, debugTerminal);
    registerWindow(ToolWindowRoles::DiskExplorer,
                   new DiskExplorerWindow(QStringLiteral("Dis&k Explorer"), QIcon(),
                                          QStringLiteral("DiskExplorerWindow"), window, "$ide_disk_explorer_window"));
    // The service is handed out by address, so it must outlive this function.
    static SourceBrowserUtilities utilities;
    auto* browser =
        new SourceBrowserWindow(QStringLiteral("Source &Navigator"), QIcon(), QStringLiteral("SourceNavigatorWindow"),
                                window, "$ide_source_navigator_window");
    // Set before the service is published, so the first caller to reach the service already finds
    // the window.
    utilities.browser = browser;
    services().setUtilities(&utilities);
    registerWindow(ToolWindowRoles::SourceBrowser, browser);
    registerWindow(ToolWindowRoles::Calculator,
                   new RadozurWindow(QStringLiteral("&Calculator"), QIcon(), QStringLiteral("CalculatorWindow"), window,
                                     "$ide_calculator_window"));
}

} // namespace

void installUtilityWindows(RezovoWindow* window)
{
    // Registered by address as well, hence static: a local object would leave the registry with a
    // dangling pointer.
    static BinaryEditFactory binaryEditFactory;
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Binary), &binaryEditFactory);
    installMemoryWindows(window);
    installSearchWindows(window);
    installNavigationWindows(window);
    installReferencesWindow(window);
    installNarrowingPopups(window);
    installVariableWindows(window);
    installWatchWindows(window);
    installDisassemblyWindows(window);
    installStackWindows(window);
    installTargetStateWindows(window);
    installSymbolBrowser(window);
    installRegistersWindow(window);
    installOutlineWindow(window);
    // The installers above are called even with a null window, but the tool windows are registered
    // through the pointer and would crash on null. Without a main window the utility service is
    // therefore not set here either.
    if (window)
        installToolWindows(window);
}
