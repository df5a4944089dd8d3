#pragma once

// The registry of the service interfaces through which the subsystems above
// the main window reach one another. An installer registers its service;
// every getter answers the registered object, else the interface's default,
// whose operations do nothing and answer null, false or empty. Services are
// not owned by the registry.

#include "CodeEditorService.h"
#include "DebugViewsService.h"
#include "DialogService.h"
#include "HelpService.h"
#include "LanguageService.h"
#include "PackageService.h"
#include "ProjectExplorerService.h"
#include "SearchService.h"
#include "SourceControlService.h"
#include "UtilityService.h"

class Services {
public:
    ProjectExplorerService* projectExplorer() const;
    CodeEditorService* codeEditor() const;
    LanguageService* language() const;
    SearchService* search() const;
    DebugViewsService* debugViews() const;
    DialogService* dialogs() const;
    PackageService* packages() const;
    HelpService* help() const;
    SourceControlService* sourceControl() const;
    UtilityService* utilities() const;

    // Null goes back to the default.
    void setProjectExplorer(ProjectExplorerService* service) { m_projectExplorer = service; }
    void setCodeEditor(CodeEditorService* service) { m_codeEditor = service; }
    void setLanguage(LanguageService* service) { m_language = service; }
    // Each group of search or debug windows registers its own object; the
    // newest answers first. Registering an object already in the chain changes
    // nothing; null empties the chain.
    void setSearch(SearchService* service) { chain(m_search, service); }
    void setDebugViews(DebugViewsService* service) { chain(m_debugViews, service); }
    void setDialogs(DialogService* service) { m_dialogs = service; }
    void setPackages(PackageService* service) { m_packages = service; }
    void setHelp(HelpService* service) { m_help = service; }
    void setSourceControl(SourceControlService* service) { m_sourceControl = service; }
    void setUtilities(UtilityService* service) { m_utilities = service; }

    // Every service back to its default.
    void reset();

private:
    // Puts the service at the head of the chain unless it is already in it;
    // null empties the chain.
    template <class Service> static void chain(Service*& head, Service* service)
    {
        if (!service) {
            head = nullptr;
            return;
        }
        for (Service* link = head; link; link = link->m_next)
            if (link == service)
                return;
        service->m_next = head;
        head = service;
    }

    ProjectExplorerService* m_projectExplorer = nullptr;
    CodeEditorService* m_codeEditor = nullptr;
    LanguageService* m_language = nullptr;
    SearchService* m_search = nullptr;
    DebugViewsService* m_debugViews = nullptr;
    DialogService* m_dialogs = nullptr;
    PackageService* m_packages = nullptr;
    HelpService* m_help = nullptr;
    SourceControlService* m_sourceControl = nullptr;
    UtilityService* m_utilities = nullptr;
};

// The process's registry.
Services& services();
