#include "SourceTreeImport.h"

#include "ImporterHelpers.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QDir>
#include <QDomNodeList>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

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

// A path inside the project directory in its plain form ("a/b", empty for the
// directory itself); false for one that is absolute, climbs with "..", passes
// through a hidden name (no dynamic folder lists one) or holds the ";" that
// separates a dynamic folder's items.
bool plainRelativePath(const QString& path, QString& plain)
{
    if (path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char(';')))
        return false;
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part.startsWith(QLatin1Char('.')))
            return false;
        parts.append(part);
    }
    plain = parts.join(QLatin1Char('/'));
    return true;
}

QString parentPath(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString joinedPath(const QString& directory, const QString& path)
{
    return directory.isEmpty() ? path : directory + QLatin1Char('/') + path;
}

// An exact path as a dynamic folder's exclude pattern: anchored at the
// folder's directory, wildcard characters taken as they are.
QString exactPathPattern(const QString& path)
{
    QString pattern = QStringLiteral("/");
    for (const QChar c : path) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char(']'))
            pattern += QLatin1Char('[') + c + QLatin1Char(']');
        else
            pattern += c;
    }
    return pattern;
}

// The plain path of a link's location when it lies inside the project
// directory; null otherwise.
QString pathInsideProject(const QString& projectDir, const QString& location)
{
    const QString relative = QDir(projectDir).relativeFilePath(location);
    QString plain;
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")) ||
        QDir::isAbsolutePath(relative) || !plainRelativePath(relative, plain) || plain.isEmpty())
        return QString();
    return plain;
}

// A build takes files of these names in a project's folders as its linker
// scripts and inputs, an Eclipse build only those its options name: the
// folders made here leave them out.
const QStringList kLinkerInputs = {QStringLiteral("*.ld"), QStringLiteral("*.o"), QStringLiteral("*.a")};

// Makes a folder dynamic, recursing, as setDynamicFolderProperties does but
// without filling it: its files are read when the solution is opened, and
// the import only saves it.
void setSourceFolder(ProjectElement* folder, const QString& path, const QString& exclude)
{
    folder->setProperty(QStringLiteral("path"), path);
    folder->setProperty(QStringLiteral("filter"), QStringLiteral("*.*"));
    folder->setProperty(QStringLiteral("recurse"), QStringLiteral("Yes"));
    folder->setProperty(QStringLiteral("exclude"), exclude);
}

// One source entry of the ".cproject": the folder's name and path as written,
// and the path in its plain form when it has one.
struct SourceEntry {
    QString name;
    QString plain;
    bool hasPlain = false;
};

