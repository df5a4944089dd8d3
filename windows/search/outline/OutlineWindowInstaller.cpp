/*
 * Creates the outline window hidden, registers it with the main window and installs a search
 * service that passes requests to show a file's outline on to it.
 */
#include "OutlineWindowInstaller.h"

#include "OutlineWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"

#include <QPointer>

namespace {

// The outline part of the search service; the rest goes to the service
// registered before it.
class OutlineService : public SearchService {
public:
    // Becomes null when the window is destroyed; the static service outlives it, and requests then
    // do nothing.
    QPointer<OutlineWindow> outline;

    void outlineShowFile(const Path& path) override
    {
        if (outline)
            outline->updateOutline(path, false);
    }
};

} // namespace

void installOutlineWindow(RezovoWindow* window)
{
    if (!window)
        return;
    static OutlineService service;
    auto* outline = new OutlineWindow(QStringLiteral("Outline"), window, "OutlineWindow");
    outline->hide();
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Outline), outline);
    service.outline = outline;
    services().setSearch(&service);
}
