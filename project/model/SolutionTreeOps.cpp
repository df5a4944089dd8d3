/*
 * Finds, adds and changes elements of the loaded tree and keeps the name maps in step with it.
 * Whatever adds, removes or renames projects or solutions has to be followed by updateSolution(),
 * which rebuilds all maps from the tree; changes to files and folders do not need it. Lookups by
 * project name read these maps and so see the state of the last update. Settings that belong to a
 * configuration are kept in child elements named after it.
 */
#include "ProjectSystem.h"

#include "SolutionFile.h"
#include "SolutionOpen.h"
#include "project/macros/MacroExpansion.h"
#include "project/options/OptionLookup.h"

#include <QFileInfo>
#include <QRegExp>

namespace {

// The new child belongs to the tree once appended; callers only fill it in.
ProjectElement* newConfigurationChild(ProjectElement* element, const QString& configuration)
{
    ProjectElement* child = new ProjectElement(QStringLiteral("configuration"));
    child->setName(configuration);
    element->appendChild(child);
    return child;
}

} // namespace

ProjectElement* ProjectSystem::enclosingProject(ProjectElement* element)
{
    return enclosingOfKind(element, ProjectElement::ProjectKind);
}

// Reads the element's own property table; a missing name or a null element gives a null string.
QString ProjectSystem::elementAttribute(const ProjectElement* element, const QString& name)
{
    return element ? element->properties().value(name) : QString();
}

ProjectElement* ProjectSystem::enclosingSolution(ProjectElement* element)
{
    return enclosingOfKind(element, ProjectElement::SolutionKind);
}

// Both the element and its nearest solution must allow changes. Folders and projects in between
// are not asked, and an element outside any solution is refused.
bool ProjectSystem::canModifyElement(ProjectElement* element)
{
    if (!element || !element->canModify())
        return false;
    ProjectElement* root = element;
    while (root && root->kind() != ProjectElement::SolutionKind)
        root = root->parentElement();
    return root && root->canModify();
}

// Asks the nearest solution first and then those further out, so a name used in several solutions
// finds the closest project. A project of a nested solution is found from outside only by its
// qualified name, such as "App(Inner)".
ProjectElement* ProjectSystem::findProject(ProjectElement* element, const QString& name)
{
    for (; element; element = element->parentElement()) {
        if (!element->isSolution())
            continue;
        if (ProjectElement* project = element->projects().value(name, nullptr))
            return project;
    }
    return nullptr;
}

// Searches the map by value, so the result is the key under which the outermost solution knows the
// project. It is null for a project added since the last updateSolution().
QString ProjectSystem::projectName(ProjectElement* project)
{
    // The root's map holds every project, those of imported solutions under
    // qualified names.
    ProjectElement* solution = nullptr;
    for (ProjectElement* element = project; element; element = element->parentElement()) {
        if (element->isSolution())
            solution = element;
    }
    if (!solution)
        return QString();
    const QMap<QString, ProjectElement*>& projects = solution->projects();
    for (auto it = projects.constBegin(); it != projects.constEnd(); ++it) {
        if (it.value() == project)
            return it.key();
    }
    return QString();
}

QString ProjectSystem::elementFilePath(ProjectElement* element, const QString& configuration)
{
    if (!element)
        return QString();
    element->resolveFilePath(configuration);
    if (element->resolvedPath().isEmpty())
        return QString();
    return element->resolvedPath().absFilePath();
}

// Returns the path as it was resolved, while elementFilePath() makes it absolute.
QString ProjectSystem::commonFilePath(ProjectElement* element)
{
    if (!element)
        return QString();
    element->resolveFilePath(commonConfigurationName());
    return element->resolvedPath().toString();
}

QString ProjectSystem::elementDirectory(ProjectElement* element, const QString& configuration, bool absolute)
{
    if (!element)
        return QString();
    element->resolveFilePath(configuration);
    const Path& path = element->resolvedPath();
    return path.isEmpty() ? QString() : path.dirPath(absolute);
}

