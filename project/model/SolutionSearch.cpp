/*
 * Searches, lists, counts and copies parts of the project tree, mostly by recursion over
 * childElements(). Searches go depth first, test an element before its children and return the
 * first match in tree order. Comparing by path needs resolveFilePath() first, which leaves its
 * result in the element for the configuration given, so a resolved path is good only until the
 * element is resolved for another one.
 */
#include "ProjectSystem.h"

namespace {

QString afterLastSlash(const QString& path)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) returns the whole text; "src/a.c" gives
    // index 3 and "a.c".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Files, folders with a file name of their own and solutions can match a
// path; the quick test on the last component spares resolving the others.
bool matchesPath(ProjectElement* element, const QString& configuration, const Path& path)
{
    if (!element->isSolution()) {
        if (!element->isFile() && !(element->isFolder() && element->hasProperty(QStringLiteral("file_name"))))
            return false;
        const QString stored = afterLastSlash(element->fileName());
        // A name with a macro cannot be compared before it is expanded, so such elements always go
        // on to the full test. A stored "src/a.c" is rejected at once when "b.c" is wanted.
        if (!stored.contains(QLatin1Char('$')) && stored != path.fileName())
            return false;
    }
    element->resolveFilePath(configuration);
    return element->resolvedPath() == path;
}

} // namespace

// Looks at the direct parent only; a file lying directly in a project gives null even if folders
// exist further up.
ProjectElement* ProjectSystem::parentFolder(ProjectElement* element)
{
    ProjectElement* parent = element ? element->parentElement() : nullptr;
    return parent && parent->isFolder() ? parent : nullptr;
}

ProjectElement* ProjectSystem::findElementByName(ProjectElement* element, const QString& name)
{
    if (!element)
        return nullptr;
    if (element->name() == name)
        return element;
    for (ProjectElement* child : element->childElements()) {
        if (ProjectElement* found = findElementByName(child, name))
            return found;
    }
    return nullptr;
}

ProjectElement* ProjectSystem::findElementByPath(ProjectElement* element, const QString& configuration,
                                                 const QString& path)
{
    if (!element)
        return nullptr;
    if (matchesPath(element, configuration, Path(path)))
        return element;
    for (ProjectElement* child : element->childElements()) {
        if (ProjectElement* found = findElementByPath(child, configuration, path))
            return found;
    }
    return nullptr;
}

// Compares the expanded file name as text and ignores case, unlike findElementByPath(), which
// compares resolved paths. The text must therefore have the form in which the file is named in the
// solution.
ProjectElement* ProjectSystem::findFileByName(ProjectElement* element, const QString& configuration,
                                              const QString& text)
{
    if (!element)
        return nullptr;
    if (element->isFile()) {
        element->resolveFilePath(configuration);
        if (element->expandedFileName().compare(text, Qt::CaseInsensitive) == 0)
            return element;
    }
    for (ProjectElement* child : element->childElements()) {
        if (ProjectElement* found = findFileByName(child, configuration, text))
            return found;
    }
    return nullptr;
}

// The given element itself is not tested. Elements below a file are not searched, only those below
// other kinds.
bool ProjectSystem::containsFile(ProjectElement* element, const QString& configuration, const QString& path)
{
    if (!element)
        return false;
    const Path wanted(path);
    for (ProjectElement* child : element->childElements()) {
        if (child->isFile()) {
            child->resolveFilePath(configuration);
            if (child->resolvedPath() == wanted)
                return true;
        } else if (containsFile(child, configuration, path)) {
            return true;
        }
    }
    return false;
}

// Files below another file come before it: if "a.y" contains "a.c", the list is "a.c", "a.y".
QList<ProjectElement*> ProjectSystem::collectFiles(ProjectElement* element)
{
    QList<ProjectElement*> files;
    if (!element)
        return files;
    for (ProjectElement* child : element->childElements()) {
        files += collectFiles(child);
        if (child->isFile())
            files.append(child);
    }
    return files;
}

// With outputs, a file's link inputs follow its own path directly. A file that resolves to no path
// still adds an empty entry.
void ProjectSystem::collectFilePaths(QStringList& paths, ProjectElement* element, const QString& configuration,
                                     bool withOutputs)
{
    for (ProjectElement* file : collectFiles(element)) {
        paths.append(elementFilePath(file, configuration));
        if (withOutputs) {
            QStringList inputs;
            collectLinkInputs(file, configuration, 1, false, 1, inputs);
            paths += inputs;
        }
    }
}

// The element's own name is included if it is a folder, while projects and solutions on the way up
// are left out: "sub" in "src" in a project gives "src/sub".
QString ProjectSystem::folderPath(ProjectElement* element)
{
    QStringList names;
    for (; element; element = element->parentElement()) {
        if (element->isFolder())
            names.prepend(element->name());
    }
    return names.join(QLatin1Char('/'));
}

// The maps are keyed by names, and a solution's name is also part of qualified project keys, so
// both kinds of rename need them rebuilt.
void ProjectSystem::renameElement(ProjectElement* element, const QString& name)
{
    if (!element)
        return;
    element->setName(name);
    if (element->isSolution() || element->isProject())
        updateSolution(nullptr);
}

// The copy has no parent; the caller has to attach or delete it.
ProjectElement* ProjectSystem::copyElementTree(ProjectElement* element)
{
    if (!element)
        return nullptr;
    ProjectElement* copy = new ProjectElement(element);
    // The children as childElements() lists them, without the list.
    for (XMLNode* node = element->firstChild(); node; node = node->nextSibling()) {
        auto* child = dynamic_cast<ProjectElement*>(node);
        if (!child)
            break;
        copy->appendChild(copyElementTree(child));
    }
    return copy;
}

// Counts direct children only, unlike countProjects(), which goes through all levels. Null gives
// 0.
int ProjectSystem::countProjectChildren(ProjectElement* element)
{
    int count = 0;
    for (ProjectElement* child : element ? element->childElements() : QList<ProjectElement*>()) {
        if (child->isProject())
            ++count;
    }
    return count;
}

int ProjectSystem::countFileChildren(ProjectElement* element)
{
    int count = 0;
    for (ProjectElement* child : element ? element->childElements() : QList<ProjectElement*>()) {
        if (child->isFile())
            ++count;
    }
    return count;
}

ProjectElement* ProjectSystem::firstChildElement(ProjectElement* element)
{
    return element ? asProjectElement(element->firstChild()) : nullptr;
}

// Together with firstChildElement() this allows walking the children without building a list, as
// packing does. Null ends the walk, also when the next node is not a ProjectElement.
ProjectElement* ProjectSystem::nextSiblingElement(ProjectElement* element)
{
    return element ? asProjectElement(element->nextSibling()) : nullptr;
}