// Makes the source folders of the first "sourceEntries" element, an empty
// name giving the folder over the project directory itself ("."). A path a
// configuration's entry excludes, when it is in that entry's folder and on
// disk, becomes an element of its own marked as excluded from that
// configuration's build: a dynamic folder named after the path for a
// directory, a file of "Source Files" for a file. Each folder leaves out
// what another element lists (a nested source folder, an excluded path, a
// linked file or folder inside the project), the folders builds write into
// and, in the project folder itself, the links its scan does not follow, so
// that no file is listed twice; the folders made here also leave out linker
// inputs.
void importSourceFolders(ProjectSystem* system, ProjectElement* project, ProjectElement* sourceFiles,
                         const QDomDocument& cprojectDocument, const QStringList& linkedPaths,
                         const SourceFolderInput& input)
{
    const QDomNodeList lists = cprojectDocument.elementsByTagName(QStringLiteral("sourceEntries"));
    if (lists.isEmpty())
        return;
    QList<SourceEntry> entries;
    QSet<QString> names;
    QSet<QString> roots;
    for (const QDomElement& entry : findChildElements(lists.at(0), QStringLiteral("entry"))) {
        SourceEntry source;
        source.name = entry.attribute(QStringLiteral("name"));
        if (entry.attribute(QStringLiteral("kind")) != QLatin1String("sourcePath") || names.contains(source.name))
            continue;
        source.hasPlain = plainRelativePath(source.name, source.plain);
        // One folder for each path, however it is written.
        if (source.hasPlain && roots.contains(source.plain))
            continue;
        names.insert(source.name);
        if (source.hasPlain)
            roots.insert(source.plain);
        entries.append(source);
    }

    const QString projectDir = project->directory();
    QSet<QString> outputs;
    for (const QString& folder : input.outputFolders) {
        // A macro left unexpanded names no folder of the project.
        QString plain;
        if (!folder.contains(QLatin1Char('$')) && plainRelativePath(folder, plain) && !plain.isEmpty())
            outputs.insert(plain);
    }
    // Paths whose contents no source folder lists.
    QSet<QString> blocked = outputs;
    QSet<QString> skipped = outputs;
    for (const QString& root : roots) {
        if (!root.isEmpty())
            skipped.insert(root);
    }
    // A linked file or folder inside the project lists its path, whatever
    // the source entries say of that path.
    for (const QString& path : linkedPaths) {
        skipped.insert(path);
        blocked.insert(path);
    }
    QStringList leftOutLinks;
    if (roots.contains(QString())) {
        const ProjectFolderScan scan = scanProjectFolder(projectDir, skipped);
        if (input.scanErrors)
            input.scanErrors->append(scan.errors);
        leftOutLinks = scan.leftOut;
        for (const QString& link : leftOutLinks)
            blocked.insert(link);
    }

    // The configurations that exclude each path, by its plain path. An
    // exclusion counts in the folder of its own entry, and only there: a
    // path inside a nested source folder belongs to that folder's entry.
    QMap<QString, QStringList> excludedBy;
    for (const DuvurovSourceExclusion& exclusion : input.exclusions) {
        QString entry;
        QString path;
        if (!plainRelativePath(exclusion.entry, entry) || !roots.contains(entry) ||
            !plainRelativePath(exclusion.path, path) || path.isEmpty())
            continue;
        const QString excluded = joinedPath(entry, path);
        QString innermost = excluded;
        while (!roots.contains(innermost) && !innermost.isEmpty())
            innermost = parentPath(innermost);
        if (innermost != entry)
            continue;
        QStringList& configurations = excludedBy[excluded];
        if (!configurations.contains(exclusion.configuration))
            configurations.append(exclusion.configuration);
    }

    // Only what a folder would list becomes an element, and nothing outside
    // the project directory is marked.
    QString insideProjectDir = QFileInfo(projectDir).canonicalFilePath();
    if (!insideProjectDir.endsWith(QLatin1Char('/')))
        insideProjectDir += QLatin1Char('/');
    // Paths are resolved a directory at a time: many share theirs.
    QHash<QString, bool> directoryInside;
    const auto inside = [&](const QFileInfo& info) {
        if (info.isSymLink())
            return info.canonicalFilePath().startsWith(insideProjectDir);
        const QString directory = info.path();
        auto known = directoryInside.constFind(directory);
        if (known == directoryInside.constEnd()) {
            const QString canonical = QFileInfo(directory).canonicalFilePath() + QLatin1Char('/');
            known = directoryInside.insert(directory, canonical.startsWith(insideProjectDir));
        }
        return known.value();
    };
    QStringList excludedFolders;
    QStringList excludedFiles;
    for (auto it = excludedBy.constBegin(); it != excludedBy.constEnd(); ++it) {
        const QString& path = it.key();
        bool reachable = true;
        for (QString at = path; reachable && !at.isEmpty(); at = parentPath(at))
            reachable = !blocked.contains(at);
        if (!reachable)
            continue;
        const QFileInfo info(projectDir + QLatin1Char('/') + path);
        if (insideProjectDir.size() < 2 || !info.exists() || !inside(info))
            continue;
        if (info.isDir())
            excludedFolders.append(path);
        else if (info.isFile() && ProjectSystem::matchesWildcards(info.fileName(), {QStringLiteral("*.*")}) &&
                 !ProjectSystem::matchesWildcards(info.fileName(), kLinkerInputs))
            excludedFiles.append(path);
    }
    // An element of its own also holds what the exclusions of enclosing paths say.
    const QSet<QString> excludedFolderSet(excludedFolders.begin(), excludedFolders.end());
    auto configurationsOf = [&](const QString& path) {
        QStringList configurations = excludedBy.value(path);
        for (QString at = parentPath(path); !at.isEmpty(); at = parentPath(at)) {
            if (!excludedFolderSet.contains(at))
                continue;
            for (const QString& configuration : excludedBy.value(at)) {
                if (!configurations.contains(configuration))
                    configurations.append(configuration);
            }
        }
        return configurations;
    };

    // Each path another element lists, or none does, is left out of the
    // nearest folder that would list it.
    QSet<QString> folderPaths = roots;
    folderPaths.unite(excludedFolderSet);
    QSet<QString> claimed = skipped;
    claimed.remove(QString());
    for (const QString& path : leftOutLinks + excludedFolders + excludedFiles)
        claimed.insert(path);
    QStringList claimedList(claimed.begin(), claimed.end());
    claimedList.sort();
    QMap<QString, QString> excludeOf;
    for (const QString& path : claimedList) {
        QString at = path;
        do {
            at = parentPath(at);
            if (folderPaths.contains(at)) {
                excludeOf[at] += QLatin1Char(';') + exactPathPattern(path.mid(at.isEmpty() ? 0 : at.size() + 1));
                break;
            }
        } while (!at.isEmpty());
    }

    const QString linkerInputs = QLatin1Char(';') + kLinkerInputs.join(QLatin1Char(';'));
    for (const SourceEntry& entry : entries) {
        const bool root = entry.hasPlain && entry.plain.isEmpty();
        const QString name = root ? QStringLiteral(".") : entry.name;
        ProjectElement* folder = system->addFolder(project, name, QString());
        const QString exclude = entry.hasPlain ? excludeOf.value(entry.plain) : QString();
        setSourceFolder(folder, name, root ? exclude + linkerInputs : exclude);
    }
    const QString exclude = system->builtin.build_exclude_from_build->name();
    for (const QString& path : excludedFolders) {
        // A folder of its own even where another folder has that name.
        ProjectElement* folder = new ProjectElement(QStringLiteral("folder"));
        folder->setName(path);
        project->appendChild(folder);
        setSourceFolder(folder, path, excludeOf.value(path) + linkerInputs);
        for (const QString& configuration : configurationsOf(path))
            system->setProperty(folder, exclude, configuration, QStringLiteral("Yes"));
    }
    for (const QString& path : excludedFiles) {
        ProjectElement* file = system->addFile(sourceFiles, path);
        system->setElementName(file, path);
        for (const QString& configuration : configurationsOf(path))
            system->setProperty(file, exclude, configuration, QStringLiteral("Yes"));
    }
}