// Rebuilds everything from nothing, so stale pointers to removed elements do not survive. Without
// a solution the maps and name lists end up empty.
void ProjectSystem::updateSolution(ProjectLoadProgressInterface* progress)
{
    solutionsByName.clear();
    if (!solutionElement) {
        projectNames.clear();
        solutionNames.clear();
        return;
    }
    // mapProjects() clears the maps of nested solutions only, so the root's has to be cleared
    // here.
    solutionElement->projects().clear();
    ProjectElement* first = solutionElement->childElements().value(0, nullptr);
    mappingTotal = first ? countProjects(first) : 0;
    mappingCount = 0;
    mapProjects(solutionElement, progress);
    // The root is entered after the nested solutions, so it keeps its name if one of them has the
    // same.
    solutionsByName.insert(solutionElement->name(), solutionElement);
    solutionElement->updateInheritedConfigurations();
    // The keys of a QMap are sorted, so both name lists are in alphabetical order by character
    // code.
    projectNames = solutionElement->projects().keys();
    solutionNames = solutionsByName.keys();
}

// A folder takes the file directly. Any other parent passes it to its first child folder whose
// filter lists the suffix, or keeps it if none does. There is no check for a file already present
// under that name.
ProjectElement* ProjectSystem::addFile(ProjectElement* parent, const QString& fileName)
{
    ProjectElement* file = new ProjectElement(QStringLiteral("file"));
    if (parent->isFolder()) {
        parent->appendChild(file);
    } else {
        const QString suffix = QFileInfo(fileName).suffix().toLower();
        ProjectElement* target = parent;
        for (ProjectElement* child : parent->childElements()) {
            if (!child->isFolder())
                continue;
            const QString filterText = child->hasProperty(QStringLiteral("filter"))
                                           ? child->property(QStringLiteral("filter"))
                                           : inheritedPropertyValue(child, builtin.filter, commonConfigurationName());
            // The suffix is in lower case and the comparison is exact, so "Main.CPP" matches the
            // filter "c;cpp,h" but not "C;CPP". A file without a suffix matches no filter, because
            // empty parts are dropped.
            if (filterText.split(QRegExp(QStringLiteral("[,;]")), Qt::SkipEmptyParts).contains(suffix)) {
                target = child;
                break;
            }
        }
        target->appendChild(file);
    }
    file->setFileName(fileName);
    return file;
}

// An existing folder is returned as it is and the filter is then ignored. For a new one the filter
// goes into the common configuration's child, not onto the folder itself, where "filter" is read
// as a dynamic folder setting.
ProjectElement* ProjectSystem::addFolder(ProjectElement* parent, const QString& name, const QString& filter)
{
    if (ProjectElement* existing = findFolder(parent, name))
        return existing;
    ProjectElement* folder = new ProjectElement(QStringLiteral("folder"));
    folder->setName(name);
    parent->appendChild(folder);
    if (!filter.isEmpty())
        newConfigurationChild(folder, commonConfigurationName())->setProperty(QStringLiteral("filter"), filter);
    return folder;
}

ProjectElement* ProjectSystem::findFolder(ProjectElement* parent, const QString& name)
{
    if (!parent)
        return nullptr;
    for (ProjectElement* child : parent->childElements()) {
        if (child->isFolder() && child->name() == name)
            return child;
    }
    return nullptr;
}

// Compares the stored text without resolving it, so "./a.c" does not find "a.c". Files in
// subfolders are not searched.
ProjectElement* ProjectSystem::findFile(ProjectElement* parent, const QString& fileName)
{
    if (!parent)
        return nullptr;
    for (ProjectElement* child : parent->childElements()) {
        if (child->isFile() && child->hasProperty(QStringLiteral("file_name")) && child->fileName() == fileName)
            return child;
    }
    return nullptr;
}

