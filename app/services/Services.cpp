/*
 * Resolves each service getter to the registered object or, without one, to a shared do-nothing
 * instance of the interface, so callers need no null check. The interfaces' destructors and the
 * package version comparison are defined here as well.
 */
#include "Services.h"

#include "ProjectWindowHooks.h"

ProjectExplorerService::~ProjectExplorerService() = default;
ProjectWindowHooks::~ProjectWindowHooks() = default;
CodeEditorService::~CodeEditorService() = default;
LanguageService::~LanguageService() = default;
SearchService::~SearchService() = default;
DebugViewsService::~DebugViewsService() = default;
DialogService::~DialogService() = default;
PackageService::~PackageService() = default;

// Compares major, minor, revision and build in turn; an unknown part on
// either side ends the comparison as "no update".
bool PackageService::PackageRecord::isUpdateAvailable() const
{
    if (installed.isNull() || available.isNull())
        return false;
    if (installed.major != available.major)
        return installed.major < available.major;
    const int mine[] = {installed.minor, installed.revision, installed.build};
    const int offered[] = {available.minor, available.revision, available.build};
    for (int i = 0; i < 3; ++i) {
        // A part of -1 is unknown. Installed 1.2.-1 against 1.3.0 answers true at the minor part,
        // before the unknown revision is reached; against 1.2.5 it stops at the revision with
        // false.
        if (mine[i] == -1 || offered[i] == -1)
            return false;
        if (mine[i] != offered[i])
            return mine[i] < offered[i];
    }
    return false;
}

int PackageService::installedPackageCount() const
{
    int count = 0;
    for (const PackageRecord& record : packageRecords())
        count += record.isInstalled() ? 1 : 0;
    return count;
}
HelpService::~HelpService() = default;
SourceControlService::~SourceControlService() = default;
UtilityService::~UtilityService() = default;

namespace {

// The defaults: the interfaces themselves, whose operations do nothing.
template <typename Service> Service* serviceOrDefault(Service* registered)
{
    // One fallback per interface type, built on first use and kept until the process ends. This
    // requires every interface to be default-constructible, so none may gain a pure virtual
    // method.
    static Service fallback;
    return registered ? registered : &fallback;
}

} // namespace

ProjectExplorerService* Services::projectExplorer() const
{
    return serviceOrDefault(m_projectExplorer);
}

CodeEditorService* Services::codeEditor() const
{
    return serviceOrDefault(m_codeEditor);
}

LanguageService* Services::language() const
{
    return serviceOrDefault(m_language);
}

SearchService* Services::search() const
{
    return serviceOrDefault(m_search);
}

DebugViewsService* Services::debugViews() const
{
    return serviceOrDefault(m_debugViews);
}

DialogService* Services::dialogs() const
{
    return serviceOrDefault(m_dialogs);
}

PackageService* Services::packages() const
{
    return serviceOrDefault(m_packages);
}

HelpService* Services::help() const
{
    return serviceOrDefault(m_help);
}

SourceControlService* Services::sourceControl() const
{
    return serviceOrDefault(m_sourceControl);
}

UtilityService* Services::utilities() const
{
    return serviceOrDefault(m_utilities);
}

// Forgets the registered objects without deleting them. Chained search and debug view objects keep
// their m_next links; registering one again overwrites its link.
void Services::reset()
{
    *this = Services();
}

Services& services()
{
    // Built on the first call, so code that runs during static initialization can already register
    // a service.
    static Services registry;
    return registry;
}
