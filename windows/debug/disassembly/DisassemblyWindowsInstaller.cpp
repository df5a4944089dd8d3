/*
 * Builds the disassembly tool window, hides it and connects it to the rest of the program through
 * a debug-views service object. That object sends a request for an address to the debugger's
 * listing during a session and otherwise to an open file listing of the active project's output.
 * The installer then registers a file type for each configured ELF extension.
 */
#include "DisassemblyWindowsInstaller.h"

#include "DisassemblyCodeEdit.h"
#include "DisassemblyWindow.h"
#include "ElfDisassemblyCodeEdit.h"
#include "LoadFileDisassemblyCodeEdit.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/DebugViewsService.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/core/EnvironmentSettings.h"
#include "images/Pixmaps.h"

#include <QPointer>

namespace {

class DisassemblyViews : public DebugViewsService {
public:
    // The service object is static and can outlive both widgets. QPointer turns null when its
    // widget is destroyed, and the methods test for that.
    QPointer<RezovoWindow> mainWindow;
    QPointer<DisassemblyWindow> window;

    bool debugging() const
    {
        return mainWindow &&
               (mainWindow->state() == RezovoWindow::Running || mainWindow->state() == RezovoWindow::Stopped);
    }

    CodeDocument* disassemblyEditor() const override
    {
        return window ? window->disassemblyCodeEdit() : DebugViewsService::disassemblyEditor();
    }

    // During a session the tool window is shown and its view moves to the address, with the mark
    // passed on. Outside one the mark has no effect, and the result is null when no listing of the
    // output is open. Without the tool window the base class answers.
    CodeDocument* locateAddress(unsigned address, bool mark) override
    {
        if (!window)
            return DebugViewsService::locateAddress(address, mark);
        if (!debugging()) {
            // Outside a session: the newest open listing of the active
            // project's output.
            DisassemblyCodeEdit2* view = fileView();
            if (view)
                view->locateAddress(address);
            return view;
        }
        DisassemblyCodeEdit* view = window->disassemblyCodeEdit();
        mainWindow->showWindow(window);
        view->locateAddress(address, mark);
        return view;
    }

    CodeDocument* locateAddressRange(unsigned start, unsigned end) override
    {
        (void)end;
        // The range is reduced to its start, without an execution mark.
        return locateAddress(start, false);
    }

    void resetDisassembly() override
    {
        if (window)
            window->reset();
        else
            DebugViewsService::resetDisassembly();
    }

    void openLoadFileListing(const Path& path) override { openLoadFileDisassembly(path); }

    bool openLoadFileDisassembly(const Path& path) override
    {
        return LoadFileDisassemblyCodeEdit::open(path) != nullptr;
    }

    bool openLoadFileDisassemblyAt(const Path& path, unsigned loadAddress) override
    {
        return LoadFileDisassemblyCodeEdit::open(path, loadAddress) != nullptr;
    }

private:
    DisassemblyCodeEdit2* fileView() const
    {
        if (!mainWindow)
            return nullptr;
        const Path output(mainWindow->activeProjectOutputFile());
        // The last match in child order wins. A listing that is closing is passed over, so the
        // caller does not get a view that is about to go away.
        DisassemblyCodeEdit2* found = nullptr;
        for (DisassemblyCodeEdit2* view : mainWindow->findChildren<DisassemblyCodeEdit2*>())
            if (!view->isClosing() && view->path() == output)
                found = view;
        return found;
    }
};

// The extension lists of the ELF settings; each kind keeps its usual
// extensions while its setting is not defined.
QStringList extensions(const char* key, const QStringList& fallback)
{
    EnvironmentSettings* settings = environmentSettings();
    EnvironmentPropertyValue* value = settings ? settings->setting(QLatin1String(key)) : nullptr;
    return value ? value->valueOrDefault(false) : fallback;
}

} // namespace

void installDisassemblyWindows(RezovoWindow* window)
{
    if (!window)
        return;
    QIcon icon;
    if (QPixmap* pixmap = disassemblerIcon())
        icon = QIcon(*pixmap);
    auto* disassembly = new DisassemblyWindow(QStringLiteral("Disassembly"), icon, QStringLiteral("Disassembly"),
                                              window, "Disassembly", 0);
    disassembly->hide();
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Disassembly), disassembly);
    // Static because its address is handed to the services and must stay valid after this function
    // returns. A further call points the same object at the new window.
    static DisassemblyViews views;
    views.mainWindow = window;
    views.window = disassembly;
    services().setDebugViews(&views);

    // Every extension gets a file type object of its own: the defaults "elf" and "axf" make two.
    for (const QString& extension : extensions("ElfDwarf/Environment/Executable File Extensions", {"elf", "axf"}))
        window->registerFileType(extension, new ElfExecutableFileType(window));
    for (const QString& extension : extensions("ElfDwarf/Environment/Archive File Extensions", {"a"}))
        window->registerFileType(extension, new ElfArchiveFileType(window));
    for (const QString& extension : extensions("ElfDwarf/Environment/Object File Extensions", {"o"}))
        window->registerFileType(extension, new ElfObjectFileType(window));
}
