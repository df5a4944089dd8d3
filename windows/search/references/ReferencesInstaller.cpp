/*
 * Connects the search service to a references window by passing on requests to start, stop or
 * clear a reference search. The service is one static object that holds the window through a
 * QPointer, so requests that come after the window is deleted do nothing.
 */
#include "ReferencesInstaller.h"

#include "ReferencesWindow.h"

#include "editor/clang/ClangInterface.h"
#include "editor/language/LanguageSupport.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"

#include <QPointer>

namespace {

// The references part of the search service; the rest goes to the service
// registered before it.
class ReferencesService : public SearchService {
public:
    void startReferenceSearch(const QString& usr, const QString& name) override
    {
        if (references)
            references->startSearch(usr, name);
    }
    void clearReferences() override
    {
        // A running parse of the search ends first.
        if (ClangInterface* clang = languageClangInterface(); clang && clang->isBusy())
            clang->cancel();
        // Runs after the cancel above, so that the results are emptied once the parse has been
        // told to end.
        if (references)
            references->clearResults();
    }

    void stopReferenceSearch() override
    {
        if (references)
            references->stopFind();
    }

    QPointer<ReferencesWindow> references;
};

} // namespace

void installReferencesWindow(RezovoWindow* window)
{
    if (!window)
        return;
    static ReferencesService service;
    auto* references =
        new ReferencesWindow(QStringLiteral("References"), QIcon(), QStringLiteral("References"), window, "References");
    // Hidden until it is needed: the window asks to be shown when a search starts.
    references->hide();
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::References), references);
    service.references = references;
    services().setSearch(&service);
}
