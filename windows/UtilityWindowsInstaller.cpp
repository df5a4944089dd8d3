#include "UtilityWindowsInstaller.h"

#include "windows/binary/BinaryEdit.h"
#include "windows/debug/disassembly/DisassemblyWindowsInstaller.h"
#include "windows/debug/memory/MemoryWindowsInstaller.h"
#include "windows/debug/stack/StackWindowsInstaller.h"
#include "windows/debug/variables/VariableWindowsInstaller.h"
#include "windows/search/SearchWindowsInstaller.h"
#include "windows/tools/calculator/RadozurWindow.h"
#include "windows/tools/debugterminal/TargetIOServerTerminal.h"
#include "windows/tools/diskexplorer/DiskExplorerWindow.h"
#include "windows/tools/terminal/TerminalEmulatorWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/DocumentFactories.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/commands/RezovoAction.h"

namespace {

// Untitled, empty binary editors that delete themselves when closed; the
// main window loads the file into them.
class BinaryEditFactory : public DocumentFactory {
public:
    Edit* createDocument(QWidget* parent, const QString& objectName) override
    {
        auto* editor = new BinaryEdit(parent, objectName.toLatin1().constData(), Qt::WindowFlags(), Path());
        editor->setAttribute(Qt::WA_DeleteOnClose);
        return editor;
    }
};

// The tool windows of everyday work beside the editor: the terminals, the
// disk explorer and the calculator pad, hidden until shown.
void installToolWindows(RezovoWindow* window)
{
    auto registerWindow = [window](const char* role, RezovoDockWindow* toolWindow) {
        toolWindow->hide();
        window->registerToolWindow(QString::fromLatin1(role), toolWindow);
    };
    registerWindow(ToolWindowRoles::Terminal, new TerminalEmulatorWindow(QStringLiteral("&Terminal Emulator"), QIcon(),
                                                                         QStringLiteral("TerminalEmulatorWindow"),
                                                                         window, "$ide_terminal_emulator_window"));
    auto* debugTerminal =
        new TargetIOServerWindow(QStringLiteral("&Debug Terminal"), QIcon(), QStringLiteral("DebugTerminalWindow"),
                                 window, "$ide_debug_terminal_window");
    if (RezovoAction* show = debugTerminal->showAction())
        show->setAccel(QKeySequence(QStringLiteral("Ctrl+Alt+D")));
    registerWindow(ToolWindowRoles::DebugTerminal, debugTerminal);
    registerWindow(ToolWindowRoles::DiskExplorer,
                   new DiskExplorerWindow(QStringLiteral("Dis&k Explorer"), QIcon(),
                                          QStringLiteral("DiskExplorerWindow"), window, "$ide_disk_explorer_window"));
    registerWindow(ToolWindowRoles::Calculator,
                   new RadozurWindow(QStringLiteral("&Calculator"), QIcon(), QStringLiteral("CalculatorWindow"), window,
                                     "$ide_calculator_window"));
}

} // namespace

void installUtilityWindows(RezovoWindow* window)
{
    static BinaryEditFactory binaryEditFactory;
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Binary), &binaryEditFactory);
    installMemoryWindows(window);
    installSearchWindows(window);
    installVariableWindows(window);
    installDisassemblyWindows(window);
    installStackWindows(window);
    if (window)
        installToolWindows(window);
}
