#include "SourceTreeImport.h"

#include "ImporterHelpers.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QDomNodeList>

namespace {

// (folder inside the project, name pattern) of a resource filter.
typedef QPair<QString, QString> ResourceFilter;

const QString kNameMatcher = QStringLiteral("1.0-name-matches-false-false-");

struct ResourceFilters {
    QList<ResourceFilter> excludeFilters;
    QList<ResourceFilter> fileFilters;
    QList<ResourceFilter> folderFilters;
};

ResourceFilters readResourceFilters(const QDomElement& projectRoot)
{
    ResourceFilters filters;
    const QDomElement filtered = findChildElement(projectRoot, QStringLiteral("filteredResources"));
    for (const QDomElement& filter : findChildElements(filtered, QStringLiteral("filter"))) {
        const QString folder = childElementText(filter, QStringLiteral("name"));
        const QString type = childElementText(filter, QStringLiteral("type"));
        const QDomElement matcher = findChildElement(filter, QStringLiteral("matcher"));
        if (matcher.isNull())
            continue;
        const QString arguments = childElementText(matcher, QStringLiteral("arguments"));
        if (!arguments.startsWith(kNameMatcher))
            continue;
        const ResourceFilter pair(folder, arguments.mid(kNameMatcher.size()));
        if (type == "26" || type == "6")
            filters.excludeFilters.append(pair);
        else if (type == "5")
            filters.fileFilters.append(pair);
        else if (type == "9")
            filters.folderFilters.append(pair);
    }
    for (const ResourceFilter& pair : filters.folderFilters) {
        const QString folder = pair.first + "/" + pair.second;
        bool covered = false;
        for (const ResourceFilter& file : filters.fileFilters)
            covered = covered || file.first == folder;
        if (!covered)
            filters.fileFilters.append(pair);
    }
    return filters;
}

void importLinkedFile(ProjectSystem* system, ProjectElement* sourceFiles, ProjectElement* project,
                      ProjectElement* solution, const QString& name, const QString& location,
                      const QList<DuvurovExclusion>& exclusions)
{
    if (system->findFile(sourceFiles, location))
        return;
    ProjectElement* file = system->addFile(sourceFiles, location);
    if (name.isEmpty())
        return;
    system->setElementName(file, name);
    for (const DuvurovExclusion& exclusion : exclusions) {
        if (exclusion.first == name || (name.contains('/') && name.startsWith(exclusion.first)))
            system->setPropertyValue(file, system->builtin.build_exclude_from_build, exclusion.second, "Yes");
    }
    if (name.endsWith("syscalls.c") && solution->findChildByName("Internal")) {
        system->setPropertyValue(file, system->builtin.build_exclude_from_build, "Internal", "Yes");
        system->setProperty(project, "link_symbol_definitions", "Internal", "__putchar=__io_putchar");
    }
}

void importLinkedFolder(ProjectSystem* system, ProjectElement* project, const ResourceFilters& filters,
                        const QString& name, const QString& location)
{
    ProjectElement* folder = system->addFolder(project, name, QString());
    const QString prefix = name + "/";
    QString paths = location;
    bool recurse = true;
    for (const ResourceFilter& filter : filters.fileFilters) {
        if (!filter.first.startsWith(prefix))
            continue;
        paths += ";" + location + "/" + filter.first.mid(prefix.size()) + "/" + filter.second;
        recurse = false;
    }
    QString exclude;
    for (const ResourceFilter& filter : filters.excludeFilters) {
        if (filter.first.startsWith(prefix))
            exclude += ";" + filter.first.mid(prefix.size()) + "/" + filter.second;
    }
    system->setDynamicFolderProperties(folder, paths, QString(), recurse, exclude);
}

void importSourceFolders(ProjectSystem* system, ProjectElement* project, const QDomDocument& cprojectDocument)
{
    const QDomNodeList entries = cprojectDocument.elementsByTagName(QStringLiteral("sourceEntries"));
    if (entries.isEmpty())
        return;
    for (const QDomElement& entry : findChildElements(entries.at(0), QStringLiteral("entry"))) {
        const QString name = entry.attribute(QStringLiteral("name"));
        if (entry.attribute(QStringLiteral("kind")) != "sourcePath" || name.isEmpty())
            continue;
        ProjectElement* folder = system->addFolder(project, name, QString());
        system->setDynamicFolderProperties(folder, name, QStringLiteral("*.*"), true, QString());
    }
}

} // namespace

QString resolveLinkLocation(const QList<DuvurovVariable>& variables, const QDomElement& link)
{
    QString location = childElementText(link, QStringLiteral("locationURI"));
    if (location.isEmpty())
        location = childElementText(link, QStringLiteral("location"));
    else if (location == "virtual:/virtual")
        location.clear();
    if (location.isEmpty())
        return location;

    for (const DuvurovVariable& variable : variables) {
        if (location.startsWith(variable.first))
            location.replace(variable.first, variable.second);
    }

    // No path climbs more levels than fit in PATH_MAX; a larger count stays unresolved.
    constexpr int kMaxParentLevels = 4096 / 3;
    // "PARENT-<digits>-PROJECT_LO", then any number of "C".
    int digitsEnd = 7;
    if (location.startsWith(QLatin1String("PARENT-"))) {
        while (digitsEnd < location.size() && location.at(digitsEnd).isDigit())
            ++digitsEnd;
    }
    if (digitsEnd > 7 && location.midRef(digitsEnd).startsWith(QLatin1String("-PROJECT_LO"))) {
        const QString digits = location.mid(7, digitsEnd - 7);
        bool ok = false;
        const int levels = digits.toInt(&ok);
        if (ok && levels <= kMaxParentLevels)
            location = QString("../").repeated(levels) + location.mid(digits.size() + 20);
    }
    return location.replace(QStringLiteral("%20"), QStringLiteral(" "));
}

void importSourceTree(ProjectElement* project, ProjectElement* solution, const QDomDocument& projectDocument,
                      const QDomDocument& cprojectDocument, const QList<DuvurovVariable>& variables,
                      const QList<DuvurovExclusion>& exclusions)
{
    ProjectSystem* system = g_projectSystem;
    const QDomElement projectRoot = projectDocument.documentElement();
    const ResourceFilters filters = readResourceFilters(projectRoot);
    ProjectElement* sourceFiles = system->addFolder(project, QStringLiteral("Source Files"), QString());

    const QDomElement linked = findChildElement(projectRoot, QStringLiteral("linkedResources"));
    for (const QDomElement& link : findChildElements(linked, QStringLiteral("link"))) {
        const QString type = childElementText(link, QStringLiteral("type"));
        const QString name = childElementText(link, QStringLiteral("name"));
        const QString location = resolveLinkLocation(variables, link);
        if (location.isEmpty())
            continue;
        if (type == "1")
            importLinkedFile(system, sourceFiles, project, solution, name, location, exclusions);
        else if (type == "2")
            importLinkedFolder(system, project, filters, name, location);
    }

    importSourceFolders(system, project, cprojectDocument);
}
