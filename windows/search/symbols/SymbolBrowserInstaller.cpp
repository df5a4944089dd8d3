#include "SymbolBrowserInstaller.h"

#include "SymbolsWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"

namespace {

// The symbol part of the search service; the rest goes to the service
// registered before it.
class SymbolBrowserService : public SearchService {
public:
    void invalidateSymbols() override
    {
        if (SymbolsWindow* symbols = SymbolsWindow::instance())
            symbols->invalidate();
        SearchService::invalidateSymbols();
    }
};

} // namespace

void installSymbolBrowser(RezovoWindow* window)
{
    static SymbolBrowserService service;
    services().setSearch(&service);
    // The window lives in the main window; without one there is nothing to
    // make.
    if (!window)
        return;
    auto* symbols = new SymbolsWindow(QStringLiteral("Symbol Browser"), window, "SymbolBrowser");
    symbols->hide();
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::SymbolBrowser), symbols);
}