// Replaces both the settings and the contents of a folder. The properties have to be set before
// the scan, which reads them back from the folder.
void ProjectSystem::setDynamicFolderProperties(ProjectElement* folder, const QString& path, const QString& filter,
                                               bool recurse, const QString& exclude)
{
    folder->setProperty(QStringLiteral("path"), path);
    folder->setProperty(QStringLiteral("filter"), filter);
    folder->setProperty(QStringLiteral("recurse"), recurse ? QStringLiteral("Yes") : QStringLiteral("No"));
    folder->setProperty(QStringLiteral("exclude"), exclude);
    for (ProjectElement* child : folder->childElements()) {
        // Configuration children hold settings rather than scanned contents and are kept. The rest
        // must go, or the new scan would add files a second time.
        if (child->isConfiguration())
            continue;
        folder->removeChild(child);
        delete child;
    }
    populateDynamicFolder(folder);
}

// Counts through folders but not into projects or nested solutions. The element must not be null.
int ProjectSystem::countFiles(ProjectElement* element)
{
    int count = 0;
    for (ProjectElement* child : element->childElements()) {
        if (child->isFile())
            ++count;
        else if (child->isFolder())
            count += countFiles(child);
    }
    return count;
}

void ProjectSystem::updateInheritedConfigurations(ProjectElement* solution)
{
    if (solution)
        solution->updateInheritedConfigurations();
}

void ProjectSystem::setProperty(ProjectElement* element, const QString& name, const QString& configuration,
                                const QString& value)
{
    ProjectElement* child = element->configurationChild(configuration);
    if (!child)
        child = newConfigurationChild(element, configuration);
    // Read before the value is set, so it tells whether the configuration had been changed
    // earlier. For a child created just now it gives that new child's state.
    lastConfigurationModified = child->isModified();
    child->setProperty(name, value);
}

// Loads a solution file below the parent, or returns the child that already has this file. The new
// tree is attached only after loading has succeeded, so an exception leaves the parent's children
// unchanged.
ProjectElement* ProjectSystem::importSolutionFile(ProjectElement* parent, const QString& fileName,
                                                  ProjectFileNotFoundErrorHandler* notFound,
                                                  ProjectLoadProgressInterface* progress)
{
    // Lists the files of the parent and its ancestors with the outermost first, as absolute paths,
    // before loading starts.
    solutionFilesBeingLoaded.clear();
    for (ProjectElement* element = parent; element; element = element->parentElement()) {
        const QString path = commonFilePath(element);
        if (!path.isEmpty())
            solutionFilesBeingLoaded.prepend(QFileInfo(path).absoluteFilePath());
    }
    const QString parentPath = commonFilePath(parent);
    const QString baseDirectory =
        parentPath.isEmpty() ? owningProjectDirectory(parent) : QFileInfo(parentPath).absolutePath();

    const bool usesMacros = fileName.contains(QLatin1Char('$'));
    const QString loadPath =
        usesMacros ? ::expandMacros(systemMacroTable, fileName) : relativeOrAbsoluteFilePath(baseDirectory, fileName);
    // A name with macros is stored unexpanded, so it still follows the macro's value later; any
    // other name is stored as the path it is loaded from. The duplicate check below compares this
    // same text.
    const QString key = usesMacros ? fileName : loadPath;
    for (ProjectElement* child : parent->childElements()) {
        if (child->hasProperty(QStringLiteral("file_name")) && child->fileName() == key)
            return child;
    }

    ProjectElement* imported = loadSolution(this, baseDirectory, loadPath, notFound, progress, QString());
    imported->setProperty(QStringLiteral("file_name"), key);
    imported->setImported(true);
    // Has to follow the property changes above, which are part of importing and not edits to the
    // imported file.
    imported->setModified(false);
    parent->appendChild(imported);
    updateSolution(nullptr);
    return imported;
}