// What a path can hold (PATH_MAX).
constexpr int kMaxPathLength = 4096;

// Replaces every name in the location by value; false, the location left
// as it was, when that would make it longer than limit.
bool replaceWithin(QString& location, const QString& name, const QString& value, int limit)
{
    QString result;
    int from = 0;
    for (int at = location.indexOf(name); at >= 0; at = location.indexOf(name, from)) {
        result.append(location.midRef(from, at - from)).append(value);
        from = at + name.size();
        if (result.size() + (location.size() - from) > limit)
            return false;
    }
    location = result.append(location.midRef(from));
    return true;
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

    // A name may repeat, and each use can multiply the location: it stops
    // before it passes what a path can hold (or its length as written).
    const int limit = qMax(kMaxPathLength, location.size());
    for (const DuvurovVariable& variable : variables) {
        if (variable.first.isEmpty() || !location.startsWith(variable.first))
            continue;
        if (!replaceWithin(location, variable.first, variable.second, limit))
            break;
    }

    // No path climbs more levels than fit in PATH_MAX; a larger count stays unresolved.
    constexpr int kMaxParentLevels = kMaxPathLength / 3;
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
                      const QList<DuvurovExclusion>& exclusions, const SourceFolderInput& folders)
{
    ProjectSystem* system = g_projectSystem;
    const QDomElement projectRoot = projectDocument.documentElement();
    const ResourceFilters filters = readResourceFilters(projectRoot);
    ProjectElement* sourceFiles = system->addFolder(project, QStringLiteral("Source Files"), QString());

    const QDomElement linked = findChildElement(projectRoot, QStringLiteral("linkedResources"));
    QStringList linkedPaths;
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
        if (type == "1" || type == "2") {
            const QString inside = pathInsideProject(project->directory(), location);
            if (!inside.isNull())
                linkedPaths.append(inside);
        }
    }

    importSourceFolders(system, project, sourceFiles, cprojectDocument, linkedPaths, folders);
}
