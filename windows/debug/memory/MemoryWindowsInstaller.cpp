#include "MemoryWindowsInstaller.h"

#include "FrameBufferWindow.h"
#include "MemoryWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/Services.h"
#include "app/services/SessionNames.h"

namespace {

class MemoryDebugViews : public DebugViewsService {
public:
    void locateMemory(const QString& address, const QString& size) override
    {
        MemoryWindow* memory = MemoryWindow::currentMemoryWindow();
        if (!memory)
            return;
        memory->update(address, size);
        if (RezovoWindow* window = DisplayWindow::mainWindow())
            window->showWindow(memory);
    }
};

} // namespace

void installMemoryWindows(RezovoWindow* window)
{
    // The windows live in the main window; without one there is nothing to
    // make.
    if (!window)
        return;
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window, "Memory1");
    memory->hide();
    window->registerSessionObject(QString::fromLatin1(SessionNames::MemoryWindows), memory);
    auto* frameBuffer = new FrameBufferWindow(QStringLiteral("Frame Buffer"), window, "FrameBuffer");
    frameBuffer->hide();
    window->registerSessionObject(QString::fromLatin1(SessionNames::FrameBufferWindows), frameBuffer);
    static MemoryDebugViews debugViews;
    services().setDebugViews(&debugViews);
}
